// The result screen's queries as tables over every code and field, the list rows, and the goal
// rules over random goal lists against a brute-force reading of the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s31 = us_test::s31;

constexpr uint32_t table_addr = ::us::screens::s31::ram::match_result_tables.addr;
constexpr uint32_t goal_list = ram::goal_records.addr;
constexpr uint32_t head_copy = ram::competition_header_copy;
// The table has one row of four halfwords, 8 bytes, for each length setting. Setting 1 starts at
// +8 and setting 2 at +16.
constexpr uint32_t period_starts = ram::period_time_table;
constexpr uint32_t length_setting = us::engine::ram::match_length_setting.addr;

// A scorer or second of 255 means no player. A goal whose scorer is 255 is an own goal of its team
// and is shown on the other side.
struct Goal {
    uint8_t team, scorer, second, period;
    uint16_t time, value;
};

class ResultQueries : public us_test::ScreensTest {
protected:
    // Writes the goals as 8-byte records and then sets the count the routines read. Byte 3 of a
    // record is left as it was.
    void put_goals(const std::vector<Goal>& goals) {
        for (size_t i = 0; i < goals.size(); i++) {
            const uint32_t e = goal_list + 8 * static_cast<uint32_t>(i);
            const Goal& g = goals[i];
            // The period goes in the high four bits and the team in the low four: period 1 and
            // team 0 give 0x10. Both must stay below 16.
            put_u8(e, static_cast<uint8_t>(g.period << 4 | g.team));
            put_u8(e + 1, g.scorer);
            put_u8(e + 2, g.second);
            put_u16(e + 4, g.time);
            put_u16(e + 6, g.value);
        }
        put_u16(s31::ram::result_goal_count.addr, static_cast<uint16_t>(goals.size()));
    }
    int32_t query(int8_t side, int8_t code) { return run<int32_t>(s31::fn::func_8028419C_ovl_3E61C0, side, code); }
    int32_t field(int16_t g, uint8_t f) { return run<int32_t>(s31::fn::func_8028489C_ovl_3E61C0, g, f); }
    uint8_t table(uint32_t offset) { return u8(table_addr + offset); }
};

TEST_F(ResultQueries, EveryCodeForBothSides) {
    // The factor 37 is odd, so the products repeat only after 256 steps and all 0x7B bytes differ.
    // A read at a wrong offset then gives a wrong value. Byte 0 is 0x8B, which a signed read must
    // return as -117.
    for (uint32_t i = 0; i < 0x7B; i++) {
        put_u8(table_addr + i, static_cast<uint8_t>(i * 37 + 0x8B));
    }
    put_u8(table_addr + 3, 1); // team 1 on display side 0
    put_u8(table_addr + 4, 0);
    // Code 0 is answered from the first byte of the team record, not from the table, so the two
    // teams get distinct values there.
    put_u8(us::ram::team_records.address_of(0), 21);
    put_u8(us::ram::team_records.address_of(1), 42);
    // Per code: the field's address in the table, its width and signedness (team 0 first).
    struct Field {
        uint32_t at;
        int width; // 1 or 2
        // A per_team field holds team 0's value followed directly by team 1's. The other fields
        // give the same answer for both sides.
        bool is_signed, per_team;
    };
    // Puts the halfword together high byte first, with team t two bytes per step further on.
    const auto half = [&](uint32_t at, uint32_t t, bool s) {
        const uint16_t v = static_cast<uint16_t>(table(at + 2 * t) << 8 | table(at + 2 * t + 1));
        return s ? int32_t{static_cast<int16_t>(v)} : int32_t{v};
    };
    // The index is the query code. Entry 0 only keeps the numbering, since value() answers code 0
    // before it looks here.
    const std::array<Field, 24> fields = {{
        {0, 0, false, true},        {0x06, 2, false, true}, {0x0A, 2, false, true}, {0x0E, 2, false, true},
        {0x12, 1, false, true},     {0x14, 1, false, true}, {0x16, 2, false, true}, {0x1A, 1, false, true},
        {0x1C, 2, false, true},     {0x20, 2, false, true}, {0x02, 1, false, false}, {0x01, 1, false, false},
        {0x24, 2, true, true},      {0x28, 2, true, true},  {0x2C, 2, true, true},  {0x30, 2, true, true},
        {0x34, 2, true, true},      {0x38, 2, true, true},  {0x3C, 1, false, true}, {0x3E, 1, true, true},
        {0x40, 1, false, true},     {0x42, 1, true, true},  {0x44, 1, true, true},  {0x00, 1, true, false},
    }};
    const auto value = [&](int code, uint32_t t) -> int32_t {
        if (code == 0) {
            return t == 0 ? 21 : 42;
        }
        const Field& f = fields[code];
        const uint32_t at = f.per_team ? f.at + (f.width == 2 ? 2 * t : t) : f.at;
        if (f.width == 2) {
            return half(f.at, f.per_team ? t : 0, f.is_signed);
        }
        return f.is_signed ? int32_t{static_cast<int8_t>(table(at))} : int32_t{table(at)};
    };
    for (int side = 0; side < 2; side++) {
        // Bytes 3 and 4 of the table swap the teams, so display side 0 must read team 1's values.
        const uint32_t t = side == 0 ? 1 : 0;
        // The range runs past both ends of the known codes: -1, 24, 25 and 32 to 40 must all
        // answer 0.
        for (int code = -1; code <= 40; code++) {
            int32_t expected = 0;
            if (code >= 0 && code <= 23) {
                expected = value(code, t);
            } else if (code >= 26 && code <= 31) {
                // Codes 26 to 31 compare the fields of codes 12 to 17 and answer 1 only for the
                // side with the strictly larger value. Code 26, for example, compares code 12, the
                // signed halfwords at 0x24.
                expected = value(code - 14, t) > value(code - 14, 1 - t) ? 1 : 0;
            }
            EXPECT_EQ(query(static_cast<int8_t>(side), static_cast<int8_t>(code)), expected) << side << " " << code;
        }
    }
    // Equal values compare as 0 for both sides.
    put_u16(table_addr + 0x24, 5);
    put_u16(table_addr + 0x26, 5);
    EXPECT_EQ(query(0, 26), 0);
    EXPECT_EQ(query(1, 26), 0);
}

