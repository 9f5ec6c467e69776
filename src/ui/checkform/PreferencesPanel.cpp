// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/checkform/PreferencesPanel.h"

#include "qt/platform/FontCatalog.h"
#include "qt/platform/QtText.h"
#include "qt/platform/QtTextMeasurer.h"
#include "ui/checkform/CheckFormLook.h"
#include "ui/widgets/ScreenFitting.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QValidator>
#include <algorithm>
#include <cmath>

namespace fernvale {

namespace {

using namespace CheckFormLook;

// The size box takes what the core's size rule takes: a larger number is refused and the box
// keeps its text.
class FontSizeValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Every edit is checked whole against the core's size rule; answering Invalid rather than
    // Intermediate makes the line edit drop any keystroke whose result the rule refuses.
    State validate(QString& input, int&) const override {
        return isCheckFontSizeText(fromQt(input)) ? Acceptable : Invalid;
    }
};

// The offsets' boxes: -25.0 to +25.0 mm in steps of 0.1, always read with "." whatever the locale.
QDoubleSpinBox* offsetBox(QWidget* parent, const QString& name) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    // The C locale makes the box read and show a "." as the decimal point, with no group
    // separators, on every desktop.
    box->setLocale(QLocale::c());
    // The limits come from the tenths constant divided by ten, so 250 tenths would give a range of
    // -25.0 to +25.0 mm.
    box->setRange(-kMaxOffsetTenthsMm / 10.0, kMaxOffsetTenthsMm / 10.0);
    // One decimal place matches the tenths of a millimetre that placement() stores, so the value
    // can be rounded back to a whole number with no loss.
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

// Appends one family to the picker. It is used for each installed family, and by showSettings for
// a saved name that the list lacks.
void addFontItem(QComboBox* picker, const QString& name) {
    picker->addItem(name);
    // Each name is drawn in its own font.
    picker->setItemData(picker->count() - 1, QFont(name), Qt::FontRole);
}

} // namespace

