// Voice output: the volume against a reference of the console's arithmetic, the pitch through
// the ratio table, the envelope's phases, and the order of the per-tick and between-tick updates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "sound_test.hpp"
#include "support/emulated_memory.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/seq_channel.hpp"

namespace us_test {
namespace {

// Drives the voice output routines on one channel record and checks what reaches the synthesizer.
// The fixture points the current-channel globals at that record, fills the pitch ratio table, and
// stubs the synthesizer's volume and pitch calls so their arguments can be read back. Tests write
// record fields and the global fade levels, run a routine, then compare the calls with a reference
// model or with fixed values. The last two tests stub the inner routines as well, to see which are
// called and in what order.
constexpr uint32_t cur_channel = us::ram::cur_seq_channel.addr, cur_index = us::ram::cur_seq_channel_index.addr;
constexpr uint32_t duck_a_level = us::ram::duck_a_level.addr, duck_a_step = us::ram::duck_a_step.addr;
constexpr uint32_t duck_b_level = us::ram::duck_b_level.addr, duck_b_step = us::ram::duck_b_step.addr;
constexpr uint32_t fade_a_level = us::ram::fade_a_level.addr, fade_a_step = us::ram::fade_a_step.addr;
constexpr uint32_t fade_b_level = us::ram::fade_b_level.addr, fade_b_step = us::ram::fade_b_step.addr;
constexpr uint32_t watched = us::ram::watched_sound.addr, watched_level = us::ram::watched_sound_level.addr,
                   watched_step = us::ram::watched_sound_step.addr;
constexpr uint32_t ratios = us::sound::ram::pitch_ratios;

// Channel record fields.
constexpr uint32_t dirty = 0x06, voice_stop = 0x0F, delay = 0x21, gate = 0x22, gate_ticks = 0x24, pitch = 0x28;
constexpr uint32_t vibrato_offset = 0x36, random_pitch = 0x38, volume = 0x3A, loop_a_volume = 0x40, loop_b_volume = 0x42;
constexpr uint32_t velocity = 0x48, env_phase = 0x49, env_level = 0x4A, env_steps = 0x4C;
constexpr uint32_t attack_time = 0x4E, decay_time = 0x50, sustain_time = 0x52, decay_depth = 0x54, release_time = 0x56;
constexpr uint32_t glide_ticks = 0x7D, vibrato_depth = 0x9A;
// Two halfwords sit at mod_value: the first is added to the pitch and the one at +2 scales the
// volume. The volume also reads its ramp at +2 of ramp_value.
constexpr uint32_t mod_value = 0xA8, ramp_value = 0xC6;
// What was last sent for this channel. Tests put values here that differ from the expected result,
// so that the next update has a change to send.
constexpr uint32_t last_pitch_ratio = 0xB0, last_volume = 0xB4, last_ramp = 0xB6;
constexpr uint32_t fade_level = 0xBE;

constexpr uint32_t c = 5; // the channel under test

// The console's arithmetic: 32-bit products wrap, right shifts are arithmetic.
int32_t wrap(int64_t x) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(x))); }

// Widths and signs match the memory each field is written to, so extreme values convert as they do
// there. The id may carry bit 0x8000, which is masked off before comparing, and `watched` says
// whether the watched sound is set to this id.
struct VolumeInputs {
    uint8_t velocity, phase, fade_level, duck_a, duck_b;
    int16_t loop_a, loop_b, modulation, ramp;
    uint16_t volume, env_level, env_steps, fade_a, fade_a_step, fade_b, fade_b_step, watched_level, watched_step;
    int8_t duck_a_step, duck_b_step;
    uint32_t id;
    bool watched;
};

