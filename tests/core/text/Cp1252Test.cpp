// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/Cp1252.h"

#include <gtest/gtest.h>

using namespace fernvale;

// Each pair is checked in both directions, so a case passes only when the two conversions are
// exact inverses on it. Plain ASCII must come through unchanged either way.
TEST(Cp1252, ConvertsTheHighHalfBothWays) {
    struct Case {
        std::string cp1252;
        std::string utf8;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xe9", "caf\xc3\xa9"},
        {"\x80", "\xe2\x82\xac"}, // euro sign
        {"\x93quoted\x94", "\xe2\x80\x9cquoted\xe2\x80\x9d"},
        {"\xa0\xff", "\xc2\xa0\xc3\xbf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cp1252);
        EXPECT_EQ(cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(utf8ToCp1252(c.utf8), c.cp1252);
    }
}

// The loop starts at 1, so byte zero is left out. Every other byte value, 1 to 255, must convert
// to UTF-8 and back to itself, including the bytes that the other cases do not list.
TEST(Cp1252, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
}

// A character that cannot be mapped, or a broken sequence, becomes a single '?'. Conversion
// carries on after it, as the trailing "b" shows.
TEST(Cp1252, UnmappableAndBrokenInputBecomesQuestionMarks) {
    EXPECT_EQ(utf8ToCp1252("\xe4\xb8\xad"), "?"); // a CJK character
    EXPECT_EQ(utf8ToCp1252("a\xc3"), "a?");       // cut-off sequence
    // The literal is split in two so that the 'b' is not read as one more hex digit of the "\xff"
    // escape.
    EXPECT_EQ(utf8ToCp1252("\xff"
                           "b"),
              "?b"); // invalid lead byte
}

// The windows refuse what would be stored as '?': a real '?' and every 1252 character fit.
TEST(Cp1252, FitsTellsWhatWouldBeLost) {
    const struct {
        const char* name;
        std::string utf8;
        bool fits;
    } cases[] = {
        {"plain text with a real question mark", "Who? Acme", true},
        {"empty", "", true},
        {"e acute (U+00E9)", "Caf\xc3\xa9", true},
        {"euro sign (U+20AC, byte 0x80)", "\xe2\x82\xac", true},
        {"left double quote (U+201C, byte 0x93)", "\xe2\x80\x9c", true},
        {"C1 control U+0081 kept for the unassigned byte", "\xc2\x81", true},
        {"greek alpha (U+03B1)", "\xce\xb1\xce\xb1\xce\xb1\xce\xb1\xce\xb1", false},
        {"a CJK character among Latin ones", "ab\xe4\xb8\xad", false},
        {"an emoji (U+1F600)", "\xf0\x9f\x98\x80", false},
        {"a cut-off sequence", "a\xc3", false},
    };
    // One character that does not fit among ones that do, or a cut-off final sequence, is enough
    // to make the whole string not fit. An empty string fits.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fitsCp1252(c.utf8), c.fits);
    }
}
