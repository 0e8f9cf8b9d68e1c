// The goal camera's set-up: the script choice by own goal and match mode, the goalkeeper's place,
// the first goal by the controller layout, a hat-trick from the goal log, the score and the frame
// counter's bit, with the team effect the score calls for. Its seven scripts frame by frame: the
// camera values at each change of state, the frame on which the ready flag rises, the wait for
// the HUD's goal display, the heading's wrap, the field of view left alone while the replay
// holds it, and script numbers and states the scripts do not know.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "goal_scene_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_camera.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;

constexpr uint32_t cam = us::match_camera::addr_in_ram, script = cam + 0xD1, active = cam + 0xD2, state = cam + 0xC6;
constexpr uint32_t ready = us::match::ram::restart_camera_ready.addr, focus = us::match::ram::scene_focus_figure.addr,
                   own_goal = us::match::ram::own_goal_flag.addr, layout = us::match::ram::control_layout.addr;
constexpr uint32_t decisive = us::engine::ram::shift_random_flag.addr, frame_low = 0x8013DF23,
                   goal_log = us::ram::goal_records.addr, keeper_focus = 0x801F7390;
constexpr uint32_t match_mode = us::kernel::ram::match_mode.addr;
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
        {"level, behind the goal", 2, 2, 8, 0, 0, true, {}, 5, 2},
        {"level", 2, 2, 8, 0, 1, false, {}, 1, 2},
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
    put_u16(us::match::ram::clock_seconds_elapsed.addr, 1234);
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
        EXPECT_EQ(u16(us::match::ram::goal_clock.addr), 1234u);
        EXPECT_FLOAT_EQ(f32(cam + 0x48), 321.0f);
        EXPECT_FLOAT_EQ(f32(cam + 0x40), 12.0f);
        if (row.side_bits == 0) {
            EXPECT_EQ(u32(keeper_focus), MatchState::figure(1, 0));
        }
    }
    EXPECT_EQ(log_.take().back(), "replay_cue");
}

// The scripts' module data as this test sets it (the cartridge image has its own values): each
// wrap value differs, so a script that wrapped with another script's value shows.
constexpr uint32_t tilt = cam + 0x00, distance = cam + 0x08, heading = cam + 0x14, fov = cam + 0x1C;
constexpr uint32_t look_z = cam + 0x20, look_x = cam + 0x24, focus_z = cam + 0x28, focus_x = cam + 0x2C;
constexpr uint32_t focus_vz = cam + 0x30, focus_vx = cam + 0x34, height = cam + 0x38, height_step = cam + 0x3C;
constexpr uint32_t step_a = cam + 0x44, step_b = cam + 0x4C, fov_step = cam + 0xB4;
constexpr uint32_t countdown = cam + 0xCE, corner_follow = cam + 0xCB, fovy_hold = cam + 0xD4;
constexpr uint32_t offset = us::ram::camera_yaw_offset.addr, hud_step = us::match::ram::hud_screen_step.addr,
                   view_setting = us::ram::camera_view_setting.addr;
constexpr double orbit_distance = 220.0, orbit_wrap = 360.0, keeper_distance = 120.0, keeper_wrap = 370.0;
constexpr double sweep_distance = 240.0, sweep_wrap = 365.0, pull_in_distance = 100.0, far_post_distance = 250.0;
constexpr double facing_factor = 57.29577951308232, facing_base = 90.0, close_up_distance = 180.0;

