// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reconcile/CsvStatement.h"
#include "core/reconcile/Statement.h"
#include "support/GoldenFiles.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace fernvale;

namespace {

// Returns the whole content of the named file from the reconcile golden-data folder, as the byte
// string readCsvStatement takes.
std::string dataFile(const std::string& name) {
    return test::fileBytes(test::goldenFolder("reconcile") / name);
}

// Builds one expected transaction. The amount is in cents, so 150000 is 1,500.00 and -4500 is
// -45.00. std::nullopt means the line has no check number, and the fifth field is left empty.
StatementTransaction line(Date date, std::int64_t cents, std::optional<std::uint64_t> number, std::string text) {
    return StatementTransaction{date, Cents{cents}, number, std::move(text), ""};
}

// The statement both CSV layouts in the test data hold, in the order of the first layout.
std::vector<StatementTransaction> marchLines(const std::string& grocer) {
    // The grocer's text is the one field worded differently in the two layouts, so each caller
    // passes its own. The lines net to 117126 cents: 150000 less 4500, 12050, 6025, 8000, 1999 and
    // 300.
    return {
        line({2026, 3, 2}, 150000, std::nullopt, "PAYROLL ACME CORP"),
        line({2026, 3, 5}, -4500, 1001, "CHECK 1001"),
        line({2026, 3, 9}, -12050, 1002, "CHECK 1002"),
        line({2026, 3, 12}, -6025, std::nullopt, grocer),
        line({2026, 3, 16}, -8000, 1004, "CHECK 1004"),
        line({2026, 3, 20}, -1999, 1006, "CHECK 1006"),
        line({2026, 3, 31}, -300, std::nullopt, "MONTHLY SERVICE FEE"),
    };
}

} // namespace

