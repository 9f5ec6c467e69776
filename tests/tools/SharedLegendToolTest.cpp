// SPDX-License-Identifier: GPL-3.0-or-later
// Several Fernvale processes on one data folder: prints, batches and starts at once.
#include "core/legend/LegendFiles.h"
#include "support/LegendRows.h"
#include "support/TempFolder.h"
#include "support/ToolRunner.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace fernvale;
using test::ToolRun;

namespace {

// Builds a shell command line for the check tool, putting the subcommand arguments first and
// `--folder` last, with the folder path in single quotes so that spaces in it survive the shell.
std::string tool(const test::TempFolder& folder, const std::string& arguments) {
    return std::string(FERNVALE_CHECK_TOOL) + " " + arguments + " --folder '" + folder.path().string() + "'";
}

// Gives each check number its own amount, number % 97 + 1 followed by ".25", so 1002 gives 1002 −
// 970 + 1 = 33 and the amount 33.25 that the reprint test later expects. The date is fixed, and
// the PDF goes to /dev/null.
std::string printCheck(const test::TempFolder& folder, int number) {
    return tool(folder, "print --pdf /dev/null --amount " + std::to_string(number % 97 + 1) + ".25 --payee 'Payee " +
                            std::to_string(number) + "' --number " + std::to_string(number) + " --date 2026-03-07");
}

// Fills the folder with the defaults tool's files before any command runs. A fatal assertion here
// returns only from this helper, but gtest still marks the test failed.
void prepare(const test::TempFolder& folder) {
    ASSERT_EQ(test::runTool(std::string(FERNVALE_DEFAULTS_TOOL) + " '" + folder.path().string() + "'").status, 0);
}

// How often each check number stands in the legend on disk.
std::map<std::string, int> recordedNumbers(const test::TempFolder& folder) {
    // A load failure is only recorded with EXPECT, so the counts are then taken from whatever the
    // legend holds.
    Legend legend;
    EXPECT_TRUE(loadLegend(folder.path(), legend));
    return test::numbersIn(legend);
}

} // namespace

