// 600 match frames of the logic step from a kick-off with 22 active figures, through the
// dispatcher with the match sections loaded from the release's table; routines other match work
// has not built yet stand in as no-op natives. Reported as the share of the 16.7 ms frame one
// step takes.
#include <chrono>
#include <cmath>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "bench_support/match_overlays.hpp"
#include "bench_support/match_step_setup.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/sections.hpp"
#include "recomp_us/release_a.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

constexpr double frame_budget_us = 1e6 / 60;
constexpr double share_aim = 0.01;
constexpr double behaviour_share_aim = 0.05;
constexpr int frames = 600;
using Setup = bench_support::MatchStepSetup;

// Runs the frames of each iteration; false when a step ended a frame early.
bool run_frames(Setup& s, benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < frames; i++) {
            const uint32_t skip = recomp::call<uint32_t>(s.rdram, &s.ctx, us::match::fn::run_match_logic_step);
            if (skip != 0) {
                state.SkipWithError("the step ended a frame early");
                return false;
            }
            ++us::ram::match_frame_counter(s.rdram);
            benchmark::DoNotOptimize(skip);
        }
    }
    return true;
}

void BM_MatchLogicStep(benchmark::State& state) {
    static Setup s;
    const auto start = std::chrono::steady_clock::now();
    if (!run_frames(s, state)) {
        return;
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    state.counters["share_of_frame"] = spent.count() / static_cast<double>(state.iterations() * frames) / frame_budget_us;
}
BENCHMARK(BM_MatchLogicStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frames with the 20 outfield figures deciding through the behaviour step, handler and
// behaviour routines every frame.
void BM_MatchLogicStepWithBehaviours(benchmark::State& state) {
    static Setup s(true);
    if (!run_frames(s, state)) {
        return;
    }
    // The handler gives every outfield figure an arrival radius: the steps did run.
    const us::match_figure f(s.rdram, us::ram::match_figures.address_of(5), "bench");
    if (!(f.arrival_radius() > 0.0f)) {
        state.SkipWithError("the behaviour steps did not run");
    }
}
BENCHMARK(BM_MatchLogicStepWithBehaviours)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frames with both teams' positioning deciding the codes every frame.
void BM_MatchLogicStepWithTeamPositioning(benchmark::State& state) {
    static Setup s(true, true);
    if (!run_frames(s, state)) {
        return;
    }
    // The defending side chose a presser.
    const us::team_record t(s.rdram, us::ram::team_records.address_of(1), "bench");
    if (t.presser() == 255) {
        state.SkipWithError("the team positioning did not run");
    }
}
BENCHMARK(BM_MatchLogicStepWithTeamPositioning)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frames with every figure standing (action 3) and its handler the standing figure's
// step: idles, breath, turns on the spot and the hand-over to moving, which the set-up
// dispatcher stands in for.
void BM_MatchLogicStepWithStandingFigures(benchmark::State& state) {
    static Setup s = [] {
        Setup setup(true);
        namespace fn = us::match::fn;
        for (const recomp::fn_addr f : {fn::append_player_list_record, fn::measure_ball_offset_ahead_of_figure,
                                        fn::get_side_angle_by_footedness}) {
            recomp::add_function(static_cast<int32_t>(f.vram), [](uint8_t*, recomp_context* ctx) { ctx->r2 = 0; });
        }
        recomp::add_function(static_cast<int32_t>(fn::set_animation.addr.vram), bench_support::record_animation_start);
        recomp::store_u32(setup.rdram, us::match::ram::action_handler_table.addr + 4 * 3, fn::step_standing_figure.addr.vram);
        bench_support::give_squad_members(setup.rdram);
        for (uint32_t i = 0; i < us::match_figure_count; i++) {
            us::match_figure(setup.rdram, us::ram::match_figures.address_of(i), "bench").action_id() = 3;
        }
        return setup;
    }();
    if (!run_frames(s, state)) {
        return;
    }
    // A tired standing figure took a breath.
    const us::match_figure f(s.rdram, us::ram::match_figures.address_of(7), "bench");
    if ((recomp::load_u16(s.rdram, f.addr() + 0xCE) & 0x1) == 0) {
        state.SkipWithError("the standing steps did not run");
    }
}
BENCHMARK(BM_MatchLogicStepWithStandingFigures)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One line of the report: the step's share of the frame against its aim.
void report(const bench_support::RatioReporter& reporter, const char* name, const char* what, double aim) {
    if (auto run = reporter.seconds(name)) {
        const double step_us = *run * 1e6 / frames;
        const double share = step_us / frame_budget_us;
        std::printf("ratio %s / 16.7 ms frame %.5fx (%.2f us per step; aim %.2f or less: %s)\n", what, share, step_us, aim,
                    share <= aim ? "met" : "missed");
    } else {
        reporter.print_not_run((std::string(what) + " / 16.7 ms frame").c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    report(reporter, "BM_MatchLogicStep", "match logic step", share_aim);
    report(reporter, "BM_MatchLogicStepWithBehaviours", "match logic step with 20 behaviour steps", behaviour_share_aim);
    report(reporter, "BM_MatchLogicStepWithTeamPositioning", "match logic step with both teams' positioning",
           behaviour_share_aim);
    report(reporter, "BM_MatchLogicStepWithStandingFigures", "match logic step with 22 standing figures' steps",
           behaviour_share_aim);
    return 0;
}
