// The CPU work of full synchronisation for a busy frame: 500 draw calls with 1000 tiles over two
// framebuffer pairs (tile checks, render flags and blender checks, raster-shader requests, texture
// resolution, materials), with no GPU objects and no render to RDRAM. Reported as a share of the
// 16.7 ms frame, against the aim of 1 ms, and per draw call.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench_support/frame_share.hpp"
#include "tessera/raster/raster_shader_cache.hpp"
#include "tessera/state/state.hpp"

namespace {

using namespace Tessera;

constexpr uint32_t DrawCalls = 500, TilesPerCall = 2;

void noInterruptCheck() {}

// Knows every texture once it has been asked for.
class KnownTextures final : public TextureService {
public:
    bool hasTexture(uint64_t) override { return true; }
    void requestTexture(uint64_t, uint64_t, uint32_t, uint32_t) override {}
    bool evictedHashes(uint64_t, std::vector<uint64_t>&) override { return false; }
};

// The frame's draw calls as the interpreter leaves them: perspective geometry and rectangles in
// turn, one-cycle, force-blended two-cycle, level-of-detail and copy modes, every tenth tile with
// a mask wider than TMEM.
void buildFrame(Workload& w) {
    for (uint32_t p = 0; p < 2; ++p) {
        w.addFramebufferPair(0x100000 + p * 0x40000, 0, 2, 320, 0x200000);
        FramebufferPair& pair = w.fbPairs[w.fbPairCount - 1];
        for (uint32_t i = 0; i < DrawCalls / 2; ++i) {
            const uint32_t kind = (i / 25) % 2 == 0 ? Projection::Perspective : Projection::Rectangle;
            if (pair.projectionCount == 0 || pair.projections[pair.projectionCount - 1].kind != kind)
                pair.appendProjection(0, kind);
            DrawCall call;
            static constexpr WordPair modes[4] = {
                {0x00000030, 0x00000000}, {0x00554030, 0x00100000}, {0x00000030, 0x00110000}, {0, 0x00200000}};
            call.otherMode = modes[i % 4];
            call.combine = {0x00F2FF1F, 0xFF3CFF1F};
            call.geometryMode = 0x00200400;
            call.cullMask = 0x600;
            call.smoothShadingMask = 0x200000;
            call.dsdx = int16_t(i % 3 == 0 ? 512 : 1024);
            call.dtdy = 1024;
            call.triangleCount = 4;
            call.tileStart = uint32_t(w.drawData.rdpTiles.size());
            call.tileCount = TilesPerCall;
            for (uint32_t t = 0; t < TilesPerCall; ++t) {
                RDPTile& rdp = w.drawData.rdpTiles.emplace_back();
                rdp.siz = 2;
                rdp.cms = int32_t(t);
                rdp.nativeSampler = 1 + t;
                TextureTile& tile = w.drawData.textureTiles.emplace_back();
                tile.used = 1;
                tile.hash = 0x1000 + (i * TilesPerCall + t) % 300;
                tile.tile.siz = 2;
                tile.tile.line = 8;
                tile.tile.masks = tile.tile.maskt = 5;
                tile.sampleWidth = tile.sampleHeight = 32;
                tile.sampledBounds = FixedRect::fromCoordinates(0, 0, 31, 31);
                if ((i * TilesPerCall + t) % 10 == 0) {
                    tile.tile.masks = 14;
                    tile.sampleWidth = 0x4000;
                    tile.noFastPath = 1;
                }
            }
            pair.addDrawCall(call);
        }
    }
}

void BM_FullSyncCpu(benchmark::State& run) {
    std::vector<uint8_t> ram(0x400000);
    uint32_t interrupts = 0;
    State state(ram.data(), ram.size(), &interrupts, noInterruptCheck);
    Workload workload;
    workload.reset();
    state.setWorkload(&workload);
    KnownTextures textures;
    state.setTextureService(&textures);
    RasterShaderCache shaders(1, 1);
    UserConfiguration user;
    EmulatorConfiguration emulator;
    emulator.renderToRAM = false;
    EnhancementConfiguration enhancement;
    StateSetup record;
    record.rasterShaderCache = &shaders;
    record.userConfig = &user;
    record.emulatorConfig = &emulator;
    record.enhancementConfig = &enhancement;
    state.setup(record);
    for (auto _ : run) {
        run.PauseTiming();
        buildFrame(workload);
        run.ResumeTiming();
        state.fullSync();
        benchmark::DoNotOptimize(workload.drawData.renderParams.data());
    }
}

} // namespace

BENCHMARK(BM_FullSyncCpu)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (auto run = reporter.seconds("BM_FullSyncCpu")) {
        const double frameUs = *run * 1e6;
        const double share = frameUs / bench_support::frame_budget_us;
        std::printf("ratio fullSync CPU steps, 500 calls / 16.7 ms frame %.5fx (%.2f us, %.3f us per draw call; "
                    "aim 1 ms: %s)\n",
                    share, frameUs, frameUs / DrawCalls, frameUs <= 1000.0 ? "met" : "missed");
    } else {
        reporter.print_not_run("fullSync CPU steps, 500 calls / 16.7 ms frame");
    }
    return 0;
}