// Shortens a ramp of t steps by f/256, but only from phase 2 on; attack and decay keep their
// length. Below 0x200 steps it is a plain product: 100 steps at f = 128 give 50. Longer ramps drop
// t and use k x f x 2, so 0x300 steps with k = 3 and f = 128 give 768.
int32_t reference_scale(const VolumeInputs& in, int32_t t, uint32_t f, int32_t k) {
    if (in.phase < 2) {
        return t;
    }
    f &= 0xFF;
    if (t < 0x200) {
        return wrap(int64_t{t} * f) >> 8;
    }
    // Only the low byte of k counts, read as signed. A step with high byte 0xFF makes k = 4 - 255
    // = -251, whose low byte is 5, while a high byte of 5 gives -1 and so 1. With k at most 127
    // the result is at most 127 x 255 x 2 = 64770, which still fits 16 bits.
    k = static_cast<int8_t>(k & 0xFF);
    return (k <= 0 ? 1 : k) * static_cast<int32_t>(f) * 2;
}

// The volume and ramp steps the driver must send for these inputs.
std::pair<int16_t, uint16_t> reference_volume(const VolumeInputs& in) {
    // The stages must keep this order: every shift drops low bits, and a ramp cut below 0x200 by
    // one stage takes the other branch of reference_scale in the next. This product may wrap: a
    // sum of 32934 times 0xFFFF passes 2^31, turns negative and ends as silence on the next line.
    int32_t v = wrap(int64_t{in.velocity + in.loop_a + in.loop_b} * in.volume);
    v = v > 0x7FFFFF ? 0x7FFF : v < 0 ? 0 : v >> 8;
    v = wrap(int64_t{v} * in.env_level) >> 8;
    int32_t t = in.env_steps;
    // Only the top is clamped. A modulation under -256 makes the volume negative, and it stays so:
    // 100 at -300 is 100 x -44 >> 8 = -18. That is why the result is a signed halfword.
    if (in.modulation != 0) {
        const int32_t p = wrap(int64_t{v} * (in.modulation + 256));
        v = p > 0x7FFFFF ? 0x7FFF : p >> 8;
    }
    if (in.ramp != 0) {
        // Division, not a shift, so it rounds towards zero: a ramp from -63 to 63 gives q = 0 and
        // leaves the volume alone. Full scale down, -32768, gives -512 and silence.
        const int32_t q = in.ramp / 64;
        v = q < -255 ? 0 : std::min(wrap(int64_t{v} * (q + 256)) >> 8, 0x7FFF);
    }
    // Zero means no fade here, not silence; the same holds for both fades and both ducks below.
    if (in.fade_level != 0) {
        v = wrap(int64_t{v} * in.fade_level) >> 8;
        t = reference_scale(in, t, in.fade_level, 2);
    }
    // Levels are fractions of 0x10000, so 0x8000 halves the volume. The ramp factor is passed
    // separately because the callers take it from different bytes of the level, and the step's
    // high byte sets k: a step of 0x0100 gives 3.
    const auto fade = [&](uint16_t level, uint16_t step, uint32_t factor) {
        v = static_cast<int16_t>(wrap(int64_t{level} * v) >> 16);
        t = reference_scale(in, t, factor, 4 - (step >> 8));
    };
    if (in.fade_a != 0) {
        fade(in.fade_a, in.fade_a_step, in.fade_a >> 8);
    }
    const uint32_t id = in.id & 0x7FFF;
    // Fade b and duck b touch only ids below 256, after the mask: 0x8000 | 20 counts as 20, while
    // 300 is left alone.
    if (id < 256) {
        if (in.fade_b != 0) {
            fade(in.fade_b, in.fade_b_step, in.fade_b >> 8);
        }
        if (in.duck_b != 0) {
            v = wrap(int64_t{v} * in.duck_b) >> 8;
            // The volume is ducked whenever the level is nonzero, but the ramp is shortened only
            // while the step is negative.
            if (in.duck_b_step < 0) {
                t = reference_scale(in, t, in.duck_b, 2);
            }
        }
    }
    // These four ids are exempt from duck a; other ids, on either side of 256, are subject to it.
    if (in.duck_a != 0 && id != 0x100 && id != 0x101 && id != 0x102 && id != 0x15A) {
        v = wrap(int64_t{v} * in.duck_a) >> 8;
        if (in.duck_a_step < 0) {
            t = reference_scale(in, t, in.duck_a, 1);
        }
    }
    // No test for zero here: a watched level of 0 does silence the sound. The ramp factor is the
    // low byte of the level, unlike fades a and b, so 0x8000 halves the volume yet gives a ramp of
    // 0 from phase 2 on.
    if (in.watched) {
        fade(in.watched_level, in.watched_step, in.watched_level & 0xFF);
    }
    return {static_cast<int16_t>(v), static_cast<uint16_t>(t)};
}

