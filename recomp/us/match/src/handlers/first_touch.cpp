// The first touch of a controlled player when the ball reaches him: the direction the user holds
// decides between a touch straight on (with the next kick already requested), a skill move past a
// close opponent, a close turn, a turn to the side, a turn to the back or a back-heel; with the
// small routines the dribbling handlers share (the dribble restarted at a speed, the control
// counters cleared, the ball kept at the feet, the dribble's run animation) and the check for a
// figure standing on the ball's path.
#include <cmath>

#include "../locomotion/locomotion_access.hpp"
#include "handlers_access.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace handlers;

using locomotion::abs_difference;
using locomotion::mirror_when;
using locomotion::model_of;
using locomotion::start_animation;
using locomotion::wrapped_difference;

constexpr uint16_t human = 0x1;                // figure +0xE6
constexpr uint16_t sprint = 0x80;              // figure +0xE6
constexpr uint16_t turning_positive = 0x1000;  // figure +0xE6
constexpr uint16_t turning_negative = 0x2000;  // figure +0xE6
constexpr uint32_t press_used = 0x80000;       // figure +0xC0
constexpr uint32_t first_touch_running = 0x10000; // figure +0xC4
constexpr uint32_t touch_taken = 0x1;          // figure +0xC4
// The dribbler's button moves test this same bit as move_asked, so clear_control_counters also
// withdraws a requested move.
constexpr uint32_t tap_run = 0x40;             // figure +0xC4
constexpr uint32_t unavailable = 0x8000;       // figure +0xC4 and +0xC8
constexpr uint32_t dribble_requests = 0x60;    // figure +0xC8
constexpr uint32_t first_time_armed = 0x80000; // control word +0
constexpr uint32_t facing_kick = 0x1;          // control word +0
constexpr uint32_t tap_armed = 0x20;           // control word +0
constexpr uint32_t run_requests = 0x1800;      // control word +0
constexpr uint32_t control_touch_cleared = 0x81800; // control word +0
constexpr uint16_t press_pending = 0x4;        // control record +0x62
constexpr uint32_t first_time_touch = 0x200000; // ball flags +0x60
constexpr uint32_t model_step_bit = 0x1;       // model flags
constexpr uint32_t skilled = 0x2;              // squad member word +0

constexpr uint16_t action_beaten = 26;
constexpr uint16_t action_back_heel = 25;
constexpr uint16_t action_turn_side = 49;
constexpr uint16_t action_close_turn = 82;
constexpr uint16_t action_second_touch = 84;
constexpr uint16_t action_path_contact = 123;
constexpr uint16_t action_skill_move = 127;
constexpr uint16_t action_leading_turn = 133;
constexpr uint16_t action_dribble = 6;
constexpr uint16_t action_dribble_setup = 200;
constexpr uint16_t close_turn_animation = 174;
constexpr uint16_t second_touch_animation = 175;
constexpr uint16_t side_turn_base = 278;
constexpr uint16_t leading_turn_base = 477;
constexpr uint16_t dribble_start_animation = 33;
constexpr uint16_t control_touch_animation = 50;
constexpr uint16_t no_animation = 0xFFFF;
constexpr uint8_t dribble_class = 3;

// In degrees the limits run 22.5, 45, 90, 120, 157.5 and 160. choose_first_touch_action splits at
// 45, 120 and 160, choose_ball_control_action at 22.5, 90 and 157.5.
constexpr float eighth_pi = 0.3926991f;
constexpr float quarter_pi = 0.7853982f;
constexpr float half_pi = 1.5707964f;
constexpr float two_thirds_pi = 2.0943952f;
constexpr float seven_eighths_pi = 2.7488935f;
constexpr float eight_ninths_pi = 2.7925267f;
constexpr float skill_reach = 40.0f;
constexpr float skill_near = 5.0f;
constexpr float skill_far = 25.0f;
constexpr int32_t skill_rating_cut = 30;
constexpr int32_t skill_roll_limit = 30;
constexpr int16_t beaten_frames = 15;
constexpr float feet_distance = 5.0f;
constexpr float path_contact_reach2 = 25.0f;
constexpr uint32_t path_contact_step = 4;

bool is_human(const match_figure& f) { return (f.control_flags() & human) != 0; }
// One shared value in game memory, not one per figure, and returned as a reference so that
// assigning to it stores it. The touch routines refresh it before they choose an action, and
// in_skill_window reads it again later.
mem_ref<float> kick_direction(const routine& r) { return ram::kick_direction(r.rdram()); }

