// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/CalibrationOffsets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace fernvale {

namespace {

// "31.5": tenths of a millimetre of any size as text.
std::string formatMillimetres(int tenths) {
    std::string text = std::to_string(tenths / 10);
    text += '.';
    text += std::to_string(std::abs(tenths % 10));
    return text;
}

// One axis: the offset, or the reason it cannot be one.
Result<int> axisOffset(int printedTenths, int measuredTenths, const char* edge) {
    if (measuredTenths <= 0) {
        std::string detail = "the distance from the ";
        detail += edge;
        detail += " edge is measured in millimetres above 0";
        return makeError(ErrorCode::OutOfRange, std::move(detail));
    }
    const long offset = static_cast<long>(printedTenths) - measuredTenths;
    if (std::labs(offset) > kMaxOffsetTenthsMm) {
        std::string detail = "the cross was printed ";
        detail += calibrationDistanceText(printedTenths, edge);
        detail += " and measured at ";
        detail += formatMillimetres(measuredTenths);
        detail += " mm, but an offset moves a check ";
        detail += formatOffsetMm(kMaxOffsetTenthsMm);
        detail += " mm at most: measure the top-left cross from the paper's ";
        detail += edge;
        detail += " edge";
        return makeError(ErrorCode::OutOfRange, std::move(detail));
    }
    return static_cast<int>(offset);
}

} // namespace

Result<PrintPlacement> calibratedPlacement(const PrintPlacement& placement, CalibrationCross printed,
                                           CrossMeasurement measured) {
    auto x = axisOffset(printed.fromLeftTenthsMm, measured.fromLeftTenthsMm, "left");
    if (!x)
        return x.error();
    auto y = axisOffset(printed.fromTopTenthsMm, measured.fromTopTenthsMm, "top");
    if (!y)
        return y.error();
    PrintPlacement calibrated = placement;
    calibrated.offsetXTenthsMm = *x;
    calibrated.offsetYTenthsMm = *y;
    return calibrated;
}

namespace {

// Print is at least this much darker than the paper around it.
constexpr int kLeastInk = 60;
constexpr double kMinLineMm = 8.0;
constexpr double kMaxLineMm = 16.0;
constexpr double kSearchMm = 20.0;
constexpr double kMatchMm = 1.0;

// The middle of a dark run along one line of pixels, and the line it lies on.
struct Run {
    double line;   // the row (or column) in pixels, at the pixel's middle
    double middle; // along it, in pixels
};

// Every run of pixels darker than darkBelow, of the right length, along the lines first..last
// (rows when `rows`), whose middle lies within along0..along1.
std::vector<Run> findRuns(const GreyPicture& scan, int darkBelow, bool rows, int first, int last, double minPixels,
                          double maxPixels, double along0, double along1) {
    std::vector<Run> runs;
    const int length = rows ? scan.width : scan.height;
    const auto dark = [&scan, rows, darkBelow](int line, int at) {
        const std::size_t index =
            rows ? static_cast<std::size_t>(line) * static_cast<std::size_t>(scan.width) + static_cast<std::size_t>(at)
                 : static_cast<std::size_t>(at) * static_cast<std::size_t>(scan.width) + static_cast<std::size_t>(line);
        return scan.pixels[index] < darkBelow;
    };
    for (int line = first; line <= last; ++line) {
        int start = -1;
        for (int at = 0; at <= length; ++at) {
            const bool isDark = at < length && dark(line, at);
            if (isDark && start < 0)
                start = at;
            if (!isDark && start >= 0) {
                const int pixels = at - start;
                const double middle = (start + at) / 2.0;
                if (pixels >= minPixels && pixels <= maxPixels && middle >= along0 && middle <= along1)
                    runs.push_back({line + 0.5, middle});
                start = -1;
            }
        }
    }
    return runs;
}

} // namespace

