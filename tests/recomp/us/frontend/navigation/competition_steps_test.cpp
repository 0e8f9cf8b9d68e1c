// Skip-match steps, the two-team series ranking, the team searches and the match-mode set-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navigation_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/competition.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

using names = std::vector<std::string>;
// Both are starts of a side's team record: byte 0 is the team, offset 0x0D the goals and offset
// 0x0E a halfword count that the ranking compares first.
constexpr uint32_t side0 = ram::team_records.addr, side1 = 0x801A92B4;

class CompetitionSteps : public us_test::NavigationTest {};

TEST_F(CompetitionSteps, SkipMatchOutcomeFromButtonsAndTheEntryChoice) {
    struct Case {
        uint16_t buttons, choice;
        uint32_t b, c; // outcome of skip_match_step_b and skip_match_step_c
    };
    // The two steps differ only where 0x8000 is pressed alone. Step c then writes outcome 0
    // whatever the choice, while step b follows the choice: 0xAA gives 4, 0xFF gives 2 and 0x01
    // gives 0. With 0x8000 and 0x4000 together both write 2, as they do for 0x4000 alone.
    const Case cases[] = {
        {0x4000, 0xAA, 2, 2}, {0x4000, 0x00, 2, 2}, {0x8000, 0xAA, 4, 0}, {0x8000, 0xFF, 2, 0}, {0x8000, 0x01, 0, 0},
        {0x0010, 0xFF, 4, 4}, {0x0000, 0xAA, 4, 4}, {0xC000, 0xFF, 2, 2}, {0x0000, 0x00, 0, 0}, {0x0010 | 0x4000, 7, 0, 0},
    };
    constexpr uint32_t mode_entry = 0x80123400;
    for (const Case& c : cases) {
        for (const bool step_b : {true, false}) {
            SCOPED_TRACE(testing::Message() << std::hex << c.buttons << " " << c.choice << (step_b ? " b" : " c"));
            const us::routine_id step = step_b ? fn::skip_match_step_b : fn::skip_match_step_c;
            only_live({step});
            // Made anew for each run, so the order compared below holds the calls of one step
            // only. The references taken from add are used after later adds, so the log must keep
            // its stubs in place.
            support::CallLog log;
            log.add(fn::clear_match_figures, "clear figures");
            log.add(fn::apply_stored_match_settings, "apply settings");
            log.add(fn::reroll_lineup_attribute1, "reroll");
            log.add(fn::draw_side_events_with_players, "events");
            log.add(fn::apply_random_player_changes, "changes");
            const support::RoutineStub& entry = log.add(fn::get_mode_entry, "mode entry", mode_entry);
            const support::RoutineStub& result = log.add(fn::write_simulated_score, "result");
            const support::RoutineStub& picks = log.add(fn::pick_ranked_players_random, "picks");
            const support::RoutineStub& go = log.add(fn::goto_step_now, "go");
            const support::RoutineStub& next = log.add(fn::set_next_step, "next");
            put_u16(ram::first_pad_pressed.addr, c.buttons);
            put_u16(ram::screen_entry_index.addr, c.choice);
            // The stage byte has its top bit set on purpose: it is read as signed, so 0x85 must
            // reach both the entry lookup and the player picks as 0xFFFFFF85.
            put_u8(ram::competition_stage.addr, 0x85);
            put_u8(ram::skipped_match_entry_code.addr, 0x0C);
            // The halfword at offset 2 of the entry returned by the stub is what the score writer
            // must get as its second argument.
            put_u16(mode_entry + 2, 0x1234);
            run(step, root_task, 0u);
            EXPECT_EQ(log.log(), (names{"clear figures", "apply settings", "reroll", "events", "changes", "mode entry", "result",
                                        "picks", step_b ? "go" : "next"}));
            EXPECT_EQ(result.calls()[0].arg(0), step_b ? c.b : c.c);
            EXPECT_EQ(result.calls()[0].arg(1), 0x1234u);
            EXPECT_EQ(entry.calls()[0].arg(0), 0xFFFFFF85u) << "the signed entry index";
            EXPECT_EQ(picks.calls()[0].arg(0), 0xFFFFFF85u);
            // Step b moves on at once through goto_step_now, while step c queues a different step
            // through set_next_step.
            EXPECT_EQ((step_b ? go : next).calls()[0].arg(0), step_b ? 0x803AC440u : 0x803AF250u);
            EXPECT_EQ(u8(ram::match_period.addr), 1);
            // The one-byte code stored for the skipped match arrives as a halfword, so the upper
            // half must be zero.
            EXPECT_EQ(u16(ram::fe_entry_code.addr), 0x0C);
        }
    }
}

