// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/Archive.h"

#include "core/legend/FolderLock.h"
#include "core/legend/LegendCommands.h"
#include "core/legend/LegendFiles.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace fernvale {

std::string rightAligned(std::string_view text, std::size_t width) {
    std::string out;
    if (text.size() < width)
        out.assign(width - text.size(), ' ');
    out += text;
    return out;
}

std::string formatArchiveLine(const LegendRow& row) {
    std::string line = rightAligned(row[LegendColumn::Number], 4) + "  " + rightAligned(row[LegendColumn::Date], 10) +
                       "  " + rightAligned(row[LegendColumn::Amount], 9) + "  ";
    line += row[LegendColumn::Transaction];
    return line;
}

Result<std::vector<std::string>> loadArchive(const std::filesystem::path& folder) {
    auto lock = FolderLock::acquireForReading(folder);
    if (!lock)
        return lock.error();
    // An interrupted Archive Data may have committed a new archive that is not in place yet.
    if (auto finished = finishInterruptedLegendSave(folder); !finished)
        return finished.error();
    auto lines = readTextLines(folder / kArchiveFile, kArchiveReadLimits);
    if (!lines && lines.error().code == ErrorCode::FileNotFound)
        return std::vector<std::string>{};
    return lines;
}

Status saveArchive(const std::filesystem::path& folder, const std::vector<std::string>& lines) {
    // Under the folder's lock, as Archive Data writes it; finished first, so that an interrupted
    // Archive Data cannot later put an older archive back.
    auto lock = FolderLock::acquire(folder);
    if (!lock)
        return lock.error();
    if (auto finished = finishInterruptedLegendSave(folder); !finished)
        return finished;
    return writeTextLines(folder / kArchiveFile, lines);
}

bool hasRowsToArchive(const Legend& legend) {
    return std::any_of(legend.rows().begin(), legend.rows().end(),
                       [](const LegendRow& row) { return row[LegendColumn::Mark] == "X"; });
}

std::size_t moveMarkedRows(Legend& legend, std::vector<std::string>& archive) {
    std::size_t archived = 0;
    for (std::size_t r = 0; r < legend.rowCount(); ++r) {
        LegendRow& row = legend.row(r);
        if (row.isBlank()) {
            row.set(LegendColumn::Mark, {});
        } else if (row[LegendColumn::Mark] == "X") {
            archive.push_back(formatArchiveLine(row));
            row = LegendRow{};
            ++archived;
        }
    }
    deleteBlankLines(legend);
    return archived;
}

Result<std::size_t> archiveMarkedRows(LegendDocument& legend) {
    std::size_t archived = 0;
    // The marked rows of the legend as it is now go, with the archive as it is now; the archive
    // and the legend change as one, so that after a failure or a kill at any point each archived
    // row stands in exactly one of them.
    Status changed = legend.change([&](Legend& current, std::vector<FileContent>& alongside) -> Status {
        auto archive = loadArchive(legend.folder());
        if (!archive)
            return archive.error();
        archived = moveMarkedRows(current, *archive);
        alongside.push_back({legend.folder() / kArchiveFile, joinLines(*archive)});
        return Ok{};
    });
    if (!changed)
        return changed.error();
    return archived;
}

namespace {

// Letter case is ignored as code page 1252 pairs its letters: A-Z, the accented capitals
// 0xC0-0xDE (but 0xD7, the multiplication sign), and the three pairs Š/š, Œ/œ, Ž/ž plus Ÿ/ÿ.
constexpr std::array<unsigned char, 256> makeFoldTable() {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7)
            table[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c + 32);
    table[0x8A] = 0x9A;
    table[0x8C] = 0x9C;
    table[0x8E] = 0x9E;
    table[0x9F] = 0xFF;
    return table;
}
constexpr std::array<unsigned char, 256> kFold = makeFoldTable();

std::string sortKey(std::string_view line) {
    auto slice = [&](std::size_t first, std::size_t last) -> std::string_view {
        // 1-based character positions, inclusive; a short line gives what it has.
        if (line.size() < first)
            return {};
        return line.substr(first - 1, std::min(last, line.size()) - (first - 1));
    };
    std::string key;
    key += slice(13, 16);
    key += slice(7, 12);
    key += slice(1, 4);
    return key;
}

// Compares key-then-line of two entries as one text each, ignoring letter case.
bool entryLess(std::string_view keyA, std::string_view lineA, std::string_view keyB, std::string_view lineB) {
    const std::size_t lengthA = keyA.size() + lineA.size();
    const std::size_t lengthB = keyB.size() + lineB.size();
    const std::size_t common = std::min(lengthA, lengthB);
    for (std::size_t i = 0; i < common; ++i) {
        const auto a = static_cast<unsigned char>(i < keyA.size() ? keyA[i] : lineA[i - keyA.size()]);
        const auto b = static_cast<unsigned char>(i < keyB.size() ? keyB[i] : lineB[i - keyB.size()]);
        if (kFold[a] != kFold[b])
            return kFold[a] < kFold[b];
    }
    return lengthA < lengthB;
}

} // namespace

std::vector<std::string> sortArchiveLines(std::vector<std::string> lines) {
    struct Entry {
        std::string key;
        std::size_t index;
    };
    std::vector<Entry> entries;
    entries.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].empty())
            entries.push_back({sortKey(lines[i]), i});
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        return entryLess(a.key, lines[a.index], b.key, lines[b.index]);
    });
    std::vector<std::string> sorted;
    sorted.reserve(entries.size());
    for (const Entry& e : entries)
        sorted.push_back(std::move(lines[e.index]));
    return sorted;
}

} // namespace fernvale
