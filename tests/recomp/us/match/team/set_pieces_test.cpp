// Set pieces of the team in possession: throw-in targets, attackers on the spots with their
// cover, the penalty line-up, and the end of the restart phase.
#include <array>

#include "team_test.hpp"

namespace team_test {
namespace {

// These tests run the routines that spread side 0 at its own throw-in, corner or penalty and those
// that end the restart phase. The fixture gives side 0 the restart and writes two corner lists
// that agree only at even entries, so a result reveals which list was read. Placed attackers carry
// bit 0x8 in their flags, which the cover routine and the slot listing both read. Many tests run a
// routine repeatedly on the same figures, so the players must be reset between runs.
constexpr uint32_t list_a = 0x80705000;
constexpr uint32_t list_b = 0x80705100;

class AttackingSetPieces : public TeamTest {
protected:
    AttackingSetPieces() {
        // Side 0 takes the restart.
        match.give_ball(0, 9);
        ball().possessor() = 0;
        for (uint32_t i = 0; i < 11; i++) {
            put_u8(list_a + 3 * i, static_cast<uint8_t>(10 + i));
            // Odd entries get 99, which does not occur in list A, so the two lists can be told
            // apart entry by entry.
            put_u8(list_b + 3 * i, static_cast<uint8_t>(i % 2 == 0 ? 10 + i : 99));
        }
        // Variant 4 leads to byte offset 16 in both pointer tables, four bytes per pointer. The
        // two lists must be stored at that same offset.
        put_u8(ram::corner_variants.addr + 3 * team(0).team_id(), 4);
        put_u32(ram::corner_attack_lists.addr + 16, list_a);
        put_u32(ram::corner_attack_lists_flagged.addr + 16, list_b);
    }
    // Clears codes, flags and references but not targets, so a target read after a reset may date
    // from an earlier run.
    void reset_players() {
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            fig(0, k).behaviour() = 0;
            fig(0, k).control_flags() = 0;
            fig(0, k).flags_f2() = 0;
            fig(0, k).reference_slot() = 0;
        }
    }
    // Lists slots in ascending order, not in the order in which they were given their spots.
    std::vector<uint32_t> sent_slots() const {
        std::vector<uint32_t> out;
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            if ((fig(0, k).flags_f2() & 0x8) != 0) {
                out.push_back(k);
            }
        }
        return out;
    }
};

TEST_F(AttackingSetPieces, ThrowInTargetsHeldThenRedrawn) {
    for (uint32_t i = 0; i < 16; i++) {
        put_u8(ram::throw_in_choices.addr + i, static_cast<uint8_t>(i % 4));
    }
    const int16_t offsets[4][2] = {{10, 20}, {-30, 40}, {50, -60}, {70, 80}};
    for (uint32_t i = 0; i < 4; i++) {
        put_u16(ram::throw_in_offsets + 4 * i, static_cast<uint16_t>(offsets[i][0]));
        put_u16(ram::throw_in_offsets + 4 * i + 2, static_cast<uint16_t>(offsets[i][1]));
    }
    // v = 0x43: held for 3 + 40 frames; choices from index (0x43 >> 5) & 14 = 2.
    put_u16(ram::restart_state_addr + 0x28, 0x43);
    ball().restart_z() = -500;
    ball().restart_x() = 341;
    match.script_draws({1, 2, 3, 4});
    run(fn::set_throw_in_targets, MatchState::team(0));
    // The four halfwords are z, x, z, x of two targets, read as signed because z is negative here.
    const auto target = [&](uint32_t i) { return static_cast<int16_t>(u16(ram::restart_state_addr + 0x2E + 2 * i)); };
    // Base -429 moved 40 forward; choices 2 and 3; x negated on the +x touch line.
    EXPECT_EQ(target(0), 50 - 389 + 1);
    // Choice 2 has the x offset -60 and the draw adds 2. The sum -58 is negated and added to 341,
    // which gives 399.
    EXPECT_EQ(target(1), -(-60 + 2) + 341);
    EXPECT_EQ(target(2), 70 - 389 + 3);
    EXPECT_EQ(target(3), -(80 + 4) + 341);
    // The call that draws already counts as the first held frame, so 43 has become 42.
    EXPECT_EQ(u16(ram::restart_state_addr + 0x2C), 42);
    // These 42 calls only count down. No draws are left in the script, so a redraw before the
    // count ran out would have nothing to use.
    for (uint32_t frame = 0; frame < 42; frame++) {
        run(fn::set_throw_in_targets, MatchState::team(0));
    }
    EXPECT_EQ(u16(ram::restart_state_addr + 0x2C), 0);
    EXPECT_EQ(match.draws_left(), 0u) << "held for 43 frames";
    // The stored value 0x43 has not changed, so the redraw takes the same choices. Draws of 0 then
    // show the plain sums, such as 50 - 389 = -339.
    match.script_draws({0, 0, 0, 0});
    run(fn::set_throw_in_targets, MatchState::team(0));
    EXPECT_EQ(target(0), 50 - 389);
    EXPECT_EQ(match.draws_left(), 0u) << "redrawn when the count reached 0";
    put_u8(ram::throw_in_choices.addr + 2, 7);
    // The previous run started a new hold. Setting the count to 0 forces a redraw, which makes the
    // routine read the bad choice 7.
    put_u16(ram::restart_state_addr + 0x2C, 0);
    EXPECT_FATAL(run(fn::set_throw_in_targets, MatchState::team(0)), 1, "set_throw_in_targets");
}

