// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/upkeep/InstallationTakeOver.h"

#include "core/upkeep/PreferencesConversion.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

using namespace fernvale;
namespace fs = std::filesystem;
using Outcome = FileTakeOverOutcome;

namespace {

// One subfolder per golden case, each holding an input and the expected result.
const fs::path kTakeOverData = fs::path(FERNVALE_TEST_DATA_DIR) / "takeover";

// Maps each entry's file name to its bytes, reading at most 1 MiB each. An unreadable entry fails
// the test and maps to an empty string, so the comparison can still run.
std::map<std::string, std::string> folderContents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        auto bytes = readFileBytes(entry.path(), 1 << 20);
        EXPECT_TRUE(bytes) << entry.path();
        files[entry.path().filename().string()] = bytes ? *bytes : std::string();
    }
    return files;
}

// An old installation and this one side by side in a scratch folder.
struct Installations {
    // old and current are built from scratch, so scratch must stay declared first: members are
    // initialised in declaration order.
    test::TempFolder scratch;
    fs::path old = scratch / "old";
    fs::path current = scratch / "current";

    Installations() {
        fs::create_directories(old);
        fs::create_directories(current);
    }
    // The input folder holds an "old" subfolder and an "installation" subfolder; the latter
    // becomes this installation.
    void copyFrom(const fs::path& input) {
        fs::copy(input / "old", old, fs::copy_options::recursive);
        fs::copy(input / "installation", current, fs::copy_options::recursive);
    }
    void writeOld(const std::string& name, std::string_view bytes) const { scratch.write("old/" + name, bytes); }
    void writeCurrent(const std::string& name, std::string_view bytes) const {
        scratch.write("current/" + name, bytes);
    }
    std::string readCurrent(const std::string& name) const { return scratch.read("current/" + name); }
    // The old folder comes first, then this installation.
    TakeOverPlaces places() const { return {old, current}; }
};

// Every line ends with CR LF, the last one included.
std::string crlf(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* line : lines)
        out += std::string(line) + "\r\n";
    return out;
}

// A twenty-line prefs.dat that the take-over accepts from an old folder and converts.
const std::string kOlderPrefs =
    crlf({"1",  "2",  "3",  "4",  "5",   "6",     "7", "11",          "12",         "13",
          "14", "15", "16", "17", "400", "Arial", "9", "poLandscape", "poPortrait", "Print Check No"});
// This installation's own 27-line prefs.dat; the refusing tests check that it comes through byte
// for byte.
const std::string kCurrentPrefs =
    crlf({"9", "9", "9",   "9",     "9",  "9",          "9",          "9", "9", "9", "9", "9",         "9", "9",
          "9", "9", "480", "Arial", "10", "poPortrait", "poPortrait", "",  "",  "",  "",  "Version 7", ""});

// The outcomes in report order, which the golden cases list file by file.
std::vector<Outcome> outcomesOf(const TakeOverReport& report) {
    std::vector<Outcome> outcomes;
    for (const auto& file : report.files)
        outcomes.push_back(file.outcome);
    return outcomes;
}

} // namespace

struct GoldenCase {
    const char* folder;
    PreferencesLayout layout;
    // How many preference lines the conversion had to supply. The short case needs 1, which the
    // description reports as its missing last line taken as empty.
    std::size_t filledLines;
    // addr, alegend, com, legend, rtn, sgrid, sgridc, SigEnc, SigEnc2
    std::vector<Outcome> outcomes;

    // Lets gtest name a failing case by its folder.
    friend std::ostream& operator<<(std::ostream& out, const GoldenCase& c) { return out << c.folder; }
};

class TakeOverGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(TakeOverGolden, ConvertsAndCopiesByteForByte) {
    const GoldenCase& c = GetParam();
    const fs::path data = kTakeOverData / c.folder;
    Installations places;
    places.copyFrom(data / "input");

    const TakeOverReport report = takeOverInstallation(places.places());
    ASSERT_EQ(report.status, TakeOverStatus::Completed) << report.detail;
    EXPECT_EQ(report.preferencesLayout, c.layout);
    EXPECT_EQ(report.filledPreferenceLines, c.filledLines);
    EXPECT_EQ(outcomesOf(report), c.outcomes);

    // Exactly the expected files, no temporary file left behind, and the old folder untouched.
    EXPECT_EQ(folderContents(places.current), folderContents(data / "expected"));
    EXPECT_EQ(folderContents(places.old), folderContents(data / "input" / "old"));
}

