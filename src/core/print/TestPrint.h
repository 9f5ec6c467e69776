// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/CheckComposer.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/print/BandedReport.h"
#include "core/print/CheckReport.h"
#include "core/print/PrintPlacement.h"

#include <array>
#include <string>
#include <vector>

namespace fernvale {

// The mark across the band of a test print, in code page 1252 (0x96 is the en dash).
inline constexpr const char* kTestPrintMark = "TEST \x96 NOT A CHECK";
// Job names of the two alignment pages, as the print queue shows them; a test print's name goes
// on with its payee.
inline constexpr const char* kTestPrintTitle = "Test print";
inline constexpr const char* kCalibrationTitle = "Fernvale calibration page";

// The entries of a test print made from the layout editor, where no check is being written.
CheckEntry sampleCheckEntry(const Date& date);
// The sample payee's address, which the layout's address items show on such a test print.
std::vector<std::string> sampleCheckAddress();

// A thin solid outline of its own rectangle: a field's box on a test print.
class OutlineItem : public BandItem {
public:
    void drawItem(PrintSurface& surface, const DeviceRect& rect, const std::string& text) override;
};

// Turns a check report filled for print into its test print: the mark across the band's lower
// part (beneath the fields, in light grey), a thin outline of each shown field's box (the signature's: its
// picture), and rulers in inches and millimetres along the sheet's top and left edges. The boxes
// are the layout's, as the band items were bound to them.
void markAsTestPrint(CheckReport& check, const std::array<FieldBox, kCheckFieldCount>& boxes);

// Rulers along the top and left edges of the printable area, measuring from the paper's edges:
// millimetre ticks (numbered every 10 mm) at the edge and inch ticks (every 1/8 inch, numbered
// every inch) beside them. Drawn in the printable area's device pixels of the page.
void drawSheetRulers(PrintSurface& surface, const PageMetrics& metrics);

// The crosses of the calibration page, from the paper's left and top edges in tenths of a
// millimetre: 30 mm in from each corner and one in the sheet's middle.
struct CalibrationCross {
    int fromLeftTenthsMm;
    int fromTopTenthsMm;
};
std::array<CalibrationCross, 5> calibrationCrosses(PaperSize paper);

// Prints the calibration page on the paper, portrait, without any offset: the crosses with
// their distances from the paper's edges printed beside them, the rulers, how to turn what the
// user measures into the offsets, and a line along the top of the printable area (where every
// check's top lands) with its distance from the paper's edge. A failure of the surface is returned.
Status printCalibrationPage(PrintSurface& surface, PaperSize paper);

// How far below the paper's top edge the page's printable area starts, as the printer reports
// it: the top edge of every check printed on it before the offsets ("6.4 mm").
std::string checkTopText(const PageMetrics& metrics);

// The cross's label: "30.0 mm from left (1.18 in)" and "30.0 mm from top (1.18 in)".
std::string calibrationDistanceText(int tenthsMm, const char* edge);

} // namespace fernvale
