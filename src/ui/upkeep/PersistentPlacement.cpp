// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/upkeep/PersistentPlacement.h"

#include "core/upkeep/ScreenFit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <vector>

namespace fernvale {

WindowPlacement capturePlacement(const QWidget& window) {
    WindowPlacement placement;
    const bool isMaximized = window.isMaximized();
    // pos() is the frame's corner, as move() takes it; a maximized window keeps its normal one.
    const QRect normal = isMaximized ? window.normalGeometry() : QRect(window.pos(), window.size());
    placement.left = normal.left();
    placement.top = normal.top();
    if (normal.width() > 0)
        placement.width = normal.width();
    if (normal.height() > 0)
        placement.height = normal.height();
    placement.isMaximized = isMaximized;
    return placement;
}

void applyPlacement(QWidget& window, const WindowPlacement& placement) {
    // The window's layout gives its design size (and fixes it, for a fixed-size window).
    if (window.layout())
        window.layout()->activate();
    const QPoint designCorner = window.pos();
    const QSize designSize = window.size();
    ScreenRect wanted{placement.left.value_or(designCorner.x()), placement.top.value_or(designCorner.y()),
                      placement.width.value_or(designSize.width()), placement.height.value_or(designSize.height())};
    // A fixed-size window keeps its size whatever the file says.
    if (window.minimumSize() == window.maximumSize()) {
        wanted.width = designSize.width();
        wanted.height = designSize.height();
    }
    std::vector<ScreenRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        screens.push_back({area.left(), area.top(), area.width(), area.height()});
    }
    const ScreenRect onScreen = bringOntoScreen(wanted, screens);
    if (placement.width || placement.height || onScreen.width != wanted.width || onScreen.height != wanted.height)
        window.resize(onScreen.width, onScreen.height);
    if (placement.left || placement.top || onScreen.left != wanted.left || onScreen.top != wanted.top)
        window.move(onScreen.left, onScreen.top);
    if (placement.isMaximized.value_or(false))
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

} // namespace fernvale