// The goalkeeper of the goal the ball is in: the side word of side 1 (ball at +z, 0 included)
// or side 0 (ball at -z) names figure 0 or 14; script 4 when he stands within |x| < 90 and beyond
// |z| = 400, else script 3.
TEST_F(GoalCamera, ScriptByTheGoalkeepersPlace) {
    struct Row {
        const char* what;
        float ball_z;
        uint32_t side_bit_0, side_bit_1;
        uint32_t keeper_side; // figure 0 is side 0's slot 0, figure 14 side 1's
        float x, z;
        uint8_t script;
    };
    const Row rows[] = {
        {"+z net, side 1 attacks +z", 505.0f, 0, 1, 0, -89.0f, 450.0f, 4},
        {"+z net, side 1 attacks -z", 505.0f, 1, 0, 1, 0.0f, 401.0f, 4},
        {"ball on the line z = 0", 0.0f, 1, 0, 1, 0.0f, 420.0f, 4},
        {"-z net, side 0 attacks +z", -505.0f, 1, 0, 0, 10.0f, -450.0f, 4},
        {"-z net, keeper in front", -505.0f, 1, 0, 0, 10.0f, -399.0f, 3},
        {"-z net, side 0 attacks -z", -505.0f, 0, 1, 1, 89.5f, -480.0f, 4},
        {"-z net, keeper wide", -505.0f, 0, 1, 1, -90.0f, -480.0f, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        match.the_ball().pos_z() = row.ball_z;
        put_u32(MatchState::team(0) + 0xEA8, row.side_bit_0);
        put_u32(MatchState::team(1) + 0xEA8, row.side_bit_1);
        // The other side's goalkeeper stands where he would give script 4, so a wrong pick shows.
        match.place(1 - row.keeper_side, 0, 0.0f, row.ball_z < 0.0f ? -450.0f : 450.0f);
        match.place(row.keeper_side, 0, row.x, row.z);
        put_u8(script, 9);
        run(fn::choose_goal_camera_by_keeper);
        EXPECT_EQ(u8(script), row.script);
        EXPECT_EQ(u32(keeper_focus), MatchState::figure(row.keeper_side, 0));
    }
}

class GoalCameraScripts : public GoalCamera {
protected:
    GoalCameraScripts() {
        const us::section_row& row = us::section(11);
        fill_rdram(row.bss, 0, row.bss_bytes);
        put_f64(::us::match::ram::goal_orbit_distance.addr, orbit_distance);
        put_f64(::us::match::ram::goal_orbit_wrap.addr, orbit_wrap);
        put_f64(::us::match::ram::keeper_orbit_distance.addr, keeper_distance);
        put_f64(::us::match::ram::keeper_orbit_wrap.addr, keeper_wrap);
        put_f64(0x801F72D8, sweep_distance);
        put_f64(::us::match::ram::goal_sweep_wrap.addr, sweep_wrap);
        put_f64(::us::match::ram::goal_pull_in_distance.addr, pull_in_distance);
        put_f64(::us::match::ram::far_post_distance.addr, far_post_distance);
        put_f64(::us::match::ram::facing_heading_factor.addr, facing_factor);
        put_f64(::us::match::ram::facing_heading_base.addr, facing_base);
        put_f64(::us::match::ram::close_up_approach_distance.addr, close_up_distance);
        log_.add(fn::start_goal_score_sequence, "display");
        log_.add(fn::set_up_match_screen_sprites, "screen");
        fovy_.does([this](uint8_t*, recomp_context* c) {
            fovs_.push_back(std::get<0>(recomp::read_args<float>(nullptr, c)));
            log_.note("fovy");
        });
        match.place(0, 9, 30.0f, 380.0f);
        put_f32(MatchState::figure(0, 9) + 0x2C, 0.5f);
        put_f32(MatchState::figure(0, 9) + 0x34, -1.5f);
        match.place(1, 5, 0.0f, 0.0f);
        match.the_ball().pos_z() = 505.0f;
        match.the_ball().pos_x() = -12.0f;
        match.the_ball().vel_z() = 3.0f;
        match.the_ball().vel_x() = -2.0f;
        put_u8(hud_step, 6);
    }
    void begin(uint8_t s) {
        put_u8(active, 1);
        put_u8(script, s);
        put_u8(state, 0);
        put_u8(ready, 0);
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) {
            run(fn::goal_camera);
        }
    }
    // Frames until the state is `s` (at most `limit`); the number run.
    int frames_until(uint8_t s, int limit) {
        int n = 0;
        while (u8(state) != s && n < limit) {
            run(fn::goal_camera);
            n++;
        }
        return n;
    }
    std::vector<std::string> lines_without(const std::string& name) {
        std::vector<std::string> out;
        for (const std::string& l : log_.take()) {
            if (l != name) {
                out.push_back(l);
            }
        }
        return out;
    }

    support::RoutineStub fovy_{fn::set_camera_fovy};
    std::vector<float> fovs_;
};

using Lines = std::vector<std::string>;

