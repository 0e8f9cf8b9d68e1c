// The open-play defence: zones, the presser and its hold, the wide player, the goal cover and
// the nearest-to-the-ball's-x search.
#include "team_test.hpp"

namespace team_test {
namespace {

// The fixture sets bearings to 0 for "turned away", so a test that wants a player to count as
// facing the play gives him this value after the lists are refreshed.
constexpr float facing = 3.1415927f; // the bearing of a player between the ball and its goal

// Side 0's defence run against a prepared ball and a stubbed end-line distance. The stub is a
// member initialiser, so it is in place before the constructor body refreshes the lists, and it
// reads keeper_distance through this at call time: assigning the field is enough to change the
// next answer.
class OpenPlayDefence : public TeamTest {
protected:
    OpenPlayDefence() {
        // Side 1 has the ball; side 0 defends with every player turned away from the play.
        match.give_ball(1, 9);
        team(0).reference_ball_angle() = 0.0f;
        refresh_turned_away();
    }
    // The ball-distance list refreshed (which also measures the bearings), every player turned away.
    void refresh_turned_away() {
        // The zeroing has to follow the refresh, which writes the same bearings. Calling this
        // again also wipes a facing bearing set earlier, so tests set theirs afterwards.
        refresh_lists(0);
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            fig(0, k).ball_bearing() = 0.0f;
        }
    }
    // Zone A: the ball deep in the other team's half; zone 1 and 2 by side 0's ball line.
    void zone(uint32_t z) {
        // With z = 0 side 1's ball line of -300 lies behind its forward line of -100, which gives
        // zone 0. Otherwise 300 lies beyond it and side 0's own ball line decides: 0 gives zone 1,
        // -300 gives zone 2.
        team(1).forward_line() = -100;
        team(1).ball_forward_z() = z == 0 ? -300 : 300;
        team(0).ball_forward_z() = z == 2 ? -300 : 0;
    }
    // Returns the chosen figure's address, to be compared with addr(side, slot); the team's
    // presser() field holds the slot number instead.
    uint32_t presser() { return run(fn::choose_presser, MatchState::team(0)); }
    uint32_t count_code(uint8_t code) const {
        uint32_t n = 0;
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            n += fig(0, k).behaviour() == code ? 1 : 0;
        }
        return n;
    }
    void defend() {
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            // The 99 is planted so that a figure still holding it after the run was given no
            // behaviour. Behaviours and control flags from an earlier run in the same test must
            // not carry over into this one.
            fig(0, k).behaviour() = 99;
            fig(0, k).control_flags() = 0;
        }
        run(fn::run_open_play_defence, MatchState::team(0));
    }

    float keeper_distance = 0.0f;
    RoutineStub end_line{fn::get_distance_to_end_line_segment, [this](uint8_t*, recomp_context* ctx) {
                             recomp::write_result(ctx, keeper_distance);
                         }};
};

// The keeper is 1 from the ball and slot 5 about 6.4 (5 across, 4 along), and both face the play,
// so distance alone would pick the keeper. The later steps take away slot 5's qualifications one
// at a time and still expect him back through the fallback.
TEST_F(OpenPlayDefence, GoalkeeperIsNeverACandidate) {
    match.place(0, 0, 0.0f, 0.0f).place(0, 5, 5.0f, 5.0f);
    ball_at(0.0f, 1.0f);
    refresh_turned_away();
    fig(0, 0).ball_bearing() = facing;
    fig(0, 5).ball_bearing() = facing;
    EXPECT_EQ(presser(), addr(0, 5));
    EXPECT_EQ(team(0).presser(), 5);
    EXPECT_EQ(team(0).presser_candidate(), 5);
    EXPECT_EQ(team(0).previous_presser(), 255);

    // Nobody qualifies: the first available player by distance, never the keeper.
    fig(0, 5).flags_c0() = 0x4;
    team(0).flags_ea4() = 0;
    EXPECT_EQ(presser(), addr(0, 5));
    EXPECT_EQ(team(0).flags_ea4() & 1, 0u) << "slot 5 faces the play";
    // An offset of 0.8 radians is just over pi / 4 (about 0.785). The same player is still
    // returned, but bit 0 of flags_ea4 is now set.
    fig(0, 5).ball_bearing() = facing - 0.8f;
    EXPECT_EQ(presser(), addr(0, 5));
    EXPECT_EQ(team(0).flags_ea4() & 1, 1u) << "nobody within a quarter turn";
    fig(0, 5).flags_c0() = 0;
    fig(0, 5).press_cooldown() = 3;
    EXPECT_EQ(presser(), addr(0, 5)) << "the list's fallback";
    fig(0, 5).behaviour() = 21;
    EXPECT_EQ(presser(), addr(0, 5)) << "a presser keeps pressing under its cooldown";
}

