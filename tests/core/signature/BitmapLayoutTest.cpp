// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/signature/BitmapLayout.h"

#include "core/signature/SignatureFile.h"
#include "core/signature/SignatureKey.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using namespace fernvale;

namespace {

const std::filesystem::path kDataFolder = std::filesystem::path(FERNVALE_TEST_DATA_DIR) / "signature";

// signature.bmp: a 60 x 20 picture, 24 bits a pixel, a 40-byte information header, its pixels
// at byte 54 (3,600 bytes: 20 rows of 180). SigEnc-cut-short.bmp: the first 1,000 bytes of
// SigEnc.bmp, which holds signature.bmp under the password "Hancock 1776".
std::string readData(const std::string& name) {
    std::ifstream in(kDataFolder / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A little-endian field of `size` bytes (2 or 4).
std::string field(std::uint32_t value, std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
    return bytes;
}

void put16(std::string& bytes, std::size_t at, std::uint32_t value) {
    bytes.replace(at, 2, field(value, 2));
}

void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    bytes.replace(at, 4, field(value, 4));
}

// The bytes with one little-endian field of `size` bytes changed.
std::string withField(std::string bytes, std::size_t at, std::size_t size, std::uint32_t value) {
    bytes.replace(at, size, field(value, size));
    return bytes;
}

// A bitmap file with a 40-byte information header, then `tables` (colour masks and palette) and
// the pixels; the offsets and sizes in the headers are those of the parts given.
std::string bitmapFile(std::int32_t width, std::int32_t height, int bits, std::uint32_t compression,
                       const std::string& tables, const std::string& pixels, std::uint32_t coloursUsed = 0) {
    std::string bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, static_cast<std::uint32_t>(54 + tables.size() + pixels.size()));
    put32(bytes, 10, static_cast<std::uint32_t>(54 + tables.size()));
    put32(bytes, 14, 40);
    put32(bytes, 18, static_cast<std::uint32_t>(width));
    put32(bytes, 22, static_cast<std::uint32_t>(height));
    put16(bytes, 26, 1);
    put16(bytes, 28, static_cast<std::uint32_t>(bits));
    put32(bytes, 30, compression);
    put32(bytes, 34, static_cast<std::uint32_t>(pixels.size()));
    put32(bytes, 46, coloursUsed);
    return bytes + tables + pixels;
}

std::string grayPalette(int entries) {
    std::string palette;
    for (int i = 0; i < entries; ++i)
        palette += std::string{static_cast<char>(i), static_cast<char>(i), static_cast<char>(i), '\0'};
    return palette;
}

std::string bytesOf(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values)
        bytes.push_back(static_cast<char>(value));
    return bytes;
}

// A 4 x 3 picture of 8 bits, run-length encoded: a run of four, four stored pixels, a move of
// one to the right, each row ended, then the end mark.
std::string runLengthPicture(const std::string& stream) {
    return bitmapFile(4, 3, 8, 1, grayPalette(4), stream, 4);
}
const std::string kWholeStream = bytesOf({4, 1, 0, 0, 0, 4, 2, 3, 2, 3, 0, 0, 0, 2, 1, 0, 0, 0, 0, 1});

// 3 x 2 pixels of 16 bits in five, six and five bit colour masks, the top row first.
std::string bitFieldsPicture(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    std::string masks(12, '\0');
    put32(masks, 0, red);
    put32(masks, 4, green);
    put32(masks, 8, blue);
    return bitmapFile(3, -2, 16, 3, masks, std::string(16, '\x5a'));
}

// 10 x 2 pixels of 1 bit under the 12-byte core header of the first OS/2 bitmaps.
std::string coreHeaderPicture() {
    std::string bytes(26, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, 26 + 6 + 8);
    put32(bytes, 10, 26 + 6);
    put32(bytes, 14, 12);
    put16(bytes, 18, 10);
    put16(bytes, 20, 2);
    put16(bytes, 22, 1);
    put16(bytes, 24, 1);
    return bytes + bytesOf({0, 0, 0, 255, 255, 255}) + bytesOf({0xAA, 0xC0, 0, 0, 0x55, 0x40, 0, 0});
}

} // namespace

