// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/BatchFile.h"

#include "support/LegendRows.h"

#include <gtest/gtest.h>

using namespace fernvale;
using test::makeRow;

namespace {

// Checks with no date field get this date.
const Date kToday{2004, 4, 1};

// Checks up to 101 in the legend and up to 150 in the archive: the sequence goes on at 151.
struct RegisterFixture {
    Legend legend;
    // The "D" deposit line carries no check number, so 150 is the archive's highest.
    std::vector<std::string> archive{" 150  03/01/2004     -10.00  Archived", "   D  03/02/2004      50.00  Deposit"};

    RegisterFixture() {
        // Duplicate messages name only the payee text before " : ", as in "for Acme Power."
        legend.row(0) = makeRow("101", "03/15/2004", "-45.00", "Acme Power   : May bill");
        legend.row(1) = makeRow("D", "03/16/2004", "100.00", "Salary");
    }
};

// Fixing today makes defaulted dates predictable; the locale defaults to enUS.
BatchSettings settingsFor(const LocaleFormat& locale = LocaleFormat::enUS()) {
    BatchSettings settings;
    settings.locale = locale;
    settings.today = kToday;
    return settings;
}

std::vector<std::string> problemTexts(const BatchPlan& plan) {
    std::vector<std::string> texts;
    for (const BatchProblem& p : plan.problems)
        texts.push_back(p.text());
    return texts;
}

// line is the line in the file, with header and blank lines counted; assigned is true when the
// number came from the sequence and not from the file.
struct PlannedCheck {
    int line;
    const char* amount;
    const char* payee;
    const char* memo;
    const char* number;
    Date date;
    bool assigned;
};

void expectChecks(const BatchPlan& plan, const std::vector<PlannedCheck>& expected) {
    ASSERT_EQ(plan.checks.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const BatchCheck& check = plan.checks[i];
        EXPECT_EQ(check.line, expected[i].line);
        EXPECT_EQ(check.entry.amountText, expected[i].amount);
        EXPECT_EQ(check.entry.payee, expected[i].payee);
        EXPECT_EQ(check.entry.memo, expected[i].memo);
        EXPECT_EQ(check.entry.checkNumber, expected[i].number);
        EXPECT_EQ(check.entry.date, expected[i].date);
        EXPECT_EQ(check.numberAssigned, expected[i].assigned);
    }
}

} // namespace

TEST(PlanBatch, NumbersFollowTheRegisterAndTheFile) {
    RegisterFixture fixture;
    const std::string file = "12.50,Acme Power,May bill,,2004-03-15\r\n"
                             " 7 , Corner Shop \r\n"
                             "\r\n"
                             "100.05,\"Smith, Jones \"\"& Co\"\"\",,500,2004-03-20\r\n"
                             "   ,  ,\r\n" // blanks only: skipped
                             "1,After,,,\r\n"
                             "0.05,\"Caf\xC3\xA9\",\"line one\"\r\n";
    const BatchPlan plan = planBatch(file, fixture.legend, fixture.archive, settingsFor());
    ASSERT_TRUE(plan.isReady()) << problemTexts(plan).front();
    expectChecks(plan, {
                           {1, "12.50", "Acme Power", "May bill", "151", {2004, 3, 15}, true},
                           {2, "7.00", "Corner Shop", "", "152", kToday, true},
                           {4, "100.05", "Smith, Jones \"& Co\"", "", "500", {2004, 3, 20}, false},
                           {6, "1.00", "After", "", "501", kToday, true},
                           {7, "0.05", "Caf\xE9", "line one", "502", kToday, true},
                       });
}

// A leading byte order mark and padded, mixed-case header names are accepted. Without a memo
// column the memo is empty. The given "0042" starts the sequence for an empty register, and the
// next check gets "0043" at the same width.
TEST(PlanBatch, HeaderNamesTheColumnsInAnyOrder) {
    Legend legend;
    const std::string file = "\xEF\xBB\xBF Payee ,NUMBER,Amount,date\r\n"
                             "Acme,0042,5,2004-03-01\r\n"
                             "Shop,,6.1,\r\n";
    const BatchPlan plan = planBatch(file, legend, {}, settingsFor());
    ASSERT_TRUE(plan.isReady()) << problemTexts(plan).front();
    expectChecks(plan, {
                           {2, "5.00", "Acme", "", "0042", {2004, 3, 1}, false},
                           {3, "6.10", "Shop", "", "0043", kToday, true},
                       });
}

