// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/PageConversion.h"

#include <gtest/gtest.h>
#include <limits>

using namespace fernvale;

// roundHalfEven gives the quotient n / d rounded to the nearest integer, with ties going to the
// even neighbour for negative numerators as well: 5 / 2 = 2.5 goes to 2, 7 / 2 = 3.5 to 4, -3 / 2
// = -1.5 to -2, while 11 / 4 = 2.75 is no tie and goes to 3.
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

// With two arguments the pixels are taken at 96 per inch: 100 px at 600 dpi is 100 * 600 / 96 =
// 625 dots, and adding half before the tie rule gives 625.5, which goes to the even 626.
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

// Millimetres become dots as mm * dpi / 25.4, then half a dot is added and the result rounded half
// to even: 1 mm at 254 dpi is exactly 10, and 10.5 stays at 10.
TEST(PageConversion, MillimetresToDots) {
    EXPECT_EQ(millimetresToDots(0, 600), 0);
    EXPECT_EQ(millimetresToDots(1, 254), 10); // 10 + 0.5 stays at the even 10
    EXPECT_EQ(millimetresToDots(3, 254), 30); // 30 + 0.5 stays at 30
    EXPECT_EQ(millimetresToDots(5, 254), 50);
    EXPECT_EQ(millimetresToDots(25, 600), 591); // 590.55 + 0.5
    EXPECT_EQ(millimetresToDots(10, 300), 119); // 118.11 + 0.5
}

// Results saturate at the int limits, a device or screen resolution of zero or below counts as 1
// dpi, and one above 2^20 counts as 2^20, so no product leaves the 64-bit range.
TEST(PageConversion, AnyIntGivesAnAnswerWithoutOverflow) {
    constexpr int kIntMax = std::numeric_limits<int>::max();
    constexpr int kIntMin = std::numeric_limits<int>::min();
    constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
    // 2 * remainder would pass the 64-bit range here: 2^62 is just over half of 2^63 - 1.
    EXPECT_EQ(roundHalfEven(kInt64Max / 2, kInt64Max), 0);
    // Just past the half, the quotient rounds up to 1.
    EXPECT_EQ(roundHalfEven(kInt64Max / 2 + 1, kInt64Max), 1);
    EXPECT_EQ(roundHalfEven(kInt64Max, kInt64Max), 1);
    EXPECT_EQ(roundHalfEven(-kInt64Max, kInt64Max), -1);

    // In the three-argument form the screen resolution replaces the fixed 96: 96 px at 600 dpi on
    // a 1-dpi screen is 96 * 600 = 57600 dots.
    struct Case {
        int pixels, deviceDpi, screenDpi, expected;
    } cases[] = {
        {10000, 600, 96, 62500},     // 62500 + 0.5 stays at the even 62500
        {-10000, 600, 96, -62500},   // -62499.5 goes to the even -62500
        {kIntMax, 600, 96, kIntMax}, // 13.4 billion dots: the int range ends first
        {kIntMin, 600, 96, kIntMin},
        {kIntMax, kIntMax, 96, kIntMax}, // the resolution counts as 2^20
        {kIntMin, kIntMax, 1, kIntMin},
        {100, 0, 96, 2}, // 1 dpi: 1.04 + 0.5
        {100, -600, 96, 2},
        {96, 600, 0, 57600}, // a screen of 1 dpi: 57600 + 0.5 stays at the even 57600
        {96, 600, kIntMin, 57600},
        {1, kIntMax, kIntMax, 2}, // both 2^20: 1 + 0.5 goes to the even 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixels) + " px at " + std::to_string(c.deviceDpi) + "/" +
                     std::to_string(c.screenDpi));
        EXPECT_EQ(pixelsToDots(c.pixels, c.deviceDpi, c.screenDpi), c.expected);
    }
    // Millimetres saturate the same way, and a zero resolution again counts as 1 dpi: 254 mm at 1
    // dpi is 10 dots.
    EXPECT_EQ(millimetresToDots(kIntMax, 600), kIntMax);
    EXPECT_EQ(millimetresToDots(kIntMin, 600), kIntMin);
    EXPECT_EQ(millimetresToDots(kIntMax, kIntMax), kIntMax);
    EXPECT_EQ(millimetresToDots(254, 0), 10); // 1 dpi: 10 + 0.5 stays at the even 10

    // Wide 64-bit coordinates are held to plus or minus kMaxDeviceCoordinate, and smaller ones
    // pass through unchanged.
    EXPECT_EQ(clampDeviceCoordinate(std::int64_t{1} << 40), kMaxDeviceCoordinate);
    EXPECT_EQ(clampDeviceCoordinate(-(std::int64_t{1} << 40)), -kMaxDeviceCoordinate);
    EXPECT_EQ(clampDeviceCoordinate(-12345), -12345);
}
