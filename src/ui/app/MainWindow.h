// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/CheckComposer.h"
#include "core/check/Verification.h"
#include "core/legend/CheckRecorder.h"
#include "core/legend/Legend.h"
#include "core/legend/LegendDocument.h"
#include "core/legend/LegendFiles.h"
#include "core/platform/LocaleFormat.h"
#include "core/platform/MachineIdentity.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/prefs/PreferenceLines.h"
#include "core/settings/ProfileFile.h"
#include "core/upkeep/UnreadFiles.h"
#include "core/upkeep/WindowSettings.h"
#include "ui/app/PassphrasePanel.h"
#include "ui/widgets/FolderTree.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QAction;
class QFileSystemWatcher;
class QTableView;
class QTimer;
class QUrl;

namespace fernvale {

class CheckFormWindow;
class ConversionWindow;
class EntryPanel;
class EnvelopeWindow;
class GlobalHotKey;
class LegendController;
class LegendTableModel;
class PayeeListWindow;

// What the main window takes from outside, so tests can pin the folder, locale, clock and store.
struct MainWindowContext {
    std::filesystem::path folder; // the installation folder with the data files
    LocaleFormat locale = LocaleFormat::enUS();
    std::function<Date()> today; // the system clock's date
    // The value stored under "SZ2D2F", or nothing on a first start.
    std::function<std::optional<std::string>()> storedPassphrase;
    // Stores a passphrase's base32 text under "SZ2D2F" and starts the restart (the panel's OK).
    std::function<Status(const std::string& base32)> storePassphrase;
    // This computer's product key and user name for the verification number; none when null.
    std::shared_ptr<const MachineIdentity> identity;
    FontLookup findFont; // installed TrueType fonts
    // Ctrl+T grabbed for the whole desktop; off, it works in Fernvale's own windows only.
    bool systemWideHotKey = true;
    // Ends this run at once and starts the program anew, after a take-over of an older
    // installation replaced this installation's files. Without it the run just ends.
    std::function<void()> restartProgram;
    // The folders the conversion window's tree shows under "My Computer"; empty: the file
    // system's root and the home folder.
    std::vector<FolderTreeTop> conversionTreeTops;
    // The folder the program runs from, where a ready-to-run build keeps the user guide; empty
    // for the application's own folder.
    std::filesystem::path programFolder;
    // Shows a document in the desktop's viewer; false when it cannot. When null, the program
    // `documentOpener` (xdg-open when empty) is started with the document's path, and its failure
    // to start or a nonzero exit is reported, with the document's place.
    std::function<bool(const QUrl&)> openDocument;
    QString documentOpener;
};

// Fernvale's main window: the check entry panel (EntryPanel), the legend, the menus. It owns the preference
// lines for the whole run.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(MainWindowContext context, QWidget* parent = nullptr);
    ~MainWindow() override;

    PreferenceLines& preferenceLines() { return m_prefs; }
    LegendTableModel* legendModel() const { return m_legendModel; }
    // The check form, made at its first use (Print, the Form menu, a test).
    CheckFormWindow* checkForm();
    // The windows behind the menus, each made at its first use.
    PayeeListWindow* payeeListWindow();
    ConversionWindow* conversionWindow();
    // The envelope window, made at its first use ("Envelope", the check form, the closing save).
    EnvelopeWindow* envelopeWindow();
    bool isLegendLoaded() const { return m_document && m_document->isLoaded(); }

    // The panel that covers the window while no passphrase is stored, made when first needed.
    PassphrasePanel* passphrasePanel();

    // The check's entries as the boxes hold them now.
    CheckEntry currentEntry() const;

    // Every change of the legend is saved as it is made; this commits a cell edit still open in the
    // legend (the window closes, the session ends).
    void finishLegendEdit();
    // Writes a changed return address of the envelope window to rtn.dat (Fernvale is ending).
    Status saveReturnAddress();

    // Writes the window's placement, menu check marks and entry boxes, and what the envelope
    // window keeps, into Fernvale.ini, keeping everything else the file holds. Run when the window closes and whenever
    // the run or the user's session ends.
    Status saveWindowSettings();

