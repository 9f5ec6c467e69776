// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of start-up: a bare Qt Widgets window of the given size, from the start of the
// process to its first frame on the screen. Reports "shown-ns N" (CLOCK_MONOTONIC) on file
// descriptor 3 and exits.
//
//   bench_bare_window WIDTH HEIGHT
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Reports the moment after the window's first expose was handled, that is after its first
// frame was painted and flushed, and ends the run.
class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && !m_seen && static_cast<QWindow*>(watched)->isExposed()) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                timespec ts{};
                clock_gettime(CLOCK_MONOTONIC, &ts);
                dprintf(3, "shown-ns %lld\n", static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec);
                QApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(argc > 2 ? std::atoi(argv[1]) : 640, argc > 2 ? std::atoi(argv[2]) : 480);
    FirstFrame firstFrame;
    window.winId(); // creates the native window, so that its expose events can be watched
    window.windowHandle()->installEventFilter(&firstFrame);
    window.show();
    return QApplication::exec();
}
