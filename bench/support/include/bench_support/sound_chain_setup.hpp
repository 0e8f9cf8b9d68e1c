#pragma once
// The sound chain with sixteen channels playing notes with vibrato and envelopes, on the sound
// tests' booted driver: `build()` runs the driver's player every 5 ms inside the synthesis
// library's frame build (the part of the audio frame handler that makes the command list), and
// `execute()` runs that list as one audio task of the audio microcode.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "addresses.hpp"
#include "sound_test.hpp"

namespace bench_support {


class SixteenVoiceChain : public us_test::SoundTest {
public:
    static constexpr uint32_t pairs = 736;
    static constexpr uint32_t ratios = 0x8008B558;
    static constexpr uint32_t startup_countdown = 0x800A062A;
    static constexpr uint32_t voiced_table = 0x8008B3D0;
    static constexpr uint32_t scripts = 0x80300400;

    SixteenVoiceChain() {
        us_test::TestWave wave = us_test::adpcm_wave(us_test::sine(100, 16 * 1024, 12000));
        boot({{wave}});
        for (uint32_t s = 0; s < 74; s++) {
            put_f32(ratios + 4 * s, std::pow(2.0f, static_cast<float>(s) / 12.0f));
        }
        put_u32(voiced_table + 4 * (0xE0 - 0xD0), us_test::fn::seq_cmd_vibrato.addr.vram);
        put_u32(voiced_table + 4 * (0xE1 - 0xD0), us_test::fn::seq_cmd_set_mark.addr.vram);
        put_u32(voiced_table + 4 * (0xE2 - 0xD0), us_test::fn::seq_cmd_jump_to_mark.addr.vram);
        add_player([this](int) { return run(us_test::fn::sound_step); });
        put_u8(startup_countdown, 8);
        for (int i = 0; i < 8 * 221 / 736 + 1; i++) {
            build();
        }
        // Sixteen channels: vibrato (delay 2, speed 0x30, depth 0x20), then a note of 40 ticks
        // held for all but its last, attacked again and again.
        for (uint32_t c = 0; c < 16; c++) {
            const uint32_t at = scripts + 0x20 * c;
            const uint8_t bytes[] = {0xE0, 2, 0x30, 0x20, 0xE1, static_cast<uint8_t>(1 + c % 8), 40, 0x7E, 0xF0,
                                     0xE2};
            put_bytes(at, std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
            const uint32_t ch = us_test::channel(c);
            put_u32(ch + 0x08, at);
            put_u16(ch + 0x18, 0x8000);
            put_u16(ch + 0x1A, 0x80);
            put_u8(ch + 0x21, 1);
            put_u8(ch + 0x22, 0x40);
            put_u16(ch + 0x3A, 0x4000);
            put_u16(ch + 0x4E, 10);
            put_u16(ch + 0x50, 20);
            put_u16(ch + 0x54, 0x40);
            put_u16(ch + 0x56, 20);
            put_u16(ch + 0x58, static_cast<uint16_t>((8 * c) << 8));
            put_u32(ch + 0x14, wavetable(0, 0));
            put_u32(ch, 300 + c);
        }
        for (int i = 0; i < 30; i++) {
            build();
            execute();
        }
    }
    void TestBody() override {}

    void build() { frame_ = build_frame(pairs); }
    void execute() {
        if (!run_frame(frame_)) {
            std::abort();
        }
    }
    // How loud the last frame was: the scene must really sound.
    double level() const {
        double sum = 0;
        for (uint32_t i = 0; i < 2 * pairs; i++) {
            const double s = static_cast<int16_t>(u16(frame_.buffer + 2 * i));
            sum += s * s;
        }
        return std::sqrt(sum / (2 * pairs));
    }
    uint32_t voices_on() const {
        uint32_t n = 0;
        for (uint32_t c = 0; c < 16; c++) {
            n += u8(us_test::channel(c) + 0x0E) != 0;
        }
        return n;
    }

private:
    FrameList frame_;
};

} // namespace bench_support
