// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/VoidCheck.h"

#include "core/legend/CheckLegendLine.h"
#include "core/legend/RegisterEntries.h"
#include "core/text/Blanks.h"

namespace fernvale {

// The refusals are checked in order before anything changes: row out of range, blank row, kind
// letter, already voided.
VoidOutcome voidCheck(Legend& legend, std::size_t row, const LocaleFormat& locale) {
    if (row >= legend.rowCount())
        return VoidOutcome::NoSuchRow;
    LegendRow& line = legend.row(row);
    if (line.isBlank())
        return VoidOutcome::BlankRow;
    if (isKindLetter(line[LegendColumn::Number]))
        return VoidOutcome::NotACheck;
    const std::string_view description = line[LegendColumn::Transaction];
    if (isVoidTransaction(description))
        return VoidOutcome::AlreadyVoid;

    // The old amount and the description are joined by one blank even when the amount is empty
    // ("VOID:  Acme Power"), so that parseVoidedTransaction finds where the amount ends.
    std::string voided(kVoidMarker);
    // The old amount is trimmed, because a leading blank would be taken by parseVoidedTransaction
    // as the end of the amount.
    voided += trimBlanks(line[LegendColumn::Amount]);
    if (!description.empty()) {
        voided += ' ';
        voided += description;
    }
    // The whole row is rewritten from its old cells. In a comma locale, an amount " -12,50 " with
    // an empty description becomes "0,00" and "VOID: -12,50", with no trailing blank.
    line.assign({line[LegendColumn::Number], line[LegendColumn::Date], formatLegendAmount(Cents{0}, locale), voided,
                 line[LegendColumn::Mark]});
    return VoidOutcome::Voided;
}

std::string voidRefusalText(VoidOutcome outcome) {
    switch (outcome) {
    case VoidOutcome::Voided:
        return {};
    case VoidOutcome::NoSuchRow:
        return "Click on a row first.";
    case VoidOutcome::BlankRow:
        return "This line is blank; there is no check to void.";
    case VoidOutcome::NotACheck:
        return "Only a check can be voided, not a deposit, withdrawal or debit line.";
    case VoidOutcome::AlreadyVoid:
        return "This check is already void.";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer, and it
    // gives the same empty text as Voided.
    return {};
}

std::optional<VoidedTransaction> parseVoidedTransaction(std::string_view description) {
    if (!isVoidTransaction(description))
        return std::nullopt;
    description.remove_prefix(kVoidMarker.size());
    // The first blank after the marker ends the amount. With no blank, the whole rest is the
    // amount and the description is empty. "VOID:  Acme Power" finds the blank at 0, which gives
    // an empty amount and "Acme Power".
    const auto blank = description.find(' ');
    if (blank == std::string_view::npos)
        return VoidedTransaction{std::string(description), {}};
    return VoidedTransaction{std::string(description.substr(0, blank)), std::string(description.substr(blank + 1))};
}

} // namespace fernvale
