// 600 match frames of the logic step from a kick-off with 22 active figures, through the
// dispatcher with the match sections loaded from the release's table; routines other match work
// has not built yet stand in as no-op natives. Reported as the share of the 16.7 ms frame one
// step takes.
#include <chrono>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "bench_support/match_overlays.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/sections.hpp"
#include "recomp_us/release_a.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

constexpr double frame_budget_us = 1e6 / 60;
constexpr double share_aim = 0.01;
constexpr int frames = 600;
constexpr uint32_t handler = 0x801C0000;
constexpr uint32_t models = 0x80700000;

void no_op(uint8_t*, recomp_context* ctx) { ctx->r2 = 0; }

// The per-frame handler: a short walk towards the centre spot.
void walk_handler(uint8_t* rdram, recomp_context* ctx) {
    const us::match_figure f(rdram, static_cast<uint32_t>(ctx->r4), "bench");
    f.pos_x() = f.pos_x() * 0.999f;
    f.pos_z() = f.pos_z() * 0.999f;
}

struct Setup {
    Setup() : rdram(recomp::reserve_rdram()) {
        recomp::reset_context(ctx);
        ctx.r29 = recomp::sext64(0x80FFFF00);
        us::register_sections_a();
        recomp::init_overlays();
        for (uint32_t n : {us::main_segment, us::match_player_section, us::match_frame_loop_section, us::match_motion_section}) {
            const us::section_row& row = us::section(n);
            recomp::load_overlays(row.rom_start, static_cast<int32_t>(row.vram), row.rom_end - row.rom_start);
        }
        namespace fn = us::match::fn;
        for (const recomp::fn_addr f :
             {fn::step_match_ball_frame, fn::check_period_clock, fn::func_80255C78_ovl_4A9360, fn::update_ball_against_goal_frame,
              fn::guard_ball_position_jump, fn::run_restart_countdown, fn::update_control_inputs, fn::step_control_switching,
              fn::func_802761F0_ovl_4E23D0, fn::run_team_frame_update, fn::order_team_players_by_position,
              fn::list_figure_for_frame, fn::run_figure_control_step, fn::clear_model_flag_8_unless_holder,
              fn::handle_player_request_flags, fn::reset_figure_frame_flags, fn::update_figure_screen_position,
              fn::update_object_model_transform, fn::run_figure_contact_step, fn::func_802497E8_ovl_4A9360,
              fn::count_down_condition_timers, fn::detect_figure_contacts, fn::keep_figures_in_bounds,
              fn::update_receiver_marker, fn::pick_touch_request, fn::pick_free_ball_candidate, fn::contain_ball_at_goal_frame,
              fn::init_figure_motion_from_ratings, fn::update_ball_landing_point, fn::step_palette_animation,
              fn::step_match_officials, fn::step_extra_model_figures}) {
            recomp::add_function(static_cast<int32_t>(f.vram), no_op);
        }
        recomp::add_function(static_cast<int32_t>(handler), walk_handler);
        for (uint32_t id = 0; id < us::match::ram::action_handler_count; id++) {
            recomp::store_u32(rdram, us::match::ram::action_handler_table.addr + 4 * id, handler);
        }
        recomp::store_u8(rdram, us::match::ram::scene_byte.addr, 4);
        bench_support::place_two_teams(rdram, models, 20.0f, 50.0f, 30.0f);
    }
    uint8_t* rdram;
    recomp_context ctx;
};

void BM_MatchLogicStep(benchmark::State& state) {
    static Setup s;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < frames; i++) {
            const uint32_t skip = recomp::call<uint32_t>(s.rdram, &s.ctx, us::match::fn::run_match_logic_step);
            if (skip != 0) {
                state.SkipWithError("the step ended a frame early");
                return;
            }
            ++us::ram::match_frame_counter(s.rdram);
            benchmark::DoNotOptimize(skip);
        }
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    state.counters["share_of_frame"] = spent.count() / static_cast<double>(state.iterations() * frames) / frame_budget_us;
}
BENCHMARK(BM_MatchLogicStep)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (auto run = reporter.seconds("BM_MatchLogicStep")) {
        const double step_us = *run * 1e6 / frames;
        const double share = step_us / frame_budget_us;
        std::printf("ratio match logic step / 16.7 ms frame %.5fx (%.2f us per step; aim %.2f or less: %s)\n", share, step_us,
                    share_aim, share <= share_aim ? "met" : "missed");
    }
    return 0;
}
