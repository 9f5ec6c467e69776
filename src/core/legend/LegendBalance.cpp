// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/LegendBalance.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace fernvale {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Exponents beyond this only ever give zero or an amount past the limit.
constexpr long kExponentCap = 100'000;

// A number as an amount cell writes it: digits * 10^scale, the digits without leading zeros
// (none at all for zero).
struct LegendNumber {
    bool negative{false};
    std::string digits;
    long scale{0};
};

Result<LegendNumber> parseLegendNumber(std::string_view text, const LocaleFormat& locale) {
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
    return LegendNumber{negative, std::move(digits), scale};
}

// The number to the cent, half away from zero; OutOfRange past kMaxLegendAmountCents.
Result<Cents> roundToCents(const LegendNumber& number) {
    const std::string& digits = number.digits;
    // Cents are the digits times 10^(scale + 2).
    const long centsScale = number.scale + 2;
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
    return Cents{number.negative ? -cents : cents};
}

// A non-negative decimal of any length, kept exactly: limbs of nine decimal digits, least
// significant first; limb i holds the digits of 10^(m_lowExponent + 9 i) to 10^(... + 8).
// Amount cells may carry any number of decimals, so the balance adds them here and rounds once.
class ExactDecimal {
public:
    static constexpr std::uint32_t kLimbBase = 1'000'000'000;
    static constexpr long kLimbDigits = 9;

    // Adds digits * 10^scale; digits are decimal digits without leading zeros.
    void add(std::string_view digits, long scale) {
        while (!digits.empty() && digits.back() == '0') {
            digits.remove_suffix(1);
            ++scale;
        }
        if (digits.empty())
            return;
        const long low = floorToLimb(scale);
        if (m_limbs.empty())
            m_lowExponent = low;
        for (; m_lowExponent > low; m_lowExponent -= kLimbDigits)
            m_limbs.push_front(0);
        const long top = scale + static_cast<long>(digits.size()); // one past the highest digit
        const auto needed = static_cast<std::size_t>((top - m_lowExponent) / kLimbDigits + 1);
        if (m_limbs.size() < needed)
            m_limbs.resize(needed, 0);
        // Each limb is below 10^9 and gains at most nine digits, so it stays below 2 * 10^9.
        for (std::size_t k = 0; k < digits.size(); ++k) {
            const long offset = scale + static_cast<long>(k) - m_lowExponent;
            const auto digit = static_cast<std::uint32_t>(digits[digits.size() - 1 - k] - '0');
            m_limbs[static_cast<std::size_t>(offset / kLimbDigits)] += digit * power(offset % kLimbDigits);
        }
        std::uint32_t carry = 0;
        for (auto i = static_cast<std::size_t>((scale - m_lowExponent) / kLimbDigits);
             i < m_limbs.size() && (carry != 0 || i < needed); ++i) {
            const std::uint64_t value = std::uint64_t{m_limbs[i]} + carry;
            m_limbs[i] = static_cast<std::uint32_t>(value % kLimbBase);
            carry = static_cast<std::uint32_t>(value / kLimbBase);
        }
        if (carry != 0)
            m_limbs.push_back(carry);
    }

    // The limb that holds 10^(exponent) to 10^(exponent + 8), exponent a multiple of nine.
    std::uint32_t limbAt(long exponent) const {
        if (m_limbs.empty() || exponent < m_lowExponent)
            return 0;
        const auto index = static_cast<std::size_t>((exponent - m_lowExponent) / kLimbDigits);
        return index < m_limbs.size() ? m_limbs[index] : 0;
    }
    bool isZero() const { return m_limbs.empty(); }
    long lowExponent() const { return m_lowExponent; }
    long topExponent() const { return m_lowExponent + kLimbDigits * static_cast<long>(m_limbs.size()); }

    static long floorToLimb(long exponent) {
        const long q = exponent / kLimbDigits;
        return (exponent % kLimbDigits < 0 ? q - 1 : q) * kLimbDigits;
    }
    static std::uint32_t power(long digits) {
        std::uint32_t p = 1;
        for (long d = 0; d < digits; ++d)
            p *= 10;
        return p;
    }

private:
    std::deque<std::uint32_t> m_limbs;
    long m_lowExponent{0};
};

// The amount in cents when the text is an amount as a person or Fernvale writes one: optional
// blanks, an optional sign, whole digits, the separator and one or two decimals, optional
// blanks. Such an amount is whole cents, so the balance adds it as an integer instead of through
// ExactDecimal; anything else (and an amount past kMaxLegendAmountCents) gives nothing here and
// takes the general way.
std::optional<std::int64_t> readPlainCents(std::string_view text, char separator) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t cents = 0;
    const std::size_t wholeStart = i;
    for (; i < n && isDigit(text[i]) && i - wholeStart < 13; ++i)
        cents = cents * 10 + (text[i] - '0');
    if (i == wholeStart || i >= n || text[i] != separator)
        return std::nullopt;
    ++i;
    if (i >= n || !isDigit(text[i]))
        return std::nullopt;
    cents = cents * 100 + (text[i++] - '0') * 10;
    if (i < n && isDigit(text[i]))
        cents += text[i++] - '0';
    while (i < n && text[i] == ' ')
        ++i;
    if (i != n || cents > kMaxLegendAmountCents)
        return std::nullopt;
    return negative ? -cents : cents;
}

