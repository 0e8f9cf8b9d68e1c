// The restart cameras of kicks from the goal line: the goal kick, which waits on the stoppage
// point, zooms and turns (following the goalkeeper while he places the ball), and the corner,
// which steps out, follows the taker to his place and turns along the goal line.
#include <optional>

#include "deadball_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace deadball;

// One 24th, as the game multiplies by it.
constexpr float one_24th = 0.041666668f;
constexpr uint16_t placing_ball = 39;
constexpr uint32_t keeper_slots[] = {0, 14};
constexpr float goal_kick_tilt = 5.0f;
constexpr float near_goal_kick = 180.0f;
constexpr float keeper_goal_kick = 200.0f;
constexpr float far_goal_kick = 400.0f;
constexpr float end_heading_minus_z = 262.0f;
constexpr float end_heading_plus_z = 120.0f;
constexpr uint32_t last_taker_index = 13;

// The goalkeeper (figure 0 first, then figure 14) placing the ball, if either is.
std::optional<match_figure> keeper_placing_ball(const routine& r) {
    for (uint32_t i : keeper_slots) {
        const match_figure f = r.at(ram::match_figures, i);
        if (f.action_id() == placing_ball) {
            return f;
        }
    }
    return std::nullopt;
}

// Both set_follow arguments go z first, then x, here and in the rest of the file. States 0 and 1
// of the goal kick repeat this, so the focus keeps to the point while the timer runs.
void hold_on_stoppage_point(const routine& r, const match_camera& c) {
    const match_ball b = ball(r);
    stop_follow(c);
    set_follow(c, b.stoppage_z(), b.stoppage_x());
}

// A step is current minus target over 24 and is later subtracted, so one form moves either way.
// Pitch 29 gives a step of 1 down to 5; distance 160 gives -10, and subtracting that grows it to
// 400.
void set_far_steps(const match_camera& c) {
    c.pitch_step() = (c.pitch() - goal_kick_tilt) * one_24th;
    c.distance_step() = (c.distance() - far_goal_kick) * one_24th;
}

void finish_goal_kick(const routine& r, const match_camera& c, float distance) {
    set_ready(r);
    c.distance() = distance;
    c.pitch() = goal_kick_tilt;
    c.script_state() = 4;
}

// The field of view widens by one degree a frame up to 20.
void widen_goal_kick_fovy(const routine& r, const match_camera& c) {
    // State 1 sets 15, so five calls reach 20. The limit flag is raised on the next call, when 21
    // is cut back to 20, not on the call that lands on 20.
    float fovy = c.fovy() + 1.0f;
    if (fovy > 20.0f) {
        fovy = 20.0f;
        c.fovy_limit_reached() = 1;
    }
    c.fovy() = fovy;
    set_fovy(r, fovy);
}

void turn_goal_kick_camera(const routine& r, const match_camera& c) {
    const bool second = c.camera_setting_copy() != 0;
    const float offset = heading_offset(r);
    if (ball(r).restart_z() < 0) {
        c.base_yaw() = wrap_down(c.base_yaw() + (second ? -0.333f : -5.0f));
        // The test adds the offset and the store takes it off, so yaw plus offset ends at exactly
        // 262. With offset 0, a yaw of 265 steps to 260, passes the limit and is put back to 262.
        if (c.base_yaw() + offset < end_heading_minus_z) {
            finish_goal_kick(r, c, near_goal_kick);
            c.base_yaw() = end_heading_minus_z - offset;
        }
        return;
    }
    // The slow step is added in double and narrowed to float once; adding in float could round
    // differently.
    const float turned = second ? static_cast<float>(double(c.base_yaw()) + goal_kick_turn_step(r.rdram()))
                                : c.base_yaw() + 5.0f;
    c.base_yaw() = wrap_up(turned);
    if (second) {
        return;
    }
    const float heading = c.base_yaw();
    // The upper bound keeps a heading already past 180 from counting as arrived; it goes on
    // turning until it comes round into the window. From 118 the step gives 123, which is set back
    // to 120.
    if (heading > 120.0f && heading < 180.0f) {
        c.base_yaw() = end_heading_plus_z;
        finish_goal_kick(r, c, near_goal_kick);
    }
}

