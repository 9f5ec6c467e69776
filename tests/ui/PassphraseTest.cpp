// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/LegendFiles.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/store/Base32.h"
#include "support/EntryPanelDriving.h"
#include "support/FixedIdentity.h"
#include "support/MainWindowParts.h"
#include "support/ScratchInstallation.h"
#include "support/ToolRunner.h"
#include "support/UiTestSupport.h"
#include "ui/app/MainWindow.h"
#include "ui/app/PassphrasePanel.h"
#include "ui/checkform/CheckBandView.h"
#include "ui/checkform/CheckFormWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <sys/wait.h>

using namespace fernvale;

namespace {

// Starts from the default preference lines and, when asked, adds the UseVerification line so a
// printed check carries its verification number; printWithoutVerificationHidesTheItem passes false
// to leave that line out.
PreferenceLines shippedPrefs(bool verification) {
    PreferenceLines lines = defaultPreferenceLines();
    if (verification)
        lines.put(PrefLine::UseVerification, PrefWord::UseVerification);
    return lines;
}

// A scratch installation with an empty legend, one CRLF-ended payee line "Acme Corp" and the
// preferences from shippedPrefs; verification is on unless false is passed.
struct Installation : test::ScratchInstallation {
    explicit Installation(bool verification = true)
        : ScratchInstallation(Legend(), "Acme Corp\r\n", shippedPrefs(verification)) {}
};

using test::FixedIdentity; // product key QWXBG9RBY2MCG7PKT6GWXP4VP and user alice

// A store in memory: what the panel stored, and whether storing fails.
struct MemoryStore {
    // What storedPassphrase hands the window; the default nullopt is the first start, where
    // firstStartShowsTheMaskedPanel finds the panel shown.
    std::optional<std::string> value;
    // Each base32 string the window asked to store, in order; empty means nothing was stored.
    QStringList stored;
    // When true, storePassphrase returns a WriteFailed error and records nothing in `stored`.
    bool fails = false;
};

// Builds a window over the installation's folder whose passphrase reads and writes go to `store`;
// the lambdas capture `store` by reference, so it must outlive the window.
std::unique_ptr<MainWindow> makeWindow(const Installation& install, MemoryStore& store,
                                       std::shared_ptr<const MachineIdentity> identity) {
    MainWindowContext context;
    context.folder = install.folder.path();
    // A fixed today: printAndVerifyGiveTheSameNumber passes the same day to the tool as --date
    // 12/12/2026.
    context.today = [] { return Date{2026, 12, 12}; };
    context.storedPassphrase = [&store] { return store.value; };
    context.storePassphrase = [&store](const std::string& base32) -> Status {
        if (store.fails)
            return makeError(ErrorCode::WriteFailed, "read-only folder");
        store.stored << QString::fromStdString(base32);
        return Ok{};
    };
    context.identity = std::move(identity);
    // Every font name counts as found, under its own name.
    context.findFont = [](const std::string& name) { return std::optional<std::string>(name); };
    context.systemWideHotKey = false;
    return std::make_unique<MainWindow>(std::move(context));
}

// Only the command's standard output is kept; the tests compare it line for line with the window's
// text.
std::string runTool(const std::string& command) {
    return test::runTool(command).out;
}

} // namespace

class PassphraseTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartShowsTheMaskedPanel() {
        Installation install;
        MemoryStore store;
        test::RecordingPointer pointer;
        auto w = makeWindow(install, store, std::make_shared<FixedIdentity>());
        w->show();
        w->activate();
        PassphrasePanel* panel = w->passphrasePanel();
        QVERIFY(panel->isVisible());
        // The panel covers the 868 by 419 area at the window's top-left corner.
        QCOMPARE(panel->geometry(), QRect(0, 0, 868, 419));
        QCOMPARE(panel->label()->text().split(QLatin1Char('\n')),
                 QStringList({QStringLiteral("Enter a one time passphrase that will be used to create an MD5"),
                              QStringLiteral("hash Check Verification number to be printed (optional) on each"),
                              QStringLiteral("check, to verify that a check was printed with your program. This"),
                              QStringLiteral("passphrase should be remembered and different from the Signature"),
                              QStringLiteral("password that may be created and continuously used later."),
                              QStringLiteral(" "),
                              QStringLiteral("                     5 to 16 characters and/or numbers")}));
        // The entry at 341, 257 and the button 84 pixels below the middle, unless the label in the
        // desktop's font reaches down there: then each stands just below what is above it.
        const QRect label = panel->label()->geometry();
        QCOMPARE(panel->entryBox()->x(), 341);
        // Whichever is lower wins: a label ending at y 240 leaves the box at 257, one ending at
        // 260 puts it at 266.
        QCOMPARE(panel->entryBox()->y(), std::max(257, label.bottom() + 6));
        // "Confirm" stands under the first box, and the button under both.
        QCOMPARE(panel->confirmBox()->x(), 341);
        QCOMPARE(panel->confirmBox()->y(), panel->entryBox()->geometry().bottom() + 7);
        // 419 / 2 is 209 in integers, so a 30-pixel button sits at 209 - 15 + 84 = 278, unless the
        // confirm box ends below 268.
        QCOMPARE(panel->okButton()->y(), std::max(419 / 2 - panel->okButton()->height() / 2 + 84,
                                                  panel->confirmBox()->geometry().bottom() + 10));
        const auto* confirmLabel = panel->findChild<QLabel*>(QStringLiteral("passphraseConfirmLabel"));
        QVERIFY(confirmLabel);
        QCOMPARE(confirmLabel->text(), QStringLiteral("Confirm"));
        QVERIFY(confirmLabel->geometry().right() < panel->confirmBox()->x());
        QVERIFY(!confirmLabel->geometry().intersects(label));
        QVERIFY(panel->rect().contains(panel->okButton()->geometry()));
        // The label and the button are centred.
        QVERIFY(qAbs(label.center().x() - 434) <= 1);
        QVERIFY(qAbs(panel->okButton()->geometry().center().x() - 434) <= 1);

        // The one toggle governs both boxes: each shows its text while it is checked and goes back
        // to masked when it is unchecked.
        for (QLineEdit* box : {panel->entryBox(), panel->confirmBox()}) {
            QCOMPARE(box->echoMode(), QLineEdit::Password);
            panel->showToggle()->setChecked(true);
            QCOMPARE(box->echoMode(), QLineEdit::Normal);
            panel->showToggle()->setChecked(false);
            QCOMPARE(box->echoMode(), QLineEdit::Password);
        }

