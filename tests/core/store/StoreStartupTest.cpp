// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/StoreStartup.h"

#include "FakeStoreSystem.h"
#include "core/store/Base32.h"
#include "core/store/ExeTag.h"

#include <gtest/gtest.h>

using namespace fernvale;
using test::FakeStoreSystem;

namespace {

// The temporary copy's fixed name, beside the program, which commit writes and startup removes.
const std::filesystem::path kFolder = "/opt/fernvale";
const std::filesystem::path kProgram = kFolder / "fernvale";
const std::filesystem::path kTemp = kFolder / "temp0a0.exe";
// The literal is split so that the hex escape ends at 7F; written together, "\x7FE" would run on
// into the E.
const std::string kImage = "\x7F"
                           "ELF original program";

// The fake's default executable path equals kProgram, so each test starts as the installed program
// with only its image on disk.
struct StartupTest : ::testing::Test {
    FakeStoreSystem system;
    StartupTest() { system.files[kProgram] = kImage; }

    // The image with the passphrase record appended; the EXPECT fails the test if appendExeTag
    // refuses the value.
    std::string withRecord(const std::string& value) const {
        std::string image = kImage;
        EXPECT_TRUE(appendExeTag(image, kPassphraseTag, value));
        return image;
    }
    // The same files with the program running as its temporary copy.
    void runAsTempCopy(const std::string& image) {
        // The executable path must change too, since the fake reads the running image from files
        // at the executable path.
        system.files[kTemp] = image;
        system.executable = kTemp;
    }
};

} // namespace

// A plain start removes temp0a0.exe and the writer's temporaries for both the program and the
// copy, keeps other files, and starts nothing.
TEST_F(StartupTest, NormalStartSetsTheFolderAndRemovesRestartLeftovers) {
    system.files[kTemp] = withRecord("MFRGG");
    system.files[kFolder / ".fernvale.fernvale-tmp-h4LfWr"] = "half written";
    system.files[kFolder / ".temp0a0.exe.fernvale-tmp-h4LfWr"] = "half written";
    system.files[kFolder / "prefs.dat"] = "prefs";

    const auto outcome = runStoreStartup({}, system);
    EXPECT_FALSE(outcome.endRun);
    EXPECT_EQ(system.workingFolder, kFolder);
    EXPECT_FALSE(system.files.contains(kTemp));
    EXPECT_FALSE(system.files.contains(kFolder / ".fernvale.fernvale-tmp-h4LfWr"));
    EXPECT_FALSE(system.files.contains(kFolder / ".temp0a0.exe.fernvale-tmp-h4LfWr"));
    EXPECT_EQ(system.files.at(kProgram), kImage);
    EXPECT_TRUE(system.files.contains(kFolder / "prefs.dat"));
    EXPECT_TRUE(system.started.empty());
}

// With three failures, each failed removal is followed by one pause, and the fourth attempt erases
// the copy, so pauses ends at 3.
TEST_F(StartupTest, DeltempRemovesTheCopyRetryingABoundedNumberOfTimes) {
    system.files[kTemp] = "copy";
    system.removeFailures = 3;
    EXPECT_FALSE(runStoreStartup({"deltemp"}, system).endRun);
    EXPECT_FALSE(system.files.contains(kTemp));
    EXPECT_EQ(system.pauses, 3);

    // A copy that can never be removed: the start goes on after the last attempt.
    system.files[kTemp] = "copy";
    // Pausing stops at kMaxRetries, and the start still goes on instead of ending the run.
    system.removeFailures = 1'000'000;
    system.pauses = 0;
    EXPECT_FALSE(runStoreStartup({"deltemp"}, system).endRun);
    EXPECT_EQ(system.pauses, kMaxRetries);

    // Nothing to remove.
    system.files.erase(kTemp);
    system.removeFailures = 0;
    system.pauses = 0;
    // The fake's removeFile succeeds on a missing path, so there is no failure to retry and no
    // pause.
    EXPECT_FALSE(runStoreStartup({"deltemp"}, system).endRun);
    EXPECT_EQ(system.pauses, 0);
}

