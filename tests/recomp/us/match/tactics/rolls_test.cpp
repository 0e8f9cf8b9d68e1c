// Team setting rolls and player trait tests: the setting fields against the threshold tables,
// the draws each roll takes, the skill and style bits with the team defaults, and the chance
// tests that combine them with the strategy byte.
#include <gtest/gtest.h>

#include "tactics_test.hpp"

namespace {

using namespace tactics_test;

class Rolls : public TacticsTest {
protected:
    us::match_figure f() const { return fig(0, 9); }
    us::team_player player() const { return match.side(0).member(9); }
    uint32_t roll(uint32_t shift) { return run(fn::roll_team_setting_chance, f().addr(), shift); }
};

TEST_F(Rolls, ThresholdsGiveAChanceOfTPlusOneIn64) {
    thresholds({63, -1, 10, 0, 0, 0, 0, 0});
    struct Row {
        uint32_t field;
        uint32_t draw;
        uint32_t rolled;
    };
    const Row rows[] = {
        {0, 63, 1}, {0, 0xFFFFFFFF, 1}, // 63 always succeeds: only the low six bits of the draw count
        {1, 0, 0}, {1, 64, 0},          // a table value below 0 never does
        {2, 10, 1}, {2, 11, 0}, {2, 64 + 10, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "field " << row.field << " draw " << row.draw);
        setting(0, row.field << 9);
        match.script_draws({row.draw});
        EXPECT_EQ(roll(9), row.rolled);
        EXPECT_EQ(match.draws_left(), 0u);
    }
}

TEST_F(Rolls, TheTwoBitFieldUsesTheFourEntryTable) {
    // Bits 27-29 hold 5, bits 30-31 hold 2; each table passes only at that entry.
    setting(0, (2u << 30) | (5u << 27));
    thresholds({-1, -1, -1, -1, -1, 63, -1, -1}, {-1, -1, 63, -1});
    match.script_draws({0, 0});
    EXPECT_EQ(roll(27), 1u);
    EXPECT_EQ(roll(30), 1u);
    // Swapped tables fail both.
    thresholds({-1, -1, 63, -1, -1, -1, -1, -1}, {-1, -1, -1, -1});
    match.script_draws({0, 0});
    EXPECT_EQ(roll(27), 0u);
    EXPECT_EQ(roll(30), 0u);
}

TEST_F(Rolls, ATeamIdPastTheSettingWordsIsBadData) {
    match.side(0).team_id() = 115;
    support::FatalThrowScope fatal;
    EXPECT_FATAL(roll(0), 1, "roll_team_setting_chance");
}

TEST_F(Rolls, PlayerDataMask) {
    struct Row {
        uint32_t skill, mask, suppress;
        uint16_t random_bits;
        int32_t result;
    };
    const Row rows[] = {
        {0x0000A005, 4, 0, 0, 1},
        {0x0000A005, 5, 0, 0, 6},           // bit 0: the skill word's bits 13 up, plus 1
        {0x00000005, 1, 0, 0, 1},           // at least 1
        {0xFFFFE001, 1, 0, 0, 0x80000},     // bits 13-31 all set
        {0x0000A005, 8, 0, 0, 0},
        {0x00010000, 0x10000, 0, 0, 0},     // only the mask's low halfword is tested
        {0x0000A005, 4, 1, 0x3, 0},         // the suppress mask meets the figure's bits
        {0x0000A005, 4, 4, 0x3, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.skill << " mask " << row.mask);
        player().skill_flags() = row.skill;
        f().random_bits() = row.random_bits;
        EXPECT_EQ(static_cast<int32_t>(run(fn::test_player_data_mask, f().addr(), row.mask, row.suppress)), row.result);
    }
}

TEST_F(Rolls, StyleClassesDefaultByTeamId) {
    struct Row {
        uint8_t team;
        uint32_t style_class;
    };
    const Row rows[] = {{69, 1}, {78, 1}, {0, 2}, {37, 2}, {51, 3}, {60, 3}, {38, 0}, {40, 0}, {50, 0}, {61, 0}, {79, 0}};
    player().restriction_half() = 0x0008; // class 0, style bit 8
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.team));
        match.side(0).team_id() = row.team;
        for (uint32_t m = 1; m <= 3; m++) {
            EXPECT_EQ(run(fn::test_player_style, f().addr(), m, 0u), m == row.style_class ? 1u : 0u) << m;
        }
        // Masks without low bits test the style bits alone.
        EXPECT_EQ(run(fn::test_player_style, f().addr(), 0x8u, 0u), 1u);
        EXPECT_EQ(run(fn::test_player_style, f().addr(), 0x40u, 0u), 0u);
        EXPECT_EQ(run(fn::get_player_style_bits, f().addr()), 0u);
    }
    // A class of its own wins over the default; the suppress mask vetoes a pass.
    player().restriction_half() = 0x0002;
    match.side(0).team_id() = 70;
    EXPECT_EQ(run(fn::test_player_style, f().addr(), 2u, 0u), 1u);
    f().random_bits() = 0x1;
    EXPECT_EQ(run(fn::test_player_style, f().addr(), 2u, 1u), 0u);
    EXPECT_EQ(run(fn::get_player_style_bits, f().addr()), 2u);
}

