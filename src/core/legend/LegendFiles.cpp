#include "core/legend/LegendFiles.h"

#include "core/text/TextFile.h"

#include <cctype>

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
    // Every line is checked before the grid is touched, so a refused file changes nothing.
    const std::size_t cellCount = rowCount * kLegendColumns;
    std::vector<std::string_view> cells;
    cells.reserve(cellCount);
    LineReader reader(bytes);
    std::string_view line;
    while (cells.size() < cellCount && reader.next(line)) {
        if (line.size() > kMaxCellLength)
            return makeError(ErrorCode::TooLarge, "sgrid.dat: cell too long", static_cast<int>(reader.linesRead()));
        cells.push_back(line);
    }
    // Lines past the last cell are never read; missing lines are empty cells.
    cells.resize(cellCount);
    grid.resize(rowCount);
    std::size_t index = 0;
    for (int c = 0; c < kLegendColumns; ++c)
        for (std::size_t r = 0; r < rowCount; ++r, ++index)
            grid.setCell(r, static_cast<LegendColumn>(c), std::string(cells[index]));
    return Ok{};
}

std::string formatGridCells(const LegendGrid& grid) {
    std::string out;
    std::size_t total = 0;
    for (const LegendRow& row : grid.rows())
        for (const std::string& cell : row.cells)
            total += cell.size() + 2;
    out.reserve(total);
    for (int c = 0; c < kLegendColumns; ++c) {
        for (const LegendRow& row : grid.rows()) {
            out += row[static_cast<LegendColumn>(c)];
            out += "\r\n";
        }
    }
    return out;
}

Status loadGrid(const std::filesystem::path& folder, LegendGrid& grid) {
    auto countBytes = readFileBytes(folder / kGridCountFile, 4096);
    if (!countBytes)
        return countBytes.error();
    auto rows = parseGridCount(*countBytes);
    if (!rows)
        return rows.error();
    // Each cell takes at least its line end, so no honest file is larger than this.
    const std::size_t maxBytes = (*rows * kLegendColumns + 1) * (kMaxCellLength + 2);
    auto cellBytes = readFileBytes(folder / kGridFile, std::min<std::size_t>(maxBytes, kMaxGridFileBytes));
    if (!cellBytes)
        return cellBytes.error();
    return parseGridCells(*cellBytes, *rows, grid);
}

Status saveGrid(const std::filesystem::path& folder, const LegendGrid& grid) {
    // The cells are stored column by column, so cells and count must change together.
    return writeFilesAtomically(
        {{folder / kGridFile, formatGridCells(grid)}, {folder / kGridCountFile, formatGridCount(grid.rowCount())}});
}

} // namespace fernvale
