// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace fernvale {

// Layout positions are pixels at the logical 96 pixels per inch, whatever the monitor reports:
// prefs.dat from older installations holds 96-dpi pixels.
inline constexpr int kScreenDpi = 96;

// Resolutions are taken within 1 to this many dots per inch (a value outside counts as the
// nearer end), far above any printer, so that no conversion overflows whatever it is given.
inline constexpr int kMaxDpi = 1 << 20;

// The page engine keeps every device coordinate within this many dots either side of 0: far
// beyond any page at any resolution, and small enough that sums and widths of two coordinates
// never overflow an int.
inline constexpr int kMaxDeviceCoordinate = 1 << 28;

// dots clamped to -kMaxDeviceCoordinate to kMaxDeviceCoordinate.
int clampDeviceCoordinate(std::int64_t dots);

// numerator / denominator rounded to the nearest integer, a tie going to the even neighbour.
// The denominator must be positive.
std::int64_t roundHalfEven(std::int64_t numerator, std::int64_t denominator);

// Screen pixels to device pixels: round(p * deviceDpi / screenDpi + 0.5), ties to even, so
// 100 pixels at 600 dpi become 626 dots and 96 pixels become 600. A result beyond the int
// range gives the nearer end of it.
int pixelsToDots(int screenPixels, int deviceDpi, int screenDpi = kScreenDpi);

// Whole millimetres to device pixels: round(deviceDpi * mm / 25.4 + 0.5), ties to even; a result
// beyond the int range gives the nearer end of it.
int millimetresToDots(int millimetres, int deviceDpi);

} // namespace fernvale
