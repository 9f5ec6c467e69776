// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/LegendHistory.h"

#include <algorithm>
#include <utility>

namespace fernvale {
namespace {

// True when `rows` match the legend row for row from `start`. The bound is tested first, so
// std::equal never reads past the legend's end.
bool holdsAt(const Legend& legend, std::size_t start, const std::vector<LegendRow>& rows) {
    return start + rows.size() <= legend.rowCount() &&
           std::equal(rows.begin(), rows.end(), legend.rows().begin() + static_cast<std::ptrdiff_t>(start));
}

// Where `rows` stand in the legend, nearest to `near` (rows above them may have been added or
// removed since); below first at equal distance.
std::optional<std::size_t> findRows(const Legend& legend, std::size_t near, const std::vector<LegendRow>& rows) {
    // A run longer than the whole legend cannot stand anywhere in it.
    if (rows.size() > legend.rowCount())
        return std::nullopt;
    const std::size_t lastStart = legend.rowCount() - rows.size();
    // At each distance the position below (near + distance) is tried before the one above. For
    // example, with near 4 and lastStart 10 the tries go 4, 5, 3, 6, 2 and so on. The loop runs
    // until both directions have passed the ends.
    for (std::size_t distance = 0; distance <= std::max(near, lastStart); ++distance) {
        if (near + distance <= lastStart && holdsAt(legend, near + distance, rows))
            return near + distance;
        // The test distance <= near keeps the unsigned subtraction from wrapping.
        if (distance > 0 && distance <= near && near - distance <= lastStart && holdsAt(legend, near - distance, rows))
            return near - distance;
    }
    return std::nullopt;
}

std::string refusal(std::string_view verb, std::string_view label) {
    return std::string(verb) + " \"" + std::string(label) +
           "\" is not possible: its lines were changed since (by another Fernvale, a printed check or a command "
           "that is not undone), and it would overwrite them. Nothing was changed; the step was taken off the list.";
}

} // namespace

// Cuts the equal rows at the top, then those at the bottom, and keeps one unchanged row on each
// side. For example, 21 rows with row 5 deleted leave 20: same = 5, sameBelow = 15, start = 4,
// leftBelow = 14. `before` then holds rows 4 to 6 (three rows) and `after` holds rows 4 and 5 (two
// rows).
std::optional<LegendStep> stepBetween(std::string label, const Legend& before, const Legend& after) {
    const std::vector<LegendRow>& was = before.rows();
    const std::vector<LegendRow>& is = after.rows();
    std::size_t same = 0; // rows alike at the top
    while (same < was.size() && same < is.size() && was[same] == is[same])
        ++same;
    if (same == was.size() && same == is.size())
        return std::nullopt;
    // Bounding by size - same keeps the bottom run from overlapping the top run when rows were
    // only added or removed.
    std::size_t sameBelow = 0; // rows alike at the bottom, below the changed ones
    while (sameBelow < was.size() - same && sameBelow < is.size() - same &&
           was[was.size() - 1 - sameBelow] == is[is.size() - 1 - sameBelow])
        ++sameBelow;
    // One unchanged row either side goes with the step, to find its place again.
    const std::size_t start = same > 0 ? same - 1 : 0;
    const auto leftBelow = static_cast<std::ptrdiff_t>(sameBelow > 0 ? sameBelow - 1 : 0);
    LegendStep step;
    step.label = std::move(label);
    step.start = start;
    step.before.assign(was.begin() + static_cast<std::ptrdiff_t>(start), was.end() - leftBelow);
    step.after.assign(is.begin() + static_cast<std::ptrdiff_t>(start), is.end() - leftBelow);
    return step;
}

// A depth of 0 is raised to 1, so the newest step is always kept.
LegendHistory::LegendHistory(std::size_t depth) : m_depth(std::max<std::size_t>(depth, 1)) {}

Status LegendHistory::change(LegendDocument& document, std::string label, const LegendDocument::Edit& edit) {
    std::optional<LegendStep> step;
    // The step is worked out inside the edit, between the document's legend and the edited copy,
    // before the document saves that copy.
    Status saved = document.change([&](Legend& legend, std::vector<FileContent>& alongside) -> Status {
        if (Status applied = edit(legend, alongside); !applied)
            return applied;
        // Files written with the legend (Archive Data's archive) could not be undone with it: such
        // an edit is not recorded. The document still holds the legend the edit started from.
        if (alongside.empty())
            step = stepBetween(std::move(label), document.legend(), legend);
        return Ok{};
    });
    // A step is recorded only after the save succeeded, so an edit that failed to save leaves both
    // lists untouched.
    if (saved && step)
        record(std::move(*step));
    return saved;
}

void LegendHistory::record(LegendStep step) {
    // A new step empties the redo list, because those steps were measured against rows that may no
    // longer stand.
    m_redo.clear();
    m_undo.push_back(std::move(step));
    // The oldest steps are dropped from the front until m_depth remain.
    if (m_undo.size() > m_depth)
        m_undo.erase(m_undo.begin(), m_undo.end() - static_cast<std::ptrdiff_t>(m_depth));
}

Status LegendHistory::undo(LegendDocument& document) {
    return replay(document, Direction::Undo);
}

Status LegendHistory::redo(LegendDocument& document) {
    return replay(document, Direction::Redo);
}

// Undo looks for the rows the step left (`after`) and puts back `before`; redo does the reverse.
// The search starts at step.start and moves outward, because rows above may have been added or
// removed since.
Status LegendHistory::replay(LegendDocument& document, Direction direction) {
    const bool undoing = direction == Direction::Undo;
    std::vector<LegendStep>& from = undoing ? m_undo : m_redo;
    std::vector<LegendStep>& to = undoing ? m_redo : m_undo;
    if (from.empty())
        return makeError(ErrorCode::NotFound, undoing ? "there is nothing to undo" : "there is nothing to redo");
    const LegendStep& step = from.back();
    const std::vector<LegendRow>& expected = undoing ? step.after : step.before;
    const std::vector<LegendRow>& wanted = undoing ? step.before : step.after;
    bool changedSince = false;
    Status saved = document.change([&](Legend& legend) -> Status {
        const auto at = findRows(legend, step.start, expected);
        if (!at) {
            // This flag separates a refusal from a lock or write failure, which the lines after
            // the change handle differently.
            changedSince = true;
            return makeError(ErrorCode::Refused, refusal(undoing ? "Undo" : "Redo", step.label));
        }
        legend.replaceRows(*at, expected.size(), wanted);
        return Ok{};
    });
    // A refused step leaves its list; any other failure keeps it for another try.
    if (!saved) {
        if (changedSince)
            from.pop_back();
        return saved;
    }
    // `step` refers to from.back(), so it is moved away only here, after its last use.
    to.push_back(std::move(from.back()));
    from.pop_back();
    return Ok{};
}

std::optional<std::string_view> LegendHistory::undoLabel() const {
    if (m_undo.empty())
        return std::nullopt;
    return m_undo.back().label;
}

std::optional<std::string_view> LegendHistory::redoLabel() const {
    if (m_redo.empty())
        return std::nullopt;
    return m_redo.back().label;
}

} // namespace fernvale
