// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/MainWindow.h"

#include "core/check/Verification.h"
#include "core/envelope/PayeeAddress.h"
#include "core/legend/Archive.h"
#include "core/legend/CheckNumbers.h"
#include "core/legend/LegendFiles.h"
#include "core/legend/PayeeList.h"
#include "core/legend/PrintIntents.h"
#include "core/legend/RegisterSettings.h"
#include "core/platform/UserGuide.h"
#include "core/print/InstallationCheck.h"
#include "core/settings/ProfileFile.h"
#include "core/signature/SignatureSettings.h"
#include "core/text/DataFiles.h"
#include "core/upkeep/WindowSettings.h"
#include "qt/platform/QtDate.h"
#include "qt/platform/QtText.h"
#include "qt/platform/QtTextMeasurer.h"
#include "qt/platform/TextWidthBound.h"
#include "ui/app/EntryPanel.h"
#include "ui/app/PassphrasePanel.h"
#include "ui/checkform/CheckFormWindow.h"
#include "ui/envelope/EnvelopeWindow.h"
#include "ui/legend/LegendController.h"
#include "ui/legend/LegendTableModel.h"
#include "ui/legend/PayeeListWindow.h"
#include "ui/legend/TextPrinting.h"
#include "ui/platform/DesktopPointer.h"
#include "ui/platform/GlobalHotKey.h"
#include "ui/signature/SignatureMakerWindow.h"
#include "ui/upkeep/ConversionWindow.h"
#include "ui/upkeep/PersistentPlacement.h"
#include "ui/widgets/Colours.h"
#include "ui/widgets/Cp1252Input.h"
#include "ui/widgets/Messages.h"
#include "ui/widgets/ScreenFitting.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QKeySequence>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace fernvale {
namespace {

const QColor& kWindowColour = Colours::kPanel;
const QColor& kEntryColour = Colours::kEntry;
using Colours::kNavy;
constexpr int kLegendRowHeight = 16;
// A click this close to an activation is the one that caused it.
constexpr qint64 kActivatingClickMs = 500;
constexpr int kLegendWidths[kLegendColumns] = {42, 96, 80, 378, 19};
// The description column keeps room for a payee's first words when the amounts widen theirs.
constexpr int kMinDescriptionWidth = 150;
// A cell's text margins and grid line, beside its text.
constexpr int kCellTextPadding = 10;

void paint(QWidget* widget, const QColor& colour) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

QString damagedLegendMessage(const std::vector<std::string>& keptAs) {
    QStringList names;
    for (const auto& name : keptAs)
        names << QString::fromStdString(name);
    return QStringLiteral("The legend files were damaged and were kept as %1; Fernvale starts with an empty legend.")
        .arg(names.join(QStringLiteral(" and ")));
}

} // namespace

MainWindow::MainWindow(MainWindowContext context, QWidget* parent)
    : QMainWindow(parent), m_context(std::move(context)) {
    if (!m_context.today)
        m_context.today = [] { return fromQDate(QDate::currentDate()); };
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Fernvale"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    m_central = new QWidget(this);
    paint(m_central, kWindowColour);
    m_central->setMouseTracking(true);
    m_central->installEventFilter(this);
    // The window's fixed design scrolls where the screen is smaller than it (a large scale on a
    // small screen).
    auto* scroll = new FittingScrollArea(this);
    scroll->setObjectName(QStringLiteral("mainScroll"));
    scroll->setWidget(m_central);
    paint(scroll->viewport(), kWindowColour);
    setCentralWidget(scroll);
    // The controls keep the desktop's own font and size (the window's fixed geometry has room
    // for the usual 9 to 10 points), so their texts read like every other program's.
    // Navy control texts; disabled controls keep the platform's grey.
    QPalette palette = this->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, kNavy);
        palette.setColor(group, QPalette::ButtonText, kNavy);
    }
    setPalette(palette);

    // Fernvale.ini, read once for all the window takes from it as it starts; a file that cannot
    // be read leaves each part its design values, is said once (with the other files that could
    // not be read) and is never written over.
    const Result<ProfileFile> kept = ProfileFile::load(m_context.folder / kSettingsFile);
    m_document = std::make_unique<LegendDocument>(m_context.folder, LegendDocument::Opening::Repair);
    buildMenus(kept);
    buildEntryColumn();
    buildLegendArea();
    m_central->setFixedSize(868, 419);
    // The design's size as it opens, smaller only where the screen is.
    keepOnScreen(*this, true);
    resize(sizeHint());

    runCreationSequence();

    // The envelope window, made when first needed, starts on the envelope orientation line as it
    // is now, then on what the last run kept in Fernvale.ini (an unreadable file keeps the design
    // values).
    m_envelopePreferredLandscape = isEnvelopeLandscape(m_prefs);
    if (kept)
        m_keptEnvelope = loadEnvelopeWindowSettings(*kept);

    m_hotKey = new GlobalHotKey(this, m_context.systemWideHotKey);
    connect(m_hotKey, &GlobalHotKey::activated, this, &MainWindow::testFill);

    // The legend's buttons, context menu, calendar, balance and archive.
    LegendHost legend;
    legend.window = this;
    legend.view = m_legendView;
    legend.model = m_legendModel;
    legend.folder = m_context.folder;
    legend.locale = m_context.locale;
    legend.today = [this] { return m_context.today(); };
    legend.stopStayingOnTop = [this] { stopStayingOnTop(); };
    legend.legendSwitches = [this] { return LegendSwitches{m_includeMemo->isChecked(), m_includeMd5->isChecked()}; };
    legend.printAgain = [this](const CheckEntry& entry, const ReprintTarget& target) { composeAndShow(entry, target); };
    m_legendController = new LegendController(std::move(legend), this);
    connect(this, &MainWindow::legendReloaded, m_legendController, &LegendController::legendReloaded);

    restoreWindowSettings(kept);
    // The end of the run, however it comes (the last window closed, a quit, the end of the
    // session), keeps where the window stood.
    // Refused (a settings file that cannot be read is never written over), it keeps what it held.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { (void)saveWindowSettings(); });

    // Sees the click that brings the window to the front, which may arrive just before or just
    // after the activation it causes, and which of the program's windows was active last.
    qApp->installEventFilter(this);
    // Leaving for another program, as opposed to closing one of the program's own windows or
    // message boxes (which may leave it without the focus for a moment, but is gone by then).
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive && m_lastActiveWindow && m_lastActiveWindow->isVisible())
            m_leftProgram = true;
    });
}

