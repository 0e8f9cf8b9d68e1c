// The featured player's event tallies: the capped count, the common resolution step over play
// phases, a staged kick watcher keeping its node, the flagged watches that run once at a time,
// the out-of-position count and the direct tallies.
#include <gtest/gtest.h>

#include "../../match_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;

constexpr uint32_t tallies = 0x80135FD0, marked = 0x80135FD4, flags = 0x80135FD8, counts = 0x80135FDC;
constexpr uint32_t match_mode = 0x80130854, scene_mode = 0x800A0860;
constexpr uint32_t node = 0x80700F00; // a watcher node of the test's own
constexpr uint32_t pass_target = 0x802DBCCC, stoppage_a = 0x801A6D78, stoppage_b = 0x801A6D7C;
constexpr uint32_t presentation = 0x80271ECC, role_table = 0x8009FCC0;

class FeaturedTallies : public us_test::MatchTest {
protected:
    FeaturedTallies() {
        run(fn::clear_event_tallies);
        put_u32(tallies, fp);
        put_u8(match_mode, 5);
        put_u8(scene_mode, 0);
        for (uint32_t i = 0; i < 32; i += 4) {
            put_u32(node + i, 0);
        }
    }
    uint8_t count(uint32_t k) const { return u8(counts + k); }
    // The tallies that are not 0, as {index, count}.
    std::vector<std::pair<uint32_t, uint32_t>> counted() const {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (uint32_t k = 0; k < 72; k++) {
            if (count(k) != 0) {
                out.emplace_back(k, count(k));
            }
        }
        return out;
    }
    void reset_counts() {
        for (uint32_t k = 0; k < 72; k++) {
            put_u8(counts + k, 0);
        }
    }

    const uint32_t fp = MatchState::figure(0, 5);
    const uint32_t mate = MatchState::figure(0, 6);
    const uint32_t opponent = MatchState::figure(1, 3);
    uint32_t opposing = 0;
    support::RoutineStub opposing_stub{fn::get_opposing_ball_player,
                                       [this](uint8_t*, recomp_context* c) { c->r2 = opposing; }};
    support::RoutineStub unlink{fn::unlink_list_node};
    support::RoutineStub add{fn::add_possession_watcher, [](uint8_t*, recomp_context* c) { c->r2 = node; }};
};

TEST_F(FeaturedTallies, CountStopsAt255AndABadIndexEndsTheProgram) {
    put_u8(counts + 9, 254);
    EXPECT_EQ(run(fn::bump_event_tally, 9u), 255u);
    EXPECT_EQ(run(fn::bump_event_tally, 9u), 256u);
    EXPECT_EQ(count(9), 255u);
    EXPECT_EQ(run(fn::bump_event_tally, 71u), 1u);
    EXPECT_FATAL(run(fn::bump_event_tally, 72u), 1, "bump_event_tally");
}

TEST_F(FeaturedTallies, ResolutionOverPhasesAndTheBallPlayer) {
    struct Case {
        const char* name;
        uint8_t phase;
        uint32_t player;
        int tally; // -1: none
        bool ends;
    } const cases[] = {
        {"restart phase 2", 2, 0, 13, true}, {"restart phase 4", 4, 0, 13, true}, {"restart phase 8", 8, 0, 13, true},
        {"phase 3 ends", 3, 0, -1, true},    {"nobody yet", 0, 0, -1, false},    {"opponent", 0, 1, 11, true},
        {"team-mate", 0, 2, 12, true},       {"himself", 0, 3, -1, true},
    };
    for (const Case& c : cases) {
        reset_counts();
        const size_t ends = unlink.call_count();
        put_u8(scene_mode, c.phase);
        put_u32(node + 0x18, fp);
        opposing = c.player == 1 ? opponent : c.player == 2 ? mate : c.player == 3 ? fp : 0;
        run(fn::resolve_possession_watch, node, 11u, 13u, 12u);
        EXPECT_EQ(unlink.call_count() - ends, c.ends ? 1u : 0u) << c.name;
        if (c.tally < 0) {
            EXPECT_TRUE(counted().empty()) << c.name;
        } else {
            EXPECT_EQ(counted(), (std::vector<std::pair<uint32_t, uint32_t>>{{c.tally, 1}})) << c.name;
        }
    }
}

