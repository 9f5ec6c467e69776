// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/BandedReport.h"

#include "core/print/PageConversion.h"
#include "core/print/RecordingSurface.h"

#include <gtest/gtest.h>
#include <limits>

using namespace fernvale;
using Kind = RecordingSurface::OpKind;

namespace {

class ReportTest : public ::testing::Test {
protected:
    // The resolution that both the surface and dots() use; if only one of them changed, every
    // expected rectangle would stop matching the printed one.
    static constexpr int kDpi = 600;
    // Each test gets a fresh report and a fresh Letter surface, so the ops and page counts that
    // the test asserts come only from that test's own print calls.
    ReportTest() : m_surface(RecordingSurface::letterPage(kDpi)) {}

    // Adds a Detail band and sets only top, width and height, so left, clip mode and colour keep
    // their defaults.
    ReportBand& detailBand(int top, int width, int height) {
        ReportBand& band = m_report.addBand(BandKind::Detail);
        band.top = top;
        band.width = width;
        band.height = height;
        return band;
    }
    // The 10 by 18 pixel box is overridden wherever the box itself matters, such as the width
    // under right alignment or any size with autoSize turned off.
    static TextItem& label(ReportBand& band, std::string caption, int left, int top) {
        TextItem& l = band.add<TextItem>();
        l.caption = std::move(caption);
        l.left = left;
        l.top = top;
        l.width = 10;
        l.height = 18;
        return l;
    }
    int dots(int pixels) const { return pixelsToDots(pixels, kDpi); }
    // The horizontal offset of the printable area, in dots; expected left edges subtract it
    // because the report places items from the paper's edge.
    int ox() const { return m_surface.pageMetrics().offsetX; }

    BandedReport m_report;
    RecordingSurface m_surface;
};

} // namespace

