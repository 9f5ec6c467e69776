// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/SettingKeys.h"
#include "core/text/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fernvale {

// Where a window's last print went: a printer by its queue name, or a PDF file ("Print to File").
// Kept per window in the settings file's "[Printers]" section ("<Window>Printer" and
// "<Window>File"), so that each print dialog opens on the user's last choice.
struct PrinterChoice {
    std::string printer; // empty for a file
    std::string file;    // UTF-8 path; empty for a printer

    friend bool operator==(const PrinterChoice&, const PrinterChoice&) = default;
};

// A window's two keys in the section.
struct PrinterChoiceKeys {
    SettingKey printer;
    SettingKey file;
};
inline constexpr PrinterChoiceKeys kCheckFormPrinter{setting::kCheckFormPrinter, setting::kCheckFormPrintFile};
inline constexpr PrinterChoiceKeys kLegendPrinter{setting::kLegendPrinter, setting::kLegendPrintFile};
inline constexpr PrinterChoiceKeys kArchivePrinter{setting::kArchivePrinter, setting::kArchivePrintFile};
inline constexpr PrinterChoiceKeys kEnvelopePrinter{setting::kEnvelopePrinter, setting::kEnvelopePrintFile};

// Nothing when the file holds no choice for the window or cannot be read.
std::optional<PrinterChoice> loadPrinterChoice(const std::filesystem::path& settingsFile,
                                               const PrinterChoiceKeys& window);
// Stores the choice in the file as it is now, changing nothing else. Refused for a choice that is
// neither a printer nor a file, or names one with a line break.
Status savePrinterChoice(const std::filesystem::path& settingsFile, const PrinterChoiceKeys& window,
                         const PrinterChoice& choice);

} // namespace fernvale
