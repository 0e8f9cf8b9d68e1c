// The overlay tracker's work when the game copies its largest section (49, the match logic):
// load_overlays of its ROM range and a lookup into it, against inserting the same number of
// entries into a hash map and finding one. Section 49's routines are not written yet, so its
// row carries one routine per 128 bytes of code, about what translated overlays hold.
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support/ratio_reporter.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/sections.hpp"
#include "us_common/sections.hpp"

namespace {

constexpr uint32_t routine_spacing = 128;

void routine(uint8_t*, recomp_context*) {}

struct Match49 {
    Match49() : row(us::section(49)) {
        for (uint32_t offset = 0; offset < row.size; offset += routine_spacing) {
            functions.push_back({routine, offset, routine_spacing});
        }
        section = {row.rom(), row.ram(), row.size, functions.data(), functions.size(), nullptr, 0, 49};
        recomp::register_overlays({{&section, 1, us::section_count}, {nullptr, 0}});
        recomp::init_overlays();
    }
    const us::section_row& row;
    std::vector<recomp::FunctionEntry> functions;
    recomp::CodeSection section{};
    uint32_t probe() const { return row.ram() + functions[functions.size() / 2].offset; }
};

Match49& match49() {
    static Match49 m;
    return m;
}

void BM_LoadSection49AndLookUp(benchmark::State& state) {
    Match49& m = match49();
    for (auto _ : state) {
        recomp::load_overlays(m.row.rom(), static_cast<int32_t>(m.row.ram()), m.row.size);
        benchmark::DoNotOptimize(recomp::get_function(static_cast<int32_t>(m.probe())));
        recomp::unload_overlays(static_cast<int32_t>(m.row.ram()), m.row.size);
    }
    state.counters["routines"] = static_cast<double>(m.functions.size());
}
BENCHMARK(BM_LoadSection49AndLookUp);

void BM_HashMapInsertSameCount(benchmark::State& state) {
    Match49& m = match49();
    std::unordered_map<uint32_t, recomp_func_t*> map;
    map.max_load_factor(1.0f);
    for (auto _ : state) {
        for (const recomp::FunctionEntry& f : m.functions) {
            map[m.row.ram() + f.offset] = f.native_function;
        }
        benchmark::DoNotOptimize(map.find(m.probe())->second);
        map.clear();
    }
}
BENCHMARK(BM_HashMapInsertSameCount);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("load_overlays of section 49 / hash-map insert", "BM_LoadSection49AndLookUp",
                         "BM_HashMapInsertSameCount", 2.0);
    benchmark::Shutdown();
    return 0;
}
