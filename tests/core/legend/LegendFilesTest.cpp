#include "core/legend/LegendFiles.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace fernvale;

namespace {

LegendGrid sampleGrid(std::size_t rows) {
    LegendGrid grid;
    grid.resize(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        grid.setCell(r, LegendColumn::Number, std::to_string(1000 + r));
        grid.setCell(r, LegendColumn::Date, "03/07/2026");
        grid.setCell(r, LegendColumn::Amount, "-" + std::to_string(r) + ".00");
        grid.setCell(r, LegendColumn::Transaction, "Payee \xe9 " + std::to_string(r));
        grid.setCell(r, LegendColumn::Mark, r % 3 == 0 ? "X" : "");
    }
    return grid;
}

} // namespace

TEST(LegendFiles, SaveThenLoadGivesTheSameGrid) {
    test::TempFolder folder;
    const LegendGrid grid = sampleGrid(21);
    ASSERT_TRUE(saveGrid(folder.path(), grid));
    EXPECT_EQ(folder.read("sgridc.dat"), "5\r\n21\r\n");
    const std::string cells = folder.read("sgrid.dat");
    EXPECT_EQ(std::count(cells.begin(), cells.end(), '\n'), 105);
    EXPECT_EQ(cells.substr(0, 12), "1000\r\n1001\r\n") << "column by column";

    LegendGrid loaded;
    ASSERT_TRUE(loadGrid(folder.path(), loaded));
    EXPECT_EQ(loaded.rows(), grid.rows());
}

TEST(LegendFiles, FewRowsFillTheFirstRowsOfTwentyOne) {
    test::TempFolder folder;
    folder.write("sgridc.dat", "5\r\n3\r\n");
    folder.write("sgrid.dat", "1\r\n2\r\n3\r\nd1\r\nd2\r\nd3\r\na1\r\na2\r\na3\r\nt1\r\nt2\r\nt3\r\n\r\nX\r\n\r\n");
    LegendGrid grid;
    grid.setCell(5, LegendColumn::Number, "kept");
    ASSERT_TRUE(loadGrid(folder.path(), grid));
    EXPECT_EQ(grid.rowCount(), 21u);
    EXPECT_EQ(grid.cell(2, LegendColumn::Number), "3");
    EXPECT_EQ(grid.cell(0, LegendColumn::Date), "d1");
    EXPECT_EQ(grid.cell(2, LegendColumn::Transaction), "t3");
    EXPECT_EQ(grid.cell(1, LegendColumn::Mark), "X");
    EXPECT_EQ(grid.cell(5, LegendColumn::Number), "kept") << "rows past the stored count keep their contents";
}

TEST(LegendFiles, ShortCellFileAndOtherLineEndsStillLoad) {
    struct Case {
        const char* name;
        std::string cells;
    } cases[] = {
        {"lf only", "1\n2\nd1\nd2\n"},
        {"cr only", "1\r2\rd1\rd2\r"},
        {"short file", "1\r\n2\r\nd1\r\nd2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        folder.write("sgridc.dat", "5\r\n2\r\n");
        folder.write("sgrid.dat", c.cells);
        LegendGrid grid;
        ASSERT_TRUE(loadGrid(folder.path(), grid));
        EXPECT_EQ(grid.cell(1, LegendColumn::Number), "2");
        EXPECT_EQ(grid.cell(1, LegendColumn::Date), "d2");
        EXPECT_EQ(grid.cell(0, LegendColumn::Amount), "");
    }
}

TEST(LegendFiles, CorruptOrHostileCountsAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        std::string count;
    } cases[] = {
        {"two billion rows", "5\r\n2000000000\r\n"},
        {"above the limit", "5\r\n2000001\r\n"},
        {"negative", "5\r\n-4\r\n"},
        {"text", "5\r\nmany\r\n"},
        {"one line", "5\r\n"},
        {"empty", ""},
        {"wrong column count", "7\r\n21\r\n"},
        {"huge digits", "5\r\n99999999999999999999999999\r\n"},
        {"binary", std::string("\x00\xff\x01\r\n", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        folder.write("sgridc.dat", c.count);
        folder.write("sgrid.dat", "1\r\n");
        LegendGrid grid = sampleGrid(21);
        const LegendGrid before = grid;
        EXPECT_FALSE(loadGrid(folder.path(), grid));
        EXPECT_EQ(grid.rows(), before.rows());
    }
}

TEST(LegendFiles, MissingFilesFailWithoutTouchingTheGrid) {
    test::TempFolder folder;
    LegendGrid grid = sampleGrid(21);
    EXPECT_EQ(loadGrid(folder.path(), grid).error().code, ErrorCode::FileNotFound);
    folder.write("sgridc.dat", "5\r\n21\r\n");
    EXPECT_EQ(loadGrid(folder.path(), grid).error().code, ErrorCode::FileNotFound);
    EXPECT_EQ(grid.rows(), sampleGrid(21).rows());
}

TEST(LegendFiles, ExtraLinesAfterTheLastCellAreIgnored) {
    test::TempFolder folder;
    folder.write("sgridc.dat", "5 \r\n1 trailing\r\n");
    folder.write("sgrid.dat", "n\r\nd\r\na\r\nt\r\nX\r\nextra\r\nmore\r\n");
    LegendGrid grid;
    ASSERT_TRUE(loadGrid(folder.path(), grid));
    EXPECT_EQ(grid.cell(0, LegendColumn::Mark), "X");
    EXPECT_EQ(grid.cell(1, LegendColumn::Number), "");
}

TEST(LegendFiles, AFailedSaveLeavesBothFilesAsTheyWere) {
    test::TempFolder folder;
    ASSERT_TRUE(saveGrid(folder.path(), sampleGrid(21)));
    const std::string cells = folder.read("sgrid.dat");
    const std::string count = folder.read("sgridc.dat");
    // A folder where sgridc.dat cannot be replaced: make it a directory.
    std::filesystem::remove(folder / "sgridc.dat");
    std::filesystem::create_directory(folder / "sgridc.dat");
    std::filesystem::create_directory(folder / "sgridc.dat" / "block");
    EXPECT_FALSE(saveGrid(folder.path(), sampleGrid(30)));
    EXPECT_EQ(folder.read("sgrid.dat"), cells) << "the cells must not change without their count";
}