// Each script's opening and timeline to the wait for the goal display, the wait itself, and the
// frame on which the ready flag rises; the field of view set as the script says, and never while
// the replay holds it.
TEST_F(GoalCameraScripts, TimelinesToTheReadyFlag) {
    struct Row {
        uint8_t script;
        int ball_frames;  // frames of state 1
        int to_wait;      // frames from the start to the wait for the goal display
        uint8_t wait_state;
        size_t fov_calls;
        float last_fov;
    };
    // Frame 1 starts; state 1 follows the ball N0 frames; then each timed state its count.
    const Row rows[] = {
        {0, 20, 1 + 20 + 20 + 90, 4, 0, 0.0f},
        {1, 20, 1 + 20 + 20 + 20, 4, 1, 28.0f},
        {2, 26, 1 + 26 + 10 + 20 + 30 + 20 + 30 + 20, 8, 21, 20.0f},
        {5, 16, 1 + 16 + 10 + 20 + 10 + 36, 7, 38, 33.0f},
        {6, 20, 1 + 20 + 20 + 20, 4, 0, 0.0f},
    };
    for (const Row& row : rows) {
        for (const int hold : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "script " << int{row.script} << " hold " << int{hold});
            begin(row.script);
            put_u8(fovy_hold, static_cast<uint8_t>(hold));
            put_u8(corner_follow, 9);
            put_f32(distance, 400.0f);
            put_f32(tilt, 12.0f);
            fovs_.clear();
            log_.take();
            frames(1);
            EXPECT_EQ(log_.take(), Lines{"display"});
            EXPECT_EQ(u8(state), 1u);
            EXPECT_EQ(u8(countdown), row.ball_frames);
            // The ball is followed, velocity included, until state 2.
            EXPECT_FLOAT_EQ(f32(focus_z), 505.0f);
            EXPECT_FLOAT_EQ(f32(focus_x), -12.0f);
            EXPECT_FLOAT_EQ(f32(focus_vz), 3.0f);
            EXPECT_FLOAT_EQ(f32(focus_vx), -2.0f);
            frames(row.ball_frames - 1);
            EXPECT_EQ(u8(state), 1u);
            frames(1);
            EXPECT_EQ(u8(state), 2u);
            EXPECT_EQ(u8(corner_follow), 0u);
            frames(1);
            // From state 2 on the scorer is followed.
            EXPECT_FLOAT_EQ(f32(focus_z), 380.0f);
            EXPECT_FLOAT_EQ(f32(focus_x), 30.0f);
            EXPECT_FLOAT_EQ(f32(focus_vz), -1.5f);
            EXPECT_FLOAT_EQ(f32(focus_vx), 0.5f);
            EXPECT_EQ(frames_until(row.wait_state, 400), row.to_wait - row.ball_frames - 2);
            EXPECT_EQ(u8(ready), 0u);
            // The display has not finished: the state waits.
            frames(50);
            EXPECT_EQ(u8(state), row.wait_state);
            EXPECT_EQ(u8(ready), 0u);
            put_u8(hud_step, 7);
            frames(1);
            EXPECT_EQ(u8(state), row.wait_state + 1);
            EXPECT_EQ(u8(ready), 0u);
            const Lines lines = lines_without("fovy");
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back(), "screen");
            frames(1);
            EXPECT_EQ(u8(ready), 1u);
            put_u8(ready, 0);
            frames(1);
            EXPECT_EQ(u8(ready), 1u); // raised again each frame
            EXPECT_EQ(u8(state), row.wait_state + 1);
            EXPECT_EQ(fovs_.size(), hold != 0 ? 0u : row.fov_calls);
            if (hold == 0 && !fovs_.empty()) {
                EXPECT_FLOAT_EQ(fovs_.back(), row.last_fov);
            }
            put_u8(hud_step, 6);
        }
    }
}

