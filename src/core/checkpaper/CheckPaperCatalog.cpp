// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/checkpaper/CheckPaperCatalog.h"

#include "core/checkpaper/CheckFormatFile.h"

#include <algorithm>
#include <system_error>

namespace fernvale {

CheckPaperListing listCheckPapers(const std::vector<std::filesystem::path>& folders) {
    CheckPaperListing listing;
    for (const auto& folder : folders) {
        std::error_code ec;
        std::vector<std::filesystem::path> files;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const auto& path = it->path();
            if (path.extension() != ".chk" || !it->is_regular_file(ec))
                continue;
            files.push_back(path);
            if (files.size() >= kMaxCheckPapersPerFolder)
                break;
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            const auto format = readCheckFormatFile(file);
            if (!format) {
                std::string problem = file.string();
                if (format.error().line > 0)
                    problem += ":" + std::to_string(format.error().line);
                problem += ": " + format.error().detail;
                listing.problems.push_back(problem);
                continue;
            }
            listing.papers.push_back(CheckPaperEntry{file, format->title, format->positionNames});
        }
    }
    return listing;
}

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
    return folders;
}

} // namespace fernvale
