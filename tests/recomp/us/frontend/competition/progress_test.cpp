// The progress routines as stage tables: every stage's work recorded in call order, the stage it
// leaves, the round and user match index it writes, and the continuation entry, which is always
// the stage at entry. The kernel's sound-once request stays live so that its flag is part of the
// picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "competition_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace shared_fn = us::frontend::shared::fn;
using Calls = std::vector<std::string>;

// Each test places a stage in the competition header, runs the progress routine once and compares
// the logged calls and the header bytes it leaves.
class Progress : public us_test::CompetitionTest {
protected:
    Progress() {
        // The front-end kernel (section 17) holds the sound-once request.
        us::install_routines(us::section_routines(17));
        // The number is how many arguments the log prints: with 1 a line reads "sound(2306)", with
        // 0 it is the bare name.
        log.add_all({
            {fn::reset_knockout_bracket, "reset_bracket", 0},
            {fn::start_new_competition, "start", 0},
            {fn::reset_match_setup_state, "reset_setup", 0},
            {fn::reset_side0_setup, "reset_side0", 0},
            {fn::set_up_competition_teams, "team_setup", 0},
            {fn::set_member_byte_39_both, "byte39", 0},
            {fn::rebuild_result_entries, "rebuild", 1},
            {fn::round_end_stub, "round_end", 0},
            {fn::reset_competition_for_knockout, "knockout_reset", 0},
            {fn::update_top_player_list_a, "top_a", 0},
            {fn::update_top_player_list_b, "top_b", 0},
            {fn::update_appearance_bits_slot0, "appearances", 0},
            {fn::clear_member_bytes_3a_3c_both, "clear_status", 0},
            {fn::request_sound, "sound", 1},
            {fn::call_task_table_entry, "continue", 1},
            {fn::clear_bytes_8013086d_and_reset_controls, "clear_controls", 0},
            {fn::load_squads_from_save, "load_squads", 1},
            {fn::restore_first16_team_stats, "restore", 0},
            {fn::prepare_playoff_match, "playoff", 0},
            {fn::update_squads_after_match, "squads", 1},
            {fn::reset_squad_order_identity, "identity", 1},
            {fn::copy_team_orders_to_lineups, "to_lineups", 0},
            {shared_fn::mark_special_squad_members, "mark_special", 0},
            {fn::store_lineups_to_teams, "to_teams", 0},
        });
        // The answers are read from the fixture when the call is made, so a test can change them
        // from row to row.
        log.add_with_args(fn::settle_round_after_match, "settle", 2, 0, [this](recomp_context* c) { c->r2 = settled; });
        log.add_with_args(fn::get_round_match_count, "matches", 0, 0, [this](recomp_context* c) { c->r2 = matches; });
        // Notes the round as it stands during the call. This shows that the new round is written
        // before the next match is prepared, which the header bytes checked afterwards could not
        // tell.
        log.add_with_args(fn::prepare_next_competition_match, "prepare", 0, 0,
                          [this](recomp_context*) { log.note("  at round " + std::to_string(int8_t(u8(header(1))))); });
        // Answers 0x2A, a value the league test looks for in side 0's byte.
        log.add_with_args(fn::get_434_record_byte0, "team_of", 1, 0x2A);
    }

    // One row of a stage table. Stage, round and x are written to header bytes 0x00, 0x01 and 0x09
    // before the run, and the next values are expected there after it.
    struct Stage {
        uint8_t stage;
        int8_t round;
        uint8_t x;
        Calls calls;
        uint8_t next;
        int8_t next_round;
        uint8_t next_x;
    };

    void check(recomp::fn_addr progress, const Stage& c) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " round " + std::to_string(c.round));
        put_u8(header(0x00), c.stage);
        put_u8(header(0x01), static_cast<uint8_t>(c.round));
        put_u8(header(0x09), c.x);
        // Cleared for every row, because a flag left set by an earlier row would suppress the
        // sound request that this one expects.
        put_u8(ram::sound_2306_playing.addr, 0);
        // Drops whatever was logged before, so that only this run is compared.
        log.take();
        run(progress);
        EXPECT_EQ(log.take(), c.calls);
        EXPECT_EQ(u8(header(0x00)), c.next);
        EXPECT_EQ(int8_t(u8(header(0x01))), c.next_round);
        EXPECT_EQ(u8(header(0x09)), c.next_x);
    }

    support::CallLog log;
    int32_t settled = 0; // the user match index the settlement answers
    int32_t matches = 8; // the matches of the round
};

