#pragma once
// The arguments of a sprite step: its task and its sprite.
#include <cstdint>

#include "us_common/routine.hpp"

namespace us::screens {

inline uint32_t step_sprite(const routine& r) {
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    return sprite;
}

} // namespace us::screens
