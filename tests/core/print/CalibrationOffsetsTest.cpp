// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/CalibrationOffsets.h"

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
