// Touches played on the move: the impulse kick pushes the ball with the kicker's own velocity
// plus a fixed push, the flick lifts it with a vertical speed from a table by kick kind. Both are
// softened when the kick is assisted (a team with automatic aiming, or a control record that
// asks for it) and end with the shared kick epilogue. Juggling touches pop the ball up so that
// it comes down at a spot near the figure, chosen by a trick index, at the figure's touch height.
#include "us_match/routines.hpp"

#include <algorithm>
#include <cmath>

#include "../motion/motion_access.hpp"
#include "kick_access.hpp"

namespace us::match {
namespace {

using namespace kicks;
using motion::console_cos;
using motion::console_sin;

// Three floats: the sideways offset, the factor for the touch height and the forward offset, read
// in that order by get_juggle_target.
constexpr uint32_t trick_record_size = 12;
// Valid indices are 0 to 8. choose_juggle_trick picks 1 to 8, and 0 is the value touch_epilogue
// leaves behind.
constexpr uint32_t tricks = 9;
constexpr float touch_height_unit = 0.057142857f;
constexpr float fall_time_min = 0.00001f;
constexpr float fall_time_max = 100.0f;
constexpr float record_fall_time_min = 0.0001f;
constexpr float juggle_gravity = 0.3f;
constexpr float record_juggle_gravity = 0.24f;
constexpr float button_rise = 4.0800004f;
constexpr float stick_rise_margin = 6.0f;
// Twice juggle_gravity, and the two must change together: with v * v = 2 * g * rise, the ball
// peaks exactly at the rise asked for.
constexpr float stick_rise_scale = 0.6f;
constexpr float record_rise_min = 5.0f;
constexpr uint16_t high_touch_button = 0x4;
constexpr int32_t option_sideways = 0x4;
constexpr int32_t option_along_aim = 0x8;
constexpr uint32_t juggle_a = 0x800;
constexpr uint32_t juggle_b = 0x80000;
constexpr uint16_t kick_type_juggle = 25;
constexpr uint32_t flick_kinds = 4;
constexpr uint32_t team_aiming = 0xF30;
constexpr uint32_t automatic_aiming = 0x4;
constexpr uint16_t assisted_kicks = 0x40;
constexpr uint16_t human = 0x1;
constexpr uint32_t automatic_aim_used = 0x800000;
constexpr uint32_t control_facing_aim = 0x1;
constexpr uint32_t touch_kick_a = 0x4000000;
constexpr uint32_t flagged_touch_a = 0x2000000;
constexpr uint32_t flagged_player = 0x400000;
constexpr uint16_t touch_sound = 557;
constexpr uint16_t kick_type_impulse = 28;
constexpr uint16_t kick_type_flick = 25;
constexpr uint16_t kick_type_plain_flick = 29;
constexpr uint32_t juggling_animation = 343;
constexpr float juggling_gravity = 0.18f;
constexpr float flick_gravity = 0.25f;
constexpr float upfield_line = 350.0f;
constexpr float pulled_back = 2.3561945f; // 3 pi / 4
constexpr float pulled_back_lift = 0.3f;

// The first two members are addresses, read through rom_float when the kick is assisted. The plain
// members are the values themselves, used when it is not.
struct touch_values {
    uint32_t vertical;
    uint32_t size;
    float plain_vertical;
    float plain_size;
};
// By the kicker's animation and aim: a juggling touch along the facing, one along the stick,
// and any other touch.
constexpr touch_values juggle_facing{ram::assisted_juggle_facing_vertical, ram::assisted_juggle_facing_size, 1.0f, 0.1f};
constexpr touch_values juggle_stick{ram::assisted_juggle_stick_vertical, ram::assisted_juggle_stick_size, 1.7f, 1.2f};
constexpr touch_values other_touch{ram::assisted_touch_vertical, ram::assisted_touch_size, -0.2f, 1.5f};

// Addresses and a plain value as in touch_values. The vertical factor has no plain counterpart
// because an unassisted flick keeps its table speed as it is.
struct flick_values {
    uint32_t horizontal;
    uint32_t vertical_factor;
    float plain_horizontal;
};
constexpr flick_values flick_stick{ram::assisted_flick_aim_speed, ram::assisted_flick_aim_vertical_factor, 1.2f};
constexpr flick_values flick_facing{ram::assisted_flick_facing_speed, ram::assisted_flick_facing_vertical_factor, 0.2f};

bool is_request_figure(const routine& r, const match_figure& f) { return f.addr() == match_ball_record(r).request_player(); }

// Whether the team aims for a kicker not in the control state, and whether the kick is assisted.
struct assistance {
    bool automatic;
    bool assisted;
};
// Automatic aim implies an assisted kick, but not the other way round: a human's control record
// can ask for assistance while the aim stays with the player. The record is looked at for human
// figures alone.
assistance assistance_of(const routine& r, const match_figure& k) {
    const bool in_control = r.call(fn::check_player_control_state, k.addr()) != 0;
    const uint32_t aiming = r.span<uint32_t>(k.team() + team_aiming, 1)[0];
    const bool automatic = !in_control && (aiming & automatic_aiming) != 0;
    const bool asked = (k.control_flags() & human) != 0 && (r.view<control_record>(k.control()).gestures() & assisted_kicks) != 0;
    return {automatic, automatic || asked};
}

// Launches through the pressure disturbance: the three values go to emulated memory for it.
void launch_perturbed(const routine& r, const match_figure& k, float h, float v, float direction) {
    const recomp::StackFrame local(r.ctx(), 12);
    // perturb_kick_under_pressure gets the addresses of the three values and may change them in
    // place. The launch must therefore read them back from the frame; passing h, v and direction
    // would lose the disturbance.
    const mem_span<float> values = r.span<float>(local.addr(), 3);
    values[0] = h;
    values[1] = v;
    values[2] = direction;
    r.call(fn::perturb_kick_under_pressure, k.addr(), local.addr(), local.addr() + 4, local.addr() + 8);
    r.call(fn::launch_ball_horizontal_vertical, values[0].get(), values[1].get(), values[2].get());
}

// Ends a run of juggling by putting the timer and the trick back to 0. The two juggling touches do
// without it, since they count the timer up and still have a use for the trick.
void touch_epilogue(const routine& r, const match_figure& k) {
    ram::kicker_timer(r.rdram()) = 0;
    ram::juggle_trick(r.rdram()) = 0;
    r.call(fn::record_kicker, k.addr());
    const ball_record b = match_ball_record(r);
    b.flags_a() |= touch_kick_a;
    if ((player_of(r, k).skill_flags() & flagged_player) != 0) {
        b.flags_a() |= flagged_touch_a;
    }
    r.call(fn::request_sound_if_nonzero, touch_sound);
}

// Angle 0 points along +z, as z goes with the cosine. Short of the line a team simply aims
// straight up the pitch; from the line on it aims by get_opposite_team_angle. Attacking +z, a
// figure at 349 gets 0 and one at 350 gets the goal angle, and the other side is the mirror image
// with pi.
void get_upfield_aim_angle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_upfield_aim_angle);
    const match_figure f = r.arg<match_figure>();
    const team_record team = team_of(r, f);
    const float b = r.call<float>(fn::get_opposite_team_angle, team.opponent_team().get());
    if (attacks_plus_z(team)) {
        r.ret(f.pos_z() < upfield_line ? 0.0f : b);
    } else {
        r.ret(f.pos_z() > -upfield_line ? pi_f : b);
    }
}

