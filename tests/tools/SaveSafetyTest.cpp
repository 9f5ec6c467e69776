// Fernvale's saves killed at every write, sync, rename and removal of their run (strace's fault
// injection), and its tool run against files of every hostile kind.

#include "core/legend/Archive.h"
#include "core/legend/DataFolder.h"
#include "core/legend/LegendFiles.h"
#include "support/HostileFiles.h"
#include "support/LegendRows.h"
#include "support/TempFolder.h"
#include "support/ToolRunner.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

using namespace fernvale;
namespace fs = std::filesystem;

namespace {

using test::makeRow;
using test::runTool;

bool straceWorks() {
    static const bool kWorks = runTool("strace -f -qq -o /dev/null -e trace=write -- /bin/true").status == 0;
    return kWorks;
}

// How many times the command makes the system call.
int countCalls(const std::string& call, const std::string& command) {
    test::TempFolder traceFolder;
    const fs::path trace = traceFolder / "trace";
    runTool("strace -f -qq -o " + trace.string() + " -e trace=" + call + " -- " + command);
    std::ifstream in(trace);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.find(" " + call + "(") != std::string::npos;
    return count;
}

// Runs the command, killed with SIGKILL at the nth call of the system call.
test::ToolRun runKilledAt(const std::string& call, int n, const std::string& command) {
    return runTool("strace -f -qq -o /dev/null -e trace=" + call + " -e inject=" + call +
                   ":signal=SIGKILL:when=" + std::to_string(n) + " -- " + command);
}

std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> result;
    for (const auto& entry : fs::directory_iterator(folder))
        result.insert(entry.path().filename().string());
    return result;
}

using Contents = std::map<std::string, std::string>;

Contents contents(const test::TempFolder& folder, const std::vector<std::string>& files) {
    Contents result;
    for (const auto& file : files)
        result[file] = fs::exists(folder / file) ? folder.read(file) : "(missing)";
    return result;
}

// One save of Fernvale: the installation before it, the command that makes it, the files it
// changes (which must change together), and what a second run after a kill must leave.
struct Save {
    const char* name;
    std::function<void(const test::TempFolder&)> prepare;
    std::function<std::string(const test::TempFolder&)> command;
    std::function<std::string(const test::TempFolder&)> again;
    std::vector<std::string> files;
    // Checks the folder after the second run; `committed` tells whether the killed run's change
    // had been made.
    std::function<void(const test::TempFolder&, bool committed, const Contents& newState)> checkAgain;
};

void prepareInstallation(const test::TempFolder& folder) {
    ASSERT_EQ(runTool(std::string(FERNVALE_DEFAULTS_TOOL) + " " + folder.path().string()).status, 0);
}

std::string printCommand(const test::TempFolder& folder, const char* number) {
    static test::TempFolder pdfs; // the PDF is no data file: it goes elsewhere
    return std::string(FERNVALE_CHECK_TOOL) + " print --folder " + folder.path().string() + " --pdf " +
           (pdfs / (std::string(number) + ".pdf")).string() + " --amount 25.00 --payee Acme --number " + number +
           " --date 2026-03-07";
}

std::vector<Save> saves() {
    const std::string driver = FERNVALE_SAVE_DRIVER;
    return {
        {"fernvale-check print, which records the check in the legend",
         prepareInstallation,
         [](const test::TempFolder& folder) { return printCommand(folder, "1001"); },
         [](const test::TempFolder& folder) { return printCommand(folder, "1002"); },
         {"sgrid.dat", "sgridc.dat"},
         [](const test::TempFolder& folder, bool committed, const Contents&) {
             LegendGrid grid;
             ASSERT_TRUE(loadGrid(folder.path(), grid));
             auto count = [&grid](const char* number) {
                 return std::count_if(grid.rows().begin(), grid.rows().end(),
                                      [number](const LegendRow& row) { return row[LegendColumn::Number] == number; });
             };
             EXPECT_EQ(count("1001"), committed ? 1 : 0);
             EXPECT_EQ(count("1002"), 1);
         }},
        {"Archive Data",
         [](const test::TempFolder& folder) {
             prepareInstallation(folder);
             folder.write("alegend.dat", "   D  01/01/2004      10.00  Earlier\r\n");
             LegendGrid grid;
             grid.resize(24);
             grid.row(0) = makeRow("101", "03/15/2004", "-45.00", "Payee", "X");
             grid.row(1) = makeRow("D", "03/16/2004", "100.00", "Kept");
             grid.row(22) = makeRow("W", "03/20/2004", "-5.00", "Late", "X");
             ASSERT_TRUE(saveGrid(folder.path(), grid));
         },
         [driver](const test::TempFolder& folder) { return driver + " archive " + folder.path().string(); },
         [driver](const test::TempFolder& folder) { return driver + " archive " + folder.path().string(); },
         {"alegend.dat", "sgrid.dat", "sgridc.dat"},
         [](const test::TempFolder& folder, bool, const Contents& newState) {
             // Archiving again after the kill ends exactly where an uninterrupted run ends.
             EXPECT_EQ(contents(folder, {"alegend.dat", "sgrid.dat", "sgridc.dat"}), newState);
         }},
        {"the layout editor's Save of prefs.dat",
         prepareInstallation,
         [driver](const test::TempFolder& folder) { return driver + " layout " + folder.path().string() + " 77"; },
         [driver](const test::TempFolder& folder) { return driver + " layout " + folder.path().string() + " 77"; },
         {"prefs.dat"},
         [](const test::TempFolder& folder, bool, const Contents& newState) {
             EXPECT_EQ(contents(folder, {"prefs.dat"}), newState);
         }},
    };
}

} // namespace

