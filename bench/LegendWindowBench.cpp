// SPDX-License-Identifier: GPL-3.0-or-later
// Calc Balance on the main window over a 100,000-row legend: the core's sum plus the table
// model's refresh and the validation colours, under the offscreen platform.
#include "core/legend/LegendFiles.h"
#include "core/prefs/CheckFormSettings.h"
#include "support/ScratchInstallation.h"
#include "support/UiTestSupport.h"
#include "ui/app/MainWindow.h"
#include "ui/legend/LegendController.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace fernvale;

namespace {

// Dates are left empty and the transactions carry no memo; every amount is negative, cycling from
// -0.25 to -4999.25.
void BM_CalcBalanceButton(benchmark::State& state) {
    Legend legend;
    legend.resize(std::size_t(state.range(0)));
    for (std::size_t r = 0; r < legend.rowCount(); ++r) {
        legend.setCell(r, LegendColumn::Number, std::to_string(1000 + r));
        legend.setCell(r, LegendColumn::Amount, "-" + std::to_string(r % 5000) + ".25");
        legend.setCell(r, LegendColumn::Transaction, "Acme Supply Company");
    }
    // The second argument is the payee file's text, here a single "Acme" line.
    const test::ScratchInstallation installation(legend, "Acme\r\n");
    MainWindowContext context;
    context.folder = installation.path();
    // The date, the passphrase and the font lookup are fixed, and the system-wide hot key is off,
    // so the run does not depend on the machine's clock, stored secrets or installed fonts.
    context.today = [] { return Date{2026, 3, 7}; };
    context.storedPassphrase = [] { return std::optional<std::string>("secret"); };
    context.findFont = [](const std::string& name) { return std::optional<std::string>(name); };
    context.systemWideHotKey = false;
    MainWindow window(std::move(context));
    window.show();
    // The window is activated before the loop, so the legend's load is not part of the timing.
    window.activate();
    test::RecordingMessages messages;
    for (auto _ : state) {
        window.legendController()->calculateBalance();
        // Processing events inside the loop makes any work that calculateBalance posts to the
        // event loop count toward each iteration.
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CalcBalanceButton)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Offscreen is forced even when another platform is named.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
