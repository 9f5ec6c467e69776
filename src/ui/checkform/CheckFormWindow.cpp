#include "ui/checkform/CheckFormWindow.h"

#include "ui/checkform/LayoutHelpPanel.h"
#include "ui/platform/FontCatalog.h"
#include "ui/platform/QtText.h"
#include "ui/platform/QtTextMeasurer.h"
#include "ui/print/QtPrintSurface.h"
#include "ui/widgets/Messages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSlider>
#include <QToolButton>

namespace fernvale {

namespace {

const QColor kBackground(231, 223, 173);
const QColor kPrintedBackground(224, 200, 120);
const QColor kPanel(192, 176, 144);
const QColor kSample(224, 208, 168);
const QColor kNavy(0, 0, 128);
const QColor kYellow(255, 255, 0);
const QColor kRed(255, 0, 0);

constexpr int kClientWidth = 996;
constexpr int kClientHeight = 470;

const char* const kFieldNames[kCheckFieldCount] = {
    "Check #", "Date", "Pay to the order of", "Numeric amount", "Written amount", "Memo", "", "MD5 Verification"};

const FontSpec kBoxFont{"Verdana", 10};
const FontSpec kVerificationBoxFont{"Small Fonts", 6};

QFont screenFont(const std::string& family, int points) {
    return layoutFont(FontSpec{family, points});
}

void setBackground(QWidget* widget, const QColor& color) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Button, color);
    widget->setPalette(palette);
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    // A disabled control keeps the style's grey text, so it shows that it cannot be used.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::ButtonText, color);
        palette.setColor(group, QPalette::Text, color);
    }
    widget->setPalette(palette);
}

// A flat button filling a panel of the editor's colour, as the check form's buttons look.
QPushButton* panelButton(QWidget* parent, const QString& caption, const QRect& panelGeometry, const QFont& font,
                         const QColor& captionColor, QWidget** panelOut) {
    auto* panel = new QWidget(parent);
    panel->setGeometry(panelGeometry);
    setBackground(panel, kPanel);
    auto* button = new QPushButton(caption, panel);
    button->setGeometry(0, 0, panelGeometry.width(), panelGeometry.height());
    button->setFlat(true);
    button->setFont(font);
    button->setFocusPolicy(Qt::NoFocus);
    setBackground(button, kPanel);
    setTextColor(button, captionColor);
    *panelOut = panel;
    return button;
}

QLabel* navyLabel(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setFont(screenFont("MS Sans Serif", 8));
    setTextColor(label, kNavy);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QCheckBox* navyCheckBox(QWidget* parent, const QString& text, int x, int y) {
    auto* box = new QCheckBox(text, parent);
    box->setFont(screenFont("MS Sans Serif", 8));
    setTextColor(box, kNavy);
    box->move(x, y);
    box->adjustSize();
    return box;
}

CheckFormWindow::PrintDialogRunner& dialogRunner() {
    static CheckFormWindow::PrintDialogRunner runner = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return runner;
}

std::size_t at(int k) {
    return static_cast<std::size_t>(k);
}

} // namespace

void CheckFormWindow::setPrintDialogRunner(PrintDialogRunner runner) {
    dialogRunner() = std::move(runner);
}

CheckFormWindow::CheckFormWindow(PreferenceLines& lines, const FontLookup& findFont, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_lines(lines),
      m_findFont(findFont), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName(QStringLiteral("checkFormWindow"));
    setWindowTitle(QStringLiteral("Print Draft"));
    // Positions in the window are pixels; the window cannot be resized.
    setFixedSize(kClientWidth, kClientHeight);
    setFont(screenFont("MS Sans Serif", 8));
    setBackground(this, kBackground);

    buildBand();
    buildPrintControls();
    buildLayoutControls();
    buildPrefsPanel();
    buildHelpPanel();
    m_report.signature().picture = signaturePlaceholder();

    setLayoutControlsVisible(false);
    m_prefsPanel->hide();
    m_helpPanel->hide();
    applyPreferences();
    refreshAllItems();
}

CheckFormWindow::~CheckFormWindow() = default;

