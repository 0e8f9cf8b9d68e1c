// Angle and distance primitives against double-precision references, and their edge rows.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "../match_test.hpp"

namespace {

namespace fn = us_test::fn;
// Runs the angle and distance routines on float arguments and compares them with values computed
// here, mostly in double precision. Routines with two results write a pair into emulated memory,
// the angle at +0 and the distance at +4, which the fixture reads back after the call. A grid
// covers the general case, rows of single values cover the borders, and the last test fills the
// registers by hand to check how the arguments are passed.
constexpr double pi = 3.14159265358979323846;
constexpr float two_pi_f = 6.2831855f;
constexpr float pi_f = 3.1415927f;

class MatchGeometry : public us_test::MatchTest {
protected:
    static constexpr uint32_t pair = 0x80701000;
    float pair_angle() const { return f32(pair); }
    float pair_distance() const { return f32(pair + 4); }
};

// The wrapped difference in double precision from the same one-step reductions.
double reference_difference(float a, float b) {
    // The branch is decided on the float constant, while the subtraction uses the double one. One
    // turn is enough for the grid, whose values stay below 4 pi (12.566); negative angles are left
    // alone.
    double ra = a >= two_pi_f ? static_cast<double>(a) - 2 * pi : a;
    double rb = b >= two_pi_f ? static_cast<double>(b) - 2 * pi : b;
    double d = rb - ra;
    // Takes the shorter way round, once only: 0.5 to 6.0 gives 5.5, then -0.783. From -6 to 6 it
    // gives 12, then 5.717, which stays above pi.
    if (std::fabs(d) > pi) {
        d += d >= 0 ? -2 * pi : 2 * pi;
    }
    return d;
}
// Sectors are pi/4 wide and centred on multiples of pi/4, hence the added pi/8: a difference of
// 1.0 gives 1.77, so sector 1. The cap of 4 is needed for differences that stay above pi after one
// reduction.
int32_t reference_sector(double abs_d) { return std::min(4, static_cast<int32_t>((abs_d + pi / 8) * 4 / pi)); }

TEST_F(MatchGeometry, WrappedDifferencesAndSectorsFollowTheDoubleReferenceOverAGrid) {
    for (float a = -6.0f; a < 12.5f; a += 0.37f) {
        for (float b = -6.0f; b < 12.5f; b += 0.41f) {
            SCOPED_TRACE(testing::Message() << "a " << a << " b " << b);
            const double d = reference_difference(a, b);
            const float got = run<float>(fn::get_wrapped_angle_difference, a, b);
            ASSERT_NEAR(got, d, 2e-6 * (1 + std::fabs(d)));
            ASSERT_EQ(run<float>(fn::get_abs_angle_difference, a, b), std::fabs(got));
            // Away from the sector borders the float sector is the reference's.
            const double border = std::fmod(std::fabs(d) + pi / 8, pi / 4);
            // Within 1e-4 of a border, float rounding may choose either neighbour, so those grid
            // points are left out; EdgeRows checks the border itself.
            if (border > 1e-4 && border < pi / 4 - 1e-4) {
                const int32_t s = reference_sector(std::fabs(d));
                ASSERT_EQ(static_cast<int32_t>(run(fn::get_angle_sector, a, b, pair)), s);
                ASSERT_EQ(pair_angle(), got);
                ASSERT_EQ(pair_distance(), std::fabs(got));
                const int32_t signed_s = std::fabs(d) <= pi / 8 ? 0 : (d < 0 ? -s : s);
                ASSERT_EQ(static_cast<int32_t>(run(fn::get_signed_angle_sector, a, b)), signed_s);
            }
        }
        const float w = run<float>(fn::wrap_angle_0_2pi, a);
        double expected = a >= two_pi_f ? static_cast<double>(a) - 2 * pi : a;
        if (expected < 0) {
            expected += 2 * pi;
        }
        ASSERT_NEAR(w, expected, 2e-6) << a;
    }
}

TEST_F(MatchGeometry, EdgeRows) {
    EXPECT_EQ(run<float>(fn::get_wrapped_angle_difference, 0.0f, two_pi_f), 0.0f);
    EXPECT_FLOAT_EQ(run<float>(fn::get_wrapped_angle_difference, -4.0f, 4.0f), 8.0f - two_pi_f);
    // One reduction only: 3 x 2pi stays above 2pi, and a negative angle is not raised.
    EXPECT_FLOAT_EQ(run<float>(fn::wrap_angle_0_2pi, 3 * two_pi_f), 2 * two_pi_f);
    // A negative angle is lifted by one turn, so -1 becomes about 5.283.
    EXPECT_FLOAT_EQ(run<float>(fn::wrap_angle_0_2pi, -1.0f), two_pi_f - 1.0f);
    EXPECT_EQ(run<float>(fn::wrap_angle_0_2pi, two_pi_f), 0.0f);

    const float eighth = 0.3926991f;
    EXPECT_EQ(run(fn::get_angle_sector, 0.0f, eighth, pair), 1u);
    EXPECT_EQ(run(fn::get_angle_sector, 0.0f, pi_f, pair), 4u);
    EXPECT_EQ(run(fn::get_angle_sector, 0.0f, 0.39f, pair), 0u);
    // Exactly on the pi/8 border the two routines differ: the unsigned one already gives 1, the
    // signed one still 0.
    EXPECT_EQ(static_cast<int32_t>(run(fn::get_signed_angle_sector, 0.0f, eighth)), 0);
    EXPECT_EQ(static_cast<int32_t>(run(fn::get_signed_angle_sector, 0.0f, -0.3927f)), -1);
    EXPECT_EQ(static_cast<int32_t>(run(fn::get_signed_angle_sector, 1.0f, 1.0f + 3.0f)), 4);

    EXPECT_EQ(static_cast<int32_t>(run(fn::get_int_abs, -5)), 5);
    // The lowest 32-bit integer has no positive counterpart, so it comes back unchanged.
    EXPECT_EQ(run(fn::get_int_abs, 0x80000000u), 0x80000000u);

    // The opposite of the team's ball bearing, one step back into [0, 2pi).
    put_f32(match.side(0).reference_ball_angle().addr(), 4.0f);
    EXPECT_FLOAT_EQ(run<float>(fn::get_opposite_team_angle, support::MatchState::team(0)), 4.0f + pi_f - two_pi_f);
    put_f32(match.side(0).reference_ball_angle().addr(), 1.0f);
    EXPECT_FLOAT_EQ(run<float>(fn::get_opposite_team_angle, support::MatchState::team(0)), 1.0f + pi_f);
}

TEST_F(MatchGeometry, AnglesAndDistancesBetweenPointsTakeZFirst) {
    const double table_step = std::atan(1.0 / 512.0) + 1e-6;
    const float points[][4] = {{0, 0, 10, 0},   {0, 0, 0, 10},     {5, -3, -20, -3.5f}, {100, 40, -300, 200},
                               {-509, 0, 509, 1}, {3, 3, 3.001f, 2}, {12, -7, 12, 9}};
    for (const auto& p : points) {
        const float z1 = p[0], x1 = p[1], z2 = p[2], x2 = p[3];
        SCOPED_TRACE(testing::Message() << z1 << ", " << x1 << " -> " << z2 << ", " << x2);
        // The angle is 0 along +z and grows towards +x, so dx is the first argument of atan2: the
        // second point set, 10 along x, gives pi/2.
        double expected = std::atan2(static_cast<double>(x2 - x1), static_cast<double>(z2 - z1));
        if (expected < 0) {
            expected += 2 * pi;
        }
        const float angle = run<float>(fn::get_angle_to_point, z1, x1, z2, x2);
        EXPECT_NEAR(angle, expected, table_step);
        // Done in float on purpose: the distances are compared exactly, so the reference must
        // round as the routine does.
        const float dx = x2 - x1, dz = z2 - z1;
        const float distance = std::sqrt(dx * dx + dz * dz);
        EXPECT_EQ(run<float>(fn::get_distance_2d, z1, x1, z2, x2), distance);

        // The pair gets {angle, distance}; the result is the angle.
        EXPECT_EQ(run<float>(fn::get_angle_and_distance_to_point, z1, x1, z2, x2, pair), angle);
        EXPECT_EQ(pair_angle(), angle);
        EXPECT_EQ(pair_distance(), distance);

        // From a record's (z, x): a figure.
        match.place(0, 5, x1, z1);
        // The previous call left this same distance in the pair; overwriting it shows that the
        // next routine really stores its own.
        put_f32(pair + 4, -1.0f);
        EXPECT_EQ(run<float>(fn::get_angle_and_distance_from_position, support::MatchState::figure(0, 5), z2, x2, pair), angle);
        EXPECT_EQ(pair_distance(), distance);
    }
}

TEST_F(MatchGeometry, OutputPairOutsideMemoryEndsNamingTheRoutine) {
    EXPECT_FATAL(run<float>(fn::get_angle_and_distance_to_point, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFF0u), 1,
                 "get_angle_and_distance_to_point");
    // Here the pair address is good and the record address is 0, so the failure comes from reading
    // the position.
    EXPECT_FATAL(run<float>(fn::get_angle_and_distance_from_position, 0u, 1.0f, 1.0f, pair), 1,
                 "get_angle_and_distance_from_position");
    EXPECT_FATAL(run(fn::get_angle_sector, 1.0f, 2.0f, 0x00000010u), 1, "get_angle_sector");
}

} // namespace

namespace {

// The registers as the console's callers fill them: the first two floats in f12 and f14, the
// next two as bit patterns in a2 and a3, the pair address in the first stack word.
TEST_F(MatchGeometry, FourFloatSignaturesReadTheThirdAndFourthFloatFromA2AndA3) {
    recomp_context& c = ctx;
    // The first 16 bytes of the frame belong to the four register arguments, so the fifth argument
    // lies at offset 16. The frame object has to live until the call is done.
    const recomp::StackFrame frame(&c, 24);
    c.f12.fl = 1.0f;
    c.f14.fl = 2.0f;
    c.r6 = std::bit_cast<uint32_t>(4.0f);
    c.r7 = std::bit_cast<uint32_t>(6.0f);
    put_u32(frame.addr(16), pair);
    recomp::call_ctx(rdram, &c, fn::get_angle_and_distance_to_point);
    // z goes from 1 to 4 and x from 2 to 6, a 3-4-5 triangle; swapped or converted arguments would
    // not give 5.
    EXPECT_FLOAT_EQ(pair_distance(), 5.0f);
    EXPECT_NEAR(pair_angle(), std::atan2(4.0, 3.0), 2e-3);
    EXPECT_EQ(c.f0.fl, pair_angle());
}

} // namespace
