// The sequence player step: the driver-wide fades and ducks, the channel loop, and each
// channel's tick clock, with the script reader and the voice output recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "sound_test.hpp"
#include "support/emulated_memory.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/seq_channel.hpp"

namespace us_test {
namespace {

// The fade, duck and modulation work runs on steps whose count is a multiple of 4. Writing 0
// therefore makes the next step a fourth step, and writing 1 keeps that work out.
constexpr uint32_t step_count = us::ram::sound_step_count.addr;
constexpr uint32_t pause = us::ram::sound_pause.addr;
constexpr uint32_t speech_flag = us::sound::ram::speech_flag.addr;
constexpr uint32_t duck_a_level = us::ram::duck_a_level.addr, duck_a_step = us::ram::duck_a_step.addr;
constexpr uint32_t duck_b_level = us::ram::duck_b_level.addr, duck_b_step = us::ram::duck_b_step.addr;
constexpr uint32_t fade_a_level = us::ram::fade_a_level.addr, fade_a_step = us::ram::fade_a_step.addr;
constexpr uint32_t fade_b_level = us::ram::fade_b_level.addr, fade_b_step = us::ram::fade_b_step.addr;
constexpr uint32_t watched = us::ram::watched_sound.addr, watched_level = us::ram::watched_sound_level.addr,
                   watched_step = us::ram::watched_sound_step.addr;
constexpr uint32_t tempo_boost = us::ram::tempo_boost.addr, tempo_countdown = us::ram::tempo_boost_countdown.addr;
constexpr uint32_t cur_channel = us::ram::cur_seq_channel.addr, cur_index = us::ram::cur_seq_channel_index.addr;
constexpr uint32_t rise_table = us::sound::ram::modulation_rise;

// Channel record fields.
constexpr uint32_t start_delay = 0x05, dirty = 0x06, voice_on = 0x0E, voice_stop = 0x0F;
// A step adds the high byte of tempo to tick_acc and ticks when the sum reaches 0x100.
// tempo_target is one byte and stands for target * 256.
constexpr uint32_t tempo = 0x18, tick_acc = 0x1A, tempo_target = 0x1C, tempo_slide_ticks = 0x1D, tempo_slide_step = 0x1E;
constexpr uint32_t delay = 0x21;
constexpr uint32_t volume_slide_ticks = 0x47, pan_slide_ticks = 0x5B;
constexpr uint32_t random_rate = 0x92;
constexpr uint32_t mod_target = 0xA2, mod_value = 0xA8;
constexpr uint32_t fade_level = 0xBE, fade_step = 0xBF;
// Targets, values and steps are 16-bit, the tick counts are bytes. Parameters run pitch, volume,
// pan, so volume lies at ramp_value + 2 but at ramp_ticks + 1.
constexpr uint32_t ramp_target = 0xC0, ramp_value = 0xC6, ramp_step = 0xCC, ramp_ticks = 0xD2;

// Supplies what the routines expect from their callers, the step count and the current channel, so
// a test can set memory, run one step and look at memory and the log.
class SequencePlayer : public GameTest {
protected:
    // One player step as `sound_step` runs it: the count names the step being run.
    void player_step() {
        run(fn::step_sequence_player);
        // Counted after the run, because the step reads the count to choose its work: from 0, the
        // first and the fifth run are fourth steps.
        put_u16(step_count, static_cast<uint16_t>(u16(step_count) + 1));
    }
    // One channel step of channel c.
    void channel_step(uint32_t c) {
        // step_seq_channel takes no arguments. It finds its channel through these two variables,
        // which must name the same one.
        put_u32(cur_channel, channel(c));
        put_u8(cur_index, static_cast<uint8_t>(c));
        run(fn::step_seq_channel);
        put_u16(step_count, static_cast<uint16_t>(u16(step_count) + 1));
    }
    // What the step called, by name, in order.
    std::vector<std::string> log;
    void clear_log() { log.clear(); }
};

// The stubs a channel step may call, each logging its name.
#define RECORD(var, routine) support::RoutineStub var{fn::routine, [this](uint8_t*, recomp_context*) { log.emplace_back(#routine); }}

// The recorded routines change no memory: read_seq_event loads no new delay here, and the volume
// and pan slides do not count their ticks down.
class ChannelStep : public SequencePlayer {
protected:
    RECORD(between, update_channel_between_ticks);
    RECORD(on_tick, update_channel_on_tick);
    RECORD(read, read_seq_event);
    RECORD(glide, check_glide_after_note);
    RECORD(volume_slide, step_volume_slide);
    RECORD(pan_slide, step_pan_slide);
    RECORD(end, end_seq_channel);
    RECORD(random, step_random_pitch);
    support::RoutineStub pan{fn::update_channel_pan, [this](uint8_t*, recomp_context* ctx) {
                                 log.push_back("pan " + std::to_string(ctx->r4));
                             }};
};

// With step_seq_channel recorded, the channels' own tick clocks stand still, so a changed channel
// record shows the work of the loop around them.
class DriverStep : public SequencePlayer {
protected:
    RECORD(reset, reset_sound_driver);
    RECORD(stop_music, stop_sequences);
    RECORD(stop_faded, stop_faded_sound);
    RECORD(channel_step, step_seq_channel);
    RECORD(stop_voice, synth_stop_voice);
};

// A duck level is a byte whose rest value 0 doubles as 256, so a step of -4 from rest wraps to
// 252, and on the way back 252 + 4 wraps to 0.
TEST_F(DriverStep, DucksWrapToTheirFloorsAndBackToRest) {
    const struct {
        uint32_t level, step;
        uint8_t floor;
    } ducks[] = {{duck_a_level, duck_a_step, 120}, {duck_b_level, duck_b_step, 176}};
    for (const auto& d : ducks) {
        SCOPED_TRACE(unsigned{d.floor});
        support::rezero_rdram();
        put_u8(d.step, static_cast<uint8_t>(-4));
        std::vector<uint32_t> levels;
        for (int s = 0; s < 4 * 40; s++) {
            player_step();
            if (s % 4 == 0) {
                levels.push_back(u8(d.level));
            }
        }
        // 252, 248, ... down to the floor, which holds.
        EXPECT_EQ(levels[0], 252u);
        // Index of the move that reaches the floor. For 120 it is (256 - 120) / 4 - 1 = 33, and
        // 252 - 33 * 4 = 120; for 176 it is 19.
        const std::size_t down = (256 - d.floor) / 4 - 1;
        EXPECT_EQ(levels[down], d.floor);
        EXPECT_EQ(levels[down - 1], d.floor + 4u);
        EXPECT_EQ(levels.back(), d.floor);
        EXPECT_EQ(u8(d.step), 0u);
        // Reaching the floor cleared the step, so the way back needs a new one. From 120 it takes
        // 34 moves of 4; the loop has 40, and the spare ones show that the level holds at rest.
        put_u8(d.step, 4);
        for (int s = 0; s < 4 * 40; s++) {
            player_step();
        }
        EXPECT_EQ(u8(d.level), 0u);
        EXPECT_EQ(u8(d.step), 0u);
    }
}

TEST_F(DriverStep, FadesRunOnFourthStepsAndEndBelow0x1000) {
    // fade a: 0x1800 less 0x200 per fourth step falls below 0x1000 on the fifth.
    put_u16(fade_a_level, 0x1800);
    put_u16(fade_a_step, 0x200);
    // Counts 0, 4, 8 and 12 bring the level to exactly 0x1000, which is not yet below the limit.
    // Count 16 is the fifth move and gives 0x0E00.
    for (int s = 0; s < 4 * 4; s++) {
        player_step();
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(u16(fade_a_level), 0x1000u);
    player_step();
    EXPECT_EQ(log, (std::vector<std::string>{"reset_sound_driver"}));
    // fade b stops the music, or as a fade-in (bit 15) only ends.
    const struct {
        uint16_t step;
        bool stops;
        uint16_t level_after;
    } fades[] = {{0x0300, true, 0x0FFF}, {0x8300, false, 0}};
    put_u16(fade_a_level, 0);
    for (const auto& f : fades) {
        clear_log();
        put_u16(step_count, 0);
        // One step word above 0x0FFF, 0x12FF in the first case, so a single move lands just under
        // 0x1000. The stopping fade leaves its level there, while the fade-in ends with 0.
        put_u16(fade_b_level, static_cast<uint16_t>(0x0FFF + f.step));
        put_u16(fade_b_step, f.step);
        player_step();
        EXPECT_EQ(log.size(), f.stops ? 1u : 0u);
        EXPECT_EQ(u16(fade_b_level), f.level_after);
        EXPECT_EQ(u16(fade_b_step), 0u);
    }
}

TEST_F(DriverStep, TheWatchedSoundStopsAfter320Steps) {
    put_u16(watched, 300);
    put_u16(watched_level, 0xFFFF);
    put_u16(watched_step, 0x300);
    int stopped_at = -1;
    // After n fourth steps the level is 0xFFFF - n * 0x300: 79 of them leave 0x12FF, and the 80th
    // leaves 0x0FFF, the first value below 0x1000. That one runs at s = 79 * 4 = 316.
    for (int s = 0; s < 400 && stopped_at < 0; s++) {
        player_step();
        if (!log.empty()) {
            stopped_at = s;
        }
    }
    EXPECT_EQ(stopped_at, 316) << "the 80th fourth step";
}

TEST_F(DriverStep, ThePauseHoldsMusicFadesAndTheBoostButNotDucksOrEffects) {
    put_u32(channel(0), 20);  // music
    put_u32(channel(3), 300); // an effect
    put_u16(channel(0) + tick_acc, 0x10);
    put_u16(fade_a_level, 0x8000);
    put_u16(fade_a_step, 0x100);
    put_u16(fade_b_level, 0x8000);
    put_u16(fade_b_step, 0x100);
    put_u16(watched, 400);
    put_u16(watched_level, 0x8000);
    put_u16(watched_step, 0x100);
    put_u8(tempo_countdown, 16);
    put_u8(duck_a_step, static_cast<uint8_t>(-4));
    put_u8(pause, 1);
    // Eight steps hold two fourth steps, which take the duck from 0 to 252 and 248, and one eighth
    // step on which an unpaused boost would have moved.
    for (int s = 0; s < 8; s++) {
        player_step();
    }
    EXPECT_EQ(u16(fade_a_level), 0x8000u);
    EXPECT_EQ(u16(fade_b_level), 0x8000u);
    EXPECT_EQ(u16(watched_level), 0x8000u);
    EXPECT_EQ(u8(tempo_countdown), 16u);
    EXPECT_EQ(u8(duck_a_level), 248u);
    EXPECT_EQ(log, std::vector<std::string>(8, "step_seq_channel")) << "only the effect channel";
    // Unpaused: the boost grows on eighth steps and speeds up music only.
    put_u8(pause, 0);
    put_u16(step_count, 0);
    clear_log();
    for (int s = 0; s < 16; s++) {
        player_step();
    }
    EXPECT_EQ(u8(tempo_countdown), 14u);
    EXPECT_EQ(u16(tempo_boost), 2u);
    // The boost is added to the music channel's accumulator on each step, 1 on the first eight and
    // 2 on the next eight: 0x10 + 24 = 0x28. The channel's own clock adds nothing, being only
    // recorded.
    EXPECT_EQ(u16(channel(0) + tick_acc), 0x10u + 1 * 8 + 2 * 8) << "the boost grows before the channels step";
    EXPECT_EQ(u16(channel(3) + tick_acc), 0u);
}

// Channel 5's stop countdown and channel 7's start delay both begin at 2 and run out in step 2.
// The voice stops in that same step, but channel 7 first plays in step 3, as the step that ends a
// delay is still spent waiting.
TEST_F(DriverStep, TheChannelLoopStopsVoicesWaitsOutStartDelaysAndFreesTheCommentator) {
    put_u8(channel(5) + voice_on, 1);
    put_u8(channel(5) + voice_stop, 2);
    put_u8(channel(16) + voice_on, 1);
    put_u8(channel(16) + voice_stop, 1);
    put_u32(channel(7), 300);
    put_u8(channel(7) + start_delay, 2);
    put_u8(speech_flag, 2);
    put_u32(channel(14), 1000);
    // Step 1: channel 5's countdown and channel 7's delay run; only channel 14 steps.
    player_step();
    EXPECT_EQ(log, (std::vector<std::string>{"step_seq_channel"}));
    EXPECT_EQ(u8(channel(16) + voice_on), 1u) << "channels 16 and 17 have no voice";
    EXPECT_EQ(u8(speech_flag), 2u) << "channel 14 still says a phrase";
    // Step 2: the voice stops; channel 14 says no phrase any more.
    clear_log();
    // The id is the low 16 bits. The pan above them must not count when the loop asks whether 700
    // is a phrase.
    put_u32(channel(14), 0x00400000u | 700);
    player_step();
    EXPECT_EQ(log, (std::vector<std::string>{"synth_stop_voice", "step_seq_channel"}));
    // Voice records lie 28 bytes apart in channel order, so this is the voice of channel 5.
    EXPECT_EQ(stop_voice.calls()[0].arg(1), us::ram::seq_voices + 28 * 5);
    EXPECT_EQ(u8(channel(5) + voice_on), 0u);
    EXPECT_EQ(u8(speech_flag), 0u);
    // Step 3: channel 7 has waited out its delay.
    clear_log();
    player_step();
    EXPECT_EQ(log, (std::vector<std::string>{"step_seq_channel", "step_seq_channel"}));
    // The loop makes a channel current even when it holds no sound, so it ends on 17, which is
    // empty here.
    EXPECT_EQ(u32(cur_channel), channel(17));
    EXPECT_EQ(u8(cur_index), 17u);
}

// The tick takes 0x100 off the sum and keeps the rest: 0xFF + 0xFF = 0x1FE ticks once and leaves
// 0xFE. A tempo of 0x00FF has a high byte of 0 and adds nothing.
TEST_F(ChannelStep, TheTickClock) {
    const struct {
        const char* name;
        uint16_t tempo, acc;
        uint32_t channel;
        uint16_t acc_after;
        std::vector<std::string> calls;
    } cases[] = {
        {"0xFF with tempo 0xFF00 ticks once and keeps 0xFE", 0xFF00, 0xFF, 2, 0xFE, {"update_channel_on_tick"}},
        {"a new channel's first step is a tick", 0x8000, 0x80, 2, 0, {"update_channel_on_tick"}},
        {"no tick: the voice is refreshed between ticks", 0x8000, 0x10, 2, 0x90, {"update_channel_between_ticks"}},
        {"tempo 0 never ticks", 0x00FF, 0xFF, 2, 0xFF, {"update_channel_between_ticks"}},
        {"channels without a voice take no refresh", 0x8000, 0x10, 16, 0x90, {}},
        {"nor per-tick updates", 0x8000, 0x80, 17, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::rezero_rdram();
        clear_log();
        put_u16(step_count, 1);
        put_u16(channel(c.channel) + tempo, c.tempo);
        put_u16(channel(c.channel) + tick_acc, c.acc);
        // A delay of 5 outlasts the single tick, so no event is read and the log shows what the
        // clock alone chose.
        put_u8(channel(c.channel) + delay, 5);
        channel_step(c.channel);
        EXPECT_EQ(u16(channel(c.channel) + tick_acc), c.acc_after);
        EXPECT_EQ(log, c.calls);
    }
}

// The delay byte is lowered before it is tested. From 0 the first tick wraps it to 255, and 255
// more bring it to 0, so the read comes on tick 256.
TEST_F(ChannelStep, EventsAreReadWhenTheDelayRunsOutAndAZeroDelayWaits255Ticks) {
    put_u16(channel(2) + tempo, 0xFF00);
    put_u8(channel(2) + delay, 0);
    put_u8(channel(2) + tempo_slide_ticks, 1);
    put_u8(channel(2) + tempo_target, 0x40);
    // The recorded volume and pan slides leave these counts at 1, so they are still called on tick
    // 256. The tempo slide really runs and is over after one tick.
    put_u8(channel(2) + volume_slide_ticks, 1);
    put_u8(channel(2) + pan_slide_ticks, 1);
    put_u8(channel(2) + random_rate, 1);
    int read_at = -1;
    for (int tick = 1; tick <= 300 && read_at < 0; tick++) {
        clear_log();
        put_u16(channel(2) + tick_acc, 0x100); // a tick every step
        channel_step(2);
        if (!log.empty() && log[0] == "read_seq_event") {
            read_at = tick;
        }
    }
    EXPECT_EQ(read_at, 256);
    // The tick that reads an event makes no update_channel_on_tick call, unlike a tick on which
    // the delay still runs.
    EXPECT_EQ(log, (std::vector<std::string>{"read_seq_event", "check_glide_after_note", "step_volume_slide",
                                             "step_pan_slide", "step_random_pitch"}));
    EXPECT_EQ(u16(channel(2) + tempo), 0x4000u) << "the tempo slide ended on the first tick";
    // On channel 17 a read ends the step.
    clear_log();
    put_u8(channel(17) + delay, 1);
    put_u16(channel(17) + tick_acc, 0x100);
    put_u16(channel(17) + tempo, 0xFF00);
    put_u8(channel(17) + random_rate, 1);
    channel_step(17);
    EXPECT_EQ(log, (std::vector<std::string>{"read_seq_event", "check_glide_after_note"}));
}

// 255 less 16 per tick: 239, 223, ... 31 on 14 ticks, and 31 - 16 = 15 ends the channel on the
// 15th.
TEST_F(ChannelStep, AFadeOf255By16EndsTheChannelWhenItWouldFallBelow16) {
    put_u8(channel(4) + fade_level, 255);
    put_u8(channel(4) + fade_step, 16);
    // Outlasts the 20 ticks, so no event read gets into the log ahead of end_seq_channel.
    put_u8(channel(4) + delay, 200);
    std::vector<uint32_t> levels;
    int ended_at = -1;
    for (int tick = 1; tick <= 20 && ended_at < 0; tick++) {
        clear_log();
        put_u16(channel(4) + tick_acc, 0x100);
        // Cleared before each step, so a set bit 0 comes from this tick's fade and is not left
        // over.
        put_u8(channel(4) + dirty, 0);
        channel_step(4);
        if (!log.empty() && log[0] == "end_seq_channel") {
            ended_at = tick;
            EXPECT_EQ(log.size(), 1u);
        } else {
            levels.push_back(u8(channel(4) + fade_level));
            EXPECT_EQ(u8(channel(4) + dirty) & 1, 1u);
        }
    }
    EXPECT_EQ(ended_at, 15);
    ASSERT_EQ(levels.size(), 14u);
    EXPECT_EQ(levels.front(), 239u);
    EXPECT_EQ(levels.back(), 31u);
}

TEST_F(ChannelStep, ModulationAndRampsMoveTowardTheirTargets) {
    put_u16(rise_table + 0, 10);
    put_u16(rise_table + 2, 50);
    put_u16(rise_table + 4, 7);
    const struct {
        int16_t value, target;
        int16_t after;
    } pitch[] = {{0, 25, 10}, {20, 25, 25}, {25, 25, 25}, {-5, -30, -15}},
      pan_mod[] = {{0, 20, 7}, {10, 3, 9}};
    // A move that would pass the target stops on it: 20 + 10 becomes 25. Pitch falls by the same
    // 10 as it rises, -5 to -15, while the pan below goes from 10 to 9, a fall of 1 although its
    // rise is 7.
    for (const auto& m : pitch) {
        clear_log();
        // channel_step advances the count, so each case has to put it back to 0 or the value would
        // not move.
        put_u16(step_count, 0);
        put_u8(channel(3) + dirty, 0);
        put_u16(channel(3) + mod_value, static_cast<uint16_t>(m.value));
        put_u16(channel(3) + mod_target, static_cast<uint16_t>(m.target));
        channel_step(3);
        EXPECT_EQ(static_cast<int16_t>(u16(channel(3) + mod_value)), m.after);
        EXPECT_EQ((u8(channel(3) + dirty) & 2) != 0, m.value != m.target);
    }
    for (const auto& m : pan_mod) {
        clear_log();
        put_u16(step_count, 0);
        put_u16(channel(3) + mod_value + 4, static_cast<uint16_t>(m.value));
        put_u16(channel(3) + mod_target + 4, static_cast<uint16_t>(m.target));
        channel_step(3);
        EXPECT_EQ(static_cast<int16_t>(u16(channel(3) + mod_value + 4)), m.after);
        EXPECT_EQ(log.front(), "pan 3");
    }
    // Not on other steps.
    put_u16(step_count, 1);
    put_u16(channel(3) + mod_value + 2, 0);
    put_u16(channel(3) + mod_target + 2, 100);
    channel_step(3);
    EXPECT_EQ(u16(channel(3) + mod_value + 2), 0u);
    // A volume ramp of three ticks: two steps, then the target.
    put_u16(channel(3) + ramp_value + 2, 100);
    // The steps alone would give 70, 40 and 10. The last tick writes the target 5 instead, so a
    // rounded step cannot leave the ramp beside its end, and with no ticks left the fourth tick
    // changes nothing.
    put_u16(channel(3) + ramp_step + 2, static_cast<uint16_t>(-30));
    put_u16(channel(3) + ramp_target + 2, 5);
    put_u8(channel(3) + ramp_ticks + 1, 3);
    put_u8(channel(3) + delay, 100);
    std::vector<int16_t> values;
    for (int tick = 0; tick < 4; tick++) {
        put_u16(channel(3) + tick_acc, 0x100);
        channel_step(3);
        values.push_back(static_cast<int16_t>(u16(channel(3) + ramp_value + 2)));
    }
    EXPECT_EQ(values, (std::vector<int16_t>{70, 40, 5, 5}));
}

// 0x0180 - 0x100 = 0x80 is raised to 0x100, and 0xFE00 + 0x300 = 0x10100 is cut to 0xFF00, so the
// sum needs more than 16 bits. On the last tick the step is ignored and the target byte gives 0x22
// * 256 = 0x2200.
TEST_F(ChannelStep, TempoSlidesClampAndEndOnTheirTarget) {
    const struct {
        uint16_t tempo;
        int16_t step;
        uint8_t ticks;
        uint16_t after;
    } slides[] = {{0x1000, 0x200, 3, 0x1200}, {0x0180, -0x100, 3, 0x100}, {0xFE00, 0x300, 3, 0xFF00}, {0x5000, 0x100, 1, 0x2200}};
    for (const auto& s : slides) {
        put_u32(cur_channel, channel(6));
        put_u16(channel(6) + tempo, s.tempo);
        put_u16(channel(6) + tempo_slide_step, static_cast<uint16_t>(s.step));
        put_u8(channel(6) + tempo_slide_ticks, s.ticks);
        put_u8(channel(6) + tempo_target, 0x22);
        run(fn::step_tempo_slide);
        EXPECT_EQ(u16(channel(6) + tempo), s.after) << std::hex << s.tempo;
        EXPECT_EQ(u8(channel(6) + tempo_slide_ticks), s.ticks - 1u);
    }
}

} // namespace
} // namespace us_test