void CheckFormWindow::buildBand() {
    m_band = new QWidget(this);
    m_band->setObjectName(QStringLiteral("checkBand"));
    m_band->setGeometry(0, 0, CheckReport::kBandWidth, CheckReport::kBandHeight);
    setBackground(m_band, Qt::white);

    const CheckFormSettings design;
    for (int k = 0; k < kCheckFieldCount; ++k) {
        const auto field = static_cast<CheckFieldId>(k);
        auto* label = new QLabel(m_band);
        label->setObjectName(field == CheckFieldId::Signature ? QStringLiteral("signatureItem")
                                                              : QStringLiteral("fieldItem%1").arg(k));
        label->setTextFormat(Qt::PlainText);
        setTextColor(label, Qt::black);
        m_items[at(k)] = label;

        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("fieldBox%1").arg(k));
        box->setFrame(false);
        // The tab key skips the boxes; a click still gives them the focus.
        box->setFocusPolicy(Qt::ClickFocus);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, kYellow);
        palette.setColor(QPalette::Text, field == CheckFieldId::Signature ? kNavy : QColor(Qt::black));
        box->setPalette(palette);
        const bool small = field == CheckFieldId::Verification;
        box->setFont(small ? layoutFont(kVerificationBoxFont) : layoutFont(kBoxFont));
        box->setTextMargins(0, 0, 0, 0);
        const FieldBox& f = design.boxes[at(k)];
        box->setGeometry(f.left, f.top, f.width, f.height);
        box->setText(QString::fromLatin1(kFieldNames[k]));
        box->setCursorPosition(0);
        box->installEventFilter(this);
        if (field == CheckFieldId::Signature)
            box->hide();
        m_boxes[at(k)] = box;
    }
}

