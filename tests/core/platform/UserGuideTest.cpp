// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/UserGuide.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace fernvale;

namespace {

std::vector<std::string> texts(const std::vector<std::filesystem::path>& paths) {
    std::vector<std::string> out;
    out.reserve(paths.size());
    for (const auto& path : paths)
        out.push_back(path.string());
    return out;
}

} // namespace

TEST(UserGuide, DataFoldersFollowTheXdgRules) {
    struct Case {
        const char* dataHome;
        const char* home;
        const char* dataDirs;
        std::optional<std::string> user;
        std::vector<std::string> system;
    };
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
        SCOPED_TRACE(std::string(c.dataHome ? c.dataHome : "(unset)") + " | " + (c.dataDirs ? c.dataDirs : "(unset)"));
        const auto folders = dataFoldersFrom(c.dataHome, c.home, c.dataDirs);
        ASSERT_EQ(folders.user.has_value(), c.user.has_value());
        if (c.user) {
            EXPECT_EQ(folders.user->string(), *c.user);
        }
        EXPECT_EQ(texts(folders.system), c.system);
    }
}

TEST(UserGuide, CandidatesBesideTheProgramThenTheDataFoldersUserFirst) {
    DataFolders folders;
    folders.user = "/home/ann/.local/share";
    folders.system = {"/usr/local/share", "/usr/share", "/usr/share/"};
    const auto candidates = texts(userGuideCandidates("/work/build/fernvale", folders));
    ASSERT_GE(candidates.size(), 4u);
    EXPECT_EQ(candidates[0], "/work/build/fernvale/guide/index.html");
    EXPECT_EQ(candidates[1], "/home/ann/.local/share/doc/fernvale/guide/index.html");
    EXPECT_EQ(candidates[2], "/usr/local/share/doc/fernvale/guide/index.html");
    EXPECT_EQ(candidates[3], "/usr/share/doc/fernvale/guide/index.html");
    // The same folder twice is looked at once; the configured prefix's guide comes last.
    EXPECT_LE(candidates.size(), 5u);
    EXPECT_TRUE(candidates.back().ends_with("/doc/fernvale/guide/index.html"));
}

TEST(UserGuide, FindsTheFirstGuideThatExists) {
    test::TempFolder temp;
    const auto program = temp.path() / "program";
    const auto data = temp.path() / "data";
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(data / "doc" / "fernvale" / "guide");
    const auto installed = data / "doc" / "fernvale" / "guide" / "index.html";
    temp.write("data/doc/fernvale/guide/index.html", "<html></html>");

    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    EXPECT_EQ(findUserGuide(program), installed);

    std::filesystem::create_directories(program / "guide");
    temp.write("program/guide/index.html", "<html></html>");
    EXPECT_EQ(findUserGuide(program), program / "guide" / "index.html");
    ::unsetenv("XDG_DATA_HOME");
}
