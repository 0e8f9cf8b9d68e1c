// The sound step: start-up, the order of its work, and the driver's three request lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/seq_channel.hpp"

namespace us_test {
namespace {

constexpr uint32_t player = us::sound::ram::sound_player;
constexpr uint32_t countdown = us::sound::ram::startup_countdown.addr;
constexpr uint32_t step_count = us::ram::sound_step_count.addr;
constexpr uint32_t modifiers = us::sound::ram::request_modifiers;
constexpr uint32_t current = current_request;

// The pieces of the step are recorded by name in one log, so a test can compare both which of them
// ran and in what order.
class SoundStep : public GameTest {
protected:
    SoundStep() {
        // The order of this list matters: the tests pick calls.stub(2), the streamed bank effect,
        // and calls.stub(7), the channel modulation, by position. A new entry belongs at the end.
        for (const auto& [routine, name] : std::vector<std::pair<recomp::fn_addr, std::string>>{
                 {fn::resume_saved_sequence, "resume"},
                 {fn::start_pending_sequence, "start"},
                 {fn::start_streamed_bank_effect, "streamed"},
                 {fn::run_variant_requests, "variants"},
                 {fn::clear_stored_sound_requests, "stored"},
                 {fn::dispatch_sound_requests, "dispatch"},
                 {fn::dispatch_secondary_requests, "secondary"},
                 {fn::queue_channel_modulation, "modulate"},
                 {fn::update_crowd_level, "crowd"},
                 {fn::step_sequence_player, "player"},
                 {fn::init_sound_channels, "channels"}}) {
            calls.add(routine, name);
        }
        // The state-flag test answers as the case says; its calls are counted apart.
        calls.add(fn::test_state_flag_13, "flag13").does([this](uint8_t*, recomp_context* ctx) {
            // This action takes the place of the log entry, hence the counter. r2 carries the
            // return value of a call.
            calls_flag13++;
            ctx->r2 = flag13;
        });
    }

