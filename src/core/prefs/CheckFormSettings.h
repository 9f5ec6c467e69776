// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/CheckComposer.h"
#include "core/prefs/PreferenceLines.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace fernvale {

// The eight check fields in the order prefs.dat uses.
enum class CheckFieldId { CheckNumber = 0, Date, Payee, NumericAmount, WrittenAmount, Memo, Signature, Verification };
inline constexpr int kCheckFieldCount = 8;
inline constexpr std::array<CheckFieldId, kCheckFieldCount> kCheckFields = {
    CheckFieldId::CheckNumber,   CheckFieldId::Date, CheckFieldId::Payee,     CheckFieldId::NumericAmount,
    CheckFieldId::WrittenAmount, CheckFieldId::Memo, CheckFieldId::Signature, CheckFieldId::Verification};
// The fields printed in the check font (the verification has a font of its own).
inline constexpr std::array<CheckFieldId, 6> kCheckTextFields = {
    CheckFieldId::CheckNumber,   CheckFieldId::Date,          CheckFieldId::Payee,
    CheckFieldId::NumericAmount, CheckFieldId::WrittenAmount, CheckFieldId::Memo};

// Line numbers of prefs.dat in its current 27-line layout.
namespace PrefLine {
inline constexpr std::size_t FirstTop = 0;  // tops of fields 0 to 7
inline constexpr std::size_t FirstLeft = 8; // lefts of fields 0 to 7
inline constexpr std::size_t WrittenAmountLength = 16;
inline constexpr std::size_t FontName = 17;
inline constexpr std::size_t FontSize = 18;
inline constexpr std::size_t CheckOrientation = 19;
inline constexpr std::size_t EnvelopeOrientation = 20;
inline constexpr std::size_t PrintCheckNo = 21;
inline constexpr std::size_t UseSignature = 22;
inline constexpr std::size_t UseVerification = 23;
inline constexpr std::size_t Pattern = 24;
inline constexpr std::size_t LayoutMarker = 25;
inline constexpr std::size_t Unabridged = 26;
inline constexpr std::size_t Count = 27;
} // namespace PrefLine

namespace PrefWord {
inline constexpr const char* Landscape = "poLandscape";
inline constexpr const char* Portrait = "poPortrait";
inline constexpr const char* PrintCheckNo = "Print Check No";
inline constexpr const char* UseSignature = "Use Signature";
inline constexpr const char* UseVerification = "Use MD5 Check Verification";
inline constexpr const char* LayoutMarker = "Version 7";
inline constexpr const char* Unabridged = "Unabridged";
} // namespace PrefWord

// Positions and the written amount length in prefs.dat are read within this many pixels either
// side of 0: far beyond any check, and small enough that no sum of them overflows. A line
// outside it counts as malformed.
inline constexpr int kMaxDesignPixels = 10'000;

// Screen-pixel position of a field box in the check form (96 pixels per inch, origin at the
// band's top-left corner). Values may be negative or outside the band; nothing clamps them.
struct FieldBox {
    int left{0};
    int top{0};
    int width{0};
    int height{0};

    friend bool operator==(const FieldBox&, const FieldBox&) = default;
};

inline constexpr int kSliderMinimum = kMinWrittenAmountLength;
inline constexpr int kSliderMaximum = 599;

// The size box takes whole points from 0 to this; 0 or an empty box prints at
// kDefaultCheckFontPoints.
inline constexpr int kMaxCheckFontPoints = 12;

// While the layout editor is open the field boxes show the design font of the check texts; the
// verification box and its band item keep the verification font in every mode.
inline const FontSpec kFieldBoxFont{"Verdana", 10};
inline const FontSpec kVerificationFont{"Small Fonts", 6};

// The size box's rule: empty, or one or two digits for 0 to kMaxCheckFontPoints.
bool isCheckFontSizeText(std::string_view text);
// The size box's value: its number, or 0 for an empty box.
int checkFontSize(std::string_view sizeText);

