// Teammate candidate searches: the facing list of outfield players that face the play, the
// candidate test and choice between the facing list and the ranked list by distance to the
// ball, the rule search and the free teammate of a ranked list. None offers the goalkeeper.
#include <cmath>

#include "switching_access.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match::switching {
namespace {

// The facing test is strict, so a figure exactly a quarter turn off the reference angle is left
// out.
constexpr float quarter_turn = 1.5707964f;
// Value 0x01 has two meanings in this file. check_candidate_on_screen and teammate_by_rule read it
// as the screen test, while find_switch_candidate reads the same bit of its own rule word as
// leave_out_facing, so rule words must not be passed between the two families.
constexpr uint32_t screen_rule = 0x01;
constexpr uint32_t leave_out_facing = 0x1;
constexpr uint32_t self_counts = 0x2;

// Slot 0 is never visited, which keeps the goalkeeper out. Kept figures are packed to the front
// and the remaining entries have index 0, so a reader may stop at the first zero.
void build_team_facing_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_team_facing_list);
    const team_record t = r.arg<team_record>();
    const auto reference =
        static_cast<float>(static_cast<double>(t.reference_ball_angle().get()) + ram::facing_angle_offset(rdram));
    uint32_t n = 0;
    for (uint32_t k = 1; k <= facing_slots; k++) {
        // Entry k - 1 is cleared before figure k is tested. At this point n is at most k - 1, so
        // the clear cannot wipe an entry that was already kept.
        r.view<keyed_pair>(t.facing_list() + keyed_pair::size * (k - 1)).index() = 0;
        const match_figure f = team_figure(r, t, k);
        if (f.active() == 0) {
            continue;
        }
        const float d = std::fabs(r.call<float>(fn::get_wrapped_angle_difference, reference, f.ball_bearing().get()));
        if (!(d < quarter_turn)) {
            continue;
        }
        const keyed_pair e = r.view<keyed_pair>(t.facing_list() + keyed_pair::size * n++);
        e.index() = f.slot().get();
        // The key is the distance weighted by the angle: at distance 100 a figure dead ahead gets
        // 200, and one 1.5 radians off gets 350, more than the 340 of a figure dead ahead at 170.
        e.key() = static_cast<float>(static_cast<double>(f.ball_distance().get()) * (static_cast<double>(d) + 2.0));
    }
    // The sort takes inclusive bounds, so an empty list has to skip it: n - 1 would wrap and reach
    // the call as -1.
    if (n > 0) {
        r.call(fn::sort_float_keyed_pairs, 0, static_cast<int32_t>(n - 1), t.facing_list());
    }
}

// Answers 1 or 0 for a single figure. The two limits bound the absolute screen position and are
// exclusive. A figure under human control is refused unless self_counts is set and it is the
// reference figure itself.
void is_switch_candidate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_switch_candidate);
    const auto [reference, c, limit_x, limit_y, rule] = r.args<uint32_t, match_figure, float, float, uint32_t>();
    const bool ok = c.active() != 0 && (c.flags_c4() & not_selectable) == 0 && (c.control_flags() & never_assigned) == 0 &&
                    std::fabs(c.screen_x()) < limit_x && std::fabs(c.screen_y()) < limit_y &&
                    (!is_human(c) || ((rule & self_counts) != 0 && c.addr() == reference));
    r.ret(ok ? 1u : 0u);
}

// Picks one figure from the facing list and one from the distance list, then weighs them against
// each other. The answer is a figure address, or 0 when neither list has a figure that passes.
void find_switch_candidate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_switch_candidate);
    // Named copies of the arguments, which the lambdas below capture.
    const auto arguments = r.args<match_figure, float, float, uint32_t>();
    const match_figure f = std::get<0>(arguments);
    const float limit_x = std::get<1>(arguments);
    const float limit_y = std::get<2>(arguments);
    const uint32_t rule = std::get<3>(arguments);
    const team_record t = team_of(r, f);
    auto passes = [&](const match_figure& c) {
        return r.call(fn::is_switch_candidate, f.addr(), c.addr(), limit_x, limit_y, rule) != 0;
    };
    uint32_t facing = 0;
    if ((rule & leave_out_facing) == 0) {
        for (uint32_t i = 0; i < facing_slots; i++) {
            const uint16_t index = list_index(r, t.facing_list(), i);
            if (index == 0) {
                break;
            }
            const match_figure c = listed_figure(r, t, index);
            if (passes(c)) {
                facing = c.addr();
                break;
            }
        }
    }
    // Holds the first two passing figures in list order. Unlike the facing list, a zero index here
    // is only a gap, so the walk goes on past it.
    uint32_t ranked[2] = {0, 0};
    for (uint32_t i = 0, found = 0; i < pitch_slots && found < 2; i++) {
        const uint16_t index = list_index(r, t.distance_list(), i);
        if (index == 0) {
            continue;
        }
        const match_figure c = listed_figure(r, t, index);
        if (passes(c)) {
            ranked[found++] = c.addr();
        }
    }
    uint32_t nearest = ranked[0];
    if (ranked[0] != 0 && ranked[1] != 0) {
        const float bx = ball(r).pos_x();
        const match_figure n1 = figure_at(r, ranked[0]);
        const match_figure n2 = figure_at(r, ranked[1]);
        // The point halfway between figure and ball is compared by its distance from x = 0. With
        // the ball at x 100, a first figure at 200 gives 150 and a second at -50 gives 25, so the
        // second wins if it is less than 20 farther from the ball.
        const float m1 = std::fabs((n1.pos_x() + bx) * 0.5f);
        const float m2 = std::fabs((n2.pos_x() + bx) * 0.5f);
        if (m1 > m2 && n2.ball_distance() - n1.ball_distance() < 20.0f) {
            nearest = ranked[1];
        }
    }
    uint32_t result = facing;
    if (facing == 0) {
        result = nearest;
    } else if (nearest != 0) {
        const float fd = figure_at(r, facing).ball_distance();
        const float nd = figure_at(r, nearest).ball_distance();
        // The facing figure is kept unless the other is clearly nearer. Distances 70 and 30 switch
        // to the nearest, as do 130 and 45 because the gap is 85, but 100 and 50 keep the facing
        // one.
        if (nd < 60.0f && ((fd > 60.0f && nd < 35.0f) || fd - nd > 80.0f)) {
            result = nearest;
        }
    }
    r.ret(result);
}

