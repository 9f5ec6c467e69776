// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/check/NumberToWords.h"

#include <array>

namespace fernvale {
namespace {

// Indexed by values 0 to 19, with each word carrying its trailing blank; entry 0 is empty so that
// a zero part, such as the ones digit of 20, adds no text.
constexpr std::array<const char*, 20> kSmall = {
    "",          "One ",     "Two ",     "Three ",     "Four ",     "Five ",     "Six ",
    "Seven ",    "Eight ",   "Nine ",    "Ten ",       "Eleven ",   "Twelve ",   "Thirteen ",
    "Fourteen ", "Fifteen ", "Sixteen ", "Seventeen ", "Eighteen ", "Nineteen ",
};

// Indexed by the tens digit; entries 0 and 1 stay empty because values below 20 never reach this
// table.
constexpr std::array<const char*, 10> kTens = {
    "", "", "Twenty ", "Thirty ", "Forty ", "Fifty ", "Sixty ", "Seventy ", "Eighty ", "Ninety ",
};

} // namespace

// Splits off the largest scale and recurses on the quotient and the remainder: 1234 becomes
// numberToWords(1) "One " + "Thousand " + numberToWords(234), which is "Two Hundred Thirty Four ".
std::string numberToWords(std::int32_t n) {
    if (n <= 0)
        return {};
    if (n < 20)
        return kSmall[static_cast<std::size_t>(n)];
    if (n < 100)
        return kTens[static_cast<std::size_t>(n / 10)] + numberToWords(n % 10);
    if (n < 1000)
        return numberToWords(n / 100) + "Hundred " + numberToWords(n % 100);
    if (n < 1000000)
        return numberToWords(n / 1000) + "Thousand " + numberToWords(n % 1000);
    return numberToWords(n / 1000000) + "Million " + numberToWords(n % 1000000);
}

} // namespace fernvale