// Everything prefs.dat says about printing checks, as the check form window's controls hold it.
// A default-constructed value carries the window's design values: what every control shows before
// prefs.dat is applied, and keeps when applying stops early (a missing file, a bad integer line).
struct CheckFormSettings {
    std::array<FieldBox, kCheckFieldCount> boxes = {{
        {454, 92, 77, 18},
        {406, 120, 77, 18},
        {68, 191, 240, 18},
        {401, 157, 106, 18},
        {64, 228, 599, 18},
        {54, 265, 77, 18},
        {557, 183, 13, 13},
        {534, 256, 219, 18},
    }};
    int sliderPosition = 410;       // clamped to 50..599
    std::string lengthText = "410"; // the number shown beside the slider, unchanged
    std::string fontName;           // the font picker's font; empty when none is chosen
    std::string fontSizeText = "0"; // the size box: empty or 0 to 12
    bool checkLandscape = false;
    bool envelopeLandscape = false;
    bool printCheckNo = false;
    bool useSignature = false;
    bool useVerification = false;
    bool verificationLocked = false; // "Use Signature" ticks and disables the verification switch
    std::string pattern;
    bool unabridged = false;

    CheckOptions checkOptions() const { return CheckOptions{printCheckNo}; }
    int writtenAmountLength() const { return boxes[static_cast<int>(CheckFieldId::WrittenAmount)].width; }
    // The size box's value; an empty box counts as 0.
    int fontSize() const;
};

// The font of the check texts (fields 0 to 5): the name in line 17 of the preference lines at
// the size box's size; an empty or zero size prints at kDefaultCheckFontPoints.
FontSpec checkTextFont(const PreferenceLines& lines, const CheckFormSettings& settings);

// Looks up an installed TrueType font by name, upper and lower case alike, and gives the name as
// the font list spells it, or nothing when no such font is installed.
using FontLookup = std::function<std::optional<std::string>(const std::string& name)>;

// Whether an installed font may be offered for the check texts: not a symbol font (one whose
// character map is the symbol encoding, whatever shapes it draws for letters), and one that has
// the letters, digits and signs every check text is made of. `hasCharacter` answers for one
// Unicode code point.
bool isCheckTextFont(bool symbolEncoded, const std::function<bool(char32_t)>& hasCharacter);

// Where applying the preference lines stopped: at the first integer line that is empty, not a
// number or a position or length beyond kMaxDesignPixels (everything after it keeps its
// previous value), or not at all.
struct ApplyOutcome {
    std::optional<std::size_t> stoppedAtLine;
};

// Sets the settings from the preference lines in the check form window's order. Line 17 is
// written back with the font picker's spelling, or emptied when the font is not installed. A
// written amount length below the slider's minimum counts as the minimum.
ApplyOutcome applyPreferenceLines(PreferenceLines& lines, CheckFormSettings& settings, const FontLookup& findFont);

// The envelope orientation line: true when it holds "poLandscape" exactly. The envelope window
// reads it on its own when it is made, whatever the lines before it hold, so an integer line that
// stops applyPreferenceLines does not stop this one.
bool isEnvelopeLandscape(const PreferenceLines& lines);

// Rebuilds all 27 preference lines from the settings; the first half of savePreferences.
void fillPreferenceLines(PreferenceLines& lines, const CheckFormSettings& settings);

// The verification pattern a new installation ships: the word, a blank and 32 percent signs.
inline constexpr const char* kShippedPattern = "MD5 VeriSig: %%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%";

// The prefs.dat a new installation ships: the design positions, the full written amount length,
// the check number printed, DejaVu Sans at 10 points and the shipped pattern.
PreferenceLines defaultPreferenceLines();

// Why prefs.dat's layout is not the one the user set: the file exists but could not be read
// (too large, a line too long, no permission), or its position and length lines stop early, so
// the fields from there on stand at their design places. Nothing when the whole layout was read,
// or when there is no prefs.dat at all (a new installation's design layout).
std::optional<std::string> unreadLayoutReason(const Status& loaded, const ApplyOutcome& applied);
// The same for preference lines as they stand now, after their last load.
std::optional<std::string> unreadLayoutReason(const PreferenceLines& lines);
// "prefs.dat could not be read (reason)".
std::string unreadLayoutSentence(std::string_view reason);

// An installation's check form as its prefs.dat sets it up: the preference lines and the settings
// applied from them over the design values, exactly as the check form window applies them when it
// is created. A missing or unreadable file leaves the lines empty and every design value;
// unreadLayout then says why, for a recorded check is never printed on a layout the user did not
// set.
struct CheckFormSetup {
    PreferenceLines lines;
    CheckFormSettings settings;
    std::optional<std::string> unreadLayout; // unreadLayoutSentence, when there is a reason
};
CheckFormSetup loadCheckFormSetup(const std::filesystem::path& prefsFile, const FontLookup& findFont);

} // namespace fernvale
