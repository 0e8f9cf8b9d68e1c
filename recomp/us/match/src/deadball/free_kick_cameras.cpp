// The restart cameras of fouls: phases 5 and 8 close in on the spot and back out again; the
// free kicks of phases 6 and 7 turn round the spot until the camera looks along the kick towards
// the goal, one program per zone of the pitch, and finish only once the set-piece side has
// answered the camera's arrival.
#include <cmath>

#include "deadball_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace deadball;

// The close-in programs hold state 1 for this many calls: count_down lowers the timer before
// testing it, so the 40th call moves on.
constexpr uint8_t close_in_frames = 40;
// Tested on x and z separately, so the figure has to lie in a square of 20 by 20 around the focus,
// not in a circle.
constexpr float close_in_radius = 10.0f;
constexpr float low_tilt = 5.0f;
constexpr float wide_tilt = 8.0f;
// Degrees per frame. The wing programs also use it as their arrival tolerance, so a larger step
// also makes the final snap to the target larger.
constexpr float zone_turn_step = 5.0f;

// The module's doubles by zone group (their values come with the module from the cartridge ROM).
struct near_goal_data {
    // The front program takes its target heading as heading_base minus angle_factor times the
    // angle to the goal, and its zoom per frame as the distance beyond distance_base times
    // step_factor.
    global<double> heading_base, angle_factor, distance_base, step_factor;
};
constexpr near_goal_data near_goal{s6::ram::near_goal_heading_base, s6::ram::near_goal_angle_factor,
                                   s6::ram::near_goal_distance_base, s6::ram::near_goal_step_factor};
struct side_zone_data {
    // When a heading rises past wrap_limit, that same value is subtracted from it; wrap_addend is
    // added when a heading falls below 0.
    global<double> distance_base, wrap_limit, wrap_addend;
};
constexpr side_zone_data corner_side{s6::ram::corner_side_distance_base, s6::ram::corner_side_wrap_limit,
                                     s6::ram::corner_side_wrap_addend};
constexpr side_zone_data box_side{s6::ram::box_side_distance_base, s6::ram::box_side_wrap_limit,
                                  s6::ram::box_side_wrap_addend};

// Either of the two bits is enough to hold the camera back. The test guards both ends of the
// handshake: starting the panel and accepting it as shown.
bool camera_move_held_back(const routine& r) { return (ram::match_state_flags(r.rdram()) & camera_move_held) != 0; }

// The phase-5 and phase-8 programs share their last two states: back out to the far distance of
// the setting, then keep the prompt, the view and the ready flag every frame.
void back_out_or_keep(const routine& r, const match_camera& c) {
    // The distance is tested before it grows, so it can end up to 5 beyond the far value: with a
    // far value of 302, a camera at 300 goes to 305 and changes to state 3 on the next call. State
    // 2 returns early, which keeps the ready flag from being set until the call after that change.
    if (c.script_state() == 2) {
        const float far = r.at(ram::camera_phase5_distance_table, ram::camera_distance_setting(r.rdram()));
        if (far <= c.distance()) {
            c.script_state() = 3;
        } else {
            c.distance() += 5.0f;
        }
        return;
    }
    r.call(fn::show_help_banner_for_phase);
    r.call(fn::apply_restart_camera_view);
    set_ready(r);
}

float near_distance(const routine& r) {
    return r.at(near_distance_table, ram::camera_distance_setting(r.rdram()));
}

void run_phase5_restart_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_phase5_restart_camera);
    const match_camera c = cam(r);
    switch (c.script_state()) {
    case 0:
        // The test comes before the step, so the camera stops at the first distance at or below
        // the near value, less than 5 under it if it had to move. A camera that starts close
        // enough goes straight to the pause.
        if (c.distance() <= near_distance(r)) {
            c.script_state() = 1;
            c.script_timer() = close_in_frames;
        } else {
            c.distance() -= 5.0f;
        }
        break;
    case 1:
        if (count_down(c)) {
            c.script_state() = 2;
        }
        break;
    case 2:
    case 3:
        back_out_or_keep(r, c);
        break;
    default:
        bad_state(r);
    }
}

