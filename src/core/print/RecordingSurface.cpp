// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/RecordingSurface.h"

#include "core/print/PageConversion.h"
#include "core/print/PrintPlacement.h"

#include <algorithm>

namespace fernvale {

// Text is measured at fixed pitch until setMeasure replaces the rule.
RecordingSurface::RecordingSurface(PageMetrics portrait)
    : m_portrait(portrait), m_measure(&RecordingSurface::fixedPitchMeasure) {}

PageMetrics RecordingSurface::letterPage(int dpi) {
    PageMetrics m;
    m.dpiX = m.dpiY = dpi;
    // Integer arithmetic gives 8.5 inches exactly only when dpi is even: 600 dpi gives 5100 dots,
    // 75 dpi gives 637.
    m.physicalWidth = dpi * 85 / 10;
    m.physicalHeight = dpi * 11;
    // The quarter-inch edge truncates: 150 dpi gives 37 dots on each side.
    m.offsetX = m.offsetY = dpi / 4;
    m.printableWidth = m.physicalWidth - 2 * m.offsetX;
    m.printableHeight = m.physicalHeight - 2 * m.offsetY;
    return m;
}

void RecordingSurface::setPaper(PaperSize paper) {
    m_paper = paper;
    const PaperTenthsMm size = exactPaperSize(paper);
    // Tenths of a millimetre times dots per inch, over 254 tenths per inch, rounded to the nearest
    // dot: A4's 2100 at 600 dpi is 4960.63, so 4961.
    m_portrait.physicalWidth = static_cast<int>(roundHalfEven(std::int64_t{size.width} * m_portrait.dpiX, 254));
    m_portrait.physicalHeight = static_cast<int>(roundHalfEven(std::int64_t{size.height} * m_portrait.dpiY, 254));
    // The unprintable edge kept from construction is taken off both sides of the new paper.
    m_portrait.printableWidth = m_portrait.physicalWidth - 2 * m_portrait.offsetX;
    m_portrait.printableHeight = m_portrait.physicalHeight - 2 * m_portrait.offsetY;
}

DeviceRect RecordingSurface::fixedPitchMeasure(const PrintFont& font, const DeviceRect& rect, std::string_view text,
                                               TextFlags flags, const PageMetrics& metrics) {
    // Both values are at least 1, so the division below never divides by zero. At 10 points and
    // 600 dpi, em is 83, pitch 50 and the line height 99.
    const int em = std::max(1, font.points * metrics.dpiY / 72);
    const int pitch = std::max(1, font.points * metrics.dpiX * 6 / (72 * 10));
    const int lineHeight = em * 12 / 10;
    const int chars = static_cast<int>(text.size());
    int lines = 1;
    int width = chars * pitch;
    // A rectangle with no width falls through to a single unbroken line.
    if ((flags & WordBreak) != 0 && rect.width() > 0) {
        const int perLine = std::max(1, rect.width() / pitch);
        // The line count rounds up: 25 characters at 10 per line give 3 lines, 500 dots wide.
        // Empty text here gives 0 lines and no height.
        lines = (chars + perLine - 1) / perLine;
        width = std::min(chars, perLine) * pitch;
    }
    return {rect.left, rect.top, rect.left + width, rect.top + lines * lineHeight};
}

Status RecordingSurface::beginDocument() {
    // The failure comes before the record is cleared, so the previous document's ops stay
    // readable.
    if (m_failAt == OpKind::Begin)
        return makeError(ErrorCode::Unavailable, "the printer is not there");
    // Each document starts a fresh record and counts pages from 1.
    m_ops.clear();
    m_pages = 1;
    m_open = true;
    m_ops.push_back(Op{OpKind::Begin, m_pages, {}, {}, {}, 0, {}, PenStyle::Solid, {}});
    return Ok{};
}

Status RecordingSurface::newPage() {
    if (m_failAt == OpKind::NewPage)
        return makeError(ErrorCode::Unavailable, "the printer stopped");
    ++m_pages;
    m_ops.push_back(Op{OpKind::NewPage, m_pages, {}, {}, {}, 0, {}, PenStyle::Solid, {}});
    return Ok{};
}

Status RecordingSurface::endDocument() {
    // The job is closed even when delivery fails, as with a real printer.
    m_open = false;
    if (m_failAt == OpKind::End)
        return makeError(ErrorCode::Unavailable, "the job could not be delivered");
    m_ops.push_back(Op{OpKind::End, m_pages, {}, {}, {}, 0, {}, PenStyle::Solid, {}});
    return Ok{};
}

void RecordingSurface::abortDocument() {
    m_open = false;
    m_ops.push_back(Op{OpKind::Abort, m_pages, {}, {}, {}, 0, {}, PenStyle::Solid, {}});
}

PageMetrics RecordingSurface::pageMetrics() const {
    // Only m_portrait is stored; landscape swaps every axis pair of it.
    if (m_orientation == Orientation::Portrait)
        return m_portrait;
    PageMetrics m = m_portrait;
    std::swap(m.dpiX, m.dpiY);
    std::swap(m.offsetX, m.offsetY);
    std::swap(m.printableWidth, m.printableHeight);
    std::swap(m.physicalWidth, m.physicalHeight);
    return m;
}

void RecordingSurface::fillRect(const DeviceRect& rect, Rgb color) {
    m_ops.push_back(Op{OpKind::Fill, m_pages, rect, {}, {}, 0, color, PenStyle::Solid, {}});
}

void RecordingSurface::drawText(const DeviceRect& rect, std::string_view text, TextFlags flags) {
    m_ops.push_back(
        Op{OpKind::Text, m_pages, rect, std::string(text), m_font, flags, m_font.color, PenStyle::Solid, {}});
}

DeviceRect RecordingSurface::measureText(const DeviceRect& rect, std::string_view text, TextFlags flags) {
    // The current orientation's metrics reach the rule, so landscape measures with the swapped
    // resolution.
    return m_measure(m_font, rect, text, flags, pageMetrics());
}

void RecordingSurface::drawBitmap(const DeviceRect& rect, const Bitmap& bitmap) {
    Op op;
    op.kind = OpKind::Picture;
    op.page = m_pages;
    op.rect = rect;
    op.bitmap = bitmap;
    m_ops.push_back(std::move(op));
}

void RecordingSurface::drawFrame(const DeviceRect& rect, Rgb color, PenStyle style) {
    m_ops.push_back(Op{OpKind::Frame, m_pages, rect, {}, {}, 0, color, style, {}});
}

std::vector<RecordingSurface::Op> RecordingSurface::opsOf(OpKind kind) const {
    std::vector<Op> out;
    std::copy_if(m_ops.begin(), m_ops.end(), std::back_inserter(out), [kind](const Op& op) { return op.kind == kind; });
    return out;
}

// Returns a pointer into m_ops, valid until the next recorded call or beginDocument.
const RecordingSurface::Op* RecordingSurface::findText(std::string_view text) const {
    for (const Op& op : m_ops)
        if (op.kind == OpKind::Text && op.text == text)
            return &op;
    return nullptr;
}

} // namespace fernvale
