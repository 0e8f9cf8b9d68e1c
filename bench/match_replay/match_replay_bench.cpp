// One frame of the action replay: the recorder packing the camera, the ball, both teams' 22
// outfield figures and the 3 officials (25 snapshots of 24 bytes) into the ring, and one playback
// frame restoring a record into the live records, both through the function lookup with the
// match sections loaded from the release's table. Reported as the share of the 16.7 ms frame.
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
#include "us_common/sections.hpp"

namespace {

constexpr double share_aim = 0.005;
constexpr uint32_t models = 0x80700000;
constexpr uint32_t ball_point = 0x80730000;
constexpr uint32_t anim_states = 0x80731000;
constexpr uint32_t flags_b = 0x801A6D98;
constexpr uint32_t control = 0x80130764;

struct Setup : bench_support::MatchOverlays {
    Setup() {
        bench_support::load_release_a_sections({us::main_segment, us::match_frame_loop_section, us::match_motion_section,
                                                us::match_control_section, us::match_actions_section});
        recomp::store_u32(rdram, us::ram::game_state_pointer.addr, us::game_state_addr);
        bench_support::place_two_teams(rdram, models, 30.0f, 40.0f, 40.0f);
        // Each figure's instance with an animation state, so that its snapshot is taken.
        for (uint32_t i = 0; i < us::match_figure_count; i++) {
            recomp::store_u32(rdram, models + i * us::match_model::size + 0xC8, anim_states + 64 * i);
        }
        recomp::store_u32(rdram, us::scene3d::ram::ball_object.addr, ball_point);
        // The playback frame without the HUD's redraw, which is measured elsewhere.
        recomp::store_u32(rdram, flags_b, 0x20);
        recomp::store_u8(rdram, 0x801ED997, 1);
        recomp::call(rdram, &ctx, us::match::fn::reset_replay_control);
        us::kernel::ram::match_scene_mode(rdram) = 0;
    }
};

void BM_ReplayFrame(benchmark::State& state) {
    static Setup s;
    uint32_t frame = 0;
    bench_support::timed_frames(state, [&] {
        recomp::store_f32(s.rdram, ball_point, static_cast<float>(frame++ % 200));
        recomp::call(s.rdram, &s.ctx, us::match::fn::record_replay_frame_each_frame);
        recomp::store_u16(s.rdram, control + 0x6C, static_cast<uint16_t>(frame % 60));
        recomp::call(s.rdram, &s.ctx, us::match::fn::advance_replay_playback);
    });
    // The frames must have gone into the ring, not fallen through.
    if ((recomp::load_u16(s.rdram, control + 0x74) & 1) == 0 && recomp::load_u16(s.rdram, control + 0x68) == 0) {
        state.SkipWithError("the recorder wrote no frame");
    }
}
BENCHMARK(BM_ReplayFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return bench_support::run_frame_share_main(argc, argv, "BM_ReplayFrame", "replay frame", share_aim);
}
