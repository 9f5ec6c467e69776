// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/LegendHistory.h"

#include "core/legend/LegendCommands.h"
#include "core/legend/LegendFiles.h"
#include "support/LegendRows.h"
#include "support/TempFolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace fernvale;
using test::makeRow;

namespace {

// Reloads the legend from the folder's files rather than from any document, so assertions see what
// was actually written.
Legend onDisk(const test::TempFolder& folder) {
    Legend legend;
    EXPECT_TRUE(loadLegend(folder.path(), legend));
    return legend;
}

// A legend of `rows` rows whose first `filled` rows are checks 101, 102, ...
Legend checks(std::size_t filled, std::size_t rows = kMinLegendRows) {
    Legend legend;
    legend.resize(rows);
    for (std::size_t r = 0; r < filled; ++r) {
        const std::string number = std::to_string(101 + r);
        // Row r holds check 101 + r, with a matching negative amount and payee, so a shifted row
        // is told apart by its number.
        legend.row(r) = LegendRow(number, "03/07/2026", "-" + number + ".00", "Payee " + number);
    }
    return legend;
}

// Adapts a plain legend mutator to the document's edit signature, ignoring the extra file list and
// always reporting success.
LegendDocument::Edit editOf(std::function<void(Legend&)> edit) {
    return [edit = std::move(edit)](Legend& legend, std::vector<FileContent>&) -> Status {
        edit(legend);
        return Ok{};
    };
}

// Another process's change of the legend files, through a document of its own.
void changeElsewhere(const test::TempFolder& folder, const std::function<void(Legend&)>& edit) {
    // A second document on the same folder writes the files behind the back of the test's own
    // document, whose history then works from stale rows.
    LegendDocument other(folder.path());
    ASSERT_TRUE(other.change([&](Legend& legend) -> Status {
        edit(legend);
        return Ok{};
    }));
}

} // namespace

