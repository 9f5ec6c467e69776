// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/LegendPrintout.h"

#include <gtest/gtest.h>

using namespace fernvale;

// The header and every row share one fixed layout: the number right-aligned in 8, two blanks, the
// date in 10, two blanks, the amount right-aligned in 9, two blanks, then the transaction text.
// The Mark column is never printed.
TEST(LegendPrintout, HeaderAndRowsShareTheColumns) {
    EXPECT_EQ(printoutHeaderLine(), "     Ck#     Date        Amount  Transaction");
    LegendRow row;
    row.set(LegendColumn::Number, "101");
    row.set(LegendColumn::Date, "03/15/2004");
    row.set(LegendColumn::Amount, "-45.00");
    row.set(LegendColumn::Transaction, "Payee");
    row.set(LegendColumn::Mark, "X"); // never printed
    EXPECT_EQ(printedLegendRow(row), "     101  03/15/2004     -45.00  Payee");
    // An empty row still prints every padded column: 8 + 2 + 10 + 2 + 9 + 2 gives 33 blanks.
    EXPECT_EQ(printedLegendRow(LegendRow{}), std::string(33, ' '));
}

TEST(LegendPrintout, EveryRowBlankOnesIncluded) {
    Legend legend;
    for (std::size_t r = 0; r < 3; ++r)
        legend.setCell(r, LegendColumn::Number, std::to_string(101 + r));
    const auto lines = legendPrintoutLines(legend);
    // The legend keeps at least 21 rows, so three filled rows still give 21 rows. Add a blank
    // line, the header and a blank line, and that makes 24 lines.
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], printoutHeaderLine());
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3].substr(0, 8), "     101");
    // The last of the 21 rows is blank and is printed as 33 blanks, not dropped.
    EXPECT_EQ(lines[23], std::string(33, ' '));
}

TEST(LegendPrintout, EndsWithTheTotalOfTheAmountsThatRead) {
    // The name stands as it is: this is the US format with only the decimal separator changed to a
    // comma.
    LocaleFormat german = LocaleFormat::enUS();
    german.decimalSeparator = ',';
    struct Case {
        const char* name;
        std::vector<const char*> amounts;
        LocaleFormat locale;
        std::string total;
    } cases[] = {
        {"checks and a deposit", {"-45.00", "100", "-0.5"}, LocaleFormat::enUS(), "               Total      54.50  "},
        {"nothing", {}, LocaleFormat::enUS(), "               Total       0.00  "},
        {"one does not read",
         {"-45.00", "abc", ""},
         LocaleFormat::enUS(),
         "               Total     -45.00  1 amount does not read and is not in the total"},
        {"the locale's decimal comma", {"-1,25", "3"}, german, "               Total       1,75  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Legend legend;
        for (std::size_t r = 0; r < c.amounts.size(); ++r)
            legend.setCell(r, LegendColumn::Amount, c.amounts[r]);
        const auto lines = legendPrintoutLines(legend, c.locale);
        // Only the overload that takes a locale adds the total. It appends exactly a blank line
        // and the total line to what the plain printout gives.
        ASSERT_EQ(lines.size(), legendPrintoutLines(legend).size() + 2);
        EXPECT_EQ(lines[lines.size() - 2], "");
        // In the first case -45.00 + 100 - 0.5 = 54.50. In the third, "abc" is counted as
        // unreadable but the empty cell is not, so the note says 1. With the comma locale, -1,25 +
        // 3 prints as 1,75.
        EXPECT_EQ(lines.back(), c.total);
    }
}

TEST(ArchivePrintout, OneBlankLinesAroundTheHeader) {
    // The archive printout puts a single blank, not an empty string, on each side of the header.
    EXPECT_EQ(archivePrintoutLines({}), (std::vector<std::string>{" ", printoutHeaderLine(), " "}));
    const auto lines = archivePrintoutLines({" 101  03/15/2004     -45.00  Payee", "", "typed"});
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], "     101  03/15/2004     -45.00  Payee");
    EXPECT_EQ(lines[4], "    ");
    // Each archive line gets four leading blanks. An empty line therefore becomes four blanks, and
    // the number " 101" lines up under the header's 8-wide column.
    EXPECT_EQ(lines[5], "    typed");
}
