// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/prefs/CheckFormSettings.h"

#include <algorithm>
#include <string_view>

namespace fernvale {

// Only plain digits pass, so "+5", "-1" and " 5" are refused even though parseStrictInteger would
// take them. "07" passes as 7, and "13" fails the range. A failed parse maps to
// kMaxCheckFontPoints + 1, so it can never pass.
bool isCheckFontSizeText(std::string_view text) {
    if (text.empty())
        return true;
    if (text.size() > 2 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return parseStrictInteger(text).value_or(kMaxCheckFontPoints + 1) <= kMaxCheckFontPoints;
}

// An empty or malformed text gives 0, which checkTextFont then prints at the default size. The
// range is not checked here.
int checkFontSize(std::string_view sizeText) {
    return parseStrictInteger(sizeText).value_or(0);
}

int CheckFormSettings::fontSize() const {
    return checkFontSize(fontSizeText);
}

FontSpec checkTextFont(const PreferenceLines& lines, const CheckFormSettings& settings) {
    const int size = settings.fontSize();
    return FontSpec{lines.get(PrefLine::FontName), size > 0 ? size : kDefaultCheckFontPoints};
}

// A symbol font is refused before any character is asked about. For each capital, its lower-case
// letter is found by adding the distance from 'A' to 'a'.
bool isCheckTextFont(bool symbolEncoded, const std::function<bool(char32_t)>& hasCharacter) {
    if (symbolEncoded)
        return false;
    // The amounts, the amount in words with its asterisks, the dates and the check number.
    constexpr std::string_view kSigns = "$*,-./";
    for (char32_t c = U'0'; c <= U'9'; ++c)
        if (!hasCharacter(c))
            return false;
    for (char32_t c = U'A'; c <= U'Z'; ++c)
        if (!hasCharacter(c) || !hasCharacter(c + (U'a' - U'A')))
            return false;
    return std::all_of(kSigns.begin(), kSigns.end(), [&](char sign) { return hasCharacter(char32_t(sign)); });
}

ApplyOutcome applyPreferenceLines(PreferenceLines& lines, CheckFormSettings& settings, const FontLookup& findFont) {
    for (int k = 0; k < kCheckFieldCount; ++k) {
        const auto top =
            lines.getInteger(PrefLine::FirstTop + static_cast<std::size_t>(k), -kMaxDesignPixels, kMaxDesignPixels);
        if (!top)
            return {PrefLine::FirstTop + static_cast<std::size_t>(k)};
        settings.boxes[static_cast<std::size_t>(k)].top = *top;
    }
    for (int k = 0; k < kCheckFieldCount; ++k) {
        const auto left =
            lines.getInteger(PrefLine::FirstLeft + static_cast<std::size_t>(k), -kMaxDesignPixels, kMaxDesignPixels);
        if (!left)
            return {PrefLine::FirstLeft + static_cast<std::size_t>(k)};
        settings.boxes[static_cast<std::size_t>(k)].left = *left;
    }
    const auto length = lines.getInteger(PrefLine::WrittenAmountLength, -kMaxDesignPixels, kMaxDesignPixels);
    if (!length)
        return {PrefLine::WrittenAmountLength};
    // A length the slider cannot set leaves no room for the written amount; it counts as the
    // slider's minimum. A longer one than the slider's maximum is kept.
    const int width = std::max(*length, kSliderMinimum);
    settings.sliderPosition = std::clamp(width, kSliderMinimum, kSliderMaximum);
    // An unchanged length keeps the line's own spelling, so "+700" is shown as "+700".
    settings.lengthText = width == *length ? lines.get(PrefLine::WrittenAmountLength) : std::to_string(width);
    // The written amount box's width is where the length lives; writtenAmountLength reads it back
    // when the lines are rebuilt.
    settings.boxes[static_cast<int>(CheckFieldId::WrittenAmount)].width = width;

    const auto font = findFont ? findFont(lines.get(PrefLine::FontName)) : std::nullopt;
    settings.fontName = font.value_or(std::string());
    lines.put(PrefLine::FontName, settings.fontName);

    // An empty line clears the size box. An invalid one, such as "13" or "x", leaves the previous
    // text, which is "0" for a default-constructed value.
    const std::string& size = lines.get(PrefLine::FontSize);
    if (size.empty())
        settings.fontSizeText.clear();
    else if (isCheckFontSizeText(size))
        settings.fontSizeText = size;

    settings.checkLandscape = lines.isWordOn(PrefLine::CheckOrientation, PrefWord::Landscape);
    settings.printCheckNo = lines.isWordOn(PrefLine::PrintCheckNo, PrefWord::PrintCheckNo);
    settings.useSignature = lines.isWordOn(PrefLine::UseSignature, PrefWord::UseSignature);
    // Ticking "Use Signature" ticks and locks the verification switch, which the next line sets
    // all the same, so only the lock remains of that reaction.
    settings.verificationLocked = settings.useSignature;
    settings.useVerification = lines.isWordOn(PrefLine::UseVerification, PrefWord::UseVerification);
    settings.pattern = lines.get(PrefLine::Pattern);
    settings.unabridged = lines.isWordOn(PrefLine::Unabridged, PrefWord::Unabridged);
    settings.envelopeLandscape = isEnvelopeLandscape(lines);
    return {};
}

bool isEnvelopeLandscape(const PreferenceLines& lines) {
    return lines.isWordOn(PrefLine::EnvelopeOrientation, PrefWord::Landscape);
}

void fillPreferenceLines(PreferenceLines& lines, const CheckFormSettings& settings) {
    lines.clear();
    for (const FieldBox& box : settings.boxes)
        lines.append(std::to_string(box.top));
    for (const FieldBox& box : settings.boxes)
        lines.append(std::to_string(box.left));
    lines.append(std::to_string(settings.writtenAmountLength()));
    lines.append(settings.fontName);
    lines.append(settings.fontSizeText);
    lines.append(settings.checkLandscape ? PrefWord::Landscape : PrefWord::Portrait);
    lines.append(settings.envelopeLandscape ? PrefWord::Landscape : PrefWord::Portrait);
    lines.append(settings.printCheckNo ? PrefWord::PrintCheckNo : "");
    lines.append(settings.useSignature ? PrefWord::UseSignature : "");
    lines.append(settings.useVerification ? PrefWord::UseVerification : "");
    lines.append(settings.pattern);
    lines.append(PrefWord::LayoutMarker);
    lines.append(settings.unabridged ? PrefWord::Unabridged : "");
}

// The design boxes give box 4 a width of 599, the slider's maximum, which is the full written
// amount length the shipped file stores.
PreferenceLines defaultPreferenceLines() {
    CheckFormSettings settings;
    // The design font, Verdana, is rarely installed on Linux; DejaVu Sans is its nearest kin
    // that every Debian desktop has.
    settings.fontName = "DejaVu Sans";
    // Assigned from a std::string: GCC 12 at -O3 takes a copy of a literal over the short
    // default for a read of uninitialised bytes (-Wmaybe-uninitialized).
    settings.fontSizeText = std::string("10");
    settings.printCheckNo = true;
    settings.pattern = kShippedPattern;
    PreferenceLines lines;
    fillPreferenceLines(lines, settings);
    return lines;
}

// A failed load leaves the fresh, empty lines as they are, so every integer line reads as empty.
CheckFormSetup loadCheckFormSetup(const std::filesystem::path& prefsFile, const FontLookup& findFont) {
    CheckFormSetup setup;
    // A file that cannot be read leaves the lines empty, so applying stops at line 0.
    const Status loaded = setup.lines.load(prefsFile);
    const ApplyOutcome applied = applyPreferenceLines(setup.lines, setup.settings, findFont);
    if (const auto reason = unreadLayoutReason(loaded, applied))
        setup.unreadLayout = unreadLayoutSentence(*reason);
    return setup;
}

std::optional<std::string> unreadLayoutReason(const Status& loaded, const ApplyOutcome& applied) {
    if (!loaded) {
        if (loaded.error().code == ErrorCode::FileNotFound)
            return std::nullopt;
        const Error& error = loaded.error();
        return error.line > 0 ? error.detail + " at line " + std::to_string(error.line) : error.detail;
    }
    if (applied.stoppedAtLine)
        return "line " + std::to_string(*applied.stoppedAtLine + 1) +
               " holds no position or length of the check layout";
    return std::nullopt;
}

std::optional<std::string> unreadLayoutReason(const PreferenceLines& lines) {
    PreferenceLines applied = lines;
    CheckFormSettings settings;
    const Status loaded = lines.unreadFile() ? Status(*lines.unreadFile()) : Status(Ok{});
    return unreadLayoutReason(loaded, applyPreferenceLines(applied, settings, FontLookup()));
}

std::string unreadLayoutSentence(std::string_view reason) {
    return "prefs.dat could not be read (" + std::string(reason) + ")";
}

} // namespace fernvale
