// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reconcile/Reconciliation.h"

#include "core/legend/Archive.h"
#include "core/legend/LegendFiles.h"
#include "core/legend/LegendHistory.h"
#include "support/LegendRows.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace fernvale;
using test::makeRow;

namespace {

// The date is 2 April, after the statement's 31 March. Check 1007, dated 20 April, is therefore
// still post-dated.
const LocaleFormat kLocale = LocaleFormat::enUS();
const Date kToday{2026, 4, 2};

// A register of March: an opening deposit and an old check in the archive, checks 1001 to 1006
// and a deposit and a withdrawal in the legend.
Legend marchLegend() {
    // Rows are written by 0-based index but reported 1-based, so row(0) appears as "legend row 1".
    // There is no check 1003.
    Legend legend;
    legend.row(0) = makeRow("D", "03/01/2026", "1500.00", "Paycheck");
    legend.row(1) = makeRow("1001", "03/01/2026", "-45.00", "Gas Co");
    legend.row(2) = makeRow("1002", "03/03/2026", "-120.50", "Landlord");
    legend.row(3) = makeRow("W", "03/12/2026", "-60.25", "Groceries");
    legend.row(4) = makeRow("1004", "03/10/2026", "-75.00", "Plumber");
    legend.row(5) = makeRow("1005", "03/15/2026", "-200.00", "Insurance");
    legend.row(6) = makeRow("1006", "03/18/2026", "-19.99", "Books");
    legend.row(7) = makeRow("1007", "04/20/2026", "-10.00", "Post-dated");
    return legend;
}

std::vector<std::string> marchArchive() {
    return {formatArchiveLine(makeRow("D", "01/01/2026", "500.00", "Opening balance")),
            formatArchiveLine(makeRow("1000", "02/20/2026", "-30.00", "Old check"))};
}

StatementTransaction line(Date date, std::int64_t cents, std::optional<std::uint64_t> number, std::string text) {
    return StatementTransaction{date, Cents{cents}, number, std::move(text), ""};
}

// The bank's March: what the test data's OFX files hold, with a balance that agrees with the
// register once the fee and check 1004's true amount are counted.
Statement marchStatement(bool withNumbers) {
    Statement statement;
    // With numbers off, the check lines must be matched on amount and date alone.
    const auto number = [withNumbers](std::uint64_t n) { return withNumbers ? std::optional(n) : std::nullopt; };
    statement.transactions = {
        line({2026, 3, 2}, 150000, std::nullopt, "PAYROLL ACME CORP"),
        line({2026, 3, 5}, -4500, number(1001), "CHECK 1001"),
        line({2026, 3, 9}, -12050, number(1002), "CHECK 1002"),
        line({2026, 3, 12}, -6025, std::nullopt, "GREEN GROCER"),
        line({2026, 3, 16}, -8000, number(1004), "CHECK 1004"),
        line({2026, 3, 20}, -1999, number(1006), "CHECK 1006"),
        line({2026, 3, 31}, -300, std::nullopt, "MONTHLY SERVICE FEE"),
    };
    // Register lines that clear come to 1649.26: 470.00 + 1500.00 - 45.00 - 120.50 - 60.25 - 75.00
    // - 19.99. The bank's 1641.26 is 8.00 lower: 5.00 more for check 1004 and the 3.00 fee.
    statement.endingBalance = Cents{164126};
    statement.endingBalanceDate = Date{2026, 3, 31};
    return statement;
}

std::string where(const RegisterLineRef& line) {
    return describeLocation(line.source, line.position);
}

// One text per statement line, in the statement's order: what became of it.
std::vector<std::string> outcomes(const Reconciliation& r, std::size_t lines) {
    // "?" marks any statement line that none of the four lists mention. Later lists overwrite
    // earlier ones if a line shows up twice.
    std::vector<std::string> out(lines, "?");
    for (const auto& m : r.matches)
        out[m.statementLine] = where(m.line) + ", " + matchReasonText(m.reason) + (m.alreadyCleared ? ", cleared" : "");
    for (const auto& a : r.ambiguous) {
        std::string text = "ambiguous:";
        for (const auto& c : a.candidates)
            text += " " + where(c);
        out[a.statementLine] = text;
    }
    for (const auto& d : r.differences)
        out[d.statementLine] = where(d.line) + " differs";
    for (const auto& u : r.unmatched)
        out[u.statementLine] = "unmatched";
    return out;
}

} // namespace

