// The team in possession: its phase dispatch, the runners, strikers, short option and the
// forward option.
#include "team_test.hpp"

namespace team_test {
namespace {

using calls = std::vector<std::string>;

// Slot 6 of side 0 holds the ball, with the ball line at midfield. Tests that need another holder
// or line overwrite these before the run.
class TeamInPossession : public TeamTest {
protected:
    TeamInPossession() {
        match.give_ball(0, 6);
        team(0).ball_forward_z() = 0;
    }
    void set_runner_count(uint8_t mode, int8_t count) {
        team(0).team_mode() = mode;
        // The table has one signed byte for each team mode, so a negative count is stored as its
        // two's complement byte.
        put_u8(ram::runner_counts.addr + mode, static_cast<uint8_t>(count));
    }
    uint32_t behaviours_with(uint8_t code) const {
        uint32_t n = 0;
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            n += fig(0, k).behaviour() == code ? 1 : 0;
        }
        return n;
    }
};

// Stubs the routines below the possession step, so a test sees which ones a restart phase reaches
// and in what order, while any change to a figure must come from the dispatch itself.
class PhaseDispatch : public TeamInPossession {
protected:
    PhaseDispatch() {
        // The order of this table matters: ByRestartPhase fetches the "end_restart" stub by its
        // position, 11.
        const std::pair<recomp::fn_addr, const char*> named[] = {
            {fn::assign_special_receiver, "special"},
            {fn::run_open_play_attack, "attack"},
            {fn::flag_forward_option, "forward_option"},
            {fn::clear_behaviours_for_kick_off, "kick_off"},
            {fn::set_throw_in_targets, "throw_in_targets"},
            {fn::set_behaviour_for_roles, "roles"},
            {fn::enlist_random_forward_runner, "enlist"},
            {fn::send_forward_runners, "runners"},
            {fn::keep_designated_runner, "designated"},
            {fn::assign_short_option, "short_option"},
            {fn::apply_width_flags, "width"},
            {fn::end_restart_phase_when_clear, "end_restart"},
            {fn::position_corner_attack, "corner"},
            {fn::position_free_kick_attack, "free_kick"},
            {fn::position_penalty_attack, "penalty"},
            {fn::keep_players_clear_of_spot, "clear_of_spot"},
        };
        for (const auto& [f, name] : named) {
            log.add(f, name);
        }
    }
    // The scene mode and the restart phase are separate words, and both are written for each call
    // since the dispatch compares them. The result holds only the calls made by this run.
    calls dispatch(uint8_t restart, uint8_t scene) {
        const size_t before = log.log().size();
        put_u8(ram::match_scene_mode.addr, scene);
        ram::restart_phase(rdram) = restart;
        run(fn::run_team_possession_step, MatchState::team(0));
        return {log.log().begin() + static_cast<std::ptrdiff_t>(before), log.log().end()};
    }
    support::CallLog log;
};

// The phase picks the branch, and a scene mode of 0 then returns the stored phase to 0, so {2, 0}
// makes the full throw-in calls and leaves 0. Phase 9 takes the penalty branch only with flag
// 0x100 or 0x100000 set; without them it falls back to the role behaviours.
TEST_F(PhaseDispatch, ByRestartPhase) {
    const calls throw_in = {"special", "throw_in_targets", "roles", "enlist", "runners", "designated", "short_option", "width"};
    const struct {
        uint8_t restart;
        uint8_t scene;
        uint32_t penalty_flags;
        calls expected;
        uint8_t restart_after;
    } cases[] = {
        {0, 0, 0, {"special", "attack", "forward_option"}, 0},
        {1, 1, 0, {"special", "kick_off"}, 1},
        {2, 2, 0, throw_in, 2},
        {2, 0, 0, throw_in, 0},
        {3, 3, 0, {"special"}, 3},
        {3, 0, 0, {"special"}, 0},
        {5, 0, 0, {"special"}, 0},
        {8, 8, 0, {"special"}, 8},
        {8, 0, 0, {"special"}, 0},
        {4, 4, 0, {"special", "end_restart", "corner"}, 4},
        {6, 6, 0, {"special", "end_restart", "free_kick"}, 6},
        {7, 7, 0, {"special", "end_restart", "free_kick"}, 7},
        {9, 9, 0x100, {"special", "penalty", "clear_of_spot"}, 9},
        {9, 0, 0x100000, {"special", "penalty", "clear_of_spot"}, 0},
        {9, 9, 0, {"special", "roles"}, 9},
        {10, 10, 0, {"special", "roles"}, 10},
        {11, 11, 0, {"special"}, 11},
        {12, 12, 0, {"special"}, 12},
        {13, 13, 0, {"special"}, 13},
        {14, 14, 0, {"special", "roles"}, 14},
        {15, 15, 0, {"special"}, 15},
        {16, 16, 0, {"special"}, 16},
    };
    put_u32(ram::free_kick_distance.addr, 90);
    for (const auto& c : cases) {
        // Behaviour 3 is planted on all figures so that a dispatch which writes one itself is
        // noticed.
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            fig(0, k).behaviour() = 3;
        }
        // Bit 0 is set in each case as a bystander: when the penalty flags are cleared on the way
        // back to scene 0, it has to survive.
        match_flags(c.penalty_flags | 0x1);
        EXPECT_EQ(dispatch(c.restart, c.scene), c.expected) << int{c.restart} << " " << int{c.scene};
        EXPECT_EQ(ram::restart_phase(rdram), c.restart_after) << int{c.restart} << " " << int{c.scene};
        EXPECT_EQ(behaviours_with(3), us::pitch_slots) << "the players keep their behaviours";
        if (c.restart == 9 && c.penalty_flags != 0) {
            EXPECT_EQ(u32(ram::restart_state_addr + 0x20), c.scene == 0 ? 0x1u : (c.penalty_flags | 0x1));
        }
    }
    // The free kicks' distance is the word less 20; the corner's 344.
    const auto& end = log.stub(11).calls();
    EXPECT_EQ(static_cast<int32_t>(end[0].arg(0)), 344);
    EXPECT_EQ(static_cast<int32_t>(end[1].arg(0)), 70);
}