void CheckFormWindow::buildPrintControls() {
    const QFont font = screenFont("Arial", 8);
    m_print = panelButton(this, QStringLiteral("Print"), QRect(494, 443, 49, 20), font, kNavy, &m_printPanels[0]);
    m_cancel = panelButton(this, QStringLiteral("Cancel"), QRect(546, 443, 49, 20), font, kNavy, &m_printPanels[1]);
    m_loadSignature =
        panelButton(this, QStringLiteral("Load Signature"), QRect(409, 443, 82, 20), font, kNavy, &m_printPanels[2]);
    m_print->setObjectName(QStringLiteral("printButton"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_loadSignature->setObjectName(QStringLiteral("loadSignatureButton"));
    m_printPanels[2]->hide();
    m_sigA = new QRadioButton(QStringLiteral("Sig A"), this);
    m_sigA->move(305, 446);
    m_sigA->adjustSize();
    m_sigA->setChecked(true);
    m_sigA->hide();
    m_sigB = new QRadioButton(QStringLiteral("Sig B"), this);
    m_sigB->move(356, 446);
    m_sigB->adjustSize();
    m_sigB->hide();
    connect(m_print, &QPushButton::clicked, this, &CheckFormWindow::printCheck);
    connect(m_cancel, &QPushButton::clicked, this, &CheckFormWindow::cancelPrint);
    connect(m_loadSignature, &QPushButton::clicked, this, [this] { emit loadSignatureRequested(m_sigB->isChecked()); });
}

void CheckFormWindow::buildLayoutControls() {
    const QFont font = screenFont("Arial", 7);
    m_save = panelButton(this, QStringLiteral("Save"), QRect(-2, 0, 36, 14), font, Qt::white, &m_layoutPanels[0]);
    m_layoutCancel =
        panelButton(this, QStringLiteral("Cancel"), QRect(-4, 16, 38, 14), font, Qt::white, &m_layoutPanels[1]);
    m_help = panelButton(this, QStringLiteral("Help"), QRect(-4, 32, 38, 14), font, Qt::white, &m_layoutPanels[2]);
    m_prefs = panelButton(this, QStringLiteral("Prefs"), QRect(-4, 48, 38, 14), font, Qt::white, &m_layoutPanels[3]);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_layoutCancel->setObjectName(QStringLiteral("layoutCancelButton"));
    m_help->setObjectName(QStringLiteral("helpButton"));
    m_prefs->setObjectName(QStringLiteral("prefsButton"));
    // Help and Prefs stay down while pressed once and come up when pressed again.
    m_help->setCheckable(true);
    m_prefs->setCheckable(true);
    for (QPushButton* button : {m_help, m_prefs}) {
        // A flat button shows no state: a pressed-down one draws its edge.
        connect(button, &QPushButton::toggled, button, [button](bool down) { button->setFlat(!down); });
    }
    connect(m_save, &QPushButton::clicked, this, &CheckFormWindow::saveLayout);
    connect(m_layoutCancel, &QPushButton::clicked, this, &CheckFormWindow::cancelLayout);
    connect(m_help, &QPushButton::clicked, this, [this](bool down) { setHelpShown(down); });
    connect(m_prefs, &QPushButton::toggled, this, [this](bool down) {
        m_prefsPanel->setVisible(down);
        if (down)
            m_prefsPanel->raise();
        setTextColor(m_prefs, down ? kNavy : QColor(Qt::white));
    });

    auto* pad = new QFrame(this);
    pad->setObjectName(QStringLiteral("nudgePad"));
    pad->setGeometry(37, 0, 28, 40);
    pad->setFrameStyle(QFrame::Panel | QFrame::Raised);
    setBackground(pad, kPanel);
    m_nudgePad = pad;
    auto* caption = new QLabel(QStringLiteral("Nudge"), pad);
    caption->setFont(font);
    setTextColor(caption, Qt::white);
    caption->adjustSize();
    caption->move((28 - caption->width()) / 2, 29);
    const auto makeNudge = [pad](int x, int y) {
        auto* button = new QToolButton(pad);
        button->setGeometry(x, y, 9, 9);
        // The nudge buttons never take the focus, so a box keeps it from one click to the next.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(false);
        return button;
    };
    m_up = makeNudge(10, 1);
    m_left = makeNudge(1, 10);
    m_right = makeNudge(19, 10);
    m_down = makeNudge(10, 19);
    m_moveAllButton = makeNudge(10, 10);
    m_moveAllButton->setObjectName(QStringLiteral("moveAllButton"));
    m_moveAllButton->setToolTip(QStringLiteral("Red = move all"));
    m_moveAllButton->setAutoFillBackground(true);
    connect(m_up, &QToolButton::clicked, this, [this] { nudge(0, -1); });
    connect(m_down, &QToolButton::clicked, this, [this] { nudge(0, 1); });
    connect(m_left, &QToolButton::clicked, this, [this] { nudge(-1, 0); });
    connect(m_right, &QToolButton::clicked, this, [this] { nudge(1, 0); });
    connect(m_moveAllButton, &QToolButton::clicked, this, [this] { setMoveAll(!m_moveAll); });
    setMoveAll(false);
}

void CheckFormWindow::buildPrefsPanel() {
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("prefsPanel"));
    panel->setGeometry(68, -25, 201, 273);
    setBackground(panel, kPanel);
    m_prefsPanel = panel;

    navyLabel(panel, QStringLiteral("Written amount trailing *** length:"), 15, 7);
    m_slider = new QSlider(Qt::Horizontal, panel);
    m_slider->setGeometry(6, 21, 150, 32);
    m_slider->setRange(kSliderMinimum, kSliderMaximum);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setValue(410);
    m_sliderNumber = navyLabel(panel, QStringLiteral("410"), 158, 33);
    connect(m_slider, &QSlider::valueChanged, this, &CheckFormWindow::onSliderChanged);

    m_landscape = navyCheckBox(panel, QStringLiteral("Print Landscape"), 11, 61);
    m_printCheckNo = navyCheckBox(panel, QStringLiteral("Print Check No"), 11, 77);
    m_useSignature = navyCheckBox(panel, QStringLiteral("Use Signature"), 11, 93);
    m_useVerification = navyCheckBox(panel, QStringLiteral("Use MD5 Check Verificaton"), 11, 110);
    m_unabridged = navyCheckBox(panel, QStringLiteral("Unabridged"), 29, 126);
    connect(m_printCheckNo, &QCheckBox::toggled, this, &CheckFormWindow::onPrintCheckNoChanged);
    connect(m_useSignature, &QCheckBox::toggled, this, &CheckFormWindow::onUseSignatureChanged);
    connect(m_useVerification, &QCheckBox::toggled, this, &CheckFormWindow::onUseVerificationChanged);

    navyLabel(panel, QStringLiteral("Font:"), 14, 149);
    m_fontSample = new QLabel(QStringLiteral("AaBbCcDd"), panel);
    m_fontSample->setObjectName(QStringLiteral("fontSample"));
    m_fontSample->setGeometry(107, 146, 84, 17);
    m_fontSample->setAlignment(Qt::AlignCenter);
    setBackground(m_fontSample, kSample);
    m_fontSample->setFont(layoutFont(kBoxFont));
    m_fontPicker = new QComboBox(panel);
    m_fontPicker->setGeometry(12, 163, 178, 20);
    for (const std::string& family : trueTypeFamilies()) {
        const QString name = toQt(family);
        m_fontPicker->addItem(name);
        // Each name is drawn in its own font.
        m_fontPicker->setItemData(m_fontPicker->count() - 1, QFont(name), Qt::FontRole);
    }
    m_fontPicker->setCurrentIndex(-1);
    connect(m_fontPicker, &QComboBox::activated, this, &CheckFormWindow::onFontPicked);

    navyLabel(panel, QStringLiteral("Font size:"), 14, 187);
    m_sizeBox = new QLineEdit(panel);
    m_sizeBox->setGeometry(12, 201, 38, 21);
    m_sizeBox->setMaxLength(2);
    // Digits only, 0 to 12: a larger number is refused and the box keeps its text.
    m_sizeBox->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("([0-9]|0[0-9]|1[0-2])?")), m_sizeBox));
    m_sizeBox->setText(QStringLiteral("0"));
    connect(m_sizeBox, &QLineEdit::textChanged, this, &CheckFormWindow::onSizeChanged);

    navyLabel(panel, QStringLiteral("MD5 Signature Verification pattern:"), 14, 228);
    m_patternBox = new QLineEdit(panel);
    m_patternBox->setObjectName(QStringLiteral("patternEdit"));
    m_patternBox->setGeometry(12, 242, 177, 19);
    m_patternBox->setFont(screenFont("Small Fonts", 7));
    setTextColor(m_patternBox, kNavy);
}