// The press pending on the control record is taken for the new action.
void use_press(const routine& r, const match_figure& f) {
    const control_record k = control_of(r, f);
    if ((k.gestures() & press_pending) != 0) {
        // The mark outlives the pending bit: continue_dribble_animation reads it later and then
        // uses class 3 whatever the speed. Clearing the pending bit keeps one press from being
        // taken twice.
        f.flags_c0() |= press_used;
    }
    k.gestures() &= static_cast<uint16_t>(~press_pending);
}


void start_back_heel(const routine& r, const match_figure& f, float direction) {
    f.flags_c4() |= first_touch_running;
    f.action_float(3) = direction;
    run(r, fn::start_back_heel_move, f);
}

// The side turn of action 49: its base animation stepped by hand from frame 0.
void start_side_turn(const routine& r, const match_figure& f, float turn) {
    set_action(r, f, action_turn_side);
    mirror_when(r, f, turn > 0.0f);
    const match_model m = model_of(r, f);
    // Base and frame are written without start_animation, so both callers must clear the model's
    // step bit afterwards and store the direction in action_float(3) and the signed angle in
    // action_float(4).
    m.base_animation() = side_turn_base;
    m.current_frame() = 0.0f;
}

void start_first_time_touch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_first_time_touch);
    const match_figure f = r.arg<match_figure>();
    if (!is_human(f) || (control_of(r, f).flags() & first_time_armed) == 0) {
        r.ret(0);
        return;
    }
    ball(r).flags_a() |= first_time_touch;
    const float d = abs_difference(r, kick_direction(r), f.facing());
    if (static_cast<double>(d) < ram::straight_touch_turn(rdram)) {
        // A ball the figure does not meet (-1) counts as beyond every step.
        if (static_cast<uint32_t>(meeting_step(r, f, 5.0f, 2)) <= 1) {
            // Its result can be ignored: the human and armed tests it would refuse on have already
            // passed here, so it does choose an action.
            run(r, fn::choose_first_touch_action, f);
            r.ret(1);
            return;
        }
        r.ret(0);
        return;
    }
    if (static_cast<uint32_t>(meeting_step(r, f, 6.0f, 3)) > 3) {
        r.ret(0);
        return;
    }
    set_action(r, f, action_back_heel);
    const control_record k = control_of(r, f);
    if ((k.gestures() & press_pending) != 0) {
        f.flags_c0() |= press_used;
        // A new press re-aims the back-heel only for a controlled figure; for others the stored
        // direction stands, though the press is still used up.
        if (controlled(r, f)) {
            kick_direction(r) = f.target_angle().get();
        }
    }
    k.gestures() &= static_cast<uint16_t>(~press_pending);
    start_back_heel(r, f, kick_direction(r));
    r.ret(1);
}

// The straight touch: with a kick requested the ball is played on at once, otherwise the player
// takes it past a close opponent or into a close turn.
void touch_straight_on(const routine& r, const match_figure& f) {
    const control_record k = control_of(r, f);
    const float kick = kick_direction(r);
    if ((k.gestures() & press_pending) != 0) {
        k.gestures() &= static_cast<uint16_t>(~press_pending);
        const float speed = r.call<float>(fn::interpolate_by_rating, f.addr(), ram::kicked_touch_speed_high(r.rdram()).get(),
                                          ram::kicked_touch_speed_low(r.rdram()).get());
        f.speed() = speed;
        r.call(fn::start_dribble_at_speed, f.addr(), speed, kick);
        // Must come before continue_dribble_animation, which takes this mark as a reason to use
        // class 3. The launch follows last, once the player is already running in the kick
        // direction.
        f.flags_c0() |= press_used;
        run(r, fn::continue_dribble_animation, f);
        r.call(fn::launch_power_ground_shot, f.addr(), kick, ram::kicked_touch_kick_speed(r.rdram()).get());
        r.call(fn::start_focus_speed_limit, int32_t{100}, 4.0f);
        return;
    }
    const auto side = static_cast<int32_t>(r.call(fn::try_skill_move_past_opponent, f.addr()));
    // A nonzero side means the opponent has already been put into his beaten action, so the skill
    // move has to follow. The value is 1 or -1 and gives the mirroring below.
    if (side != 0) {
        set_action(r, f, action_skill_move);
        f.action_float(4) = kick;
        f.flags_c4() |= first_touch_running;
        f.facing() = kick;
        run(r, fn::step_skill_move, f);
        mirror_when(r, f, side == 1);
    } else {
        set_action(r, f, action_close_turn);
        f.action_float(4) = kick;
        f.facing() = kick;
        start_animation(r, f, close_turn_animation);
        f.flags_c4() |= first_touch_running;
    }
    if (ball(r).possessor() == f.addr()) {
        run(r, s1::fn::keep_ball_at_feet, f);
    }
}

