// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/signature/BitmapLayout.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace fernvale {

namespace {

// The file header holds the "BM" signature, the file size at offset 2 and the pixels' offset at
// 10; the information header follows at offset 14, starting with its own size.
constexpr std::size_t kFileHeaderSize = 14;
// The core header (12 bytes) of the first OS/2 bitmaps, the information headers of versions 1
// to 5 (40, 52, 56, 108, 124) and the second OS/2 header (64).
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kOs2HeaderSize = 64;
// Any other header size is refused; every header but the 12-byte one is read through the fields of
// the 40-byte header it begins with.
constexpr std::array<std::uint32_t, 7> kKnownHeaderSizes{12, 40, 52, 56, 64, 108, 124};
// The compression field's values that Fernvale reads: BI_RGB, BI_RLE8, BI_RLE4, BI_BITFIELDS.
constexpr std::uint32_t kStoredRgb = 0;
constexpr std::uint32_t kStoredRle8 = 1;
constexpr std::uint32_t kStoredRle4 = 2;
constexpr std::uint32_t kStoredBitFields = 3;
// The red, green and blue masks of BI_BITFIELDS follow the 40-byte header, or are its next fields.
constexpr std::size_t kMasksAt = kFileHeaderSize + kInfoHeaderSize;
constexpr std::size_t kMaskBytes = 12;

// Little-endian fields; the caller has checked that they lie inside the bytes.
std::uint32_t unsigned16(std::string_view bytes, std::size_t at) {
    // Each byte goes through unsigned char first so that a byte above 0x7F is not sign-extended;
    // bytes 0x34 0x12 give 0x1234.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

std::uint32_t unsigned32(std::string_view bytes, std::size_t at) {
    return unsigned16(bytes, at) | unsigned16(bytes, at + 2) << 16;
}

std::int32_t signed32(std::string_view bytes, std::size_t at) {
    // The same bits read as two's complement, so FF FF FF FF gives -1; a negative height marks a
    // picture stored top row first.
    return static_cast<std::int32_t>(unsigned32(bytes, at));
}

Error fault(std::string detail) {
    return makeError(ErrorCode::Malformed, "the bitmap is damaged: " + std::move(detail));
}

// A colour mask names one run of bits inside the pixel.
bool isColourMask(std::uint32_t mask, int bitsPerPixel) {
    // A mask must be non-zero and lie within the pixel's bits; at 32 bits every mask fits and the
    // shift is not evaluated. With 16 bits, 0x10000 is refused.
    if (mask == 0 || (bitsPerPixel < 32 && mask >> bitsPerPixel != 0))
        return false;
    // Shifting out the trailing zeros leaves one run of ones at the bottom, and adding one then
    // shares no bits with it: 0x7E0 gives 0x3F, and 0x3F & 0x40 is 0, while 0x5 & 0x6 is 4.
    const std::uint32_t shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;
}

// The caller has checked that the twelve bytes at kMasksAt lie inside the bytes, whether they
// follow a 40-byte header or are a longer header's fields.
Status checkColourMasks(std::string_view bytes, int bitsPerPixel) {
    const std::uint32_t red = unsigned32(bytes, kMasksAt);
    const std::uint32_t green = unsigned32(bytes, kMasksAt + 4);
    const std::uint32_t blue = unsigned32(bytes, kMasksAt + 8);
    for (const std::uint32_t mask : {red, green, blue})
        if (!isColourMask(mask, bitsPerPixel))
            return fault("a colour mask is not one run of the pixel's bits");
    if ((red & green) != 0 || (red & blue) != 0 || (green & blue) != 0)
        return fault("two colour masks share bits");
    return Ok{};
}

// Walks a run-length encoded pixel stream (BI_RLE8 or BI_RLE4, rows from the bottom) and checks
// that it stays inside the picture's rows and ends, with the end-of-bitmap mark or once every
// row has ended, before its bytes do. Returns the bytes it used.
// `runs`, when given, receives the pixels the stream sets.
Result<std::size_t> walkRunLengths(std::string_view stream, std::uint64_t width, std::uint64_t height, bool fourBits,
                                   std::vector<PixelRun>* runs = nullptr) {
    // Records a run with its row counted from the top, since the stream starts with the bottom
    // row: y 0 of a 10-row picture is row 9.
    const auto set = [&](std::uint64_t x, std::uint64_t y, std::uint64_t count) {
        if (runs != nullptr && count > 0)
            runs->push_back({static_cast<int>(height - 1 - y), static_cast<int>(x), static_cast<int>(count)});
    };
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::size_t at = 0;
    for (;;) {
        // The subtraction does not wrap: every step advances at only after checking the bytes it
        // takes.
        if (stream.size() - at < 2) {
            if (y >= height)
                return at; // the writer left out the end mark after the last row
            return fault("the compressed pixels stop in row " + std::to_string(y + 1) + " of " +
                         std::to_string(height));
        }
        const auto count = static_cast<unsigned char>(stream[at]);
        const auto code = static_cast<unsigned char>(stream[at + 1]);
        at += 2;
        // A non-zero first byte is an encoded run of that many pixels in one colour; only its
        // extent matters here. With width 10 and x at 8, a run of 3 would end at 11 and is
        // refused.
        if (count > 0) {
            if (y >= height || x + count > width)
                return fault("a run of pixels passes the edge of the picture");
            set(x, y, count);
            x += count;
            continue;
        }
        switch (code) {
        case 0: // end of the row
            // After the last row's end mark y equals height; another row end there would open a
            // row the picture lacks.
            if (y >= height)
                return fault("the compressed pixels have more rows than the picture");
            x = 0;
            ++y;
            break;
        case 1: // end of the bitmap
            return at;
        // The move may land exactly on the right edge or one row past the top, since whatever
        // follows is checked again; x is kept, not reset.
        case 2: { // move right and up
            if (stream.size() - at < 2)
                return fault("the compressed pixels stop inside a move");
            x += static_cast<unsigned char>(stream[at]);
            y += static_cast<unsigned char>(stream[at + 1]);
            at += 2;
            if (x > width || y > height)
                return fault("a move passes the edge of the picture");
            break;
        }
        default: { // `code` pixels stored one by one, padded to a 16-bit boundary
            if (y >= height || x + code > width)
                return fault("a run of pixels passes the edge of the picture");
            // Four-bit pixels pack two to a byte, rounded up, and the run is padded to an even
            // byte count: 5 pixels take 3 bytes plus 1 in RLE4, and 5 plus 1 in RLE8.
            std::size_t stored = fourBits ? (code + 1u) / 2u : code;
            stored += stored % 2;
            if (stream.size() - at < stored)
                return fault("the compressed pixels stop inside a run");
            at += stored;
            set(x, y, code);
            x += code;
            break;
        }
        }
    }
}

} // namespace

// Uncompressed pixels cover every row fully, so each row is one run of the full width; run-length
// pixels are walked again to collect the runs they set, and pixels they skip are not listed.
Result<std::vector<PixelRun>> writtenPixelRuns(std::string_view bytes, const BitmapLayout& layout) {
    std::vector<PixelRun> runs;
    if (layout.compression != BitmapCompression::Rle8 && layout.compression != BitmapCompression::Rle4) {
        runs.reserve(static_cast<std::size_t>(layout.height));
        for (int row = 0; row < layout.height; ++row)
            runs.push_back({row, 0, layout.width});
        return runs;
    }
    // The layout comes separately from the bytes, so its offset and length are checked against
    // them, in an order that keeps the subtraction from wrapping.
    if (layout.pixelsAt > bytes.size() || layout.pixelBytes > bytes.size() - layout.pixelsAt)
        return fault("its compressed pixels lie outside its bytes");
    auto used =
        walkRunLengths(bytes.substr(layout.pixelsAt, layout.pixelBytes), static_cast<std::uint64_t>(layout.width),
                       static_cast<std::uint64_t>(layout.height), layout.compression == BitmapCompression::Rle4, &runs);
    if (!used)
        return used.error();
    return runs;
}

Result<BitmapLayout> readBitmapLayout(std::string_view bytes) {
    // The file header and the four bytes of the information header's size must be present before
    // any field is read.
    if (bytes.size() < kFileHeaderSize + 4 || bytes.substr(0, 2) != "BM")
        return makeError(ErrorCode::Malformed, "not a Windows bitmap (BMP) file");
    const std::uint32_t headerSize = unsigned32(bytes, kFileHeaderSize);
    if (std::find(kKnownHeaderSizes.begin(), kKnownHeaderSizes.end(), headerSize) == kKnownHeaderSizes.end())
        return makeError(ErrorCode::Malformed,
                         "not a Windows bitmap (BMP) file: unknown header size " + std::to_string(headerSize));
    const std::uint64_t headersEnd = kFileHeaderSize + std::uint64_t{headerSize};
    if (bytes.size() < headersEnd)
        return fault("its header is cut short");
    // Some writers leave the file size 0; a larger one than there are bytes means the file was cut.
    const std::uint32_t fileSize = unsigned32(bytes, 2);
    // A size of 0 passes, as does one smaller than the bytes; only a larger one is refused.
    if (fileSize > bytes.size())
        return fault("it has " + std::to_string(bytes.size()) + " of the " + std::to_string(fileSize) +
                     " bytes its header gives");

    BitmapLayout layout;
    std::uint32_t compression = kStoredRgb;
    std::uint32_t storedSize = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t coloursImportant = 0;
    std::uint32_t planes = 0;
    std::uint64_t paletteEntrySize = 4;
    // The core header stores width and height unsigned at 18 and 20, so it cannot mark a top-down
    // picture. Its palette entries are three bytes, and it has no compression or colour counts, so
    // the defaults above apply.
    if (headerSize == kCoreHeaderSize) {
        layout.width = static_cast<int>(unsigned16(bytes, 18));
        layout.height = static_cast<int>(unsigned16(bytes, 20));
        planes = unsigned16(bytes, 22);
        layout.bitsPerPixel = static_cast<int>(unsigned16(bytes, 24));
        paletteEntrySize = 3;
        if (layout.bitsPerPixel == 16 || layout.bitsPerPixel == 32)
            return fault("a core header with " + std::to_string(layout.bitsPerPixel) + " bits per pixel");
    } else {
        const std::int32_t width = signed32(bytes, 18);
        const std::int32_t height = signed32(bytes, 22);
        // The minimum int32 height is refused because negating it below would not fit in int32.
        if (width <= 0 || height == 0 || height == std::numeric_limits<std::int32_t>::min())
            return fault("its size is " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
        layout.width = width;
        layout.height = height < 0 ? -height : height;
        layout.topDown = height < 0;
        planes = unsigned16(bytes, 26);
        layout.bitsPerPixel = static_cast<int>(unsigned16(bytes, 28));
        compression = unsigned32(bytes, 30);
        storedSize = unsigned32(bytes, 34);
        if (signed32(bytes, 38) < 0 || signed32(bytes, 42) < 0)
            return fault("a negative resolution");
        coloursUsed = unsigned32(bytes, 46);
        coloursImportant = unsigned32(bytes, 50);
    }
    if (layout.width <= 0 || layout.height <= 0)
        return fault("its size is " + std::to_string(layout.width) + " x " + std::to_string(layout.height) + " pixels");
    if (planes != 1)
        return fault(std::to_string(planes) + " colour planes");
    const int bits = layout.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return fault(std::to_string(bits) + " bits per pixel");

    switch (compression) {
    case kStoredRgb:
        layout.compression = BitmapCompression::None;
        break;
    case kStoredRle8:
    case kStoredRle4:
        layout.compression = compression == kStoredRle8 ? BitmapCompression::Rle8 : BitmapCompression::Rle4;
        // RLE8 needs 8 bits per pixel and RLE4 needs 4, and a run-length picture must be stored
        // bottom row first.
        if (bits != (compression == kStoredRle8 ? 8 : 4) || layout.topDown)
            return fault("run-length compression with " + std::to_string(bits) + " bits per pixel" +
                         (layout.topDown ? ", top row first" : ""));
        break;
    case kStoredBitFields:
        // The second OS/2 header gives this value to a compression of its own.
        if ((bits != 16 && bits != 32) || headerSize == kOs2HeaderSize)
            return fault("colour masks with " + std::to_string(bits) + " bits per pixel");
        layout.compression = BitmapCompression::BitFields;
        break;
    default:
        return fault("compression " + std::to_string(compression) + ", which Fernvale does not read");
    }

    // The colour masks and the palette lie between the headers and the pixels.
    std::uint64_t tablesEnd = headersEnd;
    if (layout.compression == BitmapCompression::BitFields) {
        if (headerSize == kInfoHeaderSize)
            tablesEnd += kMaskBytes;
        if (bytes.size() < tablesEnd)
            return fault("its colour masks are cut short");
        if (Status masks = checkColourMasks(bytes, bits); !masks)
            return masks.error();
    }
    // For up to 8 bits, a colours-used count of 0 means the full 2^bits palette; above 8 bits, 0
    // means no palette. For example, 4 bits with 0 colours used gives 16 entries of 4 bytes, 64
    // bytes; a core header at 8 bits gives 256 entries of 3 bytes, 768.
    const std::uint64_t fullPalette = bits <= 8 ? std::uint64_t{1} << bits : 0;
    if (bits <= 8 && coloursUsed > fullPalette)
        return fault(std::to_string(coloursUsed) + " palette colours for " + std::to_string(bits) + " bits per pixel");
    layout.paletteEntries = static_cast<std::size_t>(bits <= 8 && coloursUsed == 0 ? fullPalette : coloursUsed);
    if (coloursImportant > layout.paletteEntries)
        return fault(std::to_string(coloursImportant) + " important colours of " +
                     std::to_string(layout.paletteEntries));
    tablesEnd += layout.paletteEntries * paletteEntrySize;

    const std::uint64_t pixelsAt = unsigned32(bytes, 10);
    // The pixels may start after a gap, but not before the headers, masks and palette end.
    if (pixelsAt < tablesEnd)
        return fault("its pixels start inside its headers or palette");
    if (pixelsAt > bytes.size())
        return fault("its pixels start past its end");
    layout.pixelsAt = static_cast<std::size_t>(pixelsAt);
    // This cannot wrap, as pixelsAt has just been checked against the size.
    const std::uint64_t available = bytes.size() - pixelsAt;

    if (layout.compression == BitmapCompression::Rle8 || layout.compression == BitmapCompression::Rle4) {
        // Without a stored size, a run-length stream's length is unknown. The walk sees only
        // storedSize bytes, and pixelBytes keeps the bytes used up to its end, which may be fewer.
        if (storedSize == 0)
            return fault("its compressed pixels have no size");
        if (storedSize > available)
            return fault("its compressed pixels have " + std::to_string(available) + " of the " +
                         std::to_string(storedSize) + " bytes its header gives");
        auto used =
            walkRunLengths(bytes.substr(layout.pixelsAt, storedSize), static_cast<std::uint64_t>(layout.width),
                           static_cast<std::uint64_t>(layout.height), layout.compression == BitmapCompression::Rle4);
        if (!used)
            return used.error();
        layout.pixelBytes = *used;
        return layout;
    }

    // Each row is padded to a multiple of 32 bits. The sums stay far below 2^64: a width below
    // 2^31 times at most 32 bits.
    const std::uint64_t rowBytes =
        (static_cast<std::uint64_t>(layout.width) * static_cast<std::uint64_t>(bits) + 31) / 32 * 4;
    // rowBytes rounds width × bits up to whole 32-bit words: 100 pixels at 24 bits are 2400 bits,
    // 75 words, 300 bytes; 3 pixels at 1 bit take 4 bytes. It is at least 4, so the division below
    // is defined.
    const auto rows = static_cast<std::uint64_t>(layout.height);
    // Comparing by division tests rows × rowBytes against the available bytes without forming the
    // product first; once the test passes, the product fits.
    if (rows > available / rowBytes)
        return fault("it has " + std::to_string(available) + " bytes of pixels where " + std::to_string(rows) +
                     " rows of " + std::to_string(rowBytes) + " bytes are needed");
    const std::uint64_t pixelBytes = rows * rowBytes;
    // An uncompressed picture may leave its stored size 0, and a larger stored size is accepted;
    // pixelBytes takes the computed size either way.
    if (storedSize != 0 && storedSize < pixelBytes)
        return fault("its header gives " + std::to_string(storedSize) + " bytes of pixels where " +
                     std::to_string(pixelBytes) + " are needed");
    layout.pixelBytes = static_cast<std::size_t>(pixelBytes);
    return layout;
}

} // namespace fernvale
