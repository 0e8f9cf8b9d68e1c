#pragma once
// What the team statistics screen's sprite routines share: the page shown, a sprite's row or slot
// (the low byte of its motion parameter), its update, and the 2D elements its task holds (task
// word +0x5C names the first record of a chain, each record's word +0x00 the next).
#include <cstdint>

#include "sprite_args.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s38::team_stats {

constexpr uint32_t first_squad_page = 4;
constexpr uint32_t element_local = (0x5C - 0x24) / 4;

inline int8_t page(const routine& r) { return ram::team_stats_page(r.rdram()); }
inline bool squad_page(const routine& r) { return page(r) >= static_cast<int8_t>(first_squad_page); }
inline sprite_record sprite_at(const routine& r, uint32_t sprite) { return r.view<sprite_record>(sprite); }
inline sprite_motion motion_of(const routine& r, uint32_t sprite) {
    return r.view<sprite_motion>(sprite_at(r, sprite).motion_record());
}
inline uint8_t row_of(const routine& r, uint32_t sprite) { return motion_of(r, sprite).index(); }
inline void update(const routine& r, uint32_t sprite) {
    r.call(frontend::fn::update_sprite, sprite, sprite_at(r, sprite).motion_record().get());
}
inline void set_visible(const routine& r, uint32_t sprite, bool visible) { sprite_at(r, sprite).draw_state() = visible ? 1 : 0; }
// The first element of the chain the sprite's task holds, and the record after an element.
inline uint32_t first_element(const routine& r, uint32_t sprite) {
    return r.view<fe_task>(motion_of(r, sprite).owner_task()).local(element_local);
}
inline uint32_t next_element(const routine& r, uint32_t element) { return r.span<uint32_t>(element, 1)[0]; }
// An element drawn with the sprite: its flag bits 31 set and the sprite as its parent.
inline void bind_element(const routine& r, uint32_t element, uint32_t sprite) {
    constexpr uint32_t bound_flags = 31;
    r.call(gfx2d::fn::or_element_flags_0c, element, bound_flags);
    r.call(gfx2d::fn::set_element_word1c, element, sprite);
}

} // namespace us::screens::s38::team_stats
