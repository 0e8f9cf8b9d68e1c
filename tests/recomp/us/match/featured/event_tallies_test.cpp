// The featured player's event tallies: the capped count, the common resolution step over play
// phases, a staged kick watcher keeping its node, the flagged watches that run once at a time,
// the out-of-position count and the direct tallies.
#include <gtest/gtest.h>

#include <bit>

#include "../../match_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;

// The word at tallies holds the featured player's figure, and counts holds one byte per tally.
// Each bit used in flags stands for a watch that is running: 0x1 possession, 0x2 return, 0x4
// window, 0x10 target run, 0x40 approach. marked holds the opponent an approach was started on,
// and is cleared together with bit 0x40 when that watch ends.
constexpr uint32_t tallies = us::ram::event_tallies_addr, marked = 0x80135FD4, flags = 0x80135FD8,
                   counts = us::expansion::ram::item_values;
// Mode 5 is the one in which the tallies are expected to count; the tests use 4 as the mode that
// must count nothing. The scene mode is the play phase, with 0 for the ball in play.
constexpr uint32_t match_mode = us::kernel::ram::match_mode.addr, scene_mode = us::kernel::ram::match_scene_mode.addr;
// Word 0 of a node is the routine to run next, so a stage change shows there. The later fields
// change meaning with the watch: +0x0C is a team stamp in the return watch but a frame count in
// the position watch, and +0x18 often holds the player being followed.
constexpr uint32_t node = 0x80700F00; // a watcher node of the test's own
// The two stoppage figures are not interchangeable: the foul tallies are tested through
// stoppage_b, while the stoppage and target-run tallies are tested through stoppage_a.
constexpr uint32_t pass_target = us::match::ram::assist_candidate.addr,
                   stoppage_a = us::match::ram::scene_focus_figure.addr,
                   stoppage_b = us::match::ram::concerned_figure.addr;
constexpr uint32_t presentation = 0x80271ECC, role_table = us::match::ram::position_flags_by_index.addr;

// Base fixture: mode 5, ball in play, side 0's figure 5 as the featured player, and stubs in place
// of the list routines. The watch routines are called directly, one call standing for one frame,
// and the tests read the results from the tally bytes, the flags and the stub call counts.
class FeaturedTallies : public us_test::MatchTest {
protected:
    FeaturedTallies() {
        // The clear comes before the featured player is stored, so whatever it resets cannot take
        // the pointer away again.
        run(fn::clear_event_tallies);
        put_u32(tallies, fp);
        put_u8(match_mode, 5);
        put_u8(scene_mode, 0);
        // Zeroes the node's 32 bytes, offsets 0x00 to 0x1F, so the frame counters and stamps start
        // from 0 in each test.
        for (uint32_t i = 0; i < 32; i += 4) {
            put_u32(node + i, 0);
        }
    }
    uint8_t count(uint32_t k) const { return u8(counts + k); }
    // The tallies that are not 0, as {index, count}.
    std::vector<std::pair<uint32_t, uint32_t>> counted() const {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        // 72 tallies, indices 0 to 71, the same bound the counting routine enforces.
        for (uint32_t k = 0; k < 72; k++) {
            if (count(k) != 0) {
                out.emplace_back(k, count(k));
            }
        }
        return out;
    }
    // Needed between cases of one test, as the tallies add up over calls. It leaves the flags, the
    // mark and the node alone, so a case that depends on those has to set them itself.
    void reset_counts() {
        for (uint32_t k = 0; k < 72; k++) {
            put_u8(counts + k, 0);
        }
    }

    // Figures are named by side and slot. The featured player and the team-mate share side 0, and
    // the opponent is on side 1, which is what the watches tell apart.
    const uint32_t fp = MatchState::figure(0, 5);
    const uint32_t mate = MatchState::figure(0, 6);
    const uint32_t opponent = MatchState::figure(1, 3);
    // What the ball player lookup answers, 0 meaning nobody. The stub reads it on each call, so
    // assigning it changes the next frame's answer without installing a new stub.
    uint32_t opposing = 0;
    support::RoutineStub opposing_stub{fn::get_opposing_ball_player,
                                       [this](uint8_t*, recomp_context* c) { c->r2 = opposing; }};
    // A watch ends by unlinking its node, so this call count is how the tests see an end. The
    // count keeps growing through a test, hence the differences taken around single cases.
    support::RoutineStub unlink{fn::unlink_list_node};
    // Every started watch is given the same test node, so a test can look at what the start
    // routine wrote there. Answering 0 instead plays the case where no node is to be had.
    support::RoutineStub add{fn::add_possession_watcher, [](uint8_t*, recomp_context* c) { c->r2 = node; }};
};

