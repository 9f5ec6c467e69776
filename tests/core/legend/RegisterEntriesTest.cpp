// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/RegisterEntries.h"

#include "core/legend/Archive.h"
#include "support/LegendRows.h"

#include <gtest/gtest.h>

using namespace fernvale;
using test::makeRow;

namespace {

// A locale with a dot between date parts and a decimal comma.
LocaleFormat dotDateLocale() {
    LocaleFormat locale = LocaleFormat::enUS();
    locale.dateSeparator = '.';
    locale.decimalSeparator = ',';
    return locale;
}

} // namespace

TEST(ParseArchiveLine, TakesTheFixedColumnsApart) {
    struct Case {
        const char* line;
        std::optional<LegendRow> row;
    } cases[] = {
        // Lines as archiving writes them, padded to 4, 10 and 9 characters with two blanks between.
        {" 101  03/15/2004     -45.00  Acme Power", makeRow("101", "03/15/2004", "-45.00", "Acme Power")},
        {"   D  03/16/2004     100.00  Salary", makeRow("D", "03/16/2004", "100.00", "Salary")},
        // The description keeps its own blanks, leading ones and separators included.
        {" 102  03/17/2004      -9.99    Two   : memo  ", makeRow("102", "03/17/2004", "-9.99", "  Two   : memo  ")},
        // Values longer than their width push the rest to the right.
        {"10001    3/5/2004  -123456.78  x   : y", makeRow("10001", "3/5/2004", "-123456.78", "x   : y")},
        {"123456  03/15/2004  -1000000.00  Big", makeRow("123456", "03/15/2004", "-1000000.00", "Big")},
        // Empty number, date or amount cells are blanks in the line.
        {"      03/18/2004     -12.00  No number", makeRow("", "03/18/2004", "-12.00", "No number")},
        {" 103                 -12.00  No date", makeRow("103", "", "-12.00", "No date")},
        {" 104  03/18/2004             No amount", makeRow("104", "03/18/2004", "", "No amount")},
        // A row archived without a description, with and without the trailing blanks.
        {" 105  03/19/2004      -1.00  ", makeRow("105", "03/19/2004", "-1.00", "")},
        {" 105  03/19/2004      -1.00", makeRow("105", "03/19/2004", "-1.00", "")},
        // Lines the user typed in another form.
        {"Paid the rent", std::nullopt},
        {"101 03/15/2004 -45.00 Acme", std::nullopt},
        {" 101  03/15/2004", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Fields are separated by two or more blanks rather than found at fixed offsets, which
        // lets an over-wide value push the rest to the right. An empty cell shows as blanks. A
        // line with single blanks, with no amount field, or that is empty gives nullopt.
        const auto row = parseArchiveLine(c.line);
        ASSERT_EQ(row.has_value(), c.row.has_value());
        if (row) {
            EXPECT_EQ(*row, *c.row);
        }
    }
}

TEST(ParseArchiveLine, ReadsBackWhatArchivingWrites) {
    const LegendRow rows[] = {
        makeRow("7", "01/02/2003", "-0.50", "A"),
        makeRow("B", "12/31/1999", "-1234567.89", "Bank fee"),
        makeRow("99999", "", "", "Only a description"),
        makeRow("0042", "02/29/2004", "5", "   : memo only"),
    };
    for (const LegendRow& row : rows) {
        // Formatting and parsing round-trip exactly. The leading zeros of "0042" and the unpadded
        // amount "5" come back unchanged.
        const std::string line = formatArchiveLine(row);
        SCOPED_TRACE(line);
        const auto back = parseArchiveLine(line);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, row);
    }
}

TEST(CollectRegisterEntries, ArchiveFirstThenLegendWithoutBlankLines) {
    Legend legend;
    legend.row(0) = makeRow(" 120 ", "04/01/2004", " -5.00", "Legend check");
    legend.row(1) = makeRow("", "", "", "", "X"); // blank, the mark does not count
    legend.row(3) = makeRow("D", "04/02/2004", "50.00", "Deposit");
    const std::vector<std::string> archive = {
        " 101  03/15/2004     -45.00  Acme Power", "", "      ", "A note the user typed",
        "   W  03/16/2004     -20.00  Cash",
    };
    const RegisterEntries result = collectRegisterEntries(legend, archive);
    const std::vector<RegisterEntry> expected = {
        {EntrySource::Archive, 0, "101", "03/15/2004", "-45.00", "Acme Power"},
        {EntrySource::Archive, 4, "W", "03/16/2004", "-20.00", "Cash"},
        {EntrySource::Legend, 0, "120", "04/01/2004", "-5.00", "Legend check"},
        {EntrySource::Legend, 3, "D", "04/02/2004", "50.00", "Deposit"},
    };
    EXPECT_EQ(result.entries, expected);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0].text(), "archive line 4: not in the archive's column layout; left out");
}

