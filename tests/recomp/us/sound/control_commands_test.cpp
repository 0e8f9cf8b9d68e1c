// Control commands, the bit-15 fade-out of one sound, and the driver's small queries.
#include <gtest/gtest.h>

#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "sound_test.hpp"
#include "support/emulated_memory.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/seq_channel.hpp"

namespace us_test {
namespace {

// Runs single sound-driver routines against emulated memory and checks what they leave there. Each
// test writes the driver's variables and channel records directly, calls a routine through `run`,
// and reads the same addresses back. Where a callee would get in the way, a RoutineStub replaces
// it and records its arguments, so the test checks the call and not its effect. Ducks, fades and
// the watched sound share one shape, a level with a step beside it, and the tests tell apart which
// of the two a command may write.
constexpr uint32_t duck_a_step = us::ram::duck_a_step.addr;
constexpr uint32_t duck_b_level = us::ram::duck_b_level.addr, duck_b_step = us::ram::duck_b_step.addr;
constexpr uint32_t fade_a_level = us::ram::fade_a_level.addr, fade_a_step = us::ram::fade_a_step.addr;
constexpr uint32_t fade_b_level = us::ram::fade_b_level.addr, fade_b_step = us::ram::fade_b_step.addr;
constexpr uint32_t tempo_boost = us::ram::tempo_boost.addr, tempo_countdown = us::ram::tempo_boost_countdown.addr;
constexpr uint32_t watched = us::ram::watched_sound.addr, watched_level = us::ram::watched_sound_level.addr,
                   watched_step = us::ram::watched_sound_step.addr;
constexpr uint32_t mono = us::ram::mono_flag.addr;
constexpr uint32_t music_send = us::ram::music_fx_send_offset.addr, effect_send = us::ram::effect_fx_send_offset.addr;
constexpr uint32_t current = us::sound::ram::current_sound_request.addr;
constexpr uint32_t cur_channel = us::ram::cur_seq_channel.addr;
constexpr uint32_t scene_mode = us::kernel::ram::match_scene_mode.addr;
constexpr uint32_t fade_steps = us::sound::ram::fade_step_table;

using ControlCommands = GameTest;

// A duck command is judged by its step alone: -4 takes duck b down, 4 brings a duck back. Nothing
// here advances the level, so duck b's level must read the same after the command as before it.
TEST_F(ControlCommands, DucksAndTheTempoBoostMoveOnlyFromRest) {
    const struct {
        const char* name;
        recomp::fn_addr handler;
        uint8_t duck_b, duck_b_step_before;
        uint16_t boost;
        uint8_t countdown_before;
        int8_t duck_a_after, duck_b_after;
        uint8_t countdown_after;
        uint16_t boost_after;
    } cases[] = {
        {"release duck a", fn::release_duck_a, 0, 0, 0, 0, 4, 0, 0, 0},
        {"duck b goes down from rest", fn::begin_duck_b, 0, 0, 0, 0, 0, -4, 0, 0},
        {"duck b already down stays", fn::begin_duck_b, 60, 0, 0, 0, 0, 0, 0, 0},
        {"duck b comes back up", fn::release_duck_b, 60, 0, 0, 0, 0, 4, 0, 0},
        {"duck b at rest is not released", fn::release_duck_b, 0, 0xFC, 0, 0, 0, -4, 0, 0},
        {"tempo boost begins below 256", fn::begin_tempo_boost, 0, 0, 255, 0, 0, 0, 16, 255},
        {"tempo boost at 256 begins nothing", fn::begin_tempo_boost, 0, 0, 256, 3, 0, 0, 3, 256},
        {"tempo boost cleared", fn::clear_tempo_boost, 0, 0, 300, 5, 0, 0, 0, 0},
        {"the empty command", fn::control_nop, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs zeroed memory because the loop does not set every byte it checks. The
        // first case leaves 4 in duck a's step, and the second expects 0 there.
        support::rezero_rdram();
        put_u8(duck_b_level, c.duck_b);
        put_u8(duck_b_step, c.duck_b_step_before);
        put_u16(tempo_boost, c.boost);
        put_u8(tempo_countdown, c.countdown_before);
        run(c.handler);
        // The step is a signed byte: 0xFC in memory must compare as -4, and without the cast it
        // would read as 252.
        EXPECT_EQ(static_cast<int8_t>(u8(duck_a_step)), c.duck_a_after);
        EXPECT_EQ(static_cast<int8_t>(u8(duck_b_step)), c.duck_b_after);
        EXPECT_EQ(u8(tempo_countdown), c.countdown_after);
        EXPECT_EQ(u16(tempo_boost), c.boost_after);
        EXPECT_EQ(u8(duck_b_level), c.duck_b);
    }
}

TEST_F(ControlCommands, FadeCommandsStartFadeAOrFadeBWithTheirTableSteps) {
    support::RoutineStub save{fn::save_sequence_channels};
    for (uint32_t id = 1; id <= 15; id++) {
        // Every entry holds a different value, so the step found later tells which id indexed the
        // table: id 10 must give 0x10A, id 7 must give 0x107.
        put_u16(fade_steps + 2 * id, static_cast<uint16_t>(0x100 + id));
    }
    // Id 10 drives fade a and leaves the sequence channels unsaved. Ids 7 and 12 below drive fade
    // b, and 7, starting it from rest, saves the channels once.
    put_u32(current, 10);
    run(fn::start_fade_command);
    EXPECT_EQ(u16(fade_a_level), 0xFFFFu);
    EXPECT_EQ(u16(fade_a_step), 0x10Au);
    EXPECT_EQ(u16(fade_b_level), 0u);
    EXPECT_EQ(save.call_count(), 0u);
    // A running fade keeps its level and takes the new step.
    put_u16(fade_a_level, 0x5000);
    // Byte 20 is entry 10 of the two-byte table. Changing it shows that a repeated command looks
    // the step up again while the level stays at 0x5000.
    put_u16(fade_steps + 20, 0x40);
    run(fn::start_fade_command);
    EXPECT_EQ(u16(fade_a_level), 0x5000u);
    EXPECT_EQ(u16(fade_a_step), 0x40u);

    put_u32(current, 0x00220007); // pan bits do not change the command
    run(fn::start_fade_command);
    EXPECT_EQ(u16(fade_b_level), 0xFFFFu);
    EXPECT_EQ(u16(fade_b_step), 0x107u);
    EXPECT_EQ(save.call_count(), 1u);
    // A level part way down tells the two outcomes apart: a restarted fade would write 0xFFFF over
    // it.
    put_u16(fade_b_level, 0x2000);
    put_u32(current, 12);
    run(fn::start_fade_command);
    EXPECT_EQ(u16(fade_b_level), 0x2000u);
    EXPECT_EQ(u16(fade_b_step), 0x10Cu);
}

TEST_F(ControlCommands, MonoAndStereoRePanTheSoundingChannelsOnlyOnAChange) {
    std::vector<std::pair<uint32_t, uint32_t>> repanned; // channel, its record as current
    // The current-channel pointer has to be read inside the callback, since it is one variable
    // that holds a different record at each call.
    support::RoutineStub pan{fn::update_channel_pan, [&](uint8_t*, recomp_context* ctx) {
                                 repanned.emplace_back(static_cast<uint32_t>(ctx->r4), u32(cur_channel));
                             }};
    // Channel 16 also holds a sound but is missing from the expected list: the re-pan passes it
    // over and takes 0, 3 and 15 in rising order.
    for (uint32_t c : {0u, 3u, 15u, 16u}) {
        put_u32(channel(c), 300 + c);
    }
    run(fn::set_stereo_output);
    EXPECT_TRUE(repanned.empty()) << "already stereo";
    run(fn::set_mono_output);
    EXPECT_EQ(u8(mono), 1u);
    const std::vector<std::pair<uint32_t, uint32_t>> sounding{{0, channel(0)}, {3, channel(3)}, {15, channel(15)}};
    EXPECT_EQ(repanned, sounding);
    run(fn::set_mono_output);
    EXPECT_EQ(repanned.size(), 3u) << "already mono";
    run(fn::set_stereo_output);
    EXPECT_EQ(u8(mono), 0u);
    EXPECT_EQ(repanned.size(), 6u);
}

TEST_F(ControlCommands, ABit15RequestWatchesOneSoundUntilItIsStopped) {
    support::RoutineStub stop{fn::stop_channel};
    // The word is 0x1020812C. Bit 15 and the bits above it are dropped, and the bare id 300
    // (0x12C) is written back to the request as well as to the watch.
    put_u32(current, 0x10208000u | 300);
    run(fn::handle_high_bit_sound_request);
    EXPECT_EQ(u32(current), 300u);
    EXPECT_EQ(u16(watched), 300u);
    EXPECT_EQ(u16(watched_level), 0xFFFFu);
    EXPECT_EQ(u16(watched_step), 0x300u);
    // Another during the watch, or the same again, changes nothing.
    for (uint32_t again : {0x8000u | 301, 0x8000u | 300}) {
        // The level is put back to 0x4000 in each round, so a watch that started afresh would show
        // up as 0xFFFF.
        put_u16(watched_level, 0x4000);
        put_u32(current, again);
        run(fn::handle_high_bit_sound_request);
        EXPECT_EQ(u16(watched), 300u);
        EXPECT_EQ(u16(watched_level), 0x4000u);
    }
    // The watch runs out: every channel with the sound stops, pan and scale bits aside.
    put_u32(channel(2), 300);
    put_u32(channel(9), 301);
    // The id sits in the low bits, so this word still matches 300, while channel 9 with 301 must
    // be left alone. The stops come in channel order, 2 before 17.
    put_u32(channel(17), 0x05400000u | 300);
    run(fn::stop_faded_sound, 0u);
    ASSERT_EQ(stop.call_count(), 2u);
    EXPECT_EQ(stop.calls()[0].arg(0), 2u);
    EXPECT_EQ(stop.calls()[1].arg(0), 17u);
    EXPECT_EQ(u16(watched), 0u);
    EXPECT_EQ(u16(watched_level), 0u);
}

TEST_F(ControlCommands, QueriesAndEffectSends) {
    // Music state: the fades' sum, else -1 while a piece plays on channel 0.
    const struct {
        uint16_t fade_a, fade_b;
        uint32_t channel0;
        int32_t state;
    } states[] = {{0, 0, 20, -1}, {0, 0, 0, 0}, {0, 0, 300, 0}, {0x1000, 0x2000, 20, 0x3000}, {0xFFFF, 0xFFFF, 0, 0x1FFFE}};
    // A running fade outranks the piece on channel 0: 0x1000 + 0x2000 gives 0x3000 although 20 is
    // playing. The sum is wider than 16 bits, so two full levels give 0x1FFFE. Id 300 on channel 0
    // does not count as a piece and gives 0.
    for (const auto& s : states) {
        put_u16(fade_a_level, s.fade_a);
        put_u16(fade_b_level, s.fade_b);
        put_u32(channel(0), s.channel0);
        EXPECT_EQ(static_cast<int32_t>(run(fn::get_music_state)), s.state) << s.channel0;
    }
    // A channel's last volume by the sound it plays; 1 for a silent one, 0 for none.
    put_u32(channel(4), 500);
    // Offset 0xB4 holds the last volume. A stored 0 is reported as 1, which keeps a silent channel
    // distinct from a sound that is not found.
    put_u16(channel(4) + 0xB4, 0);
    put_u32(channel(6), 501);
    put_u16(channel(6) + 0xB4, 0x2345);
    put_u32(channel(16), 502);
    put_u16(channel(16) + 0xB4, 0x1111);
    EXPECT_EQ(run(fn::get_channel_status_by_id, 500u), 1u);
    EXPECT_EQ(run(fn::get_channel_status_by_id, 501u), 0x2345u);
    EXPECT_EQ(run(fn::get_channel_status_by_id, 502u), 0u) << "channels 16 and 17 have no voice";
    // Effect sends: at most 20, one or both.
    const struct {
        uint32_t index;
        int32_t amount;
        uint8_t music, effects;
    } sends[] = {{0, 7, 7, 0}, {1, 30, 0, 20}, {2, 12, 12, 12}, {5, 25, 20, 20}, {0, -3, 0xFD, 0}};
    // Index 0 sets the music send, 1 the effect send, and both 2 and 5 set the pair. The cap works
    // upwards only: 30 becomes 20, but -3 is stored as its low byte, 0xFD. Clearing first makes an
    // untouched send read 0.
    for (const auto& s : sends) {
        run(fn::clear_reverb_sends);
        run(fn::set_reverb_send, s.index, s.amount);
        EXPECT_EQ(u8(music_send), s.music) << s.index << " " << s.amount;
        EXPECT_EQ(u8(effect_send), s.effects) << s.index << " " << s.amount;
    }
    run(fn::clear_reverb_sends);
    EXPECT_EQ(u8(music_send) | u8(effect_send), 0u);
    // The scene as the sequence commands see it.
    const uint8_t modes[] = {0, 1, 3, 4, 5, 10, 11};
    const uint32_t kinds[] = {2, 0, 2, 2, 0, 1, 0};
    // Modes 0, 3 and 4 map to 2, mode 10 maps to 1, and 1, 5 and 11 map to 0.
    for (std::size_t i = 0; i < std::size(modes); i++) {
        put_u8(scene_mode, modes[i]);
        EXPECT_EQ(run(fn::classify_scene_for_sound), kinds[i]) << unsigned{modes[i]};
    }
    EXPECT_EQ(run(fn::sound_stub_zero), 0u);
}

} // namespace
} // namespace us_test