void choose_first_touch_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_first_touch_action);
    const match_figure f = r.arg<match_figure>();
    if (!is_human(f)) {
        r.ret(0);
        return;
    }
    const control_record k = control_of(r, f);
    const bool pressed = (k.gestures() & press_pending) != 0;
    if ((k.flags() & first_time_armed) == 0 && !pressed) {
        r.ret(0);
        return;
    }
    if (pressed && controlled(r, f)) {
        // Only a controlled figure's pending press re-aims the kick; otherwise the stored
        // direction is used. With facing_kick set the kick equals the facing, the angle is 0 and
        // the straight touch follows.
        kick_direction(r) = (k.flags() & facing_kick) == 0 ? f.target_angle().get() : f.facing().get();
    }
    const float kick = kick_direction(r);
    const float a = wrapped_difference(r, f.facing(), kick);
    const float h = std::fabs(a);
    if (h < quarter_pi) {
        // The press is left pending on purpose of this call: touch_straight_on tests it to decide
        // between playing the ball on and keeping it, and clears it itself. The other branches use
        // it up after set_action. An angle of -2.5 (143 degrees) falls to the side turn, 2.0 (115
        // degrees) to action 84.
        touch_straight_on(r, f);
    } else if (h < two_thirds_pi) {
        set_action(r, f, action_second_touch);
        use_press(r, f);
        f.action_float(4) = kick;
        start_animation(r, f, second_touch_animation);
        mirror_when(r, f, a > 0.0f);
    } else if (h < eight_ninths_pi) {
        start_side_turn(r, f, a);
        use_press(r, f);
        f.action_float(3) = kick;
        model_of(r, f).flags() &= ~model_step_bit;
        // The side turn keeps the signed angle here and the direction in action_float(3), whereas
        // action 84 above keeps the direction itself in action_float(4).
        f.action_float(4) = a;
        f.flags_c4() |= first_touch_running;
    } else {
        set_action(r, f, action_back_heel);
        use_press(r, f);
        start_back_heel(r, f, kick);
    }
    r.ret(1);
}

// Whether the opponent can be taken on: close enough, ahead in the kick direction and facing
// away from the line to the player; the signed angle off the kick direction goes to `side`.
bool in_skill_window(const routine& r, const match_figure& f, const match_figure& o, float& side) {
    const recomp::StackFrame frame(r.ctx(), 8);
    const float a = r.call<float>(fn::get_angle_and_distance_to_point, f.pos_z().get(), f.pos_x().get(), o.pos_z().get(),
                                  o.pos_x().get(), frame.addr());
    const float d = r.span<float>(frame.addr(), 2)[1];
    // Both ends are excluded, so a distance of exactly 5 or 25 fails. On this return side is not
    // written, which is why the caller sets it to 0 for each opponent.
    if (!(d > skill_near && d < skill_far)) {
        return false;
    }
    side = wrapped_difference(r, kick_direction(r), a);
    // The opponent's facing is compared with a, the angle from the player to him, and must differ
    // from it by more than the tabled limit; the first test keeps him near the kick direction.
    return static_cast<double>(std::fabs(side)) < ram::skill_move_angle(r.rdram()) &&
           static_cast<double>(abs_difference(r, o.facing(), a)) > ram::skill_move_opponent_turn(r.rdram());
}

void try_skill_move_past_opponent(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_skill_move_past_opponent);
    const match_figure f = r.arg<match_figure>();
    const team_record opponents = r.view<team_record>(team_of(r, f).opponent_team());
    const bool skilled_player = (r.view<team_player>(f.player()).skill_flags() & skilled) != 0;
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const uint16_t slot = r.view<keyed_pair>(opponents.distance_list() + keyed_pair::size * i).index();
        const match_figure o = listed_figure(r, opponents, slot);
        // Ending the search here relies on the list running from the nearest ball distance
        // outwards: after the first figure beyond 40, the rest are not looked at.
        if (o.ball_distance() > skill_reach) {
            break;
        }
        if (o.active() == 0 || (o.flags_c8() & unavailable) != 0 || (o.flags_c4() & unavailable) != 0) {
            continue;
        }
        float side = 0.0f;
        if (!in_skill_window(r, f, o, side)) {
            continue;
        }
        auto rating = static_cast<int32_t>(
            r.call(fn::compute_player_rating, o.addr(), uint32_t{r.view<team_player>(o.player()).byte(0x28)}, 256u));
        if (skilled_player) {
            // The floor of 1 matters because the rating becomes an unsigned limit for the random
            // draw: 20 - 30 would otherwise turn into a huge number.
            rating = std::max(rating - skill_rating_cut, 1);
        }
        // A draw below 30 wins. A rating of 60 leaves 30 winning values out of 60, and a rating
        // from 1 to 30 cannot lose; the skilled cut brings that same 60 down to 30. A lost draw
        // moves on to the next opponent.
        if (static_cast<int32_t>(r.call(scene3d::fn::get_random_below, static_cast<uint32_t>(rating))) >= skill_roll_limit) {
            continue;
        }
        set_action(r, o, action_beaten);
        figure_s16(r, o, 0xCC) = beaten_frames;
        o.flags_c4() |= touch_taken;
        r.ret(side > 0.0f ? 1 : -1);
        return;
    }
    r.ret(0);
}