TEST(SharedLegend, PrintsBatchesAndStartsAtOnceLoseNoCheck) {
    // Two print loops of 50 checks, a batch of 8 and the program's start-up tidying, again and
    // again, all on one folder: every check reported as recorded stands in the legend exactly
    // once, in the row the tool named, and no run fails on another's temporary files.
    test::TempFolder folder;
    prepare(folder);
    folder.write("batch.csv", "amount,payee,memo,number,date\r\n"
                              "1.00,Batch A,,3000,2026-03-07\r\n2.00,Batch B,,3001,2026-03-07\r\n"
                              "3.00,Batch C,,3002,2026-03-07\r\n4.00,Batch D,,3003,2026-03-07\r\n"
                              "5.00,Batch E,,3004,2026-03-07\r\n6.00,Batch F,,3005,2026-03-07\r\n"
                              "7.00,Batch G,,3006,2026-03-07\r\n8.00,Batch H,,3007,2026-03-07\r\n");
    // There is one result vector per worker: slots 0 and 1 for the print loops, 2 for the batch
    // and 3 for the start runs. Each thread pushes only to its own slot, so no lock is needed
    // while they run.
    std::vector<std::vector<ToolRun>> runs(4);
    std::vector<std::thread> workers;
    workers.reserve(runs.size());
    for (int loop = 0; loop < 2; ++loop)
        workers.emplace_back([&, loop] {
            // Loop 0 prints numbers 1000–1049 and loop 1 prints 2000–2049. The batch uses
            // 3000–3007, so no two runs ask for the same check number.
            for (int n = 0; n < 50; ++n)
                runs[std::size_t(loop)].push_back(test::runTool(printCheck(folder, 1000 * (loop + 1) + n)));
        });
    workers.emplace_back([&] {
        runs[2].push_back(test::runTool(tool(folder, "print-batch '" + (folder / "batch.csv").string() + "' --pdf '" +
                                                         (folder / "batch.pdf").string() + "'")));
    });
    // Forty start-up runs of the save driver race the printers, exercising its tidying of the
    // folder while saves are under way.
    workers.emplace_back([&] {
        for (int n = 0; n < 40; ++n)
            runs[3].push_back(
                test::runTool(std::string(FERNVALE_SAVE_DRIVER) + " start '" + folder.path().string() + "'"));
    });
    // All threads must finish before `runs` is read, since the vectors are still being filled
    // until then.
    for (std::thread& worker : workers)
        worker.join();

    std::set<std::string> reportedRows;
    // Captures the row number from each success message, which may appear several times in one
    // batch output.
    const std::regex recorded(R"(recorded it in legend row (\d+))");
    for (const auto& each : runs)
        for (const ToolRun& run : each) {
            EXPECT_EQ(run.status, 0) << run.out;
            for (std::sregex_iterator m(run.out.begin(), run.out.end(), recorded), end; m != end; ++m)
                EXPECT_TRUE(reportedRows.insert((*m)[1].str()).second) << "row " << (*m)[1] << " reported twice";
        }
    // 108 = 2 loops × 50 checks + 8 batch rows; the start-up runs must report no rows of their
    // own.
    EXPECT_EQ(reportedRows.size(), 108u);
    const auto numbers = recordedNumbers(folder);
    EXPECT_EQ(numbers.size(), 108u);
    for (const auto& [number, times] : numbers)
        EXPECT_EQ(times, 1) << number;
    // Spot-checks both ends of each number range, so a lost first or last check shows up even if
    // the total happens to match.
    for (const char* number : {"1000", "1049", "2000", "2049", "3000", "3007"})
        EXPECT_EQ(numbers.count(number), 1u) << number;
    // Looks for leftovers after every run has finished: temporary files, the commit record and the
    // print-in-progress markers.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find("fernvale-tmp"), std::string::npos) << name;
        EXPECT_NE(name, ".fernvale.commit");
        EXPECT_FALSE(name.starts_with(".fernvale-printing-")) << name;
    }
}

TEST(SharedLegend, EveryCommandFinishesAnInterruptedSaveAndSweepsItsLeftoversFirst) {
    // What a kill leaves: a legend save committed but not yet renamed into place, the commit
    // record's own temporary file and a half-written prefs.dat. Each command puts the folder in
    // order as the window's start does, even one that never reads the legend, and leaves the
    // temporary file that a living writer (this test) still holds.
    const std::vector<std::string> commands = {
        "compose --amount 5.00 --payee Someone --number 7 --date 2026-03-07",
        "print --pdf /dev/null --no-record --amount 5.00 --payee Someone --number 7 --date 2026-03-07",
        "export --format csv",
    };
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        test::TempFolder folder;
        prepare(folder);
        Legend saved;
        // Only row 0 is filled among the 22 rows, so the comparison at the end checks both the
        // content and the row count of the committed save.
        saved.resize(22);
        saved.row(0) = test::makeRow("1001", "03/07/2026", "-25.00", "Acme Supplies");
        // The cells and counts are written under temporary names. The commit record below lists
        // each final name followed by its temporary name, which is what a command must rename to
        // finish the save.
        folder.write(".sgrid.dat.fernvale-tmp-Aa1Bb2", formatLegendCells(saved));
        folder.write(".sgridc.dat.fernvale-tmp-Cc3Dd4", formatLegendCounts(saved.rowCount()));
        folder.write(".fernvale.commit", "Fernvale commit record\r\n"
                                         "sgrid.dat\r\n.sgrid.dat.fernvale-tmp-Aa1Bb2\r\n"
                                         "sgridc.dat\r\n.sgridc.dat.fernvale-tmp-Cc3Dd4\r\n");
        // The commit record's own temporary file follows the pattern "." + name + ".fernvale-tmp-"
        // + suffix, which gives two leading dots for a name that already starts with one.
        folder.write("..fernvale.commit.fernvale-tmp-Ee5Ff6", "half a commit record");
        folder.write(".prefs.dat.fernvale-tmp-Gg7Hh8", "half a prefs.dat");
        folder.write(".com.dat.fernvale-tmp-Ii9Jj0", "being written");
        // O_CLOEXEC keeps this descriptor out of the tool's process, so the lock belongs to this
        // test alone.
        const int writer = ::open((folder / ".com.dat.fernvale-tmp-Ii9Jj0").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        // LOCK_NB makes a lock that cannot be taken fail at once instead of hanging the test.
        // While it is held, the tool has to treat the file as owned by a living writer.
        ASSERT_EQ(::flock(writer, LOCK_EX | LOCK_NB), 0);

        const ToolRun run = test::runTool(tool(folder, command));
        ::close(writer);
        EXPECT_EQ(run.status, 0) << run.out;
        Legend legend;
        ASSERT_TRUE(loadLegend(folder.path(), legend));
        // Equality with `saved` shows the committed temporary files were renamed over sgrid.dat
        // and sgridc.dat.
        EXPECT_TRUE(legend.rows() == saved.rows()) << "the committed save is in place";
        std::set<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().filename().string().starts_with("."))
                left.insert(entry.path().filename().string());
        // Only dot-files are compared. The commit record, both legend temporaries and the
        // half-written ones must be gone, while the locked file stays.
        EXPECT_EQ(left, std::set<std::string>{".com.dat.fernvale-tmp-Ii9Jj0"});
    }
}