TEST_F(ResultQueries, GoalFieldsAndListRows) {
    put_goals({{0, 5, 255, 1, 754, 257}, {0, 255, 3, 0, 60, 10}, {1, 2, 255, 2, 0, 99}, {1, 255, 255, 5, 9, 1}});
    put_u8(table_addr + 3, 0);
    struct Case {
        int16_t g;
        uint8_t f;
        int32_t v;
    };
    // Goal 0 shows how the fields split: time 754 is 12 * 60 + 34, so fields 4 and 5 give 12 and
    // 34, and value 257 gives 25 and 7 in fields 7 and 8. Unknown fields such as 11 and 200 answer
    // 0.
    const Case cases[] = {
        {0, 0, 0},  {0, 1, 0},  {0, 2, 5},  {0, 3, 255}, {0, 4, 12}, {0, 5, 34}, {0, 6, 754}, {0, 7, 25},
        {0, 8, 7},  {0, 9, 257}, {0, 10, 1}, {0, 11, 0}, {0, 200, 0},
        {1, 1, 1}, // an own goal of team 0, drawn on side 0: shown on team 1's side
        {2, 1, 1},  {3, 1, 0},  {3, 10, 5}, {2, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(field(c.g, c.f), c.v) << c.g << " " << int(c.f);
    }
    // Team 1 drawn on side 0 turns the sides round.
    put_u8(table_addr + 3, 1);
    EXPECT_EQ(field(0, 1), 1);
    EXPECT_EQ(field(2, 1), 0);
    EXPECT_EQ(run(s31::fn::display_side_of_team, uint8_t{1}), 0u);
    EXPECT_EQ(run(s31::fn::display_side_of_team, uint8_t{0}), 1u);

    // Match time: the period's start in the row of the length setting; period 5 counts as 4.
    put_u8(length_setting, 2);
    for (uint32_t p = 0; p < 4; p++) {
        put_u16(period_starts + 16 + 2 * p, static_cast<uint16_t>(1000 * (p + 1)));
    }
    // Periods count from 0, so period 1 adds the second start: 2000 + 754.
    EXPECT_EQ(run(s31::fn::goal_match_time, int16_t{0}), 2754u);
    // Period 5 is past the four starts and uses the last one: 4000 + 9.
    EXPECT_EQ(run(s31::fn::goal_match_time, int16_t{3}), 4009u);

    struct Row {
        int16_t scroll, goals, row, goal;
    };
    // Rows count from 1, so scroll 2 and row 3 name goal 2 + 3 - 1 = 4. With only four goals that
    // is held at the last one, 3; a negative result is held at 0, and an empty list gives -1.
    const Row rows[] = {{0, 0, 1, -1}, {2, 5, 3, 4}, {2, 4, 3, 3}, {0, 5, 1, 0}, {-3, 5, 1, 0}, {1, 5, 2, 2}};
    for (const Row& r : rows) {
        put_u16(s31::ram::result_scroll.addr, static_cast<uint16_t>(r.scroll));
        put_u16(s31::ram::result_goal_count.addr, static_cast<uint16_t>(r.goals));
        EXPECT_EQ(run<int32_t>(s31::fn::goal_for_list_row, r.row), r.goal) << r.scroll << " " << r.goals << " " << r.row;
    }
}

TEST_F(ResultQueries, AGoalIndexPastTheListEndsNamingTheRoutine) {
    support::FatalThrowScope fatal;
    EXPECT_FATAL(field(99, 0), 1, "func_8028489C_ovl_3E61C0");
    // A negative index must be refused just like one that is too large.
    EXPECT_FATAL(field(-1, 2), 1, "func_8028489C_ovl_3E61C0");
}

// The rules as their text reads, over a list of goals.
struct RuleModel {
    // In the rule functions below, 1 means the goal keeps the rule and 0 that it breaks it.
    std::vector<Goal> goals;
    uint8_t mode, scene;
    uint16_t time_limit;
    int16_t value_limit;
    uint8_t scorer_limit, second_limit;
    std::array<uint16_t, 4> starts;

    // There are 22 count slots, and every player number from 21 up shares the last one.
    static uint32_t slot(uint8_t p) { return std::min<uint32_t>(p, 21); }
    std::array<int, 22> counts(bool scorers) const {
        std::array<int, 22> c{};
        for (const Goal& g : goals) {
            const uint8_t p = scorers ? g.scorer : g.second;
            // Only team 0's goals are counted, and 255 names no player, so it must not land in the
            // shared last slot.
            if (p != 255 && g.team == 0) {
                c[slot(p)]++;
            }
        }
        return c;
    }
    bool with_scorer_of_team0(size_t j) const { return goals[j].team == 0 && goals[j].scorer != 255; }
    // Answers 0 only for team 0's first goal with a named scorer, and only if it came before the
    // limit. A goal exactly at the limit keeps the rule, and own goals listed earlier do not count
    // as first.
    int time_rule(size_t g) const {
        const uint32_t t = (starts[std::min<uint32_t>(goals[g].period, 3)] + goals[g].time) & 0xFFFF;
        if (t >= time_limit) {
            return 1;
        }
        for (size_t j = 0; j < g; j++) {
            if (with_scorer_of_team0(j)) {
                return 1;
            }
        }
        return 0;
    }
    // Answers 0 when the value is above the limit and no other goal of team 0 with a named scorer
    // has a higher one. Two goals level at the top both answer 0. Values compare as signed, so
    // 0xFFFF is -1.
    int value_rule(size_t g) const {
        const int16_t v = static_cast<int16_t>(goals[g].value);
        if (v <= value_limit) {
            return 1;
        }
        for (size_t j = 0; j < goals.size(); j++) {
            if (j != g && with_scorer_of_team0(j) && static_cast<int16_t>(goals[j].value) > v) {
                return 1;
            }
        }
        return 0;
    }
    // Answers 0 only for the last goal of a player whose count is above the limit and not below
    // the highest. Players level at the top can each break the rule.
    int count_rule(size_t g, bool scorers) const {
        const uint8_t p = scorers ? goals[g].scorer : goals[g].second;
        if (p == 255) {
            return 1;
        }
        const std::array<int, 22> c = counts(scorers);
        const int top = *std::max_element(c.begin(), c.end());
        if (c[slot(p)] <= (scorers ? scorer_limit : second_limit) || c[slot(p)] < top) {
            return 1;
        }
        for (size_t j = g + 1; j < goals.size(); j++) {
            // Compares player numbers, not slots or teams. A later goal by number 30 does not
            // replace one by 25, though both count in slot 21, but a later goal of team 1 by
            // number 5 does replace one of team 0 by its own number 5.
            if ((scorers ? goals[j].scorer : goals[j].second) == p) {
                return 1;
            }
        }
        return 0;
    }
    int passes(size_t g, int rule) const {
        const bool special = scene == 13 || scene == 15 || scene == 16;
        // Outside modes 6 and 7 and the three special scenes, for team 1, for own goals and for
        // rule numbers above 4, the answer is 1 whatever the limits are.
        if ((mode != 6 && mode != 7) || goals[g].team != 0 || goals[g].scorer == 255 || !special || rule > 4) {
            return 1;
        }
        switch (rule) {
        // Rule 0 is the other four together: the product is 1 only if each of them is 1.
        case 0: return time_rule(g) * value_rule(g) * count_rule(g, true) * count_rule(g, false);
        case 1: return time_rule(g);
        case 2: return value_rule(g);
        case 3: return count_rule(g, true);
        default: return count_rule(g, false);
        }
    }
};

TEST_F(ResultQueries, GoalRulesOverRandomGoalListsMatchTheRuleText) {
    std::mt19937 gen(29102);
    // The generator's output is fixed by the standard, so plain modulo draws give the same lists
    // with every library. A distribution object would not promise that.
    const auto pick = [&](uint32_t n) { return static_cast<uint32_t>(gen() % n); };
    const uint8_t modes[] = {6, 7, 8};
    const uint8_t scenes[] = {13, 15, 16, 2};
    int broken = 0;
    for (int round = 0; round < 200; round++) {
        RuleModel m;
        m.mode = modes[pick(3)];
        m.scene = scenes[pick(4)];
        m.time_limit = static_cast<uint16_t>(pick(3000));
        m.value_limit = static_cast<int16_t>(pick(400) - 100);
        m.scorer_limit = static_cast<uint8_t>(pick(3));
        m.second_limit = static_cast<uint8_t>(pick(3));
        for (uint16_t& s : m.starts) {
            s = static_cast<uint16_t>(pick(2700));
        }
        const uint32_t n = pick(12);
        for (uint32_t i = 0; i < n; i++) {
            // A quarter of the players are 255, and a fifth of the rest are 22 to 61, which share
            // the last slot. The others come from 0 to 5, so the same player often appears more
            // than once in a list of up to 11 goals.
            const auto player = [&] { return static_cast<uint8_t>(pick(4) == 0 ? 255 : pick(5) == 0 ? 22 + pick(40) : pick(6)); };
            // The braces evaluate their draws from left to right, which keeps the random sequence
            // the same everywhere.
            m.goals.push_back({static_cast<uint8_t>(pick(3) == 0), player(), player(), static_cast<uint8_t>(pick(6)),
                               static_cast<uint16_t>(pick(2700)), static_cast<uint16_t>(gen())});
        }
        put_goals(m.goals);
        put_u8(ram::match_mode.addr, m.mode);
        put_u8(ram::match_scene_mode.addr, m.scene);
        put_u16(head_copy + 0x20, m.time_limit);
        put_u16(head_copy + 0x26, static_cast<uint16_t>(m.value_limit));
        put_u8(head_copy + 0x2F, m.scorer_limit);
        put_u8(head_copy + 0x37, m.second_limit);
        put_u8(length_setting, 1);
        for (uint32_t p = 0; p < 4; p++) {
            put_u16(period_starts + 8 + 2 * p, m.starts[p]);
        }
        // The counts must be built after the goals are stored and before the highest ones are
        // looked up. All 200 rounds use the same memory, so counts left from an earlier round must
        // not carry over.
        run(s31::fn::count_goals_per_scorer);
        run(s31::fn::count_goals_per_second_player);
        run(s31::fn::find_top_player_counts);
        for (uint32_t g = 0; g < n; g++) {
            for (uint8_t rule = 0; rule <= 5; rule++) {
                const int expected = m.passes(g, rule);
                // Counts the zeros of the model, not of the routine. Without the check at the end,
                // lists in which every rule holds would let the test pass while proving little.
                broken += expected == 0;
                EXPECT_EQ(run(s31::fn::func_80284AC4_ovl_3E61C0, static_cast<uint8_t>(g), rule), static_cast<uint32_t>(expected))
                    << "round " << round << " goal " << g << " rule " << int(rule);
            }
        }
    }
    EXPECT_GT(broken, 50) << "the random lists break the rules often enough to test them";
}

TEST_F(ResultQueries, OnlyTheLastGoalOfATopScorerAboveTheLimitBreaksRuleThree) {
    put_goals({{0, 5, 255, 0, 100, 0}, {1, 5, 255, 0, 200, 0}, {0, 5, 255, 1, 300, 0}, {0, 30, 255, 1, 400, 0}});
    put_u8(ram::match_mode.addr, 6);
    put_u8(ram::match_scene_mode.addr, 13);
    put_u8(head_copy + 0x2F, 1);
    run(s31::fn::count_goals_per_scorer);
    run(s31::fn::find_top_player_counts);
    // Goals 0 and 2 count for player 5. Goal 1 has the same number but belongs to team 1, so the
    // count is 2, not 3.
    EXPECT_EQ(u8(table_addr + 0x4C + 5), 2);
    EXPECT_EQ(u8(table_addr + 0x4C + 21), 1) << "slot 30 counts as the last slot";
    EXPECT_EQ(u8(table_addr + 0x78), 2);
    // Goal 0 has a later goal by player 5, goal 1 is team 1's, and goal 3's count of 1 is not
    // above the limit of 1. Goal 2 has count 2, equal to the highest, and no goal by player 5
    // after it, so it alone gives 0.
    const uint32_t expected[] = {1, 1, 0, 1};
    for (uint8_t g = 0; g < 4; g++) {
        EXPECT_EQ(run(s31::fn::func_80284AC4_ovl_3E61C0, g, uint8_t{3}), expected[g]) << int(g);
    }
    // Mode 8 has no goal rules, so the goal that just answered 0 now answers 1 with the same
    // counts.
    put_u8(ram::match_mode.addr, 8);
    EXPECT_EQ(run(s31::fn::func_80284AC4_ovl_3E61C0, uint8_t{2}, uint8_t{3}), 1u);
}

}  // namespace
