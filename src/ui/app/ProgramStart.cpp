// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/ProgramStart.h"

#include "core/legend/DataFolder.h"
#include "core/platform/CoreDumps.h"
#include "core/platform/MachineIdentity.h"
#include "core/platform/PosixStoreSystem.h"
#include "core/platform/UserGuide.h"
#include "core/store/ExeTag.h"
#include "core/store/StoreStartup.h"
#include "qt/platform/FontCatalog.h"
#include "ui/app/MainWindow.h"
#include "ui/platform/ApplicationIcon.h"
#include "ui/platform/SessionGuard.h"
#include "ui/platform/SingleInstance.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <memory>

namespace fernvale {

int runFernvale(int& argc, char* argv[], const std::vector<std::string>& args,
                const std::function<void(MainWindow&)>& beforeShow) {
    // The passphrase and a decrypted signature live in this process's memory: a crash must not
    // leave them in a core file. A system that refuses is said once; the program still runs.
    if (const Status forbidden = forbidCoreDumps(); !forbidden)
        std::fprintf(stderr, "fernvale: core dumps stay possible: %s\n", forbidden.error().detail.c_str());

    // Large buffers (a big legend's file and its rows) go back to the system when they are freed.
    // glibc would raise this threshold after the first such buffer is freed and keep later ones in
    // its heap: a legend of 100,000 rows then left 9 MB of freed memory resident for the whole run.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // Before anything else: the restart through the temporary copy, the removal of that copy,
    // and the move of an installation to its per-user copy may each end this run.
    PosixStoreSystem storeSystem;
    // The per-user copy that an installation hands over to finds the installation's documentation
    // relative to the installation's program, so it is told where that is.
    if (const auto executable = storeSystem.executablePath();
        executable && runsFromPerUserCopy(executable->parent_path(), storeSystem))
        ::setenv(kInstallationFolderVariable, executable->parent_path().c_str(), 1);
    const StartupOutcome startup = runStoreStartup(args, storeSystem);
    if (startup.endRun)
        return startup.exitCode;
    ExecutableStore store(storeSystem);

    QApplication app(argc, argv);
    // The display name follows the application name. Set on its own, Qt would append it to every
    // window's caption ("Print Envelope — Fernvale").
    QApplication::setApplicationName(QStringLiteral("Fernvale"));
    QApplication::setDesktopFileName(QStringLiteral("fernvale"));

    // Fernvale's data files live beside the executable, which is its working folder.
    const std::filesystem::path folder = QCoreApplication::applicationDirPath().toStdString();
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    // Every window's title bar and the task bar show the installed icon.
    QApplication::setWindowIcon(applicationIcon(folder));
    // One window per data folder: a second start brings the running window to the front.
    SingleInstance instance(folder);
    if (instance.askRunningToShow()) {
        std::fprintf(stderr, "fernvale: Fernvale is already running for %s; its window was brought to the front\n",
                     folder.c_str());
        return 0;
    }

    // Saves that a kill interrupted are finished (or were never made), and their temporary
    // files go, before anything reads the data files.
    (void)tidyDataFolder(folder);

    MainWindowContext context;
    context.folder = folder;
    context.locale = systemLocaleFormat();
    context.findFont = trueTypeFontLookup();
    context.storedPassphrase = [&store] { return store.readExeTag(kPassphraseTag); };
    context.storePassphrase = [&store, &instance](const std::string& base32) {
        if (auto status = store.appendExeTag(kPassphraseTag, base32); !status)
            return status;
        // The restarted program must not find this run still answering for the folder.
        instance.stopListening();
        auto status = store.commitExeImage();
        if (status)
            QCoreApplication::exit(0); // the temporary copy takes over; no closing work runs
        else
            (void)instance.resumeListening();
        return status;
    };
    context.identity = std::make_shared<LinuxMachineIdentity>();
    // A take-over of an older installation ends the run; the program starts again on the files
    // it took over once this run is over.
    bool startAgain = false;
    context.restartProgram = [&startAgain, &instance] {
        startAgain = true;
        instance.stopListening();
        QCoreApplication::exit(0);
    };
    MainWindow window(std::move(context));
    // The end of the session keeps the legend, a changed return address and where the window
    // stood; nobody is there to answer a question.
    SessionGuard guard([&window] {
        window.finishLegendEdit();
        (void)window.saveReturnAddress();
        (void)window.saveWindowSettings();
    });
    (void)instance.listen([&window] {
        // A modal window (the envelope window hides the main one) is what the user works in.
        QWidget* front = QApplication::activeModalWidget();
        if (!front)
            front = &window;
        if (front->isMinimized())
            front->showNormal();
        front->show();
        front->raise();
        front->activateWindow();
    });
    if (beforeShow)
        beforeShow(window);
    window.show();
    const int status = QApplication::exec();
    if (startAgain) {
        if (auto program = storeSystem.executablePath())
            (void)storeSystem.startProgram(*program, {});
    }
    return status;
}

} // namespace fernvale