MainWindow::~MainWindow() {
    // The window's children go after its members: the legend's model, which follows the document,
    // goes before the document does.
    delete m_legendModel;
}

CheckFormWindow* MainWindow::checkForm() {
    if (m_checkForm)
        return m_checkForm;
    // Applying the preference lines gives line 17 the installed font's spelling.
    m_checkForm = new CheckFormWindow(m_prefs, m_context.findFont, this);
    m_checkForm->setPreferencesFile(m_context.folder / kPreferencesFile);
    m_checkForm->setSignatureFolder(m_context.folder);
    CheckFormHost host;
    host.locale = m_context.locale;
    host.legendSwitches = [this] { return LegendSwitches{m_includeMemo->isChecked(), m_includeMd5->isChecked()}; };
    // A legend that could not be read takes no check (a check that cannot be recorded is not
    // printed), nor one that a take-over replaced.
    host.legend = [this]() -> LegendDocument* {
        if (m_filesTakenOver || !m_document->isLoaded())
            return nullptr;
        return m_document.get();
    };
    host.clearEntries = [this] { m_entries->clearEntries(); };
    host.restorePlaceholders = [this] { resetEntries(); };
    host.settingsFile = m_context.folder / kSettingsFile;
    m_checkForm->setHost(std::move(host));
    connect(m_checkForm, &CheckFormWindow::checkPrinted, this, [this] { offerNextCheckNumber(); });

    // The preferences carry the envelope window's "Print Landscape", restored or clicked.
    m_checkForm->setEnvelopeLandscape(envelopeWindow()->landscapeChoice()->isChecked());
    return m_checkForm;
}

EnvelopeWindow* MainWindow::envelopeWindow() {
    if (m_envelope)
        return m_envelope;
    m_envelope = new EnvelopeWindow(m_context.folder, m_keptEnvelope, m_envelopePreferredLandscape, this);
    connect(m_envelope->landscapeChoice(), &QCheckBox::toggled, this, [this](bool landscape) {
        if (m_checkForm)
            m_checkForm->setEnvelopeLandscape(landscape);
    });
    EnvelopeHost envelopeHost;
    envelopeHost.savePreferences = [this](bool landscape) {
        CheckFormWindow* form = checkForm();
        form->setEnvelopeLandscape(landscape);
        return form->savePreferences();
    };
    m_envelope->setHost(std::move(envelopeHost));
    return m_envelope;
}

PayeeListWindow* MainWindow::payeeListWindow() {
    if (!m_payeeList) {
        m_payeeList = new PayeeListWindow(m_context.folder, this);
        connect(m_payeeList, &PayeeListWindow::saved, this, [this](const std::vector<std::string>& entries) {
            m_entries->setPayeeEntries(entries);
            m_entries->amountBox()->setFocus();
        });
    }
    return m_payeeList;
}

ConversionWindow* MainWindow::conversionWindow() {
    if (!m_conversion) {
        // Its folder tree reads the file system as it is made.
        ConversionHost conversion;
        conversion.installationFolder = m_context.folder;
        if (!m_context.conversionTreeTops.empty())
            conversion.treeTops = m_context.conversionTreeTops;
        conversion.endRun = [this] { endAfterTakeOver(); };
        m_conversion = new ConversionWindow(std::move(conversion), this);
    }
    return m_conversion;
}

