// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/TextFile.h"

#include "core/text/LargePages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fernvale {

bool LineReader::next(std::string_view& line) {
    if (m_pos >= m_bytes.size())
        return false;
    const std::size_t start = m_pos;
    std::size_t i = start;
    while (i < m_bytes.size() && m_bytes[i] != '\r' && m_bytes[i] != '\n')
        ++i;
    line = m_bytes.substr(start, i - start);
    if (i < m_bytes.size())
        i += (m_bytes[i] == '\r' && i + 1 < m_bytes.size() && m_bytes[i + 1] == '\n') ? 2 : 1;
    m_pos = i;
    ++m_count;
    return true;
}

Result<std::vector<std::string>> splitLines(std::string_view bytes, const ReadLimits& limits) {
    if (bytes.size() > limits.maxBytes)
        return makeError(ErrorCode::TooLarge, "file larger than " + std::to_string(limits.maxBytes) + " bytes");
    std::vector<std::string> lines;
    LineReader reader(bytes);
    std::string_view line;
    while (reader.next(line)) {
        if (line.size() > limits.maxLineLength)
            return makeError(ErrorCode::TooLarge, "line too long", static_cast<int>(reader.linesRead()));
        if (lines.size() >= limits.maxLines)
            return makeError(ErrorCode::TooLarge, "too many lines", static_cast<int>(reader.linesRead()));
        lines.emplace_back(line);
    }
    return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::size_t total = 0;
    for (const auto& line : lines)
        total += line.size() + 2;
    std::string out;
    out.reserve(total);
    for (const auto& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

namespace {

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    // Closes now, reporting the result (a failed close can lose written bytes).
    bool close() {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

Error systemError(ErrorCode code, const std::filesystem::path& path, const char* what) {
    return makeError(code, path.string() + ": " + what + ": " + std::strerror(errno));
}

} // namespace

Result<std::string> readFileBytes(const std::filesystem::path& path, std::size_t maxBytes) {
    // Looked at before it is opened: opening a FIFO waits for a writer, and opening a device can
    // have effects of its own.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        if (errno == ENOENT)
            return makeError(ErrorCode::FileNotFound, path.string());
        return systemError(ErrorCode::ReadFailed, path, "read");
    }
    if (!S_ISREG(before.st_mode))
        return makeError(ErrorCode::ReadFailed, path.string() + ": not a regular file");
    // O_NONBLOCK in case something else took the file's place in the meantime.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return makeError(ErrorCode::FileNotFound, path.string());
        return systemError(ErrorCode::ReadFailed, path, "read");
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return systemError(ErrorCode::ReadFailed, path, "read");
    if (!S_ISREG(st.st_mode))
        return makeError(ErrorCode::ReadFailed, path.string() + ": not a regular file");
    const auto tooLarge = [&path, maxBytes] {
        return makeError(ErrorCode::TooLarge, path.string() + ": larger than " + std::to_string(maxBytes) + " bytes");
    };
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return tooLarge();
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    preferLargePages(bytes.data(), bytes.capacity());
    char buffer[65536];
    // A file that grows while it is read is still cut off at the bound.
    while (true) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return systemError(ErrorCode::ReadFailed, path, "read");
        }
        if (got == 0)
            break;
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes)
            return tooLarge();
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

Result<std::vector<std::string>> readTextLines(const std::filesystem::path& path, const ReadLimits& limits) {
    auto bytes = readFileBytes(path, limits.maxBytes);
    if (!bytes)
        return bytes.error();
    return splitLines(*bytes, limits);
}

namespace {

constexpr std::string_view kTemporaryMarker = ".fernvale-tmp-";
constexpr std::size_t kTemporarySuffixLength = 6; // mkstemp's XXXXXX
constexpr std::string_view kCommitRecordHeader = "Fernvale commit record";
constexpr std::size_t kMaxCommitRecordBytes = 64 * 1024;
constexpr int kMaxLinkDepth = 40;

WriteFaultHook& faultHook() {
    static WriteFaultHook hook;
    return hook;
}

// True when a test asked this step to fail; errno then reads as an I/O error.
bool faultInjected(WriteStep step, const std::filesystem::path& target) {
    const WriteFaultHook& hook = faultHook();
    if (hook && hook(step, target)) {
        errno = EIO;
        return true;
    }
    return false;
}

Status fail(const std::filesystem::path& path, const char* what) {
    return systemError(ErrorCode::WriteFailed, path, what);
}

std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

// Makes the folder's entries (a rename, a new name) durable. A folder this user may write but not
// open (no read permission), or a file system that cannot sync a folder (EINVAL), leaves that to
// the system.
Status syncFolder(const std::filesystem::path& folder, const std::filesystem::path& target) {
    const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0 && ::fsync(fd.get()) != 0 && errno != EINVAL)
        return fail(folder, "sync the folder");
    if (faultInjected(WriteStep::SyncFolder, target))
        return fail(folder, "sync the folder");
    return Ok{};
}

bool isRegularFile(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A written and synced temporary file beside its target, removed unless it was renamed over
// the target or released to a commit record. While it lives it holds an exclusive lock on the
// file, which tells the tidying of another process that a living writer still needs it.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }

    // `target` has its links resolved already.
    Status write(const std::filesystem::path& target, std::string_view bytes, const WriteOptions& options) {
        m_target = target;
        std::string name =
            (folderOf(target) /
             std::string(".").append(target.filename().string()).append(kTemporaryMarker).append("XXXXXX"))
                .string();
        // O_CLOEXEC: a program cannot be started while any process holds its file open for
        // writing, so no started child may inherit this descriptor.
        m_fd = std::make_unique<FileDescriptor>(::mkostemp(name.data(), O_CLOEXEC));
        FileDescriptor& fd = *m_fd;
        if (fd.get() < 0)
            return fail(target, "create a temporary file");
        m_path = name;
        (void)::flock(fd.get(), LOCK_EX | LOCK_NB); // a file of our own making: nobody else holds it

        struct stat old {};
        mode_t mode = options.newFileMode;
        if (::stat(target.c_str(), &old) == 0) {
            // A replaced file keeps its owner where that can be kept (a save by root), and its mode;
            // where it cannot, the file becomes the saver's, as a new file would.
            if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
                [[maybe_unused]] const int kept = ::fchown(fd.get(), old.st_uid, old.st_gid);
            }
            mode = old.st_mode & 07777;
        }
        if (options.exactMode)
            mode = *options.exactMode;
        if (::fchmod(fd.get(), mode) != 0)
            return fail(target, "set the permissions of the temporary file");
        if (!writeAll(fd.get(), bytes) || faultInjected(WriteStep::Write, target))
            return fail(target, "write");
        if (::fsync(fd.get()) != 0 || faultInjected(WriteStep::Sync, target))
            return fail(target, "sync");
        // The descriptor stays open (and the file locked) until the file is renamed or dropped;
        // its bytes are on disk already.
        return Ok{};
    }

    Status renameOverTarget() {
        if (::rename(m_path.c_str(), m_target.c_str()) != 0)
            return fail(m_target, "rename over");
        m_path.clear();
        // No process may hold a program's file open for writing while it starts.
        m_fd.reset();
        if (faultInjected(WriteStep::Rename, m_target))
            return fail(m_target, "rename over");
        return Ok{};
    }

    // Leaves the file on disk; a commit record names it from now on. It stays locked until this
    // object goes, so that no tidying removes it before the commit has renamed it.
    void release() { m_path.clear(); }

    const std::filesystem::path& path() const { return m_path; }
    const std::filesystem::path& target() const { return m_target; }

private:
    std::filesystem::path m_target;
    std::filesystem::path m_path;
    std::unique_ptr<FileDescriptor> m_fd;
};

