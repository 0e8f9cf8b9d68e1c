// The attacking-play watchers run in the real task list: close marking in the midfield band, the
// wide run, shooting chances and the flag that holds further chance remarks, the beaten marker,
// the kick back that turns into the advance watch in its own node, long possession and idle
// controllers.
#include <gtest/gtest.h>

#include "play_watchers_test.hpp"

namespace {

using namespace commentary_test;

class AttackWatchers : public PlayWatchers {
protected:
    AttackWatchers() { match.give_ball(0, 9); }
    uint32_t carrier() const { return MatchState::figure(0, 9); }
    // The distance to the opposing goal mouth that the chance rating measures.
    float mouth = 100.0f;
    support::RoutineStub mouth_stub{fn::get_distance_to_axis_segment, [this](uint8_t*, recomp_context* c) { c->f0.fl = mouth; }};
};

TEST_F(AttackWatchers, CloseMarkingInTheMidfieldBandAndItsRemark) {
    list_entry(1, ball_order, 0, 4, 20.0f);
    distance_of(1, 4, 20.0f);
    for (int16_t z : {-201, -200, 200, 201}) {
        clear_all();
        forward(0, z);
        run(fn::check_carrier_closely_marked, carrier());
        EXPECT_EQ(u32(close_marking_slot) != 0, z == -200 || z == 200) << z;
    }
    // A marker more than 30 away starts nothing.
    clear_all();
    distance_of(1, 4, 30.5f);
    run(fn::check_carrier_closely_marked, carrier());
    EXPECT_EQ(u32(close_marking_slot), 0u);

    // The remark comes at the earliest on the 91st run, with the marker within 15.
    forward(0, 0);
    distance_of(1, 4, 14.0f);
    run(fn::check_carrier_closely_marked, carrier());
    ASSERT_NE(u32(close_marking_slot), 0u);
    EXPECT_EQ(u32(u32(close_marking_slot) + 0x14), MatchState::figure(1, 4));
    EXPECT_EQ(frames_log(90), Lines{});
    EXPECT_EQ(frames_log(1), Lines{"set(8026BD68)"});
    EXPECT_EQ(u32(close_marking_slot), 0u);

    // At 15.0 it waits until the marker leaves 50, then ends without a word.
    clear_all();
    distance_of(1, 4, 15.0f);
    run(fn::check_carrier_closely_marked, carrier());
    EXPECT_EQ(frames_log(200), Lines{});
    ASSERT_NE(u32(close_marking_slot), 0u);
    distance_of(1, 4, 50.5f);
    EXPECT_EQ(frames_log(1), Lines{});
    EXPECT_EQ(u32(close_marking_slot), 0u);
}

TEST_F(AttackWatchers, WideRunRemarksOnceAndEndsAtAge120) {
    match.the_ball().pos_x() = 250.0f;
    // Started at 351 to 359, it ends at its first run: the watch needs 360.
    forward(0, 355);
    run(fn::check_carrier_out_wide, carrier());
    ASSERT_NE(u32(wide_run_slot), 0u);
    EXPECT_EQ(frames_log(1), Lines{});
    EXPECT_EQ(u32(wide_run_slot), 0u);
    forward(0, 350);
    run(fn::check_carrier_out_wide, carrier());
    EXPECT_EQ(u32(wide_run_slot), 0u);
    // Not out wide at |x| 200.
    forward(0, 400);
    match.the_ball().pos_x() = -200.0f;
    run(fn::check_carrier_out_wide, carrier());
    EXPECT_EQ(u32(wide_run_slot), 0u);

    match.the_ball().pos_x() = -201.0f;
    run(fn::check_carrier_out_wide, carrier());
    put_u16(seconds_left, 15);
    put_u16(step_random, 0x10);
    EXPECT_EQ(frames_log(15), Lines{});
    // A refused request is tried again on the next run; a queued one is the only remark.
    answer("set", 0);
    EXPECT_EQ(frames_log(2), (Lines{"set(8026BDD8)", "set(8026BDD8)"}));
    answer("set", 1);
    EXPECT_EQ(frames_log(1), Lines{"set(8026BDD8)"});
    EXPECT_EQ(frames_log(102), Lines{});
    EXPECT_NE(u32(wide_run_slot), 0u);
    EXPECT_EQ(frames_log(1), Lines{});
    EXPECT_EQ(u32(wide_run_slot), 0u);
}

TEST_F(AttackWatchers, ShootingChanceRating) {
    match.place(0, 9, 0.0f, 400.0f);
    struct Case {
        int16_t forward;
        float mouth, nearest;
        int16_t second_rear;
        uint16_t first_listed;
        uint32_t want;
    } const cases[] = {
        // Beyond the second-rearmost opponent: a clear way past 40.
        {350, 200.0f, 40.0f, -300, 3, 0},
        {350, 200.0f, 40.5f, -300, 3, 1},
        // In front of him: past 80.
        {350, 200.0f, 80.0f, -450, 3, 0},
        {350, 200.0f, 80.5f, -450, 3, 2},
        // The goalkeeper first in the list: the next entry is the nearest outfield player.
        {350, 200.0f, 80.5f, -450, 0, 0},
        {349, 100.0f, 80.5f, -450, 3, 0},
        {400, 200.5f, 80.5f, -450, 3, 0},
    };
    for (const Case& c : cases) {
        forward(0, c.forward);
        mouth = c.mouth;
        put_u16(MatchState::team(1) + second_rear, static_cast<uint16_t>(c.second_rear));
        list_entry(1, ball_order, 0, c.first_listed, c.nearest);
        list_entry(1, ball_order, 1, 4, 10.0f);
        EXPECT_EQ(run(fn::rate_shooting_chance, carrier()), c.want) << c.forward << " " << c.mouth << " " << c.nearest;
    }
}

TEST_F(AttackWatchers, ChanceFlagHoldsChanceRemarksUntilTheLastToucherChanges) {
    match.place(0, 9, 0.0f, 400.0f);
    match.the_ball().pos_z() = 400.0f;
    forward(0, 400);
    put_f32(MatchState::team(1) + ref_ball_distance, 150.0f);
    put_u16(MatchState::team(1) + second_rear, static_cast<uint16_t>(-450));
    list_entry(1, ball_order, 0, 3, 100.0f);
    run(fn::check_carrier_near_goal, carrier());
    EXPECT_EQ(frames_log(1), Lines{"set(8026BE70)"});
    EXPECT_EQ(u32(chance_slot), 0u);
    EXPECT_EQ(u16(cue_flags) & 0x1, 0x1);

    // While the flag stands a new chance watch waits silently.
    run(fn::check_carrier_near_goal, carrier());
    EXPECT_EQ(frames_log(20), Lines{});
    // A new last toucher clears it; the waiting watch then remarks (near the goal line: BE58).
    match.the_ball().pos_z() = 460.0f;
    put_u16(MatchState::team(1) + second_rear, static_cast<uint16_t>(-300));
    match.the_ball().last_touch() = MatchState::figure(0, 8);
    EXPECT_EQ(frames_log(1), Lines{"set(8026BE58)"});

    // Further from the goal than 200 (the opposing reference distance) nothing starts.
    clear_all();
    put_f32(MatchState::team(1) + ref_ball_distance, 200.5f);
    run(fn::check_carrier_near_goal, carrier());
    EXPECT_EQ(u32(chance_slot), 0u);
}

TEST_F(AttackWatchers, BeatenMarkerFromANegativeStartPoint) {
    match.place(0, 9, -20.0f, -100.0f).place(1, 4, -20.0f, -80.0f);
    list_entry(1, ball_order, 0, 4, 20.0f);
    distance_of(1, 4, 20.0f);
    forward(0, 199);
    EXPECT_EQ(run(fn::check_marker_ahead_of_carrier, carrier()), 0u);
    forward(0, 200);
    EXPECT_EQ(run(fn::check_marker_ahead_of_carrier, carrier()), 1u);
    const uint32_t n = u32(beat_marker_slot);
    ASSERT_NE(n, 0u);
    EXPECT_EQ(u32(n + 0x14), MatchState::figure(1, 4));
    EXPECT_EQ(static_cast<int16_t>(u16(n + 0x0E)), -100);
    EXPECT_EQ(static_cast<int16_t>(u16(n + 0x10)), -20);
    EXPECT_EQ(u16(n + 0x12), 20u);
    // Still goalwards of his start and the marker behind him: beaten (the start point read as
    // the negative point it was; read unsigned it would lie behind the carrier).
    EXPECT_EQ(frames_log(1), Lines{});
    match.place(0, 9, -20.0f, -70.0f);
    EXPECT_EQ(frames_log(1), Lines{"set(8026BD60)"});
    EXPECT_EQ(u32(beat_marker_slot), 0u);

    // A marker off to the side of the way to goal starts no watch.
    match.place(0, 9, -20.0f, -100.0f).place(1, 4, -60.0f, -120.0f);
    run(fn::start_beat_marker_watch, carrier(), MatchState::figure(1, 4));
    EXPECT_EQ(u32(beat_marker_slot), 0u);
}

TEST_F(AttackWatchers, KickBackTurnsIntoTheAdvanceWatchInPlace) {
    const uint32_t kicker = carrier();
    const uint32_t mate = MatchState::figure(0, 8);
    match.place(0, 9, 0.0f, 300.0f).place(0, 8, 100.0f, 300.0f);
    forward(0, 300);
    list_entry(1, window_order, 0, 4, 0.0f);
    distance_of(1, 4, 20.0f);
    list_entry(0, ball_order, 0, 8, 30.0f);
    put_f64(us::match::s49::ram::kick_back_angle.addr, 1.0);
    put_f32(MatchState::team(0) + ref_ball_distance, 600.0f);
    run(fn::check_deep_attack_marker, mate);
    const uint32_t n = u32(deep_attack_slot);
    ASSERT_NE(n, 0u);
    EXPECT_EQ(u32(n + 0x14), mate);

    // Until the kick nothing happens; the kick to the side turns the node into the advance watch.
    EXPECT_EQ(frames_log(3), Lines{});
    put_u16(kicker + action_id, 6);
    frames(1);
    EXPECT_EQ(u32(deep_attack_slot), n);
    EXPECT_EQ(u32(n), fn::watch_deep_attack_advance.addr.vram);
    EXPECT_EQ(u16(n + 0x1C), 1u);
    EXPECT_EQ(f32(n + 0x10), 600.0f);
    EXPECT_EQ(u32(n + 0x14), MatchState::team(0));
    EXPECT_EQ(u32(n + 0x18), kicker);
    EXPECT_EQ(frames_log(15), Lines{});
    EXPECT_EQ(frames_log(1), Lines{"set(8026BE4C)"});
    EXPECT_EQ(u32(deep_attack_slot), 0u);
    EXPECT_EQ(u16(cue_flags) & 0x1, 0x1);

    // With the chance flag set the advance ends in silence; a ball farther from the own goal
    // than at the kick ends it at once.
    run(fn::check_deep_attack_marker, mate);
    frames(1);
    EXPECT_EQ(frames_log(16), Lines{});
    EXPECT_EQ(u32(deep_attack_slot), 0u);
    put_u16(cue_flags, 0);
    run(fn::check_deep_attack_marker, mate);
    frames(1);
    put_f32(MatchState::team(0) + ref_ball_distance, 600.5f);
    EXPECT_EQ(frames_log(1), Lines{});
    EXPECT_EQ(u32(deep_attack_slot), 0u);
}

TEST_F(AttackWatchers, LongPossessionRemarksAfter90AndEvery150) {
    logged(fn::remark_player_stamina, "stamina", true, 0);
    logged(fn::request_long_possession_line, "line", true, 1);
    const std::string stamina = "stamina(" + hex(carrier()) + ")", line = "line(" + hex(MatchState::team(0)) + ")";
    forward(0, 100);
    put_u32(long_possession_slot, run(fn::add_possession_watcher, fn::watch_long_possession.addr.vram));
    EXPECT_EQ(frames_log(89), Lines{});
    EXPECT_EQ(frames_log(1), (Lines{stamina, line, "pause(15)"}));
    EXPECT_EQ(u16(stored_team), 0u);
    EXPECT_EQ(frames_log(149), Lines{});
    EXPECT_EQ(frames_log(1), (Lines{line, "pause(15)"}));

    // The stop bit and a ball beyond 250 both start the count again.
    frames(100);
    put_u32(ball_flags, 0x40);
    frames(1);
    put_u32(ball_flags, 0);
    EXPECT_EQ(frames_log(149), Lines{});
    EXPECT_EQ(frames_log(1), (Lines{line, "pause(15)"}));
    frames(100);
    forward(0, 251);
    frames(1);
    forward(0, 250);
    EXPECT_EQ(frames_log(149), Lines{});
    // A line not queued is not followed by the pause.
    answer("line", 0);
    EXPECT_EQ(frames_log(1), Lines{line});

    // The ball lost: the watcher ends and empties its slot.
    match.the_ball().possessor() = 0;
    frames(1);
    EXPECT_EQ(u32(long_possession_slot), 0u);
}

TEST_F(AttackWatchers, IdleControllersOnlyInSetUps4To7) {
    for (uint32_t k = 0; k < 4; k++) {
        put_u32(MatchState::control(k) + 0x38, 0);
    }
    put_u32(MatchState::control(0) + 0x38, carrier());
    action_of(0, 9, 3);
    put_u8(layout, 3);
    run(fn::start_idle_control_watch);
    const uint32_t n = u32(idle_slot);
    ASSERT_NE(n, 0u);
    EXPECT_EQ(frames_log(1000), Lines{});
    EXPECT_EQ(u16(n + 0x0C), 1000u);

    clear_all();
    put_u8(layout, 7);
    run(fn::start_idle_control_watch);
    EXPECT_EQ(frames_log(900), Lines{});
    EXPECT_EQ(frames_log(1), Lines{"allowed(8026BDB0)"});
    EXPECT_EQ(u16(u32(idle_slot) + 0x0E), 1u);
    // While the remark stands the long-possession and close-marking watches hold still.
    list_entry(1, ball_order, 0, 4, 10.0f);
    distance_of(1, 4, 10.0f);
    run(fn::check_carrier_closely_marked, carrier());
    frames(120);
    EXPECT_NE(u32(close_marking_slot), 0u);
    // A controlled figure running another action clears the count and the remark, and the
    // close-marking watch, long past its 90 runs, speaks in the same walk.
    action_of(0, 9, 4);
    EXPECT_EQ(frames_log(1), Lines{"set(8026BD68)"});
    EXPECT_EQ(u16(u32(idle_slot) + 0x0C), 0u);
    EXPECT_EQ(u16(u32(idle_slot) + 0x0E), 0u);
}

} // namespace
