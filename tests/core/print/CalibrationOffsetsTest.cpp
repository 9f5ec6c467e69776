// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/CalibrationOffsets.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

using namespace fernvale;

namespace {

struct OffsetCase {
    const char* name;
    CrossMeasurement measured;
    // The offsets (right, down) in tenths of a millimetre, or nothing when refused.
    std::optional<std::pair<int, int>> expected;
};

// The top-left cross of the page is printed 30.0 mm from the left and from the top edge.
const OffsetCase kCases[] = {
    {"exactly where it was printed", {300, 300}, std::pair{0, 0}},
    // Found too far right and too low: the check moves left and up.
    {"printer shifts right and down", {315, 322}, std::pair{-15, -22}},
    // Found too far left and too high: the check moves right and down.
    {"printer shifts left and up", {288, 271}, std::pair{12, 29}},
    // 25.0 mm either way is the most an offset moves.
    {"largest offsets", {50, 550}, std::pair{250, -250}},
    {"just past the right limit", {49, 300}, std::nullopt},
    {"just past the lower limit", {300, 551}, std::nullopt},
    // The middle cross measured instead of the top-left one.
    {"another cross", {1080, 1397}, std::nullopt},
    {"nothing measured", {0, 300}, std::nullopt},
    {"negative distance", {300, -10}, std::nullopt},
};

} // namespace

TEST(CalibrationOffsetsTest, OffsetsAreWhatWasPrintedMinusWhatWasMeasured) {
    const CalibrationCross topLeft = calibrationCrosses(PaperSize::Letter)[0];
    ASSERT_EQ(topLeft.fromLeftTenthsMm, 300);
    ASSERT_EQ(topLeft.fromTopTenthsMm, 300);
    // The paper and check position are kept; the offsets set before are replaced, not added to,
    // since the page prints without them.
    const PrintPlacement before{-40, 70, PaperSize::A4, CheckPosition::Middle};
    for (const OffsetCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto placement = calibratedPlacement(before, topLeft, c.measured);
        ASSERT_EQ(placement.hasValue(), c.expected.has_value());
        if (placement) {
            EXPECT_EQ(placement->offsetXTenthsMm, c.expected->first);
            EXPECT_EQ(placement->offsetYTenthsMm, c.expected->second);
            EXPECT_EQ(placement->paper, PaperSize::A4);
            EXPECT_EQ(placement->position, CheckPosition::Middle);
        } else {
            EXPECT_EQ(placement.error().code, ErrorCode::OutOfRange);
        }
    }
}

TEST(CalibrationOffsetsTest, RefusalSaysWhichDistanceAndWhy) {
    const CalibrationCross topLeft = calibrationCrosses(PaperSize::Letter)[0];
    const auto far = calibratedPlacement({}, topLeft, {300, 600});
    ASSERT_FALSE(far.hasValue());
    EXPECT_EQ(far.error().detail, "the cross was printed 30.0 mm from top (1.18 in) and measured at 60.0 mm, but an "
                                  "offset moves a check 25.0 mm at most: measure the top-left cross from the paper's "
                                  "top edge");
    const auto none = calibratedPlacement({}, topLeft, {0, 300});
    ASSERT_FALSE(none.hasValue());
    EXPECT_NE(none.error().detail.find("left edge"), std::string::npos);
}

namespace {

// A made scan of the calibration page's top-left corner, 100 mm square, white.
struct MadeScan {
    GreyPicture picture;
    double dpi;

    explicit MadeScan(double dotsPerInch) : dpi(dotsPerInch) {
        picture.width = picture.height = px(100);
        picture.pixels.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), 255);
    }
    int px(double mm) const { return static_cast<int>(std::lround(mm / 25.4 * dpi)); }
    // Blackens the rectangle between the two places in millimetres.
    void fill(double left, double top, double right, double bottom) {
        for (int y = px(top); y < std::max(px(bottom), px(top) + 1); ++y)
            for (int x = px(left); x < std::max(px(right), px(left) + 1); ++x)
                if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
                    picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                                   static_cast<std::size_t>(x)] = 0;
    }
    // The page's cross: two lines 12 mm long, `thickness` mm wide, centred on (x, y).
    void cross(double x, double y, double thickness) {
        fill(x - 6, y - thickness / 2, x + 6, y + thickness / 2);
        fill(x - thickness / 2, y - 6, x + thickness / 2, y + 6);
    }
    // What lies near the cross on the page: the rulers' long lines and ticks, and letters.
    void surroundings() {
        fill(0, 19.4, 100, 19.5);
        fill(19.4, 0, 19.5, 100);
        for (int mm = 20; mm < 100; ++mm) {
            fill(mm, 6.4, mm + 0.1, mm % 10 == 0 ? 10.4 : 7.9);
            fill(6.4, mm, mm % 10 == 0 ? 10.4 : 7.9, mm + 0.1);
        }
        for (int letter = 0; letter < 30; ++letter)
            fill(33 + letter * 1.6, 32, 33.3 + letter * 1.6, 34.5);
    }
};

} // namespace

TEST(CalibrationOffsetsTest, CrossFoundOnAScanOfThePage) {
    struct Case {
        const char* name;
        double dpi;
        double x, y, thickness;
        bool withSurroundings;
        std::optional<std::pair<int, int>> expected; // tenths of a millimetre
    };
    const Case cases[] = {
        {"where it was printed", 300, 30, 30, 0.1, true, std::pair{300, 300}},
        {"off by a few millimetres", 300, 31.5, 28.2, 0.1, true, std::pair{315, 282}},
        {"a thick line at 200 dpi", 200, 27.3, 33.6, 0.5, true, std::pair{273, 336}},
        {"600 dpi", 600, 30.8, 29.4, 0.1, true, std::pair{308, 294}},
        // The rulers' lines and the letters alone are no cross.
        {"no cross", 300, 0, 0, 0, true, std::nullopt},
        // Further than 20 mm from where it was printed: not taken for it.
        {"too far away", 300, 60, 60, 0.1, false, std::nullopt},
    };
    const CalibrationCross printed{300, 300};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MadeScan scan(c.dpi);
        if (c.withSurroundings)
            scan.surroundings();
        if (c.thickness > 0)
            scan.cross(c.x, c.y, c.thickness);
        const auto found = findCrossOnScan(scan.picture, *scaleFromDpi(c.dpi), printed);
        ASSERT_EQ(found.hasValue(), c.expected.has_value()) << (found ? "" : found.error().detail);
        if (found) {
            EXPECT_NEAR(found->fromLeftTenthsMm, c.expected->first, 1);
            EXPECT_NEAR(found->fromTopTenthsMm, c.expected->second, 1);
        } else {
            EXPECT_EQ(found.error().code, ErrorCode::NotFound);
        }
    }
    // Pixels that do not fill the stated size are refused, not read past their end.
    GreyPicture broken{100, 100, std::vector<unsigned char>(50, 255)};
    EXPECT_EQ(findCrossOnScan(broken, *scaleFromDpi(300), printed).error().code, ErrorCode::Malformed);
}
