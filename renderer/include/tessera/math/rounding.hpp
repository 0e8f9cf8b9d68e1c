// The library's float rounding and remainder, inline: for every float they give std::lroundf's,
// std::round's and std::fmod's result to the bit, the library calls kept for what the quick
// forms do not cover (NaNs, infinities, values past 2^62, a remainder of non-integers).
#pragma once

#include <cmath>
#include <cstdint>

namespace Tessera {

// Nearest integer, half-way cases away from zero.
inline long roundToLong(float x) {
    if (!(std::fabs(x) < 0x1p62f)) return std::lroundf(x);
    // Truncation and the fraction it drops are exact in this range.
    const long whole = long(x);
    const float fraction = x - float(whole);
    return fraction >= 0.5f ? whole + 1 : (fraction <= -0.5f ? whole - 1 : whole);
}

// std::round: the same integer as a float, with the sign of x (so -0.4 gives -0.0).
inline float roundFloat(float x) {
    if (!(std::fabs(x) < 0x1p23f)) return std::round(x);
    return std::copysign(float(roundToLong(x)), x);
}

// std::fmod: for whole x and y below 2^24 the integer remainder, with the sign of x.
inline float remainderOf(float x, float y) {
    if (std::fabs(x) < 0x1p24f && std::fabs(y) < 0x1p24f && y != 0.0f) {
        const int32_t a = int32_t(x), b = int32_t(y);
        if (float(a) == x && float(b) == y) return std::copysign(float(a % b), x);
    }
    return std::fmod(x, y);
}

} // namespace Tessera
