// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/TestPrint.h"

#include "core/print/PageConversion.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace fernvale {

namespace {

constexpr std::int64_t kTenthsMmPerInch = 254;
constexpr Rgb kMarkGrey = Rgb::of(200, 200, 200);
constexpr int kMarkWidth = 816; // 8.5 inches of 96 pixels
const PrintFont kRulerFont{"Arial", 6, false, kRgbBlack};
const PrintFont kCalibrationFont{"Arial", 9, false, kRgbBlack};

// Tenths of a millimetre to dots at dpi, ties to even.
int tenthsToDots(std::int64_t tenths, int dpi) {
    return clampDeviceCoordinate(roundHalfEven(tenths * std::clamp(dpi, 1, kMaxDpi), kTenthsMmPerInch));
}

// A thin line is 0.1 mm, at least one dot.
int lineWidth(int dpi) {
    return std::max(1, tenthsToDots(1, dpi));
}

// A distance from the paper's left edge as a printable-area x, and from the top edge as a y.
int paperX(std::int64_t tenths, const PageMetrics& m) {
    return tenthsToDots(tenths, m.dpiX) - m.offsetX;
}
int paperY(std::int64_t tenths, const PageMetrics& m) {
    return tenthsToDots(tenths, m.dpiY) - m.offsetY;
}

void verticalLine(PrintSurface& surface, int x, int top, int bottom, int width) {
    surface.fillRect({x - width / 2, top, x - width / 2 + width, bottom}, kRgbBlack);
}
void horizontalLine(PrintSurface& surface, int y, int left, int right, int width) {
    surface.fillRect({left, y - width / 2, right, y - width / 2 + width}, kRgbBlack);
}

void drawLabel(PrintSurface& surface, const DeviceRect& rect, const std::string& text, TextFlags align = AlignLeft) {
    surface.drawText(rect, text, align | NoPrefix);
}

// One ruler: ticks every millimetre hanging from the edge, and inch ticks standing on a line
// 13 mm in. along is the axis the ruler measures.
struct RulerAxis {
    bool horizontal;
    int dpiAlong;  // resolution along the ruler
    int dpiAcross; // resolution across it
    int paperOffset;
    int printableLength;
};

void drawRuler(PrintSurface& surface, const RulerAxis& axis) {
    const int width = lineWidth(axis.dpiAlong);
    const auto across = [&axis](int tenths) { return tenthsToDots(tenths, axis.dpiAcross); };
    const int start = across(130); // the other ruler's strip
    const int baseline = across(130);
    // A tick at `at` along the ruler, from `from` to `to` across it.
    const auto tick = [&](int at, int from, int to) {
        if (axis.horizontal)
            verticalLine(surface, at, std::min(from, to), std::max(from, to), width);
        else
            horizontalLine(surface, at, std::min(from, to), std::max(from, to), width);
    };
    const auto label = [&](int at, int acrossTop, const std::string& text) {
        const int w = across(70);
        const int h = across(30);
        const int gap = across(5);
        if (axis.horizontal)
            drawLabel(surface, {at + gap, acrossTop, at + gap + w, acrossTop + h}, text);
        else
            drawLabel(surface, {acrossTop, at + gap, acrossTop + w, at + gap + h}, text);
    };
    surface.setFont(kRulerFont);
    // Millimetres from the paper's edge, ticks hanging from the printable area's edge.
    for (int mm = 0;; ++mm) {
        const int at = tenthsToDots(std::int64_t{mm} * 10, axis.dpiAlong) - axis.paperOffset;
        if (at >= axis.printableLength)
            break;
        if (at < start)
            continue;
        const int length = mm % 10 == 0 ? across(40) : mm % 5 == 0 ? across(25) : across(15);
        tick(at, 0, length);
        if (mm % 10 == 0)
            label(at, across(16), std::to_string(mm));
    }
    // Inches from the paper's edge in eighths, ticks standing on the baseline.
    if (axis.horizontal)
        horizontalLine(surface, baseline, start, axis.printableLength, width);
    else
        verticalLine(surface, baseline, start, axis.printableLength, width);
    for (int eighth = 0;; ++eighth) {
        // An eighth of an inch is 3.175 mm: converted from the exact fraction, not from tenths.
        const int exact =
            clampDeviceCoordinate(roundHalfEven(std::int64_t{eighth} * axis.dpiAlong, 8)) - axis.paperOffset;
        if (exact >= axis.printableLength)
            break;
        if (exact < start)
            continue;
        const int length = eighth % 8 == 0   ? across(45)
                           : eighth % 4 == 0 ? across(30)
                           : eighth % 2 == 0 ? across(20)
                                             : across(15);
        tick(exact, baseline - length, baseline);
        if (eighth % 8 == 0)
            label(exact, baseline - across(75), std::to_string(eighth / 8));
    }
}

} // namespace

