// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/Legend.h"
#include "core/legend/LegendDocument.h"
#include "core/text/DataFiles.h"
#include "core/text/Result.h"
#include "core/text/TextFile.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// alegend.dat is read whole into the archive window; these bounds keep a corrupt file from
// exhausting memory while any archive a person keeps (and far more) still opens.
inline constexpr ReadLimits kArchiveReadLimits{128u * 1024 * 1024, 1024 * 1024, 4u * 1024 * 1024};

// Pads with blanks on the left to the width; a longer text is kept whole.
std::string rightAligned(std::string_view text, std::size_t width);

// The archive's row layout: number right-aligned in 4, two blanks, date right-aligned in 10,
// two blanks, amount right-aligned in 9, two blanks, then the description unchanged.
std::string formatArchiveLine(const LegendRow& row);

// The lines of alegend.dat. A missing file is an empty archive; a file past kArchiveReadLimits
// is TooLarge.
Result<std::vector<std::string>> loadArchive(const std::filesystem::path& folder);
// Replaces alegend.dat atomically; on failure the file on disk is unchanged. Both finish an
// interrupted Archive Data first.
Status saveArchive(const std::filesystem::path& folder, const std::vector<std::string>& lines);

// True when a row of the legend has its mark cell exactly "X".
bool hasRowsToArchive(const Legend& legend);

// Archive Data once confirmed, on the legend as it is now: the marked rows are appended to
// alegend.dat in the archive's row layout and leave the legend: a blank row only loses its mark, a
// marked row is emptied, then blank rows are removed ("Delete blank lines"). The archive and the
// legend are saved as one change: when reading or writing fails, neither file has changed.
// Returns the number of rows archived.
Result<std::size_t> archiveMarkedRows(LegendDocument& legend);
// The same on a legend in memory: the rows' archive lines are appended to `archive`.
std::size_t moveMarkedRows(Legend& legend, std::vector<std::string>& archive);

// The archive window's "Sort": lines ordered by date, then by the "No" field. The key is
// characters 13-16 (year), 7-12 (month, separator, day, separator) and 1-4 (number) of each line,
// shorter where the line is shorter; entries compare as key followed by line, ignoring letter
// case; equal entries keep their order. Empty lines are dropped; every other line comes back
// exactly as it was.
std::vector<std::string> sortArchiveLines(std::vector<std::string> lines);

} // namespace fernvale
