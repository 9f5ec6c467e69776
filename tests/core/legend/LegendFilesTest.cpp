// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/LegendFiles.h"

#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace fernvale;

namespace {

// Every row is filled: number 1000+r, one date, amount -r.00, and a transaction holding a raw byte
// outside ASCII. Rows 0, 3, 6 and so on carry a mark, so marked and unmarked rows both occur.
Legend sampleLegend(std::size_t rows) {
    Legend legend;
    legend.resize(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        legend.setCell(r, LegendColumn::Number, std::to_string(1000 + r));
        legend.setCell(r, LegendColumn::Date, "03/07/2026");
        legend.setCell(r, LegendColumn::Amount, "-" + std::to_string(r) + ".00");
        legend.setCell(r, LegendColumn::Transaction, "Payee \xe9 " + std::to_string(r));
        legend.setCell(r, LegendColumn::Mark, r % 3 == 0 ? "X" : "");
    }
    return legend;
}

} // namespace

// The counts file holds the column count 5 and the row count 21, each on a CR LF line. The cells
// file holds 5 × 21 = 105 lines stored column by column, so all 21 numbers come first and the
// first 12 bytes are the first two numbers.
TEST(LegendFiles, SaveThenLoadGivesTheSameLegend) {
    test::TempFolder folder;
    const Legend legend = sampleLegend(21);
    ASSERT_TRUE(saveLegend(folder.path(), legend));
    EXPECT_EQ(folder.read("sgridc.dat"), "5\r\n21\r\n");
    const std::string cells = folder.read("sgrid.dat");
    EXPECT_EQ(std::count(cells.begin(), cells.end(), '\n'), 105);
    EXPECT_EQ(cells.substr(0, 12), "1000\r\n1001\r\n") << "column by column";

    Legend loaded;
    ASSERT_TRUE(loadLegend(folder.path(), loaded));
    EXPECT_EQ(loaded.rows(), legend.rows());
}

// The window reloads the legend on coming back from its own dialogs only when the files changed.
TEST(LegendFiles, TheStampChangesWithEverySaveAndOnlyThen) {
    test::TempFolder folder;
    // In an empty folder the stamp records both files as absent.
    const LegendFilesStamp none = stampLegendFiles(folder.path());
    EXPECT_FALSE(none.cells.exists);
    EXPECT_FALSE(none.counts.exists);

    ASSERT_TRUE(saveLegend(folder.path(), sampleLegend(21)));
    const LegendFilesStamp saved = stampLegendFiles(folder.path());
    EXPECT_TRUE(saved.cells.exists && saved.counts.exists);
    EXPECT_NE(saved, none);
    Legend loaded;
    ASSERT_TRUE(loadLegend(folder.path(), loaded));
    // A load leaves the stamp as it was, so only writes move it.
    EXPECT_EQ(stampLegendFiles(folder.path()), saved) << "reading changes nothing";

    // The same bytes saved again are a new file all the same (another program's save).
    ASSERT_TRUE(saveLegend(folder.path(), sampleLegend(21)));
    // Identical bytes saved again still give a new stamp, so the stamp does not rest on content
    // alone. Removing just the counts file also changes it.
    EXPECT_NE(stampLegendFiles(folder.path()), saved);
    const LegendFilesStamp second = stampLegendFiles(folder.path());
    std::filesystem::remove(folder / "sgridc.dat");
    EXPECT_NE(stampLegendFiles(folder.path()), second);
}