void record_kicker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_kicker);
    const match_figure f = r.arg<match_figure>();
    // For the figure the ball is requested from, both records keep the previous kicker.
    if (!is_request_figure(r, f)) {
        ram::recorded_kicker(rdram) = f.addr();
        ram::sector_test_figure(rdram) = f.addr();
    }
}

void launch_ball_with_motion_impulse(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_ball_with_motion_impulse);
    const match_figure k = r.arg<match_figure>();
    r.call(fn::release_ball_keep_request_role, k.addr());
    const ball_record b = ball_in_flight(r);
    b.kick_type() = kick_type_impulse;
    const assistance help = assistance_of(r, k);
    if (help.automatic) {
        // Must come before along_facing is worked out below, which reads this bit: a juggling
        // figure with automatic aim uses the stick values, unless it is the request figure.
        k.flags_c4() |= automatic_aim_used;
        const float aim = r.call<float>(fn::get_upfield_aim_angle, k.addr());
        r.view<control_record>(k.control()).input_direction() = aim;
    }
    const bool juggling = motion::model_of(r, k).base_animation() == juggling_animation;
    const bool along_facing = juggling && ((k.flags_c4() & automatic_aim_used) == 0 || is_request_figure(r, k));
    const touch_values& t = along_facing ? juggle_facing : (juggling ? juggle_stick : other_touch);
    const float direction = along_facing ? k.facing().get() : k.direction().get();
    const float v = help.assisted ? rom_float(r, t.vertical) : t.plain_vertical;
    const float p = help.assisted ? rom_float(r, t.size) : t.plain_size;
    // Other touches keep whatever gravity is in force.
    if (juggling) {
        set_gravity(r, juggling_gravity);
    }
    // Adds the push to the kicker's velocity as vectors. Running along z at 3 with a push of 1.5
    // to the side gives z = 3 and x = 1.5, a ball speed of about 3.35 at 0.46 radians from the
    // run.
    const float z = k.vel_z() + p * console_cos(r, direction);
    const float x = k.vel_x() + p * console_sin(r, direction);
    const recomp::StackFrame local(ctx, 8);
    // Taken from the origin, the distance to the point (z, x) is the length of the velocity and
    // the angle is its heading. The call returns the angle and leaves the length in the second
    // float of the frame.
    const float a = r.call<float>(fn::get_angle_and_distance_to_point, 0.0f, 0.0f, z, x, local.addr());
    launch_perturbed(r, k, r.span<float>(local.addr(), 2)[1], v, a);
    touch_epilogue(r, k);
}

