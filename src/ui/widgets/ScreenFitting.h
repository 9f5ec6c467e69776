// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QScrollArea>
#include <QSize>

class QLayout;
class QWidget;

namespace fernvale {

// Keeping windows on the screen. The rule of where a window goes lives in the core
// (placeOnScreen); these functions give it Qt's screens and the window's frame.

// Moves a top-level window so that, with its frame, it lies wholly on the screen it is on where it
// fits there, shrinking a side that is longer than the screen no further than the window's
// minimum size; otherwise its top-left corner stays on the screen. `frameCorner` is where its
// frame's corner is wanted (as move() takes it) and `size` the size wanted for the window itself.
// Before the window was first shown its frame is not known and room is left for a usual one.
void fitOnScreen(QWidget& window, QPoint frameCorner, QSize size);

// Watches a top-level window: each time Fernvale opens it, it is fitted on its screen as
// fitOnScreen says, and once more when the window manager has framed it (its frame is known then). With `atNaturalSize`
// it first takes its layout's natural size as it opens, or as much of it as the screen holds.
void keepOnScreen(QWidget& window, bool atNaturalSize = false);

// Whether a watched window has been shown in this run.
bool hasBeenShown(const QWidget& window);

// A frameless scroll area whose natural size is that of what it holds, so a window around it
// shows that whole where the screen has room; it scrolls when the window is smaller.
class FittingScrollArea : public QScrollArea {
public:
    explicit FittingScrollArea(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// Puts the contents of a widget laid out by a layout into a scroll area that fills it, so the
// widget can be made smaller than they are; `keptInView`, a part of the layout (a row of
// buttons), stays below the scroll area. Returns the scroll area, or null without a layout.
QScrollArea* scrollContents(QWidget& widget, QLayout* keptInView = nullptr);

// Puts the contents of a window laid out by a layout into a scroll area: the window shows them
// whole where the screen has room and scrolls them where it has not. `keptInView`, a part of the
// window's layout (its row of buttons), stays below the scroll area, always in view. Each time it
// opens the window takes its natural size, or as much of it as its screen holds, and is kept on
// the screen (keepOnScreen).
void scrollWhenScreenIsSmall(QWidget& window, QLayout* keptInView = nullptr);

} // namespace fernvale
