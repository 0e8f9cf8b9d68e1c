// The tactics module's kick geometry for set pieces (section 4): orientation of a value for the
// team, angle wrapping and turning, the packed target points of the game data, the number of
// flight steps a distance needs, the kick's extra turn by the taker's skill, a random side turn,
// and whether a free kick is shot at goal.
#include <cmath>

#include "tactics_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace tactics;

constexpr float four_pi = 12.566371f;
constexpr float set_piece_gravity = 0.11111111f;  // 1/9, bits 0x3DE38E39
constexpr float set_piece_drag = -0.016666668f;   // -1/60, bits 0xBC888885
constexpr float three_degrees = 0.05235988f;       // bits 0x3D567750
constexpr float half_pi = 1.5707964f;
constexpr uint16_t attacks_minus_z_spot = 0x1;      // ball halfword +0xC4: the spot's end of the pitch
constexpr uint8_t packed_x_negative = 0x80;
// The rating byte of the squad member the kick's skill is measured by, and its situation flags.
constexpr uint32_t kick_rating_byte = 0x22;
constexpr uint32_t kick_rating_flags = 4;

// Module data (from the cartridge ROM).
using s4::ram::power_factor_per_level;
using s4::ram::power_factor_unskilled;
using s4::ram::power_offset;
// The decoy aim and elevation the aim drifts through before it settles (the module's BSS), and
// the module data of the decoys' offsets: below and above the aim, below and above the elevation.
constexpr global<float> decoy_aim{0x801F3488};
constexpr global<float> decoy_elevation{0x801F348C};
using s4::ram::decoy_aim_down;
using s4::ram::decoy_aim_up;
using s4::ram::decoy_elevation_down;
using s4::ram::decoy_elevation_up;
constexpr float max_elevation = 0.4363323f;
constexpr float thirty_degrees = 0.5235988f; // bits 0x3F060A92

team_player player_of(const routine& r, const match_figure& f) { return r.view<team_player>(f.player()); }

void orient_int_for_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::orient_int_for_team);
    const auto [f, v] = r.args<match_figure, int32_t>();
    const float value = static_cast<float>(v);
    r.ret(attacks_plus_z(team_of(r, f)) ? value : -value);
}

void wrap_angle_positive(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wrap_angle_positive);
    float a = r.arg<float>() + four_pi;
    for (int k = 0; k < 4; k++) {
        if (a > two_pi_f) {
            a -= two_pi_f;
        }
    }
    r.ret(a);
}

void get_random_side_angle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_random_side_angle);
    const match_figure f = r.arg<match_figure>();
    const float side = r.call(fn::get_preferred_side, f.addr()) == 1 ? 1.0f : -1.0f;
    const float s = orient(r, f, side);
    const float g = r.call<float>(engine::fn::get_random_float, half_pi);
    r.ret(static_cast<float>(double(s) * (ram::side_turn_base(rdram) + double(g))));
}

void turn_angle_by_fraction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::turn_angle_by_fraction);
    const auto [a0, b0, n] = r.args<float, float, uint16_t>();
    const float a = below_two_pi_once(a0);
    const float b = below_two_pi_once(b0);
    const float d = short_way_difference(a, b);
    if (n == 0) {
        r.ret(b);
        return;
    }
    const float step = std::fabs(d) / float(n);
    const float direct = b - a;
    const bool up = (std::fabs(direct) <= pi_f && direct >= 0.0f) || (std::fabs(direct) > pi_f && direct < 0.0f);
    r.ret(up ? a + step : a - step);
}

void decode_packed_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decode_packed_point);
    const auto [point, out] = r.args<uint32_t, uint32_t>();
    const mem_span<uint8_t> p = r.span<uint8_t>(point, 3);
    const match_ball b = ball(r);
    float z = 509.0f - float(p[0].get());
    if ((b.stoppage_end() & attacks_minus_z_spot) == 0) {
        z = -z;
    }
    float x = float(p[1].get());
    if ((p[2] & packed_x_negative) != 0) {
        x = -x;
    }
    if (b.stoppage_x() > 0) {
        x = -x;
    }
    const mem_span<float> o = r.span<float>(out, 2);
    o[0] = z;
    o[1] = x;
}

void compute_kick_step_count(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_kick_step_count);
    const auto [d, max, first, last] = r.args<float, uint32_t, uint32_t, uint32_t>();
    const float t1 = r.call<float>(fn::get_kick_flight_time, first, set_piece_gravity);
    const float t2 = r.call<float>(fn::get_kick_flight_time, last, set_piece_gravity);
    const float d1 = r.call<float>(fn::get_kick_ground_distance, first, set_piece_drag, t1);
    const float d2 = r.call<float>(fn::get_kick_ground_distance, last, set_piece_drag, t2);
    if (d < d1 || trunc_w(std::fabs(d2 - d1) * 10000.0f) < 1) {
        r.ret(0);
        return;
    }
    const int32_t steps = trunc_w(float(max) * (d - d1) / (d2 - d1) + 1.0f);
    r.ret(static_cast<uint32_t>(std::min<int64_t>(int64_t{max}, steps)));
}

