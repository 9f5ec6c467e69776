// SPDX-License-Identifier: GPL-3.0-or-later
// Shows every window of Fernvale in turn on a real display and takes a screenshot of the whole
// screen after each, so the windows can be looked at on a small screen and at a large scale:
//   ui_screen_tour <folder for the PNG files>
// screen_tour.sh runs it under Xvfb with a window manager at several scale factors.

#include "core/legend/Archive.h"
#include "core/legend/LegendFiles.h"
#include "qt/platform/FontCatalog.h"
#include "support/MainWindowParts.h"
#include "support/ScratchInstallation.h"
#include "ui/app/MainWindow.h"
#include "ui/checkform/CheckFormWindow.h"
#include "ui/checkform/LayoutEditor.h"
#include "ui/envelope/EnvelopeWindow.h"
#include "ui/legend/ArchiveWindow.h"
#include "ui/legend/LegendCalendarPanel.h"
#include "ui/legend/LegendController.h"
#include "ui/legend/PayeeListWindow.h"
#include "ui/signature/SignatureMakerWindow.h"
#include "ui/widgets/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

using namespace fernvale;

namespace {

// The output folder from argv[1], set in main before the first shoot.
QString g_folder;

// Lets the window manager place and the windows paint what was just shown.
void settle(int ms = 900) {
    // Spins a local event loop for `ms` milliseconds, so queued work, timers and painting all run.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Uses ImageMagick's import on the root window, so the frames and the whole desktop are in the
// picture; it prints the path and flushes at once, so each file appears on stdout as it is
// written.
void shoot(const QString& name) {
    settle();
    const QString file = g_folder + QLatin1Char('/') + name + QStringLiteral(".png");
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    std::printf("%s\n", qPrintable(file));
    std::fflush(stdout);
}

// Takes the screenshot of a modal window from inside its own event loop, then closes it.
void shootModal(const QString& name) {
    // The zero timer is queued before the caller calls exec, so it fires inside the dialog's own
    // loop, where activeModalWidget is that dialog; when no modal is open, nothing is closed.
    QTimer::singleShot(0, [name] {
        shoot(name);
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
}

Legend someLegend() {
    Legend legend;
    // Four rows of five cells; the column index is cast to LegendColumn, so the order of the cells
    // follows that enum's values 0 to 4.
    const std::array<std::string, 5> rows[] = {
        {"B", "01/02/2026", "2500.00", "Opening balance", ""},
        {"1001", "01/05/2026", "-1234.50", "Acme Supplies   : Rent", "X"},
        {"D", "01/15/2026", "800.00", "Salary", ""},
        {"1002", "01/20/2026", "-45.99", "Water company   : January", ""},
    };
    for (std::size_t r = 0; r < std::size(rows); ++r)
        for (std::size_t c = 0; c < 5; ++c)
            legend.setCell(r, static_cast<LegendColumn>(c), rows[r][c]);
    return legend;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fernvale"));
    // Without a folder, exit code 2 before anything is shown.
    if (argc < 2) {
        std::fprintf(stderr, "usage: ui_screen_tour <folder>\n");
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[1]);

    // The payee lines pair each payee with a memo, after a semicolon; the archive gets one older
    // check.
    test::ScratchInstallation installation(someLegend(), "Acme Supplies;Rent\r\nWater company;January\r\n");
    (void)saveArchive(installation.path(), {"1000   12/28/2025    -20.00  Bookshop   : Gift"});

    MainWindowContext context;
    context.folder = installation.path();
    context.findFont = trueTypeFontLookup();
    // A stored passphrase, so this window starts without the passphrase panel; the last shot uses
    // nullopt to show it.
    context.storedPassphrase = [] { return std::optional<std::string>("MFRGGZDFMZTWQ2LK"); };
    context.systemWideHotKey = false;
    MainWindow window(std::move(context));
    window.show();
    shoot(QStringLiteral("01-main-window"));

    window.legendController()->calendarPanel()->show();
    window.legendController()->calendarPanel()->raise();
    shoot(QStringLiteral("02-legend-calendar"));
    window.legendController()->calendarPanel()->hide();

    // The queued lambda arms shootModal and then blocks in exec; settle(200) lets it run, and
    // settle(2500) gives the shot, the close and the teardown time before the next window.
    QTimer::singleShot(0, [&window] {
        shootModal(QStringLiteral("03-payee-list"));
        window.payeeListWindow()->exec();
    });
    settle(200);
    settle(2500);

    QTimer::singleShot(0, [&window] {
        shootModal(QStringLiteral("04-archive"));
        window.legendController()->archiveWindow()->exec();
    });
    settle(200);
    settle(2500);

    QTimer::singleShot(0, [&window] {
        shootModal(QStringLiteral("04b-conversion"));
        test::convertAction(window)->trigger();
    });
    settle(200);
    settle(2500);

    QTimer::singleShot(0, [&window, &installation] {
        shootModal(QStringLiteral("04c-signature-maker"));
        // The maker lives on the stack of the lambda, so it is destroyed when exec returns.
        SignatureMakerWindow maker(installation.path(), "suffix", &window);
        maker.exec();
    });
    settle(200);
    settle(2500);

    QTimer::singleShot(0, [&window] {
        shootModal(QStringLiteral("04d-envelope"));
        window.envelopeWindow()->exec();
    });
    settle(200);
    settle(2500);
    // Shows the main window again after the dialogs.
    window.show();

    test::amountBox(window)->setText(QStringLiteral("1234.50"));
    test::payeeBox(window)->setEditText(QStringLiteral("Acme Supplies"));
    test::memoBox(window)->setText(QStringLiteral("Rent"));
    test::checkNumberBox(window)->setText(QStringLiteral("1003"));
    settle(100);
    // The memo is set again after the 100 ms settle has let work queued by the earlier edits run,
    // so the shot shows "Rent".
    test::memoBox(window)->setText(QStringLiteral("Rent"));
    window.printCheck();
    shoot(QStringLiteral("05-check-form-print"));
    // Closes print mode without printing.
    window.checkForm()->cancelPrint();

    // Queued before openLayoutEditor and run during the 5 s settle: each panel is opened for its
    // shot and closed again, then the layout is cancelled, so nothing is saved.
    QTimer::singleShot(0, [&window] {
        CheckFormWindow* form = window.checkForm();
        shoot(QStringLiteral("06-layout-editor"));
        form->layoutEditor()->prefsButton()->click();
        shoot(QStringLiteral("07-layout-prefs"));
        form->layoutEditor()->prefsButton()->click();
        form->layoutEditor()->helpButton()->click();
        shoot(QStringLiteral("08-layout-help"));
        form->layoutEditor()->helpButton()->click();
        form->cancelLayout();
    });
    window.checkForm()->openLayoutEditor();
    settle(5000);

    // Messages::warning blocks in its own loop; the queued shootModal fires there and closes it.
    QTimer::singleShot(0, [] { shootModal(QStringLiteral("09-message-box")); });
    Messages::warning(&window, QStringLiteral("The check amount is invalid."));
    settle(200);

    window.hide();
    MainWindowContext first;
    first.folder = installation.path();
    first.findFont = trueTypeFontLookup();
    // No stored passphrase, so this second window opens on the passphrase panel.
    first.storedPassphrase = [] { return std::nullopt; };
    first.systemWideHotKey = false;
    MainWindow firstStart(std::move(first));
    firstStart.show();
    shoot(QStringLiteral("10-passphrase-panel"));
    firstStart.hide();
    return 0;
}
