// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/CalibrationOffsets.h"

#include <cstdlib>
#include <string>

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
    if (measuredTenths <= 0)
        return makeError(ErrorCode::OutOfRange,
                         std::string("the distance from the ") + edge + " edge is measured in millimetres above 0");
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

} // namespace fernvale
