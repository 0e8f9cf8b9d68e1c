#pragma once
// What the match logic's ball-holder plans share: the section they live in, the plan of the
// holder's team, the distances and bearings the plan makers read from the teams' ordered lists,
// and the small steps every plan maker takes (placing the point, aiming it from the ball, the
// mode module's hook in the shared slot). The tactics module's calls (orientation, rolls, trait
// tests, distances) are its own helpers, reused here.
#include <cstdint>
#include <utility>

#include "../tactics/tactics_access.hpp"
#include "us_common/addresses/os.hpp"

namespace us::match::plans {

using namespace tactics;

constexpr uint32_t match_logic_section = 49;

// Fast plans run at the holder's own speed factor (figure +0x18).
inline float fast_speed(const match_figure& f) { return f.top_speed_with_ball(); }

// The first entry of a team's distance-ordered list (its key the nearest figure's distance) and
// the n-th of its position-ordered list (its key a forward position in that team's orientation).
inline float nearest_ball_distance(const routine& r, const team_record& t) {
    return r.view<keyed_pair>(t.distance_list()).key();
}
inline float ordered_forward_position(const routine& r, const team_record& t, uint32_t n) {
    return r.view<keyed_pair>(t.position_list() + n * keyed_pair::size).key();
}
// The opponents' n-th rearmost player's forward position in our orientation.
inline float opponents_rear_position(const routine& r, const team_record& t, uint32_t n) {
    return -ordered_forward_position(r, opponents_of(r, t), n);
}

inline bool is_last_receiver(const routine& r, const match_figure& f) {
    return ram::last_ball_receiver(r.rdram()) == f.addr();
}

// A figure word the plan needs to name a record (a pass partner, the opposing goalkeeper).
inline match_figure required_figure(const routine& r, uint32_t figure, const char* what) {
    if (figure == 0) {
        r.fatal("%s names no figure\n", what);
    }
    return r.view<match_figure>(figure);
}
inline match_figure opposing_keeper(const routine& r, const team_record& t) {
    return required_figure(r, t.opponent_figures(), "the opposing goalkeeper word");
}

// Integer parts as the plan point keeps them.
inline int16_t point_of(float v) { return static_cast<int16_t>(trunc_w(v)); }
// int(oriented v): a value towards the attacked goal as a plan coordinate.
inline int16_t oriented_point(const routine& r, const match_figure& f, float v) { return point_of(orient(r, f, v)); }

inline void aim_from_ball(const routine& r, const plan_record& plan) {
    r.call(fn::set_plan_angle_from_ball, plan.addr());
}
inline void place_ahead(const routine& r, const match_figure& f, const plan_record& plan, float angle, float distance) {
    r.call(fn::place_record_point_ahead_of_figure, f.addr(), plan.addr(), angle, distance);
}
// The routine the mode module loaded in the shared slot keeps at 0x801F5B64 (in open play the
// open-play module's, which drops the saved plan); the lookup finds whichever is there.
inline void slot_plan_hook(const routine& r, const match_figure& f) { r.call(fn::cancel_saved_plan, f.addr()); }
inline bool ball_on_right(const routine& r) { return named_ball(r).pos_x() > 0.0f; }

// Steers a computer-controlled holder: its steering direction and the bit that marks a steered
// figure, which the movement code turns into actions.
constexpr uint16_t steered_bit = 0x4;
inline void steer(const match_figure& f, float angle) {
    f.direction() = angle;
    f.control_flags() |= steered_bit;
}
// The angle and distance from the figure to (z, x), through an output pair in emulated stack.
inline std::pair<float, float> way_to(const routine& r, const match_figure& f, float z, float x) {
    const stack_frame frame(r, 8);
    const uint32_t out = frame.local(0);
    r.call(fn::get_angle_and_distance_from_position, f.addr(), z, x, out);
    const mem_span<float> pair = r.span<float>(out, 2);
    return {pair[0], pair[1]};
}

} // namespace us::match::plans
