// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/Base32.h"

#include <cstdint>

namespace fernvale {

namespace {

// A character's position in this string is its 5-bit value; base32Value computes the same mapping
// in reverse.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// The 5-bit value of an alphabet character, or -1 for any other character.
int base32Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= '2' && c <= '7')
        return 26 + (c - '2');
    return -1;
}

} // namespace

std::string base32Encode(std::string_view bytes) {
    std::string text;
    // This reserves ceil(8n / 5) characters: 2 bytes give (16 + 4) / 5 = 4.
    text.reserve((bytes.size() * 8 + 4) / 5);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : bytes) {
        buffer = (buffer << 8) | static_cast<unsigned char>(c);
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            text += kAlphabet[(buffer >> bits) & 31u];
        }
        // Masking keeps fewer than 5 bits waiting, so the next 8-bit shift stays within 32 bits.
        // One byte 0xFF gives '7' (31), with 3 bits left, padded to 28, giving '4': "74".
        buffer &= (1u << bits) - 1u; // keep only the bits still waiting
    }
    if (bits > 0)
        text += kAlphabet[(buffer << (5 - bits)) & 31u];
    return text;
}

std::string base32Decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(5 * text.size() / 8);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '\r' || c == '\n')
            continue;
        const int value = base32Value(c);
        // Decoding stops at the first character outside the alphabet, and the bytes read so far
        // are returned with no error.
        if (value < 0)
            break;
        buffer = (buffer << 5) | static_cast<std::uint32_t>(value);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((buffer >> bits) & 0xFFu);
        }
        // Fewer than 8 bits stay waiting, and they are dropped at the end. "74" gives 10 bits: one
        // byte 0xFF, with 2 bits dropped.
        buffer &= (1u << bits) - 1u;
    }
    return bytes;
}

// The same CR and LF skipping rule as base32Decode, so true means the decoder reads the whole
// text.
bool isBase32Text(std::string_view text) {
    for (const char c : text)
        if (c != '\r' && c != '\n' && base32Value(c) < 0)
            return false;
    return true;
}

} // namespace fernvale
