// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the real main window, measured: the program starts through the very function
// src/app/main.cpp runs (runFernvale: store start-up, single instance, the window's context, the
// session guard) and reports on file descriptor 3 when the window showed its first frame with the legend loaded:
// "shown-ns N" (CLOCK_MONOTONIC) and "size W H", then exits. Run a copy placed in an
// installation folder, with a passphrase record appended, as Fernvale itself runs.
//
//   bench_main_window_startup [--memory]
//
// --memory waits until the first validation and balance have run, then reports "rss-kb N" and
// "heap-bytes N" (the allocator's bytes in use) instead of the time.
#include "ui/app/MainWindow.h"
#include "ui/app/ProgramStart.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

long long nowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

long long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atoll(line.c_str() + 6);
    return -1;
}

// Waits for the window's first exposed frame and for the legend's first load, whichever comes
// last; a legend loaded after the first frame is painted before the moment is taken.
class FirstFrame : public QObject {
public:
    FirstFrame(fernvale::MainWindow& window, bool memory) : m_window(window), m_memory(memory) {
        connect(&window, &fernvale::MainWindow::legendReloaded, this, [this] {
            if (!m_loaded) {
                m_loaded = true;
                if (m_exposed) {
                    m_window.repaint();
                    finish();
                }
            }
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && !m_exposed && static_cast<QWindow*>(watched)->isExposed()) {
            m_exposed = true;
            if (m_loaded)
                QTimer::singleShot(0, this, [this] { finish(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void finish() {
        if (m_finished)
            return;
        m_finished = true;
        if (!m_memory) {
            const long long shown = nowNs();
            dprintf(3, "shown-ns %lld\nsize %d %d\n", shown, m_window.width(), m_window.height());
            QApplication::exit(0);
            return;
        }
        // Validation and the balance run 250 milliseconds after the legend loaded.
        QTimer::singleShot(1000, this, [] {
            const struct mallinfo2 heap = mallinfo2();
            dprintf(3, "rss-kb %lld\nheap-bytes %zu\n", residentKb(), heap.uordblks + heap.hblkhd);
            QApplication::exit(0);
        });
    }

    fernvale::MainWindow& m_window;
    bool m_memory;
    bool m_exposed = false;
    bool m_loaded = false;
    bool m_finished = false;
};

} // namespace

int main(int argc, char* argv[]) {
    const bool memory = argc > 1 && std::strcmp(argv[1], "--memory") == 0;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (memory)
        args.erase(args.begin());

    // Fernvale's own start; the window is watched from before it shows.
    return fernvale::runFernvale(argc, argv, args, [memory](fernvale::MainWindow& window) {
        auto* firstFrame = new FirstFrame(window, memory);
        firstFrame->setParent(&window);
        window.winId(); // creates the native window, so that its expose events can be watched
        window.windowHandle()->installEventFilter(firstFrame);
    });
}
