#include "support/TempFolder.h"
#include "support/ToolRunner.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>

namespace {

using fernvale::test::ToolRun;

ToolRun run(const std::string& command) {
    return fernvale::test::runTool(command);
}

std::map<std::string, std::string> fields(const std::string& out) {
    std::map<std::string, std::string> result;
    std::size_t start = 0;
    while (start < out.size()) {
        const auto end = out.find('\n', start);
        const std::string line = out.substr(start, end - start);
        const auto tab = line.find('\t');
        if (tab != std::string::npos)
            result[line.substr(0, tab)] = line.substr(tab + 1);
        start = end == std::string::npos ? out.size() : end + 1;
    }
    return result;
}

class ComposeTool : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(run(std::string(FERNVALE_DEFAULTS_TOOL) + " " + m_folder.path().string()).status, 0);
    }
    ToolRun compose(const std::string& options) {
        return run(std::string(FERNVALE_CHECK_TOOL) + " compose --folder " + m_folder.path().string() + " " + options);
    }
    fernvale::test::TempFolder m_folder;
};

const std::string kStars(84, '*');

} // namespace

TEST_F(ComposeTool, PrintsEveryFieldAsPrintFillsIt) {
    struct Case {
        const char* amount;
        const char* numeric;
        std::string written;
    } cases[] = {
        {"0.00", "0.00", "No dollars and no/100 " + kStars},
        {"0.05", "0.05", "No dollars and 05/100 " + kStars},
        {"12", "12.00", "Twelve and no/100 " + kStars},
        {"2147483647.99", "2147483647.99",
         "Two Thousand One Hundred Forty Seven Million Four Hundred Eighty Three Thousand Six Hundred Forty Seven "
         "and 99/100 " +
             kStars},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        const ToolRun r = compose(std::string("--amount ") + c.amount +
                                  " --payee 'Acme Supply' --memo 'Rent' --number 1001 --date 2026-03-07");
        ASSERT_EQ(r.status, 0) << r.out;
        auto f = fields(r.out);
        EXPECT_EQ(f["check_number"], "1001");
        EXPECT_EQ(f["date"], "3/7/2026");
        EXPECT_EQ(f["payee"], "Acme Supply");
        EXPECT_EQ(f["numeric_amount"], c.numeric);
        EXPECT_EQ(f["written_amount"], c.written);
        EXPECT_EQ(f["memo"], "Rent");
        // Fitted in the shipped font and length: a cut beginning of the words, one short of fitting.
        const std::string& fitted = f["written_amount_fitted"];
        EXPECT_FALSE(fitted.empty());
        EXPECT_LT(fitted.size(), c.written.size());
        EXPECT_EQ(c.written.compare(0, fitted.size(), fitted), 0);
        EXPECT_EQ(r.out.find("verification\t"), r.out.rfind('\n', r.out.size() - 2) + 1) << "last line";
    }
}

TEST_F(ComposeTool, RefusalsExitNonZeroWithPrintsMessage) {
    struct Case {
        const char* options;
        const char* message;
    } cases[] = {
        {"--payee A --number 1", "Invalid Check Amount"},
        {"--amount 5 --payee 'Company Names' --number 1", "Invalid Company Name"},
        {"--amount 5 --payee A --number 'Check No'", "Invalid Check No"},
        {"--amount 5 --payee A", "Invalid Check No"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const ToolRun r = compose(c.options);
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.out, std::string(c.message) + "\n");
    }
    EXPECT_NE(compose("--amount 2147483648 --payee A --number 1").status, 0);
    EXPECT_EQ(compose("--amount 1 --payee A --number 1 --date 2026-02-30").status, 2);
    EXPECT_EQ(compose("--bogus").status, 2);
}

TEST_F(ComposeTool, FollowsThePreferencesOfTheFolder) {
    // "Print Check No" off and a 50-pixel length in the installation's prefs.dat.
    std::string prefs = m_folder.read("prefs.dat");
    prefs.replace(prefs.find("599\r\n"), 5, "50\r\n");
    prefs.replace(prefs.find("Print Check No\r\n"), 16, "\r\n");
    m_folder.write("prefs.dat", prefs);
    auto f = fields(compose("--amount 12 --payee A --number 77 --date 2026-03-07").out);
    EXPECT_EQ(f["check_number"], "");
    EXPECT_LE(f["written_amount_fitted"].size(), 8u);
    EXPECT_EQ(std::string("Twelve").compare(0, f["written_amount_fitted"].size(), f["written_amount_fitted"]), 0);
}
