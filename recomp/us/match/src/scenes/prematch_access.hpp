#pragma once
// What the pre-match scene's steps share (section 3): its sprites, drawn from the module's image
// table with a palette, a colour and a draw mode, the scene state and frame counter they read,
// the teams' kick-off flags and the two team panels.
#include <cstdint>

#include "../match_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::match::prematch {

constexpr uint32_t section = 3;
// Team +0xEA8: the team kicks off.
constexpr uint32_t kick_off_flag = 0x10;
// The scene state byte is game_state +0x36, the fifth scene level.
constexpr uint32_t scene_state_level = 4;

inline sprite_record sprite(const routine& r, uint32_t n) { return r.at(ram::sprite_pool, n); }

// Visible at (x, y), alpha 255, with an image of the module's table.
inline sprite_record show_image(const routine& r, uint32_t n, int16_t x, int16_t y, uint32_t image) {
    r.call(fn::show_sprite_at_position, n, int32_t{x}, int32_t{y});
    const sprite_record s = sprite(r, n);
    r.call(engine::fn::set_sprite_by_id, s.addr(), image);
    return s;
}
inline void palette(const routine& r, const sprite_record& s, uint32_t bank, uint32_t code) {
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), bank, code);
}
inline void colour(const sprite_record& s, uint8_t red, uint8_t green, uint8_t blue) {
    s.red() = red;
    s.green() = green;
    s.blue() = blue;
}
// The two draw modes of the word +0x08: tinted by the colour (A), and blended (B).
inline void mode_a(const sprite_record& s) { s.render_options() = (s.render_options() & 0x1FFFFFFu) | 0x26000000u; }
inline void mode_b(const sprite_record& s) { s.render_options() = (s.render_options() & 0x1FFFFFFu) | 0x06000000u; }

inline uint8_t scene_state(const routine& r) { return game_state::current(r).scene_index(scene_state_level); }
inline uint16_t frame_counter(const routine& r) { return game_state::current(r).match_frame_counter(); }

inline team_record side_team(const routine& r, uint32_t side) { return r.at(ram::team_records, side); }
inline void give_kick_off(const routine& r, uint32_t side) { side_team(r, side).match_word() |= kick_off_flag; }

// Frees the panels still held; a freed panel's word is cleared, so the closing of the scene never
// frees a record that the intro gave back (and something else may have taken since).
inline void free_team_panels(const routine& r) {
    for (uint32_t side = 0; side < 2; side++) {
        const mem_ref<uint32_t> panel = r.at(ram::team_panels, side);
        if (panel != 0) {
            r.call(scene3d::fn::free_scene_object, panel.get());
            panel = 0;
        }
    }
}

} // namespace us::match::prematch