// Script 0: the count of the sweep by where the team gathers and the camera setting, the steps
// to the section's distance, tilt 8 and height 15, four degrees of turn a frame with its wrap.
TEST_F(GoalCameraScripts, SweepAroundTheScorer) {
    struct Row {
        const char* what;
        uint32_t gathering, side_bits;
        uint8_t setting;
        uint32_t n;
    };
    const Row rows[] = {
        {"plain", 0, 1, 0, 90},
        {"behind the goal, attacking +z", 0x800, 1, 0, 112},
        {"behind the goal, attacking -z", 0x800, 0, 0, 72},
        {"end view", 0, 1, 1, 68},
        {"behind the goal in the end view", 0x800, 0, 2, 50},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        put_u32(MatchState::team(0) + 0xEA4, row.gathering);
        put_u32(MatchState::team(0) + 0xEA8, row.side_bits | 0x80);
        put_u8(view_setting, row.setting);
        begin(0);
        frames(40);
        ASSERT_EQ(u8(state), 2u);
        ASSERT_EQ(u8(countdown), 1u);
        put_f32(distance, 420.0f);
        put_f32(tilt, 20.0f);
        put_f32(height, 5.0f);
        put_f32(heading, 10.0f);
        frames(1);
        ASSERT_EQ(u8(state), 3u);
        EXPECT_EQ(u8(countdown), row.n);
        const float n = static_cast<float>(row.n);
        EXPECT_FLOAT_EQ(f32(step_b), (420.0f - 240.0f) / n);
        EXPECT_FLOAT_EQ(f32(step_a), (20.0f - 8.0f) / n);
        EXPECT_FLOAT_EQ(f32(height_step), (15.0f - 5.0f) / n);
        frames(3);
        EXPECT_FLOAT_EQ(f32(heading), 10.0f - 12.0f + 365.0f); // below 0: the script's wrap added
        // The heading after n frames of four degrees, wrapped each time it fell below 0.
        float expected = 10.0f;
        for (uint32_t i = 0; i < row.n; i++) {
            expected -= 4.0f;
            expected += expected < 0.0f ? 365.0f : 0.0f;
        }
        frames(static_cast<int>(row.n) - 4);
        EXPECT_EQ(u8(state), 3u);
        frames(1);
        EXPECT_EQ(u8(state), 4u);
        EXPECT_NEAR(f32(heading), expected, 1e-3);
        EXPECT_NEAR(f32(distance), 240.0f, 1e-2);
        EXPECT_NEAR(f32(tilt), 8.0f, 1e-3);
        EXPECT_NEAR(f32(height), 15.0f, 1e-3);
        put_u8(hud_step, 7);
        frames(1);
        EXPECT_EQ(u8(state), 5u);
        EXPECT_FLOAT_EQ(f32(distance), 150.0f);
        EXPECT_FLOAT_EQ(f32(height), 15.0f);
        EXPECT_FLOAT_EQ(f32(tilt), 8.0f);
        put_u8(hud_step, 6);
    }
}

