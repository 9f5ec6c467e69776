// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/Money.h"
#include "core/legend/Legend.h"
#include "core/platform/LocaleFormat.h"
#include "core/text/Result.h"

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// One flag per row 0 to 255: the amount cells drawn yellow on red. Rows past 255 are never marked.
inline constexpr std::size_t kErrorRowFlags = 256;
using ErrorRowSet = std::bitset<kErrorRowFlags>;

// A single amount above this many cents does not read: no register line comes near it, and the
// sum of millions of such lines still fits in 64 bits.
inline constexpr std::int64_t kMaxLegendAmountCents = 1'000'000'000'000; // ten billion dollars

// Reads an amount cell the way the balance reads it: optional blanks, an optional "+" or "-",
// digits with an optional fraction after the locale's decimal separator (at least one digit in
// all), an optional exponent ("E" or "e", optional sign, digits), optional trailing blanks.
// Anything else fails, a thousands separator or a currency sign included. A value with more than
// two decimals is rounded to the cent, half away from zero. Malformed, or OutOfRange past
// kMaxLegendAmountCents.
Result<Cents> readLegendAmount(std::string_view text, const LocaleFormat& locale);

// A row whose amount sign contradicts its kind: "D" with a "-" or without an amount, "W" or "B"
// without a "-". Kind letters are compared exactly, case included.
bool isEntryError(const LegendRow& row);

// The error-row set of the whole legend.
ErrorRowSet findEntryErrorRows(const Legend& legend);

struct BalanceResult {
    Cents sum;
    // Rows (0-based) whose amount did not read, in order; each gets its own warning.
    std::vector<std::size_t> unreadableRows;
    ErrorRowSet errorRows;
    // How many amount cells got their decimals appended.
    std::size_t completedCells{0};
};

// Calc Balance: sums the amount column exactly, every decimal of every cell, and rounds the sum
// once to the cent, half away from zero (three cells of 0.005 make 0.02). An amount without the
// locale's decimal separator gets the separator and "00" appended (100 becomes 100.00), but only
// when the longer text reads as the same amount, so a cell is never turned into one that does not
// read. Empty cells are skipped quietly; every other unreadable cell is listed and left unchanged.
BalanceResult calculateBalance(Legend& legend, const LocaleFormat& locale);

// The amount as the locale writes money: currency symbol, thousands separators, the locale's
// decimals (rounded half away from zero when it has fewer than two), a negative amount in
// parentheses or with a leading "-". en_US: 1234.5 gives "$1,234.50", -12.5 gives "($12.50)".
std::string formatMoney(Cents amount, const LocaleFormat& locale);

// A negative balance text (in parentheses, or with a minus sign) shows yellow on red.
bool isNegativeBalanceText(std::string_view displayText);

// What a click on the balance display copies: its text without any "$" or ",".
std::string balanceCopyText(std::string_view displayText);

} // namespace fernvale
