// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/envelope/EnvelopeWindow.h"

#include "core/envelope/AddressFiles.h"
#include "core/envelope/AddressList.h"
#include "core/envelope/EnvelopePrinting.h"
#include "core/settings/ProfileFile.h"
#include "core/upkeep/PrinterChoices.h"
#include "qt/platform/QtText.h"
#include "qt/platform/QtTextMeasurer.h"
#include "qt/print/QtPrintSurface.h"
#include "ui/envelope/AddressListWindow.h"
#include "ui/envelope/TextBoxLines.h"
#include "ui/platform/DesktopPointer.h"
#include "ui/upkeep/PersistentPlacement.h"
#include "ui/widgets/Messages.h"
#include "ui/widgets/PrinterMemory.h"
#include "ui/widgets/ScreenFitting.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace fernvale {

namespace {

// The window's design width; it grows when the desktop's font needs more room.
constexpr int kDesignWidth = 276;
// A centre box holds at most kMaxEnvelopeCentre, six digits.
constexpr int kCentreDigits = 6;
// Six digits hold the largest centre, 999999, and the box's maximum length allows no seventh
// digit.
static_assert(kMaxEnvelopeCentre == 999'999, "a centre box holds as many digits as its largest value has");

// These lines are joined with newlines into the label of the help panel.
const char* const kHelpLines[] = {
    "Printer setup: ",
    "Printing envelopes portrait:",
    "In printer preferences, choose Letter for paper size, ",
    "Orientation portrait.",
    " ",
    "Printing envelopes landscape:",
    "Check 'Print Landscape' here. In printer preferences,",
    "choose Envelope #10 for paper size, Orientation ",
    "landscape.",
};

// The runner lives in a function-local static shared by every envelope window. By default it shows
// a QPrintDialog and reports whether it was accepted.
EnvelopeWindow::PrintDialogRunner& dialogRunner() {
    static EnvelopeWindow::PrintDialogRunner runner = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return runner;
}

// The box starts with the given value. The validator accepts only digits or an empty text, and the
// maximum length stops it at six digits.
QLineEdit* centreBox(const QString& name, const QString& accessibleName, int value, QWidget* parent) {
    auto* box = new QLineEdit(QString::number(value), parent);
    box->setObjectName(name);
    box->setAccessibleName(accessibleName);
    // Digits only; an empty box counts as 0.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    box->setMaxLength(kCentreDigits);
    box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    return box;
}

} // namespace

// The new runner replaces the stored one for every envelope window from then on.
void EnvelopeWindow::setPrintDialogRunner(PrintDialogRunner runner) {
    dialogRunner() = std::move(runner);
}

EnvelopeWindow::EnvelopeWindow(std::filesystem::path folder, const EnvelopeWindowSettings& restored,
                               bool preferencesLandscape, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_folder(std::move(folder)), m_book(m_folder) {
    setObjectName(QStringLiteral("envelopeWindow"));
    setWindowTitle(QStringLiteral("Print Envelope"));
    setModal(true);
    // The main window is hidden while this window is open; closing this one must not end Fernvale.
    setAttribute(Qt::WA_QuitOnClose, false);

    // Tight spacing keeps the window within a 768-pixel screen at one and a half times the size.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    layout->addWidget(buildReturnArea());
    layout->addWidget(buildSettingsPanel());
    // The address area must be the stack's first page, because the Help toggle returns to
    // widget(0).
    m_addressStack = new QStackedWidget(this);
    m_addressStack->setObjectName(QStringLiteral("addressStack"));
    m_addressStack->addWidget(buildAddressArea());
    m_addressStack->addWidget(buildHelpPanel());
    layout->addWidget(m_addressStack, 1);

    m_print = new QPushButton(QStringLiteral("Print"), this);
    m_print->setObjectName(QStringLiteral("printButton"));
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_clear = new QPushButton(QStringLiteral("Clear"), this);
    m_clear->setObjectName(QStringLiteral("clearButton"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {m_print, m_close, m_clear}) {
        button->setAccessibleName(button->text());
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(kDesignWidth);
    scrollWhenScreenIsSmall(*this, buttons);

    connect(m_print, &QPushButton::clicked, this, &EnvelopeWindow::print);
    connect(m_close, &QPushButton::clicked, this, &EnvelopeWindow::closeWithButton);
    // Clear empties only the send-to box; the return address and the list are kept.
    connect(m_clear, &QPushButton::clicked, m_sendToBox, &QPlainTextEdit::clear);

    // The last run's values first, then the envelope orientation line, which only ever ticks.
    restoreSettings(restored);
    if (preferencesLandscape)
        m_landscape->setChecked(true);

    // The list window is created once, as a child of this window. Each Update reuses it with the
    // same book.
    m_addressListWindow = new AddressListWindow(m_book, m_folder, this);
}

EnvelopeWindow::~EnvelopeWindow() = default;

QWidget* EnvelopeWindow::buildReturnArea() {
    auto* area = new QWidget(this);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_returnChoice = new QCheckBox(QStringLiteral("Return Address:"), area);
    m_returnChoice->setObjectName(QStringLiteral("returnChoice"));
    m_returnChoice->setAccessibleName(QStringLiteral("Return Address:"));
    m_returnBox = new QPlainTextEdit(area);
    m_returnBox->setObjectName(QStringLiteral("returnAddressBox"));
    m_returnBox->setAccessibleName(QStringLiteral("Return address"));
    m_returnBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_returnBox->setTabChangesFocus(true);
    m_returnBox->setFixedHeight(m_returnBox->fontMetrics().lineSpacing() * 4 + 14);
    layout->addWidget(m_returnChoice);
    layout->addWidget(m_returnBox);

    // The choices object decides what the send-to switch becomes after this change. The blocker
    // stops the send-to handler from acting on its own switch and setting this one back.
    connect(m_returnChoice, &QCheckBox::toggled, this, [this](bool ticked) {
        m_choices.setReturnAddress(ticked);
        const QSignalBlocker block(m_sendToChoice);
        m_sendToChoice->setChecked(m_choices.isSendTo());
    });
    return area;
}

QWidget* EnvelopeWindow::buildSettingsPanel() {
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("settingsPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setVerticalSpacing(2);

    auto* note = new QLabel(QStringLiteral("Envelope should be right justified in printer.  Return\n"
                                           "address printed on back of envelope."),
                            panel);
    note->setObjectName(QStringLiteral("envelopeNote"));
    layout->addWidget(note, 0, 0, 1, 4);

    layout->addWidget(new QLabel(QStringLiteral("Envelope size:"), panel), 1, 0, 1, 2);
    m_number10 = new QRadioButton(QStringLiteral("4.125 x 9.5"), panel);
    m_number10->setObjectName(QStringLiteral("number10Option"));
    m_number10->setAccessibleName(QStringLiteral("Envelope size 4.125 x 9.5"));
    // The two size options share a parent, so they are exclusive; ticking one unticks the other.
    m_number10->setChecked(true);
    m_number6 = new QRadioButton(QStringLiteral("3.625 x 6.5"), panel);
    m_number6->setObjectName(QStringLiteral("number6Option"));
    m_number6->setAccessibleName(QStringLiteral("Envelope size 3.625 x 6.5"));
    layout->addWidget(m_number10, 2, 0, 1, 2);
    layout->addWidget(m_number6, 3, 0, 1, 2);

    // The design defaults give the Left box the large envelope's centre and the Top box the small
    // one's.
    const EnvelopeSettings design;
    layout->addWidget(new QLabel(QStringLiteral("Center:"), panel), 1, 2, 1, 2);
    auto* leftLabel = new QLabel(QStringLiteral("Left"), panel);
    m_leftCentre =
        centreBox(QStringLiteral("leftCentreBox"), QStringLiteral("Center Left"), design.number10Centre, panel);
    leftLabel->setBuddy(m_leftCentre);
    auto* topLabel = new QLabel(QStringLiteral("Top"), panel);
    m_topCentre = centreBox(QStringLiteral("topCentreBox"), QStringLiteral("Center Top"), design.number6Centre, panel);
    topLabel->setBuddy(m_topCentre);
    layout->addWidget(leftLabel, 2, 2);
    layout->addWidget(m_leftCentre, 2, 3);
    layout->addWidget(topLabel, 3, 2);
    layout->addWidget(m_topCentre, 3, 3);

    m_landscape = new QCheckBox(QStringLiteral("Print Landscape"), panel);
    m_landscape->setObjectName(QStringLiteral("landscapeChoice"));
    m_landscape->setAccessibleName(QStringLiteral("Print Landscape"));
    m_help = new QPushButton(QStringLiteral("Help"), panel);
    m_help->setObjectName(QStringLiteral("helpButton"));
    m_help->setAccessibleName(QStringLiteral("Help"));
    m_help->setCheckable(true);
    m_help->setAutoDefault(false);
    layout->addWidget(m_landscape, 4, 0, 1, 2);
    layout->addWidget(m_help, 4, 2, 1, 2, Qt::AlignRight);

    // A click on a size option or on "Print Landscape" saves the preferences, as the layout
    // editor's Save does.
    connect(m_number10, &QRadioButton::clicked, this, &EnvelopeWindow::saveSettings);
    connect(m_number6, &QRadioButton::clicked, this, &EnvelopeWindow::saveSettings);
    connect(m_landscape, &QCheckBox::clicked, this, &EnvelopeWindow::saveSettings);
    // Pressing Help shows the help panel in place of the address area. Releasing it brings the
    // address area back.
    connect(m_help, &QPushButton::toggled, this, [this](bool pressed) {
        m_addressStack->setCurrentWidget(pressed ? m_helpPanel : m_addressStack->widget(0));
    });
    return panel;
}

QWidget* EnvelopeWindow::buildAddressArea() {
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("addressArea"));
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_sendToChoice = new QCheckBox(QStringLiteral("Send To Address:"), area);
    m_sendToChoice->setObjectName(QStringLiteral("sendToChoice"));
    m_sendToChoice->setAccessibleName(QStringLiteral("Send To Address:"));
    m_sendToChoice->setChecked(m_choices.isSendTo());
    m_update = new QPushButton(QStringLiteral("Update"), area);
    m_update->setObjectName(QStringLiteral("updateButton"));
    m_update->setAccessibleName(QStringLiteral("Update addresses"));
    m_update->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(m_sendToChoice);
    row->addStretch();
    row->addWidget(m_update);
    layout->addLayout(row);

    m_addressList = new QComboBox(area);
    m_addressList->setObjectName(QStringLiteral("addressList"));
    m_addressList->setAccessibleName(QStringLiteral("Address List"));
    m_addressList->setEditable(true);
    // NoInsert stops Return from adding the typed text to the list as a new item.
    m_addressList->setInsertPolicy(QComboBox::NoInsert);
    // Every typed change is handled as typed; completion would turn it into a chosen line.
    m_addressList->setCompleter(nullptr);
    m_addressList->setEditText(QString::fromLatin1(kAddressListPrompt));
    layout->addWidget(m_addressList);

    m_sendToBox = new QPlainTextEdit(area);
    m_sendToBox->setObjectName(QStringLiteral("sendToBox"));
    m_sendToBox->setAccessibleName(QStringLiteral("Send to address"));
    m_sendToBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_sendToBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_sendToBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_sendToBox->setTabChangesFocus(true);
    QFont large = m_sendToBox->font();
    large.setPointSize(14);
    m_sendToBox->setFont(large);
    m_sendToBox->setFixedHeight(QFontMetrics(large).lineSpacing() * 4 + 32);
    layout->addWidget(m_sendToBox);

    auto* updateAction = new QAction(QStringLiteral("Update Addresses"), this);
    updateAction->setObjectName(QStringLiteral("updateAddressesAction"));
    connect(updateAction, &QAction::triggered, this, &EnvelopeWindow::updateAddresses);
    m_addressList->addAction(updateAction);
    m_addressList->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The text field keeps its editing commands and gains "Update Addresses".
    QLineEdit* field = m_addressList->lineEdit();
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built anew for each request and deleted when exec returns, through unique_ptr,
    // because the caller owns a menu from createStandardContextMenu.
    connect(field, &QLineEdit::customContextMenuRequested, this, [field, updateAction](const QPoint& at) {
        std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
        menu->addSeparator();
        menu->addAction(updateAction);
        menu->exec(field->mapToGlobal(at));
    });

    connect(m_update, &QPushButton::clicked, this, &EnvelopeWindow::updateAddresses);
    connect(m_sendToChoice, &QCheckBox::toggled, this, [this](bool ticked) {
        m_choices.setSendTo(ticked);
        const QSignalBlocker block(m_returnChoice);
        m_returnChoice->setChecked(m_choices.isReturnAddress());
    });
    // A chosen item is passed with its index. Typing, below, passes no index. textEdited fires
    // only for the user's typing, so the prompt that activate sets is never treated as a choice.
    connect(m_addressList, &QComboBox::activated, this,
            [this](int index) { onAddressListText(m_addressList->itemText(index), static_cast<std::size_t>(index)); });
    connect(field, &QLineEdit::textEdited, this,
            [this](const QString& text) { onAddressListText(text, std::nullopt); });
    return area;
}

QWidget* EnvelopeWindow::buildHelpPanel() {
    m_helpPanel = new QFrame(this);
    m_helpPanel->setObjectName(QStringLiteral("envelopeHelpPanel"));
    static_cast<QFrame*>(m_helpPanel)->setFrameShape(QFrame::Box);
    QStringList lines;
    for (const char* line : kHelpLines)
        lines << QString::fromLatin1(line);
    auto* text = new QLabel(lines.join(QLatin1Char('\n')), m_helpPanel);
    text->setObjectName(QStringLiteral("envelopeHelpText"));
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* layout = new QVBoxLayout(m_helpPanel);
    layout->addWidget(text);
    layout->addStretch();
    return m_helpPanel;
}

void EnvelopeWindow::showEvent(QShowEvent* event) {
    // Shown by Fernvale, not brought back from the task bar.
    if (!event->spontaneous()) {
        // Its size is set as it opens (scrollWhenScreenIsSmall): its contents' own, or what the
        // screen holds.
        const QPoint centre = DesktopPointer::instance().desktopCentre();
        // The window's own area is placed, not its frame: move() on a window shown before asks
        // for the frame's corner where the window manager then puts the window itself, a title
        // bar lower at each opening.
        setGeometry(QRect(QPoint(centre.x() - width() / 2, centre.y() - height() / 2), size()));
        // The flag is set only for the activate() call made at opening, so the read warning
        // appears then and not on the activations after Print, Update or a refused choice.
        m_opening = true;
        activate();
        m_opening = false;
        m_addressList->setFocus();
    }
    QDialog::showEvent(event);
}

void EnvelopeWindow::activate() {
    // loadPending reports which parts changed and any read error. Only the parts that changed are
    // shown again.
    const EnvelopeAddressBook::Refresh refresh = m_book.loadPending();
    if (refresh.returnAddress)
        showTextBoxLines(*m_returnBox, m_book.returnAddress());
    if (refresh.addressList)
        reloadAddressList();
    {
        // The blocker keeps the reset to no item and the prompt from reaching anything connected
        // to the list's signals.
        const QSignalBlocker block(m_addressList);
        m_addressList->setCurrentIndex(-1);
        m_addressList->setEditText(QString::fromLatin1(kAddressListPrompt));
    }
    // Ticking send-to goes through its handler, so the choices object and the return switch
    // follow.
    m_sendToChoice->setChecked(true);
    m_sendToBox->clear();
    // Told once per opening: the files are tried again at every activation, and each message
    // would otherwise bring the next.
    if (refresh.error && m_opening)
        Messages::warning(this, QStringLiteral("An address file could not be read (%1); it is tried again when this "
                                               "window opens next.")
                                    .arg(toQt(refresh.error->detail)));
}

void EnvelopeWindow::reloadAddressList() {
    const QSignalBlocker block(m_addressList);
    m_addressList->clear();
    for (const std::string& line : m_book.addressList())
        m_addressList->addItem(toQt(line));
    m_addressList->setCurrentIndex(-1);
    m_addressList->setEditText(QString::fromLatin1(kAddressListPrompt));
}

// The core matches the text, or the chosen item, against the book's list. A refusal explains how
// to choose, then activate() restores the prompt and clears the send-to box.
void EnvelopeWindow::onAddressListText(const QString& text, std::optional<std::size_t> chosenItem) {
    const AddressChoice choice = fernvale::chooseAddress(m_book.addressList(), fromQt(text), chosenItem);
    if (choice.isRefused) {
        Messages::plain(this, QString::fromLatin1(kMustClickAddressStart));
        activate();
        return;
    }
    showTextBoxLines(*m_sendToBox, choice.sendToLines);
}

// The list is reloaded only when the list window was accepted. activate() always runs, resetting
// the prompt and the send-to box.
void EnvelopeWindow::updateAddresses() {
    if (m_addressListWindow->exec() == QDialog::Accepted)
        reloadAddressList();
    activate();
}

// A centre that cannot be read returns its error in place of the settings.
Result<EnvelopeSettings> EnvelopeWindow::settings() const {
    EnvelopeSettings settings;
    settings.size = m_number10->isChecked() ? EnvelopeSize::Number10 : EnvelopeSize::Number6AndThreeQuarters;
    if (Status read = readCentreBoxes(settings, fromQt(m_leftCentre->text()), fromQt(m_topCentre->text())); !read)
        return read.error();
    settings.landscape = m_landscape->isChecked();
    return settings;
}

// The plan is checked first, then the centres, before any dialog. Each side gets its own print
// dialog. Cancelling one side's dialog skips only that side, while a failed print stops the
// remaining sides.
void EnvelopeWindow::print() {
    const std::vector<std::string> sendToLines = textBoxLines(*m_sendToBox);
    const EnvelopePrintPlan plan = planEnvelopePrint(m_choices, sendToLines);
    if (plan.isRefused) {
        Messages::warning(this, QString::fromLatin1(kNoAddressSelected), QPoint(0, 0));
        activate();
        return;
    }
    // A plan with no sides prints nothing, without a message.
    if (plan.sides.empty())
        return;
    const auto current = settings();
    if (!current) {
        Messages::warning(this,
                          QStringLiteral("The centre must be a whole number from 0 to %1.").arg(kMaxEnvelopeCentre));
        return;
    }
    for (const EnvelopeSide side : plan.sides) {
        // The send-to lines were read once, before planning. The return lines are read from their
        // box for each side that needs them.
        const std::vector<std::string> lines = side == EnvelopeSide::SendTo ? sendToLines : textBoxLines(*m_returnBox);
        // The dialog opens on the orientation that will print; the engine applies it again, so
        // an orientation picked in the dialog never wins.
        m_printer->setPageOrientation(current->landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        // It opens on the printer or file the last envelope went to.
        const auto settingsFile = m_folder / kSettingsFile;
        restorePrinterChoice(*m_printer, settingsFile, kEnvelopePrinter);
        if (!dialogRunner()(*m_printer, this))
            continue;
        // The printer or file is remembered only when its dialog was accepted.
        rememberPrinterChoice(*m_printer, settingsFile, kEnvelopePrinter);
        QtPrintSurface surface(*m_printer);
        const auto page = printEnvelope(side, lines, *current, envelopeMeasurer(side), surface);
        if (!page) {
            // The next Print starts from a fresh printer, whatever state the failed job left.
            m_printer.discard();
            Messages::warning(this, QStringLiteral("The envelope was not printed: %1").arg(toQt(page.error().detail)));
            return;
        }
        // Each side that printed is reported with the page that printEnvelope returned.
        emit envelopePrinted(*page);
        if (printsToFile(*m_printer))
            Messages::plain(this, QStringLiteral("The envelope went to %1.").arg(printDestination(*m_printer)));
    }
}

// Only values present in the store are applied. Setting the switches runs their handlers, so the
// choices object follows.
void EnvelopeWindow::restoreSettings(const EnvelopeWindowSettings& restored) {
    // The window opens centred and has a fixed size, so its stored placement is not applied. The
    // list's text and the print choices are set again at every activation.
    if (restored.printSendToAddress)
        m_sendToChoice->setChecked(*restored.printSendToAddress);
    if (restored.printReturnAddress)
        m_returnChoice->setChecked(*restored.printReturnAddress);
    if (restored.printLandscape)
        m_landscape->setChecked(*restored.printLandscape);
    // If both size flags are stored as true, the small envelope wins because it is set last.
    if (restored.largeEnvelope && *restored.largeEnvelope)
        m_number10->setChecked(true);
    if (restored.smallEnvelope && *restored.smallEnvelope)
        m_number6->setChecked(true);
    // Stored centres are digits only; one longer than a box holds is left out.
    const auto restoreCentre = [](QLineEdit* box, const std::optional<std::string>& text) {
        // A stored text of seven characters, such as "1234567", is skipped, and the box keeps its
        // design default.
        if (text && text->size() <= static_cast<std::size_t>(kCentreDigits))
            box->setText(toQt(*text));
    };
    restoreCentre(m_leftCentre, restored.largeEnvelopeCentreText);
    restoreCentre(m_topCentre, restored.smallEnvelopeCentreText);
    if (restored.updateAddressesItemChecked)
        m_updateAddressesMark = *restored.updateAddressesItemChecked;
}

EnvelopeWindowSettings EnvelopeWindow::keptSettings() const {
    EnvelopeWindowSettings kept;
    // The placement is captured even though restoreSettings does not apply it.
    kept.placement = capturePlacement(*this);
    kept.addressListText = fromQt(m_addressList->currentText());
    kept.printSendToAddress = m_sendToChoice->isChecked();
    kept.printReturnAddress = m_returnChoice->isChecked();
    kept.printLandscape = m_landscape->isChecked();
    kept.largeEnvelope = m_number10->isChecked();
    kept.smallEnvelope = m_number6->isChecked();
    // An empty box is not written, so the file keeps its earlier value.
    kept.largeEnvelopeCentreText = fromQt(m_leftCentre->text());
    kept.smallEnvelopeCentreText = fromQt(m_topCentre->text());
    kept.updateAddressesItemChecked = m_updateAddressesMark;
    return kept;
}

// Nothing is saved while the window is hidden or when the host gave no save function. Only the
// landscape choice is passed.
void EnvelopeWindow::saveSettings() {
    if (!isVisible() || !m_host.savePreferences)
        return;
    if (Status saved = m_host.savePreferences(m_landscape->isChecked()); !saved)
        Messages::warning(this, QStringLiteral("The envelope orientation could not be saved in prefs.dat: %1")
                                    .arg(toQt(saved.error().detail)));
}

// When the book holds a return address, it writes only if the lines differ from it.
Status EnvelopeWindow::saveReturnAddress() {
    const std::vector<std::string> lines = textBoxLines(*m_returnBox);
    if (!m_book.hasReturnAddress()) {
        // Never read this run: either nothing was typed, or rtn.dat could not be read and holds
        // an address all the same, which is not written over.
        if (lines.empty())
            return Ok{};
        return makeError(ErrorCode::Refused,
                         std::string(kReturnAddressFile) + " could not be read, so it is not written over");
    }
    return m_book.saveReturnAddressIfChanged(lines);
}

void EnvelopeWindow::warnReturnAddressNotSaved(const Error& error) {
    Messages::warning(this, QStringLiteral("The return address could not be saved: %1\n"
                                           "What you typed stays in the return address box; Close saves it again.")
                                .arg(toQt(error.detail)));
}

void EnvelopeWindow::finishClosing() {
    // Releasing Help shows the address area again, so the next opening starts there.
    m_help->setChecked(false);
}

void EnvelopeWindow::closeWithButton() {
    // If the save fails, the window stays open with the typed address.
    if (Status saved = saveReturnAddress(); !saved) {
        warnReturnAddressNotSaved(saved.error());
        return;
    }
    finishClosing();
    accept();
}

void EnvelopeWindow::reject() {
    // Escape and the title bar's close button warn on a failed save but close all the same.
    if (Status saved = saveReturnAddress(); !saved)
        warnReturnAddressNotSaved(saved.error());
    finishClosing();
    QDialog::reject();
}

} // namespace fernvale
