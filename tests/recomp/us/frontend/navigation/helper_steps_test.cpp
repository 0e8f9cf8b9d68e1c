// The helper overlay's steps: the per-team and per-entry loops under the live kernel, the
// saved-data checks, the skip-match step and the competition's after-match entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "navigation_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/competition.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

using names = std::vector<std::string>;

// Checks the helper steps in two ways: some tests start a step on the root task and count frames
// of the live task kernel, the others run a single step and read back memory and recorded calls.
// In the loop tests the three skip recorders decide which teams and entries get a screen, and a
// screen's recorder hands control back to its loop step. Exit tables, nav flags and the scene
// group word are the shared state by which the steps show which path they took.
class HelperSteps : public us_test::NavigationTest {
protected:
    // Which positions each loop's test lets through (the test gives 0 for them).
    void shown(std::vector<int> teams, std::vector<int> entries_a, std::vector<int> entries_b) {
        // The list is captured by value, so each recorder keeps its own copy after shown()
        // returns. The position comes in as the first argument, and 1 means skip: with {1, 3},
        // position 1 answers 0 and position 2 answers 1.
        const auto stub = [](std::vector<int> shown) {
            return [shown](uint8_t*, recomp_context* c) {
                const int i = static_cast<int>(recomp::arg_u32(c, 0));
                c->r2 = std::find(shown.begin(), shown.end(), i) == shown.end() ? 1 : 0;
            };
        };
        skip_team.does(stub(teams));
        skip_a.does(stub(entries_a));
        skip_b.does(stub(entries_b));
    }
    support::RoutineStub skip_team{fn::test_round_entry_flag};
    support::RoutineStub skip_a{fn::test_top_player_a};
    support::RoutineStub skip_b{fn::test_top_player_b};
    // Flag A as it stood while the fall-back ran, which the final memory value cannot tell.
    int16_t notice_flag_a = 0;
};

TEST_F(HelperSteps, LoopsWithEverythingSkippedTakeOneFrameEach) {
    support::RoutineStub clear_pairs(fn::clear_mode8_side_bytes);
    // A count of 0 shows that an empty team loop ends as cleanly as one with five skipped teams.
    for (int8_t count : {int8_t{0}, int8_t{5}}) {
        SCOPED_TRACE(int{count});
        Screen q_screen(*this, 0x802ABD14);
        shown({}, {}, {});
        put_u8(ram::competition_team_count.addr, static_cast<uint8_t>(count));
        put_u32(ram::scene_group_word.addr, 0x0800);
        // A leftover index must not shorten the entry loop: ten skip tests are still expected
        // below.
        put_u16(ram::entry_loop_index.addr, 7);
        // The fixture collects copies over the whole test, so the second count needs an empty
        // list.
        copies.clear();
        const size_t tests_a = skip_a.call_count();
        start(0x8029D330);
        frames_run(3);
        EXPECT_TRUE(copies.empty());
        EXPECT_EQ(u32(ram::scene_group_word.addr), 0x0800u);
        EXPECT_EQ(u16(ram::team_loop_index.addr), static_cast<uint16_t>(count));
        // After three frames the team loop and loop A are done and loop B is only pending, which
        // is why the scene group word changes one frame later.
        EXPECT_EQ(task(root_task).step().get().vram, fn::enter_next_entry_screen_b.addr.vram) << "loop B is next";
        frames_run(1);
        EXPECT_EQ(u32(ram::scene_group_word.addr), 0x0400u) << "the chain loads group Q at 0x8029D6C4";
        EXPECT_EQ(skip_a.call_count() - tests_a, 10u);
        frames_run(9); // group Q's loads and the screen of 0x8029D714
        // The screen's recorder installs the idle step, so a single entry is the full expected
        // record.
        EXPECT_EQ(q_screen.frames.size(), 1u);
    }
}