class VoiceOutput : public GameTest {
protected:
    VoiceOutput() {
        put_u32(cur_channel, channel(c));
        put_u8(cur_index, c);
        put_u32(us::os::ram::synth_handle, us::sound::ram::synth_globals); // the synthesizer handle
        // The pitch is held to 72 semitones, and interpolation also reads the entry above, so the
        // table must reach index 73.
        for (uint32_t s = 0; s < 74; s++) {
            put_f32(ratios + 4 * s, std::pow(2.0f, static_cast<float>(s) / 12.0f));
        }
    }
    std::vector<std::string> log;
    void record(const char* what) { log.emplace_back(what); }
    // Members, so they are in place before any test body runs and stay until the fixture is
    // destroyed. Their call lists grow over a whole test, which is why the tests look at the last
    // call or at the change in the count.
    support::RoutineStub set_volume{fn::synth_set_volume};
    support::RoutineStub set_pitch{fn::synth_set_pitch};
};

TEST_F(VoiceOutput, VolumeFollowsTheConsolesArithmeticOverRandomInputs) {
    // A fixed seed, so that a failing case number names the same inputs on the next run.
    std::mt19937 rng(12);
    const auto any = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Mostly quiet inputs, sometimes extreme ones (large loop offsets overflow the first product).
    const auto often_zero = [&](int lo, int hi) { return any(0, 2) == 0 ? 0 : any(lo, hi); };
    // Chosen for the branches on the id: below 256, above it, two of the ids exempt from duck a,
    // and one with the top bit set. The index drawn below must cover exactly these seven entries.
    const uint32_t ids[] = {20, 200, 300, 0x100, 0x15A, 0x8000 | 20, 700};
    for (int i = 0; i < 3000; i++) {
        VolumeInputs in{};
        in.velocity = static_cast<uint8_t>(any(0, 127));
        in.loop_a = static_cast<int16_t>(any(0, 3) == 0 ? any(-32768, 32767) : any(-40, 40));
        in.loop_b = static_cast<int16_t>(any(0, 3) == 0 ? any(-32768, 32767) : any(-40, 40));
        in.volume = static_cast<uint16_t>(any(0, 0xFFFF));
        in.env_level = static_cast<uint16_t>(any(0, 0x100));
        // A quarter of the cases start at 0x200 or more, to reach the long-ramp branch as well as
        // the proportional one.
        in.env_steps = static_cast<uint16_t>(any(0, 3) == 0 ? any(0x200, 0xFFFF) : any(0, 0x1FF));
        in.phase = static_cast<uint8_t>(any(0, 3));
        in.modulation = static_cast<int16_t>(often_zero(-300, 300));
        in.ramp = static_cast<int16_t>(often_zero(-32768, 32767));
        in.fade_level = static_cast<uint8_t>(often_zero(1, 255));
        in.fade_a = static_cast<uint16_t>(often_zero(1, 0xFFFF));
        in.fade_a_step = static_cast<uint16_t>(any(0, 0xFFFF));
        in.fade_b = static_cast<uint16_t>(often_zero(1, 0xFFFF));
        in.fade_b_step = static_cast<uint16_t>(any(0, 0xFFFF));
        in.duck_a = static_cast<uint8_t>(often_zero(1, 255));
        in.duck_b = static_cast<uint8_t>(often_zero(1, 255));
        in.duck_a_step = static_cast<int8_t>(any(-4, 4));
        in.duck_b_step = static_cast<int8_t>(any(-4, 4));
        in.id = ids[any(0, 6)];
        in.watched = any(0, 3) == 0;
        in.watched_level = static_cast<uint16_t>(any(0, 0xFFFF));
        in.watched_step = static_cast<uint16_t>(any(0, 0xFFFF));

        put_u32(channel(c), in.id);
        put_u8(channel(c) + velocity, in.velocity);
        put_u16(channel(c) + loop_a_volume, static_cast<uint16_t>(in.loop_a));
        put_u16(channel(c) + loop_b_volume, static_cast<uint16_t>(in.loop_b));
        put_u16(channel(c) + volume, in.volume);
        put_u16(channel(c) + env_level, in.env_level);
        put_u16(channel(c) + env_steps, in.env_steps);
        put_u8(channel(c) + env_phase, in.phase);
        put_u16(channel(c) + mod_value + 2, static_cast<uint16_t>(in.modulation));
        put_u16(channel(c) + ramp_value + 2, static_cast<uint16_t>(in.ramp));
        put_u8(channel(c) + fade_level, in.fade_level);
        put_u16(fade_a_level, in.fade_a);
        put_u16(fade_a_step, in.fade_a_step);
        put_u16(fade_b_level, in.fade_b);
        put_u16(fade_b_step, in.fade_b_step);
        put_u8(duck_a_level, in.duck_a);
        put_u8(duck_a_step, static_cast<uint8_t>(in.duck_a_step));
        put_u8(duck_b_level, in.duck_b);
        put_u8(duck_b_step, static_cast<uint8_t>(in.duck_b_step));
        // 0x7FFF matches none of the ids above, so the unwatched cases cannot be taken for watched
        // ones.
        put_u16(watched, static_cast<uint16_t>(in.watched ? in.id & 0x7FFF : 0x7FFF));
        put_u16(watched_level, in.watched_level);
        put_u16(watched_step, in.watched_step);
        put_u8(channel(c) + dirty, 1);
        // Something the driver never sends, so that every case makes a call.
        put_u16(channel(c) + last_volume, 0x8000);
        put_u16(channel(c) + last_ramp, 0xABCD);
        const auto [v, t] = reference_volume(in);
        // If the expected pair equals the markers just stored, the driver would see no change and
        // send nothing, so the case can't be judged.
        if (v == static_cast<int16_t>(0x8000) && t == 0xABCD) {
            continue;
        }
        const std::size_t calls = set_volume.call_count();
        run(fn::apply_channel_volume);
        ASSERT_EQ(set_volume.call_count(), calls + 1) << "case " << i;
        const auto& call = set_volume.calls().back();
        ASSERT_EQ(static_cast<int16_t>(call.arg(2)), v) << "case " << i;
        // The ramp goes out as steps times 5000. The product is unsigned, and even 0xFFFF x 5000
        // fits in 32 bits.
        ASSERT_EQ(call.arg(3), uint32_t{t} * 5000) << "case " << i;
        EXPECT_EQ(call.arg(1), us::ram::seq_voices + 28 * c);
        EXPECT_EQ(u8(channel(c) + dirty) & 1, 0u);
        // The same again sends nothing.
        run(fn::apply_channel_volume);
        ASSERT_EQ(set_volume.call_count(), calls + 1) << "case " << i;
    }
}

