// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/CheckNumbers.h"

#include "core/legend/VoidCheck.h"
#include "core/text/Blanks.h"

#include <algorithm>

namespace fernvale {

namespace {

// Counts decimal digits by dividing by ten until one digit is left. Zero gives 1, and 100 goes
// 100, 10, 1 for a count of 3.
std::size_t digitCount(std::uint64_t value) {
    std::size_t count = 1;
    for (; value >= 10; value /= 10)
        ++count;
    return count;
}

// A row whose date, amount and description are all empty is the free row the next printed check
// goes into. Its number does not count as used, whatever the other cells hold.
bool isFreeCheckRow(const LegendRow& row) {
    return row[LegendColumn::Date].empty() && row[LegendColumn::Amount].empty() &&
           row[LegendColumn::Transaction].empty();
}

// Calls visit(number, row, source, position) for every line that used a check number: legend
// rows from the top, then archive lines in the archive's layout. visit returns false to stop.
template <class Visit>
void forEachUsedCheckNumber(const Legend& legend, std::span<const std::string> archiveLines, Visit visit) {
    // Legend rows are visited before any archive line, so the first match that findCheckNumberUse
    // stops at prefers the legend.
    for (std::size_t r = 0; r < legend.rowCount(); ++r) {
        const LegendRow& row = legend.row(r);
        if (isFreeCheckRow(row))
            continue;
        // Cells that readCheckNumber rejects (kind letters, text, runs of more than 18 digits) are
        // skipped, not treated as errors.
        if (const auto number = readCheckNumber(row[LegendColumn::Number]))
            if (!visit(*number, row, EntrySource::Legend, r))
                return;
    }
    // The position passed for an archive line is its index in archiveLines, so lines that give no
    // row still count toward it.
    for (std::size_t i = 0; i < archiveLines.size(); ++i) {
        // A line for which parseArchiveLine gives nothing is skipped.
        const auto row = parseArchiveLine(archiveLines[i]);
        if (!row)
            continue;
        if (const auto number = readCheckNumber((*row)[LegendColumn::Number]))
            if (!visit(*number, *row, EntrySource::Archive, i))
                return;
    }
}

} // namespace

// Pads with zeros up to digits, so {99, 4} gives "0099". A value with more digits than digits is
// never cut.
std::string CheckNumber::text() const {
    std::string out = std::to_string(value);
    if (out.size() < digits)
        out.insert(0, digits - out.size(), '0');
    return out;
}

// The width grows only when the successor needs it. {99, 2} gives {100, 3}, {99, 4} gives "0100",
// and eighteen nines would need 19 digits, so the result is empty.
std::optional<CheckNumber> CheckNumber::next() const {
    const std::uint64_t following = value + 1;
    const std::size_t width = std::max(digits, digitCount(following));
    if (width > kMaxCheckNumberDigits)
        return std::nullopt;
    return CheckNumber{following, width};
}

// " 0101 " is trimmed to "0101" and read as {101, 4}. At most 18 digits stays below 2^64, so the
// accumulation cannot wrap.
std::optional<CheckNumber> readCheckNumber(std::string_view cell) {
    cell = trimBlanks(cell);
    if (cell.empty() || cell.size() > kMaxCheckNumberDigits)
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : cell) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return CheckNumber{value, cell.size()};
}

std::optional<CheckNumberUse> findCheckNumberUse(std::string_view number, const Legend& legend,
                                                 std::span<const std::string> archiveLines) {
    // Text that is no check number cannot match anything, so the scan is not run at all.
    const auto wanted = readCheckNumber(number);
    if (!wanted)
        return std::nullopt;
    std::optional<CheckNumberUse> found;
    forEachUsedCheckNumber(
        legend, archiveLines,
        [&](const CheckNumber& used, const LegendRow& row, EntrySource source, std::size_t position) {
            // Only values are compared, so "101" finds a row written "0101".
            if (used.value != wanted->value)
                return true;
            // The void marker is stripped before the payee is cut out. A voided check then reports
            // its original payee, with isVoid set.
            const std::string_view description = row[LegendColumn::Transaction];
            const auto voided = parseVoidedTransaction(description);
            const std::string_view unvoided =
                voided ? std::string_view(voided->description) : std::string_view(description);
            found = CheckNumberUse{used,
                                   source,
                                   position,
                                   std::string(trimBlanks(row[LegendColumn::Date])),
                                   std::string(trimBlanks(payeePartAsWritten(unvoided))),
                                   voided.has_value()};
            // Returning false ends the walk at the first match.
            return false;
        });
    return found;
}

std::optional<CheckNumber> nextCheckNumber(const Legend& legend, std::span<const std::string> archiveLines) {
    std::optional<CheckNumber> highest;
    forEachUsedCheckNumber(legend, archiveLines,
                           [&](const CheckNumber& used, const LegendRow&, EntrySource, std::size_t) {
                               // Ties on value go to the wider form. With "100" and "0100" both
                               // used, the highest is {100, 4}, and the next number is "0101".
                               if (!highest || used.value > highest->value ||
                                   (used.value == highest->value && used.digits > highest->digits))
                                   highest = used;
                               return true;
                           });
    if (!highest)
        return std::nullopt;
    // Can still be empty when the highest number has no successor of at most 18 digits.
    return highest->next();
}

std::string duplicateCheckNumberText(std::string_view number, const CheckNumberUse& use) {
    // The number is shown as typed, only trimmed, not in the width of the earlier use.
    std::string text = "Check number " + std::string(trimBlanks(number)) + " was already used";
    if (!use.date.empty())
        text += " on " + use.date;
    if (!use.payee.empty())
        text += " for " + use.payee;
    return text + ".";
}

std::string duplicateCheckNumberQuestion(std::string_view number, const CheckNumberUse& use) {
    return duplicateCheckNumberText(number, use) + " Print it again?";
}

std::string unreadArchiveRefusal(const Error& error) {
    std::string text = "The archive (alegend.dat) cannot be read: ";
    text += error.detail;
    text += ". The check number cannot be compared with the numbers used before, so nothing was printed.";
    return text;
}

} // namespace fernvale