void MainWindow::buildMenus(const Result<ProfileFile>& kept) {
    QMenuBar* bar = menuBar();
    bar->setAccessibleName(QStringLiteral("Main menu"));
    QAction* form = bar->addAction(QStringLiteral("Form"));
    form->setObjectName(QStringLiteral("formMenu"));
    connect(form, &QAction::triggered, this, [this] { checkForm()->openLayoutEditor(); });

    QAction* company = bar->addAction(QStringLiteral("Company"));
    company->setObjectName(QStringLiteral("companyMenu"));
    connect(company, &QAction::triggered, this, [this] { payeeListWindow()->exec(); });

    QMenu* prefs = bar->addMenu(QStringLiteral("Prefs"));
    m_includeMemo = prefs->addAction(QStringLiteral("Include memo in legend"));
    m_includeMemo->setObjectName(QStringLiteral("includeMemoAction"));
    m_includeMemo->setCheckable(true);
    m_includeMemo->setChecked(true);
    m_includeMd5 = prefs->addAction(QStringLiteral("Include MD5 in legend"));
    m_includeMd5->setObjectName(QStringLiteral("includeMd5Action"));
    m_includeMd5->setCheckable(true);
    m_numberInSequence = prefs->addAction(QStringLiteral("Number checks in sequence"));
    m_numberInSequence->setObjectName(QStringLiteral("numberInSequenceAction"));
    m_numberInSequence->setCheckable(true);
    m_numberInSequence->setChecked(kept ? readRegisterSettings(*kept).numberInSequence
                                        : RegisterSettings{}.numberInSequence);
    connect(m_numberInSequence, &QAction::toggled, this, &MainWindow::storeNumberInSequence);
    QAction* makeSignature = prefs->addAction(QStringLiteral("Make Signature File…"));
    makeSignature->setObjectName(QStringLiteral("makeSignatureAction"));
    connect(makeSignature, &QAction::triggered, this, &MainWindow::makeSignatureFile);
    m_convert = prefs->addAction(QStringLiteral("Convert check alignment"));
    m_convert->setObjectName(QStringLiteral("convertAction"));
    connect(m_convert, &QAction::triggered, this, [this] { conversionWindow()->exec(); });

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    m_xpHelp = help->addAction(QStringLiteral("XP Help"));
    m_xpHelp->setObjectName(QStringLiteral("xpHelpAction"));
    m_xpHelp->setShortcut(QKeySequence::HelpContents);
    connect(m_xpHelp, &QAction::triggered, this, &MainWindow::showUserGuide);

    m_noTop = bar->addAction(QStringLiteral("NoTop"));
    m_noTop->setObjectName(QStringLiteral("stayOnTopAction"));
    connect(m_noTop, &QAction::triggered, this, &MainWindow::toggleStayOnTop);

    m_topMenuActions = {form, company, prefs->menuAction(), help->menuAction(), m_noTop};
}

void MainWindow::makeSignatureFile() {
    auto suffix = loadSignatureKeySuffix(m_context.folder);
    if (!suffix) {
        Messages::warning(this, QStringLiteral("No signature file can be made: %1").arg(toQt(suffix.error().detail)),
                          QPoint(0, 0));
        return;
    }
    auto* maker = new SignatureMakerWindow(m_context.folder, std::move(*suffix), this);
    maker->setAttribute(Qt::WA_DeleteOnClose);
    maker->setWindowModality(Qt::ApplicationModal);
    maker->show();
}

