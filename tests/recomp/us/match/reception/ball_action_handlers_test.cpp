// The ball-reception section's animation-driven handlers frame by frame on scripted model
// events: the next action, the contact-list records and the motion each frame leaves; the block
// jump's point against the opposing team's meeting slots.
#include <gtest/gtest.h>

#include <cmath>

#include "../handler_frames.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;
using Log = std::vector<std::string>;

// Scripts handlers one call at a time: frame() runs a handler with the model event it is given,
// then the state of figure f and the log filled by the stubs are compared. take() hands the log
// over and empties it, so an expectation covers what was logged since the previous take(). Speed,
// facing, action step and flags carry over from frame to frame, which makes the order of calls
// inside a test part of its meaning. BlockJump adds a ball path and a writer for the opposing
// team's slots, because the point jumped at comes from one of those two.
constexpr uint32_t path_table = us::ram::ball_path_table.addr;

class BallActionHandlers : public us_test::HandlerFrames {
protected:
    BallActionHandlers() {
        // Event 7 is expected to take a speed of 1.0 to 0.75, which is 1.0 less the 0.25 stored
        // here; the same drop from 0.1 would go negative and has to stop at 0.
        put_f64(0x8027FCA0, 0.25);
        f.heading() = 0.0f;
        f.facing() = 0.0f;
    }
};

TEST_F(BallActionHandlers, RunAndSlow) {
    f.speed() = 0.3f;
    f.direction() = 1.0f;
    const float z = f.pos_z();
    frame(fn::step_run_and_slow_action);
    EXPECT_EQ(take(), (Log{"anim 281"}));
    EXPECT_EQ(f.speed(), 1.0f); // raised to 1
    EXPECT_NEAR(f.pos_z(), z + 1.0f, 1e-4) << "moved along the heading at once";
    frame(fn::step_run_and_slow_action, 0);
    // The target is 1.0 rad away, so one frame covers only the limit of pi/10, about 0.314.
    EXPECT_NEAR(f.facing(), 0.31415927f, 1e-6) << "turns towards +0x84 by pi/10";
    frame(fn::step_run_and_slow_action, 7);
    EXPECT_FLOAT_EQ(f.speed(), 0.75f);
    frame(fn::step_run_and_slow_action, 2);
    EXPECT_EQ(take(), (Log{"list 0x802766D8"}));
    // With bit 0x8000 set, the same event 2 that logged a contact record above must log nothing.
    f.control_flags() = 0x8000;
    frame(fn::step_run_and_slow_action, 2);
    EXPECT_EQ(take(), Log{});
    // The drop never takes the speed below 0.
    f.speed() = 0.1f;
    frame(fn::step_run_and_slow_action, 7);
    EXPECT_EQ(f.speed(), 0.0f);
    frame(fn::step_run_and_slow_action, 1);
    EXPECT_EQ(take(), (Log{"action 3"}));
}

TEST_F(BallActionHandlers, GlideAndMoveUntilEvent) {
    f.animation() = 570;
    f.speed() = 2.0f;
    // A facing of pi/2 puts the motion wholly on x, since x takes the sine of the angle and z the
    // cosine.
    f.facing() = 1.5707964f;
    frame(fn::step_glide_to_stop_action);
    EXPECT_FLOAT_EQ(f.speed(), 1.9f);
    EXPECT_NEAR(f.vel_x(), 1.9f, 1e-5) << "along the facing";
    f.animation() = 571; // no longer gliding: no motion
    // The speed is still above 0 here, so an unchanged x shows that the motion is skipped, not
    // that it has run out.
    const float x = f.pos_x();
    frame(fn::step_glide_to_stop_action, 1);
    EXPECT_EQ(f.pos_x(), x);
    EXPECT_EQ(take(), (Log{"action 3"}));
    // Action 112: a record every frame until the end, then action 4.
    frame(fn::step_move_until_event_action, 0);
    frame(fn::step_move_until_event_action, 9);
    frame(fn::step_move_until_event_action, 1);
    EXPECT_EQ(take(), (Log{"list 0x80276818", "list 0x80276818", "action 4"}));
}

