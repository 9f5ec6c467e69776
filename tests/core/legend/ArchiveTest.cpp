// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/Archive.h"

#include "core/legend/LegendDocument.h"
#include "core/legend/LegendFiles.h"
#include "support/LegendRows.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace fernvale;

namespace {

using test::makeRow;

// Files written by this process may not grow past `bytes` while it lives; writes beyond fail
// with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    // Saves the current RLIMIT_FSIZE and SIGXFSZ handler for the destructor. With SIGXFSZ ignored,
    // a write past the limit fails with an error instead of ending the test process.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered; the hard limit keeps the value just read, so the
        // destructor can raise the soft limit back.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit and handler, so later tests such as the million-line one can write large
    // files again.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    // Holds the handler that std::signal returned, to be put back on destruction.
    void (*m_oldHandler)(int);
};

} // namespace

// The expected lines show the columns: the number is right-aligned in 4 characters, the date in 10
// and the amount in 9, with two spaces between fields and the payee left as it is. A value wider
// than its column pushes the rest right and is never cut: "10001" takes 5 characters, and
// "-123456.78" takes 10 with only the two separator spaces before it.
TEST(ArchiveLine, FixedColumnsThatNeverShorten) {
    struct Case {
        LegendRow row;
        const char* line;
    } cases[] = {
        {makeRow("101", "03/15/2004", "-45.00", "Payee"), " 101  03/15/2004     -45.00  Payee"},
        {makeRow("D", "03/16/2004", "100.00", "Salary"), "   D  03/16/2004     100.00  Salary"},
        {makeRow("", "", "", ""), "                             "},
        {makeRow("10001", "3/5/2004", "-123456.78", "x   : y"), "10001    3/5/2004  -123456.78  x   : y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(formatArchiveLine(c.row), c.line);
    }
}

namespace {

// Archive Data on the folder's legend, which holds `grid`; `grid` becomes the legend as the
// folder's legend knows it after.
Result<std::size_t> archiveInFolder(const std::filesystem::path& folder, Legend& grid) {
    // The legend is saved first so that the LegendDocument loads exactly the rows the test built;
    // a failed save returns before archiving.
    if (Status saved = saveLegend(folder, grid); !saved)
        return saved.error();
    LegendDocument legend(folder);
    auto archived = archiveMarkedRows(legend);
    // Copied back even after a failed archive, so callers can check that the document's rows did
    // not change.
    grid = legend.legend();
    return archived;
}

} // namespace

TEST(ArchiveMarkedRows, MovesMarkedRowsToTheArchiveAndClosesUp) {
    test::TempFolder folder;
    // The existing archive line must stay first: new lines are appended in row order, not written
    // over the file.
    folder.write("alegend.dat", "   D  01/01/2004      10.00  Earlier\r\n");
    Legend grid;
    grid.resize(30);
    grid.row(0) = makeRow("101", "03/15/2004", "-45.00", "Payee", "X");
    grid.row(1) = makeRow("D", "03/16/2004", "100.00", "Kept");
    // A blank row with a mark adds nothing to the archive, which is why the count is 2 and not 3.
    grid.row(2) = makeRow("", "", "", "", "X"); // blank: only loses its mark
    grid.row(25) = makeRow("W", "03/20/2004", "-5.00", "Late", "X");
    // A lower-case "x" does not count as a mark: the row is kept and hasRowsToArchive is false
    // afterwards.
    grid.row(26) = makeRow("102", "03/21/2004", "-1.00", "Lower-case mark", "x");
    ASSERT_TRUE(hasRowsToArchive(grid));

    const auto archived = archiveInFolder(folder.path(), grid);
    ASSERT_TRUE(archived);
    EXPECT_EQ(*archived, 2u);
    EXPECT_EQ(folder.read("alegend.dat"), "   D  01/01/2004      10.00  Earlier\r\n"
                                          " 101  03/15/2004     -45.00  Payee\r\n"
                                          "   W  03/20/2004      -5.00  Late\r\n");
    // After closing up, the grid holds 21 rows rather than the 30 set by resize; the kept rows
    // come first and the rest are blank.
    EXPECT_EQ(grid.rowCount(), 21u);
    EXPECT_TRUE(grid.row(0) == makeRow("D", "03/16/2004", "100.00", "Kept"));
    EXPECT_TRUE(grid.row(1) == makeRow("102", "03/21/2004", "-1.00", "Lower-case mark", "x"));
    for (std::size_t r = 2; r < 21; ++r)
        EXPECT_TRUE(grid.row(r) == LegendRow{}) << r;
    EXPECT_FALSE(hasRowsToArchive(grid));

    // The legend on disk is the closed-up grid.
    Legend saved;
    // Reloading from disk checks that the document saved the closed-up grid, not only changed it
    // in memory.
    ASSERT_TRUE(loadLegend(folder.path(), saved));
    EXPECT_TRUE(saved.rows() == grid.rows());
}

TEST(ArchiveMarkedRows, AMissingArchiveIsCreated) {
    test::TempFolder folder;
    Legend grid;
    grid.row(0) = makeRow("101", "03/15/2004", "-45.00", "Payee", "X");
    ASSERT_TRUE(archiveInFolder(folder.path(), grid));
    // With no alegend.dat beforehand, the file holds just the new line with its CRLF.
    EXPECT_EQ(folder.read("alegend.dat"), " 101  03/15/2004     -45.00  Payee\r\n");
}

TEST(ArchiveMarkedRows, AFailedArchiveWriteKeepsEveryRow) {
    test::TempFolder folder;
    folder.write("alegend.dat", "old line\r\n");
    Legend grid;
    // A 200-character payee makes the archive line longer than the 64-byte limit set below, so
    // that write must fail.
    grid.row(0) = makeRow("101", "03/15/2004", "-45.00", std::string(200, 'p').c_str(), "X");
    grid.row(1) = makeRow("", "", "", "", "X");
    const Legend before = grid;
    ASSERT_TRUE(saveLegend(folder.path(), grid));
    // sgrid.dat is the file saveLegend writes; it must be byte-for-byte the same after the
    // failure.
    const std::string legendBefore = folder.read("sgrid.dat");
    LegendDocument legend(folder.path());
    // This placeholder success is always overwritten inside the limited scope.
    Result<std::size_t> result = std::size_t{0};
    {
        // The limit is scoped so it is lifted before the assertions read files back.
        FileSizeLimit limit(64); // the new archive is longer than this
        result = archiveMarkedRows(legend);
    }
    ASSERT_FALSE(result);
    EXPECT_TRUE(legend.legend().rows() == before.rows());
    EXPECT_EQ(folder.read("alegend.dat"), "old line\r\n");
    EXPECT_EQ(folder.read("sgrid.dat"), legendBefore);
}

TEST(ArchiveMarkedRows, EachArchivedRowEndsInExactlyOneFileWhateverStepFails) {
    // alegend.dat used to be committed before the legend: a failure in between left the rows in
    // both, still marked, and the next Archive Data appended them again.
    const std::string earlier = "   D  01/01/2004      10.00  Earlier\r\n";
    const std::string archivedLine = " 101  03/15/2004     -45.00  Payee";
    // Each pass makes the n-th write step fail; once n is past the number of steps one archive
    // takes, the run simply succeeds, so both paths are covered.
    for (int n = 1; n <= 24; ++n) {
        SCOPED_TRACE(n);
        test::TempFolder folder;
        folder.write("alegend.dat", earlier);
        Legend grid;
        grid.row(0) = makeRow("101", "03/15/2004", "-45.00", "Payee", "X");
        grid.row(1) = makeRow("D", "03/16/2004", "100.00", "Kept");
        ASSERT_TRUE(saveLegend(folder.path(), grid));
        LegendDocument legend(folder.path());

        int step = 0;
        // The hook is called for each write step and fails the step when it returns true; step is
        // shared by reference across calls.
        setWriteFaultHook([&](WriteStep, const std::filesystem::path&) { return ++step == n; });
        const auto archived = archiveMarkedRows(legend);
        // Cleared before the retry and before the next pass, so only the first attempt sees a
        // fault.
        setWriteFaultHook({});
        // The user tries again after a failure, as the button allows.
        if (!archived) {
            ASSERT_TRUE(archiveMarkedRows(legend));
        }
        grid = legend.legend();

        const auto lines = loadArchive(folder.path());
        ASSERT_TRUE(lines);
        // Exactly one copy: zero would mean the row was lost, and two would mean it was appended
        // again on retry.
        EXPECT_EQ(std::count(lines->begin(), lines->end(), archivedLine), 1);
        Legend onDisk;
        ASSERT_TRUE(loadLegend(folder.path(), onDisk));
        EXPECT_FALSE(hasRowsToArchive(onDisk));
        EXPECT_TRUE(onDisk.row(0) == makeRow("D", "03/16/2004", "100.00", "Kept"));
        EXPECT_TRUE(grid.rows() == onDisk.rows());
    }
}

TEST(ArchiveMarkedRows, AnArchiveTooLargeToReadChangesNothing) {
    test::TempFolder folder;
    // There is no line end, so the whole file is one line, one character over the limit, and
    // loading fails before anything is written.
    folder.write("alegend.dat", std::string(kArchiveReadLimits.maxLineLength + 1, 'a'));
    Legend grid;
    grid.row(0) = makeRow("101", "03/15/2004", "-45.00", "Payee", "X");
    const Legend before = grid;
    const auto result = archiveInFolder(folder.path(), grid);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ErrorCode::TooLarge);
    EXPECT_TRUE(grid.rows() == before.rows());
}

