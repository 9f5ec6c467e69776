// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/checkform/CheckFormWindow.h"

#include "core/print/TestPrint.h"
#include "core/settings/ProfileFile.h"
#include "core/signature/SignatureSettings.h"
#include "qt/platform/QtDate.h"
#include "qt/platform/QtText.h"
#include "qt/platform/QtTextMeasurer.h"
#include "ui/checkform/CalibrationDialog.h"
#include "ui/checkform/CheckBandView.h"
#include "ui/checkform/CheckFormLook.h"
#include "ui/checkform/CheckPaperDialog.h"
#include "ui/checkform/CheckPictureBackground.h"
#include "ui/checkform/LayoutEditor.h"
#include "ui/checkform/LayoutHelpPanel.h"
#include "ui/checkform/PreferencesPanel.h"
#include "ui/signature/SignatureDecryptionWindow.h"
#include "ui/widgets/Messages.h"

#include <QCloseEvent>
#include <QDate>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>

namespace fernvale {

namespace {

using namespace CheckFormLook;

constexpr int kClientWidth = 996;
constexpr int kClientHeight = 470;
// Room left for the window manager's frame when the window is fitted to a screen before it was
// ever shown (its frame is not known then).
constexpr int kFrameAllowanceWidth = 16;
constexpr int kFrameAllowanceHeight = 48;

} // namespace

CheckFormWindow::CheckFormWindow(PreferenceLines& lines, const FontLookup& findFont, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_lines(lines),
      m_findFont(findFont) {
    setObjectName(QStringLiteral("checkFormWindow"));
    setWindowTitle(QStringLiteral("Print Draft"));
    // Positions on the band are pixels at 96 per inch, as they print. The window shows the band
    // whole when the screen has room and scrolls it otherwise; it never grows past that size.
    setMaximumSize(kClientWidth, kClientHeight);
    resize(kClientWidth, kClientHeight);
    setBackground(this, kBackground);

    // Made in this order, each in front of the one before.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("checkBandScroll"));
    m_scroll->setAccessibleName(QStringLiteral("Check"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(false);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    setBackground(m_scroll->viewport(), kBackground);
    m_view = new CheckBandView;
    m_view->resize(kClientWidth, kClientHeight);
    m_scroll->setWidget(m_view);
    m_printMode = new CheckPrintMode(*this, *m_view);
    m_preferences = new PreferencesPanel(this);
    m_helpPanel = new LayoutHelpPanel(this);
    m_helpPanel->setObjectName(QStringLiteral("helpPanel"));
    m_layoutEditor = new LayoutEditor(*this, *m_view, *m_preferences, *m_helpPanel);
    // "Picture" takes the place under the editor's column of buttons.
    const QRect test = m_layoutEditor->testPrintButton()->parentWidget()->geometry();
    m_picture = new CheckPictureBackground(
        *this, *m_view,
        QRect(QPoint(test.left(), test.bottom() + 3), buttonSizeFor(this, QStringLiteral("Picture"), test.size())));
    // The preferences and help panels lie in front of the editor's buttons.
    m_preferences->raise();
    m_helpPanel->raise();

    connect(m_printMode->printButton(), &QPushButton::clicked, this, &CheckFormWindow::printCheck);
    connect(m_printMode->cancelButton(), &QPushButton::clicked, this, &CheckFormWindow::cancelPrint);
    connect(m_printMode, &CheckPrintMode::testPrintRequested, this, &CheckFormWindow::printTestPage);
    connect(m_layoutEditor, &LayoutEditor::testPrintClicked, this, &CheckFormWindow::printTestPage);
    connect(m_preferences, &PreferencesPanel::calibrationRequested, this, &CheckFormWindow::openCalibration);
    connect(m_layoutEditor, &LayoutEditor::checkPaperClicked, this, &CheckFormWindow::placeForCheckPaper);
    connect(m_printMode, &CheckPrintMode::loadSignatureRequested, this, &CheckFormWindow::loadSignatureRequested);
    connect(m_printMode, &CheckPrintMode::loadSignatureRequested, this,
            [this](bool sigB) { loadSignature(sigB ? SignatureSlot::B : SignatureSlot::A); });
    m_signatureWindow = new SignatureDecryptionWindow(this);
    connect(m_printMode, &CheckPrintMode::checkPrinted, this, &CheckFormWindow::checkPrinted);
    connect(m_layoutEditor, &LayoutEditor::saveClicked, this, &CheckFormWindow::saveLayout);
    connect(m_layoutEditor, &LayoutEditor::cancelClicked, this, &CheckFormWindow::cancelLayout);

    connect(m_preferences, &PreferencesPanel::writtenAmountLengthChanged, m_view,
            &CheckBandView::setWrittenAmountLength);
    connect(m_preferences, &PreferencesPanel::printCheckNoToggled, this,
            [this](bool on) { m_view->setFieldShown(CheckFieldId::CheckNumber, on); });
    connect(m_preferences, &PreferencesPanel::useSignatureToggled, this, [this](bool on) {
        m_printMode->setSignatureInUse(on);
        m_view->setFieldShown(CheckFieldId::Signature, on);
    });
    connect(m_preferences, &PreferencesPanel::useVerificationToggled, this,
            [this](bool on) { m_view->setFieldShown(CheckFieldId::Verification, on); });
    connect(m_preferences, &PreferencesPanel::fontPicked, this, [this](const std::string& family) {
        // Line 17 changes at once, in memory only: Cancel does not take it back.
        m_settings.fontName = family;
        m_lines.put(PrefLine::FontName, m_settings.fontName);
    });

    // Escape is the window's Cancel in both modes.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("escapeShortcut"));
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    m_layoutEditor->setControlsShown(false);
    m_preferences->hide();
    m_helpPanel->hide();
    applyPreferences();
    m_view->refreshAllItems();
    placeParts();
}

CheckFormWindow::~CheckFormWindow() {
    // The layout editor watches the view's boxes: it goes first, for the window's children would
    // take the view (inside the scroll area, made earlier) while the editor still looked at it.
    delete m_layoutEditor;
    m_layoutEditor = nullptr;
}

void CheckFormWindow::setHost(CheckFormHost host) {
    m_printMode->setHost(std::move(host));
}

bool CheckFormWindow::isLayoutMode() const {
    return m_layoutEditor->isOpen();
}

void CheckFormWindow::loadSignaturePicture(Bitmap picture) {
    m_view->loadSignature(std::move(picture));
}

void CheckFormWindow::unloadSignaturePicture() {
    m_view->unloadSignature();
}

void CheckFormWindow::loadSignature(SignatureSlot slot) {
    std::error_code ec;
    if (!std::filesystem::exists(signatureFilePath(m_signatureFolder, slot), ec)) {
        Messages::warning(this, toQt(signatureFileMissingMessage(slot)), QPoint(0, 0));
        return;
    }
    auto suffix = loadSignatureKeySuffix(m_signatureFolder);
    if (!suffix) {
        Messages::warning(this, QStringLiteral("The signature cannot be loaded: %1").arg(toQt(suffix.error().detail)),
                          QPoint(0, 0));
        return;
    }
    m_signatureWindow->openFor(
        m_signatureFolder, slot, std::move(*suffix),
        [this](Bitmap picture) { loadSignaturePicture(std::move(picture)); }, [this] { unloadSignaturePicture(); });
}

// ----- the controls and the preference lines -----

void CheckFormWindow::setPreferencesFile(std::filesystem::path path) {
    m_prefsFile = std::move(path);
    loadPlacement();
    m_picture->setDataFolder(m_prefsFile.parent_path());
}

std::filesystem::path CheckFormWindow::settingsFile() const {
    return m_prefsFile.parent_path() / kSettingsFile;
}

PrintPlacement CheckFormWindow::placement() const {
    return m_preferences->placement();
}

void CheckFormWindow::loadPlacement() {
    const auto placement = readPrintPlacement(settingsFile());
    m_preferences->showPlacement(placement ? *placement : PrintPlacement{});
    const auto extras = readCheckExtraItems(settingsFile());
    m_view->placeExtraItems(extras ? *extras : CheckExtraItems{});
}

void CheckFormWindow::readControls() {
    m_settings.boxes = m_view->boxPlaces();
    m_preferences->readInto(m_settings);
}

void CheckFormWindow::applyPreferences() {
    readControls();
    applyPreferenceLines(m_lines, m_settings, m_findFont);
    showSettings();
    loadPlacement();
}

void CheckFormWindow::placeParts() {
    if (!m_scroll || !m_layoutEditor)
        return; // still being made
    // A strip along the bottom keeps print mode's buttons (and the signature choice, which the
    // layout editor shows too) below the band; the layout editor's controls float over the
    // band's top-left corner and stay there while it scrolls.
    m_view->resize(kClientWidth, CheckReport::kBandHeight);
    m_scroll->setGeometry(0, 0, width(), height() - m_printMode->rowHeight());
    m_printMode->placeControls(size());
    // The preferences panel: whole where the window has room beside the nudge pad and above the
    // button strip, otherwise as much as fits, its controls scrolling.
    const QSize room(width() - m_preferences->x(), height() - m_printMode->rowHeight() - m_preferences->y());
    m_preferences->resize(m_preferences->sizeHint().boundedTo(room));
    // The help panel is centred in the window, each half dropping any fraction.
    m_helpPanel->move(std::max(0, width() / 2 - m_helpPanel->width() / 2),
                      std::max(0, height() / 2 - m_helpPanel->height() / 2));
}

void CheckFormWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeParts();
}

QSize CheckFormWindow::naturalSize() const {
    const int strip = m_printMode->rowHeight();
    return QSize(kClientWidth, std::max(kClientHeight, CheckReport::kBandHeight + strip));
}

void CheckFormWindow::showSettings() {
    m_view->placeBoxes(m_settings.boxes);
    m_preferences->showSettings(m_settings);
    followSwitches();
    m_view->showPattern(m_settings.pattern);
    m_view->bindAllItems();
}

void CheckFormWindow::followSwitches() {
    m_view->setFieldShown(CheckFieldId::CheckNumber, m_preferences->printsCheckNumber());
    m_printMode->setSignatureInUse(m_preferences->usesSignature());
    m_view->setFieldShown(CheckFieldId::Signature, m_preferences->usesSignature());
    m_view->setFieldShown(CheckFieldId::Verification, m_preferences->usesVerification());
}

void CheckFormWindow::placeForCheckPaper() {
    readControls();
    const auto chosen =
        chooseCheckPaper(this, CheckLayout{m_settings, m_preferences->placement(), m_view->extraItems()}, m_findFont);
    if (!chosen) {
        Messages::warning(this, QString::fromStdString(chosen.error().detail));
        return;
    }
    if (!*chosen)
        return;
    // Like every change in the editor, in the controls only until Save.
    m_settings = (*chosen)->imported.layout.settings;
    showSettings();
    m_preferences->showPlacement((*chosen)->imported.layout.placement);
    m_view->placeExtraItems((*chosen)->imported.layout.extras);
    Messages::plain(this, QString::fromStdString((*chosen)->message));
}

Status CheckFormWindow::savePreferences() {
    readControls();
    fillPreferenceLines(m_lines, m_settings);
    m_printMode->setSignatureInUse(m_settings.useSignature);
    if (Status saved = m_lines.save(m_prefsFile); !saved)
        return saved;
    if (Status saved = writePrintPlacement(settingsFile(), m_preferences->placement()); !saved)
        return saved;
    return writeCheckExtraItems(settingsFile(), m_view->extraItems());
}

// ----- modes -----

void CheckFormWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_layoutEditor->raisePanels();
}

void CheckFormWindow::closeEvent(QCloseEvent* event) {
    // The window has no title-bar buttons; a close from the window manager counts as Cancel.
    if (isVisible()) {
        event->ignore();
        if (isLayoutMode())
            cancelLayout();
        else
            cancelPrint();
        return;
    }
    QWidget::closeEvent(event);
}

void CheckFormWindow::fitToScreen() {
    // The band's whole size where the screen has room; otherwise as much as fits, with the frame
    // the window manager adds, and the band scrolls.
    const QSize natural = naturalSize();
    setMaximumSize(natural);
    QSize size = natural;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QSize frame = isVisible() ? frameGeometry().size() - geometry().size()
                                        : QSize(kFrameAllowanceWidth, kFrameAllowanceHeight);
        size = size.boundedTo(screen->availableGeometry().size() - frame);
    }
    resize(size);
    placeParts();
    // The band's top-left corner first, where the check starts.
    m_scroll->horizontalScrollBar()->setValue(0);
    m_scroll->verticalScrollBar()->setValue(0);
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

void CheckFormWindow::openLayoutEditor() {
    const bool shown = isVisible();
    m_printMode->setButtonsShown(false);
    m_layoutEditor->open();
    m_picture->setEditing(true);
    // The check number box follows "Print Check No" each time the editor opens: print mode hid
    // every box, and a ticked number that shows only its text could not be dragged.
    m_view->setFieldShown(CheckFieldId::CheckNumber, m_preferences->printsCheckNumber());
    m_scroll->lower();
    placeParts();
    if (!shown) {
        setWindowModality(Qt::ApplicationModal);
        fitToScreen();
        show();
    }
    m_layoutEditor->raisePanels();
}

void CheckFormWindow::leaveLayoutMode() {
    m_layoutEditor->close();
    m_picture->setEditing(false);
    m_view->useCheckFont(checkFont());
}

void CheckFormWindow::closeEditor() {
    hide();
    setWindowModality(Qt::NonModal);
}

void CheckFormWindow::saveLayout() {
    if (Status saved = savePreferences(); !saved) {
        // The editor stays open, so the user can try again or cancel.
        Messages::warning(this, QStringLiteral("The layout could not be saved: %1").arg(toQt(saved.error().detail)),
                          QPoint(0, 0));
        return;
    }
    m_layoutEditor->reset();
    leaveLayoutMode();
    closeEditor();
}

void CheckFormWindow::cancelLayout() {
    applyPreferences();
    m_layoutEditor->reset();
    leaveLayoutMode();
    closeEditor();
}

// ----- print mode -----

void CheckFormWindow::showComposed(const InstallationCheck& composed, const Date& date,
                                   std::optional<ReprintTarget> reprint) {
    m_layoutEditor->close();
    m_picture->setEditing(false);
    m_printMode->setButtonsShown(true);
    m_printMode->setSignatureInUse(m_preferences->usesSignature());

    readControls();
    m_view->showCheck(composed.check, m_settings, composed.font,
                      composed.verification ? composed.verification->text : std::string(), composed.payeeAddress);
    m_payeeAddress = composed.payeeAddress;
    if (composed.verification) {
        m_settings.pattern = composed.verification->pattern;
        m_preferences->setPattern(composed.verification->pattern);
    }
    m_printMode->setCheck(composed.check, date, std::move(reprint));
    placeParts();
    if (!isVisible()) {
        setWindowModality(Qt::NonModal);
        fitToScreen();
    }
    show();
    raise();
}

void CheckFormWindow::printCheck() {
    if (!m_printMode->hasCheck())
        return;
    m_layoutEditor->setControlsShown(false);
    m_preferences->hide();
    m_printMode->print(m_preferences->isLandscape() ? Orientation::Landscape : Orientation::Portrait,
                       m_preferences->placement());
}

void CheckFormWindow::printTestPage() {
    readControls();
    const FontSpec font = checkFont();
    const CheckReport& shown = m_view->report();
    ComposedCheck composed;
    std::vector<std::string> payeeAddress;
    if (!isLayoutMode() && m_printMode->hasCheck()) {
        composed = *m_printMode->check();
        payeeAddress = m_payeeAddress;
    } else {
        // The layout editor has no check: the sample entries show where texts land.
        const QDate today = QDate::currentDate();
        auto sample =
            composeCheckForPrint(sampleCheckEntry(fromQDate(today)), m_settings.checkOptions(), m_printMode->locale(),
                                 m_settings.writtenAmountLength(), font, QtFontMeasurer());
        if (!sample) {
            Messages::warning(this, toQt(sample.error().detail), QPoint(0, 0));
            return;
        }
        composed = std::move(*sample);
        payeeAddress = sampleCheckAddress();
    }
    CheckReport report;
    report.signature().picture = shown.signature().picture;
    fillCheckForPrint(report, m_settings, font, composed, shown.label(CheckFieldId::Verification).caption,
                      m_view->extraItems(), payeeAddress);
    m_printMode->printTest(report, m_settings.boxes,
                           m_preferences->isLandscape() ? Orientation::Landscape : Orientation::Portrait,
                           m_preferences->placement());
}

void CheckFormWindow::printCalibrationPage() {
    m_printMode->printCalibration(m_preferences->placement().paper);
}

void CheckFormWindow::openCalibration() {
    CalibrationDialog dialog(m_preferences->placement(), this);
    connect(&dialog, &CalibrationDialog::printRequested, this, &CheckFormWindow::printCalibrationPage);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const PrintPlacement measured = dialog.placement();
    m_preferences->showPlacement(measured);
    // Kept at once, as the user measured them: only the offsets change in the file, the paper
    // and check position stay as the last Save left them.
    const auto kept = readPrintPlacement(settingsFile());
    Status saved = kept ? Status(Ok{}) : Status(kept.error());
    if (saved) {
        PrintPlacement placement = *kept;
        placement.offsetXTenthsMm = measured.offsetXTenthsMm;
        placement.offsetYTenthsMm = measured.offsetYTenthsMm;
        saved = writePrintPlacement(settingsFile(), placement);
    }
    if (!saved)
        Messages::warning(
            this, QStringLiteral("The offsets are set but could not be kept: %1").arg(toQt(saved.error().detail)));
}

void CheckFormWindow::cancelPrint() {
    m_layoutEditor->close();
    m_picture->setEditing(false);
    m_printMode->setButtonsShown(true);
    hide();
    setWindowModality(Qt::NonModal);
}

} // namespace fernvale
