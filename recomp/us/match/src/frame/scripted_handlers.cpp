// Scripted waits and walks around restarts and breaks in play: each runs once a frame while the
// figure's action id selects it, then hands the figure over to a regular action.
#include <algorithm>

#include "us_common/addresses/kernel.hpp"
#include "us_match/routines.hpp"

#include "../match_access.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"

namespace us::match {
namespace {

constexpr float pi = 3.1415927f;
constexpr uint16_t standing_animation = 75;
constexpr uint16_t action_stand = 3;
constexpr uint16_t action_walk_off = 4;
constexpr uint16_t action_play_on = 5;
constexpr uint16_t action_kick_off = 7;

// Handler state and counters: +0xE4 the state, +0xCC and +0xD0 frame counts.
mem_ref<uint16_t> half(const routine& r, const match_figure& f, uint32_t offset) {
    // The result refers to the figure's own field, so ++, -- and assignment through the helpers
    // below change the stored state that the next frame reads.
    return r.span<uint16_t>(f.addr() + offset, 1)[0];
}
mem_ref<uint16_t> frames(const routine& r, const match_figure& f) { return half(r, f, 0xCC); }
// Not a count: head_for_goal_line stores 1 here when a figure sets off at a run, and reads it on
// later frames to choose the speed limit.
mem_ref<uint16_t> running(const routine& r, const match_figure& f) { return half(r, f, 0xCE); }
mem_ref<uint16_t> wait_frames(const routine& r, const match_figure& f) { return half(r, f, 0xD0); }

void set_animation(const routine& r, const match_figure& f, uint16_t id) {
    r.call(fn::set_animation, f.addr(), uint32_t{id});
}

// Keeps no step or counter, because the first call already changes the action.
void switch_to_action_5(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::switch_to_action_5);
    set_action(r, r.arg<match_figure>(), action_play_on);
}

// One-shot as well: the heading is set half a turn from the ball bearing, with no wrapping of the
// sum here, and the action changes in the same call. The lowest random bit picks the animation, 75
// when odd and 81 when even.
void turn_about_and_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::turn_about_and_move);
    const match_figure f = r.arg<match_figure>();
    r.call(fn::init_figure_motion_from_ratings, f.addr());
    f.facing() = f.ball_bearing() + pi;
    set_action(r, f, action_stand);
    r.call(fn::set_animation_past_header, f.addr(), uint32_t{(f.random_bits() & 1) != 0 ? 75u : 81u});
}

// Step 0 prepares the figure and returns, so counting starts on the following call. The count is
// not zeroed here and depends on the value it holds on entry; from 0, the cue falls on the 10th
// counted call, the sound on the 30th, the signal on the 75th and the kick-off on the 90th.
void run_timed_start_wait(uint8_t* rdram, recomp_context* ctx) {
    constexpr uint16_t cue_frame = 10, sound_frame = 30, signal_frame = 75, last_frame = 90;
    constexpr uint8_t quick_start_mode = 4;
    constexpr uint8_t start_signalled = 9;
    constexpr uint16_t kick_off_cue = 180;
    constexpr uint16_t kick_off_sound = 544;
    constexpr uint32_t stage_cue_due = 0x100, team_sound_due = 0x20000, kick_off_announced = 0x10;
    constexpr uint32_t kick_off_waiting = 0x2000;
    constexpr uint32_t keeps_flags_b = 0x10000;
    constexpr uint16_t control_switch_hold = 25;
    const routine r(rdram, ctx, fn::run_timed_start_wait);
    const match_figure f = r.arg<match_figure>();
    const restart_state s = match_state(r);
    if (f.action_step() == 0) {
        r.call(fn::init_figure_motion_from_ratings, f.addr());
        // Heading 0 is used for the side attacking towards +z and pi for the other, so each faces
        // the way it attacks.
        f.facing() = attacks_plus_z(team_of(r, f)) ? 0.0f : pi;
        set_animation(r, f, standing_animation);
        r.call(fn::stop_horizontal_motion, f.addr());
        f.action_step() = 1;
        return;
    }
    const uint16_t c = ++frames(r, f);
    if (c == cue_frame) {
        if ((s.match_flags_b() & stage_cue_due) != 0) {
            // Clearing the bit uses up the period announcement: a later wait submits the score
            // situation cue instead, unless the bit has been set again.
            s.match_flags_b() &= ~stage_cue_due;
            r.call(fn::announce_period_start);
        } else {
            r.call(fn::submit_score_situation_cue);
        }
        r.call(fn::queue_cue_pause, uint32_t{kick_off_cue});
    } else if (c == sound_frame) {
        s.match_flags_b() &= ~team_sound_due;
        r.call(fn::request_team_sound_from_table, f.addr());
        s.match_flags_a() |= kick_off_waiting;
    } else if (c == signal_frame) {
        r.call(fn::set_match_logic_flag_byte);
    }
    // Tested apart from the chain above, so in mode 4 frame 30 first requests its sound and sets
    // the waiting bit, then kicks off in the same call. The start signal can end the wait on any
    // counted frame, and steps not yet reached are then skipped: a signal at count 12 comes after
    // the cue but before the sound.
    if ((kernel::ram::match_mode(rdram) == quick_start_mode && c == sound_frame) || c == last_frame ||
        ram::start_signal(rdram) == start_signalled) {
        f.button_events() = 4;
        set_action(r, f, action_kick_off);
        r.call(fn::set_player_action_record, f.addr(), ram::kick_off_action_record);
        f.flags_e8() |= 0x10;
        ram::control_switch_delay(rdram) = control_switch_hold;
        if ((team_of(r, f).match_word() & keeps_flags_b) == 0) {
            s.match_flags_b() |= kick_off_announced;
        }
        r.call(fn::request_sound_if_nonzero, uint32_t{kick_off_sound});
    }
}

