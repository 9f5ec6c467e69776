// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/CheckPicture.h"

#include "core/print/PageConversion.h"
#include "core/print/PrintPlacement.h"
#include "core/settings/ProfileFile.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace fernvale {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kMinDistanceMm = 1.0;
constexpr double kMaxDistanceMm = 1000.0;
// Two clicks closer than this cannot give the scale with any accuracy.
constexpr double kMinPointDistancePixels = 10.0;
constexpr std::size_t kMaxFileNameLength = 64;

// Both bounds are inclusive, in dots per inch.
bool isUsableDpi(double dpi) {
    return std::isfinite(dpi) && dpi >= kMinPictureDpi && dpi <= kMaxPictureDpi;
}

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

} // namespace

bool PictureScale::isUsable() const {
    // The positive checks come before dividing. For example, 0.0847 mm a pixel is 25.4 / 0.0847,
    // about 300 dpi.
    return mmPerPixelX > 0 && mmPerPixelY > 0 && isUsableDpi(kMmPerInch / mmPerPixelX) &&
           isUsableDpi(kMmPerInch / mmPerPixelY);
}

std::optional<PictureScale> scaleFromDotsPerMetre(int dotsPerMetreX, int dotsPerMetreY) {
    if (dotsPerMetreX <= 0 || dotsPerMetreY <= 0)
        return std::nullopt;
    // A metre is 1000 mm, so 11811 dots per metre gives 0.0847 mm a pixel (300 dpi), and 2835
    // gives 0.3527 mm (72 dpi).
    const PictureScale scale{1000.0 / dotsPerMetreX, 1000.0 / dotsPerMetreY};
    if (!scale.isUsable())
        return std::nullopt;
    return scale;
}

std::optional<PictureScale> scaleFromDpi(double dpi) {
    if (!isUsableDpi(dpi))
        return std::nullopt;
    // For example, 150 dpi gives 0.1693 mm a pixel on both axes.
    return PictureScale{kMmPerInch / dpi, kMmPerInch / dpi};
}

Result<PictureScale> scaleFromTwoPoints(PicturePoint a, PicturePoint b, double distanceMm) {
    if (!std::isfinite(distanceMm) || distanceMm < kMinDistanceMm || distanceMm > kMaxDistanceMm)
        return makeError(ErrorCode::OutOfRange, "the distance between the two points is 1 to 1000 mm");
    // Points at (0,0) and (300,400) lie 500 pixels apart; with 85.6 mm between them that is 0.1712
    // mm a pixel, about 148 dpi.
    const double pixels = std::hypot(b.x - a.x, b.y - a.y);
    if (!std::isfinite(pixels) || pixels < kMinPointDistancePixels)
        return makeError(ErrorCode::OutOfRange,
                         "the two points lie too close together: click two marks far apart on the check");
    const double mmPerPixel = distanceMm / pixels;
    const PictureScale scale{mmPerPixel, mmPerPixel};
    // For example, 1 mm over 2000 pixels is 0.0005 mm a pixel, or 50800 dpi, which is refused with
    // that figure in the message.
    if (!scale.isUsable()) {
        // Built piece by piece: GCC 12 at -O3 takes `"..." + std::string` for an overlapping copy.
        std::string detail = "the two points and the distance give a picture of ";
        detail += std::to_string(scaleDpi(scale));
        detail += " dots per inch: check the distance you typed";
        return makeError(ErrorCode::OutOfRange, std::move(detail));
    }
    return scale;
}

int scaleDpi(const PictureScale& scale) {
    // The negated comparison also sends NaN to 0.
    if (!(scale.mmPerPixelX > 0))
        return 0;
    const double dpi = kMmPerInch / scale.mmPerPixelX;
    // Capping at 1e9 before rounding keeps the result within an int; only the x axis is shown.
    return std::isfinite(dpi) ? static_cast<int>(std::lround(std::min(dpi, 1e9))) : 0;
}