TEST_F(StartupTest, TempCopyReplacesTheProgramAndStartsItWithDeltemp) {
    // A quoted or a bare program name is handled the same way.
    for (const std::string arg : {"\"fernvale\"", "fernvale"}) {
        SCOPED_TRACE(arg);
        system.files[kProgram] = kImage;
        system.started.clear();
        const std::string image = withRecord("MFRGG");
        runAsTempCopy(image);
        // The first two writes fail; the copy keeps retrying, and the third write puts its image
        // in place.
        system.writeFailures = 2; // the first run is still ending

        const auto outcome = runStoreStartup({arg}, system);
        EXPECT_TRUE(outcome.endRun);
        EXPECT_EQ(outcome.exitCode, 0);
        EXPECT_EQ(system.files.at(kProgram), image);
        ASSERT_EQ(system.started.size(), 1u);
        // The replaced program is started with deltemp so that it removes the copy.
        EXPECT_EQ(system.started[0], (FakeStoreSystem::Started{kProgram, {"deltemp"}}));
    }
}

TEST_F(StartupTest, TempCopyRefusesArgumentsThatNameAnythingButAFileBesideIt) {
    system.files["/etc/passwd"] = "root";
    system.files[kFolder / "other"] = "data";
    runAsTempCopy(withRecord("MFRGG"));
    // The refused arguments are: none, an empty name, an empty quoted name, any path with a folder
    // part, the copy's own name in either case, ".", and a name with no file.
    const std::vector<std::vector<std::string>> argLists = {
        {},
        {""},
        {"\"\""},
        {"../fernvale"},
        {"/etc/passwd"},
        {"\"/etc/passwd\""},
        {"temp0a0.exe"},
        {"TEMP0A0.EXE"},
        {"."},
        {"missing"},
        {"sub/fernvale"},
    };
    for (const auto& args : argLists) {
        SCOPED_TRACE(args.empty() ? "(none)" : args[0]);
        // The whole-map snapshot shows that a refusal writes nothing and removes nothing, not even
        // leftovers.
        const auto before = system.files;
        const auto outcome = runStoreStartup(args, system);
        EXPECT_TRUE(outcome.endRun);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(system.files, before);
        EXPECT_TRUE(system.started.empty());
    }
}

TEST_F(StartupTest, TempCopyReplacesOnlyTheProgramItWasCopiedFrom) {
    // temp0a0.exe '"fernvale-check"' used to put the program's bytes in place of the tool.
    const std::string image = withRecord("MFRGG");
    // In these cases a target is replaced only when its bytes equal kImage or the copy's own
    // image. Another program, an empty file, and a file that merely starts with kImage are all
    // refused.
    const struct {
        const char* name;
        std::string bytes;
        bool replaced;
    } cases[] = {
        {"fernvale-check",
         "\x7F"
         "ELF another program",
         false},
        {"notes.txt", "", false},
        {"fernvale-longer", kImage + "and more than the copy holds", false},
        {"fernvale", kImage, true},
        {"fernvale-replaced-already", image, true}, // an earlier copy was killed after replacing it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        system.started.clear();
        system.files[kFolder / c.name] = c.bytes;
        runAsTempCopy(image);
        const auto before = system.files;
        // The name is quoted the same way commit passes it.
        const auto outcome = runStoreStartup({"\"" + std::string(c.name) + "\""}, system);
        EXPECT_TRUE(outcome.endRun);
        if (c.replaced) {
            EXPECT_EQ(outcome.exitCode, 0);
            EXPECT_EQ(system.files.at(kFolder / c.name), image);
            ASSERT_EQ(system.started.size(), 1u);
            EXPECT_EQ(system.started[0], (FakeStoreSystem::Started{kFolder / c.name, {"deltemp"}}));
        } else {
            EXPECT_EQ(outcome.exitCode, 1);
            EXPECT_EQ(system.files, before);
            EXPECT_TRUE(system.started.empty());
        }
    }
}

