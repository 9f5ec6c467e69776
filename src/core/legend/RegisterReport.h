// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/Money.h"
#include "core/legend/CheckLegendLine.h"
#include "core/legend/Legend.h"
#include "core/legend/RegisterEntries.h"
#include "core/platform/LocaleFormat.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace fernvale {

// The smallest page a report is laid out on: its header, one line and its footer.
inline constexpr std::size_t kMinReportPageLines = 8;

struct RegisterReportRequest {
    Date from; // first and last day, both included
    Date to;
    std::string account;       // named in the header when not empty (code page 1252)
    LegendSwitches switches;   // what a description's parts are (splitTransaction)
    std::size_t pageLines{60}; // the lines a page holds, header and footer included
};

// A voided check of the range, for the report's list.
struct VoidedCheck {
    std::string number;
    Date date;
    std::string payee;
    std::string amountBefore; // the amount it had before it was voided, as written
};

// A register report over a range of days, ready for the text-line printer: pages of pageLines
// lines (shorter at the end), each after the first starting with a form feed ("\f") before its title,
// with a header (the account and the range, then the column names) and a footer "Page n of N".
// The register's lines (archive and legend) dated in the range come in date order, a day's lines
// in the register's order, each with the running balance after it. The opening balance is the sum
// of every line dated before the range, the closing one adds the range's lines. After the lines:
// the totals of the checks (lines with a check number), the deposits and the withdrawals (other
// lines, by their sign), the opening and closing balances, and the voided checks. A line whose date
// or amount does not read cannot be placed or summed: it is left out and listed in the problems.
struct RegisterReport {
    std::vector<std::string> lines;
    std::size_t pages{0};
    std::size_t entryCount{0};
    Cents opening;
    Cents checks;
    Cents deposits;
    Cents withdrawals;
    Cents closing;
    std::vector<VoidedCheck> voided;
    std::vector<RegisterProblem> problems;
};

RegisterReport composeRegisterReport(const Legend& legend, std::span<const std::string> archiveLines,
                                     const RegisterReportRequest& request, const LocaleFormat& locale);

} // namespace fernvale
