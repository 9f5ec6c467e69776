// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>

namespace fernvale {

// The desktop as Fernvale's messages use it: its centre and the mouse pointer. Tests substitute
// a recording implementation to check where the pointer was sent.
class DesktopPointer {
public:
    virtual ~DesktopPointer() = default;
    virtual void moveTo(QPoint globalPosition) = 0;
    // The desktop spanning all screens.
    virtual QRect desktopRect() const = 0;

    QPoint desktopCentre() const {
        const QRect r = desktopRect();
        return QPoint(r.x() + r.width() / 2, r.y() + r.height() / 2);
    }

    // The implementation in use; the screen's by default.
    static DesktopPointer& instance();
    // Replaces the implementation (tests); nullptr restores the screen's.
    static void setInstance(DesktopPointer* pointer);
};

} // namespace fernvale
