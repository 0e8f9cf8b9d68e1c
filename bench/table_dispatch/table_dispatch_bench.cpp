// A dispatch over a table of routine addresses in emulated memory, as the match's handler tables
// are called: through the lookup whose miss path translates a routine from the ROM (call_entry),
// against the guarded call it replaced (the lookup asked whether the entry names a routine, then
// the call looking it up again). Prints the ratio after the runs.
#include <cstdint>

#include <benchmark/benchmark.h>

#include "bench_support/ratio_reporter.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "us_common/routine.hpp"

namespace {

constexpr us::routine_id dispatcher{recomp::fn_addr{0x80012300}, "dispatcher", "dispatcher (0x80012300)"};
constexpr uint32_t table = 0x80300000;
constexpr uint32_t entries = 8;
constexpr uint32_t first_handler = 0x80012400;

__attribute__((noinline)) void handler(uint8_t*, recomp_context* ctx) { ctx->r2 = ctx->r4 + 1; }

struct Setup {
    Setup() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80200000);
        for (uint32_t i = 0; i < entries; i++) {
            const uint32_t at = first_handler + 0x40 * i;
            recomp::add_function(static_cast<int32_t>(at), handler);
            recomp::store_u32(rdram, table + 4 * i, at);
        }
    }
    uint8_t* rdram;
    recomp_context ctx;
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_GuardedTableCall(benchmark::State& state) {
    Setup& s = setup();
    const us::routine r(s.rdram, &s.ctx, dispatcher);
    uint32_t a = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < entries; i++) {
            const uint32_t entry = recomp::load_u32(s.rdram, table + 4 * i);
            if (recomp::find_function(static_cast<int32_t>(entry)) == nullptr) {
                r.fatal("the handler 0x%08X of entry %u is not a loaded routine\n", entry, i);
            }
            a = r.call(recomp::fn_addr{entry}, a);
        }
        benchmark::DoNotOptimize(a);
    }
    state.SetItemsProcessed(int64_t{entries} * state.iterations());
}
BENCHMARK(BM_GuardedTableCall)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_TableDispatch(benchmark::State& state) {
    Setup& s = setup();
    const us::routine r(s.rdram, &s.ctx, dispatcher);
    uint32_t a = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < entries; i++) {
            const uint32_t entry = recomp::load_u32(s.rdram, table + 4 * i);
            a = r.call_entry(
                entry, [&] { r.fatal("the handler 0x%08X of entry %u is not a loaded routine\n", entry, i); }, a);
        }
        benchmark::DoNotOptimize(a);
    }
    state.SetItemsProcessed(int64_t{entries} * state.iterations());
}
BENCHMARK(BM_TableDispatch)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median,
                                          bench_support::RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("table dispatch through the lookup's miss path / guarded call", "BM_TableDispatch",
                         "BM_GuardedTableCall", 1.1);
    benchmark::Shutdown();
    return 0;
}
