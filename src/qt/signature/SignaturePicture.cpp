// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/signature/SignaturePicture.h"

#include "core/signature/BitmapLayout.h"
#include "core/signature/SignatureFile.h"
#include "core/signature/SignatureSlot.h"
#include "qt/print/QtPrintSurface.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cstdio>

namespace fernvale {

namespace {

// This is the 64 MB limit that the message for an oversized source file states.
constexpr qint64 kMaxSourceFileBytes = qint64{64} * 1024 * 1024;
constexpr int kMaxSourceSide = 16384;

// The message gives the picture's actual size and the limit it broke.
Error tooLargeSide(int width, int height, int limit) {
    return makeError(ErrorCode::TooLarge, "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                                              " pixels; at most " + std::to_string(limit) + " a side can be used");
}

Error damaged() {
    return makeError(ErrorCode::Malformed, std::string(kDamagedSignatureMessage));
}

} // namespace

// The bytes must pass the header check, then the side limit, then Qt's decoding at the header's
// exact size, and run-length pictures are then repainted from their runs. Each of these steps can
// fail with Malformed or TooLarge.
Result<Bitmap> decodeSignaturePicture(std::span<const std::uint8_t> bytes) {
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Qt's reader takes a bitmap cut short for a whole one and fills the missing rows with
    // whatever its buffer held: the headers are checked against the bytes before it sees them.
    auto layout = readBitmapLayout(view);
    if (!layout)
        return damaged();
    // The sides are checked before Qt decodes anything, so an oversized picture takes no memory
    // for its pixels.
    if (layout->width > kMaxSignatureSide || layout->height > kMaxSignatureSide)
        return tooLargeSide(layout->width, layout->height, kMaxSignatureSide);
    // The bytes are read where they are, without a copy that would outlive them.
    const QByteArray data = QByteArray::fromRawData(view.data(), static_cast<qsizetype>(view.size()));
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    QImage image;
    // A decoded size that differs from the header's means Qt read other data than the checked
    // headers describe.
    if (!reader.read(&image) || image.size() != QSize(layout->width, layout->height))
        return damaged();
    if (layout->compression == BitmapCompression::Rle8 || layout->compression == BitmapCompression::Rle4) {
        // Qt's reader leaves the pixels a run-length stream passes over as its buffer held them.
        // The format gives them no colour; on a check they are the paper, white.
        auto runs = writtenPixelRuns(view, *layout);
        if (!runs)
            return damaged();
        // In RGB32 each pixel is one QRgb, so a run is copied as a plain range of values.
        const QImage decoded = image.convertToFormat(QImage::Format_RGB32);
        image = QImage(decoded.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        for (const PixelRun& run : *runs) {
            // For example, a run at row 3, x 10, count 5 copies pixels 10 to 14 of row 3 onto the
            // white image.
            const auto* from = reinterpret_cast<const QRgb*>(decoded.constScanLine(run.row)) + run.x;
            std::copy(from, from + run.count, reinterpret_cast<QRgb*>(image.scanLine(run.row)) + run.x);
        }
    }
    return bitmapFromImage(image);
}

Result<OpenedSignaturePicture> openSignaturePicture(const std::filesystem::path& file, std::string_view password,
                                                    std::string_view keySuffix) {
    // The file is opened with the password and key suffix, and its plain bytes are decoded as a
    // bitmap. Its format and cost pass through unchanged.
    auto opened = openSignatureFile(file, password, keySuffix);
    if (!opened)
        return opened.error();
    auto picture = decodeSignaturePicture(opened->plain.bytes());
    if (!picture)
        return picture.error();
    return OpenedSignaturePicture{std::move(*picture), opened->format, opened->cost};
}

Result<QImage> readSourcePicture(const std::filesystem::path& file) {
    const QString name = QString::fromStdString(file.string());
    QFile in(name);
    if (!in.exists())
        return makeError(ErrorCode::FileNotFound, file.string() + " does not exist");
    if (!in.open(QIODevice::ReadOnly))
        return makeError(ErrorCode::ReadFailed, file.string() + ": " + in.errorString().toStdString());
    // A sequential device has no size to check, so it is refused along with files over the limit.
    if (in.isSequential() || in.size() > kMaxSourceFileBytes)
        return makeError(ErrorCode::TooLarge, file.string() + " is not a picture file of at most 64 MB");
    QImageReader reader(&in);
    reader.setAutoTransform(true); // a photo turned by its camera stands the right way up
    // The size comes from the header, before any pixels are decoded. A reader that cannot tell the
    // size gives -1 for each side, which passes this check.
    const QSize size = reader.size();
    if (size.width() > kMaxSourceSide || size.height() > kMaxSourceSide)
        return tooLargeSide(size.width(), size.height(), kMaxSourceSide);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return makeError(ErrorCode::Malformed,
                         file.string() + " is not a picture Fernvale can read: " + reader.errorString().toStdString());
    return image;
}

Result<QImage> prepareSignaturePicture(const QImage& source, const SignaturePictureOptions& options) {
    QImage scaled = source;
    // The picture is only scaled when a width is given and differs from the source. scaledToWidth
    // keeps the aspect ratio, so 800 x 200 at width 400 becomes 400 x 100.
    if (options.width && *options.width != source.width()) {
        if (*options.width < 1 || *options.width > kMaxSignatureSide)
            return makeError(ErrorCode::OutOfRange,
                             "the width must be 1 to " + std::to_string(kMaxSignatureSide) + " pixels");
        scaled = source.scaledToWidth(*options.width, Qt::SmoothTransformation);
    }
    // The height follows the ratio of the new width, and a source left unscaled is only checked
    // here, so both sides are tested again.
    if (scaled.width() > kMaxSignatureSide || scaled.height() > kMaxSignatureSide)
        return tooLargeSide(scaled.width(), scaled.height(), kMaxSignatureSide);
    if (scaled.isNull() || scaled.width() < 1 || scaled.height() < 1)
        return makeError(ErrorCode::Malformed, "the picture is empty");

    // A BMP has no transparency: what shows through is the white of the paper.
    QImage picture(scaled.size(), QImage::Format_RGB32);
    // The picture is filled white first, so transparent pixels drawn over it come out white.
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        painter.drawImage(0, 0, scaled);
    }
    if (options.whitenAbovePercent) {
        const int percent = *options.whitenAbovePercent;
        if (percent < 1 || percent > 100)
            return makeError(ErrorCode::OutOfRange, "the whitening threshold must be 1 to 100 percent");
        for (int y = 0; y < picture.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if (qGray(row[x]) * 100 >= percent * 255)
                    row[x] = qRgb(255, 255, 255);
        }
    }
    return picture;
}

Result<std::string> encodeSignatureBitmap(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    // An encoding failure carries Qt's error text.
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB32)))
        return makeError(ErrorCode::WriteFailed,
                         "the picture cannot be written as a bitmap: " + writer.errorString().toStdString());
    return bytes.toStdString();
}

Status writeSignaturePicture(const std::filesystem::path& file, const QImage& picture, std::string_view password,
                             std::string_view keySuffix, const SignatureWriting& writing) {
    auto bitmap = encodeSignatureBitmap(picture);
    if (!bitmap)
        return bitmap.error();
    // The encoded BMP bytes are stored through writeSignatureFile with the password, key suffix
    // and writing settings.
    return writeSignatureFile(file, *bitmap, password, keySuffix, writing);
}

std::string printedSizeText(int width, int height) {
    char text[64];
    // Pixels are taken at 96 to the inch, so 288 by 96 pixels reads "3.000 x 1.000 inches".
    std::snprintf(text, sizeof text, "%.3f x %.3f inches", width / 96.0, height / 96.0);
    return text;
}

} // namespace fernvale
