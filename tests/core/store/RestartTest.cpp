// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/Base32.h"
#include "core/store/ExeTag.h"
#include "core/text/TextFile.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The test's own environment is read through environ so the child inherits it, apart from probe
// settings.
extern char** environ;

using namespace fernvale;
namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// Runs a program with extra environment entries and waits for it (not for what it starts).
// With asNobody the program runs as the unprivileged user "nobody" (the tests run as root in
// some containers, and root writes into any folder).
constexpr uid_t kNobody = 65534;
// Returns the exit status, the negated signal number when the program was killed, or -1 when
// spawning fails. Only the direct child is waited for, so anything it restarts must be awaited by
// polling with waitFor.
int run(const fs::path& program, const std::vector<std::string>& args, const std::vector<std::string>& env = {},
        bool asNobody = false) {
    std::vector<std::string> argStrings = {program.string()};
    // setpriv becomes argv[0] and receives the real program as its own argument, so the spawned
    // setpriv runs the program as uid and gid 65534 with no extra groups.
    if (asNobody)
        argStrings = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", program.string()};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(argStrings.size() + 1);
    for (auto& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The caller's entries come first, and inherited FERNVALE_PROBE_ variables are dropped, so a
    // probe setting only reaches a run that asks for it.
    std::vector<std::string> envStrings = env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!entry.starts_with("FERNVALE_PROBE_"))
            envStrings.push_back(entry);
    }
    std::vector<char*> envp;
    envp.reserve(envStrings.size() + 1);
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] must already be a usable path, such as the
    // program itself or /usr/bin/setpriv.
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // For example, a probe that raises SIGKILL yields -9, which is distinct from any exit status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Polls the condition every 10 ms until it holds or the limit passes; returning false lets the
// caller's ASSERT report the timeout.
template <class Condition> bool waitFor(Condition condition, std::chrono::milliseconds limit = 20s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A process counts as gone when its /proc stat cannot be read or its state is Z. The state field
// is found after the last ')', because the name inside the parentheses may itself contain ')' or
// spaces; in "12 (a) b) Z ..." the Z sits at close+2.
bool processGone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// Lists only direct entries; the tests compare this set to check that no leftover files remain.
std::set<std::string> names(const fs::path& folder) {
    std::set<std::string> result;
    for (const auto& entry : fs::directory_iterator(folder))
        result.insert(entry.path().filename().string());
    return result;
}

// Each test gets a fresh folder with the probe copied in as "fernvale"; probe.log appears in that
// folder once a run has set it as its working folder.
struct RestartTest : ::testing::Test {
    test::TempFolder folder;
    fs::path program = folder / "fernvale";

    RestartTest() {
        fs::copy_file(FERNVALE_PROBE_PATH, program);
        // Sets mode 0755, readable and runnable by everyone.
        fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    }
    std::string log() const { return folder.read("probe.log"); }
    std::string storedValue() const {
        // Reads the record straight from the program file on disk, without going through any store
        // system.
        const auto value = readExeTag(folder.read("fernvale"), "SZ2D2F");
        return value ? base32Decode(*value) : "(none)";
    }
};

} // namespace

// The first run finds nothing and stores nothing. The second run stores the value and commits it;
// the program it restarts writes the "deltemp" line after run() has already returned.
TEST_F(RestartTest, StoringAValueRestartsThroughTheTemporaryCopy) {
    ASSERT_EQ(run(program, {}), 0);
    EXPECT_EQ(log(), "- none\n");

    ASSERT_EQ(run(program, {}, {"FERNVALE_PROBE_STORE=ab cde"}), 0);
    // The temporary copy ends inside startup without logging, so only the restarted program's
    // "deltemp" line shows that the chain has finished.
    ASSERT_TRUE(waitFor([&] { return log().find("deltemp") != std::string::npos; })) << log();
    EXPECT_EQ(log(), "- none\n- none\ndeltemp found ab cde\n");
    EXPECT_EQ(storedValue(), "ab cde");
    // The deltemp run removed temp0a0.exe, and the writer left no temporary files.
    EXPECT_EQ(names(folder.path()), (std::set<std::string>{"fernvale", "probe.log"}));
    // The replaced program holds the passphrase: its owner's alone.
    EXPECT_EQ(fs::status(program).permissions() & fs::perms::all, fs::perms::owner_all);

    ASSERT_EQ(run(program, {}), 0);
    EXPECT_EQ(log(), "- none\n- none\ndeltemp found ab cde\n- found ab cde\n");
}

