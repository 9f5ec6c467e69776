// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/print/PrintPlacement.h"
#include "core/print/PrintSurface.h"
#include "core/text/Result.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fernvale {

// A small banded report engine. A printing window holds one BandedReport with its bands; items on
// a band are placed in screen pixels (96 per inch) and printed at the matching printer dots.

enum class BandKind {
    Title,
    PageHeader,
    DetailHeader,
    Detail,
    DetailFooter,
    PageFooter,
    ReportFooter,
    NewPage,
    GroupHeader,
    GroupFooter,
};

enum class ClipMode { Clip, Expand, Overwrite };

// Width and height of the paper in whole millimetres.
struct PaperMillimetres {
    int width;
    int height;
};
PaperMillimetres paperMillimetres(PaperSize size);

enum class TextAlignment { Left, Right, Center };

// Base of every band item. Positions are screen pixels relative to the band.
class BandItem {
public:
    virtual ~BandItem() = default;

    int left{0};
    int top{0};
    int width{0};
    int height{0};
    bool visible{true};

    // Prints the item into the device rectangle when it is visible.
    virtual void printItem(PrintSurface& surface, const DeviceRect& rect);
    virtual void drawItem(PrintSurface& surface, const DeviceRect& rect, const std::string& text) = 0;
    // Advances to the next data row; answers whether another row follows.
    virtual bool nextRecord() { return false; }
    virtual std::string printText() const { return {}; }
    // The item rectangle before it is placed on the band; text items size themselves here.
    virtual DeviceRect adjustRect(PrintSurface& surface, const DeviceRect& rect) const;
};

// A text item.
class TextItem : public BandItem {
public:
    std::string caption; // code page 1252
    TextAlignment alignment{TextAlignment::Left};
    bool autoSize{true};
    bool transparent{true};
    bool wordWrap{false};
    Rgb color{kRgbWhite};
    PrintFont font{"MS Sans Serif", 8, false, kRgbBlack};
    // The item's lower edge (top + height) is where its text ends, the text growing upward from
    // it by its measured height: a text of several lines (separated by LF) keeps its last line's
    // lower-left corner in place, however many lines there are.
    bool keepsBottom{false};
    // A text printed smaller than the line it stands on (a field shrunk to fit): the line's font.
    // The text's lower edge stays where a line of lineFont begun at the item's top ends, so the
    // smaller text keeps the field's lower-left corner.
    std::optional<PrintFont> lineFont;

    void drawItem(PrintSurface& surface, const DeviceRect& rect, const std::string& text) override;
    std::string printText() const override { return caption; }
    // With autoSize: keeps the left edge (the right edge when right-aligned) and the top edge (the
    // bottom edge with keepsBottom, the line's lower edge with lineFont) and takes the measured
    // size; without, the rectangle stays as it is.
    DeviceRect adjustRect(PrintSurface& surface, const DeviceRect& rect) const override;

    TextFlags textFlags() const;
};

// A picture item; without a picture it prints a black dash-dot outline.
class PictureItem : public BandItem {
public:
    PictureItem() {
        width = 100;
        height = 100;
    }

    std::optional<Bitmap> picture;
    bool autoSize{false};
    bool stretch{true};
    bool center{true};

    void drawItem(PrintSurface& surface, const DeviceRect& rect, const std::string& text) override;
};

// An unstretched picture is composed at most this many screen pixels wide and high: more than
// any page holds at 96 pixels per inch.
inline constexpr int kMaxComposedSide = 4096;

// The white Width by Height picture that an unstretched picture item sends to the page: the
// picture drawn at (0, 0), or centred, so that a larger picture is cropped evenly. A side beyond
// kMaxComposedSide is cut to it (the picture keeps the place the full size gives it).
Bitmap composeUnstretched(const Bitmap& picture, int width, int height, bool center);

// A band of the report; it owns its items, which print in the order they were added.
class ReportBand {
public:
    BandKind kind{BandKind::Title};
    bool alternateColor{false};
    ClipMode clipMode{ClipMode::Clip};
    Rgb color{kRgbWhite};
    int left{0};
    int top{0};
    int width{0};
    int height{0};

    template <class Item> Item& add() {
        auto item = std::make_unique<Item>();
        Item& ref = *item;
        m_items.push_back(std::move(item));
        return ref;
    }
    // An item that prints before (beneath) all the others.
    template <class Item> Item& addFirst() {
        auto item = std::make_unique<Item>();
        Item& ref = *item;
        m_items.insert(m_items.begin(), std::move(item));
        return ref;
    }
    const std::vector<std::unique_ptr<BandItem>>& items() const { return m_items; }

    // The alternation toggle: the second, fourth ... printings of an alternateColor band are filled.
    bool alternation() const { return m_alternation; }

private:
    friend class BandedReport;
    std::vector<std::unique_ptr<BandItem>> m_items;
    bool m_alternation{false};
};

// The report of one printing window: its bands, orientation, paper and margins.
class BandedReport {
public:
    Orientation orientation{Orientation::Portrait};
    std::string title;

    PaperSize paperSize() const { return m_paper; }
    void setPaperSize(PaperSize size) { m_paper = size; }
    int leftMarginMm() const { return m_leftMarginMM; }
    int rightMarginMm() const { return m_rightMarginMM; }
    // A margin below 0 or not below the paper's width is ignored; the old value stays.
    void setLeftMarginMm(int mm);
    void setRightMarginMm(int mm);

    // Where a check lands on the sheet: with a placement the report prints on its paper and every
    // band is moved by its shift (placementShift); without one, bands stand where the page engine
    // puts them and the printer keeps its paper.
    std::optional<PrintPlacement> placement;
    // Drawn on every page before its bands, in the printable area's device pixels and never moved
    // by the placement: what belongs to the sheet rather than to the check (rulers, marks).
    std::function<void(PrintSurface&, const PageMetrics&)> pageDecoration;

    ReportBand& addBand(BandKind type);
    const std::vector<std::unique_ptr<ReportBand>>& bands() const { return m_bands; }

    // Prints every band as one document: orientation, title, begin, pages, end. A failure of
    // the surface ends the print at once and is returned; nothing is retried.
    Status print(PrintSurface& surface);

private:
    class Run;

    PaperSize m_paper{PaperSize::A4};
    int m_leftMarginMM{0};
    int m_rightMarginMM{0};
    std::vector<std::unique_ptr<ReportBand>> m_bands;
};

// Longest job name a print queue is given.
inline constexpr std::size_t kMaxDocumentTitle = 31;

} // namespace fernvale
