// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/envelope/EnvelopePrinting.h"

#include <algorithm>

namespace fernvale {

void buildEnvelopeReport(BandedReport& report, const EnvelopePage& page) {
    // The page's orientation is set here, whatever the print dialog chose.
    report.orientation =
        page.orientation == EnvelopeOrientation::Landscape ? Orientation::Landscape : Orientation::Portrait;
    // A5 with zero side margins is the paper the line positions were designed for.
    report.setPaperSize(PaperSize::A5);
    report.setLeftMarginMm(0);
    report.setRightMarginMm(0);
    report.title = envelopeJobTitle(page);

    // There is one white detail band at the top-left corner. It clips, so text reaching past 1000
    // × 436 design pixels is cut off.
    ReportBand& band = report.addBand(BandKind::Detail);
    band.left = 0;
    band.top = 0;
    band.width = EnvelopePage::kBandWidth;
    band.height = EnvelopePage::kBandHeight;
    band.color = kRgbWhite;
    band.clipMode = ClipMode::Clip;
    // All four lines become text items, empty ones included. An empty caption prints nothing.
    for (const EnvelopeLine& line : page.lines) {
        TextItem& item = band.add<TextItem>();
        item.caption = line.text;
        item.left = line.left;
        item.top = line.top;
        item.alignment = TextAlignment::Left;
        item.autoSize = true;
        item.transparent = true;
        item.wordWrap = false;
        item.font = PrintFont{line.font.family, line.font.points, line.font.bold, kRgbBlack};
    }
}

std::string envelopeJobTitle(const EnvelopePage& page) {
    const auto isBlank = [](const std::string& text) {
        // Only spaces and tabs count as blank. An empty string is blank too, since all_of on an
        // empty range is true.
        return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
    };
    for (const EnvelopeLine& line : page.lines)
        if (!isBlank(line.text))
            return "Envelope " + line.text;
    return "Envelope";
}

Status printEnvelopePage(const EnvelopePage& page, PrintSurface& surface) {
    BandedReport report;
    buildEnvelopeReport(report, page);
    return report.print(surface);
}

Result<EnvelopePage> printEnvelope(EnvelopeSide side, const std::vector<std::string>& boxLines,
                                   const EnvelopeSettings& settings, const TextMeasurer& measurer,
                                   PrintSurface& surface) {
    EnvelopePage page = layoutEnvelopePage(side, boxLines, settings, measurer);
    // The laid-out page is returned only when printing succeeds. Otherwise the caller gets the
    // print error instead.
    if (Status printed = printEnvelopePage(page, surface); !printed)
        return printed.error();
    return page;
}

} // namespace fernvale
