// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/LegendFiles.h"

#include "core/legend/DataFolder.h"
#include "core/legend/FolderLock.h"
#include "core/text/LargePages.h"
#include "core/text/TextFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fernvale {
namespace {

// Reads a count: decimal digits, blanks around them allowed and nothing else. "0x15" or "3 rows"
// is not a count, since reading its leading digits alone would take a damaged pair for a legend.
std::optional<long long> countValue(std::string_view line) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t i = 0;
    while (i < line.size() && isBlank(line[i]))
        ++i;
    long long value = 0;
    std::size_t digits = 0;
    for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i, ++digits) {
        value = value * 10 + (line[i] - '0');
        if (value > 1'000'000'000'000LL)
            return std::nullopt;
    }
    while (i < line.size() && isBlank(line[i]))
        ++i;
    if (digits == 0 || i != line.size())
        return std::nullopt;
    return value;
}

constexpr std::size_t kMaxCellLength = 1024 * 1024;

bool isCrLf(std::string_view bytes, std::size_t at) {
    return at + 1 < bytes.size() && bytes[at] == '\r' && bytes[at + 1] == '\n';
}

// Bit i is set where data[i] is a CR or a LF, for the 64 bytes from data.
std::uint64_t lineBreakBits(const char* data) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    std::uint64_t bits = 0;
    for (int part = 0; part < 4; ++part) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * part));
        const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr));
        bits |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(breaks))) << (16 * part);
    }
    return bits;
#else
    std::uint64_t bits = 0;
    for (int i = 0; i < 64; ++i)
        if (data[i] == '\n' || data[i] == '\r')
            bits |= std::uint64_t{1} << i;
    return bits;
#endif
}

// Calls onBreak(position) for every CR and LF in bytes, in order, until it returns false. The
// cells are short lines and finding their ends is most of the work of loading a large legend, so
// the bytes are looked at 64 at a time.
template <typename OnBreak> void forEachLineBreak(std::string_view bytes, OnBreak&& onBreak) {
    const char* const data = bytes.data();
    for (std::size_t base = 0; base < bytes.size(); base += 64) {
        std::uint64_t bits = 0;
        if (bytes.size() - base >= 64) {
            bits = lineBreakBits(data + base);
        } else {
            std::array<char, 64> tail{}; // the zero bytes past the end are no line breaks
            std::memcpy(tail.data(), data + base, bytes.size() - base);
            bits = lineBreakBits(tail.data());
        }
        for (; bits != 0; bits &= bits - 1)
            if (!onBreak(base + static_cast<std::size_t>(std::countr_zero(bits))))
                return;
    }
}

constexpr std::size_t kMaxLegendFileBytes = 256u * 1024 * 1024;

} // namespace

Result<std::size_t> parseLegendCounts(std::string_view bytes) {
    auto lines = splitLines(bytes, ReadLimits{4096, 1024, 16});
    if (!lines)
        return lines.error();
    if (lines->size() < 2)
        return makeError(ErrorCode::Malformed, "sgridc.dat: missing counts");
    const auto columns = countValue((*lines)[0]);
    const auto rows = countValue((*lines)[1]);
    if (!columns || *columns != kLegendColumns)
        return makeError(ErrorCode::Malformed, "sgridc.dat: column count is not 5", 1);
    if (!rows)
        return makeError(ErrorCode::Malformed, "sgridc.dat: row count is not a number", 2);
    if (*rows > static_cast<long long>(kMaxLegendRows))
        return makeError(ErrorCode::OutOfRange, "sgridc.dat: row count out of range", 2);
    return static_cast<std::size_t>(*rows);
}

std::string formatLegendCounts(std::size_t rows) {
    return std::to_string(kLegendColumns) + "\r\n" + std::to_string(rows) + "\r\n";
}