void MainWindow::buildEntryColumn() {
    m_entries = new EntryPanel(m_context.locale, m_central);
    m_entries->setGeometry(2, 2, 209, 331);
    connect(m_entries, &EntryPanel::printRequested, this, &MainWindow::printCheck);
    connect(m_entries, &EntryPanel::envelopeRequested, this, &MainWindow::openEnvelopeWindow);

    auto* closePanel = new QWidget(m_central);
    closePanel->setGeometry(22, 364, 164, 25);
    auto* close = new QPushButton(QStringLiteral("Close"), closePanel);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setGeometry(0, 0, 164, 25);
    close->setAccessibleName(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void MainWindow::buildLegendArea() {
    m_legendArea = new QWidget(m_central);
    m_legendArea->setObjectName(QStringLiteral("legendArea"));
    m_legendArea->setGeometry(213, 2, 656, 418);
    m_legendArea->setMouseTracking(true);
    m_legendArea->installEventFilter(this);

    m_legendModel = new LegendTableModel(*m_document, this);
    connect(m_legendModel, &LegendTableModel::changeFailed, this, [this](const QString& reason) {
        stopStayingOnTop();
        Messages::warning(this,
                          QStringLiteral("The legend could not be saved: %1\nThe change was not kept.").arg(reason));
    });
    connect(m_legendModel, &LegendTableModel::rowConflict, this, [this](int theirs, int yours) {
        stopStayingOnTop();
        Messages::warning(this, QStringLiteral("Another Fernvale changed line %1 while you edited it. Both are kept: "
                                               "its version in line %1, yours in line %2. Look at both lines.")
                                    .arg(theirs + 1)
                                    .arg(yours + 1));
    });
    // Files replaced by another process are followed shortly after (a save is a rename in the
    // folder, and a burst of them is read once).
    m_followTimer = new QTimer(this);
    m_followTimer->setSingleShot(true);
    m_followTimer->setInterval(150);
    connect(m_followTimer, &QTimer::timeout, this, &MainWindow::followLegendFiles);
    m_folderWatch = new QFileSystemWatcher(this);
    m_folderWatch->addPath(QString::fromStdString(m_context.folder.string()));
    connect(m_folderWatch, &QFileSystemWatcher::directoryChanged, m_followTimer, qOverload<>(&QTimer::start));

    m_legendView = new QTableView(m_legendArea);
    m_legendView->setObjectName(QStringLiteral("legendView"));
    m_legendView->setModel(m_legendModel);
    m_legendView->setGeometry(4, 4, 648, 330);
    m_legendView->setAccessibleName(QStringLiteral("Legend"));
    m_legendView->setAccessibleDescription(
        QStringLiteral("Checks, deposits and withdrawals with their running balance"));
    m_legendView->verticalHeader()->hide();
    m_legendView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The style's minimum (from its font) would hold the rows further apart than 16 pixels.
    m_legendView->verticalHeader()->setMinimumSectionSize(kLegendRowHeight);
    m_legendView->verticalHeader()->setDefaultSectionSize(kLegendRowHeight);
    m_legendView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_legendView->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < kLegendColumns; ++c)
        m_legendView->setColumnWidth(c, kLegendWidths[c]);
    // Once for each change of the legend's texts, which all end in synced (the error marks and
    // Find's filter change no text).
    connect(m_legendModel, &LegendTableModel::synced, this, &MainWindow::fitLegendAmountColumn);
    m_legendView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_legendView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    m_legendView->setWordWrap(false);
    m_legendView->setItemDelegate(new Cp1252ItemDelegate(m_legendView));
    const auto toggleMark = [this](const QModelIndex& index) {
        if (index.column() == int(LegendColumn::Mark))
            m_legendModel->toggleMark(index.row());
    };
    connect(m_legendView, &QTableView::clicked, this, toggleMark);
    // The second click of a fast double click reaches the view as a double click, not as a click:
    // each click on an "X" cell toggles it, however fast they follow each other.
    connect(m_legendView, &QTableView::doubleClicked, this, toggleMark);
}

PassphrasePanel* MainWindow::passphrasePanel() {
    if (!m_passphrasePanel)
        buildPassphrasePanel();
    return m_passphrasePanel;
}

void MainWindow::buildPassphrasePanel() {
    m_passphrasePanel = new PassphrasePanel(m_context.storePassphrase, m_central);
    paint(m_passphrasePanel, kEntryColour);
    m_passphrasePanel->setGeometry(0, 0, 868, 419);
    m_passphrasePanel->placeControls(868);
    m_passphrasePanel->hide();
    connect(m_passphrasePanel, &PassphrasePanel::stored, this, [this] {
        for (QAction* action : m_topMenuActions)
            action->setEnabled(true);
    });
}

void MainWindow::runCreationSequence() {
    // Each file's failure stops only its own loading. A prefs.dat that could not be read is never
    // saved over: the preference lines refuse to save after such a load.
    if (auto payees = loadPayeeList(m_context.folder))
        m_entries->setPayeeEntries(*payees);
    (void)m_prefs.load(m_context.folder / kPreferencesFile); // a failure is kept in the lines
    m_unreadFiles = findUnreadFiles(m_context.folder);
    m_entries->showDate(toQDate(m_context.today()));
    m_entries->amountBox()->setText(QStringLiteral("0.00"));
    resetEntries();
}

void MainWindow::resetEntries() {
    m_entries->resetEntries();
}

void MainWindow::fitLegendAmountColumn() {
    // The amount column is as wide as its longest amount, taking the room from the description,
    // which keeps at least kMinDescriptionWidth; no amount is cut short.
    const int amount = int(LegendColumn::Amount);
    const int description = int(LegendColumn::Transaction);
    // Measured from the characters' advances: laying out each of 100,000 amounts took a start
    // of the program a quarter of a second.
    const TextWidthBound bound(m_legendView->font());
    int widest = 0;
    const Legend& legend = m_legendModel->legend();
    for (std::size_t row = 0; row < legend.rowCount(); ++row)
        widest = std::max(widest, bound.width(legend.cell(row, LegendColumn::Amount)));
    const int both = kLegendWidths[amount] + kLegendWidths[description];
    const int width = std::clamp(widest + kCellTextPadding, kLegendWidths[amount], both - kMinDescriptionWidth);
    if (width == m_legendView->columnWidth(amount))
        return;
    m_legendView->setColumnWidth(amount, width);
    m_legendView->setColumnWidth(description, both - width);
}

CheckEntry MainWindow::currentEntry() const {
    return m_entries->entry();
}

void MainWindow::printCheck() {
    m_legendController->clearBalanceDisplay();
    composeAndShow(currentEntry(), std::nullopt);
}

void MainWindow::composeAndShow(const CheckEntry& entry, const std::optional<ReprintTarget>& reprint) {
    // Read afresh at every Print.
    const PassphraseSource passphrase = storedPassphraseSource(m_context.storedPassphrase);
    const NoMachineIdentity none;
    const MachineIdentity& identity = m_context.identity ? *m_context.identity : none;
    const QtFontMeasurer measurer;
    // Made before the check is composed: making it gives line 17 the installed font's spelling.
    CheckFormWindow* form = checkForm();
    // A check prints only on the layout the user set: one that could not be read (or stops
    // early) would put the texts at the design places.
    if (const auto reason = unreadLayoutReason(m_prefs)) {
        Messages::warning(this, toQt(unreadLayoutSentence(*reason)) +
                                    QStringLiteral(". Nothing was printed: a check prints only on the layout "
                                                   "you aligned. Align the check in the check form and save it."));
        return;
    }
    auto composed =
        composeInstallationCheck(entry, m_prefs, form->settings(), m_context.locale, measurer, passphrase, identity);
    if (!composed) {
        if (composed.error().code == ErrorCode::OutOfRange) {
            // More dollars than words: the words fernvale-check uses, as a sentence.
            QString message = QString::fromLatin1(EntryMessage::TooManyDollars);
            message.front() = message.front().toUpper();
            Messages::plain(this, message);
            return;
        }
        const QString message = QString::fromStdString(composed.error().detail);
        if (message == QLatin1String(EntryMessage::InvalidAmount)) {
            const QRect frame = frameGeometry();
            DesktopPointer::instance().moveTo(
                QPoint(frame.left() + frame.width() / 2, frame.top() + frame.height() / 2 + 28));
        }
        Messages::plain(this, message);
        return;
    }
    // A check printed again as the same check keeps its own number.
    if (!(reprint && reprint->kind == ReprintKind::SameCheck) && !confirmCheckNumber(entry.checkNumber))
        return;
    composed->payeeAddress = folderPayeeAddresses(m_context.folder)(composed->check.payee);
    form->showComposed(*composed, entry.date, reprint);
}

bool MainWindow::confirmCheckNumber(const std::string& number) {
    // Without a loaded legend there is nothing to compare with; the check form refuses to print
    // then anyway. An archive that cannot be read might hold the number, so nothing is printed.
    if (!m_document->isLoaded())
        return true;
    const auto archive = loadArchive(m_context.folder);
    if (!archive) {
        stopStayingOnTop();
        Messages::plain(this, toQt(unreadArchiveRefusal(archive.error())));
        return false;
    }
    const auto use = findCheckNumberUse(number, m_legendModel->legend(), *archive);
    if (!use)
        return true;
    stopStayingOnTop();
    return Messages::confirm(this, toQt(duplicateCheckNumberQuestion(number, *use)));
}

void MainWindow::offerNextCheckNumber(bool afterPrint) {
    if (!m_numberInSequence->isChecked() || !m_document->isLoaded())
        return;
    // At the start a number the user already typed (or Fernvale.ini kept) stays.
    QLineEdit* checkNumber = m_entries->checkNumberBox();
    if (!afterPrint && checkNumber->text() != QLatin1String(Placeholder::CheckNumber))
        return;
    const auto archive = loadArchive(m_context.folder);
    const std::vector<std::string> noArchive;
    const auto next = nextCheckNumber(m_legendModel->legend(), archive ? *archive : noArchive);
    if (!next)
        return;
    checkNumber->setText(toQt(next->text()));
    if (!afterPrint)
        return;
    checkNumber->setFocus();
    checkNumber->selectAll();
    m_offeredCheckNumber = true;
}

void MainWindow::storeNumberInSequence(bool on) {
    const auto settingsFile = m_context.folder / kSettingsFile;
    const auto stored = loadRegisterSettings(settingsFile);
    if (!stored)
        return; // a settings file that cannot be read is not written over
    RegisterSettings settings = *stored;
    settings.numberInSequence = on;
    (void)saveRegisterSettings(settingsFile, settings); // the menu keeps the choice for this run
}

void MainWindow::testFill() {
    m_entries->fillTestCheck();
}

bool MainWindow::isEditingLegendCell() const {
    // An open editor stands at the current cell.
    const QModelIndex current = m_legendView->currentIndex();
    return current.isValid() && m_legendView->indexWidget(current) != nullptr;
}

void MainWindow::finishLegendEdit() {
    // Moving the current cell commits the editor of the cell that had it.
    if (isEditingLegendCell())
        m_legendView->setCurrentIndex(QModelIndex());
}

void MainWindow::tellUnreadFiles() {
    if (m_unreadFiles.empty())
        return;
    const std::vector<UnreadFile> files = std::exchange(m_unreadFiles, {});
    stopStayingOnTop();
    Messages::warning(this, toQt(unreadFilesMessage(files)));
}

void MainWindow::reloadLegend() {
    if (m_filesTakenOver)
        return;
    tellUnreadFiles();
    const bool first = !m_document->isLoaded();
    // Read again only when the files changed since this window read or wrote them: every change
    // made here is saved as it is made, so there is nothing to lose and nothing to write first.
    // On failure the legend on screen stays as it was.
    if (auto read = m_document->refresh(); !read)
        return;
    clearLegendSelection();
    emit legendReloaded();
    if (const auto repair = m_document->takeRepairReport())
        Messages::warning(this, damagedLegendMessage(repair->keptAs));
    if (first)
        offerNextCheckNumber(false);
    offerUnrecordedChecks();
}

void MainWindow::followLegendFiles() {
    if (m_filesTakenOver || !m_document->isLoaded() || !m_document->changedOnDisk())
        return;
    // A cell being edited is saved against the files as they are then; the screen follows after.
    if (isEditingLegendCell()) {
        m_followTimer->start();
        return;
    }
    const auto read = m_document->refresh();
    if (!read || !*read)
        return;
    if (const auto repair = m_document->takeRepairReport())
        Messages::warning(this, damagedLegendMessage(repair->keptAs));
    // Another process changed the legend: the balance follows it, and an untouched check number
    // box the next number after its checks.
    m_legendController->startDelayedBalance();
    offerNextCheckNumber(false);
    offerUnrecordedChecks();
}

void MainWindow::offerUnrecordedChecks() {
    if (m_offeringUnrecorded || m_filesTakenOver)
        return;
    m_offeringUnrecorded = true;
    const auto found = findUnrecordedChecks(m_context.folder, m_document->legend());
    for (const UnrecordedChecks& word : found ? *found : std::vector<UnrecordedChecks>{}) {
        if (!m_askedUnrecorded.insert(word.file).second)
            continue;
        QStringList checks;
        for (const CheckLegendLine& check : word.checks) {
            QString text = toQt(unrecordedCheckText(check));
            text[0] = text[0].toUpper();
            checks << text + QLatin1Char('.');
        }
        stopStayingOnTop();
        const QString question = checks.join(QLatin1Char('\n')) +
                                 (word.checks.size() == 1 ? QStringLiteral("\nRecord it in the legend now?")
                                                          : QStringLiteral("\nRecord them in the legend now?"));
        if (!Messages::confirm(this, question))
            continue; // asked again at the next start
        if (const auto recorded = recordUnrecordedChecks(*m_document, word); !recorded)
            Messages::warning(this, QStringLiteral("The legend could not be saved: %1\nNothing was recorded.")
                                        .arg(toQt(recorded.error().detail)));
    }
    m_offeringUnrecorded = false;
}

void MainWindow::clearLegendSelection() {
    m_legendView->clearSelection();
    m_legendView->setCurrentIndex(QModelIndex());
}

void MainWindow::activate() {
    if (m_activating)
        return;
    m_activating = true;
    const auto passphrase = m_context.storedPassphrase ? m_context.storedPassphrase() : std::nullopt;
    // The passphrase panel is made the first time an activation finds no passphrase.
    if (m_passphrasePanel || !passphrase) {
        PassphrasePanel* panel = passphrasePanel();
        panel->setGeometry(m_central->rect());
        panel->placeControls(width());
        panel->clearBoxes();
    }
    if (!passphrase) {
        const QPoint centre = DesktopPointer::instance().desktopCentre();
        DesktopPointer::instance().moveTo(centre + QPoint(10, 105));
        for (QAction* action : m_topMenuActions)
            action->setEnabled(false);
        m_passphrasePanel->show();
        m_passphrasePanel->raise();
        m_passphrasePanel->entryBox()->setFocus();
        m_activating = false;
        return;
    }
    // The amount box gets the keyboard focus, so typed digits go into it, unless the user's own
    // click (the one that brought the window to the front) has already put the focus somewhere.
    // The pointer goes over the legend, which shows no line highlighted.
    if (m_offeredCheckNumber) {
        // Coming back from a printed check, the offered number keeps the focus, selected.
        m_offeredCheckNumber = false;
        m_entries->checkNumberBox()->setFocus();
        m_entries->checkNumberBox()->selectAll();
    } else if (!(m_lastClick.isValid() && m_lastClick.elapsed() < kActivatingClickMs)) {
        m_entries->amountBox()->setFocus(Qt::ActiveWindowFocusReason);
        const QRect frame = frameGeometry();
        DesktopPointer::instance().moveTo(frame.topLeft() + QPoint(242, 85));
    }
    if (!m_firstActivationDone) {
        m_entries->showDate(toQDate(m_context.today()));
        m_firstActivationDone = true;
    }
    m_entries->writeDateBox();
    if (m_stayOnTop)
        toggleStayOnTop();
    reloadLegend();
    m_activating = false;
}

void MainWindow::openEnvelopeWindow() {
    hide();
    envelopeWindow()->exec();
    show();
    activateWindow();
}

Status MainWindow::saveReturnAddress() {
    // A window never made holds nothing typed.
    if (!m_envelope)
        return Ok{};
    return m_envelope->saveReturnAddress();
}

void MainWindow::toggleStayOnTop() {
    m_stayOnTop = !m_stayOnTop;
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, m_stayOnTop);
    if (QWindow* native = windowHandle()) {
        // The native window takes the flag as it is: setting it on the widget would destroy and
        // re-create the window, and the window manager would map and activate it afresh, which
        // counts as a return to the window and switches the mode back.
        overrideWindowFlags(flags);
        native->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
    m_noTop->setText(m_stayOnTop ? QStringLiteral("OnTop") : QStringLiteral("NoTop"));
}

void MainWindow::showUserGuide() {
    const std::filesystem::path programFolder =
        m_context.programFolder.empty() ? std::filesystem::path(QCoreApplication::applicationDirPath().toStdString())
                                        : m_context.programFolder;
    const auto guide = findUserGuide(programFolder);
    if (!guide) {
        Messages::warning(this, QStringLiteral("The user guide is not installed."));
        return;
    }
    const QString path = QString::fromStdString(guide->string());
    const QString notOpened =
        QStringLiteral("The user guide could not be opened in a web browser. You can open it yourself: %1").arg(path);
    if (m_context.openDocument) {
        if (!m_context.openDocument(QUrl::fromLocalFile(path)))
            Messages::warning(this, notOpened);
        return;
    }
    // The opener hands the page to the desktop's browser and says by its exit status whether that
    // worked (a browser that refuses to run, none installed); QDesktopServices would only say
    // whether the opener started.
    auto* opener = new QProcess(this);
    const auto failed = [this, opener, notOpened] {
        opener->deleteLater();
        Messages::warning(this, notOpened);
    };
    connect(opener, &QProcess::errorOccurred, this, [failed](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            failed(); // no finished() follows
    });
    connect(opener, &QProcess::finished, this, [opener, failed](int exitCode, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || exitCode != 0)
            failed();
        else
            opener->deleteLater();
    });
    // What the opener and a browser it runs in the foreground print goes to this program's own
    // output, not into a buffer that nobody reads.
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    opener->start(m_context.documentOpener.isEmpty() ? QStringLiteral("xdg-open") : m_context.documentOpener, {path});
}

