// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace fernvale {

// How the pixels of a Windows bitmap (BMP) file are stored.
enum class BitmapCompression { None, Rle8, Rle4, BitFields };

// What the headers of a Windows bitmap (BMP) file say about its picture, once readBitmapLayout
// found them whole, every field in its range and the pixels they describe present in the bytes.
struct BitmapLayout {
    int width{0};
    int height{0};       // rows, however they are stored
    bool topDown{false}; // the first row stored is the top one (a negative height in the header)
    int bitsPerPixel{0}; // 1, 4, 8, 16, 24 or 32
    BitmapCompression compression{BitmapCompression::None};
    std::size_t paletteEntries{0};
    std::size_t pixelsAt{0};   // where the pixel array starts in the file
    std::size_t pixelBytes{0}; // the bytes of the pixel array that the picture uses

    friend bool operator==(const BitmapLayout&, const BitmapLayout&) = default;
};

// Reads the headers of a BMP file and checks them completely against its bytes, so that no
// decoder is handed a file that is cut short or damaged: the "BM" mark and a known information
// header size; a file size, where one is given, no larger than the bytes; width, height, planes,
// bits per pixel, compression, colour masks, palette counts and resolutions in their ranges; the
// palette between the headers and the pixels; and every byte of the pixel array there (whole
// rows padded to 32 bits, or a compressed stream that stays inside its rows and ends). Bytes
// after the pixel array are allowed. Malformed, with the first fault found, otherwise.
Result<BitmapLayout> readBitmapLayout(std::string_view bytes);

// A stretch of pixels in one row that the file sets; rows are counted from the top.
struct PixelRun {
    int row{0};
    int x{0};
    int count{0};

    friend bool operator==(const PixelRun&, const PixelRun&) = default;
};

// The pixels the file's pixel array sets, for a layout that readBitmapLayout returned for these
// bytes: every row whole for stored pixels; for a run-length stream, only what its runs write.
// The pixels a run-length stream passes over (a move, a row ended early, the end mark before the
// last row) have no colour in the format, and a decoder leaves there whatever its buffer held.
Result<std::vector<PixelRun>> writtenPixelRuns(std::string_view bytes, const BitmapLayout& layout);

} // namespace fernvale
