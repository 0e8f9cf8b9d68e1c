// The assignment every switch ends in, its refusals and variants, the rotation through a team's
// control list, the nearest free outfield player and the pending receivers.
#include "switching_test.hpp"

namespace switching_test {
namespace {

// Supplies a known starting state for tests that try many cases in a row, where one case's switch
// would otherwise leave its mark on the next.
class Assignment : public SwitchingTest {
protected:
    // Figures 5 and 7 of both sides free and standing, records 0 and 1 without figures or bits.
    void fresh() {
        // Clearing the figures' flags and the records' figures undoes both ends of a binding, so a
        // case has to call bind again after this. The figures' headings are not reset.
        for (uint32_t s = 0; s < us::sides; s++) {
            for (uint32_t k : {5u, 7u}) {
                const us::match_figure f = fig(s, k);
                f.control_flags() = 0;
                f.control() = 0;
                f.request_timer() = 0;
                f.active() = 1;
                f.action_id() = MatchState::standing;
                f.behaviour() = 0;
            }
        }
        for (uint32_t i : {0u, 1u}) {
            rec(i).figure() = 0;
            rec(i).held_before() = 0;
            rec(i).flags() = 0;
            rec(i).in_use() = 0;
        }
        team(0).designated_receiver() = 0;
        // The plain assignment is refused unless this byte is 4, so a case that changes it must
        // not affect the next one.
        put_u8(scene_byte, 4);
    }
    // The action_setup stub's count keeps growing, so a case stores it here first and then looks
    // at the difference.
    size_t action_setup_calls = 0;
};

TEST_F(Assignment, RefusalsWithAndWithoutTheLockIgnored) {
    struct Case {
        const char* what;
        // A plain function pointer cannot carry captures, so the fixture is passed in as an
        // argument.
        void (*set_up)(Assignment&);
        uint32_t target;
        bool refused_plain;
        bool refused_ignoring_lock;
    };
    // Each row breaks one condition, starting from an allowed switch of record 0 from figure 5 to
    // figure 7. Only "locked" differs between the two routines: the lock bit 0x10 stops the plain
    // one and not the other.
    const Case cases[] = {
        {"allowed", [](Assignment&) {}, addr(0, 7), false, false},
        {"same figure", [](Assignment&) {}, addr(0, 5), true, true},
        {"action timer", [](Assignment& t) { t.fig(0, 5).request_timer() = 3; }, addr(0, 7), true, true},
        {"figure controlled", [](Assignment& t) { t.bind(0, 7, 1); }, addr(0, 7), true, true},
        {"figure never assigned", [](Assignment& t) { t.fig(0, 7).control_flags() |= 0x800; }, addr(0, 7), true, true},
        {"locked", [](Assignment& t) { t.rec(0).held_before() = 0x10; }, addr(0, 7), true, false},
        {"inactive", [](Assignment& t) { t.fig(0, 7).active() = 0; }, addr(0, 7), true, true},
        {"scene not 4", [](Assignment& t) { t.put_u8(scene_byte, 3); }, addr(0, 7), true, true},
        {"other team", [](Assignment&) {}, addr(1, 7), true, true},
    };
    for (const bool ignore : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (ignore ? " ignoring the lock" : ""));
            Assignment& t = *this;
            // Called on the test itself and not through t: a protected member of Assignment cannot
            // be reached through a plain Assignment reference from the derived test class.
            fresh();
            t.bind(0, 5, 0);
            // A marker that tells a refusal from a switch, since a switch sets the count to 0. The
            // row "same figure" needs it, because there the record holds figure 5 either way.
            t.rec(0).steps_since_switch() = 9;
            // Runs after the binding because some rows add to it, such as the one that gives
            // figure 7 to record 1.
            c.set_up(t);
            const uint16_t lock = t.rec(0).held_before();
            t.run(ignore ? fn::assign_control_ignoring_lock : fn::assign_control_to_player, MatchState::control(0), c.target);
            const bool refused = ignore ? c.refused_ignoring_lock : c.refused_plain;
            EXPECT_EQ(t.figure_of(0), refused ? addr(0, 5) : c.target);
            EXPECT_EQ(t.rec(0).held_before(), lock) << "the lock bit is kept";
            if (!refused) {
                // The bits 0x1 and 0x40 move together: both leave the old figure and both appear
                // on the new one.
                EXPECT_EQ(t.fig(0, 5).control_flags() & 0x41, 0);
                EXPECT_EQ(t.fig(0, 7).control_flags() & 0x41, 0x41);
                EXPECT_EQ(t.fig(0, 7).control(), MatchState::control(0));
                EXPECT_EQ(t.rec(0).steps_since_switch(), 0);
                EXPECT_EQ(t.rec(0).frames_without_direction(), 61);
            } else {
                EXPECT_EQ(t.rec(0).steps_since_switch(), 9);
            }
        }
    }
}

