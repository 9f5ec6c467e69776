// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/CheckRecorder.h"

#include <optional>

namespace fernvale::test {

// Records into a legend in memory and counts what the printing path asked of it; a set failure
// makes the recording fail (a legend that cannot be saved).
class CountingRecorder : public CheckRecorder {
public:
    explicit CountingRecorder(Legend& legend) : m_grid(legend) {}
    Status announce(const std::vector<CheckLegendLine>& checks) override {
        ++announced;
        announcedChecks += checks.size();
        return Ok{};
    }
    void withdraw() override { ++withdrawn; }
    Result<std::vector<std::size_t>> record(const std::vector<CheckLegendLine>& checks) override {
        ++recorded;
        if (failure)
            return *failure;
        return m_grid.record(checks);
    }

    int announced = 0;
    std::size_t announcedChecks = 0;
    int withdrawn = 0;
    int recorded = 0;
    std::optional<Error> failure;

private:
    InMemoryRecorder m_grid;
};

} // namespace fernvale::test
