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
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

using namespace fernvale;
using test::makeRow;
using test::ToolRun;

namespace {

ToolRun run(const std::string& command) {
    return test::runTool(command);
}

std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

int pdfPageCount(const std::filesystem::path& pdf) {
    const ToolRun info = run("pdfinfo " + quoted(pdf));
    std::smatch m;
    if (info.status != 0 || !std::regex_search(info.out, m, std::regex(R"(Pages:\s+(\d+))")))
        return 0;
    return std::stoi(m[1].str());
}

std::string pageText(const std::filesystem::path& pdf, int page) {
    return run("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + quoted(pdf) +
               " -")
        .out;
}

std::string fromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// The records of a CSV file as Python's csv module reads them, or nothing when python3 is missing.
std::optional<std::vector<std::vector<std::string>>> csvReadBack(const std::filesystem::path& file) {
    const std::string python = FERNVALE_PYTHON3;
    if (python.empty() || python.ends_with("NOTFOUND") || !std::filesystem::exists(python))
        return std::nullopt;
    const ToolRun readBack = run("'" + python + "' '" FERNVALE_CSV_READBACK "' " + quoted(file));
    EXPECT_EQ(readBack.status, 0) << readBack.out;
    std::vector<std::vector<std::string>> records;
    std::istringstream lines(readBack.out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> record;
        std::istringstream fields(line);
        for (std::string field; fields >> field;)
            record.push_back(field == "-" ? std::string() : fromHex(field));
        records.push_back(record);
    }
    return records;
}

// An installation whose register holds a check with a memo, a deposit whose payee holds a comma,
// a withdrawal, a voided check, a check with an amount that does not read, and an archived check.
class RegisterTool : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(run(std::string(FERNVALE_DEFAULTS_TOOL) + " " + m_folder.path().string()).status, 0);
        LegendGrid legend;
        legend.row(0) = makeRow("1001", "03/01/2026", "-25.00", "Acme Supplies   : Rent");
        legend.row(1) = makeRow("D", "03/02/2026", "500.00", "Salary, March");
        legend.row(2) = makeRow("W", "03/03/2026", "-40.00", "Cash");
        legend.row(3) = makeRow("1002", "03/04/2026", "0.00", "VOID: -9.50 Bob's Garage");
        legend.row(4) = makeRow("1003", "03/05/2026", "abc", "Broken");
        ASSERT_TRUE(saveGrid(m_folder.path(), legend));
        ASSERT_TRUE(saveArchive(m_folder.path(), {" 999  02/15/2026     -10.00  Old Payee"}));
        m_legendBefore = legendFiles();
    }
    ToolRun tool(const std::string& subcommand, const std::string& options) {
        return run(std::string(FERNVALE_CHECK_TOOL) + " " + subcommand + " --folder " + quoted(m_folder.path()) + " " +
                   options);
    }
    std::string legendFiles() const { return m_folder.read("sgrid.dat") + "|" + m_folder.read("sgridc.dat"); }
    LegendGrid legend() const {
        LegendGrid grid;
        EXPECT_TRUE(loadGrid(m_folder.path(), grid));
        return grid;
    }

    test::TempFolder m_folder;
    std::string m_legendBefore;
};

const std::vector<std::string> kCsvHeader = {"number", "date", "amount", "payee", "memo", "verification", "archived"};

} // namespace

TEST_F(RegisterTool, CsvExportReadsBackInPythonsCsvModule) {
    const auto file = m_folder / "register.csv";
    const ToolRun result = tool("export", "--format csv --archive --output " + quoted(file));
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("legend row 5: the amount \"abc\" does not read; exported as written"), std::string::npos)
        << result.out;
    EXPECT_EQ(legendFiles(), m_legendBefore);

    const auto records = csvReadBack(file);
    if (!records)
        GTEST_SKIP() << "python3 is not installed";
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
    const std::vector<Fields> expected = {
        {{'D', "03/01/2026"}, {'T', "-25.00"}, {'N', "1001"}, {'P', "Acme Supplies"}, {'M', "Rent"}},
        {{'D', "03/02/2026"}, {'T', "500.00"}, {'P', "Salary, March"}},
        {{'D', "03/03/2026"}, {'T', "-40.00"}, {'P', "Cash"}},
        {{'D', "03/04/2026"}, {'T', "0.00"}, {'N', "1002"}, {'P', "VOID: -9.50 Bob's Garage"}},
        {{'D', "03/05/2026"}, {'T', "abc"}, {'N', "1003"}, {'P', "Broken"}},
    };
    EXPECT_EQ(qif.transactions, expected);
}