TEST(LegendFiles, FewRowsFillTheFirstRowsOfTwentyOne) {
    test::TempFolder folder;
    // Counts of 3 rows: the 15 lines are three numbers, three dates, three amounts, three
    // transactions and three marks, of which only row 1's is "X".
    folder.write("sgridc.dat", "5\r\n3\r\n");
    folder.write("sgrid.dat", "1\r\n2\r\n3\r\nd1\r\nd2\r\nd3\r\na1\r\na2\r\na3\r\nt1\r\nt2\r\nt3\r\n\r\nX\r\n\r\n");
    Legend legend;
    legend.setCell(5, LegendColumn::Number, "kept");
    ASSERT_TRUE(loadLegend(folder.path(), legend));
    // A count below 21 still leaves 21 rows, and rows 3 to 20 are not cleared, as "kept" in row 5
    // shows.
    EXPECT_EQ(legend.rowCount(), 21u);
    EXPECT_EQ(legend.cell(2, LegendColumn::Number), "3");
    EXPECT_EQ(legend.cell(0, LegendColumn::Date), "d1");
    EXPECT_EQ(legend.cell(2, LegendColumn::Transaction), "t3");
    EXPECT_EQ(legend.cell(1, LegendColumn::Mark), "X");
    EXPECT_EQ(legend.cell(5, LegendColumn::Number), "kept") << "rows past the stored count keep their contents";
}

