// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/checkpaper/CheckFormatFile.h"
#include "support/GoldenFiles.h"
#include "support/PdfReadback.h"
#include "support/TempFolder.h"
#include "support/ToolRunner.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <optional>

using namespace fernvale;

namespace {

using test::ToolRun;

const std::string kTool = FERNVALE_CHECK_TOOL;
const std::string kEntry = "--amount 25.00 --payee Acme --memo Rent --number 1001 --date 2026-03-07";
const std::filesystem::path kGnuCashChecks = "/usr/share/gnucash/checks";

ToolRun run(const std::string& command) {
    return test::runTool(command);
}

// A new installation folder, as the program ships it, with an address for kEntry's payee.
void makeInstallation(const test::TempFolder& folder) {
    ASSERT_EQ(run(std::string(FERNVALE_DEFAULTS_TOOL) + " " + folder.path().string()).status, 0);
    folder.write("addr.dat", "$Bob\r\nElm Road\r\n$Acme\r\nMainstreet 1\r\nShelbyville\r\n\r\n");
}

// The word each item type prints for kEntry; an address's is on its last line, whose lower-left
// corner is the item's.
const std::map<CheckItemType, std::string> kPrintedWord = {
    {CheckItemType::CheckNumber, "1001"},   {CheckItemType::Date, "3/7/2026"},       {CheckItemType::Payee, "Acme"},
    {CheckItemType::AmountNumber, "25.00"}, {CheckItemType::AmountWords, "Twenty"},  {CheckItemType::Memo, "Rent"},
    {CheckItemType::Notes, "Rent"},         {CheckItemType::Address, "Shelbyville"},
};

// The word an item prints first: a fixed text's own.
std::optional<std::string> printedWord(const CheckFormatItem& item) {
    if (item.type == CheckItemType::Text)
        return item.text.substr(0, item.text.find(' '));
    const auto word = kPrintedWord.find(item.type);
    if (word == kPrintedWord.end())
        return std::nullopt;
    return word->second;
}

struct Point {
    double x{0};
    double y{0};
};

// Where an item's lower-left corner lies on the sheet, as the format defines it: the check's
// point turned clockwise by the rotation about the page's corner, then moved by the translation,
// and down by the check position's share.
Point onSheet(const CheckFormat& format, const CheckFormatItem& item, std::size_t position) {
    const double radians = format.rotation * M_PI / 180.0;
    const double x = item.x * std::cos(radians) - item.y * std::sin(radians) + format.translateX;
    const double y = item.x * std::sin(radians) + item.y * std::cos(radians) + format.translateY;
    return {x, y + static_cast<double>(position) * format.checkHeight.value_or(0)};
}

// The same point in the PDF page's frame. A landscape page lies on the Letter sheet turned a
// quarter counter-clockwise; a paper turned by 90 or 180 degrees is fed with the sheet turned
// round, so its page is the sheet turned half way.
Point onPage(Point sheet, double rotation, bool landscape) {
    constexpr double kWidth = 612;
    constexpr double kHeight = 792;
    const long turns = std::lround(rotation / 90.0);
    if (turns == 1 || turns == 2 || turns == -2)
        sheet = {kWidth - sheet.x, kHeight - sheet.y};
    if (landscape)
        return {kHeight - sheet.y, sheet.x};
    return sheet;
}

struct PaperCase {
    std::filesystem::path file;
    std::optional<std::string> position;
    std::size_t positionIndex{0};
    std::string entry{kEntry};
};

// A memo too wide for the room before the signature, which prints in a smaller size.
const std::string kLongMemoEntry = "--amount 25.00 --payee Acme --memo 'Rent for the whole summer season at the lake "
                                   "house, boat included' --number 1001 --date 2026-03-07";

class LayoutTool : public ::testing::TestWithParam<int> {};

// Each item's lower-left corner, read back from the PDF with pdftotext, lies within a point of
// where the format puts it, for every check position, at 300 and 600 dots per inch.
TEST_P(LayoutTool, EveryPrintedItemsLowerLeftCornerIsWhereTheFormatPutsIt) {
    const int dpi = GetParam();
    std::vector<PaperCase> cases = {
        {test::goldenFolder("checkpaper") / "shifted.chk", std::string("Second"), 1},
        {test::goldenFolder("checkpaper") / "shifted.chk", std::string("third"), 2},
        // A field shrunk to fit keeps its lower-left corner.
        {test::goldenFolder("checkpaper") / "shifted.chk", std::string("First"), 0, kLongMemoEntry},
        {test::goldenFolder("checkpaper") / "half-turn.chk", std::nullopt, 0},
        {test::goldenFolder("checkpaper") / "quarter-turn.chk", std::nullopt, 0},
    };
    // Fernvale's own papers, as the build puts them beside the tool.
    const auto own = std::filesystem::path(kTool).parent_path() / "checks";
    for (const char* single : {"letter-check-top.chk", "letter-check-middle.chk", "letter-check-bottom.chk"})
        cases.push_back({own / single, std::nullopt, 0});
    for (std::size_t i = 0; i < 3; ++i) {
        cases.push_back({own / "letter-3-per-page.chk", std::array{"Top", "Middle", "Bottom"}[i], i});
        cases.push_back({own / "wallet-3-per-page.chk", std::array{"Top", "Middle", "Bottom"}[i], i});
    }
    if (std::filesystem::exists(kGnuCashChecks / "quicken.chk")) {
        for (std::size_t i = 0; i < 3; ++i)
            cases.push_back({kGnuCashChecks / "quicken.chk", std::array{"Top", "Middle", "Bottom"}[i], i});
        cases.push_back({kGnuCashChecks / "deluxe.chk", std::nullopt, 0});
        cases.push_back({kGnuCashChecks / "quicken_wallet.chk", std::string("Bottom"), 2});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string() + " " + c.position.value_or("-") + " at " + std::to_string(dpi));
        const auto format = readCheckFormatFile(c.file);
        ASSERT_TRUE(format);
        test::TempFolder folder;
        makeInstallation(folder);
        const std::string where = " --folder " + folder.path().string();
        std::string import = kTool + " layout import " + c.file.string();
        if (c.position) {
            import += " --position ";
            import += *c.position;
        }
        import += where;
        const auto imported = run(import);
        ASSERT_EQ(imported.status, 0) << imported.out;
        const auto pdf = folder / "check.pdf";
        std::string print = kTool + " print --no-record --pdf " + pdf.string() + " --dpi " + std::to_string(dpi);
        print += " ";
        print += c.entry;
        print += where;
        const auto printed = run(print);
        ASSERT_EQ(printed.status, 0) << printed.out;
        const auto page = test::pdfPageSize(pdf);
        ASSERT_TRUE(page);
        const bool landscape = page->first > page->second;
        const auto words = test::pdfWords(pdf);
        std::map<std::string, bool> seen;
        int measured = 0;
        for (const auto& item : format->items) {
            const auto word = printedWord(item);
            // Only the first item of a field prints; the notes name the others.
            if (!word || seen[*word])
                continue;
            seen[*word] = true;
            SCOPED_TRACE("item " + std::to_string(item.number));
            const Point expected = onPage(onSheet(*format, item, c.positionIndex), format->rotation, landscape);
            const auto found =
                std::find_if(words.begin(), words.end(), [&](const test::PdfWord& w) { return w.text == *word; });
            ASSERT_NE(found, words.end()) << *word;
            EXPECT_NEAR(found->xMin, expected.x, 1.0) << *word;
            EXPECT_NEAR(found->yMax, expected.y, 1.0) << *word;
            if (item.type == CheckItemType::Address) {
                // The address's other lines stand above its last, one line apart, from its left.
                const auto street = std::find_if(words.begin(), words.end(),
                                                 [](const test::PdfWord& w) { return w.text == "Mainstreet"; });
                ASSERT_NE(street, words.end());
                const double line = found->yMax - street->yMax;
                EXPECT_GT(line, 5.0);
                EXPECT_LT(line, 20.0);
                EXPECT_NEAR(street->xMin, found->xMin, 1.0);
                EXPECT_EQ(std::count_if(words.begin(), words.end(),
                                        [&](const test::PdfWord& w) {
                                            return w.text == "Acme" && std::fabs(w.yMax - (street->yMax - line)) < 1.0;
                                        }),
                          1);
            }
            ++measured;
        }
        EXPECT_GE(measured, 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, LayoutTool, ::testing::Values(300, 600));

TEST(LayoutToolFiles, ImportNamesWhatDoesNotPrintAndRefusesBadFiles) {
    test::TempFolder folder;
    makeInstallation(folder);
    const std::string where = " --folder " + folder.path().string();
    const std::string prefsBefore = folder.read("prefs.dat");
    const auto shifted = test::goldenFolder("checkpaper") / "shifted.chk";

    const auto bad =
        run(kTool + " layout import " + (test::goldenFolder("checkpaper") / "bad-lines.chk").string() + where);
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("bad-lines.chk:7: Coords_1 holds \"one hundred\", which is not a number"), std::string::npos)
        << bad.out;
    const auto position = run(kTool + " layout import " + shifted.string() + " --position Fourth" + where);
    EXPECT_EQ(position.status, 1);
    EXPECT_NE(position.out.find("no check position Fourth (it has First, Second, Third)"), std::string::npos)
        << position.out;
    EXPECT_EQ(run(kTool + " layout import" + where).status, 2);
    EXPECT_EQ(folder.read("prefs.dat"), prefsBefore);

    const auto imported = run(kTool + " layout import " + shifted.string() + where);
    ASSERT_EQ(imported.status, 0) << imported.out;
    EXPECT_EQ(imported.out.find("ADDRESS at 80;150) is not printed"), std::string::npos) << imported.out;
    EXPECT_EQ(imported.out.find("TEXT at 300;190) is not printed"), std::string::npos) << imported.out;
    EXPECT_NE(imported.out.find("note: item 4 (AMOUNT_NUMBER at 480;101.3) prints left-aligned"), std::string::npos)
        << imported.out;
    EXPECT_NE(imported.out.find("checks 204.50 points apart"), std::string::npos) << imported.out;
    const std::string settings = folder.read("Fernvale.ini");
    EXPECT_NE(settings.find("CheckPosition=Top"), std::string::npos) << settings;
    EXPECT_NE(settings.find("CheckPitchPt=204.50"), std::string::npos) << settings;
    // The address and the text, in the file's font, 204.5 points less the translation and the
    // quarter-inch edge above their places: (150 - 6 - 18) / 0.75 = 168.
    EXPECT_NE(settings.find("[CheckItems]\r\nItem1=Address;123;168;9;DejaVu Serif\r\n"
                            "Item2=Text;416;221;9;DejaVu Serif;VOID AFTER 90 DAYS\r\n"),
              std::string::npos)
        << settings;
    // The written amount length is its item's width: 360 points are 480 pixels.
    EXPECT_NE(folder.read("prefs.dat").find("\r\n480\r\nDejaVu Serif\r\n9\r\n"), std::string::npos);
}

// The address item prints the payee's entry of addr.dat; a payee without one prints the check
// without an address, and the fixed text either way.
TEST(LayoutToolFiles, AnAddressPrintsOnlyForAPayeeWithAnEntry) {
    test::TempFolder folder;
    makeInstallation(folder);
    const std::string where = " --folder " + folder.path().string();
    const auto shifted = test::goldenFolder("checkpaper") / "shifted.chk";
    ASSERT_EQ(run(kTool + " layout import " + shifted.string() + where).status, 0);
    for (const char* payee : {"Acme", "Nobody"}) {
        SCOPED_TRACE(payee);
        const auto pdf = folder / "check.pdf";
        std::string print = kTool + " print --no-record --pdf " + pdf.string() + " --amount 25.00 --payee ";
        print += payee;
        print += " --number 1001 --date 2026-03-07";
        print += where;
        const auto printed = run(print);
        ASSERT_EQ(printed.status, 0) << printed.out;
        std::map<std::string, int> count;
        for (const auto& word : test::pdfWords(pdf))
            ++count[word.text];
        EXPECT_EQ(count["VOID"], 1);
        EXPECT_EQ(count["Shelbyville"], std::string(payee) == "Acme" ? 1 : 0);
        EXPECT_EQ(count["Elm"], 0);
    }
}

// A layout written out and read into another installation gives the same prefs.dat lines and
// placement.
TEST(LayoutToolFiles, AnExportedLayoutImportsToTheSameLayout) {
    test::TempFolder first;
    test::TempFolder second;
    makeInstallation(first);
    makeInstallation(second);
    const auto shifted = test::goldenFolder("checkpaper") / "shifted.chk";
    ASSERT_EQ(run(kTool + " layout import " + shifted.string() + " --position Third --folder " + first.path().string())
                  .status,
              0);
    const auto file = first / "mine.chk";
    const auto exported =
        run(kTool + " layout export " + file.string() + " --title 'My paper' --folder " + first.path().string());
    ASSERT_EQ(exported.status, 0) << exported.out;
    const auto format = readCheckFormatFile(file);
    ASSERT_TRUE(format) << format.error().detail;
    EXPECT_EQ(format->title, "My paper");
    EXPECT_EQ(format->checkHeight, 204.5);
    EXPECT_EQ(run(kTool + " layout export " + file.string() + " --folder " + first.path().string()).status, 1);

    const auto imported =
        run(kTool + " layout import " + file.string() + " --position Bottom --folder " + second.path().string());
    ASSERT_EQ(imported.status, 0) << imported.out;
    EXPECT_EQ(second.read("prefs.dat"), first.read("prefs.dat"));
    EXPECT_EQ(second.read("Fernvale.ini"), first.read("Fernvale.ini"));
}

TEST(LayoutToolFiles, ListsThePapersOfEveryFolder) {
    test::TempFolder home;
    std::filesystem::create_directories(home / ".local/share/fernvale/checks");
    std::filesystem::create_directories(home / ".local/share/gnucash/checks");
    home.write(".local/share/fernvale/checks/own.chk", "[Top]\nTitle = My own paper\n");
    home.write(".local/share/gnucash/checks/theirs.chk",
               "[Top]\nTitle = A GnuCash paper\n[Check Positions]\nHeight = 250\nNames = A;B\n");
    home.write(".local/share/gnucash/checks/broken.chk", "[Top]\nTitle = x\nRotation = y\n");
    const auto listed = run("HOME=" + home.path().string() + " " + kTool + " layout list");
    ASSERT_EQ(listed.status, 0) << listed.out;
    EXPECT_NE(listed.out.find("My own paper\t-\t" + (home / ".local/share/fernvale/checks/own.chk").string()),
              std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("A GnuCash paper\tA;B\t"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("Letter, 3 checks a sheet (8.5 x 3.5 in)\tTop;Middle;Bottom\t"), std::string::npos)
        << listed.out;
    // Fernvale's own papers come first.
    EXPECT_LT(listed.out.find("Letter, check at the top"), listed.out.find("My own paper"));
    EXPECT_NE(listed.out.find("broken.chk:3: Rotation must be"), std::string::npos) << listed.out;
    if (std::filesystem::exists(kGnuCashChecks / "quicken.chk")) {
        EXPECT_NE(listed.out.find("Quicken/QuickBooks (tm) US-Letter\tTop;Middle;Bottom\t"), std::string::npos);
    }
    // A paper of the list may be named by its title.
    test::TempFolder folder;
    makeInstallation(folder);
    const auto byTitle = run("HOME=" + home.path().string() + " " + kTool +
                             " layout import 'A GnuCash paper' --folder " + folder.path().string());
    EXPECT_EQ(byTitle.status, 0) << byTitle.out;
}

} // namespace