// Slot 5 alone faces the play, so he is the candidate in each case. The old presser, slot 6 at 10,
// keeps the job when the candidate is at 21, 11 farther off; at 20, exactly 10 farther, the
// candidate takes over. Slot 0 counts as no old presser, like 255.
TEST_F(OpenPlayDefence, OldPresserKeptWithinTen) {
    match.place(0, 5, 0.0f, 10.0f).place(0, 6, 0.0f, -20.0f);
    ball_at(0.0f, 0.0f);
    refresh_turned_away();
    fig(0, 5).ball_bearing() = facing;
    const struct {
        uint8_t old;
        float new_distance;
        float old_distance;
        uint32_t expected;
        uint8_t stored;
    } cases[] = {
        {6, 21.0f, 10.0f, addr(0, 6), 6},
        {6, 20.0f, 10.0f, addr(0, 5), 5},
        {255, 50.0f, 10.0f, addr(0, 5), 5},  // no old presser
        {0, 50.0f, 10.0f, addr(0, 5), 5},
    };
    for (const auto& c : cases) {
        team(0).presser() = c.old;
        // A value that no case uses as its old presser, so the check below shows that the run
        // itself moved the old slot here.
        team(0).previous_presser() = 1;
        fig(0, 5).ball_distance() = c.new_distance;
        fig(0, 6).ball_distance() = c.old_distance;
        EXPECT_EQ(presser(), c.expected) << int{c.old} << " " << c.new_distance;
        EXPECT_EQ(team(0).presser(), c.stored);
        // The candidate is recorded even when the old presser keeps the job, so presser and
        // candidate differ in the first case.
        EXPECT_EQ(team(0).presser_candidate(), 5);
        EXPECT_EQ(team(0).previous_presser(), c.old);
    }
}

// With the presser at 61 the previous one joins him from 80 but not from 81. With the presser at
// 60 nobody joins, though the previous one is nearer at 50. The previous slots 255 and 0 both mean
// that there is none.
TEST_F(OpenPlayDefence, SecondPresserFromThePreviousSlot) {
    const struct {
        uint8_t previous;
        float previous_distance;
        float presser_distance;
        bool second;
    } cases[] = {{6, 80.0f, 61.0f, true}, {6, 81.0f, 61.0f, false}, {6, 50.0f, 60.0f, false}, {255, 10.0f, 70.0f, false},
                 {0, 10.0f, 70.0f, false}};
    for (const auto& c : cases) {
        team(0).previous_presser() = c.previous;
        fig(0, 6).behaviour() = 0;
        fig(0, 6).ball_distance() = c.previous_distance;
        fig(0, 5).ball_distance() = c.presser_distance;
        run(fn::assign_second_presser, MatchState::team(0), addr(0, 5));
        EXPECT_EQ(fig(0, 6).behaviour(), c.second ? 21 : 0) << int{c.previous} << " " << c.previous_distance;
        EXPECT_EQ(fig(0, 6).press_cooldown(), c.second ? press_cooldown : 0);
        // A cooldown left by a case that enlisted slot 6 would fail the zero expected by the next
        // one.
        fig(0, 6).press_cooldown() = 0;
    }
}

