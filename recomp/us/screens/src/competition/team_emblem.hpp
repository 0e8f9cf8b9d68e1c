#pragma once
// A team's 3D emblem beside its sprite, as the competition screens make it: the emblem object,
// the team's image on the sprite, the object registered, scaled down to screen size and opaque,
// and kept in the sprite task's word +0x60.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/routine.hpp"

namespace us::screens {

inline void attach_team_emblem(const routine& r, uint32_t sprite, uint32_t team, uint32_t sprite_task) {
    constexpr float emblem_scale = 0.0042f;
    constexpr uint8_t opaque = 255;
    const uint32_t object = r.call(frontend::shared::fn::create_team_grid_object, team);
    r.call(frontend::shared::fn::set_sprite_image_group10, sprite, team);
    r.call(engine::fn::add_object_entry_800a789c, object);
    r.call(engine::fn::set_object_scale, object, emblem_scale, emblem_scale, 0.0f);
    r.span<uint16_t>(object + 0x94, 1)[0] = opaque;
    r.span<uint32_t>(sprite_task + 0x60, 1)[0] = object;
}

} // namespace us::screens
