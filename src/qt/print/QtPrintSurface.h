// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/print/PrintSurface.h"
#include "core/text/Result.h"

#include <QFont>
#include <QMarginsF>
#include <QString>
#include <memory>
#include <optional>

class QImage;
class QPageSize;
class QPainter;
class QPrinter;

namespace fernvale {

// The page engine's surface on a Qt printer: a CUPS queue or a PDF file. Coordinates are device
// pixels from the printable area's corner; a size in points keeps its physical size; pictures go
// to the page without lossy compression. A queue that is not there fails at beginDocument; the
// printer never falls back to writing a file. A job is delivered only when the print server
// accepted it: a queue that refuses jobs fails at beginDocument, or at endDocument when it
// refused the job in between.
class QtPrintSurface : public PrintSurface {
public:
    // The printer must outlive the surface.
    explicit QtPrintSurface(QPrinter& printer);
    ~QtPrintSurface() override;

    void setOrientation(Orientation orientation) override;
    void setDocumentTitle(const std::string& title) override;
    void setPaper(PaperSize paper) override;
    Status beginDocument() override;
    Status newPage() override;
    Status endDocument() override;
    void abortDocument() override;
    PageMetrics pageMetrics() const override;
    void setFont(const PrintFont& font) override;
    void fillRect(const DeviceRect& rect, Rgb color) override;
    void drawText(const DeviceRect& rect, std::string_view text, TextFlags flags) override;
    DeviceRect measureText(const DeviceRect& rect, std::string_view text, TextFlags flags) override;
    void drawBitmap(const DeviceRect& rect, const Bitmap& bitmap) override;
    void drawFrame(const DeviceRect& rect, Rgb color, PenStyle style) override;

    // The Qt font for a page font: its point size at the device's resolution.
    static QFont qtFont(const PrintFont& font);

private:
    // The current font at a whole multiple (scale) of its exact size on the printer.
    struct ExactFont {
        QFont font;
        int scale;
    };
    ExactFont exactFont() const;

    QPrinter& m_printer;
    std::unique_ptr<QPainter> m_painter;
    PrintFont m_font;
};

// The unprintable edge of a PDF that stands for no printer in particular: a quarter inch on each
// side, as many office printers leave.
inline constexpr double kPdfEdgeInches = 0.25;

// A printer writing a PDF file at dpi dots per inch on the paper, with kPdfEdgeInches of
// unprintable edge, or with `marginsPt` (left, top, right, bottom in points) where given: the
// printable area of the printer the PDF stands for, so that a check's fields land in the PDF
// where that printer puts them (the top of a check is the top of the printable area).
std::unique_ptr<QPrinter> makePdfPrinter(const QString& file, int dpi, PaperSize paper = PaperSize::Letter,
                                         const std::optional<QMarginsF>& marginsPt = std::nullopt);

// The unprintable edges (left, top, right, bottom, in points) that the named queue gives the
// paper in portrait; Unavailable when no such queue is there.
Result<QMarginsF> queueMargins(const QString& queue, PaperSize paper);

// Qt's page size for a paper.
QPageSize qtPageSize(PaperSize paper);

// A printer for the named print queue at its own resolution; Unavailable when no such queue is
// there (no print server, or the queue was removed).
Result<std::unique_ptr<QPrinter>> makeQueuePrinter(const QString& queue);

// Whether the printer's queue can take a job now; a PDF printer always can.
Status checkPrinterAvailable(const QPrinter& printer);

// Starts a job on the printer and a painter on its first page. Refuses a queue that is not
// there or does not accept jobs, and Qt's quiet switch to writing a PDF file for a queue it cannot find.
Result<std::unique_ptr<QPainter>> beginPrinterPainter(QPrinter& printer);

// Ends the job that beginPrinterPainter started: Ok only when the printer finished it and, for a
// print queue, the print server took it and the queue is still there.
Status endPrinterPainter(QPrinter& printer, QPainter& painter);

// A picture for the page engine, and back for the screen.
Bitmap bitmapFromImage(const QImage& image);
QImage imageFromBitmap(const Bitmap& bitmap);

// What the signature item holds until a signature is loaded: the word Signature in script
// lettering on white, 91 by 31 pixels.
Bitmap signaturePlaceholder();

} // namespace fernvale