TEST_F(CompetitionSteps, SecondSideAheadRanksByCountThenPointsThenGoals) {
    struct Case {
        const char* what;
        uint8_t g0, g1;
        uint8_t totals[4]; // goals 0, goals 1, points 0, points 1
        uint16_t count0, count1;
        uint8_t flag;
        uint32_t ahead;
    };
    // The counts decide first and are unsigned, so 0xFFFF beats 0xFFFE. On equal counts this
    // match's points and goals are added to the totals, a draw being worth 1. In the sixth row the
    // win takes side 0 from 0 to 2 points, level with side 1, and goals of 0 + 2 against 3 + 1 put
    // the second side ahead; with 3 points for the win side 0 would have stayed in front.
    const Case cases[] = {
        {"all equal", 1, 1, {2, 2, 4, 4}, 3, 3, 0, 0},
        {"second count greater", 0, 5, {0, 0, 0, 0}, 2, 3, 0, 1},
        {"first count greater", 0, 5, {0, 0, 0, 0}, 0xFFFF, 0xFFFE, 0, 0},
        {"points after a win", 2, 1, {0, 0, 0, 2}, 0, 0, 0, 0},
        {"a win worth 2 once the flag is 2", 2, 1, {0, 0, 0, 2}, 0, 0, 2, 0},
        {"a win worth 2 loses on goals", 2, 1, {0, 3, 0, 2}, 0, 0, 2, 1},
        {"a win worth 3 ranks ahead", 1, 2, {0, 0, 2, 0}, 0, 0, 1, 1},
        {"a draw, goals decide", 1, 1, {0, 1, 3, 3}, 0, 0, 0, 1},
        {"point totals wrap at 8 bits", 1, 1, {0, 0, 0xFF, 0}, 0, 0, 0, 1},
        {"goal totals wrap at 8 bits", 1, 1, {0xFF, 0, 3, 3}, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u8(side0 + 0x0D, c.g0);
        put_u8(side1 + 0x0D, c.g1);
        put_u16(side0 + 0x0E, c.count0);
        put_u16(side1 + 0x0E, c.count1);
        for (uint32_t i = 0; i < 4; i++) {
            // The sums are kept in 8 bits: a total of 0xFF plus 1 for a draw becomes 0, which the
            // other side's 0 + 1 beats. Full equality answers 0, so the second side must be
            // strictly better.
            put_u8(ram::series_totals + i, c.totals[i]);
        }
        put_u8(ram::match_period.addr, c.flag);
        EXPECT_EQ(run(fn::second_side_ahead), c.ahead);
        // The routine adds the current match to copies of the totals. Storing the sums would count
        // the match again on the next call.
        EXPECT_EQ(u8(ram::series_totals + 2), c.totals[2]) << "the totals are not stored";
    }
}

TEST_F(CompetitionSteps, TeamSearches) {
    struct Case {
        us::routine_id step;
        uint32_t team_byte;
        int8_t count;
        int found_at; // -1: none
        uint32_t go_to; // goto_step_now target, or 0 when the step loads S
        uint32_t next;
    };
    // The count limits the search, not the number of records in memory. With the team in record 2,
    // a count of 3 finds it and a count of 2 does not. The count is signed, so -1 searches nothing
    // even though record 0 matches. A failed first search goes on to the second one.
    const Case cases[] = {
        {fn::find_first_team_then_load, ram::top_player_lists.addr, 3, 2, 0, 0x803AEB38},
        {fn::find_first_team_then_load, ram::top_player_lists.addr, 2, 2, fn::find_second_team_then_load.addr.vram, 0},
        {fn::find_first_team_then_load, ram::top_player_lists.addr, 0, 0, fn::find_second_team_then_load.addr.vram, 0},
        {fn::find_second_team_then_load, ram::search_team_b.addr, -1, 0, 0x803AEC78, 0},
        {fn::find_second_team_then_load, ram::search_team_b.addr, 1, 0, 0, 0x803AEC40},
        {fn::find_first_team_then_go, ram::top_player_lists.addr, 4, 3, 0x803B1F88, 0},
        {fn::find_first_team_then_go, ram::top_player_lists.addr, 4, -1, fn::find_second_team_then_go.addr.vram, 0},
        {fn::find_second_team_then_go, ram::search_team_b.addr, 1, 0, 0x803B20AC, 0},
        {fn::find_second_team_then_go, ram::search_team_b.addr, 0, -1, fn::confirm_then_hand_over_restart.addr.vram, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step.name << " count " << int{c.count} << " at " << c.found_at);
        // Declared inside the loop so that the call counts start from zero for each case.
        support::RoutineStub go(fn::goto_step_now);
        support::RoutineStub next(fn::set_next_step);
        support::RoutineStub load_s(fn::load_scene_group_s);
        load_s.returns(1);
        for (uint32_t i = 0; i < 5; i++) {
            // Five records, 1240 bytes apart, get the teams 0x10 to 0x14 in their first byte. The
            // value 0x77 used below for a missing team equals none of them.
            put_u8(ram::participant_records.addr + 1240 * i, static_cast<uint8_t>(0x10 + i));
        }
        put_u8(ram::entry_record_count.addr, static_cast<uint8_t>(c.count));
        put_u8(c.team_byte, static_cast<uint8_t>(c.found_at < 0 ? 0x77 : 0x10 + c.found_at));
        run(c.step, root_task, 0u);
        // The load variants call load_scene_group_s and then set the next step when the team is
        // found, and jump without loading when it is not. The go variants jump in both cases.
        if (c.go_to != 0) {
            ASSERT_EQ(go.call_count(), 1u);
            EXPECT_EQ(go.calls()[0].arg(0), c.go_to);
            EXPECT_EQ(load_s.call_count(), 0u);
        } else {
            EXPECT_EQ(load_s.call_count(), 1u);
            ASSERT_EQ(next.call_count(), 1u);
            EXPECT_EQ(next.calls()[0].arg(0), c.next);
        }
    }
}

TEST_F(CompetitionSteps, MatchModeSetUps) {
    support::RoutineStub go(fn::goto_step_now);
    support::RoutineStub enter(fn::call_with_task_object);
    // The double-round flag picks the table handed to run_league_stage. The skip flag and the team
    // selector start at 3 so that the zeros expected below show they were cleared.
    for (const auto& [flag, table] : {std::pair{uint8_t{0}, 0x803F0C94u}, std::pair{uint8_t{1}, 0x803F0CB0u}}) {
        put_u8(ram::double_round.addr, flag);
        put_u8(ram::competition_skip_flag.addr, 3);
        put_u8(us::engine::ram::special_team_selectors.addr + 1, 3);
        run(fn::enter_mode6_setup, root_task, 0u);
        EXPECT_EQ(enter.calls().back().arg(0), ::us::frontend::fn::run_league_stage.addr.vram);
        EXPECT_EQ(enter.calls().back().arg(1), table);
        EXPECT_EQ(u8(ram::match_mode.addr), 6);
        EXPECT_EQ(u8(ram::competition_skip_flag.addr), 0);
        EXPECT_EQ(u8(ram::squad_source_byte.addr), 2);
        EXPECT_EQ(u8(us::engine::ram::special_team_selectors.addr + 1), 0);
    }
    EXPECT_EQ(in_style.call_count() + out_style.call_count(), 0u) << "section 19 takes over with no styles";

    // Nothing here writes the match mode itself: the start step stores 7 or 13, and
    // enter_mode7_setup, run right after it, serves both modes and takes a different table for
    // each. The two runs must therefore stay in this order.
    for (const auto& [step, mode, table] : {std::tuple{fn::start_mode7_competition, 7, 0x803F0E7Cu},
                                           std::tuple{fn::start_mode13_competition, 13, 0x803F0ECCu}}) {
        put_u8(ram::mode_header_byte.addr, 5);
        put_u8(ram::cleared_at_mode_start.addr, 1);
        run(step, root_task, 0u);
        EXPECT_EQ(u8(ram::match_mode.addr), mode);
        EXPECT_EQ(u8(ram::mode_header_byte.addr), 0);
        EXPECT_EQ(u8(ram::neutral_ground.addr), 1);
        EXPECT_EQ(u8(ram::cleared_at_mode_start.addr), 0);
        EXPECT_EQ(go.calls().back().arg(0), 0x803AF250u);
        run(fn::enter_mode7_setup, root_task, 0u);
        EXPECT_EQ(enter.calls().back().arg(0), 0x801F2AF0u);
        EXPECT_EQ(enter.calls().back().arg(1), table);
    }

    // Both restarts clear the game-state word and jump to the same step. Only the afresh one also
    // zeroes the mode header byte; the other keeps the 5.
    for (const auto& [step, kind_after] : {std::pair{fn::restart_mode6_setup_afresh, 0}, std::pair{fn::restart_mode6_setup, 5}}) {
        put_u32(us::game_state_addr + 0x24, 0xFF);
        put_u8(ram::mode_header_byte.addr, 5);
        run(step, root_task, 0u);
        EXPECT_EQ(u32(us::game_state_addr + 0x24), 0u);
        EXPECT_EQ(u8(ram::mode_header_byte.addr), kind_after);
        EXPECT_EQ(go.calls().back().arg(0), 0x803AC440u);
    }
}

} // namespace

