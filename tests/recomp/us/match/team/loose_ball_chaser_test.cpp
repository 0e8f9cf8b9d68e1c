// The loose-ball chaser of the team in possession: the rules in order, the urgency level, the
// type-4 receiver and the second runner.
#include <functional>

#include "team_test.hpp"

namespace team_test {
namespace {

// Address stored in the ball marker pointer. The flagged-ball cases write the marker's coordinates
// there, x at offset 0 and z at offset 8.
constexpr uint32_t marker = 0x80706000;
// Written to designated_figure before each run, so that a run which names nobody can be told from
// one that names a figure.
constexpr uint32_t sentinel = 0x1234;

// Public, so that the tables of cases can set a state up through the fixture.
class LooseBallChaser : public TeamTest {
public:
    using GameTest::put_f32;
    using GameTest::put_u16;
    using GameTest::put_u32;

    // Sets the baseline the cases depart from: slot 6 of side 0 touched the ball last, nobody
    // holds it, and 100 steps have passed, beyond the largest threshold below. Possessor and
    // holder are cleared after give_ball so that nothing it stores there remains.
    LooseBallChaser() {
        match.give_ball(0, 6);
        ball().possessor() = 0;
        ball().holder() = 0;
        ball().steps_since_kick() = 100;
        ball().speed() = 2.0f;
        ball().kick_type() = 0;
        put_u32(ram::ball_marker.addr, marker);
        // One halfword per urgency level: levels 0 to 4 wait 10, 20, 30, 40 and 50 steps. Distinct
        // values let a test tell which level was used.
        for (uint32_t i = 0; i < 5; i++) {
            put_u16(ram::chaser_timer_thresholds.addr + 2 * i, static_cast<uint16_t>(10 * (i + 1)));
        }
        interceptor_slot = 8;
    }
    // Runs the routine once without clearing the frame marks first, so a test that calls this
    // repeatedly must reset the figure fields it checks.
    void chase() {
        team(0).designated_figure() = sentinel;
        run(fn::choose_loose_ball_chaser_in_possession, MatchState::team(0));
    }
    // The slots and answers below are read by the stubs when they are called, not when they are
    // built. A case can therefore change them after construction and the next chase sees the new
    // value.
    uint32_t interceptor_slot;
    uint32_t nearest_slot = 10;
    uint32_t marker_in_area = 0;
    uint32_t keeper_kick = 0;
    // Stands in for the search: it puts the chosen slot's figure address in the context as the
    // routine's result, so the tests cover the choice of rule and not the ball's path.
    RoutineStub interceptor{fn::find_first_interceptor, [this](uint8_t*, recomp_context* ctx) {
                                recomp::write_result(ctx, MatchState::figure(0, interceptor_slot));
                            }};
    RoutineStub nearest{fn::find_nearest_available_player, [this](uint8_t*, recomp_context* ctx) {
                            recomp::write_result(ctx, MatchState::figure(0, nearest_slot));
                        }};
    RoutineStub area{fn::is_ball_marker_in_attack_area, [this](uint8_t*, recomp_context* ctx) {
                         recomp::write_result(ctx, marker_in_area);
                     }};
    RoutineStub keeper{fn::is_own_keeper_kick, [this](uint8_t*, recomp_context* ctx) {
                           recomp::write_result(ctx, keeper_kick);
                       }};
    RoutineStub drop{fn::find_ball_drop_step, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, -1); }};
};

struct rule_case {
    const char* name;
    // Changes only what its rule needs, on top of the baseline. Whatever it touches must be undone
    // at the end of the loop or by the following case.
    std::function<void(LooseBallChaser&)> state;
    uint32_t slot;
    uint8_t code;
};

