#include "qt/platform/QtTextMeasurer.h"

#include "qt/platform/QtText.h"

#include <QtMath>

namespace fernvale {

QFont layoutFont(const FontSpec& font) {
    QFont qfont(toQt(font.family));
    const int points = font.points > 0 ? font.points : kDefaultCheckFontPoints;
    qfont.setPixelSize(qRound(points * double(kLayoutDpi) / 72.0));
    qfont.setStyleStrategy(QFont::PreferAntialias);
    return qfont;
}

int QtTextMeasurer::textWidth(std::string_view text) const {
    // An empty text measures as one blank, so narrowing a text to nothing still terminates.
    return m_metrics.horizontalAdvance(text.empty() ? QStringLiteral(" ") : toQt(text));
}

QtTextMeasurer envelopeMeasurer(EnvelopeSide side) {
    const EnvelopeFont font = envelopeFont(side);
    QFont qfont = layoutFont(FontSpec{font.family, font.points});
    qfont.setBold(font.bold);
    return QtTextMeasurer(qfont);
}

int QtFontMeasurer::textWidth(std::string_view text, const FontSpec& font) const {
    if (!m_font || !(*m_font == font)) {
        m_metrics.emplace(layoutFont(font));
        m_font = font;
    }
    return m_metrics->horizontalAdvance(text.empty() ? QStringLiteral(" ") : toQt(text));
}

} // namespace fernvale
