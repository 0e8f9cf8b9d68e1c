#pragma once
// Numbers from mod files become integers by saturation: a value past a bound takes the bound and
// NaN takes the caller's fallback, where a plain cast would be undefined.
#include <cmath>
#include <cstdint>
#include <limits>

namespace recomp::mods {

inline int32_t saturate_to_i32(double value, int32_t nan_value) {
    if (std::isnan(value)) {
        return nan_value;
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value); // truncates toward zero
}

} // namespace recomp::mods
