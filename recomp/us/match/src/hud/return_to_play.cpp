// The two screens that bring the match back to play after a break in the picture: HUD mode 4
// after the replay viewer (the transition emblem covers the change, an event banner and the
// player card show, then play restarts) and HUD mode 7 after a score event (the camera freezes
// until the commentary ends or START is pressed). Both share the wait and the end.
#include "hud_access.hpp"
#include "us_match/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/match_camera.hpp"

namespace us::match {
namespace {

using namespace hud;

constexpr uint8_t after_replay_mode = 4;
constexpr uint8_t return_to_view_mode = 7;
constexpr uint8_t overlay_phase_camera = 1;
constexpr uint8_t return_view_camera = 2;
constexpr uint8_t penalty_phase = 9;
// Set by START with Z or L: the team asks for the break of phase 15.
constexpr uint32_t team_asks_break = 0x800040;
constexpr uint32_t whistle_muted = 0x1000;
constexpr uint32_t restart_with_pair_scene = 0x10000000;
constexpr uint32_t scene_kept = 0x8000000;
constexpr uint32_t view_state_cleared = 0x18000020;
constexpr uint32_t replay_state_cleared = 0x38;
constexpr uint32_t banner_shown = 0x80;
constexpr uint32_t play_may_resume = 0x80;
constexpr uint32_t event_figure_held = 0x400;
constexpr uint16_t banner_skipped = 0x100;
constexpr uint16_t banner_code_2 = 0x4;
// Combines banner_skipped, banner_code_2 and bit 0x2, the one the player card tests to choose its
// mode 4 block. Clearing them together ends the event for the banner and for the card.
constexpr uint16_t ball_event_cleared = 0x106;
constexpr uint16_t fade_running = 0x4;
constexpr uint16_t start_button = 0x1000;
constexpr uint16_t z_or_l = 0x2020;
// Bit 0x01 is the playing bit that the pause screen also clears and sets.
constexpr uint8_t scene_flags_cleared = 0x01 | 0x02 | 0x20;
// Longest time that queued cues or busy sound can keep wait_for_commentary_end waiting, counted in
// its calls.
constexpr uint16_t commentary_hold_frames = 120;
constexpr uint16_t whistle = 10;
constexpr uint32_t figures_reset_per_team = 11;
constexpr uint32_t figure_control_cleared = 0x300;
constexpr uint16_t restart_action = 3;
constexpr uint8_t banner_running = 13, banner_done = 16;

bool fading(const routine& r) { return (frontend::ram::fe_status(r.rdram()) & fade_running) != 0; }
bool pair_scene_runs(const routine& r) { return r.call(fn::is_pair_scene_not_done) == 1; }
void fade_in(const routine& r) { r.call(engine::fn::start_fade_level_down, 1u, 16u); }

void release_event_figure(const routine& r) {
    // The concerned figure must still be a valid match figure here, so this has to run before
    // anything that could clear that word.
    const match_figure f = require_match_figure(r, ram::concerned_figure(r.rdram()));
    f.flags_c4() &= ~event_figure_held;
}

// A hold that runs down once a frame; the screen waits while it does and while a fade runs.
bool still_holding(const routine& r) {
    const mem_ref<int16_t> hold = ram::hud_screen_hold(r.rdram());
    // The test is for nonzero, so the hold must not be negative on entry. wait_for_commentary_end
    // sees to that by leaving 0, 8 or 50. A hold of 8 makes eight calls wait, and the ninth looks
    // at the fade.
    if (hold != 0) {
        hold = static_cast<int16_t>(hold - 1);
        return true;
    }
    return fading(r);
}

// Both orders end in HUD mode 0. When the sprites are reset, the pending scene object is created
// before the HUD is rebuilt; otherwise the HUD comes first.
void back_to_play_hud(const routine& r, bool sprites_reset_first) {
    if (sprites_reset_first) {
        r.call(engine::fn::reset_all_sprites);
        r.call(fn::create_pending_scene_object);
        r.call(fn::rebuild_match_hud);
    } else {
        r.call(fn::rebuild_match_hud);
        r.call(fn::create_pending_scene_object);
    }
    ram::hud_mode(r.rdram()) = 0;
}

// A team asked for the break with START and Z or L: the pair scene goes on, or phase 15 begins,
// or the match scene is torn down.
void answer_team_request(const routine& r, bool after_replay) {
    uint8_t* rdram = r.rdram();
    if ((ram::match_state_flags(rdram) & restart_with_pair_scene) != 0 && pair_scene_runs(r)) {
        // After the replay the match HUD returns at once. From the other screen it returns only if
        // no team holds the start lock; otherwise the HUD mode is left for finish_hud_screen to
        // end.
        if (after_replay) {
            back_to_play_hud(r, true);
        } else if (!a_team_has(r, team_start_lock)) {
            back_to_play_hud(r, false);
        }
        return;
    }
    const uint32_t began = r.call(fn::settle_match_outcome);
    r.call(engine::fn::reset_all_sprites);
    // A nonzero result means play goes on, so the HUD is rebuilt and the picture fades in. On zero
    // the scene is taken down and no fade in is started, leaving the picture dark.
    if (began != 0) {
        r.call(fn::create_pending_scene_object);
        r.call(fn::rebuild_match_hud);
        ram::hud_mode(rdram) = 0;
        fade_in(r);
    } else {
        // The mask is 0x23, so a byte of 0xFF becomes 0xDC.
        kernel::ram::global_flags(rdram) &= static_cast<uint8_t>(~scene_flags_cleared);
        r.call(scene3d::fn::reset_scene_objects);
        r.call(scene3d::fn::reset_effect_table);
        r.call(gfx2d::fn::reset_rumble);
    }
}

void fade_out_for_restart(const routine& r) {
    // Begins the fade that still_holding waits for in the next step, so the camera and HUD change
    // while the picture is covered.
    r.call(engine::fn::start_fade_level_up, 1u, 16u);
    r.call(fn::release_team_list_nodes);
    r.call(gfx2d::fn::reset_rumble);
}

// Enters HUD mode 4 at step 0, from where func_801E4F84_ovl_289BA0 carries the screen on. The foul
// scene is started before the camera is moved to its spot, and the sprites are reset before the
// match image table is selected.
void start_after_replay_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_after_replay_view);
    r.call(scene3d::fn::set_base_lod_level, 0u);
    ram::hud_screen_step(rdram) = 0;
    r.call(fn::start_foul_scene);
    r.call(fn::reset_camera_to_scene_spot);
    r.call(gfx2d::fn::reset_palette_slots);
    r.call(gfx2d::fn::reset_element_pool);
    r.call(engine::fn::reset_all_sprites);
    r.call(engine::fn::set_image_descriptor_table, ram::match_image_descriptors);
    ram::hud_mode(rdram) = after_replay_mode;
    ram::phase_camera_choice(rdram) = overlay_phase_camera;
}

