// The line officials: placement by the followed team's rear line, the restart corrections and
// marks, the sidestep thresholds and speeds, the flag sequences, and over random restart
// sequences the touchline and the state transitions.
#include <map>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "officials_test.hpp"

namespace officials_test {
namespace {

// Steps officials 1 and 2 by hand: the tests write the last lines, phase and restart spot, run the
// per-frame routine and read the results back from the figures and their models. The fixture
// places both officials first, so the frame-by-frame tests start from z -100 and z 150. The
// animation start is a recorder that clears the mark, and the tests themselves write 1 to a
// model's status to let a flag sequence go on. The geometry is mirrored, with official 1 at x 369
// and official 2 at x -369.
class LineOfficials : public OfficialsTest {
protected:
    LineOfficials() {
        // Both lines are negative whichever end they lie at: official 1 takes -100 as it is,
        // official 2 takes -150 with the sign turned and stands at 150. Two different values show
        // which team each one follows.
        match.side(0).last_line() = -100;
        match.side(1).last_line() = -150;
        match.side(0).opponent_team() = MatchState::team(1);
        match.side(1).opponent_team() = MatchState::team(0);
        ball().conceding_team() = MatchState::team(1);
        put_u16(official(2) + 0xEC, 1);
        run(fn::place_line_official, official(1), 0u);
        run(fn::place_line_official, official(2), 1u);
    }
    void frame() {
        run(fn::update_line_official, official(1));
        run(fn::update_line_official, official(2));
    }
    uint16_t state(uint32_t i) const { return off(i).action_id(); }
    // The phase is written twice because the target correction goes by the latched copy and the
    // marks by the live one.
    void restart(uint8_t p, int16_t sz, int16_t sx) {
        phase(p);
        put_u8(latched_phase, p);
        spot(sz, sx);
        put_u32(match_state_flags, 0x2000);
    }
};

TEST_F(LineOfficials, PlacedOnTheirTouchlinesLevelWithTheRearLines) {
    EXPECT_EQ(off(1).pos_x(), 369.0f);
    EXPECT_EQ(off(1).pos_z(), -100.0f);
    EXPECT_EQ(off(2).pos_x(), -369.0f);
    EXPECT_EQ(off(2).pos_z(), 150.0f);
    EXPECT_EQ(off(1).team(), MatchState::team(0));
    EXPECT_EQ(off(2).team(), MatchState::team(1));
    // With team 0 attacking -z the followed teams change over.
    match.side(0).match_word() = 0;
    match.side(1).match_word() = 1;
    run(fn::place_line_official, official(1), 0u);
    EXPECT_EQ(off(1).team(), MatchState::team(1));
    EXPECT_EQ(off(1).pos_z(), -150.0f);
}

TEST_F(LineOfficials, RestartCorrectionsOfTheTarget) {
    // Latched 4 acts when the spot is on the official's side and at the end of his target: -509 -
    // 5 = -514. Latched 2 stops 20 short of the spot, -91 + 20 = -71, if the spot is near the
    // target: 9 away is corrected, 11 away is not. Latched 10 gives 150 or -150 by official; 3 and
    // 0 change nothing.
    const struct {
        uint8_t latched;
        uint32_t who;
        float pos_x;
        int16_t target, sz, sx;
        int16_t after;
    } cases[] = {
        {4, 1, 369, -100, -509, 300, -514}, {4, 1, 369, -100, -509, -300, -100}, {4, 2, -369, 100, 509, -300, 514},
        {4, 2, -369, 100, 509, 300, 100},   {4, 1, 369, 100, -509, 300, 100},    {2, 1, 369, -100, -91, 200, -71},
        {2, 1, 369, -100, -109, 200, -89},  {2, 1, 369, -100, -111, 200, -100},  {2, 2, -369, 100, 95, -200, 75},
        {2, 2, -369, 100, 95, 200, 100},    {2, 1, 369, -100, -95, -200, -100},  {10, 1, 369, -100, 0, 0, 150},
        {10, 2, -369, 100, 0, 0, -150},     {3, 1, 369, -100, -509, 300, -100},  {0, 1, 369, -100, -509, 300, -100},
    };
    for (const auto& c : cases) {
        put_u8(latched_phase, c.latched);
        spot(c.sz, c.sx);
        off(c.who).pos_x() = c.pos_x;
        off(c.who).target_z() = c.target;
        run(fn::adjust_line_official_target, official(c.who));
        EXPECT_EQ(off(c.who).target_z(), c.after) << int{c.latched} << " " << c.sz << " " << c.sx;
    }
}

TEST_F(LineOfficials, RestartMarksTheOfficialOfItsSideOrEnd) {
    // In phases 2, 5 and 7 the sign of sx picks the official, and the 0 in phase 6 picks neither.
    // In phases 3 and 4 the sign of sz picks, 0 counting as positive, and the target is a fixed
    // -499 or 499 whatever the distance of the spot. Phase 9 also goes by sz but gives no target.
    const struct {
        uint8_t phase;
        int16_t sz, sx;
        uint32_t c4_1, c4_2;
        int16_t tz_1, tz_2;
        uint32_t restart_team;
    } cases[] = {
        {2, 0, 300, 0x5, 0, 0, 0, 1},    {5, 0, -300, 0, 0x5, 0, 0, 1},     {6, 0, 0, 0, 0, 0, 0, 1},
        {7, 10, 1, 0x5, 0, 0, 0, 1},     {3, -509, 30, 0x3, 0, -499, 0, 1}, {4, 509, 30, 0, 0x3, 0, 499, 1},
        {4, 0, 30, 0, 0x3, 0, 499, 1},   {8, 0, 0, 0x3, 0, -222, 0, 1},     {8, 0, 0, 0, 0x3, 0, -222, 0},
        {9, -400, 0, 0x1, 0, 0, 0, 1},   {9, 400, 0, 0, 0x1, 0, 0, 1},      {1, 400, 300, 0, 0, 0, 0, 1},
        {10, 400, 300, 0, 0, 0, 0, 1},
    };
    ball().stoppage_z() = -222;
    for (const auto& c : cases) {
        phase(c.phase);
        spot(c.sz, c.sx);
        // Phase 8 goes by this team: with team 1 conceding, official 1, who follows team 0, is
        // marked and takes stoppage_z as his target.
        ball().conceding_team() = MatchState::team(c.restart_team);
        for (uint32_t i : {1u, 2u}) {
            off(i).flags_c4() = 0;
            off(i).target_z() = 0;
            run(fn::func_8023B264_ovl_4A9360, official(i));
        }
        const std::string at = std::to_string(c.phase) + " " + std::to_string(c.sz) + " " + std::to_string(c.sx);
        EXPECT_EQ(off(1).flags_c4(), c.c4_1) << at;
        EXPECT_EQ(off(2).flags_c4(), c.c4_2) << at;
        EXPECT_EQ(off(1).target_z(), c.tz_1) << at;
        EXPECT_EQ(off(2).target_z(), c.tz_2) << at;
    }
}

TEST_F(LineOfficials, SidestepThresholdsAndSpeeds) {
    // He stands at -100, so a line at -104 is 4 away and leaves him standing, while -106 is 6 away
    // and starts the sidestep.
    match.side(0).last_line() = -104;
    frame();
    EXPECT_EQ(state(1), 0);
    match.side(0).last_line() = -106;
    frame();
    ASSERT_EQ(state(1), 1);
    EXPECT_EQ(model(1).base_animation(), 310u);
    EXPECT_EQ(off(1).heading(), pi);
    // Heading to -z on the +x touchline: mirrored.
    EXPECT_EQ(model(1).flags() & 0x10u, 0x10u);
    frame();
    EXPECT_EQ(off(1).vel_z(), -0.5f);
    EXPECT_EQ(off(1).pos_z(), -100.5f);
    EXPECT_FLOAT_EQ(model(1).current_frame(), 0.7f);
    // The speed grows with the distance left: about 6 gave 0.5, about 50 gives 2.
    match.side(0).last_line() = -150;
    frame();
    EXPECT_EQ(off(1).vel_z(), -2.0f);
    // It stops within 5 and stands after 23 frames of the stopping pose.
    int frames = 0;
    while (state(1) == 1 && frames++ < 100) {
        frame();
    }
    ASSERT_EQ(state(1), 2);
    EXPECT_EQ(off(1).vel_z(), -0.22222222f);
    frames = 0;
    while (state(1) == 2 && frames++ < 100) {
        frame();
    }
    EXPECT_EQ(frames, 23);
    EXPECT_EQ(state(1), 0);
    // The margin is the 5 he may still lack when he begins to stop, plus the drift of 23 frames at
    // 0.2222, about 5.1.
    EXPECT_NEAR(off(1).pos_z(), -150.0f, 5.0f + 23 * 0.2223f);
    EXPECT_FLOAT_EQ(off(1).facing(), 4.712389f);
}

TEST_F(LineOfficials, CornerAtTheNegativeEndRunsToTheGoalLineAndSigns) {
    restart(4, -509, 300);
    int frames = 0;
    while (state(1) != 4 && frames++ < 1000) {
        frame();
        if (state(1) == 8) {
            EXPECT_EQ(u16(official(1) + 0x118), 547);
            // Written after the frame, so the next one finds the mark and can leave state 8 for
            // the sign.
            model(1).status() = 1;
        }
    }
    ASSERT_EQ(state(1), 4);
    EXPECT_EQ(u16(official(1) + 0x118), 546);
    // The target of the mark stands here, not the -514 that the correction alone gives for this
    // spot.
    EXPECT_EQ(off(1).target_z(), -499);
    EXPECT_NEAR(off(1).pos_z(), -499.0f, 30.0f);
    EXPECT_EQ(off(1).pos_x(), 369.0f);
    // The official at the other end never moved.
    EXPECT_EQ(state(2), 0);
    EXPECT_EQ(off(2).pos_z(), 150.0f);
    // The sign ends after 50 frames (the table's routine for state 4).
    for (int i = 0; i < 50; i++) {
        frame();
    }
    EXPECT_EQ(state(1), 0);
}

TEST_F(LineOfficials, InPhase8OnlyTheOfficialOfTheOpposingTeamFlags) {
    restart(8, 0, 0);
    ball().stoppage_z() = -200;
    ball().conceding_team() = MatchState::team(1);
    bool flagged = false;
    for (int i = 0; i < 600 && !flagged; i++) {
        frame();
        flagged = state(1) == 9;
        // Checked on each frame, since a look at the end would miss a flag already taken down.
        ASSERT_NE(state(2), 9);
    }
    ASSERT_TRUE(flagged);
    EXPECT_EQ(u16(official(1) + 0x118), 548);
    EXPECT_EQ(state(2), 0);
}

TEST_F(LineOfficials, StayOnTheTouchlineAndFollowTheirTransitionsOverRandomRestarts) {
    // Each state lists itself because an official may stay in it. State 5 is in no set, so
    // entering it fails at once.
    const std::map<uint16_t, std::set<uint16_t>> allowed = {
        {0, {0, 1, 7}}, {1, {1, 2, 6}}, {2, {2, 0}}, {3, {3, 0}}, {4, {4, 0}},
        {6, {6, 8, 9}}, {7, {7, 8, 9}}, {8, {8, 3, 4}}, {9, {9, 3, 4}}};
    // The fixed seed repeats the run. Adding or moving a draw changes all that follows, and with
    // it the states the last check expects to have been visited.
    std::mt19937 rng(1387);
    const uint8_t phases[] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::set<uint16_t> seen;
    for (int f = 0; f < 6000; f++) {
        if (rng() % 40 == 0) {
            const uint8_t p = phases[rng() % std::size(phases)];
            restart(p, static_cast<int16_t>(static_cast<int>(rng() % 1019) - 509),
                    static_cast<int16_t>(static_cast<int>(rng() % 741) - 370));
            ball().stoppage_z() = static_cast<int16_t>(static_cast<int>(rng() % 801) - 400);
            ball().conceding_team() = MatchState::team(rng() % 2);
        }
        if (rng() % 60 == 0) {
            // Play resumes in the middle of whatever the officials are doing; the latched phase
            // and the spot are not written here.
            put_u32(match_state_flags, 0);
            phase(0);
        }
        if (rng() % 25 == 0) {
            match.side(rng() % 2).last_line() = static_cast<int16_t>(-static_cast<int>(rng() % 400));
        }
        for (uint32_t i : {1u, 2u}) {
            if (rng() % 20 == 0) {
                model(i).status() = 1;
            }
        }
        // Taken right before the frame, so two steps in one frame, such as 0 to 7 to 8, show up as
        // the unlisted pair 0 to 8.
        const uint16_t before[2] = {state(1), state(2)};
        frame();
        for (uint32_t i : {1u, 2u}) {
            const uint16_t now = state(i);
            seen.insert(now);
            ASSERT_EQ(off(i).pos_x(), i == 1 ? 369.0f : -369.0f) << f;
            ASSERT_TRUE(allowed.at(before[i - 1]).count(now)) << f << ": " << before[i - 1] << " -> " << now;
            ASSERT_LE(std::fabs(off(i).pos_z()), 560.0f) << f;
        }
    }
    // The run went through every state.
    EXPECT_EQ(seen, (std::set<uint16_t>{0, 1, 2, 3, 4, 6, 7, 8, 9}));
}

} // namespace
} // namespace officials_test