TEST_F(Assignment, EffectsOnTheRecordTheBallAndTheAction) {
    bind(0, 5, 0);
    // None of these three bits may survive: the expected 0x200200 shares no bit with them, so the
    // switch both clears the old flags and sets two others.
    rec(0).flags() = 0x2000000 | 0xC00000;
    ball().request_figure() = addr(0, 7);
    // Set to another record's address, so the check below shows that the word is cleared even when
    // it does not name the record being switched.
    ball().active_control() = MatchState::control(1);
    // Of 0xF001 the switch drops 0xD000 and keeps 0x2000 and 0x1.
    ball().flags_a() = 0xF001;
    fig(0, 7).behaviour() = 25;
    fig(0, 7).action_id() = 4;
    fig(0, 7).heading() = 0.0f;
    // The stick is 2.0 radians from the heading, beyond pi/3 (about 1.047), so the running figure
    // is stopped: one action_setup call with 3 as its second argument.
    rec(0).input_direction() = 2.0f;
    run(fn::assign_control_to_player, MatchState::control(0), addr(0, 7));
    EXPECT_EQ(rec(0).flags(), 0x200200u);
    EXPECT_EQ(ball().request_figure(), 0u);
    EXPECT_EQ(ball().active_control(), 0u);
    EXPECT_EQ(ball().flags_a(), 0x2001u);
    ASSERT_EQ(action_setup.call_count(), 1u);
    EXPECT_EQ(us_test::a0(action_setup.calls()[0]), addr(0, 7));
    EXPECT_EQ(us_test::a1(action_setup.calls()[0]), 3u);

    // A runner within pi/3 of the stick keeps running; the team's figure word is spared the
    // check; actions 18 and 47 always stop; the reduced policy's records take none of this.
    struct Case {
        uint16_t action;
        float stick;
        bool spared;
        uint32_t record_flags;
        bool stops;
    } cases[] = {
        {4, 1.0f, false, 0, false}, {4, 1.1f, true, 0, false}, {4, 1.1f, false, 0, true},
        {18, 0.0f, false, 0, true}, {47, 0.0f, true, 0, true},  {47, 0.0f, false, 0x4, false},
    };
    for (const Case& c : cases) {
        Assignment& t = *this;
        fresh();
        action_setup_calls = t.action_setup.call_count();
        t.bind(0, 5, 0);
        t.rec(0).flags() = c.record_flags;
        t.fig(0, 7).action_id() = c.action;
        t.rec(0).input_direction() = c.stick;
        t.team(0).designated_receiver() = c.spared ? addr(0, 7) : 0;
        t.run(fn::assign_control_to_player, MatchState::control(0), addr(0, 7));
        EXPECT_EQ(t.action_setup.call_count() - action_setup_calls, c.stops ? 1u : 0u) << c.action << " " << c.stick;
        // A record with flag 0x4 still takes the figure, but the figure does not get bit 0x40.
        EXPECT_EQ(t.fig(0, 7).control_flags() & 0x40, c.record_flags == 0 ? 0x40 : 0);
    }
}

TEST_F(Assignment, ARecordWithoutAFigureTakesAnyAllowedOne) {
    rec(3).figure() = 0;
    // Figure 4 of side 1 is accepted because the record has no figure whose side could be compared
    // with the target's.
    run(fn::assign_control_to_player, MatchState::control(3), addr(1, 4));
    EXPECT_EQ(figure_of(3), addr(1, 4));
    rec(4).figure() = 0;
    run(fn::assign_control_to_player, MatchState::control(4), addr(1, 4));
    EXPECT_EQ(figure_of(4), 0u) << "a controlled figure is refused to a record without one too";
}

TEST_F(Assignment, IfAllowedAndDuringSetup) {
    bind(0, 5, 0);
    // Bit 0x2 on the target stops this variant. Figure 8, tried next, does not have it set here
    // and is taken.
    fig(0, 7).control_flags() |= 0x2;
    run(fn::assign_control_if_allowed, MatchState::control(0), addr(0, 7));
    EXPECT_EQ(figure_of(0), addr(0, 5));
    run(fn::assign_control_if_allowed, MatchState::control(0), addr(0, 8));
    EXPECT_EQ(figure_of(0), addr(0, 8));

    // The plain assignment refuses in any scene but 4. The set-up variant must get through at 9
    // and leave the byte at 9 for its caller.
    put_u8(scene_byte, 9);
    run(fn::assign_control_during_setup, MatchState::control(0), addr(0, 3));
    EXPECT_EQ(figure_of(0), addr(0, 3));
    EXPECT_EQ(u8(scene_byte), 9);
}

