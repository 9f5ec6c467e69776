// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/MainWindow.h"

#include "core/legend/LegendFiles.h"
#include "core/prefs/CheckFormSettings.h"
#include "qt/platform/FontCatalog.h"
#include "qt/platform/QtText.h"
#include "qt/print/LazyPrinter.h"
#include "support/EntryPanelDriving.h"
#include "support/LegendRows.h"
#include "support/MainWindowParts.h"
#include "support/ScratchInstallation.h"
#include "support/ToolRunner.h"
#include "support/UiTestSupport.h"
#include "ui/checkform/CheckBandView.h"
#include "ui/checkform/CheckFormWindow.h"
#include "ui/envelope/EnvelopeWindow.h"
#include "ui/legend/ArchiveWindow.h"
#include "ui/legend/LegendCalendarPanel.h"
#include "ui/legend/LegendController.h"
#include "ui/legend/LegendTableModel.h"
#include "ui/legend/PayeeListWindow.h"
#include "ui/legend/TextPrinting.h"
#include "ui/upkeep/ConversionWindow.h"
#include "ui/widgets/AmountBox.h"
#include "ui/widgets/Cp1252Input.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTextCursor>
#include <QToolTip>
#include <QtTest>
#include <map>
#include <memory>
#include <sys/stat.h>

using namespace fernvale;

namespace {

// An installation folder with the shipped files, a payee list and a small legend.
Legend oneCheck() {
    // Row 0 is check 1001 for -25.00. Later tests rely on both values: the balance shows as
    // ($25.00), and numbering in sequence offers 1002.
    Legend grid;
    grid.setCell(0, LegendColumn::Number, "1001");
    grid.setCell(0, LegendColumn::Amount, "-25.00");
    return grid;
}

// Builds a scratch folder from oneCheck's legend and a two-line com.dat with CRLF line ends. The
// first line, "Acme;Account 7", holds a payee and a memo joined by ";", and the second is a bare
// name. Tests that count payees expect 2 from this file.
struct Installation : test::ScratchInstallation {
    Installation() : ScratchInstallation(oneCheck(), "Acme;Account 7\r\nBob's Garage\r\n") {}
};

// The default font lookup reports every font name as found, under that same name. With
// withPassphrase false, the stored passphrase is replaced by one that returns nothing, which puts
// the window into its first-start state.
std::unique_ptr<MainWindow> makeWindow(
    const Installation& install, bool withPassphrase = true,
    FontLookup findFont = [](const std::string& name) { return std::optional<std::string>(name); }) {
    // The context comes from the scratch folder's path, so the window reads and writes only that
    // installation's files.
    MainWindowContext context = test::windowContext(install.folder.path());
    if (!withPassphrase)
        context.storedPassphrase = [] { return std::optional<std::string>(); };
    context.findFont = std::move(findFont);
    return std::make_unique<MainWindow>(std::move(context));
}

// Sets the four entry fields in the order amount, payee, memo, number. The payee goes through
// test::enterPayee rather than setText, and the QVERIFY checks that enterPayee reported success.
void fillEntry(MainWindow& w, const QString& amount, const QString& payee, const QString& memo, const QString& number) {
    test::amountBox(w)->setText(amount);
    QVERIFY(test::enterPayee(w, payee));
    test::memoBox(w)->setText(memo);
    test::checkNumberBox(w)->setText(number);
}

} // namespace

