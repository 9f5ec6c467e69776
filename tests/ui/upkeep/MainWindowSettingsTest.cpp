// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/ProfileFile.h"
#include "support/MainWindowParts.h"
#include "support/ScratchInstallation.h"
#include "support/UiTestSupport.h"
#include "ui/app/MainWindow.h"
#include "ui/legend/LegendController.h"
#include "ui/legend/TextPrinting.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

using namespace fernvale;

namespace {

// Without a passphrase, storedPassphrase returns an empty optional; thePassphraseBoxIsNeverStored
// relies on this to get the passphrase panel shown.
std::unique_ptr<MainWindow> makeWindow(const test::ScratchInstallation& install, bool withPassphrase = true) {
    MainWindowContext context = test::windowContext(install.path());
    if (!withPassphrase)
        context.storedPassphrase = [] { return std::optional<std::string>(); };
    return std::make_unique<MainWindow>(std::move(context));
}

// Index 1 is the item saved as N10L1: triggering it writes N10L1.Checked=TRUE, N8L1.Checked=FALSE
// and a 10-point print size.
QAction* sizeItem(const MainWindow& w, int index) {
    return w.legendController()->printFontItems()->sizeAction(index);
}

} // namespace

class MainWindowSettingsTest : public QObject {
    Q_OBJECT
private slots:
    // One run changes the placement and three menu items, then closes. A second run must restore
    // each of them, and the saved file must keep the older installation's other section and drop
    // the stored passphrase.
    void placementAndCheckMarksComeBackAtTheNextStart() {
        test::ScratchInstallation install;
        // An older installation's file: its own spelling of the section, the passphrase box that
        // it used to store, and a section of other settings.
        install.folder.write("Fernvale.ini", "[Other]\r\nKeep=this\r\n[form1]\r\nedit4.text=old secret\r\n");
        {
            auto w = makeWindow(install);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            w->move(140, 90);
            // QTRY_COMPARE retries, since a move may take effect only after later events are
            // processed.
            QTRY_COMPARE(w->pos(), QPoint(140, 90));
            // The memo item starts checked, so triggering it clears it; the saved file then holds
            // Includeacc1.Checked=FALSE.
            QVERIFY(test::includeMemoAction(*w)->isChecked()); // the design value
            test::includeMemoAction(*w)->trigger();
            test::includeMd5Action(*w)->trigger();
            sizeItem(*w, 1)->trigger();
            w->close();
        }
        const std::string saved = install.folder.read("Fernvale.ini");
        for (const char* line :
             {"Left=140\r\n", "Top=90\r\n", "Includeacc1.Checked=FALSE\r\n", "IncludeMD5inlegend1.Checked=TRUE\r\n",
              "N8L1.Checked=FALSE\r\n", "N10L1.Checked=TRUE\r\n", "ComboBox1.Text=Company Names\r\n"})
            QVERIFY2(saved.find(line) != std::string::npos, line);
        // An rfind at position 0 returning 0 means the saved text begins with the [Other] section,
        // unchanged.
        QVERIFY(saved.rfind("[Other]\r\nKeep=this\r\n", 0) == 0);
        QVERIFY(saved.find("[form1]\r\n") != std::string::npos);
        QVERIFY(saved.find("secret") == std::string::npos);
        // A case-insensitive search, so no spelling of the passphrase box's key survives.
        QVERIFY(QString::fromStdString(saved).indexOf(QStringLiteral("edit4"), 0, Qt::CaseInsensitive) < 0);

        // The shared print font is set to 8 first, so reading back 10 shows that loading the
        // settings sets it.
        TextPrinting::shared().font().pointSize = 8;
        auto again = makeWindow(install);
        // The placement is checked both before and after showing, so showing the window must not
        // move it.
        QCOMPARE(again->pos(), QPoint(140, 90));
        QVERIFY(!test::includeMemoAction(*again)->isChecked());
        QVERIFY(test::includeMd5Action(*again)->isChecked());
        QVERIFY(!sizeItem(*again, 0)->isChecked());
        QVERIFY(sizeItem(*again, 1)->isChecked());
        // The printouts use the size that the menu shows.
        QCOMPARE(TextPrinting::shared().font().pointSize, 10);
        again->show();
        QVERIFY(QTest::qWaitForWindowExposed(again.get()));
        QCOMPARE(again->pos(), QPoint(140, 90));
    }

