// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/Legend.h"
#include "core/legend/LegendDocument.h"
#include "core/text/Result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fernvale {

// One edit of the legend as undo sees it: the rows from `start` that the edit replaced (`before`)
// and the rows it left there (`after`), each with the unchanged row on either side of the change
// when there is one, so that the place can be recognised again.
struct LegendStep {
    std::string label; // what the edit was, as a menu names it: "Delete row 5"
    std::size_t start{0};
    std::vector<LegendRow> before;
    std::vector<LegendRow> after;
};

// The step that turns `before` into `after`; nothing when they hold the same rows.
std::optional<LegendStep> stepBetween(std::string label, const Legend& before, const Legend& after);

// The undo and redo lists of one process's edits of the legend, newest last, since the process
// started. Undo and redo are saved through the legend document like any edit (under the folder's
// lock, against the files as they are now) and change only rows that still hold what the step
// left there: a step whose rows were changed since (by another process, a printed check recorded
// in a row the edit had left blank, Archive Data, Calc Balance completing an amount) is refused,
// nothing is written, and the step leaves the list. Printed checks and Archive Data are not edits
// of this list: they are never undone, and an undo never removes the rows they filled.
class LegendHistory {
public:
    static constexpr std::size_t kDefaultDepth = 50;
    // Keeps the newest `depth` steps (at least one).
    explicit LegendHistory(std::size_t depth = kDefaultDepth);

    // Applies `edit` through the document and, once saved, records what it changed as one step
    // named `label`; a new step empties the redo list. An edit that changed nothing records nothing.
    [[nodiscard]] Status change(LegendDocument& document, std::string label, const LegendDocument::Edit& edit);
    // Adds a step made elsewhere, as change() does.
    void record(LegendStep step);

    // Puts back the rows of the newest step, which moves to the redo list. ErrorCode::Refused, with
    // the reason, when its rows were changed since: the step is dropped and nothing is written.
    // Any other error (the files could not be locked or written) keeps the step for another try.
    [[nodiscard]] Status undo(LegendDocument& document);
    // The same for the newest undone step, which moves back to the undo list.
    [[nodiscard]] Status redo(LegendDocument& document);

    // The label of the step undo or redo would take; nothing when the list is empty.
    std::optional<std::string_view> undoLabel() const;
    std::optional<std::string_view> redoLabel() const;
    std::size_t undoCount() const { return m_undo.size(); }
    std::size_t redoCount() const { return m_redo.size(); }

private:
    enum class Direction { Undo, Redo };
    Status replay(LegendDocument& document, Direction direction);

    std::size_t m_depth;
    std::vector<LegendStep> m_undo;
    std::vector<LegendStep> m_redo;
};

} // namespace fernvale
