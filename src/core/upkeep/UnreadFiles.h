// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace fernvale {

// A settings or list file of an installation that is there but could not be read, and why.
struct UnreadFile {
    std::string name;
    std::string reason;

    friend bool operator==(const UnreadFile&, const UnreadFile&) = default;
};

// The files whose settings a starting window would quietly go without: prefs.dat (its layout
// too, see unreadLayoutReason), com.dat, addr.dat, rtn.dat and Fernvale.ini, in that order. A
// missing file is no loss (each has its empty or design state) and is not listed. The legend
// keeps its own, louder, account of damage.
std::vector<UnreadFile> findUnreadFiles(const std::filesystem::path& folder);

// One message naming them, for the window to say once at start.
std::string unreadFilesMessage(const std::vector<UnreadFile>& files);

} // namespace fernvale
