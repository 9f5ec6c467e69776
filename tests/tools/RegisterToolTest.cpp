// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/Archive.h"
#include "core/legend/LegendFiles.h"
#include "support/CupsQueue.h"
#include "support/LegendRows.h"
#include "support/PdfReadback.h"
#include "support/QifReader.h"
#include "support/TempFolder.h"
#include "support/ToolRunner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

using namespace fernvale;
using test::makeRow;
using test::ToolRun;

namespace {

// Runs a shell command line through the test runner, returning its exit status and captured
// output.
ToolRun run(const std::string& command) {
    return test::runTool(command);
}

std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// Reads the "Pages:" line that pdfinfo prints. It returns 0 when pdfinfo fails or prints no such
// line, so a page-count check fails instead of throwing from stoi.
int pdfPageCount(const std::filesystem::path& pdf) {
    const ToolRun info = run("pdfinfo " + quoted(pdf));
    std::smatch m;
    if (info.status != 0 || !std::regex_search(info.out, m, std::regex(R"(Pages:\s+(\d+))")))
        return 0;
    return std::stoi(m[1].str());
}

// Extracts the text of one page only (first and last page both set to page), keeping the layout
// and writing to standard output ("-").
std::string pageText(const std::filesystem::path& pdf, int page) {
    return run("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + quoted(pdf) +
               " -")
        .out;
}

// Turns each pair of hex digits into one byte. The loop condition i + 1 < size drops a trailing
// odd digit instead of reading past the end.
std::string fromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// The records of a CSV file as Python's csv module reads them, or nothing when python3 is missing.
std::optional<std::vector<std::vector<std::string>>> csvReadBack(const std::filesystem::path& file) {
    const std::string python = FERNVALE_PYTHON3;
    // An empty path, or one ending in NOTFOUND, counts as python3 not being installed, so the
    // caller can skip rather than fail.
    if (python.empty() || python.ends_with("NOTFOUND") || !std::filesystem::exists(python))
        return std::nullopt;
    const ToolRun readBack = run("'" + python + "' '" FERNVALE_CSV_READBACK "' " + quoted(file));
    EXPECT_EQ(readBack.status, 0) << readBack.out;
    std::vector<std::vector<std::string>> records;
    std::istringstream lines(readBack.out);
    // The read-back script prints one record per line, each field hex-encoded or "-" when empty.
    // Hex holds no spaces, so >> splits fields correctly even when a value contains commas, quotes
    // or spaces.
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> record;
        std::istringstream fields(line);
        for (std::string field; fields >> field;)
            record.push_back(field == "-" ? std::string() : fromHex(field));
        records.push_back(record);
    }
    return records;
}

