// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/Legend.h"

#include <map>
#include <string>

namespace fernvale::test {

// A legend row from its five cells, for building small legends in tests.
inline LegendRow makeRow(const char* no, const char* date, const char* amount, const char* text,
                         const char* mark = "") {
    return LegendRow(no, date, amount, text, mark);
}

// How often each check number (or kind letter) stands in the legend's non-blank rows.
inline std::map<std::string, int> numbersIn(const Legend& legend) {
    std::map<std::string, int> numbers;
    for (const LegendRow& row : legend.rows())
        if (!row.isBlank())
            ++numbers[std::string(row[LegendColumn::Number])];
    return numbers;
}

} // namespace fernvale::test