std::string cont(int s) { return "continue(" + std::to_string(s) + ")"; }
std::string at_round(int r) { return "  at round " + std::to_string(r); }

// Walks through all the tournament stages. Stages 20 and 21 stay where they are, while the others
// move on by one, in the knockout rounds only once the round is complete.
TEST_F(Progress, TournamentStagesDoTheirWorkOnceAndContinueWithTheStageAtEntry) {
    std::vector<Stage> stages = {
        {0, 0, 0, {"reset_bracket", "start", "reset_setup", cont(0)}, 1, 0, 0},
        {1, 0, 0, {"reset_side0", "team_setup", "prepare", at_round(0), "byte39", cont(1)}, 2, 0, 0},
        {8, 6, 0, {"knockout_reset", "team_setup", "prepare", at_round(6), cont(8)}, 9, 6, 0},
        {12, 9, 0, {"reset_bracket", "team_setup", "prepare", at_round(9), "byte39", cont(12)}, 13, 9, 0},
        {17, 4, 0, {"sound(2306)", cont(17)}, 18, 4, 0},
        {18, 4, 0, {"sound(2306)", cont(18)}, 19, 4, 0},
        {19, 4, 0, {cont(19)}, 20, 4, 0},
        {20, 4, 0, {cont(20)}, 20, 4, 0},
        {21, 4, 0, {cont(21)}, 21, 4, 0},
    };
    // The group phase and the second stage: a round on every call; their last stage stays.
    for (uint8_t s = 2; s <= 11; s++) {
        // Stage 8 has its own row above: it settles nothing and prepares round 6.
        if (s == 8) {
            continue;
        }
        // Stage 2 plays round 0 and stage 11 round 9, so the round is the stage less two.
        const int8_t r = static_cast<int8_t>(s - 2);
        Calls calls = {"settle(" + std::to_string(r) + ",3)", "rebuild(" + std::to_string(r) + ")"};
        if (s <= 7) {
            calls.push_back("round_end");
        } else {
            calls.insert(calls.end(), {"top_a", "top_b"});
        }
        // Stages 7 and 11 prepare no further match and keep their number, yet the round still goes
        // up by one.
        const bool last = s == 7 || s == 11;
        if (!last) {
            calls.insert(calls.end(), {"prepare", at_round(r + 1)});
        }
        calls.push_back(cont(s));
        // The last value is 5, the match index the settlement stub answers for every row.
        stages.push_back({s, r, 3, calls, static_cast<uint8_t>(last ? s : s + 1), static_cast<int8_t>(r + 1), 5});
    }
    // Knockout rounds: the round moves on when the settlement reaches the round's match count.
    for (uint8_t s = 13; s <= 16; s++) {
        const Calls head = {"appearances", "settle(2,1)", "top_a", "top_b", "matches"};
        Calls open = head, done = head;
        open.push_back(cont(s));
        // After the last knockout round there is nothing to prepare; the members' status bytes are
        // cleared instead.
        if (s == 16) {
            done.push_back("clear_status");
        } else {
            done.insert(done.end(), {"prepare", at_round(3)});
        }
        done.push_back(cont(s));
        // The same stage twice: unfinished, it keeps stage and round and stores match index 5;
        // finished, it moves both on by one and sets the index back to 0.
        stages.push_back({s, 2, 1, open, s, 2, 5});
        stages.push_back({s, 2, 1, done, static_cast<uint8_t>(s + 1), 3, 0});
    }
    for (const Stage& c : stages) {
        // The knockout rows come in pairs: the settlement stops at match 5 of 6, then reaches the
        // round's count of 4.
        matches = c.next_x == 5 && c.stage >= 13 ? 6 : 4;
        settled = 5;
        // A non-zero start value, so that the zero expected after stages 13 to 16 must have been
        // written by the routine.
        put_u8(ram::bracket_progress.addr, 9);
        match_mode(7);
        check(fn::run_tournament_stage, c);
        if (c.stage >= 13 && c.stage <= 16) {
            EXPECT_EQ(u8(ram::bracket_progress.addr), 0);
        }
        if (c.stage == 0) {
            EXPECT_EQ(u8(header(0x0A)), 4);
        }
        // Only stage 18 changes the match mode, from the 7 set above to 11.
        EXPECT_EQ(u8(us::kernel::ram::match_mode.addr), c.stage == 18 ? 11 : 7);
    }
}

// With the flag set the stage just counts up, 25 to 26 included, while the round and the match
// index keep their values.
TEST_F(Progress, TournamentCountsStagesWhileTheSkipFlagIsSet) {
    put_u8(ram::competition_skip_flag.addr, 1);
    for (uint8_t s : {0, 7, 16, 25}) {
        check(fn::run_tournament_stage, {s, 3, 2, {cont(s)}, static_cast<uint8_t>(s + 1), 3, 2});
    }
}

