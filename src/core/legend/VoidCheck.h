// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/Legend.h"
#include "core/platform/LocaleFormat.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fernvale {

// What "Void check" writes in front of a row's description, followed by the old amount and a
// blank: "VOID: -45.00 Acme Power".
inline constexpr std::string_view kVoidMarker = "VOID: ";

enum class VoidOutcome {
    Voided,
    NoSuchRow,   // the row index is past the legend's end
    BlankRow,    // nothing to void
    NotACheck,   // a "D", "W" or "B" line: a zero amount would make a "W" or "B" line an entry error
    AlreadyVoid, // the description already starts with the marker
};

// The legend's "Void check": the row's amount becomes zero in the locale's legend form ("0.00",
// "0,00") and its description becomes the marker, the old amount (without surrounding blanks), a
// blank and the old description, so nothing the row held is lost. The number, date and mark stay.
// A refused row is left unchanged.
VoidOutcome voidCheck(Legend& legend, std::size_t row, const LocaleFormat& locale);

// The warning the window shows for a refused void; empty for Voided.
std::string voidRefusalText(VoidOutcome outcome);

// A voided description taken apart: the old amount (the text after the marker up to the first
// blank) and the old description (the rest after that blank). Nothing when the description
// does not start with the marker.
struct VoidedTransaction {
    std::string amount;
    std::string description;

    friend bool operator==(const VoidedTransaction&, const VoidedTransaction&) = default;
};
std::optional<VoidedTransaction> parseVoidedTransaction(std::string_view description);

inline bool isVoidTransaction(std::string_view description) {
    return description.starts_with(kVoidMarker);
}

} // namespace fernvale
