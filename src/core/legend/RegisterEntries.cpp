// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/RegisterEntries.h"

#include "core/legend/VoidCheck.h"
#include "core/text/Blanks.h"

#include <array>
#include <cstdio>
#include <tuple>

namespace fernvale {

namespace {

// ASCII digits only, whatever the locale.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads one to maxDigits digits at text[i]; advances i past them.
std::optional<int> readDigits(std::string_view text, std::size_t& i, std::size_t minDigits, std::size_t maxDigits) {
    // Reading stops at maxDigits even when more digits follow: "123" with a maximum of 2 gives 12
    // and leaves i on the 3; fewer than minDigits fails, though i has still moved.
    int value = 0;
    std::size_t count = 0;
    while (i < text.size() && isDigit(text[i]) && count < maxDigits) {
        value = value * 10 + (text[i] - '0');
        ++i;
        ++count;
    }
    if (count < minDigits)
        return std::nullopt;
    return value;
}

} // namespace

// Number, date and amount lose their surrounding blanks; the transaction is kept as stored, blanks
// and separators included. position stays zero-based.
RegisterEntry entryFromRow(const LegendRow& row, EntrySource source, std::size_t position) {
    return RegisterEntry{source,
                         position,
                         std::string(trimBlanks(row[LegendColumn::Number])),
                         std::string(trimBlanks(row[LegendColumn::Date])),
                         std::string(trimBlanks(row[LegendColumn::Amount])),
                         std::string(row[LegendColumn::Transaction])};
}

std::string describeLocation(EntrySource source, std::size_t position) {
    return (source == EntrySource::Legend ? "legend row " : "archive line ") + std::to_string(position + 1);
}

std::string RegisterProblem::text() const {
    return describeLocation(source, position) + ": " + message;
}

std::optional<LegendRow> parseArchiveLine(std::string_view line) {
    // Widths of the right-aligned number, date and amount fields.
    static constexpr std::size_t kWidths[] = {4, 10, 9};
    std::array<std::string_view, kLegendColumns> cells;
    std::size_t pos = 0;
    for (std::size_t field = 0; field < 3; ++field) {
        const bool isAmount = field == 2;
        std::size_t end = std::string_view::npos;
        // The search for the two blanks that end a field starts at its minimal width, so the
        // padding of a right-aligned value is not taken for its end: for "1001  " the number's
        // search starts at column 4, finds blanks at 4 and 5, and the date starts at 6.
        for (std::size_t e = pos + kWidths[field]; e + 1 < line.size(); ++e) {
            if (line[e] == ' ' && line[e + 1] == ' ') {
                end = e;
                break;
            }
        }
        std::size_t next = end + 2;
        if (end == std::string_view::npos) {
            // Only the amount may end the line: a row archived without a description whose
            // trailing blanks were taken off in the archive window.
            if (!isAmount)
                return std::nullopt;
            end = line.size();
            next = line.size();
        }
        // Trimming removes the alignment padding; a blank still inside means two values where one
        // belongs, and the line is refused.
        const std::string_view value = trimBlanks(line.substr(pos, end - pos));
        if (value.find(' ') != std::string_view::npos)
            return std::nullopt;
        cells[field] = value;
        pos = next;
    }
    // The rest of the line after the amount's two blanks is the transaction, untrimmed; it is
    // empty when the amount ended the line.
    cells[static_cast<std::size_t>(LegendColumn::Transaction)] = line.substr(pos);
    LegendRow row;
    row.assign(cells);
    return row;
}

bool isKindLetter(std::string_view number) {
    // Only these three uppercase letters exactly match; entryFromRow has already trimmed the
    // number.
    return number == "D" || number == "W" || number == "B";
}

// Archive lines come before legend rows, and each entry's position indexes its own source. Blank
// lines and blank rows are skipped without a word; an archive line that does not parse gives a
// problem and no entry.
RegisterEntries collectRegisterEntries(const Legend& legend, std::span<const std::string> archiveLines) {
    RegisterEntries result;
    for (std::size_t i = 0; i < archiveLines.size(); ++i) {
        const std::string& line = archiveLines[i];
        if (trimBlanks(line).empty())
            continue;
        const auto row = parseArchiveLine(line);
        if (!row) {
            result.problems.push_back({EntrySource::Archive, i, "not in the archive's column layout; left out"});
            continue;
        }
        result.entries.push_back(entryFromRow(*row, EntrySource::Archive, i));
    }
    for (std::size_t r = 0; r < legend.rowCount(); ++r)
        if (!legend.row(r).isBlank())
            result.entries.push_back(entryFromRow(legend.row(r), EntrySource::Legend, r));
    return result;
}

TransactionParts splitTransaction(std::string_view description, const LegendSwitches& switches) {
    TransactionParts parts;
    std::string unvoided;
    // The void marker comes off first; unvoided owns the text that description views from here, so
    // it must outlive every use of description below.
    if (auto voided = parseVoidedTransaction(description)) {
        parts.isVoid = true;
        parts.voidedAmount = std::move(voided->amount);
        unvoided = std::move(voided->description);
        description = unvoided;
    }
    const std::string_view separator = kDescriptionSeparator;
    const auto first = description.find(separator);
    if (first == std::string_view::npos) {
        parts.payee = std::string(description);
        return parts;
    }
    parts.payee = std::string(description.substr(0, first));
    const auto last = description.rfind(separator);
    // With one separator, last equals first and this branch takes the second part; it is the
    // verification only when MD5 is on and the memo off, otherwise the memo.
    if (last < first + separator.size()) {
        std::string second(description.substr(first + separator.size()));
        if (switches.includeMd5 && !switches.includeMemo)
            parts.verification = std::move(second);
        else
            parts.memo = std::move(second);
        return parts;
    }
    // With more separators the memo runs from the first to the last, keeping any separator inside
    // it, and the verification follows the last: payee "Acme", separator, "rent", separator, "x"
    // gives memo "rent" and verification "x".
    parts.memo = std::string(description.substr(first + separator.size(), last - first - separator.size()));
    parts.verification = std::string(description.substr(last + separator.size()));
    return parts;
}

std::string_view payeePartAsWritten(std::string_view description) {
    // The text before the first separator, void marker and blanks left in; with no separator, npos
    // makes this the whole description.
    return description.substr(0, description.find(std::string_view(kDescriptionSeparator)));
}

std::optional<Date> parseLegendDate(std::string_view text, const LocaleFormat& locale) {
    text = trimBlanks(text);
    std::size_t i = 0;
    // Month first, then day, then a four-digit year: "3/7/2026" is March 7. The separator may be
    // the locale's or '/', but the second must match the first, so "3-7/2026" fails.
    const auto month = readDigits(text, i, 1, 2);
    if (!month || i >= text.size())
        return std::nullopt;
    const char separator = text[i];
    if (separator != locale.dateSeparator && separator != '/')
        return std::nullopt;
    ++i;
    const auto day = readDigits(text, i, 1, 2);
    if (!day || i >= text.size() || text[i] != separator)
        return std::nullopt;
    ++i;
    const auto year = readDigits(text, i, 4, 4);
    if (!year || i != text.size())
        return std::nullopt;
    const Date date{*year, *month, *day};
    if (!isValidDate(date))
        return std::nullopt;
    return date;
}

std::string formatIsoDate(const Date& date) {
    // Years under 1000 get leading zeros: year 987 gives "0987-03-07".
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buffer;
}

std::optional<Date> parseIsoDate(std::string_view text) {
    // Fixed positions: exactly ten characters with '-' at 4 and 7; each readDigits call starts at
    // its field's column, and a short field fails.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    std::size_t i = 0;
    const auto year = readDigits(text, i, 4, 4);
    i = 5;
    const auto month = readDigits(text, i, 2, 2);
    i = 8;
    const auto day = readDigits(text, i, 2, 2);
    if (!year || !month || !day)
        return std::nullopt;
    const Date date{*year, *month, *day};
    if (!isValidDate(date))
        return std::nullopt;
    return date;
}

bool isEarlier(const Date& a, const Date& b) {
    // Year, then month, then day decide; equal dates are not earlier.
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

} // namespace fernvale
