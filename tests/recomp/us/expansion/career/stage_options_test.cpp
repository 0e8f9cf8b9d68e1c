// The last set-up of a stage match: the sides' match options (the level tables get the cleared
// block, stage 16 only chooses the colour sets), the goal records standing for the score, side
// 0's difficulty byte by the band of statistic 0, a scripted draw and the +10 rules, and the
// image set by the result tally.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career/career_draws.hpp"
#include "expansion/career_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/competition.hpp"
#include "us_common/teams.hpp"

namespace {

using us_test::CareerTest;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

// These are absolute addresses in the emulated memory: the offsets below are added to the loaded
// career record, so they hold only after load_career.
constexpr uint32_t base = us::created_player_record_addr;
constexpr uint32_t stage = base + 0x448, kind = base + 0x446, choices = base + 0xE4, second_choices = base + 0x12C;
constexpr uint32_t options = base + 0x38, statistic0 = base + 0x338, tally = base + 0x3A6;
constexpr uint32_t side0 = us::ram::team_records.addr, side1 = 0x801A92B4, flag_word = 0xEA8;
constexpr uint32_t colour_bytes = us::frontend::ram::second_colour_bytes;
constexpr uint32_t goals = us::ram::goal_records.addr;
constexpr uint32_t block = 0x80340000;

class StageOptions : public CareerTest {
protected:
    StageOptions() { load_career(); }
    us_test::Events events;
};

TEST_F(StageOptions, LevelTablesGetTheClearedBlockAndStage16OnlyChoosesColours) {
    events.add(us::scene3d::fn::apply_level_table_to_channel, "level", 8);
    events.add(us::frontend::fn::choose_side_colour_sets, "colours", 1);
    events.add(xfn::copy_option_preset, "preset", 0);
    // The options are filled with non-zero low bytes so that a block copied from them could not
    // pass for the zeros expected in the level calls.
    for (uint32_t i = 0; i < 14; i++) {
        put_u16(options + 2 * i, static_cast<uint16_t>(0x0140 + i));
    }
    // Three level calls are expected for a side, with the second argument running over 0, 1 and 2
    // and the other six after the side being 0.
    auto side_calls = [](int side) {
        const std::string s = std::to_string(side);
        return std::vector<std::string>{"level(" + s + ",0,0,0,0,0,0,0)", "level(" + s + ",1,0,0,0,0,0,0)",
                                        "level(" + s + ",2,0,0,0,0,0,0)"};
    };
    struct row {
        int16_t stage;
        bool preset;
    };
    // Stages 0 and 2 go without the preset while 3 and 18 take it. Stage -1 takes it too, so a
    // plain signed test for less than 3 would be wrong.
    for (const row& c : {row{0, false}, row{2, false}, row{3, true}, row{18, true}, row{-1, true}}) {
        SCOPED_TRACE(c.stage);
        put_u16(stage, static_cast<uint16_t>(c.stage));
        put_u8(colour_bytes, 7);
        put_u8(colour_bytes + 1, 7);
        // The two start values show that just bit 0x200 changes: side 0 loses it from a full word
        // (0xFFFFFDFF), side 1 gains it next to bit 0 (0x201).
        put_u32(side0 + flag_word, 0xFFFFFFFF);
        put_u32(side1 + flag_word, 0x00000001);
        run(xfn::set_up_stage_match_options);
        std::vector<std::string> expected = side_calls(0);
        // The preset call must fall between the two sides' level calls, because the whole log is
        // compared in order.
        if (c.preset) {
            expected.push_back("preset");
        }
        for (const std::string& s : side_calls(1)) {
            expected.push_back(s);
        }
        EXPECT_EQ(events.take(), expected);
        EXPECT_EQ(u8(colour_bytes), 0);
        EXPECT_EQ(u8(colour_bytes + 1), 1);
        EXPECT_EQ(u32(side0 + flag_word), 0xFFFFFDFFu);
        EXPECT_EQ(u32(side1 + flag_word), 0x00000201u);
    }

    // Stage 16 takes a separate path: one colour call for side 0 and no level calls. The marker 7
    // and the flag word 1 must survive, as the steps checked above are skipped.
    put_u16(stage, 16);
    put_u8(colour_bytes + 1, 7);
    put_u32(side1 + flag_word, 1);
    run(xfn::set_up_stage_match_options);
    EXPECT_EQ(events.take(), std::vector<std::string>({"colours(0)"}));
    EXPECT_EQ(u8(colour_bytes + 1), 7);
    EXPECT_EQ(u32(side1 + flag_word), 1u);
}

TEST_F(StageOptions, BlocksComeFromTheCareerOptionsAndThePresetOfTheKindsChoices) {
    // Option halfword +0x38 + 2i holds 0x0140 + i: its low byte 0x40 + i.
    for (uint32_t i = 0; i < 14; i++) {
        put_u16(options + 2 * i, static_cast<uint16_t>(0x0140 + i));
    }
    fill_rdram(block, 0xEE, 15);
    run(xfn::copy_career_options, block);
    // Halfwords at 0x752, 0x756, ... 0x766, then 0x754 ... 0x768, 0x76A, and 0x750 twice.
    EXPECT_EQ(bytes(block, 15), std::vector<uint8_t>({0x41, 0x43, 0x45, 0x47, 0x49, 0x4B, 0x42, 0x44, 0x46, 0x48,
                                                      0x4A, 0x4C, 0x4D, 0x40, 0x40}));

    // Kind 11: choice 0x0302 (low byte 2), second choice 0x0103 (low byte 3).
    put_u16(kind, 11);
    // Both choice lists hold one halfword per kind, so kind 11 sits at 2 * 11 = 22. The high bytes
    // 3 and 1 must be ignored.
    put_u16(choices + 22, 0x0302);
    put_u16(second_choices + 22, 0x0103);
    // A preset is 15 bytes. The choice steps by 90 bytes, six presets, and the second choice by
    // one preset, so low bytes 2 and 3 lead to offset 180 + 45 = 225.
    const uint32_t preset = xram::preset_values + 90 * 2 + 15 * 3;
    for (uint32_t i = 0; i < 15; i++) {
        put_u8(preset + i, static_cast<uint8_t>(0xA0 + i));
    }
    // The bytes on either side of the preset differ from its contents, so a start that is one byte
    // off would bring 0x11 or 0x22 into the block.
    put_u8(preset - 1, 0x11);
    put_u8(preset + 15, 0x22);
    run(xfn::copy_option_preset, block);
    EXPECT_EQ(bytes(block, 15), std::vector<uint8_t>({0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA,
                                                      0xAB, 0xAC, 0xAD, 0xAE}));
}

TEST_F(StageOptions, GoalRecordsFollowTheScoreUpToTen) {
    struct row {
        uint16_t home, away;
    };
    // The last two scores pass ten goals: 7:6 leaves seven records for side 0 and three for side
    // 1, and 12:0 fills all ten for side 0.
    for (const row& c : {row{2, 1}, row{0, 0}, row{0, 3}, row{7, 6}, row{12, 0}}) {
        SCOPED_TRACE(std::to_string(c.home) + ":" + std::to_string(c.away));
        // Eleven records are filled, one more than the routine may write. The eleventh is the
        // guard checked after the loop.
        fill_rdram(goals, 0x5A, 8 * 11);
        put_u16(side0 + 0x0C, c.home);
        put_u16(side1 + 0x0C, c.away);
        run(xfn::set_up_goal_records);
        for (uint32_t e = 0; e < 10; e++) {
            SCOPED_TRACE(e);
            const uint32_t g = goals + 8 * e;
            const bool used = e < static_cast<uint32_t>(c.home + c.away);
            // Side 0's goals come first, then side 1's, and 255 marks a free record. At 2:1,
            // records 0 and 1 hold 0, record 2 holds 1 with 20 + 10 * 2 = 40 at +4, and the rest
            // are free.
            EXPECT_EQ(u8(g), used ? (e < c.home ? 0 : 1) : 255);
            EXPECT_EQ(u8(g + 1), used ? 10 : 0);
            EXPECT_EQ(u8(g + 2), used ? 9 : 0);
            EXPECT_EQ(u8(g + 3), 0x5A);
            EXPECT_EQ(u16(g + 4), used ? 20 + 10 * e : 0);
            EXPECT_EQ(u16(g + 6), used ? 100 : 0);
        }
        // What follows the ten records is never written.
        EXPECT_EQ(bytes(goals + 80, 8), std::vector<uint8_t>(8, 0x5A));
    }
}

TEST_F(StageOptions, DifficultyTakesTheBandOfStatistic0AndADrawnColumn) {
    us_test::ScriptedDraws draws;
    for (uint32_t i = 0; i < 36; i++) {
        // Each cell of the 6 by 6 table spells its own position, ten times the band plus the
        // column, so a result of 34 can only be band 3, column 4.
        put_u8(xram::stage_difficulties + i, static_cast<uint8_t>(10 * (i / 6) + i % 6));
    }
    struct row {
        int16_t statistic;
        uint16_t draw;
        uint32_t band, column;
    };
    // The rows sit on both edges of each band and column. Bands start at 0, 40, 80, 100, 150 and
    // 200, and columns at draws 0, 2, 5, 10, 20 and 40.
    const row rows[] = {
        {0, 0, 0, 0},   {39, 1, 0, 0},  {40, 2, 1, 1},   {79, 4, 1, 1},   {80, 5, 2, 2},   {99, 9, 2, 2},
        {100, 10, 3, 3}, {149, 19, 3, 3}, {150, 20, 4, 4}, {199, 39, 4, 4}, {200, 40, 5, 5}, {255, 99, 5, 5},
        // Only the low byte counts: 296 is 40, -56 is 200.
        {296, 0, 1, 0}, {-56, 0, 5, 0},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.statistic);
        put_u16(statistic0, static_cast<uint16_t>(c.statistic));
        draws.script({c.draw});
        EXPECT_EQ(run(xfn::compute_stage_difficulty) & 0xFF, 10 * c.band + c.column);
        // Exactly one number must be drawn, out of a range of 100. A second draw would shift
        // whatever is drawn later.
        EXPECT_EQ(draws.ranges, std::vector<uint16_t>({100}));
    }
}

