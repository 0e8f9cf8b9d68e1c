// The ball's state handlers: one frame of flight with drag, curve and dip, bounces by pitch
// condition with their sounds, rolling with the slowing near the pitch edges, the hops of a fast
// rolling ball, the push profile of a dribble and the ball on a goal roof. The same handlers step
// the match ball and the simulation ball of the predicted path, so every prediction follows them.
#include "us_match/routines.hpp"

#include <algorithm>
#include <cmath>

#include "ball_access.hpp"
#include "../match_access.hpp"
#include "librecomp/functions.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/addresses/match.hpp"

namespace us::match {

namespace ball_flight {

// The handler's address is looked up in a table in game memory at run time. The state number is
// checked before it indexes that table, and an address that matches no loaded routine ends in
// r.fatal as well.
void run_state_handler(const routine& r, uint32_t state, uint32_t ball) {
    if (state >= ball_states) {
        r.fatal("ball state %u lies past the ball-state table\n", state);
    }
    const uint32_t handler = r.at(ball_ram::state_handlers, state);
    r.call_entry(
        handler, [&] { r.fatal("the handler 0x%08X of ball state %u is not a loaded routine\n", handler, state); },
        ball);
}

// The condition is taken as a signed byte, so 0xFF reads as -1 and fails the range check instead
// of indexing far past the table.
float condition_entry(const routine& r, const global_array<float, pitch_conditions>& table) {
    const int32_t c = static_cast<int8_t>(kernel::ram::match_condition(r.rdram()).get());
    if (c < 0 || c >= static_cast<int32_t>(pitch_conditions)) {
        r.fatal("pitch condition %d lies outside its tables\n", c);
    }
    return r.at(table, static_cast<uint32_t>(c));
}

// Entries are 16-bit fixed point with 4096 standing for 1.0, so a stored 6144 gives 1.5. The index
// is not checked here; step_ball_along_profile keeps it at or below profile_last.
float profile_value(const routine& r, uint32_t n) {
    const int16_t v = r.span<int16_t>(ball_ram::profile_table + n * ball_ram::profile_entry_size, 1)[0];
    return static_cast<float>(v) / 4096.0f;
}

} // namespace ball_flight

namespace {

using namespace ball_flight;

constexpr float full_drag_frames = 35.0f;
constexpr float drag_fade_per_frame = 0.05f;
constexpr float least_drag_factor = 0.1f;
constexpr float curve_per_spin = 4.2e-6f;
constexpr float dip_up_gravity = 1.5e-5f;
constexpr float dip_down_gravity = 5e-6f;
// Edge slowing starts beyond plus or minus these coordinates; measure_edge_overrun tests the four
// sides separately.
constexpr float edge_z = 409.0f;
constexpr float edge_x = 251.0f;
constexpr float edge_scale = 0.001f;
constexpr float pass_turn_advance = 20.0f;
constexpr uint32_t pass_curve_steps = 102;
constexpr float sound_fall = -0.8f;
constexpr float hard_fall = -2.5f;
constexpr float fixed_bounce = 0.6f;
constexpr float least_bounce = 0.55f;
constexpr uint16_t last_bounce = 7;
// Used in two ways: as the cap on the speed share lost in the first bounce, and as the weight of
// the sine in later bounces. Changing it alters both.
constexpr float first_bounce_slip = 0.6f;
constexpr float slow_bounce_speed = 5.0f;
constexpr float negative_dip_speed = 5e-4f;
constexpr float positive_dip_speed = 3e-4f;
constexpr float least_dip_speed = 0.25f;
constexpr float later_bounce_slow = 0.8f;
constexpr float roll_top_speed = 20.0f;
constexpr float roll_deceleration = 0.0041666664f;
constexpr float roll_dip = 500.0f;
constexpr float hop_speed = 2.0f;
constexpr float hop_rise = 0.35f;
constexpr uint32_t hop_countdowns = 6;
constexpr uint32_t rest_countdowns = 5;
constexpr float goal_roof = 26.0f;
constexpr float post_x = 37.5f;
constexpr float roof_drift = 0.3f;
constexpr float roof_damping = -0.5f;
// Byte offsets into the goal record; they are divided by 4 where the record is read as floats.
constexpr uint32_t goal_record_upper = 0x1C;
constexpr uint32_t goal_record_lower = 0x20;
constexpr uint16_t sound_first = 512;
constexpr uint16_t sound_first_alt = 513;
constexpr uint16_t sound_second_hard = 514;
// Base of three consecutive ids, 515 to 517, for the first three bounces on a wet pitch.
constexpr uint16_t sound_wet_first = 515;
constexpr uint16_t wet_condition = 2;
constexpr uint32_t stoppage_bit = 0x2000;
constexpr uint32_t stoppage_test_off = 0x80;


float call_overrun(const routine& r, const ball_record& b) { return r.call<float>(fn::measure_edge_overrun, b.addr()); }

// Turns the ball by its spin and returns the fade factor. step_ball_flight reuses that factor to
// weaken the dip in step with the curve; step_ball_rolling ignores it.
void apply_ball_curve(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_ball_curve);
    const ball_record b = r.arg<ball_record>();
    // Goes negative once 35 frames have passed, and the min below lets just negative values
    // through. At frame 30 the factor is 1.0, at frame 45 it is 1 - 10 * 0.05 = 0.5, and from
    // frame 53 it stays at about 0.1.
    const float since = static_cast<float>(static_cast<int32_t>(full_drag_frames) - int32_t{b.frames_since_kick()});
    float d = 1.0f + std::min(0.0f, since * drag_fade_per_frame);
    if (d < least_drag_factor) {
        d = least_drag_factor;
    }
    const int16_t spin = b.curve_spin();
    // Radians per frame: a spin of 1000 at full strength turns the ball by 0.0042.
    float rate = static_cast<float>(spin) * d * curve_per_spin;
    if (ball_ram::power_shooter(rdram) != 0) {
        // The extra push goes the way the ball already curves, so it is added for a positive spin
        // and subtracted otherwise.
        const float push = ball_ram::curve_push(rdram);
        rate = spin > 0 ? rate + push : rate - push;
    }
    b.curve_rate() = rate;
    b.direction() = b.direction() + rate;
    r.ret(d);
}

void set_ball_velocity(const routine& r, const ball_record& b) { r.call(fn::set_ball_velocity_from_direction, b.addr()); }

// Advances the ball by one frame without looking at the ground; ball_flight_step runs
// handle_ball_ground_contact afterwards. Height moves by the old vertical speed before gravity
// reduces it, and the bounce code relies on that order.
void step_ball_flight(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_ball_flight);
    const ball_record b = r.arg<ball_record>();
    // On a profile the x and z position come from the table, so drag, curve and steering are
    // skipped. Only the height is integrated here, under the fixed rest_gravity.
    if ((b.flags_a() & flight_a::profile_motion) != 0) {
        r.call(fn::step_ball_along_profile, b.addr());
        b.y() = b.y() + b.vel_y();
        b.gravity() = rest_gravity;
        b.vel_y() = b.vel_y() - rest_gravity;
        r.ret(b.vel_y().get());
        return;
    }
    const float d = r.call<float>(fn::apply_ball_curve, b.addr());
    // Drag stops acting below a speed of 1, so it does not bring a slow ball to a halt in the air.
    if ((b.flags_a() & flight_a::no_drag) == 0 && b.speed() >= 1.0f) {
        b.speed() = b.speed() - ball_ram::match_ball_drag(rdram);
    }
    if ((b.flags_a() & flight_a::steered_pass) != 0) {
        r.call(fn::steer_ball_towards_team_point, b.addr());
    }
    // Has to follow the curve, drag and steering, because the velocity is rebuilt from the
    // direction and speed they change.
    set_ball_velocity(r, b);
    b.x() = b.x() + b.vel_x();
    b.z() = b.z() + b.vel_z();
    b.y() = b.y() + b.vel_y();
    // A positive dip pulls the ball down and a negative one holds it up with a third of the
    // weight: at full strength 1000 adds 0.015 to gravity, -1000 takes away 0.005. The result is
    // stored in the record because the bounce and the landing prediction read it. Without the flag
    // the stored gravity stays as it was.
    if ((b.flags_b() & flight_b::dip_active) != 0) {
        const int16_t dip = b.dip();
        const float k = dip > 0 ? dip_up_gravity : dip_down_gravity;
        b.gravity() = ball_ram::base_gravity(rdram) + static_cast<float>(dip) * d * k;
    }
    b.vel_y() = b.vel_y() - b.gravity();
    r.ret(b.vel_y().get());
}

