// The sequences that follow a stoppage a side wants to abandon the match in, a goal, a practice
// attempt and the post-match scenes: each waits until the score display, the commentary and the
// sound driver are quiet and for a confirmation where it needs one, then fades and closes. And
// the penalty scene's start and its frame, up to the scene's exit to the front end.
#include "phase_access.hpp"
#include "../shootout/shootout_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/shootout.hpp"
#include "us_match/routines.hpp"

namespace us::match::phase {
namespace {

// Value of phase_frame_counter at which the confirmation sounds. abort_watch leaves the counter at
// 1 when it opens, so the first quiet frame counts to 2 and matches.
constexpr uint16_t abort_fade_start = 2;
// In drill_timer the sound and the end flag come at count 30 in both modes. Practice differs only
// in the base handed to func_80254DE8_ovl_4A9360, which is 45 there.
constexpr uint16_t drill_fade_start = 30;
constexpr uint16_t practice_drill_fade_start = 45;
constexpr uint16_t post_match_limit = 180;
constexpr uint16_t goal_fade_frames = 17;
constexpr uint8_t goal_scene = 3;

void count_up(const routine& r) { post_increment(ram::phase_frame_counter(r.rdram())); }

// True only under draw rules 0 and 3, from period 2 on, with unequal goals. At 1-0 in period 2
// with rule 0 the goal decides; at 1-1, or under rule 1, it does not.
bool is_deciding_goal(const routine& r) {
    const uint8_t rule = draw_rule(r.rdram());
    return (rule == 0 || rule == 3) && ram::match_period(r.rdram()) >= 2 &&
           side_record(r, 0).goals() != side_record(r, 1).goals();
}

// Runs once a frame. While the counter is 0 it looks for an abandoning side; once the counter has
// left 0 that test is not made again, and the later frames wait for the confirmation and for
// quiet.
void abort_watch(const routine& r, uint32_t sides_state) {
    uint8_t* rdram = r.rdram();
    if (ram::phase_frame_counter(rdram) == 0) {
        // Leaving before count_up keeps the counter at 0, so this test repeats every frame until
        // the low four state bits are clear and a side has an abort bit set.
        if ((ram::match_state_flags(rdram) & 0xF) != 0 || (sides_state & team_abort_bits) == 0) {
            return;
        }
        ram::match_state_flags(rdram) |= state_end_running;
        ram::end_action_base(rdram) = abort_fade_start;
        count_up(r);
        r.call(fn::update_team_stamina_levels);
        return;
    }
    // The confirmation is asked for only when both the watch bit and the allowed flag are set;
    // otherwise the abort goes straight on to the wait for quiet.
    if ((sides_state & team_abort_watch) != 0 && (ram::match_state_flags(rdram) & state_abort_allowed) != 0) {
        if ((ram::match_state_flags_b(rdram) & state_b_abort_request) != 0 &&
            r.call(fn::check_continue_request, uint32_t{0}) == 1) {
            // The acceptance is latched in the state flags, because display and sound may still be
            // busy in this frame. Without the latch the request would have to come in the very
            // frame they fall quiet.
            ram::match_state_flags(rdram) |= state_abort_continued;
        }
        if ((ram::match_state_flags(rdram) & state_abort_continued) == 0) {
            return;
        }
    }
    // The counter stands still while anything is busy, so the sequence is held at its place and
    // not skipped forward.
    if (!display_and_sound_quiet(r)) {
        return;
    }
    count_up(r);
    const uint16_t base = ram::end_action_base(rdram);
    if (ram::phase_frame_counter(rdram) == base) {
        play(r, sound_confirm);
    }
    r.call(fn::func_80254DE8_ovl_4A9360, uint32_t{base});
}

// Closes the goal sequence in one of three ways: straight to the replay when the goal does not
// fade, out to the front end when it decides or ends the match, or on to the goal scene.
void end_goal_sequence(const routine& r) {
    uint8_t* rdram = r.rdram();
    // func_80255C78_ovl_4A9360 clears this byte before it runs the phase's sequence and returns it
    // afterwards, so its caller gets the 1 in this same frame.
    ram::phase_acted(rdram) = 1;
    ram::match_state_flags(rdram) &= ~state_period_over;
    r.call(scene3d::fn::set_control_record_flags_bit24);
    if ((ram::match_state_flags(rdram) & state_goal_fades) == 0) {
        r.call(fn::start_replay_from_match);
    } else if (is_deciding_goal(r) || (ram::match_state_flags_b(rdram) & state_b_match_ends) != 0) {
        clear_scene_flags(r);
        reset_scene(r);
        play(r, sound_stop_all);
        kernel::ram::match_scene_mode(rdram) = phases::match_end;
        r.call(kernel::fn::load_overlays_9_with_11_or_12);
        r.call(engine::fn::finish_match_to_front_end);
        stop_rumble(r);
    } else {
        clear_scene_flags(r);
        play(r, sound_stop_all);
        r.call(gfx2d::fn::reset_element_pool);
        r.call(kernel::fn::request_scene, uint32_t{goal_scene});
    }
    count_up(r);
}

// Three stages, told apart by the phase counter and end_confirm_state: reset the shared counters,
// wait for the continue request, then let the fade length run out before end_goal_sequence.
void goal_sequence(const routine& r) {
    uint8_t* rdram = r.rdram();
    if (ram::phase_frame_counter(rdram) == 0) {
        r.call(fn::update_team_stamina_levels);
        ram::end_fade_counter(rdram) = 0;
        ram::end_confirm_state(rdram) = 0;
        ram::continue_wait_frames(rdram) = 0;
        // Cleared so that a 1 left by an earlier score display cannot pass for the end of this
        // one. The steps of the score display set it again when they are through.
        ram::score_display_idle(rdram) = 0;
        count_up(r);
        return;
    }
    const bool fades = (ram::match_state_flags(rdram) & state_goal_fades) != 0;
    if (ram::end_confirm_state(rdram) == 0) {
        // A deciding goal does not look for the continue request until the score display is idle
        // and objects, cues and sound are done. Other goals ask from the second frame on. These
        // waiting frames go to continue_wait_frames, not to the phase counter.
        if (is_deciding_goal(r) &&
            !(ram::score_display_idle(rdram) != 0 && r.call(gfx2d::fn::are_held_objects_empty) == 1 &&
              r.call(fn::get_queued_cue_total) == 0 && r.call(::us::sound::fn::get_sound_busy_flags) == 0)) {
            post_increment(ram::continue_wait_frames(rdram));
            return;
        }
        if (r.call(fn::check_continue_request, uint32_t{1}) == 1) {
            ram::end_confirm_state(rdram) = 1;
            if (fades) {
                r.call(engine::fn::start_fade_level_up, uint32_t{1}, uint32_t{16});
                ram::end_fade_length(rdram) = goal_fade_frames;
            } else {
                // Length 0 makes the comparison below match in the next frame, so a goal without a
                // fade closes one frame after the request.
                ram::end_fade_length(rdram) = 0;
            }
            ram::match_state_flags(rdram) |= state_end_running;
            if (fades) {
                play(r, sound_confirm);
            }
        }
        count_up(r);
        return;
    }
    // Compares the value before the increment. With length 17 the values 0 to 16 wait and the 18th
    // call closes. The counter then holds 18, so a later frame does not match and the closing is
    // not run twice.
    if (post_increment(ram::end_fade_counter(rdram)) != ram::end_fade_length(rdram)) {
        count_up(r);
        return;
    }
    end_goal_sequence(r);
}

void drill_timer(const routine& r) {
    uint8_t* rdram = r.rdram();
    if (ram::phase_frame_counter(rdram) == 0) {
        ram::phase_frame_counter(rdram) = 1;
        return;
    }
    count_up(r);
    const bool practice = kernel::ram::match_mode(rdram) == modes::practice;
    const uint16_t first = practice ? practice_drill_fade_start : drill_fade_start;
    // The test is for equality, so the flag and the sound come once. An abort by side 0 takes
    // precedence over the sound of a running practice attempt.
    if (ram::phase_frame_counter(rdram) == drill_fade_start) {
        ram::match_state_flags(rdram) |= state_end_running;
        if ((side_record(r, 0).flags_ea4() & team_abort_bits) != 0) {
            play(r, sound_confirm);
        } else if (practice_attempt_running(r)) {
            play(r, sound_practice_confirm);
        }
    }
    r.call(fn::func_80254DE8_ovl_4A9360, uint32_t{first});
}

// Two stages: wait for quiet and then for a request or the time limit, after which the counter is
// restarted and func_80254DE8_ovl_4A9360 is called each frame with base 1.
void post_match_wait(const routine& r, uint8_t phase) {
    uint8_t* rdram = r.rdram();
    if (ram::phase_frame_counter(rdram) == 0) {
        ram::end_confirm_state(rdram) = 0;
        ram::end_action_base(rdram) = phase == phases::post_match
                                          ? static_cast<uint16_t>(ram::end_scene_wait_frames(rdram))
                                          : post_match_limit;
        ram::end_fade_counter(rdram) = 0;
        if (phase == phases::post_match) {
            r.call(fn::append_to_cue_list, fn::watch_period_end_sound.addr.vram);
        }
        count_up(r);
        return;
    }
    if (ram::end_confirm_state(rdram) != 0) {
        r.call(fn::func_80254DE8_ovl_4A9360, uint32_t{1});
        count_up(r);
        return;
    }
    if (!display_and_sound_quiet(r)) {
        count_up(r);
        return;
    }
    // A request ends the wait at once and leaves the fade counter alone. Without one, only quiet
    // frames count: with the limit 180 the old values 0 to 180 wait, and the 182nd quiet frame
    // goes on.
    if (r.call(fn::check_continue_request, uint32_t{0}) != 1 &&
        post_increment(ram::end_fade_counter(rdram)) <= ram::end_action_base(rdram)) {
        count_up(r);
        return;
    }
    post_increment(ram::end_confirm_state(rdram));
    play(r, sound_confirm);
    // The counter restarts at 1, not 0, through the count_up that follows. Left at 0, the next
    // frame would take the opening branch again and clear end_confirm_state.
    ram::phase_frame_counter(rdram) = 0;
    count_up(r);
}

// Picks the sequence for the current play phase and returns phase_acted. A phase not listed runs
// nothing and returns 0.
void func_80255C78_ovl_4A9360(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_80255C78_ovl_4A9360);
    ram::phase_acted(rdram) = 0;
    const uint32_t sides_state = team_state_of_both(r);
    switch (const uint8_t phase = play_phase(r)) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case phases::penalty_kick:
        abort_watch(r, sides_state);
        break;
    case phases::goal:
        goal_sequence(r);
        break;
    case phases::practice_restart:
        drill_timer(r);
        break;
    case phases::post_match:
    case phases::post_match_scores:
        post_match_wait(r, phase);
        break;
    default:
        break;
    }
    r.ret(uint32_t{ram::phase_acted(rdram)});
}

