// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/CheckComposer.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/print/InstallationCheck.h"
#include "core/signature/SignatureSlot.h"
#include "core/text/DataFiles.h"
#include "ui/checkform/CheckPrintMode.h"

#include <QWidget>

class QScrollArea;
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fernvale {

class CheckBandView;
class CheckPictureBackground;
class LayoutEditor;
class LayoutHelpPanel;
class PreferencesPanel;
class SignatureDecryptionWindow;

// "Print Draft": the check form. One window in two modes over one band view: in print mode
// (CheckPrintMode) the band shows the composed check exactly as it prints; in layout mode
// (LayoutEditor, with the PreferencesPanel and the LayoutHelpPanel) the eight yellow boxes are
// dragged or nudged into place over the band and Save writes prefs.dat. The window owns the
// settings that the preference lines and the controls hold between them.
class CheckFormWindow : public QWidget {
    Q_OBJECT
public:
    // lines: the program's preference lines, applied now (line 17 gets the installed spelling).
    CheckFormWindow(PreferenceLines& lines, const FontLookup& findFont, QWidget* parent = nullptr);
    ~CheckFormWindow() override;

    void setHost(CheckFormHost host);
    // Where savePreferences writes prefs.dat. The print placement is kept in Fernvale.ini beside
    // it, and read from there now.
    void setPreferencesFile(std::filesystem::path path);
    // The print placement the controls hold: what the next print uses.
    PrintPlacement placement() const;
    // The installation folder, which holds the signature files and Fernvale.ini.
    void setSignatureFolder(std::filesystem::path folder) { m_signatureFolder = std::move(folder); }

    const CheckFormSettings& settings() const { return m_settings; }
    // The font of the check texts: line 17 at the size box's size.
    FontSpec checkFont() const { return checkTextFont(m_lines, m_settings); }

    // Print mode: puts a composed check into the boxes and band items, in its font, and shows the
    // window without blocking. date is the check's calendar date, which the legend records. The
    // verification text goes into its item (in the item's own font) and the normalised pattern
    // back into the pattern box.
    // `reprint` names the legend row of a check printed again, which the printed check replaces
    // or voids instead of taking a new row.
    void showComposed(const InstallationCheck& composed, const Date& date,
                      std::optional<ReprintTarget> reprint = std::nullopt);
    // The "Form" command: the layout editor, modal unless the window is already shown.
    void openLayoutEditor();

    // Sets every control from the preference lines (the window's creation and Cancel).
    void applyPreferences();
    // Rebuilds the preference lines from the controls and writes prefs.dat, then the print
    // placement and the extra items into Fernvale.ini beside it.
    Status savePreferences();
    // The envelope window's "Print Landscape", which the preference lines carry too.
    void setEnvelopeLandscape(bool landscape) { m_settings.envelopeLandscape = landscape; }

    bool isLayoutMode() const;
    // A loaded signature: the signature item shows and prints it at its own size.
    void loadSignaturePicture(Bitmap picture);
    // No signature loaded: the signature item shows and prints the placeholder again.
    void unloadSignaturePicture();
    // "Load Signature": warns when the slot's file is missing, else opens the "Signature
    // Decryption" window for it, modally and without blocking. A file that cannot be loaded
    // (a damaged one, say) also drops the signature loaded before, so that the check never
    // carries a picture other than the one asked for.
    void loadSignature(SignatureSlot slot);
    SignatureDecryptionWindow* signatureWindow() const { return m_signatureWindow; }

    // The window's parts, for the main window's wiring and for tests.
    CheckBandView* bandView() const { return m_view; }
    CheckPrintMode* printMode() const { return m_printMode; }
    LayoutEditor* layoutEditor() const { return m_layoutEditor; }
    PreferencesPanel* preferencesPanel() const { return m_preferences; }
    LayoutHelpPanel* helpPanel() const { return m_helpPanel; }
    CheckPictureBackground* checkPicture() const { return m_picture; }
    // The scroll area that shows the band when the window is smaller than it.
    QScrollArea* bandScrollArea() const { return m_scroll; }
    // The window's size when the screen has room: the whole band and the print buttons.
    QSize naturalSize() const;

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
    // "Test Print" (print mode) and "Test" (layout mode): the check being printed, or the layout
    // with sample entries, on plain paper with the boxes outlined, rulers and the test mark;
    // never recorded.
    void printTestPage();
    // The calibration page on the Prefs panel's paper.
    void printCalibrationPage();
    // The preferences panel's "Calibration…": the calibration page printed and measured, and
    // the offsets that the measurement gives shown and kept in Fernvale.ini at once.
    void openCalibration();
    // The layout editor's "Paper": the fields placed for a chosen check paper.
    void placeForCheckPaper();
    // The layout editor's "Save" and "Cancel".
    void saveLayout();
    void cancelLayout();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The controls' values into the settings.
    void readControls();
    // The settings onto the controls, the boxes and the band items.
    void showSettings();
    // The band shows what the option switches say.
    void followSwitches();
    // The closing routine of the layout editor.
    void leaveLayoutMode();
    void closeEditor();
    std::filesystem::path settingsFile() const;
    // The print placement from Fernvale.ini onto the preferences panel; an unreadable file leaves
    // the defaults and says so.
    void loadPlacement();
    // Sizes the window to the band where the screen has room (smaller, with the band
    // scrolling, where it has not) and centres it on the screen.
    void fitToScreen();
    // The scroll area, the print buttons' strip and the help panel in the window's current size.
    void placeParts();

    PreferenceLines& m_lines;
    FontLookup m_findFont;
    CheckFormSettings m_settings;
    std::filesystem::path m_prefsFile{kPreferencesFile};
    std::filesystem::path m_signatureFolder{"."};
    // The payee's address of the check print mode shows, for its test print.
    std::vector<std::string> m_payeeAddress;

    QScrollArea* m_scroll{nullptr};
    CheckBandView* m_view{nullptr};
    CheckPrintMode* m_printMode{nullptr};
    PreferencesPanel* m_preferences{nullptr};
    LayoutHelpPanel* m_helpPanel{nullptr};
    LayoutEditor* m_layoutEditor{nullptr};
    CheckPictureBackground* m_picture{nullptr};
    SignatureDecryptionWindow* m_signatureWindow{nullptr};
};

} // namespace fernvale