void CheckFormWindow::buildHelpPanel() {
    auto* panel = new LayoutHelpPanel(this);
    panel->setObjectName(QStringLiteral("helpPanel"));
    connect(panel, &LayoutHelpPanel::clicked, this, [this] {
        setHelpShown(false);
        m_help->setChecked(false);
    });
    m_helpPanel = panel;
}

QToolButton* CheckFormWindow::nudgeButton(int dx, int dy) const {
    if (dx < 0)
        return m_left;
    if (dx > 0)
        return m_right;
    if (dy < 0)
        return m_up;
    if (dy > 0)
        return m_down;
    return m_moveAllButton;
}

void CheckFormWindow::setSignaturePicture(const Bitmap& picture) {
    m_report.signature().picture = picture;
    refreshItem(CheckFieldId::Signature);
}

// ----- the controls and the preference lines -----

void CheckFormWindow::readControls() {
    for (int k = 0; k < kCheckFieldCount; ++k) {
        FieldBox& f = m_settings.boxes[at(k)];
        const QRect g = m_boxes[at(k)]->geometry();
        f.left = g.left();
        f.top = g.top();
        f.width = g.width();
        f.height = g.height();
    }
    m_settings.sliderPosition = m_slider->value();
    m_settings.lengthText = fromQt(m_sliderNumber->text());
    m_settings.fontName = m_fontPicker->currentIndex() >= 0 ? fromQt(m_fontPicker->currentText()) : std::string();
    m_settings.fontSizeText = fromQt(m_sizeBox->text());
    m_settings.checkLandscape = m_landscape->isChecked();
    m_settings.printCheckNo = m_printCheckNo->isChecked();
    m_settings.useSignature = m_useSignature->isChecked();
    m_settings.useVerification = m_useVerification->isChecked();
    m_settings.verificationLocked = !m_useVerification->isEnabled();
    m_settings.pattern = fromQt(m_patternBox->text());
    m_settings.unabridged = m_unabridged->isChecked();
}

void CheckFormWindow::applyPreferences() {
    readControls();
    applyPreferenceLines(m_lines, m_settings, m_findFont);
    showSettings();
    // The help panel is centred in the window's outer size, each half dropping any fraction.
    const QSize outer = frameGeometry().size().isValid() && isVisible() ? frameGeometry().size() : size();
    m_helpPanel->move(outer.width() / 2 - m_helpPanel->width() / 2, outer.height() / 2 - m_helpPanel->height() / 2);
}

