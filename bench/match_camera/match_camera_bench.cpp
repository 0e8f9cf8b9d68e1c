// Match frames of the camera in open play: run_match_camera (follow point, easing, yaw, the
// view build and both look-ats' engine work) and the screen position of the 22 figures on the
// pitch, all through the function lookup with the match sections loaded from the release's
// table. The ball's possessor runs a circle so that focus and yaw keep moving. Reported as the
// share of the 16.7 ms frame one camera frame takes.
#include <cmath>

#include <benchmark/benchmark.h>

#include "bench_support/frame_share.hpp"
#include "bench_support/match_overlays.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/sections.hpp"
#include "recomp_us/release_a.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

constexpr double share_aim = 0.005;
constexpr uint32_t models = 0x80700000;
constexpr uint32_t frame_counter = 0x8013DF20;
constexpr uint32_t scene_kind = 0x8013DF26;
constexpr uint32_t norm = 0x80710000;

void no_op(uint8_t*, recomp_context*) {}

struct Setup : bench_support::MatchOverlays {
    Setup() {
        bench_support::load_release_a_sections({us::main_segment, us::match_frame_loop_section, us::match_motion_section,
                                                uint32_t{49}});
        namespace ram = us::ram;
        namespace tables = us::match::ram;
        const uint16_t elevation[4] = {20, 25, 30, 40}, distance[4] = {300, 350, 400, 450};
        for (uint32_t i = 0; i < 4; i++) {
            recomp::store_u16(rdram, tables::camera_elevation_table.addr + 2 * i, elevation[i]);
            recomp::store_u16(rdram, tables::camera_distance_table.addr + 2 * i, distance[i]);
            recomp::store_u16(rdram, tables::camera_alt_distance_table.addr + 2 * i, distance[i]);
        }
        recomp::store_f64(rdram, tables::camera_degree_factor.addr, 0.017453292519943295);
        recomp::store_f64(rdram, 0x8026DFA8, 3.14159265358979323846 / 360.0);
        recomp::store_u8(rdram, ram::camera_elevation_setting.addr, 1);
        recomp::store_u8(rdram, ram::camera_distance_setting.addr, 2);
        // The game's arc-tangent data the angle routines read.
        recomp::store_f32(rdram, us::scene3d::ram::aspect_ratio.addr, 4.0f / 3.0f);
        recomp::call(rdram, &ctx, us::os::fn::perspective, us::scene3d::ram::frame_projections, norm, 15.0f, 4.0f / 3.0f,
                     10.0f, 4000.0f, 1.0f);
        recomp::store_u8(rdram, us::scene3d::ram::scene_number.addr, 4);
        recomp::store_u8(rdram, scene_kind, 6);
        us::kernel::ram::match_scene_mode(rdram) = 0;
        bench_support::place_two_teams(rdram, models, 30.0f, 40.0f, 40.0f);
        holder = ram::match_figures.address_of(9);
        const us::match_ball b(rdram, ram::ball_addr, "bench");
        b.possessor() = holder;
        b.last_touch() = holder;
        // The match frame's camera start belongs to work not built here.
        recomp::add_function(static_cast<int32_t>(us::match::fn::skip_next_replay_record.addr.vram), no_op);
        recomp::call(rdram, &ctx, us::match::fn::init_match_camera_from_settings);
    }
    uint32_t holder;
};

void BM_MatchCameraFrame(benchmark::State& state) {
    static Setup s;
    const us::match_figure holder(s.rdram, s.holder, "bench");
    const us::match_ball ball(s.rdram, us::ram::ball_addr, "bench");
    uint16_t frame = 0;
    bench_support::timed_frames(state, [&] {
        const float t = static_cast<float>(frame) * 0.02f;
        holder.pos_x() = 200.0f * std::cos(t);
        holder.pos_z() = 400.0f * std::sin(t);
        ball.pos_x() = holder.pos_x();
        ball.pos_z() = holder.pos_z();
        recomp::store_u16(s.rdram, frame_counter, ++frame);
        recomp::call(s.rdram, &s.ctx, us::match::fn::run_match_camera);
        for (uint32_t side = 0; side < us::sides; side++) {
            for (uint32_t k = 0; k < us::pitch_slots; k++) {
                recomp::call(s.rdram, &s.ctx, us::match::fn::update_figure_screen_position,
                             us::ram::match_figures.address_of(side * us::figures_per_side + k));
            }
        }
    });
    // The frames must have built views and placed figures, not fallen through.
    const us::match_figure last(s.rdram, us::ram::match_figures.address_of(us::figures_per_side + 10), "bench");
    if ((us::kernel::ram::global_flags(s.rdram) & us::ram::camera_active_bit) == 0 || last.screen_x() == 0.0f ||
        us::match_camera::at(s.rdram, "bench").eye_y() <= 0.0f) {
        state.SkipWithError("the camera did not run its frames");
    }
}
BENCHMARK(BM_MatchCameraFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return bench_support::run_frame_share_main(argc, argv, "BM_MatchCameraFrame", "match camera frame", share_aim);
}
