// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/upkeep/InstallationTakeOver.h"

#include "core/legend/FolderLock.h"
#include "core/text/AsciiCase.h"

#include <algorithm>
#include <array>

namespace fernvale {
namespace {

namespace fs = std::filesystem;

// Builds the take-over units in the order of kTakenOverFiles: each name is a unit of its own,
// except that the legend counts file is skipped where it stands and instead joined to the legend
// cells file's unit, cells first, so the pair is read and kept or dropped together.
std::vector<std::vector<std::string>> takeOverUnits() {
    std::vector<std::vector<std::string>> units;
    for (const std::string_view name : kTakenOverFiles) {
        if (name == kLegendCountsFile)
            continue;
        if (name == kLegendCellsFile)
            units.push_back({kLegendCellsFile, kLegendCountsFile});
        else
            units.push_back({std::string(name)});
    }
    return units;
}

// A folder chosen in a file manager is outside input: scanning it for a differently spelt name
// stops here.
constexpr std::size_t kMaxScannedEntries = 100000;

// Strips trailing separators so that "/a/b/" and "/a/b" compare equal: a trailing separator leaves
// an empty filename, and parent_path drops it. The loop stops at a bare root such as "/", which
// has no relative path.
fs::path withoutTrailingSeparator(fs::path path) {
    while (!path.has_filename() && path.has_relative_path())
        path = path.parent_path();
    return path;
}

// fs::canonical needs the folder to exist. When it fails, the path is made absolute (or kept as
// given if that fails too) and normalised lexically, which resolves "." and ".." but not links.
// The trailing separator that lexically_normal keeps is then removed.
fs::path canonicalFolder(const fs::path& folder) {
    std::error_code ec;
    fs::path resolved = fs::canonical(folder, ec);
    if (ec) {
        resolved = fs::absolute(folder, ec);
        if (ec)
            resolved = folder;
        resolved = resolved.lexically_normal();
    }
    return withoutTrailingSeparator(resolved);
}

// The error_code overloads turn a failed query into false instead of an exception; the same holds
// in isSameFile, where a missing path gives false.
bool isRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool isSameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// A file stays pending only while it can still be taken over; its entry keeps the default
// TakenOver outcome until something clears isPending.
struct PendingFile {
    FileTakeOver entry;
    fs::path source;
    bool isPending{false};
};

// Reads one unit (a single file, or the legend pair) for the take-over: appends its entries to the
// report, and the old bytes of the files to take over to `contents`. A unit is taken over whole or
// not at all. `budget` is what the take-over may still hold in memory.
void readUnit(const std::vector<std::string>& names, const TakeOverPlaces& places, const TakeOverOptions& options,
              std::size_t& budget, std::vector<FileTakeOver>& report, std::vector<FileContent>& contents) {
    std::vector<PendingFile> files;
    for (const auto& name : names) {
        PendingFile file;
        file.entry.fileName = name;
        const fs::path target = places.installationFolder / name;
        // The checks run in this order, so a file missing from both folders is reported as missing
        // in the old one, and identity is tested only when both files exist.
        if (auto source = findOldInstallationFile(places.oldFolder, name); !source) {
            file.entry.outcome = FileTakeOverOutcome::MissingInOldFolder;
        } else if (!isRegularFile(target)) {
            file.entry.outcome = FileTakeOverOutcome::MissingInInstallation;
        } else if (isSameFile(*source, target)) {
            file.entry.outcome = FileTakeOverOutcome::SameFile;
        } else {
            file.source = *source;
            file.isPending = true;
        }
        files.push_back(std::move(file));
    }

    auto holdBackPartners = [&files](const std::string& reason) {
        for (auto& file : files) {
            if (file.isPending) {
                file.isPending = false;
                file.entry.outcome = FileTakeOverOutcome::PartnerNotTakenOver;
                file.entry.detail = reason;
            }
        }
    };
    // If any file of the unit is already out, every still-pending partner is held back, with the
    // name of the first file that is out as the reason. For a one-file unit this changes nothing,
    // since that file is the only one and is not pending.
    auto firstNotPending = std::find_if(files.begin(), files.end(), [](const PendingFile& f) { return !f.isPending; });
    if (firstNotPending != files.end())
        holdBackPartners(firstNotPending->entry.fileName);

    std::vector<FileContent> unit;
    std::size_t unitBytes = 0;
    for (auto& file : files) {
        if (!file.isPending)
            continue;
        // The read may use neither more than one file's limit nor what the whole budget has left
        // after this unit's earlier files. For example, with a budget of 100 and a first file of
        // 60 bytes, the second file gets a limit of 40. Since unitBytes never exceeds the budget,
        // the subtraction cannot wrap.
        const std::size_t limit = std::min(options.maxFileBytes, budget - unitBytes);
        auto bytes = readFileBytes(file.source, limit);
        if (!bytes) {
            file.isPending = false;
            file.entry.outcome = FileTakeOverOutcome::ReadFailed;
            // A TooLarge error is described by whichever limit applied. When both limits are
            // equal, the per-file wording is used.
            if (bytes.error().code != ErrorCode::TooLarge)
                file.entry.detail = bytes.error().detail;
            else if (limit == options.maxFileBytes)
                file.entry.detail = "larger than " + std::to_string(options.maxFileBytes) + " bytes";
            else
                file.entry.detail =
                    "the files taken over would come to more than " + std::to_string(options.maxTotalBytes) + " bytes";
            // The failed file is no longer pending, so it keeps ReadFailed. Partners already read
            // are still marked pending and become PartnerNotTakenOver. Their bytes are dropped
            // with the unit, and files after this one are never read.
            holdBackPartners(file.entry.fileName);
            unit.clear();
            break;
        }
        unitBytes += bytes->size();
        unit.push_back({places.installationFolder / file.entry.fileName, std::move(*bytes)});
    }
    // After a failed read the unit is empty while unitBytes may not be zero, so nothing is
    // charged; otherwise the budget shrinks by exactly the bytes kept.
    budget -= unit.empty() ? 0 : unitBytes;
    for (auto& content : unit)
        contents.push_back(std::move(content));
    // Every file of the unit gets an entry, in unit order, whatever its outcome.
    for (auto& file : files)
        report.push_back(std::move(file.entry));
}

std::string layoutText(PreferencesLayout layout) {
    switch (layout) {
    case PreferencesLayout::Older:
        return "converted from the older layout";
    case PreferencesLayout::Version7:
        return "taken over unchanged (Version 7)";
    case PreferencesLayout::Version7Point01:
        return "taken over unchanged (Version 7.01)";
    }
    return {};
}

std::string outcomeText(const FileTakeOver& file) {
    switch (file.outcome) {
    case FileTakeOverOutcome::TakenOver:
        return "taken over";
    case FileTakeOverOutcome::MissingInOldFolder:
        return "not in the old folder; kept as it was";
    case FileTakeOverOutcome::MissingInInstallation:
        return "not taken over, since this installation has no such file";
    case FileTakeOverOutcome::SameFile:
        return "already the same file in both folders";
    case FileTakeOverOutcome::PartnerNotTakenOver:
        return "not taken over without " + file.detail + "; kept as it was";
    case FileTakeOverOutcome::ReadFailed:
        return "could not be read (" + file.detail + "); kept as it was";
    }
    return {};
}

} // namespace

std::span<const std::string_view> takenOverFileNames() {
    return kTakenOverFiles;
}

// Only read failures and held-back partners count. A file missing on either side, or one that is
// the same file in both folders, is not a failure.
bool TakeOverReport::hasFailedFiles() const {
    return std::any_of(files.begin(), files.end(), [](const FileTakeOver& file) {
        return file.outcome == FileTakeOverOutcome::ReadFailed ||
               file.outcome == FileTakeOverOutcome::PartnerNotTakenOver;
    });
}

// Paths are compared component by component after canonicalFolder. fs::equivalent then catches the
// cases that differ in spelling but lead to one folder on disk.
bool isSameFolder(const fs::path& a, const fs::path& b) {
    if (canonicalFolder(a) == canonicalFolder(b))
        return true;
    return isSameFile(a, b);
}

// An empty folder gives nothing rather than a lookup relative to the working directory.
std::optional<fs::path> findOldInstallationFile(const fs::path& folder, std::string_view name) {
    if (folder.empty())
        return std::nullopt;
    std::error_code ec;
    const fs::path exact = folder / name;
    // symlink_status sees a dangling link as existing, so an exact name that is a broken link or
    // not a regular file gives nothing. In that case no other spelling is tried.
    if (fs::exists(fs::symlink_status(exact, ec)))
        return isRegularFile(exact) ? std::optional(exact) : std::nullopt;

    const std::string wanted = upperAscii(std::string(name));
    std::optional<fs::path> found;
    std::size_t scanned = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Beyond the scan limit the result is nothing, even if a match was already found.
        if (++scanned > kMaxScannedEntries)
            return std::nullopt;
        if (upperAscii(it->path().filename().string()) != wanted)
            continue;
        if (found)
            return std::nullopt;
        found = it->path();
    }
    // An iteration error, no match, or a match that is not a regular file gives nothing.
    if (ec || !found || !isRegularFile(*found))
        return std::nullopt;
    return found;
}

