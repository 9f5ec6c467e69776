// SPDX-License-Identifier: GPL-3.0-or-later
// Files as an older installation wrote them (code page 1252, CR LF, bytes above 0x7F) are read by
// the core's loaders and written back by its savers byte for byte.
#include "core/legend/Archive.h"
#include "core/legend/LegendFiles.h"
#include "core/legend/PayeeList.h"
#include "support/GoldenFiles.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace fernvale;

namespace {

// The folder holding the golden files written by an older installation.
const std::filesystem::path kGolden = test::goldenFolder("roundtrip");

} // namespace

TEST(OlderInstallationFiles, TheLegendReadsAndWritesBackByteForByte) {
    Legend legend;
    ASSERT_TRUE(loadLegend(kGolden, legend));
    // 22 rows, the last of them blank.
    ASSERT_EQ(legend.rowCount(), 22u);
    // The literal is split so the hex escape ends before the following "e"; cells keep their
    // code-page bytes as loaded.
    EXPECT_EQ(legend.row(1).cells(), (std::array<std::string, 5>{"1001", "01/05/2004", "-45.00",
                                                                 "Caf\xe9 Ren\xe9"
                                                                 "e   : Lunch",
                                                                 "X"}));
    EXPECT_EQ(legend.cell(4, LegendColumn::Transaction), "\x80 transfer fee   : MD5 VeriSig: 4821570396158243");
    EXPECT_EQ(legend.cell(8, LegendColumn::Transaction), "Refund \xab\xe0 la carte\xbb");
    // A row whose only content is its fifth cell is kept as it is.
    EXPECT_EQ(legend.row(7).cells(), (std::array<std::string, 5>{"", "", "", "", "X"}));
    EXPECT_TRUE(legend.row(21).isBlank());

    test::TempFolder written;
    ASSERT_TRUE(saveLegend(written.path(), legend));
    // Both legend files must match the golden bytes exactly.
    EXPECT_EQ(written.read(kLegendCellsFile), test::fileBytes(kGolden / kLegendCellsFile));
    EXPECT_EQ(written.read(kLegendCountsFile), test::fileBytes(kGolden / kLegendCountsFile));
}

TEST(OlderInstallationFiles, TheArchiveReadsAndWritesBackByteForByte) {
    const auto lines = loadArchive(kGolden);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 4u);
    EXPECT_EQ((*lines)[0], "1001  12/03/2003     -45.00  Caf\xe9 Ren\xe9"
                           "e   : Lunch");
    // Numbers shorter than four digits are right-aligned with spaces, and that padding is kept
    // exactly.
    EXPECT_EQ((*lines)[2], " 998  12/20/2003   -1234.56  Gro\xdfhandel M\xfcller");
    EXPECT_EQ((*lines)[3], " 999  12/28/2003     -12.00  \x80 fee");

    test::TempFolder written;
    ASSERT_TRUE(saveArchive(written.path(), *lines));
    EXPECT_EQ(written.read(kArchiveFile), test::fileBytes(kGolden / kArchiveFile));
}

TEST(OlderInstallationFiles, ThePayeeListReadsAndWritesBackByteForByte) {
    const auto entries = loadPayeeList(kGolden);
    ASSERT_TRUE(entries);
    // \x65 is "e": a hexadecimal escape would swallow the letter.
    EXPECT_EQ(*entries,
              (std::vector<std::string>{"Acme Supplies;Account 7", "Bob's Garage", "", "Caf\xe9 Ren\xe9\x65;Table 4",
                                        "\x80uro Bank", "Stra\xdf\x65nbahn;Monthly pass"}));

    test::TempFolder written;
    ASSERT_TRUE(savePayeeList(written.path(), *entries));
    // Writing the entries back must reproduce the golden file byte for byte.
    EXPECT_EQ(written.read(kPayeeFile), test::fileBytes(kGolden / kPayeeFile));
}
