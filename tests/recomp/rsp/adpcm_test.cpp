// ADPCM decoding against the scalar model, the codec's own decode equation, and a small encoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>

#include "librecomp/rsp.hpp"
#include "recomp_rsp/asp_main.hpp"
#include "support/audio_task_test.hpp"
#include "support/adpcm_encoder.hpp"
#include "support/scalar_models.hpp"

namespace {

using namespace rsp_test;
using rsp_model::Predictor;

// The areas do not overlap: a record or loop state takes 32 bytes, eight predictors take 256 and
// the longest run of 40 frames takes 360.
constexpr uint32_t state_vaddr = data_vaddr;
constexpr uint32_t loop_vaddr = data_vaddr + 0x100;
constexpr uint32_t book_vaddr = data_vaddr + 0x1000;
constexpr uint32_t frames_vaddr = data_vaddr + 0x2000;

class Adpcm : public AudioTaskTest {
protected:
    // One ADPCM command. The count is in bytes of decoded output, so the default of 32 is 16
    // samples, or one 9-byte frame of input.
    struct Decode {
        uint32_t in = 0x800, out = 0xA00;
        uint32_t count = 32;
        uint32_t flags = 0;
    };

    // Loads the codebook and, per command, its frames from RDRAM, then runs ADPCM on the same state
    // record; each command continues at the frame after the last one decoded. Returns all decoded
    // samples. The frame loads are DMA transfers from 8-aligned addresses, so chained commands
    // need frame counts that are multiples of 8.
    std::vector<int16_t> decode(const std::vector<Predictor>& book, const std::vector<uint8_t>& frames,
                                const std::vector<Decode>& commands) {
        std::vector<int16_t> flat;
        for (const auto& p : book) {
            flat.insert(flat.end(), p.begin(), p.end());
        }
        set_ram_samples(book_vaddr, flat);
        set_ram_bytes(frames_vaddr, frames);
        std::vector<int16_t> out;
        uint32_t frame = 0;
        for (const auto& c : commands) {
            // A started frame is decoded whole: counts 1 and 32 both give one frame, 33 gives two.
            const uint32_t n_frames = (c.count + 31) / 32;
            // Buffers are set twice because the load and the decoder read the same count field in
            // different units. The load needs compressed bytes rounded up to 8 (16 for one frame,
            // 72 for eight), the decoder needs output bytes. The check is an EXPECT because an
            // ASSERT cannot be used in a function that returns a value.
            EXPECT_EQ(run({cmd::loadadpcm(32 * static_cast<uint32_t>(book.size()), phys(book_vaddr)),
                           cmd::setbuff(c.in, c.out, 8 * ((9 * n_frames + 7) / 8)),
                           cmd::loadbuff(phys(frames_vaddr) + 9 * frame), cmd::setbuff(c.in, c.out, c.count),
                           cmd::adpcm(c.flags, phys(state_vaddr))}),
                      recomp::asp_exit_done);
            // The first 32 bytes at the output address hold the starting history, so the decoded
            // samples begin after them.
            const auto samples = dmem_samples(c.out + 32, 16 * n_frames);
            out.insert(out.end(), samples.begin(), samples.end());
            frame += n_frames;
        }
        return out;
    }
};

std::vector<uint8_t> random_frames(std::mt19937& rng, std::size_t n, unsigned predictors) {
    std::vector<uint8_t> f(9 * n);
    for (std::size_t i = 0; i < n; i++) {
        // The header byte has the scale in its high nibble and the predictor in its low one. The
        // remainder keeps the predictor inside the loaded codebook, which must have at most 16
        // entries.
        f[9 * i] = static_cast<uint8_t>(((rng() % 16) << 4) | (rng() % predictors));
        for (unsigned b = 1; b < 9; b++) {
            f[9 * i + b] = static_cast<uint8_t>(rng());
        }
    }
    return f;
}

Predictor random_predictor(std::mt19937& rng, int range) {
    Predictor p;
    // The upper bound is range - 1, so that a range of 32768 covers exactly the values of int16_t
    // and the cast below changes nothing.
    std::uniform_int_distribution<int> d(-range, range - 1);
    for (auto& c : p) {
        c = static_cast<int16_t>(d(rng));
    }
    return p;
}

TEST_F(Adpcm, MatchesTheScalarModelOverRandomFramesCodebooksAndHistories) {
    std::mt19937 rng(1234);
    for (int trial = 0; trial < 150; trial++) {
        SCOPED_TRACE(trial);
        reset_memories();
        const unsigned predictors = 1 + rng() % 8;
        // Small, codec-like and full-range coefficients; full range saturates and wraps the sum.
        const int range = trial % 3 == 0 ? 32768 : (trial % 3 == 1 ? 4096 : 256);
        std::vector<Predictor> book;
        for (unsigned p = 0; p < predictors; p++) {
            book.push_back(random_predictor(rng, range));
        }
        const std::size_t n_frames = 1 + rng() % 40;
        const auto frames = random_frames(rng, n_frames, predictors);
        // The decoder needs just the last two samples of the record. The other fourteen are random
        // too, so a decoder that took its history from the wrong place would differ from the
        // model.
        std::vector<int16_t> history(16);
        for (auto& h : history) {
            h = static_cast<int16_t>(rng());
        }
        set_ram_samples(state_vaddr, history);
        // Picks any count that rounds up to n_frames: for 3 frames, 65 to 96.
        const uint32_t count = static_cast<uint32_t>(32 * (n_frames - 1) + 1 + rng() % 32);

        const auto got = decode(book, frames, {{.count = count}});
        // Older sample first: p2 is two samples before the first decoded one, p1 directly before
        // it.
        int16_t p2 = history[14], p1 = history[15];
        const auto want = rsp_model::adpcm_decode(frames.data(), n_frames, book, p2, p1);
        ASSERT_EQ(got, want);
        // The command saves its last 16 decoded samples, so the next command can carry on from the
        // record.
        EXPECT_EQ(ram_samples(state_vaddr, 16), std::vector<int16_t>(want.end() - 16, want.end()));
    }
}

TEST_F(Adpcm, FollowsTheImageConstantsWhateverTheirValues) {
    // The masks, multipliers, residual weight and sum scale come from the image: any values must
    // decode as the model does with the same values.
    std::mt19937 rng(4321);
    for (int trial = 0; trial < 60; trial++) {
        SCOPED_TRACE(trial);
        reset_memories();
        image = DataImage::usual();
        rsp_model::AdpcmConstants k;
        k.sum_scale = static_cast<int16_t>(rng());
        k.residual_weight = static_cast<int16_t>(rng());
        // Each random value goes both into the model's constants and into the image, with the
        // masks at 0x030 to 0x037 and the multipliers at 0x038 to 0x03F. If the two sides drew
        // separately, the comparison would mean nothing.
        for (unsigned j = 0; j < 4; j++) {
            k.masks[j] = static_cast<uint16_t>(rng());
            k.multipliers[j] = static_cast<int16_t>(rng());
            image.set_u16(0x030 + 2 * j, k.masks[j]);
            image.set_u16(0x038 + 2 * j, static_cast<uint16_t>(k.multipliers[j]));
        }
        image.set_u16(0x008, static_cast<uint16_t>(k.sum_scale));
        image.set_u16(0x00A, static_cast<uint16_t>(k.residual_weight));
        // One predictor has codec-sized coefficients and one has full-range ones; the random
        // headers choose between them.
        const std::vector<Predictor> book = {random_predictor(rng, 4096), random_predictor(rng, 32768)};
        const auto frames = random_frames(rng, 8, 2);
        std::vector<int16_t> history(16);
        for (auto& h : history) {
            h = static_cast<int16_t>(rng());
        }
        set_ram_samples(state_vaddr, history);

        const auto got = decode(book, frames, {{.count = 8 * 32}});
        int16_t p2 = history[14], p1 = history[15];
        ASSERT_EQ(got, rsp_model::adpcm_decode(frames.data(), 8, book, p2, p1, k));
    }
}

TEST_F(Adpcm, UsualConstantsAgreeWithTheCodecDecodeEquation) {
    // Codebook form of the codec: x[m] = (c1[m] p2 + c2[m] p1 + sum c2[m-1-j] r[j] + (r[m] << 11)) >> 11
    // with r = nibble << scale, for scales 0 to 12.
    std::mt19937 rng(99);
    std::vector<Predictor> book = {random_predictor(rng, 4096), random_predictor(rng, 2048)};
    auto frames = random_frames(rng, 30, 2);
    // Thirty frames go through the scales 0 to 12 at least twice. The low bit is kept, so the
    // choice between the two predictors stays random.
    for (std::size_t i = 0; i < 30; i++) {
        frames[9 * i] = static_cast<uint8_t>(((i % 13) << 4) | (frames[9 * i] & 1));
    }
    const auto got = decode(book, frames, {{.count = 30 * 32, .flags = 0x01}});

    // Flag 0x01 in the command above starts from silence, so the equation starts from zeros as
    // well.
    int64_t p2 = 0, p1 = 0;
    for (std::size_t f = 0; f < 30; f++) {
        const unsigned scale = frames[9 * f] >> 4;
        const Predictor& c = book[frames[9 * f] & 15];
        int64_t r[16];
        for (unsigned m = 0; m < 16; m++) {
            // The high nibble comes first: a byte 0xA3 gives 10 for the even sample, which stands
            // for -6, and 3 for the odd one.
            const int nibble = (frames[9 * f + 1 + m / 2] >> ((m & 1) ? 0 : 4)) & 15;
            r[m] = static_cast<int64_t>(nibble >= 8 ? nibble - 16 : nibble) * (1 << scale);
        }
        // A frame is decoded as two halves of 8. Inside a half the prediction uses the two samples
        // before the half and the unclamped residuals, never the half's own clamped output.
        for (unsigned half = 0; half < 2; half++) {
            for (unsigned m = 0; m < 8; m++) {
                // The first eight coefficients weigh p2 and the next eight p1. Multiplying by 2048
                // is the shift by 11, written so that negative residuals are plain arithmetic.
                int64_t sum = c[m] * p2 + c[8 + m] * p1 + r[8 * half + m] * 2048;
                // Earlier residuals of the half are weighted in reverse order: for m = 2 the sum
                // gains c[9] * r[0] + c[8] * r[1].
                for (unsigned j = 0; j < m; j++) {
                    sum += c[8 + m - 1 - j] * r[8 * half + j];
                }
                // Division must round down as an arithmetic shift does: a sum of -1 gives -1,
                // where C++ division would give 0. Clamping comes after it.
                const int64_t x = std::clamp<int64_t>(rsp_model::floor_div(sum, 2048), -32768, 32767);
                ASSERT_EQ(got[16 * f + 8 * half + m], x) << "frame " << f << " sample " << 8 * half + m;
            }
            // The decoded values can serve as history here because the assertion above has just
            // shown them equal to the equation's.
            p2 = got[16 * f + 8 * half + 6];
            p1 = got[16 * f + 8 * half + 7];
        }
    }
}

TEST_F(Adpcm, ScalesAbove12DecodeLike12) {
    std::mt19937 rng(5);
    const std::vector<Predictor> book = {random_predictor(rng, 2048)};
    auto frames = random_frames(rng, 1, 1);
    std::vector<int16_t> first;
    for (unsigned scale = 12; scale < 16; scale++) {
        // The low nibble stays 0, which selects the one predictor loaded; the data bytes are the
        // same for all four scales.
        frames[0] = static_cast<uint8_t>(scale << 4);
        // Flag 0x01 matters here: each run saves its output in the state record, and without it
        // the next scale would start from that history.
        const auto got = decode(book, frames, {{.flags = 0x01}});
        if (first.empty()) {
            first = got;
        }
        EXPECT_EQ(got, first) << scale;
    }
}

TEST_F(Adpcm, TwoCommandsContinueLikeOne) {
    std::mt19937 rng(77);
    const std::vector<Predictor> book = {random_predictor(rng, 4096), random_predictor(rng, 4096)};
    // Two groups of 8 frames, each group at a multiple of 8 bytes in RDRAM.
    auto frames = random_frames(rng, 16, 2);
    set_ram_samples(state_vaddr, std::vector<int16_t>(16, 300));
    const auto once = decode(book, frames, {{.count = 16 * 32}});
    // The record is set again because the run above replaced it with its last samples.
    set_ram_samples(state_vaddr, std::vector<int16_t>(16, 300));
    // The second command's frames start 8 * 9 = 72 bytes on, a multiple of 8 as the DMA needs.
    const auto twice = decode(book, frames, {{.count = 8 * 32}, {.count = 8 * 32}});
    EXPECT_EQ(once, twice);
    // The smallest case: n = 32 twice against n = 64 over the same 18 bytes.
    set_ram_samples(state_vaddr, std::vector<int16_t>(16, -5));
    const auto one64 = decode(book, frames, {{.count = 64}});
    set_ram_samples(state_vaddr, std::vector<int16_t>(16, -5));
    // The second command reads the second frame in place, 9 bytes on.
    ASSERT_EQ(run({cmd::loadadpcm(64, phys(book_vaddr)), cmd::setbuff(0x800, 0xA00, 24),
                   cmd::loadbuff(phys(frames_vaddr)), cmd::setbuff(0x800, 0xA00, 32), cmd::adpcm(0, phys(state_vaddr)),
                   cmd::setbuff(0x809, 0xA00, 32), cmd::adpcm(0, phys(state_vaddr))}),
              recomp::asp_exit_done);
    // Both commands write to 0xA00, so the second one's frame is what remains after the 32 bytes
    // of history, and it must equal the second half of the single run.
    EXPECT_EQ(dmem_samples(0xA20, 16), std::vector<int16_t>(one64.begin() + 16, one64.end()));
    EXPECT_EQ(ram_samples(state_vaddr, 16), std::vector<int16_t>(one64.begin() + 16, one64.end()));
}

TEST_F(Adpcm, CountZeroSavesTheStartingHistory) {
    std::vector<int16_t> loop(16), own(16);
    // The two sources hold different values in every place, so the saved record tells which of
    // them was read.
    for (int i = 0; i < 16; i++) {
        loop[i] = static_cast<int16_t>(100 + i);
        own[i] = static_cast<int16_t>(-100 - i);
    }
    // Flag 0x01 starts from zeros, no flag from the command's own record and 0x02 from the address
    // given by setloop. With a count of 0 nothing is decoded, so that history is what gets saved.
    const struct {
        uint32_t flags;
        std::vector<int16_t> expect;
    } cases[] = {{0x01, std::vector<int16_t>(16, 0)}, {0x00, own}, {0x02, loop}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        set_ram_samples(loop_vaddr, loop);
        // Written anew for each case, because the command saves over its own record.
        set_ram_samples(state_vaddr, own);
        ASSERT_EQ(run({cmd::setloop(phys(loop_vaddr)), cmd::setbuff(0x800, 0xA00, 0),
                       cmd::adpcm(c.flags, phys(state_vaddr))}),
                  recomp::asp_exit_done);
        EXPECT_EQ(ram_samples(state_vaddr, 16), c.expect);
    }
}

TEST_F(Adpcm, LeftVolumeAfterSetloopRedirectsTheLoopAddress) {
    // The left target and the high half of the left rate form the loop address.
    const uint32_t redirected = phys(data_vaddr + 0x340);
    set_ram_samples(data_vaddr + 0x340, std::vector<int16_t>(16, 77));
    // The order is the point: setvol comes after setloop and overwrites its address. The low 16
    // bits of the new address are shifted up, since they have to arrive in the high half of the
    // rate.
    ASSERT_EQ(run({cmd::setloop(phys(loop_vaddr)), cmd::setvol(0x02, redirected >> 16, (redirected & 0xFFFF) << 16),
                   cmd::setbuff(0x800, 0xA00, 0), cmd::adpcm(0x02, phys(state_vaddr))}),
              recomp::asp_exit_done);
    EXPECT_EQ(ram_samples(state_vaddr, 16), std::vector<int16_t>(16, 77));
}

TEST_F(Adpcm, CountOneDecodesOneWholeFrame) {
    std::mt19937 rng(8);
    const std::vector<Predictor> book = {random_predictor(rng, 2048)};
    const auto frames = random_frames(rng, 2, 1);
    // Marks the sample just past the output: 32 bytes of history from 0xA00 and one frame from
    // 0xA20 end at 0xA3F.
    image.set_u16(0xA40, 0x5555);
    const auto got = decode(book, frames, {{.count = 1, .flags = 0x01}});
    int16_t p2 = 0, p1 = 0;
    EXPECT_EQ(got, rsp_model::adpcm_decode(frames.data(), 1, book, p2, p1));
    EXPECT_EQ(ram_samples(state_vaddr, 16), got);
    EXPECT_EQ(static_cast<uint16_t>(dmem_samples(0xA40, 1)[0]), 0x5555);
}

TEST_F(Adpcm, UnalignedOutputClearsOnlyUpToTheBoundariesAndStartsFromZeroHistory) {
    std::mt19937 rng(3);
    const std::vector<Predictor> book = {random_predictor(rng, 4096)};
    const auto frames = random_frames(rng, 1, 1);
    // Marks the 32 bytes where the starting history goes, and the 8 before them, so bytes that
    // were not cleared can be recognised.
    for (uint32_t a = 0x5C0; a < 0x5E8; a += 2) {
        image.set_u16(a, 0x7777);
    }
    const auto got = decode(book, frames, {{.in = 0x800, .out = 0x5C8, .count = 32, .flags = 0x01}});
    int16_t p2 = 0, p1 = 0;
    // The bytes right before the first decoded sample still hold 0x7777, yet the output matches a
    // zero history, so the decoder does not read its start back from there.
    EXPECT_EQ(got, rsp_model::adpcm_decode(frames.data(), 1, book, p2, p1));
    const std::vector<int16_t> sevens(4, 0x7777), zeros(4, 0);
    // A vector store ends at the next 16-byte boundary. The one at 0x5C8 clears up to 0x5CF and
    // the one at 0x5D8 up to 0x5DF; the second half of either is not written.
    EXPECT_EQ(dmem_samples(0x5C8, 4), zeros);
    EXPECT_EQ(dmem_samples(0x5D0, 4), sevens);
    EXPECT_EQ(dmem_samples(0x5D8, 4), zeros);
    EXPECT_EQ(dmem_samples(0x5E0, 4), sevens);
}

double snr_db(const std::vector<int16_t>& x, const std::vector<int16_t>& y) {
    double signal = 0, noise = 0;
    for (std::size_t i = 0; i < x.size(); i++) {
        signal += double(x[i]) * x[i];
        // The factor is made a double before multiplying, because a difference can reach 65535 and
        // its square does not fit an int.
        noise += double(x[i] - y[i]) * (x[i] - y[i]);
    }
    // The floor of 1 keeps a perfect copy from dividing by zero.
    return 10 * std::log10(signal / std::max(noise, 1.0));
}

TEST_F(Adpcm, EncodedSinesAndNoiseRoundTripAboveTheirSnr) {
    constexpr std::size_t n = 512; // 32 frames
    std::mt19937 rng(42);
    std::normal_distribution<double> gauss(0, 6000);
    const struct {
        const char* name;
        std::function<double(std::size_t)> signal;
        // In decibels: 40 allows noise of one ten-thousandth of the signal's power, 15 about a
        // thirtieth.
        double min_snr;
    } cases[] = {
        {"sine 440 Hz", [](std::size_t i) { return 20000 * std::sin(2 * std::numbers::pi * 440 * i / 32000.0); }, 40},
        {"sine 3 kHz", [](std::size_t i) { return 9000 * std::sin(2 * std::numbers::pi * 3000 * i / 32000.0 + 1); }, 30},
        {"two sines", [](std::size_t i) {
             return 8000 * std::sin(2 * std::numbers::pi * 300 * i / 32000.0) + 5000 * std::sin(2 * std::numbers::pi * 2100 * i / 32000.0);
         }, 30},
        {"white noise", [&](std::size_t) { return gauss(rng); }, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_memories();
        std::vector<int16_t> x(n);
        for (std::size_t i = 0; i < n; i++) {
            // Gaussian samples with a deviation of 6000 can pass the 16-bit limits, and must be
            // clamped before the cast or they would wrap.
            x[i] = static_cast<int16_t>(std::clamp(std::lround(c.signal(i)), -32768l, 32767l));
        }
        const AdpcmTestEncoder encoder(x);
        // The codebook comes from the encoder built on this same signal, and the count is in
        // bytes, two for each sample.
        const auto decoded = decode(encoder.book(), encoder.encode(x), {{.count = 2 * n, .flags = 0x01}});
        const double snr = snr_db(x, decoded);
        RecordProperty(c.name, std::to_string(snr));
        EXPECT_GT(snr, c.min_snr);
    }
}

} // namespace
