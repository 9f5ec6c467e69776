// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/Legend.h"
#include "core/text/DataFiles.h"
#include "core/text/Result.h"
#include "core/text/TextFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// No real legend comes near this; a larger count in sgridc.dat is a corrupt or hostile file.
inline constexpr std::size_t kMaxLegendRows = 2'000'000;
// sgrid.dat may end inside a row short of its count (the missing cells read as empty), but a count
// this many rows beyond its lines ÷ 5 is a damaged pair, not a legend.
inline constexpr std::size_t kMaxRowsPastCells = 1000;

// sgridc.dat: the column count and the row count. Refuses anything but five columns and a
// count from 0 to kMaxLegendRows, written as decimal digits alone (blanks around them allowed).
Result<std::size_t> parseLegendCounts(std::string_view bytes);
std::string formatLegendCounts(std::size_t rows);

// sgrid.dat: the cells column by column, one per line. Missing lines read as empty cells.
// Rows past rowCount in a legend that keeps more rows (the 21-row minimum) keep their contents.
// Refused (and the legend unchanged) for a cell longer than a megabyte, or a row count that disagrees
// with the cells: text in a line past the count's cells, whole rows fewer than the count, or a
// count more than kMaxRowsPastCells beyond the rows the lines can fill.
Status parseLegendCells(std::string_view bytes, std::size_t rowCount, Legend& legend);
std::string formatLegendCells(const Legend& legend);

// Completes a save of the legend, or of Archive Data, or a take-over (any change of several of the
// data folder's files at once), that a kill or a failure interrupted after it was committed (the folder's
// kCommitRecordName stands beside the files meanwhile), so that the files are wholly the old ones
// or wholly the new ones. Every read and save of sgrid.dat, sgridc.dat and alegend.dat calls it
// first. It finishes a save under the folder's lock (taken here when the caller does not hold it),
// never one whose writer is between its commit and its renames.
Status finishInterruptedLegendSave(const std::filesystem::path& folder);

// Loads both files from the folder, under the folder's lock so that a save of another process is
// never seen half done. On any failure the legend is left exactly as it was.
Status loadLegend(const std::filesystem::path& folder, Legend& legend);
// Writes both files as one change; on failure the files on disk are unchanged.
Status saveLegend(const std::filesystem::path& folder, const Legend& legend);
// Writes both files and more files of the folder as one change (Archive Data: the archive too).
Status saveLegendTogetherWith(const std::filesystem::path& folder, const Legend& legend,
                              const std::vector<FileContent>& alongside);

// Tells whether the legend files changed on disk, without reading them: each file's identity,
// size and modification time. Every save replaces a file through a rename, so a save by another
// program (fernvale-check print) gives another stamp; equal stamps mean the files are as they were.
struct LegendFilesStamp {
    struct File {
        bool exists = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedNs = 0;
        friend bool operator==(const File&, const File&) = default;
    };
    File cells;  // sgrid.dat
    File counts; // sgridc.dat
    friend bool operator==(const LegendFilesStamp&, const LegendFilesStamp&) = default;
};
LegendFilesStamp stampLegendFiles(const std::filesystem::path& folder);

// A moment on the local clock, for the names of kept files.
struct LocalTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// How the legend came on screen when its files were not a legend.
struct LegendOpening {
    bool startedEmpty = false; // the files were missing or damaged: an empty legend of 21 rows
    // For damaged files: the names they were kept under beside them, "sgrid.dat.damaged-YYYYMMDD-
    // HHMMSS" and "sgridc.dat.damaged-YYYYMMDD-HHMMSS" (one name when only one file was there).
    std::vector<std::string> keptAs;
    std::string damage; // what was wrong with them
};

// The program's legend load. Readable files load as loadLegend loads them. Both files missing: an
// empty legend that saves normally. Damaged files (a refused count or cell, a count that disagrees
// with the cells, one file of the pair without the other): they are first kept under new names
// beside them, then an empty legend is saved in their place, so that the damage is met (and
// reported) once. Files that cannot be read at all (no permission, not a regular file, a save that cannot be
// finished) are the error: the legend is unchanged, and the files must not be saved over.
Result<LegendOpening> openLegend(const std::filesystem::path& folder, Legend& legend, const LocalTime& now);

} // namespace fernvale
