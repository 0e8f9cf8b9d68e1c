// One busy synthetic frame through every CPU stage of the renderer in the order a game frame meets
// them: the interpreter walks its display list (300 loads of 32 vertices through the RSP, each
// under a modelview of its own, 3,300 triangles, 200 texture loads, 100 textured rectangles), full synchronisation finishes the
// workload (texture tracking: every tile's TMEM hashed and looked up; render flags, shaders,
// materials), frame matching pairs it with the previous frame, and the framebuffer renderer
// translates and records its draws on the software driver. Each stage's median time is printed as
// a share of the 16.7 ms frame, and the total against a tenth of the frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_support/frame_share.hpp"
#include "bench_support/recording_scene.hpp"
#include "frame_walker.hpp"
#include "tessera/interpolation/frame_map.hpp"
#include "tessera/raster/raster_shader_cache.hpp"
#include "tessera/util/hash_set64.hpp"

namespace {

using namespace Tessera;
using Clock = std::chrono::steady_clock;

// Each vertex load an object under a modelview of its own, of ten sizes in turn (1 to 10 commands of
// two triangles). Matching pairs each draw with every previous draw of its key, so a frame of
// hundreds of draws all alike would cost it the square of their count.
constexpr support::gbi::FrameShape BusyFrame{.vertexLoads = 300,
                                             .twoTrianglesPerLoad = 5,
                                             .textureLoads = 200,
                                             .rectangleEvery = 3,
                                             .modelViewEvery = 1,
                                             .objectSizes = 10};
constexpr double TotalAim = 0.10;

enum Stage { Interpretation, RspVertices, FullSync, Matching, Recording, StageCount };
constexpr const char* stageNames[StageCount] = {"interpretation (without its vertex loads)",
                                                "RSP vertex work (300 loads of 32)",
                                                "full sync with texture tracking",
                                                "interpolation pairing (matchPrevious)",
                                                "framebuffer translation and recording"};

// Per-frame seconds of each stage, over every frame run.
std::array<std::vector<double>, StageCount> stageSeconds;

// The vertex command, timed on its way to the RSP.
GBIFunction vertexCommand = nullptr;
double vertexSeconds = 0.0;
void timedVertexCommand(State* state, const GBIInstruction** command) {
    const auto start = Clock::now();
    vertexCommand(state, command);
    vertexSeconds += std::chrono::duration<double>(Clock::now() - start).count();
}
constexpr uint8_t VertexOpcode = 0x01;

class KnownTextureSet final : public TextureService {
public:
    bool hasTexture(uint64_t hash) override { return known.contains(hash); }
    void requestTexture(uint64_t hash, uint64_t, uint32_t, uint32_t) override { known.insert(hash); }
    void requestTMEMTexture(uint64_t hash, uint64_t, const uint8_t*, const TileDescriptor&, uint32_t, uint32_t,
                            uint32_t, bool) override {
        known.insert(hash);
    }
    bool evictedHashes(uint64_t, std::vector<uint64_t>&) override { return false; }
    HashSet64 known;
};

struct NoUploads : BufferUploadSink {
    void queueUploads(RenderWorker*, const std::vector<BufferUploadRequest>&) override {}
};

struct BusyFrameRun {
    BusyFrameRun() : ring(std::make_unique<std::array<Workload, WorkloadRingSize>>()) {
        list = walker.writer.write(BusyFrame);
        walker.state.setTextureService(&textures);
        syncWalker.writer.write(BusyFrame);
        syncWalker.state.setTextureService(&textures);
        emulator.renderToRAM = false;
        StateSetup setup;
        setup.rasterShaderCache = &shaders;
        setup.userConfig = &user;
        setup.emulatorConfig = &emulator;
        setup.enhancementConfig = &enhancement;
        syncWalker.state.setup(setup);
        vertexCommand = walker.table.handlers[VertexOpcode];
        walker.table.handlers[VertexOpcode] = timedVertexCommand;
        walker.state.rsp->setGBI(walker.table);
        // Frames enough for every slot of the ring to have grown, and a previous frame to match.
        for (uint32_t i = 0; i < 2 * WorkloadRingSize; ++i) frame(nullptr);
        scene = std::make_unique<bench_support::RecordingScene>((*ring)[(number - 1) % WorkloadRingSize],
                                                                support::gbi::FrameLayout::Width,
                                                                support::gbi::FrameLayout::Height);
    }

