// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/print/PrintSurface.h"
#include "core/text/Result.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fernvale {

class ProfileFile;

// Paper sizes to the tenth of a millimetre: Letter 215.9 by 279.4, Legal 215.9 by 355.6, A4 210
// by 297, A5 148 by 210.
struct PaperTenthsMm {
    int width;
    int height;
};
PaperTenthsMm exactPaperSize(PaperSize paper);

// Where the check sits on the sheet: three-per-page voucher stock holds one in each third.
enum class CheckPosition { Top, Middle, Bottom };

// The offsets are entered in tenths of a millimetre within this many either side of 0.
inline constexpr int kMaxOffsetTenthsMm = 250;

// The check pitch is kept within 0 to this many hundredths of a point (20 inches).
inline constexpr int kMaxCheckPitchHundredthsPt = 144'000;

// Where every print of a check lands on paper, on top of the layout (which stays in design
// pixels): the whole check moved right and down by the offsets, and down by the check position's
// share of the sheet's height (top 0, middle one third, bottom two thirds), on the chosen paper.
// A check paper with checks of another height sets the pitch: the middle check then lies one
// pitch down, the bottom one two. The defaults are the placement of an installation that never
// set one.
struct PrintPlacement {
    int offsetXTenthsMm{0}; // positive moves right
    int offsetYTenthsMm{0}; // positive moves down
    PaperSize paper{PaperSize::Letter};
    CheckPosition position{CheckPosition::Top};
    int checkPitchHundredthsPt{0}; // 0: a third of the sheet's height

    friend bool operator==(const PrintPlacement&, const PrintPlacement&) = default;
};

// A displacement in device pixels.
struct DeviceShift {
    int x{0};
    int y{0};

    friend bool operator==(const DeviceShift&, const DeviceShift&) = default;
};

// The placement's displacement of the whole check at dpiX by dpiY dots per inch, each axis's
// millimetres and sheet share added exactly and converted to dots once, rounded to the nearest
// dot with a tie going to the even neighbour. The sheet's height is the paper's height, or its
// width in landscape. OffsetX 2.5 mm, OffsetY -1.0 mm, middle of Letter at 600 dpi: x = 59.06
// gives 59, y = -23.62 + 2200 gives 2176.
DeviceShift placementShift(const PrintPlacement& placement, Orientation orientation, int dpiX, int dpiY);

// Fernvale.ini's [Printing] section: OffsetXmm and OffsetYmm as decimal text with "." (one
// decimal written), Paper = Letter|Legal|A4, CheckPosition = Top|Middle|Bottom, CheckPitchPt in
// points with two decimals (absent for a third of the sheet). A missing or
// unreadable key keeps its default; an offset outside -25.0 to +25.0 counts as unreadable (a
// stray value must not throw every print off the check). Offsets are rounded to tenths.
PrintPlacement loadPrintPlacement(const ProfileFile& profile);
void storePrintPlacement(const PrintPlacement& placement, ProfileFile& profile);

// The placement kept in the settings file at path; a missing file gives the defaults, a file
// that cannot be read is an error.
Result<PrintPlacement> readPrintPlacement(const std::filesystem::path& settingsFile);
// Writes the [Printing] keys into the settings file, keeping everything else in it.
Status writePrintPlacement(const std::filesystem::path& settingsFile, const PrintPlacement& placement);

// Offsets as the settings file and the preferences panel write them: "2.5", "-1.0", "0.0".
std::string formatOffsetMm(int tenthsMm);
// "2.5", "-1", "+0.25" (rounded to tenths); nothing for other text or a value beyond +-25.0 mm.
std::optional<int> parseOffsetMm(std::string_view text);

std::string_view paperName(PaperSize paper);
std::optional<PaperSize> paperFromName(std::string_view name); // Letter, Legal or A4, any case
std::string_view checkPositionName(CheckPosition position);
std::optional<CheckPosition> checkPositionFromName(std::string_view name);
// The position with that index from the top (0 to 2).
std::optional<CheckPosition> checkPositionAt(std::size_t index);
std::size_t checkPositionIndex(CheckPosition position);

// Hundredths of a point as "252.00"; "252", "204.5", "+1" read back, nothing for other text or a
// value outside 0 to kMaxCheckPitchHundredthsPt.
std::string formatHundredthsPt(int hundredths);
std::optional<int> parseHundredthsPt(std::string_view text);

} // namespace fernvale
