// The score-display sequence of a stoppage: the banner naming the event slides in, is held and
// slides out, with the concerned player's panel beside it for some events; at the end of a period
// or of the match the cues, the result model, the final result and the music follow; then the
// screen goes back to play or the scene is torn down. The steps are routines a table of the
// overlay's data names; the current one runs once a frame until it moves the step on.
#include "../camera/camera_access.hpp"
#include "../hud/hud_access.hpp"
#include "phase_access.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/match_camera.hpp"
#include "us_match/routines.hpp"

namespace us::match::phase {
namespace {

using hud::hide;
using hud::hud_sprite;
using hud::set_image;
using hud::show_at;
using ram::score_display_step;
using ram::score_display_timer;

// The kind lives in the same memory as event_banner_code, and the countdown below in that of
// speed_accumulator. A write through either name changes what the score display reads.
constexpr auto score_display_kind = ram::event_banner_code;
constexpr auto score_display_countdown = ram::speed_accumulator;

namespace kinds {
constexpr uint8_t foul = 0;
constexpr uint8_t player_event = 3;
constexpr uint8_t penalty = 4;
constexpr uint8_t substitution = 5;
constexpr uint8_t restart = 9;
constexpr uint8_t half_time = 10;
constexpr uint8_t period_end = 11;
constexpr uint8_t score_situation = 12;
} // namespace kinds

// The result display uses 107 to 112 as well, so the banner and player panel share sprites with it
// and the two cannot be on screen together.
constexpr uint32_t banner = 107;
constexpr uint32_t panel_first = 108;
constexpr uint32_t panel_last = 117;
constexpr uint32_t result_first = 107;
constexpr uint32_t result_sliding_last = 111;

constexpr uint8_t screen_play = 0;
constexpr uint8_t screen_sequence = 1;
constexpr uint8_t screen_back_to_play = 4;

// Frames counted down by score_display_timer before the first step moves on: 24 as a rule, 8 for a
// penalty or restart, 40 for a substitution whose action is under way.
constexpr uint16_t first_wait = 24;
constexpr uint16_t short_first_wait = 8;
constexpr uint16_t substitution_wait = 40;
constexpr uint16_t held_banner_frames = 40;
constexpr uint16_t stoppage_hold = 20;
constexpr uint16_t substitution_action = 39;
constexpr uint8_t kicker_step = 19;
// The first figure of side 1's block of 14.
constexpr uint32_t second_block_first = 14;
constexpr uint8_t start_signal_menu = 4;

constexpr uint16_t banner_images = 267;
constexpr uint8_t banner_palette_bank = 16;
constexpr uint8_t sprite_layer = 11;
constexpr int16_t banner_start_x = 240;
constexpr int16_t banner_rest_x = 160;
constexpr int16_t banner_out_x = 48;
constexpr int16_t banner_y = 128;
// The banner comes in from 240 to 160 in 8 moves of 10. On the way out it moves while above 48, so
// from 160 it takes 12 moves and ends at 40.
constexpr int16_t slide_step = 10;
// Tied to the number of moves: 8 times 31 gives 248, and the resting frame then sets 255. Going
// out, 12 times 21 takes 255 down to 3 before the sprite is hidden. A larger step or a longer path
// would wrap the alpha.
constexpr uint8_t alpha_in_step = 31;
constexpr uint8_t alpha_out_step = 21;
// From 288 the panel reaches 0 in 9 shifts. On the way out it shifts while at or above -511, so 16
// shifts bring it to -512 and the next frame removes it.
constexpr uint8_t panel_shift = 32;
constexpr int16_t panel_gone_x = -511;
// Keeps the low 25 bits of the render options, so set_flag_word replaces bits 25 to 31 as a whole.
// Bits 22 and 24 lie inside the kept part, which is why show_event_banner clears them separately.
constexpr uint32_t flag_keeps = 0x1FFFFFF;
constexpr uint32_t translucent = 0x4000000;
constexpr uint32_t banner_clears = 0x1400000;
constexpr uint32_t tinted = 0x26000000;

constexpr uint16_t decision_shown = 0x1;
// Tested as a mask: one of the three bits is enough to go on. It includes the 0x100 that
// decision_keeps_hud tests alone.
constexpr uint16_t decision_goes_on = 0x106;
constexpr uint16_t decision_keeps_hud = 0x100;
constexpr uint32_t state_screen_reset = 0x4000000;
constexpr uint32_t state_banners = 0x2000;

constexpr uint32_t home_music = 17;
constexpr uint32_t away_music = 18;
constexpr uint8_t music_countdown = 70;
constexpr uint8_t model_countdown = 60;
constexpr uint8_t result_countdown = 12;

// The overlay's tables: the step routines, the kind by play phase, the banner's image offset and
// palette code by kind.
constexpr uint32_t step_count = 20;
constexpr auto step_table = ram::score_display_step_table;
// Ties the limit checked in run_score_display_step to the real size of the table, so the two
// cannot drift apart.
static_assert(step_table.count == step_count);
using ram::banner_image_table;
using ram::score_display_kind_table;
// The player panel: the name element and the object x it keeps, and the screen's conversion.
constexpr global<uint16_t> player_panel_active{0x8026E010};
constexpr global<float> panel_object_x{0x801307AC};
constexpr uint32_t panel_name_element = 0x80167C0C;
constexpr global<uint8_t> panel_name_shown{panel_name_element + 0x04};
constexpr global<int16_t> panel_name_x{panel_name_element + 0x0E};
using ram::panel_pixel_scale;
using ram::panel_object_y;

uint8_t kind(const routine& r) { return score_display_kind(r.rdram()); }
bool panel_kind(const routine& r) { return kind(r) == kinds::foul || kind(r) == kinds::player_event; }
void advance(const routine& r) { score_display_step(r.rdram()) += 1; }
void go_to(const routine& r, uint8_t step) { score_display_step(r.rdram()) = step; }
// The timer counted down; true when it reached 0.
bool timer_done(const routine& r) {
    // The timer must be at least 1 on entry. A value of 1 is done in this call; a 0 would be
    // carried past the test and not count as done.
    score_display_timer(r.rdram()) -= 1;
    return score_display_timer(r.rdram()) == 0;
}
void set_idle(const routine& r) { ram::score_display_idle(r.rdram()) = 1; }
void set_flag_word(const sprite_record& s, uint32_t bits) { s.render_options() = (s.render_options() & flag_keeps) | bits; }
void colour(const sprite_record& s, hud::rgb c) {
    s.red() = c.red;
    s.green() = c.green;
    s.blue() = c.blue;
}
uint16_t goals_of(const routine& r, uint32_t side) { return side_record(r, side).goals(); }
uint8_t phase_now(const routine& r) { return play_phase(r); }
void screen_mode_is(const routine& r, uint8_t m) { ram::hud_mode(r.rdram()) = m; }

// Resets the sequence to step 0 and picks the first wait from the kind, so the kind must be set
// before this is called.
void func_80239EA4_ovl_4A9360(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_80239EA4_ovl_4A9360);
    ram::start_lock(rdram) = 1;
    ram::hud_mode(rdram) = screen_sequence;
    score_display_step(rdram) = 0;
    ram::score_display_idle(rdram) = 0;
    score_display_timer(rdram) = first_wait;
    ram::match_state_flags(rdram) &= ~state_banners;
    switch (kind(r)) {
    case kinds::foul:
    case 3:
    case 6:
    case 8:
        r.call(gfx2d::fn::run_computer_substitutions);
        break;
    case kinds::penalty:
        r.call(gfx2d::fn::run_computer_substitutions);
        score_display_timer(rdram) = short_first_wait;
        break;
    case kinds::substitution:
        r.call(gfx2d::fn::run_computer_substitutions);
        // Looks only at the first figure of each block of 14, indices 0 and 14. If either is in
        // action 39 the banner waits 40 frames and not 24.
        if (r.at(ram::match_figures, 0).action_id() == substitution_action ||
            r.at(ram::match_figures, second_block_first).action_id() == substitution_action) {
            score_display_timer(rdram) = substitution_wait;
        }
        break;
    case kinds::restart:
        score_display_timer(rdram) = short_first_wait;
        if (ram::start_signal(rdram) == start_signal_menu) {
            kernel::ram::idle_timer_disabled(rdram) = 0;
        }
        break;
    default:
        break;
    }
}

// The step is set to 19 after the reset, because the reset writes step 0. Only the score situation
// starts there; the other kinds start at 0.
void begin_score_display(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::begin_score_display);
    r.call(fn::func_80239EA4_ovl_4A9360);
    if (kind(r) == kinds::score_situation) {
        go_to(r, kicker_step);
        r.call(fn::prepare_goal_score_sequence);
    }
}

