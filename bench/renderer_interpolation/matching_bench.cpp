// Frame matching of a busy game frame against the previous one: 1,000 world transforms (half
// paired by identifier, half through their draw calls), 3,000 draw calls and 60,000 vertices that
// all moved, as a share of the 16.7 ms frame it must fit in.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>

#include "bench_support/frame_share.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "tessera/interpolation/frame_map.hpp"
#include "tessera/workload/workload.hpp"

namespace {

using namespace Tessera;

// Builds two synthetic frames that differ only by a shift, and times how a FrameMap pairs the
// second with the first. Frames does the untimed setup: it fills two slots of a workload ring and
// runs one match, so that the earlier map already holds results. The timed loop then prepares and
// matches the later map again and again, and main turns the median into a share of the frame
// budget.
constexpr uint32_t Transforms = 1000, CallsPerTransform = 3, VerticesPerTransform = 60;
constexpr double ShareAim = 0.03;

// Drops each batch of requests, so no upload work enters the measured time.
struct NoUploads : BufferUploadSink {
    void queueUploads(RenderWorker*, const std::vector<BufferUploadRequest>&) override {}
};

// shift moves the transforms and vertices along x and changes nothing else, so frames built with
// 0.0f and 0.5f have equal groups, indices and draw calls.
void buildFrame(Workload& w, float shift) {
    w.reset();
    w.addFramebufferPair(0x100000, 0, 2, 320, 0x200000);
    w.fbPairs[0].appendProjection(0, Projection::Perspective);
    w.frameOffset = {8092.0f, 8092.0f, 0.0f, 0.0f};
    DrawData& d = w.drawData;
    TransformGroup byId;
    byId.order = 0;
    byId.vertMode = 1;
    TransformGroup byDraw;
    byDraw.vertMode = 1;
    for (uint32_t t = 0; t < Transforms; ++t) {
        TransformGroup g = t % 2 ? byDraw : byId;
        // Even transforms get the ids 1, 3, 5 up to 999; odd ones keep the default id and have
        // only their draw calls to tell them apart.
        if (t % 2 == 0) g.id = t + 1;
        d.transformGroups.push_back(g);
        // Read before the push, so it is the index of the transform about to be added.
        const uint32_t index = uint32_t(d.worldTransforms.size());
        d.worldTransforms.push_back(translationMatrix({float(t) + shift, float(t % 7), 0.0f}));
        d.worldGroups.push_back(int32_t(d.transformGroups.size() - 1));
        d.worldVertexStarts.push_back(uint32_t(d.worldIndices.size()));
        for (uint32_t v = 0; v < VerticesPerTransform; ++v) {
            d.positions.insert(d.positions.end(), {float(v) + shift, float(t), float(v % 5)});
            d.velocities.insert(d.velocities.end(), 3, 0.0f);
            d.texcoords.insert(d.texcoords.end(), 2, 0.0f);
            d.texcoordVelocities.insert(d.texcoordVelocities.end(), 2, 0.0f);
            d.worldIndices.push_back(uint16_t(index));
            d.lookAtIndices.push_back(0);
        }
        for (uint32_t c = 0; c < CallsPerTransform; ++c) {
            DrawCall call;
            call.minModelMatrix = call.maxModelMatrix = uint16_t(index);
            call.triangleCount = 1 + c;
            // The pair (t, c) differs for each call within a frame but is equal across the two
            // frames, so each call has exactly one counterpart.
            call.combine = {t, c};
            w.fbPairs[0].addDrawCall(call);
        }
    }
}

struct Frames {
    Frames() : ring(std::make_unique<std::array<Workload, 4>>()) {
        buildFrame((*ring)[0], 0.0f);
        buildFrame((*ring)[1], 0.5f);
        // The previous frame was matched in its turn, as every frame of a steady game is.
        const uint32_t first[1] = {0}, second[1] = {1};
        // maps[1] is prepared before maps[0] is matched, because that match takes it as the
        // previous frame.
        maps[1].prepare(*ring, second);
        maps[0].prepare(*ring, first);
        bool queued = false, tiles = false, lookAts = false;
        NoUploads uploads;
        maps[0].matchPrevious(nullptr, *ring, maps[1], uploads, queued, tiles, lookAts);
    }
    std::unique_ptr<std::array<Workload, 4>> ring;
    std::array<FrameMap, 2> maps;
};

void BM_MatchPrevious(benchmark::State& state) {
    Frames frames;
    NoUploads uploads;
    const uint32_t second[1] = {1};
    bool queued = false, tiles = false, lookAts = false;
    for (auto _ : state) {
        // Preparation is inside the loop, so the measured time covers it as well as the matching.
        frames.maps[1].prepare(*frames.ring, second);
        frames.maps[1].matchPrevious(nullptr, *frames.ring, frames.maps[0], uploads, queued, tiles, lookAts);
        benchmark::DoNotOptimize(queued);
    }
    const WorkloadInterpolation& s = frames.maps[1].workloadInterpolations[1];
    // Counted after the loop, at no measured cost. Without this counter, a fast time could simply
    // mean that little was paired.
    uint32_t matched = 0;
    for (const TransformInterpolation& r : s.worldInterpolations) matched += r.matched;
    state.counters["matched"] = matched;
}

BENCHMARK(BM_MatchPrevious)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Medians of the repetitions: other work on the machine makes single runs noisy.
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (auto seconds = reporter.seconds("BM_MatchPrevious")) {
        // Seconds become microseconds to suit the budget: 400 us of 16.7 ms is a share of about
        // 0.024 and meets the aim, 600 us is about 0.036 and misses it.
        const double share = *seconds * 1e6 / bench_support::frame_budget_us;
        std::printf("ratio %-44s %6.3fx (aim %gx or better: %s)\n", "matchPrevious, 1000 transforms / 16.7 ms frame",
                    share, ShareAim, share <= ShareAim ? "met" : "missed");
    } else {
        reporter.print_not_run("matchPrevious, 1000 transforms / 16.7 ms frame");
    }
    return 0;
}
