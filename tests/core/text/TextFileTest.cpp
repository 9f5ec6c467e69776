// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/TextFile.h"

#include "support/HostileFiles.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fernvale;
using Lines = std::vector<std::string>;

// CR LF counts as one line end, and a lone CR or a lone LF each counts as one. So "a\r\n\nb" gives
// three lines, with the empty middle line coming from the LF after the CR LF pair. A last line
// with no line end is still kept, empty input gives no lines, and bytes above 0x7F pass through
// unconverted.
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
        // Stops this case before the failed result would be dereferenced.
        ASSERT_TRUE(lines);
        EXPECT_EQ(*lines, c.lines);
    }
}

// The error codes show what each ReadLimits field bounds. The first field bounds the total bytes
// (100 > 50 gives TooLarge), the second bounds a line's length (a 20-byte line against 10), and
// the third bounds the line count (three lines against 2).
TEST(SplitLines, RefusesPastItsBounds) {
    EXPECT_EQ(splitLines(std::string(100, 'x'), ReadLimits{50, 1000, 10}).error().code, ErrorCode::TooLarge);
    const auto longLine = splitLines("ok\r\n" + std::string(20, 'x') + "\r\n", ReadLimits{1000, 10, 10});
    ASSERT_FALSE(longLine);
    // The error carries the 1-based number of the offending line: the 20-character line comes
    // second, after "ok".
    EXPECT_EQ(longLine.error().line, 2);
    EXPECT_FALSE(splitLines("a\nb\nc\n", ReadLimits{1000, 10, 2}));
}

