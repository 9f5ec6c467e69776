// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/checkpaper/CheckFormatFile.h"

#include "core/checkpaper/CheckPaperCatalog.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <regex>

using namespace fernvale;

namespace {

// The example of the GnuCash manual's appendix "Check Format Files", with a translated title, a
// comment, CR LF line ends and a list that ends in its separator.
constexpr std::string_view kManualExample = "[Top]\r\n"
                                            "Guid = 67b144d1-96a5-48d5-9337-0e1083bbf229\r\n"
                                            "Title = Quicken/QuickBooks (tm) US-Letter\r\n"
                                            "Title[de] = Quicken-Formular\r\n"
                                            "Rotation = 0.0\r\n"
                                            "Translation = 0.0;4.0\r\n"
                                            "Show_Grid = false\r\n"
                                            "Show_Boxes = true\r\n"
                                            "\r\n"
                                            "[Check Positions]\r\n"
                                            "Height = 252.0\r\n"
                                            "Names = Top;Middle;Bottom\r\n"
                                            "\r\n"
                                            "# the check itself\r\n"
                                            "[Check Items]\r\n"
                                            "Type_1 = PAYEE\r\n"
                                            "Coords_1 = 90.0;102.0;400.0;20.0\r\n"
                                            "Type_2 = AMOUNT_WORDS\r\n"
                                            "Coords_2 = 90.0;132.0;\r\n"
                                            "Coords_3 = 500.0;102.0\r\n"
                                            "Blocking_Chars_3 = true\r\n"
                                            "Type_3 = AMOUNT_NUMBER\r\n"
                                            "Align_3 = right\r\n"
                                            "Font_3 = Sans Bold 11\r\n"
                                            "Type_4 = TEXT\r\n"
                                            "Coords_4 = 10;20\r\n"
                                            "Text_4 = \\sVOID after 90 days\\; really\r\n"
                                            "Type_6 = DATE\r\n"
                                            "Coords_6 = 500.0;67.0\r\n";

// The example exercises CR LF line ends, a comment line and a translated title that is not taken.
// It also has an item whose keys come before its Type key, a coordinate list ending in its
// separator, and escapes in a Text value.
TEST(CheckFormatFile, ReadsEveryKeyOfTheManualsExample) {
    const auto format = parseCheckFormat(kManualExample);
    // The error's detail is streamed only when the assertion fails, that is when format holds an
    // error.
    ASSERT_TRUE(format) << format.error().detail;
    EXPECT_EQ(format->guid, "67b144d1-96a5-48d5-9337-0e1083bbf229");
    EXPECT_EQ(format->title, "Quicken/QuickBooks (tm) US-Letter");
    EXPECT_EQ(format->translateY, 4.0);
    EXPECT_TRUE(format->showBoxes);
    EXPECT_EQ(format->checkHeight, 252.0);
    EXPECT_EQ(format->positionNames, (std::vector<std::string>{"Top", "Middle", "Bottom"}));
    // Item 5 is missing, so item 6 is past the end of the list, as GnuCash reads it.
    ASSERT_EQ(format->items.size(), 4u);
    EXPECT_EQ(format->items[0].width, 400.0);
    EXPECT_EQ(format->items[0].height, 20.0);
    EXPECT_EQ(format->items[1].type, CheckItemType::AmountWords);
    // Coords_2 ends in a separator, which adds no third coordinate, so the item has x and y but no
    // width.
    EXPECT_FALSE(format->items[1].width);
    const auto& amount = format->items[2];
    EXPECT_EQ(amount.type, CheckItemType::AmountNumber);
    EXPECT_EQ(amount.x, 500.0);
    EXPECT_EQ(amount.blockingChars, true);
    EXPECT_EQ(amount.align, CheckItemAlign::Right);
    EXPECT_EQ(amount.font, "Sans Bold 11");
    EXPECT_EQ(amount.line, 22);
    // \s reads as a blank and \; as a semicolon, so that semicolon does not split the text.
    EXPECT_EQ(format->items[3].text, " VOID after 90 days; really");
}

// One malformed file, the line its error must name (0 where the problem belongs to no single
// line), and a fragment of the detail.
struct BadCase {
    const char* name;
    std::string text;
    int line;
    const char* says;
};

TEST(CheckFormatFile, BadLinesAreNamedWithTheirLineAndWhatWasExpected) {
    const std::string top = "[Top]\nGuid = x\nTitle = T\n[Check Items]\n";
    const BadCase cases[] = {
        {"no equals sign", top + "Type_1 PAYEE\n", 5, "neither a [group]"},
        {"key before a group", "Title = T\n", 1, "before the first [group]"},
        {"unclosed group", "[Top\n", 1, "name in brackets"},
        {"unknown type", top + "Type_1 = SIGNATURE\nCoords_1 = 1;2\n", 5, "SIGNATURE is not an item type"},
        {"three coordinates", top + "Type_1 = DATE\nCoords_1 = 1;2;3\n", 6, "x;y or x;y;width;height, found 3"},
        {"coordinate no number", top + "Type_1 = DATE\nCoords_1 = 1;two\n", 6, "\"two\", which is not a number"},
        {"no coords", top + "Type_1 = DATE\n", 5, "has no Coords_1"},
        {"bad alignment", top + "Type_1 = DATE\nCoords_1 = 1;2\nAlign_1 = middle\n", 7, "left, center or right"},
        {"bad boolean", top + "Type_1 = DATE\nCoords_1 = 1;2\nBlocking_Chars_1 = yes\n", 7, "true or false"},
        {"repeated key", top + "Type_1 = DATE\nType_1 = PAYEE\n", 6, "given twice (first on line 5)"},
        {"text without text", top + "Type_1 = TEXT\nCoords_1 = 1;2\n", 5, "has no Text_1"},
        {"picture without file", top + "Type_1 = PICTURE\nCoords_1 = 1;2\n", 5, "has no Filename_1"},
        {"rotation", "[Top]\nTitle = T\nRotation = quarter\n", 3, "Rotation must be"},
        {"translation", "[Top]\nTitle = T\nTranslation = 4\n", 3, "two numbers x;y, found 1"},
        {"far coordinate", top + "Type_1 = DATE\nCoords_1 = 1;90000\n", 6, "\"90000\", which is not a number"},
        {"height alone", "[Top]\nTitle = T\n[Check Positions]\nHeight = 200\n", 4, "both Height and Names"},
        {"height zero", "[Top]\nTitle = T\n[Check Positions]\nHeight = 0\nNames = A;B\n", 4, "more than 0"},
        {"no title", "[Top]\nGuid = x\n", 0, "no Title"},
        {"long line", top + "Text_1 = " + std::string(5000, 'x') + "\n", 5, "longer than 4096"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto format = parseCheckFormat(c.text);
        ASSERT_FALSE(format);
        // Each of these problems gives the code Malformed, whichever key is wrong.
        EXPECT_EQ(format.error().code, ErrorCode::Malformed);
        EXPECT_EQ(format.error().line, c.line);
        EXPECT_NE(format.error().detail.find(c.says), std::string::npos) << format.error().detail;
    }
}

// One byte over kMaxCheckFormatBytes gives TooLarge and not the long-line Malformed, so the size
// is checked before any line is read.
TEST(CheckFormatFile, AFileLargerThanTheBoundIsRefusedUnread) {
    const auto format = parseCheckFormat(std::string(kMaxCheckFormatBytes + 1, '#'));
    ASSERT_FALSE(format);
    EXPECT_EQ(format.error().code, ErrorCode::TooLarge);
}

// The writer places items on other lines than the source, so line numbers are cleared before two
// formats are compared.
CheckFormat withoutLines(CheckFormat format) {
    for (auto& item : format.items)
        item.line = 0;
    return format;
}

// The edits put a semicolon, a backslash, a line break and a leading blank into texts the writer
// must escape. They also add a rotation and a fractional x, and the whole format must then parse
// back equal.
TEST(CheckFormatFile, AWrittenFileReadsBackTheSame) {
    auto format = parseCheckFormat(kManualExample);
    ASSERT_TRUE(format);
    format->title = "Mine; with \\ and a\nbreak";
    format->positionNames = {"First;One", " Second"};
    format->font = "DejaVu Sans 10";
    format->rotation = -90;
    format->items[0].x = 90.25;
    format->items[0].filename.clear();
    const std::string written = writeCheckFormat(*format);
    // rfind from position 0 tests for a prefix: LF line ends, with Guid written before Title.
    EXPECT_EQ(written.rfind("[Top]\nGuid = 67b144d1-96a5-48d5-9337-0e1083bbf229\nTitle = ", 0), 0u) << written;
    // A fractional coordinate keeps its two decimals, while whole ones are written with one.
    EXPECT_NE(written.find("Coords_1 = 90.25;102.0;400.0;20.0\n"), std::string::npos) << written;
    const auto back = parseCheckFormat(written);
    ASSERT_TRUE(back) << back.error().detail << " on line " << back.error().line;
    EXPECT_EQ(withoutLines(*back), withoutLines(*format));
}

TEST(CheckFormatFile, NewGuidsAreVersionFourAndDiffer) {
    // Version four: the third group starts with 4 and the fourth with 8, 9, a or b, and two calls
    // must give different values.
    const std::string a = newCheckFormatGuid();
    EXPECT_TRUE(std::regex_match(a, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << a;
    EXPECT_NE(a, newCheckFormatGuid());
}

// GnuCash's own formats as Debian's gnucash-common installs them.
TEST(CheckFormatFile, ReadsEveryFormatGnuCashInstalls) {
    const std::filesystem::path folder = "/usr/share/gnucash/checks";
    // Reads the formats installed on the system, and skips rather than fails where there are none.
    if (!std::filesystem::exists(folder / "quicken.chk"))
        GTEST_SKIP() << "gnucash-common is not installed";
    const auto listing = listCheckPapers({folder});
    // problems.front() is streamed only on failure, when the list is not empty.
    EXPECT_TRUE(listing.problems.empty()) << listing.problems.front();
    EXPECT_GE(listing.papers.size(), 7u);
    for (const auto& paper : listing.papers) {
        SCOPED_TRACE(paper.file.string());
        const auto format = readCheckFormatFile(paper.file);
        ASSERT_TRUE(format);
        EXPECT_FALSE(format->guid.empty());
        EXPECT_GE(format->items.size(), 5u);
    }
    // Spot checks of known values: the positions' height, a sixth ADDRESS item, a quarter-turned
    // format and an item font.
    const auto quicken = readCheckFormatFile(folder / "quicken.chk");
    ASSERT_TRUE(quicken);
    EXPECT_EQ(quicken->checkHeight, 252.0);
    ASSERT_EQ(quicken->items.size(), 6u);
    EXPECT_EQ(quicken->items[5].type, CheckItemType::Address);
    const auto deluxe = readCheckFormatFile(folder / "deluxe.chk");
    ASSERT_TRUE(deluxe);
    EXPECT_EQ(deluxe->rotation, -90.0);
    EXPECT_EQ(deluxe->translateY, 492.0);
    const auto voucher = readCheckFormatFile(folder / "voucher.chk");
    ASSERT_TRUE(voucher);
    EXPECT_EQ(voucher->blockingChars, false);
    EXPECT_EQ(voucher->items[4].font, "sans 9");
}

// Folders are read in the order given, and a missing folder is passed over without a problem. Only
// .chk files count, and a.chk comes before b.chk although it was written after it. An unreadable
// file becomes a problem text of its name, line and detail, while the rest are still listed.
TEST(CheckPaperCatalog, ListsFormatsFolderByFolderAndNamesTheUnreadable) {
    test::TempFolder first;
    test::TempFolder second;
    first.write("b.chk", "[Top]\nTitle = Bee\n[Check Items]\nType_1 = DATE\nCoords_1 = 1;2\n");
    first.write("a.chk", "[Top]\nTitle = Ay\n[Check Positions]\nHeight = 250\nNames = Up;Down\n");
    first.write("notes.txt", "not a format");
    second.write("bad.chk", "[Top]\nTitle = Bad\nRotation = x\n");
    const auto listing = listCheckPapers({first.path(), first.path() / "missing", second.path()});
    ASSERT_EQ(listing.papers.size(), 2u);
    EXPECT_EQ(listing.papers[0].title, "Ay");
    EXPECT_EQ(listing.papers[0].positions, (std::vector<std::string>{"Up", "Down"}));
    EXPECT_EQ(listing.papers[1].title, "Bee");
    ASSERT_EQ(listing.problems.size(), 1u);
    EXPECT_NE(listing.problems[0].find("bad.chk:3: Rotation must be"), std::string::npos) << listing.problems[0];
}

} // namespace
