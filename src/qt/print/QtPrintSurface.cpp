// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/print/QtPrintSurface.h"

#include "core/text/TextFile.h"
#include "qt/platform/QtText.h"
#include "qt/print/CupsJobCheck.h"

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextOption>
#include <filesystem>
#include <numeric>
#include <unistd.h>

namespace fernvale {

namespace {

QRect toQRect(const DeviceRect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}

QColor toQColor(Rgb c) {
    return QColor(c.red(), c.green(), c.blue());
}

int qtTextFlags(TextFlags flags) {
    int q = Qt::AlignTop;
    if ((flags & AlignRight) != 0)
        q |= Qt::AlignRight;
    else if ((flags & AlignCenter) != 0)
        q |= Qt::AlignHCenter;
    else
        q |= Qt::AlignLeft;
    if ((flags & ExpandTabs) != 0)
        q |= Qt::TextExpandTabs;
    if ((flags & WordBreak) != 0)
        q |= Qt::TextWordWrap;
    // Without Qt::TextShowMnemonic an "&" prints as it stands.
    return q;
}

// Text on paper takes the widths its font was designed with, whatever the printer's resolution:
// the check's texts were fitted to those widths (see QtFontMeasurer), and a width rounded to the
// device's pixels glyph by glyph would run a long line several points past its place.
QTextOption designTextOption(TextFlags flags) {
    const int q = qtTextFlags(flags);
    QTextOption option(Qt::Alignment(q & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    option.setWrapMode((flags & WordBreak) != 0 ? QTextOption::WordWrap : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    return option;
}

Error unavailable(const QString& queue) {
    return makeError(ErrorCode::Unavailable, "The printer \"" + fromQt(queue) + "\" is not available.");
}

} // namespace

QtPrintSurface::QtPrintSurface(QPrinter& printer) : m_printer(printer) {}

QtPrintSurface::~QtPrintSurface() {
    if (m_painter && m_painter->isActive())
        abortDocument();
}

void QtPrintSurface::setOrientation(Orientation orientation) {
    m_printer.setPageOrientation(orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
}

void QtPrintSurface::setDocumentTitle(const std::string& title) {
    m_printer.setDocName(toQt(title));
}

QPageSize qtPageSize(PaperSize paper) {
    switch (paper) {
    case PaperSize::A4:
        return QPageSize(QPageSize::A4);
    case PaperSize::A5:
        return QPageSize(QPageSize::A5);
    case PaperSize::Legal:
        return QPageSize(QPageSize::Legal);
    case PaperSize::Letter:
        return QPageSize(QPageSize::Letter);
    }
    return QPageSize(QPageSize::Letter);
}

void QtPrintSurface::setPaper(PaperSize paper) {
    m_printer.setPageSize(qtPageSize(paper));
}

Result<std::unique_ptr<QPainter>> beginPrinterPainter(QPrinter& printer) {
    const bool native = printer.outputFormat() == QPrinter::NativeFormat;
    if (Status available = checkPrinterAvailable(printer); !available)
        return available.error();
    // A queue stopped with cupsreject takes no job: said before anything is drawn.
    if (native)
        if (Status accepting = checkQueueAcceptsJobs(fromQt(printer.printerName())); !accepting)
            return accepting.error();
    // Qt writes a PDF with the mode its umask leaves, for everyone to read; the file is made the
    // owner's first, as every file Fernvale writes is. A file the user chose keeps its mode.
    std::filesystem::path createdPdf;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        const std::filesystem::path pdf = QFile::encodeName(printer.outputFileName()).toStdString();
        // When it cannot be made, Qt cannot open it either, and says so below.
        if (auto created = createPrivateFile(pdf); created && *created)
            createdPdf = pdf;
    }
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(&printer)) {
        if (printer.printerState() == QPrinter::Active)
            printer.abort();
        if (!createdPdf.empty())
            ::unlink(createdPdf.c_str());
        return makeError(ErrorCode::Unavailable, "The printer could not start the job.");
    }
    // Qt turns a printer whose queue it cannot find into a PDF writer; that is no print.
    if (native && printer.outputFormat() != QPrinter::NativeFormat) {
        printer.abort(); // before the painter ends, so that no file is written
        if (painter->isActive())
            painter->end();
        return unavailable(printer.printerName());
    }
    return painter;
}

Status checkPrinterAvailable(const QPrinter& printer) {
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return Ok{};
    const QString queue = printer.printerName();
    if (queue.isEmpty() || QPrinterInfo::printerInfo(queue).isNull())
        return unavailable(queue);
    return Ok{};
}

Status QtPrintSurface::beginDocument() {
    auto painter = beginPrinterPainter(m_printer);
    if (!painter)
        return painter.error();
    m_painter = std::move(painter.value());
    // Without this hint Qt's PDF engine stores colour pictures as JPEG.
    m_painter->setRenderHint(QPainter::LosslessImageRendering, true);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    return Ok{};
}

Status QtPrintSurface::newPage() {
    if (!m_printer.newPage())
        return makeError(ErrorCode::WriteFailed, "The printer could not start a new page.");
    return Ok{};
}

Status endPrinterPainter(QPrinter& printer, QPainter& painter) {
    const bool native = printer.outputFormat() == QPrinter::NativeFormat;
    const bool ended = painter.end();
    // Read at once: the next request to the print server replaces it.
    Status accepted = native ? checkLastJobAccepted(fromQt(printer.printerName())) : Status(Ok{});
    if (!ended || printer.printerState() == QPrinter::Error)
        return makeError(ErrorCode::WriteFailed, "The print job could not be completed.");
    if (!accepted)
        return accepted;
    // A queue that went away while the page was drawn has not taken the job.
    return checkPrinterAvailable(printer);
}

Status QtPrintSurface::endDocument() {
    if (!m_painter)
        return makeError(ErrorCode::WriteFailed, "No print job was started.");
    Status ended = endPrinterPainter(m_printer, *m_painter);
    m_painter.reset();
    return ended;
}

void QtPrintSurface::abortDocument() {
    if (!m_painter)
        return;
    m_printer.abort();
    if (m_painter->isActive())
        m_painter->end();
    m_painter.reset();
}

PageMetrics QtPrintSurface::pageMetrics() const {
    PageMetrics m;
    const int dpi = m_printer.resolution();
    m.dpiX = dpi;
    m.dpiY = dpi;
    const QRect paper = m_printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = m_printer.pageRect(QPrinter::DevicePixel).toRect();
    m.physicalWidth = paper.width();
    m.physicalHeight = paper.height();
    m.printableWidth = page.width();
    m.printableHeight = page.height();
    m.offsetX = page.left() - paper.left();
    m.offsetY = page.top() - paper.top();
    return m;
}

QFont QtPrintSurface::qtFont(const PrintFont& font) {
    QFont f(toQt(font.family));
    f.setPointSize(font.points > 0 ? font.points : kDefaultCheckFontPoints);
    f.setBold(font.bold);
    // Outlines as designed: hinting would fit the glyphs to a screen's pixel grid.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void QtPrintSurface::setFont(const PrintFont& font) {
    m_font = font;
    if (m_painter)
        m_painter->setFont(qtFont(font));
}

void QtPrintSurface::fillRect(const DeviceRect& rect, Rgb color) {
    if (m_painter)
        m_painter->fillRect(toQRect(rect), toQColor(color));
}

QtPrintSurface::ExactFont QtPrintSurface::exactFont() const {
    // Qt sets a font's size on a device in whole device pixels: 10 points at 300 dpi would print
    // at 42 pixels instead of 41.67, and a long line 0.8 % longer than it was fitted. The font is
    // set instead at a whole multiple of its exact size and the painter scaled down by as much.
    const int points = m_font.points > 0 ? m_font.points : kDefaultCheckFontPoints;
    const int dpi = m_printer.resolution() > 0 ? m_printer.resolution() : 72;
    const int scale = 72 / std::gcd(points * dpi, 72);
    QFont font = qtFont(m_font);
    font.setPixelSize(points * dpi * scale / 72);
    return {font, scale};
}

void QtPrintSurface::drawText(const DeviceRect& rect, std::string_view text, TextFlags flags) {
    if (!m_painter)
        return;
    m_painter->save();
    m_painter->setClipRect(toQRect(rect));
    m_painter->setPen(toQColor(m_font.color));
    m_painter->setBrush(Qt::NoBrush);
    const ExactFont exact = exactFont();
    m_painter->setFont(exact.font);
    const QRectF place(toQRect(rect));
    m_painter->translate(place.topLeft());
    m_painter->scale(1.0 / exact.scale, 1.0 / exact.scale);
    m_painter->drawText(QRectF(0, 0, place.width() * exact.scale, place.height() * exact.scale), toQt(text),
                        designTextOption(flags));
    m_painter->restore();
}

DeviceRect QtPrintSurface::measureText(const DeviceRect& rect, std::string_view text, TextFlags flags) {
    const QString qtext = toQt(text);
    QRect bounds;
    if (m_painter) {
        const ExactFont exact = exactFont();
        m_painter->save();
        m_painter->setFont(exact.font);
        const QRectF place(toQRect(rect));
        const QRectF scaled =
            m_painter->boundingRect(QRectF(0, 0, place.width() * exact.scale, place.height() * exact.scale), qtext,
                                    designTextOption(flags & ~(AlignRight | AlignCenter)));
        m_painter->restore();
        bounds = QRectF(0, 0, scaled.width() / exact.scale, scaled.height() / exact.scale).toAlignedRect();
    } else
        bounds = QFontMetrics(qtFont(m_font), &m_printer).boundingRect(toQRect(rect), qtTextFlags(flags), qtext);
    return {rect.left, rect.top, rect.left + bounds.width(), rect.top + bounds.height()};
}

void QtPrintSurface::drawBitmap(const DeviceRect& rect, const Bitmap& bitmap) {
    if (!m_painter || bitmap.isEmpty())
        return;
    const QImage image(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width, bitmap.height,
                       bitmap.width * 4, QImage::Format_ARGB32);
    // Pictures go into a PDF as they are (Flate), never as JPEG: a signature prints pixel for pixel.
    const bool wasLossless = m_painter->testRenderHint(QPainter::LosslessImageRendering);
    m_painter->setRenderHint(QPainter::LosslessImageRendering, true);
    m_painter->drawImage(toQRect(rect), image);
    m_painter->setRenderHint(QPainter::LosslessImageRendering, wasLossless);
}

void QtPrintSurface::drawFrame(const DeviceRect& rect, Rgb color, PenStyle style) {
    if (!m_painter)
        return;
    m_painter->save();
    QPen pen(toQColor(color));
    pen.setWidth(1);
    pen.setStyle(style == PenStyle::DashDot ? Qt::DashDotLine : Qt::SolidLine);
    m_painter->setPen(pen);
    m_painter->setBrush(Qt::NoBrush);
    m_painter->drawRect(QRect(rect.left, rect.top, rect.width() - 1, rect.height() - 1));
    m_painter->restore();
}

Bitmap bitmapFromImage(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    Bitmap bitmap(argb.width(), argb.height(), 0);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            bitmap.setPixel(x, y, row[x]);
    }
    return bitmap;
}

QImage imageFromBitmap(const Bitmap& bitmap) {
    QImage image(bitmap.width, bitmap.height, QImage::Format_ARGB32);
    for (int y = 0; y < bitmap.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.width; ++x)
            row[x] = bitmap.pixel(x, y);
    }
    return image;
}

Bitmap signaturePlaceholder() {
    QImage image(91, 31, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QFont script(QStringLiteral("URW Chancery L"));
    script.setStyleHint(QFont::Cursive);
    script.setItalic(true);
    script.setPixelSize(20);
    painter.setFont(script);
    painter.setPen(QColor(0, 0, 128));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Signature"));
    painter.end();
    return bitmapFromImage(image);
}

std::unique_ptr<QPrinter> makePdfPrinter(const QString& file, int dpi, PaperSize paper,
                                         const std::optional<QMarginsF>& marginsPt) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setResolution(dpi);
    constexpr double kPointsPerInch = 72.0;
    const double edge = kPdfEdgeInches * kPointsPerInch;
    QPageLayout layout(qtPageSize(paper), QPageLayout::Portrait, marginsPt.value_or(QMarginsF(edge, edge, edge, edge)),
                       QPageLayout::Point, QMarginsF());
    printer->setPageLayout(layout);
    printer->setCreator(QStringLiteral("Fernvale"));
    return printer;
}

Result<QMarginsF> queueMargins(const QString& queue, PaperSize paper) {
    auto printer = makeQueuePrinter(queue);
    if (!printer)
        return printer.error();
    (*printer)->setPageOrientation(QPageLayout::Portrait);
    (*printer)->setPageSize(qtPageSize(paper));
    return (*printer)->pageLayout().margins(QPageLayout::Point);
}

Result<std::unique_ptr<QPrinter>> makeQueuePrinter(const QString& queue) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
    if (queue.isEmpty() || info.isNull())
        return unavailable(queue);
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (printer->outputFormat() != QPrinter::NativeFormat || printer->printerName() != queue)
        return unavailable(queue);
    printer->setCreator(QStringLiteral("Fernvale"));
    return printer;
}

} // namespace fernvale
