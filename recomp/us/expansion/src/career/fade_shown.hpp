#pragma once
// The show-or-hide of the career's watcher sprites: hidden by a hub byte, else shown with the
// fade level as alpha unless the alpha is fixed.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::expansion {

inline void show_with_fade_alpha(const routine& r, const sprite_record& sprite, bool hidden, bool alpha_fixed) {
    if (hidden) {
        r.call(engine::fn::hide_sprite, sprite.addr());
        return;
    }
    r.call(engine::fn::show_sprite, sprite.addr());
    if (!alpha_fixed) {
        sprite.alpha() = static_cast<uint8_t>(r.call<uint32_t>(fn::get_fade_level));
    }
}

} // namespace us::expansion
