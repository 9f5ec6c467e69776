// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/CheckComposer.h"
#include "core/check/TextMeasurer.h"

namespace fernvale::test {

// Every character, the blank included, is `pitch` pixels wide; an empty text measures as one
// blank. As a font measurer the pitch is that of 10 points and scales with the size: n characters
// at p points measure n * pitch * p / 10 pixels, rounded down (pitch 10: p pixels a character).
class FixedPitchMeasurer : public TextMeasurer, public FontMeasurer {
public:
    explicit FixedPitchMeasurer(int pitch) : m_pitch(pitch) {}
    int textWidth(std::string_view text) const override { return characters(text) * m_pitch; }
    int textWidth(std::string_view text, const FontSpec& font) const override {
        return characters(text) * m_pitch * font.points / 10;
    }

private:
    static int characters(std::string_view text) { return static_cast<int>(text.empty() ? 1 : text.size()); }

    int m_pitch;
};

} // namespace fernvale::test
