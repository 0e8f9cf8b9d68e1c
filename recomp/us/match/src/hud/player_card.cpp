// The player card the match scenes show beside a close-up: name, shirt number, position,
// portrait, emblem model and match time, with the player's goals in this match or a season
// figure, all placed off screen by the slide the calling scene plays; and the small helpers the
// HUD-mode screens share.
#include "hud_access.hpp"
#include "us_match/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/competition.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/teams.hpp"

namespace us::match {
namespace {

using namespace hud;

// Parts of the right group add this to their resting x and parts of the left group subtract it. A
// digit that rests at 271 is therefore placed at 559, and the clock's minutes digit, resting at
// 89, at -199.
constexpr int32_t slide = 288;
constexpr uint8_t goal_phase = 10;
constexpr uint8_t goal_card_step = 8;
constexpr uint32_t tint_kind = 0x26000000;
constexpr uint32_t seen_flag = 0x4000;
constexpr uint16_t ball_event_flag = 0x2;
// First of ten consecutive digit images, so digit 7 is image 320.
constexpr uint16_t card_digits = 313;
// The season figure has three digit sprites; a larger value would make value / 100 exceed 9 and
// name an image past the digits.
constexpr uint32_t max_season_value = 999;
constexpr uint8_t card_layer = 11;
constexpr float emblem_scale = 0.012f;
constexpr rgb panel_blue = banner_blue;
constexpr rgb yellow{255, 255, 0};
constexpr uint8_t panel_alpha = 178;
constexpr uint8_t body_alpha = 204;

// The name's row, written outside this overlay.
using ram::card_name_y;

// In these modes the card can add the season block to the goal block, or show the mode 4 block for
// a flagged ball event.
bool season_mode(uint8_t mode) { return mode == 6 || mode == 7 || mode == 8 || mode == 10 || mode == 13; }

void at(const routine& r, uint32_t n, uint32_t image, int32_t x, int32_t y) { image_at(r, n, image, x, y); }
void at_with_palette(const routine& r, uint32_t n, uint32_t image, int32_t x, int32_t y, uint8_t code) {
    image_at_with_palette(r, n, image, x, y, hud_bank, code);
}
void at_in_colour(const routine& r, uint32_t n, uint32_t image, int32_t x, int32_t y, rgb c) {
    image_at_in_colour(r, n, image, x, y, c);
}
void at_on_panel(const routine& r, uint32_t n, uint32_t image, int32_t x, int32_t y) {
    at_in_colour(r, n, image, x, y, panel_blue);
    // Written after the placing call, so it replaces whatever alpha that call leaves.
    hud_sprite(r, n).alpha() = panel_alpha;
}

// A count of up to two digits: the tens hidden below 10.
void show_count(const routine& r, uint32_t tens, uint32_t ones, uint32_t value, int32_t y) {
    // A value of 12 shows images 314 and 315 at 267 and 275; a single digit goes at 271, midway
    // between them. The tens are taken modulo 10, so 123 would show as 23.
    if (value >= 10) {
        at_in_colour(r, tens, card_digits + value / 10 % 10, slide + 267, y, yellow);
        at_in_colour(r, ones, card_digits + value % 10, slide + 275, y, yellow);
    } else {
        hide(r, tens);
        at_in_colour(r, ones, card_digits + value, slide + 271, y, yellow);
    }
}

// Periods 0 and 1 show the first two counters, later periods the last two. With counters 1, 0, 2,
// 0 in period 2 the upper rows read 2 and 0, and the third row shows the total. The sprites used
// here and in show_season_block do not overlap, so both blocks can be on the card together.
void show_goal_block(const routine& r, const goal_counts& g, uint8_t period) {
    const bool halves = period < 2;
    at_on_panel(r, 0, 284, slide, 0);
    at_with_palette(r, 1, 434, slide, 0, 14);
    at_in_colour(r, 3, halves ? 285 : 309, slide, 0, black);
    show_count(r, 6, 7, halves ? g.by_period[0] : g.by_period[2], 99);
    show_count(r, 8, 9, halves ? g.by_period[1] : g.by_period[3], 129);
    show_count(r, 10, 11, g.total, 158);
}

void show_season_block(const routine& r, const team_record& t, const match_figure& f) {
    at_with_palette(r, 2, 435, slide, 0, 14);
    at_on_panel(r, 4, 286, slide, 0);
    at_in_colour(r, 5, 287, slide, 0, black);
    // The result is cut to its low 16 bits before the clamp, so upper bits of the return register
    // cannot turn a small figure into 999.
    const uint32_t value = std::min<uint32_t>(
        r.call(engine::fn::get_comp_player_goals, uint32_t{t.side_index()}, uint32_t{f.squad_slot()}) & 0xFFFF,
        max_season_value);
    constexpr int32_t y = 70;
    if (value < 10) {
        hide(r, 12);
        at_in_colour(r, 13, card_digits + value, slide + 271, y, yellow);
    } else if (value < 100) {
        at_in_colour(r, 12, card_digits + value / 10, slide + 267, y, yellow);
        at_in_colour(r, 13, card_digits + value % 10, slide + 275, y, yellow);
    } else {
        at_in_colour(r, 12, card_digits + value / 100, slide + 263, y, yellow);
        at_in_colour(r, 13, card_digits + value / 10 % 10, slide + 271, y, yellow);
        // A figure of 123 shows images 314, 315 and 316 at 263, 271 and 279. Sprite 23 is touched
        // in this case alone; shorter figures leave it as reset_all_sprites left it.
        at_in_colour(r, 23, card_digits + value % 10, slide + 279, y, yellow);
    }
}

// Reuses sprites 0 to 4, which the goal and season blocks also use, so it must not be shown
// together with either of them.
void show_mode_4_block(const routine& r, const team_record& t, const match_figure& f) {
    at_on_panel(r, 0, 254, slide, 0);
    at_with_palette(r, 1, 256, slide, 0, 14);
    at_in_colour(r, 2, 255, slide, 0, white);
    at_in_colour(r, 3, 303, slide, 0, black);
    const uint32_t attribute =
        r.call(engine::fn::get_lineup_player_attr8, uint32_t{t.side_index()}, uint32_t{f.squad_slot()}) & 0xFF;
    // The low byte of the result is an offset into consecutive images: 3 shows image 260.
    at_in_colour(r, 4, 257 + attribute, slide, 0, yellow);
}

void show_card_body(const routine& r, const match_figure& f, uint32_t side) {
    at_with_palette(r, 15, 283, slide, 0, 14);
    at_with_palette(r, 14, 281, slide, 0, side == 1 ? 3 : 1);
    at_with_palette(r, 16, 282, slide, 0, side == 1 ? 2 : 0);
    // The two side-coloured pieces are made translucent after their palettes are chosen; both the
    // alpha and the colour kind are written.
    for (const uint32_t n : {14u, 16u}) {
        const sprite_record s = hud_sprite(r, n);
        s.alpha() = body_alpha;
        set_colour_kind(s, translucent_flag);
    }
    at_with_palette(r, 17, 200, slide, 0, 14);
    // The low two bits give a group from 0 to 3. The group picks three bytes in the colour table
    // and the label image: group 2 reads entries 6, 7 and 8 and shows image 19.
    const uint32_t group = r.view<position_record>(f.position_record()).flags() & 0x3;
    const uint32_t rgb_at = 3 * group;
    at_in_colour(r, 18, 199, slide, 0,
                 {r.at(ram::position_colours, rgb_at), r.at(ram::position_colours, rgb_at + 1),
                  r.at(ram::position_colours, rgb_at + 2)});
    at_in_colour(r, 19, 17 + group, slide + 97, 187, black);
    at(r, 20, side == 1 ? 487 : 288, slide, 0);
    // Six bits hold the number, so it is at most 63 and two digits are enough. A number below 10
    // uses sprite 22 alone, at 85, midway between the two-digit places.
    const uint32_t number = load<uint8_t>(r.rdram(), f.player() + 0x0B) & 0x3F;
    if (number >= 10) {
        at_in_colour(r, 21, digit_images + number / 10, slide + 82, 188, black);
        at_in_colour(r, 22, digit_images + number % 10, slide + 88, 188, black);
    } else {
        at_in_colour(r, 22, digit_images + number, slide + 85, 188, black);
    }
}

void show_name_and_portrait(const routine& r, const team_record& t, const match_figure& f) {
    r.call(scene3d::fn::init_team_entry_element, ::us::ram::element_pool.address_of(0), uint32_t{t.side_index()},
           uint32_t{f.squad_slot()}, static_cast<uint32_t>(slide + 144), int32_t{card_name_y(r.rdram())},
           uint32_t{card_layer});
    at(r, 24, r.call(fn::figure_marker_image, f.addr()), slide + 56, 186);
    set_palette(r, 24, static_cast<uint8_t>(r.call(fn::figure_palette_bank, f.addr())),
                static_cast<uint8_t>(r.call(fn::figure_palette_code, f.addr())));
}

void show_left_group(const routine& r, const team_record& t, uint8_t period) {
    uint8_t* rdram = r.rdram();
    // The slide's running position starts at 288 + 46 = 334.
    ram::card_slide_right(rdram) = static_cast<uint16_t>(slide + 46);
    at_in_colour(r, 26, 289, -slide, 0, black);
    hud_sprite(r, 26).alpha() = panel_alpha;
    // The emblem's resting place is 32, 16. The slide and the two adjustable offsets are taken
    // off; with a zero x offset it starts at -256.
    const auto x = static_cast<int16_t>(32 - slide - ram::emblem_offset_x(rdram));
    const auto y = static_cast<int16_t>(16 - ram::emblem_offset_y(rdram));
    const uint32_t emblem = r.call(engine::fn::create_screen_object, uint32_t{t.team_id()}, int32_t{x}, int32_t{y});
    const auto object = r.view<scene_object>(emblem);
    object.scale_x() = emblem_scale;
    object.scale_y() = emblem_scale;
    object.scale_z() = emblem_scale;
    // The object's address is kept in slot 0 so that free_screen_objects can release it later;
    // without this the emblem would outlast the card.
    r.at(ram::panel_screen_objects, 0) = emblem;
    // 32 - 288 is -256, stored in an unsigned halfword as 65280. It has to be read as a signed
    // value to give the position back.
    ram::team_resource_layout(rdram) = static_cast<uint16_t>(32 - slide);
    // Periods 0 to 3 select images 290, 291, 310 and 311.
    at_in_colour(r, 27, (period < 2 ? 290u : 310u) + (period & 1u), -slide, 0, white);
}

// The minutes digit shows the minutes modulo 10, as the clock panel does: a time of ten minutes
// or more would otherwise name an image past the digits.
void show_time(const routine& r, uint32_t seconds) {
    // 754 seconds, which is 12:34, shows the digits 2, 3 and 4.
    at_in_colour(r, 28, digit_images + seconds / 60 % 10, 89 - slide, 25, cyan);
    at_in_colour(r, 29, 292, -slide, 0, cyan);
    at_in_colour(r, 30, digit_images + seconds % 60 / 10, 101 - slide, 25, cyan);
    at_in_colour(r, 31, digit_images + seconds % 60 % 10, 109 - slide, 25, cyan);
}

// Clears the old screen, works out which figure, clock and extra block the card needs, and then
// places the parts off screen. The choice has to be finished before the parts are drawn, because
// team, side and number all come from the chosen figure.
void set_up_match_screen_sprites(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_match_screen_sprites);
    r.call(scene3d::fn::setup_grid_meshes);
    // Releases the previous emblem before show_left_group overwrites its slot.
    r.call(fn::free_screen_objects);
    r.call(engine::fn::reset_all_sprites);
    r.call(gfx2d::fn::reset_palette_slots);
    // The card's figure is named by the focus word unless the event banner names another; it is
    // read only where a step uses it, so a banner about a concerned figure needs no focus figure.
    uint32_t card_figure = ram::scene_focus_figure(rdram);
    uint32_t clock = 0;
    goal_counts goals{{0, 0, 0, 0}, 0};
    const uint8_t period = ram::match_period(rdram);
    const bool goal = kernel::ram::match_scene_mode(rdram) == goal_phase;
    if (goal) {
        r.call(scene3d::fn::raise_shared_flag_word);
        ram::hud_screen_step(rdram) = goal_card_step;
        clock = ram::goal_clock(rdram);
        // In the goal phase the focus word must name a real figure, because its goals are counted
        // here, before any other figure can be chosen.
        const match_figure scorer = require_match_figure(r, card_figure);
        goals = count_goals(r, scorer, r.view<team_record>(scorer.team()), side_of_figure(r, scorer));
    }
    const uint8_t hud = ram::hud_mode(rdram);
    const uint8_t mode = match_mode(r);
    enum class block { none, goal, season_only, mode_4 } shown = block::none;
    // Outside the goal phase the counters are still all zero, and the block would show zeros.
    if (hud == 2 && ram::own_goal_flag(rdram) == 0) {
        shown = block::goal;
    } else if (hud == 4) {
        // In HUD mode 4 the own-goal flag has no effect: figure and clock come from the event, and
        // a block is added just in a season mode with the ball event flagged.
        card_figure = ram::concerned_figure(rdram);
        clock = ram::event_banner_second(rdram);
        const bool flagged = (r.view<match_ball>(::us::ram::ball_addr).foul_flags() & ball_event_flag) != 0;
        if (season_mode(mode) && flagged) {
            shown = block::mode_4;
        }
        at_with_palette(r, 25, 568, slide, 54, flagged ? 7 : 8);
    } else if (ram::own_goal_flag(rdram) != 0) {
        // Reached for an own goal in a HUD mode other than 4. The scorer's card appears with the
        // goal time but without a goal block.
        card_figure = ram::scene_focus_figure(rdram);
        clock = ram::goal_clock(rdram);
    }
    // The address is checked here, once the choice is final; everything drawn below relies on it.
    const match_figure f = require_match_figure(r, card_figure);
    const team_record t = r.view<team_record>(f.team());
    const uint32_t side = side_of_figure(r, f);
    if (shown == block::goal) {
        show_goal_block(r, goals, period);
        if (season_mode(mode)) {
            show_season_block(r, t, f);
        }
    } else if (shown == block::mode_4) {
        show_mode_4_block(r, t, f);
    }
    show_card_body(r, f, side);
    show_name_and_portrait(r, t, f);
    show_left_group(r, t, period);
    show_time(r, clock);
    // Stays 0 while the card is up; return_to_match_view and resume_play_from_hud_screen put it
    // back to 1.
    ram::score_display_idle(rdram) = 0;
    store<uint8_t>(rdram, game_state_addr + 0x54E5, 1);
}

void set_sprite_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_colour);
    const auto [n, red, green, blue] = r.args<uint8_t, uint8_t, uint8_t, uint8_t>();
    const sprite_record s = hud_sprite(r, n);
    s.red() = red;
    s.green() = green;
    s.blue() = blue;
    // Callers pass no alpha, so a sprite that was translucent becomes opaque when it is
    // recoloured.
    s.alpha() = 255;
    set_colour_kind(s, tint_kind);
}

