// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/Archive.h"
#include "core/legend/LegendFiles.h"
#include "support/GoldenFiles.h"
#include "support/LegendRows.h"
#include "support/TempFolder.h"
#include "support/ToolRunner.h"

#include <gtest/gtest.h>

using namespace fernvale;
using test::makeRow;
using test::ToolRun;

namespace {

// Wraps a path in single quotes so the shell command built around it keeps a path with spaces as
// one word.
std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// Gives the quoted full path of a statement file kept in the "reconcile" golden folder, ready to
// drop into a command line.
std::string statementFile(const std::string& name) {
    return quoted(test::goldenFolder("reconcile") / name);
}

// The register that the test data's statements settle: an opening balance in the archive, March's
// checks and lines in the legend; check 1004 as the register wrote it.
void writeRegister(const test::TempFolder& folder, const char* check1004Amount) {
    // Rows 0 to 6 fill the legend, but the tool's report counts rows from 1, so row 1 here (check
    // 1001) shows up as "legend row 2" in the expected output.
    Legend legend;
    legend.row(0) = makeRow("D", "03/01/2026", "1500.00", "Paycheck");
    legend.row(1) = makeRow("1001", "03/01/2026", "-45.00", "Gas Co");
    legend.row(2) = makeRow("1002", "03/03/2026", "-120.50", "Landlord");
    legend.row(3) = makeRow("W", "03/12/2026", "-60.25", "Groceries");
    legend.row(4) = makeRow("1004", "03/10/2026", check1004Amount, "Plumber");
    legend.row(5) = makeRow("1005", "03/15/2026", "-200.00", "Insurance");
    legend.row(6) = makeRow("1006", "03/18/2026", "-19.99", "Books");
    ASSERT_TRUE(saveLegend(folder.path(), legend));
    // The archive holds only the 63.30 opening deposit. With 1004 at -80.00, March adds 1500.00 -
    // 525.74 = 974.26, so the register closes at 1037.56.
    ASSERT_TRUE(saveArchive(folder.path(), {formatArchiveLine(makeRow("D", "01/01/2026", "63.30", "Opening"))}));
}

// Puts --folder after the caller's arguments, so every run reads and writes only this test's
// temporary folder.
ToolRun reconcile(const test::TempFolder& folder, const std::string& rest) {
    return test::runTool(std::string(FERNVALE_CHECK_TOOL) + " reconcile " + rest + " --folder " +
                         quoted(folder.path()));
}

// Lists each non-blank legend row as its number, plus " X" when its Mark cell is exactly "X".
// Blank rows are skipped, so a row the tool appends shows up as one more entry.
std::vector<std::string> marks(const test::TempFolder& folder) {
    Legend legend;
    EXPECT_TRUE(loadLegend(folder.path(), legend));
    std::vector<std::string> out;
    for (const LegendRow& row : legend.rows())
        if (!row.isBlank())
            out.push_back(std::string(row[LegendColumn::Number]) + (row[LegendColumn::Mark] == "X" ? " X" : ""));
    return out;
}

} // namespace