void start_return_to_match_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_return_to_match_view);
    r.call(scene3d::fn::set_base_lod_level, 0u);
    const match_camera c = match_camera::at(rdram, r.who());
    // Distance and pitch are copied before this screen takes over the camera; the zero velocities
    // and the zero script state below then keep it still.
    c.saved_distance() = c.distance().get();
    c.saved_pitch() = c.pitch().get();
    c.look_height() = 12.0f;
    c.follow_vel_z() = 0.0f;
    c.follow_vel_x() = 0.0f;
    c.script_state() = 0;
    ram::hud_screen_step(rdram) = 0;
    // Cleared on entry, and again by finish_hud_screen, so a ready mark from an earlier restart
    // does not carry over.
    ram::restart_camera_ready(rdram) = 0;
    r.call(gfx2d::fn::reset_palette_slots);
    r.call(fn::free_screen_objects);
    r.call(gfx2d::fn::reset_element_pool);
    r.call(engine::fn::reset_all_sprites);
    r.call(engine::fn::set_image_descriptor_table, ram::match_image_descriptors);
    ram::hud_mode(rdram) = return_to_view_mode;
    ram::phase_camera_choice(rdram) = return_view_camera;
}

void clear_match_event_word(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_match_event_word);
    // wait_for_commentary_end only counts this up, so it has to be zeroed before a new wait; a
    // leftover count would shorten the limit of 120.
    ram::commentary_wait_frames(rdram) = 0;
}

