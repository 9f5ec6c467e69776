// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/print/BandedReport.h"
#include "core/print/PrintSurface.h"
#include "core/signature/SignatureFile.h"
#include "core/text/Result.h"

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fernvale {

// A signature picture may be at most this many pixels wide and high: at 96 pixels per inch that
// is more than any check or page holds.
inline constexpr int kMaxSignatureSide = kMaxComposedSide;

// The picture in a signature's plain bytes, which must be a whole Windows bitmap (BMP) file: its
// headers are checked completely against the bytes (readBitmapLayout) before it is decoded, and
// the decoded picture must have the size they give. Malformed with kDamagedSignatureMessage when
// the bytes are anything else (cut short, changed, empty, no bitmap at all), TooLarge when a
// side is above kMaxSignatureSide. The bytes are decoded from memory; nothing is written anywhere.
Result<Bitmap> decodeSignaturePicture(std::span<const std::uint8_t> bytes);

// The picture of a signature file, and the file's format (an original-format file is worth
// sealing again).
struct OpenedSignaturePicture {
    Bitmap picture;
    SignatureFormat format = SignatureFormat::Sealed;
    KeyDerivationCost cost;
};

// Opens a signature file of either format with the password and the key suffix (both code page
// 1252 bytes) and returns its picture. The plain bytes live in wiped memory only. Errors: those
// of openSignatureFile (FileNotFound, ReadFailed, TooLarge, WrongPassword, and a sealed file's
// refused header) and of decodeSignaturePicture (Malformed: the file is damaged).
Result<OpenedSignaturePicture> openSignaturePicture(const std::filesystem::path& file, std::string_view password,
                                                    std::string_view keySuffix);

// How a scan or photo becomes the picture inside a signature file.
struct SignaturePictureOptions {
    // Pixels at least this light (percent, 1 to 100) become white: a scan's grey paper turns white.
    std::optional<int> whitenAbovePercent;
    // Scaled to this width in pixels (1 to kMaxSignatureSide), keeping the proportions; the
    // picture prints at 96 pixels per inch.
    std::optional<int> width;
};

// Reads a picture in any format Qt reads (PNG, JPEG, BMP, TIFF, ...), at most 64 MB on disk and
// 16384 pixels a side. FileNotFound, ReadFailed, TooLarge, or Malformed when it is no picture.
Result<QImage> readSourcePicture(const std::filesystem::path& file);

// The picture as a signature file holds it: transparent parts on white, scaled and whitened as
// asked, without an alpha channel. TooLarge when a side is still above kMaxSignatureSide.
Result<QImage> prepareSignaturePicture(const QImage& source, const SignaturePictureOptions& options);

// The BMP file of a prepared picture (24 bits a pixel).
Result<std::string> encodeSignatureBitmap(const QImage& picture);

// Writes a prepared picture as a signature file under the password and key suffix (code page
// 1252 bytes), sealed unless `writing` asks for the original format, atomically and readable by
// its owner only; the errors of writeSignatureFile.
Status writeSignaturePicture(const std::filesystem::path& file, const QImage& picture, std::string_view password,
                             std::string_view keySuffix, const SignatureWriting& writing = {});

// A picture's size on paper at 96 pixels per inch, for messages: "3.13 x 1.04 inches".
std::string printedSizeText(int width, int height);

} // namespace fernvale
