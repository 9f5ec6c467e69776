// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/LegendDocument.h"
#include "core/legend/LegendFiles.h"
#include "support/LegendRows.h"
#include "support/MainWindowParts.h"
#include "support/ScratchInstallation.h"
#include "support/UiTestSupport.h"
#include "ui/app/MainWindow.h"
#include "ui/legend/LegendController.h"
#include "ui/legend/LegendTableModel.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace fernvale;

namespace {

using test::makeRow;
using Installation = test::ScratchInstallation;

// Three filled rows at indexes 0 to 2, so every row from index 3 on starts blank; the tests type
// into those blank rows and compare the results with a fresh copy of this legend.
Legend threeLines() {
    Legend legend;
    legend.row(0) = makeRow("1001", "03/01/2026", "-25.00", "Acme Supplies");
    legend.row(1) = makeRow("D", "03/02/2026", "500.00", "Salary, March");
    legend.row(2) = makeRow("1002", "03/04/2026", "-9.50", "Bob's Garage");
    return legend;
}

// The main window on the installation, shown and active so that its keys reach the legend.
std::unique_ptr<MainWindow> shownWindow(const Installation& install) {
    MainWindowContext context = test::windowContext(install.folder.path());
    context.systemWideHotKey = false;
    auto w = std::make_unique<MainWindow>(std::move(context));
    // activate() comes before show(), and the window must become the active window so that key
    // clicks sent to the legend view reach its shortcuts.
    w->activate();
    w->show();
    w->activateWindow();
    // If the platform never makes the window active, null is returned and the caller's QVERIFY(w)
    // fails, rather than the test sending keys to a window that cannot take them.
    if (!QTest::qWaitForWindowActive(w.get()))
        return nullptr;
    return w;
}

// Reads the legend files straight from the folder, apart from the window's model, so a comparison
// shows what was saved; a failed read only warns and returns the default Legend, which then fails
// the comparison that follows.
Legend onDisk(const Installation& install) {
    Legend legend;
    if (!loadLegend(install.folder.path(), legend))
        qWarning("the legend files could not be read");
    return legend;
}

// The action is found by its object name among the context menu's children, so the check reads the
// caption the user sees in the menu.
QString menuText(MainWindow& w, const char* name) {
    return w.legendController()->contextMenu()->findChild<QAction*>(QString::fromLatin1(name))->text();
}

// Types `text` into the empty cell as a user does: the cell's editor, then Enter.
void typeIntoCell(MainWindow& w, int row, LegendColumn column, const QString& text) {
    QTableView* view = test::legendView(w);
    const QModelIndex index = w.legendModel()->index(row, int(column));
    // The index is made current before edit() so that the delegate's editor opens on that cell and
    // takes focus, which is how the editor is found below.
    view->setCurrentIndex(index);
    view->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // A failed QVERIFY here returns from this helper only; the failure is still recorded and the
    // calling test goes on.
    QVERIFY(editor);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits a moment after the key.
    QTRY_VERIFY(!view->indexWidget(index));
}

void pressOnLegend(MainWindow& w, Qt::KeyboardModifiers modifiers) {
    // Focus goes to the table view first, so no cell editor is open and the key is taken as the
    // legend's undo or redo shortcut rather than an editor's own.
    test::legendView(w)->setFocus();
    QTest::keyClick(test::legendView(w), Qt::Key_Z, modifiers);
}

} // namespace

