// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/envelope/AddressFiles.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace fernvale;

namespace {

using Lines = std::vector<std::string>;

// Raw file bytes and the lines the loader must give for them; name is only shown through
// SCOPED_TRACE when a case fails.
struct FileCase {
    const char* name;
    std::string bytes;
    Lines lines;
};

// A line end after the last line opens no line, and CR LF is one line end rather than CR then LF.
// The fifth case traces as "", "$Ann", "", "", with the final CR LF only ending the fourth line.
// Bytes above 0x7F pass through as they are.
const FileCase kFileCases[] = {
    {"CR LF", "$Ann Smith\r\n1 Elm St\r\nSpringfield\r\n", {"$Ann Smith", "1 Elm St", "Springfield"}},
    {"LF only", "$Ann Smith\n1 Elm St\n", {"$Ann Smith", "1 Elm St"}},
    {"CR only", "$Ann Smith\r1 Elm St\r", {"$Ann Smith", "1 Elm St"}},
    {"mixed ends, no end after the last line", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
    {"empty lines are lines", "\r\n$Ann\r\n\r\n\r\n", {"", "$Ann", "", ""}},
    {"empty file", "", {}},
    {"code page 1252 bytes pass unchanged", "$Ren\xE9 M\xFCller\r\n\x80 5\r\n", {"$Ren\xE9 M\xFCller", "\x80 5"}},
    {"no marker at all", "Ann\r\nElm St\r\n", {"Ann", "Elm St"}},
};

} // namespace

// Each case is read from addr.dat through kAddressListFile and then saved through
// kReturnAddressFile, which the test reads back as rtn.dat. Whatever line ends the input had, the
// saved bytes are every line followed by CR LF, and an empty list saves an empty file.
TEST(AddressFiles, ReadsAnyLineEndAndWritesCrLf) {
    for (const auto& c : kFileCases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        folder.write("addr.dat", c.bytes);
        auto lines = loadAddressFile(folder.path(), kAddressListFile);
        ASSERT_TRUE(lines);
        EXPECT_EQ(*lines, c.lines);

        ASSERT_TRUE(saveAddressFile(folder.path(), kReturnAddressFile, *lines));
        std::string expected;
        // Every line gets its own CR LF, the last one included, so an empty line saves as a bare
        // CR LF.
        for (const auto& line : c.lines)
            expected += line + "\r\n";
        EXPECT_EQ(folder.read("rtn.dat"), expected);
    }
}

// A missing file is not an error: the result holds a value, and it has no lines.
TEST(AddressFiles, MissingFileReadsAsNoLines) {
    test::TempFolder folder;
    auto lines = loadAddressFile(folder.path(), kReturnAddressFile);
    ASSERT_TRUE(lines);
    EXPECT_TRUE(lines->empty());
}

TEST(AddressFiles, OversizedFilesAreRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        int line;
    };
    const Case cases[] = {
        {"one byte over the file limit", std::string(kAddressFileLimits.maxBytes + 1, 'x'), 0},
        {"a line one byte too long", "$Ann\r\n" + std::string(kAddressFileLimits.maxLineLength + 1, 'x') + "\r\n", 2},
        {"one line too many", std::string(kAddressFileLimits.maxLines + 1, '\n'), 200'001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        folder.write("addr.dat", c.bytes);
        auto lines = loadAddressFile(folder.path(), kAddressListFile);
        ASSERT_FALSE(lines);
        EXPECT_EQ(lines.error().code, ErrorCode::TooLarge);
        EXPECT_EQ(lines.error().line, c.line);
    }
}

// "$" plus maxLineLength − 1 'x' is exactly maxLineLength bytes, so a line at the limit is
// accepted and its CR LF does not count toward the length.
TEST(AddressFiles, LinesAtTheLimitsAreRead) {
    test::TempFolder folder;
    folder.write("addr.dat", "$" + std::string(kAddressFileLimits.maxLineLength - 1, 'x') + "\r\n");
    auto lines = loadAddressFile(folder.path(), kAddressListFile);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 1u);
    EXPECT_EQ(lines->front().size(), kAddressFileLimits.maxLineLength);
}

TEST(AddressFiles, FailedSaveKeepsTheOldFile) {
    // root ignores folder permissions, so the save would succeed and the test would prove nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    test::TempFolder folder;
    folder.write("addr.dat", "$Ann\r\n");
    // Read and execute only: files already there can still be read, but nothing can be created in
    // the folder.
    std::filesystem::permissions(folder.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const auto status = saveAddressFile(folder.path(), kAddressListFile, {"$Bob"});
    // Permissions are restored before any assertion, so an ASSERT that ends the test early still
    // lets TempFolder remove the folder.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    ASSERT_FALSE(status);
    EXPECT_EQ(folder.read("addr.dat"), "$Ann\r\n");
}

TEST(AddressFiles, SaveIntoAMissingFolderFails) {
    test::TempFolder folder;
    // folder / "gone" is never created; the save must fail with WriteFailed rather than create the
    // folder.
    const auto status = saveAddressFile(folder / "gone", kAddressListFile, {"$Bob"});
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().code, ErrorCode::WriteFailed);
}

// Splitting takes LF, CR LF or CR as a line end, and a line end after the last line opens no line,
// yet "\n" is one empty line. Joining puts LF between lines and adds one more when the last line
// is empty, so {"Ann", ""} joins to "Ann\n\n" and splits back to the same two lines.
TEST(BoxText, SplitsAndJoinsLikeAMultiLineBox) {
    struct Case {
        const char* name;
        std::string text;   // as the box holds it
        Lines lines;        // its content
        std::string joined; // what the box shows for those lines
    };
    const Case cases[] = {
        {"empty box", "", {}, ""},
        {"one line", "Ann", {"Ann"}, "Ann"},
        {"line end after the last line opens no line", "Ann\nElm St\n", {"Ann", "Elm St"}, "Ann\nElm St"},
        {"one blank line", "\n", {""}, "\n"},
        {"blank line kept at the end", "Ann\n\n", {"Ann", ""}, "Ann\n\n"},
        {"two blank lines", "\n\n", {"", ""}, "\n\n"},
        {"blank line inside", "Ann\n\nElm St", {"Ann", "", "Elm St"}, "Ann\n\nElm St"},
        {"CR LF and CR end lines too", "Ann\r\nElm St\rTown", {"Ann", "Elm St", "Town"}, "Ann\nElm St\nTown"},
        {"blanks are text", "  \n ", {"  ", " "}, "  \n "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitBoxText(c.text), c.lines);
        EXPECT_EQ(joinBoxLines(c.lines), c.joined);
        // The round trip must give back the lines, whatever the text was before.
        EXPECT_EQ(splitBoxText(joinBoxLines(c.lines)), c.lines);
    }
}