TEST_F(BallActionHandlers, Animation279FlicksForThePossessorOnce) {
    RoutineStub flick = recorder(fn::launch_ball_flick_from_table, "flick %u", 1);
    frame(fn::step_animation_279_action);
    EXPECT_EQ(take(), (Log{"anim 279"}));
    frame(fn::step_animation_279_action, 2);
    EXPECT_EQ(take(), (Log{"list 0x80276740"})) << "not the possessor";
    match.the_ball().possessor() = f.addr();
    // Two frames with event 2 log one flick and no contact record: for the possessor the first
    // event flicks, and the second has no logged effect.
    frame(fn::step_animation_279_action, 2);
    frame(fn::step_animation_279_action, 2);
    frame(fn::step_animation_279_action, 1);
    EXPECT_EQ(take(), (Log{"flick 3", "action 3"}));
}

TEST_F(BallActionHandlers, SidewaysJumpMirrorsTowardsItsFigure) {
    RoutineStub forward = recorder(fn::move_by_animation_curve, "forward 0x%08X", 1);
    RoutineStub sideways = recorder(fn::move_sideways_by_animation_curve, "sideways 0x%08X", 1);
    for (const float x : {30.0f, -30.0f}) {
        SCOPED_TRACE(x);
        // Step 0 makes the next frame run the entry branch again, which picks the side and starts
        // the animation.
        f.action_step() = 0;
        f.pos_x() = 0.0f;
        f.facing() = 0.0f;
        match.place(1, 5, x, f.pos_z() + 10.0f);
        f.action_params(0) = MatchState::figure(1, 5);
        frame(fn::step_sideways_jump_action);
        EXPECT_EQ(us::model_bits::mirrored::get(model().flags()), x > 0.0f);
        f.pos_y() = 1.0f;
        f.vel_y() = 0.5f;
        frame(fn::step_sideways_jump_action, 0);
        EXPECT_FLOAT_EQ(f.pos_y(), 1.5f);
        model().flags() &= ~1u;
        // From 1.5 this speed leads to -0.5, below the ground, so the frame is a landing. Bit 0 of
        // the model flags was cleared just above to show that the landing sets it.
        f.vel_y() = -2.0f;
        frame(fn::step_sideways_jump_action, 1); // lands and ends: the curves still run
        EXPECT_NE(model().flags() & 1u, 0u);
        EXPECT_EQ(take(), (Log{"anim 11", "forward 0x8027E41C", "sideways 0x8027E484", "action 3", "forward 0x8027E41C",
                               "sideways 0x8027E484"}));
    }
}

class BlockJump : public BallActionHandlers {
protected:
    BlockJump() {
        // A ball path that comes down through height 23 after step 11.
        for (uint32_t i = 0; i < 60; i++) {
            put_f32(path_table + 12 * i, 40.0f);
            // Step 11 is the last at height 30. With x fixed at 40 and z = -60 + 11 it gives the
            // point z -49, x 40 that the first case expects.
            put_f32(path_table + 12 * i + 4, i < 12 ? 30.0f : 10.0f);
            put_f32(path_table + 12 * i + 8, -60.0f + static_cast<float>(i));
        }
        match.place(0, 6, 0.0f, -70.0f);
    }
    // A slot takes 8 bytes: the claiming figure's address, then z and x as signed 16-bit integers,
    // z first. An address of 0 leaves the slot free.
    void claim(uint32_t slot, uint32_t figure, int16_t z, int16_t x) {
        const uint32_t a = MatchState::team(1) + 0xD74 + 8 * slot;
        put_u32(a, figure);
        put_u16(a + 4, static_cast<uint16_t>(z));
        put_u16(a + 6, static_cast<uint16_t>(x));
    }
    RoutineStub hold = recorder(fn::advance_player_hold_counter, "hold 0x%X", 1);
};