void CheckFormWindow::showSettings() {
    for (int k = 0; k < kCheckFieldCount; ++k) {
        const FieldBox& f = m_settings.boxes[at(k)];
        m_boxes[at(k)]->setGeometry(f.left, f.top, f.width, f.height);
    }
    {
        const QSignalBlocker block(m_slider);
        m_slider->setValue(m_settings.sliderPosition);
    }
    m_sliderNumber->setText(toQt(m_settings.lengthText));
    m_sliderNumber->adjustSize();

    const QString font = toQt(m_settings.fontName);
    int index = font.isEmpty() ? -1 : m_fontPicker->findText(font, Qt::MatchFixedString);
    if (index < 0 && !font.isEmpty()) {
        m_fontPicker->addItem(font);
        m_fontPicker->setItemData(m_fontPicker->count() - 1, QFont(font), Qt::FontRole);
        index = m_fontPicker->count() - 1;
    }
    m_fontPicker->setCurrentIndex(index);
    m_sizeBox->setText(toQt(m_settings.fontSizeText));
    updateFontSample();

    m_landscape->setChecked(m_settings.checkLandscape);
    // Each switch runs its click reaction, so the boxes and items follow the options.
    m_printCheckNo->setChecked(m_settings.printCheckNo);
    onPrintCheckNoChanged();
    m_useSignature->setChecked(m_settings.useSignature);
    onUseSignatureChanged();
    m_useVerification->setChecked(m_settings.useVerification);
    onUseVerificationChanged();
    m_patternBox->setText(toQt(m_settings.pattern));
    m_boxes[at(7)]->setText(m_patternBox->text());
    m_report.label(CheckFieldId::Verification).caption = m_settings.pattern;
    m_unabridged->setChecked(m_settings.unabridged);
    bindAllItems();
}

Status CheckFormWindow::savePreferences() {
    readControls();
    fillPreferenceLines(m_lines, m_settings);
    m_printPanels[2]->setVisible(m_settings.useSignature);
    m_sigA->setVisible(m_settings.useSignature);
    m_sigB->setVisible(m_settings.useSignature);
    return m_lines.save(m_prefsFile);
}

// ----- reactions of the preferences panel -----

void CheckFormWindow::onPrintCheckNoChanged() {
    const bool on = m_printCheckNo->isChecked();
    m_boxes[at(0)]->setVisible(on);
    m_report.label(CheckFieldId::CheckNumber).visible = on;
    refreshItem(CheckFieldId::CheckNumber);
}

void CheckFormWindow::onUseSignatureChanged() {
    const bool on = m_useSignature->isChecked();
    m_printPanels[2]->setVisible(on);
    m_sigA->setVisible(on);
    m_sigB->setVisible(on);
    m_boxes[at(6)]->setVisible(on);
    m_report.signature().visible = on;
    refreshItem(CheckFieldId::Signature);
    // A signed check always carries its verification number.
    if (on)
        m_useVerification->setChecked(true);
    m_useVerification->setEnabled(!on);
}

void CheckFormWindow::onUseVerificationChanged() {
    const bool on = m_useVerification->isChecked();
    m_boxes[at(7)]->setVisible(on);
    m_report.label(CheckFieldId::Verification).visible = on;
    refreshItem(CheckFieldId::Verification);
}

void CheckFormWindow::onSliderChanged(int value) {
    QLineEdit* written = m_boxes[at(4)];
    written->resize(value, written->height());
    bindItem(CheckFieldId::WrittenAmount);
    m_sliderNumber->setText(QString::number(value));
    m_sliderNumber->adjustSize();
}

void CheckFormWindow::onFontPicked(int index) {
    if (index < 0)
        return;
    // Line 17 changes at once, in memory only: Cancel does not take it back.
    m_settings.fontName = fromQt(m_fontPicker->itemText(index));
    m_lines.put(PrefLine::FontName, m_settings.fontName);
    updateFontSample();
}

void CheckFormWindow::onSizeChanged() {
    updateFontSample();
}

void CheckFormWindow::updateFontSample() {
    const int size = parseStrictInteger(fromQt(m_sizeBox->text())).value_or(0);
    const std::string family = m_fontPicker->currentIndex() >= 0 ? fromQt(m_fontPicker->currentText()) : std::string();
    m_fontSample->setFont(layoutFont(FontSpec{family, size}));
}

