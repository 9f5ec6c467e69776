// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

namespace fernvale {

// The lock every Fernvale process on a data folder (the window, fernvale-check) holds while it
// changes the register or tidies the folder: an exclusive advisory lock (flock) on the folder
// itself. The system drops it when its holder ends, however it ends, so a killed process never
// blocks the next. Taking it again in a process that already holds it nests; it is released when
// the outermost holder goes. Hold it for file work only, never across a question to the user.
class FolderLock {
public:
    // Waits up to `patience` for another process to release the folder; Unavailable after that,
    // ReadFailed when the folder cannot be opened.
    [[nodiscard]] static Result<FolderLock> acquire(const std::filesystem::path& folder,
                                                    std::chrono::milliseconds patience = std::chrono::seconds(20));

    // For a reader of files that change together (the legend's pair, the archive): the lock, so
    // that it neither reads a pair half replaced nor finishes a save whose writer is still placing
    // it; nothing when the folder does not exist, as then there is nothing to read.
    [[nodiscard]] static Result<std::optional<FolderLock>> acquireForReading(const std::filesystem::path& folder);

    FolderLock(FolderLock&&) noexcept;
    FolderLock& operator=(FolderLock&&) noexcept;
    ~FolderLock();

    struct Held; // the process's hold on one folder, shared by nested locks

private:
    explicit FolderLock(std::shared_ptr<Held> held);
    std::shared_ptr<Held> m_held;
};

} // namespace fernvale