// Velocity is copied along with position on each call, so the follow data describes the figure as
// it is on this frame.
void follow_concerned_figure(const match_camera& c, const match_figure& f) {
    set_follow(c, f.pos_z(), f.pos_x());
    c.follow_vel_x() = f.vel_x();
    c.follow_vel_z() = f.vel_z();
}

void run_phase8_restart_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_phase8_restart_camera);
    const match_camera c = cam(r);
    switch (c.script_state()) {
    case 0: {
        // The figure is looked up again on each call, not kept from the start, so the camera
        // changes over if the concerned figure changes.
        const match_figure f = r.view<match_figure>(ram::concerned_figure(rdram));
        const float dx = f.pos_x() - c.focus_x();
        const float dz = f.pos_z() - c.focus_z();
        follow_concerned_figure(c, f);
        // The gap is measured from the focus, not from the follow point, which has just been set
        // onto the figure and would give 0.
        const int close = (std::fabs(dx) < close_in_radius && std::fabs(dz) < close_in_radius) ? 1 : 0;
        int count = close;
        if (c.distance() <= near_distance(r)) {
            count = close + 1;
        } else {
            c.distance() -= 5.0f;
        }
        // Two conditions have to hold on the same frame: the focus is near the figure and the
        // distance is down to the near value. If the zoom ends first, the distance stays put while
        // the focus catches up.
        if (count == 2) {
            c.script_timer() = close_in_frames;
            c.script_state() = 1;
        }
        break;
    }
    case 1:
        // The figure is still followed during the pause. States 2 and 3 no longer refresh the
        // follow point or its velocity here.
        follow_concerned_figure(c, r.view<match_figure>(ram::concerned_figure(rdram)));
        if (count_down(c)) {
            c.script_state() = 2;
        }
        break;
    case 2:
    case 3:
        back_out_or_keep(r, c);
        break;
    default:
        bad_state(r);
    }
}

void run_free_kick_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_free_kick_camera);
    for (uint32_t side = 0; side < sides; side++) {
        // The bit on either team's record is enough. The set piece is released at once, with no
        // turn and no panel, and the test is repeated on each call before the zone program may
        // run.
        if ((r.at(ram::team_records, side).flags_ea4() & camera_move_forbidden) != 0) {
            set_ready(r);
            return;
        }
    }
    r.call(fn::run_free_kick_zone_camera);
}

void run_free_kick_zone_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_free_kick_zone_camera);
    // The numbers fit the codes of free_kick_zone: a spot at z 450, x 200 gives 0 + 8 = 8, a wing
    // zone turned by depth, while z 200 at the same x gives 1 + 8 = 9, a wing zone turned by the
    // opponents' bearing.
    switch (cam(r).camera_variant()) {
    case 0:
    case 1:
    case 2:
    case 3:
        r.call(fn::run_front_zone_camera);
        break;
    case 4:
    case 7:
        r.call(fn::run_corner_side_zone_camera);
        break;
    case 5:
    case 6:
        r.call(fn::run_box_side_zone_camera);
        break;
    case 9:
    case 10:
        r.call(fn::run_wing_camera_by_opponents);
        break;
    case 8:
    case 11:
        r.call(s6::fn::run_wing_camera_by_depth);
        break;
    default:
        break;
    }
}

// State 0 of every zone program: a pause on the spot, shorter in the practice mode.
void start_pause(const routine& r, const match_camera& c) {
    c.script_timer() = match_mode(r) == practice_mode ? 30 : 45;
    c.script_state() = 1;
}

// Puts the heading exactly on its target, which the five-degree steps may have missed by a few
// degrees. Because the state changes here, the arrival is signalled once per program, and the
// calls after it go to the handshake wait.
void arrive(const routine& r, const match_camera& c, float heading, uint8_t next_state) {
    c.base_yaw() = heading;
    c.script_state() = next_state;
    r.call(fn::signal_free_kick_camera_arrived);
}

