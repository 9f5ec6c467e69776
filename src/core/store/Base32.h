// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace fernvale {

// Base32 text with the RFC 4648 alphabet "A".."Z", "2".."7", without "=" padding or line breaks.
// n bytes give ceil(8n / 5) characters; the last group is completed with zero bits.
std::string base32Encode(std::string_view bytes);

// Decodes up to the first character outside the alphabet (lower case, "=", a blank ...), which
// ends the decoding; carriage return and line feed are skipped. Leftover bits (fewer than 8) are
// dropped. base32Decode(base32Encode(b)) == b for every byte string b.
std::string base32Decode(std::string_view text);

// Whether every character is in the alphabet or is CR or LF, so that base32Decode reads it whole.
bool isBase32Text(std::string_view text);

} // namespace fernvale
