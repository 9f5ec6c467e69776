// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/Legend.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

using namespace fernvale;

TEST(LegendRow, BlankIgnoresTheArchiveMark) {
    LegendRow row;
    EXPECT_TRUE(row.isBlank());
    row.set(LegendColumn::Mark, "X");
    EXPECT_TRUE(row.isBlank());
    // The casts cover columns 0 to 3: Number, Date, Amount and Transaction. Any one of them filled
    // makes the row non-blank, while Mark (index 4) never does.
    for (int c = 0; c < 4; ++c) {
        LegendRow filled;
        filled.set(static_cast<LegendColumn>(c), "1");
        EXPECT_FALSE(filled.isBlank()) << c;
    }
}

TEST(LegendRow, CellsKeepTheirTextWhateverIsChangedAround) {
    // The four-text constructor fills Number, Date, Amount and Transaction and leaves Mark empty.
    // cells() lists all five in that order, with Mark last.
    LegendRow row("1001", "03/07/2026", "-12.25", "Acme Supply Company   : rent");
    row.set(LegendColumn::Mark, "X");
    row.set(LegendColumn::Date, ""); // a cell in the middle emptied
    // A text longer than the short-string buffer makes the cell own heap storage, which the later
    // reassignments must keep intact.
    row.set(LegendColumn::Number, "a number far longer than the small-string buffer");
    EXPECT_EQ(row.cells(), (std::array<std::string, 5>{"a number far longer than the small-string buffer", "", "-12.25",
                                                       "Acme Supply Company   : rent", "X"}));

    // A cell set from the row's own text: another cell, a part of itself.
    row.set(LegendColumn::Date, row[LegendColumn::Transaction].substr(0, 4));
    // substr(5) of "Acme Supply Company   : rent" skips "Acme " and leaves "Supply Company   :
    // rent".
    row.set(LegendColumn::Transaction, row[LegendColumn::Transaction].substr(5));
    // Every value comes from the row itself, in the order Mark, Amount, Date, Transaction, Number,
    // so the expected cells are that rotation of the old ones.
    row.assign({row[LegendColumn::Mark], row[LegendColumn::Amount], row[LegendColumn::Date],
                row[LegendColumn::Transaction], row[LegendColumn::Number]});
    EXPECT_EQ(row.cells(), (std::array<std::string, 5>{"X", "-12.25", "Acme", "Supply Company   : rent",
                                                       "a number far longer than the small-string buffer"}));

    // Shorter cells into a row that held longer ones.
    row.assign({"D", "", "5", "", ""});
    EXPECT_EQ(row.cells(), (std::array<std::string, 5>{"D", "", "5", "", ""}));
    // The four-text constructor leaves Mark empty, so this compares equal to the row whose last
    // assign set Mark to "".
    EXPECT_TRUE(row == LegendRow("D", "", "5", "")) << "rows compare by their cells, not by their history";
    EXPECT_FALSE(row == LegendRow("D", "5", "", "")) << "the same text split into other cells";
}

TEST(Legend, NeverFewerThanTwentyOneRows) {
    Legend legend;
    EXPECT_EQ(legend.rowCount(), 21u);
    // Shrinking below 21 leaves the count at 21, while growing past it takes effect.
    legend.resize(3);
    EXPECT_EQ(legend.rowCount(), 21u);
    legend.resize(40);
    EXPECT_EQ(legend.rowCount(), 40u);
}

TEST(Legend, InsertsABlankRowBeforeTheRowAtTheIndex) {
    Legend legend;
    legend.setCell(0, LegendColumn::Number, "first");
    legend.setCell(1, LegendColumn::Number, "second");
    legend.setCell(1, LegendColumn::Mark, "X");
    // Row 1 moves down to index 2 whole, Mark included, and the inserted row equals a default
    // LegendRow.
    ASSERT_TRUE(legend.insertBlankRowAt(1));
    EXPECT_EQ(legend.rowCount(), 22u);
    EXPECT_EQ(legend.cell(0, LegendColumn::Number), "first");
    EXPECT_TRUE(legend.row(1) == LegendRow{});
    EXPECT_EQ(legend.cell(2, LegendColumn::Number), "second");
    EXPECT_EQ(legend.cell(2, LegendColumn::Mark), "X");
    EXPECT_TRUE(legend.insertBlankRowAt(21));
    EXPECT_EQ(legend.rowCount(), 23u);
    // An index must name an existing row: 21 is allowed in a 22-row legend, but 23 in a 23-row
    // legend is refused and returns false.
    EXPECT_FALSE(legend.insertBlankRowAt(23));
}

TEST(Legend, FirstFreeCheckRowIgnoresTheNumberCell) {
    Legend legend;
    legend.setCell(0, LegendColumn::Date, "01/01/2026");
    // A row whose only filled cell is Number still counts as free, so row 1 is found. Row 0 has a
    // date and is taken.
    legend.setCell(1, LegendColumn::Number, "1001"); // only a number: free
    EXPECT_EQ(legend.firstFreeCheckRow(), 1u);
    for (std::size_t r = 0; r < legend.rowCount(); ++r)
        legend.setCell(r, LegendColumn::Transaction, "x");
    EXPECT_FALSE(legend.firstFreeCheckRow());
    // Once every row has a transaction there is no free row. appendRow returns the new row's
    // index, 21, which is then the first free one.
    EXPECT_EQ(legend.appendRow(), 21u);
    EXPECT_EQ(legend.firstFreeCheckRow(), 21u);
}