class LegendUndoWindowTest : public QObject {
    Q_OBJECT
private slots:
    void ctrlZAndCtrlShiftZTakeBackAndRedoEditsAsTheMenuNamesThem() {
        Installation install{threeLines()};
        // Collects the messages the window shows; the loop at the end fails the test if any of
        // them is a warning.
        test::RecordingMessages messages;
        auto w = shownWindow(install);
        QVERIFY(w);
        QCOMPARE(menuText(*w, "undoAction"), QStringLiteral("Undo"));
        QVERIFY(!w->legendController()->undoAction()->isEnabled());

        // Row 3 is the first blank row; committing the editor saves the legend at once, which the
        // next line checks on disk.
        typeIntoCell(*w, 3, LegendColumn::Transaction, QStringLiteral("Grocer"));
        QCOMPARE(onDisk(install).cell(3, LegendColumn::Transaction), "Grocer");
        test::legendView(*w)->setCurrentIndex(w->legendModel()->index(0, 0));
        w->legendController()
            ->contextMenu()
            ->findChild<QAction*>(QStringLiteral("deleteHighlightedLineAction"))
            ->trigger();
        // A legend of 21 lines keeps them: the line is emptied.
        const Legend deleted = onDisk(install);
        QVERIFY(deleted.row(0).isBlank());
        // Captions number rows from 1: deleting index 0 reads "Delete row 1", and the edit of
        // index 3 reads "Edit row 4" below.
        QCOMPARE(menuText(*w, "undoAction"), QStringLiteral("Undo Delete row 1"));

        // The first Ctrl+Z takes back only the delete, so the disk holds the three lines plus the
        // typed cell, Undo names the edit and Redo names the delete.
        pressOnLegend(*w, Qt::ControlModifier);
        Legend expected = threeLines();
        expected.setCell(3, LegendColumn::Transaction, "Grocer");
        QCOMPARE(onDisk(install).rows(), expected.rows());
        QCOMPARE(menuText(*w, "undoAction"), QStringLiteral("Undo Edit row 4"));
        QCOMPARE(menuText(*w, "redoAction"), QStringLiteral("Redo Delete row 1"));

        // The second Ctrl+Z takes back the typing; the file and the model both equal the starting
        // legend and nothing is left to undo.
        pressOnLegend(*w, Qt::ControlModifier);
        QCOMPARE(onDisk(install).rows(), threeLines().rows());
        QCOMPARE(w->legendModel()->legend().rows(), threeLines().rows());
        QVERIFY(!w->legendController()->undoAction()->isEnabled());

        // Ctrl+Shift+Z twice redoes the edit and then the delete, ending at the legend saved after
        // the delete with nothing left to redo.
        pressOnLegend(*w, Qt::ControlModifier | Qt::ShiftModifier);
        pressOnLegend(*w, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(onDisk(install).rows(), deleted.rows());
        QCOMPARE(menuText(*w, "undoAction"), QStringLiteral("Undo Delete row 1"));
        QVERIFY(!w->legendController()->redoAction()->isEnabled());
        for (const auto& shown : messages.shown)
            QVERIFY2(shown.first != Messages::Kind::Warning, qPrintable(shown.second));
    }

    void ctrlZInACellBeingTypedIntoStaysWithTheCell() {
        Installation install{threeLines()};
        auto w = shownWindow(install);
        QVERIFY(w);
        typeIntoCell(*w, 3, LegendColumn::Transaction, QStringLiteral("Grocer"));
        QTableView* view = test::legendView(*w);
        // A fresh blank cell in row 4: while its line edit has focus, Ctrl+Z is handled by the
        // editor, which takes back the "ab" typed into it.
        const QModelIndex index = w->legendModel()->index(4, int(LegendColumn::Transaction));
        view->setCurrentIndex(index);
        view->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("ab"));
        QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
        // The editor takes back its own typing.
        QCOMPARE(editor->text(), QString());
        // The legend's own step is still there, and its file still holds it.
        QCOMPARE(w->legendModel()->history().undoCount(), std::size_t(1));
        QCOMPARE(onDisk(install).cell(3, LegendColumn::Transaction), "Grocer");
    }

    void anUndoOfALineChangedElsewhereIsRefusedWithItsReason() {
        Installation install{threeLines()};
        test::RecordingMessages messages;
        auto w = shownWindow(install);
        QVERIFY(w);
        // One legend step: the row at index 1 gets a new amount, saved at once.
        typeIntoCell(*w, 1, LegendColumn::Amount, QStringLiteral("600.00"));
        QCOMPARE(onDisk(install).cell(1, LegendColumn::Amount), "600.00");

        // fernvale-check or a script corrects the same line meanwhile.
        LegendDocument other(install.folder.path());
        QVERIFY(bool(other.change([](Legend& legend) -> Status {
            legend.setCell(1, LegendColumn::Transaction, "Salary, March (corrected)");
            return Ok{};
        })));
        const Legend theirs = onDisk(install);

        // The undo would overwrite a line no longer as the step left it, so it is refused: exactly
        // one warning naming the step by its caption, the other version stays on disk and in the
        // model, and Undo is left bare and disabled.
        pressOnLegend(*w, Qt::ControlModifier);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.front().first, Messages::Kind::Warning);
        QVERIFY2(messages.shown.front().second.contains(QStringLiteral("Undo \"Edit row 2\"")),
                 qPrintable(messages.shown.front().second));
        QCOMPARE(onDisk(install).rows(), theirs.rows());
        QCOMPARE(w->legendModel()->legend().rows(), theirs.rows());
        QCOMPARE(menuText(*w, "undoAction"), QStringLiteral("Undo"));
        QVERIFY(!w->legendController()->undoAction()->isEnabled());
    }
};

QTEST_MAIN(LegendUndoWindowTest)
#include "LegendUndoWindowTest.moc"
