// The mixer's rounding, saturation and access order; the pole filter against its scalar model.
#include <gtest/gtest.h>

#include <random>

#include "librecomp/rsp.hpp"
#include "recomp_rsp/asp_main.hpp"
#include "support/audio_task_test.hpp"
#include "support/scalar_models.hpp"

namespace {

using namespace rsp_test;

// The put helper writes random samples to the image and returns them, which leaves the test a copy
// of what memory held before the mix.
class Mixer : public AudioTaskTest {
protected:
    std::vector<int16_t> put(uint32_t at, std::size_t n, std::mt19937& rng) {
        std::vector<int16_t> s(n);
        for (std::size_t i = 0; i < n; i++) {
            s[i] = static_cast<int16_t>(rng());
            image.set_u16(at + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(s[i]));
        }
        return s;
    }
    // Only the count of SETBUFF matters here, since the mixer command carries its own input and
    // output addresses.
    int32_t mix(uint32_t count, uint16_t gain, uint32_t in, uint32_t out) {
        return run({cmd::setbuff(0x5C0, 0x5C0, count), cmd::mixer(gain, in, out)});
    }
};

// The count is in bytes and rounds up to steps of 32: 2 bytes mix 16 samples, 33 bytes mix 32, and
// 0 mixes none. Samples past the last step must keep their old value.
TEST_F(Mixer, MixesWholeStepsOf16Samples) {
    const struct {
        uint32_t count;
        std::size_t mixed;
    } cases[] = {{0, 0}, {2, 16}, {32, 16}, {33, 32}, {96, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        reset_memories();
        std::mt19937 rng(c.count);
        const auto in = put(0x600, 64, rng);
        const auto out = put(0x800, 64, rng);
        ASSERT_EQ(mix(c.count, 0x9123, 0x600, 0x800), recomp::asp_exit_done);
        const auto got = dmem_samples(0x800, 64);
        for (std::size_t i = 0; i < 64; i++) {
            // The output's own weight is 0x7FFF, the constant at 0x00C of the usual image. The
            // gain 0x9123 is negative as a signed value, -28381.
            const int16_t want = i < c.mixed ? rsp_model::mix_sample(out[i], 0x7FFF, in[i], int16_t(0x9123)) : out[i];
            ASSERT_EQ(got[i], want) << i;
        }
    }
}

TEST_F(Mixer, SaturatesOnlyTheFinalSum) {
    image.set_u16(0x00C, 0x8000); // K = -1.0
    // The 32 samples filled here are both the 16 inputs at 0x600 and the 16 outputs at 0x620.
    for (uint32_t a = 0x600; a < 0x640; a += 2) {
        image.set_u16(a, 0x8000);
    }
    // (-1)(-1) + (-1)(-1) = 2.0: the accumulator holds 2^32 + 0x8000 and the result clamps.
    ASSERT_EQ(mix(32, 0x8000, 0x600, 0x620), recomp::asp_exit_done);
    EXPECT_EQ(dmem_samples(0x620, 16), std::vector<int16_t>(16, 32767));
}

TEST_F(Mixer, InPlaceMixWeighsEachSampleBySumOfWeightAndGain) {
    std::mt19937 rng(3);
    const auto s = put(0x700, 16, rng);
    ASSERT_EQ(mix(32, 0x2000, 0x700, 0x700), recomp::asp_exit_done);
    const auto got = dmem_samples(0x700, 16);
    for (std::size_t i = 0; i < 16; i++) {
        // Sample 1000 gives 2 * 1000 * 40959 + 0x8000 = 81950768, and divided by 65536 that is
        // 1250. The factor is above 1.0, so large samples clamp, and their products need 64 bits.
        // Flooring matters for negative samples, where plain division would round toward zero.
        EXPECT_EQ(got[i], rsp_model::sat16(rsp_model::floor_div(2 * int64_t{s[i]} * (0x7FFF + 0x2000) + 0x8000, 65536)));
    }
}

TEST_F(Mixer, OverlappingInputReadsTheOutputBeforeEachStepWritesIt) {
    // Input 16 bytes below the output: every input sample is the value from before the command.
    std::mt19937 rng(4);
    // Output sample i is before[8 + i]. The first step writes before[8] to before[23] and the
    // second reads before[16] to before[31], so the eight shared samples come out right only if a
    // step's input is loaded before the previous step stores its results.
    const auto before = put(0x7F0, 72, rng);
    ASSERT_EQ(mix(64, 0x4000, 0x7F0, 0x800), recomp::asp_exit_done);
    const auto got = dmem_samples(0x800, 32);
    for (std::size_t i = 0; i < 32; i++) {
        EXPECT_EQ(got[i], rsp_model::mix_sample(before[8 + i], 0x7FFF, before[i], 0x4000)) << i;
    }
}

constexpr uint32_t state_vaddr = data_vaddr;
// Kept well away from the state record, which each filter run writes back.
constexpr uint32_t coefficients_vaddr = data_vaddr + 0x1000;

std::array<int16_t, 8> random_row(std::mt19937& rng) {
    std::array<int16_t, 8> r;
    for (auto& v : r) {
        v = static_cast<int16_t>(rng());
    }
    return r;
}

// The tests put samples at `in` and rows in RDRAM, then run the command list from filter, which
// loads the coefficients anew each time.
class PoleFilter : public AudioTaskTest {
protected:
    void put_input(const std::vector<int16_t>& x) {
        for (std::size_t i = 0; i < x.size(); i++) {
            image.set_u16(in + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(x[i]));
        }
    }
    // Two rows of 8 words are 32 bytes, the size that filter passes to the coefficient load.
    void set_coefficients(const std::array<int16_t, 8>& c1, const std::array<int16_t, 8>& c2) {
        std::vector<int16_t> rows(c1.begin(), c1.end());
        rows.insert(rows.end(), c2.begin(), c2.end());
        set_ram_samples(coefficients_vaddr, rows);
    }
    // The offset is in bytes and moves input and output together. The gain goes through uint16_t
    // so that a negative one stays within 16 bits.
    std::vector<Cmd> filter(uint32_t flags, int16_t gain, uint32_t count, uint32_t offset = 0) const {
        return {cmd::loadadpcm(32, phys(coefficients_vaddr)), cmd::setbuff(in + offset, out + offset, count),
                cmd::polef(flags, static_cast<uint16_t>(gain), phys(state_vaddr))};
    }

    // Random coefficients, a record with history, and 16 moderate input samples at the input and
    // again `copy_at` bytes above it.
    void set_random_filter(std::mt19937& rng, uint32_t copy_at) {
        set_coefficients(random_row(rng), random_row(rng));
        set_ram_samples(state_vaddr, history);
        std::vector<int16_t> x(16);
        for (auto& v : x) {
            v = static_cast<int16_t>(rng() % 4000);
        }
        put_input(x);
        // With `copy_at` 0 this writes the same samples to the same place again.
        for (std::size_t i = 0; i < x.size(); i++) {
            image.set_u16(in + copy_at + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(x[i]));
        }
    }

    // Both command groups in one task, from the record's starting history again.
    int32_t run_in_one_task(std::vector<Cmd> first, const std::vector<Cmd>& second) {
        // An earlier run has replaced the record with its last outputs, so the history is put back
        // for a fair comparison.
        set_ram_samples(state_vaddr, history);
        first.insert(first.end(), second.begin(), second.end());
        return run(first);
    }

    static constexpr uint32_t in = 0x800, out = 0xA00;
    // Only the last two words act as history: 1000 is the older output and -2000 the newer.
    const std::vector<int16_t> history = {0, 0, 1000, -2000};
};

TEST_F(PoleFilter, MatchesTheScalarModel) {
    std::mt19937 rng(31);
    for (int trial = 0; trial < 100; trial++) {
        SCOPED_TRACE(trial);
        reset_memories();
        const auto c1 = random_row(rng), c2 = random_row(rng);
        const int16_t gain = static_cast<int16_t>(rng());
        const uint32_t count = 1 + rng() % 256;
        // Counts round up to blocks of 16 bytes, or 8 samples: 1 byte needs 8 samples and 17 bytes
        // need 16.
        std::vector<int16_t> x(8 * ((count + 15) / 16));
        for (auto& v : x) {
            v = static_cast<int16_t>(rng());
        }
        const std::vector<int16_t> history = {static_cast<int16_t>(rng()), static_cast<int16_t>(rng()),
                                              static_cast<int16_t>(rng()), static_cast<int16_t>(rng())};
        set_ram_samples(state_vaddr, history);
        set_coefficients(c1, c2);
        put_input(x);
        ASSERT_EQ(run(filter(0, gain, count)), recomp::asp_exit_done);

        // The model gets the older output first. The first two words of the record do not enter
        // it.
        int16_t p2 = history[2], p1 = history[3];
        const auto want = rsp_model::pole_filter(x, c1, c2, gain, p2, p1);
        ASSERT_EQ(dmem_samples(out, want.size()), want);
        // The command saves its last four outputs as the next history. At least one block of 8
        // runs, so four always exist.
        EXPECT_EQ(ram_samples(state_vaddr, 4), std::vector<int16_t>(want.end() - 4, want.end()));
    }
}

// 0x4000 acts as a gain of 1.0, and empty braces make both rows zero, so neither history nor
// rounding may change a sample.
TEST_F(PoleFilter, GainOf0x4000WithoutCoefficientsPassesTheInputThrough) {
    std::mt19937 rng(1);
    std::vector<int16_t> x(16);
    for (auto& v : x) {
        v = static_cast<int16_t>(rng());
    }
    put_input(x);
    set_coefficients({}, {});
    ASSERT_EQ(run(filter(0, 0x4000, 32)), recomp::asp_exit_done);
    EXPECT_EQ(dmem_samples(out, 16), x);
}

TEST_F(PoleFilter, CountZeroWritesNothing) {
    // A single filtered block would replace this record with its last four outputs, so finding 1
    // to 4 again shows that none ran.
    set_ram_samples(state_vaddr, {1, 2, 3, 4});
    image.set_u16(out, 0x5555);
    std::mt19937 rng(2);
    set_coefficients(random_row(rng), {});
    ASSERT_EQ(run(filter(0, 0x1234, 0)), recomp::asp_exit_done);
    EXPECT_EQ(ram_samples(state_vaddr, 4), (std::vector<int16_t>{1, 2, 3, 4}));
    EXPECT_EQ(static_cast<uint16_t>(dmem_samples(out, 1)[0]), 0x5555);
}

TEST_F(PoleFilter, CountEightFiltersOneWholeBlock) {
    // The marker sits on the first sample after the 16-byte block, where a second block would
    // overwrite it.
    image.set_u16(out + 16, 0x5555);
    set_coefficients({}, {});
    ASSERT_EQ(run(filter(1, 0x4000, 8)), recomp::asp_exit_done);
    EXPECT_EQ(static_cast<uint16_t>(dmem_samples(out + 16, 1)[0]), 0x5555);
    EXPECT_EQ(dmem_samples(out, 8), std::vector<int16_t>(8, 0));
}

// Each command filters 8 samples. The second starts 16 bytes further on and takes its history from
// the record that the first one saved.
TEST_F(PoleFilter, TwoCommandsWithReloadedCoefficientsContinueLikeOne) {
    std::mt19937 rng(12);
    set_random_filter(rng, 0);
    ASSERT_EQ(run(filter(0, 0x1800, 32)), recomp::asp_exit_done);
    const auto once = dmem_samples(out, 16);

    ASSERT_EQ(run_in_one_task(filter(0, 0x1800, 16), filter(0, 0x1800, 16, 16)), recomp::asp_exit_done);
    EXPECT_EQ(dmem_samples(out, 16), once);
}

TEST_F(PoleFilter, InitTakesTheHistoryThatTheScratchStillHolds) {
    std::mt19937 rng(13);
    // The copy 0x100 bytes up gives the second command the same input samples at its own offset.
    set_random_filter(rng, 0x100);
    ASSERT_EQ(run(filter(0, 0x1000, 16)), recomp::asp_exit_done);
    const auto first = dmem_samples(out, 8);
    // A_INIT right after a command that loaded the same record filters the same way.
    ASSERT_EQ(run_in_one_task(filter(0, 0x1000, 16), filter(1, 0x1000, 16, 0x100)), recomp::asp_exit_done);
    // The first command has already stored its last outputs in the record. Had the second read
    // that record, it would start from a different history than 1000 and -2000.
    EXPECT_EQ(dmem_samples(out + 0x100, 8), first);
}

} // namespace