TEST(SaveKilled, EveryFileIsWhollyOldOrWhollyNewAtEveryKillPoint) {
    if (!straceWorks())
        GTEST_SKIP() << "strace cannot trace here";
    for (const Save& save : saves()) {
        SCOPED_TRACE(save.name);
        test::TempFolder reference;
        save.prepare(reference);
        const Contents oldState = contents(reference, save.files);
        const std::set<std::string> oldNames = names(reference.path());
        const auto clean = runTool(save.command(reference));
        ASSERT_EQ(clean.status, 0) << clean.out;
        const Contents newState = contents(reference, save.files);
        ASSERT_NE(oldState, newState);
        const std::set<std::string> newNames = names(reference.path());

        int killPoints = 0;
        for (const std::string call : {"write", "fsync", "rename", "unlink"}) {
            int calls = 0;
            {
                test::TempFolder counting;
                save.prepare(counting);
                calls = countCalls(call, save.command(counting));
            }
            for (int n = 1; n <= calls; ++n, ++killPoints) {
                SCOPED_TRACE(call + " " + std::to_string(n));
                test::TempFolder folder;
                save.prepare(folder);
                const auto killed = runKilledAt(call, n, save.command(folder));
                EXPECT_NE(killed.status, 0) << "the run was not killed";

                // The next start: an interrupted save is finished or was never made, and nothing
                // of it is left behind.
                ASSERT_TRUE(tidyDataFolder(folder.path()));
                const Contents state = contents(folder, save.files);
                const bool committed = state == newState;
                EXPECT_TRUE(committed || state == oldState) << "a mixture of old and new files";
                const std::set<std::string> left = names(folder.path());
                EXPECT_TRUE(left == oldNames || left == newNames);

                const auto again = runTool(save.again(folder));
                ASSERT_EQ(again.status, 0) << again.out;
                save.checkAgain(folder, committed, newState);
            }
        }
        EXPECT_GE(killPoints, 4) << "every save writes, syncs and renames";
    }
}

TEST(ToolAgainstHostileFiles, NothingBlocksAndNothingIsWrittenOver) {
    // A FIFO, a folder, a socket or /dev/zero in place of a file the tool reads: it ends at once;
    // an unreadable legend is neither printed on nor saved over.
    const test::HostileKind kinds[] = {test::HostileKind::Fifo, test::HostileKind::Directory, test::HostileKind::Socket,
                                       test::HostileKind::EndlessDevice};
    for (const char* file : {"prefs.dat", "sgrid.dat", "sgridc.dat"}) {
        for (const auto kind : kinds) {
            SCOPED_TRACE(std::string(file) + " as " + test::hostileKindName(kind));
            test::TempFolder folder;
            test::TempFolder elsewhere;
            prepareInstallation(folder);
            test::makeHostileFile(kind, folder / file, "", elsewhere.path());
            const auto before = names(folder.path());
            const auto result = runTool("timeout 20 " + printCommand(folder, "1001"));
            EXPECT_NE(result.status, 124) << "the tool blocked";
            const bool legendFile = std::string(file) != "prefs.dat";
            EXPECT_EQ(result.status, legendFile ? 1 : 0) << result.out;
            EXPECT_EQ(names(folder.path()), before);
            EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(folder / file)));
        }
    }
}
