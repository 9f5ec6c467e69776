// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/BandedReport.h"

#include "core/print/PageConversion.h"

#include <algorithm>
#include <limits>

namespace fernvale {

// Takes the larger left and top and the smaller right and bottom. For example, {0,0,100,50} and
// {80,40,200,90} give {80,40,100,50}. When isEmpty reports the overlap empty, the default
// rectangle is returned, so inverted edges are never handed on.
DeviceRect intersect(const DeviceRect& a, const DeviceRect& b) {
    DeviceRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    if (r.isEmpty())
        return {};
    return r;
}

// An empty side is ignored, so uniting with an empty rectangle returns the other one unchanged.
// Otherwise the result is the bounding box of both.
DeviceRect unite(const DeviceRect& a, const DeviceRect& b) {
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

PaperMillimetres paperMillimetres(PaperSize size) {
    switch (size) {
    case PaperSize::A4:
        return {210, 297};
    case PaperSize::A5:
        return {148, 210};
    case PaperSize::Legal:
        return {215, 355};
    case PaperSize::Letter:
        return {215, 279};
    }
    // Reached only for a value outside the listed enumerators; it answers with the A4 size.
    return {210, 297};
}

// The text passed to drawItem comes from printText, which is empty unless a subclass overrides it.
// An invisible item draws nothing.
void BandItem::printItem(PrintSurface& surface, const DeviceRect& rect) {
    if (visible)
        drawItem(surface, rect, printText());
}

// Items without their own sizing, pictures among them, keep the rectangle computed from their
// fields.
DeviceRect BandItem::adjustRect(PrintSurface&, const DeviceRect& rect) const {
    return rect;
}

TextFlags TextItem::textFlags() const {
    // Measuring and drawing both start from these flags, so the measured size matches what
    // drawText lays out. WordBreak is added only with wordWrap.
    TextFlags flags = ExpandTabs | NoPrefix;
    if (wordWrap)
        flags |= WordBreak;
    return flags;
}

DeviceRect TextItem::adjustRect(PrintSurface& surface, const DeviceRect& rect) const {
    // Only an auto-sized item takes its text's size; any other keeps its own rectangle.
    if (!autoSize)
        return rect;
    // An empty text measures as one blank.
    const std::string shown = printText();
    const std::string text = shown.empty() ? std::string(1, ' ') : shown;
    surface.setFont(font);
    // Only the width and height of the measured rectangle are used; its position is ignored.
    const DeviceRect measured = surface.measureText(rect, text, textFlags());
    // The extents are taken in 64 bits so that the difference of extreme coordinates cannot
    // overflow int before clampDeviceCoordinate.
    const std::int64_t measuredWidth = std::int64_t{measured.right} - measured.left;
    const std::int64_t measuredHeight = std::int64_t{measured.bottom} - measured.top;
    DeviceRect sized = rect;
    // A right-aligned item keeps its right edge and grows leftward. For example, right 300 with a
    // measured width of 120 gives left 180.
    if (alignment == TextAlignment::Right)
        sized.left = clampDeviceCoordinate(rect.right - measuredWidth);
    else
        sized.right = clampDeviceCoordinate(rect.left + measuredWidth);
    if (keepsBottom) {
        // The bottom stays, and the top is moved up. For example, bottom 200 with a measured
        // height of 45 gives top 155.
        sized.top = clampDeviceCoordinate(rect.bottom - measuredHeight);
    } else if (lineFont) {
        // The lower edge of the line the item's top begins, in the line's font.
        surface.setFont(*lineFont);
        const DeviceRect line = surface.measureText(rect, text, textFlags());
        // The item's font is set back, so the surface is left on the same font as after the first
        // measurement.
        surface.setFont(font);
        // For example, top 100 with a line height of 30 gives bottom 130; a measured height of 20
        // then gives top 110.
        const std::int64_t bottom = std::int64_t{rect.top} + (std::int64_t{line.bottom} - line.top);
        sized.top = clampDeviceCoordinate(bottom - measuredHeight);
        sized.bottom = clampDeviceCoordinate(bottom);
    } else {
        // The plain case keeps the top and takes the measured height downward.
        sized.bottom = clampDeviceCoordinate(rect.top + measuredHeight);
    }
    return sized;
}

void TextItem::drawItem(PrintSurface& surface, const DeviceRect& rect, const std::string& text) {
    // The background is filled before the text, so the text lands on top; a transparent item
    // leaves what is beneath it.
    if (!transparent)
        surface.fillRect(rect, color);
    surface.setFont(font);
    TextFlags flags = textFlags();
    // Left alignment adds no flag, so it relies on drawText's default.
    if (alignment == TextAlignment::Right)
        flags |= AlignRight;
    else if (alignment == TextAlignment::Center)
        flags |= AlignCenter;
    surface.drawText(rect, text, flags);
}

Bitmap composeUnstretched(const Bitmap& picture, int width, int height, bool center) {
    // Sides are clamped to 0..kMaxComposedSide, but dx and dy use the requested size, so the
    // picture keeps its full-size place.
    Bitmap out(std::clamp(width, 0, kMaxComposedSide), std::clamp(height, 0, kMaxComposedSide), 0xFFFFFFFFu);
    // Division truncates toward zero, so a picture larger by an odd amount loses the extra
    // pixel at the right and bottom.
    const std::int64_t dx = center ? (std::int64_t{width} - picture.width) / 2 : 0;
    // For example, width 100 with a picture 60 wide gives dx 20. A picture 150 wide gives dx -25,
    // so 25 columns are cropped on the left.
    const std::int64_t dy = center ? (std::int64_t{height} - picture.height) / 2 : 0;
    for (int y = 0; y < out.height; ++y) {
        const std::int64_t sy = y - dy;
        // Rows outside the picture stay white.
        if (sy < 0 || sy >= picture.height)
            continue;
        for (int x = 0; x < out.width; ++x) {
            const std::int64_t sx = x - dx;
            if (sx < 0 || sx >= picture.width)
                continue;
            // A pixel with any nonzero alpha is copied with its alpha forced to full, so partly
            // transparent pixels print at full strength.
            const std::uint32_t p = picture.pixel(static_cast<int>(sx), static_cast<int>(sy));
            // transparent parts of the picture leave the white showing.
            if ((p >> 24) != 0)
                out.setPixel(x, y, p | 0xFF000000u);
        }
    }
    return out;
}

void PictureItem::drawItem(PrintSurface& surface, const DeviceRect& rect, const std::string&) {
    if (!picture || picture->isEmpty()) {
        surface.drawFrame(rect, kRgbBlack, PenStyle::DashDot);
        return;
    }
    // The unstretched picture is composed at the item's width and height in screen pixels, not at
    // the device rectangle's size.
    if (stretch)
        surface.drawBitmap(rect, *picture);
    else
        surface.drawBitmap(rect, composeUnstretched(*picture, width, height, center));
}

void BandedReport::setLeftMarginMm(int mm) {
    // The check uses the paper set now; changing the paper later does not recheck the margin.
    if (mm >= 0 && mm < paperMillimetres(m_paper).width)
        m_leftMarginMM = mm;
}

void BandedReport::setRightMarginMm(int mm) {
    // The left and right margins are not checked against each other.
    if (mm >= 0 && mm < paperMillimetres(m_paper).width)
        m_rightMarginMM = mm;
}

ReportBand& BandedReport::addBand(BandKind type) {
    // Bands are held by unique_ptr, so the returned reference stays valid when m_bands grows.
    m_bands.push_back(std::make_unique<ReportBand>());
    m_bands.back()->kind = type;
    return *m_bands.back();
}

// One print of a report: the band lists, the current y and the page control.
class BandedReport::Run {
public:
    // Run keeps references, so it must not outlive the report or the surface it was given.
    Run(BandedReport& report, PrintSurface& surface) : m_report(report), m_surface(surface) {}

    Status generate() {
        m_metrics = m_surface.pageMetrics();
        if (m_report.placement)
            m_shift = placementShift(*m_report.placement, m_report.orientation, m_metrics.dpiX, m_metrics.dpiY);
        collect();
        std::int64_t footers = 0;
        for (const Entry& f : m_pageFooters)
            footers += dotsY(f.band->height);
        // Footer heights are reserved at the foot of every page. This bottom is computed once from
        // the first metrics and is not recomputed when openPage reads new ones.
        m_pageBottom = m_metrics.printableHeight - footers;
        // With m_y this far down, the first band fails the fit test and opens the first page.
        m_y = kNoPageYet;
        m_firstPage = true;

        for (const Entry& e : m_titles)
            printWithPageControl(e);
        // Each detail is wrapped by the header and footer sharing its link. The loop stops after
        // the first failure.
        for (const Entry& d : m_details) {
            if (!m_status)
                break;
            printLinked(m_detailHeaders, d.link);
            printWithPageControl(d);
            printLinked(m_detailFooters, d.link);
        }
        for (const Entry& e : m_reportFooters)
            printWithPageControl(e);
        // Prints the page footers of the last page.
        closePage();
        return m_status;
    }

private:
    struct Entry {
        ReportBand* band;
        int link; // 1-based position of the detail header that ties header, detail and footer
    };

    // Starts far below any page, so the first band opens the first page.
    static constexpr std::int64_t kNoPageYet = 99999;

    // Band and item positions are whatever ints a caller set: every sum of them is taken in 64
    // bits, and every device coordinate handed on is clamped (clampDeviceCoordinate).
    static int toPixels(std::int64_t pixels) {
        // pixelsToDots takes an int, so the 64-bit sum is clamped to int range first.
        return static_cast<int>(
            std::clamp<std::int64_t>(pixels, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    std::int64_t dotsX(std::int64_t pixels) const { return pixelsToDots(toPixels(pixels), m_metrics.dpiX); }
    std::int64_t dotsY(std::int64_t pixels) const { return pixelsToDots(toPixels(pixels), m_metrics.dpiY); }

    void collect() {
        std::vector<ReportBand*> ordered;
        for (const auto& b : m_report.m_bands)
            ordered.push_back(b.get());
        // stable_sort keeps the order of addition for bands with equal tops.
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const ReportBand* a, const ReportBand* b) { return a->top < b->top; });

        std::vector<int> links(ordered.size(), 0);
        for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
            if (ordered[i]->kind != BandKind::DetailHeader || ordered[i + 1]->kind != BandKind::Detail)
                continue;
            // Links are 1-based so that 0 can mean no link. For example, sorted [Title,
            // DetailHeader, Detail, DetailFooter] gives link 2 to indices 1, 2 and 3. A header or
            // footer not adjacent to a detail in this way keeps link 0 and never prints.
            const int link = static_cast<int>(i) + 1;
            links[i] = links[i + 1] = link;
            if (i + 2 < ordered.size() && ordered[i + 2]->kind == BandKind::DetailFooter)
                links[i + 2] = link;
        }
        for (std::size_t i = 0; i < ordered.size(); ++i) {
            const Entry e{ordered[i], links[i]};
            switch (ordered[i]->kind) {
            case BandKind::Title:
                m_titles.push_back(e);
                break;
            case BandKind::PageHeader:
                m_pageHeaders.push_back(e);
                break;
            case BandKind::DetailHeader:
                m_detailHeaders.push_back(e);
                break;
            case BandKind::Detail:
            // NewPage entries go into the detail list, so a page break takes its place in the
            // order of details.
            case BandKind::NewPage:
                m_details.push_back(e);
                break;
            case BandKind::DetailFooter:
                m_detailFooters.push_back(e);
                break;
            case BandKind::PageFooter:
                m_pageFooters.push_back(e);
                break;
            case BandKind::ReportFooter:
                m_reportFooters.push_back(e);
                break;
            // Group bands are not collected and never print.
            case BandKind::GroupHeader:
            case BandKind::GroupFooter:
                break;
            }
        }
    }

    void printLinked(const std::vector<Entry>& list, int link) {
        if (link == 0)
            return;
        for (const Entry& e : list)
            if (e.link == link)
                printWithPageControl(e);
    }

    void printWithPageControl(const Entry& e) {
        if (!m_status)
            return;
        if (e.band->kind == BandKind::NewPage) {
            // closePage sets m_y to the page bottom, so the next band of nonzero height opens a
            // new page.
            closePage();
            return;
        }
        bool more = false;
        do {
            // For example, with a bottom of 6000, m_y at 5900 and a band of 200 dots, 6000 < 6100
            // opens a page. A detail moved to a new page gets its linked header repeated.
            if (m_pageBottom < m_y + dotsY(e.band->height)) {
                closePage();
                openPage();
                if (e.band->kind == BandKind::Detail)
                    for (const Entry& h : m_detailHeaders)
                        if (e.link != 0 && h.link == e.link)
                            printBand(*h.band);
            }
            if (!m_status)
                return;
            // After a page is opened, the band prints without a second fit test, so a band taller
            // than the page does not loop.
            printBand(*e.band);
            more = false;
            if (e.band->kind == BandKind::Detail)
                for (const auto& item : e.band->items())
                    more = item->nextRecord() || more;
        } while (more && m_status);
    }

    void closePage() {
        // Footers print from the reserved bottom down.
        m_y = m_pageBottom;
        // Before the first page is open there is no page to close.
        if (m_pageOpen)
            for (const Entry& f : m_pageFooters)
                printBand(*f.band);
    }

    void openPage() {
        // The first page is the one beginDocument opened, so newPage is called only for later
        // pages. Each new page's metrics are read again.
        if (!m_firstPage) {
            m_status = m_surface.newPage();
            if (!m_status)
                return;
            m_metrics = m_surface.pageMetrics();
        }
        m_firstPage = false;
        m_pageOpen = true;
        m_y = 0;
        // The decoration is drawn before the page headers, so the bands print over it.
        if (m_report.pageDecoration)
            m_report.pageDecoration(m_surface, m_metrics);
        for (const Entry& h : m_pageHeaders)
            printBand(*h.band);
    }

    void printBand(ReportBand& band) {
        DeviceRect bandRect;
        // The left edge adds the left margin to the band's left and subtracts the printable area's
        // offset. The right edge comes from the band's width alone, less the right margin.
        bandRect.left = clampDeviceCoordinate(
            dotsX(band.left) + millimetresToDots(m_report.m_leftMarginMM, m_metrics.dpiX) - m_metrics.offsetX);
        bandRect.top = clampDeviceCoordinate(m_y);
        bandRect.right =
            clampDeviceCoordinate(dotsX(band.width) - millimetresToDots(m_report.m_rightMarginMM, m_metrics.dpiX));
        // The bottom is inclusive, hence the -1.
        bandRect.bottom = clampDeviceCoordinate(m_y + dotsY(band.height) - 1);
        // The placement moves what the band prints, not the flow of bands down the page.
        bandRect.left = clampDeviceCoordinate(std::int64_t{bandRect.left} + m_shift.x);
        bandRect.right = clampDeviceCoordinate(std::int64_t{bandRect.right} + m_shift.x);
        bandRect.top = clampDeviceCoordinate(std::int64_t{bandRect.top} + m_shift.y);
        bandRect.bottom = clampDeviceCoordinate(std::int64_t{bandRect.bottom} + m_shift.y);

        if (band.alternateColor) {
            // The first printing is not filled; the toggle then flips on every printing.
            if (band.m_alternation)
                m_surface.fillRect(bandRect, band.color);
            band.m_alternation = !band.m_alternation;
        }

        for (const auto& item : band.items()) {
            // Item rectangles are relative to the band; left+width and top+height are summed in 64
            // bits.
            DeviceRect r{clampDeviceCoordinate(dotsX(item->left)), clampDeviceCoordinate(dotsY(item->top)),
                         clampDeviceCoordinate(dotsX(std::int64_t{item->left} + item->width)),
                         clampDeviceCoordinate(dotsY(std::int64_t{item->top} + item->height))};
            // Sizing happens before the band offset is added, so measurement sees band-relative
            // coordinates.
            r = item->adjustRect(m_surface, r);
            r.left = clampDeviceCoordinate(std::int64_t{r.left} + bandRect.left);
            r.right = clampDeviceCoordinate(std::int64_t{r.right} + bandRect.left);
            r.top = clampDeviceCoordinate(std::int64_t{r.top} + bandRect.top);
            r.bottom = clampDeviceCoordinate(std::int64_t{r.bottom} + bandRect.top);
            switch (band.clipMode) {
            case ClipMode::Clip: {
                // Clip prints only the overlap with the band and skips an item lying wholly
                // outside it.
                const DeviceRect clipped = intersect(bandRect, r);
                if (!clipped.isEmpty())
                    item->printItem(m_surface, clipped);
                break;
            }
            case ClipMode::Expand:
                // Expand grows the band to hold the item, which pushes the next band down.
                // Overwrite prints past the band without moving the flow.
                bandRect = unite(bandRect, r);
                item->printItem(m_surface, r);
                break;
            case ClipMode::Overwrite:
                item->printItem(m_surface, r);
                break;
            }
        }
        // The shift is taken out again, so the flow stays unshifted. For example, m_y 1000, height
        // 50 and shift.y 30 give bottom 1079 and a next m_y of 1050.
        m_y = std::int64_t{bandRect.bottom} - m_shift.y + 1;
    }

    BandedReport& m_report;
    PrintSurface& m_surface;
    PageMetrics m_metrics;
    DeviceShift m_shift;
    std::vector<Entry> m_titles, m_pageHeaders, m_detailHeaders, m_details, m_detailFooters, m_pageFooters,
        m_reportFooters;
    std::int64_t m_pageBottom{0};
    std::int64_t m_y{0};
    bool m_firstPage{true};
    bool m_pageOpen{false};
    // Once a call fails, the status stays failed and every later print step returns early.
    Status m_status{Ok{}};
};

Status BandedReport::print(PrintSurface& surface) {
    // Orientation and paper are set before beginDocument; the paper is set only with a placement.
    surface.setOrientation(orientation);
    if (placement)
        surface.setPaper(placement->paper);
    // substr cuts by bytes, so the title handed to the queue is at most kMaxDocumentTitle bytes.
    surface.setDocumentTitle(title.substr(0, kMaxDocumentTitle));
    if (Status begun = surface.beginDocument(); !begun)
        return begun;
    Run run(*this, surface);
    Status printed = run.generate();
    // On failure the document is aborted rather than ended, and the run's error is returned.
    if (!printed) {
        surface.abortDocument();
        return printed;
    }
    return surface.endDocument();
}

} // namespace fernvale
