// The period-end camera over its timelines: the break's 60- and 100-frame moves and its heading
// by goal parity; the end of the match with both fades, the line-up in the black frame, the pan
// by the losing side, the goal-area turn with the field of view rising to 33, and the level end;
// the shoot-out's end following the named figure.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "goal_scene_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match_camera.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;

constexpr uint32_t cam = us::match_camera::addr_in_ram, offset = us::ram::camera_yaw_offset.addr,
                   ready = us::match::ram::restart_camera_ready.addr, focus = us::match::ram::scene_focus_figure.addr;
constexpr uint32_t pan_side = ::us::match::ram::period_end_pan_side.addr, no_result = ::us::match::ram::period_end_no_result.addr;
constexpr uint32_t tilt = cam + 0x00, distance = cam + 0x08, heading = cam + 0x14, fov = cam + 0x1C;
constexpr uint32_t look_z = cam + 0x20, look_x = cam + 0x24, focus_z = cam + 0x28, focus_x = cam + 0x2C;
constexpr uint32_t state = cam + 0xC6, countdown = cam + 0xCE;
constexpr recomp::fn_addr start_period_end_camera{0x801F5770};

// Runs the camera programs frame by frame and checks state, countdown and position around each
// change, often one frame before it and again on it, so that a slip of one frame shows. Fades,
// effects and the line-up are logged stubs; camera values are read from game memory.
class PeriodEndCamera : public us_test::GoalSceneTest {
protected:
    PeriodEndCamera() {
        const us::section_row& row = us::section(12);
        recomp::load_overlays(row.rom_start, static_cast<int32_t>(row.vram), row.rom_end - row.rom_start);
        // The bss is not part of the section's ROM image, so it is cleared by hand. The four
        // distances are written after the load and the clear, which could otherwise overwrite
        // them, and all differ so that a step shows which one was used.
        fill_rdram(row.bss, 0, row.bss_bytes);
        put_f64(::us::match::ram::period_break_distance.addr, 900.0);
        put_f64(::us::match::ram::event_200_distance.addr, 800.0);
        put_f64(::us::match::ram::shootout_end_distance.addr, 120.0);
        put_f64(::us::match::ram::match_end_distance.addr, 210.0);
        log_.add_with_args(fn::set_camera_fovy, "fovy", 0);
        log_.add_with_args(fn::start_fade_level_up, "fade_up", 2);
        log_.add_with_args(fn::start_fade_level_down, "fade_down", 2);
        log_.add_with_args(fn::line_up_teams_at_period_end, "line_up", 0);
        log_.add_with_args(fn::request_result_frame_effect, "result_effect", 1);
        log_.add_with_args(fn::request_frame_effect, "effect", 3);
        log_.add_with_args(fn::start_focus_speed_limit, "event", 2);
        log_.add_with_args(fn::free_overlay49_scene_object, "free", 0);
        log_.add_with_args(fn::set_base_lod_level, "lod", 1);
        log_.add(fn::copy_focus_object_motion, "follow");
        log_.add(fn::is_aggregate_level, "aggregate");
        log_.add(fn::check_match_mode_5_unassigned, "mode5");
    }
    // Runs `frames` frames of the program; the lines logged, "follow" left out.
    std::vector<std::string> frames(recomp::fn_addr program, int n) {
        for (int i = 0; i < n; i++) {
            run(program);
        }
        std::vector<std::string> out;
        // The log is read once after all n frames, so lines keep their order but carry no frame
        // number, and lines left from before the call are included. Tests pin an event to a frame
        // by splitting the run, as in 119 and then 1.
        for (const std::string& line : log_.take()) {
            if (line != "follow") {
                out.push_back(line);
            }
        }
        return out;
    }
    void goals(uint16_t g0, uint16_t g1) {
        put_u16(MatchState::team(0) + 0x0C, g0);
        put_u16(MatchState::team(1) + 0x0C, g1);
    }

    support::CallLog log_;
};

using Lines = std::vector<std::string>;

