// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/legend/LegendController.h"

#include "core/legend/Archive.h"
#include "core/legend/CheckNumbers.h"
#include "core/legend/ExportSettings.h"
#include "core/legend/LegendPrintout.h"
#include "core/legend/PositivePay.h"
#include "core/legend/RegisterExport.h"
#include "core/legend/RegisterReport.h"
#include "core/legend/RegisterSettings.h"
#include "core/legend/Reprint.h"
#include "core/legend/VoidCheck.h"
#include "core/settings/SettingKeys.h"
#include "core/text/TextFile.h"
#include "core/upkeep/PrinterChoices.h"
#include "qt/platform/QtText.h"
#include "qt/print/QtLinePrinter.h"
#include "ui/legend/ArchiveWindow.h"
#include "ui/legend/LegendCalendarPanel.h"
#include "ui/legend/LegendTableModel.h"
#include "ui/legend/ReconcileWindow.h"
#include "ui/legend/RegisterFileDialogs.h"
#include "ui/legend/RegisterFindDialog.h"
#include "ui/legend/ReprintDialog.h"
#include "ui/legend/TextPrinting.h"
#include "ui/platform/DesktopPointer.h"
#include "ui/widgets/Colours.h"
#include "ui/widgets/Messages.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>

namespace fernvale {
namespace {

using Colours::kNavy;
// The balance label's normal background, paired with navy text; setBalanceText swaps to red with
// yellow text when the shown balance reads as negative.
const QColor kBalanceBackground(231, 224, 173);
// Why a command on a row another process changed since it was shown does nothing.
constexpr const char* kChangedMeanwhile =
    "another Fernvale changed this line a moment ago; look at it again and choose it anew";

// Sets the Window and WindowText palette roles. The Window colour only shows because buildButtons
// turns on autoFillBackground for the balance label.
void paintLabel(QLabel* label, const QColor& background, const QColor& text) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
}

} // namespace

// The order matters: buildButtons creates m_balance, and clearBalanceDisplay needs it. buildMenu
// creates m_menu, which buildUndoActions uses as the parent of its actions and inserts them ahead
// of the menu's first item.
LegendController::LegendController(LegendHost host, QObject* parent) : QObject(parent), m_host(std::move(host)) {
    setObjectName(QStringLiteral("legendController"));
    buildButtons();
    buildMenu();
    buildUndoActions();

    // A single-shot timer, so each startDelayedBalance restarts the countdown. A burst of reloads
    // yields one balance, kDelayedBalanceMs after the last of them.
    m_delay = new QTimer(this);
    m_delay->setSingleShot(true);
    m_delay->setInterval(kDelayedBalanceMs);
    connect(m_delay, &QTimer::timeout, this, [this] {
        // The balance ends by clearing the selection, which would close a cell the user is typing
        // into (the delay may follow another process's change): it waits for the edit to end.
        const QModelIndex current = m_host.view->currentIndex();
        // An editor widget at the current index means a cell is being typed into. The timer is
        // restarted to retry after another interval, so the balance is put off rather than
        // dropped.
        if (current.isValid() && m_host.view->indexWidget(current)) {
            m_delay->start();
            return;
        }
        validate();
        // true: the unreadable-amount warning is not repeated for the same revision and the same
        // rows; see computeBalance.
        computeBalance(true);
    });

    // Whatever changed the legend (an edit, a command, another process's rows), the error marks
    // follow it at once.
    connect(m_host.model, &LegendTableModel::synced, this, &LegendController::validate);
    // A click clears the shown balance and remembers the clicked row. A later date picked on the
    // legend calendar is written into that row by writeRememberedDate.
    QTableView* legend = m_host.view;
    connect(legend, &QTableView::clicked, this, [this](const QModelIndex& index) {
        clearBalanceDisplay();
        m_rememberedRow = index.row();
    });
    // The menu pops up only through this signal. Its position is relative to the viewport (the
    // view is a scroll area), so it is mapped from the viewport to global coordinates.
    legend->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(legend, &QWidget::customContextMenuRequested, this,
            [this, legend](const QPoint& at) { m_menu->popup(legend->viewport()->mapToGlobal(at)); });
}

// Called after the legend was read again. The balance waits for the delay timer instead of running
// at once, and is then taken with the once-per-revision warning.
void LegendController::legendReloaded() {
    startDelayedBalance();
    // Each activation sets the legend calendar to today, as it does the check's calendar; one not
    // made yet starts on today.
    if (m_calendar)
        m_calendar->setDate(m_host.today());
}

// Made on first use and reused after that, so its two connections are made only once. Its parent
// is the legend's parent widget, so it sits over the legend area at a fixed position.
LegendCalendarPanel* LegendController::calendarPanel() {
    if (!m_calendar) {
        m_calendar = new LegendCalendarPanel(m_host.view->parentWidget());
        m_calendar->move(214, 60);
        m_calendar->setDate(m_host.today());
        // A day click writes the picked date. "Current" writes today, through the same method,
        // into m_rememberedRow.
        connect(m_calendar, &LegendCalendarPanel::datePicked, this, &LegendController::writeRememberedDate);
        connect(m_calendar, &LegendCalendarPanel::currentPressed, this,
                [this] { writeRememberedDate(m_host.today()); });
    }
    return m_calendar;
}

// Made once with the main window as parent. The search settings are refreshed on every call
// because the host's switches may change between opens. Without a legendSwitches callback, the
// fallback {true, false} is used, as in every other command here.
ArchiveWindow* LegendController::archiveWindow() {
    if (!m_archive)
        m_archive = new ArchiveWindow(m_host.folder, m_host.window);
    // Find in the archive reads the legend's forms with the switches in effect now.
    m_archive->setSearchSettings(m_host.locale,
                                 m_host.legendSwitches ? m_host.legendSwitches() : LegendSwitches{true, false});
    return m_archive;
}