void spawn_landing_effect(const routine& r, const ball_record& b) {
    r.call(fn::spawn_pooled_effect, b.z().get(), b.x() + 1.0f, ball_ram::landing_effect_id(r.rdram()).get(), b.speed().get(),
           b.direction().get());
}

bool within_unit(float v) { return v > -1.0f && v < 1.0f; }

// The bounce sound by the bounce count before this bounce; 0 for a silent bounce.
uint16_t bounce_sound(const ball_record& b, uint16_t count, int8_t condition, float fall) {
    const bool wet = condition == wet_condition;
    switch (count) {
    case 0:
        if (wet) {
            return sound_wet_first;
        }
        // The flag set here carries over to the second bounce. On a dry pitch a fall of -3.0 gives
        // 512 (513 if bit 0 of the kick flags is set), then 514; a fall of -1.0 gives 513, then
        // 513 again. The third bounce is 514 in both cases.
        if (fall < hard_fall) {
            b.flags_b() |= flight_b::hard_first_bounce;
            return (b.kick_flags() & 1) != 0 ? sound_first_alt : sound_first;
        }
        return sound_first_alt;
    case 1:
        if (wet) {
            return sound_wet_first + 1;
        }
        return (b.flags_b() & flight_b::hard_first_bounce) != 0 ? sound_second_hard : sound_first_alt;
    case 2:
        return wet ? sound_wet_first + 2 : sound_second_hard;
    default:
        return 0;
    }
}

