/*
 * Drives TAlReport printing onto a RecordingSurface set up as a 600 dpi Letter page, then checks
 * the recorded drawing operations. Bands and items are laid out in screen pixels; expected
 * positions convert them with pixelsToDots and, horizontally, subtract the printable area's X
 * offset, because bands are placed from the paper's edge. The ReportTest fixture builds detail
 * bands and small labels on one report and surface. The tests cover clipping, auto-sizing, fills,
 * picture cropping, the paging order of each band type, and how printer failures end a print.
 */
#include "print/TAlReport.h"

#include "print/PageConversion.h"
#include "print/RecordingSurface.h"

#include <gtest/gtest.h>

using namespace fernvale;
using Kind = RecordingSurface::OpKind;

namespace {

class ReportTest : public ::testing::Test {
protected:
    static constexpr int kDpi = 600;
    // A fresh surface for each test; a second Print on the same report adds to its recorded
    // operations.
    ReportTest() : surface(RecordingSurface::letterPage(kDpi)) {}

    // Adds a detail band and sets its position and size in pixels; Top decides the band's order,
    // not where it lands on the page.
    tAlBand& detailBand(int top, int width, int height) {
        tAlBand& band = report.addBand(AlBandType::alr_Detail);
        band.Top = top;
        band.Width = width;
        band.Height = height;
        return band;
    }
    // Labels start 10 by 18 pixels; auto-sizing replaces the width with the measured text width.
    static TAlLabel& label(tAlBand& band, std::string caption, int left, int top) {
        TAlLabel& l = band.add<TAlLabel>();
        l.Caption = std::move(caption);
        l.Left = left;
        l.Top = top;
        l.Width = 10;
        l.Height = 18;
        return l;
    }
    // Converts at 96 pixels an inch, as the engine does for band and item positions.
    int dots(int pixels) const { return pixelsToDots(pixels, kDpi); }
    // The printable area's X offset on the page, in dots.
    int ox() const { return surface.pageMetrics().offsetX; }

    TAlReport report;
    RecordingSurface surface;
};

} // namespace

