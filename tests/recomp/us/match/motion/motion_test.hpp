#pragma once
// Fixture for the figure-motion routines: the match state of MatchTest, a scratch area for
// output pairs and stored angles, and the bounds test of the player overlay (not translated
// yet) replaced by the behaviour its callers rely on.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "../../match_test.hpp"
#include "librecomp/calling_convention.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"

namespace motion_test {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;

constexpr float pi_f = 3.1415927f;
constexpr float two_pi_f = 6.2831855f;
constexpr double pi = 3.14159265358979323846;

// Absolute angle between two directions, in double.
inline double turn_between(double a, double b) { return std::fabs(std::remainder(b - a, 2 * pi)); }

class MotionTest : public us_test::MatchTest {
protected:
    static constexpr uint32_t scratch = 0x80701000;

    float console_sin(float a) { return run<float>(fn::sinf, a); }
    float console_cos(float a) { return run<float>(fn::cosf, a); }

    support::RoutineStub between{fn::is_value_between, [](uint8_t* rdram, recomp_context* ctx) {
                                     const auto [v, a, b] = recomp::read_args<float, float, float>(rdram, ctx);
                                     recomp::write_result(ctx, v >= std::min(a, b) && v <= std::max(a, b) ? 1u : 0u);
                                 }};
};

} // namespace motion_test
