// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/store/StoreSystem.h"
#include "core/text/TextFile.h"

#include <map>
#include <set>

namespace fernvale::test {

// An in-memory file system and process table for the store's start-up and restart.
class FakeStoreSystem : public StoreSystem {
public:
    // One recorded startProgram call; the defaulted equality lets a test compare program and
    // arguments together in a single EXPECT_EQ.
    struct Started {
        std::filesystem::path program;
        std::vector<std::string> args;
        friend bool operator==(const Started&, const Started&) = default;
    };

    std::filesystem::path executable = "/opt/fernvale/fernvale";
    // Every file the fake holds, keyed by full path; readFile, exists, copyFile, writeExecutable
    // and startProgram all consult this one map, so a program must have an entry here before it
    // can be started.
    std::map<std::filesystem::path, std::string> files;
    // A folder listed here makes isFolderWritable false, and writeExecutable then refuses any path
    // inside it.
    std::set<std::filesystem::path> readOnlyFolders;
    // Reset it to model a user with no data home, so there is nowhere to place a per-user copy.
    std::optional<std::filesystem::path> dataHome = std::filesystem::path("/home/ann/.local/share");
    bool imageReadable = true;
    int removeFailures = 0; // the next n removals fail while the file stays
    int writeFailures = 0;  // the next n executable writes fail
    bool startFails = false;

    // Recorded effects: the last working folder set, each successful start in order, only the
    // paths actually erased, and the number of pause calls, which counts retry waits.
    std::filesystem::path workingFolder;
    std::vector<Started> started;
    std::vector<std::filesystem::path> removed;
    int pauses = 0;

    Result<std::filesystem::path> executablePath() override { return executable; }
    Result<std::string> readExecutableImage() override {
        // Fails when the image is marked unreadable or when the current executable path has no
        // entry in files.
        if (!imageReadable || !files.contains(executable))
            return makeError(ErrorCode::ReadFailed, "image");
        return files.at(executable);
    }
    Result<std::string> readFile(const std::filesystem::path& path, std::size_t) override {
        if (!files.contains(path))
            return makeError(ErrorCode::FileNotFound, path.string());
        return files.at(path);
    }
    bool exists(const std::filesystem::path& path) override { return files.contains(path) || m_folders.contains(path); }
    bool isFolderWritable(const std::filesystem::path& folder) override { return !readOnlyFolders.contains(folder); }
    Status writeExecutable(const std::filesystem::path& path, std::string_view image) override {
        // The failure budget is checked before the folder, so a counted failure is spent even when
        // the folder is also read-only.
        if (writeFailures > 0) {
            --writeFailures;
            return makeError(ErrorCode::WriteFailed, path.string());
        }
        if (!isFolderWritable(path.parent_path()))
            return makeError(ErrorCode::WriteFailed, path.string());
        files[path] = std::string(image);
        return Ok{};
    }
    Status removeFile(const std::filesystem::path& path) override {
        // Failures are spent only on files that exist, and removing a missing path succeeds
        // without being recorded. For example, with removeFailures 3 and the file present, three
        // calls fail and the fourth erases it.
        if (removeFailures > 0 && files.contains(path)) {
            --removeFailures;
            return makeError(ErrorCode::WriteFailed, path.string());
        }
        if (files.erase(path))
            removed.push_back(path);
        return Ok{};
    }
    void removeTemporaryFilesOf(const std::filesystem::path& path) override {
        // Erases each file in the same folder whose name isTemporaryFileNameFor matches to the
        // given file's name; the file itself and other folders are untouched.
        std::erase_if(files, [&path](const auto& file) {
            return file.first.parent_path() == path.parent_path() &&
                   isTemporaryFileNameFor(file.first.filename().string(), path.filename().string());
        });
    }
    Status copyFile(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (!files.contains(from))
            return makeError(ErrorCode::FileNotFound, from.string());
        files[to] = files.at(from);
        return Ok{};
    }
    Status createPrivateFolder(const std::filesystem::path& folder) override {
        // Folders are kept only in m_folders, where they make exists true; adding files never
        // checks that their parent folder was created.
        m_folders.insert(folder);
        return Ok{};
    }
    Status setWorkingFolder(const std::filesystem::path& folder) override {
        workingFolder = folder;
        return Ok{};
    }
    Status startProgram(const std::filesystem::path& program, const std::vector<std::string>& args) override {
        // Fails with Unavailable when told to or when the program has no file entry; only a
        // successful start is recorded.
        if (startFails || !files.contains(program))
            return makeError(ErrorCode::Unavailable, program.string());
        started.push_back({program, args});
        return Ok{};
    }
    void pause(std::chrono::milliseconds) override { ++pauses; }
    std::optional<std::filesystem::path> userDataHome() override { return dataHome; }

private:
    std::set<std::filesystem::path> m_folders;
};

} // namespace fernvale::test
