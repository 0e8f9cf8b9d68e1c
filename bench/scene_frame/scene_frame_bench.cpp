// One frame of the 3D engine's drawing for a synthetic match: 22 instances of 19 objects with
// their ground shadows and one prop, 40 static objects and 300 draw records filed in the cell
// grid. The frame update, the grid query and the five view passes run through the dispatcher
// on emulated memory; the time is reported as a fraction of the 16.7 ms frame and against a
// plain loop of the same affine matrix products and fixed-point conversions on host arrays.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_support/ratio_reporter.hpp"
#include "bench_support/scene_frame_setup.hpp"

#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "recomp_us/main_segment.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"

namespace {

namespace fn = us::scene3d::fn;
namespace ram = us::scene3d::ram;

using Setup = bench_support::SceneFrameSetup;
constexpr uint32_t instances = Setup::instances;
constexpr uint32_t static_objects = Setup::static_objects;
constexpr uint32_t list_buffer = Setup::list_buffer;
constexpr double frame_seconds = 1.0 / 60.0;

Setup& setup() {
    static Setup s;
    return s;
}

// The same work on host arrays: one affine product under the parent and one 16.16 conversion
// per matrix the frame builds.
struct HostScene {
    static constexpr uint32_t matrices = instances * 20 + static_objects + 1;
    std::vector<std::array<float, 16>> local = std::vector<std::array<float, 16>>(matrices);
    std::vector<std::array<float, 16>> world = std::vector<std::array<float, 16>>(matrices);
    std::vector<std::array<int32_t, 16>> fixed = std::vector<std::array<int32_t, 16>>(matrices);
    HostScene() {
        for (uint32_t i = 0; i < matrices; i++) {
            for (uint32_t k = 0; k < 16; k++) {
                local[i][k] = (k % 5 == 0) ? 1.0f : 0.001f * static_cast<float>(i + k);
            }
        }
    }
};

void BM_SceneFramePlainLoop(benchmark::State& state) {
    HostScene h;
    for (auto _ : state) {
        for (uint32_t i = 0; i < HostScene::matrices; i++) {
            const std::array<float, 16>& p = i == 0 ? h.local[0] : h.world[(i - 1) / 2];
            const std::array<float, 16>& l = h.local[i];
            for (uint32_t r = 0; r < 4; r++) {
                for (uint32_t c = 0; c < 4; c++) {
                    h.world[i][4 * r + c] =
                        ((l[4 * r] * p[c] + l[4 * r + 1] * p[4 + c]) + l[4 * r + 2] * p[8 + c]) + l[4 * r + 3] * p[12 + c];
                }
            }
            for (uint32_t k = 0; k < 16; k++) {
                h.fixed[i][k] = static_cast<int32_t>(h.world[i][k] * 65536.0f);
            }
        }
        benchmark::DoNotOptimize(h.fixed);
    }
}
BENCHMARK(BM_SceneFramePlainLoop);

void BM_SceneFrame(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        s.frame();
    }
    state.counters["commands"] = static_cast<double>(recomp::load_u32(s.rdram, us::kernel::ram::dl_head.addr) - list_buffer) / 8.0;
}
BENCHMARK(BM_SceneFrame);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("scene frame (22 instances, 300 records) / plain loop", "BM_SceneFrame", "BM_SceneFramePlainLoop");
    if (const auto frame = reporter.seconds("BM_SceneFrame")) {
        const double share = *frame / frame_seconds;
        std::printf("scene frame share of the 16.7 ms frame: %.4f (aim 0.05 or less: %s)\n", share,
                    share <= 0.05 ? "met" : "missed");
    }
    benchmark::Shutdown();
    return 0;
}
