// The kick-off placement: over random formations the side that does not kick off is kept out of
// the centre circle and the kicking side's two nearest figures take the ball; the ball on the
// restart spot with the taker's opening action for each dead-ball phase.
#include <cmath>
#include <map>
#include <random>
#include <string>

#include "init_test.hpp"

namespace init_test {
namespace {

class KickOffPlacement : public InitTest {
protected:
    // The formation target routine writes the target the test chose and returns the side's facing.
    RoutineStub formation{fn::set_player_formation_target, [this](uint8_t*, recomp_context* ctx) {
                              const us::match_figure f(rdram, static_cast<uint32_t>(ctx->r4), "test");
                              const auto [z, x] = targets.at(f.addr());
                              f.target_z() = z;
                              f.target_x() = x;
                              ctx->f0.fl = ctx->r5 == 0 ? 0.0f : us::pi_f;
                          }};
    RoutineStub action{fn::dispatch_action_setup};
    RoutineStub give{fn::give_ball_to_player};
    std::map<uint32_t, std::pair<int16_t, int16_t>> targets;
};

TEST_F(KickOffPlacement, RandomFormationsKeepTheCircleAndFindTheTakers) {
    std::mt19937 random(1541);
    for (int trial = 0; trial < 60; trial++) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        const uint32_t kicking = static_cast<uint32_t>(random() % 2);
        for (uint32_t s = 0; s < us::sides; s++) {
            team(s).match_word() = (s == 0 ? 1u : 0u) | (s == kicking ? 0x2u : 0u);
            for (uint32_t i = 0; i < us::pitch_slots; i++) {
                fig(s, i).active() = random() % 8 != 0 || i < 2 ? 1 : 0;
                // Near the centre often, on a coarse grid so that equal distances occur.
                const int32_t spread = random() % 2 == 0 ? 160 : 400;
                const auto z = static_cast<int16_t>((static_cast<int32_t>(random() % (spread / 5 + 1)) - spread / 10) * 5);
                const auto x = static_cast<int16_t>((static_cast<int32_t>(random() % (spread / 5 + 1)) - spread / 10) * 5);
                targets[addr(s, i)] = {z, x};
            }
        }
        // Exactly 140 from the centre (d² = 19600) on one figure of the defending side.
        targets[addr(1 - kicking, 3)] = {140, 0};
        targets[addr(1 - kicking, 4)] = {0, 141};
        fig(1 - kicking, 3).active() = 1;
        fig(1 - kicking, 4).active() = 1;
        const size_t actions_before = action.call_count();
        run(fn::place_teams_for_kickoff);

        // The nearest two of the kicking side, ties to the earlier figure.
        uint32_t best = 99, second = 99;
        float best_d = 2072648.0f, second_d = 2072648.0f;
        for (uint32_t i = 0; i < us::pitch_slots; i++) {
            if (fig(kicking, i).active() == 0) {
                continue;
            }
            const auto [z, x] = targets[addr(kicking, i)];
            const float d = float(x) * float(x) + float(z) * float(z);
            if (d < best_d) {
                second = best;
                second_d = best_d;
                best = i;
                best_d = d;
            } else if (d < second_d) {
                second = i;
                second_d = d;
            }
        }
        const float own_half = kicking == 0 ? -1.0f : 1.0f;
        const us::match_figure taker = fig(kicking, best);
        const us::match_figure partner = fig(kicking, second);
        EXPECT_EQ(taker.pos_z(), 5.0f * own_half);
        EXPECT_EQ(taker.pos_x(), 0.0f);
        EXPECT_EQ(partner.pos_z(), 4.0f * own_half);
        EXPECT_EQ(partner.pos_x(), targets[partner.addr()].second > 0 ? 15.0f : -15.0f);
        EXPECT_EQ(u32(state_block), taker.addr());
        EXPECT_EQ(team(kicking).byte(0xE51), second);
        ASSERT_EQ(action.call_count() - actions_before, 2u);
        EXPECT_EQ(action.calls()[actions_before].arg(0), taker.addr());
        EXPECT_EQ(action.calls()[actions_before].arg(1), 1u);
        EXPECT_EQ(action.calls()[actions_before + 1].arg(0), partner.addr());
        EXPECT_EQ(action.calls()[actions_before + 1].arg(1), 2u);
        ASSERT_GE(give.call_count(), 1u);
        EXPECT_EQ(give.calls().back().arg(0), taker.addr());
        EXPECT_EQ(ball().conceding_team(), team(1 - kicking).addr());
        EXPECT_EQ(ball().restart_z(), 0);

        for (uint32_t i = 0; i < us::pitch_slots; i++) {
            const us::match_figure f = fig(1 - kicking, i);
            if (f.active() == 0) {
                continue;
            }
            const auto [z, x] = targets[f.addr()];
            const float d2 = float(x) * float(x) + float(z) * float(z);
            const float r = std::hypot(f.pos_x().get(), f.pos_z().get());
            if (d2 < 19602.0f) {
                EXPECT_NEAR(r, 99.0f, 1e-3f) << "slot " << i;
                if (d2 > 0.0f) {
                    // On the same bearing from the centre spot.
                    EXPECT_NEAR(f.pos_x() * float(z) - f.pos_z() * float(x), 0.0f, 2.0f * std::sqrt(d2)) << "slot " << i;
                    EXPECT_GT(f.pos_x() * float(x) + f.pos_z() * float(z), 0.0f) << "slot " << i;
                }
            } else {
                EXPECT_EQ(f.pos_z(), float(z)) << "slot " << i;
                EXPECT_EQ(f.pos_x(), float(x)) << "slot " << i;
            }
        }
        EXPECT_NEAR(std::hypot(fig(1 - kicking, 3).pos_x().get(), fig(1 - kicking, 3).pos_z().get()), 99.0f, 1e-3f);
        EXPECT_EQ(fig(1 - kicking, 4).pos_x(), 141.0f);
    }
}

TEST_F(KickOffPlacement, ANoKickingSideWithoutFiguresEndsTheProgram) {
    team(0).match_word() = 0x3;
    for (uint32_t i = 0; i < us::pitch_slots; i++) {
        targets[addr(0, i)] = {0, 0};
        targets[addr(1, i)] = {100, 100};
        fig(0, i).active() = i == 5 ? 1 : 0;
    }
    EXPECT_FATAL(run(fn::place_teams_for_kickoff), 1, "place_teams_for_kickoff");
}

class RestartOpening : public InitTest {
protected:
    CallLog log;
    RestartOpening() {
        log.add_with_args(fn::dispatch_action_setup, "action", 2);
        log.add(fn::place_at_restart_spot_offset, "throw_in_target");
        log.add(fn::place_at_corner_flag_point, "goal_kick_target");
        log.add(fn::place_at_corner_run_up, "corner_target");
        log.add(fn::place_around_restart_spot, "free_kick_target");
        log.add(fn::func_80272198_ovl_4E23D0, "throw_in_handler");
        log.add(fn::face_figure_to_spot, "face");
    }
};

TEST_F(RestartOpening, BallToTheSpotAndTheTakersActionByPhase) {
    const us::match_figure taker = fig(1, 6);
    const std::string a = "action(" + std::to_string(static_cast<int32_t>(taker.addr())) + ",";
    struct phase_case {
        uint8_t phase;
        std::vector<std::string> calls;
    };
    const phase_case cases[] = {
        {2, {a + "15)", "throw_in_target", "face", "throw_in_handler"}},
        {3, {a + "16)", "goal_kick_target", "face"}},
        {4, {a + "16)", "corner_target", "face"}},
        {5, {a + "16)", "free_kick_target", "face"}},
        {6, {a + "16)", "free_kick_target", "face"}},
        {7, {}},
        {8, {a + "16)", "free_kick_target", "face"}},
        {0, {}},
        {9, {}},
    };
    for (const phase_case& c : cases) {
        match.phase(c.phase);
        ball().restart_z() = -120;
        ball().restart_x() = 33;
        ball().pos_y() = 3.0f;
        put_u32(state_block, taker.addr());
        taker.action_record() = 0x80276D7C;
        model_of(taker).flags() = 0;
        run(fn::func_802292A0_ovl_4FEC70);
        EXPECT_EQ(log.take(), c.calls) << int(c.phase);
        EXPECT_EQ(ball().pos_z(), -120.0f);
        EXPECT_EQ(ball().pos_x(), 33.0f);
        EXPECT_EQ(ball().pos_y(), 0.0f);
        EXPECT_EQ(taker.action_record(), c.calls.empty() ? 0x80276D7Cu : 0u) << int(c.phase);
        EXPECT_EQ(model_of(taker).flags(), c.phase == 2 ? 8u : 0u);
    }
    // No opening action: no taker, a substitution at this restart, or both teams frozen.
    match.phase(5);
    put_u32(state_block, 0);
    run(fn::func_802292A0_ovl_4FEC70);
    put_u32(state_block, taker.addr());
    put_u32(match_flags_a, 4);
    run(fn::func_802292A0_ovl_4FEC70);
    put_u32(match_flags_a, 0);
    team(0).match_word() |= 0x100;
    team(1).match_word() |= 0x100;
    run(fn::func_802292A0_ovl_4FEC70);
    EXPECT_TRUE(log.take().empty());
    team(1).match_word() &= ~0x100u;
    run(fn::func_802292A0_ovl_4FEC70);
    EXPECT_EQ(log.take().size(), 3u) << "one frozen team is no bar";
}

// The taker's target with the set-piece places live: each dead-ball phase must reach the place
// its restart asks for.
class RestartTargets : public InitTest {
protected:
    RoutineStub action{fn::dispatch_action_setup};
    RoutineStub face{fn::face_figure_to_spot};
    RoutineStub handler{fn::func_80272198_ovl_4E23D0};
    RoutineStub spot_update{fn::update_restart_spot_from_stop_point};
    RoutineStub run_up{fn::run_corner_run_up};
    RoutineStub strong_taker{fn::check_player_byte_21_in_state_6};
};

TEST_F(RestartTargets, EachDeadBallPhaseSendsTheTakerToItsPlace) {
    const us::match_figure taker = fig(1, 6);
    // The at-fault team defends the goal at z -509.
    team(1).reference_z() = -509;
    struct target_case {
        uint8_t phase;
        int16_t spot_z, spot_x;
        uint16_t stoppage_end;
        int16_t stoppage_x;
        uint32_t taker_flags;
        int16_t z, x;
    };
    const target_case cases[] = {
        // Throw-in: the spot, 10 outwards, or 10 the other way when the stoppage says so.
        {2, -120, 33, 0, 33, 0, -120, 43},
        {2, -120, 33, 0x4, 33, 0, -120, 23},
        // Goal kick: (+-499, +-80) by the stoppage's end and side.
        {3, 400, 100, 0x1, 100, 0, 499, 80},
        {3, -400, -100, 0, -100, 0, -499, -80},
        // Corner: (+-539, +-361), or (+-471, +-373) for the other foot.
        {4, 500, 300, 0x1, 300, 0, 539, 361},
        {4, 500, 300, 0x1, 300, 0x200, 471, 373},
        {4, -500, -300, 0, 0, 0, -539, -361},
        // Free kicks: 40 behind the spot, seen from the at-fault goal, a quarter turn aside.
        {5, -409, 0, 0, 0, 0, -380, 28},
        {6, -409, 0, 0, 0, 0x200, -380, -28},
        {8, -409, 0, 0, 0, 0, -380, 28},
    };
    for (const target_case& c : cases) {
        match.phase(c.phase);
        ball().restart_z() = c.spot_z;
        ball().restart_x() = c.spot_x;
        ball().stoppage_end() = c.stoppage_end;
        ball().stoppage_x() = c.stoppage_x;
        ball().conceding_team() = team(1).addr();
        put_u32(state_block, taker.addr());
        taker.flags_c4() = c.taker_flags;
        taker.target_z() = 0;
        taker.target_x() = 0;
        run(fn::func_802292A0_ovl_4FEC70);
        EXPECT_EQ(taker.target_z(), c.z) << int(c.phase) << " " << c.spot_z;
        EXPECT_EQ(taker.target_x(), c.x) << int(c.phase) << " " << c.spot_z;
    }
}

class FacingTheSpot : public InitTest {};

TEST_F(FacingTheSpot, FiguresFaceTheSpotOrTheGoalAtAPenalty) {
    const us::match_figure f = fig(0, 7);
    f.target_z() = 100;
    f.target_x() = 0;
    ball().restart_z() = 100;
    ball().restart_x() = 50;
    match.phase(4);
    RoutineStub transform{fn::update_object_model_transform};
    run(fn::face_figure_to_spot, f.addr());
    EXPECT_EQ(f.pos_z(), 100.0f);
    EXPECT_EQ(f.pos_x(), 0.0f);
    // The spot lies along +x: a quarter turn from +z.
    EXPECT_NEAR(f.facing(), us::pi_f / 2, 1e-4f);
    // At a penalty, towards the goal line of the conceding team at x 0.
    match.phase(9);
    ball().conceding_team() = team(1).addr();
    f.target_z() = 300;
    run(fn::face_figure_to_spot, f.addr());
    EXPECT_NEAR(f.facing(), 0.0f, 1e-4f);
    team(1).reference_z() = -509;
    run(fn::face_figure_to_spot, f.addr());
    EXPECT_NEAR(f.facing(), us::pi_f, 1e-4f);
    EXPECT_EQ(transform.call_count(), 3u);
}

} // namespace
} // namespace init_test
