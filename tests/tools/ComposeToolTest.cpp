// SPDX-License-Identifier: GPL-3.0-or-later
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

// Splits the tool's output into tab-separated key and value lines: "payee\tAcme Supply\n" gives
// payee -> "Acme Supply". Lines without a tab are dropped, a repeated key keeps its last value,
// and a last line without a newline still counts.
std::map<std::string, std::string> fields(const std::string& out) {
    std::map<std::string, std::string> result;
    std::size_t start = 0;
    while (start < out.size()) {
        const auto end = out.find('\n', start);
        // With no newline left, end is npos and the count end - start is huge, so substr takes the
        // rest of the output.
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
    // Every test starts from a folder the defaults tool has filled; ASSERT_EQ stops the test here,
    // before any compose runs, if that tool fails.
    void SetUp() override {
        ASSERT_EQ(run(std::string(FERNVALE_DEFAULTS_TOOL) + " " + m_folder.path().string()).status, 0);
    }
    // The options are pasted unquoted into a shell command line, which is why the tests
    // single-quote payees and memos that hold spaces.
    ToolRun compose(const std::string& options) {
        return run(std::string(FERNVALE_CHECK_TOOL) + " compose --folder " + m_folder.path().string() + " " + options);
    }
    fernvale::test::TempFolder m_folder;
};

// The written amount ends with 84 asterisks before fitting; the fitted field keeps only some of
// them.
const std::string kStars(84, '*');

// The CR LF lines of a prefs.dat with line `index` (from 0) replaced.
std::string withLine(const std::string& prefs, std::size_t index, const std::string& text) {
    // Steps past index CR LF pairs: for index 16 the loop skips 16 of them, so start is where the
    // 17th line begins. end is that line's own CR LF, which substr(end) keeps.
    std::size_t start = 0;
    for (std::size_t k = 0; k < index; ++k)
        start = prefs.find("\r\n", start) + 2;
    const std::size_t end = prefs.find("\r\n", start);
    return prefs.substr(0, start) + text + prefs.substr(end);
}

} // namespace

// The date 2026-03-07 must come back as 3/7/2026: month and day without leading zeros, then the
// year.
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
        // Fitted in the shipped font and length: the words and cents whole, some asterisks cut.
        const std::string& fitted = f["written_amount_fitted"];
        // For "Twelve and no/100 ***...", "/100" starts at 13, so words is 17: the fitted text
        // must keep at least "Twelve and no/100".
        const std::size_t words = c.written.find("/100") + 4;
        EXPECT_GE(fitted.size(), words);
        // Shorter than the full text, so at least one asterisk was cut.
        EXPECT_LT(fitted.size(), c.written.size());
        // The fitted text must be a leading part of the full written amount, cut only at its end.
        EXPECT_EQ(c.written.compare(0, fitted.size(), fitted), 0);
        const int points = std::stoi(f["written_amount_points"]);
        EXPECT_GE(points, 6);
        EXPECT_LE(points, 10);
        // rfind from size - 2 skips the final newline and finds the one before the last line, so +
        // 1 is where the last line starts. This assumes the output ends with a newline.
        EXPECT_EQ(r.out.find("verification\t"), r.out.rfind('\n', r.out.size() - 2) + 1) << "last line";
    }
}

// Each refusal's whole output is its message and one newline. The amount 2147483648 is a cent more
// than the largest amount the first test prints; an impossible date and an unknown option must
// exit with status 2.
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
    // "Print Check No" off in the installation's prefs.dat.
    std::string prefs = m_folder.read("prefs.dat");
    // 16 is the length of "Print Check No\r\n". Replacing it with "\r\n" empties that line and
    // keeps the line count, so later lines stay at their indexes.
    prefs.replace(prefs.find("Print Check No\r\n"), 16, "\r\n");
    m_folder.write("prefs.dat", prefs);
    auto f = fields(compose("--amount 12 --payee A --number 77 --date 2026-03-07").out);
    EXPECT_EQ(f["check_number"], "");
    // rfind(text, 0) == 0 holds only when the field starts with text; it is used here as a prefix
    // test.
    EXPECT_EQ(f["written_amount_fitted"].rfind("Twelve and no/100 ***", 0), 0u);
}

TEST_F(ComposeTool, ALongWrittenAmountShrinksAndOneThatCannotFitIsRefused) {
    // In the shipped 10-point font the 101 characters of words and cents are wider than 599
    // pixels: they print whole, in a smaller size, never cut.
    auto f = fields(compose("--amount 987654321.99 --payee A --number 77 --date 2026-03-07").out);
    const std::string words = "Nine Hundred Eighty Seven Million Six Hundred Fifty Four Thousand Three Hundred "
                              "Twenty One and 99/100";
    EXPECT_EQ(f["written_amount_fitted"].rfind(words, 0), 0u) << f["written_amount_fitted"];
    EXPECT_LT(std::stoi(f["written_amount_points"]), 10);
    EXPECT_GE(std::stoi(f["written_amount_points"]), 6);

    // A length of 30 in prefs.dat counts as the slider's 50, where no written amount fits.
    m_folder.write("prefs.dat", withLine(m_folder.read("prefs.dat"), 16, "30"));
    const ToolRun refused = compose("--amount 12 --payee A --number 77 --date 2026-03-07");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("\"Written amount trailing *** length\" slider"), std::string::npos) << refused.out;
    // No "written_amount" key anywhere in the output shows that no field lines were printed.
    EXPECT_EQ(refused.out.find("written_amount"), std::string::npos) << "nothing composed";
}
