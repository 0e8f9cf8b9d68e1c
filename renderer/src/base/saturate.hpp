#pragma once
// Float-to-integer conversion for values that may lie outside the target's range (outside input,
// runaway scale factors): NaN gives 0, anything else truncates toward zero and clamps to the
// target's range, so the conversion itself can never overflow.
#include <cmath>
#include <concepts>
#include <limits>

namespace Tessera {

template <std::integral Int>
Int saturatingCast(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // The minimum is a power of two (or zero) and max + 1 is one, so both bounds are exact doubles.
    constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double beyondHigh = static_cast<double>(std::numeric_limits<Int>::max() / 2 + 1) * 2.0;
    if (value <= low) {
        return std::numeric_limits<Int>::min();
    }
    if (value >= beyondHigh) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(value);
}

// The same, but NaN gives `otherwise`: a bound widened by a NaN keeps its value.
template <std::integral Int>
Int saturatingCastOr(double value, Int otherwise) {
    return std::isnan(value) ? otherwise : saturatingCast<Int>(value);
}

} // namespace Tessera
