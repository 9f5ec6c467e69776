// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/check/AmountTyping.h"

#include <algorithm>
#include <cstddef>

namespace fernvale {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// An optional "-", digits, and optionally the separator with at most two digits: what the box
// accepts.
bool isAmountBoxText(const std::string& text, char separator) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == text.size())
        return true;
    if (text[i] != separator)
        return false;
    const std::size_t decimals = text.size() - i - 1;
    return decimals <= 2 && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(i) + 1, text.end(), isDigit);
}

// Drops the dollars' leading zeros (a lone "0" stays), keeping the caret on the same digit.
void dropLeadingZeros(std::string& text, int& caret) {
    const std::size_t first = text.starts_with('-') ? 1 : 0;
    while (text.size() > first + 1 && text[first] == '0' && isDigit(text[first + 1])) {
        text.erase(first, 1);
        if (caret > static_cast<int>(first))
            --caret;
    }
}

} // namespace

std::optional<AmountKeyResult> typeIntoAmountBox(const AmountBoxEdit& before, char typed, char decimalSeparator) {
    if (!isDigit(typed) && typed != decimalSeparator)
        return std::nullopt;
    const int size = static_cast<int>(before.text.size());
    if (before.start < 0 || before.length < 0 || before.start + before.length > size)
        return std::nullopt;

    std::string text = before.text;
    text.erase(static_cast<std::size_t>(before.start), static_cast<std::size_t>(before.length));
    int caret = before.start;
    const std::size_t found = text.find(decimalSeparator);
    const int separator = found == std::string::npos ? -1 : static_cast<int>(found);
    const int dollarsStart = text.starts_with('-') ? 1 : 0;

    AmountBoxEdit after;
    if (typed == decimalSeparator) {
        if (separator < 0) {
            text.insert(static_cast<std::size_t>(caret), 1, typed);
            after = {text, caret + 1, 0};
        } else {
            int at = separator;
            if (caret <= separator) {
                // The typed separator is where the dollars end; the old one goes with the dollar
                // digits that stood between the two, and the cents stay.
                const int from = std::max(caret, dollarsStart);
                text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(separator - from));
                at = from;
            } else {
                // Typed among the cents: the cents before the caret join the dollars.
                text.erase(static_cast<std::size_t>(separator), 1);
                at = caret - 1;
                text.insert(static_cast<std::size_t>(at), 1, typed);
            }
            int cents = at + 1;
            dropLeadingZeros(text, cents);
            after = {text, cents, static_cast<int>(text.size()) - cents};
        }
    } else if (separator >= 0 && caret > separator) {
        const int decimals = static_cast<int>(text.size()) - separator - 1;
        if (decimals < 2)
            text.insert(static_cast<std::size_t>(caret), 1, typed);
        else if (caret < static_cast<int>(text.size()))
            text[static_cast<std::size_t>(caret)] = typed;
        else
            return AmountKeyResult{before, true};
        after = {text, caret + 1, 0};
    } else {
        const int dollarsEnd = separator >= 0 ? separator : static_cast<int>(text.size());
        if (caret >= dollarsStart && dollarsEnd - dollarsStart == 1 &&
            text[static_cast<std::size_t>(dollarsStart)] == '0') {
            // The "0" the box shows before anything is typed holds no dollars: the digit takes
            // its place.
            text[static_cast<std::size_t>(dollarsStart)] = typed;
            caret = dollarsStart + 1;
        } else {
            text.insert(static_cast<std::size_t>(caret), 1, typed);
            ++caret;
        }
        dropLeadingZeros(text, caret);
        after = {text, caret, 0};
    }
    if (!isAmountBoxText(after.text, decimalSeparator))
        return AmountKeyResult{before, true};
    return AmountKeyResult{after, false};
}

} // namespace fernvale