    LegendController* legendController() const { return m_legendController; }

public slots:
    // "Print": refuses invalid entries with their message, composes the check into the check
    // form window and shows it.
    void printCheck();
    // Ctrl+T: amount 1.00, payee "Test company", memo "Test memo", check number "123".
    void testFill();
    // The activation sequence: at the start and whenever the user comes back to the window from
    // another program.
    void activate();
    // Puts the placeholders back into the payee, memo and check number boxes.
    void resetEntries();
    void toggleStayOnTop();
    // "Envelope": the envelope window, modal, while this window is hidden; this window comes back
    // however the envelope window is closed.
    void openEnvelopeWindow();
    // "Make Signature File…": the window that makes signature A or B from a picture.
    void makeSignatureFile();
    // "XP Help" (F1): the user guide in the desktop's browser, or a warning when it is not installed.
    void showUserGuide();

signals:
    // The legend was (re)loaded from its files; validation and balance follow.
    void legendReloaded();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenus(const Result<ProfileFile>& kept);
    void buildEntryColumn();
    void buildLegendArea();
    void buildPassphrasePanel();
    void runCreationSequence();
    void fitLegendAmountColumn();
    // Print's composition of a check into the check form, shown in print mode; `reprint` names the
    // legend row of a check printed again ("Reprint…").
    void composeAndShow(const CheckEntry& entry, const std::optional<ReprintTarget>& reprint);
    // Reads the legend's files again when they changed (the activation's reload).
    void reloadLegend();
    // The legend on screen follows its files when another process changed them (another
    // Fernvale, fernvale-check), shortly after, keeping the selection and the scroll position.
    void followLegendFiles();
    // Asks about checks a process handed to the printer and never recorded, each once a run.
    void offerUnrecordedChecks();
    // The next number in sequence: after a printed check selected in the focused box so that
    // typing replaces it; at the start only where the box shows its placeholder.
    void offerNextCheckNumber(bool afterPrint = true);
    // True while a cell of the legend has its editor open.
    bool isEditingLegendCell() const;
    // Asks before a check number that the legend or the archive already holds; true to print.
    bool confirmCheckNumber(const std::string& number);
    void storeNumberInSequence(bool on);
    void clearLegendSelection();
    void queueActivation();
    struct CheckMarkBinding {
        std::optional<bool> MainWindowSettings::*field;
        QAction* action;
    };
    // Which menu item carries each check mark that Fernvale.ini keeps.
    std::vector<CheckMarkBinding> checkMarkBindings() const;
    // The window's placement and menu check marks as Fernvale.ini kept them.
    void restoreWindowSettings(const Result<ProfileFile>& kept);
    // After a take-over: ends the run without the closing steps that would write the legend.
    void endAfterTakeOver();
    // The window became active: the whole activation after a start or a return from another
    // program; after one of Fernvale's own windows or message boxes only a legend whose files
    // changed meanwhile is read again.
    void windowActivated();
    // Before a legend message the window stops staying on top of other windows.
    void stopStayingOnTop() {
        if (m_stayOnTop)
            toggleStayOnTop();
    }

    // Says once which settings or list files could not be read at start.
    void tellUnreadFiles();

    MainWindowContext m_context;
    PreferenceLines m_prefs;
    std::vector<UnreadFile> m_unreadFiles; // said once, at the first activation
    bool m_firstActivationDone = false;
    bool m_stayOnTop = false;
    bool m_activating = false;
    bool m_activationQueued = false;
    bool m_filesTakenOver = false;
    bool m_offeredCheckNumber = false; // the next activation gives the check number box the focus
    QElapsedTimer m_lastClick;         // the last mouse press in this window
    // Set when the program lost the focus to another program (not because one of its own windows
    // closed); the next activation is then a return from that program.
    bool m_leftProgram = false;
    QPointer<QWidget> m_lastActiveWindow; // the last of the program's windows to be active
    // The last of the program's windows to become active was a message box (its closing brings
    // the main window back without a return from another window).
    bool m_lastActiveWasMessage = false;
    // Another of the program's windows was active since the main window last was.
    bool m_otherWindowWasActive = false;
    // The legend of the data folder, read and changed only through this.
    std::unique_ptr<LegendDocument> m_document;
    QFileSystemWatcher* m_folderWatch = nullptr;
    QTimer* m_followTimer = nullptr;
    // Word of unrecorded checks asked about in this run.
    std::set<std::filesystem::path> m_askedUnrecorded;
    bool m_offeringUnrecorded = false;

    QWidget* m_central = nullptr;
    EntryPanel* m_entries = nullptr;
    QWidget* m_legendArea = nullptr;
    QTableView* m_legendView = nullptr;
    LegendTableModel* m_legendModel = nullptr;
    PassphrasePanel* m_passphrasePanel = nullptr;
    QAction* m_includeMemo = nullptr;
    QAction* m_includeMd5 = nullptr;
    QAction* m_noTop = nullptr;
    QAction* m_convert = nullptr;
    QAction* m_xpHelp = nullptr;
    QAction* m_numberInSequence = nullptr;
    QList<QAction*> m_topMenuActions;
    // The check marks Fernvale.ini holds for menu items that show none (commands such as "NoTop"
    // or "Add deposit line"): written back as they were read, false for an item it held none for.
    std::map<const QAction*, bool> m_plainItemMarks;
    CheckFormWindow* m_checkForm = nullptr;
    PayeeListWindow* m_payeeList = nullptr;
    ConversionWindow* m_conversion = nullptr;
    EnvelopeWindow* m_envelope = nullptr;
    // What the envelope window starts on when it is made: the preference lines' orientation and
    // the values Fernvale.ini kept at start.
    bool m_envelopePreferredLandscape = false;
    EnvelopeWindowSettings m_keptEnvelope;
    GlobalHotKey* m_hotKey = nullptr;
    LegendController* m_legendController = nullptr;
};

} // namespace fernvale