// A title longer than 31 characters reaches the surface cut to its first 31, and a single page
// ends with one End and no NewPage.
TEST_F(ReportTest, OneBandPrintsOnePageFromThePaperEdge) {
    tAlBand& band = detailBand(0, 996, 438);
    label(band, "First", 100, 50);
    label(band, "Second", 300, 120);
    report.ReportTitle = "A payee whose name runs well past thirty-one characters";
    ASSERT_TRUE(report.Print(surface));

    EXPECT_EQ(surface.pageCount(), 1);
    EXPECT_EQ(surface.opsOf(Kind::NewPage).size(), 0u);
    EXPECT_EQ(surface.opsOf(Kind::End).size(), 1u);
    // Cut to 31 characters.
    EXPECT_EQ(surface.title(), std::string("A payee whose name runs well past thirty-one characters").substr(0, 31));
    const auto* first = surface.findText("First");
    ASSERT_NE(first, nullptr);
    // The band's left edge lies ox dots left of the printable area, on the paper's edge; its
    // top is the top of the printable area (nothing corrects for the vertical offset).
    EXPECT_EQ(first->rect.left, dots(100) - ox());
    EXPECT_EQ(first->rect.top, dots(50));
    const auto* second = surface.findText("Second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->rect.left, dots(300) - ox());
    EXPECT_EQ(second->rect.top, dots(120));
    // A label left at its defaults prints in "MS Sans Serif" with tabs expanded and no prefix
    // processing.
    EXPECT_EQ(second->font.family, "MS Sans Serif");
    EXPECT_EQ(second->flags, ExpandTabs | NoPrefix);
}

// A margin setter ignores any value below 0 or not less than the paper's width (215 mm for
// Letter), keeping the previous value; an accepted left margin moves every band right by its dots.
TEST_F(ReportTest, MarginsMoveTheBandAndOutOfRangeMarginsAreIgnored) {
    report.setPapersize(PaperSize::alr_Letter);
    report.setLeftMarginMM(300); // wider than Letter's 215 mm: ignored
    EXPECT_EQ(report.LeftMarginMM(), 0);
    report.setLeftMarginMM(-1);
    EXPECT_EQ(report.LeftMarginMM(), 0);
    report.setLeftMarginMM(10);
    EXPECT_EQ(report.LeftMarginMM(), 10);
    report.setRightMarginMM(215);
    EXPECT_EQ(report.RightMarginMM(), 0);

    tAlBand& band = detailBand(0, 996, 100);
    label(band, "x", 0, 0);
    ASSERT_TRUE(report.Print(surface));
    EXPECT_EQ(surface.findText("x")->rect.left, millimetresToDots(10, kDpi) - ox());
}

// A hidden label draws nothing, and a band with no items still takes up its height.
TEST_F(ReportTest, InvisibleItemsAndEmptyBandsPrintNothingButAdvance) {
    detailBand(0, 996, 40); // no items
    tAlBand& second = detailBand(50, 996, 40);
    label(second, "shown", 5, 5);
    label(second, "hidden", 5, 20).visible = false;
    ASSERT_TRUE(report.Print(surface));

    EXPECT_EQ(surface.findText("hidden"), nullptr);
    const auto* shown = surface.findText("shown");
    ASSERT_NE(shown, nullptr);
    // The empty band still took its height: the second band starts right below it.
    EXPECT_EQ(shown->rect.top, dots(40) + dots(5));
}

// In the default clip mode an item wholly outside its band is dropped, and one that crosses the
// band's bottom is cut at the band's last dot row, dots(100) - 1.
TEST_F(ReportTest, ClipCutsItemsAtTheBandAndDropsThoseOutsideIt) {
    tAlBand& band = detailBand(0, 200, 100);
    label(band, "outside", 300, 10);
    label(band, "straddling", 10, 95);
    tAlImage& picture = band.add<tAlImage>();
    picture.Left = 50;
    picture.Top = 80;
    picture.Width = 40;
    picture.Height = 40;
    picture.Picture = Bitmap(4, 4, 0xFF000000u);
    ASSERT_TRUE(report.Print(surface));

    EXPECT_EQ(surface.findText("outside"), nullptr);
    const auto* cut = surface.findText("straddling");
    ASSERT_NE(cut, nullptr);
    const int bandBottom = dots(100) - 1;
    EXPECT_EQ(cut->rect.bottom, bandBottom);
    const auto pictures = surface.opsOf(Kind::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    // The picture is squeezed into the part that lies inside the band.
    EXPECT_EQ(pictures[0].rect.top, dots(80));
    EXPECT_EQ(pictures[0].rect.bottom, bandBottom);
}

// With either mode a label crossing the band's bottom keeps its full height.
TEST_F(ReportTest, ExpandAndOverwritePrintTheWholeItem) {
    for (AlClipMode mode : {AlClipMode::cm_Expand, AlClipMode::cm_Overwrite}) {
        TAlReport r;
        tAlBand& band = r.addBand(AlBandType::alr_Detail);
        band.Width = 200;
        band.Height = 100;
        band.ClipMode = mode;
        TAlLabel& l = band.add<TAlLabel>();
        l.Caption = "wide";
        l.Top = 95;
        RecordingSurface s(RecordingSurface::letterPage(kDpi));
        ASSERT_TRUE(r.Print(s));
        const auto* t = s.findText("wide");
        ASSERT_NE(t, nullptr);
        EXPECT_GT(t->rect.bottom, dots(100));
    }
}

// Auto-sizing sets the width to the measured text: a right-aligned label keeps its right edge at
// Left + Width, here 300 pixels, while centred and left-aligned labels keep their left edge.
TEST_F(ReportTest, AutoSizeKeepsTheLeftEdgeOrTheRightEdgeWhenRightAligned) {
    tAlBand& band = detailBand(0, 996, 438);
    TAlLabel& right = label(band, "right", 100, 10);
    right.Width = 200;
    right.Alignment = TextAlignment::Right;
    TAlLabel& centred = label(band, "centre", 100, 40);
    centred.Width = 200;
    centred.Alignment = TextAlignment::Center;
    // Kept only to show that an empty caption is still drawn as a text operation.
    TAlLabel& empty = label(band, "", 100, 70);
    ASSERT_TRUE(report.Print(surface));

    PrintFont font = right.Font;
    const DeviceRect one = RecordingSurface::fixedPitchMeasure(font, {}, "right", 0, surface.pageMetrics());
    const auto* r = surface.findText("right");
    EXPECT_EQ(r->rect.right, dots(300) - ox());
    EXPECT_EQ(r->rect.width(), one.width());
    EXPECT_NE(r->flags & AlignRight, 0u);
    const auto* c = surface.findText("centre");
    EXPECT_EQ(c->rect.left, dots(100) - ox());
    EXPECT_NE(c->flags & AlignCenter, 0u);
    // An empty caption measures as one blank.
    const auto texts = surface.opsOf(Kind::Text);
    const auto e = std::find_if(texts.begin(), texts.end(), [](const auto& op) { return op.text.empty(); });
    ASSERT_NE(e, texts.end());
    // An empty caption is measured as one blank.
    EXPECT_EQ(e->rect.width(), RecordingSurface::fixedPitchMeasure(font, {}, " ", 0, surface.pageMetrics()).width());
    (void)empty;
}

// An opaque label draws a fill in its colour over the same rectangle as its text, before the text.
TEST_F(ReportTest, OpaqueLabelFillsItsRectangleFirst) {
    tAlBand& band = detailBand(0, 996, 438);
    TAlLabel& l = label(band, "boxed", 10, 10);
    l.Transparent = false;
    l.Color = Rgb::of(255, 255, 0);
    ASSERT_TRUE(report.Print(surface));
    const auto fills = surface.opsOf(Kind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].color, Rgb::of(255, 255, 0));
    EXPECT_EQ(fills[0].rect, surface.findText("boxed")->rect);
}

// Without stretching, a larger picture is cropped around its centre; with an odd excess, the extra
// column or row is taken from the right and bottom: 100 - 91 = 9 columns is 4 on the left and 5 on
// the right.
TEST(PictureItem, UnstretchedLargerPictureIsCroppedEvenly) {
    // A 100 by 40 picture whose pixel (x, y) encodes its own position.
    Bitmap picture(100, 40, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            picture.setPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x << 8 | y));
    const Bitmap out = composeUnstretched(picture, 91, 31, true);
    ASSERT_EQ(out.width, 91);
    ASSERT_EQ(out.height, 31);
    // Cropped 4 at the left and top, 5 at the right and bottom.
    EXPECT_EQ(out.pixel(0, 0), 0xFF000000u | (4u << 8 | 4u));
    EXPECT_EQ(out.pixel(90, 30), 0xFF000000u | (94u << 8 | 34u));

    // With the centring flag set, a smaller picture is centred on white: 10 in 20 leaves 5 on each
    // side, so pixels 5 to 14 are the picture.
    const Bitmap small = composeUnstretched(Bitmap(10, 10, 0xFF112233u), 20, 20, true);
    EXPECT_EQ(small.pixel(4, 4), 0xFFFFFFFFu);
    EXPECT_EQ(small.pixel(5, 5), 0xFF112233u);
    EXPECT_EQ(small.pixel(14, 14), 0xFF112233u);
    EXPECT_EQ(small.pixel(15, 15), 0xFFFFFFFFu);
    // With the flag cleared, the picture sits in the top left corner.
    const Bitmap corner = composeUnstretched(Bitmap(10, 10, 0xFF112233u), 20, 20, false);
    EXPECT_EQ(corner.pixel(0, 0), 0xFF112233u);
    EXPECT_EQ(corner.pixel(10, 10), 0xFFFFFFFFu);
}