// A CSV file as LibreOffice Calc opens it as UTF-8 (comma-separated, quotes; formulas evaluated as
// its import does by default), saved as a flat OpenDocument spreadsheet; nothing when Calc is not
// installed. Its own profile folder lets it run beside another Calc.
std::optional<std::string> openedInCalc(const std::filesystem::path& csv, const std::filesystem::path& work) {
    const std::string soffice = FERNVALE_SOFFICE;
    if (soffice.empty() || soffice.ends_with("NOTFOUND") || !std::filesystem::exists(soffice))
        return std::nullopt;
    // HOME and the user installation both point into work, so the conversion uses a fresh profile.
    // Errors are merged into the captured output (2>&1) for the failure message.
    const ToolRun converted = run("LC_ALL=C HOME=" + quoted(work) + " '" + soffice +
                                  "' --headless --norestore -env:UserInstallation=file://" + work.string() +
                                  "/profile --infilter=CSV:44,34,76,1 --convert-to fods --outdir " + quoted(work) +
                                  " " + quoted(csv) + " 2>&1");
    EXPECT_EQ(converted.status, 0) << converted.out;
    // The converted file is named after the CSV's stem, so each CSV converted into the same folder
    // needs a distinct stem, or a later conversion overwrites an earlier one.
    std::ifstream in(work / (csv.stem().string() + ".fods"), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_FALSE(bytes.str().empty()) << converted.out;
    return bytes.str();
}

// The texts of a flat spreadsheet's cells, one a line, for a failure's message.
std::string cellTexts(const std::string& fods) {
    std::string texts;
    // Matches only paragraphs with no markup inside. Entity-escaped characters such as &apos; stay
    // escaped in the text.
    const std::regex cell("<text:p>([^<]*)</text:p>");
    for (auto it = std::sregex_iterator(fods.begin(), fods.end(), cell); it != std::sregex_iterator(); ++it)
        texts += (*it)[1].str() + "\n";
    return texts;
}

// The cells of a flat spreadsheet whose content is a formula.
std::size_t formulaCells(const std::string& fods) {
    std::size_t count = 0;
    // Counts occurrences of the formula attribute, searching on from one past each hit so the same
    // occurrence is never counted twice.
    for (std::size_t at = fods.find("table:formula="); at != std::string::npos;
         at = fods.find("table:formula=", at + 1))
        ++count;
    return count;
}

// An installation whose register holds a check with a memo, a deposit whose payee holds a comma,
// a withdrawal, a voided check, a check with an amount that does not read, and an archived check.
class RegisterTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The defaults tool must prepare the folder first. ASSERT in SetUp stops the test before
        // any legend is written.
        ASSERT_EQ(run(std::string(FERNVALE_DEFAULTS_TOOL) + " " + m_folder.path().string()).status, 0);
        Legend legend;
        // The memo is written after the spaced colon, and the export is expected to split it into
        // payee "Acme Supplies" and memo "Rent".
        legend.row(0) = makeRow("1001", "03/01/2026", "-25.00", "Acme Supplies   : Rent");
        legend.row(1) = makeRow("D", "03/02/2026", "500.00", "Salary, March");
        legend.row(2) = makeRow("W", "03/03/2026", "-40.00", "Cash");
        // A voided check is stored at 0.00, with its former amount kept in the payee text. Tests
        // below expect that -9.50 back in the exports, the amount filter and the report.
        legend.row(3) = makeRow("1002", "03/04/2026", "0.00", "VOID: -9.50 Bob's Garage");
        legend.row(4) = makeRow("1003", "03/05/2026", "abc", "Broken");
        ASSERT_TRUE(saveLegend(m_folder.path(), legend));
        ASSERT_TRUE(saveArchive(m_folder.path(), {" 999  02/15/2026     -10.00  Old Payee"}));
        // Snapshot of both legend files. Tests compare against it to show that a command left the
        // register untouched.
        m_legendBefore = legendFiles();
    }
    ToolRun tool(const std::string& subcommand, const std::string& options) {
        // Unlike the bare run() calls, this does not redirect standard error, so the captured
        // output also holds the tool's warnings and refusals.
        return run(std::string(FERNVALE_CHECK_TOOL) + " " + subcommand + " --folder " + quoted(m_folder.path()) + " " +
                   options);
    }
    // Joins the cell file and the count file with "|" so one comparison covers both.
    std::string legendFiles() const { return m_folder.read("sgrid.dat") + "|" + m_folder.read("sgridc.dat"); }
    // Loads the legend as it is now. A load failure is recorded, but the test continues with
    // whatever grid was filled.
    Legend legend() const {
        Legend grid;
        EXPECT_TRUE(loadLegend(m_folder.path(), grid));
        return grid;
    }

    test::TempFolder m_folder;
    std::string m_legendBefore;
};

// The seven columns of the CSV export in order. The archived column reads "yes" for archive rows.
const std::vector<std::string> kCsvHeader = {"number", "date", "amount", "payee", "memo", "verification", "archived"};

} // namespace

TEST_F(RegisterTool, CsvExportReadsBackInPythonsCsvModule) {
    const auto file = m_folder / "register.csv";
    const ToolRun result = tool("export", "--format csv --archive --output " + quoted(file));
    ASSERT_EQ(result.status, 0) << result.out;
    // The unreadable amount is reported with its 1-based legend row (row index 4 is "legend row
    // 5") and still exported.
    EXPECT_NE(result.out.find("legend row 5: the amount \"abc\" does not read; exported as written"), std::string::npos)
        << result.out;
    EXPECT_EQ(legendFiles(), m_legendBefore);

    const auto records = csvReadBack(file);
    // The export's own checks above have already run by the time a missing python3 skips the
    // read-back.
    if (!records)
        GTEST_SKIP() << "python3 is not installed";
    // The archived check comes first and has its date rewritten to ISO form. The payee with a
    // comma survives as one field, and "abc" is kept as written.
    const std::vector<std::vector<std::string>> expected = {
        kCsvHeader,
        {"999", "2026-02-15", "-10.00", "Old Payee", "", "", "yes"},
        {"1001", "2026-03-01", "-25.00", "Acme Supplies", "Rent", "", "no"},
        {"D", "2026-03-02", "500.00", "Salary, March", "", "", "no"},
        {"W", "2026-03-03", "-40.00", "Cash", "", "", "no"},
        {"1002", "2026-03-04", "0.00", "VOID: -9.50 Bob's Garage", "", "", "no"},
        {"1003", "2026-03-05", "abc", "Broken", "", "", "no"},
    };
    EXPECT_EQ(*records, expected);
}

