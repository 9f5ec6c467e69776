#include "core/legend/DataFolder.h"
#include "core/platform/MachineIdentity.h"
#include "core/platform/PosixStoreSystem.h"
#include "core/store/ExeTag.h"
#include "core/store/StoreStartup.h"
#include "ui/app/MainWindow.h"
#include "ui/platform/FontCatalog.h"
#include "ui/platform/SessionGuard.h"

#include <QApplication>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    // Before anything else: the restart through the temporary copy, the removal of that copy,
    // and the move of a read-only installation to its per-user copy may each end this run.
    fernvale::PosixStoreSystem storeSystem;
    const fernvale::StartupOutcome startup =
        fernvale::runStoreStartup(std::vector<std::string>(argv + 1, argv + argc), storeSystem);
    if (startup.endRun)
        return startup.exitCode;
    fernvale::ExecutableStore store(storeSystem);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fernvale"));
    QApplication::setApplicationDisplayName(QStringLiteral("Fernvale"));
    QApplication::setDesktopFileName(QStringLiteral("fernvale"));

    // Fernvale's data files live beside the executable, which is its working folder.
    const std::filesystem::path folder = QCoreApplication::applicationDirPath().toStdString();
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
    // Saves that a kill interrupted are finished (or were never made), and their temporary
    // files go, before anything reads the data files.
    (void)fernvale::tidyDataFolder(folder);

    fernvale::MainWindowContext context;
    context.folder = folder;
    context.locale = fernvale::systemLocaleFormat();
    context.findFont = fernvale::trueTypeFontLookup();
    context.storedPassphrase = [&store] { return store.readExeTag(fernvale::kPassphraseTag); };
    context.storePassphrase = [&store](const std::string& base32) {
        if (auto status = store.appendExeTag(fernvale::kPassphraseTag, base32); !status)
            return status;
        auto status = store.commitExeImage();
        if (status)
            QCoreApplication::exit(0); // the temporary copy takes over; no closing work runs
        return status;
    };
    context.identity = std::make_shared<fernvale::LinuxMachineIdentity>();
    fernvale::MainWindow window(std::move(context));
    fernvale::SessionGuard guard([&window] { window.saveLegend(); });
    window.show();
    return QApplication::exec();
}
