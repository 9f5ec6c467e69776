// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/checkpaper/CheckPaperLayout.h"
#include "core/text/Result.h"

#include <filesystem>
#include <optional>
#include <string>

namespace fernvale {

// The check layout an installation folder holds: prefs.dat applied over the design values, and
// the placement and extra items of Fernvale.ini. Refused (Refused) when prefs.dat exists but its layout cannot be
// read, since a layout written over it would lose the user's alignment.
Result<CheckLayout> readFolderLayout(const std::filesystem::path& folder, const FontLookup& findFont);

// Puts the check paper into the folder's layout (importCheckFormat) and saves it: prefs.dat
// rebuilt from the new settings, then the [Printing] keys and the extra items of Fernvale.ini.
// On failure to save
// prefs.dat nothing changed; a failure to save Fernvale.ini is returned with prefs.dat saved.
Result<CheckPaperImport> importCheckPaperIntoFolder(const std::filesystem::path& folder, const CheckFormat& format,
                                                    const std::optional<std::string>& position,
                                                    const CheckPaperGeometry& geometry);

} // namespace fernvale