TEST(SortArchive, OrdersByDateThenNumber) {
    const std::vector<std::string> lines = {
        "  99  01/05/2004     -10.00  Check 99",
        "   D  12/31/2003     100.00  Old deposit",
        "",
        "   D  01/05/2004      50.00  Deposit",
        " 100  01/05/2004     -20.00  Check 100",
        "   w  01/05/2004      -1.00  lower-case kind",
        "   W  01/05/2004      -1.00  Upper-case kind",
    };
    // The empty line is dropped: seven lines in, six out. The rest sort by date, then by the
    // right-aligned number column, so "   D" sorts before "  99" and "  99" before " 100".
    const std::vector<std::string> expected = {
        "   D  12/31/2003     100.00  Old deposit",     "   D  01/05/2004      50.00  Deposit",
        "   w  01/05/2004      -1.00  lower-case kind", // case is ignored: equal keys, then "l" < "U"
        "   W  01/05/2004      -1.00  Upper-case kind", "  99  01/05/2004     -10.00  Check 99",
        " 100  01/05/2004     -20.00  Check 100",
    };
    EXPECT_EQ(sortArchiveLines(lines), expected);
}

TEST(SortArchive, KeepsEveryLineWhole) {
    const std::string longLine = " 101  02/02/2004      -1.00  " + std::string(5000, 'z');
    const std::vector<std::string> lines = {
        "user typed text", "abc", longLine, "    ", "   D  01/01/2004       1.00  Deposit", "Abc",
    };
    auto sorted = sortArchiveLines(lines);
    // The whitespace-only "    " is kept, unlike the empty line dropped in the date-and-number
    // test.
    ASSERT_EQ(sorted.size(), lines.size());
    auto sortedCopy = sorted;
    auto linesCopy = lines;
    // Comparing both lists after a plain sort shows the result holds the same lines, only in
    // another order.
    std::sort(sortedCopy.begin(), sortedCopy.end());
    std::sort(linesCopy.begin(), linesCopy.end());
    EXPECT_EQ(sortedCopy, linesCopy) << "sorting must only reorder lines";
    // Equal entries ignoring case keep their order.
    EXPECT_LT(std::find(sorted.begin(), sorted.end(), "abc"), std::find(sorted.begin(), sorted.end(), "Abc"));
}

