// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform/DesktopPointer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace fernvale {
namespace {

class ScreenPointer : public DesktopPointer {
public:
    void moveTo(QPoint globalPosition) override { QCursor::setPos(globalPosition); }
    QRect desktopRect() const override {
        // Starts as a null rectangle, which uniting replaces; e.g. two 1920x1080 screens side by
        // side give 3840x1080.
        QRect united;
        for (const QScreen* screen : QGuiApplication::screens())
            united = united.united(screen->geometry());
        return united;
    }
};

DesktopPointer* g_override = nullptr;

} // namespace

DesktopPointer& DesktopPointer::instance() {
    static ScreenPointer screen;
    // An override from setInstance takes precedence; the screen object is built on the first call
    // either way.
    return g_override ? *g_override : screen;
}

void DesktopPointer::setInstance(DesktopPointer* pointer) {
    g_override = pointer;
}

} // namespace fernvale
