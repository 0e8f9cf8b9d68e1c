// One match frame of both goalkeepers' positioning with a shot in flight: `step_keeper_positioning`
// for each keeper through the function lookup, which plans each keeper's reaction over the
// 60-step path (the crossing of his line, the reach and the save choice). Reported as the share
// of the 16.7 ms frame.
#include <cmath>

#include <benchmark/benchmark.h>

#include "bench_support/frame_share.hpp"
#include "bench_support/match_overlays.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

// A share of the frame: 0.005 of 16.7 ms is about 83 us for both keepers together.
constexpr double share_aim = 0.005;
constexpr uint32_t models = 0x80700000;

// Sets up both teams, a ball and its path once. The order matters: team reference points and the
// ball must be written before the distances and angles derived from them at the end.
struct Setup : bench_support::MatchOverlays {
    Setup() {
        bench_support::load_release_a_sections({us::main_segment, us::match_player_section,
                                                us::match_frame_loop_section, us::match_control_section,
                                                us::match_motion_section, uint32_t{49}, us::match_reception_section});
        bench_support::place_two_teams(rdram, models, 30.0f, 40.0f, 40.0f);
        us::kernel::ram::match_scene_mode(rdram) = 0;
        // Reach lines of a plausible size (game data the ROM carries).
        for (uint32_t a : {0x8007CEA4u, 0x8007CEA8u})
            recomp::store_f32(rdram, a, 20.0f);
        for (uint32_t a : {0x8007CF28u, 0x8007CF2Cu})
            recomp::store_f32(rdram, a, 40.0f);
        for (uint32_t side = 0; side < us::sides; side++) {
            const us::team_record t(rdram, us::ram::team_records.address_of(side), "bench");
            // Side 0 has its reference line at z = -509 and side 1 at 509. Each keeper stands 19
            // in front of his own, in the middle.
            t.reference_z() = static_cast<int16_t>(side == 0 ? -509 : 509);
            t.opponent_team() = us::ram::team_records.address_of(1 - side);
            const us::match_figure k(rdram, t.first_figure(), "bench");
            k.pos_z() = side == 0 ? -490.0f : 490.0f;
            k.pos_x() = 0.0f;
            k.jump_base() = 10.0f;
            k.jump_target() = 20.0f;
            // An emulated address pointing into the team's own record, at its members.
            k.player() = t.addr() + us::team_record::members_offset;
        }
        // A shot from 25 in front of the -z goal, rising to the crossbar.
        const us::match_ball b(rdram, us::ram::ball_addr, "bench");
        // Position, speed and direction must agree with the path table below: step 0 is this same
        // point, and z falls by 4.5 a step, which is direction pi when angles are measured from
        // +z.
        b.pos_z() = -300.0f;
        b.pos_x() = 40.0f;
        b.speed() = 4.5f;
        b.direction() = static_cast<float>(M_PI);
        // Figure 9 of side 1, an opponent of the keeper whose goal the ball is heading for.
        b.last_touch() = us::ram::match_figures.address_of(us::figures_per_side + 9);
        b.steps_since_kick() = 6;
        b.path_exit_flags() = 0x2;
        // At step 42 the table has z = -489, just short of the side 0 keeper at -490.
        b.path_step() = 42;
        for (uint32_t i = 0; i < us::ball_path_steps; i++) {
            const us::ball_path_step s = us::ram::ball_path_table(rdram, i, "bench");
            const float t = static_cast<float>(i);
            s.x() = 40.0f - 0.8f * t;
            // Still rising at the end of the table, to about 19.4. The ball passes z = -509
            // between steps 46 and 47, at a height near 18.4 and x near 3.
            s.height() = 1.4f + 0.6f * t - 0.005f * t * t;
            s.z() = -300.0f - 4.5f * t;
        }
        for (uint32_t side = 0; side < us::sides; side++) {
            const us::team_record t(rdram, us::ram::team_records.address_of(side), "bench");
            // Measured from the team's reference point at x = 0. For side 0, dz is -300 + 509 =
            // 209, giving a distance of about 212.8 and an angle of about 0.19 radians.
            const float dz = b.pos_z() - static_cast<float>(t.reference_z());
            t.reference_ball_distance() = std::hypot(dz, b.pos_x().get());
            t.reference_ball_angle() = std::atan2(b.pos_x().get(), dz);
        }
    }
};

void BM_KeeperPositioningFrame(benchmark::State& state) {
    // Static, because the repetitions enter this function more than once and the set-up need not
    // be rebuilt; it also finishes before timing begins.
    static Setup s;
    bench_support::timed_frames(state, [&] {
        for (uint32_t side = 0; side < us::sides; side++) {
            const uint32_t keeper = us::ram::match_figures.address_of(side * us::figures_per_side);
            const us::match_figure k(s.rdram, keeper, "bench");
            // The flags and the command are cleared before each call, so no timed frame starts
            // with those left by the one before.
            k.control_flags() = 0;
            us::team_record(s.rdram, us::ram::team_records.address_of(side), "bench").keeper_command() = 0;
            recomp::call(s.rdram, &s.ctx, us::match::fn::step_keeper_positioning, keeper);
        }
    });
}
BENCHMARK(BM_KeeperPositioningFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // The first name must match the registered benchmark function, and the second is the label for
    // the report.
    return bench_support::run_frame_share_main(argc, argv, "BM_KeeperPositioningFrame", "keeper positioning frame",
                                               share_aim);
}
