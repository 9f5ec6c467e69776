// SPDX-License-Identifier: GPL-3.0-or-later
// Every save Fernvale makes, killed at every write, sync, rename and removal of its run (strace's
// fault injection) and made on a full disk; and its tool run against files of every hostile kind.

#include "core/legend/Archive.h"
#include "core/legend/DataFolder.h"
#include "core/legend/LegendFiles.h"
#include "core/store/Base32.h"
#include "core/store/ExeTag.h"
#include "core/store/StoreStartup.h"
#include "core/text/TextFile.h"
#include "core/upkeep/InstallationTakeOver.h"
#include "support/GoldenFiles.h"
#include "support/HostileFiles.h"
#include "support/LegendRows.h"
#include "support/TempFolder.h"
#include "support/ToolRunner.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <poll.h>
#include <sched.h>
#include <set>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace fernvale;
namespace fs = std::filesystem;

namespace {

using test::makeRow;
using test::runTool;

// Each save is counted once and then interrupted call by call, so its runs must make the same
// calls. Two things outside Fernvale's saves would make them differ: fontconfig writes its cache on
// the first run that finds it missing or stale, and a print support that finds a CUPS server asks it
// for its printers and their PPD files, in as many pieces as the server answers with. So the runs get
// a private font cache, written by the first run here (never an interrupted one), and a CUPS server
// address where no server listens.
class QuietSurroundings : public ::testing::Environment {
public:
    void SetUp() override {
        ::setenv("XDG_CACHE_HOME", m_cache.path().c_str(), 1);
        ::setenv("CUPS_SERVER", (m_cache.path() / "no-cups.sock").c_str(), 1);
    }

private:
    test::TempFolder m_cache;
};

[[maybe_unused]] const ::testing::Environment* const kQuietSurroundings =
    ::testing::AddGlobalTestEnvironment(new QuietSurroundings);

bool straceWorks() {
    static const bool kWorks = runTool("strace -qq -o /dev/null -e trace=write -- /bin/true").status == 0;
    return kWorks;
}

// How many times the command's own process makes the system call. Its other threads and the
// programs it starts are not traced: each of those saves is a row of its own.
int countCalls(const std::string& call, const std::string& command) {
    test::TempFolder traceFolder;
    const fs::path trace = traceFolder / "trace";
    runTool("strace -qq -o " + trace.string() + " -e trace=" + call + " -- " + command);
    std::ifstream in(trace);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.starts_with(call + "(");
    return count;
}

// How a run is interrupted at a system call: killed there, or the call refused with an error as
// the system refuses it (a full disk for a write, an I/O error for the others).
enum class Interruption { Kill, Refusal };

std::string injection(Interruption how, const std::string& call) {
    if (how == Interruption::Kill)
        return "signal=SIGKILL";
    return call == "write" ? "error=ENOSPC" : "error=EIO";
}

// Runs the command, interrupted at the nth call of the system call.
test::ToolRun runInterruptedAt(Interruption how, const std::string& call, int n, const std::string& command) {
    return runTool("strace -qq -o /dev/null -e trace=" + call + " -e inject=" + call + ":" + injection(how, call) +
                   ":when=" + std::to_string(n) + " -- " + command);
}

std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> result;
    for (const auto& entry : fs::directory_iterator(folder))
        result.insert(entry.path().filename().string());
    return result;
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file's content as the checks compare and print it: a program is compared by its size and hash.
std::string describe(const std::string& bytes) {
    if (bytes.size() <= 1024)
        return bytes;
    return std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
}

using Contents = std::map<std::string, std::string>;

Contents contents(const test::TempFolder& folder, const std::vector<std::string>& files) {
    Contents result;
    for (const auto& file : files)
        result[file] = fs::exists(folder / file) ? describe(folder.read(file)) : "(missing)";
    return result;
}

using FolderCommand = std::function<std::string(const test::TempFolder&)>;

// One save of Fernvale: the installation before it, the command that makes it, and the files it
// changes (which must change together).
struct Save {
    const char* id; // the test's name for it
    const char* name;
    std::function<void(const test::TempFolder&)> prepare;
    FolderCommand command;
    std::vector<std::string> files;
    // The next start: it puts the folder in order and reads every file. The driver's start
    // unless set.
    FolderCommand start{};
    // The save made again after a kill (the command itself unless set), and the check of the
    // folder after it (the uninterrupted run's files unless set); `committed` tells whether the
    // killed run's change had been made.
    FolderCommand again{};
    std::function<void(const test::TempFolder&, bool committed, const Contents& newState)> checkAgain{};
    // Whether a run that fails (a full disk, a refused call) says why: the temporary copy that
    // replaces the program has no window, and the restarted program simply asks for the
    // passphrase again.
    bool reportsFailure = true;
    // Whether the save writes through a link in its file's place. The program's own file is
    // replaced instead, link and all.
    bool writesThroughLinks = true;
    // The sync (counted from 1) that is the first of a saved file's temporary file.
    int firstFileSync = 1;
};

// Names the save in the test's messages.
std::ostream& operator<<(std::ostream& out, const Save& save) {
    return out << save.name;
}

std::string startCommand(const Save& save, const test::TempFolder& folder) {
    if (save.start)
        return save.start(folder);
    return std::string(FERNVALE_SAVE_DRIVER) + " start " + folder.path().string();
}

void prepareInstallation(const test::TempFolder& folder) {
    ASSERT_EQ(runTool(std::string(FERNVALE_DEFAULTS_TOOL) + " " + folder.path().string()).status, 0);
}

// The PDF is no data file: it goes nowhere, so that a full data folder fails the legend's save only.
std::string printCommand(const test::TempFolder& folder, const char* number) {
    return std::string(FERNVALE_CHECK_TOOL) + " print --folder " + folder.path().string() +
           " --pdf /dev/null --amount 25.00 --payee Acme --number " + number + " --date 2026-03-07";
}

FolderCommand driverSave(const std::string& what, const std::string& argument = "") {
    return [what, argument](const test::TempFolder& folder) {
        return std::string(FERNVALE_SAVE_DRIVER) + " " + what + " " + folder.path().string() +
               (argument.empty() ? "" : " " + argument);
    };
}

std::function<void(const test::TempFolder&)> installationWith(const std::string& file, const std::string& bytes) {
    return [file, bytes](const test::TempFolder& folder) {
        prepareInstallation(folder);
        folder.write(file, bytes);
    };
}

// The executable store's saves run on a copy of the restart tests' program, which starts and
// commits exactly as Fernvale does.
const std::string& probeImage() {
    static const std::string kImage = readBytes(FERNVALE_STORE_PROBE);
    return kImage;
}

std::string withPassphrase(std::string image) {
    EXPECT_TRUE(appendExeTag(image, kPassphraseTag, base32Encode("abcde")));
    return image;
}

void installProgram(const fs::path& path, const std::string& image) {
    {
        std::ofstream out(path, std::ios::binary);
        out.write(image.data(), static_cast<std::streamsize>(image.size()));
    }
    fs::permissions(path, fs::perms::owner_all);
}

void prepareProgram(const test::TempFolder& folder) {
    installProgram(folder / "fernvale", probeImage());
    folder.write("probe.log", "");
}

std::string runProgram(const test::TempFolder& folder) {
    return (folder / "fernvale").string();
}

std::string storePassphrase(const test::TempFolder& folder) {
    return "env FERNVALE_PROBE_STORE=abcde " + runProgram(folder);
}

// prefs.dat and the data files a take-over replaces: all but SigEnc2.bmp, which the installations
// below leave out.
std::vector<std::string> takeOverFiles() {
    std::vector<std::string> files{"prefs.dat"};
    for (const std::string_view name : takenOverFileNames())
        if (name != "SigEnc2.bmp")
            files.emplace_back(name);
    return files;
}

// An installation holding the files a take-over replaces, and an older one in its folder "old"
// with other contents in each and its alignment in the older layout.
void prepareTakeOver(const test::TempFolder& folder) {
    prepareInstallation(folder);
    fs::create_directories(folder / "old");
    std::string olderPreferences;
    for (const char* line :
         {"1",  "2",  "3",  "4",  "5",   "6",     "7", "11",          "12",         "13",
          "14", "15", "16", "17", "400", "Arial", "9", "poLandscape", "poPortrait", "Print Check No"})
        olderPreferences += std::string(line) + "\r\n";
    folder.write("old/prefs.dat", olderPreferences);
    for (const std::string_view name : takenOverFileNames()) {
        const std::string file(name);
        if (file == "sgrid.dat" || file == "sgridc.dat" || file.starts_with("SigEnc"))
            continue;
        folder.write(file, "this installation's " + file + "\r\n");
        folder.write("old/" + file, "the older installation's " + file + "\r\n");
    }
    Legend older;
    older.resize(22);
    older.row(0) = makeRow("101", "03/15/2004", "-45.00", "Taken over");
    folder.write("old/sgrid.dat", formatLegendCells(older));
    folder.write("old/sgridc.dat", formatLegendCounts(older.rowCount()));
    // Signature files that open, as the next start reads them; SigEnc2.bmp is in neither.
    ASSERT_EQ(runTool(driverSave("signature", "1")(folder)).status, 0);
    ASSERT_EQ(runTool(std::string(FERNVALE_SAVE_DRIVER) + " signature " + (folder / "old").string() + " 2").status, 0);
}

std::vector<Save> saves() {
    return {
        {.id = "Print",
         .name = "fernvale-check print, which records the check in the legend",
         .prepare = prepareInstallation,
         .command = [](const test::TempFolder& folder) { return printCommand(folder, "1001"); },
         .files = {"sgrid.dat", "sgridc.dat"},
         // The next start finds word of a check that went to the printer and was never recorded,
         // and the user has it recorded: no kill leaves a printed check unrecorded and untold.
         .start =
             [](const test::TempFolder& folder) {
                 return std::string(FERNVALE_SAVE_DRIVER) + " start " + folder.path().string() + " && " +
                        FERNVALE_CHECK_TOOL + " recover --record --folder " + folder.path().string();
             },
         .again = [](const test::TempFolder& folder) { return printCommand(folder, "1002"); },
         .checkAgain =
             [](const test::TempFolder& folder, bool committed, const Contents&) {
                 Legend legend;
                 ASSERT_TRUE(loadLegend(folder.path(), legend));
                 auto count = [&legend](const char* number) {
                     return std::count_if(legend.rows().begin(), legend.rows().end(), [number](const LegendRow& row) {
                         return row[LegendColumn::Number] == number;
                     });
                 };
                 EXPECT_EQ(count("1001"), committed ? 1 : 0);
                 EXPECT_EQ(count("1002"), 1);
             },
         // The word of the check: the file, then its folder.
         .firstFileSync = 3},
        {.id = "ArchiveData",
         .name = "Archive Data",
         .prepare =
             [](const test::TempFolder& folder) {
                 prepareInstallation(folder);
                 folder.write("alegend.dat", "   D  01/01/2004      10.00  Earlier\r\n");
                 Legend legend;
                 legend.resize(24);
                 legend.row(0) = makeRow("101", "03/15/2004", "-45.00", "Payee", "X");
                 legend.row(1) = makeRow("D", "03/16/2004", "100.00", "Kept");
                 legend.row(22) = makeRow("W", "03/20/2004", "-5.00", "Late", "X");
                 ASSERT_TRUE(saveLegend(folder.path(), legend));
             },
         .command = driverSave("archive"),
         .files = {"alegend.dat", "sgrid.dat", "sgridc.dat"}},
        {.id = "Reconcile",
         .name = "fernvale-check reconcile --apply, which ticks the cleared rows and adds the bank's fee",
         .prepare =
             [](const test::TempFolder& folder) {
                 prepareInstallation(folder);
                 Legend legend;
                 legend.row(0) = makeRow("D", "03/01/2026", "1500.00", "Paycheck");
                 legend.row(1) = makeRow("1001", "03/01/2026", "-45.00", "Gas Co");
                 legend.row(2) = makeRow("1002", "03/03/2026", "-120.50", "Landlord");
                 legend.row(3) = makeRow("W", "03/12/2026", "-60.25", "Groceries");
                 legend.row(4) = makeRow("1004", "03/10/2026", "-80.00", "Plumber");
                 legend.row(5) = makeRow("1006", "03/18/2026", "-19.99", "Books");
                 ASSERT_TRUE(saveLegend(folder.path(), legend));
                 folder.write("alegend.dat", "   D  01/01/2026      63.30  Opening\r\n");
             },
         .command =
             [](const test::TempFolder& folder) {
                 return std::string(FERNVALE_CHECK_TOOL) + " reconcile '" +
                        (test::goldenFolder("reconcile") / "checking-v1.ofx").string() +
                        "' --apply --add-unmatched --folder " + folder.path().string();
             },
         .files = {"sgrid.dat", "sgridc.dat"}},
        {.id = "LayoutEditor",
         .name = "the layout editor's Save of prefs.dat",
         .prepare = prepareInstallation,
         .command = driverSave("layout", "77"),
         .files = {"prefs.dat"}},
        {.id = "PayeeList",
         .name = "the payee list's OK",
         .prepare = installationWith("com.dat", "Corner Store;Groceries\r\nCity Water\r\n"),
         .command = driverSave("payees"),
         .files = {"com.dat"}},
        {.id = "AddressList",
         .name = "the address list's OK",
         .prepare = installationWith("addr.dat", "$\r\nAl Smith\r\n9 Oak Road\r\nRivertown\r\n"),
         .command = driverSave("addresses"),
         .files = {"addr.dat"}},
        {.id = "ReturnAddress",
         .name = "the envelope window's Close with a changed return address",
         .prepare = installationWith("rtn.dat", "Old Name\r\nOld Street\r\n"),
         .command = driverSave("return-address"),
         .files = {"rtn.dat"}},
        {.id = "ArchiveWindow",
         .name = "the archive window's Save",
         .prepare = installationWith("alegend.dat", " 102  03/20/2004     -5.00  Later\r\n"
                                                    " 101  03/15/2004    -45.00  Earlier\r\n"),
         .command = driverSave("archive-window"),
         .files = {"alegend.dat"}},
        {.id = "WindowPlacement",
         .name = "the window placement written to Fernvale.ini",
         .prepare = installationWith("Fernvale.ini", "[Form1]\r\nLeft=10\r\nTop=20\r\n[Kept]\r\nKey=Value\r\n"),
         .command = driverSave("settings", "120"),
         .files = {"Fernvale.ini"}},
        {.id = "SignatureFile",
         .name = "a signature file saved over another",
         .prepare =
             [](const test::TempFolder& folder) {
                 prepareInstallation(folder);
                 ASSERT_EQ(runTool(driverSave("signature", "1")(folder)).status, 0);
             },
         .command = driverSave("signature", "2"),
         .files = {"SigEnc.bmp"}},
        {.id = "TakeOver",
         .name = "fernvale-check convert, which takes over an older installation",
         .prepare = prepareTakeOver,
         .command =
             [](const test::TempFolder& folder) {
                 return std::string(FERNVALE_CHECK_TOOL) + " convert --from " + (folder / "old").string() +
                        " --folder " + folder.path().string();
             },
         .files = takeOverFiles()},
        {.id = "StoreTemporaryCopy",
         .name = "the passphrase stored: the program writes its temporary copy and starts it",
         .prepare = prepareProgram,
         .command = storePassphrase,
         .files = {"fernvale"},
         .start = runProgram,
         .writesThroughLinks = false},
        {.id = "StoreReplacesProgram",
         .name = "the passphrase stored: the temporary copy replaces the program and starts it again",
         .prepare =
             [](const test::TempFolder& folder) {
                 prepareProgram(folder);
                 installProgram(folder / std::string(kTempCopyName), withPassphrase(probeImage()));
             },
         .command =
             [](const test::TempFolder& folder) {
                 return (folder / std::string(kTempCopyName)).string() + " '\"fernvale\"'";
             },
         .files = {"fernvale"},
         .start = runProgram,
         .again = storePassphrase,
         .reportsFailure = false,
         .writesThroughLinks = false},
    };
}

// The files and names before and after an uninterrupted run of the save.
struct Outcome {
    Contents oldState;
    Contents newState;
    std::set<std::string> oldNames;
    std::set<std::string> newNames;
};

void runUninterrupted(const Save& save, Outcome& outcome) {
    test::TempFolder reference;
    save.prepare(reference);
    outcome.oldState = contents(reference, save.files);
    outcome.oldNames = names(reference.path());
    const auto clean = runTool(save.command(reference));
    ASSERT_EQ(clean.status, 0) << clean.out;
    outcome.newState = contents(reference, save.files);
    ASSERT_NE(outcome.oldState, outcome.newState);
    // Neither side may be empty or missing, or a file lost by the save could pass for one of them.
    for (const Contents* state : {&outcome.oldState, &outcome.newState})
        for (const auto& [file, bytes] : *state)
            EXPECT_TRUE(bytes != "(missing)" && !bytes.empty()) << file;
    outcome.newNames = names(reference.path());
}

// Runs the save interrupted at each call of each of its writes, syncs, renames and removals in
// turn. After each, the next start puts the folder in order and reads every file; each file is
// then wholly the old or wholly the new one, nothing of the save is left behind, and the save
// made again ends where an uninterrupted one ends. A refused call fails the save, or the save is
// made: a run that reports success has made it, and one that fails says why.
void interruptAtEveryStep(const Save& save, Interruption how) {
    if (!straceWorks())
        GTEST_SKIP() << "strace cannot trace here";
    const auto began = std::chrono::steady_clock::now();
    Outcome outcome;
    ASSERT_NO_FATAL_FAILURE(runUninterrupted(save, outcome));

    std::string steps;
    for (const std::string call : {"write", "fsync", "rename", "unlink"}) {
        int calls = 0;
        {
            test::TempFolder counting;
            save.prepare(counting);
            calls = countCalls(call, save.command(counting));
        }
        steps += " " + call + " " + std::to_string(calls);
        if (call == "fsync" || call == "rename") {
            EXPECT_GT(calls, 0) << "every save syncs and renames";
        }
        for (int n = 1; n <= calls; ++n) {
            SCOPED_TRACE(call + " " + std::to_string(n));
            test::TempFolder folder;
            save.prepare(folder);
            const auto run = runInterruptedAt(how, call, n, save.command(folder));
            if (how == Interruption::Kill) {
                EXPECT_TRUE(run.status == -1 || run.status == 128 + SIGKILL) << "the run was not killed: " << run.out;
            } else if (run.status != 0 && save.reportsFailure) {
                EXPECT_FALSE(run.out.empty()) << "the save failed without saying why";
            }

            const auto started = runTool(startCommand(save, folder));
            ASSERT_EQ(started.status, 0) << started.out;
            const Contents state = contents(folder, save.files);
            const bool committed = state == outcome.newState;
            EXPECT_TRUE(committed || state == outcome.oldState) << "a mixture of old and new files";
            if (how == Interruption::Refusal && run.status == 0) {
                EXPECT_TRUE(committed) << "the save reported success, but the files are the old ones";
            }
            const std::set<std::string> left = names(folder.path());
            EXPECT_TRUE(left == outcome.oldNames || left == outcome.newNames);

            const auto again = runTool(save.again ? save.again(folder) : save.command(folder));
            ASSERT_EQ(again.status, 0) << again.out;
            if (save.checkAgain)
                save.checkAgain(folder, committed, outcome.newState);
            else
                EXPECT_EQ(contents(folder, save.files), outcome.newState);
        }
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    std::printf("%s:%s (%lld ms)\n", save.name, steps.c_str(), static_cast<long long>(took.count()));
}

class EverySave : public ::testing::TestWithParam<Save> {};

} // namespace

TEST_P(EverySave, KilledAtAnyStepLeavesEachFileWhollyOldOrWhollyNew) {
    interruptAtEveryStep(GetParam(), Interruption::Kill);
}

TEST_P(EverySave, RefusedAtAnyStepFailsWithTheOldFilesOrSucceedsWithTheNew) {
    interruptAtEveryStep(GetParam(), Interruption::Refusal);
}

namespace {

// The start that finishes a legend save killed after its commit: the commit record stands beside
// the old files and the new ones' temporary files. Killing or failing that start anywhere leaves
// the save for the next start to finish.
Save finishingStart() {
    return {.id = "FinishingStart",
            .name = "the start that finishes a committed legend save",
            .prepare =
                [](const test::TempFolder& folder) {
                    prepareInstallation(folder);
                    Legend legend;
                    legend.resize(21);
                    legend.row(0) = makeRow("1001", "03/07/2026", "-25.00", "Acme");
                    folder.write(".sgrid.dat.fernvale-tmp-Aa1Bb2", formatLegendCells(legend));
                    folder.write(".sgridc.dat.fernvale-tmp-Cc3Dd4", formatLegendCounts(legend.rowCount()));
                    folder.write(kCommitRecordName, "Fernvale commit record\r\n"
                                                    "sgrid.dat\r\n.sgrid.dat.fernvale-tmp-Aa1Bb2\r\n"
                                                    "sgridc.dat\r\n.sgridc.dat.fernvale-tmp-Cc3Dd4\r\n");
                },
            .command = driverSave("start"),
            .files = {"sgrid.dat", "sgridc.dat"}};
}

} // namespace

TEST(StartKilled, WhileFinishingACommittedSaveLeavesItToTheNextStart) {
    interruptAtEveryStep(finishingStart(), Interruption::Kill);
}

TEST(StartRefused, WhileFinishingACommittedSaveLeavesItToTheNextStart) {
    interruptAtEveryStep(finishingStart(), Interruption::Refusal);
}

TEST_P(EverySave, KilledThroughALinkLeavesNothingBesideTheLinkedFile) {
    const Save& save = GetParam();
    if (!save.writesThroughLinks)
        GTEST_SKIP() << "the program's own file is replaced, link and all";
    if (!straceWorks())
        GTEST_SKIP() << "strace cannot trace here";
    // The files live in another folder, with links to them in the installation.
    test::TempFolder folder;
    test::TempFolder elsewhere;
    save.prepare(folder);
    for (const auto& file : save.files) {
        fs::rename(folder / file, elsewhere / file);
        fs::create_symlink(elsewhere / file, folder / file);
    }
    const Contents oldState = contents(folder, save.files);
    const std::set<std::string> linkedNames = names(elsewhere.path());

    // Killed before the first sync of a saved file (a print first writes and syncs word of its
    // check, in the installation): a temporary file stands beside the file the link leads to.
    runInterruptedAt(Interruption::Kill, "fsync", save.firstFileSync, save.command(folder));
    const std::set<std::string> left = names(elsewhere.path());
    ASSERT_TRUE(
        std::any_of(left.begin(), left.end(), [](const std::string& name) { return isTemporaryFileName(name); }));

    // The start that tidies; recording the printed check is the other tests' concern.
    const auto started = runTool(std::string(FERNVALE_SAVE_DRIVER) + " start " + folder.path().string());
    ASSERT_EQ(started.status, 0) << started.out;
    EXPECT_EQ(names(elsewhere.path()), linkedNames);
    EXPECT_EQ(contents(folder, save.files), oldState);
    for (const auto& file : save.files)
        EXPECT_TRUE(fs::is_symlink(folder / file)) << file;
}

namespace {

// Runs a program with extra environment entries, without waiting for it.
pid_t startProgram(const fs::path& program, const std::vector<std::string>& env) {
    std::string path = program.string();
    std::vector<char*> argv = {path.data(), nullptr};
    std::vector<std::string> envStrings = env;
    for (char** e = environ; *e; ++e)
        envStrings.emplace_back(*e);
    std::vector<char*> envp;
    envp.reserve(envStrings.size() + 1);
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

// Waits until a reader closes the file of that name in the watched folder.
bool waitForRead(int watch, const std::string& name, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    alignas(inotify_event) char buffer[4096];
    while (std::chrono::steady_clock::now() < end) {
        pollfd ready{watch, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        const ssize_t got = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && name == event->name)
                return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}

// The program's exit status, or -1 when it did not end within the limit (it is then killed).
int waitForExit(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(SaveKilled, FernvaleStartsAndFinishesALegendSaveKilledAfterItsCommit) {
    if (std::string_view(FERNVALE_PROGRAM).empty())
        GTEST_SKIP() << "built without the program";
    if (!straceWorks())
        GTEST_SKIP() << "strace cannot trace here";
    // The print killed at each rename in turn until one leaves the commit record standing with
    // the legend's old files: the save is made, but only the next start can put it in place.
    std::unique_ptr<test::TempFolder> folder;
    for (int n = 1; n <= 5 && !(folder && fs::exists(*folder / kCommitRecordName)); ++n) {
        folder = std::make_unique<test::TempFolder>();
        prepareInstallation(*folder);
        runInterruptedAt(Interruption::Kill, "rename", n, printCommand(*folder, "1001"));
    }
    ASSERT_TRUE(fs::exists(*folder / kCommitRecordName));

    // Fernvale itself, with a stored passphrase so that it opens the legend at once.
    installProgram(*folder / "fernvale", withPassphrase(readBytes(FERNVALE_PROGRAM)));
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder->path().c_str(), IN_CLOSE_NOWRITE), 0);
    const pid_t pid = startProgram(*folder / "fernvale", {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_GT(pid, 0);
    const bool legendRead = waitForRead(watch, "sgrid.dat", std::chrono::seconds(60));
    ::close(watch);
    // Ended as the desktop ends it at logout: the legend is saved and the program quits.
    ::kill(pid, SIGTERM);
    EXPECT_TRUE(legendRead) << "Fernvale did not open the legend";
    EXPECT_EQ(waitForExit(pid, std::chrono::seconds(60)), 0);

    Legend legend;
    ASSERT_TRUE(loadLegend(folder->path(), legend));
    EXPECT_EQ(legend.row(0)[LegendColumn::Number], "1001");
    for (const auto& name : names(folder->path()))
        EXPECT_TRUE(name != kCommitRecordName && !isTemporaryFileName(name)) << name << " was left in the folder";
}

namespace {

// A file that takes every block the disk has left.
void fillDisk(const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    const std::string block(65536, 'f');
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())))
        ;
}

// Makes the save on a disk without room for it (the folder's disk is full, or the command's
// wrapper limits the size of the files it writes): the save fails with the system's own reason,
// its files are as they were, it leaves nothing behind even before the next start, and the
// program starts afterwards.
void checkSaveOnFullDisk(const Save& save, const test::TempFolder& folder, const std::string& wrapper,
                         const std::function<void()>& fill, const std::string& reason) {
    save.prepare(folder);
    const Contents oldState = contents(folder, save.files);
    fill();
    const std::set<std::string> oldNames = names(folder.path());

    const auto failed = runTool(wrapper + save.command(folder));
    EXPECT_NE(failed.status, 0) << failed.out;
    if (save.reportsFailure) {
        EXPECT_NE(failed.out.find(reason), std::string::npos) << failed.out;
    }
    // Nothing new in the folder (the restarted program removes the temporary copy it was given).
    auto leftNothing = [&] {
        const std::set<std::string> left = names(folder.path());
        return std::includes(oldNames.begin(), oldNames.end(), left.begin(), left.end());
    };
    EXPECT_EQ(contents(folder, save.files), oldState);
    EXPECT_TRUE(leftNothing());

    const auto started = runTool(startCommand(save, folder));
    EXPECT_EQ(started.status, 0) << started.out;
    EXPECT_EQ(contents(folder, save.files), oldState);
    EXPECT_TRUE(leftNothing());
}

// Mounts in a mount namespace of this test's own, once: a disk mounted there is seen by this
// process and the programs it starts, and by no one else.
bool hasPrivateMounts() {
    static const bool kPrivate = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                                 ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return kPrivate;
}

// A small memory disk mounted over a fresh folder for as long as it lives.
class SmallDisk {
public:
    SmallDisk() {
        m_mounted =
            ::mount("fernvale-test", m_folder.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16m,mode=0700") == 0;
    }
    ~SmallDisk() {
        if (m_mounted)
            ::umount2(m_folder.path().c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    const test::TempFolder& folder() const { return m_folder; }

private:
    test::TempFolder m_folder;
    bool m_mounted = false;
};

} // namespace

TEST_P(EverySave, FailsOnAFullDiskAndKeepsTheOldFiles) {
    if (!hasPrivateMounts())
        GTEST_SKIP() << "no mount namespace of the test's own here (it needs root)";
    SmallDisk disk;
    if (!disk.isMounted())
        GTEST_SKIP() << "a memory disk cannot be mounted here";
    const test::TempFolder& folder = disk.folder();
    checkSaveOnFullDisk(
        GetParam(), folder, "", [&folder] { fillDisk(folder / "filler"); }, "No space left on device");
}

TEST_P(EverySave, FailsPastTheFileSizeLimitAndKeepsTheOldFiles) {
    // The shell's `ulimit -f 0` lets no file grow; with SIGXFSZ ignored, a write past the limit
    // fails with EFBIG instead of ending the program.
    test::TempFolder folder;
    checkSaveOnFullDisk(
        GetParam(), folder, "trap '' XFSZ; ulimit -f 0; ", [] {}, "File too large");
}

INSTANTIATE_TEST_SUITE_P(Fernvale, EverySave, ::testing::ValuesIn(saves()),
                         [](const ::testing::TestParamInfo<Save>& save) { return std::string(save.param.id); });

TEST(ToolAgainstHostileFiles, NothingBlocksAndNothingIsWrittenOver) {
    // A FIFO, a folder, a socket or /dev/zero in place of a file the tool reads: it ends at once;
    // an unreadable legend is neither printed on nor saved over, and an unreadable layout prints
    // no recorded check.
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
            EXPECT_EQ(result.status, 1) << result.out;
            EXPECT_EQ(names(folder.path()), before);
            EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(folder / file)));
        }
    }
}
