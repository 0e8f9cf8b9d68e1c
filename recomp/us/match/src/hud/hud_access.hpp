#pragma once
// What the match HUD's routines share: the sprite numbers each display owns in the pool, the
// colours they tint with, and the few calls every display makes to put an image on a sprite.
// The HUD never allocates sprites: every display redraws its own fixed records each frame.
#include <cstdint>

#include "../match_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/sprites.hpp"

namespace us::match::hud {

// Sprite numbers by display.
namespace sprite {
constexpr uint32_t backdrop = 0;
// Team emblems: three per side, side 0 on the odd numbers.
constexpr uint32_t emblem_side0[3] = {1, 3, 5};
constexpr uint32_t emblem_side1[3] = {2, 4, 6};
// Player panels, left / right.
constexpr uint32_t panel_colour_bar[2] = {7, 8};
constexpr uint32_t panel_label[2] = {9, 10};
constexpr uint32_t panel_tens[2] = {11, 13};
constexpr uint32_t panel_ones[2] = {12, 14};
constexpr uint32_t panel_role_marker[2] = {15, 17};
constexpr uint32_t panel_condition[2] = {20, 21};
// Team indicators, left / right: the picture and its two labels.
constexpr uint32_t indicator_picture[2] = {26, 29};
constexpr uint32_t indicator_label_a[2] = {24, 27};
constexpr uint32_t indicator_label_b[2] = {25, 28};
// The score panel.
constexpr uint32_t score_backdrop = 30;
constexpr uint32_t left_score_tens = 31;
constexpr uint32_t left_score_ones = 32;
constexpr uint32_t right_score_tens = 33;
constexpr uint32_t right_score_ones = 34;
constexpr uint32_t score_separator = 35;
// The clock panel.
constexpr uint32_t clock_backdrop = 36;
constexpr uint32_t clock_frame = 37;
constexpr uint32_t clock_frame_b = 38;
constexpr uint32_t clock_label = 39;
constexpr uint32_t clock_minutes = 40;
constexpr uint32_t clock_tens = 41;
constexpr uint32_t clock_ones = 42;
constexpr uint32_t clock_mark = 43;
// The help banner.
constexpr uint32_t help_banner[3] = {44, 45, 55};
// The sliding panel.
constexpr uint32_t sliding_panel_back = 46;
constexpr uint32_t sliding_panel_frame = 47;
constexpr uint32_t sliding_panel_shade = 48;
constexpr uint32_t sliding_panel_hundreds = 49;
constexpr uint32_t sliding_panel_tens = 50;
constexpr uint32_t sliding_panel_ones = 51;
constexpr uint32_t sliding_panel_label = 52;
constexpr uint32_t sliding_panel_first = sliding_panel_back;
constexpr uint32_t sliding_panel_last = sliding_panel_label;
// Team flag markers by direction of attack.
constexpr uint32_t flag_marker[2] = {53, 54};
// The match HUD's block, the pause screen's (menu 56-65, pages 66-83), the restart banner's and
// the practice HUD's of the mode modules.
constexpr uint32_t match_hud_first = 0;
constexpr uint32_t match_hud_last = 55;
constexpr uint32_t pause_menu_first = 56;
constexpr uint32_t pause_pages_last = 83;
constexpr uint32_t restart_banner_back = 84;
constexpr uint32_t restart_banner_crest = 85;
constexpr uint32_t restart_banner_title = 86;
constexpr uint32_t restart_banner_glow = 87;
constexpr uint32_t restart_banner_shade = 88;
constexpr uint32_t restart_banner_text = 89;
constexpr uint32_t practice_hud_first = 90;
constexpr uint32_t practice_hud_last = 134;
constexpr uint32_t pause_last = 135;
} // namespace sprite

struct rgb {
    uint8_t red, green, blue;
};
constexpr rgb white{255, 255, 255};
constexpr rgb black{0, 0, 0};
constexpr rgb cyan{0, 255, 255};
constexpr rgb orange{255, 160, 0};
constexpr rgb banner_blue{0, 10, 120};

// Digit images of the score, panel and clock sheets.
constexpr uint16_t digit_images = 507;
// Bit of the flag word the backdrops and emblems set after they are shown.
constexpr uint32_t translucent_flag = 0x4000000;
// The palette bank of the HUD's fixed palettes.
constexpr uint8_t hud_bank = 0;

// Play phases the HUD treats alike: the screens of phases 11-13 and 15-16 draw no HUD.
inline bool hud_hidden_in_phase(uint8_t phase) { return (phase >= 11 && phase <= 13) || phase == 15 || phase == 16; }

inline uint8_t match_mode(const routine& r) { return kernel::ram::match_mode(r.rdram()); }
// Match modes 4 and 9 are the practice modes; 9 has the practice module's own HUD.
constexpr uint8_t practice_match_mode = 9;
inline bool practice_mode(uint8_t mode) { return mode == 4 || mode == practice_match_mode; }

inline sprite_record hud_sprite(const routine& r, uint32_t n) { return r.at(ram::sprite_pool, n); }

inline void set_image(const routine& r, uint32_t n, uint32_t image) {
    r.call(engine::fn::set_sprite_by_id, hud_sprite(r, n).addr(), image & 0xFFFF);
}
inline void set_palette(const routine& r, uint32_t n, uint8_t bank, uint8_t code) {
    r.call(gfx2d::fn::point_sprite_palette_fixed, hud_sprite(r, n).addr(), uint32_t{bank}, uint32_t{code});
}
inline void show_at_origin(const routine& r, uint32_t n) { r.call(fn::show_sprite_at_origin, hud_sprite(r, n).addr()); }
inline void show_tinted(const routine& r, uint32_t n, rgb c) {
    r.call(fn::show_sprite_tinted, hud_sprite(r, n).addr(), uint32_t{c.red}, uint32_t{c.green}, uint32_t{c.blue});
}
inline void show_white(const routine& r, uint32_t n) { r.call(fn::show_sprite_white, hud_sprite(r, n).addr()); }
inline void show_black(const routine& r, uint32_t n) { r.call(fn::show_sprite_black, hud_sprite(r, n).addr()); }
inline void show_at(const routine& r, uint32_t n, int16_t x, int16_t y) {
    r.call(fn::show_sprite_at_position, n, int32_t{x}, int32_t{y});
}
inline void show_on(const routine& r, uint32_t n, uint32_t reference) {
    r.call(fn::show_sprite_at_sprite, hud_sprite(r, n).addr(), hud_sprite(r, reference).addr());
}
inline void place(const routine& r, uint32_t n, int32_t x, int32_t y) {
    const sprite_record s = hud_sprite(r, n);
    s.x() = static_cast<int16_t>(x);
    s.y() = static_cast<int16_t>(y);
}
inline void hide(const routine& r, uint32_t n) { hud_sprite(r, n).draw_state() = draw_state_hidden; }

// An image with a fixed palette shown at the origin: most HUD images place themselves.
inline void show_image(const routine& r, uint32_t n, uint32_t image, uint8_t code) {
    set_image(r, n, image);
    set_palette(r, n, hud_bank, code);
    show_at_origin(r, n);
}
// An image shown at the origin and then drawn translucent at the given alpha.
inline void show_translucent(const routine& r, uint32_t n, uint32_t image, uint8_t code, uint8_t alpha) {
    show_image(r, n, image, code);
    const sprite_record s = hud_sprite(r, n);
    s.alpha() = alpha;
    s.render_options() |= translucent_flag;
}
// Shows a sprite at the origin in a colour: white and black through their own routines.
inline void show_painted(const routine& r, uint32_t n, rgb c) {
    if (c.red == 255 && c.green == 255 && c.blue == 255) {
        show_white(r, n);
    } else if (c.red == 0 && c.green == 0 && c.blue == 0) {
        show_black(r, n);
    } else {
        show_tinted(r, n, c);
    }
}
// An image in a colour, then placed: the show routines put the sprite at the origin first.
inline void show_painted_at(const routine& r, uint32_t n, uint32_t image, rgb c, int32_t x, int32_t y) {
    set_image(r, n, image);
    show_painted(r, n, c);
    place(r, n, x, y);
}

// Bit 0 of a team's side word: the direction of attack; the team with 0 is shown on the left.
inline uint32_t direction_of(const team_record& t) { return attacks_plus_z(t) ? 1 : 0; }
inline team_record side_team(const routine& r, uint32_t s) { return r.at(ram::team_records, s); }

// The displays read fields of a figure's team and player records: a figure they are handed or
// find in a word of game data must be one of the 28 match figures.
inline match_figure require_match_figure(const routine& r, uint32_t addr) {
    const uint32_t base = ram::match_figures.addr;
    if (addr < base || (addr - base) % match_figure::size != 0 ||
        (addr - base) / match_figure::size >= ram::match_figures.count) {
        r.fatal("0x%08X is not a match figure\n", addr);
    }
    return r.view<match_figure>(addr);
}

} // namespace us::match::hud
