// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/PosixStoreSystem.h"

#include "support/TempFolder.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

using namespace fernvale;
namespace fs = std::filesystem;

TEST(PosixStoreSystem, WriteExecutableReplacesWholeAndOwnerOnly) {
    test::TempFolder folder;
    PosixStoreSystem system;
    folder.write("fernvale", "old program");
    // The old file starts with every permission bit set, so the owner_all check shows that
    // writeExecutable sets owner-only permissions instead of keeping the old ones.
    fs::permissions(folder / "fernvale", fs::perms::all);
    // Two leftover temporary files: removeTemporaryFilesOf must delete only the one named after
    // the target, ".fernvale.", and leave the other file's.
    folder.write(".fernvale.fernvale-tmp-a1B2c3", "half of an interrupted write");
    folder.write(".other.fernvale-tmp-a1B2c3", "another file's");

    ASSERT_TRUE(system.writeExecutable(folder / "fernvale", "new program"));
    EXPECT_EQ(folder.read("fernvale"), "new program");
    EXPECT_EQ(fs::status(folder / "fernvale").permissions() & fs::perms::all, fs::perms::owner_all);
    system.removeTemporaryFilesOf(folder / "fernvale");
    EXPECT_FALSE(fs::exists(folder / ".fernvale.fernvale-tmp-a1B2c3"));
    EXPECT_TRUE(fs::exists(folder / ".other.fernvale-tmp-a1B2c3"));

    // A folder that is not there: an error, and nothing written anywhere.
    EXPECT_FALSE(system.writeExecutable(folder / "missing" / "fernvale", "x"));
    EXPECT_EQ(folder.read("fernvale"), "new program");
}

TEST(PosixStoreSystem, RemoveAndCopy) {
    test::TempFolder folder;
    PosixStoreSystem system;
    EXPECT_TRUE(system.removeFile(folder / "missing"));
    folder.write("prefs.dat", "lines\r\n");
    // createPrivateFolder also creates the missing parent "data" and gives the new folder
    // owner-only permissions.
    ASSERT_TRUE(system.createPrivateFolder(folder / "data" / "fernvale"));
    EXPECT_EQ(fs::status(folder / "data" / "fernvale").permissions() & fs::perms::all, fs::perms::owner_all);
    ASSERT_TRUE(system.copyFile(folder / "prefs.dat", folder / "data" / "fernvale" / "prefs.dat"));
    // The copy keeps the bytes as they are, CR LF included.
    EXPECT_EQ(folder.read("data/fernvale/prefs.dat"), "lines\r\n");
    // Copying a file that is not there fails and creates nothing at the destination, while
    // removing one that is not there counts as success.
    EXPECT_FALSE(system.copyFile(folder / "missing", folder / "data" / "fernvale" / "missing"));
    EXPECT_FALSE(fs::exists(folder / "data" / "fernvale" / "missing"));
}

TEST(PosixStoreSystem, StartsProgramsWithAnArgumentListNeverAShell) {
    test::TempFolder folder;
    PosixStoreSystem system;
    const fs::path before = fs::current_path();
    // A shell would run "touch injected" in the working folder.
    ASSERT_TRUE(system.setWorkingFolder(folder.path()));
    // The blank and the semicolon in this single argument reach touch unchanged, so touch makes
    // one file with that whole name.
    const std::string odd = (folder.path() / "a b;touch injected").string();
    // The relative name "\"quoted\"", quotes included, is created in the working folder set just
    // above.
    ASSERT_TRUE(system.startProgram("/usr/bin/touch", {odd, "\"quoted\""}));
    // touch makes its files in argument order: the last one tells that it is done.
    for (int i = 0; i < 500 && !fs::exists(folder / "\"quoted\""); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(fs::exists(odd));
    EXPECT_FALSE(fs::exists(folder / "injected"));
    EXPECT_TRUE(fs::exists(folder / "\"quoted\""));
    // A program that does not exist is reported as a failure to start.
    EXPECT_FALSE(system.startProgram(folder / "no such program", {}));
    // The working folder is put back for the tests that follow.
    EXPECT_TRUE(system.setWorkingFolder(before));
}

// An absolute XDG_DATA_HOME is used as it is; a relative or unset one falls back to HOME plus
// .local/share.
TEST(PosixStoreSystem, DataHomeFollowsTheXdgRules) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string xdg = savedXdg ? savedXdg : "";
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome ? savedHome : "";
    PosixStoreSystem system;

    ::setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(system.userDataHome(), fs::path("/srv/data"));
    ::setenv("XDG_DATA_HOME", "relative/data", 1); // not absolute: ignored
    ::setenv("HOME", "/home/ann", 1);
    EXPECT_EQ(system.userDataHome(), fs::path("/home/ann/.local/share"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(system.userDataHome(), fs::path("/home/ann/.local/share"));

    // Both variables are put back, or removed again if they were unset at the start.
    savedXdg ? ::setenv("XDG_DATA_HOME", xdg.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    savedHome ? ::setenv("HOME", home.c_str(), 1) : ::unsetenv("HOME");
}

// The path must be absolute and name this test program, and the image read from it must start with
// the ELF magic bytes.
TEST(PosixStoreSystem, TheRunningProgram) {
    PosixStoreSystem system;
    auto path = system.executablePath();
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->is_absolute());
    EXPECT_EQ(path->filename(), "core_platform_tests");
    auto image = system.readExecutableImage();
    ASSERT_TRUE(image);
    // The literal is split so that the hex escape \x7F ends there; in one literal the E would be
    // read as another hex digit.
    EXPECT_EQ(image->substr(0, 4), "\x7F"
                                   "ELF");
}
