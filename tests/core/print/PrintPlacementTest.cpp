// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/PrintPlacement.h"

#include "core/print/CheckPrinting.h"
#include "core/print/RecordingSurface.h"
#include "core/settings/ProfileFile.h"
#include "support/FixedPitchMeasurer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace fernvale;
using Kind = RecordingSurface::OpKind;

namespace {

// Expected dots worked out by hand: dots = (offset mm + thirds of the sheet) / 25.4 * dpi,
// rounded to the nearest dot.
struct ShiftCase {
    // Label for SCOPED_TRACE.
    const char* name;
    // Written as {x offset, y offset, paper, position}, with offsets in tenths of a millimetre: 25
    // is 2.5 mm.
    PrintPlacement placement;
    Orientation orientation;
    int dpi;
    DeviceShift expected;
};

// The y worked for the first case: 11 in is 279.4 mm, a third is 93.13 mm, and less 1.0 mm that is
// 92.13 mm, or 1088.19 dots at 300 dpi, rounded to 1088. The tie cases show that the exact
// distance is rounded half to even once, with no half dot added: 0.5 goes to 0 and 1.5 to 2.
const ShiftCase kShiftCases[] = {
    // 2.5 mm = 29.53 / 59.06 / 118.11 dots; 11 in / 3 - 1.0 mm = 1088.19 / 2176.38 / 4352.76 dots.
    {"letter middle at 300",
     {25, -10, PaperSize::Letter, CheckPosition::Middle},
     Orientation::Portrait,
     300,
     {30, 1088}},
    {"letter middle at 600",
     {25, -10, PaperSize::Letter, CheckPosition::Middle},
     Orientation::Portrait,
     600,
     {59, 2176}},
    {"letter middle at 1200",
     {25, -10, PaperSize::Letter, CheckPosition::Middle},
     Orientation::Portrait,
     1200,
     {118, 4353}},
    {"nothing set", {}, Orientation::Portrait, 600, {0, 0}},
    // 2 / 3 of 14 in at 600 dpi is 5600 dots exactly.
    {"legal bottom", {0, 0, PaperSize::Legal, CheckPosition::Bottom}, Orientation::Portrait, 600, {0, 5600}},
    // 297 mm / 3 = 99 mm = 2338.58 dots.
    {"a4 middle", {0, 0, PaperSize::A4, CheckPosition::Middle}, Orientation::Portrait, 600, {0, 2339}},
    // In landscape the sheet is 8.5 in high: a third is 1700 dots.
    {"letter middle landscape",
     {0, 0, PaperSize::Letter, CheckPosition::Middle},
     Orientation::Landscape,
     600,
     {0, 1700}},
    // -25.0 mm = -590.55 dots, +25.0 mm = 590.55.
    {"the offsets' limits",
     {-250, 250, PaperSize::Letter, CheckPosition::Top},
     Orientation::Portrait,
     600,
     {-591, 591}},
    // 12.7 mm is half an inch: half a dot at 1 dpi goes to 0, 1.5 dots at 3 dpi to 2.
    {"tie at 1 dpi", {127, 127, PaperSize::Letter, CheckPosition::Top}, Orientation::Portrait, 1, {0, 0}},
    {"tie at 3 dpi", {127, -127, PaperSize::Letter, CheckPosition::Top}, Orientation::Portrait, 3, {2, -2}},
};

// Turns on the check number and verification, and sets a font, so the printed check carries the
// fields the shift test compares.
CheckFormSettings allFields() {
    CheckFormSettings settings;
    settings.fontName = "Verdana";
    settings.fontSizeText = "10";
    settings.printCheckNo = true;
    settings.useVerification = true;
    return settings;
}

// Composes the sample entry with the written amount given 599 pixels, measured at 7 pixels a
// character.
ComposedCheck sampleComposed() {
    CheckEntry entry{"25.00", "Acme Supplies", "Rent", "1001", Date{2026, 3, 7}};
    auto check = composeCheckForPrint(entry, CheckOptions{true}, LocaleFormat::enUS(), 599, FontSpec{"Verdana", 10},
                                      test::FixedPitchMeasurer(7));
    EXPECT_TRUE(check.hasValue());
    return check.value();
}

// Prints the check at the placement and gives back the surface with what it drew.
RecordingSurface printAt(const PrintPlacement& placement, Orientation orientation, int dpi) {
    // The surface always starts as a Letter page; the paper comes from the placement, as the shift
    // test asserts.
    CheckReport check;
    fillCheckForPrint(check, allFields(), FontSpec{"Verdana", 10}, sampleComposed(), "MD5 VeriSig: 0123");
    RecordingSurface surface(RecordingSurface::letterPage(dpi));
    // A legend line is made only because printAndRecordCheck needs one; with a null recorder
    // nothing is recorded.
    const auto line =
        makeCheckLegendLine(sampleComposed(), Date{2026, 3, 7}, "", LegendSwitches{}, LocaleFormat::enUS());
    EXPECT_TRUE(line.hasValue());
    EXPECT_TRUE(printAndRecordCheck(check, orientation, placement, surface, *line, nullptr).hasValue());
    return surface;
}

} // namespace

