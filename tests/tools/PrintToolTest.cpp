// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/LegendFiles.h"
#include "support/CupsQueue.h"
#include "support/PdfReadback.h"
#include "support/TempFolder.h"
#include "support/ToolRunner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace fernvale;

namespace {

using fernvale::test::ToolRun;

// Every tool invocation in these tests goes through here, and each check reads the exit code from
// status and the printed text from out of the returned ToolRun.
ToolRun run(const std::string& command) {
    return fernvale::test::runTool(command);
}

// Shared entry options. The single quotes keep 'Acme Supplies' as one argument when the command
// line is split by a shell, which the "umask 022;" prefix used below also relies on. The tests
// below expect this entry to show up as check 1001, dated 03/07/2026, for -25.00, with the text
// "Acme Supplies   : Rent".
const std::string kEntry = "--amount 25.00 --payee 'Acme Supplies' --memo Rent --number 1001 --date 2026-03-07";

// Each test gets its own TempFolder, filled by the defaults tool. The legend's two files are
// snapshotted so any test can prove that a run recorded nothing.
class PrintTool : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here stops the test body from running, so no test runs against a folder
        // the defaults tool did not finish filling.
        ASSERT_EQ(run(std::string(FERNVALE_DEFAULTS_TOOL) + " " + m_folder.path().string()).status, 0);
        // The "|" between the two files makes bytes that move from one file to the other still
        // count as a change, unless the moved text itself contains "|".
        m_legendBefore = m_folder.read("sgrid.dat") + "|" + m_folder.read("sgridc.dat");
    }
    // The environment goes in front of the tool's path, so it can be a variable assignment such as
    // CUPS_SERVER=... or a whole shell statement such as "umask 022;". An empty environment only
    // leaves a leading space.
    ToolRun print(const std::string& options, const std::string& environment = "") {
        return run(environment + " " + std::string(FERNVALE_CHECK_TOOL) + " print --folder " +
                   m_folder.path().string() + " " + options);
    }
    // True only when both legend files are byte for byte what SetUp read. Tests call it after
    // every run that must record nothing.
    bool legendUnchanged() const {
        return m_folder.read("sgrid.dat") + "|" + m_folder.read("sgridc.dat") == m_legendBefore;
    }
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // A failed load is reported, and the test goes on with the grid as loadLegend left it.
    Legend legend() const {
        Legend grid;
        EXPECT_TRUE(loadLegend(m_folder.path(), grid));
        return grid;
    }

    test::TempFolder m_folder;
    std::string m_legendBefore;
};

} // namespace

// The tool's message counts legend rows from 1, while cell() counts from 0, so "row 1" is cell row
// 0.
TEST_F(PrintTool, PrintsToAPdfAndRecordsTheCheck) {
    const auto pdf = m_folder / "check.pdf";
    const auto result = print("--pdf " + pdf.string() + " --dpi 300 --include-memo " + kEntry);
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("recorded it in legend row 1"), std::string::npos) << result.out;

    const Legend grid = legend();
    EXPECT_EQ(grid.cell(0, LegendColumn::Number), "1001");
    // The entry's ISO date 2026-03-07 is stored in the legend as month/day/year.
    EXPECT_EQ(grid.cell(0, LegendColumn::Date), "03/07/2026");
    // A check for 25.00 is recorded as money out, so the stored amount is negative.
    EXPECT_EQ(grid.cell(0, LegendColumn::Amount), "-25.00");
    // With --memo given, the Transaction cell holds the payee, then the padding and " : ", then
    // the memo, exactly as written here.
    EXPECT_EQ(grid.cell(0, LegendColumn::Transaction), "Acme Supplies   : Rent");

    // pdfWords splits the page into single words, so the payee "Acme Supplies" is matched as
    // "Acme".
    const auto words = test::pdfWords(pdf);
    const auto has = [&](const std::string& w) {
        return std::any_of(words.begin(), words.end(), [&](const test::PdfWord& word) { return word.text == w; });
    };
    EXPECT_TRUE(has("Acme"));
    EXPECT_TRUE(has("25.00"));
    // "Twenty" can only come from the amount written out in words, so this proves the written line
    // was printed and not just the figures.
    EXPECT_TRUE(has("Twenty"));
    EXPECT_TRUE(has("1001"));
}

