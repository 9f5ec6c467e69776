// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/signature/SignaturePicture.h"

#include "core/signature/SealedSignature.h"
#include "core/signature/SignatureKey.h"
#include "core/signature/SignatureSlot.h"
#include "qt/print/QtPrintSurface.h"
#include "support/TempFolder.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

using namespace fernvale;

namespace {

const std::filesystem::path kDataFolder = std::filesystem::path(FERNVALE_TEST_DATA_DIR);

std::string readData(const std::filesystem::path& name) {
    std::ifstream in(kDataFolder / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Result<Bitmap> decode(const std::string& bytes) {
    return decodeSignaturePicture(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string bmpOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return bytes.toStdString();
}

// A picture with a different colour in nearly every pixel, in the given format.
QImage patternPicture(int width, int height, QImage::Format format) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, (x * y * 11) % 256));
    return image.convertToFormat(format);
}

// Every pixel as opaque RGB, so that pictures in different formats compare.
std::vector<QRgb> rgbPixels(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> pixels;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            pixels.push_back(rgb.pixel(x, y) | 0xFF000000u);
    return pixels;
}

template <class T> void expectDamaged(const Result<T>& picture) {
    ASSERT_FALSE(picture);
    EXPECT_EQ(picture.error().code, ErrorCode::Malformed);
    EXPECT_EQ(picture.error().detail, kDamagedSignatureMessage);
}

} // namespace