TEST_F(AttackingSetPieces, CornerOrderPassesOverKeeperTakerAndAbsentPlayersUsingUpSteps) {
    // The steps over 0, 9 and 5 place nobody but still count, so the walk ends after 3, 10, 8 and
    // 7. Slot 6, next in the order, is not sent.
    const int8_t order[11] = {0, 9, 5, 3, 10, 8, 7, 6, 4, 2, 1};
    for (uint32_t i = 0; i < 11; i++) {
        team(0).byte(0xE29 + i) = static_cast<uint8_t>(order[i]);
    }
    taker(addr(0, 9));
    match.active(0, 5, false);
    reset_players();
    run(fn::position_corner_attack, MatchState::team(0));
    EXPECT_EQ(sent_slots(), (std::vector<uint32_t>{3, 7, 8, 10}));
    // Spots in order from list A; 41 where both lists agree on the spot, 40 elsewhere.
    EXPECT_EQ(fig(0, 3).behaviour(), 41);
    EXPECT_EQ(fig(0, 10).behaviour(), 41);
    // Slot 8 is the third one placed and takes the third spot, number 12, so its z is 12 short of
    // 509, at the -z end.
    EXPECT_EQ(fig(0, 8).target_z(), -(509 - 12));

    // Flag 0x10 switches to list B. Slots 10 and 7 get its second and fourth entries, both 99, and
    // so code 40; slots 3 and 8 get entries equal to list A's and keep 41.
    ball().flags_b() = 0x10;
    reset_players();
    run(fn::position_corner_attack, MatchState::team(0));
    EXPECT_EQ(fig(0, 3).behaviour(), 41);
    EXPECT_EQ(fig(0, 10).behaviour(), 40);
    EXPECT_EQ(fig(0, 8).behaviour(), 41);
    EXPECT_EQ(fig(0, 7).behaviour(), 40);

    // Marking style 5 takes slots 10 down; late in the set piece only code 18.
    team(0).tactic_code() = 5;
    put_u16(ram::tracking_counter.addr, 71);
    reset_players();
    run(fn::position_corner_attack, MatchState::team(0));
    // Counting down from 10 passes over the taker, slot 9, and ends before 7, so only two are
    // sent.
    EXPECT_EQ(sent_slots(), (std::vector<uint32_t>{8, 10}));
    EXPECT_EQ(fig(0, 10).behaviour(), 18);

    // The tactic code goes back to 0 so that the order bytes are used again. Entry 1 is within the
    // steps walked, and 14 is not a pitch slot.
    team(0).tactic_code() = 0;
    team(0).byte(0xE29 + 1) = 14;
    EXPECT_FATAL(run(fn::position_corner_attack, MatchState::team(0)), 1, "position_corner_attack");
}

// With three defenders, the covers make up what is missing from two who stayed back: none when one
// goes forward, one when two go, two when all three go.
TEST_F(AttackingSetPieces, CoverCountFromTheDefendersSentForward) {
    // Roles 0xE are slots 1-3; a cover player needs roles 80 (slots 4 and 6), then any outfield role.
    const struct {
        std::array<bool, 3> forward;
        uint32_t covers;
    } cases[] = {
        {{true, false, false}, 0},  // two stayed back
        {{true, true, false}, 1},   // one stayed back: one cover
        {{true, true, true}, 2},
    };
    for (const auto& c : cases) {
        reset_players();
        // The number sent forward is passed to the routine and must agree with the 0x8 flags set
        // here.
        int32_t f = 0;
        for (uint32_t k = 0; k < 3; k++) {
            if (c.forward[k]) {
                fig(0, k + 1).flags_f2() = 0x8;
                f++;
            }
        }
        run(fn::assign_set_piece_cover, MatchState::team(0), f);
        uint32_t covers = 0;
        for (uint32_t k = 1; k < us::pitch_slots; k++) {
            if (fig(0, k).behaviour() == 28) {
                covers++;
                EXPECT_EQ(fig(0, k).flags_f2() & 0x10, 0x10);
                EXPECT_LE(fig(0, k).reference_slot(), 3);
                EXPECT_GE(fig(0, k).reference_slot(), 1);
            }
        }
        EXPECT_EQ(covers, c.covers) << f;
    }
    // These checks read the state left by the last case, where all three went forward. The two
    // covers hold different reference slots, so they do not double up on one defender.
    EXPECT_EQ(fig(0, 4).behaviour(), 28);
    EXPECT_EQ(fig(0, 6).behaviour(), 28);
    EXPECT_EQ(fig(0, 4).reference_slot(), 2);
    EXPECT_EQ(fig(0, 6).reference_slot(), 1);

    // With one defender of roles 0xE, which went forward: one cover.
    put_u16(ram::position_flags_by_index.addr + 2 * 2, 0x800);
    put_u16(ram::position_flags_by_index.addr + 2 * 3, 0x800);
    // Roles 2 and 3 now have a mask bit outside 0xE, which leaves slot 1 as the only defender. The
    // need is then one cover, not two, so slot 6 stays at 0.
    reset_players();
    fig(0, 1).flags_f2() = 0x8;
    run(fn::assign_set_piece_cover, MatchState::team(0), 1);
    EXPECT_EQ(fig(0, 4).behaviour(), 28);
    EXPECT_EQ(fig(0, 6).behaviour(), 0);
}