// The controls are built top to bottom. The defaults are shown through showSettings and
// showPlacement, and only then is the size fitted, so adjustSize measures the filled controls.
PreferencesPanel::PreferencesPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("prefsPanel"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setBackground(this, kPanel);
    // The controls stand one below the other in the desktop's font; the layout editor places the
    // panel beside its nudge pad.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 8);
    column->setSpacing(3);

    column->addWidget(navyLabel(this, QStringLiteral("Written amount trailing *** length:"), 0, 0));
    m_slider = new QSlider(Qt::Horizontal, this);
    // A step and a page step of 1 mean that arrow keys and clicks on the groove both move the
    // length one unit at a time.
    m_slider->setRange(kSliderMinimum, kSliderMaximum);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setAccessibleName(QStringLiteral("Written amount length"));
    // The number starts empty. showSettings fills it from the settings' length text, and
    // onSliderMoved fills it from the slider's value.
    m_sliderNumber = navyLabel(this, QString(), 0, 0);
    // The minimum width of four digits keeps the label from changing width, and moving the slider,
    // as the number gains or loses digits.
    m_sliderNumber->setMinimumWidth(QFontMetrics(m_sliderNumber->font()).horizontalAdvance(QStringLiteral("0000")));
    // valueChanged also fires on setValue. For that reason showSettings blocks the slider's
    // signals, so the length signal is only sent for the user's moves.
    connect(m_slider, &QSlider::valueChanged, this, &PreferencesPanel::onSliderMoved);
    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(m_slider, 1);
    sliderRow->addWidget(m_sliderNumber);
    column->addLayout(sliderRow);

    m_landscape = navyCheckBox(this, QStringLiteral("Print Landscape"), 0, 0);
    m_printCheckNo = navyCheckBox(this, QStringLiteral("Print Check No"), 0, 0);
    m_useSignature = navyCheckBox(this, QStringLiteral("Use Signature"), 0, 0);
    m_useVerification = navyCheckBox(this, QStringLiteral("Use MD5 Check Verification"), 0, 0);
    m_unabridged = navyCheckBox(this, QStringLiteral("Unabridged"), 0, 0);
    // Each switch's accessible name is its visible text. The verification switch's name is then
    // replaced.
    for (QCheckBox* box : {m_landscape, m_printCheckNo, m_useSignature, m_useVerification, m_unabridged})
        box->setAccessibleName(box->text());
    m_useVerification->setAccessibleName(QStringLiteral("Use MD5 check verification"));
    // "Unabridged" is added after the loop so that it can have its own alignment and indent.
    for (QCheckBox* box : {m_landscape, m_printCheckNo, m_useSignature, m_useVerification})
        column->addWidget(box);
    column->addWidget(m_unabridged);
    // "Unabridged" belongs to the verification switch above it.
    column->setAlignment(m_unabridged, Qt::AlignLeft);
    // The 18-pixel left margin indents "Unabridged" under the verification switch.
    m_unabridged->setContentsMargins(18, 0, 0, 0);
    connect(m_printCheckNo, &QCheckBox::toggled, this, &PreferencesPanel::printCheckNoToggled);
    // The window hears of the signature first. The lock that follows may then tick the
    // verification switch, which sends useVerificationToggled(true) through the connection below.
    connect(m_useSignature, &QCheckBox::toggled, this, [this](bool on) {
        emit useSignatureToggled(on);
        lockVerification(on);
    });
    connect(m_useVerification, &QCheckBox::toggled, this, &PreferencesPanel::useVerificationToggled);

    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(navyLabel(this, QStringLiteral("Font:"), 0, 0));
    m_fontSample = new QLabel(QStringLiteral("AaBbCcDd"), this);
    m_fontSample->setObjectName(QStringLiteral("fontSample"));
    m_fontSample->setFixedSize(120, 24);
    m_fontSample->setAlignment(Qt::AlignCenter);
    setBackground(m_fontSample, kSample);
    fontRow->addStretch(1);
    fontRow->addWidget(m_fontSample);
    column->addSpacing(4);
    column->addLayout(fontRow);
    m_fontPicker = new QComboBox(this);
    m_fontPicker->setAccessibleName(QStringLiteral("Check font"));
    // A long font name does not widen the panel.
    m_fontPicker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_fontPicker->setMinimumContentsLength(18);
    column->addWidget(m_fontPicker);
    // Each catalogue family becomes an item shown in its own font.
    for (const std::string& family : trueTypeFamilies())
        addFontItem(m_fontPicker, toQt(family));
    // activated fires only on the user's choice, never on setCurrentIndex. By the time it fires,
    // the current index already equals index, so updateFontSample and fontName see the new font.
    connect(m_fontPicker, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        updateFontSample();
        emit fontPicked(fromQt(m_fontPicker->itemText(index)));
    });

    column->addWidget(navyLabel(this, QStringLiteral("Font size:"), 0, 0));
    m_sizeBox = new QLineEdit(this);
    m_sizeBox->setAccessibleName(QStringLiteral("Check font size"));
    // The box is four digits wide plus 12 pixels of frame, although it holds at most two
    // characters.
    m_sizeBox->setFixedWidth(QFontMetrics(m_sizeBox->font()).horizontalAdvance(QStringLiteral("0000")) + 12);
    column->addWidget(m_sizeBox);
    m_sizeBox->setMaxLength(2);
    m_sizeBox->setValidator(new FontSizeValidator(m_sizeBox));
    // textChanged fires for both typing and setText, so the sample follows the box in either case.
    connect(m_sizeBox, &QLineEdit::textChanged, this, &PreferencesPanel::updateFontSample);

    column->addSpacing(4);
    column->addWidget(navyLabel(this, QStringLiteral("MD5 Signature Verification pattern:"), 0, 0));
    m_patternBox = new QLineEdit(this);
    m_patternBox->setObjectName(QStringLiteral("patternEdit"));
    m_patternBox->setAccessibleName(QStringLiteral("Verification pattern"));
    setTextColor(m_patternBox, kNavy);
    column->addWidget(m_patternBox);

    // The print placement, kept in Fernvale.ini.
    m_offsetX = offsetBox(this, QStringLiteral("offsetXBox"));
    m_offsetY = offsetBox(this, QStringLiteral("offsetYBox"));
    auto* placement = new QGridLayout;
    placement->setHorizontalSpacing(6);
    placement->setVerticalSpacing(3);
    // Each call adds a new row at the bottom of the grid, with the caption in column 0 and the
    // control in column 1. The buddy links the caption to its control.
    const auto addRow = [this, placement](const QString& caption, QWidget* control) {
        const int row = placement->rowCount();
        QLabel* label = navyLabel(this, caption, 0, 0);
        label->setBuddy(control);
        placement->addWidget(label, row, 0);
        placement->addWidget(control, row, 1);
    };
    column->addSpacing(4);
    // The grid is placed in the column before it has rows, so it sits between the pattern box and
    // the Calibration button.
    column->addLayout(placement);
    addRow(QStringLiteral("Offset right:"), m_offsetX);
    addRow(QStringLiteral("Offset down:"), m_offsetY);
    m_offsetX->setAccessibleName(QStringLiteral("Offset right in millimetres"));
    m_offsetY->setAccessibleName(QStringLiteral("Offset down in millimetres"));
    m_offsetX->setToolTip(QStringLiteral("Moves the whole check right on paper; a negative offset moves it left"));
    m_offsetY->setToolTip(QStringLiteral("Moves the whole check down on paper; a negative offset moves it up"));
    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("paperPicker"));
    // Each item carries its enum value as an int. findData and currentData then convert between
    // items and values without depending on the order of the list.
    for (PaperSize paper : {PaperSize::Letter, PaperSize::Legal, PaperSize::A4})
        m_paper->addItem(toQt(std::string(paperName(paper))), static_cast<int>(paper));
    m_paper->setAccessibleName(QStringLiteral("Paper"));
    addRow(QStringLiteral("Paper:"), m_paper);
    m_position = new QComboBox(this);
    m_position->setObjectName(QStringLiteral("positionPicker"));
    for (CheckPosition position : {CheckPosition::Top, CheckPosition::Middle, CheckPosition::Bottom})
        m_position->addItem(toQt(std::string(checkPositionName(position))), static_cast<int>(position));
    m_position->setAccessibleName(QStringLiteral("Check position on the sheet"));
    m_position->setToolTip(
        QStringLiteral("Where the check sits on the sheet: three-per-page stock has one in each third"));
    addRow(QStringLiteral("Check position:"), m_position);
    m_calibration = new QPushButton(QStringLiteral("Calibration…"), this);
    m_calibration->setObjectName(QStringLiteral("calibrationButton"));
    column->addWidget(m_calibration);
    m_calibration->setAccessibleName(QStringLiteral("Offsets from the calibration page"));
    m_calibration->setToolTip(QStringLiteral("Prints crosses at known distances from the paper's edges; the two "
                                             "distances you measure set the offsets"));
    connect(m_calibration, &QPushButton::clicked, this, &PreferencesPanel::calibrationRequested);

    // Every control starts from default settings and a default placement. showSettings also calls
    // updateFontSample, and the line below then replaces that font.
    showSettings(CheckFormSettings{});
    showPlacement(PrintPlacement{});
    // The sample's design font, until the first font or size reaches it.
    m_fontSample->setFont(layoutFont(kFieldBoxFont));
    // In a window smaller than the panel (a large scale on a small screen) the controls scroll.
    if (QScrollArea* scroll = scrollContents(*this))
        setBackground(scroll->viewport(), kPanel);
    adjustSize();
}