TEST_F(PeriodEndCamera, BreakTimelineAndHeading) {
    put_f32(distance, 300.0f);
    put_f32(tilt, 13.0f);
    put_u8(ready, 1);
    run(start_period_end_camera);
    // 1082130432 is 0x40800000, the bits of the float 4.0 printed as an integer.
    EXPECT_EQ(log_.take(), (Lines{"event(200,1082130432)"}));
    EXPECT_EQ(u8(ready), 0u);
    EXPECT_EQ(u8(countdown), 60u);
    // The distance step is added, 300 + 60 * 10 = 900, but the tilt step is subtracted, 13 - 60 *
    // -0.2 = 25. The match-end program subtracts its distance step.
    EXPECT_FLOAT_EQ(f32(cam + 0x4C), 10.0f);  // (900 - 300) / 60
    EXPECT_FLOAT_EQ(f32(cam + 0x44), -0.2f);  // (13 - 25) / 60
    put_f32(offset, 4.0f);
    goals(2, 1);
    frames(fn::period_end_camera, 59);
    EXPECT_EQ(u8(state), 0u);
    frames(fn::period_end_camera, 1);
    EXPECT_EQ(u8(state), 1u);
    EXPECT_NEAR(f32(distance), 900.0f, 1e-2);
    EXPECT_NEAR(f32(tilt), 25.0f, 1e-3);
    frames(fn::period_end_camera, 99);
    EXPECT_EQ(u8(state), 1u);
    EXPECT_FLOAT_EQ(f32(distance), 700.0f);
    frames(fn::period_end_camera, 1);
    EXPECT_EQ(u8(state), 2u);
    EXPECT_EQ(frames(fn::period_end_camera, 1), (Lines{"fovy"}));
    EXPECT_FLOAT_EQ(f32(heading), 296.0f); // three goals: 300 less the offset
    EXPECT_FLOAT_EQ(f32(distance), 500.0f);
    EXPECT_FLOAT_EQ(f32(tilt), 7.0f);
    EXPECT_FLOAT_EQ(f32(look_x), 150.0f);
    EXPECT_FLOAT_EQ(f32(focus_z), 0.0f);
    // Four goals are even, so the base is 60 instead of 300. The heading follows the new score on
    // the next frame, so it is not fixed once when the state is entered.
    goals(2, 2);
    put_f32(offset, 4.5f);
    frames(fn::period_end_camera, 1);
    EXPECT_FLOAT_EQ(f32(heading), 55.0f); // 60 - 4.5, truncated to whole degrees

    // The end-of-match blend moves towards its own distance and frees the held object.
    run(fn::start_event_200_blend);
    EXPECT_EQ(log_.take(), (Lines{"event(200,1082130432)", "free"}));
    EXPECT_FLOAT_EQ(f32(cam + 0x4C), (800.0f - 500.0f) / 60.0f);
}

