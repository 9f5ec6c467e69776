// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/CheckLegendLine.h"
#include "core/legend/Legend.h"
#include "core/legend/LegendFiles.h"
#include "core/text/Result.h"
#include "core/text/TextFile.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace fernvale {

// The legend of one data folder, as one process knows it: the only way Fernvale reads and writes
// sgrid.dat and sgridc.dat (and alegend.dat with them). Other processes may change the files at
// any time, so every change is made under the folder's lock against the files as they are then
// (read again when they changed since this process read them) and saved before the lock goes: a
// process never writes back rows it did not change, and never takes a row another one filled.
class LegendDocument {
public:
    // What reading does with files that are not a legend.
    enum class Opening {
        // Missing or damaged files are the error (fernvale-check: nothing is printed then).
        Refuse,
        // The window's opening: both files missing is an empty legend; damaged files are kept
        // aside under dated names and an empty legend takes their place (see openLegend).
        Repair,
    };
    explicit LegendDocument(std::filesystem::path folder, Opening opening = Opening::Refuse);

    const std::filesystem::path& folder() const { return m_folder; }
    // The legend as this process last read or wrote it; empty (21 blank rows) until then.
    const Legend& legend() const { return m_legend; }
    bool isLoaded() const { return m_loaded; }
    // Counts every change of legend(), by this process or read from the files.
    std::uint64_t revision() const { return m_revision; }
    // Called after every change of legend(), by this process or read from the files.
    void setChangeListener(std::function<void()> listener) { m_listener = std::move(listener); }
    // Where damaged files were kept aside, since the last call (Repair only).
    std::optional<LegendOpening> takeRepairReport();

    // True when the files are not as this process last read or wrote them (a stat, no read).
    bool changedOnDisk() const;
    // Reads the files when they changed since they were last read (or were never read). True when
    // legend() was read again; on failure legend() stays as it was.
    [[nodiscard]] Result<bool> refresh();

    // An edit of the legend as the files hold it now. It may add whole files to the same save
    // (Archive Data: the archive). Returning an error abandons the change: nothing is written.
    // While it runs, legend() is still the legend it was given a copy of.
    using Edit = std::function<Status(Legend& legend, std::vector<FileContent>& alongside)>;
    // The one way the legend is written: under the folder's lock the files are read again when
    // they changed, the edit is applied to them and the result is saved as one change. Nothing is
    // written when the edit changed nothing. On failure the files are as they were, and legend() is
    // what they hold.
    [[nodiscard]] Status change(const Edit& edit);
    // The same for an edit of the legend alone.
    [[nodiscard]] Status change(const std::function<Status(Legend& legend)>& edit);

    // Records printed checks in the first free rows of the legend as it is now; returns their rows.
    [[nodiscard]] Result<std::vector<std::size_t>> recordChecks(const std::vector<CheckLegendLine>& lines);

    // After a take-over replaced the files with an older installation's: this process writes
    // nothing any more.
    void stopWriting() { m_stopped = true; }

private:
    // With the lock held: reads the files when they changed, replacing legend().
    Result<bool> readIfChanged();
    void changed();

    std::filesystem::path m_folder;
    Opening m_opening;
    Legend m_legend;
    LegendFilesStamp m_stamp;
    bool m_loaded = false;
    bool m_stopped = false;
    std::uint64_t m_revision = 0;
    std::optional<LegendOpening> m_repair;
    std::function<void()> m_listener;
};

// Where the user's edit of a row lands when other processes may have changed the legend since the
// row was shown: the row shown at `shownAt` holding `shown`.
struct RowEditPlace {
    std::size_t row{0};
    // The row was changed by another process: theirs stays at `row`, and the edited version was
    // put in a new row below it (conflictRow), so that neither is lost.
    std::optional<std::size_t> conflictRow;
};

// The row that was shown at `shownAt` holding `shown`: that index when it holds it still, else the
// nearest row holding the same cells (rows above it were added or removed); nothing when no row
// does (it was changed or removed).
std::optional<std::size_t> locateShownRow(const Legend& legend, std::size_t shownAt, const LegendRow& shown);

// Puts the user's `edited` version of the row shown as `shown` into the legend. When the row
// cannot be found as shown, it stays as the other process left it and `edited` goes into a new row
// next to it (at the end when the row is gone).
RowEditPlace applyRowEdit(Legend& legend, std::size_t shownAt, const LegendRow& shown, const LegendRow& edited);

} // namespace fernvale
