// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"

#include <array>
#include <filesystem>
#include <string_view>

namespace fernvale {

// The files Fernvale saves in its data folder.
inline constexpr std::array<std::string_view, 7> kSavedDataFiles = {
    "prefs.dat", "com.dat", "sgrid.dat", "sgridc.dat", "alegend.dat", "addr.dat", "rtn.dat"};

// The other files Fernvale replaces beside them: the window settings, the signature pictures, and
// the old installation's legend.dat that a take-over copies.
inline constexpr std::array<std::string_view, 4> kOtherSavedFiles = {"Fernvale.ini", "SigEnc.bmp", "SigEnc2.bmp",
                                                                     "legend.dat"};

// Puts the data folder in order at start: completes a legend or archive save that a kill
// interrupted after committing it, then removes the temporary files that interrupted saves left
// in the folder, and beside the files that the links of kSavedDataFiles and kOtherSavedFiles lead
// to. Only names of the writer's exact form are removed, and only those no living process is
// writing. Done under the folder's lock. A save that cannot be finished keeps
// everything (its temporary files hold it) and is the error.
Status tidyDataFolder(const std::filesystem::path& folder);

} // namespace fernvale
