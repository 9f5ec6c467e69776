// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/checkpaper/CheckPaperCatalog.h"

#include "core/checkpaper/CheckFormatFile.h"
#include "core/platform/UserGuide.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace fernvale {

// Each folder is read in the order given, and a folder that cannot be opened adds nothing: the
// iterator's constructor sets ec and the loop ends at once. The names are gathered and sorted
// before any file is parsed, so the listing's order within a folder does not depend on the order
// the directory hands back.
CheckPaperListing listCheckPapers(const std::vector<std::filesystem::path>& folders) {
    CheckPaperListing listing;
    for (const auto& folder : folders) {
        std::error_code ec;
        std::vector<std::filesystem::path> files;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const auto& path = it->path();
            // The extension test is case sensitive, so "x.CHK" is passed over. is_regular_file
            // with ec skips directories named like a .chk file and entries whose status cannot be
            // read.
            if (path.extension() != ".chk" || !it->is_regular_file(ec))
                continue;
            files.push_back(path);
            // The cap counts matching entries as the directory yields them, before sorting, so in
            // a folder over the limit which files stay out depends on directory order.
            if (files.size() >= kMaxCheckPapersPerFolder)
                break;
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            // A file that fails to parse becomes one "FILE:LINE: detail" sentence in problems, and
            // the rest of the folder is still read.
            const auto format = readCheckFormatFile(file);
            if (!format) {
                listing.problems.push_back(checkFormatErrorText(file, format.error()));
                continue;
            }
            listing.papers.push_back(CheckPaperEntry{file, format->title, format->positionNames});
        }
    }
    return listing;
}

// The candidate list is built in priority order, and the de-duplication below keeps it. An empty
// home leaves out both user folders, while the fixed GnuCash folder is always a candidate.
std::vector<std::filesystem::path> checkPaperFolders(const std::filesystem::path& installed,
                                                     const std::filesystem::path& home) {
    std::vector<std::filesystem::path> folders;
    if (!installed.empty())
        folders.push_back(installed);
    if (!home.empty())
        folders.push_back(home / ".local/share/fernvale/checks");
    folders.emplace_back("/usr/share/gnucash/checks");
    if (!home.empty())
        folders.push_back(home / ".local/share/gnucash/checks");
    // A per-user copy of the program runs from the user's own folder, whose "checks" is both.
    std::vector<std::filesystem::path> unique;
    for (const auto& folder : folders) {
        std::error_code ec;
        // weakly_canonical resolves symbolic links and "..", even when the tail of the path does
        // not exist. So "~/x/../checks" and a link pointing to the installed folder compare equal
        // to the folder itself. On an error, normal is an empty path.
        const auto normal = std::filesystem::weakly_canonical(folder, ec);
        const auto same = [&](const std::filesystem::path& seen) {
            std::error_code ec2;
            return std::filesystem::weakly_canonical(seen, ec2) == normal;
        };
        // The first spelling of a folder is kept, so a duplicate never moves a folder ahead of one
        // listed earlier.
        if (std::none_of(unique.begin(), unique.end(), same))
            unique.push_back(folder);
    }
    return unique;
}

// The variable is used only when it holds an absolute path whose "checks" subfolder exists. A
// relative value, or one without that folder, falls back to the program's own folder.
std::filesystem::path installedCheckPaperFolder(const std::filesystem::path& programFolder) {
    if (const char* installation = std::getenv(kInstallationFolderVariable)) {
        const std::filesystem::path folder(installation);
        std::error_code ec;
        if (folder.is_absolute() && std::filesystem::is_directory(folder / "checks", ec))
            return folder / "checks";
    }
    return programFolder / "checks";
}

std::vector<std::filesystem::path> currentCheckPaperFolders(const std::filesystem::path& programFolder) {
    // An empty HOME is treated like an unset one, so no relative ".local/share" folder is
    // searched.
    const char* home = std::getenv("HOME");
    return checkPaperFolders(installedCheckPaperFolder(programFolder),
                             home && *home ? std::filesystem::path(home) : std::filesystem::path());
}

} // namespace fernvale
