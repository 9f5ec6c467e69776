// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace fernvale {

// The amount box while the user types: its text and its selection. A length of 0 is a plain
// caret at start.
struct AmountBoxEdit {
    std::string text;
    int start{0};
    int length{0};

    friend bool operator==(const AmountBoxEdit&, const AmountBoxEdit&) = default;
};

// What one typed key did: the box afterwards, and whether the key was refused (the box is then
// as it was, and the user should see why).
struct AmountKeyResult {
    AmountBoxEdit edit;
    bool refused{false};
};

// What one typed key does to the amount box, so that a key never turns the amount into another
// one unseen: the selection is replaced first, then
// - a digit typed over the lone "0" of the dollars replaces it ("0.00" with the caret before or
//   after the 0 and "4" typed gives "4.00"), and leading zeros of the dollars go;
// - a digit typed among two decimals overwrites the decimal after the caret, as on a form; at
//   the end of two decimals it is refused;
// - the decimal separator typed where one already stands takes its place: typed in the dollars,
//   the dollars end at the caret (the dollar digits between it and the old separator go) and the
//   cents stay; typed among the cents, the cents before the caret join the dollars ("0.42" with
//   the caret at the end gives "42."). Either way the cents are then selected, so the next digits
//   replace them: "0.00" with the caret anywhere up to its first decimal and "42.50" typed
//   gives "42.50", never "42500.00";
// - a key whose result would not be an amount (a third decimal) is refused.
// Nothing for any key but a digit and the separator: the box handles it as usual (a leading "-"
// among them).
std::optional<AmountKeyResult> typeIntoAmountBox(const AmountBoxEdit& before, char typed, char decimalSeparator);

} // namespace fernvale
