// The facing and heading tests of the control and action code, with the control-state test
// replaced so each row chooses a controlled or an uncontrolled player.
#include <gtest/gtest.h>

#include "motion_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace motion_test;

// The rows act on one figure, slot 5 of side 1, whose fields are written straight into emulated
// memory before the routine runs on its address. The setup phase is 0; a row that needs another
// phase sets it, and later code in the same test has to put it back.
class FacingTests : public MotionTest {
protected:
    static constexpr uint32_t side = 1, slot = 5;

    FacingTests() { match.phase(0); }
    us::match_figure fig() const { return match.fig(side, slot); }
    uint32_t figure() const { return MatchState::figure(side, slot); }

    // Stands in for the routine for the fixture's lifetime. A row picks the answer with returns(),
    // so no control record has to be built for it.
    support::RoutineStub control_state{fn::check_player_control_state};
};

TEST_F(FacingTests, HeadingTowardsTheAttackedEnd) {
    struct Case {
        const char* what;
        bool attacks_plus_z;
        uint32_t controlled;
        float direction;
        uint8_t play_phase;
        uint32_t c4;
        uint16_t ea, f2;
        uint32_t team_word;
        uint32_t expected;
    };
    // 44 * pi / 180 = 0.7679449. The row at exactly this value expects 0 and the one at 0.7679
    // expects 1, so the limit itself is outside.
    const float limit = 0.7679449f; // 44 degrees
    // Direction 0 faces -z and pi faces +z. Attacking +z, pi - 0.5 is 0.5 off and passes, while
    // 0.1 is about 3.04 off and fails. The uncontrolled rows show that direction and +0xC4 no
    // longer count: 3.0 with 0x8 set still gives 1 through bit 0x20 of the team word, and
    // 0xFFFFFFDF, all bits but that one, gives 0.
    const Case cases[] = {
        {"towards -z", false, 1, 0.1f, 0, 0, 0, 0, 0, 1},
        {"43.99 degrees off", false, 1, -0.7679f, 0, 0, 0, 0, 0, 1},
        {"44 degrees exactly", false, 1, limit, 0, 0, 0, 0, 0, 0},
        {"towards +z", true, 1, pi_f - 0.5f, 0, 0, 0, 0, 0, 1},
        {"away from +z", true, 1, 0.1f, 0, 0, 0, 0, 0, 0},
        {"a stoppage", false, 1, 0.0f, 2, 0, 0, 0, 0x20, 0},
        {"blocked by +0xC4", false, 1, 0.0f, 0, 0x8, 0, 0, 0, 0},
        {"blocked by +0xEA", false, 1, 0.0f, 0, 0, 0x2000, 0, 0, 0},
        {"blocked by +0xF3", false, 1, 0.0f, 0, 0, 0, 0x0080, 0, 0},
        {"+0xF2 high byte is not it", false, 1, 0.0f, 0, 0, 0, 0x8000, 0, 1},
        {"uncontrolled: the team's bit", false, 0, 3.0f, 0, 0x8, 0, 0, 0x20, 1},
        {"uncontrolled without it", false, 0, 0.0f, 0, 0, 0, 0, 0xFFFFFFDF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u32(match.side(side).match_word().addr(), c.attacks_plus_z ? 1 : 0);
        control_state.returns(c.controlled);
        put_f32(fig().direction().addr(), c.direction);
        match.phase(c.play_phase);
        put_u32(fig().flags_c4().addr(), c.c4);
        put_u16(fig().request_flags().addr(), c.ea);
        // Memory is big-endian, so the low byte of this halfword lies at +0xF3: 0x0080 sets a bit
        // there, and 0x8000 sets one at +0xF2.
        put_u16(fig().flags_f2().addr(), c.f2);
        put_u32(match.side(side).plan().plan_flags().addr(), c.team_word);
        EXPECT_EQ(run(fn::check_heading_towards_attack, figure()), c.expected);
    }
}

TEST_F(FacingTests, FacingSectorToTheReference) {
    // The target direction 1.0; a ball bearing of 1.0 + d - pi puts the reference d from it.
    const auto set_reference = [&](float d) { put_f32(fig().ball_bearing().addr(), 1.0f + d - pi_f); };
    put_f32(fig().target_angle().addr(), 1.0f);
    const us::team_record team = match.side(side);
    struct Case {
        // There are two ways to a sector: the first figure at a set piece, or a figure near the
        // ball and roughly facing it. Rows for the first way use distance 500 and bearing offset
        // 3.0, which rule out the second. Offsets 0.9, 1.7 and 2.5 give sectors 1, 2 and 3, and
        // -2.0 gives -3, which fits steps of an eighth of a turn.
        const char* what;
        int32_t mode;
        uint16_t slot_number, set_piece_side, possession, e6, active;
        float ball_distance, reference_offset, team_bearing_offset;
        uint8_t play_phase;
        int32_t expected;
    };
    // team_bearing_offset: the figure's bearing minus (the team's bearing + pi).
    const Case cases[] = {
        {"first figure, side taker", 1, 0, 2, 1, 0, 1, 500, 0.9f, 3.0f, 0, 1},
        {"first figure, negative sector", 0, 0, 2, 1, 0, 1, 500, -2.0f, 3.0f, 0, -3},
        {"first figure, idle", 1, 0, 2, 1, 0x8, 1, 500, -2.0f, 3.0f, 0, 1},
        {"mode 2 skips both", 2, 0, 2, 0, 0, 1, 50, 0.9f, 0.0f, 0, 0},
        {"near the ball, facing it", 1, 4, 0, 0, 0, 1, 119, 1.7f, 0.5f, 0, 2},
        {"too far", 1, 4, 0, 0, 0, 1, 120, 0.9f, 0.5f, 0, 0},
        {"outside 60 degrees", 1, 4, 0, 0, 0, 1, 50, 0.9f, 1.1f, 0, 0},
        {"in possession", 1, 4, 0, 3, 0, 1, 50, 0.9f, 0.5f, 0, 0},
        {"phase 9", 1, 0, 2, 1, 0, 1, 500, 0.9f, 3.0f, 9, 0},
        {"phase 8", 1, 0, 2, 1, 0, 1, 500, 2.5f, 3.0f, 8, 3},
        {"slot 11", 1, 11, 2, 0, 0, 1, 50, 0.9f, 0.5f, 0, 0},
        {"no sector state", 1, 0, 2, 1, 0, 2, 500, 0.9f, 3.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u16(fig().slot().addr(), c.slot_number);
        put_u16(team.set_piece_side().addr(), c.set_piece_side);
        put_u16(team.possession().addr(), c.possession);
        put_u16(fig().control_flags().addr(), c.e6);
        put_u16(fig().active().addr(), c.active);
        put_f32(fig().ball_distance().addr(), c.ball_distance);
        set_reference(c.reference_offset);
        // This reads back the bearing that set_reference has just written, so it must come after
        // it. Taking off pi and the offset leaves the figure's bearing exactly that offset from
        // the team's angle plus pi: 0.5 is inside 60 degrees (1.047), 1.1 outside.
        put_f32(team.reference_ball_angle().addr(), f32(fig().ball_bearing().addr()) - pi_f - c.team_bearing_offset);
        match.phase(c.play_phase);
        EXPECT_EQ(static_cast<int32_t>(run(fn::get_facing_sector_to_reference, figure(), c.mode)), c.expected);
    }

    // A figure named for the test with a request timer: its sector whatever the mode and phase,
    // unless the recorded kicker is set, or its action record is.
    put_u32(us::match::ram::sector_test_figure.addr, figure());
    // Slot 11, phase 12 and mode 7 are chosen so that the ordinary ways give no sector; the -3 for
    // offset -2.0 can then come from the named figure alone.
    put_u16(fig().request_timer().addr(), 5);
    put_u16(fig().slot().addr(), 11);
    put_u16(fig().active().addr(), 1);
    set_reference(-2.0f);
    match.phase(12);
    EXPECT_EQ(static_cast<int32_t>(run(fn::get_facing_sector_to_reference, figure(), 7)), -3);
    put_u32(us::match::ram::recorded_kicker.addr, MatchState::figure(0, 1));
    EXPECT_EQ(run(fn::get_facing_sector_to_reference, figure(), 7), 0u);
    // Cleared before the next check, or the kicker would still force the 0 and the 0x400 bit would
    // prove nothing.
    put_u32(us::match::ram::recorded_kicker.addr, 0);
    put_u32(fig().flags_c4().addr(), 0x400);
    EXPECT_EQ(run(fn::get_facing_sector_to_reference, figure(), 7), 0u);
    put_u32(fig().flags_c4().addr(), 0);
    // Match flags A bit 0x4 stops the others.
    put_u16(fig().request_timer().addr(), 0);
    // Slot 0, phase 0 and mode 0, with set-piece side 2, possession 1 and distance 500 left from
    // the table's last row, rebuild the "negative sector" row that gave -3. The 0 below is
    // therefore due to the match flag.
    put_u16(fig().slot().addr(), 0);
    match.phase(0);
    put_u32(us::match::ram::match_state_flags.addr, 0x4);
    EXPECT_EQ(run(fn::get_facing_sector_to_reference, figure(), 0), 0u);
}

TEST_F(FacingTests, TargetSnapsToTheReverseOfTheBearingWithin30Degrees) {
    const us::match_ball b = match.the_ball();
    put_u32(b.possessor().addr(), 0);
    put_u32(b.holder().addr(), 0);
    put_f32(fig().ball_bearing().addr(), 0.5f);
    // About 3.64, past pi. The snapped angle is expected as this plain sum, not wrapped into -pi
    // to pi.
    const float reverse = 0.5f + pi_f;
    struct Case {
        const char* what;
        float target;
        uint32_t possessor;
        bool controlled;
        float expected;
    };
    // The first row moves 0.5 radians (28.6 degrees) on to the reverse. The last two start just
    // 0.1 away, well within reach, so their unchanged targets come from the possessor and the
    // active control.
    const Case cases[] = {
        {"within", reverse - 0.5f, 0, false, reverse},
        {"30 degrees", reverse + 0.5235988f, 0, false, reverse + 0.5235988f},
        {"a possessor", reverse - 0.1f, MatchState::figure(0, 2), false, reverse - 0.1f},
        {"the active control's figure", reverse - 0.1f, 0, true, reverse - 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_f32(fig().target_angle().addr(), c.target);
        put_u32(b.possessor().addr(), c.possessor);
        put_u32(b.active_control().addr(), MatchState::control(2));
        // The word at +0x38 of the active control record names the figure it controls. Rows
        // without control name another figure, so the record is valid in all of them and the
        // comparison decides.
        put_u32(us::ram::control_records.address_of(2) + 0x38, c.controlled ? figure() : MatchState::figure(0, 3));
        run(fn::snap_target_angle_to_reverse, figure());
        EXPECT_EQ(f32(fig().target_angle().addr()), c.expected);
    }
}

} // namespace
