// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/print/PrintLineBox.h"

#include "qt/print/QtPrintSurface.h"

#include <QFontMetricsF>

namespace fernvale {

LineBox printLineBox(const FontSpec& font) {
    // Measured at a hundred pixels to the point, so that whole-pixel font sizes round nothing away.
    constexpr int kPixelsPerPoint = 100;
    QFont qfont = QtPrintSurface::qtFont(PrintFont::of(font));
    const int points = font.points > 0 ? font.points : kDefaultCheckFontPoints;
    qfont.setPixelSize(points * kPixelsPerPoint);
    const QFontMetricsF metrics(qfont);
    return LineBox{metrics.ascent() / kPixelsPerPoint, metrics.descent() / kPixelsPerPoint};
}

} // namespace fernvale