// Day numbers count from 1970-01-01 as 0, so differences are spans of days. From March 5 to June
// 3, 2026 is 26 days left in March, 30 in April, 31 in May and 3 in June, 90 in all.
TEST(StatementDates, DayNumbersCountCalendarDays) {
    EXPECT_EQ(dayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(dayNumber({2000, 3, 1}) - dayNumber({2000, 2, 28}), 2); // 2000 is a leap year
    EXPECT_EQ(dayNumber({2100, 3, 1}) - dayNumber({2100, 2, 28}), 1); // 2100 is not
    EXPECT_EQ(dayNumber({2026, 6, 3}) - dayNumber({2026, 3, 5}), 90);
    // Each of these dates must come back unchanged from its day number: one before day 0 (a
    // negative number), a leap day, an ordinary year end, and a year far before 1970.
    for (const Date date : {Date{1969, 12, 31}, Date{2024, 2, 29}, Date{2026, 12, 31}, Date{1600, 1, 1}})
        EXPECT_EQ(dateFromDayNumber(dayNumber(date)), date);
}

// The cases show the rules: format letters may be lower case, and month and day may drop a leading
// zero. A two-digit year 26 reads as 2026. Blanks around the text, and a time after a space or a T
// following the date, are skipped. An impossible day, a different separator, other trailing text
// and an empty field are refused.
TEST(StatementDates, ParsedInTheMappingsFormat) {
    struct Case {
        const char* text;
        const char* format;
        std::optional<Date> expected;
    } cases[] = {
        {"03/05/2026", "MM/DD/YYYY", Date{2026, 3, 5}},
        {"3/5/2026", "MM/DD/YYYY", Date{2026, 3, 5}},
        {"2026-03-05", "YYYY-MM-DD", Date{2026, 3, 5}},
        {"05.03.26", "dd.mm.yy", Date{2026, 3, 5}},
        {"2026-03-05 00:00:00", "YYYY-MM-DD", Date{2026, 3, 5}}, // a time after the date
        {"2026-03-05T12:00", "YYYY-MM-DD", Date{2026, 3, 5}},
        {" 03/05/2026 ", "MM/DD/YYYY", Date{2026, 3, 5}},
        {"02/30/2026", "MM/DD/YYYY", std::nullopt}, // no such day
        {"2026/03/05", "YYYY-MM-DD", std::nullopt},
        {"03/05/2026x", "MM/DD/YYYY", std::nullopt},
        {"", "MM/DD/YYYY", std::nullopt},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE puts the text and format into any failure message, since the loop reports
        // every case from the same line.
        SCOPED_TRACE(std::string(c.text) + " as " + c.format);
        EXPECT_EQ(parseStatementDate(c.text, c.format), c.expected);
    }
}

// Amounts come back as whole cents. No decimal point means whole units (1500 is 150000), and one
// decimal digit is tens of cents (1,234,567.8 is 123456780). A leading minus or parentheses make
// the amount negative, and a dollar sign may follow the sign. Comma groups not of three digits, a
// third decimal, exponents, a minus with parentheses and a trailing comma are refused.
TEST(StatementAmounts, AsBanksWriteThem) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> cents;
    } cases[] = {
        {"-45.00", -4500},
        {"1500", 150000},
        {"1,500.00", 150000},
        {"$1,234,567.8", 123456780},
        {"(12.00)", -1200},
        {" +3.5 ", 350},
        {".05", 5},
        {"-$5", -500},
        {"1,50.00", std::nullopt},
        {"12.345", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1e3", std::nullopt},
        {"-(5)", std::nullopt},
        {"12,000,", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto amount = parseStatementAmount(c.text);
        // ASSERT rather than EXPECT, so the dereference below never runs on an amount that was
        // refused.
        ASSERT_EQ(amount.hasValue(), c.cents.has_value());
        if (c.cents) {
            EXPECT_EQ(amount->value, *c.cents);
        }
    }
}

// Columns are named either by title or by a number counting from 1, as descriptionColumn does here
// with the second column.
TEST(CsvStatement, TwoBankLayoutsReadAsTheSameStatement) {
    StatementMapping firstLocal;
    firstLocal.name = "First Local";
    firstLocal.dateColumn = "Date";
    firstLocal.amountColumn = "amount"; // titles match in any letter case
    firstLocal.checkNumberColumn = "Check Number";
    firstLocal.descriptionColumn = "2";
    firstLocal.balanceColumn = "Balance";
    const auto first = readCsvStatement(dataFile("first-local.csv"), firstLocal);
    ASSERT_TRUE(first) << first.error().detail;
    EXPECT_EQ(first->transactions, marchLines("GREEN GROCER, POS"));
    // The ending balance is 1,371.26, dated the last line's day. Less the lines' net of 1,171.26,
    // this leaves 200.00 before the first line.
    EXPECT_EQ(first->endingBalance, Cents{137126});
    EXPECT_EQ(first->endingBalanceDate, (Date{2026, 3, 31}));

    // Newest first, a title line above the column titles, debit and credit columns, a thousands
    // separator, no balance.
    StatementMapping river;
    river.name = "River";
    // Two lines come before the data here: the bank's title line and the line of column titles.
    river.headerLines = 2;
    river.dateColumn = "Transaction Date";
    river.dateFormat = "YYYY-MM-DD";
    // Debit and credit columns stand in place of an amount column. Together they must give the
    // same signed amounts as the first layout's single column.
    river.debitColumn = "Debit";
    river.creditColumn = "Credit";
    river.checkNumberColumn = "Check #";
    river.descriptionColumn = "Memo";
    const auto second = readCsvStatement(dataFile("river-cu.csv"), river);
    ASSERT_TRUE(second) << second.error().detail;
    // This layout writes CHECK alone for checks and the grocer without ", POS", and lists newest
    // first. readCsvStatement keeps the file's order rather than sorting by date, so the expected
    // lines are reversed to match.
    std::vector<StatementTransaction> expected = marchLines("GREEN GROCER");
    for (auto& transaction : expected)
        if (transaction.checkNumber)
            transaction.description = "CHECK";
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(second->transactions, expected);
    // No balance column was mapped, so there is no ending balance.
    EXPECT_FALSE(second->endingBalance);
}

TEST(CsvStatement, ErrorsNameTheLine) {
    StatementMapping mapping;
    mapping.dateColumn = "1";
    mapping.amountColumn = "2";
    // Mappings written out in full list: name, header lines, date column, date format, then the
    // amount, debit, credit, check number, description and balance columns. The fourth case has a
    // debit column but no amount and no credit column, and is refused as a mapping.
    struct Case {
        std::string csv;
        StatementMapping mapping;
        int line;
        std::string detail;
    } cases[] = {
        {"Date,Amount\r\n03/01/2026,5.00\r\n2026-03-02,1.00\r\n", mapping, 3, "is not in the form MM/DD/YYYY"},
        {"Date,Amount\r\n03/01/2026,five\r\n", mapping, 2, "\"five\" is not an amount"},
        {"Date,Amount\r\n", StatementMapping{"x", 1, "Day", "MM/DD/YYYY", "2", "", "", "", "", ""}, 0,
         "no column is titled \"Day\""},
        {"Date,Amount\r\n", StatementMapping{"x", 1, "1", "MM/DD/YYYY", "", "3", "", "", "", ""}, 0,
         "neither an amount column"},
        {"Date,Amount\r\n\"03/01/2026,5\r\n", mapping, 2, ""}, // a quote that never closes
    };
    // An empty expected detail, as for the unclosed quote, is found in any message, so that case
    // checks only the line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        const auto read = readCsvStatement(c.csv, c.mapping);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().line, c.line);
        EXPECT_NE(read.error().detail.find(c.detail), std::string::npos) << read.error().detail;
    }
    // A line of empty fields is no transaction; a missing check number field is none.
    const auto read = readCsvStatement("Date,Amount,No\r\n,,\r\n03/01/2026,-5.00\r\n", mapping);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->transactions.size(), 1U);
    EXPECT_EQ(read->transactions[0].amount, Cents{-500});
    // Too large to be a statement: refused unread.
    EXPECT_EQ(readCsvStatement(std::string(kMaxStatementBytes + 1, ' '), mapping).error().code, ErrorCode::TooLarge);
}

