// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/check/CheckComposer.h"
#include "core/legend/CheckRecorder.h"
#include "core/legend/LegendDocument.h"
#include "core/platform/LocaleFormat.h"
#include "core/print/CheckPrinting.h"
#include "core/print/PrintPlacement.h"
#include "qt/print/LazyPrinter.h"

#include <QObject>
#include <QSize>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QPushButton;
class QRadioButton;
class QWidget;

namespace fernvale {

class CheckBandView;

// What the check form needs of the main window when a check is printed.
struct CheckFormHost {
    // "Include memo in legend" and "Include MD5 in legend".
    std::function<LegendSwitches()> legendSwitches;
    // The legend that records the printed check, or nothing when it could not be read (then no
    // check is printed).
    std::function<LegendDocument*()> legend;
    // Empties the amount, payee and memo boxes after a printed check.
    std::function<void()> clearEntries;
    // Puts the placeholders back into the payee, memo and check number boxes.
    std::function<void()> restorePlaceholders;
    // The user's regional settings for the legend's date and amount.
    LocaleFormat locale = LocaleFormat::enUS();
    // The settings file, where the print dialog's last printer or file is kept; none when empty.
    std::filesystem::path settingsFile;
};

// The check form's print mode: "Print", "Cancel", "Load Signature" and the "Sig A" and "Sig B"
// options under the band, and printing the band's check: the print dialog, the page through the
// page engine and the check's line in the legend. A printed check is always recorded; what cannot
// be recorded is not printed.
class CheckPrintMode : public QObject {
    Q_OBJECT
public:
    // Shows the print dialog for the printer; true when the user confirmed it.
    using PrintDialogRunner = std::function<bool(QPrinter& printer, QWidget* parent)>;

    // The controls are made as children of the window, under the band.
    CheckPrintMode(QWidget& window, CheckBandView& view);
    ~CheckPrintMode() override;

    void setHost(CheckFormHost host) { m_host = std::move(host); }
    const LocaleFormat& locale() const { return m_host.locale; }
    // Tests answer the print dialog themselves (and may point the printer at a PDF file).
    static void setPrintDialogRunner(PrintDialogRunner runner);

    // The check on the band and its calendar date, which the legend records; for a check printed
    // again, the row it replaces or voids.
    void setCheck(const ComposedCheck& check, const Date& date, std::optional<ReprintTarget> reprint = std::nullopt);
    bool hasCheck() const { return m_check.has_value(); }
    const std::optional<ComposedCheck>& check() const { return m_check; }
    // Prints the band's check in the orientation at the placement and records it. The print
    // dialog starts on the placement's paper. The buttons come back when it fails (a print queue
    // that refused the job included: nothing is recorded and the entries stay); after a
    // cancelled dialog or a printed check the window is hidden.
    void print(Orientation orientation, const PrintPlacement& placement);
    // The test print of a check report filled for print (printTestCheck): the dialog, the page,
    // never a legend line; the window stays as it is. boxes are the layout's.
    void printTest(CheckReport& report, const std::array<FieldBox, kCheckFieldCount>& boxes, Orientation orientation,
                   const PrintPlacement& placement);
    // The calibration page on the paper, after the print dialog.
    void printCalibration(PaperSize paper);

    // "Print" and "Cancel".
    void setButtonsShown(bool shown);
    // "Use Signature" ticked or not: "Load Signature", "Sig A" and "Sig B" are shown only while it
    // is, in print mode as in the layout editor (a signature cannot be printed without it).
    void setSignatureInUse(bool inUse);
    // The row of controls along the bottom of a window of that size, in the design's places where
    // the desktop's font leaves room.
    void placeControls(QSize windowSize);
    // The height of the strip that row takes at the window's bottom.
    int rowHeight() const;

    QPushButton* printButton() const { return m_print; }
    QPushButton* testPrintButton() const { return m_testPrint; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* loadSignatureButton() const { return m_loadSignature; }
    QRadioButton* sigAOption() const { return m_sigA; }
    QRadioButton* sigBOption() const { return m_sigB; }

signals:
    // "Load Signature" with the chosen file: Sig A (false) or Sig B (true).
    void loadSignatureRequested(bool sigB);
    // A check was printed (and recorded when row holds a value).
    void checkPrinted(std::optional<std::size_t> row);
    // "Test Print" was clicked.
    void testPrintRequested();

private:
    void showSignatureControls(bool shown);
    // Shows the print dialog on the paper; false when the user cancelled it.
    bool runDialog(PaperSize paper);

    QWidget& m_window;
    CheckBandView& m_view;
    CheckFormHost m_host;
    LazyPrinter m_printer; // made at the first print dialog
    // The check being printed: its composed values and date, for the legend line.
    std::optional<ComposedCheck> m_check;
    Date m_checkDate;
    std::optional<ReprintTarget> m_reprint;
    bool m_signatureInUse{false};

    QPushButton* m_print{nullptr};
    QPushButton* m_testPrint{nullptr};
    QPushButton* m_cancel{nullptr};
    QPushButton* m_loadSignature{nullptr};
    QRadioButton* m_sigA{nullptr};
    QRadioButton* m_sigB{nullptr};
};

} // namespace fernvale
