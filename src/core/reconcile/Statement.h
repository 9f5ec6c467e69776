// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/Money.h"
#include "core/platform/LocaleFormat.h"
#include "core/text/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// One line of a bank statement, as the bank reports it: money out is negative, as the legend keeps
// checks and withdrawals. Texts are code page 1252.
struct StatementTransaction {
    Date date{};
    Cents amount{};
    std::optional<std::uint64_t> checkNumber{}; // the bank's check number, when it gives one
    std::string description{};                  // payee and memo as the bank writes them
    std::string bankId{};                       // the bank's own id of the line (OFX FITID); may be empty

    friend bool operator==(const StatementTransaction&, const StatementTransaction&) = default;
};

// A statement read from a bank's file: its lines in the file's order and, when the file gives it,
// the balance the bank reports at its end.
struct Statement {
    std::vector<StatementTransaction> transactions{};
    std::optional<Cents> endingBalance{};
    std::optional<Date> endingBalanceDate{};

    friend bool operator==(const Statement&, const Statement&) = default;
};

// No bank statement a person downloads comes near this; a larger file is refused unread.
inline constexpr std::size_t kMaxStatementBytes = 8u * 1024 * 1024;
inline constexpr std::size_t kMaxStatementTransactions = 20000;

// Days since 1970-01-01 in the proleptic Gregorian calendar (negative before), so that dates
// subtract into day counts.
std::int64_t dayNumber(const Date& date);
Date dateFromDayNumber(std::int64_t days);

// An amount as banks write it in their files: an optional sign or parentheses for a negative
// amount, an optional "$", digits with optional "," thousands groups and at most two decimals after
// "." ("-1,234.50", "(12.00)", "$5"). Blanks around it are ignored. Malformed otherwise.
Result<Cents> parseStatementAmount(std::string_view text);

// A check number as a statement gives it: digits only, leading zeros allowed, blanks around
// ignored; nothing for anything else (an empty field, a reference that is not a number).
std::optional<std::uint64_t> parseStatementCheckNumber(std::string_view text);

} // namespace fernvale
