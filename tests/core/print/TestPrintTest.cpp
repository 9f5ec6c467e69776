// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/TestPrint.h"

#include "core/print/CheckPrinting.h"
#include "core/print/RecordingSurface.h"
#include "support/FixedPitchMeasurer.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace fernvale;
using Kind = RecordingSurface::OpKind;

namespace {

CheckFormSettings layout() {
    CheckFormSettings settings;
    settings.fontName = "Verdana";
    settings.fontSizeText = "10";
    settings.printCheckNo = true;
    settings.useSignature = true;
    settings.useVerification = false;
    return settings;
}

ComposedCheck composedSample() {
    auto check = composeCheckForPrint(sampleCheckEntry(Date{2026, 3, 7}), CheckOptions{true}, LocaleFormat::enUS(), 599,
                                      FontSpec{"Verdana", 10}, test::FixedPitchMeasurer(7));
    EXPECT_TRUE(check.hasValue());
    return check.value();
}

bool hasFill(const RecordingSurface& surface, const DeviceRect& rect) {
    const auto fills = surface.opsOf(Kind::Fill);
    return std::any_of(fills.begin(), fills.end(), [&rect](const auto& op) { return op.rect == rect; });
}

} // namespace

TEST(TestPrint, OutlinesEachShownBoxUnderTheMarkAtThePlacement) {
    const CheckFormSettings settings = layout();
    CheckReport check;
    check.signature().picture = Bitmap(91, 31, 0xFF000000u);
    fillCheckForPrint(check, settings, FontSpec{"Verdana", 10}, composedSample(), "");
    RecordingSurface surface(RecordingSurface::letterPage(600));
    const PrintPlacement placement{25, -10, PaperSize::Letter, CheckPosition::Middle};
    ASSERT_TRUE(printTestCheck(check, settings.boxes, Orientation::Portrait, placement, surface));

    EXPECT_EQ(surface.title(), "Test print Sample Payee");
    EXPECT_EQ(surface.pageCount(), 1);
    // The shift of 2.5 mm right, 1.0 mm up and a third of 11 in down: 59 and 2176 dots at 600 dpi;
    // the page's unprintable edge is 150 dots.
    const int dx = 59 - 150;
    const int dy = 2176;
    const auto frames = surface.opsOf(Kind::Frame);
    // Seven fields shown: the verification is off. 600 / 96 = 6.25 dots a pixel, +0.5, ties even.
    ASSERT_EQ(frames.size(), 7u);
    // Payee box 68, 191, 240 by 18: 425.5 -> 426, 1194.25 -> 1194, 308 px -> 1925.5 -> 1926, 209 px -> 1306.75 -> 1307.
    const DeviceRect payeeFrame{426 + dx, 1194 + dy, 1926 + dx, 1307 + dy};
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](const auto& op) { return op.rect == payeeFrame; }));
    for (const auto& frame : frames)
        EXPECT_EQ(frame.pen, PenStyle::Solid);

    // The mark goes beneath the fields, across the whole band.
    const auto& ops = surface.ops();
    const auto mark = std::find_if(ops.begin(), ops.end(), [](const auto& op) { return op.text == kTestPrintMark; });
    const auto payeeText =
        std::find_if(ops.begin(), ops.end(), [](const auto& op) { return op.text == "Sample Payee"; });
    ASSERT_NE(mark, ops.end());
    ASSERT_NE(payeeText, ops.end());
    EXPECT_LT(mark - ops.begin(), payeeText - ops.begin());
    EXPECT_EQ(std::string(kTestPrintMark), "TEST \x96 NOT A CHECK");
    EXPECT_EQ(mark->flags & AlignCenter, AlignCenter);
    EXPECT_EQ(mark->rect.left, dx);

    // Rulers stay on the sheet, whatever the placement: the 20 mm tick (472.4 -> 472 dots from
    // the edge) hangs from the printable area's top, 4 mm long (94.5 -> 94 dots), two dots wide;
    // the 1 in tick stands on the line 13 mm in (307 dots), 4.5 mm high (106 dots).
    EXPECT_TRUE(hasFill(surface, {472 - 150 - 1, 0, 472 - 150 + 1, 94}));
    EXPECT_TRUE(hasFill(surface, {600 - 150 - 1, 307 - 106, 600 - 150 + 1, 307}));
    EXPECT_TRUE(hasFill(surface, {0, 472 - 150 - 1, 94, 472 - 150 + 1}));
    EXPECT_NE(surface.findText("20"), nullptr);
    EXPECT_NE(surface.findText("mm"), nullptr);
    EXPECT_NE(surface.findText("in"), nullptr);
}

