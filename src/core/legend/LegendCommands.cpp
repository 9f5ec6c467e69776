// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/LegendCommands.h"

#include "core/text/TextFile.h"

#include <vector>

namespace fernvale {

// Scans from row 0 and fills only the first row whose isBlank() holds, so earlier rows stay
// untouched; the two middle cells become empty and the mark is passed back in unchanged.
std::optional<std::size_t> addKindLine(Legend& legend, LineKind kind, const Date& today, const LocaleFormat& locale) {
    for (std::size_t r = 0; r < legend.rowCount(); ++r) {
        LegendRow& row = legend.row(r);
        if (!row.isBlank())
            continue;
        row.assign(
            {kind == LineKind::Deposit ? "D" : "W", formatFixedDate(locale, today), {}, {}, row[LegendColumn::Mark]});
        return r;
    }
    return std::nullopt;
}

std::string copyFocusedText(const Legend& legend, std::size_t row) {
    const LegendRow& r = legend.row(row);
    std::string text;
    // Joins the cells before Mark with one tab between neighbours and none at the ends; an empty
    // last cell still leaves its tab, so pasteFocusedText splits the text back into as many
    // fields.
    for (int c = 0; c < static_cast<int>(LegendColumn::Mark); ++c) {
        if (c > 0)
            text += '\t';
        text += r[static_cast<LegendColumn>(c)];
    }
    return text;
}

void pasteFocusedText(Legend& legend, std::size_t row, std::string_view clipboardText) {
    constexpr std::size_t kCells = static_cast<std::size_t>(LegendColumn::Mark);
    std::vector<std::string> lines;
    LineReader reader(clipboardText);
    std::string_view line;
    if (reader.next(line)) {
        // The first line's tab-separated fields come first, then the other lines.
        std::size_t start = 0;
        // Fills from the first line's tab-separated fields before taking further lines: a first
        // line "x\ty" followed by a line "z" gives the cells x, y and z in order, and the rest
        // stay empty.
        while (lines.size() < kCells) {
            const std::size_t tab = line.find('\t', start);
            lines.emplace_back(
                line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
            if (tab == std::string_view::npos)
                break;
            start = tab + 1;
        }
        while (lines.size() < kCells && reader.next(line))
            lines.emplace_back(line);
    }
    // Pads missing fields with empty strings so the four indexes below always exist; empty
    // clipboard text empties every cell before the mark.
    lines.resize(kCells);
    LegendRow& target = legend.row(row);
    target.assign({lines[0], lines[1], lines[2], lines[3], target[LegendColumn::Mark]});
}

InsertOutcome insertLine(Legend& legend, std::optional<std::size_t> currentRow) {
    // The size limit is checked first, so a full legend reports TooManyRows even without a
    // selected row; a row index past the end counts as no current row.
    if (legend.rowCount() >= kMaxInsertRows)
        return InsertOutcome::TooManyRows;
    if (!currentRow || *currentRow >= legend.rowCount())
        return InsertOutcome::NoCurrentRow;
    legend.insertBlankRowAt(*currentRow);
    return InsertOutcome::Inserted;
}

namespace {

// Rebuilds the legend from the kept rows, padded with empty rows to the 21-row minimum.
void replaceRows(Legend& legend, std::vector<LegendRow> rows) {
    Legend rebuilt;
    rebuilt.resize(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        rebuilt.row(r) = std::move(rows[r]);
    legend = std::move(rebuilt);
}

} // namespace

void deleteHighlightedLine(Legend& legend, std::size_t row, ErrorRowSet& errorRows) {
    if (row >= legend.rowCount())
        return;
    // Rows at or past kErrorRowFlags have no flag here to reset.
    if (row < kErrorRowFlags)
        errorRows.reset(row);
    // Only a legend longer than kMinLegendRows loses the row; the rest is rebuilt from the copy
    // with that row erased.
    if (legend.rowCount() > kMinLegendRows) {
        std::vector<LegendRow> rows = legend.rows();
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row));
        replaceRows(legend, std::move(rows));
        return;
    }
    LegendRow& target = legend.row(row);
    target.assign({std::string_view(), {}, {}, {}, target[LegendColumn::Mark]});
}

std::size_t deleteBlankLines(Legend& legend) {
    std::vector<LegendRow> kept;
    kept.reserve(legend.rowCount());
    for (const LegendRow& row : legend.rows())
        if (!row.isBlank())
            kept.push_back(row);
    // Counted before replaceRows, which changes rowCount().
    const std::size_t removed = legend.rowCount() - kept.size();
    replaceRows(legend, std::move(kept));
    return removed;
}

void LegendCalendarState::monthShown() {
    // With the default of 3, the first three reports only raise the counter to 3; the fourth and
    // every later one arm the flag, which the next day or Current click consumes and clears.
    if (m_counter < m_firstDisplayReports)
        ++m_counter;
    else
        m_flag = true;
}

bool LegendCalendarState::dayClicked() {
    const bool picks = !m_flag;
    m_flag = false;
    return picks;
}

bool LegendCalendarState::currentClicked() {
    const bool hides = !m_flag;
    m_flag = false;
    return hides;
}

} // namespace fernvale
