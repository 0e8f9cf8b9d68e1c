// One match frame of the locomotion choice: select_locomotion_animation for the 22 figures on the
// pitch, each running towards a target that turns and at a speed that rises and falls, through the
// function lookup with the match sections loaded from the release's table. The animation data of
// the cartridge ROM is not here: every id's table entry names itself as its base animation, the
// cycles are 20 frames, and the animation start only records the id as the model's start would.
// Routines other work has not built yet stand in as no-op natives. Reported as the share of the
// 16.7 ms frame.
#include <cmath>

#include <benchmark/benchmark.h>

#include "bench_support/frame_share.hpp"
#include "bench_support/match_overlays.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

constexpr double share_aim = 0.003;
constexpr uint32_t models = 0x80700000;
constexpr uint32_t entries = 0x80720000;  // one 96-byte animation entry per id
constexpr uint32_t buffers = 0x80740000;  // one 80-byte animation buffer per figure
constexpr uint32_t entry_bytes = 96;
constexpr uint32_t animation_ids = 775;

void no_op(uint8_t*, recomp_context* ctx) { ctx->r2 = 0; }

void halfwords(uint8_t* rdram, uint32_t address, std::initializer_list<uint16_t> ids) {
    for (const uint16_t id : ids) {
        recomp::store_u16(rdram, address, id);
        address += 2;
    }
}

us::match_figure figure(uint8_t* rdram, uint32_t side, uint32_t i) {
    return {rdram, us::ram::match_figures.address_of(side * us::figures_per_side + i), "bench"};
}

struct Setup : bench_support::MatchOverlays {
    Setup() {
        bench_support::load_release_a_sections({us::main_segment, us::match_player_section, us::match_frame_loop_section,
                                                us::match_motion_section, uint32_t{49}});
        namespace fn = us::match::fn;
        for (const recomp::fn_addr f : {fn::append_player_list_record, fn::measure_ball_offset_ahead_of_figure}) {
            recomp::add_function(static_cast<int32_t>(f.vram), no_op);
        }
        recomp::add_function(static_cast<int32_t>(fn::set_animation.addr.vram), bench_support::record_animation_start);
        bench_support::place_two_teams(rdram, models, 30.0f, 40.0f, 40.0f);
        bench_support::give_squad_members(rdram);
        for (uint32_t id = 0; id < animation_ids; id++) {
            recomp::store_u32(rdram, us::match::ram::animation_table.addr + 4 * id, entries + entry_bytes * id);
            recomp::store_u32(rdram, entries + entry_bytes * id, id < us::match::ram::animation_state_count ? id : 0);
        }
        for (uint32_t b = 0; b < us::match::ram::cycle_lengths.count; b++) {
            recomp::store_u8(rdram, us::match::ram::cycle_lengths.addr + b, 20);
        }
        halfwords(rdram, 0x801DB7E8, {29, 29, 38, 38});     // stop
        halfwords(rdram, 0x801DB7F0, {491, 491, 492, 492}); // side turn
        halfwords(rdram, 0x801DB7F8, {1, 35, 36, 37});      // free run
        halfwords(rdram, 0x801DB810, {29, 29, 30, 30});     // turn on the spot
        halfwords(rdram, 0x801DB818, {40, 41, 42, 43});     // tired run
        halfwords(rdram, 0x801DB820, {530, 531, 532, 536}); // dribble run
        halfwords(rdram, 0x801DB828, {536, 537, 537, 537});
        halfwords(rdram, 0x801DB840, {530, 530, 531, 531});
        halfwords(rdram, 0x801DB848, {369, 370, 371, 372}); // running turn
        halfwords(rdram, 0x801DB8B4, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
        halfwords(rdram, 0x801DB8BC, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
        for (uint16_t s = 0; s < 10; s++) {
            for (const uint32_t table : {0x801DB858u, 0x801DB86Cu, 0x801DB880u, 0x801DB894u}) {
                recomp::store_u16(rdram, table + 2 * s, static_cast<uint16_t>(644 + s));
            }
        }
        recomp::store_f64(rdram, 0x801DC3D0, 0.5);
        for (uint32_t side = 0; side < us::sides; side++) {
            for (uint32_t i = 0; i < us::pitch_slots; i++) {
                const us::match_figure f = figure(rdram, side, i);
                f.animation_buffer() = buffers + 80 * (side * us::figures_per_side + i);
                f.animation() = 27;
                f.ball_distance() = 100.0f;
            }
        }
    }
};

void BM_LocomotionFrame(benchmark::State& state) {
    static Setup s;
    uint16_t frame = 0;
    uint32_t changes = 0;
    bench_support::timed_frames(state, [&] {
        ++frame;
        recomp::store_u16(s.rdram, us::ram::match_frame_counter.addr, frame);
        for (uint32_t side = 0; side < us::sides; side++) {
            for (uint32_t i = 0; i < us::pitch_slots; i++) {
                const us::match_figure f = figure(s.rdram, side, i);
                const float t = static_cast<float>(frame) * 0.02f * static_cast<float>(i + 1);
                f.target_angle() = std::fmod(t, 6.2831855f);
                f.facing() = std::fmod(t * 0.9f, 6.2831855f);
                f.speed() = 1.5f + 1.2f * std::sin(t);
                const uint16_t before = f.animation();
                recomp::call<float>(s.rdram, &s.ctx, us::match::fn::select_locomotion_animation, f.addr());
                changes += f.animation() != before ? 1 : 0;
            }
        }
    });
    if (changes == 0) {
        state.SkipWithError("no animation changed");
    }
}
BENCHMARK(BM_LocomotionFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return bench_support::run_frame_share_main(argc, argv, "BM_LocomotionFrame", "locomotion choice of 22 figures",
                                               share_aim);
}
