/*
 * Checks two pseudo-random generators by stepping each formula beside the game's routine and
 * comparing both the result and the stored state. The generators keep separate state words. The
 * edge cases work backwards: they solve for the state whose next draw is a wanted value, store it
 * and draw once.
 */
#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

class SceneRandom : public us_test::GameTest {};

uint32_t lcg(uint32_t x) { return x * 1664525u + 1013904223u; }

TEST_F(SceneRandom, DrawsFollowTheGeneratorAndComeOutNonNegative) {
    only_live({fn::seed_random, fn::get_random, fn::get_random_below});
    run(fn::seed_random, 0xDEADBEEF);
    uint32_t x = 0xDEADBEEF;
    for (int i = 0; i < 2000; i++) {
        x = lcg(x);
        const int32_t expected = static_cast<int32_t>(x) < 0 ? static_cast<int32_t>(0u - x) : static_cast<int32_t>(x);
        // Cleared so that the previous draw's register value cannot pass for this one.
        ctx.r2 = 0;
        run(fn::get_random);
        ASSERT_EQ(ctx.r2, int64_t{expected}) << i; // sign-extended
        ASSERT_EQ(u32(ram::random_state.addr), x) << "the stored state is never negated";
    }
    for (uint32_t n : {7u, 1000u, 0x7FFFFFFFu}) {
        x = lcg(x);
        const uint32_t r = static_cast<int32_t>(x) < 0 ? 0u - x : x;
        ASSERT_EQ(run(fn::get_random_below, n), r % n);
    }
}

TEST_F(SceneRandom, EdgeStatesAndBounds) {
    only_live({fn::get_random, fn::get_random_below});
    // The states before the ones the cases need: lcg(s) = wanted, so s = (wanted - c) / a mod 2^32.
    const uint32_t inverse = [] {
        uint32_t inv = 1;
        for (int i = 0; i < 5; i++) {
            inv *= 2 - 1664525u * inv;
        }
        return inv;
    }();
    auto before = [&](uint32_t wanted) { return (wanted - 1013904223u) * inverse; };
    struct Case {
        uint32_t state;
        bool below; // get_random_below(n), else get_random
        uint32_t n;
        int64_t v0;
        uint32_t state_after;
    };
    // 0x80000000 is its own negation, so that draw stays INT32_MIN, while 0xFFFFFFFF negates to 1.
    const Case cases[] = {
        {0, false, 0, 0x3C6EF35F, 0x3C6EF35F},
        {before(0x80000000), false, 0, int64_t{INT32_MIN}, 0x80000000},
        {before(0xFFFFFFFF), false, 0, 1, 0xFFFFFFFF},
        {before(0x80000000), true, 3, 2, 0x80000000}, // 0x80000000 mod 3, unsigned
        {before(0xFFFFFFFF), true, 0xFFFFFFFF, 1, 0xFFFFFFFF},
        {1234, true, 0, 0, 1234}, // no draw
        {1234, true, 1, 0, lcg(1234)},
        {before(0x7FFFFFFF), true, 0xFFFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, // an unsigned bound, not -1
    };
    for (const Case& c : cases) {
        put_u32(ram::random_state.addr, c.state);
        ctx.r2 = 99;
        if (c.below) {
            run(fn::get_random_below, c.n);
        } else {
            run(fn::get_random);
        }
        EXPECT_EQ(ctx.r2, c.v0) << c.state << " " << c.n;
        EXPECT_EQ(u32(ram::random_state.addr), c.state_after) << c.state << " " << c.n;
    }
}

TEST_F(SceneRandom, ConsoleLibraryGeneratorStepsItsOwnWord) {
    only_live({fn::sdk_random});
    put_u32(ram::sdk_random_state, 0);
    for (uint32_t expected : {1u, 10u, 451u}) {
        EXPECT_EQ(run(fn::sdk_random), expected);
        EXPECT_EQ(u32(ram::sdk_random_state), expected);
    }
    uint32_t x = 0x12345678;
    put_u32(ram::sdk_random_state, x);
    for (int i = 0; i < 5000; i++) {
        // The product wraps at 32 bits before the shift, which then clears the top two bits and
        // keeps the state below 2^30. From 0 the steps are 2 * 3 >> 2 = 1, 6 * 7 >> 2 = 10 and 42
        // * 43 >> 2 = 451.
        x = ((4 * x + 2) * (4 * x + 3)) >> 2;
        ASSERT_EQ(run(fn::sdk_random), x);
        ASSERT_LT(x, 1u << 30);
    }
}

} // namespace
