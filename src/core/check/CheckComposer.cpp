#include "core/check/CheckComposer.h"

#include "core/check/NumberToWords.h"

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

Result<ComposedCheck> composeCheck(const CheckEntry& entry, const CheckOptions& options, const LocaleFormat& locale) {
    if (entry.amountText.empty())
        return makeError(ErrorCode::Refused, EntryMessage::InvalidAmount);
    auto amount = parseAmount(entry.amountText, locale.decimalSeparator);
    if (!amount) {
        if (amount.error().code == ErrorCode::OutOfRange)
            return amount.error();
        return makeError(ErrorCode::Refused, EntryMessage::InvalidAmount);
    }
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
    if (options.printCheckNumber)
        check.checkNumber = entry.checkNumber;
    return check;
}

std::string fitWrittenAmount(std::string_view text, int lengthPx, const TextMeasurer& measurer) {
    std::string_view s = text;
    // The loop stops on an empty text too, so a length narrower than one blank cannot spin.
    while (!s.empty() && measurer.textWidth(s) > lengthPx)
        s.remove_suffix(1);
    if (!s.empty())
        s.remove_suffix(1);
    return std::string(s);
}

Result<ComposedCheck> composeCheckForPrint(const CheckEntry& entry, const CheckOptions& options,
                                           const LocaleFormat& locale, int lengthPx, const TextMeasurer& measurer) {
    auto check = composeCheck(entry, options, locale);
    if (check)
        check->writtenAmountFitted = fitWrittenAmount(check->writtenAmount, lengthPx, measurer);
    return check;
}

PayeeMemo splitPayeeMemo(std::string_view payeeText) {
    const auto semicolon = payeeText.find(';');
    if (semicolon == std::string_view::npos)
        return {std::string(payeeText), Placeholder::Memo};
    return {std::string(payeeText.substr(0, semicolon)),
            std::string(payeeText.substr(semicolon + 1, kMaxMemoFromPayee))};
}

} // namespace fernvale
