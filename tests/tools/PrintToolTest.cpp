#include "core/legend/LegendFiles.h"
#include "support/CupsQueue.h"
#include "support/PdfReadback.h"
#include "support/TempFolder.h"
#include "support/ToolRunner.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace fernvale;

namespace {

using fernvale::test::ToolRun;

ToolRun run(const std::string& command) {
    return fernvale::test::runTool(command);
}

const std::string kEntry = "--amount 25.00 --payee 'Acme Supplies' --memo Rent --number 1001 --date 2026-03-07";

class PrintTool : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(run(std::string(FERNVALE_DEFAULTS_TOOL) + " " + m_folder.path().string()).status, 0);
        m_legendBefore = m_folder.read("sgrid.dat") + "|" + m_folder.read("sgridc.dat");
    }
    ToolRun print(const std::string& options, const std::string& environment = "") {
        return run(environment + " " + std::string(FERNVALE_CHECK_TOOL) + " print --folder " +
                   m_folder.path().string() + " " + options);
    }
    bool legendUnchanged() const {
        return m_folder.read("sgrid.dat") + "|" + m_folder.read("sgridc.dat") == m_legendBefore;
    }
    LegendGrid legend() const {
        LegendGrid grid;
        EXPECT_TRUE(loadGrid(m_folder.path(), grid));
        return grid;
    }

    test::TempFolder m_folder;
    std::string m_legendBefore;
};

} // namespace

TEST_F(PrintTool, PrintsToAPdfAndRecordsTheCheck) {
    const auto pdf = m_folder / "check.pdf";
    const auto result = print("--pdf " + pdf.string() + " --dpi 300 --include-memo " + kEntry);
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("recorded it in legend row 1"), std::string::npos) << result.out;

    const LegendGrid grid = legend();
    EXPECT_EQ(grid.cell(0, LegendColumn::Number), "1001");
    EXPECT_EQ(grid.cell(0, LegendColumn::Date), "03/07/2026");
    EXPECT_EQ(grid.cell(0, LegendColumn::Amount), "-25.00");
    EXPECT_EQ(grid.cell(0, LegendColumn::Transaction), "Acme Supplies   : Rent");

    const auto words = test::pdfWords(pdf);
    const auto has = [&](const std::string& w) {
        return std::any_of(words.begin(), words.end(), [&](const test::PdfWord& word) { return word.text == w; });
    };
    EXPECT_TRUE(has("Acme"));
    EXPECT_TRUE(has("25.00"));
    EXPECT_TRUE(has("Twenty"));
    EXPECT_TRUE(has("1001"));
}

TEST_F(PrintTool, TestPrintLeavesTheLegendAlone) {
    const auto result = print("--pdf " + (m_folder / "test.pdf").string() + " --no-record " + kEntry);
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("not recorded"), std::string::npos);
    EXPECT_TRUE(legendUnchanged());
    EXPECT_TRUE(test::pdfPageSize(m_folder / "test.pdf"));
}

TEST_F(PrintTool, NothingIsPrintedWhenTheCheckCannotBeRecorded) {
    std::filesystem::remove(m_folder / "sgridc.dat");
    const auto pdf = m_folder / "check.pdf";
    const auto result = print("--pdf " + pdf.string() + " " + kEntry);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("nothing was printed"), std::string::npos) << result.out;
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(PrintTool, RefusedEntriesAndBadOptions) {
    struct Case {
        std::string options;
        int status;
        std::string message;
    } cases[] = {
        {"--pdf x.pdf --amount 5 --payee 'Company Names' --number 7", 1, "Invalid Company Name"},
        {"--pdf x.pdf --amount 5 --payee Acme", 1, "Invalid Check No"},
        {"--amount 5 --payee Acme --number 7", 2, "either --printer NAME or --pdf FILE"},
        {"--pdf x.pdf --printer P --amount 5 --payee Acme --number 7", 2, "either --printer NAME or --pdf FILE"},
        {"--printer P --dpi 300 --amount 5 --payee Acme --number 7", 2, "--dpi goes with --pdf"},
        {"--pdf x.pdf --dpi 9000 --amount 5 --payee Acme --number 7", 2, "72 to 2400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const auto result = print(c.options);
        EXPECT_EQ(result.status, c.status) << result.out;
        EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
    }
    EXPECT_TRUE(legendUnchanged());
}

TEST_F(PrintTool, APrinterThatIsNotThereIsAClearFailure) {
    // No print server at all, and a queue that the server does not have.
    for (const std::string& environment :
         {std::string("CUPS_SERVER=") + (m_folder / "no-such-socket").string(), std::string()}) {
        SCOPED_TRACE(environment);
        const auto result = print("--printer FernvaleNoSuchQueue " + kEntry, environment);
        EXPECT_EQ(result.status, 1) << result.out;
        EXPECT_NE(result.out.find("\"FernvaleNoSuchQueue\" is not available"), std::string::npos) << result.out;
        EXPECT_TRUE(legendUnchanged());
    }
}

TEST_F(PrintTool, PrintsThroughACupsQueue) {
    const auto cups = test::testCupsQueue();
    if (!cups)
        GTEST_SKIP() << test::kNoCupsServer;
    const std::string token = test::uniqueJobToken("Tool");
    const auto result =
        print("--printer " + cups->queue + " --amount 25.00 --payee " + token + " --number 1001 --date 2026-03-07");
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(legend().cell(0, LegendColumn::Transaction), token);

    const auto pdf = test::waitForQueuedPdf(cups->pdfFolder, token);
    ASSERT_TRUE(pdf) << "no PDF for " << token << " in " << cups->pdfFolder;
    std::filesystem::remove(*pdf);
}