CheckEntry sampleCheckEntry(const Date& date) {
    return CheckEntry{"1234.56", "Sample Payee", "Sample memo", "1001", date};
}

std::vector<std::string> sampleCheckAddress() {
    return {"Sample Payee", "123 Sample Street", "Sampletown"};
}

void OutlineItem::drawItem(PrintSurface& surface, const DeviceRect& rect, const std::string&) {
    surface.drawFrame(rect, kRgbBlack, PenStyle::Solid);
}

void markAsTestPrint(CheckReport& check, const std::array<FieldBox, kCheckFieldCount>& boxes) {
    ReportBand& band = check.band();
    TextItem& mark = band.addFirst<TextItem>();
    mark.caption = kTestPrintMark;
    mark.autoSize = false;
    mark.alignment = TextAlignment::Center;
    mark.font = PrintFont{"Arial", 36, true, kMarkGrey};
    // The band reaches past a portrait sheet's right edge: the mark is centred on the 8.5 inches
    // of it that lie on Letter and Legal paper (and nearly so on A4), in the band's lower part,
    // below the lines a check's fields usually sit on.
    mark.left = 0;
    mark.width = kMarkWidth;
    mark.height = 70;
    mark.top = 310;

    for (int k = 0; k < kCheckFieldCount; ++k) {
        const auto field = static_cast<CheckFieldId>(k);
        const BandItem& item = check.item(field);
        const FieldBox& box = boxes[static_cast<std::size_t>(k)];
        OutlineItem& outline = band.add<OutlineItem>();
        outline.visible = item.visible;
        outline.left = item.left;
        outline.top = item.top;
        // The signature's box is its picture; a text field's is its box on the layout.
        outline.width = field == CheckFieldId::Signature ? CheckReport::kSignatureWidth : box.width;
        outline.height = field == CheckFieldId::Signature ? CheckReport::kSignatureHeight : box.height;
    }
    check.report().pageDecoration = &drawSheetRulers;
}

void drawSheetRulers(PrintSurface& surface, const PageMetrics& metrics) {
    drawRuler(surface, {true, metrics.dpiX, metrics.dpiY, metrics.offsetX, metrics.printableWidth});
    drawRuler(surface, {false, metrics.dpiY, metrics.dpiX, metrics.offsetY, metrics.printableHeight});
    surface.setFont(kRulerFont);
    const auto x = [&metrics](int tenths) { return tenthsToDots(tenths, metrics.dpiX); };
    const auto y = [&metrics](int tenths) { return tenthsToDots(tenths, metrics.dpiY); };
    drawLabel(surface, {x(10), y(10), x(120), y(40)}, "mm");
    drawLabel(surface, {x(10), y(80), x(120), y(110)}, "in");
}

std::array<CalibrationCross, 5> calibrationCrosses(PaperSize paper) {
    const PaperTenthsMm size = exactPaperSize(paper);
    constexpr int kInset = 300;
    return {{{kInset, kInset},
             {size.width - kInset, kInset},
             {size.width / 2, size.height / 2},
             {kInset, size.height - kInset},
             {size.width - kInset, size.height - kInset}}};
}

std::string checkTopText(const PageMetrics& metrics) {
    // Tenths of a millimetre, to the nearest: dots * 254 / dpi.
    const std::int64_t dpi = std::max(1, metrics.dpiY);
    const std::int64_t tenths = (std::int64_t{std::max(0, metrics.offsetY)} * 508 + dpi) / (2 * dpi);
    char text[40];
    std::snprintf(text, sizeof text, "%lld.%lld mm", static_cast<long long>(tenths / 10),
                  static_cast<long long>(tenths % 10));
    return text;
}

