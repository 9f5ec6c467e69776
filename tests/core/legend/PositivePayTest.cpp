// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/PositivePay.h"

#include "support/LegendRows.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace fernvale;
using test::makeRow;

namespace {

// A March 2004 request for an account with leading zeros, which must stay as text in the output.
PositivePayRequest march2004(bool withHeader = false) {
    PositivePayRequest request;
    request.account = "000123456789";
    request.from = Date{2004, 3, 1};
    request.to = Date{2004, 3, 31};
    request.withHeader = withHeader;
    return request;
}

} // namespace

TEST(PositivePay, ChecksOfTheRangeOrderedByNumber) {
    Legend legend;
    legend.row(0) = makeRow("D", "03/02/2004", "500.00", "Salary");
    legend.row(1) = makeRow("105", "03/31/2004", "-12.00", "Last day   : memo   : 1234");
    legend.row(2) = makeRow("103", "03/10/2004", "0.00", "VOID: -45.00 Acme Power   : May bill");
    legend.row(3) = makeRow("104", "04/01/2004", "-1.00", "Too late");
    legend.row(4) = makeRow("W", "03/05/2004", "-20.00", "Cash");
    legend.row(5) = makeRow("0102", "03/01/2004", "-1234.5", "Caf\xE9, \"Chez Paul\"");
    legend.row(6) = makeRow("106", "", "", "");                             // the free check row
    legend.row(7) = makeRow("107", "03/20/2004", "0.00", "VOID:  Spoiled"); // voided without an amount
    const std::vector<std::string> archive = {"  99  02/29/2004     -10.00  Too early",
                                              " 100  03/01/2004     -10.00  First day"};

    // Only cheques dated within the range are written, ordered by number: 100, 102, 103, 105, 107.
    // "D", "W" and the number-only row 106 are not written and raise no problem. 99 and 104 fall
    // outside the dates. "0102" is written as 102, -1234.5 as 1234.50, and the payee loses its
    // memo and verification parts.
    const auto exported = exportPositivePay(legend, archive, march2004(), LocaleFormat::enUS());
    ASSERT_TRUE(exported);
    // The single byte 0xE9 comes out as the two-byte UTF-8 form. A field holding a comma or quote
    // is quoted, with inner quotes doubled. A void takes its amount from the VOID text and is
    // flagged V; 107 has no amount there, so it is written as 0.00.
    EXPECT_EQ(exported->bytes, "000123456789,100,03/01/2004,10.00,First day,\r\n"
                               "000123456789,102,03/01/2004,1234.50,\"Caf\xC3\xA9, \"\"Chez Paul\"\"\",\r\n"
                               "000123456789,103,03/10/2004,45.00,Acme Power,V\r\n"
                               "000123456789,105,03/31/2004,12.00,Last day,\r\n"
                               "000123456789,107,03/20/2004,0.00,Spoiled,V\r\n");
    EXPECT_EQ(exported->entryCount, 5u);
    EXPECT_TRUE(exported->problems.empty());
}

TEST(PositivePay, HeaderAndTheLocalesForms) {
    LocaleFormat german = LocaleFormat::enUS();
    german.dateSeparator = '.';
    german.decimalSeparator = ',';
    Legend legend;
    // The legend date uses the locale's dot and the amount its comma. The output still uses
    // slashes and a decimal point.
    legend.row(0) = makeRow("101", "03.15.2004", "-45,5", "Strom");
    const auto exported = exportPositivePay(legend, {}, march2004(true), german);
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->bytes, "Account Number,Check Number,Issue Date,Amount,Payee,Void\r\n"
                               "000123456789,101,03/15/2004,45.50,Strom,\r\n");
}

