// The progress routine of the league of match mode 8: its stage table with the stage work as
// recorders, counts past the records, and whole seasons of 2 to 8 teams with the competition
// logic's settlement live.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mode8_test.hpp"
#include "support/call_log.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using namespace us_test::mode8;

using Mode8Progress = us_test::Mode8Test;

// The progress routine is a state machine on the stage byte: it does the stage's work, may advance
// round and stage, then continues by the stage it was entered with. The first test checks single
// calls against a table, with the stage work replaced by recorders that share one ordered log. The
// second checks that counts beyond the records are fatal. Mode8Season then plays whole leagues
// with the settlement live, calling live() once, then visit() for each step, and compares the
// recorded matches with fixtures worked out independently.
TEST_F(Mode8Progress, EachCallDoesItsStagesWorkOnceAndContinuesByTheStageAtEntry) {
    // The fields from stage to user are memory before the call, decided is what the settle
    // recorder leaves behind, and the rest is expected afterwards.
    struct Case {
        const char* what;
        uint8_t stage, skip, teams, size_flag;
        int8_t round;
        uint8_t user;
        uint32_t decided; // matches the settlement leaves decided
        std::vector<std::string> work;
        uint8_t next_stage;
        int8_t next_round;
    };
    const std::vector<std::string> settle_only = {"appearances", "settle", "rebuild", "top_a", "top_b"};
    // Fixtures are built only when a round has ended and another follows; the end of the last
    // round, stage 6, uses the shorter list.
    const std::vector<std::string> settle_and_fixtures = {"appearances", "settle", "rebuild", "top_a", "top_b", "fixtures"};
    // A round ends when decided reaches teams / 2. With four teams, ending round 2 makes the round
    // 3 = n - 1, the end of the first half: the size flag then picks stage 3, without it stage 6.
    // Ending round 5 gives 6 = 2n - 2 and stage 6 as well.
    const Case cases[] = {
        {"a new league", 0, 0, 4, 0, 0, 0, 0, {"init", "reset_match_setup_state"}, 1, 0},
        {"its teams", 1, 0, 4, 0, 0, 0, 0, {"reset_side0_setup", "setup_teams", "fixtures"}, 2, 0},
        {"one of two matches decided: the round stays", 2, 0, 4, 0, 1, 1, 1, settle_only, 2, 1},
        {"both decided: the next round", 2, 0, 4, 0, 0, 1, 2, settle_and_fixtures, 2, 1},
        {"first half over, no second half", 2, 0, 4, 0, 2, 0, 2, settle_and_fixtures, 6, 3},
        {"first half over, a second half follows", 2, 0, 4, 1, 2, 0, 2, settle_and_fixtures, 3, 3},
        {"second half goes on", 3, 0, 4, 1, 4, 0, 2, settle_and_fixtures, 3, 5},
        {"second half over at 2n - 2", 3, 0, 4, 1, 5, 0, 2, settle_and_fixtures, 6, 6},
        {"stage 4 as stage 3", 4, 0, 4, 1, 5, 0, 2, settle_and_fixtures, 6, 6},
        {"stage 5 as stage 3", 5, 0, 4, 1, 4, 0, 2, settle_and_fixtures, 5, 5},
        {"last round over", 6, 0, 4, 0, 3, 1, 2, settle_only, 7, 4},
        {"last round still open", 6, 0, 4, 0, 3, 0, 1, settle_only, 6, 3},
        {"finished", 7, 0, 4, 0, 4, 0, 2, {}, 7, 4},
        {"past the stage table", 8, 0, 4, 0, 4, 0, 2, {}, 8, 4},
        {"skip flag at stage 0", 0, 1, 4, 0, 0, 0, 0, {}, 0, 0},
        {"skip flag at stage 2", 2, 1, 4, 0, 2, 0, 2, {}, 2, 2},
        {"eight teams, three of four decided", 2, 0, 8, 0, 6, 3, 3, settle_only, 2, 6},
        {"eight teams, first half over", 2, 0, 8, 0, 6, 3, 4, settle_and_fixtures, 6, 7},
        {"two teams, first half over", 2, 0, 2, 1, 0, 0, 1, settle_and_fixtures, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag helpers stay live because the routine's decision to advance rests on their
        // count and clearing; the remaining stage work goes to the recorders below.
        only_live({fn::run_after_match_progress, fn::count_set_bytes_8017bebe, fn::clear_decided_flags,
                   fn::set_match_status_flags});
        support::CallLog log;
        log.add(fn::init_mode8_league, "init");
        log.add(fn::reset_match_setup_state, "reset_match_setup_state");
        log.add(fn::reset_side0_setup, "reset_side0_setup");
        log.add(fn::setup_mode8_league_teams, "setup_teams");
        log.add(fn::make_round_fixtures, "fixtures");
        log.add(fn::record_match_appearances, "appearances");
        // Besides logging its two arguments, this recorder sets the decided flags the settlement
        // would have set; without them no round could ever advance.
        log.add_with_args(fn::settle_league_round_after_match, "settle", 2, 0, [&](recomp_context*) {
            for (uint32_t j = 0; j < c.decided; j++) {
                put_u8(ram::league_match_decided.addr + j, 1);
            }
        });
        log.add_with_args(fn::rebuild_result_entries, "rebuild", 1);
        log.add(fn::update_top_player_list_a, "top_a");
        log.add(fn::update_top_player_list_b, "top_b");
        log.add_with_args(fn::call_task_table_entry, "continue", 1);
        // Clearing the headers has to come before the case's own bytes are written, or it would
        // wipe them.
        fill_rdram(header, 0, us::ram::competition_headers.end() - header);
        put_u8(stage_byte, c.stage);
        put_u8(round_byte, static_cast<uint8_t>(c.round));
        put_u8(user_match_byte, c.user);
        put_u8(teams_byte, c.teams);
        put_u8(size_flag_byte, c.size_flag);
        put_u8(skip_flag, c.skip);

        run(fn::run_after_match_progress);

        // The short names in work are expanded with the round and user match at entry, so a
        // routine that advanced the round before settling would log the wrong number.
        std::vector<std::string> want;
        for (const std::string& w : c.work) {
            if (w == "settle") {
                want.push_back("settle(" + std::to_string(c.round) + "," + std::to_string(c.user) + ")");
            } else if (w == "rebuild") {
                want.push_back("rebuild(" + std::to_string(c.round) + ")");
            } else {
                want.push_back(w);
            }
        }
        // The continuation is expected in every case, even with the skip flag set, and with the
        // old stage: the new league continues with 0 although the stage byte is already 1.
        want.push_back("continue(" + std::to_string(c.stage) + ")");
        EXPECT_EQ(log.take(), want);
        EXPECT_EQ(u8(stage_byte), c.next_stage);
        EXPECT_EQ(static_cast<int8_t>(u8(round_byte)), c.next_round);
        const bool advanced = c.next_round != c.round;
        // Advancing sets the user's match back to 0; a round that stays keeps it.
        EXPECT_EQ(u8(user_match_byte), advanced ? 0 : c.user);
        const uint32_t m = c.teams / 2u;
        for (uint32_t j = 0; j < 4; j++) {
            const bool settled = std::find(c.work.begin(), c.work.end(), "settle") != c.work.end();
            // Decided flags survive only if the settlement ran and the round stayed: with one of
            // two matches decided, flag 0 remains 1 for the next call.
            const bool left_decided = settled && !advanced && j < c.decided;
            EXPECT_EQ(u8(ram::league_match_decided.addr + j), left_decided ? 1 : 0) << j;
            // Status bytes are raised for the new round's m matches only when the round advances.
            EXPECT_EQ(u8(ram::league_match_status.addr + j), advanced && j < m ? 1 : 0) << j;
        }
        EXPECT_EQ(u8(teams_byte), c.teams);
        EXPECT_EQ(u8(size_flag_byte), c.size_flag);
    }
}

TEST_F(Mode8Progress, CountsPastTheRecordsEndTheProgram) {
    // These stubs keep the routines' callees from running, so the only fatal error can be the one
    // from the count check.
    support::RoutineStub settle(fn::settle_league_round_after_match);
    support::RoutineStub appearances(fn::record_match_appearances);
    support::RoutineStub next(fn::call_task_table_entry);
    support::RoutineStub lookup(fn::test_1240_record_alt_pair);
    support::RoutineStub reset_pair(fn::reset_team_pair_bytes_and_notify);
    support::RoutineStub config_to_1(fn::set_five_bytes_80130873_to_1);
    support::RoutineStub config(fn::set_five_bytes_80130873_by_config);
    support::RoutineStub clear_controls(fn::clear_bytes_8013086d_and_reset_controls);
    support::RoutineStub match_fields(fn::reset_team_match_fields);
    // Nine teams still halve to four matches, which would fit the four flags, so this shows the
    // limit is on the teams and not on the matches.
    for (const uint8_t teams : {9, 10}) {
        put_u8(teams_byte, teams);
        put_u8(stage_byte, 2);
        EXPECT_FATAL(run(fn::run_after_match_progress), 1, "run_after_match_progress");
        EXPECT_FATAL(run(fn::move_participant_pairs_first, us::ram::round_pairs), 1, "move_participant_pairs_first");
    }
    // No settlement was called, so the count is checked before any result is touched.
    EXPECT_EQ(settle.call_count(), 0u);
    // The team count goes back to a valid value so that the nine participants alone cause the
    // errors that follow.
    put_u8(teams_byte, 4);
    put_u8(participants_byte, 9);
    EXPECT_FATAL(run(fn::copy_teams_to_participants), 1, "copy_teams_to_participants");
    EXPECT_FATAL(run(fn::reset_participant_blocks), 1, "reset_participant_blocks");
    EXPECT_FATAL(run(fn::reset_records_identity), 1, "reset_records_identity");
}

// Whole seasons from stage 0, the settlement of the competition logic live: between calls the
// test plays the screens' part (the league's size and teams after stage 0, the user's match of
// each round). Teams 0 and 2 are the users'; a round with both in different pairs is over only
// after both matches.
class Mode8Season : public us_test::Mode8Test {
protected:
    // One call of the outcome recorder, with the teams that stood in the round's pairs at that
    // moment. The defaulted comparison lets whole seasons be compared as vectors.
    struct Recorded {
        int32_t round, match;
        uint8_t home, away;
        bool operator==(const Recorded&) const = default;
    };

    // The three tables are written once and read both by the live fixture builder and by
    // fixtures(), which works out the expected pairs.
    Mode8Season() {
        for (const auto& [n, table] : {std::pair{4u, ram::fixtures_4}, {6u, ram::fixtures_6}, {8u, ram::fixtures_8}}) {
            const auto rows = us_test::circle_rows(n);
            for (uint32_t h = 0; h < rows.size(); h++) {
                put_bytes(table + h * n, std::string(rows[h].begin(), rows[h].end()));
            }
        }
    }

    // Round k's pairs: row k mod (n - 1) of the n-team table (the 4-team table for counts other
    // than 6 and 8), home and away exchanged from round n - 1 on.
    std::vector<uint8_t> fixtures(uint32_t n, uint32_t k) const {
        const uint32_t width = n == 8 ? 8 : n == 6 ? 6 : 4;
        const uint32_t table = n == 8 ? ram::fixtures_8 : n == 6 ? ram::fixtures_6 : ram::fixtures_4;
        // The length is rounded down to whole pairs. Two teams have a single row, as k % 1 is 0,
        // and read its first two bytes.
        std::vector<uint8_t> row = bytes(table + (k % (n - 1)) * width, 2 * (n / 2));
        // For two teams the second half starts at round 1, so a first pair 0 1 is expected as 1 0
        // from there on.
        if (k >= n - 1) {
            for (uint32_t w = 0; w < row.size(); w += 2) {
                std::swap(row[w], row[w + 1]);
            }
        }
        return row;
    }

    // Sets up three groups: routines that run for real, stubs that do nothing, and stubs that feed
    // the live code or record its calls. It has to run before the first visit().
    void live() {
        only_live({fn::run_after_match_progress, fn::init_mode8_league, fn::setup_mode8_league_teams,
                   fn::copy_teams_to_participants, fn::make_round_fixtures, fn::build_round_fixtures,
                   fn::record_match_appearances, fn::count_set_bytes_8017bebe, fn::clear_decided_flags,
                   fn::set_match_status_flags, fn::reset_records_identity, fn::set_mapped_team_id,
                   fn::reset_team_record_result_entries, fn::reset_participant_record_blocks,
                   fn::reset_player_entry_history, fn::reset_participant_squad_orders, fn::reset_player_entry_condition,
                   fn::settle_league_round_after_match, fn::settle_open_league_matches, fn::simulate_league_match,
                   fn::test_1240_record_alt_pair, fn::lookup_1240_record_alt, fn::get_1240_record_434_byte,
                   fn::clear_bytes, fn::copy_64_bytes_8017bf1c_to_801309c8});
        for (const recomp::fn_addr quiet :
             {fn::set_five_bytes_80130873_by_config, fn::set_five_bytes_80130873_to_1, fn::clear_bytes_8013086d_and_reset_controls,
              fn::reset_team_match_fields, fn::reset_team_pair_bytes_and_notify, fn::reset_match_setup_state,
              fn::reset_side0_setup, fn::run_team_setup_steps, fn::build_squad_byte_table_0_105, fn::init_record_curves,
              fn::copy_formations_to_participants, fn::copy_slot_bytes_to_participants, fn::clear_member_byte_3f_both,
              fn::update_appearance_bits, fn::rebuild_result_entries, fn::update_top_player_list_a,
              fn::update_top_player_list_b, fn::update_squads_after_match, fn::reroll_lineup_attribute1,
              fn::draw_side_events_with_players, fn::apply_random_player_changes, fn::simulate_match_result,
              fn::adjust_settled_score, fn::pick_ranked_players_random}) {
            // The stubs are held by pointer in the fixture, so they stay in place after live()
            // returns and cover the whole test.
            stubs_.push_back(std::make_unique<support::RoutineStub>(quiet));
        }
        stubs_.push_back(std::make_unique<support::RoutineStub>(fn::get_mode_category));
        stubs_.back()->returns(5);
        // The second argument, in r5, is the match index. The stub puts that match's two teams in
        // header bytes 0x14 and 0x15, so match 1 takes pair bytes 2 and 3.
        stubs_.push_back(std::make_unique<support::RoutineStub>(fn::setup_match_from_competition_records, [this](uint8_t*, recomp_context* c) {
            const uint32_t j = static_cast<uint8_t>(c->r5);
            put_u8(header + 0x14, u8(us::ram::round_pairs + 2 * j));
            put_u8(header + 0x15, u8(us::ram::round_pairs + 2 * j + 1));
        }));
        // The teams are read during the call, since the same visit may go on to overwrite the
        // pairs with the next round's fixtures.
        stubs_.push_back(std::make_unique<support::RoutineStub>(fn::record_match_outcome, [this](uint8_t*, recomp_context* c) {
            const uint32_t j = static_cast<uint8_t>(c->r5);
            recorded.push_back({static_cast<int8_t>(c->r4), static_cast<int32_t>(j), u8(us::ram::round_pairs + 2 * j),
                                u8(us::ram::round_pairs + 2 * j + 1)});
        }));
        stubs_.push_back(std::make_unique<support::RoutineStub>(fn::call_task_table_entry, [this](uint8_t*, recomp_context* c) {
            continued.push_back(static_cast<uint32_t>(c->r4));
        }));
    }

    // One visit of the league screens: the stage at entry must pick the continuation.
    void visit() {
        // The stage is read before the run because the routine may change it.
        const uint32_t at_entry = u8(stage_byte);
        run(fn::run_after_match_progress);
        // Exactly one continuation is allowed for each visit. The check is fatal so that back() is
        // never called on an empty vector, and callers wrap visit() because ASSERT only leaves
        // this helper.
        ASSERT_EQ(continued.size(), ++visits);
        EXPECT_EQ(continued.back(), at_entry);
    }

    std::vector<Recorded> recorded;
    std::vector<uint32_t> continued;
    // Has to be reset together with continued, as the two are compared on each visit.
    size_t visits = 0;

private:
    std::vector<std::unique_ptr<support::RoutineStub>> stubs_;
};

TEST_F(Mode8Season, EveryMatchOfEveryRoundRecordedOnceThroughTheStages) {
    // One set of stubs serves all fourteen seasons, so the records are cleared at the start of
    // each.
    live();
    for (uint32_t n = 2; n <= 8; n++) {
        for (const uint8_t second_half : {0, 1}) {
            SCOPED_TRACE(std::to_string(n) + " teams, size flag " + std::to_string(second_half));
            recorded.clear();
            continued.clear();
            visits = 0;
            const uint32_t m = n / 2;
            put_u8(stage_byte, 0);
            ASSERT_NO_FATAL_FAILURE(visit());
            ASSERT_EQ(u8(stage_byte), 1);
            // The initialisation leaves four teams as the default; the size under test is written
            // over it afterwards.
            ASSERT_EQ(u8(teams_byte), 4);

            put_u8(teams_byte, static_cast<uint8_t>(n));
            put_u8(participants_byte, static_cast<uint8_t>(n));
            put_u8(size_flag_byte, second_half);
            // The order matters: the reset reads the counts just written and sets the team ids to
            // 0xFF, so naming the teams has to follow it.
            run(fn::reset_records_identity);
            for (uint32_t slot = 0; slot < n; slot++) {
                // Ids start at 20 so that they cannot be confused with slot numbers; the end of
                // the season checks that they are still in place.
                run(fn::set_mapped_team_id, static_cast<uint16_t>(slot), 20 + slot);
            }
            std::vector<bool> user(8, false);
            user[0] = true;
            // Slot 0 is a user's through the reset itself, which gives it flag 0. Slot 2 is marked
            // by hand and does not exist in a league of two.
            if (n > 2) {
                user[2] = true;
                put_u8(team_at(2) + 1, 0);
            }
            ASSERT_NO_FATAL_FAILURE(visit());
            ASSERT_EQ(u8(stage_byte), 2);

            // One round follows the halves: four teams play 3 + 1 = 4 rounds, or 6 + 1 = 7 with a
            // second half.
            const uint32_t rounds = second_half ? 2 * n - 1 : n;
            std::vector<Recorded> want;
            std::vector<uint8_t> stages;
            for (uint32_t k = 0; k < rounds; k++) {
                SCOPED_TRACE("round " + std::to_string(k));
                ASSERT_EQ(u8(round_byte), k);
                stages.push_back(u8(stage_byte));
                const std::vector<uint8_t> pairs = fixtures(n, k);
                ASSERT_EQ(bytes(us::ram::round_pairs, 2 * m), pairs);
                std::vector<uint32_t> user_matches;
                for (uint32_t j = 0; j < m; j++) {
                    want.push_back({static_cast<int32_t>(k), static_cast<int32_t>(j), pairs[2 * j], pairs[2 * j + 1]});
                    // A match with a user's team is left open until it is played. Pairs 0-1 and
                    // 2-3 need two visits, while 0-2 and 1-3 need one, both users being in the
                    // same match.
                    if (user[pairs[2 * j]] || user[pairs[2 * j + 1]]) {
                        user_matches.push_back(j);
                    }
                }
                // A round without a user's team still needs one visit to be settled, so match 0
                // stands in.
                if (user_matches.empty()) {
                    user_matches.push_back(0);
                }
                for (uint32_t u = 0; u < user_matches.size(); u++) {
                    put_u8(user_match_byte, static_cast<uint8_t>(user_matches[u]));
                    ASSERT_NO_FATAL_FAILURE(visit());
                    // Before the last user match the round and stage must not move; the last visit
                    // settles the round and the next pass finds the new one.
                    if (u + 1 < user_matches.size()) {
                        ASSERT_EQ(u8(round_byte), k) << "a round with an undecided match stays";
                        EXPECT_EQ(u8(stage_byte), stages.back());
                    }
                }
                EXPECT_EQ(u8(user_match_byte), 0);
                EXPECT_EQ(flags(ram::league_match_decided.addr), std::vector<uint8_t>(4, 0));
            }
            EXPECT_EQ(u8(round_byte), rounds);
            EXPECT_EQ(u8(stage_byte), 7);
            // An extra visit after the end must change nothing; a match recorded by it would also
            // break the comparison below.
            ASSERT_NO_FATAL_FAILURE(visit());
            EXPECT_EQ(u8(stage_byte), 7);

            // With four teams the stages are 2 2 2 6, or 2 2 2 3 3 3 6 with a second half.
            std::vector<uint8_t> want_stages(rounds, 2);
            for (uint32_t k = n - 1; k < rounds; k++) {
                want_stages[k] = second_half && k < 2 * n - 2 ? 3 : 6;
            }
            EXPECT_EQ(stages, want_stages);
            // Within a round the recording order depends on which match the user played, so the
            // records are sorted by round and match. A match recorded twice stays as two elements
            // and fails the comparison.
            std::sort(recorded.begin(), recorded.end(),
                      [](const Recorded& a, const Recorded& b) { return std::pair{a.round, a.match} < std::pair{b.round, b.match}; });
            EXPECT_EQ(recorded, want);
            EXPECT_EQ(u8(teams_byte), n);
            for (uint32_t slot = 0; slot < n; slot++) {
                EXPECT_EQ(u8(team_at(slot)), 20 + slot);
            }
        }
    }
}

} // namespace