// An unstretched picture is cropped to its item's size; an item with no picture draws a black
// dash-dot frame instead (100 by 100 pixels by default), and a hidden item draws nothing.
TEST_F(ReportTest, PictureItemStretchesCropsOrFramesWhenEmpty) {
    tAlBand& band = detailBand(0, 996, 438);
    tAlImage& cropped = band.add<tAlImage>();
    cropped.Left = 10;
    cropped.Top = 10;
    cropped.Width = 91;
    cropped.Height = 31;
    cropped.Stretch = false;
    cropped.Picture = Bitmap(100, 40, 0xFF0000FFu);
    tAlImage& empty = band.add<tAlImage>();
    empty.Left = 200;
    empty.Top = 10;
    tAlImage& hidden = band.add<tAlImage>();
    hidden.visible = false;
    ASSERT_TRUE(report.Print(surface));

    const auto pictures = surface.opsOf(Kind::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].bitmap.width, 91);
    EXPECT_EQ(pictures[0].bitmap.height, 31);
    EXPECT_EQ(pictures[0].rect, (DeviceRect{dots(10) - ox(), dots(10), dots(101) - ox(), dots(41)}));
    const auto frames = surface.opsOf(Kind::Frame);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].pen, PenStyle::DashDot);
    EXPECT_EQ(frames[0].color, kRgbBlack);
    EXPECT_EQ(frames[0].rect, (DeviceRect{dots(200) - ox(), dots(10), dots(300) - ox(), dots(110)}));
}