// The same resolution is passed for both arguments, so each expected shift comes from one dpi.
TEST(PrintPlacement, ShiftIsTheExactDistanceRoundedOnce) {
    for (const ShiftCase& c : kShiftCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placementShift(c.placement, c.orientation, c.dpi, c.dpi), c.expected);
    }
}

// Prints the check once unplaced and once placed, then compares the text operations pairwise: each
// keeps its text, its order and its size, and moves by exactly the shift.
TEST(PrintPlacement, EveryFieldMovesByTheShiftOnTheRecordingSurface) {
    for (const ShiftCase& c : kShiftCases) {
        // The 1 and 3 dpi tie cases are checked only through placementShift.
        if (c.dpi < 96)
            continue;
        SCOPED_TRACE(c.name);
        const RecordingSurface plain = printAt(PrintPlacement{}, c.orientation, c.dpi);
        const RecordingSurface placed = printAt(c.placement, c.orientation, c.dpi);
        ASSERT_EQ(placed.paper(), c.placement.paper);
        const auto before = plain.opsOf(Kind::Text);
        const auto after = placed.opsOf(Kind::Text);
        ASSERT_EQ(before.size(), after.size());
        // At least seven text fields must be printed, so that an empty comparison cannot pass.
        ASSERT_GE(before.size(), 7u);
        for (std::size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(before[i].text);
            EXPECT_EQ(after[i].text, before[i].text);
            EXPECT_EQ(after[i].rect.left - before[i].rect.left, c.expected.x);
            EXPECT_EQ(after[i].rect.top - before[i].rect.top, c.expected.y);
            EXPECT_EQ(after[i].rect.width(), before[i].rect.width());
            EXPECT_EQ(after[i].rect.height(), before[i].rect.height());
        }
    }
}

// The page size follows the placement's paper rather than the Letter page the surface started
// with; each side is rounded to the nearest dot.
TEST(PrintPlacement, PaperSetsTheRecordedPageSize) {
    const RecordingSurface a4 =
        printAt(PrintPlacement{0, 0, PaperSize::A4, CheckPosition::Top}, Orientation::Portrait, 600);
    // 210 by 297 mm at 600 dpi: 4960.6 by 7015.7 dots.
    EXPECT_EQ(a4.pageMetrics().physicalWidth, 4961);
    // 7015.7 rounds up to 7016.
    EXPECT_EQ(a4.pageMetrics().physicalHeight, 7016);
}