INSTANTIATE_TEST_SUITE_P(
    Installations, TakeOverGolden,
    testing::Values(GoldenCase{"older-layout",
                               PreferencesLayout::Older,
                               0,
                               {Outcome::TakenOver, Outcome::TakenOver, Outcome::TakenOver, Outcome::TakenOver,
                                Outcome::TakenOver, Outcome::TakenOver, Outcome::TakenOver, Outcome::TakenOver,
                                Outcome::MissingInInstallation}},
                    GoldenCase{"older-layout-short",
                               PreferencesLayout::Older,
                               1,
                               {Outcome::TakenOver, Outcome::MissingInInstallation, Outcome::TakenOver,
                                Outcome::MissingInOldFolder, Outcome::TakenOver, Outcome::TakenOver, Outcome::TakenOver,
                                Outcome::TakenOver, Outcome::MissingInOldFolder}},
                    GoldenCase{"version-7",
                               PreferencesLayout::Version7,
                               0,
                               {Outcome::TakenOver, Outcome::TakenOver, Outcome::TakenOver, Outcome::TakenOver,
                                Outcome::TakenOver, Outcome::PartnerNotTakenOver, Outcome::MissingInOldFolder,
                                Outcome::TakenOver, Outcome::TakenOver}}),
    [](const testing::TestParamInfo<GoldenCase>& param) {
        // gtest allows only letters, digits and underscores in parameter names, so the hyphens in
        // folder names become underscores.
        std::string name = param.param.folder;
        for (char& ch : name)
            if (ch == '-')
                ch = '_';
        return name;
    });

// The report lists prefs.dat first, then the nine files in fixed order. Files missing on either
// side are described as such rather than as failures.
TEST(TakeOver, ReportsWhatHappenedInWordsTheUserReads) {
    Installations places;
    places.copyFrom(kTakeOverData / "older-layout-short" / "input");
    const TakeOverReport report = takeOverInstallation(places.places());
    EXPECT_EQ(takeOverWarning(report), "Fernvale must be restarted!");
    EXPECT_EQ(describeTakeOver(report),
              (std::vector<std::string>{
                  "prefs.dat: converted from the older layout; its missing last line was taken as empty",
                  "addr.dat: taken over",
                  "alegend.dat: not taken over, since this installation has no such file",
                  "com.dat: taken over",
                  "legend.dat: not in the old folder; kept as it was",
                  "rtn.dat: taken over",
                  "sgrid.dat: taken over",
                  "sgridc.dat: taken over",
                  "SigEnc.bmp: taken over",
                  "SigEnc2.bmp: not in the old folder; kept as it was",
              }));
    // Nothing failed, yet the installation changed, which is why the warning asks for a restart.
    EXPECT_FALSE(report.hasFailedFiles());
    EXPECT_TRUE(report.hasChangedInstallation());
}

TEST(TakeOver, RefusesThisInstallationsOwnFolderHoweverItIsWritten) {
    Installations places;
    places.writeCurrent("prefs.dat", kOlderPrefs);
    places.writeCurrent("com.dat", "mine\r\n");
    fs::create_directory_symlink(places.current, places.scratch / "link");
    fs::create_directories(places.scratch / "sub");
    const fs::path current = places.current;
    // Seven spellings of this installation's folder: trailing separators, ".", "..", and a
    // directory link. Each must be refused as SameFolder with nothing written.
    const fs::path sameFolders[] = {
        current,
        current.string() + "/",
        current.string() + "//",
        current / "." / "",
        places.scratch / "sub" / ".." / "current",
        places.scratch / "link",
        places.scratch / "link" / "",
    };
    for (const auto& folder : sameFolders) {
        SCOPED_TRACE(folder.string());
        const TakeOverReport report = takeOverInstallation({folder, current});
        EXPECT_EQ(report.status, TakeOverStatus::SameFolder);
        EXPECT_EQ(takeOverWarning(report), "You cannot modify the files in the same directory as this program!");
        EXPECT_TRUE(describeTakeOver(report).empty());
        EXPECT_FALSE(report.hasChangedInstallation());
        EXPECT_EQ(places.readCurrent("prefs.dat"), kOlderPrefs);
    }
    // The installation folder itself may be given through a link or with a trailing separator.
    EXPECT_EQ(takeOverInstallation({current, places.scratch / "link" / ""}).status, TakeOverStatus::SameFolder);

    // Paths are compared resolved even where the folder does not exist yet.
    EXPECT_TRUE(isSameFolder(places.scratch / "later" / "", places.scratch / "sub" / ".." / "later"));
    // Different parents make these different folders, even though the last parts match.
    EXPECT_FALSE(isSameFolder(places.scratch / "later", places.scratch / "sub" / "later"));

    // Letter case tells folders apart on a file system that keeps it.
    fs::create_directories(places.scratch / "CURRENT");
    places.scratch.write("CURRENT/prefs.dat", kOlderPrefs);
    EXPECT_FALSE(isSameFolder(places.scratch / "CURRENT", current));
    // Being a distinct folder, it is taken over normally.
    EXPECT_EQ(takeOverInstallation({places.scratch / "CURRENT", current}).status, TakeOverStatus::Completed);
}