TEST_F(RegisterTool, QifExportToStandardOutputReadsBack) {
    // Standard output alone: the problems go to standard error.
    const ToolRun result = run("(" + std::string(FERNVALE_CHECK_TOOL) + " export --format qif --folder " +
                               quoted(m_folder.path()) + " 2>/dev/null)");
    ASSERT_EQ(result.status, 0) << result.out;
    const test::QifFile qif = test::readQif(result.out);
    ASSERT_EQ(qif.error, "") << result.out;
    EXPECT_EQ(qif.type, "Bank");
    using Fields = std::map<char, std::string>;
    // Without --archive, check 999 is absent. Deposit and withdrawal rows carry no N field, since
    // D and W are not check numbers.
    const std::vector<Fields> expected = {
        {{'D', "03/01/2026"}, {'T', "-25.00"}, {'N', "1001"}, {'P', "Acme Supplies"}, {'M', "Rent"}},
        {{'D', "03/02/2026"}, {'T', "500.00"}, {'P', "Salary, March"}},
        {{'D', "03/03/2026"}, {'T', "-40.00"}, {'P', "Cash"}},
        {{'D', "03/04/2026"}, {'T', "0.00"}, {'N', "1002"}, {'P', "VOID: -9.50 Bob's Garage"}},
        {{'D', "03/05/2026"}, {'T', "abc"}, {'N', "1003"}, {'P', "Broken"}},
    };
    EXPECT_EQ(qif.transactions, expected);
}

TEST_F(RegisterTool, ExportTakesTheLinesTheFiltersFind) {
    struct Case {
        std::string options;
        std::string numbers; // the first column of the records after the header
    } cases[] = {
        {"--payee acme", "1001"},
        {"--payee ACME --archive", "1001"},
        {"--memo rent", "1001"},
        {"--archive --from 2026-03-02 --to 2026-03-04", "D W 1002"},
        {"--archive --to 2026-02-28", "999"},
        {"--archive --numbers 1000-", "1001 1002 1003"},
        {"--archive --numbers -1001", "999 1001"},
        {"--archive --numbers 1002", "1002"},
        {"--archive --amounts 10-40", "999 1001 W"},
        {"--archive --amounts 9.50", "1002"},
        {"--amounts 500", "D"},
        {"--payee nobody", ""},
    };
    // Collects the text before the first comma of each data line, space-separated. An empty result
    // means no line matched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const ToolRun result = run("(" + std::string(FERNVALE_CHECK_TOOL) + " export --format csv --folder " +
                                   quoted(m_folder.path()) + " " + c.options + " 2>/dev/null)");
        ASSERT_EQ(result.status, 0) << result.out;
        std::istringstream lines(result.out);
        std::string line;
        std::getline(lines, line); // the header
        std::string numbers;
        while (std::getline(lines, line))
            numbers += (numbers.empty() ? "" : " ") + line.substr(0, line.find(','));
        EXPECT_EQ(numbers, c.numbers);
    }
    // An impossible month, a non-numeric bound, a lone dash and a non-numeric upper bound must
    // each be usage errors (status 2).
    for (const std::string& options : {std::string("--from 2026-13-01"), std::string("--numbers x-"),
                                       std::string("--amounts -"), std::string("--amounts 1-x")}) {
        SCOPED_TRACE(options);
        EXPECT_EQ(tool("export", "--format csv " + options).status, 2);
    }
}

TEST_F(RegisterTool, ExportRefusesBadOptions) {
    // Each of these is a usage error: an unknown format, no format, an unknown encoding, an
    // unknown option, and a BOM encoding given with QIF.
    for (const std::string& options :
         {std::string("--format xls"), std::string(""), std::string("--format csv --encoding latin9"),
          std::string("--format csv --x"), std::string("--format qif --encoding utf-8-bom")}) {
        SCOPED_TRACE(options);
        EXPECT_EQ(tool("export", options).status, 2);
    }
    // A file that cannot be written is a failure, not a success with nothing in it.
    const ToolRun result = tool("export", "--format csv --output " + quoted(m_folder / "no-such-folder" / "r.csv"));
    EXPECT_EQ(result.status, 1) << result.out;
}

TEST_F(RegisterTool, PositivePayWritesTheBanksLayoutAndRemembersTheAccount) {
    const auto file = m_folder / "issue.csv";
    ToolRun result =
        tool("positive-pay", "--account 123456789 --from 2026-03-01 --to 2026-03-31 --output " + quoted(file));
    ASSERT_EQ(result.status, 0) << result.out;
    // Check 1003's amount does not read: the bank could not match it, so the user hears of it.
    EXPECT_NE(result.out.find("legend row 5"), std::string::npos) << result.out;
    // Amounts are written without sign. The voided check carries its former 9.50 and a V in the
    // last field, and neither D nor W is sent. Lines end in CRLF.
    EXPECT_EQ(m_folder.read("issue.csv"), "123456789,1001,03/01/2026,25.00,Acme Supplies,\r\n"
                                          "123456789,1002,03/04/2026,9.50,Bob's Garage,V\r\n");
    // The account, the span of check numbers sent and the dates are saved under [Register] so a
    // later run can use them.
    EXPECT_NE(m_folder.read("Fernvale.ini")
                  .find("[Register]\r\nAccountNumber=123456789\r\nPositivePaySent=1001-1002\r\n"
                        "PositivePayFrom=2026-03-01\r\nPositivePayTo=2026-03-31\r\n"),
              std::string::npos)
        << m_folder.read("Fernvale.ini");

    // The next run takes the remembered account; the archived check of February is in range now
    // (standard output alone: check 1003, not sent, is named on standard error).
    result = run("(" + std::string(FERNVALE_CHECK_TOOL) + " positive-pay --folder " + quoted(m_folder.path()) +
                 " --from 2026-02-01 --to 2026-02-28 --header 2>/dev/null)");
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.out, "Account Number,Check Number,Issue Date,Amount,Payee,Void\r\n"
                          "123456789,999,02/15/2026,10.00,Old Payee,\r\n");
}

