#include "core/print/PageConversion.h"

#include <cassert>

namespace fernvale {

std::int64_t roundHalfEven(std::int64_t numerator, std::int64_t denominator) {
    assert(denominator > 0);
    std::int64_t quotient = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    // Make the remainder non-negative so the quotient is the floor.
    if (remainder < 0) {
        remainder += denominator;
        --quotient;
    }
    const std::int64_t twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && (quotient % 2 != 0)))
        ++quotient;
    return quotient;
}

int pixelsToDots(int screenPixels, int deviceDpi, int screenDpi) {
    // p * X / S + 1/2 == (2 p X + S) / (2 S), kept exact in integers.
    const std::int64_t p = screenPixels;
    return static_cast<int>(roundHalfEven(2 * p * deviceDpi + screenDpi, 2 * static_cast<std::int64_t>(screenDpi)));
}

int millimetresToDots(int millimetres, int deviceDpi) {
    // X * m / 25.4 + 1/2 == (20 X m + 254) / 508.
    const std::int64_t m = millimetres;
    return static_cast<int>(roundHalfEven(20 * m * deviceDpi + 254, 508));
}

} // namespace fernvale
