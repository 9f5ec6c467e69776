// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/upkeep/PrinterChoices.h"

#include <QString>
#include <filesystem>

class QPrinter;

namespace fernvale {

// Points the printer at the window's last choice (PrinterChoices): that printer while it is still
// installed, or that PDF file, as the print dialog's "Print to File" does. Nothing changes when
// there is no choice, the settings file is empty or the printer is gone.
void restorePrinterChoice(QPrinter& printer, const std::filesystem::path& settingsFile,
                          const PrinterChoiceKeys& window);
// Remembers where the printer points now, for the window's next print dialog.
void rememberPrinterChoice(const QPrinter& printer, const std::filesystem::path& settingsFile,
                           const PrinterChoiceKeys& window);
// Where a job on this printer goes, for a confirmation: "the printer Office" or "the file
// /home/ann/check.pdf".
QString printDestination(const QPrinter& printer);
// Whether the job goes to a file rather than to a printer.
bool printsToFile(const QPrinter& printer);

} // namespace fernvale
