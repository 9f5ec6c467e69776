// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace fernvale {

// The text without the given blank characters at either end; a view into the same characters.
// The data files pad with spaces only, so that is the default; the settings file allows tabs too.
constexpr std::string_view trimBlanks(std::string_view text, std::string_view blanks = " ") {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

} // namespace fernvale