// Each row switches on one rule and expects one figure and code. With no special rule active the
// stubbed interceptor, slot 8, is chosen.
TEST_F(LooseBallChaser, OpenPlayRulesInOrder) {
    const rule_case cases[] = {
        {"counted power shooter", [](LooseBallChaser& t) {
             t.put_u32(ram::power_shooter.addr, MatchState::figure(0, 2));
             t.put_u16(ram::power_shooter_count.addr, 3);
         }, 2, 133},
        {"recorded kicker", [](LooseBallChaser& t) { t.put_u32(ram::recorded_kicker.addr, MatchState::figure(0, 3)); }, 3, 58},
        {"kick types 25-29", [](LooseBallChaser& t) { t.ball().kick_type() = 27; }, 6, 58},
        {"marked runner", [](LooseBallChaser& t) {
             t.put_u16(ram::play_state.addr, 4);
             t.ball().steps_since_kick() = 59;
             t.put_u32(ram::marked_runner.addr, MatchState::figure(0, 4));
         }, 4, 25},
        // A controlled player's recent touch without a pass: no runner is marked, the next rule
        // chooses.
        {"no marked runner", [](LooseBallChaser& t) {
             t.put_u16(ram::play_state.addr, 4);
             t.ball().steps_since_kick() = 59;
             // The reset at the end of the loop leaves marked_runner alone, so this case also
             // clears the figure set by the case before it. The state is otherwise the same, and
             // the choice falls through to the interceptor.
             t.put_u32(ram::marked_runner.addr, 0);
         }, 8, 25},
        {"designated receiver", [](LooseBallChaser& t) { t.team(0).designated_receiver() = MatchState::figure(0, 5); }, 5, 44},
        {"third player of the own touch", [](LooseBallChaser& t) { t.ball().named_figure(0) = MatchState::figure(0, 7); }, 7, 7},
        {"interceptor after an own touch", [](LooseBallChaser&) {}, 8, 25},
        {"interceptor after the other team's touch", [](LooseBallChaser& t) { t.ball().last_touch() = MatchState::figure(1, 4); }, 8, 25},
        {"too soon after the other team's touch", [](LooseBallChaser& t) {
             // Too early still names the interceptor and sets its flags; only the code differs, 0
             // instead of 25.
             t.ball().last_touch() = MatchState::figure(1, 4);
             t.ball().steps_since_kick() = 27;
         }, 8, 0},
    };
    for (const auto& c : cases) {
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            // 99 is a code no row expects, so an expected 0 proves that the routine wrote it. The
            // two flag fields are cleared because a bit left by the previous row would satisfy the
            // checks below.
            fig(0, k).behaviour() = 99;
            fig(0, k).control_flags() = 0;
            fig(0, k).flags_f2() = 0;
        }
        c.state(*this);
        chase();
        EXPECT_EQ(team(0).designated_figure(), addr(0, c.slot)) << c.name;
        EXPECT_EQ(fig(0, c.slot).behaviour(), c.code) << c.name;
        EXPECT_EQ(fig(0, c.slot).control_flags() & 0x100, 0x100) << c.name;
        EXPECT_EQ(fig(0, c.slot).flags_f2() & 0x200, 0x200) << c.name;
        // The state back to the default for the next rule.
        put_u32(ram::power_shooter.addr, 0);
        put_u32(ram::recorded_kicker.addr, 0);
        put_u16(ram::play_state.addr, 0);
        team(0).designated_receiver() = 0;
        ball().named_figure(0) = 0;
        ball().kick_type() = 0;
        // These values repeat the constructor's baseline and must change along with it, or later
        // rows would start from a different state than the first.
        ball().steps_since_kick() = 100;
        ball().last_touch() = addr(0, 6);
    }
    // The counter started at 3 in the first row and dropped once. Later rows run with no power
    // shooter, so they must not count it down further.
    EXPECT_EQ(u16(ram::power_shooter_count.addr), 2);
}

TEST_F(LooseBallChaser, StopBitKickType4AndTheKickerRule) {
    ball().flags_a() = 0x80;
    chase();
    EXPECT_EQ(team(0).designated_figure(), sentinel) << "bit 0x80 stops the step";
    ball().flags_a() = 0;

    // Kick type 4: the receiver only; the kicker rule does not run.
    ball().kick_type() = 4;
    // The kicker is set already here, so that the kick type 4 run has a kicker it must ignore; the
    // same kicker then wins once the type is 0.
    ball().kicker() = addr(0, 3);
    // One of the two figures belongs to the other team. Only the team's own, slot 5, is checked:
    // it gets bit 0x100 with code 0, while the interceptor is still the one named.
    put_u32(ram::kick_4_figure_a.addr, addr(1, 2));
    put_u32(ram::kick_4_figure_b.addr, addr(0, 5));
    chase();
    EXPECT_EQ(team(0).designated_figure(), addr(0, 8));
    EXPECT_EQ(fig(0, 8).behaviour(), 25);
    EXPECT_NE(fig(0, 3).behaviour(), 58);
    EXPECT_EQ(fig(0, 5).behaviour(), 0);
    EXPECT_EQ(fig(0, 5).control_flags() & 0x100, 0x100);

    // Any other kick: a kicker of the team gets 58 and is the one named.
    ball().kick_type() = 0;
    chase();
    EXPECT_EQ(team(0).designated_figure(), addr(0, 3));
    EXPECT_EQ(fig(0, 3).behaviour(), 58);
    EXPECT_EQ(fig(0, 8).behaviour(), 25);
}

TEST_F(LooseBallChaser, TwoGoalLeadLowersTheLevelNeverBelowZero) {
    // The waiting time is tested after a touch by the other team, where coming too soon yields
    // code 0 instead of 25.
    ball().last_touch() = addr(1, 4);
    // The level picks the threshold after the lead is applied. Level 2 with two goals becomes 1
    // and 20 steps suffice; with one goal it stays 2 and 20 steps are too few. At threshold 10 the
    // change comes between 7 and 8 steps, so two steps early is enough. Without the floor, level 0
    // would index in front of the table.
    const struct {
        uint8_t level;
        uint16_t goals;
        uint16_t timer;
        uint8_t code;
    } cases[] = {
        {2, 0, 20, 0},   // level 2: threshold 30
        {2, 2, 20, 25},  // level 1: threshold 20
        {2, 1, 20, 0},
        {0, 3, 7, 0},    // level 0 stays 0: threshold 10
        {0, 3, 8, 25},
    };
    for (const auto& c : cases) {
        team(0).level() = c.level;
        team(0).goals() = c.goals;
        ball().steps_since_kick() = c.timer;
        fig(0, 8).behaviour() = 99;
        chase();
        EXPECT_EQ(fig(0, 8).behaviour(), c.code) << int{c.level} << " " << c.goals << " " << c.timer;
    }
}

