#pragma once

#include "core/legend/LegendGrid.h"

namespace fernvale::test {

// A legend row from its five cells, for building small legends in tests.
inline LegendRow makeRow(const char* no, const char* date, const char* amount, const char* text,
                         const char* mark = "") {
    LegendRow row;
    row[LegendColumn::Number] = no;
    row[LegendColumn::Date] = date;
    row[LegendColumn::Amount] = amount;
    row[LegendColumn::Transaction] = text;
    row[LegendColumn::Mark] = mark;
    return row;
}

} // namespace fernvale::test
