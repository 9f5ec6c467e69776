// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/LegendPrintout.h"

#include "core/legend/Archive.h"
#include "core/legend/LegendBalance.h"

namespace fernvale {
namespace {
// Every line of both printouts, apart from the spacer lines, starts with this indent.
constexpr std::string_view kIndent = "    ";
}

std::string printoutHeaderLine() {
    const LegendRow header(" Ck#", "Date   ", "Amount", "Transaction");
    return std::string(kIndent) + formatArchiveLine(header);
}

std::string printedLegendRow(const LegendRow& row) {
    return std::string(kIndent) + formatArchiveLine(row);
}

std::vector<std::string> legendPrintoutLines(const Legend& legend) {
    std::vector<std::string> lines;
    // Three lines come before the rows: an empty line, the header and an empty line.
    lines.reserve(legend.rowCount() + 3);
    lines.emplace_back();
    lines.push_back(printoutHeaderLine());
    lines.emplace_back();
    for (const LegendRow& row : legend.rows())
        lines.push_back(printedLegendRow(row));
    return lines;
}

// Builds the plain printout, then adds up the amounts. Cells holding only blanks are skipped and
// not counted. An amount that readLegendAmount refuses is left out of the sum and counted for the
// note.
std::vector<std::string> legendPrintoutLines(const Legend& legend, const LocaleFormat& locale) {
    std::vector<std::string> lines = legendPrintoutLines(legend);
    Cents total;
    std::size_t unreadable = 0;
    for (const LegendRow& row : legend.rows()) {
        const std::string_view amount = row[LegendColumn::Amount];
        if (amount.find_first_not_of(' ') == std::string_view::npos)
            continue;
        if (const auto cents = readLegendAmount(amount, locale))
            total.value += cents->value;
        else
            ++unreadable;
    }
    // Each '.' in the formatted total becomes the locale's decimal separator, so the total is
    // written in the same form the amounts are read in.
    std::string sum = formatAmount(total);
    for (char& c : sum)
        if (c == '.')
            c = locale.decimalSeparator;
    std::string note;
    // The note goes in the description column of the total row; it is empty when every amount
    // read.
    if (unreadable == 1)
        note = "1 amount does not read and is not in the total";
    else if (unreadable > 1)
        note = std::to_string(unreadable) + " amounts do not read and are not in the total";
    lines.emplace_back();
    lines.push_back(std::string(kIndent) + formatArchiveLine(LegendRow("", "Total", sum, note)));
    return lines;
}

std::vector<std::string> archivePrintoutLines(const std::vector<std::string>& archiveLines) {
    std::vector<std::string> lines;
    lines.reserve(archiveLines.size() + 3);
    // The archive printout's spacer lines hold one blank, where the legend printout's are empty.
    lines.emplace_back(" ");
    lines.push_back(printoutHeaderLine());
    lines.emplace_back(" ");
    for (const std::string& line : archiveLines)
        lines.push_back(std::string(kIndent) + line);
    return lines;
}

} // namespace fernvale
