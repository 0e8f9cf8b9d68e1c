#pragma once
// What the figure handlers of the player overlay share: flag tests, calls with the figure alone,
// the step taken along an angle, the kick rating and the ball-meeting search.
#include <cstdint>

#include "../match_access.hpp"
#include "librecomp/functions.hpp"

namespace us::match::handlers {

inline bool has_flag(uint32_t word, uint32_t bits) { return (word & bits) != 0; }
inline void run(const routine& r, recomp::fn_addr routine_, const match_figure& f) { r.call(routine_, f.addr()); }
inline bool returns_nonzero(const routine& r, recomp::fn_addr routine_, const match_figure& f) {
    return r.call(routine_, f.addr()) != 0;
}
inline bool controlled(const routine& r, const match_figure& f) {
    return r.call(fn::check_player_control_state, f.addr()) != 0;
}

// Velocity from `speed` along `angle`, then one step of it.
inline void move_at(const routine& r, const match_figure& f, float speed, float angle) {
    r.call(fn::set_velocity_from_heading, f.addr(), speed, angle);
    run(r, fn::apply_horizontal_velocity, f);
}
// The same at the figure's own speed.
inline void move_along(const routine& r, const match_figure& f, float angle) { move_at(r, f, f.speed(), angle); }

// The rating of the figure's kick rating index (0..105).
inline float kick_rating(const routine& r, const match_figure& f) {
    const uint8_t index = r.view<team_player>(f.player()).byte(0x24);
    return static_cast<float>(static_cast<int32_t>(r.call(fn::compute_player_rating, f.addr(), uint32_t{index}, 16u)));
}

// The step (0, 1, ...) at which the figure running on meets the ball within `reach`, up to
// `last`; -1 when it does not meet it.
inline int32_t meeting_step(const routine& r, const match_figure& f, float reach, uint32_t last) {
    const recomp::StackFrame frame(r.ctx(), 8);
    return static_cast<int32_t>(r.call(fn::find_ball_meeting_step, f.addr(), reach, last, frame.addr()));
}

} // namespace us::match::handlers