// Two labels on one band make one page: the first page is never opened with NewPage, and the job
// ends with exactly one End.
TEST_F(ReportTest, OneBandPrintsOnePageFromThePaperEdge) {
    ReportBand& band = detailBand(0, 996, 438);
    label(band, "First", 100, 50);
    label(band, "Second", 300, 120);
    m_report.title = "A payee whose name runs well past thirty-one characters";
    ASSERT_TRUE(m_report.print(m_surface));

    EXPECT_EQ(m_surface.pageCount(), 1);
    EXPECT_EQ(m_surface.opsOf(Kind::NewPage).size(), 0u);
    EXPECT_EQ(m_surface.opsOf(Kind::End).size(), 1u);
    // The report's 55-character title reaches the surface cut to its first 31 characters.
    EXPECT_EQ(m_surface.title(), std::string("A payee whose name runs well past thirty-one characters").substr(0, 31));
    const auto* first = m_surface.findText("First");
    ASSERT_NE(first, nullptr);
    // The band's left edge lies ox dots left of the printable area, on the paper's edge; its
    // top is the top of the printable area (nothing corrects for the vertical offset).
    EXPECT_EQ(first->rect.left, dots(100) - ox());
    EXPECT_EQ(first->rect.top, dots(50));
    const auto* second = m_surface.findText("Second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->rect.left, dots(300) - ox());
    EXPECT_EQ(second->rect.top, dots(120));
    // A left-aligned label with default settings prints in this font family, with exactly these
    // two flags.
    EXPECT_EQ(second->font.family, "MS Sans Serif");
    EXPECT_EQ(second->flags, ExpandTabs | NoPrefix);
}

// Letter is 215 mm wide; a refused margin leaves the previous value in place, which starts at 0.
TEST_F(ReportTest, MarginsMoveTheBandAndOutOfRangeMarginsAreIgnored) {
    m_report.setPaperSize(PaperSize::Letter);
    m_report.setLeftMarginMm(300); // wider than Letter's 215 mm: ignored
    EXPECT_EQ(m_report.leftMarginMm(), 0);
    m_report.setLeftMarginMm(-1);
    EXPECT_EQ(m_report.leftMarginMm(), 0);
    m_report.setLeftMarginMm(10);
    EXPECT_EQ(m_report.leftMarginMm(), 10);
    // Letter's full width is refused as a right margin as well.
    m_report.setRightMarginMm(215);
    EXPECT_EQ(m_report.rightMarginMm(), 0);

    ReportBand& band = detailBand(0, 996, 100);
    label(band, "x", 0, 0);
    ASSERT_TRUE(m_report.print(m_surface));
    // A label at left 0 moves right by exactly the 10 mm left margin, measured from the paper's
    // edge.
    EXPECT_EQ(m_surface.findText("x")->rect.left, millimetresToDots(10, kDpi) - ox());
}

TEST_F(ReportTest, InvisibleItemsAndEmptyBandsPrintNothingButAdvance) {
    detailBand(0, 996, 40); // no items
    // This band's top of 50 decides only its order: placement stacks bands by height, so it starts
    // 40 pixels down, right below the empty band.
    ReportBand& second = detailBand(50, 996, 40);
    label(second, "shown", 5, 5);
    // An item with visible off produces no text op, though it stays in the band.
    label(second, "hidden", 5, 20).visible = false;
    ASSERT_TRUE(m_report.print(m_surface));

    EXPECT_EQ(m_surface.findText("hidden"), nullptr);
    const auto* shown = m_surface.findText("shown");
    ASSERT_NE(shown, nullptr);
    // The empty band still took its height: the second band starts right below it.
    EXPECT_EQ(shown->rect.top, dots(40) + dots(5));
}

// The default clip mode: the band is 200 by 100 pixels, and anything partly outside it is cut to
// the band.
TEST_F(ReportTest, ClipCutsItemsAtTheBandAndDropsThoseOutsideIt) {
    ReportBand& band = detailBand(0, 200, 100);
    // Left 300 lies wholly right of the 200-pixel band, so the label is dropped, not cut.
    label(band, "outside", 300, 10);
    // Top 95 plus the helper's 18-pixel height reaches 113, past the band's bottom at 100.
    label(band, "straddling", 10, 95);
    PictureItem& picture = band.add<PictureItem>();
    picture.left = 50;
    picture.top = 80;
    picture.width = 40;
    picture.height = 40;
    picture.picture = Bitmap(4, 4, 0xFF000000u);
    ASSERT_TRUE(m_report.print(m_surface));

    EXPECT_EQ(m_surface.findText("outside"), nullptr);
    const auto* cut = m_surface.findText("straddling");
    ASSERT_NE(cut, nullptr);
    // The clipped bottom is the band's last dot inside it, one less than dots(100).
    const int bandBottom = dots(100) - 1;
    EXPECT_EQ(cut->rect.bottom, bandBottom);
    const auto pictures = m_surface.opsOf(Kind::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    // The picture is squeezed into the part that lies inside the band.
    EXPECT_EQ(pictures[0].rect.top, dots(80));
    EXPECT_EQ(pictures[0].rect.bottom, bandBottom);
}

TEST_F(ReportTest, ExpandAndOverwritePrintTheWholeItem) {
    // Each mode gets its own report and surface, so one mode's ops never satisfy the other mode's
    // checks.
    for (ClipMode mode : {ClipMode::Expand, ClipMode::Overwrite}) {
        BandedReport r;
        ReportBand& band = r.addBand(BandKind::Detail);
        band.width = 200;
        band.height = 100;
        band.clipMode = mode;
        TextItem& l = band.add<TextItem>();
        l.caption = "wide";
        l.top = 95;
        RecordingSurface s(RecordingSurface::letterPage(kDpi));
        ASSERT_TRUE(r.print(s));
        const auto* t = s.findText("wide");
        ASSERT_NE(t, nullptr);
        // The label starts 5 pixels above the band's bottom; its measured height carries it past
        // that bottom.
        EXPECT_GT(t->rect.bottom, dots(100));
    }
}

TEST_F(ReportTest, AutoSizeKeepsTheLeftEdgeOrTheRightEdgeWhenRightAligned) {
    ReportBand& band = detailBand(0, 996, 438);
    // Right-aligned with autoSize: the right edge stays at left plus width (100 + 200 = 300
    // pixels), and the measured caption width sets the left edge.
    TextItem& right = label(band, "right", 100, 10);
    right.width = 200;
    right.alignment = TextAlignment::Right;
    // Centred with autoSize: the left edge stays at 100, and the centring is left to the
    // AlignCenter flag.
    TextItem& centred = label(band, "centre", 100, 40);
    centred.width = 200;
    centred.alignment = TextAlignment::Center;
    TextItem& empty = label(band, "", 100, 70);
    // With autoSize off, the item keeps its own 300 by 20 pixel rectangle.
    TextItem& fixed = label(band, "fixed", 100, 100);
    fixed.autoSize = false;
    fixed.width = 300;
    fixed.height = 20;
    fixed.alignment = TextAlignment::Center;
    ASSERT_TRUE(m_report.print(m_surface));
    // Without AutoSize the item keeps its own rectangle, so centring uses its whole width.
    const auto* f = m_surface.findText("fixed");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rect, (DeviceRect{dots(100) - ox(), dots(100), dots(400) - ox(), dots(120)}));

    PrintFont font = right.font;
    // The expected width is "right" measured with RecordingSurface::fixedPitchMeasure in the
    // label's own font.
    const DeviceRect one = RecordingSurface::fixedPitchMeasure(font, {}, "right", 0, m_surface.pageMetrics());
    const auto* r = m_surface.findText("right");
    EXPECT_EQ(r->rect.right, dots(300) - ox());
    EXPECT_EQ(r->rect.width(), one.width());
    EXPECT_NE(r->flags & AlignRight, 0u);
    const auto* c = m_surface.findText("centre");
    EXPECT_EQ(c->rect.left, dots(100) - ox());
    EXPECT_NE(c->flags & AlignCenter, 0u);
    // An empty caption measures as one blank.
    const auto texts = m_surface.opsOf(Kind::Text);
    // The empty caption is the only text op with empty text; its width must equal one measured
    // blank.
    const auto e = std::find_if(texts.begin(), texts.end(), [](const auto& op) { return op.text.empty(); });
    ASSERT_NE(e, texts.end());
    EXPECT_EQ(e->rect.width(), RecordingSurface::fixedPitchMeasure(font, {}, " ", 0, m_surface.pageMetrics()).width());
    (void)empty;
}

// With transparent off, exactly one Fill op is recorded, in the label's colour and over the same
// rectangle as its text.
TEST_F(ReportTest, OpaqueLabelFillsItsRectangleFirst) {
    ReportBand& band = detailBand(0, 996, 438);
    TextItem& l = label(band, "boxed", 10, 10);
    l.transparent = false;
    l.color = Rgb::of(255, 255, 0);
    ASSERT_TRUE(m_report.print(m_surface));
    const auto fills = m_surface.opsOf(Kind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, Rgb::of(255, 255, 0));
    EXPECT_EQ(fills[0].rect, m_surface.findText("boxed")->rect);
}

TEST(PictureItem, UnstretchedLargerPictureIsCroppedEvenly) {
    // A 100 by 40 picture whose pixel (x, y) encodes its own position.
    Bitmap picture(100, 40, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            picture.setPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x << 8 | y));
    // The picture is 9 pixels too wide and 9 too tall; the lesser half, 4, goes from the left and
    // top, and 5 goes from the right and bottom.
    const Bitmap out = composeUnstretched(picture, 91, 31, true);
    ASSERT_EQ(out.width, 91);
    ASSERT_EQ(out.height, 31);
    // Cropped 4 at the left and top, 5 at the right and bottom.
    EXPECT_EQ(out.pixel(0, 0), 0xFF000000u | (4u << 8 | 4u));
    EXPECT_EQ(out.pixel(90, 30), 0xFF000000u | (94u << 8 | 34u));

    // A 10 by 10 picture centred in 20 by 20 covers pixels 5 to 14; the rest is opaque white.
    const Bitmap small = composeUnstretched(Bitmap(10, 10, 0xFF112233u), 20, 20, true);
    EXPECT_EQ(small.pixel(4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(small.pixel(5, 5), 0xFF112233u);
    EXPECT_EQ(small.pixel(14, 14), 0xFF112233u);
    EXPECT_EQ(small.pixel(15, 15), 0xFFFFFFFFu);
    // With the last argument false, the picture sits at the corner and covers pixels 0 to 9.
    const Bitmap corner = composeUnstretched(Bitmap(10, 10, 0xFF112233u), 20, 20, false);
    EXPECT_EQ(corner.pixel(0, 0), 0xFF112233u);
    EXPECT_EQ(corner.pixel(10, 10), 0xFFFFFFFFu);
}

TEST_F(ReportTest, PictureItemStretchesCropsOrFramesWhenEmpty) {
    ReportBand& band = detailBand(0, 996, 438);
    PictureItem& cropped = band.add<PictureItem>();
    cropped.left = 10;
    cropped.top = 10;
    cropped.width = 91;
    cropped.height = 31;
    cropped.stretch = false;
    cropped.picture = Bitmap(100, 40, 0xFF0000FFu);
    // An item with no picture and no size set draws a frame of the default size, 100 by 100
    // pixels, judging by the expected frame rectangle.
    PictureItem& empty = band.add<PictureItem>();
    empty.left = 200;
    empty.top = 10;
    // The hidden item adds neither a picture op nor a frame op.
    PictureItem& hidden = band.add<PictureItem>();
    hidden.visible = false;
    ASSERT_TRUE(m_report.print(m_surface));

    const auto pictures = m_surface.opsOf(Kind::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    // The unstretched 100 by 40 picture is cropped to the 91 by 31 box, and its rectangle is
    // exactly the box.
    EXPECT_EQ(pictures[0].bitmap.width, 91);
    EXPECT_EQ(pictures[0].bitmap.height, 31);
    EXPECT_EQ(pictures[0].rect, (DeviceRect{dots(10) - ox(), dots(10), dots(101) - ox(), dots(41)}));
    const auto frames = m_surface.opsOf(Kind::Frame);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].pen, PenStyle::DashDot);
    EXPECT_EQ(frames[0].color, kRgbBlack);
    EXPECT_EQ(frames[0].rect, (DeviceRect{dots(200) - ox(), dots(10), dots(300) - ox(), dots(110)}));
}

TEST(PictureItem, HugeSizesComposeABoundedPicture) {
    constexpr int kIntMax = std::numeric_limits<int>::max();
    const Bitmap picture(10, 10, 0xFF112233u);
    // The composed bitmap is capped at kMaxComposedSide per side, while the centred picture lies
    // around half of INT_MAX, so the composed part stays white.
    const Bitmap centred = composeUnstretched(picture, kIntMax, kIntMax, true);
    EXPECT_EQ(centred.width, kMaxComposedSide);
    EXPECT_EQ(centred.height, kMaxComposedSide);
    EXPECT_EQ(centred.pixel(0, 0), 0xFFFFFFFFu) << "the centred picture lies far beyond the composed part";
    const Bitmap corner = composeUnstretched(picture, kIntMax, 20, false);
    EXPECT_EQ(corner.width, kMaxComposedSide);
    EXPECT_EQ(corner.pixel(9, 9), 0xFF112233u);
    EXPECT_EQ(corner.pixel(10, 10), 0xFFFFFFFFu);
    // A negative target size yields an empty bitmap.
    EXPECT_TRUE(composeUnstretched(picture, std::numeric_limits<int>::min(), 20, true).isEmpty());
}

// Positions and sizes at the ends of the int range, on every kind of band and item, print
// without overflow (the sanitizer build checks the arithmetic) and reach the surface clamped.
TEST_F(ReportTest, ExtremePositionsPrintWithClampedCoordinates) {
    constexpr int kIntMax = std::numeric_limits<int>::max();
    constexpr int kIntMin = std::numeric_limits<int>::min();
    // Both int limits, zero, and a value just past ten thousand on each side, applied to every
    // band field and item field in turn.
    const int extremes[] = {kIntMin, -10001, 0, 10001, kIntMax};
    for (ClipMode mode : {ClipMode::Clip, ClipMode::Expand, ClipMode::Overwrite}) {
        SCOPED_TRACE(static_cast<int>(mode));
        BandedReport report;
        RecordingSurface surface(RecordingSurface::letterPage(kDpi));
        // Header and footer bands of INT_MAX height bring the page arithmetic to its limit every
        // time a page opens or closes.
        ReportBand& header = report.addBand(BandKind::PageHeader);
        header.height = kIntMax;
        ReportBand& footer = report.addBand(BandKind::PageFooter);
        footer.height = kIntMax;
        for (int value : extremes) {
            ReportBand& band = report.addBand(BandKind::Detail);
            band.clipMode = mode;
            // alternateColor on each band puts the band fill's arithmetic under the same extremes.
            band.alternateColor = true;
            band.left = value;
            band.top = value;
            band.width = value;
            band.height = value;
            for (int other : extremes) {
                TextItem& text = label(band, "x", value, other);
                text.width = other;
                text.height = value;
                // Negative widths take right alignment, so the right-edge arithmetic also runs
                // with them.
                text.alignment = other < 0 ? TextAlignment::Right : TextAlignment::Left;
                // Opaque labels add a Fill op per label, so fills are checked along with the text.
                text.transparent = false;
                PictureItem& picture = band.add<PictureItem>();
                picture.left = other;
                picture.top = value;
                picture.width = other;
                picture.height = 3; // composeUnstretched's bound on both sides has its own test
                picture.stretch = false;
                picture.picture = Bitmap(3, 3, 0xFF000000u);
            }
        }
        ASSERT_TRUE(report.print(surface));
        EXPECT_FALSE(surface.ops().empty());
        // Every op's rectangle, whatever its kind, must lie within plus or minus
        // kMaxDeviceCoordinate.
        for (const auto& op : surface.ops()) {
            for (int coordinate : {op.rect.left, op.rect.top, op.rect.right, op.rect.bottom}) {
                EXPECT_LE(coordinate, kMaxDeviceCoordinate);
                EXPECT_GE(coordinate, -kMaxDeviceCoordinate);
            }
        }
    }
}

// 5000 pixels is far more than the 1008-pixel printable page, yet the band prints once, at top 0,
// and no second page is opened.
TEST_F(ReportTest, BandTallerThanThePagePrintsOnceFromTheTop) {
    ReportBand& band = detailBand(0, 996, 5000);
    label(band, "tall", 0, 0);
    ASSERT_TRUE(m_report.print(m_surface));
    EXPECT_EQ(m_surface.pageCount(), 1);
    EXPECT_EQ(m_surface.findText("tall")->rect.top, 0);
}

// Sorted by top, the bands are header 0, title 10, details 100 to 103, alternating 200, summary
// 800 and footer 900. Page 1 takes 20 + 20 + 400 + 400 = 840 pixels; detail2 would reach 1240,
// past 1008 less the footer's 20, so it opens page 2. There the header, detail2 and detail3 fill
// 820 pixels, and the alternating band and summary follow within the page.
TEST_F(ReportTest, PageControlRepeatsHeadersAndFootersAndOrdersBandsByTop) {
    // Bands created out of order: the engine orders them by Top.
    ReportBand& footer = m_report.addBand(BandKind::PageFooter);
    footer.top = 900;
    footer.width = 996;
    footer.height = 20;
    label(footer, "footer", 0, 0);
    ReportBand& summary = m_report.addBand(BandKind::ReportFooter);
    summary.top = 800;
    summary.width = 996;
    summary.height = 20;
    label(summary, "summary", 0, 0);
    ReportBand& header = m_report.addBand(BandKind::PageHeader);
    header.top = 0;
    header.width = 996;
    header.height = 20;
    label(header, "header", 0, 0);
    ReportBand& title = m_report.addBand(BandKind::Title);
    title.top = 10;
    title.width = 996;
    title.height = 20;
    label(title, "title", 0, 0);
    // Four detail bands of 400 pixels: a 10.5-inch printable page (1008 pixels) holds two with
    // the header, the title and the footer.
    for (int i = 0; i < 4; ++i)
        label(detailBand(100 + i, 996, 400), "detail" + std::to_string(i), 0, 0);
    // This band has no items, so it adds no text op; it shows only through Fill ops.
    ReportBand& alternating = detailBand(200, 996, 10);
    alternating.alternateColor = true;
    alternating.color = Rgb::of(1, 2, 3);
    ASSERT_TRUE(m_report.print(m_surface));

    std::vector<std::pair<std::string, int>> order;
    for (const auto& op : m_surface.ops())
        if (op.kind == Kind::Text)
            order.emplace_back(op.text, op.page);
    const std::vector<std::pair<std::string, int>> expected = {
        {"header", 1}, {"title", 1},   {"detail0", 1}, {"detail1", 1}, {"footer", 1},
        {"header", 2}, {"detail2", 2}, {"detail3", 2}, {"summary", 2}, {"footer", 2},
    };
    EXPECT_EQ(order, expected);
    // The first band opens the first page, whose header goes above the title.
    EXPECT_EQ(m_surface.findText("title")->rect.top, dots(20));
    const auto texts = m_surface.opsOf(Kind::Text);
    // texts[4] is page 1's footer, pinned to the bottom of the printable area: its top is the
    // printable height less its 20-pixel height.
    const int pageBottom = m_surface.pageMetrics().printableHeight - dots(20);
    EXPECT_EQ(texts[4].rect.top, pageBottom);
    // texts[5] is page 2's header, which starts at the top.
    EXPECT_EQ(texts[5].rect.top, 0);
    // The alternating band printed once: its first printing is not filled.
    EXPECT_TRUE(m_surface.opsOf(Kind::Fill).empty());
    // The alternation state lives in the band and survives the print, so printing the same report
    // again fills the band once.
    EXPECT_TRUE(alternating.alternation());
    ASSERT_TRUE(m_report.print(m_surface));
    EXPECT_EQ(m_surface.opsOf(Kind::Fill).size(), 1u);
}

TEST_F(ReportTest, PrinterFailuresEndThePrint) {
    detailBand(0, 996, 438);
    // A failed Begin makes print return Unavailable, and the surface records no op at all.
    m_surface.failAt(Kind::Begin);
    const Status begun = m_report.print(m_surface);
    ASSERT_FALSE(begun);
    EXPECT_EQ(begun.error().code, ErrorCode::Unavailable);
    EXPECT_TRUE(m_surface.ops().empty());

    RecordingSurface ending(RecordingSurface::letterPage(kDpi));
    ending.failAt(Kind::End);
    EXPECT_FALSE(m_report.print(ending));

    BandedReport twoPages;
    // Three 500-pixel bands exceed the 1008-pixel page, so the third needs a NewPage, which this
    // surface refuses.
    for (int i = 0; i < 3; ++i) {
        ReportBand& b = twoPages.addBand(BandKind::Detail);
        b.top = i;
        b.width = 996;
        b.height = 500;
    }
    RecordingSurface paging(RecordingSurface::letterPage(kDpi));
    paging.failAt(Kind::NewPage);
    EXPECT_FALSE(twoPages.print(paging));
    // A failed NewPage aborts the job exactly once and never sends End.
    EXPECT_EQ(paging.opsOf(Kind::Abort).size(), 1u);
    EXPECT_EQ(paging.opsOf(Kind::End).size(), 0u);
}

TEST_F(ReportTest, OrientationReachesTheSurfaceBeforeTheDocumentBegins) {
    detailBand(0, 996, 438);
    m_report.orientation = Orientation::Landscape;
    ASSERT_TRUE(m_report.print(m_surface));
    EXPECT_EQ(m_surface.orientation(), Orientation::Landscape);
}

TEST_F(ReportTest, DetailHeadersAndFootersTravelWithTheirBandAndNewPageBreaks) {
    const auto band = [this](BandKind type, int top, int height, const std::string& text) -> ReportBand& {
        ReportBand& b = m_report.addBand(type);
        b.top = top;
        b.width = 996;
        b.height = height;
        label(b, text, 0, 0);
        return b;
    };
    band(BandKind::DetailHeader, 10, 20, "head");
    band(BandKind::Detail, 20, 20, "first");
    band(BandKind::DetailFooter, 30, 20, "foot");
    // A NewPage band breaks the page; its own label never prints.
    band(BandKind::NewPage, 40, 20, "never printed");
    // This band follows the NewPage band, not a DetailHeader, so no header travels with it; it
    // opens page 2 at top 0.
    band(BandKind::Detail, 50, 20, "second"); // no header right before it: not linked
    // The trailing GroupHeader's label never reaches the surface here.
    band(BandKind::GroupHeader, 60, 20, "group");
    ASSERT_TRUE(m_report.print(m_surface));

    std::vector<std::pair<std::string, int>> order;
    for (const auto& op : m_surface.opsOf(Kind::Text))
        order.emplace_back(op.text, op.page);
    const std::vector<std::pair<std::string, int>> expected = {{"head", 1}, {"first", 1}, {"foot", 1}, {"second", 2}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(m_surface.findText("second")->rect.top, 0);
}
