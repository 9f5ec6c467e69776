// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/reconcile/Statement.h"
#include "core/settings/SettingKeys.h"
#include "core/text/Result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// Where a bank's CSV statement keeps each part of a line. A column is named by its number counted
// from 1 ("3") or by its title in the first line ("Amount", any letter case); an empty column is
// not in the file. Either the amount column (money out negative) or the debit and credit columns
// (each a positive amount; a debit goes out) must be given.
struct StatementMapping {
    std::string name{}; // the bank's name as the user calls it; names the settings section
    int headerLines{countFallback(setting::kMappingHeaderLines)}; // lines before the first transaction
    std::string dateColumn{};                                     // required
    std::string dateFormat{setting::kMappingDateFormat.fallback}; // Y, M and D runs for the year, month and day
    std::string amountColumn{};
    std::string debitColumn{};
    std::string creditColumn{};
    std::string checkNumberColumn{};
    std::string descriptionColumn{};
    // The running balance after each line; the newest line's is the statement's ending balance.
    std::string balanceColumn{};

    friend bool operator==(const StatementMapping&, const StatementMapping&) = default;
};

// A date in the mapping's format: "YYYY" four digits, "YY" two (20YY), "M"/"MM" and "D"/"DD" one
// or two digits, every other character itself. Text after the date separated by a blank (a time)
// is ignored. Nothing for a text that does not fit or names no day of the calendar.
std::optional<Date> parseStatementDate(std::string_view text, std::string_view format);

// Reads a CSV statement (RFC 4180, read by the register's CSV reader within its bounds). Lines
// whose fields are all empty are skipped. Errors name the line: Malformed for a date, amount or
// column that does not read, a mapping without a date or amount column, or a column title the
// first line does not hold.
Result<Statement> readCsvStatement(std::string_view bytes, const StatementMapping& mapping);

// The mappings kept in the settings file, one section "[Statement Mapping NAME]" each, in the
// file's order. A missing file holds none; a file that cannot be read is an error.
Result<std::vector<StatementMapping>> loadStatementMappings(const std::filesystem::path& settingsFile);
// The mapping of that name (names compare without regard to letter case); NotFound without one.
Result<StatementMapping> loadStatementMapping(const std::filesystem::path& settingsFile, std::string_view name);
// Stores the mapping in its own section, keeping everything else the file holds; an empty column
// removes its key. Refused (nothing written) for an empty name, a name or value holding a line
// break or "]", or a mapping that readCsvStatement would refuse for lack of columns.
Status saveStatementMapping(const std::filesystem::path& settingsFile, const StatementMapping& mapping);

} // namespace fernvale
