// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/PrintPlacement.h"

#include "core/print/PageConversion.h"
#include "core/settings/ProfileFile.h"
#include "core/text/TextFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace fernvale {

namespace {

// 72 points to the inch, in hundredths.
constexpr std::int64_t kHundredthsPtPerInch = 7200;

// 25.4 mm to the inch, in tenths.
constexpr std::int64_t kTenthsMmPerInch = 254;

// The four-iterator std::equal also requires equal lengths. Bytes go through unsigned char so
// std::tolower never sees a negative value.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// A position maps to the number of sheet thirds, or of check pitches, above the check. The same
// value is the position's index in checkPositionAt.
int sheetThirds(CheckPosition position) {
    switch (position) {
    case CheckPosition::Top:
        return 0;
    case CheckPosition::Middle:
        return 1;
    case CheckPosition::Bottom:
        return 2;
    }
    // Reached only for a value outside the three enumerators, which is then placed like Top.
    return 0;
}

// Offsets are clamped to plus or minus kMaxOffsetTenthsMm both for the shift and for the formatted
// text.
int clampOffset(int tenths) {
    return std::clamp(tenths, -kMaxOffsetTenthsMm, kMaxOffsetTenthsMm);
}

} // namespace

// Sizes are in tenths of a millimetre: Letter is 215.9 by 279.4 mm. An unknown value falls back to
// Letter's size.
PaperTenthsMm exactPaperSize(PaperSize paper) {
    switch (paper) {
    case PaperSize::A4:
        return {2100, 2970};
    case PaperSize::A5:
        return {1480, 2100};
    case PaperSize::Legal:
        return {2159, 3556};
    case PaperSize::Letter:
        return {2159, 2794};
    }
    return {2159, 2794};
}

DeviceShift placementShift(const PrintPlacement& placement, Orientation orientation, int dpiX, int dpiY) {
    const PaperTenthsMm sheet = exactPaperSize(placement.paper);
    // In landscape the sheet's width runs down the page, so it serves as the height that the
    // thirds divide.
    const std::int64_t sheetHeight = orientation == Orientation::Landscape ? sheet.width : sheet.height;
    const std::int64_t x = std::clamp(dpiX, 1, kMaxDpi);
    const std::int64_t y = std::clamp(dpiY, 1, kMaxDpi);
    const std::int64_t offsetX = clampOffset(placement.offsetXTenthsMm);
    const std::int64_t offsetY = clampOffset(placement.offsetYTenthsMm);
    // (offset + thirds * height / 3) tenths of a millimetre, times dots per inch over 254 tenths
    // per inch: one exact fraction for each axis, rounded once.
    DeviceShift shift;
    // An offset of 25 tenths (2.5 mm) at 600 dpi gives 15000 / 254 = 59.06, rounded to 59 dots.
    shift.x = clampDeviceCoordinate(roundHalfEven(offsetX * x, kTenthsMmPerInch));
    const std::int64_t pitch = std::clamp(placement.checkPitchHundredthsPt, 0, kMaxCheckPitchHundredthsPt);
    // Without a pitch the check starts at a third of the sheet. Letter portrait at Middle, offset
    // 0 and 300 dpi gives 2794 * 300 / 762 = 1100 dots.
    if (pitch == 0) {
        shift.y = clampDeviceCoordinate(
            roundHalfEven((3 * offsetY + sheetThirds(placement.position) * sheetHeight) * y, 3 * kTenthsMmPerInch));
        return shift;
    }
    // offset / 254 + index * pitch / 7200 inches, over the common denominator 254 * 7200.
    const std::int64_t numerator =
        (offsetY * kHundredthsPtPerInch + sheetThirds(placement.position) * pitch * kTenthsMmPerInch) * y;
    // With pitch 25200 (350 points, 3.5 inches) at Bottom, offset 0 and 300 dpi, the numerator 2 *
    // 25200 * 254 * 300 over 1828800 gives 2100 dots, that is 7 inches.
    shift.y = clampDeviceCoordinate(roundHalfEven(numerator, kTenthsMmPerInch * kHundredthsPtPerInch));
    return shift;
}

