// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/UserGuide.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace fernvale;

namespace {

// Paths are turned into strings so the results compare with, and print as, plain text.
std::vector<std::string> texts(const std::vector<std::filesystem::path>& paths) {
    std::vector<std::string> out;
    out.reserve(paths.size());
    for (const auto& path : paths)
        out.push_back(path.string());
    return out;
}

} // namespace

// dataFoldersFrom takes the values of XDG_DATA_HOME, HOME and XDG_DATA_DIRS, with nullptr standing
// for an unset variable.
TEST(UserGuide, DataFoldersFollowTheXdgRules) {
    struct Case {
        const char* dataHome;
        const char* home;
        const char* dataDirs;
        std::optional<std::string> user;
        std::vector<std::string> system;
    };
    // The user folder is XDG_DATA_HOME when it is absolute, otherwise HOME plus .local/share when
    // HOME is absolute, otherwise none. The system list keeps only the absolute entries of
    // XDG_DATA_DIRS and falls back to /usr/local/share and then /usr/share when that variable is
    // unset or empty.
    const Case cases[] = {
        {nullptr, "/home/ann", nullptr, "/home/ann/.local/share", {"/usr/local/share", "/usr/share"}},
        {"/data/ann", "/home/ann", "", "/data/ann", {"/usr/local/share", "/usr/share"}},
        // Relative values are invalid and ignored; empty list entries are skipped.
        {"rel/data",
         "/home/ann",
         "/opt/share::rel:/usr/share:",
         "/home/ann/.local/share",
         {"/opt/share", "/usr/share"}},
        {nullptr, nullptr, "/opt/share", std::nullopt, {"/opt/share"}},
        {"", "relative", nullptr, std::nullopt, {"/usr/local/share", "/usr/share"}},
    };
    for (const auto& c : cases) {
        // The trace names each case by its data-home and data-dirs values.
        SCOPED_TRACE(std::string(c.dataHome ? c.dataHome : "(unset)") + " | " + (c.dataDirs ? c.dataDirs : "(unset)"));
        const auto folders = dataFoldersFrom(c.dataHome, c.home, c.dataDirs);
        ASSERT_EQ(folders.user.has_value(), c.user.has_value());
        if (c.user) {
            EXPECT_EQ(folders.user->string(), *c.user);
        }
        EXPECT_EQ(texts(folders.system), c.system);
    }
}

// From the program folder /home/ann/copy/fernvale, two levels up gives /home/ann and so
// /home/ann/share/doc/fernvale. The installation /opt/fv/lib/fernvale likewise gives /opt/fv. The
// user data folder comes before the system folders.
TEST(UserGuide, CandidatesBesideTheProgramThenTheInstallationThenTheDataFoldersUserFirst) {
    DataFolders folders;
    folders.user = "/home/ann/.local/share";
    // The third entry differs from the second only by a trailing slash and must still count as the
    // same folder.
    folders.system = {"/usr/local/share", "/usr/share", "/usr/share/"};
    const auto candidates = texts(userGuideCandidates("/home/ann/copy/fernvale", "/opt/fv/lib/fernvale", folders));
    const std::vector<std::string> expected = {
        "/home/ann/copy/fernvale/guide/index.html",
        // Relative to the program as the install rules lay it out (lib/fernvale, share/doc/fernvale).
        "/home/ann/share/doc/fernvale/guide/index.html",
        "/opt/fv/share/doc/fernvale/guide/index.html",
        "/home/ann/.local/share/doc/fernvale/guide/index.html",
        "/usr/local/share/doc/fernvale/guide/index.html",
        // The same folder twice is looked at once.
        "/usr/share/doc/fernvale/guide/index.html",
    };
    // The size is asserted first so the loop never indexes past either vector; the streamed index
    // names the position that differs.
    ASSERT_EQ(candidates.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(candidates[i], expected[i]) << i;
}

TEST(UserGuide, NoCandidateLiesOutsideTheGivenFolders) {
    // A path of the build machine compiled into the program would show up here.
    const auto candidates = texts(userGuideCandidates("/a/lib/fernvale", std::nullopt, DataFolders{}));
    // With no installation and no data folders, only the two candidates derived from the program
    // path remain.
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0], "/a/lib/fernvale/guide/index.html");
    EXPECT_EQ(candidates[1], "/a/share/doc/fernvale/guide/index.html");
}

// findUserGuide reads XDG_DATA_HOME, XDG_DATA_DIRS and the installation variable itself, and
// returns the first candidate that exists, in the order shown in the previous test.
TEST(UserGuide, FindsTheFirstGuideThatExists) {
    test::TempFolder temp;
    const auto copy = temp.path() / "home" / "fernvale";
    const auto installation = temp.path() / "usr" / "lib" / "fernvale";
    const auto data = temp.path() / "data";
    std::filesystem::create_directories(copy);
    std::filesystem::create_directories(installation);
    std::filesystem::create_directories(data / "doc" / "fernvale" / "guide");
    temp.write("data/doc/fernvale/guide/index.html", "<html></html>");
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (temp.path() / "none").c_str(), 1);
    ::unsetenv(kInstallationFolderVariable);
    // XDG_DATA_DIRS names a folder that does not exist, so no guide installed on this machine can
    // be picked up and the data-home guide is the only one present.
    EXPECT_EQ(findUserGuide(copy), data / "doc" / "fernvale" / "guide" / "index.html");

    // The installation that the per-user copy came from, named by the installed program.
    std::filesystem::create_directories(temp.path() / "usr" / "share" / "doc" / "fernvale" / "guide");
    temp.write("usr/share/doc/fernvale/guide/index.html", "<html></html>");
    ::setenv(kInstallationFolderVariable, installation.c_str(), 1);
    // Once the installation's guide exists it is found ahead of the data-home guide, because
    // installation candidates come first.
    EXPECT_EQ(findUserGuide(copy), temp.path() / "usr" / "share" / "doc" / "fernvale" / "guide" / "index.html");
    // A relative value is no folder.
    ::setenv(kInstallationFolderVariable, "usr/lib/fernvale", 1);
    // With the relative variable ignored, the search falls back to the data-home guide.
    EXPECT_EQ(findUserGuide(copy), data / "doc" / "fernvale" / "guide" / "index.html");
    // The installed program run in place finds its own installation's guide.
    EXPECT_EQ(findUserGuide(installation), temp.path() / "usr" / "share" / "doc" / "fernvale" / "guide" / "index.html");

    // A guide beside the program is the first candidate and wins over all the others.
    std::filesystem::create_directories(copy / "guide");
    temp.write("home/fernvale/guide/index.html", "<html></html>");
    EXPECT_EQ(findUserGuide(copy), copy / "guide" / "index.html");
    ::unsetenv(kInstallationFolderVariable);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_DATA_DIRS");
}
