// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/PrintIntents.h"

#include "core/legend/Archive.h"
#include "core/legend/FolderLock.h"
#include "core/text/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace fernvale {
namespace {

// Intent files are named this prefix plus the six characters mkostemp puts in place of "XXXXXX";
// isIntentName depends on that exact length.
constexpr std::string_view kIntentPrefix = ".fernvale-printing-";
// parseIntent refuses any file whose first line differs, so a change to this text makes intent
// files written before it read as unfinished.
constexpr std::string_view kIntentHeader = "Fernvale checks handed to the printer 1";
// Written after the last check; its presence is how parseIntent tells a file written to its end
// from one cut short while it was written.
constexpr std::string_view kIntentEnd = "end";
constexpr std::size_t kMaxIntentBytes = 1024 * 1024;

// Only the prefix followed by exactly six characters matches, so longer or shorter names beginning
// with the prefix are passed over.
bool isIntentName(std::string_view name) {
    return name.size() == kIntentPrefix.size() + 6 && name.starts_with(kIntentPrefix);
}

// Each check becomes four lines (number, date, amount, description) between the header and the end
// line, and parseIntent reads them back in that order, so the two must change together; two checks
// give ten lines.
std::string formatIntent(const std::vector<CheckLegendLine>& checks) {
    std::vector<std::string> lines{std::string(kIntentHeader)};
    lines.reserve(checks.size() * 4 + 2);
    for (const CheckLegendLine& check : checks) {
        lines.push_back(check.number);
        lines.push_back(check.date);
        lines.push_back(check.amount);
        lines.push_back(check.description);
    }
    lines.emplace_back(kIntentEnd);
    return joinLines(lines);
}

// Nothing for a file that was not written to its end: its checks never went to the printer.
std::optional<std::vector<CheckLegendLine>> parseIntent(std::string_view bytes) {
    auto lines = splitLines(bytes, ReadLimits{kMaxIntentBytes, 64 * 1024, 64 * 1024});
    // Past the header and end line, the count must be a multiple of four: ten lines hold two
    // checks, nine lines are refused as unfinished.
    if (!lines || lines->size() < 2 || lines->front() != kIntentHeader || lines->back() != kIntentEnd ||
        (lines->size() - 2) % 4 != 0)
        return std::nullopt;
    std::vector<CheckLegendLine> checks;
    // The test i + 4 < size stops before the end line: with ten lines, i takes 1 and then 5.
    for (std::size_t i = 1; i + 4 < lines->size(); i += 4)
        checks.push_back({(*lines)[i], (*lines)[i + 1], (*lines)[i + 2], (*lines)[i + 3]});
    return checks;
}

// A check counts as recorded when a legend row holds it, or when the archive has a line equal,
// character for character, to the one formatArchiveLine makes for it.
bool isRecorded(const CheckLegendLine& check, const Legend& legend, const std::vector<std::string>& archive) {
    if (std::any_of(legend.rows().begin(), legend.rows().end(),
                    [&check](const LegendRow& row) { return holdsCheckLine(row, check); }))
        return true;
    const std::string archived =
        formatArchiveLine(LegendRow(check.number, check.date, check.amount, check.description));
    return std::find(archive.begin(), archive.end(), archived) != archive.end();
}

// Syncs the folder so that a file's creation or removal lasts through a crash; a folder that does
// not open is passed over, and EINVAL (a file system that cannot sync a folder) also counts as
// success.
Status syncFolderOf(const std::filesystem::path& file) {
    const int fd = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Ok{};
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    if (!synced)
        return makeError(ErrorCode::WriteFailed, file.parent_path().string() + ": sync the folder");
    return Ok{};
}

// The intent's checks when no living process holds it; the descriptor, locked, in `fd`.
std::optional<std::vector<CheckLegendLine>> readAbandonedIntent(const std::filesystem::path& file, int& fd) {
    // O_NOFOLLOW refuses a symbolic link in the intent's place, and O_NONBLOCK keeps open from
    // waiting on a special file.
    fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // The writer holds LOCK_EX as long as it lives, so a refused lock means a living process is
    // still printing; the descriptor is closed and nothing returned.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        fd = -1;
        return std::nullopt;
    }
    // Under the lock, an unreadable or unfinished file gives an empty list, not nothing, so
    // callers treat it as abandoned with no checks and remove it.
    auto bytes = readFileBytes(file, kMaxIntentBytes);
    if (!bytes)
        return std::vector<CheckLegendLine>{};
    return parseIntent(*bytes).value_or(std::vector<CheckLegendLine>{});
}

} // namespace

Result<PrintIntent> PrintIntent::announce(const std::filesystem::path& folder,
                                          const std::vector<CheckLegendLine>& checks) {
    std::string name = (folder / (std::string(kIntentPrefix) + "XXXXXX")).string();
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return makeError(ErrorCode::WriteFailed, name + ": " + std::strerror(errno));
    // From here the intent owns the descriptor, so every early return below closes it, and
    // remove() also unlinks the file.
    PrintIntent intent(name, fd);
    (void)::flock(fd, LOCK_EX | LOCK_NB); // a file of our own making: nobody else holds it
    const std::string bytes = formatIntent(checks);
    std::string_view left = bytes;
    // A write may take fewer bytes than asked; the loop goes on from what is left, and retries
    // after EINTR.
    while (!left.empty()) {
        const ssize_t wrote = ::write(fd, left.data(), left.size());
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0) {
            std::string why = name + ": write: " + std::strerror(errno);
            intent.remove();
            return makeError(ErrorCode::WriteFailed, std::move(why));
        }
        left.remove_prefix(static_cast<std::size_t>(wrote));
    }
    // File and folder entry are both synced before returning, so the intent is on disk before
    // anything is printed; on failure it is removed so no word is left of checks never printed.
    if (::fsync(fd) != 0 || !syncFolderOf(intent.m_file)) {
        intent.remove();
        return makeError(ErrorCode::WriteFailed, name + ": sync");
    }
    return intent;
}

