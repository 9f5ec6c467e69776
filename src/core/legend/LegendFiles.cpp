#include "core/legend/LegendFiles.h"

#include "core/legend/DataFolder.h"
#include "core/text/TextFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fernvale {
namespace {

// Reads a leading integer and ignores the rest of the line, as the counts are read.
std::optional<long long> leadingInteger(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+'))
        negative = line[i++] == '-';
    long long value = 0;
    std::size_t digits = 0;
    for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i, ++digits) {
        value = value * 10 + (line[i] - '0');
        if (value > 1'000'000'000'000LL)
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    return negative ? -value : value;
}

constexpr std::size_t kMaxCellLength = 1024 * 1024;

bool isCrLf(std::string_view bytes, std::size_t at) {
    return at + 1 < bytes.size() && bytes[at] == '\r' && bytes[at + 1] == '\n';
}

// The position of the first CR or LF at or after `from`, or the end of the text. Cells are short
// lines and this walk is most of the work of loading a large legend, so it looks at eight bytes at
// a time where it can.
std::size_t findLineEnd(std::string_view bytes, std::size_t from) {
    const char* const data = bytes.data();
    std::size_t i = from;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
        constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
        for (; i + 8 <= bytes.size(); i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, data + i, 8);
            const std::uint64_t lf = word ^ (kOnes * '\n');
            const std::uint64_t cr = word ^ (kOnes * '\r');
            // The high bit of each byte that is zero in lf or cr, that is a LF or a CR. A borrow can
            // also mark bytes after a real one, never before it, so the lowest mark is a real one.
            const std::uint64_t marks = (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighBits;
            if (marks != 0)
                return i + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
        }
    }
    while (i < bytes.size() && data[i] != '\r' && data[i] != '\n')
        ++i;
    return i;
}

constexpr std::size_t kMaxGridFileBytes = 256u * 1024 * 1024;

} // namespace

Result<std::size_t> parseGridCount(std::string_view bytes) {
    auto lines = splitLines(bytes, ReadLimits{4096, 1024, 16});
    if (!lines)
        return lines.error();
    if (lines->size() < 2)
        return makeError(ErrorCode::Malformed, "sgridc.dat: missing counts");
    const auto columns = leadingInteger((*lines)[0]);
    const auto rows = leadingInteger((*lines)[1]);
    if (!columns || *columns != kLegendColumns)
        return makeError(ErrorCode::Malformed, "sgridc.dat: column count is not 5", 1);
    if (!rows)
        return makeError(ErrorCode::Malformed, "sgridc.dat: row count is not a number", 2);
    if (*rows < 0 || *rows > static_cast<long long>(kMaxLegendRows))
        return makeError(ErrorCode::OutOfRange, "sgridc.dat: row count out of range", 2);
    return static_cast<std::size_t>(*rows);
}

std::string formatGridCount(std::size_t rows) {
    return std::to_string(kLegendColumns) + "\r\n" + std::to_string(rows) + "\r\n";
}

Status parseGridCells(std::string_view bytes, std::size_t rowCount, LegendGrid& grid) {
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return makeError(ErrorCode::TooLarge, "sgrid.dat: larger than 4 GB");
    // Every line is checked before the grid is touched, so a refused file changes nothing. The
    // same walk notes where each cell's line starts, so that the rows can then be filled one after
    // another: the file holds the cells column by column, and filling a grid of rows column by
    // column would walk all of its memory five times.
    const std::size_t cellCount = rowCount * kLegendColumns;
    std::vector<std::uint32_t> starts;
    starts.reserve(std::min(cellCount, bytes.size()));
    std::size_t pos = 0;
    std::size_t lastEnd = 0; // where the last line read ends, before its line end
    while (starts.size() < cellCount && pos < bytes.size()) {
        const std::size_t end = findLineEnd(bytes, pos);
        if (end - pos > kMaxCellLength)
            return makeError(ErrorCode::TooLarge, "sgrid.dat: cell too long", static_cast<int>(starts.size() + 1));
        starts.push_back(static_cast<std::uint32_t>(pos));
        lastEnd = end;
        pos = end;
        if (pos < bytes.size())
            pos += isCrLf(bytes, pos) ? 2 : 1;
    }
    // Lines past the last cell are not kept, but a line too long for a cell is damage there too.
    for (std::size_t line = starts.size() + 1; pos < bytes.size(); ++line) {
        const std::size_t end = findLineEnd(bytes, pos);
        if (end - pos > kMaxCellLength)
            return makeError(ErrorCode::TooLarge, "sgrid.dat: cell too long", static_cast<int>(line));
        pos = end;
        if (pos < bytes.size())
            pos += isCrLf(bytes, pos) ? 2 : 1;
    }
    // A count far past the cells is damage, not a legend to allocate.
    if (starts.size() < cellCount && rowCount > starts.size() / kLegendColumns + kMaxRowsPastCells)
        return makeError(ErrorCode::Malformed, "sgridc.dat counts " + std::to_string(rowCount) +
                                                   " rows, but sgrid.dat holds cells for " +
                                                   std::to_string(starts.size() / kLegendColumns));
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
    grid.resize(rowCount);
    std::array<std::string_view, kLegendColumns> cells;
    for (std::size_t r = 0; r < rowCount; ++r) {
        for (std::size_t c = 0; c < cells.size(); ++c)
            cells[c] = cell(c * rowCount + r);
        grid.row(r).assign(cells);
    }
    return Ok{};
}