// Returns 1 when the ball has finished bouncing and 0 when it is in the air or has bounced up
// again. The match ball also updates shared match state, plays sounds and can stop play; the
// simulation ball skips these side effects.
void handle_ball_ground_contact(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_ball_ground_contact);
    const ball_record b = r.arg<ball_record>();
    if (b.y() > rest_height) {
        r.ret(0);
        return;
    }
    const bool match = is_match_ball(b);
    if (match) {
        ball_ram::recorded_kicker(rdram) = 0;
        r.span<uint32_t>(us::match::ram::second_free_kick_taker.addr, 1)[0] = 0;
        r.span<uint16_t>(us::match::ram::kicker_timer.addr, 1)[0] = 0;
        r.span<uint8_t>(us::match::ram::back_net_latch.addr, 1)[0] = 0;
        spawn_landing_effect(r, b);
        const float fall = b.vel_y();
        // Soft landings are silent, and so is a ball whose pan or pan height is not strictly
        // between -1 and 1.
        if (fall < sound_fall && within_unit(b.pan()) && within_unit(b.pan_height())) {
            const uint16_t id =
                bounce_sound(b, ball_ram::bounce_counter(rdram), kernel::ram::match_condition(rdram), fall);
            if (id != 0) {
                r.call(fn::request_sound_with_pan, id, b.pan().get());
            }
        }
        // Counted after the sound is chosen, so bounce_sound sees 0 for the first bounce, while
        // the last_bounce test below sees the value with this bounce included.
        ++ball_ram::bounce_counter(rdram);
    }
    // The test for leaving the pitch runs at ground contact, with a play phase other than 0, and
    // flag bit 0x80 turns it off. The stoppage bit is set before classify_play_stoppage is called.
    if (play_phase(r) != 0 && match && (b.flags_a() & stoppage_test_off) == 0) {
        if (r.call(fn::is_ball_outside_pitch) != 0) {
            ram::match_state_flags(rdram) |= stoppage_bit;
            r.call(fn::classify_play_stoppage);
        }
    }
    // Spin halves at each contact and once more when the ball stops bouncing, so 100 becomes 50,
    // or 25 on the last one. The division rounds towards zero, so a spin of 1 or -1 vanishes.
    b.curve_spin() = static_cast<int16_t>(b.curve_spin() / 2);
    b.y() = rest_height;

    float bounce;
    bool stops = false;
    // This kick type rises at 0.6 however hard it fell and never counts as too weak, so only the
    // bounce counter can end its bounces.
    if (b.kick_type() == kick_type_fixed_bounce) {
        bounce = fixed_bounce;
    } else {
        // step_ball_flight has already subtracted gravity for the next frame. Adding it back gives
        // the speed with which the ball actually moved into the ground.
        bounce = condition_entry(r, ball_ram::restitution) * std::fabs(b.vel_y() + b.gravity());
        stops = bounce < least_bounce;
    }
    if (stops || ball_ram::bounce_counter(rdram) == last_bounce) {
        b.flags_a() |= flight_a::bounced;
        b.curve_spin() = static_cast<int16_t>(b.curve_spin() / 2);
        r.ret(1);
        return;
    }
    // The angle of the rebound against the ground speed; a steeper rebound costs more forward
    // speed in both branches that use it.
    const float angle = r.call<float>(engine::fn::atan2_by_table, bounce, std::fabs(b.speed()));
    if ((b.flags_a() & flight_a::bounced) == 0) {
        // Before friction, a sine of 0.1 keeps 1 - 0.2 = 0.8 of the speed, and a sine of 0.3 or
        // more keeps 0.4, as the loss is capped at 0.6. The clamp below stops friction from
        // speeding the ball up or reversing it.
        float factor = (1.0f - std::min(2.0f * console_sin(r, angle), first_bounce_slip)) * condition_entry(r, ball_ram::friction);
        factor = std::clamp(factor, 0.0f, 1.0f);
        float speed = b.speed() * factor;
        const int16_t dip = b.dip();
        if (dip < 0 || speed < slow_bounce_speed) {
            if ((b.flags_b() & flight_b::dip_active) != 0) {
                if (dip < 1) {
                    // Negative dip brakes the ball, but at least a quarter of the speed remains.
                    // With speed 4, a dip of -4000 leaves 4 - 2 = 2, and -8000 would leave 0 but
                    // is held at 1.
                    speed = std::max(speed + static_cast<float>(dip) * negative_dip_speed, least_dip_speed * speed);
                } else {
                    // Positive dip drives the ball on: speed 4 with a dip of 1000 becomes 4.3.
                    speed = speed + static_cast<float>(dip) * positive_dip_speed;
                }
            }
            // The old dip is used up by the bounce and replaced by a value that follows the new
            // speed, so speed 4.3 gives about 43.
            b.dip() = static_cast<int16_t>(trunc_w(speed * 10.0f));
        }
        // Keeps the stored speed from being negative by turning the ball half a circle. The factor
        // is never below 0, so this happens when the speed was already negative before the bounce.
        if (speed < 0.0f) {
            b.direction() = b.direction() + pi_f;
            speed = -speed;
        }
        // Later bounces skip friction and dip. Below speed 1 a flat fifth is lost; above it a sine
        // of 0.5 keeps 1 - 0.6 * 0.5 = 0.7.
        b.speed() = speed;
    } else if (b.speed() < 1.0f) {
        b.speed() = b.speed() * later_bounce_slow;
    } else {
        b.speed() = b.speed() * (1.0f - first_bounce_slip * console_sin(r, angle));
    }
    // Must be set before the prediction below, which reads the vertical speed, height and gravity
    // from the match ball's record. That is also why the simulation ball does not ask for one.
    b.vel_y() = bounce;
    b.flags_a() |= flight_a::bounced;
    if (match) {
        b.flags_a() &= ~flight_a::landing_bits;
        r.call(fn::predict_ball_landing);
    }
    r.ret(0);
}

