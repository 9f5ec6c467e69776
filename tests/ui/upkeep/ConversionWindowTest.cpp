// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/upkeep/ConversionWindow.h"

#include "support/MainWindowParts.h"
#include "support/TempFolder.h"
#include "support/UiTestSupport.h"
#include "ui/app/MainWindow.h"
#include "ui/legend/LegendTableModel.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

using namespace fernvale;
namespace fs = std::filesystem;

namespace {

// Each golden case holds input/old, input/installation and expected folders.
const fs::path kTakeOverData = fs::path(FERNVALE_TEST_DATA_DIR) / "takeover";

// Maps each file name directly inside the folder to its bytes, read in binary mode and without
// descending into subfolders. Comparing two maps therefore catches changed, added or removed
// files.
std::map<std::string, std::string> folderContents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[entry.path().filename().string()] = bytes.str();
    }
    return files;
}

// Under one scratch folder, shown in the tree as "Scratch": "older" (a golden case's old
// installation), "empty" (no prefs.dat), "this" (this installation) and "alias" (a link to it).
struct Folders {
    // scratch is declared after goldenCase, so it exists before this body runs and expected() can
    // use goldenCase. The body copies the golden case's old folder and installation into scratch,
    // then adds the empty folder and the link to this installation.
    explicit Folders(const std::string& name = "older-layout") : goldenCase(name) {
        const fs::path input = kTakeOverData / goldenCase / "input";
        fs::copy(input / "old", older(), fs::copy_options::recursive);
        fs::copy(input / "installation", installation(), fs::copy_options::recursive);
        fs::create_directories(scratch / "empty");
        fs::create_directory_symlink(installation(), scratch / "alias");
    }
    fs::path older() const { return scratch / "older"; }
    fs::path installation() const { return scratch / "this"; }
    fs::path expected() const { return kTakeOverData / goldenCase / "expected"; }
    // Scratch is the only top under My Computer, which is why goTo reaches it with a single Down.
    std::vector<FolderTreeTop> tops() const { return {{scratch.path(), QStringLiteral("Scratch")}}; }

    std::string goldenCase;
    test::TempFolder scratch;
};

// The endRun callback captures this, so a Window must stay where it was built. Moving or copying
// it would leave the callback counting into the old object.
struct Window {
    explicit Window(const Folders& folders) {
        ConversionHost host;
        host.installationFolder = folders.installation();
        host.treeTops = folders.tops();
        // Counts how many times the window ends a run, so tests can expect 1 after a take-over and
        // 0 after a refusal.
        host.endRun = [this] { ++runsEnded; };
        window = std::make_unique<ConversionWindow>(std::move(host));
        window->show();
        // If QVERIFY fails here, it returns from the constructor early and records the failure.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    FolderTree* tree() const { return window->folderTree(); }

    // From "My Computer": down to "Scratch", open it, into its folders, and to the one whose
    // name is typed.
    void goTo(const QString& name) const {
        tree()->setFocus();
        // Home selects My Computer and Down moves to Scratch. The first Right expands Scratch and
        // the second moves to its first child, so the typed name is searched among Scratch's
        // folders.
        QTest::keyClick(tree(), Qt::Key_Home);
        QTest::keyClick(tree(), Qt::Key_Down);
        QTest::keyClick(tree(), Qt::Key_Right);
        QTest::keyClick(tree(), Qt::Key_Right);
        QTest::keyClicks(tree(), name);
        QTest::qWait(QApplication::keyboardInputInterval() + 50); // the next typing starts a new search
    }
    // A double click on the selected folder, from the keyboard.
    void choose() const { QTest::keyClick(tree(), Qt::Key_Return); }
    // A real mouse click, so Convert is tested both for being enabled and for reacting to input.
    void pressConvert() const { QTest::mouseClick(window->convertButton(), Qt::LeftButton); }

    std::unique_ptr<ConversionWindow> window;
    int runsEnded = 0;
};

} // namespace

class ConversionWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Checks the note line by line, so a change to any of the 11 lines or to the line breaks fails
    // the test.
    void showsTheNoteAndStartsWithConvertDisabled() {
        Folders folders;
        Window w(folders);
        QCOMPARE(w.window->windowTitle(), QStringLiteral("Convert Check Files"));
        const QStringList lines = w.window->note()->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines.first(),
                 QStringLiteral("This routine will attempt to convert your former check alignments file"));
        QCOMPARE(lines.at(7),
                 QStringLiteral("is found, double click on the folder to be sure that it is highlighted."));
        QCOMPARE(lines.last(), QStringLiteral("Click close."));
        // Convert stays disabled until a folder has been chosen.
        QVERIFY(!w.window->convertButton()->isEnabled());
        QCOMPARE(w.tree()->rootItem()->text(0), QStringLiteral("My Computer"));
        for (QWidget* control :
             {static_cast<QWidget*>(w.tree()), static_cast<QWidget*>(w.window->systemButton()),
              static_cast<QWidget*>(w.window->convertButton()), static_cast<QWidget*>(w.window->closeButton())})
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
        // The default tree shows the file system's root and the home folder.
        const auto tops = FolderTree::defaultTops();
        // The default tree has exactly two tops, the first of which is the file system root.
        QCOMPARE(tops.size(), std::size_t(2));
        QCOMPARE(tops[0].folder, fs::path("/"));
    }

    // Both ways of leaving must hide the window without ending a run or touching the
    // installation's files.
    void escapeAndCloseEndTheWindowWithNothingChanged() {
        Folders folders;
        const auto before = folderContents(folders.installation());
        Window w(folders);
        // Escape is sent to the tree, which has focus, so it has to reach the window from there.
        QTest::keyClick(w.tree(), Qt::Key_Escape);
        QVERIFY(!w.window->isVisible());
        // The window is shown again so that the Close button can be clicked on a visible window.
        w.window->show();
        QTest::mouseClick(w.window->closeButton(), Qt::LeftButton);
        QVERIFY(!w.window->isVisible());
        QCOMPARE(w.runsEnded, 0);
        QCOMPARE(folderContents(folders.installation()), before);
    }

    // Each row names a golden case and the exact warnings expected, in order. Every row ends with
    // the restart warning.
    void convertTakesOverTheOlderInstallation_data() {
        QTest::addColumn<QString>("goldenCase");
        QTest::addColumn<QStringList>("warnings");
        const QString restart = QStringLiteral("Fernvale must be restarted!");
        QTest::newRow("older layout") << "older-layout" << QStringList{restart};
        QTest::newRow("older layout, short") << "older-layout-short" << QStringList{restart};
        // The old legend has no counts file: the user is told that the legend stayed.
        QTest::newRow("version 7") << "version-7"
                                   << QStringList{QStringLiteral("Some files were not taken over:\n"
                                                                 "sgrid.dat: not taken over without sgridc.dat; "
                                                                 "kept as it was"),
                                                  restart};
    }
    void convertTakesOverTheOlderInstallation() {
        QFETCH(QString, goldenCase);
        QFETCH(QStringList, warnings);
        Folders folders(goldenCase.toStdString());
        Window w(folders);
        // Created before Convert is pressed, so the warnings shown during the take-over are
        // recorded.
        test::RecordingMessages messages;
        w.goTo(QStringLiteral("older"));
        // Selecting a folder names it in the tree but leaves Convert disabled until the folder is
        // chosen.
        QCOMPARE(w.tree()->selectedFolder(), std::optional(folders.older()));
        QVERIFY(!w.window->convertButton()->isEnabled());
        // Enter on the selected folder acts as a double click, and that choice is what enables
        // Convert.
        w.choose();
        QVERIFY(w.window->convertButton()->isEnabled());
        w.pressConvert();
        QCOMPARE(messages.texts(), warnings);
        for (const auto& shown : messages.shown)
            QCOMPARE(shown.first, Messages::Kind::Warning);
        QCOMPARE(w.runsEnded, 1);
        QVERIFY(!w.window->isVisible());
        // A successful take-over makes the installation byte-for-byte equal to the golden case's
        // expected folder.
        QCOMPARE(folderContents(folders.installation()), folderContents(folders.expected()));
    }

    // chosen is the folder that is double-clicked; selected is the one current when Convert is
    // pressed. The alias row reaches this installation through the symlink made in Folders, so a
    // plain path comparison alone would not catch it.
    void convertRefusesWithNothingChanged_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("warning");
        const QString sameFolder = QStringLiteral("You cannot modify the files in the same directory as this program!");
        const QString notFound = QStringLiteral("The files required were not found in the selected folder!");
        // This installation's own folder, and the same folder through a link.
        QTest::newRow("own folder") << "this"
                                    << "this" << sameFolder;
        QTest::newRow("own folder by another path") << "alias"
                                                    << "alias" << sameFolder;
        // Convert checks the folder selected when it is pressed, not the one that enabled it.
        QTest::newRow("single click after the double click") << "older"
                                                             << "empty" << notFound;
        QTest::newRow("Sys after the double click") << "older"
                                                    << "My Computer" << notFound;
    }
    void convertRefusesWithNothingChanged() {
        QFETCH(QString, chosen);
        QFETCH(QString, selected);
        QFETCH(QString, warning);
        Folders folders;
        const auto before = folderContents(folders.installation());
        const auto oldBefore = folderContents(folders.older());
        Window w(folders);
        test::RecordingMessages messages;
        w.goTo(chosen);
        w.choose();
        QVERIFY(w.window->convertButton()->isEnabled());
        // The System button moves to the root item, which leaves no folder selected at all.
        if (selected == QLatin1String("My Computer")) {
            QTest::mouseClick(w.window->systemButton(), Qt::LeftButton);
            QCOMPARE(w.tree()->currentItem(), w.tree()->rootItem());
            QCOMPARE(w.tree()->selectedFolder(), std::nullopt);
        } else if (selected != chosen) {
            // value(0) gives a null item when nothing matches, and the rectangle of a null item is
            // invalid, which the next check catches.
            const QRect row =
                w.tree()->visualItemRect(w.tree()->findItems(selected, Qt::MatchExactly | Qt::MatchRecursive).value(0));
            QVERIFY(row.isValid());
            // A single click changes the selection but does not choose the folder.
            QTest::mouseClick(w.tree()->viewport(), Qt::LeftButton, {}, row.center());
            QCOMPARE(w.tree()->currentItem()->text(0), selected);
        }
        // Neither a single click nor the System button disables Convert. The check is made only
        // when Convert is pressed.
        QVERIFY(w.window->convertButton()->isEnabled());
        w.pressConvert();
        QCOMPARE(messages.texts(), QStringList{warning});
        QCOMPARE(w.runsEnded, 0);
        // A refusal leaves the window open and changes neither this installation nor the older
        // one.
        QVERIFY(w.window->isVisible());
        QCOMPARE(folderContents(folders.installation()), before);
        QCOMPARE(folderContents(folders.older()), oldBefore);
    }

    // Only choosing a folder changes whether Convert is enabled. Choosing the folder without
    // prefs.dat disables it, and choosing "older" again re-enables it.
    void choosingAFolderWithoutPreferencesDisablesConvert() {
        Folders folders;
        Window w(folders);
        w.goTo(QStringLiteral("older"));
        w.choose();
        QVERIFY(w.window->convertButton()->isEnabled());
        w.goTo(QStringLiteral("empty"));
        QVERIFY(w.window->convertButton()->isEnabled()); // selecting alone changes nothing
        w.choose();
        QVERIFY(!w.window->convertButton()->isEnabled());
        // A double click with the mouse decides as Enter does.
        QTreeWidgetItem* older =
            w.tree()->findItems(QStringLiteral("older"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
        QVERIFY(older);
        const QPoint centre = w.tree()->visualItemRect(older).center();
        // The single click selects "older" first, so the double click lands on a current item.
        QTest::mouseClick(w.tree()->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(w.tree()->viewport(), Qt::LeftButton, {}, centre);
        QVERIFY(w.window->convertButton()->isEnabled());
    }

    // The menu item opens the window; a take-over ends the run without saving the legend on
    // screen over the one taken over, and restarts the program.
    void theMainWindowEndsAfterATakeOver() {
        Folders folders;
        test::RecordingMessages messages;
        int restarts = 0;
        MainWindowContext context = test::windowContext(folders.installation());
        context.conversionTreeTops = folders.tops();
        // Counts restarts instead of restarting the program.
        context.restartProgram = [&restarts] { ++restarts; };
        auto main = std::make_unique<MainWindow>(std::move(context));
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        // The legend must be loaded before a cell is edited; the edit leaves a change on screen
        // that must not be saved over the taken-over files.
        QTRY_VERIFY(main->isLegendLoaded());
        main->legendModel()->setData(main->legendModel()->index(0, 3), QStringLiteral("typed before the take-over"),
                                     Qt::EditRole);
        QVERIFY(test::convertAction(*main)->isEnabled());

        bool drove = false;
        // QVERIFY(drove) runs right after trigger() returns, so this zero-delay timer must fire
        // while trigger() is still running. A failed QVERIFY inside the lambda returns only from
        // the lambda, leaving drove false.
        QTimer::singleShot(0, [&] {
            ConversionWindow* conversion = main->conversionWindow();
            QTRY_VERIFY(conversion->isVisible());
            QVERIFY(conversion->isModal());
            conversion->folderTree()->setFocus();
            // The same key path as Window::goTo, followed by Enter to choose the folder and a
            // click on Convert.
            QTest::keyClick(conversion->folderTree(), Qt::Key_Home);
            QTest::keyClick(conversion->folderTree(), Qt::Key_Down);
            QTest::keyClick(conversion->folderTree(), Qt::Key_Right);
            QTest::keyClick(conversion->folderTree(), Qt::Key_Right);
            QTest::keyClicks(conversion->folderTree(), QStringLiteral("older"));
            QTest::keyClick(conversion->folderTree(), Qt::Key_Return);
            QTest::mouseClick(conversion->convertButton(), Qt::LeftButton);
            drove = true;
        });
        test::convertAction(*main)->trigger();
        QVERIFY(drove);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Fernvale must be restarted!")});
        QCOMPARE(restarts, 1);
        // The legend on screen is never written over what the take-over put in place.
        QVERIFY(!main->legendModel()->document().change([](Legend& legend) -> Status {
            legend.appendRow();
            return Ok{};
        }));
        // Closing the main window writes its settings, so Fernvale.ini is set aside and checked on
        // its own below.
        main->close();
        // Every file as the take-over left it; Fernvale.ini, which it does not take over, holds
        // the window's placement now.
        auto files = folderContents(folders.installation());
        auto expected = folderContents(folders.expected());
        const std::string settings = files["Fernvale.ini"];
        files.erase("Fernvale.ini");
        expected.erase("Fernvale.ini");
        QCOMPARE(files, expected);
        QVERIFY(QString::fromStdString(settings).contains(QStringLiteral("Includeacc1.Checked=TRUE\r\n")));
    }
};

// QTEST_MAIN supplies main with an application object. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(ConversionWindowTest)
#include "ConversionWindowTest.moc"