// Looks the kind up by play phase and submits the cues that belong to it. It does not touch step
// or timer, which begin_score_display sets.
void choose_score_display_kind(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_score_display_kind);
    const uint8_t k = r.at(score_display_kind_table, phase_now(r));
    score_display_kind(rdram) = k;
    if (k == kinds::half_time || k == kinds::period_end) {
        r.call(fn::submit_period_end_cues);
    } else if (k == kinds::score_situation) {
        // The flag is used up here, so the goal call that was held back is requested once, and
        // ahead of the cue for the score situation.
        if (ram::outcome_cues_skipped(rdram) != 0) {
            ram::outcome_cues_skipped(rdram) = 0;
            r.call(fn::request_cue_if_allowed, ram::goal_call_cue);
        }
        r.call(fn::submit_score_situation_cue);
    }
}

void run_score_display_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_score_display_step);
    const uint8_t step = score_display_step(rdram);
    // The step indexes a table of routine addresses, so 20 or more would call whatever word lies
    // behind it. Stopping here names the bad step instead.
    if (step >= step_count) {
        r.fatal("score-display step %u lies past the step table\n", uint32_t{step});
    }
    r.call(recomp::fn_addr{r.at(step_table, step)});
}

void run_score_display_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_score_display_frame);
    const uint8_t step = score_display_step(rdram);
    // For steps 0 to 8 except 4 the lock is written again every frame, and before the step runs,
    // so a value the step itself writes is the one that stands.
    if (step <= 8 && step != 4) {
        ram::start_lock(rdram) = 1;
    }
    r.call(fn::run_score_display_step);
}

