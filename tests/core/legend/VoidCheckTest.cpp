// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/VoidCheck.h"

#include "core/legend/LegendBalance.h"
#include "support/LegendRows.h"

#include <gtest/gtest.h>

using namespace fernvale;
using test::makeRow;

// Voids row 4 of a fresh legend for each case and compares the whole row with the expected one, so
// the check number, the date and the fifth column must come through unchanged while the amount
// becomes zero and the description takes on the old amount.
TEST(VoidCheck, ZeroAmountAndTheOldAmountKeptInTheDescription) {
    LocaleFormat comma = LocaleFormat::enUS();
    // Only the decimal separator differs from the enUS format, so the last case shows that the
    // zero amount follows the locale and is written 0,00 rather than 0.00.
    comma.decimalSeparator = ',';
    struct Case {
        const char* name;
        LegendRow row;
        bool commaLocale;
        // The voided description is "VOID: " plus the old amount with its blanks trimmed, then a
        // blank and the old description only when that is not empty. An empty amount gives "VOID:
        // Spoiled" with two blanks, an empty description gives "VOID: -2.00" with no trailing
        // blank, and both empty give "VOID: ".
        LegendRow voided;
    } cases[] = {
        {"printed check", makeRow("101", "03/15/2004", "-45.00", "Acme Power", "X"), false,
         makeRow("101", "03/15/2004", "0.00", "VOID: -45.00 Acme Power", "X")},
        {"memo and verification stay", makeRow("102", "03/15/2004", "-9.50", "Shop   : milk   : 77"), false,
         makeRow("102", "03/15/2004", "0.00", "VOID: -9.50 Shop   : milk   : 77")},
        {"blanks around the amount go", makeRow("103", "03/15/2004", "  -1.00 ", "A"), false,
         makeRow("103", "03/15/2004", "0.00", "VOID: -1.00 A")},
        {"no amount", makeRow("104", "03/15/2004", "", "Spoiled"), false,
         makeRow("104", "03/15/2004", "0.00", "VOID:  Spoiled")},
        {"no description", makeRow("105", "03/15/2004", "-2.00", ""), false,
         makeRow("105", "03/15/2004", "0.00", "VOID: -2.00")},
        {"number only is no blank row", makeRow("106", "", "", ""), false, makeRow("106", "", "0.00", "VOID: ")},
        {"a check without a number", makeRow("", "03/15/2004", "-3.00", "Hand written"), false,
         makeRow("", "03/15/2004", "0.00", "VOID: -3.00 Hand written")},
        {"the locale's decimal separator", makeRow("107", "15.03.2004", "-45,00", "Strom"), true,
         makeRow("107", "15.03.2004", "0,00", "VOID: -45,00 Strom")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Legend legend;
        legend.row(4) = c.row;
        EXPECT_EQ(voidCheck(legend, 4, c.commaLocale ? comma : LocaleFormat::enUS()), VoidOutcome::Voided);
        EXPECT_EQ(legend.row(4), c.voided);

        // Parsing the voided Transaction text must give back the old text exactly, inner blanks
        // and colons and the empty case included.
        const auto back = parseVoidedTransaction(legend.row(4)[LegendColumn::Transaction]);
        // ASSERT rather than EXPECT because the next line dereferences the parsed result.
        ASSERT_TRUE(back);
        EXPECT_EQ(back->description, c.row[LegendColumn::Transaction]);
    }
}

// Every refused row must be left exactly as it was; the refusal text is checked only where a
// message is given, so the W and B lines share the NotACheck text of the D line.
TEST(VoidCheck, RefusedRowsStayAsTheyWere) {
    struct Case {
        // A row whose only filled column is the fifth counts as blank, while in the voiding cases
        // a check number alone was enough for the row to be voided.
        LegendRow row;
        VoidOutcome outcome;
        const char* message;
    } cases[] = {
        {makeRow("", "", "", "", "X"), VoidOutcome::BlankRow, "This line is blank; there is no check to void."},
        {makeRow("101", "03/15/2004", "0.00", "VOID: -45.00 Acme"), VoidOutcome::AlreadyVoid,
         "This check is already void."},
        {makeRow("D", "03/15/2004", "100.00", "Salary"), VoidOutcome::NotACheck,
         "Only a check can be voided, not a deposit, withdrawal or debit line."},
        {makeRow("W", "03/15/2004", "-20.00", "Cash"), VoidOutcome::NotACheck, nullptr},
        {makeRow("B", "03/15/2004", "-2.00", "Fee"), VoidOutcome::NotACheck, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row[LegendColumn::Transaction]);
        Legend legend;
        legend.row(0) = c.row;
        EXPECT_EQ(voidCheck(legend, 0, LocaleFormat::enUS()), c.outcome);
        EXPECT_EQ(legend.row(0), c.row);
        if (c.message) {
            EXPECT_EQ(voidRefusalText(c.outcome), c.message);
        }
    }
    Legend legend;
    // rowCount() is one past the last row, so it is the first index that yields NoSuchRow.
    EXPECT_EQ(voidCheck(legend, legend.rowCount(), LocaleFormat::enUS()), VoidOutcome::NoSuchRow);
    // Voided is no refusal and maps to an empty text.
    EXPECT_EQ(voidRefusalText(VoidOutcome::Voided), "");
}

// With check 101 voided, 100.00 minus the remaining 5.00 leaves 95.00, that is 9500 cents, and the
// voided row's "VOID:" description counts as zero without being reported as unreadable or in
// error.
TEST(VoidCheck, TheBalanceDropsTheVoidedAmountAndNoEntryErrorAppears) {
    Legend legend;
    legend.row(0) = makeRow("D", "03/01/2004", "100.00", "Salary");
    legend.row(1) = makeRow("101", "03/15/2004", "-45.00", "Acme Power");
    legend.row(2) = makeRow("102", "03/16/2004", "-5.00", "Shop");
    ASSERT_EQ(voidCheck(legend, 1, LocaleFormat::enUS()), VoidOutcome::Voided);
    const BalanceResult balance = calculateBalance(legend, LocaleFormat::enUS());
    EXPECT_EQ(balance.sum, Cents{9500});
    EXPECT_TRUE(balance.unreadableRows.empty());
    EXPECT_TRUE(balance.errorRows.none());
}