// With 2 rows, the four lines hold only the numbers and dates; the amounts and later columns have
// no lines and load empty. Files that end lines with LF alone or CR alone, or that lack the last
// line end, all load the same.
TEST(LegendFiles, ShortCellFileAndOtherLineEndsStillLoad) {
    struct Case {
        const char* name;
        std::string cells;
    } cases[] = {
        {"lf only", "1\n2\nd1\nd2\n"},
        {"cr only", "1\r2\rd1\rd2\r"},
        {"short file", "1\r\n2\r\nd1\r\nd2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        folder.write("sgridc.dat", "5\r\n2\r\n");
        folder.write("sgrid.dat", c.cells);
        Legend legend;
        ASSERT_TRUE(loadLegend(folder.path(), legend));
        EXPECT_EQ(legend.cell(1, LegendColumn::Number), "2");
        EXPECT_EQ(legend.cell(1, LegendColumn::Date), "d2");
        EXPECT_EQ(legend.cell(0, LegendColumn::Amount), "");
    }
}

TEST(LegendFiles, CellsAreTheLinesWhateverTheLineEndsAndTheirLengths) {
    // Cells of every length around eight bytes, code page 1252 bytes whose low bits are those of
    // CR and LF, and all three line ends, mixed.
    const std::vector<std::string> lines = {
        "", "a", "1234567", "12345678", "123456789", "\x8d\x8a\xe9", "0123456789abcdef", "\xff\x80 x", "", "last"};
    const char* const ends[] = {"\r\n", "\n", "\r"};
    std::string file;
    for (std::size_t i = 0; i < lines.size(); ++i)
        file += lines[i] + ends[i % 3];
    for (const bool withLastLineEnd : {true, false}) {
        SCOPED_TRACE(withLastLineEnd);
        const std::string bytes = withLastLineEnd ? file : file.substr(0, file.size() - 2);
        Legend legend;
        ASSERT_TRUE(parseLegendCells(bytes, 2, legend));
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(legend.cell(i % 2, static_cast<LegendColumn>(i / 2)), lines[i]) << i;
    }
}

TEST(LegendFiles, LineEndsAreFoundWhereverTheyFallInTheFile) {
    // A first line of every length up to past two 64-byte blocks moves the CR LF, the lone CR and
    // the lone LF after it across the file, including a CR LF split between two blocks.
    for (std::size_t length = 0; length <= 140; ++length) {
        SCOPED_TRACE(length);
        const std::string first(length, 'a');
        // The cells are first, an empty line ended by the lone CR, "c", and "d" without a line
        // end; the Mark has no line and stays empty. At length 63, for instance, the CR is byte 63
        // and its LF is byte 64.
        const std::string bytes = first + "\r\n" + "\r" + "c\n" + "d";
        Legend legend;
        ASSERT_TRUE(parseLegendCells(bytes, 1, legend));
        EXPECT_EQ(legend.cell(0, LegendColumn::Number), first);
        EXPECT_EQ(legend.cell(0, LegendColumn::Date), "");
        EXPECT_EQ(legend.cell(0, LegendColumn::Amount), "c");
        EXPECT_EQ(legend.cell(0, LegendColumn::Transaction), "d");
        EXPECT_EQ(legend.cell(0, LegendColumn::Mark), "");
    }
}

// loadLegend refuses each counts file, and the 21-row legend stays as it was. The cells file holds
// one line, so the "1001" case is refused while a count of 1000 loads in the next test; together
// they mark how far a count may run past the cells.
TEST(LegendFiles, CorruptOrHostileCountsAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        std::string count;
    } cases[] = {
        {"two billion rows", "5\r\n2000000000\r\n"},
        {"above the limit", "5\r\n2000001\r\n"},
        {"negative", "5\r\n-4\r\n"},
        {"text", "5\r\nmany\r\n"},
        {"one line", "5\r\n"},
        {"empty", ""},
        {"wrong column count", "7\r\n21\r\n"},
        {"huge digits", "5\r\n99999999999999999999999999\r\n"},
        {"binary", std::string("\x00\xff\x01\r\n", 4)},
        {"far more rows than the cells fill", "5\r\n2000000\r\n"},
        {"one row too many for the cells", "5\r\n1001\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        folder.write("sgridc.dat", c.count);
        folder.write("sgrid.dat", "1\r\n");
        Legend legend = sampleLegend(21);
        const Legend before = legend;
        EXPECT_FALSE(loadLegend(folder.path(), legend));
        EXPECT_EQ(legend.rows(), before.rows());
    }
}

TEST(LegendFiles, ACountUpToAThousandRowsPastTheCellsLoads) {
    test::TempFolder folder;
    folder.write("sgridc.dat", "5\r\n1000\r\n");
    folder.write("sgrid.dat", "1\r\n");
    Legend legend;
    ASSERT_TRUE(loadLegend(folder.path(), legend));
    EXPECT_EQ(legend.rowCount(), 1000u);
    EXPECT_EQ(legend.cell(0, LegendColumn::Number), "1");
}

TEST(LegendFiles, MissingFilesFailWithoutTouchingTheLegend) {
    test::TempFolder folder;
    Legend legend = sampleLegend(21);
    // Both files missing, then only the cells file missing, give FileNotFound, and neither attempt
    // alters the legend.
    EXPECT_EQ(loadLegend(folder.path(), legend).error().code, ErrorCode::FileNotFound);
    folder.write("sgridc.dat", "5\r\n21\r\n");
    EXPECT_EQ(loadLegend(folder.path(), legend).error().code, ErrorCode::FileNotFound);
    EXPECT_EQ(legend.rows(), sampleLegend(21).rows());
}

TEST(LegendFiles, CountsThatDisagreeWithTheCellsAreRefusedAndChangeNothing) {
    // A saved legend of 21 rows under counts that do not fit it: read with any of them, the dates
    // and amounts would land in other rows (or be dropped), and the next save would keep that.
    const Legend saved = sampleLegend(21);
    const std::string cells = formatLegendCells(saved);
    const struct {
        const char* name;
        std::string count;
        std::string cells;
    } cases[] = {
        {"too low", "5\r\n3\r\n", cells},
        {"zero over cells", "5\r\n0\r\n", cells},
        {"one row too few", "5\r\n20\r\n", cells},
        {"one row too many", "5\r\n22\r\n", cells},
        {"whole rows fewer than counted", "5\r\n30\r\n", cells},
        {"hexadecimal", "5\r\n0x15\r\n", cells},
        {"a number and more", "5\r\n21 rows\r\n", cells},
        {"a sign", "5\r\n+21\r\n", cells},
        {"a column count and more", "5x\r\n21\r\n", cells},
        {"text past the cells", "5\r\n1\r\n", "n\r\nd\r\na\r\nt\r\nX\r\nextra\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Legend legend = sampleLegend(25);
        // Counts must be plain decimal numbers: a 0x prefix, a sign, or text after a number is
        // refused.
        const auto count = parseLegendCounts(c.count);
        // A count error is turned into a Status, so a case may fail at either stage. It must still
        // fail as Malformed and leave the 25-row legend untouched.
        const Status parsed = count ? parseLegendCells(c.cells, *count, legend) : Status(count.error());
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().code, ErrorCode::Malformed) << parsed.error().detail;
        EXPECT_TRUE(legend.rows() == sampleLegend(25).rows());
    }
    Legend legend;
    const Status tooLow = parseLegendCells(cells, 3, legend);
    ASSERT_FALSE(tooLow);
    // The 21 comes from 105 lines over 5 columns; the message names both files and both numbers.
    EXPECT_EQ(tooLow.error().detail, "sgridc.dat counts 3 rows, but sgrid.dat holds cells for 21");
}

TEST(LegendFiles, CountsThatFitTheirCellsLoad) {
    // What the program and older installations leave: whole files, a file cut short inside a row,
    // a stray empty line at the end, and the empty legends (no text at all) whatever they count.
    const std::string cells = formatLegendCells(sampleLegend(21));
    std::string emptyLines;
    // 105 empty lines, as 21 empty rows are saved.
    for (int i = 0; i < 105; ++i)
        emptyLines += "\r\n";
    const struct {
        const char* name;
        std::string count;
        std::string cells;
        std::size_t rows;
    } cases[] = {
        {"as saved", "5\r\n21\r\n", cells, 21},
        {"blanks around the counts", " 5 \r\n\t21 \r\n", cells, 21},
        {"a stray empty line at the end", "5\r\n21\r\n", cells + "\r\n", 21},
        {"the last mark's line cut off", "5\r\n21\r\n", cells.substr(0, cells.size() - 2), 21},
        {"no rows, no cells", "5\r\n0\r\n", "", 21},
        {"no rows over empty cells", "5\r\n0\r\n", emptyLines, 21},
        {"empty cells for fewer rows", "5\r\n30\r\n", emptyLines, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto count = parseLegendCounts(c.count);
        ASSERT_TRUE(count);
        Legend legend;
        ASSERT_TRUE(parseLegendCells(c.cells, *count, legend));
        EXPECT_EQ(legend.rowCount(), c.rows);
    }
}

// Count 1 needs five lines. The sixth, empty line is ignored rather than refused, unlike the
// non-empty extra line in the refused cases. Trailing spaces on the counts are accepted.
TEST(LegendFiles, EmptyLinesAfterTheLastCellAreIgnored) {
    test::TempFolder folder;
    folder.write("sgridc.dat", "5 \r\n1 \r\n");
    folder.write("sgrid.dat", "n\r\nd\r\na\r\nt\r\nX\r\n\r\n");
    Legend legend;
    ASSERT_TRUE(loadLegend(folder.path(), legend));
    EXPECT_EQ(legend.cell(0, LegendColumn::Mark), "X");
    // Row 1 exists only as one of the default 21 rows and stays empty.
    EXPECT_EQ(legend.cell(1, LegendColumn::Number), "");
}

TEST(LegendFiles, ReloadingOverALargerLegendGivesTheFilesCellsExactly) {
    // The main window loads into the legend it shows, whose rows still hold the last legend.
    test::TempFolder folder;
    folder.write("sgridc.dat", "5\r\n30\r\n");
    // Numbers for all 30 rows, then the file ends two lines into the dates.
    std::string cells;
    for (int r = 0; r < 30; ++r)
        cells += std::to_string(r) + "\r\n";
    cells += "d0\r\nd1";
    folder.write("sgrid.dat", cells);
    // The 40-row legend shrinks to the count of 30, and every cell without a line in the file
    // becomes empty rather than keeping the old row's text; only rows 0 and 1 get dates. In the
    // count-of-3 load, by contrast, rows past the count kept their contents.
    Legend legend = sampleLegend(40);
    ASSERT_TRUE(loadLegend(folder.path(), legend));
    ASSERT_EQ(legend.rowCount(), 30u);
    for (std::size_t r = 0; r < 30; ++r) {
        SCOPED_TRACE(r);
        const std::string date = r < 2 ? "d" + std::to_string(r) : "";
        EXPECT_EQ(legend.row(r).cells(), LegendRow(std::to_string(r), date, "", "").cells());
    }
}

TEST(LegendFiles, AFailedSaveLeavesBothFilesAsTheyWere) {
    test::TempFolder folder;
    ASSERT_TRUE(saveLegend(folder.path(), sampleLegend(21)));
    const std::string cells = folder.read("sgrid.dat");
    const std::string count = folder.read("sgridc.dat");
    // A folder where sgridc.dat cannot be replaced: make it a directory.
    std::filesystem::remove(folder / "sgridc.dat");
    // The extra entry keeps the directory non-empty. The save of 30 rows must fail, and sgrid.dat
    // must still hold the 21-row cells, so the pair stays consistent.
    std::filesystem::create_directory(folder / "sgridc.dat");
    std::filesystem::create_directory(folder / "sgridc.dat" / "block");
    EXPECT_FALSE(saveLegend(folder.path(), sampleLegend(30)));
    EXPECT_EQ(folder.read("sgrid.dat"), cells) << "the cells must not change without their count";
}

namespace {

// The start time given to openLegend. Kept copies of damaged files carry it as a suffix of year,
// month and day, then hour, minute and second, zero-padded.
constexpr LocalTime kNow{2026, 3, 7, 14, 5, 9};

// Sorted, so comparisons do not depend on directory order.
std::vector<std::string> folderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// 21 empty rows as sgrid.dat stores them: 105 empty lines.
std::string emptyCells() {
    std::string cells;
    for (int i = 0; i < 105; ++i)
        cells += "\r\n";
    return cells;
}

} // namespace

// Missing files are not damage. The legend is reset from 30 rows to the default empty one and
// startedEmpty is set; nothing is kept aside or written, and a later save and open round-trips.
TEST(OpenLegend, MissingFilesGiveAnEmptyLegendThatSaves) {
    test::TempFolder folder;
    Legend legend = sampleLegend(30);
    const auto opened = openLegend(folder.path(), legend, kNow);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->startedEmpty);
    EXPECT_TRUE(opened->keptAs.empty());
    EXPECT_TRUE(legend.rows() == Legend{}.rows());
    EXPECT_TRUE(folderNames(folder.path()).empty()) << "nothing is written until the legend is saved";

    legend.setCell(0, LegendColumn::Transaction, "typed");
    ASSERT_TRUE(saveLegend(folder.path(), legend));
    Legend again;
    ASSERT_TRUE(openLegend(folder.path(), again, kNow));
    EXPECT_EQ(again.cell(0, LegendColumn::Transaction), "typed");
}

// Every case is damage, including a single file present without its partner and a cell longer than
// 1 MiB. Open succeeds, reports the damage, starts empty, copies each present file aside and
// writes a fresh empty pair. The second open therefore loads normally and keeps no further copy.
TEST(OpenLegend, DamagedFilesAreKeptBesideThemAndTheLegendStartsEmpty) {
    const struct {
        const char* name;
        std::optional<std::string> count; // nothing: the file is missing
        std::optional<std::string> cells;
    } cases[] = {
        {"a count far beyond the cells (12 bytes claiming 2,000,000 rows)", "5\r\n2000000\r\n", "a\r\nb\r\n"},
        {"a count 1,001 rows beyond the cells", "5\r\n1001\r\n", ""},
        {"a count that is no number", "5\r\nmany\r\n", "a\r\n"},
        {"a count above the limit", "5\r\n2000001\r\n", "a\r\n"},
        {"six columns", "6\r\n21\r\n", "a\r\n"},
        {"a cell over a megabyte", "5\r\n1\r\n", std::string(1024 * 1024 + 1, 'c') + "\r\n"},
        {"cells without their count", std::nullopt, "a\r\nb\r\n"},
        {"a count without its cells", "5\r\n21\r\n", std::nullopt},
        // A saved legend of 21 rows under counts that lie about it.
        {"a count too low", "5\r\n3\r\n", formatLegendCells(sampleLegend(21))},
        {"a count of 0 over cells", "5\r\n0\r\n", formatLegendCells(sampleLegend(21))},
        {"a count one row too high", "5\r\n22\r\n", formatLegendCells(sampleLegend(21))},
        {"a count of 0x15", "5\r\n0x15\r\n", formatLegendCells(sampleLegend(21))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        if (c.count)
            folder.write("sgridc.dat", *c.count);
        if (c.cells)
            folder.write("sgrid.dat", *c.cells);
        Legend legend = sampleLegend(25);
        const auto opened = openLegend(folder.path(), legend, kNow);
        ASSERT_TRUE(opened) << opened.error().detail;
        EXPECT_TRUE(opened->startedEmpty);
        EXPECT_FALSE(opened->damage.empty());
        EXPECT_TRUE(legend.rows() == Legend{}.rows());

        // The damaged files are kept byte for byte under the time of the start.
        std::vector<std::string> kept;
        // Copies are listed cells first, then counts, the order keptAs uses.
        if (c.cells) {
            kept.push_back("sgrid.dat.damaged-20260307-140509");
            EXPECT_EQ(folder.read(kept.back()), *c.cells);
        }
        if (c.count) {
            kept.push_back("sgridc.dat.damaged-20260307-140509");
            EXPECT_EQ(folder.read(kept.back()), *c.count);
        }
        // For the counts that lie about 21 saved rows, the kept cells read with the true count
        // give back every sample row, so nothing is lost.
        if (c.cells == formatLegendCells(sampleLegend(21))) {
            // The kept cells still hold every row, read with the count they were saved with.
            Legend rows;
            ASSERT_TRUE(parseLegendCells(folder.read(kept.front()), 21, rows));
            EXPECT_TRUE(rows.rows() == sampleLegend(21).rows());
        }
        EXPECT_EQ(opened->keptAs, kept);
        // The empty legend is in place, so the damage is met once.
        EXPECT_EQ(folder.read("sgridc.dat"), "5\r\n21\r\n");
        EXPECT_EQ(folder.read("sgrid.dat"), emptyCells());
        Legend next = sampleLegend(25);
        const auto reopened = openLegend(folder.path(), next, kNow);
        ASSERT_TRUE(reopened);
        EXPECT_FALSE(reopened->startedEmpty);
        EXPECT_TRUE(reopened->keptAs.empty());
        std::vector<std::string> expectedNames = {"sgrid.dat", "sgridc.dat"};
        expectedNames.insert(expectedNames.end(), kept.begin(), kept.end());
        std::sort(expectedNames.begin(), expectedNames.end());
        // The folder holds exactly the new pair and the kept copies, with no temporary files.
        EXPECT_EQ(folderNames(folder.path()), expectedNames);
    }
}

// A count of 1000 over an empty cells file is not damage and loads 1000 rows.
TEST(OpenLegend, ACountWithinAThousandRowsOfItsCellsStillLoads) {
    // Older files may hold fewer lines than their count asks for; the missing cells are empty.
    test::TempFolder folder;
    folder.write("sgridc.dat", "5\r\n1000\r\n");
    folder.write("sgrid.dat", "");
    Legend legend;
    const auto opened = openLegend(folder.path(), legend, kNow);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->startedEmpty);
    EXPECT_EQ(legend.rowCount(), 1000u);
}

TEST(OpenLegend, AnEarlierKeptCopyIsNeverOverwritten) {
    test::TempFolder folder;
    folder.write("sgridc.dat", "5\r\nmany\r\n");
    folder.write("sgrid.dat", "new damage\r\n");
    folder.write("sgrid.dat.damaged-20260307-140509", "earlier damage\r\n");
    Legend legend;
    const auto opened = openLegend(folder.path(), legend, kNow);
    ASSERT_TRUE(opened);
    // The cells copy's name is taken, so both copies get the "-2" suffix, keeping one suffix for
    // the pair. The earlier copy is left as it was.
    EXPECT_EQ(opened->keptAs, (std::vector<std::string>{"sgrid.dat.damaged-20260307-140509-2",
                                                        "sgridc.dat.damaged-20260307-140509-2"}));
    EXPECT_EQ(folder.read("sgrid.dat.damaged-20260307-140509"), "earlier damage\r\n");
    EXPECT_EQ(folder.read("sgrid.dat.damaged-20260307-140509-2"), "new damage\r\n");
}

TEST(OpenLegend, FilesThatCannotBeReadAreLeftAloneAndNotLoaded) {
    // One file is made unreadable as a file: sgrid.dat becomes a directory, or sgridc.dat becomes
    // a FIFO with no writer. That is a read failure, not damage: openLegend fails with ReadFailed,
    // keeps no copy, writes nothing and leaves the legend as it was.
    for (const bool cellsHostile : {true, false}) {
        SCOPED_TRACE(cellsHostile ? "sgrid.dat is a folder" : "sgridc.dat is a FIFO");
        test::TempFolder folder;
        ASSERT_TRUE(saveLegend(folder.path(), sampleLegend(21)));
        if (cellsHostile) {
            std::filesystem::remove(folder / "sgrid.dat");
            std::filesystem::create_directory(folder / "sgrid.dat");
        } else {
            std::filesystem::remove(folder / "sgridc.dat");
            ::mkfifo((folder / "sgridc.dat").c_str(), 0600);
        }
        const auto before = folderNames(folder.path());
        Legend legend = sampleLegend(25);
        const auto opened = openLegend(folder.path(), legend, kNow);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().code, ErrorCode::ReadFailed);
        EXPECT_TRUE(legend.rows() == sampleLegend(25).rows());
        EXPECT_EQ(folderNames(folder.path()), before);
    }
}

