// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/upkeep/PersistentPlacement.h"

#include "ui/widgets/ScreenFitting.h"

#include <QLayout>
#include <QWidget>

namespace fernvale {

WindowPlacement capturePlacement(const QWidget& window) {
    WindowPlacement placement;
    if (!hasBeenShown(window))
        return placement; // its corner and size are design values, not the user's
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
    keepOnScreen(window);
    // The window's layout gives its design size (and fixes it, for a fixed-size window).
    if (window.layout())
        window.layout()->activate();
    const QPoint designCorner = window.pos();
    const QSize designSize = window.size();
    const QPoint corner(placement.left.value_or(designCorner.x()), placement.top.value_or(designCorner.y()));
    QSize size(placement.width.value_or(designSize.width()), placement.height.value_or(designSize.height()));
    // A fixed-size window keeps its size whatever the file says.
    if (window.minimumSize() == window.maximumSize())
        size = designSize;
    size = size.boundedTo(window.maximumSize()).expandedTo(window.minimumSize());
    if (size != designSize)
        window.resize(size);
    // A window with no stored place is left where the window manager puts it; one with a stored
    // place goes there, kept on its screen.
    if (placement.left || placement.top)
        fitOnScreen(window, corner, size);
    if (placement.isMaximized.value_or(false))
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

} // namespace fernvale
