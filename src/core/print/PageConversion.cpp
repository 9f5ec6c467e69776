// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/PageConversion.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace fernvale {
namespace {

std::int64_t clampDpi(int dpi) {
    return std::clamp(dpi, 1, kMaxDpi);
}

int saturateToInt(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

int clampDeviceCoordinate(std::int64_t dots) {
    return static_cast<int>(std::clamp<std::int64_t>(dots, -kMaxDeviceCoordinate, kMaxDeviceCoordinate));
}

std::int64_t roundHalfEven(std::int64_t numerator, std::int64_t denominator) {
    assert(denominator > 0);
    std::int64_t quotient = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    // Make the remainder non-negative so the quotient is the floor.
    if (remainder < 0) {
        remainder += denominator;
        --quotient;
    }
    // remainder against denominator - remainder rather than 2 * remainder against the
    // denominator, which could overflow.
    const std::int64_t rest = denominator - remainder;
    if (remainder > rest || (remainder == rest && (quotient % 2 != 0)))
        ++quotient;
    return quotient;
}

int pixelsToDots(int screenPixels, int deviceDpi, int screenDpi) {
    // p * X / S + 1/2 == (2 p X + S) / (2 S), kept exact in integers: |2 p X| < 2^52.
    const std::int64_t p = screenPixels;
    const std::int64_t screen = clampDpi(screenDpi);
    return saturateToInt(roundHalfEven(2 * p * clampDpi(deviceDpi) + screen, 2 * screen));
}

int millimetresToDots(int millimetres, int deviceDpi) {
    // X * m / 25.4 + 1/2 == (20 X m + 254) / 508: |20 X m| < 2^56.
    const std::int64_t m = millimetres;
    return saturateToInt(roundHalfEven(20 * m * clampDpi(deviceDpi) + 254, 508));
}

} // namespace fernvale