void MainWindow::queueActivation() {
    if (m_activationQueued)
        return;
    m_activationQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_activationQueued = false;
        windowActivated();
    });
}

void MainWindow::windowActivated() {
    if (!m_firstActivationDone || m_leftProgram) {
        m_leftProgram = false;
        activate();
        return;
    }
    if (m_offeredCheckNumber) {
        // Back from the printed check: the offered number keeps the focus, selected.
        m_offeredCheckNumber = false;
        m_entries->checkNumberBox()->setFocus();
        m_entries->checkNumberBox()->selectAll();
    }
    // Back from one of Fernvale's own windows: the window is a normal one again, the legend
    // follows its files and the balance is shown anew. Not after a message box: its closing is no
    // return from a window, the dollar-column warning would come back for files that did not
    // change, and Archive Data leaves the display empty. An activation with no other window of
    // Fernvale in between (the window manager answering the stay-on-top switch) is no return.
    const bool fromOwnWindow = std::exchange(m_otherWindowWasActive, false);
    if (fromOwnWindow && m_stayOnTop)
        toggleStayOnTop();
    if (m_document->changedOnDisk())
        reloadLegend();
    else if (fromOwnWindow && !m_lastActiveWasMessage)
        m_legendController->startDelayedBalance();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        queueActivation();
    return QMainWindow::event(event);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The start-up activation runs even where no window manager activates the window.
    if (!event->spontaneous() && !m_firstActivationDone)
        queueActivation();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this)
        m_lastClick.start();
    if (event->type() == QEvent::WindowActivate && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
        m_lastActiveWindow = static_cast<QWidget*>(watched);
        if (watched != this) {
            m_otherWindowWasActive = true;
            m_lastActiveWasMessage = qobject_cast<QMessageBox*>(watched) != nullptr;
        }
    }
    // Leaving the legend for the window's own surfaces takes the highlight off the legend.
    if (event->type() == QEvent::MouseMove &&
        (watched == m_central || watched == m_legendArea || watched == m_entries->boxArea() ||
         watched == m_entries->amountBox() || watched == m_entries->memoBox() || watched == m_entries->printButton()))
        clearLegendSelection();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A return address typed in the envelope window and not yet written would be lost now.
    if (Status saved = saveReturnAddress();
        !saved &&
        !Messages::confirm(this, QStringLiteral("The return address could not be saved: %1\n"
                                                "Close Fernvale all the same? The changed return address is then lost.")
                                     .arg(toQt(saved.error().detail)))) {
        event->ignore();
        return;
    }
    // Every change was saved as it was made: closing writes no legend, only a cell edit still open.
    finishLegendEdit();
    (void)saveWindowSettings(); // refused, the settings file keeps what it held
    event->accept();
}