// A band taller than the printable page is printed once at the top of a single page and not split.
TEST_F(ReportTest, BandTallerThanThePagePrintsOnceFromTheTop) {
    tAlBand& band = detailBand(0, 996, 5000);
    label(band, "tall", 0, 0);
    ASSERT_TRUE(report.Print(surface));
    EXPECT_EQ(surface.pageCount(), 1);
    EXPECT_EQ(surface.findText("tall")->rect.top, 0);
}

// Headers open every page, the title prints once below the first header, each page footer sits at
// the bottom of its page, and the report footer comes after the last detail band.
TEST_F(ReportTest, PageControlRepeatsHeadersAndFootersAndOrdersBandsByTop) {
    // Bands created out of order: the engine orders them by Top.
    tAlBand& footer = report.addBand(AlBandType::alr_PageFooter);
    footer.Top = 900;
    footer.Width = 996;
    footer.Height = 20;
    label(footer, "footer", 0, 0);
    tAlBand& summary = report.addBand(AlBandType::alr_ReportFooter);
    summary.Top = 800;
    summary.Width = 996;
    summary.Height = 20;
    label(summary, "summary", 0, 0);
    tAlBand& header = report.addBand(AlBandType::alr_PageHeader);
    header.Top = 0;
    header.Width = 996;
    header.Height = 20;
    label(header, "header", 0, 0);
    tAlBand& title = report.addBand(AlBandType::alr_Title);
    title.Top = 10;
    title.Width = 996;
    title.Height = 20;
    label(title, "title", 0, 0);
    // Four detail bands of 400 pixels: a 10.5-inch printable page (1008 pixels) holds two with
    // the header, the title and the footer.
    for (int i = 0; i < 4; ++i)
        label(detailBand(100 + i, 996, 400), "detail" + std::to_string(i), 0, 0);
    // A 10-pixel band with no items that lands on page 2 after detail3; its alternation flag
    // records whether the next printing is filled.
    tAlBand& alternating = detailBand(200, 996, 10);
    alternating.AltColor = true;
    alternating.Color = Rgb::of(1, 2, 3);
    ASSERT_TRUE(report.Print(surface));

    // The text operations in drawing order, each with its page number.
    std::vector<std::pair<std::string, int>> order;
    for (const auto& op : surface.ops())
        if (op.kind == Kind::Text)
            order.emplace_back(op.text, op.page);
    const std::vector<std::pair<std::string, int>> expected = {
        {"header", 1}, {"title", 1},   {"detail0", 1}, {"detail1", 1}, {"footer", 1},
        {"header", 2}, {"detail2", 2}, {"detail3", 2}, {"summary", 2}, {"footer", 2},
    };
    EXPECT_EQ(order, expected);
    // The first band opens the first page, whose header goes above the title.
    EXPECT_EQ(surface.findText("title")->rect.top, dots(20));
    const auto texts = surface.opsOf(Kind::Text);
    // The page footer's top is the printable height less its own 20 pixels.
    const int pageBottom = surface.pageMetrics().printableHeight - dots(20);
    EXPECT_EQ(texts[4].rect.top, pageBottom);
    EXPECT_EQ(texts[5].rect.top, 0);
    // The alternating band printed once: its first printing is not filled.
    EXPECT_TRUE(surface.opsOf(Kind::Fill).empty());
    EXPECT_TRUE(alternating.alternation());
    ASSERT_TRUE(report.Print(surface));
    EXPECT_EQ(surface.opsOf(Kind::Fill).size(), 1u);
}

