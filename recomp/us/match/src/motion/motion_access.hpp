#pragma once
// What the figure-motion routines share: a figure's model, the console's sine and cosine, and
// the one-step reductions of an angle by a full turn.
#include <cstdint>

#include "match_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/match.hpp"
#include "us_common/routine.hpp"

namespace us::match::motion {

constexpr float half_pi_f = 1.5707964f;
constexpr float three_half_pi_f = 4.712389f;
// The head look and the look-around sweep: 15 degrees a frame, 70 degrees either way.
constexpr float look_step = 0.2617994f;
constexpr float look_limit = 1.2217305f;

// The play phase (`match_scene_mode`): 0 in open play.

inline match_model model_of(const routine& r, const match_figure& f) { return r.view<match_model>(f.model()); }

// The console library's single-precision sine and cosine, reached by address like any routine.
inline float console_sin(const routine& r, float a) { return r.call<float>(os::fn::sinf, a); }
inline float console_cos(const routine& r, float a) { return r.call<float>(os::fn::cosf, a); }

// One reduction: a full turn off an angle of at least 2 pi.
inline float reduce_once(float a) { return a >= two_pi_f ? a - two_pi_f : a; }
// One reduction each way, into [0, 2 pi) for an angle within a turn of it.
inline float wrap_once(float a) {
    a = reduce_once(a);
    return a < 0.0f ? a + two_pi_f : a;
}

inline float wrapped_difference(const routine& r, float a, float b) {
    return r.call<float>(fn::get_wrapped_angle_difference, a, b);
}
inline float abs_difference(const routine& r, float a, float b) {
    return r.call<float>(fn::get_abs_angle_difference, a, b);
}

} // namespace us::match::motion