void find_switch_candidate_any_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_switch_candidate_any_screen);
    const auto [f, rule] = r.args<uint32_t, uint32_t>();
    uint32_t t = r.call(fn::find_switch_candidate, f, 0.95f, 0.95f, rule);
    if (t == 0) {
        // The wider limits are tried only when nobody passes inside 0.95, so a figure within the
        // narrow limits always wins over one outside them.
        t = r.call(fn::find_switch_candidate, f, 10.0f, 10.0f, rule);
    }
    r.ret(t);
}

void check_candidate_on_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_candidate_on_screen);
    const auto [c, rule] = r.args<match_figure, uint32_t>();
    r.ret((rule & screen_rule) != 0 && (c.flags_c4() & off_screen) != 0 ? 0u : 1u);
}

// Without 0x04 a designated f gets no teammate at all. Without 0x08 another designated figure is
// offered ahead of the list, provided it is selectable and not the goalkeeper.
uint32_t teammate_by_rule(const routine& r, const match_figure& f, uint32_t rule) {
    const team_record t = team_of(r, f);
    const uint32_t d = t.designated_figure();
    if ((rule & 0x04) == 0 && d == f.addr()) {
        return 0;
    }
    auto selectable = [&](const match_figure& c, bool screen) {
        return (c.control_flags() & unavailable) == 0 && (c.flags_c4() & not_selectable) == 0 &&
               (!screen || r.call(fn::check_candidate_on_screen, c.addr(), rule) != 0);
    };
    if ((rule & 0x08) == 0 && d != 0 && d != f.addr()) {
        const match_figure c = figure_at(r, d);
        if (!is_keeper(c) && selectable(c, true)) {
            return d;
        }
    }
    // The second pass, allowed by 0x80, drops the screen test, so a figure off screen is offered
    // only after the whole list has failed with the test on.
    for (const bool screen : {true, false}) {
        if (!screen && (rule & 0x80) == 0) {
            break;
        }
        for (uint32_t i = 0; i < pitch_slots; i++) {
            const uint16_t index = list_index(r, t.distance_list(), i);
            if (index == 0) {
                continue;
            }
            const match_figure c = listed_figure(r, t, index);
            if (c.addr() != f.addr() && c.active() != 0 && selectable(c, screen)) {
                return c.addr();
            }
        }
    }
    return 0;
}

void find_teammate_by_rule(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_teammate_by_rule);
    const auto [f, rule] = r.args<match_figure, uint32_t>();
    r.ret(teammate_by_rule(r, f, rule));
}

// The list comes from the caller and its first ten entries are read. The entry order decides: the
// first figure that is neither f nor under human control is returned.
void find_free_teammate_in_ranked_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_free_teammate_in_ranked_list);
    const auto [f, list] = r.args<match_figure, uint32_t>();
    const team_record t = team_of(r, f);
    for (uint32_t i = 0; i < facing_slots; i++) {
        const uint16_t index = list_index(r, list, i);
        if (index == 0) {
            continue;
        }
        const match_figure c = listed_figure(r, t, index);
        if (!is_human(c) && c.addr() != f.addr()) {
            r.ret(c.addr());
            return;
        }
    }
    r.ret(0u);
}

} // namespace

routine_table teammate_search_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(build_team_facing_list),
        US_ROUTINE(is_switch_candidate),
        US_ROUTINE(find_switch_candidate),
        US_ROUTINE(find_switch_candidate_any_screen),
        US_ROUTINE(check_candidate_on_screen),
        US_ROUTINE(find_teammate_by_rule),
        US_ROUTINE(find_free_teammate_in_ranked_list),
    };
    return {match_control_section, table};
}

} // namespace us::match::switching
