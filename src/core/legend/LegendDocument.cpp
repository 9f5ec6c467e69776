// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/LegendDocument.h"

#include "core/legend/FolderLock.h"

#include <ctime>
#include <utility>

namespace fernvale {
namespace {

LocalTime localTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::localtime_r(&now, &parts);
    // std::tm counts years from 1900 and months from 0; both are turned into calendar values here.
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

} // namespace

LegendDocument::LegendDocument(std::filesystem::path folder, Opening opening)
    : m_folder(std::move(folder)), m_opening(opening) {}

std::optional<LegendOpening> LegendDocument::takeRepairReport() {
    // The report is handed out once: the member is left empty by the exchange.
    return std::exchange(m_repair, std::nullopt);
}

bool LegendDocument::changedOnDisk() const {
    // A document never read always counts as changed.
    return !m_loaded || stampLegendFiles(m_folder) != m_stamp;
}

void LegendDocument::changed() {
    // The revision is raised before the listener runs, so the listener sees the new value.
    ++m_revision;
    if (m_listener)
        m_listener();
}

Result<bool> LegendDocument::readIfChanged() {
    // An interrupted save is finished first, so the stamp below describes settled files.
    if (auto finished = finishInterruptedLegendSave(m_folder); !finished)
        return finished.error();
    const LegendFilesStamp stamp = stampLegendFiles(m_folder);
    if (m_loaded && stamp == m_stamp)
        return false;
    // Rows past a short file's count keep what the legend held, as the legend always read.
    Legend read = m_loaded ? m_legend : Legend{};
    if (m_opening == Opening::Repair) {
        // Refused before openLegend runs, since repairing damaged files saves an empty legend.
        if (m_stopped) // a repair would write
            return makeError(ErrorCode::Refused, "the legend files were taken over from another installation");
        auto opened = openLegend(m_folder, read, localTimeNow());
        if (!opened)
            return opened.error();
        // A report is kept only when files were actually set aside; a clean open leaves any
        // earlier one.
        if (!opened->keptAs.empty())
            m_repair = std::move(*opened);
    } else if (Status loaded = loadLegend(m_folder, read); !loaded) {
        return loaded.error();
    }
    m_stamp = stampLegendFiles(m_folder); // a repair saved an empty legend
    m_loaded = true;
    // Listeners fire only when the rows differ, so a re-read with equal content returns true
    // without raising the revision.
    if (read.rows() != m_legend.rows()) {
        m_legend = std::move(read);
        changed();
    }
    return true;
}

Result<bool> LegendDocument::refresh() {
    // A stat without the lock skips the common case; readIfChanged checks again under the lock,
    // since the files may change in between.
    if (m_loaded && !changedOnDisk())
        return false;
    auto lock = FolderLock::acquire(m_folder);
    if (!lock)
        return lock.error();
    return readIfChanged();
}

Status LegendDocument::change(const Edit& edit) {
    if (m_stopped)
        return makeError(ErrorCode::Refused, "the legend files were taken over from another installation");
    auto lock = FolderLock::acquire(m_folder);
    if (!lock)
        return lock.error();
    if (auto read = readIfChanged(); !read)
        return read.error();
    Legend edited = m_legend;
    std::vector<FileContent> alongside;
    // The edit works on a copy, so an error here leaves m_legend and the files untouched.
    if (Status applied = edit(edited, alongside); !applied)
        return applied;
    // A no-op edit writes nothing and keeps the current stamp.
    if (alongside.empty() && edited.rows() == m_legend.rows())
        return Ok{};
    Status saved = saveLegendTogetherWith(m_folder, edited, alongside);
    // After a failure the files may still be the old ones or, committed, the new ones: the next
    // read tells.
    m_stamp = stampLegendFiles(m_folder);
    if (!saved) {
        // Clearing m_loaded makes changedOnDisk() true, so the next refresh or change reads the
        // files again.
        m_loaded = false;
        return saved;
    }
    m_legend = std::move(edited);
    changed();
    return Ok{};
}

Status LegendDocument::change(const std::function<Status(Legend& legend)>& edit) {
    return change([&edit](Legend& legend, std::vector<FileContent>&) { return edit(legend); });
}

Result<std::vector<std::size_t>> LegendDocument::recordChecks(const std::vector<CheckLegendLine>& lines) {
    std::vector<std::size_t> rows;
    // The indexes come from the legend as read under the lock, in the order of lines.
    Status recorded = change([&lines, &rows](Legend& legend) -> Status {
        rows.clear();
        rows.reserve(lines.size());
        for (const CheckLegendLine& line : lines)
            rows.push_back(recordCheck(legend, line));
        return Ok{};
    });
    if (!recorded)
        return recorded.error();
    return rows;
}

std::optional<std::size_t> locateShownRow(const Legend& legend, std::size_t shownAt, const LegendRow& shown) {
    const std::size_t count = legend.rowCount();
    if (shownAt < count && legend.row(shownAt) == shown)
        return shownAt;
    // Outwards from the shown place, below first at equal distance.
    for (std::size_t distance = 1; distance <= shownAt + count; ++distance) {
        if (shownAt + distance < count && legend.row(shownAt + distance) == shown)
            return shownAt + distance;
        // distance <= shownAt keeps the unsigned subtraction from wrapping.
        if (distance <= shownAt && shownAt - distance < count && legend.row(shownAt - distance) == shown)
            return shownAt - distance;
    }
    return std::nullopt;
}

RowEditPlace applyRowEdit(Legend& legend, std::size_t shownAt, const LegendRow& shown, const LegendRow& edited) {
    if (const auto row = locateShownRow(legend, shownAt, shown)) {
        legend.row(*row) = edited;
        return RowEditPlace{*row, std::nullopt};
    }
    // Changed by another process: theirs stays, the user's version goes below it.
    std::size_t place = legend.rowCount();
    std::size_t theirs = legend.rowCount() - 1;
    // With a row below the shown place, the edit goes right under it and theirs stays at shownAt.
    if (shownAt + 1 < legend.rowCount()) {
        place = shownAt + 1;
        theirs = shownAt;
        legend.insertBlankRowAt(place);
    } else {
        place = legend.appendRow();
        // When shownAt is at or past the end, e.g. shownAt 30 in 21 rows, the edit is appended as
        // row 21 and theirs points to the last old row, 20.
        theirs = std::min(shownAt, place - 1);
    }
    legend.row(place) = edited;
    return RowEditPlace{theirs, place};
}

} // namespace fernvale
