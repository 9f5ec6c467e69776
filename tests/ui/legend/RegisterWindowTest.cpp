// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/Archive.h"
#include "core/legend/LegendFiles.h"
#include "support/LegendRows.h"
#include "support/MainWindowParts.h"
#include "support/PdfReadback.h"
#include "support/QifReader.h"
#include "support/ScratchInstallation.h"
#include "support/ToolRunner.h"
#include "support/UiTestSupport.h"
#include "ui/app/MainWindow.h"
#include "ui/checkform/CheckBandView.h"
#include "ui/checkform/CheckFormWindow.h"
#include "ui/legend/ArchiveWindow.h"
#include "ui/legend/LegendController.h"
#include "ui/legend/LegendTableModel.h"
#include "ui/legend/RegisterFileDialogs.h"
#include "ui/legend/RegisterFindDialog.h"
#include "ui/legend/TextPrinting.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <sstream>

using namespace fernvale;

namespace {

using test::makeRow;
using test::whenShown;
using Installation = test::ScratchInstallation;

// This helper neither shows nor activates the window and does not pin today, so it leaves
// context.today as test::windowContext sets it.
std::unique_ptr<MainWindow> makeWindow(const Installation& install) {
    MainWindowContext context = test::windowContext(install.folder.path());
    context.systemWideHotKey = false;
    auto w = std::make_unique<MainWindow>(std::move(context));
    w->activate();
    return w;
}

// Returns nullptr when the legend's context menu has no action by that object name.
QAction* menuAction(MainWindow& w, const char* name) {
    return w.legendController()->contextMenu()->findChild<QAction*>(QString::fromLatin1(name));
}

// The register actions work on the legend view's current row, so this sets the current index at
// column 0 of the given row.
void selectRow(MainWindow& w, int row) {
    test::legendView(w)->setCurrentIndex(w.legendModel()->index(row, 0));
}

// Reads the cell straight from the model's legend, not from the view, as a QString.
QString cell(MainWindow& w, int row, LegendColumn column) {
    return QString::fromStdString(std::string(w.legendModel()->legend().cell(std::size_t(row), column)));
}

// Replaces a box's text by typing, as a user selecting all and typing over it.
void typeOver(QWidget* box, const QString& text) {
    // Ctrl+A selects all, Backspace clears the selection, and only then is the new text typed, so
    // nothing of the old text remains.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// Types one check into the entry panel and presses the main window's Print.
void typeCheck(MainWindow& w, const QString& amount, const QString& payee, const QString& number) {
    // Any amount already in the box is replaced by the new one.
    typeOver(test::amountBox(w), amount);
    // The memo is cleared before the payee is typed, so the wait below only passes once the split
    // has refilled it. Text left from an earlier check cannot satisfy it.
    test::memoBox(w)->clear();
    typeOver(test::payeeBox(w)->lineEdit(), payee);
    // The payee/memo split follows a tick later and always writes the memo box.
    QTRY_VERIFY(!test::memoBox(w)->text().isEmpty());
    typeOver(test::checkNumberBox(w), number);
    // The Print button is looked up inside the entry panel, because the check form has a print
    // button of its own.
    auto* print = w.findChild<QWidget*>(QStringLiteral("entryPanel"))->findChild<QPushButton*>("printButton");
    QTest::mouseClick(print, Qt::LeftButton);
}

// The print dialog answered with a PDF file.
void printToPdf(const std::filesystem::path& file) {
    // Replaces the print dialog with a runner that sends output to the given PDF at 150 dpi and
    // returns true. The tests that use it then find the file on disk.
    CheckPrintMode::setPrintDialogRunner([file](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file.string()));
        printer.setResolution(150);
        return true;
    });
}

// Turns each pair of hex digits into one byte, so "4142" gives "AB". A trailing odd digit is
// dropped, and std::stoi throws on a pair that is not hex.
std::string fromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Three rows: check 1001, whose transaction holds a payee and a memo separated by "   : "; a
// deposit whose text contains a comma; and check 1002, with an apostrophe in the payee.
Legend registerLegend() {
    Legend legend;
    legend.row(0) = makeRow("1001", "03/01/2026", "-25.00", "Acme Supplies   : Rent");
    legend.row(1) = makeRow("D", "03/02/2026", "500.00", "Salary, March");
    legend.row(2) = makeRow("1002", "03/04/2026", "-9.50", "Bob's Garage");
    return legend;
}

} // namespace

class RegisterWindowTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        // After every test, the print dialog runner goes back to one that answers false, so no PDF
        // runner outlives the test that set it.
        CheckPrintMode::setPrintDialogRunner([](QPrinter&, QWidget*) { return false; });
    }

    void aPrintedCheckOffersTheNextNumberAndAReusedNumberAsks() {
        Installation install{Legend{}};
        test::RecordingMessages messages;
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        // Numbering in sequence is on by default.
        QVERIFY(test::numberInSequenceAction(*w)->isChecked());
        const auto pdf = install.folder / "check.pdf";
        printToPdf(pdf);

        typeCheck(*w, QStringLiteral("12.00"), QStringLiteral("Bob"), QStringLiteral("1001"));
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(w->checkForm()->isVisible());
        // The check form's own Print runs the PDF runner. The form then hides, which QTRY_VERIFY
        // waits for.
        QTest::mouseClick(w->checkForm()->printMode()->printButton(), Qt::LeftButton);
        QTRY_VERIFY(!w->checkForm()->isVisible());
        QVERIFY(std::filesystem::exists(pdf));
        // Printing writes the check into the legend's first row under the typed number.
        QCOMPARE(cell(*w, 0, LegendColumn::Number), QStringLiteral("1001"));

        // The box offers 1002, selected, so that typing replaces it.
        QCOMPARE(test::checkNumberBox(*w)->text(), QStringLiteral("1002"));
        QCOMPARE(test::checkNumberBox(*w)->selectedText(), QStringLiteral("1002"));
        // Because the offer is selected, typing replaces it instead of appending, giving "77"
        // rather than "100277".
        QTest::keyClicks(test::checkNumberBox(*w), QStringLiteral("77"));
        QCOMPARE(test::checkNumberBox(*w)->text(), QStringLiteral("77"));

        // Printing 1001 again asks; Cancel shows nothing, Yes goes on to the check form.
        QCOMPARE(messages.texts().value(0).left(26), QStringLiteral("The check went to the file"));
        messages.shown.clear();
        // false is the recorded answer to the next confirmation, standing in for Cancel.
        messages.answer = false;
        typeCheck(*w, QStringLiteral("5.00"), QStringLiteral("Carol"), QStringLiteral("1001"));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].first, Messages::Kind::Confirmation);
        // The question names the date and payee of the row that already carries 1001, taken from
        // the legend row written by the first print.
        QCOMPARE(messages.shown[0].second,
                 QStringLiteral("Check number 1001 was already used on 03/07/2026 for Bob. Print it again?"));
        QVERIFY(!w->checkForm()->isVisible());
        messages.answer = true;
        // Pressing Print again without retyping reuses the panel's entries. This time the
        // confirmation is answered yes.
        QTest::mouseClick(w->findChild<QWidget*>(QStringLiteral("entryPanel"))->findChild<QPushButton*>("printButton"),
                          Qt::LeftButton);
        // The second question is recorded, and the form opens because the answer was yes.
        QCOMPARE(messages.shown.size(), 2);
        QVERIFY(w->checkForm()->isVisible());
        // cancelPrint closes the form without printing anything, so no row is written for these
        // attempts.
        w->checkForm()->cancelPrint();

        // An unused number prints without a question.
        typeCheck(*w, QStringLiteral("5.00"), QStringLiteral("Carol"), QStringLiteral("1002"));
        // No new message: 1002 is not in use, so no question is asked.
        QCOMPARE(messages.shown.size(), 2);
        QVERIFY(w->checkForm()->isVisible());
        w->checkForm()->cancelPrint();
    }

    void anArchiveThatCannotBeReadRefusesPrintWithTheReason() {
        // The archive might hold the number typed, so printing it unasked could repeat a check.
        Installation install{Legend{}};
        // A directory with the archive's file name makes the archive impossible to read as a file.
        std::filesystem::create_directory(install.folder / "alegend.dat");
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        typeCheck(*w, QStringLiteral("12.00"), QStringLiteral("Bob"), QStringLiteral("1001"));
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].first, Messages::Kind::Plain);
        QVERIFY2(messages.shown[0].second.startsWith(QStringLiteral("The archive (alegend.dat) cannot be read: ")),
                 qPrintable(messages.shown[0].second));
        QVERIFY(messages.shown[0].second.endsWith(QStringLiteral("so nothing was printed.")));
        QVERIFY(!w->checkForm()->isVisible());
        // The refusal leaves the legend untouched: row 0 has no number.
        QCOMPARE(cell(*w, 0, LegendColumn::Number), QString());
    }

    void numberingInSequenceIsAPrefsChoiceKeptInTheSettingsFile() {
        Installation install{Legend{}};
        // An existing section is seeded so the test can check that the new setting is appended
        // after it.
        install.folder.write("Fernvale.ini", "[Form1]\r\nLeft=10\r\n");
        test::RecordingMessages messages;
        {
            auto w = makeWindow(install);
            printToPdf(install.folder / "check.pdf");
            // Triggering the checked action turns numbering off. The settings file is written at
            // once, with a blank line and then a new [Register] section.
            test::numberInSequenceAction(*w)->trigger();
            QVERIFY(!test::numberInSequenceAction(*w)->isChecked());
            QCOMPARE(QString::fromStdString(install.folder.read("Fernvale.ini")),
                     QStringLiteral("[Form1]\r\nLeft=10\r\n\r\n[Register]\r\nNumberInSequence=FALSE\r\n"));
            typeCheck(*w, QStringLiteral("12.00"), QStringLiteral("Bob"), QStringLiteral("1001"));
            QTest::mouseClick(w->checkForm()->printMode()->printButton(), Qt::LeftButton);
            QTRY_VERIFY(!w->checkForm()->isVisible());
            QCOMPARE(cell(*w, 0, LegendColumn::Number), QStringLiteral("1001"));
            // With numbering off, the box shows its "Check No" text instead of offering 1002.
            QCOMPARE(test::checkNumberBox(*w)->text(), QStringLiteral("Check No"));
        }
        // The first window was destroyed at the end of the block above. A new one reading the same
        // settings file starts with numbering off.
        auto again = makeWindow(install);
        QVERIFY(!test::numberInSequenceAction(*again)->isChecked());
        // Turning numbering back on rewrites the value in place as TRUE.
        test::numberInSequenceAction(*again)->trigger();
        // The print dialog's file is kept in a section of its own after it.
        QVERIFY(
            install.folder.read("Fernvale.ini")
                .starts_with("[Form1]\r\nLeft=10\r\n\r\n[Register]\r\nNumberInSequence=TRUE\r\n\r\n[Printers]\r\n"));
    }

    void voidCheckZeroesTheAmountAfterAConfirmationAndSaves() {
        Installation install{registerLegend()};
        test::RecordingMessages messages;
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        QAction* voidAction = menuAction(*w, "voidCheckAction");
        QVERIFY(voidAction);

        // Void with no current row only shows the hint and changes nothing.
        voidAction->trigger(); // no row highlighted
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("First highlighted a line.")});

        messages.shown.clear();
        // The confirmation is declined, so the amount below stays -25.00.
        messages.answer = false;
        selectRow(*w, 0);
        voidAction->trigger();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].first, Messages::Kind::Confirmation);
        QVERIFY(messages.shown[0].second.startsWith(QStringLiteral("Void check 1001 to Acme Supplies?")));
        QCOMPARE(cell(*w, 0, LegendColumn::Amount), QStringLiteral("-25.00"));

        messages.answer = true;
        selectRow(*w, 0);
        voidAction->trigger();
        // Voiding sets the amount to 0.00 and keeps the old amount in the text after "VOID: ". For
        // example, -25.00 becomes "VOID: -25.00 Acme Supplies   : Rent".
        QCOMPARE(cell(*w, 0, LegendColumn::Amount), QStringLiteral("0.00"));
        QCOMPARE(cell(*w, 0, LegendColumn::Transaction), QStringLiteral("VOID: -25.00 Acme Supplies   : Rent"));
        Legend saved;
        // The void is saved to disk at once, and the check number stays on the row.
        QVERIFY(loadLegend(install.folder.path(), saved));
        QCOMPARE(saved.cell(0, LegendColumn::Transaction), std::string("VOID: -25.00 Acme Supplies   : Rent"));
        QCOMPARE(saved.cell(0, LegendColumn::Number), std::string("1001"));

        // A deposit and an already voided check are refused with a warning, unchanged.
        for (int row : {1, 0}) {
            messages.shown.clear();
            const LegendRow before = w->legendModel()->legend().row(std::size_t(row));
            selectRow(*w, row);
            voidAction->trigger();
            QCOMPARE(messages.shown.size(), 1);
            QCOMPARE(messages.shown[0].first, Messages::Kind::Warning);
            QVERIFY(w->legendModel()->legend().row(std::size_t(row)) == before);
        }
    }

    void reprintPrintsTheSameCheckInItsRowOrVoidsASpoiledOne() {
        Installation install{registerLegend()};
        test::RecordingMessages messages;
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        QAction* reprint = menuAction(*w, "reprintAction");
        QVERIFY(reprint);

        // A deposit is no check to print again.
        selectRow(*w, 1);
        reprint->trigger();
        QCOMPARE(messages.texts(),
                 QStringList{QStringLiteral("A deposit, withdrawal or debit line is no check to print again.")});

        // Nothing usable came out: the same check, dated anew, printed into its own row.
        messages.shown.clear();
        const auto again = install.folder / "again.pdf";
        printToPdf(again);
        // The handler answers the reprint dialog: it checks the summary and the default "same
        // check" choice, sets a new date, and accepts with Return.
        whenShown<QDialog>([](QDialog& dialog) {
            QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("reprintSummary"))->text(),
                     QStringLiteral("Check 1001 to Acme Supplies for $25.00, dated 03/01/2026."));
            QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("reprintSameOption"))->isChecked());
            auto* date = dialog.findChild<QDateEdit*>(QStringLiteral("reprintDateBox"));
            date->setFocus();
            date->setDate(QDate(2026, 3, 9));
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        selectRow(*w, 0);
        reprint->trigger();
        CheckFormWindow* form = w->checkForm();
        QTRY_VERIFY(form->isVisible());
        QCOMPARE(form->bandView()->item(CheckFieldId::CheckNumber)->text(), QStringLiteral("1001"));
        // The form shows the date without leading zeros, while the legend keeps 03/09/2026.
        QCOMPARE(form->bandView()->item(CheckFieldId::Date)->text(), QStringLiteral("3/9/2026"));
        QTest::mouseClick(form->printMode()->printButton(), Qt::LeftButton);
        QVERIFY(std::filesystem::exists(again));
        Legend saved;
        QVERIFY(loadLegend(install.folder.path(), saved));
        // Reprinting the same check only redates its own row, so the legend gets no fourth row.
        QCOMPARE(saved.row(0), makeRow("1001", "03/09/2026", "-25.00", "Acme Supplies   : Rent"));
        QCOMPARE(saved.row(3), LegendRow{});

        // Spoiled: voided, and printed as the next number in a row of its own.
        printToPdf(install.folder / "spoiled.pdf");
        whenShown<QDialog>([](QDialog& dialog) {
            // Space on the spoiled option selects it. This enables the number box, which offers
            // 1003, one past the highest number, 1002.
            QTest::keyClick(dialog.findChild<QRadioButton*>(QStringLiteral("reprintSpoiledOption")), Qt::Key_Space);
            auto* number = dialog.findChild<QLineEdit*>(QStringLiteral("reprintNumberBox"));
            QCOMPARE(number->text(), QStringLiteral("1003"));
            QVERIFY(number->isEnabled());
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        selectRow(*w, 2);
        reprint->trigger();
        QTRY_VERIFY(form->isVisible());
        QCOMPARE(form->bandView()->item(CheckFieldId::CheckNumber)->text(), QStringLiteral("1003"));
        QTest::mouseClick(form->printMode()->printButton(), Qt::LeftButton);
        QVERIFY(loadLegend(install.folder.path(), saved));
        // The spoiled check's row is voided, keeping its old amount and text after "VOID: ".
        QCOMPARE(saved.row(2), makeRow("1002", "03/04/2026", "0.00", "VOID: -9.50 Bob's Garage"));
        // "Include memo in legend" is on: the empty memo's separator is written as for any check.
        QCOMPARE(saved.row(3), makeRow("1003", "03/04/2026", "-9.50", "Bob's Garage   : "));
        // The model and the saved file agree after the reprint.
        QVERIFY(w->legendModel()->legend().rows() == saved.rows());
        // Only the prints to a file were said.
        for (const QString& text : messages.texts())
            QVERIFY2(text.startsWith(QStringLiteral("The check went to the file ")), qPrintable(text));
    }

    void exportWritesTheRegisterAsCsvOrQif() {
        Installation install{registerLegend()};
        // One archived check is saved first, so the export can include a line that is not in the
        // legend.
        QVERIFY(saveArchive(install.folder.path(), {" 999  02/15/2026     -10.00  Old Payee"}));
        test::RecordingMessages messages;
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        const auto csv = install.folder / "out.csv";

        // CSV with the archive, typed into the dialog; the form is for spreadsheets unless the user
        // chose otherwise.
        whenShown<RegisterExportDialog>([&](RegisterExportDialog& dialog) {
            // Defaults on first use: purpose index 0, and the archive not included. Space then
            // ticks the archive box.
            QCOMPARE(dialog.purposeBox()->currentIndex(), 0);
            QVERIFY(!dialog.archiveBox()->isChecked());
            QTest::keyClick(dialog.archiveBox(), Qt::Key_Space);
            typeOver(dialog.fileBox(), QString::fromStdString(csv.string()));
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        menuAction(*w, "exportAction")->trigger();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].second,
                 QStringLiteral("4 lines were exported to %1.").arg(QString::fromStdString(csv.string())));
        // The CSV for spreadsheets starts with the UTF-8 byte order mark, followed by the header
        // row.
        QVERIFY(install.folder.read("out.csv").starts_with("\xEF\xBB\xBFnumber,"));
        const std::string python = FERNVALE_PYTHON3;
        // The readback runs only when the build found a python3. An empty path, a value ending in
        // NOTFOUND or a missing file skips it.
        if (!python.empty() && !python.ends_with("NOTFOUND") && std::filesystem::exists(python)) {
            // Both paths are wrapped in single quotes, so spaces in them reach the script as one
            // argument each.
            const auto readBack = test::runTool("'" + python + "' '" FERNVALE_CSV_READBACK "' '" + csv.string() + "'");
            QCOMPARE(readBack.status, 0);
            std::vector<std::vector<std::string>> records;
            std::istringstream lines(readBack.out);
            // The script prints one record per line. Each field is hex-encoded and separated by
            // whitespace, with "-" for an empty field. fromHex decodes the fields, so commas and
            // spaces inside fields survive the round trip.
            for (std::string line; std::getline(lines, line);) {
                std::vector<std::string> record;
                std::istringstream fields(line);
                for (std::string field; fields >> field;)
                    record.push_back(field == "-" ? std::string() : fromHex(field));
                records.push_back(record);
            }
            // The archived line comes first, marked archived. Dates come out as YYYY-MM-DD. "Acme
            // Supplies   : Rent" splits into payee and memo at the separator, while "Salary,
            // March" stays one field.
            const std::vector<std::vector<std::string>> expected = {
                {"number", "date", "amount", "payee", "memo", "verification", "archived"},
                {"999", "2026-02-15", "-10.00", "Old Payee", "", "", "yes"},
                {"1001", "2026-03-01", "-25.00", "Acme Supplies", "Rent", "", "no"},
                {"D", "2026-03-02", "500.00", "Salary, March", "", "", "no"},
                {"1002", "2026-03-04", "-9.50", "Bob's Garage", "", "", "no"},
            };
            QVERIFY(records == expected);
        }

        // QIF of the legend alone: the dialog opens as it was left; the format chosen with the arrow
        // key follows into the name, and a QIF file is for programs only.
        messages.shown.clear();
        whenShown<RegisterExportDialog>([&](RegisterExportDialog& dialog) {
            // The dialog reopens with the last file and the archive box as they were left.
            QCOMPARE(dialog.fileBox()->text(), QString::fromStdString(csv.string()));
            QVERIFY(dialog.archiveBox()->isChecked());
            QTest::keyClick(dialog.archiveBox(), Qt::Key_Space);
            typeOver(dialog.fileBox(), QString::fromStdString((install.folder / "money.csv").string()));
            // Down on the format box picks QIF. The file name follows, changing money.csv to
            // money.qif, and the purpose box is disabled because QIF has only one purpose.
            QTest::keyClick(dialog.formatBox(), Qt::Key_Down);
            QCOMPARE(dialog.fileBox()->text(), QString::fromStdString((install.folder / "money.qif").string()));
            QVERIFY(!dialog.purposeBox()->isEnabled());
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        menuAction(*w, "exportAction")->trigger();
        QCOMPARE(messages.shown.size(), 1);
        const test::QifFile qif = test::readQif(install.folder.read("money.qif"));
        QCOMPARE(qif.error, std::string());
        // Three transactions: the legend rows only, since the archive box was unticked.
        QCOMPARE(qif.transactions.size(), std::size_t(3));
        QCOMPARE(qif.transactions[0].at('N'), std::string("1001"));
        QCOMPARE(qif.transactions[0].at('M'), std::string("Rent"));
        QCOMPARE(qif.transactions[1].at('P'), std::string("Salary, March"));
        QVERIFY(install.folder.read("money.qif").starts_with("!Type:Bank\r\n"));

        // For programs: the bytes as they are, no mark; the choice is remembered with the rest.
        messages.shown.clear();
        whenShown<RegisterExportDialog>([&](RegisterExportDialog& dialog) {
            // QIF was remembered. Up goes back to CSV, which turns the name back to money.csv, and
            // Down on the purpose box picks its second entry.
            QCOMPARE(dialog.format(), RegisterExportDialog::Format::Qif);
            QTest::keyClick(dialog.formatBox(), Qt::Key_Up);
            QTest::keyClick(dialog.purposeBox(), Qt::Key_Down);
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        menuAction(*w, "exportAction")->trigger();
        QCOMPARE(messages.shown.size(), 1);
        // The second purpose writes no byte order mark: the file starts directly with the header.
        QVERIFY(install.folder.read("money.csv").starts_with("number,"));
        whenShown<RegisterExportDialog>([&](RegisterExportDialog& dialog) {
            // The purpose choice and the unticked archive box are remembered. Escape then cancels.
            QCOMPARE(dialog.purposeBox()->currentIndex(), 1);
            QVERIFY(!dialog.archiveBox()->isChecked());
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        messages.shown.clear();
        menuAction(*w, "exportAction")->trigger();
        // Cancelling with Escape shows no message.
        QVERIFY(messages.shown.isEmpty());

        // Escape writes nothing.
        messages.shown.clear();
        whenShown<RegisterExportDialog>([&](RegisterExportDialog& dialog) {
            // A new file name is typed, but Escape means it is never created.
            typeOver(dialog.fileBox(), QString::fromStdString((install.folder / "never.csv").string()));
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        menuAction(*w, "exportAction")->trigger();
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(!std::filesystem::exists(install.folder / "never.csv"));
    }

    void positivePayWritesTheIssueFileAndRemembersTheAccount() {
        Installation install{registerLegend()};
        test::RecordingMessages messages;
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        const auto file = install.folder / "issue.csv";
        // The dates offered take in every check not yet sent: here all of them.
        whenShown<PositivePayDialog>([&](PositivePayDialog& dialog) {
            // The offered range spans the checks 1001 on 03/01 and 1002 on 03/04.
            QCOMPARE(dialog.fromBox()->date(), QDate(2026, 3, 1));
            QCOMPARE(dialog.toBox()->date(), QDate(2026, 3, 4));
            QTest::keyClicks(dialog.accountBox(), QStringLiteral("987654"));
            // Space toggles the header box, and the file below then starts with a header row.
            QTest::keyClick(dialog.headerBox(), Qt::Key_Space);
            typeOver(dialog.fileBox(), QString::fromStdString(file.string()));
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        menuAction(*w, "positivePayAction")->trigger();
        QCOMPARE(
            messages.texts(),
            QStringList{QStringLiteral("2 checks were written to %1.").arg(QString::fromStdString(file.string()))});
        // Amounts are written without a sign, with CRLF line ends. The deposit is not written, so
        // there are two lines after the header.
        QCOMPARE(install.folder.read("issue.csv"),
                 std::string("Account Number,Check Number,Issue Date,Amount,Payee,Void\r\n"
                             "987654,1001,03/01/2026,25.00,Acme Supplies,\r\n"
                             "987654,1002,03/04/2026,9.50,Bob's Garage,\r\n"));
        // The account and the sent range, 1001-1002, are stored together in the settings file.
        QVERIFY(install.folder.read("Fernvale.ini").find("AccountNumber=987654\r\nPositivePaySent=1001-1002\r\n") !=
                std::string::npos);

        // The next time the account and the file are filled in, and with every check sent the dates
        // offered are today's; Escape writes nothing.
        whenShown<PositivePayDialog>([&](PositivePayDialog& dialog) {
            // The account and file name are filled in from the settings written by the first run.
            QCOMPARE(dialog.accountBox()->text(), QStringLiteral("987654"));
            QCOMPARE(dialog.fileBox()->text(), QString::fromStdString(file.string()));
            QCOMPARE(dialog.fromBox()->date(), QDate(2026, 3, 7));
            QCOMPARE(dialog.toBox()->date(), QDate(2026, 3, 7));
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        messages.shown.clear();
        menuAction(*w, "positivePayAction")->trigger();
        QVERIFY(messages.shown.isEmpty());
    }

    // Find marks what it finds as the user types, dims or hides the rest, counts, and leaves the
    // legend as it was when it closes.
    void findMarksTheLegendsRowsAsTheUserTypes() {
        Installation install{registerLegend()};
        test::RecordingMessages messages;
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        QAction* findAction = menuAction(*w, "findAction");
        QVERIFY(findAction);
        // The action carries the platform's standard Find shortcut and is added to the main
        // window's own actions, so the shortcut works from the main window.
        QCOMPARE(findAction->shortcut(), QKeySequence(QKeySequence::Find));
        QVERIFY(w->actions().contains(findAction));
        findAction->trigger();
        auto* find = w->findChild<RegisterFindDialog*>(QStringLiteral("registerFindDialog"));
        QVERIFY(find);
        QVERIFY(find->isVisible());
        const auto box = [find](const char* name) { return find->findChild<QLineEdit*>(QLatin1String(name)); };
        auto* count = find->findChild<QLabel*>(QStringLiteral("findCountLabel"));
        const LegendTableModel* model = w->legendModel();
        // Reads the brush the model gives for a role in a row's Transaction column and returns its
        // color.
        const auto color = [model](int row, int role) {
            return model->data(model->index(row, int(LegendColumn::Transaction)), role).value<QBrush>().color();
        };
        const QColor navy(0, 0, 128);
        QCOMPARE(count->text(), QString());
        // Before any search, row 1 has the legend's normal navy text.
        QCOMPARE(color(1, Qt::ForegroundRole), navy);

        QTest::keyClicks(box("findTextEdit"), QStringLiteral("ACME"));
        // "ACME" finds "Acme Supplies" in row 0, so the match ignores case. One match takes the
        // singular "matches".
        QCOMPARE(count->text(), QStringLiteral("1 of 3 rows matches"));
        // The matching row gets a light blue background and keeps its navy text, while
        // non-matching rows are greyed.
        QCOMPARE(color(0, Qt::BackgroundRole), QColor(214, 232, 255));
        QCOMPARE(color(0, Qt::ForegroundRole), navy);
        QCOMPARE(color(1, Qt::ForegroundRole), QColor(165, 165, 165));

        // Amounts by their size; a date box not typed to the end is left out until it reads.
        box("findTextEdit")->clear();
        // The amount range 9 to 30 compares sizes, not signs: -25.00 and -9.50 match, and 500.00
        // does not. "03/0" is not yet a full date, so it is not applied and the box is styled to
        // show that.
        QTest::keyClicks(box("findAmountFromEdit"), QStringLiteral("9"));
        QTest::keyClicks(box("findAmountToEdit"), QStringLiteral("30"));
        QTest::keyClicks(box("findDateFromEdit"), QStringLiteral("03/0"));
        QCOMPARE(count->text(), QStringLiteral("2 of 3 rows match"));
        QVERIFY(!box("findDateFromEdit")->styleSheet().isEmpty());
        // Once the box reads 03/02/2026, row 0 (03/01) drops out, leaving only row 2 (03/04,
        // -9.50).
        QTest::keyClicks(box("findDateFromEdit"), QStringLiteral("2/2026"));
        QVERIFY(box("findDateFromEdit")->styleSheet().isEmpty());
        QCOMPARE(count->text(), QStringLiteral("1 of 3 rows matches"));

        QTest::keyClick(find->findChild<QCheckBox*>(QStringLiteral("findHideCheck")), Qt::Key_Space);
        // Hiding the non-matching rows hides rows 0 and 1 and leaves the match, row 2, shown.
        QVERIFY(test::legendView(*w)->isRowHidden(0));
        QVERIFY(test::legendView(*w)->isRowHidden(1));
        QVERIFY(!test::legendView(*w)->isRowHidden(2));
        // A row another edit adds is judged at once.
        QVERIFY(w->legendModel()->editRow(
            3, [](LegendRow& row) { row = makeRow("1003", "03/05/2026", "-12.00", "Gas"); }, "Edit row 4"));
        QCOMPARE(count->text(), QStringLiteral("2 of 4 rows match"));
        QVERIFY(!test::legendView(*w)->isRowHidden(3));

        // Escape closes Find. Every row is shown again and all colors go back to the model's
        // normal ones.
        QTest::keyClick(find, Qt::Key_Escape);
        QVERIFY(!find->isVisible());
        for (int row = 0; row < 4; ++row)
            QVERIFY(!test::legendView(*w)->isRowHidden(row));
        QCOMPARE(color(1, Qt::ForegroundRole), navy);
        QVERIFY(!model->data(model->index(2, int(LegendColumn::Transaction)), Qt::BackgroundRole).isValid());
        QVERIFY(messages.shown.isEmpty());
    }

    void findInTheArchiveDimsTheOtherLines() {
        Installation install{Legend{}};
        // Three lines, the last of them a plain note. "acme" appears in the first and third lines,
        // whatever the case.
        install.folder.write("alegend.dat", " 999  02/15/2026     -10.00  Old Acme bill\r\n"
                                            "   D  02/16/2026     100.00  Salary\r\n"
                                            "a note about acme\r\n");
        // The archive window is built on its own from the installation folder, without a main
        // window.
        ArchiveWindow archive(install.folder.path());
        QVERIFY(archive.reload());
        archive.show();
        archive.find();
        auto* find = archive.findChild<RegisterFindDialog*>(QStringLiteral("registerFindDialog"));
        QVERIFY(find);
        QTest::keyClicks(find->findChild<QLineEdit*>(QStringLiteral("findTextEdit")), QStringLiteral("acme"));
        QCOMPARE(find->findChild<QLabel*>(QStringLiteral("findCountLabel"))->text(),
                 QStringLiteral("2 of 3 lines match"));
        const auto* text = archive.findChild<QPlainTextEdit*>(QStringLiteral("archiveText"));
        const QList<QTextEdit::ExtraSelection> marks = text->extraSelections();
        // One extra selection per line: light blue backgrounds on the two matching lines and grey
        // text on the other.
        QCOMPARE(marks.size(), 3);
        QCOMPARE(marks[0].format.background().color(), QColor(214, 232, 255));
        QCOMPARE(marks[1].format.foreground().color(), QColor(165, 165, 165));
        QCOMPARE(marks[2].format.background().color(), QColor(214, 232, 255));
        // The text itself is untouched: nothing to save.
        QVERIFY(!archive.isModified());
        find->close();
        // Closing Find removes every highlight.
        QVERIFY(text->extraSelections().isEmpty());
    }

    // The report of this month so far goes to the printer the user picks, says where it went when
    // that is a file, and the next printout's dialog opens there.
    void reportPrintsThisMonthWithItsTotals() {
        Installation install{registerLegend()};
        test::RecordingMessages messages;
        test::RecordingPointer pointer;
        auto w = makeWindow(install);
        const auto pdf = install.folder / "report.pdf";
        // The print dialog is replaced by a handler that sends the report to a PDF. It is cleared
        // again right after the report is triggered.
        TextPrinting::setDialogHandler([&pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            return true;
        });
        whenShown<ReportDialog>([&](ReportDialog& dialog) {
            // This month so far: the range runs from the 1st to the 7th.
            QCOMPARE(dialog.from().day, 1);
            QCOMPARE(dialog.to().day, 7);
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        menuAction(*w, "reportAction")->trigger();
        TextPrinting::setDialogHandler({});
        QCOMPARE(
            messages.texts(),
            QStringList{QStringLiteral("The printout went to the file %1.").arg(QString::fromStdString(pdf.string()))});
        std::string text;
        // The PDF's words are joined with spaces so that phrases of several words can be searched
        // for in the text.
        for (const test::PdfWord& word : test::pdfWords(pdf))
            text += word.text + " ";
        for (const char* words :
             {"Register report", "03/01/2026 to 03/07/2026", "Closing balance", "465.50", "-34.50", "Page 1 of 1"})
            QVERIFY2(text.find(words) != std::string::npos, (std::string(words) + " in " + text).c_str());
        // The settings file records the PDF path as LegendFile, so the next printout's dialog
        // opens there.
        QVERIFY(install.folder.read("Fernvale.ini").find("LegendFile=" + pdf.string()) != std::string::npos);
    }
};

QTEST_MAIN(RegisterWindowTest)
#include "RegisterWindowTest.moc"