// The league table for both sizes. Unlike the tournament it never asks for the round's match
// count: the limits of 8 and 16 matches go with the size byte.
TEST_F(Progress, LeagueStagesDoTheirWorkOnceAndContinueWithTheStageAtEntry) {
    const Calls round_head = {"appearances", "settle(R,3)", "rebuild(R)", "top_a", "top_b"};
    const auto round_calls = [&](int r, std::initializer_list<std::string> tail) {
        Calls calls;
        for (std::string line : round_head) {
            // Puts the round in place of the capital R; lines without one, such as "top_a", are
            // copied unchanged.
            if (const auto p = line.find('R'); p != std::string::npos) {
                line.replace(p, 1, std::to_string(r));
            }
            calls.push_back(line);
        }
        calls.insert(calls.end(), tail);
        return calls;
    };
    // The standings are rebuilt for round 29 in all the play-off stages, although the header
    // already says 30 or 31.
    const Calls final_standings = {"restore", "rebuild(29)", "top_a", "top_b"};
    // Puts calls in front of a list, where the next helper puts them behind. Both take the list by
    // value, so the shared one stays as it is.
    const auto with = [](Calls a, std::initializer_list<std::string> b) {
        a.insert(a.begin(), b);
        return a;
    };
    const auto then = [](Calls a, std::initializer_list<std::string> b) {
        a.insert(a.end(), b);
        return a;
    };
    // The size goes to header byte 0x16 (0 for 16 teams, 1 for 32), and settled is the match index
    // the settlement answers.
    struct League {
        uint8_t size;
        int32_t settled;
        Stage stage;
    };
    const League cases[] = {
        {0, 0, {0, 0, 0, {"start", "clear_controls", "reset_setup", cont(0)}, 1, 0, 0}},
        {0, 0, {1, 0, 0, {"load_squads(0)", "reset_side0", "team_setup", "prepare", at_round(0), "byte39", cont(1)}, 2, 0, 0}},
        // 16 teams: a round is complete at match 8; stage 2 ends at round 14, stage 3 after
        // round 14, stage 5 at round 29 and stage 6 after round 29.
        {0, 7, {2, 5, 3, round_calls(5, {cont(2)}), 2, 5, 7}},
        {0, 8, {2, 5, 3, round_calls(5, {"prepare", at_round(6), cont(2)}), 2, 6, 0}},
        {0, 8, {2, 13, 3, round_calls(13, {"prepare", at_round(14), cont(2)}), 3, 14, 0}},
        {0, 8, {3, 14, 3, round_calls(14, {"prepare", at_round(15), cont(3)}), 4, 15, 0}},
        {0, 8, {4, 15, 3, {cont(4)}, 5, 15, 3}},
        {0, 8, {5, 27, 3, round_calls(27, {"prepare", at_round(28), cont(5)}), 5, 28, 0}},
        {0, 8, {5, 28, 3, round_calls(28, {"prepare", at_round(29), cont(5)}), 6, 29, 0}},
        {0, 7, {6, 29, 3, round_calls(29, {cont(6)}), 6, 29, 7}},
        {0, 8, {6, 29, 3, round_calls(29, {"team_of(0)", cont(6)}), 7, 30, 0}},
        // 32 teams: complete at match 16, thresholds 30 and 61.
        {1, 15, {2, 29, 3, round_calls(29, {cont(2)}), 2, 29, 15}},
        {1, 16, {2, 29, 3, round_calls(29, {"prepare", at_round(30), cont(2)}), 3, 30, 0}},
        {1, 16, {3, 29, 3, round_calls(29, {"prepare", at_round(30), cont(3)}), 4, 30, 0}},
        {1, 16, {5, 59, 3, round_calls(59, {"prepare", at_round(60), cont(5)}), 5, 60, 0}},
        {1, 16, {5, 60, 3, round_calls(60, {"prepare", at_round(61), cont(5)}), 6, 61, 0}},
        // The play-off and the end.
        {0, 0, {7, 30, 0, then(final_standings, {"playoff", cont(7)}), 8, 30, 0}},
        {0, 0, {8, 30, 0, then(with(final_standings, {"squads(30)"}), {"playoff", cont(8)}), 9, 31, 0}},
        {0, 0, {9, 31, 0, then(with(final_standings, {"team_of(0)"}), {"clear_status", cont(9)}), 10, 31, 0}},
        {0, 0, {10, 31, 0, {"identity(0)", "identity(1)", "to_lineups", "mark_special", "to_teams", "sound(2306)", cont(10)}, 10, 31, 0}},
        {0, 0, {11, 31, 0, {"sound(2306)", cont(11)}, 11, 31, 0}},
        {0, 0, {12, 31, 0, {cont(12)}, 12, 31, 0}},
    };
    for (const League& c : cases) {
        put_u8(header(0x16), c.size);
        settled = c.settled;
        // Cleared for each row, so that a 0x2A found afterwards was written by that row.
        put_u8(side0, 0);
        check(fn::run_league_stage, c.stage);
        // The team is looked up in two places: when stage 6 completes its last round, and in stage
        // 9. An unfinished stage 6 must leave the byte alone.
        const bool users_team = (c.stage.stage == 6 && c.stage.next == 7) || c.stage.stage == 9;
        EXPECT_EQ(u8(side0), users_team ? 0x2A : 0);
    }
}

