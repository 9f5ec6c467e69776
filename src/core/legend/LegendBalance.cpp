#include "core/legend/LegendBalance.h"

#include <algorithm>
#include <string>

namespace fernvale {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Exponents beyond this only ever give zero or an amount past the limit.
constexpr long kExponentCap = 100'000;

} // namespace

Result<Cents> readLegendAmount(std::string_view text, const LocaleFormat& locale) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    // The significant digits of the mantissa and the power of ten of its last digit.
    std::string digits;
    long scale = 0;
    std::size_t mantissaDigits = 0;
    for (; i < n && isDigit(text[i]); ++i, ++mantissaDigits)
        if (!digits.empty() || text[i] != '0')
            digits += text[i];
    if (i < n && text[i] == locale.decimalSeparator) {
        for (++i; i < n && isDigit(text[i]); ++i, ++mantissaDigits) {
            if (!digits.empty() || text[i] != '0')
                digits += text[i];
            --scale;
        }
    }
    if (mantissaDigits == 0)
        return makeError(ErrorCode::Malformed, "not a number");

    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        long exponent = 0;
        std::size_t exponentDigits = 0;
        for (; i < n && isDigit(text[i]); ++i, ++exponentDigits)
            if (exponent < kExponentCap)
                exponent = exponent * 10 + (text[i] - '0');
        if (exponentDigits == 0)
            return makeError(ErrorCode::Malformed, "exponent without digits");
        scale += negativeExponent ? -exponent : exponent;
    }
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n)
        return makeError(ErrorCode::Malformed, "not a number");

    // Cents are the digits times 10^(scale + 2).
    const long centsScale = scale + 2;
    std::int64_t cents = 0;
    if (centsScale >= 0) {
        if (!digits.empty() && static_cast<long>(digits.size()) + centsScale > 13)
            return makeError(ErrorCode::OutOfRange, "amount too large");
        for (char d : digits)
            cents = cents * 10 + (d - '0');
        for (long k = 0; k < centsScale && cents != 0; ++k)
            cents *= 10;
    } else {
        const long drop = -centsScale;
        const long keep = static_cast<long>(digits.size()) - drop;
        if (keep > 13)
            return makeError(ErrorCode::OutOfRange, "amount too large");
        for (long k = 0; k < keep; ++k)
            cents = cents * 10 + (digits[static_cast<std::size_t>(k)] - '0');
        // Half a cent or more rounds away from zero.
        if (keep >= 0 && keep < static_cast<long>(digits.size()) && digits[static_cast<std::size_t>(keep)] >= '5')
            ++cents;
    }
    if (cents > kMaxLegendAmountCents)
        return makeError(ErrorCode::OutOfRange, "amount too large");
    return Cents{negative ? -cents : cents};
}

bool isEntryError(const LegendRow& row) {
    const std::string& kind = row[LegendColumn::Number];
    const std::string& amount = row[LegendColumn::Amount];
    const bool hasMinus = amount.find('-') != std::string::npos;
    if (kind == "D")
        return hasMinus || amount.empty();
    if (kind == "W" || kind == "B")
        return !hasMinus;
    return false;
}

ErrorRowSet findEntryErrorRows(const LegendGrid& grid) {
    ErrorRowSet flags;
    const std::size_t rows = std::min(grid.rowCount(), kErrorRowFlags);
    for (std::size_t r = 0; r < rows; ++r)
        if (isEntryError(grid.row(r)))
            flags.set(r);
    return flags;
}

BalanceResult calculateBalance(LegendGrid& grid, const LocaleFormat& locale) {
    BalanceResult result;
    for (std::size_t r = 0; r < grid.rowCount(); ++r) {
        std::string& amount = grid.row(r)[LegendColumn::Amount];
        const auto value = readLegendAmount(amount, locale);
        if (!value) {
            if (!amount.empty())
                result.unreadableRows.push_back(r);
            continue;
        }
        if (amount.find(locale.decimalSeparator) == std::string::npos) {
            // "100" becomes "100.00"; "1E3" or "100 " would stop reading with ".00" after them,
            // so those stay as typed.
            std::string completed = amount + locale.decimalSeparator + "00";
            const auto again = readLegendAmount(completed, locale);
            if (again && again->value == value->value) {
                amount = std::move(completed);
                ++result.completedCells;
            }
        }
        std::int64_t sum = 0;
        if (__builtin_add_overflow(result.sum.value, value->value, &sum)) {
            result.unreadableRows.push_back(r);
            continue;
        }
        result.sum.value = sum;
    }
    result.errorRows = findEntryErrorRows(grid);
    return result;
}

std::string formatMoney(Cents amount, const LocaleFormat& locale) {
    const bool negative = amount.value < 0;
    std::uint64_t cents =
        negative ? 0 - static_cast<std::uint64_t>(amount.value) : static_cast<std::uint64_t>(amount.value);
    const int decimals = std::clamp(locale.moneyDecimals, 0, 6);
    // The amount in units of the last shown digit: fewer than two decimals round half away
    // from zero, more than two are zeros because the amount is in whole cents.
    std::uint64_t units = cents;
    if (decimals < 2) {
        const std::uint64_t divisor = decimals == 0 ? 100 : 10;
        units = (cents + divisor / 2) / divisor;
    }
    for (int d = 2; d < decimals; ++d)
        units *= 10;
    std::uint64_t unit = 1;
    for (int d = 0; d < decimals; ++d)
        unit *= 10;
    const std::uint64_t whole = units / unit;
    std::string fraction = std::to_string(units % unit);
    fraction.insert(0, static_cast<std::size_t>(decimals) - std::min<std::size_t>(fraction.size(), decimals), '0');

    std::string digits = std::to_string(whole);
    std::string grouped;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0 && locale.moneyThousandsSeparator != '\0')
            grouped += locale.moneyThousandsSeparator;
        grouped += digits[k];
    }
    std::string number = grouped;
    if (decimals > 0) {
        number += locale.moneyDecimalSeparator;
        number += fraction;
    }
    const std::string space = locale.currencySeparatedBySpace ? " " : "";
    std::string text =
        locale.currencySymbolFirst ? locale.currencySymbol + space + number : number + space + locale.currencySymbol;
    if (negative && units != 0)
        text = locale.negativeMoneyInParentheses ? "(" + text + ")" : "-" + text;
    return text;
}

bool isNegativeBalanceText(std::string_view displayText) {
    // Parentheses are how en_US writes a negative amount; other locales put a minus sign.
    return displayText.find('(') != std::string_view::npos || displayText.find('-') != std::string_view::npos;
}

std::string balanceCopyText(std::string_view displayText) {
    std::string out;
    out.reserve(displayText.size());
    for (char c : displayText)
        if (c != '$' && c != ',')
            out += c;
    return out;
}

} // namespace fernvale
