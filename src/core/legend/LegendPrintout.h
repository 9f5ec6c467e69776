// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/Legend.h"
#include "core/platform/LocaleFormat.h"

#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// The plain-text printouts of the legend and the archive, line by line, ready for the
// text-line printer. Both are in the archive's row layout behind four blanks.

// The column header: "Ck#", "Date", "Amount" and "Transaction" over their columns.
std::string printoutHeaderLine();

// A legend row as printed: four blanks and the row in the archive's layout. A blank row prints
// as blanks only.
std::string printedLegendRow(const LegendRow& row);

// The legend printout: an empty line, the header, an empty line, then every row of the legend.
std::vector<std::string> legendPrintoutLines(const Legend& legend);

// The same, ending with a total line: an empty line, then "Total" in the date column and the sum of
// the amounts that read (in the locale's form) in the amount column, and how many did not read.
std::vector<std::string> legendPrintoutLines(const Legend& legend, const LocaleFormat& locale);

// The archive printout: a line of one blank, the header, a line of one blank, then each archive
// line behind four blanks.
std::vector<std::string> archivePrintoutLines(const std::vector<std::string>& archiveLines);

} // namespace fernvale
