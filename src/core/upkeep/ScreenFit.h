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

// How much of a window must lie on one screen for the user to reach it: a strip this wide and
// this tall of its top edge (less for a smaller window).
inline constexpr int kReachableStripWidth = 64;
inline constexpr int kReachableStripHeight = 24;

// A restored window rectangle that the user can reach on some screen comes back unchanged.
// Otherwise (the screen it stood on is gone, or its title edge lies above every screen) it is
// moved the shortest way onto the nearest screen, shrunk to fit where it is larger than that
// screen. Screens without area are ignored; with none left the rectangle comes back unchanged.
ScreenRect bringOntoScreen(const ScreenRect& window, std::span<const ScreenRect> screens);

} // namespace fernvale
