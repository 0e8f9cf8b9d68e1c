// The conversion every RDRAM image upload makes (each 32-bit word's bytes reversed into the
// record's pixel copy) against copying the same bytes: a 640 × 480 16-bit image.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench_support/ratio_reporter.hpp"
#include "tessera/framebuffers/framebuffer.hpp"

namespace {

// Times two loops over the same source bytes, one through reverseWordBytes and one through memcpy,
// and prints the ratio of their medians. Both read one shared image and write to a buffer
// allocated before their loop starts.
constexpr size_t imageBytes = 640 * 480 * 2;

const std::vector<uint8_t>& rdramImage() {
    // Filled on the first call and shared from then on. The fixed seed gives the same bytes in
    // each run of the program.
    static const std::vector<uint8_t> image = [] {
        std::vector<uint8_t> bytes(imageBytes);
        std::mt19937 rng(3);
        for (uint8_t& b : bytes) b = uint8_t(rng());
        return bytes;
    }();
    return image;
}

void BM_ConvertForUpload(benchmark::State& state) {
    std::vector<uint8_t> pixelCopy(imageBytes);
    for (auto _ : state) {
        Tessera::reverseWordBytes(pixelCopy.data(), rdramImage().data(), imageBytes);
        // Tells the compiler that memory may be read here, so it can't drop or merge the writes of
        // successive iterations.
        benchmark::ClobberMemory();
    }
}

void BM_CopySameBytes(benchmark::State& state) {
    std::vector<uint8_t> pixelCopy(imageBytes);
    for (auto _ : state) {
        std::memcpy(pixelCopy.data(), rdramImage().data(), imageBytes);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_ConvertForUpload)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Has to follow the run, which gives the reporter its times; they are looked up by the
    // registered function names.
    reporter.print_ratio("uploadPixels conversion of a 640x480 16-bit image / memcpy of the same bytes (median)",
                         "BM_ConvertForUpload", "BM_CopySameBytes", 1.5);
    benchmark::Shutdown();
    return 0;
}