TEST_F(RegisterTool, ExportRefusesBadOptions) {
    for (const std::string& options :
         {std::string("--format xls"), std::string(""), std::string("--format csv --encoding latin9"),
          std::string("--format csv --x")}) {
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
    EXPECT_EQ(m_folder.read("issue.csv"), "123456789,1001,03/01/2026,25.00,Acme Supplies,\r\n"
                                          "123456789,1002,03/04/2026,9.50,Bob's Garage,V\r\n");
    EXPECT_NE(m_folder.read("Fernvale.ini").find("[Register]\r\nNumberInSequence=TRUE\r\nAccountNumber=123456789\r\n"),
              std::string::npos)
        << m_folder.read("Fernvale.ini");

    // The next run takes the remembered account; the archived check of February is in range now.
    result = tool("positive-pay", "--from 2026-02-01 --to 2026-02-28 --header");
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.out, "Account Number,Check Number,Issue Date,Amount,Payee,Void\r\n"
                          "123456789,999,02/15/2026,10.00,Old Payee,\r\n");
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
    EXPECT_EQ(legend().cell(5, LegendColumn::Number), "1001");
    // A test print records nothing and may repeat any number.
    EXPECT_EQ(tool("print", entry + "--number 1001 --no-record").status, 0);
}

TEST_F(RegisterTool, ALegendUnderACountThatLiesIsRefusedAndLeftAsItIs) {
    // The register's 21 rows under counts that would drop rows or shift their dates and amounts:
    // every command that reads the legend says so, and none prints or writes over the files.
    const std::string cells = m_folder.read("sgrid.dat");
    const auto pdf = m_folder / "check.pdf";
    const std::pair<std::string, std::string> cases[] = {
        {"3", "sgridc.dat counts 3 rows, but sgrid.dat holds cells for 21"},
        {"0", "sgridc.dat counts 0 rows, but sgrid.dat holds cells for 21"},
        {"22", "sgridc.dat counts 22 rows, but sgrid.dat holds cells for 21"},
        {"0x15", "sgridc.dat: row count is not a number"},
    };
    for (const auto& [count, message] : cases) {
        SCOPED_TRACE(count);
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
            EXPECT_EQ(legendFiles(), before);
        }
        EXPECT_FALSE(std::filesystem::exists(pdf));
        EXPECT_FALSE(std::filesystem::exists(m_folder / "register.csv"));
    }
    EXPECT_EQ(m_folder.read("sgrid.dat"), cells);
}

TEST_F(RegisterTool, ABatchOfThreePrintsThreePagesAndRecordsThreeRows) {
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
    const char* numbers[] = {"1004", "1010", "1011"};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const std::string text = pageText(pdf, page);
        EXPECT_NE(text.find(payees[page - 1]), std::string::npos) << text;
        EXPECT_NE(text.find(numbers[page - 1]), std::string::npos) << text;
    }
    const LegendGrid grid = legend();
    const std::vector<LegendRow> expected = {
        makeRow("1004", "03/07/2026", "-25.00", "First Payee"),
        makeRow("1010", "03/07/2026", "-30.50", "Second Payee"),
        makeRow("1011", "03/08/2026", "-7.25", "Third Payee"),
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        for (LegendColumn column :
             {LegendColumn::Number, LegendColumn::Date, LegendColumn::Amount, LegendColumn::Transaction})
            EXPECT_EQ(grid.cell(5 + i, column), expected[i][column]);
    }
}

TEST_F(RegisterTool, ThreeChecksOnOneSheetOfThree) {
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
        tokens.push_back(test::uniqueJobToken("Batch"));
        batch += "1" + std::to_string(i) + ".00," + tokens.back() + ",,,2026-03-07\r\n";
    }
    m_folder.write("batch.csv", batch);
    const ToolRun result = tool("print-batch", quoted(m_folder / "batch.csv") + " --printer " + cups->queue);
    ASSERT_EQ(result.status, 0) << result.out;
    const LegendGrid grid = legend();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        SCOPED_TRACE(tokens[i]);
        EXPECT_EQ(grid.cell(5 + i, LegendColumn::Transaction), tokens[i]);
        EXPECT_EQ(grid.cell(5 + i, LegendColumn::Number), std::to_string(1004 + i));
        const auto pdf = test::waitForQueuedPdf(cups->pdfFolder, tokens[i]);
        ASSERT_TRUE(pdf) << "no PDF for " << tokens[i] << " in " << cups->pdfFolder;
        EXPECT_EQ(pdfPageCount(*pdf), 1);
        std::filesystem::remove(*pdf);
    }
}

TEST_F(RegisterTool, ABatchToAMissingPrinterPrintsAndRecordsNothing) {
    m_folder.write("batch.csv", "25.00,First Payee,,,2026-03-07\r\n");
    const ToolRun result = run("CUPS_SERVER=" + quoted(m_folder / "no-such-socket") + " " +
                               std::string(FERNVALE_CHECK_TOOL) + " print-batch --folder " + quoted(m_folder.path()) +
                               " " + quoted(m_folder / "batch.csv") + " --printer FernvaleNoSuchQueue");
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_EQ(legendFiles(), m_legendBefore);
}
