// The match HUD's frame: by the HUD mode byte either the whole HUD of ordinary play is redrawn
// with the clock ticking, the sliding panel and the event banners stepping, or the frame goes
// to the screen of the mode with START locked. Also the HUD's start and end at the match
// scene's edges, and the rebuild after a pause or a scene.
#include "hud_access.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/match_camera.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace hud;

constexpr uint32_t team_flag_shown = 0x40;
// The mask contains bit 0x40, the one draw_team_flag_markers tests, so setting it on a team also
// makes that team's marker appear at the next draw.
constexpr uint32_t team_flag_set = 0x4000040;
constexpr uint32_t hud_not_drawn = 0x20;
constexpr uint32_t event_banners_run = 0x2000;
constexpr uint16_t event_pending = 0x1;
constexpr uint8_t penalty_phase = 9;
constexpr uint8_t penalty_banner = 4;
constexpr uint8_t featured_player_mode = 5;
constexpr uint16_t start_button = 0x1000;
constexpr uint16_t z_or_l = 0x2020;
constexpr uint16_t alt_image_offset = 311;
constexpr uint16_t resources_stored = 16;
constexpr uint8_t backdrop_palette = 13;
constexpr uint8_t backdrop_alpha = 112;
constexpr uint16_t backdrop_images = 1;
constexpr uint16_t flag_marker_images[2] = {127, 128};
constexpr uint8_t flag_marker_palette = 12;
constexpr int16_t practice_flag_marker_y = -16;
// What the team resources are stored with: both teams' layouts.
constexpr uint32_t left_layout[2] = {23, 16};
constexpr uint32_t right_layout[4] = {83, 16, 25, 17};

namespace hud_modes {
constexpr uint8_t play = 0;
constexpr uint8_t banners_only = 1;
constexpr uint8_t goal_sequence = 2;
constexpr uint8_t replay_viewer = 3;
constexpr uint8_t after_replay = 4;
constexpr uint8_t substitutions = 5;
constexpr uint8_t camera_owned = 6;
constexpr uint8_t return_to_view = 7;
} // namespace hud_modes

bool hud_drawn(const routine& r) { return (ram::match_state_flags_b(r.rdram()) & hud_not_drawn) == 0; }

// The early return skips tick_match_clock as well as the drawing, so in a phase that hides the
// HUD, or while bit 0x20 is set, this path does not advance the match clock.
void draw_play_hud(const routine& r) {
    const uint8_t phase = play_phase(r);
    if (hud_hidden_in_phase(phase) || !hud_drawn(r)) {
        return;
    }
    r.call(fn::show_hud_backdrop);
    r.call(fn::draw_match_hud_panels);
    const uint8_t mode = match_mode(r);
    // Practice and mode 4 get no score panel, clock panel or clock tick from here. The flag marker
    // call still follows for both, though draw_team_flag_markers returns at once in mode 4.
    if (mode == practice_match_mode) {
        r.call(fn::draw_practice_hud);
    } else if (mode != 4) {
        r.call(fn::draw_score_panel);
        // Drawn before the tick, the panel shows the second as it stood when the frame began. The
        // banners_only mode does it the other way round.
        r.call(fn::draw_clock_panel, 0);
        r.call(fn::tick_match_clock);
    }
    r.call(fn::draw_team_flag_markers);
    if (phase == 0) {
        for (const uint32_t n : sprite::help_banner) {
            hide(r, n);
        }
    }
}

// The order of the tests is the priority. Phase 9 forces banner code 4 even when the ball has an
// event pending; a pending event begins the display with code 0; other phases except 0 leave the
// code to choose_score_display_kind, and there a code of 0 begins nothing.
void step_event_banners(const routine& r) {
    uint8_t* rdram = r.rdram();
    if ((ram::match_state_flags(rdram) & event_banners_run) == 0) {
        return;
    }
    const uint8_t phase = play_phase(r);
    if (phase == penalty_phase) {
        ram::event_banner_second(rdram) = ram::clock_seconds_elapsed(rdram).get();
        ram::event_banner_code(rdram) = penalty_banner;
        r.call(fn::begin_score_display);
    } else if ((ball(r).foul_flags() & event_pending) != 0) {
        ram::event_banner_code(rdram) = 0;
        r.call(fn::begin_score_display);
        ram::event_banner_second(rdram) = ram::clock_seconds_elapsed(rdram).get();
    } else if (phase != 0 && !practice_mode(match_mode(r))) {
        r.call(fn::choose_score_display_kind);
        if (ram::event_banner_code(rdram) != 0) {
            r.call(fn::begin_score_display);
        }
    }
}

