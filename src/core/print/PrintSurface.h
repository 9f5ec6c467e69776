// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/CheckComposer.h"
#include "core/text/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

enum class Orientation { Portrait, Landscape };

enum class PaperSize { A4, A5, Legal, Letter };

// A colour as 0xRRGGBB.
struct Rgb {
    std::uint32_t value{0};

    static constexpr Rgb of(int r, int g, int b) {
        return Rgb{(static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
                   static_cast<std::uint32_t>(b)};
    }
    int red() const { return static_cast<int>((value >> 16) & 0xFF); }
    int green() const { return static_cast<int>((value >> 8) & 0xFF); }
    int blue() const { return static_cast<int>(value & 0xFF); }

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kRgbBlack = Rgb::of(0, 0, 0);
inline constexpr Rgb kRgbWhite = Rgb::of(255, 255, 255);
inline constexpr Rgb kRgbNavy = Rgb::of(0, 0, 128);

// A rectangle in device pixels (printer dots): right and bottom lie just outside it.
struct DeviceRect {
    int left{0};
    int top{0};
    int right{0};
    int bottom{0};

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }

    friend bool operator==(const DeviceRect&, const DeviceRect&) = default;
};

// The part both rectangles share; empty when they do not overlap.
DeviceRect intersect(const DeviceRect& a, const DeviceRect& b);
DeviceRect unite(const DeviceRect& a, const DeviceRect& b);

// A font on the page: the size in points keeps its physical size on any device.
struct PrintFont {
    std::string family;
    int points{8};
    bool bold{false};
    Rgb color{kRgbBlack};

    static PrintFont of(const FontSpec& font) { return PrintFont{font.family, font.points, false, kRgbBlack}; }
    FontSpec fontSpec() const { return FontSpec{family, points}; }

    friend bool operator==(const PrintFont&, const PrintFont&) = default;
};

// How text is placed in its rectangle; combine with |.
enum TextFlag : unsigned {
    AlignLeft = 0,
    AlignCenter = 1u << 0,
    AlignRight = 1u << 1,
    WordBreak = 1u << 2,
    ExpandTabs = 1u << 3,
    NoPrefix = 1u << 4, // "&" is printed as it stands, never taken as a mnemonic
};
using TextFlags = unsigned;

// A picture held in memory: rows top to bottom, each pixel 0xAARRGGBB.
struct Bitmap {
    int width{0};
    int height{0};
    std::vector<std::uint32_t> pixels;

    Bitmap() = default;
    Bitmap(int w, int h, std::uint32_t fill)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

    bool isEmpty() const { return width <= 0 || height <= 0; }
    std::uint32_t pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    void setPixel(int x, int y, std::uint32_t argb) {
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = argb;
    }

    friend bool operator==(const Bitmap&, const Bitmap&) = default;
};

enum class PenStyle { Solid, DashDot };

// Page metrics in device pixels, valid once a document has begun. (0, 0) is the top-left
// corner of the printable area; the offset says how far that lies from the paper's corner.
struct PageMetrics {
    int printableWidth{0};
    int printableHeight{0};
    int dpiX{96};
    int dpiY{96};
    int offsetX{0};
    int offsetY{0};
    int physicalWidth{0};
    int physicalHeight{0};

    friend bool operator==(const PageMetrics&, const PageMetrics&) = default;
};

// One page-oriented output device: a printer, a PDF file, or a recording for tests. The page
// engine draws checks and envelopes through it in device pixels.
class PrintSurface {
public:
    virtual ~PrintSurface() = default;

    // Set before beginDocument; the orientation asked for wins over any chosen in a dialog.
    virtual void setOrientation(Orientation orientation) = 0;
    // The job's name, as the print queue shows it.
    virtual void setDocumentTitle(const std::string& title) = 0;
    // The sheet the job prints on, set before beginDocument; it wins over one chosen in a dialog.
    virtual void setPaper(PaperSize paper) = 0;

    // Starts the job and its first page. A printer that is not there fails here, never later
    // with a silent fallback.
    virtual Status beginDocument() = 0;
    virtual Status newPage() = 0;
    // Ends the last page and hands the job over; fails when the job could not be delivered.
    virtual Status endDocument() = 0;
    // Drops a begun job after a failure; nothing of it is delivered.
    virtual void abortDocument() = 0;

    virtual PageMetrics pageMetrics() const = 0;

    virtual void setFont(const PrintFont& font) = 0;
    virtual void fillRect(const DeviceRect& rect, Rgb color) = 0;
    // Text in code page 1252, in the current font, cut off outside the rectangle.
    virtual void drawText(const DeviceRect& rect, std::string_view text, TextFlags flags) = 0;
    // The rectangle the text would take in the current font, from rect's top-left corner;
    // with WordBreak the lines break at rect's width.
    virtual DeviceRect measureText(const DeviceRect& rect, std::string_view text, TextFlags flags) = 0;
    // Stretches the whole bitmap into the rectangle, without loss.
    virtual void drawBitmap(const DeviceRect& rect, const Bitmap& bitmap) = 0;
    // The rectangle's outline, one device pixel wide.
    virtual void drawFrame(const DeviceRect& rect, Rgb color, PenStyle style) = 0;
};

} // namespace fernvale