// For each kill point, a fresh installation stores a value and is killed at that point; then one
// plain start must run, find the value only if the replacement had finished, and clear every
// leftover.
TEST_F(RestartTest, AKillAtAnyPointLeavesARunnableProgram) {
    const struct {
        const char* point;
        const char* leftover;   // what the interrupted restart left (null: the writer's temporary file)
        const char* afterwards; // what the next start finds
    } cases[] = {
        {"temp-written", "temp0a0.exe", "none"},     {"temp-before-replace", "temp0a0.exe", "none"},
        {"temp-mid-write", nullptr, "none"},         {"temp-after-replace", "temp0a0.exe", "found abcde"},
        {"restarted", "temp0a0.exe", "found abcde"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.point);
        test::TempFolder here;
        const fs::path copy = here / "fernvale";
        fs::copy_file(FERNVALE_PROBE_PATH, copy);
        fs::permissions(copy, fs::perms::owner_all);

        // The return value is ignored because the process that gets killed may be a later one in
        // the restart chain, not this child.
        run(copy, {}, {"FERNVALE_PROBE_STORE=abcde", std::string("FERNVALE_PROBE_KILL_AT=") + c.point});
        ASSERT_TRUE(waitFor([&] { return fs::exists(here / "killed.pid"); }));
        pid_t killed = 0;
        std::ifstream(here / "killed.pid") >> killed;
        // Waiting until the killed process is gone or a zombie ensures nothing it started can
        // still be writing when the next start runs.
        ASSERT_TRUE(waitFor([&] { return processGone(killed); }));
        fs::remove(here / "killed.pid");
        if (c.leftover) {
            EXPECT_TRUE(fs::exists(here / c.leftover));
        } else {
            // A temporary file of the writer, beside the program it was to replace.
            const auto left = names(here.path());
            EXPECT_TRUE(std::any_of(left.begin(), left.end(),
                                    [](const std::string& name) { return isTemporaryFileNameFor(name, "fernvale"); }));
        }

        // For example, at temp-after-replace the program already holds the record, so the next
        // start logs "- found abcde".
        ASSERT_EQ(run(copy, {}), 0);
        const std::string lines = here.read("probe.log");
        // Keeps only the last line. rfind starts at size-2, skipping the final newline; in
        // "a\nb\n" it finds position 1 and yields "b\n". With a single line, npos+1 wraps to 0 and
        // the whole log is kept.
        EXPECT_EQ(lines.substr(lines.rfind('\n', lines.size() - 2) + 1), std::string("- ") + c.afterwards + "\n");
        // The next start cleared what the interrupted restart left behind.
        EXPECT_EQ(names(here.path()), (std::set<std::string>{"fernvale", "probe.log"}));
    }
}

// Started by hand with no argument, or with a name reaching outside its folder, the copy exits 1
// and leaves the program alone; a deltemp run then removes it.
TEST_F(RestartTest, TemporaryCopyStartedByHandChangesNothing) {
    fs::copy_file(program, folder / "temp0a0.exe");
    const std::string before = folder.read("fernvale");
    EXPECT_EQ(run(folder / "temp0a0.exe", {}), 1);
    EXPECT_EQ(run(folder / "temp0a0.exe", {"\"../fernvale\""}), 1);
    EXPECT_EQ(folder.read("fernvale"), before);
    EXPECT_EQ(run(program, {"deltemp"}), 0);
    EXPECT_FALSE(fs::exists(folder / "temp0a0.exe"));
}

TEST_F(RestartTest, ReadOnlyInstallationRunsFromThePerUserCopy) {
    test::TempFolder data;
    folder.write("prefs.dat", "shipped prefs\r\n");
    // A root user can write into any folder, so as root the test runs the program as nobody
    // instead of changing the folder's mode.
    const bool asNobody = ::geteuid() == 0;
    if (asNobody) {
        if (!fs::exists("/usr/bin/setpriv"))
            GTEST_SKIP() << "running as root without setpriv to drop to another user";
        // The installation stays root's (read-only for nobody); the data home is nobody's.
        ASSERT_EQ(::chown(data.path().c_str(), kNobody, kNobody), 0);
    } else {
        // Read and enter only, so the folder is not writable even for its owner.
        fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    const std::string home = "XDG_DATA_HOME=" + data.path().string();
    const fs::path copyFolder = data / "fernvale";
    auto copyLog = [&] { return data.read("fernvale/probe.log"); };

    // The first start makes the per-user copy with the shipped data beside it, and runs it.
    ASSERT_EQ(run(program, {}, {home}, asNobody), 0);
    // run() returns when the installed program exits after starting the copy, and the copy writes
    // its log afterwards.
    ASSERT_TRUE(waitFor([&] { return !copyLog().empty(); }));
    EXPECT_EQ(copyLog(), "- none\n");
    EXPECT_EQ(data.read("fernvale/prefs.dat"), "shipped prefs\r\n");
    EXPECT_EQ(fs::status(copyFolder).permissions() & fs::perms::all, fs::perms::owner_all);

    // Storing the passphrase restarts the copy; the installation itself never changes.
    const std::string installed = folder.read("fernvale");
    ASSERT_EQ(run(program, {}, {home, "FERNVALE_PROBE_STORE=abcde"}, asNobody), 0);
    ASSERT_TRUE(waitFor([&] { return copyLog().find("deltemp") != std::string::npos; })) << copyLog();
    // The installed program logs nothing. The copy logs "- none" when started, its temporary copy
    // logs nothing, and the restarted copy adds the "deltemp" line.
    EXPECT_EQ(copyLog(), "- none\n- none\ndeltemp found abcde\n");
    EXPECT_FALSE(fs::exists(copyFolder / "temp0a0.exe"));

    ASSERT_EQ(run(program, {}, {home}, asNobody), 0);
    ASSERT_TRUE(waitFor([&] { return copyLog().ends_with("- found abcde\n"); })) << copyLog();
    fs::permissions(folder.path(), fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(folder.read("fernvale"), installed);
    // Every log and temporary file was written in the copy's folder; the installation holds only
    // what it shipped with.
    EXPECT_EQ(names(folder.path()), (std::set<std::string>{"fernvale", "prefs.dat"}));
}
