// The goalkeeper's jump (timed start frame, aim step, take-off) and block, frame by frame, with
// the phase tables and animation headers written into emulated memory.
#include <gtest/gtest.h>

#include <cmath>

#include "keeper_frames.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;
using Log = std::vector<std::string>;

constexpr uint32_t own_header = 0x80720000;
constexpr uint32_t jump_header = 0x80721000;

class KeeperJump : public us_test::KeeperFrames {
protected:
    KeeperJump() {
        f.animation_buffer() = own_header;
        f.held_animation() = 700;
        for (uint32_t i = 0; i < 60; i++)
            step(i, 0.0f, 1.4f, -300.0f);
        // Phase 1: value 55, animation 610 whose header may start up to frame 20 at one frame a step.
        put_u16(::us::match::ram::keeper_jump_values.addr + 2, 55);
        put_u16(::us::match::ram::keeper_jump_animations.addr + 2, 610);
        put_u32(::us::match::ram::keeper_jump_list_words.addr + 4, ::us::match::fn::bind_controller_by_side.addr.vram);
        put_u32(::us::match::ram::animation_table.addr + 4 * 610, jump_header);
        put_u16(jump_header + 0x0A, 20);
        put_u32(jump_header + 0x0C, 0x10000);
        put_u16(f.addr() + 0xCC, 1);
    }
    int32_t crossing = 20, at_height = -1;
    RoutineStub across{fn::find_ball_step_across_keeper_line,
                       [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, crossing); }};
    RoutineStub height{fn::find_ball_step_at_height,
                       [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, at_height); }};
    RoutineStub stamina{fn::drain_player_stamina};
    RoutineStub jump_velocity{fn::compute_jump_velocity,
                              [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 5.0f); }};
};