// One frame of a zone program's turn, five degrees up or down and brought back into a turn by
// the wrap values; true once the heading has passed the target.
bool turn_past(const match_camera& c, bool up, float target, double wrap_limit, double wrap_addend) {
    // The comparison is on plain numbers after wrapping, so the heading has to start on the near
    // side of the target. Turning up from 0 towards 32 ends at 35, but from 350 the first step
    // gives 355, which already counts as past 32. A heading equal to the target takes one more
    // step.
    if (up) {
        c.base_yaw() += zone_turn_step;
        if (double(c.base_yaw()) > wrap_limit) {
            c.base_yaw() = static_cast<float>(double(c.base_yaw()) - wrap_limit);
        }
        return !(c.base_yaw() <= target);
    }
    c.base_yaw() -= zone_turn_step;
    if (c.base_yaw() < 0.0f) {
        c.base_yaw() = static_cast<float>(double(c.base_yaw()) + wrap_addend);
    }
    return !(c.base_yaw() >= target);
}

// The states after a zone program's turn: the wait for the handshake, every frame, then an idle
// state; anything past them has no case.
void wait_for_handshake(const routine& r, uint8_t state, uint8_t waiting) {
    // The waiting state's number depends on the program: 3 where the turn is state 2, and 4 for
    // the wings, whose turn is state 3.
    if (state == waiting) {
        r.call(fn::finish_free_kick_camera);
    } else if (state != waiting + 1) {
        bad_state(r);
    }
}

void run_front_zone_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_front_zone_camera);
    const match_camera c = cam(r);
    const match_ball b = ball(r);
    switch (c.script_state()) {
    case 0:
        start_pause(r, c);
        break;
    case 1: {
        if (!count_down(c)) {
            break;
        }
        const int16_t z = b.restart_z(), x = b.restart_x();
        // The goal is chosen by the half the spot lies in. The aim point is 10 units off the
        // goal's middle, on the side away from the spot; the practice mode moves it to the spot's
        // own side.
        const float goal_z = z > 0 ? 509.0f : -509.0f;
        free_kick_turn_flag(rdram) = z <= 0 ? 1 : 0;
        float goal_x = x <= 0 ? 10.0f : -10.0f;
        if (match_mode(r) == practice_mode) {
            goal_x = -goal_x;
        }
        const float a = r.call<float>(fn::get_angle_to_point, float(z), float(x), goal_z, goal_x);
        // The yaw offset is taken off here, so the stored target compares directly with base_yaw.
        // The result is cut to whole degrees, and one turn brings a negative value into range: -20
        // becomes 340.
        int32_t target = trunc_w(near_goal.heading_base(rdram) - near_goal.angle_factor(rdram) * double(a) -
                                 double(heading_offset(r)));
        if (target < 0) {
            target += 360;
        }
        free_kick_heading_target(rdram) = static_cast<int16_t>(target);
        // The same factor scales both gaps, so the tilt and the zoom each cover the same fraction
        // of their way per frame.
        const double k = near_goal.step_factor(rdram);
        c.distance_step() = static_cast<float>((double(c.distance()) - near_goal.distance_base(rdram)) * k);
        c.pitch_step() = static_cast<float>(double(c.pitch() - low_tilt) * k);
        c.script_state() = 2;
        r.call(fn::store_distance_to_attacked_goal);
        break;
    }
    case 2: {
        c.pitch() -= c.pitch_step().get();
        // The clamp also handles a tilt that starts below 5: its step is negative, and the first
        // frame puts it at 5.
        if (c.pitch() <= low_tilt) {
            c.pitch() = low_tilt;
        }
        if (c.distance() > 250.0f) {
            c.distance() -= c.distance_step().get();
        }
        const float target = free_kick_heading_target(rdram);
        // Only the heading ends this state. Tilt and distance are set to their final values on
        // arrival, whether or not their steps have got there. A flag of 1 means turning up here,
        // the reverse of the side zones.
        if (turn_past(c, free_kick_turn_flag(rdram) != 0, target, 360.0, 360.0)) {
            c.pitch() = low_tilt;
            c.distance() = 250.0f;
            arrive(r, c, target, 3);
        }
        break;
    }
    default:
        wait_for_handshake(r, c.script_state(), 3);
    }
}