// --no-record still prints. The output must say it was not recorded, both legend files must be
// unchanged, and the PDF must have a readable page size.
TEST_F(PrintTool, TestPrintLeavesTheLegendAlone) {
    const auto result = print("--pdf " + (m_folder / "test.pdf").string() + " --no-record " + kEntry);
    ASSERT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("not recorded"), std::string::npos);
    EXPECT_TRUE(legendUnchanged());
    // pdfPageSize returns an optional, so this only checks that a page size could be read from the
    // file.
    EXPECT_TRUE(test::pdfPageSize(m_folder / "test.pdf"));
}

// A PDF the tool creates must end up mode 0600. A file that already existed must keep its 0644.
TEST_F(PrintTool, APdfIsTheOwnersAloneUnlessTheFileWasThere) {
    const auto fresh = m_folder / "fresh.pdf";
    const auto older = m_folder / "older.pdf";
    m_folder.write("older.pdf", "an older printout");
    // The mode is set here so the expectation does not depend on what mode TempFolder::write gives
    // a file.
    ASSERT_EQ(::chmod(older.c_str(), 0644), 0);
    for (const auto& [pdf, mode] : {std::pair{fresh, 0600u}, std::pair{older, 0644u}}) {
        SCOPED_TRACE(pdf.filename().string());
        // Under umask 022 an ordinary create gets 0644, so a fresh file at 0600 shows the tool
        // narrowed the mode itself.
        const auto result = print("--pdf " + pdf.string() + " --no-record " + kEntry, "umask 022;");
        ASSERT_EQ(result.status, 0) << result.out;
        struct stat info {};
        ASSERT_EQ(::stat(pdf.c_str(), &info), 0);
        // The mask drops the file-type bits of st_mode, leaving the permission, setuid, setgid and
        // sticky bits.
        EXPECT_EQ(info.st_mode & 07777, mode);
    }
}

TEST_F(PrintTool, NothingIsPrintedWhenTheCheckCannotBeRecorded) {
    // Without sgridc.dat the check cannot be recorded. The tool must then exit 1 and must not
    // leave any PDF file behind.
    std::filesystem::remove(m_folder / "sgridc.dat");
    const auto pdf = m_folder / "check.pdf";
    const auto result = print("--pdf " + pdf.string() + " " + kEntry);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("nothing was printed"), std::string::npos) << result.out;
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

// Status 1 means the entry was refused, with the reason shown. Status 2 means the options
// themselves were misused. Each case must print the given message.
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
    // SCOPED_TRACE tags each failure with that case's options, so a failure points to the case
    // that caused it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const auto result = print(c.options);
        EXPECT_EQ(result.status, c.status) << result.out;
        EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
    }
    // This is checked once after the loop, so it covers every refused case taken together.
    EXPECT_TRUE(legendUnchanged());
}

TEST_F(PrintTool, APrinterThatIsNotThereIsAClearFailure) {
    // No print server at all, and a queue that the server does not have.
    for (const std::string& environment :
         {std::string("CUPS_SERVER=") + (m_folder / "no-such-socket").string(), std::string()}) {
        // In one case CUPS_SERVER names a socket path that does not exist, so there is no server
        // at all. In the other the default server is used, and it lacks the queue. Both must fail
        // the same way.
        SCOPED_TRACE(environment);
        const auto result = print("--printer FernvaleNoSuchQueue " + kEntry, environment);
        EXPECT_EQ(result.status, 1) << result.out;
        // The message names the queue inside double quotes, escaped here.
        EXPECT_NE(result.out.find("\"FernvaleNoSuchQueue\" is not available"), std::string::npos) << result.out;
        EXPECT_TRUE(legendUnchanged());
    }
}