TEST(PositivePay, LinesThatCannotBeTrustedAreListed) {
    Legend legend;
    legend.row(0) = makeRow("101", "3/40/2004", "-1.00", "Bad date");
    legend.row(1) = makeRow("102", "03/02/2004", "12,00", "Bad amount");
    legend.row(2) = makeRow("103A", "03/03/2004", "-1.00", "Not a number");
    legend.row(3) = makeRow("104B", "05/03/2004", "-1.00", "Out of range, not listed");
    legend.row(4) = makeRow("105", "03/04/2004", "-2.00", "Good");
    const std::vector<std::string> archive = {"a note"};
    const auto exported = exportPositivePay(legend, archive, march2004(), LocaleFormat::enUS());
    ASSERT_TRUE(exported);
    // Of the five rows only 105 survives. The bad date, the amount "12,00" under the US locale and
    // the number "103A" are each reported. "104B" is dated May, outside the range, so it is
    // dropped without a problem.
    EXPECT_EQ(exported->bytes, "000123456789,105,03/04/2004,2.00,Good,\r\n");
    std::vector<std::string> texts;
    for (const RegisterProblem& p : exported->problems)
        texts.push_back(p.text());
    // Archive problems come before legend problems, and legend rows are counted from 1, so row(0)
    // is reported as row 1.
    const std::vector<std::string> expected = {
        "archive line 1: not in the archive's column layout; left out",
        "legend row 1: the date \"3/40/2004\" is not a date; left out",
        "legend row 2: the amount \"12,00\" does not read; left out",
        "legend row 3: the check number \"103A\" is not a whole number; left out",
    };
    EXPECT_EQ(texts, expected);
}

TEST(PositivePay, RefusesABadAccountOrRange) {
    struct Case {
        const char* name;
        std::string account;
        Date from;
        Date to;
        bool accepted;
    } cases[] = {
        {"one day", "12345", {2004, 3, 1}, {2004, 3, 1}, true},
        {"blanks around the account", "  12-345 ", {2004, 3, 1}, {2004, 3, 1}, true},
        {"34 characters", std::string(34, '9'), {2004, 3, 1}, {2004, 3, 2}, true},
        {"35 characters", std::string(35, '9'), {2004, 3, 1}, {2004, 3, 2}, false},
        {"empty account", "   ", {2004, 3, 1}, {2004, 3, 2}, false},
        {"line break in the account", "123\n456", {2004, 3, 1}, {2004, 3, 2}, false},
        {"not ASCII", "123\xE9", {2004, 3, 1}, {2004, 3, 2}, false},
        {"range backwards", "12345", {2004, 3, 2}, {2004, 3, 1}, false},
        {"no such day", "12345", {2004, 2, 30}, {2004, 3, 1}, false},
    };
    Legend legend;
    legend.row(0) = makeRow("101", "03/01/2004", "-1.00", "A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PositivePayRequest request;
        request.account = c.account;
        request.from = c.from;
        request.to = c.to;
        // The account is trimmed before it is checked. It must then be non-empty, at most 34
        // characters, ASCII and free of line breaks. The range must run forwards over real dates,
        // and a one-day range is allowed. Every rejection has the code Refused.
        const auto exported = exportPositivePay(legend, {}, request, LocaleFormat::enUS());
        EXPECT_EQ(exported.hasValue(), c.accepted);
        if (!exported) {
            EXPECT_EQ(exported.error().code, ErrorCode::Refused);
        }
    }
    PositivePayRequest request = march2004();
    request.account = "  12-345 ";
    // The trimmed account is what goes into the file.
    EXPECT_EQ(exportPositivePay(legend, {}, request, LocaleFormat::enUS())->bytes, "12-345,101,03/01/2004,1.00,A,\r\n");
}

TEST(CheckNumberRanges, AddJoinsNeighboursAndReadsBack) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> added;
        std::string written;
    } cases[] = {
        {"nothing", {}, ""},
        {"one", {7}, "7"},
        {"a run in any order", {3, 1, 2, 5, 4}, "1-5"},
        {"a gap stays", {1001, 1002, 1004}, "1001-1002,1004"},
        {"the gap filled joins both sides", {1001, 1002, 1004, 1003}, "1001-1004"},
        {"twice is once", {9, 9, 10, 9}, "9-10"},
        {"below the first", {10, 12, 8}, "8,10,12"},
        {"the largest number",
         {18446744073709551615u, 18446744073709551614u},
         "18446744073709551614-18446744073709551615"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NumberRanges ranges;
        for (const std::uint64_t number : c.added)
            addNumber(ranges, number);
        EXPECT_EQ(formatNumberRanges(ranges), c.written);
        // Parsing is the exact inverse, so formatting the parsed result gives the same text. In
        // the largest case, joining the two top uint64 values must not overflow.
        EXPECT_EQ(parseNumberRanges(c.written), std::optional<NumberRanges>(ranges));
        for (const std::uint64_t number : c.added)
            EXPECT_TRUE(containsNumber(ranges, number)) << number;
    }
    // Rejected texts include a backward range, a repeated number, an unordered list, overlapping
    // pieces, pieces that touch and should have been joined ("1-2,3"), empty pieces, a sign or
    // missing end, and values over the uint64 maximum.
    for (const char* bad : {"5-3", "1,1", "3,1", "1-3,2", "1-2,3", "x", "1,,2", "-5", "1-", "123456789012345678901",
                            "18446744073709551616"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseNumberRanges(bad));
    }
}

