// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/envelope/EnvelopeWindow.h"

#include "core/prefs/CheckFormSettings.h"
#include "support/CupsQueue.h"
#include "support/MainWindowParts.h"
#include "support/PdfReadback.h"
#include "support/ScratchInstallation.h"
#include "support/TempFolder.h"
#include "support/ToolRunner.h"
#include "support/UiTestSupport.h"
#include "ui/app/MainWindow.h"
#include "ui/checkform/CheckFormWindow.h"
#include "ui/envelope/AddressListWindow.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace fernvale;

namespace {

// A line before the first address, an address of five lines, one whose marker is not its first
// character, one directly followed by the next, and a last one.
const char* const kAddresses = "stray line\r\n"
                               "$Ann Lee\r\n"
                               "12 Elm Street\r\n"
                               "Springfield IL 62701\r\n"
                               "USA\r\n"
                               "Fifth line\r\n"
                               "x$Bob Ray\r\n"
                               "PO Box 3\r\n"
                               "$Cy Doe\r\n"
                               "$Di Fox\r\n"
                               "Lakeside\r\n";
// Each line of kAddresses becomes one item of the address list, the stray line and unmarked lines
// included, so the list holds 11 items and a marked line's row is its place in the text: 1 for
// "$Ann Lee", 6 for "x$Bob Ray", 8 for "$Cy Doe", 9 for "$Di Fox".
constexpr int kAddressLines = 11;
// Written with LF line ends, so that a file Fernvale rewrote is told apart by its CR LF.
const char* const kReturnAddress = "Dee Sender\n9 Home Road\n";

// Splits at '\n' alone, so an empty box gives one empty string and a trailing line end would give
// an empty last item; comparing the result with a QStringList therefore checks the box's exact
// lines.
QStringList boxLines(const QPlainTextEdit* box) {
    return box->toPlainText().split(QLatin1Char('\n'));
}

// Picks a line of the address list with the keyboard, as the user does: the list drops down,
// the line is highlighted and Enter chooses it.
void chooseLine(QComboBox* list, int row) {
    // The popup is opened before its view's current index is set, so Enter reaches the popup's
    // view and the combo box takes the highlighted row through the same path as a real pick, not
    // through a bare setCurrentIndex.
    list->showPopup();
    QAbstractItemView* view = list->view();
    view->setCurrentIndex(list->model()->index(row, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

// Types at the cursor's current place without clearing the box first; in a freshly shown box that
// is the start, so "Mr " typed into the return address gives "Mr Dee Sender".
void typeInto(QWidget* box, const QString& text) {
    box->setFocus();
    QTest::keyClicks(box, text);
}

// Types a further line at the end of a box.
void appendLine(QPlainTextEdit* box, const QString& line) {
    // The cursor goes to the end before Return, so the new line follows the last one: after the
    // fixture's return address the box reads "Dee Sender", "9 Home Road", "Hometown", which shows
    // the box holds no trailing empty line from the file's last line end.
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, line);
}

// Replaces the text of a box as the user does: everything selected, then typed over.
void retype(QWidget* box, const QString& text) {
    // Ctrl+A then Delete empties the box before typing, so an empty text leaves it empty. Typed
    // keys go through the box's own input checks: "5x12" typed into a centre box ends as "512".
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Points the print dialog at a PDF file, as a user picking "Print to File" would; the dialog's
// own orientation is the one given.
void answerDialogWithPdf(const std::filesystem::path& file, int dpi, int* shown = nullptr,
                         QPageLayout::Orientation dialogOrientation = QPageLayout::Portrait) {
    // The runner is a static of EnvelopeWindow, so it stays installed after this returns; it
    // copies the path and the counter pointer, which must outlive it. Returning true stands for an
    // accepted dialog, and the Letter page with quarter-inch margins and the given orientation is
    // what the window receives back from it.
    EnvelopeWindow::setPrintDialogRunner([=](QPrinter& printer, QWidget*) {
        if (shown)
            ++*shown;
        // Output format, file name and resolution are set on the printer the window passes in, so
        // the window's own later settings, such as its orientation, are applied over these.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file.string()));
        printer.setResolution(dpi);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), dialogOrientation,
                                          QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
        return true;
    });
}

// Returned on the heap so a test can end one run inside a scope and build the next over the same
// installation folder, as a restarted program would.
std::unique_ptr<MainWindow> makeMainWindow(const test::ScratchInstallation& install) {
    MainWindowContext context = test::windowContext(install.path());
    return std::make_unique<MainWindow>(std::move(context));
}

// Both data files are written in the constructor, before make() builds a window, because the
// window reads them when it is created and not again on show.
struct Fixture {
    Fixture() {
        folder.write("addr.dat", kAddresses);
        folder.write("rtn.dat", kReturnAddress);
    }
    // The landscape argument is the starting state of "Print Landscape", standing for the
    // orientation line the window is given. The host is set before show(), so the first size or
    // orientation click already reaches savePreferences.
    EnvelopeWindow& make(bool landscape = false) {
        window = std::make_unique<EnvelopeWindow>(folder.path(), EnvelopeWindowSettings{}, landscape);
        EnvelopeHost host;
        // Records every orientation the window asks to save, in order, and fails with WriteFailed
        // "disk full" while failPreferences is set, so tests can check both the calls and the
        // window's message on failure.
        host.savePreferences = [this](bool isLandscape) -> Status {
            savedOrientations.append(isLandscape);
            if (failPreferences)
                return makeError(ErrorCode::WriteFailed, "disk full");
            return Ok{};
        };
        // The host is moved into the window; the lambda keeps only this Fixture's address, so the
        // Fixture must outlive the window's calls to it.
        window->setHost(std::move(host));
        window->show();
        return *window;
    }

    // Declared before window, so the window is destroyed while the folder and the recording
    // objects still exist.
    test::TempFolder folder;
    // Collects each message the window shows as a kind and a text; tests read shown, texts() and
    // clear it between steps.
    test::RecordingMessages messages;
    test::RecordingPointer pointer;
    std::unique_ptr<EnvelopeWindow> window;
    // One entry per savePreferences call, true for landscape.
    QList<bool> savedOrientations;
    bool failPreferences = false;
};

} // namespace

class EnvelopeWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function and puts back a runner that cancels, so a later test that
    // prints without its own answer gets a cancelled dialog, and no runner holding a finished
    // test's counter or path remains.
    void cleanup() {
        EnvelopeWindow::setPrintDialogRunner([](QPrinter&, QWidget*) { return false; });
    }

    // Defaults checked here: send-to ticked, Number 10 chosen, left centre "460", top centre
    // "338", portrait and the help panel hidden. The loop asks every visible control that can take
    // focus, except the combo box's own children, to carry an accessible name, and names the
    // control on failure.
    void openingShowsTheFilesAndResetsTheControls() {
        Fixture f;
        EnvelopeWindow& w = f.make();
        QCOMPARE(w.windowTitle(), QStringLiteral("Print Envelope"));
        QCOMPARE(boxLines(w.returnAddressBox()), QStringList({"Dee Sender", "9 Home Road"}));
        QCOMPARE(w.addressList()->count(), kAddressLines);
        QCOMPARE(w.addressList()->itemText(0), QStringLiteral("stray line"));
        QCOMPARE(w.addressList()->currentText(), QStringLiteral("Address List"));
        QVERIFY(w.sendToChoice()->isChecked());
        QVERIFY(!w.returnChoice()->isChecked());
        QVERIFY(w.sendToBox()->toPlainText().isEmpty());
        QVERIFY(w.number10Option()->isChecked());
        QCOMPARE(w.leftCentreBox()->text(), QStringLiteral("460"));
        QCOMPARE(w.topCentreBox()->text(), QStringLiteral("338"));
        QVERIFY(!w.landscapeChoice()->isChecked());
        QVERIFY(!w.helpPanel()->isVisible());
        QVERIFY(f.messages.shown.isEmpty());
        for (QWidget* control : w.findChildren<QWidget*>())
            if (control->focusPolicy() != Qt::NoFocus && control->isVisible() && control->parent() != w.addressList())
                QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));

