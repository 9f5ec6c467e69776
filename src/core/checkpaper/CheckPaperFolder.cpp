// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/checkpaper/CheckPaperFolder.h"

#include "core/settings/ProfileFile.h"
#include "core/text/DataFiles.h"

namespace fernvale {

namespace {

// The parsed preference lines are kept next to the layout so an import can rewrite prefs.dat from
// them. Only the settings are replaced, and the file's other lines stay as they were read.
struct FolderSetup {
    CheckFormSetup form;
    CheckLayout layout;
};

// The preferences are read first, then the placement and extra items from the settings file. Any
// part that cannot be read turns into Refused with a sentence saying nothing was changed, so no
// caller goes on to write over a file it could not read.
Result<FolderSetup> loadFolderSetup(const std::filesystem::path& folder, const FontLookup& findFont) {
    FolderSetup setup;
    setup.form = loadCheckFormSetup(folder / kPreferencesFile, findFont);
    if (setup.form.unreadLayout)
        return makeError(ErrorCode::Refused, *setup.form.unreadLayout + "; the layout was left as it is");
    auto placement = readPrintPlacement(folder / kSettingsFile);
    if (!placement)
        return makeError(ErrorCode::Refused, std::string(kSettingsFile) + " cannot be read (" +
                                                 placement.error().detail + "); the layout was left as it is");
    auto extras = readCheckExtraItems(folder / kSettingsFile);
    if (!extras)
        return makeError(ErrorCode::Refused, std::string(kSettingsFile) + " cannot be read (" + extras.error().detail +
                                                 "); the layout was left as it is");
    // The layout joins the preference settings, the placement and the extras; the extras are moved
    // because setup is returned by value.
    setup.layout = CheckLayout{setup.form.settings, *placement, std::move(*extras)};
    return setup;
}

} // namespace

Result<CheckLayout> readFolderLayout(const std::filesystem::path& folder, const FontLookup& findFont) {
    auto setup = loadFolderSetup(folder, findFont);
    if (!setup)
        return setup.error();
    return setup->layout;
}

Result<CheckPaperImport> importCheckPaperIntoFolder(const std::filesystem::path& folder, const CheckFormat& format,
                                                    const std::optional<std::string>& position,
                                                    const CheckPaperGeometry& geometry) {
    // The folder is loaded again here, so the import starts from the files as they are now rather
    // than from a layout the caller may have read earlier.
    auto setup = loadFolderSetup(folder, geometry.findFont);
    if (!setup)
        return setup.error();
    auto imported = importCheckFormat(format, position, setup->layout, geometry);
    if (!imported)
        return imported.error();
    // The lines are copied, and only their setting values are refilled, so the order and the other
    // content of prefs.dat survive the save.
    PreferenceLines lines = setup->form.lines;
    fillPreferenceLines(lines, imported->layout.settings);
    // The saves run in a fixed order, and the first failure returns at once. If the placement
    // fails, prefs.dat already holds the new settings while the extras stay as they were.
    if (Status saved = lines.save(folder / kPreferencesFile); !saved)
        return saved.error();
    if (Status saved = writePrintPlacement(folder / kSettingsFile, imported->layout.placement); !saved)
        return saved.error();
    if (Status saved = writeCheckExtraItems(folder / kSettingsFile, imported->layout.extras); !saved)
        return saved.error();
    return imported;
}

} // namespace fernvale
