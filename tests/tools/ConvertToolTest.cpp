// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TempFolder.h"
#include "support/ToolRunner.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Each golden case folder holds input, with old and installation side by side, and expected, the
// installation as it must be after the conversion.
const fs::path kTakeOverData = fs::path(FERNVALE_TEST_DATA_DIR) / "takeover";

// Reads only the folder's top level, each file in binary, keyed by its name. Comparing two such
// maps therefore compares both the set of names and every byte.
std::map<std::string, std::string> folderContents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[entry.path().filename().string()] = bytes.str();
    }
    return files;
}

// A golden case's old installation and this one, copied into a scratch folder.
struct Scratch {
    // Copies the case's input recursively into a new temporary folder, so the tool never writes to
    // the golden data.
    explicit Scratch(const std::string& goldenCase) {
        fs::copy(kTakeOverData / goldenCase / "input", folder.path(), fs::copy_options::recursive);
    }
    fs::path old() const { return folder / "old"; }
    fs::path current() const { return folder / "installation"; }
    fernvale::test::TempFolder folder;
};

fernvale::test::ToolRun convert(const std::string& options) {
    return fernvale::test::runTool(std::string(FERNVALE_CHECK_TOOL) + " convert " + options);
}

} // namespace

// Each case gives the exit status and the exact report, one line per file in a fixed order;
// version-7 expects status 3.
TEST(ConvertTool, TakesOverTheGoldenInstallationsByteForByte) {
    const struct {
        const char* goldenCase;
        int status;
        const char* out;
    } cases[] = {
        {"older-layout", 0,
         "prefs.dat: converted from the older layout\n"
         "addr.dat: taken over\nalegend.dat: taken over\ncom.dat: taken over\nlegend.dat: taken over\n"
         "rtn.dat: taken over\nsgrid.dat: taken over\nsgridc.dat: taken over\nSigEnc.bmp: taken over\n"
         "SigEnc2.bmp: not taken over, since this installation has no such file\n"},
        {"older-layout-short", 0,
         "prefs.dat: converted from the older layout; its missing last line was taken as empty\n"
         "addr.dat: taken over\nalegend.dat: not taken over, since this installation has no such file\n"
         "com.dat: taken over\nlegend.dat: not in the old folder; kept as it was\nrtn.dat: taken over\n"
         "sgrid.dat: taken over\nsgridc.dat: taken over\nSigEnc.bmp: taken over\n"
         "SigEnc2.bmp: not in the old folder; kept as it was\n"},
        // The old legend lacks its counts file: the legend stays, and the status tells a script.
        {"version-7", 3,
         "prefs.dat: taken over unchanged (Version 7)\n"
         "addr.dat: taken over\nalegend.dat: taken over\ncom.dat: taken over\nlegend.dat: taken over\n"
         "rtn.dat: taken over\nsgrid.dat: not taken over without sgridc.dat; kept as it was\n"
         "sgridc.dat: not in the old folder; kept as it was\nSigEnc.bmp: taken over\nSigEnc2.bmp: taken over\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.goldenCase);
        Scratch scratch(c.goldenCase);
        const auto result = convert("--from " + scratch.old().string() + " --folder " + scratch.current().string());
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        // The converted installation must match the expected folder byte for byte.
        EXPECT_EQ(folderContents(scratch.current()), folderContents(kTakeOverData / c.goldenCase / "expected"));
        // The old folder must come out of the conversion exactly as it went in.
        EXPECT_EQ(folderContents(scratch.old()), folderContents(kTakeOverData / c.goldenCase / "input" / "old"));
    }
}

TEST(ConvertTool, RefusesWithNothingChanged) {
    Scratch scratch("older-layout");
    // Taken once, before any case runs, so every refusal below is checked against the untouched
    // installation.
    const auto before = folderContents(scratch.current());
    // A symlink to the installation, so the same folder is also reached under another name.
    fs::create_symlink(scratch.current(), scratch.folder / "link");
    // An existing folder with no prefs.dat in it, which must be refused like a folder that does
    // not exist.
    fs::create_directories(scratch.folder / "empty");
    const std::string sameFolder = "You cannot modify the files in the same directory as this program!";
    const std::string noPrefs = "The files required were not found in the selected folder!";
    const struct {
        std::string from;
        std::string message;
    } cases[] = {
        // This installation's own folder, however its path is written.
        {scratch.current().string(), sameFolder},
        {scratch.current().string() + "/", sameFolder},
        {(scratch.old() / ".." / "installation" / ".").string(), sameFolder},
        {(scratch.folder / "link").string(), sameFolder},
        {(scratch.folder / "empty").string(), noPrefs},
        {(scratch.folder / "missing").string(), noPrefs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        // The path is single-quoted for the shell.
        const auto result = convert("--from '" + c.from + "' --folder " + scratch.current().string());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "fernvale-check convert: " + c.message + "\n");
        EXPECT_EQ(folderContents(scratch.current()), before);
    }
}

TEST(ConvertTool, BadOptionsExitWithStatusTwo) {
    // Covers no options, --folder without --from, --from without its value, and an unknown option
    // after valid ones.
    for (const char* options : {"", "--folder /tmp", "--from", "--from /tmp --bogus"}) {
        SCOPED_TRACE(options);
        const auto result = convert(options);
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.out.find("fernvale-check convert: "), std::string::npos) << result.out;
    }
}