// Every widget is placed in the view's parent at a fixed geometry along one row. The balance label
// gets this object as event filter, so a press on it reaches eventFilter and copies the balance.
void LegendController::buildButtons() {
    QWidget* area = m_host.view->parentWidget();
    m_calcBalance = new QPushButton(QStringLiteral("Calc Balance"), area);
    m_calcBalance->setObjectName(QStringLiteral("calcBalanceButton"));
    m_calcBalance->setGeometry(4, 342, 96, 25);
    m_calcBalance->setAccessibleName(QStringLiteral("Calculate balance"));
    connect(m_calcBalance, &QPushButton::clicked, this, &LegendController::calculateBalance);

    m_balance = new QLabel(area);
    m_balance->setObjectName(QStringLiteral("balanceDisplay"));
    m_balance->setGeometry(104, 342, 130, 25);
    m_balance->setAccessibleName(QStringLiteral("Balance"));
    m_balance->setAutoFillBackground(true);
    m_balance->setFrameShape(QFrame::Panel);
    m_balance->setFrameShadow(QFrame::Sunken);
    m_balance->setAlignment(Qt::AlignCenter);
    m_balance->setToolTip(QStringLiteral("Click to copy the balance"));
    m_balance->installEventFilter(this);
    // Gives the label its normal colours before any balance has been calculated.
    clearBalanceDisplay();

    m_print = new QPushButton(QStringLiteral("Print"), area);
    m_print->setObjectName(QStringLiteral("legendPrintButton"));
    m_print->setGeometry(300, 342, 96, 25);
    m_print->setAccessibleName(QStringLiteral("Print legend"));
    connect(m_print, &QPushButton::clicked, this, &LegendController::printLegend);

    m_archiveData = new QPushButton(QStringLiteral("Archive Data"), area);
    m_archiveData->setObjectName(QStringLiteral("archiveDataButton"));
    m_archiveData->setGeometry(440, 342, 100, 25);
    m_archiveData->setAccessibleName(QStringLiteral("Archive data"));
    connect(m_archiveData, &QPushButton::clicked, this, &LegendController::archiveData);

    m_displayArchive = new QPushButton(QStringLiteral("Display Archive"), area);
    m_displayArchive->setObjectName(QStringLiteral("displayArchiveButton"));
    m_displayArchive->setGeometry(544, 342, 108, 25);
    m_displayArchive->setAccessibleName(QStringLiteral("Display archive"));
    connect(m_displayArchive, &QPushButton::clicked, this, &LegendController::displayArchive);
}