TEST_F(VoiceOutput, TheVolumeCasesOfTheDriver) {
    put_u32(channel(c), 300);
    put_u8(channel(c) + velocity, 127);
    put_u16(channel(c) + volume, 0x7F00);
    put_u16(channel(c) + env_level, 0x100);
    run(fn::apply_channel_volume);
    // 127 x 0x7F00 >> 8 = 16129, and an envelope level of 0x100 is full scale and leaves it
    // unchanged.
    EXPECT_EQ(static_cast<int16_t>(set_volume.calls().back().arg(2)), 16129);
    // A release of 100 steps under fade b at half level takes 50; one of 0x300 takes k x 128 x 2.
    put_u32(channel(c), 20);
    // The ramp is scaled only from phase 2 on, and fade b only reaches ids below 256, hence the
    // phase and the new id.
    put_u8(channel(c) + env_phase, 3);
    put_u16(fade_b_level, 0x8000);
    put_u16(fade_b_step, 0x0100);
    for (const auto& [steps, ramp] : {std::pair<uint16_t, uint32_t>{100, 50}, {0x300, 3 * 128 * 2}}) {
        put_u16(channel(c) + env_steps, steps);
        run(fn::apply_channel_volume);
        // The volume is 16129 halved to 8064 in both passes, so the second call differs from the
        // first in its ramp alone.
        EXPECT_EQ(set_volume.calls().back().arg(3), ramp * 5000) << steps;
    }
}