std::string calibrationDistanceText(int tenthsMm, const char* edge) {
    // Inches to the hundredth, rounded half up: tenths of a mm * 100 / 254.
    const int hundredths = static_cast<int>((std::int64_t{tenthsMm} * 200 + 254) / 508);
    char text[80];
    std::snprintf(text, sizeof text, "%d.%d mm from %s (%d.%02d in)", tenthsMm / 10, tenthsMm % 10, edge,
                  hundredths / 100, hundredths % 100);
    return text;
}

Status printCalibrationPage(PrintSurface& surface, PaperSize paper) {
    surface.setOrientation(Orientation::Portrait);
    surface.setPaper(paper);
    surface.setDocumentTitle(kCalibrationTitle);
    if (Status begun = surface.beginDocument(); !begun)
        return begun;
    const PageMetrics m = surface.pageMetrics();
    drawSheetRulers(surface, m);
    const int width = std::max(lineWidth(m.dpiX), lineWidth(m.dpiY));
    const auto dx = [&m](int tenths) { return tenthsToDots(tenths, m.dpiX); };
    const auto dy = [&m](int tenths) { return tenthsToDots(tenths, m.dpiY); };

    // Where a check starts: its fields are placed right from the paper's left edge, but down from
    // the top of the printable area, which each printer (and each PDF) sets for itself. A solid
    // line along that top shows it on paper.
    horizontalLine(surface, width / 2, 0, m.printableWidth, width);

    surface.setFont(kCalibrationFont);
    const PaperTenthsMm size = exactPaperSize(paper);
    const std::string heading =
        std::string("Fernvale calibration page: ") + std::string(paperName(paper)) + ", printed without offsets";
    const std::string reported =
        "This printer reports that line " + checkTopText(m) + " below the paper's top edge; " + "measure it too.";
    const std::string lines[] = {
        heading,
        "Measure the centre of the top-left cross from the left and from the top edge of the paper.",
        "Type the two distances into Calibration in the layout editor's Prefs: it sets the offsets.",
        "By hand: offset right (mm) = the distance printed beside a cross from the left - measured;",
        "offset down (mm) = the distance printed beside it from the top - the distance measured.",
        "",
        "The solid line along the top of the rulers is where the top edge of every check lands.",
        reported,
        "Checks are placed down from it and right from the paper's left edge, then moved by the offsets.",
    };
    int top = paperY(550, m);
    for (const std::string& line : lines) {
        if (!line.empty())
            drawLabel(surface, {paperX(300, m), top, paperX(size.width - 300, m), top + dy(50)}, line);
        top += dy(55);
    }

    for (const CalibrationCross& cross : calibrationCrosses(paper)) {
        const int cx = paperX(cross.fromLeftTenthsMm, m);
        const int cy = paperY(cross.fromTopTenthsMm, m);
        verticalLine(surface, cx, cy - dy(60), cy + dy(60) + 1, width);
        horizontalLine(surface, cy, cx - dx(60), cx + dx(60) + 1, width);
        // The distances beside the cross, on the side towards the sheet's middle.
        const bool leftHalf = cross.fromLeftTenthsMm < size.width / 2;
        const bool centre = cross.fromLeftTenthsMm == size.width / 2;
        const int labelWidth = dx(550);
        const int labelLeft = centre || leftHalf ? cx + dx(30) : cx - dx(30) - labelWidth;
        const TextFlags align = centre || leftHalf ? AlignLeft : AlignRight;
        drawLabel(surface, {labelLeft, cy + dy(20), labelLeft + labelWidth, cy + dy(60)},
                  calibrationDistanceText(cross.fromLeftTenthsMm, "left"), align);
        drawLabel(surface, {labelLeft, cy + dy(60), labelLeft + labelWidth, cy + dy(100)},
                  calibrationDistanceText(cross.fromTopTenthsMm, "top"), align);
    }
    return surface.endDocument();
}

} // namespace fernvale