bool holdsPreferencesFile(const fs::path& folder) {
    return findOldInstallationFile(folder, kPreferencesFile).has_value();
}

// Each refusal returns before the lock is taken, so the installation folder is never touched on
// those paths. An empty oldFolder skips the same-folder check and ends as PreferencesNotFound.
TakeOverReport takeOverInstallation(const TakeOverPlaces& places, const TakeOverOptions& options) {
    TakeOverReport report;
    // This installation's own folder is refused however its path is written.
    if (!places.oldFolder.empty() && isSameFolder(places.oldFolder, places.installationFolder)) {
        report.status = TakeOverStatus::SameFolder;
        return report;
    }

    const auto oldPreferences = findOldInstallationFile(places.oldFolder, kPreferencesFile);
    if (!oldPreferences) {
        report.status = TakeOverStatus::PreferencesNotFound;
        return report;
    }
    auto lines = readTextLines(*oldPreferences, kPreferencesReadLimits);
    if (!lines) {
        report.status = TakeOverStatus::PreferencesUnreadable;
        report.detail = lines.error().code == ErrorCode::TooLarge ? "too large for a preferences file"
                                                                  : "could not be read: " + lines.error().detail;
        return report;
    }
    // The layout is recorded before conversion, so a report of PreferencesNotRecognised still
    // carries it.
    report.preferencesLayout = detectPreferencesLayout(*lines);
    auto converted = convertPreferences(std::move(*lines));
    if (!converted) {
        report.status = TakeOverStatus::PreferencesNotRecognised;
        report.detail = converted.error().detail;
        return report;
    }
    report.filledPreferenceLines = converted->filledLines;

    // The whole take-over is one change of this installation's folder, made under its lock:
    // prefs.dat and every data file replaced together, so that no failure and no kill leaves the
    // new alignment with some of the old data files. A change committed but interrupted before
    // its files were in place is completed by the next start of the window or the tool.
    auto lock = FolderLock::acquire(places.installationFolder);
    // The lock stays in scope until the function returns, across the read of the data files and
    // the write.
    if (!lock) {
        report.status = TakeOverStatus::NotWritten;
        report.detail = lock.error().detail;
        return report;
    }
    // prefs.dat is the first content and is charged against the total first. With a total of 1000
    // and a 300-byte prefs.dat, the data files may hold 700 bytes; a prefs.dat over the total
    // leaves a budget of 0 instead of wrapping.
    std::vector<FileContent> contents{
        FileContent{places.installationFolder / kPreferencesFile, joinLines(converted->lines)}};
    std::size_t budget = options.maxTotalBytes - std::min(options.maxTotalBytes, contents.front().bytes.size());
    std::vector<FileTakeOver> files;
    for (const auto& unit : takeOverUnits())
        readUnit(unit, places, options, budget, files, contents);
    // prefs.dat and all kept data files go to writeFiles in one call. On failure the per-file
    // entries are discarded, so the report lists none.
    const Status written = options.writeFiles(contents);
    if (!written) {
        report.status = TakeOverStatus::NotWritten;
        report.detail = written.error().detail;
        return report;
    }
    report.status = TakeOverStatus::Completed;
    report.files = std::move(files);
    return report;
}

