// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/store/StoreSystem.h"
#include "core/text/Result.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// The temporary copy through which a changed executable replaces the program, and the argument
// that tells the restarted program to remove it.
inline constexpr std::string_view kTempCopyName = "temp0a0.exe";
inline constexpr std::string_view kDeleteTempArgument = "deltemp";

// The file that the install rules put beside an installed program. Such a folder is treated like
// one this user cannot write: the program never changes it, and runs from its per-user copy, also
// when the installation lies in a folder the user owns (a per-user prefix such as ~/.local) or
// the user is root. Reinstalling therefore never touches anyone's data or passphrase.
inline constexpr std::string_view kInstallationMarkName = "fernvale.installation";

// Waits between attempts to remove or replace a file still held by a run that is ending, and
// how many attempts are made before giving up.
inline constexpr std::chrono::milliseconds kRetryPause{10};
inline constexpr int kMaxRetries = 500;

// What the program does after start-up.
struct StartupOutcome {
    bool endRun = false; // another run has taken over (or this one cannot go on)
    int exitCode = 0;
};

// The start-up of every run, before any window is created:
// 1. the working folder becomes the program's folder;
// 2. an installation (a folder this user cannot write, or one marked by kInstallationMarkName)
//    runs from its per-user copy
//    (userDataHome/<name>/<name>), made first with the default data files beside it, and
//    renewed with the installed program (keeping its passphrase) after an update;
// 3. "deltemp" as first argument removes the temporary copy;
// 4. a run of the temporary copy replaces the program named by its first argument with its own
//    image and starts it with "deltemp".
// A normal start also removes what an interrupted restart left behind.
StartupOutcome runStoreStartup(const std::vector<std::string>& args, StoreSystem& system);

// Whether the program in `folder` is an installation that runs from a per-user copy.
bool runsFromPerUserCopy(const std::filesystem::path& folder, StoreSystem& system);

// Where an installation's executable runs from for this user.
std::optional<std::filesystem::path> perUserCopyPath(const std::filesystem::path& executable, StoreSystem& system);

// The executable that holds the store of the installation whose program is `executable`: the
// per-user copy when the installation runs from one and that copy exists.
std::filesystem::path storeExecutable(const std::filesystem::path& executable, StoreSystem& system);

// The folder whose data files (prefs.dat, the legend, ...) the installation whose program is
// `executable` reads and writes: that of storeExecutable.
std::filesystem::path dataFolder(const std::filesystem::path& executable, StoreSystem& system);

// The program's own executable as a store of tagged values. The image is read from the running
// program on first need and grows only by appended records until commitExeImage makes it the
// program through the restart.
class ExecutableStore {
public:
    explicit ExecutableStore(StoreSystem& system) : m_system(system) {}

    // The value under the tag, or nothing (also when the program's image cannot be read).
    std::optional<std::string> readExeTag(std::string_view tag);
    // Adds a record to the in-memory image only. Refused for an empty tag, a value holding its
    // own end marker, or an image that could not be read.
    Status appendExeTag(std::string_view tag, std::string_view value);
    // Writes the image, whole, to the file `name` in the program's folder.
    Status saveExeImageAs(std::string_view name);
    // Writes the temporary copy and starts it with the program's file name in double quotes.
    // On success the caller ends the run at once, without its closing work; on failure nothing
    // of the program changed and the records appended since the image was read are dropped.
    Status commitExeImage();

private:
    Status load();

    StoreSystem& m_system;
    std::string m_image;
    std::size_t m_savedSize = 0; // the part of the image that is on disk
    bool m_loaded = false;
};

// The passphrase kept under kPassphraseTag: nothing when there is no record, Malformed when the
// record is not the base32 text of a passphrase of 5 to 16 characters.
Result<std::optional<std::string>> decodeStoredPassphrase(const std::optional<std::string>& value);

} // namespace fernvale