TEST_F(VoiceOutput, PitchSumsAreHeldInTheTableAndSentOnlyOnAChange) {
    const struct {
        int32_t pitch;
        int16_t vibrato, modulation;
        uint16_t random;
        float ratio;
    } cases[] = {
        {-5, 0, 0, 0, 1.0f},
        {0x5000, 0, 0, 0, std::pow(2.0f, 72.0f / 12.0f)},
        {60 * 256, 0, 0, 0, std::pow(2.0f, 5.0f)},
        {60 * 256 + 0x40, -0x20, 0x10, 0x10, 0},
        {0x4700, 0x80, 0, 0x7F, 0},
    };
    // The sums are clamped to 0..0x4800: -5 gives ratio 1 and 0x5000 gives entry 72, which is 64.
    // The last two cases leave the ratio at 0 to have it worked out below; the final sum, 0x47FF,
    // is the highest that still interpolates.
    for (const auto& k : cases) {
        put_u32(channel(c) + pitch, static_cast<uint32_t>(k.pitch));
        put_u16(channel(c) + vibrato_offset, static_cast<uint16_t>(k.vibrato));
        put_u16(channel(c) + mod_value, static_cast<uint16_t>(k.modulation));
        put_u16(channel(c) + random_pitch, k.random);
        put_u8(channel(c) + dirty, 2);
        // NaN compares unequal to everything, itself included, so the first call has to send
        // whatever the ratio.
        put_f32(channel(c) + last_pitch_ratio, std::nanf(""));
        run(fn::apply_channel_pitch);
        const int32_t p = std::clamp(k.pitch + k.vibrato + k.modulation + k.random, 0, 0x4800);
        const float lo = std::pow(2.0f, static_cast<float>(p >> 8) / 12.0f);
        const float hi = std::pow(2.0f, static_cast<float>((p >> 8) + 1) / 12.0f);
        // Linear between two table entries, not a true power of two. For 0x3C40 it is a quarter of
        // the way from entry 60 (32) to entry 61 (about 33.90), or about 32.476.
        const float want = k.ratio != 0 ? k.ratio : ((static_cast<float>(p & 0xFF) * (hi - lo)) * (1.0f / 256)) + lo;
        ASSERT_FALSE(set_pitch.calls().empty());
        EXPECT_FLOAT_EQ(std::get<2>(set_pitch.calls().back().args<uint32_t, uint32_t, float>()), want) << k.pitch;
        // Only bit 2 was set, so clearing the pitch's own bit leaves the whole byte zero.
        EXPECT_EQ(u8(channel(c) + dirty), 0u);
        const std::size_t calls = set_pitch.call_count();
        run(fn::apply_channel_pitch);
        EXPECT_EQ(set_pitch.call_count(), calls) << "an unchanged ratio is not sent again";
    }
}

