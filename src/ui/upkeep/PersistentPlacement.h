// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/upkeep/WindowSettings.h"

class QWidget;

namespace fernvale {

// Where a persistent window stands now: its frame's top-left corner and its size, in screen
// pixels; for a maximized window, the normal rectangle it returns to. A window that was not shown
// in this run knows no place of its own: its placement is empty, so the file keeps what it held.
WindowPlacement capturePlacement(const QWidget& window);

// Moves and sizes a window (before it is shown) as stored. A field the file did not hold keeps
// the window's design value. The window is then kept on its screen (keepOnScreen): wholly on it
// where it fits, its top-left corner on it where it does not.
void applyPlacement(QWidget& window, const WindowPlacement& placement);

} // namespace fernvale
