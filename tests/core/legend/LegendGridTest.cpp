/*
 * Checks the fixed-size behaviour of the legend grid. A row counts as blank when only its archive
 * mark is set, and the grid never drops below 21 rows. Blank rows are inserted before an index and
 * shift the rows below them down. The first free check row ignores the number cell, and appending
 * a row opens a free row when the grid is full.
 */
#include "core/legend/LegendGrid.h"

#include <gtest/gtest.h>

using namespace fernvale;

TEST(LegendRow, BlankIgnoresTheArchiveMark) {
    LegendRow row;
    EXPECT_TRUE(row.isBlank());
    // The Mark column alone does not count as content, so a row holding only "X" still reads as
    // blank.
    row[LegendColumn::Mark] = "X";
    EXPECT_TRUE(row.isBlank());
    // Each of cells 0 to 3 is enough on its own to make a row non-blank; the loop index is
    // streamed so a failure names the cell.
    for (int c = 0; c < 4; ++c) {
        LegendRow filled;
        filled.cells[static_cast<std::size_t>(c)] = "1";
        EXPECT_FALSE(filled.isBlank()) << c;
    }
}

TEST(LegendGrid, NeverFewerThanTwentyOneRows) {
    LegendGrid grid;
    EXPECT_EQ(grid.rowCount(), 21u);
    // A resize below the 21-row minimum is clamped to 21 rather than truncating the grid.
    grid.resize(3);
    EXPECT_EQ(grid.rowCount(), 21u);
    grid.resize(40);
    EXPECT_EQ(grid.rowCount(), 40u);
}

TEST(LegendGrid, InsertsABlankRowBeforeTheRowAtTheIndex) {
    LegendGrid grid;
    grid.setCell(0, LegendColumn::Number, "first");
    grid.setCell(1, LegendColumn::Number, "second");
    grid.setCell(1, LegendColumn::Mark, "X");
    ASSERT_TRUE(grid.insertBlankRowAt(1));
    EXPECT_EQ(grid.rowCount(), 22u);
    EXPECT_EQ(grid.cell(0, LegendColumn::Number), "first");
    EXPECT_TRUE(grid.row(1) == LegendRow{});
    EXPECT_EQ(grid.cell(2, LegendColumn::Number), "second");
    EXPECT_EQ(grid.cell(2, LegendColumn::Mark), "X");
    // Index 21 names the current last row of 22, so insertion is allowed; index 23 equals the row
    // count after that insert, and is refused.
    EXPECT_TRUE(grid.insertBlankRowAt(21));
    EXPECT_EQ(grid.rowCount(), 23u);
    EXPECT_FALSE(grid.insertBlankRowAt(23));
}

TEST(LegendGrid, FirstFreeCheckRowIgnoresTheNumberCell) {
    LegendGrid grid;
    // A date alone marks row 0 as used, while row 1 with only a number still counts as free.
    grid.setCell(0, LegendColumn::Date, "01/01/2026");
    grid.setCell(1, LegendColumn::Number, "1001"); // only a number: free
    EXPECT_EQ(grid.firstFreeCheckRow(), 1u);
    for (std::size_t r = 0; r < grid.rowCount(); ++r)
        grid.setCell(r, LegendColumn::Transaction, "x");
    EXPECT_FALSE(grid.firstFreeCheckRow());
    // Once every row has a transaction, no row is free; the appended row gets index 21 and becomes
    // the first free one.
    EXPECT_EQ(grid.appendRow(), 21u);
    EXPECT_EQ(grid.firstFreeCheckRow(), 21u);
}
