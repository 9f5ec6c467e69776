// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/checkpaper/CheckPaperLayout.h"

#include "core/settings/ProfileFile.h"

#include <gtest/gtest.h>

using namespace fernvale;

namespace {

// A stand-in font whose line is 12 points: 9 above the baseline, 3 below.
CheckPaperGeometry fixedGeometry() {
    // lineBox answers 9 above and 3 below for any font. findFont knows only one family, under
    // either spelling, and returns its own spelling; every other name comes back empty and is
    // taken as not installed.
    CheckPaperGeometry geometry;
    geometry.lineBox = [](const FontSpec&) { return LineBox{9.0, 3.0}; };
    geometry.findFont = [](const std::string& name) -> std::optional<std::string> {
        if (name == "dejavu serif" || name == "DejaVu Serif")
            return std::string("DejaVu Serif");
        return std::nullopt;
    };
    return geometry;
}

// A format with a single item numbered 1 whose lower-left corner is 100;60, turned and moved as
// asked. The filename only matters for a PICTURE item, whose note names it.
CheckFormat oneItem(double rotation, double tx, double ty, CheckItemType type = CheckItemType::Payee) {
    CheckFormat format;
    format.title = "Test paper";
    format.rotation = rotation;
    format.translateX = tx;
    format.translateY = ty;
    CheckFormatItem item;
    item.number = 1;
    item.type = type;
    item.x = 100;
    item.y = 60;
    item.filename = "logo.png";
    format.items.push_back(item);
    return format;
}

// Boxes are indexed by the numeric value of the field id, so the order of the boxes array follows
// CheckFieldId.
const FieldBox& boxOf(const CheckPaperImport& import, CheckFieldId field) {
    return import.layout.settings.boxes[static_cast<std::size_t>(field)];
}

// Notes are long sentences, so a test matches any note that contains the fragment.
bool mentions(const std::vector<std::string>& notes, std::string_view words) {
    for (const auto& note : notes)
        if (note.find(words) != std::string::npos)
            return true;
    return false;
}

// The lower-left corner 100;60 on a Letter page of 612 by 792 points, the band beginning 18
// points down and the line 12 points high: the field's top is 30 points (40 pixels) above the
// corner's y in the page Fernvale prints.
struct TurnCase {
    // A rotation with its translation, the orientation and turned flag it must give, and the payee
    // box's left and top in pixels.
    const char* name;
    double rotation;
    double tx;
    double ty;
    bool landscape;
    bool turned;
    int left;
    int top;
};

TEST(CheckPaperLayout, EachItemsLowerLeftCornerLandsOnItsPlaceAfterRotationAndTranslation) {
    const TurnCase cases[] = {
        // (100 + 10) / 0.75 = 146.67; (64 - 30) / 0.75 = 45.33.
        {"upright", 0, 10, 4, false, false, 147, 45},
        // Landscape page: x + 792 - 492 = 400, y + 4 = 64.
        {"quarter counter-clockwise", -90, 4, 492, true, false, 533, 45},
        {"three quarters clockwise", 270, 4, 492, true, false, 533, 45},
        // The same page with the sheet turned round: x + 4, y + 612 - 612.
        {"quarter clockwise", 90, 612, 4, true, true, 139, 40},
        {"half turn", 180, 612, 792, false, true, 133, 40},
    };
    // For a quarter clockwise, (100 + 4) / 0.75 = 138.67 gives 139 and (60 - 30) / 0.75 gives 40;
    // for the half turn, 100 / 0.75 = 133.33 gives 133. -90 and 270 give the same page, while 90
    // and 180 also turn the sheet round and say so in a note.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No position is asked for and the current layout is the default, so only the file decides
        // the boxes.
        const auto import = importCheckFormat(oneItem(c.rotation, c.tx, c.ty), std::nullopt, {}, fixedGeometry());
        ASSERT_TRUE(import) << import.error().detail;
        EXPECT_EQ(import->layout.settings.checkLandscape, c.landscape);
        EXPECT_EQ(import->sheetTurned, c.turned);
        EXPECT_EQ(mentions(import->notes, "turned round"), c.turned);
        EXPECT_EQ(boxOf(*import, CheckFieldId::Payee).left, c.left);
        EXPECT_EQ(boxOf(*import, CheckFieldId::Payee).top, c.top);
        // Every other field keeps its place.
        EXPECT_EQ(boxOf(*import, CheckFieldId::Date), CheckFormSettings{}.boxes[1]);
    }
}