void free_screen_objects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::free_screen_objects);
    for (uint32_t i = 0; i < ram::panel_screen_objects.count; i++) {
        const mem_ref<uint32_t> word = r.at(ram::panel_screen_objects, i);
        // Empty slots are skipped and freed ones zeroed, so a second call does not free the same
        // object twice.
        if (word != 0) {
            r.call(scene3d::fn::free_scene_object, word.get());
            word = 0;
        }
    }
    r.call(fn::clear_flag_byte_80087ac1);
}

// Sets the object's flag while x lies inside its team's range, both ends included: 160 to 272 when
// the team's match word has bit 0x8, otherwise 32 to 128. An x of 140 is in neither range and
// clears the flag for either team. Indexes below 6 belong to side 0, the others to side 1.
void toggle_object_by_team_half(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::toggle_object_by_team_half);
    const auto [index, object, x] = r.args<int16_t, uint32_t, uint16_t>();
    const team_record t = side_team(r, index < 6 ? 0 : 1);
    const bool right_half = (t.match_word() & 0x8) != 0;
    const uint16_t lo = right_half ? 160 : 32;
    const uint16_t hi = right_half ? 272 : 128;
    const mem_ref<uint32_t> flags = r.view<scene_object>(object).flags();
    if (x >= lo && x <= hi) {
        flags |= seen_flag;
    } else {
        flags &= ~seen_flag;
    }
}

} // namespace

routine_table player_card_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_up_match_screen_sprites),
        US_ROUTINE(set_sprite_colour),
        US_ROUTINE(free_screen_objects),
        US_ROUTINE(toggle_object_by_team_half),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