// Each private slot is one QtTest case, and each case builds its own Installation and window, so
// no files or widgets carry over between cases. Rows added in a "_data" slot run the slot of the
// same name once per row, read through QFETCH.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // A fresh window shows the placeholders "Company Names", "Memo" and "Check No" rather than
    // empty fields, an amount of 0.00, and the date as MM/DD/YYYY. The payee box holds the com.dat
    // lines unsplit: item 0 keeps its ";Account 7".
    void creationFillsTheEntryPanel() {
        Installation install;
        auto w = makeWindow(install);
        QCOMPARE(w->windowTitle(), QStringLiteral("Fernvale"));
        QCOMPARE(test::payeeBox(*w)->count(), 2);
        QCOMPARE(test::payeeBox(*w)->itemText(0), QStringLiteral("Acme;Account 7"));
        QCOMPARE(test::payeeBox(*w)->currentText(), QStringLiteral("Company Names"));
        QCOMPARE(test::memoBox(*w)->text(), QStringLiteral("Memo"));
        QCOMPARE(test::checkNumberBox(*w)->text(), QStringLiteral("Check No"));
        QCOMPARE(test::amountBox(*w)->text(), QStringLiteral("0.00"));
        QCOMPARE(test::dateBox(*w)->text(), QStringLiteral("03/07/2026"));
        // A readable prefs.dat gives 27 preference lines. The failure tests below expect 0 lines
        // when prefs.dat itself fails.
        QCOMPARE(w->preferenceLines().size(), std::size_t(27));
    }

    // Each row damages exactly one file. A "too long" file holds a single line of 100 KiB, "fifo"
    // swaps the file for a named pipe, and "missing" only removes it.
    void eachFilesFailureStopsOnlyItsOwnLoading_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("damage");
        QTest::newRow("com.dat missing") << "com.dat"
                                         << "missing";
        QTest::newRow("com.dat over its limits") << "com.dat"
                                                 << "too long";
        QTest::newRow("com.dat a FIFO") << "com.dat"
                                        << "fifo";
        QTest::newRow("prefs.dat over its limits") << "prefs.dat"
                                                   << "too long";
        QTest::newRow("prefs.dat a FIFO") << "prefs.dat"
                                          << "fifo";
    }
    // The file is always removed first. Removing it is all "missing" needs, and both the write and
    // mkfifo need the path to be free.
    void eachFilesFailureStopsOnlyItsOwnLoading() {
        QFETCH(QString, file);
        QFETCH(QString, damage);
        Installation install;
        const std::filesystem::path path = install.folder / file.toStdString();
        std::filesystem::remove(path);
        // mkfifo with mode 0600 makes a pipe that only the owner can read and write.
        if (damage == QLatin1String("too long"))
            install.folder.write(file.toStdString(), std::string(100 * 1024, 'x') + "\r\n");
        else if (damage == QLatin1String("fifo"))
            ::mkfifo(path.c_str(), 0600);
        // A com.dat failure must leave preferences loaded, and a prefs.dat failure must leave both
        // payees loaded. The entry fields show their usual start values either way.
        const bool payeesFailed = file == QLatin1String("com.dat");
        auto w = makeWindow(install);
        QCOMPARE(test::payeeBox(*w)->count(), payeesFailed ? 0 : 2);
        QCOMPARE(w->preferenceLines().size(), payeesFailed ? std::size_t(27) : std::size_t(0));
        QCOMPARE(test::checkNumberBox(*w)->text(), QStringLiteral("Check No"));
        QCOMPARE(test::amountBox(*w)->text(), QStringLiteral("0.00"));
        QCOMPARE(test::dateBox(*w)->text(), QStringLiteral("03/07/2026"));
        // Only the prefs.dat "too long" row checks the save. savePreferences must return false,
        // and the 100 KiB line must still be on disk unchanged.
        if (!payeesFailed && damage == QLatin1String("too long")) {
            // The layout save would put design positions over the user's alignment.
            QVERIFY(!w->checkForm()->savePreferences());
            QCOMPARE(install.folder.read("prefs.dat"), std::string(100 * 1024, 'x') + "\r\n");
        }
    }

    // The "count" column is written to sgridc.dat and the "cells" column to sgrid.dat. The
    // unreadable-files test below shows a shipped count file holding "5\r\n21\r\n".
    void damagedLegendFilesAreKeptAndReportedOnce_data() {
        QTest::addColumn<QByteArray>("count");
        QTest::addColumn<QByteArray>("cells");
        // Twelve bytes of count file claim two million rows, and the cells are a single "a".
        QTest::newRow("12 bytes claiming two million rows") << QByteArray("5\r\n2000000\r\n") << QByteArray("a\r\n");
        // A saved legend of 21 rows, the first one a check, under a count that leaves most out.
        Legend saved;
        // Only row 0 is filled. The legend is still 21 rows, so a count of 3 leaves most rows out,
        // and "0x15" is a count written in hex text.
        saved.row(0) = LegendRow("1001", "03/07/2026", "-25.00", "Acme Supplies");
        const QByteArray cells = QByteArray::fromStdString(formatLegendCells(saved));
        QTest::newRow("a count too low") << QByteArray("5\r\n3\r\n") << cells;
        QTest::newRow("a count of 0x15") << QByteArray("5\r\n0x15\r\n") << cells;
    }
    // Each kind of damage must give the same result: a loaded, empty 21-row legend and exactly one
    // warning. The damaged pair are renamed, not deleted.
    void damagedLegendFilesAreKeptAndReportedOnce() {
        QFETCH(QByteArray, count);
        QFETCH(QByteArray, cells);
        Installation install;
        install.folder.write("sgridc.dat", count.toStdString());
        install.folder.write("sgrid.dat", cells.toStdString());
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        w->activate();
        QVERIFY(w->isLegendLoaded());
        QCOMPARE(w->legendModel()->rowCount(), 21);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].first, Messages::Kind::Warning);
        // The name of each kept copy ends in 8 digits, a dash and 6 digits. Group 1 captures the
        // sgrid.dat copy, so the next check can read it back.
        const QRegularExpression expected(
            QStringLiteral("^The legend files were damaged and were kept as (sgrid\\.dat\\.damaged-\\d{8}-\\d{6}) and "
                           "sgridc\\.dat\\.damaged-\\d{8}-\\d{6}; Fernvale starts with an empty legend\\.$"));
        const auto match = expected.match(messages.shown[0].second);
        QVERIFY2(match.hasMatch(), qPrintable(messages.shown[0].second));
        // The kept copy must hold exactly the cells the test wrote, so renaming did not rewrite
        // it.
        QCOMPARE(install.folder.read(match.captured(1).toStdString()), cells.toStdString());

        // A second activation must not repeat the warning about the same damage.
        w->activate();
        QCOMPARE(messages.shown.size(), 1);
        // Column 3 is LegendColumn::Transaction. The edit must reach disk, and loadLegend must
        // then read it back, so new legend files have replaced the damaged ones.
        QVERIFY(w->legendModel()->setData(w->legendModel()->index(0, 3), QStringLiteral("typed"), Qt::EditRole));
        Legend onDisk;
        QVERIFY(loadLegend(install.folder.path(), onDisk));
        QCOMPARE(QString::fromStdString(std::string(onDisk.cell(0, LegendColumn::Transaction))),
                 QStringLiteral("typed"));
    }

    // With both legend files gone the window starts empty without any message, and the first edit
    // creates readable files.
    void missingLegendFilesGiveALegendThatSaves() {
        Installation install;
        std::filesystem::remove(install.folder / "sgrid.dat");
        std::filesystem::remove(install.folder / "sgridc.dat");
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        w->activate();
        QVERIFY(w->isLegendLoaded());
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(w->legendModel()->setData(w->legendModel()->index(0, 3), QStringLiteral("typed"), Qt::EditRole));
        Legend onDisk;
        QVERIFY(loadLegend(install.folder.path(), onDisk));
        QCOMPARE(QString::fromStdString(std::string(onDisk.cell(0, LegendColumn::Transaction))),
                 QStringLiteral("typed"));
    }

    // Making sgrid.dat a directory leaves it unreadable without being damaged data. The legend
    // stays unloaded, and closing must neither replace the directory nor rewrite sgridc.dat.
    void unreadableLegendFilesAreNeverSavedOver() {
        Installation install;
        std::filesystem::remove(install.folder / "sgrid.dat");
        std::filesystem::create_directory(install.folder / "sgrid.dat");
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        w->activate();
        QVERIFY(!w->isLegendLoaded());
        w->close();
        QVERIFY(std::filesystem::is_directory(install.folder / "sgrid.dat"));
        QCOMPARE(install.folder.read("sgridc.dat"), std::string("5\r\n21\r\n"));
    }

    // Without a stored passphrase the passphrase panel covers the window, and every menu action is
    // disabled. The legend is not loaded, and sgrid.dat stays byte for byte as before, even after
    // close.
    void firstStartCoversTheWindowAndNeverTouchesTheLegendFiles() {
        Installation install;
        const std::string before = install.folder.read("sgrid.dat");
        test::RecordingPointer pointer;
        auto w = makeWindow(install, false);
        w->activate();
        QVERIFY(w->passphrasePanel()->isVisibleTo(w.get()));
        for (QAction* action : w->menuBar()->actions())
            QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
        QVERIFY(!w->isLegendLoaded());
        // The pointer is expected to have been moved to exactly this point during activation.
        QVERIFY(pointer.moves.contains(QPoint(970, 645)));
        w->close();
        QCOMPARE(install.folder.read("sgrid.dat"), before);
    }

    // Activation loads the 21-row legend with nothing selected. Column 2 of row 0 holds oneCheck's
    // amount.
    void activationLoadsTheLegendAndKeepsAPickedDate() {
        Installation install;
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        w->activate();
        QVERIFY(w->isLegendLoaded());
        QCOMPARE(w->legendModel()->rowCount(), 21);
        QCOMPARE(w->legendModel()->index(0, 2).data().toString(), QStringLiteral("-25.00"));
        QVERIFY(!test::legendView(*w)->selectionModel()->hasSelection());
        // A date picked in the calendar must survive a later activation, and the date box shows it
        // as MM/DD/YYYY, 04/01/2026 here.
        test::checkCalendar(*w)->setSelectedDate(QDate(2026, 4, 1));
        w->activate();
        QCOMPARE(test::checkCalendar(*w)->selectedDate(), QDate(2026, 4, 1));
        QCOMPARE(test::dateBox(*w)->text(), QStringLiteral("04/01/2026"));
    }

    void theStartMakesNoPrinterUntilOneIsNeeded() {
        // Making a printer asks the print system for its queues; the shown window needs none. A
        // kept print font size is chosen at start, which sets the legend printouts' font.
        Installation install;
        // Fernvale.ini ticks N10L1 and unticks N8L1, and the test then expects a 10-point legend
        // print font.
        install.folder.write("Fernvale.ini", "[Form1]\r\nN8L1.Checked=FALSE\r\nN10L1.Checked=TRUE\r\n");
        test::RecordingPointer pointer;
        // madeCount is read before the window exists. Showing the window, exposing it and loading
        // the legend must leave the count unchanged.
        const int before = LazyPrinter::madeCount();
        auto w = makeWindow(install);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTRY_VERIFY(w->isLegendLoaded());
        QCOMPARE(LazyPrinter::madeCount(), before);
        QCOMPARE(TextPrinting::shared().font().pointSize, 10);
        // The legend printouts' printer is made when first asked for, and is the same one after.
        QPrinter& printer = TextPrinting::shared().printer();
        QCOMPARE(&TextPrinting::shared().printer(), &printer);
        // The first printer() call may make at most one printer, and the repeated call returned
        // the same object.
        QVERIFY(LazyPrinter::madeCount() <= before + 1);
        w->close();
    }

    void theStartBuildsOnlyWhatTheFirstFrameShows() {
        // prefs.dat prints envelopes landscape: the envelope window, made later, takes that from
        // the lines while the check form, which reads them too, is not made yet.
        Installation install;
        // Loads the shipped prefs.dat, changes only the envelope orientation line and saves it
        // back. Every other line stays as installed.
        PreferenceLines lines;
        QVERIFY(lines.load(install.folder.path() / "prefs.dat"));
        lines.put(PrefLine::EnvelopeOrientation, "poLandscape");
        QVERIFY(lines.save(install.folder.path() / "prefs.dat"));
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTRY_VERIFY(w->isLegendLoaded());
        // None of these windows exists as a child until something asks for it. findChild finds
        // nothing here, although the accessors below return them.
        QVERIFY(!w->findChild<CheckFormWindow*>());
        QVERIFY(!w->findChild<PayeeListWindow*>());
        QVERIFY(!w->findChild<ConversionWindow*>());
        QVERIFY(!w->findChild<ArchiveWindow*>());
        QVERIFY(!w->findChild<LegendCalendarPanel*>());
        QVERIFY(!w->findChild<EnvelopeWindow*>());
        QVERIFY(!w->findChild<PassphrasePanel*>()); // a passphrase is stored
        // envelopeWindow() makes the envelope window on first call, and it already reads landscape
        // from the lines.
        QVERIFY(w->envelopeWindow()->landscapeChoice()->isChecked());

        // Unticked before the check form exists: the check form made later prints portrait.
        w->envelopeWindow()->landscapeChoice()->setChecked(false);
        CheckFormWindow* form = w->checkForm();
        QCOMPARE(w->findChild<CheckFormWindow*>(), form);
        QVERIFY(!form->settings().envelopeLandscape);
        // After the form exists, ticking the envelope choice again reaches the form's settings
        // too, and checkForm() keeps returning the same form.
        w->envelopeWindow()->landscapeChoice()->setChecked(true);
        QVERIFY(form->settings().envelopeLandscape);
        QCOMPARE(w->checkForm(), form);
        w->close();
    }

    void theEnvelopeOrientationLineCountsWhenAnEarlierLineIsBroken() {
        // The check form stops applying at a first top that is not a number; the envelope window
        // reads its own line all the same.
        Installation install;
        PreferenceLines lines;
        QVERIFY(lines.load(install.folder.path() / "prefs.dat"));
        // FirstTop gets a value that is not a number while the orientation line is still
        // poLandscape, so only the check form's reading is affected.
        lines.put(PrefLine::FirstTop, "twelve");
        lines.put(PrefLine::EnvelopeOrientation, "poLandscape");
        QVERIFY(lines.save(install.folder.path() / "prefs.dat"));
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        QVERIFY(w->envelopeWindow()->landscapeChoice()->isChecked());
        w->close();
    }

    // Activation gives the amount box the focus and moves the pointer.
    void activationFocusesTheAmountUnlessTheUserClickedElsewhere() {
        Installation install;
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        w->activate();
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(test::amountBox(*w)));
        QVERIFY(!pointer.moves.isEmpty());
        // The click that brought the window to the front keeps the focus where it landed.
        pointer.moves.clear();
        // The click is followed by an explicit setFocus, so the check number box is focused before
        // the second activate. That activation must then neither take the focus nor move the
        // pointer.
        QTest::mouseClick(test::checkNumberBox(*w), Qt::LeftButton);
        test::checkNumberBox(*w)->setFocus();
        w->activate();
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(test::checkNumberBox(*w)));
        QVERIFY(pointer.moves.isEmpty());
    }

    // Row 3, column 3 is the Transaction cell. The edit is on disk as soon as setData returns,
    // with no close or explicit save.
    void aLegendEditIsSavedAsItIsMade() {
        Installation install;
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        w->activate();
        QVERIFY(
            w->legendModel()->setData(w->legendModel()->index(3, 3), QStringLiteral("typed by hand"), Qt::EditRole));
        Legend onDisk;
        QVERIFY(loadLegend(install.folder.path(), onDisk));
        QCOMPARE(QString::fromStdString(std::string(onDisk.cell(3, LegendColumn::Transaction))),
                 QStringLiteral("typed by hand"));
        // Activating again must not reload the legend over the edit just made.
        w->activate(); // another window closed over the main window
        QCOMPARE(w->legendModel()->index(3, 3).data().toString(), QStringLiteral("typed by hand"));
        // toggleMark saves at once too, writing "X" into row 0's Mark column.
        w->legendModel()->toggleMark(0);
        QVERIFY(loadLegend(install.folder.path(), onDisk));
        QCOMPARE(QString::fromStdString(std::string(onDisk.cell(0, LegendColumn::Mark))), QStringLiteral("X"));
    }

    void closingWritesNothingWhenNothingChanged() {
        // The window open and idle while another process records a check: Close keeps it.
        Installation install;
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        w->activate();
        // A second writer saves a check into row 1 while this window sits open with its older copy
        // loaded.
        Legend theirs;
        QVERIFY(loadLegend(install.folder.path(), theirs));
        theirs.row(1) = test::makeRow("1031", "03/07/2026", "-12.00", "Acme");
        QVERIFY(saveLegend(install.folder.path(), theirs));
        const std::string before = install.folder.read("sgrid.dat");
        // Close must write nothing, because no edit was made here, so the other writer's sgrid.dat
        // survives.
        w->close();
        QCOMPARE(install.folder.read("sgrid.dat"), before);
    }

    // A layout that could not be read is said once at start, with every other file that could
    // not be read, and Print refuses to put a check on the design places instead.
    void anUnreadLayoutIsSaidAtStartAndPrintsNoCheck() {
        // A prefs.dat of 2 MiB and a com.dat with a 100 KiB line both fail to load. A single
        // message must name both files, each as "name: " followed by its reason.
        Installation install;
        install.folder.write("prefs.dat", std::string(2 * 1024 * 1024, '7'));
        install.folder.write("com.dat", "Acme\r\n" + std::string(100 * 1024, 'x') + "\r\n");
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        w->activate();
        QCOMPARE(messages.shown.size(), qsizetype(1));
        QVERIFY2(messages.texts()[0].contains(QLatin1String("prefs.dat: ")) &&
                     messages.texts()[0].contains(QLatin1String("com.dat: ")),
                 qPrintable(messages.texts()[0]));
        w->activate(); // said once only
        QCOMPARE(messages.shown.size(), qsizetype(1));

        // The entry is filled validly, so the only reason left to refuse printing is the unread
        // layout. The refusal is a second message, and the check form stays hidden.
        fillEntry(*w, QStringLiteral("25.00"), QStringLiteral("Acme"), QStringLiteral("Memo"), QStringLiteral("1001"));
        w->printCheck();
        QCOMPARE(messages.shown.size(), qsizetype(2));
        QVERIFY2(messages.texts()[1].startsWith(QLatin1String("prefs.dat could not be read")) &&
                     messages.texts()[1].contains(QLatin1String("Nothing was printed")),
                 qPrintable(messages.texts()[1]));
        QVERIFY(!w->checkForm()->isVisible());
        w->close();
        // Still there, as it was: never saved over.
        QCOMPARE(install.folder.read("prefs.dat").size(), std::size_t(2 * 1024 * 1024));
    }

    void printRefusesInvalidEntries_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("payee");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("message");
        // The rows show the order of the checks. The amount is checked first, then its size, then
        // the payee, then the number.
        QTest::newRow("no amount") << ""
                                   << "Acme"
                                   << "1"
                                   << "Invalid Check Amount";
        QTest::newRow("negative amount") << "-5.00"
                                         << "Acme"
                                         << "1"
                                         << "Invalid Check Amount";
        // The number is empty in this row too, yet the payee message wins, so the payee is checked
        // before the number.
        QTest::newRow("payee placeholder before number") << "5"
                                                         << "Company Names"
                                                         << ""
                                                         << "Invalid Company Name";
        QTest::newRow("number placeholder") << "5"
                                            << "Acme"
                                            << "Check No"
                                            << "Invalid Check No";
        QTest::newRow("no number") << "5"
                                   << "Acme"
                                   << ""
                                   << "Invalid Check No";
        // Said before the payee is looked at, in fernvale-check's words.
        QTest::newRow("one dollar too many") << "2147483648"
                                             << "Company Names"
                                             << "1"
                                             << "The amount has more dollars than a check can carry";
        QTest::newRow("three billion dollars") << "3000000000"
                                               << "Acme"
                                               << "1"
                                               << "The amount has more dollars than a check can carry";
    }
    // Every refusal shows exactly one plain message and leaves the check form hidden.
    void printRefusesInvalidEntries() {
        QFETCH(QString, amount);
        QFETCH(QString, payee);
        QFETCH(QString, number);
        QFETCH(QString, message);
        Installation install;
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        fillEntry(*w, amount, payee, QStringLiteral("Memo"), number);
        w->printCheck();
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.shown[0].first, Messages::Kind::Plain);
        QVERIFY(!w->checkForm()->isVisible());
        // Only the amount refusal moves the pointer. The point is the frame's centre moved down 28
        // pixels: a frame at (100,50) of 400×300 gives (300,228).
        const bool pointerMoved = !pointer.moves.isEmpty();
        QCOMPARE(pointerMoved, message == QLatin1String("Invalid Check Amount"));
        if (pointerMoved) {
            const QRect frame = w->frameGeometry();
            QCOMPARE(pointer.moves.last(),
                     QPoint(frame.left() + frame.width() / 2, frame.top() + frame.height() / 2 + 28));
        }
    }

    // Composing fills the band view's labels from the entry. The date loses its leading zeros
    // (3/7/2026), the amount "12" becomes 12.00, and the payee label sits at (68,191).
    void printComposesTheCheckIntoTheCheckForm() {
        Installation install;
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        fillEntry(*w, QStringLiteral("12"), QStringLiteral("Acme"), QStringLiteral("Rent"), QStringLiteral("1001"));
        w->printCheck();
        QVERIFY(messages.shown.isEmpty());
        CheckFormWindow* form = w->checkForm();
        QVERIFY(form->isVisible());
        QCOMPARE(form->bandView()->item(CheckFieldId::CheckNumber)->text(), QStringLiteral("1001"));
        QCOMPARE(form->bandView()->item(CheckFieldId::Date)->text(), QStringLiteral("3/7/2026"));
        QCOMPARE(form->bandView()->item(CheckFieldId::Payee)->text(), QStringLiteral("Acme"));
        QCOMPARE(form->bandView()->item(CheckFieldId::NumericAmount)->text(), QStringLiteral("12.00"));
        QCOMPARE(form->bandView()->item(CheckFieldId::Memo)->text(), QStringLiteral("Rent"));
        const QString written = form->bandView()->item(CheckFieldId::WrittenAmount)->text();
        // The written amount spells dollars and cents in words with "no/100" for zero cents, then
        // asterisks. The label is no wider than 599 pixels.
        QVERIFY(written.startsWith(QStringLiteral("Twelve and no/100 ***")));
        QVERIFY2(form->bandView()->item(CheckFieldId::WrittenAmount)->width() <= 599,
                 "fitted to the written amount length");
        QCOMPARE(form->bandView()->item(CheckFieldId::Payee)->pos(), QPoint(68, 191));
    }

    // Nine digits of dollars give a long phrase. It must print whole within the 599-pixel width,
    // so the font shrinks instead of the text being cut.
    void aLongWrittenAmountPrintsWholeInASmallerSize() {
        Installation install;
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        fillEntry(*w, QStringLiteral("987654321.99"), QStringLiteral("Acme"), QStringLiteral("Rent"),
                  QStringLiteral("1001"));
        w->printCheck();
        QVERIFY(messages.shown.isEmpty());
        CheckFormWindow* form = w->checkForm();
        QVERIFY(form->isVisible());
        QLabel* written = form->bandView()->item(CheckFieldId::WrittenAmount);
        QVERIFY2(written->text().startsWith(
                     QStringLiteral("Nine Hundred Eighty Seven Million Six Hundred Fifty Four Thousand Three Hundred "
                                    "Twenty One and 99/100")),
                 qPrintable(written->text()));
        QVERIFY(written->width() <= 599);
        // The item that prints and the label that shows it both take the smaller size.
        const int points = form->bandView()->report().label(CheckFieldId::WrittenAmount).font.points;
        QVERIFY(points >= 6 && points < form->checkFont().points);
        QVERIFY(written->font().pixelSize() < form->bandView()->item(CheckFieldId::Payee)->font().pixelSize());
    }

    // A layout applied only in part is not the one the user set: the window's Print refuses it
    // and the tool composes on the design places, saying so.
    void aLayoutAppliedInPartPrintsNoCheck() {
        Installation install;
        PreferenceLines prefs = defaultPreferenceLines();
        prefs.put(3, "1x"); // the top of the payee
        QVERIFY(prefs.save(install.folder / "prefs.dat"));
        test::RecordingMessages messages;
        // trueTypeFontLookup replaces the default lookup, so fonts here come from it and not from
        // names echoed back.
        auto w = makeWindow(install, true, trueTypeFontLookup());
        fillEntry(*w, QStringLiteral("1234.56"), QStringLiteral("Acme"), QStringLiteral("Rent"),
                  QStringLiteral("1001"));
        w->printCheck();
        QCOMPARE(messages.shown.size(), qsizetype(1));
        QVERIFY2(messages.texts()[0].startsWith(QLatin1String("prefs.dat could not be read (line 4 holds no position")),
                 qPrintable(messages.texts()[0]));
        QVERIFY(!w->checkForm()->isVisible());

        // FERNVALE_CHECK_TOOL names the command-line tool. It must exit 0 and say on its output
        // that it used the design layout.
        const test::ToolRun tool =
            test::runTool(std::string(FERNVALE_CHECK_TOOL) + " compose --folder " + install.folder.path().string() +
                          " --amount 1234.56 --payee Acme --memo Rent --number 1001 --date 2026-03-07");
        QCOMPARE(tool.status, 0);
        QVERIFY2(tool.out.find("composed on the design layout") != std::string::npos, tool.out.c_str());
    }

    void aWrittenAmountThatCannotFitIsRefused() {
        Installation install;
        // The length line is written as "20", yet settings report 50. The largest allowed amount,
        // 2147483647.99, then gives words that cannot fit, and the print is refused with
        // EntryMessage::WrittenAmountTooLong.
        PreferenceLines lines = defaultPreferenceLines();
        lines.put(PrefLine::WrittenAmountLength, "20"); // counts as the slider's 50
        QVERIFY(lines.save(install.folder / "prefs.dat"));
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        QCOMPARE(w->checkForm()->settings().writtenAmountLength(), 50);
        fillEntry(*w, QStringLiteral("2147483647.99"), QStringLiteral("Acme"), QStringLiteral("Rent"),
                  QStringLiteral("1001"));
        w->printCheck();
        QCOMPARE(messages.texts(), QStringList{QString::fromLatin1(EntryMessage::WrittenAmountTooLong)});
        QVERIFY(!w->checkForm()->isVisible());
    }

    // fernvale-check compose and the window's Print start from the same design values, so a
    // prefs.dat that the window applies only in part gives the same texts and fonts in both.
    void theToolComposesWhatTheWindowComposes_data() {
        // Each row writes one prefs.dat line and gives the check number and the font size in
        // points that both the window and the tool must report.
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("checkNumber");
        QTest::addColumn<int>("points");
        // A size above 12 is expected to come out at 8 points, and the shipped 10 stays 10.
        QTest::newRow("size above 12") << int(PrefLine::FontSize) << "13"
                                       << "1001" << 8;
        QTest::newRow("as shipped") << int(PrefLine::FontSize) << "10"
                                    << "1001" << 10;
    }
    void theToolComposesWhatTheWindowComposes() {
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QString, checkNumber);
        QFETCH(int, points);
        Installation install;
        PreferenceLines prefs = defaultPreferenceLines();
        // fromQt turns the row's QString into the std::string that PreferenceLines stores.
        prefs.put(std::size_t(line), fromQt(text));
        QVERIFY(prefs.save(install.folder / "prefs.dat"));
        test::RecordingMessages messages;
        auto w = makeWindow(install, true, trueTypeFontLookup());
        fillEntry(*w, QStringLiteral("1234.56"), QStringLiteral("Acme"), QStringLiteral("Rent"),
                  QStringLiteral("1001"));
        w->printCheck();
        QVERIFY(messages.shown.isEmpty());
        const CheckReport& report = w->checkForm()->bandView()->report();

        // Runs the tool with the same entry and the date 2026-03-07, matching the window's date.
        const test::ToolRun tool =
            test::runTool(std::string(FERNVALE_CHECK_TOOL) + " compose --folder " + install.folder.path().string() +
                          " --amount 1234.56 --payee Acme --memo Rent --number 1001 "
                          "--date 2026-03-07");
        QCOMPARE(tool.status, 0);
        std::map<std::string, std::string> fields;
        // The tool prints one field per line as name, tab, value. A tab at 0, meaning an empty
        // name, or no tab at all, skips the line, and a repeated name keeps its last value.
        for (const QString& row : QString::fromStdString(tool.out).split(QLatin1Char('\n'))) {
            const auto tab = row.indexOf(QLatin1Char('\t'));
            if (tab > 0)
                fields[row.left(tab).toStdString()] = row.mid(tab + 1).toStdString();
        }
        const std::pair<CheckFieldId, const char*> texts[] = {
            {CheckFieldId::CheckNumber, "check_number"},
            {CheckFieldId::Date, "date"},
            {CheckFieldId::Payee, "payee"},
            {CheckFieldId::NumericAmount, "numeric_amount"},
            {CheckFieldId::WrittenAmount, "written_amount_fitted"},
            {CheckFieldId::Memo, "memo"},
        };
        // fields[] adds an empty entry for a missing name, so std::stoi would throw if the tool
        // printed no font_size.
        const FontSpec font{fields["font"], std::stoi(fields["font_size"])};
        // For each of the six fields, the caption and font must match the window's report. The
        // written amount takes its family from "font" but its size from written_amount_points.
        for (const auto& [field, name] : texts) {
            QCOMPARE(QString::fromStdString(fields[name]), QString::fromStdString(report.label(field).caption));
            // The written amount prints in its fitted size, the check font's unless it did not fit.
            const FontSpec expected = field == CheckFieldId::WrittenAmount
                                          ? FontSpec{font.family, std::stoi(fields["written_amount_points"])}
                                          : font;
            QCOMPARE(report.label(field).font.fontSpec(), expected);
        }
        // Besides agreeing with each other, both must give the row's expected check number and
        // point size and a written amount for 1234.56.
        QCOMPARE(QString::fromStdString(fields["check_number"]), checkNumber);
        QCOMPARE(std::stoi(fields["font_size"]), points);
        QVERIFY(QString::fromStdString(fields["written_amount_fitted"]).startsWith(QStringLiteral("One Thousand")));
    }

    void payeePickSplitsOffTheMemo() {
        Installation install;
        auto w = makeWindow(install);
        // The signal is emitted by hand, as a user's pick from the list would emit it. The split
        // lands in the memo box through an event, so QTRY waits for it.
        test::payeeBox(*w)->setCurrentIndex(0);
        emit test::payeeBox(*w)->activated(0);
        QTRY_COMPARE(test::memoBox(*w)->text(), QStringLiteral("Account 7"));
        QCOMPARE(test::payeeBox(*w)->currentText(), QStringLiteral("Acme"));
        // The pick selects the payee; typing after it (no ";") brings the placeholder back.
        QCOMPARE(test::payeeBox(*w)->lineEdit()->selectedText(), QStringLiteral("Acme"));
        test::payeeBox(*w)->lineEdit()->end(false);
        QTest::keyClick(test::payeeBox(*w)->lineEdit(), Qt::Key_X);
        QTRY_COMPARE(test::memoBox(*w)->text(), QStringLiteral("Memo"));
        QCOMPARE(test::payeeBox(*w)->currentText(), QStringLiteral("Acmex"));
    }

    // A pick from the list splits the whole entry: the name whole, even past the 40 characters a
    // typed payee may have, and up to 100 characters of memo.
    void aPickedEntryKeepsItsWholeNameAndMemo() {
        // The second entry's name is 45 characters with a short memo. The first entry's memo is
        // longer than the payee limit of 40 characters.
        const std::string longName(45, 'N');
        Installation install;
        install.folder.write("com.dat", "Electric Company;Account 55-1234-9876 March\r\n" + longName + ";Short\r\n");
        auto w = makeWindow(install);
        QComboBox* payee = test::payeeBox(*w);
        emit payee->activated(0);
        QTRY_COMPARE(test::memoBox(*w)->text(), QStringLiteral("Account 55-1234-9876 March"));
        QCOMPARE(payee->currentText(), QStringLiteral("Electric Company"));
        // currentEntry() carries the split memo, so what Print composes matches what the boxes
        // show.
        QCOMPARE(QString::fromStdString(w->currentEntry().memo), QStringLiteral("Account 55-1234-9876 March"));

        emit payee->activated(1);
        QTRY_COMPARE(test::memoBox(*w)->text(), QStringLiteral("Short"));
        QCOMPARE(payee->currentText(), QString::fromStdString(longName));

        // A typed payee keeps to 40 characters.
        payee->lineEdit()->selectAll();
        QTest::keyClicks(payee->lineEdit(), QString(45, QLatin1Char('t')));
        QCOMPARE(payee->currentText(), QString(40, QLatin1Char('t')));
        QCOMPARE(test::memoBox(*w)->text(), QStringLiteral("Memo"));
    }

    // Completion offers names only and accepting one with Enter picks its entry; a typed ";"
    // moves on into the memo box.
    void typedPayeesCompleteToNamesOnly() {
        Installation install;
        // Only the first line has a memo. Completion must offer "Acme Power" without its ";Acct
        // 12345".
        install.folder.write("com.dat", "Acme Power;Acct 12345\r\nBob's Garage\r\n");
        auto w = makeWindow(install);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QLineEdit* payee = test::payeeBox(*w)->lineEdit();
        payee->setFocus();
        payee->selectAll();
        // Completion fills in the rest of the name after the typed letters, keeps their lower
        // case, and selects the added part.
        QTest::keyClicks(payee, QStringLiteral("ac"));
        QCOMPARE(payee->text(), QStringLiteral("acme Power")); // the typed letters stay as typed
        QCOMPARE(payee->selectedText(), QStringLiteral("me Power"));
        // Enter on a completion picks the full entry: the name gets its stored case back, and its
        // memo fills the memo box.
        QTest::keyClick(payee, Qt::Key_Return);
        QTRY_COMPARE(test::memoBox(*w)->text(), QStringLiteral("Acct 12345"));
        QCOMPARE(payee->text(), QStringLiteral("Acme Power"));

        payee->selectAll();
        // A typed ";" is not kept in the payee. It moves the focus to the memo box, which starts
        // empty rather than with the placeholder.
        QTest::keyClicks(payee, QStringLiteral("Bo;"));
        QTRY_VERIFY(test::memoBox(*w)->hasFocus());
        QCOMPARE(payee->text(), QStringLiteral("Bo"));
        QVERIFY(test::memoBox(*w)->text().isEmpty());
        QTest::keyClicks(test::memoBox(*w), QStringLiteral("Tyres"));
        QCOMPARE(test::memoBox(*w)->text(), QStringLiteral("Tyres"));
    }

    // A list of 100,000 entries is all in the box, and completion and the pick of an entry with
    // its memo work at its far end as at its start. The list window's OK fills the box anew.
    void aLongPayeeListIsWholeAndCompletes() {
        constexpr int kEntries = 100'000;
        std::string file;
        // Odd i get a memo and even i do not. Names run from Payee 100000 to Payee 199999, and i =
        // 99999 gives "Payee 199999;Memo 99999".
        for (int i = 0; i < kEntries; ++i)
            file += "Payee " + std::to_string(100'000 + i) + (i % 2 ? ";Memo " + std::to_string(i) : "") + "\r\n";
        Installation install;
        install.folder.write("com.dat", file);
        auto w = makeWindow(install);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QComboBox* box = test::payeeBox(*w);
        QCOMPARE(box->count(), kEntries);
        QCOMPARE(box->itemText(kEntries - 1), QStringLiteral("Payee 199999;Memo 99999"));
        QCOMPARE(box->currentText(), QStringLiteral("Company Names"));

        QLineEdit* payee = box->lineEdit();
        payee->setFocus();
        payee->selectAll();
        // Nine names begin with "payee 19999" and have no earlier match, so the first is 199990.
        // It is even, has no memo, and shows as its name alone.
        QTest::keyClicks(payee, QStringLiteral("payee 19999"));
        QCOMPARE(payee->text(), QStringLiteral("payee 199990")); // the first match, its name alone
        // End clears the selection. Backspace drops the final "0", and "9" makes 199999, the last
        // and odd entry with its memo.
        QTest::keyClick(payee, Qt::Key_End);
        QTest::keyClick(payee, Qt::Key_Backspace);
        QTest::keyClicks(payee, QStringLiteral("9"));
        QCOMPARE(payee->text(), QStringLiteral("payee 199999"));
        QTest::keyClick(payee, Qt::Key_Return);
        QTRY_COMPARE(test::memoBox(*w)->text(), QStringLiteral("Memo 99999"));
        QCOMPARE(payee->text(), QStringLiteral("Payee 199999"));

        PayeeListWindow* list = w->payeeListWindow();
        // OK replaces the whole list with two lines, so the box drops to two items. Completion
        // then works on the new list.
        list->textArea()->setPlainText(QStringLiteral("Zed Corp;Rent\nAcme"));
        list->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        QCOMPARE(box->count(), 2);
        payee->setFocus();
        payee->selectAll();
        QTest::keyClicks(payee, QStringLiteral("ze"));
        QCOMPARE(payee->text(), QStringLiteral("zed Corp"));
    }

    // "0.00" is selected when the box takes the focus, so "25" replaces it; leaving shows "25.00".
    void theAmountBoxSelectsOnFocusAndShowsTwoDecimalsOnLeaving() {
        Installation install;
        auto w = makeWindow(install);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QLineEdit* amount = test::amountBox(*w);
        test::memoBox(*w)->setFocus();
        // The click lands near the right edge while the memo box holds focus, so this click is the
        // one that gives the amount box its focus.
        QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(amount->width() - 4, amount->height() / 2));
        QTRY_COMPARE(amount->selectedText(), QStringLiteral("0.00"));
        QTest::keyClicks(amount, QStringLiteral("25"));
        // Typing replaces the selection with "25" as typed. Leaving with Tab formats it to two
        // decimals.
        QCOMPARE(amount->text(), QStringLiteral("25"));
        QTest::keyClick(amount, Qt::Key_Tab);
        QCOMPARE(amount->text(), QStringLiteral("25.00"));
    }

    // A second click into the focused box leaves a caret inside "0.00": typing an amount there
    // gives that amount, wherever the click put the caret, or a hint for the keys not taken.
    void typingIntoTheAmountBoxNeverMakesAnotherAmount() {
        Installation install;
        auto w = makeWindow(install);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QLineEdit* amount = test::amountBox(*w);
        test::memoBox(*w)->setFocus();
        // The first click, as in the test above, selects "0.00". The next click at x=2 lands in
        // the already focused box and leaves the caret at 0 with nothing selected.
        QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(amount->width() - 4, amount->height() / 2));
        QTRY_COMPARE(amount->selectedText(), QStringLiteral("0.00"));
        // The click on the left part that once gave 42500.00.
        QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(2, amount->height() / 2));
        QVERIFY(!amount->hasSelectedText());
        QCOMPARE(amount->cursorPosition(), 0);
        QTest::keyClicks(amount, QStringLiteral("42.50"));
        QCOMPARE(amount->text(), QStringLiteral("42.50"));
        // One undo takes back the last key, as in any box.
        QTest::keyClick(amount, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(amount->text(), QStringLiteral("42.5"));

        const struct {
            int caret;
            const char* shown;
            bool hinted;
        } cases[] = {
            {0, "42.50", false}, {1, "42.50", false}, {2, "42.50", false}, {3, "4.50", true}, {4, "0.50", true}};
        for (const auto& c : cases) {
            amount->setText(QStringLiteral("0.00"));
            amount->setCursorPosition(c.caret);
            // The tooltip is hidden before each case, so a hint seen afterwards comes from that
            // case's keys alone.
            QToolTip::hideText();
            QTest::keyClicks(amount, QStringLiteral("42.50"));
            QCOMPARE(amount->text(), QString::fromLatin1(c.shown));
            QCOMPARE(QToolTip::isVisible() && QToolTip::text() == AmountBox::refusedKeyHint(), c.hinted);
        }
        // The keypad's decimal key is the separator too.
        amount->setText(QStringLiteral("0.00"));
        amount->setCursorPosition(0);
        QTest::keyClicks(amount, QStringLiteral("7"));
        // Key_Period with KeypadModifier is the keypad decimal key. It must act as the separator,
        // giving 7.25, which Tab leaves as it is.
        QTest::keyClick(amount, Qt::Key_Period, Qt::KeypadModifier);
        QTest::keyClicks(amount, QStringLiteral("25"));
        QCOMPARE(amount->text(), QStringLiteral("7.25"));
        QTest::keyClick(amount, Qt::Key_Tab);
        QCOMPARE(amount->text(), QStringLiteral("7.25"));
    }

    void printEmptiesTheBalanceDisplay() {
        Installation install;
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        w->activate();
        // The legend holds one check of -25.00, so the balance shows as ($25.00) with parentheses.
        w->legendController()->calculateBalance();
        QCOMPARE(w->legendController()->balanceDisplay()->text(), QStringLiteral("($25.00)"));
        test::amountBox(*w)->clear();
        // An empty amount refuses the print, yet the balance display is still emptied and its
        // window colour set to exactly (231,224,173).
        w->printCheck();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Invalid Check Amount")});
        QVERIFY(w->legendController()->balanceDisplay()->text().isEmpty());
        QCOMPARE(w->legendController()->balanceDisplay()->palette().color(QPalette::Window), QColor(231, 224, 173));
    }

    void comingBackFromFernvalesOwnWindowsShowsTheBalanceAndANormalWindow() {
        Legend grid = oneCheck();
        grid.row(1) = test::makeRow("1002", "03/02/2026", "abc", "Typo");
        Installation install;
        QVERIFY(saveLegend(install.folder.path(), grid));
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        QLabel* balance = w->legendController()->balanceDisplay();
        w->activate();
        QTRY_COMPARE(balance->text(), QStringLiteral("($25.00)"));
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Error found within dollar column - line 2.")});

        // Print Draft cancelled, or the payee list closed: the balance comes back, the window is a
        // normal one again, and the warning is not shown again for files that did not change.
        test::stayOnTopAction(*w)->trigger();
        QCOMPARE(test::stayOnTopAction(*w)->text(), QStringLiteral("OnTop"));
        w->legendController()->clearBalanceDisplay();
        QWidget* own = w->payeeListWindow();
        // A WindowActivate goes to the payee list window first, then to the main window, as when
        // the focus moves back from one of the program's own windows.
        QEvent ownActive(QEvent::WindowActivate);
        QApplication::sendEvent(own, &ownActive);
        QEvent back(QEvent::WindowActivate);
        QApplication::sendEvent(w.get(), &back);
        // Coming back restores the balance and turns stay-on-top off again. The files did not
        // change, so the dollar-column warning is still shown only once.
        QTRY_COMPARE(balance->text(), QStringLiteral("($25.00)"));
        QCOMPARE(test::stayOnTopAction(*w)->text(), QStringLiteral("NoTop"));
        QCOMPARE(messages.shown.size(), 1);
    }

    // Long values are shown whole: the amount box widens leftwards, the legend's amount column
    // takes the room its longest amount needs, and the payee list opens as wide as its longest
    // entry, which its tooltip also holds.
    void longValuesAreShownWhole() {
        Installation install;
        Legend grid = oneCheck();
        grid.setCell(1, LegendColumn::Number, "1002");
        grid.setCell(1, LegendColumn::Amount, "-987654321.99");
        // Row 1 holds a nine-digit negative amount, and com.dat gets one very long entry with a
        // memo, so both the legend column and the payee popup need extra room.
        QVERIFY(saveLegend(install.folder.path(), grid));
        const QString longEntry = QStringLiteral("Oak Street Property Management Cooperative - suite 4B;Rent");
        install.folder.write("com.dat", "Acme\r\n" + longEntry.toStdString() + "\r\n");
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->activate();

        QLineEdit* amount = test::amountBox(*w);
        // The design geometry is recorded before typing. The box may then widen only to the left:
        // its right edge stays put and it still stays right of its caption.
        const QRect design = amount->geometry();
        amount->setFocus();
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("987654321.99"));
        QCOMPARE(amount->text(), QStringLiteral("987654321.99"));
        // The typed text must fit inside the content width with at least 4 pixels to spare.
        QVERIFY(amount->fontMetrics().horizontalAdvance(amount->text()) < amount->contentsRect().width() - 4);
        QCOMPARE(amount->geometry().right(), design.right());
        auto* caption = w->findChild<QLabel*>(QStringLiteral("amountCaption"));
        QVERIFY(caption->mapToGlobal(QPoint(caption->width(), 0)).x() < amount->mapToGlobal(QPoint(0, 0)).x());
        amount->selectAll();
        QTest::keyClicks(amount, QStringLiteral("5"));
        // A one-digit amount puts the box back to exactly its design geometry.
        QCOMPARE(amount->geometry(), design);

        QTableView* legend = test::legendView(*w);
        const int amounts = int(LegendColumn::Amount);
        const int descriptions = int(LegendColumn::Transaction);
        // The amount column is at least the long amount's width plus 8 pixels. The amount and
        // transaction columns together stay at 80 + 378 = 458 pixels, so the room is taken from
        // the description column.
        QVERIFY(legend->columnWidth(amounts) >=
                legend->fontMetrics().horizontalAdvance(QStringLiteral("-987654321.99")) + 8);
        QCOMPARE(legend->columnWidth(amounts) + legend->columnWidth(descriptions), 80 + 378);

        QComboBox* payee = test::payeeBox(*w);
        // The long entry is whole in item 1's tooltip. The view elides on the right, yet the open
        // popup's viewport is wider than the entry's text.
        QCOMPARE(payee->itemData(1, Qt::ToolTipRole).toString(), longEntry);
        QCOMPARE(payee->view()->textElideMode(), Qt::ElideRight);
        payee->showPopup();
        QTRY_VERIFY(payee->view()->isVisible());
        QVERIFY(payee->view()->viewport()->width() > payee->view()->fontMetrics().horizontalAdvance(longEntry));
        payee->hidePopup();
    }

    void numberingInSequenceOffersTheNextNumberAtTheStart() {
        Installation install;
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        // Numbering in sequence is on from the start. Activation puts 1002, one after the legend's
        // 1001, into the check number box.
        QVERIFY(test::numberInSequenceAction(*w)->isChecked());
        w->activate();
        QCOMPARE(test::checkNumberBox(*w)->text(), QStringLiteral("1002"));
        // The amount keeps the focus at the start; a number typed before is kept.
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(test::amountBox(*w)));
        // A number already typed is not replaced by the next activation.
        test::checkNumberBox(*w)->setText(QStringLiteral("2000"));
        w->activate();
        QCOMPARE(test::checkNumberBox(*w)->text(), QStringLiteral("2000"));
    }

    void legendRowsAreSixteenPixelsApart() {
        Installation install;
        auto w = makeWindow(install);
        w->show();
        QTableView* grid = test::legendView(*w);
        // Both the height of row 0 and the distance between rows 4 and 5 must be 16 pixels.
        QCOMPARE(grid->rowHeight(0), 16);
        QCOMPARE(grid->rowViewportPosition(5) - grid->rowViewportPosition(4), 16);
    }

    // What code page 1252 cannot hold is refused as typed, never saved as "?".
    void charactersOutsideTheCodePageAreRefusedAsTyped() {
        Installation install;
        auto w = makeWindow(install);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Sends text as one key event with no real key, as an input method would. This lets
        // characters through that QTest::keyClicks cannot type.
        const auto typeText = [](QWidget* target, const QString& text) {
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text, Qt::NoModifier);
        };

        QLineEdit* payee = test::payeeBox(*w)->lineEdit();
        payee->setFocus();
        payee->selectAll();
        QTest::keyClicks(payee, QStringLiteral("Caf"));
        // The Greek alpha is outside code page 1252. It is refused with cp1252Hint shown, while
        // the é that follows is accepted.
        typeText(payee, QStringLiteral("\u03b1"));
        QCOMPARE(QToolTip::text(), cp1252Hint());
        typeText(payee, QStringLiteral("\u00e9"));
        QCOMPARE(payee->text(), QStringLiteral("Caf\u00e9"));

        // A legend cell's editor.
        w->activate();
        QTableView* grid = test::legendView(*w);
        const QModelIndex cell = w->legendModel()->index(2, int(LegendColumn::Transaction));
        grid->setFocus();
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = grid->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(editor));
        QTest::keyClicks(editor, QStringLiteral("Rent "));
        // The euro sign is accepted and stored in the legend as byte 0x80, its code page 1252
        // value. The Cyrillic letter is refused, so the cell keeps "Rent €".
        typeText(editor, QStringLiteral("\u20ac")); // the euro sign has a byte
        typeText(editor, QStringLiteral("\u0436")); // a Cyrillic letter has none
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor commits on Return, but the model changes only after the event loop runs, so
        // QTRY waits for it.
        QTRY_COMPARE(cell.data().toString(), QStringLiteral("Rent \u20ac")); // committed a tick later
        QCOMPARE(w->legendModel()->legend().cell(2, LegendColumn::Transaction), std::string("Rent \x80"));

        // The payee list's text area, typed and pasted.
        PayeeListWindow* list = w->payeeListWindow();
        list->reload();
        list->show();
        QPlainTextEdit* text = list->textArea();
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keyClicks(text, QStringLiteral("Na"));
        // The whole event is refused because of its CJK character: "ïve " is lost with it, though
        // ï alone would fit.
        typeText(text, QStringLiteral("\u00efve \u4e2d"));
        // Pastes behave the same: text holding an emoji is refused whole, while " São" goes in
        // whole. The area ends with "Na São".
        QApplication::clipboard()->setText(QStringLiteral("\U0001F600 Smile"));
        text->paste();
        QApplication::clipboard()->setText(QStringLiteral(" S\u00e3o"));
        text->paste();
        QCOMPARE(text->toPlainText(), QStringLiteral("Acme;Account 7\nBob's Garage\nNa S\u00e3o"));
        list->hide();
    }

    void testFillSetsTheFourFields() {
        Installation install;
        auto w = makeWindow(install);
        // testFill puts fixed sample values into all four entry fields.
        w->testFill();
        QCOMPARE(test::amountBox(*w)->text(), QStringLiteral("1.00"));
        QCOMPARE(test::payeeBox(*w)->currentText(), QStringLiteral("Test company"));
        QCOMPARE(test::memoBox(*w)->text(), QStringLiteral("Test memo"));
        QCOMPARE(test::checkNumberBox(*w)->text(), QStringLiteral("123"));
    }

    void amountBoxTakesAtMostTwoDecimals() {
        Installation install;
        auto w = makeWindow(install);
        QLineEdit* amount = test::amountBox(*w);
        amount->clear();
        // The third decimal and the letter are both refused, so "12.345x" leaves 12.34.
        QTest::keyClicks(amount, QStringLiteral("12.345x"));
        QCOMPARE(amount->text(), QStringLiteral("12.34"));
    }

    void stayOnTopCaptionNamesTheMode() {
        Installation install;
        auto w = makeWindow(install);
        // Each trigger flips Qt::WindowStaysOnTopHint. The caption names the new state: OnTop
        // after the first trigger and NoTop after the second.
        test::stayOnTopAction(*w)->trigger();
        QCOMPARE(test::stayOnTopAction(*w)->text(), QStringLiteral("OnTop"));
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        test::stayOnTopAction(*w)->trigger();
        QCOMPARE(test::stayOnTopAction(*w)->text(), QStringLiteral("NoTop"));
    }

    void payeeListOkWritesAndRefreshes() {
        Installation install;
        auto w = makeWindow(install);
        PayeeListWindow* list = w->payeeListWindow();
        list->reload();
        QCOMPARE(list->textArea()->toPlainText(), QStringLiteral("Acme;Account 7\nBob's Garage"));
        test::payeeBox(*w)->setEditText(QStringLiteral("Someone"));
        // The text area uses LF line ends, but com.dat is written with CRLF and a final line end.
        // é becomes the single byte 0xE9, and the blank line is kept.
        list->textArea()->setPlainText(QStringLiteral("New Payee;Note\n\nCaf\u00e9\n"));
        list->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        QCOMPARE(install.folder.read("com.dat"), std::string("New Payee;Note\r\n\r\nCaf\xe9\r\n"));
        // The blank line counts as an item with empty text. The payee and memo boxes go back to
        // their placeholders, dropping the typed "Someone".
        QCOMPARE(test::payeeBox(*w)->count(), 3);
        QCOMPARE(test::payeeBox(*w)->itemText(1), QString());
        QCOMPARE(test::payeeBox(*w)->currentText(), QStringLiteral("Company Names"));
        QCOMPARE(test::memoBox(*w)->text(), QStringLiteral("Memo"));
    }

    // Every opening starts in the text area, also after OK had the focus: typing lands in the
    // list and Enter starts a new line instead of pressing OK.
    void payeeListOpensWithTheFocusInItsText() {
        Installation install;
        auto w = makeWindow(install);
        PayeeListWindow* list = w->payeeListWindow();
        auto* ok = list->findChild<QPushButton*>(QStringLiteral("okButton"));
        // Three openings in a row, each checking where the focus starts and then pressing OK. The
        // second and third openings begin after OK had the focus.
        for (int opening = 1; opening <= 3; ++opening) {
            QWidget* focused = nullptr;
            bool stillOpen = false;
            QString typed;
            // The zero-time timer fires once exec() runs its event loop, so it sees the list
            // already shown. Pressing Return there must add a line rather than close the list.
            QTimer::singleShot(0, list, [&] {
                focused = list->focusWidget();
                if (focused) {
                    QTest::keyClicks(focused, QStringLiteral("Zed"));
                    QTest::keyClick(focused, Qt::Key_Return);
                }
                stillOpen = list->isVisible();
                typed = list->textArea()->toPlainText();
                // The button takes the focus as a click would, then closes the window.
                ok->setFocus(Qt::MouseFocusReason);
                ok->click();
            });
            list->exec();
            QCOMPARE(focused, static_cast<QWidget*>(list->textArea()));
            QVERIFY(stillOpen);
            // Each OK saves, so the text after opening n holds n "Zed" lines, and com.dat ends
            // with 3.
            QCOMPARE(typed.count(QStringLiteral("Zed\n")), opening);
        }
        QCOMPARE(QString::fromStdString(install.folder.read("com.dat")).count(QStringLiteral("Zed\r\n")), 3);
    }

    void payeeListOkWritesBackExactlyWhatItShows() {
        Installation install;
        // A no-break space, LF line ends and no final line end, as another editor may leave them.
        const std::string original = "Acme\xa0Power;Acct 12345\nBob's Garage";
        // The no-break space is the single byte 0xA0, and the list shows it as U+00A0.
        install.folder.write("com.dat", original);
        auto w = makeWindow(install);
        PayeeListWindow* list = w->payeeListWindow();
        list->reload();
        QPushButton* ok = list->findChild<QPushButton*>(QStringLiteral("okButton"));
        // OK on text that was not edited writes the file back byte for byte: LF line ends, no
        // final line end.
        ok->click();
        QCOMPARE(install.folder.read("com.dat"), original);
        QCOMPARE(test::payeeBox(*w)->itemText(0), QStringLiteral("Acme\u00a0Power;Acct 12345"));

        list->reload();
        QTextCursor cursor(list->textArea()->document());
        cursor.movePosition(QTextCursor::End);
        // After an edit, the whole file is written in the window's own form: CRLF after every
        // line, the new last line too.
        cursor.insertText(QStringLiteral("\nCaf\u00e9"));
        ok->click();
        QCOMPARE(install.folder.read("com.dat"),
                 std::string("Acme\xa0Power;Acct 12345\r\nBob's Garage\r\nCaf\xe9\r\n"));
    }

    void payeeListNeverWritesOverAFileItCouldNotRead() {
        Installation install;
        const std::string oversized = std::string(100 * 1024, 'x') + "\r\n"; // a line past the limit
        // This com.dat failed to load. OK must not save over it with the typed text, and must show
        // one message that starts "com.dat could not be read".
        install.folder.write("com.dat", oversized);
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        PayeeListWindow* list = w->payeeListWindow();
        list->reload();
        list->textArea()->setPlainText(QStringLiteral("Typed over"));
        list->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        QCOMPARE(install.folder.read("com.dat"), oversized);
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.shown[0].second.startsWith(QStringLiteral("com.dat could not be read")));
    }

    void payeeListCancelChangesNothing() {
        Installation install;
        auto w = makeWindow(install);
        PayeeListWindow* list = w->payeeListWindow();
        list->reload();
        list->textArea()->setPlainText(QStringLiteral("changed"));
        // Cancel leaves com.dat and the payee box exactly as installed.
        list->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        QCOMPARE(install.folder.read("com.dat"), std::string("Acme;Account 7\r\nBob's Garage\r\n"));
        QCOMPARE(test::payeeBox(*w)->count(), 2);
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
