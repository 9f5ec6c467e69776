// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/CheckPrinting.h"
#include "core/print/TestPrint.h"
#include "qt/print/QtPrintSurface.h"
#include "support/CupsQueue.h"
#include "support/PdfReadback.h"
#include "support/SampleCheck.h"
#include "support/TempFolder.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <gtest/gtest.h>

using namespace fernvale;

namespace {

using test::kCheckFont;
using test::testCheck;
using test::testSettings;

// Fills a CheckReport from the shared test settings, font and sample check for the payee, and
// builds its legend line for a fixed date in US format. It then prints through
// printAndRecordCheck. Only when a legend is given is an InMemoryRecorder over it passed in;
// otherwise nullptr means nothing is recorded.
Result<CheckPrintOutcome> printCheck(PrintSurface& surface, const PrintPlacement& placement, const std::string& payee,
                                     Legend* legend = nullptr) {
    CheckReport check;
    fillCheckForPrint(check, testSettings(), kCheckFont, testCheck(payee), "MD5 VeriSig: 0123456789ABCDEF");
    const auto line = makeCheckLegendLine(testCheck(payee), Date{2026, 3, 7}, "", {}, LocaleFormat::enUS());
    // The optional keeps the recorder alive until printAndRecordCheck returns, and builds it only
    // when a legend is given.
    std::optional<InMemoryRecorder> recorder;
    if (legend)
        recorder.emplace(*legend);
    return printAndRecordCheck(check, Orientation::Portrait, placement, surface, *line,
                               recorder ? &*recorder : nullptr);
}

// Prints the sample check into a new PDF at the given resolution and paper, then reads back the
// words placed in it.
std::vector<test::PdfWord> printToPdf(const test::TempFolder& folder, const std::string& name, int dpi,
                                      const PrintPlacement& placement) {
    const auto pdf = folder / name;
    auto printer = makePdfPrinter(QString::fromStdString(pdf.string()), dpi, placement.paper);
    QtPrintSurface surface(*printer);
    EXPECT_TRUE(printCheck(surface, placement, "Acme Supplies"));
    return test::pdfWords(pdf);
}

// Returns the first word whose text matches exactly, or nullptr when there is none.
const test::PdfWord* findWord(const std::vector<test::PdfWord>& words, const std::string& text) {
    const auto it = std::find_if(words.begin(), words.end(), [&](const test::PdfWord& w) { return w.text == text; });
    return it == words.end() ? nullptr : &*it;
}

// One word from each printed field, matched by exact text in both PDFs.
const char* const kWords[] = {"1001", "3/7/2026", "Acme", "1234.50", "One", "Rent", "MD5"};

} // namespace

// The parameter is the printer's resolution in dots per inch.
class PlacementInPdf : public ::testing::TestWithParam<int> {};

// OffsetXmm=2.5, OffsetYmm=-1.0, CheckPosition=Middle, Paper=Letter: every field 2.5 mm right,
// 1.0 mm up and a third of 11 inches down from where it prints without settings, within a dot.
TEST_P(PlacementInPdf, EveryFieldMovesByTheOffsetsAndAThirdOfTheSheet) {
    const int dpi = GetParam();
    test::TempFolder folder;
    const auto plain = printToPdf(folder, "plain.pdf", dpi, PrintPlacement{});
    const auto placed =
        printToPdf(folder, "placed.pdf", dpi, PrintPlacement{25, -10, PaperSize::Letter, CheckPosition::Middle});
    const auto size = test::pdfPageSize(folder / "placed.pdf");
    ASSERT_TRUE(size);
    EXPECT_NEAR(size->first, 612, 0.5); // Letter: 8.5 by 11 inches of 72 points
    EXPECT_NEAR(size->second, 792, 0.5);

    // One printer dot in points: 0.24 at 300 dpi and 0.06 at 1200 dpi, so the tolerance tightens
    // with resolution.
    const double dotPt = 72.0 / dpi;
    const double right = 2.5 / 25.4 * 72;         // 7.087 points
    const double down = -1.0 / 25.4 * 72 + 264.0; // 11 in / 3 = 264 points, less 2.835
    for (const char* text : kWords) {
        SCOPED_TRACE(text);
        const auto* before = findWord(plain, text);
        const auto* after = findWord(placed, text);
        ASSERT_NE(before, nullptr);
        ASSERT_NE(after, nullptr);
        // pdftotext gives two decimals of a point.
        EXPECT_NEAR(after->xMin - before->xMin, right, dotPt + 0.02);
        // Word coordinates grow downward. Moving 1.0 mm up therefore lowers the 264-point shift to
        // 261.165 points.
        EXPECT_NEAR(after->yMin - before->yMin, down, dotPt + 0.02);
    }
}

// Names the instances by resolution, for example "300dpi".
INSTANTIATE_TEST_SUITE_P(Resolutions, PlacementInPdf, ::testing::Values(300, 600, 1200),
                         [](const auto& param) { return std::to_string(param.param) + "dpi"; });

// Legal is 8.5 by 14 inches, or 612 by 1008 points. A4 is 210 by 297 mm, which at 72/25.4 points
// per mm is 595.3 by 841.9.
TEST(PlacementInPdf, PaperSetsThePdfsPageSize) {
    struct Case {
        PaperSize paper;
        double width, height; // points
    };
    for (const Case& c : {Case{PaperSize::Legal, 612, 1008}, Case{PaperSize::A4, 595.3, 841.9}}) {
        test::TempFolder folder;
        const auto pdf = folder / "check.pdf";
        // The printer starts on Letter; the placement's paper wins, as it does over a dialog's.
        auto printer = makePdfPrinter(QString::fromStdString(pdf.string()), 600, PaperSize::Letter);
        QtPrintSurface surface(*printer);
        // Zero offsets and the Bottom position keep placement from affecting anything but the
        // paper.
        ASSERT_TRUE(printCheck(surface, PrintPlacement{0, 0, c.paper, CheckPosition::Bottom}, "Acme"));
        const auto size = test::pdfPageSize(pdf);
        ASSERT_TRUE(size);
        EXPECT_NEAR(size->first, c.width, 0.5);
        EXPECT_NEAR(size->second, c.height, 0.5);
    }
}

