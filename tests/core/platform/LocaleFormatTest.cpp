// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/LocaleFormat.h"

#include "support/ScopedEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace fernvale;

// A single M or d writes the number unpadded and a doubled letter pads it to two digits; yy keeps
// the last two digits of the year and yyyy pads it to four, so year 999 becomes 0999.
TEST(FormatShortDate, FollowsThePattern) {
    struct Case {
        const char* pattern;
        Date date;
        const char* text;
    } cases[] = {
        {"M/d/yyyy", {2026, 3, 7}, "3/7/2026"},
        {"MM/dd/yyyy", {2026, 3, 7}, "03/07/2026"},
        {"dd.MM.yy", {2026, 12, 25}, "25.12.26"},
        {"yyyy-MM-dd", {999, 1, 2}, "0999-01-02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        LocaleFormat locale;
        locale.shortDatePattern = c.pattern;
        EXPECT_EQ(formatShortDate(locale, c.date), c.text);
    }
}

// The fixed form always has a two-digit month, a two-digit day and a four-digit year in that
// order, whatever the pattern; only the separator follows the locale, and it is '/' by default.
TEST(FormatFixedDate, UsesTheLocaleSeparator) {
    LocaleFormat locale;
    EXPECT_EQ(formatFixedDate(locale, {2026, 3, 7}), "03/07/2026");
    locale.dateSeparator = '.';
    EXPECT_EQ(formatFixedDate(locale, {2026, 11, 30}), "11.30.2026");
}

// 1900 is divisible by 100 but not by 400, so it has no February 29, while 2000 is divisible by
// 400 and has one.
TEST(IsValidDate, KnowsMonthLengthsAndLeapYears) {
    EXPECT_TRUE(isValidDate({2024, 2, 29}));
    EXPECT_FALSE(isValidDate({2023, 2, 29}));
    EXPECT_FALSE(isValidDate({1900, 2, 29}));
    EXPECT_TRUE(isValidDate({2000, 2, 29}));
    EXPECT_FALSE(isValidDate({2026, 4, 31}));
    EXPECT_FALSE(isValidDate({2026, 13, 1}));
}

TEST(SystemLocaleFormat, ThePlainCLocaleReadsAsEnUs) {
    // LC_ALL is recorded before the inner scope and compared after it, so the test also checks
    // that ScopedEnvironment puts the variable back, including when it was unset.
    const char* before = std::getenv("LC_ALL");
    const std::string outer = before ? before : "(unset)";
    {
        const test::ScopedEnvironment cLocale("LC_ALL", "C");
        const LocaleFormat format = systemLocaleFormat();
        EXPECT_EQ(format.shortDatePattern, "M/d/yyyy");
        EXPECT_EQ(format.decimalSeparator, '.');
    }
    // The tests after this one run in the locale they were started in.
    const char* after = std::getenv("LC_ALL");
    EXPECT_EQ(after ? std::string(after) : std::string("(unset)"), outer);
}
