// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/LegendCommands.h"

#include "support/LegendRows.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace fernvale;

namespace {

const Date kToday{2026, 3, 7};

using test::makeRow;

} // namespace

TEST(AddKindLine, FillsTheFirstBlankRowAndKeepsItsMark) {
    LegendGrid grid;
    grid.row(0) = makeRow("101", "01/01/2026", "-5.00", "Shop");
    grid.row(1).set(LegendColumn::Mark, "X"); // blank despite the mark
    ASSERT_EQ(addKindLine(grid, LineKind::Deposit, kToday, LocaleFormat::enUS()), 1u);
    EXPECT_TRUE(grid.row(1) == makeRow("D", "03/07/2026", "", "", "X"));
    ASSERT_EQ(addKindLine(grid, LineKind::Withdrawal, kToday, LocaleFormat::enUS()), 2u);
    EXPECT_TRUE(grid.row(2) == makeRow("W", "03/07/2026", "", ""));

    LegendGrid full;
    for (std::size_t r = 0; r < full.rowCount(); ++r)
        full.setCell(r, LegendColumn::Transaction, "t");
    const LegendGrid before = full;
    EXPECT_FALSE(addKindLine(full, LineKind::Deposit, kToday, LocaleFormat::enUS()));
    EXPECT_TRUE(full.rows() == before.rows());
}

TEST(CopyPasteFocused, RoundTripsTheFourCellsAndKeepsTheMark) {
    LegendGrid grid;
    grid.row(0) = makeRow("101", "03/15/2004", "-45.00", "Payee   : memo", "X");
    grid.row(5).set(LegendColumn::Mark, "X");
    const std::string text = copyFocusedText(grid, 0);
    EXPECT_EQ(text, "101\t03/15/2004\t-45.00\tPayee   : memo");
    pasteFocusedText(grid, 5, text);
    EXPECT_TRUE(grid.row(5) == makeRow("101", "03/15/2004", "-45.00", "Payee   : memo", "X"));

    // Empty cells survive the round trip as empty fields.
    grid.row(6) = makeRow("", "", "12", "");
    pasteFocusedText(grid, 7, copyFocusedText(grid, 6));
    EXPECT_TRUE(grid.row(7) == makeRow("", "", "12", ""));
}