TEST(ReconcileTool, ReportsTicksOnceAndAgreesWithTheBankToTheCent) {
    test::TempFolder folder;
    writeRegister(folder, "-80.00");

    // Read only: the report, and the legend as it was. The fee is missing, so the balance differs.
    const ToolRun shown = reconcile(folder, statementFile("checking-v1.ofx"));
    // Status 1 means the statement's balance and the register's differ. Without --apply, the run
    // only reports.
    EXPECT_EQ(shown.status, 1) << shown.out;
    EXPECT_NE(shown.out.find("Matched (6 to tick, 0 cleared already):"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("legend row 2: 1001 03/01/2026 -45.00 Gas Co (number and amount)"), std::string::npos);
    EXPECT_NE(shown.out.find("legend row 4: W 03/12/2026 -60.25 Groceries (amount and date)"), std::string::npos);
    EXPECT_NE(shown.out.find("Not in the register (can be added as new rows):\n  03/31/2026       -3.00          "
                             "MONTHLY SERVICE FEE"),
              std::string::npos)
        << shown.out;
    // The Insurance check did not clear, so it is listed with its age in days rather than being
    // ticked.
    EXPECT_NE(shown.out.find("legend row 6: 1005 03/15/2026 -200.00 Insurance, 16 days"), std::string::npos);
    // The whole -3.00 difference is the missing fee, which is why the unexplained amount below is
    // 0.00.
    EXPECT_NE(shown.out.find("Difference                               -3.00"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("Not explained                             0.00"), std::string::npos);
    // No row carries an X: the read-only run left the legend as it was.
    EXPECT_EQ(marks(folder), (std::vector<std::string>{"D", "1001", "1002", "W", "1004", "1005", "1006"}));

    // Applied with the fee added: every cleared line ticked, the fee recorded, the balance agrees.
    const ToolRun applied = reconcile(folder, statementFile("checking-v1.ofx") + " --apply --add-unmatched");
    EXPECT_EQ(applied.status, 0) << applied.out;
    EXPECT_NE(applied.out.find("Applied: 6 rows ticked, 1 rows added."), std::string::npos) << applied.out;
    EXPECT_NE(applied.out.find("The balance agrees with the bank's."), std::string::npos);
    // Six of the seven rows are ticked and 1005 stays open. The fee is appended as an eighth row,
    // numbered W and ticked at once.
    EXPECT_EQ(marks(folder),
              (std::vector<std::string>{"D X", "1001 X", "1002 X", "W X", "1004 X", "1005", "1006 X", "W X"}));

    // The same statement again, as OFX 2 without check numbers: nothing ticked or added twice.
    const ToolRun again = reconcile(folder, statementFile("checking-v2.ofx") + " --apply --add-unmatched");
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_NE(again.out.find("Applied: 0 rows ticked, 0 rows added."), std::string::npos) << again.out;
    // The rows already ticked and the fee already added are recognised without check numbers, so
    // the legend still holds eight rows.
    EXPECT_EQ(marks(folder).size(), 8U);
}

TEST(ReconcileTool, FlagsACheckClearedForAnotherAmount) {
    test::TempFolder folder;
    // The register records 1004 at -75.00 while the bank cleared -80.00, so the reported
    // difference is -80.00 - (-75.00) = -5.00.
    writeRegister(folder, "-75.00");
    const ToolRun run = reconcile(folder, statementFile("checking.qfx") + " --apply");
    // Even with --apply, a check cleared for another amount leaves the run at status 1.
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(
        run.out.find("Cleared for another amount (not ticked):\n  03/16/2026      -80.00    1004  CHECK 1004  ->  "
                     "legend row 5: 1004 03/10/2026 -75.00 Plumber (differs by -5.00)"),
        std::string::npos)
        << run.out;
    // Index 4 is check 1004 (legend row 5). It stays without an X, since a mismatched amount is
    // never ticked.
    EXPECT_EQ(marks(folder)[4], "1004");
}

TEST(ReconcileTool, CsvStatementsThroughAMappingKeptInTheSettings) {
    test::TempFolder folder;
    writeRegister(folder, "-80.00");
    // The settings file holds one mapping, named "River CU", in CRLF lines. Its keys name the
    // CSV's header lines, date column and format, debit, credit, check number and memo columns.
    folder.write("Fernvale.ini", "[Statement Mapping River CU]\r\nHeaderLines=2\r\nDateColumn=Transaction Date\r\n"
                                 "DateFormat=YYYY-MM-DD\r\nDebitColumn=Debit\r\nCreditColumn=Credit\r\n"
                                 "CheckNumberColumn=Check #\r\nDescriptionColumn=Memo\r\n");

    // A CSV statement with no --mapping is a usage error (status 2), and the message names the
    // mappings the settings keep.
    const ToolRun noMapping = reconcile(folder, statementFile("river-cu.csv"));
    EXPECT_EQ(noMapping.status, 2);
    EXPECT_NE(noMapping.out.find("give --mapping NAME (kept: River CU)"), std::string::npos) << noMapping.out;
    const ToolRun unknown = reconcile(folder, statementFile("river-cu.csv") + " --mapping Other");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.out.find("no statement mapping is named \"Other\""), std::string::npos) << unknown.out;

    const auto report = folder / "report.txt";
    // The mapping name is matched without regard to case. With --report the whole text goes to the
    // file, so standard output must be empty.
    const ToolRun run =
        reconcile(folder, statementFile("river-cu.csv") + " --mapping 'river cu' --apply --report " + quoted(report));
    // The CSV gives no balance: nothing to disagree with.
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "");
    const std::string text = test::fileBytes(report);
    EXPECT_NE(text.find("The statement gives no ending balance."), std::string::npos) << text;
    // The same six lines are ticked as from the OFX statement. Nothing is added, since
    // --add-unmatched was not given.
    EXPECT_NE(text.find("Applied: 6 rows ticked, 0 rows added."), std::string::npos) << text;
}

TEST(ReconcileTool, RefusesBadOptionsAndUnreadableStatements) {
    test::TempFolder folder;
    writeRegister(folder, "-80.00");
    // An OFX header around an empty body, so the parser finds no statement to read.
    folder.write("garbage.ofx", "OFXHEADER:100\r\n\r\n<OFX>\r\n</OFX>\r\n");
    struct Case {
        std::string rest;
        std::string message;
    } cases[] = {
        {"", "name the statement file"},
        {statementFile("checking.qfx") + " --add-unmatched", "give --apply too"},
        {statementFile("checking.qfx") + " --bogus", "unknown option: --bogus"},
        {statementFile("checking.qfx") + " " + statementFile("checking-v2.ofx"), "one statement file only"},
        {quoted(folder / "missing.ofx"), "missing.ofx"},
        {quoted(folder / "garbage.ofx"), "libofx found no statement"},
    };
    // Each case must fail as a usage error (status 2) and name its problem. SCOPED_TRACE tags any
    // failure with the arguments that caused it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        const ToolRun run = reconcile(folder, c.rest);
        EXPECT_EQ(run.status, 2) << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    }
    // None of the refused runs ticked anything: the first row still has no X.
    EXPECT_EQ(marks(folder)[0], "D");
}
