// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of start-up: a bare Qt Widgets window of the given size, from the start of the
// process to its first frame on the screen. Reports "shown-ns N" (CLOCK_MONOTONIC) on file
// descriptor 3 and exits.
//
//   bench_bare_window WIDTH HEIGHT
#include "FirstFrame.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(argc > 2 ? std::atoi(argv[1]) : 640, argc > 2 ? std::atoi(argv[2]) : 480);
    fernvale::bench::FirstFrame firstFrame;
    window.winId(); // creates the native window, so that its expose events can be watched
    window.windowHandle()->installEventFilter(&firstFrame);
    window.show();
    return QApplication::exec();
}