std::vector<MainWindow::CheckMarkBinding> MainWindow::checkMarkBindings() const {
    using S = MainWindowSettings;
    const QMenu* legendMenu = m_legendController->contextMenu();
    auto legendItem = [legendMenu](const char* name) {
        return legendMenu->findChild<QAction*>(QString::fromLatin1(name));
    };
    const PrintFontMenu* fonts = m_legendController->printFontItems();
    return {
        {&S::formItemChecked, m_topMenuActions.value(0)},
        {&S::companyItemChecked, m_topMenuActions.value(1)},
        {&S::prefsItemChecked, m_topMenuActions.value(2)},
        {&S::helpItemChecked, m_topMenuActions.value(3)},
        {&S::stayOnTopItemChecked, m_noTop},
        {&S::includeMemoInLegend, m_includeMemo},
        {&S::includeMd5InLegend, m_includeMd5},
        {&S::convertAlignmentItemChecked, m_convert},
        {&S::xpHelpItemChecked, m_xpHelp},
        {&S::addLineItemChecked, legendItem("addLineAction")},
        {&S::addDepositLineItemChecked, legendItem("addDepositLineAction")},
        {&S::addWithdrawalLineItemChecked, legendItem("addWithdrawalLineAction")},
        {&S::insertLineItemChecked, legendItem("insertLineAction")},
        {&S::deleteHighlightedLineItemChecked, legendItem("deleteHighlightedLineAction")},
        {&S::deleteBlankLinesItemChecked, legendItem("deleteBlankLinesAction")},
        {&S::copyFocusedItemChecked, legendItem("copyFocusedAction")},
        {&S::pasteFocusedItemChecked, legendItem("pasteFocusedAction")},
        {&S::pasteDateItemChecked, legendItem("pasteDateAction")},
        {&S::printFontSizeItemChecked, legendItem("printFontSizeMenu")},
        {&S::printFontSize8, fonts->sizeAction(0)},
        {&S::printFontSize10, fonts->sizeAction(1)},
        {&S::printFontSize12, fonts->sizeAction(2)},
        {&S::printBoldFont, fonts->boldAction()},
    };
}