void launch_ball_flick_from_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_ball_flick_from_table);
    const auto [k, kind] = r.args<match_figure, int32_t>();
    // The cast to unsigned makes a negative kind a huge number, so one comparison covers both ends
    // of the table.
    if (static_cast<uint32_t>(kind) >= flick_kinds) {
        r.fatal("flick kind %d lies past the flick table\n", kind);
    }
    const control_record c = r.view<control_record>(k.control());
    const assistance help = assistance_of(r, k);
    if (help.automatic) {
        // Without this the facing would win below and the upfield angle just stored would be
        // ignored. The request figure goes by its facing in any case.
        c.flags() &= ~control_facing_aim;
        c.input_direction() = r.call<float>(fn::get_upfield_aim_angle, k.addr());
    }
    float v = r.span<float>(ram::flick_vertical_speeds, flick_kinds)[static_cast<uint32_t>(kind)];
    float direction;
    const flick_values* f;
    if ((c.flags() & control_facing_aim) == 0 && !is_request_figure(r, k)) {
        direction = c.input_direction();
        if (std::fabs(k.facing() - direction) > pulled_back) {
            v += pulled_back_lift;
        }
        f = &flick_stick;
    } else {
        direction = k.facing();
        f = &flick_facing;
    }
    const float h = help.assisted ? rom_float(r, f->horizontal) : f->plain_horizontal;
    if (help.assisted) {
        // Scales the table speed together with any lift already added to it, so this has to stay
        // after the choice of direction.
        v *= rom_float(r, f->vertical_factor);
    }
    r.call(fn::release_ball_keep_request_role, k.addr());
    launch_perturbed(r, k, h, v, direction);
    const ball_record b = ball_in_flight(r);
    // Kind 0 has a kick type of its own; kinds 1 to 3 share type 25, which is also the type of a
    // juggling touch.
    b.kick_type() = kind != 0 ? kick_type_flick : kick_type_plain_flick;
    ram::kicker_timer(rdram) = 0;
    ram::juggle_trick(rdram) = 0;
    set_gravity(r, flick_gravity);
    touch_epilogue(r, k);
}

void choose_juggle_trick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_juggle_trick);
    const int32_t kind = r.arg<int32_t>();
    // The mirror is drawn before the trick. Swapping the two would give other results from the
    // same random sequence.
    ram::juggle_mirror(rdram) = static_cast<uint16_t>(ram::step_random(rdram) & 1);
    // A kind other than 0 gives tricks 1 to 6, kind 0 gives 7 or 8. All of them lie inside the
    // table of nine that get_juggle_target checks against.
    ram::juggle_trick(rdram) = static_cast<uint16_t>(kind != 0 ? 1 + random_below(r, 6) : 7 + random_below(r, 2));
}