// Zones 4 to 7 lie wide of the box: the camera turns towards a heading that moves with the
// spot's distance from the goal line.
struct side_zone {
    // 0 turns the heading up and 1 turns it down.
    uint8_t turn_flag;
    // The target heading is (line - z) / 15 + base. In zone 4 a spot at z 440 gives 75 / 15 + 25 =
    // 30; in zone 7 the mirrored spot at -440 gives -5 + 335 = 330.
    int32_t line, base;
    // Refers to one of the namespace-level constants, so it stays valid after side_zone_of returns
    // the struct by value.
    const side_zone_data& data;
    bool steps_before_distance; // zones 4 and 7 compute the steps before the goal distance
};

side_zone side_zone_of(uint8_t zone) {
    switch (zone) {
    case 4:
        return {0, 515, 25, corner_side, true};
    case 7:
        return {1, -515, 335, corner_side, true};
    case 5:
        return {0, 380, 45, box_side, false};
    default: // 6
        return {1, -380, 315, box_side, false};
    }
}

void run_side_zone_camera(const routine& r) {
    uint8_t* rdram = r.rdram();
    const match_camera c = cam(r);
    const side_zone zone = side_zone_of(c.camera_variant());
    switch (c.script_state()) {
    case 0:
        start_pause(r, c);
        // Direction and target are fixed before the pause, unlike in the front program, which
        // reads the restart spot once its pause has run out.
        free_kick_turn_flag(rdram) = zone.turn_flag;
        free_kick_heading_target(rdram) =
            static_cast<int16_t>(r.div(zone.line - int32_t{ball(r).restart_z()}, 15) + zone.base);
        break;
    case 1: {
        if (!count_down(c)) {
            break;
        }
        c.script_timer() = 10;
        c.script_state() = 2;
        if (!zone.steps_before_distance) {
            r.call(fn::store_distance_to_attacked_goal);
        }
        c.pitch_step() = (c.pitch() - low_tilt) / 10.0f;
        c.distance_step() = static_cast<float>((double(c.distance()) - zone.data.distance_base(rdram)) / 10.0);
        if (zone.steps_before_distance) {
            r.call(fn::store_distance_to_attacked_goal);
        }
        break;
    }
    case 2: {
        const float target = free_kick_heading_target(rdram);
        if (turn_past(c, free_kick_turn_flag(rdram) == 0, target, zone.data.wrap_limit(rdram),
                      zone.data.wrap_addend(rdram))) {
            // Tilt and distance take their final values together with the heading, before arrive
            // signals the panel.
            c.pitch() = low_tilt;
            c.distance() = 700.0f;
            arrive(r, c, target, 3);
        }
        break;
    }
    default:
        wait_for_handshake(r, c.script_state(), 3);
    }
}

void run_corner_side_zone_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_corner_side_zone_camera);
    run_side_zone_camera(r);
}

void run_box_side_zone_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_box_side_zone_camera);
    run_side_zone_camera(r);
}

// Zones 8 to 11 are the wings: the camera first rises and steps back over 20 frames, then turns
// a frame at a time until it is within a step of its target heading.
struct wing_program {
    // The steps of the rise bring the distance to this value after 20 frames.
    global<double> distance_base;
    // Sets the target heading once the camera has risen.
    void (*aim)(const routine& r, const match_camera& c);
    // One frame of the turn; true with the heading to arrive at once within a step.
    bool (*turn)(const routine& r, const match_camera& c, float& arrival);
};

