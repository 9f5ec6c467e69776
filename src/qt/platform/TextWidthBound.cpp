// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/platform/TextWidthBound.h"

#include "qt/platform/QtText.h"

#include <cmath>

namespace fernvale {

TextWidthBound::TextWidthBound(const QFont& font) : m_metrics(font) {
    m_advances.fill(-1);
}

int TextWidthBound::width(std::string_view cp1252) const {
    qreal sum = 0;
    for (const char byte : cp1252) {
        qreal& advance = m_advances[static_cast<unsigned char>(byte)];
        if (advance < 0)
            advance = m_metrics.horizontalAdvance(toQt(std::string_view(&byte, 1)));
        sum += advance;
    }
    // A sum of fractions a hair over a whole pixel is that pixel.
    return static_cast<int>(std::ceil(sum - 1e-6));
}

} // namespace fernvale
