// Applying a ROM patch to a whole 64 MiB image, against the least any applier must do: copy the
// image once and take its CRC-32 (memcpy plus zlib's crc32).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <random>

#include "bench_support/ratio_reporter.hpp"
#include "bps_encoder.hpp"
#include "librecomp/mods/bps.hpp"

namespace {

// Builds one source image and one patch on first use, then times applying that patch and,
// separately, the copy-and-checksum baseline over the same source. Both benchmarks read the shared
// images without changing them, so their order does not matter. The main function also prints
// ratios for the benchmarks registered in events_bench.cpp, which has no main of its own, so the
// two files must be linked together.
constexpr size_t image_size = size_t{64} << 20;

struct Images {
    std::vector<uint8_t> source;
    std::vector<uint8_t> patch;

    Images() : source(image_size) {
        std::mt19937_64 rng(99);
        // Each step writes eight bytes, so image_size must stay a multiple of 8 or the last copy
        // would run past the vector.
        for (size_t i = 0; i < image_size; i += 8) {
            uint64_t v = rng();
            std::memcpy(&source[i], &v, 8);
        }
        // A typical ROM hack: code and data changed in place here and there, text rewritten, and
        // new data appended past the original end.
        std::vector<uint8_t> target = source;
        // With these sizes there are 128 patched sites, each changing 64 bytes spaced 16 apart,
        // 8192 bytes in all.
        for (size_t at = 4096; at + 1024 < image_size; at += 512 * 1024) {
            for (size_t i = 0; i < 64; ++i) {
                // Setting the low bit keeps the XOR mask nonzero, so each chosen byte really
                // differs from the source.
                target[at + i * 16] ^= static_cast<uint8_t>(rng() | 1);
            }
        }
        target.resize(image_size + (1 << 20), 0xFF);
        patch = bps_tool::encode(source, target);
    }
};

const Images& images() {
    static const Images instance;
    return instance;
}

void BM_ApplyBpsPatch64MiB(benchmark::State& state) {
    const Images& im = images();
    for (auto _ : state) {
        // A fresh vector each iteration puts the output's allocation inside the timed work, while
        // the baseline reuses one buffer.
        std::vector<uint8_t> out;
        int result = recomp::mods::apply_bps_patch(im.source.data(), im.source.size(), im.patch.data(), im.patch.size(), out);
        if (result != 0) {
            state.SkipWithError("patch did not apply");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    // Counts the 64 MiB source, although the patched target is 65 MiB.
    state.SetBytesProcessed(static_cast<int64_t>(image_size) * state.iterations());
}
BENCHMARK(BM_ApplyBpsPatch64MiB)->Unit(benchmark::kMillisecond);

void BM_MemcpyAndCrc64MiB(benchmark::State& state) {
    const Images& im = images();
    std::vector<uint8_t> out(image_size);
    for (auto _ : state) {
        std::memcpy(out.data(), im.source.data(), image_size);
        benchmark::DoNotOptimize(crc32(0, out.data(), static_cast<uInt>(image_size)));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(image_size) * state.iterations());
}
BENCHMARK(BM_MemcpyAndCrc64MiB)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BPS apply 64 MiB / memcpy + crc32", "BM_ApplyBpsPatch64MiB", "BM_MemcpyAndCrc64MiB", 1.5);
    reporter.print_ratio("mod event, 4 callbacks / 5 context copies", "BM_TriggerEventFourCallbacks",
                         "BM_FiveContextCopies", 1.5);
    reporter.print_ratio("hook slot, 4 callbacks / 5 context copies", "BM_RunHookFourCallbacks",
                         "BM_FiveContextCopies", 1.5);
    benchmark::Shutdown();
    return 0;
}
