// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/CheckPrinting.h"
#include "core/print/PageConversion.h"
#include "qt/print/QtLinePrinter.h"
#include "qt/print/QtPrintSurface.h"
#include "support/CountingRecorder.h"
#include "support/CupsQueue.h"
#include "support/PdfReadback.h"
#include "support/SampleCheck.h"
#include "support/TempFolder.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPrinter>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace fernvale;

namespace {

using test::kCheckFont;
using test::testCheck;
using test::testSettings;

// The first word each field prints.
struct FieldWord {
    // Pairs a field with the first word it prints, so that word's box in the PDF shows where the
    // field landed.
    CheckFieldId field;
    std::string word;
};
const FieldWord kFieldWords[] = {
    {CheckFieldId::CheckNumber, "1001"},  {CheckFieldId::Date, "3/7/2026"}, {CheckFieldId::NumericAmount, "1234.50"},
    {CheckFieldId::WrittenAmount, "One"}, {CheckFieldId::Memo, "Rent"},     {CheckFieldId::Verification, "MD5"},
};

// Prints the sample check with the default placement and no recorder. Only the success or the
// error of the outcome is kept.
Status printCheck(QPrinter& printer, Orientation orientation, const std::string& payee) {
    CheckReport check;
    const CheckFormSettings settings = testSettings();
    fillCheckForPrint(check, settings, kCheckFont, testCheck(payee), "MD5 VeriSig: 0123456789ABCDEF");
    const auto line = makeCheckLegendLine(testCheck(payee), Date{2026, 3, 7}, "", {}, LocaleFormat::enUS());
    QtPrintSurface surface(printer);
    auto outcome = printAndRecordCheck(check, orientation, PrintPlacement{}, surface, *line, nullptr);
    // The error converts into a Status, and on success the outcome itself is dropped.
    if (!outcome)
        return outcome.error();
    return Ok{};
}

} // namespace

// Each parameter is a resolution paired with an orientation.
class PdfPositions : public ::testing::TestWithParam<std::pair<int, Orientation>> {};

TEST_P(PdfPositions, EachFieldsTextStartsWithinOneDotOfWhereTheLayoutPutsIt) {
    const auto [dpi, orientation] = GetParam();
    test::TempFolder folder;
    const auto pdf = folder / "check.pdf";
    auto printer = makePdfPrinter(QString::fromStdString(pdf.string()), dpi);
    ASSERT_TRUE(printCheck(*printer, orientation, "Acme Supplies"));
    const auto size = test::pdfPageSize(pdf);
    ASSERT_TRUE(size);
    // The page is wider than it is tall exactly when the orientation is landscape.
    EXPECT_EQ(size->first > size->second, orientation == Orientation::Landscape);

    const auto words = test::pdfWords(pdf);
    ASSERT_FALSE(words.empty());
    const CheckFormSettings settings = testSettings();
    const double oy = 0.25 * 72; // the printable area's top, in points
    const double dotPt = 72.0 / dpi;
    for (const auto& fieldWord : kFieldWords) {
        const auto& [field, text] = fieldWord;
        SCOPED_TRACE(text);
        const auto it =
            std::find_if(words.begin(), words.end(), [&](const test::PdfWord& w) { return w.text == fieldWord.word; });
        ASSERT_NE(it, words.end());
        const FieldBox& box = settings.boxes[static_cast<std::size_t>(field)];
        // The band's left edge is the paper's edge; its top the printable area's top.
        const double x = pixelsToDots(box.left, dpi) * dotPt;
        const double y = pixelsToDots(box.top, dpi) * dotPt + oy;
        // pdftotext gives two decimals of a point.
        EXPECT_NEAR(it->xMin, x, dotPt + 0.01);
        EXPECT_NEAR(it->yMin, y, dotPt + 0.01);
        // The verification line is left out of the height check because its font's metrics are not
        // known here.
        if (field != CheckFieldId::Verification) {
            // A 10-point font is 10 points on paper at every resolution: the word's box is the
            // font's ascent plus descent.
            QFont reference(QString::fromStdString(kCheckFont.family));
            // A 1000-pixel reference font gives fine-grained metrics. Scaling them by points/1000
            // gives the height in points at the check font's size.
            reference.setPixelSize(1000);
            const QFontMetricsF metrics(reference);
            EXPECT_NEAR(it->yMax - it->yMin, (metrics.ascent() + metrics.descent()) * kCheckFont.points / 1000.0, 0.3);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Resolutions, PdfPositions,
    ::testing::Values(std::make_pair(300, Orientation::Portrait), std::make_pair(600, Orientation::Portrait),
                      std::make_pair(1200, Orientation::Portrait), std::make_pair(300, Orientation::Landscape),
                      std::make_pair(600, Orientation::Landscape), std::make_pair(1200, Orientation::Landscape)),
    [](const auto& param) {
        // Names the instances as, for example, "300dpiPortrait" or "1200dpiLandscape".
        return std::to_string(param.param.first) +
               (param.param.second == Orientation::Portrait ? "dpiPortrait" : "dpiLandscape");
    });

// A gradient picture is used so that a lossy encoding would be listed as "jpeg" by pdfimages.
TEST(PdfPictures, ColourPicturesAreStoredWithoutLoss) {
    test::TempFolder folder;
    const auto pdf = folder / "picture.pdf";
    auto printer = makePdfPrinter(QString::fromStdString(pdf.string()), 600);
    BandedReport report;
    ReportBand& band = report.addBand(BandKind::Detail);
    // The band and the picture are sized in layout pixels. The 91 by 31 picture matches its bitmap
    // one to one.
    band.width = 996;
    band.height = 438;
    PictureItem& picture = band.add<PictureItem>();
    picture.left = 100;
    picture.top = 100;
    picture.width = 91;
    picture.height = 31;
    Bitmap bitmap(91, 31, 0xFFFFFFFFu);
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 91; ++x)
            bitmap.setPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>((x * 2) << 16 | (y * 8) << 8 | 0x40));
    picture.picture = bitmap;
    QtPrintSurface surface(*printer);
    ASSERT_TRUE(report.print(surface));
    // pdfimages lists each picture with its encoding: "image" (Flate) and never "jpeg".
    const auto list = folder / "images.txt";
    // The shell's exit status must be 0, and the list is redirected into images.txt to be read
    // back.
    ASSERT_EQ(test::runCommand("pdfimages -list " + test::quoted(pdf) + " > " + test::quoted(list)), 0);
    const std::string text = folder.read("images.txt");
    EXPECT_NE(text.find("image"), std::string::npos) << text;
    EXPECT_EQ(text.find("jpeg"), std::string::npos) << text;
}

