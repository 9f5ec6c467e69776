// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/prefs/CheckFormSettings.h"
#include "core/print/PrintPlacement.h"

#include <QFrame>
#include <string>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QLabel;
class QLineEdit;
class QSlider;

namespace fernvale {

// The layout editor's preferences panel: the written amount length slider with its number, the
// option switches, the font picker with its sample, the size box and the verification pattern.
// It holds the controls' part of the check form's settings; "Use Signature" ticks and locks
// "Use MD5 Check Verification". What the switches show on the band is the window's to wire. Below
// them, the print placement: the offsets in millimetres, the paper, the check's position on the
// sheet and the calibration page.
class PreferencesPanel : public QFrame {
    Q_OBJECT
public:
    explicit PreferencesPanel(QWidget* parent = nullptr);

    // Sets every control from the settings (the slider without its reaction: the written amount's
    // box takes its own width from the settings).
    void showSettings(const CheckFormSettings& settings);
    // The controls' values into the settings; the box places are not the panel's.
    void readInto(CheckFormSettings& settings) const;
    // The print placement's controls; they are kept in Fernvale.ini, not in prefs.dat.
    void showPlacement(const PrintPlacement& placement);
    PrintPlacement placement() const;
    // The pattern box's text, which the verification may normalise.
    void setPattern(const std::string& pattern);

    bool isLandscape() const;
    bool printsCheckNumber() const;
    bool usesSignature() const;
    bool usesVerification() const;

    QSlider* slider() const { return m_slider; }
    QLabel* sliderNumber() const { return m_sliderNumber; }
    QCheckBox* landscapeBox() const { return m_landscape; }
    QCheckBox* printCheckNoBox() const { return m_printCheckNo; }
    QCheckBox* useSignatureBox() const { return m_useSignature; }
    QCheckBox* useVerificationBox() const { return m_useVerification; }
    QCheckBox* unabridgedBox() const { return m_unabridged; }
    QComboBox* fontPicker() const { return m_fontPicker; }
    QLabel* fontSample() const { return m_fontSample; }
    QLineEdit* sizeBox() const { return m_sizeBox; }
    QLineEdit* patternBox() const { return m_patternBox; }
    QDoubleSpinBox* offsetXBox() const { return m_offsetX; }
    QDoubleSpinBox* offsetYBox() const { return m_offsetY; }
    QComboBox* paperPicker() const { return m_paper; }
    QComboBox* positionPicker() const { return m_position; }

signals:
    // The slider moved (by the user): the written amount length in pixels.
    void writtenAmountLengthChanged(int pixels);
    void printCheckNoToggled(bool on);
    void useSignatureToggled(bool on);
    void useVerificationToggled(bool on);
    // A font was picked from the list (code page 1252 name).
    void fontPicked(const std::string& family);
    // "Calibration…": the offsets from the calibration page.
    void calibrationRequested();

private:
    void onSliderMoved(int value);
    // "Use Signature"'s own reaction: a signed check always carries its verification number.
    void lockVerification(bool locked);
    void updateFontSample();
    std::string fontName() const;

    QSlider* m_slider{nullptr};
    QLabel* m_sliderNumber{nullptr};
    QCheckBox* m_landscape{nullptr};
    QCheckBox* m_printCheckNo{nullptr};
    QCheckBox* m_useSignature{nullptr};
    QCheckBox* m_useVerification{nullptr};
    QCheckBox* m_unabridged{nullptr};
    QComboBox* m_fontPicker{nullptr};
    QLabel* m_fontSample{nullptr};
    QLineEdit* m_sizeBox{nullptr};
    QLineEdit* m_patternBox{nullptr};
    QDoubleSpinBox* m_offsetX{nullptr};
    QDoubleSpinBox* m_offsetY{nullptr};
    QComboBox* m_paper{nullptr};
    QComboBox* m_position{nullptr};
    // A check paper's distance between its checks, which no control shows: kept as it was shown.
    int m_checkPitchHundredthsPt{0};
    QPushButton* m_calibration{nullptr};
};

} // namespace fernvale