TEST_F(FeaturedTallies, StagedKickWatcherKeepsItsNode) {
    // A kick nobody holds: the opponent's touch hands the node on to the next stage.
    put_u32(node + 0x18, fp);
    put_u16(node + 0x0C, 0);
    put_u16(node + 0x1C, 17);
    put_u32(MatchState::ball + 0x84, 0);
    put_u16(MatchState::ball + 0xE0, 1);
    opposing = opponent;
    run(fn::watch_featured_kick_f, node);
    EXPECT_EQ(u32(node), fn::watch_opponent_after_kick.addr.vram);
    EXPECT_EQ(u32(node + 0x18), opponent);
    EXPECT_EQ(u16(node + 0x0C), 1u);
    EXPECT_EQ(u16(node + 0x1C), 17u);
    // The next stage ran at once and counted the touch.
    EXPECT_EQ(count(19), 1u);
    // With the ball held by the opponents' first figure it is tally 20; another opponent 21.
    for (const auto& [holder, k] : {std::pair{MatchState::figure(1, 0), 20u}, std::pair{opponent, 21u}}) {
        reset_counts();
        put_u32(node + 0x18, fp);
        put_u32(MatchState::ball + 0x84, holder);
        opposing = holder;
        run(fn::watch_featured_kick_f, node);
        EXPECT_EQ(counted(), (std::vector<std::pair<uint32_t, uint32_t>>{{k, 1}}));
    }
    // Phase 10 and the restart phases.
    for (const auto& [phase, k] : {std::pair{uint8_t{10}, 17u}, std::pair{uint8_t{2}, 22u}, std::pair{uint8_t{3}, 22u}}) {
        reset_counts();
        put_u8(scene_mode, phase);
        run(fn::watch_featured_kick_f, node);
        EXPECT_EQ(counted(), (std::vector<std::pair<uint32_t, uint32_t>>{{k, 1}})) << int{phase};
    }
}

TEST_F(FeaturedTallies, FlaggedWatchIsNeverStartedTwice) {
    run(fn::start_featured_possession_watch, fp);
    EXPECT_EQ(add.call_count(), 1u);
    EXPECT_EQ(u32(flags), 0x1u);
    run(fn::start_featured_possession_watch, fp);
    EXPECT_EQ(add.call_count(), 1u);
    // Its end clears the bit; a refused node sets none.
    put_u8(scene_mode, 1);
    put_u32(node + 0x18, fp);
    run(fn::watch_featured_possession, node);
    EXPECT_EQ(u32(flags), 0u);
    add.does([](uint8_t*, recomp_context* c) { c->r2 = 0; });
    put_u8(scene_mode, 0);
    run(fn::start_featured_possession_watch, fp);
    EXPECT_EQ(u32(flags), 0u);
    // Another player, another mode: no watch.
    run(fn::start_featured_possession_watch, mate);
    put_u8(match_mode, 4);
    run(fn::start_featured_possession_watch, fp);
    EXPECT_EQ(add.call_count(), 2u);
}

TEST_F(FeaturedTallies, PossessionKeptLongThenLost) {
    put_u32(node + 0x18, fp);
    match.give_ball(0, 5);
    put_u32(MatchState::ball + 0xA4, 0);
    for (int i = 0; i < 152; i++) {
        run(fn::watch_featured_possession, node);
    }
    EXPECT_EQ(count(46), 1u);
    EXPECT_EQ(unlink.call_count(), 0u);
    match.give_ball(1, 3);
    run(fn::watch_featured_possession, node);
    EXPECT_EQ(count(0), 1u);
    EXPECT_EQ(count(46), 1u);
    EXPECT_EQ(count(47), 1u);
    EXPECT_EQ(unlink.call_count(), 1u);
}

TEST_F(FeaturedTallies, OutOfPositionCountsAfter630FramesThenEvery30) {
    const us::match_figure f = match.fig(0, 5);
    f.control_flags() = 0x1;
    put_u16(MatchState::team(0) + 0xE88, 0);
    f.target_distance() = 150.0f;
    put_u8(counts + 68, 255);
    put_u8(scene_mode, 6); // a stoppage
    run(fn::watch_featured_position, node);
    put_u8(scene_mode, 0);
    int first = -1;
    std::vector<int> at;
    for (int frame = 1; frame <= 700; frame++) {
        run(fn::watch_featured_position, node);
        if (u8(counts + 68) != (at.size() + 255) % 256) {
            at.push_back(frame);
            if (first < 0) {
                first = frame;
            }
        }
    }
    ASSERT_GE(at.size(), 3u);
    EXPECT_EQ(at[0], 630);
    EXPECT_EQ(at[1], 660);
    EXPECT_EQ(at[2], 690);
    EXPECT_EQ(u8(counts + 68), 2u); // it wrapped past 255
    // Back near his place the count starts again.
    f.target_distance() = 100.0f;
    run(fn::watch_featured_position, node);
    EXPECT_EQ(static_cast<int32_t>(u32(node + 0x0C)), 0);
    // With the team in possession the role's kind picks the measure: along z for 0x480.
    put_u16(MatchState::team(0) + 0xE88, 1);
    const uint8_t role = u8(match.fig(0, 5).position_record() + 0x05);
    put_u16(role_table + 2 * role, 0x80);
    f.target_distance() = 500.0f;
    f.pos_z() = 10.0f;
    f.target_z() = 60;
    run(fn::watch_featured_position, node);
    EXPECT_EQ(static_cast<int32_t>(u32(node + 0x0C)), 0);
}

