// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/print/QtLinePrinter.h"

#include "qt/platform/QtText.h"
#include "qt/print/QtPrintSurface.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace fernvale {

// The font starts as the LinePrintFont defaults, so a printout that never calls setFont uses them.
QtLinePrinter::QtLinePrinter(QPrinter& printer) : m_printer(printer), m_font(qtFont(LinePrintFont{})) {}

// The painter is ended directly rather than through endPrinterPainter, so a document dropped here
// gets no check of whether the print server accepted it.
QtLinePrinter::~QtLinePrinter() {
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

QFont QtLinePrinter::qtFont(const LinePrintFont& font) {
    QFont f(font.family);
    // Courier New is seldom installed on Linux; the fixed-pitch hint picks the closest face.
    f.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    f.setFixedPitch(true);
    f.setPointSize(font.pointSize);
    f.setBold(font.bold);
    f.setKerning(false);
    return f;
}

void QtLinePrinter::setFont(const LinePrintFont& font) {
    m_font = qtFont(font);
    // A painter that is not active yet takes m_font in beginDocument.
    if (m_painter && m_painter->isActive())
        m_painter->setFont(m_font);
}

Status QtLinePrinter::beginDocument() {
    auto painter = beginPrinterPainter(m_printer);
    if (!painter)
        return painter.error();
    // m_painter holds the painter until endDocument, and drawText draws nothing while it is empty.
    m_painter = std::move(painter.value());
    m_painter->setFont(m_font);
    m_painter->setPen(Qt::black);
    return Ok{};
}

Status QtLinePrinter::endDocument() {
    if (!m_painter)
        return makeError(ErrorCode::Refused, "no document");
    // A job the print server refused is no printout, though Qt's painter ended well.
    Status ended = endPrinterPainter(m_printer, *m_painter);
    // The painter is dropped whatever the result, so a second endDocument returns the "no
    // document" error.
    m_painter.reset();
    return ended;
}

// newPage uses m_painter without a check, so it may only be called between beginDocument and
// endDocument.
Status QtLinePrinter::newPage() {
    if (!m_printer.newPage())
        return makeError(ErrorCode::WriteFailed, "the printer did not start a new page");
    m_painter->setFont(m_font);
    return Ok{};
}

int QtLinePrinter::pageWidth() const {
    return m_printer.width();
}
int QtLinePrinter::pageHeight() const {
    return m_printer.height();
}

int QtLinePrinter::lineHeight() const {
    // The metrics are taken against the printer device, so they are in its pixels at its
    // resolution, like the page size.
    return QFontMetrics(m_font, &m_printer).height();
}

int QtLinePrinter::averageCharWidth() const {
    return QFontMetrics(m_font, &m_printer).averageCharWidth();
}

int QtLinePrinter::textWidth(std::string_view text) const {
    return QFontMetrics(m_font, &m_printer).horizontalAdvance(toQt(text));
}

void QtLinePrinter::drawText(int x, int y, std::string_view text) {
    if (!m_painter)
        return;
    const QFontMetrics metrics(m_font, &m_printer);
    // y is the top of the line and QPainter draws from the baseline, so the ascent is added: with
    // y 0 and ascent 30, the baseline falls at 30.
    m_painter->drawText(QPoint(x, y + metrics.ascent()), toQt(text));
}

std::size_t textLinesPerPage(QPrinter& printer, const LinePrintFont& font) {
    // For example, text 40 pixels high takes 42 a line, so a page 3000 pixels high holds 71 lines.
    // The inner max guards the division and the outer one keeps at least 1.
    const int line = QFontMetrics(QtLinePrinter::qtFont(font), &printer).height() + 2;
    return std::size_t(std::max(1, printer.height() / std::max(1, line)));
}

LinePrintFont fontFittingLines(QPrinter& printer, LinePrintFont font, const std::vector<std::string>& lines) {
    const auto widest = [&printer, &lines](const LinePrintFont& candidate) {
        const QFontMetrics metrics(QtLinePrinter::qtFont(candidate), &printer);
        int width = 0;
        for (const std::string& line : lines)
            width = std::max(width, metrics.horizontalAdvance(toQt(line)));
        return width;
    };
    // The size drops one point at a time and stops at kMinFittedPointSize even when lines are
    // still too wide. With no lines the widest is 0, and the font is returned unchanged.
    while (font.pointSize > kMinFittedPointSize && widest(font) > printer.width())
        --font.pointSize;
    return font;
}

Status printTextLines(QPrinter& printer, const LinePrintFont& font, const std::vector<std::string>& lines) {
    QtLinePrinter device(printer);
    device.setFont(font);
    TextLinePrinter text(device);
    // When open fails, the error is returned before any line is written.
    if (auto opened = text.open(); !opened)
        return opened;
    for (const std::string& line : lines)
        if (auto written = text.writeLine(line); !written) {
            (void)text.close(); // the failed line is the error to report
            return written;
        }
    // The result of close is the result of the whole printout, so it can report a job the server
    // refused.
    return text.close();
}

} // namespace fernvale
