// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/Legend.h"
#include "core/legend/LegendBalance.h"
#include "core/platform/LocaleFormat.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fernvale {

// The legend's context-menu commands. Each works on the legend alone; the window asks the
// confirmations, shows the warnings and saves where the command calls for it.

enum class LineKind { Deposit, Withdrawal };

// "Add deposit line" / "Add withdrawal line": the first blank row from the top gets "D" or "W"
// and today's date, its amount and description are emptied and its mark is kept. Returns the
// row, or nothing when no row is blank (the legend is then unchanged).
std::optional<std::size_t> addKindLine(Legend& legend, LineKind kind, const Date& today, const LocaleFormat& locale);

// "Copy focused": cells 0 to 3 of the row joined by tabs.
std::string copyFocusedText(const Legend& legend, std::size_t row);

// "Paste focused": the text's lines, the first one split at its tabs, fill cells 0 to 3 of the
// row in order; missing lines give empty cells and the mark is kept. Reads at most the first
// four lines, so a huge clipboard costs nothing.
void pasteFocusedText(Legend& legend, std::size_t row, std::string_view clipboardText);

enum class InsertOutcome {
    Inserted,
    NoCurrentRow, // "Click on a row first."
    TooManyRows,  // the legend already holds 255 rows or more
};

// "Insert a line": a blank row opens at the current row's position, moving it and all below
// one down; refused once the legend holds kMaxInsertRows rows.
InsertOutcome insertLine(Legend& legend, std::optional<std::size_t> currentRow);

// "Delete highlighted line" once confirmed: the row's error flag is cleared; a legend of more than
// 21 rows loses the row, a smaller one only has cells 0 to 3 of it emptied (the mark stays).
void deleteHighlightedLine(Legend& legend, std::size_t row, ErrorRowSet& errorRows);

// "Delete blank lines": blank rows go, the others close up in order, and blank rows are added
// at the end until the legend holds 21. Returns how many rows were removed. Saving is the
// caller's, after this.
std::size_t deleteBlankLines(Legend& legend);

// The legend calendar's month-change bookkeeping. A platform calendar reports a number of month
// changes while it first shows itself; those are only counted. After them, every report arms
// the navigation flag, so the click that caused the month change does not pick a date.
class LegendCalendarState {
public:
    explicit LegendCalendarState(int firstDisplayReports = 3) : m_firstDisplayReports(firstDisplayReports) {}

    void monthShown();
    // A click on a day: true when it picks the date (the flag was clear). Clears the flag.
    bool dayClicked();
    // "Current": the date is always written; true when the panel should hide. Clears the flag.
    bool currentClicked();

    int navigationCounter() const { return m_counter; }
    bool navigationFlag() const { return m_flag; }

private:
    int m_firstDisplayReports;
    int m_counter = 0;
    bool m_flag = false;
};

} // namespace fernvale
