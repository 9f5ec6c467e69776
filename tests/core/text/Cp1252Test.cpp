#include "core/text/Cp1252.h"

#include <gtest/gtest.h>

using namespace fernvale;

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

TEST(Cp1252, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(utf8ToCp1252(cp1252ToUtf8(all)), all);
}

TEST(Cp1252, UnmappableAndBrokenInputBecomesQuestionMarks) {
    EXPECT_EQ(utf8ToCp1252("\xe4\xb8\xad"), "?"); // a CJK character
    EXPECT_EQ(utf8ToCp1252("a\xc3"), "a?");       // cut-off sequence
    EXPECT_EQ(utf8ToCp1252("\xff"
                           "b"),
              "?b"); // invalid lead byte
}