        // Every activation empties both boxes.
        panel->entryBox()->setText(QStringLiteral("half typed"));
        panel->confirmBox()->setText(QStringLiteral("half"));
        w->activate();
        QVERIFY(panel->entryBox()->text().isEmpty());
        QVERIFY(panel->confirmBox()->text().isEmpty());
    }

    // `left` is what stays in the first box after the refusal: blanks around the text are trimmed
    // ("   x   " leaves "x"), and a box of nothing but blanks is emptied.
    void refusedPassphrasesWarnAndStoreNothing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("confirmed"); // typed into "Confirm"; empty: the same as the first box
        const QString length = QStringLiteral("Passphrase must be 5 to 16 characters and not all blanks.");
        const QString characters = QString::fromLatin1(kPassphraseCharactersWarning);
        // Four characters, one short of the five the panel asks for.
        QTest::newRow("four") << QStringLiteral("abcd") << QStringLiteral("abcd") << length << QString();
        QTest::newRow("one letter in blanks")
            << QStringLiteral("   x   ") << QStringLiteral("x") << length << QString();
        QTest::newRow("blanks") << QStringLiteral("        ") << QString() << length << QString();
        // "seventeen chars !" counts 17 characters, one over 16, with no blanks to trim, so the
        // box keeps it as typed.
        QTest::newRow("seventeen") << QStringLiteral("seventeen chars !") << QStringLiteral("seventeen chars !")
                                   << length << QString();
        // Each would be stored as "?", and any five of them would give the same number.
        QTest::newRow("greek") << QStringLiteral("\u03b1\u03b1\u03b1\u03b1\u03b1")
                               << QStringLiteral("\u03b1\u03b1\u03b1\u03b1\u03b1") << characters << QString();
        QTest::newRow("one CJK among Latin") << QStringLiteral("secret \u4e2d words")
                                             << QStringLiteral("secret \u4e2d words") << characters << QString();
        // The second box must hold the same passphrase; what differs is not stored.
        const QString differ = QStringLiteral("The two passphrases are not the same. Type the passphrase in both "
                                              "boxes again; nothing was stored.");
        // Only the case of one letter differs, and that is enough to refuse it.
        QTest::newRow("one letter differs")
            << QStringLiteral("Secret pass") << QString() << differ << QStringLiteral("Secret Pass");
        // A single blank in Confirm is not empty here, so the row types it rather than a copy of
        // the first box.
        QTest::newRow("confirm box blank")
            << QStringLiteral("Secret pass") << QString() << differ << QStringLiteral(" ");
    }

    void refusedPassphrasesWarnAndStoreNothing() {
        QFETCH(QString, typed);
        QFETCH(QString, left);
        QFETCH(QString, message);
        QFETCH(QString, confirmed);
        Installation install;
        MemoryStore store;
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        auto w = makeWindow(install, store, std::make_shared<FixedIdentity>());
        w->activate();
        PassphrasePanel* panel = w->passphrasePanel();
        panel->entryBox()->setText(typed);
        // An empty `confirmed` means Confirm gets the same text as the first box.
        panel->confirmBox()->setText(confirmed.isEmpty() ? typed : confirmed);
        // Return in the filled Confirm box submits the panel, as the OK button would.
        QTest::keyClick(panel->confirmBox(), Qt::Key_Return);
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.shown.first().first, Messages::Kind::Warning);
        // Every refused row ends with the recorded pointer at the same point.
        QCOMPARE(pointer.moves.last(), QPoint(970, 575));
        QCOMPARE(panel->entryBox()->text(), left);
        // Only the mismatch rows type their own Confirm text, and they expect both boxes emptied.
        if (!confirmed.isEmpty())
            QVERIFY(panel->confirmBox()->text().isEmpty()); // a mismatch empties both boxes
        QVERIFY(store.stored.isEmpty());
        // The panel stays up for another try.
        QVERIFY(panel->isVisibleTo(w.get()));
    }

    void okStoresTheTrimmedPassphraseAsBase32() {
        Installation install;
        MemoryStore store;
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        auto w = makeWindow(install, store, std::make_shared<FixedIdentity>());
        w->activate();
        PassphrasePanel* panel = w->passphrasePanel();
        QSignalSpy stored(panel, &PassphrasePanel::stored);
        // Typed, Enter goes on to "Confirm", typed again (blanks around a copy do not count).
        QTest::keyClicks(panel->entryBox(), QStringLiteral("  Secret pass \t"));
        // With Confirm still empty, Return in the first box only moves the focus on.
        QTest::keyClick(panel->entryBox(), Qt::Key_Return);
        QVERIFY(store.stored.isEmpty());
        QCOMPARE(panel->focusWidget(), static_cast<QWidget*>(panel->confirmBox()));
        panel->confirmBox()->setText(QStringLiteral("Secret pass"));
        QTest::mouseClick(panel->okButton(), Qt::LeftButton);
        // Exactly one string is stored: the base32 of the trimmed passphrase, never the typed text
        // with its blanks.
        QCOMPARE(store.stored, QStringList{QString::fromStdString(base32Encode("Secret pass"))});
        // The panel's stored signal fires once for the one successful store.
        QCOMPARE(stored.count(), 1);
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(!panel->isVisibleTo(w.get()));
        QVERIFY(panel->entryBox()->text().isEmpty()); // the secret does not stay in a box
        QVERIFY(panel->confirmBox()->text().isEmpty());
        // Once a passphrase is stored, every menu is usable.
        for (QAction* action : w->menuBar()->actions())
            QVERIFY(action->isEnabled());
    }

    void aFailedStoreKeepsThePanelAndSaysSo() {
        Installation install;
        MemoryStore store;
        store.fails = true;
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        auto w = makeWindow(install, store, std::make_shared<FixedIdentity>());
        w->activate();
        PassphrasePanel* panel = w->passphrasePanel();
        panel->entryBox()->setText(QStringLiteral("Secret pass"));
        panel->confirmBox()->setText(QStringLiteral("Secret pass"));
        // Keypad Enter in the first box, with both boxes filled, reaches the store, as the failure
        // message shows.
        QTest::keyClick(panel->entryBox(), Qt::Key_Enter);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("The passphrase could not be stored in the program.")});
        QVERIFY(panel->isVisibleTo(w.get()));
        // While the panel waits for a passphrase that could be stored, every menu stays disabled.
        for (QAction* action : w->menuBar()->actions())
            QVERIFY(!action->isEnabled());
    }

    // The number Print puts on the check is the one fernvale-check verify gives for the same
    // entries: first on a fixed computer and account, then on this one.
    void printAndVerifyGiveTheSameNumber() {
        Installation install;
        MemoryStore store;
        // The window reads this through storedPassphrase; the tool is fed the same "Secret pass"
        // on standard input.
        store.value = base32Encode("Secret pass");
        test::RecordingPointer pointer;
        test::RecordingMessages messages;
        // The tool's path comes from the FERNVALE_CHECK_TOOL build definition; --folder points it
        // at the installation the window prints from.
        const std::string tool =
            std::string(FERNVALE_CHECK_TOOL) + " verify --folder " + install.folder.path().string();
        // The same entries the print lambda types: 12 becomes 12.00, and the date is the window's
        // fixed today.
        const std::string entries = " --payee 'Acme Corp' --amount 12.00 --date 12/12/2026 --passphrase-stdin";

        // Each call builds a fresh window for the given identity and prints one check; instead of
        // failing, it returns a text the QCOMPARE will show when the payee entry fails or the item
        // is hidden.
        auto print = [&](std::shared_ptr<const MachineIdentity> identity) {
            auto w = makeWindow(install, store, std::move(identity));
            w->activate();
            test::amountBox(*w)->setText(QStringLiteral("12"));
            if (!test::enterPayee(*w, QStringLiteral("Acme Corp")))
                return QStringLiteral("(the payee split never came)");
            test::checkNumberBox(*w)->setText(QStringLiteral("1001"));
            w->printCheck();
            QLabel* label = w->checkForm()->bandView()->item(CheckFieldId::Verification);
            return label->isVisibleTo(w->checkForm()) ? label->text() : QStringLiteral("(hidden)");
        };

        const QString fixed = print(std::make_shared<FixedIdentity>());
        QCOMPARE(fixed, QStringLiteral("MD5 VeriSig: 3219311734385955"));
        // The FixedIdentity's product key and user are given to the tool, which must print the
        // window's line followed by a newline.
        QCOMPARE(QString::fromStdString(runTool("printf 'Secret pass\\n' | " + tool + entries +
                                                " --product-key QWXBG9RBY2MCG7PKT6GWXP4VP --user alice")),
                 fixed + QLatin1Char('\n'));

        // Without those options the tool takes this machine's own identity, which must match what
        // LinuxMachineIdentity gives the window.
        const QString here = print(std::make_shared<LinuxMachineIdentity>());
        QCOMPARE(QString::fromStdString(runTool("printf 'Secret pass\\n' | " + tool + entries)),
                 here + QLatin1Char('\n'));
        QVERIFY(messages.shown.isEmpty());
    }

    void printWithoutVerificationHidesTheItem() {
        // Verification is left out of the preferences, so the item must be hidden even though a
        // passphrase is stored.
        Installation install(false);
        MemoryStore store;
        store.value = base32Encode("Secret pass");
        test::RecordingPointer pointer;
        auto w = makeWindow(install, store, std::make_shared<FixedIdentity>());
        w->activate();
        test::amountBox(*w)->setText(QStringLiteral("12"));
        QVERIFY(test::enterPayee(*w, QStringLiteral("Acme Corp")));
        test::checkNumberBox(*w)->setText(QStringLiteral("1001"));
        w->printCheck();
        QVERIFY(!w->checkForm()->bandView()->item(CheckFieldId::Verification)->isVisibleTo(w->checkForm()));
    }
};

QTEST_MAIN(PassphraseTest)
#include "PassphraseTest.moc"