// The two words hold the receivers' figure addresses, and both figures get behaviour 27. The last
// part returns to phase 0, where flag 0x40 on the ball leaves out the open-play attack but not the
// forward option.
TEST_F(PhaseDispatch, ThrowInReceiversAndTheRestartFlagOfTheOpenPlayStep) {
    put_u32(ram::restart_state_addr + 0x10, addr(0, 7));
    put_u32(ram::restart_state_addr + 0x14, addr(0, 3));
    dispatch(2, 2);
    EXPECT_EQ(fig(0, 7).behaviour(), 27);
    EXPECT_EQ(fig(0, 3).behaviour(), 27);
    EXPECT_EQ(fig(0, 3).control_flags(), 0x100);
    ball().flags_b() = 0x40;
    EXPECT_EQ(dispatch(0, 0), (calls{"special", "forward_option"}));
}

// The team in possession's wait after a goal is over once its own step brings the count to 300
// (match mode 5) or 450, or past it: the other team's step may be the one that brings the shared
// count to the number.
TEST_F(PhaseDispatch, TheWaitAfterAGoalIsOverOnceTheCountReachesOrPassesItsNumber) {
    for (const auto& [mode, limit] : {std::pair{uint8_t{5}, uint16_t{300}}, {uint8_t{0}, uint16_t{450}}}) {
        put_u8(us::kernel::ram::match_mode.addr, mode);
        // Two short of the limit, so the first step stops one below it (298 to 299 in mode 5) and
        // must not set bit 0x200, while the second lands on it and must.
        ram::goal_counter(rdram) = static_cast<uint16_t>(limit - 2);
        team(0).flags_ea4() = 0;
        dispatch(10, 10);
        EXPECT_EQ(team(0).flags_ea4() & 0x200, 0u) << limit;
        dispatch(10, 10);
        EXPECT_EQ(ram::goal_counter(rdram), limit);
        EXPECT_EQ(team(0).flags_ea4() & 0x200, 0x200u) << limit;
        // The count brought to the number by the other team: this team's next step passes it.
        ram::goal_counter(rdram) = limit;
        team(0).flags_ea4() = 0;
        dispatch(10, 10);
        EXPECT_EQ(team(0).flags_ea4() & 0x200, 0x200u) << "the count passed " << limit;
    }
    // Mode 5's number is not the friendly's: at 300 a friendly's wait goes on.
    ram::goal_counter(rdram) = 299;
    team(0).flags_ea4() = 0;
    dispatch(10, 10);
    EXPECT_EQ(team(0).flags_ea4() & 0x200, 0u);
}