// 1 for the first steering controller that pressed START without holding Z or L; the second
// result is 10 x (that controller + 1).
void start_pressed_without_z_or_l(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_pressed_without_z_or_l);
    uint32_t n = 0;
    const bool pressed = find_steering_controller(
        r,
        [](const pad_record& pad, uint32_t) {
            return (pad.pressed() & start_button) != 0 && (pad.held() & z_or_l) == 0;
        },
        &n);
    // The second result goes directly into r3, the second return register. Controller 2 gives 30,
    // and 0 means that no controller was found.
    ctx->r3 = pressed ? static_cast<int32_t>(10 * (n + 1)) : 0;
    r.ret(pressed ? 1u : 0u);
}

void reset_team_figures_for_restart(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_team_figures_for_restart);
    // The two possible kick takers keep their flags, behaviour and action, since the restart needs
    // them as they stand.
    const uint32_t spared[2] = {match_state(r).taker(), ram::second_free_kick_taker(rdram)};
    for (uint32_t side = 0; side < 2; side++) {
        const team_record t = side_team(r, side);
        for (uint32_t i = 0; i < figures_reset_per_team; i++) {
            const match_figure f = team_figure(r, t, i);
            if (f.active() == 0 || f.addr() == spared[0] || f.addr() == spared[1]) {
                continue;
            }
            f.control_flags() &= static_cast<uint16_t>(~figure_control_cleared);
            f.flags_c4() &= ~event_figure_held;
            f.action_record() = 0;
            f.behaviour() = 0;
            f.look_mode() = 0;
            const uint16_t action = f.action_id();
            // The flags above are cleared for these figures too, but their action continues. One
            // already in action 3 is not given it a second time.
            if (action != 29 && action != 4 && action != 3) {
                set_action(r, f, restart_action);
            }
        }
    }
}

// Holds the screen through two gates. The first waits for queued cues and sound, up to the frame
// limit. The second waits for the hold to run out, the resume bit or a START press. START is not
// looked at until the first gate opens, so it does not cut off the commentary. Passing both gates
// advances the step and sets a new hold.
void wait_for_commentary_end(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_for_commentary_end);
    const mem_ref<int16_t> hold = ram::hud_screen_hold(rdram);
    hold = static_cast<int16_t>(hold - 1);
    const mem_ref<uint16_t> waited = ram::commentary_wait_frames(rdram);
    waited = static_cast<uint16_t>(waited + 1);
    // The count is tested first, so at 120 the sound state no longer matters.
    if (waited < commentary_hold_frames &&
        (r.call(fn::get_queued_cue_total) != 0 || r.call(sound::fn::get_sound_busy_flags) != 0)) {
        return;
    }
    // The hold also runs down during the first gate and can pass zero, hence the test for a
    // positive value. Starting from 45 with sound busy throughout, it is at -75 when the count
    // reaches 120, and the wait ends at once.
    if (hold > 0 && (ram::match_state_flags_b(rdram) & play_may_resume) == 0 &&
        r.call(fn::start_pressed_without_z_or_l) != 1) {
        return;
    }
    const mem_ref<uint8_t> step = ram::hud_screen_step(rdram);
    // Advanced before the cases below, as all of them end the wait. The caller runs its following
    // step on the next call.
    step = static_cast<uint8_t>(step + 1);
    if (a_team_has(r, team_asks_break)) {
        if ((ram::match_state_flags(rdram) & restart_with_pair_scene) != 0 && pair_scene_runs(r)) {
            // The pair scene is already running, so there is no whistle and no fade, and a zero
            // hold lets the next step act without delay.
            hold = 0;
            return;
        }
        if (!a_side_word_has(r, whistle_muted)) {
            r.call(sound::fn::request_sound, uint32_t{whistle});
        }
        fade_out_for_restart(r);
        // The longer hold applies even when the whistle is muted.
        hold = 50;
        return;
    }
    // The penalty phase whistles without looking at whistle_muted and gets the long hold; other
    // restarts wait 8 frames and are silent.
    if (play_phase(r) == penalty_phase) {
        r.call(sound::fn::request_sound, uint32_t{whistle});
        hold = 50;
    } else {
        hold = 8;
    }
    fade_out_for_restart(r);
}