// CR LF follows every line, the last included, so an empty string in the list becomes a bare CR LF
// and an empty list becomes an empty string.
TEST(JoinLines, EndsEveryLineWithCrLf) {
    EXPECT_EQ(joinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(joinLines({}), "");
}

TEST(AtomicWrite, ReplacesAndLeavesNoTemporaryFile) {
    test::TempFolder folder;
    folder.write("f.dat", "old");
    ASSERT_TRUE(writeFileAtomically(folder / "f.dat", "new content"));
    EXPECT_EQ(folder.read("f.dat"), "new content");
    // Exactly one entry remains, the target, so no temporary file was left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

// The folder is made read-only so that nothing new can be created in it, while the old file stays
// readable.
TEST(AtomicWrite, FailureLeavesTheOldFileIntact) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    test::TempFolder folder;
    folder.write("f.dat", "precious");
    std::filesystem::permissions(folder.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const auto status = writeFileAtomically(folder / "f.dat", "replacement");
    // Write permission is restored before any assertion can end the test early, so the folder can
    // still be cleaned up.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().code, ErrorCode::WriteFailed);
    EXPECT_EQ(folder.read("f.dat"), "precious");
}

namespace {

namespace fs = std::filesystem;

// Returns the permission and special bits of path. The stat result is not checked, so a missing
// file gives 0 from the zeroed struct.
unsigned modeOf(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// The names are sorted so that comparisons do not depend on the order in which the directory is
// listed.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Makes the nth step of the saves that follow fail (counting from 1), for as long as it lives.
class FailingStep {
public:
    // The hook records each step with the target's file name and reports a fault on the nth call
    // only. steps is never empty when compared, so n = 0 never fails and only counts. The lambda
    // captures this, which is why copying is deleted; that also suppresses the implicit move.
    explicit FailingStep(int n) {
        setWriteFaultHook([this, n](WriteStep step, const fs::path& target) {
            steps.push_back({step, target.filename().string()});
            return int(steps.size()) == n;
        });
    }
    // Clearing the hook on destruction keeps the fault from reaching later saves and tests.
    ~FailingStep() { setWriteFaultHook({}); }
    FailingStep(const FailingStep&) = delete;
    FailingStep& operator=(const FailingStep&) = delete;
    // Every step seen, in call order. Its size tells how many hook calls a save made.
    std::vector<std::pair<WriteStep, std::string>> steps;
};

} // namespace

TEST(AtomicWrite, NewFilesAreTheOwnersAndReplacedFilesKeepTheirMode) {
    test::TempFolder folder;
    // With umask 0 nothing is masked off, so a 0600 result shows that the writer itself limits new
    // files to the owner.
    const mode_t oldMask = ::umask(0); // even a permissive umask gives the owner alone
    ASSERT_TRUE(writeFileAtomically(folder / "new.dat", "x"));
    ::umask(oldMask);
    EXPECT_EQ(modeOf(folder / "new.dat"), 0600u);

    folder.write("shared.dat", "x");
    ::chmod((folder / "shared.dat").c_str(), 0644);
    // A file that already existed keeps its 0644 after replacement, even though new files get
    // 0600.
    ASSERT_TRUE(writeFileAtomically(folder / "shared.dat", "y"));
    EXPECT_EQ(modeOf(folder / "shared.dat"), 0644u);

    // The program's own file: exactly the owner's, new or replaced.
    ASSERT_TRUE(writeFileAtomically(folder / "shared.dat", "z", WriteOptions{.exactMode = 0700}));
    EXPECT_EQ(modeOf(folder / "shared.dat"), 0700u);
    // exactMode also applies to a file that did not exist before.
    ASSERT_TRUE(writeFileAtomically(folder / "program", "z", WriteOptions{.exactMode = 0700}));
    EXPECT_EQ(modeOf(folder / "program"), 0700u);
}

TEST(AtomicWrite, WritesThroughLinksAndKeepsThem) {
    test::TempFolder folder;
    test::TempFolder elsewhere;
    elsewhere.write("real.dat", "old");
    ::chmod((elsewhere / "real.dat").c_str(), 0640);
    fs::create_directory(folder / "sub");
    // The chain runs through two links: data.dat is relative and points to sub/step.dat, which is
    // absolute and points to the real file. The write must follow both and replace only the final
    // file.
    fs::create_symlink(elsewhere / "real.dat", folder / "sub" / "step.dat"); // absolute
    fs::create_symlink("sub/step.dat", folder / "data.dat");                 // relative, to a link

    ASSERT_TRUE(writeFileAtomically(folder / "data.dat", "new"));
    EXPECT_TRUE(fs::is_symlink(folder / "data.dat"));
    EXPECT_TRUE(fs::is_symlink(folder / "sub" / "step.dat"));
    EXPECT_EQ(elsewhere.read("real.dat"), "new");
    EXPECT_EQ(modeOf(elsewhere / "real.dat"), 0640u);
    // Neither folder gains a file: both links stay links, and no temporary file is left behind.
    EXPECT_EQ(namesIn(elsewhere.path()), std::vector<std::string>{"real.dat"});
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"data.dat", "sub"}));

    // A link that leads nowhere yet: the file it names is created, the link stays.
    fs::create_symlink(elsewhere / "later.dat", folder / "later.dat");
    ASSERT_TRUE(writeFileAtomically(folder / "later.dat", "made"));
    EXPECT_TRUE(fs::is_symlink(folder / "later.dat"));
    EXPECT_EQ(elsewhere.read("later.dat"), "made");
    // A file created through a dangling link gets the same 0600 as any new file.
    EXPECT_EQ(modeOf(elsewhere / "later.dat"), 0600u);

    // The program's file replaces a link of its name instead.
    fs::create_symlink(elsewhere / "real.dat", folder / "program");
    // With replaceLink the link itself is swapped for a regular file. The file it pointed to keeps
    // the "new" it was given above.
    ASSERT_TRUE(writeFileAtomically(folder / "program", "image", WriteOptions{.exactMode = 0700, .replaceLink = true}));
    EXPECT_FALSE(fs::is_symlink(folder / "program"));
    EXPECT_EQ(elsewhere.read("real.dat"), "new");
}

