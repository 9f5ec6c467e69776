// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/CheckLegendLine.h"
#include "core/legend/Legend.h"
#include "core/legend/LegendDocument.h"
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

protected:
    // Puts the printed checks into the legend: each into the first free row.
    virtual Result<std::vector<std::size_t>> enter(const std::vector<CheckLegendLine>& checks);
    LegendDocument& legend() { return m_legend; }

private:
    LegendDocument& m_legend;
    std::optional<PrintIntent> m_intent;
};

// How a check printed again is recorded.
enum class ReprintKind {
    // Nothing usable came out: the check is printed again as the same check, and its row stays one
    // row (its date, and so its verification number, may be new).
    SameCheck,
    // The check is spoiled: its row is voided as "Void check" does, and the check printed under a
    // new number gets a row of its own.
    Renumbered,
};

// The legend row of a check printed again, as the user chose it: `shown`, shown at `shownAt`.
struct ReprintTarget {
    ReprintKind kind{ReprintKind::SameCheck};
    std::size_t shownAt{0};
    LegendRow shown;
};

// Records a check printed again in place of the row the user chose, found where it stands when
// the check is recorded. A row that another process changed or removed meanwhile is left as it
// is, and the printed check gets a row of its own.
class ReprintRecorder : public LegendRecorder {
public:
    ReprintRecorder(LegendDocument& legend, const ReprintTarget& target, const LocaleFormat& locale)
        : LegendRecorder(legend), m_kind(target.kind), m_shownAt(target.shownAt), m_shown(target.shown),
          m_locale(locale) {}

protected:
    Result<std::vector<std::size_t>> enter(const std::vector<CheckLegendLine>& checks) override;

private:
    ReprintKind m_kind;
    std::size_t m_shownAt;
    LegendRow m_shown;
    LocaleFormat m_locale;
};

// Records into a legend in memory (a preview of the register, the tests).
class InMemoryRecorder : public CheckRecorder {
public:
    explicit InMemoryRecorder(Legend& legend) : m_legend(legend) {}
    Status announce(const std::vector<CheckLegendLine>&) override { return Ok{}; }
    void withdraw() override {}
    Result<std::vector<std::size_t>> record(const std::vector<CheckLegendLine>& checks) override;

private:
    Legend& m_legend;
};

} // namespace fernvale
