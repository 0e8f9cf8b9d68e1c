#pragma once
// What section 43's sprite hooks read of a sprite: the tag its motion record carries in the low
// byte of its parameter, signed.
#include <cstdint>

#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s43 {

inline int8_t tag_of(const routine& r, const sprite_record& s) {
    return static_cast<int8_t>(r.view<sprite_motion>(s.motion_record()).index());
}

} // namespace us::screens::s43
