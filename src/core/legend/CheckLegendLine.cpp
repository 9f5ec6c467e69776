// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/CheckLegendLine.h"

#include <cstdint>

namespace fernvale {

std::string formatLegendAmount(Cents amount, const LocaleFormat& locale) {
    // The amount cell holds no thousands separators. Grouping and then removing every "," would
    // also remove a "," decimal separator (1.234,50 becoming 1.23450), so no grouping is made.
    const bool negative = amount.value < 0;
    // Negating in unsigned arithmetic keeps the most negative amount from overflowing, since its
    // magnitude does not fit the signed type.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(amount.value) : static_cast<std::uint64_t>(amount.value);
    const int cents = static_cast<int>(magnitude % 100);
    std::string text = negative ? "-" : "";
    // Cents below 10 get a leading zero: -123405 cents gives "-1234" plus the separator plus "05",
    // and 5 cents gives "0.05" in en_US.
    text += std::to_string(magnitude / 100) + locale.decimalSeparator + (cents < 10 ? "0" : "") + std::to_string(cents);
    return text;
}

std::size_t recordCheck(Legend& legend, const CheckLegendLine& line) {
    // When no row is free, the row index equals rowCount, so a row is appended and then written as
    // the new last row.
    const std::size_t row = legend.firstFreeCheckRow().value_or(legend.rowCount());
    if (row == legend.rowCount())
        legend.appendRow();
    // A free row's existing number is overwritten, and the mark cell is left as it was.
    legend.setCell(row, LegendColumn::Number, line.number);
    legend.setCell(row, LegendColumn::Date, line.date);
    legend.setCell(row, LegendColumn::Amount, line.amount);
    legend.setCell(row, LegendColumn::Transaction, line.description);
    return row;
}

bool holdsCheckLine(const LegendRow& row, const CheckLegendLine& line) {
    // Cells are compared as exact strings, so the same amount written another way does not match.
    return row[LegendColumn::Number] == line.number && row[LegendColumn::Date] == line.date &&
           row[LegendColumn::Amount] == line.amount && row[LegendColumn::Transaction] == line.description;
}

} // namespace fernvale
