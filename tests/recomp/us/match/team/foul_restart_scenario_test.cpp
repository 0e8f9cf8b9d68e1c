// A foul in open play: both restart set-ups through the positioning step, the foul scene, then
// frames of the record steps until the free-kick taker's record starts the kick.
#include <cmath>

#include "team_test.hpp"

namespace team_test {
namespace {

constexpr uint8_t spot_code = 140;
constexpr uint32_t taker_record = 0x80276DD0;
constexpr uint16_t kick_action = 28;

class FoulRestartScenario : public TeamTest {
protected:
    FoulRestartScenario() {
        // Every record of the restarts: hold a behaviour, then end; the taker's: walk to the spot
        // (op 1), then the kick (op 4 with its parameter word), then end.
        for (uint32_t rec = 0x80276DA0; rec < 0x802773D0; rec += 4) {
            put_u8(rec, 1);
            put_u8(rec + 1, 30);
            put_u8(rec + 2, 20);
            put_u8(rec + 3, 0);
        }
        const uint8_t script[] = {1, spot_code, 4, 7, 0, 16, 0, 0};
        for (uint32_t i = 0; i < sizeof script; i++) {
            put_u8(taker_record + i, script[i]);
        }
        for (uint32_t i = 0; i < 13; i++) {
            put_u32(ram::variation_records.addr + 4 * i, 0x80277000 + 0x10 * i);
        }
        for (uint32_t c = 0; c < 151; c++) {
            put_u32(ram::behaviour_table.addr + 4 * c, fn::do_nothing_behaviour.addr.vram);
        }
        put_u32(ram::behaviour_table.addr + 4 * spot_code, fn::place_at_restart_spot.addr.vram);
        put_u8(ram::scene_number.addr, 4);

        // The foul: side 1's slot 6 brings down side 0's slot 4 at (z 150, x -60).
        match.place(0, 4, -60.0f, 150.0f).place(1, 6, -58.0f, 147.0f);
        put_u32(ram::restart_state_addr + 0x08, MatchState::figure(1, 6));
        put_u32(ram::restart_state_addr + 0x0C, MatchState::figure(0, 4));
        ball().conceding_team() = MatchState::team(1);
        ball().foul_flags() = 0x4;
        ball().restart_z() = 150;
        ball().restart_x() = -60;
        ball_at(-60.0f, 150.0f);
        ram::restart_phase(rdram) = 6;
        match.phase(6);
        team(0).possession() = 1;
        team(1).possession() = 0;
        team(0).byte(0xE43) = 9;
        for (uint32_t s = 0; s < 2; s++) {
            team(s).flags_ea4() |= 0x4;
            team(s).forward_line() = -100;
            team(s).rear_line() = -300;
        }
    }

    SeededDraws draws{116};
    RoutineStub forward_z{fn::get_team_forward_z, team_forward_z};
    RoutineStub towards_ball{fn::build_team_facing_list};
    RoutineStub chaser{fn::choose_loose_ball_chaser_in_possession};
    RoutineStub challenger{fn::choose_loose_ball_challenger};
    RoutineStub end_line{fn::get_distance_to_end_line_segment, [](uint8_t*, recomp_context* ctx) {
                             recomp::write_result(ctx, 300.0f);
                         }};
    // The action set-up's effect the steps rely on: the figure's action id.
    RoutineStub action{fn::dispatch_action_setup, [](uint8_t* rd, recomp_context* ctx) {
                           const us::match_figure f(rd, static_cast<uint32_t>(ctx->r4), "stub");
                           f.action_id() = static_cast<uint16_t>(ctx->r5);
                       }};
    RoutineStub cue{fn::add_restart_taker_watcher_16};
    RoutineStub sound{fn::request_mode_dependent_sound};
    RoutineStub nodes{fn::refresh_team_list_nodes};
    RoutineStub official{fn::place_referee_at_spot};
    RoutineStub up{fn::start_single_figure_scene};
    RoutineStub down{fn::start_figure_pair_scene};
    RoutineStub commentary{fn::submit_cue_id_if_allowed};
    RoutineStub signal{fn::play_referee_signal};
    RoutineStub screen{fn::project_position_to_screen};
    // The shapes of both teams round the set piece are not what this scenario follows.
    RoutineStub attack_shape{fn::run_team_possession_step};
    RoutineStub defence_shape{fn::run_team_phase_step};
    // The test moves the taker itself, so the run-speed handler is left out.
    RoutineStub run_speed{fn::run_figure_behaviour};
};

TEST_F(FoulRestartScenario, FreeKickTakerReachesTheKick) {
    const us::match_figure taker_fig = fig(0, 9);
    match.place(0, 9, 40.0f, 60.0f);
    taker_fig.action_id() = 0;
    bool kicked = false;
    for (uint32_t t = 0; t < 120 && !kicked; t++) {
        for (const uint32_t s : {0u, 1u}) {
            run(fn::update_team_positioning, MatchState::team(s));
        }
        if (t == 0) {
            ASSERT_EQ(u32(ram::restart_state_addr), addr(0, 9)) << "the direct free kick's taker";
            ASSERT_EQ(taker_fig.action_record(), taker_record);
            ASSERT_EQ(taker_fig.behaviour(), spot_code);
            ASSERT_NE(ram::foul_variation(rdram), 0xFFFF);
            run(fn::start_foul_scene);
            EXPECT_EQ(fig(1, 6).action_id(), 3) << "the offender walks to his place";
        }
        // The taker walks to the target his behaviour gives and stands once there.
        run(fn::run_player_behaviour_step, addr(0, 9));
        const float dz = taker_fig.target_z() - taker_fig.pos_z();
        const float dx = taker_fig.target_x() - taker_fig.pos_x();
        const float d = std::sqrt(dz * dz + dx * dx);
        if (d > 6.0f) {
            match.place(0, 9, taker_fig.pos_x() + 6.0f * dx / d, taker_fig.pos_z() + 6.0f * dz / d);
        } else {
            match.place(0, 9, taker_fig.target_x(), taker_fig.target_z());
            if (taker_fig.action_id() != kick_action) {
                taker_fig.action_id() = 4;
            }
        }
        for (uint32_t s = 0; s < 2; s++) {
            for (uint32_t k = 0; k < us::pitch_slots; k++) {
                run(fn::run_behaviour_selector, addr(s, k));
            }
        }
        kicked = taker_fig.action_id() == kick_action;
        match.next_frame();
        ASSERT_TRUE(match.check_invariants()) << "frame " << t;
    }
    ASSERT_TRUE(kicked);
    EXPECT_NEAR(taker_fig.pos_z(), 150.0f, 1.0f);
    EXPECT_NEAR(taker_fig.pos_x(), -60.0f, 1.0f);
    EXPECT_EQ(taker_fig.action_record(), 0u) << "the record ran to its end";
}

} // namespace
} // namespace team_test
