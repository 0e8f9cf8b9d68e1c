#pragma once
// What the ball holder's half of the open-play module shares: the team flags and second-word
// bits it names, the speed factors its plans use, the running-with-the-ball test, the move note,
// and the small calls its moves make (the escape and plan directions, the point placement, the
// saved plan's set-up).
#include <cstdint>

#include "openplay_access.hpp"
#include "us_common/addresses/os.hpp"

namespace us::match::openplay {

// The speed from which a figure sprints, and the one a plan runs at by default.
constexpr float sprint_speed = 2.3f;
constexpr float pi_f = 3.1415927f;
constexpr double pi_d = 3.141592653589793;

// Bits of the second flag word the holder's half names.
namespace flag_2 {
constexpr uint32_t skip_decision = 0x2;
// No attacking-third moves; also set by the hold plan.
constexpr uint32_t no_attack_moves = 0x10;
} // namespace flag_2

namespace flag {
constexpr uint32_t spin_move = 0x80000000;
// Cleared at every step of the ball holder.
constexpr uint32_t cleared_each_step = 0x0B000000;
} // namespace flag

// The control record bit of a move the match logic turns into a held button.
constexpr uint32_t control_move_bit = 0x80000;

// The holder runs with the ball: someone possesses it, nobody holds it, and the current plan
// runs at sprint speed. The pressure response and the move choice read only the plan speed.
inline bool loose_possession(const routine& r) {
    const match_ball b = named_ball(r);
    return b.possessor() != 0 && b.holder() == 0;
}
inline bool sprinting_plan(const ball_holder_plan& p) { return p.current().speed_factor() >= sprint_speed; }

inline float wrap(const routine& r, float a) { return wrap_positive(r, a); }
inline float random_float(const routine& r, float range) {
    return r.call<float>(engine::fn::get_random_float, range);
}
inline bool beyond_side_limits(const routine& r, const match_figure& f, float angle) {
    return r.call(fn::is_beyond_side_limits, f.addr(), angle) != 0;
}
inline void place_target(const routine& r, const match_figure& f, const plan_record& plan, float d, float a) {
    r.call(fn::place_plan_target, f.addr(), plan.addr(), d, a);
}
// The team's move note of the saved plan's code, the figure and its angle.
inline void note(const routine& r, const match_figure& f, const plan_record& saved) {
    r.call(fn::note_move, f.addr(), saved.angle().get());
}
inline void save_plan(const routine& r, const match_figure& f) { r.call(fn::save_pass_plan, f.addr()); }

// The saved plan's code with its first word cleared.
inline void set_code(const plan_record& plan, uint16_t code) {
    plan.code() = code;
    plan.flags() = 0u;
}

} // namespace us::match::openplay