void choose_ball_control_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_ball_control_action);
    const match_figure f = r.arg<match_figure>();
    run(r, fn::clear_control_counters, f);
    const float target = f.target_angle();
    const float a = wrapped_difference(r, f.facing(), target);
    const float h = std::fabs(a);
    f.top_speed_distance() = 0.0f;
    if (h > seven_eighths_pi) {
        set_action(r, f, action_back_heel);
        f.action_float(3) = target;
        run(r, fn::start_back_heel_move, f);
        return;
    }
    if (h > eighth_pi) {
        const match_model m = model_of(r, f);
        const bool mirrored = (m.flags() & model_bits::mirrored::mask) != 0;
        const bool leading = (a > 0.0f && !mirrored) || (a < 0.0f && mirrored);
        // The turn is leading when its side matches the mirroring: positive unmirrored or negative
        // mirrored. If the model is already on base 477 and the turn is under 90 degrees, action
        // 133 carries on from the current frame; otherwise start_side_turn sets a new base and
        // goes back to frame 0.
        if (m.base_animation() == leading_turn_base && h < half_pi && leading) {
            set_action(r, f, action_leading_turn);
        } else {
            start_side_turn(r, f, a);
        }
        m.flags() &= ~model_step_bit;
        f.action_float(4) = a;
        f.action_float(3) = target;
        return;
    }
    const float speed = r.call<float>(fn::interpolate_by_rating, f.addr(), 3.3333f, 1.6666f);
    f.speed_limit() = speed;
    // The order matters: the run is started first, then the ball is brought to the feet, and only
    // then launched from there. Animation 50 further down replaces the one started in this call.
    r.call(fn::start_dribble_at_speed, f.addr(), speed, target);
    run(r, s1::fn::keep_ball_at_feet, f);
    r.call(fn::launch_ball_low_type_14, f.addr(), target, ram::control_touch_scale(rdram).get(),
           ram::control_touch_step(rdram).get());
    const control_record k = control_of(r, f);
    k.flick_block() = 10;
    start_animation(r, f, control_touch_animation);
    // Drops first_time_armed along with the run requests, so start_first_time_touch does not
    // answer the same arming after this touch.
    k.flags() &= ~control_touch_cleared;
    r.call(fn::set_kick_target_from_angle, f.addr(), 0.0f, 0.0f, 0.0f);
    f.flags_c4() |= touch_taken;
}

void start_dribble_at_speed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_dribble_at_speed);
    const auto [f, speed, heading] = r.args<match_figure, float, float>();
    set_action(r, f, action_dribble_setup);
    // set_action does its setup for 200, then the id is replaced by 6, so the figure goes on as an
    // ordinary dribbler. The step moves one past the value set_action left.
    f.action_id() = action_dribble;
    f.gait_class() = dribble_class;
    f.action_step() = static_cast<uint16_t>(f.action_step() + 1);
    // The target angle is stored for the action while the velocity takes the heading argument, and
    // the two can differ: the side flick passes a heading 30 degrees off the facing.
    f.action_float(3) = f.target_angle().get();
    start_animation(r, f, dribble_start_animation);
    r.call(fn::set_velocity_from_heading, f.addr(), speed, heading);
    f.flags_c8() &= ~dribble_requests;
    control_of(r, f).flags() &= ~run_requests;
}

void clear_control_counters(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_control_counters);
    const match_figure f = r.arg<match_figure>();
    const control_record k = control_of(r, f);
    k.tap_count() = 0;
    k.tap_window() = 0;
    k.flags() &= ~tap_armed;
    // The button move request goes together with the counters; act_on_regained_ball would
    // otherwise find it still set at the next touch.
    f.flags_c4() &= ~tap_run;
}

