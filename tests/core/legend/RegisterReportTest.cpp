// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/RegisterReport.h"

#include "support/LegendRows.h"

#include <gtest/gtest.h>
#include <regex>

using namespace fernvale;
using test::makeRow;

namespace {

// The archive's first line is dated before March and so only feeds the opening balance; its second
// line is in no layout and becomes a problem.
struct ReportFixture {
    Legend legend;
    std::vector<std::string> archive = {" 999  02/15/2026     -10.00  Old Payee", "a note in no layout"};

    ReportFixture() {
        legend.row(0) = makeRow("1001", "03/01/2026", "-25.00", "Acme Supplies   : Rent");
        legend.row(1) = makeRow("W", "03/03/2026", "-40.00", "Cash");
        // Dated before row 1's entry, so the report lists it second: lines follow the date, not
        // the row.
        legend.row(2) = makeRow("D", "03/02/2026", "500.00", "Salary, March");
        legend.row(3) = makeRow("1002", "03/04/2026", "0.00", "VOID: -9.50 Bob's Garage");
        // Outside the range: left out silently, with no problem.
        legend.row(4) = makeRow("1003", "04/02/2026", "-5.00", "After the range");
        // The amount does not read, so the row is left out and reported.
        legend.row(5) = makeRow("1004", "03/20/2026", "abc", "Unreadable");
        // A row without a date is left out and reported.
        legend.row(6) = makeRow("", "", "", "A note without a date");
    }
    // All of March 2026, memo switch on and verification off; the default of 60 lines keeps this
    // report on one page.
    RegisterReportRequest march(std::size_t pageLines = 60) const {
        RegisterReportRequest request;
        request.from = Date{2026, 3, 1};
        request.to = Date{2026, 3, 31};
        request.account = "000123";
        request.switches = LegendSwitches{true, false};
        request.pageLines = pageLines;
        return request;
    }
};

// The amount column of the report's register lines (date first), summed by a reader of the text.
long long amountColumnCents(const std::vector<std::string>& lines) {
    // Only lines that begin with a date match; \S* allows an empty number column, and the summary
    // and voided-check lines are skipped because they do not begin with a date.
    const std::regex row(R"(^\d\d/\d\d/\d{4}\s+\S*\s+(-?)(\d+)\.(\d\d)\s)");
    long long sum = 0;
    for (const std::string& line : lines) {
        std::smatch m;
        if (std::regex_search(line, m, row))
            sum += (m[1].str().empty() ? 1 : -1) * (std::stoll(m[2].str()) * 100 + std::stoll(m[3].str()));
    }
    return sum;
}

} // namespace

TEST(RegisterReport, LinesInDateOrderWithARunningBalanceAndTotalsThatAddUp) {
    const ReportFixture fixture;
    const RegisterReport report =
        composeRegisterReport(fixture.legend, fixture.archive, fixture.march(), LocaleFormat::enUS());
    EXPECT_EQ(report.entryCount, 4u);
    EXPECT_EQ(report.opening.value, -1000);
    EXPECT_EQ(report.checks.value, -2500);
    EXPECT_EQ(report.deposits.value, 50000);
    EXPECT_EQ(report.withdrawals.value, -4000);
    // -1000 - 2500 + 50000 - 4000 = 42500; the void adds nothing.
    EXPECT_EQ(report.closing.value, 42500);
    // Read back from the text: the closing balance is the opening one plus the amount column.
    EXPECT_EQ(report.opening.value + amountColumnCents(report.lines), report.closing.value);

    // The running balance starts from the opening -10.00 and goes -35.00, 465.00, 425.00, 425.00;
    // the memo is joined to the payee with " / ", and the void's old amount is listed under the
    // voided checks.
    const std::vector<std::string> expected = {
        "Register report, account 000123, 03/01/2026 to 03/31/2026",
        "Date            No          Amount         Balance  Transaction",
        "",
        "03/01/2026    1001          -25.00          -35.00  Acme Supplies / Rent",
        "03/02/2026       D          500.00          465.00  Salary, March",
        "03/03/2026       W          -40.00          425.00  Cash",
        "03/04/2026    1002            0.00          425.00  VOID Bob's Garage",
        "",
        "Opening balance                 -10.00",
        "Checks                          -25.00",
        "Deposits                        500.00",
        "Withdrawals                     -40.00",
        "Closing balance                 425.00",
        "",
        "Voided checks: 1",
        "    1002  03/04/2026  Bob's Garage (was -9.50)",
        "",
        "Page 1 of 1",
    };
    EXPECT_EQ(report.lines, expected);

    std::vector<std::string> problems;
    for (const RegisterProblem& problem : report.problems)
        problems.push_back(problem.text());
    const std::vector<std::string> expectedProblems = {
        "archive line 2: not in the archive's column layout; left out",
        "legend row 6: the amount \"abc\" does not read; left out of the report",
        "legend row 7: no date; left out of the report",
    };
    // Row 1003, after the range, is not named: leaving the range is no problem.
    EXPECT_EQ(problems, expectedProblems);
}

TEST(RegisterReport, PagesCarryTheHeaderAndTheirNumbers) {
    const ReportFixture fixture;
    // Ten lines a page: header 3, footer 2 and 5 of the report's 13 lines.
    const RegisterReport report =
        composeRegisterReport(fixture.legend, fixture.archive, fixture.march(10), LocaleFormat::enUS());
    // 13 body lines at 5 a page need 3 pages, holding 5, 5 and 3 lines.
    EXPECT_EQ(report.pages, 3u);
    std::vector<std::string> footers;
    std::size_t titles = 0;
    for (std::size_t i = 0; i < report.lines.size(); ++i) {
        if (report.lines[i].starts_with("Page "))
            footers.push_back(report.lines[i]);
        if (report.lines[i].find("Register report, account 000123") != std::string::npos) {
            ++titles;
            // Every page but the first starts with a form feed.
            EXPECT_EQ(report.lines[i].starts_with("\f"), i > 0) << i;
        }
    }
    EXPECT_EQ(footers, (std::vector<std::string>{"Page 1 of 3", "Page 2 of 3", "Page 3 of 3"}));
    EXPECT_EQ(titles, 3u);
    // Two full pages of 10, then 3 header + 3 body + 2 footer = 8.
    EXPECT_EQ(report.lines.size(), 10u + 10u + 8u);

    // A range with nothing in it still has its page, balances and no voided check.
    RegisterReportRequest empty = fixture.march();
    empty.from = Date{2030, 1, 1};
    empty.to = Date{2030, 1, 31};
    const RegisterReport nothing = composeRegisterReport(fixture.legend, fixture.archive, empty, LocaleFormat::enUS());
    EXPECT_EQ(nothing.entryCount, 0u);
    // With no entry in the range, the closing balance equals the opening one.
    EXPECT_EQ(nothing.opening.value, nothing.closing.value);
    EXPECT_EQ(nothing.pages, 1u);
    EXPECT_NE(std::find(nothing.lines.begin(), nothing.lines.end(), "Voided checks: none"), nothing.lines.end());
}