void run_wing_camera(const routine& r, const wing_program& p) {
    const match_camera c = cam(r);
    switch (c.script_state()) {
    case 0:
        start_pause(r, c);
        break;
    case 1:
        if (count_down(c)) {
            r.call(fn::store_distance_to_attacked_goal);
            // The count has to match the divisors below. State 2 moves before it counts down, so
            // exactly 20 steps are applied: a tilt of 18 gives a step of 0.5 and ends at 8.
            c.script_timer() = 20;
            c.script_state() = 2;
            c.distance_step() = static_cast<float>((double(c.distance()) - p.distance_base(r.rdram())) / 20.0);
            c.pitch_step() = (c.pitch() - wide_tilt) / 20.0f;
        }
        break;
    case 2:
        c.pitch() -= c.pitch_step().get();
        c.distance() -= c.distance_step().get();
        // The aim has to follow the last tilt step, because aim_by_opponents overwrites pitch_step
        // with the target heading. Run any earlier, it would have that heading subtracted from the
        // tilt.
        if (count_down(c)) {
            c.script_state() = 3;
            p.aim(r, c);
        }
        break;
    case 3: {
        float arrival = 0.0f;
        if (p.turn(r, c, arrival)) {
            arrive(r, c, arrival, 4);
        }
        break;
    }
    default:
        wait_for_handshake(r, c.script_state(), 4);
    }
}

// Zones 9 and 10 turn towards the opponents' bearing to the ball, kept in step A.
void aim_by_opponents(const routine& r, const match_camera& c) {
    uint8_t* rdram = r.rdram();
    const double v = r.view<team_record>(restarting_team(r).opponent_team()).reference_ball_angle();
    if (c.camera_variant() == 9) {
        // This zone turns down, so its heading has to start numerically above the target. From 0,
        // a target of 330 would give a negative gap and count as reached at once.
        c.base_yaw() = 360.0f;
        c.pitch_step() = static_cast<float>(s6::ram::wing_heading_base_9(rdram) - s6::ram::wing_heading_factor_9(rdram) * v);
    } else {
        c.pitch_step() = static_cast<float>(s6::ram::wing_heading_base_10(rdram) - s6::ram::wing_heading_factor_10(rdram) * v);
    }
}

bool turn_to_opponents(const routine& r, const match_camera& c, float& arrival) {
    const float target = c.pitch_step();
    const float offset = heading_offset(r);
    if (c.camera_variant() == 9) {
        // The gap is tested before the step, so the turn does not overshoot. With offset 0 and
        // target 327, the heading goes from 360 down to 330, where the gap of 3 ends the turn and
        // 327 is handed back.
        if (c.base_yaw() + offset - target > zone_turn_step) {
            c.base_yaw() = wrap_down(c.base_yaw() - zone_turn_step);
            return false;
        }
    } else if (target - offset - c.base_yaw() > zone_turn_step) {
        c.base_yaw() += zone_turn_step;
        const double wrap = s6::ram::wing_heading_wrap(r.rdram());
        if (double(c.base_yaw()) > wrap) {
            c.base_yaw() = static_cast<float>(double(c.base_yaw()) - wrap);
        }
        return false;
    }
    // base_yaw is kept without the yaw offset, while the stored target includes it, so the offset
    // comes off before the heading is handed over.
    arrival = target - offset;
    return true;
}

// Zones 8 and 11 turn to a heading that grows with the spot's depth past the box.
void aim_by_depth(const routine& r, const match_camera& c) {
    uint8_t* rdram = r.rdram();
    const int16_t z = ball(r).restart_z();
    const int32_t depth = z < 0 ? -int32_t{z} : int32_t{z};
    wide_zone_heading_target(rdram) = static_cast<int16_t>(depth);
    // Each unit of depth past 420 is worth a quarter of a degree. In zone 8 a spot at z 480 gives
    // 60 * 0.25 + 15 = 30; in zone 11 the same quarter is subtracted from the base, so the target
    // falls with depth.
    const int32_t past_box = depth - 420;
    const int32_t target = c.camera_variant() == 8 ? trunc_w(float(past_box) * 0.25f + 15.0f)
                                                   : trunc_w(s6::ram::far_wing_heading_base(rdram) - double(past_box) * 0.25);
    wide_zone_heading_target(rdram) = static_cast<int16_t>(target);
}