Status parseLegendCells(std::string_view bytes, std::size_t rowCount, Legend& legend) {
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return makeError(ErrorCode::TooLarge, "sgrid.dat: larger than 4 GB");
    // Every line is checked before the legend is touched, so a refused file changes nothing. The
    // same walk notes where each cell's line starts, so that the rows can then be filled one after
    // another: the file holds the cells column by column, and filling a legend of rows column by
    // column would walk all of its memory five times.
    const std::size_t cellCount = rowCount * kLegendColumns;
    std::vector<std::uint32_t> starts;
    starts.reserve(std::min(cellCount, bytes.size()));
    preferLargePages(starts.data(), starts.capacity() * sizeof(std::uint32_t));
    std::size_t lineStart = 0; // where the line being read starts
    std::size_t lines = 0;     // the lines ended so far
    std::size_t lastEnd = 0;   // where the last line kept ends, before its line end
    std::optional<std::size_t> tooLong;
    bool hasText = false;       // a line holds text
    bool textPastCells = false; // a line past the last cell holds text
    // Ends the line that runs from lineStart to `end`; lines past the last cell are not kept, but a
    // line too long for a cell is damage there too.
    const auto endLine = [&](std::size_t end) {
        ++lines;
        if (end - lineStart > kMaxCellLength) {
            tooLong = lines;
            return false;
        }
        hasText = hasText || end > lineStart;
        if (starts.size() < cellCount) {
            starts.push_back(static_cast<std::uint32_t>(lineStart));
            lastEnd = end;
        } else {
            textPastCells = textPastCells || end > lineStart;
        }
        return true;
    };
    forEachLineBreak(bytes, [&](std::size_t at) {
        // The LF of a CR LF: the line ended at the CR.
        if (bytes[at] == '\n' && at > 0 && bytes[at - 1] == '\r' && lineStart == at) {
            lineStart = at + 1;
            return true;
        }
        if (!endLine(at))
            return false;
        lineStart = at + 1;
        return true;
    });
    if (!tooLong && lineStart < bytes.size())
        endLine(bytes.size()); // the last line, without a line end
    if (tooLong)
        return makeError(ErrorCode::TooLarge, "sgrid.dat: cell too long", static_cast<int>(*tooLong));
    // A count that disagrees with the cells is a damaged pair: read with it, every column after the
    // first would land in the wrong rows, and the next save would make that the legend. Every
    // writer writes whole rows, so text past the count's cells or a whole row more than it counts
    // (a count written before rows were added, or a count of 0x15), or whole rows fewer than it
    // counts (written before rows were removed), are such a pair. A file cut short inside a row, a
    // stray empty line at its end, or one without any text lose nothing and still load, as the
    // legend always read them; a count far past the cells is damage all the same, not a legend to
    // allocate.
    const bool rowsPastCount = textPastCells || lines >= cellCount + kLegendColumns;
    const bool wholeRowsShort = lines < cellCount && lines % kLegendColumns == 0;
    const bool farPastCells = lines < cellCount && rowCount > lines / kLegendColumns + kMaxRowsPastCells;
    if (farPastCells || (hasText && (rowsPastCount || wholeRowsShort)))
        return makeError(ErrorCode::Malformed, "sgridc.dat counts " + std::to_string(rowCount) +
                                                   " rows, but sgrid.dat holds cells for " +
                                                   std::to_string((lines + kLegendColumns - 1) / kLegendColumns));
    // A cell's line ends where the next one starts, less the CR LF or the lone CR or LF before it.
    const auto cell = [&](std::size_t index) -> std::string_view {
        if (index >= starts.size())
            return {}; // missing lines are empty cells
        const std::size_t begin = starts[index];
        std::size_t end = lastEnd;
        if (index + 1 < starts.size()) {
            const std::size_t next = starts[index + 1];
            end = next - (next - begin >= 2 && isCrLf(bytes, next - 2) ? 2 : 1);
        }
        return bytes.substr(begin, end - begin);
    };
    legend.resize(rowCount);
    std::array<std::string_view, kLegendColumns> cells;
    for (std::size_t r = 0; r < rowCount; ++r) {
        for (std::size_t c = 0; c < cells.size(); ++c)
            cells[c] = cell(c * rowCount + r);
        legend.row(r).assign(cells);
    }
    return Ok{};
}