TEST_F(StartupTest, TempCopyGivesUpOnAProgramItCannotReplace) {
    runAsTempCopy(withRecord("MFRGG"));
    // Every write fails, so after kMaxRetries pauses the copy exits 1, leaves the program
    // unchanged, and still starts the program with deltemp.
    system.writeFailures = 1'000'000;
    const auto outcome = runStoreStartup({"\"fernvale\""}, system);
    EXPECT_TRUE(outcome.endRun);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(system.pauses, kMaxRetries);
    EXPECT_EQ(system.files.at(kProgram), kImage);
    // The unchanged program comes back and removes the copy; it will ask for the passphrase again.
    ASSERT_EQ(system.started.size(), 1u);
    EXPECT_EQ(system.started[0], (FakeStoreSystem::Started{kProgram, {"deltemp"}}));
}

// Only the listed .dat files count as default data; SigEnc.bmp stays behind. The copy is started
// with no arguments.
TEST_F(StartupTest, ReadOnlyInstallationMovesToAPerUserCopyWithTheDefaultData) {
    const std::filesystem::path copyFolder = "/home/ann/.local/share/fernvale";
    system.readOnlyFolders.insert(kFolder);
    for (const char* name : {"prefs.dat", "com.dat", "sgrid.dat", "sgridc.dat", "addr.dat", "rtn.dat", "alegend.dat"})
        system.files[kFolder / name] = std::string("shipped ") + name;
    system.files[kFolder / "SigEnc.bmp"] = "not a default data file";

    auto outcome = runStoreStartup({}, system);
    EXPECT_TRUE(outcome.endRun);
    EXPECT_EQ(system.files.at(copyFolder / "fernvale"), kImage);
    EXPECT_EQ(system.files.at(copyFolder / "prefs.dat"), "shipped prefs.dat");
    EXPECT_EQ(system.files.at(copyFolder / "alegend.dat"), "shipped alegend.dat");
    EXPECT_FALSE(system.files.contains(copyFolder / "SigEnc.bmp"));
    ASSERT_EQ(system.started.size(), 1u);
    EXPECT_EQ(system.started[0], (FakeStoreSystem::Started{copyFolder / "fernvale", {}}));

    // The next start only starts the copy, whose store and data are the user's now; a data
    // file the user lost is put back.
    system.files[copyFolder / "fernvale"] = withRecord("MFRGG");
    system.files[copyFolder / "prefs.dat"] = "the user's prefs";
    // A default data file missing from the copy folder is copied again from the installation,
    // while the user's own prefs.dat is kept.
    system.files.erase(copyFolder / "com.dat");
    system.started.clear();
    outcome = runStoreStartup({}, system);
    EXPECT_TRUE(outcome.endRun);
    EXPECT_EQ(system.files.at(copyFolder / "fernvale"), withRecord("MFRGG"));
    EXPECT_EQ(system.files.at(copyFolder / "prefs.dat"), "the user's prefs");
    EXPECT_EQ(system.files.at(copyFolder / "com.dat"), "shipped com.dat");
    EXPECT_EQ(system.started.size(), 1u);
    // storeExecutable names the per-user copy as the file that holds the store.
    EXPECT_EQ(storeExecutable(kProgram, system), copyFolder / "fernvale");
}

TEST_F(StartupTest, PerUserCopyFollowsAnUpdatedInstallationAndKeepsItsPassphrase) {
    const std::filesystem::path copy = "/home/ann/.local/share/fernvale/fernvale";
    system.readOnlyFolders.insert(kFolder);
    system.files[copy] = withRecord("MFRGGZDF");
    ASSERT_TRUE(runStoreStartup({}, system).endRun);
    // A copy whose image matches the installation apart from the record is left alone; after an
    // update it becomes the new image with the old record appended.
    EXPECT_EQ(system.files.at(copy), withRecord("MFRGGZDF")); // the same program: left alone

    const std::string updated = "\x7F"
                                "ELF updated program";
    system.files[kProgram] = updated;
    ASSERT_TRUE(runStoreStartup({}, system).endRun);
    std::string expected = updated;
    ASSERT_TRUE(appendExeTag(expected, kPassphraseTag, "MFRGGZDF"));
    EXPECT_EQ(system.files.at(copy), expected);

    // A copy that cannot be renewed still runs.
    system.files[kProgram] = "\x7F"
                             "ELF another update";
    // One failed write leaves the old copy in place, and it is still started.
    system.writeFailures = 1;
    system.started.clear();
    ASSERT_TRUE(runStoreStartup({}, system).endRun);
    EXPECT_EQ(system.files.at(copy), expected);
    EXPECT_EQ(system.started.size(), 1u);
}

