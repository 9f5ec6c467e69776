// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/ExportSettings.h"

#include "core/settings/ProfileFile.h"

#include <string_view>

namespace fernvale {

namespace {

bool isOneLine(const std::optional<std::string>& text) {
    // The three-character view includes the NUL explicitly, since a plain literal would stop at
    // it. An unset name counts as one line.
    return !text || text->find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

} // namespace

Result<ExportSettings> loadExportSettings(const std::filesystem::path& settingsFile) {
    // Missing keys leave their fields unset.
    return readProfileFile(settingsFile, [](const ProfileFile& profile) {
        ExportSettings settings;
        settings.exportFile = profile.text(setting::kExportFile);
        settings.includeArchive = profile.boolean(setting::kExportIncludesArchive);
        settings.forSpreadsheets = profile.boolean(setting::kExportForSpreadsheets);
        settings.positivePayFile = profile.text(setting::kPositivePayFile);
        return settings;
    });
}

Status saveExportSettings(const std::filesystem::path& settingsFile, const ExportSettings& settings) {
    // Checked before the file is opened, so a refusal changes nothing.
    if (!isOneLine(settings.exportFile) || !isOneLine(settings.positivePayFile))
        return makeError(ErrorCode::Malformed, "a file name is one line of text");
    Status edited = Ok{};
    // Keeps only the first failing setter's error, while later settings are still applied.
    const auto keep = [&edited](Status set) {
        if (!set && edited)
            edited = std::move(set);
    };
    Status updated = updateProfileFile(settingsFile, [&](ProfileFile& profile) {
        if (settings.exportFile)
            keep(profile.setText(setting::kExportFile, *settings.exportFile));
        if (settings.includeArchive)
            keep(profile.setBoolean(setting::kExportIncludesArchive, *settings.includeArchive));
        if (settings.forSpreadsheets)
            keep(profile.setBoolean(setting::kExportForSpreadsheets, *settings.forSpreadsheets));
        if (settings.positivePayFile)
            keep(profile.setText(setting::kPositivePayFile, *settings.positivePayFile));
    });
    // A failure to update the file itself wins over any setter error.
    if (!updated)
        return updated;
    return edited;
}

} // namespace fernvale
