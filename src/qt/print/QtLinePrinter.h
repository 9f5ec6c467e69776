// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/print/TextLinePrinter.h"
#include "core/text/Result.h"

#include <QFont>
#include <QString>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QPrinter;

namespace fernvale {

// The font of a text printout: Courier New (or the system's fixed-pitch face standing in for
// it), a size in points that keeps its physical size on paper, bold or regular.
struct LinePrintFont {
    QString family = QStringLiteral("Courier New");
    int pointSize = 8;
    bool bold = false;
};

// Text-line printing on a Qt printer (a print queue or a PDF file): device pixels from the
// printable area's top-left corner.
class QtLinePrinter : public LineDevice {
public:
    // The printer must outlive this.
    explicit QtLinePrinter(QPrinter& printer);
    ~QtLinePrinter() override;

    // Takes effect for the text drawn after it.
    void setFont(const LinePrintFont& font);

    Status beginDocument() override;
    Status endDocument() override;
    Status newPage() override;
    int pageWidth() const override;
    int pageHeight() const override;
    int lineHeight() const override;
    int averageCharWidth() const override;
    int textWidth(std::string_view text) const override;
    void drawText(int x, int y, std::string_view text) override;

    static QFont qtFont(const LinePrintFont& font);

private:
    QPrinter& m_printer;
    std::unique_ptr<QPainter> m_painter;
    QFont m_font;
};

// How many lines of the font a page of the printer holds, as printTextLines advances them (the
// text's height and 2 pixels a line); at least 1.
std::size_t textLinesPerPage(QPrinter& printer, const LinePrintFont& font);

// The font at its size, or smaller down to kMinFittedPointSize, at which the widest line fits the
// printer's page width, so that no line wraps; the smallest size when none fits.
inline constexpr int kMinFittedPointSize = 5;
LinePrintFont fontFittingLines(QPrinter& printer, LinePrintFont font, const std::vector<std::string>& lines);

// Prints the lines (code page 1252) as one document in the font. Fails without printing when
// the printer cannot begin the document.
Status printTextLines(QPrinter& printer, const LinePrintFont& font, const std::vector<std::string>& lines);

} // namespace fernvale
