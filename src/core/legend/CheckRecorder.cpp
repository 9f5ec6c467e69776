// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/CheckRecorder.h"

namespace fernvale {

Status LegendRecorder::announce(const std::vector<CheckLegendLine>& checks) {
    auto intent = PrintIntent::announce(m_legend.folder(), checks);
    if (!intent)
        return intent.error();
    m_intent = std::move(*intent);
    return Ok{};
}

void LegendRecorder::withdraw() {
    if (m_intent)
        m_intent->remove();
    m_intent.reset();
}

Result<std::vector<std::size_t>> LegendRecorder::record(const std::vector<CheckLegendLine>& checks) {
    auto rows = m_legend.recordChecks(checks);
    // Recorded: the word goes. Not recorded: it stays for the next process to find and offer.
    if (rows && m_intent)
        m_intent->remove();
    m_intent.reset();
    return rows;
}

Result<std::vector<std::size_t>> GridRecorder::record(const std::vector<CheckLegendLine>& checks) {
    std::vector<std::size_t> rows;
    for (const CheckLegendLine& check : checks)
        rows.push_back(recordCheck(m_legend, check));
    return rows;
}

} // namespace fernvale
