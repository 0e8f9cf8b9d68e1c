// One frame of 16 looping ADPCM voices at 48 kHz (the microcode bench's scene, 800 pairs), built
// by the synthesis library and run by aspMain, against aspMain alone on the same list, and the
// total against the 16.7 ms frame and against a plain scalar loop doing the same per-sample work
// (decode, resample, envelope, mix) over the same voices.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench_support/frame_share.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "consolelib/synth.hpp"
#include "consolelib/synth_banks.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/translated.hpp"
#include "recomp_rsp/asp_main.hpp"
#include "support/audio_task_fixture.hpp"

namespace {

namespace b = consolelib::synth_bank;

using bench_support::frame_budget_us;
// Stereo pairs in one frame: 48,000 / 60 = 800.
constexpr uint32_t pairs = 800;
constexpr double share_aim = 0.015;

// Where the scene lies in emulated memory, and the bench's own routine addresses.
constexpr uint32_t heap_record = 0x80300000, heap_base = 0x80310000, heap_length = 0x40000;
// Voice records are 28 bytes apart, so sixteen take 0x1C0 bytes and end at 0x804004C0, below
// voice_config.
constexpr uint32_t globals = 0x80400000, config = 0x80400100, handle = 0x80400200, voices = 0x80400300;
constexpr uint32_t voice_config = 0x80400600, player = 0x80400700, count_word = 0x80400800;
// Each voice has 0x2000 bytes of sample space, of which its 512 frames of 9 bytes use 0x1200. The
// command list has 64 KiB before it would run into the output.
constexpr uint32_t list = 0x80500000, output = 0x80510000, waves = 0x80700000, samples = 0x80600000;
constexpr uint32_t image = 0x80800000;
constexpr uint32_t task = 0x80801000;
constexpr uint32_t fn_base = 0xC0000000;
// The order sets the addresses: at() places routines 0x100 apart, so f_frame, number 5, is at
// 0xC0000500.
enum : uint32_t { f_heap_init, f_init, f_add_player, f_alloc, f_start, f_frame, f_dma, f_factory, f_player };
constexpr recomp::fn_addr at(uint32_t f) { return recomp::fn_addr{fn_base + 0x100 * f}; }

uint8_t* ram() { return rsp_test::rdram(); }

// Sample data sits in emulated memory: the "ROM address" of a wavetable is its physical address.
void bench_dma(uint8_t* rdram, recomp_context* ctx) {
    // Returns the requested address unchanged: the data is already in place, so nothing is copied.
    recomp::write_result(ctx, recomp::arg_u32(ctx, 0));
    (void)rdram;
}
void bench_factory(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, at(f_dma).vram); }
// Touches no voice and returns the same value each time, so the sixteen voices play on as Scene
// started them.
void bench_player(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 5000u); }

// What the plain loop needs of a voice: its frames, codebook, pitch and levels as the scene set them.
struct VoiceSetup {
    std::vector<uint8_t> frames;
    int16_t book[2][16];
    float pitch;
    int volume, pan;
};

// Owns the emulated side of the bench: it registers the routines, sets up the library and starts
// sixteen voices, keeping a host copy of their data for PlainLoop. After that, build() makes a
// command list and execute() runs the latest one.
struct Scene {
    recomp_context ctx{};
    std::array<VoiceSetup, 16> setups;