// ----- band items -----

void CheckFormWindow::bindItem(CheckFieldId field) {
    const QRect g = m_boxes[at(static_cast<int>(field))]->geometry();
    m_report.bindToBox(field, FieldBox{g.left(), g.top(), g.width(), g.height()});
    refreshItem(field);
}

void CheckFormWindow::bindAllItems() {
    for (int k = 0; k < kCheckFieldCount; ++k)
        bindItem(static_cast<CheckFieldId>(k));
}

void CheckFormWindow::refreshItem(CheckFieldId field) {
    QLabel* label = m_items[at(static_cast<int>(field))];
    if (field == CheckFieldId::Signature) {
        const PictureItem& image = m_report.signature();
        label->setGeometry(image.left, image.top, image.width, image.height);
        if (image.picture)
            label->setPixmap(QPixmap::fromImage(
                imageFromBitmap(composeUnstretched(*image.picture, image.width, image.height, image.center))));
        label->setVisible(image.visible);
        return;
    }
    const TextItem& item = m_report.label(field);
    label->setFont(layoutFont(item.font.fontSpec()));
    label->setText(toQt(item.caption));
    label->move(item.left, item.top);
    // Text items size themselves to their text, on one line.
    label->adjustSize();
    label->setVisible(item.visible);
}

void CheckFormWindow::refreshAllItems() {
    for (int k = 0; k < kCheckFieldCount; ++k)
        refreshItem(static_cast<CheckFieldId>(k));
}

// ----- modes -----

void CheckFormWindow::setLayoutControlsVisible(bool visible) {
    for (QWidget* panel : m_layoutPanels)
        panel->setVisible(visible);
    m_nudgePad->setVisible(visible);
    m_sliderNumber->setVisible(visible);
}

void CheckFormWindow::setPrintControlsVisible(bool visible) {
    m_printPanels[0]->setVisible(visible);
    m_printPanels[1]->setVisible(visible);
    m_printPanels[2]->setVisible(visible);
    m_sigA->setVisible(visible);
    m_sigB->setVisible(visible);
}

void CheckFormWindow::raiseEditorPanels() {
    for (QWidget* panel : m_layoutPanels)
        panel->raise();
    m_nudgePad->raise();
    m_prefsPanel->raise();
    if (m_helpShown)
        m_helpPanel->raise();
}

void CheckFormWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    raiseEditorPanels();
}

void CheckFormWindow::closeEvent(QCloseEvent* event) {
    // The window has no title-bar buttons; a close from the window manager counts as Cancel.
    if (isVisible()) {
        event->ignore();
        if (m_layoutMode)
            cancelLayout();
        else
            cancelPrint();
        return;
    }
    QWidget::closeEvent(event);
}

void CheckFormWindow::openLayoutEditor() {
    const bool shown = isVisible();
    setLayoutControlsVisible(true);
    m_printPanels[0]->hide();
    m_printPanels[1]->hide();

    for (int k = 0; k < kCheckFieldCount; ++k) {
        const auto field = static_cast<CheckFieldId>(k);
        QLineEdit* box = m_boxes[at(k)];
        if (field == CheckFieldId::Signature) {
            box->clear();
            box->show();
            continue;
        }
        const FontSpec font = field == CheckFieldId::Verification ? kVerificationBoxFont : kBoxFont;
        box->setFont(layoutFont(font));
        box->setText(QString::fromLatin1(kFieldNames[k]));
        box->setCursorPosition(0);
        // Box 0 keeps its visibility: it follows "Print Check No".
        if (field != CheckFieldId::CheckNumber)
            box->show();
        TextItem& item = m_report.label(field);
        item.font = PrintFont::of(font);
        item.caption = kFieldNames[k];
    }
    refreshAllItems();
    m_layoutMode = true;
    m_band->lower();
    if (!shown) {
        setWindowModality(Qt::ApplicationModal);
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
        show();
    }
    raiseEditorPanels();
}

void CheckFormWindow::setMoveAll(bool on) {
    m_moveAll = on;
    QPalette palette = m_moveAllButton->palette();
    palette.setColor(QPalette::Button, on ? kRed : QGuiApplication::palette().color(QPalette::Button));
    m_moveAllButton->setPalette(palette);
    const QString prefix = on ? QStringLiteral("Move all edit boxs ") : QStringLiteral("Move focused edit box ");
    m_up->setToolTip(prefix + QStringLiteral("up"));
    m_left->setToolTip(prefix + QStringLiteral("left"));
    m_right->setToolTip(prefix + QStringLiteral("right"));
    m_down->setToolTip(prefix + QStringLiteral("down"));
}

