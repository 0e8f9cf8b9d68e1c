// The team step's order of work: frozen teams, the strategy period, the ball line, both
// branches with their restart and loose-ball steps, and the marking snapshot's clock.
#include <cmath>

#include "team_test.hpp"

namespace team_test {
namespace {

// The bit of flags_ea4 that asks for a marking snapshot; the step that saves one clears it again.
constexpr uint32_t snapshot_due = 0x400000;

// Replaces the routines the step calls with logged stubs, so a step can be read as a list of short
// names. get_team_forward_z has a stub of its own, because its result is needed for the ball line,
// and so it does not show up in the expected lists.
class PositioningStep : public TeamTest {
protected:
    PositioningStep() {
        const std::pair<recomp::fn_addr, const char*> named[] = {
            {fn::clear_team_frame_marks, "marks"},
            {fn::reset_team_block_ec8, "period_end"},
            {fn::update_team_ball_bearing, "bearing"},
            {fn::measure_team_players_to_ball, "measure"},
            {fn::sort_float_keyed_pairs, "sort"},
            {fn::order_team_players_by_position, "order"},
            {fn::build_team_facing_list, "towards_ball"},
            {fn::assign_default_behaviours, "defaults"},
            {fn::set_up_taking_team_restart, "restart_taking"},
            {fn::choose_loose_ball_chaser_in_possession, "chaser"},
            {fn::run_team_possession_step, "in_possession"},
            {fn::set_up_defending_team_restart, "restart_other"},
            {fn::choose_loose_ball_challenger, "challenger"},
            {fn::set_team_line_factors, "line_factors"},
            {fn::run_team_phase_step, "without_ball"},
            {fn::save_marking_snapshot, "snapshot"},
        };
        for (const auto& [f, name] : named) {
            log.add(f, name);
        }
    }

    std::vector<std::string> step(uint32_t side) {
        // The log grows over the whole test, so the size before the run marks where this step's
        // own calls begin.
        const size_t before = log.log().size();
        run(fn::update_team_positioning, MatchState::team(side));
        return {log.log().begin() + static_cast<std::ptrdiff_t>(before), log.log().end()};
    }