// Each mapping becomes its own section, named "Statement Mapping " plus its name, appended after a
// blank line with the file's earlier lines kept. Keys come in a fixed order and an empty column
// writes no key, so River has no AmountColumn and First Local has no debit or credit.
TEST(StatementMappings, KeptOneSectionEachInTheSettingsFile) {
    test::TempFolder folder;
    const auto file = folder / "Fernvale.ini";
    folder.write("Fernvale.ini", "; kept\r\n[Register]\r\nNumberInSequence=TRUE\r\n");
    StatementMapping river{"River CU", 2,        "Transaction Date", "YYYY-MM-DD", "",
                           "Debit",    "Credit", "Check #",          "Memo",       ""};
    StatementMapping local{"First Local", 1, "1", "MM/DD/YYYY", "3", "", "", "4", "2", "5"};
    ASSERT_TRUE(saveStatementMapping(file, river));
    ASSERT_TRUE(saveStatementMapping(file, local));
    EXPECT_EQ(
        folder.read("Fernvale.ini"),
        "; kept\r\n[Register]\r\nNumberInSequence=TRUE\r\n\r\n"
        "[Statement Mapping River CU]\r\nHeaderLines=2\r\nDateFormat=YYYY-MM-DD\r\nDateColumn=Transaction Date\r\n"
        "DebitColumn=Debit\r\nCreditColumn=Credit\r\nCheckNumberColumn=Check #\r\nDescriptionColumn=Memo\r\n\r\n"
        "[Statement Mapping First Local]\r\nHeaderLines=1\r\nDateFormat=MM/DD/YYYY\r\nDateColumn=1\r\n"
        "AmountColumn=3\r\nCheckNumberColumn=4\r\nDescriptionColumn=2\r\nBalanceColumn=5\r\n");
    // Loading returns the mappings in the order of their sections. Looking one up by name ignores
    // letter case, and an unknown name gives NotFound.
    const auto all = loadStatementMappings(file);
    ASSERT_TRUE(all);
    EXPECT_EQ(*all, (std::vector<StatementMapping>{river, local}));
    const auto one = loadStatementMapping(file, "river cu");
    ASSERT_TRUE(one);
    EXPECT_EQ(*one, river);
    EXPECT_EQ(loadStatementMapping(file, "Other").error().code, ErrorCode::NotFound);

    // Saving again replaces the mapping's values; a column left empty loses its key.
    river.checkNumberColumn.clear();
    // River now has both an amount column and debit and credit columns, and the save accepts it.
    river.amountColumn = "Amount";
    ASSERT_TRUE(saveStatementMapping(file, river));
    EXPECT_EQ(*loadStatementMapping(file, "River CU"), river);

    // Refused, the file as it was: names that would break the section line, values with line
    // breaks, a mapping without an amount.
    const std::string before = folder.read("Fernvale.ini");
    // Besides the cases named above, an empty name is refused, as is a mapping whose amount, debit
    // and credit columns are all empty.
    for (const StatementMapping& bad : {StatementMapping{"A]B", 1, "1", "MM/DD/YYYY", "2", "", "", "", "", ""},
                                        StatementMapping{"", 1, "1", "MM/DD/YYYY", "2", "", "", "", "", ""},
                                        StatementMapping{"X", 1, "1\r\n[Evil]", "MM/DD/YYYY", "2", "", "", "", "", ""},
                                        StatementMapping{"X", 1, "1", "MM/DD/YYYY", "", "", "", "", "", ""}}) {
        SCOPED_TRACE(bad.name);
        EXPECT_FALSE(saveStatementMapping(file, bad));
    }
    EXPECT_EQ(folder.read("Fernvale.ini"), before);
}