TEST_F(PrintTool, PrintsThroughACupsQueue) {
    // Runs only when testCupsQueue finds a test queue. Otherwise the test is skipped with
    // kNoCupsServer as the reason.
    const auto cups = test::testCupsQueue();
    if (!cups)
        GTEST_SKIP() << test::kNoCupsServer;
    // The payee is a unique token, so this job's PDF can be picked out of the queue's output
    // folder and matched to this run.
    const std::string token = test::uniqueJobToken("Tool");
    const auto result =
        print("--printer " + cups->queue + " --amount 25.00 --payee " + token + " --number 1001 --date 2026-03-07");
    ASSERT_EQ(result.status, 0) << result.out;
    // No --memo is given, so the Transaction cell is the payee alone, without the " : " part.
    EXPECT_EQ(legend().cell(0, LegendColumn::Transaction), token);

    const auto pdf = test::waitForQueuedPdf(cups->pdfFolder, token);
    ASSERT_TRUE(pdf) << "no PDF for " << token << " in " << cups->pdfFolder;
    // The queued PDF is removed so the queue's output folder does not fill up across runs.
    std::filesystem::remove(*pdf);
}

namespace {

// These words must be found in both PDFs of the placement test below. On the check the date prints
// as 3/7/2026, with no leading zeros.
const char* const kPlacedWords[] = {"1001", "3/7/2026", "Acme", "25.00", "Twenty", "Rent"};

// Returns the first word whose text matches exactly, or nullptr. The pointer points into words, so
// it is valid only while that vector lives.
const test::PdfWord* findWord(const std::vector<test::PdfWord>& words, const std::string& text) {
    const auto it = std::find_if(words.begin(), words.end(), [&](const test::PdfWord& w) { return w.text == text; });
    return it == words.end() ? nullptr : &*it;
}

} // namespace

// OffsetXmm=2.5, OffsetYmm=-1.0, CheckPosition=Middle, Paper=Letter in Fernvale.ini: every field
// exactly 2.5 mm right, 1.0 mm up and a third of 11 inches down from where it prints with no
// settings, within one dot at 600 dpi, on a Letter page.
TEST_F(PrintTool, FernvaleIniMovesEveryFieldOnItsPaper) {
    // This first print, made with no Fernvale.ini, is the baseline that every shifted position is
    // measured against.
    const auto plainPdf = m_folder / "plain.pdf";
    ASSERT_EQ(print("--pdf " + plainPdf.string() + " --no-record " + kEntry).status, 0);
    // The file uses CRLF line ends and includes a [Form1] section that the tool must leave in
    // place.
    m_folder.write("Fernvale.ini", "[Form1]\r\nLeft=10\r\n[Printing]\r\nOffsetXmm=2.5\r\nOffsetYmm=-1.0\r\n"
                                   "CheckPosition=Middle\r\nPaper=Letter\r\n");
    const auto placedPdf = m_folder / "placed.pdf";
    const auto result = print("--pdf " + placedPdf.string() + " --no-record " + kEntry);
    ASSERT_EQ(result.status, 0) << result.out;

    const auto size = test::pdfPageSize(placedPdf);
    ASSERT_TRUE(size);
    // Letter paper is 8.5 by 11 inches, which is 612 by 792 points.
    EXPECT_NEAR(size->first, 612, 0.5);
    EXPECT_NEAR(size->second, 792, 0.5);
    const auto plain = test::pdfWords(plainPdf);
    const auto placed = test::pdfWords(placedPdf);
    // One dot at 600 dpi is 0.12 points. The tolerances below allow one dot plus 0.02 points.
    const double dotPt = 72.0 / 600;
    for (const char* text : kPlacedWords) {
        SCOPED_TRACE(text);
        const auto* before = findWord(plain, text);
        const auto* after = findWord(placed, text);
        ASSERT_NE(before, nullptr);
        ASSERT_NE(after, nullptr);
        // 2.5 mm to the right is 2.5 / 25.4 * 72, about 7.09 points.
        EXPECT_NEAR(after->xMin - before->xMin, 2.5 / 25.4 * 72, dotPt + 0.02);
        // yMin grows down the page. Middle moves the check 264 points down, a third of 792. Moving
        // 1.0 mm up takes off about 2.83 points, so the expected shift is about 261.17 points.
        EXPECT_NEAR(after->yMin - before->yMin, 11 * 72 / 3.0 - 1.0 / 25.4 * 72, dotPt + 0.02);
    }
    // The settings file keeps what the tool does not own.
    EXPECT_NE(m_folder.read("Fernvale.ini").find("[Form1]\r\nLeft=10\r\n"), std::string::npos);

    // Paper=A4 puts the check on an A4 page.
    m_folder.write("Fernvale.ini", "[Printing]\r\nPaper=A4\r\n");
    // The file is rewritten with only a Paper setting, so every other setting falls back to its
    // default.
    const auto a4Pdf = m_folder / "a4.pdf";
    ASSERT_EQ(print("--pdf " + a4Pdf.string() + " --no-record " + kEntry).status, 0);
    const auto a4 = test::pdfPageSize(a4Pdf);
    ASSERT_TRUE(a4);
    // A4 is 210 by 297 mm, which is about 595.3 by 841.9 points.
    EXPECT_NEAR(a4->first, 595.3, 0.5);
    EXPECT_NEAR(a4->second, 841.9, 0.5);
}