Status renameOver(const std::filesystem::path& from, const std::filesystem::path& target) {
    if (::rename(from.c_str(), target.c_str()) != 0 || faultInjected(WriteStep::Rename, target))
        return fail(target, "rename over");
    return Ok{};
}

// Each folder once, in the order first met.
std::vector<std::filesystem::path> foldersOf(const std::vector<std::filesystem::path>& files) {
    std::vector<std::filesystem::path> folders;
    for (const auto& file : files) {
        const std::filesystem::path folder = folderOf(file);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    return folders;
}

} // namespace

Result<std::filesystem::path> resolveSaveTarget(const std::filesystem::path& path) {
    std::filesystem::path current = path;
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return current; // a new file, or the end of a link that leads nowhere yet
            return systemError(ErrorCode::WriteFailed, current, "look up");
        }
        if (S_ISLNK(st.st_mode)) {
            std::error_code ec;
            const std::filesystem::path link = std::filesystem::read_symlink(current, ec);
            if (ec)
                return makeError(ErrorCode::WriteFailed, current.string() + ": read the link: " + ec.message());
            current = link.is_absolute() ? link : folderOf(current) / link;
            continue;
        }
        if (!S_ISREG(st.st_mode))
            return makeError(ErrorCode::WriteFailed, current.string() + ": not a regular file");
        return current;
    }
    return makeError(ErrorCode::WriteFailed, path.string() + ": too many links");
}

