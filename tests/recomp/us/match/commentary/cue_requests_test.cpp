// Cue requests: cue sets played in turn, silent entries, sentence forms queued as one entry,
// category intervals, the gate, the match-start shuffle, name cues and the score summary.
#include <gtest/gtest.h>

#include <deque>
#include <tuple>

#include "commentary_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace {

using namespace commentary_test;

// Halfwords that sentences are built from. The team word holds the side and, in bit 0x8000, a
// mark.
constexpr uint32_t stored_team = 0x8026E3DC, stored_line = 0x8026E3DE, stored_name = 0x8026E3E0;
constexpr uint32_t set_addr = 0x8026C400;
// One halfword per category. The table also bounds the second shuffle list, which the shuffle test
// relies on.
constexpr uint32_t intervals = us::match::s49::ram::category_intervals;

class CueRequests : public CommentaryTest {
protected:
    // Lays out a cue set: the index of the current entry, the entries, and a 0 that ends them.
    // {900, 901} at index 0 becomes 0, 900, 901, 0. The vector is taken by value, so the added 0
    // does not reach the caller's copy.
    void write_set(uint32_t at, uint16_t index, std::vector<uint16_t> words) {
        put_u16(at, index);
        words.push_back(0);
        for (uint32_t i = 0; i < words.size(); i++) {
            put_u16(at + 2 + 2 * i, words[i]);
        }
    }
    // Reads n + 1 halfwords with the index first, so a set of three entries and its end needs n =
    // 4.
    std::vector<uint16_t> set_words(uint32_t at, uint32_t n) const {
        std::vector<uint16_t> out;
        for (uint32_t i = 0; i <= n; i++) {
            out.push_back(u16(at + 2 * i));
        }
        return out;
    }
    // Everything queued so far, played out.
    std::vector<uint16_t> spoken() {
        // The result holds every id played since the test began; a caller that loops has to cut
        // off what earlier rounds left.
        frames(400);
        return played();
    }
};

TEST_F(CueRequests, SetsPlayInTurnWithSilentEntries) {
    struct Case {
        std::vector<uint16_t> words;
        std::vector<uint32_t> results;
        std::vector<uint16_t> spoken;
        uint16_t index_after;
    };
    // The index moves before the entry is used, so a set of three at index 0 starts with its
    // second id and wraps to the first after the last. 0x0FFF is stepped over within the same
    // request. 0xFFFF uses up a turn: the request returns 0 and queues nothing, and the next one
    // goes on to 903.
    const Case cases[] = {
        {{900}, {1, 1}, {900, 900}, 0},
        {{900, 901, 902}, {1, 1, 1, 1}, {901, 902, 900, 901}, 1},
        {{900, 0x0FFF, 902}, {1, 1}, {902, 900}, 0},
        {{900, 0x0FFF, 0xFFFF, 903}, {0, 1}, {903}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.size());
        run(fn::reset_cue_list_state);
        const size_t before = play.call_count();
        write_set(set_addr, 0, c.words);
        std::vector<uint32_t> results;
        for (size_t i = 0; i < c.results.size(); i++) {
            results.push_back(run(fn::request_cue_if_allowed, set_addr));
            // Without this wait the one-entry set would submit 900 again within 300 frames, and
            // the second would pass in silence.
            frames(310); // past the repeat window
        }
        EXPECT_EQ(results, c.results);
        const std::vector<uint16_t> all = played();
        // The stub gathers calls over all rows, so only those after before belong to this one.
        EXPECT_EQ(std::vector<uint16_t>(all.begin() + static_cast<ptrdiff_t>(before), all.end()), c.spoken);
        EXPECT_EQ(u16(set_addr), c.index_after);
    }

    // Entry 0 = 4095 switches the set off: nothing queued, the index stays; so does a null set.
    write_set(set_addr, 0, {4095, 901});
    EXPECT_EQ(run(fn::request_cue_if_allowed, set_addr), 0u);
    EXPECT_EQ(run(fn::request_cue_checked, set_addr), 0u);
    EXPECT_EQ(run(fn::request_cue_if_allowed, 0u), 0u);
    EXPECT_EQ(u16(set_addr), 0u);
    // A closed gate refuses the unchecked request before the set moves.
    write_set(set_addr, 0, {900, 901});
    gate.returns(1);
    EXPECT_EQ(run(fn::request_cue_if_allowed, set_addr), 0u);
    EXPECT_EQ(u16(set_addr), 0u);
    // An index past the 20 entries a set can hold is bad data.
    gate.returns(0);
    // The highest valid index is 19, which makes 20 the first one to be refused.
    put_u16(set_addr, 20);
    EXPECT_FATAL(run(fn::request_cue_if_allowed, set_addr), 1, "play_next_cue_of_set");
}

