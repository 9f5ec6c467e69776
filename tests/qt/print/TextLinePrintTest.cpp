// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/LegendPrintout.h"
#include "qt/print/QtLinePrinter.h"
#include "qt/print/QtPrintSurface.h"
#include "support/CupsQueue.h"
#include "support/TempFolder.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>

using namespace fernvale;

namespace {

std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// The output of a command, or nothing when it failed.
std::optional<std::string> commandOutput(const std::string& command) {
    // Runs the command through the shell and reads all of its standard output in 4096-byte chunks
    // until the pipe is drained.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string out;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, got);
    // A command that exits with a non-zero status gives nothing, even if it printed some output
    // first, so a partial pdftotext or pdftoppm result never reaches the checks.
    if (::pclose(pipe) != 0)
        return std::nullopt;
    return out;
}

// The text of each page, as pdftotext lays it out.
std::vector<std::vector<std::string>> pdfPages(const std::filesystem::path& pdf) {
    // The trailing "-" sends the text to standard output, and pdftotext ends every page with a
    // form feed, which the loop below uses to split pages.
    const auto text = commandOutput("pdftotext -layout " + quoted(pdf) + " -");
    // Starts with one open page so the first lines have somewhere to go; a failed command instead
    // returns no pages, which fails each test's page-count assertion.
    std::vector<std::vector<std::string>> pages(1);
    if (!text)
        return {};
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t feed;
        // A form feed can sit inside a line: the text before it ends the current page and the rest
        // starts the next, so "last\fFirst" closes a page on "last" and opens one with "First".
        while ((feed = line.find('\f')) != std::string::npos) {
            pages.back().push_back(line.substr(0, feed));
            pages.emplace_back();
            line.erase(0, feed + 1);
        }
        pages.back().push_back(line);
    }
    // After the final form feed the remaining line is empty and opens a page holding just "",
    // which is not a real page.
    if (pages.back().size() == 1 && pages.back()[0].empty())
        pages.pop_back(); // the form feed after the last page
    // Trailing all-blank lines are dropped so a page's size counts up to its last printed line,
    // which the long-legend test relies on.
    for (auto& page : pages)
        while (!page.empty() && page.back().find_first_not_of(' ') == std::string::npos)
            page.pop_back();
    return pages;
}

// Strips spaces only; an all-space or empty string gives "". For "  ab  ", first is 2 and the last
// non-space is 3, so substr(2, 2) is "ab".
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Collapses runs of blanks, as pdftotext's layout may widen or narrow them.
std::string words(const std::string& s) {
    // A blank is kept only right after a non-blank, and the input is already trimmed, so "  101
    // 03/15 " becomes "101 03/15".
    std::string out;
    for (char c : trimmed(s))
        if (c != ' ' || (!out.empty() && out.back() != ' '))
            out += c;
    return out;
}

// The ink of a page rendered at `dpi`: for each band of rows holding dark pixels, its top,
// bottom, leftmost and rightmost dark pixel. pdftoppm renders; a copy of the page goes through
// the same rendering whether it came from Qt or from the print queue.
struct InkBand {
    // Pixel rows and columns of the rendered page, all inclusive.
    int top, bottom, left, right;
};
std::vector<InkBand> inkBands(const std::filesystem::path& pdf, int dpi) {
    // Renders only page 1 as a binary greyscale map on standard output, with pdftoppm's messages
    // discarded.
    const auto pgm =
        commandOutput("pdftoppm -gray -r " + std::to_string(dpi) + " -f 1 -l 1 " + quoted(pdf) + " 2>/dev/null");
    std::vector<InkBand> bands;
    if (!pgm)
        return bands;
    std::istringstream in(*pgm);
    std::string magic;
    int width = 0, height = 0, maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // Consumes the single whitespace byte after the header's maximum value, so the pixel bytes are
    // read from the right offset.
    in.get();
    // Anything that is not a binary greyscale map gives no bands, which then fails the tests'
    // band-count assertions.
    if (magic != "P5" || width <= 0 || height <= 0)
        return bands;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size()));
    bool inBand = false;
    for (int y = 0; y < height; ++y) {
        // left at width and right at -1 mean no dark pixel yet; since x only grows, right ends at
        // the row's last pixel darker than 128.
        int left = width, right = -1;
        for (int x = 0; x < width; ++x)
            if (pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] <
                128) {
                left = std::min(left, x);
                right = x;
            }
        if (right >= 0) {
            // The first inked row after a blank one opens a band and later inked rows widen it;
            // rows 10 to 14 inked, 15 blank and 16 inked give bands {10,14} and {16,16}.
            if (!inBand)
                bands.push_back({y, y, left, right});
            InkBand& band = bands.back();
            band.bottom = y;
            band.left = std::min(band.left, left);
            band.right = std::max(band.right, right);
        }
        inBand = right >= 0;
    }
    return bands;
}

