// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/LegendDocument.h"

#include "core/legend/Archive.h"
#include "core/legend/CheckRecorder.h"
#include "core/legend/FolderLock.h"
#include "core/legend/LegendFiles.h"
#include "core/legend/PrintIntents.h"
#include "support/LegendRows.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

using namespace fernvale;
using test::makeRow;
using test::numbersIn;

namespace {

// Number, amount and payee all derive from n: check(1020) is "1020", "-1020.00", "Payee 1020".
// Each n therefore gives a distinct line that numbersIn can count.
CheckLegendLine check(int number) {
    return {std::to_string(number), "03/07/2026", "-" + std::to_string(number) + ".00",
            "Payee " + std::to_string(number)};
}

// Reads the files directly, apart from any LegendDocument. A failed load is recorded as a test
// failure, and the grid is returned anyway.
Legend onDisk(const test::TempFolder& folder) {
    Legend grid;
    EXPECT_TRUE(loadLegend(folder.path(), grid));
    return grid;
}

// Runs `work` in a child process of its own; returns its pid.
template <typename Work> pid_t inChild(Work work) {
    // The child runs work and leaves through _exit, so it never returns into the test framework it
    // inherited from the parent. Exit status 0 means work returned true.
    const pid_t pid = ::fork();
    if (pid == 0) {
        const bool ok = work();
        ::_exit(ok ? 0 : 1);
    }
    return pid;
}

// Blocks until the child ends. A child killed by a signal yields -1, which never equals the
// expected 0.
int exitStatusOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(LegendDocument, ProcessesChangingTheLegendAtOnceLoseNothing) {
    // Two processes record 50 checks each, one change at a time, while a third edits the first
    // row again and again: every check is there exactly once and the last edit stands.
    test::TempFolder folder;
    Legend start;
    start.row(0) = makeRow("D", "03/01/2026", "500.00", "Opening");
    ASSERT_TRUE(saveLegend(folder.path(), start));
    // Each child opens its own LegendDocument and records checks first to first+49, one call at a
    // time. The child fails at the first refused record.
    const auto recorder = [&folder](int first) {
        return [&folder, first] {
            LegendDocument legend(folder.path());
            for (int n = first; n < first + 50; ++n)
                if (!legend.recordChecks({check(n)}))
                    return false;
            return true;
        };
    };
    const pid_t a = inChild(recorder(1000));
    const pid_t b = inChild(recorder(2000));
    const pid_t editor = inChild([&folder] {
        LegendDocument legend(folder.path());
        for (int i = 0; i < 50; ++i)
            if (!legend.change([i](Legend& grid) -> Status {
                    grid.setCell(0, LegendColumn::Transaction, "Opening, edit " + std::to_string(i));
                    return Ok{};
                }))
                return false;
        return true;
    });
    EXPECT_EQ(exitStatusOf(a), 0);
    EXPECT_EQ(exitStatusOf(b), 0);
    EXPECT_EQ(exitStatusOf(editor), 0);

    const Legend grid = onDisk(folder);
    const auto numbers = numbersIn(grid);
    // 101 is 50 checks from each recorder plus the opening row's "D". Every number appearing
    // exactly once means no process's save overwrote another's records.
    EXPECT_EQ(numbers.size(), 101u);
    for (const auto& [number, times] : numbers)
        EXPECT_EQ(times, 1) << number;
    for (int n : {1000, 1049, 2000, 2049})
        EXPECT_EQ(numbers.count(std::to_string(n)), 1u) << n;
    EXPECT_EQ(grid.cell(0, LegendColumn::Transaction), "Opening, edit 49");
}

TEST(LegendDocument, AChangeIsMadeOnWhatAnotherProcessWroteSince) {
    test::TempFolder folder;
    ASSERT_TRUE(saveLegend(folder.path(), Legend{}));
    // The window loads the legend once and remembers its revision. The tool is a second
    // LegendDocument on the same folder, acting as another process.
    LegendDocument window(folder.path());
    ASSERT_TRUE(window.refresh());
    const std::uint64_t shown = window.revision();

    // fernvale-check records 1020 behind the window's back; the window then records 1021.
    LegendDocument tool(folder.path());
    ASSERT_TRUE(tool.recordChecks({check(1020)}));
    EXPECT_TRUE(window.changedOnDisk());
    // The window's own copy is stale, yet 1021 lands at row 1, after the tool's 1020 at row 0. The
    // record is applied to the legend as the files hold it, the revision moves on, and the
    // window's copy ends equal to the files.
    const auto rows = window.recordChecks({check(1021)});
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, std::vector<std::size_t>{1});
    EXPECT_GT(window.revision(), shown);
    const Legend grid = onDisk(folder);
    EXPECT_TRUE(holdsCheckLine(grid.row(0), check(1020)));
    EXPECT_TRUE(holdsCheckLine(grid.row(1), check(1021)));
    EXPECT_TRUE(window.legend().rows() == grid.rows());

