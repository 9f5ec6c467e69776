#include "ui/legend/LegendController.h"

#include "core/legend/Archive.h"
#include "core/legend/LegendPrintout.h"
#include "ui/app/MainWindow.h"
#include "ui/legend/ArchiveWindow.h"
#include "ui/legend/LegendCalendarPanel.h"
#include "ui/legend/LegendTableModel.h"
#include "ui/legend/TextPrinting.h"
#include "ui/platform/DesktopPointer.h"
#include "ui/platform/QtText.h"
#include "ui/widgets/Messages.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace fernvale {
namespace {

const QColor kNavy(0, 0, 128);
const QColor kBalanceBackground(231, 224, 173);

void paintLabel(QLabel* label, const QColor& background, const QColor& text) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
}

} // namespace

LegendController::LegendController(MainWindow& window) : QObject(&window), m_window(window) {
    setObjectName(QStringLiteral("legendController"));
    buildButtons();
    buildMenu();

    m_calendar = new LegendCalendarPanel(m_window.legendView()->parentWidget());
    m_calendar->move(214, 60);
    connect(m_calendar, &LegendCalendarPanel::datePicked, this, &LegendController::writeRememberedDate);
    connect(m_calendar, &LegendCalendarPanel::currentPressed, this,
            [this] { writeRememberedDate(m_window.context().today()); });

    m_archive = new ArchiveWindow(m_window.context().folder, &m_window);

    m_delay = new QTimer(this);
    m_delay->setSingleShot(true);
    m_delay->setInterval(kDelayedBalanceMs);
    connect(m_delay, &QTimer::timeout, this, [this] {
        validate();
        calculateBalance();
    });
    connect(&m_window, &MainWindow::legendReloaded, this, &LegendController::startDelayedBalance);
    // Each activation sets the legend calendar to today, as it does the check's calendar.
    connect(&m_window, &MainWindow::legendReloaded, this, [this] { m_calendar->setDate(m_window.context().today()); });

    LegendTableModel* model = m_window.legendModel();
    connect(model, &LegendTableModel::cellEdited, this, &LegendController::validate);
    QTableView* grid = m_window.legendView();
    connect(grid, &QTableView::clicked, this, [this](const QModelIndex& index) {
        clearBalanceDisplay();
        m_rememberedRow = index.row();
    });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint& at) { m_menu->popup(grid->viewport()->mapToGlobal(at)); });
}

void LegendController::buildButtons() {
    QWidget* area = m_window.legendView()->parentWidget();
    m_calcBalance = new QPushButton(QStringLiteral("Calc Balance"), area);
    m_calcBalance->setObjectName(QStringLiteral("calcBalanceButton"));
    m_calcBalance->setGeometry(4, 342, 96, 25);
    connect(m_calcBalance, &QPushButton::clicked, this, &LegendController::calculateBalance);

    m_balance = new QLabel(area);
    m_balance->setObjectName(QStringLiteral("balanceDisplay"));
    m_balance->setGeometry(104, 342, 130, 25);
    m_balance->setAutoFillBackground(true);
    m_balance->setFrameShape(QFrame::Panel);
    m_balance->setFrameShadow(QFrame::Sunken);
    m_balance->setAlignment(Qt::AlignCenter);
    m_balance->setToolTip(QStringLiteral("Click to copy the balance"));
    m_balance->installEventFilter(this);
    clearBalanceDisplay();

    m_print = new QPushButton(QStringLiteral("Print"), area);
    m_print->setObjectName(QStringLiteral("legendPrintButton"));
    m_print->setGeometry(300, 342, 96, 25);
    connect(m_print, &QPushButton::clicked, this, &LegendController::printLegend);

    m_archiveData = new QPushButton(QStringLiteral("Archive Data"), area);
    m_archiveData->setObjectName(QStringLiteral("archiveDataButton"));
    m_archiveData->setGeometry(440, 342, 100, 25);
    connect(m_archiveData, &QPushButton::clicked, this, &LegendController::archiveData);

    m_displayArchive = new QPushButton(QStringLiteral("Display Archive"), area);
    m_displayArchive->setObjectName(QStringLiteral("displayArchiveButton"));
    m_displayArchive->setGeometry(544, 342, 108, 25);
    connect(m_displayArchive, &QPushButton::clicked, this, &LegendController::displayArchive);
}