// Writes 1, and the dispatcher's own code writes no 0, so leaving a locking mode does not by
// itself unlock START.
void lock_start(const routine& r) { ram::start_lock(r.rdram()) = 1; }

void func_801DD3B8_ovl_289BA0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801DD3B8_ovl_289BA0);
    if (match_mode(r) == practice_match_mode) {
        r.call(fn::practice_frame_pre_step);
    }
    switch (ram::hud_mode(rdram)) {
    case hud_modes::play:
        if (a_team_has(r, team_start_lock)) {
            lock_start(r);
        }
        r.call(fn::func_801E1CF8_ovl_289BA0);
        draw_play_hud(r);
        step_event_banners(r);
        break;
    // The phase alone is tested here, not bit 0x20 as in play. run_score_display_frame stands
    // outside the test, so a banner keeps running in phases that hide the panels.
    case hud_modes::banners_only:
        if (!hud_hidden_in_phase(play_phase(r))) {
            r.call(fn::draw_team_flag_markers);
            r.call(fn::draw_match_hud_panels);
            r.call(fn::tick_match_clock);
            r.call(fn::draw_clock_panel, 0);
        }
        r.call(fn::run_score_display_frame);
        break;
    case hud_modes::goal_sequence:
        lock_start(r);
        r.call(fn::func_801E331C_ovl_289BA0);
        r.call(fn::set_team_flags_by_button_combo);
        break;
    case hud_modes::replay_viewer:
        lock_start(r);
        break;
    case hud_modes::after_replay:
        lock_start(r);
        r.call(fn::func_801E4F84_ovl_289BA0);
        break;
    case hud_modes::substitutions:
        lock_start(r);
        r.call(s2::fn::func_801E59F0_ovl_289BA0);
        break;
    case hud_modes::return_to_view:
        r.call(fn::return_to_match_view);
        break;
    // These values, and any beyond the known modes, leave the HUD and the START lock as the
    // previous frame left them.
    case hud_modes::camera_owned:
    default:
        break;
    }
}

// The team resources come last, after the descriptor table, the HUD mode and the image offset have
// their values for this match.
void start_match_hud(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_match_hud);
    r.call(engine::fn::reset_all_sprites);
    clip_default_frame_to_full_screen(r);
    ram::phase_camera_choice(rdram) = 0;
    ram::sliding_panel_state(rdram) = 0;
    match_camera::at(rdram, r.who()).scene_work_d2() = 0;
    for (uint32_t i = 0; i < ram::panel_screen_objects.count; i++) {
        r.at(ram::panel_screen_objects, i) = 0;
    }
    r.call(engine::fn::queue_standard_file_list);
    r.call(fn::load_match_team_files);
    r.call(gfx2d::fn::reset_palette_slots);
    r.call(engine::fn::set_image_descriptor_table, ram::match_image_descriptors);
    ram::hud_mode(rdram) = hud_modes::play;
    r.view<gfx2d_global>(ram::gfx2d_global_addr).layers_off() = 0;
    uint16_t offset = 0;
    // The mode test comes first, so practice keeps offset 0 whatever uses_alt_hud_images would
    // answer.
    if (match_mode(r) != practice_match_mode && r.call(fn::uses_alt_hud_images) == 1) {
        offset = alt_image_offset;
    }
    ram::hud_image_offset(rdram) = offset;
    r.call(fn::load_team_hud_resources);
}

// Clears the same four state values as start_match_hud but resets no sprites, loads no files and
// keeps the image offset, so it suits a HUD whose resources are already in place.
void reset_match_hud_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_match_hud_state);
    ram::hud_mode(rdram) = hud_modes::play;
    ram::phase_camera_choice(rdram) = 0;
    ram::sliding_panel_state(rdram) = 0;
    match_camera::at(rdram, r.who()).scene_work_d2() = 0;
}

void uses_alt_hud_images(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::uses_alt_hud_images);
    const uint8_t mode = match_mode(r);
    // Modes 5 to 11 and 13 answer 1; 4, 12 and 14, for example, answer 0.
    r.ret((mode >= 5 && mode <= 11) || mode == 13 ? 1u : 0u);
}

