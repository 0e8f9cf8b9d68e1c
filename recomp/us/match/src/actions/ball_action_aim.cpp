// The ball action a controlled figure prepares while the ball is still on its way: the aim from
// the stick (a team-mate that lies that way, or the goal), the type of ball action the situation
// allows with its direction, and the kick-style bit rolled into +0xC8.
#include <cmath>

#include "../match_access.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

// The angle limits are in radians: 150, 135 and 90 degrees. The first two are compared with an
// unsigned angle difference, the last is added to or taken from an aim.
constexpr float five_sixths_pi = 2.6179938f;
constexpr float three_quarters_pi = 2.3561945f;
constexpr float half_pi = 1.5707964f;
// Both bounds are exclusive: a step count of exactly 3 or exactly 100 does not qualify for type 0.
constexpr float first_contact_frames = 3.0f;
constexpr float last_contact_frames = 100.0f;
constexpr float chip_range = 300.0f;
constexpr float kick_style_range = 200.0f;
constexpr uint8_t weak_foot_limit = 50;
// Two bits in one mask, 0x8000000 and 0x1, and they are set together.
constexpr uint32_t type_chosen_c4 = 0x8000001;
constexpr uint32_t type_set_c4 = 0x4000000;
constexpr uint32_t weak_side_c4 = 0x2000000;
constexpr int32_t no_meeting = -1;
constexpr uint16_t no_teammate_search = 0x2000; // +0xEA

// Yields a reference into the figure's memory, so assigning to the result writes the field at
// +0x94.
mem_ref<float> ball_action_angle(const routine& r, const match_figure& f) { return r.span<float>(f.addr() + 0x94, 1)[0]; }

team_player player_of(const routine& r, const match_figure& f) { return r.view<team_player>(f.player()); }

float angle_to_ball(const routine& r, const match_figure& f) {
    const match_ball b = ball(r);
    return r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), b.pos_z().get(), b.pos_x().get());
}

// What every setter does: the type and its angle, bit 0x4000000, and bit 0x2000000 set (never
// cleared) when `weak_side`.
void set_type(const routine& r, const match_figure& f, uint8_t type, float angle, bool weak_side) {
    f.byte_130() = type;
    ball_action_angle(r, f) = angle;
    f.flags_c4() |= type_set_c4;
    if (weak_side) {
        f.flags_c4() |= weak_side_c4;
    }
}
bool weak_foot(const routine& r, const match_figure& f) { return player_of(r, f).foot_trait() < weak_foot_limit; }

void set_ball_action_type_0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_ball_action_type_0);
    const auto [f, a] = r.args<match_figure, float>();
    // The stored angle points directly away from the aim. The sum is not wrapped here, so an aim
    // of 3.0 is stored as about 6.14.
    set_type(r, f, 0, a + pi_f, weak_foot(r, f));
}

void set_ball_action_type_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_ball_action_type_1);
    const auto [f, a] = r.args<match_figure, float>();
    const bool weak = weak_foot(r, f);
    // The ball goes at a right angle to the aim, and the foot trait picks the side: an aim of 0
    // gives about +1.57 with a trait of 49 and -1.57 with a trait of 50.
    set_type(r, f, 1, weak ? a + half_pi : a - half_pi, weak);
}

void set_ball_action_type_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_ball_action_type_2);
    const auto [f, a] = r.args<match_figure, float>();
    set_type(r, f, 2, a, weak_foot(r, f));
}

void set_ball_action_type_3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_ball_action_type_3);
    const auto [f, a] = r.args<match_figure, float>();
    set_type(r, f, 3, a, weak_foot(r, f));
}

void set_ball_action_type_4_or_5(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_ball_action_type_4_or_5);
    const auto [f, a] = r.args<match_figure, float>();
    set_type(r, f, (f.button_events() & 0x4) != 0 ? 4 : 5, a, weak_foot(r, f));
}

void set_ball_action_type_16(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_ball_action_type_16);
    const auto [f, a] = r.args<match_figure, float>();
    const float b = angle_to_ball(r, f);
    // Unlike the other setters, this one stores the bearing to the ball instead of an angle built
    // on the aim, and the 0x2000000 bit comes from the side on which the aim lies, not from the
    // foot trait.
    set_type(r, f, 16, b, r.call<float>(fn::get_wrapped_angle_difference, b, a) < 0.0f);
}

bool meets_for_type(const routine& r, const match_figure& f, uint32_t type) {
    return r.call<int32_t>(fn::update_reception_approach, f.addr(), type) != no_meeting;
}

