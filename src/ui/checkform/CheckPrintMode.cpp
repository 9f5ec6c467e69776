// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/checkform/CheckPrintMode.h"

#include "core/print/TestPrint.h"
#include "core/upkeep/PrinterChoices.h"
#include "qt/platform/QtText.h"
#include "qt/print/QtPrintSurface.h"
#include "ui/checkform/CheckBandView.h"
#include "ui/checkform/CheckFormLook.h"
#include "ui/widgets/Messages.h"
#include "ui/widgets/PrinterMemory.h"

#include <QKeySequence>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <vector>

namespace fernvale {

namespace {

using namespace CheckFormLook;

// The space above and below the row of controls, and the height that the design gives its buttons
// before the desktop font is taken into account.
constexpr int kRowMargin = 7;
constexpr int kDesignButtonHeight = 20;

// One print-dialog runner for the process, held in a function-local static so setPrintDialogRunner
// can replace it, for example in tests. The default runs Qt's modal print dialog on the given
// printer and is true only when the user accepts.
CheckPrintMode::PrintDialogRunner& dialogRunner() {
    static CheckPrintMode::PrintDialogRunner runner = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return runner;
}

} // namespace

void CheckPrintMode::setPrintDialogRunner(PrintDialogRunner runner) {
    dialogRunner() = std::move(runner);
}

CheckPrintMode::CheckPrintMode(QWidget& window, CheckBandView& view)
    : QObject(&window), m_window(window), m_view(view) {
    setObjectName(QStringLiteral("checkPrintMode"));
    m_print =
        panelButton(&m_window, QStringLiteral("Print"), QRect(494, 443, 49, 20), kNavy, QStringLiteral("Print check"));
    m_cancel = panelButton(&m_window, QStringLiteral("Cancel"), QRect(546, 443, 49, 20), kNavy);
    m_loadSignature = panelButton(&m_window, QStringLiteral("Load Signature"), QRect(409, 443, 82, 20), kNavy);
    m_print->setShortcut(QKeySequence::Print);
    m_print->setToolTip(QStringLiteral("Print the check (%1)")
                            .arg(QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText)));
    m_testPrint = panelButton(&m_window, QStringLiteral("Test Print"), QRect(598, 443, 64, 20), kNavy,
                              QStringLiteral("Test print on plain paper"));
    m_testPrint->setObjectName(QStringLiteral("testPrintButton"));
    m_testPrint->setToolTip(QStringLiteral("Prints this check on plain paper with its boxes outlined and rulers, "
                                           "marked as a test and never recorded"));
    connect(m_testPrint, &QPushButton::clicked, this, &CheckPrintMode::testPrintRequested);
    m_print->setObjectName(QStringLiteral("printButton"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_loadSignature->setObjectName(QStringLiteral("loadSignatureButton"));
    // panelButton puts each button inside a panel, so the parent widget is what is shown, hidden
    // and placed. Load Signature and both Sig buttons stay hidden until setSignatureInUse shows
    // them.
    m_loadSignature->parentWidget()->hide();
    m_sigA = new QRadioButton(QStringLiteral("Sig A"), &m_window);
    m_sigA->setAccessibleName(QStringLiteral("Signature A"));
    m_sigA->move(305, 446);
    m_sigA->adjustSize();
    m_sigA->setChecked(true);
    m_sigA->hide();
    m_sigB = new QRadioButton(QStringLiteral("Sig B"), &m_window);
    m_sigB->setAccessibleName(QStringLiteral("Signature B"));
    m_sigB->move(356, 446);
    m_sigB->adjustSize();
    m_sigB->hide();
    // The request carries true when Sig B is checked and false for Sig A, which starts checked.
    connect(m_loadSignature, &QPushButton::clicked, this, [this] { emit loadSignatureRequested(m_sigB->isChecked()); });
}

CheckPrintMode::~CheckPrintMode() = default;

int CheckPrintMode::rowHeight() const {
    // One button height with kRowMargin above and below it: a 24-pixel button gives a row of 7 +
    // 24 + 7 = 38 pixels.
    return kRowMargin + buttonSizeFor(m_print, QStringLiteral("Print"), QSize(0, kDesignButtonHeight)).height() +
           kRowMargin;
}

void CheckPrintMode::placeControls(QSize windowSize) {
    // The design's places where the desktop's font leaves room; a wider caption pushes the
    // controls after it to the right. A row that would run past the window's right edge (a
    // narrow window on a small screen) moves left as a whole, as far as the window's left edge.
    const int height = rowHeight() - 2 * kRowMargin;
    // The row sits at the window's bottom, kRowMargin above the bottom edge, and each control is
    // centred vertically within the button height.
    const int top = windowSize.height() - kRowMargin - height;
    struct Placed {
        QWidget* widget;
        QRect geometry;
    };
    std::vector<Placed> row;
    int right = 0;
    const auto place = [&](QWidget* widget, int designLeft, QSize size, int gap) {
        // A control keeps its design left unless the one before it ends too near. If Sig B ends at
        // 356 + 60 = 416, Load Signature starts at max(409, 416 + 3) = 419 and not at 409.
        const int left = std::max(designLeft, right + gap);
        row.push_back({widget, QRect(left, top + (height - size.height()) / 2, size.width(), size.height())});
        right = left + size.width();
    };
    place(m_sigA, 305, m_sigA->sizeHint(), 0);
    place(m_sigB, 356, m_sigB->sizeHint(), 6);
    const struct {
        QPushButton* button;
        int left;
        int width;
    } buttons[] = {{m_loadSignature, 409, 82}, {m_print, 494, 49}, {m_cancel, 546, 49}, {m_testPrint, 598, 64}};
    for (const auto& each : buttons) {
        // Each button gets at least its design width, or more if its caption needs it. Its panel
        // is placed in the row, and the button fills the panel from the panel's own corner.
        const QSize size = buttonSizeFor(each.button, each.button->text(), QSize(each.width, height));
        place(each.button->parentWidget(), each.left, size, 3);
        each.button->setGeometry(0, 0, size.width(), size.height());
    }
    const int overrun = right + kRowMargin - windowSize.width();
    // The shift is at least 0 and at most what keeps the first control kRowMargin from the left
    // edge. In a 650-pixel window with the row ending at 662, 662 + 7 − 650 = 19 pixels left. A
    // row too long even then still runs past the right edge.
    const int shift = std::clamp(overrun, 0, row.front().geometry.left() - kRowMargin);
    for (const Placed& each : row)
        each.widget->setGeometry(each.geometry.translated(-shift, 0));
}

void CheckPrintMode::setCheck(const ComposedCheck& check, const Date& date, std::optional<ReprintTarget> reprint) {
    // The check, its date and any reprint target are kept until a print succeeds; print() does
    // nothing while no check is set.
    m_check = check;
    m_checkDate = date;
    m_reprint = std::move(reprint);
}

void CheckPrintMode::setButtonsShown(bool shown) {
    // Only Print, Cancel and Test Print; the signature controls follow showSignatureControls.
    m_print->parentWidget()->setVisible(shown);
    m_cancel->parentWidget()->setVisible(shown);
    m_testPrint->parentWidget()->setVisible(shown);
}

bool CheckPrintMode::runDialog(PaperSize paper) {
    // The dialog starts on the placement's paper; the page keeps it whatever is chosen there.
    m_printer->setPageSize(qtPageSize(paper));
    // It opens on the printer or file the last print of this window went to.
    restorePrinterChoice(*m_printer, m_host.settingsFile, kCheckFormPrinter);
    if (!dialogRunner()(*m_printer, &m_window))
        return false;
    rememberPrinterChoice(*m_printer, m_host.settingsFile, kCheckFormPrinter);
    return true;
}

void CheckPrintMode::printTest(CheckReport& report, const std::array<FieldBox, kCheckFieldCount>& boxes,
                               Orientation orientation, const PrintPlacement& placement) {
    // The orientation is set before the dialog, so the dialog opens with the page turned as it
    // will print.
    m_printer->setPageOrientation(orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
    if (!runDialog(placement.paper))
        return;
    QtPrintSurface surface(*m_printer);
    if (Status printed = printTestCheck(report, boxes, orientation, placement, surface); !printed) {
        // A failed job's printer is dropped, so the next print starts on a fresh one.
        m_printer.discard();
        Messages::warning(&m_window,
                          QStringLiteral("The test print was not printed: %1").arg(toQt(printed.error().detail)),
                          QPoint(0, 0));
        return;
    }
    Messages::plain(&m_window, QStringLiteral("The test print went to %1.").arg(printDestination(*m_printer)));
}

void CheckPrintMode::printCalibration(PaperSize paper) {
    // The calibration page is always portrait, whatever the check's own orientation.
    m_printer->setPageOrientation(QPageLayout::Portrait);
    if (!runDialog(paper))
        return;
    QtPrintSurface surface(*m_printer);
    if (Status printed = printCalibrationPage(surface, paper); !printed) {
        m_printer.discard();
        Messages::warning(&m_window,
                          QStringLiteral("The calibration page was not printed: %1").arg(toQt(printed.error().detail)),
                          QPoint(0, 0));
        return;
    }
    Messages::plain(&m_window, QStringLiteral("The calibration page went to %1.").arg(printDestination(*m_printer)));
}

void CheckPrintMode::setSignatureInUse(bool inUse) {
    // Kept so that a failed or refused print brings the signature controls back only when they
    // were shown before.
    m_signatureInUse = inUse;
    showSignatureControls(inUse);
}

void CheckPrintMode::showSignatureControls(bool shown) {
    m_loadSignature->parentWidget()->setVisible(shown);
    m_sigA->setVisible(shown);
    m_sigB->setVisible(shown);
}

void CheckPrintMode::print(Orientation orientation, const PrintPlacement& placement) {
    if (!m_check)
        return;
    // The controls are hidden for the whole print. Every path that returns the user to this window
    // shows them again.
    setButtonsShown(false);
    showSignatureControls(false);
    // Everything the legend line needs is made before the dialog and the page, so a printed
    // check is always recorded; what cannot be recorded is not printed.
    CheckReport& report = m_view.report();
    // Without a provider of switches, the default switches are used.
    const LegendSwitches switches = m_host.legendSwitches ? m_host.legendSwitches() : LegendSwitches{};
    const auto job = CheckPrintJob::prepare(*m_check, m_checkDate, report.label(CheckFieldId::Verification).caption,
                                            switches, m_host.locale);
    LegendDocument* legend = m_host.legend ? m_host.legend() : nullptr;
    // Both the job and the legend must exist before the print dialog opens, so nothing reaches the
    // printer unless it can be recorded.
    if (!job || !legend) {
        setButtonsShown(true);
        showSignatureControls(m_signatureInUse);
        Messages::warning(&m_window, QStringLiteral("The legend cannot take this check, so it was not printed."),
                          QPoint(0, 0));
        return;
    }

    m_printer->setPageOrientation(orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
    // A cancelled print dialog hides the window. The check, any reprint target and the hidden
    // controls stay as they are.
    if (!runDialog(placement.paper)) {
        m_window.hide();
        return;
    }

    QtPrintSurface surface(*m_printer);
    // Recorded in the legend as its files hold it once printed, with word of the check in the
    // folder meanwhile.
    std::unique_ptr<LegendRecorder> recorder =
        m_reprint ? std::make_unique<ReprintRecorder>(*legend, *m_reprint, m_host.locale)
                  : std::make_unique<LegendRecorder>(*legend);
    const auto outcome = job->printAndRecord(report, orientation, placement, surface, recorder.get());
    if (!outcome) {
        // The buttons come back, so the user can print again or cancel; the next Print starts
        // from a fresh printer, whatever state the failed job left this one in.
        m_printer.discard();
        setButtonsShown(true);
        showSignatureControls(m_signatureInUse);
        Messages::warning(&m_window,
                          QStringLiteral("The check was not printed: %1\nNothing was recorded in the legend.")
                              .arg(toQt(outcome.error().detail)),
                          QPoint(0, 0));
        return;
    }
    if (m_host.clearEntries)
        m_host.clearEntries();
    setBackground(&m_window, kPrintedBackground);
    // The check and the reprint target are cleared, so a second Print on this window returns at
    // the first guard and cannot print or record the same check twice.
    m_check.reset();
    m_reprint.reset();
    m_window.hide();
    if (m_host.restorePlaceholders)
        m_host.restorePlaceholders();
    if (!outcome->saved)
        Messages::warning(
            m_window.parentWidget(),
            QStringLiteral("The check was printed, but the legend could not be saved: %1\nFernvale offers to record "
                           "it when it next starts.")
                .arg(toQt(outcome->saved.error().detail)),
            QPoint(0, 0));
    else if (printsToFile(*m_printer))
        // Paper from a printer speaks for itself; a file is said where it went.
        Messages::plain(m_window.parentWidget(),
                        QStringLiteral("The check went to %1.").arg(printDestination(*m_printer)));
    // Emitted last, after the window is hidden and its entries are cleared, with the legend row
    // that was printed.
    emit checkPrinted(outcome->row);
}

} // namespace fernvale
