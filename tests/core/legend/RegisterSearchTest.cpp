// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/RegisterSearch.h"

#include "core/legend/RegisterExport.h"
#include "support/LegendRows.h"

#include <gtest/gtest.h>

using namespace fernvale;
using test::makeRow;

namespace {

// Legend rows and archive lines with one of each kind a search meets, and the numbers or kinds
// each filter must find (legend rows and archive lines in register order).
struct SearchFixture {
    Legend legend;
    std::vector<std::string> archive;

    SearchFixture() {
        legend.row(0) = makeRow("1001", "03/01/2026", "-25.00", "Acme Supplies   : Rent");
        legend.row(1) = makeRow("D", "03/02/2026", "150.00", "Salary, March");
        legend.row(2) = makeRow("1002", "03/04/2026", "0.00", "VOID: -150.00 Caf\xE9 M\xFCller   : lunch");
        legend.row(3) = makeRow("1003", "03/20/2026", "abc", "Unreadable amount   : rent too");
        legend.row(4) = makeRow("W", "3/40/2026", "-200.00", "Bad date");
        archive = {" 999  02/15/2026    -100.00  Old acme bill", "a note about ACME in no layout"};
    }

    // Names each match by its number, or by "archive" and its one-based index when an archive line
    // has none; archive lines come first, then non-blank legend rows, with the memo switch on and
    // verification off.
    std::vector<std::string> found(const RegisterFilter& filter) const {
        std::vector<std::string> numbers;
        const LegendSwitches switches{true, false};
        for (std::size_t i = 0; i < archive.size(); ++i) {
            // Even the line in no layout becomes an entry, so it can still match on its text.
            const RegisterEntry entry = archiveEntry(archive[i], i);
            if (matchesFilter(entry, filter, switches, LocaleFormat::enUS()))
                numbers.push_back(entry.number.empty() ? "archive " + std::to_string(i + 1) : entry.number);
        }
        for (std::size_t r = 0; r < legend.rowCount(); ++r)
            if (!legend.row(r).isBlank() &&
                matchesFilter(legendEntry(legend, r), filter, switches, LocaleFormat::enUS()))
                numbers.push_back(std::string(legend.cell(r, LegendColumn::Number)));
        return numbers;
    }
};

} // namespace

TEST(RegisterSearch, EachFilterFindsItsLines) {
    const SearchFixture fixture;
    struct Case {
        const char* name;
        RegisterFilter filter;
        std::vector<std::string> found;
    } cases[] = {
        {"nothing set", {}, {"999", "archive 2", "1001", "D", "1002", "1003", "W"}},
        {"text in any case, payee or memo", {.text = "acme"}, {"999", "archive 2", "1001"}},
        {"text in the memo", {.text = "RENT"}, {"1001", "1003"}},
        {"accents in any case", {.text = "caf\xC9 m\xDCLLER"}, {"1002"}},
        {"payee only", {.payee = "rent"}, {}},
        {"memo only", {.memo = "rent"}, {"1001", "1003"}},
        {"numbers from", {.numberFrom = 1002}, {"1002", "1003"}},
        {"numbers between", {.numberFrom = 999, .numberTo = 1001}, {"999", "1001"}},
        {"amount size, any sign; a void counts with its old amount",
         {.amountFrom = Cents{15000}, .amountTo = Cents{15000}},
         {"D", "1002"}},
        {"amounts up to", {.amountTo = Cents{10000}}, {"999", "1001"}},
        {"dates", {.dateFrom = Date{2026, 3, 2}, .dateTo = Date{2026, 3, 20}}, {"D", "1002", "1003"}},
        {"dates before", {.dateTo = Date{2026, 2, 28}}, {"999"}},
        {"every part must hold", {.text = "acme", .dateFrom = Date{2026, 3, 1}}, {"1001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fixture.found(c.filter), c.found);
    }
}

TEST(RegisterSearch, TheExportTakesOnlyTheLinesThatPass) {
    const SearchFixture fixture;
    ExportOptions options;
    options.switches = LegendSwitches{true, false};
    options.filter.text = "acme";
    const RegisterExport exported = exportRegisterCsv(fixture.legend, fixture.archive, options, LocaleFormat::enUS());
    EXPECT_EQ(exported.bytes, "number,date,amount,payee,memo,verification,archived\r\n"
                              "999,2026-02-15,-100.00,Old acme bill,,,yes\r\n"
                              "1001,2026-03-01,-25.00,Acme Supplies,Rent,,no\r\n");
    // Only the two passing lines are counted; the dropped rows 1003 and W raise no problem
    // although their amount or date does not read.
    EXPECT_EQ(exported.entryCount, 2u);
    // The lines left out by the filter are not named as problems; the unreadable archive note is.
    ASSERT_EQ(exported.problems.size(), 1u);
    EXPECT_EQ(exported.problems[0].text(), "archive line 2: not in the archive's column layout; left out");
}