bool turn_by_depth(const routine& r, const match_camera& c, float& arrival) {
    const float target = wide_zone_heading_target(r.rdram());
    bool done;
    if (c.camera_variant() == 8) {
        // This turn steps first and then tests. It ends on the target or less than 5 degrees short
        // of it: towards 32 it stops at 30. A heading above the target does not count as passed,
        // so a turn from 350 carries on through 360 to reach it.
        c.base_yaw() = wrap_up(c.base_yaw() + zone_turn_step);
        const float heading = c.base_yaw();
        done = heading == target || (!(heading > target) && target - heading < zone_turn_step);
    } else {
        c.base_yaw() = wrap_down(c.base_yaw() - zone_turn_step);
        const float heading = c.base_yaw();
        done = heading == target || (!(heading < target) && heading - target < zone_turn_step);
    }
    // Written on each frame, but the caller uses it only when the result is true.
    arrival = target;
    return done;
}

void run_wing_camera_by_opponents(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_wing_camera_by_opponents);
    run_wing_camera(r, {s6::ram::wing_distance_base, aim_by_opponents, turn_to_opponents});
}

void run_wing_camera_by_depth(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s6::fn::run_wing_camera_by_depth);
    run_wing_camera(r, {s6::ram::far_wing_distance_base, aim_by_depth, turn_by_depth});
}

void store_distance_to_attacked_goal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_distance_to_attacked_goal);
    const match_ball b = ball(r);
    // The goal follows the direction the taker's team attacks, not the half the spot lies in, so a
    // free kick from a team's own half measures the long way.
    const int32_t goal_z = attacks_plus_z(restarting_team(r)) ? 500 : -500;
    // Unsigned arithmetic keeps the squares defined for negative differences and for overflow.
    // Attacking +z from z 200, x -160 gives 300 and 160 as the gaps, 115600 as the sum and 340 as
    // the distance.
    const uint32_t dz = static_cast<uint32_t>(int32_t{b.restart_z()} - goal_z);
    const uint32_t dx = static_cast<uint32_t>(int32_t{b.restart_x()});
    const int32_t squares = static_cast<int32_t>(dz * dz + dx * dx);
    ram::attacked_goal_distance(rdram) = static_cast<uint16_t>(trunc_u32(std::sqrt(static_cast<float>(squares))));
}

void signal_free_kick_camera_arrived(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::signal_free_kick_camera_arrived);
    if (!camera_move_held_back(r)) {
        ram::sliding_panel_state(rdram) = sliding_panel_start;
    }
}

void finish_free_kick_camera(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_free_kick_camera);
    // Called on each frame of the waiting state. It leaves the script state alone, so the ready
    // flag, banner and view are set again on each such call while the panel stays shown and no
    // hold bit is set.
    if (!camera_move_held_back(r) && ram::sliding_panel_state(rdram) == sliding_panel_shown) {
        set_ready(r);
        r.call(fn::show_help_banner_for_phase);
        r.call(fn::apply_restart_camera_view);
    }
}

} // namespace

routine_table free_kick_camera_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_phase8_restart_camera),
        US_ROUTINE(store_distance_to_attacked_goal),
        US_ROUTINE(run_free_kick_camera),
        US_ROUTINE(run_front_zone_camera),
        US_ROUTINE(run_corner_side_zone_camera),
        US_ROUTINE(run_box_side_zone_camera),
        US_ROUTINE(run_wing_camera_by_opponents),
        US_SECTION_ROUTINE(s6, run_wing_camera_by_depth),
        US_ROUTINE(run_free_kick_zone_camera),
        US_ROUTINE(signal_free_kick_camera_arrived),
        US_ROUTINE(finish_free_kick_camera),
        US_ROUTINE(run_phase5_restart_camera),
    };
    return {dead_ball_section, table};
}

} // namespace us::match
