// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/UserGuide.h"

#include "core/platform/BuildInfo.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace fernvale {

namespace {

// A null pointer, an empty value and a relative one all count as unset; only a value starting with
// '/' is used.
bool isAbsoluteValue(const char* value) {
    return value && value[0] == '/';
}

} // namespace

// The user folder comes from dataHome when it is absolute, else from home plus .local/share; when
// neither is absolute, `user` stays empty.
DataFolders dataFoldersFrom(const char* dataHome, const char* home, const char* dataDirs) {
    DataFolders folders;
    if (isAbsoluteValue(dataHome))
        folders.user = std::filesystem::path(dataHome);
    else if (isAbsoluteValue(home))
        folders.user = std::filesystem::path(home) / ".local" / "share";

    // An unset or empty list means the default one.
    const std::string_view list = dataDirs && dataDirs[0] ? dataDirs : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    // The `<=` lets an empty last entry be seen. For example, "/a::/b:" yields "/a", "", "/b" and
    // "". Empty and relative entries are dropped. After the last entry, end is the size, so start
    // passes it and the loop ends.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string_view::npos)
            end = list.size();
        const std::string_view entry = list.substr(start, end - start);
        if (!entry.empty() && entry.front() == '/')
            folders.system.emplace_back(std::string(entry));
        start = end + 1;
    }
    return folders;
}

DataFolders currentDataFolders() {
    return dataFoldersFrom(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), std::getenv("XDG_DATA_DIRS"));
}

std::vector<std::filesystem::path> userGuideCandidates(const std::filesystem::path& programFolder,
                                                       const std::optional<std::filesystem::path>& installationFolder,
                                                       const DataFolders& folders) {
    std::vector<std::filesystem::path> candidates;
    // Each path is normalised before comparing, so "x/./y" and "x/y" count as one. A repeat keeps
    // its first, higher-ranked place; for example, an installation folder equal to the program
    // folder adds nothing.
    const auto add = [&candidates](std::filesystem::path path) {
        path = path.lexically_normal();
        for (const auto& known : candidates)
            if (known == path)
                return;
        candidates.push_back(std::move(path));
    };
    add(programFolder / kGuideBesideProgram);
    add(programFolder / kGuideFromInstalledProgram);
    if (installationFolder)
        add(*installationFolder / kGuideFromInstalledProgram);
    if (folders.user)
        add(*folders.user / kGuideBelowDataFolder);
    for (const auto& folder : folders.system)
        add(folder / kGuideBelowDataFolder);
    return candidates;
}

std::optional<std::filesystem::path> findUserGuide(const std::filesystem::path& programFolder) {
    std::optional<std::filesystem::path> installationFolder;
    if (const char* value = std::getenv(kInstallationFolderVariable); isAbsoluteValue(value))
        installationFolder = std::filesystem::path(value);
    // An error while checking a candidate, such as no permission, counts as absent, and the search
    // goes on to the next candidate.
    for (const auto& candidate : userGuideCandidates(programFolder, installationFolder, currentDataFolders())) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate;
    }
    return std::nullopt;
}

} // namespace fernvale
