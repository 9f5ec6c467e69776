// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/DataFiles.h"
#include "core/text/Result.h"

#include <filesystem>
#include <string_view>

namespace fernvale {

// Puts the data folder in order at start: completes a legend or archive save that a kill
// interrupted after committing it, then removes the temporary files that interrupted saves left
// in the folder, and beside the files that the links of kDataFolderFiles (core/text/DataFiles.h)
// lead to. Only names of the writer's exact form are removed, and only those no living process is
// writing. Done under the folder's lock. A save that cannot be finished keeps
// everything (its temporary files hold it) and is the error.
Status tidyDataFolder(const std::filesystem::path& folder);

} // namespace fernvale