// Figure a gets 94 only while the timer is below 30; figure b gets 101 at both 29 and 30. Being
// the team's designated figure spares a player, as slot 10 shows in the fourth case. The planted 3
// means that the dispatch left him alone.
TEST_F(PhaseDispatch, CornerRolesSpareTheTeamsNamedFigures) {
    put_u32(ram::corner_role_figure_a.addr, addr(0, 9));
    put_u32(ram::corner_role_figure_b.addr, addr(0, 10));
    const struct {
        uint16_t timer;
        uint32_t named;
        uint16_t kept_back;
        uint8_t a_code;
        uint8_t b_code;
    } cases[] = {
        {29, 0, 0, 94, 101}, {30, 0, 0, 3, 101}, {27, 0, 0x3, 3, 101}, {0, addr(0, 10), 0, 94, 3}, {0, 0, 0x200, 3, 101},
    };
    for (const auto& c : cases) {
        fig(0, 9).behaviour() = 3;
        fig(0, 10).behaviour() = 3;
        fig(0, 9).control_flags() = c.kept_back;
        // A kept_back of 0x3 is not a figure flag but the sign to set the team's timing bits, so
        // the flag just written to slot 9 is taken off again below. With the timer at 27 those
        // bits alone hold figure a back. The value 0x200 stays on the figure itself.
        team(0).timing_bits() = c.kept_back == 0x3 ? 3 : 0;
        if (c.kept_back == 0x3) {
            fig(0, 9).control_flags() = 0;
        }
        team(0).designated_figure() = c.named;
        put_u16(ram::tracking_counter.addr, c.timer);
        dispatch(4, 4);
        EXPECT_EQ(fig(0, 9).behaviour(), c.a_code) << c.timer;
        EXPECT_EQ(fig(0, 10).behaviour(), c.b_code) << c.timer;
    }
}

// The list starts at byte 0xE80 and an entry of 0 is empty. Slot 9 asks twice and is listed once,
// slot 8 fills the second place, and slot 10 finds the list full. A listed runner's place is
// stored in whole units, 33.7 becoming 33; a refused one keeps an anchor of 0.
TEST_F(TeamInPossession, ForwardRunnersNeverTwiceNorBeyondTheCount) {
    set_runner_count(1, 5); // 5 - 1 - 2 = two runners
    const struct {
        uint32_t slot;
        float z;
        uint8_t entries[3];
    } cases[] = {
        {9, -10.0f, {9, 0, 0}}, {9, -10.0f, {9, 0, 0}}, {8, 289.0f, {9, 8, 0}}, {10, 0.0f, {9, 8, 0}},
    };
    for (const auto& c : cases) {
        match.place(0, c.slot, 33.7f, c.z);
        run(fn::enlist_forward_runner, addr(0, c.slot));
        for (uint32_t i = 0; i < 3; i++) {
            EXPECT_EQ(team(0).byte(0xE80 + i), c.entries[i]) << c.slot << " " << i;
        }
    }
    EXPECT_EQ(fig(0, 8).anchor_z(), 289);
    EXPECT_EQ(fig(0, 8).anchor_x(), 33);
    EXPECT_EQ(fig(0, 10).anchor_z(), 0) << "not listed";

    team(0).byte(0xE80) = 0;
    // One unit farther than the 289 accepted for slot 8, with the first entry emptied so that a
    // full list cannot be the reason for the refusal.
    match.place(0, 7, 0.0f, 290.0f);
    run(fn::enlist_forward_runner, addr(0, 7));
    EXPECT_EQ(team(0).byte(0xE80), 0) << "too far forward";
    set_runner_count(4, 5);
    run(fn::enlist_forward_runner, addr(0, 9));
    EXPECT_EQ(team(0).byte(0xE80), 0) << "neither strategy 1 nor a forward runner's role";
    // Outside strategy 1 the position flag 0x80 and the entry in the role table, set together, let
    // slot 9 in. The same call was refused just before.
    position(0, 9).flags() = 0x80;
    put_u8(ram::runner_roles.addr + 9, 1);
    run(fn::enlist_forward_runner, addr(0, 9));
    EXPECT_EQ(team(0).byte(0xE80), 9);
}