TEST(CopyPasteFocused, SplitsLinesAndTheFirstLinesTabs) {
    struct Case {
        const char* clipboard;
        LegendRow expected;
    } cases[] = {
        {"a\r\nb\r\nc", makeRow("a", "b", "c", "")},
        {"a\nb\nc\nd\ne", makeRow("a", "b", "c", "d")},
        {"a\tb\nc\nd", makeRow("a", "b", "c", "d")},
        {"a\tb\tc\td\te\tf\nzzz", makeRow("a", "b", "c", "d")},
        {"a\nb\tc\nd", makeRow("a", "b\tc", "d", "")}, // only the first line is split
        {"", makeRow("", "", "", "")},
        {"\t\t\t", makeRow("", "", "", "")},
        {"x\r\rz", makeRow("x", "", "z", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        LegendGrid grid;
        grid.row(2) = makeRow("old", "old", "old", "old", "X");
        pasteFocusedText(grid, 2, c.clipboard);
        LegendRow expected = c.expected;
        expected.set(LegendColumn::Mark, "X");
        EXPECT_TRUE(grid.row(2) == expected);
    }
}

TEST(InsertLine, OpensABlankRowAtTheCurrentRowUpTo255Rows) {
    LegendGrid grid;
    grid.row(3) = makeRow("103", "", "", "");
    EXPECT_EQ(insertLine(grid, std::nullopt), InsertOutcome::NoCurrentRow);
    ASSERT_EQ(insertLine(grid, 3), InsertOutcome::Inserted);
    EXPECT_EQ(grid.rowCount(), 22u);
    EXPECT_TRUE(grid.row(3).isBlank());
    EXPECT_EQ(grid.cell(4, LegendColumn::Number), "103");

    grid.resize(254);
    EXPECT_EQ(insertLine(grid, 0), InsertOutcome::Inserted);
    EXPECT_EQ(grid.rowCount(), 255u);
    EXPECT_EQ(insertLine(grid, 0), InsertOutcome::TooManyRows);
    EXPECT_EQ(insertLine(grid, std::nullopt), InsertOutcome::TooManyRows);
    EXPECT_EQ(grid.rowCount(), 255u);
}

TEST(DeleteHighlightedLine, RemovesTheRowOrEmptiesItAtTheMinimum) {
    LegendGrid grid;
    grid.row(4) = makeRow("104", "d", "-1", "t", "X");
    ErrorRowSet errors;
    errors.set(4);
    errors.set(7);
    deleteHighlightedLine(grid, 4, errors);
    EXPECT_EQ(grid.rowCount(), 21u);
    EXPECT_TRUE(grid.row(4) == makeRow("", "", "", "", "X"));
    EXPECT_FALSE(errors.test(4));
    EXPECT_TRUE(errors.test(7)); // other flags wait for the next validation

    grid.resize(23);
    grid.row(5) = makeRow("105", "", "", "");
    grid.row(6) = makeRow("106", "", "", "");
    deleteHighlightedLine(grid, 5, errors);
    EXPECT_EQ(grid.rowCount(), 22u);
    EXPECT_EQ(grid.cell(5, LegendColumn::Number), "106");
}

TEST(DeleteBlankLines, ClosesUpAndPadsTo21Rows) {
    LegendGrid grid;
    grid.resize(25);
    const std::size_t blank[] = {0, 3, 4, 10, 20, 24};
    int n = 0;
    for (std::size_t r = 0; r < 25; ++r) {
        if (std::find(std::begin(blank), std::end(blank), r) != std::end(blank)) {
            grid.setCell(r, LegendColumn::Mark, "X"); // a blank row's mark goes with it
            continue;
        }
        grid.setCell(r, LegendColumn::Number, std::to_string(n++));
    }
    EXPECT_EQ(deleteBlankLines(grid), 6u);
    EXPECT_EQ(grid.rowCount(), 21u);
    for (std::size_t r = 0; r < 19; ++r)
        EXPECT_EQ(grid.cell(r, LegendColumn::Number), std::to_string(r));
    EXPECT_TRUE(grid.row(19) == LegendRow{});
    EXPECT_TRUE(grid.row(20) == LegendRow{});

    LegendGrid big;
    big.resize(40);
    for (std::size_t r = 0; r < 40; r += 2)
        big.setCell(r, LegendColumn::Date, "x");
    deleteBlankLines(big);
    EXPECT_EQ(big.rowCount(), 21u); // 20 filled rows and one blank
    EXPECT_TRUE(big.row(20).isBlank());
}

TEST(LegendCalendarState, FirstDisplayReportsAreOnlyCounted) {
    LegendCalendarState calendar;
    for (int i = 0; i < 3; ++i) {
        calendar.monthShown();
        EXPECT_FALSE(calendar.navigationFlag());
    }
    EXPECT_EQ(calendar.navigationCounter(), 3);
    EXPECT_TRUE(calendar.dayClicked());

    // A click that changed the month does not pick; the next one does.
    calendar.monthShown();
    EXPECT_TRUE(calendar.navigationFlag());
    EXPECT_FALSE(calendar.dayClicked());
    EXPECT_FALSE(calendar.navigationFlag());
    EXPECT_TRUE(calendar.dayClicked());

    // "Current" always writes the date; it keeps the panel open after a month change.
    calendar.monthShown();
    EXPECT_FALSE(calendar.currentClicked());
    EXPECT_TRUE(calendar.currentClicked());
    EXPECT_EQ(calendar.navigationCounter(), 3);
}
