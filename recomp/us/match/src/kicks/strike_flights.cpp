// Strikes of a ball that reaches the player (volleys, first-time shots, clearances): the base
// speed from the foot and the turn against the ball's travel, the polar steps of the flight, and
// the kind of flight by the player's request; with them the four kick variants of particular
// animations.
#include <bit>
#include <cmath>

#include "../match_access.hpp"
#include "kick_access.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

constexpr uint32_t polar_steps = 20;
// Twenty steps of four bytes each, 80 bytes in all. It has to grow with what fill_polar_steps_20
// writes.
constexpr uint32_t polar_buffer_bytes = polar_steps * 4;
constexpr float half_pi = 1.5707964f;
constexpr uint16_t requested_strike = 0x4000;
// Two bits, either of which makes the request a pass. Bit 0x8000 alone is tested again for a lead
// pass, so a request with just 0x4 cannot become one.
constexpr uint16_t requested_pass = 0x8004;
constexpr uint16_t requested_lead_pass = 0x8000;
constexpr uint16_t requested_plain = 0x1;
// The same bit of flags_c4 that shots.cpp calls chipped, so setting or clearing it here also
// changes which elevation drive picks.
constexpr uint32_t played_on = 0x8;            // figure +0xC4
constexpr uint32_t lead_pass_asked = 0x2000000; // figure +0xC0
constexpr uint16_t kick_played_on = 0x1;
constexpr uint16_t kick_planned = 0x2;
constexpr uint16_t kick_shot = 0x4;
constexpr uint16_t meeting_frames_after_kick = 30;
constexpr int32_t clearance_index = 12;
// 0.2083333 as the game stores it.
constexpr uint32_t variant_gravity_bits = 0x3E555553;

float turn_factor(const routine& r, float d) { return r.call<float>(fn::get_strike_turn_factor, d); }

void get_strike_turn_factor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_strike_turn_factor);
    const float d = r.arg<float>();
    const float off = r.call<float>(fn::get_wrapped_angle_difference, d, ball(r).direction().get());
    // Gives 0 for a strike along the ball's travel, 0.5 at a right angle and 1 straight back
    // against it. Added to a base of 6.5, that makes a returned ball start from 7.5.
    r.ret((1.0f - r.call<float>(os::fn::cosf, off)) * 0.5f);
}

// The polar steps on the strike's own stack, then the flight's kind.
void strike(const routine& r, const match_figure& f, float d, float base, float p1, float p2, float p3, uint32_t table,
            uint32_t second_table, uint32_t flag) {
    // The steps live in this frame and are passed on by address, so plan_strike_flight must be
    // done with them before the frame goes.
    const recomp::StackFrame steps(r.ctx(), polar_buffer_bytes);
    r.call(fn::fill_polar_steps_20, base + turn_factor(r, d), p1, p2, p3, steps.addr(0));
    r.call(fn::plan_strike_flight, f.addr(), d, steps.addr(0), table, second_table, flag);
}

// Adds the figure's foot factor, and another 0.5 when the sign bit of flags_c4 is set. The power
// strike does not come through here: its base is a flat 6.5 or 7.
float foot_base(const routine& r, const match_figure& f, float base) {
    float b = base + r.call<float>(fn::get_side_trait_factor, f.addr());
    if (static_cast<int32_t>(f.flags_c4().get()) < 0) {
        b += 0.5f;
    }
    return b;
}

void strike_ball_power(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::strike_ball_power);
    const auto [f, d, strong] = r.args<match_figure, float, uint32_t>();
    float base = 6.5f;
    if (strong != 0) {
        base = 7.0f;
        // Set before the strike and not cleared here, so foot_base and the accuracy bonus in
        // shots.cpp can still see it afterwards.
        f.flags_c4() |= 0x80000000u;
    }
    strike(r, f, d, base, -1.3333f, 0.008333f, 0.166666f, ram::power_strike_table, ram::clearance_strike_table, 0);
}