// Shared body of the two flight states, which differ in the state entered once the bouncing ends.
// A 0 from the contact handler keeps the current state for the next frame.
void ball_flight_step(const routine& r, const ball_record& b, bool to_next) {
    r.call(fn::step_ball_flight, b.addr());
    if (r.call(fn::handle_ball_ground_contact, b.addr()) == 0) {
        return;
    }
    b.rest_countdown() = static_cast<int16_t>(r.call(scene3d::fn::get_random_below, rest_countdowns));
    b.vel_y() = 0.0f;
    b.state() = to_next ? static_cast<uint16_t>(b.state() + 1) : state_landed;
}

void ball_state_flight(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ball_state_flight);
    ball_flight_step(r, r.arg<ball_record>(), false);
}

void ball_state_flight_to_next(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ball_state_flight_to_next);
    ball_flight_step(r, r.arg<ball_record>(), true);
}

// Returns 1 when the ball is too slow to go on, leaving its speed and position for
// ball_state_rolling to deal with; otherwise it moves the ball and returns 0.
void step_ball_rolling(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_ball_rolling);
    const ball_record b = r.arg<ball_record>();
    if ((b.flags_a() & flight_a::profile_motion) != 0) {
        r.call(fn::step_ball_along_profile, b.addr());
        // The dip follows the rolling speed on both paths, so a speed of 2 gives 1000.
        b.dip() = static_cast<int16_t>(trunc_w(b.speed() * roll_dip));
        r.ret(0);
        return;
    }
    const float speed = b.speed();
    // A slower ball loses more per frame: about 0.042 at speed 10 and nothing at 20. Past the edge
    // a share of the speed is added, so an overrun of 0.05 takes another 0.5 at speed 10. On the
    // pitch the ball stops below about 0.083, where the loss exceeds the speed.
    const float d = (roll_top_speed - speed) * roll_deceleration + call_overrun(r, b) * speed;
    if (d > speed) {
        r.ret(1);
        return;
    }
    b.speed() = speed - d;
    if ((b.flags_a() & flight_a::steered_pass) != 0) {
        r.call(fn::steer_ball_towards_team_point, b.addr());
    }
    if ((b.flags_b() & flight_b::dip_active) != 0) {
        r.call(fn::apply_ball_curve, b.addr());
    }
    set_ball_velocity(r, b);
    b.z() = b.z() + b.vel_z();
    b.x() = b.x() + b.vel_x();
    b.dip() = static_cast<int16_t>(trunc_w(b.speed() * roll_dip));
    r.ret(0);
}

