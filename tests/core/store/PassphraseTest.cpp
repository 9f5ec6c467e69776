// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/Passphrase.h"

#include <gtest/gtest.h>

using namespace fernvale;

// Each case trims the typed text, then either compares the stored result or expects the single
// refusal message. Surrounding blanks and control bytes go, inner spaces stay, and 5 to 16
// characters must remain; for example "   x   " trims to "x", one character, so it is refused.
TEST(Passphrase, TrimAndLength) {
    const struct {
        const char* typed;
        const char* stored; // nullptr when refused
    } cases[] = {
        {"abcde", "abcde"},
        {"  abcde  ", "abcde"},
        {"\t\r\nab cd\x01", "ab cd"},
        {"sixteen chars ok", "sixteen chars ok"},
        {"seventeen chars !", nullptr},
        {"abcd", nullptr},
        {"   x   ", nullptr},
        {"                ", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto trimmed = trimPassphrase(c.typed);
        if (c.stored) {
            ASSERT_TRUE(trimmed);
            EXPECT_EQ(*trimmed, c.stored);
        } else {
            ASSERT_FALSE(trimmed);
            EXPECT_EQ(trimmed.error().detail, "Passphrase must be 5 to 16 characters and not all blanks.");
        }
    }
    // isValidPassphrase judges text as it would be stored and does not trim, so a leading blank
    // fails it.
    EXPECT_TRUE(isValidPassphrase("ab cd"));
    EXPECT_FALSE(isValidPassphrase(" abcde"));
    EXPECT_FALSE(isValidPassphrase("abc"));
}
