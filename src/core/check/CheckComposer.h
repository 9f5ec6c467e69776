#pragma once

#include "core/check/Money.h"
#include "core/check/TextMeasurer.h"
#include "core/platform/LocaleFormat.h"
#include "core/text/Result.h"

#include <string>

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

// The texts of one check, as the check form window's fields receive them.
struct ComposedCheck {
    std::string checkNumber;    // the printed check number: empty when "Print Check No" is off
    std::string checkNumberBox; // the check number box text, which the legend records
    std::string date;           // short date form of the locale
    std::string payee;
    std::string numericAmount;       // "1234.50"
    std::string writtenAmount;       // words, "and ", cents, "/100 " and the asterisks, before fitting
    std::string writtenAmountFitted; // cut to the written amount length (fitWrittenAmount)
    std::string memo;                // empty when the memo box holds the placeholder
    Cents amount;
};

// Composes a check from the entry. A refused entry is Error{Refused, message} where message is
// the text the user is shown; an amount with more dollars than words exist for is OutOfRange,
// which the window ends quietly. A negative amount is refused like a missing one.
Result<ComposedCheck> composeCheck(const CheckEntry& entry, const CheckOptions& options, const LocaleFormat& locale);

// The written amount for an amount (words, "and ", cents word, "/100 ", 84 asterisks).
std::string composeWrittenAmount(Cents amount);

// Cuts the written amount to the longest beginning whose width does not exceed lengthPx, then
// removes one more character. Always ends, whatever the length (zero or negative included).
std::string fitWrittenAmount(std::string_view text, int lengthPx, const TextMeasurer& measurer);

// Composes the check and fits its written amount to lengthPx with the measurer of the check
// text font: everything the check form receives, in one call for the window and the tool.
Result<ComposedCheck> composeCheckForPrint(const CheckEntry& entry, const CheckOptions& options,
                                           const LocaleFormat& locale, int lengthPx, const TextMeasurer& measurer);

// The payee/memo split: a payee text with ";" keeps the part before the first ";", the memo gets
// the part after it (at most 100 characters); without ";" the memo becomes the placeholder.
struct PayeeMemo {
    std::string payee;
    std::string memo;
};
PayeeMemo splitPayeeMemo(std::string_view payeeText);

} // namespace fernvale
