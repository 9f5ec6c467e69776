// SPDX-License-Identifier: GPL-3.0-or-later
// fernvale-defaults FOLDER: writes the default data files of a new installation into FOLDER,
// leaving any file that is already there untouched.
#include "core/legend/LegendFiles.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/text/DataFiles.h"
#include "core/text/TextFile.h"

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using namespace fernvale;

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fernvale-defaults FOLDER\n");
        return 2;
    }
    const fs::path folder = argv[1];
    std::error_code ec;
    fs::create_directories(folder, ec);
    bool ok = true;
    auto report = [&ok](const Status& status) {
        if (!status) {
            std::fprintf(stderr, "fernvale-defaults: %s\n", status.error().detail.c_str());
            ok = false;
        }
    };
    if (!fs::exists(folder / kPreferencesFile))
        report(defaultPreferenceLines().save(folder / kPreferencesFile));
    if (!fs::exists(folder / kLegendCellsFile) && !fs::exists(folder / kLegendCountsFile))
        report(saveLegend(folder, Legend{}));
    // The other files of a new installation start empty.
    for (const std::string_view name : kDefaultDataFiles) {
        const fs::path file = folder / name;
        if (name != kPreferencesFile && name != kLegendCellsFile && name != kLegendCountsFile && !fs::exists(file))
            report(writeFileAtomically(file, ""));
    }
    return ok ? 0 : 1;
}
