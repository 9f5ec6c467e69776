#include "core/print/PageConversion.h"

#include <gtest/gtest.h>

using namespace fernvale;

TEST(PageConversion, RoundsHalfToEven) {
    struct Case {
        std::int64_t n, d, expected;
    } cases[] = {{5, 2, 2},   {7, 2, 4},  {3, 2, 2},  {1, 2, 0}, {-1, 2, 0},  {-3, 2, -2},
                 {-5, 2, -2}, {10, 4, 2}, {11, 4, 3}, {9, 4, 2}, {-9, 4, -2}, {-11, 4, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + "/" + std::to_string(c.d));
        EXPECT_EQ(roundHalfEven(c.n, c.d), c.expected);
    }
}

TEST(PageConversion, PixelsToDotsAddsHalfThenRoundsToEven) {
    struct Case {
        int pixels, dpi, expected;
    } cases[] = {
        {100, 600, 626}, // 625 + 0.5 rounds up to the even 626
        {96, 600, 600},  // 600 + 0.5 stays at the even 600
        {0, 600, 0},       {1, 96, 2}, {2, 96, 2}, {-1, 96, 0}, {-2, 96, -2}, {454, 300, 1419}, // 1418.75 + 0.5
        {454, 1200, 5676},                                                                      // 5675 + 0.5
        {92, 300, 288},   // 287.5 + 0.5 = 288 exactly
        {-30, 600, -187}, // -187.5 + 0.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixels) + " px at " + std::to_string(c.dpi));
        EXPECT_EQ(pixelsToDots(c.pixels, c.dpi), c.expected);
    }
}

TEST(PageConversion, MillimetresToDots) {
    EXPECT_EQ(millimetresToDots(0, 600), 0);
    EXPECT_EQ(millimetresToDots(1, 254), 10); // 10 + 0.5 stays at the even 10
    EXPECT_EQ(millimetresToDots(3, 254), 30); // 30 + 0.5 stays at 30
    EXPECT_EQ(millimetresToDots(5, 254), 50);
    EXPECT_EQ(millimetresToDots(25, 600), 591); // 590.55 + 0.5
    EXPECT_EQ(millimetresToDots(10, 300), 119); // 118.11 + 0.5
}
