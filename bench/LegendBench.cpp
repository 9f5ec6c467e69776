// SPDX-License-Identifier: GPL-3.0-or-later
// loadGrid and saveGrid over legends of 1,000 to 100,000 rows.
#include "core/legend/LegendFiles.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

using namespace fernvale;

namespace {

LegendGrid makeGrid(std::size_t rows) {
    LegendGrid grid;
    grid.resize(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        grid.setCell(r, LegendColumn::Number, std::to_string(1000 + r));
        grid.setCell(r, LegendColumn::Date, "03/07/2026");
        grid.setCell(r, LegendColumn::Amount, "-" + std::to_string(r % 5000) + ".25");
        grid.setCell(r, LegendColumn::Transaction, "Acme Supply Company   : Account 7734 rent");
    }
    return grid;
}

void BM_LoadGrid(benchmark::State& state) {
    test::TempFolder folder;
    if (!saveGrid(folder.path(), makeGrid(std::size_t(state.range(0))))) {
        state.SkipWithError("saveGrid failed");
        return;
    }
    for (auto _ : state) {
        LegendGrid grid;
        if (!loadGrid(folder.path(), grid))
            state.SkipWithError("loadGrid failed");
        benchmark::DoNotOptimize(grid);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SaveGrid(benchmark::State& state) {
    test::TempFolder folder;
    const LegendGrid grid = makeGrid(std::size_t(state.range(0)));
    for (auto _ : state)
        if (!saveGrid(folder.path(), grid))
            state.SkipWithError("saveGrid failed");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_LoadGrid)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveGrid)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