TEST(BitmapLayout, ReadsWholeBitmapsOfEveryStoredKind) {
    const std::string picture = readData("signature.bmp");
    ASSERT_EQ(picture.size(), 3654u);
    const struct {
        const char* name;
        std::string bytes;
        BitmapLayout layout;
    } cases[] = {
        {"24 bits", picture, {60, 20, false, 24, BitmapCompression::None, 0, 54, 3600}},
        // Bytes after the pixels, and a file size left 0 as some writers do, are no damage.
        {"bytes after the pixels", picture + "trailing", {60, 20, false, 24, BitmapCompression::None, 0, 54, 3600}},
        {"no file size", withField(picture, 2, 4, 0), {60, 20, false, 24, BitmapCompression::None, 0, 54, 3600}},
        {"8 bits, full palette",
         bitmapFile(5, 2, 8, 0, grayPalette(256), std::string(16, '\x07')),
         {5, 2, false, 8, BitmapCompression::None, 256, 54 + 1024, 16}},
        {"run-length 8 bits", runLengthPicture(kWholeStream), {4, 3, false, 8, BitmapCompression::Rle8, 4, 70, 20}},
        // An encoder that ends the last row and leaves out the end mark wrote every pixel.
        {"run-length without the end mark",
         runLengthPicture(kWholeStream.substr(0, 18)),
         {4, 3, false, 8, BitmapCompression::Rle8, 4, 70, 18}},
        {"run-length 4 bits",
         bitmapFile(5, 1, 4, 2, grayPalette(16), bytesOf({0, 5, 0x12, 0x34, 0x50, 0, 0, 1})),
         {5, 1, false, 4, BitmapCompression::Rle4, 16, 54 + 64, 8}},
        {"16 bits in colour masks, top row first",
         bitFieldsPicture(0xF800, 0x07E0, 0x001F),
         {3, 2, true, 16, BitmapCompression::BitFields, 0, 66, 16}},
        {"core header, 1 bit", coreHeaderPicture(), {10, 2, false, 1, BitmapCompression::None, 2, 32, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = readBitmapLayout(c.bytes);
        ASSERT_TRUE(layout) << layout.error().detail;
        EXPECT_EQ(*layout, c.layout);
    }
}

// However a bitmap is cut, the headers tell: by the file size they give, or, where a writer left
// that 0, by the pixels that are missing.
TEST(BitmapLayout, RefusesABitmapCutAnywhere) {
    const std::string picture = readData("signature.bmp");
    for (const std::string& whole : {picture, withField(picture, 2, 4, 0), coreHeaderPicture(),
                                     withField(coreHeaderPicture(), 2, 4, 0), bitFieldsPicture(0xF800, 0x7E0, 0x1F)}) {
        for (std::size_t size = 0; size < whole.size(); ++size) {
            const auto layout = readBitmapLayout(std::string_view(whole).substr(0, size));
            ASSERT_FALSE(layout) << "cut to " << size << " of " << whole.size() << " bytes";
            EXPECT_EQ(layout.error().code, ErrorCode::Malformed);
        }
    }
}

// A signature file cut to its first 1,000 bytes still opens with its password (the stream
// cipher decrypts any length), and its 968 plain bytes start with the picture's whole headers:
// only the pixels tell that it is damaged.
TEST(BitmapLayout, TheContentOfASignatureFileCutShortIsRefused) {
    auto plain = decryptSignatureFile(kDataFolder / "SigEnc-cut-short.bmp",
                                      deriveSignatureKey("Hancock 1776", kDefaultSignatureKeySuffix));
    ASSERT_TRUE(plain) << plain.error().detail;
    ASSERT_EQ(plain->size(), 968u);
    EXPECT_TRUE(isBitmapPicture(plain->view()));
    const std::string headers = readData("signature.bmp").substr(0, 54);
    EXPECT_EQ(plain->view().substr(0, 54), headers);

    const auto layout = readBitmapLayout(plain->view());
    ASSERT_FALSE(layout);
    EXPECT_EQ(layout.error().code, ErrorCode::Malformed);
    // The header's file size gives it away, and without that the pixels still do.
    std::string noFileSize(plain->view());
    put32(noFileSize, 2, 0);
    EXPECT_FALSE(readBitmapLayout(noFileSize));
}

TEST(BitmapLayout, RefusesFieldsOutOfTheirRange) {
    const std::string picture = readData("signature.bmp");
    constexpr auto kMinInt = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::min());
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"no mark", "BN" + picture.substr(2)},
        {"unknown header size", withField(picture, 14, 4, 41)},
        {"file size past the bytes", withField(picture, 2, 4, 3655)},
        {"no width", withField(picture, 18, 4, 0)},
        {"negative width", withField(picture, 18, 4, static_cast<std::uint32_t>(-60))},
        {"no height", withField(picture, 22, 4, 0)},
        {"the lowest height", withField(picture, 22, 4, kMinInt)},
        {"no colour plane", withField(picture, 26, 2, 0)},
        {"two colour planes", withField(picture, 26, 2, 2)},
        {"no bits per pixel", withField(picture, 28, 2, 0)},
        {"7 bits per pixel", withField(picture, 28, 2, 7)},
        {"64 bits per pixel", withField(picture, 28, 2, 64)},
        {"JPEG inside", withField(picture, 30, 4, 4)},
        {"PNG inside", withField(picture, 30, 4, 5)},
        {"run-length 8 with 24 bits", withField(picture, 30, 4, 1)},
        {"colour masks with 24 bits", withField(picture, 30, 4, 3)},
        {"fewer pixel bytes than the rows need", withField(picture, 34, 4, 3599)},
        {"negative resolution", withField(picture, 38, 4, static_cast<std::uint32_t>(-1))},
        {"a palette where the pixels start", withField(picture, 46, 4, 1)},
        {"important colours without a palette", withField(picture, 50, 4, 1)},
        {"pixels inside the header", withField(picture, 10, 4, 53)},
        {"pixels past the end", withField(picture, 10, 4, 3655)},
        // Sizes whose pixel arrays would not fit any counter of bytes.
        {"widest picture", withField(picture, 18, 4, 0x7FFFFFFF)},
        {"widest and highest picture", withField(withField(picture, 18, 4, 0x7FFFFFFF), 22, 4, 0x7FFFFFFF)},
        {"highest top-down picture", withField(picture, 22, 4, kMinInt + 1)},
        {"257 colours for 8 bits", bitmapFile(5, 2, 8, 0, grayPalette(257), std::string(16, '\0'), 257)},
        {"palette running into the pixels", bitmapFile(5, 2, 8, 0, grayPalette(255), std::string(16, '\0'))},
        {"run-length 8, top row first", bitmapFile(4, -3, 8, 1, grayPalette(4), kWholeStream, 4)},
        {"colour masks with the second OS/2 header", withField(bitFieldsPicture(0xF800, 0x07E0, 0x001F), 14, 4, 64)},
        {"a colour mask of no bits", bitFieldsPicture(0xF800, 0, 0x001F)},
        {"a colour mask in two runs", bitFieldsPicture(0xF800, 0x0660, 0x001F)},
        {"a colour mask past the pixel", bitFieldsPicture(0x1F800, 0x07E0, 0x001F)},
        {"colour masks that overlap", bitFieldsPicture(0xF800, 0x0FE0, 0x001F)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = readBitmapLayout(c.bytes);
        ASSERT_FALSE(layout);
        EXPECT_EQ(layout.error().code, ErrorCode::Malformed);
    }
}

