// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/CoreDumps.h"

#include "support/TempFolder.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fernvale;

namespace {

// Runs `body` in a child process whose working folder is `folder` and whose core size limit is
// as high as it may go, and returns its wait status. The test process itself keeps its settings.
template <class Body> int inChild(const std::filesystem::path& folder, Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        rlimit most{};
        ::getrlimit(RLIMIT_CORE, &most);
        most.rlim_cur = most.rlim_max;
        ::setrlimit(RLIMIT_CORE, &most);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

bool holdsCoreFile(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("core", 0) == 0)
            return true;
    return false;
}

} // namespace

TEST(CoreDumps, TheProcessBecomesNonDumpableWithNoCoreSize) {
    test::TempFolder folder;
    const int status = inChild(folder.path(), [] {
        if (!forbidCoreDumps())
            return 1;
        if (::prctl(PR_GET_DUMPABLE) != 0)
            return 2;
        rlimit limit{};
        if (::getrlimit(RLIMIT_CORE, &limit) != 0 || limit.rlim_cur != 0 || limit.rlim_max != 0)
            return 3;
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: refused, 2: still dumpable, 3: core size not zero";
}

TEST(CoreDumps, ACrashAfterwardsLeavesNoCore) {
    // The same crash without the call shows whether this system writes core files at all.
    test::TempFolder unprotected;
    const int control = inChild(unprotected.path(), [] { return ::raise(SIGSEGV); });
    if (!WIFSIGNALED(control))
        GTEST_SKIP() << "a crash handler of this build (a sanitizer's) ends the process itself";
    if (!WCOREDUMP(control))
        GTEST_SKIP() << "this system writes no core for a crash (core size limit or core_pattern)";

    test::TempFolder folder;
    const int status = inChild(folder.path(), [] {
        if (!forbidCoreDumps())
            return 1;
        return ::raise(SIGSEGV);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_FALSE(WCOREDUMP(status));
    EXPECT_FALSE(holdsCoreFile(folder.path()));
}
