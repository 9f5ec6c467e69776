// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/LegendFiles.h"
#include "core/prefs/CheckFormSettings.h"
#include "support/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace fernvale::test {

// An installation folder of one test's own, removed with everything in it afterwards: a prefs.dat
// (the shipped one unless another is given), a payee list and a legend, written with the code the
// program saves them with.
struct ScratchInstallation {
    explicit ScratchInstallation(const Legend& legend = Legend{}, std::string_view payees = "Acme\r\n",
                                 const PreferenceLines& prefs = defaultPreferenceLines()) {
        made(prefs.save(folder / "prefs.dat"), "prefs.dat");
        folder.write("com.dat", payees);
        made(saveLegend(folder.path(), legend), "the legend");
    }
    const std::filesystem::path& path() const { return folder.path(); }

    TempFolder folder;

private:
    // A scratch folder that cannot be written is no test at all: the run stops and says so.
    static void made(const Status& saved, const char* what) {
        if (!saved) {
            std::fprintf(stderr, "scratch installation: %s could not be written: %s\n", what,
                         saved.error().detail.c_str());
            std::abort();
        }
    }
};

} // namespace fernvale::test