// A check at the bottom of a voucher sheet lies below the band: the placement carries it down.
TEST(CheckPaperLayout, ACheckLowOnTheSheetIsCarriedDownByThePlacement) {
    CheckFormat format = oneItem(0, 0, 504);
    CheckFormatItem memo = format.items.front();
    memo.number = 2;
    memo.type = CheckItemType::Memo;
    memo.y = 200;
    // The memo's corner lies at 200 + 504 = 704 points on the sheet, further down than the
    // payee's.
    format.items.push_back(memo);
    const auto import = importCheckFormat(format, std::nullopt, {}, fixedGeometry());
    ASSERT_TRUE(import) << import.error().detail;
    // The payee's top is 564 - 18 - 12 = 534 points below the band's top; 6 points above it the
    // band starts 528 points down, so the payee's top is 6 points (8 pixels) into the band.
    EXPECT_EQ(import->layout.placement.position, CheckPosition::Bottom);
    // The band's start, 528 points, is two pitches down for the Bottom position, so the pitch is
    // 264 points, held in hundredths.
    EXPECT_EQ(import->layout.placement.checkPitchHundredthsPt, 26400);
    EXPECT_EQ(boxOf(*import, CheckFieldId::Payee).top, 8);
    // 704 - 18 - 12 = 674 points is 146 below the band's start of 528, and 146 / 0.75 = 194.67
    // rounds to 195.
    EXPECT_EQ(boxOf(*import, CheckFieldId::Memo).top, 195); // 146 points
    EXPECT_TRUE(mentions(import->notes,
                         "the check lies 528 points down the sheet: it prints at the Bottom position, checks 264.00"));
    // In the upper half it is the middle position.
    const auto middle = importCheckFormat(oneItem(0, 0, 300), std::nullopt, {}, fixedGeometry());
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->layout.placement.position, CheckPosition::Middle);
    EXPECT_EQ(middle->layout.placement.checkPitchHundredthsPt, 32400); // 360 - 30 - 6
    EXPECT_EQ(boxOf(*middle, CheckFieldId::Payee).top, 8);
    // Within the band, nothing moves.
    const auto high = importCheckFormat(oneItem(0, 0, 200), std::nullopt, {}, fixedGeometry());
    ASSERT_TRUE(high);
    EXPECT_EQ(high->layout.placement.checkPitchHundredthsPt, 0);
    EXPECT_EQ(high->layout.placement.position, CheckPosition::Top);
}

TEST(CheckPaperLayout, ThePictureStandsForTheSignatureByItsLowerLeftCorner) {
    // The signature marker is moved so that its right edge and the point 31 pixels below its top
    // meet the picture's lower-left corner; the picture file itself only gets a note.
    const auto import = importCheckFormat(oneItem(0, 0, 0, CheckItemType::Picture), std::nullopt, {}, fixedGeometry());
    ASSERT_TRUE(import);
    const FieldBox& marker = boxOf(*import, CheckFieldId::Signature);
    EXPECT_EQ(marker.left + marker.width, 133); // 100 points
    EXPECT_EQ(marker.top + 31, 56);             // (60 - 18) / 0.75
    EXPECT_TRUE(mentions(import->notes, "logo.png is not used"));
}

