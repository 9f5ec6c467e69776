// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/checkpaper/CheckFormatFile.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/print/CheckExtraItems.h"
#include "core/print/PrintPlacement.h"
#include "core/text/Result.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fernvale {

// A font's line as printed text takes it, in points: ascent above the baseline, descent below.
// A text field prints with its line's top at the field's top, so its lower-left corner lies the
// whole line below.
struct LineBox {
    double ascentPt{0};
    double descentPt{0};
    double heightPt() const { return ascentPt + descentPt; }
};
using LineBoxLookup = std::function<LineBox(const FontSpec& font)>;

// A check's field positions start at the top of the printable area: on a PDF that stands for no
// printer in particular, a quarter inch below the paper's edge.
inline constexpr double kDefaultTopEdgePt = 18.0;

// What a check paper sets of Fernvale's set-up: the check form's settings (positions, written
// amount length, font, orientation), where the check lies on the sheet, and the fixed texts and
// address items it prints besides the fields.
struct CheckLayout {
    CheckFormSettings settings;
    PrintPlacement placement;
    CheckExtraItems extras;
};

// What converting needs of the printer and the fonts.
struct CheckPaperGeometry {
    LineBoxLookup lineBox;
    FontLookup findFont;
    double topEdgePt{kDefaultTopEdgePt}; // the paper's unprintable top edge
};

struct CheckPaperImport {
    CheckLayout layout;
    // Every item and option of the file that does not print as the file says, one sentence each.
    std::vector<std::string> notes;
    // The paper prints upside down as Fernvale sends the page: the sheet goes in turned round.
    bool sheetTurned{false};
};

// The layout that prints each field Fernvale has at its item's lower-left corner: the file's
// coordinates after its rotation and translation, at the named check position (the first when
// none is named). A rotation of 0 prints portrait, -90 landscape; 180 and 90 print the same
// with the sheet turned round. A single upright check lower on the sheet than the check band
// reaches is carried down by the placement (the middle position one pitch down, or in the
// sheet's lower half the bottom position two), the fields it does not place with it. Fields the file does not place
// keep their place in `current`; offsets and paper stay. The file's TEXT and ADDRESS items replace
// the extra items of `current`, each with its lower-left corner at its item's and in its item's
// font (the file's font, else the check font, for a font not given, generic or not installed). Fails (NotFound) on a
// position the file does not name, (Refused) on a rotation other than a quarter turn, a fourth position or a position
// on a turned page.
Result<CheckPaperImport> importCheckFormat(const CheckFormat& format, const std::optional<std::string>& position,
                                           const CheckLayout& current, const CheckPaperGeometry& geometry);

// The layout as a check format that GnuCash reads and importCheckFormat turns back into the same
// layout: the check number when printed, date, payee, both amounts, memo and, when used, the
// signature as a picture, then every extra item as a TEXT or ADDRESS item with its font. The
// verification number has no item type in the format and is left
// out. Calibration offsets belong to the printer and are left out as well; so is the check
// position of a landscape layout, since GnuCash counts positions down the upright sheet.
CheckFormat exportCheckFormat(const CheckLayout& layout, const std::string& title, const CheckPaperGeometry& geometry);

} // namespace fernvale