void finish_hud_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_hud_screen);
    // While a team holds the lock the screen stays in this step, START remains refused for the
    // pause, and the test is repeated on the next call.
    if (a_team_has(r, team_start_lock)) {
        ram::start_lock(rdram) = 1;
        return;
    }
    // During a fade start_lock keeps its value; the HUD mode is ended in either case.
    if (!fading(r)) {
        ram::start_lock(rdram) = 0;
    }
    ram::hud_mode(rdram) = 0;
    ram::restart_camera_ready(rdram) = 0;
}

void return_to_match_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::return_to_match_view);
    if (a_team_has(r, team_start_lock)) {
        // Set before the step is looked at, so check_start_buttons refuses a pause through all
        // steps of this screen while a team holds the lock.
        ram::start_lock(rdram) = 1;
    }
    const mem_ref<uint8_t> step = ram::hud_screen_step(rdram);
    switch (step.get()) {
    case 0:
        // If the sound ends early, START can shorten this; otherwise the wait ends on the 180th
        // call.
        ram::hud_screen_hold(rdram) = 180;
        step = 1;
        break;
    case 1:
        r.call(fn::wait_for_commentary_end);
        break;
    case 2: {
        if (still_holding(r)) {
            break;
        }
        // The step moves on first, so the change back to play below is carried out once.
        step = 3;
        // Set back before set_camera_for_play_phase is called, so that call does not find the
        // frozen view's choice still in force.
        ram::phase_camera_choice(rdram) = 0;
        r.call(fn::set_camera_for_play_phase);
        const mem_ref<uint32_t> flags = ram::match_state_flags(rdram);
        if (a_team_has(r, team_asks_break)) {
            answer_team_request(r, false);
        } else if ((flags & scene_kept) == 0) {
            // Penalties change to another scene, unless the restart has its pair scene; the match
            // HUD comes back only while that pair scene runs.
            if (play_phase(r) == penalty_phase && (flags & restart_with_pair_scene) == 0) {
                r.call(kernel::fn::request_scene, 13u);
            } else if (pair_scene_runs(r)) {
                back_to_play_hud(r, false);
                fade_in(r);
            }
        }
        // Must come after the tests above: the mask includes both scene_kept and
        // restart_with_pair_scene, and clearing them earlier would send every case down the wrong
        // branch.
        flags &= ~view_state_cleared;
        release_event_figure(r);
        r.call(fn::reset_referee_signals);
        ram::score_display_idle(rdram) = 1;
        break;
    }
    case 3:
        r.call(fn::finish_hud_screen);
        break;
    default:
        break;
    }
}

void resume_play_from_hud_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resume_play_from_hud_screen);
    if (still_holding(r)) {
        return;
    }
    r.call(scene3d::fn::set_base_lod_level, 2u);
    r.call(fn::free_screen_objects);
    // Set before the early returns below, so each of them continues in finish_hud_screen.
    ram::hud_screen_step(rdram) = 6;
    ram::phase_camera_choice(rdram) = 0;
    ball(r).foul_flags() &= static_cast<uint16_t>(~ball_event_cleared);
    ram::match_state_flags(rdram) &= ~replay_state_cleared;
    release_event_figure(r);
    r.call(fn::reset_referee_signals);
    ram::score_display_idle(rdram) = 1;
    r.call(fn::set_camera_for_play_phase);
    if (a_team_has(r, team_asks_break)) {
        answer_team_request(r, true);
        // answer_team_request has dealt with the HUD or the teardown itself, so the figure reset
        // and the fade in below must not follow.
        return;
    }
    r.call(fn::reset_team_figures_for_restart);
    if (play_phase(r) == penalty_phase) {
        r.call(fn::set_exit_mode_byte);
        // Another scene takes over, so the match HUD is not rebuilt and no fade in is started
        // here.
        r.call(kernel::fn::request_scene, 13u);
        return;
    }
    r.call(engine::fn::reset_all_sprites);
    r.call(fn::rebuild_match_hud);
    r.call(fn::create_pending_scene_object);
    // The mode stays at 4 rather than 0 because step 6 is still to come; finish_hud_screen sets it
    // to 0.
    ram::hud_mode(rdram) = after_replay_mode;
    fade_in(r);
}

