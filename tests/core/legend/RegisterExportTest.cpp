// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/RegisterExport.h"

#include "support/LegendRows.h"
#include "support/QifReader.h"
#include "support/TempFolder.h"
#include "support/ToolRunner.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

using namespace fernvale;
using test::makeRow;
using test::QifFile;
using test::readQif;

namespace {

// A legend and an archive with one of everything an export meets: a check with memo and
// verification, a deposit whose payee holds a comma, a blank row, a void whose payee holds quotes
// and an accented letter, a date without leading zeros, an unreadable date and amount, a row
// without a date and a euro sign (0x80 in code page 1252), an archive line and a note in no layout.
struct RegisterFixture {
    // Rows 0, 1 and 3 to 6 are filled and row 2 stays blank; problem texts count rows from one, so
    // row(5) is reported as "legend row 6".
    Legend legend;
    std::vector<std::string> archive;

    RegisterFixture() {
        // With both switches on, the transaction splits at "   : " into payee "Acme Power", memo
        // "May bill" and verification "1234ABCD".
        legend.row(0) = makeRow("101", "03/15/2004", "-45.00", "Acme Power   : May bill   : 1234ABCD");
        legend.row(1) = makeRow("D", "03/16/2004", "100", "Salary, March");
        // A void keeps its 0.00 amount, and its whole transaction text, "VOID: -9.50" included, is
        // exported as the payee.
        legend.row(3) = makeRow("102", "03/17/2004", "0.00", "VOID: -9.50 Caf\xE9 \"Le Coin\"");
        // "3/5/2004" reads and is written with leading zeros: 2004-03-05 in CSV and 03/05/2004 in
        // QIF; "-20" becomes "-20.00".
        legend.row(4) = makeRow("W", "3/5/2004", "-20", "Cash");
        // Neither the date nor the amount reads, so this one row gives two problems, and both
        // values are exported as written.
        legend.row(5) = makeRow("103", "13/45/2004", "abc", "Broken");
        // With no date the row is still exported, with an empty date field and one problem.
        legend.row(6) = makeRow("B", "", "-1.5", "Fee \x80");
        archive = {" 100  03/01/2004     -12.34  Archived   : memo", "typed note"};
    }
};

// Both legend switches are on, so memo and verification get columns of their own; the output is
// UTF-8 without a byte order mark.
const ExportOptions kBothSwitches{ExportEncoding::Utf8, LegendSwitches{true, true}};

// Collects each problem's text in the order the export reported it.
std::vector<std::string> problemTexts(const RegisterExport& exported) {
    std::vector<std::string> texts;
    for (const RegisterProblem& p : exported.problems)
        texts.push_back(p.text());
    return texts;
}

// Archive lines come first, then legend rows in row order.
const std::vector<std::string> kExpectedProblems = {
    "archive line 2: not in the archive's column layout; left out",
    "legend row 6: the date \"13/45/2004\" is not a date; exported as written",
    "legend row 6: the amount \"abc\" does not read; exported as written",
    "legend row 7: no date; exported without one",
};

// The values every reader must find, in UTF-8.
const std::vector<std::vector<std::string>> kExpectedCsvValues = {
    {"number", "date", "amount", "payee", "memo", "verification", "archived"},
    {"100", "2004-03-01", "-12.34", "Archived", "memo", "", "yes"},
    {"101", "2004-03-15", "-45.00", "Acme Power", "May bill", "1234ABCD", "no"},
    {"D", "2004-03-16", "100.00", "Salary, March", "", "", "no"},
    {"102", "2004-03-17", "0.00", "VOID: -9.50 Caf\xC3\xA9 \"Le Coin\"", "", "", "no"},
    {"W", "2004-03-05", "-20.00", "Cash", "", "", "no"},
    {"103", "13/45/2004", "abc", "Broken", "", "", "no"},
    {"B", "", "-1.50", "Fee \xE2\x82\xAC", "", "", "no"},
};

// Turns each pair of hex digits into one byte; an odd trailing digit is ignored, and std::stoi
// throws on a pair that is not hex.
std::string fromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

} // namespace

TEST(RegisterCsvExport, ExactBytesAndProblems) {
    RegisterFixture fixture;
    const RegisterExport exported =
        exportRegisterCsv(fixture.legend, fixture.archive, kBothSwitches, LocaleFormat::enUS());
    // Archive entries precede legend rows and every record ends in CR LF; a field with a comma or
    // quote is put in double quotes with inner quotes doubled, and code-page bytes come out as
    // UTF-8.
    EXPECT_EQ(exported.bytes, "number,date,amount,payee,memo,verification,archived\r\n"
                              "100,2004-03-01,-12.34,Archived,memo,,yes\r\n"
                              "101,2004-03-15,-45.00,Acme Power,May bill,1234ABCD,no\r\n"
                              "D,2004-03-16,100.00,\"Salary, March\",,,no\r\n"
                              "102,2004-03-17,0.00,\"VOID: -9.50 Caf\xC3\xA9 \"\"Le Coin\"\"\",,,no\r\n"
                              "W,2004-03-05,-20.00,Cash,,,no\r\n"
                              "103,13/45/2004,abc,Broken,,,no\r\n"
                              "B,,-1.50,Fee \xE2\x82\xAC,,,no\r\n");
    // Seven entries: the one archive line in layout plus the six filled legend rows; the blank row
    // and the archive note are not counted.
    EXPECT_EQ(exported.entryCount, 7u);
    EXPECT_EQ(problemTexts(exported), kExpectedProblems);
}

