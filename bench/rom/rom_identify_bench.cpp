// Identifying a ROM image (byte-order fix and hash) against the bare XXH3 over the same bytes,
// which is the floor any identification must pay.
#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "librecomp/game.hpp"

namespace {

constexpr size_t image_size = 32u << 20;

const std::vector<uint8_t>& big_endian_image() {
    static const std::vector<uint8_t> image = [] {
        std::vector<uint8_t> v(image_size);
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

void BM_Xxh3Alone(benchmark::State& state) {
    const std::vector<uint8_t>& image = big_endian_image();
    for (auto _ : state) {
        benchmark::DoNotOptimize(XXH3_64bits(image.data(), image.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image_size));
}

void identify(benchmark::State& state, const std::vector<uint8_t>& image) {
    uint64_t hash = 0;
    for (auto _ : state) {
        hash = recomp::rom_image_hash(image, recomp::detect_rom_byte_order(image));
        benchmark::DoNotOptimize(hash);
    }
    if (hash != XXH3_64bits(big_endian_image().data(), image_size)) {
        state.SkipWithError("identification gave another hash than the bare XXH3");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image_size));
}

void BM_IdentifyByteswapped(benchmark::State& state) {
    static const std::vector<uint8_t> image = in_order({1, 0, 3, 2});
    identify(state, image);
}
void BM_IdentifyLittleEndian(benchmark::State& state) {
    static const std::vector<uint8_t> image = in_order({3, 2, 1, 0});
    identify(state, image);
}
void BM_IdentifyBigEndian(benchmark::State& state) { identify(state, big_endian_image()); }

BENCHMARK(BM_Xxh3Alone)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_IdentifyByteswapped)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_IdentifyLittleEndian)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_IdentifyBigEndian)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Prints each identification's time as a ratio to the bare hash after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // Medians of the repetitions: other work on the machine makes single runs noisy.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred) {
                times_[r.run_name.function_name] = r.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto peer = times_.find("BM_Xxh3Alone");
        if (peer == times_.end() || peer->second <= 0) {
            return;
        }
        for (const auto& [name, t] : times_) {
            if (name != peer->first) {
                std::printf("ratio (median) %s / BM_Xxh3Alone: %.2f (aim <= 1.30)\n", name.c_str(), t / peer->second);
            }
        }
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
