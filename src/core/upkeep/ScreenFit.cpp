// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/upkeep/ScreenFit.h"

#include <algorithm>
#include <cstdint>

namespace fernvale {
namespace {

// 64-bit throughout: a stored position near the end of int must not overflow when its width is
// added.
using Wide = std::int64_t;

Wide overlap(Wide aStart, Wide aLength, Wide bStart, Wide bLength) {
    return std::max<Wide>(0, std::min(aStart + aLength, bStart + bLength) - std::max(aStart, bStart));
}

Wide gap(Wide aStart, Wide aLength, Wide bStart, Wide bLength) {
    if (aStart + aLength <= bStart)
        return bStart - (aStart + aLength);
    if (bStart + bLength <= aStart)
        return aStart - (bStart + bLength);
    return 0;
}

bool hasArea(const ScreenRect& rect) {
    return rect.width > 0 && rect.height > 0;
}

// The screen the window is on: the most shared area, else the shortest distance.
const ScreenRect* screenOf(const ScreenRect& frame, std::span<const ScreenRect> screens) {
    const ScreenRect* chosen = nullptr;
    Wide chosenShared = 0;
    double chosenDistance = 0; // squared; two squared int gaps overflow even 64 bits
    for (const ScreenRect& screen : screens) {
        if (!hasArea(screen))
            continue;
        const Wide shared = overlap(frame.left, frame.width, screen.left, screen.width) *
                            overlap(frame.top, frame.height, screen.top, screen.height);
        const auto dx = static_cast<double>(gap(frame.left, frame.width, screen.left, screen.width));
        const auto dy = static_cast<double>(gap(frame.top, frame.height, screen.top, screen.height));
        const double distance = dx * dx + dy * dy;
        if (!chosen || shared > chosenShared || (shared == 0 && chosenShared == 0 && distance < chosenDistance)) {
            chosen = &screen;
            chosenShared = shared;
            chosenDistance = distance;
        }
    }
    return chosen;
}

// One side: its length on the screen, then its start.
void placeSide(int start, int length, int smallest, int screenStart, int screenLength, int& placedStart,
               int& placedLength) {
    placedLength = std::max(std::min(length, screenLength), std::min(length, smallest));
    const Wide last = Wide{screenStart} + screenLength - placedLength;
    placedStart =
        placedLength <= screenLength ? static_cast<int>(std::clamp<Wide>(start, screenStart, last)) : screenStart;
}

} // namespace

ScreenRect placeOnScreen(const ScreenRect& frame, const ScreenSize& smallest, std::span<const ScreenRect> screens) {
    const ScreenRect* screen = screenOf(frame, screens);
    if (!screen)
        return frame;
    ScreenRect placed;
    placeSide(frame.left, frame.width, smallest.width, screen->left, screen->width, placed.left, placed.width);
    placeSide(frame.top, frame.height, smallest.height, screen->top, screen->height, placed.top, placed.height);
    return placed;
}

} // namespace fernvale