TEST(RegisterCsvExport, PythonsCsvModuleReadsTheValuesBack) {
    // The test is skipped when this build-time path is empty, ends in NOTFOUND or names no
    // existing file.
    const std::string python = FERNVALE_PYTHON3;
    if (python.empty() || python.ends_with("NOTFOUND") || !std::filesystem::exists(python))
        GTEST_SKIP() << "python3 is not installed";
    RegisterFixture fixture;
    const RegisterExport exported =
        exportRegisterCsv(fixture.legend, fixture.archive, kBothSwitches, LocaleFormat::enUS());
    test::TempFolder folder;
    folder.write("register.csv", exported.bytes);
    // Each path is put in single quotes so a space inside it stays part of one argument.
    const test::ToolRun run =
        test::runTool("'" + python + "' '" FERNVALE_CSV_READBACK "' '" + (folder / "register.csv").string() + "'");
    // On failure the script's output is shown to explain why.
    ASSERT_EQ(run.status, 0) << run.out;

    // The script prints one record per line, each field as hex separated by whitespace and "-" for
    // an empty field, so commas, quotes and non-ASCII bytes reach this parser unchanged.
    std::vector<std::vector<std::string>> values;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> record;
        std::istringstream fields(line);
        for (std::string field; fields >> field;)
            record.push_back(field == "-" ? std::string() : fromHex(field));
        values.push_back(record);
    }
    // The CSV quoting must undo to exactly these values, the quoted payees and UTF-8 text
    // included.
    EXPECT_EQ(values, kExpectedCsvValues);
}

TEST(RegisterCsvExport, LegendAloneAndCodePageBytes) {
    RegisterFixture fixture;
    ExportOptions options = kBothSwitches;
    // Code page 1252 output keeps the legend's single bytes instead of turning them into UTF-8
    // sequences.
    options.encoding = ExportEncoding::CodePage1252;
    const RegisterExport exported = exportRegisterCsv(fixture.legend, {}, options, LocaleFormat::enUS());
    // Without an archive only the six filled legend rows remain, so no entry is marked "yes" as
    // archived.
    EXPECT_EQ(exported.entryCount, 6u);
    EXPECT_EQ(exported.bytes.find("yes"), std::string::npos);
    EXPECT_NE(exported.bytes.find("Caf\xE9 "), std::string::npos);
    // The 0x80 byte is written unchanged, and the comma right after it shows the payee field ends
    // there.
    EXPECT_NE(exported.bytes.find("Fee \x80,"), std::string::npos);
    EXPECT_EQ(exported.problems.size(), 3u); // the archive's note is not read at all
}

TEST(RegisterCsvExport, AmountsAndDatesInTheLocalesForms) {
    // Starts from the US form and changes only the date and decimal separators.
    LocaleFormat german = LocaleFormat::enUS();
    german.dateSeparator = '.';
    german.decimalSeparator = ',';
    Legend legend;
    // "-1234,5" reads with the comma as decimal mark and is written as -1234.50, with a dot and
    // padded to two decimals.
    legend.row(0) = makeRow("101", "03.15.2004", "-1234,5", "Strom");
    legend.row(1) = makeRow("D", "03/16/2004", "1.234,50", "Lohn"); // a thousands separator never reads
    const RegisterExport exported = exportRegisterCsv(legend, {}, {}, german);
    // The slash date of row 1 still reads in this locale; the amount that does not read is written
    // as it stands and quoted because it holds a comma.
    EXPECT_EQ(exported.bytes, "number,date,amount,payee,memo,verification,archived\r\n"
                              "101,2004-03-15,-1234.50,Strom,,,no\r\n"
                              "D,2004-03-16,\"1.234,50\",Lohn,,,no\r\n");
    ASSERT_EQ(exported.problems.size(), 1u);
    // Legend row(1) is reported as row 2.
    EXPECT_EQ(exported.problems[0].text(), "legend row 2: the amount \"1.234,50\" does not read; exported as written");
}

