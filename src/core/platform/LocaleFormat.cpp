// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/LocaleFormat.h"

#include <clocale>
#include <cstdio>
#include <langinfo.h>
#include <locale.h>

namespace fernvale {

// Years run from 1 to 9999 and months from 1 to 12. The day is checked against the month's length,
// and February takes 29 days in a Gregorian leap year: 2024 and 2000 are leap years, 1900 is not.
bool isValidDate(const Date& date) {
    if (date.year < 1 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0;
    // The month is already known to lie between 1 and 12, so the index stays within the
    // twelve-entry table.
    const int days = kDays[date.month - 1] + ((date.month == 2 && leap) ? 1 : 0);
    return date.day <= days;
}

LocaleFormat LocaleFormat::enUS() {
    return LocaleFormat{};
}

namespace {

// "%02d" pads to at least two digits, and a wider value such as 123 is written whole. The 16-byte
// buffer holds any int.
std::string twoDigits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", value);
    return buffer;
}

std::string fourDigits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d", value);
    return buffer;
}

// Turns a strftime date format (nl_langinfo D_FMT) into Fernvale's pattern letters.
std::string patternFromStrftime(const std::string& format) {
    std::string pattern;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A '%' as the last character has no directive, so it is copied like any other character.
        if (format[i] != '%' || i + 1 >= format.size()) {
            pattern += format[i];
            continue;
        }
        // Each known directive is mapped to pattern letters, and any other directive adds nothing.
        // For example, "%d.%m.%Y" becomes "dd.MM.yyyy".
        const char directive = format[++i];
        switch (directive) {
        case 'd':
            pattern += "dd";
            break;
        case 'e':
            pattern += "d";
            break;
        case 'm':
            pattern += "MM";
            break;
        case 'Y':
            pattern += "yyyy";
            break;
        case 'y':
            pattern += "yy";
            break;
        case 'D':
            pattern += "MM/dd/yy";
            break;
        case 'F':
            pattern += "yyyy-MM-dd";
            break;
        default:
            break; // weekday and month names have no place on a check's date line
        }
    }
    return pattern;
}

// The date separator is the first character that is not a pattern letter. A pattern made only of
// letters, such as "ddMMyyyy", gives '/'.
char separatorOf(const std::string& pattern) {
    for (char c : pattern)
        if (c != 'd' && c != 'M' && c != 'y')
            return c;
    return '/';
}

// A null or empty name, "C", "POSIX" and names starting with "C." (such as "C.UTF-8") all count as
// the plain C locale.
bool isPlainC(const char* name) {
    return name == nullptr || name[0] == '\0' || std::string(name) == "C" || std::string(name) == "POSIX" ||
           std::string(name).rfind("C.", 0) == 0;
}

} // namespace