void show_event_banner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_event_banner);
    const uint8_t k = kind(r);
    if (k == kinds::score_situation) {
        return;
    }
    const sprite_record s = hud_sprite(r, banner);
    s.draw_state() = 1;
    // The table holds pairs, image offset then palette code. Kind 4 reads entry 8 for the image
    // and entry 9 for the palette.
    set_image(r, banner, banner_images + r.at(banner_image_table, 2u * k));
    s.layer() = sprite_layer;
    s.x() = banner_start_x;
    s.y() = banner_y;
    s.alpha() = 0;
    s.render_options() = ((s.render_options() & flag_keeps) | translucent) & ~banner_clears;
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), uint32_t{banner_palette_bank},
           uint32_t{r.at(banner_image_table, 2u * k + 1)});
    if (k == kinds::foul || k == kinds::player_event) {
        r.call(fn::build_player_panel);
    }
}

// Fills sprites 108 to 117 for the concerned figure. They are laid out 288 to the right of their
// resting place, so a digit put at 394 ends at 106 once the panel has slid in.
void build_player_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_player_panel);
    const match_figure f = r.view<match_figure>(ram::concerned_figure(rdram));
    player_panel_active(rdram) = 1;
    // Masked to six bits, so the number is at most 63 and two digit sprites are enough.
    const uint32_t shirt = r.span<uint16_t>(f.player() + 0x0A, 1)[0] & 0x3F;
    // Masked to 0 to 3; it picks both the colour triple, starting at 3 times the position, and the
    // image 564 to 567.
    const uint32_t position = r.view<position_record>(f.position_record()).flags() & 0x3;
    const uint8_t side = team_of(r, f).side_index();
    const bool second_side = side != 0;
    // Shows and sets the sprite first and returns it, so the callers apply tint, alpha and palette
    // afterwards.
    const auto panel = [&](uint32_t n, uint32_t image, int16_t x = 288, int16_t y = 0) {
        show_at(r, n, x, y);
        set_image(r, n, image);
        return hud_sprite(r, n);
    };
    const auto black_tinted = [&](const sprite_record& s) {
        colour(s, hud::black);
        set_flag_word(s, tinted);
    };
    panel(108, 557);
    hud::set_palette(r, 108, 0, 14);
    const sprite_record side_a = panel(109, 559);
    hud::set_palette(r, 109, 0, second_side ? 3 : 1);
    side_a.alpha() = 204;
    set_flag_word(side_a, translucent);
    const sprite_record side_b = panel(110, 560);
    hud::set_palette(r, 110, 0, second_side ? 2 : 0);
    side_b.alpha() = 204;
    set_flag_word(side_b, translucent);
    panel(111, 558);
    hud::set_palette(r, 111, 0, 14);
    const sprite_record role = panel(112, 561);
    set_flag_word(role, tinted);
    colour(role, {r.at(ram::position_colours, 3 * position), r.at(ram::position_colours, 3 * position + 1),
                  r.at(ram::position_colours, 3 * position + 2)});
    black_tinted(panel(113, 564 + position));
    black_tinted(panel(114, second_side ? 563 : 562));
    // Shirt 23 puts the 2 at 394 and the 3 at 401. Shirt 7 does not show sprite 115 and puts the 7
    // at 394, where a tens digit would stand.
    if (shirt >= 10) {
        black_tinted(panel(115, hud::digit_images + shirt / 10, 394, 133));
    }
    black_tinted(panel(116, hud::digit_images + shirt % 10, shirt >= 10 ? 401 : 394, 133));
    r.call(scene3d::fn::init_team_entry_element, panel_name_element, uint32_t{side}, uint32_t{f.squad_slot()},
           uint32_t{432}, uint32_t{148}, uint32_t{11});
    const uint32_t name_image = r.call(fn::figure_marker_image, f.addr());
    panel(117, name_image, 344, 131);
    const uint32_t bank = r.call(fn::figure_palette_bank, f.addr());
    const uint32_t code = r.call(fn::figure_palette_code, f.addr());
    hud::set_palette(r, 117, static_cast<uint8_t>(bank), static_cast<uint8_t>(code));
}