TEST_F(StageOptions, DifficultyByteAddsTheTallyAndStageStepsAndCapsAt229) {
    uint32_t value = 0;
    // The stub returns the current value through r2, the MIPS result register. It captures by
    // reference, so the loop only has to set the variable before each run.
    support::RoutineStub compute(xfn::compute_stage_difficulty, [&value](uint8_t*, recomp_context* ctx) {
        ctx->r2 = static_cast<int32_t>(value);
    });
    struct row {
        uint32_t value;
        int16_t tally, stage;
        uint8_t expected;
    };
    // Tallies 21 to 32 add 10, while 20 and 33 don't. Stages 4, 10 and 16 add another 10. In the
    // first row both apply: 215 + 10 + 10 = 235, held to 229.
    const row rows[] = {
        {215, 25, 10, 229}, {100, 20, 3, 100}, {100, 21, 3, 110}, {100, 32, 4, 120}, {100, 33, 16, 110},
        {100, -1, 14, 110}, {100, 0, 15, 110}, {100, 0, 5, 100},  {229, 0, 0, 229},  {230, 0, 0, 229},
        // The sum is taken as a byte before the cap.
        {250, 0, 16, 4},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(std::to_string(c.value) + " " + std::to_string(c.tally) + " " + std::to_string(c.stage));
        value = c.value;
        put_u16(tally, static_cast<uint16_t>(c.tally));
        put_u16(stage, static_cast<uint16_t>(c.stage));
        // Side 1 has the same byte at +0x0A, and the marker shows that only side 0's is written.
        put_u8(side1 + 0x0A, 0x33);
        run(xfn::set_stage_difficulty);
        EXPECT_EQ(u8(side0 + 0x0A), c.expected);
        EXPECT_EQ(u8(side1 + 0x0A), 0x33);
    }
}

TEST_F(StageOptions, ImageSetFollowsTheResultTally) {
    events.add(us::scene3d::fn::set_image_index_offset_3, "offset 3");
    events.add(us::scene3d::fn::clear_image_index_offset, "clear");
    // The limit lies between 20 and 21. The tally is read as signed: -5 counts as below it, where
    // an unsigned reading would give 65531 and clear the offset.
    for (const auto& [t, expected] : std::vector<std::pair<int16_t, std::string>>{
             {20, "offset 3"}, {-5, "offset 3"}, {0, "offset 3"}, {21, "clear"}, {300, "clear"}}) {
        put_u16(tally, static_cast<uint16_t>(t));
        run(xfn::select_image_set_for_stage);
        EXPECT_EQ(events.take(), std::vector<std::string>({expected})) << t;
    }
}

} // namespace