TEST_F(CueRequests, SentenceFormsQueueOneEntry) {
    // Team cue of side 1 = 1700; player name = 1600; line 0x384 = 900.
    support::RoutineStub team_index(fn::get_team_cue_id, [](uint8_t*, recomp_context* ctx) { ctx->r2 = ctx->r4 + 3; });
    // The stub maps side 1 to index 1 + 3 = 4, and the table holds halfwords, hence 2 * 4.
    put_u16(us::match::s49::ram::team_cues.addr + 2 * 4, 1700);
    put_u16(stored_name, 1600);
    struct Case {
        uint16_t word;
        uint16_t team;
        std::vector<uint16_t> spoken;
    };
    // The low 12 bits are the line, 0x384 = 900, and the high bits pick the form: 0x2000 name then
    // line, 0x1000 line then name, 0x8000 team then line, 0x4000 line then team.
    const Case cases[] = {
        {0x2384, 1, {1600, 900}},
        {0x1384, 1, {900, 1600}},
        {0x8384, 1, {1700, 900}},
        {0x4384, 0x8001, {900, 1700}},
        {0x3384, 1, {1600, 900}}, // 0x2000 wins over 0x1000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        run(fn::reset_cue_list_state);
        const size_t before = play.call_count();
        // Written again for each row, as a request clears the mark bit.
        put_u16(stored_team, c.team);
        write_set(set_addr, 0, {c.word});
        EXPECT_EQ(run(fn::request_cue_if_allowed, set_addr), 1u);
        // The word at 0x801DCED4 points at the open entry. One step of 12 bytes from the start of
        // the ring shows that both ids share a single entry.
        EXPECT_EQ(u32(0x801DCED4), 0x801DCD7C + 12u); // one entry
        EXPECT_EQ(u16(stored_line), 900u);
        EXPECT_EQ(u16(stored_team), 1u); // the mark bit is cleared when used
        frames(400);
        const std::vector<uint16_t> all = played();
        EXPECT_EQ(std::vector<uint16_t>(all.begin() + static_cast<ptrdiff_t>(before), all.end()), c.spoken);
    }
}