// Moves the sprites, the name element and the screen object by the same amount, so the parts of
// the panel stay together. A positive n goes left.
void shift_player_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::shift_player_panel);
    const uint8_t n = r.arg<uint8_t>();
    for (uint32_t i = panel_first; i <= panel_last; i++) {
        hud_sprite(r, i).x() -= n;
    }
    panel_name_x(rdram) -= n;
    // The object keeps its x as a float in its own scale, so fractions are not lost from shift to
    // shift; they are cut off only in the value handed to the engine.
    panel_object_x(rdram) -= static_cast<float>(n) * panel_pixel_scale(rdram);
    const uint32_t object = r.at(ram::panel_screen_objects, 0);
    // A zero word means there is no object to move. Its x is still updated above, with or without
    // an object.
    if (object != 0) {
        r.call(engine::fn::set_object_screen_position, object,
               static_cast<int32_t>(static_cast<int16_t>(static_cast<int32_t>(panel_object_x(rdram).get()))),
               int32_t{panel_object_y(rdram).get()});
    }
}

void free_panel_objects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::free_panel_objects);
    for (uint32_t i = 0; i < ram::panel_screen_objects.count; i++) {
        const mem_ref<uint32_t> word = r.at(ram::panel_screen_objects, i);
        if (word != 0) {
            r.call(scene3d::fn::free_scene_object, word.get());
            // Clearing the word makes a second call harmless: the object is not freed twice, and
            // shift_player_panel no longer moves it.
            word = 0;
        }
    }
}

