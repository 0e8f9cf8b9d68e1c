// Envelope mixer against the scalar model of its ramps, gains and mixing.
#include <gtest/gtest.h>

#include <random>

#include "librecomp/rsp.hpp"
#include "recomp_rsp/asp_main.hpp"
#include "support/audio_task_test.hpp"
#include "support/scalar_models.hpp"

namespace {

using namespace rsp_test;
using rsp_model::EnvelopeState;

// The 40-word state record sits at the test data address, so a test can plant a record before a
// run and read back what ENVMIXER stored after it.
constexpr uint32_t state_vaddr = data_vaddr;
constexpr uint32_t in = 0x600;
// The buffers lie back to back: 0x140 bytes are 160 samples, so 0x800 + 0x140 = 0x940 and so on up
// to 0xD00. A write past the end of one output lands in the next and shows up in its comparison.
constexpr uint32_t outputs[4] = {0x800, 0x940, 0xA80, 0xBC0}; // dry left, dry right, wet left, wet right
constexpr std::size_t buffer_samples = 160;

// Entries 0 to 2 of params are the left target, rate whole and rate fraction, 3 to 5 the same for
// the right, and 6 and 7 the two amounts. The start volumes stay outside the array because they
// are not part of the saved record.
struct Envelope {
    int16_t left_start = 0, right_start = 0;
    std::array<int16_t, 8> params{}; // targets, rates, amounts as SETVOL stores them
};

// The lambda goes through uint16_t so that a negative value cannot spill into the upper half of a
// packed word. A rate of whole 1 and fraction -1 packs to 0x0001FFFF; plain sign extension would
// turn it into 0xFFFFFFFF.
std::vector<Cmd> setvol_commands(const Envelope& e) {
    const auto u = [](int16_t v) { return static_cast<uint32_t>(static_cast<uint16_t>(v)); };
    return {cmd::setvol(0x06, u(e.left_start), 0), cmd::setvol(0x04, u(e.right_start), 0),
            cmd::setvol(0x02, u(e.params[0]), (u(e.params[1]) << 16) | u(e.params[2])),
            cmd::setvol(0x00, u(e.params[3]), (u(e.params[4]) << 16) | u(e.params[5])),
            cmd::setvol(0x08, u(e.params[6]), u(e.params[7]))};
}

// Flattens the model's state into the record layout in RDRAM: words 0-7 left whole, 8-15 left
// fraction, 16-23 right whole, 24-31 right fraction, 32-39 params. It must stay the exact inverse
// of state_from, or runs that continue from a record compare the wrong words.
std::vector<int16_t> state_words(const EnvelopeState& s) {
    std::vector<int16_t> w;
    for (const auto* v : {&s.left, &s.right}) {
        w.insert(w.end(), v->whole, v->whole + 8);
        for (uint16_t f : v->fraction) {
            w.push_back(static_cast<int16_t>(f));
        }
    }
    w.insert(w.end(), s.params.begin(), s.params.end());
    return w;
}

// The words are indexed without a check, so the vector must hold at least 40 of them.
EnvelopeState state_from(const std::vector<int16_t>& w) {
    EnvelopeState s{};
    for (unsigned i = 0; i < 8; i++) {
        s.left.whole[i] = w[i];
        s.left.fraction[i] = static_cast<uint16_t>(w[8 + i]);
        s.right.whole[i] = w[16 + i];
        s.right.fraction[i] = static_cast<uint16_t>(w[24 + i]);
        s.params[i] = w[32 + i];
    }
    return s;
}

// Tests keep host copies in `buffers`, write them to the image with put_buffers, run mix, and
// compare output with model. The input takes index 0 of `buffers`, so output(k) belongs to
// buffers[k + 1].
class EnvelopeMixer : public AudioTaskTest {
protected:
    void SetUp() override {
        AudioTaskTest::SetUp();
        buffers.assign(5, std::vector<int16_t>(buffer_samples, 0));
    }
    void fill_random(std::mt19937& rng) {
        for (auto& b : buffers) {
            for (auto& v : b) {
                v = static_cast<int16_t>(rng());
            }
        }
    }
    // Has to come after the buffers are filled and before mix. Runs start from the image, so a
    // second run without another call here sees the same untouched input and outputs.
    void put_buffers() {
        const uint32_t at[5] = {in, outputs[0], outputs[1], outputs[2], outputs[3]};
        for (unsigned k = 0; k < 5; k++) {
            for (std::size_t i = 0; i < buffers[k].size(); i++) {
                image.set_u16(at[k] + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(buffers[k][i]));
            }
        }
    }
    // Runs one ENVMIXER over the buffers from sample `offset` on.
    void mix(const Envelope& e, uint32_t flags, int32_t count, uint32_t offset = 0) {
        // The SETVOL commands go first because an A_INIT mix builds its ramps from them. The
        // offset is in samples but the count is in bytes; a negative count travels as its low 16
        // bits, so -16 is sent as 0xFFF0.
        std::vector<Cmd> list = setvol_commands(e);
        const uint32_t b = 2 * offset;
        list.push_back(cmd::setbuff(in + b, outputs[0] + b, static_cast<uint16_t>(count)));
        list.push_back(cmd::setbuff_aux(outputs[1] + b, outputs[2] + b, outputs[3] + b));
        list.push_back(cmd::envmixer(flags, phys(state_vaddr)));
        // A fatal assertion in a helper leaves only the helper, so the calling test still goes on
        // to its own comparisons.
        ASSERT_EQ(run(list), recomp::asp_exit_done);
    }
    std::vector<int16_t> output(unsigned k) const { return dmem_samples(outputs[k], buffer_samples); }

