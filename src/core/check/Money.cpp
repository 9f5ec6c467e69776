// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/check/Money.h"

namespace fernvale {

Result<Cents> parseAmount(std::string_view text, char decimalSeparator) {
    bool negative = false;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    std::int64_t dollars = 0;
    std::size_t wholeDigits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++wholeDigits) {
        dollars = dollars * 10 + (text[i] - '0');
        // The bound is checked after each digit, so the next multiplication by 10 stays far inside
        // int64.
        if (dollars > kMaxCheckDollars)
            return makeError(ErrorCode::OutOfRange, "more dollars than a check can carry");
    }
    int cents = 0;
    std::size_t fractionDigits = 0;
    if (i < text.size() && text[i] == decimalSeparator) {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++fractionDigits) {
            // A third decimal digit is Malformed at once.
            if (fractionDigits == 2)
                return makeError(ErrorCode::Malformed, "more than two decimals");
            cents = cents * 10 + (text[i] - '0');
        }
        // "12.5" means 12.50, so one decimal is scaled to 50 cents; "12." is valid and gives 1200.
        if (fractionDigits == 1)
            cents *= 10;
    }
    // A lone "-" or the separator alone has no digits; any trailing character stops the scan and
    // fails here.
    if (i != text.size() || wholeDigits + fractionDigits == 0)
        return makeError(ErrorCode::Malformed, "not an amount: " + std::string(text));
    const std::int64_t total = dollars * 100 + cents;
    return Cents{negative ? -total : total};
}

std::string formatAmount(Cents amount) {
    // The cents are formatted from the magnitude and zero-padded, so -5 cents gives "-0.05".
    const std::int64_t magnitude = amount.value < 0 ? -amount.value : amount.value;
    std::string cents = std::to_string(magnitude % 100);
    if (cents.size() < 2)
        cents.insert(0, 1, '0');
    std::string text = amount.value < 0 ? "-" : "";
    text += std::to_string(magnitude / 100) + "." + cents;
    return text;
}

} // namespace fernvale