// Actions 0 and 2 both shift the panel left by 32, 3 takes it down, and other values do nothing.
// For kinds without a panel it returns at once, so callers need not check the kind.
void move_player_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_player_panel);
    const uint8_t action = r.arg<uint8_t>();
    if (!panel_kind(r)) {
        return;
    }
    if (action == 0 || action == 2) {
        r.call(fn::shift_player_panel, uint32_t{panel_shift});
    } else if (action == 3) {
        player_panel_active(rdram) = 0;
        for (uint32_t i = panel_first; i <= panel_last; i++) {
            hide(r, i);
        }
        panel_name_shown(rdram) = 0;
        r.call(fn::free_panel_objects);
    }
}

void move_panel(const routine& r, uint32_t action) { r.call(fn::move_player_panel, action); }

// With the timer at 24 the banner appears on the 24th call. At half time and at a period's end the
// score sequence is prepared in the same frame.
void step_wait_then_banner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_wait_then_banner);
    if (timer_done(r)) {
        r.call(fn::show_event_banner);
        advance(r);
        if (kind(r) == kinds::half_time || kind(r) == kinds::period_end) {
            r.call(fn::prepare_goal_score_sequence);
        }
    }
}

void step_wait(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_wait);
    if (timer_done(r)) {
        advance(r);
    }
}

void step_banner_slide_in(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_banner_slide_in);
    // The HUD is slid away only while this routine runs as step 1; reached under another step
    // number it moves just the banner and panel.
    if ((kind(r) == kinds::half_time || kind(r) == kinds::period_end) && score_display_step(rdram) == 1) {
        r.call(fn::slide_hud_away_step);
    }
    const sprite_record b = hud_sprite(r, banner);
    if (b.x() > banner_rest_x) {
        b.x() -= slide_step;
        b.alpha() += alpha_in_step;
    } else {
        b.x() = banner_rest_x;
        b.alpha() = 255;
        // Written again in each frame the banner rests while the panel is still coming in, so the
        // hold of 40 frames starts in full when the step moves on.
        score_display_timer(rdram) = held_banner_frames;
        // Without a panel the banner moves the step on. With one the panel does, in the frame
        // after its ninth shift, so the step advances once and not twice.
        if (player_panel_active(rdram) == 0) {
            advance(r);
        }
    }
    if (player_panel_active(rdram) != 0) {
        if (hud_sprite(r, panel_first).x() > 0) {
            move_panel(r, 0);
        } else {
            advance(r);
        }
    }
}

void step_banner_slide_out(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_banner_slide_out);
    const sprite_record b = hud_sprite(r, banner);
    if (b.x() > banner_out_x) {
        b.x() -= slide_step;
        b.alpha() -= alpha_out_step;
    } else {
        hide(r, banner);
        // This test must stay ahead of the panel block. Action 3 there clears player_panel_active,
        // and testing after it would advance a second time in the same frame.
        if (player_panel_active(rdram) == 0) {
            advance(r);
        }
    }
    if (player_panel_active(rdram) != 0) {
        if (hud_sprite(r, panel_first).x() >= panel_gone_x) {
            move_panel(r, 2);
        } else {
            move_panel(r, 3);
            advance(r);
        }
    }
}

// Starts the 60-frame countdown along with the model, so a result step that follows has a nonzero
// value to count down.
void place_result_model(const routine& r, uint32_t model) {
    r.call(scene3d::fn::place_model_with_resolution_step, model);
    score_display_countdown(r.rdram()) = model_countdown;
}
bool split_layout(const routine& r) { return ram::control_layout(r.rdram()) >= 4; }

// Level goals give model 6 in every layout. At 1-2 the model is 5, or 4 in a split layout; at 2-1
// it is 0, or 3.
void place_result_model_by_goals(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_result_model_by_goals);
    const uint16_t g0 = goals_of(r, 0), g1 = goals_of(r, 1);
    if (g0 == g1) {
        place_result_model(r, 6);
    } else if (!split_layout(r)) {
        place_result_model(r, g0 < g1 ? 5 : 0);
    } else {
        place_result_model(r, g0 < g1 ? 4 : 3);
    }
}

// Goes by a bit in side 0's match word and not by goals: set gives the models used for side 0
// behind, clear those for side 0 ahead.
void place_result_model_by_side_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_result_model_by_side_flag);
    const bool set = (side_record(r, 0).match_word() & side_post_match) != 0;
    place_result_model(r, set ? (split_layout(r) ? 4 : 5) : (split_layout(r) ? 3 : 0));
}