// Without dates every check not yet sent goes, post-dated ones too, and each goes once; a check
// written later with an earlier date is not lost for its date.
TEST_F(RegisterTool, PositivePayWithoutDatesSendsEveryCheckNotYetSentOnce) {
    Legend grid = legend();
    // Index 5 is the first row after the fixture's five, so the post-dated check is added without
    // overwriting any.
    grid.row(5) = makeRow("1004", "12/31/2099", "-70.00", "Post-dated");
    ASSERT_TRUE(saveLegend(m_folder.path(), grid));
    ToolRun result = run("(" + std::string(FERNVALE_CHECK_TOOL) + " positive-pay --account 0042 --folder " +
                         quoted(m_folder.path()) + " 2>/dev/null)");
    ASSERT_EQ(result.status, 0) << result.out;
    // With no dates, every check not yet sent goes out, the archive's first. Check 1003, whose
    // amount does not read, is not among them.
    EXPECT_EQ(result.out, "0042,999,02/15/2026,10.00,Old Payee,\r\n"
                          "0042,1001,03/01/2026,25.00,Acme Supplies,\r\n"
                          "0042,1002,03/04/2026,9.50,Bob's Garage,V\r\n"
                          "0042,1004,12/31/2099,70.00,Post-dated,\r\n");

    result = run("(" + std::string(FERNVALE_CHECK_TOOL) + " positive-pay --folder " + quoted(m_folder.path()) +
                 " 2>/dev/null)");
    ASSERT_EQ(result.status, 0) << result.out;
    // A second run without dates finds every check already sent and prints nothing.
    EXPECT_EQ(result.out, "");

    grid.row(6) = makeRow("1005", "03/02/2026", "-5.00", "Written late, dated early");
    grid.row(7) = makeRow("1006", "01/15/2100", "-6.00", "Post-dated again");
    ASSERT_TRUE(saveLegend(m_folder.path(), grid));
    // Dates that leave a check not yet sent out name it.
    result = tool("positive-pay", "--from 2026-03-01 --to 2026-03-31");
    ASSERT_EQ(result.status, 0) << result.out;
    // Check 1005 is numbered after those sent but dated inside March, so the date range sends it.
    // Its payee holds a comma, so it is quoted.
    EXPECT_NE(result.out.find("0042,1005,03/02/2026,5.00,\"Written late, dated early\",\r\n"), std::string::npos);
    EXPECT_NE(result.out.find("1 check not yet sent is outside the dates: 1006 (2100-01-15)"), std::string::npos)
        << result.out;
    result = run("(" + std::string(FERNVALE_CHECK_TOOL) + " positive-pay --folder " + quoted(m_folder.path()) +
                 " 2>/dev/null)");
    // The run without dates now has only 1006 left to send.
    EXPECT_EQ(result.out, "0042,1006,01/15/2100,6.00,Post-dated again,\r\n");
}

