/*
 * Runs the game's random routines next to small formulas in host code. A test writes one seed to
 * the state word in RAM and to a Reference, then calls a routine and its formula in step and
 * compares the results. The shift register and the congruential generator work on the same state
 * word, so one draw too many or too few shifts the values that follow. Comparing the state word at
 * the end of a test therefore also checks how many draws a routine made.
 */
#include <algorithm>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// The generators as plain formulas, stepping a local copy of the state word.
struct Reference {
    uint32_t state;
    // One draw is seven right shifts, with the feedback constant XORed in when a 1 falls out. The
    // constant reaches bits 0-15 alone, so the upper half of a seed has drained away after 16
    // shifts, during the third call. State 0 stays 0, since no 1 bit can ever fall out.
    uint32_t lfsr16() {
        for (int i = 0; i < 7; i++) {
            state = (state & 1) ? (state >> 1) ^ 0x8812u : state >> 1;
        }
        return state & 0xFFFF;
    }
    // Unsigned arithmetic wraps at 32 bits, which is the generator's modulus. The added 1 is what
    // moves it on from state 0.
    uint32_t lcg() { return state = state * 0x5D588B65u + 1u; }
    // Dividing by 2 to the 32nd is exact in a double, so the result runs from 0 to
    // 4294967295/4294967296 and never reaches 1.0.
    double fraction() { return lcg() / 4294967296.0; }
};

// 0 is the value the shift register cannot leave; the large seeds have bits in the upper half that
// have to be shifted down.
constexpr uint32_t seeds[] = {0, 1, 0x12345678, 0xFFFFFFFF, 0x80000000, 0xDEADBEEF};

class Random : public GameTest {
protected:
    void seed(uint32_t s) { put_u32(ram::random_state_word.addr, s); }
    uint32_t state() const { return u32(ram::random_state_word.addr); }
    // The fraction comes back in the floating-point register f0, so it is read from the context
    // after the call.
    double run_fraction() {
        run(fn::get_random_fraction);
        return ctx.f0.d;
    }
};

TEST_F(Random, ShiftRegisterFromStateOne) {
    // The seven steps from 1 are 8812, 4409, AA16, 550B, A297, D959 and E4BE in hexadecimal.
    seed(1);
    EXPECT_EQ(run(fn::next_lfsr16), 0xE4BEu);
}

TEST_F(Random, ShiftRegisterAndItsMasksFollowTheFormula) {
    // The variants return the low bits of the same draw, so one reference value and a mask cover
    // each of them.
    const std::pair<us::routine_id, uint32_t> routines[] = {{fn::next_lfsr16, 0xFFFF},
                                                      {fn::next_lfsr16_mod2, 1},
                                                      {fn::next_lfsr16_mod4, 3},
                                                      {fn::next_lfsr16_mod8, 7},
                                                      {fn::next_lfsr16_mod16, 15}};
    for (uint32_t s : seeds) {
        for (auto [routine, mask] : routines) {
            seed(s);
            Reference ref{s};
            for (int i = 0; i < 50; i++) {
                ASSERT_EQ(run(routine), ref.lfsr16() & mask) << std::hex << "seed " << s << " routine " << routine;
            }
            // The results show 16 bits at most; this compares the whole 32-bit word after 50
            // draws.
            EXPECT_EQ(state(), ref.state);
        }
    }
}

TEST_F(Random, CongruentialGeneratorFromZero) {
    seed(0);
    EXPECT_EQ(run(fn::next_lcg_random), 1u);
    EXPECT_EQ(run(fn::next_lcg_random), 0x5D588B66u);
    // v0 carries the word sign-extended.
    seed(0x80000000u - 1u);
    Reference ref{0x80000000u - 1u};
    run(fn::next_lcg_random);
    EXPECT_EQ(ctx.r2, static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(ref.lcg()))));
}

TEST_F(Random, FractionsFloatsAndBoundedDrawsFollowTheFormula) {
    for (uint32_t s : seeds) {
        seed(s);
        Reference ref{s};
        // Each pass makes four draws, and the reference must make its four in the same order or
        // the comparisons after it fail.
        for (int i = 0; i < 20; i++) {
            const double f = run_fraction();
            ASSERT_EQ(f, ref.fraction());
            ASSERT_TRUE(f >= 0.0 && f < 1.0);

            ASSERT_EQ(run(fn::get_random_below_u16, 1000), static_cast<uint32_t>(1000.0 * ref.fraction()));
            // The bound is cut to 16 bits, so 0x10005 draws below 5.
            ASSERT_EQ(run(fn::get_random_below_u16, 0x10005), static_cast<uint32_t>(5.0 * ref.fraction()));

            // The scale is passed in f12. A negative one gives results from 0 down to, but not
            // including, the scale itself.
            ctx.f12.fl = -3.0f;
            run(fn::get_random_float);
            const float g = ctx.f0.fl;
            ASSERT_EQ(g, static_cast<float>(-3.0 * ref.fraction()));
            ASSERT_TRUE(g <= 0.0f && g > -3.0f);
        }
    }
}

