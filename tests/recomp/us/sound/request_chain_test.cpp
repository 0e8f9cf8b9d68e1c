// From a sound request to samples: the request queued as the game queues it, the driver's own
// player dispatching it, the effect's script run through the real command handlers (volume,
// instrument, pan, a note, the end), the voice output driving the synthesizer, and the audio
// microcode making the samples.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/bytecode_encoder.hpp"
#include "addresses.hpp"
#include "sound_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/sound.hpp"

namespace us_test {
namespace {

constexpr uint32_t ratios = us::sound::ram::pitch_ratios;
constexpr uint32_t startup_countdown = us::sound::ram::startup_countdown.addr;
constexpr uint32_t voiced_table = us::sound::ram::voiced_command_handlers;
constexpr uint32_t envelope = us::sound::ram::envelope_table;
constexpr uint32_t instrument_records = us::sound::ram::instrument_records;
constexpr uint32_t effect_tables = us::sound::ram::effect_tables;
constexpr uint32_t block1 = 0x80300000, parts = 0x80300800, scripts = 0x80300400, records = 0x80300C00;
constexpr double period = 100; // 441 Hz at the unit ratio

class RequestChain : public SoundTest {
protected:
    void SetUp() override {
        boot({{adpcm_wave(sine(period, 200000, 12000))}});
        for (uint32_t s = 0; s < 74; s++) {
            put_f32(ratios + 4 * s, std::pow(2.0f, static_cast<float>(s) / 12.0f));
        }
        // Envelope times: 20 steps (100 ms) everywhere, 40 for the release of record byte 0.
        for (uint32_t i = 0; i < 128; i++) {
            put_u16(envelope + 2 * i, i == 125 ? 40 : 20);
        }
        // Instrument 0 of bank 0: no tuning, attack 0, no decay depth, held, release 0, centred.
        put_u32(instrument_records, records);
        put_bytes(records, std::string("\x00\x00\x00\x00\x00\x00\x40", 7));
        const std::pair<uint8_t, recomp::fn_addr> commands[] = {
            {0xD8, fn::seq_cmd_set_volume}, {0xD1, fn::seq_cmd_set_instrument},
            {0xDA, fn::seq_cmd_set_pan},    {0xFF, fn::end_seq_channel}};
        for (const auto& [byte, handler] : commands) {
            put_u32(voiced_table + 4 * (byte - 0xD0), handler.vram);
        }
        put_u32(effect_tables + 4, block1);
        add_player([this](int) { return run(fn::sound_step); });
        put_u8(startup_countdown, 8);
        play(8 * 221); // the player's start-up: voices allocated, the driver reset
    }

    // Effect `id` (256-511): one part, priority 10, bank 0, any channel, playing `script`.
    void effect(uint32_t id, uint32_t slot, const std::vector<uint8_t>& script) {
        const uint32_t at = scripts + 0x40 * slot;
        put_bytes(at, std::string(script.begin(), script.end()));
        put_u32(parts + 4 * slot, at);
        const uint32_t entry = block1 + 8 * (id & 0xFF);
        put_u8(entry, 10);
        put_u8(entry + 1, 0);
        put_u32(entry + 4, parts + 4 * slot);
    }

    static std::size_t onset(const std::vector<int16_t>& out) {
        std::size_t i = 0;
        while (i < out.size() / 2 && std::abs(out[2 * i]) < 50) {
            i++;
        }
        return i;
    }