// The four targets are a link to a device, a directory, a FIFO, and a link that points to itself,
// so resolving it loops. Each must fail with WriteFailed and be left in place.
TEST(AtomicWrite, RefusesToReplaceAnythingButARegularFile) {
    test::TempFolder folder;
    fs::create_symlink("/dev/null", folder / "device.dat");
    fs::create_directory(folder / "folder.dat");
    ::mkfifo((folder / "pipe.dat").c_str(), 0600);
    fs::create_symlink("loop.dat", folder / "loop.dat");
    for (const char* name : {"device.dat", "folder.dat", "pipe.dat", "loop.dat"}) {
        SCOPED_TRACE(name);
        const auto status = writeFileAtomically(folder / name, "bytes");
        ASSERT_FALSE(status);
        EXPECT_EQ(status.error().code, ErrorCode::WriteFailed);
    }
    EXPECT_TRUE(fs::is_symlink(folder / "device.dat"));
    EXPECT_TRUE(fs::is_fifo(folder / "pipe.dat"));
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"device.dat", "folder.dat", "loop.dat", "pipe.dat"}));
}

// The case's step as an int, plus one, is used as the call number to fail. That matches only while
// a single-file save calls the hook once per step, in enum order, starting from Write.
TEST(AtomicWrite, AFailureAtAnyStepLeavesTheOldFileOrTheWholeNewOne) {
    // Write and sync fail before the rename: the old file. Rename and folder sync fail after it:
    // the new file, reported as a failure since it may not be on disk yet.
    const struct {
        WriteStep step;
        const char* after;
    } cases[] = {
        {WriteStep::Write, "old"},
        {WriteStep::Sync, "old"},
        {WriteStep::Rename, "new content"},
        {WriteStep::SyncFolder, "new content"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        test::TempFolder folder;
        folder.write("f.dat", "old");
        FailingStep failing(static_cast<int>(c.step) + 1);
        const auto status = writeFileAtomically(folder / "f.dat", "new content");
        ASSERT_FALSE(status);
        EXPECT_EQ(status.error().code, ErrorCode::WriteFailed);
        EXPECT_EQ(folder.read("f.dat"), c.after);
        // Whether the fault came before or after the rename, no temporary file is left in the
        // folder.
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"f.dat"});
    }
}

TEST(WriteTogether, AllFilesChangeOrNoneAfterAFailureAtAnyStep) {
    // Every step of the save is made to fail in turn; finishing the save afterwards (as the next
    // read does) gives wholly the old files or wholly the new ones, and leaves nothing behind.
    int steps = 0;
    {
        test::TempFolder folder;
        // A FailingStep of 0 never fails, so this run only counts how many hook calls a two-file
        // save makes. The loop below then fails each of them in turn.
        FailingStep counting(0);
        ASSERT_TRUE(writeFilesTogether(folder / ".commit", {{folder / "a.dat", "new a"}, {folder / "b.dat", "new b"}}));
        steps = int(counting.steps.size());
    }
    ASSERT_GE(steps, 12); // a and b written and synced, the folder synced, the record, the renames
    int sawNew = 0;
    int sawOld = 0;
    for (int n = 1; n <= steps; ++n) {
        SCOPED_TRACE(n);
        test::TempFolder folder;
        folder.write("a.dat", "old a");
        folder.write("b.dat", "old b");
        // The save runs inside its own scope, so the FailingStep is destroyed and the hook cleared
        // before finishInterruptedWrite runs without faults.
        Status status = Ok{};
        {
            FailingStep failing(n);
            status = writeFilesTogether(folder / ".commit", {{folder / "a.dat", "new a"}, {folder / "b.dat", "new b"}});
        }
        // This plays the part of the next read: it completes a committed change, or leaves the old
        // files as they were, and removes what the save left behind.
        ASSERT_TRUE(finishInterruptedWrite(folder / ".commit", {folder / "a.dat", folder / "b.dat"}));
        const std::string a = folder.read("a.dat");
        const std::string b = folder.read("b.dat");
        // A save may report failure and still end up new, for example when a fault comes after the
        // commit. Only a reported success with old contents is wrong.
        if (a == "new a") {
            EXPECT_EQ(b, "new b");
            ++sawNew;
        } else {
            EXPECT_FALSE(status) << "a save that changed nothing must not report success";
            EXPECT_EQ(a, "old a");
            EXPECT_EQ(b, "old b");
            ++sawOld;
        }
        EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"a.dat", "b.dat"}));
    }
    // Both endings must occur across the steps, so the fault points fall on both sides of the
    // commit.
    EXPECT_GT(sawNew, 0);
    EXPECT_GT(sawOld, 0);
}

