// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/Legend.h"
#include "core/legend/RegisterExport.h"
#include "core/platform/LocaleFormat.h"
#include "core/text/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// The longest account number a bank uses (an IBAN has at most 34 characters).
inline constexpr std::size_t kMaxAccountNumberLength = 34;

// Check numbers as closed ranges, in ascending order, neither overlapping nor touching; written
// "1001-1045,1047".
struct NumberRange {
    std::uint64_t first{0};
    std::uint64_t last{0};

    friend bool operator==(const NumberRange&, const NumberRange&) = default;
};
using NumberRanges = std::vector<NumberRange>;

// At most this many ranges are kept; past it the lowest ranges (the oldest checks) are joined
// into one, so a record never grows past one short line.
inline constexpr std::size_t kMaxNumberRanges = 200;

void addNumber(NumberRanges& ranges, std::uint64_t number);
bool containsNumber(const NumberRanges& ranges, std::uint64_t number);
std::string formatNumberRanges(const NumberRanges& ranges);
// Nothing for text in another form (a range backwards, out of order or overlapping, a number
// past 20 digits).
std::optional<NumberRanges> parseNumberRanges(std::string_view text);

// What was sent to the bank: the checks of every positive pay file written from this folder and
// the issue dates of the last one, kept in the settings file's "[Register]" section.
struct PositivePayRecord {
    NumberRanges sent;
    std::optional<Date> lastFrom;
    std::optional<Date> lastTo;
};

// The record the settings file holds; a missing file or key gives an empty record, an unreadable
// file an error.
Result<PositivePayRecord> loadPositivePayRecord(const std::filesystem::path& settingsFile);
// Adds the checks just written and the file's issue dates to the record as the settings file
// holds it now (another process may have sent some since it was read), and remembers the account.
Status recordPositivePaySent(const std::filesystem::path& settingsFile, std::string_view account, const Date& from,
                             const Date& to, std::span<const std::uint64_t> numbers);

struct PositivePayRequest {
    std::string account; // printable ASCII, 1 to kMaxAccountNumberLength characters
    Date from;           // first and last issue date, both included
    Date to;
    bool withHeader{false};
    // Utf8WithBom is the file for a spreadsheet: it starts with the byte order mark, and an account
    // number that a spreadsheet would read as a number (and drop its leading zeros) is written as
    // text, "'000123". The other encodings write the account as given, for the bank's upload.
    ExportEncoding encoding{ExportEncoding::Utf8};
    FieldSafety safety{FieldSafety::SpreadsheetSafe}; // for the payee
    // The checks already sent: those of them outside the dates are not named as left out.
    const NumberRanges* sent{nullptr};
};

// A check the issue dates left out.
struct LeftOutCheck {
    std::uint64_t number{0};
    Date date;
};

struct PositivePayExport : RegisterExport {
    std::vector<std::uint64_t> written; // the check numbers in the file, in its order
    std::vector<LeftOutCheck> leftOut;  // checks not yet sent that fall outside the dates, by number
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
// Payees are neutralised for a spreadsheet as request.safety says (spreadsheetSafeField). Checks
// not in request.sent whose dates fall outside the range are listed in leftOut, so the user hears
// of a post-dated check the dates did not reach.
// Refused when the account is empty, too long or not printable ASCII, or the range is no range.
Result<PositivePayExport> exportPositivePay(const Legend& legend, std::span<const std::string> archiveLines,
                                            const PositivePayRequest& request, const LocaleFormat& locale);

// The issue dates that take in every check not yet sent: from the earliest to the latest date of
// the checks outside `sent`, post-dated ones included. With every check sent, today alone.
struct DateRange {
    Date from;
    Date to;
};
DateRange unsentCheckDates(const Legend& legend, std::span<const std::string> archiveLines, const NumberRanges& sent,
                           const LocaleFormat& locale, const Date& today);

// A positive pay file made and written, and whether its checks could be counted as sent.
struct PositivePaySent {
    PositivePayExport file;
    // Why the settings file did not take the record; the file was written all the same.
    std::optional<Error> notRemembered;
};

// Makes the file (exportPositivePay), hands its bytes to `write` (a file, standard output) and,
// once they are written, counts its checks as sent (recordPositivePaySent), so the window and
// fernvale-check send alike. A refused export is its error; a failed write is an error with code
// WriteFailed, whatever the writer said, and then nothing counts as sent.
Result<PositivePaySent> sendPositivePay(const std::filesystem::path& settingsFile, const Legend& legend,
                                        std::span<const std::string> archiveLines, const PositivePayRequest& request,
                                        const LocaleFormat& locale,
                                        const std::function<Status(const std::string& bytes)>& write);

// "3 checks not yet sent are outside the dates: 1045 (2027-01-05), ...", naming at most ten; empty
// when none is.
std::string leftOutText(const std::vector<LeftOutCheck>& leftOut);

} // namespace fernvale
