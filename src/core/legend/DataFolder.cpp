// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/DataFolder.h"

#include "core/legend/FolderLock.h"
#include "core/legend/LegendFiles.h"
#include "core/text/TextFile.h"

#include <string>

namespace fernvale {

Status tidyDataFolder(const std::filesystem::path& folder) {
    // Under the folder's lock, so that no save of another process is between its commit and its
    // renames; temporary files that a living writer still holds are left to it.
    auto lock = FolderLock::acquire(folder);
    if (!lock)
        return lock.error();
    // The commit record names temporary files that must survive until the save is finished.
    Status finished = finishInterruptedLegendSave(folder);
    if (finished) {
        removeTemporaryFiles(folder);
        for (const DataFileRole& file : kDataFolderFiles)
            removeTemporaryFilesOf(folder / std::string(file.name));
    }
    return finished;
}

} // namespace fernvale