    // A fresh installation's file is written with the [Form1] spelling, and neither the typed text
    // nor the box's key appears in it.
    void thePassphraseBoxIsNeverStored() {
        test::ScratchInstallation install;
        {
            auto w = makeWindow(install, false);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            QTRY_VERIFY(w->passphrasePanel()->isVisible());
            QTest::keyClicks(w->passphrasePanel()->entryBox(), QStringLiteral("typed secret"));
            QCOMPARE(w->passphrasePanel()->entryBox()->text(), QStringLiteral("typed secret"));
            w->close();
        }
        const std::string saved = install.folder.read("Fernvale.ini");
        QVERIFY(saved.find("[Form1]\r\n") != std::string::npos);
        QVERIFY(saved.find("secret") == std::string::npos);
        QVERIFY(saved.find("Edit4") == std::string::npos);
    }

    void valuesThatDoNotConvertKeepTheDesignValues() {
        // A fresh run's print font: every print font menu ticks the one the printouts use.
        TextPrinting::shared().font() = LinePrintFont{};
        test::ScratchInstallation install;
        // None of these values converts: "abc", an empty Top, lowercase "false", "1" and "yes".
        // Each setting therefore keeps its design value: memo checked, MD5 unchecked, size item 0
        // ticked and item 2 not.
        install.folder.write("Fernvale.ini", "[Form1]\r\nLeft=abc\r\nTop=\r\nIncludeacc1.Checked=false\r\n"
                                             "IncludeMD5inlegend1.Checked=1\r\nN12L1.Checked=yes\r\n");
        // The design placement comes from a window built in its own scratch installation, which
        // has no settings file.
        auto design = [] {
            test::ScratchInstallation none;
            auto w = makeWindow(none);
            return w->pos();
        }();
        auto w = makeWindow(install);
        QCOMPARE(w->pos(), design);
        QVERIFY(test::includeMemoAction(*w)->isChecked());
        QVERIFY(!test::includeMd5Action(*w)->isChecked());
        QVERIFY(sizeItem(*w, 0)->isChecked());
        QVERIFY(!sizeItem(*w, 2)->isChecked());
    }

    // Items that show no check mark ("Form", "NoTop", "XP Help", "Add deposit line" ...) write back
    // the mark the file held, untouched; one the file held none for is written FALSE.
    void checkMarksOfPlainItemsCarryOver() {
        test::ScratchInstallation install;
        install.folder.write("Fernvale.ini", "[Form1]\r\nOT1.Checked=TRUE\r\nChkForm1.Checked=TRUE\r\n"
                                             "XPHelpfile1.Checked=TRUE\r\nAddDL1.Checked=TRUE\r\n"
                                             "DeleteL1.Checked=FALSE\r\nPrintfontsizeL1.Checked=TRUE\r\n");
        {
            auto w = makeWindow(install);
            // The text is still "NoTop", which shows that loading the marks ran no command.
            QCOMPARE(test::stayOnTopAction(*w)->text(), QStringLiteral("NoTop")); // no command ran
            // Saves without closing and returns whether the write succeeded.
            QVERIFY(w->saveWindowSettings());
        }
        const std::string saved = install.folder.read("Fernvale.ini");
        // Company1 and AddL2 were absent from the file, so they must be written as FALSE.
        for (const char* line :
             {"OT1.Checked=TRUE\r\n", "ChkForm1.Checked=TRUE\r\n", "XPHelpfile1.Checked=TRUE\r\n",
              "AddDL1.Checked=TRUE\r\n", "DeleteL1.Checked=FALSE\r\n", "PrintfontsizeL1.Checked=TRUE\r\n",
              "Company1.Checked=FALSE\r\n", "AddL2.Checked=FALSE\r\n"})
            QVERIFY2(saved.find(line) != std::string::npos, line);
    }

    // A run that does not open the envelope window knows nothing of its place: the file keeps
    // what it held, whether the window was never made or made (with the check form) and not shown.
    void theEnvelopePlaceIsKeptByARunThatDidNotOpenIt_data() {
        QTest::addColumn<bool>("makeCheckForm");
        QTest::newRow("never made") << false;
        QTest::newRow("made, never shown") << true;
    }
    // checkForm() builds the check form without showing it, which covers the "made, never shown"
    // case.
    void theEnvelopePlaceIsKeptByARunThatDidNotOpenIt() {
        QFETCH(bool, makeCheckForm);
        test::ScratchInstallation install;
        const std::string envelope = "[Form4]\r\nTop=200\r\nLeft=300\r\nWidth=500\r\nHeight=400\r\n";
        install.folder.write("Fernvale.ini", envelope);
        {
            auto w = makeWindow(install);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            if (makeCheckForm)
                QVERIFY(w->checkForm());
            w->close();
        }
        const std::string saved = install.folder.read("Fernvale.ini");
        const std::size_t form4 = saved.find("[Form4]\r\n");
        QVERIFY2(form4 != std::string::npos, saved.c_str());
        // The section runs from [Form4] up to the next '['. If no '[' follows, find returns npos
        // and substr takes the rest of the text.
        const std::string section = saved.substr(form4, saved.find('[', form4 + 1) - form4);
        // The section must begin with the exact envelope text that was written.
        QVERIFY2(section.rfind(envelope, 0) == 0, saved.c_str());
        QVERIFY2(saved.find("[Form1]\r\n") != std::string::npos, saved.c_str());
    }