TEST(BitmapLayout, FollowsRunLengthPixelsToTheirEnd) {
    // Each stream as the picture's stored size gives it; the file size is that of the stream.
    const struct {
        const char* name;
        std::string stream;
    } cases[] = {
        {"ends in the first row", kWholeStream.substr(0, 2)},
        {"ends before the last row ended", kWholeStream.substr(0, 16)},
        {"ends inside a stored run", kWholeStream.substr(0, 8)},
        {"ends inside a move", kWholeStream.substr(0, 14)},
        {"a run past the row's end", bytesOf({5, 1, 0, 1})},
        {"a stored run past the row's end", bytesOf({1, 1, 0, 4, 2, 3, 2, 3, 0, 1})},
        {"a move below the picture", bytesOf({0, 2, 0, 4, 0, 1})},
        {"a move past the row's end", bytesOf({0, 2, 5, 0, 0, 1})},
        {"more rows than the picture", bytesOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 1})},
        {"a run after the last row", bytesOf({0, 0, 0, 0, 0, 0, 1, 1, 0, 1})},
        {"no stream", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = readBitmapLayout(runLengthPicture(c.stream));
        ASSERT_FALSE(layout);
        EXPECT_EQ(layout.error().code, ErrorCode::Malformed);
    }
    // The stored size must lie inside the file, even when the stream would end before it.
    std::string overlong = runLengthPicture(kWholeStream);
    put32(overlong, 34, static_cast<std::uint32_t>(kWholeStream.size() + 1));
    EXPECT_FALSE(readBitmapLayout(overlong));
}

// A decoder is told which pixels a run-length stream sets: the others (passed over by a move, by a
// row ended early, by the end mark) have no colour in the file.
TEST(BitmapLayout, TellsWhichPixelsARunLengthStreamSets) {
    using Runs = std::vector<PixelRun>;
    const struct {
        const char* name;
        std::string bytes;
        Runs runs;
    } cases[] = {
        // Rows from the bottom: a run of four, four stored pixels, then a move and the row ended.
        {"runs, a move and a row ended", runLengthPicture(kWholeStream), Runs{{2, 0, 4}, {1, 0, 4}}},
        {"a move inside a row", runLengthPicture(bytesOf({1, 1, 0, 2, 2, 0, 1, 2, 0, 0, 4, 1, 0, 0, 4, 1, 0, 0, 0, 1})),
         Runs{{2, 0, 1}, {2, 3, 1}, {1, 0, 4}, {0, 0, 4}}},
        {"a row ended, then a move up a row", runLengthPicture(bytesOf({4, 1, 0, 0, 0, 2, 0, 1, 4, 1, 0, 1})),
         Runs{{2, 0, 4}, {0, 0, 4}}},
        {"the end mark in the first row", runLengthPicture(bytesOf({2, 1, 0, 1})), Runs{{2, 0, 2}}},
        {"run-length 4 bits", bitmapFile(5, 1, 4, 2, grayPalette(16), bytesOf({0, 5, 0x12, 0x34, 0x50, 0, 0, 1})),
         Runs{{0, 0, 5}}},
        {"stored pixels", coreHeaderPicture(), Runs{{0, 0, 10}, {1, 0, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = readBitmapLayout(c.bytes);
        ASSERT_TRUE(layout) << layout.error().detail;
        const auto runs = writtenPixelRuns(c.bytes, *layout);
        ASSERT_TRUE(runs) << runs.error().detail;
        EXPECT_EQ(*runs, c.runs);
    }
}