TEST_F(KeeperJump, StartFrameTimedForTheAimStep) {
    // +0xD0 = (int)(5.0 * 3.2) = 16 steps to the take-off; start frame (16 - S) + 21 within 0..20.
    struct Case {
        const char* name;
        uint16_t planned;
        int32_t crossing, at_height;
        float crossing_y, height_y;
        uint32_t frame;
        uint16_t aims_at_crossing;
    } cases[] = {
        {"the planned step", 25, 20, -1, 0.0f, 0.0f, 12, 0},
        {"a planned step of 60", 60, 20, -1, 0.0f, 0.0f, 17, 1},
        {"no planned step, no fall through the jump height", 0xFFFF, 20, -1, 0.0f, 0.0f, 17, 1},
        {"the crossing ball lower", 0xFFFF, 20, 30, 3.0f, 5.0f, 17, 1},
        {"the crossing ball higher", 0xFFFF, 20, 30, 5.0f, 3.0f, 7, 0},
        {"no crossing", 0xFFFF, -1, -1, 0.0f, 0.0f, 20, 1},
        {"crossing at step 0", 0xFFFF, 0, 30, 3.0f, 5.0f, 7, 0},
        {"a late step", 59, 20, -1, 0.0f, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.action_step() = 0;
        put_u16(f.addr() + 0xD8, 0);
        f.request_mark() = c.planned;
        crossing = c.crossing;
        at_height = c.at_height;
        step(c.crossing < 0 ? 0 : static_cast<uint32_t>(c.crossing), 0.0f, c.crossing_y, -470.0f);
        step(30, 0.0f, c.height_y, -470.0f);
        for (uint32_t w = 0; w < 8; w++)
            put_u32(own_header + 4 * w, 0);
        frame(fn::step_keeper_jump_action);
        EXPECT_EQ(take(), Log{"anim 700"});
        EXPECT_EQ(u32(own_header + 0x04), c.frame << 16);
        EXPECT_EQ(u16(own_header + 0x0A), 20) << "the header's pairs copied";
        EXPECT_EQ(u16(f.addr() + 0xD0), 16);
        EXPECT_EQ(u16(f.addr() + 0xCE), 55);
        EXPECT_EQ(u16(f.addr() + 0xD8), c.aims_at_crossing);
        EXPECT_FLOAT_EQ(f32(f.addr() + 0xD4), f.ball_bearing() + 3.1415927f);
    }
    support::FatalThrowScope fatal;
    f.action_step() = 0;
    put_u16(f.addr() + 0xCC, 6);
    EXPECT_FATAL(frame(fn::step_keeper_jump_action), 1, "step_keeper_jump_action");
}

TEST_F(KeeperJump, TakeOffAtEventFiveNoFasterThanTwo) {
    f.action_step() = 1;
    f.facing() = 0.0f;
    put_f32(f.addr() + 0xD4, 0.0f);
    struct Case {
        int32_t crossing;
        float z; // of path step `crossing`, straight ahead
        float speed;
    } cases[] = {{10, -470.0f, 1.0f}, {4, -460.0f, 2.0f}, {0, -479.5f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crossing);
        f.pos_z() = -480.0f;
        f.action_step() = 1;
        f.request_flags() = 0;
        crossing = c.crossing;
        step(c.crossing < 1 ? 1 : static_cast<uint32_t>(c.crossing), 0.0f, 1.4f, c.z);
        frame(fn::step_keeper_jump_action, 5);
        EXPECT_EQ(f.action_step(), 2);
        EXPECT_EQ(f.request_flags(), 0x1000);
        EXPECT_FLOAT_EQ(f.vel_y(), 5.0f);
        EXPECT_NEAR(f.speed(), c.speed, 1e-5);
        EXPECT_EQ(take(), Log{"list 0x80276100"});
    }
    // Before event 5 the keeper only side-steps towards the crossing step.
    f.action_step() = 1;
    crossing = 10;
    step(10, 0.0f, 1.4f, -470.0f);
    f.pos_z() = -480.0f;
    frame(fn::step_keeper_jump_action, 3);
    EXPECT_EQ(f.action_step(), 1);
    EXPECT_NEAR(f.pos_z(), -479.0f, 1e-4);
}

TEST_F(KeeperJump, LeapTimedOnItsRunUpNoFasterThanTwo) {
    RoutineStub curve = recorder(fn::move_by_animation_curve, "curve %u", 1);
    put_f64(0x802B8980, 0.05);
    f.jump_target() = 20.0f;
    f.jump_base() = 10.0f;
    // The side's leap step less 1 (within 0..59) names the path step he leaps at.
    struct Case {
        int16_t leap_step;
        uint32_t k;
        float y;
        float rise; // sqrt(6.4 H), H = max(3, min(y - 3, 20) - 10)
    } cases[] = {{11, 10, 12.0f, std::sqrt(19.2f)}, {11, 10, 30.0f, 8.0f}, {0, 0, 30.0f, 8.0f}, {100, 59, 16.0f, std::sqrt(19.2f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leap_step);
        put_u16(us::match::ram::keeper_side_leap_step.addr, static_cast<uint16_t>(c.leap_step));
        step(c.k, 0.0f, c.y, -460.0f);
        f.action_step() = 0;
        f.pos_z() = -480.0f;
        f.pos_x() = 0.0f;
        model().flags() = 0x1;
        frame(fn::step_keeper_leap_action);
        EXPECT_EQ(f.action_step(), 1);
        EXPECT_FLOAT_EQ(f32(f.addr() + 0xD4), 0.0f);
        EXPECT_FLOAT_EQ(f32(f.addr() + 0xD8), c.y);
        EXPECT_FLOAT_EQ(f32(f.addr() + 0xDC), -460.0f);
        EXPECT_NEAR(f.vel_y(), 0.3125f * c.rise, 1e-5);
        EXPECT_NEAR(f32(f.addr() + 0xCC), 1.0f, 1e-6) << "20 to go, times the factor";
        EXPECT_NEAR(model().current_frame(), std::max(0.0f, 18.0f - 3.0f * std::max(0.0f, static_cast<float>(c.k) - c.rise)), 1e-4);
        EXPECT_EQ(model().base_animation(), 354u);
        EXPECT_EQ(model().flags() & 0x1, 0u);
        step(c.k, 0.0f, 1.4f, -300.0f);
    }
    // The run-up steps three frames a frame along the curve; from frame 17 the flight.
    struct Flight {
        float z; // of the target, straight ahead
        float speed;
    } flights[] = {{-460.0f, 2.0f}, {-472.0f, 5.0f / (7.0f * 0.6666667f)}, {-478.0f, 0.0f}};
    for (const Flight& c : flights) {
        SCOPED_TRACE(c.z);
        f.action_step() = 1;
        put_f32(f.addr() + 0xD0, 0.0f);
        put_f32(f.addr() + 0xD4, 0.0f);
        put_f32(f.addr() + 0xDC, c.z);
        f.pos_z() = -480.0f;
        model().current_frame() = 11.0f;
        frame(fn::step_keeper_leap_action);
        EXPECT_EQ(f.action_step(), 1);
        EXPECT_EQ(take(), Log{"curve " + std::to_string(::us::match::ram::keeper_leap_curve.addr)});
        frame(fn::step_keeper_leap_action);
        EXPECT_EQ(f.action_step(), 2);
        EXPECT_EQ(take(), (Log{"curve " + std::to_string(::us::match::ram::keeper_leap_curve.addr), "anim 412"}));
        EXPECT_NEAR(f.speed(), c.speed, 1e-5);
        EXPECT_EQ(u16(f.addr() + 0xCE), 410);
    }
    // In the air: list records while (int) height is not 0, then the holding action.
    f.pos_y() = 2.0f;
    f.vel_y() = 0.0f;
    frame(fn::step_keeper_leap_action);
    EXPECT_EQ(take(), Log{"list 0x80276848"});
    f.pos_y() = 0.5f;
    f.vel_y() = 0.4f;
    frame(fn::step_keeper_leap_action);
    EXPECT_EQ(take(), Log{});
    frame(fn::step_keeper_leap_action, 1);
    EXPECT_EQ(take(), Log{"action 33"});
}

TEST_F(KeeperJump, BlockFramesAtTheCrossingsPaceThenTheLevelsSpeed) {
    put_f32(::us::match::ram::keeper_speed_table.addr + 4 * 2, 0.75f);
    team().keeper_level_b() = 2;
    for (const int32_t n : {5, 13, 0}) {
        SCOPED_TRACE(n);
        crossing = n;
        f.action_step() = 0;
        model().current_frame() = 34.0f;
        f.flags_c0() = 0;
        frame(fn::step_keeper_block_action);
        EXPECT_EQ(model().current_frame(), 0.0f);
        EXPECT_EQ(model().base_animation(), 433u);
        EXPECT_FLOAT_EQ(f32(f.addr() + 0xDC), std::min(2.5f, 26.0f / static_cast<float>(n < 1 ? 1 : n)));
    }
    // Handed over by the rise mid-animation: the frame is scaled down by 17.
    f.action_step() = 0;
    f.flags_c0() = 0x20000000;
    model().current_frame() = 34.0f;
    frame(fn::step_keeper_block_action);
    EXPECT_FLOAT_EQ(model().current_frame(), 2.0f);
    // 2.5 a frame with list records up to frame 33, then 0.75, and the default action past 72.
    model().current_frame() = 0.0f;
    int records = 0, frames = 0;
    for (; frames < 100; frames++) {
        frame(fn::step_keeper_block_action);
        const Log l = take();
        if (l == Log{"action 3"})
            break;
        records += static_cast<int>(l.size());
    }
    EXPECT_EQ(records, 13); // frames 2.5 .. 32.5
    EXPECT_FLOAT_EQ(f32(f.addr() + 0xDC), 0.75f);
    EXPECT_EQ(frames, 63); // the 64th frame passes 72
}

TEST_F(KeeperJump, RiseJumpsFromFrame12To85AndMayHandOver) {
    const std::string me = std::to_string(f.addr());
    put_f32(::us::match::ram::keeper_speed_table.addr + 4 * 2, 1.5f);
    team().keeper_level_b() = 2;
    uint32_t planned = 0;
    RoutineStub plan{fn::plan_keeper_reaction, [&](uint8_t*, recomp_context* ctx) {
                         note("plan %u", static_cast<uint32_t>(u16(f.addr() + 0xE6)));
                         recomp::write_result(ctx, planned);
                     }};
    RoutineStub guard = recorder(fn::step_keeper_guard_action, "guard %u", 0);
    RoutineStub block = recorder(fn::step_keeper_block_action, "block %u", 0);
    f.control_flags() = 0x2;
    frame(fn::step_keeper_rise_action);
    EXPECT_EQ(model().base_animation(), 431u);
    EXPECT_EQ(model().current_frame(), 0.0f);
    for (int i = 0; i < 12; i++)
        frame(fn::step_keeper_rise_action);
    EXPECT_EQ(model().current_frame(), 12.0f);
    EXPECT_EQ(take(), Log(12, "plan 0"));
    EXPECT_EQ(f.control_flags(), 0x2) << "restored after every pass";
    frame(fn::step_keeper_rise_action);
    EXPECT_EQ(model().current_frame(), 85.0f);
    EXPECT_EQ(f.action_step(), 2);
    take();
    for (int i = 0; i < 11; i++)
        frame(fn::step_keeper_rise_action);
    EXPECT_EQ(take(), Log{});
    frame(fn::step_keeper_rise_action); // 85 + 12 x 1.5 = 103
    EXPECT_EQ(take(), Log{"action 3"});
    // A planned block or new guard takes over, marked as handed over mid-animation.
    struct Case {
        uint16_t command;
        Log log;
        int16_t phase;
    } cases[] = {{28, {"plan 0", "action 115", "block " + me}, 7}, {5, {"plan 0", "action 38", "guard " + me}, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        f.action_step() = 1;
        f.flags_c0() = 0;
        put_u16(f.addr() + 0xCC, 7);
        planned = 1;
        team().keeper_command() = c.command;
        frame(fn::step_keeper_rise_action);
        EXPECT_EQ(take(), c.log);
        EXPECT_EQ(f.flags_c0() & 0x20000000, 0x20000000u);
        EXPECT_EQ(static_cast<int16_t>(u16(f.addr() + 0xCC)), c.phase);
    }
}

TEST_F(KeeperJump, LandingFramesAndFollowAnimations) {
    struct Landing {
        uint32_t animation;
        float frame;
    } landings[] = {{99, 23}, {103, 18}, {289, 37}, {290, 33}, {291, 37}, {292, 40},
                    {293, 38}, {355, 33}, {358, 37}, {359, 32}, {100, 0}, {0, 0}};
    for (const Landing& l : landings) {
        model().base_animation() = l.animation;
        EXPECT_EQ(run<float>(fn::get_keeper_landing_frame, f.addr()), l.frame) << l.animation;
    }
    // Landed, the frame runs to the animation's last frame; then a follow-up or the holding action.
    RoutineStub stance = recorder(fn::play_keeper_stance_animation, "stance %u", 1);
    struct Follow {
        uint32_t animation;
        Log log;
        uint16_t step;
    } follows[] = {
        {103, {"stance 451"}, 2}, {98, {"anim 132"}, 2},  {104, {"anim 116"}, 2}, {291, {"anim 116"}, 2},
        {293, {"stance 455"}, 2}, {299, {"stance 484"}, 2}, {102, {"anim 131"}, 2}, {10, {"action 33"}, 1},
        {77, {"action 33"}, 1},
    };
    for (const Follow& c : follows) {
        SCOPED_TRACE(c.animation);
        put_u8(::us::match::ram::cycle_lengths.addr + c.animation, 30);
        model().base_animation() = c.animation;
        model().current_frame() = 28.0f;
        f.action_step() = 1;
        f.facing() = 1.0f;
        frame(fn::step_keeper_airborne_action);
        EXPECT_EQ(model().current_frame(), 29.0f);
        EXPECT_EQ(take(), c.log);
        EXPECT_EQ(f.action_step(), c.step);
        EXPECT_FLOAT_EQ(f.facing(), c.animation == 10 ? 1.0f + 3.1415927f : 1.0f);
    }
    // In the air the frame runs towards the landing frame, and takes it on landing.
    model().base_animation() = 103;
    model().current_frame() = 10.0f;
    f.action_step() = 0;
    f.pos_y() = 5.0f;
    f.vel_y() = 0.0f;
    frame(fn::step_keeper_airborne_action);
    EXPECT_EQ(model().current_frame(), 13.5f);
    f.pos_y() = 0.0f;
    frame(fn::step_keeper_airborne_action);
    EXPECT_EQ(f.action_step(), 1);
    EXPECT_EQ(model().current_frame(), 18.0f);
}

} // namespace