void compute_kick_power(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_kick_power);
    const match_figure taker = r.arg<match_figure>();
    const auto rating = static_cast<int32_t>(
        r.call(fn::compute_player_rating, taker.addr(), uint32_t{player_of(r, taker).byte(kick_rating_byte)}, kick_rating_flags));
    const int32_t v = (rating - 50) / 5;
    const int32_t w = (static_cast<int16_t>(plan_of(r, taker).turn_count().get()) - 5) / 5;
    const double f = v < 1 ? power_factor_unskilled(rdram) : power_factor_per_level(rdram) * (double(v) + 3.0);
    const double scaled = w > 0 ? f * double(w) : f;
    const float g = r.call<float>(engine::fn::get_random_float, three_degrees);
    r.ret(static_cast<float>(scaled + double(g) + power_offset(rdram)));
}

void decide_shot_attempt(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decide_shot_attempt);
    const auto [taker, out_addr] = r.args<match_figure, uint32_t>();
    const mem_ref<uint32_t> out = r.span<uint32_t>(out_addr, 1)[0];
    out = 0;
    const match_ball b = ball(r);
    const int32_t p = int32_t{b.restart_z()} * int32_t{b.restart_x()};
    const uint32_t side = r.call(fn::get_preferred_side, taker.addr());
    if ((side == 0 && p < 0) || (side == 1 && p >= 0)) {
        out = 1;
    }
    const team_record opponents = opponents_of(r, team_of(r, taker));
    const uint32_t sector = r.call(fn::get_spot_sector, static_cast<float>(opponents.reference_z().get()));
    const float e = opponents.reference_ball_distance();
    bool shoot = false;
    if (sector == 0) {
        shoot = true;
    } else if (sector == 1) {
        shoot = out == 1 ? e < 300.0f : e < 200.0f;
    } else if (out == 1) {
        shoot = (e < 300.0f && random_below(r, 3) == 0) || (e > 200.0f && data_mask(r, taker, 8, 3));
    }
    r.ret(shoot ? 1 : 0);
}

float wrap_positive(const routine& r, float a) { return r.call<float>(fn::wrap_angle_positive, a); }
float elevation_in_range(const routine& r, float e) {
    return r.call<float>(engine::fn::clamp_float, wrap_positive(r, e), 0.0f, max_elevation);
}

// A decoy on either side of v, by a coin and a random turn of up to 30 degrees.
float decoy(const routine& r, float v, const global<double>& down, const global<double>& up) {
    const uint32_t c = random_below(r, 2);
    const float g = r.call<float>(engine::fn::get_random_float, thirty_degrees);
    const double base = c == 0 ? double(v - g) - down(r.rdram()) : double(v + g) + up(r.rdram());
    return wrap_positive(r, static_cast<float>(base));
}

// The computer's aim drifts to a decoy first, then to the planned aim, one steering step a frame.
void update_drift_angles(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_drift_angles);
    const match_figure taker = r.arg<match_figure>();
    const mem_ref<uint16_t> state = ram::aim_drift_state(rdram);
    const mem_ref<float> aim = ram::planned_kick_aim(rdram);
    const mem_ref<float> elevation = ram::planned_kick_elevation(rdram);
    switch (state) {
    case 0:
        aim = wrap_positive(r, aim);
        elevation = elevation_in_range(r, elevation);
        decoy_aim(rdram) = decoy(r, aim, decoy_aim_down, decoy_aim_up);
        decoy_elevation(rdram) = r.call<float>(engine::fn::clamp_float,
                                               decoy(r, elevation, decoy_elevation_down, decoy_elevation_up), 0.0f, max_elevation);
        state = 1;
        break;
    case 1:
        if (r.call(fn::steer_aim_towards_angle, taker.addr(), decoy_aim(rdram).get(), decoy_elevation(rdram).get()) != 0) {
            state = 2;
        }
        break;
    case 2:
        if (r.call(fn::steer_aim_towards_angle, taker.addr(), aim.get(), elevation.get()) != 0) {
            state = 3;
        }
        break;
    default:
        break;
    }
}

} // namespace

routine_table kick_geometry_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(orient_int_for_team),     US_ROUTINE(wrap_angle_positive),  US_ROUTINE(get_random_side_angle),
        US_ROUTINE(turn_angle_by_fraction),  US_ROUTINE(decode_packed_point),  US_ROUTINE(compute_kick_step_count),
        US_ROUTINE(compute_kick_power),      US_ROUTINE(decide_shot_attempt),  US_ROUTINE(update_drift_angles),
    };
    return {tactics_section, table};
}

} // namespace us::match
