// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/CheckPrinting.h"

#include "core/print/PageConversion.h"
#include "core/print/RecordingSurface.h"
#include "support/CountingRecorder.h"
#include "support/FixedPitchMeasurer.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace fernvale;
using Kind = RecordingSurface::OpKind;

namespace {

// The same font is used for composing, where the written amount is fitted, and for filling, so
// that the fitted size and the printed font agree.
const FontSpec kCheckFont{"Verdana", 10};

// This composes a fixed check with 7-pixel-per-character measuring. lengthPx is the room the
// written amount is fitted into. A failed compose flags the test before value() is taken.
ComposedCheck composed(const std::string& amount = "1234.50", const std::string& memo = "Rent", int lengthPx = 599,
                       const FontSpec& font = kCheckFont) {
    CheckEntry entry{amount, "Acme Supplies", memo, "1001", Date{2026, 3, 7}};
    auto check = composeCheckForPrint(entry, CheckOptions{true}, LocaleFormat::enUS(), lengthPx, font,
                                      test::FixedPitchMeasurer(7));
    EXPECT_TRUE(check.hasValue());
    return check.value();
}

// Check number, signature and verification are all switched on, so that every field of the form
// has something to print.
CheckFormSettings everythingOn() {
    CheckFormSettings settings;
    settings.fontName = "Verdana";
    settings.fontSizeText = "10";
    settings.printCheckNo = true;
    settings.useSignature = true;
    settings.useVerification = true;
    return settings;
}

// At 300 dpi the printable area starts 37 dots in from the left and 60 dots down from the top. At
// 600 dpi it is 75 and 120.
PageMetrics oddOffsets(int dpi) {
    PageMetrics m = RecordingSurface::letterPage(dpi);
    // Different offsets on the two axes, so that a swapped axis shows.
    m.offsetX = dpi / 8;
    m.offsetY = dpi / 5;
    return m;
}

} // namespace

struct PositionCase {
    int dpi;
    Orientation orientation;
};

// Each case is run at three resolutions in both orientations.
class CheckPositions : public ::testing::TestWithParam<PositionCase> {};

