// Identifying a ROM image (byte-order fix and hash) against reading the same 32 MiB once, the
// floor any identification must pay. (The hash library's own build is no floor: our inlined
// hash beats it.)
#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_support/ratio_reporter.hpp"
#include "librecomp/game.hpp"

namespace {

// The size has to stay a multiple of 8: the read loop takes 8 bytes a step and in_order 4, and
// neither handles a tail.
constexpr size_t image_size = 32u << 20;

const std::vector<uint8_t>& big_endian_image() {
    static const std::vector<uint8_t> image = [] {
        std::vector<uint8_t> v(image_size);
        // A fixed seed gives the same bytes on every run. The state wraps modulo 2^32, and the top
        // byte is taken because the low bits of such a generator repeat after short periods.
        uint32_t x = 0x12345678;
        for (uint8_t& b : v) {
            x = x * 1664525u + 1013904223u;
            b = static_cast<uint8_t>(x >> 24);
        }
        const uint8_t magic[4] = {0x80, 0x37, 0x12, 0x40};
        std::memcpy(v.data(), magic, 4);
        return v;
    }();
    return image;
}

// Builds the image in another byte order: within each group of four, output byte k comes from
// input byte order[k]. The leading 80 37 12 40 becomes 37 80 40 12 under {1, 0, 3, 2} and 40 12 37
// 80 under {3, 2, 1, 0}.
std::vector<uint8_t> in_order(const int (&order)[4]) {
    const std::vector<uint8_t>& be = big_endian_image();
    std::vector<uint8_t> v(be.size());
    for (size_t i = 0; i < v.size(); i += 4) {
        for (int k = 0; k < 4; k++) {
            v[i + k] = be[i + order[k]];
        }
    }
    return v;
}

// Every byte loaded once, folded so the loads cannot be dropped; the compiler vectorises it.
void BM_MemoryRead32MiB(benchmark::State& state) {
    const std::vector<uint8_t>& image = big_endian_image();
    for (auto _ : state) {
        uint64_t fold = 0;
        for (size_t i = 0; i < image_size; i += 8) {
            uint64_t word;
            std::memcpy(&word, image.data() + i, 8);
            fold ^= word;
        }
        benchmark::DoNotOptimize(fold);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image_size));
}

// Detection and hash are both timed. The image is const, so an iteration cannot leave a corrected
// copy in it for the next one.
void identify(benchmark::State& state, const std::vector<uint8_t>& image) {
    uint64_t hash = 0;
    for (auto _ : state) {
        hash = recomp::rom_image_hash(image, recomp::detect_rom_byte_order(image));
        benchmark::DoNotOptimize(hash);
    }
    // Whatever order came in, the hash must equal that of the big-endian bytes. The check sits
    // after the loop, so its own pass over 32 MiB is not timed.
    if (hash != XXH3_64bits(big_endian_image().data(), image_size)) {
        state.SkipWithError("identification gave another hash than the bare XXH3");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image_size));
}

void BM_IdentifyByteswapped(benchmark::State& state) {
    // Static because the library may enter this function several times; the reordering is done
    // once, before the timed loop.
    static const std::vector<uint8_t> image = in_order({1, 0, 3, 2});
    identify(state, image);
}
void BM_IdentifyLittleEndian(benchmark::State& state) {
    static const std::vector<uint8_t> image = in_order({3, 2, 1, 0});
    identify(state, image);
}
void BM_IdentifyBigEndian(benchmark::State& state) { identify(state, big_endian_image()); }

BENCHMARK(BM_MemoryRead32MiB)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_IdentifyByteswapped)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_IdentifyLittleEndian)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_IdentifyBigEndian)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Medians of the repetitions: other work on the machine makes single runs noisy.
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* identify : {"BM_IdentifyBigEndian", "BM_IdentifyByteswapped", "BM_IdentifyLittleEndian"}) {
        // Adding 3 skips "BM_" for the printed label, while the lookup below needs the full
        // registered name.
        const std::string what = std::string(identify + 3) + " / MemoryRead32MiB (median)";
        reporter.print_ratio(what.c_str(), identify, "BM_MemoryRead32MiB", 1.5);
    }
    benchmark::Shutdown();
    return 0;
}