// The table drives the menu: each item becomes an action named for tests and accessibility and is
// connected to its slot. A null caption stands for a separator.
void LegendController::buildMenu() {
    m_menu = new QMenu(m_host.view);
    m_menu->setObjectName(QStringLiteral("legendMenu"));
    struct Item {
        const char* caption;
        const char* name;
        void (LegendController::*slot)();
    } items[] = {
        {"Add deposit line", "addDepositLineAction", &LegendController::addDepositLine},
        {"Add withdrawal line", "addWithdrawalLineAction", &LegendController::addWithdrawalLine},
        {"Paste date", "pasteDateAction", &LegendController::pasteDate},
        {"Copy focused", "copyFocusedAction", &LegendController::copyFocused},
        {"Paste focused", "pasteFocusedAction", &LegendController::pasteFocused},
        {"Add a line", "addLineAction", &LegendController::addLine},
        {"Insert a line", "insertLineAction", &LegendController::insertLine},
        {"Delete highlighted line", "deleteHighlightedLineAction", &LegendController::deleteHighlightedLine},
        {"Delete blank lines", "deleteBlankLinesAction", &LegendController::deleteBlankLines},
        {"Void check", "voidCheckAction", &LegendController::voidCheckLine},
        {"Reprint\u2026", "reprintAction", &LegendController::reprintCheck},
        {nullptr, nullptr, nullptr},
        {"Export\u2026", "exportAction", &LegendController::exportRegister},
        {"Positive pay\u2026", "positivePayAction", &LegendController::writePositivePay},
        {"Report\u2026", "reportAction", &LegendController::printReport},
        {"Find\u2026", "findAction", &LegendController::find},
        {"Reconcile\u2026", "reconcileAction", &LegendController::reconcile},
        {nullptr, nullptr, nullptr},
    };
    // Actions are added in table order, so the menu reads top to bottom as the table does, before
    // buildUndoActions puts Undo and Redo in front.
    for (const Item& item : items) {
        if (!item.caption) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        connect(action, &QAction::triggered, this, item.slot);
        // Member-function pointers compare equal only for the same member, which singles out the
        // Find entry.
        if (item.slot == &LegendController::find) {
            // Ctrl+F anywhere in the window, not only from the open menu.
            action->setShortcut(QKeySequence::Find);
            action->setShortcutContext(Qt::WindowShortcut);
            // Qt fires a shortcut only for an action added to a shown widget. Adding it to the
            // main window makes Ctrl+F work while the context menu is closed.
            m_host.window->addAction(action);
        }
    }
    // The font submenu goes after the final separator. PrintFontMenu is handed the size captions
    // 8, 10 and 12 and a bold caption.
    QMenu* fonts = m_menu->addMenu(QStringLiteral("Print font size"));
    fonts->menuAction()->setObjectName(QStringLiteral("printFontSizeMenu"));
    m_fontItems = new PrintFontMenu(fonts, {QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12")},
                                    QStringLiteral("Bold font"));
}

// Must run after buildMenu. The result is Undo, Redo, a separator, then "Add deposit line" and the
// rest.
void LegendController::buildUndoActions() {
    m_undo = new QAction(m_menu);
    m_undo->setObjectName(QStringLiteral("undoAction"));
    m_undo->setShortcuts(QKeySequence::Undo);
    m_redo = new QAction(m_menu);
    m_redo->setObjectName(QStringLiteral("redoAction"));
    // Ctrl+Shift+Z on every desktop, with whatever else the desktop calls Redo.
    QList<QKeySequence> redoKeys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    // Adds the platform's own Redo bindings after Ctrl+Shift+Z, skipping duplicates, so a desktop
    // whose Redo already is Ctrl+Shift+Z keeps one entry.
    for (const QKeySequence& keys : QKeySequence::keyBindings(QKeySequence::Redo))
        if (!redoKeys.contains(keys))
            redoKeys << keys;
    m_redo->setShortcuts(redoKeys);
    // QList::value gives a null pointer on an empty menu, and inserting before null appends, so
    // this also works without items.
    QAction* first = m_menu->actions().value(0);
    m_menu->insertActions(first, {m_undo, m_redo});
    // Inserted before the first original item, which puts it after Redo.
    m_menu->insertSeparator(first);
    // The keys work while the legend or a cell being typed into has the focus; the cell's editor
    // keeps Ctrl+Z for its own text.
    for (QAction* action : {m_undo, m_redo}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The shortcuts live on the view, not the menu, so they fire with the menu closed.
        m_host.view->addAction(action);
    }
    connect(m_undo, &QAction::triggered, this, &LegendController::undoLastChange);
    connect(m_redo, &QAction::triggered, this, &LegendController::redoLastChange);
    // The texts and enabled states follow the model's history. The direct call sets them for the
    // history as it stands at construction.
    connect(m_host.model, &LegendTableModel::historyChanged, this, &LegendController::showUndoState);
    showUndoState();
}

// Builds captions such as "Undo Paste date in row 3". An ampersand is doubled so Qt shows it
// literally instead of taking it as a mnemonic. Example: label "A & B" becomes "Undo A && B",
// shown as "Undo A & B". An action without a label is disabled and reads just "Undo" or "Redo".
void LegendController::showUndoState() {
    const LegendHistory& history = m_host.model->history();
    const auto name = [](const char* verb, std::optional<std::string_view> label) {
        QString text = QString::fromLatin1(verb);
        if (label)
            text += QLatin1Char(' ') + toQt(*label).replace(QLatin1Char('&'), QStringLiteral("&&"));
        return text;
    };
    m_undo->setText(name("Undo", history.undoLabel()));
    m_undo->setEnabled(history.undoLabel().has_value());
    m_redo->setText(name("Redo", history.redoLabel()));
    m_redo->setEnabled(history.redoLabel().has_value());
}

void LegendController::undoLastChange() {
    warnUnlessDone(m_host.model->undo());
}

void LegendController::redoLastChange() {
    warnUnlessDone(m_host.model->redo());
}

// The selection is cleared whatever the outcome. Success and a NotFound error end silently; any
// other error stops the window staying on top and shows its detail.
void LegendController::warnUnlessDone(const Status& status) {
    clearSelection();
    if (status || status.error().code == ErrorCode::NotFound)
        return;
    m_host.stopStayingOnTop();
    Messages::warning(m_host.window, toQt(status.error().detail));
}

// Any mouse press on the balance label copies balanceCopyText of the displayed text to the
// clipboard. It returns true, so the label never sees the press; other objects and events go to
// the base filter.
bool LegendController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_balance && event->type() == QEvent::MouseButtonPress) {
        QGuiApplication::clipboard()->setText(toQt(balanceCopyText(fromQt(m_balance->text()))));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool LegendController::isLoaded() const {
    return m_host.model->document().isLoaded();
}

// Reads the view's current index, not the selection. After clearSelection it is nullopt, so the
// row commands ask for a row to be highlighted again.
std::optional<std::size_t> LegendController::currentRow() const {
    const QModelIndex current = m_host.view->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return std::size_t(current.row());
}

// Both the selection and the current index are reset; clearing only the selection would leave a
// current row for the next command.
void LegendController::clearSelection() {
    QTableView* legend = m_host.view;
    legend->clearSelection();
    legend->setCurrentIndex(QModelIndex());
}

// For a confirmation, the pointer is optionally moved to the desktop centre plus the message's
// offset, and the user's answer is returned. A warning passes the offset to Messages::warning and
// always returns true, so callers use the result only for confirmations.
bool LegendController::show(const LegendMessage& message, const QString& acceptButton) {
    m_host.stopStayingOnTop();
    const QString text = toQt(message.text);
    if (message.kind == MessageKind::Confirmation) {
        if (message.pointer) {
            DesktopPointer& pointer = DesktopPointer::instance();
            pointer.moveTo(pointer.desktopCentre() + QPoint(message.pointer->dx, message.pointer->dy));
        }
        return Messages::confirm(m_host.window, text, acceptButton);
    }
    if (message.pointer)
        Messages::warning(m_host.window, text, QPoint(message.pointer->dx, message.pointer->dy));
    else
        Messages::warning(m_host.window, text);
    return true;
}

// findEntryErrorRows marks the rows in error. Only the first kErrorRowFlags positions are copied
// into the model's flags. m_errorRows is kept for deleteHighlightedLine.
void LegendController::validate() {
    m_errorRows = findEntryErrorRows(m_host.model->legend());
    std::vector<bool> rows(kErrorRowFlags);
    for (std::size_t r = 0; r < kErrorRowFlags; ++r)
        rows[r] = m_errorRows.test(r);
    m_host.model->setErrorRows(std::move(rows));
}

// The colours are chosen from the text itself, so a negative balance is painted red with yellow
// text.
void LegendController::setBalanceText(const QString& text) {
    m_balance->setText(text);
    if (isNegativeBalanceText(fromQt(text)))
        paintLabel(m_balance, Qt::red, Qt::yellow);
    else
        paintLabel(m_balance, kBalanceBackground, kNavy);
}

void LegendController::clearBalanceDisplay() {
    m_balance->clear();
    paintLabel(m_balance, kBalanceBackground, kNavy);
}

// QTimer::start restarts a running timer, so calls in quick succession push the balance back.
void LegendController::startDelayedBalance() {
    m_delay->start();
}

// false: the button shows the unreadable-amount warning on every press, even for a revision
// already warned about.
void LegendController::calculateBalance() {
    computeBalance(false);
}

// When the document is loaded, the sum runs inside apply as an undoable "Calc Balance" step, so
// amounts it completes are saved. Otherwise, or when apply reports failure, a copy of the shown
// legend is summed and nothing is saved. Either way, balance holds a value by the time it is read
// below.
void LegendController::computeBalance(bool onceForTheSameLegend) {
    // The balance of the legend as its files hold it now; completing "100" to "100.00" is a change
    // of the legend like an edit, saved with it. A legend that cannot be saved is summed as shown.
    std::optional<BalanceResult> balance;
    // Completing amounts is a step of the undo list: an undo of the edit that typed "100" then
    // finds the line as it was left.
    const bool summed =
        m_host.model->document().isLoaded() && m_host.model->apply(
                                                   [&](Legend& legend, std::vector<FileContent>&) -> Status {
                                                       // Qualified, since the member calculateBalance hides
                                                       // the free function of the same name.
                                                       balance = fernvale::calculateBalance(legend, m_host.locale);
                                                       return Ok{};
                                                   },
                                                   "Calc Balance");
    if (!summed) {
        Legend shown = m_host.model->legend();
        balance = fernvale::calculateBalance(shown, m_host.locale);
    }
    const BalanceResult& result = *balance;
    // The display and the marks are in place before the warning, which lists every line at once.
    setBalanceText(toQt(formatMoney(result.sum, m_host.locale)));
    validate();
    clearSelection();
    if (result.unreadableRows.empty())
        return;
    // The warning key is the document revision with the unreadable rows. Example: the delay fires
    // twice at revision 7 with rows {3, 5}. The second time the pair equals m_lastWarning and the
    // warning is skipped. A new revision, other rows, or the button (false) shows it again.
    const std::pair warning{m_host.model->document().revision(), result.unreadableRows};
    if (onceForTheSameLegend && m_lastWarning == warning)
        return;
    m_lastWarning = warning;
    show(legendmsg::dollarColumnError(result.unreadableRows));
}

// change runs the lambda on the legend as it stands when applied and records it under the given
// label for undo. The row addKindLine reports is not used here.
void LegendController::addKindLineCommand(LineKind kind) {
    // The first blank row of the legend as it is now: never one another process filled.
    m_host.model->change(
        [&](Legend& legend, std::vector<FileContent>&) {
            (void)addKindLine(legend, kind, m_host.today(), m_host.locale);
            return Status(Ok{});
        },
        kind == LineKind::Deposit ? "Add deposit line" : "Add withdrawal line");
}

void LegendController::addDepositLine() {
    addKindLineCommand(LineKind::Deposit);
}

void LegendController::addWithdrawalLine() {
    addKindLineCommand(LineKind::Withdrawal);
}

// Remembers the current row for the calendar's date, resets the calendar to today on every
// opening, and shows it above its siblings.
void LegendController::pasteDate() {
    const auto row = currentRow();
    if (!row) {
        show(legendmsg::firstHighlightALine());
        return;
    }
    m_rememberedRow = int(*row);
    LegendCalendarPanel* calendar = calendarPanel();
    calendar->setDate(m_host.today());
    calendar->show();
    calendar->raise();
    // The pointer goes over the calendar's days, wherever the window stands: a fixed offset from
    // the desktop's centre is over them only while the window is centred at its design size.
    QWidget* days = calendar->calendar();
    // The centre of the days grid, mapped to global coordinates, follows the panel wherever the
    // window stands.
    DesktopPointer::instance().moveTo(days->mapToGlobal(days->rect().center()));
}

// Nothing happens until a row was remembered, by a click or Paste date. The date is written in the
// locale's fixed form. The undo label is 1-based: remembered row 2 reads "Paste date in row 3".
void LegendController::writeRememberedDate(const Date& date) {
    if (!m_rememberedRow)
        return;
    const std::string text = formatFixedDate(m_host.locale, date);
    m_host.model->editRow(
        std::size_t(*m_rememberedRow), [&text](LegendRow& row) { row.set(LegendColumn::Date, text); },
        "Paste date in row " + std::to_string(*m_rememberedRow + 1));
}

// Copies copyFocusedText of the current row, then clears the selection, so the next row command
// needs a new highlight.
void LegendController::copyFocused() {
    const auto row = currentRow();
    if (!row) {
        show(legendmsg::firstHighlightALine());
        return;
    }
    QGuiApplication::clipboard()->setText(toQt(copyFocusedText(m_host.model->legend(), *row)));
    clearSelection();
}

// The clipboard is read once, before the edit, so the pasted text is the same whatever happens
// during the change.
void LegendController::pasteFocused() {
    const auto row = currentRow();
    if (!row) {
        show(legendmsg::firstHighlightALine());
        return;
    }
    const std::string clipboard = fromQt(QGuiApplication::clipboard()->text());
    m_host.model->editRow(
        *row,
        [&clipboard](LegendRow& cells) {
            // pasteFocusedText works on a whole Legend. The one row is copied into row 0 of a
            // scratch legend, pasted there, and copied back into the edited cells.
            Legend one;
            one.row(0) = cells;
            pasteFocusedText(one, 0, clipboard);
            cells = one.row(0);
        },
        "Paste focused in row " + std::to_string(*row + 1));
    clearSelection();
}

// Appends a row to the end of the legend as it stands when applied; no row limit is checked here.
void LegendController::addLine() {
    m_host.model->change(
        [](Legend& legend, std::vector<FileContent>&) {
            legend.appendRow();
            return Status(Ok{});
        },
        "Add a line");
}

// The row limit is checked before the selection, so a full legend reports the maximum even when no
// row is highlighted.
void LegendController::insertLine() {
    LegendTableModel* model = m_host.model;
    const auto row = currentRow();
    if (model->legend().rowCount() >= kMaxInsertRows) {
        show(legendmsg::maximumRows());
        return;
    }
    if (!row) {
        show(legendmsg::clickOnARowFirst());
        return;
    }
    // The row as shown is captured so the lambda can find it again after another process moved it.
    const LegendRow shown = model->legend().row(*row);
    model->change(
        [&](Legend& legend, std::vector<FileContent>&) {
            // Before the row shown there, wherever it stands now.
            const std::size_t at = locateShownRow(legend, *row, shown).value_or(std::min(*row, legend.rowCount() - 1));
            // Checked again on the current legend, since rows may have been added between the
            // first check and the change.
            if (legend.rowCount() >= kMaxInsertRows)
                return Status(makeError(ErrorCode::Refused, "Maximum rows = 254. Row not inserteded. "));
            legend.insertBlankRowAt(at);
            return Status(Ok{});
        },
        "Insert a line at row " + std::to_string(*row + 1));
    clearSelection();
    // The keyboard focus leaves the legend for its header.
    m_host.view->horizontalHeader()->setFocus();
}

// Stops staying on top first, so the messages below are not hidden under the window.
void LegendController::deleteHighlightedLine() {
    m_host.stopStayingOnTop();
    const auto row = currentRow();
    if (!row) {
        show(legendmsg::noRowHighlighted());
        return;
    }
    // The confirmation uses its own accept button caption; a refusal leaves the legend as it was.
    if (!show(legendmsg::confirmDeleteLine(), QString::fromLatin1(legendmsg::kDeleteLineButton)))
        return;
    // The row the user saw, wherever it stands now; a row another process changed meanwhile is
    // not deleted.
    const LegendRow shown = m_host.model->legend().row(*row);
    m_host.model->change(
        [&](Legend& legend, std::vector<FileContent>&) {
            const auto at = locateShownRow(legend, *row, shown);
            if (!at)
                return Status(makeError(ErrorCode::Refused, kChangedMeanwhile));
            // m_errorRows is passed as computed by the last validate.
            fernvale::deleteHighlightedLine(legend, *at, m_errorRows);
            return Status(Ok{});
        },
        "Delete row " + std::to_string(*row + 1));
    clearSelection();
}

// Removes the blank rows of the legend as it stands when applied, as one undo step.
void LegendController::deleteBlankLines() {
    m_host.model->change(
        [](Legend& legend, std::vector<FileContent>&) {
            fernvale::deleteBlankLines(legend);
            return Status(Ok{});
        },
        "Delete blank lines");
}

void LegendController::voidCheckLine() {
    const auto row = currentRow();
    if (!row) {
        show(legendmsg::firstHighlightALine());
        return;
    }
    // A dry run on a copy: it yields the refusal reason, or the new amount the question quotes,
    // without touching the model.
    Legend edited = m_host.model->legend();
    const LegendRow before = edited.row(*row);
    const VoidOutcome outcome = voidCheck(edited, *row, m_host.locale);
    if (outcome != VoidOutcome::Voided) {
        m_host.stopStayingOnTop();
        Messages::warning(m_host.window, toQt(voidRefusalText(outcome)));
        return;
    }
    m_host.stopStayingOnTop();
    QString question = QStringLiteral("Void check %1").arg(toQt(before[LegendColumn::Number]));
    // The payee is added to the question only when the transaction has one. The lines are
    // separated by "\r".
    if (const std::string_view payee = payeePartAsWritten(before[LegendColumn::Transaction]); !payee.empty())
        question += QStringLiteral(" to %1").arg(toQt(std::string(payee)));
    question += QStringLiteral("?\rIts amount becomes %1; the old amount stays in the transaction.")
                    .arg(toQt(edited.cell(*row, LegendColumn::Amount)));
    if (!Messages::confirm(m_host.window, question))
        return;
    // The check the user confirmed, wherever it stands now; one another process changed meanwhile
    // is not voided.
    m_host.model->change(
        [&](Legend& legend, std::vector<FileContent>&) {
            // The real void runs on the legend as it is now, at the row matching the one
            // confirmed.
            const auto at = locateShownRow(legend, *row, before);
            if (!at)
                return Status(makeError(ErrorCode::Refused, kChangedMeanwhile));
            (void)voidCheck(legend, *at, m_host.locale);
            return Status(Ok{});
        },
        "Void check " + std::string(before[LegendColumn::Number]));
    clearSelection();
}

void LegendController::reprintCheck() {
    const auto row = currentRow();
    if (!row) {
        show(legendmsg::firstHighlightALine());
        return;
    }
    const LegendRow shown = m_host.model->legend().row(*row);
    const LegendSwitches switches = m_host.legendSwitches ? m_host.legendSwitches() : LegendSwitches{true, false};
    // Built from the row as shown; an error's detail is the warning shown.
    const auto entry = reprintEntry(shown, switches, m_host.locale);
    m_host.stopStayingOnTop();
    if (!entry) {
        Messages::warning(m_host.window, toQt(entry.error().detail));
        return;
    }
    const auto archive = loadArchive(m_host.folder);
    const std::vector<std::string> noArchive;
    // An unreadable archive counts as empty here, so the next number comes from the legend alone.
    const auto next = nextCheckNumber(m_host.model->legend(), archive ? *archive : noArchive);
    // The amount is shown formatted when it parses with the locale's decimal separator, and as
    // written otherwise.
    const auto amount = parseAmount(entry->amountText, m_host.locale.decimalSeparator);
    const QString summary = QStringLiteral("Check %1 to %2 for %3, dated %4.")
                                .arg(toQt(entry->checkNumber), toQt(entry->payee),
                                     toQt(amount ? formatMoney(*amount, m_host.locale) : entry->amountText),
                                     toQt(formatFixedDate(m_host.locale, entry->date)));
    ReprintDialog dialog(summary, next ? toQt(next->text()) : QString(), entry->date, m_host.window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const auto number = dialog.newNumber();
    // Built again with the dialog's new number, if one was given, and its date. The host's
    // printAgain receives the print kind and the row with its shown content.
    const auto again = reprintEntry(shown, switches, m_host.locale,
                                    number ? std::optional<std::string>(fromQt(*number)) : std::nullopt, dialog.date());
    if (!again || !m_host.printAgain)
        return;
    clearSelection();
    m_host.printAgain(*again, ReprintTarget{dialog.kind(), *row, shown});
}

namespace {

// QFile::encodeName gives the local 8-bit file-name bytes, which std::filesystem::path then holds.
std::filesystem::path localPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The first problems of an export, one a line, for the message after it.
QString problemList(const std::vector<RegisterProblem>& problems) {
    // Caps the list: 11 problems show the first 8 texts and then "and 3 more".
    constexpr std::size_t kShown = 8;
    QStringList lines;
    for (std::size_t i = 0; i < problems.size() && i < kShown; ++i)
        lines << toQt(problems[i].text());
    if (problems.size() > kShown)
        lines << QStringLiteral("and %1 more").arg(problems.size() - kShown);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

void LegendController::exportRegister() {
    m_host.stopStayingOnTop();
    if (!isLoaded()) {
        Messages::warning(m_host.window, QStringLiteral("The legend could not be read, so nothing can be exported."));
        return;
    }
    // Remembered choices come from the settings file. When it cannot be read, defaults apply: a
    // register.csv in the home folder, and the setting fallbacks for the two checkboxes.
    const auto settingsFile = m_host.folder / kSettingsFile;
    const auto stored = loadExportSettings(settingsFile);
    const ExportSettings remembered = stored ? *stored : ExportSettings{};
    const QString file = remembered.exportFile ? QString::fromStdString(*remembered.exportFile)
                                               : QDir(QDir::homePath()).filePath(QStringLiteral("register.csv"));
    RegisterExportDialog dialog(file, remembered.includeArchive.value_or(isOnFallback(setting::kExportIncludesArchive)),
                                remembered.forSpreadsheets.value_or(isOnFallback(setting::kExportForSpreadsheets)),
                                m_host.window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    std::vector<std::string> archive;
    // The archive is read only when asked for; a read failure stops the export before any file is
    // written.
    if (dialog.includesArchive()) {
        auto loaded = loadArchive(m_host.folder);
        if (!loaded) {
            Messages::warning(m_host.window, QStringLiteral("The archive could not be read: %1\nNothing was exported.")
                                                 .arg(toQt(loaded.error().detail)));
            return;
        }
        archive = std::move(*loaded);
    }
    // Only CSV for spreadsheets gets UTF-8 with a BOM and spreadsheet-safe fields. QIF, and CSV
    // without the option, use plain UTF-8 with fields as they are.
    const bool csvForSpreadsheets = dialog.format() == RegisterExportDialog::Format::Csv && dialog.forSpreadsheets();
    const ExportOptions options{csvForSpreadsheets ? ExportEncoding::Utf8WithBom : ExportEncoding::Utf8,
                                m_host.legendSwitches ? m_host.legendSwitches() : LegendSwitches{true, false},
                                csvForSpreadsheets ? FieldSafety::SpreadsheetSafe : FieldSafety::Raw};
    const Legend& legend = m_host.model->legend();
    const RegisterExport exported = dialog.format() == RegisterExportDialog::Format::Qif
                                        ? exportRegisterQif(legend, archive, options, m_host.locale)
                                        : exportRegisterCsv(legend, archive, options, m_host.locale);
    // The file is written first. The choices are saved only after a successful write, so a failed
    // export leaves the remembered ones as they were.
    if (Status written = writeFileAtomically(localPath(dialog.filePath()), exported.bytes); !written) {
        Messages::warning(m_host.window, QStringLiteral("The register could not be exported: %1")
                                             .arg(QString::fromStdString(written.error().detail)));
        return;
    }
    ExportSettings chosen;
    chosen.exportFile = dialog.filePath().toStdString();
    chosen.includeArchive = dialog.includesArchive();
    // forSpreadsheets is set only for CSV and stays unset for a QIF export.
    if (dialog.format() == RegisterExportDialog::Format::Csv)
        chosen.forSpreadsheets = dialog.forSpreadsheets();
    (void)saveExportSettings(settingsFile, chosen); // remembered when the file allows it
    QString text = QStringLiteral("%1 lines were exported to %2.").arg(exported.entryCount).arg(dialog.filePath());
    if (!exported.problems.empty())
        text += QStringLiteral("\n\nNot exported as they should be:\n") + problemList(exported.problems);
    Messages::plain(m_host.window, text);
}

void LegendController::writePositivePay() {
    m_host.stopStayingOnTop();
    if (!isLoaded()) {
        Messages::warning(m_host.window, QStringLiteral("The legend could not be read, so no positive pay file can be "
                                                        "written."));
        return;
    }
    // Positive pay needs the archive, so an unreadable archive ends the command before the dialog.
    auto archive = loadArchive(m_host.folder);
    if (!archive) {
        Messages::warning(m_host.window, QStringLiteral("The archive could not be read: %1\nNothing was written.")
                                             .arg(toQt(archive.error().detail)));
        return;
    }
    const auto settingsFile = m_host.folder / kSettingsFile;
    const auto storedSettings = loadRegisterSettings(settingsFile);
    const RegisterSettings settings = storedSettings ? *storedSettings : RegisterSettings{};
    const auto storedRecord = loadPositivePayRecord(settingsFile);
    const PositivePayRecord record = storedRecord ? *storedRecord : PositivePayRecord{};
    const auto storedChoices = loadExportSettings(settingsFile);
    const ExportSettings remembered = storedChoices ? *storedChoices : ExportSettings{};
    // The dates offered take in every check not yet sent, post-dated ones too.
    const DateRange unsent =
        unsentCheckDates(m_host.model->legend(), *archive, record.sent, m_host.locale, m_host.today());
    const QString file = remembered.positivePayFile
                             ? QString::fromStdString(*remembered.positivePayFile)
                             : QDir(QDir::homePath()).filePath(QStringLiteral("positive-pay.csv"));
    PositivePayDialog dialog(toQt(settings.accountNumber), unsent.from, unsent.to, file, m_host.window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PositivePayRequest request;
    request.account = fromQt(dialog.account());
    request.from = dialog.from();
    request.to = dialog.to();
    request.withHeader = dialog.withHeader();
    // Points at the record loaded above, which lives until the end of this method, past
    // sendPositivePay.
    request.sent = &record.sent;
    // The checks count as sent when the settings file allows it; the file was written either way.
    const auto path = localPath(dialog.filePath());
    // sendPositivePay writes the bytes through the callback, atomically, to the chosen path. A
    // WriteFailed error tells a failed write apart from a refusal in the message.
    const auto sent = sendPositivePay(settingsFile, m_host.model->legend(), *archive, request, m_host.locale,
                                      [&path](const std::string& bytes) { return writeFileAtomically(path, bytes); });
    if (!sent) {
        const QString detail = QString::fromStdString(sent.error().detail);
        Messages::warning(m_host.window,
                          sent.error().code == ErrorCode::WriteFailed
                              ? QStringLiteral("The positive pay file could not be written: %1").arg(detail)
                              : QStringLiteral("No positive pay file was written: %1").arg(toQt(sent.error().detail)));
        return;
    }
    const PositivePayExport* exported = &sent->file;
    ExportSettings chosen;
    // Only the positive pay file name is set in the choices saved here.
    chosen.positivePayFile = dialog.filePath().toStdString();
    (void)saveExportSettings(settingsFile, chosen);
    QString text = QStringLiteral("%1 checks were written to %2.").arg(exported->entryCount).arg(dialog.filePath());
    if (const std::string leftOut = leftOutText(exported->leftOut); !leftOut.empty())
        text += QStringLiteral("\n\n") + toQt(leftOut) + QStringLiteral(".");
    if (!exported->problems.empty())
        text +=
            QStringLiteral("\n\nLeft out, since the bank could not match them:\n") + problemList(exported->problems);
    Messages::plain(m_host.window, text);
}

// The order: the range dialog, the archive, then the print dialog. The page length is read after
// showDialog because it depends on the printer and font chosen there.
void LegendController::printReport() {
    m_host.stopStayingOnTop();
    if (!isLoaded()) {
        Messages::warning(m_host.window, QStringLiteral("The legend could not be read, so no report can be printed."));
        return;
    }
    ReportDialog dialog(m_host.today(), m_host.window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    auto archive = loadArchive(m_host.folder);
    if (!archive) {
        Messages::warning(m_host.window, QStringLiteral("The archive could not be read: %1\nNothing was printed.")
                                             .arg(toQt(archive.error().detail)));
        return;
    }
    TextPrinting& printing = TextPrinting::shared();
    if (!printing.showDialog(m_host.window, m_host.folder / kSettingsFile, kLegendPrinter))
        return;
    RegisterReportRequest request;
    request.from = dialog.from();
    request.to = dialog.to();
    const auto settings = loadRegisterSettings(m_host.folder / kSettingsFile);
    // The account number comes from the register settings; unreadable settings give an empty
    // account.
    request.account = settings ? settings->accountNumber : std::string();
    request.switches = m_host.legendSwitches ? m_host.legendSwitches() : LegendSwitches{true, false};
    request.pageLines = textLinesPerPage(printing.printer(), printing.font());
    const RegisterReport report = composeRegisterReport(m_host.model->legend(), *archive, request, m_host.locale);
    printing.printOrWarn(m_host.window, report.lines);
    if (!report.problems.empty())
        Messages::warning(m_host.window, QStringLiteral("Left out of the report:\n") + problemList(report.problems));
}

// The dialog and its connections are made once and reused. Closing it (finished) reapplies the
// filter, which then finds it hidden and shows every row.
void LegendController::find() {
    if (!m_find) {
        m_find = new RegisterFindDialog(m_host.locale, true, m_host.window);
        connect(m_find, &RegisterFindDialog::filterChanged, this, &LegendController::applyFilter);
        connect(m_find, &QDialog::finished, this, &LegendController::applyFilter);
        // What the legend shows changes under an open filter: a row typed, added or deleted, or
        // saved by another process.
        connect(m_host.model, &LegendTableModel::synced, this, &LegendController::applyFilter);
        connect(m_host.model, &LegendTableModel::cellEdited, this, &LegendController::applyFilter);
        placeBesideTheLegend(m_find);
    }
    m_host.stopStayingOnTop();
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
    // Applied at once, so a filter left in the dialog takes effect on reopening.
    applyFilter();
}

void LegendController::reconcile() {
    if (!m_reconcile)
        m_reconcile = new ReconcileWindow(*m_host.model, m_host.folder, m_host.locale, m_host.today, m_host.window);
    m_host.stopStayingOnTop();
    m_reconcile->show();
    m_reconcile->raise();
    m_reconcile->activateWindow();
}

// Example: frame right edge 900, screen right 1920, panel 300 wide. It goes at x 908. With the
// frame's right edge at 1700, 1708 + 300 overflows, so it goes left of the frame. If that passes
// the screen's left edge too, it sits inside the frame's lower left.
void LegendController::placeBesideTheLegend(QWidget* panel) const {
    // Beside the main window where the screen has room, so that no row is hidden behind it;
    // otherwise at the window's lower left, over the calendar and the legend's last rows, which
    // the rows found are seldom in.
    const QRect frame = m_host.window->frameGeometry();
    const QRect screen = m_host.window->screen()->availableGeometry();
    const QSize size = panel->sizeHint();
    constexpr int kGap = 8;
    QPoint at(frame.right() + kGap, frame.top());
    if (at.x() + size.width() > screen.right())
        at.setX(frame.left() - kGap - size.width());
    if (at.x() < screen.left())
        at = QPoint(frame.left(), frame.bottom() - size.height());
    panel->move(at);
}

void LegendController::applyFilter() {
    if (!m_find)
        return;
    const Legend& legend = m_host.model->legend();
    // The filter counts only while the dialog is visible and has criteria. Otherwise matches stays
    // empty and no row is hidden.
    const bool active = m_find->isVisible() && !m_find->filter().isEmpty();
    std::vector<bool> matches;
    std::size_t found = 0;
    std::size_t lines = 0;
    if (active) {
        const RegisterFilter filter = m_find->filter();
        const LegendSwitches switches = m_host.legendSwitches ? m_host.legendSwitches() : LegendSwitches{true, false};
        matches.resize(legend.rowCount(), false);
        for (std::size_t row = 0; row < legend.rowCount(); ++row) {
            // Blank rows are neither matched nor counted in the total.
            if (legend.row(row).isBlank())
                continue;
            ++lines;
            if (matchesFilter(legendEntry(legend, row), filter, switches, m_host.locale)) {
                matches[row] = true;
                ++found;
            }
        }
    }
    const bool hide = active && m_find->hidesOthers();
    // With hide false, the && never reads matches, so an empty matches is never indexed.
    for (std::size_t row = 0; row < legend.rowCount(); ++row)
        m_host.view->setRowHidden(int(row), hide && !matches[row]);
    m_host.model->setFilterMatches(std::move(matches));
    // An inactive filter clears the count. Otherwise it reads, e.g., "1 of 12 rows matches" or "3
    // of 12 rows match".
    if (!active)
        m_find->setCount(QString());
    else
        m_find->setCount(found == 1 ? QStringLiteral("1 of %1 rows matches").arg(lines)
                                    : QStringLiteral("%1 of %2 rows match").arg(found).arg(lines));
}

// Printing goes through the shared printer settings kept in the folder's settings file. A
// cancelled print dialog prints nothing.
void LegendController::printLegend() {
    TextPrinting& printing = TextPrinting::shared();
    if (!printing.showDialog(m_host.window, m_host.folder / kSettingsFile, kLegendPrinter))
        return;
    printing.printOrWarn(m_host.window, legendPrintoutLines(m_host.model->legend(), m_host.locale));
}

void LegendController::archiveData() {
    m_host.stopStayingOnTop();
    LegendTableModel* model = m_host.model;
    // Without marked rows the user is told to mark one, and nothing else happens.
    if (!hasRowsToArchive(model->legend())) {
        show(legendmsg::firstPlaceAnX());
        return;
    }
    if (!show(legendmsg::confirmArchive()))
        return;
    // The marked rows of the legend as it is now; the archive and the legend are saved as one
    // change, so a failure changes neither file.
    if (const auto archived = archiveMarkedRows(model->document()); !archived) {
        Messages::warning(m_host.window, QStringLiteral("Nothing was archived: %1").arg(toQt(archived.error().detail)));
        return;
    }
    // The shown balance is cleared only after a successful archive, since the legend's rows
    // changed.
    clearBalanceDisplay();
}

void LegendController::displayArchive() {
    m_host.stopStayingOnTop();
    // Modal; ArchiveWindow::exec reloads the file first and does not open when it cannot be read.
    archiveWindow()->exec();
}

} // namespace fernvale