void ball_state_rolling(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ball_state_rolling);
    const ball_record b = r.arg<ball_record>();
    if (r.call(fn::step_ball_rolling, b.addr()) != 0) {
        r.call(fn::reset_ball_motion, b.addr());
    }
    // The hop step fetches the match ball itself, so it must not run while the simulation ball is
    // being rolled.
    if (is_match_ball(b)) {
        r.call(fn::step_resting_ball_bounce);
    }
}

void step_resting_ball_bounce(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_resting_ball_bounce);
    const ball_record b = match_ball_record(r);
    const mem_ref<uint16_t> play = ball_ram::play_state(rdram);
    // A hop in progress. Height moves before gravity acts, as in flight, and the countdown stands
    // still until the ball is down again.
    if (b.y() > rest_height || b.vel_y() != 0.0f) {
        b.y() = b.y() + b.vel_y();
        b.vel_y() = b.vel_y() - b.gravity();
        if (b.y() <= rest_height) {
            b.y() = rest_height;
            b.vel_y() = 0.0f;
            // Bit 0 is cleared when a hop starts and set on landing, so one hop leaves one landing
            // effect.
            if ((play & 1) == 0) {
                play |= 1;
                spawn_landing_effect(r, b);
            }
        }
        return;
    }
    // A drawn countdown of 0 lets the ball hop after one resting frame, 3 after four. A ball at
    // speed 2 or less stays down even when the countdown has run out.
    b.rest_countdown() = static_cast<int16_t>(b.rest_countdown() - 1);
    if (b.rest_countdown() < 0 && b.speed() > hop_speed) {
        play &= static_cast<uint16_t>(~1u);
        b.rest_countdown() = static_cast<int16_t>(r.call(scene3d::fn::get_random_below, hop_countdowns));
        b.vel_y() = hop_rise;
    }
}

void scale_edge_overrun(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scale_edge_overrun);
    const auto [unused, component, beyond] = r.args<uint32_t, float, float>();
    (void)unused;
    // A ball 50 units past the edge and heading straight out gives 50 * 1 * 0.001 = 0.05. The
    // distance may come in negative, as it does for the two minus sides.
    r.ret(std::fabs(beyond) * component * edge_scale);
}