// At x = 0 slots 6 and 7 are both 75 away and the lower slot wins; at x = 1 slot 7 is 74 away
// against 76. Side 1 answers slot 8 where side 0 answers slot 5, as its formation is mirrored. A
// result of 0 means that no player qualifies.
TEST_F(OpenPlayDefence, NearestToTheBallsXKeepsTheLowerSlotOnTies) {
    // Midfield formation x: slot 5 -220, 6 -75, 7 75, 8 220 (mask 0x1E0).
    const struct {
        uint32_t side;
        float ball_x;
        uint32_t mask;
        uint32_t options;
        uint32_t expected;
    } cases[] = {
        {0, 0.0f, 0x1E0, 0, addr(0, 6)},    {0, 1.0f, 0x1E0, 0, addr(0, 7)},   {0, -300.0f, 0x1E0, 0, addr(0, 5)},
        {1, -300.0f, 0x1E0, 0, addr(1, 8)}, {0, 0.0f, 0x800, 0, 0},            {0, 100.0f, 0x1E0, 2, addr(0, 7)},
        {0, -100.0f, 0x180, 2, 0},          {0, 0.0f, 0x1E0, 1, 0},
    };
    for (const auto& c : cases) {
        ball_at(c.ball_x, 0.0f);
        EXPECT_EQ(run(fn::find_player_nearest_ball_x, MatchState::team(c.side), c.mask, c.options), c.expected)
            << c.side << " " << c.ball_x << " " << c.mask << " " << c.options;
    }
    // The flag takes slot 6 out of the search, so the tie he won at x = 0 now goes to slot 7.
    fig(0, 6).control_flags() = 0x200;
    ball_at(0.0f, 0.0f);
    EXPECT_EQ(run(fn::find_player_nearest_ball_x, MatchState::team(0), 0x1E0, 0), addr(0, 7)) << "a scripted player";
}

// Codes 55 and 23 are the marking behaviours counted here. The second half changes only the zone
// and the man-marker then gets 55, which shows that his set-up was sound and that the zone held
// him back.
TEST_F(OpenPlayDefence, ZoneAMarksNobody) {
    // A man-marker whose opponent stands right by it, and a snapshot due.
    position(0, 2).flags() = 0x40;
    team(0).man_marked_slot(2) = 9;
    team(0).forward_line() = -300;
    team(0).set_piece_side() = 1;
    team(0).flags_ea4() = 0x400000;
    fig(0, 5).ball_bearing() = facing;
    zone(0);
    defend();
    EXPECT_EQ(count_code(55) + count_code(23), 0u);
    EXPECT_EQ(fig(1, 9).marker_slot(), 0);
    EXPECT_EQ(count_code(21), 1u) << "the presser";
    EXPECT_EQ(ram::defence_zone(rdram), 0);

    zone(2);
    defend();
    EXPECT_EQ(fig(0, 2).behaviour(), 55) << "outside zone A the man-marker marks";
}

// Without a receiver the run leaves the planted 99 on all figures and stores 255 as the presser.
// Once a receiver is named, slot 9 gets behaviour 30 level with the throw's z of -200 and at x
// 291; with scene number 4 he marks the receiver, slot 9 of side 1, instead.
TEST_F(OpenPlayDefence, OtherTeamsThrowInInZoneAEndsTheFrame) {
    zone(0);
    match.phase(2);
    keeper_distance = 100.0f;
    fig(0, 5).ball_bearing() = facing;
    ball().possessor() = 0;
    defend();
    for (uint32_t k = 0; k < us::pitch_slots; k++) {
        EXPECT_EQ(fig(0, k).behaviour(), 99) << k;
    }
    EXPECT_EQ(team(0).presser(), 255);

    // With a receiver named, the nearest player of roles 0x700 guards the touch line.
    put_u32(ram::restart_state_addr + 0x10, addr(1, 9));
    ball().restart_z() = -200;
    ball().restart_x() = 1;
    refresh_turned_away();
    defend();
    EXPECT_EQ(fig(0, 9).behaviour(), 30);
    EXPECT_EQ(fig(0, 9).target_z(), -200);
    EXPECT_EQ(fig(0, 9).target_x(), 291);
    put_u8(ram::scene_number.addr, 4);
    defend();
    EXPECT_EQ(fig(0, 9).behaviour(), 23);
    EXPECT_EQ(fig(0, 9).marked_slot(), 9);
}

TEST_F(OpenPlayDefence, AZoneChangeRequestsASnapshot) {
    const struct {
        uint16_t before;
        uint32_t zone;
        bool requested;
    } cases[] = {{0, 2, true}, {2, 2, false}, {2, 1, true}, {1, 0, true}, {0, 0, false}};
    for (const auto& c : cases) {
        // The stored zone stands for the previous frame's. The run compares it with the new one,
        // requests a snapshot if they differ, and stores the new zone, so 2 to 2 and 0 to 0 ask
        // for nothing.
        ram::defence_zone(rdram) = c.before;
        team(0).flags_ea4() = 0;
        zone(c.zone);
        defend();
        EXPECT_EQ((team(0).flags_ea4() & 0x400000) != 0, c.requested) << c.before << " " << c.zone;
        EXPECT_EQ(ram::defence_zone(rdram), c.zone);
    }
}

