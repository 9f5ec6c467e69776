#pragma once

#include "core/check/TextMeasurer.h"

namespace fernvale::test {

// Every character, the blank included, is `pitch` pixels wide; an empty text measures as one blank.
class FixedPitchMeasurer : public TextMeasurer {
public:
    explicit FixedPitchMeasurer(int pitch) : m_pitch(pitch) {}
    int textWidth(std::string_view text) const override {
        return static_cast<int>(text.empty() ? 1 : text.size()) * m_pitch;
    }

private:
    int m_pitch;
};

} // namespace fernvale::test
