// SPDX-License-Identifier: GPL-3.0-or-later
// How long the main window takes to load a legend of 1,000 to 100,000 rows when it activates.
#include "core/legend/LegendFiles.h"
#include "core/prefs/CheckFormSettings.h"
#include "support/ScratchInstallation.h"
#include "ui/app/MainWindow.h"
#include "ui/legend/LegendTableModel.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace fernvale;

namespace {

// Every row has the same amount, -12.25, so the load cost grows only with the row count.
void BM_MainWindowLegendReload(benchmark::State& state) {
    Legend legend;
    legend.resize(std::size_t(state.range(0)));
    for (std::size_t r = 0; r < legend.rowCount(); ++r) {
        legend.setCell(r, LegendColumn::Number, std::to_string(1000 + r));
        legend.setCell(r, LegendColumn::Date, "03/07/2026");
        legend.setCell(r, LegendColumn::Amount, "-12.25");
        legend.setCell(r, LegendColumn::Transaction, "Acme Supply Company   : Account 7734 rent");
    }
    // The payee file is empty, so only the legend adds to the window's cost.
    const test::ScratchInstallation installation(legend, "");

    MainWindowContext context;
    context.folder = installation.path();
    context.storedPassphrase = [] { return std::optional<std::string>("x"); };
    // Only the folder and a passphrase are given, which is enough for activation to load the
    // legend.
    MainWindow window(context);
    window.show();
    for (auto _ : state) {
        // Each activation reloads the legend, and processEvents lets that reload finish within the
        // iteration.
        window.activate();
        QApplication::processEvents();
    }
    // The model's row count is checked after the loop, so a reload that failed quietly is reported
    // as an error instead of as a fast time.
    if (window.legendModel()->rowCount() != state.range(0))
        state.SkipWithError("legend not loaded");
}

} // namespace

BENCHMARK(BM_MainWindowLegendReload)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