std::string formatGridCells(const LegendGrid& grid) {
    std::string out;
    std::size_t total = 0;
    for (const LegendRow& row : grid.rows())
        for (int c = 0; c < kLegendColumns; ++c)
            total += row[static_cast<LegendColumn>(c)].size() + 2;
    out.reserve(total);
    for (int c = 0; c < kLegendColumns; ++c) {
        for (const LegendRow& row : grid.rows()) {
            out += row[static_cast<LegendColumn>(c)];
            out += "\r\n";
        }
    }
    return out;
}

Status finishInterruptedLegendSave(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> dataFiles;
    dataFiles.reserve(kSavedDataFiles.size());
    for (const std::string_view name : kSavedDataFiles)
        dataFiles.push_back(folder / std::string(name));
    return finishInterruptedWrite(folder / kCommitRecordName, dataFiles);
}

namespace {

// The two files read, or why not; each file's bytes are read before either is judged.
struct GridFiles {
    Result<std::string> count;
    Result<std::string> cells;
};

GridFiles readGridFiles(const std::filesystem::path& folder) {
    return GridFiles{readFileBytes(folder / kGridCountFile, 4096),
                     readFileBytes(folder / kGridFile, kMaxGridFileBytes)};
}

Status parseGridFiles(const GridFiles& files, LegendGrid& grid) {
    if (!files.count)
        return files.count.error();
    auto rows = parseGridCount(*files.count);
    if (!rows)
        return rows.error();
    if (!files.cells)
        return files.cells.error();
    return parseGridCells(*files.cells, *rows, grid);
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
    return LegendFilesStamp{stamp(kGridFile), stamp(kGridCountFile)};
}

Status loadGrid(const std::filesystem::path& folder, LegendGrid& grid) {
    if (auto finished = finishInterruptedLegendSave(folder); !finished)
        return finished;
    return parseGridFiles(readGridFiles(folder), grid);
}

Status saveGrid(const std::filesystem::path& folder, const LegendGrid& grid) {
    return saveGridTogetherWith(folder, grid, {});
}

Status saveGridTogetherWith(const std::filesystem::path& folder, const LegendGrid& grid,
                            const std::vector<FileContent>& alongside) {
    // The cells are stored column by column, so cells and count must change together.
    if (auto finished = finishInterruptedLegendSave(folder); !finished)
        return finished;
    std::vector<FileContent> files = {{folder / kGridFile, formatGridCells(grid)},
                                      {folder / kGridCountFile, formatGridCount(grid.rowCount())}};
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
    auto bytes = readFileBytes(*target, kMaxGridFileBytes);
    if (!bytes)
        return bytes.error();
    return writeFileAtomically(keptAs, *bytes);
}

bool isDamage(const Error& error) {
    return error.code == ErrorCode::Malformed || error.code == ErrorCode::OutOfRange ||
           error.code == ErrorCode::TooLarge;
}

} // namespace

Result<LegendOpening> openLegend(const std::filesystem::path& folder, LegendGrid& grid, const LocalTime& now) {
    if (auto finished = finishInterruptedLegendSave(folder); !finished)
        return finished.error();
    const GridFiles files = readGridFiles(folder);
    const bool countMissing = !files.count && files.count.error().code == ErrorCode::FileNotFound;
    const bool cellsMissing = !files.cells && files.cells.error().code == ErrorCode::FileNotFound;
    if (countMissing && cellsMissing) {
        grid = LegendGrid{};
        return LegendOpening{true, {}, {}};
    }
    // Anything that could not be read at all stays as it is, and so does the legend on screen.
    for (const auto* read : {&files.count, &files.cells})
        if (!*read && read->error().code != ErrorCode::FileNotFound && !isDamage(read->error()))
            return read->error();

    LegendGrid loaded = grid;
    Status parsed = parseGridFiles(files, loaded);
    if (parsed) {
        grid = std::move(loaded);
        return LegendOpening{};
    }
    if (!isDamage(parsed.error()) && parsed.error().code != ErrorCode::FileNotFound)
        return parsed.error();

    // Damaged: both files are kept under one new time-stamped name before anything is written.
    const std::string cellsName = kGridFile;
    const std::string countName = kGridCountFile;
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
    LegendGrid empty;
    if (auto saved = saveGrid(folder, empty); !saved)
        return saved.error();
    grid = std::move(empty);
    std::string damage = parsed.error().detail;
    if (cellsMissing || countMissing)
        damage = std::string(cellsMissing ? cellsName : countName) + " is missing beside " +
                 (cellsMissing ? countName : cellsName);
    return LegendOpening{true, std::move(keptAs), damage};
}

} // namespace fernvale