TEST(CheckNumberRanges, ScatteredNumbersStayOneShortLine) {
    NumberRanges ranges;
    // The even numbers 2, 4, ... give kMaxNumberRanges + 50 separate numbers, so 50 more ranges
    // than the cap.
    for (std::uint64_t number = 2; number <= 2 * (kMaxNumberRanges + 50); number += 2)
        addNumber(ranges, number);
    EXPECT_EQ(ranges.size(), kMaxNumberRanges);
    // The oldest were joined; the newest are kept as they are.
    EXPECT_TRUE(containsNumber(ranges, 3));
    EXPECT_FALSE(containsNumber(ranges, 2 * (kMaxNumberRanges + 50) - 1));
    EXPECT_TRUE(parseNumberRanges(formatNumberRanges(ranges)));
}

// Checks 101 and 102 were sent; 103 and the post-dated 104 were not.
TEST(PositivePay, EveryCheckNotYetSentIsOfferedAndWhatTheDatesLeaveOutIsNamed) {
    Legend legend;
    legend.row(0) = makeRow("101", "03/01/2004", "-1.00", "Sent");
    legend.row(1) = makeRow("102", "03/20/2004", "-2.00", "Sent too");
    legend.row(2) = makeRow("103", "03/10/2004", "-3.00", "Written after the last file, dated before it");
    legend.row(3) = makeRow("104", "05/01/2004", "-4.00", "Post-dated");
    legend.row(4) = makeRow("D", "06/01/2004", "9.00", "A deposit is no check");
    NumberRanges sent;
    addNumber(sent, 101);
    addNumber(sent, 102);

    // The offered dates run from the earliest to the latest unsent cheque: 103 on 03/10 and 104 on
    // 05/01. The deposit is no cheque, and the sent 101 and 102 do not count.
    const DateRange offered = unsentCheckDates(legend, {}, sent, LocaleFormat::enUS(), Date{2004, 3, 25});
    EXPECT_EQ(formatIsoDate(offered.from), "2004-03-10");
    EXPECT_EQ(formatIsoDate(offered.to), "2004-05-01");
    PositivePayRequest request = march2004();
    request.from = offered.from;
    request.to = offered.to;
    request.sent = &sent;
    // With sent set, the export also reports which numbers it wrote and which unsent cheques the
    // dates left out.
    auto exported = exportPositivePay(legend, {}, request, LocaleFormat::enUS());
    ASSERT_TRUE(exported);
    // 102 falls in the dates and goes again: the dates are the user's to narrow.
    EXPECT_EQ(exported->written, (std::vector<std::uint64_t>{102, 103, 104}));
    EXPECT_TRUE(exported->leftOut.empty());

    // "This month so far" would leave the post-dated check out: it is named, the sent 101 is not.
    request.from = Date{2004, 3, 1};
    request.to = Date{2004, 3, 25};
    exported = exportPositivePay(legend, {}, request, LocaleFormat::enUS());
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->written, (std::vector<std::uint64_t>{101, 102, 103}));
    // 101 is now in the dates and written again. The post-dated 104 is the only unsent cheque
    // outside them, and 101, already sent, would not be named in any case.
    EXPECT_EQ(leftOutText(exported->leftOut), "1 check not yet sent is outside the dates: 104 (2004-05-01)");

    addNumber(sent, 103);
    addNumber(sent, 104);
    const DateRange none = unsentCheckDates(legend, {}, sent, LocaleFormat::enUS(), Date{2004, 3, 25});
    // With nothing left unsent, both ends fall back to the date passed in.
    EXPECT_EQ(formatIsoDate(none.from), "2004-03-25");
    EXPECT_EQ(formatIsoDate(none.to), "2004-03-25");

    std::vector<LeftOutCheck> many;
    for (std::uint64_t number = 1; number <= 12; ++number)
        many.push_back({number, Date{2004, 4, 1}});
    // The text names at most ten cheques and counts the rest as "and N more".
    EXPECT_EQ(leftOutText(many), "12 checks not yet sent are outside the dates: 1 (2004-04-01), 2 (2004-04-01), "
                                 "3 (2004-04-01), 4 (2004-04-01), 5 (2004-04-01), 6 (2004-04-01), 7 (2004-04-01), "
                                 "8 (2004-04-01), 9 (2004-04-01), 10 (2004-04-01) and 2 more");
}

