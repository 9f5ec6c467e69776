// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/CheckRecorder.h"

#include "core/legend/VoidCheck.h"

namespace fernvale {

// On failure the previous m_intent is kept and the error is returned.
Status LegendRecorder::announce(const std::vector<CheckLegendLine>& checks) {
    auto intent = PrintIntent::announce(m_legend.folder(), checks);
    if (!intent)
        return intent.error();
    m_intent = std::move(*intent);
    return Ok{};
}

// Removes the announced word from the folder if there is one. The recorder forgets it either way.
void LegendRecorder::withdraw() {
    if (m_intent)
        m_intent->remove();
    m_intent.reset();
}

Result<std::vector<std::size_t>> LegendRecorder::enter(const std::vector<CheckLegendLine>& checks) {
    return m_legend.recordChecks(checks);
}

Result<std::vector<std::size_t>> LegendRecorder::record(const std::vector<CheckLegendLine>& checks) {
    // Goes through the virtual enter, so ReprintRecorder's placement applies here.
    auto rows = enter(checks);
    // Recorded: the word goes. Not recorded: it stays for the next process to find and offer.
    if (rows && m_intent)
        m_intent->remove();
    // The intent is forgotten even when recording failed. Its file stays in the folder, but a
    // later withdraw on this recorder no longer removes it.
    m_intent.reset();
    return rows;
}

Result<std::vector<std::size_t>> ReprintRecorder::enter(const std::vector<CheckLegendLine>& checks) {
    std::vector<std::size_t> rows;
    Status entered = legend().change([&](Legend& current) -> Status {
        rows.clear();
        rows.reserve(checks.size());
        // Finds the chosen row where it stands now. When it was changed or removed, at is empty
        // and each check goes to a row of its own.
        const auto at = locateShownRow(current, m_shownAt, m_shown);
        for (const CheckLegendLine& check : checks) {
            // Overwrites the chosen row in place and carries its Mark cell over, so the archive
            // mark survives the reprint.
            if (at && m_kind == ReprintKind::SameCheck) {
                // The row keeps its place and its archive mark.
                current.row(*at) = LegendRow(check.number, check.date, check.amount, check.description,
                                             current.cell(*at, LegendColumn::Mark));
                rows.push_back(*at);
                continue;
            }
            // The spoiled row is voided unless it already is. voidCheck's result is ignored, and
            // the new check still gets its own row.
            if (at && m_kind == ReprintKind::Renumbered &&
                !isVoidTransaction(current.cell(*at, LegendColumn::Transaction)))
                (void)voidCheck(current, *at, m_locale);
            rows.push_back(recordCheck(current, check));
        }
        return Ok{};
    });
    if (!entered)
        return entered.error();
    return rows;
}

// Writes straight into the legend in memory, with no announcement or folder involved.
Result<std::vector<std::size_t>> InMemoryRecorder::record(const std::vector<CheckLegendLine>& checks) {
    std::vector<std::size_t> rows;
    rows.reserve(checks.size());
    for (const CheckLegendLine& check : checks)
        rows.push_back(recordCheck(m_legend, check));
    return rows;
}

} // namespace fernvale
