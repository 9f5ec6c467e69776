#include "core/text/TextFile.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fernvale;
using Lines = std::vector<std::string>;

TEST(SplitLines, AcceptsEveryLineEnd) {
    struct Case {
        const char* name;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"lf", "a\nb\n", {"a", "b"}},
        {"cr", "a\rb\r", {"a", "b"}},
        {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"empty lines count", "a\r\n\r\n\r\nb\r\n", {"a", "", "", "b"}},
        {"cr then lf is one end", "a\r\n\nb", {"a", "", "b"}},
        {"no final line end", "a\r\nlast", {"a", "last"}},
        {"empty file", "", {}},
        {"single byte text kept", "caf\xe9\r\n", {"caf\xe9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto lines = splitLines(c.bytes);
        ASSERT_TRUE(lines);
        EXPECT_EQ(*lines, c.lines);
    }
}

TEST(SplitLines, RefusesPastItsBounds) {
    EXPECT_EQ(splitLines(std::string(100, 'x'), ReadLimits{50, 1000, 10}).error().code, ErrorCode::TooLarge);
    const auto longLine = splitLines("ok\r\n" + std::string(20, 'x') + "\r\n", ReadLimits{1000, 10, 10});
    ASSERT_FALSE(longLine);
    EXPECT_EQ(longLine.error().line, 2);
    EXPECT_FALSE(splitLines("a\nb\nc\n", ReadLimits{1000, 10, 2}));
}

TEST(JoinLines, EndsEveryLineWithCrLf) {
    EXPECT_EQ(joinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(joinLines({}), "");
}

TEST(AtomicWrite, ReplacesAndLeavesNoTemporaryFile) {
    test::TempFolder folder;
    folder.write("f.dat", "old");
    ASSERT_TRUE(writeFileAtomically(folder / "f.dat", "new content"));
    EXPECT_EQ(folder.read("f.dat"), "new content");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(AtomicWrite, FailureLeavesTheOldFileIntact) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    test::TempFolder folder;
    folder.write("f.dat", "precious");
    std::filesystem::permissions(folder.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const auto status = writeFileAtomically(folder / "f.dat", "replacement");
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().code, ErrorCode::WriteFailed);
    EXPECT_EQ(folder.read("f.dat"), "precious");
}

TEST(AtomicWrite, SeveralFilesChangeTogether) {
    test::TempFolder folder;
    folder.write("a.dat", "old a");
    folder.write("b.dat", "old b");
    // The second target's folder does not exist: neither file may change.
    auto status = writeFilesAtomically({{folder / "a.dat", "new a"}, {folder / "nope" / "b.dat", "new b"}});
    EXPECT_FALSE(status);
    EXPECT_EQ(folder.read("a.dat"), "old a");
    ASSERT_TRUE(writeFilesAtomically({{folder / "a.dat", "new a"}, {folder / "b.dat", "new b"}}));
    EXPECT_EQ(folder.read("a.dat"), "new a");
    EXPECT_EQ(folder.read("b.dat"), "new b");
}

TEST(AtomicWrite, KeepsThePermissionsOfTheReplacedFile) {
    test::TempFolder folder;
    folder.write("f.dat", "x");
    ::chmod((folder / "f.dat").c_str(), 0600);
    ASSERT_TRUE(writeFileAtomically(folder / "f.dat", "y"));
    struct stat st {};
    ::stat((folder / "f.dat").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(ReadFileBytes, ReportsMissingAndOversizedFiles) {
    test::TempFolder folder;
    EXPECT_EQ(readFileBytes(folder / "none", 100).error().code, ErrorCode::FileNotFound);
    folder.write("big", std::string(200, 'x'));
    EXPECT_EQ(readFileBytes(folder / "big", 100).error().code, ErrorCode::TooLarge);
    EXPECT_EQ(readFileBytes(folder / "big", 200)->size(), 200u);
}