TEST(TestPrint, HiddenFieldsGetNoOutline) {
    CheckFormSettings settings = layout();
    settings.printCheckNo = false;
    settings.useSignature = false;
    CheckReport check;
    fillCheckForPrint(check, settings, FontSpec{"Verdana", 10}, composedSample(), "");
    RecordingSurface surface(RecordingSurface::letterPage(300));
    ASSERT_TRUE(printTestCheck(check, settings.boxes, Orientation::Portrait, PrintPlacement{}, surface));
    EXPECT_EQ(surface.opsOf(Kind::Frame).size(), 5u);
}

TEST(CalibrationPage, CrossesAtKnownDistancesWithThemPrintedBeside) {
    RecordingSurface surface(RecordingSurface::letterPage(600));
    ASSERT_TRUE(printCalibrationPage(surface, PaperSize::Legal));
    EXPECT_EQ(surface.title(), kCalibrationTitle);
    EXPECT_EQ(surface.paper(), PaperSize::Legal);
    EXPECT_EQ(surface.pageCount(), 1);
    // 30 mm = 708.66 -> 709 dots from the paper's corner, 559 in the printable area; the arms are
    // 6 mm (141.7 -> 142 dots) either way and two dots wide.
    EXPECT_TRUE(hasFill(surface, {559 - 1, 559 - 142, 559 + 1, 559 + 142 + 1}));
    EXPECT_TRUE(hasFill(surface, {559 - 142, 559 - 1, 559 + 142 + 1, 559 + 1}));
    // Legal's middle: 107.9 mm and 177.8 mm (7 in) from the edges: 2548.8 -> 2549 and 4200 dots.
    EXPECT_TRUE(hasFill(surface, {2549 - 150 - 1, 4200 - 150 - 142, 2549 - 150 + 1, 4200 - 150 + 142 + 1}));
    EXPECT_NE(surface.findText("30.0 mm from left (1.18 in)"), nullptr);
    EXPECT_NE(surface.findText("30.0 mm from top (1.18 in)"), nullptr);
    EXPECT_NE(surface.findText("107.9 mm from left (4.25 in)"), nullptr);
    EXPECT_NE(surface.findText("177.8 mm from top (7.00 in)"), nullptr);
    // Bottom right: 215.9 - 30 = 185.9 mm, 355.6 - 30 = 325.6 mm.
    EXPECT_NE(surface.findText("185.9 mm from left (7.32 in)"), nullptr);
    EXPECT_NE(surface.findText("325.6 mm from top (12.82 in)"), nullptr);
    // The top of the printable area, where every check's top lands, is a solid line two dots
    // thick along the page; the page's edge is 150 dots (6.35 mm) as the printer reports it.
    const PageMetrics page = RecordingSurface::letterPage(600);
    EXPECT_TRUE(hasFill(surface, {0, 0, page.printableWidth, 2}));
    EXPECT_NE(surface.findText("This printer reports that line 6.4 mm below the paper's top edge; measure it too."),
              nullptr);
}

TEST(CalibrationPage, StatesWhereTheChecksTopLandsToATenthOfAMillimetre) {
    const struct {
        int dpi;
        int offsetY;
        const char* text;
    } cases[] = {
        {600, 0, "0.0 mm"}, {300, 50, "4.2 mm"}, {72, 18, "6.4 mm"}, {1200, 6, "0.1 mm"}, {600, 2362, "100.0 mm"},
    };
    for (const auto& c : cases) {
        PageMetrics metrics;
        metrics.dpiY = c.dpi;
        metrics.offsetY = c.offsetY;
        EXPECT_EQ(checkTopText(metrics), c.text) << c.dpi << " dpi, " << c.offsetY << " dots";
    }
}

TEST(CalibrationPage, AFailingPrinterIsReported) {
    RecordingSurface surface(RecordingSurface::letterPage(600));
    surface.failAt(Kind::End);
    EXPECT_FALSE(printCalibrationPage(surface, PaperSize::Letter));
}
