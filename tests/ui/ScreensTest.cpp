// SPDX-License-Identifier: GPL-3.0-or-later
// Every window on a small screen: run on a 1366x768 screen at the scale factor the test's
// environment sets (QT_SCALE_FACTOR), each window fits, its texts are the desktop's size, every
// control has an accessible name, Escape cancels, and the keyboard reaches the main actions.

#include "core/legend/Archive.h"
#include "core/platform/BuildInfo.h"
#include "core/prefs/CheckFormSettings.h"
#include "support/EntryPanelDriving.h"
#include "support/FixedPitchMeasurer.h"
#include "support/MainWindowParts.h"
#include "support/PdfReadback.h"
#include "support/ScratchInstallation.h"
#include "support/TempFolder.h"
#include "support/TestLegend.h"
#include "support/UiTestSupport.h"
#include "support/WindowChecks.h"
#include "ui/app/MainWindow.h"
#include "ui/app/PassphrasePanel.h"
#include "ui/checkform/CheckBandView.h"
#include "ui/checkform/CheckFormWindow.h"
#include "ui/checkform/LayoutEditor.h"
#include "ui/checkform/LayoutHelpPanel.h"
#include "ui/checkform/PreferencesPanel.h"
#include "ui/envelope/EnvelopeWindow.h"
#include "ui/legend/ArchiveWindow.h"
#include "ui/legend/LegendCalendarPanel.h"
#include "ui/legend/LegendController.h"
#include "ui/legend/PayeeListWindow.h"
#include "ui/signature/SignatureMakerWindow.h"

#include <QAction>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

using namespace fernvale;

namespace {

Legend someLegend() {
    Legend legend;
    legend.setCell(0, LegendColumn::Number, "1001");
    legend.setCell(0, LegendColumn::Date, "03/01/2026");
    legend.setCell(0, LegendColumn::Amount, "-25.00");
    legend.setCell(0, LegendColumn::Transaction, "Acme   : Account 7");
    return legend;
}

struct Installation : test::ScratchInstallation {
    Installation() : ScratchInstallation(someLegend(), "Acme;Account 7\r\n") {
        (void)saveArchive(path(), {"1000   02/20/2026    -20.00  Bookshop   : Gift"});
    }
};

// The main window of an installation; documents it was asked to open are kept in `opened`.
struct Program {
    Installation install;
    test::TempFolder programFolder;
    QList<QUrl> opened;
    std::unique_ptr<MainWindow> window;

    // `settings`, when given, is the Fernvale.ini the window starts from. `documentOpener`: the
    // program that opens documents; empty: they are recorded in `opened`.
    explicit Program(bool withPassphrase = true, const std::string& settings = {}, const QString& documentOpener = {}) {
        if (!settings.empty())
            install.folder.write("Fernvale.ini", settings);
        MainWindowContext context;
        context.folder = install.path();
        context.today = [] { return Date{2026, 3, 7}; };
        context.storedPassphrase = [withPassphrase] {
            return withPassphrase ? std::optional<std::string>("MFRGGZDFMZTWQ2LK") : std::nullopt;
        };
        context.findFont = [](const std::string& name) { return std::optional<std::string>(name); };
        context.systemWideHotKey = false;
        context.programFolder = programFolder.path();
        if (documentOpener.isEmpty()) {
            context.openDocument = [this](const QUrl& url) {
                opened << url;
                return true;
            };
        }
        context.documentOpener = documentOpener;
        window = std::make_unique<MainWindow>(std::move(context));
    }
    void show() {
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTRY_VERIFY(window->isLegendLoaded());
    }
};

// The check form of one installation, for printing: a check composed at a fixed pitch.
struct CheckForm {
    // A check printed to a file says where it went.
    test::RecordingMessages messages;
    test::TempFolder folder;
    PreferenceLines lines = defaultPreferenceLines();
    std::unique_ptr<CheckFormWindow> window;
    Legend legend;
    std::optional<LegendDocument> document;
    std::optional<Legend> committed;

