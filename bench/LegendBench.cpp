// SPDX-License-Identifier: GPL-3.0-or-later
// loadLegend and saveLegend over legends of 1,000 to 100,000 rows.
#include "core/legend/LegendFiles.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

using namespace fernvale;

namespace {

// Unlike the balance bench, every row is a numbered check with no deposits, with amounts from
// -0.25 to -4999.25 cycling every 5000 rows.
Legend makeLegend(std::size_t rows) {
    Legend legend;
    legend.resize(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        legend.setCell(r, LegendColumn::Number, std::to_string(1000 + r));
        legend.setCell(r, LegendColumn::Date, "03/07/2026");
        legend.setCell(r, LegendColumn::Amount, "-" + std::to_string(r % 5000) + ".25");
        legend.setCell(r, LegendColumn::Transaction, "Acme Supply Company   : Account 7734 rent");
    }
    return legend;
}

// The files are saved once before the loop, and the loop times only loadLegend into a fresh
// Legend; when that first save fails the benchmark is skipped and returns before anything is
// timed.
void BM_LoadLegend(benchmark::State& state) {
    test::TempFolder folder;
    if (!saveLegend(folder.path(), makeLegend(std::size_t(state.range(0))))) {
        state.SkipWithError("saveLegend failed");
        return;
    }
    for (auto _ : state) {
        Legend legend;
        if (!loadLegend(folder.path(), legend))
            state.SkipWithError("loadLegend failed");
        benchmark::DoNotOptimize(legend);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The legend is built once; each iteration saves it into the same folder, replacing the previous
// iteration's files.
void BM_SaveLegend(benchmark::State& state) {
    test::TempFolder folder;
    const Legend legend = makeLegend(std::size_t(state.range(0)));
    for (auto _ : state)
        if (!saveLegend(folder.path(), legend))
            state.SkipWithError("saveLegend failed");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// Both run over the same three sizes, so load and save times can be compared row count for row
// count.
BENCHMARK(BM_LoadLegend)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLegend)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