TEST_F(HelperSteps, LoopsResumeWhenTheScreenReturnsToThem) {
    shown({1, 3}, {0, 9}, {4});
    put_u8(ram::competition_team_count.addr, 4);
    for (uint32_t i = 0; i < 4; i++) {
        // Gives each team's record a first byte that names it: teams 1 and 3 carry 0x41 and 0x43,
        // which appear below as "team 65" and "team 67".
        put_u8(ram::competition_team_records.addr + ram::competition_record_size * i, static_cast<uint8_t>(0x40 + i));
    }
    put_u32(ram::scene_group_word.addr, 0x0800);
    std::vector<std::string> entered;
    // Each screen leaves straight back to the loop step, as its exit table does.
    const auto screen = [&](uint32_t entry, uint32_t loop_step, const char* what) {
        // The loop step and the label are captured by value because they are parameters that end
        // with this call; the list is captured by reference so that all three screens write to one
        // sequence.
        return support::RoutineStub(recomp::fn_addr{entry}, [&entered, this, loop_step, what](uint8_t* r, recomp_context* c) {
            // A team screen is identified by the byte now in the first team record, an entry
            // screen by the shared entry index.
            const uint32_t value = std::string(what) == "team" ? u8(ram::team_records.address_of(0)) : u16(ram::screen_entry_index.addr);
            entered.push_back(std::string(what) + " " + std::to_string(value));
            recomp::call(r, c, fn::set_next_step, loop_step);
        });
    };
    support::RoutineStub team = screen(0x802BC668, fn::enter_next_team_screen.addr.vram, "team");
    support::RoutineStub a = screen(0x802BB848, fn::enter_next_entry_screen_a.addr.vram, "a");
    support::RoutineStub b = screen(0x802BBBB0, fn::enter_next_entry_screen_b.addr.vram, "b");
    start(0x8029D330);
    frames_run(8);
    // The order proves that a loop resumes after the position it just showed: restarting would
    // repeat team 65, and ending early would lose team 67 or entry 9.
    EXPECT_EQ(entered, (names{"team 65", "team 67", "a 0", "a 9", "b 4"}));
    EXPECT_EQ(u32(ram::current_exit_table.addr), 0x802A3750u);
    frames_run(1);
    EXPECT_EQ(u32(ram::scene_group_word.addr), 0x0400u) << "the chain goes on at 0x8029D6C4";
}

TEST_F(HelperSteps, SkipMatchSettlesTheMatchInOrder) {
    only_live({fn::skip_match_step});
    support::CallLog log;
    // The order of these additions also numbers the recorders, so stub(5) below is the player
    // picks and stub(6) is set_next_step.
    log.add(fn::apply_stored_match_settings, "apply settings");
    log.add(fn::reroll_lineup_attribute1, "reroll");
    log.add(fn::draw_side_events_with_players, "events");
    log.add(fn::apply_random_player_changes, "changes");
    log.add(fn::simulate_match_result, "result");
    log.add(fn::pick_ranked_players_random, "picks");
    log.add(fn::set_next_step, "next");
    // The top bit is set, so the check for 0xB3 in the halfword also shows that this byte is
    // widened without its sign.
    put_u8(ram::skipped_match_entry_code.addr, 0xB3);
    // As a signed byte 0xFE is -2, so the picks must receive 0xFFFFFFFE and not 0xFE.
    put_u8(ram::competition_stage.addr, 0xFE);
    run(fn::skip_match_step, root_task, 0u);
    EXPECT_EQ(log.log(), (names{"apply settings", "reroll", "events", "changes", "result", "picks", "next"}));
    EXPECT_EQ(log.stub(5).calls()[0].arg(0), 0xFFFFFFFEu) << "the round, sign-extended";
    EXPECT_EQ(log.stub(6).calls()[0].arg(0), fn::enter_competition_progress.addr.vram);
    EXPECT_EQ(u8(ram::match_period.addr), 1);
    EXPECT_EQ(u16(ram::fe_entry_code.addr), 0xB3);
}

TEST_F(HelperSteps, CompetitionProgressEntry) {
    support::RoutineStub progress(fn::run_after_match_progress);
    // These four fields start with values other than the expected ones, so each write by the step
    // is visible.
    put_u8(ram::neutral_ground.addr, 4);
    put_u8(ram::match_mode.addr, 2);
    put_u16(ram::plain_mode_half.addr, 9);
    put_u8(ram::mode_header_byte.addr, 6);
    start(fn::enter_competition_progress_kind0.addr.vram);
    frames_run(1);
    EXPECT_EQ(progress.call_count(), 1u);
    EXPECT_EQ(u8(ram::mode_header_byte.addr), 0);
    EXPECT_EQ(u8(ram::neutral_ground.addr), 0);
    EXPECT_EQ(u8(ram::match_mode.addr), 8);
    EXPECT_EQ(u16(ram::plain_mode_half.addr), 0);
    EXPECT_EQ(u32(ram::current_exit_table.addr), 0x802A35BCu);
}

