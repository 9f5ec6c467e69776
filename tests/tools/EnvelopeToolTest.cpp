// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/PageConversion.h"
#include "support/CupsQueue.h"
#include "support/PdfReadback.h"
#include "support/TempFolder.h"
#include "support/ToolRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace fernvale;

namespace {

constexpr double kQuarterInch = 18.0; // the PDF printer's unprintable edge, in points

// Three addresses, the second starting with its marker further in, and a line before the first.
const char* const kAddresses = "stray line\r\n"
                               "$Ann Lee\r\n"
                               "12 Elm Street\r\n"
                               "Springfield IL 62701\r\n"
                               "USA\r\n"
                               "Fifth line\r\n"
                               "x$Bob Ray\r\n"
                               "PO Box 3\r\n"
                               "$Cy Doe\r\n";

class EnvelopeTool : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.write("addr.dat", kAddresses);
        m_folder.write("rtn.dat", "Dee Sender\r\n9 Home Road\r\nHometown\r\n");
    }
    test::ToolRun envelope(const std::string& options) {
        return test::runTool(std::string(FERNVALE_CHECK_TOOL) + " envelope --folder " + m_folder.path().string() + " " +
                             options);
    }
    std::filesystem::path pdf(const std::string& name) const { return m_folder / name; }

    test::TempFolder m_folder;
};

const test::PdfWord* findWord(const std::vector<test::PdfWord>& words, const std::string& text) {
    const auto it = std::find_if(words.begin(), words.end(), [&](const test::PdfWord& w) { return w.text == text; });
    return it == words.end() ? nullptr : &*it;
}

// A printed line: its first and last word.
struct PrintedLine {
    std::string first;
    std::string last;
};

// Checks that the lines stand left-aligned at the tops (design pixels), on a block centred on
// centre (design pixels), at dpi: a design pixel is 0.75 point, and a dot 72 / dpi points.
void expectCentredBlock(const std::vector<test::PdfWord>& words, const std::vector<PrintedLine>& lines,
                        const std::vector<int>& tops, int centre, int dpi, double pageTop) {
    const double dot = 72.0 / dpi;
    double left = 0;
    double right = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].first);
        const test::PdfWord* first = findWord(words, lines[i].first);
        const test::PdfWord* last = findWord(words, lines[i].last);
        ASSERT_TRUE(first && last);
        if (i == 0)
            left = first->xMin;
        // Every line starts at the block's left; pdftotext gives two decimals of a point.
        EXPECT_NEAR(first->xMin, left, 0.01);
        EXPECT_NEAR(first->yMin, pageTop + pixelsToDots(tops[i], dpi) * dot, dot + 0.01);
        right = std::max(right, last->xMax);
    }
    // The block's middle lies on the centre; the text was measured in screen pixels, so its
    // printed width may differ by a pixel or two from the measured one.
    EXPECT_NEAR((left + right) / 2, centre * 0.75, 1.5);
    // The left edge is a whole design pixel converted to dots.
    const double leftPixels = left / 0.75;
    EXPECT_NEAR(left, pixelsToDots(static_cast<int>(std::lround(leftPixels)), dpi) * dot, dot + 0.01);
}

} // namespace

TEST_F(EnvelopeTool, PrintsAChosenAddressCentredWhereTheLayoutPutsItAtEachResolution) {
    for (const int dpi : {300, 600}) {
        SCOPED_TRACE(dpi);
        const auto file = pdf("address" + std::to_string(dpi) + ".pdf");
        const auto result = envelope("--pdf " + file.string() + " --dpi " + std::to_string(dpi) + " --address 1");
        ASSERT_EQ(result.status, 0) << result.out;
        const auto words = test::pdfWords(file);
        // The first four lines of the address; the fifth, the marker and other lines stay off.
        expectCentredBlock(words, {{"Ann", "Lee"}, {"12", "Street"}, {"Springfield", "62701"}, {"USA", "USA"}},
                           {213, 235, 257, 279}, 460, dpi, kQuarterInch);
        for (const char* absent : {"Fifth", "stray", "$Ann", "Bob"})
            EXPECT_FALSE(findWord(words, absent)) << absent;
        // 14 points on paper: the words' boxes are as high at every resolution.
        EXPECT_NEAR(findWord(words, "Ann")->yMax - findWord(words, "Ann")->yMin, 14 * 1.11, 1.0);
        const auto size = test::pdfPageSize(file);
        ASSERT_TRUE(size);
        EXPECT_LT(size->first, size->second); // portrait without prefs.dat
    }
}

