// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/Cp1252.h"

#include <array>
#include <cstdint>
#include <optional>

namespace fernvale {
namespace {

// Code points of bytes 0x80 to 0x9F; the rest of 1252 equals Latin-1.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Encodes one code point in one to three bytes, which covers every value this file passes in (all
// below 0x10000); for example 0xE9 gives 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The 1252 byte of a code point, or nothing when the code page has none.
std::optional<char> toByte(char32_t cp) {
    // Bytes below 0x80 and from 0xA0 to 0xFF equal their code points; 0x80 to 0x9F come only from
    // kHigh, so code point 0x81 (listed there) maps back to byte 0x81 while code point 0x80 has no
    // byte.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    // The index in kHigh is the byte's offset from 0x80.
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

// Converts UTF-8 to 1252, each character without a byte (or malformed byte) becoming '?';
// counts those in `lost`.
std::string convert(std::string_view utf8, std::size_t& lost) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<std::uint8_t>(utf8[i]);
        int extra = 0;
        char32_t cp = 0;
        // The lead byte sets how many continuation bytes follow; a stray continuation byte or a
        // lead of 0xF8 or above becomes one '?'.
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            extra = 3;
        } else {
            out.push_back('?');
            ++lost;
            ++i;
            continue;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            // A truncated or broken sequence yields one '?' and moves on by one byte only, so in
            // C3 41 the C3 becomes '?' and the 41 is still read as 'A'.
            if (i + k >= utf8.size() || (static_cast<std::uint8_t>(utf8[i + k]) & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (static_cast<std::uint8_t>(utf8[i + k]) & 0x3F);
        }
        if (!valid) {
            out.push_back('?');
            ++lost;
            ++i;
            continue;
        }
        // A four-byte character decodes above 0xFF and outside kHigh, so it becomes one '?' while
        // all four of its bytes are consumed.
        const auto byte = toByte(cp);
        if (!byte)
            ++lost;
        out.push_back(byte.value_or('?'));
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

} // namespace

std::string cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b < 0x80)
            out.push_back(c);
        else if (b < 0xA0)
            appendUtf8(out, kHigh[b - 0x80]);
        else
            appendUtf8(out, b);
    }
    return out;
}

std::string utf8ToCp1252(std::string_view utf8) {
    std::size_t lost = 0;
    return convert(utf8, lost);
}

// Runs the whole conversion only to count; `lost` counts characters without a byte and malformed
// bytes alike.
bool fitsCp1252(std::string_view utf8) {
    std::size_t lost = 0;
    (void)convert(utf8, lost);
    return lost == 0;
}

} // namespace fernvale
