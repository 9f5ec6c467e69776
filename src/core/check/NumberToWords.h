// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace fernvale {

// The whole-dollar part of a check amount in English words, each word followed by one blank
// ("Twenty One "); empty for 0 and for anything below it, which a check never carries.
std::string numberToWords(std::int32_t n);

} // namespace fernvale
