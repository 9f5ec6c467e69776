#pragma once

#include "core/legend/LegendGrid.h"

namespace fernvale::test {

// A legend row from its five cells, for building small legends in tests.
inline LegendRow makeRow(const char* no, const char* date, const char* amount, const char* text,
                         const char* mark = "") {
    return LegendRow(no, date, amount, text, mark);
}

} // namespace fernvale::test
