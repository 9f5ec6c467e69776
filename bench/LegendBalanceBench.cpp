// SPDX-License-Identifier: GPL-3.0-or-later
// Validation and Calc Balance over legends of 1,000 to 100,000 rows; Sort over 100,000 archive
// lines.
#include "core/legend/Archive.h"
#include "core/legend/LegendBalance.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace fernvale;

namespace {

// Row r is a deposit "D" when r is a multiple of 10, otherwise check number 1000 + r; the amount
// is r % 5000 plus .25, negative for checks. For example, row 12 holds "-12.25" and row 20 holds
// "20.25".
Legend makeLegend(std::size_t rows) {
    Legend legend;
    legend.resize(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        const bool deposit = r % 10 == 0;
        legend.setCell(r, LegendColumn::Number, deposit ? "D" : std::to_string(1000 + r));
        legend.setCell(r, LegendColumn::Date, "03/07/2026");
        legend.setCell(r, LegendColumn::Amount, (deposit ? "" : "-") + std::to_string(r % 5000) + ".25");
        legend.setCell(r, LegendColumn::Transaction, "Acme Supply Company   : Account 7734 rent");
    }
    return legend;
}

// The legend is built before the loop, so only validation, the balance and the formatting of its
// sum are timed; range(0) is the row count.
void BM_ValidateAndBalance(benchmark::State& state) {
    Legend legend = makeLegend(std::size_t(state.range(0)));
    const LocaleFormat locale = LocaleFormat::enUS();
    for (auto _ : state) {
        const ErrorRowSet errors = findEntryErrorRows(legend);
        const BalanceResult result = calculateBalance(legend, locale);
        benchmark::DoNotOptimize(errors);
        benchmark::DoNotOptimize(formatMoney(result.sum, locale));
    }
    // Items are rows times iterations, so the report shows rows per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ValidateAndBalance)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Numbers cycle through 100 to 9099, months 1 to 12, days 1 to 28 and years 1995 to 2024, so the
// sort sees mixed dates. For example, i = 1 gives number 101 and date 08/14/1996.
std::vector<std::string> makeArchive(std::size_t lines) {
    std::vector<std::string> out;
    out.reserve(lines);
    for (std::size_t i = 0; i < lines; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "%4zu  %02zu/%02zu/%04zu  %9s  Acme Supply Company   : line %zu",
                      100 + i % 9000, 1 + (i * 7) % 12, 1 + (i * 13) % 28, 1995 + (i * 31) % 30, "-45.00", i);
        out.emplace_back(line);
    }
    return out;
}

// The copy is made with timing paused; it is needed because sortArchiveLines takes its input by
// move, and without it later iterations would sort what the first one left.
void BM_SortArchive(benchmark::State& state) {
    const std::vector<std::string> lines = makeArchive(std::size_t(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> copy = lines;
        state.ResumeTiming();
        benchmark::DoNotOptimize(sortArchiveLines(std::move(copy)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortArchive)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
