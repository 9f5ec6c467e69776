// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace fernvale {

// A calendar date, as the calendars and the legend hold it.
struct Date {
    int year{2000};
    int month{1}; // 1 to 12
    int day{1};   // 1 to 31

    friend bool operator==(const Date&, const Date&) = default;
};

bool isValidDate(const Date& date);

// The user's regional settings that Fernvale's texts depend on. Injected everywhere, so tests
// pin en_US and the program reads the session's locale once at start.
struct LocaleFormat {
    // Short date pattern: d, dd, M, MM, yy, yyyy; any other character is copied.
    std::string shortDatePattern = "M/d/yyyy";
    char dateSeparator = '/';
    char decimalSeparator = '.';
    char thousandsSeparator = ',';
    std::string currencySymbol = "$";
    // Negative money amounts in parentheses, as en_US shows them; otherwise a leading "-".
    bool negativeMoneyInParentheses = true;
    bool currencySymbolFirst = true;
    // Money amounts (the legend's balance) use the monetary separators and digit count, which a
    // locale may set apart from the plain number ones. A thousands separator of '\0' is none.
    int moneyDecimals = 2;
    char moneyDecimalSeparator = '.';
    char moneyThousandsSeparator = ',';
    bool currencySeparatedBySpace = false;

    static LocaleFormat enUS();
};

// The locale of this session from the environment (LC_ALL, LC_TIME, LC_NUMERIC, LC_MONETARY,
// LANG). The plain C/POSIX locale, which no user picks, reads as en_US.
LocaleFormat systemLocaleFormat();

// The calendar date in the short date pattern, as the check shows it.
std::string formatShortDate(const LocaleFormat& locale, const Date& date);

// "mm/dd/yyyy" with the locale's date separator: the date box and the legend's date column.
std::string formatFixedDate(const LocaleFormat& locale, const Date& date);

} // namespace fernvale