std::string formatLegendCells(const Legend& legend) {
    std::string out;
    std::size_t total = 0;
    for (const LegendRow& row : legend.rows())
        for (int c = 0; c < kLegendColumns; ++c)
            total += row[static_cast<LegendColumn>(c)].size() + 2;
    out.reserve(total);
    for (int c = 0; c < kLegendColumns; ++c) {
        for (const LegendRow& row : legend.rows()) {
            out += row[static_cast<LegendColumn>(c)];
            out += "\r\n";
        }
    }
    return out;
}

Status finishInterruptedLegendSave(const std::filesystem::path& folder) {
    // Nothing to finish in the usual case, and no lock taken for it. With a commit record present,
    // only the folder's lock tells an interrupted save from one whose writer is placing it now.
    struct stat record {};
    if (::lstat((folder / kCommitRecordName).c_str(), &record) != 0 && errno == ENOENT)
        return Ok{};
    auto lock = FolderLock::acquire(folder);
    if (!lock)
        return lock.error();
    // The legend's pair and the archive change together; a take-over of an older installation
    // replaces prefs.dat and the other files in one change too.
    std::vector<std::filesystem::path> dataFiles;
    dataFiles.reserve(kDataFolderFiles.size());
    for (const DataFileRole& file : kDataFolderFiles)
        dataFiles.push_back(folder / std::string(file.name));
    return finishInterruptedWrite(folder / kCommitRecordName, dataFiles);
}

namespace {

// The two files read, or why not; each file's bytes are read before either is judged.
struct LegendFileTexts {
    Result<std::string> count;
    Result<std::string> cells;
};

LegendFileTexts readLegendFiles(const std::filesystem::path& folder) {
    return LegendFileTexts{readFileBytes(folder / kLegendCountsFile, 4096),
                           readFileBytes(folder / kLegendCellsFile, kMaxLegendFileBytes)};
}

Status parseLegendFiles(const LegendFileTexts& files, Legend& legend) {
    if (!files.count)
        return files.count.error();
    auto rows = parseLegendCounts(*files.count);
    if (!rows)
        return rows.error();
    if (!files.cells)
        return files.cells.error();
    return parseLegendCells(*files.cells, *rows, legend);
}

} // namespace

LegendFilesStamp stampLegendFiles(const std::filesystem::path& folder) {
    const auto stamp = [&folder](const char* name) {
        LegendFilesStamp::File file;
        struct stat info {};
        if (::stat((folder / name).c_str(), &info) != 0)
            return file;
        file.exists = true;
        file.device = static_cast<std::uint64_t>(info.st_dev);
        file.inode = static_cast<std::uint64_t>(info.st_ino);
        file.size = static_cast<std::int64_t>(info.st_size);
        file.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
        return file;
    };
    return LegendFilesStamp{stamp(kLegendCellsFile), stamp(kLegendCountsFile)};
}

Status loadLegend(const std::filesystem::path& folder, Legend& legend) {
    auto lock = FolderLock::acquireForReading(folder);
    if (!lock)
        return lock.error();
    if (auto finished = finishInterruptedLegendSave(folder); !finished)
        return finished;
    return parseLegendFiles(readLegendFiles(folder), legend);
}

Status saveLegend(const std::filesystem::path& folder, const Legend& legend) {
    return saveLegendTogetherWith(folder, legend, {});
}

Status saveLegendTogetherWith(const std::filesystem::path& folder, const Legend& legend,
                              const std::vector<FileContent>& alongside) {
    // The cells are stored column by column, so cells and count must change together.
    if (auto finished = finishInterruptedLegendSave(folder); !finished)
        return finished;
    std::vector<FileContent> files = {{folder / kLegendCellsFile, formatLegendCells(legend)},
                                      {folder / kLegendCountsFile, formatLegendCounts(legend.rowCount())}};
    files.insert(files.end(), alongside.begin(), alongside.end());
    return writeFilesTogether(folder / kCommitRecordName, files);
}