// Compares the shootout goals. Equal counts fall in with side 0 ahead, as there is no level model
// here.
void place_result_model_by_second_score(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_result_model_by_second_score);
    const bool lower = side_record(r, 0).shootout_goals() < side_record(r, 1).shootout_goals();
    place_result_model(r, split_layout(r) ? (lower ? 4 : 3) : (lower ? 5 : 0));
}

// Works in two passes: the ball's decision bits choose a step and screen mode, then the play phase
// may replace them. The second pass must come last, or the end of a period would be treated as an
// ordinary stoppage.
void step_decide_after_event(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_decide_after_event);
    const uint16_t decision = ball(r).foul_flags();
    if ((decision & decision_shown) == 0) {
        screen_mode_is(r, screen_play);
        set_idle(r);
    } else if ((decision & decision_goes_on) != 0) {
        ram::start_lock(rdram) = 1;
        go_to(r, 12);
    } else {
        if ((ram::match_state_flags(rdram) & state_screen_reset) != 0) {
            r.call(fn::start_return_to_match_view);
            // For a penalty this step stands after the branches below; in the ordinary case the
            // last branch puts 9 in its place.
            go_to(r, 16);
        }
        if (kind(r) == kinds::penalty) {
            screen_mode_is(r, screen_play);
            set_idle(r);
        } else if (phase_now(r) == 6) {
            score_display_timer(rdram) = stoppage_hold;
            advance(r);
        } else {
            go_to(r, 9);
        }
    }
    const uint8_t p = phase_now(r);
    const bool quick = kernel::ram::match_mode(rdram) == modes::quick_end;
    if (p == phases::half_time || p == phases::level_period_end) {
        if (quick) {
            screen_mode_is(r, screen_sequence);
            // The first pass may have set the display idle. It is cleared again because the quick
            // end still has its result to show, and waiting code would otherwise go on.
            ram::score_display_idle(rdram) = 0;
            go_to(r, 10);
        } else {
            r.call(gfx2d::fn::run_computer_substitutions);
            go_to(r, 16);
        }
    } else if (p == phases::match_end || p == phases::post_match || p == phases::post_match_scores) {
        if (quick) {
            ram::score_display_idle(rdram) = 0;
            // Only a win for side 0 clears the mark; a draw or a defeat leaves it as it was.
            if (goals_of(r, 1) < goals_of(r, 0)) {
                frontend::ram::grid_round_void(rdram) = 0;
            }
        }
        screen_mode_is(r, screen_sequence);
        go_to(r, 10);
        r.call(p == phases::match_end   ? fn::place_result_model_by_goals
               : p == phases::post_match ? fn::place_result_model_by_side_flag
                                         : fn::place_result_model_by_second_score);
    }
}

// Builds the result from sprites 107 to 112, with one set of images and positions for side 0 ahead
// and another for behind or level.
void show_final_result(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_final_result);
    r.call(::us::sound::fn::request_sound, sound_confirm);
    const bool behind_or_level = goals_of(r, 0) <= goals_of(r, 1);
    // The number shown is the choice plus one. Choice 11 gives 12: tens image 456 and units image
    // 457. It has to stay below 100, as there is one sprite for the tens.
    const int32_t m = int32_t{frontend::ram::grid_choice(rdram)} + 1;
    const int32_t tens = m / 10, units = m % 10;
    struct piece {
        uint32_t sprite;
        int32_t image;
        int16_t x, y;
        hud::rgb c;
        int alpha; // -1: as shown
    };
    const bool l = behind_or_level;
    const hud::rgb white = hud::white;
    const piece pieces[] = {
        {107, 465, 0, 0, hud::black, 96},
        {108, l ? 454 : 451, 256, 0, hud::black, 208},
        {109, l ? 466 : 452, 256, 0, l ? hud::rgb{0, 82, 164} : hud::rgb{152, 0, 215}, 178},
        {110, l ? 453 : 450, 256, 0, white, -1},
        {111, 455 + units, static_cast<int16_t>(tens != 0 ? (l ? 406 : 432) : (l ? 402 : 427)), 107, white, -1},
    };
    // An alpha of -1 leaves what show_at has set; other values are written after it so that they
    // are not lost.
    const auto show = [&](const piece& p) {
        set_image(r, p.sprite, static_cast<uint32_t>(p.image));
        show_at(r, p.sprite, p.x, p.y);
        const sprite_record s = hud_sprite(r, p.sprite);
        colour(s, p.c);
        if (p.alpha >= 0) {
            s.alpha() = static_cast<uint8_t>(p.alpha);
        }
        set_flag_word(s, tinted);
    };
    for (const piece& p : pieces) {
        show(p);
    }
    if (tens != 0) {
        show({112, 455 + tens, static_cast<int16_t>(l ? 390 : 416), 107, white, -1});
    } else {
        // Sprite 112 also belongs to the player panel, so with a single digit it is hidden
        // explicitly and not left as it was.
        hide(r, 112);
    }
}