TEST(SplitTransaction, PayeeMemoVerificationAndVoid) {
    const LegendSwitches memoOnly{true, false};
    const LegendSwitches md5Only{false, true};
    struct Case {
        const char* description;
        LegendSwitches switches;
        TransactionParts parts;
    } cases[] = {
        {"Acme Power", {}, {false, "", "Acme Power", "", ""}},
        {"Acme Power   : May bill", memoOnly, {false, "", "Acme Power", "May bill", ""}},
        {"Acme Power   : 1234567890123456", md5Only, {false, "", "Acme Power", "", "1234567890123456"}},
        // Two separators: payee, memo, verification whatever the switches say now.
        {"Acme   : May   : MD5 VeriSig: 12", md5Only, {false, "", "Acme", "May", "MD5 VeriSig: 12"}},
        // An empty memo between the two.
        {"Acme   :    : 99", {}, {false, "", "Acme", "", "99"}},
        // A memo that holds the separator itself keeps it.
        {"Acme   : a   : b   : 77", {}, {false, "", "Acme", "a   : b", "77"}},
        {"", {}, {false, "", "", "", ""}},
        {"VOID: -45.00 Acme Power   : May bill", memoOnly, {true, "-45.00", "Acme Power", "May bill", ""}},
        {"VOID:  Acme Power", {}, {true, "", "Acme Power", "", ""}},
        {"VOID: -45.00", {}, {true, "-45.00", "", "", ""}},
        // Letter case matters: this is a payee, not a void.
        {"Void: -1.00 x", {}, {false, "", "Void: -1.00 x", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // The separator is three blanks, a colon and a blank. With one separator, the first switch
        // makes the rest a memo and the second makes it a verification. With two or more, the last
        // piece is the verification and everything in between is the memo, inner separators
        // included. A leading "VOID: " (case-sensitive) may carry an amount before the payee, and
        // an extra blank after it means there is no amount.
        EXPECT_EQ(splitTransaction(c.description, c.switches), c.parts);
    }
    // The payee part is the text before the first separator, with any VOID prefix kept.
    EXPECT_EQ(payeePartAsWritten("VOID: -45.00 Acme   : memo"), "VOID: -45.00 Acme");
}

TEST(ParseLegendDate, MonthFirstWithTheLocaleSeparatorOrSlash) {
    struct Case {
        const char* text;
        bool dotLocale;
        std::optional<Date> date;
    } cases[] = {
        {"03/15/2004", false, Date{2004, 3, 15}}, {" 3/5/2004 ", false, Date{2004, 3, 5}},
        {"02/29/2004", false, Date{2004, 2, 29}}, {"02/29/2003", false, std::nullopt},
        {"13/01/2004", false, std::nullopt},      {"00/10/2004", false, std::nullopt},
        {"03/15/04", false, std::nullopt},        {"03/15/20041", false, std::nullopt},
        {"003/15/2004", false, std::nullopt},     {"03-15-2004", false, std::nullopt},
        {"03/15.2004", true, std::nullopt}, // one separator twice
        {"03.15.2004", false, std::nullopt},      {"03.15.2004", true, Date{2004, 3, 15}},
        {"03/15/2004", true, Date{2004, 3, 15}},  {"", false, std::nullopt},
        {"2004-03-15", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The month comes first, month and day have one or two digits, the year has exactly four,
        // and outer blanks are trimmed. Either '/' or the locale's separator may be used, but the
        // same one both times. Leap days are checked.
        EXPECT_EQ(parseLegendDate(c.text, c.dotLocale ? dotDateLocale() : LocaleFormat::enUS()), c.date);
    }
}

TEST(IsoDate, StrictFourTwoTwoDigits) {
    EXPECT_EQ(formatIsoDate(Date{2004, 3, 5}), "2004-03-05");
    // The year is zero-padded to four digits.
    EXPECT_EQ(formatIsoDate(Date{987, 12, 31}), "0987-12-31");
    struct Case {
        const char* text;
        std::optional<Date> date;
    } cases[] = {
        {"2004-03-15", Date{2004, 3, 15}}, {"2000-02-29", Date{2000, 2, 29}},  {"1900-02-29", std::nullopt},
        {"2004-3-15", std::nullopt},       {"2004-03-15T00:00", std::nullopt}, {"2004/03/15", std::nullopt},
        {"20040315", std::nullopt},        {" 2004-03-15", std::nullopt},      {"2004-04-31", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Only exact YYYY-MM-DD is read: no blanks, time or other separators. Real days are
        // required, and 1900 is no leap year.
        EXPECT_EQ(parseIsoDate(c.text), c.date);
    }
}