TEST_F(VoiceOutput, TheEnvelopeSendsOneVolumeCallPerPhaseWithItsLength) {
    put_u32(channel(c), 300);
    put_u8(channel(c) + velocity, 100);
    put_u16(channel(c) + volume, 0x100);
    put_u16(channel(c) + attack_time, 10);
    put_u16(channel(c) + decay_time, 20);
    put_u16(channel(c) + decay_depth, 0x40);
    put_u16(channel(c) + sustain_time, 30);
    put_u16(channel(c) + release_time, 40);
    // No phase has this length, so the first call, with a ramp of 0, counts as a change.
    put_u16(channel(c) + last_ramp, 0xFFFF);
    run(fn::start_channel_envelope);
    // Runs the whole attack and decay and 5 of the sustain's 30 steps, so the release arrives in
    // the middle of a ramp.
    for (int s = 0; s < 10 + 20 + 5; s++) {
        run(fn::step_channel_envelope);
    }
    run(fn::release_channel_note);
    std::vector<std::pair<int32_t, uint32_t>> sent;
    for (const auto& call : set_volume.calls()) {
        sent.emplace_back(static_cast<int16_t>(call.arg(2)), call.arg(3) / 5000);
    }
    // Volume 100: an eighth at once, full over the attack, less the depth over the decay, silent
    // over the sustain; the release from where the sustain had got to.
    const std::vector<std::pair<int32_t, uint32_t>> phases{{100 * 0x20 >> 8, 0}, {100, 10}, {100 * 0xC0 >> 8, 20}, {0, 30}, {0, 40}};
    EXPECT_EQ(sent, phases);
    EXPECT_EQ(u8(channel(c) + env_phase), 3u);
    // No attack and no decay: straight to the sustain in the same call.
    put_u16(channel(c) + attack_time, 0);
    put_u16(channel(c) + decay_depth, 0);
    // With no sustain time the level holds at 0x100 instead of falling to silence, as the checks
    // below expect.
    put_u16(channel(c) + sustain_time, 0);
    put_u8(channel(c) + env_phase, 0);
    run(fn::start_channel_envelope);
    EXPECT_EQ(u8(channel(c) + env_phase), 2u);
    EXPECT_EQ(u16(channel(c) + env_level), 0x100u);
    EXPECT_EQ(static_cast<int16_t>(set_volume.calls().back().arg(2)), 100);
    // A cut fades in one step and has the voice stopped by the next step's countdown.
    run(fn::cut_channel_note);
    // One step of 5000.
    EXPECT_EQ(set_volume.calls().back().arg(3), 5000u);
    EXPECT_EQ(u8(channel(c) + voice_stop), 1u);
}