TEST_F(PeriodEndCamera, EndOfMatchTimeline) {
    put_f32(distance, 300.0f);
    put_f32(offset, 4.0f);
    put_u32(focus, MatchState::figure(1, 9));
    goals(1, 2); // side 0 lost; it lines up on the positive half
    put_f32(focus_z, 40.0f);
    put_f32(focus_x, -20.0f);
    // The first frame only sets up and loads the countdown with 50; the next 50 run it down, so
    // state 2 is reached in frame 51.
    EXPECT_EQ(frames(fn::run_match_end_camera, 1), (Lines{"lod(0)"}));
    EXPECT_EQ(u8(countdown), 50u);
    EXPECT_EQ(frames(fn::run_match_end_camera, 50), Lines{});
    EXPECT_EQ(u8(state), 2u);
    EXPECT_FLOAT_EQ(f32(heading), -4.0f);
    EXPECT_FLOAT_EQ(f32(cam + 0x4C), 3.0f); // (300 - 210) / 30
    // Thirty steps of 3 bring 300 to 210, but the change to state 3 sets 150 in the same frame, so
    // 210 is not seen here. The look point takes over the focus point.
    frames(fn::run_match_end_camera, 30);
    EXPECT_EQ(u8(state), 3u);
    EXPECT_FLOAT_EQ(f32(distance), 150.0f);
    EXPECT_FLOAT_EQ(f32(look_z), 40.0f);
    EXPECT_FLOAT_EQ(f32(look_x), -20.0f);
    EXPECT_EQ(frames(fn::run_match_end_camera, 119), Lines{});
    EXPECT_EQ(frames(fn::run_match_end_camera, 1), (Lines{"fade_up(1,32)"}));
    EXPECT_EQ(u8(state), 4u);
    EXPECT_EQ(frames(fn::run_match_end_camera, 8), Lines{});
    // Nine frames of black; the teams line up in the ninth.
    EXPECT_EQ(frames(fn::run_match_end_camera, 1), (Lines{"fade_down(1,32)", "aggregate", "mode5", "fovy", "line_up"}));
    EXPECT_EQ(u8(state), 5u);
    EXPECT_EQ(u8(no_result), 0u);
    EXPECT_EQ(u8(pan_side), 0u);
    // The pan starts at 100 and falls by 1 a frame for 170 frames, ending at -70. The yaw offset
    // is cleared in the black frame, so the heading of 90 below has nothing taken off it.
    EXPECT_FLOAT_EQ(f32(focus_z), 100.0f);
    EXPECT_FLOAT_EQ(f32(offset), 0.0f);
    EXPECT_FLOAT_EQ(f32(distance), 30.0f);
    EXPECT_EQ(u8(countdown), 170u);
    frames(fn::run_match_end_camera, 170);
    EXPECT_FLOAT_EQ(f32(focus_z), -70.0f);
    EXPECT_FLOAT_EQ(f32(look_z), -70.0f);
    EXPECT_EQ(u8(state), 6u);
    EXPECT_EQ(u8(countdown), 90u);
    EXPECT_EQ(frames(fn::run_match_end_camera, 90),
              (Lines{"result_effect(" + std::to_string(u8(MatchState::team(1))) + ")", "fovy"}));
    EXPECT_EQ(u8(state), 8u);
    EXPECT_FLOAT_EQ(f32(heading), 90.0f); // side 1 is on the positive half
    EXPECT_FLOAT_EQ(f32(focus_z), 450.0f);
    EXPECT_FLOAT_EQ(f32(focus_x), 80.0f); // three goals
    frames(fn::run_match_end_camera, 40);
    EXPECT_EQ(u8(state), 9u);
    EXPECT_FLOAT_EQ(f32(fov), 15.0f);
    frames(fn::run_match_end_camera, 40);
    // 40 steps of 0.225 add 9, giving 24; the next 40 add another 9 and reach 33.
    EXPECT_NEAR(f32(fov), 15.0f + 40 * 0.225f, 1e-3);
    frames(fn::run_match_end_camera, 40);
    EXPECT_NEAR(f32(fov), 33.0f, 1e-3); // 0.225 a frame, never past 33
    // The tolerance above would accept slightly more than 33, so the upper limit is checked on its
    // own.
    EXPECT_LE(f32(fov), 33.0f);
    EXPECT_EQ(u8(state), 10u);
    EXPECT_FLOAT_EQ(f32(distance), 60.0f);
    EXPECT_FLOAT_EQ(f32(tilt), 5.0f);
}

