// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/check/NumberToWords.h"

#include <gtest/gtest.h>

using namespace fernvale;

// Every word is followed by one blank and 0 gives the empty text, so results can be appended
// directly. A zero group adds no scale word, so 1000001 is "One Million One". At 2147483647 the
// millions group itself reaches thousands and reads "Two Thousand One Hundred Forty Seven
// Million".
TEST(NumberToWords, WritesEveryRangeAndScale) {
    struct Case {
        std::int32_t n;
        const char* words;
    } cases[] = {
        {0, ""},
        {10, "Ten "},
        {19, "Nineteen "},
        {20, "Twenty "},
        {21, "Twenty One "},
        {99, "Ninety Nine "},
        {100, "One Hundred "},
        {101, "One Hundred One "},
        {110, "One Hundred Ten "},
        {1000, "One Thousand "},
        {1001, "One Thousand One "},
        {1005, "One Thousand Five "},
        {1100, "One Thousand One Hundred "},
        {12345, "Twelve Thousand Three Hundred Forty Five "},
        {110000, "One Hundred Ten Thousand "},
        {999999, "Nine Hundred Ninety Nine Thousand Nine Hundred Ninety Nine "},
        {1000000, "One Million "},
        {1000001, "One Million One "},
        {1500000, "One Million Five Hundred Thousand "},
        {2147483647, "Two Thousand One Hundred Forty Seven Million Four Hundred Eighty Three Thousand Six Hundred "
                     "Forty Seven "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(numberToWords(c.n), c.words);
    }
}

// Below zero the result is the empty text, the same as for 0, with no word for the sign.
TEST(NumberToWords, NegativeNumbersHaveNoWords) {
    EXPECT_EQ(numberToWords(-5), "");
}