void PreferencesPanel::showSettings(const CheckFormSettings& settings) {
    {
        // With the signals blocked, no length signal is sent. This is why the label is then set
        // from the settings' text and not from the value.
        const QSignalBlocker block(m_slider);
        m_slider->setValue(settings.sliderPosition);
    }
    m_sliderNumber->setText(toQt(settings.lengthText));
    m_sliderNumber->adjustSize();

    const QString font = toQt(settings.fontName);
    // MatchFixedString compares without regard to case, so a saved "arial" selects an item
    // "Arial". An empty name gives -1 and leaves no font selected.
    int index = font.isEmpty() ? -1 : m_fontPicker->findText(font, Qt::MatchFixedString);
    // A saved font that is not installed is added to the list. It is still shown, and fontName()
    // still returns it.
    if (index < 0 && !font.isEmpty()) {
        addFontItem(m_fontPicker, font);
        index = m_fontPicker->count() - 1;
    }
    m_fontPicker->setCurrentIndex(index);
    // setText refreshes the sample through textChanged only when the text changes. The explicit
    // call below covers a new font with an unchanged size.
    m_sizeBox->setText(toQt(settings.fontSizeText));
    updateFontSample();

    m_landscape->setChecked(settings.checkLandscape);
    m_printCheckNo->setChecked(settings.printCheckNo);
    m_useSignature->setChecked(settings.useSignature);
    // Setting a switch runs its reaction like a click, even when its state stays.
    lockVerification(settings.useSignature);
    m_useVerification->setChecked(settings.useVerification);
    m_patternBox->setText(toQt(settings.pattern));
    m_unabridged->setChecked(settings.unabridged);
}

