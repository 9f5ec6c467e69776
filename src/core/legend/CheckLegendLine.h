// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/Money.h"
#include "core/legend/Legend.h"
#include "core/platform/LocaleFormat.h"

#include <cstddef>
#include <string>

namespace fernvale {

// The main window's legend switches that shape a check's description.
struct LegendSwitches {
    bool includeMemo{false}; // "Include memo in legend"
    bool includeMd5{false};  // "Include MD5 in legend"
};

// The four cells a printed check writes into the legend.
struct CheckLegendLine {
    std::string number;
    std::string date;        // "mm/dd/yyyy" with the locale's date separator
    std::string amount;      // negated, two decimals, no ","
    std::string description; // payee, then optionally "   : " memo and "   : " verification

    friend bool operator==(const CheckLegendLine&, const CheckLegendLine&) = default;
};

inline constexpr const char* kDescriptionSeparator = "   : ";

// A money amount as the legend's amount cells hold it: two decimals with the locale's decimal
// separator and no thousands separators. -1234.5 gives "-1234.50" in en_US, "-1234,50" in de_DE.
std::string formatLegendAmount(Cents amount, const LocaleFormat& locale);

// Writes the line into the first row whose date, amount and description are empty (the number
// cell is not looked at), or into a new row at the end. Returns the row.
std::size_t recordCheck(Legend& legend, const CheckLegendLine& line);

// True when the row holds exactly the line's four cells (the mark is not looked at).
bool holdsCheckLine(const LegendRow& row, const CheckLegendLine& line);

} // namespace fernvale
