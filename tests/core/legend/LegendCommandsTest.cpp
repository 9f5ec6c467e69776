// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/LegendCommands.h"

#include "support/LegendRows.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace fernvale;

namespace {

// Fixed day, so the date that addKindLine writes can be spelled out in the expected rows.
const Date kToday{2026, 3, 7};

using test::makeRow;

} // namespace

// Blankness ignores the Mark: row 1 holds only "X", yet it takes the Deposit line and keeps the
// mark. The return value is the filled row's index, so the Withdrawal goes to the next blank row,
// 2. The kind letter goes in the Number cell.
TEST(AddKindLine, FillsTheFirstBlankRowAndKeepsItsMark) {
    Legend legend;
    legend.row(0) = makeRow("101", "01/01/2026", "-5.00", "Shop");
    legend.row(1).set(LegendColumn::Mark, "X"); // blank despite the mark
    ASSERT_EQ(addKindLine(legend, LineKind::Deposit, kToday, LocaleFormat::enUS()), 1u);
    EXPECT_TRUE(legend.row(1) == makeRow("D", "03/07/2026", "", "", "X"));
    ASSERT_EQ(addKindLine(legend, LineKind::Withdrawal, kToday, LocaleFormat::enUS()), 2u);
    EXPECT_TRUE(legend.row(2) == makeRow("W", "03/07/2026", "", ""));

    Legend full;
    // One filled cell per row leaves no blank row, so addKindLine returns false and changes
    // nothing.
    for (std::size_t r = 0; r < full.rowCount(); ++r)
        full.setCell(r, LegendColumn::Transaction, "t");
    const Legend before = full;
    EXPECT_FALSE(addKindLine(full, LineKind::Deposit, kToday, LocaleFormat::enUS()));
    EXPECT_TRUE(full.rows() == before.rows());
}

// The copy joins the four content cells with tabs and leaves out the Mark. The paste onto row 5
// replaces those cells but keeps row 5's own mark.
TEST(CopyPasteFocused, RoundTripsTheFourCellsAndKeepsTheMark) {
    Legend legend;
    legend.row(0) = makeRow("101", "03/15/2004", "-45.00", "Payee   : memo", "X");
    legend.row(5).set(LegendColumn::Mark, "X");
    const std::string text = copyFocusedText(legend, 0);
    EXPECT_EQ(text, "101\t03/15/2004\t-45.00\tPayee   : memo");
    pasteFocusedText(legend, 5, text);
    EXPECT_TRUE(legend.row(5) == makeRow("101", "03/15/2004", "-45.00", "Payee   : memo", "X"));

    // Empty cells survive the round trip as empty fields.
    legend.row(6) = makeRow("", "", "12", "");
    // Row 6 copies as "\t\t12\t": four fields, three of them empty. The paste splits them back
    // into place.
    pasteFocusedText(legend, 7, copyFocusedText(legend, 6));
    EXPECT_TRUE(legend.row(7) == makeRow("", "", "12", ""));
}

// The clipboard is cut into lines at CR LF, at LF or at a lone CR, and only the first line is also
// cut at tabs. The pieces fill the four cells in order, and anything past four is dropped. In
// "x\r\rz" the two lone CRs end an empty line, which gives an empty Date.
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
        Legend legend;
        // Every cell starts as "old", so each case shows that every content cell is overwritten,
        // with empty text where the clipboard runs out, while the mark stays.
        legend.row(2) = makeRow("old", "old", "old", "old", "X");
        pasteFocusedText(legend, 2, c.clipboard);
        LegendRow expected = c.expected;
        expected.set(LegendColumn::Mark, "X");
        EXPECT_TRUE(legend.row(2) == expected);
    }
}