// Here the stage does not count up as it does in the tournament: it is the same after the call.
TEST_F(Progress, LeagueIsAPassThroughWhileTheSkipFlagIsSetButStageNineStillReArmsTheSound) {
    put_u8(ram::competition_skip_flag.addr, 1);
    for (uint8_t s : {0, 2, 7, 9}) {
        check(fn::run_league_stage, {s, 3, 2, {cont(s)}, s, 3, 2});
    }
    // Run apart from the loop because the check helper clears the sound flag first, and stage 9
    // can only be seen to clear it if it starts out set.
    put_u8(header(0x00), 9);
    put_u8(ram::sound_2306_playing.addr, 1);
    run(fn::run_league_stage);
    EXPECT_EQ(u8(ram::sound_2306_playing.addr), 0);
}

// Of the six visits only the first and the fifth request the sound. The second and third find the
// flag set, stage 9 clears it, and the last finds it set again.
TEST_F(Progress, TheLoopingSoundIsRequestedOnceUntilStageNineReArmsIt) {
    put_u8(ram::sound_2306_playing.addr, 0);
    const uint8_t visits[] = {10, 10, 11, 9, 10, 11};
    Calls sounds;
    for (uint8_t s : visits) {
        put_u8(header(0x00), s);
        run(fn::run_league_stage);
        for (const std::string& line : log.take()) {
            // Matches only lines that begin with "sound"; the other calls of these stages are
            // ignored.
            if (line.rfind("sound", 0) == 0) {
                sounds.push_back(std::to_string(s) + ": " + line);
            }
        }
    }
    EXPECT_EQ(sounds, (Calls{"10: sound(2306)", "10: sound(2306)"}));
}

// The record is both sides' goals followed by one result byte for each side. A win is worth 3 when
// the period byte is 0 or 1 and 2 when it is 2 or 3, a draw gives 1 to each and a defeat 0: 0:3 in
// period 1 is stored as 0, 3, 0, 3 and in period 2 as 0, 3, 0, 2.
TEST_F(Progress, FirstPlayoffMatchIsRecordedWithBothSidesResults) {
    struct Case {
        uint16_t g0, g1;
        uint8_t period;
        std::vector<uint8_t> record;
    };
    const Case cases[] = {
        {2, 1, 0, {2, 1, 3, 0}},   {2, 1, 1, {2, 1, 3, 0}},  {2, 1, 2, {2, 1, 2, 0}}, {3, 0, 3, {3, 0, 2, 0}},
        {1, 1, 0, {1, 1, 1, 1}},   {0, 0, 3, {0, 0, 1, 1}},  {0, 3, 1, {0, 3, 0, 3}}, {0, 3, 2, {0, 3, 0, 2}},
        {1, 4, 3, {1, 4, 0, 2}},   {0x0102, 1, 0, {2, 1, 3, 0}}, // the low byte of the goals is kept
    };
    for (const Case& c : cases) {
        // The record is written in stage 8, so each case puts the stage and round back; the
        // previous run has moved them on to 9 and 31.
        put_u8(header(0x00), 8);
        put_u8(header(0x01), 30);
        put_u16(us::ram::team_records.address_of(0) + 0x0C, c.g0);
        put_u16(us::ram::team_records.address_of(1) + 0x0C, c.g1);
        put_u8(ram::match_period.addr, c.period);
        run(fn::run_league_stage);
        EXPECT_EQ(bytes(ram::standings_order.addr + 104, 4), c.record) << c.g0 << ":" << c.g1 << " period " << int{c.period};
    }
}

} // namespace