    Scene() {
        uint8_t* r = ram();
        const struct {
            uint32_t f;
            recomp_func_t* fn;
        } routines[] = {{f_heap_init, consolelib::synth_heap_init},
                        {f_init, consolelib::synth_init<handle>},
                        {f_add_player, consolelib::synth_add_player},
                        {f_alloc, consolelib::synth_alloc_voice},
                        {f_start, consolelib::synth_start_voice_params},
                        {f_frame, consolelib::synth_audio_frame<handle>},
                        {f_dma, bench_dma},
                        {f_factory, bench_factory},
                        {f_player, bench_player}};
        for (const auto& e : routines) {
            recomp::add_function(static_cast<int32_t>(at(e.f).vram), e.fn);
        }
        // The cast makes the value negative, so it sign-extends into the 64-bit register. The
        // stack grows down from just below the microcode image.
        ctx.r29 = static_cast<int32_t>(0x807FFF00);
        // Clears 0x80300000 to 0x808FFFFF, which covers every region named above. It must come
        // before the image is copied in, or it would wipe it.
        std::memset(r + recomp::host_offset(0x80300000), 0, 0x600000);
        const auto image_bytes = rsp_test::DataImage::usual();
        recomp::copy_to_rdram(r, image, image_bytes.bytes().data(), image_bytes.bytes().size(), "bench");

        // The heap comes first because the config points at its record. The config must be
        // complete before f_init reads it, and the player is added to the globals that f_init sets
        // up.
        recomp::call(r, &ctx, at(f_heap_init), heap_record, heap_base, heap_length);
        recomp::store_u32(r, config + consolelib::synth_config::max_physical_voices, 16);
        recomp::store_u32(r, config + consolelib::synth_config::dma_factory, at(f_factory).vram);
        recomp::store_u32(r, config + consolelib::synth_config::heap, heap_record);
        recomp::store_u32(r, config + consolelib::synth_config::output_rate, 48000);
        recomp::store_u8(r, config + consolelib::synth_config::effect_type, consolelib::synth_config::custom_effect);
        recomp::call(r, &ctx, at(f_init), globals, config);
        recomp::store_u32(r, player + 4, player);
        recomp::store_u32(r, player + 8, at(f_player).vram);
        recomp::call(r, &ctx, at(f_add_player), globals, player);

        // Sixteen looping ADPCM waves of random frames and codebooks, pitches 0.5 to 1.5.
        std::mt19937 rng(60);
        constexpr uint32_t frames = 512;
        for (uint32_t v = 0; v < 16; v++) {
            const uint32_t data = samples + v * 0x2000;
            VoiceSetup& setup = setups[v];
            for (uint32_t i = 0; i < 9 * frames; i++) {
                // Every ninth byte is a frame header: a shift of 0 to 9 in the high nibble and a
                // codebook index of 0 or 1 in the low one, which stays within the two predictors
                // stored below. The other eight bytes are random residuals.
                const auto byte = static_cast<uint8_t>(i % 9 == 0 ? ((rng() % 10) << 4) | (rng() % 2) : rng());
                recomp::store_u8(r, data + i, byte);
                setup.frames.push_back(byte);
            }
            const uint32_t w = waves + v * 0x200, book = w + 0x40, loop = w + 0x100;
            // The mask turns the address into a physical one, which bench_dma hands back:
            // 0x80600000 becomes 0x00600000.
            recomp::store_u32(r, w + b::wavetable::samples, data & 0x1FFFFFFF);
            recomp::store_u32(r, w + b::wavetable::length, 9 * frames);
            recomp::store_u32(r, w + b::wavetable::codebook, book);
            recomp::store_u32(r, w + b::wavetable::loop, loop);
            recomp::store_u32(r, book + b::codebook::predictors, 2);
            for (uint32_t c = 0; c < 32; c++) {
                // The subtraction may wrap as unsigned, but the low 16 bits are still the right
                // two's complement value: a remainder of 0 gives 0xF800, which is -2048.
                const auto coefficient = static_cast<uint16_t>(rng() % 4096 - 2048);
                recomp::store_u16(r, book + b::codebook::coefficients + 2 * c, coefficient);
                setup.book[c / 16][c % 16] = static_cast<int16_t>(coefficient);
            }
            recomp::store_u32(r, loop + b::loop::start, 0);
            // The loop spans the whole wave, 8,192 samples, and never ends, so no voice runs dry
            // however many frames are timed.
            recomp::store_u32(r, loop + b::loop::end, 16 * frames);
            recomp::store_u32(r, loop + b::loop::count, b::loop::forever);
            recomp::store_u16(r, voice_config, 10);
            recomp::call(r, &ctx, at(f_alloc), globals, voices + 28 * v, voice_config);
            setup.pitch = 0.5f + static_cast<float>(rng() % 1000) / 1000.0f;
            setup.volume = 0x3000 + static_cast<int>(rng() % 0x2000);
            setup.pan = static_cast<int>(rng() % 128);
            recomp::call(r, &ctx, at(f_start), globals, voices + 28 * v, w, setup.pitch, setup.volume, setup.pan, 32, 0u);
        }
        // Leaves a list and task record ready, so execute() works even if the aspMain-only
        // benchmark runs first.
        build();
    }

