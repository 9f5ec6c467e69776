// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/PrinterMemory.h"

#include "core/upkeep/PrinterChoices.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace fernvale {

// Without a settings file nothing is read. A remembered file comes first: when one is there, the
// printer name is never looked at.
void restorePrinterChoice(QPrinter& printer, const std::filesystem::path& settingsFile,
                          const PrinterChoiceKeys& window) {
    if (settingsFile.empty())
        return;
    const auto choice = loadPrinterChoice(settingsFile, window);
    if (!choice)
        return;
    if (!choice->file.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(choice->file));
        return;
    }
    const QString name = QString::fromStdString(choice->printer);
    // A printer no longer installed leaves the QPrinter as it was, so the print dialog opens on
    // its own default.
    if (!QPrinterInfo::availablePrinterNames().contains(name))
        return;
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(name);
}

// PDF format alone is not enough: a PDF job with no file name counts as going to the printer.
bool printsToFile(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

// The choice holds either a file or a printer name, never both, which matches the order in which
// restorePrinterChoice reads them.
void rememberPrinterChoice(const QPrinter& printer, const std::filesystem::path& settingsFile,
                           const PrinterChoiceKeys& window) {
    if (settingsFile.empty())
        return;
    PrinterChoice choice;
    if (printsToFile(printer))
        choice.file = printer.outputFileName().toStdString();
    else
        choice.printer = printer.printerName().toStdString();
    // Remembered when the file allows it; the print goes on either way.
    (void)savePrinterChoice(settingsFile, window, choice);
}

QString printDestination(const QPrinter& printer) {
    // For example "the file out.pdf" or "the printer Office".
    if (printsToFile(printer))
        return QStringLiteral("the file %1").arg(printer.outputFileName());
    return QStringLiteral("the printer %1").arg(printer.printerName());
}

} // namespace fernvale