// What a bookkeeper opens in a spreadsheet computes, links and runs nothing, and shows its accents;
// the positive pay file for a spreadsheet keeps the account's zeros. The raw export, for programs,
// is the control: Calc does take its cells for formulas.
TEST_F(RegisterTool, ExportsForASpreadsheetRunNothingInCalc) {
    Legend grid;
    // Payees and memos beginning with =, + or @ would be read as formulas by Calc. The spaced
    // colon splits this row into two such cells.
    grid.row(0) = makeRow("1001", "03/01/2026", "-25.00", "=SUM(1+1)*CMD   : @SUM(A1)");
    grid.row(1) = makeRow("1002", "03/02/2026", "-9.50", "=HYPERLINK(\"http://evil.example\",\"Pay\")");
    grid.row(2) = makeRow("1003", "03/03/2026", "-1.00", "+1+1");
    // The payee is written in single bytes. The expected cell below holds the same accented
    // letters as UTF-8, so the export must convert them.
    grid.row(3) = makeRow("1004", "03/04/2026", "-2.00", "Caf\xE9 M\xFCller");
    ASSERT_TRUE(saveLegend(m_folder.path(), grid));
    const auto work = m_folder / "calc";
    std::filesystem::create_directories(work);
    const auto safe = work / "safe.csv";
    const auto raw = work / "raw.csv";
    const auto issue = work / "issue.csv";
    ASSERT_EQ(tool("export", "--format csv --encoding utf-8-bom --output " + quoted(safe)).status, 0);
    ASSERT_EQ(tool("export", "--format csv --raw --output " + quoted(raw)).status, 0);
    ASSERT_EQ(tool("positive-pay", "--account 000123 --encoding utf-8-bom --output " + quoted(issue)).status, 0);

    const auto safeSheet = openedInCalc(safe, work);
    if (!safeSheet)
        GTEST_SKIP() << "LibreOffice Calc is not installed";
    // In the export for a spreadsheet, no cell may be a formula. The expected texts show each such
    // cell kept as text behind a leading apostrophe (&apos;).
    EXPECT_EQ(formulaCells(*safeSheet), 0u);
    for (const std::string& text :
         {std::string("<text:p>&apos;=SUM(1+1)*CMD</text:p>"), std::string("<text:p>&apos;@SUM(A1)</text:p>"),
          std::string("<text:p>&apos;+1+1</text:p>"), std::string("<text:p>Caf\xC3\xA9 M\xC3\xBCller</text:p>"),
          std::string("<text:p>number</text:p>")})
        EXPECT_NE(safeSheet->find(text), std::string::npos) << text << " among\n" << cellTexts(*safeSheet);
    // The amounts are still numbers a spreadsheet sums.
    EXPECT_NE(safeSheet->find("office:value-type=\"float\" office:value=\"-9.5\""), std::string::npos);

    const auto rawSheet = openedInCalc(raw, work);
    // Calc ran once already, so a missing conversion here is a failure, not a reason to skip.
    ASSERT_TRUE(rawSheet);
    // The raw export keeps payees as written, so Calc turns at least two of them into formulas.
    // This shows the check above can fail.
    EXPECT_GE(formulaCells(*rawSheet), 2u);

    const auto issueSheet = openedInCalc(issue, work);
    ASSERT_TRUE(issueSheet);
    EXPECT_EQ(formulaCells(*issueSheet), 0u);
    // The account stays text with its leading zeros, and no cell holds the number 123.
    EXPECT_NE(issueSheet->find("<text:p>&apos;000123</text:p>"), std::string::npos);
    EXPECT_EQ(issueSheet->find("office:value=\"123\""), std::string::npos);
}

// The report as text and as a PDF: the same balances, the header with the remembered account, the
// voided check and the page number; a line that cannot be summed is named.
TEST_F(RegisterTool, TheReportOfAMonthAsTextAndOnPaper) {
    // Running positive pay first saves account 000123, which the report header then shows.
    ASSERT_EQ(tool("positive-pay", "--account 000123 --output " + quoted(m_folder / "issue.csv")).status, 0);
    ToolRun result =
        run("(" + std::string(FERNVALE_CHECK_TOOL) + " report --from 2026-03-01 --to 2026-03-31 --folder " +
            quoted(m_folder.path()) + " 2>" + quoted(m_folder / "errors.txt") + ")");
    ASSERT_EQ(result.status, 0) << result.out;
    // The opening balance is the archived -10.00. After 1001 and the deposit it stands at -10.00 -
    // 25.00 + 500.00 = 465.00, and after the -40.00 withdrawal it closes at 425.00. The voided
    // 0.00 and unreadable "abc" add nothing.
    for (const char* text : {"Register report, account 000123, 03/01/2026 to 03/31/2026\n",
                             "03/02/2026       D          500.00          465.00  Salary, March\n",
                             "Opening balance                 -10.00\n", "Closing balance                 425.00\n",
                             "    1002  03/04/2026  Bob's Garage (was -9.50)\n", "Page 1 of 1\n"})
        EXPECT_NE(result.out.find(text), std::string::npos) << text << "\n" << result.out;
    // Standard error went to errors.txt, which must name the unreadable amount.
    EXPECT_NE(m_folder.read("errors.txt").find("legend row 5: the amount \"abc\" does not read"), std::string::npos);

    const auto pdf = m_folder / "report.pdf";
    result = tool("report", "--from 2026-03-01 --to 2026-03-31 --font-size 12 --pdf " + quoted(pdf));
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("Printed the register report (4 lines, 1 page) to " + pdf.string()), std::string::npos)
        << result.out;
    const std::string text = pageText(pdf, 1);
    for (const char* words : {"Closing balance", "425.00", "Page 1 of 1", "account 000123"})
        EXPECT_NE(text.find(words), std::string::npos) << words << "\n" << text;
    // Neither report run may change the legend files.
    EXPECT_EQ(legendFiles(), m_legendBefore);

    // Reversed dates, font size 9, a PDF together with a printer, and --dpi with report are each
    // usage errors (status 2).
    for (const std::string& options : {std::string("--from 2026-03-31 --to 2026-03-01"), std::string("--font-size 9"),
                                       std::string("--pdf a.pdf --printer b"), std::string("--dpi 300")}) {
        SCOPED_TRACE(options);
        EXPECT_EQ(tool("report", options).status, 2);
    }
}

