// A call through the dispatcher against a direct call of the same native function, and a
// block copy into emulated memory against memcpy. Prints each ratio after the runs.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "librecomp/memory.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"

namespace {

constexpr uint32_t target_vram = 0x80012340;
constexpr uint32_t block_size = 1 << 20;
constexpr uint32_t block_vram = 0x80400000;

__attribute__((noinline)) void target(uint8_t*, recomp_context* ctx) {
    ctx->r2 = ctx->r4 + ctx->r5;
}

struct Setup {
    Setup() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80300000);
        recomp::add_function(static_cast<int32_t>(target_vram), target);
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
        a = recomp::call(s.rdram, &s.ctx, target_vram, a, 2);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(BM_DispatchCall);

std::vector<uint8_t>& source_block() {
    static std::vector<uint8_t> src = [] {
        std::vector<uint8_t> v(block_size);
        for (size_t i = 0; i < v.size(); i++) {
            v[i] = static_cast<uint8_t>(i * 7);
        }
        return v;
    }();
    return src;
}

void BM_Memcpy1MiB(benchmark::State& state) {
    Setup& s = setup();
    const auto& src = source_block();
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

// Keeps each run's time per iteration so the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                times_[r.run_name.function_name] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void print_ratio(const char* what, const char* ours, const char* peer, double aim) const {
        auto a = times_.find(ours);
        auto b = times_.find(peer);
        if (a == times_.end() || b == times_.end() || b->second <= 0) {
            return;
        }
        const double ratio = a->second / b->second;
        std::printf("ratio %-40s %6.2fx (aim %.0fx or better: %s)\n", what, ratio, aim, ratio <= aim ? "met" : "missed");
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("dispatcher call / direct call", "BM_DispatchCall", "BM_DirectCall", 3);
    reporter.print_ratio("copy_to_rdram 1 MiB / memcpy", "BM_CopyToRdram1MiB", "BM_Memcpy1MiB", 2);
    benchmark::Shutdown();
    return 0;
}