void LegendController::buildMenu() {
    m_menu = new QMenu(m_window.legendView());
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
    };
    for (const Item& item : items) {
        QAction* action = m_menu->addAction(QString::fromLatin1(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        connect(action, &QAction::triggered, this, item.slot);
    }
    QMenu* fonts = m_menu->addMenu(QStringLiteral("Print font size"));
    fonts->menuAction()->setObjectName(QStringLiteral("printFontSizeMenu"));
    m_fontItems = new PrintFontMenu(fonts, {QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12")},
                                    QStringLiteral("Bold font"));
}

bool LegendController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_balance && event->type() == QEvent::MouseButtonPress) {
        QGuiApplication::clipboard()->setText(toQt(balanceCopyText(fromQt(m_balance->text()))));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

std::optional<std::size_t> LegendController::currentRow() const {
    const QModelIndex current = m_window.legendView()->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return std::size_t(current.row());
}

void LegendController::clearSelection() {
    QTableView* grid = m_window.legendView();
    grid->clearSelection();
    grid->setCurrentIndex(QModelIndex());
}

bool LegendController::show(const LegendMessage& message) {
    m_window.stopStayingOnTop();
    const QString text = toQt(message.text);
    if (message.kind == MessageKind::Confirmation) {
        if (message.pointer) {
            DesktopPointer& pointer = DesktopPointer::instance();
            pointer.moveTo(pointer.desktopCentre() + QPoint(message.pointer->dx, message.pointer->dy));
        }
        return Messages::confirm(&m_window, text);
    }
    if (message.pointer)
        Messages::warning(&m_window, text, QPoint(message.pointer->dx, message.pointer->dy));
    else
        Messages::warning(&m_window, text);
    return true;
}

void LegendController::validate() {
    m_errorRows = findEntryErrorRows(m_window.legendModel()->grid());
    std::vector<bool> rows(kErrorRowFlags);
    for (std::size_t r = 0; r < kErrorRowFlags; ++r)
        rows[r] = m_errorRows.test(r);
    m_window.legendModel()->setErrorRows(std::move(rows));
}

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

void LegendController::startDelayedBalance() {
    m_delay->start();
}

void LegendController::calculateBalance() {
    LegendTableModel* model = m_window.legendModel();
    const BalanceResult result = fernvale::calculateBalance(model->grid(), m_window.context().locale);
    // Only amount cells change (by their appended decimals); the view keeps its place.
    if (result.completedCells > 0 && model->rowCount() > 0)
        emit model->dataChanged(model->index(0, int(LegendColumn::Amount)),
                                model->index(model->rowCount() - 1, int(LegendColumn::Amount)));
    // Completing "100" to "100.00" is a change of the legend like an edit.
    if (result.completedCells > 0)
        m_window.noteLegendEdited();
    for (std::size_t row : result.unreadableRows)
        show(legendmsg::dollarColumnError(row));
    setBalanceText(toQt(formatMoney(result.sum, m_window.context().locale)));
    validate();
    clearSelection();
}

void LegendController::addKindLineCommand(LineKind kind) {
    LegendTableModel* model = m_window.legendModel();
    const auto row = addKindLine(model->grid(), kind, m_window.context().today(), m_window.context().locale);
    if (!row)
        return;
    emit model->dataChanged(model->index(int(*row), 0), model->index(int(*row), kLegendColumns - 1));
    m_window.noteLegendEdited();
    validate();
}

void LegendController::addDepositLine() {
    addKindLineCommand(LineKind::Deposit);
}

void LegendController::addWithdrawalLine() {
    addKindLineCommand(LineKind::Withdrawal);
}

void LegendController::pasteDate() {
    const auto row = currentRow();
    if (!row) {
        show(legendmsg::firstHighlightALine());
        return;
    }
    m_rememberedRow = int(*row);
    m_calendar->setDate(m_window.context().today());
    m_calendar->show();
    m_calendar->raise();
    DesktopPointer& pointer = DesktopPointer::instance();
    pointer.moveTo(pointer.desktopCentre() + QPoint(legendmsg::kPasteDatePointer.dx, legendmsg::kPasteDatePointer.dy));
}

void LegendController::writeRememberedDate(const Date& date) {
    LegendTableModel* model = m_window.legendModel();
    if (!m_rememberedRow || std::size_t(*m_rememberedRow) >= model->grid().rowCount())
        return;
    const QModelIndex cell = model->index(*m_rememberedRow, int(LegendColumn::Date));
    model->grid().setCell(std::size_t(*m_rememberedRow), LegendColumn::Date,
                          formatFixedDate(m_window.context().locale, date));
    emit model->dataChanged(cell, cell);
    m_window.noteLegendEdited();
}

void LegendController::copyFocused() {
    const auto row = currentRow();
    if (!row) {
        show(legendmsg::firstHighlightALine());
        return;
    }
    QGuiApplication::clipboard()->setText(toQt(copyFocusedText(m_window.legendModel()->grid(), *row)));
    clearSelection();
}

void LegendController::pasteFocused() {
    const auto row = currentRow();
    if (!row) {
        show(legendmsg::firstHighlightALine());
        return;
    }
    LegendTableModel* model = m_window.legendModel();
    const std::string text = fromQt(QGuiApplication::clipboard()->text());
    pasteFocusedText(model->grid(), *row, text);
    emit model->dataChanged(model->index(int(*row), 0), model->index(int(*row), kLegendColumns - 1));
    m_window.noteLegendEdited();
    validate();
    clearSelection();
}

void LegendController::addLine() {
    LegendTableModel* model = m_window.legendModel();
    model->beginChange();
    model->grid().appendRow();
    model->endChange();
    m_window.noteLegendEdited();
}

void LegendController::insertLine() {
    LegendTableModel* model = m_window.legendModel();
    const auto row = currentRow();
    if (model->grid().rowCount() >= kMaxInsertRows) {
        show(legendmsg::maximumRows());
        return;
    }
    if (!row) {
        show(legendmsg::clickOnARowFirst());
        return;
    }
    model->beginChange();
    fernvale::insertLine(model->grid(), row);
    model->endChange();
    validate();
    m_window.noteLegendEdited();
    clearSelection();
    // The keyboard focus leaves the grid for its header.
    m_window.legendView()->horizontalHeader()->setFocus();
}

void LegendController::deleteHighlightedLine() {
    m_window.stopStayingOnTop();
    const auto row = currentRow();
    if (!row) {
        show(legendmsg::noRowHighlighted());
        return;
    }
    if (!show(legendmsg::confirmDeleteLine()))
        return;
    LegendTableModel* model = m_window.legendModel();
    model->beginChange();
    fernvale::deleteHighlightedLine(model->grid(), *row, m_errorRows);
    model->endChange();
    // The marks follow their rows at once rather than staying on the old row numbers until the
    // next edit.
    validate();
    m_window.noteLegendEdited();
    m_window.saveLegend();
    clearSelection();
}

void LegendController::deleteBlankLines() {
    LegendTableModel* model = m_window.legendModel();
    model->beginChange();
    fernvale::deleteBlankLines(model->grid());
    model->endChange();
    validate();
    m_window.noteLegendEdited();
    m_window.saveLegend();
}

void LegendController::printLegend() {
    TextPrinting& printing = TextPrinting::shared();
    if (!printing.showDialog(&m_window))
        return;
    printing.print(legendPrintoutLines(m_window.legendModel()->grid())); // failures end quietly
}

void LegendController::archiveData() {
    m_window.stopStayingOnTop();
    LegendTableModel* model = m_window.legendModel();
    if (!hasRowsToArchive(model->grid())) {
        show(legendmsg::firstPlaceAnX());
        return;
    }
    if (!show(legendmsg::confirmArchive()))
        return;
    // A legend that never loaded is not written over (its files may hold more than the screen).
    if (!m_window.isLegendLoaded())
        return;
    model->beginChange();
    const auto archived = archiveMarkedRows(m_window.context().folder, model->grid());
    model->endChange();
    if (!archived) {
        // The archive and the legend are saved as one change: neither file nor the grid changed.
        m_window.noteLegendEdited();
        return;
    }
    clearBalanceDisplay();
    validate();
}

void LegendController::displayArchive() {
    m_window.stopStayingOnTop();
    m_archive->exec();
}

} // namespace fernvale
