#include "app/MainWindow.h"
#include "platform/FontCatalog.h"
#include "platform/SessionGuard.h"

#include <QApplication>
#include <filesystem>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fernvale"));
    QApplication::setApplicationDisplayName(QStringLiteral("Fernvale"));
    QApplication::setDesktopFileName(QStringLiteral("fernvale"));

    // Fernvale's data files live beside the executable, which is its working folder.
    const std::filesystem::path folder = QCoreApplication::applicationDirPath().toStdString();
    std::error_code ec;
    std::filesystem::current_path(folder, ec);

    fernvale::MainWindowContext context;
    context.folder = folder;
    context.locale = fernvale::systemLocaleFormat();
    context.findFont = fernvale::trueTypeFontLookup();
    fernvale::MainWindow window(std::move(context));
    fernvale::SessionGuard guard([&window] { window.saveLegend(); });
    window.show();
    return QApplication::exec();
}
