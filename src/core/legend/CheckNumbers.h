// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/Legend.h"
#include "core/legend/RegisterEntries.h"
#include "core/text/Result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fernvale {

// No check carries a longer number (the check number field of a check's code line holds far
// fewer digits); the bound keeps every number and its successor in 64 bits. A longer run of
// digits in the "No" column is something else pasted there, not a check number.
inline constexpr std::size_t kMaxCheckNumberDigits = 18;

// A check number: its value and how many digits it was written with, so that a register kept
// with leading zeros ("0099") continues with them ("0100"). Numbers are the same when their values
// are ("0101" is check 101).
struct CheckNumber {
    std::uint64_t value{0};
    std::size_t digits{1};

    // The value with leading zeros up to the digit count.
    std::string text() const;
    // The next number, as wide as this one or one digit wider; nothing past the longest number.
    std::optional<CheckNumber> next() const;
};

// The check number a "No" cell holds: surrounding blanks ignored, then 1 to kMaxCheckNumberDigits
// ASCII digits and nothing else. Kind letters, signs, separators, other text and longer runs of
// digits are no check number.
std::optional<CheckNumber> readCheckNumber(std::string_view cell);

// Where a check number was used before.
struct CheckNumberUse {
    CheckNumber number;
    EntrySource source{EntrySource::Legend};
    std::size_t position{0}; // 0-based legend row or archive line
    std::string date;        // as the line holds it, "mm/dd/yyyy"
    std::string payee;       // the description up to "   : ", without a void marker
    bool isVoid{false};
};

// A legend row uses its number once the check was written into it: its date, amount or
// description is filled in (a row holding only a number is the free row the next printed check
// goes into, and does not count). Every archive line in the archive's layout uses its number.
//
// The first use of the number: the legend's rows from the top, then the archive's lines from the
// first. Nothing when the number text is no check number, or it was not used.
std::optional<CheckNumberUse> findCheckNumberUse(std::string_view number, const Legend& legend,
                                                 std::span<const std::string> archiveLines);

// The highest check number used in the legend and the archive, plus one, as the check number box
// offers it after a check is printed. Nothing when neither holds a check number (the box keeps its
// placeholder) or the highest has no successor of kMaxCheckNumberDigits digits.
std::optional<CheckNumber> nextCheckNumber(const Legend& legend, std::span<const std::string> archiveLines);

// "Check number 101 was already used on 03/15/2004 for Acme Power." A part of the use that is
// empty (no date, no payee) is left out of the sentence. Code page 1252, like the cells.
std::string duplicateCheckNumberText(std::string_view number, const CheckNumberUse& use);
// The same sentence followed by " Print it again?", for the confirmation before printing.
std::string duplicateCheckNumberQuestion(std::string_view number, const CheckNumberUse& use);

// Why a check is not printed when the archive cannot be read: a number used only there could not
// be found, so the check could repeat it unasked. The window and fernvale-check both refuse so.
std::string unreadArchiveRefusal(const Error& error);

} // namespace fernvale
