// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/checkpaper/CheckPaperLayout.h"

#include "core/print/CheckReport.h"
#include "core/print/PageConversion.h"
#include "core/text/AsciiCase.h"
#include "core/text/Cp1252.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fernvale {

namespace {

// A pixel here is 1/kScreenDpi inch and a point is 1/72 inch, so one pixel spans 72/kScreenDpi
// points.
constexpr double kPointsPerPixel = 72.0 / kScreenDpi;
// A tenth of a millimetre is 1/254 inch, so it spans 72/254 points.
constexpr double kPointsPerTenthMm = 72.0 / 254.0;

// std::lround rounds halves away from zero, so a coordinate exactly half a pixel off moves outward
// in either direction.
int toPixels(double points) {
    return static_cast<int>(std::lround(points / kPointsPerPixel));
}

double toPoints(int pixels) {
    return pixels * kPointsPerPixel;
}

std::string numberText(double value) {
    const long long tenths = std::llround(value * 10.0);
    std::string text = tenths < 0 ? "-" : "";
    const long long magnitude = tenths < 0 ? -tenths : tenths;
    text += std::to_string(magnitude / 10);
    if (magnitude % 10 != 0) {
        text += '.';
        text += std::to_string(magnitude % 10);
    }
    return text;
}

// This builds the prefix of every note about an item, for example "item 3 (PAYEE at 72;144.5)",
// with coordinates in the file's points.
std::string describe(const CheckFormatItem& item) {
    std::string text = "item ";
    text += std::to_string(item.number);
    text += " (";
    text += checkItemTypeName(item.type);
    text += " at ";
    text += numberText(item.x);
    text += ';';
    text += numberText(item.y);
    text += ')';
    return text;
}

// Two GnuCash types fold into one field here: Memo and Notes both land in the memo box. A Picture
// gives only the signature's position. Types without a field come back as nullopt and are either
// kept as extra items or reported as not printed.
std::optional<CheckFieldId> fieldOf(CheckItemType type) {
    switch (type) {
    case CheckItemType::Payee:
        return CheckFieldId::Payee;
    case CheckItemType::Date:
        return CheckFieldId::Date;
    case CheckItemType::AmountWords:
        return CheckFieldId::WrittenAmount;
    case CheckItemType::AmountNumber:
        return CheckFieldId::NumericAmount;
    case CheckItemType::Memo:
    case CheckItemType::Notes:
        return CheckFieldId::Memo;
    case CheckItemType::CheckNumber:
        return CheckFieldId::CheckNumber;
    case CheckItemType::Picture:
        return CheckFieldId::Signature;
    default:
        return std::nullopt;
    }
}

std::optional<ExtraItemKind> extraKindOf(CheckItemType type) {
    switch (type) {
    case CheckItemType::Text:
        return ExtraItemKind::FixedText;
    case CheckItemType::Address:
        return ExtraItemKind::PayeeAddress;
    default:
        return std::nullopt;
    }
}

// This is reached only for items that are neither a field nor an extra item, that is Action and
// the three splits types.
std::string_view missingFieldReason(CheckItemType type) {
    switch (type) {
    case CheckItemType::Action:
        return "Fernvale's check has no action field";
    default:
        return "Fernvale keeps no splits";
    }
}

std::string_view fieldName(CheckFieldId field) {
    switch (field) {
    case CheckFieldId::CheckNumber:
        return "check number";
    case CheckFieldId::Date:
        return "date";
    case CheckFieldId::Payee:
        return "payee";
    case CheckFieldId::NumericAmount:
        return "amount";
    case CheckFieldId::WrittenAmount:
        return "amount in words";
    case CheckFieldId::Memo:
        return "memo";
    case CheckFieldId::Signature:
        return "signature";
    case CheckFieldId::Verification:
        return "verification number";
    }
    // This is reached only for a value outside the enumerators, since the switch returns for each
    // of them.
    return "field";
}

// A font description as GnuCash takes it ("Sans 10", "DejaVu Serif Bold 9"): the family and
// the size in points when the last word is a number.
struct FontDescription {
    std::string family;
    std::optional<double> points;
};

// Trailing spaces are trimmed first. The last word counts as a size only when the whole word
// parses as a positive number: "DejaVu Serif Bold 9" gives the family "DejaVu Serif Bold" and 9,
// "Sans" gives the family "Sans" and no size, and "Sans 0" keeps "Sans 0" as the family.
FontDescription parseFontDescription(std::string_view text) {
    FontDescription description;
    std::string_view family = text;
    while (!family.empty() && family.back() == ' ')
        family.remove_suffix(1);
    const auto space = family.rfind(' ');
    if (space != std::string_view::npos) {
        const std::string last(family.substr(space + 1));
        char* end = nullptr;
        const double size = std::strtod(last.c_str(), &end);
        if (end != last.c_str() && *end == '\0' && size > 0) {
            description.points = size;
            family = family.substr(0, space);
        }
    }
    description.family = std::string(family);
    return description;
}

// Generic names are compared without regard to case, and they are never looked up, so they leave
// the current font as it is.
bool isGenericFamily(const std::string& family) {
    const std::string upper = upperAscii(family);
    return upper == "SANS" || upper == "SANS-SERIF" || upper == "SERIF" || upper == "MONOSPACE" || upper == "MONO";
}

// A size that is zero or less, as when the size text is missing or unreadable, falls back to
// kDefaultCheckFontPoints.
FontSpec checkFont(const CheckFormSettings& settings) {
    const int size = settings.fontSize();
    return FontSpec{settings.fontName, size > 0 ? size : kDefaultCheckFontPoints};
}

struct PageSizePt {
    double width{0};
    double height{0};
};

// A sheet 2159 tenths of a millimetre wide becomes 2159 × 72 / 254 = 612 points.
PageSizePt pageSize(PaperSize paper) {
    const PaperTenthsMm sheet = exactPaperSize(paper);
    return {sheet.width * kPointsPerTenthMm, sheet.height * kPointsPerTenthMm};
}

// The quarter turns GnuCash's clockwise rotation may make: 0, 1 (90), 2 (180), 3 (-90).
std::optional<int> quarterTurns(double degrees) {
    // fmod keeps the sign of its input, so -90 becomes 270 after the correction, which is 3 turns.
    // The loop runs up to 4 so that 359.995 matches 360 and wraps to 0. The tolerance is 0.01
    // degrees, and 45 gives nullopt.
    double normal = std::fmod(degrees, 360.0);
    if (normal < 0)
        normal += 360.0;
    for (int turns = 0; turns <= 4; ++turns)
        if (std::fabs(normal - turns * 90.0) < 0.01)
            return turns % 4;
    return std::nullopt;
}

void applyFont(const CheckFormat& format, CheckFormSettings& settings, const CheckPaperGeometry& geometry,
               std::vector<std::string>& notes) {
    if (format.font.empty())
        return;
    const FontDescription font = parseFontDescription(format.font);
    // A family that is not installed is noted and the font name is left alone, but the size below
    // is still applied.
    if (!font.family.empty() && !isGenericFamily(font.family)) {
        const auto found = geometry.findFont ? geometry.findFont(font.family) : std::nullopt;
        if (found)
            settings.fontName = utf8ToCp1252(*found);
        else
            notes.push_back("the font " + font.family + " is not installed; the checks keep the font " +
                            cp1252ToUtf8(settings.fontName));
    }
    if (font.points) {
        // The size is rounded to the nearest whole point and clamped to 1..kMaxCheckFontPoints.
        // For example, 10.5 becomes 11, and because that moves it by 0.5 a note is added.
        const int points = std::clamp(static_cast<int>(std::lround(*font.points)), 1, kMaxCheckFontPoints);
        if (std::fabs(points - *font.points) > 0.01)
            notes.push_back("the font size " + numberText(*font.points) + " prints at " + std::to_string(points) +
                            " points, the nearest size Fernvale has");
        settings.fontSizeText = std::to_string(points);
    }
}

// The font an extra item prints in: its own or the file's, where installed, else the check font;
// a size not given is the check font's.
FontSpec extraItemFont(const CheckFormat& format, const CheckFormatItem& item, const CheckFormSettings& settings,
                       const CheckPaperGeometry& geometry, std::vector<std::string>& notes) {
    // The font starts from the check font. Only a missing font named on the item itself is noted
    // here, since applyFont already reports a missing file font. The size is clamped to
    // kMaxExtraItemPoints.
    FontSpec font = checkFont(settings);
    const FontDescription description = parseFontDescription(item.font.empty() ? format.font : item.font);
    if (!description.family.empty() && !isGenericFamily(description.family)) {
        const auto found = geometry.findFont ? geometry.findFont(description.family) : std::nullopt;
        if (found)
            font.family = utf8ToCp1252(*found);
        else if (!item.font.empty())
            notes.push_back("the font " + description.family + " of " + describe(item) +
                            " is not installed; it prints in the check font");
    }
    if (description.points)
        font.points = std::clamp(static_cast<int>(std::lround(*description.points)), 1, kMaxExtraItemPoints);
    return font;
}

void noteItemOptions(const CheckFormat& format, const CheckFormatItem& item, std::vector<std::string>& notes) {
    // An extra item keeps its own font.
    if (!item.font.empty() && item.font != format.font && !extraKindOf(item.type))
        notes.push_back("the font of " + describe(item) + ", " + item.font +
                        ", is not kept: every field prints in the check font");
    if (item.align && *item.align != CheckItemAlign::Left)
        notes.push_back(describe(item) + " prints left-aligned: Fernvale aligns every field on its left edge");
    // The item's own blocking flag wins over the file's, and when neither is given it counts as
    // off.
    const bool blocking = item.blockingChars.value_or(format.blockingChars.value_or(false));
    // The amount in words carries its own run of asterisks.
    if (blocking && item.type != CheckItemType::AmountWords)
        notes.push_back(describe(item) + " prints without blocking characters");
}

} // namespace

