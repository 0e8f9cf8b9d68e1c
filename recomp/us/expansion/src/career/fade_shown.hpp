#pragma once
// The show-or-hide of the career's watcher sprites: hidden by a hub byte, else shown with the
// fade level as alpha unless the alpha is fixed; and the two fade treatments that sprite steps
// end with.
#include <cstdint>
#include <tuple>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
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
        sprite.alpha() = static_cast<uint8_t>(r.call<uint32_t>(fn::get_career_fade_level));
    }
}

// The sprite of a sprite step, step(task, sprite).
inline sprite_record stepped_sprite(const routine& r) { return std::get<1>(r.args<uint32_t, sprite_record>()); }

inline void finish_sprite_step(const routine& r, const sprite_record& sprite) {
    r.call(frontend::fn::update_sprite, sprite.addr(), sprite.motion_record().get());
}

// A sprite step that takes the fade level as its alpha, up to `limit`.
inline void step_with_fade_alpha(const routine& r, uint8_t limit) {
    const sprite_record sprite = stepped_sprite(r);
    r.call(fn::set_alpha_from_fade, sprite.addr(), limit);
    finish_sprite_step(r, sprite);
}

// A sprite step that only follows the fade's draw mode.
inline void step_with_fade_draw_mode(const routine& r) {
    const sprite_record sprite = stepped_sprite(r);
    r.call(fn::set_fade_draw_mode, sprite.addr(), sprite.motion_record().get());
    finish_sprite_step(r, sprite);
}

} // namespace us::expansion
