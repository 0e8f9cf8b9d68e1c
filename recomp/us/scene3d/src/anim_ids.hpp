#pragma once
// Animation ids from callers are clamped to the table rather than checked.
#include <cstdint>

#include "us_common/addresses/scene3d.hpp"

namespace us::scene3d {

inline int32_t clamp_anim_id(int32_t id) {
    constexpr auto count = static_cast<int32_t>(ram::anim_count);
    return id < 0 ? 0 : (id >= count ? count - 1 : id);
}

} // namespace us::scene3d