BandRect pictureOnBand(int widthPixels, int heightPixels, const PictureScale& scale, int topMarginTenthsMm) {
    // Millimetres to band pixels: 96 of them to the inch, as the band prints.
    const auto bandPixels = [](double mm) { return mm * kScreenDpi / kMmPerInch; };
    // The margin is clamped to 0 to 25 mm, and negative picture sizes count as 0.
    const int margin = std::clamp(topMarginTenthsMm, 0, kMaxTopMarginTenthsMm);
    return BandRect{0.0, -bandPixels(margin / 10.0), bandPixels(std::max(0, widthPixels) * scale.mmPerPixelX),
                    bandPixels(std::max(0, heightPixels) * scale.mmPerPixelY)};
}

bool isPlainFileName(std::string_view name) {
    // The leading dot rules out "." and "..". Since "/" and "\" are not name characters, no folder
    // part can pass.
    if (name.empty() || name.size() > kMaxFileNameLength || name.front() == '.')
        return false;
    return std::all_of(name.begin(), name.end(), isNameCharacter);
}

std::optional<CheckPictureSettings> loadCheckPictureSettings(const ProfileFile& profile) {
    // Any missing or unusable piece among the name and the two scales drops the whole setting
    // rather than showing a picture at a guessed size.
    const auto file = profile.text(setting::kCheckPictureFile);
    if (!file || !isPlainFileName(*file))
        return std::nullopt;
    const auto x = profile.decimal(setting::kCheckPictureScaleX);
    const auto y = profile.decimal(setting::kCheckPictureScaleY);
    if (!x || !y)
        return std::nullopt;
    CheckPictureSettings settings;
    settings.fileName = *file;
    settings.scale = PictureScale{*x, *y};
    if (!settings.scale.isUsable())
        return std::nullopt;
    // A missing margin key leaves the default of 0. A margin out of range becomes 0 rather than
    // the nearest bound, so 30 mm loads as 0, not 25 mm.
    if (const auto margin = profile.text(setting::kCheckPictureTopMargin)) {
        const int tenths = parseOffsetMm(*margin).value_or(0);
        settings.topMarginTenthsMm = tenths >= 0 && tenths <= kMaxTopMarginTenthsMm ? tenths : 0;
    }
    return settings;
}

void storeCheckPictureSettings(const std::optional<CheckPictureSettings>& settings, ProfileFile& profile) {
    // Settings that load would refuse are treated as none, so storing them erases the picture's
    // keys instead of keeping values that would not load.
    if (!settings || !isPlainFileName(settings->fileName) || !settings->scale.isUsable()) {
        for (const SettingKey& key : {setting::kCheckPictureFile, setting::kCheckPictureScaleX,
                                      setting::kCheckPictureScaleY, setting::kCheckPictureTopMargin})
            profile.remove(key);
        return;
    }
    // A plain file name, finite decimals and a margin's text are always taken.
    (void)profile.setText(setting::kCheckPictureFile, settings->fileName);
    (void)profile.setDecimal(setting::kCheckPictureScaleX, settings->scale.mmPerPixelX);
    (void)profile.setDecimal(setting::kCheckPictureScaleY, settings->scale.mmPerPixelY);
    (void)profile.setText(setting::kCheckPictureTopMargin,
                          formatOffsetMm(std::clamp(settings->topMarginTenthsMm, 0, kMaxTopMarginTenthsMm)));
}

Result<std::optional<CheckPictureSettings>> readCheckPictureSettings(const std::filesystem::path& settingsFile) {
    return readProfileFile(settingsFile, loadCheckPictureSettings);
}

Status writeCheckPictureSettings(const std::filesystem::path& settingsFile,
                                 const std::optional<CheckPictureSettings>& settings) {
    // All four keys are written or removed inside one update of the file.
    return updateProfileFile(settingsFile,
                             [&settings](ProfileFile& profile) { storeCheckPictureSettings(settings, profile); });
}

} // namespace fernvale
