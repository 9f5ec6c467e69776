// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/LegendBalance.h"

#include "core/legend/LegendMessages.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace fernvale;

namespace {

// Builds a comma-decimal locale from the US one by overriding the separators and the currency
// placement. Tests can then see which parts of reading and formatting follow the locale. The money
// text puts the symbol after the amount with a space, and negatives take a leading minus.
LocaleFormat commaDecimalLocale() {
    // de_DE: "1.234,50 €", negative with a leading minus.
    LocaleFormat locale = LocaleFormat::enUS();
    locale.decimalSeparator = ',';
    locale.thousandsSeparator = '.';
    locale.moneyDecimalSeparator = ',';
    locale.moneyThousandsSeparator = '.';
    locale.currencySymbol = "\x80"; // the euro sign in code page 1252
    locale.currencySymbolFirst = false;
    locale.currencySeparatedBySpace = true;
    locale.negativeMoneyInParentheses = false;
    return locale;
}

// Fills the amount column from row 0 down, one row per string, and leaves the other columns empty.
Legend legendWithAmounts(std::initializer_list<const char*> amounts) {
    Legend legend;
    std::size_t r = 0;
    for (const char* a : amounts)
        legend.setCell(r++, LegendColumn::Amount, a);
    return legend;
}

} // namespace

// readLegendAmount accepts an optional sign, digits with at most one decimal point and an optional
// exponent, with blanks (but not tabs) trimmed at either end; anything else gives no value. The
// result is rounded once to cents, half away from zero, so "0.005" is 1 and "0.0049" is 0. Amounts
// above 10000000000.00 fail, while a huge negative exponent just rounds to zero. Long runs of
// leading zeros or decimals still read.
TEST(ReadLegendAmount, AcceptsExactlyTheNumberForm) {
    struct Case {
        const char* text;
        // nullopt marks text that must not read at all.
        std::optional<std::int64_t> cents;
    } cases[] = {
        {"100", 10000},
        {"-25.5", -2550},
        {"+7.05", 705},
        {"  12.00  ", 1200},
        {".5", 50},
        {"5.", 500},
        {"1.5E2", 15000},
        {"1e3", 100000},
        {"25E-1", 250},
        {"0.005", 1}, // half a cent rounds away from zero
        {"-0.005", -1},
        {"0.0049", 0},
        {"00000000000000000000012.34", 1234},
        {"1.0000000000000000000000001", 100},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"1,250.00", std::nullopt}, // thousands separator
        {"$12.00", std::nullopt},
        {"12.00$", std::nullopt},
        {"- 5", std::nullopt},
        {"+-5", std::nullopt},
        {".", std::nullopt},
        {"1E", std::nullopt},
        {"1E+", std::nullopt},
        {"1E3.00", std::nullopt},
        {"12.5.0", std::nullopt},
        {"\t12", std::nullopt},
        {"0x10", std::nullopt},
        {"1E300", std::nullopt},               // too large for any register line
        {"10000000000.01", std::nullopt},      // just past the limit
        {"10000000000.00", 1'000'000'000'000}, // the limit itself
        {"1E-99999999999999999999", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = readLegendAmount(c.text, LocaleFormat::enUS());
        ASSERT_EQ(value.hasValue(), c.cents.has_value());
        if (c.cents) {
            EXPECT_EQ(value->value, *c.cents);
        }
    }
}

// Only the locale's decimal separator is accepted. In the comma locale "-25,5" is -2550 cents
// while a point fails, and thousands separators are refused in every locale shown.
TEST(ReadLegendAmount, UsesTheLocaleDecimalSeparator) {
    const LocaleFormat de = commaDecimalLocale();
    EXPECT_EQ(readLegendAmount("-25,5", de)->value, -2550);
    EXPECT_FALSE(readLegendAmount("-25.5", de));
    EXPECT_FALSE(readLegendAmount("1.250,00", de));
    EXPECT_FALSE(readLegendAmount("12,50", LocaleFormat::enUS()));
}

// isEntryError flags a row when an upper-case kind letter disagrees with its amount. D is flagged
// with a negative or empty amount; W with a positive or empty one; B with a positive one.
// Lower-case letters, check numbers, a blank kind and "D " with a trailing blank are never
// flagged, so the kind must match exactly.
TEST(FindEntryErrorRows, MarksAmountsWhoseSignContradictsTheKind) {
    struct Case {
        const char* kind;
        const char* amount;
        bool error;
    } cases[] = {
        {"D", "12.00", false}, {"D", "", true},       {"D", "-12.00", true},   {"W", "-12.00", false},
        {"W", "12.00", true},  {"W", "", true},       {"B", "-1", false},      {"B", "1", true},
        {"d", "", false},      {"w", "12.00", false}, {"101", "12.00", false}, {"", "", false},
        {"D ", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + "|" + c.amount);
        LegendRow row;
        row.set(LegendColumn::Number, c.kind);
        row.set(LegendColumn::Amount, c.amount);
        EXPECT_EQ(isEntryError(row), c.error);
    }
}