// Section, key and value names match in any case, with blanks trimmed around values. Offsets are
// read as plain decimals and rounded to tenths (2.55 mm is 26, -0.04 mm is 0). Values beyond 25
// mm, commas, exponents, unknown names and empty or bare text fall back to the defaults: zero
// offsets, Letter, Top.
TEST(PrintPlacementFile, MissingKeysAndUnreadableValuesKeepTheDefaults) {
    struct Case {
        const char* name;
        const char* file;
        PrintPlacement expected;
    };
    const Case cases[] = {
        {"no file content", "", {}},
        {"no printing section", "[Form1]\r\nLeft=10\r\n", {}},
        {"all four",
         "[Printing]\r\nOffsetXmm=2.5\r\nOffsetYmm=-1.0\r\nPaper=Letter\r\nCheckPosition=Middle\r\n",
         {25, -10, PaperSize::Letter, CheckPosition::Middle}},
        {"names in any case, blanks around",
         "[printing]\r\npaper = legal\r\ncheckposition= BOTTOM\r\n",
         {0, 0, PaperSize::Legal, CheckPosition::Bottom}},
        {"rounded to tenths",
         "[Printing]\nOffsetXmm=2.55\nOffsetYmm=-0.04\n",
         {26, 0, PaperSize::Letter, CheckPosition::Top}},
        {"limits and a plus sign",
         "[Printing]\nOffsetXmm=-25\nOffsetYmm=+25.0\n",
         {-250, 250, PaperSize::Letter, CheckPosition::Top}},
        {"beyond the limits", "[Printing]\nOffsetXmm=25.1\nOffsetYmm=-300\n", {}},
        {"not decimal text", "[Printing]\nOffsetXmm=2,5\nOffsetYmm=1e1\nPaper=A5\nCheckPosition=Centre\n", {}},
        {"empty and bare", "[Printing]\nOffsetXmm=\nOffsetYmm=.\nPaper=\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto profile = ProfileFile::parse(c.file);
        ASSERT_TRUE(profile.hasValue());
        EXPECT_EQ(loadPrintPlacement(*profile), c.expected);
    }
}

// Writing updates keys that already exist in place, keeps the comment line, other sections and
// unknown keys, and appends the missing keys at the end of the section in the order OffsetXmm,
// OffsetYmm, CheckPosition.
TEST(PrintPlacementFile, WritesTheFourKeysAndKeepsTheRest) {
    const test::TempFolder folder;
    const auto file = folder / "Fernvale.ini";
    folder.write("Fernvale.ini", "; kept\r\n[Form1]\r\nLeft=12\r\n[Printing]\r\nPaper=Legal\r\nExtra=1\r\n");
    ASSERT_TRUE(writePrintPlacement(file, {-3, 250, PaperSize::A4, CheckPosition::Bottom}));
    EXPECT_EQ(folder.read("Fernvale.ini"), "; kept\r\n[Form1]\r\nLeft=12\r\n[Printing]\r\nPaper=A4\r\nExtra=1\r\n"
                                           "OffsetXmm=-0.3\r\nOffsetYmm=25.0\r\nCheckPosition=Bottom\r\n");
    const auto back = readPrintPlacement(file);
    ASSERT_TRUE(back.hasValue());
    EXPECT_EQ(*back, (PrintPlacement{-3, 250, PaperSize::A4, CheckPosition::Bottom}));

    // A missing file is no error: it reads as the default placement.
    const auto missing = readPrintPlacement(folder / "none.ini");
    ASSERT_TRUE(missing.hasValue());
    EXPECT_EQ(*missing, PrintPlacement{});
}

// Tenths of a millimetre become text with one decimal and a sign only when negative; 9999 tenths
// is held to the 25.0 mm limit.
TEST(PrintPlacementFile, OffsetsAreWrittenWithOneDecimal) {
    EXPECT_EQ(formatOffsetMm(25), "2.5");
    EXPECT_EQ(formatOffsetMm(-10), "-1.0");
    EXPECT_EQ(formatOffsetMm(0), "0.0");
    EXPECT_EQ(formatOffsetMm(-5), "-0.5");
    EXPECT_EQ(formatOffsetMm(9999), "25.0");
}
