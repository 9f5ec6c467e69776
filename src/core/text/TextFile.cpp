#include "core/text/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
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

Result<std::string> readFileBytes(const std::filesystem::path& path, std::size_t maxBytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
            return makeError(ErrorCode::FileNotFound, path.string());
        return makeError(ErrorCode::ReadFailed, path.string());
    }
    std::string bytes;
    char buffer[65536];
    while (in) {
        in.read(buffer, sizeof buffer);
        const auto got = static_cast<std::size_t>(in.gcount());
        if (bytes.size() + got > maxBytes)
            return makeError(ErrorCode::TooLarge, path.string());
        bytes.append(buffer, got);
    }
    if (in.bad())
        return makeError(ErrorCode::ReadFailed, path.string());
    return bytes;
}

Result<std::vector<std::string>> readTextLines(const std::filesystem::path& path, const ReadLimits& limits) {
    auto bytes = readFileBytes(path, limits.maxBytes);
    if (!bytes)
        return bytes.error();
    return splitLines(*bytes, limits);
}

namespace {

Status fail(const std::filesystem::path& path, const char* what) {
    return makeError(ErrorCode::WriteFailed, path.string() + ": " + what + ": " + std::strerror(errno));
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

} // namespace

namespace {

// A written and synced temporary file beside its target, removed unless committed.
class PreparedFile {
public:
    PreparedFile() = default;
    PreparedFile(const PreparedFile&) = delete;
    PreparedFile& operator=(const PreparedFile&) = delete;
    PreparedFile(PreparedFile&& other) noexcept : m_target(std::move(other.m_target)), m_temp(std::move(other.m_temp)) {
        other.m_temp.clear();
    }
    ~PreparedFile() {
        if (!m_temp.empty())
            ::unlink(m_temp.c_str());
    }

    Status prepare(const std::filesystem::path& path, std::string_view bytes, unsigned newFileMode = 0666) {
        m_target = path;
        const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
        std::string tmpl = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
        const int fd = ::mkstemp(tmpl.data());
        if (fd < 0)
            return fail(path, "create temporary file");
        m_temp = tmpl;

        // Keep the permissions of the file being replaced; a new file gets newFileMode less the umask.
        struct stat old {};
        if (::stat(path.c_str(), &old) == 0) {
            ::fchmod(fd, old.st_mode & 07777);
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            ::fchmod(fd, newFileMode & 0777 & ~mask);
        }
        if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return fail(path, "write");
        }
        if (::close(fd) != 0)
            return fail(path, "close");
        return Ok{};
    }

    Status commit() {
        if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
            return fail(m_target, "rename");
        m_temp.clear();
        return Ok{};
    }

    std::filesystem::path folder() const { return m_target.has_parent_path() ? m_target.parent_path() : "."; }

private:
    std::filesystem::path m_target;
    std::string m_temp;
};

void syncFolder(const std::filesystem::path& folder) {
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

} // namespace

Status writeFilesAtomically(const std::vector<FileContent>& files) {
    std::vector<PreparedFile> prepared(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        if (auto status = prepared[i].prepare(files[i].path, files[i].bytes); !status)
            return status;

    // Hard links keep the current contents reachable, so that a rename failing after another
    // one succeeded can put the earlier files back.
    std::vector<std::string> backups(files.size());
    auto dropBackups = [&backups] {
        for (const auto& backup : backups)
            if (!backup.empty())
                ::unlink(backup.c_str());
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::string name = files[i].path.string() + ".fernvale-backup";
        ::unlink(name.c_str()); // a leftover from an interrupted save
        if (::link(files[i].path.c_str(), name.c_str()) == 0)
            backups[i] = std::move(name);
    }
    for (std::size_t i = 0; i < prepared.size(); ++i) {
        if (auto status = prepared[i].commit(); !status) {
            for (std::size_t done = 0; done < i; ++done)
                if (!backups[done].empty() && ::rename(backups[done].c_str(), files[done].path.c_str()) == 0)
                    backups[done].clear();
            dropBackups();
            return status;
        }
    }
    dropBackups();
    for (const auto& file : prepared)
        syncFolder(file.folder());
    return Ok{};
}

Status writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, unsigned newFileMode) {
    PreparedFile file;
    if (auto status = file.prepare(path, bytes, newFileMode); !status)
        return status;
    if (auto status = file.commit(); !status)
        return status;
    syncFolder(file.folder());
    return Ok{};
}

Status writeTextLines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    return writeFileAtomically(path, joinLines(lines));
}

} // namespace fernvale
