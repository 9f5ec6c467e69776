// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"

#include <filesystem>
#include <optional>
#include <string>

namespace fernvale {

// The Export and Positive pay dialogs' last choices, kept in the settings file's "[Export]"
// section so that each opens as the user left it. File names are UTF-8 as the user typed them.
struct ExportSettings {
    std::optional<std::string> exportFile;
    std::optional<bool> includeArchive;
    // The export's form: for a spreadsheet (byte order mark, formulas neutralised) or for a
    // program (the bytes as they are).
    std::optional<bool> forSpreadsheets;
    std::optional<std::string> positivePayFile;

    friend bool operator==(const ExportSettings&, const ExportSettings&) = default;
};

// A missing file or key gives no value; a file that cannot be read is an error.
Result<ExportSettings> loadExportSettings(const std::filesystem::path& settingsFile);
// Writes the values that are set into the file as it is now, changing nothing else. Refused when a
// file name holds a line break (nothing changed).
Status saveExportSettings(const std::filesystem::path& settingsFile, const ExportSettings& settings);

} // namespace fernvale
