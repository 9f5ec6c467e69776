// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/PosixStoreSystem.h"

#include "core/text/TextFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Passed to posix_spawn so that the started program gets this process's environment.
extern char** environ;

namespace fernvale {

namespace {

// Reads errno when called, so it must come straight after the failing system call, before anything
// else can change errno.
Error systemError(ErrorCode code, const std::string& what, const std::filesystem::path& path) {
    return makeError(code, what + " " + path.string() + ": " + std::strerror(errno));
}

} // namespace

Result<std::filesystem::path> PosixStoreSystem::executablePath() {
    std::error_code ec;
    // /proc/self/exe is the kernel's link to the running program's file.
    std::string path = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec)
        return makeError(ErrorCode::Unavailable, "the program's own path: " + ec.message());
    // The kernel marks a running program whose file was removed or renamed over.
    constexpr std::string_view deleted = " (deleted)";
    // For example, "/usr/bin/fernvale (deleted)" becomes "/usr/bin/fernvale".
    if (path.ends_with(deleted))
        path.resize(path.size() - deleted.size());
    return std::filesystem::path(path);
}

Result<std::string> PosixStoreSystem::readExecutableImage() {
    // Reading through /proc/self/exe opens the running image even when its path was removed or
    // replaced. The read is capped at kMaxImageBytes.
    return readFileBytes("/proc/self/exe", kMaxImageBytes);
}

Result<std::string> PosixStoreSystem::readFile(const std::filesystem::path& path, std::size_t maxBytes) {
    return readFileBytes(path, maxBytes);
}

bool PosixStoreSystem::exists(const std::filesystem::path& path) {
    struct stat st {};
    // Uses lstat, so a dangling symbolic link still counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

bool PosixStoreSystem::isFolderWritable(const std::filesystem::path& folder) {
    // Creating a file in a folder needs both write and search permission. access checks them for
    // the real user id.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// The image is written with exactly mode 0700: read, write and execute for the owner alone.
Status PosixStoreSystem::writeExecutable(const std::filesystem::path& path, std::string_view image) {
    // The image may hold the verification passphrase: owner only.
    return writeFileAtomically(path, image, WriteOptions{.exactMode = S_IRWXU, .replaceLink = true});
}

void PosixStoreSystem::removeTemporaryFilesOf(const std::filesystem::path& path) {
    fernvale::removeTemporaryFilesOf(path);
}

Status PosixStoreSystem::removeFile(const std::filesystem::path& path) {
    // A file that is already gone counts as removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return systemError(ErrorCode::WriteFailed, "remove", path);
    return Ok{};
}

Status PosixStoreSystem::copyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0)
        return systemError(ErrorCode::FileNotFound, "read", from);
    auto bytes = readFileBytes(from, kMaxImageBytes);
    if (!bytes)
        return bytes.error();
    // The copy keeps the source's permission bits and always adds owner read and write, so 0555
    // becomes 0755.
    return writeFileAtomically(to, *bytes, WriteOptions{.exactMode = (st.st_mode & 0777) | S_IRUSR | S_IWUSR});
}

Status PosixStoreSystem::createPrivateFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec))
        return Ok{};
    // The parents are made with the default mode, and only the last folder is made owner-only by
    // mkdir. A path without a parent, or the root, skips this step.
    if (folder.has_parent_path() && folder.parent_path() != folder) {
        std::filesystem::create_directories(folder.parent_path(), ec);
        if (ec)
            return makeError(ErrorCode::WriteFailed, "create " + folder.parent_path().string() + ": " + ec.message());
    }
    // EEXIST is accepted, and a folder made in the meantime by another process keeps the mode it
    // was made with.
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
        return systemError(ErrorCode::WriteFailed, "create", folder);
    return Ok{};
}

Status PosixStoreSystem::setWorkingFolder(const std::filesystem::path& folder) {
    if (::chdir(folder.c_str()) != 0)
        return systemError(ErrorCode::Unavailable, "change to", folder);
    return Ok{};
}

Status PosixStoreSystem::startProgram(const std::filesystem::path& program, const std::vector<std::string>& args) {
    // argv[0] is the program's path, followed by args. The char* array points into argv0's
    // strings, so argv0 must live until the spawn, and the array ends with the null that
    // posix_spawn needs.
    std::vector<std::string> argv0 = {program.string()};
    argv0.insert(argv0.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(argv0.size() + 1);
    for (auto& arg : argv0)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // The started program outlives this one: its own session, like a program started from the
    // desktop, so that ending this run or its terminal does not take it along.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    int rc = 0;
    // A file still open for writing somewhere (ETXTBSY) is a matter of moments; try a few times.
    for (int attempt = 0; attempt < 50; ++attempt) {
        pid_t pid = 0;
        // posix_spawn returns its error number rather than setting errno.
        rc = ::posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
        if (rc != ETXTBSY)
            break;
        pause(std::chrono::milliseconds(10));
    }
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        // Copied into errno so that systemError reports the spawn's error.
        errno = rc;
        return systemError(ErrorCode::Unavailable, "start", program);
    }
    return Ok{};
}

void PosixStoreSystem::pause(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

// The result is always an absolute path. Nothing is returned when neither XDG_DATA_HOME, nor HOME,
// nor the password entry gives one.
std::optional<std::filesystem::path> PosixStoreSystem::userDataHome() {
    // Relative values are invalid by the XDG base directory rules and are ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg);
    std::string home;
    if (const char* env = std::getenv("HOME"); env && env[0] == '/') {
        home = env;
    } else if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/') {
        home = entry->pw_dir;
    }
    if (home.empty())
        return std::nullopt;
    // For example, HOME=/home/user gives /home/user/.local/share.
    return std::filesystem::path(home) / ".local" / "share";
}

} // namespace fernvale
