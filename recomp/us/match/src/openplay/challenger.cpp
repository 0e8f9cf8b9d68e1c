// The opponent that challenges the computer ball holder: the walk of the opponents nearest the
// ball for the first that threatens the holder, with flags saying how, and the check of the
// first-ranked opponent for a run into the holder's path, which may replace the result.
#include <cmath>

#include "holder_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace openplay;

// Finds which opponent, if any, is challenging the ball holder, and describes the challenge in a
// word of flag bits. find_challenging_opponent walks the opponents' distance list, returns the
// first figure that meets a test and writes its angle through a pointer. refine_challenger is then
// given that result by address, together with the first-ranked opponent, and can put the latter in
// its place. It calls is_opponent_closing_in, which leaves an angle gap and a distance in a pair
// of floats that the caller reads back. The decision chain of the holder runs the two in that
// order.
constexpr float walk_end = 81.0f;
constexpr float human_close = 20.0f;
constexpr float human_margin = 10.0f;
constexpr float random_reach = 50.0f;
constexpr float aggressive_reach = 45.0f;
constexpr float in_front_reach = 23.0f;
constexpr float path_radius = 22.0f;
constexpr float closing_reach = 60.0f;
constexpr float closing_speed = 1.5f;
constexpr float closing_distance = 45.0f;
constexpr float far_closing = 29.0f;
constexpr int32_t wide_line = 101;

namespace challenge {
// The walk sets 0x2 to 0x20, 0x1000 and 0x2000, while the refinement adds 0x40 to 0x200. The
// holder's chain tests 0x8 and 0x1000 through constants of its own, so those values must stay
// equal in both places.
constexpr uint32_t in_line = 0x2, aggressive = 0x4, random = 0x8, in_front = 0x10, in_path = 0x20, closing_near = 0x40,
                   closing_far = 0x80, closing = 0x100, both_special = 0x200, wide = 0x1000, medium = 0x2000;
} // namespace challenge

constexpr uint32_t ignored_figure = 0x8000;
constexpr uint32_t special_figure = 0x2000;

bool human(const match_figure& f) { return (f.control_flags() & 0x1) != 0; }

// The challenger, or 0 with the walk at its end; `flags` collects how it challenges.
uint32_t find_challenger(const routine& r, const match_figure& holder, const mem_ref<float>& angle_out,
                         uint32_t& flags) {
    const team_record t = team_of(r, holder);
    const team_record o = opponents_of(r, t);
    const float b = wrap(r, holder.target_angle());
    const uint32_t level = level_of(r, t);
    // The chance is out of 128, because the roll below keeps seven bits. A table value of 30
    // becomes 50 for a team that is behind, and the rolls 0 to 49 pass.
    int32_t chance = r.at(ram::random_challenge_chances, level);
    if (t.goals() < o.goals()) {
        chance += 20;
    } else if (t.goals() == o.goals()) {
        chance += 10;
    }
    const int32_t line = t.ball_forward_z();
    const bool random_mode = static_cast<int32_t>(lcg(r) & 0x7F) < chance;
    // One roll covers the whole walk. A passed roll also turns on the aggressive test, which from
    // level 3 is on without it while the ball line is above 0.
    const bool aggressive = random_mode || (level >= 3 && line > 0);
    const auto bound = [&](uint32_t i) { return r.at(ram::challenge_bounds, i).get(); };
    for (uint32_t i = 0; i < figures_per_side; i++) {
        const uint16_t index = r.view<keyed_pair>(o.distance_list() + i * keyed_pair::size).index();
        // The index comes from the list entry, so the test for index 0 further down picks a
        // particular figure and not the nearest one.
        const match_figure c = listed_figure(r, o, index);
        if (c.active() == 0 || (c.flags_c4() & ignored_figure) != 0) {
            continue;
        }
        const float e = r.call<float>(fn::get_wrapped_angle_difference, b, c.ball_bearing().get());
        // Written before the distance test, so after a walk that returns 0 it may hold the angle
        // of a figure that was not chosen. If every figure is skipped it is not written at all, so
        // the caller must set it first.
        angle_out = e;
        const float d = c.ball_distance();
        // Ending the walk here relies on the list running from near to far.
        if (d > walk_end) {
            return 0;
        }
        const double a = std::fabs(e);
        if (human(c)) {
            // With the holder 15 from the ball, a human figure at 24 still counts, because 24 is
            // below 15 + 10.
            if (d < human_close || d < holder.ball_distance() + human_margin) {
                const double b1 = line < wide_line ? bound(0) : bound(2);
                const double b2 = line < wide_line ? bound(1) : bound(0);
                flags |= a < b1 ? challenge::in_line : a < b2 ? challenge::medium : challenge::wide;
                return c.addr();
            }
            if (random_mode && d < random_reach && (c.action_id() == 13 || c.action_id() == 8) &&
                double{angle_gap(r, c.heading(), c.ball_bearing())} < bound(3)) {
                flags |= challenge::random;
                return c.addr();
            }
        }
        // Figures more than a quarter turn off the holder's target direction drop out here. The
        // human tests above come first, so a human figure can be returned from any side.
        if (a > pi_d / 2) {
            continue;
        }
        if (aggressive && human(c) && a > bound(1) && (index == 0 || d < aggressive_reach)) {
            flags |= challenge::aggressive;
            return c.addr();
        }
        // This return also protects the root below: from 23 on, d * d is at least 529 and stays
        // above 22 * 22 = 484.
        if (d < in_front_reach) {
            flags |= challenge::in_front;
            return c.addr();
        }
        // Length of the tangent to a circle of radius 22 around the opponent. At d = 44 it is
        // about 38.1, which gives a half angle of 30 degrees, and the opponent is in the path if
        // the holder's direction passes inside it.
        const float side = std::sqrt(d * d - path_radius * path_radius);
        if (double{r.call<float>(engine::fn::atan2_by_table, path_radius, side)} > a) {
            flags |= challenge::in_path;
            return c.addr();
        }
    }
    return 0;
}

