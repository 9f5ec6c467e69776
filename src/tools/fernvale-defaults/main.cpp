// SPDX-License-Identifier: GPL-3.0-or-later
// fernvale-defaults FOLDER: writes the default data files of a new installation into FOLDER,
// leaving any file that is already there untouched.
#include "core/legend/LegendFiles.h"
#include "core/prefs/CheckFormSettings.h"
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
    if (!fs::exists(folder / "prefs.dat"))
        report(defaultPreferenceLines().save(folder / "prefs.dat"));
    if (!fs::exists(folder / kGridFile) && !fs::exists(folder / kGridCountFile))
        report(saveGrid(folder, LegendGrid{}));
    for (const char* name : {"com.dat", "addr.dat", "rtn.dat", "alegend.dat"})
        if (!fs::exists(folder / name))
            report(writeFileAtomically(folder / name, ""));
    return ok ? 0 : 1;
}