TEST_F(PrintTool, TestPrintAndCalibrationPageAreNeverRecorded) {
    // A layout with an address item shows the sample address where the sample entries print.
    m_folder.write("Fernvale.ini", "[CheckItems]\r\nItem1=Address;100;300;10;DejaVu Sans\r\n");
    const auto testPdf = m_folder / "test.pdf";
    // Only --date is given, so the test print falls back to sample entries. The expected words
    // cover the test banner, the sample payee and number, the ruler units "mm" and "in", and the
    // sample address that the layout's Address item brings in.
    const auto test = print("--pdf " + testPdf.string() + " --test --date 2026-03-07");
    ASSERT_EQ(test.status, 0) << test.out;
    EXPECT_NE(test.out.find("test print"), std::string::npos) << test.out;
    const auto testWords = test::pdfWords(testPdf);
    for (const char* text : {"TEST", "NOT", "CHECK", "Sample", "Payee", "1001", "mm", "in", "Sampletown"})
        EXPECT_NE(findWord(testWords, text), nullptr) << text;

    // Entries given: the test print carries them, and the payee's address only from addr.dat.
    const auto entryPdf = m_folder / "entry.pdf";
    ASSERT_EQ(print("--pdf " + entryPdf.string() + " --test " + kEntry).status, 0);
    EXPECT_NE(findWord(test::pdfWords(entryPdf), "Acme"), nullptr);
    // With a real payee given, the sample address must not print in place of that payee's address.
    EXPECT_EQ(findWord(test::pdfWords(entryPdf), "Sampletown"), nullptr);

    const auto calibrationPdf = m_folder / "calibration.pdf";
    // A calibration page takes no entry options and must still exit 0.
    const auto calibration = print("--pdf " + calibrationPdf.string() + " --calibration");
    ASSERT_EQ(calibration.status, 0) << calibration.out;
    const auto words = test::pdfWords(calibrationPdf);
    EXPECT_NE(findWord(words, "calibration"), nullptr);
    // The top-left cross's label: "30.0 mm from left (1.18 in)".
    EXPECT_NE(findWord(words, "30.0"), nullptr);
    EXPECT_NE(findWord(words, "(1.18"), nullptr);
    // None of the three runs above recorded anything.
    EXPECT_TRUE(legendUnchanged());

    // --calibration together with --test, or together with entry options, is misuse, so the exit
    // code is 2.
    EXPECT_EQ(print("--pdf " + calibrationPdf.string() + " --calibration --test").status, 2);
    EXPECT_EQ(print("--pdf " + calibrationPdf.string() + " --calibration --amount 5.00").status, 2);
}

TEST_F(PrintTool, AQueueThatRejectsJobsRecordsNothingAndExits1) {
    if (!test::testCupsQueue())
        GTEST_SKIP() << test::kNoCupsServer;
    const std::string queue = test::uniqueJobToken("FernvaleRejecting");
    // The test makes its own queue through the same cups-pdf backend, then sets it to reject jobs
    // with cupsreject.
    ASSERT_EQ(
        test::runCommand("lpadmin -p " + queue + " -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null"),
        0);
    ASSERT_EQ(test::runCommand("cupsreject " + queue), 0);
    const auto result = print("--printer " + queue + " " + kEntry);
    // The queue is deleted right after the run and before any expectation, so it is gone whatever
    // the results.
    test::runCommand("lpadmin -x " + queue);
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_NE(result.out.find("not accepting jobs"), std::string::npos) << result.out;
    // The output must give both the queue's state and the fact that nothing was recorded.
    EXPECT_NE(result.out.find("Nothing was recorded"), std::string::npos) << result.out;
    EXPECT_TRUE(legendUnchanged());
}

