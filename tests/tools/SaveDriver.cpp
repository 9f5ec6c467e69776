// Runs one of Fernvale's saves on an installation folder, as the windows run it, for the tests
// that kill it at every write, sync, rename and removal:
//   fernvale_save_driver archive FOLDER      Archive Data on the legend's "X" rows
//   fernvale_save_driver layout FOLDER TOP   the layout editor's Save, check number box at TOP
// Each run starts as the program does, putting the data folder in order first.

#include "core/legend/Archive.h"
#include "core/legend/DataFolder.h"
#include "core/legend/LegendFiles.h"
#include "core/prefs/CheckFormSettings.h"

#include <cstdio>
#include <string>

using namespace fernvale;

namespace {

int archive(const std::filesystem::path& folder) {
    LegendGrid grid;
    if (Status loaded = loadGrid(folder, grid); !loaded) {
        std::fprintf(stderr, "legend: %s\n", loaded.error().detail.c_str());
        return 1;
    }
    if (!hasRowsToArchive(grid))
        return 0;
    const auto archived = archiveMarkedRows(folder, grid);
    if (!archived) {
        std::fprintf(stderr, "archive: %s\n", archived.error().detail.c_str());
        return 1;
    }
    return 0;
}

int layout(const std::filesystem::path& folder, int top) {
    PreferenceLines lines;
    (void)lines.load(folder / "prefs.dat");
    CheckFormSettings settings;
    applyPreferenceLines(lines, settings, [](const std::string& name) { return std::optional<std::string>(name); });
    settings.boxes[static_cast<int>(CheckFieldId::CheckNumber)].top = top;
    fillPreferenceLines(lines, settings);
    if (Status saved = lines.save(folder / "prefs.dat"); !saved) {
        std::fprintf(stderr, "layout: %s\n", saved.error().detail.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2)
        return 2;
    const std::filesystem::path folder = args[1];
    if (!tidyDataFolder(folder))
        return 1;
    if (args[0] == "archive")
        return archive(folder);
    if (args[0] == "layout" && args.size() == 3)
        return layout(folder, std::stoi(args[2]));
    return 2;
}
