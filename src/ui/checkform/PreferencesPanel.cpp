#include "ui/checkform/PreferencesPanel.h"

#include "qt/platform/FontCatalog.h"
#include "qt/platform/QtText.h"
#include "qt/platform/QtTextMeasurer.h"
#include "ui/checkform/CheckFormLook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QValidator>
#include <algorithm>
#include <cmath>

namespace fernvale {

namespace {

using namespace CheckFormLook;

// The room right of the panel's widest label.
constexpr int kLabelMargin = 6;

// The size box takes what the core's size rule takes: a larger number is refused and the box
// keeps its text.
class FontSizeValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        return isCheckFontSizeText(fromQt(input)) ? Acceptable : Invalid;
    }
};

// The offsets' boxes: -25.0 to +25.0 mm in steps of 0.1, always read with "." whatever the locale.
QDoubleSpinBox* offsetBox(QWidget* parent, const QString& name, int y) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setGeometry(118, y, 72, 21);
    box->setLocale(QLocale::c());
    box->setRange(-kMaxOffsetTenthsMm / 10.0, kMaxOffsetTenthsMm / 10.0);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

void addFontItem(QComboBox* picker, const QString& name) {
    picker->addItem(name);
    // Each name is drawn in its own font.
    picker->setItemData(picker->count() - 1, QFont(name), Qt::FontRole);
}

} // namespace

PreferencesPanel::PreferencesPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("prefsPanel"));
    setGeometry(68, -25, 201, 273);
    setBackground(this, kPanel);

    navyLabel(this, QStringLiteral("Written amount trailing *** length:"), 15, 7);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setGeometry(6, 21, 150, 32);
    m_slider->setRange(kSliderMinimum, kSliderMaximum);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_sliderNumber = navyLabel(this, QString(), 158, 33);
    connect(m_slider, &QSlider::valueChanged, this, &PreferencesPanel::onSliderMoved);

    m_landscape = navyCheckBox(this, QStringLiteral("Print Landscape"), 11, 61);
    m_printCheckNo = navyCheckBox(this, QStringLiteral("Print Check No"), 11, 77);
    m_useSignature = navyCheckBox(this, QStringLiteral("Use Signature"), 11, 93);
    m_useVerification = navyCheckBox(this, QStringLiteral("Use MD5 Check Verification"), 11, 110);
    m_unabridged = navyCheckBox(this, QStringLiteral("Unabridged"), 29, 126);
    connect(m_printCheckNo, &QCheckBox::toggled, this, &PreferencesPanel::printCheckNoToggled);
    connect(m_useSignature, &QCheckBox::toggled, this, [this](bool on) {
        emit useSignatureToggled(on);
        lockVerification(on);
    });
    connect(m_useVerification, &QCheckBox::toggled, this, &PreferencesPanel::useVerificationToggled);

    navyLabel(this, QStringLiteral("Font:"), 14, 149);
    m_fontSample = new QLabel(QStringLiteral("AaBbCcDd"), this);
    m_fontSample->setObjectName(QStringLiteral("fontSample"));
    m_fontSample->setGeometry(107, 146, 84, 17);
    m_fontSample->setAlignment(Qt::AlignCenter);
    setBackground(m_fontSample, kSample);
    m_fontPicker = new QComboBox(this);
    m_fontPicker->setGeometry(12, 163, 178, 20);
    for (const std::string& family : trueTypeFamilies())
        addFontItem(m_fontPicker, toQt(family));
    connect(m_fontPicker, &QComboBox::activated, this, [this](int index) {
        if (index < 0)
            return;
        updateFontSample();
        emit fontPicked(fromQt(m_fontPicker->itemText(index)));
    });

    navyLabel(this, QStringLiteral("Font size:"), 14, 187);
    m_sizeBox = new QLineEdit(this);
    m_sizeBox->setGeometry(12, 201, 38, 21);
    m_sizeBox->setMaxLength(2);
    m_sizeBox->setValidator(new FontSizeValidator(m_sizeBox));
    connect(m_sizeBox, &QLineEdit::textChanged, this, &PreferencesPanel::updateFontSample);

    navyLabel(this, QStringLiteral("MD5 Signature Verification pattern:"), 14, 228);
    m_patternBox = new QLineEdit(this);
    m_patternBox->setObjectName(QStringLiteral("patternEdit"));
    m_patternBox->setGeometry(12, 242, 177, 19);
    m_patternBox->setFont(screenFont("Small Fonts", 7));
    setTextColor(m_patternBox, kNavy);

    // The print placement, kept in Fernvale.ini.
    m_offsetX = offsetBox(this, QStringLiteral("offsetXBox"), 268);
    m_offsetY = offsetBox(this, QStringLiteral("offsetYBox"), 292);
    navyLabel(this, QStringLiteral("Offset right:"), 14, 271)->setBuddy(m_offsetX);
    navyLabel(this, QStringLiteral("Offset down:"), 14, 295)->setBuddy(m_offsetY);
    m_offsetX->setAccessibleName(QStringLiteral("Offset right in millimetres"));
    m_offsetY->setAccessibleName(QStringLiteral("Offset down in millimetres"));
    m_offsetX->setToolTip(QStringLiteral("Moves the whole check right on paper; a negative offset moves it left"));
    m_offsetY->setToolTip(QStringLiteral("Moves the whole check down on paper; a negative offset moves it up"));
    m_paper = new QComboBox(this);
    m_paper->setObjectName(QStringLiteral("paperPicker"));
    m_paper->setGeometry(118, 316, 72, 21);
    for (PaperSize paper : {PaperSize::Letter, PaperSize::Legal, PaperSize::A4})
        m_paper->addItem(toQt(std::string(paperName(paper))), static_cast<int>(paper));
    m_paper->setAccessibleName(QStringLiteral("Paper"));
    navyLabel(this, QStringLiteral("Paper:"), 14, 319)->setBuddy(m_paper);
    m_position = new QComboBox(this);
    m_position->setObjectName(QStringLiteral("positionPicker"));
    m_position->setGeometry(118, 340, 72, 21);
    for (CheckPosition position : {CheckPosition::Top, CheckPosition::Middle, CheckPosition::Bottom})
        m_position->addItem(toQt(std::string(checkPositionName(position))), static_cast<int>(position));
    m_position->setAccessibleName(QStringLiteral("Check position on the sheet"));
    m_position->setToolTip(
        QStringLiteral("Where the check sits on the sheet: three-per-page stock has one in each third"));
    navyLabel(this, QStringLiteral("Check position:"), 14, 343)->setBuddy(m_position);
    m_calibration = new QPushButton(QStringLiteral("Calibration Page"), this);
    m_calibration->setObjectName(QStringLiteral("calibrationButton"));
    m_calibration->setGeometry(12, 366, 178, 22);
    m_calibration->setAccessibleName(QStringLiteral("Print the calibration page"));
    m_calibration->setToolTip(
        QStringLiteral("Prints crosses at known distances from the paper's edges, to measure the offsets"));
    connect(m_calibration, &QPushButton::clicked, this, &PreferencesPanel::calibrationRequested);
    setFixedHeight(396);
    // Linux fonts run wider than the panel's design font: the panel grows until its longest label
    // shows whole.
    int right = width();
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        right = std::max(right, child->geometry().right() + 1 + kLabelMargin);
    resize(right, height());

    showSettings(CheckFormSettings{});
    showPlacement(PrintPlacement{});
    // The sample's design font, until the first font or size reaches it.
    m_fontSample->setFont(layoutFont(kFieldBoxFont));
}