// hledger, reading the export with a rules file of its own, finds the balance the report closes on.
TEST_F(RegisterTool, HledgerReadsTheExportToTheReportsBalance) {
    const std::string hledger = FERNVALE_HLEDGER;
    if (hledger.empty() || hledger.ends_with("NOTFOUND") || !std::filesystem::exists(hledger))
        GTEST_SKIP() << "hledger is not installed";
    // Check 1003's amount does not read; the lines up to the day before it do.
    const auto csv = m_folder / "register.csv";
    // Ending at 03/04 leaves out check 1003 (03/05), whose "abc" amount hledger could not read.
    ASSERT_EQ(tool("export", "--format csv --raw --archive --to 2026-03-04 --output " + quoted(csv)).status, 0);
    // The rules skip the header line, name the seven columns in the export's order, read ISO
    // dates, and post each amount to assets:checking against an equity account.
    m_folder.write("register.rules", "skip 1\n"
                                     "fields code, date, amount, description, memo, verification, archived\n"
                                     "date-format %Y-%m-%d\n"
                                     "account1 assets:checking\n"
                                     "account2 equity:unknown\n");
    const ToolRun balance = run("'" + hledger + "' -f " + quoted(csv) + " --rules-file " +
                                quoted(m_folder / "register.rules") + " balance assets:checking -O csv 2>&1");
    ASSERT_EQ(balance.status, 0) << balance.out;
    // The total -10.00 - 25.00 + 500.00 - 40.00 + 0.00 = 425.00 must match the report's closing
    // balance for the same dates.
    EXPECT_NE(balance.out.find("\"assets:checking\",\"425.00\""), std::string::npos) << balance.out;

    const ToolRun report =
        run("(" + std::string(FERNVALE_CHECK_TOOL) + " report --from 2026-01-01 --to 2026-03-04 --folder " +
            quoted(m_folder.path()) + " 2>/dev/null)");
    ASSERT_EQ(report.status, 0) << report.out;
    EXPECT_NE(report.out.find("Closing balance                 425.00"), std::string::npos) << report.out;
}