// Returns the share of speed to take from a ball that is beyond an edge and still moving outward,
// or 0. Rolling, pass steering and the profile step each scale it in their own way.
void measure_edge_overrun(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::measure_edge_overrun);
    const ball_record b = r.arg<ball_record>();
    // A pass with a receiver and a curled kick are exempt, so they run past the edges unslowed.
    if (b.pass_receiver() != 0 || b.kick_type() == kick_type_curled) {
        r.ret(0.0f);
        return;
    }
    const float dir = b.direction();
    const float z = b.z();
    const float x = b.x();
    float worst = 0.0f;
    const auto band = [&](bool inside, float outward, float component, float beyond) {
        // A ball heading back in, 90 degrees or more from the outward direction, is not slowed.
        // This also keeps the component passed on from being negative.
        if (!inside || motion::abs_difference(r, dir, outward) >= motion::half_pi_f) {
            return;
        }
        const float v = r.call<float>(fn::scale_edge_overrun, b.addr(), component, beyond);
        worst = std::max(worst, v);
    };
    // Direction 0 points along +z and half pi along +x, so cosine belongs to z and sine to x.
    // Beyond a corner two bands can apply, and the larger value wins rather than the sum.
    band(z > edge_z, 0.0f, console_cos(r, dir), z - edge_z);
    band(z < -edge_z, pi_f, -console_cos(r, dir), z + edge_z);
    band(x > edge_x, motion::half_pi_f, console_sin(r, dir), x - edge_x);
    band(x < -edge_x, motion::three_half_pi_f, -console_sin(r, dir), x + edge_x);
    r.ret(worst);
}

void steer_ball_towards_team_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::steer_ball_towards_team_point);
    const ball_record b = r.arg<ball_record>();
    const match_figure toucher = r.view<match_figure>(b.last_toucher());
    const team_record t = team_of(r, toucher);
    const float bearing = r.call<float>(fn::get_angle_to_point, b.z().get(), b.x().get(),
                                        static_cast<float>(t.pass_point_z()), static_cast<float>(t.pass_point_x()));
    // A ball heading more than 90 degrees away from the pass point runs through its speed curve
    // faster when past the edge: an overrun of 0.05 advances 1 + 20 * 0.05 = 2 steps instead of
    // one. The position keeps whole steps in the upper 16 bits and the fraction in the lower.
    if (motion::abs_difference(r, bearing, b.direction()) > motion::half_pi_f) {
        const float grow = (1.0f + pass_turn_advance * call_overrun(r, b)) * 65536.0f;
        b.profile_position() += static_cast<uint32_t>(trunc_w(grow));
    } else {
        b.profile_position() += 0x10000u;
    }
    // After the last curve step the flag is dropped, and later frames roll or fly without
    // steering.
    if ((b.profile_position() >> 16) < pass_curve_steps) {
        r.call(fn::apply_ball_speed_curve, b.addr());
    } else {
        b.flags_a() &= ~flight_a::steered_pass;
    }
}

// Places the ball at a tabled distance from a base point that itself moves along the ball's
// direction. The speed is derived from the resulting movement, so it is there to carry on with
// when the profile ends.
void step_ball_along_profile(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_ball_along_profile);
    const ball_record b = r.arg<ball_record>();
    const float o = (b.flags_a() & flight_a::no_edge_slowing) != 0 ? 0.0f : call_overrun(r, b);
    // Past an edge the profile both runs faster and reaches less far: an overrun of 0.05 advances
    // it 1.5 times as fast and, further down, halves the distance.
    b.profile_position() += static_cast<uint32_t>(trunc_w(static_cast<float>(b.profile_advance()) * (1.0f + 10.0f * o)));
    if ((b.flags_a() & flight_a::profile_extra_step) != 0) {
        b.profile_position() += 0x10000u;
    }
    const uint32_t n = b.profile_position() >> 16;
    const float dir = b.direction();
    // The table is used up, so the ball moves on by the speed stored on the previous frame and the
    // profile ends.
    if (n > profile_last) {
        b.z() = b.z() + console_cos(r, dir) * b.speed();
        b.x() = b.x() + console_sin(r, dir) * b.speed();
        b.flags_a() &= ~flight_a::profile_motion;
        return;
    }
    float v;
    // The last entry has no successor to blend with, so it is used as it is.
    if (n == profile_last) {
        v = profile_value(r, profile_last);
    } else {
        const float p0 = profile_value(r, n);
        const float p1 = profile_value(r, n + 1);
        // Position 0x28000 is entry 2 with a fraction of one half, giving the mean of entries 2
        // and 3.
        v = p0 + (p1 - p0) * static_cast<float>(b.profile_position() & 0xFFFF) / 65536.0f;
    }
    const float l = v * b.profile_scale() * (1.0f - 10.0f * o);
    const float tz = b.profile_base_z() + l * console_cos(r, dir);
    const float tx = b.profile_base_x() + l * console_sin(r, dir);
    const recomp::StackFrame local(ctx, 8);
    const float bearing = r.call<float>(fn::get_angle_and_distance_to_point, b.z().get(), b.x().get(), tz, tx, local.addr());
    b.speed() = r.span<float>(local.addr(), 2)[1];
    // When the bearing to the new point strays too far from the ball's direction, as when that
    // point lies behind it, the ball stays where it is with speed 0 and the profile ends.
    if (static_cast<double>(motion::abs_difference(r, bearing, dir)) > ball_ram::profile_turn_limit(rdram)) {
        b.speed() = 0.0f;
        b.flags_a() &= ~flight_a::profile_motion;
    } else {
        b.z() = tz;
        b.x() = tx;
    }
    // The base point moves at its own fixed speed or at that of the last toucher, so the profile
    // can travel along with a running player.
    const float base_speed = (b.flags_a() & flight_a::profile_base_speed) != 0
                                 ? b.profile_base_speed().get()
                                 : r.view<match_figure>(b.last_toucher()).speed().get();
    b.profile_base_z() = b.profile_base_z() + console_cos(r, dir) * base_speed;
    b.profile_base_x() = b.profile_base_x() + console_sin(r, dir) * base_speed;
}

