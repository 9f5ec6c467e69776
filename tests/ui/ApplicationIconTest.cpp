// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/ApplicationIcon.h"

#include "support/TempFolder.h"

#include <QImage>
#include <QtTest>

using namespace fernvale;

namespace {

// Writes the hicolor theme's fixed-size pictures of the icon below `icons` (a share/icons folder),
// each filled with its own colour.
void installIcon(const std::filesystem::path& icons, const QList<int>& sizes) {
    for (const int size : sizes) {
        const auto folder = icons / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::filesystem::create_directories(folder);
        QImage picture(size, size, QImage::Format_ARGB32);
        picture.fill(QColor::fromHsv(size, 200, 200));
        QVERIFY(picture.save(QString::fromStdString((folder / "fernvale.png").string())));
    }
}

QString text(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

class ApplicationIconTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // Only the test's folders: an icon installed on this machine must not answer.
        QIcon::setThemeSearchPaths({text(m_temp.path() / "none")});
    }

    void installedIconIsFoundInTheThemeFoldersOrBesideTheInstallation_data() {
        QTest::addColumn<QString>("installedBelow");
        QTest::addColumn<bool>("asThemeFolder");
        QTest::addColumn<bool>("found");
        // ~/.local/share/icons or /usr/share/icons: among the icon theme folders.
        QTest::newRow("in a theme folder") << QStringLiteral("home/share/icons") << true << true;
        // An installation below another prefix, found from its program's folder (lib/fernvale).
        QTest::newRow("beside the installation") << QStringLiteral("opt/share/icons") << false << true;
        QTest::newRow("elsewhere") << QStringLiteral("elsewhere/icons") << false << false;
    }
    void installedIconIsFoundInTheThemeFoldersOrBesideTheInstallation() {
        QFETCH(QString, installedBelow);
        QFETCH(bool, asThemeFolder);
        QFETCH(bool, found);
        const auto icons = m_temp.path() / installedBelow.toStdString();
        installIcon(icons, {16, 48, 256});
        QStringList themeFolders{text(m_temp.path() / "none")};
        if (asThemeFolder)
            themeFolders << text(icons);
        const QIcon icon =
            applicationIcon(themeFolders, {m_temp.path() / "copy", m_temp.path() / "opt" / "lib" / "fernvale"});
        QCOMPARE(icon.isNull(), !found);
        if (!found)
            return;
        // Every installed size, each its own picture: the title bar takes the small one.
        for (const int size : {16, 48, 256}) {
            const QImage picture = icon.pixmap(size, size).toImage();
            QCOMPARE(picture.size(), QSize(size, size));
            QCOMPARE(picture.pixelColor(size / 2, size / 2).hue(), QColor::fromHsv(size, 200, 200).hue());
        }
        std::filesystem::remove_all(m_temp.path() / installedBelow.toStdString());
    }

private:
    test::TempFolder m_temp;
};

QTEST_MAIN(ApplicationIconTest)
#include "ApplicationIconTest.moc"
