// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

namespace fernvale {

// A rectangle in desktop coordinates (screen pixels), x growing right and y growing down; the
// desktop may extend to negative coordinates left of or above the primary screen.
struct ScreenRect {
    int left{0};
    int top{0};
    int width{0};
    int height{0};

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// A width and height in screen pixels.
struct ScreenSize {
    int width{0};
    int height{0};
};

// Where a restored window goes: `frame` is the window with its frame as stored, `smallest` the
// smallest size that frame can take (its stored size, for a window of fixed size).
//
// The window belongs to the screen it shares the most area with, or to the nearest screen when it
// shares none (the earlier in the list on a tie, so the primary screen when it is listed first).
// A side longer than that screen's shrinks to the screen's, never below `smallest`; the window is
// then moved the shortest way to lie wholly on the screen. Along a side that still does not fit,
// it starts at the screen's left or top edge, so its top-left corner and as much of its title bar
// as the screen holds stay in view. Screens without area are ignored; with none left the frame
// comes back unchanged.
ScreenRect placeOnScreen(const ScreenRect& frame, const ScreenSize& smallest, std::span<const ScreenRect> screens);

} // namespace fernvale
