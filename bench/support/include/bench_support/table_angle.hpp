#pragma once
// The game's table arc tangent computed on a host array: the peer the dispatcher's angle
// routines are measured against.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace bench_support {

// `table` holds atan(i / 512) for i = 0..512; quadrants as constants.
inline float table_angle(const float* table, float y, float x) {
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    float t;
    if (ax > ay) {
        t = table[std::min<uint32_t>(static_cast<uint32_t>(ay * 512.0 / ax), 512)];
    } else if (ay > ax) {
        t = static_cast<float>(M_PI / 2 - table[std::min<uint32_t>(static_cast<uint32_t>(ax * 512.0 / ay), 512)]);
    } else {
        t = static_cast<float>(M_PI / 4);
    }
    if (x >= 0) {
        return y >= 0 ? t : static_cast<float>(2 * M_PI - t);
    }
    return y >= 0 ? static_cast<float>(M_PI - t) : static_cast<float>(M_PI + t);
}

} // namespace bench_support