// Letter portrait with 18-point (quarter-inch) margins on every edge, written as a PDF file at
// high resolution.
std::unique_ptr<QPrinter> pdfPrinter(const std::filesystem::path& file) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(file.string()));
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                       QPageLayout::Point));
    return printer;
}

// Row r gets number 101 + r and payee "Payee" + r, so row 2 reads "103 03/15/2004 -45.00 Payee2",
// the form the tests compare against.
Legend sampleLegend(std::size_t rows) {
    Legend legend;
    legend.resize(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        legend.setCell(r, LegendColumn::Number, std::to_string(101 + r));
        legend.setCell(r, LegendColumn::Date, "03/15/2004");
        legend.setCell(r, LegendColumn::Amount, "-45.00");
        legend.setCell(r, LegendColumn::Transaction, "Payee" + std::to_string(r));
    }
    return legend;
}

} // namespace

TEST(TextLinePdf, LegendPrintoutHasTheHeaderAndTheRowLayout) {
    test::TempFolder folder;
    const auto pdf = folder / "legend.pdf";
    auto printer = pdfPrinter(pdf);
    Legend legend = sampleLegend(3);
    ASSERT_TRUE(printTextLines(*printer, LinePrintFont{}, legendPrintoutLines(legend)));
    const auto pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> text;
    // Blank lines are skipped and blanks collapsed, so text[0] is the header and text[1] onward
    // are the rows.
    for (const auto& line : pages[0])
        if (!trimmed(line).empty())
            text.push_back(words(line));
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text[0], "Ck# Date Amount Transaction");
    EXPECT_EQ(text[1], "101 03/15/2004 -45.00 Payee0");
    EXPECT_EQ(text[3], "103 03/15/2004 -45.00 Payee2");
}

TEST(TextLinePdf, WideLinesContinueOnTheNextLine) {
    test::TempFolder folder;
    const auto pdf = folder / "wide.pdf";
    auto printer = pdfPrinter(pdf);
    // 8-point fixed pitch on Letter with quarter-inch edges holds about 130 characters.
    std::string wide;
    // Each word is "w" plus four digits plus a blank, 6 characters, so 40 of them make 240: more
    // than the roughly 130 that fit, but less than twice that, hence exactly one wrap.
    for (int i = 0; i < 40; ++i)
        wide += "w" + std::to_string(1000 + i) + " ";
    ASSERT_TRUE(printTextLines(*printer, LinePrintFont{}, {"first", wide, "last"}));
    const auto pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> text;
    for (const auto& line : pages[0])
        if (!trimmed(line).empty())
            text.push_back(words(line));
    ASSERT_EQ(text.size(), 4u) << "the wide line should take exactly two lines";
    EXPECT_EQ(text[0], "first");
    EXPECT_EQ(text[3], "last");
    // Nothing is lost where the line was cut (a word may be split across the two lines).
    std::string joined = text[1] + text[2];
    // Blanks are removed on both sides so a cut between words or inside one compares the same.
    joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
    std::string expected = wide;
    expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
    EXPECT_EQ(joined, expected);
}

// An archived check's line ends with its 32-digit verification number; the archive printout
// shrinks the font so that it stays on one line, and leaves a printout that fits as it is.
TEST(TextLinePdf, AFittedFontKeepsTheWidestLineWhole) {
    test::TempFolder folder;
    const auto pdf = folder / "archive.pdf";
    auto printer = pdfPrinter(pdf);
    const std::vector<std::string> lines = archivePrintoutLines(
        {" 101  03/15/2004   -1234.50  Acme Power and Light Company of the Valley   : monthly bill for March 2004"
         "   : 0123456789ABCDEF0123456789ABCDEF"});
    LinePrintFont chosen;
    chosen.pointSize = 10;
    // The long line forces a smaller size, never under kMinFittedPointSize, while a line that
    // already fits keeps the chosen 10 points.
    const LinePrintFont fitted = fontFittingLines(*printer, chosen, lines);
    EXPECT_LT(fitted.pointSize, 10);
    EXPECT_GE(fitted.pointSize, kMinFittedPointSize);
    EXPECT_EQ(fontFittingLines(*printer, chosen, {"short"}).pointSize, 10);
    ASSERT_TRUE(printTextLines(*printer, fitted, lines));
    const auto pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> text;
    for (const auto& line : pages[0])
        if (!trimmed(line).empty())
            text.push_back(words(line));
    // The single archive line plus the header printed above it; the verification number must then
    // appear whole on that line.
    ASSERT_EQ(text.size(), 2u) << "header and one line";
    EXPECT_NE(text[1].find("0123456789ABCDEF0123456789ABCDEF"), std::string::npos) << text[1];
}