// Each refusal gives its own status and warning, an empty file list, and this installation
// unchanged.
TEST(TakeOver, RefusesBeforeChangingAnything) {
    struct Case {
        const char* name;
        std::optional<std::string> oldPrefs;
        TakeOverStatus status;
        const char* warning;
    } cases[] = {
        {"no prefs.dat", std::nullopt, TakeOverStatus::PreferencesNotFound,
         "The files required were not found in the selected folder!"},
        {"too large", "1\r\n" + std::string(kPreferencesReadLimits.maxBytes, 'x'),
         TakeOverStatus::PreferencesUnreadable,
         "The prefs.dat file in the selected folder could not be read. Nothing was changed."},
        {"not a preferences file", "Dear diary,\r\ntoday I wrote a check.\r\n",
         TakeOverStatus::PreferencesNotRecognised,
         "The prefs.dat file in the selected folder does not hold a check alignment that can be converted. "
         "Nothing was changed."},
        {"empty prefs.dat", "", TakeOverStatus::PreferencesNotRecognised,
         "The prefs.dat file in the selected folder does not hold a check alignment that can be converted. "
         "Nothing was changed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installations places;
        places.writeCurrent("prefs.dat", kCurrentPrefs);
        places.writeCurrent("com.dat", "mine\r\n");
        places.writeOld("com.dat", "theirs\r\n");
        if (c.oldPrefs)
            places.writeOld("prefs.dat", *c.oldPrefs);
        const TakeOverReport report = takeOverInstallation(places.places());
        EXPECT_EQ(report.status, c.status);
        EXPECT_EQ(takeOverWarning(report), c.warning);
        EXPECT_TRUE(report.files.empty());
        EXPECT_EQ(places.readCurrent("prefs.dat"), kCurrentPrefs);
        EXPECT_EQ(places.readCurrent("com.dat"), "mine\r\n");
    }

    // No folder chosen (the tree's root) holds no prefs.dat.
    EXPECT_EQ(takeOverInstallation({"", "/nonexistent"}).status, TakeOverStatus::PreferencesNotFound);
}

// prefs.dat and the data files are one change: a write that fails on any of them leaves every
// file of this installation as it was, never the new alignment with some of the old files.
TEST(TakeOver, AFailedWriteChangesNothing) {
    Installations places;
    places.writeOld("prefs.dat", kOlderPrefs);
    places.writeCurrent("prefs.dat", kCurrentPrefs);
    for (const char* name : {"addr.dat", "com.dat", "sgrid.dat", "sgridc.dat"}) {
        places.writeOld(name, std::string("old ") + name);
        places.writeCurrent(name, std::string("mine ") + name);
    }
    const auto before = folderContents(places.current);
    // The real writer, except for the file named here, as if the disk filled up on it; it notes
    // the files of each change it is given.
    std::vector<std::vector<std::string>> changes;
    auto failingFor = [&changes](const std::string& failing) {
        TakeOverOptions options;
        // The writer records the names of each call's files, then fails the whole call when the
        // chosen file is among them; otherwise it hands the files to the real writer.
        options.writeFiles = [failing, &changes](const std::vector<FileContent>& files) -> Status {
            changes.emplace_back();
            for (const auto& file : files)
                changes.back().push_back(file.path.filename().string());
            for (const auto& file : files)
                if (file.path.filename() == failing)
                    return makeError(ErrorCode::WriteFailed, "No space left on device");
            return writeFilesAtomically(files);
        };
        return options;
    };

    // Whether the first file, a middle one or the last one fails, the status is NotWritten and
    // every file matches the snapshot.
    for (const char* failing : {"prefs.dat", "addr.dat", "sgridc.dat"}) {
        SCOPED_TRACE(failing);
        changes.clear();
        const TakeOverReport refused = takeOverInstallation(places.places(), failingFor(failing));
        EXPECT_EQ(refused.status, TakeOverStatus::NotWritten);
        EXPECT_FALSE(refused.hasChangedInstallation());
        EXPECT_EQ(takeOverWarning(refused),
                  "The files of this installation could not be replaced. Nothing was changed.");
        EXPECT_EQ(describeTakeOver(refused),
                  std::vector<std::string>{"nothing was taken over: No space left on device"});
        EXPECT_EQ(folderContents(places.current), before);
        // Exactly one write call, with prefs.dat first and then the data files: the take-over
        // hands everything over as a single change and does not retry it.
        EXPECT_EQ(changes, (std::vector<std::vector<std::string>>{
                               {"prefs.dat", "addr.dat", "com.dat", "sgrid.dat", "sgridc.dat"}}));
    }

    // "none" matches no file, so every file goes through the real writer.
    const TakeOverReport report = takeOverInstallation(places.places(), failingFor("none"));
    ASSERT_EQ(report.status, TakeOverStatus::Completed);
    EXPECT_FALSE(report.hasFailedFiles());
    EXPECT_EQ(places.readCurrent("addr.dat"), "old addr.dat");
    EXPECT_EQ(places.readCurrent("sgridc.dat"), "old sgridc.dat");
}

// Every file the take-over replaces is held at once, so together they stay within a bound: a file
// past it is not taken over, and says why.
TEST(TakeOver, HoldsAtMostItsBoundOfFilesAtOnce) {
    Installations places;
    places.writeOld("prefs.dat", kOlderPrefs);
    places.writeCurrent("prefs.dat", kCurrentPrefs);
    places.writeOld("com.dat", std::string(40, 'c'));
    places.writeCurrent("com.dat", "mine");
    places.writeOld("rtn.dat", std::string(40, 'r'));
    places.writeCurrent("rtn.dat", "mine");
    const auto lines = splitLines(kOlderPrefs);
    ASSERT_TRUE(lines);
    const auto converted = convertPreferences(*lines);
    ASSERT_TRUE(converted);
    // Room for the new prefs.dat and one of the two files.
    TakeOverOptions options;
    // The room is the converted prefs.dat plus 60 bytes. com.dat (index 2, 40 bytes) comes first
    // and fits; rtn.dat (index 4) would bring the data files to 80 bytes, past 60, so it is
    // refused with a reason that names the bound.
    options.maxTotalBytes = joinLines(converted->lines).size() + 60;
    const TakeOverReport report = takeOverInstallation(places.places(), options);
    ASSERT_EQ(report.status, TakeOverStatus::Completed);
    EXPECT_EQ(report.files[2].outcome, Outcome::TakenOver);
    EXPECT_EQ(report.files[4], (FileTakeOver{"rtn.dat", Outcome::ReadFailed,
                                             "the files taken over would come to more than " +
                                                 std::to_string(options.maxTotalBytes) + " bytes"}));
    EXPECT_EQ(places.readCurrent("com.dat"), std::string(40, 'c'));
    EXPECT_EQ(places.readCurrent("rtn.dat"), "mine");
}

TEST(TakeOver, NeverTouchesAFileThatIsItsOwnSource) {
    Installations places;
    places.writeOld("prefs.dat", kOlderPrefs);
    places.writeCurrent("prefs.dat", kCurrentPrefs);
    places.writeCurrent("com.dat", "shared payees\r\n");
    places.writeCurrent("addr.dat", "shared addresses\r\n");
    places.writeCurrent("rtn.dat", "my return address\r\n");
    // Old com.dat is a symbolic link to this installation's file and old addr.dat a hard link to
    // it, so each is one file under two names.
    fs::create_symlink(places.current / "com.dat", places.old / "com.dat");
    fs::create_hard_link(places.current / "addr.dat", places.old / "addr.dat");
    // A link the other way round: this installation's file leads into the old folder.
    places.writeOld("rtn.dat", "old return address\r\n");
    fs::remove(places.current / "rtn.dat");
    fs::create_symlink(places.old / "rtn.dat", places.current / "rtn.dat");

    const TakeOverReport report = takeOverInstallation(places.places());
    ASSERT_EQ(report.status, TakeOverStatus::Completed);
    // All three are SameFile, so none is written: each keeps its contents, and the old rtn.dat
    // behind the reversed link stays as it was.
    EXPECT_EQ(report.files[0].outcome, Outcome::SameFile);
    EXPECT_EQ(report.files[2].outcome, Outcome::SameFile);
    EXPECT_EQ(report.files[4].outcome, Outcome::SameFile);
    EXPECT_EQ(places.readCurrent("com.dat"), "shared payees\r\n");
    EXPECT_EQ(places.readCurrent("addr.dat"), "shared addresses\r\n");
    EXPECT_EQ(places.scratch.read("old/rtn.dat"), "old return address\r\n");
}

TEST(TakeOver, ReadsOldFilesWithinBounds) {
    Installations places;
    places.writeOld("prefs.dat", kOlderPrefs);
    places.writeCurrent("prefs.dat", kCurrentPrefs);
    places.writeOld("SigEnc.bmp", std::string(100, '\x7f'));
    places.writeCurrent("SigEnc.bmp", "mine");
    places.writeOld("com.dat", std::string(64, 'c'));
    places.writeCurrent("com.dat", "mine");
    places.writeOld("sgrid.dat", std::string(65, 'g'));
    places.writeOld("sgridc.dat", "5\r\n13\r\n");
    places.writeCurrent("sgrid.dat", "mine");
    places.writeCurrent("sgridc.dat", "mine");
    // A pipe of that name would block a plain read for ever; a folder cannot be copied.
    ASSERT_EQ(::mkfifo((places.old / "addr.dat").c_str(), 0600), 0);
    places.writeCurrent("addr.dat", "mine");
    fs::create_directories(places.old / "rtn.dat");
    places.writeCurrent("rtn.dat", "mine");

    TakeOverOptions options;
    // With a bound of 64, com.dat at exactly 64 bytes is taken over, while sgrid.dat (65) and
    // SigEnc.bmp (100) are refused, so the bound includes its value.
    options.maxFileBytes = 64;
    const TakeOverReport report = takeOverInstallation(places.places(), options);
    ASSERT_EQ(report.status, TakeOverStatus::Completed);
    EXPECT_EQ(report.files[0].outcome, Outcome::MissingInOldFolder);
    EXPECT_EQ(report.files[2].outcome, Outcome::TakenOver);
    EXPECT_EQ(report.files[4].outcome, Outcome::MissingInOldFolder);
    EXPECT_EQ(report.files[5], (FileTakeOver{"sgrid.dat", Outcome::ReadFailed, "larger than 64 bytes"}));
    // sgridc.dat goes only with sgrid.dat, so when sgrid.dat fails it keeps its own contents and
    // its detail names the partner.
    EXPECT_EQ(report.files[6], (FileTakeOver{"sgridc.dat", Outcome::PartnerNotTakenOver, "sgrid.dat"}));
    EXPECT_EQ(report.files[7], (FileTakeOver{"SigEnc.bmp", Outcome::ReadFailed, "larger than 64 bytes"}));
    EXPECT_EQ(places.readCurrent("sgrid.dat"), "mine");
    EXPECT_EQ(places.readCurrent("sgridc.dat"), "mine");
    EXPECT_EQ(places.readCurrent("SigEnc.bmp"), "mine");
    EXPECT_EQ(places.readCurrent("addr.dat"), "mine");
    EXPECT_EQ(places.readCurrent("com.dat"), std::string(64, 'c'));
}

TEST(TakeOver, FindsOldFilesSpeltInCapitals) {
    Installations places;
    places.writeOld("PREFS.DAT", kOlderPrefs);
    places.writeOld("Com.Dat", "old payees\r\n");
    places.writeOld("ADDR.DAT", "upper\r\n");
    places.writeOld("addr.DAT", "mixed\r\n");
    places.writeCurrent("prefs.dat", kCurrentPrefs);
    places.writeCurrent("com.dat", "mine\r\n");
    places.writeCurrent("addr.dat", "mine\r\n");
    // The preferences file is found whatever its letter case.
    EXPECT_TRUE(holdsPreferencesFile(places.old));

    const TakeOverReport report = takeOverInstallation(places.places());
    ASSERT_EQ(report.status, TakeOverStatus::Completed);
    EXPECT_EQ(report.files[2].outcome, Outcome::TakenOver);
    EXPECT_EQ(places.readCurrent("com.dat"), "old payees\r\n");
    // Two spellings of one name: neither is taken.
    EXPECT_EQ(report.files[0].outcome, Outcome::MissingInOldFolder);
    EXPECT_EQ(places.readCurrent("addr.dat"), "mine\r\n");
}

// A directory named prefs.dat does not count, and neither an empty path nor a missing folder holds
// the file.
TEST(TakeOver, ConvertIsOfferedOnlyForAFolderWithPreferences) {
    test::TempFolder scratch;
    EXPECT_FALSE(holdsPreferencesFile(scratch.path()));
    EXPECT_FALSE(holdsPreferencesFile(""));
    EXPECT_FALSE(holdsPreferencesFile(scratch / "missing"));
    fs::create_directories(scratch / "prefs.dat");
    EXPECT_FALSE(holdsPreferencesFile(scratch.path()));
    fs::remove(scratch / "prefs.dat");
    scratch.write("prefs.dat", kOlderPrefs);
    EXPECT_TRUE(holdsPreferencesFile(scratch.path()));
}
