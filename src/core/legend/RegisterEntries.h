// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/CheckLegendLine.h"
#include "core/legend/Legend.h"
#include "core/platform/LocaleFormat.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// The register is the legend and the archive read together: the legend's rows and the lines of
// alegend.dat, each taken apart into the same four fields.

enum class EntrySource { Legend, Archive };

// One line of the register. Number, date and amount are without surrounding blanks (the archive
// pads them); the description is unchanged.
struct RegisterEntry {
    EntrySource source{EntrySource::Legend};
    std::size_t position{0}; // 0-based legend row or archive line
    std::string number;
    std::string date;
    std::string amount;
    std::string description;

    friend bool operator==(const RegisterEntry&, const RegisterEntry&) = default;
};

// Something about one register line that a report or export could not use as it stands.
struct RegisterProblem {
    EntrySource source{EntrySource::Legend};
    std::size_t position{0}; // 0-based, as in RegisterEntry
    std::string message;

    // "legend row 3: <message>" or "archive line 7: <message>", counted from 1 as the user does.
    std::string text() const;

    friend bool operator==(const RegisterProblem&, const RegisterProblem&) = default;
};

// "legend row 3" or "archive line 7".
std::string describeLocation(EntrySource source, std::size_t position);

// Takes an archive line apart: number right-aligned in 4 characters, two blanks, date in 10, two
// blanks, amount in 9, two blanks, description. A value longer than its width pushes the rest to
// the right, so each field ends at the first two blanks at or after its width; the amount may
// also end the line (no description). Cells 0 to 3 of the row hold the fields, number, date and
// amount without their padding. Nothing when the line is not in this layout (a line the user
// typed into the archive window in another form) or a number, date or amount holds a blank.
std::optional<LegendRow> parseArchiveLine(std::string_view line);

// A legend row or a parsed archive line as a register line.
RegisterEntry entryFromRow(const LegendRow& row, EntrySource source, std::size_t position);

// Kind letters "D", "W" and "B" mark deposits, withdrawals and debit lines; compared exactly.
bool isKindLetter(std::string_view number);

// The register's lines in the order they happened: the archive's lines first (settled, older),
// then the legend's rows from the top. Blank legend rows, empty and all-blank archive lines are
// left out quietly; an archive line that is not in the archive's layout is a problem.
struct RegisterEntries {
    std::vector<RegisterEntry> entries;
    std::vector<RegisterProblem> problems;
};
RegisterEntries collectRegisterEntries(const Legend& legend, std::span<const std::string> archiveLines);

// A description taken apart. A printed check writes the payee, then optionally "   : " and the
// memo, then optionally "   : " and the verification text; "Void check" puts "VOID: ", the old
// amount and a blank in front.
struct TransactionParts {
    bool isVoid{false};
    std::string voidedAmount; // the amount the row had before it was voided
    std::string payee;        // without the void marker and old amount
    std::string memo;
    std::string verification;

    friend bool operator==(const TransactionParts&, const TransactionParts&) = default;
};

// With two or more separators the first part is the payee, the last the verification and those
// between the memo (a memo may hold the separator itself). With one separator the second part is
// the memo, or the verification when the switches put only the verification into the legend:
// the text alone cannot tell them apart.
TransactionParts splitTransaction(std::string_view description, const LegendSwitches& switches);

// The description up to the first "   : ", exactly as written (a void row's marker included).
std::string_view payeePartAsWritten(std::string_view description);

// A legend date: month, the separator, day, the separator, four-digit year, each of month and
// day one or two digits, surrounding blanks allowed. The separator is the locale's or "/" (a
// legend written before the user changed locale), the same one twice. Nothing for a text that
// is not such a date or names no day of the calendar.
std::optional<Date> parseLegendDate(std::string_view text, const LocaleFormat& locale);

// ISO 8601 calendar dates, "2004-03-15": exactly four, two and two digits.
std::string formatIsoDate(const Date& date);
std::optional<Date> parseIsoDate(std::string_view text);

// Days compare in calendar order.
bool isEarlier(const Date& a, const Date& b);

} // namespace fernvale
