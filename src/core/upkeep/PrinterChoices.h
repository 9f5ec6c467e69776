// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

// The window's names in the section.
inline constexpr std::string_view kCheckFormPrinter = "CheckForm";
inline constexpr std::string_view kLegendPrinter = "Legend";
inline constexpr std::string_view kArchivePrinter = "Archive";
inline constexpr std::string_view kEnvelopePrinter = "Envelope";

// Nothing when the file holds no choice for the window or cannot be read.
std::optional<PrinterChoice> loadPrinterChoice(const std::filesystem::path& settingsFile, std::string_view window);
// Stores the choice in the file as it is now, changing nothing else. Refused for a choice that is
// neither a printer nor a file, or names one with a line break.
Status savePrinterChoice(const std::filesystem::path& settingsFile, std::string_view window,
                         const PrinterChoice& choice);

} // namespace fernvale