    support::CallLog calls;
    uint32_t flag13 = 0;
    int calls_flag13 = 0;
};

TEST_F(SoundStep, TheFirstEightStepsSetUpTheVoicesAndWait) {
    support::RoutineStub add{fn::synth_add_player};
    put_u32(us::os::ram::synth_handle, us::sound::ram::synth_globals);
    run(fn::init_sound_player, player);
    EXPECT_EQ(u32(player), 0u);
    EXPECT_EQ(u32(player + 4), player);
    EXPECT_EQ(u32(player + 8), fn::sound_step.addr.vram);
    EXPECT_EQ(u32(us::sound::ram::chant_id.addr), 2314u);
    ASSERT_EQ(add.call_count(), 1u);
    EXPECT_EQ(add.calls()[0].arg(0), us::sound::ram::synth_globals);
    // Requests queued meanwhile wait for the ninth step.
    run(fn::request_sound, 300u);
    for (int step = 1; step <= 8; step++) {
        EXPECT_EQ(run(fn::sound_step, player), 5000u);
    }
    // The channels are set up once in the eight steps, and the request queued before them has not
    // been dispatched.
    EXPECT_EQ(calls.log(), std::vector<std::string>{"channels"});
    EXPECT_EQ(run(fn::sound_step, player), 5000u);
    // request_sound left the busy byte at 0, which is what makes the ninth step dispatch.
    EXPECT_EQ(calls.log(), (std::vector<std::string>{"channels", "dispatch", "player"}));
    EXPECT_EQ(calls_flag13, 1);
    // The waiting steps are not counted, so the ninth step is the first to raise the count.
    EXPECT_EQ(u16(step_count), 1u);
}

// In these cases the crowd work needs a count that is a multiple of 4 and 262 or 566 on channel 1.
// It then tests the flag a second time: clear, the crowd level is updated; set, a swell is queued
// instead.
TEST_F(SoundStep, EachPieceOfWorkRunsInItsOrderWhenItsConditionHolds) {
    const struct {
        const char* name;
        bool everything;
        uint32_t flag, scene_mode, step, crowd_word;
        std::vector<std::string> log;
        int32_t modulation;
    } cases[] = {
        {"nothing to do, queue busy", false, 0, 0, 1, 0, {"flag13", "player"}, -1},
        {"every list and the crowd control", true, 0, 0, 4, 566,
         {"resume", "start", "streamed", "variants", "stored", "dispatch", "secondary", "flag13", "flag13", "crowd", "player"}, -1},
        {"crowd swell in scene mode 10", false, 1, 10, 8, 262, {"flag13", "flag13", "modulate", "player"}, 180},
        {"crowd swell elsewhere", false, 1, 3, 0, 566, {"flag13", "flag13", "modulate", "player"}, 0},
        {"crowd only every fourth step", false, 0, 0, 5, 566, {"flag13", "player"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Zeroed memory also leaves the start-up countdown at 0, so the step goes straight to its
        // work.
        support::rezero_rdram();
        support::CallLog fresh;
        // 0 makes the step dispatch even with an empty queue; 255 keeps it from dispatching.
        put_u8(us::sound::ram::request_busy.addr, c.everything ? 0 : 255);
        if (c.everything) {
            put_u16(us::sound::ram::sequence_to_resume.addr, 20);
            put_u16(us::sound::ram::sequence_to_start.addr, 21);
            put_u8(us::sound::ram::streamed_bank_countdown.addr, 3);
            put_u8(us::sound::ram::variant_count.addr, 1);
            put_u8(us::sound::ram::stored_count.addr, 1);
            put_u8(us::sound::ram::secondary_count.addr, 1);
        }
        flag13 = c.flag;
        put_u8(us::kernel::ram::match_scene_mode.addr, static_cast<uint8_t>(c.scene_mode));
        put_u16(step_count, static_cast<uint16_t>(c.step));
        put_u32(us::sound::ram::channel1_word.addr, c.crowd_word);
        // The stubs keep their records from case to case, so the calls of this case are those
        // added after the sizes taken here.
        const std::size_t before = calls.log().size();
        const int flag_tests_before = calls_flag13;
        const std::size_t modulations_before = calls.stub(7).call_count();
        EXPECT_EQ(run(fn::sound_step, player), 5000u);
        const std::vector<std::string> log(calls.log().begin() + static_cast<std::ptrdiff_t>(before), calls.log().end());
        std::vector<std::string> expected;
        int flag_tests = 0;
        // Flag tests are not in the log, so they are taken out of the expected list and compared
        // by number; their place among the other calls is not checked.
        for (const std::string& name : c.log) {
            if (name == "flag13") {
                flag_tests++;
            } else {
                expected.push_back(name);
            }
        }
        EXPECT_EQ(log, expected);
        EXPECT_EQ(calls_flag13 - flag_tests_before, flag_tests);
        EXPECT_EQ(u16(step_count), c.step + 1);
        if (c.modulation >= 0) {
            ASSERT_EQ(calls.stub(7).call_count(), modulations_before + 1);
            const auto& m = calls.stub(7).calls().back();
            // The swell goes to sound 566 and parameter 1, the volume, even when channel 1 holds
            // 262. Its value is 180 in scene mode 10 and 0 in mode 3.
            EXPECT_EQ(m.arg(0), 566u);
            EXPECT_EQ(m.arg(1), 1u);
            EXPECT_EQ(static_cast<int32_t>(m.arg(2)), c.modulation);
        }
        if (c.flag != 0) {
            EXPECT_EQ(u8(us::sound::ram::phrase_delay_marker.addr), c.scene_mode != 0 ? 1u : 0u);
        }
        if (c.everything) {
            EXPECT_EQ(calls.stub(2).calls().back().arg(0), 1u);
        }
    }
}

// The handlers are recorded only, so the current request and the modifiers stay as the list code
// wrote them.
class RequestLists : public GameTest {
protected:
    support::RoutineStub effect{fn::handle_effect_request};
    support::RoutineStub sequence{fn::handle_sequence_request};
    support::RoutineStub stop{fn::stop_channel};
    support::RoutineStub stop_music{fn::stop_sequences};
    support::FatalThrowScope fatal;

    std::vector<int16_t> modifier_values() const {
        return {static_cast<int16_t>(u16(modifiers)), static_cast<int16_t>(u16(modifiers + 2)),
                static_cast<int16_t>(u16(modifiers + 4))};
    }
    // An entry takes 12 bytes: random bits, a descriptor pointer at +4, and at +8 the upper half
    // of the request word. The descriptor is a 16-bit id followed by one limit byte each for
    // pitch, volume and pan.
    void variant(uint32_t i, uint16_t random, uint32_t descriptor, uint16_t high) {
        put_u16(us::sound::ram::variant_requests + 12 * i, random);
        put_u32(us::sound::ram::variant_requests + 12 * i + 4, descriptor);
        put_u16(us::sound::ram::variant_requests + 12 * i + 8, high);
    }
    // An entry takes 6 bytes. Type 1 is a fade-out over the given time; types 3 and 4 ramp the
    // volume and the pan to the target.
    void stored(uint32_t i, uint16_t id, uint8_t type, uint8_t time, int16_t target) {
        const uint32_t at = us::sound::ram::stored_requests + 6 * i;
        put_u16(at, id);
        put_u8(at + 2, type);
        put_u8(at + 3, time);
        put_u16(at + 4, static_cast<uint16_t>(target));
    }
};

// A value above its limit is halved until it fits and is not cut to the limit. For 0x1235 the
// pitch comes out as -291, in size 0x1235 >> 4; as it passes with a limit of 2, a pitch limit
// counts in larger units than the result. A limit of 0 turns a variation off.
TEST_F(RequestLists, VariantsTakeTheirRandomVariationsWithinTheirLimits) {
    constexpr uint32_t descriptors = 0x80300000;
    const struct {
        const char* name;
        uint8_t limits[3];
        uint16_t random;
        std::vector<int16_t> expected;
    } cases[] = {
        {"pitch halved to its limit, volume off, pan within", {2, 0, 100}, 0x1235, {-291, 0, -9}},
        {"all off", {0, 0, 0}, 0xFFFF, {0, 0, 0}},
        {"a pitch limit of 128-255 halves down to 0", {0x90, 1, 1}, 0xFFF8, {0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put_u16(descriptors, 300);
        for (int k = 0; k < 3; k++) {
            put_u8(descriptors + 2 + k, c.limits[k]);
        }
        variant(0, c.random, descriptors, 0x0040);
        put_u8(us::sound::ram::variant_count.addr, 1);
        run(fn::run_variant_requests);
        EXPECT_EQ(modifier_values(), c.expected);
        EXPECT_EQ(u32(current), 0x00400000u + 300);
        EXPECT_EQ(effect.calls().back().arg(0), 1u);
    }
    // A music id goes to the sequence handler; the list is worked from its end.
    put_u16(descriptors + 8, 20);
    variant(0, 0, descriptors, 0);
    variant(1, 0, descriptors + 8, 0);
    put_u8(us::sound::ram::variant_count.addr, 2);
    const std::size_t effects = effect.call_count();
    run(fn::run_variant_requests);
    EXPECT_EQ(sequence.call_count(), 1u);
    EXPECT_EQ(effect.call_count(), effects + 1);
    // Entry 1 with music id 20 was worked first, so the word left behind is the 300 of entry 0.
    EXPECT_EQ(u32(current), 300u);
}

// Channels are matched by the low 16 bits of their word, so the pan above the id makes no
// difference. Channel 17 takes part in fades although it has no voice.
TEST_F(RequestLists, StoredFadesAndRampsReachTheChannelsPlayingTheSound) {
    for (uint32_t c : {2u, 5u, 17u}) {
        put_u32(channel(c), 0x00400000 | 700);
    }
    put_u32(channel(6), 701);
    const struct {
        uint8_t time, step;
    } fades[] = {{2, 128}, {1, 1}, {3, 85}};
    // The step follows 256 over the time: 256 / 2 = 128, and 256 / 3 gives 85. For time 1 the
    // quotient 256 does not fit a byte, and the step is 1.
    for (const auto& f : fades) {
        stored(0, 700, 1, f.time, 0);
        put_u8(us::sound::ram::stored_count.addr, 1);
        run(fn::clear_stored_sound_requests);
        for (uint32_t c : {2u, 5u, 17u}) {
            EXPECT_EQ(u8(channel(c) + 0xBE), 255u);
            EXPECT_EQ(u8(channel(c) + 0xBF), f.step) << "time " << int(f.time);
        }
        EXPECT_EQ(u8(channel(6) + 0xBF), 0u);
    }
    // Time 0 stops them; a music id stops the music when channel 0 plays it.
    stored(0, 700, 1, 0, 0);
    stored(1, 20, 1, 0, 0);
    put_u32(channel(0), 20);
    put_u8(us::sound::ram::stored_count.addr, 2);
    run(fn::clear_stored_sound_requests);
    EXPECT_EQ(stop_music.call_count(), 1u);
    // One call for each of the channels 2, 5 and 17, in rising order. The music entry adds none,
    // as it goes through stop_sequences.
    ASSERT_EQ(stop.call_count(), 3u);
    EXPECT_EQ(stop.calls()[2].arg(0), 17u);

    // Ramps: the volume of the channels 0-15 playing 700 heads for 100 over 4 ticks; with no time
    // the target holds at once.
    stored(0, 700, 3, 4, 100);
    put_u8(us::sound::ram::stored_count.addr, 1);
    run(fn::clear_stored_sound_requests);
    // The distance over the ticks, (100 - 0) / 4 = 25, which the player adds per tick until the
    // last one writes the target.
    EXPECT_EQ(static_cast<int16_t>(u16(channel(2) + 0xCC + 2)), 25);
    EXPECT_EQ(u8(channel(2) + 0xD2 + 1), 4u);
    EXPECT_EQ(static_cast<int16_t>(u16(channel(2) + 0xC0 + 2)), 100);
    EXPECT_EQ(u8(channel(17) + 0xD2 + 1), 0u);
    stored(0, 700, 4, 0, -40);
    put_u8(us::sound::ram::stored_count.addr, 1);
    run(fn::clear_stored_sound_requests);
    // With no ticks to carry the value to its target, the value itself has to be written as well.
    EXPECT_EQ(static_cast<int16_t>(u16(channel(5) + 0xC6 + 4)), -40);
    EXPECT_EQ(static_cast<int16_t>(u16(channel(5) + 0xC0 + 4)), -40);
    EXPECT_EQ(u8(channel(5) + 0xD2 + 2), 0u);
}

TEST_F(RequestLists, ModulationEntriesAreQueuedScaledAndClamped) {
    // Queueing: id 0, a parameter above 2 and a ninth entry are dropped.
    run(fn::queue_channel_modulation, 0u, 1u, 5u);
    run(fn::queue_channel_modulation, 700u, 3u, 5u);
    for (uint32_t i = 0; i < 9; i++) {
        run(fn::queue_channel_modulation, 700u + i, 1u, 50u);
    }
    EXPECT_EQ(u8(us::sound::ram::modulation_count.addr), 8u);
    EXPECT_EQ(u16(us::sound::ram::modulation_entries + 6 * 7), 707u);
    // 0 is the value that makes the next sound step dispatch, and the dispatch is what applies the
    // queued entries.
    EXPECT_EQ(u8(us::sound::ram::request_busy.addr), 0u);

    // Applying entry 0 (id 700, volume, value 50) to a channel with scale 20 and base 10.
    put_u32(channel(3), 700);
    // The scale counts in tenths: 50 * 20 / 10 + 10 = 110. Channel 4 keeps a scale of 0, with
    // which the value is taken as it stands, 50.
    put_u8(channel(3) + 0xB8 + 1, 20);
    put_u8(channel(3) + 0xBB + 1, 10);
    put_u32(channel(4), 700);
    const struct {
        int16_t lowest, highest, expected_scaled, expected_plain;
    } ranges[] = {{-200, 200, 110, 50}, {0, 100, 100, 50}, {60, 70, 70, 60}};
    // The range comes last, after scale and base: 110 is cut to 100 or 70, and a plain 50 is
    // raised to 60. Applying leaves the entry in place, so entry 0 serves for all three ranges.
    for (const auto& c : ranges) {
        put_u16(us::sound::ram::parameter_ranges + 4, static_cast<uint16_t>(c.lowest));
        put_u16(us::sound::ram::parameter_ranges + 6, static_cast<uint16_t>(c.highest));
        run(fn::apply_channel_modulation, 0u);
        // The result is written to the modulation target; the player moves the value toward it on
        // fourth steps.
        EXPECT_EQ(static_cast<int16_t>(u16(channel(3) + 0xA2 + 2)), c.expected_scaled);
        EXPECT_EQ(static_cast<int16_t>(u16(channel(4) + 0xA2 + 2)), c.expected_plain);
    }
    // The pitch base counts in semitones: a signed byte times 256.
    put_u8(channel(3) + 0xB8, 10);
    put_u8(channel(3) + 0xBB, 0xFE);
    // compute_modulation_value takes its channel from here. Base 0xFE is -2, hence -512, and a
    // scale of 10 tenths leaves the 50 unchanged.
    put_u32(us::ram::cur_seq_channel.addr, channel(3));
    EXPECT_EQ(static_cast<int32_t>(run(fn::compute_modulation_value, 0u, 0u)), -512 + 50);
}

class SoundChannels : public SoundTest {};

TEST_F(SoundChannels, StartUpGivesEveryVoicedChannelItsVoiceOnBankZerosFirstWavetable) {
    // The bank must be loaded before the channels are set up, as they take their wavetable from
    // it. Its two waves let the test tell the first from the second.
    boot({{raw_wave(sine(100, 1024, 1000)), raw_wave(sine(50, 1024, 1000))}});
    support::RoutineStub reset{fn::reset_sound_driver};
    run(fn::init_sound_channels);
    EXPECT_EQ(reset.call_count(), 1u);
    for (uint32_t c = 0; c < 16; c++) {
        EXPECT_NE(u32(voice(c)), 0u) << "voice " << c;
        EXPECT_EQ(u32(channel(c) + 0x14), wavetable(0, 0));
        EXPECT_EQ(u8(channel(c) + 0x0E), 1u);
        EXPECT_EQ(f32(channel(c) + 0xB0), 1.0f);
    }
    EXPECT_EQ(u32(channel(16) + 0x14), 0u);
    EXPECT_EQ(u32(us::ram::synth_fx_handle.addr), run(fn::synth_get_fx_ref, synth(), 0u, 0u));
    // Two null handles would also compare equal above, so the handle is checked against 0 as well.
    EXPECT_NE(u32(us::ram::synth_fx_handle.addr), 0u);
}

} // namespace
} // namespace us_test