// The source is left with an empty path and a descriptor of -1, so its destructor and remove() do
// nothing.
PrintIntent::PrintIntent(PrintIntent&& other) noexcept
    : m_file(std::exchange(other.m_file, {})), m_fd(std::exchange(other.m_fd, -1)) {}

// The old descriptor is closed, which drops its lock, but its file stays on disk, as with the
// destructor.
PrintIntent& PrintIntent::operator=(PrintIntent&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_file = std::exchange(other.m_file, {});
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

PrintIntent::~PrintIntent() {
    if (m_fd >= 0)
        ::close(m_fd); // the lock goes; the file stays as word of the checks
}

// The name is unlinked before the descriptor closes, so the lock is held until the file is gone; a
// second call finds nothing to do.
void PrintIntent::remove() {
    if (!m_file.empty())
        ::unlink(m_file.c_str());
    m_file.clear();
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// An error while walking the folder ends the walk quietly with what was found; the archive is
// loaded once, and only when a first abandoned intent turns up.
Result<std::vector<UnrecordedChecks>> findUnrecordedChecks(const std::filesystem::path& folder, const Legend& legend) {
    std::vector<UnrecordedChecks> found;
    std::optional<std::vector<std::string>> archive;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!isIntentName(name) || !it->is_regular_file(ec))
            continue;
        // The descriptor stays open and locked until the intent is checked and perhaps unlinked,
        // so no other process can take it in between.
        int fd = -1;
        auto checks = readAbandonedIntent(it->path(), fd);
        if (!checks)
            continue; // still being printed, or gone
        if (!archive) {
            auto loaded = loadArchive(folder);
            if (!loaded) {
                ::close(fd);
                return loaded.error();
            }
            archive = std::move(*loaded);
        }
        // Checks already recorded (a kill between recording and removing the word) drop out; an
        // intent left empty, including one that read as empty, is unlinked.
        std::erase_if(*checks, [&](const CheckLegendLine& check) { return isRecorded(check, legend, *archive); });
        if (checks->empty())
            ::unlink(it->path().c_str());
        else
            found.push_back({it->path(), std::move(*checks)});
        ::close(fd);
    }
    // Sorted by path, so the order does not follow the directory's own order.
    std::sort(found.begin(), found.end(),
              [](const UnrecordedChecks& a, const UnrecordedChecks& b) { return a.file < b.file; });
    return found;
}

Result<std::vector<std::size_t>> recordUnrecordedChecks(LegendDocument& legend, const UnrecordedChecks& unrecorded) {
    // The folder stays locked from the look at the intent to its removal, so that two processes
    // never record the same word twice.
    auto lock = FolderLock::acquire(legend.folder());
    if (!lock)
        return lock.error();
    int fd = -1;
    // The intent is read again under the folder lock rather than trusting unrecorded.checks, since
    // another process may have recorded or dropped it after findUnrecordedChecks.
    const auto checks = readAbandonedIntent(unrecorded.file, fd);
    if (!checks)
        return std::vector<std::size_t>{}; // recorded or dropped by another process meanwhile
    auto archive = loadArchive(legend.folder());
    if (!archive) {
        ::close(fd);
        return archive.error();
    }
    std::vector<std::size_t> rows;
    Status recorded = legend.change([&](Legend& current) -> Status {
        // Cleared on each run, so that rows names only the rows of the last run should change call
        // the lambda more than once; each check is tested against `current`, not the legend read
        // before.
        rows.clear();
        for (const CheckLegendLine& check : *checks)
            if (!isRecorded(check, current, *archive))
                rows.push_back(recordCheck(current, check));
        return Ok{};
    });
    // The intent goes only once the checks are recorded; a failed change leaves it for the next
    // look. The folder sync's result is dropped, as the checks are recorded either way.
    if (recorded) {
        ::unlink(unrecorded.file.c_str());
        (void)syncFolderOf(unrecorded.file);
    }
    ::close(fd);
    if (!recorded)
        return recorded.error();
    return rows;
}

Status dropUnrecordedChecks(const UnrecordedChecks& unrecorded) {
    // ENOENT counts as done: another process removed the intent first.
    if (::unlink(unrecorded.file.c_str()) != 0 && errno != ENOENT)
        return makeError(ErrorCode::WriteFailed, unrecorded.file.string() + ": remove: " + std::strerror(errno));
    return syncFolderOf(unrecorded.file);
}

std::string unrecordedCheckText(const CheckLegendLine& check) {
    return "check " + check.number + " may have been printed but was not recorded (" + check.date + ", " +
           check.amount + ", " + check.description + ")";
}

} // namespace fernvale
