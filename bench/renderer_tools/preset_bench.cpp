// The draw-call library's material lookup as the end-of-frame assembly runs it: 2,000 distinct
// keys once the caches know them (one key hash and two look-ups each), against XXH3-64 over the
// same 2,000 packed keys alone; and the first, matching pass over 200 presets.
#include "tessera/tools/presets/preset_draw_call.hpp"

#include "bench_support/ratio_reporter.hpp"

#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <random>

namespace {

using namespace Tessera;

// Times material lookup by draw-call key with warm and with cleared caches, and sets each against
// hashing the packed keys. The three benchmarks share one static Scene and so go over the same
// keys. Two of them change the caches of its library, so each clears them itself and doesn't
// depend on the order of the runs.
constexpr int keyCount = 2000;
constexpr int presetCount = 200;

struct Scene {
    std::vector<DrawCallKey> keys;
    PresetMaterialLibrary materials;
    PresetDrawCallLibrary library;

    Scene() {
        std::mt19937_64 rng(2000);
        for (int i = 0; i < keyCount; ++i) {
            DrawCallKey key;
            for (int h = 0; h < 2; ++h) key.tmemHashes[h] = rng();
            key.combineL = uint32_t(rng() % 64);
            key.combineH = uint32_t(rng() % 64);
            key.otherModeL = uint32_t(rng());
            key.otherModeH = uint32_t(rng());
            key.geometryMode = uint32_t(rng() % 16);
            keys.push_back(key);
        }
        for (int m = 0; m < 20; ++m) materials.presetMap["material" + std::to_string(m)] = PresetMaterial();
        for (int p = 0; p < presetCount; ++p) {
            PresetDrawCall preset;
            // Taken from the scene's own keys, so each preset equals at least one key that is
            // looked up. Two presets may draw the same key.
            preset.key = keys[rng() % keys.size()];
            // uint64_t(1) makes the shift 64 bits wide; a plain int would overflow for an
            // enumerator of 31 or more.
            preset.mask = {0, 0, 0xF, (uint64_t(1) << PresetDrawCall::Combine) | (uint64_t(1) << PresetDrawCall::GeometryMode)};
            // The names run from material0 to material19, the ones inserted above, so each preset
            // names an existing material.
            preset.materialPresetName = "material" + std::to_string(rng() % 20);
            library.presetMap["preset" + std::to_string(p)] = preset;
        }
    }
};

Scene& scene() {
    // Kept for the whole run, so cache contents carry over from one benchmark to the next.
    static Scene s;
    return s;
}

void BM_FindMaterialsCached(benchmark::State& state) {
    Scene& s = scene();
    s.library.clearCaches();
    // One untimed pass looks up each key, so the timed loop makes only repeat lookups.
    for (const DrawCallKey& key : s.keys) s.library.findMaterials(key, s.materials);
    for (auto _ : state) {
        for (const DrawCallKey& key : s.keys) benchmark::DoNotOptimize(s.library.findMaterials(key, s.materials).data());
    }
}

void BM_FindMaterialsFirstPass(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) {
        // Clearing is part of the timed work. Without it, only the first iteration would be a
        // first pass.
        s.library.clearCaches();
        for (const DrawCallKey& key : s.keys) benchmark::DoNotOptimize(s.library.findMaterials(key, s.materials).data());
    }
}

void BM_XXH3Keys(benchmark::State& state) {
    std::vector<std::array<uint8_t, DrawCallKey::packedSize>> packed;
    // Packed before timing starts, so the base is the cost of the hash alone.
    for (const DrawCallKey& key : scene().keys) packed.push_back(key.packed());
    for (auto _ : state) {
        for (const auto& bytes : packed) benchmark::DoNotOptimize(XXH3_64bits(bytes.data(), bytes.size()));
    }
}

BENCHMARK(BM_FindMaterialsCached)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FindMaterialsFirstPass)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_XXH3Keys)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("findMaterials, 2,000 cached keys / XXH3-64 of the same keys (median)",
                         "BM_FindMaterialsCached", "BM_XXH3Keys", 3.0);
    reporter.print_ratio("findMaterials, first pass over 200 presets / XXH3-64 of the same keys (median)",
                         "BM_FindMaterialsFirstPass", "BM_XXH3Keys");
    benchmark::Shutdown();
    return 0;
}