TEST_F(BlockJump, TakesTheNearestOpposingMeetingPoint) {
    struct Case {
        const char* name;
        bool first_held;
        float z, x; // the point jumped at
        uint32_t found;
    } cases[] = {
        // The first slot free: the later claims do not count, the ball's step 11 does.
        {"first slot free", false, -49.0f, 40.0f, 0},
        {"nearest claim", true, -80.0f, -2.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.action_step() = 0;
        fill_rdram(MatchState::team(1) + 0xD74, 0, 32);
        claim(1, MatchState::figure(1, 3), -80, -2);
        claim(2, MatchState::figure(1, 4), -60, -6);
        claim(3, MatchState::figure(1, 5), -90, 30);
        // The search ends at a free first slot, so without this claim slots 1 to 3 are ignored.
        // From the jumper at z -70, x 0, slots 0 to 3 lie about 78, 10.2, 11.7 and 36 away, so
        // slot 1 wins.
        if (c.first_held) {
            claim(0, MatchState::figure(1, 2), -20, 60);
        }
        frame(fn::step_block_jump_action);
        EXPECT_EQ(f.action_params(1), c.found);
        const double dz = c.z - f.pos_z(), dx = c.x - f.pos_x();
        // The angle routines answer in 0..2 pi: the jump is mirrored, a quarter turn back.
        const double a = std::fmod(std::atan2(dx, dz) + 2 * M_PI, 2 * M_PI), d = std::hypot(dz, dx);
        EXPECT_NEAR(f.heading(), a, 2e-3) << "straight at the point";
        // Both points are more than 9 away (45.2 and 10.2), so the cap of 1.8 applies; the next
        // test covers the proportional part with 0.2 x 4 = 0.8.
        EXPECT_NEAR(f.speed(), std::min(0.2 * d, 1.8), 1e-4);
        EXPECT_EQ(f.vel_y(), 1.5625f);
        const bool mirrored = a >= 0.0;
        EXPECT_EQ(us::model_bits::mirrored::get(model().flags()), mirrored);
        EXPECT_NEAR(f.action_float(0), mirrored ? a - 1.5707964 : a + 1.5707964, 2e-3);
        EXPECT_EQ(take(), (Log{"anim 10"}));
    }
}

TEST_F(BlockJump, ANegativeDirectionTurnsAQuarterForwardUnmirrored) {
    RoutineStub angle{fn::get_angle_and_distance_from_position, [this](uint8_t*, recomp_context* ctx) {
                          // The routine answers through the pointer in r7, angle first and
                          // distance 4 bytes later. The forced -1.0 reaches the branch for
                          // negative angles.
                          put_f32(static_cast<uint32_t>(ctx->r7), -1.0f);
                          put_f32(static_cast<uint32_t>(ctx->r7) + 4, 4.0f);
                      }};
    model().flags() = 0x10;
    frame(fn::step_block_jump_action);
    EXPECT_FALSE(us::model_bits::mirrored::get(model().flags()));
    EXPECT_FLOAT_EQ(f.action_float(0), -1.0f + 1.5707964f);
    EXPECT_FLOAT_EQ(f.heading(), -1.0f);
    EXPECT_FLOAT_EQ(f.speed(), 0.8f);
}

TEST_F(BlockJump, RisesAtEventFiveAndLandsBeforeTheEnd) {
    frame(fn::step_block_jump_action);
    take();
    f.facing() = 0.0f;
    frame(fn::step_block_jump_action, 0);
    EXPECT_EQ(f.action_step(), 1);
    frame(fn::step_block_jump_action, 5);
    EXPECT_EQ(f.action_step(), 2);
    EXPECT_NE(f.request_flags() & 0x1000, 0);
    // In the air: moving and recording; each landing counts; the fifth ends the jump.
    f.pos_y() = 3.0f;
    f.vel_y() = 1.0f;
    frame(fn::step_block_jump_action, 0);
    EXPECT_EQ(take(), (Log{"list 0x80276738"}));
    for (int landing = 1; landing <= 5; landing++) {
        // Height 0 with a falling speed makes the next frame a landing; both are set again in each
        // pass so that it does not depend on what the previous frame left.
        f.pos_y() = 0.0f;
        f.vel_y() = -1.0f;
        frame(fn::step_block_jump_action, 0);
        EXPECT_EQ(f.action_params(2), static_cast<uint32_t>(landing));
    }
    // The five landing frames add no list entry; the record above came from the airborne frame.
    EXPECT_EQ(take(), (Log{"action 3"}));
    // The button held: the hold counter advances every frame.
    match.human(0, 6, 0);
    put_u16(MatchState::control(0) + 0x68, 0x4);
    frame(fn::step_block_jump_action, 0);
    // Only the first entry is compared, so the hold counter has to be advanced before anything
    // else is logged in that frame.
    EXPECT_EQ(take().front(), "hold 0x80134614");
}

} // namespace