constexpr uint32_t penalty_record_count = 35;
constexpr uint32_t penalty_record_bytes = 256;
constexpr uint32_t penalty_record_bit = 0x8;
constexpr uint32_t scene_sound = 262;
constexpr uint32_t scene_sound_special = 331;
constexpr int16_t leaving_sound_at = 17;
constexpr uint32_t player_step_done = 4;

// Clears one bit in the first word of 35 records spaced 256 bytes apart, then prepares the
// shootout. init_shootout comes before the other calls that take the same record, so they work on
// an initialised one.
void start_penalty_scene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_penalty_scene);
    for (uint32_t i = 0; i < penalty_record_count; i++) {
        r.span<uint32_t>(ram::penalty_scene_records + i * penalty_record_bytes, 1)[0] &= ~penalty_record_bit;
    }
    r.call(scene3d::fn::set_base_lod_level, uint32_t{0});
    r.call(fn::request_mode_dependent_sound, scene_sound, scene_sound_special);
    const uint32_t record = shootout_state::addr_in_ram;
    r.call(fn::init_shootout, record);
    r.call(fn::prepare_shootout_sprites, record);
    r.call(fn::prepare_penalty_kick, record);
    r.call(fn::setup_shootout_keeper, record);
    r.call(fn::place_ball_on_penalty_spot, record);
    r.call(fn::build_shootout_panel, record);
}

