// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/reconcile/Statement.h"

#include "core/legend/CheckNumbers.h"

namespace fernvale {

namespace {

// Strips only spaces and tabs at both ends; an all-blank text becomes empty.
std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// Howard Hinnant's days_from_civil and civil_from_days (public domain algorithms).
std::int64_t dayNumber(const Date& date) {
    // Counting years from March puts a leap day at the end of its year, so January and February
    // belong to the year before. Example, 1970-01-01: y 1969, era 4, yearOfEra 369, monthFromMarch
    // 10, dayOfYear 306, dayOfEra 135080, and 584388 + 135080 − 719468 = 0.
    const std::int64_t y = static_cast<std::int64_t>(date.year) - (date.month <= 2 ? 1 : 0);
    // Subtracting 399 first makes the division round down for negative years instead of toward
    // zero.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t monthFromMarch = date.month > 2 ? date.month - 3 : date.month + 9;
    const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

Date dateFromDayNumber(std::int64_t days) {
    days += 719468;
    // The same rounding down as in dayNumber, here for day counts before the era's start.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    // January and February move back into the calendar year that dayNumber took them out of, so
    // dayNumber(dateFromDayNumber(n)) gives n again.
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return Date{year, month, day};
}

Result<Cents> parseStatementAmount(std::string_view text) {
    const Error malformed = makeError(ErrorCode::Malformed, "not an amount");
    text = trimBlanks(text);
    bool negative = false;
    // Parentheses already make the amount negative, so a sign inside them is refused: "(-5)" and
    // "(+5)" are malformed.
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        negative = true;
        text = trimBlanks(text.substr(1, text.size() - 2));
    }
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        if (negative)
            return malformed;
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The "$" is taken only after a sign: "-$5" reads as −500 cents, while "$-5" fails because "-"
    // is no digit.
    if (!text.empty() && text.front() == '$')
        text.remove_prefix(1);
    std::int64_t whole = 0;
    std::size_t digits = 0;
    std::size_t groupDigits = 0;
    bool grouped = false;
    std::size_t i = 0;
    // Reads the whole part up to the first "." only. "1,234.50": "1", a comma after one digit,
    // then "234" with groupDigits 3, so the check after the loop passes and the fraction "50"
    // gives 123450 cents.
    for (; i < text.size() && text[i] != '.'; ++i) {
        const char c = text[i];
        if (c == ',') {
            // Thousands groups: one to three digits first, then exactly three after each comma.
            if (digits == 0 || (grouped ? groupDigits != 3 : groupDigits > 3))
                return malformed;
            grouped = true;
            groupDigits = 0;
            continue;
        }
        if (!isDigit(c))
            return malformed;
        // At most 13 digits keeps whole × 100 + cents far inside the int64 range.
        if (++digits > 13)
            return makeError(ErrorCode::OutOfRange, "the amount is too large");
        whole = whole * 10 + (c - '0');
        ++groupDigits;
    }
    if (grouped && groupDigits != 3)
        return malformed;
    std::int64_t cents = 0;
    if (i < text.size()) {
        const std::string_view fraction = text.substr(i + 1);
        if (fraction.size() > 2)
            return malformed;
        for (const char c : fraction) {
            if (!isDigit(c))
                return malformed;
        }
        // A lone "." is refused, but "5." reads as 500 and ".5" as 50.
        if (digits == 0 && fraction.empty())
            return malformed;
        // One decimal digit counts tens of cents: "1.5" gives 150, not 105.
        cents = fraction.empty() ? 0 : (fraction[0] - '0') * 10 + (fraction.size() == 2 ? fraction[1] - '0' : 0);
    } else if (digits == 0) {
        return malformed;
    }
    const std::int64_t value = whole * 100 + cents;
    // "-0.00" and "(0)" both come out as zero cents.
    return Cents{negative ? -value : value};
}

std::optional<std::uint64_t> parseStatementCheckNumber(std::string_view text) {
    // Blanks are trimmed here; readCheckNumber decides what counts as a number.
    const auto number = readCheckNumber(trimBlanks(text));
    if (!number)
        return std::nullopt;
    return number->value;
}

} // namespace fernvale
