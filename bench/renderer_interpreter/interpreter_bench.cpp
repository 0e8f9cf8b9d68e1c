// A busy second-generation frame (300 loads of 32 vertices, 3000 triangles, 200 texture loads,
// 100 textured rectangles) walked end to end by the interpreter into a workload, with a texture
// service that knows every texture once asked for it. Reported as a share of the 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <unordered_set>
#include <vector>

#include "bench_support/game_frame.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "frame_walker.hpp"

namespace {

using namespace Tessera;

using bench_support::KnownTextures;

constexpr support::gbi::FrameShape BusyFrame{
    .vertexLoads = 300, .twoTrianglesPerLoad = 5, .textureLoads = 200, .rectangleEvery = 3};

void BM_InterpretFrame(benchmark::State& run) {
    Testing::FrameWalker walker;
    const uint32_t list = walker.writer.write(BusyFrame);
    KnownTextures textures;
    walker.state.setTextureService(&textures);
    for (auto _ : run) {
        walker.workload.reset();
        walker.walk(list);
        benchmark::DoNotOptimize(walker.workload.drawData.faceIndices.data());
    }
    run.counters["triangles"] = double(walker.workload.drawData.faceIndices.size() / 3);
}

} // namespace

BENCHMARK(BM_InterpretFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (auto frame = reporter.seconds("BM_InterpretFrame")) {
        const double share = *frame / (1.0 / 60.0);
        std::printf("share  runDisplayList, busy frame of a 16.7 ms frame    %6.3f%% (aim 10%%: %s)\n", share * 100.0,
                    share <= 0.10 ? "met" : "missed");
    } else {
        reporter.print_not_run("runDisplayList, busy frame of a 16.7 ms frame");
    }
    benchmark::Shutdown();
    return 0;
}