TEST_F(EnvelopeTool, SizesCentresOrientationAndTheReturnAddress) {
    // The marker that is not the first character: its first character goes, whatever it is.
    auto result = envelope("--pdf " + pdf("bob.pdf").string() + " --address 2 --size 6.5 --landscape");
    ASSERT_EQ(result.status, 0) << result.out;
    auto words = test::pdfWords(pdf("bob.pdf"));
    expectCentredBlock(words, {{"$Bob", "Ray"}, {"PO", "3"}}, {213, 235}, 338, 600, kQuarterInch);
    auto size = test::pdfPageSize(pdf("bob.pdf"));
    ASSERT_TRUE(size);
    EXPECT_GT(size->first, size->second);

    // A centre of its own, and a last address of one line.
    result = envelope("--pdf " + pdf("cy.pdf").string() + " --address 3 --centre 600");
    ASSERT_EQ(result.status, 0) << result.out;
    expectCentredBlock(test::pdfWords(pdf("cy.pdf")), {{"Cy", "Doe"}}, {213}, 600, 600, kQuarterInch);

    // The return address, 10 point at the top of the printable area.
    result = envelope("--pdf " + pdf("return.pdf").string() + " --return");
    ASSERT_EQ(result.status, 0) << result.out;
    words = test::pdfWords(pdf("return.pdf"));
    expectCentredBlock(words, {{"Dee", "Sender"}, {"9", "Road"}, {"Hometown", "Hometown"}}, {0, 15, 30}, 460, 600,
                       kQuarterInch);
    EXPECT_NEAR(findWord(words, "Dee")->yMax - findWord(words, "Dee")->yMin, 10 * 1.11, 1.0);

    // Typed lines, in UTF-8 on the command line.
    result = envelope("--pdf " + pdf("typed.pdf").string() + " --lines 'Zoë Ökland' 'Rue 5'");
    ASSERT_EQ(result.status, 0) << result.out;
    expectCentredBlock(test::pdfWords(pdf("typed.pdf")), {{"Zoë", "Ökland"}, {"Rue", "5"}}, {213, 235}, 460, 600,
                       kQuarterInch);
}

TEST_F(EnvelopeTool, TheInstallationsEnvelopeOrientationIsTheDefault) {
    std::string prefs;
    for (int line = 0; line < 27; ++line)
        prefs += (line == 20 ? "poLandscape" : "0") + std::string("\r\n");
    m_folder.write("prefs.dat", prefs);
    auto result = envelope("--pdf " + pdf("l.pdf").string() + " --address 1");
    ASSERT_EQ(result.status, 0) << result.out;
    auto size = test::pdfPageSize(pdf("l.pdf"));
    ASSERT_TRUE(size);
    EXPECT_GT(size->first, size->second);
    result = envelope("--pdf " + pdf("p.pdf").string() + " --address 1 --portrait");
    ASSERT_EQ(result.status, 0) << result.out;
    size = test::pdfPageSize(pdf("p.pdf"));
    ASSERT_TRUE(size);
    EXPECT_LT(size->first, size->second);
}