TEST_F(CueRequests, CategoryIntervalsAndTheRepeatTest) {
    // Sets the interval of category 2 to 100 frames.
    put_u16(intervals + 2 * 2, 100);
    // Three different ids keep the queue's own repeat test out of the way: the accepted requests
    // submit 901 and then 902, so a refusal comes from the interval.
    write_set(us::match::s49::ram::passes_held_back, 0, {900, 901, 902});
    EXPECT_EQ(run(fn::request_cue_checked, us::match::s49::ram::passes_held_back), 1u);
    EXPECT_EQ(run(fn::request_cue_checked, us::match::s49::ram::passes_held_back), 0u);
    EXPECT_EQ(u16(us::match::s49::ram::passes_held_back), 1u); // refused by the interval: the set does not move
    // The interval ends exactly at 100: after 99 frames the request is still refused, and one
    // frame later it passes.
    frames(99);
    EXPECT_EQ(run(fn::request_cue_checked, us::match::s49::ram::passes_held_back), 0u);
    frames(1);
    EXPECT_EQ(run(fn::request_cue_checked, us::match::s49::ram::passes_held_back), 1u);

    // A category-0 set only meets the queue's own repeat test.
    write_set(set_addr, 0, {905});
    EXPECT_EQ(run(fn::request_cue_checked, set_addr), 1u);
    // 905 takes 3 frames and has long been played by now, so the refusal comes from the history
    // and not from a cue still waiting. After 500 frames in all it is accepted again.
    frames(200);
    EXPECT_EQ(run(fn::request_cue_checked, set_addr), 0u);
    frames(300);
    EXPECT_EQ(run(fn::request_cue_checked, set_addr), 1u);

    struct Row {
        uint32_t set;
        uint32_t category;
    };
    // The category follows from the address of the set. An address that belongs to no category,
    // such as the plain number 900, gives 0.
    const Row rows[] = {{0x8026BC50, 1}, {us::match::s49::ram::backward_ball_ahead, 1}, {us::match::s49::ram::passes_back, 2}, {0x8026BEA4, 6},
                        {us::match::s49::ram::close_marking_remark, 7}, {0x8026BD58, 8}, {us::match::s49::ram::beaten_marker_remark, 0}, {900, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(run(fn::get_cue_set_category, r.set), r.category) << std::hex << r.set;
    }
}

TEST_F(CueRequests, LimitedRequestsCheckEveryFormButLineThenTeam) {
    // A pending limit of 0: every spacing check fails, so only the unchecked form 0x4000 queues.
    support::RoutineStub team_index(fn::get_team_cue_id, [](uint8_t*, recomp_context* ctx) { ctx->r2 = ctx->r4; });
    put_u16(us::match::s49::ram::team_cues.addr, 1700);
    put_u16(stored_name, 1600);
    put_u16(stored_team, 0);
    struct Case {
        uint16_t word;
        uint32_t queued;
    };
    // The pending total has to be below the limit, and no total is below 0, so the four checked
    // forms fail even on an empty queue.
    const Case cases[] = {{0x0384, 0}, {0x2384, 0}, {0x1384, 0}, {0x8384, 0}, {0x4384, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        run(fn::reset_cue_list_state);
        write_set(set_addr, 0, {c.word});
        EXPECT_EQ(run(fn::request_cue_checked_with_limits, set_addr, uint16_t{0}, uint16_t{0}), c.queued);
        // The same word is accepted under a limit of 1000, which shows that the limit alone caused
        // the refusal. The set has one entry, so both requests use the same word.
        EXPECT_EQ(run(fn::request_cue_checked_with_limits, set_addr, uint16_t{0}, uint16_t{1000}), 1u);
    }
}

TEST_F(CueRequests, ClassTableAcrossTheCounterWrap) {
    // Six frames before the wrap: ten frames later the counter reads 65540 - 65536 = 4, and the
    // age must still come out as 10.
    put_u16(frame_counter, 65530);
    // Six classes against room for five: 4 to 8 remain, and the oldest is lost. A class that is
    // not in the table reads as 10000 frames.
    for (uint16_t c : {3, 4, 5, 6, 7, 8}) {
        run(fn::record_cue_class, c);
    }
    frames(10);
    EXPECT_EQ(run(fn::frames_since_cue_class, uint16_t{8}), 10u);
    EXPECT_EQ(run(fn::frames_since_cue_class, uint16_t{4}), 10u);
    EXPECT_EQ(run(fn::frames_since_cue_class, uint16_t{3}), 10000u); // pushed out by the sixth
    EXPECT_EQ(u16(frame_counter), 4u);
}

TEST_F(CueRequests, StopAndRestartWatchers) {
    // Stopping while speech runs asks the sound driver to stop that id.
    run(fn::submit_cue_id_if_allowed, uint16_t{900});
    frames(1);
    run(fn::stop_commentary);
    ASSERT_EQ(stop_sound.call_count(), 1u);
    // The stop request is the speech id with its top bit flipped: 900, or 0x0384, becomes 0x8384.
    EXPECT_EQ(stop_sound.calls()[0].arg(0) & 0xFFFF, 900u ^ 0x8000u);
    EXPECT_EQ(u16(remaining), 0u);
    // The first stop cleared remaining, so there is no speech left to stop and no second request
    // goes out.
    run(fn::stop_commentary);
    EXPECT_EQ(stop_sound.call_count(), 1u);

    // The restart-taker watcher only while the match view is drawn, stamped with the frame.
    support::RoutineStub taker(recomp::fn_addr{us::match::fn::watch_restart_taker_15.addr.vram});
    const uint32_t figure = support::MatchState::figure(0, 9);
    put_u16(us::ram::match_frame_counter.addr, 4321);
    // Scene 3 must leave the task list empty; scene 4 is the one in which the watcher is added.
    put_u8(us::scene3d::ram::scene_number.addr, 3);
    run(fn::add_restart_taker_watcher, figure);
    EXPECT_EQ(u32(first_task), 0u);
    put_u8(us::scene3d::ram::scene_number.addr, 4);
    run(fn::add_restart_taker_watcher, figure);
    // The new task is at the head of the list. Its first word is the routine to run, 0x18 holds
    // the figure, and 0x0E the match frame at which it was added.
    const uint32_t node = u32(first_task);
    ASSERT_NE(node, 0u);
    EXPECT_EQ(u32(node), us::match::fn::watch_restart_taker_15.addr.vram);
    EXPECT_EQ(u32(node + 0x18), figure);
    EXPECT_EQ(u16(node + 0x0E), 4321u);
    EXPECT_EQ(u16(0x8026E3E8), 4321u);
}

// Built on MatchTest directly, because CommentaryTest replaces is_cue_gate_closed with a stub and
// the real routine has to run here.
class CueGate : public us_test::MatchTest {};

TEST_F(CueGate, ClosesEarlyInNormalTime) {
    struct Case {
        uint8_t period;
        uint16_t clock;
        uint16_t stoppage;
        uint8_t state;
        uint32_t closed;
    };
    // The gate is closed in periods 0 and 1 while the clock reads 1 to 9, and open at 0 and at 10.
    // Bit 0x20 of the stoppage word or bit 0x2 of the state byte opens it within that span; the
    // neighbouring bits 0x10 and 0x1 do not.
    const Case cases[] = {
        {0, 5, 0, 0, 1}, {1, 5, 0, 0, 1}, {0, 1, 0, 0, 1}, {0, 9, 0, 0, 1}, {0, 0, 0, 0, 0}, {0, 10, 0, 0, 0},
        {2, 5, 0, 0, 0}, {3, 5, 0, 0, 0}, {0, 5, 0x20, 0, 0}, {0, 5, 0, 0x2, 0}, {0, 5, 0x10, 0x1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.period} << " " << c.clock << " " << c.stoppage << " " << int{c.state});
        put_u8(us::ram::match_period.addr, c.period);
        put_u16(us::match::ram::clock_seconds_elapsed.addr, c.clock);
        put_u16(0x800C434E, c.stoppage);
        put_u8(0x801A6D9B, c.state);
        EXPECT_EQ(run(fn::is_cue_gate_closed), c.closed);
    }
}

TEST_F(CueRequests, ShuffleFollowsTheDraws) {
    // Scripted results for the random routine. The stub checks each against the limit it is called
    // with, so a shuffle that asks for the wrong range fails even if the order comes out right.
    std::deque<uint32_t> draws;
    support::RoutineStub random(us::scene3d::fn::get_random_below, [&](uint8_t*, recomp_context* ctx) {
        ASSERT_FALSE(draws.empty());
        EXPECT_LT(draws.front(), static_cast<uint32_t>(ctx->r4));
        ctx->r2 = draws.front();
        draws.pop_front();
    });
    struct Case {
        std::deque<uint32_t> draws;
        std::vector<uint16_t> order;
    };
    // All six orders of three entries. A draw picks from the entries still left, which keep their
    // order: for {2, 0, 0} the first takes 12, the next takes 10 out of 10 and 11, and the last
    // takes 11. The last entry needs a draw too, and the index 7 is left alone.
    const Case cases[] = {
        {{0, 0, 0}, {7, 10, 11, 12, 0}}, {{2, 1, 0}, {7, 12, 11, 10, 0}}, {{1, 1, 0}, {7, 11, 12, 10, 0}},
        {{2, 0, 0}, {7, 12, 10, 11, 0}}, {{0, 1, 0}, {7, 10, 12, 11, 0}}, {{1, 0, 0}, {7, 11, 10, 12, 0}},
    };
    for (const Case& c : cases) {
        write_set(set_addr, 7, {10, 11, 12});
        draws = c.draws;
        run(fn::shuffle_cue_set, set_addr);
        EXPECT_EQ(set_words(set_addr, 4), c.order);
        // Leftover draws would mean that the shuffle asked fewer times than there are entries.
        EXPECT_TRUE(draws.empty());
    }

    // The lists name sets up to their 0 word.
    write_set(set_addr, 0, {20, 21});
    write_set(set_addr + 0x20, 0, {30});
    // A list is a row of set addresses, here two of them and a 0.
    put_u32(us::match::s49::ram::shuffle_list_a, set_addr);
    put_u32(0x8026939C, set_addr + 0x20);
    put_u32(0x802693A0, 0);
    // Two draws go to the first set, where the 1 puts 21 in front, and one to the single entry of
    // the second.
    draws = {1, 0, 0};
    run(fn::shuffle_cue_sets_a);
    EXPECT_EQ(set_words(set_addr, 3), (std::vector<uint16_t>{0, 21, 20, 0}));
    EXPECT_TRUE(draws.empty());

    // A set with no end within 20 entries, a list with no end before the next table.
    for (uint32_t i = 0; i < 21; i++) {
        // Fills 21 entries without a 0, so the search for the end passes the limit of 20.
        put_u16(set_addr + 2 + 2 * i, static_cast<uint16_t>(100 + i));
    }
    EXPECT_FATAL(run(fn::shuffle_cue_set, set_addr), 1, "shuffle_cue_set");
    write_set(set_addr + 0x80, 0, {30});
    // Fills every word up to the next table, so the walk through the list meets that table before
    // any 0. All of them can name the same set, since shuffling one entry changes nothing.
    for (uint32_t a = us::match::s49::ram::shuffle_list_b; a < us::match::s49::ram::category_intervals; a += 4) {
        put_u32(a, set_addr + 0x80);
    }
    draws = {0, 0, 0, 0};
    EXPECT_FATAL(run(fn::shuffle_cue_sets_b), 1, "shuffle_cue_sets_b");
}

TEST_F(CueRequests, NameCuesAndScoreSummary) {
    support::RoutineStub spaced(fn::submit_cue_id_spaced);
    spaced.returns(1);
    const uint32_t figure = support::MatchState::figure(0, 3);
    // The byte is 0x45 while the cue used is 5, so the 0x40 in it takes no part in the index.
    put_u8(support::MatchState::member(0, 3) + 0x0B, 0x45); // name cue 5
    put_u16(us::match::s49::ram::name_cues + 2 * 5, 1500);
    EXPECT_EQ(run(fn::get_player_name_cue, figure), 1500u);

    const uint32_t ball = support::MatchState::ball;
    put_f32(ball + 8, 400.0f);
    // At this place of the ball no name is submitted; moving its first coordinate to 230 is enough
    // to allow it.
    put_f32(ball, 100.0f);
    run(fn::submit_player_name_cue, figure);
    EXPECT_EQ(spaced.call_count(), 0u);
    put_f32(ball, 230.0f);
    // The count at 0x8026E3D6 climbs to 3 and stays there. From the fourth name on, 0x8026E3D4 is
    // set to 30, the value that count_down_name_run then lowers to 29.
    for (uint32_t n = 1; n <= 5; n++) {
        run(fn::submit_player_name_cue, figure);
        EXPECT_EQ(spaced.calls().back().arg(0), 1500u);
        EXPECT_EQ(spaced.calls().back().arg(1), 150u);
        EXPECT_EQ(u16(0x8026E3D6), std::min(n, 3u));
        EXPECT_EQ(u16(0x8026E3D4), n >= 4 ? 30u : 0u);
    }
    EXPECT_EQ(run<int32_t>(fn::count_down_name_run, 0u), 29);

    support::RoutineStub submit(fn::submit_cue_id_if_allowed);
    // The read-out of the score follows 1918, after it.
    support::RoutineStub read_out(fn::submit_score_cues, [&submit](uint8_t*, recomp_context* c) {
        // Checking inside the stub fixes the order: 1918 must already be submitted when the
        // read-out begins.
        c->r2 = 1;
        EXPECT_EQ(submit.calls().back().arg(0) & 0xFFFF, 1918u);
    });
    struct Row {
        uint16_t g0, g1;
        std::vector<uint32_t> cues;
        size_t read_outs;
    };
    // 0-0 and 6-6 have cues of their own, while 3-3 and 5-2 get 1918 and the read-out. 7-2 gives
    // 1880 whichever side leads, and 7-3, with a lead of four, gives nothing.
    const Row rows[] = {{0, 0, {1916}, 0}, {3, 3, {1918}, 1}, {5, 2, {1918}, 1}, {6, 6, {1920}, 0},
                        {7, 2, {1880}, 0}, {2, 7, {1880}, 0},  {7, 3, {}, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.g0 << "-" << row.g1);
        const size_t before = submit.call_count();
        const size_t read_outs_before = read_out.call_count();
        // The goals of each side are the halfword at 0x0C of its team record.
        put_u16(us::ram::team_records.address_of(0) + 0x0C, row.g0);
        put_u16(us::ram::team_records.address_of(1) + 0x0C, row.g1);
        run(fn::submit_score_summary_cue);
        std::vector<uint32_t> got;
        for (size_t i = before; i < submit.call_count(); i++) {
            got.push_back(submit.calls()[i].arg(0) & 0xFFFF);
        }
        EXPECT_EQ(got, row.cues);
        EXPECT_EQ(read_out.call_count() - read_outs_before, row.read_outs);
    }
}

TEST_F(CueRequests, PossessionWatchers) {
    support::RoutineStub watcher(recomp::fn_addr{us::match::fn::watch_possession_spell.addr.vram});
    // The watcher takes its team and figure from the ball when it is added, so possession has to
    // be set first.
    match.give_ball(1, 4);
    const us::match_ball b = match.the_ball();
    const uint32_t node = run(fn::add_possession_watcher, us::match::fn::watch_possession_spell.addr.vram);
    ASSERT_NE(node, 0u);
    EXPECT_EQ(u16(node + 0x0C), b.possession_team().get());
    EXPECT_EQ(u32(node + 0x18), support::MatchState::figure(1, 4));
    // While the team stored in the task still has the ball, there is no opposing player to report.
    EXPECT_EQ(run(fn::get_opposing_ball_player, node), 0u);
    put_u32(b.last_touch().addr(), support::MatchState::figure(1, 4));
    put_u8(scene_mode, 0);
    EXPECT_EQ(run(fn::is_possession_unchanged, node), 1u);
    // Flips the side in possession, 1 to 0, without touching the task, so the stored team no
    // longer matches.
    put_u16(b.possession_team().addr(), static_cast<uint16_t>(b.possession_team() ^ 1));
    EXPECT_EQ(run(fn::get_opposing_ball_player, node), support::MatchState::figure(1, 4));
    // The test for a change also ends the watcher: a failed comparison takes the task off the
    // list, which the cleared first word shows.
    EXPECT_EQ(run(fn::is_possession_unchanged, node), 0u);
    EXPECT_EQ(u32(node), 0u); // unlinked
}

} // namespace