// The test print must carry the mark's words, the ruler units and labels, and the sample fields.
TEST(TestPrintPdf, CarriesTheMarkTheRulersAndTheFields) {
    test::TempFolder folder;
    const auto pdf = folder / "test.pdf";
    auto printer = makePdfPrinter(QString::fromStdString(pdf.string()), 600);
    QtPrintSurface surface(*printer);
    CheckReport check;
    const CheckFormSettings settings = testSettings();
    fillCheckForPrint(check, settings, kCheckFont, testCheck("Sample Payee"), "MD5 VeriSig: 0123");
    ASSERT_TRUE(printTestCheck(check, settings.boxes, Orientation::Portrait, PrintPlacement{}, surface));
    const auto words = test::pdfWords(pdf);
    for (const char* text : {"TEST", "NOT", "CHECK", "Sample", "1001", "mm", "in", "20", "100"})
        EXPECT_NE(findWord(words, text), nullptr) << text;
    // The dash of the mark is an en dash.
    EXPECT_NE(findWord(words, "\xE2\x80\x93"), nullptr);
    // The 100 mm label stands just right of its tick: 100 mm = 283.46 points from the paper's edge.
    const auto* label = findWord(words, "100");
    ASSERT_NE(label, nullptr);
    // 100 mm is 283.46 points, plus the 0.5 mm gap (1.417 points), which comes to about 284.88
    // points, with 1.5 points allowed either way.
    EXPECT_NEAR(label->xMin, 283.46 + 0.5 / 25.4 * 72, 1.5);
}

// Skipped when there is no test CUPS server. A private queue is set to reject jobs before
// printing, so the failure comes at the start of the job.
TEST(CupsRefusal, AQueueThatRejectsJobsPrintsAndRecordsNothing) {
    if (!test::testCupsQueue())
        GTEST_SKIP() << test::kNoCupsServer;
    const test::PrivateQueue queue;
    ASSERT_TRUE(queue.isMade());
    ASSERT_TRUE(queue.reject());
    auto printer = makeQueuePrinter(QString::fromStdString(queue.name()));
    ASSERT_TRUE(printer) << printer.error().detail;
    QtPrintSurface surface(**printer);
    Legend legend;
    const auto outcome = printCheck(surface, PrintPlacement{}, "Acme", &legend);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().code, ErrorCode::Unavailable);
    EXPECT_NE(outcome.error().detail.find("not accepting jobs"), std::string::npos) << outcome.error().detail;
    // Equal rows to a fresh Legend show that the recorder added no row for the refused job.
    EXPECT_EQ(legend.rows(), Legend().rows());
}

// Here the refusal comes after beginDocument has succeeded. It must surface from endDocument as
// Unavailable, with the IPP status name in the detail.
TEST(CupsRefusal, AJobRefusedWhileItWasDrawnIsReported) {
    if (!test::testCupsQueue())
        GTEST_SKIP() << test::kNoCupsServer;
    const test::PrivateQueue queue;
    ASSERT_TRUE(queue.isMade());
    auto printer = makeQueuePrinter(QString::fromStdString(queue.name()));
    ASSERT_TRUE(printer) << printer.error().detail;
    QtPrintSurface surface(**printer);
    surface.setDocumentTitle("refused");
    ASSERT_TRUE(surface.beginDocument());
    // The queue stops taking jobs after the job began and before Qt hands it over.
    ASSERT_TRUE(queue.reject());
    surface.setFont(PrintFont{"DejaVu Sans", 10, false, kRgbBlack});
    surface.drawText({100, 100, 2000, 300}, "Refused", AlignLeft);
    const Status ended = surface.endDocument();
    ASSERT_FALSE(ended);
    EXPECT_EQ(ended.error().code, ErrorCode::Unavailable);
    EXPECT_NE(ended.error().detail.find("server-error-not-accepting-jobs"), std::string::npos) << ended.error().detail;
}

// The unique token inside the payee lets waitForQueuedPdf pick this job's PDF out of the output
// folder. That PDF is deleted afterwards.
TEST(CupsRefusal, AnAcceptingQueueTakesTheJob) {
    const auto cups = test::testCupsQueue();
    if (!cups)
        GTEST_SKIP() << test::kNoCupsServer;
    auto printer = makeQueuePrinter(QString::fromStdString(cups->queue));
    ASSERT_TRUE(printer) << printer.error().detail;
    QtPrintSurface surface(**printer);
    const std::string token = test::uniqueJobToken("A");
    Legend legend;
    const auto outcome = printCheck(surface, PrintPlacement{}, "Acme " + token, &legend);
    ASSERT_TRUE(outcome) << outcome.error().detail;
    // A print that is accepted yields a legend row in its outcome.
    EXPECT_TRUE(outcome->row.has_value());
    const auto pdf = test::waitForQueuedPdf(cups->pdfFolder, token);
    ASSERT_TRUE(pdf);
    std::filesystem::remove(*pdf);
}

// The offscreen platform lets QGuiApplication start without a display. The application must exist
// before the tests create fonts, printers or painters.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
