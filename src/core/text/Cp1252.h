// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace fernvale {

// Conversion between the single-byte code page 1252 of Fernvale's files and UTF-8 used by the
// window layer. Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned in 1252; they map to the
// C1 controls of the same value so that a round trip keeps every byte.
std::string cp1252ToUtf8(std::string_view bytes);

// Characters that code page 1252 cannot hold become '?'; malformed UTF-8 bytes become '?' too.
std::string utf8ToCp1252(std::string_view utf8);

// Whether utf8ToCp1252 keeps every character of this well-formed UTF-8 text: false when a
// character has no byte in code page 1252 (or the UTF-8 is malformed), which would turn into '?'.
bool fitsCp1252(std::string_view utf8);

} // namespace fernvale