TEST_F(RegisterTool, PositivePayRefusals) {
    struct Case {
        std::string options;
        std::string message;
    } cases[] = {
        {"", "give the account number with --account"},
        {"--account 1 --from 2026-03-31 --to 2026-03-01", ""},
        {"--account 1 --from 2026-02-30", "no such date"},
        {"--account 1 --to 03/01/2026", "not a date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const ToolRun result = tool("positive-pay", c.options);
        EXPECT_EQ(result.status, 2) << result.out;
        EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
    }
    // No refused run may create the settings file, so no account is remembered.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "Fernvale.ini"));
}

TEST_F(RegisterTool, PrintRefusesANumberUsedBeforeUnlessAllowed) {
    const auto pdf = m_folder / "check.pdf";
    const std::string entry = "--pdf " + quoted(pdf) + " --amount 5.00 --payee Someone --date 2026-03-07 ";
    // The legend's check, the voided one and the archived one.
    struct Case {
        std::string number;
        std::string text;
    } cases[] = {
        {"1001", "Check number 1001 was already used on 03/01/2026 for Acme Supplies."},
        {"1002", "Check number 1002 was already used on 03/04/2026 for Bob's Garage."},
        {"0999", "Check number 0999 was already used on 02/15/2026 for Old Payee."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const ToolRun refused = tool("print", entry + "--number " + c.number);
        EXPECT_EQ(refused.status, 1) << refused.out;
        EXPECT_NE(refused.out.find(c.text), std::string::npos) << refused.out;
        EXPECT_FALSE(std::filesystem::exists(pdf));
        EXPECT_EQ(legendFiles(), m_legendBefore);
    }
    const ToolRun allowed = tool("print", entry + "--number 1001 --allow-duplicate");
    ASSERT_EQ(allowed.status, 0) << allowed.out;
    // Legend row index 5, the first after the fixture's rows, records the duplicate number that
    // was allowed.
    EXPECT_EQ(legend().cell(5, LegendColumn::Number), "1001");
    // A test print records nothing and may repeat any number.
    EXPECT_EQ(tool("print", entry + "--number 1001 --no-record").status, 0);

    // An archive that cannot be read might hold the number: nothing is printed, and the reason is
    // the window's.
    std::filesystem::remove(pdf);
    // Replacing the archive with a directory makes it unreadable. The legend is snapshotted again
    // because the allowed print above added a row.
    std::filesystem::remove(m_folder / "alegend.dat");
    std::filesystem::create_directory(m_folder / "alegend.dat");
    const auto legendBefore = legendFiles();
    const ToolRun unread = tool("print", entry + "--number 1003");
    EXPECT_EQ(unread.status, 1) << unread.out;
    EXPECT_NE(unread.out.find("The archive (alegend.dat) cannot be read: "), std::string::npos) << unread.out;
    EXPECT_NE(unread.out.find("so nothing was printed."), std::string::npos) << unread.out;
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(legendFiles(), legendBefore);
}

TEST_F(RegisterTool, ALegendUnderACountThatLiesIsRefusedAndLeftAsItIs) {
    // The register's 21 rows under counts that would drop rows or shift their dates and amounts:
    // every command that reads the legend says so, and none prints or writes over the files.
    const std::string cells = m_folder.read("sgrid.dat");
    const auto pdf = m_folder / "check.pdf";
    // A count of 0x15 has a letter in it and is refused as not a number. The other counts are
    // numbers that disagree with the 21 rows of cells.
    const std::pair<std::string, std::string> cases[] = {
        {"3", "sgridc.dat counts 3 rows, but sgrid.dat holds cells for 21"},
        {"0", "sgridc.dat counts 0 rows, but sgrid.dat holds cells for 21"},
        {"22", "sgridc.dat counts 22 rows, but sgrid.dat holds cells for 21"},
        {"0x15", "sgridc.dat: row count is not a number"},
    };
    for (const auto& [count, message] : cases) {
        SCOPED_TRACE(count);
        // The count file is rewritten for each case, with "5" on its first line and the count
        // under test on the second.
        m_folder.write("sgridc.dat", "5\r\n" + count + "\r\n");
        const std::string before = legendFiles();
        for (const auto& [subcommand, options] : std::vector<std::pair<std::string, std::string>>{
                 {"print", "--pdf " + quoted(pdf) + " --amount 5.00 --payee Someone --number 2001"},
                 {"export", "--format csv --output " + quoted(m_folder / "register.csv")},
             }) {
            SCOPED_TRACE(subcommand);
            const ToolRun refused = tool(subcommand, options);
            EXPECT_EQ(refused.status, 1) << refused.out;
            EXPECT_NE(refused.out.find(message), std::string::npos) << refused.out;
            // Each command refuses with status 1 and leaves both legend files byte for byte as
            // they were.
            EXPECT_EQ(legendFiles(), before);
        }
        EXPECT_FALSE(std::filesystem::exists(pdf));
        EXPECT_FALSE(std::filesystem::exists(m_folder / "register.csv"));
    }
    EXPECT_EQ(m_folder.read("sgrid.dat"), cells);
}

TEST_F(RegisterTool, ABatchOfThreePrintsThreePagesAndRecordsThreeRows) {
    // A header line, then three checks. The first and third give no number, so the tool assigns
    // one.
    m_folder.write("batch.csv", "amount,payee,memo,number,date\r\n"
                                "25.00,First Payee,Rent,,2026-03-07\r\n"
                                "30.50,Second Payee,,1010,2026-03-07\r\n"
                                "7.25,Third Payee,Gift,,2026-03-08\r\n");
    const auto pdf = m_folder / "batch.pdf";
    const ToolRun result = tool("print-batch", quoted(m_folder / "batch.csv") + " --dpi 150 --pdf " + quoted(pdf));
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("3 checks printed and recorded"), std::string::npos) << result.out;

    ASSERT_EQ(pdfPageCount(pdf), 3);
    const char* payees[] = {"First Payee", "Second Payee", "Third Payee"};
    // The first free number after the legend's 1003 is 1004. The third check follows the given
    // 1010 and gets 1011.
    const char* numbers[] = {"1004", "1010", "1011"};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const std::string text = pageText(pdf, page);
        EXPECT_NE(text.find(payees[page - 1]), std::string::npos) << text;
        EXPECT_NE(text.find(numbers[page - 1]), std::string::npos) << text;
    }
    const Legend grid = legend();
    const std::vector<LegendRow> expected = {
        makeRow("1004", "03/07/2026", "-25.00", "First Payee"),
        makeRow("1010", "03/07/2026", "-30.50", "Second Payee"),
        makeRow("1011", "03/08/2026", "-7.25", "Third Payee"),
    };
    // Only number, date, amount and payee are compared. Amounts are recorded as negative and dates
    // in the register's MM/DD/YYYY form.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        for (LegendColumn column :
             {LegendColumn::Number, LegendColumn::Date, LegendColumn::Amount, LegendColumn::Transaction})
            EXPECT_EQ(grid.cell(5 + i, column), expected[i][column]);
    }
}