void strike_ball_placed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::strike_ball_placed);
    const auto [f, d] = r.args<match_figure, float>();
    strike(r, f, d, foot_base(r, f, 6.5f), 0.5f, 0.0f, -0.16666f, ram::placed_strike_table, ram::placed_strike_table_b, 1);
}

// Differs from the placed strike just in taking the base and the three step values from game
// memory; the tables and the flag are the same.
void strike_ball_tuned(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::strike_ball_tuned);
    const auto [f, d] = r.args<match_figure, float>();
    const float base = foot_base(r, f, ram::tuned_strike_base(rdram));
    strike(r, f, d, base, r.at(ram::tuned_strike_steps, 0), r.at(ram::tuned_strike_steps, 1),
           r.at(ram::tuned_strike_steps, 2), ram::placed_strike_table, ram::placed_strike_table_b, 1);
}

// The flag is added with an or, so it joins the kick flags already there after the flight has been
// planned.
void plan_default(const routine& r, const match_figure& f, float d, int32_t index, uint32_t table, uint16_t kick_flag) {
    r.call(fn::plan_ball_flight_default, f.addr(), d, index, table);
    ball(r).kick_flags() |= kick_flag;
}

// A strike the player's pass request asked for: to the requested receiver, a lead pass, or the
// ball played on towards a team-mate.
void strike_as_pass(const routine& r, const match_figure& f, float d, uint32_t table, uint32_t second_table,
                    uint32_t flag) {
    const uint16_t request = f.button_events();
    const int32_t power = f.kick_power();
    // Needs both the button bit and the figure's own flag. With one of them missing, the request
    // is played as an ordinary pass.
    const bool lead = (request & requested_lead_pass) != 0 && (f.flags_c0() & lead_pass_asked) != 0;
    // Comes first, so a ball requested by this very figure goes to the receiver whatever the lead
    // and played-on state.
    if (ball(r).request_figure() == f.addr()) {
        r.call(fn::launch_pass_to_requested_receiver, f.addr(), flag != 0 ? 2 : 1);
    } else if ((f.flags_c4() & played_on) != 0 && lead) {
        plan_default(r, f, d, power, second_table, kick_planned);
    } else if ((f.flags_c4() & played_on) == 0 && lead) {
        r.call(fn::launch_lead_pass, f.addr(), f.action_params(3).get());
        ball(r).kick_flags() |= kick_planned;
    } else {
        // The first time round, the direction is turned to a team-mate: the one in
        // action_params(3) if it is set and its bearing passes the quarter-turn test, otherwise
        // one found by the search. If neither turns up, d stays as it was. Once the bit is set, a
        // later strike keeps its own direction.
        if ((f.flags_c4() & played_on) == 0) {
            f.flags_c4() |= played_on;
            const uint32_t mate = f.action_params(3);
            if (mate != 0 && r.call<float>(fn::get_wrapped_angle_difference, d,
                                           r.view<match_figure>(mate).ball_bearing().get()) < half_pi) {
                d = r.view<match_figure>(mate).ball_bearing();
            } else if (const uint32_t n = r.call(fn::find_teammate_towards_direction, f.addr(), d, 0u); n != 0) {
                d = r.view<match_figure>(n).ball_bearing();
            }
        }
        plan_default(r, f, d, power, table, kick_played_on);
    }
    ram::pass_meeting_frames(r.rdram()) = meeting_frames_after_kick;
}