void keep_ball_at_feet(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s1::fn::keep_ball_at_feet);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    const recomp::StackFrame frame(r.ctx(), 8);
    const float a = r.call<float>(fn::get_angle_and_distance_to_point, f.pos_z().get(), f.pos_x().get(), b.pos_z().get(),
                                  b.pos_x().get(), frame.addr());
    const float d = r.span<float>(frame.addr(), 2)[1];
    // The ball is placed again when it lies too far off the facing or closer than 5. At 8 ahead
    // and within the angle it stays where it is, at 3 it is moved. There is no upper distance and
    // no possession test, so callers must decide whether the ball belongs to this figure.
    if (static_cast<double>(abs_difference(r, f.facing(), a)) > ram::feet_turn_limit(rdram) || d < feet_distance) {
        b.held_offset_distance() = 0.0f;
        r.call(fn::place_ball_ahead_of_holder, f.addr(), f.facing().get());
    }
}

void continue_dribble_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::continue_dribble_animation);
    const match_figure f = r.arg<match_figure>();
    // A speed of 3.3334 or more (a keeper who holds a caught penalty at his dive's speed) reads
    // the tables' last class rather than an entry past their end.
    const int32_t k = (f.control_flags() & sprint) != 0 || (f.flags_c0() & press_used) != 0
                          ? 3
                          : static_cast<int32_t>(locomotion::class_entry(static_cast<uint32_t>(trunc_w(f.speed() * 1.2f))));
    const uint16_t turning = f.control_flags() & (turning_positive | turning_negative);
    if (turning != 0) {
        const uint16_t n = ram::dribble_turn_animations(rdram, static_cast<uint32_t>(k), "continue_dribble_animation");
        if (f.lean() == 0) {
            // A figure turning without a lean gets one of size 4, the count at which
            // update_lean_animation uses its light lean, so the two agree on the side. An existing
            // lean is kept. The seeding happens even when the table has no animation for the
            // class.
            f.lean() = (turning & turning_positive) != 0 ? int16_t{-4} : int16_t{4};
        }
        if (n != no_animation) {
            start_animation(r, f, n);
        }
        return;
    }
    // Without a turn the slow classes keep their current animation: a speed of 1.5 gives 1.8, cut
    // to class 1, and returns here, while 2.0 gives 2.4 and goes on as class 2.
    if (k < 2) {
        return;
    }
    const match_model m = model_of(r, f);
    const uint8_t cycle = ram::cycle_lengths(rdram, m.base_animation(), "continue_dribble_animation");
    // The second half of the running cycle continues mirrored: in a cycle of 32, frame 20 is past
    // 16 and mirrors, frame 10 does not. Cycle and frame must be read before start_animation
    // replaces the animation they describe.
    mirror_when(r, f, m.current_frame() > static_cast<float>(cycle) * 0.5f);
    const auto id = static_cast<uint16_t>(r.call(fn::choose_dribble_run_animation, f.addr(), static_cast<uint32_t>(k)));
    start_animation(r, f, id & locomotion::dribble_id_mask);
}

void check_ball_path_contact(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_ball_path_contact);
    const match_figure f = r.arg<match_figure>();
    const ball_path_step s = r.at(us::ram::ball_path_table, path_contact_step);
    const float dz = s.z() - f.pos_z();
    const float dx = s.x() - f.pos_x();
    // Squared distances are compared, so 25 means a reach of 5. Offsets of 3 and 3 give 18 and
    // make contact; 3 and 4 give exactly 25 and do not. Height is left out.
    if (dz * dz + dx * dx < path_contact_reach2) {
        set_action(r, f, action_path_contact);
        r.ret(1);
        return;
    }
    r.ret(0);
}

} // namespace

// keep_ball_at_feet is entered under section s1, matching the s1::fn address its callers use; the
// others go by their plain fn address.
routine_table first_touch_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_first_time_touch),
        US_ROUTINE(try_skill_move_past_opponent),
        US_ROUTINE(choose_first_touch_action),
        US_ROUTINE(continue_dribble_animation),
        US_ROUTINE(start_dribble_at_speed),
        US_ROUTINE(choose_ball_control_action),
        US_ROUTINE(clear_control_counters),
        US_SECTION_ROUTINE(s1, keep_ball_at_feet),
        US_ROUTINE(check_ball_path_contact),
    };
    return {match_player_section, table};
}

} // namespace us::match
