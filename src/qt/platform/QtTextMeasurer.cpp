// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/platform/QtTextMeasurer.h"

#include "qt/platform/QtText.h"

#include <QTextOption>
#include <QtMath>
#include <cmath>

namespace fernvale {

QFont layoutFont(const FontSpec& font) {
    QFont qfont(toQt(font.family));
    const int points = font.points > 0 ? font.points : kDefaultCheckFontPoints;
    // Whole pixels, rounded down: a text on screen may be a little shorter than on paper, never
    // longer than the place it was fitted to.
    qfont.setPixelSize(points * kLayoutDpi / 72);
    qfont.setStyleStrategy(QFont::PreferAntialias);
    // Laid out as it prints, with the font's design widths; hinting would widen small sizes to
    // the pixel grid, so that the screen showed a fitted line longer than its place.
    qfont.setHintingPreference(QFont::PreferNoHinting);
    return qfont;
}

namespace {

// A text's width is measured as it prints: with the widths its font was designed with, at its
// exact size. The layout's pixel size (points * 4 / 3) is whole pixels and can be a third of a
// pixel off; three times it is a whole number of pixels for every point size.
constexpr int kMeasureScale = 3;

QFont designFont(const FontSpec& font, bool bold) {
    QFont qfont(toQt(font.family));
    const int points = font.points > 0 ? font.points : kDefaultCheckFontPoints;
    static_assert(kLayoutDpi == 96 && kMeasureScale == 3, "points * 96 / 72 * 3 is points * 4");
    qfont.setPixelSize(points * 4);
    qfont.setBold(bold);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    return qfont;
}

// Layout pixels, rounded up: a fitted text may print a hair shorter than its place, never longer.
// An empty text measures as one blank, so narrowing a text to nothing still terminates.
int designWidth(const QFontMetricsF& metrics, std::string_view text) {
    QTextOption option;
    option.setUseDesignMetrics(true);
    const qreal width = metrics.horizontalAdvance(text.empty() ? QStringLiteral(" ") : toQt(text), option);
    return static_cast<int>(std::ceil(width / kMeasureScale - 1e-6));
}

} // namespace

QtTextMeasurer::QtTextMeasurer(const FontSpec& font, bool bold) : m_metrics(designFont(font, bold)) {}

int QtTextMeasurer::textWidth(std::string_view text) const {
    return designWidth(m_metrics, text);
}

QtTextMeasurer envelopeMeasurer(EnvelopeSide side) {
    const EnvelopeFont font = envelopeFont(side);
    return QtTextMeasurer(FontSpec{font.family, font.points}, font.bold);
}

int QtFontMeasurer::textWidth(std::string_view text, const FontSpec& font) const {
    if (!m_font || !(*m_font == font)) {
        m_metrics.emplace(designFont(font, false));
        m_font = font;
    }
    return designWidth(*m_metrics, text);
}

} // namespace fernvale