// The larger root of the fall from vertical speed v down to height `to` under the ball's gravity.
float fall_time(const routine& r, float v, float to) {
    const ball_record b = match_ball_record(r);
    const recomp::StackFrame local(r.ctx(), 8);
    // The height after t is y + v * t - g / 2 * t * t, set equal to `to`. With y and `to` equal, v
    // = 3 and g = 0.3, the ball is back after 20. The result depends on the ball's gravity at the
    // time of the call.
    r.call(fn::solve_quadratic, -b.gravity() / 2.0f, v, b.y() - to, local.addr());
    return r.span<float>(local.addr(), 2)[1];
}

// Angle and distance from the ball to a spot into `out`; the distance is returned.
float from_ball(const routine& r, float z, float x, uint32_t out) {
    // The returned angle is not needed, because the call also leaves it in the first float of
    // `out`, with the distance in the second.
    r.call<float>(fn::get_angle_and_distance_from_position, ball_flight::ball_ram::ball_addr, z, x, out);
    return r.span<float>(out, 2)[1];
}

// Finds the spot where the ball should come down and writes the launch into `out`: the angle
// first, then the horizontal speed that covers the distance in the time of the fall.
void get_juggle_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_juggle_target);
    const auto [f, heading, v, out] = r.args<match_figure, float, float, uint32_t>();
    const uint32_t k = ram::juggle_trick(rdram);
    if (k >= tricks) {
        r.fatal("trick index %u lies past the trick table\n", k);
    }
    const mem_span<float> trick = r.span<float>(ram::trick_records + trick_record_size * k, 3);
    const float touch_height = f.body_size() * trick[1] * touch_height_unit;
    float t = fall_time(r, v, touch_height);
    // Keeps the division at the end away from zero, negative or very long times. With t = 1 the
    // speed is simply the distance.
    if (t < fall_time_min || t > fall_time_max) {
        t = 1.0f;
    }
    const float lateral = ram::juggle_mirror(rdram) != 0 ? -trick[0] : trick[0].get();
    // Measures how far the heading agrees with the facing: 1 straight ahead, 0.5 at 60 degrees, 0
    // at a right angle or behind. The forward factor thus fades out as the touch turns away,
    // leaving just the fixed offset trick[2].
    const float along = std::max(console_cos(r, std::fabs(f.facing() - heading)), 0.0f);
    const float forward = along * r.span<float>(ram::trick_forward_factors + 4 * k, 1)[0] + trick[2];
    const recomp::StackFrame local(ctx, 8);
    // Turns the forward and sideways offsets into a distance and an angle, so that adding the
    // heading rotates the spot with the touch. The spot is measured from the figure, while the
    // launch below is measured from the ball.
    const float p = r.call<float>(fn::get_angle_and_distance_to_point, 0.0f, 0.0f, forward, lateral, local.addr());
    const float reach = r.span<float>(local.addr(), 2)[1];
    const float z = f.pos_z() + reach * console_cos(r, heading + p);
    const float x = f.pos_x() + reach * console_sin(r, heading + p);
    const float distance = from_ball(r, z, x, out);
    // Overwrites the distance left by from_ball with a speed: 10 units in a fall of 20 make 0.5.
    // The angle in front of it stays.
    r.span<float>(out, 2)[1] = distance / t;
}

// The side of the facing the aim lies on, a quarter turn from the facing.
float quarter_turn(float facing, float e) { return e >= 0.0f ? facing + half_pi_f : facing - half_pi_f; }