namespace {

std::string twoDigits(int value) {
    std::string text = value < 10 ? "0" : "";
    text += std::to_string(value);
    return text;
}

std::string damagedSuffix(const LocalTime& now) {
    return ".damaged-" + std::to_string(now.year) + twoDigits(now.month) + twoDigits(now.day) + "-" +
           twoDigits(now.hour) + twoDigits(now.minute) + twoDigits(now.second);
}

bool nameIsFree(const std::filesystem::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// Keeps a damaged file under another name beside it without changing it: a second name for the
// same bytes where the file system allows that, else a copy.
Status keepDamagedFile(const std::filesystem::path& file, const std::filesystem::path& keptAs) {
    auto target = resolveSaveTarget(file);
    if (!target)
        return target.error();
    if (::link(target->c_str(), keptAs.c_str()) == 0)
        return Ok{};
    auto bytes = readFileBytes(*target, kMaxLegendFileBytes);
    if (!bytes)
        return bytes.error();
    return writeFileAtomically(keptAs, *bytes);
}

bool isDamage(const Error& error) {
    return error.code == ErrorCode::Malformed || error.code == ErrorCode::OutOfRange ||
           error.code == ErrorCode::TooLarge;
}

} // namespace

Result<LegendOpening> openLegend(const std::filesystem::path& folder, Legend& legend, const LocalTime& now) {
    if (auto finished = finishInterruptedLegendSave(folder); !finished)
        return finished.error();
    const LegendFileTexts files = readLegendFiles(folder);
    const bool countMissing = !files.count && files.count.error().code == ErrorCode::FileNotFound;
    const bool cellsMissing = !files.cells && files.cells.error().code == ErrorCode::FileNotFound;
    if (countMissing && cellsMissing) {
        legend = Legend{};
        return LegendOpening{true, {}, {}};
    }
    // Anything that could not be read at all stays as it is, and so does the legend on screen.
    for (const auto* read : {&files.count, &files.cells})
        if (!*read && read->error().code != ErrorCode::FileNotFound && !isDamage(read->error()))
            return read->error();

    Legend loaded = legend;
    Status parsed = parseLegendFiles(files, loaded);
    if (parsed) {
        legend = std::move(loaded);
        return LegendOpening{};
    }
    if (!isDamage(parsed.error()) && parsed.error().code != ErrorCode::FileNotFound)
        return parsed.error();

    // Damaged: both files are kept under one new time-stamped name before anything is written.
    const std::string cellsName = kLegendCellsFile;
    const std::string countName = kLegendCountsFile;
    std::string suffix = damagedSuffix(now);
    for (int attempt = 2; !(nameIsFree(folder / (cellsName + suffix)) && nameIsFree(folder / (countName + suffix)));
         ++attempt) {
        if (attempt > 100)
            return makeError(ErrorCode::WriteFailed, "no free name to keep the damaged legend files under");
        suffix = damagedSuffix(now) + "-" + std::to_string(attempt);
    }
    std::vector<std::string> keptAs;
    for (const auto& [name, missing] : {std::pair{cellsName, cellsMissing}, std::pair{countName, countMissing}}) {
        if (missing)
            continue;
        if (auto kept = keepDamagedFile(folder / name, folder / (name + suffix)); !kept)
            return kept.error();
        keptAs.push_back(name + suffix);
    }
    Legend empty;
    if (auto saved = saveLegend(folder, empty); !saved)
        return saved.error();
    legend = std::move(empty);
    std::string damage = parsed.error().detail;
    if (cellsMissing || countMissing)
        damage = std::string(cellsMissing ? cellsName : countName) + " is missing beside " +
                 (cellsMissing ? countName : cellsName);
    return LegendOpening{true, std::move(keptAs), damage};
}

} // namespace fernvale
