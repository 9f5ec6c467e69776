// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a real X display under a window manager (openbox), where activation, focus
// and the stay-on-top state behave as on a desktop. desktop_session.sh starts the display and the
// window manager; message boxes are real ones, answered as a user would.
#include "core/legend/LegendFiles.h"
#include "support/LegendRows.h"
#include "support/MainWindowParts.h"
#include "support/ScratchInstallation.h"
#include "ui/app/MainWindow.h"
#include "ui/envelope/EnvelopeWindow.h"
#include "ui/legend/LegendController.h"
#include "ui/legend/LegendTableModel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace fernvale;

namespace {

using Installation = test::ScratchInstallation;

std::unique_ptr<MainWindow> makeWindow(const Installation& install) {
    MainWindowContext context = test::windowContext(install.folder.path());
    context.systemWideHotKey = false;
    return std::make_unique<MainWindow>(std::move(context));
}

// Every message box that opens, with its text; each is answered with OK a moment after it shows,
// through the keyboard of the box itself, once the window manager has given it the focus.
class MessageBoxWatcher : public QObject {
public:
    MessageBoxWatcher() { qApp->installEventFilter(this); }
    ~MessageBoxWatcher() override { qApp->removeEventFilter(this); }

    QStringList texts;
    // Runs while a box is open, before it is answered.
    std::function<void()> whileOpen;
    // The key that answers: Return takes the default button (Cancel of a question), Y its Yes.
    Qt::Key answer = Qt::Key_Return;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Show) {
            texts << box->text();
            QTimer::singleShot(300, box, [this, box] {
                if (whileOpen)
                    whileOpen();
                QTest::keyClick(box, answer);
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

// The window manager's state atoms of a window (_NET_WM_STATE), as xprop reads them.
QString windowManagerState(QWidget* window) {
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_NET_WM_STATE")});
    if (!xprop.waitForFinished(5000))
        return QStringLiteral("xprop did not answer");
    return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}

bool runs(const QString& program, const QStringList& arguments) {
    return QProcess::execute(program, arguments) == 0;
}

// A window of another program, which takes the focus away from Fernvale.
class OtherProgram {
public:
    OtherProgram() {
        m_process.start(QStringLiteral("xmessage"),
                        {QStringLiteral("-title"), QStringLiteral("otherProgram"), QStringLiteral("Another program")});
    }
    ~OtherProgram() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool activate() {
        return runs(QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                     QStringLiteral("^otherProgram$"), QStringLiteral("windowactivate"), QStringLiteral("--sync")});
    }

private:
    QProcess m_process;
};

// Gives the window the focus through the window manager, as a click on it from another program.
bool activateThroughWindowManager(QWidget* window) {
    return runs(QStringLiteral("xdotool"),
                {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
}

Legend legendWithUnreadableAmounts() {
    Legend legend;
    legend.row(0) = test::makeRow("D", "03/01/2026", "100.00", "Pay");
    legend.row(2) = test::makeRow("1001", "03/02/2026", "abc", "Typo");
    legend.row(5) = test::makeRow("1002", "03/03/2026", "1,250.00", "Rent");
    return legend;
}

} // namespace

class MainWindowEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // A window manager owns the display (openbox sets its check window on the root).
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
        QVERIFY(xprop.waitForFinished(5000));
        QVERIFY2(xprop.readAllStandardOutput().contains("window id"), "no window manager runs on this display");
    }

    // Answering the balance warning brings the main window back, which must not reload the legend
    // and warn again: one warning, listing both lines, and then quiet.
    void aBalanceWarningComesOnceAndStaysAnswered() {
        Installation install(legendWithUnreadableAmounts());
        MessageBoxWatcher boxes;
        auto w = makeWindow(install);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_VERIFY_WITH_TIMEOUT(!boxes.texts.isEmpty(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow(), 5000);
        // Long enough for several rounds of reload, 250 ms delay and warning.
        QTest::qWait(3000);
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("Error found within dollar column - lines 3 and 6.")});
        QCOMPARE(w->legendController()->balanceDisplay()->text(), QStringLiteral("$100.00"));
    }

    // A real return from another program still reloads the legend and recalculates.
    void comingBackFromAnotherProgramReloadsTheLegend() {
        Installation install(legendWithUnreadableAmounts());
        MessageBoxWatcher boxes;
        auto w = makeWindow(install);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow(), 5000);

        // Meanwhile another program mends the legend's files.
        Legend mended = legendWithUnreadableAmounts();
        mended.setCell(2, LegendColumn::Amount, "-10.00");
        mended.setCell(5, LegendColumn::Amount, "-1250.00");
        QVERIFY(saveLegend(install.path(), mended));
        OtherProgram other;
        QVERIFY(other.activate());
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == nullptr, 5000);
        QVERIFY(activateThroughWindowManager(w.get()));
        QTRY_COMPARE_WITH_TIMEOUT(w->legendModel()->index(5, 2).data().toString(), QStringLiteral("-1250.00"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(w->legendController()->balanceDisplay()->text(), QStringLiteral("($1,160.00)"), 5000);
        QCOMPARE(boxes.texts.size(), 1);
    }

    // A save by another program while one of Fernvale's own boxes is open is read when the box
    // is answered; unchanged files are not.
    void changedFilesAreReadBackAfterAnOwnMessageBox() {
        Installation install(legendWithUnreadableAmounts());
        MessageBoxWatcher boxes;
        Legend mended = legendWithUnreadableAmounts();
        mended.setCell(2, LegendColumn::Amount, "-10.00");
        mended.setCell(5, LegendColumn::Amount, "-50.00");
        boxes.whileOpen = [&] { QVERIFY(saveLegend(install.path(), mended)); };
        auto w = makeWindow(install);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_COMPARE_WITH_TIMEOUT(w->legendController()->balanceDisplay()->text(), QStringLiteral("$40.00"), 5000);
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(w->legendModel()->index(2, 2).data().toString(), QStringLiteral("-10.00"));
    }

    // Typing over the payee with inline completion keeps exactly what was typed; a real pick from
    // the list splits off the whole memo.
    void typingAPayeeKeepsWhatWasTyped() {
        Installation install(Legend{}, "Acme Power;Acct 12345\r\nElectric Company;Account 55-1234-9876 March\r\n");
        auto w = makeWindow(install);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QLineEdit* payee = test::payeeBox(*w)->lineEdit();
        QTest::mouseClick(payee, Qt::LeftButton);
        QTRY_VERIFY(payee->hasFocus());
        payee->selectAll();
        // A person's pace: the box's timers tick between the keys.
        QTest::keyClicks(payee, QStringLiteral("Acme Hardware"), Qt::NoModifier, 30);
        QTRY_COMPARE(payee->text(), QStringLiteral("Acme Hardware"));
        QTest::qWait(100);
        QCOMPARE(payee->text(), QStringLiteral("Acme Hardware"));
        QCOMPARE(test::memoBox(*w)->text(), QStringLiteral("Memo"));
        QCOMPARE(QString::fromStdString(w->currentEntry().payee), QStringLiteral("Acme Hardware"));

        // A typed ";" starts the memo: the keys after it go into the memo box.
        QTest::keyClick(payee, ';');
        QTRY_VERIFY(test::memoBox(*w)->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Light bulbs"), Qt::NoModifier, 30);
        QCOMPARE(test::memoBox(*w)->text(), QStringLiteral("Light bulbs"));
        QCOMPARE(payee->text(), QStringLiteral("Acme Hardware"));

        // A pick from the list.
        QComboBox* box = test::payeeBox(*w);
        box->showPopup();
        QAbstractItemView* list = box->view();
        QTRY_VERIFY(list->isVisible());
        const QRect row = list->visualRect(list->model()->index(1, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTRY_COMPARE(test::memoBox(*w)->text(), QStringLiteral("Account 55-1234-9876 March"));
        QCOMPARE(payee->text(), QStringLiteral("Electric Company"));
    }

    // Keys typed through the X server into the amount box after a click on its left part: the
    // amount typed is the amount shown, the keypad's decimal key included.
    void anAmountTypedAfterAClickIsTheAmountShown() {
        Installation install;
        auto w = makeWindow(install);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(activateThroughWindowManager(w.get()));
        QLineEdit* amount = test::amountBox(*w);
        const struct {
            QStringList keys;
            const char* shown;
        } cases[] = {
            {{QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("period"), QStringLiteral("5"),
              QStringLiteral("0")},
             "42.50"},
            {{QStringLiteral("KP_7"), QStringLiteral("KP_Decimal"), QStringLiteral("KP_2"), QStringLiteral("KP_5")},
             "7.25"},
        };
        for (const auto& c : cases) {
            test::memoBox(*w)->setFocus();
            QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(amount->width() - 4, amount->height() / 2));
            QTRY_COMPARE(amount->selectedText(), QStringLiteral("0.00"));
            QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(2, amount->height() / 2));
            QTRY_VERIFY(!amount->hasSelectedText());
            QVERIFY(runs(QStringLiteral("xdotool"),
                         QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + c.keys));
            QTRY_COMPARE(amount->text(), QString::fromLatin1(c.shown));
            amount->setText(QStringLiteral("0.00"));
        }
    }

    // fernvale-check records checks while the window is open: the legend on screen follows within a
    // moment, and what the user then types and the checks recorded all stay, Close included.
    void theToolsChecksAppearInTheOpenWindowAndTypedCellsStay() {
        Installation install(legendWithUnreadableAmounts());
        MessageBoxWatcher boxes;
        auto w = makeWindow(install);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow(), 5000);
        QTableView* legend = test::legendView(*w);
        legend->verticalScrollBar()->setValue(0);

        QProcess tool;
        tool.start(QStringLiteral(FERNVALE_CHECK_TOOL),
                   {QStringLiteral("print"), QStringLiteral("--folder"),
                    QString::fromStdString(install.path().string()), QStringLiteral("--pdf"),
                    QStringLiteral("/dev/null"), QStringLiteral("--amount"), QStringLiteral("10"),
                    QStringLiteral("--payee"), QStringLiteral("Tool"), QStringLiteral("--number"),
                    QStringLiteral("2001"), QStringLiteral("--date"), QStringLiteral("2026-03-07")});
        QVERIFY(tool.waitForFinished(10000));
        QCOMPARE(tool.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(w->legendModel()->index(1, 0).data().toString(), QStringLiteral("2001"), 1500);

        // The user types into row 4's Transaction cell and presses Enter, then closes the window.
        const QModelIndex cell = w->legendModel()->index(3, int(LegendColumn::Transaction));
        QTest::mouseClick(legend->viewport(), Qt::LeftButton, {}, legend->visualRect(cell).center());
        // The first key opens the cell's editor, which takes the keys after it.
        QTest::keyClick(legend, 'T');
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        // A person's pace, each key to whatever has the focus then: the balance that the tool's
        // check set off runs meanwhile and must leave the open cell alone.
        for (const QChar key : QStringLiteral("yped by hand")) {
            QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
            QTest::qWait(40);
        }
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(w->legendModel()->index(3, int(LegendColumn::Transaction)).data().toString(),
                     QStringLiteral("Typed by hand"));
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
        QTRY_VERIFY(!w->isVisible());

        Legend files;
        QVERIFY(loadLegend(install.path(), files));
        QCOMPARE(QString::fromStdString(std::string(files.cell(1, LegendColumn::Number))), QStringLiteral("2001"));
        QCOMPARE(QString::fromStdString(std::string(files.cell(3, LegendColumn::Transaction))),
                 QStringLiteral("Typed by hand"));
        QCOMPARE(QString::fromStdString(std::string(files.cell(2, LegendColumn::Number))), QStringLiteral("1001"));
    }

    // Archive Data asks with a real box; answering it brings the main window back, and the balance
    // display stays empty after archiving.
    void archiveDataLeavesTheBalanceEmpty() {
        Legend legend = legendWithUnreadableAmounts();
        legend.setCell(2, LegendColumn::Amount, "-10.00");
        legend.setCell(5, LegendColumn::Amount, "-50.00");
        legend.setCell(0, LegendColumn::Mark, "X");
        Installation install(legend);
        MessageBoxWatcher boxes;
        boxes.answer = Qt::Key_Y;
        auto w = makeWindow(install);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_COMPARE_WITH_TIMEOUT(w->legendController()->balanceDisplay()->text(), QStringLiteral("$40.00"), 5000);
        QTest::mouseClick(w->legendController()->archiveDataButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(install.folder.read("alegend.dat").empty(), false, 5000);
        // Long enough for the 250 ms balance that an activation would start.
        QTest::qWait(1000);
        QVERIFY(w->legendController()->balanceDisplay()->text().isEmpty());
        QCOMPARE(w->legendModel()->index(0, 0).data().toString(), QStringLiteral("1001"));
    }

    // With a line whose amount does not read left in the legend: its warning at the start is
    // the only one, and archiving brings neither a balance nor the warning back.
    void archiveDataLeavesTheBalanceEmptyBesideAnUnreadableAmount() {
        Legend legend = legendWithUnreadableAmounts();
        legend.setCell(0, LegendColumn::Mark, "X");
        Installation install(legend);
        MessageBoxWatcher boxes;
        auto w = makeWindow(install);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(w->legendController()->balanceDisplay()->text(), QStringLiteral("$100.00"), 5000);
        boxes.answer = Qt::Key_Y;
        QTest::mouseClick(w->legendController()->archiveDataButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(install.folder.read("alegend.dat").empty(), false, 5000);
        // Long enough for the 250 ms balance that an activation would start.
        QTest::qWait(1500);
        QCOMPARE(boxes.texts.size(), 2);
        QVERIFY(w->legendController()->balanceDisplay()->text().isEmpty());
        QCOMPARE(w->legendModel()->index(0, 0).data().toString(), QStringLiteral("1001"));
    }

    // With "Number checks in sequence" on, the check number box starts on the number after the
    // highest check of the legend.
    void theCheckNumberBoxOffersTheNextNumberAtTheStart() {
        Installation install(legendWithUnreadableAmounts());
        MessageBoxWatcher boxes;
        auto w = makeWindow(install);
        QVERIFY(test::numberInSequenceAction(*w)->isChecked());
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_COMPARE_WITH_TIMEOUT(test::checkNumberBox(*w)->text(), QStringLiteral("1003"), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(w->isActiveWindow(), 5000);
        QCOMPARE(test::checkNumberBox(*w)->text(), QStringLiteral("1003"));
    }

    // "NoTop" puts the window above the others and keeps it there: the switch is no activation.
    void stayOnTopSwitchesUnderTheWindowManager() {
        Installation install;
        auto w = makeWindow(install);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(!windowManagerState(w.get()).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));

        test::stayOnTopAction(*w)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(windowManagerState(w.get()).contains(QStringLiteral("_NET_WM_STATE_ABOVE")), 5000);
        // Whatever the switch set off has run by now.
        QTest::qWait(1000);
        QCOMPARE(test::stayOnTopAction(*w)->text(), QStringLiteral("OnTop"));
        QVERIFY(windowManagerState(w.get()).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
        QVERIFY(w->isVisible());

        test::stayOnTopAction(*w)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!windowManagerState(w.get()).contains(QStringLiteral("_NET_WM_STATE_ABOVE")), 5000);
        QTest::qWait(1000);
        QCOMPARE(test::stayOnTopAction(*w)->text(), QStringLiteral("NoTop"));
        QVERIFY(!windowManagerState(w.get()).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    }

    // The envelope window opens centred each time, in the same place however often it reopens.
    void theEnvelopeWindowReopensInTheSamePlace() {
        Installation install;
        auto w = makeWindow(install);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        EnvelopeWindow* envelope = w->envelopeWindow();
        QList<QRect> places;
        for (int opening = 0; opening < 3; ++opening) {
            QTimer::singleShot(0, envelope, [&] {
                // The window manager has placed it once it is active; it closes in any case.
                const bool active = QTest::qWaitForWindowActive(envelope);
                QTest::qWait(300);
                places << (active ? envelope->frameGeometry() : QRect());
                envelope->closeButton()->click();
            });
            envelope->exec();
        }
        QCOMPARE(places.size(), 3);
        QVERIFY(places[0].isValid());
        QCOMPARE(places[1], places[0]);
        QCOMPARE(places[2], places[0]);
        // Centred: its own area's middle is the desktop's, to the pixel that halving drops.
        const QPoint middle = envelope->geometry().center();
        const QPoint desktop = QGuiApplication::primaryScreen()->geometry().center();
        QVERIFY2((middle - desktop).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(middle.x()).arg(middle.y())));
    }
};

QTEST_MAIN(MainWindowEndToEnd)
#include "main_window_end_to_end.moc"