void ball_state_on_goal_net(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ball_state_on_goal_net);
    const ball_record b = r.arg<ball_record>();
    // Chosen before the flight step from the side the ball is on; the record supplies the z limits
    // of that goal's roof.
    const uint32_t goal = b.z() > 0.0f ? ball_ram::goal_record_plus_z : ball_ram::goal_record_minus_z;
    r.call(fn::step_ball_flight, b.addr());
    // A small extra push away from the halfway line on each frame.
    b.z() = b.z() + (b.z() > 0.0f ? roof_drift : -roof_drift);
    if (b.vel_y() >= 0.0f || b.y() >= goal_roof) {
        return;
    }
    // Nine floats are needed, because the lower limit at byte 0x20 is the float with index 8.
    const mem_span<float> g = r.span<float>(goal, 9);
    const float z = b.z();
    if (z <= g[goal_record_upper / 4] && z >= g[goal_record_lower / 4] && std::fabs(b.x()) <= post_x) {
        // The ball falls onto the roof: a vertical speed of -2 becomes 1, and the forward speed
        // halves. The height is put back to the roof so that the ball does not sink through it.
        b.vel_y() = b.vel_y() * roof_damping;
        b.speed() = b.speed() * 0.5f;
        b.y() = goal_roof;
        if (is_match_ball(b)) {
            r.call(fn::launch_ball_horizontal_vertical, b.speed().get(), b.vel_y().get(), b.direction().get());
        }
    } else {
        // Below roof height but outside the roof area, the ball goes back to ordinary flight and
        // the ground contact that comes with it.
        b.state() = state_flight;
    }
}

void clear_ball_roles(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_ball_roles);
    const ball_record b = r.arg<ball_record>();
    b.request_player() = 0;
    b.kicker_control() = 0;
    b.kicker() = 0;
    for (uint32_t s = 0; s < 2; s++) {
        r.at(::us::ram::team_records, s).designated_receiver() = 0;
    }
}

// Leaves the ball untouched, so a ball in a state that uses this handler keeps its position and
// speed.
void ball_state_idle(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::ball_state_idle); }

} // namespace

routine_table ball_physics_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(steer_ball_towards_team_point),
        US_ROUTINE(apply_ball_curve),
        US_ROUTINE(step_ball_flight),
        US_ROUTINE(handle_ball_ground_contact),
        US_ROUTINE(scale_edge_overrun),
        US_ROUTINE(measure_edge_overrun),
        US_ROUTINE(clear_ball_roles),
        US_ROUTINE(ball_state_idle),
        US_ROUTINE(ball_state_flight_to_next),
        US_ROUTINE(step_ball_along_profile),
        US_ROUTINE(step_ball_rolling),
        US_ROUTINE(step_resting_ball_bounce),
        US_ROUTINE(ball_state_rolling),
        US_ROUTINE(ball_state_flight),
        US_ROUTINE(ball_state_on_goal_net),
    };
    return {match_motion_section, table};
}

} // namespace us::match
