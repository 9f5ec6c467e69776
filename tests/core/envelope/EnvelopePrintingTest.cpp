// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/envelope/EnvelopePrinting.h"

#include "core/print/RecordingSurface.h"
#include "support/FixedPitchMeasurer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace fernvale;

namespace {

using Lines = std::vector<std::string>;
using Op = RecordingSurface::Op;
using OpKind = RecordingSurface::OpKind;

// The texts drawn, in drawing order, without the empty items (which draw nothing visible).
std::vector<Op> drawnTexts(const RecordingSurface& surface) {
    std::vector<Op> texts;
    for (const Op& op : surface.opsOf(OpKind::Text))
        if (!op.text.empty() && op.text != " ")
            texts.push_back(op);
    return texts;
}

} // namespace

// Positions on a Letter page with a quarter-inch edge: the band's left edge is the paper's edge
// (ox dots left of the printable area), its top the printable area's top. Design pixels p become
// round(p * dpi / 96 + 0.5) dots, ties to even.
TEST(EnvelopePrinting, SendToLinesStandWhereTheLayoutPutsThemAtEachResolution) {
    struct Case {
        int dpi;
        int leftDots; // (460 - 60 / 2) = 430 design pixels
        int topDots[4];
    } cases[] = {
        // 430 * 300 / 96 + 0.5 = 1344.25; the tops 213, 235, 257, 279 give 666.125, 734.875,
        // 803.625, 872.375
        {300, 1344, {666, 735, 804, 872}},
        // 430 * 600 / 96 + 0.5 = 2688; the tops give 1331.75, 1469.25, 1606.75, 1744.25
        {600, 2688, {1332, 1469, 1607, 1744}},
    };
    const test::FixedPitchMeasurer measurer(10); // 6 characters: w = 60
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        RecordingSurface surface(RecordingSurface::letterPage(c.dpi));
        const auto page = printEnvelope(EnvelopeSide::SendTo, {"Ann Li", "Elm 1", "Town", "Zone", "Fifth line"},
                                        EnvelopeSettings{}, measurer, surface);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->blockWidth, 60);
        const auto texts = drawnTexts(surface);
        ASSERT_EQ(texts.size(), 4u); // the fifth line is not printed
        const char* expected[] = {"Ann Li", "Elm 1", "Town", "Zone"};
        const int ox = c.dpi / 4;
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(expected[i]);
            EXPECT_EQ(texts[i].text, expected[i]);
            EXPECT_EQ(texts[i].rect.left, c.leftDots - ox);
            EXPECT_EQ(texts[i].rect.top, c.topDots[i]);
            EXPECT_EQ(texts[i].font, (PrintFont{"Arial", 14, false, kRgbBlack}));
        }
        EXPECT_EQ(surface.pageCount(), 1);
        EXPECT_EQ(surface.orientation(), Orientation::Portrait);
        EXPECT_EQ(surface.title(), "Envelope Ann Li");
    }
}

TEST(EnvelopePrinting, ReturnAddressPrintsAloneAtTheTopInTenPoint) {
    RecordingSurface surface(RecordingSurface::letterPage(96));
    EnvelopeSettings settings;
    settings.size = EnvelopeSize::Number6AndThreeQuarters; // centred on the "Top" box, 338
    settings.landscape = true;
    const test::FixedPitchMeasurer measurer(7);
    // Widest line "Box 12, Oak" 11 characters: w = 77, left = 338 - 38 = 300 design pixels, which
    // at 96 dpi are 300 dots (300.5 goes to the even 300), 24 dots left of the printable area.
    ASSERT_TRUE(printEnvelope(EnvelopeSide::ReturnAddress, {"B. Ray", "Box 12, Oak"}, settings, measurer, surface));
    const auto texts = drawnTexts(surface);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].rect.left, 300 - 24);
    EXPECT_EQ(texts[0].rect.top, 0);
    EXPECT_EQ(texts[1].rect.left, 300 - 24);
    EXPECT_EQ(texts[1].rect.top, 16); // 15 + 0.5, a tie, goes to the even 16
    EXPECT_EQ(texts[0].font.points, 10);
    EXPECT_EQ(surface.orientation(), Orientation::Landscape);
}

TEST(EnvelopePrinting, AnEmptyReturnAddressPrintsAnEmptyPage) {
    RecordingSurface surface(RecordingSurface::letterPage(300));
    ASSERT_TRUE(
        printEnvelope(EnvelopeSide::ReturnAddress, {}, EnvelopeSettings{}, test::FixedPitchMeasurer(10), surface));
    EXPECT_EQ(surface.pageCount(), 1);
    EXPECT_TRUE(drawnTexts(surface).empty());
    EXPECT_EQ(surface.title(), "Envelope");
}

TEST(EnvelopePrinting, APrinterFailureIsReturned) {
    RecordingSurface surface(RecordingSurface::letterPage(300));
    surface.failAt(OpKind::Begin);
    const auto page =
        printEnvelope(EnvelopeSide::SendTo, {"$x"}, EnvelopeSettings{}, test::FixedPitchMeasurer(10), surface);
    ASSERT_FALSE(page);
    EXPECT_EQ(page.error().code, ErrorCode::Unavailable);
}