std::string formatOffsetMm(int tenthsMm) {
    const int tenths = clampOffset(tenthsMm);
    // The sign is written apart from the magnitude, so -5 formats as "-0.5", which dividing a
    // negative value would lose, and 25 as "2.5".
    const int magnitude = std::abs(tenths);
    // Appended piece by piece: GCC 12 at -O3 sees a false overlap (-Wrestrict) in
    // `"-" + std::to_string(...)`.
    std::string text = tenths < 0 ? "-" : "";
    text += std::to_string(magnitude / 10);
    text += '.';
    text += std::to_string(magnitude % 10);
    return text;
}

std::optional<int> parseOffsetMm(std::string_view text) {
    // Decimal text read exactly (no binary rounding), so that "2.55" rounds up to 2.6.
    constexpr std::size_t kMaxLength = 16;
    // The length cap keeps every accepted string short; together with the digit cap below, no
    // arithmetic can overflow.
    if (text.empty() || text.size() > kMaxLength)
        return std::nullopt;
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    // One leading sign is allowed; a second sign fails the end-of-text check.
    if (text[0] == '-' || text[0] == '+')
        ++i;
    int whole = 0;
    int wholeDigits = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++wholeDigits)
        whole = std::min(whole * 10 + (text[i] - '0'), 1000);
    int tenths = 0;
    bool roundUp = false;
    int fractionDigits = 0;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++fractionDigits) {
            // Only two fraction digits matter: the first gives the tenths and the second rounds
            // the magnitude. "2.549" gives 25 and "-1.25" gives -13.
            if (fractionDigits == 0)
                tenths = text[i] - '0';
            else if (fractionDigits == 1)
                roundUp = text[i] >= '5';
        }
    }
    // Trailing characters or no digits at all fail, so "-", "." and "1x" give nothing, while "5."
    // and ".5" are accepted.
    if (i != text.size() || wholeDigits + fractionDigits == 0)
        return std::nullopt;
    int value = whole * 10 + tenths + (roundUp ? 1 : 0);
    // The range check comes after rounding, so rounding that pushes the value past the limit is
    // refused rather than clamped.
    if (value > kMaxOffsetTenthsMm)
        return std::nullopt;
    return negative ? -value : value;
}

std::string_view paperName(PaperSize paper) {
    switch (paper) {
    case PaperSize::A4:
        return "A4";
    case PaperSize::A5:
        return "A5";
    case PaperSize::Legal:
        return "Legal";
    case PaperSize::Letter:
        return "Letter";
    }
    return "Letter";
}

// Names match without regard to case, so "letter" and "LEGAL" are accepted.
std::optional<PaperSize> paperFromName(std::string_view name) {
    // A5 is the page engine's, not a sheet a check is printed on.
    for (PaperSize paper : {PaperSize::Letter, PaperSize::Legal, PaperSize::A4})
        if (equalsIgnoringCase(name, paperName(paper)))
            return paper;
    return std::nullopt;
}

std::string_view checkPositionName(CheckPosition position) {
    switch (position) {
    case CheckPosition::Top:
        return "Top";
    case CheckPosition::Middle:
        return "Middle";
    case CheckPosition::Bottom:
        return "Bottom";
    }
    return "Top";
}

std::optional<CheckPosition> checkPositionFromName(std::string_view name) {
    for (CheckPosition position : {CheckPosition::Top, CheckPosition::Middle, CheckPosition::Bottom})
        if (equalsIgnoringCase(name, checkPositionName(position)))
            return position;
    return std::nullopt;
}

// Indices 0 to 2 map to Top, Middle and Bottom; anything larger gives nothing.
std::optional<CheckPosition> checkPositionAt(std::size_t index) {
    constexpr std::array<CheckPosition, 3> kPositions = {CheckPosition::Top, CheckPosition::Middle,
                                                         CheckPosition::Bottom};
    if (index >= kPositions.size())
        return std::nullopt;
    return kPositions[index];
}

std::size_t checkPositionIndex(CheckPosition position) {
    return static_cast<std::size_t>(sheetThirds(position));
}