TEST_P(CheckPositions, EveryVisibleFieldStartsWithinOneDotOfItsBoxPosition) {
    const auto [dpi, orientation] = GetParam();
    CheckFormSettings settings = everythingOn();
    // A layout with odd and negative positions as well as the design ones.
    settings.boxes[0].left = 455;
    settings.boxes[1].top = 121;
    settings.boxes[5].left = 3;
    settings.boxes[7].top = 257;
    CheckReport check;
    // Loading a 91-pixel-wide picture makes the signature print as a picture rather than an empty
    // frame, and its printed width is checked below.
    check.signature().picture = Bitmap(91, 31, 0xFF000000u);
    fillCheckForPrint(check, settings, kCheckFont, composed(), "MD5 VeriSig: 0123");

    RecordingSurface surface(oddOffsets(dpi));
    Legend legend;
    InMemoryRecorder recorder(legend);
    // The legend line is built with the same verification text that the check carries.
    const auto line = makeCheckLegendLine(composed(), Date{2026, 3, 7}, "MD5 VeriSig: 0123", {}, LocaleFormat::enUS());
    ASSERT_TRUE(line.hasValue());
    ASSERT_TRUE(printAndRecordCheck(check, orientation, PrintPlacement{}, surface, *line, &recorder));
    EXPECT_EQ(surface.orientation(), orientation);
    const PageMetrics m = surface.pageMetrics();

    const std::pair<CheckFieldId, std::string> texts[] = {
        {CheckFieldId::CheckNumber, "1001"},    {CheckFieldId::Date, "3/7/2026"},
        {CheckFieldId::Payee, "Acme Supplies"}, {CheckFieldId::NumericAmount, "1234.50"},
        {CheckFieldId::Memo, "Rent"},           {CheckFieldId::Verification, "MD5 VeriSig: 0123"},
    };
    for (const auto& [field, text] : texts) {
        SCOPED_TRACE(text);
        const auto* op = surface.findText(text);
        ASSERT_NE(op, nullptr);
        const FieldBox& box = settings.boxes[static_cast<std::size_t>(field)];
        // On paper: the band's left edge is the paper's edge, its top the printable area's top.
        EXPECT_LE(std::abs((op->rect.left + m.offsetX) - box.left * m.dpiX / 96.0), 1.0);
        EXPECT_LE(std::abs(op->rect.top - box.top * m.dpiY / 96.0), 1.0);
        // Exact equality shows the surface gets pixelsToDots' result unchanged, with only the left
        // offset taken off and nothing taken off the top.
        EXPECT_EQ(op->rect.left, pixelsToDots(box.left, m.dpiX) - m.offsetX);
        EXPECT_EQ(op->rect.top, pixelsToDots(box.top, m.dpiY));
    }
    // The written amount is looked up by its own caption, since its words come from composing.
    // Being longer than 20 characters shows that words were printed for 1234.50.
    const auto* words = surface.findText(check.label(CheckFieldId::WrittenAmount).caption);
    ASSERT_NE(words, nullptr);
    EXPECT_GT(words->text.size(), 20u);
    EXPECT_LE(std::abs((words->rect.left + m.offsetX) - settings.boxes[4].left * m.dpiX / 96.0), 1.0);

    const auto pictures = surface.opsOf(Kind::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    const FieldBox& marker = settings.boxes[6];
    // The signature starts at the marker's right edge (left plus width), not at the marker itself.
    EXPECT_LE(std::abs((pictures[0].rect.left + m.offsetX) - (marker.left + marker.width) * m.dpiX / 96.0), 1.0);
    EXPECT_LE(std::abs(pictures[0].rect.top - marker.top * m.dpiY / 96.0), 1.0);
    EXPECT_LE(std::abs(pictures[0].rect.width() - 91 * m.dpiX / 96.0), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Resolutions, CheckPositions,
    ::testing::Values(PositionCase{300, Orientation::Portrait}, PositionCase{600, Orientation::Portrait},
                      PositionCase{1200, Orientation::Portrait}, PositionCase{300, Orientation::Landscape},
                      PositionCase{600, Orientation::Landscape}, PositionCase{1200, Orientation::Landscape}),
    [](const auto& param) {
        // Test names come out as "300dpiPortrait", "600dpiLandscape" and so on.
        return std::to_string(param.param.dpi) +
               (param.param.orientation == Orientation::Portrait ? "dpiPortrait" : "dpiLandscape");
    });

TEST(CheckReportFill, OptionsHideItemsAndTheWrittenAmountIsFittedInTheCheckFont) {
    CheckFormSettings settings;
    settings.printCheckNo = false;
    settings.useSignature = false;
    settings.useVerification = false;
    settings.fontName = "DejaVu Sans";
    settings.fontSizeText = "12";
    // The written amount gets 100 pixels, less than "Twelve and no/100" needs at 12 points, which
    // forces the fitting down to 8.
    settings.boxes[4].width = 100;
    CheckReport check;
    const FontSpec font{"DejaVu Sans", 12};
    // "Twelve and no/100" is 17 characters: 142 pixels at 12 points (7 * 12 / 10 each), 130 at
    // 11, 119 at 10, 107 at 9 and 95 at 8, the first size that fits; 18 characters make 100, 19
    // would make 106, so 18 fit and one more goes.
    const ComposedCheck twelve = composed("12.00", "Memo", 100, font);
    EXPECT_EQ(twelve.writtenAmountPoints, 8);
    // With verification off, the verification text passed here never reaches the page.
    fillCheckForPrint(check, settings, font, twelve, "ignored");

    EXPECT_EQ(check.label(CheckFieldId::WrittenAmount).caption, "Twelve and no/100");
    EXPECT_EQ(check.label(CheckFieldId::WrittenAmount).font, (PrintFont{"DejaVu Sans", 8, false, kRgbBlack}));
    EXPECT_EQ(check.label(CheckFieldId::WrittenAmount).width, 100);
    // A hidden check number and a memo of "Memo" both leave empty captions, but only the check
    // number is checked as hidden.
    EXPECT_EQ(check.label(CheckFieldId::CheckNumber).caption, "");
    EXPECT_FALSE(check.label(CheckFieldId::CheckNumber).visible);
    EXPECT_EQ(check.label(CheckFieldId::Memo).caption, "");
    EXPECT_FALSE(check.signature().visible);
    EXPECT_FALSE(check.label(CheckFieldId::Verification).visible);
    // The verification label keeps its own font whatever the settings' font is.
    EXPECT_EQ(check.label(CheckFieldId::Verification).font, CheckReport::verificationFont());
    EXPECT_EQ(check.label(CheckFieldId::Date).font, (PrintFont{"DejaVu Sans", 12, false, kRgbBlack}));

    RecordingSurface surface(RecordingSurface::letterPage(300));
    const auto line = makeCheckLegendLine(composed("12.00"), Date{2026, 3, 7}, "", {}, LocaleFormat::enUS());
    ASSERT_TRUE(printAndRecordCheck(check, Orientation::Portrait, PrintPlacement{}, surface, *line, nullptr));
    const auto* written = surface.findText("Twelve and no/100");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->font.points, 8) << "the page prints the size the fitting chose";
    // Its lower edge is where a 12-point line begun at its box's top ends (1.2 em on the
    // recording surface): 228 pixels are 712.5 dots, 12 points 60 dots.
    const auto* date = surface.findText(check.label(CheckFieldId::Date).caption);
    ASSERT_NE(date, nullptr);
    // The written amount is measured at 8 points: 8 * 300 / 72 = 33 dots to the em, and a 39-dot
    // line.
    EXPECT_EQ(written->rect.bottom - written->rect.top, 8 * 300 / 72 * 6 / 5);
    // Both bottoms sit one 12-point line below their box tops, so they differ by (228 - 120) * 300
    // / 96 = 337 dots in integer arithmetic.
    EXPECT_EQ(written->rect.bottom, date->rect.bottom + (228 - 120) * 300 / 96);
    // A 12-point line at 300 dpi: a 50-dot em, 60 dots high.
    EXPECT_EQ(date->rect.bottom - date->rect.top, 12 * 300 / 72 * 6 / 5);
    // Hidden items print nothing; the empty memo prints as an empty text.
    EXPECT_TRUE(surface.opsOf(Kind::Picture).empty());
    // With the signature switched off, there is not even the dash-dot frame an empty signature
    // would print.
    EXPECT_TRUE(surface.opsOf(Kind::Frame).empty());
    EXPECT_EQ(surface.findText("MD5"), nullptr);
    // The page title is the payee's name.
    EXPECT_EQ(surface.title(), "Acme Supplies");
}

TEST(CheckReportFill, SignatureSitsRightOfItsMarkerAndAFieldBelowTheBandIsNotPrinted) {
    CheckFormSettings settings = everythingOn();
    // The marker is at left 557 and 13 wide, so the signature is placed at left 570 and the
    // marker's top, 183.
    settings.boxes[6] = {557, 183, 13, 13};
    settings.boxes[5].top = 500; // below the band's 438 pixels
    CheckReport check;
    fillCheckForPrint(check, settings, kCheckFont, composed(), "v");
    EXPECT_EQ(check.signature().left, 570);
    EXPECT_EQ(check.signature().top, 183);

    RecordingSurface surface(RecordingSurface::letterPage(600));
    const auto line = makeCheckLegendLine(composed(), Date{2026, 3, 7}, "", {}, LocaleFormat::enUS());
    ASSERT_TRUE(printAndRecordCheck(check, Orientation::Portrait, PrintPlacement{}, surface, *line, nullptr));
    // The memo's box lies below the band, so "Rent" is never drawn.
    EXPECT_EQ(surface.findText("Rent"), nullptr);
    // No signature loaded: the picture item prints its dash-dot frame.
    ASSERT_EQ(surface.opsOf(Kind::Frame).size(), 1u);
}

// The legend line pads the payee with three spaces before ": memo". It writes the amount negated
// with two decimals and no thousands separators, and the date zero-padded with the locale's
// separator. A memo of "Memo" counts as no memo, so its switch leaves just ": ".
TEST(CheckLegendLine, IsMadeFromTheComposedValues) {
    struct Case {
        const char* name;
        std::string amount;
        std::string memo;
        std::string number;
        LegendSwitches switches;
        LocaleFormat locale;
        CheckLegendLine expected;
    };
    // This locale differs from enUS only in its three separators, which shows that both date and
    // amount follow the locale.
    LocaleFormat de = LocaleFormat::enUS();
    de.dateSeparator = '.';
    de.decimalSeparator = ',';
    de.thousandsSeparator = '.';
    const Case cases[] = {
        {"memo in legend",
         "25.00",
         "Rent",
         "1001",
         {true, false},
         LocaleFormat::enUS(),
         {"1001", "03/07/2026", "-25.00", "Acme Supplies   : Rent"}},
        {"memo and verification",
         "25",
         "Rent",
         "1001",
         {true, true},
         LocaleFormat::enUS(),
         {"1001", "03/07/2026", "-25.00", "Acme Supplies   : Rent   : VER"}},
        {"memo switch without memo",
         "25",
         "Memo",
         "1001",
         {true, false},
         LocaleFormat::enUS(),
         {"1001", "03/07/2026", "-25.00", "Acme Supplies   : "}},
        {"verification only",
         "0.05",
         "",
         "7",
         {false, true},
         LocaleFormat::enUS(),
         {"7", "03/07/2026", "-0.05", "Acme Supplies   : VER"}},
        {"no thousands separators",
         "1234567.8",
         "",
         "7",
         {},
         LocaleFormat::enUS(),
         {"7", "03/07/2026", "-1234567.80", "Acme Supplies"}},
        {"comma decimals survive", "1234,5", "", "7", {}, de, {"7", "03.07.2026", "-1234,50", "Acme Supplies"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckEntry entry{c.amount, "Acme Supplies", c.memo, c.number, Date{2026, 3, 7}};
        const auto check = composeCheck(entry, CheckOptions{true}, c.locale);
        ASSERT_TRUE(check.hasValue());
        const auto line = makeCheckLegendLine(*check, entry.date, "VER", c.switches, c.locale);
        ASSERT_TRUE(line.hasValue());
        EXPECT_EQ(*line, c.expected);
    }
    ComposedCheck placeholder = composed();
    // A check number left as the "Check No" placeholder goes into the legend as an empty number.
    placeholder.checkNumberBox = "Check No";
    EXPECT_EQ(makeCheckLegendLine(placeholder, Date{2026, 3, 7}, "", {}, LocaleFormat::enUS())->number, "");
    // An impossible date, 30 February, makes the legend line fail.
    EXPECT_FALSE(makeCheckLegendLine(composed(), Date{2026, 2, 30}, "", {}, LocaleFormat::enUS()));
}

TEST(RecordCheck, TakesTheFirstRowWithoutDateAmountOrDescription) {
    Legend legend;
    // Row 0 has an amount and so is taken. Row 1 has only a number and a mark, so the line goes
    // there, replacing the number and keeping the mark "X".
    legend.setCell(0, LegendColumn::Number, "D");
    legend.setCell(0, LegendColumn::Amount, "100.00");
    legend.setCell(1, LegendColumn::Number, "999"); // a number alone: the row still counts as free
    legend.setCell(1, LegendColumn::Mark, "X");
    const CheckLegendLine line{"1001", "03/07/2026", "-25.00", "Acme"};
    EXPECT_EQ(recordCheck(legend, line), 1u);
    EXPECT_EQ(legend.row(1).cells(), (std::array<std::string, 5>{"1001", "03/07/2026", "-25.00", "Acme", "X"}));

    // Filling the Transaction cell also makes a row taken. With every row taken, the line is
    // appended at index rowCount and the legend grows by one.
    Legend full;
    for (std::size_t r = 0; r < full.rowCount(); ++r)
        full.setCell(r, LegendColumn::Transaction, "taken");
    const std::size_t rows = full.rowCount();
    EXPECT_EQ(recordCheck(full, line), rows);
    EXPECT_EQ(full.rowCount(), rows + 1);
    EXPECT_EQ(full.cell(rows, LegendColumn::Number), "1001");
}

TEST(PrintAndRecord, AFailedPrintRecordsNothingAndAGoodOneIsSaved) {
    const auto line = makeCheckLegendLine(composed(), Date{2026, 3, 7}, "", {}, LocaleFormat::enUS());
    ASSERT_TRUE(line.hasValue());
    // Failing at the page's begin or its end both leave the recorder with one announce, one
    // withdraw and no record, and the legend unchanged.
    for (Kind failure : {Kind::Begin, Kind::End}) {
        CheckReport check;
        fillCheckForPrint(check, everythingOn(), kCheckFont, composed(), "v");
        RecordingSurface surface(RecordingSurface::letterPage(600));
        surface.failAt(failure);
        Legend legend;
        test::CountingRecorder recorder(legend);
        const auto outcome =
            printAndRecordCheck(check, Orientation::Portrait, PrintPlacement{}, surface, *line, &recorder);
        EXPECT_FALSE(outcome);
        EXPECT_EQ(recorder.announced, 1) << "announced before the page is handed over";
        EXPECT_EQ(recorder.withdrawn, 1) << "and withdrawn when it was not";
        EXPECT_EQ(recorder.recorded, 0);
        EXPECT_EQ(legend.rows(), Legend().rows());
    }

    CheckReport check;
    fillCheckForPrint(check, everythingOn(), kCheckFont, composed(), "v");
    RecordingSurface surface(RecordingSurface::letterPage(600));
    Legend legend;
    test::CountingRecorder recorder(legend);
    // Once the page has printed, a failing save still gives a successful outcome: no row, saved
    // false, and no withdraw.
    recorder.failure = makeError(ErrorCode::WriteFailed, "disk full");
    const auto outcome =
        printAndRecordCheck(check, Orientation::Landscape, PrintPlacement{}, surface, *line, &recorder);
    ASSERT_TRUE(outcome) << "the check is printed, and said so";
    EXPECT_EQ(outcome->row, std::nullopt);
    EXPECT_FALSE(outcome->saved);
    EXPECT_EQ(recorder.withdrawn, 0) << "a printed check is never withdrawn";
    EXPECT_EQ(surface.orientation(), Orientation::Landscape);

    Legend recordedLegend;
    test::CountingRecorder good(recordedLegend);
    CheckReport again;
    fillCheckForPrint(again, everythingOn(), kCheckFont, composed(), "v");
    RecordingSurface paper(RecordingSurface::letterPage(600));
    // On a clean print and save, the line takes the first free row, 0, with the amount negated as
    // "-1234.50".
    const auto printed = printAndRecordCheck(again, Orientation::Portrait, PrintPlacement{}, paper, *line, &good);
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->row, 0u);
    EXPECT_TRUE(printed->saved);
    EXPECT_EQ(recordedLegend.cell(0, LegendColumn::Amount), "-1234.50");
}
