// SPDX-License-Identifier: GPL-3.0-or-later
// The main window and fernvale-check on one data folder: whatever the window does while the tool
// records checks, every check the tool reported stands in the legend exactly once and every edit
// made in the window is kept.
#include "core/legend/Archive.h"
#include "core/legend/LegendBalance.h"
#include "core/legend/LegendFiles.h"
#include "qt/platform/QtText.h"
#include "support/EntryPanelDriving.h"
#include "support/LegendRows.h"
#include "support/MainWindowParts.h"
#include "support/ScratchInstallation.h"
#include "support/ToolRunner.h"
#include "support/UiTestSupport.h"
#include "ui/app/MainWindow.h"
#include "ui/checkform/CheckFormWindow.h"
#include "ui/checkform/CheckPrintMode.h"
#include "ui/legend/LegendController.h"
#include "ui/legend/LegendTableModel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <map>
#include <memory>
#include <regex>

using namespace fernvale;
using test::makeRow;
using test::numbersIn;

namespace {

Legend oneCheck() {
    Legend legend;
    // Row 0 holds check 1001, so index 1 is the first free row that the tool and the window
    // compete for in every test.
    legend.row(0) = makeRow("1001", "03/01/2026", "-25.00", "Acme Supplies");
    return legend;
}

// Each test builds its own Installation, so every test starts from this same one-check legend and
// no test sees another's files.
struct Installation : test::ScratchInstallation {
    Installation() : ScratchInstallation(oneCheck(), "Acme\r\n") {}
};

std::unique_ptr<MainWindow> makeWindow(const Installation& install) {
    MainWindowContext context = test::windowContext(install.folder.path());
    context.systemWideHotKey = false;
    auto w = std::make_unique<MainWindow>(std::move(context));
    w->activate();
    return w;
}

// fernvale-check print of one check; the legend row it reported, or -1.
int toolPrints(const Installation& install, int number) {
    // The tool's PDF goes to /dev/null and amount, payee and date are fixed, so the tests vary
    // only the check number and read back only the legend row the tool reports.
    const auto run = test::runTool(
        std::string(FERNVALE_CHECK_TOOL) + " print --folder '" + install.folder.path().string() +
        "' --pdf /dev/null --amount 10 --payee Tool --number " + std::to_string(number) + " --date 2026-03-07");
    std::smatch row;
    // A nonzero exit or output without the row phrase gives -1, which fails each caller's
    // comparison with 2.
    if (run.status != 0 || !std::regex_search(run.out, row, std::regex(R"(recorded it in legend row (\d+))")))
        return -1;
    // The tool counts rows from one: a report of row 2 is what the model and the files hold at
    // index 1.
    return std::stoi(row[1].str());
}

Legend onDisk(const Installation& install) {
    Legend legend;
    // qFatal ends the whole test run, not only the current test, when the files cannot be read.
    if (const Status loaded = loadLegend(install.folder.path(), legend); !loaded)
        qFatal("the legend on disk cannot be read: %s", loaded.error().detail.c_str());
    return legend;
}

// The window shows the files, every check stands once, and the balance is the sum of the amounts.
void expectOneLegend(MainWindow& w, const Installation& install, const std::map<std::string, int>& numbers) {
    const Legend files = onDisk(install);
    // QTRY_VERIFY polls, because the window takes up file changes by itself a moment later, not at
    // once.
    QTRY_VERIFY(w.legendModel()->legend().rows() == files.rows());
    // numbersIn counts rows per check number, so a count of 1 for each number proves no check was
    // written twice or lost; an empty number counts rows without one.
    QCOMPARE(numbersIn(files), numbers);
    Cents sum{0};
    for (const LegendRow& row : files.rows())
        if (const auto amount = parseAmount(row[LegendColumn::Amount]); amount)
            sum.value += amount->value;
    // Recalculating here makes the display reflect the files now, not a balance still pending from
    // an earlier change.
    w.legendController()->calculateBalance();
    QCOMPARE(w.legendController()->balanceDisplay()->text(), toQt(formatMoney(sum, LocaleFormat::enUS())));
}

QAction* menuAction(MainWindow& w, const char* name) {
    // findChild returns null when the context menu has no action of that object name.
    return w.legendController()->contextMenu()->findChild<QAction*>(QString::fromLatin1(name));
}

} // namespace

class SharedLegendWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test: resets the dialog runner to one that declines, so the PDF runner that
    // a test installs does not carry into the next test.
    void cleanup() {
        CheckPrintMode::setPrintDialogRunner([](QPrinter&, QWidget*) { return false; });
    }

    void theWindowIdleWhileTheToolPrintsThenClosed() {
        Installation install;
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        // The tool takes index 1 while the window sits idle and unfocused.
        QCOMPARE(toolPrints(install, 1031), 2);
        // The window follows the files by itself, shortly after.
        QTRY_COMPARE(w->legendModel()->index(1, 0).data().toString(), QStringLiteral("1031"));
        w->close();
        expectOneLegend(*w, install, {{"1001", 1}, {"1031", 1}});
    }

    void theToolAndTheWindowPrintOneAfterTheOther() {
        Installation install;
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        // The tool takes index 1, so the window's own check must go to index 2 rather than over
        // the tool's row.
        QCOMPARE(toolPrints(install, 1020), 2);
        // The window still shows row 2 empty when its check is printed.
        test::amountBox(*w)->setText(QStringLiteral("12"));
        QVERIFY(test::enterPayee(*w, QStringLiteral("Acme")));
        test::memoBox(*w)->setText(QStringLiteral("Rent"));
        test::checkNumberBox(*w)->setText(QStringLiteral("1021"));
        w->printCheck();
        const auto pdf = install.folder / "window.pdf";
        // Stands in for the print dialog: points the printer at a PDF in the folder and accepts,
        // so the button click below writes a file that can be checked.
        CheckPrintMode::setPrintDialogRunner([pdf](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            return true;
        });
        w->checkForm()->printMode()->printButton()->click();
        QVERIFY(std::filesystem::exists(pdf));
        const Legend files = onDisk(install);
        QCOMPARE(files.cell(1, LegendColumn::Number), std::string("1020"));
        QCOMPARE(files.cell(2, LegendColumn::Number), std::string("1021"));
        expectOneLegend(*w, install, {{"1001", 1}, {"1020", 1}, {"1021", 1}});
    }

    void aCellEditOpenWhileTheToolPrintsIsKeptBesideItsCheck() {
        Installation install;
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The user starts typing into the first free row, which the tool then takes.
        QTableView* legend = test::legendView(*w);
        // Index 1 is the first free row, the same one the tool takes next.
        const QModelIndex cell = w->legendModel()->index(1, int(LegendColumn::Transaction));
        legend->setCurrentIndex(cell);
        legend->edit(cell);
        QLineEdit* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("Typed by hand"));
        // The tool records its check while the editor is still open on that row.
        QCOMPARE(toolPrints(install, 2001), 2);
        // Return commits the typed text; it must end up in the next row, beside the tool's check,
        // not over it.
        QTest::keyClick(editor, Qt::Key_Return);
        w->activate(); // back from another window
        const Legend files = onDisk(install);
        QCOMPARE(files.cell(1, LegendColumn::Number), std::string("2001"));
        // makeRow's fields are number, date, amount and transaction, so only the transaction cell
        // holds text.
        QCOMPARE(files.row(2), makeRow("", "", "", "Typed by hand"));
        expectOneLegend(*w, install, {{"1001", 1}, {"2001", 1}, {"", 1}});
    }

    void archiveDataWhileTheToolPrints() {
        Installation install;
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        // Only the marked row 0 (check 1001) is to be archived.
        w->legendModel()->toggleMark(0);
        QCOMPARE(toolPrints(install, 1040), 2);
        QTest::mouseClick(w->legendController()->archiveDataButton(), Qt::LeftButton);
        const auto archive = loadArchive(install.folder.path());
        QVERIFY(archive);
        // The archive holds exactly the original 1001 row, not the tool's check.
        QCOMPARE(*archive, std::vector<std::string>{formatArchiveLine(oneCheck().row(0))});
        expectOneLegend(*w, install, {{"1040", 1}});
        // With 1001 archived, the tool's check 1040 moves up from index 1 to index 0 in the window
        // too.
        QCOMPARE(w->legendModel()->legend().cell(0, LegendColumn::Number), std::string("1040"));
    }

    void voidWhileTheToolPrints() {
        Installation install;
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        // Selects check 1001 before the tool writes, so the void must still hit that row after the
        // reload.
        test::legendView(*w)->setCurrentIndex(w->legendModel()->index(0, 0));
        QCOMPARE(toolPrints(install, 1050), 2);
        menuAction(*w, "voidCheckAction")->trigger();
        const Legend files = onDisk(install);
        // A voided row's transaction becomes "VOID: " followed by its amount and payee, and its
        // number stays, so 1001 is still counted once.
        QCOMPARE(files.cell(0, LegendColumn::Transaction), std::string("VOID: -25.00 Acme Supplies"));
        QCOMPARE(files.cell(1, LegendColumn::Number), std::string("1050"));
        expectOneLegend(*w, install, {{"1001", 1}, {"1050", 1}});
    }
};

// QTEST_MAIN supplies main, and the .moc include provides the Q_OBJECT code for the test class.
QTEST_MAIN(SharedLegendWindowTest)
#include "SharedLegendWindowTest.moc"
