// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/ExportSettings.h"

#include "core/settings/ProfileFile.h"

#include <string_view>

namespace fernvale {

namespace {

constexpr std::string_view kSection = "Export";
constexpr std::string_view kExportFileKey = "File";
constexpr std::string_view kIncludeArchiveKey = "IncludeArchive";
constexpr std::string_view kForSpreadsheetsKey = "ForSpreadsheets";
constexpr std::string_view kPositivePayFileKey = "PositivePayFile";

bool isOneLine(const std::optional<std::string>& text) {
    return !text || text->find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

} // namespace

Result<ExportSettings> loadExportSettings(const std::filesystem::path& settingsFile) {
    auto profile = ProfileFile::load(settingsFile);
    if (!profile)
        return profile.error();
    ExportSettings settings;
    settings.exportFile = profile->text(kSection, kExportFileKey);
    settings.includeArchive = profile->boolean(kSection, kIncludeArchiveKey);
    settings.forSpreadsheets = profile->boolean(kSection, kForSpreadsheetsKey);
    settings.positivePayFile = profile->text(kSection, kPositivePayFileKey);
    return settings;
}

Status saveExportSettings(const std::filesystem::path& settingsFile, const ExportSettings& settings) {
    if (!isOneLine(settings.exportFile) || !isOneLine(settings.positivePayFile))
        return makeError(ErrorCode::Malformed, "a file name is one line of text");
    Status edited = Ok{};
    const auto keep = [&edited](Status set) {
        if (!set && edited)
            edited = std::move(set);
    };
    Status updated = updateProfileFile(settingsFile, [&](ProfileFile& profile) {
        if (settings.exportFile)
            keep(profile.setText(kSection, kExportFileKey, *settings.exportFile));
        if (settings.includeArchive)
            keep(profile.setBoolean(kSection, kIncludeArchiveKey, *settings.includeArchive));
        if (settings.forSpreadsheets)
            keep(profile.setBoolean(kSection, kForSpreadsheetsKey, *settings.forSpreadsheets));
        if (settings.positivePayFile)
            keep(profile.setText(kSection, kPositivePayFileKey, *settings.positivePayFile));
    });
    if (!updated)
        return updated;
    return edited;
}

} // namespace fernvale
