// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <ctime>

namespace fernvale::bench {

// Reports the moment after the window's first expose was handled, that is after its first
// frame was painted and flushed, as "shown-ns N" (CLOCK_MONOTONIC) on file descriptor 3, and ends
// the run. Installed on a window's native window (QWidget::windowHandle) before it is shown.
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

} // namespace fernvale::bench