// Tries the types in a fixed order of priority and stops at the first whose conditions hold, so
// moving a test changes which action wins. The last branch has no condition, so a type is set on
// every path.
void choose_ball_action_type(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_ball_action_type);
    const auto [f, a] = r.args<match_figure, float>();
    f.flags_c4() |= type_chosen_c4;
    ram::recorded_kicker(rdram) = 0;
    // 0 means the ball lies exactly along the aim; values near pi mean the aim points away from
    // the ball.
    const float d = r.call<float>(fn::get_abs_angle_difference, angle_to_ball(r, f), a);
    // The init captures copy the two structured bindings, which C++17 does not let a lambda
    // capture by name. The setter runs through its routine address with the same figure and aim.
    const auto choose = [&r, g = f, a = a](recomp::fn_addr setter) { r.call(setter, g.addr(), a); };
    if (d > five_sixths_pi) {
        // Failing the time window does not end the search. With d = 2.8 and t = 2 type 0 is
        // refused, yet d still exceeds the 135 degree limit, so type 2 can be reached further
        // down.
        const float t = r.call<float>(fn::get_steps_to_contact_height, f.addr(), 0u);
        if (t > first_contact_frames && t < last_contact_frames) {
            choose(fn::set_ball_action_type_0);
            return;
        }
    }
    if ((f.button_events() & 0x8) != 0 && (player_of(r, f).skill_flags() & 0x80) != 0) {
        const team_record opponents = r.view<team_record>(team_of(r, f).opponent_team());
        // The distance is measured to the point with the opponents' reference z and x = 0.
        const float to_goal = r.call<float>(fn::get_distance_2d, f.pos_z().get(), f.pos_x().get(),
                                            static_cast<float>(opponents.reference_z().get()), 0.0f);
        // The range is tested first, so the approach is worked out for type 1 only when the figure
        // is nearer than 300.
        if (to_goal < chip_range && meets_for_type(r, f, 1)) {
            choose(fn::set_ball_action_type_1);
            return;
        }
    }
    if ((f.button_events() & 0x4) != 0 && ram::tight_turn_limit(rdram) > static_cast<double>(d) && meets_for_type(r, f, 3)) {
        choose(fn::set_ball_action_type_3);
        return;
    }
    if (d > three_quarters_pi && meets_for_type(r, f, 2)) {
        choose(fn::set_ball_action_type_2);
    } else if (meets_for_type(r, f, 16)) {
        choose(fn::set_ball_action_type_16);
    } else {
        // Reached when no earlier type was accepted. It needs no meeting with the ball, and the
        // setter picks 4 or 5 from button bit 0x4.
        choose(fn::set_ball_action_type_4_or_5);
    }
}

void compute_aim_from_stick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_aim_from_stick);
    const match_figure f = r.arg<match_figure>();
    // Stays 0 when request bit 0x2000 bars the search, and is then passed on as 0 to the aim
    // computation.
    uint32_t teammate = 0;
    if ((f.request_flags() & no_teammate_search) == 0) {
        teammate = r.call(fn::find_teammate_towards_direction, f.addr(), f.direction().get(), 0u);
    }
    r.ret(r.call<float>(fn::compute_kick_aim_point, f.addr(), teammate));
}

void aim_for_ball_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::aim_for_ball_action);
    const match_figure f = r.arg<match_figure>();
    const float a = r.call<float>(fn::compute_aim_from_stick, f.addr());
    // The aim is computed for whichever figure is passed in, but a ball action is chosen only for
    // the one recorded as the sector test figure.
    if (ram::sector_test_figure(rdram) == f.addr()) {
        r.call(fn::choose_ball_action_type, f.addr(), a);
    }
}

void roll_kick_style_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_kick_style_flag);
    const match_figure f = r.arg<match_figure>();
    // The figure's own position is the fallback; the point on the ball's path replaces it only
    // when ball flag 0x1 is set.
    float z = f.pos_z(), x = f.pos_x();
    if ((ball(r).flags_a() & 0x1) != 0) {
        const int32_t j = r.call<int32_t>(fn::find_ball_step_at_height, f.body_size().get());
        // A negative step means no usable index and falls back to entry 0. Cast directly to
        // unsigned it would index far outside the table.
        const ball_path_step p = r.at(ram::ball_path_table, j < 0 ? 0u : static_cast<uint32_t>(j));
        z = p.z();
        x = p.x();
    }
    if (r.call<float>(fn::get_distance_to_end_line_segment, f.addr(), z, x) > kick_style_range) {
        return;
    }
    // With button bit 0x8 set the roll goes ahead without drawing a number. Otherwise results 0 to
    // 49 out of 100 end it here.
    if ((f.button_events() & 0x8) == 0 && r.call(scene3d::fn::get_random_below, 100u) < 50) {
        return;
    }
    uint16_t m = player_of(r, f).position_set();
    // One random word serves three independent tests, each on its own pair of bits and each true
    // for one value in four. For example, c = 0x30 adds 0x40 and 0x80 but not 0x200. The additions
    // go into the local copy m, not back to the player.
    const uint16_t c = ram::step_random(rdram);
    if ((c & 0x3) == 0) {
        m |= 0x40;
    }
    if ((c & 0xC) == 0) {
        m |= 0x80;
    }
    if ((c & 0x30) == 0) {
        m |= 0x200;
    }
    // Six slots are exactly the maximum: one for 0x40, four for 0x80 and one for 0x200. A further
    // style needs a larger array.
    uint32_t candidates[6];
    uint32_t n = 0;
    if ((m & 0x40) != 0) {
        candidates[n++] = 0x10000;
    }
    if ((m & 0x80) != 0) {
        for (const uint32_t bit : {0x20000u, 0x80000u, 0x100000u, 0x200000u}) {
            candidates[n++] = bit;
        }
    }
    if ((m & 0x200) != 0) {
        candidates[n++] = 0x40000;
    }
    // Leaves before a random number below zero would be asked for.
    if (n == 0) {
        return;
    }
    const uint32_t k = r.call(scene3d::fn::get_random_below, n);
    // Guards the array read that follows, since slots from n upwards are uninitialised.
    if (k >= n) {
        r.fatal("get_random_below(%u) gave %u\n", n, k);
    }
    // Adds exactly one style bit and leaves those already set in place.
    f.flags_c8() |= candidates[k];
}

} // namespace

routine_table ball_action_aim_routines() {
    // Static storage keeps the entries alive after the function returns.
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_ball_action_type_0), US_ROUTINE(set_ball_action_type_1),  US_ROUTINE(set_ball_action_type_2),
        US_ROUTINE(set_ball_action_type_3), US_ROUTINE(set_ball_action_type_4_or_5), US_ROUTINE(set_ball_action_type_16),
        US_ROUTINE(choose_ball_action_type), US_ROUTINE(compute_aim_from_stick), US_ROUTINE(aim_for_ball_action),
        US_ROUTINE(roll_kick_style_flag),
    };
    return {match_actions_section, table};
}

} // namespace us::match
