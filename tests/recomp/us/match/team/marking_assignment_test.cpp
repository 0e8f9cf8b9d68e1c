// The marking assignment: man-marking reach and limits, zone marking's order and locks, and the
// snapshot that replays it.
#include "team_test.hpp"

namespace team_test {
namespace {

// Fixed answer of the stubbed wing rating. It makes the reach easy to work out: rating 60 gives 60
// x 1.5 / 3 + 75 = 105, and rating 90 gives 120, just enough for the row at distance 120.
constexpr float wing_factor = 1.5f;

class MarkingAssignment : public TeamTest {
protected:
    MarkingAssignment() {
        // Side 0 defends; its slot 2 marks side 1's slot 9 man to man.
        position(0, 2).flags() = 0x40;
        // Indexed by the marker's own slot and holding the opponent's. The ctor also sets 0x40 in
        // the position flags, which the cases keep while they vary the class in the low bits.
        team(0).man_marked_slot(2) = 9;
        team(0).forward_line() = -300;
    }
    // The rear line -350: far -200, near -290, back -549.
    void man_mark() { run(us::match::fn::assign_man_markers, MatchState::team(0), -200, -290, -549); }
    // Own and opp are bit masks of slots: 0x1E is slots 1 to 4, 0x600 slots 9 and 10, 0x700 slots
    // 8 to 10. The last two limits stay the same for all zone tests.
    void zone_mark(uint32_t own, uint32_t opp, uint32_t options) {
        run(fn::assign_zone_markers, MatchState::team(0), own, opp, options, 509, -549);
    }
    // Defenders 1-4 in a column at x 0, opponents 8-10 just ahead of it.
    void zone_state() {
        team(0).forward_line() = -600;
        ball_at(100.0f, -100.0f);
        // The depths make the defenders' order plain: from z -280, slots 2, 3, 4 and 1 are 20, 40,
        // 60 and 80 away. The opponents' x of -5, 0 and 5 does not alter that order, so the marker
        // an opponent receives shows when its turn came.
        match.place(0, 2, 0.0f, -300.0f).place(0, 3, 0.0f, -320.0f).place(0, 4, 0.0f, -340.0f).place(0, 1, 0.0f, -360.0f);
        match.place(1, 8, 0.0f, -280.0f).place(1, 9, -5.0f, -280.0f).place(1, 10, 5.0f, -280.0f);
    }
    uint8_t marker_of(uint32_t slot) const { return fig(1, slot).marker_slot(); }

