// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace fernvale {

// Upper case for a to z only, whatever the bytes above 127 mean in the code page.
inline std::string upperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace fernvale
