// The synthesis library end to end: voices started by a test player on sines in a synthetic ROM,
// frames built into command lists, run by the audio microcode, and the samples measured.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "sound_test.hpp"
#include "support/scalar_models.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/sound.hpp"

namespace us_test {
namespace {

// The interval each test player returns. It is not a whole number of samples, so call n falls at
// 220.5 * n and takes effect on the synthesizer's grid of 16 samples.
constexpr double player_us = 5000;
constexpr double samples_per_call = 44100 * player_us / 1e6; // 220.5

// Boots the driver with one bank and allocates all 16 voices, so a test only has to add a player
// and start voices from it. Waves are chosen by their index in the bank, which makes the order of
// the push_back calls in SetUp part of the interface.
class SynthFrame : public SoundTest {
protected:
    // Bank 0: a 16-bit and an ADPCM sine of period 100 samples, a short 16-bit burst, and sixteen
    // sines of other periods for the many-voice cases.
    void SetUp() override {
        // Long enough to outlast the tests that use it: 2944 output samples at ratio 1.99 consume
        // about 5860 of the 12288. Silence in those tests therefore can't come from the wave
        // running out.
        const auto tone = sine(100, 12288, 12000);
        std::vector<TestWave> waves{raw_wave(tone), adpcm_wave(tone), raw_wave(sine(100, 2048, 12000))};
        // Three waves are already in the list, so these become indices 3 to 18 and voice v of the
        // many-voice test plays wave 3 + v.
        for (int i = 0; i < 16; i++) {
            waves.push_back(raw_wave(sine(many_period(i), 16384, 8000)));
        }
        // Looping sines, 1200 samples long, looping over samples 400-1200 (whole periods and
        // whole ADPCM frames).
        const auto short_tone = sine(100, 1200, 12000);
        TestWave raw_loop = raw_wave(short_tone);
        // The loop covers 800 samples, eight whole periods, so the jump from 1200 back to 400
        // keeps the phase. The 16-bit wave needs no decoder history, and its record stays zero
        // there.
        raw_loop.loop = TestWave::Loop{400, 1200, 0xFFFFFFFF, {}};
        TestWave adpcm_loop = adpcm_wave(short_tone);
        // ADPCM predicts each frame from earlier samples, so jumping back to sample 400 needs the
        // samples that came before it. They are found by decoding the wave from its start, with
        // zero history, up to the loop point.
        int16_t p2 = 0, p1 = 0;
        std::vector<rsp_model::Predictor> book;
        for (std::size_t i = 0; i < adpcm_loop.book.size(); i += 32) {
            rsp_model::Predictor p{};
            for (int k = 0; k < 16; k++) {
                // Joins two big-endian bytes into a signed coefficient; 16 of them make up the 32
                // bytes of one predictor.
                p[k] = static_cast<int16_t>(adpcm_loop.book[i + 2 * k] << 8 | adpcm_loop.book[i + 2 * k + 1]);
            }
            book.push_back(p);
        }
        // 400 / 16 = 25 frames end exactly at the loop start. This only works because the start
        // lies on a frame boundary.
        const auto decoded = rsp_model::adpcm_decode(adpcm_loop.data.data(), 400 / 16, book, p2, p1);
        std::vector<uint8_t> history;
        // The last 16 decoded samples, 384 to 399, make the 32 bytes of history, stored high byte
        // first as in the rest of the bank file.
        for (std::size_t i = decoded.size() - 16; i < decoded.size(); i++) {
            history.push_back(static_cast<uint8_t>(static_cast<uint16_t>(decoded[i]) >> 8));
            history.push_back(static_cast<uint8_t>(decoded[i]));
        }
        adpcm_loop.loop = TestWave::Loop{400, 1200, 0xFFFFFFFF, history};
        waves.push_back(raw_loop);   // 19
        waves.push_back(adpcm_loop); // 20
        boot({waves});
        for (uint32_t v = 0; v < 16; v++) {
            put_u16(config, 10);
            put_u16(config + 2, 0);
            put_u8(config + 4, 0);
            ASSERT_EQ(run(fn::synth_alloc_voice, synth(), voice(v), config), 1u);
        }
    }
    // The periods belong to tones 230 Hz apart, from 300 Hz (147 samples) up to 3750 Hz (11.76
    // samples).
    static double many_period(int i) { return 44100.0 / (300 + 230 * i); }