TEST(LegendFiles, ThePairChangesAsOneWhateverStepFails) {
    // The kill between the two renames that garbled the register: every step of the save is made
    // to fail in turn, and the next load sees wholly the old legend or wholly the new one.
    const Legend oldLegend = sampleLegend(21);
    Legend newLegend = sampleLegend(22);
    // Row 21's number 999 tells the 22-row new legend apart from the 21-row old one.
    newLegend.setCell(21, LegendColumn::Number, "999");
    for (int n = 1; n <= 16; ++n) {
        SCOPED_TRACE(n);
        test::TempFolder folder;
        ASSERT_TRUE(saveLegend(folder.path(), oldLegend));
        int step = 0;
        // The hook counts every write step and fails only the nth, so each pass fails a later
        // step, up to 16.
        setWriteFaultHook([&](WriteStep, const std::filesystem::path&) { return ++step == n; });
        const Status saved = saveLegend(folder.path(), newLegend);
        setWriteFaultHook({});
        Legend loaded;
        ASSERT_TRUE(loadLegend(folder.path(), loaded));
        // A save that reports success must leave the new legend. A failed one may leave either
        // legend but never a mix, and only the pair remains in the folder.
        if (saved)
            EXPECT_TRUE(loaded.rows() == newLegend.rows());
        else
            EXPECT_TRUE(loaded.rows() == oldLegend.rows() || loaded.rows() == newLegend.rows());
        EXPECT_EQ(folderNames(folder.path()), (std::vector<std::string>{"sgrid.dat", "sgridc.dat"}));
    }
}

TEST(LegendFiles, ASaveWritesThroughLinksAndCreatesPrivateFiles) {
    test::TempFolder folder;
    test::TempFolder synced;
    synced.write("sgrid.dat", formatLegendCells(sampleLegend(21)));
    // sgrid.dat is a link into another folder. The save replaces the target's bytes with the
    // 23-row cells and leaves the link in place.
    std::filesystem::create_symlink(synced / "sgrid.dat", folder / "sgrid.dat");
    ASSERT_TRUE(saveLegend(folder.path(), sampleLegend(23)));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "sgrid.dat"));
    EXPECT_EQ(synced.read("sgrid.dat"), formatLegendCells(sampleLegend(23)));
    // The counts file, created by this save, is readable and writable by its owner only, with no
    // other permission bit set.
    EXPECT_EQ(std::filesystem::status(folder / "sgridc.dat").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    Legend loaded;
    ASSERT_TRUE(loadLegend(folder.path(), loaded));
    // Loading through the link gives the 23 saved rows.
    EXPECT_EQ(loaded.rowCount(), 23u);
}