// For the bank the account and payee go as they are meant; for a spreadsheet the file says it is
// UTF-8, the account keeps its zeros as text and a payee that would compute stays text.
TEST(PositivePay, TheSpreadsheetFormKeepsTheAccountAsTextAndRunsNoFormula) {
    Legend legend;
    // The payee starts with '=', so a spreadsheet would read it as a formula.
    legend.row(0) = makeRow("101", "03/01/2004", "-1.00", "=HYPERLINK(\"http://evil.example\",\"Pay\")");
    legend.row(1) = makeRow("102", "03/02/2004", "-2.00", "Caf\xE9 M\xFCller");
    struct Case {
        const char* name;
        ExportEncoding encoding;
        FieldSafety safety;
        std::string bytes;
    } cases[] = {
        {"for the bank", ExportEncoding::Utf8, FieldSafety::SpreadsheetSafe,
         "000123456789,101,03/01/2004,1.00,\"'=HYPERLINK(\"\"http://evil.example\"\",\"\"Pay\"\")\",\r\n"
         "000123456789,102,03/02/2004,2.00,Caf\xC3\xA9 M\xC3\xBCller,\r\n"},
        {"for the bank, raw", ExportEncoding::Utf8, FieldSafety::Raw,
         "000123456789,101,03/01/2004,1.00,\"=HYPERLINK(\"\"http://evil.example\"\",\"\"Pay\"\")\",\r\n"
         "000123456789,102,03/02/2004,2.00,Caf\xC3\xA9 M\xC3\xBCller,\r\n"},
        {"for a spreadsheet", ExportEncoding::Utf8WithBom, FieldSafety::SpreadsheetSafe,
         "\xEF\xBB\xBF'000123456789,101,03/01/2004,1.00,\"'=HYPERLINK(\"\"http://evil.example\"\",\"\"Pay\"\")\",\r\n"
         "'000123456789,102,03/02/2004,2.00,Caf\xC3\xA9 M\xC3\xBCller,\r\n"},
        {"the old code page", ExportEncoding::CodePage1252, FieldSafety::SpreadsheetSafe,
         "000123456789,101,03/01/2004,1.00,\"'=HYPERLINK(\"\"http://evil.example\"\",\"\"Pay\"\")\",\r\n"
         "000123456789,102,03/02/2004,2.00,Caf\xE9 M\xFCller,\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PositivePayRequest request = march2004();
        request.encoding = c.encoding;
        request.safety = c.safety;
        // SpreadsheetSafe puts an apostrophe before a payee starting with '='. Raw leaves it as it
        // is. Utf8WithBom adds the BOM and an apostrophe before the account so its zeros stay
        // text. CodePage1252 writes é and ü as single bytes.
        const auto exported = exportPositivePay(legend, {}, request, LocaleFormat::enUS());
        ASSERT_TRUE(exported);
        EXPECT_EQ(exported->bytes, c.bytes);
    }
}

// Two runs record what each sent into the settings file as it is then, keeping everything else.
TEST(PositivePay, TheRecordOfWhatWasSentAddsToTheFileAsItIs) {
    test::TempFolder folder;
    const auto file = folder / "Fernvale.ini";
    folder.write("Fernvale.ini", "[Register]\r\nNumberInSequence=FALSE\r\n[Other]\r\nKept=1\r\n");
    const std::vector<std::uint64_t> first = {1001, 1002, 1004};
    // The first run records 1001-1002,1004. The second adds 1003, and the record becomes one
    // range, 1001-1004.
    ASSERT_TRUE(recordPositivePaySent(file, "000123", Date{2026, 3, 1}, Date{2026, 3, 31}, first));
    const std::vector<std::uint64_t> second = {1003};
    ASSERT_TRUE(recordPositivePaySent(file, "000123", Date{2026, 4, 1}, Date{2026, 4, 30}, second));
    // The keys go into the [Register] section after its existing key, and [Other] stays untouched.
    // From and To hold only the latest run's dates.
    EXPECT_EQ(folder.read("Fernvale.ini"), "[Register]\r\nNumberInSequence=FALSE\r\nAccountNumber=000123\r\n"
                                           "PositivePaySent=1001-1004\r\nPositivePayFrom=2026-04-01\r\n"
                                           "PositivePayTo=2026-04-30\r\n[Other]\r\nKept=1\r\n");
    const auto record = loadPositivePayRecord(file);
    ASSERT_TRUE(record);
    EXPECT_EQ(formatNumberRanges(record->sent), "1001-1004");
    EXPECT_EQ(formatIsoDate(*record->lastFrom), "2026-04-01");
    EXPECT_EQ(formatIsoDate(*record->lastTo), "2026-04-30");

    // A damaged record reads as nothing sent, so every check is offered again rather than none.
    folder.write("Fernvale.ini", "[Register]\r\nPositivePaySent=9-1\r\n");
    // "9-1" does not parse, yet loading still succeeds, with an empty sent set.
    EXPECT_TRUE(loadPositivePayRecord(file)->sent.empty());
    EXPECT_FALSE(recordPositivePaySent(file, "1\n2", Date{2026, 3, 1}, Date{2026, 3, 31}, first));
    // An account with a line break is refused, and the settings file is left byte for byte as it
    // was.
    EXPECT_EQ(folder.read("Fernvale.ini"), "[Register]\r\nPositivePaySent=9-1\r\n");
}

// A file counts as sent only once it is written; a refused export, or a writer that fails, leaves
// the record as it was, and a settings file that refuses the record does not unsend the file.
TEST(PositivePay, SendingCountsTheChecksOnlyOnceTheFileIsWritten) {
    test::TempFolder folder;
    const auto settings = folder / "Fernvale.ini";
    Legend legend;
    legend.row(0) = makeRow("101", "03/10/2004", "-12.00", "Acme");
    std::string written;
    const auto keep = [&written](const std::string& bytes) -> Status {
        written = bytes;
        return Ok{};
    };

    // The writer's own error code becomes WriteFailed while its detail is passed on, and no
    // settings file is created.
    const auto failed =
        sendPositivePay(settings, legend, {}, march2004(), LocaleFormat::enUS(), [](const std::string&) -> Status {
            return makeError(ErrorCode::FileNotFound, "no such folder");
        });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, ErrorCode::WriteFailed);
    EXPECT_EQ(failed.error().detail, "no such folder");
    EXPECT_FALSE(std::filesystem::exists(settings));

    PositivePayRequest noAccount = march2004();
    noAccount.account.clear();
    // A refused export never reaches the writer, and its error is not WriteFailed.
    const auto refused = sendPositivePay(settings, legend, {}, noAccount, LocaleFormat::enUS(), keep);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().code, ErrorCode::WriteFailed);
    EXPECT_TRUE(written.empty());

    const auto sent = sendPositivePay(settings, legend, {}, march2004(), LocaleFormat::enUS(), keep);
    ASSERT_TRUE(sent);
    EXPECT_EQ(written, "000123456789,101,03/10/2004,12.00,Acme,\r\n");
    // After a successful write the record holds 101, and notRemembered stays false.
    EXPECT_FALSE(sent->notRemembered);
    EXPECT_EQ(formatNumberRanges(loadPositivePayRecord(settings)->sent), "101");

    // A settings file past its size limit is never written over; the file still went out.
    folder.write("Fernvale.ini", std::string(2 * 1024 * 1024, 'x'));
    // The 2 MiB settings file is over the size limit. The send still succeeds and only sets
    // notRemembered, and the file keeps its size.
    const auto unremembered = sendPositivePay(settings, legend, {}, march2004(), LocaleFormat::enUS(), keep);
    ASSERT_TRUE(unremembered);
    EXPECT_TRUE(unremembered->notRemembered);
    EXPECT_EQ(folder.read("Fernvale.ini").size(), 2u * 1024 * 1024);
}
