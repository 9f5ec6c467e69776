// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/checkpaper/CheckPaperFolder.h"
#include "core/platform/UserGuide.h"
#include "qt/print/PrintLineBox.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/UiTestSupport.h"
#include "ui/checkform/CheckBandView.h"
#include "ui/checkform/CheckFormWindow.h"
#include "ui/checkform/CheckPaperDialog.h"
#include "ui/checkform/LayoutEditor.h"
#include "ui/checkform/PreferencesPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace fernvale;

namespace {

// A paper of three checks 250 points apart, in the installation's own folder of papers.
constexpr std::string_view kPaper = "[Top]\nGuid = 3f1e0c52-8a0b-4f53-a1d2-5b6c7d8e9f01\nTitle = Window test paper\n"
                                    "Translation = 0;4\n"
                                    "[Check Positions]\nHeight = 250\nNames = Top;Middle;Bottom\n"
                                    "[Check Items]\n"
                                    "Type_1 = PAYEE\nCoords_1 = 90;102\n"
                                    "Type_2 = DATE\nCoords_2 = 500;67\n"
                                    "Type_3 = ADDRESS\nCoords_3 = 90;192\n";

// Reports every non-empty font name as available under that same name and an empty name as
// missing, so any font a paper names is found.
FontLookup anyFont() {
    return [](const std::string& name) { return name.empty() ? std::nullopt : std::optional<std::string>(name); };
}

// Members are built in declaration order, so the temporary folders exist before the environment
// variables point at them. They are destroyed in reverse order, so the window goes first, then the
// variables are restored, then the folders.
struct Fixture {
    test::RecordingMessages messages;
    test::TempFolder installation;
    test::TempFolder home;
    test::TempFolder folder;
    // Points the installation-folder variable at the temporary installation and HOME at a
    // temporary home, so the window finds the paper written below instead of any real one.
    test::ScopedEnvironment installationVariable{kInstallationFolderVariable, installation.path().c_str()};
    test::ScopedEnvironment homeVariable{"HOME", home.path().c_str()};
    PreferenceLines lines = defaultPreferenceLines();
    std::unique_ptr<CheckFormWindow> window;

    Fixture() {
        std::filesystem::create_directories(installation / "checks");
        // The paper must be in the installation's checks folder before the window is built and the
        // Paper dialog lists it.
        installation.write("checks/window-test.chk", kPaper);
        window = std::make_unique<CheckFormWindow>(lines, anyFont());
        window->setPreferencesFile(folder / "prefs.dat");
        // Every test starts in layout mode, because choose and the destructor click the layout
        // editor's buttons.
        window->openLayoutEditor();
    }
    ~Fixture() {
        // Closes an editor still open through Cancel before the window is destroyed.
        if (window->isVisible())
            window->layoutEditor()->cancelButton()->click();
    }

    // Clicks "Paper" and, in the dialog, the paper of that title at that position (or Cancel).
    void choose(const QString& title, const QString& position, bool apply = true) {
        // The handler is registered before the click on the Paper button opens the dialog, and it
        // drives the dialog while it is shown.
        test::whenShown<CheckPaperDialog>([title, position, apply](CheckPaperDialog& dialog) {
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("checkPaperList"));
            const auto found = list->findItems(title, Qt::MatchExactly);
            // On failure QVERIFY returns from this handler, so no position is chosen and neither
            // Apply nor Cancel is clicked.
            QVERIFY(!found.isEmpty());
            list->setCurrentItem(found.front());
            auto* positions = dialog.findChild<QComboBox*>(QStringLiteral("checkPaperPosition"));
            // Three positions, one for each name in the paper's Names = Top;Middle;Bottom.
            QCOMPARE(positions->count(), 3);
            positions->setCurrentText(position);
            // With apply false, a paper and position are chosen but the dialog is rejected, so the
            // test can check that a selection alone changes nothing.
            if (apply)
                dialog.findChild<QPushButton*>(QStringLiteral("checkPaperApply"))->click();
            else
                dialog.reject();
        });
        window->layoutEditor()->checkPaperButton()->click();
    }

    // The layout the core makes of the paper from the window's layout before.
    CheckPaperImport expected(const std::string& position) const {
        // This import is built from the window's settings and box places as they are now, so it
        // must be called before choose changes them.
        auto format = parseCheckFormat(kPaper);
        CheckPaperGeometry geometry;
        geometry.lineBox = printLineBox;
        geometry.findFont = anyFont();
        CheckLayout layout{window->settings(), PrintPlacement{}, {}};
        layout.settings.boxes = window->bandView()->boxPlaces();
        // value() assumes the import of kPaper succeeds.
        return importCheckFormat(*format, position, layout, geometry).value();
    }
};

} // namespace

