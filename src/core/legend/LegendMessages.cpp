// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/LegendMessages.h"

#include <algorithm>

namespace fernvale::legendmsg {

// Rows are shown 1-based. With 25 rows the first 20 numbers are listed, joined by commas, and "
// and 5 more" follows them.
LegendMessage dollarColumnError(const std::vector<std::size_t>& rows) {
    std::string text = "Error found within dollar column - line";
    if (rows.size() == 1) {
        // Appended piece by piece: GCC 12 at -O3 sees a false overlap (-Wrestrict) in
        // `" " + std::to_string(...)`.
        text += ' ';
        text += std::to_string(rows.front() + 1);
        text += '.';
        return {MessageKind::Warning, text, PointerOffset{10, 30}};
    }
    text += "s ";
    const std::size_t listed = std::min(rows.size(), kListedDollarColumnLines);
    const std::size_t beyond = rows.size() - listed;
    for (std::size_t i = 0; i < listed; ++i) {
        // The final listed number takes " and " only when nothing is counted after it; otherwise "
        // and N more" brings the "and".
        if (i > 0)
            text += (i + 1 == listed && beyond == 0) ? " and " : ", ";
        text += std::to_string(rows[i] + 1);
    }
    if (beyond > 0) {
        text += " and ";
        text += std::to_string(beyond);
        text += " more";
    }
    text += ".";
    return {MessageKind::Warning, text, PointerOffset{10, 30}};
}

} // namespace fernvale::legendmsg