// Runs one state per call: hold, wait, zoom or follow the keeper, tilt and turn, then hold the end
// view. Values worked out in one state are spent in later ones, so script_state and the step
// fields must change together.
void run_goal_kick_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_goal_kick_camera);
    const match_camera c = cam(r);
    const bool far_zone = c.camera_variant() == 1;
    switch (c.script_state()) {
    case 0:
        hold_on_stoppage_point(r, c);
        c.script_timer() = 30;
        c.script_state() = 1;
        break;
    case 1:
        if (!waited(c)) {
            hold_on_stoppage_point(r, c);
            break;
        }
        // This step is first spent in state 3. The far variant works it out again when it leaves
        // state 2, while the near variant uses it as set here.
        c.pitch_step() = (c.pitch() - goal_kick_tilt) * one_24th;
        c.fovy() = 15.0f;
        c.script_state() = 2;
        if (!keeper_placing_ball(r)) {
            c.distance_step() = (c.distance() - near_goal_kick) * one_24th;
            c.script_timer() = 40;
            goal_keeper_follow_flag(rdram) = 0;
        } else {
            c.distance_step() = (c.distance() - keeper_goal_kick) * one_24th;
            // height_step is borrowed to keep the look height while state 2 overwrites it with the
            // keeper's; it is put back when he stops placing the ball.
            c.height_step() = c.look_height();
            goal_keeper_follow_flag(rdram) = 1;
        }
        break;
    case 2:
        if (goal_keeper_follow_flag(rdram) != 0) {
            // The guard also covers a camera that starts nearer than 200: its step is negative,
            // and subtracting it would push the camera out. From 440 the step is 10, so about 24
            // calls bring it to 200.
            if (c.distance() > keeper_goal_kick) {
                c.distance() -= c.distance_step().get();
            }
            // The keeper is looked up again on each call, and the break holds state 2 for as long
            // as one is placing the ball. No timer limits this branch.
            if (const auto keeper = keeper_placing_ball(r)) {
                c.follow_x() = keeper->pos_x();
                // The 16 units point toward z = 0 from either end: a ball at negative z adds them,
                // otherwise they are taken off.
                c.follow_z() = keeper->pos_z() + (ball(r).pos_z() < 0.0f ? 16.0f : -16.0f);
                c.look_height() = keeper->pos_y() + 10.0f;
                break;
            }
            c.script_state() = 3;
            c.look_height() = c.height_step();
        } else {
            if (!count_down(c)) {
                break;
            }
            c.script_state() = 3;
        }
        // The far steps are taken from where the camera stands now, since following the keeper may
        // have changed the distance after state 1 planned its steps.
        if (far_zone) {
            set_far_steps(c);
        }
        break;
    case 3:
        if (far_zone) {
            c.distance() -= c.distance_step().get();
            c.pitch() -= c.pitch_step().get();
            widen_goal_kick_fovy(r, c);
            // Pitch alone ends the far zoom. Distance was planned over the same 24 steps, and
            // finish_goal_kick sets it to exactly 400, which removes any rounding left over.
            if (c.pitch() < goal_kick_tilt) {
                finish_goal_kick(r, c, far_goal_kick);
            }
        } else {
            c.pitch() -= c.pitch_step().get();
            if (c.distance() > near_goal_kick) {
                c.distance() -= c.distance_step().get();
            }
            widen_goal_kick_fovy(r, c);
            // The turn alone ends the near path. Pitch goes on stepping until then, and
            // finish_goal_kick puts it at exactly 5 wherever the steps have taken it.
            turn_goal_kick_camera(r, c);
        }
        break;
    case 4:
        // Repeated on each call in state 4, so a new restart_camera_view takes effect without a
        // change of state.
        r.call(fn::set_goal_kick_end_view);
        break;
    case 5:
        break;
    default:
        bad_state(r);
    }
}

void set_goal_kick_end_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_goal_kick_end_view);
    const match_camera c = cam(r);
    const uint8_t view = c.restart_camera_view();
    const float offset = heading_offset(r);
    const bool minus_z = ball(r).restart_z() < 0;
    // init_goal_kick_camera gives variant 1 only to kicks at positive z, so these headings need no
    // test of the side. Views other than 0 and 1 keep the current distance and yaw.
    if (c.camera_variant() == 1) {
        c.pitch() = goal_kick_tilt;
        set_fovy(r, 20.0f);
        if (view == 0) {
            c.distance() = far_goal_kick;
            c.base_yaw() = 270.0f;
        } else if (view == 1) {
            c.base_yaw() = 97.0f;
            c.distance() = near_goal_kick;
        }
        return;
    }
    // These are the headings turn_goal_kick_camera stops on, so view 0 continues from the finished
    // turn without a jump.
    const float end_heading = minus_z ? end_heading_minus_z - offset : end_heading_plus_z;
    switch (view) {
    case 0:
        c.pitch() = goal_kick_tilt;
        c.distance() = near_goal_kick;
        c.base_yaw() = end_heading;
        break;
    case 1:
        c.pitch() = 15.0f;
        c.distance() = 300.0f;
        set_fovy(r, 25.0f);
        c.base_yaw() = end_heading;
        break;
    case 2:
        c.pitch() = goal_kick_tilt;
        c.distance() = far_goal_kick;
        c.base_yaw() = minus_z ? 90.0f - offset : 300.0f;
        break;
    default:
        break;
    }
}

