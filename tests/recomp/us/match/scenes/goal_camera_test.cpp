// The goal camera's set-up: the script choice by own goal and match mode, the goalkeeper's place,
// the first goal by the controller layout, a hat-trick from the goal log, the score and the frame
// counter's bit, with the team effect the score calls for.
#include <gtest/gtest.h>

#include <vector>

#include "goal_scene_test.hpp"
#include "support/call_log.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;

constexpr uint32_t cam = 0x800CA9B0, script = cam + 0xD1, active = cam + 0xD2, state = cam + 0xC6;
constexpr uint32_t ready = 0x8013081C, focus = 0x801A6D78, own_goal = 0x802DBDF9, layout = 0x800A0602;
constexpr uint32_t decisive = 0x800A081C, frame_low = 0x8013DF23, goal_log = 0x8012BF78, keeper_focus = 0x801F7390;
constexpr uint32_t match_mode = 0x80130854;
constexpr recomp::fn_addr start_goal_camera{0x801F5770};

class GoalCamera : public us_test::GoalSceneTest {
protected:
    GoalCamera() {
        const us::section_row& row = us::section(11);
        recomp::load_overlays(row.rom_start, static_cast<int32_t>(row.vram), row.rom_end - row.rom_start);
        for (uint32_t s = 0; s < 2; s++) {
            put_u32(MatchState::team(s) + 0x24, MatchState::team(1 - s));
        }
        log_.add_with_args(fn::request_frame_effect, "effect", 3);
        log_.add_with_args(fn::set_base_lod_level, "lod", 1);
        log_.add(fn::start_fixed_view_move, "replay_cue");
        // The scorer: side 0's figure 9, player code 21 in the team's slot table.
        put_u32(focus, MatchState::figure(0, 9));
        put_u8(MatchState::team(0) + 0x6DC + 9, 21);
        put_u8(layout, 8);
    }
    void goals(uint16_t g0, uint16_t g1) {
        put_u16(MatchState::team(0) + 0x0C, g0);
        put_u16(MatchState::team(1) + 0x0C, g1);
    }

    support::CallLog log_;
};

TEST_F(GoalCamera, ScriptByScore) {
    struct Row {
        const char* what;
        uint16_t g0, g1;
        uint8_t layout, decisive, frame;
        bool behind_goal;
        std::vector<std::pair<uint8_t, uint8_t>> log;
        uint8_t script;
        int effect; // -1 none
    };
    const std::vector<Row> rows = {
        {"first goal, side 0 counts alone", 1, 3, 0, 0, 0, false, {}, 2, -1},
        {"first goal, behind the goal", 1, 0, 8, 0, 0, true, {{0, 21}}, 5, 2},
        {"the first of the match for any side", 1, 0, 8, 0, 1, false, {{0, 21}}, 2, 2},
        {"decisive", 4, 1, 8, 1, 0, false, {}, 2, 4},
        {"hat-trick", 4, 1, 8, 0, 1, false, {{0, 21}, {1, 3}, {0, 21}, {0, 5}, {0, 21}}, 2, 2},
        {"two goals only", 4, 1, 8, 0, 1, false, {{0, 21}, {1, 3}, {0, 21}, {0, 5}, {0, 6}}, 1, -1},
        {"a lead of one, behind the goal", 3, 2, 8, 0, 0, true, {}, 5, 2},
        {"four ahead, behind the goal", 5, 1, 8, 0, 1, true, {}, 1, 1},
        {"the frame's bit", 5, 1, 8, 0, 0, false, {}, 0, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fill_rdram(goal_log, 0, 8 * 8);
        uint32_t i = 0;
        for (const auto& [side, code] : row.log) {
            put_u8(goal_log + 8 * i, side);
            put_u8(goal_log + 8 * i + 1, code);
            i++;
        }
        goals(row.g0, row.g1);
        put_u8(layout, row.layout);
        put_u8(decisive, row.decisive);
        put_u8(frame_low, row.frame);
        put_u32(MatchState::team(0) + 0xEA4, row.behind_goal ? 0x800 : 0);
        put_u32(MatchState::team(0) + 0xEA8, 1 | 0x80);
        log_.take();
        run(fn::choose_goal_camera_by_score);
        EXPECT_EQ(u8(script), row.script);
        const std::vector<std::string> lines = log_.take();
        if (row.effect < 0) {
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_EQ(lines, std::vector<std::string>{"effect(" + std::to_string(u8(MatchState::team(0))) + "," +
                                                      std::to_string(row.effect) + ",32)"});
        }
    }
}

TEST_F(GoalCamera, SetUpAndTheOtherChoices) {
    goals(2, 0);
    put_f32(cam + 0x08, 321.0f);
    put_f32(cam + 0x00, 12.0f);
    put_u8(ready, 1);
    put_u16(0x801307BE, 1234);
    struct Row {
        const char* what;
        uint8_t own, mode, type;
        uint32_t side_bits;
        float keeper_x, keeper_z;
        uint8_t script;
    };
    // The ball is in the +z net; side 1 attacks -z, so its goalkeeper (figure 14) stands there.
    const Row rows[] = {
        {"own goal", 1, 0, 1, 0x80, 0.0f, 0.0f, 1},
        {"own goal in mode 5", 1, 5, 1, 0x80, 0.0f, 0.0f, 6},
        {"keeper choice, keeper out", 0, 0, 1, 0, 0.0f, 480.0f, 4},
        {"keeper choice, keeper wide", 0, 0, 1, 0, 90.0f, 480.0f, 3},
        {"keeper choice, keeper in front", 0, 0, 1, 0, 0.0f, 400.0f, 3},
        {"mode 5", 0, 5, 1, 0x80, 0.0f, 0.0f, 6},
        {"the touch-line celebration", 0, 0, 40, 0x80, 0.0f, 0.0f, 1},
    };
    put_u8(layout, 0);
    match.the_ball().pos_z() = 505.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        put_u8(own_goal, row.own);
        put_u8(match_mode, row.mode);
        put_u8(MatchState::figure(0, 9) + 0x132, row.type);
        put_u32(MatchState::team(0) + 0xEA8, 1 | row.side_bits);
        match.place(1, 0, row.keeper_x, row.keeper_z);
        put_u8(state, 3);
        run(start_goal_camera);
        EXPECT_EQ(u8(script), row.script);
        EXPECT_EQ(u8(active), 1u);
        EXPECT_EQ(u8(ready), 0u);
        EXPECT_EQ(u8(state), 0u);
        EXPECT_EQ(u16(0x801307C6), 1234u);
        EXPECT_FLOAT_EQ(f32(cam + 0x48), 321.0f);
        EXPECT_FLOAT_EQ(f32(cam + 0x40), 12.0f);
        if (row.side_bits == 0) {
            EXPECT_EQ(u32(keeper_focus), MatchState::figure(1, 0));
        }
    }
    EXPECT_EQ(log_.take().back(), "replay_cue");
}

} // namespace
