// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/TextLinePrinter.h"

#include <algorithm>

namespace fernvale {

Status TextLinePrinter::open() {
    if (auto begun = m_device.beginDocument(); !begun)
        return begun;
    m_open = true;
    m_x = 0;
    m_y = 0;
    m_lineTallest = 0;
    m_pendingPages = 0;
    m_pages = 1;
    return Ok{};
}

Status TextLinePrinter::close() {
    if (!m_open)
        return makeError(ErrorCode::Refused, "text printing is not open");
    m_open = false;
    // Page breaks still pending are dropped: they would only add empty pages at the end.
    m_pendingPages = 0;
    return m_device.endDocument();
}

Status TextLinePrinter::ensurePage() {
    for (; m_pendingPages > 0; --m_pendingPages) {
        if (auto paged = m_device.newPage(); !paged)
            return paged;
        ++m_pages;
    }
    return Ok{};
}

void TextLinePrinter::endLine() {
    const int tallest = m_lineTallest;
    m_y += tallest > 0 ? tallest + 2 : m_device.lineHeight();
    m_x = 0;
    m_lineTallest = 0;
    // A line that printed needs room for two more of its height; an empty one only the page.
    if (m_y > m_device.pageHeight() - 2 * tallest) {
        ++m_pendingPages;
        m_y = 0;
    }
}

std::size_t TextLinePrinter::fittingLength(std::string_view text, int room) const {
    if (room <= 0)
        return 0;
    // Widths grow with the prefix; find a prefix that no longer fits, starting from what the
    // average character width suggests, then narrow down. Long lines cost only what fits.
    const int average = std::max(1, m_device.averageCharWidth());
    std::size_t fits = 0;
    std::size_t tooLong = std::min(text.size(), static_cast<std::size_t>(room / average) + 1);
    while (m_device.textWidth(text.substr(0, tooLong)) <= room) {
        fits = tooLong;
        if (tooLong == text.size())
            return fits;
        tooLong = std::min(text.size(), tooLong * 2);
    }
    while (tooLong - fits > 1) {
        const std::size_t middle = fits + (tooLong - fits) / 2;
        if (m_device.textWidth(text.substr(0, middle)) <= room)
            fits = middle;
        else
            tooLong = middle;
    }
    return fits;
}

Status TextLinePrinter::writeRun(std::string_view run) {
    while (!run.empty()) {
        std::size_t length = fittingLength(run, m_device.pageWidth() - m_x);
        if (length == 0) {
            if (m_x > 0) {
                endLine();
                continue;
            }
            length = 1; // a character wider than the page still prints, alone on its line
        }
        if (auto paged = ensurePage(); !paged)
            return paged;
        const std::string_view part = run.substr(0, length);
        m_device.drawText(m_x, m_y, part);
        m_x += m_device.textWidth(part);
        m_lineTallest = std::max(m_lineTallest, m_device.lineHeight());
        run.remove_prefix(length);
        if (!run.empty())
            endLine();
    }
    return Ok{};
}

Status TextLinePrinter::writeLine(std::string_view text) {
    if (!m_open)
        return makeError(ErrorCode::Refused, "text printing is not open");
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t stop = text.find_first_of("\t\f", start);
        const std::string_view run =
            text.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start);
        if (auto written = writeRun(run); !written)
            return written;
        if (stop == std::string_view::npos)
            break;
        if (text[stop] == '\t') {
            const int tab = 8 * std::max(1, m_device.averageCharWidth());
            m_x = (m_x / tab + 1) * tab;
            if (m_x >= m_device.pageWidth())
                endLine();
        } else {
            ++m_pendingPages;
            m_x = 0;
            m_y = 0;
            m_lineTallest = 0;
        }
        start = stop + 1;
    }
    endLine();
    return Ok{};
}

} // namespace fernvale