TEST(PdfFiles, ANewPdfIsTheOwnersAloneAndAChosenFileKeepsItsMode) {
    // Under the common umask 022 Qt would make a PDF anyone may read, the signature in it too.
    const mode_t umaskBefore = ::umask(022);
    // Both writers go through makePdfPrinter: one prints a check and one prints legend lines.
    const struct {
        const char* writer;
        std::function<Status(QPrinter&)> print;
    } writers[] = {
        {"a check", [](QPrinter& printer) { return printCheck(printer, Orientation::Portrait, "Acme Supplies"); }},
        {"legend lines", [](QPrinter& printer) { return printTextLines(printer, LinePrintFont{}, {"101 -45.00"}); }},
    };
    for (const auto& each : writers) {
        for (const bool chosenFile : {false, true}) {
            SCOPED_TRACE(std::string(each.writer) + (chosenFile ? ", over an existing file" : ", a new file"));
            test::TempFolder folder;
            const auto pdf = folder / "out.pdf";
            // An existing file is set to 0644 first. Printing over it must keep that mode, while a
            // new file must come out as 0600.
            if (chosenFile) {
                folder.write("out.pdf", "an older printout");
                ASSERT_EQ(::chmod(pdf.c_str(), 0644), 0);
            }
            auto printer = makePdfPrinter(QString::fromStdString(pdf.string()), 300);
            ASSERT_TRUE(each.print(*printer));
            struct stat info {};
            ASSERT_EQ(::stat(pdf.c_str(), &info), 0);
            // The mask 07777 keeps only the permission bits, including setuid, setgid and sticky,
            // and drops the file-type bits.
            EXPECT_EQ(info.st_mode & 07777, chosenFile ? 0644u : 0600u);
            EXPECT_TRUE(test::pdfPageSize(pdf)) << "the PDF was written";
        }
    }
    ::umask(umaskBefore);
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The parameter is the orientation of the job sent to the queue.
class CupsPrint : public ::testing::TestWithParam<Orientation> {};

TEST_P(CupsPrint, EachFieldsInkStartsWhereTheLayoutPutsIt) {
    const auto cups = test::testCupsQueue();
    if (!cups)
        GTEST_SKIP() << test::kNoCupsServer;
    const Orientation orientation = GetParam();
    auto printer = makeQueuePrinter(QString::fromStdString(cups->queue));
    ASSERT_TRUE(printer) << printer.error().detail;
    // The queue's printer sets the resolution, so layout positions are converted at whatever dpi
    // it reports.
    const int dpi = (*printer)->resolution();
    const std::string token = test::uniqueJobToken("T");
    ASSERT_TRUE(printCheck(**printer, orientation, "Acme " + token));

    const auto pdf = test::waitForQueuedPdf(cups->pdfFolder, token);
    ASSERT_TRUE(pdf) << "no PDF with " << token << " in " << cups->pdfFolder;
    // The queued PDF is rendered at 150 pixels per inch for the ink search.
    constexpr int kRender = 150;
    auto page = test::renderPage(*pdf, kRender);
    // Setting FERNVALE_KEEP_PDF keeps the PDF for inspection. Otherwise it is removed before the
    // render is checked, so a failed render still leaves no file behind.
    if (!std::getenv("FERNVALE_KEEP_PDF"))
        std::filesystem::remove(*pdf);
    ASSERT_TRUE(page);
    // A landscape job comes out of the queue as a portrait sheet with the page turned a quarter
    // to the left, as a printer feeds it; turn it back to read it as the layout's page.
    EXPECT_LT(page->width, page->height);
    if (orientation == Orientation::Landscape)
        *page = test::turnRight(*page);

    const QPageLayout layout = (*printer)->pageLayout();
    // The distance in inches from the full page's top to the paintable area's top, which offsets
    // every field vertically.
    const double oyInch = layout.paintRect(QPageLayout::Inch).top() - layout.fullRect(QPageLayout::Inch).top();
    const CheckFormSettings settings = testSettings();
    QFont reference(QString::fromStdString(kCheckFont.family));
    reference.setPixelSize(1000);
    const QFontMetricsF glyphs(reference);
    // For the 10-point check font this is 10/72 × 150/1000, or about 0.0208 rendered pixels per
    // reference unit.
    const double renderPerEm = kCheckFont.points / 72.0 * kRender / 1000.0; // rendered pixels per 1000-pixel em unit
    for (const auto& [field, text] : kFieldWords) {
        SCOPED_TRACE(text);
        const FieldBox& box = settings.boxes[static_cast<std::size_t>(field)];
        const bool small = field == CheckFieldId::Verification;
        // Where the text's box starts on paper, in pixels of the rendered page.
        const double x = pixelsToDots(box.left, dpi) * double(kRender) / dpi;
        const double y = (pixelsToDots(box.top, dpi) / double(dpi) + oyInch) * kRender;
        // Ink is searched for from 12 pixels left of and above the box's start to 40 pixels right
        // of it and 30 pixels below it.
        const auto ink = test::inkStart(*page, int(x) - 12, int(y) - 12, int(x) + 40, int(y) + 30);
        ASSERT_TRUE(ink) << "no ink near " << x << ", " << y;
        if (small) {
            // The verification text's stand-in font is not known here: its ink starts at the box,
            // give or take the glyph's bearing.
            EXPECT_NEAR(ink->left, x, 3.0);
            EXPECT_GE(ink->top, y - 1.5);
            EXPECT_LE(ink->top, y + 6.0);
            continue;
        }
        // Ink starts the first glyph's side bearing right of the box and the space above the
        // glyph below the box's top.
        const QRectF tight = glyphs.tightBoundingRect(QString::fromStdString(text));
        // tight.left is the first glyph's side bearing. tight.top is negative above the baseline,
        // so ascent + tight.top is the gap from the line's top to the top of the glyphs.
        const double inkX = x + tight.left() * renderPerEm;
        const double inkY = y + (glyphs.ascent() + tight.top()) * renderPerEm;
        EXPECT_NEAR(ink->left, inkX, 1.5);
        EXPECT_NEAR(ink->top, inkY, 1.5);
    }
}

// Names the instances "Portrait" and "Landscape".
INSTANTIATE_TEST_SUITE_P(Orientations, CupsPrint, ::testing::Values(Orientation::Portrait, Orientation::Landscape),
                         [](const auto& param) {
                             return param.param == Orientation::Portrait ? "Portrait" : "Landscape";
                         });

// Covers two failures: a queue name that never existed fails in makeQueuePrinter itself, and a
// queue removed after its printer was made fails only when the check is printed.
TEST(CupsPrint, AQueueThatIsNotThereFailsAndRecordsNothing) {
    const auto cups = test::testCupsQueue();
    if (!cups)
        GTEST_SKIP() << test::kNoCupsServer;
    const auto missing = makeQueuePrinter(QStringLiteral("FernvaleNoSuchQueue"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ErrorCode::Unavailable);
    EXPECT_NE(missing.error().detail.find("FernvaleNoSuchQueue"), std::string::npos);

    // A queue chosen in the dialog and removed before Print.
    const std::string gone = test::uniqueJobToken("FernvaleGone");
    // lpadmin creates and enables a cups-pdf queue, with its error output discarded. It is deleted
    // again right after the printer is made for it.
    ASSERT_EQ(
        test::runCommand("lpadmin -p " + gone + " -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null"),
        0);
    auto printer = makeQueuePrinter(QString::fromStdString(gone));
    ASSERT_TRUE(printer);
    ASSERT_EQ(test::runCommand("lpadmin -x " + gone), 0);

    CheckReport check;
    fillCheckForPrint(check, testSettings(), kCheckFont, testCheck("Acme"), "");
    const auto line = makeCheckLegendLine(testCheck("Acme"), Date{2026, 3, 7}, "", {}, LocaleFormat::enUS());
    Legend legend;
    test::CountingRecorder recorder(legend);
    QtPrintSurface surface(**printer);
    const auto outcome = printAndRecordCheck(check, Orientation::Portrait, PrintPlacement{}, surface, *line, &recorder);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().code, ErrorCode::Unavailable);
    EXPECT_EQ(recorder.recorded, 0);
    // The recorder saw no record and one withdrawal, and the legend below ends with no rows beyond
    // those of a fresh one.
    EXPECT_EQ(recorder.withdrawn, 1);
    EXPECT_EQ(legend.rows(), Legend().rows());
    // The printer still targets the native queue, not a PDF file, after the failure.
    EXPECT_EQ((*printer)->outputFormat(), QPrinter::NativeFormat);
}
