// SPDX-License-Identifier: GPL-3.0-or-later
// How long one check takes from the entry to the page: composing it (with the written amount
// fitted in the real font), filling the band and running the page engine, once to the recording
// surface and once to a 600-dpi PDF through Qt.
#include "core/print/CheckPrinting.h"
#include "core/print/RecordingSurface.h"
#include "qt/platform/QtTextMeasurer.h"
#include "qt/print/QtPrintSurface.h"
#include "support/TempFolder.h"

#include <QGuiApplication>
#include <QPrinter>
#include <benchmark/benchmark.h>

using namespace fernvale;

namespace {

// The one font used both to fit the written amount when composing and to fill the band, so the
// text is measured in the font it is drawn in.
const FontSpec kFont{"DejaVu Sans", 10};

// The form settings with verification and signature switched on, matching the verification line
// and signature picture that printOne supplies; the font name is copied from kFont so the form and
// the measurer name the same family.
CheckFormSettings settings() {
    CheckFormSettings s;
    s.fontName = kFont.family;
    s.useVerification = true;
    s.useSignature = true;
    return s;
}

// One check through the whole path: compose it from the entry, fill the report, build its legend
// line and print it while recording into the caller's legend.
void printOne(PrintSurface& surface, const FontMeasurer& measurer, Legend& legend) {
    const CheckEntry entry{"1234.56", "Acme Supply Company", "Account 7734 rent", "1001", Date{2026, 3, 7}};
    const CheckFormSettings s = settings();
    auto check =
        composeCheckForPrint(entry, s.checkOptions(), LocaleFormat::enUS(), s.writtenAmountLength(), kFont, measurer);
    CheckReport report;
    // A 91 by 31 picture, so the signature part has pixels to draw.
    report.signature().picture = Bitmap(91, 31, 0xFF203040u);
    fillCheckForPrint(report, s, kFont, *check, "MD5 VeriSig: 0123456789ABCDEF0123456789ABCDEF");
    const auto line = makeCheckLegendLine(*check, entry.date, "", LegendSwitches{true, false}, LocaleFormat::enUS());
    InMemoryRecorder recorder(legend);
    auto outcome = printAndRecordCheck(report, Orientation::Portrait, PrintPlacement{}, surface, *line, &recorder);
    benchmark::DoNotOptimize(outcome);
}

// The measurer is made once, outside the timed loop; the surface and the legend are new in each
// iteration, so no run starts from an earlier run's state.
void BM_CheckToRecordingSurface(benchmark::State& state) {
    const QtFontMeasurer measurer;
    for (auto _ : state) {
        RecordingSurface surface(RecordingSurface::letterPage(600));
        Legend legend;
        printOne(surface, measurer, legend);
    }
}
BENCHMARK(BM_CheckToRecordingSurface)->Unit(benchmark::kMicrosecond);

// The printer is made inside the loop, so its setup and the writing of the PDF are timed; each
// iteration writes over the same file in the temporary folder.
void BM_CheckToPdf600(benchmark::State& state) {
    test::TempFolder folder;
    const QString file = QString::fromStdString((folder / "check.pdf").string());
    const QtFontMeasurer measurer;
    for (auto _ : state) {
        auto printer = makePdfPrinter(file, 600);
        QtPrintSurface surface(*printer);
        Legend legend;
        printOne(surface, measurer, legend);
    }
}
BENCHMARK(BM_CheckToPdf600)->Unit(benchmark::kMillisecond);

} // namespace

// The QGuiApplication must exist before any benchmark runs, because the Qt measurer and QPrinter
// need it; offscreen is used only when no platform is named.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