void MainWindow::restoreWindowSettings(const Result<ProfileFile>& kept) {
    if (!kept) {
        applyPlacement(*this, {}); // an unreadable file leaves the design values
        return;
    }
    const MainWindowSettings settings = loadMainWindowSettings(*kept);
    applyPlacement(*this, settings.placement);
    // The entry boxes are not restored: the window's start has just put its own values into them.
    const PrintFontMenu* fonts = m_legendController->printFontItems();
    for (const auto& [field, action] : checkMarkBindings()) {
        const std::optional<bool> checked = settings.*field;
        if (!action || !checked)
            continue;
        if (!action->isCheckable()) {
            // An item that shows no check mark still carries its mark over to the next run.
            m_plainItemMarks[action] = *checked;
            continue;
        }
        if (action->isChecked() == *checked)
            continue;
        const bool isSize =
            action == fonts->sizeAction(0) || action == fonts->sizeAction(1) || action == fonts->sizeAction(2);
        if (isSize && *checked) {
            // The size mark and the printouts' size go together: choosing the item sets both.
            action->trigger();
            continue;
        }
        if (isSize)
            continue; // the sizes exclude each other: the one that is ticked clears the others
        // A check mark is set without running the item's command.
        action->setChecked(*checked);
    }
}

Status MainWindow::saveWindowSettings() {
    MainWindowSettings settings;
    settings.placement = capturePlacement(*this);
    settings.payeeText = fromQt(m_entries->payeeBox()->currentText());
    settings.amountText = fromQt(m_entries->amountBox()->text());
    settings.memoText = fromQt(m_entries->memoBox()->text());
    settings.dateText = fromQt(m_entries->dateBox()->text());
    settings.checkNumberText = fromQt(m_entries->checkNumberBox()->text());
    for (const auto& [field, action] : checkMarkBindings()) {
        if (!action)
            continue;
        const auto plain = m_plainItemMarks.find(action);
        settings.*field =
            action->isCheckable() ? action->isChecked() : plain != m_plainItemMarks.end() && plain->second;
    }
    // The passphrase box is never stored: it would keep a secret in the clear.
    // An envelope window this run did not make keeps what the file holds.
    const EnvelopeWindowSettings envelope = m_envelope ? m_envelope->keptSettings() : EnvelopeWindowSettings{};
    return updateProfileFile(m_context.folder / kSettingsFile, [&settings, &envelope](ProfileFile& profile) {
        storeMainWindowSettings(settings, profile);
        storeEnvelopeWindowSettings(envelope, profile);
    });
}

void MainWindow::endAfterTakeOver() {
    // The legend on screen is the one the take-over has just replaced on disk: it must not be
    // saved over it, not by this run's closing nor by the end of the session.
    m_filesTakenOver = true;
    m_document->stopWriting();
    (void)saveWindowSettings(); // refused, the settings file keeps what it held
    hide();
    if (m_context.restartProgram)
        m_context.restartProgram();
    else
        QCoreApplication::exit(0);
}

} // namespace fernvale