// Chooses heading and rise, then launches the ball so that it falls at the trick's spot. The
// position of the ball is used before the release for the rise and after it for the target.
void juggle_ball_touch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::juggle_ball_touch);
    const auto [f, options] = r.args<match_figure, int32_t>();
    const control_record c = r.view<control_record>(f.control());
    const float aim = c.input_direction();
    const float facing = f.facing();
    const float e = motion::wrapped_difference(r, facing, aim);
    const bool near = std::fabs(e) < half_pi_f;
    const ball_record b = match_ball_record(r);
    float heading;
    float h;
    int32_t kind;
    if ((c.held() & high_touch_button) != 0) {
        // The options work in opposite ways. With the button held, an aim behind the figure is
        // limited to a quarter turn unless option_along_aim lifts the limit. Without it, the aim
        // is followed unless option_sideways imposes the limit.
        heading = near || (options & option_along_aim) != 0 ? aim : quarter_turn(facing, e);
        // Under juggle_gravity this lifts the ball 4.08 / 0.6 = 6.8 units, wherever it is.
        h = button_rise;
        kind = 0;
    } else {
        heading = !near && (options & option_sideways) != 0 ? quarter_turn(facing, e) : aim;
        // Aims for a peak 6 above the body size. With size 30 and the ball at 6, the rise is 30, h
        // is 18 and v is 4.24, and the ball tops out at 36.
        h = (f.body_size() + stick_rise_margin - b.y()) * stick_rise_scale;
        kind = 1;
    }
    // A ball already above the touch height + 6 gets no lift rather than the root of a negative.
    const float v = std::sqrt(std::max(h, 0.0f));
    release(r, f);
    b.flags_a() |= juggle_a;
    // Has to come before get_juggle_target, whose fall time is worked out with the ball's gravity;
    // so does the choice of the trick.
    set_gravity(r, juggle_gravity);
    r.call(fn::choose_juggle_trick, kind);
    const recomp::StackFrame local(ctx, 8);
    r.call(fn::get_juggle_target, f.addr(), heading, v, local.addr());
    const mem_span<float> target = r.span<float>(local.addr(), 2);
    r.call(fn::launch_ball_horizontal_vertical, target[1].get(), v, target[0].get());
    predict_landing(r);
    b.kick_type() = kick_type_juggle;
    r.call(fn::record_kicker, f.addr());
    ram::aerial_heading(rdram) = heading;
    b.flags_b() |= juggle_b;
    // Goes up by one with each juggling touch until touch_epilogue sets it to 0.
    ram::kicker_timer(rdram) = static_cast<uint16_t>(ram::kicker_timer(rdram) + 1);
    r.call(fn::request_sound_if_nonzero, touch_sound);
}

// Like juggle_ball_touch, but the spot and the height come from the record at `rec`: a float
// angle, then 16-bit integers with the distance at +4 and the height at +8. The spot is again
// taken from the figure.
void juggle_ball_by_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::juggle_ball_by_record);
    const auto [f, rec] = r.args<match_figure, uint32_t>();
    const float angle = r.span<float>(rec, 1)[0];
    const mem_span<int16_t> values = r.span<int16_t>(rec + 4, 3);
    const float distance = values[0];
    const float height = values[2];
    const ball_record b = match_ball_record(r);
    // At least 5, so the ball goes up even when it is already above the height. A height of 20
    // with the ball at 8 gives 17.
    const float rise = std::max(height - b.y() + record_rise_min, record_rise_min);
    const float v = std::sqrt(static_cast<float>(rom_double(r, ram::trick_touch_scale) * static_cast<double>(rise)));
    // The lower bound protects the division by t at the launch.
    const float t = std::max(fall_time(r, v, height), record_fall_time_min);
    // Uses the mirror as the last choose_juggle_trick left it; no new one is drawn here.
    const float toward = ram::juggle_mirror(rdram) != 0 ? f.facing() - angle : f.facing() + angle;
    const float z = f.pos_z() + distance * console_cos(r, toward);
    const float x = f.pos_x() + distance * console_sin(r, toward);
    const recomp::StackFrame local(ctx, 8);
    const float to_spot = from_ball(r, z, x, local.addr());
    const float a = r.span<float>(local.addr(), 2)[0];
    release(r, f);
    b.state() = ball_flight::state_flight;
    set_gravity(r, record_juggle_gravity);
    b.flags_a() |= juggle_a;
    r.call(fn::launch_ball_horizontal_vertical, to_spot / t, v, a);
    predict_landing(r);
    r.call(fn::record_kicker, f.addr());
    ram::kicker_timer(rdram) = static_cast<uint16_t>(ram::kicker_timer(rdram) + 1);
    r.call(fn::request_sound_if_nonzero, touch_sound);
}

} // namespace

routine_table touch_kick_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(launch_ball_with_motion_impulse),
        US_ROUTINE(get_upfield_aim_angle),
        US_ROUTINE(launch_ball_flick_from_table),
        US_ROUTINE(record_kicker),
        US_ROUTINE(choose_juggle_trick),
        US_ROUTINE(get_juggle_target),
        US_ROUTINE(juggle_ball_touch),
        US_ROUTINE(juggle_ball_by_record),
    };
    // The launch helpers and the epilogue are not in the table, as they are called directly from
    // the routines that are.
    return {match_motion_section, table};
}

} // namespace us::match
