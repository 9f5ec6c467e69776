// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/Money.h"
#include "core/platform/LocaleFormat.h"
#include "core/text/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace fernvale {

namespace Placeholder {
inline constexpr const char* Payee = "Company Names";
inline constexpr const char* Memo = "Memo";
inline constexpr const char* CheckNumber = "Check No";
} // namespace Placeholder

namespace EntryMessage {
inline constexpr const char* InvalidAmount = "Invalid Check Amount";
inline constexpr const char* InvalidPayee = "Invalid Company Name";
inline constexpr const char* InvalidCheckNumber = "Invalid Check No";
// The written amount's words and cents are wider than its line even at kMinWrittenAmountPoints.
inline constexpr const char* WrittenAmountTooLong =
    "The written amount does not fit on its line, even in 6-point type. Lengthen the line with the "
    "\"Written amount trailing *** length\" slider in the layout editor (Form), then print again.";
// The memo is wider than the room before the signature even at kMinWrittenAmountPoints.
inline constexpr const char* MemoTooLong =
    "The memo does not fit before the signature, even in 6-point type. Shorten the memo, or move its "
    "box or the signature's in the layout editor (Form), then print again.";
// More dollars than the written amount has words for (composeCheck's OutOfRange). The tools give
// it after their name; the window gives it as a sentence.
inline constexpr const char* TooManyDollars = "the amount has more dollars than a check can carry";
} // namespace EntryMessage

inline constexpr int kAsteriskRun = 84;
inline constexpr std::size_t kMaxMemoFromPayee = 100;
inline constexpr std::size_t kMaxPayeeLength = 40;

// What the user typed into the entry panel, as the boxes hold it (placeholders included).
struct CheckEntry {
    std::string amountText;
    std::string payee;
    std::string memo;
    std::string checkNumber;
    Date date;
};

// The check form's options that the composition reads.
struct CheckOptions {
    bool printCheckNumber = true;
};

// A font as the check texts use it: a family name and a size in points.
struct FontSpec {
    std::string family;
    int points{0};

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// A size box left empty or at 0 prints in this size.
inline constexpr int kDefaultCheckFontPoints = 8;

// The shortest written amount length, the layout editor slider's minimum; a shorter length read
// from prefs.dat counts as this.
inline constexpr int kMinWrittenAmountLength = 50;
// The written amount shrinks down to this size when its words and cents do not fit its line.
inline constexpr int kMinWrittenAmountPoints = 6;

// Measures text on one line in a check text font at any size, in screen pixels at 96 pixels per
// inch. The window layer implements it with real fonts; tests use a fixed-pitch stand-in.
class FontMeasurer {
public:
    virtual ~FontMeasurer() = default;
    // Width of the single-byte (code page 1252) text. An empty text measures as one blank.
    virtual int textWidth(std::string_view text, const FontSpec& font) const = 0;
};

// The texts of one check, as the check form window's fields receive them.
struct ComposedCheck {
    std::string checkNumber;    // the printed check number: empty when "Print Check No" is off
    std::string checkNumberBox; // the check number box text, which the legend records
    std::string date;           // short date form of the locale
    std::string payee;
    std::string numericAmount;       // "1234.50"
    std::string writtenAmount;       // words, "and ", cents, "/100 " and the asterisks, before fitting
    std::string writtenAmountFitted; // cut to the written amount length (fitWrittenAmount)
    int writtenAmountPoints{0};      // the size the fitted written amount prints in; 0 before fitting
    std::string memo;                // empty when the memo box holds the placeholder
    int memoPoints{0};               // the size the memo prints in when smaller than the check font's
    Cents amount;
};

// Composes a check from the entry. A refused entry is Error{Refused, message} where message is
// the text the user is shown; an amount with more dollars than words exist for is OutOfRange,
// which callers report as EntryMessage::TooManyDollars. A negative amount is refused like a
// missing one.
Result<ComposedCheck> composeCheck(const CheckEntry& entry, const CheckOptions& options, const LocaleFormat& locale);

// The written amount for an amount (words, "and ", cents word, "/100 ", 84 asterisks).
std::string composeWrittenAmount(Cents amount);

// The written amount as it prints: its text and its size in points, in the check text family.
struct FittedWrittenAmount {
    std::string text;
    int points{0};

    friend bool operator==(const FittedWrittenAmount&, const FittedWrittenAmount&) = default;
};

// Fits the written amount to lengthPx (a length below kMinWrittenAmountLength counts as that).
// Only the asterisk run is cut: the result is the longest beginning whose width does not exceed
// the length, less one more character, but never shorter than the words and cents. When the
// words and cents are wider than the length, the next smaller whole point size of the same
// family is tried, down to kMinWrittenAmountPoints (a font already smaller is not enlarged);
// when they fit at none, Error{Refused, EntryMessage::WrittenAmountTooLong}. A font size below
// 1 counts as kDefaultCheckFontPoints.
Result<FittedWrittenAmount> fitWrittenAmount(std::string_view text, int lengthPx, const FontSpec& font,
                                             const FontMeasurer& measurer);

// The size a memo prints in so that it is no wider than roomPx: the font's own size when it fits,
// else the next smaller whole point size that fits, down to kMinWrittenAmountPoints (a font
// already smaller is not enlarged); Error{Refused, EntryMessage::MemoTooLong} when it fits at
// none.
Result<int> fitMemoPoints(std::string_view memo, int roomPx, const FontSpec& font, const FontMeasurer& measurer);

// Composes the check and fits its written amount to lengthPx in the check text font: everything
// the check form receives, in one call for the window and the tool. The entry's refusals come
// first, then a written amount that does not fit (both Error{Refused, message}).
Result<ComposedCheck> composeCheckForPrint(const CheckEntry& entry, const CheckOptions& options,
                                           const LocaleFormat& locale, int lengthPx, const FontSpec& font,
                                           const FontMeasurer& measurer);

// The amount box's text once the box loses the focus: what was typed, with two decimals after
// the locale's decimal separator ("25" gives "25.00", "25.5" gives "25.50", ".5" gives "0.50").
// Leading zeros of the dollars go ("007" gives "7.00"); a leading "-" stays. Nothing for a text
// that holds no digit (empty, a lone "-"), or anything but digits, one separator and at most two
// decimals: such a text stays as typed.
std::optional<std::string> formatAmountBoxText(std::string_view text, char decimalSeparator);

// The payee/memo split: a payee text with ";" keeps the part before the first ";", the memo gets
// the part after it (at most 100 characters); without ";" the memo becomes the placeholder.
struct PayeeMemo {
    std::string payee;
    std::string memo;
};
PayeeMemo splitPayeeMemo(std::string_view payeeText);
// The payee part of a payee text: everything before the first ";", or all of it.
std::string_view payeeNameOf(std::string_view payeeText);

} // namespace fernvale