// The count is the table's number less 3: 6 gives 3 and 9 gives 6. Where that leaves nothing, mode
// 1 still sends one runner (3 gives 1, and so does -5), while mode 5 sends none. Timing bit 1
// takes the single fallback runner away from mode 1 as well.
TEST_F(TeamInPossession, RunnerCountFallsBackToOneOrNone) {
    const struct {
        uint8_t mode;
        int8_t table;
        uint16_t timing;
        uint32_t expected;
    } cases[] = {{1, 6, 0, 3}, {1, 4, 0, 1}, {1, 3, 0, 1}, {5, 3, 0, 0}, {5, 9, 0, 6}, {1, 3, 1, 0}, {1, -5, 0, 1}};
    for (const auto& c : cases) {
        set_runner_count(c.mode, c.table);
        team(0).timing_bits() = c.timing;
        EXPECT_EQ(run(fn::count_forward_runners, MatchState::team(0)), c.expected) << int{c.mode} << " " << int{c.table};
    }
}

// Code 46 is the striker and 17 the wide option. Modes 0 and 3 name a striker, modes 2 and 3 an
// option, mode 5 neither.
TEST_F(TeamInPossession, StrikersByStrategy) {
    ball_at(0.0f, 0.0f);
    ball().last_touch() = addr(0, 6);
    const struct {
        uint8_t mode;
        uint32_t strikers;
        uint32_t options;
        bool named;
    } cases[] = {{0, 1, 0, true}, {5, 0, 0, false}, {2, 0, 1, false}, {3, 1, 1, true}};
    for (const auto& c : cases) {
        for (uint32_t k = 0; k < us::pitch_slots; k++) {
            fig(0, k).behaviour() = 3;
            fig(0, k).control_flags() = 0;
        }
        team(0).team_mode() = c.mode;
        // Set beforehand, because the run is expected to clear it when no striker is named and to
        // leave it standing when one is.
        team(0).flags_ea4() = 0x80;
        run(fn::assign_strikers, MatchState::team(0));
        EXPECT_EQ(behaviours_with(46), c.strikers) << int{c.mode};
        EXPECT_EQ(behaviours_with(17), c.options) << int{c.mode};
        EXPECT_EQ((team(0).flags_ea4() & 0x80) != 0, c.named) << int{c.mode};
    }
    // These two checks read what the last case, mode 3, left on the figures, so that case has to
    // stay last.
    EXPECT_EQ(fig(0, 9).behaviour(), 46) << "strategy 3's striker mask 0x700 takes slot 9, nearest the ball's x";
    EXPECT_EQ(fig(0, 5).behaviour(), 17) << "and the wide option of its own search";
    // A deep last toucher names no striker.
    position(0, 6).flags() = 3;
    team(0).team_mode() = 0;
    fig(0, 10).behaviour() = 3;
    fig(0, 10).control_flags() = 0;
    run(fn::assign_strikers, MatchState::team(0));
    EXPECT_EQ(fig(0, 10).behaviour(), 3);
}