TEST_F(PeriodEndCamera, PanSideAndNoResult) {
    struct Row {
        const char* what;
        uint16_t g0, g1;
        uint32_t flags0, flags1;
        uint32_t aggregate;
        uint8_t no_result, pan_side;
        float start_z;
        uint8_t state_after_pan;
    };
    // Flag 0x8 puts a team on the negative half, and the loser's half decides the side of the pan.
    // Flag 0x1000 marks the loser whatever the goals, so side 0 loses at 3-1. Without a result the
    // pan starts at +100 even though side 1 carries 0x8.
    const Row rows[] = {
        {"side 0 behind, positive half", 0, 1, 0, 0, 0, 0, 0, 100.0f, 8},
        {"side 1 behind, on the negative half", 2, 1, 0, 0x8, 0, 0, 1, -100.0f, 8},
        {"side 0 lost by its flag though ahead", 3, 1, 0x1000 | 0x8, 0, 0, 0, 1, -100.0f, 8},
        {"level", 1, 1, 0, 0, 0, 1, 0, 100.0f, 11},
        {"level aggregate", 2, 1, 0, 0x8, 1, 1, 0, 100.0f, 11},
    };
    put_u32(focus, MatchState::figure(1, 9));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        goals(row.g0, row.g1);
        put_u32(MatchState::team(0) + 0xEA8, 1 | row.flags0);
        put_u32(MatchState::team(1) + 0xEA8, row.flags1);
        // Takes over from the fixture's logged stub so that each row can choose the answer.
        support::RoutineStub aggregate(fn::is_aggregate_level);
        aggregate.returns(row.aggregate);
        // State 4 with one frame left is the last black frame, so the next run lines up the teams
        // at once instead of after the 209 frames that lead there.
        put_u8(state, 4);
        put_u8(countdown, 1);
        run(fn::run_match_end_camera);
        EXPECT_EQ(u8(no_result), row.no_result);
        EXPECT_EQ(u8(pan_side), row.pan_side);
        EXPECT_FLOAT_EQ(f32(focus_z), row.start_z);
        frames(fn::run_match_end_camera, 170);
        EXPECT_FLOAT_EQ(f32(focus_z), row.start_z + (row.pan_side == 0 ? -170.0f : 170.0f));
        // Without a result the wait is half as long, 45 frames against 90, and leads to state 11
        // instead of 8. One more frame then sets the level view.
        EXPECT_EQ(u8(countdown), row.no_result ? 45u : 90u);
        frames(fn::run_match_end_camera, row.no_result ? 45 : 90);
        EXPECT_EQ(u8(state), row.state_after_pan);
        if (row.no_result) {
            frames(fn::run_match_end_camera, 1);
            EXPECT_FLOAT_EQ(f32(heading), 45.0f);
            EXPECT_FLOAT_EQ(f32(distance), 500.0f);
        }
        log_.take();
    }
}

TEST_F(PeriodEndCamera, ShootOutEnd) {
    put_f32(distance, 300.0f);
    put_f32(offset, 2.0f);
    put_u32(focus, MatchState::figure(0, 7));
    match.place(0, 7, 30.0f, 400.0f);
    put_f32(MatchState::figure(0, 7) + 0x34, 1.5f);
    frames(fn::scene_camera_phase_16, 1);
    EXPECT_EQ(u8(countdown), 50u);
    // As at the end of the match, 50 frames pass before state 2. The step of 6 then takes 30
    // frames from 300 to 120, and the effect is asked for in the last of them.
    frames(fn::scene_camera_phase_16, 50);
    EXPECT_EQ(u8(state), 2u);
    EXPECT_FLOAT_EQ(f32(focus_z), 390.0f); // 10 short of the figure, towards the middle
    EXPECT_FLOAT_EQ(f32(focus_x), 30.0f);
    EXPECT_FLOAT_EQ(f32(cam + 0x30), 1.5f);
    EXPECT_FLOAT_EQ(f32(heading), -2.0f);
    EXPECT_FLOAT_EQ(f32(cam + 0x4C), 6.0f); // (300 - 120) / 30
    EXPECT_EQ(frames(fn::scene_camera_phase_16, 29), Lines{});
    EXPECT_EQ(frames(fn::scene_camera_phase_16, 1),
              (Lines{"effect(" + std::to_string(u8(MatchState::team(0))) + ",4,1)"}));
    EXPECT_EQ(u8(state), 3u);
    EXPECT_NEAR(f32(distance), 120.0f, 1e-3);
    // The 10 is taken off towards z = 0 on either half: 400 gives 390 and -400 gives -390. State 3
    // still follows the figure, so moving it moves the focus on the next frame.
    match.place(0, 7, 30.0f, -400.0f);
    frames(fn::scene_camera_phase_16, 1);
    EXPECT_FLOAT_EQ(f32(focus_z), -390.0f);
}

} // namespace
