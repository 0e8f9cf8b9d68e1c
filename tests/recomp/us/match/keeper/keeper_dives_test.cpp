// The goalkeeper's dive (the record and turn by the ball's side, the hand point, launch, flight
// and end facing), the dive along the goal line, the advance, the rush and the charge, frame by
// frame with their game data written into emulated memory.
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

// Steps the keeper's dive, goal-line dive, advance, rush and charge handlers one frame at a time
// against a ball path and dive records written by the fixture. The figure's action step selects
// the stage a handler is in, and the words from +0xCC to +0xDC carry its working values from one
// frame to the next. A test that enters at a later stage therefore writes those words itself, as
// the first frame would have left them. The optional number given to frame() is the animation
// event of that frame, and the log shows which animations, lists and actions were requested.
constexpr float pi = 3.1415927f;
// The right and ahead records stand 24 bytes apart, which makes dive_ahead + 24 the first address
// past them; a later test uses it as a bad record word.
constexpr uint32_t dive_left = ::us::match::ram::keeper_dive_records, dive_right = 0x802B7864, dive_ahead = 0x802B787C;
// The keeper's own animation buffer. The rush copies its header here, and its test reads the
// changed start frame back from it.
constexpr uint32_t own_header = 0x80720000;

// The three records differ in first word, hand offset and animation, so a test can tell from the
// results which one the handler picked.
class KeeperDive : public us_test::KeeperFrames {
protected:
    KeeperDive() {
        f.jump_base() = 17.5f;
        f.facing() = 0.0f;
        f.animation_buffer() = own_header;
        f.held_animation() = 700;
        // The keeper's rectangle for a team attacking +z {z max, z min, x max, x min}.
        match.write_floats(::us::match::ram::keeper_move_box_plus_z, {-300.0f, -520.0f, 80.0f, -80.0f});
        record(dive_left, 0x80276001, 0.0f, 0.0f, 290);
        record(dive_right, 0x80276002, 5.0f, 0.0f, 291);
        record(dive_ahead, 0x80276003, 0.0f, 10.0f, 292);
        put_f32(us::match::ram::keeper_dive_speed_limit.addr, 2.5f);
        // By default the ball passes 40 ahead of the keeper at height 5, which does not count as
        // low; the aim test shows that 3.9 does. Tests that need a low ball write the path again.
        path_at(-440.0f, 0.0f, 5.0f);
    }
    // Writes the fields these tests rely on. The first word shows up in the log as the list
    // requested in flight, and the hand offset shortens the way the body has to travel.
    void record(uint32_t a, uint32_t word, float across, float along, uint16_t animation) {
        put_u32(a, word);
        put_f32(a + 0x04, across);
        put_f32(a + 0x0C, along);
        put_u16(a + 0x10, animation);
        put_u8(a + 0x12, 4);  // launch frame
        put_u8(a + 0x14, 10); // flight frames, and where the keeper slows
        put_u8(a + 0x15, 20); // end frame
    }
    // Every path step at one point and height.
    void path_at(float z, float x, float y) {
        // Note the order of arguments: path_at takes z first, step takes x first. Filling 60 steps
        // covers each step the tests aim at and wipes points left by an earlier case.
        for (uint32_t i = 0; i < 60; i++)
            step(i, x, y, z);
    }
    // Writes the whole flags word, so the other bits are cleared together with the mirror bit
    // 0x10.
    void mirror(bool on) { model().flags() = on ? 0x10 : 0; }
    // Does nothing when called, so that stamina has no part in the speeds checked here.
    RoutineStub stamina{fn::drain_player_stamina};
};

// Compares sine and cosine so that angles a full turn apart count as equal, such as -pi/2 and
// 3pi/2. Both are needed: the cosine alone cannot tell pi/2 from -pi/2.
void expect_angle(float got, float want) {
    EXPECT_NEAR(std::cos(got), std::cos(want), 1e-4);
    EXPECT_NEAR(std::sin(got), std::sin(want), 1e-4);
}

