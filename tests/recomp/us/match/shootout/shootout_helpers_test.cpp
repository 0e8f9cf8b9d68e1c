// The helpers the shoot-out code shares: the angle wrap, the symmetric random spread against
// the console generator's own formula, and the goalkeeper's mirroring.
#include <gtest/gtest.h>

#include <set>

#include "shootout_test.hpp"
#include "us_common/addresses/os.hpp"

namespace shootout_test {
namespace {

// Helpers take a routine object as their caller; this made-up identity lets the tests call them
// directly.
constexpr us::routine_id helper_caller{recomp::fn_addr{0x80710000}, "helper test", "helper test (0x80710000)"};
constexpr uint32_t random_state = us::os::ram::sdk_random_state;

// The generator's step: x = ((4x + 2)(4x + 3) mod 2^32) >> 2.
uint32_t next_random(uint32_t x) { return ((4u * x + 2u) * (4u * x + 3u)) >> 2; }

class ShootoutHelpers : public ShootoutTest {
protected:
    us::routine caller() { return us::routine(rdram, &ctx, helper_caller); }
};

// The wrap adds or subtracts a single turn: -two_pi - 1 becomes -1 and stays negative, so callers
// have to pass angles no more than one turn out of range. Exactly two_pi is left as it is.
TEST_F(ShootoutHelpers, AngleWrapTakesOneTurnOffEitherEnd) {
    const float two_pi = 6.2831855f;
    struct Case {
        float in;
        float out;
    };
    const Case cases[] = {{0.0f, 0.0f},           {two_pi, two_pi},       {-0.5f, -0.5f + two_pi},
                          {two_pi + 0.5f, (two_pi + 0.5f) - two_pi}, {3.0f, 3.0f}, {-two_pi - 1.0f, -1.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(us::wrap_angle_2pi(c.in), c.out) << c.in;
    }
}

// Example for n = 5: draws 0 to 4 give -4, -3, -1, 1 and 3. The fixed seed makes the 400 rounds
// repeatable, and they must reach every possible value.
TEST_F(ShootoutHelpers, RandomSpreadRunsFromOneMinusNToNMinusTwo) {
    const us::routine r = caller();
    put_u32(random_state, 12345);
    EXPECT_EQ(us::shootout_random_spread(r, 0), 0);
    EXPECT_EQ(u32(random_state), 12345u) << "no draw for n = 0";
    for (const int32_t n : {1, 2, 5, 9}) {
        std::set<int32_t> seen;
        for (int i = 0; i < 400; i++) {
            // The expected state is computed before the helper runs, since the helper advances the
            // generator in place.
            const uint32_t x = next_random(u32(random_state));
            const int32_t draw = static_cast<int32_t>(x % static_cast<uint32_t>(n));
            const int32_t expected = draw == 0 ? 1 - n : 2 * draw - n;
            const int32_t got = us::shootout_random_spread(r, n);
            ASSERT_EQ(got, expected) << "n " << n;
            // Equality with a single step proves that one call makes exactly one draw.
            ASSERT_EQ(u32(random_state), x);
            seen.insert(got);
        }
        std::set<int32_t> all = {1 - n};
        for (int32_t d = 1; d < n; d++) {
            all.insert(2 * d - n);
        }
        EXPECT_EQ(seen, all) << "n " << n;
    }
}

// Mirroring applies when dx is positive with the goal at -z or negative with it at +z; a dx of 0
// leaves the goalkeeper unmirrored at both ends.
TEST_F(ShootoutHelpers, TheGoalkeeperIsMirroredByDirectionAndGoalEnd) {
    const us::routine r = caller();
    const uint32_t flags = MatchState::model(1, 0) + 0x74;
    struct Case {
        bool plus_z;
        float dx;
        bool mirrored;
    };
    const Case cases[] = {{false, 1.0f, true}, {false, -1.0f, false}, {true, -1.0f, true},
                          {true, 1.0f, false}, {false, 0.0f, false},  {true, 0.0f, false}};
    for (const Case& c : cases) {
        state().flags() = c.plus_z ? shootout_state::goal_at_plus_z : 0;
        // Bit 0x10 starts opposite to the expected result, so the helper has to both set and clear
        // it, and bit 0x1 must survive.
        put_u32(flags, c.mirrored ? 0x1 : 0x11);
        us::set_keeper_mirroring(r, state(), c.dx);
        EXPECT_EQ(u32(flags), c.mirrored ? 0x11u : 0x1u) << c.plus_z << " " << c.dx;
    }
}

} // namespace
} // namespace shootout_test