// Two fraction digits are always written: 2505 gives "25.05" and 1800 gives "18.00". Values
// outside the range are clamped, a negative one to 0.
std::string formatHundredthsPt(int hundredths) {
    const int value = std::clamp(hundredths, 0, kMaxCheckPitchHundredthsPt);
    std::string text = std::to_string(value / 100);
    text += '.';
    if (value % 100 < 10)
        text += '0';
    text += std::to_string(value % 100);
    return text;
}

std::optional<int> parseHundredthsPt(std::string_view text) {
    constexpr std::size_t kMaxLength = 16;
    if (text.empty() || text.size() > kMaxLength)
        return std::nullopt;
    // Only a plus sign is accepted. A minus leaves no leading digit and is refused below.
    if (text.front() == '+')
        text.remove_prefix(1);
    std::int64_t whole = 0;
    std::size_t i = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        whole = whole * 10 + (text[i] - '0');
    // At least one whole digit is required, so ".5" fails here, unlike the offset parser.
    if (i == 0)
        return std::nullopt;
    std::int64_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        int digits = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits)
            if (digits < 2)
                fraction = fraction * 10 + (text[i] - '0');
        // A single fraction digit means tenths, so "18.5" gives 1850. Digits past the second are
        // dropped, not rounded: "18.509" gives 1850.
        if (digits == 1)
            fraction *= 10;
    }
    if (i != text.size())
        return std::nullopt;
    const std::int64_t value = whole * 100 + fraction;
    // At most 16 characters keep the 64-bit sum from overflowing; a value above the maximum is
    // refused rather than clamped.
    if (value > kMaxCheckPitchHundredthsPt)
        return std::nullopt;
    return static_cast<int>(value);
}

PrintPlacement loadPrintPlacement(const ProfileFile& profile) {
    PrintPlacement placement;
    // A missing key keeps the struct's default. Unreadable text falls back to 0, Letter, Top and 0
    // respectively.
    if (const auto text = profile.text(setting::kOffsetX))
        placement.offsetXTenthsMm = parseOffsetMm(*text).value_or(0);
    if (const auto text = profile.text(setting::kOffsetY))
        placement.offsetYTenthsMm = parseOffsetMm(*text).value_or(0);
    if (const auto text = profile.text(setting::kPaper))
        placement.paper = paperFromName(*text).value_or(PaperSize::Letter);
    if (const auto text = profile.text(setting::kCheckPosition))
        placement.position = checkPositionFromName(*text).value_or(CheckPosition::Top);
    if (const auto text = profile.text(setting::kCheckPitch))
        placement.checkPitchHundredthsPt = parseHundredthsPt(*text).value_or(0);
    return placement;
}

void storePrintPlacement(const PrintPlacement& placement, ProfileFile& profile) {
    // Every value here is plain ASCII without line breaks, which setText always takes.
    (void)profile.setText(setting::kOffsetX, formatOffsetMm(placement.offsetXTenthsMm));
    (void)profile.setText(setting::kOffsetY, formatOffsetMm(placement.offsetYTenthsMm));
    (void)profile.setText(setting::kPaper, paperName(placement.paper));
    (void)profile.setText(setting::kCheckPosition, checkPositionName(placement.position));
    // Pitch 0 means placement by thirds of the sheet. The key is removed then, so reading it back
    // gives 0 again.
    if (placement.checkPitchHundredthsPt > 0)
        (void)profile.setText(setting::kCheckPitch, formatHundredthsPt(placement.checkPitchHundredthsPt));
    else
        (void)profile.remove(setting::kCheckPitch);
}

Result<PrintPlacement> readPrintPlacement(const std::filesystem::path& settingsFile) {
    // loadPrintPlacement serves as the reader, so missing or unreadable keys take its defaults.
    return readProfileFile(settingsFile, loadPrintPlacement);
}

Status writePrintPlacement(const std::filesystem::path& settingsFile, const PrintPlacement& placement) {
    // The lambda captures placement by reference, which holds because the update runs within this
    // call.
    return updateProfileFile(settingsFile,
                             [&placement](ProfileFile& profile) { storePrintPlacement(placement, profile); });
}

} // namespace fernvale