TEST_F(VoiceOutput, TickAndBetweenTickUpdatesInTheirOrder) {
    const std::pair<recomp::fn_addr, const char*> named[] = {
        {fn::tick_glide, "tick glide"},     {fn::tick_vibrato, "tick vibrato"},  {fn::step_glide, "step glide"},
        {fn::step_vibrato, "step vibrato"}, {fn::apply_channel_pitch, "pitch"}, {fn::cut_channel_note, "cut"},
        {fn::release_channel_note, "release"}, {fn::step_channel_envelope, "envelope"},
        {fn::apply_channel_volume, "volume"}, {fn::refresh_channel_volume_if_fading, "refresh"},
    };
    // Held by pointer, so that growing the vector moves the pointers and leaves each stub where it
    // was built. They are destroyed at the end of the test, before the log they write to.
    std::vector<std::unique_ptr<support::RoutineStub>> owned;
    for (const auto& [at, name] : named) {
        owned.push_back(std::make_unique<support::RoutineStub>(at, [this, name](uint8_t*, recomp_context*) { record(name); }));
    }
    // On a tick, a delay of 1 cuts the note, and gate ticks of 1 release it; either ends the
    // update, so no envelope or volume call follows even with steps left. A gate of 0 turns both
    // off. Between ticks the same counters at 1 do neither, and a channel with nothing changed is
    // not refreshed.
    const struct {
        const char* name;
        bool tick;
        uint8_t dirty, gate, delay, gate_ticks;
        uint16_t env_steps;
        std::vector<std::string> calls;
    } cases[] = {
        {"a tick with everything moving", true, 3, 0x40, 5, 3, 7, {"tick glide", "tick vibrato", "pitch", "envelope", "volume"}},
        {"the tick before the next event cuts", true, 0, 0x40, 1, 3, 7, {"tick glide", "tick vibrato", "cut"}},
        {"the gate runs out: release", true, 0, 0x40, 5, 1, 7, {"tick glide", "tick vibrato", "release"}},
        {"a tied note is never cut nor released", true, 0, 0, 1, 0, 0, {"tick glide", "tick vibrato", "refresh"}},
        {"between ticks", false, 3, 0x40, 1, 1, 7, {"step glide", "step vibrato", "pitch", "envelope", "volume"}},
        {"between ticks, nothing changed", false, 0, 0x40, 1, 1, 0, {"step glide", "step vibrato"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        log.clear();
        // Both must be nonzero for the glide and vibrato calls to be expected. All the fields are
        // written again for each case, since an update may count them down.
        put_u8(channel(c) + glide_ticks, 2);
        put_u16(channel(c) + vibrato_depth, 9);
        // Bit 1 asks for a volume update and bit 2 for a pitch update, so 3 asks for both. The
        // stubs don't clear them.
        put_u8(channel(c) + dirty, k.dirty);
        put_u8(channel(c) + gate, k.gate);
        put_u8(channel(c) + delay, k.delay);
        put_u8(channel(c) + gate_ticks, k.gate_ticks);
        put_u16(channel(c) + env_steps, k.env_steps);
        run(k.tick ? fn::update_channel_on_tick : fn::update_channel_between_ticks);
        EXPECT_EQ(log, k.calls);
    }
}

// Duck a and fade a count for id 300, duck b and fade b only for ids below 256, and the watched
// sound only when its id matches. The ducks are judged by their step, the fades by their level. So
// a duck b step of 4 refreshes id 20 but not 300.
TEST_F(VoiceOutput, AQuietChannelIsRefreshedOnlyWhileSomethingFadesIt) {
    support::RoutineStub volume_out{fn::apply_channel_volume};
    const struct {
        uint32_t id;
        int8_t duck_a, duck_b;
        uint16_t fade_a, fade_b, watched_id;
        bool refreshed;
    } cases[] = {{300, 0, 0, 0, 0, 0, false}, {300, -4, 0, 0, 0, 0, true},  {300, 0, 0, 0x100, 0, 0, true},
                 {300, 0, 4, 0, 0x100, 0, false}, {20, 0, 4, 0, 0, 0, true}, {20, 0, 0, 0, 0x100, 0, true},
                 {300, 0, 0, 0, 0, 300, true}};
    for (const auto& k : cases) {
        // The stub counts over the whole table, so each case is judged by the difference.
        const std::size_t before = volume_out.call_count();
        put_u32(channel(c), k.id);
        put_u8(duck_a_step, static_cast<uint8_t>(k.duck_a));
        put_u8(duck_b_step, static_cast<uint8_t>(k.duck_b));
        put_u16(fade_a_level, k.fade_a);
        put_u16(fade_b_level, k.fade_b);
        // Written for every case: the 0 used in most of them matches neither 20 nor 300 and so
        // clears the previous match.
        put_u16(watched, k.watched_id);
        run(fn::refresh_channel_volume_if_fading);
        EXPECT_EQ(volume_out.call_count() - before, k.refreshed ? 1u : 0u) << k.id;
    }
}

} // namespace
} // namespace us_test
