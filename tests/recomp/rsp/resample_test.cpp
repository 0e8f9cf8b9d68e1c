// Resampling against the scalar fixed-point model, its state record, and continuation.
#include <gtest/gtest.h>

#include <random>

#include "librecomp/rsp.hpp"
#include "recomp_rsp/asp_main.hpp"
#include "support/audio_task_test.hpp"
#include "support/scalar_models.hpp"

namespace {

using namespace rsp_test;

constexpr uint32_t state_vaddr = data_vaddr;
// Both are byte addresses. The longest input, 336 samples or 672 bytes, ends at 0xAA0, so it never
// reaches the output area.
constexpr uint32_t in = 0x800;
constexpr uint32_t out = 0xC00;

// The 32-byte state record as sixteen halfwords: the window in words 0-3, the fraction in 4, the
// rewind in 5 and the group in 8-15. Words 6 and 7 are not looked at.
struct Record {
    std::vector<int16_t> window;
    uint16_t fraction, rewind;
    std::vector<int16_t> group;
};

Record read_record() {
    const auto words = ram_samples(state_vaddr, 16);
    return {std::vector<int16_t>(words.begin(), words.begin() + 4), static_cast<uint16_t>(words[4]),
            static_cast<uint16_t>(words[5]), std::vector<int16_t>(words.begin() + 8, words.end())};
}

// The window must hold four samples, since word 4 is then set to the fraction. Rewind and group
// stay zero, so a command that loads this record takes its input right from the address it is
// given.
void write_record(const std::vector<int16_t>& window, uint16_t fraction) {
    std::vector<int16_t> words(16, 0);
    std::copy(window.begin(), window.end(), words.begin());
    words[4] = static_cast<int16_t>(fraction);
    set_ram_samples(state_vaddr, words);
}

class Resample : public AudioTaskTest {
protected:
    // The samples go into the data image, so a test has to place them before it calls resample().
    void put_input(uint32_t at, const std::vector<int16_t>& x) {
        for (std::size_t i = 0; i < x.size(); i++) {
            image.set_u16(at + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(x[i]));
        }
    }
    // The count is in bytes, and a negative one travels as its low 16 bits: -5 becomes 0xFFFB. The
    // number of samples read back is the caller's choice and is not derived from count. EXPECT is
    // used because gtest's ASSERT macros need a function that returns void.
    std::vector<int16_t> resample(uint32_t flags, uint16_t pitch, int32_t count, std::size_t outputs) {
        EXPECT_EQ(run({cmd::setbuff(in, out, static_cast<uint16_t>(count)), cmd::resample(flags, pitch, phys(state_vaddr))}),
                  recomp::asp_exit_done);
        return dmem_samples(out, outputs);
    }
    // The taps handed to the scalar model. The expected samples hold only while the microcode
    // filters with the same ones.
    const rsp_model::FilterTable table = usual_filter_table();
};

std::vector<int16_t> random_samples(std::mt19937& rng, std::size_t n) {
    std::vector<int16_t> x(n);
    for (auto& v : x) {
        v = static_cast<int16_t>(rng());
    }
    return x;
}

TEST_F(Resample, MatchesTheScalarModelAndLeavesTheNextWindowInTheRecord) {
    std::mt19937 rng(2024);
    for (int trial = 0; trial < 200; trial++) {
        SCOPED_TRACE(trial);
        reset_memories();
        // The step per output is twice the pitch in 16.16 fixed point, so 0x8000 advances exactly
        // one input sample and 0xFFFF just under two.
        const uint16_t pitch = static_cast<uint16_t>(trial < 20 ? 0x8000 : rng());
        const uint16_t fraction = static_cast<uint16_t>(rng());
        // Every tenth trial has a count from -63 to 0, where one pass is still made. The others go
        // up to 319 bytes, which is 160 outputs.
        const int32_t count = trial % 10 == 0 ? -static_cast<int32_t>(rng() % 64) : static_cast<int32_t>(rng() % 320);
        const auto window = random_samples(rng, 4);
        // 160 outputs at almost two samples each move the position to 320 at most. The group
        // checked below then ends at input sample 328, inside the 336.
        const auto input = random_samples(rng, 336);
        write_record(window, fraction);
        put_input(in, input);

        // Positions count from the window's first sample, so input[0] stands at position 4.
        std::vector<int16_t> seen = window;
        seen.insert(seen.end(), input.begin(), input.end());
        uint64_t next = 0;
        const auto want = rsp_model::resample(seen, fraction, pitch, count, table, next);
        ASSERT_EQ(resample(0, pitch, count, want.size()), want);

        // Worked example: 16 outputs at pitch 0x8000 from fraction 0x1234 give next = 0x101234.
        // The saved fraction is 0x1234 again and the window is seen[16..19], that is
        // input[12..15].
        const Record r = read_record();
        const std::size_t at = next >> 16;
        EXPECT_EQ(r.fraction, static_cast<uint16_t>(next));
        EXPECT_EQ(r.window, std::vector<int16_t>(seen.begin() + at, seen.begin() + at + 4));
        const std::size_t d = 2 * at; // bytes from the input start to the window's fifth sample
        // The rewind is the distance in bytes up to the next multiple of 16, and the group is the
        // aligned block of eight samples that holds the window's fifth one. With at = 13, d is 26,
        // the rewind 6 and the group input[8..15].
        EXPECT_EQ(r.rewind, (d & 15) ? 16 - (d & 15) : 0);
        const std::size_t group = (d & ~std::size_t{15}) / 2;
        EXPECT_EQ(r.group, std::vector<int16_t>(input.begin() + group, input.begin() + group + 8));
    }
}

TEST_F(Resample, MergeMasksWeighTheFilterResultsOfTheirLanes) {
    // Lane i of a pass is the sum over k of mask k's lane i (unsigned) times the filter result of
    // sample k (lanes 0-3) or k + 4 (lanes 4-7); the sum's low half, or all ones / zero once the
    // sum leaves 32 bits.
    std::mt19937 rng(31);
    for (int trial = 0; trial < 40; trial++) {
        SCOPED_TRACE(trial);
        reset_memories();
        image = DataImage::usual();
        uint16_t masks[4][8];
        for (unsigned k = 0; k < 4; k++) {
            for (unsigned i = 0; i < 8; i++) {
                // Even trials draw full 16-bit weights, whose sums can leave 32 bits. Odd trials
                // use 0 to 3, where a sum stays within 12 * 32768 and the low half is taken.
                masks[k][i] = static_cast<uint16_t>(trial % 2 == 0 ? rng() : rng() % 4);
                image.set_u16(0x070 + 16 * k + 2 * i, masks[k][i]);
            }
        }
        const uint16_t pitch = static_cast<uint16_t>(rng());
        const auto window = random_samples(rng, 4);
        const auto input = random_samples(rng, 200);
        write_record(window, 0);
        put_input(in, input);
        std::vector<int16_t> seen = window;
        seen.insert(seen.end(), input.begin(), input.end());
        uint64_t next = 0;
        // The model stops at the filter results, one per output; 48 bytes make 24 of them, or
        // three passes. The merge is then applied here by hand.
        const auto filtered = rsp_model::resample(seen, 0, pitch, 48, table, next);

        std::vector<int16_t> want;
        for (std::size_t pass = 0; pass < filtered.size() / 8; pass++) {
            for (unsigned i = 0; i < 8; i++) {
                int64_t sum = 0;
                for (unsigned k = 0; k < 4; k++) {
                    sum += int64_t{masks[k][i]} * filtered[8 * pass + k + (i < 4 ? 0 : 4)];
                }
                const bool fits = sum >= -(int64_t{1} << 31) && sum < (int64_t{1} << 31);
                // A sum of 0x12345 fits and gives 0x2345; 0x80000000 does not and gives 0xFFFF.
                want.push_back(static_cast<int16_t>(fits ? sum : (sum > 0 ? -1 : 0)));
            }
        }
        ASSERT_EQ(resample(0, pitch, 48, want.size()), want);
    }
}

TEST_F(Resample, TwoCommandsContinueLikeOne) {
    std::mt19937 rng(7);
    for (uint16_t pitch : {0x8000, 0x6123, 0xB000, 0x3FFF}) {
        SCOPED_TRACE(pitch);
        for (int32_t half : {64, 160}) {
            reset_memories();
            const auto input = random_samples(rng, 336);
            put_input(in, input);
            const auto once = resample(0x01, pitch, 2 * half, half);

            // The pair starts from reset memories, so nothing the single command wrote can help
            // it.
            reset_memories();
            put_input(in, input);
            const auto first = resample(0x01, pitch, half, half / 2);
            // The next command's input starts where the saved group ends (or at the window when
            // the group was not needed); the record restores what lies before it.
            uint64_t next = 0;
            std::vector<int16_t> seen(4, 0);
            seen.insert(seen.end(), input.begin(), input.end());
            // Run only for the end position; the samples are dropped. At pitch 0xB000 and half =
            // 64, 32 steps of 1.375 end at 44, so d is 88 and resume is 48. The record holds
            // input[40..47] with a rewind of 8 bytes.
            rsp_model::resample(seen, 0, pitch, half, table, next);
            const std::size_t d = 2 * (next >> 16);
            const std::size_t resume = ((d + 15) & ~std::size_t{15}) / 2;
            put_input(in, std::vector<int16_t>(input.begin() + resume, input.end()));
            // There is no reset between the two commands, because this one has to find the record
            // that the first one saved.
            auto second = resample(0x02, pitch, half, half / 2);

            std::vector<int16_t> joined = first;
            joined.insert(joined.end(), second.begin(), second.end());
            EXPECT_EQ(joined, once);
        }
    }
}

TEST_F(Resample, EdgeCasesOfPitchAndCount) {
    std::mt19937 rng(11);
    const auto input = random_samples(rng, 64);
    put_input(in, input);
    image.set_u16(out + 16, 0x4444);

    // Count 0 and 1 still make one pass of eight samples.
    for (int32_t count : {0, 1}) {
        write_record({1, 2, 3, 4}, 0x1234);
        // The ninth sample is the marker just past the first pass, so a second pass would
        // overwrite it. Eight steps of 1.0 leave the fraction alone and move the window to
        // seen[8..11], which is input[4..7].
        const auto got = resample(0, 0x8000, count, 9);
        EXPECT_EQ(got[8], 0x4444);
        EXPECT_EQ(read_record().fraction, 0x1234);
        EXPECT_EQ(read_record().window, std::vector<int16_t>(input.begin() + 4, input.begin() + 8));
    }

    // Pitch 0: one filter result everywhere, the record unchanged.
    write_record({500, -600, 700, -800}, 0x9000);
    const auto still = resample(0, 0, 16, 8);
    EXPECT_EQ(still, std::vector<int16_t>(8, still[0]));
    EXPECT_EQ(read_record().window, (std::vector<int16_t>{500, -600, 700, -800}));
    EXPECT_EQ(read_record().fraction, 0x9000);

    // A_INIT starts from four zero samples: the first output is 0 whatever the filter, and the
    // first input sample enters the window, as its last sample, at integer position 1.
    write_record({9, 9, 9, 9}, 0x7777);
    // The step is 0.5, so 32 bytes give 16 outputs at positions 0, 0.5, 1 and so on. The record's
    // nines and its fraction must have no effect.
    const auto fresh = resample(0x01, 0x4000, 32, 16);
    std::vector<int16_t> seen(4, 0);
    seen.insert(seen.end(), input.begin(), input.end());
    uint64_t next = 0;
    EXPECT_EQ(fresh, rsp_model::resample(seen, 0, 0x4000, 32, table, next));
    EXPECT_EQ(fresh[0], 0);
    EXPECT_EQ(fresh[1], 0); // position 0.5: four zeros
    // This relies on the fixed seed: an input[0] of zero would give a zero here too.
    EXPECT_NE(fresh[3], 0); // position 1.5: input[0] weighs in
}

} // namespace
