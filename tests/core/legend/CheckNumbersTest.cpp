// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/CheckNumbers.h"

#include "support/LegendRows.h"

#include <gtest/gtest.h>

using namespace fernvale;
using test::makeRow;

// Table test for readCheckNumber: a result must exist exactly when one is expected, and then both
// the value and the digit count must match. The digit count includes leading zeros, so "0099"
// gives 99 with 4 digits. Surrounding blanks are trimmed, so " 101 " still counts 3 digits.
// Eighteen digits is the ceiling: eighteen nines read, while any 19-digit run, even
// "1000000000000000000", gives nothing. Signs, separators, kind letters and trailing letters also
// give nothing.
TEST(ReadCheckNumber, OnlyRunsOfDigits) {
    // value is nullopt where the cell must not read as a check number; digits is only compared
    // when a value is expected.
    struct Case {
        const char* cell;
        std::optional<std::uint64_t> value;
        std::size_t digits;
    } cases[] = {
        {"101", 101, 3},
        {" 101 ", 101, 3},
        {"0099", 99, 4},
        {"0", 0, 1},
        {"999999999999999999", 999'999'999'999'999'999ULL, 18},
        {"000000000000000001", 1, 18},
        {"1000000000000000000", std::nullopt, 0}, // 19 digits: no check carries that
        {"18446744073709551616", std::nullopt, 0},
        {"D", std::nullopt, 0},
        {"W", std::nullopt, 0},
        {"B", std::nullopt, 0},
        {"", std::nullopt, 0},
        {"   ", std::nullopt, 0},
        {"101A", std::nullopt, 0},
        {"-5", std::nullopt, 0},
        {"+5", std::nullopt, 0},
        {"1,001", std::nullopt, 0},
        {"1 001", std::nullopt, 0},
        {"12.0", std::nullopt, 0},
        {"\xB2", std::nullopt, 0}, // superscript two in code page 1252
    };
    for (const Case& c : cases) {
        // Without the trace a failure inside the loop would not say which cell caused it.
        SCOPED_TRACE(c.cell);
        const auto number = readCheckNumber(c.cell);
        // ASSERT rather than EXPECT: the dereference of c.value below is only valid once both
        // sides agree that a number exists.
        ASSERT_EQ(number.has_value(), c.value.has_value());
        if (number) {
            EXPECT_EQ(number->value, *c.value);
            EXPECT_EQ(number->digits, c.digits);
        }
    }
}

// text() zero-pads the value to its stored digit count. next() adds one and keeps that width,
// growing only on a carry: {999, 4} prints "0999" and advances to "1000", while {9999, 4} grows to
// "10000". Eighteen nines have no successor, because nineteen digits would not read back as a
// check number.
TEST(CheckNumber, TextAndNextKeepLeadingZeros) {
    struct Case {
        CheckNumber number;
        const char* text;
        // Where next is nullptr, next() must return an empty optional.
        const char* next; // nullptr: none
    } cases[] = {
        {{101, 3}, "101", "102"},
        {{99, 2}, "99", "100"},
        {{99, 4}, "0099", "0100"},
        {{999, 4}, "0999", "1000"},
        {{9999, 4}, "9999", "10000"},
        {{0, 1}, "0", "1"},
        {{99'999'999'999'999'998ULL, 17}, "99999999999999998", "99999999999999999"},
        {{99'999'999'999'999'999ULL, 17}, "99999999999999999", "100000000000000000"},
        {{999'999'999'999'999'999ULL, 18}, "999999999999999999", nullptr},
    };
    // Each case checks text() on the literal, then on the successor, so the padding must carry
    // into the value next() returns.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.number.text(), c.text);
        const auto next = c.number.next();
        // Comparing against c.next != nullptr keeps the cases with no successor from reaching the
        // string comparison.
        ASSERT_EQ(next.has_value(), c.next != nullptr);
        if (next) {
            EXPECT_EQ(next->text(), c.next);
        }
    }
}

// nextCheckNumber takes the highest check number by value across the legend rows and the archive
// lines and returns its successor. It returns nothing when no number exists or the highest has no
// successor. Trace of "the wider of two equal numbers": "100" and "00100" tie at 100, the
// five-digit one wins, and the answer is "00101". A row whose only filled cell is the number (500)
// is skipped, while a voided row still counts.
TEST(NextCheckNumber, HighestOfLegendAndArchivePlusOne) {
    struct Case {
        const char* name;
        std::vector<LegendRow> rows;
        // Archive lines are raw text. The cases show a leading run of digits counts (" 150
        // 01/01/2004 ..." is 150), while "Note 999 typed by hand" adds nothing.
        std::vector<std::string> archive;
        std::optional<std::string> next;
    } cases[] = {
        {"empty register", {}, {}, std::nullopt},
        {"kind letters only",
         {makeRow("D", "03/01/2004", "10.00", "Pay"), makeRow("W", "03/02/2004", "-5.00", "Cash")},
         {"   B  03/03/2004      -1.00  Fee"},
         std::nullopt},
        {"legend only",
         {makeRow("101", "03/01/2004", "-1.00", "A"), makeRow("103", "03/02/2004", "-1.00", "B"),
          makeRow("102", "03/03/2004", "-1.00", "C")},
         {},
         "104"},
        {"archive holds the highest",
         {makeRow("101", "03/01/2004", "-1.00", "A")},
         {" 150  01/01/2004      -1.00  Old", " 149  01/01/2004      -1.00  Older"},
         "151"},
        {"numbers compare by value, not as text",
         {makeRow("99", "03/01/2004", "-1.00", "A"), makeRow("100", "03/01/2004", "-1.00", "B")},
         {},
         "101"},
        {"leading zeros carry on", {makeRow("0099", "03/01/2004", "-1.00", "A")}, {}, "0100"},
        {"the wider of two equal numbers",
         {makeRow("100", "03/01/2004", "-1.00", "A"), makeRow("00100", "03/01/2004", "-1.00", "B")},
         {},
         "00101"},
        {"a row holding only a number is the free check row",
         {makeRow("101", "03/01/2004", "-1.00", "A"), makeRow("500", "", "", "")},
         {},
         "102"},
        {"a void still used its number",
         {makeRow("101", "03/01/2004", "-1.00", "A"), makeRow("102", "03/01/2004", "0.00", "VOID: -3.00 B")},
         {},
         "103"},
        {"text and overlong runs of digits are no check numbers",
         {makeRow("101", "03/01/2004", "-1.00", "A"), makeRow("900A", "03/01/2004", "-1.00", "B"),
          makeRow("1234567890123456789", "03/01/2004", "-1.00", "C")},
         {"Note 999 typed by hand"},
         "102"},
        {"the longest number has no successor",
         {makeRow("999999999999999999", "03/01/2004", "-1.00", "A")},
         {},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Legend for each case, so rows from one case never reach the next.
        Legend legend;
        for (std::size_t r = 0; r < c.rows.size(); ++r)
            legend.row(r) = c.rows[r];
        // The archive goes in as plain strings; nextCheckNumber finds the number in each line
        // itself.
        const auto next = nextCheckNumber(legend, c.archive);
        ASSERT_EQ(next.has_value(), c.next.has_value());
        if (next) {
            EXPECT_EQ(next->text(), *c.next);
        }
    }
}

// findCheckNumberUse searches the legend first and the archive second, and reports where a number
// was first used. Row 1 is found rather than row 4, which reuses 101. The archived 101 is never
// reached because the legend match comes first.
TEST(FindCheckNumberUse, LegendFirstThenArchive) {
    Legend legend;
    legend.row(0) = makeRow("D", "03/01/2004", "100.00", "Salary");
    // The expected payee is the description's text before its first colon, without the padding
    // blanks.
    legend.row(1) = makeRow("101", "03/15/2004", "-45.00", "Acme Power   : May bill   : 1234");
    // A void keeps amount 0.00 and a "VOID:" prefix. The use must come back with isVoid set and
    // the payee taken from after the voided amount.
    legend.row(2) = makeRow("102", "03/16/2004", "0.00", "VOID: -9.00 Corner Shop   : milk");
    legend.row(3) = makeRow("300", "", "", ""); // free row: its number is not used yet
    legend.row(4) = makeRow("101", "03/20/2004", "-1.00", "Second use");
    const std::vector<std::string> archive = {" 101  01/02/2004      -7.00  Archived use",
                                              "  77  01/03/2004      -2.00  Only archived"};

    // Position is the zero-based row index in the source that matched.
    auto use = findCheckNumberUse("101", legend, archive);
    ASSERT_TRUE(use);
    EXPECT_EQ(use->source, EntrySource::Legend);
    EXPECT_EQ(use->position, 1u);
    EXPECT_EQ(use->date, "03/15/2004");
    EXPECT_EQ(use->payee, "Acme Power");
    EXPECT_FALSE(use->isVoid);

    // The query has leading zeros but matches the archived 77 by value. Position 1 is that line's
    // zero-based index in the archive.
    use = findCheckNumberUse("0077", legend, archive);
    ASSERT_TRUE(use);
    EXPECT_EQ(use->source, EntrySource::Archive);
    EXPECT_EQ(use->position, 1u);
    EXPECT_EQ(use->payee, "Only archived");

    use = findCheckNumberUse("102", legend, archive);
    ASSERT_TRUE(use);
    EXPECT_EQ(use->payee, "Corner Shop");
    EXPECT_TRUE(use->isVoid);

    // The free row's 300, an unused 103, the kind letter "D" and a header text all find no use.
    EXPECT_FALSE(findCheckNumberUse("300", legend, archive));
    EXPECT_FALSE(findCheckNumberUse("103", legend, archive));
    EXPECT_FALSE(findCheckNumberUse("D", legend, archive));
    EXPECT_FALSE(findCheckNumberUse("Check No", legend, archive));
}

// duplicateCheckNumberQuestion builds a yes/no prompt about the earlier use. The "on <date>"
// clause and the "for <payee>" clause are each left out when empty, and the source and position
// never appear in the text. duplicateCheckNumberText gives the same sentence without the question,
// using the number as typed but trimmed: " 0101 " prints as "0101" though the stored use is {101,
// 3}.
TEST(DuplicateCheckNumberMessage, NamesTheEarlierUse) {
    struct Case {
        CheckNumberUse use;
        const char* question;
    } cases[] = {
        {{{101, 3}, EntrySource::Legend, 1, "03/15/2004", "Acme Power", false},
         "Check number 101 was already used on 03/15/2004 for Acme Power. Print it again?"},
        {{{101, 3}, EntrySource::Legend, 1, "", "Acme Power", false},
         "Check number 101 was already used for Acme Power. Print it again?"},
        {{{101, 3}, EntrySource::Archive, 0, "03/15/2004", "", false},
         "Check number 101 was already used on 03/15/2004. Print it again?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(duplicateCheckNumberQuestion("101", c.use), c.question);
    }
    EXPECT_EQ(duplicateCheckNumberText(" 0101 ", cases[0].use),
              "Check number 0101 was already used on 03/15/2004 for Acme Power.");
}
