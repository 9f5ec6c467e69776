// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/CheckComposer.h"
#include "core/check/TextMeasurer.h"
#include "core/envelope/EnvelopePage.h"

#include <QFont>
#include <QFontMetrics>
#include <optional>

namespace fernvale {

// Screen logical resolution of every layout coordinate in Fernvale.
inline constexpr int kLayoutDpi = 96;

// The font of a check text at its size in points, as it shows on the 96-dpi layout: the pixel
// size is points * 96 / 72 (rounded down to whole pixels, so the screen may show a text a little
// shorter than it prints, never longer), unhinted, so the screen shows the check at its printed
// scale.
QFont layoutFont(const FontSpec& font);

// Measures single-byte text in one font at the layout resolution, as it prints: with the font's
// design widths at its exact size, rounded up to whole layout pixels.
class QtTextMeasurer : public TextMeasurer {
public:
    QtTextMeasurer(const FontSpec& font, bool bold);
    int textWidth(std::string_view text) const override;

private:
    QFontMetricsF m_metrics;
};

// Measures an envelope side's lines as the envelope page lays them out: in envelopeFont(side) at the
// layout resolution, the same for the envelope window and fernvale-check.
QtTextMeasurer envelopeMeasurer(EnvelopeSide side);

// Measures single-byte text in any check text font at the layout resolution, as QtTextMeasurer
// does.
class QtFontMeasurer : public FontMeasurer {
public:
    int textWidth(std::string_view text, const FontSpec& font) const override;

private:
    // The fitting measures many texts in one size before it tries the next.
    mutable std::optional<FontSpec> m_font;
    mutable std::optional<QFontMetricsF> m_metrics;
};

} // namespace fernvale