void shift_result_sprites(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::shift_result_sprites);
    const auto n = r.arg<int32_t>();
    // Starts one past result_first: sprite 107 stays behind, and the two result steps hold it at x
    // 0.
    for (uint32_t i = result_first + 1; i <= result_sliding_last; i++) {
        hud_sprite(r, i).x() -= static_cast<int16_t>(n);
    }
}

// In a quick end it waits, without a time limit, until the cues and the sound are done and the
// camera script has reached its state: 2 for a level score, 10 otherwise. In other cases it runs
// the countdown.
void step_final_result(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_final_result);
    const uint8_t p = phase_now(r);
    if (kernel::ram::match_mode(rdram) == modes::quick_end &&
        (p == phases::level_period_end || p == phases::match_end)) {
        const uint8_t camera_state = goals_of(r, 0) == goals_of(r, 1) ? 2 : 10;
        if (r.call(fn::get_queued_cue_total) == 0 && r.call(::us::sound::fn::get_sound_busy_flags) == 0 &&
            match_camera::at(rdram, r.who()).script_state() == camera_state) {
            r.call(fn::show_final_result);
            score_display_countdown(rdram) = result_countdown;
            go_to(r, 17);
        }
        // Returns without changing the step, so the same conditions are tried again in the next
        // frame.
        return;
    }
    // Expects the nonzero value that place_result_model wrote; from 60 the display turns idle on
    // the 60th call.
    score_display_countdown(rdram) -= 1;
    if (score_display_countdown(rdram) == 0) {
        set_idle(r);
        advance(r);
    }
}

// Does not move the step on, so the lock is renewed each frame until something else changes the
// step or the phase.
void step_mark_busy_at_end(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_mark_busy_at_end);
    if (hud::hud_hidden_in_phase(phase_now(r))) {
        ram::start_lock(rdram) = 1;
    }
}

void step_set_idle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_set_idle);
    set_idle(r);
}

// Sprite 108 starts at 256 and moves 16 a frame, so it reaches 0 on the 16th call. That frame
// requests the music and starts the 70-frame hold.
void step_result_music(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_result_music);
    r.call(fn::shift_result_sprites, uint32_t{16});
    hud_sprite(r, banner).x() = 0;
    if (hud_sprite(r, panel_first).x() <= 0) {
        // A level score gets away_music, as home_music needs side 0 strictly ahead.
        r.call(::us::sound::fn::request_sound, goals_of(r, 1) < goals_of(r, 0) ? home_music : away_music);
        score_display_countdown(rdram) = music_countdown;
        advance(r);
    }
}

// Counts the 70 frames set by step_result_music, then reports idle and goes to step 11.
void step_result_hold(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_result_hold);
    hud_sprite(r, banner).x() = 0;
    score_display_countdown(rdram) -= 1;
    if (score_display_countdown(rdram) == 0) {
        set_idle(r);
        go_to(r, 11);
    }
}