// Only rows 0 to 255 can carry a flag. Row 300 holds the same error as row 255 but is left out, so
// the count stays 2.
TEST(FindEntryErrorRows, OnlyTheFirst256RowsCarryAFlag) {
    Legend legend;
    legend.resize(400);
    // Row 3 is a W with a positive amount, and rows 255 and 300 are D rows with no amount.
    legend.setCell(3, LegendColumn::Number, "W");
    legend.setCell(3, LegendColumn::Amount, "12");
    legend.setCell(255, LegendColumn::Number, "D");
    legend.setCell(300, LegendColumn::Number, "D");
    const ErrorRowSet flags = findEntryErrorRows(legend);
    EXPECT_EQ(flags.count(), 2u);
    EXPECT_TRUE(flags.test(3));
    EXPECT_TRUE(flags.test(255));
}

TEST(CalculateBalance, CompletesAmountsAndListsUnreadableRows) {
    Legend legend = legendWithAmounts({"100", "-25.5", "abc"});
    const BalanceResult result = calculateBalance(legend, LocaleFormat::enUS());
    EXPECT_EQ(legend.cell(0, LegendColumn::Amount), "100.00");
    EXPECT_EQ(legend.cell(1, LegendColumn::Amount), "-25.5");
    EXPECT_EQ(legend.cell(2, LegendColumn::Amount), "abc");
    EXPECT_EQ(result.unreadableRows, std::vector<std::size_t>{2});
    EXPECT_EQ(result.completedCells, 1u);
    EXPECT_EQ(result.sum.value, 7450);
    EXPECT_EQ(formatMoney(result.sum, LocaleFormat::enUS()), "$74.50");
    EXPECT_EQ(legendmsg::dollarColumnError(result.unreadableRows).text, "Error found within dollar column - line 3.");
}

// One warning names every unreadable line: the first twenty by number, the rest counted.
TEST(DollarColumnWarning, ListsTheLinesOfOneBalance) {
    std::vector<std::size_t> twentyFive;
    for (std::size_t row = 0; row < 25; ++row)
        twentyFive.push_back(row * 2);
    // The first twenty of them, the most a message names one by one.
    std::vector<std::size_t> twenty(twentyFive.begin(), twentyFive.begin() + 20);
    const struct {
        const char* name;
        std::vector<std::size_t> rows;
        std::string text;
    } cases[] = {
        {"one line", {2}, "Error found within dollar column - line 3."},
        {"two lines", {2, 6}, "Error found within dollar column - lines 3 and 7."},
        {"three lines", {2, 6, 11}, "Error found within dollar column - lines 3, 7 and 12."},
        {"twenty lines, all named", twenty,
         "Error found within dollar column - lines 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, "
         "35, 37 and 39."},
        {"twenty-five lines, five counted", twentyFive,
         "Error found within dollar column - lines 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, "
         "35, 37, 39 and 5 more."},
        {"a line past 255", {299}, "Error found within dollar column - line 300."},
    };
    // Every message is a warning with the same pointer offset, whatever rows it lists.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LegendMessage message = legendmsg::dollarColumnError(c.rows);
        EXPECT_EQ(message.text, c.text);
        EXPECT_EQ(message.kind, MessageKind::Warning);
        EXPECT_EQ(message.pointer, (PointerOffset{10, 30}));
    }
}

// Empty amounts are neither summed nor listed, while a thousands separator or a currency sign
// makes a row unreadable. Rows past 255 are still checked, so row 299 is listed. The sum is 10 -
// 2.50 = 7.50, or 750 cents, and unreadable cells keep their text.
TEST(CalculateBalance, EveryUnreadableRowIsListedAndTheRestStillSummed) {
    Legend legend = legendWithAmounts({"1,250.00", "", "10", "$5", "-2.5"});
    legend.resize(300);
    legend.setCell(299, LegendColumn::Amount, "x");
    const BalanceResult result = calculateBalance(legend, LocaleFormat::enUS());
    EXPECT_EQ(result.unreadableRows, (std::vector<std::size_t>{0, 3, 299}));
    EXPECT_EQ(result.sum.value, 750);
    EXPECT_EQ(legend.cell(0, LegendColumn::Amount), "1,250.00");
    EXPECT_EQ(legend.cell(1, LegendColumn::Amount), "");
}

