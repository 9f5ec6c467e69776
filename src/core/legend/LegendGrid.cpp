/*
 * Implements the row operations of the check register grid. Resizing never goes below
 * kMinLegendRows, insertion only happens before an existing row, appending always grows the grid
 * by one, and the free-row search scans from the top.
 */
#include "core/legend/LegendGrid.h"

#include <algorithm>

namespace fernvale {

// The range stops at the Mark index, so only the first four cells are tested: a row holding
// nothing but an archive mark counts as blank.
bool LegendRow::isBlank() const {
    return std::all_of(cells.begin(), cells.begin() + static_cast<int>(LegendColumn::Mark),
                       [](const std::string& s) { return s.empty(); });
}

void LegendGrid::resize(std::size_t rows) {
    m_rows.resize(std::max(rows, kMinLegendRows));
}

bool LegendGrid::insertBlankRowAt(std::size_t row) {
    if (row >= m_rows.size())
        return false;
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(row), LegendRow{});
    return true;
}

std::size_t LegendGrid::appendRow() {
    m_rows.emplace_back();
    return m_rows.size() - 1;
}

std::optional<std::size_t> LegendGrid::firstFreeCheckRow() const {
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        const LegendRow& row = m_rows[r];
        if (row[LegendColumn::Date].empty() && row[LegendColumn::Amount].empty() &&
            row[LegendColumn::Transaction].empty())
            return r;
    }
    return std::nullopt;
}

} // namespace fernvale