TEST(TextLinePdf, ALongLegendBreaksIntoPagesWithTheHeaderOnlyOnTheFirst) {
    test::TempFolder folder;
    const auto pdf = folder / "long.pdf";
    auto printer = pdfPrinter(pdf);
    // 300 rows at the default font must run over at least three pages.
    const Legend legend = sampleLegend(300);
    ASSERT_TRUE(printTextLines(*printer, LinePrintFont{}, legendPrintoutLines(legend)));
    const auto pages = pdfPages(pdf);
    ASSERT_GE(pages.size(), 3u);
    std::vector<std::string> rows;
    int headers = 0;
    for (const auto& page : pages) {
        for (const auto& line : page) {
            const std::string w = words(line);
            // An rfind from position 0 is a starts-with test, so only the header line counts as a
            // header.
            if (w.rfind("Ck#", 0) == 0)
                ++headers;
            else if (!w.empty())
                rows.push_back(w);
        }
    }
    EXPECT_EQ(headers, 1);
    EXPECT_EQ(words(pages[0][0]).empty() ? words(pages[0][1]) : words(pages[0][0]), "Ck# Date Amount Transaction");
    // Rows are checked in order across all pages, so a row repeated or dropped at a break shifts
    // every later comparison.
    ASSERT_EQ(rows.size(), 300u) << "every row once, none lost at a page break";
    for (std::size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rows[r], std::to_string(101 + r) + " 03/15/2004 -45.00 Payee" + std::to_string(r));
    // The pages are full: each but the last holds about as many rows as the first.
    EXPECT_GT(pages[1].size(), 60u);
}

TEST(TextLinePdf, TheChosenFontSizeReachesThePage) {
    test::TempFolder folder;
    const Legend legend = sampleLegend(300);
    std::vector<std::size_t> pageCounts;
    for (int size : {8, 12}) {
        const auto pdf = folder / ("size" + std::to_string(size) + ".pdf");
        auto printer = pdfPrinter(pdf);
        LinePrintFont font;
        font.pointSize = size;
        font.bold = size == 12;
        // The 12-point run is also bold, so both size and weight must reach the printer for the
        // counts to differ.
        ASSERT_TRUE(printTextLines(*printer, font, legendPrintoutLines(legend)));
        pageCounts.push_back(pdfPages(pdf).size());
    }
    // Lines 12/8 as tall give about half as many more pages.
    EXPECT_GT(pageCounts[1], pageCounts[0]);
    // The ratio may run from 1.15 to 1.85; for example 5 pages at 8 points allow 6 to 9 pages at
    // 12 points.
    EXPECT_NEAR(double(pageCounts[1]) / double(pageCounts[0]), 1.5, 0.35);
}

TEST(TextLinePdf, ArchivePrintoutOfAnEmptyArchiveIsTheHeaderOnly) {
    test::TempFolder folder;
    const auto pdf = folder / "archive.pdf";
    auto printer = pdfPrinter(pdf);
    ASSERT_TRUE(printTextLines(*printer, LinePrintFont{}, archivePrintoutLines({})));
    const auto pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> text;
    for (const auto& line : pages[0])
        if (!trimmed(line).empty())
            text.push_back(words(line));
    EXPECT_EQ(text, std::vector<std::string>{"Ck# Date Amount Transaction"});
}

