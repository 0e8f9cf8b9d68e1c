// A frame of 32-vertex loads of 16-byte vertices through the RSP (lighting off) against a plain
// loop that makes the same clip-space products and viewport mapping over the same vertices: the
// floor of the job.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "bench_support/interleaved.hpp"
#include "bench_support/pin.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "tessera/state/state.hpp"

namespace {

using namespace Tessera;

void noInterruptCheck() {}

constexpr uint32_t VertexAddress = 0x1000, ModelViewAddress = 0x2000, ProjectionAddress = 0x2040,
                   ViewportAddress = 0x2080;
constexpr uint8_t ProjectionFlag = 1, LoadFlag = 2;
// A busy frame's vertex loads.
constexpr uint32_t LoadsPerFrame = 300;

void putHalf(std::vector<uint8_t>& ram, uint32_t address, uint16_t value) { std::memcpy(&ram[address ^ 2], &value, 2); }

void putMatrix(std::vector<uint8_t>& ram, uint32_t address, const float (&m)[16]) {
    for (uint32_t i = 0; i < 16; i++) {
        const int32_t fixed = int32_t(m[i] * 65536.0f);
        putHalf(ram, address + 2 * i, uint16_t(uint32_t(fixed) >> 16));
        putHalf(ram, address + 32 + 2 * i, uint16_t(fixed));
    }
}

// Emulated memory with 32 random vertices, a modelview, a perspective projection and a viewport.
struct Scene {
    Scene() : ram(0x10000) {
        std::mt19937 random(32);
        std::uniform_int_distribution<int> coordinate(-500, 500);
        for (uint32_t i = 0; i < 32; i++)
            for (uint32_t axis = 0; axis < 3; axis++) {
                const int16_t value = int16_t(coordinate(random));
                putHalf(ram, VertexAddress + 16 * i + 2 * axis, uint16_t(value));
                positions[i][int(axis)] = value;
            }
        const float modelView[16] = {0.8f, 0, -0.6f, 0, 0, 1, 0, 0, 0.6f, 0, 0.8f, 0, 10, -20, -900, 1};
        const float projection[16] = {1.2f, 0, 0, 0, 0, 1.6f, 0, 0, 0, 0, -1.02f, -1, 0, 0, -20.2f, 0};
        putMatrix(ram, ModelViewAddress, modelView);
        putMatrix(ram, ProjectionAddress, projection);
        const int16_t viewport[8] = {640, 480, 511, 0, 640, 480, 511, 0};
        for (uint32_t i = 0; i < 8; i++) putHalf(ram, ViewportAddress + 2 * i, uint16_t(viewport[i]));
    }

    std::vector<uint8_t> ram;
    std::array<float4, 32> positions{};
};

// The RSP, its matrices and viewport loaded, making one frame's loads at a time.
struct LoadFrame {
    LoadFrame() : renderer(scene.ram.data(), scene.ram.size(), &interrupts, noInterruptCheck) {
        GBI gbi;
        gbi.constants = {{uint32_t(GBIConstant::MatrixProjection), ProjectionFlag},
                         {uint32_t(GBIConstant::MatrixLoad), LoadFlag}};
        renderer.rsp->setGBI(gbi);
        workload.reset();
        renderer.setWorkload(&workload);
        renderer.rsp->loadMatrix(ProjectionAddress, ProjectionFlag | LoadFlag);
        renderer.rsp->loadMatrix(ModelViewAddress, LoadFlag);
        renderer.rsp->setViewport(ViewportAddress);
    }

    // One frame: a new workload, as the workload queue begins it, then its loads.
    void run() {
        workload.reset();
        renderer.rsp->projectionChanged = 1;
        renderer.rsp->modelViewChanged = 1;
        for (uint32_t load = 0; load < LoadsPerFrame; load++) renderer.rsp->loadVertices(VertexAddress, 32, 0);
        benchmark::DoNotOptimize(workload.drawData.screenPositions.data());
    }

    Scene scene;
    uint32_t interrupts = 0;
    State renderer;
    Workload workload;
};

// The floor: the same products of the same vertices into arrays of a frame's size.
struct TransformFrame {
    void run() {
        for (uint32_t i = 0; i < 32 * LoadsPerFrame; i++) {
            const float4& p = scene.positions[i % 32];
            const float4 c = mul(float4{p.x, p.y, p.z, 1.0f}, modelViewProj);
            clip[i] = c;
            screen[i] = {viewport.translate.x + viewport.scale.x * c.x / c.w,
                         viewport.translate.y - viewport.scale.y * c.y / c.w,
                         viewport.translate.z + viewport.scale.z * c.z / c.w, 0.0f};
        }
        benchmark::DoNotOptimize(clip.data());
        benchmark::DoNotOptimize(screen.data());
    }

    Scene scene;
    const float4x4 modelViewProj{{{0.96f, 0, 0.612f, 0.6f}, {0, 1.6f, 0, 0}, {0.72f, 0, -0.816f, -0.8f},
                                  {12, -32, 897.8f, 900}}};
    const RSPViewport viewport{{160, 120, 0.499f}, {160, 120, 0.499f}};
    std::vector<float4> clip = std::vector<float4>(32 * LoadsPerFrame), screen = std::vector<float4>(32 * LoadsPerFrame);
};

void BM_LoadVertices(benchmark::State& state) {
    LoadFrame frame;
    for (auto _ : state) frame.run();
}

void BM_TransformLoop(benchmark::State& state) {
    TransformFrame frame;
    for (auto _ : state) {
        frame.run();
        benchmark::ClobberMemory();
    }
}

void BM_LoadVerticesAgainstTransformLoop(benchmark::State& state) {
    LoadFrame load;
    TransformFrame transform;
    bench_support::interleaved(state, [&] { load.run(); }, [&] { transform.run(); });
}

} // namespace

BENCHMARK(BM_LoadVertices)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TransformLoop)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadVerticesAgainstTransformLoop)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::pin_to_current_core();
    // Medians of CPU time: the machine these run on is shared, and a run that waits for a core is
    // not slower code. The ratio that counts is the interleaved one, where both sides meet the
    // same load.
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median,
                                          bench_support::RatioReporter::Clock::Cpu);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("RSP::loadVertices, a frame of 300 loads of 32 / plain transform loop (median)", "BM_LoadVertices",
                         "BM_TransformLoop");
    reporter.print_interleaved_ratio("RSP::loadVertices, a frame of 300 loads of 32 / plain transform loop",
                                     "BM_LoadVerticesAgainstTransformLoop", 2.0);
    benchmark::Shutdown();
    return 0;
}
