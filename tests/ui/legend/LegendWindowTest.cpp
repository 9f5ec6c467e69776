// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/Archive.h"
#include "core/legend/LegendCommands.h"
#include "core/legend/LegendDocument.h"
#include "core/legend/LegendFiles.h"
#include "core/prefs/CheckFormSettings.h"
#include "support/CupsQueue.h"
#include "support/LegendRows.h"
#include "support/MainWindowParts.h"
#include "support/ScratchInstallation.h"
#include "support/UiTestSupport.h"
#include "ui/app/MainWindow.h"
#include "ui/legend/ArchiveWindow.h"
#include "ui/legend/LegendCalendarPanel.h"
#include "ui/legend/LegendController.h"
#include "ui/legend/LegendTableModel.h"
#include "ui/legend/TextPrinting.h"

#include <QAction>
#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QWindow>
#include <QtTest>
#include <memory>
#include <optional>

using namespace fernvale;

namespace {

const QPoint kCentre(960, 540); // the recording pointer's desktop is 1920 by 1080

using test::makeRow;

using Installation = test::ScratchInstallation;

// Builds the main window on the installation with the system-wide hot key off and calls
// activate(), but does not show it; tests that need real window input show it themselves.
std::unique_ptr<MainWindow> makeWindow(const Installation& install) {
    MainWindowContext context = test::windowContext(install.folder.path());
    context.systemWideHotKey = false;
    auto w = std::make_unique<MainWindow>(std::move(context));
    w->activate();
    return w;
}

// Finds a context menu command by its object name; triggering it runs the same slot as choosing it
// from the menu.
QAction* menuAction(MainWindow& w, const char* name) {
    return w.legendController()->contextMenu()->findChild<QAction*>(QString::fromLatin1(name));
}

// The current index is what the row commands treat as the highlighted line; several commands clear
// it once done, which the tests check.
void selectRow(MainWindow& w, int row, int column = 0) {
    test::legendView(w)->setCurrentIndex(w.legendModel()->index(row, column));
}

// Reads the window's model, not the files, so it shows what the legend holds in memory whether or
// not it was saved.
QString cell(MainWindow& w, int row, LegendColumn column) {
    return QString::fromStdString(std::string(w.legendModel()->legend().cell(std::size_t(row), column)));
}

// qFatal ends the whole test run if the files cannot be read, since no later comparison with the
// disk could mean anything.
Legend loadSaved(const Installation& install) {
    Legend legend;
    if (const Status loaded = loadLegend(install.folder.path(), legend); !loaded)
        qFatal("the legend on disk cannot be read: %s", loaded.error().detail.c_str());
    return legend;
}

} // namespace

class LegendWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function, so copy, paste and balance-click checks never see a
    // clipboard left by an earlier test.
    void init() { QGuiApplication::clipboard()->clear(); }

    void theModelFollowsItsDocumentAndKeepsTheViewsPlace() {
        Installation install;
        LegendDocument document(install.folder.path());
        QVERIFY(document.refresh());
        LegendTableModel model(document);
        QTableView view;
        view.setModel(&model);
        // The view's current cell is set before the outside change so that the test can check it
        // survives the refresh.
        view.setCurrentIndex(model.index(5, 2));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        // An edit is saved as it is made.
        QVERIFY(model.setData(model.index(3, 1), QStringLiteral("03/07/2026"), Qt::EditRole));
        QCOMPARE(loadSaved(install).cell(3, LegendColumn::Date), std::string("03/07/2026"));

        // Another process adds two rows and fills row 5: the views follow without a reset.
        Legend theirs = loadSaved(install);
        theirs.resize(23);
        theirs.row(5) = makeRow("1005", "03/08/2026", "-5.00", "Theirs");
        theirs.row(22) = makeRow("D", "03/09/2026", "9.00", "Last");
        QVERIFY(saveLegend(install.folder.path(), theirs));
        // Going from 21 to 23 rows, the model reports one rowsInserted for the two new rows and no
        // reset, so the view keeps its current cell at row 5, column 2, while the filled row 5 and
        // the earlier edit both show.
        QVERIFY(document.refresh());
        QCOMPARE(model.rowCount(), 23);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(view.currentIndex(), model.index(5, 2));
        QCOMPARE(model.index(5, 3).data().toString(), QStringLiteral("Theirs"));
        QCOMPARE(model.index(3, 1).data().toString(), QStringLiteral("03/07/2026"));

        // Deleting blank lines through the document removes rows at the end of the views.
        QVERIFY(model.change([](Legend& legend, std::vector<FileContent>&) {
            deleteBlankLines(legend);
            return Status(Ok{});
        }));
        QCOMPARE(model.rowCount(), 21);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("03/07/2026"));
        QCOMPARE(model.index(1, 3).data().toString(), QStringLiteral("Theirs"));
        QCOMPARE(loadSaved(install).rows(), document.legend().rows());
    }

    void anEditOfARowAnotherProcessChangedKeepsBoth() {
        Installation install;
        LegendDocument document(install.folder.path());
        QVERIFY(document.refresh());
        LegendTableModel model(document);
        // Emitted when a row the user edits was also changed on disk; its two arguments are the
        // row that keeps the disk version and the row the user's version went to, as checked at
        // the end.
        QSignalSpy conflicts(&model, &LegendTableModel::rowConflict);

        // Row 2 as shown is blank; another process fills it before the user's edit is saved.
        Legend theirs = loadSaved(install);
        theirs.row(2) = makeRow("1002", "03/08/2026", "-5.00", "Theirs");
        QVERIFY(saveLegend(install.folder.path(), theirs));
        // The model still shows row 2 as blank, so the edit is aimed at a blank row that the disk
        // now fills.
        QVERIFY(model.setData(model.index(2, int(LegendColumn::Transaction)), QStringLiteral("Mine"), Qt::EditRole));

        // The user's row had been blank, so nothing of theirs is lost and no conflict is
        // signalled: their row stays at 2 and the typed text lands in the blank row 3.
        const Legend saved = loadSaved(install);
        QCOMPARE(saved.row(2), makeRow("1002", "03/08/2026", "-5.00", "Theirs"));
        // The blank row the user typed into was taken: the text went into the nearest blank row.
        QCOMPARE(saved.row(3), makeRow("", "", "", "Mine"));
        QCOMPARE(conflicts.size(), 0);

        // A row both changed: theirs stays, the user's version goes below it, and the user is told.
        theirs = saved;
        theirs.row(2).set(LegendColumn::Amount, "-6.00");
        QVERIFY(saveLegend(install.folder.path(), theirs));
        QVERIFY(model.setData(model.index(2, int(LegendColumn::Transaction)), QStringLiteral("Theirs, mended"),
                              Qt::EditRole));
        // Theirs stays at 2, the user's version (the row as the model showed it, with the new
        // text) goes to 3, the earlier "Mine" row moves down to 4, and one conflict reports rows 2
        // and 3.
        const Legend after = loadSaved(install);
        QCOMPARE(after.row(2), makeRow("1002", "03/08/2026", "-6.00", "Theirs"));
        QCOMPARE(after.row(3), makeRow("1002", "03/08/2026", "-5.00", "Theirs, mended"));
        QCOMPARE(after.row(4), makeRow("", "", "", "Mine"));
        QCOMPARE(conflicts.size(), 1);
        QCOMPARE(conflicts[0][0].toInt(), 2);
        QCOMPARE(conflicts[0][1].toInt(), 3);
    }

    void severalUnreadableAmountsGiveOneWarning() {
        Legend legend;
        legend.row(1) = makeRow("1001", "03/03/2026", "abc", "Typo");
        legend.row(4) = makeRow("1002", "03/04/2026", "1,250.00", "Rent");
        legend.row(6) = makeRow("D", "03/05/2026", "$5", "Cash");
        legend.row(7) = makeRow("D", "03/06/2026", "40", "Pay");
        Installation install(legend);
        // Collects pointer moves in place of moving the real pointer; this test does not check
        // them.
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        // Called directly, so the balance is computed at once rather than after the delayed first
        // calculation that the next test waits for.
        w->legendController()->calculateBalance();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Error found within dollar column - lines 2, 5 and 7.")});
        QCOMPARE(w->legendController()->balanceDisplay()->text(), QStringLiteral("$40.00"));
    }

    void theFirstBalanceFollowsLoadingAfterADelay() {
        Legend legend;
        legend.row(0) = makeRow("D", "03/01/2026", "100", "Salary");
        legend.row(1) = makeRow("W", "03/02/2026", "12", "Sign missing");
        legend.row(2) = makeRow("1001", "03/03/2026", "-25.00", "Acme");
        legend.row(3) = makeRow("1002", "03/04/2026", "abc", "Typo");
        Installation install(legend);
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        QLabel* balance = w->legendController()->balanceDisplay();
        // Right after the window is built the balance is still empty; it appears only after a
        // delay, within the two seconds allowed below.
        QVERIFY(balance->text().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(balance->text(), QStringLiteral("$87.00"), 2000);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Error found within dollar column - line 4.")});
        // During loading the pointer was moved to a fixed offset from the screen centre.
        QVERIFY(pointer.moves.contains(kCentre + QPoint(10, 30)));
        // Loading rewrites the readable amount "100" with two decimals, while the unreadable "abc"
        // is kept as typed.
        QCOMPARE(cell(*w, 0, LegendColumn::Amount), QStringLiteral("100.00"));
        QCOMPARE(cell(*w, 3, LegendColumn::Amount), QStringLiteral("abc"));
        QCOMPARE(balance->palette().color(QPalette::Window), QColor(231, 224, 173));

        // The W row without "-" is drawn yellow on red in its amount cell only.
        LegendTableModel* model = w->legendModel();
        const QModelIndex amount = model->index(1, int(LegendColumn::Amount));
        QCOMPARE(model->data(amount, Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::red));
        QCOMPARE(model->data(amount, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::yellow));
        // Only the amount cell of the flagged row is coloured; its other cells and valid amount
        // cells have no background.
        QVERIFY(!model->data(model->index(1, 0), Qt::BackgroundRole).isValid());
        QVERIFY(!model->data(model->index(0, int(LegendColumn::Amount)), Qt::BackgroundRole).isValid());

        // Editing a cell re-validates at once.
        model->setData(amount, QStringLiteral("-12.00"), Qt::EditRole);
        QVERIFY(!model->data(amount, Qt::BackgroundRole).isValid());
        // Selecting a cell clears the display.
        emit test::legendView(*w)->clicked(model->index(2, 1));
        QVERIFY(balance->text().isEmpty());
        QCOMPARE(w->legendController()->rememberedRow(), std::optional<int>(2));
    }

    void aNegativeBalanceIsRedAndAClickCopiesIt() {
        Legend legend;
        // A single check of -1234.5 with no date: the balance shows in parentheses with a dollar
        // sign and a thousands separator, on red with yellow text.
        legend.row(0) = makeRow("1001", "", "-1234.5", "Big");
        Installation install(legend);
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        w->legendController()->calculateBalance();
        QLabel* balance = w->legendController()->balanceDisplay();
        QCOMPARE(balance->text(), QStringLiteral("($1,234.50)"));
        QCOMPARE(balance->palette().color(QPalette::Window), QColor(Qt::red));
        QCOMPARE(balance->palette().color(QPalette::WindowText), QColor(Qt::yellow));
        // Clicking the label copies the amount in parentheses but without the dollar sign or
        // separator, and no message is shown.
        QTest::mouseClick(balance, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("(1234.50)"));
        QVERIFY(messages.shown.isEmpty());
    }

    void theContextMenuHoldsEveryCommandInOrder() {
        Installation install{Legend{}};
        auto w = makeWindow(install);
        QStringList captions;
        // Captions come from the menu in display order; separators have empty text.
        for (QAction* a : w->legendController()->contextMenu()->actions())
            captions << a->text();
        // Undo and Redo come first, off until there is an edit to take back.
        QCOMPARE(captions, (QStringList{"Undo",
                                        "Redo",
                                        "",
                                        "Add deposit line",
                                        "Add withdrawal line",
                                        "Paste date",
                                        "Copy focused",
                                        "Paste focused",
                                        "Add a line",
                                        "Insert a line",
                                        "Delete highlighted line",
                                        "Delete blank lines",
                                        "Void check",
                                        "Reprint\u2026",
                                        "",
                                        "Export\u2026",
                                        "Positive pay\u2026",
                                        "Report\u2026",
                                        "Find\u2026",
                                        "Reconcile\u2026",
                                        "",
                                        "Print font size"}));
        // The last entry carries a submenu of print sizes and a bold toggle; size 8 is ticked, and
        // the tests that change the shared print font end on size 8 without bold.
        QMenu* fonts = w->legendController()->contextMenu()->actions().last()->menu();
        QVERIFY(fonts);
        QStringList fontCaptions;
        QList<bool> checked;
        for (QAction* a : fonts->actions()) {
            fontCaptions << a->text();
            checked << a->isChecked();
        }
        QCOMPARE(fontCaptions, (QStringList{"8", "10", "12", "Bold font"}));
        QCOMPARE(checked, (QList<bool>{true, false, false, false}));
        // A right click on the legend opens it.
        QTableView* legend = test::legendView(*w);
        // The window is shown before the request, since the menu pops up at a point on the view;
        // QTRY waits for the popup to become visible through the event loop.
        w->show();
        emit legend->customContextMenuRequested(QPoint(10, 10));
        QTRY_VERIFY(w->legendController()->contextMenu()->isVisible());
        // Hidden again so that the open popup does not outlive the test.
        w->legendController()->contextMenu()->hide();
    }

    void commandsThatNeedARowWarnWithoutOne() {
        // An empty legend with no current cell, so each command in the table below has no row to
        // act on.
        Installation install{Legend{}};
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        // offset is where the pointer must go, relative to the screen centre; nullopt means the
        // command must not move the pointer at all.
        struct Case {
            const char* action;
            QString text;
            std::optional<QPoint> offset;
        } cases[] = {
            {"pasteDateAction", "First highlighted a line.", QPoint(5, 35)},
            {"copyFocusedAction", "First highlighted a line.", QPoint(5, 35)},
            {"pasteFocusedAction", "First highlighted a line.", QPoint(5, 35)},
            {"insertLineAction", "Click on a row first.", std::nullopt},
            {"deleteHighlightedLineAction", "No row was highlighted.", QPoint(5, 35)},
        };
        for (const Case& c : cases) {
            // Both recorders are cleared so each command is judged only on its own message and
            // move.
            messages.shown.clear();
            pointer.moves.clear();
            menuAction(*w, c.action)->trigger();
            QCOMPARE(messages.shown.size(), 1);
            QCOMPARE(messages.shown[0].first, Messages::Kind::Warning);
            QCOMPARE(messages.shown[0].second, c.text);
            if (c.offset)
                QCOMPARE(pointer.moves, QList<QPoint>{kCentre + *c.offset});
            else
                QVERIFY(pointer.moves.isEmpty());
        }
        // None of the commands added or removed rows, and Paste date did not open the calendar
        // without a row.
        QCOMPARE(w->legendModel()->legend().rowCount(), std::size_t(21));
        QVERIFY(!w->legendController()->calendarPanel()->isVisible());
    }

    // Every click on an "X" cell toggles it, the two clicks of a fast double click as well, and
    // each toggle is saved.
    void eachClickOnAMarkCellTogglesIt() {
        Legend legend;
        legend.row(1) = makeRow("1001", "03/01/2026", "-5.00", "Shop");
        legend.row(2) = makeRow("1002", "03/02/2026", "-6.00", "Shop", "X");
        Installation install(legend);
        auto w = makeWindow(install);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTableView* view = test::legendView(*w);
        // Through the window, so that the platform makes a double click of two fast clicks.
        auto markCell = [&](int row) {
            // The click point is the centre of the row's mark cell, mapped from the view's
            // viewport into window coordinates for the window-level mouse events.
            const QRect r = view->visualRect(w->legendModel()->index(row, int(LegendColumn::Mark)));
            return view->viewport()->mapTo(w.get(), r.center());
        };
        auto savedMark = [&](int row) {
            return QString::fromStdString(std::string(loadSaved(install).cell(std::size_t(row), LegendColumn::Mark)));
        };
        QWindow* window = w->windowHandle();

        // One click marks row 1; a double click on it toggles twice and leaves the X; a double
        // click on the already marked row 2 also ends at X; a last click clears row 1, and the
        // disk then matches the model.
        QTest::mouseClick(window, Qt::LeftButton, {}, markCell(1));
        QCOMPARE(cell(*w, 1, LegendColumn::Mark), QStringLiteral("X"));
        QTest::mouseDClick(window, Qt::LeftButton, {}, markCell(1));
        QCOMPARE(cell(*w, 1, LegendColumn::Mark), QStringLiteral("X"));
        QTest::mouseDClick(window, Qt::LeftButton, {}, markCell(2));
        QCOMPARE(cell(*w, 2, LegendColumn::Mark), QStringLiteral("X"));
        QTest::mouseClick(window, Qt::LeftButton, {}, markCell(1));
        QCOMPARE(cell(*w, 1, LegendColumn::Mark), QString());
        QCOMPARE(savedMark(1), QString());
        QCOMPARE(savedMark(2), QStringLiteral("X"));
        // A double click opens no editor on the mark.
        QVERIFY(!view->indexWidget(w->legendModel()->index(2, int(LegendColumn::Mark))));
    }

    void depositAndWithdrawalLinesFillTheFirstBlankRow() {
        Legend legend;
        legend.row(0) = makeRow("1001", "03/01/2026", "-5.00", "Shop");
        // Row 1 holds only a mark; it still counts as blank, so the deposit line fills it and
        // keeps the X, and the withdrawal line takes row 2.
        legend.row(1).set(LegendColumn::Mark, "X");
        Installation install(legend);
        auto w = makeWindow(install);
        menuAction(*w, "addDepositLineAction")->trigger();
        menuAction(*w, "addWithdrawalLineAction")->trigger();
        QCOMPARE(cell(*w, 1, LegendColumn::Number), QStringLiteral("D"));
        // The date written is the one the installation treats as today, the same date the
        // calendar's Current button writes in a later test.
        QCOMPARE(cell(*w, 1, LegendColumn::Date), QStringLiteral("03/07/2026"));
        QCOMPARE(cell(*w, 1, LegendColumn::Mark), QStringLiteral("X"));
        QCOMPARE(cell(*w, 2, LegendColumn::Number), QStringLiteral("W"));
        // Both lack their amount: validation marks them.
        QVERIFY(w->legendController()->errorRows().test(1));
        QVERIFY(w->legendController()->errorRows().test(2));
        // Add a line appends a blank row, taking 21 rows to 22.
        menuAction(*w, "addLineAction")->trigger();
        QCOMPARE(w->legendModel()->legend().rowCount(), std::size_t(22));
    }

    void copyAndPasteFocusedGoThroughTheClipboard() {
        Legend legend;
        legend.row(0) = makeRow("1001", "03/01/2026", "-5.00", "Shop   : memo", "X");
        Installation install(legend);
        auto w = makeWindow(install);
        // The current cell is in column 2, but Copy focused copies the row's four text cells,
        // tab-separated, and never the mark; the memo's inner spaces survive.
        selectRow(*w, 0, 2);
        menuAction(*w, "copyFocusedAction")->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1001\t03/01/2026\t-5.00\tShop   : memo"));
        // The copy clears the current cell, as the paste does below.
        QVERIFY(!test::legendView(*w)->currentIndex().isValid());
        selectRow(*w, 4);
        menuAction(*w, "pasteFocusedAction")->trigger();
        // Pasted into row 4, the four cells come back and the row gets no mark.
        QCOMPARE(w->legendModel()->legend().row(4), makeRow("1001", "03/01/2026", "-5.00", "Shop   : memo"));
        QVERIFY(!test::legendView(*w)->currentIndex().isValid());

        // Newline-separated clipboard text is split into cells too: three parts fill the first
        // three cells and leave the last one empty.
        QGuiApplication::clipboard()->setText(QStringLiteral("a\nb\nc"));
        selectRow(*w, 5);
        menuAction(*w, "pasteFocusedAction")->trigger();
        QCOMPARE(w->legendModel()->legend().row(5), makeRow("a", "b", "c", ""));
    }

    void insertStopsAt255Rows() {
        Legend legend;
        // 254 rows plus one insert reach 255, the most the insert command allows.
        legend.resize(254);
        legend.row(3) = makeRow("1003", "", "", "");
        Installation install(legend);
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        selectRow(*w, 3);
        // The insert puts a blank row at the current row, so the filled row 3 moves to index 4; no
        // message is shown and the current cell is cleared.
        menuAction(*w, "insertLineAction")->trigger();
        QCOMPARE(w->legendModel()->legend().rowCount(), std::size_t(255));
        QVERIFY(w->legendModel()->legend().row(3).isBlank());
        QCOMPARE(cell(*w, 4, LegendColumn::Number), QStringLiteral("1003"));
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(!test::legendView(*w)->currentIndex().isValid());

        // At 255 rows a second insert is refused: the count stays, one warning is shown and the
        // pointer goes to its offset from the centre.
        selectRow(*w, 3);
        menuAction(*w, "insertLineAction")->trigger();
        QCOMPARE(w->legendModel()->legend().rowCount(), std::size_t(255));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Maximum rows = 254. Row not inserteded. ")});
        QCOMPARE(pointer.moves.last(), kCentre + QPoint(0, 33));
    }

    void deleteHighlightedLineAsksThenSaves() {
        Legend legend;
        legend.row(2) = makeRow("1002", "03/02/2026", "-1.00", "Gone", "X");
        Installation install(legend);
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        // The confirmation is answered No first: nothing changes and the row keeps its number.
        messages.answer = false;
        selectRow(*w, 2);
        menuAction(*w, "deleteHighlightedLineAction")->trigger();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].first, Messages::Kind::Confirmation);
        QCOMPARE(messages.shown[0].second, QStringLiteral("Are you sure that you want to delete the highlighted "
                                                          "line?\nDoes this line need to be archived first?"));
        // The accept button's caption is checked as well as the question, with the pointer placed
        // left of the centre.
        QCOMPARE(messages.lastAcceptButton, QStringLiteral("Delete"));
        QCOMPARE(pointer.moves.last(), kCentre + QPoint(-25, 35));
        QCOMPARE(cell(*w, 2, LegendColumn::Number), QStringLiteral("1002"));

        messages.answer = true;
        selectRow(*w, 2);
        // Answered Yes: with only 21 rows the line is emptied rather than removed.
        menuAction(*w, "deleteHighlightedLineAction")->trigger();
        // 21 rows: the row is emptied, its mark stays, and the legend is saved.
        QCOMPARE(w->legendModel()->legend().row(2), makeRow("", "", "", "", "X"));
        QCOMPARE(loadSaved(install).row(2), makeRow("", "", "", "", "X"));
        QVERIFY(!test::legendView(*w)->currentIndex().isValid());
    }

    // The real question box: its buttons say what they do, and Enter or Escape deletes nothing.
    void theDeleteQuestionsButtonsAreDeleteAndCancel_data() {
        // Enter and Escape must both delete nothing, since Cancel is the default button; only a
        // click on Delete deletes.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("deletes");
        QTest::newRow("Enter") << "Enter" << false;
        QTest::newRow("Escape") << "Escape" << false;
        QTest::newRow("Cancel clicked") << "Cancel" << false;
        QTest::newRow("Delete clicked") << "Delete" << true;
    }
    void theDeleteQuestionsButtonsAreDeleteAndCancel() {
        QFETCH(QString, answer);
        QFETCH(bool, deletes);
        Legend legend;
        legend.row(2) = makeRow("1002", "03/02/2026", "-1.00", "Gone");
        Installation install(legend);
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        QStringList captions;
        bool cancelIsDefault = false;
        // The handler runs once the message box appears, while the delete command waits on it; the
        // captions are taken without their mnemonic ampersands and the box is then answered as the
        // data row says.
        test::whenShown<QMessageBox>([&](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons())
                captions << button->text().remove(QLatin1Char('&'));
            cancelIsDefault = box.defaultButton() == box.button(QMessageBox::Cancel);
            if (answer == QLatin1String("Enter"))
                QTest::keyClick(&box, Qt::Key_Return);
            else if (answer == QLatin1String("Escape"))
                QTest::keyClick(&box, Qt::Key_Escape);
            else
                for (QAbstractButton* button : box.buttons())
                    if (button->text().remove(QLatin1Char('&')) == answer)
                        button->click();
        });
        selectRow(*w, 2);
        menuAction(*w, "deleteHighlightedLineAction")->trigger();
        // Sorted because the order of a QMessageBox's buttons depends on the platform's style.
        captions.sort();
        QCOMPARE(captions, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Delete")}));
        QVERIFY(cancelIsDefault);
        QCOMPARE(cell(*w, 2, LegendColumn::Number), deletes ? QString() : QStringLiteral("1002"));
        // Both model and disk are checked, so a delete is also saved and a refusal writes nothing.
        QCOMPARE(loadSaved(install).row(2).isBlank(), deletes);
    }

    void errorMarksFollowTheirRowsAfterDeleteAndInsert() {
        Legend legend;
        // 30 rows is above the 21 that are kept, so a delete here removes the row instead of
        // emptying it, and the rows below move up.
        legend.resize(30);
        legend.row(5) = makeRow("W", "", "12.00", "Sign missing");
        Installation install(legend);
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        // Marks row 5, a W line with a positive amount.
        w->legendController()->validate();
        QVERIFY(w->legendModel()->isErrorRow(5));
        selectRow(*w, 1);
        // Deleting row 1 moves the flagged row to index 4, and its error mark moves with it.
        menuAction(*w, "deleteHighlightedLineAction")->trigger();
        QVERIFY(w->legendModel()->isErrorRow(4));
        QVERIFY(!w->legendModel()->isErrorRow(5));
        selectRow(*w, 0);
        // Inserting at row 0 pushes it back to 5, and the mark follows again.
        menuAction(*w, "insertLineAction")->trigger();
        QVERIFY(w->legendModel()->isErrorRow(5));
        QVERIFY(!w->legendModel()->isErrorRow(4));
    }

    void deleteBlankLinesClosesUpAndSaves() {
        Legend legend;
        // 25 rows with filled rows at 0, 10 and 24: closing up leaves them at 0, 1 and 2 and trims
        // the legend to 21 rows, the rest blank, all saved to disk.
        legend.resize(25);
        legend.row(0) = makeRow("1", "", "", "");
        legend.row(10) = makeRow("2", "", "", "");
        legend.row(24) = makeRow("3", "", "", "");
        Installation install(legend);
        auto w = makeWindow(install);
        menuAction(*w, "deleteBlankLinesAction")->trigger();
        const Legend saved = loadSaved(install);
        QCOMPARE(saved.rowCount(), std::size_t(21));
        QCOMPARE(saved.cell(1, LegendColumn::Number), std::string("2"));
        QCOMPARE(saved.cell(2, LegendColumn::Number), std::string("3"));
        QVERIFY(saved.row(3).isBlank());
    }

    void pasteDateOpensTheCalendarAndADayClickWritesTheDate() {
        Installation install{Legend{}};
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        // Showing the window, activated already, reads nothing again: the files did not change.
        QSignalSpy reloaded(w.get(), &MainWindow::legendReloaded);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Pending events are handled so that a reload caused by showing the window would have
        // happened before the spy is checked.
        QCoreApplication::processEvents();
        QVERIFY(reloaded.isEmpty());
        LegendCalendarPanel* panel = w->legendController()->calendarPanel();
        QCalendarWidget* calendar = panel->calendar();
        selectRow(*w, 2);
        // Paste date shows the calendar on the date the installation treats as today and moves the
        // pointer over it.
        menuAction(*w, "pasteDateAction")->trigger();
        QVERIFY(panel->isVisible());
        QCOMPARE(calendar->selectedDate(), QDate(2026, 3, 7));
        // Over the calendar's days, wherever the window stands.
        auto overTheCalendar = [&] {
            return QRect(calendar->mapToGlobal(QPoint(0, 0)), calendar->size()).contains(pointer.moves.last());
        };
        QVERIFY(overTheCalendar());
        // The navigation flag starts cleared, so the first day click picks a date.
        QCOMPARE(panel->state().navigationFlag(), false);

        // The day grid and the month arrows are found by the object names Qt gives the calendar's
        // inner widgets.
        QTableView* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(days);
        auto clickCell = [&](int row, int column) {
            const QRect r = days->visualRect(days->model()->index(row, column));
            QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, r.center());
        };

        // A day of the same month (row 3 of the page always is) picks the date.
        clickCell(3, 3);
        // The chosen day is written to row 2 in MM/dd/yyyy form and the panel closes.
        QCOMPARE(calendar->selectedDate().month(), 3);
        QCOMPARE(cell(*w, 2, LegendColumn::Date), calendar->selectedDate().toString(QStringLiteral("MM/dd/yyyy")));
        QVERIFY(!panel->isVisible());

        // The month arrow only navigates; the next day click picks.
        selectRow(*w, 4);
        menuAction(*w, "pasteDateAction")->trigger();
        auto* next = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_nextmonth"));
        QVERIFY(next);
        QTest::mouseClick(next, Qt::LeftButton);
        // The next-month arrow shows April without writing anything.
        QCOMPARE(calendar->monthShown(), 4);
        // The arrow's click consumes the navigation flag once its event is done.
        QTRY_VERIFY(!panel->state().navigationFlag());
        QVERIFY(panel->isVisible());
        QVERIFY(cell(*w, 4, LegendColumn::Date).isEmpty());
        clickCell(3, 3);
        QCOMPARE(cell(*w, 4, LegendColumn::Date), calendar->selectedDate().toString(QStringLiteral("MM/dd/yyyy")));
        QVERIFY(!panel->isVisible());

        // A day of the previous month (row 1, column 0 of April 2026's page is in March) only
        // changes the month; nothing is written and the panel stays.
        selectRow(*w, 5);
        menuAction(*w, "pasteDateAction")->trigger();
        next->click(); // a second mouse click here would make a double click of the two
        QCOMPARE(calendar->monthShown(), 4);
        QTRY_VERIFY(!panel->state().navigationFlag());
        // Clicking a March day on the April page switches the calendar back to March, writes
        // nothing and leaves the panel open with the flag cleared.
        clickCell(1, 0);
        QCOMPARE(calendar->monthShown(), 3);
        QVERIFY(panel->isVisible());
        QVERIFY(cell(*w, 5, LegendColumn::Date).isEmpty());
        QVERIFY(!panel->state().navigationFlag());

        // "Current" writes today's date and closes; "Cancel" only closes.
        QTest::mouseClick(panel->currentButton(), Qt::LeftButton);
        // The Current button writes the same date the calendar opened on.
        QCOMPARE(cell(*w, 5, LegendColumn::Date), QStringLiteral("03/07/2026"));
        QVERIFY(!panel->isVisible());
        selectRow(*w, 6);
        menuAction(*w, "pasteDateAction")->trigger();
        QTest::mouseClick(panel->cancelButton(), Qt::LeftButton);
        QVERIFY(!panel->isVisible());
        QVERIFY(cell(*w, 6, LegendColumn::Date).isEmpty());

        // The window moved elsewhere: the pointer follows the calendar.
        const QPoint elsewhere = w->pos() + QPoint(310, 170);
        w->move(elsewhere);
        // The window system applies the move later, so the test waits until the reported position
        // matches.
        QTRY_COMPARE(w->pos(), elsewhere);
        selectRow(*w, 7);
        menuAction(*w, "pasteDateAction")->trigger();
        // The pointer is checked against the calendar's global rectangle, so it must follow the
        // window to its new place.
        QVERIFY(overTheCalendar());
    }

    void printFontMenuAndLegendPrintout() {
        Legend legend;
        legend.row(0) = makeRow("101", "03/15/2004", "-45.00", "Payee");
        Installation install(legend);
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        QMenu* fonts = w->legendController()->contextMenu()->actions().last()->menu();
        // Choosing size 10 sets the shared print font and moves the tick from 8 to 10 within the
        // same menu.
        fonts->actions()[1]->trigger(); // "10"
        QCOMPARE(TextPrinting::shared().font().pointSize, 10);
        QVERIFY(fonts->actions()[1]->isChecked());
        QVERIFY(!fonts->actions()[0]->isChecked());
        // Bold is a toggle: two triggers turn it on and then off again.
        fonts->actions()[3]->trigger(); // "Bold font"
        QVERIFY(TextPrinting::shared().font().bold);
        fonts->actions()[3]->trigger();
        QVERIFY(!TextPrinting::shared().font().bold);
        // Back to size 8, because TextPrinting::shared() outlives this window and the menus of
        // later windows start from its font.
        fonts->actions()[0]->trigger();

        const auto pdf = install.folder / "legend.pdf";
        // Cancelling the print dialog prints nothing.
        TextPrinting::setDialogHandler([](QPrinter&) { return false; });
        QTest::mouseClick(w->legendController()->printButton(), Qt::LeftButton);
        QVERIFY(!std::filesystem::exists(pdf));
        // This handler sends the output to a PDF file in the installation folder and accepts the
        // dialog.
        TextPrinting::setDialogHandler([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            return true;
        });
        QTest::mouseClick(w->legendController()->printButton(), Qt::LeftButton);
        // The handler is reset so that later prints use the default dialog.
        TextPrinting::setDialogHandler({});
        QVERIFY(std::filesystem::exists(pdf));
        QVERIFY(std::filesystem::file_size(pdf) > 0);
        // A successful print reports where the file went in one message.
        QCOMPARE(
            messages.texts(),
            QStringList{QStringLiteral("The printout went to the file %1.").arg(QString::fromStdString(pdf.string()))});
    }

    void archiveDataMovesMarkedRows() {
        Legend legend;
        legend.row(0) = makeRow("101", "03/15/2004", "-45.00", "Payee", "X");
        legend.row(1) = makeRow("D", "03/16/2004", "100.00", "Kept");
        Installation install(legend);
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        // A balance is shown first so that the archive can be seen to clear it.
        w->legendController()->calculateBalance();
        QVERIFY(!w->legendController()->balanceDisplay()->text().isEmpty());

        // Declining the confirmation leaves no archive file and the marked row in place.
        messages.answer = false;
        QTest::mouseClick(w->legendController()->archiveDataButton(), Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Are you sure that you want to archive the 'X' lines?")});
        QCOMPARE(pointer.moves.last(), kCentre + QPoint(30, 35));
        QVERIFY(!std::filesystem::exists(install.folder / "alegend.dat"));
        QCOMPARE(cell(*w, 0, LegendColumn::Number), QStringLiteral("101"));

        messages.answer = true;
        QTest::mouseClick(w->legendController()->archiveDataButton(), Qt::LeftButton);
        // Accepting writes the marked row as one fixed-width line ending in CR LF, without its
        // mark, then closes up the legend so the D row moves to index 0; the balance is cleared
        // and the legend saved.
        QCOMPARE(install.folder.read("alegend.dat"), std::string(" 101  03/15/2004     -45.00  Payee\r\n"));
        QCOMPARE(cell(*w, 0, LegendColumn::Number), QStringLiteral("D"));
        QVERIFY(w->legendController()->balanceDisplay()->text().isEmpty());
        QCOMPARE(loadSaved(install).cell(0, LegendColumn::Number), std::string("D"));

        // Nothing marked any more.
        messages.shown.clear();
        // With no marked rows left, the button warns instead of asking.
        QTest::mouseClick(w->legendController()->archiveDataButton(), Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("First place an x in lines to be archived.")});
        QCOMPARE(pointer.moves.last(), kCentre + QPoint(5, 35));
    }

    void theArchiveWindowSortsSavesAndAsks() {
        Installation install{Legend{}};
        // Three archive lines, the last not in the fixed-width form, each ending in CR LF.
        install.folder.write("alegend.dat", "  99  01/05/2004     -10.00  Check 99\r\n"
                                            "   D  12/31/2003     100.00  Old\r\n"
                                            "user typed text\r\n");
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        ArchiveWindow archive(install.folder.path());
        QCOMPARE(archive.windowTitle(), QStringLiteral("Archive"));
        QVERIFY(archive.reload());
        QVERIFY(!archive.isModified());
        QCOMPARE(archive.lines().size(), std::size_t(3));

        // OK without changes closes without asking.
        archive.show();
        // OK on an unmodified window closes it without any message.
        QTest::mouseClick(archive.okButton(), Qt::LeftButton);
        QVERIFY(!archive.isVisible());
        QVERIFY(messages.shown.isEmpty());

        // Sorting changes only the text in the window: the two dated lines come first and the
        // plain text line last, and the modified flag is set.
        QTest::mouseClick(archive.sortButton(), Qt::LeftButton);
        QVERIFY(archive.isModified());
        QCOMPARE(archive.lines(),
                 (std::vector<std::string>{"   D  12/31/2003     100.00  Old", "  99  01/05/2004     -10.00  Check 99",
                                           "user typed text"}));
        // Sorting alone writes nothing; a cancelled Save keeps the flag.
        QCOMPARE(install.folder.read("alegend.dat").substr(0, 4), std::string("  99"));
        messages.answer = false;
        // Save asks first; declining writes nothing and keeps the flag.
        QTest::mouseClick(archive.saveButton(), Qt::LeftButton);
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("This will save any modifications made to this archive data.")});
        QCOMPARE(pointer.moves.last(), kCentre + QPoint(30, 35));
        QVERIFY(archive.isModified());
        messages.answer = true;
        archive.show();
        // OK on a modified window asks (the second message), saves with CR LF line ends, clears
        // the flag and closes.
        QTest::mouseClick(archive.okButton(), Qt::LeftButton); // modified: asks, saves, closes
        QCOMPARE(messages.shown.size(), 2);
        QVERIFY(!archive.isModified());
        QVERIFY(!archive.isVisible());
        QCOMPARE(install.folder.read("alegend.dat"), std::string("   D  12/31/2003     100.00  Old\r\n"
                                                                 "  99  01/05/2004     -10.00  Check 99\r\n"
                                                                 "user typed text\r\n"));

        // Typing sets the flag.
        archive.textArea()->appendPlainText(QStringLiteral("more"));
        QVERIFY(archive.isModified());
    }

    void theArchiveWindowPrintFontMenuAndPrintout() {
        Installation install{Legend{}};
        install.folder.write("alegend.dat", " 101  03/15/2004     -45.00  Payee\r\n");
        test::RecordingMessages messages;
        ArchiveWindow archive(install.folder.path());
        QVERIFY(archive.reload());
        QStringList captions;
        for (QAction* a : archive.printFontMenu()->actions())
            captions << a->text();
        // The archive's font menu has its own captions but the same shared font, with size 8
        // ticked.
        QCOMPARE(captions, (QStringList{"Print font size 8", "Print font size 10", "Print font size 12", "Bold font"}));
        QVERIFY(archive.printFontMenu()->actions()[0]->isChecked());
        archive.show();
        // A right click on the print button opens the font menu; QTRY waits for the popup.
        emit archive.printButton()->customContextMenuRequested(QPoint(5, 5));
        QTRY_VERIFY(archive.printFontMenu()->isVisible());
        // Size 12 chosen here is set back to 8 below, because the font is shared with every later
        // window.
        archive.printFontMenu()->actions()[2]->trigger();
        QCOMPARE(TextPrinting::shared().font().pointSize, 12);
        archive.printFontMenu()->hide();
        archive.printFontMenu()->actions()[0]->trigger();

        const auto pdf = install.folder / "archive.pdf";
        TextPrinting::setDialogHandler([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            return true;
        });
        QTest::mouseClick(archive.printButton(), Qt::LeftButton);
        TextPrinting::setDialogHandler({});
        QVERIFY(std::filesystem::exists(pdf));
    }

    // The legend's and the archive's print font menus set one font, so both tick it, whichever
    // chose it and whenever the archive window was made.
    void bothPrintFontMenusShowTheOneSharedFont() {
        Installation install{Legend{}};
        auto w = makeWindow(install);
        const PrintFontMenu* legend = w->legendController()->printFontItems();
        // Pictures a menu's ticks as x or - for sizes 8, 10 and 12, then " bold" if bold is
        // ticked; 12 point bold reads "--x bold".
        const auto ticks = [](const PrintFontMenu* menu) {
            QString shown;
            for (int i = 0; i < 3; ++i)
                shown += menu->sizeAction(i)->isChecked() ? QStringLiteral("x") : QStringLiteral("-");
            return shown + (menu->boldAction()->isChecked() ? QStringLiteral(" bold") : QString());
        };
        {
            // This window is destroyed at the end of the block, so the later one is built after
            // the font was chosen.
            ArchiveWindow archive(install.folder.path());
            archive.printFontItems()->sizeAction(2)->trigger();
            archive.printFontItems()->boldAction()->trigger();
            QCOMPARE(ticks(archive.printFontItems()), QStringLiteral("--x bold"));
            // Setting the font through the archive ticks the legend's menu as well.
            QCOMPARE(ticks(legend), QStringLiteral("--x bold"));
            QCOMPARE(TextPrinting::shared().font().pointSize, 12);
            QVERIFY(TextPrinting::shared().font().bold);

            // And the other way round: size 10 from the legend moves the archive's tick.
            legend->sizeAction(1)->trigger();
            QCOMPARE(ticks(archive.printFontItems()), QStringLiteral("-x- bold"));
        }
        // An archive window opened later starts with the font chosen before.
        ArchiveWindow later(install.folder.path());
        QCOMPARE(ticks(later.printFontItems()), QStringLiteral("-x- bold"));
        later.printFontItems()->boldAction()->trigger();
        later.printFontItems()->sizeAction(0)->trigger();
        // Changes made in the later window reach the legend's menu; the test ends on 8 without
        // bold for the tests that follow.
        QCOMPARE(ticks(legend), QStringLiteral("x--"));
        QCOMPARE(TextPrinting::shared().font().pointSize, 8);
        QVERIFY(!TextPrinting::shared().font().bold);
    }

    // A printout that fails says so over its window, as a failed check print does; a cancelled
    // dialog stays quiet.
    void aFailedPrintoutIsSaid_data() {
        QTest::addColumn<bool>("refusingQueue");
        // The PDF case needs no printer; the queue case needs a print server and is skipped
        // without one.
        QTest::newRow("a PDF in a missing folder") << false;
        QTest::newRow("a queue that refuses jobs") << true;
    }
    void aFailedPrintoutIsSaid() {
        QFETCH(bool, refusingQueue);
        std::optional<test::PrivateQueue> queue;
        if (refusingQueue) {
            if (!test::testCupsQueue())
                QSKIP(test::kNoCupsServer);
            queue.emplace();
            // The private queue must exist and be set to refuse jobs before any print is tried.
            QVERIFY(queue->isMade() && queue->reject());
        }
        Legend legend;
        legend.row(0) = makeRow("101", "03/15/2004", "-45.00", "Payee");
        Installation install(legend);
        install.folder.write("alegend.dat", " 101  03/15/2004     -45.00  Payee\r\n");
        // A PDF path inside a folder that does not exist, so the write cannot succeed.
        const auto missing = install.folder / "no such folder" / "out.pdf";
        TextPrinting::setDialogHandler([&](QPrinter& printer) {
            if (queue) {
                printer.setOutputFormat(QPrinter::NativeFormat);
                printer.setPrinterName(QString::fromStdString(queue->name()));
            } else {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(QString::fromStdString(missing.string()));
            }
            return true;
        });
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        // The legend printout and the first archive printout both fail, one warning each; the
        // third print is cancelled in the dialog and adds nothing, so two messages in all.
        QTest::mouseClick(w->legendController()->printButton(), Qt::LeftButton);
        ArchiveWindow archive(install.folder.path());
        QVERIFY(archive.reload());
        QTest::mouseClick(archive.printButton(), Qt::LeftButton);
        TextPrinting::setDialogHandler([](QPrinter&) { return false; });
        QTest::mouseClick(archive.printButton(), Qt::LeftButton);
        TextPrinting::setDialogHandler({});

        QCOMPARE(messages.shown.size(), 2);
        for (const auto& [kind, text] : messages.shown) {
            QCOMPARE(kind, Messages::Kind::Warning);
            QVERIFY2(text.endsWith(QStringLiteral(". Nothing was printed.")), qPrintable(text));
            if (queue)
                QVERIFY2(text.contains(QStringLiteral("not accepting jobs")), qPrintable(text));
        }
        // The failing PDF print leaves no file behind.
        QVERIFY(!std::filesystem::exists(missing));
    }

    void displayArchiveOpensTheWindowModally() {
        Installation install{Legend{}};
        install.folder.write("alegend.dat", "line one\r\n");
        auto w = makeWindow(install);
        bool seen = false;
        // The Display archive click runs the window modally and does not return until it closes;
        // the zero-delay timer fires inside that modal loop, checks the window and clicks OK to
        // end it.
        QTimer::singleShot(0, this, [&] {
            ArchiveWindow* archive = w->legendController()->archiveWindow();
            seen =
                archive->isVisible() && archive->isModal() && archive->lines() == std::vector<std::string>{"line one"};
            QTest::mouseClick(archive->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(w->legendController()->displayArchiveButton(), Qt::LeftButton);
        QVERIFY(seen);
    }

    void hostileArchivesOpenSortAndSaveWhatTheyShow() {
        Installation install{Legend{}};
        std::string binary;
        // Every byte value except CR and LF in one line, then a line of 100,000 characters, then
        // the byte line again.
        for (int c = 0; c < 256; ++c)
            if (c != '\r' && c != '\n')
                binary += char(c);
        const std::string wide(100'000, 'w');
        install.folder.write("alegend.dat", binary + "\r\n" + wide + "\r\n" + binary + "\r\n");
        test::RecordingMessages messages;
        ArchiveWindow archive(install.folder.path());
        QVERIFY(archive.reload());
        // Lines are split on CR LF, giving three, and the byte line comes back unchanged.
        const std::vector<std::string> shown = archive.lines();
        QCOMPARE(shown.size(), std::size_t(3));
        QCOMPARE(shown[0], binary);
        archive.sort();
        archive.save();
        // What is saved is what the window holds, byte for byte.
        auto saved = loadArchive(install.folder.path());
        QVERIFY(saved.hasValue());
        // After sorting and saving, reading the file gives exactly the lines the window holds,
        // with the long line present once.
        QCOMPARE(*saved, archive.lines());
        QCOMPARE(std::count(saved->begin(), saved->end(), wide), 1);
    }

    void aMillionLineArchiveOpensSortsAndSaves() {
        Installation install{Legend{}};
        std::string bytes;
        // One million lines in the fixed-width form, each ending in CR LF.
        for (int i = 0; i < 1'000'000; ++i) {
            char line[64];
            std::snprintf(line, sizeof line, "%4d  %02d/%02d/%04d      -1.00  L%d\r\n", i % 10000, 1 + i % 12,
                          1 + i % 28, 2000 + i % 25, i);
            bytes += line;
        }
        install.folder.write("alegend.dat", bytes);
        test::RecordingMessages messages;
        ArchiveWindow archive(install.folder.path());
        QVERIFY(archive.reload());
        archive.sort();
        archive.save();
        const std::string saved = install.folder.read("alegend.dat");
        // Sorting and saving keeps every byte, so the sizes match.
        QCOMPARE(saved.size(), bytes.size());
        // Offset 12 is where the year of the first line starts (a four-character number, two
        // spaces, then mm/dd/), so the first sorted line carries the year 2000.
        QCOMPARE(saved.substr(12, 4), std::string("2000"));
    }
};

QTEST_MAIN(LegendWindowTest)
#include "LegendWindowTest.moc"