    RoutineStub wing{fn::get_wing_rating_factor, [](uint8_t*, recomp_context* ctx) {
                         recomp::write_result(ctx, wing_factor);
                     }};
};

TEST_F(MarkingAssignment, ManMarkingReachAndLimits) {
    const struct {
        const char* name;
        // Written straight to the opponent's ball_distance field, so reach and depth can be varied
        // independently of each other.
        float distance;
        float z;
        uint8_t position_class;
        uint8_t rating;
        uint8_t phase;
        bool taker;
        uint32_t flags;
        // Whether bit 0x2000 survives. A refusal for reach, depth or taker leaves it set;
        // switching marking off removes it.
        bool duty;
        bool marks;
    } cases[] = {
        // Reach 60 x 1.5 / 3 + 75 = 105.
        {"within reach", 105.0f, 0.0f, 0, 60, 0, false, 0, true, true},
        {"beyond reach, inside the far limit", 106.0f, -200.0f, 0, 60, 0, false, 0, true, true},
        {"beyond reach, short of the far limit", 106.0f, -199.0f, 0, 60, 0, false, 0, true, false},
        {"class 1 uses the near limit", 106.0f, -250.0f, 1, 60, 0, false, 0, true, false},
        {"class 1 inside the near limit", 106.0f, -290.0f, 1, 60, 0, false, 0, true, true},
        {"a higher rating widens the reach", 120.0f, 0.0f, 0, 90, 0, false, 0, true, true},
        {"ahead of the line", 50.0f, -351.0f, 0, 60, 0, false, 0, true, false},
        {"the taker outside open play", 50.0f, 0.0f, 0, 60, 6, true, 0, true, false},
        {"the taker in open play", 50.0f, 0.0f, 0, 60, 0, true, 0, true, true},
        {"marking off", 50.0f, 0.0f, 0, 60, 0, false, 0x4, false, false},
    };
    // Opens phase 6 to marking, so that the taker row is refused because of the taker and not
    // because of the phase.
    put_u8(ram::marking_phases.addr + 6, 1);
    for (const auto& c : cases) {
        const us::match_figure f = fig(0, 2);
        const us::match_figure o = fig(1, 9);
        f.control_flags() = 0;
        f.flags_c0() = 0x2000;
        f.behaviour() = 0;
        o.marker_slot() = 0;
        position(0, 2).flags() = static_cast<uint8_t>(0x40 | c.position_class);
        match.ratings(0, 2, c.rating).place(1, 9, 0.0f, c.z).phase(c.phase);
        o.ball_distance() = c.distance;
        taker(c.taker ? addr(1, 9) : 0u);
        match_flags(c.flags);
        man_mark();
        EXPECT_EQ((f.flags_c0() & 0x2000) != 0, c.duty) << c.name;
        EXPECT_EQ(f.behaviour(), c.marks ? 55 : 0) << c.name;
        EXPECT_EQ(o.marker_slot(), c.marks ? 2 : 0) << c.name;
        EXPECT_EQ(f.marked_slot(), c.marks ? 9 : 0) << c.name;
        // This pass records its pairs with bit 0x2 and code 55, whereas the default assignment
        // uses 0x4 and code 26 for its own man-marking.
        EXPECT_EQ(f.flags_c0() & 0x2, c.marks ? 0x2u : 0u) << c.name;
        // Cleared here because the top of the loop does not do it; a 9 left by a successful row
        // would fail the next row that expects no marking.
        f.marked_slot() = 0;
    }
    // A player already named this frame is passed over and loses its duty bit.
    fig(0, 2).control_flags() = 0x100;
    fig(0, 2).flags_c0() = 0x2000;
    man_mark();
    EXPECT_EQ(fig(0, 2).flags_c0(), 0u);
}

TEST_F(MarkingAssignment, ZoneOrderIsSlotOrderUpToTwoThenTheKey) {
    zone_state();
    // Two opponents (slots 9, 10): slot 9 first gets the nearest defender.
    zone_mark(0x1E, 0x600, 0);
    EXPECT_EQ(marker_of(9), 2);
    EXPECT_EQ(marker_of(10), 3);
    EXPECT_EQ(fig(0, 2).behaviour(), 23);
    EXPECT_EQ(fig(0, 2).marked_slot(), 9);
    // A fresh pair starts its lock at 15. While a lock is running the defender keeps its recorded
    // opponent, as the next test shows.
    EXPECT_EQ(fig(0, 2).marking_lock(), 15);
    EXPECT_EQ(fig(0, 3).marked_slot(), 10);

    // Three: by key, -x with the ball right of 50: slot 10 (x 5), then 8, then 9.
    for (uint32_t s = 0; s < us::sides; s++) {
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            // All three must go before the second run: a marked opponent is not collected again, a
            // named defender may be passed over, and a running lock would hold on to the old
            // opponent.
            fig(s, k).marker_slot() = 0;
            fig(s, k).control_flags() = 0;
            fig(s, k).marking_lock() = 0;
        }
    }
    zone_mark(0x1E, 0x700, 0);
    EXPECT_EQ(marker_of(10), 2);
    EXPECT_EQ(marker_of(8), 3);
    EXPECT_EQ(marker_of(9), 4);
}

TEST_F(MarkingAssignment, MarkedOpponentsAreNotCollectedAndLocksKeepTheOldSlot) {
    zone_state();
    // With slot 9 out, only 8 and 10 are collected. Two opponents are served in slot order, so 8
    // gets defender 2 and 10 gets defender 3.
    fig(1, 9).marker_slot() = 6;
    fig(0, 2).marked_slot() = 7;
    fig(0, 2).marking_lock() = 5;
    zone_mark(0x1E, 0x700, 0);
    EXPECT_EQ(marker_of(9), 6) << "already marked";
    EXPECT_EQ(marker_of(8), 2);
    EXPECT_EQ(marker_of(10), 3);
    EXPECT_EQ(fig(0, 2).behaviour(), 23);
    // The two ends of a pair may disagree under a lock: opponent 8 names defender 2 as its marker,
    // while defender 2 still names slot 7. The lock also stays at 5 instead of restarting at 15.
    EXPECT_EQ(fig(0, 2).marked_slot(), 7) << "the lock keeps the opponent";
    EXPECT_EQ(fig(0, 2).marking_lock(), 5);
    EXPECT_EQ(fig(0, 3).marked_slot(), 10);

    match_flags(0x4);
    fig(1, 8).marker_slot() = 0;
    zone_mark(0x1E, 0x700, 0);
    EXPECT_EQ(marker_of(8), 0) << "marking off";
}

TEST_F(MarkingAssignment, BallSideOnlyAndBadSlotLists) {
    zone_state();
    // The ball is at x 100, so option 2 drops this defender although it is the nearest. Slot 3 at
    // x 0 still counts as being on the ball's side.
    match.place(0, 2, -1.0f, -300.0f);
    zone_mark(0x1E, 0x400, 2);
    EXPECT_EQ(marker_of(10), 3) << "the defender left of x 0 is not on the ball's side";
    // Puts a slot number beyond the last pitch slot, 10, at the head of the list. Opponent 10 is
    // then unmarked so that there is someone to assign, and the run must stop with a fatal error
    // naming the routine.
    put_u32(ram::marking_slots.addr, 12);
    fig(1, 10).marker_slot() = 0;
    EXPECT_FATAL(zone_mark(0x1E, 0x400, 0), 1, "assign_zone_markers");
}

TEST_F(MarkingAssignment, SnapshotRoundTrip) {
    // The arrays describe matching pairs: defenders 1, 2 and 5 hold code 23 and mark 9, 10 and 8,
    // whose markers point back at them. Slot 3 is the odd one, paired under code 55.
    const uint8_t marked[11] = {0, 9, 10, 3, 0, 8, 0, 0, 0, 0, 0};
    const uint8_t codes[11] = {1, 23, 23, 55, 2, 23, 3, 4, 5, 6, 7};
    const uint8_t markers[11] = {0, 0, 0, 3, 0, 0, 0, 0, 5, 1, 2};
    for (uint32_t k = 0; k < us::pitch_slots; k++) {
        fig(0, k).marked_slot() = marked[k];
        fig(0, k).behaviour() = codes[k];
        fig(1, k).marker_slot() = markers[k];
    }
    run(fn::save_marking_snapshot, MatchState::team(0));
    // The byte holds the marked slot, with 0x80 added when the code was 23: slot 1 gives 0x80 + 9
    // = 0x89, and slot 3 under code 55 stays a plain 3.
    EXPECT_EQ(team(0).marking_snapshot(1), 0x89);
    EXPECT_EQ(team(0).marking_snapshot(3), 3);
    // The opponents' markers go into the other team's record, from index 11 on, so saving for team
    // 0 writes to both records.
    EXPECT_EQ(team(1).marking_snapshot(11 + 9), 1);

    // A frame later: everything scrambled; slot 2 presses, slot 5 is kept back.
    for (uint32_t k = 0; k < us::pitch_slots; k++) {
        fig(0, k).marked_slot() = 0;
        fig(0, k).behaviour() = 40;
        fig(0, k).control_flags() = 0;
        fig(1, k).marker_slot() = 0;
    }
    // Code 21 and bit 0x200 each keep a player's code from being replaced, while bit 0x100 on slot
    // 1 does not.
    fig(0, 2).behaviour() = 21;
    fig(0, 5).flags_f2() = 0x200;
    fig(0, 1).control_flags() = 0x100;
    run(fn::restore_marking_snapshot, MatchState::team(0));
    for (uint32_t k = 0; k < us::pitch_slots; k++) {
        // The links on both sides return for all eleven slots, even for players whose code is not
        // replayed.
        EXPECT_EQ(fig(0, k).marked_slot(), marked[k]) << k;
        EXPECT_EQ(fig(1, k).marker_slot(), markers[k]) << k;
    }
    EXPECT_EQ(fig(0, 1).behaviour(), 23) << "replayed over an earlier job";
    EXPECT_EQ(fig(0, 2).behaviour(), 21);
    EXPECT_EQ(fig(0, 5).behaviour(), 40);
    EXPECT_EQ(fig(0, 3).behaviour(), 40) << "a man-marking pair is not replayed";
    EXPECT_EQ(fig(0, 1).control_flags(), 0x100);
}

} // namespace
} // namespace team_test
