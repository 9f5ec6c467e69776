// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QStringList>
#include <filesystem>
#include <vector>

namespace fernvale {

// Fernvale's icon ("fernvale") as installed into the desktop's icon theme: the user's theme's own
// when it has one, else the fixed-size pictures of the hicolor theme that the install rules put
// below share/icons. Those are looked for in `themeFolders` (the icon theme folders), then
// relative to each of `programFolders` as the install rules lay out an installation. A null
// icon when none is installed.
QIcon applicationIcon(const QStringList& themeFolders, const std::vector<std::filesystem::path>& programFolders);

// The same for this process: Qt's icon theme folders, the running program's folder and that of
// the installation a per-user copy came from.
QIcon applicationIcon(const std::filesystem::path& programFolder);

} // namespace fernvale