void CheckFormWindow::setHelpShown(bool shown) {
    m_helpShown = shown;
    m_helpPanel->setVisible(shown);
    if (shown)
        m_helpPanel->raise();
}

void CheckFormWindow::moveBoxesBy(int dx, int dy, int except) {
    for (int k = 0; k < kCheckFieldCount; ++k) {
        if (k == except)
            continue;
        // Hidden boxes move too, so a box shown later is already in its shifted place.
        m_boxes[at(k)]->move(m_boxes[at(k)]->pos() + QPoint(dx, dy));
    }
}

void CheckFormWindow::nudge(int dx, int dy) {
    if (m_moveAll) {
        moveBoxesBy(dx, dy, -1);
        bindAllItems();
        return;
    }
    for (int k = 0; k < kCheckFieldCount; ++k) {
        if (focusWidget() != m_boxes[at(k)])
            continue;
        m_boxes[at(k)]->move(m_boxes[at(k)]->pos() + QPoint(dx, dy));
        bindItem(static_cast<CheckFieldId>(k));
        return;
    }
}

bool CheckFormWindow::eventFilter(QObject* watched, QEvent* event) {
    int k = -1;
    for (int i = 0; i < kCheckFieldCount; ++i)
        if (watched == m_boxes[at(i)])
            k = i;
    if (k < 0 || !m_layoutMode)
        return QWidget::eventFilter(watched, event);
    QLineEdit* box = m_boxes[at(k)];
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        for (int i = 0; i < kCheckFieldCount; ++i)
            m_dragStart[at(i)] = m_boxes[at(i)]->pos();
        m_dragging = k;
        m_dragOffset = mouse->position().toPoint();
        box->setFocus(Qt::MouseFocusReason);
        return true;
    }
    case QEvent::MouseMove: {
        if (m_dragging != k)
            return true;
        auto* mouse = static_cast<QMouseEvent*>(event);
        box->move(box->mapToParent(mouse->position().toPoint()) - m_dragOffset);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (m_dragging != k)
            return true;
        auto* mouse = static_cast<QMouseEvent*>(event);
        box->move(box->mapToParent(mouse->position().toPoint()) - m_dragOffset);
        m_dragging = -1;
        bindItem(static_cast<CheckFieldId>(k));
        if (m_moveAll) {
            const QPoint moved = box->pos() - m_dragStart[at(k)];
            moveBoxesBy(moved.x(), moved.y(), k);
            bindAllItems();
        }
        return true;
    }
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void CheckFormWindow::leaveLayoutMode() {
    for (QWidget* panel : m_layoutPanels)
        panel->hide();
    m_help->setChecked(false);
    m_helpPanel->hide();
    m_prefsPanel->hide();
    m_nudgePad->hide();
    m_sliderNumber->hide();
    m_helpShown = false;

    const int size = parseStrictInteger(fromQt(m_sizeBox->text())).value_or(0);
    const std::string family = m_lines.get(PrefLine::FontName);
    for (int k = 0; k <= static_cast<int>(CheckFieldId::Memo); ++k) {
        m_boxes[at(k)]->setFont(layoutFont(FontSpec{family, size}));
        m_report.label(static_cast<CheckFieldId>(k)).font = PrintFont::of(FontSpec{family, size});
    }
    m_boxes[at(7)]->setFont(layoutFont(kVerificationBoxFont));
    m_report.label(CheckFieldId::Verification).font = PrintFont::of(kVerificationBoxFont);
    refreshAllItems();
    m_layoutMode = false;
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
    m_prefs->setChecked(false);
    setMoveAll(false);
    leaveLayoutMode();
    closeEditor();
}

void CheckFormWindow::cancelLayout() {
    applyPreferences();
    m_prefs->setChecked(false);
    setMoveAll(false);
    leaveLayoutMode();
    closeEditor();
}

// ----- print mode -----