// The full check of the headers takes every bitmap that Qt writes, and such a bitmap comes back
// pixel for pixel: a check too strict would refuse signatures that are whole.
TEST(SignaturePicture, DecodesEveryBitmapQtWritesPixelForPixel) {
    const struct {
        const char* name;
        QImage::Format format;
    } cases[] = {
        {"32 bits", QImage::Format_RGB32},    {"32 bits with alpha", QImage::Format_ARGB32},
        {"palette", QImage::Format_Indexed8}, {"grey", QImage::Format_Grayscale8},
        {"one bit", QImage::Format_Mono},     {"16 bits", QImage::Format_RGB16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Odd widths, so that rows are padded.
        const QImage source = patternPicture(61, 7, c.format);
        const auto picture = decode(bmpOf(source));
        ASSERT_TRUE(picture) << picture.error().detail;
        EXPECT_EQ(rgbPixels(imageFromBitmap(*picture)), rgbPixels(source));
    }
}

// Bitmaps of other writers (run-length encoded, colour masks with the top row first, the core
// header) decode to what Qt's reader makes of them, except where a run-length stream passes
// pixels over: the run-length seed's top row is only a move and its row's end, which Qt's reader
// leaves as its buffer held; there the paper shows.
TEST(SignaturePicture, DecodesTheKindsOtherWritersStore) {
    const struct {
        const char* name;
        int rowsPassedOver;
    } cases[] = {{"run-length-8-bit.bmp", 1}, {"bit-fields-16-bit.bmp", 0}, {"core-header-1-bit.bmp", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = readData(std::filesystem::path("fuzz-seeds/signature-picture") / c.name);
        QImage expected =
            QImage::fromData(QByteArray::fromStdString(bytes), "BMP").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(expected.isNull());
        for (int y = 0; y < c.rowsPassedOver; ++y)
            for (int x = 0; x < expected.width(); ++x)
                expected.setPixel(x, y, qRgb(255, 255, 255));
        const auto picture = decode(bytes);
        ASSERT_TRUE(picture) << picture.error().detail;
        EXPECT_EQ(QSize(picture->width, picture->height), expected.size());
        EXPECT_EQ(rgbPixels(imageFromBitmap(*picture)), rgbPixels(expected));
    }
}

TEST(SignaturePicture, ADamagedBitmapIsOneMessageAndNoPicture) {
    const std::string whole = readData("signature/signature.bmp");
    std::string noFileSize = whole.substr(0, 968);
    noFileSize.replace(2, 4, std::string(4, '\0'));
    // The run-length picture with its last row and end mark gone, and its headers saying so.
    std::string runLengths = readData("fuzz-seeds/signature-picture/run-length-8-bit.bmp").substr(0, 86);
    runLengths.replace(2, 4, std::string{86, 0, 0, 0});
    runLengths.replace(34, 4, std::string{16, 0, 0, 0});
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        // What a signature file cut to its first 1,000 bytes decrypts to: whole headers, and
        // pixels for 5 of its 20 rows.
        {"cut short", whole.substr(0, 968)},
        {"cut short, no file size", noFileSize},
        {"the last byte missing", whole.substr(0, whole.size() - 1)},
        {"run-length pixels without their last row", runLengths},
        {"no bytes", ""},
        {"text", "plain text, no picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectDamaged(decode(c.bytes));
    }
}

TEST(SignaturePicture, APictureWiderThanAnyCheckIsTooLarge) {
    const auto wide = decode(bmpOf(patternPicture(kMaxSignatureSide + 1, 1, QImage::Format_RGB32)));
    ASSERT_FALSE(wide);
    EXPECT_EQ(wide.error().code, ErrorCode::TooLarge);
    const auto widest = decode(bmpOf(patternPicture(kMaxSignatureSide, 1, QImage::Format_RGB32)));
    ASSERT_TRUE(widest) << widest.error().detail;
    EXPECT_EQ(widest->width, kMaxSignatureSide);
}

TEST(SignaturePicture, ASignatureFileCutShortOpensAsDamaged) {
    const auto whole =
        openSignaturePicture(kDataFolder / "signature/SigEnc.bmp", "Hancock 1776", kDefaultSignatureKeySuffix);
    ASSERT_TRUE(whole) << whole.error().detail;
    EXPECT_EQ(QSize(whole->picture.width, whole->picture.height), QSize(60, 20));
    EXPECT_EQ(whole->format, SignatureFormat::Original);
    expectDamaged(openSignaturePicture(kDataFolder / "signature/SigEnc-cut-short.bmp", "Hancock 1776",
                                       kDefaultSignatureKeySuffix));
    // The wrong password is told apart from damage.
    const auto wrong = openSignaturePicture(kDataFolder / "signature/SigEnc-cut-short.bmp", "hancock 1776",
                                            kDefaultSignatureKeySuffix);
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().code, ErrorCode::WrongPassword);
}

// A sealed file opens to the same picture; one whose sealed content is no whole picture (sealed
// so by a broken writer) is damaged, not a picture of whatever it holds.
TEST(SignaturePicture, ASealedSignatureOpensToItsPictureAndDamageInsideIsStillRefused) {
    fernvale::test::TempFolder folder;
    const std::string picture = readData("signature/signature.bmp");
    constexpr KeyDerivationCost kCheapCost{64, 1};
    ASSERT_TRUE(writeSignatureFile(folder / "SigEnc.bmp", picture, "Hancock 1776", kDefaultSignatureKeySuffix,
                                   {SignatureFormat::Sealed, kCheapCost}));
    const auto sealed = openSignaturePicture(folder / "SigEnc.bmp", "Hancock 1776", kDefaultSignatureKeySuffix);
    ASSERT_TRUE(sealed) << sealed.error().detail;
    EXPECT_EQ(sealed->format, SignatureFormat::Sealed);
    EXPECT_EQ(sealed->cost, kCheapCost);
    const auto original =
        openSignaturePicture(kDataFolder / "signature/SigEnc.bmp", "Hancock 1776", kDefaultSignatureKeySuffix);
    ASSERT_TRUE(original);
    EXPECT_EQ(sealed->picture.width, original->picture.width);
    EXPECT_EQ(sealed->picture.pixels, original->picture.pixels);

    auto cut = sealSignature(picture.substr(0, 1000), "Hancock 1776", kCheapCost);
    ASSERT_TRUE(cut);
    folder.write("cut.bmp", *cut);
    expectDamaged(openSignaturePicture(folder / "cut.bmp", "Hancock 1776", kDefaultSignatureKeySuffix));
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