std::string takeOverWarning(const TakeOverReport& report) {
    switch (report.status) {
    case TakeOverStatus::Completed:
        return takeovermsg::kMustRestart;
    case TakeOverStatus::SameFolder:
        return takeovermsg::kSameFolder;
    case TakeOverStatus::PreferencesNotFound:
        return takeovermsg::kPreferencesNotFound;
    case TakeOverStatus::PreferencesUnreadable:
        return takeovermsg::kPreferencesUnreadable;
    case TakeOverStatus::PreferencesNotRecognised:
        return takeovermsg::kPreferencesNotRecognised;
    case TakeOverStatus::NotWritten:
        return takeovermsg::kNotWritten;
    }
    return {};
}

std::vector<std::string> describeTakeOver(const TakeOverReport& report) {
    std::vector<std::string> lines;
    const std::string prefs = std::string(kPreferencesFile) + ": ";
    switch (report.status) {
    case TakeOverStatus::SameFolder:
    case TakeOverStatus::PreferencesNotFound:
        return lines;
    case TakeOverStatus::PreferencesUnreadable:
    case TakeOverStatus::PreferencesNotRecognised:
        lines.push_back(prefs + report.detail);
        return lines;
    case TakeOverStatus::NotWritten:
        lines.push_back("nothing was taken over: " + report.detail);
        return lines;
    case TakeOverStatus::Completed:
        break;
    }
    // takeOverInstallation sets the layout before it can complete, so the Older fallback is
    // reached only for a report built some other way.
    std::string first = prefs + layoutText(report.preferencesLayout.value_or(PreferencesLayout::Older));
    if (report.filledPreferenceLines == 1)
        first += "; its missing last line was taken as empty";
    else if (report.filledPreferenceLines > 1)
        first += "; its " + std::to_string(report.filledPreferenceLines) + " missing last lines were taken as empty";
    lines.push_back(std::move(first));
    for (const auto& file : report.files)
        lines.push_back(file.fileName + ": " + outcomeText(file));
    return lines;
}

} // namespace fernvale
