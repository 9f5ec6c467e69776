// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fernvale {

class ProfileFile;

// A scan or photo of the user's own check, shown under the layout editor's boxes at the size the
// check has on paper and never printed. Fernvale keeps a copy of it in the data folder under
// this name, and names it in the settings file's [CheckPicture] section.
inline constexpr const char* kCheckPictureFileName = "checkpicture.png";

// A picture's resolution is taken within these bounds (dots per inch): below, a check would be a
// few dozen pixels wide; above, no scanner or camera makes it.
inline constexpr double kMinPictureDpi = 25.0;
inline constexpr double kMaxPictureDpi = 4800.0;

// Millimetres on paper per picture pixel, along each axis.
struct PictureScale {
    double mmPerPixelX{0};
    double mmPerPixelY{0};

    // Both axes within kMinPictureDpi to kMaxPictureDpi.
    bool isUsable() const;
    friend bool operator==(const PictureScale&, const PictureScale&) = default;
};

// The scale a picture file gives by its own resolution, in dots per metre as PNG's pHYs, JFIF and
// TIFF store it (and QImage reports it). Nothing when either axis lies outside the usable range.
std::optional<PictureScale> scaleFromDotsPerMetre(int dotsPerMetreX, int dotsPerMetreY);
// The scale of a picture rendered at dpi dots per inch (a PDF page).
std::optional<PictureScale> scaleFromDpi(double dpi);

// A point on the picture, in its pixels (fractions allowed: a click on a picture shown smaller).
struct PicturePoint {
    double x{0};
    double y{0};
};

// Two points a known distance apart on paper: the same scale on both axes, distanceMm over
// their distance in pixels. Refused (OutOfRange) for a distance outside 1 to 1000 mm, points
// fewer than 10 pixels apart (too close to measure by) and a result outside the usable range.
Result<PictureScale> scaleFromTwoPoints(PicturePoint a, PicturePoint b, double distanceMm);

// The resolution a scale stands for along x, rounded to whole dots per inch, for showing it.
int scaleDpi(const PictureScale& scale);

// A rectangle on the check band, in its pixels (96 per inch), fractions kept.
struct BandRect {
    double left{0};
    double top{0};
    double width{0};
    double height{0};
};

// Where a picture of widthPixels by heightPixels lies on the band at that scale. The picture is
// the check: its top-left corner is the check's, which lies on the band's left edge (the paper's)
// and topMarginTenthsMm above the band's top edge, since the band starts at the top of the
// printer's printable area, not at the paper's edge.
BandRect pictureOnBand(int widthPixels, int heightPixels, const PictureScale& scale, int topMarginTenthsMm);

// The printer's top margin is taken within 0 to this many tenths of a millimetre.
inline constexpr int kMaxTopMarginTenthsMm = 250;

// What the settings file keeps of the check picture.
struct CheckPictureSettings {
    std::string fileName{kCheckPictureFileName}; // in the data folder
    PictureScale scale;
    int topMarginTenthsMm{0};

    friend bool operator==(const CheckPictureSettings&, const CheckPictureSettings&) = default;
};

// True for a bare file name that stays inside the data folder: no folder part, no "." or "..",
// no leading dot, at most 64 characters of letters, digits, ".", "-" and "_".
bool isPlainFileName(std::string_view name);

// The [CheckPicture] section: File, MillimetresPerPixelX, MillimetresPerPixelY, TopMarginMm.
// Nothing when the section names no picture, or one that is not a plain file name, or has no
// usable scale (a stray value must not put a picture at a wrong size under the boxes); a top
// margin outside its range or unreadable counts as 0.
std::optional<CheckPictureSettings> loadCheckPictureSettings(const ProfileFile& profile);
// Stores the settings, or removes the section's keys when there is no picture.
void storeCheckPictureSettings(const std::optional<CheckPictureSettings>& settings, ProfileFile& profile);

// The settings file's check picture; a missing file has none, a file that cannot be read is an
// error.
Result<std::optional<CheckPictureSettings>> readCheckPictureSettings(const std::filesystem::path& settingsFile);
// Changes only the [CheckPicture] keys of the settings file, keeping everything else in it.
Status writeCheckPictureSettings(const std::filesystem::path& settingsFile,
                                 const std::optional<CheckPictureSettings>& settings);

} // namespace fernvale
