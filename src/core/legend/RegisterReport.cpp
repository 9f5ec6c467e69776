// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/RegisterReport.h"

#include "core/legend/CheckNumbers.h"
#include "core/legend/LegendBalance.h"

#include <algorithm>
#include <cstdio>

namespace fernvale {

namespace {

// One line of the range, read.
struct ReportLine {
    // Points into the vector returned by collectRegisterEntries, which stays alive until the
    // report has been composed.
    const RegisterEntry* entry{nullptr};
    Date date;
    Cents amount;
};

// Text already at or past the width is returned whole, not cut, so a long value pushes the later
// columns of its line to the right.
std::string padRight(std::string text, std::size_t width) {
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

std::string padLeft(const std::string& text, std::size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// Column widths of the report lines; a date in the locale's fixed form fits in ten characters.
constexpr std::size_t kDateWidth = 10;
constexpr std::size_t kNumberWidth = 6;
constexpr std::size_t kMoneyWidth = 14;

// Date left-aligned, then number, amount and balance right-aligned, two blanks between columns,
// and the transaction text last and unpadded.
std::string columns(const std::string& date, const std::string& number, const std::string& amount,
                    const std::string& balance, const std::string& text) {
    return padRight(date, kDateWidth) + "  " + padLeft(number, kNumberWidth) + "  " + padLeft(amount, kMoneyWidth) +
           "  " + padLeft(balance, kMoneyWidth) + "  " + text;
}

// The payee and the memo, as a reader wants them; a void keeps its marker.
std::string describe(const RegisterEntry& entry, const LegendSwitches& switches) {
    // The payee from splitTransaction has the void marker and old amount removed, so a void row
    // gets the shorter "VOID " put back in front, and its old amount shows only in the voided
    // list.
    const TransactionParts parts = splitTransaction(entry.description, switches);
    std::string text = parts.isVoid ? "VOID " + parts.payee : parts.payee;
    if (!parts.memo.empty())
        text += " / " + parts.memo;
    return text;
}

// The caption is padded to 24 characters so that the five totals line up under one another.
std::string summaryLine(const std::string& caption, Cents amount) {
    return padRight(caption, 24) + padLeft(formatAmount(amount), kMoneyWidth);
}

} // namespace

RegisterReport composeRegisterReport(const Legend& legend, std::span<const std::string> archiveLines,
                                     const RegisterReportRequest& request, const LocaleFormat& locale) {
    RegisterReport report;
    // Archive lines come first, then legend rows, and the stable sort below relies on that order.
    RegisterEntries entries = collectRegisterEntries(legend, archiveLines);
    report.problems = std::move(entries.problems);

    std::vector<ReportLine> inRange;
    for (const RegisterEntry& entry : entries.entries) {
        const auto date = parseLegendDate(entry.date, locale);
        if (!date) {
            report.problems.push_back({entry.source, entry.position,
                                       entry.date.empty()
                                           ? std::string("no date; left out of the report")
                                           : "the date \"" + entry.date + "\" is not a date; left out of the report"});
            continue;
        }
        // This is decided before the range's end is tested. A line after the range is dropped
        // silently, so only lines dated up to the range's end can report an unreadable amount.
        const bool before = isEarlier(*date, request.from);
        if (isEarlier(request.to, *date))
            continue;
        // An empty amount (a note row) adds nothing.
        auto amount = entry.amount.empty() ? Result<Cents>(Cents{0}) : readLegendAmount(entry.amount, locale);
        if (!amount) {
            report.problems.push_back({entry.source, entry.position,
                                       "the amount \"" + entry.amount + "\" does not read; left out of the report"});
            continue;
        }
        // Lines before the range are not listed. Only their sum carries forward as the opening
        // balance.
        if (before)
            report.opening.value += amount->value;
        else
            inRange.push_back({&entry, *date, *amount});
    }
    // The sort is stable so that lines of one day keep the register's order, archive before
    // legend.
    std::stable_sort(inRange.begin(), inRange.end(),
                     [](const ReportLine& a, const ReportLine& b) { return isEarlier(a.date, b.date); });

    std::vector<std::string> body;
    Cents balance = report.opening;
    for (const ReportLine& line : inRange) {
        const RegisterEntry& entry = *line.entry;
        balance.value += line.amount.value;
        // Any line with a readable check number counts as a check whatever its sign. Only the
        // other lines are split by sign, and a zero amount counts as a deposit.
        if (readCheckNumber(entry.number))
            report.checks.value += line.amount.value;
        else if (line.amount.value >= 0)
            report.deposits.value += line.amount.value;
        else
            report.withdrawals.value += line.amount.value;
        const TransactionParts parts = splitTransaction(entry.description, request.switches);
        // A voided line without a check number, such as a kind letter, is shown with a "VOID "
        // marker but is not listed among the voided checks.
        if (parts.isVoid && readCheckNumber(entry.number))
            report.voided.push_back({entry.number, line.date, parts.payee, parts.voidedAmount});
        body.push_back(columns(formatFixedDate(locale, line.date), entry.number, formatAmount(line.amount),
                               formatAmount(balance), describe(entry, request.switches)));
        ++report.entryCount;
    }
    report.closing = balance;

    // The blank line and the summary lines are always added, so the body is never empty and there
    // is at least one page.
    body.emplace_back();
    body.push_back(summaryLine("Opening balance", report.opening));
    body.push_back(summaryLine("Checks", report.checks));
    body.push_back(summaryLine("Deposits", report.deposits));
    body.push_back(summaryLine("Withdrawals", report.withdrawals));
    body.push_back(summaryLine("Closing balance", report.closing));
    body.emplace_back();
    if (report.voided.empty()) {
        body.emplace_back("Voided checks: none");
    } else {
        body.push_back("Voided checks: " + std::to_string(report.voided.size()));
        for (const VoidedCheck& check : report.voided)
            body.push_back("  " + padLeft(check.number, kNumberWidth) + "  " + formatFixedDate(locale, check.date) +
                           "  " + check.payee +
                           (check.amountBefore.empty() ? std::string() : " (was " + check.amountBefore + ")"));
    }

    // The pages: header, lines, footer.
    std::string title = "Register report";
    if (!request.account.empty())
        title += ", account " + request.account;
    title += ", " + formatFixedDate(locale, request.from) + " to " + formatFixedDate(locale, request.to);
    const std::vector<std::string> header = {title, columns("Date", "No", "Amount", "Balance", "Transaction"), ""};
    // Requests below kMinReportPageLines are raised to it, which keeps perPage at one or more.
    const std::size_t pageLines = std::max(request.pageLines, kMinReportPageLines);
    // Three header lines plus the blank line and the page line of the footer: 60 lines give 55
    // body lines, and the minimum of 8 gives 3.
    const std::size_t perPage = pageLines - header.size() - 2; // the footer and the line before it
    // This divides with rounding up, so 120 body lines at 55 per page give 3 pages, the last
    // holding 10.
    report.pages = std::max<std::size_t>(1, (body.size() + perPage - 1) / perPage);
    std::string pageTitle(1, '\f');
    pageTitle += header.front();
    for (std::size_t page = 0; page < report.pages; ++page) {
        // A form feed before the title starts every page but the first.
        report.lines.push_back(page > 0 ? pageTitle : header.front());
        // Every page repeats the column names and the blank line after the title.
        report.lines.insert(report.lines.end(), header.begin() + 1, header.end());
        const std::size_t first = page * perPage;
        const std::size_t last = std::min(body.size(), first + perPage);
        for (std::size_t i = first; i < last; ++i)
            report.lines.push_back(body[i]);
        report.lines.emplace_back();
        report.lines.push_back("Page " + std::to_string(page + 1) + " of " + std::to_string(report.pages));
    }
    return report;
}

} // namespace fernvale