// Sets a target just over the line once, then only watches for the moment to stand. The walking
// itself is not done here; the handler leaves the target, behaviour and flags for other code to
// act on.
void cross_centre_line_and_wait(uint8_t* rdram, recomp_context* ctx) {
    constexpr uint8_t walking_behaviour = 30;
    constexpr uint16_t crossing = 0x200;
    constexpr uint32_t held_in_place = 0x400;
    const routine r(rdram, ctx, fn::cross_centre_line_and_wait);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() == 0) {
        r.call(fn::init_figure_motion_from_ratings, f.addr());
        f.facing() = static_cast<float>(static_cast<double>(f.ball_bearing()) + ram::centre_line_turn(rdram));
        set_animation(r, f, standing_animation);
        // The side is judged by the old target, not by the position: a target z of 12 becomes -5,
        // while -12 or 0 becomes 5.
        f.target_z() = static_cast<int16_t>(f.target_z() <= 0 ? 5 : -5);
        f.behaviour() = walking_behaviour;
        f.control_flags() |= crossing;
        f.target_x() = static_cast<int16_t>(recomp::trunc_w(f.pos_x().get()));
        f.flags_c4() |= held_in_place;
        f.action_step() = 1;
        return;
    }
    const uint8_t mode = kernel::ram::match_scene_mode(rdram);
    if (mode == 0) {
        set_action(r, f, action_stand);
    }
    // The second way out needs both parts of the clock at zero and a scene mode from 11 to 13. As
    // mode was read once, it can't apply in the same call as the mode 0 exit above.
    if (ram::play_seconds_left(rdram) == 0 && ram::play_tick_frames(rdram) == 0 && mode >= 11 && mode <= 13) {
        set_action(r, f, action_stand);
    }
}

// Scene mode 0 is the value cross_centre_line_and_wait waits for and steer_loose_ball_contender
// requires, so this call affects more than the given figure. The figure's action is left alone;
// both callers set it afterwards.
void resume_play(const routine& r, const match_figure& f) {
    ball(r).flags_a() &= ~(0x80u | 0x100u);
    kernel::ram::match_scene_mode(r.rdram()) = 0;
    ram::restart_phase(r.rdram()) = 0;
    r.call(fn::func_8024ED6C_ovl_4A9360, f.addr());
}

// Step 0 leads either to step 1, a fixed hold, or to steps 2 and 3, the practice drill that waits
// for its marker to go. Both paths end in resume_play and action 5.
void hold_ball_before_resume(uint8_t* rdram, recomp_context* ctx) {
    constexpr uint8_t practice_mode = 9;
    constexpr uint16_t hold_frames = 31, drill_frames = 15;
    constexpr uint32_t drill_marker = 2;
    constexpr uint16_t drill_contact_lock = 10;
    const routine r(rdram, ctx, fn::hold_ball_before_resume);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    const bool practice = kernel::ram::match_mode(rdram) == practice_mode;
    switch (f.action_step()) {
    case 0:
        r.call(fn::init_figure_motion_from_ratings, f.addr());
        set_animation(r, f, standing_animation);
        r.call(fn::stop_horizontal_motion, f.addr());
        r.call(fn::place_ball_ahead_of_holder, f.addr(), f.facing().get());
        f.action_step() = (practice && ram::practice_drill(rdram) == 1) ? 2 : 1;
        break;
    case 1:
        // Written again on each frame of the hold, so the ball stays at this height until play
        // resumes. Steps 2 and 3 do not do this.
        b.pos_y() = 1.4f;
        r.span<uint32_t>(b.addr() + 0x10C, 1)[0] = 0;
        if (++frames(r, f) == hold_frames) {
            resume_play(r, f);
            set_action(r, f, action_play_on);
        }
        break;
    case 2:
        // Greater-than, unlike the equality in step 1: from a count of 0 this passes on the 16th
        // call, while the hold above ends on the 31st.
        if (++frames(r, f) > drill_frames) {
            if (practice) {
                r.call(fn::set_result_marker_sprite, drill_marker);
            }
            f.action_step() = 3;
        }
        break;
    case 3:
        if (ram::practice_marker(rdram) == 0) {
            resume_play(r, f);
            // These writes follow resume_play so that they have the last word on the ball's state.
            // With last_touch set to a figure, the rating bonuses that use the last toucher's
            // random value read it from that figure.
            b.possessor() = 0;
            b.holder() = 0;
            b.contact_lock() = drill_contact_lock;
            b.last_touch() = r.at(ram::team_records, 0).first_figure().get();
            set_action(r, f, action_play_on);
        }
        break;
    default:
        break;
    }
}

