// One frame of 16 looping ADPCM voices at 48 kHz (the microcode bench's scene, 800 pairs), built
// by the synthesis library and run by aspMain, against aspMain alone on the same list, and the
// total against the 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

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
constexpr uint32_t pairs = 800;

// Where the scene lies in emulated memory, and the bench's own routine addresses.
constexpr uint32_t heap_record = 0x80300000, heap_base = 0x80310000, heap_length = 0x40000;
constexpr uint32_t globals = 0x80400000, config = 0x80400100, handle = 0x80400200, voices = 0x80400300;
constexpr uint32_t voice_config = 0x80400600, player = 0x80400700, count_word = 0x80400800;
constexpr uint32_t list = 0x80500000, output = 0x80510000, waves = 0x80700000, samples = 0x80600000;
constexpr uint32_t image = 0x80800000;
constexpr uint32_t task = 0x80801000;
constexpr uint32_t fn_base = 0xC0000000;
enum : uint32_t { f_heap_init, f_init, f_add_player, f_alloc, f_start, f_frame, f_dma, f_factory, f_player };
constexpr recomp::fn_addr at(uint32_t f) { return recomp::fn_addr{fn_base + 0x100 * f}; }

uint8_t* ram() { return rsp_test::rdram(); }

// Sample data sits in emulated memory: the "ROM address" of a wavetable is its physical address.
void bench_dma(uint8_t* rdram, recomp_context* ctx) {
    recomp::write_result(ctx, recomp::arg_u32(ctx, 0));
    (void)rdram;
}
void bench_factory(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, at(f_dma).vram); }
void bench_player(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 5000u); }

struct Scene {
    recomp_context ctx{};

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
        ctx.r29 = static_cast<int32_t>(0x807FFF00);
        std::memset(r + recomp::host_offset(0x80300000), 0, 0x600000);
        const auto image_bytes = rsp_test::DataImage::usual();
        recomp::copy_to_rdram(r, image, image_bytes.bytes().data(), image_bytes.bytes().size(), "bench");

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
            for (uint32_t i = 0; i < 9 * frames; i++) {
                recomp::store_u8(r, data + i, static_cast<uint8_t>(i % 9 == 0 ? ((rng() % 10) << 4) | (rng() % 2) : rng()));
            }
            const uint32_t w = waves + v * 0x200, book = w + 0x40, loop = w + 0x100;
            recomp::store_u32(r, w + b::wavetable::samples, data & 0x1FFFFFFF);
            recomp::store_u32(r, w + b::wavetable::length, 9 * frames);
            recomp::store_u32(r, w + b::wavetable::codebook, book);
            recomp::store_u32(r, w + b::wavetable::loop, loop);
            recomp::store_u32(r, book + b::codebook::predictors, 2);
            for (uint32_t c = 0; c < 32; c++) {
                recomp::store_u16(r, book + b::codebook::coefficients + 2 * c, static_cast<uint16_t>(rng() % 4096 - 2048));
            }
            recomp::store_u32(r, loop + b::loop::start, 0);
            recomp::store_u32(r, loop + b::loop::end, 16 * frames);
            recomp::store_u32(r, loop + b::loop::count, b::loop::forever);
            recomp::store_u16(r, voice_config, 10);
            recomp::call(r, &ctx, at(f_alloc), globals, voices + 28 * v, voice_config);
            const float pitch = 0.5f + static_cast<float>(rng() % 1000) / 1000.0f;
            recomp::call(r, &ctx, at(f_start), globals, voices + 28 * v, w, pitch, 0x3000 + static_cast<int>(rng() % 0x2000),
                         static_cast<int>(rng() % 128), 32, 0u);
        }
        build();
    }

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
        for (uint32_t i = 0; i < 64; i += 4) {
            d.store_u32(0xFC0 + i, recomp::load_u32(ram(), task + i));
        }
        for (uint32_t i = 0; i < 0xF80; i += 4) {
            d.store_u32(i, recomp::load_u32(ram(), image + i));
        }
        if (recomp::aspMain(ram(), d, 0) != recomp::asp_exit_done) {
            std::abort();
        }
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_SynthAndAspMainFrame(benchmark::State& state) {
    Scene& s = scene();
    bench_support::timed_frames(state, [&] {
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

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (auto total = reporter.seconds("BM_SynthAndAspMainFrame")) {
        const double us = *total * 1e6;
        std::printf("synthesis library + aspMain: %.1f us per 16-voice frame, %.2f%% of the %.0f us frame; %u commands\n",
                    us, 100 * us / frame_budget_us, frame_budget_us, recomp::load_u32(ram(), count_word));
    }
    reporter.print_ratio("synthesis library + aspMain / aspMain alone", "BM_SynthAndAspMainFrame", "BM_AspMainAloneFrame",
                         1.3);
    return 0;
}
