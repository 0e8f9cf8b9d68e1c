#pragma once
// What the match HUD's routines share: the sprite numbers each display owns in the pool, the
// colours they tint with, and the few calls every display makes to put an image on a sprite.
// The HUD never allocates sprites: every display redraws its own fixed records each frame.
#include <algorithm>
#include <cstdint>

#include "../match_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/competition.hpp"
#include "us_common/frontend_records.hpp"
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
inline void show_at_origin(const routine& r, uint32_t n) { r.call(fn::show_hud_sprite, hud_sprite(r, n).addr()); }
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

// Each sprite of a block back to its reset state with no motion record.
inline void reset_sprites(const routine& r, uint32_t first, uint32_t last) {
    for (uint32_t n = first; n <= last; n++) {
        const sprite_record s = hud_sprite(r, n);
        r.call(engine::fn::reset_sprite, s.addr());
        s.motion_record() = no_record;
    }
}
// Moves each visible sprite of a block.
inline void move_visible_sprites(const routine& r, uint32_t first, uint32_t last, int32_t dx, int32_t dy) {
    for (uint32_t n = first; n <= last; n++) {
        const sprite_record s = hud_sprite(r, n);
        if (s.draw_state() != draw_state_hidden) {
            s.x() = static_cast<int16_t>(s.x() + dx);
            s.y() = static_cast<int16_t>(s.y() + dy);
        }
    }
}
inline gfx2d_element hud_element(const routine& r, uint32_t n) { return r.at(::us::ram::element_pool, n); }

// The HUD-mode screens' images: set, shown at a position, then given a fixed palette or a colour
// (the tint of `set_sprite_colour`).
inline void paint(const routine& r, uint32_t n, rgb c) {
    r.call(fn::set_sprite_colour, n, uint32_t{c.red}, uint32_t{c.green}, uint32_t{c.blue});
}
inline void image_at(const routine& r, uint32_t n, uint32_t image, int32_t x, int32_t y) {
    set_image(r, n, image);
    show_at(r, n, static_cast<int16_t>(x), static_cast<int16_t>(y));
}
inline void image_at_with_palette(const routine& r, uint32_t n, uint32_t image, int32_t x, int32_t y, uint8_t bank,
                                  uint8_t code) {
    image_at(r, n, image, x, y);
    set_palette(r, n, bank, code);
}
inline void image_at_in_colour(const routine& r, uint32_t n, uint32_t image, int32_t x, int32_t y, rgb c) {
    image_at(r, n, image, x, y);
    paint(r, n, c);
}
// The colour kind of a sprite's flag word: its top seven bits replaced, the low 25 kept.
constexpr uint32_t colour_kind_keeps = 0x01FFFFFF;
inline void set_colour_kind(const sprite_record& s, uint32_t kind) {
    s.render_options() = (s.render_options() & colour_kind_keeps) | kind;
}

// The default clip frame over the full 320 x 240 screen, in quarter pixels.
inline void clip_default_frame_to_full_screen(const routine& r) {
    constexpr int32_t full_screen_clip[8] = {0, 0, 4, 4, 1276, 956, 1272, 952};
    for (uint32_t i = 0; i < gfx2d::ram::default_clip_frame.count; i++) {
        r.at(gfx2d::ram::default_clip_frame, i) = full_screen_clip[i];
    }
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

// The controllers in the order of the side table of the controller configuration, each with
// the side it steers, until the table's first negative entry or `f` returns true; gives whether
// `f` did, and the controller it stopped at.
template <typename F>
bool find_steering_controller(const routine& r, F f, uint32_t* found = nullptr) {
    const uint32_t c = ram::control_layout(r.rdram());
    for (uint32_t n = 0; n < ::us::ram::controller_inputs.count; n++) {
        const int8_t side = r.at(ram::controller_assignment, ram::controller_configurations * n + c);
        if (side < 0) {
            return false;
        }
        if (f(r.view<pad_record>(::us::ram::controller_inputs.address_of(n)), static_cast<uint32_t>(int32_t{side}))) {
            if (found != nullptr) {
                *found = n;
            }
            return true;
        }
    }
    return false;
}

// A player's goals in this match from the goal events: the first (both teams' goals, at most the
// 99 events kept) whose side is the figure's and whose scorer is its player, by period (the
// fourth counts every later period) and in all.
struct goal_counts {
    uint32_t by_period[4];
    uint32_t total;
};
constexpr uint32_t goal_events_kept = 99;
inline goal_counts count_goals(const routine& r, const match_figure& f, const team_record& t, uint32_t side) {
    goal_counts g{{0, 0, 0, 0}, 0};
    const uint32_t n = std::min<uint32_t>(side_team(r, 0).goals() + side_team(r, 1).goals(), goal_events_kept);
    const uint8_t index = t.order(f.slot());
    for (uint32_t i = 0; i < n; i++) {
        const goal_entry e = r.at(::us::ram::goal_records, i);
        const uint8_t ps = e.period_side();
        if ((ps & 0xF) != side || e.scorer() != index) {
            continue;
        }
        g.by_period[std::min<uint32_t>(ps >> 4, 3)]++;
        g.total++;
    }
    return g;
}
// Whether either team's flags (+0xEA4) or side word (+0xEA8) have a bit of the mask. A team with
// the START lock keeps the HUD-mode screens from ending.
constexpr uint32_t team_start_lock = 0x1000;
inline bool a_team_has(const routine& r, uint32_t mask) {
    return ((side_team(r, 0).flags_ea4() | side_team(r, 1).flags_ea4()) & mask) != 0;
}
inline bool a_side_word_has(const routine& r, uint32_t mask) {
    return ((side_team(r, 0).match_word() | side_team(r, 1).match_word()) & mask) != 0;
}

// One frame of the player card sliding in: its left group (sprites 0-25) and name move left by
// 16, its right group (26-34) right by 16, the emblem model follows the panel slide. After a
// goal the slide always moves; after the replay viewer only with the emblem model, and the
// card's right-hand slide position moves with the third screen object.
inline void slide_player_card_in(const routine& r, bool after_replay) {
    uint8_t* rdram = r.rdram();
    move_visible_sprites(r, 0, 25, -16, 0);
    move_visible_sprites(r, 26, 34, 16, 0);
    const uint32_t emblem = r.at(ram::panel_screen_objects, 0);
    const mem_ref<uint16_t> panel = ram::team_resource_layout(rdram);
    if (emblem != 0 || !after_replay) {
        panel = static_cast<uint16_t>(panel + 16);
    }
    if (emblem != 0) {
        r.call(engine::fn::set_object_screen_position, emblem, int32_t{static_cast<int16_t>(panel.get())},
               int32_t{static_cast<int16_t>(16 - ram::emblem_offset_y(rdram))});
    }
    if (after_replay && r.at(ram::panel_screen_objects, 2) != 0) {
        const mem_ref<uint16_t> right = ram::card_slide_right(rdram);
        right = static_cast<uint16_t>(right - 16);
    }
    const gfx2d_element name = hud_element(r, 0);
    name.x() = static_cast<int16_t>(name.x() - 16);
}

// The side of a figure's team: 1 unless it is side 0's record.
inline uint32_t side_of_figure(const routine& r, const match_figure& f) {
    return f.team() != side_team(r, 0).addr() ? 1u : 0u;
}

} // namespace us::match::hud