TEST_F(EnvelopeTool, RefusalsAndBadOptions) {
    struct Case {
        std::string options;
        int status;
        std::string message;
    } cases[] = {
        {"--pdf x.pdf --address 4", 1, "there is no address 4"},
        {"--pdf x.pdf --address 0", 2, "--address must be a whole number from 1"},
        {"--pdf x.pdf --address two", 2, "--address must be a whole number from 1"},
        {"--pdf x.pdf", 2, "give one of --address N, --lines TEXT... or --return"},
        {"--pdf x.pdf --return --address 1", 2, "give one of"},
        {"--pdf x.pdf --lines", 2, "--lines needs at least one line"},
        {"--address 1", 2, "either --printer NAME or --pdf FILE"},
        {"--printer P --dpi 300 --address 1", 2, "--dpi goes with --pdf"},
        {"--pdf x.pdf --size 7 --address 1", 2, "--size is 9.5"},
        {"--pdf x.pdf --centre -4 --address 1", 2, "--centre must be a whole number"},
        {"--pdf x.pdf --centre 1000000 --address 1", 2, "--centre must be a whole number"},
        {"--pdf x.pdf --landscape --portrait --address 1", 2, "not both"},
        {"--pdf x.pdf --printer-name P --address 1", 2, "unknown option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        std::string options = c.options;
        if (const auto at = options.find("x.pdf"); at != std::string::npos)
            options.replace(at, 5, pdf("x.pdf").string());
        const auto result = envelope(options);
        EXPECT_EQ(result.status, c.status) << result.out;
        EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
        EXPECT_FALSE(std::filesystem::exists(m_folder / "x.pdf"));
    }
    // A blank line is an address all the same: it prints, without the warning.
    auto blank = envelope("--pdf " + pdf("blank.pdf").string() + " --lines ''");
    EXPECT_EQ(blank.status, 0) << blank.out;
    EXPECT_TRUE(test::pdfPageSize(pdf("blank.pdf")));

    // An address file that cannot be read prints nothing.
    std::filesystem::remove(m_folder / "addr.dat");
    std::filesystem::create_directory(m_folder / "addr.dat");
    const auto result = envelope("--pdf " + pdf("x.pdf").string() + " --address 1");
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_NE(result.out.find("addr.dat cannot be read"), std::string::npos) << result.out;
    EXPECT_FALSE(std::filesystem::exists(m_folder / "x.pdf"));
}

TEST_F(EnvelopeTool, APrinterThatIsNotThereIsAClearFailure) {
    const auto result =
        test::runTool("CUPS_SERVER=" + (m_folder / "no-such-socket").string() + " " + FERNVALE_CHECK_TOOL +
                      " envelope --folder " + m_folder.path().string() + " --printer FernvaleNoSuchQueue --address 1");
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_NE(result.out.find("\"FernvaleNoSuchQueue\" is not available"), std::string::npos) << result.out;
}

TEST_F(EnvelopeTool, PrintsThroughACupsQueue) {
    const auto cups = test::testCupsQueue();
    if (!cups)
        GTEST_SKIP() << test::kNoCupsServer;
    // The job is named after the first line, and cups-pdf names its file after the job.
    const std::string token = test::uniqueJobToken("Env");
    const auto result = envelope("--printer " + cups->queue + " --lines " + token + " 'Second Line'");
    ASSERT_EQ(result.status, 0) << result.out;
    const auto queued = test::waitForQueuedPdf(cups->pdfFolder, token);
    ASSERT_TRUE(queued) << "no PDF for " << token << " in " << cups->pdfFolder;
    constexpr int kRender = 150;
    const auto page = test::renderPage(*queued, kRender);
    if (!std::getenv("FERNVALE_KEEP_PDF"))
        std::filesystem::remove(*queued);
    ASSERT_TRUE(page);
    // The queue's PDF keeps no text to read back, so the rendered ink is measured: two lines 22
    // design pixels apart, starting at one left edge, on a block centred 460 design pixels from
    // the paper's left edge, whatever the queue's unprintable edge.
    const double pixel = kRender / 96.0; // rendered pixels a design pixel
    const auto ink = test::inkBox(*page, 0, 0, page->width, page->height);
    ASSERT_TRUE(ink);
    const int lineHeight = static_cast<int>(22 * pixel);
    const auto first = test::inkBox(*page, 0, ink->top, page->width, ink->top + lineHeight - 2);
    const auto second = test::inkBox(*page, 0, ink->top + lineHeight - 2, page->width, ink->bottom + 1);
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(first->left, second->left, 2.0);
    EXPECT_NEAR(second->top - first->top, 22 * pixel, 2.0);
    EXPECT_NEAR((ink->left + ink->right) / 2.0, 460 * pixel, 3.0);
}