    // Advances the synthesis by one frame of 800 pairs and fills in the task record for the new
    // list. Voice state carries over, so successive calls give successive frames. The library
    // takes and returns the list's address as the CPU sees it, while the record needs the physical
    // one.
    uint32_t build() {
        const uint32_t end = recomp::call<uint32_t>(ram(), &ctx, at(f_frame), list, count_word, output & 0x1FFFFFFF, pairs);
        recomp::store_u32(ram(), task + 0x00, 2);
        recomp::store_u32(ram(), task + 0x18, image & 0x1FFFFFFF);
        recomp::store_u32(ram(), task + 0x30, list & 0x1FFFFFFF);
        recomp::store_u32(ram(), task + 0x34, end - list);
        return end;
    }
    void execute() {
        // As the task runner does: the record to 0xFC0 and the image to 0.
        recomp::RspDataMemory& d = rsp_test::dmem();
        // Record and image are copied again for each run, so that a run never starts from what the
        // last one left in these ranges.
        for (uint32_t i = 0; i < 64; i += 4) {
            d.store_u32(0xFC0 + i, recomp::load_u32(ram(), task + i));
        }
        for (uint32_t i = 0; i < 0xF80; i += 4) {
            d.store_u32(i, recomp::load_u32(ram(), image + i));
        }
        // A run that ended in any other way would be timed as if it were a full frame, so the
        // bench stops instead.
        if (recomp::aspMain(ram(), d, 0) != recomp::asp_exit_done) {
            std::abort();
        }
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

// The peer: the same voices through straightforward scalar code, sample by sample. Each voice
// decodes its ADPCM frames through its codebook (the two previous samples and the residuals
// before each sample in its half-frame), steps through them at its 16.16 pitch with the four-tap
// filter the microcode reads, ramps its left and right levels every 8 samples, and adds the
// result to the dry and wet buses, which are then interleaved into the output.
class PlainLoop {
public:
    // Keeps pointers into the Scene's setups, so the Scene must outlive this object; the static
    // one from scene() does.
    explicit PlainLoop(const Scene& s) : filter_(rsp_test::usual_filter_table()) {
        for (uint32_t v = 0; v < 16; v++) {
            const VoiceSetup& setup = s.setups[v];
            Voice& voice = voices_[v];
            voice.setup = &setup;
            // Pitch as 16.16 fixed point: 1.5 becomes 0x18000, one and a half decoded samples per
            // output sample.
            voice.step = static_cast<uint32_t>(setup.pitch * 65536.0f);
            // A short ramp to the voice's level on either side, as a new note makes.
            voice.left = Ramp{0x100, setup.volume * (127 - setup.pan) / 127, 0x10400};
            // Pan splits the volume between the sides. Volume 0x4000 with pan 64 gives targets of
            // 8127 on the left and 8256 on the right.
            voice.right = Ramp{0x100, setup.volume * setup.pan / 127, 0x10400};
        }
    }

    // The buses are cleared first because each voice adds to what is there. The output takes the
    // dry buses, left at even indices and right at odd ones.
    void frame() {
        std::fill(std::begin(dry_left_), std::end(dry_left_), int16_t{0});
        std::fill(std::begin(dry_right_), std::end(dry_right_), int16_t{0});
        std::fill(std::begin(wet_left_), std::end(wet_left_), int16_t{0});
        std::fill(std::begin(wet_right_), std::end(wet_right_), int16_t{0});
        for (Voice& v : voices_) {
            voice(v);
        }
        for (uint32_t i = 0; i < pairs; i++) {
            output_[2 * i] = dry_left_[i];
            output_[2 * i + 1] = dry_right_[i];
        }
    }

    int16_t sample(uint32_t i) const { return output_[i]; }

private:
    struct Ramp {
        int32_t level, target, rate; // rate: 16.16 factor per 8 samples
        // Multiplies the level by the rate and stops at the target, from below when rising and
        // from above when falling. With rate 0x10400 a level of 256 becomes 260. The shift
        // truncates, so a level under 64 would never rise at this rate; the ramps therefore start
        // at 0x100.
        void step() {
            const int64_t next = (static_cast<int64_t>(level) * rate) >> 16;
            level = static_cast<int32_t>(rate >= 0x10000 ? std::min<int64_t>(next, target) : std::max<int64_t>(next, target));
        }
    };
    struct Voice {
        const VoiceSetup* setup = nullptr;
        uint32_t step = 0, position = 0; // 16.16, in decoded samples from window[0]
        uint32_t next_frame = 0;
        int16_t p2 = 0, p1 = 0;
        // The filter's four samples and what has been decoded past them.
        int16_t window[4] = {};
        int16_t decoded[16] = {};
        // Unread samples at the end of decoded. Zero at the start, so the first advance decodes a
        // frame.
        uint32_t decoded_left = 0;
        Ramp left{}, right{};
    };

    static int16_t clamp(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

    // One 9-byte frame into 16 samples.
    static void decode(Voice& v) {
        const uint8_t* f = v.setup->frames.data() + 9 * v.next_frame;
        // Wraps after the last frame, which loops the wave. p1 and p2 are not reset, so prediction
        // carries on from the end of the wave into its start.
        v.next_frame = (v.next_frame + 1) % (static_cast<uint32_t>(v.setup->frames.size()) / 9);
        const int shift = f[0] >> 4;
        const int16_t* c = v.setup->book[f[0] & 1];
        for (uint32_t half = 0; half < 2; half++) {
            int32_t r[8];
            for (uint32_t i = 0; i < 8; i++) {
                // Each half-frame has four bytes, high nibble first: sample 3 of the second half
                // is the low nibble of f[6].
                const uint8_t byte = f[1 + 4 * half + i / 2];
                const int32_t nibble = (i & 1) ? (byte & 15) : (byte >> 4);
                // Sign-extends the nibble before scaling: 7 stays 7, 8 becomes -8 and 15 becomes
                // -1.
                r[i] = ((nibble ^ 8) - 8) << shift;
            }
            for (uint32_t i = 0; i < 8; i++) {
                // Coefficients have 11 fraction bits, so the residual is shifted up to match and
                // the sum back down. With coefficients of -2048 to 2047 and shifts up to 9, the
                // sum stays near 200 million at most and fits in 32 bits.
                int32_t sum = c[i] * v.p2 + c[8 + i] * v.p1 + (r[i] << 11);
                for (uint32_t j = 0; j < i; j++) {
                    // Earlier residuals of this half take the second coefficient row, the newest
                    // one first: for i = 2, r[1] uses c[8] and r[0] uses c[9].
                    sum += c[8 + i - 1 - j] * r[j];
                }
                v.decoded[8 * half + i] = clamp(sum >> 11);
            }
            // The last two samples, after clamping, predict the next half. They stay fixed within
            // a half because all eight samples are computed from them.
            v.p2 = v.decoded[8 * half + 6];
            v.p1 = v.decoded[8 * half + 7];
        }
        v.decoded_left = 16;
    }

    void voice(Voice& v) {
        const int16_t dry = 0x7000, wet = 0x1000;
        for (uint32_t i = 0; i < pairs; i++) {
            // Moves the window on by the whole samples the position has passed.
            while (v.position >= 0x10000) {
                // Decodes only when the buffer is used up, so a frame is split freely across
                // output samples and calls.
                if (v.decoded_left == 0) {
                    decode(v);
                }
                v.window[0] = v.window[1];
                v.window[1] = v.window[2];
                v.window[2] = v.window[3];
                // Reads the buffer in order: 16 left gives index 0, 1 left gives index 15.
                v.window[3] = v.decoded[16 - v.decoded_left--];
                v.position -= 0x10000;
            }
            // The loop above has brought the position below 0x10000, so its top six bits pick one
            // of the 64 filter phases; 0x8000 picks phase 32.
            const auto& taps = filter_[v.position >> 10];
            int32_t x = 0;
            for (uint32_t t = 0; t < 4; t++) {
                x += (v.window[t] * taps[t]) >> 15;
            }
            const int16_t s = clamp(x);
            // Whole samples passed are taken off at the next output sample. After the last pair
            // they remain in the position, and the next frame picks them up.
            v.position += v.step;
            // Both levels move once per 8 samples, starting with the first: 100 steps a frame.
            if ((i & 7) == 0) {
                v.left.step();
                v.right.step();
            }
            const int32_t l = (s * v.left.level) >> 15, r = (s * v.right.level) >> 15;
            // Dry gets 7/8 of the signal and wet 1/8. The sum is clamped after every voice, not
            // once at the end.
            dry_left_[i] = clamp(dry_left_[i] + ((l * dry) >> 15));
            dry_right_[i] = clamp(dry_right_[i] + ((r * dry) >> 15));
            wet_left_[i] = clamp(wet_left_[i] + ((l * wet) >> 15));
            wet_right_[i] = clamp(wet_right_[i] + ((r * wet) >> 15));
        }
    }

    std::array<std::array<int16_t, 4>, 64> filter_;
    std::array<Voice, 16> voices_;
    int16_t dry_left_[pairs], dry_right_[pairs], wet_left_[pairs], wet_right_[pairs];
    int16_t output_[2 * pairs];
};

void BM_SynthAndAspMainFrame(benchmark::State& state) {
    Scene& s = scene();
    bench_support::timed_frames(state, [&] {
        // The list is rebuilt in every iteration, so the time covers the library and the
        // microcode. The next benchmark repeats execute() on the last list built, and the ratio of
        // the two shows what the library adds.
        s.build();
        s.execute();
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_SynthAndAspMainFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_AspMainAloneFrame(benchmark::State& state) {
    Scene& s = scene();
    bench_support::timed_frames(state, [&] {
        s.execute();
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_AspMainAloneFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PlainLoopFrame(benchmark::State& state) {
    // Static, so the voices play on when the library enters this function again, and construction
    // stays out of the timing.
    static PlainLoop plain(scene());
    bench_support::timed_frames(state, [&] {
        plain.frame();
        benchmark::DoNotOptimize(plain.sample(0));
        benchmark::ClobberMemory();
    });
}
BENCHMARK(BM_PlainLoopFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // There is no result if the benchmark did not run, for instance when a filter left it out; the
    // share is then not printed.
    if (auto total = reporter.seconds("BM_SynthAndAspMainFrame")) {
        const double us = *total * 1e6;
        // A fraction of the frame, like share_aim; both are multiplied by 100 only for printing.
        const double share = us / frame_budget_us;
        std::printf("synthesis library + aspMain: %.1f us per 16-voice frame, %.2f%% of the %.0f us frame (aim %.1f%% or "
                    "less: %s); %u commands\n",
                    us, 100 * share, frame_budget_us, 100 * share_aim, share <= share_aim ? "met" : "missed",
                    recomp::load_u32(ram(), count_word));
    }
    reporter.print_ratio("synthesis library + aspMain / aspMain alone", "BM_SynthAndAspMainFrame", "BM_AspMainAloneFrame",
                         1.3);
    reporter.print_ratio("synthesis library + aspMain / plain scalar loop over the same voices",
                         "BM_SynthAndAspMainFrame", "BM_PlainLoopFrame", 3.0);
    return 0;
}
