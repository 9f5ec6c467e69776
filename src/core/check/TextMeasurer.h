// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace fernvale {

// Measures text on one line in one font, in screen pixels at 96 pixels per inch. The window
// layer implements it with the item's real font; tests use a fixed-pitch stand-in.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Width of the single-byte (code page 1252) text. An empty text measures as one blank.
    virtual int textWidth(std::string_view text) const = 0;
};

} // namespace fernvale