TEST_F(TeamInPossession, ShortOptionNeedsABallPlayer) {
    support::CallLog log;
    log.add(fn::set_behaviour_for_roles, "roles");
    RoutineStub chooser{fn::choose_short_option};
    team(0).team_mode() = 12;
    // Holder, named figure and last toucher are all cleared, because any one left in place could
    // still supply a ball player.
    ball().possessor() = 0;
    ball().named_figure(0) = 0;
    ball().last_touch() = 0;
    team(0).ball_forward_z() = -400;
    run(fn::run_open_play_attack, MatchState::team(0));
    EXPECT_EQ(chooser.call_count(), 0u);
    EXPECT_EQ(team(0).wide_player(), 0u);
    // The build-up took the branch of a non-defender.
    ASSERT_GE(log.stub(0).calls().size(), 2u);
    EXPECT_EQ(log.stub(0).calls()[1].arg(1), 6u);
    EXPECT_EQ(log.stub(0).calls()[1].arg(2), 10u);
}

// The higher key wins. Slot 4 at x 200 is across the pitch from the ball player at -75 and is
// chosen; at -100 he is on the ball player's own side and slot 7 is taken. The third case changes
// only slot 3's flags to 2, and that moves the choice from slot 7 to slot 3.
TEST_F(TeamInPossession, ShortOptionKeyPrefersTheFarSideAndTheWidestGap) {
    // The ball player in slot 6 (x -75); slots 1-7 are listed (10 - 2 - 1 entries).
    // Keys: far side 0x40000000, role 5 0x20000000, role 4 0x10000000, flags 2 0x08000000.
    const struct {
        float slot4_x;
        uint8_t slot3_flags;
        uint32_t expected;
    } cases[] = {{200.0f, 0, 4}, {-100.0f, 0, 7}, {-100.0f, 2, 3}};
    for (const auto& c : cases) {
        match.place(0, 4, c.slot4_x, -350.0f);
        position(0, 3).flags() = c.slot3_flags;
        team(0).wide_player() = 0;
        EXPECT_EQ(run(fn::choose_short_option, addr(0, 6), ram::short_option_list), addr(0, c.expected));
    }
    // Only the formation's count changes here, to 9, and the same call must now stop with a fatal
    // error that names the routine instead of returning a figure.
    put_u8(ram::formation_counts.addr + MatchState::default_formation, 9);
    EXPECT_FATAL(run(fn::choose_short_option, addr(0, 6), ram::short_option_list), 1, "choose_short_option");
}

TEST_F(TeamInPossession, ForwardOptionOnlyEverySixtyFourthFrame) {
    put_f64(ram::attack_direction_limit.addr, 1.0);
    const uint32_t first = u16(team(0).distance_list());
    // The list is ordered by distance in 8-byte entries, each starting with the slot. Slot 6 has
    // the ball and cannot be his own option, so the second entry is used when he comes first.
    const uint32_t flagged = first == 6 ? u16(team(0).distance_list() + 8) : first;
    fig(0, flagged).target_angle() = 0.0f;
    put_u16(ram::restart_state_addr + 0x28, 1);
    // 128 is twice 64, while 63 and 65 lie just either side of a multiple. On the right frame the
    // 0x200 planted in flags_c8 is replaced by 0x100 rather than joined by it, and the figure's
    // mark becomes 2.
    for (const auto& [frame, option] : {std::pair{uint16_t{63}, false}, {uint16_t{65}, false}, {uint16_t{128}, true}}) {
        fig(0, flagged).flags_c8() = 0x200;
        ram::match_frame_counter(rdram) = frame;
        run(fn::flag_forward_option, MatchState::team(0));
        EXPECT_EQ(fig(0, flagged).flags_c8(), option ? 0x100u : 0x200u) << frame;
        EXPECT_EQ(fig(0, flagged).mark(), option ? 2 : 0) << frame;
    }
    fig(0, flagged).mark() = 0;
    fig(0, flagged).flags_c8() = 0;
    // The frame counter is still at 128 from the last case, so the ball line of 265 is what stops
    // the option here.
    team(0).ball_forward_z() = 265;
    run(fn::flag_forward_option, MatchState::team(0));
    EXPECT_EQ(fig(0, flagged).flags_c8(), 0u) << "too far forward";
}

} // namespace
} // namespace team_test