// The length text is the label's text: the plain number after a slider move, otherwise the text
// that showSettings set.
void PreferencesPanel::readInto(CheckFormSettings& settings) const {
    settings.sliderPosition = m_slider->value();
    settings.lengthText = fromQt(m_sliderNumber->text());
    settings.fontName = fontName();
    settings.fontSizeText = fromQt(m_sizeBox->text());
    settings.checkLandscape = m_landscape->isChecked();
    settings.printCheckNo = m_printCheckNo->isChecked();
    settings.useSignature = m_useSignature->isChecked();
    settings.useVerification = m_useVerification->isChecked();
    // The switch is disabled only by lockVerification(true), so its disabled state is recorded as
    // the lock.
    settings.verificationLocked = !m_useVerification->isEnabled();
    settings.pattern = fromQt(m_patternBox->text());
    settings.unabridged = m_unabridged->isChecked();
}

void PreferencesPanel::showPlacement(const PrintPlacement& placement) {
    // setValue clamps to the box's range and rounds to one decimal, so 300 tenths shows as 25.0
    // mm.
    m_offsetX->setValue(placement.offsetXTenthsMm / 10.0);
    m_offsetY->setValue(placement.offsetYTenthsMm / 10.0);
    // A value not in the list gives -1 from findData, and std::max turns this into the first item,
    // Letter.
    m_paper->setCurrentIndex(std::max(0, m_paper->findData(static_cast<int>(placement.paper))));
    m_position->setCurrentIndex(std::max(0, m_position->findData(static_cast<int>(placement.position))));
    // The pitch has no control; it is kept only so that placement() can return it unchanged.
    m_checkPitchHundredthsPt = placement.checkPitchHundredthsPt;
}

PrintPlacement PreferencesPanel::placement() const {
    PrintPlacement placement;
    // The boxes hold one decimal: tenths of a millimetre exactly.
    placement.offsetXTenthsMm = static_cast<int>(std::lround(m_offsetX->value() * 10));
    placement.offsetYTenthsMm = static_cast<int>(std::lround(m_offsetY->value() * 10));
    // Each picker's item data holds the enum's int, which is cast back here.
    placement.paper = static_cast<PaperSize>(m_paper->currentData().toInt());
    placement.position = static_cast<CheckPosition>(m_position->currentData().toInt());
    placement.checkPitchHundredthsPt = m_checkPitchHundredthsPt;
    return placement;
}

void PreferencesPanel::setPattern(const std::string& pattern) {
    m_patternBox->setText(toQt(pattern));
}

bool PreferencesPanel::isLandscape() const {
    return m_landscape->isChecked();
}

bool PreferencesPanel::printsCheckNumber() const {
    return m_printCheckNo->isChecked();
}

bool PreferencesPanel::usesSignature() const {
    return m_useSignature->isChecked();
}

bool PreferencesPanel::usesVerification() const {
    return m_useVerification->isChecked();
}

// The label shows the slider's plain number in place of any text from the settings, and it is
// resized to that text.
void PreferencesPanel::onSliderMoved(int value) {
    m_sliderNumber->setText(QString::number(value));
    m_sliderNumber->adjustSize();
    emit writtenAmountLengthChanged(value);
}

// Locking ticks the switch and disables it. Unlocking only enables it again and leaves it ticked.
void PreferencesPanel::lockVerification(bool locked) {
    if (locked)
        m_useVerification->setChecked(true);
    m_useVerification->setEnabled(!locked);
}

// The size is read from the box's current text and the name from the picker. An empty selection
// gives an empty name.
void PreferencesPanel::updateFontSample() {
    m_fontSample->setFont(layoutFont(FontSpec{fontName(), checkFontSize(fromQt(m_sizeBox->text()))}));
}

std::string PreferencesPanel::fontName() const {
    // With no selection, the index is -1 and the name is empty rather than whatever currentText
    // holds.
    return m_fontPicker->currentIndex() >= 0 ? fromQt(m_fontPicker->currentText()) : std::string();
}

} // namespace fernvale