class CheckPaperTest : public QObject {
    Q_OBJECT

private slots:
    void aChosenPaperPlacesTheFieldsAndSaveKeepsThem() {
        Fixture f;
        const CheckPaperImport expected = f.expected("Middle");
        f.choose(QStringLiteral("Window test paper"), QStringLiteral("Middle"));
        // Exactly one message is shown. It names the paper in quotes and does not name the ADDRESS
        // item, which is placed as an extra box.
        QCOMPARE(f.messages.shown.size(), 1);
        const QString message = f.messages.shown.front().second;
        QVERIFY2(message.contains(QStringLiteral("\"Window test paper\"")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("ADDRESS")), qPrintable(message));
        // The address shows as a box of its own, its lower-left corner at the item's.
        QCOMPARE(expected.layout.extras.size(), std::size_t(1));
        auto* address = f.window->findChild<QLabel*>(QStringLiteral("extraBox0"));
        QVERIFY(address && address->isVisible());
        // QRect::bottomLeft lies one pixel above the bottom edge, because bottom is top + height -
        // 1, hence the +1 in y.
        QCOMPARE(address->geometry().bottomLeft() + QPoint(0, 1),
                 QPoint(expected.layout.extras[0].left, expected.layout.extras[0].bottom));
        const auto shownBoxes = f.window->bandView()->boxPlaces();
        for (std::size_t k = 0; k < kCheckFieldCount; ++k)
            QCOMPARE(QPoint(shownBoxes[k].left, shownBoxes[k].top),
                     QPoint(expected.layout.settings.boxes[k].left, expected.layout.settings.boxes[k].top));
        const PrintPlacement shown = f.window->preferencesPanel()->placement();
        QCOMPARE(shown.position, CheckPosition::Middle);
        // 25000 hundredths of a point is the paper's Height of 250 points between checks.
        QCOMPARE(shown.checkPitchHundredthsPt, 25000);

        f.window->layoutEditor()->saveButton()->click();
        // Saving leaves layout mode.
        QVERIFY(!f.window->isLayoutMode());
        const auto saved = readFolderLayout(f.folder.path(), anyFont());
        QVERIFY(saved.hasValue());
        // prefs.dat keeps each field's place and the written amount's length.
        for (std::size_t k = 0; k < kCheckFieldCount; ++k) {
            QCOMPARE(saved->settings.boxes[k].left, expected.layout.settings.boxes[k].left);
            QCOMPARE(saved->settings.boxes[k].top, expected.layout.settings.boxes[k].top);
        }
        QCOMPARE(saved->settings.writtenAmountLength(), expected.layout.settings.writtenAmountLength());
        QCOMPARE(saved->placement.position, CheckPosition::Middle);
        QCOMPARE(saved->placement.checkPitchHundredthsPt, 25000);
        // The extra boxes are written to prefs.dat along with the fields.
        QCOMPARE(saved->extras, expected.layout.extras);

        // Saving again from the editor keeps the pitch, which no control shows.
        f.window->openLayoutEditor();
        // Saving a second time without choosing a paper must not reset the pitch to the default
        // placement's value.
        f.window->layoutEditor()->saveButton()->click();
        QCOMPARE(readFolderLayout(f.folder.path(), anyFont())->placement.checkPitchHundredthsPt, 25000);
    }

    void cancellingTheDialogOrTheEditorChangesNothing() {
        Fixture f;
        const auto before = f.window->bandView()->boxPlaces();
        // Rejecting the dialog shows no message and leaves the boxes where they were.
        f.choose(QStringLiteral("Window test paper"), QStringLiteral("Bottom"), false);
        QVERIFY(f.messages.shown.isEmpty());
        QVERIFY(f.window->bandView()->boxPlaces() == before);

        f.choose(QStringLiteral("Window test paper"), QStringLiteral("Bottom"));
        // Applying the paper moves the boxes and adds one extra box, for the address.
        QVERIFY(!(f.window->bandView()->boxPlaces() == before));
        QCOMPARE(f.window->bandView()->extraItemCount(), std::size_t(1));
        // Cancelling the editor restores the boxes, removes the extra box and returns the
        // placement to its default. It writes no prefs.dat.
        f.window->layoutEditor()->cancelButton()->click();
        QVERIFY(f.window->bandView()->boxPlaces() == before);
        QCOMPARE(f.window->bandView()->extraItemCount(), std::size_t(0));
        QCOMPARE(f.window->preferencesPanel()->placement(), PrintPlacement{});
        QVERIFY(!std::filesystem::exists(f.folder / "prefs.dat"));
    }
};

// QTEST_MAIN supplies main with an application object. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(CheckPaperTest)
#include "CheckPaperTest.moc"
