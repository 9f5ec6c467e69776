// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/checkform/CheckFormWindow.h"

#include "core/prefs/CheckFormSettings.h"
#include "core/print/PageConversion.h"
#include "qt/platform/QtText.h"
#include "qt/platform/QtTextMeasurer.h"
#include "support/CupsQueue.h"
#include "support/FixedPitchMeasurer.h"
#include "support/PdfReadback.h"
#include "support/TempFolder.h"
#include "support/TestLegend.h"
#include "support/UiTestSupport.h"
#include "ui/checkform/CheckBandView.h"
#include "ui/checkform/LayoutEditor.h"
#include "ui/checkform/LayoutHelpPanel.h"
#include "ui/checkform/PreferencesPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace fernvale;

namespace {

// Move-all switched on paints the move-all button's Button palette role this exact red; the tests
// compare against it both ways, equal while on and different once off.
const QColor kRed(255, 0, 0);

// Reports every non-empty font name as present, under that same name, and an empty name as
// missing, so any font a preference line names resolves on whatever machine runs the tests.
FontLookup anyFont() {
    return [](const std::string& name) { return name.empty() ? std::nullopt : std::optional<std::string>(name); };
}

// The check form of one installation, with a main window stand-in that records what Print did.
struct Fixture {
    // Prints to a file and test prints say where they went.
    test::RecordingMessages messages;
    // Holds prefs.dat, Fernvale.ini, the test legend and every PDF a test prints, so no two
    // fixtures share files.
    test::TempFolder folder;
    // The window works on these very lines: the tests read a picked font and the saved values back
    // from them. Change them before calling make() to start a window from other preferences.
    PreferenceLines lines = defaultPreferenceLines();
    // Rebuilt by every make(); reassigning the pointer destroys the previous window.
    std::unique_ptr<CheckFormWindow> window;
    Legend legend;
    // Filled when the host's legend callback first opens the test legend.
    std::optional<LegendDocument> document;
    // Stays empty until a print commits the check, so a test that finds it empty knows nothing was
    // recorded.
    std::optional<Legend> committed;
    // When false, the host's legend callback returns nullptr, and the window acts as if no legend
    // is open.
    bool legendLoaded = true;
    // Count how often the window asked the host to clear the entries and to restore the
    // placeholders; a recorded print raises each by one.
    int cleared = 0;
    int placeholders = 0;
    // Handed back by the host's legendSwitches callback each time the window asks.
    LegendSwitches switches{true, false};

    // Builds the window from the default preference lines at once, so a test that needs other
    // lines changes them and calls make() again.
    Fixture() { make(); }
    // Builds a fresh window from the current lines and hooks it to this fixture. The tests call it
    // again after changing the lines or writing Fernvale.ini, and to stand for the next run of the
    // program.
    void make() {
        window = std::make_unique<CheckFormWindow>(lines, anyFont());
        window->setPreferencesFile(folder / "prefs.dat");
        // Every callback captures this, so the fixture must outlive the window, which holds here
        // because the fixture owns it.
        CheckFormHost host;
        host.legendSwitches = [this] { return switches; };
        host.legend = [this]() -> LegendDocument* {
            if (!legendLoaded)
                return nullptr;
            // Opens the legend lazily into document and points commits at committed, so printing
            // can record into the test legend.
            return test::openTestLegend(document, folder.path(), legend, committed);
        };
        host.clearEntries = [this] { ++cleared; };
        host.restorePlaceholders = [this] { ++placeholders; };
        // The settings file where extra items, placement and the last print file are read and
        // written.
        host.settingsFile = folder / "Fernvale.ini";
        window->setHost(std::move(host));
    }
    // A check as Print composes it in this installation, measured at a fixed pitch.
    InstallationCheck composed() const {
        // The entry every print test uses; its payee, memo, amount and number are the words later
        // searched for in the printed PDFs.
        const CheckEntry entry{"1234.50", "Acme Supplies", "Rent", "1001", Date{2026, 3, 7}};
        // Composes with the window's current settings, so a layout changed in the editor shows in
        // the composed check. Texts are measured at a fixed pitch of 7, which keeps the result
        // independent of the fonts installed.
        auto check = composeInstallationCheck(entry, lines, window->settings(), LocaleFormat::enUS(),
                                              test::FixedPitchMeasurer(7), {}, LinuxMachineIdentity());
        // Unwraps the composition; the tests assume this entry always composes.
        return check.value();
    }
    // Box index k follows CheckFieldId order as the tests use it: 0 check number, 1 date, 2 payee,
    // 3 numeric amount, 4 written amount, 5 memo, 6 signature, 7 verification.
    QPoint boxPos(int k) const { return window->bandView()->box(static_cast<CheckFieldId>(k))->pos(); }
    QLineEdit* box(int k) const { return window->bandView()->box(static_cast<CheckFieldId>(k)); }
};

// Drags a box by (dx, dy), as a user does (with the left button unless told otherwise).
void drag(QWidget* box, QPoint by, Qt::MouseButton button = Qt::LeftButton) {
    // The pointer takes the box at a point just inside its top-left corner.
    const QPoint grip(4, 4);
    QTest::mousePress(box, button, {}, grip);
    // Only the right button gets a context menu event, so the test can check that the box drags
    // and opens no text menu.
    if (button == Qt::RightButton) {
        // The press of the right button asks for a context menu too, as X11 does.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, grip, box->mapToGlobal(grip));
        QApplication::sendEvent(box, &menu);
    }
    // A move event carries no button of its own; the held button goes in the buttons argument. The
    // position is grip plus the offset in the box's coordinates from before it moved.
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + by), box->mapToGlobal(QPointF(grip + by)), Qt::NoButton, button,
                     Qt::NoModifier);
    // Sent synchronously, so the box has moved before the release below.
    QApplication::sendEvent(box, &move);
    // The box has followed the pointer, which is at the grip again.
    QTest::mouseRelease(box, button, {}, grip);
}

// A left click at the button's centre, as a user makes it.
void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Points the print dialog at a PDF file, as a user picking "Print to File" would.
void answerDialogWithPdf(const std::filesystem::path& file, int dpi, int* shown = nullptr) {
    // The runner is set on CheckPrintMode as a whole, so it answers every later print dialog in
    // this test until replaced or until cleanup() resets it.
    CheckPrintMode::setPrintDialogRunner([file, dpi, shown](QPrinter& printer, QWidget*) {
        // When given, counts the dialogs shown, which tells whether a print asked at all.
        if (shown)
            ++*shown;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file.string()));
        printer.setResolution(dpi);
        // Letter portrait with quarter-inch margins; the top margin of 0.25 inch is the 18 points
        // added to printed y positions in aSavedLayoutIsTheLayoutPrinted.
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                          QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
        // True stands for an accepted dialog, so the print goes on to the PDF.
        return true;
    });
}

} // namespace

class CheckFormWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function. A runner left behind may capture a dead local of the finished
    // test (such as &offered); resetting it to one that cancels makes a later print without its
    // own runner cancel instead.
    void cleanup() {
        CheckPrintMode::setPrintDialogRunner([](QPrinter&, QWidget*) { return false; });
    }

    void applyingTheLinesSetsBoxesItemsAndSwitches() {
        Fixture f;
        f.lines.put(0, "100");
        f.lines.put(8, "200");
        // The written amount's width: box 4 and its report label become 700 pixels wide.
        f.lines.put(PrefLine::WrittenAmountLength, "700");
        // An empty Print Check No line hides box 0 and its band item, though they still take their
        // place.
        f.lines.put(PrefLine::PrintCheckNo, "");
        f.lines.put(PrefLine::UseSignature, "Use Signature");
        f.lines.put(PrefLine::UseVerification, "");
        f.lines.put(PrefLine::Pattern, "MD5: %%%%");
        f.make();
        CheckFormWindow& w = *f.window;
        QCOMPARE(f.boxPos(0), QPoint(200, 100));
        QCOMPARE(w.bandView()->item(CheckFieldId::CheckNumber)->pos(), QPoint(200, 100));
        QVERIFY(w.bandView()->box(CheckFieldId::CheckNumber)->isHidden());
        QVERIFY(w.bandView()->item(CheckFieldId::CheckNumber)->isHidden());
        // The slider reads 599 while the number beside it and the width show the full 700.
        QCOMPARE(w.preferencesPanel()->slider()->value(), 599);
        QCOMPARE(w.preferencesPanel()->sliderNumber()->text(), QStringLiteral("700"));
        QCOMPARE(f.box(4)->width(), 700);
        QCOMPARE(w.bandView()->report().label(CheckFieldId::WrittenAmount).width, 700);
        // "Use Signature" ticks and locks the verification switch; the line of its own unticks it.
        QVERIFY(w.preferencesPanel()->useSignatureBox()->isChecked());
        QVERIFY(!w.preferencesPanel()->useVerificationBox()->isChecked());
        QVERIFY(!w.preferencesPanel()->useVerificationBox()->isEnabled());
        QVERIFY(!f.box(6)->isHidden());
        // Box 6 shows with Use Signature, but box 7 stays hidden because verification is unticked;
        // it still carries the pattern text.
        QVERIFY(f.box(7)->isHidden());
        // The signature item sits 13 pixels right of box 6's place.
        QCOMPARE(w.bandView()->item(CheckFieldId::Signature)->pos(), QPoint(557 + 13, 183));
        QVERIFY(!w.printMode()->loadSignatureButton()->parentWidget()->isHidden());
        QCOMPARE(f.box(7)->text(), QStringLiteral("MD5: %%%%"));

        // A malformed integer line stops the applying there: what follows keeps its value.
        Fixture g;
        g.lines.put(1, "130");
        g.lines.put(3, "x");
        g.lines.put(4, "300");
        g.make();
        QCOMPARE(g.boxPos(1).y(), 130);
        QCOMPARE(g.boxPos(3).y(), 157);
        QCOMPARE(g.boxPos(4).y(), 228);

        // A position past 10,000 pixels counts as a malformed line: the window never computes
        // with it, and the boxes after it keep their design places.
        Fixture h;
        h.lines.put(1, "140");
        h.lines.put(2, "2147483647");
        h.lines.put(10, "-2147483648");
        h.make();
        // A default-constructed settings object holds the design places the boxes fall back to.
        const CheckFormSettings design;
        QCOMPARE(h.boxPos(1).y(), 140);
        QCOMPARE(h.boxPos(2), QPoint(design.boxes[2].left, design.boxes[2].top));
        QCOMPARE(h.window->bandView()->item(CheckFieldId::Payee)->pos(),
                 QPoint(design.boxes[2].left, design.boxes[2].top));
        // Box 4's width comes after the bad line, so it too keeps its design value.
        QCOMPARE(h.box(4)->width(), design.boxes[4].width);
    }

    void draggingWithMoveAllMovesEveryBoxTheSameDistance() {
        Fixture f;
        f.window->openLayoutEditor();
        QVERIFY(f.window->isLayoutMode());
        QVERIFY(f.window->printMode()->printButton()->parentWidget()->isHidden());
        QVERIFY(!f.window->layoutEditor()->saveButton()->parentWidget()->isHidden());
        // The starting places, so each later place can be checked as a shift from them.
        std::array<QPoint, kCheckFieldCount> before;
        for (int k = 0; k < kCheckFieldCount; ++k)
            before[std::size_t(k)] = f.boxPos(k);
        // Switches move-all on; a second click switches it off again.
        click(f.window->layoutEditor()->moveAllButton());
        QVERIFY(f.window->layoutEditor()->isMoveAll());
        // One 30-pixel drag of box 0 moves every box, report label and band item by 30.
        drag(f.box(0), QPoint(30, 0));
        for (int k = 0; k < kCheckFieldCount; ++k)
            QCOMPARE(f.boxPos(k), before[std::size_t(k)] + QPoint(30, 0));
        QCOMPARE(f.window->bandView()->report().label(CheckFieldId::Memo).left, before[5].x() + 30);
        // The report's signature keeps its 13-pixel offset from box 6 through the shift.
        QCOMPARE(f.window->bandView()->report().signature().left, before[6].x() + 30 + 13);
        QCOMPARE(f.window->bandView()->item(CheckFieldId::Payee)->pos(), before[2] + QPoint(30, 0));
        // The dragged box keeps the focus.
        QCOMPARE(f.window->focusWidget(), f.box(0));

        // Without move-all only the dragged box moves; nothing limits where it goes.
        click(f.window->layoutEditor()->moveAllButton());
        // Box 2 now ends 30 - 80 right and 300 down of its start, since the move-all shift came
        // first; box 3 keeps only that first shift.
        drag(f.box(2), QPoint(-80, 300));
        QCOMPARE(f.boxPos(2), before[2] + QPoint(30 - 80, 300));
        QCOMPARE(f.boxPos(3), before[3] + QPoint(30, 0));
        // The payee's band item follows its box to the new place.
        QCOMPARE(f.window->bandView()->item(CheckFieldId::Payee)->pos(), f.boxPos(2));
    }

    // The left button is covered by the other tests.
    void anyMouseButtonDragsABox_data() {
        QTest::addColumn<int>("button");
        QTest::newRow("right") << int(Qt::RightButton);
        QTest::newRow("middle") << int(Qt::MiddleButton);
    }
    void anyMouseButtonDragsABox() {
        QFETCH(int, button);
        Fixture f;
        f.window->openLayoutEditor();
        const QPoint before = f.boxPos(3);
        drag(f.box(3), QPoint(17, -9), Qt::MouseButton(button));
        QCOMPARE(f.boxPos(3), before + QPoint(17, -9));
        QCOMPARE(f.window->bandView()->item(CheckFieldId::NumericAmount)->pos(), f.boxPos(3));
        // The right-button press sent a context menu event, yet the box opened no menu.
        QCOMPARE(QApplication::activePopupWidget(), nullptr); // no text menu opened
        QCOMPARE(f.window->focusWidget(), f.box(3));
    }

    // The editor's texts show whole in the fonts this computer has.
    void namesAndLabelsAreNotCut() {
        // Text boxes must fit their text with 4 pixels to spare. The written amount's box is
        // skipped because its width comes from the WrittenAmountLength line, and empty boxes have
        // nothing to cut.
        Fixture f;
        f.window->openLayoutEditor();
        for (int k = 0; k < kCheckFieldCount; ++k) {
            QLineEdit* box = f.box(k);
            if (k == int(CheckFieldId::WrittenAmount) || box->text().isEmpty())
                continue;
            QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) + 4 <= box->width(), qPrintable(box->text()));
        }
        // The panel lays its labels out when Prefs shows it.
        f.window->layoutEditor()->prefsButton()->click();
        const PreferencesPanel* panel = f.window->preferencesPanel();
        // Polls until the panel is visible or the timeout runs out.
        QTRY_VERIFY(panel->isVisible());
        bool sawPatternLabel = false;
        for (const QLabel* label : panel->findChildren<QLabel*>()) {
            // Proves the panel holds the pattern label, so the width checks below did not pass
            // over an empty panel.
            sawPatternLabel |= label->text() == QLatin1String("MD5 Signature Verification pattern:");
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->text()));
            // Each label must also end inside the panel, not just fit its own width.
            QVERIFY2(label->geometry().right() < panel->width(), qPrintable(label->text()));
        }
        QVERIFY(sawPatternLabel);
        QCOMPARE(panel->useVerificationBox()->text(), QStringLiteral("Use MD5 Check Verification"));
        QVERIFY(panel->useVerificationBox()->geometry().right() < panel->width());
    }

    void nudgingMovesTheFocusedBoxOrAllOfThem() {
        Fixture f;
        f.window->openLayoutEditor();
        const QPoint box2 = f.boxPos(2);
        click(f.window->layoutEditor()->nudgeButton(1, 0));
        // Clicking a nudge button with no box focused does nothing.
        QCOMPARE(f.boxPos(2), box2); // no box has the focus: nothing moves

        // A click inside box 2 gives it the focus; the nudge buttons leave it there, as the focus
        // check below shows.
        QTest::mouseClick(f.box(2), Qt::LeftButton, {}, QPoint(3, 3));
        click(f.window->layoutEditor()->nudgeButton(1, 0));
        click(f.window->layoutEditor()->nudgeButton(1, 0));
        click(f.window->layoutEditor()->nudgeButton(0, -1));
        // Two steps right and one up: box 2 ends at (+2, -1).
        QCOMPARE(f.boxPos(2), box2 + QPoint(2, -1));
        QCOMPARE(f.window->bandView()->report().label(CheckFieldId::Payee).left, box2.x() + 2);
        QCOMPARE(f.window->focusWidget(), f.box(2));

        // With move-all the hidden signature marker moves too.
        const QPoint marker = f.boxPos(6);
        const QPoint memo = f.boxPos(5);
        click(f.window->layoutEditor()->moveAllButton());
        // With move-all on, box 6 moves even while hidden, so it comes back at its shifted place
        // when Use Signature is ticked.
        click(f.window->layoutEditor()->nudgeButton(0, 1));
        click(f.window->layoutEditor()->nudgeButton(-1, 0));
        QCOMPARE(f.boxPos(6), marker + QPoint(-1, 1));
        QCOMPARE(f.boxPos(5), memo + QPoint(-1, 1));
        f.window->preferencesPanel()->useSignatureBox()->click();
        QVERIFY(!f.box(6)->isHidden());
        // The shown item is 13 pixels right of the shifted box: (-1 + 13, 1) from where box 6 was.
        QCOMPARE(f.window->bandView()->item(CheckFieldId::Signature)->pos(), marker + QPoint(-1 + 13, 1));
    }

    void moveAllButtonTurnsRedAndChangesTheHints() {
        Fixture f;
        f.window->openLayoutEditor();
        QToolButton* moveAll = f.window->layoutEditor()->moveAllButton();
        // With move-all off, a nudge tooltip names the focused box.
        QCOMPARE(f.window->layoutEditor()->nudgeButton(0, -1)->toolTip(), QStringLiteral("Move focused edit box up"));
        QCOMPARE(moveAll->toolTip(), QStringLiteral("Red = move all"));
        click(moveAll);
        QCOMPARE(moveAll->palette().color(QPalette::Button), kRed);
        // Move-all changes all four nudge tooltips; they are compared word for word, "boxs"
        // included.
        QCOMPARE(f.window->layoutEditor()->nudgeButton(0, -1)->toolTip(), QStringLiteral("Move all edit boxs up"));
        QCOMPARE(f.window->layoutEditor()->nudgeButton(-1, 0)->toolTip(), QStringLiteral("Move all edit boxs left"));
        QCOMPARE(f.window->layoutEditor()->nudgeButton(1, 0)->toolTip(), QStringLiteral("Move all edit boxs right"));
        QCOMPARE(f.window->layoutEditor()->nudgeButton(0, 1)->toolTip(), QStringLiteral("Move all edit boxs down"));
        click(moveAll);
        // The second click gives back the button's colour and the focused-box tooltips.
        QVERIFY(moveAll->palette().color(QPalette::Button) != kRed);
        QCOMPARE(f.window->layoutEditor()->nudgeButton(0, 1)->toolTip(), QStringLiteral("Move focused edit box down"));
    }

    void optionSwitchesShowAndHideTheirFields() {
        Fixture f;
        CheckFormWindow& w = *f.window;
        w.openLayoutEditor();
        click(w.layoutEditor()->prefsButton());
        QVERIFY(!w.preferencesPanel()->isHidden());
        // The Prefs button's text turns navy while the panel is open and white once it closes.
        QCOMPARE(w.layoutEditor()->prefsButton()->palette().color(QPalette::ButtonText), QColor(0, 0, 128));

        // Ticking Use Signature ticks and locks the verification switch and shows the signature
        // item and the Sig A option.
        w.preferencesPanel()->useSignatureBox()->click();
        QVERIFY(w.preferencesPanel()->useVerificationBox()->isChecked());
        QVERIFY(!w.preferencesPanel()->useVerificationBox()->isEnabled());
        QVERIFY(!w.bandView()->item(CheckFieldId::Signature)->isHidden());
        QVERIFY(!w.printMode()->sigAOption()->isHidden());
        // Unticking leaves verification ticked but usable again, and hides the signature item and
        // the Load Signature button's row.
        w.preferencesPanel()->useSignatureBox()->click();
        QVERIFY(w.preferencesPanel()->useVerificationBox()->isChecked()); // still ticked, usable again
        QVERIFY(w.preferencesPanel()->useVerificationBox()->isEnabled());
        QVERIFY(w.bandView()->item(CheckFieldId::Signature)->isHidden());
        QVERIFY(w.printMode()->loadSignatureButton()->parentWidget()->isHidden());

        // Verification off hides box 7 and the report's verification label; Print Check No off
        // does the same for box 0.
        w.preferencesPanel()->useVerificationBox()->click();
        QVERIFY(f.box(7)->isHidden());
        QVERIFY(!w.bandView()->report().label(CheckFieldId::Verification).visible);
        w.preferencesPanel()->printCheckNoBox()->click();
        QVERIFY(f.box(0)->isHidden());
        QVERIFY(!w.bandView()->report().label(CheckFieldId::CheckNumber).visible);

        // The slider sets box 4's width, the report label's width and the number beside it, 50
        // each.
        w.preferencesPanel()->slider()->setValue(50);
        QCOMPARE(f.box(4)->width(), 50);
        QCOMPARE(w.bandView()->report().label(CheckFieldId::WrittenAmount).width, 50);
        QCOMPARE(w.preferencesPanel()->sliderNumber()->text(), QStringLiteral("50"));

        // The size box takes digits up to 12 only.
        w.preferencesPanel()->sizeBox()->clear();
        // "1" is taken, then "3" is refused because 13 is above 12, so the box holds "1".
        QTest::keyClicks(w.preferencesPanel()->sizeBox(), "13");
        QCOMPARE(w.preferencesPanel()->sizeBox()->text(), QStringLiteral("1"));
        // The font sample follows the typed size through layoutFont.
        QCOMPARE(w.preferencesPanel()->fontSample()->font().pixelSize(),
                 layoutFont(FontSpec{"DejaVu Sans", 1}).pixelSize());
        click(w.layoutEditor()->prefsButton());
        QVERIFY(w.preferencesPanel()->isHidden());
        QCOMPARE(w.layoutEditor()->prefsButton()->palette().color(QPalette::ButtonText), QColor(Qt::white));
    }

    void saveWritesThePreferencesAndClosesTheEditor() {
        Fixture f;
        CheckFormWindow& w = *f.window;
        w.openLayoutEditor();
        // Opened with no print under way, the editor blocks the rest of the program.
        QCOMPARE(w.windowModality(), Qt::ApplicationModal);
        QCOMPARE(f.box(2)->text(), QStringLiteral("Pay to the order of"));
        QCOMPARE(w.bandView()->item(CheckFieldId::Payee)->text(), QStringLiteral("Pay to the order of"));
        click(w.layoutEditor()->moveAllButton());
        // With move-all on, dragging box 1 by (5, 7) moves every box, so every saved place shifts
        // by that much.
        drag(f.box(1), QPoint(5, 7));
        w.preferencesPanel()->landscapeBox()->click();
        w.preferencesPanel()->patternBox()->setText(QStringLiteral("V: %%%%"));
        click(w.layoutEditor()->saveButton());

        // Save closes the window and leaves layout mode, switching move-all off and giving back
        // its tooltips.
        QVERIFY(!w.isVisible());
        QVERIFY(!w.isLayoutMode());
        QVERIFY(!w.layoutEditor()->isMoveAll());
        QCOMPARE(w.layoutEditor()->nudgeButton(0, -1)->toolTip(), QStringLiteral("Move focused edit box up"));
        PreferenceLines saved;
        QVERIFY(saved.load(f.folder / "prefs.dat"));
        // The saved file holds exactly PrefLine::Count lines.
        QCOMPARE(saved.size(), PrefLine::Count);
        // Tops come first by box index, lefts from index 8: box 1's top 127 and left 411 and box
        // 0's top 99 are each 7 below and 5 right of where they started.
        QCOMPARE(saved.get(1), std::string("127"));
        QCOMPARE(saved.get(9), std::string("411"));
        QCOMPARE(saved.get(0), std::string("99"));
        QCOMPARE(saved.get(PrefLine::CheckOrientation), std::string("poLandscape"));
        QCOMPARE(saved.get(PrefLine::Pattern), std::string("V: %%%%"));
        // The window saved the very lines the fixture holds, so the two agree line for line.
        QCOMPARE(saved.lines(), f.lines.lines());
        // The items take the check font again when the editor closes.
        QCOMPARE(w.bandView()->report().label(CheckFieldId::Date).font.family, std::string("DejaVu Sans"));

        w.openLayoutEditor();
        // Reopening starts with move-all off and the button in its normal colour.
        QVERIFY(!w.layoutEditor()->isMoveAll());
        QVERIFY(w.layoutEditor()->moveAllButton()->palette().color(QPalette::Button) != kRed);
        click(w.layoutEditor()->cancelButton());

        // A save that fails keeps the editor open and says so.
        test::RecordingMessages messages;
        test::RecordingPointer pointer;
        // A file in a folder that does not exist makes the save fail.
        w.setPreferencesFile(f.folder / "missing-folder" / "prefs.dat");
        w.openLayoutEditor();
        click(w.layoutEditor()->saveButton());
        QVERIFY(w.isVisible());
        QVERIFY(w.isLayoutMode());
        // Exactly one message tells of the failure, and the editor stays open in layout mode.
        QCOMPARE(messages.shown.size(), 1);
        click(w.layoutEditor()->cancelButton());
    }

    void cancelRestoresEverythingButAPickedFont() {
        Fixture f;
        CheckFormWindow& w = *f.window;
        const QPoint memo = f.boxPos(5);
        w.openLayoutEditor();
        drag(f.box(5), QPoint(12, 3));
        w.preferencesPanel()->printCheckNoBox()->click();
        w.preferencesPanel()->slider()->setValue(300);
        // The added font must be picked as a user would: activated is emitted only on user
        // interaction, not by setCurrentIndex, so the test emits it itself.
        w.preferencesPanel()->fontPicker()->addItem(QStringLiteral("Liberation Serif"));
        const int index = w.preferencesPanel()->fontPicker()->count() - 1;
        w.preferencesPanel()->fontPicker()->setCurrentIndex(index);
        emit w.preferencesPanel()->fontPicker()->activated(index);
        // The font pick goes into the lines at once, before Save or Cancel.
        QCOMPARE(f.lines.get(PrefLine::FontName), std::string("Liberation Serif"));
        click(w.layoutEditor()->cancelButton());

        QVERIFY(!w.isVisible());
        // Cancel puts back the dragged memo box, the Print Check No switch and the written
        // amount's width (300 back to 599).
        QCOMPARE(f.boxPos(5), memo);
        QCOMPARE(w.bandView()->item(CheckFieldId::Memo)->pos(), memo);
        QVERIFY(w.preferencesPanel()->printCheckNoBox()->isChecked());
        QCOMPARE(f.box(4)->width(), 599);
        QCOMPARE(w.preferencesPanel()->fontPicker()->currentText(), QStringLiteral("Liberation Serif"));
        // The picked font alone survives Cancel, in the picker and in the lines.
        QCOMPARE(f.lines.get(PrefLine::FontName), std::string("Liberation Serif"));
        // No prefs.dat was written: Cancel keeps the font in the lines in memory only.
        QVERIFY(!std::filesystem::exists(f.folder / "prefs.dat"));
    }

    void helpShowsAndHides() {
        Fixture f;
        CheckFormWindow& w = *f.window;
        w.openLayoutEditor();
        // The help text has 19 lines.
        QCOMPARE(LayoutHelpPanel::helpLines().size(), 19);
        // Centred in the window, and whole in it.
        const QSize panel = w.helpPanel()->size();
        // Centred with integer halves of the window and panel sizes.
        QCOMPARE(w.helpPanel()->pos(), QPoint(w.width() / 2 - panel.width() / 2, w.height() / 2 - panel.height() / 2));
        QVERIFY(w.rect().contains(w.helpPanel()->geometry()));
        click(w.layoutEditor()->helpButton());
        QVERIFY(!w.helpPanel()->isHidden());
        QVERIFY(w.layoutEditor()->helpButton()->isChecked());
        click(w.layoutEditor()->helpButton());
        QVERIFY(w.helpPanel()->isHidden());
        click(w.layoutEditor()->helpButton());
        // A click on the help text closes the panel and unticks the Help button.
        QTest::mouseClick(w.helpPanel()->findChild<QLabel*>(QStringLiteral("helpText")), Qt::LeftButton);
        QVERIFY(w.helpPanel()->isHidden());
        QVERIFY(!w.layoutEditor()->helpButton()->isChecked());
        click(w.layoutEditor()->cancelButton());
    }

    void printRecordsTheCheckAndResetsTheEntries() {
        Fixture f;
        CheckFormWindow& w = *f.window;
        // Cells in rows 0 and 1 before the print, so the committed row can be checked against what
        // it replaces.
        f.legend.setCell(0, LegendColumn::Amount, "100.00");
        f.legend.setCell(1, LegendColumn::Number, "999");
        // The window's colour before any print, to show that a recorded print changes it.
        const QColor before = w.palette().color(QPalette::Window);
        w.showComposed(f.composed(), Date{2026, 3, 7});
        QVERIFY(w.isVisible());
        QVERIFY(!w.isLayoutMode());
        // In print mode the boxes hide but carry the entry's texts.
        QVERIFY(f.box(2)->isHidden());
        QCOMPARE(f.box(2)->text(), QStringLiteral("Acme Supplies"));
        QCOMPARE(w.bandView()->item(CheckFieldId::NumericAmount)->text(), QStringLiteral("1234.50"));
        // The band shows each text at most as wide as the written amount's fitting measures it
        // for paper, and a little narrower at most (whole screen pixels, rounded down).
        const QtTextMeasurer measurer(w.checkFont(), false);
        for (CheckFieldId field : {CheckFieldId::Payee, CheckFieldId::WrittenAmount, CheckFieldId::Memo}) {
            QLabel* item = w.bandView()->item(field);
            const int measured = measurer.textWidth(fromQt(item->text()));
            // Each item is at most one pixel wider than measured and at least 95% of it: a text
            // measured at 200 must show 190 to 201 pixels wide.
            QVERIFY2(item->width() <= measured + 1 && item->width() >= measured * 0.95,
                     qPrintable(QStringLiteral("%1 shown, %2 measured").arg(item->width()).arg(measured)));
            QCOMPARE(item->font(), layoutFont(w.checkFont()));
        }
        int dialogs = 0;
        answerDialogWithPdf(f.folder / "check.pdf", 600, &dialogs);
        click(w.printMode()->printButton());

        // One print asks the dialog once.
        QCOMPARE(dialogs, 1);
        QVERIFY(f.committed);
        // The check lands in row 1: its number, the date as MM/DD/YYYY, the amount made negative,
        // and payee and memo joined by "   : ".
        QCOMPARE(f.committed->row(1).cells(),
                 (std::array<std::string, 5>{"1001", "03/07/2026", "-1234.50", "Acme Supplies   : Rent", ""}));
        // A recorded print clears the entries and restores the placeholders once each, then closes
        // the window.
        QCOMPARE(f.cleared, 1);
        QCOMPARE(f.placeholders, 1);
        QVERIFY(!w.isVisible());
        // After a recorded print the window takes this colour, which the test first shows differs
        // from the starting colour.
        QCOMPARE(w.palette().color(QPalette::Window), QColor(224, 200, 120));
        QVERIFY(before != QColor(224, 200, 120));
        // A page size can be read only from a PDF that was really written.
        QVERIFY(test::pdfPageSize(f.folder / "check.pdf"));
    }

    void aCancelledDialogChangesNothing() {
        Fixture f;
        CheckFormWindow& w = *f.window;
        const QColor before = w.palette().color(QPalette::Window);
        w.showComposed(f.composed(), Date{2026, 3, 7});
        // A dialog that returns false stands for the user's Cancel.
        CheckPrintMode::setPrintDialogRunner([](QPrinter&, QWidget*) { return false; });
        click(w.printMode()->printButton());
        // The window closes anyway, but nothing is recorded, nothing is cleared and the colour
        // stays.
        QVERIFY(!w.isVisible());
        QVERIFY(!f.committed);
        QCOMPARE(f.cleared, 0);
        QCOMPARE(f.placeholders, 0);
        QCOMPARE(w.palette().color(QPalette::Window), before);
    }

    void aPrinterErrorLeavesTheButtonsAndRecordsNothing() {
        Fixture f;
        CheckFormWindow& w = *f.window;
        test::RecordingMessages messages;
        test::RecordingPointer pointer;
        w.showComposed(f.composed(), Date{2026, 3, 7});
        // The job cannot start: its file lies in a folder that is not there. (A print queue
        // that went away is tested through the CUPS server in ui_print_tests.)
        const auto nowhere = f.folder / "no-such-folder" / "check.pdf";
        // The PDF's folder does not exist, so the job fails to start.
        CheckPrintMode::setPrintDialogRunner([nowhere](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(nowhere.string()));
            return true;
        });
        click(w.printMode()->printButton());
        // After a failed job the window stays with its Print and Cancel rows showing.
        QVERIFY(w.isVisible());
        QVERIFY(!w.printMode()->printButton()->parentWidget()->isHidden());
        QVERIFY(!w.printMode()->cancelButton()->parentWidget()->isHidden());
        QVERIFY(!f.committed);
        QCOMPARE(f.cleared, 0);
        QCOMPARE(messages.shown.size(), 1);
        // The one message says the check was "not printed".
        QVERIFY(messages.shown[0].second.contains(QStringLiteral("not printed")));
        // The user can always cancel.
        click(w.printMode()->cancelButton());
        QVERIFY(!w.isVisible());

        // Without a loaded legend the check is not printed at all.
        f.legendLoaded = false;
        w.showComposed(f.composed(), Date{2026, 3, 7});
        int dialogs = 0;
        answerDialogWithPdf(f.folder / "unrecorded.pdf", 300, &dialogs);
        click(w.printMode()->printButton());
        QVERIFY(!std::filesystem::exists(f.folder / "unrecorded.pdf"));
        QVERIFY(!f.committed);
        QVERIFY(!w.printMode()->printButton()->parentWidget()->isHidden());
        // The missing legend adds a second message to the first.
        QCOMPARE(messages.shown.size(), 2);

        // After the failure, printing again works.
        f.legendLoaded = true;
        answerDialogWithPdf(f.folder / "retry.pdf", 300);
        click(w.printMode()->printButton());
        QVERIFY(f.committed);
        QVERIFY(test::pdfPageSize(f.folder / "retry.pdf"));
    }

    void printDraftShowsTheSignatureControlsOnlyWithUseSignature_data() {
        QTest::addColumn<bool>("useSignature");
        QTest::newRow("Use Signature ticked") << true;
        QTest::newRow("Use Signature off") << false;
    }
    // "Load Signature", "Sig A" and "Sig B" follow "Use Signature" in print mode too: when the
    // window opens, after a failed print brings the buttons back, and after the layout editor.
    void printDraftShowsTheSignatureControlsOnlyWithUseSignature() {
        QFETCH(bool, useSignature);
        Fixture f;
        f.lines.put(PrefLine::UseSignature, useSignature ? "Use Signature" : "");
        f.make();
        CheckFormWindow& w = *f.window;
        test::RecordingMessages messages;
        test::RecordingPointer pointer;
        // How many of the three controls show: all or none.
        const auto shown = [&w] {
            const CheckPrintMode& mode = *w.printMode();
            return int(!mode.loadSignatureButton()->parentWidget()->isHidden()) + int(!mode.sigAOption()->isHidden()) +
                   int(!mode.sigBOption()->isHidden());
        };
        w.showComposed(f.composed(), Date{2026, 3, 7});
        // On opening, the controls follow Use Signature.
        QCOMPARE(shown(), useSignature ? 3 : 0);

        const auto nowhere = f.folder / "no-such-folder" / "check.pdf";
        CheckPrintMode::setPrintDialogRunner([nowhere](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(nowhere.string()));
            return true;
        });
        // A job that cannot start brings the buttons back, with the signature controls as before.
        click(w.printMode()->printButton());
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(!w.printMode()->printButton()->parentWidget()->isHidden());
        QCOMPARE(shown(), useSignature ? 3 : 0);

        // Switching it in the layout editor and cancelling takes the switch and the controls back.
        w.openLayoutEditor();
        // Toggling the switch in the editor shows or hides the print-mode controls at once; Cancel
        // puts both back.
        w.preferencesPanel()->useSignatureBox()->click();
        QCOMPARE(shown(), useSignature ? 0 : 3);
        click(w.layoutEditor()->cancelButton());
        w.showComposed(f.composed(), Date{2026, 3, 7});
        QCOMPARE(shown(), useSignature ? 3 : 0);
    }

    // A check paper's texts and address items: boxes in the editor that drag (their band items
    // following, lower-left corner to lower-left corner) and go with Delete, kept in Fernvale.ini
    // by Save, and in print mode the items with the payee's address and no boxes.
    void extraItemsAreDraggedRemovedSavedAndPrinted() {
        Fixture f;
        // Each item reads kind;left;bottom;size;font, with the text last for Text items; lines end
        // in CRLF as the file keeps them.
        f.folder.write("Fernvale.ini", "[CheckItems]\r\nItem1=Text;100;300;10;DejaVu Sans;VOID AFTER 90 DAYS\r\n"
                                       "Item2=Address;500;200;9;DejaVu Sans\r\n");
        f.make();
        CheckFormWindow& w = *f.window;
        CheckBandView& view = *w.bandView();
        // Both lines from Fernvale.ini become items when the window is built.
        QCOMPARE(view.extraItemCount(), std::size_t(2));
        w.openLayoutEditor();
        // The editor names the items' boxes extraBox0, extraBox1 and so on, in file order.
        auto* text = w.findChild<QLabel*>(QStringLiteral("extraBox0"));
        auto* address = w.findChild<QLabel*>(QStringLiteral("extraBox1"));
        QVERIFY(text && address);
        QVERIFY(text->isVisible() && address->isVisible());
        // QRect::bottomLeft() reports the last row inside the box, top + height - 1, so adding 1
        // gives the bottom the file holds.
        QCOMPARE(text->geometry().bottomLeft() + QPoint(0, 1), QPoint(100, 300));
        QCOMPARE(text->text(), QStringLiteral("VOID AFTER 90 DAYS"));
        QCOMPARE(address->geometry().bottomLeft() + QPoint(0, 1), QPoint(500, 200));
        // The address box is as high as the four lines an address prints.
        QCOMPARE(address->height(), 4 * QFontMetrics(address->font()).height());

        // Dragging the address box by (-20, 15) moves its item from (500, 200) to left 480 and
        // bottom 215.
        drag(address, QPoint(-20, 15));
        QCOMPARE(view.extraItems()[1].left, 480);
        QCOMPARE(view.extraItems()[1].bottom, 215);
        drag(text, QPoint(10, -5));
        // The text item follows its box's lower-left corner: (100, 300) plus (10, -5) is (110,
        // 295).
        QLabel* textItem = view.extraItemLabel(0);
        QCOMPARE(textItem->geometry().bottomLeft() + QPoint(0, 1), QPoint(110, 295));
        QVERIFY(textItem->isVisible());
        // Delete on an extra box removes that item; the address item moves up to index 0.
        QTest::keyClick(text, Qt::Key_Delete);
        QCOMPARE(view.extraItemCount(), std::size_t(1));
        QCOMPARE(view.extraItems()[0].kind, ExtraItemKind::PayeeAddress);
        // The fields' boxes do not go.
        f.box(2)->setFocus();
        // Delete on a field's box leaves the box in place.
        QTest::keyClick(f.box(2), Qt::Key_Delete);
        QVERIFY(f.box(2)->isVisible());

        // Save writes the items renumbered from 1, so only an Item1 line for the address remains.
        click(w.layoutEditor()->saveButton());
        const std::string settings = f.folder.read("Fernvale.ini");
        QVERIFY2(settings.find("[CheckItems]\r\nItem1=Address;480;215;9;DejaVu Sans\r\n") != std::string::npos,
                 settings.c_str());
        QVERIFY(settings.find("Item2") == std::string::npos);

        InstallationCheck check = f.composed();
        // A composed check may carry the payee's address lines for the address item.
        check.payeeAddress = {"Acme Supplies", "1 Main Street"};
        w.showComposed(check, Date{2026, 3, 7});
        // In print mode the editor's boxes hide while the items show.
        QVERIFY(!w.findChild<QLabel*>(QStringLiteral("extraBox0"))->isVisible());
        QLabel* addressItem = view.extraItemLabel(0);
        QVERIFY(addressItem->isVisible());
        // The address lines are joined with newlines, and the item keeps the dragged lower-left
        // corner.
        QCOMPARE(addressItem->text(), QStringLiteral("Acme Supplies\n1 Main Street"));
        QCOMPARE(addressItem->geometry().bottomLeft() + QPoint(0, 1), QPoint(480, 215));
        answerDialogWithPdf(f.folder / "address.pdf", 300);
        click(w.printMode()->printButton());
        const auto words = test::pdfWords(f.folder / "address.pdf");
        QVERIFY(std::any_of(words.begin(), words.end(), [](const test::PdfWord& word) { return word.text == "Main"; }));
    }

    void aSavedLayoutIsTheLayoutPrinted() {
        Fixture f;
        CheckFormWindow& w = *f.window;
        w.openLayoutEditor();
        drag(f.box(2), QPoint(40, -20));
        drag(f.box(5), QPoint(-10, 25));
        click(w.layoutEditor()->saveButton());
        PreferenceLines saved;
        QVERIFY(saved.load(f.folder / "prefs.dat"));

        // At 1200 dpi one dot is 72 / 1200 = 0.06 points, the tolerance in the checks below.
        constexpr int kDpi = 1200;
        answerDialogWithPdf(f.folder / "layout.pdf", kDpi);
        w.showComposed(f.composed(), Date{2026, 3, 7});
        click(w.printMode()->printButton());
        const auto words = test::pdfWords(f.folder / "layout.pdf");
        // Each pair is a box index and a word of that field as composed.
        const std::pair<int, std::string> fields[] = {{2, "Acme"}, {5, "Rent"}, {3, "1234.50"}};
        for (const auto& field : fields) {
            const auto& [k, text] = field;
            const auto it = std::find_if(words.begin(), words.end(),
                                         [&](const test::PdfWord& word) { return word.text == field.second; });
            QVERIFY(it != words.end());
            // The saved lines give each box's left and top, converted to dots at the printer's
            // resolution.
            const int left = *saved.getInteger(PrefLine::FirstLeft + std::size_t(k));
            const int top = *saved.getInteger(PrefLine::FirstTop + std::size_t(k));
            const double dot = 72.0 / kDpi;
            // The word starts within one dot of the saved left; x is compared with no margin
            // added.
            QVERIFY(std::abs(it->xMin - pixelsToDots(left, kDpi) * dot) <= dot + 0.01);
            // The word's top is the saved top plus 18 points, the quarter-inch top margin the
            // dialog set.
            QVERIFY(std::abs(it->yMin - (pixelsToDots(top, kDpi) * dot + 18.0)) <= dot + 0.01);
        }
    }

    void formWhileInPrintModeSwitchesToLayoutWithoutBlocking() {
        Fixture f;
        CheckFormWindow& w = *f.window;
        w.showComposed(f.composed(), Date{2026, 3, 7});
        w.openLayoutEditor();
        QVERIFY(w.isLayoutMode());
        // Opened from print mode the editor does not block, unlike one opened on its own.
        QCOMPARE(w.windowModality(), Qt::NonModal);
        QVERIFY(!f.box(1)->isHidden());
        // The editor shows the box's label "Date" again, not the entry's date.
        QCOMPARE(f.box(1)->text(), QStringLiteral("Date"));
        click(w.layoutEditor()->cancelButton());
        QVERIFY(!w.isVisible());
    }

    void theCheckNumberBoxFollowsItsSwitchAfterPrintMode_data() {
        QTest::addColumn<bool>("numberOn");
        QTest::addColumn<bool>("printed");
        QTest::newRow("ticked, printed") << true << true;
        QTest::newRow("ticked, print cancelled") << true << false;
        QTest::newRow("unticked, printed") << false << true;
    }
    // Print mode hides every box; the editor opened afterwards shows the check number box again
    // when "Print Check No" is ticked, so it can still be dragged.
    void theCheckNumberBoxFollowsItsSwitchAfterPrintMode() {
        QFETCH(bool, numberOn);
        QFETCH(bool, printed);
        Fixture f;
        // The check number switch is on only when this line holds PrefWord::PrintCheckNo.
        f.lines.put(PrefLine::PrintCheckNo, numberOn ? PrefWord::PrintCheckNo : "");
        f.make();
        CheckFormWindow& w = *f.window;
        w.showComposed(f.composed(), Date{2026, 3, 7});
        // Print mode hides box 0 whatever the switch says.
        QVERIFY(f.box(0)->isHidden());
        if (printed) {
            answerDialogWithPdf(f.folder / "check.pdf", 300);
            click(w.printMode()->printButton());
        } else {
            click(w.printMode()->cancelButton());
        }
        QVERIFY(!w.isVisible());

        w.openLayoutEditor();
        // Whether the print ran or was cancelled, the editor shows box 0 and its report label just
        // as the switch says.
        QCOMPARE(f.box(0)->isHidden(), !numberOn);
        QCOMPARE(w.bandView()->report().label(CheckFieldId::CheckNumber).visible, numberOn);
        if (!numberOn)
            return;
        // Back in the editor, box 0 shows its label rather than the check's number, and drags with
        // its band item.
        QCOMPARE(f.box(0)->text(), QStringLiteral("Check #"));
        const QPoint before = f.boxPos(0);
        drag(f.box(0), QPoint(12, 5));
        QCOMPARE(f.boxPos(0), before + QPoint(12, 5));
        QCOMPARE(w.bandView()->item(CheckFieldId::CheckNumber)->pos(), f.boxPos(0));
        click(w.layoutEditor()->cancelButton());
    }

    void testPrintsAreNeverRecorded() {
        Fixture f;
        // An address item with no address to show in print mode, but the sample address in layout
        // mode.
        f.folder.write("Fernvale.ini", "[CheckItems]\r\nItem1=Address;100;300;10;DejaVu Sans\r\n");
        f.make();
        CheckFormWindow& w = *f.window;
        // Print mode: the check being written, marked as a test.
        w.showComposed(f.composed(), Date{2026, 3, 7});
        int dialogs = 0;
        answerDialogWithPdf(f.folder / "test.pdf", 600, &dialogs);
        // The test print asks the dialog just like a real print.
        click(w.printMode()->testPrintButton());
        QCOMPARE(dialogs, 1);
        auto words = test::pdfWords(f.folder / "test.pdf");
        const auto has = [&words](const char* text) {
            return std::any_of(words.begin(), words.end(),
                               [text](const test::PdfWord& word) { return word.text == text; });
        };
        // The test marking and the entry's own texts both print, along with "mm" and "in".
        QVERIFY(has("TEST") && has("NOT") && has("CHECK"));
        QVERIFY(has("Acme") && has("1234.50"));
        QVERIFY(has("mm") && has("in"));
        // The payee has no address here.
        QVERIFY(!has("Sampletown"));
        // Nothing is recorded, cleared or restored, and the window stays in print mode.
        QVERIFY(!f.committed);
        QCOMPARE(f.cleared, 0);
        QCOMPARE(f.placeholders, 0);
        // The window stays for the real print.
        QVERIFY(w.isVisible());
        QVERIFY(!w.printMode()->printButton()->parentWidget()->isHidden());
        click(w.printMode()->cancelButton());

        // Layout mode: the sample entries.
        w.openLayoutEditor();
        // The layout editor has its own test print button.
        QVERIFY(!w.layoutEditor()->testPrintButton()->parentWidget()->isHidden());
        answerDialogWithPdf(f.folder / "layout-test.pdf", 300, &dialogs);
        click(w.layoutEditor()->testPrintButton());
        // The same counter is passed again, so the second dialog brings it to 2.
        QCOMPARE(dialogs, 2);
        words = test::pdfWords(f.folder / "layout-test.pdf");
        // The layout test print uses the sample entries, with the sample payee's amount 1234.56.
        QVERIFY(has("TEST") && has("Sample") && has("Payee"));
        QVERIFY(has("1234.56"));
        // The address item shows the sample payee's address.
        QVERIFY(has("Sampletown"));
        QVERIFY(w.isLayoutMode());
        QVERIFY(!f.committed);
        click(w.layoutEditor()->cancelButton());
    }

    // Test prints and calibration pages say where they went, as do checks printed to a file, and
    // the next print dialog, in this run or the next, opens there.
    void printsSayWhereTheyWentAndTheDialogOpensThereNextTime() {
        Fixture f;
        CheckFormWindow& w = *f.window;
        w.showComposed(f.composed(), Date{2026, 3, 7});
        const auto test = f.folder / "test.pdf";
        answerDialogWithPdf(test, 300);
        // A test print to a file says where it went, in exactly one message.
        click(w.printMode()->testPrintButton());
        const QString testPath = QString::fromStdString(test.string());
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("The test print went to the file %1.").arg(testPath)});
        click(w.printMode()->cancelButton());

        // The next run: a new window opens its dialog on the file, and a cancelled dialog says nothing.
        f.make();
        QString offered;
        // Notes the file the dialog was offered, if it was set to PDF, then cancels.
        CheckPrintMode::setPrintDialogRunner([&offered](QPrinter& printer, QWidget*) {
            offered = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
            return false;
        });
        f.window->showComposed(f.composed(), Date{2026, 3, 7});
        click(f.window->printMode()->testPrintButton());
        QCOMPARE(offered, testPath);
        // The cancelled dialog added no message; there is still the one from the first test print.
        QCOMPARE(f.messages.shown.size(), 1);

        const auto check = f.folder / "check.pdf";
        answerDialogWithPdf(check, 300);
        // A check printed to a file is recorded and says where it went.
        click(f.window->printMode()->printButton());
        QVERIFY(f.committed);
        QCOMPARE(f.messages.texts().last(),
                 QStringLiteral("The check went to the file %1.").arg(QString::fromStdString(check.string())));
        // The file goes into Fernvale.ini as CheckFormFile, with a CRLF ending, for the next run.
        QVERIFY(f.folder.read("Fernvale.ini").find("CheckFormFile=" + check.string() + "\r\n") != std::string::npos);

        // The calibration page uses the runner still in force, so it too goes to check.pdf and
        // says so.
        f.window->printCalibrationPage();
        QCOMPARE(
            f.messages.texts().last(),
            QStringLiteral("The calibration page went to the file %1.").arg(QString::fromStdString(check.string())));
    }

    void placementIsTypedSavedAndPrinted() {
        Fixture f;
        CheckFormWindow& w = *f.window;
        w.openLayoutEditor();
        click(w.layoutEditor()->prefsButton());
        PreferencesPanel& panel = *w.preferencesPanel();
        QVERIFY(panel.offsetXBox()->isVisible());
        // Each offset is typed over the selected text and committed by Tab.
        for (auto [box, text] : {std::pair{panel.offsetXBox(), "2.5"}, std::pair{panel.offsetYBox(), "-1.0"}}) {
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QString::fromLatin1(text));
            QTest::keyClick(box, Qt::Key_Tab);
        }
        // Letter, Legal, A4 and Top, Middle, Bottom: two steps down and one.
        panel.paperPicker()->setFocus();
        QTest::keyClick(panel.paperPicker(), Qt::Key_Down);
        QTest::keyClick(panel.paperPicker(), Qt::Key_Down);
        panel.positionPicker()->setFocus();
        QTest::keyClick(panel.positionPicker(), Qt::Key_Down);
        // The offsets are held in tenths of a millimetre: 2.5 mm is 25 and -1.0 mm is -10.
        QCOMPARE(w.placement(), (PrintPlacement{25, -10, PaperSize::A4, CheckPosition::Middle}));
        click(w.layoutEditor()->saveButton());
        // Save writes the placement in a [Printing] section, the offsets in millimetres with one
        // decimal.
        const std::string ini = f.folder.read("Fernvale.ini");
        QVERIFY(ini.find("[Printing]\r\nOffsetXmm=2.5\r\nOffsetYmm=-1.0\r\nPaper=A4\r\nCheckPosition=Middle\r\n") !=
                std::string::npos);

        // Cancel takes typed offsets back to what the file holds.
        w.openLayoutEditor();
        click(w.layoutEditor()->prefsButton());
        panel.offsetXBox()->setFocus();
        panel.offsetXBox()->selectAll();
        // A typed 9 becomes 90 tenths at once, before Save or Cancel.
        QTest::keyClicks(panel.offsetXBox(), QStringLiteral("9"));
        QTest::keyClick(panel.offsetXBox(), Qt::Key_Tab);
        QCOMPARE(w.placement().offsetXTenthsMm, 90);
        click(w.layoutEditor()->cancelButton());
        // Cancel gives back the saved offsets, paper and position.
        QCOMPARE(w.placement(), (PrintPlacement{25, -10, PaperSize::A4, CheckPosition::Middle}));

        // The print dialog starts on A4, and the check prints on A4, a third of it down.
        std::optional<QPageSize::PageSizeId> offered;
        const auto pdf = f.folder / "placed.pdf";
        // Notes the page size the dialog starts on before answering it.
        CheckPrintMode::setPrintDialogRunner([&offered, pdf](QPrinter& printer, QWidget*) {
            offered = printer.pageLayout().pageSize().id();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            printer.setResolution(600);
            return true;
        });
        w.showComposed(f.composed(), Date{2026, 3, 7});
        click(w.printMode()->printButton());
        QCOMPARE(offered, std::optional(QPageSize::A4));
        const auto size = test::pdfPageSize(pdf);
        QVERIFY(size);
        // A4 is 210 by 297 mm, 595.3 by 841.9 points at 72 points to the inch.
        QVERIFY(std::abs(size->first - 595.3) < 0.5 && std::abs(size->second - 841.9) < 0.5);
        const auto words = test::pdfWords(pdf);
        const auto it =
            std::find_if(words.begin(), words.end(), [](const test::PdfWord& word) { return word.text == "Rent"; });
        QVERIFY(it != words.end());
        // The memo box's left, 54 pixels, is 337.5 -> 338 dots at 600 dpi from the paper's edge;
        // 2.5 mm more is 59 dots.
        const double dot = 72.0 / 600;
        QVERIFY(std::abs(it->xMin - (338 + 59) * dot) <= dot + 0.02);
        // Below the middle of the sheet's top third: 297 mm / 3 - 1 mm = 98 mm = 277.8 points.
        QVERIFY(it->yMin > 277.8);
        // A print placed on A4 is recorded like any other.
        QVERIFY(f.committed);
    }

    void aQueueThatRefusesTheJobRecordsNothing() {
        // Needs a reachable CUPS server; without one the test is skipped, not failed.
        if (!test::testCupsQueue())
            QSKIP(test::kNoCupsServer);
        Fixture f;
        CheckFormWindow& w = *f.window;
        test::RecordingMessages messages;
        test::RecordingPointer pointer;
        // A fresh queue name per run.
        const std::string queue = test::uniqueJobToken("FernvaleRefusing");
        // Creates a queue on the cups-pdf backend, then makes it refuse jobs.
        QCOMPARE(test::runCommand("lpadmin -p " + queue +
                                  " -E -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null"),
                 0);
        QCOMPARE(test::runCommand("cupsreject " + queue), 0);
        w.showComposed(f.composed(), Date{2026, 3, 7});
        CheckPrintMode::setPrintDialogRunner([queue](QPrinter& printer, QWidget*) {
            printer.setPrinterName(QString::fromStdString(queue));
            return true;
        });
        click(w.printMode()->printButton());
        // The queue is removed before the checks, since a failing QCOMPARE returns from the test
        // and would leave it behind.
        test::runCommand("lpadmin -x " + queue);
        QCOMPARE(messages.shown.size(), 1);
        // The message names the refusing queue's state and says nothing was recorded.
        QVERIFY(messages.shown[0].second.contains(QStringLiteral("not accepting jobs")));
        QVERIFY(messages.shown[0].second.contains(QStringLiteral("Nothing was recorded")));
        QVERIFY(!f.committed);
        QCOMPARE(f.cleared, 0);
        QCOMPARE(f.placeholders, 0);
        // After the refusal the window stays with its Print button for another try.
        QVERIFY(w.isVisible());
        QVERIFY(!w.printMode()->printButton()->parentWidget()->isHidden());
    }
};

// Provides main(), which creates the application object the widgets need and runs every private
// slot above as a test.
QTEST_MAIN(CheckFormWindowTest)
#include "CheckFormWindowTest.moc"