TEST(CalculateBalance, NeverTurnsACellIntoOneThatDoesNotRead) {
    // "1E3.00" and "100 .00" would not read; they stay as typed and are summed.
    Legend legend = legendWithAmounts({"1E3", "100 ", " 5", "+2"});
    // Leading blanks and signs survive completion, and every cell still counts: 1000 + 100 + 5 + 2
    // = 1107, or 110700 cents.
    const BalanceResult result = calculateBalance(legend, LocaleFormat::enUS());
    EXPECT_EQ(legend.cell(0, LegendColumn::Amount), "1E3");
    EXPECT_EQ(legend.cell(1, LegendColumn::Amount), "100 ");
    EXPECT_EQ(legend.cell(2, LegendColumn::Amount), " 5.00");
    EXPECT_EQ(legend.cell(3, LegendColumn::Amount), "+2.00");
    EXPECT_TRUE(result.unreadableRows.empty());
    EXPECT_EQ(result.sum.value, 110700);
}

// Each amount is added at its full decimal precision and only the total is rounded to cents, half
// away from zero. Three rows of 0.005 total 0.015 and give 2 cents, where rounding each row first
// would give 3. Two rows of 0.004 give 1 cent instead of 0. Even 1E-99999 pulls 0.005 below the
// half, so that total is 0.
TEST(CalculateBalance, AddsEveryDecimalExactlyAndRoundsOnce) {
    struct Case {
        const char* name;
        std::vector<const char*> amounts;
        std::int64_t cents; // the exact sum to the cent, half away from zero
    } cases[] = {
        {"three half cents make one and a half", {"0.005", "0.005", "0.005"}, 2},
        {"two rows below half a cent", {"0.004", "0.004"}, 1},
        {"one row of three decimals", {"-12.345"}, -1235},
        {"two of them", {"-12.345", "-12.345"}, -2469},
        {"a withdrawal and a small deposit", {"-12.345", "0.004"}, -1234},
        {"just below the half", {"1.005", "-0.004"}, 100},
        {"tails that meet at the half", {"0.0049999999", "0.0000000001"}, 1},
        {"a carry through every decimal", {"999999999.999999999", "0.000000001"}, 100'000'000'000},
        {"exponents", {"5E-3", "5e-3", "0.5E-2"}, 2},
        {"a far exponent still counts", {"0.005", "-1E-99999"}, 0},
        {"a negative sum below half a cent is zero", {"-0.004", "0.001"}, 0},
        {"everyday amounts", {"100", "-25.5", "abc", "", "0.333", "0.333", "0.334", "-1,250.00"}, 7550},
        {"the largest single amount", {"10000000000.00", "-0.001"}, 1'000'000'000'000},
        {"nothing to add", {"", "x"}, 0},
        // Amounts in cents and amounts with more decimals in one sum.
        {"whole cents around a half cent", {"0.005", "1.00", "-0.01"}, 100},
        {"a negative half cent between cents", {"-0.005", "10.00", "-10.00"}, -1},
        {"one decimal, blanks and signs", {" 1.5", "-0.25 ", "+3.1", "2.50"}, 685},
        {"the largest amounts in cents cancel", {"9999999999.99", "-9999999999.99", "0.01"}, 1},
        {"one cent past the largest amount does not read", {"10000000000.01", "1.00"}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Legend legend;
        for (std::size_t r = 0; r < c.amounts.size(); ++r)
            legend.setCell(r, LegendColumn::Amount, c.amounts[r]);
        // Only the sum is compared; calculateBalance may also complete the cells.
        EXPECT_EQ(calculateBalance(legend, LocaleFormat::enUS()).sum.value, c.cents);
    }

    // The display uses the total rounded once: 0.015 shows as $0.02. In the comma locale 12 -
    // 0.015 = 11.985 rounds to 11.99. The cells keep their three decimals because they already
    // have decimals.
    Legend halfCents = legendWithAmounts({"0.005", "0.005", "0.005"});
    EXPECT_EQ(formatMoney(calculateBalance(halfCents, LocaleFormat::enUS()).sum, LocaleFormat::enUS()), "$0.02");
    Legend commaCents = legendWithAmounts({"-0,005", "-0,005", "-0,005", "12"});
    const LocaleFormat de = commaDecimalLocale();
    EXPECT_EQ(formatMoney(calculateBalance(commaCents, de).sum, de), "11,99 \x80"); // 12 - 0.015
    EXPECT_EQ(commaCents.cell(0, LegendColumn::Amount), "-0,005") << "the cells keep their decimals";
}

// The balance also reports the entry error rows. Row 0 (D, empty) and row 1 (W, +12) are flagged
// and row 2 is not. Row 1's amount is still completed to "12.00" though flagged.
TEST(CalculateBalance, AlsoValidatesTheCompletedRows) {
    Legend legend;
    legend.setCell(0, LegendColumn::Number, "D");
    legend.setCell(1, LegendColumn::Number, "W");
    legend.setCell(1, LegendColumn::Amount, "12");
    legend.setCell(2, LegendColumn::Number, "W");
    legend.setCell(2, LegendColumn::Amount, "-12");
    const BalanceResult result = calculateBalance(legend, LocaleFormat::enUS());
    EXPECT_TRUE(result.errorRows.test(0));
    EXPECT_TRUE(result.errorRows.test(1));
    EXPECT_FALSE(result.errorRows.test(2));
    EXPECT_EQ(legend.cell(1, LegendColumn::Amount), "12.00");
}

// In the comma locale "100" completes to "100,00" and a point-decimal amount is unreadable. The
// sum -1234.50 + 100 = -1134.50 formats with a leading minus and point grouping. A second balance
// must leave every row as it was.
TEST(CalculateBalance, CommaDecimalLocaleKeepsAmountsReadable) {
    // A check recorded in a comma locale is "-1234,50"; it must not become "-1234,50.00".
    const LocaleFormat de = commaDecimalLocale();
    Legend legend = legendWithAmounts({"-1234,50", "100", "-25.5"});
    const BalanceResult result = calculateBalance(legend, de);
    EXPECT_EQ(legend.cell(0, LegendColumn::Amount), "-1234,50");
    EXPECT_EQ(legend.cell(1, LegendColumn::Amount), "100,00");
    EXPECT_EQ(legend.cell(2, LegendColumn::Amount), "-25.5"); // unreadable here, left alone
    EXPECT_EQ(result.unreadableRows, std::vector<std::size_t>{2});
    EXPECT_EQ(result.sum.value, -113450);
    EXPECT_EQ(formatMoney(result.sum, de), "-1.134,50 \x80");
    // A second balance changes nothing more.
    const Legend before = legend;
    calculateBalance(legend, de);
    EXPECT_TRUE(legend.rows() == before.rows());
}

// formatMoney follows the locale for grouping, symbol placement and negatives. With zero money
// decimals the cents are rounded once, half away from zero: 1234.50 shows as 1,235 and 1.45 as 1.
// An amount that rounds to 0 shows no parentheses. Three decimals pad with a zero, and a '\0'
// thousands separator means no grouping. INT64_MIN, which has no positive int64_t counterpart,
// must still format to its full magnitude.
TEST(FormatMoney, FollowsTheLocale) {
    const LocaleFormat us = LocaleFormat::enUS();
    struct Case {
        std::int64_t cents;
        const char* text;
    } usCases[] = {
        {123450, "$1,234.50"}, {-1250, "($12.50)"},          {0, "$0.00"},       {5, "$0.05"},
        {-5, "($0.05)"},       {100000000, "$1,000,000.00"}, {99999, "$999.99"},
    };
    for (const Case& c : usCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatMoney(Cents{c.cents}, us), c.text);
    }
    LocaleFormat yen = us;
    yen.currencySymbol = "\xA5";
    yen.moneyDecimals = 0;
    EXPECT_EQ(formatMoney(Cents{123450}, yen), "\xA5"
                                               "1,235");
    EXPECT_EQ(formatMoney(Cents{145}, yen), "\xA5"
                                            "1"); // rounded once, not twice
    EXPECT_EQ(formatMoney(Cents{-40}, yen), "\xA5"
                                            "0"); // no "(0)"
    LocaleFormat dinar = us;
    dinar.moneyDecimals = 3;
    dinar.moneyThousandsSeparator = '\0';
    EXPECT_EQ(formatMoney(Cents{123450}, dinar), "$1234.500");
    LocaleFormat minus = us;
    minus.negativeMoneyInParentheses = false;
    EXPECT_EQ(formatMoney(Cents{-1250}, minus), "-$12.50");
    EXPECT_EQ(formatMoney(Cents{INT64_MIN}, us), "($92,233,720,368,547,758.08)");
}

// isNegativeBalanceText recognises both parenthesised and minus-sign negatives. balanceCopyText
// drops the symbol and the grouping but keeps the parentheses and decimals.
TEST(BalanceDisplay, NegativeTextAndCopy) {
    EXPECT_TRUE(isNegativeBalanceText("($12.50)"));
    EXPECT_FALSE(isNegativeBalanceText("$0.00"));
    EXPECT_TRUE(isNegativeBalanceText("-$12.50")) << "locales without parentheses use a minus sign";
    EXPECT_EQ(balanceCopyText("($1,234.50)"), "(1234.50)");
    EXPECT_EQ(balanceCopyText("$1,000,000.00"), "1000000.00");
}
