#pragma once

#include <cstdint>

namespace fernvale {

// Layout positions are pixels at the logical 96 pixels per inch, whatever the monitor reports:
// prefs.dat from older installations holds 96-dpi pixels.
inline constexpr int kScreenDpi = 96;

// numerator / denominator rounded to the nearest integer, a tie going to the even neighbour.
// The denominator must be positive.
std::int64_t roundHalfEven(std::int64_t numerator, std::int64_t denominator);

// Screen pixels to device pixels: round(p * deviceDpi / screenDpi + 0.5), ties to even, so
// 100 pixels at 600 dpi become 626 dots and 96 pixels become 600.
int pixelsToDots(int screenPixels, int deviceDpi, int screenDpi = kScreenDpi);

// Whole millimetres to device pixels: round(deviceDpi * mm / 25.4 + 0.5), ties to even.
int millimetresToDots(int millimetres, int deviceDpi);

} // namespace fernvale