        // The files are read once per run: a typed return address survives closing and opening.
        typeInto(w.returnAddressBox(), QStringLiteral("X"));
        // The send-to box gets text and addr.dat is rewritten while the window is open; after hide
        // and show the list still has 11 items and the send-to box is empty, so showing clears the
        // send-to box but reads no file.
        QTest::keyClicks(w.sendToBox(), QStringLiteral("Someone"));
        f.folder.write("addr.dat", "$New\r\n");
        w.hide();
        w.show();
        QVERIFY(w.returnAddressBox()->toPlainText().contains(QLatin1Char('X')));
        QCOMPARE(w.addressList()->count(), kAddressLines);
        QVERIFY(w.sendToBox()->toPlainText().isEmpty());
    }

    // Rows index kAddresses: row 1 takes all five lines up to the next marked line; row 6 keeps
    // "$Bob Ray" because only the first character, here "x", is removed; row 8 stops at "$Di Fox";
    // row 9 stops at the end of the file.
    void choosingALineFillsTheSendToBox_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("five-line address: all its lines")
            << 1 << QStringList{"Ann Lee", "12 Elm Street", "Springfield IL 62701", "USA", "Fifth line"};
        QTest::newRow("marker further in: first character dropped") << 6 << QStringList{"$Bob Ray", "PO Box 3"};
        QTest::newRow("followed by a marked line: one line") << 8 << QStringList{"Cy Doe"};
        QTest::newRow("last address: its lines and no more") << 9 << QStringList{"Di Fox", "Lakeside"};
    }
    void choosingALineFillsTheSendToBox() {
        QFETCH(int, row);
        QFETCH(QStringList, expected);
        Fixture f;
        EnvelopeWindow& w = f.make();
        chooseLine(w.addressList(), row);
        QCOMPARE(boxLines(w.sendToBox()), expected);
        QVERIFY(f.messages.shown.isEmpty());
    }

    // Row 2, "12 Elm Street", has no "$". Return is ticked first so the check shows that the reset
    // ticks send-to and unticks return, besides emptying the send-to box and putting "Address
    // List" back in the list.
    void aLineWithoutMarkerIsRefusedAndTheWindowResets() {
        Fixture f;
        EnvelopeWindow& w = f.make();
        chooseLine(w.addressList(), 1);
        QVERIFY(!w.sendToBox()->toPlainText().isEmpty());
        w.returnChoice()->click();
        chooseLine(w.addressList(), 2); // "12 Elm Street"
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].first, Messages::Kind::Plain);
        QCOMPARE(f.messages.shown[0].second, QStringLiteral("Must click on the beginning address line."));
        // The message box's closing activates the window again.
        QVERIFY(w.sendToBox()->toPlainText().isEmpty());
        QCOMPARE(w.addressList()->currentText(), QStringLiteral("Address List"));
        QVERIFY(w.sendToChoice()->isChecked());
        QVERIFY(!w.returnChoice()->isChecked());
    }

    // "Ann" gives three identical messages, one per key, because each refused change resets the
    // text and the next key types into it again.
    void typingIntoTheListsTextField() {
        Fixture f;
        EnvelopeWindow& w = f.make();
        // Every typed change is handled: a text without "$" is refused at once, and each key
        // after the message types into "Address List" again.
        typeInto(w.addressList(), QStringLiteral("Ann"));
        QCOMPARE(f.messages.texts(), QStringList(3, QStringLiteral("Must click on the beginning address line.")));
        QCOMPARE(w.addressList()->currentText(), QStringLiteral("Address List"));
        // A typed "$" chooses no line: one empty line, then the lines before the first address.
        retype(w.addressList(), QStringLiteral("$"));
        // The first item is "$" with its marker removed, which leaves an empty line; "stray line"
        // follows because the typed text matches no line of the list.
        QCOMPARE(boxLines(w.sendToBox()), QStringList({"", "stray line"}));
    }

    // The two choices are checkboxes that exclude each other only when one is ticked; unticking
    // one leaves both off, the state in which Print does nothing.
    void sendToAndReturnChoicesUntickEachOther() {
        Fixture f;
        EnvelopeWindow& w = f.make();
        QTest::keyClick(w.returnChoice(), Qt::Key_Space);
        QVERIFY(w.returnChoice()->isChecked());
        QVERIFY(!w.sendToChoice()->isChecked());
        QTest::keyClick(w.returnChoice(), Qt::Key_Space); // unticking leaves the other alone
        QVERIFY(!w.returnChoice()->isChecked());
        QVERIFY(!w.sendToChoice()->isChecked());
        // Both off: Print shows nothing and prints nothing.
        int dialogs = 0;
        // The counter shows whether the print dialog was reached; with both choices off it stays
        // 0.
        answerDialogWithPdf(f.folder / "none.pdf", 300, &dialogs);
        w.printButton()->click();
        QCOMPARE(dialogs, 0);
        QVERIFY(f.messages.shown.isEmpty());
        QTest::keyClick(w.sendToChoice(), Qt::Key_Space);
        QVERIFY(w.sendToChoice()->isChecked());
        QTest::keyClick(w.returnChoice(), Qt::Key_Space);
        QVERIFY(!w.sendToChoice()->isChecked());
        QTest::keyClick(w.sendToChoice(), Qt::Key_Space);
        QVERIFY(!w.returnChoice()->isChecked());
    }

    // An empty send-to box is refused with a Warning before the dialog, so no file is written.
    void anEmptySendToBoxIsRefused() {
        Fixture f;
        EnvelopeWindow& w = f.make();
        int dialogs = 0;
        answerDialogWithPdf(f.folder / "refused.pdf", 300, &dialogs);
        w.returnChoice()->click(); // unticked again by the warning's activation
        w.sendToChoice()->click();
        w.printButton()->click();
        QCOMPARE(dialogs, 0);
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].first, Messages::Kind::Warning);
        QCOMPARE(f.messages.shown[0].second, QStringLiteral("No address selected."));
        QVERIFY(!std::filesystem::exists(f.folder / "refused.pdf"));

        // Blank lines are an address all the same.
        f.messages.shown.clear();
        // Two spaces count as an address: the dialog is reached once, the PDF exists and the only
        // message names the file it went to.
        typeInto(w.sendToBox(), QStringLiteral("  "));
        w.printButton()->click();
        QCOMPARE(dialogs, 1);
        // Printed: only where it went is said.
        QCOMPARE(f.messages.texts(),
                 QStringList{QStringLiteral("The envelope went to the file %1.")
                                 .arg(QString::fromStdString((f.folder / "refused.pdf").string()))});
        QVERIFY(test::pdfPageSize(f.folder / "refused.pdf"));
    }

    // Both the window and the command-line tool print row 1 at 600 dpi from the same folder, and
    // every word must land at the same place in both PDFs.
    void printsTheSameEnvelopeAsTheTool() {
        Fixture f;
        EnvelopeWindow& w = f.make();
        chooseLine(w.addressList(), 1);
        const auto pdf = f.folder / "window.pdf";
        int dialogs = 0;
        answerDialogWithPdf(pdf, 600, &dialogs);
        QList<EnvelopePage> printed;
        // envelopePrinted carries the page the window built: centre 460 is the default left centre
        // for Number 10, and lines[3] is "USA", the fourth line of Ann Lee's address.
        connect(&w, &EnvelopeWindow::envelopePrinted, this, [&](const EnvelopePage& page) { printed.append(page); });
        QTest::mouseClick(w.printButton(), Qt::LeftButton);
        QCOMPARE(dialogs, 1);
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed[0].centre, 460);
        QCOMPARE(printed[0].lines[3].text, std::string("USA"));

        const auto toolPdf = f.folder / "tool.pdf";
        const auto run =
            test::runTool(std::string(FERNVALE_CHECK_TOOL) + " envelope --folder " + f.folder.path().string() +
                          " --pdf " + toolPdf.string() + " --dpi 600 --address 1");
        QVERIFY2(run.status == 0, run.out.c_str());
        const auto fromWindow = test::pdfWords(pdf);
        const auto fromTool = test::pdfWords(toolPdf);
        // Nine words: "Ann Lee" 2, "12 Elm Street" 3, "Springfield IL 62701" 3 and "USA" 1; "Fifth
        // line" does not appear on the page.
        QCOMPARE(fromWindow.size(), std::size_t(9)); // four lines, the fifth not printed
        QCOMPARE(fromWindow.size(), fromTool.size());
        for (std::size_t i = 0; i < fromWindow.size(); ++i) {
            QCOMPARE(fromWindow[i].text, fromTool[i].text);
            QCOMPARE(fromWindow[i].xMin, fromTool[i].xMin);
            QCOMPARE(fromWindow[i].yMin, fromTool[i].yMin);
        }
    }

    // Skipped unless a test CUPS queue exists. The queue writes its PDF into its own folder under
    // a name taken from the job, so the unique token typed as the first line is how the file is
    // found.
    void printsThroughACupsQueue() {
        const auto cups = test::testCupsQueue();
        if (!cups)
            QSKIP(test::kNoCupsServer);
        Fixture f;
        EnvelopeWindow& w = f.make();
        // The job is named after the first line, and cups-pdf names its file after the job.
        const QString token = QString::fromStdString(test::uniqueJobToken("Win"));
        typeInto(w.sendToBox(), token);
        appendLine(w.sendToBox(), QStringLiteral("Second Line"));
        // The runner only picks the queue, so orientation, resolution and page come from the
        // printer's defaults and the window's own settings.
        EnvelopeWindow::setPrintDialogRunner([&cups](QPrinter& printer, QWidget*) {
            printer.setPrinterName(QString::fromStdString(cups->queue));
            return true;
        });
        w.printButton()->click();
        QVERIFY(f.messages.shown.isEmpty());
        const auto queued = test::waitForQueuedPdf(cups->pdfFolder, token.toStdString());
        QVERIFY2(queued, "no PDF from the queue");
        constexpr int kRender = 150;
        const auto page = test::renderPage(*queued, kRender);
        // Removed before the page is checked, so a failed render does not leave the file behind
        // unless FERNVALE_KEEP_PDF is set.
        if (!qEnvironmentVariableIsSet("FERNVALE_KEEP_PDF"))
            std::filesystem::remove(*queued);
        QVERIFY(page);
        // Two left-aligned lines 22 design pixels apart, on a block centred 460 design pixels from
        // the paper's left edge, whatever the queue's unprintable edge.
        const double pixel = kRender / 96.0;
        const auto ink = test::inkBox(*page, 0, 0, page->width, page->height);
        QVERIFY(ink);
        const int lineHeight = static_cast<int>(22 * pixel);
        // The first band runs from the top of all ink to two pixels short of one line height, the
        // second from there to the bottom of the ink, splitting the two lines between them.
        const auto first = test::inkBox(*page, 0, ink->top, page->width, ink->top + lineHeight - 2);
        const auto second = test::inkBox(*page, 0, ink->top + lineHeight - 2, page->width, ink->bottom + 1);
        QVERIFY(first && second);
        QVERIFY(std::abs(first->left - second->left) <= 2);
        QVERIFY(std::abs((second->top - first->top) - 22 * pixel) <= 2.0);
        QVERIFY(std::abs((ink->left + ink->right) / 2.0 - 460 * pixel) <= 3.0);
    }

    // Each size has its own centre box: Number 10 uses the left centre box and Number 6 the top
    // one, so the printed centre follows the chosen size.
    void theChosenSizesCentreAndOrientationWinOverTheDialog() {
        Fixture f;
        EnvelopeWindow& w = f.make();
        chooseLine(w.addressList(), 8);
        QTest::mouseClick(w.number6Option(), Qt::LeftButton);
        retype(w.topCentreBox(), QStringLiteral("5x12"));
        // The "x" is refused by the box, leaving the digits only.
        QCOMPARE(w.topCentreBox()->text(), QStringLiteral("512"));
        QTest::mouseClick(w.landscapeChoice(), Qt::LeftButton);
        // The size click saves the orientation unchanged (false) and the landscape click saves
        // true: every size and orientation click calls savePreferences.
        QCOMPARE(f.savedOrientations, QList<bool>({false, true}));

        QList<EnvelopePage> printed;
        connect(&w, &EnvelopeWindow::envelopePrinted, this, [&](const EnvelopePage& page) { printed.append(page); });
        const auto landscape = f.folder / "landscape.pdf";
        answerDialogWithPdf(landscape, 300, nullptr, QPageLayout::Portrait);
        w.printButton()->click();
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed[0].centre, 512);
        auto size = test::pdfPageSize(landscape);
        QVERIFY(size);
        // The dialog answered portrait, yet the page is wider than high: the ticked landscape
        // choice is applied over the dialog's orientation.
        QVERIFY(size->first > size->second);

        QTest::mouseClick(w.landscapeChoice(), Qt::LeftButton);
        QTest::mouseClick(w.number10Option(), Qt::LeftButton);
        chooseLine(w.addressList(), 8);
        const auto portrait = f.folder / "portrait.pdf";
        answerDialogWithPdf(portrait, 300, nullptr, QPageLayout::Landscape);
        w.printButton()->click();
        QCOMPARE(printed.size(), 2);
        QCOMPARE(printed[1].centre, 460);
        size = test::pdfPageSize(portrait);
        QVERIFY(size);
        // Here the dialog answered landscape and the window prints portrait, the reverse case.
        QVERIFY(size->first < size->second);

        // An emptied box prints at its size's design centre, not on the envelope's left edge.
        retype(w.leftCentreBox(), QString());
        chooseLine(w.addressList(), 8);
        answerDialogWithPdf(f.folder / "empty centre.pdf", 300, nullptr, QPageLayout::Portrait);
        w.printButton()->click();
        QCOMPARE(printed.size(), 3);
        QCOMPARE(printed[2].centre, 460);
    }

    // Return ticked after choosing an address prints the return address only: "Dee Sender 9 Home
    // Road" gives five words, starting with "Dee".
    void theReturnAddressPrintsOnAPageOfItsOwn() {
        Fixture f;
        EnvelopeWindow& w = f.make();
        chooseLine(w.addressList(), 1);
        w.returnChoice()->click();
        const auto pdf = f.folder / "return.pdf";
        answerDialogWithPdf(pdf, 300);
        w.printButton()->click();
        const auto words = test::pdfWords(pdf);
        QCOMPARE(words.size(), std::size_t(5));
        QCOMPARE(words[0].text, std::string("Dee"));

        // An empty return address box prints an empty page after the dialog.
        w.returnAddressBox()->setFocus();
        QTest::keyClick(w.returnAddressBox(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w.returnAddressBox(), Qt::Key_Delete);
        const auto empty = f.folder / "empty.pdf";
        int dialogs = 0;
        answerDialogWithPdf(empty, 300, &dialogs);
        w.printButton()->click();
        QCOMPARE(dialogs, 1);
        QVERIFY(test::pdfPageSize(empty));
        QVERIFY(test::pdfWords(empty).empty());
    }

    // The first print meets the cleanup's cancelling runner: nothing is printed and nothing is
    // said.
    void aCancelledDialogOrAFailedPrintPrintsNothing() {
        Fixture f;
        EnvelopeWindow& w = f.make();
        chooseLine(w.addressList(), 8);
        QList<EnvelopePage> printed;
        connect(&w, &EnvelopeWindow::envelopePrinted, this, [&](const EnvelopePage& page) { printed.append(page); });
        w.printButton()->click(); // the cleanup's dialog cancels
        QVERIFY(printed.isEmpty());
        QVERIFY(f.messages.shown.isEmpty());
        // The job cannot start: its file lies in a folder that is not there.
        answerDialogWithPdf(f.folder / "no-such-folder" / "e.pdf", 300);
        w.printButton()->click();
        QVERIFY(printed.isEmpty());
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY(f.messages.shown[0].second.startsWith(QStringLiteral("The envelope was not printed")));
    }

    // Three ways to close: the Close button, Escape, and close() as the title bar's button does
    // it.
    void theReturnAddressIsWrittenBackHoweverTheWindowCloses_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close") << "Close";
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("title bar") << "title bar";
    }
    // An unchanged box leaves rtn.dat byte for byte, LF line ends included; a changed one is
    // written with CR LF after every line, the last one too.
    void theReturnAddressIsWrittenBackHoweverTheWindowCloses() {
        QFETCH(QString, how);
        Fixture f;
        EnvelopeWindow& w = f.make();
        const auto closeWindow = [&] {
            if (how == QLatin1String("Close"))
                QTest::mouseClick(w.closeButton(), Qt::LeftButton);
            else if (how == QLatin1String("Escape"))
                QTest::keyClick(&w, Qt::Key_Escape);
            else
                w.close();
        };
        // Unchanged, the file stays byte for byte.
        closeWindow();
        QVERIFY(!w.isVisible());
        QCOMPARE(f.folder.read("rtn.dat"), std::string(kReturnAddress));

        w.show();
        appendLine(w.returnAddressBox(), QStringLiteral("Hometown"));
        // The help panel is opened before closing to check that closing unticks the help button
        // and the panel is hidden at the next show.
        w.helpButton()->click();
        QVERIFY(w.helpPanel()->isVisible());
        closeWindow();
        QVERIFY(!w.isVisible());
        QCOMPARE(f.folder.read("rtn.dat"), std::string("Dee Sender\r\n9 Home Road\r\nHometown\r\n"));
        QVERIFY(!w.helpButton()->isChecked());
        w.show();
        QVERIFY(!w.helpPanel()->isVisible());
        QVERIFY(f.messages.shown.isEmpty());
    }

    // The folder is renamed away only around the click, so the write fails while the rest of the
    // test works on the real folder.
    void aFailedReturnAddressWriteKeepsWhatWasTyped() {
        Fixture f;
        EnvelopeWindow& w = f.make();
        appendLine(w.returnAddressBox(), QStringLiteral("Hometown"));
        // The folder goes away, so rtn.dat cannot be written.
        const auto away = f.folder.path().string() + "-away";
        std::filesystem::rename(f.folder.path(), away);
        QTest::mouseClick(w.closeButton(), Qt::LeftButton);
        std::filesystem::rename(away, f.folder.path());
        // The Close button keeps the window open when the write fails, with the typed lines still
        // in the box and rtn.dat untouched.
        QVERIFY(w.isVisible()); // Close stays open
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].first, Messages::Kind::Warning);
        QVERIFY(f.messages.shown[0].second.startsWith(QStringLiteral("The return address could not be saved")));
        QCOMPARE(boxLines(w.returnAddressBox()), QStringList({"Dee Sender", "9 Home Road", "Hometown"}));
        QCOMPARE(f.folder.read("rtn.dat"), std::string(kReturnAddress));

        // The title bar closes all the same; the change stays pending for the next Close.
        std::filesystem::rename(f.folder.path(), away);
        // close() hides the window even when the write fails, after a second warning; the change
        // stays pending and a later saveReturnAddress writes it.
        w.close();
        std::filesystem::rename(away, f.folder.path());
        QVERIFY(!w.isVisible());
        QCOMPARE(f.messages.shown.size(), 2);
        QVERIFY(w.saveReturnAddress());
        QCOMPARE(f.folder.read("rtn.dat"), std::string("Dee Sender\r\n9 Home Road\r\nHometown\r\n"));
    }

    // rtn.dat is made a folder, so reading it fails: one message at opening and an empty box.
    void anUnreadableReturnAddressIsNotWrittenOver() {
        Fixture f;
        std::filesystem::remove(f.folder / "rtn.dat");
        std::filesystem::create_directory(f.folder / "rtn.dat");
        EnvelopeWindow& w = f.make();
        QCOMPARE(f.messages.shown.size(), 1); // told at opening
        QVERIFY(w.returnAddressBox()->toPlainText().isEmpty());
        typeInto(w.returnAddressBox(), QStringLiteral("New Name"));
        // Close shows a second message and the window stays open; the folder standing at rtn.dat
        // is left in place, not replaced by a file.
        QTest::mouseClick(w.closeButton(), Qt::LeftButton);
        QVERIFY(w.isVisible());
        QCOMPARE(f.messages.shown.size(), 2);
        QVERIFY(std::filesystem::is_directory(f.folder / "rtn.dat"));
    }

    // The Update button's click returns only once the address list window has closed, so the work
    // inside it is queued with a zero timer and runs while that window is showing.
    void theAddressListWindowEditsAddrDat() {
        Fixture f;
        EnvelopeWindow& w = f.make();
        chooseLine(w.addressList(), 1);
        AddressListWindow* list = w.addressListWindow();
        bool wasShown = false;
        QString shownText;
        QTimer::singleShot(0, list, [&] {
            wasShown = list->isVisible();
            shownText = list->textBox()->toPlainText();
            appendLine(list->textBox(), QStringLiteral("$Eve Ng"));
            QTest::mouseClick(list->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(w.updateButton(), Qt::LeftButton);
        QVERIFY(wasShown);
        QCOMPARE(list->windowTitle(), QStringLiteral("Address List"));
        // The file's lines, one a line; its last line end opens no empty line.
        QCOMPARE(shownText, QString::fromLatin1(kAddresses).remove(QLatin1Char('\r')).chopped(1));
        QVERIFY(!list->isVisible());
        // OK writes the text back with CR LF after every line, so the file grows by "$Eve Ng\r\n".
        QCOMPARE(f.folder.read("addr.dat"), std::string(kAddresses) + "$Eve Ng\r\n");
        // The new list is offered at once; the activation emptied the send-to box.
        QCOMPARE(w.addressList()->count(), kAddressLines + 1);
        QCOMPARE(w.addressList()->currentText(), QStringLiteral("Address List"));
        QVERIFY(w.sendToBox()->toPlainText().isEmpty());
        chooseLine(w.addressList(), kAddressLines);
        QCOMPARE(boxLines(w.sendToBox()), QStringList{"Eve Ng"});

        // Cancel (Escape) leaves the file alone.
        QTimer::singleShot(0, list, [&] {
            QTest::keyClicks(list->textBox(), QStringLiteral("junk"));
            QTest::keyClick(list, Qt::Key_Escape);
        });
        w.updateButton()->click();
        QCOMPARE(f.folder.read("addr.dat"), std::string(kAddresses) + "$Eve Ng\r\n");
        QVERIFY(f.messages.shown.isEmpty());
    }

    // The folder is renamed away only around the OK click inside the list window, so the failed
    // write can be seen while that window is still up, and cancelling afterwards closes it.
    void aFailedAddressListWriteKeepsTheWindowOpen() {
        Fixture f;
        EnvelopeWindow& w = f.make();
        AddressListWindow* list = w.addressListWindow();
        const auto away = f.folder.path().string() + "-away";
        bool stayedOpen = false;
        QString typed;
        QTimer::singleShot(0, list, [&] {
            appendLine(list->textBox(), QStringLiteral("$Eve Ng"));
            std::filesystem::rename(f.folder.path(), away);
            QTest::mouseClick(list->okButton(), Qt::LeftButton);
            std::filesystem::rename(away, f.folder.path());
            stayedOpen = list->isVisible();
            typed = list->textBox()->toPlainText();
            list->cancelButton()->click();
        });
        w.updateButton()->click();
        QVERIFY(stayedOpen);
        QVERIFY(typed.endsWith(QStringLiteral("$Eve Ng")));
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY(f.messages.shown[0].second.startsWith(QStringLiteral("The address list could not be saved")));
        // The failed save leaves addr.dat as it was and the combo box keeps its 11 items.
        QCOMPARE(f.folder.read("addr.dat"), std::string(kAddresses));
        QCOMPARE(w.addressList()->count(), kAddressLines);
    }

    // Starting landscape, the Number 6 click saves true and the landscape click saves false; once
    // savePreferences fails, the next size click shows a message that carries the error's text.
    void sizeAndLandscapeClicksSaveThePreferences() {
        Fixture f;
        EnvelopeWindow& w = f.make(true);
        QVERIFY(w.landscapeChoice()->isChecked()); // from the envelope orientation line
        QTest::mouseClick(w.number6Option(), Qt::LeftButton);
        QTest::mouseClick(w.landscapeChoice(), Qt::LeftButton);
        QCOMPARE(f.savedOrientations, QList<bool>({true, false}));
        QVERIFY(f.messages.shown.isEmpty());
        f.failPreferences = true;
        QTest::mouseClick(w.number10Option(), Qt::LeftButton);
        QCOMPARE(f.messages.shown.size(), 1);
        QVERIFY(f.messages.shown[0].second.contains(QStringLiteral("disk full")));
    }

    // The help panel takes the send-to box's place while shown. Clear empties the send-to box
    // after an address was chosen.
    void helpAndClear() {
        Fixture f;
        EnvelopeWindow& w = f.make();
        QTest::mouseClick(w.helpButton(), Qt::LeftButton);
        QVERIFY(w.helpPanel()->isVisible());
        QVERIFY(!w.sendToBox()->isVisible());
        const QString help = w.helpPanel()->findChild<QLabel*>()->text();
        QVERIFY(help.startsWith(QStringLiteral("Printer setup: \nPrinting envelopes portrait:\n")));
        QVERIFY(help.contains(QStringLiteral("\n \nPrinting envelopes landscape:\n")));
        QTest::mouseClick(w.helpButton(), Qt::LeftButton);
        QVERIFY(!w.helpPanel()->isVisible());
        chooseLine(w.addressList(), 1);
        QTest::mouseClick(w.clearButton(), Qt::LeftButton);
        QVERIFY(w.sendToBox()->toPlainText().isEmpty());
    }

    // Same three ways to close as for the return address test.
    void theMainWindowHidesWhileTheEnvelopeWindowIsOpen_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close") << "Close";
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("title bar") << "title bar";
    }
    // Opening the envelope window from the main window hides the main window until the envelope
    // window closes; the zero timer runs inside that open window because the button's click
    // returns only after it closes.
    void theMainWindowHidesWhileTheEnvelopeWindowIsOpen() {
        QFETCH(QString, how);
        test::ScratchInstallation install;
        install.folder.write("rtn.dat", kReturnAddress);
        test::RecordingMessages messages;
        test::RecordingPointer pointer;
        MainWindowContext context = test::windowContext(install.path());
        MainWindow main(std::move(context));
        main.show();
        QVERIFY(test::envelopeButton(main)->isEnabled());
        EnvelopeWindow* envelope = main.envelopeWindow();
        bool mainHidden = false;
        bool envelopeShown = false;
        QTimer::singleShot(0, envelope, [&] {
            mainHidden = !main.isVisible();
            envelopeShown = envelope->isVisible();
            typeInto(envelope->returnAddressBox(), QStringLiteral("Mr "));
            if (how == QLatin1String("Close"))
                QTest::mouseClick(envelope->closeButton(), Qt::LeftButton);
            else if (how == QLatin1String("Escape"))
                QTest::keyClick(envelope, Qt::Key_Escape);
            else
                envelope->close();
        });
        QTest::mouseClick(test::envelopeButton(main), Qt::LeftButton);
        QVERIFY(mainHidden);
        QVERIFY(envelopeShown);
        QVERIFY(main.isVisible());
        QVERIFY(!envelope->isVisible());
        // "Mr " typed at the start of the box is written back however the window closed, with CR
        // LF after every line.
        QCOMPARE(install.folder.read("rtn.dat"), std::string("Mr Dee Sender\r\n9 Home Road\r\n"));
    }

    // The first close happens with the folder away, so rtn.dat keeps its old bytes and the typed
    // change stays pending in the envelope window.
    void endingFernvaleWritesAPendingReturnAddress() {
        test::ScratchInstallation install;
        install.folder.write("rtn.dat", kReturnAddress);
        test::RecordingMessages messages;
        test::RecordingPointer pointer;
        MainWindowContext context = test::windowContext(install.path());
        MainWindow main(std::move(context));
        main.show();
        EnvelopeWindow* envelope = main.envelopeWindow();
        // Typed while the window was open, and not written: the folder was away at its close.
        const auto away = install.path().string() + "-away";
        QTimer::singleShot(0, envelope, [&] {
            typeInto(envelope->returnAddressBox(), QStringLiteral("Mr "));
            std::filesystem::rename(install.path(), away);
            envelope->close();
            std::filesystem::rename(away, install.path());
        });
        test::envelopeButton(main)->click();
        QCOMPARE(install.folder.read("rtn.dat"), std::string(kReturnAddress));

        // Ending Fernvale when it still cannot be written asks first; Cancel keeps it running.
        messages.answer = false;
        std::filesystem::rename(install.path(), away);
        main.close();
        std::filesystem::rename(away, install.path());
        QVERIFY(main.isVisible());
        QCOMPARE(messages.shown.last().first, Messages::Kind::Confirmation);
        QVERIFY(messages.shown.last().second.startsWith(QStringLiteral("The return address could not be saved")));

        // With the folder back, closing again writes the pending "Mr " into rtn.dat and ends the
        // main window.
        main.close();
        QVERIFY(!main.isVisible());
        QCOMPARE(install.folder.read("rtn.dat"), std::string("Mr Dee Sender\r\n9 Home Road\r\n"));
    }

    // The first run lives in a scope, so its main window is destroyed before Fernvale.ini is read.
    void theSizeCentresAndLandscapeCarryOverToTheNextRun() {
        test::ScratchInstallation install;
        test::RecordingMessages messages;
        test::RecordingPointer pointer;
        {
            auto main = makeMainWindow(install);
            main->show();
            EnvelopeWindow* envelope = main->envelopeWindow();
            QTimer::singleShot(0, envelope, [&] {
                QTest::mouseClick(envelope->number6Option(), Qt::LeftButton);
                retype(envelope->topCentreBox(), QStringLiteral("401"));
                retype(envelope->leftCentreBox(), QString()); // an empty box is not written
                QTest::mouseClick(envelope->landscapeChoice(), Qt::LeftButton);
                QTest::keyClick(envelope, Qt::Key_Escape);
            });
            test::envelopeButton(*main)->click();
            main->close();
        }
        // The checks look for the keys the steps above set: top centre 401 under umNumberEdit2, no
        // umNumberEdit1 entry because the left box was emptied, RadioButton2 ticked after Number 6
        // and CheckBox3 after landscape.
        const std::string ini = install.folder.read("Fernvale.ini");
        QVERIFY(ini.find("[Form4]") != std::string::npos);
        QVERIFY(ini.find("umNumberEdit2.Text=401") != std::string::npos);
        QVERIFY(ini.find("umNumberEdit1.Text") == std::string::npos);
        QVERIFY(ini.find("RadioButton2.Checked=TRUE") != std::string::npos);
        QVERIFY(ini.find("CheckBox3.Checked=TRUE") != std::string::npos);
        // prefs.dat says portrait now: the restored "Print Landscape" stands.
        PreferenceLines lines;
        QVERIFY(lines.load(install.folder / "prefs.dat"));
        QCOMPARE(lines.get(PrefLine::EnvelopeOrientation), std::string("poLandscape"));
        lines.put(PrefLine::EnvelopeOrientation, "poPortrait");
        QVERIFY(lines.save(install.folder / "prefs.dat"));

        auto main = makeMainWindow(install);
        EnvelopeWindow* envelope = main->envelopeWindow();
        QVERIFY(envelope->number6Option()->isChecked());
        QCOMPARE(envelope->topCentreBox()->text(), QStringLiteral("401"));
        // The left centre box was not stored, so it comes back with its default 460.
        QCOMPARE(envelope->leftCentreBox()->text(), QStringLiteral("460"));
        QVERIFY(envelope->landscapeChoice()->isChecked());
        const auto settings = envelope->settings();
        QVERIFY(settings);
        // settings() reads the restored controls, and with Number 6 chosen the centre is the top
        // box's 401.
        QCOMPARE(settings->centre(), 401); // used without the box being touched
        QVERIFY(settings->landscape);
        // The check form window's settings carry the same landscape choice from the restored
        // envelope window.
        QVERIFY(main->checkForm()->settings().envelopeLandscape);
    }

    // A centre of six digits comes back from Fernvale.ini, and the check mark of "Update
    // Addresses" is written back as the file held it (false when it held none).
    void aSixDigitCentreAndTheUpdateAddressesMarkCarryOver_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("writtenMark");
        QTest::newRow("marked") << "Updateaddresses1.Checked=TRUE\r\n"
                                << "Updateaddresses1.Checked=TRUE\r\n";
        QTest::newRow("unmarked") << "Updateaddresses1.Checked=FALSE\r\n"
                                  << "Updateaddresses1.Checked=FALSE\r\n";
        QTest::newRow("never stored") << ""
                                      << "Updateaddresses1.Checked=FALSE\r\n";
    }
    // Fernvale.ini is written before the window exists, so the top centre and the Update Addresses
    // mark are read from it at creation.
    void aSixDigitCentreAndTheUpdateAddressesMarkCarryOver() {
        QFETCH(QString, stored);
        QFETCH(QString, writtenMark);
        test::ScratchInstallation install;
        install.folder.write("Fernvale.ini", "[Form4]\r\numNumberEdit2.Text=999999\r\n" + stored.toStdString());
        {
            auto main = makeMainWindow(install);
            EnvelopeWindow* envelope = main->envelopeWindow();
            QCOMPARE(envelope->topCentreBox()->text(), QStringLiteral("999999"));
            envelope->number6Option()->setChecked(true);
            const auto settings = envelope->settings();
            QVERIFY(settings);
            // With Number 6 ticked, the six-digit top centre is used whole: 999'999.
            QCOMPARE(settings->centre(), 999'999);
            // The box takes no seventh digit.
            envelope->topCentreBox()->selectAll();
            // Selected text is replaced by the typed keys; the box holds at most six characters,
            // so "1234567" ends as "123456".
            QTest::keyClicks(envelope->topCentreBox(), QStringLiteral("1234567"));
            QCOMPARE(envelope->topCentreBox()->text(), QStringLiteral("123456"));
            // Written from the live controls here, so the file must hold 123456 and the mark as
            // the stored file gave it.
            QVERIFY(main->saveWindowSettings());
        }
        const std::string ini = install.folder.read("Fernvale.ini");
        QVERIFY2(ini.find(writtenMark.toStdString()) != std::string::npos, ini.c_str());
        QVERIFY2(ini.find("umNumberEdit2.Text=123456\r\n") != std::string::npos, ini.c_str());
    }

    // Ticking landscape and closing with Close writes prefs.dat as 27 lines, with the envelope
    // orientation landscape and the check orientation left portrait.
    void theEnvelopeOrientationGoesIntoPrefsDat() {
        test::ScratchInstallation install;
        test::RecordingMessages messages;
        test::RecordingPointer pointer;
        MainWindowContext context = test::windowContext(install.path());
        MainWindow main(std::move(context));
        main.show();
        EnvelopeWindow* envelope = main.envelopeWindow();
        QVERIFY(!envelope->landscapeChoice()->isChecked());
        QTimer::singleShot(0, envelope, [&] {
            QTest::mouseClick(envelope->landscapeChoice(), Qt::LeftButton);
            envelope->closeButton()->click();
        });
        test::envelopeButton(main)->click();
        PreferenceLines lines;
        QVERIFY(lines.load(install.folder / "prefs.dat"));
        QCOMPARE(lines.size(), std::size_t(27));
        QCOMPARE(lines.get(PrefLine::EnvelopeOrientation), std::string("poLandscape"));
        QCOMPARE(lines.get(PrefLine::CheckOrientation), std::string("poPortrait"));
    }
};

// QTEST_MAIN supplies main() with an application object, and the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(EnvelopeWindowTest)
#include "EnvelopeWindowTest.moc"
