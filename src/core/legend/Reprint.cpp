// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/Reprint.h"

#include "core/legend/RegisterEntries.h"
#include "core/legend/VoidCheck.h"

#include <algorithm>

namespace fernvale {

// The checks run in order: blank row or empty number, kind letter, void marker, then amount and
// date. The first one that fails gives the refusal text. A check's amount is held negative, so an
// amount of zero or more is refused as unreadable.
Result<CheckEntry> reprintEntry(const LegendRow& row, const LegendSwitches& switches, const LocaleFormat& locale,
                                const std::optional<std::string>& newNumber, const std::optional<Date>& newDate) {
    const std::string_view number = row[LegendColumn::Number];
    if (row.isBlank() || number.empty())
        return makeError(ErrorCode::Refused, "This line records no check.");
    if (isKindLetter(number))
        return makeError(ErrorCode::Refused, "A deposit, withdrawal or debit line is no check to print again.");
    if (isVoidTransaction(row[LegendColumn::Transaction]))
        return makeError(ErrorCode::Refused, "This check is void.");
    const auto amount = parseAmount(row[LegendColumn::Amount], locale.decimalSeparator);
    if (!amount || amount->value >= 0)
        return makeError(ErrorCode::Refused, "The amount of this check does not read.");
    const auto date = parseLegendDate(row[LegendColumn::Date], locale);
    if (!date)
        return makeError(ErrorCode::Refused, "The date of this check does not read.");
    const TransactionParts parts = splitTransaction(row[LegendColumn::Transaction], switches);
    CheckEntry entry;
    // As the amount box holds it: the locale's decimal separator.
    entry.amountText = formatAmount(Cents{-amount->value});
    std::replace(entry.amountText.begin(), entry.amountText.end(), '.', locale.decimalSeparator);
    entry.payee = parts.payee;
    entry.memo = parts.memo;
    // A given number or date replaces the row's own. Otherwise the row's number text and its
    // parsed date are kept.
    entry.checkNumber = newNumber.value_or(std::string(number));
    entry.date = newDate.value_or(*date);
    return entry;
}

// Walks every row and keeps those whose number cell equals `number` exactly, skipping voided ones.
// The result is in row order and is empty when nothing matches.
std::vector<std::size_t> rowsOfCheck(const Legend& legend, std::string_view number) {
    std::vector<std::size_t> rows;
    for (std::size_t r = 0; r < legend.rowCount(); ++r)
        if (legend.cell(r, LegendColumn::Number) == number &&
            !isVoidTransaction(legend.cell(r, LegendColumn::Transaction)))
            rows.push_back(r);
    return rows;
}

} // namespace fernvale