    CheckForm() {
        window = std::make_unique<CheckFormWindow>(
            lines, [](const std::string& name) { return std::optional<std::string>(name); });
        window->setPreferencesFile(folder / "prefs.dat");
        CheckFormHost host;
        host.legendSwitches = [] { return LegendSwitches{true, false}; };
        host.legend = [this] { return test::openTestLegend(document, folder.path(), legend, committed); };
        window->setHost(std::move(host));
    }
    InstallationCheck composed() const {
        const CheckEntry entry{"1234.50", "Acme Supplies", "Rent", "1001", Date{2026, 3, 7}};
        return composeInstallationCheck(entry, lines, window->settings(), LocaleFormat::enUS(),
                                        test::FixedPitchMeasurer(7), {}, LinuxMachineIdentity())
            .value();
    }
    QLineEdit* box(CheckFieldId field) const { return window->bandView()->box(field); }
};

// Points the print dialog at a PDF file at 600 dots per inch.
void answerDialogWithPdf(const QString& file) {
    CheckPrintMode::setPrintDialogRunner([file](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setResolution(600);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                          QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
        return true;
    });
}

// The check printed by a check form of its own, in this process; 0 when it was printed.
int printCheckTo(const QString& file) {
    CheckForm form;
    form.window->showComposed(form.composed(), Date{2026, 3, 7});
    answerDialogWithPdf(file);
    form.window->printCheck();
    return form.committed ? 0 : 1;
}

// A PDF's bytes without its creation date, the one thing two prints of one check may differ in.
std::string pdfWithoutDate(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return std::regex_replace(bytes.str(), std::regex(R"(/CreationDate \(D:[^)]*\))"), "/CreationDate ()");
}

// Runs `check` on the modal window that `open` opens, then closes it with Escape.
template <typename Open, typename Check> void whileModal(Open open, Check check) {
    bool checked = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        check(modal);
        checked = true;
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    open();
    QVERIFY(checked);
}

// True when nothing was found; otherwise each finding is logged.
bool noneFound(const QStringList& found) {
    for (const QString& each : found)
        qWarning("%s", qPrintable(each));
    return found.isEmpty();
}

bool shownWhole(QWidget* widget) {
    return widget->isVisible() &&
           widget->window()->rect().contains(QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()));
}

} // namespace

class ScreensTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        CheckPrintMode::setPrintDialogRunner([](QPrinter&, QWidget*) { return false; });
    }

    void theScreenIsTheOneUnderTest() {
        // 1366 by 768 device pixels at the scale factor under test.
        const double scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QVERIFY(qAbs(screen.width() * scale - 1366) < 2);
        QVERIFY(qAbs(screen.height() * scale - 768) < 2);
    }

    void everyWindowFitsTheScreen() {
        Program program;
        program.show();
        MainWindow& main = *program.window;
        QVERIFY(test::fitsScreen(&main));

        program.window->legendController()->calendarPanel()->show();
        QVERIFY(shownWhole(program.window->legendController()->calendarPanel()));

        whileModal([&] { main.payeeListWindow()->exec(); }, [](QWidget* payees) { QVERIFY(test::fitsScreen(payees)); });
        whileModal([&] { main.legendController()->archiveWindow()->exec(); },
                   [](QWidget* archive) { QVERIFY(test::fitsScreen(archive)); });
        test::RecordingPointer pointer;
        whileModal([&] { QMessageBox::warning(&main, QStringLiteral("Warning"), QStringLiteral("A warning")); },
                   [](QWidget* box) { QVERIFY(test::fitsScreen(box)); });
        // Windows laid out by the desktop's font: whole where they fit, otherwise scrolling with
        // their buttons in view.
        const auto fitsWithButtons = [](QWidget* window) {
            QTRY_VERIFY(test::fitsScreen(window));
            // The buttons outside what scrolls.
            const QWidget* scrolled = window->findChild<QWidget*>(QStringLiteral("scrolledContent"));
            for (QPushButton* button : window->findChildren<QPushButton*>())
                if (button->isVisibleTo(window) && !button->objectName().startsWith(QLatin1String("qt_")) &&
                    !(scrolled && scrolled->isAncestorOf(button)))
                    QVERIFY2(shownWhole(button) &&
                                 window->rect().contains(QRect(button->mapTo(window, QPoint(0, 0)), button->size())),
                             qPrintable(test::describeWidget(button)));
        };
        whileModal([&] { test::convertAction(main)->trigger(); }, fitsWithButtons);
        whileModal(
            [&] {
                SignatureMakerWindow maker(program.install.path(), "suffix", &main);
                maker.exec();
            },
            fitsWithButtons);
        whileModal([&] { main.envelopeWindow()->exec(); }, fitsWithButtons);

        // The check form: whole where the screen has room, otherwise smaller with the band
        // scrolling; its buttons always in view.
        test::amountBox(main)->setText(QStringLiteral("12.00"));
        QVERIFY(test::enterPayee(main, QStringLiteral("Acme")));
        test::checkNumberBox(main)->setText(QStringLiteral("1050"));
        main.printCheck();
        CheckFormWindow* form = main.checkForm();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(test::fitsScreen(form));
        const QSize available = form->screen()->availableGeometry().size();
        QScrollArea* scroll = form->bandScrollArea();
        if (available.width() >= form->naturalSize().width() + 16 &&
            available.height() >= form->naturalSize().height() + 48) {
            QCOMPARE(form->size(), form->naturalSize());
            QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        } else {
            QVERIFY(form->width() < form->naturalSize().width() || form->height() < form->naturalSize().height());
            QVERIFY(scroll->horizontalScrollBar()->maximum() > 0 || scroll->verticalScrollBar()->maximum() > 0);
            // The band scrolls; its top-left corner shows first.
            QCOMPARE(scroll->horizontalScrollBar()->value(), 0);
            QCOMPARE(scroll->verticalScrollBar()->value(), 0);
        }
        // The button row: each whole, none cut by the window's edge.
        for (QPushButton* button : {form->printMode()->printButton(), form->printMode()->cancelButton(),
                                    form->printMode()->testPrintButton()}) {
            QVERIFY2(shownWhole(button), qPrintable(button->text()));
            QVERIFY2(form->rect().contains(QRect(button->mapTo(form, QPoint(0, 0)), button->size())),
                     qPrintable(button->text()));
            QVERIFY2(button->width() >= button->fontMetrics().horizontalAdvance(button->text()),
                     qPrintable(button->text()));
        }
        form->cancelPrint();

        form->openLayoutEditor();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(test::fitsScreen(form));
        LayoutEditor* editor = form->layoutEditor();
        for (QWidget* control :
             {static_cast<QWidget*>(editor->saveButton()), static_cast<QWidget*>(editor->cancelButton()),
              static_cast<QWidget*>(editor->helpButton()), static_cast<QWidget*>(editor->prefsButton()),
              static_cast<QWidget*>(editor->checkPaperButton()), editor->nudgePad()})
            QVERIFY2(shownWhole(control), qPrintable(control->objectName()));
        editor->prefsButton()->click();
        QVERIFY(shownWhole(form->preferencesPanel()));
        editor->helpButton()->click();
        QVERIFY(shownWhole(form->helpPanel()));
        editor->cancelButton()->click();
        QVERIFY(!form->isVisible());

        Program firstStart(false);
        firstStart.window->show();
        firstStart.window->activate();
        PassphrasePanel* panel = firstStart.window->passphrasePanel();
        QVERIFY(test::fitsScreen(firstStart.window.get()));
        for (QWidget* control : {static_cast<QWidget*>(panel->label()), static_cast<QWidget*>(panel->entryBox()),
                                 static_cast<QWidget*>(panel->okButton())})
            QVERIFY(shownWhole(control));
        QVERIFY(panel->label()->geometry().bottom() < panel->entryBox()->y());
    }

    // A main window placed at 100 % comes back at the scale under test: wholly on the screen,
    // moved but the size of its design where that fits, and exactly where it was stored when it
    // lies on the screen there.
    void aRestoredMainWindowLiesWhollyOnTheScreen_data() {
        QTest::addColumn<QPoint>("stored");
        QTest::newRow("placed at 248,154 at 100 %") << QPoint(248, 154);
        QTest::newRow("near the corner") << QPoint(20, 10);
        QTest::newRow("past the lower right corner") << QPoint(1300, 700);
        QTest::newRow("above and left of the screen") << QPoint(-500, -300);
    }
    void aRestoredMainWindowLiesWhollyOnTheScreen() {
        QFETCH(QPoint, stored);
        Program program(true, "[Form1]\r\nLeft=" + std::to_string(stored.x()) +
                                  "\r\nTop=" + std::to_string(stored.y()) + "\r\n");
        program.show();
        MainWindow& main = *program.window;
        QTRY_VERIFY(test::fitsScreen(&main));
        const QRect available = main.screen()->availableGeometry();
        const QSize design = main.sizeHint();
        const QSize frame = main.frameGeometry().size() - main.size();
        if (available.width() >= design.width() + frame.width() &&
            available.height() >= design.height() + frame.height()) {
            QCOMPARE(main.size(), design);
            if (available.contains(QRect(stored, design + frame)))
                QCOMPARE(main.pos(), stored);
        } else {
            // Smaller than its design only where the screen is; the legend then scrolls.
            QVERIFY(main.width() == available.width() - frame.width() ||
                    main.height() == available.height() - frame.height());
        }
    }

    void textIsNoSmallerThanTheDesktops() {
        Program program;
        program.show();
        MainWindow& main = *program.window;
        main.legendController()->calendarPanel()->show();
        QVERIFY(noneFound(test::widgetsWithSmallText(&main)));
        QVERIFY(noneFound(test::widgetsWithSmallText(main.payeeListWindow())));
        QVERIFY(noneFound(test::widgetsWithSmallText(main.legendController()->archiveWindow())));

        // The band shows the check at its printed size; everything around it is a control.
        CheckFormWindow* form = main.checkForm();
        form->openLayoutEditor();
        form->layoutEditor()->prefsButton()->click();
        form->layoutEditor()->helpButton()->click();
        QVERIFY(noneFound(test::widgetsWithSmallText(form, {form->bandView()})));
        form->cancelLayout();

        Program firstStart(false);
        firstStart.window->show();
        firstStart.window->activate();
        QVERIFY(noneFound(test::widgetsWithSmallText(firstStart.window.get())));
    }

    void everyControlHasAnAccessibleName() {
        Program program;
        MainWindow& main = *program.window;
        QVERIFY(noneFound(test::controlsWithoutAccessibleName(&main)));
        QVERIFY(noneFound(test::controlsWithoutAccessibleName(main.payeeListWindow())));
        QVERIFY(noneFound(test::controlsWithoutAccessibleName(main.legendController()->archiveWindow())));
        // The field boxes are the check's picture: each is named by its field.
        QVERIFY(noneFound(test::controlsWithoutAccessibleName(main.checkForm())));
        const QLineEdit* payeeBox = main.checkForm()->bandView()->box(CheckFieldId::Payee);
        QCOMPARE(payeeBox->accessibleName(), QStringLiteral("Pay to the order of"));
    }

    void escapeCancelsEveryDialog() {
        Program program;
        program.show();
        MainWindow& main = *program.window;

        // The payee list: typed text is dropped and com.dat stays.
        const std::string payees = program.install.folder.read("com.dat");
        whileModal([&] { QCOMPARE(main.payeeListWindow()->exec(), int(QDialog::Rejected)); },
                   [](QWidget* window) {
                       auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("payeeListText"));
                       text->moveCursor(QTextCursor::End);
                       QTest::keyClick(text, Qt::Key_Return);
                       QTest::keyClicks(text, QStringLiteral("New payee"));
                   });
        QCOMPARE(program.install.folder.read("com.dat"), payees);

        // A confirmation: Escape is Cancel.
        bool answer = true;
        whileModal([&] { answer = Messages::confirm(&main, QStringLiteral("Sure?")); }, [](QWidget*) {});
        QVERIFY(!answer);

        // The legend's calendar panel.
        LegendCalendarPanel* calendar = main.legendController()->calendarPanel();
        calendar->show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        auto* month = calendar->findChild<QCalendarWidget*>();
        month->setFocus();
        QTRY_VERIFY(calendar->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(calendar->isHidden());

        // The check form in print mode: closed, nothing printed.
        test::amountBox(main)->setText(QStringLiteral("12.00"));
        QVERIFY(test::enterPayee(main, QStringLiteral("Acme")));
        test::checkNumberBox(main)->setText(QStringLiteral("1050"));
        int dialogs = 0;
        CheckPrintMode::setPrintDialogRunner([&dialogs](QPrinter&, QWidget*) {
            ++dialogs;
            return false;
        });
        main.printCheck();
        CheckFormWindow* form = main.checkForm();
        form->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), form);
        QTest::keyClick(form, Qt::Key_Escape);
        QVERIFY(!form->isVisible());
        QCOMPARE(dialogs, 0);
        QCOMPARE(test::amountBox(main)->text(), QStringLiteral("12.00"));

        // The layout editor: a moved box goes back, prefs.dat is not written.
        const std::string prefs = program.install.folder.read("prefs.dat");
        form->openLayoutEditor();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QLineEdit* date = form->bandView()->box(CheckFieldId::Date);
        const QPoint before = date->pos();
        QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(3, 3));
        QTest::keyClick(date, Qt::Key_Right);
        QCOMPARE(date->pos(), before + QPoint(1, 0));
        QTest::keyClick(date, Qt::Key_Escape);
        QVERIFY(!form->isVisible());
        QCOMPARE(date->pos(), before);
        QCOMPARE(program.install.folder.read("prefs.dat"), prefs);
    }

    void userGuideThatCannotBeOpenedIsReportedWithItsPlace_data() {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<bool>("opens");
        // A browser that refuses to start (as some do for root) makes the opener fail.
        QTest::newRow("the opener fails") << QStringLiteral("false") << false;
        QTest::newRow("no opener installed") << QStringLiteral("/nonexistent/xdg-open") << false;
        QTest::newRow("the opener succeeds") << QStringLiteral("true") << true;
    }
    void userGuideThatCannotBeOpenedIsReportedWithItsPlace() {
        QFETCH(QString, opener);
        QFETCH(bool, opens);
        Program program(true, {}, opener);
        program.show();
        const std::filesystem::path guide = program.programFolder / std::string(kGuideBesideProgram);
        std::filesystem::create_directories(guide.parent_path());
        std::ofstream(guide) << "<html></html>";
        test::RecordingMessages messages;
        auto* opening = program.window->findChild<QProcess*>();
        QVERIFY(!opening);

        QTest::keyClick(program.window.get(), Qt::Key_F1);
        if (opens) {
            // The opener ran and ended, and nothing was said.
            QTRY_VERIFY(!program.window->findChild<QProcess*>());
            QVERIFY(messages.texts().isEmpty());
        } else {
            QTRY_COMPARE(messages.texts().size(), 1);
            const QString text = messages.texts().front();
            QVERIFY2(text.startsWith(QStringLiteral("The user guide could not be opened")), qPrintable(text));
            QVERIFY2(text.endsWith(QString::fromStdString(guide.lexically_normal().string())), qPrintable(text));
        }
    }

    void shortcutsReachTheMainActions() {
        Program program;
        program.show();
        MainWindow& main = *program.window;
        test::RecordingMessages messages;

        // F1 opens the user guide, wherever this installation keeps it.
        QTest::keyClick(&main, Qt::Key_F1);
        QCOMPARE(program.opened.size(), 0);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("The user guide is not installed.")});
        const std::filesystem::path guide = program.programFolder / std::string(kGuideBesideProgram);
        std::filesystem::create_directories(guide.parent_path());
        std::ofstream(guide) << "<html></html>";
        QTest::keyClick(&main, Qt::Key_F1);
        QCOMPARE(program.opened,
                 QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(guide.lexically_normal().string()))});
        QCOMPARE(test::helpAction(main)->text(), QStringLiteral("XP Help"));

        // Ctrl+P: the main window's Print, then the check form's.
        QTest::keyClicks(test::amountBox(main), QStringLiteral("12.00"));
        QVERIFY(test::enterPayee(main, QStringLiteral("Acme")));
        test::checkNumberBox(main)->clear();
        QTest::keyClicks(test::checkNumberBox(main), QStringLiteral("1002"));
        QTest::keyClick(test::amountBox(main), Qt::Key_P, Qt::ControlModifier);
        CheckFormWindow* form = main.checkForm();
        QTRY_VERIFY(form->isVisible());
        QVERIFY(!form->isLayoutMode());
        QVERIFY(QTest::qWaitForWindowActive(form));
        int dialogs = 0;
        CheckPrintMode::setPrintDialogRunner([&dialogs](QPrinter&, QWidget*) {
            ++dialogs;
            return false;
        });
        QTest::keyClick(form, Qt::Key_P, Qt::ControlModifier);
        QTRY_COMPARE(dialogs, 1);
        QTRY_VERIFY(!form->isVisible());

        // In the layout editor F1 is its Help.
        form->openLayoutEditor();
        QVERIFY(QTest::qWaitForWindowActive(form));
        QTest::keyClick(form, Qt::Key_F1);
        QTRY_VERIFY(form->helpPanel()->isVisible());
        QTest::keyClick(form, Qt::Key_F1);
        QTRY_VERIFY(form->helpPanel()->isHidden());
        form->cancelLayout();
    }

    void arrowKeysNudgeLikeTheNudgePad() {
        CheckForm f;
        CheckFormWindow& w = *f.window;
        w.openLayoutEditor();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QLineEdit* payee = f.box(CheckFieldId::Payee);
        QLineEdit* memo = f.box(CheckFieldId::Memo);
        const QPoint payeeAt = payee->pos();
        const QPoint memoAt = memo->pos();
        QTest::mouseClick(payee, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(payee->hasFocus());

        // Each key moves the chosen box one pixel, as each nudge button does, and its band item
        // follows; the other boxes stay.
        struct Step {
            Qt::Key key;
            QPoint by;
        };
        const Step steps[] = {
            {Qt::Key_Right, {1, 0}}, {Qt::Key_Left, {-1, 0}}, {Qt::Key_Up, {0, -1}}, {Qt::Key_Down, {0, 1}}};
        for (const Step& step : steps) {
            const QPoint at = payee->pos();
            QTest::keyClick(payee, step.key);
            QCOMPARE(payee->pos(), at + step.by);
            const QPoint afterKey = payee->pos();
            w.layoutEditor()->nudgeButton(step.by.x(), step.by.y())->click();
            QCOMPARE(payee->pos(), afterKey + step.by);
            QCOMPARE(w.bandView()->report().label(CheckFieldId::Payee).left, payee->x());
        }
        QCOMPARE(payee->pos(), payeeAt);
        QTest::keyClick(payee, Qt::Key_Right);
        QTest::keyClick(payee, Qt::Key_Right);
        QTest::keyClick(payee, Qt::Key_Down);
        QCOMPARE(payee->pos(), payeeAt + QPoint(2, 1));
        QCOMPARE(memo->pos(), memoAt);
        // The text cursor did not move: the keys went to the box's place, not its text.
        QCOMPARE(payee->cursorPosition(), 0);

        // With move-all on, every box moves.
        w.layoutEditor()->moveAllButton()->click();
        QTest::keyClick(payee, Qt::Key_Left);
        QCOMPARE(payee->pos(), payeeAt + QPoint(1, 1));
        QCOMPARE(memo->pos(), memoAt + QPoint(-1, 0));
        w.cancelLayout();
    }

    void theScrolledBandPrintsWhatTheWholeBandPrints() {
        // The same check printed by this process, its form scrolled to the band's far corner, and
        // by a process at 100 % on the same screen, its form showing the whole band.
        test::TempFolder folder;
        const QString scrolledPdf = QString::fromStdString((folder / "scrolled.pdf").string());
        const QString wholePdf = QString::fromStdString((folder / "whole.pdf").string());

        CheckForm form;
        CheckFormWindow& w = *form.window;
        w.showComposed(form.composed(), Date{2026, 3, 7});
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QScrollArea* scroll = w.bandScrollArea();
        scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        answerDialogWithPdf(scrolledPdf);
        w.printCheck();
        QVERIFY(form.committed);

        QProcess whole;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1"));
        whole.setProcessEnvironment(environment);
        whole.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--print-check-to"), wholePdf});
        QVERIFY(whole.waitForFinished(60000));
        QCOMPARE(whole.exitCode(), 0);

        const auto scrolledWords = test::pdfWords(folder / "scrolled.pdf");
        const auto wholeWords = test::pdfWords(folder / "whole.pdf");
        QVERIFY(scrolledWords.size() >= 5);
        QCOMPARE(scrolledWords.size(), wholeWords.size());
        for (std::size_t i = 0; i < wholeWords.size(); ++i) {
            QCOMPARE(scrolledWords[i].text, wholeWords[i].text);
            QCOMPARE(scrolledWords[i].xMin, wholeWords[i].xMin);
            QCOMPARE(scrolledWords[i].yMin, wholeWords[i].yMin);
        }
        QVERIFY(pdfWithoutDate(folder / "scrolled.pdf") == pdfWithoutDate(folder / "whole.pdf"));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--print-check-to")
        return printCheckTo(QString::fromLocal8Bit(argv[2]));
    ScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ScreensTest.moc"
