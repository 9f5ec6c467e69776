// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/PositivePay.h"

#include "core/check/Money.h"
#include "core/legend/CheckNumbers.h"
#include "core/legend/CsvRecords.h"
#include "core/legend/LegendBalance.h"
#include "core/legend/RegisterEntries.h"
#include "core/text/Cp1252.h"

#include <algorithm>
#include <array>

namespace fernvale {

namespace {

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool isPrintableAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

struct IssuedCheck {
    CheckNumber number;
    Date date;
    Cents amount;
    std::string payee;
    bool isVoid{false};
};

} // namespace

Result<RegisterExport> exportPositivePay(const LegendGrid& legend, std::span<const std::string> archiveLines,
                                         const PositivePayRequest& request, const LocaleFormat& locale) {
    const std::string_view account = trimBlanks(request.account);
    if (account.empty())
        return makeError(ErrorCode::Refused, "the account number is empty");
    if (account.size() > kMaxAccountNumberLength || !isPrintableAscii(account))
        return makeError(ErrorCode::Refused, "the account number must be at most " +
                                                 std::to_string(kMaxAccountNumberLength) +
                                                 " letters, digits or punctuation marks");
    if (!isValidDate(request.from) || !isValidDate(request.to) || isEarlier(request.to, request.from))
        return makeError(ErrorCode::Refused, "the issue dates are not a range of days");

    RegisterEntries lines = collectRegisterEntries(legend, archiveLines);
    RegisterExport result;
    result.problems = std::move(lines.problems);
    std::vector<IssuedCheck> checks;
    for (const RegisterEntry& entry : lines.entries) {
        if (entry.number.empty() || isKindLetter(entry.number))
            continue;
        // A row holding only a number is the free row the next printed check goes into.
        if (entry.date.empty() && entry.amount.empty() && entry.description.empty())
            continue;
        auto problem = [&](std::string message) {
            result.problems.push_back({entry.source, entry.position, std::move(message)});
        };
        const auto date = parseLegendDate(entry.date, locale);
        if (!date) {
            problem("the date \"" + entry.date + "\" is not a date; left out");
            continue;
        }
        if (isEarlier(*date, request.from) || isEarlier(request.to, *date))
            continue;
        const auto number = readCheckNumber(entry.number);
        if (!number) {
            problem("the check number \"" + entry.number + "\" is not a whole number; left out");
            continue;
        }
        const TransactionParts parts = splitTransaction(entry.description, LegendSwitches{});
        IssuedCheck check{*number, *date, Cents{0}, std::string(trimBlanks(parts.payee)), parts.isVoid};
        if (parts.isVoid) {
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
    std::stable_sort(checks.begin(), checks.end(),
                     [](const IssuedCheck& a, const IssuedCheck& b) { return a.number.value < b.number.value; });

    if (request.withHeader) {
        const std::array<std::string, 6> header = {"Account Number", "Check Number", "Issue Date",
                                                   "Amount",         "Payee",        "Void"};
        appendCsvRecord(result.bytes, header);
    }
    const LocaleFormat usDates = LocaleFormat::enUS();
    for (const IssuedCheck& check : checks) {
        const std::string payee = request.encoding == ExportEncoding::Utf8 ? cp1252ToUtf8(check.payee) : check.payee;
        const std::array<std::string, 6> record = {std::string(account),
                                                   std::to_string(check.number.value),
                                                   formatFixedDate(usDates, check.date),
                                                   formatAmount(check.amount),
                                                   payee,
                                                   check.isVoid ? "V" : ""};
        appendCsvRecord(result.bytes, record);
        ++result.entryCount;
    }
    return result;
}

} // namespace fernvale
