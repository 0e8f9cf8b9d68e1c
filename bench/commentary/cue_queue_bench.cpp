// One frame of the commentary queue with twenty running watcher tasks (a minimal watcher reached
// through the lookup) and a full queue handing on one element a frame, against the 16.7 ms
// frame of the console.
#include <cstdio>

#include <benchmark/benchmark.h>

#include "bench_support/ratio_reporter.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/sections.hpp"
#include "recomp_us/release_a.hpp"
#include "bench_support/match_overlays.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/sections.hpp"

namespace {

constexpr uint32_t watcher = 0x801C0000;
constexpr uint32_t tasks = 20;
constexpr uint32_t entries = 14;

// The watcher reads its age and keeps one word of state, as the triggers' smallest ones do.
void minimal_watcher(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t node = static_cast<uint32_t>(ctx->r4);
    recomp::store_u32(rdram, node + 0x0C, recomp::load_u16(rdram, node + 0x1C));
}
// The sound driver's side: a speech length and a player that takes the id.
void speech_length(uint8_t*, recomp_context* ctx) { ctx->r2 = 40; }
void play_speech(uint8_t*, recomp_context*) {}

struct Setup {
    Setup() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80FFFF00);
        bench_support::load_release_a_sections({us::main_segment, us::match_player_section, uint32_t{49}});
        recomp::add_function(static_cast<int32_t>(watcher), minimal_watcher);
        recomp::add_function(static_cast<int32_t>(us::sound::fn::get_speech_length.addr.vram), speech_length);
        recomp::add_function(static_cast<int32_t>(us::sound::fn::request_speech.addr.vram), play_speech);
        call(us::match::fn::reset_cue_list_state);
        for (uint32_t i = 0; i < tasks; i++) {
            call(us::match::fn::append_to_cue_list, watcher);
        }
        // The goal phase hands on one element every frame, so every frame does the queue's work.
        us::kernel::ram::match_scene_mode(rdram) = 10;
    }
    template <typename... Args>
    uint32_t call(recomp::fn_addr f, Args... a) {
        return recomp::call<uint32_t>(rdram, &ctx, f, a...);
    }
    void fill_queue() {
        for (uint32_t i = 0; i < entries; i++) {
            call(us::match::fn::submit_cue_id_if_allowed, static_cast<uint16_t>(800 + i));
        }
    }
    uint8_t* rdram;
    recomp_context ctx;
};

void BM_CueQueueFrame(benchmark::State& state) {
    static Setup s;
    uint32_t frame = 0;
    for (auto _ : state) {
        if (frame++ % entries == 0) {
            state.PauseTiming();
            s.fill_queue();
            state.ResumeTiming();
        }
        s.call(us::match::fn::process_cue_queue);
    }
}
BENCHMARK(BM_CueQueueFrame);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (auto frame = reporter.seconds("BM_CueQueueFrame")) {
        std::printf("ratio  process_cue_queue (20 tasks, full queue) / 16.7 ms frame  %.6f  (aim <= 0.002)\n",
                    *frame / (1.0 / 60.0));
    } else {
        reporter.print_not_run("process_cue_queue (20 tasks, full queue) / 16.7 ms frame");
    }
    benchmark::Shutdown();
    return 0;
}