namespace {

// Runs one step of the series flow with its neighbours stubbed, then offers the names of the calls
// in order and, through calls, the arguments of the four routines that hand control on.
class SeriesAndExits : public us_test::NavigationTest {
protected:
    // Strict: the step alone is live, its neighbours log.
    names run_logged(us::routine_id step, uint32_t second_ahead = 0, uint32_t team = 0x21) {
        only_live({step});
        support::CallLog log;
        log.add(fn::request_sound_7, "sound 7");
        // These pointers refer to stubs of the local log and are good only until this method
        // returns. Tests read the copied numbers in calls instead.
        wait = &log.add(fn::wait_frames_then, "wait");
        go = &log.add(fn::goto_step_now, "go");
        next = &log.add(fn::set_next_step, "next");
        log.add(fn::clear_byte_800c1380, "clear c1380");
        log.add(fn::set_up_squad_figures, "team set-up");
        log.add(fn::begin_front_end_exit_kind1, "exit 1");
        log.add(fn::begin_front_end_exit_kind2, "exit 2");
        log.add(fn::store_settings_to_save, "save settings");
        log.add(fn::setup_match_from_competition_records, "match set-up");
        log.add(fn::get_434_record_byte0, "record team", team);
        log.add(fn::second_side_ahead, "ranking", second_ahead);
        log.add(fn::replay_saved_match_setup, "set-up");
        log.add(fn::reset_player_entry_history, "41f4");
        log.add(fn::kept_team_differs_from_side0, "team test", second_ahead);
        log.add(fn::start_new_competition, "3e08");
        log.add(fn::reset_match_setup_state, "reset set-up");
        log.add(fn::set_transition_in_style, "in");
        log.add(fn::set_transition_out_style, "out");
        enter = &log.add(fn::call_with_task_object, "enter");
        run(step, root_task, 0u);
        const names out = log.log();
        calls.clear();
        for (const support::RoutineStub* s : {wait, go, next, enter}) {
            // A routine that was not called leaves an empty list, so the index stays fixed: 0 is
            // wait, 1 go, 2 next and 3 enter. Only the first call's arguments are kept.
            calls.push_back(s->call_count() == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{s->calls()[0].arg(0), s->calls()[0].arg(1)});
        }
        return out;
    }
    const support::RoutineStub *wait = nullptr, *go = nullptr, *next = nullptr, *enter = nullptr;
    std::vector<std::vector<uint32_t>> calls; // first two arguments of wait, go, next, enter
};

// Follows the chains link by link: a confirming step plays the sound and names the step to run
// after the wait, and a later row runs that step by itself.
TEST_F(SeriesAndExits, TimedChainsAndExitsToAMatch) {
    struct Case {
        us::routine_id step;
        uint8_t mode, header_flag, byte_0839;
        names order;
        std::vector<uint32_t> wait, go, next;
        int kind;
    };
    // The kind is the value left in the mode header byte, -1 meaning untouched. The double-round
    // flag makes it 11 instead of 6, and match mode 7 makes it 17 where mode 13 gives 16. The
    // restart with kind 10 takes four steps: a 20-frame wait, a queued step, the one that stores
    // 10, and the jump to restart_front_end. After a return, byte 1 plays the sound and waits 40
    // frames, while byte 2 jumps at once.
    const Case cases[] = {
        {fn::set_up_recorded_match_then_wait,
         0,
         0,
         0,
         {"match set-up", "sound 7", "wait"},
         {us::frontend::fn::leave_for_recorded_match.addr.vram, 50},
         {},
         {},
         -1},
        {fn::leave_for_recorded_match,
         0,
         0,
         0,
         {"clear c1380", "team set-up", "record team", "exit 1"},
         {},
         {},
         {},
         -1},
        {fn::confirm_then_leave_for_kind6,
         0,
         0,
         0,
         {"sound 7", "wait"},
         {us::frontend::fn::leave_for_kind6_or_11_match.addr.vram, 50},
         {},
         {},
         -1},
        {fn::leave_for_kind6_or_11_match, 0, 1, 0, {"clear c1380", "team set-up", "exit 2"}, {}, {}, {}, 11},
        {fn::leave_for_kind6_or_11_match, 0, 0, 0, {"clear c1380", "team set-up", "exit 2"}, {}, {}, {}, 6},
        {fn::confirm_then_wait_72_frames, 0, 0, 0, {"sound 7", "wait"}, {0x803AED9C, 72}, {}, {}, -1},
        {fn::confirm_then_leave_for_kind16,
         0,
         0,
         0,
         {"sound 7", "wait"},
         {us::frontend::fn::leave_for_kind16_or_17_match.addr.vram, 50},
         {},
         {},
         -1},
        {fn::leave_for_kind16_or_17_match, 7, 0, 0, {"clear c1380", "team set-up", "exit 1"}, {}, {}, {}, 17},
        {fn::leave_for_kind16_or_17_match, 13, 0, 0, {"clear c1380", "team set-up", "exit 1"}, {}, {}, {}, 16},
        {fn::confirm_then_wait_for_next_entry, 0, 0, 0, {"sound 7", "wait"}, {0x803B2688, 72}, {}, {}, -1},
        {fn::leave_for_kind19_match,
         0,
         0,
         0,
         {"clear c1380", "team set-up", "save settings", "exit 2"},
         {},
         {},
         {},
         19},
        {fn::wait_before_kind10_restart,
         0,
         0,
         0,
         {"wait"},
         {us::frontend::fn::queue_kind10_restart.addr.vram, 20},
         {},
         {},
         -1},
        {fn::queue_kind10_restart,
         0,
         0,
         0,
         {"next"},
         {},
         {},
         {us::frontend::fn::set_kind10_and_restart.addr.vram, 0},
         -1},
        {fn::set_kind10_and_restart,
         0,
         0,
         0,
         {"go"},
         {},
         {us::frontend::fn::go_to_front_end_restart.addr.vram, 0},
         {},
         10},
        {fn::go_to_front_end_restart, 0, 0, 0, {"go"}, {}, {::us::frontend::fn::restart_front_end.addr.vram, 0}, {}, -1},
        {fn::restart_front_end_after_return, 0, 0, 1, {"sound 7", "wait"}, {::us::frontend::fn::restart_front_end.addr.vram, 40}, {}, {}, -1},
        {fn::restart_front_end_after_return, 0, 0, 2, {"go"}, {}, {::us::frontend::fn::restart_front_end.addr.vram, 0}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step.name << " " << int{c.mode} << " " << int{c.header_flag});
        put_u8(ram::match_mode.addr, c.mode);
        put_u8(ram::double_round.addr, c.header_flag);
        put_u8(0x80130839, c.byte_0839);
        // 0x55 is none of the kinds in the table, so finding it afterwards shows that the step
        // left the byte alone.
        put_u8(ram::mode_header_byte.addr, 0x55);
        put_u8(ram::option_unlock_bits.addr, 0);
        put_u8(ram::pak_save_pending.addr, 0);
        EXPECT_EQ(run_logged(c.step), c.order);
        EXPECT_EQ(calls[0], c.wait);
        // Only the step address is compared, so the zero written as the second number in the go
        // and next columns is not checked. An unexpected jump would still show in the order of
        // names.
        if (!c.go.empty()) {
            EXPECT_EQ(calls[1].at(0), c.go[0]);
        }
        if (!c.next.empty()) {
            EXPECT_EQ(calls[2].at(0), c.next[0]);
        }
        EXPECT_EQ(u8(ram::mode_header_byte.addr), c.kind < 0 ? 0x55 : c.kind);
        // Bit 0x08 is set by the two leaving steps that use the second kind of exit. Of these,
        // only the one for kind 19 also marks a save as pending, in line with its call to save the
        // settings.
        const bool options = c.step.addr == fn::leave_for_kind6_or_11_match.addr || c.step.addr == fn::leave_for_kind19_match.addr;
        EXPECT_EQ(u8(ram::option_unlock_bits.addr), options ? 0x08 : 0);
        EXPECT_EQ(u8(ram::pak_save_pending.addr), c.step.addr == fn::leave_for_kind19_match.addr ? 1 : 0);
    }
    // The restart's code address is handed over as the exit table.
    EXPECT_EQ(run_logged(fn::confirm_then_hand_over_restart), (names{"sound 7", "enter"}));
    EXPECT_EQ(calls[3], (std::vector<uint32_t>{us::frontend::fn::leave_for_kind19_match.addr.vram, ::us::frontend::fn::restart_front_end.addr.vram}));
}

TEST_F(SeriesAndExits, SeriesStepsPointTheirExitsAtTheRoundOrTheSearches) {
    put_u8(us::ram::participant_records.addr, 0x85);
    // Starts at 3, so the two branches can be told apart: level or ahead on side 0 turns it into
    // 10, and the second side ahead leaves the 3.
    put_u8(ram::mode_header_byte.addr, 3);
    EXPECT_EQ(run_logged(us::routine_id{recomp::fn_addr{0x803AE62C}, "series", "series (0x803AE62C)"}, 0, 0x2A),
              (names{"in", "out", "ranking", "record team", "enter"}));
    // The step writes its target into two neighbouring words at 0x803D3588 and then passes that
    // address to call_with_task_object, so both exits lead to the same place. They have to be
    // written before that call.
    EXPECT_EQ(u32(0x803D358C), us::frontend::fn::set_up_recorded_match_then_wait.addr.vram);
    EXPECT_EQ(u32(0x803D3588), us::frontend::fn::set_up_recorded_match_then_wait.addr.vram);
    EXPECT_EQ(u8(ram::mode_header_byte.addr), 10);
    EXPECT_EQ(u8(us::frontend::ram::leading_team_id.addr), 0x2A);
    EXPECT_EQ(u8(0x8017BEC3), 0x2A);
    EXPECT_EQ(calls[3], (std::vector<uint32_t>{0x802BAADC, 0x803D3588}));

    put_u8(ram::mode_header_byte.addr, 3);
    // With the second side ahead the record lookup is missing from the order, so no team is
    // stored, and the exit leads to the team searches instead of the recorded match.
    EXPECT_EQ(run_logged(us::routine_id{recomp::fn_addr{0x803AE62C}, "series", "series (0x803AE62C)"}, 1),
              (names{"in", "out", "ranking", "enter"}));
    EXPECT_EQ(u32(0x803D3588), us::frontend::fn::find_first_team_then_load.addr.vram);
    EXPECT_EQ(u8(ram::mode_header_byte.addr), 3);

    // The round step works the same way with its own pair of words at 0x803D3570, but asks the
    // team test instead of the ranking. Its record lookup comes first and is unconditional, so
    // 0x2B is stored in both rows; only a test result of 0 sets the kind to 10.
    for (const auto& [test, step, kind] :
         {std::tuple{0u, us::frontend::fn::set_up_recorded_match_then_wait.addr.vram, 10},
          std::tuple{2u, us::frontend::fn::find_first_team_then_load.addr.vram, 3}}) {
        put_u8(ram::mode_header_byte.addr, 3);
        EXPECT_EQ(run_logged(us::routine_id{recomp::fn_addr{0x803ADF40}, "round", "round (0x803ADF40)"}, test, 0x2B),
                  (names{"set-up", "in", "out", "record team", "41f4", "team test", "enter"}));
        EXPECT_EQ(u32(0x803D3574), step);
        EXPECT_EQ(u32(0x803D3570), step);
        EXPECT_EQ(u8(0x8017BEC3), 0x2B);
        EXPECT_EQ(u8(ram::mode_header_byte.addr), kind);
        EXPECT_EQ(calls[3], (std::vector<uint32_t>{0x802BAA20, 0x803D3570}));
    }

    // The team test: 2 when the header's team is not side 0's.
    us::install_routines(us::section_routines(22));
    // run_logged had replaced this routine with a stub, so the section's routines are installed
    // before its real answer is checked. The byte at 0x8017BEC3 is the one the round step stores
    // its team in; with side 0 holding 5, a kept 6 gives 2, the value fed to the round step above.
    for (const auto& [header_team, result] : {std::pair{uint8_t{5}, 0u}, std::pair{uint8_t{6}, 2u}}) {
        put_u8(us::ram::team_records.addr, 5);
        put_u8(0x8017BEC3, header_team);
        EXPECT_EQ(run(fn::kept_team_differs_from_side0), result);
    }
}

TEST_F(SeriesAndExits, TheCompetitionStartKeepsItsBytes) {
    support::RoutineStub set_up(fn::start_new_competition, [](uint8_t* r, recomp_context*) {
        for (uint32_t i = 0; i < 4; i++) {
            recomp::store_u8(r, us::engine::ram::drawn_four_teams.addr + i, 0xEE);
        }
        recomp::store_u8(r, 0x8017BEAC, 0xEE);
    });
    put_bytes(us::engine::ram::drawn_four_teams.addr, "\x01\x02\x03\x04");
    put_u8(0x8017BEAC, 0x33);
    put_u8(us::ram::participant_records.addr, 0x90);
    // The team returned by the record lookup, 0x17, has to end up as side 0's team.
    EXPECT_EQ(run_logged(fn::start_competition_kind_1, 0, 0x17),
              (names{"record team", "3e08", "reset set-up", "go"}));
    // The four drawn teams and the byte at 0x8017BEAC must read as they did before the start. The
    // latter is also copied, so 0x33 is expected a second time in the saved squad flags.
    EXPECT_EQ(bytes(us::engine::ram::drawn_four_teams.addr, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(u8(0x8017BEAC), 0x33);
    EXPECT_EQ(u8(us::frontend::ram::saved_squad_flags.addr), 0x33);
    EXPECT_EQ(u8(us::engine::ram::competition_team_count.addr), 16);
    EXPECT_EQ(u8(us::engine::ram::mode6_sub_kind.addr), 0);
    EXPECT_EQ(u8(us::ram::team_records.addr), 0x17);
    EXPECT_EQ(u8(ram::mode_header_byte.addr), 1);
    EXPECT_EQ(u32(ram::route_word_a.addr), 1u);
    EXPECT_EQ(u32(ram::route_word_c.addr), 1u);
    // Index 1 holds the arguments of goto_step_now, whose first one is the step to run.
    EXPECT_EQ(calls[1].at(0), 0x803AC9A0u);
}

TEST_F(SeriesAndExits, SmallRoutinesOfTheSeries) {
    // Level 3 adds bit 0x01 to the unlock bits, 0x40 becoming 0x41, and saves the settings once;
    // level 2 does neither. Level -5 is stored as 0xFB, which would pass as 251 if the byte were
    // read unsigned, so this row pins the signed compare. The match mode and neutral ground are
    // set at all three levels.
    for (const auto& [level, options, saves] : {std::tuple{int8_t{3}, 0x41, 1u}, std::tuple{int8_t{2}, 0x40, 0u},
                                               std::tuple{int8_t{-5}, 0x40, 0u}}) {
        support::RoutineStub save(fn::store_settings_to_save);
        put_u8(ram::option_unlock_bits.addr, 0x40);
        put_u8(us::engine::ram::competition_level_byte.addr, static_cast<uint8_t>(level));
        run(fn::set_up_mode10_match);
        EXPECT_EQ(u8(ram::option_unlock_bits.addr), options) << int{level};
        EXPECT_EQ(save.call_count(), saves);
        EXPECT_EQ(u8(ram::match_mode.addr), 10);
        EXPECT_EQ(u8(ram::neutral_ground.addr), 1);
    }
    // The variant and the condition start non-zero because the routine clears both besides copying
    // the team byte to the second side's record.
    put_u8(us::scene3d::ram::match_variant.addr, 4);
    put_u8(us::kernel::ram::match_condition.addr, 5);
    put_u8(us::ram::team_records.addr, 0x19);
    run(fn::copy_side0_team_to_side1);
    EXPECT_EQ(u8(us::scene3d::ram::match_variant.addr), 0);
    EXPECT_EQ(u8(us::kernel::ram::match_condition.addr), 0);
    EXPECT_EQ(u8(0x801A92B4), 0x19);
}

TEST_F(SeriesAndExits, RestoreTeamRecordsCopiesBothRecordsByteForByte) {
    std::vector<uint8_t> copy(2 * 4584);
    for (size_t i = 0; i < copy.size(); i++) {
        // The second term shifts the pattern by one for every 256 bytes. Since i * 7 alone repeats
        // after 256, a copy misplaced by a whole block would otherwise look right: here byte 0 is
        // 0 and byte 256 is 1.
        copy[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    }
    // The length is passed along because the pattern contains zero bytes, at which a plain C
    // string would end.
    put_bytes(us::frontend::shared::ram::team_backup,
              std::string_view(reinterpret_cast<const char*>(copy.data()), copy.size()));
    // Overwrites both records, 9168 bytes in all, so that the comparison depends on what the
    // restore writes and not on earlier contents.
    fill_rdram(us::ram::team_records.addr, 0xAB, 2 * 4584);
    run(fn::restore_team_records);
    EXPECT_EQ(bytes(us::ram::team_records.addr, 2 * 4584), copy);
}

} // namespace