    // Archive Data in one process after another recorded: the other's row stays in the legend.
    ASSERT_TRUE(window.change([](Legend& legend) -> Status {
        legend.setCell(0, LegendColumn::Mark, "X");
        return Ok{};
    }));
    ASSERT_TRUE(tool.recordChecks({check(1022)}));
    // Row 0 (1020) was marked, and then the tool recorded 1022 before archiving. archiveMarkedRows
    // reports 1 row moved, the legend keeps 1021 and 1022, and alegend.dat receives only 1020's
    // archive line followed by CR LF.
    const auto archived = archiveMarkedRows(window);
    ASSERT_TRUE(archived);
    EXPECT_EQ(*archived, 1u);
    EXPECT_EQ(numbersIn(onDisk(folder)), (std::map<std::string, int>{{"1021", 1}, {"1022", 1}}));
    EXPECT_EQ(folder.read("alegend.dat"),
              formatArchiveLine(LegendRow("1020", "03/07/2026", "-1020.00", "Payee 1020")) + "\r\n");
}

// Neither a change that edits nothing nor one that writes a cell's existing value touches the
// files, as the unchanged stamp shows. A change that returns an error reports failure and its edit
// to the grid is dropped, so row 0 keeps its amount.
TEST(LegendDocument, NothingIsWrittenWhenNothingChangedAndAFailedEditWritesNothing) {
    test::TempFolder folder;
    Legend start;
    start.row(0) = makeRow("1001", "03/07/2026", "-25.00", "Acme");
    ASSERT_TRUE(saveLegend(folder.path(), start));
    const LegendFilesStamp before = stampLegendFiles(folder.path());
    LegendDocument legend(folder.path());
    EXPECT_TRUE(legend.change([](Legend&) -> Status { return Ok{}; }));
    EXPECT_TRUE(legend.change([](Legend& grid) -> Status {
        grid.setCell(0, LegendColumn::Amount, "-25.00"); // as it was
        return Ok{};
    }));
    EXPECT_FALSE(legend.change([](Legend& grid) -> Status {
        grid.setCell(0, LegendColumn::Amount, "-99.00");
        return makeError(ErrorCode::Refused, "changed my mind");
    }));
    EXPECT_TRUE(stampLegendFiles(folder.path()) == before);
    EXPECT_TRUE(legend.legend().row(0) == start.row(0));
}

TEST(LegendDocument, FilesThatAreNoLegendAreNeverWrittenOver) {
    test::TempFolder folder;
    LegendDocument missing(folder.path());
    // Without legend files, recordChecks fails and creates none.
    EXPECT_FALSE(missing.recordChecks({check(1)})) << "the tool refuses a folder without a legend";
    EXPECT_FALSE(std::filesystem::exists(folder / "sgrid.dat"));

    // The counts are valid but sgrid.dat is a directory. Even with Opening::Repair, refresh and
    // recordChecks fail, and neither the directory nor the counts file is replaced.
    folder.write("sgridc.dat", "5\r\n21\r\n");
    std::filesystem::create_directory(folder / "sgrid.dat");
    LegendDocument window(folder.path(), LegendDocument::Opening::Repair);
    EXPECT_FALSE(window.refresh());
    EXPECT_FALSE(window.recordChecks({check(1)}));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "sgrid.dat"));
    EXPECT_EQ(folder.read("sgridc.dat"), "5\r\n21\r\n");
}

