// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// The largest executable image read (the program is a few megabytes).
inline constexpr std::size_t kMaxExecutableBytes = 512u * 1024 * 1024;

// What the executable store and its restart need of the operating system. The program uses
// PosixStoreSystem; tests substitute their own to steer or interrupt the protocol.
class StoreSystem {
public:
    virtual ~StoreSystem() = default;

    // Absolute path of the running program's file, links resolved.
    virtual Result<std::filesystem::path> executablePath() = 0;
    // The bytes of the running program's file (even when its name was replaced meanwhile).
    virtual Result<std::string> readExecutableImage() = 0;
    virtual Result<std::string> readFile(const std::filesystem::path& path, std::size_t maxBytes) = 0;
    virtual bool exists(const std::filesystem::path& path) = 0;
    // Whether files can be created, renamed and removed in the folder.
    virtual bool isFolderWritable(const std::filesystem::path& folder) = 0;
    // Creates or replaces an executable file whole: the bytes go to a temporary file in the same
    // folder, which is synced and renamed over the target, readable and runnable by the owner
    // only. A failure leaves the target as it was.
    virtual Status writeExecutable(const std::filesystem::path& path, std::string_view image) = 0;
    // Ok also when the file does not exist.
    virtual Status removeFile(const std::filesystem::path& path) = 0;
    // Removes the temporary files that interrupted writes of the file left beside it.
    virtual void removeTemporaryFilesOf(const std::filesystem::path& path) = 0;
    // Copies a file whole (temporary file and rename), keeping the source's permissions.
    virtual Status copyFile(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Creates the folder and missing parents; a folder it creates is the owner's only.
    virtual Status createPrivateFolder(const std::filesystem::path& folder) = 0;
    virtual Status setWorkingFolder(const std::filesystem::path& folder) = 0;
    // Starts a program with an argument list, directly (no shell), without waiting for it.
    virtual Status startProgram(const std::filesystem::path& program, const std::vector<std::string>& args) = 0;
    virtual void pause(std::chrono::milliseconds duration) = 0;
    // The user's data folder ($XDG_DATA_HOME, or ~/.local/share), or nothing when unknown.
    virtual std::optional<std::filesystem::path> userDataHome() = 0;
};

} // namespace fernvale