    // The model's view of the same mix, on copies of the buffers.
    std::vector<std::vector<int16_t>> model(EnvelopeState& s, const Envelope& e, bool init, bool aux, int32_t count,
                                            std::vector<std::vector<int16_t>> b, std::size_t offset = 0) const {
        // The buffers come in by value and leave as the expected result, so `buffers` keeps the
        // original samples, while `s` is advanced in place for the record comparison. Null wet
        // pointers leave b[3] and b[4] as they were, which is what a run without the aux flag must
        // show.
        rsp_model::envelope_mix(s, init, e.left_start, e.right_start, e.params, b[0].data() + offset, count,
                                {b[1].data() + offset, b[2].data() + offset, aux ? b[3].data() + offset : nullptr,
                                 aux ? b[4].data() + offset : nullptr});
        return b;
    }

    std::vector<std::vector<int16_t>> buffers; // input, then the four outputs
};

// Mixes small whole rates, which hold, grow, shrink or flip the volume, with one from the full
// 16-bit range. The right start volume stays within 0 to 0x7FFF, while the left one may be
// negative.
Envelope random_envelope(std::mt19937& rng) {
    Envelope e;
    e.left_start = static_cast<int16_t>(rng());
    e.right_start = static_cast<int16_t>(rng() % 0x8000);
    const int16_t rate_wholes[] = {0, 1, 2, -1, static_cast<int16_t>(rng())};
    for (unsigned ch = 0; ch < 2; ch++) {
        e.params[3 * ch] = static_cast<int16_t>(rng());
        e.params[3 * ch + 1] = rate_wholes[rng() % 5];
        e.params[3 * ch + 2] = static_cast<int16_t>(rng());
    }
    e.params[6] = static_cast<int16_t>(rng());
    e.params[7] = static_cast<int16_t>(rng());
    return e;
}

TEST_F(EnvelopeMixer, MatchesTheScalarModel) {
    std::mt19937 rng(555);
    for (int trial = 0; trial < 200; trial++) {
        SCOPED_TRACE(trial);
        reset_memories();
        fill_random(rng);
        put_buffers();
        const Envelope e = random_envelope(rng);
        // The periods 2, 5 and 7 share no factor, so every combination of init, aux and count kind
        // comes up within 70 trials.
        const bool init = trial % 2 == 0;
        const bool aux = trial % 5 != 0;
        // The cast comes before the minus sign, as negating the unsigned remainder would wrap.
        // Every seventh count is 0 to -39; the others run from 0 to 320 bytes, which is the full
        // 160 samples.
        const int32_t count = trial % 7 == 0 ? -static_cast<int32_t>(rng() % 40) : static_cast<int32_t>(rng() % 321);
        EnvelopeState s{};
        if (!init) {
            // Without A_INIT both sides must start from the same record. Its params words are
            // random too, and they steer the ramp in place of the SETVOL values.
            std::vector<int16_t> record(40);
            for (auto& w : record) {
                w = static_cast<int16_t>(rng());
            }
            set_ram_samples(state_vaddr, record);
            s = state_from(record);
        }
        // The model runs before the comparisons because it also moves `s` to the state that the
        // saved record must equal.
        const auto want = model(s, e, init, aux, count, buffers);
        mix(e, (init ? 0x01 : 0) | (aux ? 0x08 : 0), count);
        for (unsigned k = 0; k < 4; k++) {
            ASSERT_EQ(output(k), want[k + 1]) << "output " << k;
        }
        ASSERT_EQ(ram_samples(state_vaddr, 40), state_words(s));
    }
}

TEST_F(EnvelopeMixer, FollowsTheImageConstantsWhateverTheirValues) {
    // The output weight K, the start weights and the step fractions come from the image.
    std::mt19937 rng(556);
    for (int trial = 0; trial < 60; trial++) {
        SCOPED_TRACE(trial);
        reset_memories();
        // The image keeps its changes across trials, so it is rebuilt before new constants go in.
        image = DataImage::usual();
        rsp_model::EnvelopeConstants k;
        k.weight = static_cast<int16_t>(rng());
        image.set_u16(0x00C, static_cast<uint16_t>(k.weight));
        for (unsigned i = 0; i < 8; i++) {
            // Even trials use the full 16-bit range, odd ones only -2 to 2. The subtraction is
            // unsigned, but the narrowing brings it back: 0 - 2 keeps the low bits 0xFFFE, which
            // is -2.
            k.start_weights[i] = static_cast<int16_t>(trial % 2 == 0 ? rng() : rng() % 5 - 2);
            k.step_fractions[i] = static_cast<uint16_t>(rng());
            image.set_u16(0x050 + 2 * i, static_cast<uint16_t>(k.start_weights[i]));
            image.set_u16(0x0B0 + 2 * i, k.step_fractions[i]);
        }
        fill_random(rng);
        put_buffers();
        const Envelope e = random_envelope(rng);
        const int32_t count = static_cast<int32_t>(16 + rng() % 160);
        EnvelopeState s{};
        // The model is called directly here because the fixture's helper does not pass constants
        // on. The flags 0x09 below are init plus aux, so `s` may start at zero.
        auto want = buffers;
        rsp_model::envelope_mix(s, true, e.left_start, e.right_start, e.params, want[0].data(), count,
                                {want[1].data(), want[2].data(), want[3].data(), want[4].data()}, k);
        mix(e, 0x09, count);
        for (unsigned k_out = 0; k_out < 4; k_out++) {
            ASSERT_EQ(output(k_out), want[k_out + 1]) << "output " << k_out;
        }
        ASSERT_EQ(ram_samples(state_vaddr, 40), state_words(s));
    }
}

TEST_F(EnvelopeMixer, TwoCommandsContinueLikeOne) {
    std::mt19937 rng(9);
    for (int trial = 0; trial < 20; trial++) {
        SCOPED_TRACE(trial);
        reset_memories();
        fill_random(rng);
        put_buffers();
        const Envelope e = random_envelope(rng);
        // The half is 32 to 160 bytes in whole 16-byte blocks, so the first command never runs
        // over into the second one's samples, and two halves fit in the 320-byte buffer.
        const int32_t half = 16 * static_cast<int32_t>(2 + rng() % 9); // A_INIT makes at least two blocks
        mix(e, 0x09, 2 * half);
        std::vector<std::vector<int16_t>> once;
        for (unsigned k = 0; k < 4; k++) {
            once.push_back(output(k));
        }
        const auto once_record = ram_samples(state_vaddr, 40);

        // Both halves in one task, so the second sees the first's output; a SETVOL between them
        // changes nothing, as the ramp runs on the record.
        const Envelope other = random_envelope(rng);
        std::vector<Cmd> list = setvol_commands(e);
        list.push_back(cmd::setbuff(in, outputs[0], static_cast<uint16_t>(half)));
        list.push_back(cmd::setbuff_aux(outputs[1], outputs[2], outputs[3]));
        list.push_back(cmd::envmixer(0x09, phys(state_vaddr)));
        for (const Cmd& c : setvol_commands(other)) {
            list.push_back(c);
        }
        // This is a byte offset, unlike the sample offset of mix: a half of 32 bytes covers
        // samples 0-15, and the second command starts at sample 16.
        const uint32_t b = static_cast<uint32_t>(half);
        list.push_back(cmd::setbuff(in + b, outputs[0] + b, static_cast<uint16_t>(half)));
        list.push_back(cmd::setbuff_aux(outputs[1] + b, outputs[2] + b, outputs[3] + b));
        list.push_back(cmd::envmixer(0x08, phys(state_vaddr)));
        ASSERT_EQ(run(list), recomp::asp_exit_done);
        for (unsigned k = 0; k < 4; k++) {
            EXPECT_EQ(output(k), once[k]) << "output " << k;
        }
        // Matching the whole record also shows that the params saved by the first command survive
        // the SETVOL commands of `other`.
        EXPECT_EQ(ram_samples(state_vaddr, 40), once_record);
    }
}

// A block is 8 samples, or 16 bytes, and counts round up: 8 bytes still give 8 samples. At least
// one block runs even for 0 or -16, and at least two with A_INIT.
TEST_F(EnvelopeMixer, BlockCountsFollowTheCount) {
    const struct {
        uint32_t flags;
        int32_t count;
        std::size_t samples;
    } cases[] = {{0x08, 32, 16}, {0x08, 8, 8}, {0x08, 0, 8}, {0x08, -16, 8}, {0x09, 16, 16}, {0x09, 0, 16}};
    Envelope e;
    e.left_start = e.right_start = 0x4000;
    // Rate 1.0 below the target holds the volume, so a constant input into zeroed outputs marks
    // each mixed sample by a nonzero value.
    e.params = {0x7FFF, 1, 0, 0x7FFF, 1, 0, 0x7FFF, 0x7FFF};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.count);
        reset_memories();
        buffers[0].assign(buffer_samples, 1000);
        for (unsigned k = 1; k < 5; k++) {
            buffers[k].assign(buffer_samples, 0);
        }
        put_buffers();
        EnvelopeState record{};
        for (unsigned i = 0; i < 8; i++) {
            record.left.whole[i] = 0x4000;
        }
        record.params = e.params;
        set_ram_samples(state_vaddr, state_words(record));
        mix(e, c.flags, c.count);
        const auto dry_left = output(0);
        // Looks at 24 samples, one block more than the largest expected 16, to catch a block too
        // many.
        for (std::size_t i = 0; i < 24; i++) {
            EXPECT_EQ(dry_left[i] != 0, i < c.samples) << i;
        }
    }
}

