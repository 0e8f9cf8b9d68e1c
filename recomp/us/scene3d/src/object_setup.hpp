#pragma once
// Field set-up shared by the routines that create simple scene objects.
#include <cstdint>

#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"

namespace us::scene3d {

// The 0.01 scale of the overlay, grid and listed objects, as f32 bits.
constexpr uint32_t scale_hundredth = 0x3C23D70A;

// One scale on all three axes, as the f32 bit pattern the game stores.
inline void set_uniform_scale(const scene_object& o, uint32_t bits) {
    o.scale_x_bits() = bits;
    o.scale_y_bits() = bits;
    o.scale_z_bits() = bits;
}

// The rotation in degrees (+0x60, +0x64, +0x68).
inline void set_rotation(const scene_object& o, float x, float y, float z) {
    o.word_60_float() = x;
    o.word_64_float() = y;
    o.word_68_float() = z;
}

inline bool high_resolution(const routine& r) { return game_state::current(r).high_resolution() != 0; }

} // namespace us::scene3d