void CheckFormWindow::showComposed(const ComposedCheck& check, const Date& date, const std::string& verification) {
    m_layoutMode = false;
    setLayoutControlsVisible(false);
    m_prefsPanel->hide();
    m_helpPanel->hide();
    setPrintControlsVisible(true);

    readControls();
    const FontSpec font = checkFont();
    for (int k = 0; k < kCheckFieldCount; ++k) {
        m_boxes[at(k)]->clear();
        m_boxes[at(k)]->setFont(layoutFont(font));
    }
    m_boxes[at(2)]->setText(toQt(check.payee));
    m_boxes[at(3)]->setText(toQt(check.numericAmount));
    m_boxes[at(4)]->setText(toQt(check.writtenAmount));
    m_boxes[at(1)]->setText(toQt(check.date));
    m_boxes[at(5)]->setText(toQt(check.memo));
    for (QLineEdit* box : m_boxes)
        box->setCursorPosition(0); // a text wider than its box shows its beginning

    fillCheckForPrint(m_report, m_settings, font, check, verification);
    for (QLineEdit* box : m_boxes)
        box->hide();
    refreshAllItems();

    m_composed = check;
    m_checkDate = date;
    m_verification = verification;
    if (!isVisible()) {
        setWindowModality(Qt::NonModal);
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    show();
    raise();
}

void CheckFormWindow::showVerification(const Verification& verification) {
    TextItem& item = m_report.label(CheckFieldId::Verification);
    item.caption = verification.text;
    refreshItem(CheckFieldId::Verification);
    m_verification = verification.text;
    m_settings.pattern = verification.pattern;
    m_patternBox->setText(toQt(verification.pattern));
}

void CheckFormWindow::printCheck() {
    if (!m_composed)
        return;
    setLayoutControlsVisible(false);
    m_prefsPanel->hide();
    setPrintControlsVisible(false);
    // Everything the legend line needs is made before the dialog and the page, so a printed
    // check is always recorded; what cannot be recorded is not printed.
    const LegendSwitches switches = m_host.legendSwitches ? m_host.legendSwitches() : LegendSwitches{};
    const auto line = makeCheckLegendLine(*m_composed, m_checkDate, m_report.label(CheckFieldId::Verification).caption,
                                          switches, m_host.locale);
    std::optional<LegendGrid> legend = m_host.legend ? m_host.legend() : std::nullopt;
    if (!line || !legend) {
        setPrintControlsVisible(true);
        Messages::warning(this, QStringLiteral("The legend cannot take this check, so it was not printed."),
                          QPoint(0, 0));
        return;
    }

    const Orientation orientation = m_landscape->isChecked() ? Orientation::Landscape : Orientation::Portrait;
    m_printer->setPageOrientation(orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
    if (!dialogRunner()(*m_printer, this)) {
        hide();
        return;
    }

    QtPrintSurface surface(*m_printer);
    const auto outcome =
        printAndRecordCheck(m_report, orientation, surface, *line, &*legend, [this](const LegendGrid& grid) {
            return m_host.commitLegend ? m_host.commitLegend(grid) : Status(Ok{});
        });
    if (!outcome) {
        // The buttons come back, so the user can print again or cancel; the next Print starts
        // from a fresh printer, whatever state the failed job left this one in.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        setPrintControlsVisible(true);
        Messages::warning(this,
                          QStringLiteral("The check was not printed: %1\nNothing was recorded in the legend.")
                              .arg(toQt(outcome.error().detail)),
                          QPoint(0, 0));
        return;
    }
    if (m_host.clearEntries)
        m_host.clearEntries();
    setBackground(this, kPrintedBackground);
    m_composed.reset();
    hide();
    if (m_host.restorePlaceholders)
        m_host.restorePlaceholders();
    if (!outcome->saved)
        Messages::warning(
            parentWidget(),
            QStringLiteral("The check was printed and entered in the legend, but the legend could not be saved: %1")
                .arg(toQt(outcome->saved.error().detail)),
            QPoint(0, 0));
    emit checkPrinted(outcome->row);
}

void CheckFormWindow::cancelPrint() {
    setLayoutControlsVisible(false);
    m_prefsPanel->hide();
    m_help->setChecked(false);
    setHelpShown(false);
    m_printPanels[0]->show();
    m_printPanels[1]->show();
    m_layoutMode = false;
    hide();
    setWindowModality(Qt::NonModal);
}

} // namespace fernvale
