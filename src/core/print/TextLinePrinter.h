// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"

#include <cstddef>
#include <string_view>

namespace fernvale {

// What line-by-line text printing needs of a printer: the printable page in device pixels, the
// current font's measures, drawing a run of text and page control. Texts are code page 1252.
class LineDevice {
public:
    virtual ~LineDevice() = default;

    // Starts the job and its first page; the measures below are valid after it.
    virtual Status beginDocument() = 0;
    virtual Status endDocument() = 0;
    virtual Status newPage() = 0;

    virtual int pageWidth() const = 0;  // printable width
    virtual int pageHeight() const = 0; // printable height
    // The current font's character height: the height of a line of its text.
    virtual int lineHeight() const = 0;
    virtual int averageCharWidth() const = 0;
    virtual int textWidth(std::string_view text) const = 0;
    // Draws the text with its top-left corner at (x, y) of the printable area.
    virtual void drawText(int x, int y, std::string_view text) = 0;
};

// Prints plain lines of text from the top-left corner of the printable area down, as a text
// printout needs: a line too wide for the page is cut back to what fits and continues on the
// next line; a line advances by its text height plus 2 pixels (an empty line by the font's
// character height); a new page starts when the next line would no longer fit. A tab moves to
// the next multiple of 8 average character widths; a form feed starts a new page.
class TextLinePrinter {
public:
    explicit TextLinePrinter(LineDevice& device) : m_device(device) {}

    // Begins the document at x = 0, y = 0.
    Status open();
    // Prints one line (which holds no line ends).
    Status writeLine(std::string_view text);
    // Ends the document. A page break that nothing followed makes no empty last page.
    Status close();

    // Pages started so far, the first included.
    int pageCount() const { return m_pages; }
    int y() const { return m_y; }

private:
    Status ensurePage();
    Status writeRun(std::string_view run);
    void endLine();
    // The longest prefix of the text no wider than the room.
    std::size_t fittingLength(std::string_view text, int room) const;

    LineDevice& m_device;
    bool m_open = false;
    int m_x = 0;
    int m_y = 0;
    int m_lineTallest = 0; // tallest text drawn on the current line, 0 while nothing is
    int m_pendingPages = 0;
    int m_pages = 0;
};

} // namespace fernvale
