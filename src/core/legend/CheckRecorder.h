// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/CheckLegendLine.h"
#include "core/legend/LegendDocument.h"
#include "core/legend/LegendGrid.h"
#include "core/legend/PrintIntents.h"
#include "core/text/Result.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace fernvale {

// Where printed checks are recorded. The printing path announces the checks before it hands them
// to the printer, then records them, or withdraws them when nothing was handed over.
class CheckRecorder {
public:
    virtual ~CheckRecorder() = default;
    // Nothing may be printed when this fails.
    [[nodiscard]] virtual Status announce(const std::vector<CheckLegendLine>& checks) = 0;
    // The announced checks never reached the printer.
    virtual void withdraw() = 0;
    // The announced checks were handed over: their rows, in order.
    [[nodiscard]] virtual Result<std::vector<std::size_t>> record(const std::vector<CheckLegendLine>& checks) = 0;
};

// Records into a data folder's legend, with word of the checks in the folder while they print.
class LegendRecorder : public CheckRecorder {
public:
    explicit LegendRecorder(LegendDocument& legend) : m_legend(legend) {}
    Status announce(const std::vector<CheckLegendLine>& checks) override;
    void withdraw() override;
    Result<std::vector<std::size_t>> record(const std::vector<CheckLegendLine>& checks) override;

private:
    LegendDocument& m_legend;
    std::optional<PrintIntent> m_intent;
};

// Records into a grid in memory (a preview of the register, the tests).
class GridRecorder : public CheckRecorder {
public:
    explicit GridRecorder(LegendGrid& legend) : m_legend(legend) {}
    Status announce(const std::vector<CheckLegendLine>&) override { return Ok{}; }
    void withdraw() override {}
    Result<std::vector<std::size_t>> record(const std::vector<CheckLegendLine>& checks) override;

private:
    LegendGrid& m_legend;
};

} // namespace fernvale