    void aPlacementNoScreenShowsComesBackOnScreen_data() {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        // Each row puts the saved position far outside any ordinary screen, in a different
        // direction.
        QTest::newRow("right of every screen") << 5000 << 100;
        QTest::newRow("above every screen") << 100 << -3000;
        QTest::newRow("left of and below every screen") << -4000 << 9000;
    }
    void aPlacementNoScreenShowsComesBackOnScreen() {
        QFETCH(int, left);
        QFETCH(int, top);
        test::ScratchInstallation install;
        install.folder.write("Fernvale.ini",
                             "[Form1]\r\nLeft=" + std::to_string(left) + "\r\nTop=" + std::to_string(top) + "\r\n");
        auto w = makeWindow(install);
        // A 64×24 rectangle at the window's position must fit inside the primary screen's
        // available area, so the title edge can be reached.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The title edge is where the user takes hold of the window.
        QVERIFY2(screen.contains(QRect(w->pos(), QSize(64, 24))), qPrintable(QStringLiteral("%1,%2 on %3x%4")
                                                                                 .arg(w->pos().x())
                                                                                 .arg(w->pos().y())
                                                                                 .arg(screen.width())
                                                                                 .arg(screen.height())));
    }

    void anOverLongLineCostsNoOtherSetting() {
        test::ScratchInstallation install;
        // 70,000 characters, placed both in [Other] and inside [Form1], between the placement
        // lines and the size mark.
        const std::string longLine = "Note=" + std::string(70'000, 'x') + "\r\n";
        install.folder.write("Fernvale.ini", "[Other]\r\n" + longLine + "[Form1]\r\nLeft=140\r\nTop=90\r\n" + longLine +
                                                 "N10L1.Checked=TRUE\r\n");
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        {
            auto w = makeWindow(install);
            QCOMPARE(w->pos(), QPoint(140, 90));
            QVERIFY(sizeItem(*w, 1)->isChecked());
            w->activate();
            // Activating the window must show no message, so the long lines count as neither a
            // read failure nor a warning.
            QVERIFY(messages.shown.empty());
            QVERIFY(w->saveWindowSettings());
            w->close();
        }
        const std::string saved = install.folder.read("Fernvale.ini");
        // The [Other] section, long line included, must come back first and whole.
        QVERIFY(saved.rfind("[Other]\r\n" + longLine, 0) == 0);
        QVERIFY(saved.find("Left=140\r\n") != std::string::npos);
    }

    void anUnreadableSettingsFileIsSaidOnceAndNotWrittenOver_data() {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("larger than a settings file") << false;
        QTest::newRow("a FIFO") << true;
    }
    // Whether the file is too large or is a FIFO, the warning appears once over two activations.
    // Saving then returns false and leaves the file as it was.
    void anUnreadableSettingsFileIsSaidOnceAndNotWrittenOver() {
        QFETCH(bool, fifo);
        test::ScratchInstallation install;
        const auto path = install.folder / "Fernvale.ini";
        // 2 × 1024 × 1024 = 2,097,152 bytes.
        const std::string huge(2 * 1024 * 1024, 'x');
        if (fifo)
            QCOMPARE(::mkfifo(path.c_str(), 0600), 0);
        else
            install.folder.write("Fernvale.ini", huge);
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        auto w = makeWindow(install);
        // Activating twice checks that the warning is not repeated.
        w->activate();
        w->activate();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].first, Messages::Kind::Warning);
        // The message must say the file could not be read and must include a line that starts with
        // the file's name.
        QVERIFY2(messages.shown[0].second.contains(QStringLiteral("could not be read")) &&
                     messages.shown[0].second.contains(QStringLiteral("\nFernvale.ini: ")),
                 qPrintable(messages.shown[0].second));
        // Refusing to save is what keeps the unreadable file from being written over.
        QVERIFY(!w->saveWindowSettings());
        w->close();
        if (fifo)
            QVERIFY(std::filesystem::is_fifo(path));
        else
            QCOMPARE(install.folder.read("Fernvale.ini").size(), huge.size());
    }
};

// As in the other test file, the moc include is needed because the Q_OBJECT class lives in this
// .cpp file.
QTEST_MAIN(MainWindowSettingsTest)
#include "MainWindowSettingsTest.moc"
