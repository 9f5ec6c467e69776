// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace fernvale {

// Owns the folder's descriptor and its device/inode key. The lock lasts as long as some FolderLock
// shares this object.
struct FolderLock::Held {
    int fd = -1;
    std::pair<dev_t, ino_t> folder{};
    ~Held() {
        if (fd >= 0)
            ::close(fd); // closing the last descriptor of the open file releases the lock
    }
};

namespace {

// The folders this process holds, by device and inode, so that a nested lock (a change that
// tidies first) shares the hold instead of waiting for itself: two descriptors of one folder in
// one process would exclude each other.
std::mutex& registryMutex() {
    static std::mutex mutex;
    return mutex;
}
std::map<std::pair<dev_t, ino_t>, std::weak_ptr<FolderLock::Held>>& registry() {
    static std::map<std::pair<dev_t, ino_t>, std::weak_ptr<FolderLock::Held>> held;
    return held;
}

} // namespace

FolderLock::FolderLock(std::shared_ptr<Held> held) : m_held(std::move(held)) {}
FolderLock::FolderLock(FolderLock&&) noexcept = default;
FolderLock& FolderLock::operator=(FolderLock&&) noexcept = default;

// Under the registry mutex no acquire can take a new share between the count check and the erase.
// The entry goes only with the last holder.
FolderLock::~FolderLock() {
    if (!m_held)
        return;
    const std::lock_guard guard(registryMutex());
    if (m_held.use_count() == 1)
        registry().erase(m_held->folder);
    m_held.reset();
}

Result<FolderLock> FolderLock::acquire(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
    // An empty path means the current directory.
    const std::filesystem::path opened = folder.empty() ? std::filesystem::path(".") : folder;
    // O_DIRECTORY makes a plain file fail here. O_CLOEXEC keeps child processes from inheriting
    // the descriptor and with it the lock.
    const int fd = ::open(opened.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return makeError(ErrorCode::ReadFailed, opened.string() + ": open the folder: " + std::strerror(errno));
    auto held = std::make_shared<Held>();
    held->fd = fd;
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return makeError(ErrorCode::ReadFailed, opened.string() + ": " + std::strerror(errno));
    held->folder = {info.st_dev, info.st_ino};
    {
        const std::lock_guard guard(registryMutex());
        // A nested acquire shares the existing hold. The descriptor just opened is closed when
        // held is destroyed on return.
        if (auto existing = registry()[held->folder].lock())
            return FolderLock(std::move(existing));
    }
    // Polls the non-blocking flock every 5 ms until patience runs out. EINTR is simply retried.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return makeError(ErrorCode::ReadFailed, opened.string() + ": lock the folder: " + std::strerror(errno));
        if (std::chrono::steady_clock::now() >= deadline)
            return makeError(ErrorCode::Unavailable,
                             "another Fernvale process is still changing the files in " + opened.string());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The hold is registered only once flock has succeeded.
    const std::lock_guard guard(registryMutex());
    registry()[held->folder] = held;
    return FolderLock(std::move(held));
}

Result<std::optional<FolderLock>> FolderLock::acquireForReading(const std::filesystem::path& folder) {
    std::error_code error;
    // A path that is not a directory, or cannot be checked, gives no lock and no error.
    if (!std::filesystem::is_directory(folder.empty() ? std::filesystem::path(".") : folder, error))
        return std::optional<FolderLock>{};
    auto lock = acquire(folder);
    if (!lock)
        return lock.error();
    return std::optional<FolderLock>(std::move(*lock));
}

} // namespace fernvale
