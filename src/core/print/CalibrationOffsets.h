// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/print/PrintPlacement.h"
#include "core/print/TestPrint.h"
#include "core/text/Result.h"

namespace fernvale {

// What the user measured on a printed calibration page: the centre of one of its crosses from
// the paper's left and top edges, in tenths of a millimetre.
struct CrossMeasurement {
    int fromLeftTenthsMm{0};
    int fromTopTenthsMm{0};
};

// The offsets that move what the printer prints back onto the places the calibration page meant:
// each is the distance printed beside the cross minus the distance measured, so a cross found
// 1.5 mm too far right gives -1.5 mm (left) and one found too high gives a positive offset
// (down). The page is printed without offsets, so these replace the offsets set before.
// Refused (OutOfRange, naming the distance) when a measurement is not above 0 or an offset would
// pass kMaxOffsetTenthsMm either way: such a measurement is of another cross or another edge.
Result<PrintPlacement> calibratedPlacement(const PrintPlacement& placement, CalibrationCross printed,
                                           CrossMeasurement measured);

} // namespace fernvale