TEST(WriteTogether, ACommitWhoseRenamesKeepFailingIsReportedAndCompletedByTheNextRead) {
    // Renames refused after the commit: the save is retried at once, and when that is refused too
    // it is a failure, never a success; the record keeps the change for the next read.
    test::TempFolder folder;
    folder.write("a.dat", "old a");
    folder.write("b.dat", "old b");
    // The commit record's own rename is let through, so the commit takes place and only the
    // renames of the data files are refused.
    const auto dataFile = [](const fs::path& target) { return target.filename() != ".commit"; };
    setWriteFaultHook(
        [&](WriteStep step, const fs::path& target) { return step == WriteStep::Rename && dataFile(target); });
    const Status status =
        writeFilesTogether(folder / ".commit", {{folder / "a.dat", "new a"}, {folder / "b.dat", "new b"}});
    setWriteFaultHook({});
    ASSERT_FALSE(status);
    // The detail must tell the user that the change will be finished on the next read.
    EXPECT_NE(status.error().detail.find("completed when the files are next read"), std::string::npos)
        << status.error().detail;
    // The record stays on disk because its change has not been applied yet.
    EXPECT_TRUE(fs::exists(folder / ".commit"));
    ASSERT_TRUE(finishInterruptedWrite(folder / ".commit", {folder / "a.dat", folder / "b.dat"}));
    EXPECT_EQ(folder.read("a.dat"), "new a");
    EXPECT_EQ(folder.read("b.dat"), "new b");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"a.dat", "b.dat"}));

    // One refused rename is finished by the retry: the save succeeds whole.
    int renames = 0;
    // renames counts only data-file renames. Refusing just the first one leaves the immediate
    // retry free to finish the save.
    setWriteFaultHook([&](WriteStep step, const fs::path& target) {
        return step == WriteStep::Rename && dataFile(target) && ++renames == 1;
    });
    const Status retried =
        writeFilesTogether(folder / ".commit", {{folder / "a.dat", "newer a"}, {folder / "b.dat", "newer b"}});
    setWriteFaultHook({});
    EXPECT_TRUE(retried);
    EXPECT_EQ(folder.read("a.dat"), "newer a");
    EXPECT_EQ(folder.read("b.dat"), "newer b");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"a.dat", "b.dat"}));
}

TEST(WriteTogether, SeveralFilesOfAFolderGoThroughItsCommitRecord) {
    test::TempFolder folder;
    folder.write("a.dat", "old a");
    // A change that an earlier run committed but did not finish comes first.
    folder.write(".a.dat.fernvale-tmp-Zz00Zz", "committed a");
    // The record is a header line followed by a pair of lines: a target name, then its temporary
    // file's name.
    folder.write(kCommitRecordName, "Fernvale commit record\r\na.dat\r\n.a.dat.fernvale-tmp-Zz00Zz\r\n");
    // While an unfinished record lies in the folder, a new save is refused with Refused instead of
    // overwriting it.
    EXPECT_EQ(writeFilesAtomically({{folder / "a.dat", "new a"}}).error().code, ErrorCode::Refused);
    // Finishing applies the earlier committed change, so a.dat ends up with "committed a", not
    // "old a".
    ASSERT_TRUE(finishInterruptedWrite(folder / kCommitRecordName, {folder / "a.dat"}));
    EXPECT_EQ(folder.read("a.dat"), "committed a");

    // Two files of one folder are saved together, and the folder ends up holding only them: no
    // record and no temporaries.
    ASSERT_TRUE(writeFilesAtomically({{folder / "a.dat", "new a"}, {folder / "b.dat", "new b"}}));
    EXPECT_EQ(folder.read("a.dat"), "new a");
    EXPECT_EQ(folder.read("b.dat"), "new b");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"a.dat", "b.dat"}));
}