Result<CheckPaperImport> importCheckFormat(const CheckFormat& format, const std::optional<std::string>& position,
                                           const CheckLayout& current, const CheckPaperGeometry& geometry) {
    // With no position asked, index stays 0, the first or only check on the sheet.
    std::size_t index = 0;
    if (position) {
        const auto& names = format.positionNames;
        // An exact match is tried first, then an ASCII case-insensitive one, so "middle" finds
        // "Middle". When nothing matches, the error lists the names the file holds.
        auto it = std::find(names.begin(), names.end(), *position);
        if (it == names.end())
            it = std::find_if(names.begin(), names.end(),
                              [&](const std::string& name) { return upperAscii(name) == upperAscii(*position); });
        if (it == names.end()) {
            std::string known;
            for (const auto& name : names)
                known += (known.empty() ? "" : ", ") + name;
            return makeError(ErrorCode::NotFound,
                             "\"" + format.title + "\" has no check position " + *position +
                                 (known.empty() ? " (it holds one check a page)" : " (it has " + known + ")"));
        }
        index = static_cast<std::size_t>(it - names.begin());
    }
    // A position index that checkPositionAt gives no Fernvale position for is refused, with the
    // index told 1-based.
    const auto fernvalePosition = checkPositionAt(index);
    if (!fernvalePosition)
        return makeError(ErrorCode::Refused,
                         "Fernvale prints a check at the top, middle or bottom of the sheet only; " + *position +
                             " is the " + std::to_string(index + 1) + "th position");
    const auto turns = quarterTurns(format.rotation);
    if (!turns)
        return makeError(ErrorCode::Refused, "a Rotation of " + numberText(format.rotation) +
                                                 " degrees cannot be printed: Fernvale turns a check by quarter turns");
    // A turned page cannot be moved down the sheet, so a quarter or half turn is taken only at the
    // first position.
    if (*turns != 0 && index != 0)
        return makeError(ErrorCode::Refused, "Fernvale prints a turned check paper at its first position only");

    CheckPaperImport result;
    // The import starts from the current layout, so a field the file does not place keeps its box,
    // and settings not touched below keep their values.
    result.layout = current;
    CheckFormSettings& settings = result.layout.settings;
    PrintPlacement& placement = result.layout.placement;
    const PageSizePt page = pageSize(placement.paper);
    const double tx = format.translateX;
    const double ty = format.translateY;
    // The page as Fernvale prints it: portrait for no turn or a half turn, landscape (a quarter
    // turn counter-clockwise on the sheet) for the quarter turns; the other direction of each is
    // the same page with the sheet turned round.
    std::function<std::pair<double, double>(double, double)> toBand;
    // toBand maps file coordinates, which are points from the page's top-left with y down, into
    // the band Fernvale prints. For rotation -90 (3 turns), a file written by exportCheckFormat
    // has tx 0 and ty equal to page.height, so (x, y) maps back to (x, y).
    switch (*turns) {
    case 0:
        toBand = [=](double x, double y) { return std::pair{x + tx, y + ty}; };
        break;
    case 1:
        toBand = [=](double x, double y) { return std::pair{x + ty, y + page.width - tx}; };
        break;
    case 2:
        toBand = [=](double x, double y) { return std::pair{x + page.width - tx, y + page.height - ty}; };
        break;
    default:
        toBand = [=](double x, double y) { return std::pair{x + page.height - ty, y + tx}; };
        break;
    }
    // Odd turns print landscape. Turns 1 and 2 need the sheet fed the other way round, which the
    // note near the end tells the user.
    settings.checkLandscape = *turns % 2 == 1;
    result.sheetTurned = *turns == 1 || *turns == 2;

    applyFont(format, settings, geometry, result.notes);
    const LineBox line = geometry.lineBox ? geometry.lineBox(checkFont(settings)) : LineBox{};

    // A single upright check lower on the sheet than the band reaches (a voucher sheet with its
    // check in the middle or at the bottom) is carried down by the placement instead, as far as
    // its highest field starts below the band's top.
    double dropPt = 0;
    // Only an upright single-check file is considered. For each field only its first item counts,
    // and its top is its bottom minus one line, or minus the signature height. The band moves when
    // the lowest bottom lies below the band and the highest top is more than 6 points down. For
    // example, a highest top of 400.3 gives a drop of 394 points.
    if (*turns == 0 && format.positionNames.empty()) {
        const double bandHeightPt = toPoints(CheckReport::kBandHeight);
        double highest = std::numeric_limits<double>::max();
        double lowest = 0;
        std::array<bool, kCheckFieldCount> seen{};
        for (const auto& item : format.items) {
            const auto field = fieldOf(item.type);
            if (!field || seen[static_cast<std::size_t>(*field)])
                continue;
            seen[static_cast<std::size_t>(*field)] = true;
            const double bottom = toBand(item.x, item.y).second - geometry.topEdgePt;
            const double top = bottom - (*field == CheckFieldId::Signature ? toPoints(CheckReport::kSignatureHeight)
                                                                           : line.heightPt());
            highest = std::min(highest, top);
            lowest = std::max(lowest, bottom);
        }
        constexpr double kMarginPt = 6.0;
        if (lowest > bandHeightPt && highest > kMarginPt)
            dropPt = std::floor(highest - kMarginPt);
    }
    if (dropPt > 0) {
        // The new lambda captures a copy of the old mapping, so it calls the previous transform
        // and does not call itself.
        toBand = [toBand, dropPt](double x, double y) {
            const auto [bandX, bandY] = toBand(x, y);
            return std::pair{bandX, bandY - dropPt};
        };
    }

    // placed records the first item that set each field, so a later duplicate can be reported with
    // that item's number.
    std::array<const CheckFormatItem*, kCheckFieldCount> placed{};
    // The current extras are dropped whole, so an import leaves only the file's TEXT and ADDRESS
    // items, or none.
    result.layout.extras.clear();
    for (const auto& item : format.items) {
        if (const auto kind = extraKindOf(item.type)) {
            const auto [bandX, bandY] = toBand(item.x, item.y);
            CheckExtraItem extra;
            extra.kind = *kind;
            extra.left = toPixels(bandX);
            extra.bottom = toPixels(bandY - geometry.topEdgePt);
            // An extra item is anchored at its lower-left corner. It prints only when its bottom
            // is in (0, band height] and its left is in [0, band width).
            if (extra.bottom <= 0 || extra.bottom > CheckReport::kBandHeight || extra.left < 0 ||
                extra.left >= CheckReport::kBandWidth) {
                result.notes.push_back(describe(item) +
                                       " is not printed: it lies outside the part of the page Fernvale prints a "
                                       "check on");
                continue;
            }
            // The cap is checked after the range test, so items outside the band do not use up a
            // place.
            if (result.layout.extras.size() == kMaxCheckExtraItems) {
                result.notes.push_back(describe(item) + " is not printed: Fernvale keeps " +
                                       std::to_string(kMaxCheckExtraItems) + " texts and addresses at most");
                continue;
            }
            extra.font = extraItemFont(format, item, settings, geometry, result.notes);
            if (*kind == ExtraItemKind::FixedText) {
                // A line break could not be kept in the settings file; the text prints on one line.
                std::string text = utf8ToCp1252(item.text);
                std::replace_if(
                    text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
                extra.text = std::move(text);
            }
            result.layout.extras.push_back(std::move(extra));
            noteItemOptions(format, item, result.notes);
            continue;
        }
        const auto field = fieldOf(item.type);
        if (!field) {
            result.notes.push_back(describe(item) + " is not printed: " + std::string(missingFieldReason(item.type)));
            continue;
        }
        const auto k = static_cast<std::size_t>(*field);
        // A second item for the same field is dropped, for example a NOTES item after a MEMO item,
        // since both map to the memo.
        if (placed[k]) {
            result.notes.push_back(describe(item) + " is not printed: Fernvale prints the " +
                                   std::string(fieldName(*field)) + " once, at item " +
                                   std::to_string(placed[k]->number));
            continue;
        }
        const auto [bandX, bandY] = toBand(item.x, item.y);
        FieldBox box = settings.boxes[k];
        int bottom = 0;
        // For the signature, the file's x is the right edge of the picture and its y is the
        // bottom. For the other fields, x is the left edge and y is the text's bottom, so the box
        // top is one line height above it.
        if (*field == CheckFieldId::Signature) {
            box.left = toPixels(bandX) - box.width;
            bottom = toPixels(bandY - geometry.topEdgePt);
            box.top = bottom - CheckReport::kSignatureHeight;
        } else {
            box.left = toPixels(bandX);
            box.top = toPixels(bandY - geometry.topEdgePt - line.heightPt());
            bottom = toPixels(bandY - geometry.topEdgePt);
        }
        // The horizontal range test uses the item's own x for both kinds: the signature's right
        // edge and the other fields' left edge.
        const int left = *field == CheckFieldId::Signature ? box.left + box.width : box.left;
        if (box.top < 0 || bottom > CheckReport::kBandHeight || left < 0 || left >= CheckReport::kBandWidth) {
            result.notes.push_back(describe(item) +
                                   " is not printed: it lies outside the part of the page Fernvale prints a "
                                   "check on");
            continue;
        }
        // A width given for the amount in words sets its box width, clamped to the slider range.
        // It is also stored as the slider position and the length text so the settings agree with
        // it.
        if (*field == CheckFieldId::WrittenAmount && item.width) {
            box.width = std::clamp(toPixels(*item.width), kSliderMinimum, kSliderMaximum);
            settings.sliderPosition = box.width;
            settings.lengthText = std::to_string(box.width);
        }
        settings.boxes[k] = box;
        placed[k] = &item;
        // A signature item only gets the note below. Its font, alignment and blocking options are
        // not reported.
        if (*field == CheckFieldId::Signature) {
            result.notes.push_back(describe(item) + " places the signature, " +
                                   (settings.useSignature ? "which is printed" : "printed once Use Signature is on") +
                                   "; its picture " + item.filename + " is not used");
            continue;
        }
        noteItemOptions(format, item, result.notes);
    }

    // Without a picture the signature marker still bounds the memo's room: it goes where a check's
    // signature line begins, on the memo's line, here taken halfway from the memo to the amount.
    const auto memo = static_cast<std::size_t>(CheckFieldId::Memo);
    const auto amount = static_cast<std::size_t>(CheckFieldId::NumericAmount);
    const auto signature = static_cast<std::size_t>(CheckFieldId::Signature);
    // The marker is added only when the memo and amount were placed and no picture was. For a memo
    // at 100 and an amount at 500, its right edge goes to 300 and its bottom lines up with the
    // memo's bottom.
    if (!placed[signature] && placed[memo] && placed[amount]) {
        FieldBox& marker = settings.boxes[signature];
        const FieldBox& memoBox = settings.boxes[memo];
        const int memoBottom = memoBox.top + toPixels(line.heightPt());
        marker.left = (memoBox.left + settings.boxes[amount].left) / 2 - marker.width;
        marker.top = memoBottom - CheckReport::kSignatureHeight;
        result.notes.emplace_back("the signature is placed on the memo's line, halfway from the memo to the amount; "
                                  "move its box in the layout editor if the check's signature line begins elsewhere");
    }

    placement.position = *fernvalePosition;
    placement.checkPitchHundredthsPt = 0;
    // The pitch is kept only for a file with named positions. A pitch equal to a third of the page
    // height is left at 0: 792 points gives 26400 hundredths, and a checkHeight of 264 matches it.
    if (format.checkHeight && !format.positionNames.empty()) {
        const int pitch = static_cast<int>(std::lround(*format.checkHeight * 100.0));
        const int third = static_cast<int>(std::lround(page.height * 100.0 / 3.0));
        if (pitch != third)
            placement.checkPitchHundredthsPt = std::clamp(pitch, 0, kMaxCheckPitchHundredthsPt);
    }
    if (dropPt > 0) {
        // The middle position one pitch down, or in the sheet's lower half the bottom one two.
        const bool lowerHalf = dropPt > page.height / 2;
        placement.position = lowerHalf ? CheckPosition::Bottom : CheckPosition::Middle;
        placement.checkPitchHundredthsPt = static_cast<int>(dropPt) * (lowerHalf ? 50 : 100);
        result.notes.push_back("the check lies " + numberText(dropPt) + " points down the sheet: it prints at the " +
                               std::string(checkPositionName(placement.position)) + " position, checks " +
                               formatHundredthsPt(placement.checkPitchHundredthsPt) + " points apart");
    }
    if (result.sheetTurned)
        result.notes.emplace_back("this check paper prints upside down on the page as Fernvale sends it: put the "
                                  "sheet in turned round, its top edge where the bottom edge would go");
    return result;
}

// This is the reverse of importCheckFormat. Fields and extras are written back in the file's
// coordinates, blocking characters are off, and a new guid is made each time. The font is written
// as the family and a whole-point size.
CheckFormat exportCheckFormat(const CheckLayout& layout, const std::string& title, const CheckPaperGeometry& geometry) {
    const CheckFormSettings& settings = layout.settings;
    const PageSizePt page = pageSize(layout.placement.paper);
    CheckFormat format;
    format.guid = newCheckFormatGuid();
    format.title = title;
    const FontSpec font = checkFont(settings);
    if (!settings.fontName.empty())
        format.font = cp1252ToUtf8(settings.fontName) + " " + std::to_string(font.points);
    format.blockingChars = false;
    if (settings.checkLandscape) {
        // Landscape is the check turned a quarter counter-clockwise on the sheet; with the page
        // height as translation the item coordinates stay those of the landscape page.
        format.rotation = -90.0;
        format.translateY = page.height;
    }
    const PrintPlacement& placement = layout.placement;
    // GnuCash counts check positions down the sheet, which a landscape page does not run along.
    if (!settings.checkLandscape &&
        (placement.checkPitchHundredthsPt > 0 || placement.position != CheckPosition::Top)) {
        format.checkHeight =
            placement.checkPitchHundredthsPt > 0 ? placement.checkPitchHundredthsPt / 100.0 : page.height / 3.0;
        format.positionNames = {"Top", "Middle", "Bottom"};
    }
    const LineBox line = geometry.lineBox ? geometry.lineBox(font) : LineBox{};
    struct Export {
        CheckFieldId field;
        CheckItemType type;
        bool shown;
    };
    // Fields are exported in this fixed order. The check number goes out only when printCheckNo is
    // set, the signature only when useSignature is on, and the verification number never.
    const std::array<Export, 7> fields = {{
        {CheckFieldId::CheckNumber, CheckItemType::CheckNumber, settings.printCheckNo},
        {CheckFieldId::Date, CheckItemType::Date, true},
        {CheckFieldId::Payee, CheckItemType::Payee, true},
        {CheckFieldId::NumericAmount, CheckItemType::AmountNumber, true},
        {CheckFieldId::WrittenAmount, CheckItemType::AmountWords, true},
        {CheckFieldId::Memo, CheckItemType::Memo, true},
        {CheckFieldId::Signature, CheckItemType::Picture, settings.useSignature},
    }};
    for (const auto& entry : fields) {
        if (!entry.shown)
            continue;
        const FieldBox& box = settings.boxes[static_cast<std::size_t>(entry.field)];
        CheckFormatItem item;
        item.type = entry.type;
        // The signature mirrors the import: x is the box's right edge and y its bottom. For the
        // other fields, y is the box top plus one line height, which gives back the bottom the
        // import started from.
        if (entry.field == CheckFieldId::Signature) {
            item.x = toPoints(box.left + box.width);
            item.y = geometry.topEdgePt + toPoints(box.top + CheckReport::kSignatureHeight);
            item.filename = "signature.png";
        } else {
            item.x = toPoints(box.left);
            // Only the amount in words carries a width and height; GnuCash needs a width and a
            // height together.
            item.y = geometry.topEdgePt + toPoints(box.top) + line.heightPt();
        }
        if (entry.field == CheckFieldId::WrittenAmount) {
            item.width = toPoints(box.width);
            item.height = line.heightPt();
        }
        format.items.push_back(item);
    }
    for (const CheckExtraItem& extra : layout.extras) {
        CheckFormatItem item;
        item.type = extra.kind == ExtraItemKind::FixedText ? CheckItemType::Text : CheckItemType::Address;
        item.x = toPoints(extra.left);
        item.y = geometry.topEdgePt + toPoints(extra.bottom);
        item.font = cp1252ToUtf8(extra.font.family) + " " + std::to_string(extra.font.points);
        if (extra.kind == ExtraItemKind::FixedText)
            item.text = cp1252ToUtf8(extra.text);
        format.items.push_back(item);
    }
    // Items are numbered from 1 without gaps, fields first and then extras, so the reader does not
    // stop early at a missing number.
    int number = 0;
    for (auto& item : format.items)
        item.number = ++number;
    return format;
}

} // namespace fernvale