TEST(RegisterQifExport, AnIndependentReaderFindsEveryTransaction) {
    RegisterFixture fixture;
    const RegisterExport exported =
        exportRegisterQif(fixture.legend, fixture.archive, kBothSwitches, LocaleFormat::enUS());
    EXPECT_EQ(problemTexts(exported), kExpectedProblems);
    EXPECT_EQ(exported.entryCount, 7u);

    // readQif parses the bytes separately from the exporter; an empty error means it accepted the
    // whole file.
    const QifFile qif = readQif(exported.bytes);
    ASSERT_EQ(qif.error, "");
    EXPECT_EQ(qif.type, "Bank");
    using Fields = std::map<char, std::string>;
    // N appears only for numeric check numbers, so the D, W and B rows have none; the unreadable
    // date and amount are kept as written, and the missing date gives an empty D.
    const std::vector<Fields> expected = {
        {{'D', "03/01/2004"}, {'T', "-12.34"}, {'N', "100"}, {'P', "Archived"}, {'M', "memo"}},
        {{'D', "03/15/2004"}, {'T', "-45.00"}, {'N', "101"}, {'P', "Acme Power"}, {'M', "May bill"}},
        {{'D', "03/16/2004"}, {'T', "100.00"}, {'P', "Salary, March"}},
        {{'D', "03/17/2004"}, {'T', "0.00"}, {'N', "102"}, {'P', "VOID: -9.50 Caf\xC3\xA9 \"Le Coin\""}},
        {{'D', "03/05/2004"}, {'T', "-20.00"}, {'P', "Cash"}},
        {{'D', "13/45/2004"}, {'T', "abc"}, {'N', "103"}, {'P', "Broken"}},
        {{'D', ""}, {'T', "-1.50"}, {'P', "Fee \xE2\x82\xAC"}},
    };
    EXPECT_EQ(qif.transactions, expected);
}

TEST(RegisterQifExport, ControlCharactersCannotStartAField) {
    Legend legend;
    // The payee holds CR, LF and a tab, each followed by text that could begin a QIF line (^, D,
    // M).
    legend.row(0) = makeRow("101", "03/15/2004", "-1.00", "Evil\r\n^\r\nD01/01/1999\tpayee   : memo\nM");
    const RegisterExport exported = exportRegisterQif(legend, {}, {}, LocaleFormat::enUS());
    const QifFile qif = readQif(exported.bytes);
    ASSERT_EQ(qif.error, "");
    ASSERT_EQ(qif.transactions.size(), 1u);
    // Each CR, LF and tab became one space, so "Evil\r\n^" turns into "Evil  ^" and no line of the
    // file starts with ^ or D.
    EXPECT_EQ(qif.transactions[0].at('P'), "Evil  ^  D01/01/1999 payee");
    // The LF before "M" also became a space, so the M stays inside the memo.
    EXPECT_EQ(qif.transactions[0].at('M'), "memo M");
}

// Every text column can hold what a spreadsheet would run: payee, memo, verification, and a date,
// amount or number that does not read and is exported as written.
TEST(RegisterCsvExport, ForASpreadsheetNothingComputesAndTheFileSaysItIsUtf8) {
    Legend legend;
    // Payee, memo and verification each start with a character a spreadsheet reads as the start of
    // a formula.
    legend.row(0) = makeRow("101", "03/15/2004", "-45.00", "=SUM(1+1)*CMD   : @memo   : +verify");
    // A number, date and amount that do not read are exported as written, so they too can carry
    // such a start.
    legend.row(1) = makeRow("=1", "=2", "=3", "Caf\xE9 M\xFCller");
    ExportOptions options{ExportEncoding::Utf8WithBom, LegendSwitches{true, true}};
    RegisterExport exported = exportRegisterCsv(legend, {}, options, LocaleFormat::enUS());
    // The byte order mark comes before the header; every field starting with =, @ or + gets a
    // leading apostrophe, while a readable amount such as -45.00 is left alone.
    EXPECT_EQ(exported.bytes, "\xEF\xBB\xBFnumber,date,amount,payee,memo,verification,archived\r\n"
                              "101,2004-03-15,-45.00,'=SUM(1+1)*CMD,'@memo,'+verify,no\r\n"
                              "'=1,'=2,'=3,Caf\xC3\xA9 M\xC3\xBC"
                              "ller,,,no\r\n");

    // FieldSafety::Raw writes the very same fields without any apostrophe.
    options = ExportOptions{ExportEncoding::Utf8, LegendSwitches{true, true}, FieldSafety::Raw};
    exported = exportRegisterCsv(legend, {}, options, LocaleFormat::enUS());
    EXPECT_EQ(exported.bytes, "number,date,amount,payee,memo,verification,archived\r\n"
                              "101,2004-03-15,-45.00,=SUM(1+1)*CMD,@memo,+verify,no\r\n"
                              "=1,=2,=3,Caf\xC3\xA9 M\xC3\xBC"
                              "ller,,,no\r\n");

    // QIF has no formulas, and its readers expect "!Type" first: no mark, nothing changed.
    options = ExportOptions{ExportEncoding::Utf8WithBom, LegendSwitches{true, true}};
    // Only the start of the file is checked; it begins directly with the type line even though a
    // byte order mark was asked for.
    exported = exportRegisterQif(legend, {}, options, LocaleFormat::enUS());
    EXPECT_TRUE(
        exported.bytes.starts_with("!Type:Bank\r\nD03/15/2004\r\nT-45.00\r\nN101\r\nP=SUM(1+1)*CMD\r\nM@memo\r\n"))
        << exported.bytes;
}
