// Skip-match steps, the two-team series ranking, the team searches and the match-mode set-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navigation_test.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

using names = std::vector<std::string>;
constexpr uint32_t side0 = 0x801A80CC, side1 = 0x801A92B4;

class CompetitionSteps : public us_test::NavigationTest {};

TEST_F(CompetitionSteps, SkipMatchOutcomeFromButtonsAndTheEntryChoice) {
    struct Case {
        uint16_t buttons, choice;
        uint32_t b, c; // outcome of skip_match_step_b and skip_match_step_c
    };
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
            support::CallLog log;
            log.add(fn::clear_match_figures, "clear figures");
            log.add(fn::func_8000B100, "apply settings");
            log.add(fn::reroll_lineup_attribute1, "reroll");
            log.add(fn::draw_side_events_with_players, "events");
            log.add(fn::apply_random_player_changes, "changes");
            const support::RoutineStub& entry = log.add(fn::get_mode_entry, "mode entry", mode_entry);
            const support::RoutineStub& result = log.add(fn::func_801FADCC_ovl_31B780, "result");
            const support::RoutineStub& picks = log.add(fn::pick_ranked_players_random, "picks");
            const support::RoutineStub& go = log.add(fn::goto_step_now, "go");
            const support::RoutineStub& next = log.add(fn::set_next_step, "next");
            put_u16(ram::first_pad_pressed.addr, c.buttons);
            put_u16(ram::screen_entry_index.addr, c.choice);
            put_u8(ram::competition_stage_byte.addr, 0x85);
            put_u8(ram::skipped_match_entry_code.addr, 0x0C);
            put_u16(mode_entry + 2, 0x1234);
            run(step, root_task, 0u);
            EXPECT_EQ(log.log(), (names{"clear figures", "apply settings", "reroll", "events", "changes", "mode entry", "result",
                                        "picks", step_b ? "go" : "next"}));
            EXPECT_EQ(result.calls()[0].arg(0), step_b ? c.b : c.c);
            EXPECT_EQ(result.calls()[0].arg(1), 0x1234u);
            EXPECT_EQ(entry.calls()[0].arg(0), 0xFFFFFF85u) << "the signed entry index";
            EXPECT_EQ(picks.calls()[0].arg(0), 0xFFFFFF85u);
            EXPECT_EQ((step_b ? go : next).calls()[0].arg(0), step_b ? 0x803AC440u : 0x803AF250u);
            EXPECT_EQ(u8(ram::match_flag_byte.addr), 1);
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
            put_u8(ram::series_totals + i, c.totals[i]);
        }
        put_u8(ram::match_flag_byte.addr, c.flag);
        EXPECT_EQ(run(fn::second_side_ahead), c.ahead);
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
    const Case cases[] = {
        {fn::func_803AEA68_ovl_32F090, 0x80188F60, 3, 2, 0, 0x803AEB38},
        {fn::func_803AEA68_ovl_32F090, 0x80188F60, 2, 2, 0x803AEB70, 0},
        {fn::func_803AEA68_ovl_32F090, 0x80188F60, 0, 0, 0x803AEB70, 0},
        {fn::func_803AEB70_ovl_32F090, 0x80188F9C, -1, 0, 0x803AEC78, 0},
        {fn::func_803AEB70_ovl_32F090, 0x80188F9C, 1, 0, 0, 0x803AEC40},
        {fn::func_803B1EEC_ovl_32F090, 0x80188F60, 4, 3, 0x803B1F88, 0},
        {fn::func_803B1EEC_ovl_32F090, 0x80188F60, 4, -1, 0x803B2010, 0},
        {fn::func_803B2010_ovl_32F090, 0x80188F9C, 1, 0, 0x803B20AC, 0},
        {fn::func_803B2010_ovl_32F090, 0x80188F9C, 0, -1, 0x803B2218, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step.name << " count " << int{c.count} << " at " << c.found_at);
        support::RoutineStub go(fn::goto_step_now);
        support::RoutineStub next(fn::set_next_step);
        support::RoutineStub load_s(fn::load_scene_group_s);
        load_s.returns(1);
        for (uint32_t i = 0; i < 5; i++) {
            put_u8(0x8017BEE8 + 1240 * i, static_cast<uint8_t>(0x10 + i));
        }
        put_u8(0x8017BEAB, static_cast<uint8_t>(c.count));
        put_u8(c.team_byte, static_cast<uint8_t>(c.found_at < 0 ? 0x77 : 0x10 + c.found_at));
        run(c.step, root_task, 0u);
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
    for (const auto [flag, table] : {std::pair{uint8_t{0}, 0x803F0C94u}, std::pair{uint8_t{1}, 0x803F0CB0u}}) {
        put_u8(ram::competition_byte_8017beb8.addr, flag);
        put_u8(ram::byte_80130837.addr, 3);
        put_u8(ram::byte_8013100c.addr, 3);
        run(fn::enter_mode6_setup, root_task, 0u);
        EXPECT_EQ(enter.calls().back().arg(0), 0x801F39F4u);
        EXPECT_EQ(enter.calls().back().arg(1), table);
        EXPECT_EQ(u8(ram::match_mode.addr), 6);
        EXPECT_EQ(u8(ram::byte_80130837.addr), 0);
        EXPECT_EQ(u8(ram::byte_8013100d.addr), 2);
        EXPECT_EQ(u8(ram::byte_8013100c.addr), 0);
    }
    EXPECT_EQ(in_style.call_count() + out_style.call_count(), 0u) << "section 19 takes over with no styles";

    for (const auto [step, mode, table] : {std::tuple{fn::func_803AF1A0_ovl_32F090, 7, 0x803F0E7Cu},
                                           std::tuple{fn::func_803AF1F8_ovl_32F090, 13, 0x803F0ECCu}}) {
        put_u8(ram::mode_header_byte.addr, 5);
        put_u8(ram::byte_803f6b60.addr, 1);
        run(step, root_task, 0u);
        EXPECT_EQ(u8(ram::match_mode.addr), mode);
        EXPECT_EQ(u8(ram::mode_header_byte.addr), 0);
        EXPECT_EQ(u8(ram::byte_80130a6c.addr), 1);
        EXPECT_EQ(u8(ram::byte_803f6b60.addr), 0);
        EXPECT_EQ(go.calls().back().arg(0), 0x803AF250u);
        run(fn::enter_mode7_setup, root_task, 0u);
        EXPECT_EQ(enter.calls().back().arg(0), 0x801F2AF0u);
        EXPECT_EQ(enter.calls().back().arg(1), table);
    }

    for (const auto [step, kind_after] : {std::pair{fn::func_803AF120_ovl_32F090, 0}, std::pair{fn::func_803AF154_ovl_32F090, 5}}) {
        put_u32(us::game_state_addr + 0x24, 0xFF);
        put_u8(ram::mode_header_byte.addr, 5);
        run(step, root_task, 0u);
        EXPECT_EQ(u32(us::game_state_addr + 0x24), 0u);
        EXPECT_EQ(u8(ram::mode_header_byte.addr), kind_after);
        EXPECT_EQ(go.calls().back().arg(0), 0x803AC440u);
    }
}

} // namespace