// Three sets are refused, each alongside a valid a.dat: a directory as a target, a target in a
// subfolder, and two names for one file through a link. None of them changes a.dat or leaves a new
// file behind.
TEST(WriteTogether, RefusesBeforeWritingAnything) {
    test::TempFolder folder;
    folder.write("a.dat", "old a");
    fs::create_directory(folder / "b.dat");
    EXPECT_FALSE(writeFilesTogether(folder / ".commit", {{folder / "a.dat", "new a"}, {folder / "b.dat", "new b"}}));
    fs::create_directory(folder / "sub");
    EXPECT_FALSE(writeFilesTogether(folder / ".commit", {{folder / "a.dat", "x"}, {folder / "sub" / "c.dat", "y"}}));
    fs::create_symlink("a.dat", folder / "same.dat");
    EXPECT_FALSE(writeFilesTogether(folder / ".commit", {{folder / "a.dat", "x"}, {folder / "same.dat", "y"}}));
    EXPECT_EQ(folder.read("a.dat"), "old a");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"a.dat", "b.dat", "same.dat", "sub"}));
}

// Each record names something other than a.dat and its temporary file of the writer's form, or
// breaks the header-and-pairs layout.
TEST(WriteTogether, AForeignOrDamagedRecordTouchesNothing) {
    const std::string temporary = ".a.dat.fernvale-tmp-Ab12Cd";
    const struct {
        const char* name;
        std::string record;
    } cases[] = {
        {"a file not allowed", "Fernvale commit record\r\nother.dat\r\n.other.dat.fernvale-tmp-Ab12Cd\r\n"},
        {"a temporary file of another name", "Fernvale commit record\r\na.dat\r\nb.dat\r\n"},
        {"a path instead of a name", "Fernvale commit record\r\na.dat\r\n../" + temporary + "\r\n"},
        {"no header", "a.dat\r\n" + temporary + "\r\n"},
        {"half a pair", "Fernvale commit record\r\na.dat\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        folder.write("a.dat", "a");
        folder.write("other.dat", "other");
        folder.write(temporary, "not to be renamed");
        folder.write(".commit", c.record);
        // A record that fails these checks is removed without renaming anything, and finishing
        // still reports success.
        ASSERT_TRUE(finishInterruptedWrite(folder / ".commit", {folder / "a.dat"}));
        EXPECT_EQ(folder.read("a.dat"), "a");
        EXPECT_EQ(folder.read("other.dat"), "other");
        EXPECT_FALSE(fs::exists(folder / ".commit"));
    }
    test::TempFolder empty;
    // With no record at all there is nothing to finish, and that counts as success.
    EXPECT_TRUE(finishInterruptedWrite(empty / ".commit", {empty / "a.dat"}));
}

// The swept form is a leading dot, a non-empty target name, the writer's suffix and exactly six
// characters. Letters and digits pass; a hyphen, five or seven characters, a missing dot or a
// missing target name do not.
TEST(TemporaryFiles, OnlyTheWritersExactFormIsSwept) {
    const struct {
        const char* name;
        bool swept;
    } cases[] = {
        {".sgrid.dat.fernvale-tmp-Ab3xYz", true},
        {".fernvale.fernvale-tmp-000000", true},
        {".sgrid.dat.fernvale-tmp-Ab3xY", false},   // five characters
        {".sgrid.dat.fernvale-tmp-Ab3xYz1", false}, // seven
        {".sgrid.dat.fernvale-tmp-Ab3x-z", false},
        {"sgrid.dat.fernvale-tmp-Ab3xYz", false}, // no leading dot
        {".fernvale-tmp-Ab3xYz", false},          // no target name
        {".sgrid.dat.fernvale-backup", false},
        {"sgrid.dat", false},
        {"sgrid.dat.damaged-20260307-140509", false},
    };
    test::TempFolder folder;
    for (const auto& c : cases) {
        folder.write(c.name, "x");
        EXPECT_EQ(isTemporaryFileName(c.name), c.swept) << c.name;
    }
    // A directory with a temporary name is kept, since only files are swept.
    fs::create_directory(folder / ".dir.fernvale-tmp-Ab3xYz"); // not a file: kept
    removeTemporaryFiles(folder.path());
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(folder / c.name), !c.swept) << c.name;
    EXPECT_TRUE(fs::exists(folder / ".dir.fernvale-tmp-Ab3xYz"));
    // The target name inside the temporary name must match exactly, so a name that merely shares a
    // prefix, in either direction, is rejected.
    EXPECT_TRUE(isTemporaryFileNameFor(".sgrid.dat.fernvale-tmp-Ab3xYz", "sgrid.dat"));
    EXPECT_FALSE(isTemporaryFileNameFor(".sgrid.dat.fernvale-tmp-Ab3xYz", "sgridc.dat"));
    EXPECT_FALSE(isTemporaryFileNameFor(".sgridc.dat.fernvale-tmp-Ab3xYz", "sgrid.dat"));
}

