// A script note through the whole chain: the driver's own player (`sound_step`) reads the note,
// the voice output drives the synthesizer stand-in, and the audio microcode makes the samples,
// which sound at the ratio table's pitch and follow the envelope's levels over time.
#include <gtest/gtest.h>

#include <cmath>

#include "addresses.hpp"
#include "sound_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/seq_channel.hpp"

namespace us_test {
namespace {

constexpr uint32_t script = 0x80300400;
constexpr uint32_t ratios = us::sound::ram::pitch_ratios;
constexpr uint32_t startup_countdown = us::sound::ram::startup_countdown.addr;
constexpr uint32_t voiced_table = us::sound::ram::voiced_command_handlers;
constexpr uint32_t end_handler = 0x80700100;

class NoteChain : public SoundTest {
protected:
    support::RoutineStub print{fn::print_formatted};
    support::RoutineStub flag13{fn::test_state_flag_13};
    // The script's end frees the channel, as the driver's end command does.
    support::RoutineStub end{recomp::fn_addr{end_handler},
                             [this](uint8_t*, recomp_context*) { put_u32(u32(us::ram::cur_seq_channel.addr), 0); }};
};

TEST_F(NoteChain, AScriptNoteSoundsAtItsPitchWithItsEnvelope) {
    constexpr double period = 100; // 441 Hz at the unit ratio
    boot({{raw_wave(sine(period, 90000, 12000))}});
    for (uint32_t s = 0; s < 74; s++) {
        put_f32(ratios + 4 * s, std::pow(2.0f, static_cast<float>(s) / 12.0f));
    }
    put_u32(voiced_table + 4 * (0xFF - 0xD0), end_handler);
    add_player([this](int) { return run(fn::sound_step); });
    put_u8(startup_countdown, 8);
    play(8 * 221); // the player's start-up: voices allocated, the driver reset

    // Note 60 for 96 ticks, gate 0x40 (released after 48), velocity 127; then the end.
    const uint8_t bytes[] = {0x3C, 96, 0x40, 0xFF, 0xFF};
    for (uint32_t i = 0; i < sizeof bytes; i++) {
        put_u8(script + i, bytes[i]);
    }
    const uint32_t ch = channel(2);
    put_u32(ch + 0x08, script);
    put_u16(ch + 0x18, 0x8000); // a tick every second step: 100 a second
    put_u16(ch + 0x1A, 0x80);
    put_u8(ch + 0x21, 1);
    put_u8(ch + 0x22, 0x40);
    put_u16(ch + 0x2E, static_cast<uint16_t>(-55 * 256)); // transposed down to semitone 5
    put_u16(ch + 0x3A, 0x7F00);
    put_u16(ch + 0x4E, 20);   // attack: 100 ms
    put_u16(ch + 0x50, 20);   // decay: 100 ms ...
    put_u16(ch + 0x54, 0x40); // ... to three quarters
    put_u16(ch + 0x52, 0);    // held
    put_u16(ch + 0x56, 40);   // release: 200 ms
    put_u32(ch, 300);

    const auto out = play(44100 * 9 / 10);
    // Where the note begins: the first pair with sound.
    std::size_t onset = 0;
    while (onset < out.size() / 2 && std::abs(out[2 * onset]) < 50) {
        onset++;
    }
    ASSERT_LT(onset, 2205u) << "the note starts within the first ticks";
    const auto ms = [&](double t) { return onset + static_cast<std::size_t>(t * 44.1); };
    const auto level = [&](double from, double to) { return rms(out, 0, ms(from), ms(to)); };

    // The pitch: semitone 5 of the table, 441 x 2^(5/12) Hz.
    const double f = 44100.0 / period * std::pow(2.0, 5.0 / 12.0) / 44100.0;
    const double at = tone_power(out, 0, f, ms(200), ms(400));
    EXPECT_GT(at, 50 * tone_power(out, 0, f * 1.06, ms(200), ms(400)));
    EXPECT_GT(at, 50 * tone_power(out, 0, f / 1.06, ms(200), ms(400)));

    const double full = level(95, 105);
    // The attack ramps linearly from an eighth to full over 100 ms: its midpoint at 9/16.
    EXPECT_NEAR(db(level(48, 52) / full), db(9.0 / 16), 0.5);
    // The decay to three quarters over the next 100 ms, then held.
    EXPECT_NEAR(db(level(250, 300) / full), db(0.75), 0.5);
    EXPECT_NEAR(db(level(150, 152) / full), db(0.875), 0.5);
    // Released after 48 ticks (480 ms) over 200 ms: half-way at 580 ms, silent after 700.
    EXPECT_NEAR(db(level(578, 582) / full), db(0.375), 0.7);
    EXPECT_LT(level(720, 850), 0.01 * full);
}

} // namespace
} // namespace us_test