    void start(uint32_t v, uint32_t wave, float ratio, int volume, int pan, int mix, uint32_t delay_us = 0) {
        run(fn::synth_start_voice_params, synth(), voice(v), wave, ratio, volume, pan, mix, delay_us);
    }

    // Zeroed memory and a fresh boot, for the next case of a table.
    void restart() {
        // The player record is wiped along with the rest of memory, so add_player must be called
        // again after each restart.
        rezero();
        SetUp();
    }

    static constexpr uint32_t config = 0x80300200;
};

TEST_F(SynthFrame, EachPitchRatioPutsTheToneWhereTheRatioSays) {
    for (const uint32_t wave : {0u, 1u}) {
        for (const float ratio : {0.5f, 1.0f, 1.5f, 1.99f}) {
            SCOPED_TRACE(testing::Message() << (wave == 0 ? "16-bit" : "ADPCM") << " ratio " << ratio);
            restart();
            add_player([&](int call) {
                if (call == 0) {
                    start(0, wavetable(0, wave), ratio, 0x7FFF, 64, 0);
                }
                return static_cast<uint32_t>(player_us);
            });
            const auto out = play(2944);
            // The wave has 0.01 cycles per sample, so ratio 1.5 should give 0.015. The first frame
            // is left out of the measurement.
            const double f = ratio / 100.0;
            const double level = rms(out, 0, 736, 2944);
            // A pure tone puts half its mean square into its own bin.
            EXPECT_GT(tone_power(out, 0, f, 736, 2944) / (level * level / 2), 0.95);
            // A frequency 10% higher must hold almost nothing, which shows that the energy sits at
            // the expected pitch and isn't spread around it.
            EXPECT_LT(tone_power(out, 0, f * 1.1, 736, 2944) / (level * level / 2), 0.02);
        }
    }
}

TEST_F(SynthFrame, ChannelLevelsFollowVolumePanLawAndDryShare) {
    // Pan 0 and 127 each silence one channel. Volume 0x4000 at pan 0 predicts a level of about
    // 4242 on channel 0 and 0 on channel 1.
    const struct {
        int volume, pan, mix;
    } cases[] = {{0x7FFF, 64, 0}, {0x4000, 0, 0}, {0x6000, 127, 0}, {0x7FFF, 32, 64}, {0x2000, 100, 20}};
    for (const auto& c : cases) {
        for (const uint32_t wave : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan << " mix " << c.mix << " wave "
                                            << wave);
            restart();
            add_player([&](int call) {
                if (call == 0) {
                    start(0, wavetable(0, wave), 1.0f, c.volume, c.pan, c.mix);
                }
                return static_cast<uint32_t>(player_us);
            });
            // Measured before the wet share comes back from the effect's delay line.
            const auto out = play(1472);
            for (int ch = 0; ch < 2; ch++) {
                // 12000 / sqrt(2), about 8485, is the level of the full sine before the voice's
                // gain.
                const double expected = 12000 / std::sqrt(2.0) * channel_gain(c.volume, c.pan, c.mix, ch);
                const double got = rms(out, ch, 64, 1472);
                // A silent channel is compared by level, because a ratio in decibels is useless
                // when the expected value is zero.
                if (expected < 1) {
                    EXPECT_LT(got, 1.0) << "channel " << ch;
                } else {
                    EXPECT_NEAR(db(got / expected), 0, 0.5) << "channel " << ch << " got " << got << " expected "
                                                           << expected;
                }
            }
        }
    }
}

TEST_F(SynthFrame, StopsAndRampsToZeroEndInSilence) {
    // The player's ninth call lands on output sample 1764, on the block grid at 1776.
    constexpr std::size_t change_at = 1776;
    // A stop silences the voice from its block on. The ramp gets its 5000 us, 220.5 samples
    // rounded up to 221, and another ten blocks of 16 to settle, so silence is required from 2157.
    const struct {
        const char* name;
        bool stop;
        std::size_t silent_from;
    } cases[] = {{"stop", true, change_at}, {"5000 us ramp to 0", false, change_at + 221 + 160}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        add_player([&](int call) {
            if (call == 0) {
                start(0, wavetable(0, 0), 1.0f, 0x7FFF, 64, 0);
            } else if (call == 8 && c.stop) {
                run(fn::synth_stop_voice, synth(), voice(0));
            } else if (call == 8) {
                run(fn::synth_set_volume, synth(), voice(0), 0, 5000u);
            }
            return static_cast<uint32_t>(player_us);
        });
        const auto out = play(4416);
        // The voice must still sound just before the change, at about 5960 by the pan law;
        // otherwise the silence below would prove nothing.
        EXPECT_GT(rms(out, 0, change_at - 160, change_at), 1000);
        for (std::size_t i = c.silent_from; i < 4416; i++) {
            // ASSERT ends the test at the first sample that isn't zero, instead of reporting
            // thousands of them.
            ASSERT_EQ(out[2 * i], 0) << "sample " << i;
            ASSERT_EQ(out[2 * i + 1], 0) << "sample " << i;
        }
    }
}

TEST_F(SynthFrame, LongRampsPassTheirLinearMidpoint) {
    // 100 ms is 4410 samples; half-way is 2205 samples after the call at sample 0.
    const struct {
        int from, to;
    } cases[] = {{0x7FFF, 0}, {0, 0x7FFF}, {0x2000, 0x6000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        restart();
        add_player([&](int call) {
            if (call == 0) {
                start(0, wavetable(0, 0), 1.0f, c.from, 64, 0);
                // Issued in the same call as the start, after it, so the ramp leaves from the
                // volume the voice was started with.
                run(fn::synth_set_volume, synth(), voice(0), c.to, 100000u);
            }
            return static_cast<uint32_t>(player_us);
        });
        const auto out = play(2944);
        const double mid = (c.from + c.to) / 2.0;
        const double expected = 12000 / std::sqrt(2.0) * channel_gain(static_cast<int>(mid), 64, 0, 0);
        // The window is 400 samples, four whole periods, centred on the midpoint. A ramp with
        // equal ratios from 0x2000 to 0x6000 would be near 14189 there instead of 16384, 1.25 dB
        // too low, and would fail.
        EXPECT_NEAR(db(rms(out, 0, 2205 - 200, 2205 + 200) / expected), 0, 0.5);
    }
}

TEST_F(SynthFrame, AStartDelayMovesTheOnset) {
    // Returns the first sample of channel 0 that isn't zero. The voice starts only at the third
    // call, 441 samples in, which leaves 0 free to mean that nothing sounded.
    const auto onset = [&](uint32_t delay_us) {
        restart();
        add_player([&](int call) {
            if (call == 2) {
                start(0, wavetable(0, 0), 1.0f, 0x7FFF, 64, 0, delay_us);
            }
            return static_cast<uint32_t>(player_us);
        });
        const auto out = play(1472);
        for (std::size_t i = 0; i < 1472; i++) {
            if (out[2 * i] != 0) {
                return i;
            }
        }
        return std::size_t{0};
    };
    const std::size_t now = onset(0);
    // Both onsets include the same wait for the third call, so the difference leaves the delay
    // alone: 441 samples rounded up to 28 blocks of 16.
    ASSERT_GT(now, 0u);
    // 10 ms is 441 samples, started on the 16-sample grid.
    EXPECT_EQ(onset(10000) - now, 448u);
}

TEST_F(SynthFrame, SixteenVoicesAllSoundAtTheirLevels) {
    add_player([&](int call) {
        if (call == 0) {
            for (uint32_t v = 0; v < 16; v++) {
                // At volume 0x1000 and centre pan each voice peaks near 703, so all sixteen
                // together stay below 11,300 and can't clip.
                start(v, wavetable(0, 3 + v), 1.0f, 0x1000, 64, 0);
            }
        }
        return static_cast<uint32_t>(player_us);
    });
    const auto out = play(4416);
    const double amplitude = 8000 * channel_gain(0x1000, 64, 0, 0);
    for (int v = 0; v < 16; v++) {
        const double power = tone_power(out, 0, 1 / many_period(v), 736, 4416);
        // tone_power gives a quarter of the squared amplitude, so twice its root is the amplitude.
        // Over these 3680 samples neighbouring tones differ by about 19 periods, which keeps them
        // out of each other's result.
        EXPECT_NEAR(db(std::sqrt(power) * 2 / amplitude), 0, 0.5) << "voice " << v;
    }
}

TEST_F(SynthFrame, TheWetPathDelaysAndDecaysAsItsParametersSay) {
    constexpr uint32_t delay = 3200; // longer than the burst, so the echoes stand apart; whole blocks of 16
    constexpr uint32_t feedback = 0x4000;
    const uint32_t fx = run(fn::synth_get_fx_ref, synth(), 0u, 0u);
    ASSERT_NE(fx, 0u);
    // Parameters are passed by address, so the values are put into memory first. They replace the
    // delay of 4096 and the zero feedback that boot wrote to the effect table.
    put_u32(0x80300300, delay);
    put_u32(0x80300304, feedback);
    run(fn::synth_set_fx_param, synth(), fx, 3u, 0x80300300u);
    run(fn::synth_set_fx_param, synth(), fx, 4u, 0x80300304u);
    add_player([&](int call) {
        if (call == 0) {
            start(0, wavetable(0, 2), 1.0f, 0x7FFF, 64, 127); // 2048 samples, all wet
        }
        return static_cast<uint32_t>(player_us);
    });
    const auto out = play(2 * delay + 2048);
    // The voice itself sends nothing dry; its 2048 samples come back after the delay, and again,
    // scaled by the feedback and the low-pass once more, after twice the delay.
    EXPECT_LT(rms(out, 0, 0, delay), 1.0);
    const double w = 2 * std::numbers::pi / 100;
    // Gain at the tone's frequency of a one-pole filter that adds 0.75 of the input to 0.25 of its
    // last output. At a period of 100 samples it is about 0.999.
    const double lowpass = 0.75 / std::abs(std::complex<double>(1 - 0.25 * std::cos(w), 0.25 * std::sin(w)));
    // The effect is modelled as fed with the mean of both channels' wet sends. Its echo is
    // expected to be equal on both sides, so the first is measured on channel 0 and the second on
    // channel 1.
    const double wet = 0.5 * (channel_gain(0x7FFF, 64, 127, 0, true) + channel_gain(0x7FFF, 64, 127, 1, true));
    // Samples 3400 to 5000 lie well inside the first echo, which runs from 3200 to 5248, and span
    // 16 whole periods.
    const double first = rms(out, 0, delay + 200, delay + 1800);
    EXPECT_NEAR(db(first / (12000 / std::sqrt(2.0) * wet * lowpass)), 0, 0.5);
    const double second = rms(out, 1, 2 * delay + 200, 2 * delay + 1800);
    // Feedback 0x4000 is one half, so the second echo must be about 6 dB below the first.
    EXPECT_NEAR(db(second / first), db(feedback / 32768.0 * lowpass), 0.5);
    // Between the echoes, from 5280 to 6400, there must be silence; the 32 samples after the first
    // echo leave room for the filter's tail.
    EXPECT_LT(rms(out, 0, delay + 2048 + 32, 2 * delay), 1.0);
}

TEST_F(SynthFrame, LoopingWavetablesPlayOnPastTheirEnd) {
    for (const uint32_t wave : {19u, 20u}) {
        for (const float ratio : {1.0f, 1.99f}) {
            SCOPED_TRACE(testing::Message() << "wave " << wave << " ratio " << ratio);
            restart();
            add_player([&](int call) {
                if (call == 0) {
                    start(0, wavetable(0, wave), ratio, 0x7FFF, 64, 0);
                }
                return static_cast<uint32_t>(player_us);
            });
            // Many times the 1200 samples: the tone holds its level and pitch throughout.
            const auto out = play(8832);
            const double expected = 12000 / std::sqrt(2.0) * channel_gain(0x7FFF, 64, 0, 0);
            // Five windows of 1472 pairs, from 736 to 8096. At ratio 1.99 the whole run consumes
            // about 17,600 samples, so the loop is taken some twenty times, and a bad join would
            // show in level or purity.
            for (std::size_t from = 736; from + 1472 <= 8832; from += 1472) {
                const double level = rms(out, 0, from, from + 1472);
                EXPECT_NEAR(db(level / expected), 0, 0.5) << "from " << from;
                EXPECT_GT(tone_power(out, 0, ratio / 100.0, from, from + 1472) / (level * level / 2), 0.95)
                    << "from " << from;
            }
        }
    }
}

// What every command of a list touches: data-memory buffers inside the sample area, and
// emulated memory inside the synthesizer's heap (state records, the sample cache, the delay
// line, the sample buffers) or the resident bank files (codebooks and loop histories).
void check_list(const std::vector<std::pair<uint32_t, uint32_t>>& list, uint32_t bank_end) {
    // Buffer settings persist from command to command, as in the microcode: 0x08 sets them and
    // later commands use them, so the list has to be walked in order from its start.
    uint32_t in = 0, out = 0, count = 0, aux[3] = {};
    const auto dmem = [](uint32_t at, uint32_t n, const char* what) {
        EXPECT_TRUE(at >= 0x5C0 && at + n <= 0xF90) << what << " at 0x" << std::hex << at << " + 0x" << n;
    };
    const auto ram = [&](uint32_t phys, uint32_t n, const char* what) {
        const uint32_t at = phys | 0x80000000u;
        const bool heap = at >= us::sound::ram::synth_heap_base && at + n <= us::sound::ram::synth_heap_base + 0x35000;
        const bool banks = at >= us::sound::ram::resident_bank_area && at + n <= bank_end;
        EXPECT_TRUE(heap || banks) << what << " at 0x" << std::hex << at << " + 0x" << n;
    };
    // Rounds up to a multiple of m, because the microcode works in whole blocks: a count of 100
    // touches 112 bytes in steps of 16.
    const auto up = [](uint32_t n, uint32_t m) { return (n + m - 1) / m * m; };
    for (const auto& [w0, w1] : list) {
        const uint32_t op = w0 >> 24, flags = (w0 >> 16) & 0xFF;
        switch (op) {
        // The decoder writes the 32 bytes of previous samples ahead of the new ones, so its output
        // is longer than the count.
        case 0x01: dmem(out, 32 + up(count, 32), "ADPCM output"); ram(w1, 32, "ADPCM state"); break;
        case 0x02: dmem(0x5C0 + (w0 & 0xFFFF), up(w1 & 0xFFFF, 16), "CLEARBUFF"); break;
        case 0x03:
            for (uint32_t b : {out, aux[0], aux[1], aux[2]}) {
                dmem(b, up(count, 16) + ((flags & 1) ? 16 : 0), "ENVMIXER output");
            }
            ram(w1, 80, "ENVMIXER state");
            break;
        case 0x04: dmem(in, count, "LOADBUFF"); ram(w1, count, "LOADBUFF source"); break;
        // Reading starts 8 bytes before the input, for samples carried over from the last block,
        // and covers up to twice the output, which matches pitch ratios below 2.
        case 0x05: dmem(in - 8, 8 + 2 * up(count, 16), "RESAMPLE input"); dmem(out, up(count, 16), "RESAMPLE output"); ram(w1, 32, "RESAMPLE state"); break;
        case 0x06: dmem(out, count, "SAVEBUFF"); ram(w1, count, "SAVEBUFF target"); break;
        case 0x07: EXPECT_EQ(w1, 0u); break;
        case 0x08:
            // Flag 0x08 sets the three auxiliary buffers; without it the command sets the input,
            // output and count.
            if (flags & 0x08) {
                aux[0] = 0x5C0 + (w0 & 0xFFFF), aux[1] = 0x5C0 + (w1 >> 16), aux[2] = 0x5C0 + (w1 & 0xFFFF);
            } else {
                in = 0x5C0 + (w0 & 0xFFFF), out = 0x5C0 + (w1 >> 16), count = w1 & 0xFFFF;
            }
            break;
        case 0x09: break;
        case 0x0B: ram(w1, w0 & 0xFFFF, "LOADADPCM"); break;
        case 0x0C: dmem(0x5C0 + (w1 >> 16), up(count, 32), "MIXER input"); dmem(0x5C0 + (w1 & 0xFFFF), up(count, 32), "MIXER output"); break;
        case 0x0D: dmem(out, 2 * up(count, 16), "INTERLEAVE"); break;
        case 0x0E: dmem(out, up(count, 16), "POLEF"); ram(w1, 8, "POLEF state"); break;
        case 0x0F: ram(w1, 32, "SETLOOP"); break;
        // Opcodes without a case fail the test, so a new command must be given its memory ranges
        // here.
        default: ADD_FAILURE() << "opcode " << op;
        }
    }
}

TEST_F(SynthFrame, EveryListStaysInsideItsBuffersAndUnderTheDriversCommandLimit) {
    // Every voice sounding, with loops, ramps and the effect, and the player splitting blocks.
    add_player([&](int call) {
        // Voices 0 to 3 take the two looping waves in turn, the others the ADPCM tone and the
        // burst. Ratios fall from 1.99 to 0.49, so inputs of very different lengths are loaded.
        if (call == 0) {
            for (uint32_t v = 0; v < 16; v++) {
                start(v, wavetable(0, v < 4 ? 19 + v % 2 : 1 + v % 2), 1.99f - 0.1f * static_cast<float>(v), 0x7FFF,
                      static_cast<int>(8 * v), 64);
            }
        }
        for (uint32_t v = 0; v < 16; v++) {
            // Each voice gets a new target between 0 and 0x7FFE at each call, such as 1259 for
            // voice 2 at call 1. A ramp takes 3000 us and so ends before the next call.
            run(fn::synth_set_volume, synth(), voice(v), static_cast<int>((call * 997 + v * 131) % 0x7FFF), 3000u);
        }
        return static_cast<uint32_t>(player_us);
    });
    // The resident files are taken to lie back to back, so their end is the base plus the sum of
    // the four sizes.
    uint32_t bank_end = us::sound::ram::resident_bank_area;
    for (uint32_t b = 0; b < 4; b++) {
        bank_end += u32(us::sound::ram::bank_rom_ends + 4 * b) - u32(us::sound::ram::bank_rom_starts + 4 * b);
    }
    uint32_t most = 0;
    for (int i = 0; i < 12; i++) {
        // The largest frame the driver asks for.
        frame(912);
        const auto list = last_list();
        check_list(list, bank_end);
        most = std::max<uint32_t>(most, static_cast<uint32_t>(list.size()));
    }
    EXPECT_LE(most, 4096u);
    // Guards the upper limit: a list this long shows that the voices really were playing, as a
    // nearly empty one would pass the check above.
    EXPECT_GT(most, 1000u);
}

TEST_F(SynthFrame, PlayersRunEvery5000MicrosecondsOfOutputWithoutDrift) {
    add_player([](int) { return static_cast<uint32_t>(player_us); });
    const std::size_t frames = 180; // three seconds
    for (std::size_t i = 0; i < frames; i++) {
        frame(736);
    }
    const double samples = frames * 736.0;
    // One call at the start, then one every 220.5 samples.
    EXPECT_EQ(player_calls(), 1 + static_cast<int>(std::floor((samples - 1) / samples_per_call)));
}

} // namespace
} // namespace us_test
