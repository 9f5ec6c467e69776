// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/check/Money.h"

#include <gtest/gtest.h>

using namespace fernvale;

// Cents are compared as exact integers, so a parse through floating point, which turns 0.29 into
// 28, would fail here. A lone leading or trailing point is accepted, and the whole part 2147483647
// with two decimals still fits the 64-bit value.
TEST(ParseAmount, ReadsTheAmountBoxExactlyInCents) {
    struct Case {
        const char* text;
        std::int64_t cents;
    } cases[] = {
        {"0.29", 29},  // a double gives 28
        {"4.35", 435}, // a double gives 434
        {"12", 1200},
        {"12.5", 1250},
        {"0.05", 5},
        {".5", 50},
        {"7.", 700},
        {"-3.10", -310},
        {"2147483647.99", 214748364799},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto amount = parseAmount(c.text);
        ASSERT_TRUE(amount);
        EXPECT_EQ(amount->value, c.cents);
    }
}

// Malformed covers an empty text, a bare sign or point, a third decimal, a foreign separator,
// blanks, a plus sign and exponents. A whole part above 2147483647 is OutOfRange instead, however
// long it is.
TEST(ParseAmount, RefusesWhatTheAmountBoxNeverHolds) {
    for (const char* text : {"", "-", ".", "1.234", "1,00", "abc", "1 2", "+5", "12e3"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseAmount(text).error().code, ErrorCode::Malformed);
    }
    EXPECT_EQ(parseAmount("2147483648").error().code, ErrorCode::OutOfRange);
    EXPECT_EQ(parseAmount("99999999999999999999999").error().code, ErrorCode::OutOfRange);
}

TEST(ParseAmount, UsesTheLocaleDecimalSeparator) {
    EXPECT_EQ(parseAmount("12,34", ',')->value, 1234);
    EXPECT_FALSE(parseAmount("12.34", ','));
}

TEST(FormatAmount, AlwaysTwoDecimals) {
    EXPECT_EQ(formatAmount(Cents{123450}), "1234.50");
    EXPECT_EQ(formatAmount(Cents{5}), "0.05");
    EXPECT_EQ(formatAmount(Cents{0}), "0.00");
    EXPECT_EQ(formatAmount(Cents{-125}), "-1.25");
}