TEST(FolderLock, AHolderThatDiesNeverBlocksTheNext) {
    test::TempFolder folder;
    // The pipe makes the parent wait until the child has tried the lock; byte 1 means the child
    // holds it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        auto lock = FolderLock::acquire(folder.path());
        const char byte = lock ? 1 : 0;
        // A failed write shows as the parent's failed read.
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
        ::pause(); // holds it until killed
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    // With the lock held by another process, a 100 ms wait ends in Unavailable instead of
    // blocking.
    const auto busy = FolderLock::acquire(folder.path(), std::chrono::milliseconds(100));
    ASSERT_FALSE(busy);
    EXPECT_EQ(busy.error().code, ErrorCode::Unavailable);

    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    // After the holder is killed without releasing anything, the next acquire succeeds within the
    // same 100 ms.
    EXPECT_TRUE(FolderLock::acquire(folder.path(), std::chrono::milliseconds(100)));
    ::close(ready[0]);
    ::close(ready[1]);

    // Within one process the lock nests: a change that tidies first does not wait for itself.
    auto outer = FolderLock::acquire(folder.path(), std::chrono::milliseconds(100));
    ASSERT_TRUE(outer);
    // The inner acquire succeeds while outer is still held.
    EXPECT_TRUE(FolderLock::acquire(folder.path(), std::chrono::milliseconds(100)));
}

// applyRowEdit looks for the row as shown (at index 1) in the legend as it is now, and puts the
// edit there. The row is at 1 when unchanged, at 2 after an insert above, and at 0 after a removal
// above. When row 1 now holds a different version (amount -26.00), that version stays, and the
// edit is inserted after it at row 2 and reported as conflictRow.
TEST(RowEdits, LandWhereTheShownRowStandsNowOrBesideAnotherProcesssVersion) {
    const LegendRow shown = makeRow("1001", "03/07/2026", "-25.00", "Acme");
    const LegendRow edited = makeRow("1001", "03/07/2026", "-25.00", "Acme   : Rent");
    const struct {
        const char* name;
        std::vector<LegendRow> now; // the legend's first rows as the files hold them at the edit
        std::vector<LegendRow> after;
        std::optional<std::size_t> conflictRow;
    } cases[] = {
        {"unchanged", {LegendRow{}, shown}, {LegendRow{}, edited}, std::nullopt},
        {"a row inserted above",
         {LegendRow{}, makeRow("D", "", "1.00", ""), shown},
         {LegendRow{}, makeRow("D", "", "1.00", ""), edited},
         std::nullopt},
        {"a row removed above", {shown}, {edited}, std::nullopt},
        {"changed by another process",
         {LegendRow{}, makeRow("1001", "03/07/2026", "-26.00", "Acme")},
         {LegendRow{}, makeRow("1001", "03/07/2026", "-26.00", "Acme"), edited},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Legend legend;
        for (std::size_t r = 0; r < c.now.size(); ++r)
            legend.row(r) = c.now[r];
        const RowEditPlace place = applyRowEdit(legend, 1, shown, edited);
        EXPECT_EQ(place.conflictRow, c.conflictRow);
        for (std::size_t r = 0; r < c.after.size(); ++r)
            EXPECT_TRUE(legend.row(r) == c.after[r]) << "row " << r;
        // Only the conflict adds a row, taking the default 21 rows to 22.
        EXPECT_EQ(legend.rowCount(), c.conflictRow ? 22u : 21u);
    }
}

TEST(PrintIntents, ACheckPrintedButNeverRecordedIsFoundOnceAndRecordedOnce) {
    test::TempFolder folder;
    ASSERT_TRUE(saveLegend(folder.path(), Legend{}));
    LegendDocument legend(folder.path());
    ASSERT_TRUE(legend.refresh());
    {
        // announce leaves word of checks 1031 and 1032 in the folder before printing.
        auto printing = PrintIntent::announce(folder.path(), {check(1031), check(1032)});
        ASSERT_TRUE(printing);
        // While its process lives, nobody takes it for an abandoned one.
        const auto found = findUnrecordedChecks(folder.path(), legend.legend());
        ASSERT_TRUE(found);
        EXPECT_TRUE(found->empty());
        // 1032 is recorded, then the process dies before it removes the word.
        ASSERT_TRUE(legend.recordChecks({check(1032)}));
    }
    // With the announcing object gone, the word is found, listing only 1031, because 1032 is
    // already in the legend.
    const auto found = findUnrecordedChecks(folder.path(), legend.legend());
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0].checks, std::vector<CheckLegendLine>{check(1031)});
    // The text names the number first, then the date, amount and payee in parentheses.
    EXPECT_EQ(unrecordedCheckText(check(1031)),
              "check 1031 may have been printed but was not recorded (03/07/2026, -1031.00, Payee 1031)");

    // 1031 goes to row 1, because 1032 holds row 0. A second call with the same found entry
    // succeeds and records nothing, and afterwards no word is found, so recording removed it.
    const auto rows = recordUnrecordedChecks(legend, (*found)[0]);
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, std::vector<std::size_t>{1});
    EXPECT_EQ(numbersIn(onDisk(folder)), (std::map<std::string, int>{{"1031", 1}, {"1032", 1}}));
    // Recorded by another process meanwhile: nothing more to do, nothing recorded twice.
    EXPECT_TRUE(recordUnrecordedChecks(legend, (*found)[0]));
    EXPECT_EQ(numbersIn(onDisk(folder)), (std::map<std::string, int>{{"1031", 1}, {"1032", 1}}));
    const auto again = findUnrecordedChecks(folder.path(), legend.legend());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->empty());
}