TEST(TemporaryFiles, ALivingWritersFileIsLeftAlone) {
    // A writer holds its temporary file locked until it renames it; the system drops the lock
    // when the writer ends, however it ends.
    test::TempFolder folder;
    folder.write(".sgrid.dat.fernvale-tmp-Ab3xYz", "being written");
    folder.write(".sgridc.dat.fernvale-tmp-Cd4xYz", "left by a killed writer");
    const int writer = ::open((folder / ".sgrid.dat.fernvale-tmp-Ab3xYz").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    // The return value is the number of files removed: the unlocked leftover counts, and the
    // locked file is skipped.
    EXPECT_EQ(removeTemporaryFiles(folder.path()), 1u);
    EXPECT_TRUE(fs::exists(folder / ".sgrid.dat.fernvale-tmp-Ab3xYz"));
    EXPECT_FALSE(fs::exists(folder / ".sgridc.dat.fernvale-tmp-Cd4xYz"));
    ::close(writer);
    // After close the lock is gone, so the same file is now swept.
    EXPECT_EQ(removeTemporaryFiles(folder.path()), 1u);
    EXPECT_FALSE(fs::exists(folder / ".sgrid.dat.fernvale-tmp-Ab3xYz"));
}

// The read runs in a child process, whose exit code carries the result: 0 for the expected
// content, 1 for other content, or 10 plus the error code. Only a link to a file is read; a
// dangling link gives FileNotFound and every other kind gives ReadFailed.
TEST(ReadFileBytes, HostileFileKindsAreRefusedWithoutBlocking) {
    for (const auto kind : test::kHostileKinds) {
        SCOPED_TRACE(test::hostileKindName(kind));
        test::TempFolder folder;
        test::TempFolder elsewhere;
        test::makeHostileFile(kind, folder / "f.dat", "content", elsewhere.path());
        ::chmod(folder.path().c_str(), 0755);
        ::chmod(elsewhere.path().c_str(), 0755);
        const int code = test::runInChild(
            [&] {
                auto bytes = readFileBytes(folder / "f.dat", 1024);
                if (bytes)
                    return *bytes == "content" ? 0 : 1;
                return 10 + static_cast<int>(bytes.error().code);
            },
            kind == test::HostileKind::NoPermission);
        const int readFailed = 10 + static_cast<int>(ErrorCode::ReadFailed);
        const int expected = kind == test::HostileKind::LinkToFile     ? 0
                             : kind == test::HostileKind::DanglingLink ? 10 + static_cast<int>(ErrorCode::FileNotFound)
                                                                       : readFailed;
        EXPECT_EQ(code, expected);
    }
}

TEST(ReadFileBytes, ReportsMissingAndOversizedFiles) {
    test::TempFolder folder;
    EXPECT_EQ(readFileBytes(folder / "none", 100).error().code, ErrorCode::FileNotFound);
    folder.write("big", std::string(200, 'x'));
    // A 200-byte file is TooLarge under a limit of 100 but is read whole under a limit of exactly
    // 200, so the limit includes its bound.
    EXPECT_EQ(readFileBytes(folder / "big", 100).error().code, ErrorCode::TooLarge);
    EXPECT_EQ(readFileBytes(folder / "big", 200)->size(), 200u);
}
