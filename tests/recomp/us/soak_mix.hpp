// The soak's stateless draw from a seed: one word mixed into another, so that the same seed and
// the same draw number always give the same value, whatever ran before; and the number a soak
// run's variable (its seed, its frames) names.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

namespace soak_mix {

inline uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The decimal number the variable holds, or none when it is unset; a value that is no decimal
// number in the seed's range fails the test and gives none.
inline std::optional<uint64_t> number_from_env(const char* name) {
    const char* text = std::getenv(name);
    if (text == nullptr) {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 10);
    // A number past the seed's range names no match (the conversion would give its largest).
    if (*text == '\0' || *end != '\0' || text[0] == '-' || errno == ERANGE) {
        ADD_FAILURE() << name << "=" << text << " names no match: a decimal number is wanted";
        return std::nullopt;
    }
    return v;
}

// The seed VELMORA_SOAK_SEED names for a soak run, in `seed`; without one the test is skipped, and
// with a value that names no seed it fails (either way `seed` stays empty).
inline void take_soak_seed(std::optional<uint64_t>& seed) {
    if (std::getenv("VELMORA_SOAK_SEED") == nullptr) {
        GTEST_SKIP() << "no VELMORA_SOAK_SEED";
    }
    seed = number_from_env("VELMORA_SOAK_SEED");
}

} // namespace soak_mix