TEST(SharedLegend, ACheckPrintedButNeverRecordedIsNamedAndRecordedOnRequest) {
    test::TempFolder folder;
    prepare(folder);
    // Word of a check a killed print left behind.
    folder.write(".fernvale-printing-Zz09Yy", "Fernvale checks handed to the printer 1\r\n"
                                              "1031\r\n03/07/2026\r\n-12.00\r\nAcme\r\nend\r\n");
    // A print that finds the marker still succeeds and warns about the unrecorded check, repeating
    // its date, amount and payee.
    const ToolRun print = test::runTool(printCheck(folder, 1032));
    EXPECT_EQ(print.status, 0) << print.out;
    EXPECT_NE(print.out.find("check 1031 may have been printed but was not recorded (03/07/2026, -12.00, Acme)"),
              std::string::npos)
        << print.out;

    const ToolRun listed = test::runTool(tool(folder, "recover"));
    // Listing alone exits 1 while a check is waiting and records nothing, so only 1032 is in the
    // legend.
    EXPECT_EQ(listed.status, 1) << listed.out;
    EXPECT_NE(listed.out.find("check 1031 may have been printed"), std::string::npos) << listed.out;
    EXPECT_EQ(recordedNumbers(folder), (std::map<std::string, int>{{"1032", 1}}));

    const ToolRun recordedRun = test::runTool(tool(folder, "recover --record"));
    EXPECT_EQ(recordedRun.status, 0) << recordedRun.out;
    // 1031 lands in row 2 because 1032 already took row 1; row numbers in messages start at 1.
    EXPECT_NE(recordedRun.out.find("Recorded check 1031 in legend row 2"), std::string::npos) << recordedRun.out;
    EXPECT_EQ(recordedNumbers(folder), (std::map<std::string, int>{{"1031", 1}, {"1032", 1}}));

    // A second recover finds nothing, so the first one also consumed the marker.
    const ToolRun none = test::runTool(tool(folder, "recover --record"));
    EXPECT_EQ(none.status, 0);
    EXPECT_NE(none.out.find("No check is waiting to be recorded"), std::string::npos) << none.out;
    EXPECT_EQ(recordedNumbers(folder), (std::map<std::string, int>{{"1031", 1}, {"1032", 1}}));
    // Asking to record and drop at once is refused with status 2.
    EXPECT_EQ(test::runTool(tool(folder, "recover --record --drop")).status, 2);
}