// positive - negative, rounded to the cent half away from zero. Both magnitudes are at most
// the guarded bound of calculateBalance, so the cents fit.
Cents roundedDifference(const ExactDecimal& positive, const ExactDecimal& negative) {
    if (positive.isZero() && negative.isZero())
        return Cents{0};
    const long low = std::min(positive.isZero() ? negative.lowExponent() : positive.lowExponent(),
                              negative.isZero() ? positive.lowExponent() : negative.lowExponent());
    const long top = std::max(positive.topExponent(), negative.topExponent());
    std::vector<std::uint32_t> a, b; // least significant first, over the same exponents
    for (long e = low; e < top; e += ExactDecimal::kLimbDigits) {
        a.push_back(positive.limbAt(e));
        b.push_back(negative.limbAt(e));
    }
    bool isNegative = false;
    for (std::size_t i = a.size(); i-- > 0;) {
        if (a[i] != b[i]) {
            isNegative = a[i] < b[i];
            break;
        }
    }
    if (isNegative)
        std::swap(a, b);
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::int64_t value = std::int64_t{a[i]} - b[i] - borrow;
        borrow = value < 0 ? 1 : 0;
        a[i] = static_cast<std::uint32_t>(value + borrow * ExactDecimal::kLimbBase);
    }
    // The whole cents are the digits from 10^-2 up; the digit of 10^-3 decides the rounding.
    auto digitAt = [&](long exponent) -> std::uint32_t {
        if (exponent < low || exponent >= top)
            return 0;
        const long offset = exponent - low;
        return a[static_cast<std::size_t>(offset / ExactDecimal::kLimbDigits)] /
               ExactDecimal::power(offset % ExactDecimal::kLimbDigits) % 10;
    };
    std::int64_t cents = 0;
    for (long e = top - 1; e >= -2; --e)
        cents = cents * 10 + digitAt(e);
    if (digitAt(-3) >= 5)
        ++cents;
    return Cents{isNegative ? -cents : cents};
}

} // namespace

Result<Cents> readLegendAmount(std::string_view text, const LocaleFormat& locale) {
    auto number = parseLegendNumber(text, locale);
    if (!number)
        return number.error();
    return roundToCents(*number);
}

bool isEntryError(const LegendRow& row) {
    const std::string_view kind = row[LegendColumn::Number];
    const std::string_view amount = row[LegendColumn::Amount];
    const bool hasMinus = amount.find('-') != std::string_view::npos;
    if (kind == "D")
        return hasMinus || amount.empty();
    if (kind == "W" || kind == "B")
        return !hasMinus;
    return false;
}

ErrorRowSet findEntryErrorRows(const Legend& legend) {
    ErrorRowSet flags;
    const std::size_t rows = std::min(legend.rowCount(), kErrorRowFlags);
    for (std::size_t r = 0; r < rows; ++r)
        if (isEntryError(legend.row(r)))
            flags.set(r);
    return flags;
}

BalanceResult calculateBalance(Legend& legend, const LocaleFormat& locale) {
    BalanceResult result;
    // Every amount is added exactly, with all its decimals, and the sum is rounded once: three
    // rows of 0.005 make 0.015, shown as 0.02, not three rounded cents.
    ExactDecimal credits;
    ExactDecimal debits;
    // Sum of the amounts' sizes in cents (each plus one for its rounding), which bounds the
    // exact sum; a row that would take it past 64 bits is not added.
    std::int64_t bound = 0;
    // The plain amounts' cents (both below bound, so they fit), added to the exact sums at the end.
    std::int64_t plainCredits = 0;
    std::int64_t plainDebits = 0;
    for (std::size_t r = 0; r < legend.rowCount(); ++r) {
        const std::string_view amount = legend.cell(r, LegendColumn::Amount);
        if (const auto cents = readPlainCents(amount, locale.decimalSeparator)) {
            const std::int64_t size = (*cents < 0 ? -*cents : *cents) + 1;
            if (__builtin_add_overflow(bound, size, &bound)) {
                result.unreadableRows.push_back(r);
                continue;
            }
            (*cents < 0 ? plainDebits : plainCredits) += *cents < 0 ? -*cents : *cents;
            continue;
        }
        const auto number = parseLegendNumber(amount, locale);
        const auto value = number ? roundToCents(*number) : Result<Cents>(number.error());
        if (!value) {
            if (!amount.empty())
                result.unreadableRows.push_back(r);
            continue;
        }
        if (amount.find(locale.decimalSeparator) == std::string_view::npos) {
            // "100" becomes "100.00"; "1E3" or "100 " would stop reading with ".00" after them,
            // so those stay as typed.
            std::string completed(amount);
            completed += locale.decimalSeparator;
            completed += "00";
            const auto again = readLegendAmount(completed, locale);
            if (again && again->value == value->value) {
                legend.setCell(r, LegendColumn::Amount, completed);
                ++result.completedCells;
            }
        }
        const std::int64_t size = (value->value < 0 ? -value->value : value->value) + 1;
        if (__builtin_add_overflow(bound, size, &bound)) {
            result.unreadableRows.push_back(r);
            continue;
        }
        (number->negative ? debits : credits).add(number->digits, number->scale);
    }
    for (const auto& [plain, exact] : {std::pair{plainCredits, &credits}, std::pair{plainDebits, &debits}})
        if (plain != 0)
            exact->add(std::to_string(plain), -2);
    result.sum = roundedDifference(credits, debits);
    result.errorRows = findEntryErrorRows(legend);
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
