// One match frame of the screen-space props: the frame particle effect in mode 1 (200 particles
// in 8 groups, the camera turning slowly so that every layer shifts) and the radar over the 28
// figure records in the flat style, both through the function lookup with the match sections
// loaded from the release's table. Reported as the share of the 16.7 ms frame they take.
#include <cmath>

#include <benchmark/benchmark.h>

#include "bench_support/frame_share.hpp"
#include "bench_support/match_overlays.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/sections.hpp"

namespace {

constexpr double share_aim = 0.01;
constexpr uint32_t models = 0x80700000;
constexpr uint32_t frame_list = 0x80740000;
constexpr uint32_t effect_area = 0x8026911C;

struct Setup : bench_support::MatchOverlays {
    Setup() {
        bench_support::load_release_a_sections(
            {us::main_segment, us::match_frame_loop_section, us::match_motion_section, us::match_control_section,
             us::match_actions_section});
        recomp::store_u32(rdram, us::ram::game_state_pointer.addr, us::game_state_addr);
        const int16_t area[4] = {320, 240, 0, 0};
        for (uint32_t i = 0; i < 4; i++) {
            recomp::store_u16(rdram, effect_area + 2 * i, static_cast<uint16_t>(area[i]));
        }
        bench_support::place_two_teams(rdram, models, 30.0f, 40.0f, 40.0f);
        for (uint32_t i = 0; i < us::match_figure_count; i++) {
            const uint32_t model = models + i * us::match_model::size;
            recomp::store_f32(rdram, model + 0x50, static_cast<float>(i) * 20.0f - 270.0f);
            recomp::store_f32(rdram, model + 0x58, static_cast<float>(i) * 30.0f - 400.0f);
        }
        recomp::call(rdram, &ctx, us::scene3d::fn::rebuild_object_free_stack);
        recomp::call(rdram, &ctx, us::scene3d::fn::rebuild_node_free_stack);
        recomp::call(rdram, &ctx, us::match::fn::create_deferred_scene_objects);
        recomp::call(rdram, &ctx, us::match::fn::create_pending_scene_object);
        radar = recomp::load_u32(rdram, us::match::ram::radar_object.addr);
        recomp::call(rdram, &ctx, us::match::fn::set_frame_effect_mode, uint8_t{1}, uint8_t{0}, 0);
        // Past the effect's start delay, with a camera to measure.
        const us::match_camera cam = us::match_camera::at(rdram, "bench");
        cam.eye_y() = 150.0f;
        cam.eye_z() = -300.0f;
        for (uint32_t i = 0; i < 3; i++) {
            recomp::store_u32(rdram, us::kernel::ram::dl_head.addr, frame_list);
            recomp::call(rdram, &ctx, us::match::fn::draw_frame_effect);
        }
    }
    uint32_t radar = 0;
};

void BM_MatchPropsFrame(benchmark::State& state) {
    static Setup s;
    const us::match_camera cam = us::match_camera::at(s.rdram, "bench");
    uint16_t frame = 0;
    bench_support::timed_frames(state, [&] {
        const float t = static_cast<float>(frame++) * 0.01f;
        cam.eye_x() = 300.0f * std::sin(t);
        cam.eye_z() = -300.0f * std::cos(t);
        cam.eye_y() = 150.0f;
        cam.view_target_x() = 0.0f;
        cam.view_target_y() = 0.0f;
        cam.view_target_z() = 0.0f;
        recomp::store_u32(s.rdram, us::kernel::ram::dl_head.addr, frame_list);
        recomp::store_u16(s.rdram, us::game_state_addr, static_cast<uint16_t>(frame & 1));
        recomp::call(s.rdram, &s.ctx, us::match::fn::draw_frame_effect);
        recomp::call(s.rdram, &s.ctx, us::match::fn::draw_match_radar, s.radar);
    });
    // The frames must have drawn every particle and the radar's markers, not fallen through.
    if (recomp::load_u32(s.rdram, us::kernel::ram::dl_head.addr) < frame_list + 200 * 8 * 8 ||
        recomp::load_u32(s.rdram, 0x802B8AE0) < 0x802B8AE8 + 600) {
        state.SkipWithError("the props did not draw their frames");
    }
}
BENCHMARK(BM_MatchPropsFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return bench_support::run_frame_share_main(argc, argv, "BM_MatchPropsFrame", "match props frame", share_aim);
}
