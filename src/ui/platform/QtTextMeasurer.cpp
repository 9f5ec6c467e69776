#include "platform/QtTextMeasurer.h"

#include "platform/QtText.h"

#include <QtMath>

namespace fernvale {

QFont layoutFont(const FontSpec& spec) {
    QFont font(toQt(spec.family));
    const int points = spec.points > 0 ? spec.points : kDefaultCheckFontPoints;
    font.setPixelSize(qRound(points * double(kLayoutDpi) / 72.0));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

int QtTextMeasurer::textWidth(std::string_view text) const {
    // An empty text measures as one blank, so narrowing a text to nothing still terminates.
    return m_metrics.horizontalAdvance(text.empty() ? QStringLiteral(" ") : toQt(text));
}

} // namespace fernvale