    // The workloads' draw buffers belong to the scene's device.
    ~BusyFrameRun() {
        ring.reset();
        scene.reset();
    }

    // One frame; its stages' seconds go to `seconds` when given.
    void frame(std::array<double, StageCount>* seconds) {
        const uint32_t slot = number % WorkloadRingSize;
        Workload& w = (*ring)[slot];
        w.reset();
        walker.state.setWorkload(&w);
        vertexSeconds = 0.0;
        const auto t0 = Clock::now();
        walker.walk(list);
        const auto t1 = Clock::now();
        // Full synchronisation ends by beginning the state's workload afresh when no workload queue
        // takes it: it runs on the same frame walked by a second state, so the ring keeps this one.
        syncWalker.walk(list);
        const auto t1s = Clock::now();
        syncWalker.state.fullSync();
        const auto t2 = Clock::now();
        FrameMap& current = maps[number % 2];
        const uint32_t slots[1] = {slot};
        current.prepare(*ring, slots);
        bool queued = false, tiles = false, lookAts = false;
        current.matchPrevious(nullptr, *ring, maps[(number + 1) % 2], uploads, queued, tiles, lookAts);
        const auto t3 = Clock::now();
        // The recording scene holds the draw buffers of one slot's frame; every frame is the same.
        if (scene) scene->record();
        const auto t4 = Clock::now();
        ++number;
        if (!seconds) return;
        const auto s = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
        (*seconds)[Interpretation] = s(t0, t1) - vertexSeconds;
        (*seconds)[RspVertices] = vertexSeconds;
        (*seconds)[FullSync] = s(t1s, t2);
        (*seconds)[Matching] = s(t2, t3);
        (*seconds)[Recording] = s(t3, t4);
    }

    Testing::FrameWalker walker, syncWalker;
    uint32_t list = 0;
    KnownTextureSet textures;
    RasterShaderCache shaders{1, 1};
    UserConfiguration user;
    EmulatorConfiguration emulator;
    EnhancementConfiguration enhancement;
    std::unique_ptr<std::array<Workload, WorkloadRingSize>> ring;
    std::array<FrameMap, 2> maps;
    NoUploads uploads;
    uint32_t number = 0;
    std::unique_ptr<bench_support::RecordingScene> scene;
};

void BM_BusyFrame(benchmark::State& state) {
    BusyFrameRun run;
    if (!run.scene->renderer) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    std::array<double, StageCount> seconds{};
    for (auto _ : state) {
        run.frame(&seconds);
        for (int s = 0; s < StageCount; ++s) stageSeconds[s].push_back(seconds[s]);
    }
    const Workload& last = (*run.ring)[(run.number - 1) % WorkloadRingSize];
    state.counters["triangles"] = double(last.drawData.faceIndices.size() / 3);
    state.counters["transforms"] = double(last.drawData.worldTransforms.size());
    state.counters["draws"] = double(last.drawCallCount);
}

BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    // The validation layer that scripts/bench turns on for the GPU tests would time itself.
    unsetenv("VK_INSTANCE_LAYERS");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    constexpr const char* what = "busy frame, every CPU stage / 16.7 ms frame";
    if (std::any_of(stageSeconds.begin(), stageSeconds.end(), [](const auto& times) { return times.empty(); })) {
        bench_support::RatioReporter::print_not_run(what);
        return 0;
    }
    double total = 0.0;
    for (int s = 0; s < StageCount; ++s) {
        const double share = median(stageSeconds[s]) * 1e6 / bench_support::frame_budget_us;
        total += share;
        std::printf("share  %-46s %6.3f%% of a 16.7 ms frame\n", stageNames[s], share * 100.0);
    }
    std::printf("ratio %-46s %6.3fx (aim %gx or better: %s)\n", what, total,
                TotalAim, total <= TotalAim ? "met" : "missed");
    return 0;
}
