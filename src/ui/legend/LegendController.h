// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/CheckComposer.h"
#include "core/legend/CheckRecorder.h"
#include "core/legend/LegendBalance.h"
#include "core/legend/LegendCommands.h"
#include "core/legend/LegendMessages.h"
#include "core/platform/LocaleFormat.h"
#include "core/print/CheckPrinting.h"
#include "core/text/Result.h"

#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;
class QWidget;

namespace fernvale {

class ArchiveWindow;
class LegendCalendarPanel;
class LegendTableModel;
class PrintFontMenu;
class ReconcileWindow;
class RegisterFindDialog;

// What the legend's commands need of the window that shows the legend.
struct LegendHost {
    // The parent of the legend's messages and windows.
    QWidget* window{nullptr};
    // The legend on screen and its model over the legend document, through which every command
    // changes the legend (saved as it is made); the view's parent holds the legend's buttons.
    QTableView* view{nullptr};
    LegendTableModel* model{nullptr};
    // The installation folder, where the archive lies.
    std::filesystem::path folder;
    // The user's regional settings and the system clock's date.
    LocaleFormat locale = LocaleFormat::enUS();
    std::function<Date()> today;
    // Before a legend message the window stops staying on top of other windows.
    std::function<void()> stopStayingOnTop;
    // "Include memo in legend" and "Include MD5 in legend": what a description's parts are.
    std::function<LegendSwitches()> legendSwitches;
    // Prints a check of the legend again: the entry composed into the check form as Print composes
    // one, with the legend row the printed check replaces or voids.
    std::function<void(const CheckEntry& entry, const ReprintTarget& target)> printAgain;
};

// The legend's commands: validation after every edit, Calc Balance and its display, the delayed
// first balance, the context menu (with "Void check", "Export…" and "Positive pay…"), the legend
// calendar, the printout, Archive Data and the archive window. The rules are the core's; this asks, warns and shows.
class LegendController : public QObject {
    Q_OBJECT
public:
    // The buttons are made on the host's window; the legend calendar and the archive window
    // when they are first needed.
    LegendController(LegendHost host, QObject* parent);

    QLabel* balanceDisplay() const { return m_balance; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* archiveDataButton() const { return m_archiveData; }
    QPushButton* displayArchiveButton() const { return m_displayArchive; }
    QMenu* contextMenu() const { return m_menu; }
    // "Undo …" and "Redo …" (Ctrl+Z, Ctrl+Shift+Z while the legend has the focus), at the top of
    // the context menu, named after the step they would take.
    QAction* undoAction() const { return m_undo; }
    QAction* redoAction() const { return m_redo; }
    PrintFontMenu* printFontItems() const { return m_fontItems; }
    // The legend calendar, made at the first call, on today's date.
    LegendCalendarPanel* calendarPanel();
    // The archive window, made at the first call.
    ArchiveWindow* archiveWindow();
    const ErrorRowSet& errorRows() const { return m_errorRows; }
    std::optional<int> rememberedRow() const { return m_rememberedRow; }
    // The delay before the balance that follows loading the legend.
    static constexpr int kDelayedBalanceMs = 250;

public slots:
    // The legend was (re)loaded from its files: the legend calendar goes to today and the
    // balance follows after the delay.
    void legendReloaded();
    // findEntryErrorRows: recomputes the error rows and repaints the amount column.
    void validate();
    // Calc Balance: every unreadable amount is warned of.
    void calculateBalance();
    void clearBalanceDisplay();
    // Validation and balance, 250 milliseconds later.
    void startDelayedBalance();

    void addDepositLine();
    void addWithdrawalLine();
    void pasteDate();
    void copyFocused();
    void pasteFocused();
    void addLine();
    void insertLine();
    void deleteHighlightedLine();
    void deleteBlankLines();
    // "Void check": after a confirmation the current row's amount becomes zero and its
    // transaction keeps the old amount behind "VOID: "; saved at once.
    void voidCheckLine();
    // "Reprint…": the current row's check printed again, as the same check or, spoiled, voided and
    // printed under a new number.
    void reprintCheck();
    // "Export…": the register as CSV or QIF, asked for in the export dialog.
    void exportRegister();
    // "Positive pay…": the bank's issue file of the checks written in a date range.
    void writePositivePay();
    // "Report…": the register report of the days the user picks, printed.
    void printReport();
    // "Find…" (Ctrl+F): the Find window over the legend; the rows it finds stand out, the others
    // are dimmed or hidden, until it closes.
    void find();
    // "Reconcile…": the reconcile window over the legend, a bank statement against the register.
    void reconcile();

    void printLegend();
    void archiveData();
    void displayArchive();

    // Undo and redo of this window's edits of the legend; a step whose lines were changed since is
    // refused with a warning that says why.
    void undoLastChange();
    void redoLastChange();

protected:
    // A click on the balance display copies it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<std::size_t> currentRow() const;
    void clearSelection();
    // Stops staying on top, moves the pointer and shows the message; true for Yes. A confirmation
    // with a non-empty acceptButton shows that caption instead of "Yes".
    bool show(const LegendMessage& message, const QString& acceptButton = {});
    void setBalanceText(const QString& text);
    // The balance; with onceForTheSameLegend the dollar-column warning is left out when it would
    // name the same lines of a legend that did not change since it was last shown.
    void computeBalance(bool onceForTheSameLegend);
    void writeRememberedDate(const Date& date);
    // Whether the legend was read in this run (what cannot be read is not exported).
    bool isLoaded() const;
    void addKindLineCommand(LineKind kind);
    void buildButtons();
    void buildMenu();
    // Marks (and with "Hide the other rows" hides) the rows the Find window's filter takes, and
    // shows their count; with the window closed every row shows as usual.
    void applyFilter();
    // Places the Find window where it hides as little of the legend as the screen allows.
    void placeBesideTheLegend(QWidget* panel) const;
    void buildUndoActions();
    // The undo and redo items name their steps, and are off when there is none.
    void showUndoState();
    void warnUnlessDone(const Status& status);

    LegendHost m_host;
    RegisterFindDialog* m_find = nullptr;
    ReconcileWindow* m_reconcile = nullptr;
    QPushButton* m_calcBalance = nullptr;
    QLabel* m_balance = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_archiveData = nullptr;
    QPushButton* m_displayArchive = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    PrintFontMenu* m_fontItems = nullptr;
    LegendCalendarPanel* m_calendar = nullptr;
    ArchiveWindow* m_archive = nullptr;
    QTimer* m_delay = nullptr;
    ErrorRowSet m_errorRows;
    // The last dollar-column warning shown: the legend's revision and the lines it named.
    std::optional<std::pair<std::uint64_t, std::vector<std::size_t>>> m_lastWarning;
    std::optional<int> m_rememberedRow;
};

} // namespace fernvale
