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

bool isReachableOn(const ScreenRect& window, const ScreenRect& screen) {
    const Wide stripHeight = std::max<Wide>(1, std::min<Wide>(window.height, kReachableStripHeight));
    const Wide stripWidth = std::max<Wide>(1, std::min<Wide>(window.width, kReachableStripWidth));
    return overlap(window.left, window.width, screen.left, screen.width) >= stripWidth &&
           overlap(window.top, stripHeight, screen.top, screen.height) >= stripHeight;
}

} // namespace

ScreenRect bringOntoScreen(const ScreenRect& window, std::span<const ScreenRect> screens) {
    const ScreenRect* nearest = nullptr;
    double nearestDistance = 0; // squared; two squared int gaps overflow even 64 bits
    Wide nearestOverlap = 0;
    for (const ScreenRect& screen : screens) {
        if (!hasArea(screen))
            continue;
        if (isReachableOn(window, screen))
            return window;
        const auto dx = static_cast<double>(gap(window.left, window.width, screen.left, screen.width));
        const auto dy = static_cast<double>(gap(window.top, window.height, screen.top, screen.height));
        const double distance = dx * dx + dy * dy;
        const Wide shared = overlap(window.left, window.width, screen.left, screen.width) *
                            overlap(window.top, window.height, screen.top, screen.height);
        if (!nearest || distance < nearestDistance || (distance == nearestDistance && shared > nearestOverlap)) {
            nearest = &screen;
            nearestDistance = distance;
            nearestOverlap = shared;
        }
    }
    if (!nearest)
        return window;

    const ScreenRect& screen = *nearest;
    ScreenRect moved;
    moved.width = std::clamp(window.width, 0, screen.width);
    moved.height = std::clamp(window.height, 0, screen.height);
    const Wide left = std::clamp<Wide>(window.left, screen.left, Wide{screen.left} + screen.width - moved.width);
    const Wide top = std::clamp<Wide>(window.top, screen.top, Wide{screen.top} + screen.height - moved.height);
    moved.left = static_cast<int>(left);
    moved.top = static_cast<int>(top);
    return moved;
}

} // namespace fernvale
