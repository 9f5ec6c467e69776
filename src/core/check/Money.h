// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace fernvale {

// An amount of money in whole cents; never binary floating point, so 4.35 stays 435.
struct Cents {
    std::int64_t value{0};

    std::int64_t dollars() const { return value / 100; } // truncated towards zero
    int cents() const { return static_cast<int>((value < 0 ? -value : value) % 100); }

    friend auto operator<=>(const Cents&, const Cents&) = default;
};

// The largest whole-dollar part that a check's words can carry.
inline constexpr std::int64_t kMaxCheckDollars = 2147483647;

// Reads the amount box's text: an optional "-", digits, and optionally the decimal separator
// followed by at most two digits ("12", "12.5", ".05", "-3.00"). Anything else is Malformed;
// more whole dollars than a check can carry is OutOfRange.
Result<Cents> parseAmount(std::string_view text, char decimalSeparator = '.');

// Plain decimal form with two decimals and "." ("1234.50", "-0.05"), as the amount box shows it.
std::string formatAmount(Cents amount);

} // namespace fernvale