// Byte 0xE4D holds the wide player's slot and 0xE4E the frames left of his hold, which a fresh
// choice sets to 15. Behaviour is cleared before the second run so that 36 can come only from that
// run.
TEST_F(OpenPlayDefence, WidePlayerKeptFifteenFrames) {
    ball_at(-300.0f, -300.0f);
    run(fn::assign_wide_player, MatchState::team(0));
    EXPECT_EQ(team(0).byte(0xE4D), 1);
    EXPECT_EQ(team(0).byte(0xE4E), 15);
    EXPECT_EQ(fig(0, 1).behaviour(), 36);
    ball_at(300.0f, -300.0f);
    team(0).byte(0xE4E) = 14;
    fig(0, 1).behaviour() = 0;
    fig(0, 1).control_flags() = 0;
    run(fn::assign_wide_player, MatchState::team(0));
    EXPECT_EQ(fig(0, 1).behaviour(), 36) << "kept while the hold runs";
    team(0).byte(0xE4E) = 0;
    fig(0, 1).control_flags() = 0;
    run(fn::assign_wide_player, MatchState::team(0));
    EXPECT_EQ(team(0).byte(0xE4D), 1) << "slot 1 is the only role-2 player";
}

// The goal_cover word outlives a call: slot 2 stays the cover although slot 3 then stands nearer
// the goal line. The word is chosen anew when it is 0, names the other team or names a player with
// behaviour 21, and it is cleared when the keeper is near enough.
TEST_F(OpenPlayDefence, GoalCoverIsKeptWhileOnTheTeam) {
    keeper_distance = 100.0f;
    ram::goal_cover(rdram) = 0;
    match.place(0, 2, 0.0f, -480.0f);
    EXPECT_EQ(run(fn::choose_goal_cover, MatchState::team(0)), addr(0, 2));
    match.place(0, 3, 0.0f, -500.0f);
    EXPECT_EQ(run(fn::choose_goal_cover, MatchState::team(0)), addr(0, 2));
    ram::goal_cover(rdram) = addr(1, 3);
    EXPECT_EQ(run(fn::choose_goal_cover, MatchState::team(0)), addr(0, 3)) << "a cover of the other team is not kept";
    fig(0, 3).behaviour() = 21;
    EXPECT_EQ(run(fn::choose_goal_cover, MatchState::team(0)), addr(0, 2)) << "a kept cover that presses is replaced";
    EXPECT_EQ(ram::goal_cover(rdram), addr(0, 2));
    ram::goal_cover(rdram) = 0;
    EXPECT_EQ(run(fn::choose_goal_cover, MatchState::team(0)), addr(0, 2)) << "a presser does not cover";
    // Exactly 60 still counts as the keeper being at his goal; the next test has 60.5 as away.
    keeper_distance = 60.0f;
    EXPECT_EQ(run(fn::choose_goal_cover, MatchState::team(0)), 0u);
    EXPECT_EQ(ram::goal_cover(rdram), 0u);
}

// In phase 0 a distance over 60, a previous behaviour of 100 or action 117 is each enough to count
// as away, the last two even at distance 0. The phase 2 case stays at 0 despite a distance of 99
// and a previous behaviour of 100.
TEST_F(OpenPlayDefence, KeeperAwayFromGoal) {
    const struct {
        uint8_t phase;
        uint8_t previous;
        uint16_t action;
        float distance;
        uint32_t away;
    } cases[] = {{0, 0, 3, 60.0f, 0},  {0, 0, 3, 60.5f, 1}, {0, 100, 3, 0.0f, 1}, {0, 0, 117, 0.0f, 1},
                 {2, 100, 42, 99.0f, 0}};
    for (const auto& c : cases) {
        match.phase(c.phase);
        fig(0, 0).previous_behaviour() = c.previous;
        fig(0, 0).action_id() = c.action;
        keeper_distance = c.distance;
        EXPECT_EQ(run(fn::is_keeper_away_from_goal, addr(0, 0)), c.away) << c.distance;
    }
}

} // namespace
} // namespace team_test
