// One open-play frame of the computer's figures: `run_tactics_for_figure` for the 20 outfield
// figures no controller drives, with the tactics module, both halves of the open-play module and
// the plan executor live, on a mid-match state (side 0's forward on the ball in the other half,
// both sides spread around it, a defender closing in). The tactics module's helpers no work has
// built yet and the motion library's routine stand in as fixed answers; the figures handed a
// behaviour take their formation zone. Reported as the share of the 16.7 ms frame.
#include <algorithm>
#include <iterator>

#include <benchmark/benchmark.h>

#include "bench_support/frame_share.hpp"
#include "bench_support/match_overlays.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

constexpr double share_aim = 0.02;
constexpr uint32_t models = 0x80700000;
constexpr uint32_t tactics_section = 4;
constexpr uint32_t open_play_section = 5;
constexpr uint32_t carrier_slot = 9;
constexpr uint32_t positions = 0x80710000;

// The motion library's routine the plan executor reaches, not built yet: nothing to fill.
void no_op(uint8_t*, recomp_context* ctx) { ctx->r2 = 0; }

// Calls counted on their way to the game's routine, to show which paths a frame took.
enum Counted { holder_steps, chain_runs, executor_steps, pressure_answers, off_ball_steps, counted_routines };
int64_t counts[counted_routines];
recomp_func_t* counted_originals[counted_routines];
template <Counted C>
void counted(uint8_t* rdram, recomp_context* ctx) {
    ++counts[C];
    counted_originals[C](rdram, ctx);
}
template <Counted C>
void count_calls(recomp::fn_addr routine) {
    counted_originals[C] = recomp::get_function(static_cast<int32_t>(routine.vram));
    recomp::add_function(static_cast<int32_t>(routine.vram), counted<C>);
}

