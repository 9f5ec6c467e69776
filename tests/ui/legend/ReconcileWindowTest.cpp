// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/legend/ReconcileWindow.h"

#include "core/legend/Archive.h"
#include "core/legend/LegendFiles.h"
#include "support/GoldenFiles.h"
#include "support/LegendRows.h"
#include "support/MainWindowParts.h"
#include "support/ScratchInstallation.h"
#include "support/UiTestSupport.h"
#include "ui/app/MainWindow.h"
#include "ui/legend/LegendController.h"
#include "ui/legend/LegendTableModel.h"
#include "ui/legend/StatementMappingDialog.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace fernvale;

namespace {

using test::makeRow;
using Installation = test::ScratchInstallation;

// March's register, which the test data's statements settle once the bank's fee is added.
Legend marchLegend() {
    // Seven rows at indices 0 to 6, so marks() gives seven characters for this legend until a row
    // is added. Row 3, dated 03/12, comes before row 4, dated 03/10, so the rows are not kept in
    // date order.
    Legend legend;
    legend.row(0) = makeRow("D", "03/01/2026", "1500.00", "Paycheck");
    legend.row(1) = makeRow("1001", "03/01/2026", "-45.00", "Gas Co");
    legend.row(2) = makeRow("1002", "03/03/2026", "-120.50", "Landlord");
    legend.row(3) = makeRow("W", "03/12/2026", "-60.25", "Groceries");
    legend.row(4) = makeRow("1004", "03/10/2026", "-80.00", "Plumber");
    legend.row(5) = makeRow("1005", "03/15/2026", "-200.00", "Insurance");
    legend.row(6) = makeRow("1006", "03/18/2026", "-19.99", "Books");
    return legend;
}

// Unlike the plain window helper, this one pins today to 2026-04-02, so anything the reconcile
// window works out from the current date stays the same from run to run.
std::unique_ptr<MainWindow> makeWindow(const Installation& install) {
    MainWindowContext context = test::windowContext(install.folder.path());
    context.today = [] { return Date{2026, 4, 2}; };
    context.systemWideHotKey = false;
    auto w = std::make_unique<MainWindow>(std::move(context));
    w->activate();
    // Shown and active, so that the legend's keys reach it once the reconcile window closes.
    w->show();
    w->activateWindow();
    // If the window never becomes active, this returns nullptr and the caller's QVERIFY fails,
    // rather than letting later key clicks land in some other window.
    if (!QTest::qWaitForWindowActive(w.get()))
        return nullptr;
    return w;
}

// Opens the reconcile window through the legend's context-menu action and finds it by object name.
// It returns nullptr unless the window is both visible and active. A second call returns the same
// object, which the first test compares by pointer.
ReconcileWindow* openReconcile(MainWindow& w) {
    w.legendController()->contextMenu()->findChild<QAction*>(QStringLiteral("reconcileAction"))->trigger();
    auto* window = w.findChild<ReconcileWindow*>(QStringLiteral("reconcileWindow"));
    if (window == nullptr || !window->isVisible() || !QTest::qWaitForWindowActive(window))
        return nullptr;
    return window;
}

// Finds a child widget by object name. The result is nullptr when no such child exists, and
// callers dereference it without checking.
template <class T> T* part(QWidget* window, const char* name) {
    return window->findChild<T*>(QString::fromLatin1(name));
}

// Builds the path of a statement file kept under the golden folder's "reconcile" directory.
QString statement(const char* name) {
    return QString::fromStdString((test::goldenFolder("reconcile") / name).string());
}

// Builds one character per non-blank legend row: "X" when the row's Mark cell is exactly "X", and
// "-" otherwise. For example, the seven unticked March rows give "-------".
QString marks(MainWindow& w) {
    QString text;
    for (const LegendRow& row : w.legendModel()->legend().rows())
        if (!row.isBlank())
            text += (row[LegendColumn::Mark] == "X" ? QStringLiteral("X") : QStringLiteral("-"));
    return text;
}

} // namespace