TEST_F(RegisterTool, ThreeChecksOnOneSheetOfThree) {
    // No header line here, and the second and third lines give no date, yet all three are accepted
    // and printed.
    m_folder.write("batch.csv", "25.00,First Payee,,,2026-03-07\r\n30.50,Second Payee,,,\r\n7.25,Third Payee,,,\r\n");
    const auto pdf = m_folder / "sheet.pdf";
    const ToolRun result =
        tool("print-batch", quoted(m_folder / "batch.csv") + " --three-per-sheet --dpi 150 --pdf " + quoted(pdf));
    ASSERT_EQ(result.status, 0) << result.out;
    ASSERT_EQ(pdfPageCount(pdf), 1);
    const auto words = test::pdfWords(pdf);
    std::vector<double> tops;
    for (const char* payee : {"First", "Second", "Third"}) {
        const auto word =
            std::find_if(words.begin(), words.end(), [&](const test::PdfWord& w) { return w.text == payee; });
        ASSERT_NE(word, words.end()) << payee;
        tops.push_back(word->yMin);
    }
    // A third of the 11-inch Letter sheet (264 points) between one check and the next.
    EXPECT_NEAR(tops[1] - tops[0], 264.0, 1.0);
    EXPECT_NEAR(tops[2] - tops[1], 264.0, 1.0);
    EXPECT_EQ(legend().cell(7, LegendColumn::Transaction), "Third Payee");
}

TEST_F(RegisterTool, ABatchWithOneBadLinePrintsNothing) {
    struct Case {
        std::string third;
        std::string problem;
    } cases[] = {
        {"abc,Second Payee,,,", "line 3: the amount \"abc\" is not an amount like 1234.50"},
        {"5.00,,,,", "line 3: no payee"},
        {"5.00,Someone,,1001,", "line 3: check number 1001 was already used on 03/01/2026 for Acme Supplies."},
        {"5.00,Someone,,,2026-02-30", "line 3: the date \"2026-02-30\" is not a date like 2004-03-15"},
    };
    const auto pdf = m_folder / "batch.pdf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.third);
        m_folder.write("batch.csv", "25.00,First Payee,,,2026-03-07\r\n5.00,Fine Payee,,,\r\n" + c.third + "\r\n");
        const ToolRun result = tool("print-batch", "--pdf " + quoted(pdf) + " " + quoted(m_folder / "batch.csv"));
        EXPECT_EQ(result.status, 1) << result.out;
        EXPECT_NE(result.out.find(c.problem), std::string::npos) << result.out;
        // One bad line stops the whole batch: there is no PDF and the legend matches the snapshot
        // taken in SetUp.
        EXPECT_NE(result.out.find("nothing was printed"), std::string::npos) << result.out;
        EXPECT_FALSE(std::filesystem::exists(pdf));
        EXPECT_EQ(legendFiles(), m_legendBefore);
    }
}

TEST_F(RegisterTool, ABatchPrintsThroughACupsQueueOneJobPerCheck) {
    const auto cups = test::testCupsQueue();
    if (!cups)
        GTEST_SKIP() << test::kNoCupsServer;
    std::vector<std::string> tokens;
    std::string batch;
    for (int i = 0; i < 3; ++i) {
        // Each payee is a unique token, so the PDF the queue writes for each check can be found by
        // its text. The amounts are 10.00, 11.00 and 12.00.
        tokens.push_back(test::uniqueJobToken("Batch"));
        batch += "1" + std::to_string(i) + ".00," + tokens.back() + ",,,2026-03-07\r\n";
    }
    m_folder.write("batch.csv", batch);
    const ToolRun result = tool("print-batch", quoted(m_folder / "batch.csv") + " --printer " + cups->queue);
    ASSERT_EQ(result.status, 0) << result.out;
    const Legend grid = legend();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        SCOPED_TRACE(tokens[i]);
        EXPECT_EQ(grid.cell(5 + i, LegendColumn::Transaction), tokens[i]);
        // Checks without numbers are given consecutive numbers from 1004 in batch order.
        EXPECT_EQ(grid.cell(5 + i, LegendColumn::Number), std::to_string(1004 + i));
        const auto pdf = test::waitForQueuedPdf(cups->pdfFolder, tokens[i]);
        ASSERT_TRUE(pdf) << "no PDF for " << tokens[i] << " in " << cups->pdfFolder;
        EXPECT_EQ(pdfPageCount(*pdf), 1);
        // The PDF is removed so it cannot be found by a later run that uses the same queue folder.
        std::filesystem::remove(*pdf);
    }
}

TEST_F(RegisterTool, ABatchToAMissingPrinterPrintsAndRecordsNothing) {
    m_folder.write("batch.csv", "25.00,First Payee,,,2026-03-07\r\n");
    // Pointing CUPS_SERVER at a socket that does not exist makes the named queue unreachable.
    const ToolRun result = run("CUPS_SERVER=" + quoted(m_folder / "no-such-socket") + " " +
                               std::string(FERNVALE_CHECK_TOOL) + " print-batch --folder " + quoted(m_folder.path()) +
                               " " + quoted(m_folder / "batch.csv") + " --printer FernvaleNoSuchQueue");
    EXPECT_EQ(result.status, 1) << result.out;
    // The failed print records no rows: both legend files match the snapshot.
    EXPECT_EQ(legendFiles(), m_legendBefore);
}
