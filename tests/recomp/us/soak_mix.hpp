// The soak's stateless draw from a seed: one word mixed into another, so that the same seed and
// the same draw number always give the same value, whatever ran before.
#pragma once

#include <cstdint>

namespace soak_mix {

inline uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

} // namespace soak_mix
