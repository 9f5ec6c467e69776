// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/RegisterSearch.h"

#include "core/legend/CheckNumbers.h"
#include "core/legend/LegendBalance.h"

namespace fernvale {

namespace {

// An empty needle matches anything, so a filter field left empty never excludes a line. Both sides
// are folded, so the match ignores case in code page 1252.
bool contains(std::string_view haystack, const std::string& needle) {
    return needle.empty() || foldCase(haystack).find(foldCase(needle)) != std::string::npos;
}

// Both bounds are inclusive, and a missing bound leaves that side open.
bool within(std::int64_t value, const std::optional<Cents>& from, const std::optional<Cents>& to) {
    return (!from || value >= from->value) && (!to || value <= to->value);
}

} // namespace

bool RegisterFilter::isEmpty() const {
    return text.empty() && payee.empty() && memo.empty() && !numberFrom && !numberTo && !amountFrom && !amountTo &&
           !dateFrom && !dateTo;
}

// Folding works byte for byte toward upper case, so the length never changes and found positions
// stay valid.
std::string foldCase(std::string_view cp1252) {
    std::string folded(cp1252);
    for (char& c : folded) {
        const auto byte = static_cast<unsigned char>(c);
        // a to z, and à to þ but ÷ (0xF7), move up by 0x20; ÿ (0xFF) becomes Ÿ (0x9F); š, œ, ž
        // (0x9A, 0x9C, 0x9E) become Š, Œ, Ž.
        const bool asciiLower = byte >= 'a' && byte <= 'z';
        const bool latinLower = byte >= 0xE0 && byte <= 0xFE && byte != 0xF7;
        if (asciiLower || latinLower)
            c = static_cast<char>(byte - 0x20);
        else if (byte == 0xFF)
            c = static_cast<char>(0x9F);
        else if (byte == 0x9A || byte == 0x9C || byte == 0x9E)
            c = static_cast<char>(byte - 0x10);
    }
    return folded;
}

// Every criterion that is set must hold. The free text only needs to appear in the payee or in the
// memo, not in the verification text.
bool matchesFilter(const RegisterEntry& entry, const RegisterFilter& filter, const LegendSwitches& switches,
                   const LocaleFormat& locale) {
    if (filter.isEmpty())
        return true;
    const TransactionParts parts = splitTransaction(entry.description, switches);
    if (!contains(parts.payee, filter.payee) || !contains(parts.memo, filter.memo))
        return false;
    if (!filter.text.empty() && !contains(parts.payee, filter.text) && !contains(parts.memo, filter.text))
        return false;
    if (filter.numberFrom || filter.numberTo) {
        // When a number range is set, a line with no readable check number, such as a kind letter,
        // is excluded.
        const auto number = readCheckNumber(entry.number);
        if (!number || (filter.numberFrom && number->value < *filter.numberFrom) ||
            (filter.numberTo && number->value > *filter.numberTo))
            return false;
    }
    if (filter.amountFrom || filter.amountTo) {
        // A voided row is matched on its amount before voiding, and the sign is dropped. A range
        // of 40.00 to 50.00 therefore takes both "-45.00" and "45.00".
        const auto amount = readLegendAmount(
            parts.isVoid ? std::string_view(parts.voidedAmount) : std::string_view(entry.amount), locale);
        if (!amount)
            return false;
        const std::int64_t size = amount->value < 0 ? -amount->value : amount->value;
        if (!within(size, filter.amountFrom, filter.amountTo))
            return false;
    }
    if (filter.dateFrom || filter.dateTo) {
        // When a date bound is set, a line whose date does not read is excluded rather than kept.
        const auto date = parseLegendDate(entry.date, locale);
        if (!date || (filter.dateFrom && isEarlier(*date, *filter.dateFrom)) ||
            (filter.dateTo && isEarlier(*filter.dateTo, *date)))
            return false;
    }
    return true;
}

RegisterEntry legendEntry(const Legend& legend, std::size_t row) {
    return entryFromRow(legend.row(row), EntrySource::Legend, row);
}

// An archive line in no known layout is still returned, whole in the description with number, date
// and amount empty, so it can be shown as it stands.
RegisterEntry archiveEntry(std::string_view line, std::size_t position) {
    if (const auto row = parseArchiveLine(line))
        return entryFromRow(*row, EntrySource::Archive, position);
    RegisterEntry entry;
    entry.source = EntrySource::Archive;
    entry.position = position;
    entry.description = std::string(line);
    return entry;
}

} // namespace fernvale