TEST_F(Assignment, RotationThroughTheControlList) {
    // One entry: always the same record, the index back at 0.
    control_list(1, {2});
    // The same record serves both turns of the loop: it takes figure 6 first and is then moved on
    // to figure 7.
    rec(2).figure() = 0;
    for (uint32_t slot : {6u, 7u}) {
        fig(1, slot).control_flags() = 0;
        EXPECT_EQ(run(fn::switch_control_to_next_player, addr(1, slot), 0u), 0u);
        EXPECT_EQ(figure_of(2), addr(1, slot));
        EXPECT_EQ(team(1).control_rotation(), 0);
    }
    EXPECT_EQ(run(fn::switch_control_to_next_player, addr(1, 7), 0u), 0u) << "already controlled";

    // Mode 0x1 reports the record and leaves the index and the figures alone.
    control_list(0, {0, 1, 3});
    rec(0).figure() = 0;
    rec(1).figure() = 0;
    rec(3).figure() = 0;
    // Index 1 of the list {0, 1, 3} is record 1, which is what mode 0x1 must return.
    team(0).control_rotation() = 1;
    EXPECT_EQ(run(fn::switch_control_to_next_player, addr(0, 4), 1u), MatchState::control(1));
    EXPECT_EQ(team(0).control_rotation(), 1);
    EXPECT_EQ(figure_of(1), 0u);
    // Locked records are passed over, mode 0x2 unlocks each record it examines.
    rec(1).held_before() = 0x10;
    // The search starts at index 1, skips the locked record 1 and uses record 3 at index 2. The
    // next index would be 3, past the end of the list, so it becomes 0.
    EXPECT_EQ(run(fn::switch_control_to_next_player, addr(0, 4), 0u), 0u);
    EXPECT_EQ(figure_of(1), 0u);
    EXPECT_EQ(figure_of(3), addr(0, 4));
    EXPECT_EQ(team(0).control_rotation(), 0) << "past the last entry the index wraps";
    team(0).control_rotation() = 1;
    run(fn::switch_control_to_next_player, addr(0, 6), 2u);
    EXPECT_EQ(figure_of(1), addr(0, 6));
    EXPECT_EQ(rec(1).held_before(), 0);

    // Four unusable records give up.
    control_list(0, {0, 1});
    rec(0).held_before() = 0x10;
    rec(1).held_before() = 0x10;
    // Both records of the list are locked and mode 0 does not unlock them, so the search has to
    // end although the index wraps round.
    EXPECT_EQ(run(fn::switch_control_to_next_player, addr(0, 8), 0u), 0u);
    EXPECT_FALSE(fig(0, 8).control_flags() & 1);
}

TEST_F(Assignment, RotationPassesOverGoalkeeperRecords) {
    // Records 0 and 1 of side 0; record 0 drives the goalkeeper.
    control_list(0, {0, 1});
    bind(0, 0, 0);
    rec(1).figure() = 0;
    team(0).keeper_control() = 1;
    // Selects layout 3, and with it the pair of bars that the loop below writes.
    put_u8(ram::control_layout.addr, 3);
    struct Case {
        uint8_t phase;
        uint8_t bar;
        uint32_t mode;
        // All the modes here contain 0x1, so the calls only report a record and the bindings stay
        // the same from case to case. With the bar set, record 0 is passed over in phase 0 but not
        // in phase 2; mode bit 0x4 passes it over even in phase 2 with the bar at 0.
        uint32_t expected;
    } cases[] = {
        {0, 0, 1, MatchState::control(0)}, {0, 1, 1, MatchState::control(1)}, {2, 1, 1, MatchState::control(0)},
        {2, 0, 5, MatchState::control(1)},
    };
    for (const Case& c : cases) {
        match.phase(c.phase);
        // Two bytes per layout, one for each side: layout 3, side 0 is at offset 6.
        put_u8(ram::keeper_rotation_bars.addr + 2 * 3 + 0, c.bar);
        team(0).control_rotation() = 0;
        EXPECT_EQ(run(fn::switch_control_to_next_player, addr(0, 4), c.mode), c.expected) << int(c.phase) << " " << c.mode;
    }
    team(0).keeper_control() = 0;
    match.phase(0);
    EXPECT_EQ(run(fn::switch_control_to_next_player, addr(0, 4), 5u), MatchState::control(0))
        << "a goalkeeper only humans may not steer is not passed over";
}