TEST_F(StartupTest, MarkedInstallationRunsFromThePerUserCopyThoughItsFolderIsWritable) {
    // An installation in a folder its user owns (a per-user prefix), or run by root: the mark
    // alone keeps the program from ever changing the installed files.
    const std::filesystem::path copyFolder = "/home/ann/.local/share/fernvale";
    system.files[kFolder / std::string(kInstallationMarkName)] = "installed";
    system.files[kFolder / "alegend.dat"] = "shipped alegend.dat";
    // A snapshot of the installation folder, used to check that no run changes it.
    const auto installed = system.files;

    EXPECT_TRUE(runsFromPerUserCopy(kFolder, system));
    auto outcome = runStoreStartup({}, system);
    EXPECT_TRUE(outcome.endRun);
    ASSERT_EQ(system.started.size(), 1u);
    EXPECT_EQ(system.started[0], (FakeStoreSystem::Started{copyFolder / "fernvale", {}}));
    EXPECT_EQ(system.files.at(copyFolder / "alegend.dat"), "shipped alegend.dat");
    // The mark is not copied, so the copy's folder carries no mark and the copy runs in place
    // instead of moving again.
    EXPECT_FALSE(system.files.contains(copyFolder / std::string(kInstallationMarkName))); // the copy runs in place
    EXPECT_EQ(storeExecutable(kProgram, system), copyFolder / "fernvale");
    EXPECT_EQ(dataFolder(kProgram, system), copyFolder);

    // The copy got a passphrase; the installation is reinstalled with a rebuilt program.
    system.files[copyFolder / "fernvale"] = withRecord("MFRGG");
    system.files[copyFolder / "alegend.dat"] = "the user's archive";
    const std::string rebuilt = "\x7F"
                                "ELF rebuilt program";
    system.files[kProgram] = rebuilt;
    ASSERT_TRUE(runStoreStartup({}, system).endRun);
    std::string expected = rebuilt;
    ASSERT_TRUE(appendExeTag(expected, kPassphraseTag, "MFRGG"));
    EXPECT_EQ(system.files.at(copyFolder / "fernvale"), expected);
    EXPECT_EQ(system.files.at(copyFolder / "alegend.dat"), "the user's archive");

    // Nothing in the installation's folder was written or removed by any of these runs.
    for (const auto& [path, bytes] : system.files) {
        if (path.parent_path() == kFolder) {
            EXPECT_EQ(bytes, path == kProgram ? rebuilt : installed.at(path)) << path;
        }
    }
    EXPECT_TRUE(system.removed.empty());
}

TEST_F(StartupTest, UnmarkedWritableFolderRunsInPlace) {
    // The build tree's ready-to-run folder, or a copy of it made by hand.
    EXPECT_FALSE(runsFromPerUserCopy(kFolder, system));
    EXPECT_FALSE(runStoreStartup({}, system).endRun);
    EXPECT_TRUE(system.started.empty());
    EXPECT_EQ(storeExecutable(kProgram, system), kProgram);
    EXPECT_EQ(dataFolder(kProgram, system), kFolder);
}

TEST_F(StartupTest, ReadOnlyInstallationWithoutAPlaceForACopyRunsInPlace) {
    system.readOnlyFolders.insert(kFolder);
    // With no data home the program runs in place; a read-only copy folder does the same and
    // starts nothing.
    system.dataHome.reset();
    EXPECT_FALSE(runStoreStartup({}, system).endRun);
    EXPECT_EQ(storeExecutable(kProgram, system), kProgram);

    system.dataHome = "/home/ann/.local/share";
    system.readOnlyFolders.insert("/home/ann/.local/share/fernvale");
    EXPECT_FALSE(runStoreStartup({}, system).endRun);
    EXPECT_TRUE(system.started.empty());
}

