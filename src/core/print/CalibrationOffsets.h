// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/print/CheckPicture.h"
#include "core/print/PrintPlacement.h"
#include "core/print/TestPrint.h"
#include "core/text/Result.h"

#include <vector>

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

// A grey picture, one byte a pixel (0 black, 255 white), row after row from the top.
struct GreyPicture {
    int width{0};
    int height{0};
    std::vector<unsigned char> pixels;
};

// Finds the cross printed at `printed` on a scan of the calibration page that lay against the
// scanner's top-left corner, scale being the scan's millimetres per pixel: the centre of a dark
// horizontal and a dark vertical line, each 8 to 16 mm long (the page's are 12 mm), crossing at
// their middles within 20 mm of where the cross was printed. The rulers' long lines and the
// short strokes of ticks and letters are no such line. NotFound when there is none, Malformed for
// a picture whose size and pixels disagree.
Result<CrossMeasurement> findCrossOnScan(const GreyPicture& scan, const PictureScale& scale, CalibrationCross printed);

} // namespace fernvale
