// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/LegendFiles.h"
#include "core/prefs/CheckFormSettings.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <string_view>

namespace fernvale::test {

// An installation folder of one test's own, removed with everything in it afterwards: a prefs.dat
// (the shipped one unless another is given), a payee list and a legend, written with the code the
// program saves them with.
struct ScratchInstallation {
    explicit ScratchInstallation(const LegendGrid& legend = LegendGrid{}, std::string_view payees = "Acme\r\n",
                                 const PreferenceLines& prefs = defaultPreferenceLines()) {
        prefs.save(folder / "prefs.dat");
        folder.write("com.dat", payees);
        saveGrid(folder.path(), legend);
    }
    const std::filesystem::path& path() const { return folder.path(); }

    TempFolder folder;
};

} // namespace fernvale::test