TEST_F(EnvelopeMixer, WithoutAuxTheWetBuffersStayAndTheScratchVectorTakesTheResults) {
    std::mt19937 rng(4);
    fill_random(rng);
    put_buffers();
    Envelope e = random_envelope(rng);
    // A fixed nonzero wet amount keeps the check on the scratch vector from depending on the
    // random draw.
    e.params[7] = 0x4000;
    mix(e, 0x01, 64);
    EXPECT_EQ(output(2), buffers[3]);
    EXPECT_EQ(output(3), buffers[4]);
    EXPECT_NE(dmem_samples(0xFE0, 8), std::vector<int16_t>(8, 0));
}

TEST_F(EnvelopeMixer, RampsHoldAtTheirTargets) {
    const struct {
        const char* name;
        int16_t start, target, rate_whole;
        uint16_t rate_fraction;
        int16_t settles_at;
    } cases[] = {
        {"rising 1.5 stops at the target", 0x100, 0x3000, 1, 0x8000, 0x3000},
        {"rate 1.0 keeps a volume below the target", 0x1234, 0x3000, 1, 0, 0x1234},
        {"rate 1.0 limits a volume above the target", 0x5000, 0x3000, 1, 0, 0x3000},
        {"falling 0.5 is held from below", 0x7000, 0x0800, 0, 0x8000, 0x0800},
        {"rising never lets a negative volume through", -5, 0x3000, 1, 0x0100, 0x3000},
    };
    // A rate is a factor with a 16-bit fraction, so whole 1 and fraction 0x8000 mean 1.5. At 0.5,
    // 0x7000 goes through 0x3800, 0x1C00 and 0x0E00; the next value, 0x0700, is under the target
    // and is held at 0x0800.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_memories();
        Envelope e;
        e.left_start = e.right_start = c.start;
        e.params = {c.target, c.rate_whole, static_cast<int16_t>(c.rate_fraction), c.target, c.rate_whole,
                    static_cast<int16_t>(c.rate_fraction), 0x7FFF, 0};
        // The full 320 bytes give the slowest ramp here time to settle. Both channels get the same
        // values, so checking the left volumes is enough.
        mix(e, 0x09, 320);
        const auto record = ram_samples(state_vaddr, 8);
        EXPECT_EQ(record, std::vector<int16_t>(8, c.settles_at));
    }
}

TEST_F(EnvelopeMixer, OnlyTheIntegerPartOfAVolumeReachesTheGains) {
    Envelope e;
    e.params = {0x7FFF, 1, 0, 0x7FFF, 1, 0, 0x6000, 0x2000};
    std::vector<std::vector<int16_t>> results;
    // As a fraction word, -1 is 0xFFFF, so the volumes are 0x3FFF.0000 and 0x3FFF.FFFF. Rounding
    // would lift the second to 0x4000 and change the gain.
    for (int16_t fraction : {int16_t(0), int16_t(-1)}) {
        reset_memories();
        buffers[0].assign(buffer_samples, 12345);
        put_buffers();
        std::vector<int16_t> record(40, 0);
        for (unsigned i = 0; i < 8; i++) {
            record[i] = record[16 + i] = 0x3FFF;
            record[8 + i] = record[24 + i] = fraction;
            record[32 + i] = e.params[i];
        }
        set_ram_samples(state_vaddr, record);
        // No A_INIT, so that the volumes come from the record with their fractions; rate 1.0 then
        // keeps them there.
        mix(e, 0x08, 64);
        results.push_back(output(0));
    }
    EXPECT_EQ(results[0], results[1]);
}

} // namespace