void plan_strike_flight(uint8_t* rdram, recomp_context* ctx) {
    // The tests run in order of priority: a request with both 0x4000 and 0x8000 is a through pass.
    // With none of the request bits, the half of the pitch decides between a clearance and a shot.
    const routine r(rdram, ctx, fn::plan_strike_flight);
    const auto [f, d, steps, table, second_table, flag] =
        r.args<match_figure, float, uint32_t, uint32_t, uint32_t, uint32_t>();
    f.flags_c8() &= ~0x1u;
    const uint16_t request = f.button_events();
    if ((request & requested_strike) != 0) {
        r.call(fn::update_request_bit_0x40, f.addr());
        r.call(fn::launch_through_pass, f.addr(), flag != 0 ? 2 : 1);
        return;
    }
    if ((request & requested_pass) != 0) {
        strike_as_pass(r, f, d, table, second_table, flag);
        return;
    }
    if ((request & requested_plain) != 0) {
        // Uses the second table with the player's own power, where the clearance below has a fixed
        // index and a table of its own.
        plan_default(r, f, d, f.kick_power(), second_table, kick_planned);
        ram::pass_meeting_frames(rdram) = meeting_frames_after_kick;
        return;
    }
    if (r.call(fn::is_in_own_half, f.addr()) != 0) {
        // Clearing the bit lets the next pass request look for a team-mate again, since
        // strike_as_pass turns the direction just while it is clear.
        f.flags_c4() &= ~played_on;
        plan_default(r, f, d, clearance_index, ram::clearance_strike_table, kick_planned);
        return;
    }
    // The one branch that uses the polar steps; the others go by the tables or by launches of
    // their own. It also sets kick_meeting_frames, not the pass counter, and counts as an attempt
    // for the team.
    r.call(fn::launch_ball_from_packed_entry, f.addr(), d, uint32_t{f.kick_power()}, steps);
    ball(r).kick_flags() |= kick_shot;
    r.call(fn::record_team_attempt, uint32_t{team_of(r, f).side_index()});
    ram::kick_meeting_frames(rdram) = meeting_frames_after_kick;
    r.call(fn::rumble_by_figure_counter_wide, f.addr(), shot_rumble(r));
}

// The variants: a low lofted kick with the game's light gravity, then the animation's action.
void kick_variant(const routine& r, const match_figure& f, float speed, uint16_t action) {
    // The ball leaves along the figure's facing with an angle of minus an eighth of a turn.
    r.call(fn::launch_ball_type_26, f.addr(), speed, f.facing().get(), -0.7853982f);
    const float gravity = std::bit_cast<float>(variant_gravity_bits);
    // The ball's gravity and the base gravity are written together, after the launch, so that the
    // two agree for this flight.
    ball(r).gravity() = gravity;
    ball_flight::ball_ram::base_gravity(r.rdram()) = gravity;
    r.call(fn::func_8024ED6C_ovl_4A9360, f.addr());
    set_action(r, f, action);
}

void kick_ball_action_122(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::kick_ball_action_122);
    const match_figure f = r.arg<match_figure>();
    kick_variant(r, f, f.speed() + 2.2f, 122);
    // Set last, after kick_variant has started the action, so the value of 8 is what remains.
    f.touch_countdown() = 8;
}

void kick_ball_action_81(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::kick_ball_action_81);
    const match_figure f = r.arg<match_figure>();
    // A figure moving at 2 kicks at (2 + 1) * 1.2 = 3.6.
    kick_variant(r, f, (f.speed() + 1.0f) * 1.2f, 81);
}

void kick_ball_action_121(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::kick_ball_action_121);
    const match_figure f = r.arg<match_figure>();
    // Slow figures get a flat 3.6. At 1.5 the formula takes over with 3.24, and it is back at 3.6
    // for a speed of 1.8, so the kick speed dips between the two.
    kick_variant(r, f, f.speed() < 1.5f ? 3.6f : (f.speed() + 1.2f) * 1.2f, 121);
}

void kick_ball_action_113(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::kick_ball_action_113);
    // The speed comes from game memory alone; how fast the figure moves has no part in it.
    kick_variant(r, r.arg<match_figure>(), ram::variant_113_speed(rdram), 113);
}

} // namespace

routine_table strike_flight_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_strike_turn_factor),
        US_ROUTINE(strike_ball_power),
        US_ROUTINE(strike_ball_placed),
        US_ROUTINE(strike_ball_tuned),
        US_ROUTINE(plan_strike_flight),
        US_ROUTINE(kick_ball_action_122),
        US_ROUTINE(kick_ball_action_81),
        US_ROUTINE(kick_ball_action_121),
        US_ROUTINE(kick_ball_action_113),
    };
    // These routines belong to the player section, unlike those of shots.cpp and touch_kicks.cpp,
    // which are registered in the motion section.
    return {match_player_section, table};
}

} // namespace us::match
