#pragma once

#include "core/check/CheckComposer.h"
#include "core/check/Verification.h"
#include "core/legend/LegendGrid.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/print/CheckPrinting.h"
#include "core/print/CheckReport.h"

#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;

namespace fernvale {

// What the check form needs of the main window when a check is printed.
struct CheckFormHost {
    // "Include memo in legend" and "Include MD5 in legend".
    std::function<LegendSwitches()> legendSwitches;
    // The legend as loaded, or nothing when it could not be loaded (then no check is printed).
    std::function<std::optional<LegendGrid>()> legend;
    // Puts the legend with the new check line back into the main window and saves it.
    std::function<Status(LegendGrid)> commitLegend;
    // Empties the amount, payee and memo boxes after a printed check.
    std::function<void()> clearEntries;
    // Puts the placeholders back into the payee, memo and check number boxes.
    std::function<void()> restorePlaceholders;
    // The user's regional settings for the legend's date and amount.
    LocaleFormat locale = LocaleFormat::enUS();
};

// "Print Draft": the check form. In print mode the white band shows the composed check
// exactly as it prints, and Print sends it through the page engine and records it in the legend.
// In layout mode the eight yellow boxes are dragged or nudged into place over the band and the
// preferences panel sets fonts and options; Save writes prefs.dat.
class CheckFormWindow : public QWidget {
    Q_OBJECT
public:
    // Shows the print dialog for the printer; true when the user confirmed it.
    using PrintDialogRunner = std::function<bool(QPrinter& printer, QWidget* parent)>;

    // lines: the program's preference lines, applied now (line 17 gets the installed spelling).
    CheckFormWindow(PreferenceLines& lines, const FontLookup& findFont, QWidget* parent = nullptr);
    ~CheckFormWindow() override;

    void setHost(CheckFormHost host) { m_host = std::move(host); }
    // Where savePreferences writes prefs.dat.
    void setPreferencesFile(std::filesystem::path path) { m_prefsFile = std::move(path); }
    // Tests answer the print dialog themselves (and may point the printer at a PDF file).
    static void setPrintDialogRunner(PrintDialogRunner runner);

    const CheckFormSettings& settings() const { return m_settings; }
    // The font of the check texts: line 17 at the size box's size.
    FontSpec checkFont() const { return checkTextFont(m_lines, m_settings); }

    // Print mode: puts a composed check into the boxes and band items and shows the window
    // without blocking. date is the check's calendar date, which the legend records.
    void showComposed(const ComposedCheck& check, const Date& date = Date{}, const std::string& verification = {});
    // Puts the verification text into its item (in the item's own font) and takes the
    // normalised pattern back into the pattern box.
    void showVerification(const Verification& verification);
    // The "Form" command: the layout editor, modal unless the window is already shown.
    void openLayoutEditor();

    // Sets every control from the preference lines (the window's creation and Cancel).
    void applyPreferences();
    // Rebuilds the preference lines from the controls and writes prefs.dat.
    Status savePreferences();

    bool isLayoutMode() const { return m_layoutMode; }
    bool isMoveAll() const { return m_moveAll; }

    // The controls, for the main window's wiring and for tests.
    QLabel* item(CheckFieldId field) const { return m_items[static_cast<std::size_t>(field)]; }
    QLineEdit* box(CheckFieldId field) const { return m_boxes[static_cast<std::size_t>(field)]; }
    QWidget* band() const { return m_band; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* loadSignatureButton() const { return m_loadSignature; }
    QRadioButton* sigAOption() const { return m_sigA; }
    QRadioButton* sigBOption() const { return m_sigB; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* layoutCancelButton() const { return m_layoutCancel; }
    QPushButton* helpButton() const { return m_help; }
    QPushButton* prefsButton() const { return m_prefs; }
    QWidget* nudgePad() const { return m_nudgePad; }
    QToolButton* nudgeButton(int dx, int dy) const;
    QToolButton* moveAllButton() const { return m_moveAllButton; }
    QWidget* prefsPanel() const { return m_prefsPanel; }
    QWidget* helpPanel() const { return m_helpPanel; }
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
    // The page engine's report that Print prints.
    const CheckReport& report() const { return m_report; }
    // The signature item's picture; a loaded signature replaces the placeholder.
    void setSignaturePicture(const Bitmap& picture);

signals:
    // "Load Signature" with the chosen file: Sig A (false) or Sig B (true).
    void loadSignatureRequested(bool sigB);
    // A check was printed (and recorded when row holds a value).
    void checkPrinted(std::optional<std::size_t> row);

public slots:
    // Print mode's "Print": dialog, page, legend line, reset.
    void printCheck();
    // Print mode's "Cancel".
    void cancelPrint();
    // The layout editor's "Save" and "Cancel".
    void saveLayout();
    void cancelLayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildBand();
    void buildPrintControls();
    void buildLayoutControls();
    void buildPrefsPanel();
    void buildHelpPanel();

    void setLayoutControlsVisible(bool visible);
    void setPrintControlsVisible(bool visible);
    void raiseEditorPanels();
    void leaveLayoutMode();
    void closeEditor();
    void setMoveAll(bool on);
    void setHelpShown(bool shown);
    void nudge(int dx, int dy);
    void moveBoxesBy(int dx, int dy, int except);
    void bindItem(CheckFieldId field);
    void bindAllItems();
    void refreshItem(CheckFieldId field);
    void refreshAllItems();
    void readControls();
    void showSettings();
    void onPrintCheckNoChanged();
    void onUseSignatureChanged();
    void onUseVerificationChanged();
    void onSliderChanged(int value);
    void onFontPicked(int index);
    void onSizeChanged();
    void updateFontSample();
    void finishPrint();

    PreferenceLines& m_lines;
    FontLookup m_findFont;
    CheckFormSettings m_settings;
    CheckReport m_report;
    CheckFormHost m_host;
    std::filesystem::path m_prefsFile{"prefs.dat"};
    std::unique_ptr<QPrinter> m_printer;

    // The check being printed: its composed values and date, for the legend line.
    std::optional<ComposedCheck> m_composed;
    Date m_checkDate;
    std::string m_verification;

    bool m_layoutMode{false};
    bool m_moveAll{false};
    bool m_helpShown{false};

    // Dragging a box: the pointer's offset inside the box and every box's place at the press.
    int m_dragging{-1};
    QPoint m_dragOffset;
    std::array<QPoint, kCheckFieldCount> m_dragStart{};

    QWidget* m_band{nullptr};
    std::array<QLabel*, kCheckFieldCount> m_items{};
    std::array<QLineEdit*, kCheckFieldCount> m_boxes{};

    QPushButton* m_print{nullptr};
    QPushButton* m_cancel{nullptr};
    QPushButton* m_loadSignature{nullptr};
    QRadioButton* m_sigA{nullptr};
    QRadioButton* m_sigB{nullptr};
    std::array<QWidget*, 3> m_printPanels{};

    QPushButton* m_save{nullptr};
    QPushButton* m_layoutCancel{nullptr};
    QPushButton* m_help{nullptr};
    QPushButton* m_prefs{nullptr};
    std::array<QWidget*, 4> m_layoutPanels{};
    QWidget* m_nudgePad{nullptr};
    QToolButton* m_up{nullptr};
    QToolButton* m_left{nullptr};
    QToolButton* m_right{nullptr};
    QToolButton* m_down{nullptr};
    QToolButton* m_moveAllButton{nullptr};

    QWidget* m_prefsPanel{nullptr};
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

    QWidget* m_helpPanel{nullptr};
};

} // namespace fernvale