TEST_F(HelperSteps, SavedDataChecks) {
    struct Case {
        uint32_t step;
        uint32_t saved; // get_saved_things_mask (2)
        uint32_t entry, table;
        int16_t flag_a, flag_b;
        uint32_t out_style;
    };
    // A nonzero mask enters the screen and clears flag A; a zero mask runs the fall-back and
    // leaves flag A at 1. Flag B starts at 5 and only the second row changes it, to 0.
    const Case cases[] = {
        {fn::check_saved_data_then_enter.addr.vram, 0x4, fn::choice_screen_enter.addr.vram, 0x802A35E8, 0, 5, 0},
        {fn::check_saved_data_then_enter.addr.vram, 0, 0, 0, 1, 0, 0},
        {fn::check_saved_data_then_enter_group_q.addr.vram, 0x1, 0x802C77C8, 0x802A35FC, 0, 5, 2},
        {fn::check_saved_data_then_enter_group_q.addr.vram, 0, 0, 0, 1, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.step << " " << c.saved);
        support::RoutineStub check(fn::get_saved_things_mask);
        check.returns(c.saved);
        support::RoutineStub notice(fn::goto_803bf984, [this](uint8_t*, recomp_context*) {
            notice_flag_a = static_cast<int16_t>(u16(ram::nav_flag_a.addr));
        });
        // Rows without an entry still record 0x802C77C8, so that the zero call count below has
        // something to watch.
        support::RoutineStub screen(recomp::fn_addr{c.entry == 0 ? 0x802C77C8u : c.entry});
        put_u16(ram::nav_flag_a.addr, 7);
        put_u16(ram::nav_flag_b.addr, 5);
        put_u32(ram::current_exit_table.addr, 0);
        // Neither expected value is -9, so a fall-back that never ran cannot pass the order
        // checks.
        notice_flag_a = -9;
        run(recomp::fn_addr{c.step}, root_task, 0u);
        EXPECT_EQ(check.calls().at(0).arg(0), 2u);
        EXPECT_EQ(static_cast<int16_t>(u16(ram::nav_flag_a.addr)), c.flag_a);
        EXPECT_EQ(static_cast<int16_t>(u16(ram::nav_flag_b.addr)), c.flag_b);
        EXPECT_EQ(u8(style_out), c.out_style);
        EXPECT_EQ(notice.call_count(), c.entry == 0 ? 1u : 0u);
        EXPECT_EQ(screen.call_count(), c.entry == 0 ? 0u : 1u);
        if (c.entry != 0) {
            EXPECT_EQ(u32(ram::current_exit_table.addr), c.table);
        } else if (c.step == fn::check_saved_data_then_enter.addr.vram) {
            EXPECT_EQ(notice_flag_a, 1) << "set before the fall-back runs";
        } else {
            // The old 7 is still there during the fall-back although the flag ends at 1, so this
            // step writes it only afterwards, unlike the other step.
            EXPECT_EQ(notice_flag_a, 7) << "set after the fall-back returns";
        }
    }
}

TEST_F(HelperSteps, LeadInsSettleTheTeamBytesThenGoToTheirLoadStepAtOnce) {
    // Both lead-ins reach the same screen entry and do the same work in the same order; only the
    // exit table they leave behind tells them apart.
    for (const auto& [lead_in, entry] : {std::pair{fn::settle_team_levels_then_go_to_a.addr.vram, 0x802B980Cu},
                                         std::pair{fn::settle_team_levels_then_go_to_b.addr.vram, 0x802B980Cu}}) {
        SCOPED_TRACE(testing::Message() << std::hex << lead_in);
        support::CallLog log;
        log.add(fn::set_team_level_bytes, "team bytes");
        log.add(fn::load_scene_group_p, "load P", 1);
        log.add(fn::reset_bytes_8013087a_and_80130881, "reset pairs");
        log.add(fn::prepare_team_lineups, "line-ups");
        log.add(fn::clear_mode8_side_bytes, "clear pairs");
        Screen screen(*this, entry);
        start(lead_in);
        frames_run(2);
        EXPECT_EQ(log.log(), (names{"team bytes", "load P", "reset pairs", "line-ups", "clear pairs"}));
        EXPECT_EQ(screen.frames.size(), 1u);
        EXPECT_EQ(u32(ram::current_exit_table.addr),
                  lead_in == fn::settle_team_levels_then_go_to_a.addr.vram ? 0x802A3664u : 0x802A1DC0u);
    }
}

TEST_F(HelperSteps, FlagAccessors) {
    // Only the low halfword is kept: 0x1FFFF becomes 0xFFFF, which reads back as -1.
    run(fn::set_nav_flag_a, 0x1FFFF);
    EXPECT_EQ(run(fn::get_nav_flag_a), 0xFFFFFFFFu) << "a halfword, sign-extended";
    run(fn::set_nav_flag_b, 3);
    EXPECT_EQ(run(fn::get_nav_flag_b), 3u);
}

} // namespace