// Leaving from the pause frees both markers before the scene objects are reset, and the kind picks
// the way out. Leaving without a pause takes the _f exit and starts a fade down.
void leave_penalty_scene(const routine& r, const shootout_state& s) {
    if ((s.flags() & shootout_state::paused) != 0) {
        // A marker the scene pool had no room for was never made: its word stays 0.
        shootout::free_marker(r, s.kicker());
        shootout::free_marker(r, s.keeper());
        r.call(scene3d::fn::reset_scene_objects);
        r.call(s.kind() != 0 ? engine::fn::finish_match_to_front_end_c : engine::fn::finish_match_to_front_end_f);
    } else {
        r.call(scene3d::fn::reset_scene_objects);
        r.call(engine::fn::finish_match_to_front_end_f);
        r.call(engine::fn::start_fade_level_down, uint32_t{1}, uint32_t{1});
    }
    r.call(fn::clear_flag_byte_80087ac1);
    kernel::ram::match_effect_byte(r.rdram()) = 0;
}

// Only the low byte of the returned word counts, read as signed; 4 means done, and
// run_penalty_scene then lets the computer routine act for that side.
bool player_step_done_for(const routine& r, const shootout_state& s, uint8_t side, uint32_t actor) {
    const uint32_t step = r.call(fn::read_side_input, uint32_t{0xFFFFFFFF}, s.side(side).addr(), actor, s.addr());
    return static_cast<int8_t>(step) == player_step_done;
}