    support::CallLog log;
    int32_t forward_z_arg = 0;
    RoutineStub forward_z{fn::get_team_forward_z, [this](uint8_t* rdram, recomp_context* ctx) {
                              // The second argument, cut to a signed 16-bit value: a ball z of
                              // -70000 arrives as -4464.
                              forward_z_arg = static_cast<int16_t>(ctx->r5);
                              team_forward_z(rdram, ctx);
                          }};
};

using calls = std::vector<std::string>;
// The calls shared by the unfrozen steps in the order test. "period_end" is absent because it is
// made only when a strategy period runs out, and then it comes second, right after "marks".
const calls head = {"marks", "bearing", "measure", "sort", "order", "towards_ball", "defaults"};
calls with_head(std::initializer_list<const char*> tail) {
    calls c = head;
    c.insert(c.end(), tail.begin(), tail.end());
    return c;
}

// The chaser and the challenger are sought only when nobody holds the ball and no restart is due;
// a due restart puts the set-up call in their place. Each case writes all four inputs, so nothing
// is left over from the case before.
TEST_F(PositioningStep, CallOrderByPossessionRestartAndLooseBall) {
    const struct {
        const char* name;
        bool possession;
        bool restart_due;
        bool possessor;
        uint8_t phase;
        calls expected;
    } cases[] = {
        {"possession, loose in play", true, false, false, 0, with_head({"chaser", "in_possession"})},
        {"possession, held", true, false, true, 0, with_head({"in_possession"})},
        {"possession, restart", true, true, false, 4, with_head({"restart_taking", "in_possession"})},
        {"without, loose in play", false, false, false, 0,
         with_head({"challenger", "line_factors", "without_ball"})},
        {"without, held", false, false, true, 0, with_head({"line_factors", "without_ball"})},
        {"without, restart", false, true, false, 2, with_head({"restart_other", "line_factors", "without_ball"})},
    };
    for (const auto& c : cases) {
        team(0).possession() = c.possession ? 1 : 0;
        team(0).flags_ea4() = c.restart_due ? 0x4u : 0u;
        ball().possessor() = c.possessor ? addr(0, 9) : 0u;
        match.phase(c.phase);
        EXPECT_EQ(step(0), c.expected) << c.name;
    }
}

// A frozen team still gets its ball line. The ball's z of 600 is limited to 509 and turned round
// for side 1, giving -509, and the step ends before the players are measured.
TEST_F(PositioningStep, FrozenTeamStopsAfterTheBearing) {
    team(1).match_word() |= us::team_side::frozen::mask;
    ball_at(0.0f, 600.0f);
    EXPECT_EQ(step(1), (calls{"marks", "bearing"}));
    EXPECT_EQ(forward_z.call_count(), 1u);
    EXPECT_EQ(team(1).ball_forward_z(), -509);
}

// Both conditions are needed: 75 frames in mode 8 and 100 frames in mode 7 end nothing. At the end
// only bit 0x40 leaves the match word (0x41 becomes 0x1), the tactic code returns to 0 and the
// slot to 255, which means none.
TEST_F(PositioningStep, StrategyPeriodEndsAt76FramesOfStrategy8) {
    const struct {
        uint8_t mode;
        uint16_t period;
        bool ends;
    } cases[] = {{8, 76, true}, {8, 200, true}, {8, 75, false}, {7, 100, false}};
    for (const auto& c : cases) {
        const us::team_record t = team(0);
        t.team_mode() = c.mode;
        t.tactic_age() = c.period;
        t.match_word() = 0x41;
        t.tactic_code() = 5;
        t.tactic_slot() = 3;
        const calls got = step(0);
        // The second call is "bearing" when the period goes on, so this index is valid either way.
        EXPECT_EQ(got[1] == "period_end", c.ends) << int{c.mode} << " " << c.period;
        EXPECT_EQ(t.match_word(), c.ends ? 0x1u : 0x41u);
        EXPECT_EQ(t.tactic_code(), c.ends ? 0 : 5);
        EXPECT_EQ(t.tactic_slot(), c.ends ? 255 : 3);
    }
}

// In phase 0 the ball's z is cut towards zero (-123.9 gives -123); in phases 2 and 4 the restart
// spot is used and the ball ignored. The stored line changes sign for side 1 and is then held
// within 509 either way: -520 for side 1 becomes 520 and is stored as 509. The wrapped -4464 ends
// at -509.
TEST_F(PositioningStep, BallLineFromTheBallInOpenPlayAndTheRestartSpotOtherwise) {
    const struct {
        uint8_t phase;
        float ball_z;
        int16_t spot_z;
        uint32_t side;
        int32_t arg;
        int16_t stored;
    } cases[] = {
        {0, 123.9f, 40, 0, 123, 123},   {0, -123.9f, 40, 1, -123, 123}, {0, 600.5f, 40, 0, 600, 509},
        {0, 600.5f, 40, 1, 600, -509},  {0, -70000.0f, 0, 0, -70000 + 65536, -509},
        {4, 300.0f, -480, 0, -480, -480}, {2, 300.0f, -520, 1, -520, 509},
    };
    for (const auto& c : cases) {
        match.phase(c.phase);
        ball().pos_z() = c.ball_z;
        ball().restart_z() = c.spot_z;
        step(c.side);
        EXPECT_EQ(forward_z_arg, c.arg) << c.ball_z << " " << int{c.phase};
        EXPECT_EQ(team(c.side).ball_forward_z(), c.stored) << c.ball_z << " " << int{c.phase};
    }
}

// Both teams' steps see one clock word, so only the team without the ball may advance it. From 29
// the first step gives 30 and no request, the second gives 31 and sets the bit, and the third
// saves, clearing clock and bit. The count then starts again at 1.
TEST_F(PositioningStep, SnapshotClockRunsOnlyForTheTeamWithoutTheBall) {
    ball().possessor() = addr(0, 9);
    team(0).possession() = 1;
    team(1).possession() = 0;
    ram::snapshot_clock(rdram) = 29;
    step(0);
    EXPECT_EQ(ram::snapshot_clock(rdram), 29) << "the team in possession leaves the clock";
    step(1);
    EXPECT_EQ(ram::snapshot_clock(rdram), 30);
    EXPECT_EQ(team(1).flags_ea4() & snapshot_due, 0u);
    step(1);
    EXPECT_EQ(ram::snapshot_clock(rdram), 31);
    EXPECT_NE(team(1).flags_ea4() & snapshot_due, 0u);
    const calls saved = step(1);
    EXPECT_EQ(saved.back(), "snapshot");
    EXPECT_EQ(ram::snapshot_clock(rdram), 0);
    EXPECT_EQ(team(1).flags_ea4() & snapshot_due, 0u);
    EXPECT_NE(step(1).back(), "snapshot");
    EXPECT_EQ(ram::snapshot_clock(rdram), 1);
}

} // namespace
} // namespace team_test