TEST(Reprint, TheSameCheckStaysOneRowAndASpoiledOneIsVoidedBesideItsNewNumber) {
    test::TempFolder folder;
    prepare(folder);
    // With --include-memo, the payee and memo end up together in one transaction cell, as "Acme
    // : Rent" below shows.
    ASSERT_EQ(test::runTool(tool(folder, "print --pdf /dev/null --amount 12 --payee Acme --memo Rent --include-memo "
                                         "--number 1001 --date 2026-03-07"))
                  .status,
              0);
    ASSERT_EQ(test::runTool(printCheck(folder, 1002)).status, 0);

    // Nothing usable came out: the same check again, dated anew, in its own row.
    const auto pdf = folder / "again.pdf";
    // A reprint without --as keeps the check's row and number and only takes the new date.
    const ToolRun same = test::runTool(
        tool(folder, "reprint --number 1001 --include-memo --date 2026-03-09 --pdf '" + pdf.string() + "'"));
    ASSERT_EQ(same.status, 0) << same.out;
    EXPECT_NE(same.out.find("Printed check 1001 to " + pdf.string() + " again and recorded it in its legend row 1"),
              std::string::npos)
        << same.out;
    // pdftotext writes to stdout when given "-". The printed date has no leading zeros, unlike the
    // legend's 03/09/2026.
    const std::string text = test::runTool("pdftotext '" + pdf.string() + "' -").out;
    for (const char* printed : {"1001", "3/9/2026", "12.00", "Acme", "Rent"})
        EXPECT_NE(text.find(printed), std::string::npos) << printed << " in " << text;
    Legend legend;
    ASSERT_TRUE(loadLegend(folder.path(), legend));
    EXPECT_TRUE(legend.row(0) == test::makeRow("1001", "03/09/2026", "-12.00", "Acme   : Rent"));

    // Spoiled: voided, and printed as 1003 in a row of its own.
    const ToolRun spoiled = test::runTool(tool(folder, "reprint --number 1002 --as 1003 --pdf /dev/null"));
    ASSERT_EQ(spoiled.status, 0) << spoiled.out;
    EXPECT_NE(spoiled.out.find("in place of check 1002, which is void now, and recorded it in legend row 3"),
              std::string::npos)
        << spoiled.out;
    ASSERT_TRUE(loadLegend(folder.path(), legend));
    // Row index 1 is 1002: its amount is zeroed and its old amount and payee are kept after "VOID:
    // " in the transaction cell.
    EXPECT_EQ(legend.cell(1, LegendColumn::Amount), "0.00");
    EXPECT_EQ(legend.cell(1, LegendColumn::Transaction), "VOID: -33.25 Payee 1002");
    // The new row 1003 copies 1002's date, amount and payee (33.25 from the amount rule above).
    EXPECT_TRUE(legend.row(2) == test::makeRow("1003", "03/07/2026", "-33.25", "Payee 1002"));
    EXPECT_EQ(recordedNumbers(folder), (std::map<std::string, int>{{"1001", 1}, {"1002", 1}, {"1003", 1}}));

    // Refused, printing nothing: a void check, a number not in the legend, a new number in use.
    const struct {
        const char* arguments;
        const char* says;
    } refused[] = {
        {"reprint --number 1002 --pdf /dev/null", "check 1002 is not in the legend (or is void)"},
        {"reprint --number 999 --pdf /dev/null", "check 999 is not in the legend (or is void)"},
        {"reprint --number 1003 --as 1001 --pdf /dev/null", "Check number 1001 was already used"},
    };
    // Each refusal must exit 1 with its message, and the final comparison shows that none of them
    // changed the legend.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = test::runTool(tool(folder, c.arguments));
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    }
    EXPECT_EQ(recordedNumbers(folder), (std::map<std::string, int>{{"1001", 1}, {"1002", 1}, {"1003", 1}}));
}
