// A call through the dispatcher against a direct call of the same native function, and a
// block copy into emulated memory against memcpy. Prints each ratio after the runs.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support/ratio_reporter.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"

namespace {

// Only a key in the dispatcher's table: the constructor registers the host function below under
// it, so no translated code has to exist at this address.
constexpr recomp::fn_addr target_routine{0x80012340};
constexpr uint32_t block_size = 1 << 20;
constexpr uint32_t block_vram = 0x80400000;

// Kept out of line so that the direct benchmark still makes a real call. Inlined, it would shrink
// to one addition in the loop and leave the ratio without a peer.
__attribute__((noinline)) void target(uint8_t*, recomp_context* ctx) {
    ctx->r2 = ctx->r4 + ctx->r5;
}

struct Setup {
    Setup() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80300000);
        recomp::add_function(static_cast<int32_t>(target_routine.vram), target);
    }
    uint8_t* rdram;
    recomp_context ctx;
};

Setup& setup() {
    static Setup s;
    return s;
}

void BM_DirectCall(benchmark::State& state) {
    Setup& s = setup();
    uint32_t a = 1;
    for (auto _ : state) {
        // The result becomes the next first argument (1, 3, 5 and so on), so each call depends on
        // the one before and none can be moved out of the loop.
        s.ctx.r4 = recomp::sext64(a);
        s.ctx.r5 = recomp::sext64(2);
        target(s.rdram, &s.ctx);
        a = static_cast<uint32_t>(s.ctx.r2);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_DirectCall);

void BM_DispatchCall(benchmark::State& state) {
    Setup& s = setup();
    uint32_t a = 1;
    for (auto _ : state) {
        // The same dependent chain as in the direct benchmark, so the two differ only in the path
        // the call takes.
        a = recomp::call(s.rdram, &s.ctx, target_routine, a, 2);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_DispatchCall);

std::vector<uint8_t>& source_block() {
    static std::vector<uint8_t> src = [] {
        std::vector<uint8_t> v(block_size);
        for (size_t i = 0; i < v.size(); i++) {
            // The cast keeps the low byte: index 36 gives 252 and index 37 gives 259, stored as 3.
            // The pattern repeats every 256 bytes.
            v[i] = static_cast<uint8_t>(i * 7);
        }
        return v;
    }();
    return src;
}

void BM_Memcpy1MiB(benchmark::State& state) {
    Setup& s = setup();
    const auto& src = source_block();
    // The same block that the other copy benchmark writes, reached here as a plain host pointer.
    uint8_t* dst = s.rdram + recomp::host_offset(block_vram);
    for (auto _ : state) {
        std::memcpy(dst, src.data(), block_size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t{block_size} * state.iterations());
}
BENCHMARK(BM_Memcpy1MiB);

void BM_CopyToRdram1MiB(benchmark::State& state) {
    Setup& s = setup();
    const auto& src = source_block();
    for (auto _ : state) {
        recomp::copy_to_rdram(s.rdram, block_vram, src.data(), block_size, "bench");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t{block_size} * state.iterations());
}
BENCHMARK(BM_CopyToRdram1MiB);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names are looked up as strings, so they must match the registered functions.
    reporter.print_ratio("dispatcher call / direct call", "BM_DispatchCall", "BM_DirectCall", 3.0);
    reporter.print_ratio("copy_to_rdram 1 MiB / memcpy", "BM_CopyToRdram1MiB", "BM_Memcpy1MiB", 2.0);
    benchmark::Shutdown();
    return 0;
}