namespace {

// The period start through the real queue and task list: the period cue alone, then one frame of
// its watcher queues the names sentence as one entry of four ids, in the order side 0's attack
// bit gives.
TEST_F(CueRequests, PeriodStartNamesSentenceIsOneEntryOfFourIds) {
    constexpr uint32_t period = us::ram::match_period.addr, period_cues = us::match::s49::ram::period_cues.addr,
                       team_cue_table = us::match::s49::ram::team_cues.addr;
    constexpr uint32_t write_entry = 0x801DCD00 + 0x1D4, entry_ring = 0x801DCD7C, entry_size = 12;
    support::RoutineStub cue_index{fn::get_team_cue_id,
                                   [](uint8_t*, recomp_context* c) { c->r2 = 40 + static_cast<uint32_t>(c->r4); }};
    // The stub turns side 0 into index 40 and side 1 into 41, so 1840 and 1841 tell the sides
    // apart in the result.
    put_u16(team_cue_table + 2 * 40, 1840);
    put_u16(team_cue_table + 2 * 41, 1841);
    put_u16(period_cues, 1700);
    put_u8(period, 0);
    put_u8(support::MatchState::team(0) + 0x08, 0);
    put_u8(support::MatchState::team(1) + 0x08, 1);
    // With the bit at 0 side 1 is named first, with 1 side 0 is.
    for (const auto& [attack_bit, first, second] :
         {std::tuple{0u, uint16_t{1841}, uint16_t{1840}}, std::tuple{1u, uint16_t{1840}, uint16_t{1841}}}) {
        SCOPED_TRACE(attack_bit);
        // Puts the write pointer back at the start of the ring for the checks below, and keeps the
        // 1700 of the first round from silencing that of the second.
        run(fn::reset_cue_list_state);
        const size_t before = play.call_count();
        put_u32(support::MatchState::team(0) + 0xEA8, attack_bit);
        run(fn::announce_period_start);
        const uint32_t node = u32(first_task);
        ASSERT_NE(node, 0u);
        ASSERT_EQ(u32(node), fn::watch_period_start_names.addr.vram);
        // The announcement itself queues one entry, the period cue; the names are left to the task
        // it adds.
        EXPECT_EQ(u32(write_entry), entry_ring + entry_size);
        // Called directly with its task instead of through the scheduler, so exactly one run of it
        // is tested.
        run(fn::watch_period_start_names, node);
        // Four ids have moved the pointer by a single entry, and the empty list below shows that
        // the watcher removed itself after that run.
        EXPECT_EQ(u32(write_entry), entry_ring + 2 * entry_size);
        EXPECT_EQ(u32(first_task), 0u);
        const std::vector<uint16_t> all = spoken();
        // 1700 is the period cue. The names sentence follows it, with 1792 before the first team
        // and 1794 between the two.
        EXPECT_EQ(std::vector<uint16_t>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                  (std::vector<uint16_t>{1700, 1792, first, 1794, second}));
    }
}

} // namespace