TEST_F(PrintTool, TestPrintGoesThroughACupsQueue) {
    const auto cups = test::testCupsQueue();
    if (!cups)
        GTEST_SKIP() << test::kNoCupsServer;
    const std::string token = test::uniqueJobToken("TestPrint");
    const auto result = print("--printer " + cups->queue + " --test --amount 25.00 --payee " + token +
                              " --number 1001 --date 2026-03-07");
    ASSERT_EQ(result.status, 0) << result.out;
    const auto pdf = test::waitForQueuedPdf(cups->pdfFolder, token);
    ASSERT_TRUE(pdf) << "no PDF for " << token << " in " << cups->pdfFolder;
    // The queue's PDF carries its text as pictures of glyphs: the job's name says it is the test
    // print, and the rulers' ink fills the strip above the check's first field (6.35 to 19.35 mm
    // from the top), where a check prints nothing.
    EXPECT_NE(pdf->filename().string().find("Test_print_" + token), std::string::npos) << *pdf;
    constexpr int kRender = 300;
    const auto page = test::renderPage(*pdf, kRender);
    ASSERT_TRUE(page);
    // Millimetres at kRender pixels per inch.
    const auto pixels = [](double mm) { return static_cast<int>(mm / 25.4 * kRender); };
    // This counts ink pixels in a strip about 153 rows tall and about 2126 columns wide. More than
    // 500 of them must be ink.
    int ink = 0;
    for (int y = pixels(6.35); y < pixels(19.35); ++y)
        for (int x = pixels(20); x < pixels(200); ++x)
            ink += page->isInk(x, y) ? 1 : 0;
    EXPECT_GT(ink, 500);
    // Setting FERNVALE_KEEP_PDF keeps the queue's PDF on disk so it can be looked at.
    if (!std::getenv("FERNVALE_KEEP_PDF"))
        std::filesystem::remove(*pdf);
    EXPECT_TRUE(legendUnchanged());
}

// A prefs.dat that cannot be read, or whose layout lines stop early, would put a recorded check's
// texts at the design places: such a check is refused with the reason, a test print goes on with
// the design layout and says so.
TEST_F(PrintTool, ARecordedCheckIsNeverPrintedOnALayoutThatCouldNotBeRead) {
    // A copy of the shipped file is kept, because the spoilt-line case rewrites it. Each case
    // overwrites prefs.dat whole, so no case depends on the one before it.
    const std::string shipped = m_folder.read("prefs.dat");
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* reason;
    } cases[] = {
        {"random bytes", [&] { m_folder.write("prefs.dat", std::string("\x8f\x01\xfe\x7f garbage\x02\r\n\xff", 16)); },
         "line 1 holds no position"},
        {"one 2 MB line", [&] { m_folder.write("prefs.dat", std::string(2 * 1024 * 1024, '7')); }, "prefs.dat"},
        {"2 GB sparse",
         [&] {
             m_folder.write("prefs.dat", "");
             // The empty file is extended to 2 GiB without writing any data.
             std::filesystem::resize_file(m_folder / "prefs.dat", 2ull * 1024 * 1024 * 1024);
         },
         "prefs.dat"},
        {"a position line spoilt",
         [&] {
             std::string text = shipped;
             text.replace(0, text.find("\r\n"), "1x");
             m_folder.write("prefs.dat", text);
         },
         "line 1 holds no position"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        const auto pdf = m_folder / "check.pdf";
        // The PDF from the previous case is removed, so the exists checks below only see this
        // run's output.
        std::filesystem::remove(pdf);
        const auto refused = print("--pdf " + pdf.string() + " " + kEntry);
        EXPECT_EQ(refused.status, 1) << refused.out;
        EXPECT_NE(refused.out.find("prefs.dat could not be read"), std::string::npos) << refused.out;
        EXPECT_NE(refused.out.find(c.reason), std::string::npos) << refused.out;
        EXPECT_NE(refused.out.find("nothing was printed"), std::string::npos) << refused.out;
        EXPECT_FALSE(std::filesystem::exists(pdf));
        EXPECT_TRUE(legendUnchanged());

        // The same spoilt file must not stop a test print. That print goes ahead, writes the PDF,
        // and still records nothing.
        const auto test = print("--pdf " + pdf.string() + " --test " + kEntry);
        EXPECT_EQ(test.status, 0) << test.out;
        EXPECT_NE(test.out.find("this print uses the design layout"), std::string::npos) << test.out;
        EXPECT_TRUE(std::filesystem::exists(pdf));
        EXPECT_TRUE(legendUnchanged());

        // A batch records every check, so it is refused whole.
        m_folder.write("batch.csv", "25.00,Acme,Rent,1001,2026-03-07\r\n");
        // print-batch is a different subcommand from print, so its command line is built here
        // instead of through print().
        const auto batch = run(std::string(FERNVALE_CHECK_TOOL) + " print-batch --folder " + m_folder.path().string() +
                               " --pdf " + pdf.string() + " " + (m_folder / "batch.csv").string());
        EXPECT_EQ(batch.status, 1) << batch.out;
        EXPECT_NE(batch.out.find("prefs.dat could not be read"), std::string::npos) << batch.out;
        EXPECT_TRUE(legendUnchanged());
    }
    // A missing prefs.dat is a new installation's design layout, not a loss.
    std::filesystem::remove(m_folder / "prefs.dat");
    // Exit 0 here means the check was printed and recorded with the design layout.
    const auto designed = print("--pdf " + (m_folder / "check.pdf").string() + " " + kEntry);
    EXPECT_EQ(designed.status, 0) << designed.out;
}

