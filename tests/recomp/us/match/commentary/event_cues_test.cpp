// The event cue entry points, each request by its condition; the empty entry points; and the
// slots of the play watchers with the task list full, cleared, or naming no node.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "play_watchers_test.hpp"

namespace {

using namespace commentary_test;

// Fixture for cue requests made straight from an event. It gives the ball to side 0's figure 9 and
// stands stubs in for the geometry routines, so a test picks the distance or rectangle answer by
// writing a field, runs one entry point and compares take() with the lines it expects. Watchers
// started here use the real task list, which the slot test fills, clears and walks.
class EventCues : public PlayWatchers {
protected:
    EventCues() { match.give_ball(0, 9); }
    // The stub reads this field at the time of the call, so a row's set_up can change it after
    // construction. The answer goes back in f0 because it is a float; the rectangle answer below
    // is an integer and goes in r2.
    float mouth = 0.0f;
    support::RoutineStub mouth_stub{fn::get_distance_to_axis_segment, [this](uint8_t*, recomp_context* c) { c->f0.fl = mouth; }};
    uint32_t rect = 0;
    support::RoutineStub rect_stub{fn::classify_point_against_side_rect, [this](uint8_t*, recomp_context* c) { c->r2 = rect; }};
    // No handler: it only counts calls and keeps their arguments. Its calls are checked through
    // calls() and not through take().
    support::RoutineStub checked{fn::submit_cue_id_spaced_default};
};

// The rows share one match state and run in order. "support far" keeps the forward position 0 set
// by the row before it, "facing the ball" keeps ball direction 0, and "area, outside" keeps kick
// type 3, so moving a row can change its result. Limits are tested from both sides: support at
// 99.5 asks for 8026BD38 and at 100.0 for 8026BD48; goal approach at 400.0 only names the figure,
// at 399.5 it asks for the set.
TEST_F(EventCues, EachEntryPointRequestsByItsCondition) {
    const uint32_t f = MatchState::figure(0, 9), mate = MatchState::figure(0, 8), other = MatchState::figure(1, 5);
    struct Case {
        const char* what;
        std::function<void()> set_up;
        recomp::fn_addr routine;
        uint32_t a0, a1;
        Lines want;
    } const cases[] = {
        {"support behind halfway", [this] { forward(0, -1); }, fn::request_support_cue, f, 0, {}},
        {"support close", [this] { forward(0, 0), list_entry(0, ball_order, 1, 8, 99.5f); }, fn::request_support_cue, f, 0,
         {"set(8026BD38)"}},
        {"support far", [this] { list_entry(0, ball_order, 1, 8, 100.0f); }, fn::request_support_cue, f, 0, {"set(8026BD48)"}},
        {"facing at the limit", [this, f] { put_f32(f + 0x48, 1.2217305f), match.the_ball().direction() = 0.0f; },
         fn::request_facing_ball_cue, f, 0, {"set(8026BF7C)"}},
        {"facing the ball", [this, f] { put_f32(f + 0x48, 1.2f); }, fn::request_facing_ball_cue, f, 0, {"set(8026BF74)"}},
        {"same team", [] {}, fn::request_team_change_cue, f, mate, {}},
        {"team change", [] {}, fn::request_team_change_cue, f, other, {"set(8026BFC4)"}},
        {"player and team", [] {}, fn::request_player_and_team_cue, other, 0, {"set(8026C028)"}},
        {"area, not a ground kick", [this] { put_u16(kick_type, 2), rect = 1; }, fn::request_last_touch_area_cue, 0, 0, {}},
        {"area, inside", [this] { put_u16(kick_type, 3), rect = 0; }, fn::request_last_touch_area_cue, 0, 0, {}},
        {"area, outside", [this] { rect = 1; }, fn::request_last_touch_area_cue, 0, 0, {"set(8026BE38)"}},
        {"goal approach far", [this] { mouth = 400.0f; }, fn::request_goal_approach_cue, f, 0, {"name(" + hex(f) + ")"}},
        {"goal approach near", [this] { mouth = 399.5f; }, fn::request_goal_approach_cue, f, 0, {"set(8026C008)"}},
        {"cue 1860", [] {}, fn::submit_cue_1860, 0, 0, {"cue(1860)"}},
        {"set BD88", [] {}, fn::request_cue_record_8026bd88, 0, 0, {"set(8026BD88)"}},
        {"set BE30", [] {}, fn::request_keeper_far_out_cue, 0, 0, {"set(8026BE30)"}},
        {"set BE84", [] {}, fn::raise_interception_cue_near, 0, 0, {"set(8026BE84)"}},
        {"set BF64", [] {}, fn::raise_keeper_catch_cue, 0, 0, {"set(8026BF64)"}},
        {"set BF6C", [] {}, fn::raise_keeper_parry_cue, 0, 0, {"set(8026BF6C)"}},
        {"set C1C8", [] {}, fn::raise_keeper_catch_cue_b, 0, 0, {"set(8026C1C8)"}},
        {"set C128", [] {}, fn::request_cue_record_8026c128, 0, 0, {"allowed(8026C128)"}},
    };
    for (const Case& c : cases) {
        // Both flag words are cleared before set_up, so a bit found afterwards was raised by this
        // row's routine and not left by an earlier one.
        put_u32(state_flags_b, 0);
        put_u16(cue_flags, 0);
        c.set_up();
        run(c.routine, c.a0, c.a1);
        EXPECT_EQ(take(), c.want) << c.what;
        // These rows also write state that the log does not show. They are found by their text, so
        // renaming a row in the table without renaming it here drops its extra check without any
        // failure.
        if (std::string(c.what) == "team change") {
            EXPECT_EQ(u32(state_flags_b), 0x4000u);
        } else if (std::string(c.what) == "same team") {
            EXPECT_EQ(u32(state_flags_b), 0u);
        } else if (std::string(c.what) == "goal approach near") {
            EXPECT_EQ(u32(0x8026E3C8), f);
            EXPECT_EQ(u16(cue_flags), 0x4000u);
        } else if (std::string(c.what) == "player and team") {
            // The team comes from the figure passed in: figure 5 of side 1 stores 1, although side
            // 0 has the ball.
            EXPECT_EQ(u16(stored_team), 1u);
        }
    }
    run(fn::submit_cue_1638_checked);
    ASSERT_EQ(checked.call_count(), 1u);
    EXPECT_EQ(checked.calls()[0].arg(0), 1638u);
}

// The toggle remembers its last answer between calls, so three calls in a row speak, stay silent
// and speak again. The side counts are two neighbouring halfwords, 0x8026E3E4 for side 0 and
// 0x8026E3E6 for side 1.
TEST_F(EventCues, NameToggleAndSideEvents) {
    const uint32_t f = MatchState::figure(0, 9);
    const Lines name{"name(" + hex(f) + ")"};
    run(fn::toggle_player_name_cue, f);
    EXPECT_EQ(take(), name);
    run(fn::toggle_player_name_cue, f);
    EXPECT_EQ(take(), Lines{});
    run(fn::toggle_player_name_cue, f);
    EXPECT_EQ(take(), name);

    // With a possessor the side's count goes up; the coin leaves out the remark.
    put_u16(step_random, 0);
    run(fn::count_side_events, MatchState::figure(1, 5));
    EXPECT_EQ(take(), Lines{});
    put_u16(step_random, 2);
    // Any nonzero value would do: it shows that the remark clears the stored name.
    put_u16(stored_name, 55);
    run(fn::count_side_events, MatchState::figure(1, 5));
    EXPECT_EQ(take(), Lines{"allowed(8026C1D0)"});
    EXPECT_EQ(u16(stored_name), 0u);
    // Two calls, two counts: the first one was counted too, though its coin of 0 kept the remark
    // back.
    EXPECT_EQ(u16(0x8026E3E6), 2u);
    EXPECT_EQ(u16(0x8026E3E4), 0u);
    // Without one, only the opposing team's named figure lets it count.
    match.the_ball().possessor() = 0;
    run(fn::count_side_events, MatchState::figure(1, 5));
    // Still 2, because the ball has no possessor and side 0 has no receiver yet. Naming side 0's
    // figure 3 below lets the same call count to 3.
    EXPECT_EQ(u16(0x8026E3E6), 2u);
    put_u32(MatchState::team(0) + receiver, MatchState::figure(0, 3));
    run(fn::count_side_events, MatchState::figure(1, 5));
    EXPECT_EQ(u16(0x8026E3E6), 3u);
}

TEST_F(EventCues, EmptyEntryPointsChangeNothing) {
    // Start address and length in bytes of each area that must stay as it was.
    const std::vector<std::pair<uint32_t, uint32_t>> areas = {{state_block, state_bytes + 14},
                                                              {0x801DCD00, 0x498},
                                                              {MatchState::ball, 272},
                                                              {remark_flags, 4}};
    const auto snapshot = [&]() {
        std::vector<uint8_t> out;
        for (const auto& area : areas) {
            for (uint32_t i = 0; i < area.second; i++) {
                out.push_back(u8(area.first + i));
            }
        }
        return out;
    };
    // Started before the snapshot, so the comparison also covers the state this start leaves
    // behind.
    run(fn::start_idle_control_watch);
    const std::vector<uint8_t> before = snapshot();
    for (recomp::fn_addr e : {fn::action_setup_hook_a.addr, fn::action_setup_hook_b.addr, fn::do_nothing_in_match_logic.addr,
                              fn::empty_trigger_a.addr, fn::empty_trigger_b.addr, fn::empty_trigger_c.addr, fn::empty_trigger_d.addr}) {
        run(e);
    }
    // The result is read from r2. Putting 9 there first shows that the 0 is written by the routine
    // and is not a leftover; the second routine needs its own 9 because the first one has just
    // cleared it.
    ctx.r2 = 9;
    EXPECT_EQ(run(fn::return_no_trigger), 0u);
    ctx.r2 = 9;
    EXPECT_EQ(run(fn::return_zero_in_cue_triggers), 0u);
    // One comparison at the end covers all the calls above, so a failure does not tell which
    // routine wrote.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(take(), Lines{});
}

TEST_F(EventCues, SlotsWithAFullListAfterClearingAndNamingNoNode) {
    // A full list: the check leaves the slot at 0, and the next event starts the watcher.
    support::RoutineStub filler(recomp::fn_addr{0x801C0000});
    // Twenty tasks take every node of the pool, so the next start gets 0 instead of a node.
    for (uint32_t i = 0; i < 20; i++) {
        run(fn::append_to_cue_list, 0x801C0000u);
    }
    match.the_ball().pos_x() = 250.0f;
    forward(0, 400);
    run(fn::check_carrier_out_wide, MatchState::figure(0, 9));
    EXPECT_EQ(u32(wide_run_slot), 0u);
    // With one node freed, the new watcher can only land in that one, which makes the expected
    // slot value exact.
    run(fn::unlink_list_node, node(6));
    run(fn::check_carrier_out_wide, MatchState::figure(0, 9));
    EXPECT_EQ(u32(wide_run_slot), node(6));

    // After a period end's clearing no slot names a node.
    run(fn::clear_cue_tasks);
    run(fn::start_idle_control_watch);
    run(fn::start_loose_ball_watch);
    run(fn::remember_corner_taker);
    run(fn::clear_cue_tasks);
    run(fn::clear_block_8026e37c);
    for (uint32_t a = state_block; a < 0x8026E3C0; a += 4) {
        EXPECT_EQ(u32(a), 0u) << std::hex << a;
    }

    // A slot naming an address outside the pool ends the program, naming the routine.
    put_u32(counter_slot, 0x80100000);
    // The message names unlink_list_node, since the bad address is caught where the old node is
    // being ended. The two cases below are caught in the watcher itself and carry its name.
    EXPECT_FATAL(run(fn::start_counter_attack_watch), 1, "unlink_list_node");
    const uint32_t n = run(fn::add_possession_watcher, fn::watch_long_possession.addr.vram);
    // Inside the pool but 4 bytes past the start of a 32-byte node: being in range is not enough,
    // the address must be a node's start.
    put_u32(idle_slot, node(3) + 4);
    EXPECT_FATAL(run(fn::watch_long_possession, n), 1, "watch_long_possession");
    // Put back to 0 so that the walk in frames(3) does not meet this bad slot before the one under
    // test.
    put_u32(idle_slot, 0);
    // The first address after node 19, one step past the last valid one.
    put_u32(loose_ball_slot, task_pool + 32 * 20);
    run(fn::append_to_cue_list, fn::watch_goal_kick_cues.addr.vram);
    put_u32(restart_team_word, MatchState::team(1));
    EXPECT_FATAL(frames(3), 1, "watch_goal_kick_cues");
}

} // namespace