// A new Legend has 21 rows, so one insert makes 22 and pushes "103" from row 3 to row 4. The
// 255-row cap is checked before the current row: at 255 rows even nullopt gives TooManyRows.
TEST(InsertLine, OpensABlankRowAtTheCurrentRowUpTo255Rows) {
    Legend legend;
    legend.row(3) = makeRow("103", "", "", "");
    EXPECT_EQ(insertLine(legend, std::nullopt), InsertOutcome::NoCurrentRow);
    ASSERT_EQ(insertLine(legend, 3), InsertOutcome::Inserted);
    EXPECT_EQ(legend.rowCount(), 22u);
    EXPECT_TRUE(legend.row(3).isBlank());
    EXPECT_EQ(legend.cell(4, LegendColumn::Number), "103");

    legend.resize(254);
    EXPECT_EQ(insertLine(legend, 0), InsertOutcome::Inserted);
    EXPECT_EQ(legend.rowCount(), 255u);
    EXPECT_EQ(insertLine(legend, 0), InsertOutcome::TooManyRows);
    EXPECT_EQ(insertLine(legend, std::nullopt), InsertOutcome::TooManyRows);
    EXPECT_EQ(legend.rowCount(), 255u);
}

// At the 21-row minimum the row is emptied in place with its mark kept, and row 4's error flag is
// cleared while row 7's stays. At 23 rows, row 5 is removed outright, so "106" moves up and the
// count drops to 22.
TEST(DeleteHighlightedLine, RemovesTheRowOrEmptiesItAtTheMinimum) {
    Legend legend;
    legend.row(4) = makeRow("104", "d", "-1", "t", "X");
    ErrorRowSet errors;
    errors.set(4);
    errors.set(7);
    deleteHighlightedLine(legend, 4, errors);
    EXPECT_EQ(legend.rowCount(), 21u);
    EXPECT_TRUE(legend.row(4) == makeRow("", "", "", "", "X"));
    EXPECT_FALSE(errors.test(4));
    EXPECT_TRUE(errors.test(7)); // other flags wait for the next validation

    legend.resize(23);
    legend.row(5) = makeRow("105", "", "", "");
    legend.row(6) = makeRow("106", "", "", "");
    deleteHighlightedLine(legend, 5, errors);
    EXPECT_EQ(legend.rowCount(), 22u);
    EXPECT_EQ(legend.cell(5, LegendColumn::Number), "106");
}

// Six of the 25 rows are blank but marked, and the other 19 are numbered 0 to 18. The six are
// removed, the rest close up in order, and the legend is padded to 21 with unmarked default rows.
TEST(DeleteBlankLines, ClosesUpAndPadsTo21Rows) {
    Legend legend;
    legend.resize(25);
    const std::size_t blank[] = {0, 3, 4, 10, 20, 24};
    int n = 0;
    for (std::size_t r = 0; r < 25; ++r) {
        if (std::find(std::begin(blank), std::end(blank), r) != std::end(blank)) {
            legend.setCell(r, LegendColumn::Mark, "X"); // a blank row's mark goes with it
            continue;
        }
        legend.setCell(r, LegendColumn::Number, std::to_string(n++));
    }
    EXPECT_EQ(deleteBlankLines(legend), 6u);
    EXPECT_EQ(legend.rowCount(), 21u);
    for (std::size_t r = 0; r < 19; ++r)
        EXPECT_EQ(legend.cell(r, LegendColumn::Number), std::to_string(r));
    EXPECT_TRUE(legend.row(19) == LegendRow{});
    EXPECT_TRUE(legend.row(20) == LegendRow{});

    Legend big;
    big.resize(40);
    for (std::size_t r = 0; r < 40; r += 2)
        big.setCell(r, LegendColumn::Date, "x");
    // Twenty rows filled at the even indices of 40 close up to rows 0 to 19, followed by one blank
    // row.
    deleteBlankLines(big);
    EXPECT_EQ(big.rowCount(), 21u); // 20 filled rows and one blank
    EXPECT_TRUE(big.row(20).isBlank());
}

// The first three monthShown reports are only counted and raise no navigationFlag. A later report
// raises it, which makes the next dayClicked return false and clear it. The counter ending at 3
// shows that only those first reports are counted.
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