TEST_F(Assignment, BadControlLists) {
    // Zeroed halfwords are not the same as an empty list: this ends in the fatal handler, while
    // the empty list at the end of the test returns 0.
    for (uint32_t i = 0; i < 16; i++) {
        put_u16(lists + 2 * i, 0);
    }
    EXPECT_FATAL(run(fn::switch_control_to_next_player, addr(0, 4), 0u), 1, "switch_control_to_next_player");
    control_list(0, {0});
    // An index beyond a list of one entry is fatal and is not wrapped to 0.
    team(0).control_rotation() = 5;
    EXPECT_FATAL(run(fn::switch_control_to_next_player, addr(0, 4), 0u), 1, "switch_control_to_next_player");
    control_list(0, {});
    EXPECT_EQ(run(fn::switch_control_to_next_player, addr(0, 4), 0u), 0u) << "an empty list gives nothing";
}

TEST_F(Assignment, NearestFreeOutfieldPlayer) {
    bind(0, 1, 0);
    bind(0, 2, 1);
    // Ranked from the nearest on: 0 is the goalkeeper and 1 and 2 are controlled, so 9 is the
    // first free one, although 3 comes before it by number.
    rank(0, {{0, 5}, {1, 6}, {2, 7}, {9, 8}, {3, 9}, {4, 10}, {5, 11}, {6, 12}, {7, 13}, {8, 14}, {10, 15}});
    rec(0).held_before() = 0x10;
    run(fn::find_next_ranked_active_player, addr(0, 1));
    EXPECT_EQ(figure_of(0), addr(0, 9)) << "the goalkeeper and the controlled are passed over";
    EXPECT_EQ(rec(0).held_before(), 0) << "the lock is cleared for good";
    // Figure 3 has no record, so nothing may change; record 1 still has figure 2.
    run(fn::find_next_ranked_active_player, addr(0, 3));
    EXPECT_EQ(figure_of(1), addr(0, 2)) << "only for a controlled figure";
    // An entry of 14 at the head of the list is refused as fatal. The call names figure 9 because
    // record 0 moved there above.
    put_u16(team(0).distance_list(), 14);
    EXPECT_FATAL(run(fn::find_next_ranked_active_player, addr(0, 9)), 1, "find_next_ranked_active_player");
}

TEST_F(Assignment, PendingReceiversTakeControlOnArrival) {
    control_list(1, {2});
    rec(2).figure() = 0;
    ball().steps_since_kick() = 8;
    team(1).flagged_ball_figure() = addr(1, 6);
    // The limit itself does not count as arrived: 4.0 hands nothing over, 3.9 can.
    fig(1, 6).target_distance() = 4.0f;
    run(fn::hand_over_to_pending_receivers);
    EXPECT_EQ(figure_of(2), 0u) << "4.0 from the target point is not yet there";
    fig(1, 6).target_distance() = 3.9f;
    touched_last(1, 3);
    // With side 1 as the last to touch the ball, a countdown of 2 holds the first run back and
    // reaches 0 in the second, which hands over.
    ram::hand_over_countdown(rdram) = 2;
    run(fn::hand_over_to_pending_receivers);
    EXPECT_EQ(figure_of(2), 0u) << "the last-touching team waits for the countdown";
    run(fn::hand_over_to_pending_receivers);
    EXPECT_EQ(ram::hand_over_countdown(rdram), 0);
    EXPECT_EQ(figure_of(2), addr(1, 6));
    EXPECT_EQ(team(1).flagged_ball_figure(), 0u);

    // The goalkeeper, a possessed ball, a young ball and the request figure hand nothing over.
    team(0).flagged_ball_figure() = addr(0, 0);
    fig(0, 0).target_distance() = 0.0f;
    run(fn::hand_over_to_pending_receivers);
    EXPECT_EQ(team(0).flagged_ball_figure(), addr(0, 0));
    team(0).flagged_ball_figure() = addr(0, 6);
    fig(0, 6).target_distance() = 0.0f;
    ball().request_figure() = addr(0, 6);
    run(fn::hand_over_to_pending_receivers);
    // Each obstacle is taken away before the next one is tried, so every run is held back by a
    // single cause: first the request figure, then 7 steps since the kick instead of 8, then a
    // possessor.
    ball().request_figure() = 0;
    ball().steps_since_kick() = 7;
    run(fn::hand_over_to_pending_receivers);
    ball().steps_since_kick() = 8;
    ball().possessor() = addr(1, 1);
    run(fn::hand_over_to_pending_receivers);
    // One check covers the three runs, since a hand-over in any of them would have cleared this
    // word, as it did for side 1 above.
    EXPECT_EQ(team(0).flagged_ball_figure(), addr(0, 6));
}

} // namespace
} // namespace switching_test
