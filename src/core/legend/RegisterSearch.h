// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/Money.h"
#include "core/legend/CheckLegendLine.h"
#include "core/legend/RegisterEntries.h"
#include "core/platform/LocaleFormat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fernvale {

// What a bookkeeper looks for in the register. Every part that is set must hold; an empty filter
// takes every line. Texts are code page 1252 and found in any case, accented letters included.
struct RegisterFilter {
    std::string text{};  // in the payee or the memo
    std::string payee{}; // in the payee (a void row's marker is not part of it)
    std::string memo{};  // in the memo
    // Check numbers, both included; a line without a check number (a kind letter, an empty or
    // other "No") is outside any number range.
    std::optional<std::uint64_t> numberFrom{};
    std::optional<std::uint64_t> numberTo{};
    // The amount's size, both included, whatever its sign: 100 to 200 finds a check of -150.00 and
    // a deposit of 150.00. A void row counts with the amount it had before it was voided.
    std::optional<Cents> amountFrom{};
    std::optional<Cents> amountTo{};
    std::optional<Date> dateFrom{};
    std::optional<Date> dateTo{};

    bool isEmpty() const;
};

// Whether a register line passes the filter. A line whose date or amount does not read is outside
// any date or amount range. The switches tell a memo from a verification text (splitTransaction).
bool matchesFilter(const RegisterEntry& entry, const RegisterFilter& filter, const LegendSwitches& switches,
                   const LocaleFormat& locale);

// The legend row or archive line as a register line (an archive line in no known layout keeps its
// whole text as the description, so a text filter still finds it).
RegisterEntry legendEntry(const Legend& legend, std::size_t row);
RegisterEntry archiveEntry(std::string_view line, std::size_t position);

// Case folding for the search: a to z and the accented letters of code page 1252 to upper case.
std::string foldCase(std::string_view cp1252);

} // namespace fernvale