// A failing Begin gives Unavailable and records nothing, a failing End fails the print, and a
// failing NewPage aborts the document once with no End. Three 500-pixel bands need a second page.
TEST_F(ReportTest, PrinterFailuresEndThePrint) {
    detailBand(0, 996, 438);
    surface.failAt(Kind::Begin);
    const Status begun = report.Print(surface);
    ASSERT_FALSE(begun);
    EXPECT_EQ(begun.error().code, ErrorCode::Unavailable);
    EXPECT_TRUE(surface.ops().empty());

    RecordingSurface ending(RecordingSurface::letterPage(kDpi));
    ending.failAt(Kind::End);
    EXPECT_FALSE(report.Print(ending));

    TAlReport twoPages;
    for (int i = 0; i < 3; ++i) {
        tAlBand& b = twoPages.addBand(AlBandType::alr_Detail);
        b.Top = i;
        b.Width = 996;
        b.Height = 500;
    }
    RecordingSurface paging(RecordingSurface::letterPage(kDpi));
    paging.failAt(Kind::NewPage);
    EXPECT_FALSE(twoPages.Print(paging));
    EXPECT_EQ(paging.opsOf(Kind::Abort).size(), 1u);
    EXPECT_EQ(paging.opsOf(Kind::End).size(), 0u);
}

// The orientation set on the report is the one the surface holds after printing.
TEST_F(ReportTest, OrientationReachesTheSurfaceBeforeTheDocumentBegins) {
    detailBand(0, 996, 438);
    report.Orientation = Orientation::Landscape;
    ASSERT_TRUE(report.Print(surface));
    EXPECT_EQ(surface.orientation(), Orientation::Landscape);
}

// A detail header and footer print with the detail band they surround; a new-page band prints
// nothing and starts a new page, so the second detail band opens page 2 at the top. The group
// header prints nothing in this layout.
TEST_F(ReportTest, DetailHeadersAndFootersTravelWithTheirBandAndNewPageBreaks) {
    const auto band = [this](AlBandType type, int top, int height, const std::string& text) -> tAlBand& {
        tAlBand& b = report.addBand(type);
        b.Top = top;
        b.Width = 996;
        b.Height = height;
        label(b, text, 0, 0);
        return b;
    };
    band(AlBandType::alr_DetailHeader, 10, 20, "head");
    band(AlBandType::alr_Detail, 20, 20, "first");
    band(AlBandType::alr_DetailFooter, 30, 20, "foot");
    band(AlBandType::alr_NewPage, 40, 20, "never printed");
    band(AlBandType::alr_Detail, 50, 20, "second"); // no header right before it: not linked
    band(AlBandType::alr_GroupHeader, 60, 20, "group");
    ASSERT_TRUE(report.Print(surface));

    std::vector<std::pair<std::string, int>> order;
    for (const auto& op : surface.opsOf(Kind::Text))
        order.emplace_back(op.text, op.page);
    const std::vector<std::pair<std::string, int>> expected = {{"head", 1}, {"first", 1}, {"foot", 1}, {"second", 2}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(surface.findText("second")->rect.top, 0);
}