TEST_F(Rolls, AttackChanceByStrategy) {
    thresholds({31, 31, 31, 31, 31, 31, 31, 31});
    setting(0, 0);
    struct Row {
        uint8_t strategy;
        uint32_t r;
        bool rolls;
        uint32_t result;
    };
    const Row rows[] = {
        {2, 0, true, 0},  {2, 5, true, 1},  {2, 0, false, 0}, {2, 5, false, 0},
        {11, 8, true, 0}, {11, 9, true, 1}, {11, 1, false, 0},
        {3, 0, true, 1},  {3, 0, false, 0}, {3, 5, false, 1},
        {5, 0, true, 1},  {5, 5, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int{row.strategy} << " r " << row.r << (row.rolls ? " rolls" : " fails"));
        match.side(0).team_mode() = row.strategy;
        // r is drawn first, then the setting roll.
        match.script_draws({row.r, row.rolls ? 31u : 32u});
        EXPECT_EQ(run(fn::roll_team_attack_chance, f().addr()), row.result);
        EXPECT_EQ(match.draws_left(), 0u);
    }
}

TEST_F(Rolls, PreferredSideDrawsOnlyInTheMiddle) {
    const std::pair<uint8_t, uint32_t> rows[] = {{33, 0}, {67, 1}, {255, 1}};
    for (const auto& [trait, side] : rows) {
        player().foot_trait() = trait;
        EXPECT_EQ(run(fn::get_preferred_side, f().addr()), side);
    }
    for (uint8_t trait : {34, 66}) {
        player().foot_trait() = trait;
        match.script_draws({1});
        EXPECT_EQ(run(fn::get_preferred_side, f().addr()), 1u);
        EXPECT_EQ(match.draws_left(), 0u);
    }
}

TEST_F(Rolls, PassSkillAndTheOptionsBuiltOnIt) {
    support::RoutineStub rating{fn::compute_player_rating};
    rating.returns(50);
    match.side(0).timing_bits() = 0x1F3; // low four bits 3
    match.script_draws({46, 47});
    EXPECT_EQ(run(fn::roll_pass_skill, f().addr()), 1u);
    EXPECT_EQ(run(fn::roll_pass_skill, f().addr()), 0u);
    EXPECT_EQ(rating.calls().back().arg(2), 0x200u);

    // The onside option: the skill roll, else a restart phase, else the trait bit 4.
    player().skill_flags() = 0;
    match.script_draws({90});
    EXPECT_EQ(run(fn::get_onside_option, f().addr()), 0u);
    match.script_draws({90});
    player().skill_flags() = 4;
    EXPECT_EQ(run(fn::get_onside_option, f().addr()), 0x8000u);
    f().random_bits() = 1; // suppresses the trait
    match.script_draws({90});
    EXPECT_EQ(run(fn::get_onside_option, f().addr()), 0u);
    match.phase(3);
    match.script_draws({90});
    EXPECT_EQ(run(fn::get_onside_option, f().addr()), 0x8000u);

    // The strategy options: a line behind the centre draws nothing.
    match.side(0).team_mode() = 10;
    match.side(0).ball_forward_z() = -20;
    EXPECT_EQ(run(fn::get_strategy_pass_options, f().addr()), 0x2000u);
    match.side(0).ball_forward_z() = 343;
    match.script_draws({0});
    EXPECT_EQ(run(fn::get_strategy_pass_options, f().addr()), 0x2800u);
    match.side(0).ball_forward_z() = 344;
    match.side(0).team_mode() = 1;
    EXPECT_EQ(run(fn::get_strategy_pass_options, f().addr()), 0u);
    EXPECT_EQ(match.draws_left(), 0u);
}

TEST_F(Rolls, StrategyChances) {
    support::RoutineStub lcg{fn::next_lcg_random};
    lcg.returns(7);
    thresholds({-1, -1, -1, -1, -1, -1, -1, 63});
    setting(0, 7u << 3); // field 3 always rolls, field 18 never
    match.side(0).team_mode() = 6;
    // The option roll: flags bit 0 first, strategy 4 without a draw.
    EXPECT_EQ(run(fn::roll_strategy_option, f().addr(), 0u), 0u);
    match.script_draws({0});
    EXPECT_EQ(run(fn::roll_strategy_option, f().addr(), 1u), 1u);
    lcg.returns(8);
    match.script_draws({0});
    EXPECT_EQ(run(fn::roll_strategy_option, f().addr(), 1u), 0u);
    match.side(0).team_mode() = 4;
    EXPECT_EQ(run(fn::roll_strategy_option, f().addr(), 1u), 1u);
    EXPECT_EQ(lcg.call_count(), 2u);

    // The percent tables by strategy.
    put_u16(0x801F31B8 + 2 * 4, 30);
    put_u16(0x801F3300 + 2 * 4, 70);
    player().skill_flags() = 0;
    match.script_draws({29, 30, 0, 69, 0, 70});
    EXPECT_EQ(run(fn::roll_strategy_table_chance, f().addr()), 1u);
    EXPECT_EQ(run(fn::roll_strategy_table_chance, f().addr()), 0u);
    EXPECT_EQ(run(fn::roll_strategy_chance_b, f().addr()), 1u);
    EXPECT_EQ(run(fn::roll_strategy_chance_b, f().addr()), 0u);
    EXPECT_EQ(match.draws_left(), 0u);
    player().skill_flags() = 4;
    match.script_draws({99});
    EXPECT_EQ(run(fn::roll_strategy_table_chance, f().addr()), 1u);
}

TEST_F(Rolls, BallDeepAndCentral) {
    struct Row {
        int16_t line;
        float x;
        uint16_t steps;
        uint32_t result;
    };
    const Row rows[] = {{-490, 74.9f, 31, 1}, {-489, 0.0f, 31, 0}, {-490, -75.0f, 31, 0}, {-490, -74.5f, 31, 1}, {-509, 0.0f, 30, 0}};
    for (const Row& row : rows) {
        match.side(0).ball_forward_z() = row.line;
        ball().pos_x() = row.x;
        ball().steps_since_kick() = row.steps;
        EXPECT_EQ(run(fn::is_ball_deep_and_central, f().addr()), row.result) << row.line << " " << row.x;
    }
}

} // namespace
