#pragma once

#include "core/legend/LegendGrid.h"
#include "core/text/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace fernvale {

inline constexpr const char* kGridFile = "sgrid.dat";
inline constexpr const char* kGridCountFile = "sgridc.dat";

// No real legend comes near this; a larger count in sgridc.dat is a corrupt or hostile file.
inline constexpr std::size_t kMaxLegendRows = 2'000'000;

// sgridc.dat: the column count and the row count. Refuses anything but five columns and a
// count from 0 to kMaxLegendRows.
Result<std::size_t> parseGridCount(std::string_view bytes);
std::string formatGridCount(std::size_t rows);

// sgrid.dat: the cells column by column, one per line. Missing lines read as empty cells.
// Rows past rowCount in a grid that keeps more rows (the 21-row minimum) keep their contents.
Status parseGridCells(std::string_view bytes, std::size_t rowCount, LegendGrid& grid);
std::string formatGridCells(const LegendGrid& grid);

// Loads both files from the folder. On any failure the grid is left exactly as it was.
Status loadGrid(const std::filesystem::path& folder, LegendGrid& grid);
// Writes both files atomically; on failure the files on disk are unchanged.
Status saveGrid(const std::filesystem::path& folder, const LegendGrid& grid);

} // namespace fernvale
