// The search for framebuffers the CPU changed, over four 320 × 240 16-bit framebuffers, against
// hashing the same bytes with XXH3-64 directly.
#include <benchmark/benchmark.h>

#include <xxhash.h>

#include <random>
#include <vector>

#include "bench_support/ratio_reporter.hpp"
#include "tessera/framebuffer/framebuffer_manager.hpp"

namespace {

// Times the manager's search and a bare hash over identical byte ranges, then prints the ratio of
// their medians. Both take their ranges from addressOf and FramebufferBytes, and the shared buffer
// isn't written after it is filled.
constexpr uint32_t Width = 320, Height = 240, FramebufferBytes = Width * Height * 2, Count = 4;

std::vector<uint8_t>& rdram() {
    static std::vector<uint8_t> bytes = [] {
        // The extra 0x1000 bytes cover addressOf's offset: the last framebuffer ends at 0x1000 + 4
        // * 153,600, exactly the buffer's size.
        std::vector<uint8_t> b(Count * FramebufferBytes + 0x1000);
        std::mt19937 rng(55);
        for (uint8_t& v : b) v = uint8_t(rng());
        return b;
    }();
    return bytes;
}

// Framebuffers lie back to back, so number 1 starts at 4,096 + 153,600 = 157,696.
uint32_t addressOf(uint32_t i) { return 0x1000 + i * FramebufferBytes; }

void BM_FindChangedFramebuffers(benchmark::State& state) {
    Tessera::FramebufferManager manager;
    // ramSize is the same length that the bare hash reads for each framebuffer, so the two sides
    // stay comparable.
    for (uint32_t i = 0; i < Count; i++) manager.get(addressOf(i), 2, Width, Height).ramSize = FramebufferBytes;
    const Tessera::RdramView view{rdram().data(), uint32_t(rdram().size())};
    std::vector<Tessera::Framebuffer*> changed;
    // clear() keeps this capacity, so adding up to four results doesn't allocate in the timed
    // loop.
    changed.reserve(Count);
    for (auto _ : state) {
        changed.clear();
        manager.findChangedFramebuffers(view, changed, false);
        benchmark::DoNotOptimize(changed.data());
    }
}

void BM_Xxh3OfTheSameBytes(benchmark::State& state) {
    for (auto _ : state) {
        // The sum depends on all four hashes, so none can be optimised away.
        uint64_t sum = 0;
        for (uint32_t i = 0; i < Count; i++) sum += XXH3_64bits(rdram().data() + addressOf(i), FramebufferBytes);
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_FindChangedFramebuffers)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Xxh3OfTheSameBytes)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("findChangedFramebuffers over four 320x240 16-bit framebuffers / XXH3-64 of the same bytes (median)",
                         "BM_FindChangedFramebuffers", "BM_Xxh3OfTheSameBytes", 1.1);
    benchmark::Shutdown();
    return 0;
}