// The file always writes amounts with '.', while the planned amount text uses the locale's
// separator: "1234.5" becomes "1234,50" with no thousands separator.
TEST(PlanBatch, AmountsReachTheComposerInTheLocalesForm) {
    LocaleFormat german = LocaleFormat::enUS();
    german.decimalSeparator = ',';
    Legend legend;
    const BatchPlan plan = planBatch("1234.5,Stadtwerke,,7\r\n", legend, {}, settingsFor(german));
    ASSERT_TRUE(plan.isReady()) << problemTexts(plan).front();
    expectChecks(plan, {{1, "1234,50", "Stadtwerke", "", "7", kToday, false}});
}

TEST(PlanBatch, ProblemsStopTheWholeBatch) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> problems;
    } cases[] = {
        {"empty file", "", {"the batch file holds no checks"}},
        {"header only", "amount,payee\r\n", {"the batch file holds no checks"}},
        {"broken quoting", "1,A\r\n2,B\"\r\n", {"line 2: a quote inside a field that does not start with one"}},
        {"unknown column",
         "amount,payee,amt\r\n1,A,2\r\n",
         {"line 1: the column \"amt\" is none of amount, payee, memo, number, date"}},
        {"column named twice", "amount,payee,Payee\r\n", {"line 1: the column \"payee\" is named twice"}},
        {"header without payee", "amount,memo\r\n1,x\r\n", {"line 1: the header has no \"payee\" column"}},
        {"three decimals", "12.345,A", {"line 1: the amount \"12.345\" is not an amount like 1234.50"}},
        {"thousands separator", "\"1,234.50\",A", {"line 1: the amount \"1,234.50\" is not an amount like 1234.50"}},
        {"negative amount", "-5,A", {"line 1: Invalid Check Amount"}},
        {"no amount", ",A", {"line 1: Invalid Check Amount"}},
        {"too many dollars", "2147483648,A", {"line 1: the amount has more dollars than a check can carry"}},
        {"largest amount", "2147483647.99,A\r\n-1,B", {"line 2: Invalid Check Amount"}},
        {"no payee", "5", {"line 1: no payee"}},
        {"payee placeholder", "5,Company Names", {"line 1: Invalid Company Name"}},
        {"payee of 41 characters", "5," + std::string(41, 'x'), {"line 1: the payee is longer than 40 characters"}},
        {"payee with a semicolon",
         "5,Acme;memo",
         {"line 1: the payee holds \";\", which the payee box takes as the start of a memo"}},
        {"payee with a line break",
         "5,\"Acme\r\nEvil\"",
         {"line 1: the payee holds a line break or another control character"}},
        {"memo with a tab", "5,Acme,\"a\tb\"", {"line 1: the memo holds a line break or another control character"}},
        {"payee beyond code page 1252",
         "5,\xE6\x97\xA5\xE6\x9C\xAC",
         {"line 1: the payee holds characters that a check's code page cannot hold"}},
        {"malformed UTF-8", "5,Caf\xE9", {"line 1: the payee holds characters that a check's code page cannot hold"}},
        {"number with a letter",
         "5,A,,12A",
         {"line 1: the check number \"12A\" is not a whole number of at most 18 digits"}},
        {"number placeholder",
         "5,A,,Check No",
         {"line 1: the check number \"Check No\" is not a whole number of at most 18 digits"}},
        {"date not ISO", "5,A,,,03/15/2004", {"line 1: the date \"03/15/2004\" is not a date like 2004-03-15"}},
        {"no such day", "5,A,,,2004-02-30", {"line 1: the date \"2004-02-30\" is not a date like 2004-03-15"}},
        {"six fields", "5,A,,,,x", {"line 1: more than the 5 fields of a check"}},
        {"twice in the batch", "5,A,,200\r\n6,B,,0200", {"line 2: check number 0200 is also on line 1"}},
        {"a number assigned before the file names it",
         "5,A\r\n6,B,,151",
         {"line 2: check number 151 is also on line 1"}},
        {"already in the legend",
         "5,A,,101",
         {"line 1: check number 101 was already used on 03/15/2004 for Acme Power."}},
        {"already in the archive",
         "5,A,,150",
         {"line 1: check number 150 was already used on 03/01/2004 for Archived."}},
        {"every problem, in line order",
         "x,A\r\n5,,,,2004-13-01\r\n6,C,,101",
         {"line 1: the amount \"x\" is not an amount like 1234.50", "line 2: no payee",
          "line 2: the date \"2004-13-01\" is not a date like 2004-03-15",
          "line 3: check number 101 was already used on 03/15/2004 for Acme Power."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterFixture fixture;
        const BatchPlan plan = planBatch(c.file, fixture.legend, fixture.archive, settingsFor());
        EXPECT_FALSE(plan.isReady());
        EXPECT_TRUE(plan.checks.empty());
        EXPECT_EQ(problemTexts(plan), c.problems);
    }
}

// A number given below the sequence never takes it back: after 300 comes 301, 160 leaves the
// sequence alone, and D gets 302. 000999 plus one keeps six digits, giving 001000.
TEST(PlanBatch, SequenceRules) {
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::string> numbers;
    } cases[] = {
        // A lower number given in the file does not take the sequence back.
        {"lower number", "1,A,,50\r\n1,B", {"50", "151"}},
        {"higher number moves the sequence on", "1,A,,300\r\n1,B\r\n1,C,,160\r\n1,D", {"300", "301", "160", "302"}},
        {"leading zeros carry on", "1,A,,000999\r\n1,B", {"000999", "001000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegisterFixture fixture;
        const BatchPlan plan = planBatch(c.file, fixture.legend, fixture.archive, settingsFor());
        ASSERT_TRUE(plan.isReady()) << problemTexts(plan).front();
        std::vector<std::string> numbers;
        for (const BatchCheck& check : plan.checks)
            numbers.push_back(check.entry.checkNumber);
        EXPECT_EQ(numbers, c.numbers);
    }
}

TEST(PlanBatch, AnEmptyRegisterNeedsAFirstNumber) {
    Legend legend;
    BatchPlan plan = planBatch("5,A\r\n6,B", legend, {}, settingsFor());
    EXPECT_EQ(problemTexts(plan),
              (std::vector<std::string>{"line 1: no number to continue from (the legend and the archive hold no "
                                        "check number); give this check's number",
                                        "line 2: no number to continue from (the legend and the archive hold no "
                                        "check number); give this check's number"}));
    plan = planBatch("5,A,,1\r\n6,B", legend, {}, settingsFor());
    ASSERT_TRUE(plan.isReady());
    EXPECT_EQ(plan.checks[1].entry.checkNumber, "2");
}

// The allow flag lets through numbers already in the legend (101) and the archive (150), but not a
// repeat within one batch.
TEST(PlanBatch, RegisterDuplicatesPassWhenAllowed) {
    RegisterFixture fixture;
    BatchSettings settings = settingsFor();
    settings.allowRegisterDuplicates = true;
    BatchPlan plan = planBatch("5,A,,101\r\n6,B,,150", fixture.legend, fixture.archive, settings);
    ASSERT_TRUE(plan.isReady()) << problemTexts(plan).front();
    EXPECT_EQ(plan.checks.size(), 2u);
    // Two checks of one batch with the same number are never allowed.
    plan = planBatch("5,A,,101\r\n6,B,,101", fixture.legend, fixture.archive, settings);
    EXPECT_EQ(problemTexts(plan), std::vector<std::string>{"line 2: check number 101 is also on line 1"});
}

TEST(PlanBatch, FileBounds) {
    RegisterFixture fixture;
    BatchSettings settings = settingsFor();
    // With two records allowed, the third record is reported at its line; the default limit on
    // line length is 4096 characters, which the quoted 5000-character field exceeds.
    settings.limits.maxRecords = 2;
    BatchPlan plan = planBatch("1,A\r\n2,B\r\n3,C\r\n", fixture.legend, fixture.archive, settings);
    EXPECT_EQ(problemTexts(plan), std::vector<std::string>{"line 3: more than 2 records"});

    settings = settingsFor();
    plan = planBatch("1,\"" + std::string(5000, 'x') + "\"", fixture.legend, fixture.archive, settings);
    EXPECT_EQ(problemTexts(plan), std::vector<std::string>{"line 1: longer than 4096 characters"});
}