    support::RoutineStub print{fn::print_formatted};
    support::RoutineStub flag13{fn::test_state_flag_13};
};

TEST_F(RequestChain, AnEffectSoundsAtItsPitchAndLevelThenFallsSilent) {
    // Volume 127, instrument 0, pan 32; note 5 for 60 ticks, gate 0x7F, velocity 127; the end.
    effect(300, 0, {0xD8, 0x7F, 0xD1, 0x00, 0xDA, 0x20, 0x05, 60, 0x7F, 0xFF, 0xFF});
    run(fn::request_sound, 300u);
    const auto out = play(44100);
    const std::size_t start = onset(out);
    ASSERT_LT(start, 2205u) << "the effect starts within 50 ms of its request";
    const auto ms = [&](double t) { return start + static_cast<std::size_t>(t * 44.1); };

    // The pitch: semitone 5 of the ratio table, 441 x 2^(5/12) Hz.
    const double f = 44100.0 / period * std::pow(2.0, 5.0 / 12.0) / 44100.0;
    for (int ch = 0; ch < 2; ch++) {
        const double at = tone_power(out, ch, f, ms(200), ms(450));
        EXPECT_GT(at, 50 * tone_power(out, ch, f * 1.06, ms(200), ms(450)));
        EXPECT_GT(at, 50 * tone_power(out, ch, f / 1.06, ms(200), ms(450)));
    }

    // The level: velocity 127 x volume 0x7F00 >> 8, at the envelope's full level, through the
    // pan law at 32 with no effect send.
    const int voice_volume = (127 * 0x7F00) >> 8;
    for (int ch = 0; ch < 2; ch++) {
        const double expected = 12000 / std::sqrt(2.0) * channel_gain(voice_volume, 32, 0, ch);
        EXPECT_NEAR(db(rms(out, ch, ms(200), ms(450)) / expected), 0, 0.5) << "channel " << ch;
    }
    // Released after 59 of its 60 ticks (590 ms) over 40 steps: silent by 850 ms, the channel free.
    EXPECT_LT(rms(out, 0, ms(850), ms(950)), 0.01 * rms(out, 0, ms(200), ms(450)));
    for (uint32_t c = 0; c < 16; c++) {
        EXPECT_NE(u32(channel(c)) & 0x7FFF, 300u) << "channel " << c;
    }
}

TEST_F(RequestChain, ABit15RequestFadesTheSoundOver320Steps) {
    // A long held note: 255 ticks, gate 0x7F.
    effect(301, 1, {0xD8, 0x7F, 0xD1, 0x00, 0xDA, 0x40, 0x05, 255, 0x7F, 0xFF, 0xFF});
    run(fn::request_sound, 301u);
    const auto before = play(44100 * 3 / 10);
    const std::size_t start = onset(before);
    ASSERT_LT(start, 2205u);
    const double full = rms(before, 0, before.size() / 2 - 2205, before.size() / 2);
    run(fn::request_sound, 0x8000u | 301u);
    const auto after = play(44100 * 18 / 10);
    const auto level = [&](double from_ms, double to_ms) {
        return rms(after, 0, static_cast<std::size_t>(from_ms * 44.1), static_cast<std::size_t>(to_ms * 44.1));
    };
    // Linear in amplitude over 320 steps of 5 ms: half-way at 800 ms, silent from 1600 ms.
    EXPECT_NEAR(db(level(790, 810) / full), db(0.5), 1.0);
    EXPECT_GT(level(1400, 1450), 0.01 * full);
    EXPECT_LT(level(1650, 1750), 0.01 * full);
}

TEST_F(RequestChain, AMusicPieceStartsFourAndNineteenStepsAfterItsRequest) {
    // Piece 20: two tracks on bank 0, compressed in the ROM; each track sets its volume and
    // instrument and plays one note.
    const uint8_t track[] = {0xD8, 0x7F, 0xD1, 0x00, 0x05, 100, 0x7F, 0xFF, 0xFF};
    bytes_t plain = {0x00, 0x10, 0x00, 0x30};
    plain.resize(0x50);
    std::copy(std::begin(track), std::end(track), plain.begin() + 0x10);
    std::copy(std::begin(track), std::end(track), plain.begin() + 0x30);
    plain[0x30 + 5] = 50; // the second track's note is shorter
    constexpr uint32_t at = 0x14000;
    const bytes_t file = bytecode_file(at).single(plain).bytes();
    rom.put(at, file);
    install_rom();
    put_u32(us::sound::ram::piece_rom_starts + 4 * (20 - 16), at);
    put_u32(us::sound::ram::piece_rom_ends + 4 * (20 - 16), at + static_cast<uint32_t>(file.size()));
    put_u8(us::sound::ram::piece_tracks + 2 * (20 - 16), 2);
    put_u8(us::sound::ram::piece_tracks + 2 * (20 - 16) + 1, 0);

    // Silence before; the request queued just before a frame.
    EXPECT_LT(rms(play(736), 0, 0, 736), 1.0);
    run(fn::request_sound, 20u);
    const auto out = play(44100 / 2);
    const double steps = static_cast<double>(onset(out)) / 220.5;
    // Four steps to load, nineteen of start delay, then the first tick's note.
    EXPECT_GE(steps, 23.0);
    EXPECT_LT(steps, 25.0);
    EXPECT_EQ(u32(channel(0)), 20u);
    EXPECT_EQ(u32(channel(1)), 20u);
    EXPECT_GT(rms(out, 0, out.size() / 2 - 2205, out.size() / 2), 100.0);
}

} // namespace
} // namespace us_test
