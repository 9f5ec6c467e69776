// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/store/StoreSystem.h"

namespace fernvale {

// The store's operating-system side on Linux: /proc/self/exe for the program, the atomic writer
// of every save for every replacement, posix_spawn with an argument list for starting programs.
class PosixStoreSystem : public StoreSystem {
public:
    static constexpr std::size_t kMaxImageBytes = kMaxExecutableBytes;

    Result<std::filesystem::path> executablePath() override;
    Result<std::string> readExecutableImage() override;
    Result<std::string> readFile(const std::filesystem::path& path, std::size_t maxBytes) override;
    bool exists(const std::filesystem::path& path) override;
    bool isFolderWritable(const std::filesystem::path& folder) override;
    Status writeExecutable(const std::filesystem::path& path, std::string_view image) override;
    Status removeFile(const std::filesystem::path& path) override;
    void removeTemporaryFilesOf(const std::filesystem::path& path) override;
    Status copyFile(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Status createPrivateFolder(const std::filesystem::path& folder) override;
    Status setWorkingFolder(const std::filesystem::path& folder) override;
    Status startProgram(const std::filesystem::path& program, const std::vector<std::string>& args) override;
    void pause(std::chrono::milliseconds duration) override;
    std::optional<std::filesystem::path> userDataHome() override;
};

} // namespace fernvale