TEST_F(FeaturedTallies, DirectTallies) {
    struct Case {
        const char* name;
        recomp::fn_addr routine;
        uint32_t a0, a1, a2;
        uint8_t phase, presentation;
        uint32_t pass, stop_a, stop_b;
        uint16_t ball_flags;
        std::vector<std::pair<uint32_t, uint32_t>> want;
    };
    const Case cases[] = {
        {"pass target", fn::tally_stoppage_on_pass_target, 0, 0, 0, 0, 0, fp, 0, 0, 0, {{26, 1}}},
        {"pass to another", fn::tally_stoppage_on_pass_target, 0, 0, 0, 0, 0, mate, 0, 0, 0, {}},
        {"foul won, phase 6, flag 4", fn::tally_foul_won, 0, 0, 0, 6, 0, 0, 0, fp, 0x6, {{31, 1}, {32, 1}}},
        {"foul won, phase 5, flag 2", fn::tally_foul_won, 0, 0, 0, 5, 0, 0, 0, fp, 0x2, {{29, 1}, {30, 1}}},
        {"foul won, phase 9", fn::tally_foul_won, 0, 0, 0, 9, 0, 0, 0, fp, 0, {{33, 1}}},
        {"foul on another", fn::tally_foul_won, 0, 0, 0, 6, 0, 0, 0, mate, 0x4, {}},
        {"stoppage by the other side", fn::tally_stoppage_other_side, 0, 0, 0, 0, 0, 0, opponent, 0, 0, {{57, 1}}},
        {"stoppage by a team-mate", fn::tally_stoppage_other_side, 0, 0, 0, 0, 0, 0, mate, 0, 0, {}},
        {"stoppage by him", fn::tally_stoppage_by_featured, 0, 0, 0, 0, 0, 0, fp, 0, 0, {{39, 1}}},
        {"take, bit 1", fn::tally_possession_take, fp, 0, 0, 0, 0x1, 0, 0, 0, 0, {{55, 1}}},
        {"take, bits 6", fn::tally_possession_take, fp, 0, 0, 0, 0x4, 0, 0, 0, 0, {{54, 1}}},
        {"take, no bits", fn::tally_possession_take, fp, 0, 0, 0, 0, 0, 0, 0, 0, {}},
        {"taken from him", fn::tally_possession_take, opponent, fp, 0, 0, 0, 0, 0, 0, 0, {{61, 1}}},
        {"contest lost strongly", fn::tally_contest, opponent, fp, 96, 0, 0, 0, 0, 0, 0, {{65, 1}}},
        {"contest lost weakly", fn::tally_contest, opponent, fp, 95, 0, 0, 0, 0, 0, 0, {}},
        {"contest won strongly", fn::tally_contest, fp, opponent, 96, 0, 0, 0, 0, 0, 0, {{67, 1}}},
        {"contest won", fn::tally_contest, fp, opponent, 10, 0, 0, 0, 0, 0, 0, {{66, 1}}},
    };
    for (const Case& c : cases) {
        reset_counts();
        put_u8(scene_mode, c.phase);
        put_u8(presentation, c.presentation);
        put_u32(pass_target, c.pass);
        put_u32(stoppage_a, c.stop_a);
        put_u32(stoppage_b, c.stop_b);
        put_u16(MatchState::ball + 0xCE, c.ball_flags);
        run(c.routine, c.a0, c.a1, c.a2);
        EXPECT_EQ(counted(), c.want) << c.name;
    }
    // The stoppage tallies count only in match mode 5.
    reset_counts();
    put_u8(match_mode, 4);
    put_u32(stoppage_a, fp);
    run(fn::tally_stoppage_by_featured);
    EXPECT_TRUE(counted().empty());
}

TEST_F(FeaturedTallies, MarkedKickAndInterceptionWatches) {
    put_u32(marked, opponent);
    put_u32(flags, 0x40);
    run(fn::start_marked_kick_watch, mate);
    EXPECT_EQ(add.call_count(), 0u);
    run(fn::start_marked_kick_watch, opponent);
    EXPECT_EQ(add.call_count(), 1u);
    // The pass reached the featured player: no tally, the mark is cleared.
    opposing = fp;
    run(fn::watch_marked_kick, node);
    EXPECT_TRUE(counted().empty());
    EXPECT_EQ(u32(marked), 0u);
    EXPECT_EQ(u32(flags), 0u);
    // Stopped play with nobody on the ball counts the marked kick.
    opposing = 0;
    put_u8(scene_mode, 4);
    run(fn::watch_marked_kick_b, node);
    EXPECT_EQ(count(36), 1u);
    // Interceptions: an opponent's kick the featured player takes.
    put_u8(scene_mode, 0);
    run(fn::start_interception_watch, mate);
    EXPECT_EQ(add.call_count(), 1u);
    run(fn::start_interception_watch_b, opponent);
    EXPECT_EQ(add.call_count(), 2u);
    opposing = fp;
    run(fn::watch_interception, node);
    run(fn::watch_interception_b, node);
    EXPECT_EQ(count(38), 1u);
    EXPECT_EQ(count(37), 1u);
}

} // namespace