TEST_F(FeaturedTallies, CountStopsAt255AndABadIndexEndsTheProgram) {
    // From 254 the first call stores 255 and returns 255. The second returns 256 while the byte
    // stays at 255, so the returned value is the sum before the cap and must not be taken for the
    // stored tally.
    put_u8(counts + 9, 254);
    EXPECT_EQ(run(fn::bump_event_tally, 9u), 255u);
    EXPECT_EQ(run(fn::bump_event_tally, 9u), 256u);
    EXPECT_EQ(count(9), 255u);
    // 71 is the last valid index; 72, one past it, must stop the program rather than write beyond
    // the table.
    EXPECT_EQ(run(fn::bump_event_tally, 71u), 1u);
    EXPECT_FATAL(run(fn::bump_event_tally, 72u), 1, "bump_event_tally");
}

TEST_F(FeaturedTallies, ResolutionOverPhasesAndTheBallPlayer) {
    // The player field is a code: 0 nobody, 1 the opponent, 2 the team-mate, 3 the featured player
    // himself. Phase 3 ends the watch without a tally, unlike phases 2, 4 and 8, and a watch in
    // play with nobody on the ball goes on.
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
        // The three numbers are the tallies to use for an opponent, a stoppage and a team-mate, in
        // that order. They are all different so that a swapped argument shows up as the wrong
        // index.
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
    // Starts at 0 so that the 1 expected afterwards can only be the stamp of the team in
    // possession, taken from the ball's +0xE0 during the hand-over.
    put_u16(node + 0x0C, 0);
    // An arbitrary value that must survive the stage change: the node is reused, not built anew,
    // so fields the next stage does not set keep what they had.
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
        // The hand-over replaced the player in the node with the opponent, so he has to be put
        // back before the first stage can run again.
        put_u32(node + 0x18, fp);
        // The holder decides the tally. With nobody holding the ball the same touch gave 19;
        // figure 0 of side 1 gives 20 and figure 3 gives 21.
        put_u32(MatchState::ball + 0x84, holder);
        opposing = holder;
        run(fn::watch_featured_kick_f, node);
        EXPECT_EQ(counted(), (std::vector<std::pair<uint32_t, uint32_t>>{{k, 1}}));
    }
    // Phase 10 and the restart phases.
    for (const auto& [phase, k] : {std::pair{uint8_t{10}, 17u}, std::pair{uint8_t{2}, 22u}, std::pair{uint8_t{3}, 22u}}) {
        reset_counts();
        // The stub still names the opponent as ball player and he still holds the ball, which in
        // play gave 21. Getting 17 or 22 instead shows that the phase is looked at before the
        // touch.
        put_u8(scene_mode, phase);
        run(fn::watch_featured_kick_f, node);
        EXPECT_EQ(counted(), (std::vector<std::pair<uint32_t, uint32_t>>{{k, 1}})) << int{phase};
    }
}