TEST(SortArchive, AFiveDigitNumberShiftsTheKey) {
    // The wider number moves the date one place right, so the key reads "/200" and "1/05/2"
    // and the line sorts ahead of an earlier date.
    const std::vector<std::string> lines = {
        "   D  01/04/2004      1.00  a",
        "10001  01/05/2004     -1.00  b",
    };
    EXPECT_EQ(sortArchiveLines(lines).front(), lines[1]);
}

TEST(ArchiveFile, HostileFilesLoadSortAndSaveWhole) {
    test::TempFolder folder;
    // Every byte value but the line ends, and a line of 100,000 characters.
    std::string binary;
    for (int c = 0; c < 256; ++c)
        if (c != '\r' && c != '\n')
            binary += static_cast<char>(c);
    const std::string wide(100'000, 'w');
    // Loading splits on CRLF and LF alike: binary, the wide line, an empty line, and a final
    // binary line without a terminator, four in all.
    folder.write("alegend.dat", binary + "\r\n" + wide + "\n\n" + binary);
    auto lines = loadArchive(folder.path());
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 4u);
    auto sorted = sortArchiveLines(*lines);
    // Sorting drops the empty line; both binary copies must come through whole.
    ASSERT_EQ(sorted.size(), 3u);
    ASSERT_TRUE(saveArchive(folder.path(), sorted));
    auto reread = loadArchive(folder.path());
    ASSERT_TRUE(reread);
    // Saving and reloading must give the same lines, so no byte value is changed or lost on the
    // way.
    EXPECT_EQ(*reread, sorted);
    EXPECT_EQ(std::count(sorted.begin(), sorted.end(), binary), 2);
}

TEST(ArchiveFile, AMillionLinesLoadSortAndSave) {
    test::TempFolder folder;
    std::string bytes;
    bytes.reserve(1'000'000 * 40);
    for (int i = 0; i < 1'000'000; ++i) {
        // The day runs 28 down to 1. The year, 2000 plus (i * 7919) mod 30, covers 2000 to 2029,
        // so the first line after sorting is from 2000 and the last from 2029.
        const int day = 28 - i % 28;
        const int year = 2000 + static_cast<int>((i * 7919LL) % 30);
        char line[64];
        // "%4d" right-aligns the number in the archive's 4-character column, which puts the year
        // at characters 12 to 15, as the checks below read it.
        std::snprintf(line, sizeof line, "%4d  01/%02d/%04d      -1.00  L%d\r\n", i % 10000, day, year, i);
        bytes += line;
    }
    folder.write("alegend.dat", bytes);
    auto lines = loadArchive(folder.path());
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 1'000'000u);
    const auto sorted = sortArchiveLines(std::move(*lines));
    ASSERT_EQ(sorted.size(), 1'000'000u);
    EXPECT_EQ(sorted.front().substr(12, 4), "2000");
    EXPECT_EQ(sorted.back().substr(12, 4), "2029");
    ASSERT_TRUE(saveArchive(folder.path(), sorted));
    // The saved file having the input's size shows every line was written back whole with its
    // CRLF.
    EXPECT_EQ(folder.read("alegend.dat").size(), bytes.size());
}