// The written amount is fitted to its length with the widths it prints with: on paper the line
// never runs past the length (599 layout pixels, 449.25 points) and is as long at every
// resolution.
TEST_F(PrintTool, TheWrittenAmountNeverRunsPastItsLengthOnPaper) {
    for (const char* font : {"DejaVu Sans", "Liberation Serif"}) {
        std::string prefs = m_folder.read("prefs.dat");
        // The font name is the 18th line, at index 17. The loop below walks past 17 CRLFs to reach
        // it, so prefs.dat must have at least that many lines.
        const std::size_t fontLine = 17;
        std::size_t at = 0;
        for (std::size_t line = 0; line < fontLine; ++line)
            at = prefs.find("\r\n", at) + 2;
        // Only that line's text is replaced, and its CRLF is kept. Each font pass rereads the
        // file, so the second pass overwrites the first font.
        prefs.replace(at, prefs.find("\r\n", at) - at, font);
        m_folder.write("prefs.dat", prefs);
        for (const char* amount : {"25.00", "2147483647.99"}) {
            std::optional<double> first;
            // The width measured at 300 dpi is stored in first. The widths at 600 and 1200 dpi
            // must match it within 0.1 points.
            for (int dpi : {300, 600, 1200}) {
                SCOPED_TRACE(std::string(font) + " $" + amount + " at " + std::to_string(dpi) + " dpi");
                const auto pdf = m_folder / "written.pdf";
                const auto result = print("--pdf " + pdf.string() + " --dpi " + std::to_string(dpi) +
                                          " --test --payee Acme --number 1 --amount " + amount);
                ASSERT_EQ(result.status, 0) << result.out;
                const auto words = test::pdfWords(pdf);
                // The written amount is found by the word that holds "/100". Every word whose yMin
                // is within 1 point of it counts as part of the same line, and the line's span
                // runs from the leftmost to the rightmost of them.
                const auto stars = std::find_if(words.begin(), words.end(), [](const test::PdfWord& word) {
                    return word.text.find("/100") != std::string::npos;
                });
                ASSERT_NE(stars, words.end());
                double left = stars->xMin;
                double right = stars->xMax;
                for (const test::PdfWord& word : words)
                    if (std::abs(word.yMin - stars->yMin) < 1) {
                        left = std::min(left, word.xMin);
                        right = std::max(right, word.xMax);
                    }
                // 449.25 points is 599 layout pixels at 0.75 points each, the same ratio used with
                // 54 and 557 below.
                EXPECT_LE(right - left, 449.25);
                EXPECT_GT(right - left, 420.0); // the asterisks fill it
                if (first)
                    EXPECT_NEAR(right - left, *first, 0.1);
                else
                    first = right - left;
            }
        }
    }
}