// Script 1: the pull-in to the section's distance, or to 200 for a touch-line celebration.
TEST_F(GoalCameraScripts, PullIn) {
    struct Row {
        uint8_t celebration;
        float target, held, final_distance;
    };
    const Row rows[] = {{1, 100.0f, 150.0f, 80.0f}, {40, 200.0f, 200.0f, 150.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(int{row.celebration});
        put_u8(MatchState::figure(0, 9) + 0x132, row.celebration);
        begin(1);
        put_f32(distance, 500.0f);
        frames(41);
        ASSERT_EQ(u8(state), 3u);
        EXPECT_EQ(u8(countdown), 20u);
        EXPECT_FLOAT_EQ(f32(step_b), (500.0f - row.target) / 20.0f);
        frames(19);
        EXPECT_NEAR(f32(distance), 500.0f - 19.0f * (500.0f - row.target) / 20.0f, 1e-3);
        frames(1);
        EXPECT_EQ(u8(state), 4u);
        EXPECT_FLOAT_EQ(f32(distance), row.held);
        put_u8(hud_step, 7);
        fovs_.clear();
        frames(1);
        EXPECT_EQ(fovs_, std::vector<float>{28.0f});
        EXPECT_FLOAT_EQ(f32(distance), row.final_distance);
        EXPECT_FLOAT_EQ(f32(height), 5.0f);
        EXPECT_FLOAT_EQ(f32(tilt), 8.0f);
        put_u8(hud_step, 6);
    }
}

// Script 2: in from one side, in from the other, then close from where the scorer faces.
TEST_F(GoalCameraScripts, SwingsAndTheScorersFacing) {
    put_f32(offset, 4.0f);
    put_f32(distance, 450.0f);
    put_f32(tilt, 12.0f);
    put_f32(height, 3.0f);
    put_f32(MatchState::figure(0, 9) + 0x48, 2.0f);
    begin(2);
    frames(1 + 26 + 10);
    ASSERT_EQ(u8(state), 3u);
    EXPECT_FLOAT_EQ(f32(heading), 86.0f);
    EXPECT_FLOAT_EQ(f32(step_b), (450.0f - 250.0f) / 20.0f);
    frames(20);
    ASSERT_EQ(u8(state), 4u);
    EXPECT_FLOAT_EQ(f32(distance), 150.0f);
    EXPECT_EQ(u8(countdown), 30u);
    frames(30);
    ASSERT_EQ(u8(state), 5u);
    EXPECT_FLOAT_EQ(f32(distance), 350.0f);
    EXPECT_FLOAT_EQ(f32(step_b), 10.0f);
    EXPECT_FLOAT_EQ(f32(heading), 266.0f);
    EXPECT_EQ(u8(countdown), 20u);
    frames(10);
    EXPECT_FLOAT_EQ(f32(distance), 250.0f);
    frames(10);
    ASSERT_EQ(u8(state), 6u);
    EXPECT_FLOAT_EQ(f32(distance), 150.0f);
    EXPECT_EQ(u8(countdown), 30u);
    fovs_.clear();
    frames(30);
    ASSERT_EQ(u8(state), 7u);
    // 90 - 2 rad in degrees is negative: 360 added, then the offset taken off.
    EXPECT_NEAR(f32(heading), 90.0f - 2.0f * 57.29578f + 360.0f - 4.0f, 1e-3);
    EXPECT_FLOAT_EQ(f32(fov), 15.0f);
    EXPECT_FLOAT_EQ(f32(fov_step), 0.0f);
    EXPECT_FLOAT_EQ(f32(distance), 350.0f);
    EXPECT_FLOAT_EQ(f32(step_b), 13.5f);
    EXPECT_FLOAT_EQ(f32(step_a), (12.0f - 5.0f) / 20.0f);
    EXPECT_FLOAT_EQ(f32(height_step), (10.0f - 3.0f) / 20.0f);
    EXPECT_TRUE(fovs_.empty());
    frames(19);
    EXPECT_EQ(fovs_, std::vector<float>(19, 15.0f));
    EXPECT_NEAR(f32(distance), 350.0f - 19 * 13.5f, 1e-3);
    frames(1);
    EXPECT_EQ(u8(state), 8u);
    EXPECT_EQ(fovs_.size(), 21u);
    EXPECT_FLOAT_EQ(fovs_.back(), 20.0f);
    EXPECT_FLOAT_EQ(f32(distance), 80.0f);
    EXPECT_FLOAT_EQ(f32(height), 10.0f);
    EXPECT_FLOAT_EQ(f32(tilt), 5.0f);

    // A facing whose heading stays positive keeps it.
    put_f32(MatchState::figure(0, 9) + 0x48, 0.5f);
    put_u8(state, 6);
    put_u8(countdown, 1);
    frames(1);
    EXPECT_NEAR(f32(heading), 90.0f - 0.5f * 57.29578f - 4.0f, 1e-3);
}

// Scripts 3 and 4: 40 frames closing on the goal area or the goalkeeper, then the turn; in match
// mode 5 only the focus and the ready flag.
TEST_F(GoalCameraScripts, OrbitsOfTheGoalAreaAndTheKeeper) {
    put_u32(keeper_focus, MatchState::figure(1, 5));
    match.place(1, 5, 12.0f, 470.0f);
    put_f32(MatchState::figure(1, 5) + 0x2C, 0.25f);
    put_f32(MatchState::figure(1, 5) + 0x34, 0.75f);
    struct Row {
        const char* what;
        uint8_t script, mode;
        uint32_t side_bits;
        float focus_z, focus_x, focus_vz, focus_vx;
        float end_distance;
        double target, wrap;
        bool turns_while_closing;
    };
    const Row rows[] = {
        {"goal area, +z", 3, 0, 1, 450.0f, 0.0f, 0.0f, 0.0f, 300.0f, orbit_distance, orbit_wrap, true},
        {"goal area, -z", 3, 0, 0, -450.0f, 0.0f, 0.0f, 0.0f, 300.0f, orbit_distance, orbit_wrap, true},
        {"goal area, mode 5", 3, 5, 1, 450.0f, 0.0f, 0.0f, 0.0f, 400.0f, orbit_distance, orbit_wrap, false},
        {"keeper", 4, 0, 1, 470.0f, 12.0f, 0.75f, 0.25f, 150.0f, keeper_distance, keeper_wrap, false},
        {"keeper, mode 5", 4, 5, 1, 470.0f, 12.0f, 0.75f, 0.25f, 400.0f, keeper_distance, keeper_wrap, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const bool still = row.mode == 5;
        put_u8(match_mode, row.mode);
        put_u32(MatchState::team(0) + 0xEA8, row.side_bits | 0x80);
        begin(row.script);
        put_f32(distance, 400.0f);
        put_f32(tilt, 13.0f);
        put_f32(heading, 2.0f);
        put_f32(focus_vz, 9.0f);
        log_.take();
        frames(1);
        EXPECT_EQ(log_.take(), Lines{"display"});
        EXPECT_EQ(u8(state), 1u);
        EXPECT_EQ(u8(countdown), 40u);
        EXPECT_FLOAT_EQ(f32(step_b), static_cast<float>((400.0 - row.target) / 40.0));
        EXPECT_FLOAT_EQ(f32(step_a), (13.0f - 5.0f) / 40.0f);
        EXPECT_FLOAT_EQ(f32(focus_z), row.focus_z);
        EXPECT_FLOAT_EQ(f32(focus_x), row.focus_x);
        EXPECT_FLOAT_EQ(f32(focus_vz), row.focus_vz);
        EXPECT_FLOAT_EQ(f32(focus_vx), row.focus_vx);
        frames(3);
        const float turned_3 = row.turns_while_closing ? static_cast<float>(-1.0 + row.wrap) : 2.0f;
        EXPECT_FLOAT_EQ(f32(heading), turned_3);
        frames(36);
        EXPECT_EQ(u8(ready), 0u);
        EXPECT_EQ(u8(state), 1u);
        if (!still) {
            EXPECT_NEAR(f32(distance), 400.0f - 39.0f * static_cast<float>((400.0 - row.target) / 40.0), 1e-2);
        }
        frames(1);
        EXPECT_EQ(u8(ready), 1u);
        EXPECT_EQ(u8(state), 2u);
        EXPECT_FLOAT_EQ(f32(distance), row.end_distance);
        EXPECT_FLOAT_EQ(f32(tilt), still ? 13.0f : 5.0f);
        const float after_closing = row.turns_while_closing ? static_cast<float>(2.0 - 40.0 + row.wrap) : 2.0f;
        EXPECT_NEAR(f32(heading), after_closing, 1e-3);
        frames(3);
        const float turned = still ? 2.0f : after_closing - 3.0f;
        EXPECT_NEAR(f32(heading), turned < 0.0f ? static_cast<float>(turned + row.wrap) : turned, 1e-3);
        EXPECT_EQ(u8(state), 2u);
        EXPECT_FLOAT_EQ(f32(focus_z), row.focus_z);
    }
}

// Script 5: the pull-in from the half the ball is in, the scorer's close-up turning 180 degrees
// in 36 frames, tilt 20 to 5, distance 200 to 50 and the field of view 15 to at most 33, the look
// point kept on the scorer.
TEST_F(GoalCameraScripts, CloseUpOfTheScorer) {
    struct Row {
        float ball_z, approach_heading, close_up_heading;
    };
    const Row rows[] = {{-505.0f, 87.0f, 267.0f}, {505.0f, 267.0f, 87.0f}};
    put_f32(offset, 3.0f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ball_z);
        match.the_ball().pos_z() = row.ball_z;
        match.place(0, 9, 30.0f, 380.0f);
        put_f32(height, 4.0f);
        put_f32(distance, 400.0f);
        begin(5);
        frames(1 + 16 + 10);
        ASSERT_EQ(u8(state), 3u);
        EXPECT_FLOAT_EQ(f32(heading), row.approach_heading);
        EXPECT_FLOAT_EQ(f32(step_b), (400.0f - 180.0f) / 20.0f);
        frames(20);
        ASSERT_EQ(u8(state), 4u);
        EXPECT_FLOAT_EQ(f32(distance), 150.0f);
        EXPECT_EQ(u8(countdown), 10u);
        fovs_.clear();
        frames(10);
        ASSERT_EQ(u8(state), 6u);
        EXPECT_EQ(fovs_, std::vector<float>{15.0f});
        EXPECT_FLOAT_EQ(f32(heading), row.close_up_heading);
        EXPECT_FLOAT_EQ(f32(distance), 200.0f);
        EXPECT_FLOAT_EQ(f32(tilt), 20.0f);
        EXPECT_FLOAT_EQ(f32(fov), 15.0f);
        EXPECT_FLOAT_EQ(f32(look_z), 380.0f);
        EXPECT_FLOAT_EQ(f32(look_x), 30.0f);
        EXPECT_FLOAT_EQ(f32(height_step), (10.0f - 4.0f) / 36.0f);
        EXPECT_EQ(u8(countdown), 36u);
        frames(10);
        EXPECT_NEAR(f32(fov), 20.0f, 1e-4);
        EXPECT_NEAR(f32(tilt), 20.0f - 10.0f * 15.0f / 36.0f, 1e-4);
        EXPECT_NEAR(f32(heading), row.close_up_heading + 50.0f, 1e-3);
        match.place(0, 9, 44.0f, 300.0f);
        frames(25);
        EXPECT_FLOAT_EQ(f32(look_z), 300.0f);
        EXPECT_FLOAT_EQ(f32(look_x), 44.0f);
        EXPECT_NEAR(f32(distance), 200.0f - 35.0f * 150.0f / 36.0f, 1e-2);
        frames(1);
        EXPECT_EQ(u8(state), 7u);
        EXPECT_NEAR(f32(heading), row.close_up_heading + 180.0f, 1e-3);
        EXPECT_FLOAT_EQ(f32(distance), 50.0f);
        EXPECT_FLOAT_EQ(f32(tilt), 5.0f);
        EXPECT_FLOAT_EQ(f32(height), 10.0f);
        ASSERT_EQ(fovs_.size(), 1u + 36u + 1u);
        for (size_t i = 1; i <= 36; i++) {
            EXPECT_NEAR(fovs_[i], 15.0f + 0.5f * static_cast<float>(i), 1e-4) << i;
        }
        EXPECT_FLOAT_EQ(fovs_.back(), 33.0f);
    }
    // The field of view never rises past 33.
    put_u8(state, 6);
    put_u8(countdown, 5);
    put_f32(fov, 32.8f);
    fovs_.clear();
    frames(2);
    EXPECT_EQ(fovs_, (std::vector<float>{33.0f, 33.0f}));
    EXPECT_FLOAT_EQ(f32(fov), 33.0f);
}

// A script number past the seven and a state a script does not have do nothing; with the
// camera not running, the focus is the ball's.
TEST_F(GoalCameraScripts, UnknownScriptsAndStates) {
    const auto record = [&] {
        std::array<uint8_t, 0xD8> bytes{};
        for (uint32_t i = 0; i < bytes.size(); i++) {
            bytes[i] = u8(cam + i);
        }
        return bytes;
    };
    for (const int s : {7, 8, 255}) {
        SCOPED_TRACE(s);
        begin(static_cast<uint8_t>(s));
        log_.take();
        const auto before = record();
        frames(3);
        EXPECT_EQ(record(), before);
        EXPECT_EQ(u8(ready), 0u);
        EXPECT_TRUE(log_.take().empty());
    }
    struct Unknown {
        uint8_t script, state;
    };
    put_u32(keeper_focus, MatchState::figure(1, 5));
    for (const Unknown u : {Unknown{0, 6}, Unknown{1, 9}, Unknown{2, 10}, Unknown{3, 3}, Unknown{4, 7},
                            Unknown{5, 5}, Unknown{5, 9}, Unknown{6, 6}}) {
        SCOPED_TRACE(testing::Message() << int{u.script} << "/" << int{u.state});
        begin(u.script);
        put_u8(state, u.state);
        put_u8(countdown, 1);
        put_u8(hud_step, 7);
        put_f32(distance, 321.0f);
        put_f32(heading, 33.0f);
        log_.take();
        fovs_.clear();
        frames(2);
        EXPECT_EQ(u8(state), u.state);
        EXPECT_EQ(u8(countdown), 1u);
        EXPECT_EQ(u8(ready), 0u);
        EXPECT_FLOAT_EQ(f32(distance), 321.0f);
        EXPECT_FLOAT_EQ(f32(heading), 33.0f);
        EXPECT_TRUE(log_.take().empty());
        EXPECT_TRUE(fovs_.empty());
    }
    put_u8(active, 0);
    put_u8(script, 0);
    put_u8(state, 0);
    put_f32(focus_vz, 9.0f);
    frames(1);
    EXPECT_FLOAT_EQ(f32(focus_z), 505.0f);
    EXPECT_FLOAT_EQ(f32(focus_x), -12.0f);
    EXPECT_FLOAT_EQ(f32(focus_vz), 9.0f);
    EXPECT_EQ(u8(state), 0u);
    EXPECT_TRUE(log_.take().empty());
}

} // namespace
