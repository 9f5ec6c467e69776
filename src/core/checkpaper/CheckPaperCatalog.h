// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fernvale {

// One check format found on this computer.
struct CheckPaperEntry {
    std::filesystem::path file;
    std::string title; // UTF-8, as the file gives it
    std::vector<std::string> positions;
};

// The check formats in the folders, folder by folder and by file name within each, and one
// sentence for every .chk file that could not be read (with its line). Missing folders are
// passed over; at most kMaxCheckPapersPerFolder files of a folder are read.
struct CheckPaperListing {
    std::vector<CheckPaperEntry> papers;
    std::vector<std::string> problems;
};
inline constexpr std::size_t kMaxCheckPapersPerFolder = 1000;
CheckPaperListing listCheckPapers(const std::vector<std::filesystem::path>& folders);

// Where check formats are looked for, in this order: Fernvale's own papers installed with the
// program, the user's own (~/.local/share/fernvale/checks), GnuCash's installed formats
// (/usr/share/gnucash/checks) and the user's GnuCash formats (~/.local/share/gnucash/checks).
// An empty home leaves out the user's folders; a folder named twice is searched once.
std::vector<std::filesystem::path> checkPaperFolders(const std::filesystem::path& installed,
                                                     const std::filesystem::path& home);

// The folder of Fernvale's own papers: "checks" in the installation's program folder, which a
// per-user copy learns from kInstallationFolderVariable, else "checks" beside the running program
// (the build tree's ready-to-run folder, an installed program).
std::filesystem::path installedCheckPaperFolder(const std::filesystem::path& programFolder);

// The folders for this process: its program's papers and $HOME's.
std::vector<std::filesystem::path> currentCheckPaperFolders(const std::filesystem::path& programFolder);

} // namespace fernvale