void find_challenging_opponent(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_challenging_opponent);
    const auto [holder, angle_addr, flags_addr] = r.args<match_figure, uint32_t, uint32_t>();
    const mem_ref<float> angle_out = r.span<float>(angle_addr, 1)[0];
    const mem_ref<uint32_t> flags_out = r.span<uint32_t>(flags_addr, 1)[0];
    uint32_t flags = 0;
    const uint32_t c = find_challenger(r, holder, angle_out, flags);
    // The bits are added to the caller's word, so the caller has to clear it beforehand.
    flags_out |= flags;
    r.ret(c);
}

void is_opponent_closing_in(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_opponent_closing_in);
    const auto [holder, opponent, pair_addr] = r.args<match_figure, match_figure, uint32_t>();
    r.call(fn::get_angle_and_distance_from_position, holder.addr(), opponent.pos_z().get(), opponent.pos_x().get(),
           pair_addr);
    const mem_span<float> pair = r.span<float>(pair_addr, 2);
    if (pair[1] < closing_distance) {
        // Replaces the bearing with its gap to the holder's target angle, but only under the
        // distance limit. The pair therefore holds a gap and a distance whenever the answer is 1.
        pair[0] = angle_gap(r, pair[0], holder.target_angle());
        if (double{pair[0].get()} < r.at(ram::closing_in_bounds, 0) &&
            double{angle_gap(r, opponent.heading(), holder.ball_bearing())} < r.at(ram::closing_in_bounds, 1)) {
            r.ret(1u);
            return;
        }
    }
    r.ret(0u);
}

void refine_challenger(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refine_challenger);
    const auto [holder, candidate_addr, o1, flags] = r.args<match_figure, uint32_t, match_figure, uint32_t>();
    const mem_ref<uint32_t> candidate = r.span<uint32_t>(candidate_addr, 1)[0];
    // A challenger other than the first-ranked opponent is kept, and the answer is 0 and not the
    // incoming flags.
    if (candidate != 0u && candidate != o1.addr()) {
        r.ret(0u);
        return;
    }
    uint32_t out = flags;
    if ((holder.flags_c4() & special_figure) != 0 && (o1.flags_c4() & special_figure) != 0) {
        candidate = o1.addr();
        out |= challenge::both_special;
    }
    if (o1.speed() < closing_speed || !(o1.ball_distance() < closing_reach)) {
        r.ret(out);
        return;
    }
    const stack_frame frame(r, 8);
    if (r.call(fn::is_opponent_closing_in, holder.addr(), o1.addr(), frame.local(0)) == 0) {
        r.ret(out);
        return;
    }
    const mem_span<float> pair = r.span<float>(frame.local(0), 2);
    candidate = o1.addr();
    // A closing run starts a fresh word, so neither the incoming flags nor both_special are part
    // of it. A distance of 35 gives 0x180, and a gap under the third bound makes that 0x1C0.
    uint32_t closing = challenge::closing;
    if (pair[1] > far_closing) {
        closing |= challenge::closing_far;
    }
    if (double{pair[0].get()} < r.at(ram::closing_in_bounds, 2)) {
        closing |= challenge::closing_near;
    }
    r.ret(closing);
}

} // namespace

routine_table challenger_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(find_challenging_opponent),
        US_ROUTINE(refine_challenger),
        US_ROUTINE(is_opponent_closing_in),
    };
    return {open_play_section, table};
}

} // namespace us::match
