// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/Base32.h"

#include <gtest/gtest.h>
#include <string>

using namespace fernvale;

// Test vectors of RFC 4648, section 10, without the "=" padding that base32Encode never writes.
TEST(Base32, Rfc4648Vectors) {
    // Each case is checked in both directions, and all of them are encoded without trailing "="
    // padding.
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {
        {"", ""},
        {"f", "MY"},
        {"fo", "MZXQ"},
        {"foo", "MZXW6"},
        {"foob", "MZXW6YQ"},
        {"fooba", "MZXW6YTB"},
        {"foobar", "MZXW6YTBOI"},
        {"abc", "MFRGG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(base32Encode(c.bytes), c.text);
        EXPECT_EQ(base32Decode(c.text), c.bytes);
    }
}

// 5 bytes are 40 bits, which fill exactly 8 characters; 6 bytes are 48 bits, which need ceil(48 /
// 5) = 10 characters.
TEST(Base32, LengthsAndRoundTripOfEveryByte) {
    EXPECT_EQ(base32Encode("12345").size(), 8u);
    EXPECT_EQ(base32Encode("123456").size(), 10u);
    EXPECT_EQ(base32Decode(base32Encode("12345")).size(), 5u);
    EXPECT_EQ(base32Decode(base32Encode("123456")).size(), 6u);

    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    // Lengths 0, 7, 14 up to 252 take tails of the 0..255 sequence, and since 7 mod 5 is 2, they
    // cover every remainder of length mod 5.
    for (std::size_t n = 0; n <= all.size(); n += 7) {
        const std::string bytes = all.substr(all.size() - n);
        ASSERT_EQ(base32Decode(base32Encode(bytes)), bytes) << n;
    }
}

TEST(Base32, DecodeSkipsLineBreaksAndStopsAtOtherCharacters) {
    // CR and LF are skipped anywhere, and any other character outside the alphabet ends decoding.
    // Fewer than 8 leftover bits are dropped: "MZXW" gives 20 bits, which is "fo" plus 4 dropped
    // bits; "M" gives 5 bits and nothing.
    EXPECT_EQ(base32Decode("MZXW\r\n6YTB"), "fooba");
    EXPECT_EQ(base32Decode("MZXW\n6YTB\r"), "fooba");
    EXPECT_EQ(base32Decode("MZXW6==="), "foo");
    EXPECT_EQ(base32Decode("MZXW6YTB=OI"), "fooba");
    EXPECT_EQ(base32Decode("mzxw6"), "");       // lower case is not in the alphabet
    EXPECT_EQ(base32Decode("MZXW 6YTB"), "fo"); // a blank ends the decoding; leftover bits drop
    EXPECT_EQ(base32Decode("M"), "");
    EXPECT_EQ(base32Decode(std::string("MZ\0XW", 5)), "f");

    // Line breaks are allowed, but '=' and lower case make the text invalid.
    EXPECT_TRUE(isBase32Text("MZXW\r\n6YTB"));
    EXPECT_FALSE(isBase32Text("MZXW6="));
    EXPECT_FALSE(isBase32Text("MZxW6"));
}
