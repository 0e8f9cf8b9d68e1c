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
#include "tessera/workload/workload.hpp"

namespace {

using namespace Tessera;

constexpr uint32_t drawCount = 2000, drawsPerProjection = 25;
constexpr uint32_t nativeWidth = 320, nativeHeight = 240;
constexpr double share_aim = 0.05;

FixedRect pixels(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return FixedRect::fromCoordinates(left * 4, top * 4, right * 4, bottom * 4);
}

// A scene's mix: perspective draws with depth and a decal now and then, textured rectangles with
// their own scissors, and fill rectangles; descriptions vary so pipelines change often.
void buildWorkload(Workload& workload) {
    workload.reset();
    workload.addFramebufferPair(0x100000, 0, 2, nativeWidth, 0x200000);
    FramebufferPair& pair = workload.fbPairs[0];
    pair.drawRect = pixels(0, 0, nativeWidth, nativeHeight);
    DrawData& data = workload.drawData;
    data.rspViewports.push_back({{160.0f, 120.0f, 1.0f}, {160.0f, 120.0f, 0.0f}});
    data.viewportClipRatios.insert(data.viewportClipRatios.end(), {1, 1, -1, -1});
    data.viewportOrigins.push_back(int16_t(0x800));
    for (uint32_t i = 0; i < 6; i++) {
        data.triPositions.insert(data.triPositions.end(), {0.0f, 0.0f, 0.0f, 1.0f});
        data.triTexcoords.insert(data.triTexcoords.end(), {0.0f, 0.0f});
        data.triColors.insert(data.triColors.end(), {1.0f, 1.0f, 1.0f, 1.0f});
    }
    data.faceIndices.assign(3 * drawCount, 0);
    data.worldIndices.assign(64, 0);

    for (uint32_t d = 0; d < drawCount; d++) {
        const uint32_t kind = (d / drawsPerProjection) % 2 == 0 ? Projection::Perspective : Projection::Rectangle;
        if (d % drawsPerProjection == 0) pair.appendProjection(kind == Projection::Perspective ? 1 : 0, kind);
        DrawCall call;
        call.sequence = d;
        call.triangleCount = 2;
        call.rect = pixels(int32_t(d % 200), int32_t(d % 100), int32_t(d % 200) + 40, int32_t(d % 100) + 30);
        call.scissor = d % 5 == 0 ? pixels(10, 10, 300, 230) : pixels(0, 0, nativeWidth, nativeHeight);
        uint32_t omL = 0, omH = 0;
        if (kind == Projection::Perspective) {
            omL = d % 40 == 7 ? 0xC10 : 0x30;
            call.faceIndexStart = 3 * d;
        } else {
            omH = d % 10 == 0 ? 0x300000 : 0;
            call.rectOrigins = {uint16_t(d % 3 == 0 ? 0 : 0x800), uint16_t(d % 3 == 0 ? 0 : 0x800)};
        }
        omL |= (d % 7) << 16;
        call.otherMode = {omL, omH};
        call.renderParams = {d * 2654435761u, d, omL, omH, 8};
        call.fillColor = 0xFFFF;
        pair.addDrawCall(call);
    }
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
    }
    return 0;
}