void pause_then_move(uint8_t* rdram, recomp_context* ctx) {
    constexpr uint32_t quick_player = 0x80000;
    const routine r(rdram, ctx, fn::pause_then_move);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() == 0) {
        f.action_step() = 1;
        set_animation(r, f, standing_animation);
        // Counts down, so unlike the other waits it sets its own starting value. That value must
        // not be 0, since the decrement comes before the test and an unsigned 0 would wrap to
        // 65535. With 6 stored, the action changes on the sixth call after this one.
        frames(r, f) = (r.view<team_player>(f.player()).skill_flags() & quick_player) != 0 ? 6 : 9;
        return;
    }
    if (--frames(r, f) == 0) {
        set_action(r, f, action_stand);
    }
}

// Waits a short random time, picks a target and gait once, then accelerates along a fixed heading
// on each later frame.
void head_for_goal_line(uint8_t* rdram, recomp_context* ctx) {
    constexpr float goal_line_z = 500.0f;
    constexpr float x_scale = 0.6f;
    constexpr float run_below_x = 90.0f;
    constexpr float walking_top_speed = 2.28f;
    constexpr uint16_t run_animation = 33, walk_animation = 32;
    constexpr uint8_t gait_walk = 2, gait_run = 3;
    constexpr uint8_t match_scene = 4;
    const routine r(rdram, ctx, fn::head_for_goal_line);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() == 0) {
        const uint16_t before = wait_frames(r, f);
        wait_frames(r, f) = static_cast<uint16_t>(before + 1);
        // The count from before the increment is compared, with a threshold of 0 to 7. For a
        // threshold of 3 and a count starting at 0, the values 0 to 3 fail and the fifth call sets
        // off.
        if (before > (f.random_bits() & 7)) {
            f.action_step() = 1;
            const float z = f.pos_z() > 0.0f ? goal_line_z : -goal_line_z;
            const float x = x_scale * f.pos_x();
            f.target_z() = static_cast<int16_t>(z);
            f.target_x() = static_cast<int16_t>(recomp::trunc_w(x));
            // Aims at the stored whole-number x, so heading and target agree: from x = 101 the
            // scaled 60.6 is cut to 60, and the angle is taken to 60.
            f.facing() = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), z,
                                       static_cast<float>(f.target_x().get()));
            f.facing_sector() = 0;
            // A signed comparison: figures at negative x run too, however far out they are.
            const bool run = f.pos_x() < run_below_x;
            set_animation(r, f, run ? run_animation : walk_animation);
            f.speed() = run ? 2.0f : 1.0f;
            if (run) {
                running(r, f) = 1;
            }
            f.gait_class() = run ? gait_run : gait_walk;
        }
    } else {
        const float limit = running(r, f) != 0 ? f.full_speed().get() : walking_top_speed;
        f.speed() = std::min(f.speed() + f.acceleration(), limit);
        r.call(fn::set_velocity_from_heading, f.addr(), f.speed().get(), f.facing().get());
        r.call(fn::apply_horizontal_velocity, f.addr());
        // The count advances only while the scene number matches, because && stops before the
        // increment otherwise. The limit lies between 15 and 29; random bits of 37 give 15 + 7 =
        // 22.
        if (scene3d::ram::scene_number(rdram) == match_scene && ++frames(r, f) == 15 + f.random_bits() % 15) {
            f.action_id() = action_walk_off;
        }
    }
    // Reached on waiting frames as well as moving ones, after the position has been changed, so
    // the model follows this frame's movement.
    r.call(fn::update_object_model_transform, f.addr());
}

void do_nothing_handler(uint8_t* rdram, recomp_context* ctx) { [[maybe_unused]] const routine r(rdram, ctx, fn::do_nothing_handler); }

void clear_contender_control_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_contender_control_record);
    // Zero means no record chosen yet: contender_control then asks for a new one on its next use.
    // Without this reset, a new contender would keep the record picked for an earlier one.
    ram::contender_control(rdram) = 0;
}

} // namespace

routine_table scripted_handler_routines() {
    // A handler must be listed here to be part of the returned table. Static storage keeps the
    // entries alive after the call.
    static constexpr routine_entry table[] = {
        US_ROUTINE(switch_to_action_5),
        US_ROUTINE(turn_about_and_move),
        US_ROUTINE(run_timed_start_wait),
        US_ROUTINE(cross_centre_line_and_wait),
        US_ROUTINE(hold_ball_before_resume),
        US_ROUTINE(pause_then_move),
        US_ROUTINE(head_for_goal_line),
        US_ROUTINE(do_nothing_handler),
        US_ROUTINE(clear_contender_control_record),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