TEST_F(StartupTest, CommitWritesTheTemporaryCopyAndStartsItWithTheQuotedName) {
    ExecutableStore store(system);
    EXPECT_EQ(store.readExeTag(kPassphraseTag), std::nullopt);
    // appendExeTag changes only the in-memory image; the program on disk stays the same until
    // commit.
    ASSERT_TRUE(store.appendExeTag(kPassphraseTag, base32Encode("abcde")));
    EXPECT_EQ(system.files.at(kProgram), kImage); // nothing on disk yet
    EXPECT_EQ(store.readExeTag(kPassphraseTag), base32Encode("abcde"));

    ASSERT_TRUE(store.commitExeImage());
    EXPECT_EQ(system.files.at(kTemp), withRecord(base32Encode("abcde")));
    EXPECT_EQ(system.files.at(kProgram), kImage);
    ASSERT_EQ(system.started.size(), 1u);
    // Commit writes the image with the record to temp0a0.exe, leaves the program untouched, and
    // starts the copy with the program's file name in quotes.
    EXPECT_EQ(system.started[0], (FakeStoreSystem::Started{kTemp, {"\"fernvale\""}}));
}

TEST_F(StartupTest, FailedCommitLeavesNothingBehind) {
    ExecutableStore store(system);
    ASSERT_TRUE(store.appendExeTag(kPassphraseTag, "MFRGG"));
    // If the start fails, the temporary copy is removed and the record is dropped from memory.
    system.startFails = true;
    EXPECT_FALSE(store.commitExeImage());
    EXPECT_FALSE(system.files.contains(kTemp));
    // The record is gone from memory too: the program asks again rather than use a value that
    // no later run would have.
    EXPECT_EQ(store.readExeTag(kPassphraseTag), std::nullopt);
    ASSERT_TRUE(store.appendExeTag(kPassphraseTag, "MFRGG"));

    system.startFails = false;
    // A read-only folder makes the write fail before anything is started, with the same cleanup as
    // a failed start.
    system.readOnlyFolders.insert(kFolder);
    EXPECT_FALSE(store.commitExeImage());
    EXPECT_FALSE(system.files.contains(kTemp));
    EXPECT_TRUE(system.started.empty());
    EXPECT_EQ(store.readExeTag(kPassphraseTag), std::nullopt);
}

TEST_F(StartupTest, UnreadableImageIsNeverWrittenOut) {
    // When the image cannot be read, reading finds nothing, and both append and commit fail
    // without writing anything.
    system.imageReadable = false;
    ExecutableStore store(system);
    EXPECT_EQ(store.readExeTag(kPassphraseTag), std::nullopt);
    EXPECT_FALSE(store.appendExeTag(kPassphraseTag, "MFRGG"));
    EXPECT_FALSE(store.commitExeImage());
    EXPECT_FALSE(system.files.contains(kTemp));
    EXPECT_EQ(system.files.at(kProgram), kImage);
}

TEST(StoredPassphrase, Decoding) {
    // No stored value is a success holding nullopt, not an error.
    EXPECT_EQ(*decodeStoredPassphrase(std::nullopt), std::nullopt);
    EXPECT_EQ(*decodeStoredPassphrase(base32Encode("ab cde")), "ab cde");
    EXPECT_EQ(*decodeStoredPassphrase("MFRGGZDF"), "abcde");
    for (const std::string& damaged :
         std::vector<std::string>{"MFRGG", "", "MFRGGZDF=", "mfrggzdf", "MFRGG ZDF", base32Encode(" abcde")}) {
        SCOPED_TRACE(damaged);
        auto result = decodeStoredPassphrase(damaged);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().code, ErrorCode::Malformed);
    }
}