// Each refusal carries its code and a fragment of the detail. NotFound is for a position the file
// lacks; Refused is for a rotation that is not a quarter turn or for a position that cannot be
// printed.
TEST(CheckPaperLayout, RefusesWhatItCannotPrint) {
    struct Case {
        const char* name;
        CheckFormat format;
        std::optional<std::string> position;
        ErrorCode code;
        const char* says;
    };
    // Four positions of 180 points: the fourth is found by name but cannot be printed.
    CheckFormat fourChecks = oneItem(0, 0, 0);
    fourChecks.checkHeight = 180;
    fourChecks.positionNames = {"One", "Two", "Three", "Four"};
    // A landscape format turned -90 with three positions, where only the first can be taken.
    CheckFormat turnedThree = oneItem(-90, 4, 492);
    turnedThree.checkHeight = 200;
    turnedThree.positionNames = {"Top", "Middle", "Bottom"};
    // The position "four" is lower case yet reaches the Refused check, so names are found
    // regardless of case, while "Fifth" is NotFound with the file's names listed.
    const Case cases[] = {
        {"slanted", oneItem(45, 0, 0), std::nullopt, ErrorCode::Refused, "quarter turns"},
        {"no positions", oneItem(0, 0, 0), "Middle", ErrorCode::NotFound, "holds one check a page"},
        {"unknown position", fourChecks, "Fifth", ErrorCode::NotFound, "(it has One, Two, Three, Four)"},
        {"fourth position", fourChecks, "four", ErrorCode::Refused, "top, middle or bottom"},
        {"turned second position", turnedThree, "Middle", ErrorCode::Refused, "first position only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto import = importCheckFormat(c.format, c.position, {}, fixedGeometry());
        ASSERT_FALSE(import);
        EXPECT_EQ(import.error().code, c.code);
        EXPECT_NE(import.error().detail.find(c.says), std::string::npos) << import.error().detail;
    }
}

TEST(CheckPaperLayout, ItemsFernvaleDoesNotPrintAreListed) {
    // The file-level Blocking_Chars true applies to each item that does not set its own. Item 6,
    // set to false, therefore gets no note, while items 3 and 4 do.
    auto format = parseCheckFormat("[Top]\nTitle = Three a page\nTranslation = 0;4\nBlocking_Chars = true\n"
                                   "[Check Positions]\nHeight = 252.0\nNames = Top;Middle;Bottom\n"
                                   "[Check Items]\n"
                                   "Type_1 = PAYEE\nCoords_1 = 90;102;400;20\n"
                                   "Type_2 = AMOUNT_WORDS\nCoords_2 = 90;132;300;12\n"
                                   "Type_3 = AMOUNT_NUMBER\nCoords_3 = 500;102\nAlign_3 = right\n"
                                   "Type_4 = ADDRESS\nCoords_4 = 90;192\n"
                                   "Type_5 = NOTES\nCoords_5 = 50;212\nFont_5 = Sans 8\n"
                                   "Type_6 = DATE\nCoords_6 = 500;67\nBlocking_Chars_6 = false\n"
                                   "Type_7 = DATE\nCoords_7 = 50;273\n"
                                   "Type_8 = SPLITS_ACCOUNT\nCoords_8 = 229;427;250;150\n"
                                   "Type_9 = CHECK_NUMBER\nCoords_9 = 500;600\n");
    ASSERT_TRUE(format) << format.error().detail;
    // The current layout's horizontal offset must pass through the import unchanged.
    CheckLayout current;
    current.placement.offsetXTenthsMm = 12;
    // With three positions of 252 points, Middle takes the file's Height as the pitch rather than
    // one worked out from the items.
    const auto import = importCheckFormat(*format, "middle", current, fixedGeometry());
    ASSERT_TRUE(import) << import.error().detail;
    const auto& notes = import->notes;
    // The address prints, as an extra item: (192 + 4 - 18) / 0.75 = 237.33.
    EXPECT_FALSE(mentions(notes, "ADDRESS at 90;192) is not printed"));
    EXPECT_TRUE(mentions(notes, "item 4 (ADDRESS at 90;192) prints without blocking characters"));
    // Only the ADDRESS item becomes an extra item here; the unprinted items are listed in the
    // notes instead.
    ASSERT_EQ(import->layout.extras.size(), 1u);
    EXPECT_EQ(import->layout.extras[0].kind, ExtraItemKind::PayeeAddress);
    // 90 / 0.75 = 120. An extra item's bottom is the corner's y below the band's start, with no
    // line height taken off.
    EXPECT_EQ(import->layout.extras[0].left, 120);
    EXPECT_EQ(import->layout.extras[0].bottom, 237);
    // Of two DATE items only the first is printed, and the second is named together with the one
    // that is.
    EXPECT_TRUE(mentions(notes, "item 7 (DATE at 50;273) is not printed: Fernvale prints the date once, at item 6"));
    EXPECT_TRUE(mentions(notes, "item 8 (SPLITS_ACCOUNT"));
    EXPECT_TRUE(mentions(notes, "item 9 (CHECK_NUMBER at 500;600) is not printed: it lies outside"));
    // Right alignment is not kept: the item prints left-aligned and says so.
    EXPECT_TRUE(mentions(notes, "item 3 (AMOUNT_NUMBER at 500;102) prints left-aligned"));
    EXPECT_TRUE(mentions(notes, "item 3 (AMOUNT_NUMBER at 500;102) prints without blocking characters"));
    // An item's own font on a field is dropped with a note; item 2 sets no font and gets no note.
    EXPECT_TRUE(mentions(notes, "the font of item 5 (NOTES at 50;212), Sans 8, is not kept"));
    EXPECT_FALSE(mentions(notes, "item 6 (DATE at 500;67) prints without blocking"));
    EXPECT_FALSE(mentions(notes, "item 2 (AMOUNT_WORDS"));
    // The written amount's width is its length: 300 points are 400 pixels.
    EXPECT_EQ(boxOf(*import, CheckFieldId::WrittenAmount).width, 400);
    EXPECT_EQ(import->layout.settings.lengthText, "400");
    EXPECT_EQ(import->layout.settings.sliderPosition, 400);
    // (106 - 30) / 0.75 = 101.33 for the payee, at 120 pixels from the left.
    EXPECT_EQ(boxOf(*import, CheckFieldId::Payee).left, 120);
    EXPECT_EQ(boxOf(*import, CheckFieldId::Payee).top, 101);
    // The CHECK_NUMBER item lay outside the band, so its box keeps the default place.
    EXPECT_EQ(boxOf(*import, CheckFieldId::CheckNumber), CheckFormSettings{}.boxes[0]);
    EXPECT_EQ(import->layout.placement.position, CheckPosition::Middle);
    EXPECT_EQ(import->layout.placement.checkPitchHundredthsPt, 25200);
    EXPECT_EQ(import->layout.placement.offsetXTenthsMm, 12);
}

// TEXT and ADDRESS items keep their lower-left corner and their own font; the check font stands
// in for a font that is not given, generic or not installed, and the items replace those the
// layout had.
TEST(CheckPaperLayout, TextAndAddressItemsBecomeExtraItemsAtTheirLowerLeftCorner) {
    // Item 3's text is UTF-8 in the file and reaches the layout as a single byte. Item 4 lies
    // below the band, and item 5, with an empty text, lies above its top edge.
    auto format = parseCheckFormat("[Top]\nTitle = Extras\nFont = Sans 11\n[Check Items]\n"
                                   "Type_1 = TEXT\nCoords_1 = 300;190\nText_1 = VOID AFTER 90 DAYS\n"
                                   "Font_1 = DejaVu Serif 7.6\nAlign_1 = center\n"
                                   "Type_2 = ADDRESS\nCoords_2 = 80;150\n"
                                   "Type_3 = TEXT\nCoords_3 = 20;40\nText_3 = Caf\xc3\xa9\nFont_3 = Missing Face 9\n"
                                   "Type_4 = TEXT\nCoords_4 = 20;400\nText_4 = below the band\n"
                                   "Type_5 = TEXT\nCoords_5 = 20;10\nText_5 = \n");
    ASSERT_TRUE(format) << format.error().detail;
    CheckLayout current;
    // The check font used for generic and missing fonts.
    current.settings.fontName = "Liberation Mono";
    // An old extra item that the imported ones must replace, not join.
    current.extras.push_back(CheckExtraItem{ExtraItemKind::FixedText, 1, 2, {"Old", 8}, "old paper"});
    const auto import = importCheckFormat(*format, std::nullopt, current, fixedGeometry());
    ASSERT_TRUE(import) << import.error().detail;
    // Worked: 80 / 0.75 = 106.67 gives 107 and (150 - 18) / 0.75 = 176. Likewise 20 / 0.75 = 26.67
    // gives 27, (40 - 18) / 0.75 = 29.33 gives 29, and 7.6 points round to 8.
    const CheckExtraItems expected = {
        // (300 / 0.75, (190 - 18) / 0.75 = 229.33), the item's own font rounded to whole points.
        {ExtraItemKind::FixedText, 400, 229, {"DejaVu Serif", 8}, "VOID AFTER 90 DAYS"},
        // The file's font is generic: the check font at the file's size.
        {ExtraItemKind::PayeeAddress, 107, 176, {"Liberation Mono", 11}, ""},
        {ExtraItemKind::FixedText, 27, 29, {"Liberation Mono", 9}, "Caf\xe9"},
    };
    EXPECT_EQ(import->layout.extras, expected);
    const auto& notes = import->notes;
    // Center alignment is noted as left-aligned, but the installed DejaVu Serif is kept, so item 1
    // gets no font note.
    EXPECT_TRUE(mentions(notes, "item 1 (TEXT at 300;190) prints left-aligned"));
    EXPECT_FALSE(mentions(notes, "the font of item 1"));
    EXPECT_TRUE(mentions(notes, "the font Missing Face of item 3 (TEXT at 20;40) is not installed"));
    EXPECT_TRUE(mentions(notes, "item 4 (TEXT at 20;400) is not printed: it lies outside"));
    // Above the band's top edge, so outside as well.
    EXPECT_TRUE(mentions(notes, "item 5 (TEXT at 20;10) is not printed: it lies outside"));
}

// An installed family is taken in findFont's own spelling, and a generic family keeps the layout's
// check font but takes the size. A missing family keeps both, the size 12 coming from the fresh
// layout. A fractional size is rounded and noted.
TEST(CheckPaperLayout, TheFileFontBecomesTheCheckFontWhereItIsInstalled) {
    struct Case {
        const char* font;
        const char* family;
        const char* size;
        const char* note;
    };
    const Case cases[] = {
        {"dejavu serif 9", "DejaVu Serif", "9", nullptr},
        {"Sans 10", "Liberation Mono", "10", nullptr},
        {"Missing Face 14", "Liberation Mono", "12", "Missing Face is not installed"},
        {"Sans 9.5", "Liberation Mono", "10", "9.5 prints at 10 points"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        CheckFormat format = oneItem(0, 0, 0);
        format.font = c.font;
        CheckLayout current;
        current.settings.fontName = "Liberation Mono";
        const auto import = importCheckFormat(format, std::nullopt, current, fixedGeometry());
        ASSERT_TRUE(import);
        EXPECT_EQ(import->layout.settings.fontName, c.family);
        EXPECT_EQ(import->layout.settings.fontSizeText, c.size);
        // Without an expected note the import must give none; notes.front() is streamed only when
        // that check fails, so a note then exists.
        if (c.note)
            EXPECT_TRUE(mentions(import->notes, c.note));
        else
            EXPECT_TRUE(import->notes.empty()) << import->notes.front();
    }
}

TEST(CheckPaperLayout, AnExportedLayoutReadsBackToTheSameLayout) {
    // A portrait layout with a Bottom position, a printed check number, a signature, a changed
    // written-amount width and two extra items. One of the texts holds a semicolon that the file
    // must escape.
    CheckLayout portrait;
    portrait.settings.fontName = "DejaVu Serif";
    portrait.settings.fontSizeText = "11";
    portrait.settings.printCheckNo = true;
    portrait.settings.useSignature = true;
    portrait.settings.boxes[4].width = 377;
    portrait.settings.sliderPosition = 377;
    portrait.settings.lengthText = "377";
    portrait.placement.position = CheckPosition::Bottom;
    portrait.placement.checkPitchHundredthsPt = 20450;
    portrait.extras = {{ExtraItemKind::PayeeAddress, 90, 300, {"DejaVu Serif", 10}, ""},
                       {ExtraItemKind::FixedText, 600, 120, {"DejaVu Serif", 7}, "Caf\xe9; VOID AFTER 90 DAYS"}};
    // A landscape layout with no check font, one extra item and the default placement.
    CheckLayout landscape;
    landscape.settings.checkLandscape = true;
    landscape.extras = {{ExtraItemKind::FixedText, 33, 401, {"DejaVu Serif", 12}, "Memo"}};
    landscape.settings.sliderPosition = 599; // the design's length text says 410 for its 599 pixels
    landscape.settings.lengthText = "599";
    for (const CheckLayout& layout : {portrait, landscape}) {
        SCOPED_TRACE(layout.settings.checkLandscape ? "landscape" : "portrait");
        // Each layout is exported, written, parsed and imported again, and must come back as it
        // was.
        const CheckFormat exported = exportCheckFormat(layout, "My checks", fixedGeometry());
        const auto reread = parseCheckFormat(writeCheckFormat(exported));
        ASSERT_TRUE(reread) << reread.error().detail;
        EXPECT_EQ(reread->title, "My checks");
        // Read into a layout whose fields all stand elsewhere.
        CheckLayout elsewhere;
        for (auto& box : elsewhere.settings.boxes)
            box.left += 37;
        elsewhere.extras = {{ExtraItemKind::FixedText, 5, 50, {"DejaVu Serif", 9}, "another paper's"}};
        elsewhere.settings.printCheckNo = layout.settings.printCheckNo;
        elsewhere.settings.useSignature = layout.settings.useSignature;
        elsewhere.settings.fontName = "Liberation Mono";
        elsewhere.settings.boxes[7] = layout.settings.boxes[7]; // the verification is not in the file
        if (!layout.settings.printCheckNo)
            elsewhere.settings.boxes[0] = layout.settings.boxes[0];
        CheckFormSettings expected = layout.settings;
        if (!layout.settings.useSignature) {
            // The marker goes halfway from the memo to the amount, on the memo's line.
            FieldBox& marker = expected.boxes[6];
            marker.left = (expected.boxes[5].left + expected.boxes[3].left) / 2 - marker.width;
            marker.top = expected.boxes[5].top + 16 - 31; // 12 points are 16 pixels
        }
        // A position name is passed only when the reread file lists positions, and it is named
        // after the layout's own placement.
        std::optional<std::string> position;
        if (!reread->positionNames.empty())
            position = std::string(checkPositionName(layout.placement.position));
        const auto import = importCheckFormat(*reread, position, elsewhere, fixedGeometry());
        ASSERT_TRUE(import) << import.error().detail;
        EXPECT_EQ(import->layout.settings.boxes, expected.boxes);
        EXPECT_EQ(mentions(import->notes, "signature is placed on the memo's line"), !layout.settings.useSignature);
        EXPECT_EQ(import->layout.settings.lengthText, layout.settings.lengthText);
        EXPECT_EQ(import->layout.settings.checkLandscape, layout.settings.checkLandscape);
        EXPECT_EQ(import->layout.placement, layout.placement);
        EXPECT_EQ(import->layout.extras, layout.extras);
        // Font name and size are compared only for a layout that has a check font.
        if (!layout.settings.fontName.empty()) {
            EXPECT_EQ(import->layout.settings.fontName, layout.settings.fontName);
            EXPECT_EQ(import->layout.settings.fontSizeText, layout.settings.fontSizeText);
        }
        EXPECT_FALSE(import->sheetTurned);
    }
}

// Middle shifts one pitch down and Bottom two, so 2 × 252 points at 300 dpi is again 2100 dots.
// The vertical offset adds to the shift, rounded to whole dots, and x stays 0.
TEST(CheckPaperLayout, ThePitchSetsWhereTheLowerChecksLie) {
    // 252 points are 3.5 inches: 2100 dots at 600 dpi, two of them 2100 at 300; the offset
    // -1.0 mm is -23.62 dots at 600.
    PrintPlacement placement;
    placement.checkPitchHundredthsPt = 25200;
    placement.position = CheckPosition::Middle;
    EXPECT_EQ(placementShift(placement, Orientation::Portrait, 600, 600), (DeviceShift{0, 2100}));
    placement.offsetYTenthsMm = -10;
    EXPECT_EQ(placementShift(placement, Orientation::Portrait, 600, 600), (DeviceShift{0, 2076}));
    placement.offsetYTenthsMm = 0;
    placement.position = CheckPosition::Bottom;
    EXPECT_EQ(placementShift(placement, Orientation::Portrait, 300, 300), (DeviceShift{0, 2100}));

    // The pitch is stored in points with two decimals under Printing, CheckPitchPt, and reads back
    // to the same placement; a zero pitch removes the key instead of storing 0.
    ProfileFile profile;
    storePrintPlacement(placement, profile);
    EXPECT_EQ(profile.text("Printing", "CheckPitchPt"), "252.00");
    EXPECT_EQ(loadPrintPlacement(profile), placement);
    placement.checkPitchHundredthsPt = 0;
    storePrintPlacement(placement, profile);
    EXPECT_FALSE(profile.text("Printing", "CheckPitchPt"));
    // parseHundredthsPt accepts a plus sign and one decimal point, and refuses negative values,
    // 2000 points and a second point.
    EXPECT_EQ(parseHundredthsPt("204.5"), 20450);
    EXPECT_EQ(parseHundredthsPt("+1"), 100);
    EXPECT_FALSE(parseHundredthsPt("-1"));
    EXPECT_FALSE(parseHundredthsPt("2000"));
    EXPECT_FALSE(parseHundredthsPt("1.2.3"));
}

} // namespace
