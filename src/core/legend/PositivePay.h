// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/LegendGrid.h"
#include "core/legend/RegisterExport.h"
#include "core/platform/LocaleFormat.h"
#include "core/text/Result.h"

#include <cstddef>
#include <span>
#include <string>

namespace fernvale {

// The longest account number a bank uses (an IBAN has at most 34 characters).
inline constexpr std::size_t kMaxAccountNumberLength = 34;

struct PositivePayRequest {
    std::string account; // printable ASCII, 1 to kMaxAccountNumberLength characters
    Date from;           // first and last issue date, both included
    Date to;
    bool withHeader{false};
    ExportEncoding encoding{ExportEncoding::Utf8};
};

// A positive pay issue file: the checks written in a date range, for the bank to match the checks
// presented to it against. One CSV record per check (RFC 4180, CR LF), in the column layout that
// banks' positive pay uploads take as their default or map without trouble:
//   1 account number  as given, without surrounding blanks
//   2 check number    digits without leading zeros
//   3 issue date      MM/DD/YYYY
//   4 amount          positive, "." and two decimals, no currency sign or separators: "1234.50"
//   5 payee           the description up to "   : ", without a void marker
//   6 void            "V" for a voided check, empty for an issued one
// With withHeader a first record names the columns: "Account Number", "Check Number",
// "Issue Date", "Amount", "Payee", "Void".
//
// A check is a legend row or archive line whose "No" holds a check number (readCheckNumber) and
// whose date falls in the range; checks are ordered by number. A voided check carries the amount
// it had before it was voided (zero when that does not read), since banks match a void by number
// and amount. Kind letters, empty numbers and a row holding only a number (the free row the next
// printed check goes into) are no checks and are left out quietly. A line whose number is other
// text, or whose date or amount does not read, is left out and listed in the problems: the bank
// would refuse that check when it is presented, so the user must hear of it.
// Refused when the account is empty, too long or not printable ASCII, or the range is no range.
Result<RegisterExport> exportPositivePay(const LegendGrid& legend, std::span<const std::string> archiveLines,
                                         const PositivePayRequest& request, const LocaleFormat& locale);

} // namespace fernvale