TEST_F(AttackingSetPieces, EndOfTheRestartPhase) {
    // The rows with z 343 and 345 stand on either side of d = 344. The last row has z equal to d,
    // both 0, and keeps the phase, so the ball must be strictly below it.
    const struct {
        uint8_t scene;
        uint32_t ball_flags;
        bool own_possessor;
        float ball_z;
        int16_t d;
        uint8_t after;
    } cases[] = {
        {4, 0x40, false, 0.0f, 344, 4},  // outside open play: unchanged
        {0, 0x40, false, 0.0f, 344, 0},
        {0, 0, true, 0.0f, 344, 0},      // the conceding team has the ball
        {0, 0, false, 343.0f, 344, 0},   // side 1 conceded and attacks -z: below d
        {0, 0, false, 345.0f, 344, 4},
        {0, 0, false, 0.0f, 0, 4},
    };
    for (const auto& c : cases) {
        put_u8(ram::match_scene_mode.addr, c.scene);
        // The phase is set again for each case, because a case that clears it would leave 0 for
        // the next.
        ram::restart_phase(rdram) = 4;
        ball().flags_b() = c.ball_flags;
        ball().conceding_team() = MatchState::team(1);
        // The possessor is either a figure of side 1, the conceding team, or nobody. Side 0 having
        // the ball is not among the cases.
        ball().possessor() = c.own_possessor ? addr(1, 3) : 0u;
        ball().pos_z() = c.ball_z;
        EXPECT_EQ(run(fn::end_restart_phase_when_clear, c.d), c.after) << int{c.scene} << " " << c.ball_z;
        EXPECT_EQ(ram::restart_phase(rdram), c.after);
    }
}

TEST_F(AttackingSetPieces, PlacementsSkippedOnceThePhaseIsCleared) {
    RoutineStub corner{fn::position_corner_attack};
    RoutineStub free_kick{fn::position_free_kick_attack};
    put_u8(ram::match_scene_mode.addr, 0);
    // In scene mode 0 this flag clears the phase at once. Since no placement may follow, the step
    // has to test for the end of the phase before it positions anyone.
    ball().flags_b() = 0x40;
    for (const uint8_t phase : {uint8_t{4}, uint8_t{6}, uint8_t{7}}) {
        ram::restart_phase(rdram) = phase;
        run(fn::run_team_possession_step, MatchState::team(0));
        EXPECT_EQ(ram::restart_phase(rdram), 0);
    }
    EXPECT_EQ(corner.call_count() + free_kick.call_count(), 0u);
    // The ball flag is still set, but outside mode 0 it does not end the phase, so phase 6
    // survives and reaches the free-kick placement.
    put_u8(ram::match_scene_mode.addr, 6);
    ram::restart_phase(rdram) = 6;
    run(fn::run_team_possession_step, MatchState::team(0));
    EXPECT_EQ(free_kick.call_count(), 1u);
}

TEST_F(AttackingSetPieces, PenaltyAttackersFromSlot10Down) {
    const uint32_t noop = us::match::fn::do_nothing_behaviour.addr.vram;
    // Codes 0 to 150 all get the do-nothing routine, so running one of them cannot disturb the
    // codes checked below.
    for (uint32_t code = 0; code < 151; code++) {
        put_u32(ram::behaviour_table.addr + 4 * code, noop);
    }
    taker(addr(0, 9));
    match.active(0, 8, false);
    run(fn::position_penalty_attack, MatchState::team(0));
    // Four attackers are placed. The absent slot 8 and the taker, slot 9, do not use up a place,
    // so the count down from 10 goes on to slot 5, unlike at a corner, where passed-over players
    // cost a step.
    for (const uint32_t k : {10u, 7u, 6u, 5u}) {
        EXPECT_EQ(fig(0, k).behaviour(), 151) << k;
    }
    for (const uint32_t k : {0u, 1u, 4u}) {
        EXPECT_EQ(fig(0, k).behaviour(), 30) << k;
    }
    EXPECT_EQ(fig(0, 9).behaviour(), 0) << "the taker is left alone";
}

} // namespace
} // namespace team_test