void run_corner_kick_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_corner_kick_camera);
    const match_camera c = cam(r);
    const bool second = c.camera_setting_copy() != 0;
    switch (c.script_state()) {
    case 0:
        if (!waited(c)) {
            hold_on_stoppage_point(r, c);
            break;
        }
        r.call(scene3d::fn::raise_shared_flag_word);
        r.call(fn::set_corner_focus);
        c.script_timer() = 40;
        c.script_state() = 1;
        // The zone must be set before the step below reads camera_variant; later states also index
        // the turn and heading tables with it.
        r.call(fn::set_corner_zone);
        if (second) {
            // pitch_step serves as a yaw step in state 1. Over 40 calls, 1.625 turns 65 degrees
            // and 2.875 turns 115.
            c.pitch_step() = c.camera_variant() < 6 ? 1.625f : 2.875f;
        }
        break;
    case 1:
        r.call(fn::set_corner_focus);
        if (second) {
            c.base_yaw() = wrap_up(c.base_yaw() + c.pitch_step());
        }
        if (waited(c)) {
            c.script_timer() = 20;
            c.script_state() = 2;
            // The two steps have opposite signs: distance is target minus current and is added,
            // pitch is current minus target and is subtracted. Distance 300 gives +10 and pitch 18
            // gives 0.5 a call.
            c.distance_step() = (500.0f - c.distance()) / 20.0f;
            c.pitch_step() = (c.pitch() - 8.0f) / 20.0f;
            if (second) {
                c.base_yaw() = c.camera_variant() < 6 ? 335.0f : 25.0f;
            }
        }
        break;
    case 2:
        c.pitch() -= c.pitch_step().get();
        c.distance() += c.distance_step().get();
        r.call(fn::set_corner_focus);
        if (waited(c)) {
            c.script_timer() = 20;
            // Exact values replace the sums of the float steps, so the next moves start from 8 and
            // 500.
            c.pitch() = 8.0f;
            c.distance() = 500.0f;
            c.script_state() = 3;
        }
        break;
    case 3:
        r.call(fn::set_corner_focus);
        if (waited(c)) {
            c.script_timer() = 20;
            // Must be cleared before state 4 first calls follow_corner_taker; a 1 left from an
            // earlier corner would skip following the taker.
            c.corner_follow_state() = 0;
            c.script_state() = 4;
            c.distance_step() = (c.distance() - 300.0f) / 20.0f;
        }
        break;
    case 4:
        c.distance() -= c.distance_step().get();
        r.call(s6::fn::follow_corner_taker, int32_t{0});
        if (waited(c)) {
            c.script_timer() = 20;
            c.distance() = 300.0f;
            c.script_state() = 5;
            // pitch_step becomes a yaw step again: the table holds the whole turn for the zone,
            // spread over 20 calls.
            c.pitch_step() = r.at(corner_turn_table, c.camera_variant()) / 20.0f;
        }
        break;
    case 5:
        c.base_yaw() += c.pitch_step().get();
        if (c.base_yaw() < 0.0f) {
            c.base_yaw() = static_cast<float>(double(c.base_yaw()) + corner_heading_wrap(rdram));
        }
        r.call(s6::fn::follow_corner_taker, int32_t{1});
        if (waited(c)) {
            set_ready(r);
            c.script_state() = 6;
            c.script_timer() = 0;
            // The table heading replaces the summed yaw, so rounding in the steps and the wrap
            // does not reach the final view.
            c.base_yaw() = r.at(corner_heading_table, c.camera_variant());
        }
        break;
    case 6:
        r.call(fn::show_help_banner_for_action);
        r.call(s6::fn::follow_corner_taker, int32_t{1});
        r.call(fn::apply_restart_camera_view);
        break;
    case 7:
        break;
    default:
        bad_state(r);
    }
}

