// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFontMetricsF>
#include <array>
#include <string_view>

namespace fernvale {

// How wide single-byte texts are at most in one font, from their characters' advances, so that a
// column of many thousand texts is measured without laying out each one. A text laid out in the
// font is never wider than this: kerning and ligatures only draw its characters together.
class TextWidthBound {
public:
    explicit TextWidthBound(const QFont& font);

    // Whole pixels, rounded up.
    int width(std::string_view cp1252) const;

private:
    QFontMetricsF m_metrics;
    // Each byte's advance, measured at its first use; negative until then.
    mutable std::array<qreal, 256> m_advances;
};

} // namespace fernvale