Result<bool> createPrivateFile(const std::filesystem::path& path) {
    // O_EXCL: whatever is at the path, a dangling link included, stays as it is.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(WriteOptions{}.newFileMode));
    if (fd < 0) {
        if (errno == EEXIST)
            return false;
        return makeError(ErrorCode::WriteFailed, path.string() + ": create the file: " + std::strerror(errno));
    }
    ::close(fd);
    return true;
}

Status writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, const WriteOptions& options) {
    struct stat st {};
    auto target = options.replaceLink && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)
                      ? Result<std::filesystem::path>(path)
                      : resolveSaveTarget(path);
    if (!target)
        return target.error();
    TemporaryFile file;
    if (auto status = file.write(*target, bytes, options); !status)
        return status;
    if (auto status = file.renameOverTarget(); !status)
        return status;
    return syncFolder(folderOf(*target), *target);
}

Status writeTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    return writeFileAtomically(path, joinLines(lines));
}

Status writeFilesTogether(const std::filesystem::path& record, const std::vector<FileContent>& files) {
    struct stat st {};
    if (::lstat(record.c_str(), &st) == 0 || errno != ENOENT)
        return makeError(ErrorCode::Refused, record.string() + ": an earlier save is not finished");
    std::vector<TemporaryFile> temporaries(files.size());
    std::vector<std::filesystem::path> targets;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The record names the files by their names in its own folder, however that folder is
        // spelt by the program or the tool that reads them next.
        if (folderOf(files[i].path) != folderOf(record))
            return makeError(ErrorCode::Refused, files[i].path.string() + ": not beside " + record.string());
        auto target = resolveSaveTarget(files[i].path);
        if (!target)
            return target.error();
        // Two names leading to one file would make the change depend on the order of the renames.
        if (std::find(targets.begin(), targets.end(), *target) != targets.end())
            return makeError(ErrorCode::Refused, files[i].path.string() + ": the same file twice in one save");
        targets.push_back(*target);
        if (auto status = temporaries[i].write(*target, files[i].bytes, WriteOptions{}); !status)
            return status;
    }
    // The temporary files must be on disk under their names before the record that names them.
    for (const auto& folder : foldersOf(targets))
        if (auto status = syncFolder(folder, folder); !status)
            return status;

    std::string content = std::string(kCommitRecordHeader) + "\r\n";
    for (std::size_t i = 0; i < files.size(); ++i)
        content += files[i].path.filename().string() + "\r\n" + temporaries[i].path().filename().string() + "\r\n";
    if (Status recorded = writeFileAtomically(record, content); !recorded) {
        // The record may stand even so (renamed, but its folder not synced). Without it the change
        // never happened; a record that cannot be removed commits the change after all.
        if (::unlink(record.c_str()) == 0 || errno == ENOENT) {
            (void)syncFolder(folderOf(record), record);
            return recorded;
        }
    }

    // From here on the change is made: what a failure leaves undone, finishInterruptedWrite
    // completes before the files are next read.
    std::vector<std::filesystem::path> pending;
    for (auto& temporary : temporaries) {
        pending.push_back(temporary.path());
        temporary.release();
    }
    Status placed = Ok{};
    for (std::size_t i = 0; i < files.size() && placed; ++i)
        placed = renameOver(pending[i], targets[i]);
    for (const auto& folder : foldersOf(targets))
        if (placed)
            placed = syncFolder(folder, folder); // the record stays until the renames are on disk
    if (!placed) {
        // Committed but not in place: finished now when the system allows it, and otherwise said,
        // never taken as saved. The record keeps the change for the next reader to complete.
        std::vector<std::filesystem::path> allowed;
        allowed.reserve(files.size());
        for (const auto& file : files)
            allowed.push_back(file.path);
        if (Status finished = finishInterruptedWrite(record, allowed); !finished)
            return makeError(placed.error().code, placed.error().detail + "; the change is kept in " +
                                                      record.filename().string() +
                                                      " and completed when the files are next read");
        return Ok{};
    }
    if (::unlink(record.c_str()) == 0)
        (void)syncFolder(folderOf(record), record);
    return Ok{};
}

