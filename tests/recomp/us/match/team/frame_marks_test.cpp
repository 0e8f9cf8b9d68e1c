// The start of a team's frame: marks cleared, default and man-marking codes, line factors.
#include <bit>

#include "team_test.hpp"

namespace team_test {
namespace {

// Fixture for the routines that open a team's frame. Each test writes raw figure and team fields,
// runs one routine on that team's record and reads the fields back. The stub lives as long as the
// fixture, so wherever the routines ask for a forward position they get the answer of
// team_forward_z.
class FrameMarks : public TeamTest {
protected:
    RoutineStub forward_z{fn::get_team_forward_z, team_forward_z};
};

TEST_F(FrameMarks, ClearingTouchesOnlyTheFrameBitsOfAllFourteenFigures) {
    const us::team_record t = team(0);
    // Bit 0x80000 starts clear because the routine has to set it, while 0x20, 0x20000 and 0x40000
    // start set because it has to clear them: 0xFFF7FFFF goes in and 0xFFF9FFDF comes out.
    t.flags_ea4() = 0xFFFFFFFFu & ~0x80000u;
    for (uint32_t k = 0; k < us::figures_per_side; k++) {
        const us::match_figure f = fig(0, k);
        f.marker_slot() = 7;
        f.control_flags() = 0xFFFF;
        f.flags_c0() = 0xFFFFFFFF;
        f.flags_e8() = 0xFFFF;
        f.flags_f2() = 0xFFFF;
    }
    fig(1, 3).marker_slot() = 4;
    run(fn::clear_team_frame_marks, MatchState::team(0));
    EXPECT_EQ(t.flags_ea4(), ~(0x20u | 0x20000u | 0x40000u));
    for (uint32_t k = 0; k < us::figures_per_side; k++) {
        const us::match_figure f = fig(0, k);
        EXPECT_EQ(f.marker_slot(), 0) << k;
        // Starting from all ones shows the exact bits taken away: 0x100 here, 0xE in flags_c0,
        // 0x80 in flags_e8 and 0x200 in flags_f2. A routine that zeroed the whole field would
        // fail.
        EXPECT_EQ(f.control_flags(), 0xFEFF) << k;
        EXPECT_EQ(f.flags_c0(), 0xFFFFFFF1u) << k;
        EXPECT_EQ(f.flags_e8(), 0xFF7F) << k;
        EXPECT_EQ(f.flags_f2(), 0xFDFF) << k;
    }
    EXPECT_EQ(fig(1, 3).marker_slot(), 4) << "the other team is left alone";
}

TEST_F(FrameMarks, DefaultCodesCoverAndScriptedPlayers) {
    // Slot 3 under a script, slot 4 covering, slot 5 holding its default as a job.
    fig(0, 3).control_flags() = 0x200;
    fig(0, 3).behaviour() = 77;
    fig(0, 4).flags_f2() = 0x10;
    fig(0, 5).flags_f2() = 0x4;
    for (const uint8_t phase : {uint8_t{0}, uint8_t{4}}) {
        match.phase(phase);
        // Bit 0x100 from the phase 0 pass could otherwise linger into phase 4, where slot 5 must
        // end without it. Slot 3 is not reset, since its code and flags have to survive both
        // passes.
        fig(0, 4).control_flags() = 0;
        fig(0, 5).control_flags() = 0;
        run(fn::assign_default_behaviours, MatchState::team(0));
        EXPECT_EQ(fig(0, 3).behaviour(), 77);
        EXPECT_EQ(fig(0, 3).control_flags(), 0x200);
        EXPECT_EQ(fig(0, 4).behaviour(), 28);
        EXPECT_EQ(fig(0, 4).control_flags(), 0x100);
        EXPECT_EQ(fig(0, 5).behaviour(), default_code_base + 5);
        // Only the phase changes this slot's outcome: its code is the default in both passes, but
        // 0x100 is set in phase 0 alone. Slot 9, with no flags, gets its default and never 0x100.
        EXPECT_EQ(fig(0, 5).control_flags(), phase == 0 ? 0x100 : 0) << int{phase};
        EXPECT_EQ(fig(0, 9).behaviour(), default_code_base + 9);
        EXPECT_EQ(fig(0, 9).control_flags(), 0);
    }
}

TEST_F(FrameMarks, ManMarkingConditionsInAndOutOfPossession) {
    // Side 0's slot 2 is to mark side 1's slot 9 (side 1 attacks -z: its forward position is -z).
    const us::team_record t = team(0);
    // The table holds one byte per phase, indexed by the phase number. Phase 2 is closed to
    // marking and phase 6 open, so the free-kick rows that fail do so because of the taker.
    put_u8(ram::marking_phases.addr + 2, 0);
    put_u8(ram::marking_phases.addr + 6, 1);
    // The opponent's class, its depth and the 0x400 bit are tried with possession, the taker
    // mainly without it. For depth, z 243 is forward position -243 for side 1 and is still marked,
    // while 244 gives -244 and is refused.
    const struct {
        const char* name;
        bool possession;
        uint8_t phase;
        uint8_t slot_byte;
        uint16_t no_marking_bit;
        uint8_t opponent_class;
        float opponent_z;
        bool taker;
        uint32_t flags;
        bool marks;
    } cases[] = {
        {"without, open play", false, 0, 9, 0, 1, 0.0f, true, 0, true},
        {"without, free kick", false, 6, 9, 0, 0, 0.0f, false, 0, true},
        {"without, free kick, taker", false, 6, 9, 0, 0, 0.0f, true, 0, false},
        {"phase without marking", false, 2, 9, 0, 0, 0.0f, false, 0, false},
        {"marking off", false, 0, 9, 0, 0, 0.0f, false, 0x4, false},
        {"no pair", false, 0, 0, 0, 0, 0.0f, false, 0, false},
        {"with, ahead", true, 0, 9, 0, 0, 243.0f, false, 0, true},
        {"with, too deep", true, 0, 9, 0, 0, 244.0f, false, 0, false},
        {"with, class 1", true, 0, 9, 0, 1, 0.0f, false, 0, false},
        {"with, no-marking bit", true, 0, 9, 0x400, 0, 0.0f, false, 0, false},
        {"with, taker", true, 6, 9, 0, 0, 0.0f, true, 0, true},
    };
    for (const auto& c : cases) {
        t.possession() = c.possession ? 1 : 0;
        match.phase(c.phase);
        // The pairing byte is indexed by the marker's slot and holds the opponent's slot; 0 means
        // no pair, so the player falls back to its default code.
        t.slot_byte(2) = c.slot_byte;
        match_flags(c.flags);
        const us::match_figure f = fig(0, 2);
        const us::match_figure w = fig(1, 9);
        f.control_flags() = c.no_marking_bit;
        f.flags_c0() = 0;
        f.marked_slot() = 0;
        w.marker_slot() = 0;
        position(1, 9).flags() = c.opponent_class;
        match.place(1, 9, 0.0f, c.opponent_z);
        taker(c.taker ? addr(1, 9) : 0u);
        run(fn::assign_default_behaviours, MatchState::team(0));
        if (c.marks) {
            EXPECT_EQ(f.behaviour(), 26) << c.name;
            EXPECT_EQ(f.marked_slot(), 9) << c.name;
            EXPECT_EQ(w.marker_slot(), 2) << c.name;
            EXPECT_EQ(f.control_flags() & 0x100, 0x100) << c.name;
            // The whole word is compared, so a marking pair must set 0x4 and nothing else. It is
            // one of the bits that clear_team_frame_marks removes.
            EXPECT_EQ(f.flags_c0(), 0x4u) << c.name;
        } else {
            EXPECT_EQ(f.behaviour(), default_code_base + 2) << c.name;
            EXPECT_EQ(w.marker_slot(), 0) << c.name;
            EXPECT_EQ(f.flags_c0(), 0u) << c.name;
        }
    }
}

TEST_F(FrameMarks, LastPhasesReadTheirMarkingBytesPastTheFirstSixteen) {
    // The end of a shoot-out (16) and the pre-match scenes (17) are play phases too: their marking
    // bytes lie 16 and 17 bytes on from the table's start.
    const us::team_record t = team(0);
    t.possession() = 0;
    t.slot_byte(2) = 9;
    // With no taker the refusal for a free-kick taker cannot apply, which leaves the phase's byte
    // as the only thing that varies. Trying both 0 and 1 shows that this very byte is read.
    taker(0u);
    for (const uint8_t phase : {uint8_t{16}, uint8_t{17}}) {
        for (const uint8_t allowed : {uint8_t{0}, uint8_t{1}}) {
            put_u8(ram::marking_phases.addr + phase, allowed);
            match.phase(phase);
            const us::match_figure f = fig(0, 2);
            f.control_flags() = 0;
            f.behaviour() = 0;
            fig(1, 9).marker_slot() = 0;
            run(fn::assign_default_behaviours, MatchState::team(0));
            EXPECT_EQ(f.behaviour(), allowed != 0 ? 26 : default_code_base + 2) << int{phase} << " " << int{allowed};
            EXPECT_EQ(fig(1, 9).marker_slot(), allowed != 0 ? 2 : 0) << int{phase} << " " << int{allowed};
        }
    }
}

TEST_F(FrameMarks, LineFactorsAroundTheirBreaks) {
    // Constants are given as bits so that the expected width can be compared exactly. The products
    // must keep their left-to-right order, because regrouping them may round the last bit
    // differently.
    const auto f = [](uint32_t bits) { return std::bit_cast<float>(bits); };
    // The width is flat at 0.7 down to line -150, falls by 0.12 over the next 150 units to 0.58 at
    // -300, then by 0.28 over 209 units to about 0.30 at -509. Rows sit on both sides of each
    // break.
    const struct {
        int16_t line;
        float width;
    } cases[] = {
        {0, 0.7f},
        {-150, 0.7f},
        {-151, f(0x3F333333) - 1.0f * f(0x3BDA740E) * f(0x3DF5C290)},
        {-300, f(0x3F333333) - 150.0f * f(0x3BDA740E) * f(0x3DF5C290)},
        {-301, f(0x3F147AE1) - 1.0f * f(0x3B9CC8E1) * f(0x3E8F5C28)},
        {-509, f(0x3F147AE1) - 209.0f * f(0x3B9CC8E1) * f(0x3E8F5C28)},
    };
    for (const auto& c : cases) {
        team(1).rear_line() = c.line;
        run(fn::set_team_line_factors, MatchState::team(1));
        EXPECT_EQ(team(1).width_factor(), c.width) << c.line;
        // The pull factor is one straight line without breaks: at -509 it is 0.8 - 0.3 = 0.5. Its
        // slope is a decimal literal, hence the tolerant comparison.
        EXPECT_FLOAT_EQ(team(1).pull_factor(), 0.8f + static_cast<float>(c.line) * 0.00058939098f) << c.line;
    }
    // Checks that the two slopes meet: -300 reaches 0.58, and -301 lies one step of 0.28 / 209,
    // about 0.0013, below it, which is why the second tolerance is wider.
    EXPECT_NEAR(cases[3].width, 0.58f, 1e-5f);
    EXPECT_NEAR(cases[4].width, 0.58f, 2e-3f);
}

} // namespace
} // namespace team_test