// For every kind of command the round trip is the same: save the start, change through the
// history, then check the files and the document's legend after undo and again after redo.
TEST(LegendHistory, EachCommandIsUndoneAndRedoneOnDisk) {
    struct Case {
        const char* label;
        Legend start;
        std::function<void(Legend&)> edit;
    };
    ErrorRowSet errors;
    const Case cases[] = {
        {"Edit row 2", checks(3), [](Legend& g) { g.setCell(1, LegendColumn::Transaction, "Grocer"); }},
        {"Mark row 1", checks(3), [](Legend& g) { g.setCell(0, LegendColumn::Mark, "X"); }},
        {"Insert a line at row 2", checks(3), [](Legend& g) { g.insertBlankRowAt(1); }},
        {"Delete row 2 of 25", checks(25, 25), [&errors](Legend& g) { deleteHighlightedLine(g, 1, errors); }},
        {"Delete row 2 of 21 (emptied)", checks(3), [&errors](Legend& g) { deleteHighlightedLine(g, 1, errors); }},
        {"Delete the last row", checks(22, 22), [&errors](Legend& g) { deleteHighlightedLine(g, 21, errors); }},
        {"Delete the first row", checks(22, 22), [&errors](Legend& g) { deleteHighlightedLine(g, 0, errors); }},
        {"Add a line", checks(21), [](Legend& g) { g.appendRow(); }},
        {"Add deposit line", checks(3),
         [](Legend& g) {
             (void)addKindLine(g, LineKind::Deposit, Date{2026, 3, 7}, LocaleFormat::enUS());
         }},
        {"Delete blank lines",
         [] {
             // Blanking rows 2, 7, 8, 20 and 24 of a full 25-row legend gives blank rows at the
             // top, middle and end, with two of them adjacent.
             Legend g = checks(25, 25);
             for (std::size_t r : {2U, 7U, 8U, 20U, 24U})
                 g.row(r) = LegendRow{};
             return g;
         }(),
         [](Legend& g) { (void)deleteBlankLines(g); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempFolder folder;
        ASSERT_TRUE(saveLegend(folder.path(), c.start));
        LegendDocument document(folder.path());
        LegendHistory history;
        ASSERT_TRUE(history.change(document, c.label, editOf(c.edit)));
        const Legend edited = onDisk(folder);
        // The edit must really change the rows, since an edit that changes nothing records no step
        // and the undo below would fail.
        ASSERT_NE(edited.rows(), c.start.rows());
        EXPECT_EQ(history.undoLabel(), std::optional<std::string_view>(c.label));

        ASSERT_TRUE(history.undo(document));
        EXPECT_EQ(onDisk(folder).rows(), c.start.rows());
        EXPECT_EQ(document.legend().rows(), c.start.rows());
        // After one undo the stack is empty and the label has moved to the redo side.
        EXPECT_EQ(history.undoCount(), 0U);
        EXPECT_EQ(history.redoLabel(), std::optional<std::string_view>(c.label));

        ASSERT_TRUE(history.redo(document));
        EXPECT_EQ(onDisk(folder).rows(), edited.rows());
        EXPECT_EQ(history.undoLabel(), std::optional<std::string_view>(c.label));
        // A redo puts the step back on the undo side and leaves nothing to redo.
        EXPECT_FALSE(history.redoLabel());
    }
}

TEST(LegendHistory, StepsAreUndoneNewestFirstAndAnEditThatChangedNothingIsNoStep) {
    test::TempFolder folder;
    const Legend start = checks(3);
    ASSERT_TRUE(saveLegend(folder.path(), start));
    LegendDocument document(folder.path());
    LegendHistory history;
    ASSERT_TRUE(
        history.change(document, "Edit row 1", editOf([](Legend& g) { g.setCell(0, LegendColumn::Amount, "-5.00"); })));
    const Legend first = onDisk(folder);
    ASSERT_TRUE(history.change(document, "Insert a line at row 1", editOf([](Legend& g) { g.insertBlankRowAt(0); })));
    // This edit leaves the rows unchanged, so the count stays at 2 and the newest label is still
    // the insert.
    ASSERT_TRUE(history.change(document, "Nothing", editOf([](Legend&) {})));
    EXPECT_EQ(history.undoCount(), 2U);
    EXPECT_EQ(history.undoLabel(), std::optional<std::string_view>("Insert a line at row 1"));

    ASSERT_TRUE(history.undo(document));
    EXPECT_EQ(onDisk(folder).rows(), first.rows());
    ASSERT_TRUE(history.undo(document));
    EXPECT_EQ(onDisk(folder).rows(), start.rows());
    // With both steps undone, a third undo fails with NotFound instead of touching the files.
    const Status none = history.undo(document);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().code, ErrorCode::NotFound);
}

TEST(LegendHistory, AStepWhoseRowsWereChangedSinceIsRefusedAndNothingElseChanges) {
    // The window deletes row 3 of 25 (step one), then types in row 10 (step two); another process
    // then changes the legend. Undoing step two is refused when its rows were changed, and then
    // nothing is written and step one stays undoable.
    struct Case {
        const char* name;
        std::function<void(Legend&)> meanwhile;
        bool refused;
    };
    // A step covers its changed rows plus one unchanged row on each side. Edits at index 9 or at
    // its neighbour 10 therefore collide with it, but an edit at index 20 does not, and neither
    // does an insert above, which only shifts the rows.
    const Case cases[] = {
        {"the edited row was edited again", [](Legend& g) { g.setCell(9, LegendColumn::Transaction, "Their payee"); },
         true},
        {"the row below the edited one was edited", [](Legend& g) { g.setCell(10, LegendColumn::Amount, "-1.00"); },
         true},
        {"the edited row was deleted",
         [](Legend& g) {
             ErrorRowSet errors;
             deleteHighlightedLine(g, 9, errors);
         },
         true},
        {"a row far away was edited", [](Legend& g) { g.setCell(20, LegendColumn::Transaction, "Theirs"); }, false},
        {"a row was inserted above", [](Legend& g) { g.insertBlankRowAt(0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        ASSERT_TRUE(saveLegend(folder.path(), checks(25, 25)));
        LegendDocument document(folder.path());
        LegendHistory history;
        ASSERT_TRUE(history.change(document, "Delete row 3", editOf([](Legend& g) {
                                       ErrorRowSet errors;
                                       deleteHighlightedLine(g, 2, errors);
                                   })));
        ASSERT_TRUE(history.change(document, "Edit row 10",
                                   editOf([](Legend& g) { g.setCell(9, LegendColumn::Transaction, "Mine"); })));
        changeElsewhere(folder, c.meanwhile);
        const Legend theirs = onDisk(folder);

        const Status undone = history.undo(document);
        if (!c.refused) {
            ASSERT_TRUE(undone);
            Legend expected = theirs;
            // After "Delete row 3", index 9 holds the check that began at index 10, so its number
            // is 101 + 10 = 111 and undo restores "Payee 111". A blank row inserted at 0 by the
            // other process empties the top number cell and moves that row to index 10.
            const std::size_t shift = theirs.cell(0, LegendColumn::Number).empty() ? 1 : 0;
            expected.setCell(9 + shift, LegendColumn::Transaction, "Payee 111");
            EXPECT_EQ(onDisk(folder).rows(), expected.rows());
            continue;
        }
        ASSERT_FALSE(undone);
        EXPECT_EQ(undone.error().code, ErrorCode::Refused);
        // The refusal detail quotes the refused step's label so the user can tell which step was
        // blocked.
        EXPECT_NE(undone.error().detail.find("\"Edit row 10\""), std::string::npos) << undone.error().detail;
        EXPECT_EQ(onDisk(folder).rows(), theirs.rows());
        EXPECT_EQ(document.legend().rows(), theirs.rows());
        // The refused step left the list, and redo has nothing of it.
        EXPECT_EQ(history.undoLabel(), std::optional<std::string_view>("Delete row 3"));
        EXPECT_FALSE(history.redoLabel());
        // Step one puts row 3 back, and the other process's change stays.
        ASSERT_TRUE(history.undo(document));
        const Legend now = onDisk(folder);
        // Row 3 comes back as check 103 at index 2, and every row from index 3 on is the other
        // process's row shifted down by one.
        EXPECT_EQ(now.row(2), checks(3).row(2));
        EXPECT_EQ(now.rowCount(), theirs.rowCount() + 1);
        for (std::size_t r = 3; r < now.rowCount(); ++r)
            EXPECT_EQ(now.row(r), theirs.row(r - 1)) << "row " << r;
    }
}

TEST(LegendHistory, AnUndoNeverRemovesAPrintedCheck) {
    // "Add a line" leaves a blank row at the end; a check printed meanwhile (by this window or
    // another process) takes the first free row. Undoing "Add a line" must not take it away.
    test::TempFolder folder;
    ASSERT_TRUE(saveLegend(folder.path(), checks(21)));
    LegendDocument document(folder.path());
    LegendHistory history;
    ASSERT_TRUE(history.change(document, "Add a line", editOf([](Legend& g) { g.appendRow(); })));
    // A second document on the same folder stands for the printer. It records check 900 into the
    // first free row, which is the blank row appended at index 21.
    LegendDocument printer(folder.path());
    const auto printed = printer.recordChecks({CheckLegendLine{"900", "03/07/2026", "-9.00", "Printed"}});
    ASSERT_TRUE(printed);
    ASSERT_EQ(printed->front(), 21U);

    // Undoing "Add a line" would remove row 21, which now holds a printed check, so the undo is
    // refused and the grid stays at 22 rows.
    const Status undone = history.undo(document);
    ASSERT_FALSE(undone);
    EXPECT_EQ(undone.error().code, ErrorCode::Refused);
    const Legend now = onDisk(folder);
    ASSERT_EQ(now.rowCount(), 22U);
    EXPECT_EQ(now.cell(21, LegendColumn::Number), "900");
}

TEST(LegendHistory, KeepsTheNewestFiftySteps) {
    test::TempFolder folder;
    ASSERT_TRUE(saveLegend(folder.path(), checks(1)));
    LegendDocument document(folder.path());
    LegendHistory history;
    ASSERT_EQ(LegendHistory::kDefaultDepth, 50U);
    // The 51 edits overflow the 50-step bound, so the oldest step, which wrote "Edit 1", is
    // dropped and can never be undone.
    for (int n = 1; n <= 51; ++n)
        ASSERT_TRUE(history.change(document, "Edit row 1", editOf([n](Legend& g) {
                                       g.setCell(0, LegendColumn::Transaction, "Edit " + std::to_string(n));
                                   })));
    EXPECT_EQ(history.undoCount(), 50U);
    for (int n = 0; n < 50; ++n)
        ASSERT_TRUE(history.undo(document)) << "undo " << n + 1;
    // The first edit is past the bound: it stays.
    EXPECT_EQ(onDisk(folder).cell(0, LegendColumn::Transaction), "Edit 1");
    // The 51st undo fails because the dropped step is gone, while all 50 undone steps wait on the
    // redo side.
    EXPECT_FALSE(history.undo(document));
    EXPECT_EQ(history.redoCount(), 50U);
}

TEST(LegendHistory, ANewEditEmptiesRedoAndARefusedRedoIsDropped) {
    test::TempFolder folder;
    ASSERT_TRUE(saveLegend(folder.path(), checks(3)));
    LegendDocument document(folder.path());
    LegendHistory history;
    const auto type = [](const char* text) {
        return editOf([text](Legend& g) { g.setCell(0, LegendColumn::Transaction, text); });
    };
    ASSERT_TRUE(history.change(document, "Edit row 1", type("one")));
    ASSERT_TRUE(history.change(document, "Edit row 1", type("two")));
    ASSERT_TRUE(history.undo(document));
    ASSERT_EQ(history.redoCount(), 1U);
    ASSERT_TRUE(history.change(document, "Edit row 2",
                               editOf([](Legend& g) { g.setCell(1, LegendColumn::Transaction, "three"); })));
    // A new change after an undo empties redo, so "two" can no longer return and row 1 keeps
    // "one".
    EXPECT_EQ(history.redoCount(), 0U);
    EXPECT_FALSE(history.redo(document));
    EXPECT_EQ(onDisk(folder).cell(0, LegendColumn::Transaction), "one");

    // Undone, then changed by another process: the redo would overwrite it.
    ASSERT_TRUE(history.undo(document));
    // The pending redo is "Edit row 2" at index 1. An outside write to that same index lies inside
    // the step's rows, so the redo is refused, removed from the redo list, and "Edit row 1" stays
    // undoable.
    changeElsewhere(folder, [](Legend& g) { g.setCell(1, LegendColumn::Transaction, "theirs"); });
    const Status redone = history.redo(document);
    ASSERT_FALSE(redone);
    EXPECT_EQ(redone.error().code, ErrorCode::Refused);
    EXPECT_EQ(onDisk(folder).cell(1, LegendColumn::Transaction), "theirs");
    EXPECT_EQ(history.redoCount(), 0U);
    EXPECT_EQ(history.undoLabel(), std::optional<std::string_view>("Edit row 1"));
}

TEST(LegendHistory, AStepHoldsTheChangedRowsWithOneUnchangedRowEitherSide) {
    const Legend before = checks(5);
    Legend after = before;
    after.setCell(2, LegendColumn::Amount, "-1.00");
    // Changing index 2 gives a step that starts at index 1 and holds rows 1 to 3, with the changed
    // row in the middle at position 1.
    const auto step = stepBetween("Edit row 3", before, after);
    ASSERT_TRUE(step);
    EXPECT_EQ(step->start, 1U);
    ASSERT_EQ(step->before.size(), 3U);
    EXPECT_EQ(step->before[1], before.row(2));
    EXPECT_EQ(step->after[1], after.row(2));
    EXPECT_FALSE(stepBetween("Nothing", before, before));

    // A row deleted at the top has only the row below it as its neighbour.
    Legend longer = checks(22, 22);
    Legend shorter = longer;
    ErrorRowSet errors;
    deleteHighlightedLine(shorter, 0, errors);
    // Deleting index 0 gives a step starting at 0. Its before rows are the deleted row plus the
    // row below; its after rows are just that row, now moved up to index 0.
    const auto top = stepBetween("Delete row 1", longer, shorter);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->start, 0U);
    EXPECT_EQ(top->before.size(), 2U);
    EXPECT_EQ(top->after.size(), 1U);
}
