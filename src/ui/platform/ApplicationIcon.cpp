// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/ApplicationIcon.h"

#include "core/platform/BuildInfo.h"
#include "core/platform/UserGuide.h"

#include <QFileInfo>
#include <cstdlib>

namespace fernvale {

namespace {

// The name looked up in the desktop's icon theme and used as the file name of each hicolor
// picture.
const QString kIconName = QStringLiteral("fernvale");
// The sizes the install rules render (dist/CMakeLists.txt), largest first.
constexpr int kIconSizes[] = {256, 128, 64, 48, 32, 24, 16};

} // namespace

QIcon applicationIcon(const QStringList& themeFolders, const std::vector<std::filesystem::path>& programFolders) {
    // A theme that knows the name wins outright; the hicolor pictures are searched only when the
    // theme gives a null icon.
    if (QIcon themed = QIcon::fromTheme(kIconName); !themed.isNull())
        return themed;
    // Theme folders come before program folders, and the first folder holding any size decides;
    // later folders are not merged in.
    QStringList folders = themeFolders;
    for (const auto& program : programFolders)
        folders << QString::fromStdString((program / kIconsFromInstalledProgram).lexically_normal().string());
    for (const QString& folder : folders) {
        QIcon icon;
        // Every size found in one folder is added to the same icon so Qt can pick the nearest,
        // e.g. a folder with only 48 and 16 gives an icon of those two.
        for (const int size : kIconSizes) {
            const QString file = QStringLiteral("%1/hicolor/%2x%2/apps/%3.png").arg(folder).arg(size).arg(kIconName);
            if (QFileInfo(file).isFile())
                icon.addFile(file, QSize(size, size));
        }
        if (!icon.isNull())
            return icon;
    }
    return {};
}

QIcon applicationIcon(const std::filesystem::path& programFolder) {
    std::vector<std::filesystem::path> programs{programFolder};
    // Only an absolute path from the variable counts; an unset or relative value adds no folder.
    if (const char* installation = std::getenv(kInstallationFolderVariable); installation && installation[0] == '/')
        programs.emplace_back(installation);
    return applicationIcon(QIcon::themeSearchPaths(), programs);
}

} // namespace fernvale
