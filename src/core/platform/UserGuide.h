// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace fernvale {

// The folders that hold shared data by the XDG base directory rules: the user's own
// ($XDG_DATA_HOME, else ~/.local/share) and the system's ($XDG_DATA_DIRS, else /usr/local/share
// and /usr/share). Relative entries are invalid by those rules and are left out.
struct DataFolders {
    std::optional<std::filesystem::path> user; // nothing when no home folder is known
    std::vector<std::filesystem::path> system;
};

// The folders from the environment's values; a null pointer stands for an unset variable.
DataFolders dataFoldersFrom(const char* dataHome, const char* home, const char* dataDirs);
// The same from this process's environment.
DataFolders currentDataFolders();

// The environment variable through which an installed program tells the per-user copy it starts
// where the installation is (its program's folder).
inline constexpr const char* kInstallationFolderVariable = "FERNVALE_INSTALLATION";

// The places of the user guide's start page, the first that exists wins:
// 1. beside the program (the build tree's ready-to-run folder);
// 2. the installation's documentation, relative to the installed program's folder: that of the
//    running program, then `installationFolder` (the installation a per-user copy came from);
// 3. below each data folder, the user's first.
// Every candidate lies below one of the given folders: none is compiled into the program.
std::vector<std::filesystem::path> userGuideCandidates(const std::filesystem::path& programFolder,
                                                       const std::optional<std::filesystem::path>& installationFolder,
                                                       const DataFolders& folders);

// The guide's start page for the program in `programFolder`, or nothing when none is installed;
// the installation's folder comes from kInstallationFolderVariable when it is set to an absolute path.
std::optional<std::filesystem::path> findUserGuide(const std::filesystem::path& programFolder);

} // namespace fernvale