void func_801E4F84_ovl_289BA0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801E4F84_ovl_289BA0);
    const mem_ref<uint8_t> step = ram::hud_screen_step(rdram);
    const mem_ref<int16_t> hold = ram::hud_screen_hold(rdram);
    switch (step.get()) {
    case 0:
        if (scene3d::ram::overlay_sequence_done(rdram) != 0) {
            step = 1;
        }
        break;
    case 1: {
        // The screen waits for the referee's decision mark (bit 0x80), which his gesture gives in
        // the foul scene its own set-up after the replay viewer starts. Only a decided foul with a
        // replay leaves the viewer into this screen: a foul near the goal without one restarts its
        // banner and ends the score display back in play, and a restart taker's second touch gets
        // no decision at all, so neither comes here.
        if ((ram::match_state_flags(rdram) & banner_shown) == 0) {
            break;
        }
        const uint16_t events = ball(r).foul_flags();
        if ((events & banner_skipped) != 0) {
            // Leaves out the banner and the player card and goes directly to the commentary wait,
            // with a short hold.
            step = 4;
            hold = 45;
            break;
        }
        ram::event_banner_code(rdram) = (events & banner_code_2) != 0 ? 2 : 1;
        r.call(fn::begin_score_display);
        r.call(fn::show_event_banner);
        ram::score_display_timer(rdram) = 1;
        // Written again after the two banner calls, so the screen remains in mode 4 whatever they
        // leave there.
        ram::hud_mode(rdram) = after_replay_mode;
        // Starts the score display's own step counter at 13; step 2 below runs its frames until it
        // reports 16.
        ram::score_display_step(rdram) = banner_running;
        step = 2;
        break;
    }
    case 2:
        r.call(fn::run_score_display_frame);
        if (ram::score_display_step(rdram) == banner_done) {
            hold = 18;
            step = 3;
        }
        break;
    case 3:
        // Counts 18 frames with one slide call in each. still_holding is not used because it would
        // also wait for a fade. The 130 set at the end is the hold that wait_for_commentary_end
        // runs down.
        hold = static_cast<int16_t>(hold - 1);
        slide_player_card_in(r, true);
        if (hold == 0) {
            hold = 130;
            step = 4;
        }
        break;
    case 4:
        r.call(fn::wait_for_commentary_end);
        break;
    case 5:
        r.call(fn::resume_play_from_hud_screen);
        break;
    case 6:
        r.call(fn::finish_hud_screen);
        break;
    default:
        // A step outside 0 to 6 is reported as an error here, whereas return_to_match_view ignores
        // a step it does not know.
        recomp::switch_error(r.name(), r.addr().vram, 0);
    }
}

} // namespace

routine_table return_to_play_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_after_replay_view),      US_ROUTINE(start_return_to_match_view),
        US_ROUTINE(clear_match_event_word),       US_ROUTINE(start_pressed_without_z_or_l),
        US_ROUTINE(reset_team_figures_for_restart), US_ROUTINE(wait_for_commentary_end),
        US_ROUTINE(finish_hud_screen),            US_ROUTINE(return_to_match_view),
        US_ROUTINE(resume_play_from_hud_screen),  US_ROUTINE(func_801E4F84_ovl_289BA0),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