// Two results are checked together: the tally for how the kick ended (24 opponent, 23 team-mate,
// 25 stoppage) and whether a pass target watch is added. The second depends on the last toucher,
// who must be a team-mate other than the featured player.
TEST_F(FeaturedTallies, AKickAtGoalAddsThePassTargetWatchOnceResolved) {
    support::RoutineStub append{fn::append_to_cue_list};
    struct Case {
        const char* what;
        uint8_t phase;
        uint32_t player, last;
        uint32_t frames;
        int tally; // -1: none
        size_t appends;
    } const cases[] = {
        {"waiting for a touch adds nothing, however long", 0, 0, mate, 30, -1, 0},
        {"an opponent's touch after a team-mate's", 0, opponent, mate, 1, 24, 1},
        {"a team-mate's touch", 0, mate, mate, 1, 23, 1},
        {"a stoppage after a team-mate's touch", 2, 0, mate, 1, 25, 1},
        {"the featured player touched it last", 0, opponent, fp, 1, 24, 0},
        {"an opponent touched it last", 0, opponent, opponent, 1, 24, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_counts();
        const size_t appended = append.call_count();
        put_u8(scene_mode, c.phase);
        put_u32(node + 0x18, fp);
        // The ball's +0x88 is the last toucher, kept apart from the current ball player. An
        // opponent can be on the ball while the last touch is still a team-mate's, and that is a
        // case that adds the watch.
        put_u32(MatchState::ball + 0x88, c.last);
        opposing = c.player;
        // The waiting case runs 30 frames to show that no append builds up while the kick is
        // unresolved; the others resolve in a single frame.
        for (uint32_t k = 0; k < c.frames; k++) {
            run(fn::watch_kick_at_goal, node);
        }
        if (c.tally < 0) {
            EXPECT_TRUE(counted().empty());
        } else {
            EXPECT_EQ(counted(), (std::vector<std::pair<uint32_t, uint32_t>>{{c.tally, 1}}));
        }
        // Asserted rather than expected, since the next check reads the last recorded call and
        // there must be one.
        ASSERT_EQ(append.call_count() - appended, c.appends);
        if (c.appends != 0) {
            EXPECT_EQ(append.calls().back().arg(0), fn::watch_pass_target.addr.vram);
        }
    }
}

TEST_F(FeaturedTallies, FlaggedWatchIsNeverStartedTwice) {
    run(fn::start_featured_possession_watch, fp);
    EXPECT_EQ(add.call_count(), 1u);
    EXPECT_EQ(u32(flags), 0x1u);
    // Bit 0x1 is already set, so the second start must return before it asks for a node.
    run(fn::start_featured_possession_watch, fp);
    EXPECT_EQ(add.call_count(), 1u);
    // Its end clears the bit; a refused node sets none.
    put_u8(scene_mode, 1);
    put_u32(node + 0x18, fp);
    run(fn::watch_featured_possession, node);
    EXPECT_EQ(u32(flags), 0u);
    // The bit may only be set once a node has been obtained. Set without one, it would stay on
    // with no watch to clear it, and block every later start.
    add.does([](uint8_t*, recomp_context* c) { c->r2 = 0; });
    put_u8(scene_mode, 0);
    run(fn::start_featured_possession_watch, fp);
    EXPECT_EQ(u32(flags), 0u);
    // Another player, another mode: no watch.
    run(fn::start_featured_possession_watch, mate);
    put_u8(match_mode, 4);
    run(fn::start_featured_possession_watch, fp);
    // The two calls are the first start and the refused one. The team-mate and mode 4 are turned
    // away before a node is requested.
    EXPECT_EQ(add.call_count(), 2u);
}

TEST_F(FeaturedTallies, PossessionKeptLongThenLost) {
    put_u32(node + 0x18, fp);
    match.give_ball(0, 5);
    put_u32(MatchState::ball + 0xA4, 0);
    // Holding the ball for 152 frames passes the limit for tally 46 exactly once, and the watch
    // goes on, as it still has to see how the possession ends.
    for (int i = 0; i < 152; i++) {
        run(fn::watch_featured_possession, node);
    }
    EXPECT_EQ(count(46), 1u);
    EXPECT_EQ(unlink.call_count(), 0u);
    // Losing the ball to an opponent adds tallies 0 and 47 and ends the watch. Tally 46 stays at
    // 1, so the long possession is not counted a second time on the loss.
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
    // The team's +0xE88 is 0 while it does not have the ball. In that state the distance to the
    // target point alone decides: 150 counts as out of position and 100 as back in place.
    put_u16(MatchState::team(0) + 0xE88, 0);
    f.target_distance() = 150.0f;
    // Starting at 255 shows that this tally does not go through the capped count: the first
    // addition gives 0, and after three it reads 2.
    put_u8(counts + 68, 255);
    put_u8(scene_mode, 6); // a stoppage
    // A frame in a stoppage comes first, and the frame numbers expected below are counted from the
    // first frame in play after it.
    run(fn::watch_featured_position, node);
    put_u8(scene_mode, 0);
    int first = -1;
    std::vector<int> at;
    for (int frame = 1; frame <= 700; frame++) {
        run(fn::watch_featured_position, node);
        // Compares with the value the tally should have after the additions seen so far: 255 with
        // none recorded, then 0, 1 and 2. A difference means it moved in this frame, so the frame
        // is noted.
        if (u8(counts + 68) != (at.size() + 255) % 256) {
            at.push_back(frame);
            if (first < 0) {
                first = frame;
            }
        }
    }
    // 700 frames hold the additions at 630, 660 and 690; the next would fall at 720. The size is
    // asserted because the elements are indexed below.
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
    // The role table has two bytes per role, and 0x80 is one of the bits in 0x480. The straight
    // distance of 500 would count as out of position, but along z he is only 50 away (10 against
    // 60), so the frame count stays 0.
    put_u16(role_table + 2 * role, 0x80);
    f.target_distance() = 500.0f;
    f.pos_z() = 10.0f;
    f.target_z() = 60;
    run(fn::watch_featured_position, node);
    EXPECT_EQ(static_cast<int32_t>(u32(node + 0x0C)), 0);
}

TEST_F(FeaturedTallies, DirectTallies) {
    // Each row gives all the state the routines read, so nothing carries over from the row before.
    // For the possession take the arguments are the taker and the player he took it from; for the
    // contest they are the winner, the loser and the strength.
    struct Case {
        const char* name;
        recomp::fn_addr routine;
        uint32_t a0, a1, a2;
        uint8_t phase, presentation;
        uint32_t pass, stop_a, stop_b;
        uint16_t ball_flags;
        std::vector<std::pair<uint32_t, uint32_t>> want;
    };
    // Some rows sit on a limit. A contest lost counts from strength 96, and 95 gives nothing,
    // while a contest won counts either way: 66 when weak and 67 when strong. A foul can add two
    // tallies at once, such as 31 and 32 in phase 6 with ball flags 0x6.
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
    // A marked kick watch starts only for the player an approach has marked, so the team-mate is
    // turned away and the opponent accepted.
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
    // The mark and the flags are already 0 here, so this stage counts tally 36 without needing
    // either of them.
    run(fn::watch_marked_kick_b, node);
    EXPECT_EQ(count(36), 1u);
    // Interceptions: an opponent's kick the featured player takes.
    put_u8(scene_mode, 0);
    run(fn::start_interception_watch, mate);
    EXPECT_EQ(add.call_count(), 1u);
    // The kicker's side decides: the team-mate's kick started nothing, and the opponent's gets a
    // node.
    run(fn::start_interception_watch_b, opponent);
    EXPECT_EQ(add.call_count(), 2u);
    opposing = fp;
    // Both routines run with the featured player on the ball, and between them they add one to
    // each of tallies 37 and 38.
    run(fn::watch_interception, node);
    run(fn::watch_interception_b, node);
    EXPECT_EQ(count(38), 1u);
    EXPECT_EQ(count(37), 1u);
}

// ---- the return, approach, window and target-run watches

using Counts = std::vector<std::pair<uint32_t, uint32_t>>;

// Adds a second ball player lookup with its own answer, as some watches ask for the current ball
// player and others for the opposing one. A test has to set the one its routine asks.
class FeaturedWatches : public FeaturedTallies {
protected:
    FeaturedWatches() {
        for (uint32_t i = 0; i < 11; i++) {
            // Puts all eleven figures of side 0 far from the ball, so that only a figure a test
            // moves closer can be taken as near it.
            match.fig(0, i).ball_distance() = 500.0f;
        }
        put_u32(MatchState::ball + 0x84, 0);
    }
    uint32_t current = 0; // what get_current_ball_player answers
    support::RoutineStub current_stub{fn::get_current_ball_player,
                                      [this](uint8_t*, recomp_context* c) { c->r2 = current; }};
    uint32_t ended() const { return static_cast<uint32_t>(unlink.call_count()); }
};

TEST_F(FeaturedWatches, ReturnWatchStartsOnceAndStoresTheBallPlayer) {
    current = opponent;
    run(fn::start_return_watch, mate);
    // With bit 0x2 set the watch counts as running already. The three refusals each break one
    // condition: the wrong player, a running watch, and nobody on the ball.
    put_u32(flags, 0x2);
    run(fn::start_return_watch, fp);
    put_u32(flags, 0);
    current = 0;
    run(fn::start_return_watch, fp);
    EXPECT_EQ(add.call_count(), 0u);
    current = opponent;
    run(fn::start_return_watch, fp);
    ASSERT_EQ(add.call_count(), 1u);
    EXPECT_EQ(add.calls()[0].arg(0), fn::watch_return.addr.vram);
    EXPECT_EQ(u32(flags), 0x2u);
    // The ball player at the start is stored in the node, because the watch later has to tell him
    // from whoever has the ball next.
    EXPECT_EQ(u32(node + 0x14), opponent);
    // A refused node sets no bit.
    put_u32(flags, 0);
    add.does([](uint8_t*, recomp_context* c) { c->r2 = 0; });
    run(fn::start_return_watch, fp);
    EXPECT_EQ(u32(flags), 0u);
}

TEST_F(FeaturedWatches, ReturnWatchOverBallPlayersAndPhases) {
    // When the ball comes loose the watch goes on to its second stage only if the featured player
    // touched it last and the kick type is 31 or 4. The other loose cases end it. A return while
    // the window bit 0x4 is set adds tally 40 on top of 28.
    struct Case {
        const char* name;
        uint8_t phase;
        int current; // 0 none, 1 the stored one, 2 the featured player, 3 a team-mate
        uint32_t flag_bits;
        uint16_t kick_type;
        bool last_is_featured;
        Counts want;
        bool ends;
        uint32_t routine_after;
    };
    const uint32_t here = fn::watch_return.addr.vram, next = fn::watch_return_b.addr.vram;
    const Case cases[] = {
        {"stopped play", 3, 2, 0x2, 0, false, {}, true, here},
        {"still the stored player", 0, 1, 0x2, 0, false, {}, false, here},
        {"back to him", 0, 2, 0x2, 0, false, {{28, 1}}, true, here},
        {"back to him in a window", 0, 2, 0x6, 0, false, {{28, 1}, {40, 1}}, true, here},
        {"to a team-mate", 0, 3, 0x2, 0, false, {}, true, here},
        {"loose after his kick type 31", 0, 0, 0x2, 31, true, {}, false, next},
        {"loose after his kick type 4", 0, 0, 0x2, 4, true, {}, false, next},
        {"loose after another's kick", 0, 0, 0x2, 31, false, {}, true, here},
        {"loose after another kick type", 0, 0, 0x2, 5, true, {}, true, here},
    };
    for (const Case& c : cases) {
        reset_counts();
        const uint32_t before = ended();
        // The routine word is written again for each case, since a loose ball in an earlier one
        // may have moved the node to the second stage.
        put_u32(node, here);
        put_u32(node + 0x14, opponent);
        put_u32(flags, c.flag_bits);
        put_u8(scene_mode, c.phase);
        put_u16(MatchState::ball + 0xE0, 1);
        put_u16(MatchState::ball + 0xB0, c.kick_type);
        put_u32(MatchState::ball + 0x88, c.last_is_featured ? fp : mate);
        current = c.current == 1 ? opponent : c.current == 2 ? fp : c.current == 3 ? mate : 0;
        run(fn::watch_return, node);
        EXPECT_EQ(counted(), c.want) << c.name;
        EXPECT_EQ(ended() - before, c.ends ? 1u : 0u) << c.name;
        EXPECT_EQ(u32(node), c.routine_after) << c.name;
        // Only bit 0x2 is compared, because one case also sets 0x4 for the window watch.
        EXPECT_EQ(u32(flags) & 0x2, c.ends ? 0u : 0x2u) << c.name;
        if (c.routine_after == next) {
            EXPECT_EQ(u16(node + 0x0C), 1u) << c.name; // stamped with the team in possession
        }
    }
}

TEST_F(FeaturedWatches, ReturnWatchSecondStage) {
    // With the ball loose, the team in possession is compared with the stamp in the node. While
    // both are 1 the watch waits, even after an opponent's touch. Once the team is 0 the last
    // toucher decides: the featured player or a team-mate gives tally 28, an opponent gives
    // nothing.
    struct Case {
        const char* name;
        uint8_t phase;
        int current; // 0 none, 2 the featured player, 3 a team-mate, 4 an opponent
        uint16_t team_now;
        int last;    // 2 the featured player, 3 a team-mate, 4 an opponent
        Counts want;
        bool ends;
    };
    const Case cases[] = {
        {"stopped play", 4, 0, 1, 2, {}, true},
        {"he has it", 0, 2, 1, 2, {{28, 1}}, true},
        {"a team-mate has it", 0, 3, 1, 2, {{28, 1}}, true},
        {"an opponent has it", 0, 4, 1, 2, {}, true},
        {"loose, same team in possession", 0, 0, 1, 4, {}, false},
        {"loose, possession changed, his touch", 0, 0, 0, 2, {{28, 1}}, true},
        {"loose, possession changed, a team-mate's touch", 0, 0, 0, 3, {{28, 1}}, true},
        {"loose, possession changed, an opponent's touch", 0, 0, 0, 4, {}, true},
    };
    const auto who = [&](int k) { return k == 2 ? fp : k == 3 ? mate : k == 4 ? opponent : 0u; };
    for (const Case& c : cases) {
        reset_counts();
        const uint32_t before = ended();
        put_u32(flags, 0x2);
        put_u16(node + 0x0C, 1);
        put_u8(scene_mode, c.phase);
        put_u16(MatchState::ball + 0xE0, c.team_now);
        put_u32(MatchState::ball + 0x88, who(c.last));
        current = who(c.current);
        run(fn::watch_return_b, node);
        EXPECT_EQ(counted(), c.want) << c.name;
        EXPECT_EQ(ended() - before, c.ends ? 1u : 0u) << c.name;
        EXPECT_EQ(u32(flags), c.ends ? 0u : 0x2u) << c.name;
    }
}

TEST_F(FeaturedWatches, PlayersNearTheBallAreMarked) {
    // The near limit is strictly below 10: 9.9 marks and 10.0 does not. For other players, actions
    // 8, 13 and 14 widen it, so that 25 marks but 30 does not. The featured player's mark goes to
    // +0x0E and the others' to +0x10.
    struct Case {
        const char* name;
        uint32_t slot;
        float distance;
        uint16_t action;
        uint16_t featured_mark, other_mark;
    } const cases[] = {
        {"featured, close", 5, 9.9f, 0, 1, 0},   {"featured, at 10", 5, 10.0f, 0, 0, 0},
        {"other, close", 2, 9.0f, 0, 0, 1},      {"other, 25 running in (8)", 2, 25.0f, 8, 0, 1},
        {"other, 25 (13)", 2, 25.0f, 13, 0, 1}, {"other, 25 (14)", 2, 25.0f, 14, 0, 1},
        {"other, 25 (7)", 2, 25.0f, 7, 0, 0},   {"other, 30 (13)", 2, 30.0f, 13, 0, 0},
    };
    for (const Case& c : cases) {
        put_u16(node + 0x0E, 0);
        put_u16(node + 0x10, 0);
        const us::match_figure f = match.fig(0, c.slot);
        f.ball_distance() = c.distance;
        f.action_id() = c.action;
        run(fn::mark_players_near_ball, node);
        EXPECT_EQ(u16(node + 0x0E), c.featured_mark) << c.name;
        EXPECT_EQ(u16(node + 0x10), c.other_mark) << c.name;
        // Moved away again, so that this figure does not set a mark in the next case, which may
        // use another slot.
        f.ball_distance() = 500.0f;
    }
    // Only side 0's players count.
    match.fig(1, 2).ball_distance() = 1.0f;
    put_u16(node + 0x10, 0);
    run(fn::mark_players_near_ball, node);
    EXPECT_EQ(u16(node + 0x10), 0u);
}

class FeaturedApproach : public FeaturedWatches {
protected:
    FeaturedApproach() {
        // Round limits are written over the ones in memory: above 1.0 an approach may start, and
        // below 0.25 the opponent has been passed. The angles in the tests lie clearly on either
        // side of these.
        put_f64(us::match::s49::ram::approach_angle, 1.0);
        put_f64(us::match::s49::ram::approach_passed_angle, 0.25);
        match.give_ball(1, 3);
        match.fig(0, 5).ball_distance() = 20.0f;
        put_f32(MatchState::team(0) + 0xEB0, 0.0f);
    }
    void put_f64(uint32_t at, double v) {
        const auto bits = std::bit_cast<uint64_t>(v);
        // The high word goes to the lower address, the big-endian order in which the routines read
        // a double.
        put_u32(at, static_cast<uint32_t>(bits >> 32));
        put_u32(at + 4, static_cast<uint32_t>(bits));
    }
    void put_f32(uint32_t at, float v) { put_u32(at, std::bit_cast<uint32_t>(v)); }
    void angle_to_ball(float a) { match.fig(0, 5).ball_bearing() = a; }
};

TEST_F(FeaturedApproach, StartsOnlyClosingInOnTheOtherTeamsPossessor) {
    // A start needs all of these: the featured player, a distance that passes at 20 but not at 30,
    // the ball with the other side, and bit 0x40 clear. The angle is judged by size, so -1.5
    // starts it as 1.5 does.
    struct Case {
        const char* name;
        uint32_t figure;
        float distance, angle;
        uint32_t possessor_side;
        uint32_t flag_bits;
        bool starts;
    } const cases[] = {
        {"closing in", 0, 20.0f, 1.5f, 1, 0, true},        {"angle within the limit", 0, 20.0f, 0.9f, 1, 0, false},
        {"too far", 0, 30.0f, 1.5f, 1, 0, false},          {"own team's ball", 0, 20.0f, 1.5f, 0, 0, false},
        {"already watching", 0, 20.0f, 1.5f, 1, 0x40, false}, {"another player", 1, 20.0f, 1.5f, 1, 0, false},
        {"the other side of the angle", 0, 20.0f, -1.5f, 1, 0, true},
    };
    for (const Case& c : cases) {
        const size_t before = add.call_count();
        put_u32(flags, c.flag_bits);
        // Cleared first, so that finding the opponent there afterwards proves this start stored
        // him.
        put_u32(marked, 0);
        match.fig(0, 5).ball_distance() = c.distance;
        angle_to_ball(c.angle);
        match.give_ball(c.possessor_side, 3);
        run(fn::start_approach_watch, c.figure == 0 ? fp : mate);
        EXPECT_EQ(add.call_count() - before, c.starts ? 1u : 0u) << c.name;
        if (c.starts) {
            EXPECT_EQ(add.calls().back().arg(0), fn::watch_approach.addr.vram) << c.name;
            EXPECT_EQ(u32(flags), 0x40u) << c.name;
            EXPECT_EQ(u32(marked), opponent) << c.name;
        }
    }
}

TEST_F(FeaturedApproach, PassingThePossessorCountsThenWaitsForHisTouch) {
    // Still closing in: wait.
    put_u32(node, fn::watch_approach.addr.vram);
    put_u32(flags, 0x40);
    put_u32(marked, opponent);
    // 0.5 lies between the two limits: too small to start an approach, but not yet below 0.25, so
    // the running watch must stay in its first stage.
    angle_to_ball(0.5f);
    run(fn::watch_approach, node);
    EXPECT_EQ(u32(node), fn::watch_approach.addr.vram);
    // Past him: tally 34, and the end stage counts its first frame at once.
    angle_to_ball(0.2f);
    run(fn::watch_approach, node);
    EXPECT_EQ(counted(), (Counts{{34, 1}}));
    EXPECT_EQ(u32(node), fn::watch_approach_end.addr.vram);
    // The end stage ran within the same call, so its counter already reads 1. The loop below
    // therefore begins at 2 and brings it to 60 with 59 calls; the next call ends the watch.
    EXPECT_EQ(u16(node + 0x0E), 1u);
    // The end stage waits while the marked opponent is the last toucher, for 60 frames.
    for (int i = 2; i <= 60; i++) {
        run(fn::watch_approach_end, node);
    }
    EXPECT_EQ(ended(), 0u);
    run(fn::watch_approach_end, node);
    EXPECT_EQ(ended(), 1u);
    EXPECT_EQ(u32(marked), 0u);
    EXPECT_EQ(u32(flags), 0u);
    // A ball player appearing hands on without a tally; another toucher ends the end stage.
    reset_counts();
    put_u32(node, fn::watch_approach.addr.vram);
    put_u16(node + 0x0E, 0);
    put_u32(flags, 0x40);
    put_u32(marked, opponent);
    angle_to_ball(0.5f);
    opposing = mate;
    put_u32(MatchState::ball + 0x88, mate);
    run(fn::watch_approach, node);
    EXPECT_TRUE(counted().empty());
    // The total goes from 1 to 2 within a single call: the first stage hands on, and the end stage
    // finds that the last toucher is not the marked opponent and ends at once.
    EXPECT_EQ(ended(), 2u);
    EXPECT_EQ(u32(flags), 0u);
}

TEST_F(FeaturedWatches, WindowWatch) {
    // The window test answers by the figure it leaves out: with the featured player left out
    // `with_out`, with nobody left out `with_none`.
    uint32_t with_out = 1, with_none = 0;
    // r7 is the fourth argument, the figure to leave out, with 0 for nobody. The watch asks both
    // questions, so the stub needs two separate answers. A start needs with_out at 1 and with_none
    // at 0.
    support::RoutineStub window{fn::check_team_figure_in_angle_window, [&](uint8_t*, recomp_context* c) {
                                    c->r2 = c->r7 == 0 ? with_none : with_out;
                                }};
    match.give_ball(1, 3);
    run(fn::start_window_watch, fp);
    ASSERT_EQ(add.call_count(), 1u);
    EXPECT_EQ(add.calls()[0].arg(0), fn::watch_window.addr.vram);
    EXPECT_EQ(u32(flags), 0x4u);
    const support::RecordedCall& probe = window.calls()[0];
    EXPECT_EQ(probe.arg(0), fp);
    // Float arguments are compared as raw bits. The values are pi/2 and 5*pi/12, or 90 and 75
    // degrees.
    EXPECT_EQ(probe.arg(1), std::bit_cast<uint32_t>(1.5707964f));
    EXPECT_EQ(probe.arg(2), std::bit_cast<uint32_t>(1.3089969f));
    // Not again while it runs; not when a team-mate is in the window anyway.
    run(fn::start_window_watch, fp);
    // The bit from the first start is removed, otherwise it alone would refuse the next two starts
    // and the window answers would go untested.
    put_u32(flags, 0);
    with_none = 1;
    run(fn::start_window_watch, fp);
    with_none = 0;
    with_out = 0;
    run(fn::start_window_watch, fp);
    EXPECT_EQ(add.call_count(), 1u);

    // There are two ways out: some cases unlink the node at once, others only change its routine
    // to the end stage and leave bit 0x4 set until that stage runs. A routine_after of 0 stands
    // for the first way.
    struct Case {
        const char* name;
        uint8_t phase;
        int current; // 0 none, 1 the node's player, 3 a team-mate, 4 another opponent
        uint32_t out, none;
        Counts want;
        uint32_t routine_after; // 0: ended
    };
    const uint32_t here = fn::watch_window.addr.vram, finish = fn::end_window_watch.addr.vram;
    const uint32_t hold = fn::watch_window_hold.addr.vram;
    const uint32_t other_opponent = MatchState::figure(1, 4);
    const Case cases[] = {
        {"stopped play", 2, 1, 1, 1, {}, finish},
        {"nobody on the ball", 0, 0, 1, 0, {}, 0},
        {"he keeps it, window empty", 0, 1, 1, 0, {}, here},
        {"he keeps it, a team-mate in the window", 0, 1, 1, 1, {{41, 1}}, hold},
        {"a team-mate has it, window still open", 0, 3, 1, 0, {}, here},
        {"a team-mate has it, window closed", 0, 3, 0, 0, {}, 0},
        {"another opponent has it", 0, 4, 1, 0, {}, finish},
    };
    for (const Case& c : cases) {
        reset_counts();
        const uint32_t before = ended();
        put_u32(node, here);
        put_u32(node + 0x18, opponent);
        put_u32(flags, 0x4);
        put_u8(scene_mode, c.phase);
        with_out = c.out;
        with_none = c.none;
        current = c.current == 1 ? opponent : c.current == 3 ? mate : c.current == 4 ? other_opponent : 0;
        run(fn::watch_window, node);
        EXPECT_EQ(counted(), c.want) << c.name;
        EXPECT_EQ(ended() - before, c.routine_after == 0 ? 1u : 0u) << c.name;
        if (c.routine_after != 0) {
            EXPECT_EQ(u32(node), c.routine_after) << c.name;
            EXPECT_EQ(u32(flags), 0x4u) << c.name;
        } else {
            EXPECT_EQ(u32(flags), 0u) << c.name;
        }
    }
    // The end stage ends at once; the hold ends when the ball player changes.
    put_u32(flags, 0x4);
    run(fn::end_window_watch, node);
    EXPECT_EQ(u32(flags), 0u);
    put_u32(flags, 0x4);
    const uint32_t before = ended();
    // The hold goes on while the opponent keeps the ball, and ends without a tally of its own once
    // somebody else has it.
    current = opponent;
    run(fn::watch_window_hold, node);
    EXPECT_EQ(ended(), before);
    current = mate;
    run(fn::watch_window_hold, node);
    EXPECT_EQ(ended(), before + 1);
    EXPECT_EQ(u32(flags), 0u);
}

TEST_F(FeaturedWatches, TargetRunWatch) {
    uint32_t outside = 0;
    // Only the answer matters here: 0 lets the watch start and 1 refuses it.
    support::RoutineStub rect{fn::classify_point_against_side_rect,
                              [&](uint8_t*, recomp_context* c) { c->r2 = outside; }};
    const us::match_figure f = match.fig(0, 5);
    // Different values with different signs show the order of the arguments: z is passed first,
    // then x, both turned from whole numbers into floats.
    f.target_z() = 120;
    f.target_x() = -40;
    put_u32(MatchState::team(0) + 0xEC0, fp);
    put_u32(MatchState::ball + 0x88, mate);
    run(fn::start_target_run_watch, fp);
    ASSERT_EQ(add.call_count(), 1u);
    EXPECT_EQ(add.calls()[0].arg(0), fn::watch_target_run.addr.vram);
    EXPECT_EQ(u32(flags), 0x10u);
    EXPECT_EQ(rect.calls()[0].arg(0), fp);
    EXPECT_EQ(rect.calls()[0].arg(1), std::bit_cast<uint32_t>(120.0f));
    EXPECT_EQ(rect.calls()[0].arg(2), std::bit_cast<uint32_t>(-40.0f));
    // Not again, not when the team names another figure, not after his own or an opponent's
    // touch, not with the target point in the area.
    run(fn::start_target_run_watch, fp);
    // Without this the running bit would refuse every start below and hide the condition being
    // tested. Each condition is broken alone and put right before the next one.
    put_u32(flags, 0);
    const auto refused = [&](const char* name) {
        run(fn::start_target_run_watch, fp);
        EXPECT_EQ(add.call_count(), 1u) << name;
    };
    put_u32(MatchState::team(0) + 0xEC0, mate);
    refused("another named figure");
    put_u32(MatchState::team(0) + 0xEC0, fp);
    put_u32(MatchState::ball + 0x88, fp);
    refused("his own touch");
    put_u32(MatchState::ball + 0x88, opponent);
    refused("an opponent's touch");
    put_u32(MatchState::ball + 0x88, mate);
    outside = 1;
    refused("target in the area");

    // Stoppages end it: phase 10 counts 52 when he is the stoppage player, other phases 53.
    struct Case {
        uint8_t phase;
        uint32_t stoppage;
        Counts want;
    } const cases[] = {{10, fp, {{52, 1}}}, {10, mate, {}}, {3, fp, {{53, 1}}}};
    for (const Case& c : cases) {
        reset_counts();
        put_u32(flags, 0x10);
        put_u8(scene_mode, c.phase);
        put_u32(stoppage_a, c.stoppage);
        EXPECT_EQ(run(fn::check_target_run_end, node), 1u);
        EXPECT_EQ(counted(), c.want) << int{c.phase};
        EXPECT_EQ(u32(flags), 0u);
    }
    put_u8(scene_mode, 0);
    EXPECT_EQ(run(fn::check_target_run_end, node), 0u);

    // In play the run counts 53 once it lasts past 61 frames with nobody reaching the ball.
    reset_counts();
    put_u32(flags, 0x10);
    put_u32(node, fn::watch_target_run.addr.vram);
    put_u16(node + 0x0E, 0);
    const uint32_t before = ended();
    // With nobody on the ball 61 frames pass without an end, and the 62nd adds tally 53 and ends
    // the watch.
    for (int i = 0; i < 61; i++) {
        run(fn::watch_target_run, node);
    }
    EXPECT_EQ(ended(), before);
    run(fn::watch_target_run, node);
    EXPECT_EQ(counted(), (Counts{{53, 1}}));
    EXPECT_EQ(ended(), before + 1);
    EXPECT_EQ(u32(flags), 0u);
    // A ball player hands on to the second stage, which gives him 31 more frames.
    reset_counts();
    put_u32(flags, 0x10);
    put_u32(node, fn::watch_target_run.addr.vram);
    // Both counters are cleared, as the run above left its frame count in the same node and it
    // would shorten this one.
    put_u16(node + 0x0E, 0);
    put_u16(node + 0x10, 0);
    opposing = mate;
    run(fn::watch_target_run, node);
    EXPECT_EQ(u32(node), fn::watch_target_run_b.addr.vram);
    // After the hand-over 31 calls add nothing and the 32nd adds tally 53. The ball player is the
    // team-mate throughout, so his having the ball does not end the second stage early.
    for (int i = 0; i < 31; i++) {
        run(fn::watch_target_run_b, node);
    }
    EXPECT_TRUE(counted().empty());
    run(fn::watch_target_run_b, node);
    EXPECT_EQ(counted(), (Counts{{53, 1}}));
    EXPECT_EQ(u32(flags), 0u);
}

} // namespace
