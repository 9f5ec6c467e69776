// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/DataFiles.h"
#include "core/text/Result.h"
#include "core/text/TextFile.h"
#include "core/upkeep/PreferencesConversion.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// The data files taken over after prefs.dat, in this order. Each is copied byte for byte.
// sgrid.dat and sgridc.dat, the legend's cells and their counts, are taken over together or not
// at all, since one without the other would not match.
std::span<const std::string_view> takenOverFileNames();

// An old installation's files are outside input: none is read past this size.
inline constexpr std::size_t kMaxTakenOverFileBytes = 256u * 1024 * 1024;

struct TakeOverPlaces {
    std::filesystem::path oldFolder;          // the folder the user chose; empty when none is
    std::filesystem::path installationFolder; // the folder of the running program and its files
};

// Seams for tests; the defaults are the real limits and the one atomic writer.
struct TakeOverOptions {
    std::size_t maxFileBytes = kMaxTakenOverFileBytes;
    std::size_t maxTotalBytes = kMaxTakenOverFileBytes; // all files together, held at once
    std::function<Status(const std::vector<FileContent>&)> writeFiles = writeFilesAtomically;
};

enum class TakeOverStatus {
    Completed,                // prefs.dat was written; see the files for the rest
    SameFolder,               // refused, nothing changed
    PreferencesNotFound,      // refused, nothing changed
    PreferencesUnreadable,    // the old prefs.dat could not be read; nothing changed
    PreferencesNotRecognised, // the old prefs.dat lacks its alignment numbers; nothing changed
    NotWritten,               // this installation's files could not be replaced; nothing changed
};

enum class FileTakeOverOutcome {
    TakenOver,
    MissingInOldFolder,    // this installation's file stays as it was
    MissingInInstallation, // only files this installation already has are replaced
    SameFile,              // both names lead to one file: there is nothing to take over
    PartnerNotTakenOver,   // the other file of the legend pair was not taken over
    ReadFailed,            // this installation's file stays as it was
};

struct FileTakeOver {
    std::string fileName; // as this installation names it
    FileTakeOverOutcome outcome{FileTakeOverOutcome::TakenOver};
    std::string detail; // the reason of a failure; the partner's name for PartnerNotTakenOver

    friend bool operator==(const FileTakeOver&, const FileTakeOver&) = default;
};

// Everything a take-over did, for the conversion window to show and the command-line tool to
// print.
struct TakeOverReport {
    TakeOverStatus status{TakeOverStatus::PreferencesNotFound};
    std::optional<PreferencesLayout> preferencesLayout; // once the old prefs.dat was read
    std::size_t filledPreferenceLines{0};
    std::vector<FileTakeOver> files; // one entry per data file, in take-over order, once prefs.dat was written
    std::string detail;              // the reason when prefs.dat could not be read, converted or written

    // This installation's files changed: the program must be restarted to work with them.
    bool hasChangedInstallation() const { return status == TakeOverStatus::Completed; }
    bool hasFailedFiles() const;
};

// Takes over an older installation: refuses this installation's own folder and a folder without
// prefs.dat; converts the old prefs.dat into the current layout and writes it as this
// installation's, and replaces each data file that both folders hold with the old one. A file
// that cannot be read is not taken over (the legend's pair only together). Everything else is
// written as one change under the folder's lock (writeFiles): temporary files beside the targets,
// committed, then renamed over them. A failure leaves every file of this installation as it was,
// a kill leaves them all old or all new (a committed change is completed by the next start), and
// a file that is its own source is never touched.
TakeOverReport takeOverInstallation(const TakeOverPlaces& places, const TakeOverOptions& options = {});

// Whether two paths name one folder: after resolving links, "." and "..", and trailing
// separators; and by identity on disk, which covers file systems that ignore letter case and
// folders mounted twice. Letter case counts wherever the file system keeps it apart.
bool isSameFolder(const std::filesystem::path& a, const std::filesystem::path& b);

// The regular file of that name in an old installation's folder. Files copied from a system that
// ignores letter case may be spelt "PREFS.DAT": when the exact name is absent, a single entry that
// differs only in ASCII letter case is taken; two such entries are ambiguous and give nothing.
std::optional<std::filesystem::path> findOldInstallationFile(const std::filesystem::path& folder,
                                                             std::string_view name);

// Whether Convert may be offered for this folder.
bool holdsPreferencesFile(const std::filesystem::path& folder);

namespace takeovermsg {
inline constexpr const char* kSameFolder = "You cannot modify the files in the same directory as this program!";
inline constexpr const char* kPreferencesNotFound = "The files required were not found in the selected folder!";
inline constexpr const char* kMustRestart = "Fernvale must be restarted!";
inline constexpr const char* kPreferencesUnreadable =
    "The prefs.dat file in the selected folder could not be read. Nothing was changed.";
inline constexpr const char* kPreferencesNotRecognised =
    "The prefs.dat file in the selected folder does not hold a check alignment that can be converted. "
    "Nothing was changed.";
inline constexpr const char* kNotWritten = "The files of this installation could not be replaced. Nothing was changed.";
} // namespace takeovermsg

// The warning that ends a take-over: one of the texts above.
std::string takeOverWarning(const TakeOverReport& report);

// One line for prefs.dat and one for each data file, in take-over order, saying what happened to
// it; empty when the take-over was refused before prefs.dat was written.
std::vector<std::string> describeTakeOver(const TakeOverReport& report);

} // namespace fernvale