TEST_F(Random, DrawsBelowZeroAndOneAreZeroButStillAdvance) {
    seed(77);
    Reference ref{77};
    // A bound of 0 still costs one draw, which the state comparison below shows.
    EXPECT_EQ(run(fn::get_random_below_u16, 0), 0u);
    ref.lcg();
    EXPECT_EQ(state(), ref.state);
    // A fraction below 1.0 times a bound of 1 truncates to 0 whatever the state is.
    for (int i = 0; i < 20; i++) {
        EXPECT_EQ(run(fn::get_random_below_u16, 1), 0u);
    }
}

TEST_F(Random, BothGeneratorsShareOneState) {
    seed(0x1234);
    // The value drawn straight from the seed is the baseline. A draw by the other generator in
    // between must change it, which could not happen if each had a state of its own.
    const uint32_t plain = run(fn::next_lcg_random);
    seed(0x1234);
    run(fn::next_lfsr16);
    EXPECT_NE(run(fn::next_lcg_random), plain);

    seed(0x1234);
    const uint32_t lfsr_plain = run(fn::next_lfsr16);
    seed(0x1234);
    run(fn::next_lcg_random);
    EXPECT_NE(run(fn::next_lfsr16), lfsr_plain);
}

TEST_F(Random, ShuffleIsFisherYatesFromTheTop) {
    constexpr uint32_t array = 0x80201000;
    for (uint32_t s : seeds) {
        for (uint16_t n : {2, 3, 10, 44}) {
            std::vector<uint16_t> expected(n);
            for (uint16_t k = 0; k < n; k++) {
                expected[k] = static_cast<uint16_t>(100 + k);
                put_u16(array + 2 * k, expected[k]);
            }
            Reference ref{s};
            // Index i swaps with one of 0 to i, itself included. For n = 3 the first draw picks
            // from 0-2 and the second from 0-1, so n entries take n - 1 draws.
            for (int i = n - 1; i >= 1; i--) {
                std::swap(expected[i], expected[static_cast<int>((i + 1) * ref.fraction())]);
            }
            seed(s);
            run(fn::shuffle_halfwords, n, array);
            for (uint16_t k = 0; k < n; k++) {
                ASSERT_EQ(u16(array + 2 * k), expected[k]) << "seed " << s << " n " << n << " k " << k;
            }
            EXPECT_EQ(state(), ref.state);
        }
    }
}

TEST_F(Random, ShuffleOfOneOrFewerDrawsNothing) {
    constexpr uint32_t array = 0x80201000;
    // 0x10001 is cut to 1 and 0xFFFF reads as -1, so neither enters the loop.
    for (uint32_t n : {0u, 1u, 0x10001u, 0xFFFFu}) { // counts are signed halfwords
        put_u16(array, 7);
        seed(99);
        run(fn::shuffle_halfwords, n, array);
        EXPECT_EQ(state(), 99u) << n;
        EXPECT_EQ(u16(array), 7) << n;
    }
}

TEST_F(Random, ShuffledSequenceIsAPermutationDrawingCountLessOne) {
    constexpr uint32_t array = 0x80201000;
    seed(5);
    run(fn::make_shuffled_sequence, 12, array);
    std::vector<uint16_t> got;
    for (uint32_t k = 0; k < 12; k++) {
        got.push_back(u16(array + 2 * k));
    }
    std::vector<uint16_t> sorted = got;
    std::sort(sorted.begin(), sorted.end());
    std::vector<uint16_t> identity(12);
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(sorted, identity);
    // The fixed seed makes this repeatable; it tells a shuffled result from a plain ascending
    // fill.
    EXPECT_NE(got, identity);
    Reference ref{5};
    for (int i = 0; i < 11; i++) {
        ref.lcg();
    }
    EXPECT_EQ(state(), ref.state);

    // With a count of 0 the marker must survive and the state must stay at the seed: nothing is
    // written and nothing drawn.
    put_u16(array, 0xAAAA);
    seed(5);
    run(fn::make_shuffled_sequence, 0, array);
    EXPECT_EQ(u16(array), 0xAAAA);
    EXPECT_EQ(state(), 5u);
}

TEST_F(Random, SeedingTakesTheCountAndSeedsTheEngineGenerator) {
    support::RoutineStub count(fn::osGetCount);
    count.returns(0x9ABCDEF0);
    support::RoutineStub engine_seed(fn::seed_random);
    run(fn::seed_random_from_time);
    Reference ref{0x9ABCDEF0};
    const uint32_t v = ref.lfsr16();
    // The count becomes the state, one shift-register draw follows, and the drawn value is what
    // the engine's generator is seeded with.
    EXPECT_EQ(state(), ref.state);
    ASSERT_EQ(engine_seed.call_count(), 1u);
    EXPECT_EQ(engine_seed.calls()[0].arg(0), v);
}

} // namespace