TEST_F(LooseBallChaser, FlaggedBallRulesAndTheSecondRunner) {
    ball().flags_a() = 0x1;
    // Zero has the same bits as an integer and as a float, so these writes put the marker at x 0,
    // z 0. One case moves z with a float write.
    put_u32(marker, 0);
    put_u32(marker + 8, 0);
    const struct {
        const char* name;
        std::function<void(LooseBallChaser&)> state;
        uint32_t slot;
        uint8_t code;
        // Slot of the second runner, who must get code 24, or -1 when nobody else may be given a
        // code. It is signed for the sake of that -1.
        int32_t second;
    } cases[] = {
        {"recorded kicker", [](LooseBallChaser& t) { t.put_u32(ram::recorded_kicker.addr, MatchState::figure(0, 3)); }, 3, 38, -1},
        {"kick types 25-29", [](LooseBallChaser& t) { t.ball().kick_type() = 25; }, 6, 59, -1},
        {"designated receiver", [](LooseBallChaser& t) { t.team(0).designated_receiver() = MatchState::figure(0, 5); }, 5, 62, -1},
        {"search without the last toucher", [](LooseBallChaser& t) { t.ball().flags_a() = 0x1001; }, 8, 130, -1},
        {"in the attack area, a forward beside", [](LooseBallChaser& t) { t.marker_in_area = 1; }, 8, 38, 10},
        {"in the attack area, the nearest is the chaser", [](LooseBallChaser& t) {
             t.marker_in_area = 1;
             t.nearest_slot = 8;
         }, 8, 38, -1},
        {"in the attack area, not a forward", [](LooseBallChaser& t) {
             t.marker_in_area = 1;
             t.nearest_slot = 3;
         }, 8, 38, -1},
        {"goalkeeper's kick, the nearest far apart in the list", [](LooseBallChaser& t) {
             // List entries are 8 bytes with a float at offset 4. They are filled 10 apart, so
             // entry 2 holds 20 and entry 8 holds 80. The loop's reset does not rewrite them, so
             // the following case starts from the same distances with slot 4 as the nearest.
             t.keeper_kick = 1;
             t.nearest_slot = 2;
             for (uint32_t k = 0; k < 11; k++) {
                 t.put_f32(t.team(0).distance_list() + 8 * k + 4, 10.0f * static_cast<float>(k));
             }
         }, 8, 38, 2},
        {"goalkeeper's kick, the nearest close by in the list", [](LooseBallChaser& t) {
             t.keeper_kick = 1;
             t.nearest_slot = 4;
         }, 8, 62, -1},
        {"ahead of the other team's line", [](LooseBallChaser& t) { t.put_f32(marker + 8, 100.0f); }, 8, 24, -1},
        {"other team's touch", [](LooseBallChaser& t) {
             t.ball().last_touch() = MatchState::figure(1, 4);
             t.ball().speed() = 2.0f;
         }, 8, 38, -1},
    };
    for (const auto& c : cases) {
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            fig(0, k).behaviour() = 99;
            fig(0, k).control_flags() = 0;
        }
        c.state(*this);
        chase();
        // With the ball flagged the choice is read from flagged_ball_figure, not from
        // designated_figure as in open play.
        EXPECT_EQ(team(0).flagged_ball_figure(), addr(0, c.slot)) << c.name;
        EXPECT_EQ(fig(0, c.slot).behaviour(), c.code) << c.name;
        // Looks at the other pitch slots too: apart from the expected second runner, each must
        // still hold 99, so a stray assignment fails the case.
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            if (k != c.slot) {
                EXPECT_EQ(fig(0, k).behaviour(), static_cast<int32_t>(k) == c.second ? 24 : 99) << c.name << " " << k;
            }
        }
        // Slot 6 is the last toucher in all rows but the final one. It must end with active at 1
        // whichever rule ran, including the 0x1001 search that leaves the last toucher out.
        EXPECT_EQ(fig(0, 6).active(), 1) << c.name;
        put_u32(ram::recorded_kicker.addr, 0);
        ball().kick_type() = 0;
        team(0).designated_receiver() = 0;
        // Goes back to 0x1 and not to 0: without that bit the next row would no longer test the
        // flagged-ball rules.
        ball().flags_a() = 0x1;
        marker_in_area = 0;
        keeper_kick = 0;
        nearest_slot = 10;
        put_f32(marker + 8, 0.0f);
        ball().last_touch() = addr(0, 6);
    }
}

} // namespace
} // namespace team_test