LocaleFormat systemLocaleFormat() {
    LocaleFormat format = LocaleFormat::enUS();
    // The empty locale name takes each category from the environment. If the locale cannot be
    // made, the en_US defaults are returned unchanged.
    locale_t loc = ::newlocale(LC_TIME_MASK | LC_NUMERIC_MASK | LC_MONETARY_MASK, "", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr))
        return format;
    const char* timeName = ::nl_langinfo_l(_NL_LOCALE_NAME(LC_TIME), loc);
    // Each category is read only when the environment names a real locale for it, so a category
    // left at C keeps the en_US values.
    if (!isPlainC(timeName)) {
        const std::string pattern = patternFromStrftime(::nl_langinfo_l(D_FMT, loc));
        // A pattern without both a day and a month field is not used, and the default pattern and
        // separator stay.
        if (pattern.find('d') != std::string::npos && pattern.find('M') != std::string::npos) {
            format.shortDatePattern = pattern;
            format.dateSeparator = separatorOf(pattern);
        }
    }
    const char* numericName = ::nl_langinfo_l(_NL_LOCALE_NAME(LC_NUMERIC), loc);
    if (!isPlainC(numericName)) {
        const char* radix = ::nl_langinfo_l(RADIXCHAR, loc);
        const char* thousands = ::nl_langinfo_l(THOUSEP, loc);
        // Only a one-byte radix character is taken; a longer one keeps '.'.
        if (radix && radix[0] && radix[1] == '\0')
            format.decimalSeparator = radix[0];
        // A multi-byte separator (a narrow no-break space) has no single-byte form; use a blank.
        format.thousandsSeparator = (thousands && thousands[0] && thousands[1] == '\0') ? thousands[0] : ' ';
    }
    const char* moneyName = ::nl_langinfo_l(_NL_LOCALE_NAME(LC_MONETARY), loc);
    if (!isPlainC(moneyName)) {
        const char* symbol = ::nl_langinfo_l(CURRENCY_SYMBOL, loc);
        if (symbol)
            format.currencySymbol = symbol;
        const char* precedes = ::nl_langinfo_l(__P_CS_PRECEDES, loc);
        // These langinfo values are read as single bytes. A p_cs_precedes of 1 puts the symbol
        // first, and an n_sign_posn of 0 means parentheses.
        format.currencySymbolFirst = precedes && precedes[0] == 1;
        const char* signPosition = ::nl_langinfo_l(__N_SIGN_POSN, loc);
        format.negativeMoneyInParentheses = signPosition && signPosition[0] == 0;
        const char* fracDigits = ::nl_langinfo_l(__FRAC_DIGITS, loc);
        // CHAR_MAX means "not given"; read the byte unsigned so it is never taken for a count.
        if (fracDigits && static_cast<unsigned char>(fracDigits[0]) <= 4)
            format.moneyDecimals = static_cast<unsigned char>(fracDigits[0]);
        const char* monRadix = ::nl_langinfo_l(__MON_DECIMAL_POINT, loc);
        if (monRadix && monRadix[0] && monRadix[1] == '\0')
            format.moneyDecimalSeparator = monRadix[0];
        const char* monThousands = ::nl_langinfo_l(__MON_THOUSANDS_SEP, loc);
        // No separator at all is '\0'; a multi-byte one (a narrow no-break space) becomes a blank.
        if (monThousands == nullptr || monThousands[0] == '\0')
            format.moneyThousandsSeparator = '\0';
        else
            format.moneyThousandsSeparator = monThousands[1] == '\0' ? monThousands[0] : ' ';
        const char* bySpace = ::nl_langinfo_l(__P_SEP_BY_SPACE, loc);
        format.currencySeparatedBySpace = bySpace && bySpace[0] == 1;
    }
    ::freelocale(loc);
    return format;
}

// Each run of one letter is handled as a unit. A single d or M writes the number unpadded, and two
// or more pad it to two digits. Three or more y give four digits, otherwise the year's last two.
// For 2024-03-05, "M/d/yyyy" gives "3/5/2024" and "dd.MM.yy" gives "05.03.24".
std::string formatShortDate(const LocaleFormat& locale, const Date& date) {
    const std::string& p = locale.shortDatePattern;
    std::string out;
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        std::size_t run = 1;
        while (i + run < p.size() && p[i + run] == c)
            ++run;
        if (c == 'd') {
            out += run >= 2 ? twoDigits(date.day) : std::to_string(date.day);
        } else if (c == 'M') {
            out += run >= 2 ? twoDigits(date.month) : std::to_string(date.month);
        } else if (c == 'y') {
            out += run >= 3 ? fourDigits(date.year) : twoDigits(date.year % 100);
        } else {
            // Any other character is copied as many times as it repeats.
            out.append(run, c);
        }
        i += run;
    }
    return out;
}

// Always month, day and year in that order, whatever the short pattern: 2024-03-05 with '-' gives
// "03-05-2024".
std::string formatFixedDate(const LocaleFormat& locale, const Date& date) {
    return twoDigits(date.month) + locale.dateSeparator + twoDigits(date.day) + locale.dateSeparator +
           fourDigits(date.year);
}

} // namespace fernvale