// A memo of 100 characters printed in the check font would run into the signature (at 557 layout
// pixels, 417.75 points); it prints smaller and ends before it.
TEST_F(PrintTool, ALongMemoEndsBeforeTheSignature) {
    const auto pdf = m_folder / "memo.pdf";
    const std::string memo = "Invoice 2026-0412 for the spring gutter cleaning at 1 Oak Street and repairs to the "
                             "front porch roof";
    // The memo must be exactly 100 characters, so this guards the literal against edits that
    // change its length.
    ASSERT_EQ(memo.size(), 100u);
    const auto result =
        print("--pdf " + pdf.string() + " --test --amount 25.00 --payee Acme --number 1 --memo '" + memo + "'");
    ASSERT_EQ(result.status, 0) << result.out;
    const auto words = test::pdfWords(pdf);
    const auto first =
        std::find_if(words.begin(), words.end(), [](const test::PdfWord& word) { return word.text == "Invoice"; });
    const auto last =
        std::find_if(words.begin(), words.end(), [](const test::PdfWord& word) { return word.text == "roof"; });
    ASSERT_NE(first, words.end());
    ASSERT_NE(last, words.end());
    // The memo must still start at its layout place, 54 pixels, which is 40.5 points, within 1
    // point. Only its size changes.
    EXPECT_NEAR(first->xMin, 54 * 0.75, 1.0);
    EXPECT_LT(last->xMax, 557 * 0.75);
}

// A check's top is the top of the printable area, which each printer sets: a PDF made with
// --margins-of a queue puts the check where that queue prints it, while a plain PDF keeps its
// stated quarter-inch edge.
TEST_F(PrintTool, APdfWithAQueuesMarginsPutsTheCheckWhereTheQueueDoes) {
    const auto cups = test::testCupsQueue();
    if (!cups)
        GTEST_SKIP() << test::kNoCupsServer;
    const std::string token = test::uniqueJobToken("Margins");
    const std::string entry = "--no-record --amount 25.00 --payee " + token + " --number 1001 --date 2026-03-07";
    // The check is first printed through the queue itself, to get the queue's own placement.
    ASSERT_EQ(print("--printer " + cups->queue + " " + entry).status, 0);
    const auto queued = test::waitForQueuedPdf(cups->pdfFolder, token);
    ASSERT_TRUE(queued) << "no PDF for " << token << " in " << cups->pdfFolder;
    const auto likePdf = m_folder / "like.pdf";
    // --margins-of makes the PDF use the queue's printable area instead of the PDF's own edge.
    const auto likeRun = print("--pdf " + likePdf.string() + " --margins-of " + cups->queue + " " + entry);
    ASSERT_EQ(likeRun.status, 0) << likeRun.out;
    const auto plainPdf = m_folder / "plain.pdf";
    ASSERT_EQ(print("--pdf " + plainPdf.string() + " " + entry).status, 0);

    constexpr int kRender = 300;
    // Renders a page and returns where ink starts on the whole page. EXPECT is used because ASSERT
    // cannot be used in a lambda that returns a value, so a failed render gives nullopt.
    const auto inkOf = [](const std::filesystem::path& pdf) {
        const auto page = test::renderPage(pdf, kRender);
        EXPECT_TRUE(page);
        return page ? test::inkStart(*page, 0, 0, page->width, page->height) : std::nullopt;
    };
    const auto onQueue = inkOf(*queued);
    const auto like = inkOf(likePdf);
    const auto plain = inkOf(plainPdf);
    ASSERT_TRUE(onQueue && like && plain);
    // The tolerance is 2 pixels at 300 dpi, about 0.17 mm.
    EXPECT_NEAR(like->top, onQueue->top, 2);
    EXPECT_NEAR(like->left, onQueue->left, 2);
    // The queue's own edge is not a quarter inch, or this test would show nothing.
    EXPECT_GT(std::abs(plain->top - onQueue->top), 10);
    if (!std::getenv("FERNVALE_KEEP_PDF"))
        std::filesystem::remove(*queued);

    // Only a PDF takes another printer's margins, and only a queue that is there.
    EXPECT_EQ(print("--printer " + cups->queue + " --margins-of " + cups->queue + " " + entry).status, 2);
    const auto missing = print("--pdf " + likePdf.string() + " --margins-of NoSuchQueue " + entry);
    // A queue that does not exist is a failure, exit 1, and the output must name that queue.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("NoSuchQueue"), std::string::npos) << missing.out;
}