void set_corner_focus(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_corner_focus);
    // A restart z of 0 counts as the positive end. set_camera_for_spot uses the same two z values
    // for its drill start, so a change to one needs the other.
    set_follow(cam(r), ball(r).restart_z() >= 0 ? 460.0f : -490.0f, 0.0f);
}

void set_corner_zone(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_corner_zone);
    const match_ball b = ball(r);
    cam(r).camera_variant() = corner_zone(b.restart_z(), b.restart_x(), second_style(r));
}

// The corner taker of the team that did not touch the ball last: the first corner slot on the
// spots where z and x have the same sign (or x is 0), the second elsewhere.
match_figure corner_taker(const routine& r) {
    const match_ball b = ball(r);
    const team_record toucher = r.view<team_record>(b.conceding_team());
    const team_record kicking = r.view<team_record>(toucher.opponent_team());
    const int32_t z = b.restart_z(), x = b.restart_x();
    // For z 500 and x -300 the product is negative and slot 2 is read; for -500 and -300 it is
    // positive and slot 1 is read.
    const uint32_t index = kicking.designated_slot(z * x >= 0 ? 1 : 2);
    if (index > last_taker_index) {
        r.fatal("the corner taker index %u of team 0x%08X names no figure\n", index, kicking.addr());
    }
    return team_figure(r, kicking, index);
}

// Follows the taker until he is close to his target, then fixes the focus by zone. The argument
// matters only in that second stage, where 1 lets odd zones tilt down and draw back.
void follow_corner_taker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s6::fn::follow_corner_taker);
    const int32_t drift = r.arg<int32_t>();
    const match_camera c = cam(r);
    const uint8_t zone = c.camera_variant();
    switch (c.corner_follow_state()) {
    case 0: {
        const match_figure taker = corner_taker(r);
        set_follow(c, taker.pos_z(), taker.pos_x());
        c.follow_vel_z() = taker.vel_z();
        c.follow_vel_x() = taker.vel_x();
        const float threshold = (zone == 2 || zone == 6) ? 40.0f : 60.0f;
        // Zones 2 and 6 hold on to the taker longer: at 50 units from his target they still follow
        // him, while the other zones have already switched.
        if (taker.target_distance() < threshold) {
            c.corner_follow_state() = 1;
            r.call(fn::set_corner_focus_by_zone);
        }
        break;
    }
    case 1:
        if (drift == 1 && (zone & 1) != 0) {
            // The exact comparison relies on pitch lying on half-degree steps above 5. State 2
            // leaves 8.0, so six calls reach 5.0 exactly; a value off those steps would pass it
            // and keep falling.
            if (c.pitch() != 5.0f) {
                c.pitch() -= 0.5f;
            }
            const float distance = c.distance() + 10.0f;
            c.distance() = distance >= 600.0f ? 600.0f : distance;
        }
        r.call(fn::set_corner_focus_by_zone);
        break;
    default:
        break;
    }
}

void set_corner_focus_by_zone(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_corner_focus_by_zone);
    const match_camera c = cam(r);
    stop_follow(c);
    const uint8_t zone = c.camera_variant();
    if (zone > 7) {
        return;
    }
    // Even zones look 30 units to the lower x side of the restart spot, so x 300 gives 270. Odd
    // zones use a fixed point, with bit 1 choosing the end.
    if ((zone & 1) == 0) {
        const match_ball b = ball(r);
        set_follow(c, b.restart_z(), static_cast<float>(b.restart_x() - 30));
    } else {
        // Zones 1 and 5 lie at +z, 3 and 7 at -z.
        set_follow(c, (zone & 2) == 0 ? 480.0f : -480.0f, -200.0f);
    }
}

} // namespace

// follow_corner_taker is listed under s6 to match the s6::fn name run_corner_kick_camera calls it
// by.
routine_table goal_corner_camera_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_goal_kick_camera),
        US_ROUTINE(set_goal_kick_end_view),
        US_ROUTINE(run_corner_kick_camera),
        US_ROUTINE(set_corner_zone),
        US_ROUTINE(set_corner_focus),
        US_SECTION_ROUTINE(s6, follow_corner_taker),
        US_ROUTINE(set_corner_focus_by_zone),
    };
    return {dead_ball_section, table};
}

} // namespace us::match
