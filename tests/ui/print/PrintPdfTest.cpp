/*
 * Prints one composed check into a PDF through a QPrinter at three resolutions and in both
 * orientations, reads the PDF back and checks that each field's first word starts within one
 * printer dot of where its layout box puts it. A second test prints a colour gradient picture and
 * uses the pdfimages tool to check that it was not stored as JPEG. The helpers in the anonymous
 * namespace share one set of form settings, one font and one check entry, so the printed words and
 * the expected positions come from the same data. main selects Qt's offscreen platform before the
 * application object exists, so the tests need no display.
 */
#include "print/CheckPrinting.h"
#include "print/PageConversion.h"
#include "print/QtPrintSurface.h"
#include "support/PdfReadback.h"
#include "support/TempFolder.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPrinter>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

using namespace fernvale;

namespace {

// Used both as the settings' font family and as the font handed to fillCheckForPrint, so the form
// and the printout name the same face.
const FontSpec kCheckFont{"DejaVu Sans", 10};

// Check number and verification printing are switched on because kFieldWords looks for the words
// those two fields print.
CheckFormSettings testSettings() {
    CheckFormSettings settings;
    settings.fontName = kCheckFont.family;
    settings.fontSizeText = "10";
    settings.printCheckNo = true;
    settings.useVerification = true;
    return settings;
}

// Composes the check with a fixed-width measurer, so the layout does not depend on which fonts are
// installed.
ComposedCheck testCheck(const std::string& payee) {
    CheckEntry entry{"1234.50", payee, "Rent", "1001", Date{2026, 3, 7}};
    struct Wide : TextMeasurer {
        // Seven units per character, with empty text counted as one character: "Rent" measures 28
        // and "" measures 7.
        int textWidth(std::string_view text) const override { return 7 * static_cast<int>(text.empty() ? 1 : text.size()); }
    };
    auto check = composeCheckForPrint(entry, CheckOptions{true}, LocaleFormat::enUS(), 599, Wide());
    // EXPECT_TRUE only records a failure, so value() is still called when composing failed.
    EXPECT_TRUE(check.hasValue());
    return check.value();
}

// The first word each field prints.
struct FieldWord {
    CheckFieldId field;
    std::string word;
};
// These words follow from the entry in testCheck and the verification text passed in printCheck:
// for example, 7 March 2026 in en-US format prints as 3/7/2026. The payee is left out because each
// caller chooses it.
const FieldWord kFieldWords[] = {
    {CheckFieldId::CheckNumber, "1001"}, {CheckFieldId::Date, "3/7/2026"},      {CheckFieldId::NumericAmount, "1234.50"},
    {CheckFieldId::WrittenAmount, "One"}, {CheckFieldId::Memo, "Rent"},          {CheckFieldId::Verification, "MD5"},
};

// Fills the report from the test settings, builds the legend line from a second copy of the same
// check, and prints both through a QtPrintSurface on the given printer. It returns the print
// error, or Ok.
Status printCheck(QPrinter& printer, Orientation orientation, const std::string& payee) {
    CheckReport check;
    const CheckFormSettings settings = testSettings();
    fillCheckForPrint(check, settings, kCheckFont, testCheck(payee), "MD5 VeriSig: 0123456789ABCDEF");
    const auto line = makeCheckLegendLine(testCheck(payee), Date{2026, 3, 7}, "", {}, LocaleFormat::enUS());
    QtPrintSurface surface(printer);
    auto outcome = printAndRecordCheck(check, orientation, surface, *line, nullptr, nullptr);
    if (!outcome)
        return outcome.error();
    return Ok{};
}

} // namespace

// Each parameter is a printer resolution in dots per inch paired with a page orientation.
class PdfPositions : public ::testing::TestWithParam<std::pair<int, Orientation>> {};

