// The framebuffer renderer's CPU work for one pair of 2,000 draw calls: translating them
// (addFramebuffer) and recording them on the software driver's command list (recordFramebuffer),
// as a share of the 16.7 ms frame of a 60 Hz display.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench_support/frame_share.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "bench_support/recording_scene.hpp"
#include "support/busy_pair.hpp"
#include "tessera/workload/workload.hpp"

namespace {

using namespace Tessera;

constexpr uint32_t drawCount = 2000, drawsPerProjection = 25;
constexpr uint32_t nativeWidth = 320, nativeHeight = 240;
constexpr double share_aim = 0.05;

void buildWorkload(Workload& workload) {
    workload.reset();
    workload.addFramebufferPair(0x100000, 0, 2, nativeWidth, 0x200000);
    FramebufferPair& pair = workload.fbPairs[0];
    pair.drawRect = FixedRect::fromCoordinates(0, 0, 4 * nativeWidth, 4 * nativeHeight);
    DrawData& data = workload.drawData;
    data.rspViewports.push_back({{160.0f, 120.0f, 1.0f}, {160.0f, 120.0f, 0.0f}});
    data.viewportClipRatios.insert(data.viewportClipRatios.end(), {1, 1, -1, -1});
    data.viewportOrigins.push_back(int16_t(0x800));
    support::drawing::addBusyDraws(workload, drawCount, drawsPerProjection, nativeWidth, nativeHeight);
}

void BM_AddAndRecordFramebuffer(benchmark::State& state) {
    auto workload = std::make_unique<Workload>();
    buildWorkload(*workload);
    bench_support::RecordingScene scene(std::move(workload), nativeWidth, nativeHeight);
    if (!scene.renderer) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    bench_support::timed_frames(state, [&] { scene.record(); });
    state.counters["instructions"] = double(scene.renderer->instructions.size());
}

BENCHMARK(BM_AddAndRecordFramebuffer)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // The validation layer that scripts/bench turns on for the GPU tests would time itself, many
    // times over what recording costs.
    unsetenv("VK_INSTANCE_LAYERS");
    benchmark::Initialize(&argc, argv);
    // Medians of the repetitions: other work on the machine makes single runs noisy.
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (auto seconds = reporter.seconds("BM_AddAndRecordFramebuffer")) {
        const double us = *seconds * 1e6;
        const double share = us / bench_support::frame_budget_us;
        std::printf("ratio %-44s %6.3fx (aim %gx or better: %s)\n",
                    "addFramebuffer + recordFramebuffer, 2000 draws / 16.7 ms frame", share, share_aim,
                    share <= share_aim ? "met" : "missed");
    } else {
        reporter.print_not_run("addFramebuffer + recordFramebuffer, 2000 draws / 16.7 ms frame");
    }
    return 0;
}
