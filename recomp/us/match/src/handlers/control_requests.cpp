// Small routines the figure handlers share: the requests collected into the control record with
// the hold count of their button, the dribble resumed with the requests that were pending, the
// angle to a step of the ball path, the two strength factors of a kick and the reset of the
// shielding state when a player receives the ball.
#include "../match_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

constexpr uint16_t collect_requests = 0x2;  // figure +0xE6
constexpr uint16_t requests_taken = 0x4;    // figure +0xE6
constexpr uint32_t dribble_pushing = 0x1;   // figure +0xC4
constexpr uint32_t no_plain_request = 0x80000; // control record word +0
constexpr uint16_t plain_request = 0x2;
constexpr uint16_t request_hold_limit = 6;
constexpr uint16_t action_dribble = 6;
// Squad member word +0: a player whose kicks the strength field weakens, and that field.
constexpr uint32_t weak_kicker = 0x1;
constexpr unsigned strength_field_shift = 23;

void collect_control_requests(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::collect_control_requests);
    const match_figure f = r.arg<match_figure>();
    const control_record k = control_of(r, f);
    if ((f.control_flags() & collect_requests) != 0) {
        if (r.call(fn::check_player_control_state, f.addr()) != 0) {
            k.collected_requests() |= static_cast<uint16_t>(r.call(fn::collect_button_requests, f.addr()));
        } else if (play_phase(r) == 0) {
            k.collected_requests() |= static_cast<uint16_t>(r.call(fn::run_tactics_for_figure, f.addr()));
        } else {
            k.collected_requests() = 0;
        }
        f.control_flags() &= static_cast<uint16_t>(~requests_taken);
    }
    if (k.collected_requests() != 0) {
        r.call(fn::advance_player_hold_counter, f.addr(), k.hold_counter().addr(), uint32_t{k.collected_requests()},
               uint32_t{request_hold_limit});
    }
}

void resume_dribble_with_requests(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resume_dribble_with_requests);
    const match_figure f = r.arg<match_figure>();
    const control_record k = control_of(r, f);
    uint16_t pending = k.collected_requests();
    const uint16_t held = k.hold_counter();
    r.call(fn::start_dribble_at_speed, f.addr(), f.speed().get(), f.heading().get());
    if ((k.flags() & no_plain_request) != 0) {
        pending &= static_cast<uint16_t>(~plain_request);
    }
    const match_ball b = ball(r);
    if (pending != 0 && b.last_touch() == f.addr()) {
        // The requests are replayed as for a figure that does not hold the ball yet.
        const uint32_t holder = b.holder();
        b.holder() = 0;
        r.call(fn::handle_player_request_flags, f.addr(), uint32_t{pending});
        b.holder() = holder;
        f.kick_power() = held;
    }
    if (f.action_id() == action_dribble) {
        f.flags_c4() |= dribble_pushing;
    }
}

void get_angle_to_path_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_angle_to_path_step);
    const auto [f, k] = r.args<match_figure, int32_t>();
    const ball_path_step s = r.at(us::ram::ball_path_table, static_cast<uint32_t>(k));
    r.ret(r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), s.z().get(), s.x().get()));
}

void get_kick_strength_factors(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_kick_strength_factors);
    const auto [f, out] = r.args<match_figure, uint32_t>();
    const mem_span<float> factors = r.span<float>(out, 2);
    const uint32_t w = r.view<team_player>(f.player()).skill_flags();
    if ((w & weak_kicker) != 0) {
        const uint32_t n = (w >> strength_field_shift) & 0x7;
        factors[0] = static_cast<float>(0.8 - 0.06 * n);
        factors[1] = 1.25f;
    } else {
        factors[0] = 1.0f;
        factors[1] = 1.0f;
    }
}

void reset_shield_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_shield_state);
    const match_figure f = r.arg<match_figure>();
    ram::shield_figure(rdram) = 0;
    ram::shield_distance(rdram) = 0.0f;
    ram::shield_countdown(rdram) = 0;
    ram::shield_direction(rdram) = f.facing();
    r.ret(f.facing().get());
}

} // namespace

routine_table control_request_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(resume_dribble_with_requests),
        US_ROUTINE(collect_control_requests),
        US_ROUTINE(get_angle_to_path_step),
        US_ROUTINE(get_kick_strength_factors),
        US_ROUTINE(reset_shield_state),
    };
    return {match_player_section, table};
}

} // namespace us::match