TEST_F(KeeperDive, RecordTurnAndHandPointByTheBallsSide) {
    // Keeper at (z -480, x 0) facing +z, reach 17.5: a hand offset of d puts his body d short of
    // the ball along the direction of the offset turned by the dive's turn.
    struct Case {
        // Mirroring the model swaps the left and right records, while a ball straight ahead takes
        // the same record either way.
        const char* name;
        float x, z; // the aimed path step
        bool mirrored;
        uint32_t record;
        float turn, speed, heading;
    } cases[] = {
        {"ahead", 0.0f, -440.0f, false, dive_ahead, 0.0f, 30.0f, 0.0f},
        {"ahead, mirrored", 0.0f, -440.0f, true, dive_ahead, 0.0f, 30.0f, 0.0f},
        {"to +x", 40.0f, -480.0f, false, dive_right, 0.0f, 35.0f, pi / 2},
        {"to +x, mirrored", 40.0f, -480.0f, true, dive_left, 0.0f, 40.0f, pi / 2},
        {"to -x", -40.0f, -480.0f, false, dive_left, 0.0f, 40.0f, -pi / 2},
        {"to -x, mirrored", -40.0f, -480.0f, true, dive_right, 0.0f, 35.0f, -pi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At height 3 every step is low, so the aim falls on step 17, the first one considered.
        path_at(c.z, c.x, 3.0f);
        mirror(c.mirrored);
        f.action_step() = 0;
        // A frame other than 0, to show that starting the dive rewinds the animation.
        model().current_frame() = 7.0f;
        frame(fn::step_keeper_dive_action);
        EXPECT_EQ(f.action_step(), 1);
        EXPECT_EQ(u32(f.addr() + 0xD8), c.record);
        EXPECT_EQ(model().base_animation(), u16(c.record + 0x10));
        EXPECT_EQ(model().current_frame(), 0.0f);
        EXPECT_EQ(model().flags() & 0x1, 0u);
        expect_angle(f32(f.addr() + 0xD4), c.turn);
        // After the first frame the speed field holds the whole distance to cover, not yet a speed
        // per frame: 40 - 10 = 30 with the ahead record, 40 - 5 = 35 with the right one and 40
        // with the left one.
        EXPECT_NEAR(f.speed(), c.speed, 1e-3);
        expect_angle(f.heading(), c.heading);
        EXPECT_EQ(u16(f.addr() + 0xCE), 17) << "the ball is low from step 17";
        EXPECT_NE(f.flags_c4() & 0x1, 0u);
        // The animation goes straight into the model, as checked above, so no request for it
        // appears in the log.
        EXPECT_EQ(take(), Log{});
    }
}

TEST_F(KeeperDive, AimStepIsTheFirstLowStepFrom17To26) {
    // Low steps outside 17 to 26 are passed over: 16 alone gives the fallback 27, and so does {27,
    // 30}.
    struct Case {
        std::vector<uint32_t> low;
        uint16_t step;
    } cases[] = {{{}, 27}, {{17}, 17}, {{21, 24}, 21}, {{26}, 26}, {{16}, 27}, {{27, 30}, 27}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Lifts the whole path again, since low steps from the previous case would otherwise still
        // be found.
        path_at(-440.0f, 0.0f, 5.0f);
        for (uint32_t s : c.low)
            step(s, 0.0f, 3.9f, -440.0f);
        f.action_step() = 0;
        frame(fn::step_keeper_dive_action);
        EXPECT_EQ(u16(f.addr() + 0xCE), c.step);
        // The animation's advance per frame: 10 / 17 is about 0.59, so that 17 frames bring it to
        // frame 10, the record's flight mark, just when the ball reaches the aimed step.
        EXPECT_FLOAT_EQ(f32(f.addr() + 0xDC), 10.0f / static_cast<float>(c.step));
    }
}

TEST_F(KeeperDive, LaunchAtTheLaunchFrameNoFasterThanTheLimit) {
    // The results fit a distance shared over the frames left at launch. 4.0 over 2 gives 2.0; 6.0
    // over 2 would be 3.0 and is held to the limit of 2.5; with a count of just 1 the speed stays
    // 1.0.
    struct Case {
        float speed;
        int16_t frames;
        float launched;
    } cases[] = {{4.0f, 4, 2.0f}, {6.0f, 4, 2.5f}, {1.0f, 1, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // Entering at step 1 skips the aiming frame, so its record, turn, advance per frame and
        // frame count are supplied by hand.
        f.action_step() = 1;
        put_u32(f.addr() + 0xD8, dive_right);
        put_f32(f.addr() + 0xD4, 0.0f);
        put_f32(f.addr() + 0xDC, 1.0f);
        put_u16(f.addr() + 0xCE, static_cast<uint16_t>(c.frames));
        // With an advance of 1 the two calls reach frames 4 and 5. The launch frame is 4 and has
        // to be passed, so the first call must change nothing.
        model().current_frame() = 3.0f;
        f.speed() = c.speed;
        f.heading() = 0.0f;
        f.vel_z() = 0.0f;
        frame(fn::step_keeper_dive_action); // frame 4: not past the launch frame yet
        EXPECT_EQ(f.action_step(), 1);
        EXPECT_EQ(f.vel_z(), 0.0f);
        frame(fn::step_keeper_dive_action);
        EXPECT_EQ(f.action_step(), 2);
        EXPECT_FLOAT_EQ(f.speed(), c.launched);
        EXPECT_FLOAT_EQ(f.vel_z(), c.launched);
    }
}

TEST_F(KeeperDive, FlightSlowsFromItsFrameCountAndEndsFacingBackIntoPlay) {
    // Three different amounts, so that the end facing tells which of them was applied.
    put_f64(::us::match::ram::keeper_dive_turn_back.addr, 0.1);
    put_f64(::us::match::ram::keeper_dive_turn_mirrored.addr, 0.2);
    put_f64(::us::match::ram::keeper_dive_turn_out.addr, 0.3);
    // Frames 9 and 10 of a flight that slows from frame 10.
    f.action_step() = 2;
    put_u32(f.addr() + 0xD8, dive_left);
    put_f32(f.addr() + 0xDC, 1.0f);
    model().current_frame() = 8.0f;
    f.speed() = 2.0f;
    f.heading() = 0.0f;
    frame(fn::step_keeper_dive_action);
    EXPECT_FLOAT_EQ(f.speed(), 2.0f);
    // One frame at speed 2 along heading 0 takes him from -480 to -478.
    EXPECT_NEAR(f.pos_z(), -478.0f, 1e-4);
    frame(fn::step_keeper_dive_action);
    EXPECT_FLOAT_EQ(f.speed(), 1.5f);
    EXPECT_EQ(take(), Log{"list 0x80276001"});
    // The turn depends on both the record and the mirroring: the left dive turns by -0.1, or 0.3
    // when mirrored, the right one by 0.3, or -0.2 when mirrored, and the dive ahead not at all.
    // Animation 484 is for a keeper who has the ball, 485 for one who has not.
    struct Case {
        uint32_t record;
        bool mirrored, possessor;
        float turn;
        const char* animation;
    } cases[] = {
        {dive_left, false, false, -0.1f, "anim 485"}, {dive_left, true, false, 0.3f, "anim 485"},
        {dive_right, false, false, 0.3f, "anim 485"}, {dive_right, true, true, -0.2f, "anim 484"},
        {dive_ahead, false, false, 0.0f, "anim 485"}, {dive_ahead, true, false, 0.0f, "anim 485"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.record << (c.mirrored ? " mirrored" : ""));
        f.action_step() = 2;
        put_u32(f.addr() + 0xD8, c.record);
        put_f32(f.addr() + 0xD4, 1.0f);
        f.facing() = 1.0f;
        mirror(c.mirrored);
        ball().possessor() = c.possessor ? f.addr() : 0;
        // One more frame brings the animation to 20, the record's end frame.
        model().current_frame() = 19.0f;
        frame(fn::step_keeper_dive_action);
        EXPECT_EQ(take(), Log{c.animation});
        EXPECT_EQ(f.action_step(), 3);
        EXPECT_NEAR(f.facing(), 1.0f + c.turn, 1e-6);
    }
    frame(fn::step_keeper_dive_action, 1);
    EXPECT_EQ(take(), Log{"action 33"});
}

TEST_F(KeeperDive, ARecordWordThatIsNoDiveRecordEndsTheProgram) {
    support::FatalThrowScope fatal;
    // A null word, an address inside a record and the address just past the last one: the word
    // must be exactly the start of a record, not merely lie in their range.
    for (const uint32_t word : {0u, dive_left + 4, dive_ahead + 24}) {
        SCOPED_TRACE(word);
        f.action_step() = 2;
        put_u32(f.addr() + 0xD8, word);
        EXPECT_FATAL(frame(fn::step_keeper_dive_action), 1, "step_keeper_dive_action");
    }
}

TEST_F(KeeperDive, GoalLineDiveLiftByRatingAndStaysBetweenThePosts) {
    match.write_floats(::us::match::ram::keeper_goal_line_lift_table.addr, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
    // First frame: the turn target by the side, the goal line's z and the x within the posts.
    struct Start {
        float facing, x;
        uint32_t mirrored;
        float line_x;
    } starts[] = {{0.5f, 50.0f, 0, 32.5f}, {-0.5f, -10.0f, 0x10, -10.0f}, {1.0f, -40.0f, 0, -32.5f}};
    for (const Start& s : starts) {
        SCOPED_TRACE(s.x);
        f.action_step() = 0;
        f.facing() = s.facing;
        f.pos_x() = s.x;
        frame(fn::step_keeper_goal_line_dive_action);
        EXPECT_EQ(take(), Log{"anim 482"});
        // This action uses the working words differently from the dive: +0xDC is the facing to
        // turn to, +0xD4 the target z and +0xD8 the target x.
        EXPECT_FLOAT_EQ(f32(f.addr() + 0xDC), pi) << "side 0 attacks +z";
        EXPECT_EQ(model().flags() & 0x10, s.mirrored);
        EXPECT_FLOAT_EQ(f32(f.addr() + 0xD4), -505.0f);
        EXPECT_FLOAT_EQ(f32(f.addr() + 0xD8), s.line_x);
    }
    // Take-off at event 5: the lift by the rating's tens from 50 (kept within the table).
    struct Lift {
        uint8_t rating;
        float lift;
    } lifts[] = {{30, 0.1f}, {55, 0.1f}, {75, 0.3f}, {109, 0.5f}, {120, 0.5f}, {255, 0.5f}};
    for (const Lift& l : lifts) {
        SCOPED_TRACE(static_cast<int>(l.rating));
        put_u8(MatchState::member(0, 0) + 0x2D, l.rating);
        f.pos_z() = -480.0f;
        f.pos_x() = 0.0f;
        put_f32(f.addr() + 0xD4, -505.0f);
        put_f32(f.addr() + 0xD8, 20.0f);
        f.action_step() = 1;
        // Event 4 must not launch him; only the frame with event 5 moves the action to step 2.
        frame(fn::step_keeper_goal_line_dive_action, 4);
        EXPECT_EQ(f.action_step(), 1);
        frame(fn::step_keeper_goal_line_dive_action, 5);
        EXPECT_EQ(f.action_step(), 2);
        EXPECT_FLOAT_EQ(f.vel_y(), (l.lift + 3.90625f) * 0.2f);
        // From 29 to the goal (z -509) along the angle to (-505, 20): 29 / |cos A| x 0.2 (the
        // game's angle and cosine tables are good to about 1e-3).
        const float a = std::atan2(20.0f, -25.0f);
        // The angle's cosine is about -0.78, so the speed comes to 29 / 0.78 x 0.2, about 7.43.
        // The absolute value keeps it positive although the target lies towards -z.
        EXPECT_NEAR(f.speed(), 29.0f / std::fabs(std::cos(a)) * 0.2f, 1e-2);
    }
    // In the air x never leaves the posts; event 2 stops him facing the turn target.
    f.pos_x() = 30.0f;
    f.pos_y() = 1.0f;
    f.vel_y() = 2.0f;
    f.vel_x() = 3.0f;
    f.vel_z() = 0.0f;
    for (int i = 0; i < 3; i++) {
        frame(fn::step_keeper_goal_line_dive_action);
        EXPECT_LE(f.pos_x(), 32.5f);
    }
    EXPECT_FLOAT_EQ(f.pos_x(), 32.5f);
    frame(fn::step_keeper_goal_line_dive_action, 2);
    EXPECT_FLOAT_EQ(f.facing(), pi);
    EXPECT_EQ(f.speed(), 0.0f);
    frame(fn::step_keeper_goal_line_dive_action, 1);
    EXPECT_EQ(take(), Log{"action 33"});
}

TEST_F(KeeperDive, AdvanceToStep18) {
    RoutineStub watch{fn::start_opponent_touch_watch};
    // The speeds fit the distance to step 18 divided by 18 and held to 1.5: 36 ahead would give
    // 2.0 and is cut to 1.5, 18 gives 1.0, and 9 to the side gives 0.5. The last row also mirrors
    // the model, as the ball is on the -x side.
    struct Case {
        float z, x;
        float speed;
        uint32_t mirrored;
    } cases[] = {{-444.0f, 0.0f, 1.5f, 0}, {-462.0f, 0.0f, 1.0f, 0}, {-480.0f, -9.0f, 0.5f, 0x10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        f.action_step() = 0;
        step(18, c.x, 1.0f, c.z);
        frame(fn::step_keeper_advance_action);
        EXPECT_EQ(take(), Log{"anim 486"});
        EXPECT_NEAR(f.speed(), c.speed, 1e-5);
        EXPECT_EQ(model().flags() & 0x10, c.mirrored);
    }
    f.pos_z() = -480.0f;
    f.pos_x() = 0.0f;
    frame(fn::step_keeper_advance_action, 7); // he stands still at event 7
    EXPECT_FLOAT_EQ(f.pos_x(), 0.0f);
    frame(fn::step_keeper_advance_action, 2);
    // The last case's speed of 0.5 is still in force, so one moving frame towards -x covers 0.5.
    EXPECT_FLOAT_EQ(f.pos_x(), -0.5f);
    EXPECT_EQ(take(), Log{"list 0x802767E0"});
    f.facing() = 0.5f;
    frame(fn::step_keeper_advance_action, 1);
    EXPECT_EQ(take(), Log{"action 3"});
    // The action ends with the keeper turned half round from the facing he had.
    EXPECT_FLOAT_EQ(f.facing(), 0.5f + pi);
}

TEST_F(KeeperDive, RushAimsAtAStepFrom4To12) {
    // The rush header: frame step one frame a step, so the start frame is 22 - S.
    put_u32(us::match::ram::keeper_rush_header.addr + 0x0C, 0x10000);
    // 0x34 is the offset of the last word in seven pairs of words, 56 bytes in all, so finding the
    // marker in the copy proves that the whole header was copied.
    put_u32(us::match::ram::keeper_rush_header.addr + 0x34, 0x1234);
    // Captured by reference by the stub below, so each case sets the search result just by
    // assigning it.
    int32_t near = -1;
    RoutineStub search{fn::find_path_step_near_figure,
                       [&](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, near); }};
    // The step found is held to 4 to 12: no step (-1) gives 4 and 30 gives 12.
    struct Case {
        int32_t found;
        uint32_t step;
    } cases[] = {{-1, 4}, {4, 4}, {8, 8}, {12, 12}, {30, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found);
        near = c.found;
        f.action_step() = 0;
        f.flags_c4() = 0;
        // All other steps lie at the keeper's own position, so aiming at a wrong one would give no
        // distance and no speed.
        path_at(-480.0f, 0.0f, 1.0f);
        step(c.step, 0.0f, 1.0f, -450.0f); // 30 ahead
        frame(fn::step_keeper_rush_action);
        EXPECT_EQ(take(), Log{"anim 700"});
        EXPECT_EQ(u32(own_header + 0x04), (22 - c.step) << 16);
        EXPECT_EQ(u32(own_header + 0x34), 0x1234u) << "seven pairs copied";
        // The run covers 20 of the 30 to the ball in the frames left. Step 4 leaves 18 frames and
        // a speed of about 1.11, step 12 leaves 10 and gives 2.0, the limit.
        EXPECT_FLOAT_EQ(f.speed(), std::min(2.0f, 20.0f / static_cast<float>(22 - c.step)));
        EXPECT_EQ(f.flags_c4() & 0x8000, 0x8000u);
    }
    // Near the step already: no run at all.
    near = 6;
    f.action_step() = 0;
    // Only 5 ahead, less than the 10 by which the run stops short, so there is nothing left to
    // cover.
    step(6, 0.0f, 1.0f, -475.0f);
    frame(fn::step_keeper_rush_action);
    EXPECT_EQ(f.speed(), 0.0f);
    // The run slows at event 2 and hands over to the stance step at its end, in phase 14.
    RoutineStub stance = recorder(fn::choose_keeper_stance_step, "stance step %u", 0);
    // Discards the animation request logged by the frame above, so that the next check sees the
    // later calls alone.
    take();
    f.speed() = 1.0f;
    frame(fn::step_keeper_rush_action, 2);
    EXPECT_FLOAT_EQ(f.speed(), 0.9f);
    EXPECT_EQ(take(), Log{"list 0x802767E8"});
    frame(fn::step_keeper_rush_action, 1);
    EXPECT_EQ(take(), Log{"stance step " + std::to_string(f.addr())});
    EXPECT_EQ(u16(f.addr() + 0xCC), 14);
    EXPECT_EQ(f.action_step(), 2);
    frame(fn::step_keeper_rush_action, 1);
    EXPECT_EQ(take(), Log{"action 33"});
}

TEST_F(KeeperDive, ChargeAtTheLooseBallOrThePath) {
    // The stub answers with a fixed rating of 70, from which the speed limit of 2.8 follows, and
    // checks the third argument it is given.
    RoutineStub rating{fn::compute_player_rating, [](uint8_t*, recomp_context* ctx) {
                           EXPECT_EQ(ctx->r6, 16u);
                           recomp::write_result(ctx, 70);
                       }};
    put_u8(MatchState::member(0, 0) + 0x24, 61);
    // Path step 4 and the ball record's point; 2.0 + 70 x 0.011428571 = 2.8.
    struct Case {
        const char* name;
        uint32_t possessor;
        uint16_t kick_type, steps;
        float step_z, point_z;
        float speed, heading;
    } cases[] = {
        {"loose ball just played", 0, 3, 4, -472.0f, -380.0f, 2.0f, 0.0f},
        {"near path step", 0, 3, 5, -472.0f, -380.0f, 2.0f, 0.0f},
        {"far path step", MatchState::figure(1, 9), 3, 0, -400.0f, -380.0f, 2.8f, 0.0f},
        {"path step behind him", 0, 1, 0, -490.0f, -380.0f, 2.5f, pi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.action_step() = 0;
        f.facing() = 0.2f;
        ball().possessor() = c.possessor;
        ball().kick_type() = c.kick_type;
        ball().steps_since_kick() = c.steps;
        ball().reference_z() = c.point_z;
        ball().reference_x() = 0.0f;
        step(4, 0.0f, 1.0f, c.step_z);
        frame(fn::step_keeper_charge_action);
        EXPECT_EQ(take(), Log{"anim 463"});
        EXPECT_NEAR(f.speed(), c.speed, 1e-5);
        expect_angle(f.heading(), c.heading);
        EXPECT_EQ(u16(f.addr() + 0xCC), 3);
        EXPECT_EQ(u16(f.addr() + 0xCE), 460);
        // A ball ahead leaves the facing of 0.2 as it was; for the one behind him he is turned to
        // the heading, pi.
        expect_angle(f.facing(), c.heading == 0.0f ? 0.2f : c.heading);
    }
}

TEST_F(KeeperDive, ChargeEndsInTheStanceStepAndCallsOutAKeeperFarOut) {
    // The stance stub returns this value, and 1 stands for a new action having been chosen, which
    // rules out the cue.
    uint32_t stepped = 0;
    RoutineStub stance{fn::choose_keeper_stance_step, [&](uint8_t*, recomp_context* ctx) {
                           note("stance step", 0);
                           recomp::write_result(ctx, stepped);
                       }};
    RoutineStub cue = recorder(fn::request_keeper_far_out_cue, "far out", 0);
    f.action_step() = 1;
    f.speed() = 1.0f;
    f.heading() = 0.0f;
    frame(fn::step_keeper_charge_action, 0);
    EXPECT_EQ(take(), Log{"list 0x802767B0"});
    EXPECT_FLOAT_EQ(f.speed(), 1.0f);
    EXPECT_EQ(model().flags() & 0x1, 0x1u);
    frame(fn::step_keeper_charge_action, 2);
    EXPECT_EQ(take(), Log{});
    EXPECT_FLOAT_EQ(f.speed(), 0.9f);
    // Distance counts from the goal line at -509, and 60 out is not yet far enough. The later rows
    // stand well beyond that and each changes one other condition, which alone must stop the cue.
    struct Case {
        const char* name;
        float z;
        uint32_t stepped, holder;
        uint8_t phase;
        uint32_t off_screen;
        bool cue;
    } cases[] = {
        {"61 out", -448.0f, 0, 0, 0, 0, true},        {"60 out", -449.0f, 0, 0, 0, 0, false},
        {"a new action", -400.0f, 1, 0, 0, 0, false}, {"holding the ball", -400.0f, 0, 1, 0, 0, false},
        {"a restart", -400.0f, 0, 0, 2, 0, false},    {"off screen", -400.0f, 0, 0, 0, 0x800, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, since the frame with event 20 ends the charge and moves the
        // action on to step 2.
        f.action_step() = 1;
        f.pos_z() = c.z;
        f.pos_x() = 0.0f;
        f.speed() = 0.0f;
        stepped = c.stepped;
        ball().holder() = c.holder != 0 ? f.addr() : 0;
        match.phase(c.phase);
        f.flags_c4() = c.off_screen;
        frame(fn::step_keeper_charge_action, 20);
        EXPECT_EQ(f.action_step(), 2);
        // The order matters too: the stance step comes first, because its result decides whether
        // the cue may follow.
        EXPECT_EQ(take(), (c.cue ? Log{"stance step", "far out"} : Log{"stance step"}));
    }
    frame(fn::step_keeper_charge_action, 1);
    EXPECT_EQ(take(), Log{"action 33"});
}

} // namespace
