#pragma once

#include "print/PrintSurface.h"
#include "text/Result.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fernvale {

// A small banded report engine. A printing window holds one TAlReport with its bands; items on
// a band are placed in screen pixels (96 per inch) and printed at the matching printer dots.

enum class AlBandType {
    alr_Title,
    alr_PageHeader,
    alr_DetailHeader,
    alr_Detail,
    alr_DetailFooter,
    alr_PageFooter,
    alr_ReportFooter,
    alr_NewPage,
    alr_GroupHeader,
    alr_GroupFooter,
};

enum class AlClipMode { cm_Clip, cm_Expand, cm_Overwrite };

enum class PaperSize { alr_A4, alr_A5, alr_Legal, alr_Letter };

// Width and height of the paper in whole millimetres.
struct PaperMillimetres {
    int width;
    int height;
};
PaperMillimetres paperMillimetres(PaperSize size);

enum class TextAlignment { Left, Right, Center };

// Base of every band item. Positions are screen pixels relative to the band.
class tAlControl {
public:
    virtual ~tAlControl() = default;

    int Left{0};
    int Top{0};
    int Width{0};
    int Height{0};
    bool visible{true};

    // Prints the item into the device rectangle when it is visible.
    virtual void PrintItem(PrintSurface& surface, const DeviceRect& rect);
    virtual void DrawItem(PrintSurface& surface, const DeviceRect& rect, const std::string& text) = 0;
    // Advances to the next data row; answers whether another row follows.
    virtual bool NextRecord() { return false; }
    virtual std::string PrintText() const { return {}; }
    // The item rectangle before it is placed on the band; text items size themselves here.
    virtual DeviceRect adjustRect(PrintSurface& surface, const DeviceRect& rect) const;
};

// A text item.
class TAlLabel : public tAlControl {
public:
    std::string Caption; // code page 1252
    TextAlignment Alignment{TextAlignment::Left};
    bool AutoSize{true};
    bool Transparent{true};
    bool WordWrap{false};
    Rgb Color{kRgbWhite};
    PrintFont Font{"MS Sans Serif", 8, false, kRgbBlack};

    void DrawItem(PrintSurface& surface, const DeviceRect& rect, const std::string& text) override;
    std::string PrintText() const override { return Caption; }
    // Keeps the left edge (the right edge when right-aligned) and takes the measured size.
    DeviceRect adjustRect(PrintSurface& surface, const DeviceRect& rect) const override;

    TextFlags textFlags() const;
};

// A picture item; without a picture it prints a black dash-dot outline.
class tAlImage : public tAlControl {
public:
    tAlImage() {
        Width = 100;
        Height = 100;
    }

    std::optional<Bitmap> Picture;
    bool Autosize{false};
    bool Stretch{true};
    bool Center{true};

    void DrawItem(PrintSurface& surface, const DeviceRect& rect, const std::string& text) override;
};

// The white Width by Height picture that an unstretched picture item sends to the page: the
// picture drawn at (0, 0), or centred, so that a larger picture is cropped evenly.
Bitmap composeUnstretched(const Bitmap& picture, int width, int height, bool center);

// A band of the report; it owns its items, which print in the order they were added.
class tAlBand {
public:
    AlBandType BandType{AlBandType::alr_Title};
    bool AltColor{false};
    AlClipMode ClipMode{AlClipMode::cm_Clip};
    Rgb Color{kRgbWhite};
    int Left{0};
    int Top{0};
    int Width{0};
    int Height{0};

    template <class Item> Item& add() {
        auto item = std::make_unique<Item>();
        Item& ref = *item;
        m_items.push_back(std::move(item));
        return ref;
    }
    const std::vector<std::unique_ptr<tAlControl>>& items() const { return m_items; }

    // The alternation toggle: the second, fourth ... printings of an AltColor band are filled.
    bool alternation() const { return m_alternation; }

private:
    friend class TAlReport;
    std::vector<std::unique_ptr<tAlControl>> m_items;
    bool m_alternation{false};
};

// The report of one printing window: its bands, orientation, paper and margins.
class TAlReport {
public:
    fernvale::Orientation Orientation{fernvale::Orientation::Portrait};
    std::string ReportTitle;

    PaperSize Papersize() const { return m_paper; }
    void setPapersize(PaperSize size) { m_paper = size; }
    int LeftMarginMM() const { return m_leftMarginMM; }
    int RightMarginMM() const { return m_rightMarginMM; }
    // A margin below 0 or not below the paper's width is ignored; the old value stays.
    void setLeftMarginMM(int mm);
    void setRightMarginMM(int mm);

    tAlBand& addBand(AlBandType type);
    const std::vector<std::unique_ptr<tAlBand>>& bands() const { return m_bands; }

    // Prints every band as one document: orientation, title, begin, pages, end. A failure of
    // the surface ends the print at once and is returned; nothing is retried.
    Status Print(PrintSurface& surface);

private:
    class Run;

    PaperSize m_paper{PaperSize::alr_A4};
    int m_leftMarginMM{0};
    int m_rightMarginMM{0};
    std::vector<std::unique_ptr<tAlBand>> m_bands;
};

// Longest job name a print queue is given.
inline constexpr std::size_t kMaxDocumentTitle = 31;

} // namespace fernvale