Result<CrossMeasurement> findCrossOnScan(const GreyPicture& scan, const PictureScale& scale, CalibrationCross printed) {
    if (scan.width <= 0 || scan.height <= 0 ||
        scan.pixels.size() != static_cast<std::size_t>(scan.width) * static_cast<std::size_t>(scan.height))
        return makeError(ErrorCode::Malformed, "the scan's size and pixels disagree");
    if (!scale.isUsable())
        return makeError(ErrorCode::OutOfRange, "the scan's resolution is not known");
    const double pxPerMmX = 1.0 / scale.mmPerPixelX;
    const double pxPerMmY = 1.0 / scale.mmPerPixelY;
    const double cx = printed.fromLeftTenthsMm / 10.0 * pxPerMmX;
    const double cy = printed.fromTopTenthsMm / 10.0 * pxPerMmY;
    const auto clampRow = [&scan](double y) { return std::clamp(static_cast<int>(y), 0, scan.height - 1); };
    const auto clampColumn = [&scan](double x) { return std::clamp(static_cast<int>(x), 0, scan.width - 1); };

    const int top = clampRow(cy - kSearchMm * pxPerMmY);
    const int bottom = clampRow(cy + kSearchMm * pxPerMmY);
    const int left = clampColumn(cx - kSearchMm * pxPerMmX);
    const int right = clampColumn(cx + kSearchMm * pxPerMmX);
    // The paper is the commonest grey near the cross. A scan shows a thin printed line as grey,
    // not black, often spread over two pixels: a pixel is dark a quarter of the way from the paper
    // to the darkest pixel there, so such a line counts and the paper's speckle does not.
    std::array<int, 256> histogram{};
    int darkest = 255;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const unsigned char grey = scan.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(scan.width) +
                                                   static_cast<std::size_t>(x)];
            ++histogram[grey];
            darkest = std::min<int>(darkest, grey);
        }
    const int paper = static_cast<int>(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
    const int darkBelow = (3 * paper + darkest) / 4;

    // Horizontal lines in the rows near the cross, vertical ones in the columns near it; each
    // run is taken whole, so a ruler's long line never passes for a short one.
    const std::vector<Run> across =
        findRuns(scan, darkBelow, true, top, bottom, kMinLineMm * pxPerMmX, kMaxLineMm * pxPerMmX,
                 cx - kSearchMm * pxPerMmX, cx + kSearchMm * pxPerMmX);
    const std::vector<Run> down = findRuns(scan, darkBelow, false, left, right, kMinLineMm * pxPerMmY,
                                           kMaxLineMm * pxPerMmY, cy - kSearchMm * pxPerMmY, cy + kSearchMm * pxPerMmY);

    // A crossing: a horizontal run's row at a vertical run's middle, and its middle at that run's
    // column. The nearest to where the cross was printed wins; its centre is the average of the
    // rows and columns of the lines' whole thickness.
    std::optional<std::pair<double, double>> best;
    double bestDistance = 0;
    for (const Run& h : across)
        for (const Run& v : down) {
            if (std::abs(h.line - v.middle) > kMatchMm * pxPerMmY || std::abs(v.line - h.middle) > kMatchMm * pxPerMmX)
                continue;
            const double distance = std::hypot(v.line - cx, h.line - cy);
            if (!best || distance < bestDistance) {
                best = std::pair{v.line, h.line};
                bestDistance = distance;
            }
        }
    if (!best || paper - darkest < kLeastInk) {
        std::string detail = "no cross was found near ";
        detail += calibrationDistanceText(printed.fromLeftTenthsMm, "left");
        detail += ", ";
        detail += calibrationDistanceText(printed.fromTopTenthsMm, "top");
        detail += ": scan the whole page lying against the scanner's top-left corner";
        return makeError(ErrorCode::NotFound, std::move(detail));
    }
    double sumX = 0;
    double sumY = 0;
    int columns = 0;
    int rows = 0;
    for (const Run& h : across)
        if (std::abs(h.line - best->second) <= kMatchMm * pxPerMmY &&
            std::abs(h.middle - best->first) <= kMatchMm * pxPerMmX) {
            sumY += h.line;
            ++rows;
        }
    for (const Run& v : down)
        if (std::abs(v.line - best->first) <= kMatchMm * pxPerMmX &&
            std::abs(v.middle - best->second) <= kMatchMm * pxPerMmY) {
            sumX += v.line;
            ++columns;
        }
    const double x = sumX / columns * scale.mmPerPixelX;
    const double y = sumY / rows * scale.mmPerPixelY;
    return CrossMeasurement{static_cast<int>(std::lround(x * 10.0)), static_cast<int>(std::lround(y * 10.0))};
}

} // namespace fernvale
