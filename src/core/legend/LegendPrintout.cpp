// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/LegendPrintout.h"

#include "core/legend/Archive.h"

namespace fernvale {
namespace {
constexpr std::string_view kIndent = "    ";
}

std::string printoutHeaderLine() {
    const LegendRow header(" Ck#", "Date   ", "Amount", "Transaction");
    return std::string(kIndent) + formatArchiveLine(header);
}

std::string printedLegendRow(const LegendRow& row) {
    return std::string(kIndent) + formatArchiveLine(row);
}

std::vector<std::string> legendPrintoutLines(const LegendGrid& grid) {
    std::vector<std::string> lines;
    lines.reserve(grid.rowCount() + 3);
    lines.emplace_back();
    lines.push_back(printoutHeaderLine());
    lines.emplace_back();
    for (const LegendRow& row : grid.rows())
        lines.push_back(printedLegendRow(row));
    return lines;
}

std::vector<std::string> archivePrintoutLines(const std::vector<std::string>& archiveLines) {
    std::vector<std::string> lines;
    lines.reserve(archiveLines.size() + 3);
    lines.emplace_back(" ");
    lines.push_back(printoutHeaderLine());
    lines.emplace_back(" ");
    for (const std::string& line : archiveLines)
        lines.push_back(std::string(kIndent) + line);
    return lines;
}

} // namespace fernvale