// One frame of the scene. Leaving, introduction, sprite slide and closing camera are tested in
// that order, and each returns early, so the input, the menu and step_shootout_state run only when
// none of them is set.
void run_penalty_scene(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_penalty_scene);
    const shootout_state s = shootout_state::at(rdram, r.who());
    const uint32_t record = s.addr();
    r.call(fn::pulse_panel_highlight, record);
    if ((s.flags() & shootout_state::leaving) != 0) {
        // The timer is signed and lowered before it is read: 18 becomes 17 and sounds, 1 becomes 0
        // and leaves. A timer already at 0 becomes -1 and leaves at once.
        s.timer() -= 1;
        const int16_t left = s.timer();
        if (left > 0) {
            if (left == leaving_sound_at) {
                r.call(::us::sound::fn::request_sound, sound_confirm);
            }
            return;
        }
        leave_penalty_scene(r, s);
        return;
    }
    // The result is dropped. The call matters for moving the random generator on once a frame,
    // except while the scene is leaving.
    r.call(os::fn::sdk_random);
    const uint16_t f = s.flags();
    if ((f & shootout_state::introduction) != 0) {
        r.call(fn::move_shootout_camera, record);
        r.call(fn::place_shootout_figures, record, uint32_t{1});
        return;
    }
    if ((f & shootout_state::sprite_slide) != 0) {
        r.call(fn::slide_shootout_sprites, record);
        r.call(fn::place_shootout_figures, record, uint32_t{1});
        return;
    }
    if ((f & shootout_state::closing_camera) != 0) {
        r.call(fn::run_shootout_kicker, record);
        r.call(fn::run_shootout_keeper_frame, record);
        r.call(fn::run_shootout_ball_frame, record);
        r.call(fn::move_shootout_camera, record);
        r.call(fn::place_shootout_figures, record, uint32_t{2});
        return;
    }
    r.call(fn::bind_pads_to_control_records);
    const bool kicker_done = player_step_done_for(r, s, s.kicking_side(), s.kicker().addr());
    if (kicker_done) {
        r.call(fn::run_computer_kicker, record);
    }
    const bool keeper_done = player_step_done_for(r, s, s.keeping_side(), s.keeper().addr());
    if (keeper_done) {
        r.call(fn::run_computer_keeper, record);
    }
    const bool paused = (f & shootout_state::paused) != 0;
    // Both sides must have returned 4 in this frame. The pause state comes from the flags read
    // before the inputs.
    if (kicker_done && keeper_done) {
        r.call(paused ? fn::bind_controller_by_side : fn::take_over_computer_actor, record);
    }
    // The dive bit is read from the keeper here, after run_computer_keeper, so a dive begun in
    // this frame already keeps the menu shut.
    if ((f & (shootout_state::next_kick | shootout_state::decided)) == 0 &&
        (s.keeper().flags() & shootout_actor::keeper_diving) == 0) {
        r.call(fn::run_shootout_pause_menu, record);
    }
    // The flags afresh: a pause the menu opened in this frame stops the actors at once. Were the
    // keeper let on into a dive now, the menu, which never runs during a dive, would stay open.
    if ((s.flags() & shootout_state::paused) == 0) {
        r.call(fn::run_shootout_kicker, record);
        r.call(fn::run_shootout_keeper_frame, record);
        r.call(fn::run_shootout_ball_frame, record);
    }
    // A nonzero low byte means the figures are not placed in this frame.
    if (static_cast<int8_t>(r.call(fn::step_shootout_state, record)) != 0) {
        return;
    }
    r.call(fn::place_shootout_figures, record, uint32_t{0});
}

} // namespace

routine_table phase_sequence_routines() {
    // Static, so that the entries outlive the call for whoever holds the returned table.
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_80255C78_ovl_4A9360),
        US_ROUTINE(start_penalty_scene),
        US_ROUTINE(run_penalty_scene),
    };
    return {match_actions_section, table};
}

} // namespace us::match::phase
