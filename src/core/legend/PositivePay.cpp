// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/PositivePay.h"

#include "core/check/Money.h"
#include "core/legend/CheckNumbers.h"
#include "core/legend/CsvRecords.h"
#include "core/legend/LegendBalance.h"
#include "core/legend/RegisterEntries.h"
#include "core/settings/ProfileFile.h"
#include "core/text/Blanks.h"
#include "core/text/Cp1252.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace fernvale {

namespace {

// Only bytes from 0x20 to 0x7E pass. Tabs, control characters and every byte of a multi-byte
// character therefore refuse an account number.
bool isPrintableAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

// One check as exported. Its amount is made non-negative before it is kept. A voided check carries
// the amount it held before voiding when that amount reads, and zero when it does not.
struct IssuedCheck {
    CheckNumber number;
    Date date;
    Cents amount;
    std::string payee;
    bool isVoid{false};
};

// Both ends count: a date equal to `from` or to `to` is in the range.
bool inRange(const Date& date, const Date& from, const Date& to) {
    return !isEarlier(date, from) && !isEarlier(to, date);
}

// The checks of the register dated within `range` (every check without one), in register order;
// lines in the range that look like checks but cannot be trusted go to the problems. A check
// outside the range whose number reads goes to `outside`, when given; nothing else is said of it.
std::vector<IssuedCheck> collectIssuedChecks(const RegisterEntries& lines, const LocaleFormat& locale,
                                             const DateRange* range, std::vector<LeftOutCheck>* outside,
                                             std::vector<RegisterProblem>& problems) {
    std::vector<IssuedCheck> checks;
    for (const RegisterEntry& entry : lines.entries) {
        // Rows with no number, or whose number is a kind letter, are not checks and are passed
        // over without a problem.
        if (entry.number.empty() || isKindLetter(entry.number))
            continue;
        // A row holding only a number is the free row the next printed check goes into.
        if (entry.date.empty() && entry.amount.empty() && entry.description.empty())
            continue;
        auto problem = [&](std::string message) {
            problems.push_back({entry.source, entry.position, std::move(message)});
        };
        // The date is judged before the range, so an unreadable date is reported whatever the
        // range: without a date there is no telling whether the check falls inside it.
        const auto date = parseLegendDate(entry.date, locale);
        if (!date) {
            problem("the date \"" + entry.date + "\" is not a date; left out");
            continue;
        }
        const auto number = readCheckNumber(entry.number);
        // A check outside the range is skipped before its number is judged, so a bad number there
        // is never reported. With no range (nullptr), every dated check goes on.
        if (range && !inRange(*date, range->from, range->to)) {
            if (number && outside)
                outside->push_back({number->value, *date});
            continue;
        }
        if (!number) {
            problem("the check number \"" + entry.number + "\" is not a whole number; left out");
            continue;
        }
        // Whether the check is void, its former amount and its payee all come from
        // splitTransaction with default switches. The payee is trimmed of blanks.
        const TransactionParts parts = splitTransaction(entry.description, LegendSwitches{});
        IssuedCheck check{*number, *date, Cents{0}, std::string(trimBlanks(parts.payee)), parts.isVoid};
        if (parts.isVoid) {
            // A void whose former amount does not read is still exported, at zero, and is not
            // reported.
            if (const auto before = readLegendAmount(parts.voidedAmount, locale))
                check.amount = *before;
        } else {
            const auto amount = readLegendAmount(entry.amount, locale);
            if (!amount) {
                problem("the amount \"" + entry.amount + "\" does not read; left out");
                continue;
            }
            check.amount = *amount;
        }
        // Checks are written into the legend as negative amounts; the bank wants what was issued.
        if (check.amount.value < 0)
            check.amount.value = -check.amount.value;
        checks.push_back(std::move(check));
    }
    return checks;
}

// An account number of digits alone, which a spreadsheet would read as a number.
bool looksNumeric(std::string_view account) {
    return !account.empty() && std::all_of(account.begin(), account.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Takes digits only, at most 20 of them, and refuses overflow. The test stops before value * 10 +
// digit would pass UINT64_MAX, so 18446744073709551615 reads but 18446744073709551616 does not.
std::optional<std::uint64_t> parseNumber(std::string_view text) {
    if (text.empty() || text.size() > 20)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = std::uint64_t(c - '0');
        if (value > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// A missing key leaves the record's default. A sent list that does not parse becomes empty rather
// than an error.
PositivePayRecord readRecord(const ProfileFile& profile) {
    PositivePayRecord record;
    if (const auto sent = profile.text(setting::kPositivePaySent))
        record.sent = parseNumberRanges(*sent).value_or(NumberRanges{});
    if (const auto from = profile.text(setting::kPositivePayFrom))
        record.lastFrom = parseIsoDate(*from);
    if (const auto to = profile.text(setting::kPositivePayTo))
        record.lastTo = parseIsoDate(*to);
    return record;
}

} // namespace

// Keeps the ranges ascending, with a gap between neighbours, merging where the number touches one
// or two of them. Example: adding 4 to {1-3, 5-7} finds `after` at 5-7. It extends 1-3 to 1-4,
// then joins it with 5-7 into 1-7 and erases 5-7. Adding 3 instead changes nothing.
void addNumber(NumberRanges& ranges, std::uint64_t number) {
    auto after = std::find_if(ranges.begin(), ranges.end(), [&](const NumberRange& r) { return number < r.first; });
    // The range before `after` may hold the number or end just before it.
    if (after != ranges.begin()) {
        NumberRange& before = *std::prev(after);
        if (number <= before.last)
            return;
        if (number == before.last + 1) {
            before.last = number;
            if (after != ranges.end() && after->first == number + 1) {
                before.last = after->last;
                ranges.erase(after);
            }
            return;
        }
    }
    // No range below touches the number, so it either extends the range above it down by one or
    // becomes a range of its own.
    if (after != ranges.end() && after->first == number + 1) {
        after->first = number;
    } else {
        ranges.insert(after, NumberRange{number, number});
    }
    if (ranges.size() > kMaxNumberRanges) {
        // The two lowest ranges become one: the numbers between them count as sent.
        ranges[1].first = ranges[0].first;
        ranges.erase(ranges.begin());
    }
}

// A linear scan of the ranges.
bool containsNumber(const NumberRanges& ranges, std::uint64_t number) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [&](const NumberRange& r) { return r.first <= number && number <= r.last; });
}

// Writes a form such as "1-7,9,12-15": single numbers without a dash and no blanks, the form
// parseNumberRanges reads back.
std::string formatNumberRanges(const NumberRanges& ranges) {
    std::string out;
    for (const NumberRange& range : ranges) {
        if (!out.empty())
            out += ',';
        out += std::to_string(range.first);
        if (range.last != range.first)
            out += '-' + std::to_string(range.last);
    }
    return out;
}

// Accepts only ascending ranges with a gap of at least one number between them, as addNumber keeps
// them, and at most kMaxNumberRanges of them; empty text gives an empty list. For example, "1-3,5"
// reads, while "1-3,4" (4 would belong to 1-3), "5-3", " 1" and "1,,2" are refused.
std::optional<NumberRanges> parseNumberRanges(std::string_view text) {
    NumberRanges ranges;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const std::size_t dash = item.find('-');
        const auto first = parseNumber(item.substr(0, dash));
        const auto last = dash == std::string_view::npos ? first : parseNumber(item.substr(dash + 1));
        if (!first || !last || *last < *first)
            return std::nullopt;
        if (!ranges.empty() && *first <= ranges.back().last + 1)
            return std::nullopt;
        if (ranges.size() == kMaxNumberRanges)
            return std::nullopt;
        ranges.push_back({*first, *last});
    }
    return ranges;
}

Result<PositivePayRecord> loadPositivePayRecord(const std::filesystem::path& settingsFile) {
    return readProfileFile(settingsFile, readRecord);
}

Status recordPositivePaySent(const std::filesystem::path& settingsFile, std::string_view account, const Date& from,
                             const Date& to, std::span<const std::uint64_t> numbers) {
    // An account holding CR, LF or NUL is refused before the settings file is touched.
    if (account.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return makeError(ErrorCode::Malformed, "an account number is one line of text");
    Status edited = Ok{};
    // The record is read from the profile that updateProfileFile presents and then extended, so
    // numbers already recorded there are kept alongside the new ones.
    Status updated = updateProfileFile(settingsFile, [&](ProfileFile& profile) {
        PositivePayRecord record = readRecord(profile);
        for (const std::uint64_t number : numbers)
            addNumber(record.sent, number);
        for (const auto& [key, value] : {std::pair{setting::kAccountNumber, std::string(account)},
                                         std::pair{setting::kPositivePaySent, formatNumberRanges(record.sent)},
                                         std::pair{setting::kPositivePayFrom, formatIsoDate(from)},
                                         std::pair{setting::kPositivePayTo, formatIsoDate(to)}}) {
            // Only the first failing setText is kept in `edited`; the later keys are still set.
            if (Status set = profile.setText(key, value); !set && edited)
                edited = set;
        }
    });
    // A failure of the update itself is returned ahead of any setText failure.
    if (!updated)
        return updated;
    return edited;
}

Result<PositivePayExport> exportPositivePay(const Legend& legend, std::span<const std::string> archiveLines,
                                            const PositivePayRequest& request, const LocaleFormat& locale) {
    // The account is trimmed before it is checked, and the trimmed form is what every record
    // carries.
    const std::string_view account = trimBlanks(request.account);
    if (account.empty())
        return makeError(ErrorCode::Refused, "the account number is empty");
    if (account.size() > kMaxAccountNumberLength || !isPrintableAscii(account))
        return makeError(ErrorCode::Refused, "the account number must be at most " +
                                                 std::to_string(kMaxAccountNumberLength) +
                                                 " letters, digits or punctuation marks");
    // `to` equal to `from` is allowed: a range of one day.
    if (!isValidDate(request.from) || !isValidDate(request.to) || isEarlier(request.to, request.from))
        return makeError(ErrorCode::Refused, "the issue dates are not a range of days");

    RegisterEntries lines = collectRegisterEntries(legend, archiveLines);
    PositivePayExport result;
    result.problems = std::move(lines.problems);
    const DateRange range{request.from, request.to};
    std::vector<LeftOutCheck> outside;
    // The problems found while collecting the register entries come first, followed by those of
    // the checks.
    std::vector<IssuedCheck> checks = collectIssuedChecks(lines, locale, &range, &outside, result.problems);
    // Checks outside the dates that request.sent already holds are not mentioned; with no sent
    // list, every one of them is.
    for (const LeftOutCheck& check : outside)
        if (!request.sent || !containsNumber(*request.sent, check.number))
            result.leftOut.push_back(check);
    // A stable sort by number keeps register order among checks that share a number.
    std::stable_sort(checks.begin(), checks.end(),
                     [](const IssuedCheck& a, const IssuedCheck& b) { return a.number.value < b.number.value; });
    std::stable_sort(result.leftOut.begin(), result.leftOut.end(),
                     [](const LeftOutCheck& a, const LeftOutCheck& b) { return a.number < b.number; });

    // Only the UTF-8 with BOM encoding counts as meant for a spreadsheet, which decides whether a
    // numeric account gets its quote.
    const bool forSpreadsheet = request.encoding == ExportEncoding::Utf8WithBom;
    result.bytes = exportPreamble(request.encoding);
    if (request.withHeader) {
        const std::array<std::string, 6> header = {"Account Number", "Check Number", "Issue Date",
                                                   "Amount",         "Payee",        "Void"};
        appendCsvRecord(result.bytes, header);
    }
    // A spreadsheet would read "000123" as the number 123; the leading "'" keeps it text.
    const std::string accountField =
        forSpreadsheet && looksNumeric(account) ? "'" + std::string(account) : std::string(account);
    // Dates are always written in the en-US fixed form; the user's locale only governs how the
    // legend's cells are read.
    const LocaleFormat usDates = LocaleFormat::enUS();
    for (const IssuedCheck& check : checks) {
        // The payee is first converted to the export encoding, then made spreadsheet-safe when
        // that is asked for.
        std::string payee = exportText(check.payee, request.encoding);
        if (request.safety == FieldSafety::SpreadsheetSafe)
            payee = spreadsheetSafeField(payee);
        const std::array<std::string, 6> record = {accountField,
                                                   std::to_string(check.number.value),
                                                   formatFixedDate(usDates, check.date),
                                                   formatAmount(check.amount),
                                                   payee,
                                                   check.isVoid ? "V" : ""};
        appendCsvRecord(result.bytes, record);
        // `written` lists the numbers in file order; sendPositivePay records these as sent.
        result.written.push_back(check.number.value);
        ++result.entryCount;
    }
    return result;
}

// The smallest span of dates that covers every check not yet in `sent`, for proposing the next
// export. Problems are ignored here. When no check is left unsent, the span is today to today.
DateRange unsentCheckDates(const Legend& legend, std::span<const std::string> archiveLines, const NumberRanges& sent,
                           const LocaleFormat& locale, const Date& today) {
    RegisterEntries lines = collectRegisterEntries(legend, archiveLines);
    std::vector<RegisterProblem> ignored;
    std::optional<DateRange> range;
    // With no range, every check whose date reads is considered.
    for (const IssuedCheck& check : collectIssuedChecks(lines, locale, nullptr, nullptr, ignored)) {
        if (containsNumber(sent, check.number.value))
            continue;
        if (!range) {
            range = DateRange{check.date, check.date};
            continue;
        }
        if (isEarlier(check.date, range->from))
            range->from = check.date;
        if (isEarlier(range->to, check.date))
            range->to = check.date;
    }
    return range.value_or(DateRange{today, today});
}

std::string leftOutText(const std::vector<LeftOutCheck>& leftOut) {
    if (leftOut.empty())
        return {};
    // At most ten checks are named. For example, 12 left out name ten and end with " and 2 more".
    constexpr std::size_t kNamed = 10;
    std::string text = leftOut.size() == 1
                           ? std::string("1 check not yet sent is outside the dates: ")
                           : std::to_string(leftOut.size()) + " checks not yet sent are outside the dates: ";
    for (std::size_t i = 0; i < leftOut.size() && i < kNamed; ++i) {
        if (i > 0)
            text += ", ";
        text += std::to_string(leftOut[i].number) + " (" + formatIsoDate(leftOut[i].date) + ")";
    }
    if (leftOut.size() > kNamed)
        text += " and " + std::to_string(leftOut.size() - kNamed) + " more";
    return text;
}

// Runs export, write, then remember, in that order. The numbers are recorded as sent only after
// `write` succeeded. A failure to record them does not fail the send; it is returned in
// notRemembered.
Result<PositivePaySent> sendPositivePay(const std::filesystem::path& settingsFile, const Legend& legend,
                                        std::span<const std::string> archiveLines, const PositivePayRequest& request,
                                        const LocaleFormat& locale,
                                        const std::function<Status(const std::string& bytes)>& write) {
    auto exported = exportPositivePay(legend, archiveLines, request, locale);
    if (!exported)
        return exported.error();
    // The write's detail is kept, but its code becomes WriteFailed.
    if (Status written = write(exported->bytes); !written)
        return makeError(ErrorCode::WriteFailed, written.error().detail);
    PositivePaySent sent{std::move(*exported), std::nullopt};
    if (Status remembered =
            recordPositivePaySent(settingsFile, request.account, request.from, request.to, sent.file.written);
        !remembered)
        sent.notRemembered = remembered.error();
    return sent;
}

} // namespace fernvale