void load_team_hud_resources(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_team_hud_resources);
    if (practice_mode(match_mode(r))) {
        return;
    }
    // Only side 0 is asked for its direction; side 1 is taken to face the other way. If side 0 has
    // direction 1, left becomes 1: side 1's team id goes with {23, 16} and side 0's with {83, 16,
    // 25, 17}.
    const uint32_t left = direction_of(side_team(r, 0)) == 0 ? 0 : 1;
    r.call(fn::store_team_resource_pair_entries, uint32_t{side_team(r, left).team_id()}, left_layout[0],
           left_layout[1], uint32_t{side_team(r, 1 - left).team_id()}, right_layout[0], right_layout[1],
           right_layout[2], right_layout[3]);
    ram::team_resource_layout(rdram) = resources_stored;
}

void rebuild_match_hud(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rebuild_match_hud);
    if (!hud_drawn(r)) {
        return;
    }
    r.call(fn::show_hud_backdrop);
    r.call(fn::draw_match_hud_panels);
    // The clock panel is redrawn without tick_match_clock, so a rebuild costs no match time.
    // draw_clock_panel does still advance a running layout transition or the blink of an expired
    // clock by one step.
    if (!practice_mode(match_mode(r))) {
        r.call(fn::draw_score_panel);
        r.call(fn::draw_clock_panel, 0);
        r.call(fn::load_team_hud_resources);
    }
}

void show_hud_backdrop(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_hud_backdrop);
    // The view setting selects the picture: setting 0 gives image 1, setting 2 gives image 3.
    show_translucent(r, sprite::backdrop, backdrop_images + ram::camera_view_setting(rdram), backdrop_palette,
                     backdrop_alpha);
}

void draw_team_flag_markers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_team_flag_markers);
    if (match_mode(r) == 4) {
        return;
    }
    // The marker is chosen by the team's direction, not by its side number, so it changes over
    // when the directions do. The call is made for a cleared flag too, because that is what hides
    // the marker.
    for (uint32_t side = 0; side < 2; side++) {
        const team_record t = side_team(r, side);
        r.call(fn::show_team_flag_marker, direction_of(t), (t.flags_ea4() & team_flag_shown) != 0 ? 1u : 0u);
    }
}

void show_team_flag_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_team_flag_marker);
    const auto [direction, flag] = r.args<uint8_t, uint8_t>();
    // Folding every nonzero direction to 1 keeps the index within the two-entry sprite and image
    // tables.
    const uint32_t d = direction != 0 ? 1 : 0;
    const uint32_t n = sprite::flag_marker[d];
    if (flag == 0) {
        hide(r, n);
        return;
    }
    show_at(r, n, 0, practice_mode(match_mode(r)) ? practice_flag_marker_y : int16_t{0});
    set_image(r, n, flag_marker_images[d]);
    set_palette(r, n, hud_bank, flag_marker_palette);
}

void set_team_flags_by_button_combo(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_team_flags_by_button_combo);
    // The search serves to visit the pads: the callback acts on the team's flags itself and
    // returns false whether or not the combination matched.
    find_steering_controller(r, [&r](const pad_record& pad, uint32_t side) {
        const uint8_t mode = match_mode(r);
        // START must be newly pressed in this frame while Z or L is held; either bit of 0x2020 is
        // enough. Requiring a new press keeps a held START from setting the flags again each
        // frame.
        if ((pad.pressed() & start_button) != 0 && (pad.held() & z_or_l) != 0 && mode != featured_player_mode &&
            mode != practice_match_mode) {
            side_team(r, side).flags_ea4() |= team_flag_set;
        }
        return false;
    });
}

} // namespace

routine_table hud_dispatcher_routines() {
    // Static storage keeps the entries valid after the return, even where the result merely refers
    // to them.
    static constexpr routine_entry table[] = {
        US_ROUTINE(uses_alt_hud_images),
        US_ROUTINE(start_match_hud),
        US_ROUTINE(reset_match_hud_state),
        US_ROUTINE(load_team_hud_resources),
        US_ROUTINE(func_801DD3B8_ovl_289BA0),
        US_ROUTINE(rebuild_match_hud),
        US_ROUTINE(show_hud_backdrop),
        US_ROUTINE(draw_team_flag_markers),
        US_ROUTINE(show_team_flag_marker),
        US_ROUTINE(set_team_flags_by_button_combo),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