TEST_P(PdfPositions, EachFieldsTextStartsWithinOneDotOfWhereTheLayoutPutsIt) {
    const auto [dpi, orientation] = GetParam();
    test::TempFolder folder;
    const auto pdf = folder / "check.pdf";
    auto printer = makePdfPrinter(QString::fromStdString(pdf.string()), dpi);
    ASSERT_TRUE(printCheck(*printer, orientation, "Acme Supplies"));
    const auto size = test::pdfPageSize(pdf);
    ASSERT_TRUE(size);
    // The page must be wider than it is tall exactly when the orientation is Landscape.
    EXPECT_EQ(size->first > size->second, orientation == Orientation::Landscape);

    const auto words = test::pdfWords(pdf);
    ASSERT_FALSE(words.empty());
    const CheckFormSettings settings = testSettings();
    // A quarter inch is 0.25 × 72 = 18 points.
    const double oy = 0.25 * 72; // the printable area's top, in points
    // The width of one printer dot in points: 0.24 at 300 dpi, 0.12 at 600 and 0.06 at 1200.
    const double dotPt = 72.0 / dpi;
    for (const auto& [field, text] : kFieldWords) {
        SCOPED_TRACE(text);
        // Only the first word with exactly this text is checked.
        const auto it = std::find_if(words.begin(), words.end(), [&](const test::PdfWord& w) { return w.text == text; });
        ASSERT_NE(it, words.end());
        // boxes is indexed by the numeric value of CheckFieldId, so the enum's order must match
        // the order of the boxes.
        const FieldBox& box = settings.boxes[static_cast<std::size_t>(field)];
        // The band's left edge is the paper's edge; its top the printable area's top.
        const double x = pixelsToDots(box.left, dpi) * dotPt;
        const double y = pixelsToDots(box.top, dpi) * dotPt + oy;
        // pdftotext gives two decimals of a point.
        EXPECT_NEAR(it->xMin, x, dotPt + 0.01);
        EXPECT_NEAR(it->yMin, y, dotPt + 0.01);
    }
}

// Three resolutions in each of two orientations give six runs.
INSTANTIATE_TEST_SUITE_P(Resolutions, PdfPositions,
                         ::testing::Values(std::make_pair(300, Orientation::Portrait), std::make_pair(600, Orientation::Portrait),
                                           std::make_pair(1200, Orientation::Portrait), std::make_pair(300, Orientation::Landscape),
                                           std::make_pair(600, Orientation::Landscape),
                                           std::make_pair(1200, Orientation::Landscape)));

TEST(PdfPictures, ColourPicturesAreStoredWithoutLoss) {
    test::TempFolder folder;
    const auto pdf = folder / "picture.pdf";
    auto printer = makePdfPrinter(QString::fromStdString(pdf.string()), 600);
    TAlReport report;
    tAlBand& band = report.addBand(AlBandType::alr_Detail);
    // The band is large enough to hold the picture, which is placed at (100, 100) and is exactly
    // the size of the bitmap.
    band.Width = 996;
    band.Height = 438;
    tAlImage& picture = band.add<tAlImage>();
    picture.Left = 100;
    picture.Top = 100;
    picture.Width = 91;
    picture.Height = 31;
    // The bitmap starts out white, and the loop below then sets every pixel.
    Bitmap bitmap(91, 31, 0xFFFFFFFFu);
    // Each pixel gets its own colour: red is 2x (0 to 180), green is 8y (0 to 240), blue is fixed
    // at 0x40 and alpha is opaque. For example, pixel (10, 3) becomes 0xFF141840.
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 91; ++x)
            bitmap.setPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>((x * 2) << 16 | (y * 8) << 8 | 0x40));
    picture.Picture = bitmap;
    QtPrintSurface surface(*printer);
    ASSERT_TRUE(report.Print(surface));
    // pdfimages lists each picture with its encoding: "image" (Flate) and never "jpeg".
    const auto list = folder / "images.txt";
    // The listing is redirected to a file, and the test stops unless the command exits with status
    // 0.
    ASSERT_EQ(test::runCommand("pdfimages -list " + test::quoted(pdf) + " > " + test::quoted(list)), 0);
    const std::string text = folder.read("images.txt");
    EXPECT_NE(text.find("image"), std::string::npos) << text;
    EXPECT_EQ(text.find("jpeg"), std::string::npos) << text;
}

int main(int argc, char** argv) {
    // The platform has to be set before QGuiApplication is constructed, because the application
    // picks its platform when it is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
