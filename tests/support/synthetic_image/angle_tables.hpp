#pragma once
// The 3D engine's two tables of angles as the game's data holds them, for whoever writes them
// (into emulated memory, or into a synthetic image's ROM): the sine table every rotation of a
// model reads, and the angle lookup every bearing in the match is taken by.
#include <cmath>
#include <cstdint>
#include <numbers>

namespace synthetic_image::angle_tables {

// Entry i (0-2047) the sine of i * 360 / 2048 degrees, entry 2048 + i its cosine.
inline constexpr uint32_t sine_steps = 2048, sine_entries = 2 * sine_steps;
inline float sine_entry(uint32_t i) {
    const double a = (i % sine_steps) * 2 * std::numbers::pi / sine_steps;
    return static_cast<float>(i < sine_steps ? std::sin(a) : std::cos(a));
}

// The lookup's 513 angles atan(i / 512), and the four quadrant constants it is used with, with
// which it gives the angle of a vector in [0, 2 pi].
inline constexpr uint32_t angle_entries = 513;
inline float angle_entry(uint32_t i) { return static_cast<float>(std::atan(i / 512.0)); }
inline constexpr double quadrant_constants[4] = {std::numbers::pi / 2, std::numbers::pi, std::numbers::pi,
                                                 2 * std::numbers::pi};

} // namespace synthetic_image::angle_tables