TEST(TextLineCups, ALegendPrintsThroughTheQueue) {
    const auto cups = test::testCupsQueue();
    if (!cups)
        GTEST_SKIP() << test::kNoCupsServer;
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(cups->queue));
    ASSERT_FALSE(info.isNull()) << "no queue " << cups->queue;
    QPrinter printer(info, QPrinter::HighResolution);
    // The token names the job and is also written into row 1's payee, so the queued PDF can be
    // found by it and its page differs from other jobs.
    const std::string token = test::uniqueJobToken("Legend");
    printer.setDocName(QString::fromStdString(token));
    Legend legend = sampleLegend(3);
    legend.setCell(1, LegendColumn::Transaction, token);
    ASSERT_TRUE(printTextLines(printer, LinePrintFont{}, legendPrintoutLines(legend)));

    const auto pdf = test::waitForQueuedPdf(cups->pdfFolder, token);
    ASSERT_TRUE(pdf) << "no PDF for " << token << " in " << cups->pdfFolder;
    // The queue's PDF is rewritten by the PDF printer and carries no readable text, so the page
    // is compared as ink with the same lines printed to a PDF file by Qt.
    test::TempFolder folder;
    const auto local = folder / "local.pdf";
    auto reference = pdfPrinter(local);
    // The reference copy takes the queue's page layout so both renderings share page size and
    // margins.
    reference->setPageLayout(printer.pageLayout());
    ASSERT_TRUE(printTextLines(*reference, LinePrintFont{}, legendPrintoutLines(legend)));
    constexpr int kDpi = 100;
    const auto queued = inkBands(*pdf, kDpi);
    const auto expected = inkBands(local, kDpi);
    // The queued PDF is deleted unless FERNVALE_KEEP_PDF is set; the local copy goes with the
    // temporary folder.
    if (!std::getenv("FERNVALE_KEEP_PDF"))
        std::filesystem::remove(*pdf);
    // Each printed line is one band of ink at 100 dpi: the header and three rows.
    ASSERT_EQ(expected.size(), 4u) << "header and three rows";
    ASSERT_EQ(queued.size(), expected.size());
    for (std::size_t i = 0; i < queued.size(); ++i) {
        SCOPED_TRACE(i);
        // Same lines, same widths, same spacing: within two pixels at 100 dpi.
        EXPECT_NEAR(queued[i].right - queued[i].left, expected[i].right - expected[i].left, 2);
        // Positions are measured from the first band, so a shift of the whole page between the two
        // PDFs does not count, only the spacing between lines and their indents.
        EXPECT_NEAR(queued[i].top - queued[0].top, expected[i].top - expected[0].top, 2);
        EXPECT_NEAR(queued[i].left - queued[0].left, expected[i].left - expected[0].left, 2);
    }
}

TEST(TextLineCups, AQueueRemovedAfterTheDialogPrintsNothing) {
    if (!test::testCupsQueue())
        GTEST_SKIP() << test::kNoCupsServer;
    const std::string gone = test::uniqueJobToken("FernvaleTextGone");
    ASSERT_TRUE(
        commandOutput("lpadmin -p " + gone + " -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null"));
    auto printer = makeQueuePrinter(QString::fromStdString(gone));
    ASSERT_TRUE(printer);
    ASSERT_TRUE(commandOutput("lpadmin -x " + gone));
    const Status printed = printTextLines(**printer, LinePrintFont{}, {"a line"});
    ASSERT_FALSE(printed);
    EXPECT_EQ(printed.error().code, ErrorCode::Unavailable);
    // The printer is left in its native format rather than being turned into a PDF file writer
    // after the failure.
    EXPECT_EQ((*printer)->outputFormat(), QPrinter::NativeFormat);
}

TEST(TextLineCups, AJobRefusedWhileItWasDrawnIsReported) {
    if (!test::testCupsQueue())
        GTEST_SKIP() << test::kNoCupsServer;
    const test::PrivateQueue queue;
    ASSERT_TRUE(queue.isMade());
    auto printer = makeQueuePrinter(QString::fromStdString(queue.name()));
    ASSERT_TRUE(printer) << printer.error().detail;
    QtLinePrinter device(**printer);
    // The document is begun while the queue still accepts jobs, so the refusal can only show when
    // the finished job is handed over at endDocument.
    ASSERT_TRUE(device.beginDocument());
    // The queue stops taking jobs after the printout began and before Qt hands it over.
    ASSERT_TRUE(queue.reject());
    device.drawText(0, 0, "a legend line");
    const Status ended = device.endDocument();
    ASSERT_FALSE(ended) << "a refused printout reported as printed";
    EXPECT_EQ(ended.error().code, ErrorCode::Unavailable);
    // The detail carries the server's own status text for the refused job.
    EXPECT_NE(ended.error().detail.find("server-error-not-accepting-jobs"), std::string::npos) << ended.error().detail;
}

int main(int argc, char** argv) {
    // The offscreen platform must be set before QGuiApplication is built, so the tests need no
    // display, and the application must exist before any QPrinter is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
