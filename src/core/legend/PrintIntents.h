// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/CheckLegendLine.h"
#include "core/legend/LegendDocument.h"
#include "core/text/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fernvale {

// Word of checks on their way to the printer, written to the data folder before the job is handed
// over and removed once they are recorded: a process killed between the two leaves it behind, and
// the next Fernvale process finds checks that may have been printed but were not recorded. The
// writer holds a lock on the file while it lives, so another process can tell a check still being
// printed from one whose printer died.
class PrintIntent {
public:
    // Written and synced before it returns; nothing may be printed when it fails.
    [[nodiscard]] static Result<PrintIntent> announce(const std::filesystem::path& folder,
                                                      const std::vector<CheckLegendLine>& checks);
    PrintIntent(PrintIntent&& other) noexcept;
    PrintIntent& operator=(PrintIntent&& other) noexcept;
    PrintIntent(const PrintIntent&) = delete;
    PrintIntent& operator=(const PrintIntent&) = delete;
    // Without withdraw() or settle(), the file stays for the next process to find.
    ~PrintIntent();

    // Nothing was handed to the printer, or the checks are recorded: the word goes.
    void remove();

private:
    PrintIntent(std::filesystem::path file, int fd) : m_file(std::move(file)), m_fd(fd) {}
    std::filesystem::path m_file;
    int m_fd = -1;
};

// Checks that a process announced and never recorded: its intent file and the checks of it that
// neither the legend nor the archive holds.
struct UnrecordedChecks {
    std::filesystem::path file;
    std::vector<CheckLegendLine> checks;
};

// The intents of the folder that no living process holds, less the checks the legend or the
// archive holds already (a kill between recording and removing the word). Intents left with no
// unrecorded check, and unreadable ones (a kill while the word was written, before any printing),
// are removed. `legend` is the legend as it is now.
[[nodiscard]] Result<std::vector<UnrecordedChecks>> findUnrecordedChecks(const std::filesystem::path& folder,
                                                                         const Legend& legend);

// Records the checks of an intent that are still not recorded, then removes it; another process
// that did so first leaves nothing to do. Returns the rows recorded.
[[nodiscard]] Result<std::vector<std::size_t>> recordUnrecordedChecks(LegendDocument& legend,
                                                                      const UnrecordedChecks& unrecorded);
// Removes an intent whose checks the user says were never printed.
[[nodiscard]] Status dropUnrecordedChecks(const UnrecordedChecks& unrecorded);

// "check 1031 may have been printed but was not recorded (03/07/2026, -12.00, Acme)"
std::string unrecordedCheckText(const CheckLegendLine& check);

} // namespace fernvale