Status writeFilesAtomically(const std::vector<FileContent>& files) {
    if (files.empty())
        return Ok{};
    return writeFilesTogether(folderOf(files.front().path) / kCommitRecordName, files);
}

Status finishInterruptedWrite(const std::filesystem::path& record, const std::vector<std::filesystem::path>& allowed) {
    auto bytes = readFileBytes(record, kMaxCommitRecordBytes);
    if (!bytes) {
        if (bytes.error().code == ErrorCode::FileNotFound)
            return Ok{};
        return bytes.error();
    }
    auto discard = [&record]() -> Status {
        if (::unlink(record.c_str()) != 0 && errno != ENOENT)
            return fail(record, "remove");
        return Ok{};
    };
    auto lines = splitLines(*bytes);
    if (!lines || lines->empty() || (*lines)[0] != kCommitRecordHeader || lines->size() % 2 != 1)
        return discard();

    struct Rename {
        std::filesystem::path temporary;
        std::filesystem::path target;
    };
    std::vector<Rename> renames;
    for (std::size_t i = 1; i + 1 < lines->size(); i += 2) {
        const std::string& name = (*lines)[i];
        const std::string& temporaryName = (*lines)[i + 1];
        if (std::none_of(allowed.begin(), allowed.end(),
                         [&name](const std::filesystem::path& file) { return file.filename() == name; }))
            return discard();
        const std::filesystem::path named = folderOf(record) / name;
        auto target = resolveSaveTarget(named);
        if (!target)
            return target.error();
        if (!isTemporaryFileNameFor(temporaryName, target->filename().string()))
            return discard();
        renames.push_back({folderOf(*target) / temporaryName, *target});
    }
    std::vector<std::filesystem::path> targets;
    for (const auto& rename : renames) {
        targets.push_back(rename.target);
        // A temporary file that is gone was renamed before the interruption.
        if (isRegularFile(rename.temporary))
            if (auto status = renameOver(rename.temporary, rename.target); !status)
                return status;
    }
    for (const auto& folder : foldersOf(targets))
        if (auto status = syncFolder(folder, folder); !status)
            return status;
    if (::unlink(record.c_str()) != 0 && errno != ENOENT)
        return fail(record, "remove");
    return syncFolder(folderOf(record), record);
}

bool isTemporaryFileNameFor(std::string_view fileName, std::string_view targetName) {
    if (targetName.empty() || !isTemporaryFileName(fileName))
        return false;
    return fileName.substr(1, fileName.size() - 1 - kTemporaryMarker.size() - kTemporarySuffixLength) == targetName;
}

bool isTemporaryFileName(std::string_view fileName) {
    const std::size_t fixed = 1 + kTemporaryMarker.size() + kTemporarySuffixLength;
    if (fileName.size() <= fixed || fileName.front() != '.')
        return false;
    const std::string_view suffix = fileName.substr(fileName.size() - kTemporarySuffixLength);
    const std::string_view marker =
        fileName.substr(fileName.size() - kTemporarySuffixLength - kTemporaryMarker.size(), kTemporaryMarker.size());
    return marker == kTemporaryMarker && std::all_of(suffix.begin(), suffix.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

namespace {

// Removes a temporary file that no living process holds: a writer keeps its temporary file
// locked until it has renamed or removed it, and the system drops that lock when the writer ends,
// however it ends.
bool removeAbandoned(const std::filesystem::path& path) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return false; // a writer is at work on it
    return ::unlink(path.c_str()) == 0;
}

std::size_t removeMatching(const std::filesystem::path& folder, const std::function<bool(std::string_view)>& matches) {
    std::size_t removed = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (matches(name) && isRegularFile(it->path()) && removeAbandoned(it->path()))
            ++removed;
    }
    return removed;
}

} // namespace

std::size_t removeTemporaryFiles(const std::filesystem::path& folder) {
    return removeMatching(folder, [](std::string_view name) { return isTemporaryFileName(name); });
}

void removeTemporaryFilesOf(const std::filesystem::path& target) {
    auto resolved = resolveSaveTarget(target);
    const std::filesystem::path file = resolved ? *resolved : target;
    const std::string targetName = file.filename().string();
    removeMatching(folderOf(file),
                   [&targetName](std::string_view name) { return isTemporaryFileNameFor(name, targetName); });
}

void setWriteFaultHook(WriteFaultHook hook) {
    faultHook() = std::move(hook);
}

} // namespace fernvale
