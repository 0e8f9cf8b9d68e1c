// The loose-ball challenger of the team without possession: the latched reaction delay, the
// early challenge's rules, the back line stepping up and the challenger's marks.
#include "team_test.hpp"

namespace team_test {
namespace {

class LooseBallChallenger : public TeamTest {
public:
    using GameTest::put_u16;
    using GameTest::put_u32;
    using GameTest::put_u8;

    LooseBallChallenger() {
        // Side 1 touched the ball last; side 0 challenges.
        match.give_ball(1, 9);
        ball().possessor() = 0;
        ball().holder() = 0;
        ball().steps_since_kick() = 10;
        team(0).chance() = 0;
        put_u32(ram::ball_marker.addr, 0x80706000);
    }
    uint32_t holding() { return run(fn::is_team_holding_back, MatchState::team(0)); }
    uint32_t early(uint32_t g, uint32_t o) { return run(fn::should_send_in_early, MatchState::team(0), g, o); }
    // The skill flags of side 0's slot 5.
    void r_skill(uint32_t flags) { put_u32(MatchState::member(0, 5), flags); }
};

TEST_F(LooseBallChallenger, HoldingBackIsLatchedForTheFrame) {
    // Other kick types without a flagged ball: held while the chance value (cycle % 32) >= timer.
    fig(1, 9).random_bits() = 20;
    ball().steps_since_kick() = 15;
    EXPECT_EQ(holding(), 1u);
    ball().steps_since_kick() = 25;
    EXPECT_EQ(holding(), 1u) << "latched";
    run(fn::clear_team_frame_marks, MatchState::team(0));
    EXPECT_EQ(holding(), 0u);
    ball().steps_since_kick() = 5;
    EXPECT_EQ(holding(), 0u) << "latched";
}

TEST_F(LooseBallChallenger, NewLastToucherResetsTheExtraDelay) {
    ram::last_toucher_seen(rdram) = addr(1, 9);
    ram::extra_delay(rdram) = 7;
    holding();
    EXPECT_EQ(ram::extra_delay(rdram), 7);
    ball().last_touch() = addr(1, 4);
    team(0).flags_ea4() = 0;
    holding();
    EXPECT_EQ(ram::extra_delay(rdram), 0);
    EXPECT_EQ(ram::last_toucher_seen(rdram), addr(1, 4));
}

TEST_F(LooseBallChallenger, KickerDelayNeverDividesByZero) {
    put_u32(ram::recorded_kicker.addr, addr(1, 9));
    team(0).level() = 6;
    team(0).timing_bits() = 9;
    put_u16(ram::kicker_timer.addr, 3);
    // Level 6 counts as 4: 9 % 2 + 2 = 3 >= 3.
    EXPECT_EQ(holding(), 1u);
}

TEST_F(LooseBallChallenger, EarlyChallengeRulesInOrder) {
    const uint32_t g = addr(0, 5);
    const uint32_t o = addr(1, 7);
    const struct {
        const char* name;
        uint32_t skill;
        uint16_t cycle;
        uint8_t code;
        uint8_t marked;
        uint8_t holding_byte;
        uint8_t level;
        uint16_t timer;
        uint32_t expected;
    } cases[] = {
        {"nothing applies", 0, 0, 0, 0, 0, 2, 10, 0},
        {"bit 0x2000 and an odd cycle", 0x2000, 1, 0, 0, 0, 2, 10, 1},
        {"bit 0x2000, even cycle", 0x2000, 2, 0, 0, 0, 2, 10, 0},
        {"bit 0x1000 marking the chaser", 0x1000, 8, 26, 7, 0, 2, 10, 1},
        {"bit 0x1000, cycle bits 1-2 set", 0x1000, 2, 26, 7, 0, 2, 10, 0},
        {"bit 0x1000, marking another", 0x1000, 8, 26, 6, 0, 2, 10, 0},
        {"level 4, cycle bit 3", 0, 8, 0, 0, 0, 4, 10, 1},
        {"level 4, late", 0, 0, 0, 0, 0, 4, 26, 1},
        {"level 4, early", 0, 0, 0, 0, 0, 4, 25, 0},
        {"holding byte first", 0x2000, 1, 0, 0, 1, 4, 30, 0},
    };
    for (const auto& c : cases) {
        team(0).flags_ea4() = 0x20000; // decided: not holding back
        r_skill(c.skill);
        fig(1, 9).random_bits() = c.cycle;
        fig(0, 5).behaviour() = c.code;
        fig(0, 5).marked_slot() = c.marked;
        put_u8(ram::holding_byte.addr, c.holding_byte);
        team(0).level() = c.level;
        ball().steps_since_kick() = c.timer;
        EXPECT_EQ(early(g, o), c.expected) << c.name;
    }
    put_u8(ram::holding_byte.addr, 0);
    r_skill(0x2000);
    fig(1, 9).random_bits() = 1;
    team(0).flags_ea4() = 0x20000 | 0x40000;
    EXPECT_EQ(early(g, o), 0u) << "a team holding back never goes in early";
}

TEST_F(LooseBallChallenger, LineStepsUpOutsideTheBallToAttackerInterval) {
    // The back line (+0xE9E) ahead of the ball line: defenders 1-4 step up unless between the
    // ball's x and the deepest attacker's.
    team(0).team_mode() = 3;
    team(0).ball_forward_z() = -300;
    team(0).last_defender_z() = -150;
    team(0).last_line() = -300;
    ball().named_figure(0) = addr(1, 9);
    match.place(1, 9, 100.0f, -250.0f);
    ball_at(-100.0f, -200.0f);
    for (uint32_t k = 1; k <= 4; k++) {
        fig(0, k).behaviour() = 99;
    }
    match.place(0, 1, -200.0f, -350.0f).place(0, 2, -50.0f, -350.0f).place(0, 3, 50.0f, -350.0f).place(0, 4, 200.0f, -350.0f);
    run(fn::step_up_line_behind_ball, MatchState::team(0));
    EXPECT_EQ(fig(0, 1).behaviour(), 56);
    EXPECT_EQ(fig(0, 2).behaviour(), 99);
    EXPECT_EQ(fig(0, 3).behaviour(), 99);
    EXPECT_EQ(fig(0, 4).behaviour(), 56);
    EXPECT_EQ(fig(0, 6).behaviour(), 0) << "not a defender";
    // With the ball line behind the back line nothing happens.
    fig(0, 1).behaviour() = 99;
    team(0).ball_forward_z() = 100;
    run(fn::step_up_line_behind_ball, MatchState::team(0));
    EXPECT_EQ(fig(0, 1).behaviour(), 99);
    // An attacker beyond the team's last line is no reason to step up.
    team(0).ball_forward_z() = -300;
    team(0).last_line() = 600;
    run(fn::step_up_line_behind_ball, MatchState::team(0));
    EXPECT_EQ(fig(0, 1).behaviour(), 99);
}

TEST_F(LooseBallChallenger, ChallengerGetsItsCodeAndMarks) {
    RoutineStub interceptor{fn::find_first_interceptor, [](uint8_t*, recomp_context* ctx) {
                                recomp::write_result(ctx, MatchState::figure(0, 8));
                            }};
    ball().flags_a() = 0x80;
    team(0).designated_figure() = 0x1234;
    run(fn::choose_loose_ball_challenger, MatchState::team(0));
    EXPECT_EQ(team(0).designated_figure(), 0x1234u) << "bit 0x80 stops the step";
    ball().flags_a() = 0;
    run(fn::choose_loose_ball_challenger, MatchState::team(0));
    EXPECT_EQ(team(0).designated_figure(), addr(0, 8));
    EXPECT_EQ(fig(0, 8).behaviour(), 60) << "late after the other team's touch";
    EXPECT_EQ(fig(0, 8).control_flags() & 0x100, 0x100);
    EXPECT_EQ(fig(0, 8).flags_f2() & 0x200, 0x200);
    // A kicker of the team takes the challenge.
    run(fn::clear_team_frame_marks, MatchState::team(0));
    ball().kicker() = addr(0, 3);
    run(fn::choose_loose_ball_challenger, MatchState::team(0));
    EXPECT_EQ(team(0).designated_figure(), addr(0, 3));
    EXPECT_EQ(fig(0, 3).behaviour(), 58);
}

} // namespace
} // namespace team_test