// The order matters: the kind is chosen first because begin_score_display and the banner both read
// it.
void step_wait_then_restart_banner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_wait_then_restart_banner);
    if (timer_done(r)) {
        r.call(fn::choose_score_display_kind);
        r.call(fn::begin_score_display);
        r.call(fn::show_event_banner);
        // Timer and step are written last, since begin_score_display has just set both. Written
        // earlier, the 1 and the 6 would be lost.
        score_display_timer(rdram) = 1;
        go_to(r, 6);
    }
}

// Leaves the step alone, so as long as it stays current it writes the idle mark and the play
// screen again each frame.
void step_end_sequence(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_end_sequence);
    set_idle(r);
    screen_mode_is(r, screen_play);
}

void step_tear_down(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_tear_down);
    ram::start_lock(rdram) = 1;
    r.call(fn::start_replay_from_match);
}

// Banner and panel leave together, and the banner sets the pace. After its 12 moves the panel has
// gone 384 to the left and is taken down at once, unlike in step_banner_slide_out, which waits for
// the panel.
void step_banner_slide_out_to_play(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_banner_slide_out_to_play);
    const sprite_record b = hud_sprite(r, banner);
    if (b.x() >= banner_out_x + 1) {
        move_panel(r, 2);
        b.alpha() -= alpha_out_step;
        b.x() -= slide_step;
        return;
    }
    hide(r, banner);
    move_panel(r, 3);
    set_idle(r);
    // The card that the screen back to play slides in is about the event's figure, the one the
    // banner's panel showed: it is written to the card's figure word before the card is built. A
    // stoppage that names no figure gets no card, as there is no player to show.
    const uint32_t event_figure = ram::concerned_figure(rdram);
    if ((ball(r).foul_flags() & decision_keeps_hud) == 0 && event_figure != 0) {
        ram::scene_focus_figure(rdram) = event_figure;
        r.call(fn::set_up_match_screen_sprites);
    }
    // Set after the card has been built, so the mode that slides it in starts with its sprites in
    // place.
    screen_mode_is(r, screen_back_to_play);
    advance(r);
}

// Repeats the HUD slide each frame and goes to step 4 in the first frame in which touchline_done
// reads 0.
void step_refresh_then_step_4(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_refresh_then_step_4);
    r.call(fn::slide_hud_away_step);
    if (camera::touchline_done(rdram) == 0) {
        go_to(r, 4);
    }
}

} // namespace

routine_table score_display_routines() {
    // Static for the same reason as any table handed out by reference: its entries must still
    // exist after the return.
    static constexpr routine_entry table[] = {
        US_ROUTINE(begin_score_display),
        US_ROUTINE(func_80239EA4_ovl_4A9360),
        US_ROUTINE(run_score_display_frame),
        US_ROUTINE(run_score_display_step),
        US_ROUTINE(choose_score_display_kind),
        US_ROUTINE(show_event_banner),
        US_ROUTINE(build_player_panel),
        US_ROUTINE(move_player_panel),
        US_ROUTINE(shift_player_panel),
        US_ROUTINE(free_panel_objects),
        US_ROUTINE(show_final_result),
        US_ROUTINE(shift_result_sprites),
        US_ROUTINE(place_result_model_by_goals),
        US_ROUTINE(place_result_model_by_side_flag),
        US_ROUTINE(place_result_model_by_second_score),
        US_ROUTINE(step_wait_then_banner),
        US_ROUTINE(step_wait),
        US_ROUTINE(step_banner_slide_in),
        US_ROUTINE(step_banner_slide_out),
        US_ROUTINE(step_decide_after_event),
        US_ROUTINE(step_final_result),
        US_ROUTINE(step_mark_busy_at_end),
        US_ROUTINE(step_set_idle),
        US_ROUTINE(step_result_music),
        US_ROUTINE(step_result_hold),
        US_ROUTINE(step_wait_then_restart_banner),
        US_ROUTINE(step_end_sequence),
        US_ROUTINE(step_tear_down),
        US_ROUTINE(step_banner_slide_out_to_play),
        US_ROUTINE(step_refresh_then_step_4),
    };
    return {match_actions_section, table};
}

} // namespace us::match::phase