TEST(PrintIntents, WordThatNeedsNoAnswerGoesQuietly) {
    test::TempFolder folder;
    ASSERT_TRUE(saveLegend(folder.path(), Legend{}));
    LegendDocument legend(folder.path());
    ASSERT_TRUE(legend.refresh());
    // Killed while writing the word: no printing had started.
    folder.write(".fernvale-printing-Ab12Cd", "Fernvale checks handed to the printer 1\r\n1040\r\n03/07");
    // The check stands in the archive already.
    folder.write("alegend.dat", formatArchiveLine(LegendRow("1041", "03/07/2026", "-1041.00", "Payee 1041")) + "\r\n");
    { (void)PrintIntent::announce(folder.path(), {check(1041)}); }
    // Withdrawn: never handed to the printer.
    {
        auto withdrawn = PrintIntent::announce(folder.path(), {check(1042)});
        ASSERT_TRUE(withdrawn);
        withdrawn->remove();
    }
    // None of the three words needs an answer: the cut-off one, the one whose check is already in
    // alegend.dat, and the withdrawn one. The search reports nothing, and no printing file is left
    // in the folder.
    const auto found = findUnrecordedChecks(folder.path(), legend.legend());
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->empty());
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".fernvale-printing-")) << entry.path();

    // A check the user says never came out is forgotten.
    { (void)PrintIntent::announce(folder.path(), {check(1043)}); }
    auto left = findUnrecordedChecks(folder.path(), legend.legend());
    ASSERT_TRUE(left);
    ASSERT_EQ(left->size(), 1u);
    // dropUnrecordedChecks discards the word, so the next search finds nothing.
    ASSERT_TRUE(dropUnrecordedChecks((*left)[0]));
    left = findUnrecordedChecks(folder.path(), legend.legend());
    ASSERT_TRUE(left);
    EXPECT_TRUE(left->empty());
}

// A successful record clears the recorder's own word. When record fails the word stays, so only
// check 2 is found afterwards.
TEST(LegendRecorder, AnnouncesRecordsAndLeavesWordOnlyOfWhatItCouldNotRecord) {
    test::TempFolder folder;
    ASSERT_TRUE(saveLegend(folder.path(), Legend{}));
    LegendDocument legend(folder.path());
    {
        LegendRecorder recorder(legend);
        ASSERT_TRUE(recorder.announce({check(1)}));
        ASSERT_TRUE(recorder.record({check(1)}));
    }
    {
        LegendRecorder recorder(legend);
        ASSERT_TRUE(recorder.announce({check(2)}));
        // The legend cannot be written now (a full disk): the check printed, its word stays.
        setWriteFaultHook([](WriteStep step, const std::filesystem::path&) { return step == WriteStep::Write; });
        // The hook fails every Write step of the save. It is reset straight after, so later saves
        // are not affected.
        const auto rows = recorder.record({check(2)});
        setWriteFaultHook({});
        EXPECT_FALSE(rows);
    }
    const auto found = findUnrecordedChecks(folder.path(), onDisk(folder));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0].checks, std::vector<CheckLegendLine>{check(2)});
}
