// The heaviest per-frame emitter of the kernel: every text slot holding a 40-character string,
// drawn through the dispatcher, against storing the very same commands with the plain memory
// accessors. Prints the ratio after the runs, from a benchmark timing the two in alternate
// batches.
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support/interleaved.hpp"
#include "bench_support/pin.hpp"
#include "bench_support/plain_stores.hpp"
#include "bench_support/ratio_reporter.hpp"

#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/game_state.hpp"

namespace {

namespace ram = us::kernel::ram;

constexpr uint32_t list_at = ram::gfx_frame_0 + 8;
constexpr uint32_t strings_at = 0x80400000;
constexpr uint32_t slot_count = 48;
constexpr uint32_t string_length = 40;

struct Setup {
    Setup() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80300000);
        us::install_main_segment();
        recomp::store_u32(rdram, us::ram::game_state_pointer.addr, us::game_state_addr);
        const std::string alphabet = "0123456789:ABCDEFGHIJKLMNOPQRSTUVWXYZ. ";
        for (uint32_t n = 0; n < slot_count; n++) {
            const uint32_t s = strings_at + 64 * n;
            for (uint32_t i = 0; i < string_length; i++) {
                recomp::store_u8(rdram, s + i, static_cast<uint8_t>(alphabet[(n + i) % alphabet.size()]));
            }
            recomp::store_u8(rdram, s + string_length, 0);
            recomp::call(rdram, &ctx, us::kernel::fn::set_text_slot, n, s, static_cast<int32_t>(n % 3) * 8 - 4,
                         static_cast<int32_t>(n * 5));
        }
        draw();
        // The commands as written, for the peer to store again.
        for (uint32_t at = list_at; at < recomp::load_u32(rdram, ram::dl_head.addr); at += 4) {
            words.push_back(recomp::load_u32(rdram, at));
        }
    }
    void draw() {
        recomp::store_u32(rdram, ram::dl_head.addr, list_at);
        recomp::call(rdram, &ctx, us::kernel::fn::draw_text_slots);
    }
    uint8_t* rdram;
    recomp_context ctx;
    std::vector<uint32_t> words;
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_DrawTextSlots(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        s.draw();
        benchmark::ClobberMemory();
    }
    state.counters["commands"] = static_cast<double>(s.words.size() / 2);
}
BENCHMARK(BM_DrawTextSlots)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StoreSameCommands(benchmark::State& state) {
    Setup& s = setup();
    bench_support::store_words_each_iteration(state, s.rdram, list_at, s.words, ram::dl_head.addr);
}
BENCHMARK(BM_StoreSameCommands)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DrawTextSlotsAgainstStores(benchmark::State& state) {
    Setup& s = setup();
    bench_support::interleaved(
        state, [&] { s.draw(); }, [&] { bench_support::store_words(s.rdram, list_at, s.words, ram::dl_head.addr); });
}
BENCHMARK(BM_DrawTextSlotsAgainstStores)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::pin_to_current_core();
    // Medians of CPU time: the machine these run on is shared, and a run that waits for a core
    // is not slower code.
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median,
                                          bench_support::RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_interleaved_ratio("draw_text_slots / storing the same commands", "BM_DrawTextSlotsAgainstStores",
                                     2.0);
    benchmark::Shutdown();
    return 0;
}