TEST(Reconciliation, MatchesStatementLinesToTheRegister) {
    struct Case {
        const char* name;
        Legend legend;
        std::vector<std::string> archive;
        Statement statement;
        std::vector<std::string> expected;
    };
    // Marking row index 1 (check 1001) makes its match report "cleared", yet it still matches.
    Legend ticked = marchLegend();
    ticked.setCell(1, LegendColumn::Mark, "X");
    // The 3/4 line can only be 1010, because a check clears from its own date on and 1011 is dated
    // 3/20. That leaves 1011 for the 3/25 line, whichever line comes first. The -70.00 line fits
    // both 1012 and 1013, and 1014 appears twice, so both give candidate lists.
    Legend twins;
    twins.row(0) = makeRow("1010", "03/01/2026", "-50.00", "Twin A");
    twins.row(1) = makeRow("1011", "03/20/2026", "-50.00", "Twin B");
    twins.row(2) = makeRow("1012", "03/01/2026", "-70.00", "Look-alike A");
    twins.row(3) = makeRow("1013", "03/02/2026", "-70.00", "Look-alike B");
    twins.row(4) = makeRow("1014", "03/02/2026", "-8.00", "Written twice");
    twins.row(5) = makeRow("1014", "03/03/2026", "-8.00", "Written twice");
    Statement duplicates;
    duplicates.transactions = {
        // Checks 1010 and 1011 settle each other, whichever line is looked at first.
        line({2026, 3, 25}, -5000, std::nullopt, "CHECK"),
        line({2026, 3, 4}, -5000, std::nullopt, "CHECK"),
        // Both checks of -70.00 fit: shown, not guessed.
        line({2026, 3, 10}, -7000, std::nullopt, "CHECK"),
        // The register holds number 1014 twice with the same amount.
        line({2026, 3, 10}, -800, 1014, "CHECK 1014"),
        // Outside every window: a check clears from its date to 90 days later.
        line({2026, 2, 28}, -5000, std::nullopt, "EARLY"),
    };
    // Both lines fall before the legend's rows and match the archive instead: check 1000 by
    // number, the 500.00 deposit by amount and date. Both are already cleared.
    Statement february;
    february.transactions = {line({2026, 2, 25}, -3000, 1000, "CHECK 1000"),
                             line({2026, 1, 3}, 50000, std::nullopt, "DEPOSIT")};

    // In the first case, CHECK 1004 finds its number but -80.00 is not -75.00, so it differs.
    // Without numbers, nothing in the register is -80.00, so it is unmatched. The fee is never in
    // the register.
    const Case cases[] = {
        {"check numbers",
         marchLegend(),
         marchArchive(),
         marchStatement(true),
         {"legend row 1, amount and date", "legend row 2, number and amount", "legend row 3, number and amount",
          "legend row 4, amount and date", "legend row 5 differs", "legend row 7, number and amount", "unmatched"}},
        {"no check numbers",
         marchLegend(),
         marchArchive(),
         marchStatement(false),
         {"legend row 1, amount and date", "legend row 2, amount and date", "legend row 3, amount and date",
          "legend row 4, amount and date", "unmatched", "legend row 7, amount and date", "unmatched"}},
        {"a row already ticked",
         ticked,
         marchArchive(),
         marchStatement(true),
         {"legend row 1, amount and date", "legend row 2, number and amount, cleared",
          "legend row 3, number and amount", "legend row 4, amount and date", "legend row 5 differs",
          "legend row 7, number and amount", "unmatched"}},
        {"duplicates of one amount",
         twins,
         {},
         duplicates,
         {"legend row 2, amount and date", "legend row 1, amount and date", "ambiguous: legend row 3 legend row 4",
          "ambiguous: legend row 5 legend row 6", "unmatched"}},
        {"a statement older than the archive",
         marchLegend(),
         marchArchive(),
         february,
         {"archive line 2, number and amount, cleared", "archive line 1, amount and date, cleared"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reconciliation r = reconcileStatement(c.statement, c.legend, c.archive, kLocale, kToday);
        EXPECT_EQ(outcomes(r, c.statement.transactions.size()), c.expected);
        // No case holds an unreadable row, so no problems are expected.
        EXPECT_TRUE(r.problems.empty());
    }
}

TEST(Reconciliation, ComparesTheBalanceToTheCentAndListsWhatIsOutstanding) {
    const Reconciliation r = reconcileStatement(marchStatement(true), marchLegend(), marchArchive(), kLocale, kToday);
    EXPECT_EQ(r.asOf, (Date{2026, 3, 31}));
    // Five lines still need a tick: every match except CHECK 1004, which only differs. None of
    // them is already marked.
    EXPECT_EQ(r.toTickCount(), 5U);
    // Cleared so far: the archive (500.00 - 30.00). Once ticked: the five matched lines as well.
    EXPECT_EQ(r.balance.clearedBefore, Cents{47000});
    // 470.00 plus the five matched amounts, 1500.00 - 45.00 - 120.50 - 60.25 - 19.99, gives
    // 1724.26. Check 1004 is not counted because it only differs.
    EXPECT_EQ(r.balance.clearedAfter, Cents{172426});
    // The bank says 1641.26: 83.00 less, which the fee (3.00) and check 1004 (80.00) explain.
    EXPECT_EQ(r.balance.difference, Cents{-8300});
    EXPECT_EQ(r.balance.explained, Cents{-8300});
    EXPECT_EQ(r.balance.unexplained, Cents{0});

    ASSERT_EQ(r.differences.size(), 1U);
    EXPECT_EQ(r.differences[0].registerAmount, Cents{-7500});
    EXPECT_EQ(r.differences[0].statementAmount, Cents{-8000});
    ASSERT_EQ(r.unmatched.size(), 1U);
    // The unmatched fee is proposed as a withdrawal row dated on the statement line's date, with
    // the bank's text and already marked "X".
    EXPECT_EQ(r.unmatched[0].proposedRow, makeRow("W", "03/31/2026", "-3.00", "MONTHLY SERVICE FEE", "X"));

    // Check 1005 is outstanding, 16 days old on the statement's date; post-dated 1007 is not yet.
    ASSERT_EQ(r.outstanding.size(), 1U);
    // Position 5 is check 1005, and 31 March less 15 March is 16 days. Check 1004 is not listed
    // here; it appears under differences.
    EXPECT_EQ(r.outstanding[0].line.position, 5U);
    EXPECT_EQ(r.outstanding[0].ageDays, 16);
    EXPECT_TRUE(r.outstanding[0].isCheck);

    // Without an ending balance there is nothing to compare.
    Statement noBalance = marchStatement(true);
    // With the balance reset, difference is an empty optional rather than a zero.
    noBalance.endingBalance.reset();
    EXPECT_FALSE(reconcileStatement(noBalance, marchLegend(), marchArchive(), kLocale, kToday).balance.difference);
}

TEST(Reconciliation, AnUnreadableAmountTakesNoPart) {
    Legend legend = marchLegend();
    // The letter O where a digit belongs leaves row index 2 (check 1002) without an amount.
    legend.setCell(2, LegendColumn::Amount, "1,2O");
    const Reconciliation r = reconcileStatement(marchStatement(true), legend, {}, kLocale, kToday);
    ASSERT_EQ(r.problems.size(), 1U);
    EXPECT_EQ(r.problems[0].text(), "legend row 3: the amount does not read");
    EXPECT_EQ(outcomes(r, 7)[2], "unmatched");
}

TEST(Reconciliation, ApplyingTicksOnceAndAddsChosenLinesOnce) {
    Legend legend = marchLegend();
    const std::vector<std::string> archive = marchArchive();
    const Statement statement = marchStatement(true);
    const ReconcileApplied first = applyReconciliation(legend, archive, statement, {6}, kLocale, kToday);
    EXPECT_EQ(first.ticked, 5U);
    EXPECT_EQ(first.added, 1U);
    for (std::size_t row : {0, 1, 2, 3, 6})
        EXPECT_EQ(legend.cell(row, LegendColumn::Mark), "X") << row;
    for (std::size_t row : {4, 5, 7})
        EXPECT_EQ(legend.cell(row, LegendColumn::Mark), "") << row;
    // The added row goes after the last row, at index 8.
    EXPECT_EQ(legend.row(8), makeRow("W", "03/31/2026", "-3.00", "MONTHLY SERVICE FEE", "X"));

    // The same statement again: nothing is ticked or added twice.
    const Legend once = legend;
    // On the second run every match is already marked, so nothing is ticked. The fee now matches
    // row 8, so it counts as not added instead of giving a duplicate.
    const ReconcileApplied second = applyReconciliation(legend, archive, statement, {6}, kLocale, kToday);
    EXPECT_EQ(second.ticked, 0U);
    EXPECT_EQ(second.added, 0U);
    EXPECT_EQ(second.notAdded, 1U);
    EXPECT_EQ(legend.rows(), once.rows());
    const Reconciliation after = reconcileStatement(statement, legend, archive, kLocale, kToday);
    EXPECT_EQ(after.toTickCount(), 0U);
    EXPECT_TRUE(after.unmatched.empty());
    EXPECT_EQ(after.balance.difference, Cents{-8000}); // check 1004 alone is left to explain
    EXPECT_EQ(after.balance.unexplained, Cents{0});
}

TEST(Reconciliation, AppliedAsOneChangeAgainstTheFilesAsTheyAreNow) {
    test::TempFolder folder;
    ASSERT_TRUE(saveLegend(folder.path(), marchLegend()));
    ASSERT_TRUE(saveArchive(folder.path(), marchArchive()));
    LegendDocument document(folder.path());
    ASSERT_TRUE(document.refresh());
    const Statement statement = marchStatement(true);

    // Another process inserts a row at the top after this one read the legend: the ticks still
    // land on the rows that match, not on the rows that stood at their places.
    {
        LegendDocument other(folder.path());
        ASSERT_TRUE(other.refresh());
        // After the other process's change, every earlier row index moves down by one. The stamp
        // matches no statement line.
        ASSERT_TRUE(other.change([](Legend& legend) -> Status {
            legend.insertBlankRowAt(0);
            legend.row(0) = makeRow("999", "02/27/2026", "-1.00", "Stamp");
            return Ok{};
        }));
    }
    LegendHistory history;
    ReconcileApplied applied;
    ASSERT_TRUE(
        history.change(document, "Reconcile", reconcileEdit(folder.path(), statement, {6}, kLocale, kToday, applied)));
    EXPECT_EQ(applied.ticked, 5U);
    EXPECT_EQ(applied.added, 1U);
    Legend saved;
    ASSERT_TRUE(loadLegend(folder.path(), saved));
    EXPECT_EQ(saved.cell(0, LegendColumn::Mark), "");
    // The earlier ticks at rows 0, 1, 2, 3 and 6 land one lower. Row 5 is now check 1004, still
    // untouched.
    for (std::size_t row : {1, 2, 3, 4, 7})
        EXPECT_EQ(saved.cell(row, LegendColumn::Mark), "X") << row;
    EXPECT_EQ(saved.cell(5, LegendColumn::Mark), "");

    // One step undoes the whole reconciliation.
    EXPECT_EQ(history.undoCount(), 1U);
    // Undo removes every mark the reconciliation made, so no row in the file still carries one.
    ASSERT_TRUE(history.undo(document));
    Legend undone;
    ASSERT_TRUE(loadLegend(folder.path(), undone));
    for (std::size_t row = 0; row < undone.rowCount(); ++row)
        EXPECT_EQ(undone.cell(row, LegendColumn::Mark), "") << row;
}