// QtTest runs each private slot as a test function and runs cleanup() after every one of them.
class ReconcileWindowTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        // Puts back a chooser that returns an empty QString, so a chooser set by one test cannot
        // answer Browse in the next.
        ReconcileWindow::setStatementChooser([](QWidget*) { return QString(); });
    }

    void aStatementPickedAndAppliedWithTheKeysTicksTheClearedRowsAsOneStep() {
        Installation install{marchLegend()};
        // The archive gets one 63.30 opening deposit before the window is built, so the window
        // reads it on start-up.
        QVERIFY(saveArchive(install.path(), {formatArchiveLine(makeRow("D", "01/01/2026", "63.30", "Opening"))}));
        test::RecordingMessages messages;
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        QVERIFY(w != nullptr);
        ReconcileWindow::setStatementChooser([](QWidget*) { return statement("checking-v1.ofx"); });
        ReconcileWindow* window = openReconcile(*w);
        QVERIFY(window != nullptr);
        // Non-modal, so the main window and its legend stay usable while reconciling.
        QVERIFY(!window->isModal());

        // Browse… with the keyboard: the chooser answers and the statement is read at once.
        auto* browse = part<QPushButton>(window, "browseButton");
        browse->setFocus();
        // Space on a focused push button clicks it. The chooser set just above answers, and the
        // path lands in the statement box.
        QTest::keyClick(browse, Qt::Key_Space);
        QCOMPARE(part<QLineEdit>(window, "statementEdit")->text(), statement("checking-v1.ofx"));
        auto* matches = part<QListWidget>(window, "matchList");
        auto* unmatched = part<QListWidget>(window, "unmatchedList");
        // Six of the seven legend rows are paired with a statement line. The seventh shows up as
        // the single outstanding row checked below.
        QCOMPARE(matches->count(), 6);
        // Match rows are shown 1-based: "legend row 2" is row(1), the Gas Co check, paired by its
        // number and amount.
        QVERIFY(matches->item(1)->text().contains(QStringLiteral("legend row 2: 1001 03/01/2026 -45.00 Gas Co "
                                                                 "(number and amount)")));
        QCOMPARE(unmatched->count(), 1);
        QVERIFY(unmatched->item(0)->text().contains(QStringLiteral("MONTHLY SERVICE FEE")));
        QCOMPARE(part<QListWidget>(window, "outstandingList")->count(), 1);
        QVERIFY(part<QListWidget>(window, "outstandingList")->item(0)->text().endsWith(QStringLiteral("16 days")));
        QCOMPARE(part<QListWidget>(window, "flaggedList")->count(), 0);
        // Until the fee is in the legend, the bank's balance and the legend's cannot agree.
        QVERIFY(part<QLabel>(window, "balanceLabel")->text().contains(QStringLiteral("does not agree")));
        QCOMPARE(marks(*w), QStringLiteral("-------"));

        // The fee ticked with the space bar, then Apply pressed with it.
        unmatched->setFocus();
        unmatched->setCurrentRow(0);
        // Space toggles the check box of the list's current item, which is why the current row is
        // set first.
        QTest::keyClick(unmatched, Qt::Key_Space);
        QCOMPARE(unmatched->item(0)->checkState(), Qt::Checked);
        auto* apply = part<QPushButton>(window, "applyButton");
        apply->setFocus();
        QTest::keyClick(apply, Qt::Key_Space);
        QCOMPARE(part<QLabel>(window, "statusLabel")->text(), QStringLiteral("6 rows ticked, 1 rows added."));
        // Now eight characters: the fee was added as row 7 and ticked. Row 5 stays "-" because it
        // is the outstanding one.
        QCOMPARE(marks(*w), QStringLiteral("XXXXX-XX"));
        // The added row takes "W" as its number, the last day of the statement period as its date,
        // and the fee as a negative amount, already marked X.
        QCOMPARE(w->legendModel()->legend().row(7), makeRow("W", "03/31/2026", "-3.00", "MONTHLY SERVICE FEE", "X"));
        Legend saved;
        // Reading the file back equal to the model shows that Apply also saved the legend to disk.
        QVERIFY(loadLegend(install.path(), saved));
        QCOMPARE(saved.rows(), w->legendModel()->legend().rows());
        // The window follows the legend: everything cleared, the balance agrees to the cent.
        QVERIFY(part<QLabel>(window, "balanceLabel")->text().contains(QStringLiteral("agrees with the bank's")));
        // With nothing left to apply, the button is disabled and the unmatched list empties,
        // because the window is rebuilt from the changed legend.
        QVERIFY(!part<QPushButton>(window, "applyButton")->isEnabled());
        QCOMPARE(unmatched->count(), 0);

        // One step of the legend's undo list takes it all back.
        QCOMPARE(w->legendModel()->history().undoCount(), std::size_t(1));
        auto* close = part<QPushButton>(window, "closeButton");
        close->setFocus();
        QTest::keyClick(close, Qt::Key_Space);
        QVERIFY(!window->isVisible());
        // The main window is made active again before Ctrl+Z, so the key goes to the legend view
        // rather than to a closed window.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        test::legendView(*w)->setFocus();
        QTest::keyClick(test::legendView(*w), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
        QCOMPARE(marks(*w), QStringLiteral("-------"));
        // Opened again, it shows the statement against the legend as it is now.
        QCOMPARE(openReconcile(*w), window);
        QCOMPARE(unmatched->count(), 1);
        QCOMPARE(matches->count(), 6);
        for (const auto& shown : messages.shown)
            QVERIFY2(shown.first != Messages::Kind::Warning, qPrintable(shown.second));
    }

    void aCsvStatementIsReadThroughAMappingSetUpOnce() {
        Installation install{marchLegend()};
        // An unrelated section is seeded in the settings file so the test can check, after the
        // mapping is saved, that existing lines survive byte for byte.
        install.folder.write("Fernvale.ini", "[Kept]\r\nKey=Value\r\n");
        test::RecordingMessages messages;
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        QVERIFY(w != nullptr);
        ReconcileWindow* window = openReconcile(*w);
        QVERIFY(window != nullptr);
        auto* file = part<QLineEdit>(window, "statementEdit");
        auto* mapping = part<QComboBox>(window, "mappingBox");
        // Before any mapping is defined, the box holds one entry only.
        QCOMPARE(mapping->count(), 1);

        // Without a mapping a CSV file is refused with a warning that says what to do.
        file->setFocus();
        QTest::keyClicks(file, statement("river-cu.csv"));
        // Return in the statement box reads the typed file at once, without Browse.
        QTest::keyClick(file, Qt::Key_Return);
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.shown[0].second.contains(QStringLiteral("Choose the bank's CSV mapping")));
        // The refused CSV leaves the match list empty.
        QCOMPARE(part<QListWidget>(window, "matchList")->count(), 0);

        // The bank's columns typed once into Mapping…, saved with Return.
        test::whenShown<StatementMappingDialog>([](StatementMappingDialog& dialog) {
            // Ctrl+A selects whatever the box holds, so the typed text replaces any default
            // instead of being appended to it.
            const auto type = [&dialog](const char* name, const QString& text) {
                auto* box = dialog.findChild<QWidget*>(QString::fromLatin1(name));
                box->setFocus();
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(box, text);
            };
            type("nameEdit", QStringLiteral("River CU"));
            type("headerLinesBox", QStringLiteral("2"));
            type("dateColumnEdit", QStringLiteral("Transaction Date"));
            type("dateFormatEdit", QStringLiteral("YYYY-MM-DD"));
            type("debitColumnEdit", QStringLiteral("Debit"));
            type("creditColumnEdit", QStringLiteral("Credit"));
            type("checkNumberColumnEdit", QStringLiteral("Check #"));
            type("descriptionColumnEdit", QStringLiteral("Memo"));
            // Return in the last field accepts the dialog, which saves the mapping.
            QTest::keyClick(dialog.findChild<QWidget*>(QStringLiteral("descriptionColumnEdit")), Qt::Key_Return);
        });
        auto* edit = part<QPushButton>(window, "editMappingButton");
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Space);
        // The new mapping becomes a second entry and is selected, so the next read uses it.
        QCOMPARE(mapping->count(), 2);
        QCOMPARE(mapping->currentText(), QStringLiteral("River CU"));
        const std::string settings = test::fileBytes(install.folder / "Fernvale.ini");
        // The seeded section stays first, with its CRLF line ends kept.
        QVERIFY(settings.starts_with("[Kept]\r\nKey=Value\r\n"));
        // The mapping is written as its own section named after the mapping, with CRLF lines, and
        // HeaderLines, DateFormat and DateColumn in that order.
        QVERIFY(settings.find("[Statement Mapping River CU]\r\nHeaderLines=2\r\nDateFormat=YYYY-MM-DD\r\n"
                              "DateColumn=Transaction Date\r\n") != std::string::npos);

        auto* read = part<QPushButton>(window, "readButton");
        read->setFocus();
        QTest::keyClick(read, Qt::Key_Space);
        // With the mapping chosen, reading the same CSV yields the same six matches as the OFX
        // statement.
        QCOMPARE(part<QListWidget>(window, "matchList")->count(), 6);
        QVERIFY(part<QLabel>(window, "balanceLabel")->text().contains(QStringLiteral("no ending balance")));
        // Still the one warning from before: a successful read shows no message.
        QCOMPARE(messages.shown.size(), 1);
    }
};

QTEST_MAIN(ReconcileWindowTest)
#include "ReconcileWindowTest.moc"
