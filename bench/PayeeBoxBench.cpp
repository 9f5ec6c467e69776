// SPDX-License-Identifier: GPL-3.0-or-later
// What a long payee list adds to the main window's start: the window made, shown and settled
// over com.dat files of 1 to 100,000 entries (the 1-entry run is the window's own cost), and
// the first typed letter completed against the whole list.
#include "support/ScratchInstallation.h"
#include "ui/app/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <string>

using namespace fernvale;

namespace {

// "Payee 000123;Memo 123" lines, every tenth without a memo. The first has one: the box shows the
// first entry while it fills, and its memo is what the completion of names never matches.
std::string payeeFile(std::int64_t count) {
    std::string file;
    for (std::int64_t i = 0; i < count; ++i) {
        std::string number = std::to_string(i);
        file += "Payee " + std::string(6 - std::min<std::size_t>(6, number.size()), '0') + number;
        if (i % 10 != 9)
            file += ";Memo " + number;
        file += "\r\n";
    }
    return file;
}

MainWindowContext contextFor(const test::ScratchInstallation& installation) {
    MainWindowContext context;
    context.folder = installation.path();
    context.storedPassphrase = [] { return std::optional<std::string>("x"); };
    return context;
}

void BM_MainWindowStartWithPayees(benchmark::State& state) {
    const test::ScratchInstallation installation(Legend{}, payeeFile(state.range(0)));
    for (auto _ : state) {
        MainWindow window(contextFor(installation));
        window.show();
        QApplication::processEvents();
        if (window.findChild<QComboBox*>(QStringLiteral("payeeCombo"))->count() != state.range(0))
            state.SkipWithError("payee list not loaded");
    }
}

void typeKey(QLineEdit* box, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(box, &release);
}

// The first letter typed after the start, which completes to a name near the end of the list:
// the completer searches the whole list once (later letters reuse what it found). One keystroke
// per window, so each run starts with nothing cached.
void BM_PayeeCompletionFirstKeystroke(benchmark::State& state) {
    const test::ScratchInstallation installation(Legend{}, payeeFile(state.range(0)));
    MainWindow window(contextFor(installation));
    window.show();
    QApplication::processEvents();
    QLineEdit* box = window.findChild<QComboBox*>(QStringLiteral("payeeCombo"))->lineEdit();
    box->setFocus();
    // The last name's first letters but its last: its first completion lies ten entries back.
    const std::string number = std::to_string(state.range(0) - 1);
    const QString prefix = QString::fromStdString("payee " + std::string(6 - number.size(), '0') + number).chopped(1);
    box->setText(prefix.chopped(1));
    for (auto _ : state)
        typeKey(box, Qt::Key_unknown, prefix.right(1));
    if (box->text().size() != prefix.size() + 1 || box->selectedText().size() != 1)
        state.SkipWithError("no completion");
}

} // namespace

BENCHMARK(BM_MainWindowStartWithPayees)->Arg(1)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayeeCompletionFirstKeystroke)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Offscreen unless another platform is named (xcb on a private X display, as the desktop runs).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