struct Setup : bench_support::MatchOverlays {
    Setup() {
        // The match's resident sections, with the open-play module in the mode modules' slot.
        const uint32_t sections[] = {us::match_player_section, us::match_frame_loop_section, tactics_section,
                                     open_play_section,       us::match_control_section,    us::match_motion_section,
                                     us::match_actions_section, us::match_set_piece_section, us::match_reception_section};
        bench_support::load_release_a_sections({us::main_segment});
        for (uint32_t n : sections) {
            const us::section_row& row = us::section(n);
            recomp::load_overlays(row.rom_start, static_cast<int32_t>(row.vram), row.rom_end - row.rom_start);
            recomp::fill_rdram(rdram, row.bss, 0, row.bss_bytes, "bench");
        }
        namespace fn = us::match::fn;
        const struct {
            recomp::fn_addr routine;
            recomp_func_t* answer;
        } stand_ins[] = {{fn::fill_keeper_throw_polar_steps, no_op}};
        for (const auto& s : stand_ins) {
            recomp::add_function(static_cast<int32_t>(s.routine.vram), s.answer);
        }
        count_calls<holder_steps>(fn::run_ball_holder_step);
        count_calls<chain_runs>(fn::decide_holder_action);
        count_calls<executor_steps>(fn::func_80250888_ovl_4A9360);
        count_calls<pressure_answers>(fn::respond_to_pressure);
        count_calls<off_ball_steps>(fn::position_off_ball_figure);
        bench_support::place_two_teams(rdram, models, 30.0f, 40.0f, 40.0f);
        bench_support::give_squad_members(rdram);
        for (uint32_t code = 0; code < us::match::ram::behaviour_code_count; code++) {
            recomp::store_u32(rdram, us::match::ram::behaviour_table.addr + 4 * code, us::match::fn::take_formation_zone.addr.vram);
        }
        us::kernel::ram::match_scene_mode(rdram) = 0;
        us::ram::restart_phase(rdram) = 0;
        us::ram::match_frame_counter(rdram) = 1;
        const us::match_figure carrier(rdram, us::ram::match_figures.address_of(carrier_slot), "bench");
        carrier.pos_z() = 150.0f;
        carrier.pos_x() = 20.0f;
        // A defender closing in from 30 ahead, between him and the goal.
        const us::match_figure challenger(rdram, us::ram::match_figures.address_of(us::figures_per_side + 6), "bench");
        challenger.pos_z() = 180.0f;
        challenger.pos_x() = 25.0f;
        const us::match_ball b(rdram, us::ram::ball_addr, "bench");
        b.pos_x() = carrier.pos_x();
        b.pos_z() = carrier.pos_z();
        b.pos_y() = 1.4f;
        b.state() = 1;
        b.possessor() = carrier.addr();
        b.holder() = carrier.addr();
        b.last_touch() = carrier.addr();
        b.possession_team() = 0;
        us::ram::ball_pointer(rdram) = b.addr();
        for (uint32_t side = 0; side < us::sides; side++) {
            const us::team_record t(rdram, us::ram::team_records.address_of(side), "bench");
            t.possession() = side == 0 ? 1 : 0;
            t.reference_z() = static_cast<int16_t>(side == 0 ? -509 : 509);
            t.opponent_figures() = us::ram::match_figures.address_of((1 - side) * us::figures_per_side);
            t.level() = 2;
            for (uint32_t i = 0; i < us::pitch_slots; i++) {
                const us::match_figure f(rdram, t.first_figure() + i * us::match_figure::size, "bench");
                f.full_speed() = 2.28f;
                f.top_speed() = 2.28f;
                f.top_speed_with_ball() = 2.28f;
                f.body_size() = 17.5f;
                f.facing() = side == 0 ? 0.0f : 3.1415927f;
                f.heading() = f.facing().get();
                // A control record no controller uses (the sixteen shared round the 20).
                f.control() = us::ram::control_records.address_of((side * (us::pitch_slots - 1) + i - 1) % us::control_record_count);
                us::team_player(rdram, f.player(), "bench").level_byte() = 0x40;
                // The behaviour a figure off the ball is handed takes its formation zone.
                const us::position_record p(rdram, positions + (side * us::pitch_slots + i) * 8, "bench");
                p.depth() = static_cast<int16_t>(-450 + 40 * static_cast<int32_t>(i));
                p.formation_x() = static_cast<int16_t>(60 * static_cast<int32_t>(i % 5) - 120);
                p.position_index() = static_cast<uint8_t>(i);
                f.position_record() = p.addr();
                f.behaviour() = 9;
            }
        }
    }
};

void BM_OpenPlayFrame(benchmark::State& state) {
    static Setup s;
    std::fill(std::begin(counts), std::end(counts), 0);
    bench_support::timed_frames(state, [&] {
        ++us::ram::match_frame_counter(s.rdram);
        for (uint32_t side = 0; side < us::sides; side++) {
            for (uint32_t i = 1; i < us::pitch_slots; i++) {
                recomp::call(s.rdram, &s.ctx, us::match::fn::run_tactics_for_figure,
                             us::ram::match_figures.address_of(side * us::figures_per_side + i));
            }
        }
    });
    const auto per_frame = [&](Counted c) { return static_cast<double>(counts[c]) / static_cast<double>(state.iterations()); };
    state.counters["holder_steps"] = per_frame(holder_steps);
    state.counters["chain_runs"] = per_frame(chain_runs);
    state.counters["executor_steps"] = per_frame(executor_steps);
    state.counters["pressure_answers"] = per_frame(pressure_answers);
    state.counters["off_ball_steps"] = per_frame(off_ball_steps);
    // Each frame the holder steps, decides and hands a step to the executor; the others step off the ball.
    if (per_frame(holder_steps) != 1.0 || per_frame(chain_runs) < 1.0 || per_frame(executor_steps) < 1.0 ||
        per_frame(off_ball_steps) != 19.0) {
        state.SkipWithError("the open-play paths did not run");
    }
}
BENCHMARK(BM_OpenPlayFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return bench_support::run_frame_share_main(argc, argv, "BM_OpenPlayFrame", "open-play frame of 20 computer figures",
                                               share_aim);
}
