// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/check/CheckComposer.h"

#include "core/check/NumberToWords.h"

#include <algorithm>
#include <optional>

namespace fernvale {

std::string composeWrittenAmount(Cents amount) {
    const std::int64_t dollars = amount.dollars();
    const int cents = amount.cents();
    const std::string centsWord =
        cents == 0 ? std::string("no")
                   : std::string{static_cast<char>('0' + cents / 10), static_cast<char>('0' + cents % 10)};
    std::string words = dollars == 0 ? std::string("No dollars ") : numberToWords(static_cast<std::int32_t>(dollars));
    return words + "and " + centsWord + "/100 " + std::string(kAsteriskRun, '*');
}

// The refusals come in a fixed order, amount first, then payee, then check number, so that order
// decides which message the user sees. An empty payee is not refused; only the placeholder is.
Result<ComposedCheck> composeCheck(const CheckEntry& entry, const CheckOptions& options, const LocaleFormat& locale) {
    if (entry.amountText.empty())
        return makeError(ErrorCode::Refused, EntryMessage::InvalidAmount);
    auto amount = parseAmount(entry.amountText, locale.decimalSeparator);
    if (!amount) {
        // OutOfRange is passed through unchanged so callers can report TooManyDollars; every
        // Malformed amount becomes InvalidAmount.
        if (amount.error().code == ErrorCode::OutOfRange)
            return amount.error();
        return makeError(ErrorCode::Refused, EntryMessage::InvalidAmount);
    }
    // Zero is accepted and composes as "No dollars and no/100".
    if (amount->value < 0)
        return makeError(ErrorCode::Refused, EntryMessage::InvalidAmount);

    ComposedCheck check;
    check.amount = *amount;
    check.payee = entry.payee;
    check.numericAmount = formatAmount(*amount);
    check.writtenAmount = composeWrittenAmount(*amount);
    check.date = formatShortDate(locale, entry.date);
    if (entry.memo != Placeholder::Memo)
        check.memo = entry.memo;

    if (entry.payee == Placeholder::Payee)
        return makeError(ErrorCode::Refused, EntryMessage::InvalidPayee);
    if (entry.checkNumber == Placeholder::CheckNumber || entry.checkNumber.empty())
        return makeError(ErrorCode::Refused, EntryMessage::InvalidCheckNumber);

    check.checkNumberBox = entry.checkNumber;
    // The box text is always kept for the legend; the printed number is left empty when the option
    // is off.
    if (options.printCheckNumber)
        check.checkNumber = entry.checkNumber;
    return check;
}

namespace {

// The fitting of one size: the longest beginning of text that fits, less one more character,
// but never shorter than kept characters; nothing when the kept part itself does not fit.
std::optional<std::string> fitAtSize(std::string_view text, std::size_t kept, int lengthPx, const FontSpec& font,
                                     const FontMeasurer& measurer) {
    // If the words and cents alone are too wide, the caller can try a smaller size.
    if (measurer.textWidth(text.substr(0, kept), font) > lengthPx)
        return std::nullopt;
    std::string_view s = text;
    // Characters are dropped one at a time from the end, never into the kept part; when only the
    // kept part fits, nothing further is removed below.
    while (s.size() > kept && measurer.textWidth(s, font) > lengthPx)
        s.remove_suffix(1);
    // One more character than fits is given up, as the check form has always done, but only
    // ever an asterisk or the blank before them.
    if (s.size() > kept)
        s.remove_suffix(1);
    return std::string(s);
}

} // namespace

Result<FittedWrittenAmount> fitWrittenAmount(std::string_view text, int lengthPx, const FontSpec& font,
                                             const FontMeasurer& measurer) {
    // A stored length of, say, 20 is measured as 50.
    const int length = std::max(lengthPx, kMinWrittenAmountLength);
    // The words and cents end where the blank and the asterisk run after "/100" begin; the
    // legal amount of the check is never cut, only the asterisks.
    const std::size_t wordsEnd = text.find_last_not_of("* ");
    // In "... and 05/100 ****" the kept part ends just after "/100"; text that is empty or all
    // blanks and asterisks keeps nothing.
    const std::size_t kept = wordsEnd == std::string_view::npos ? 0 : wordsEnd + 1;
    const int fullSize = font.points > 0 ? font.points : kDefaultCheckFontPoints;
    // A 10-point font tries 10, 9, 8, 7 and 6; a 5-point font tries only 5.
    const int smallest = std::min(fullSize, kMinWrittenAmountPoints);
    for (int points = fullSize; points >= smallest; --points) {
        const FontSpec sized{font.family, points};
        if (auto fitted = fitAtSize(text, kept, length, sized, measurer))
            return FittedWrittenAmount{std::move(*fitted), points};
    }
    return makeError(ErrorCode::Refused, EntryMessage::WrittenAmountTooLong);
}

Result<int> fitMemoPoints(std::string_view memo, int roomPx, const FontSpec& font, const FontMeasurer& measurer) {
    const int fullSize = font.points > 0 ? font.points : kDefaultCheckFontPoints;
    // An empty memo is not measured. A memo is never cut, only shrunk, and its room is not
    // clamped.
    if (memo.empty())
        return fullSize;
    const int smallest = std::min(fullSize, kMinWrittenAmountPoints);
    for (int points = fullSize; points >= smallest; --points)
        if (measurer.textWidth(memo, FontSpec{font.family, points}) <= roomPx)
            return points;
    return makeError(ErrorCode::Refused, EntryMessage::MemoTooLong);
}

Result<ComposedCheck> composeCheckForPrint(const CheckEntry& entry, const CheckOptions& options,
                                           const LocaleFormat& locale, int lengthPx, const FontSpec& font,
                                           const FontMeasurer& measurer) {
    // Entry refusals return before any measuring. The unfitted written amount stays alongside the
    // fitted one, and the memo size is not set here.
    auto check = composeCheck(entry, options, locale);
    if (!check)
        return check;
    auto fitted = fitWrittenAmount(check->writtenAmount, lengthPx, font, measurer);
    if (!fitted)
        return fitted.error();
    check->writtenAmountFitted = std::move(fitted->text);
    check->writtenAmountPoints = fitted->points;
    return check;
}

// "-007.5" gives "-7.50" and ".5" gives "0.50". A second separator stays inside the cents and
// fails the digit test; "-" alone has no digits and gives nothing.
std::optional<std::string> formatAmountBoxText(std::string_view text, char decimalSeparator) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const auto separator = text.find(decimalSeparator);
    std::string_view dollars = text.substr(0, separator);
    const std::string_view cents =
        separator == std::string_view::npos ? std::string_view() : text.substr(separator + 1);
    const auto allDigits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!allDigits(dollars) || !allDigits(cents) || cents.size() > 2 || dollars.size() + cents.size() == 0)
        return std::nullopt;
    // At least one zero is kept, so "000" gives "0".
    while (dollars.size() > 1 && dollars.front() == '0')
        dollars.remove_prefix(1);
    std::string formatted = negative ? "-" : "";
    formatted += dollars.empty() ? std::string_view("0") : dollars;
    formatted += decimalSeparator;
    formatted += cents;
    formatted.append(2 - cents.size(), '0');
    return formatted;
}

PayeeMemo splitPayeeMemo(std::string_view payeeText) {
    const std::string_view payee = payeeNameOf(payeeText);
    if (payee.size() == payeeText.size())
        return {std::string(payeeText), Placeholder::Memo};
    // "Acme;rent" gives payee "Acme" and memo "rent". Later semicolons stay in the memo, and
    // "Acme;" gives an empty memo rather than the placeholder.
    return {std::string(payee), std::string(payeeText.substr(payee.size() + 1, kMaxMemoFromPayee))};
}

std::string_view payeeNameOf(std::string_view payeeText) {
    // With no ";" the position is npos, and substr then returns the whole text.
    return payeeText.substr(0, payeeText.find(';'));
}

} // namespace fernvale