void PreferencesPanel::showSettings(const CheckFormSettings& settings) {
    {
        const QSignalBlocker block(m_slider);
        m_slider->setValue(settings.sliderPosition);
    }
    m_sliderNumber->setText(toQt(settings.lengthText));
    m_sliderNumber->adjustSize();

    const QString font = toQt(settings.fontName);
    int index = font.isEmpty() ? -1 : m_fontPicker->findText(font, Qt::MatchFixedString);
    if (index < 0 && !font.isEmpty()) {
        addFontItem(m_fontPicker, font);
        index = m_fontPicker->count() - 1;
    }
    m_fontPicker->setCurrentIndex(index);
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

void PreferencesPanel::readInto(CheckFormSettings& settings) const {
    settings.sliderPosition = m_slider->value();
    settings.lengthText = fromQt(m_sliderNumber->text());
    settings.fontName = fontName();
    settings.fontSizeText = fromQt(m_sizeBox->text());
    settings.checkLandscape = m_landscape->isChecked();
    settings.printCheckNo = m_printCheckNo->isChecked();
    settings.useSignature = m_useSignature->isChecked();
    settings.useVerification = m_useVerification->isChecked();
    settings.verificationLocked = !m_useVerification->isEnabled();
    settings.pattern = fromQt(m_patternBox->text());
    settings.unabridged = m_unabridged->isChecked();
}

void PreferencesPanel::showPlacement(const PrintPlacement& placement) {
    m_offsetX->setValue(placement.offsetXTenthsMm / 10.0);
    m_offsetY->setValue(placement.offsetYTenthsMm / 10.0);
    m_paper->setCurrentIndex(std::max(0, m_paper->findData(static_cast<int>(placement.paper))));
    m_position->setCurrentIndex(std::max(0, m_position->findData(static_cast<int>(placement.position))));
}

PrintPlacement PreferencesPanel::placement() const {
    PrintPlacement placement;
    // The boxes hold one decimal: tenths of a millimetre exactly.
    placement.offsetXTenthsMm = static_cast<int>(std::lround(m_offsetX->value() * 10));
    placement.offsetYTenthsMm = static_cast<int>(std::lround(m_offsetY->value() * 10));
    placement.paper = static_cast<PaperSize>(m_paper->currentData().toInt());
    placement.position = static_cast<CheckPosition>(m_position->currentData().toInt());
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

void PreferencesPanel::onSliderMoved(int value) {
    m_sliderNumber->setText(QString::number(value));
    m_sliderNumber->adjustSize();
    emit writtenAmountLengthChanged(value);
}

void PreferencesPanel::lockVerification(bool locked) {
    if (locked)
        m_useVerification->setChecked(true);
    m_useVerification->setEnabled(!locked);
}

void PreferencesPanel::updateFontSample() {
    m_fontSample->setFont(layoutFont(FontSpec{fontName(), checkFontSize(fromQt(m_sizeBox->text()))}));
}

std::string PreferencesPanel::fontName() const {
    return m_fontPicker->currentIndex() >= 0 ? fromQt(m_fontPicker->currentText()) : std::string();
}

} // namespace fernvale
