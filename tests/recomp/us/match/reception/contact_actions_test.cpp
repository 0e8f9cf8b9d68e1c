// The jumping ball action and the held-button contact frame by frame on synthetic reception
// types: the take-off against the jump's own formulas (apex time sqrt(6.4 r), lift 0.3125 of
// it), the crouch and flight, the type by the turn to the aim, the one contest and the one stick
// steering of a flight, its end; the contact animation's step by the steps to the ball, the
// contact windows, the damping after the contact, the rumble frames and the follow-up table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "../handler_frames.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;
using Log = std::vector<std::string>;

// Writes small reception-type rows and ball paths into memory, runs the two handlers or one of
// their helpers on figure f, and checks the numbers they leave in the figure and its model. A
// handler entered at action step 0 reads the row of its type and derives a frame step from it;
// later calls add that step to the model's current frame until a take-off, contact or landing
// frame is reached. Tests therefore write the row first, then call start(), then run frames. Stubs
// supply angles, contact times and teammates, so each expected value can be worked out from the
// row.
constexpr uint32_t path_table = us::ram::ball_path_table.addr;
constexpr uint32_t type_table = ::us::match::ram::reception_type_table;
// Rows lie 28 bytes apart and are indexed by the type byte kept at +0x130 of the figure.
constexpr uint32_t type_row_size = 28;
constexpr float quarter_pi = 0.7853982f;

// The fields mean different things to the two handlers. For a jump c0 is the take-off frame, c1
// the frame at the top of the flight and flags the landing frame, a plain number. For the
// held-button contact c0 is the first frame played, c1 the contact frame and flags a set of bits.
struct type_row {
    uint32_t record = 0;
    uint16_t animation = 0;
    uint16_t end = 0;
    uint16_t flags = 0;
    uint8_t c0 = 0;
    uint8_t c1 = 0;
    uint8_t window = 0;
};

class ContactActions : public us_test::HandlerFrames {
protected:
    ContactActions() {
        // The model plays what set_animation starts.
        animation.does([this](uint8_t* mem, recomp_context* ctx) {
            // Figure and animation arrive in r4 and r5. The model's base animation has to be
            // written too, because the follow-up and the rumble are chosen by it and not by the
            // figure's own animation field.
            const us::match_figure g(mem, static_cast<uint32_t>(ctx->r4), "test");
            g.animation() = static_cast<uint16_t>(ctx->r5);
            us::match_model(mem, g.model(), "test").base_animation() = static_cast<uint32_t>(ctx->r5);
            note("anim %u", static_cast<uint32_t>(ctx->r5));
        });
        f.facing() = 0.0f;
        f.heading() = 0.0f;
        f.flags_c4() = 0;
        f.button_events() = 0;
        // Read as a signed 16-bit number this is -1, meaning no meeting step; tests that need one
        // overwrite it.
        f.request_mark() = 0xFFFF;
        // This is the highest point the jump can meet the ball at. With the body size of 17.5
        // below, the greatest rise is 40 - 17.5 = 22.5.
        f.jump_target() = 40.0f;
        f.body_size() = 17.5f;
    }
    // The whole row is zeroed first, so a field left out by the caller reads as 0 and nothing
    // remains from an earlier case.
    void row(uint32_t type, const type_row& t) {
        const uint32_t a = type_table + type_row_size * type;
        fill_rdram(a, 0, type_row_size);
        put_u32(a, t.record);
        put_u16(a + 0x10, t.animation);
        put_u16(a + 0x12, t.end);
        put_u16(a + 0x14, t.flags);
        put_u8(a + 0x16, t.c0);
        put_u8(a + 0x17, t.c1);
        put_u8(a + 0x18, t.window);
    }
    // A path point is three floats in the order x, height, z, 12 bytes per step of the ball's
    // flight.
    void step(uint32_t i, float x, float y, float z) {
        put_f32(path_table + 12 * i, x);
        put_f32(path_table + 12 * i + 4, y);
        put_f32(path_table + 12 * i + 8, z);
    }
    void type(uint8_t t) { put_u8(f.addr() + 0x130, t); }
    uint8_t type() const { return u8(f.addr() + 0x130); }
    float approach() const { return f32(f.addr() + 0x94); }
    // The offsets used with these two readers are shared between the actions. In a jump +0xCC
    // holds the frames to the apex, +0xD0 the steering mark and +0xD4 the landing count, all
    // 16-bit; in the held-button contact +0xD0 is the contact frame and +0xD4 the frame step, both
    // floats. +0xDC is the frame step of a jump but a copy of the approach angle in the contact.
    int16_t s16_at(uint32_t offset) const { return static_cast<int16_t>(u16(f.addr() + offset)); }
    float f32_at(uint32_t offset) const { return f32(f.addr() + offset); }
    float frame_now() { return model().current_frame(); }
    bool mirrored() { return us::model_bits::mirrored::get(model().flags().get()); }
    // Step 0 selects the entry branch, so the next frame sets the action up from its row.
    void start(uint16_t action) {
        f.action_id() = action;
        f.action_step() = 0;
    }
};

class JumpingBall : public ContactActions {
protected:
    JumpingBall() {
        match.place(0, 6, 10.0f, -100.0f);
        for (uint32_t i = 0; i < 60; i++) {
            step(i, 0.0f, 30.0f, f.pos_z() + 20.0f);
        }
        match.the_ball().direction() = 1.0f;
        // Take-off at frame 8, top of the flight at 20 and landing at 30: the rise spans 12
        // animation frames, whatever number of game frames it takes.
        row(43, {.record = 0x80276000, .animation = 340, .end = 60, .flags = 30, .c0 = 8, .c1 = 20});
    }
    RoutineStub watcher{fn::add_featured_player_watcher};
};

TEST_F(JumpingBall, TakeOffMeetsTheBallAtTheMeetingStep) {
    struct take_off_case {
        float height;
        int16_t step;
        float ahead; // the path point's distance ahead of the figure
    };
    const take_off_case cases[] = {
        {30.0f, 20, 20.0f},  // a long crouch, shortened to 10 frames
        {30.0f, 5, 20.0f},   // met before the apex: flight at once
        {10.0f, 12, 5.0f},   // low ball: the rise is at least 3
        {50.0f, 20, 20.0f},  // above the reach: met at the reach
        {30.0f, 20, 200.0f}, // far: the jump's speed stops at 1.8
    };
    for (const take_off_case& c : cases) {
        SCOPED_TRACE(c.height);
        SCOPED_TRACE(c.step);
        f.speed() = 0.0f;
        for (uint32_t i = 0; i < 60; i++) {
            // The path keeps the figure's own x, so the contact point is straight ahead and the
            // heading stays 0.
            step(i, f.pos_x(), c.height, f.pos_z() + c.ahead);
        }
        start(72);
        f.request_mark() = static_cast<uint16_t>(c.step);
        frame(fn::step_jumping_ball_action);
        EXPECT_EQ(type(), 43);
        EXPECT_NEAR(approach(), 1.0f + us::pi_f, 1e-6) << "against the ball's flight";
        // The request jump aims 3 above the path, never above the reach, rising at least 3.
        const float h = std::min(c.height + 3.0f, 40.0f);
        // Height 30 gives 33 - 17.5 = 15.5 and an apex time of 9.96, cut to 9 frames. Height 10
        // would give -4.5, so 3 is used and the result is 4 frames. Height 50 stops at 40, giving
        // 22.5 and 12 frames.
        const float rise = std::max(3.0f, h - 17.5f);
        const float apex = std::sqrt(6.4f * rise);
        EXPECT_NEAR(f.vel_y(), 0.3125f * apex, 1e-5);
        const int16_t frames = static_cast<int16_t>(apex);
        EXPECT_EQ(s16_at(0xCC), frames);
        // The distance is spread over the whole frames of the rise: 5 / 4 = 1.25 and 20 / 12 =
        // 1.67 stay below the limit, while 20 / 9 = 2.22 is cut to 1.8.
        EXPECT_NEAR(f.speed(), std::min(c.ahead / static_cast<float>(frames), 1.8f), 1e-4);
        EXPECT_NEAR(f.heading(), 0.0f, 1e-4) << "straight at the contact point";
        EXPECT_EQ(model().flags() & 1u, 0u) << "the frames are stepped by hand";
        // The crouch fills the time left before the rise: step 20 with 9 frames leaves 11, and
        // step 5 leaves -4, which skips the crouch and enters the flight at the take-off frame.
        const int32_t crouch = c.step - frames;
        if (crouch <= 0) {
            EXPECT_EQ(f.action_step(), 2);
            EXPECT_EQ(frame_now(), 8.0f);
            EXPECT_NEAR(f32_at(0xDC), 12.0f / static_cast<float>(frames), 1e-6);
            EXPECT_NE(f.request_flags() & 0x1000, 0);
        } else {
            EXPECT_EQ(f.action_step(), 1);
            EXPECT_EQ(frame_now(), 0.0f);
            // Eight animation frames are spread over the crouch, with 0.01 added so that the sum
            // passes the take-off frame: ten steps of 0.81 make 8.1.
            EXPECT_NEAR(f32_at(0xDC), 8.0f / static_cast<float>(std::min(crouch, 10)) + 0.01f, 1e-6);
        }
        EXPECT_EQ(take(), (Log{"anim 340"}));
    }
}

TEST_F(JumpingBall, WithoutAMeetingStepTheFigureJumpsStraightUp) {
    // Without a meeting step the take-off speed comes from this routine, and the apex time follows
    // from it: 3.2 x 2.0 = 6.4, cut to 6.
    RoutineStub velocity{fn::compute_jump_velocity,
                         [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 2.0f); }};
    f.speed() = 1.5f;
    start(72);
    frame(fn::step_jumping_ball_action);
    EXPECT_EQ(f.speed(), 0.0f);
    EXPECT_EQ(f.vel_y(), 2.0f);
    EXPECT_EQ(s16_at(0xCC), 6); // 3.2 x 2
    EXPECT_EQ(f.action_step(), 2) << "the meeting step counts as 0";
}

TEST_F(JumpingBall, CrouchThenFlightUntilTheFourthLandingFrame) {
    for (uint32_t i = 0; i < 60; i++) {
        step(i, f.pos_x(), 30.0f, f.pos_z() + 5.0f);
    }
    start(12);
    // Action 12 aims at the path height itself, without the 3 that the request jump adds: 30 -
    // 17.5 = 12.5.
    f.request_mark() = 15;
    // The turn to the aim is small and forward: type 39, given the jump's own row.
    row(39, {.record = 0x80276010, .animation = 195, .end = 200, .flags = 30, .c0 = 8, .c1 = 20});
    RoutineStub mate{fn::find_teammate_towards_direction};
    RoutineStub aim{fn::compute_kick_aim_point, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0.1f); }};
    RoutineStub forward{fn::check_heading_towards_attack,
                        [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 1u); }};
    match.the_ball().pos_z() = f.pos_z() + 10.0f;
    match.the_ball().pos_x() = f.pos_x();
    match.the_ball().flags_b() = 0x40000; // the contest of this flight is resolved
    const uint8_t takeoffs = u8(us::match::ram::header_takeoff_count.addr);
    frame(fn::step_jumping_ball_action);
    EXPECT_EQ(type(), 39);
    ASSERT_EQ(f.action_step(), 1);
    const int16_t apex = s16_at(0xCC); // sqrt(6.4 x 12.5) = 8.9
    EXPECT_EQ(apex, 8);
    // A crouch of 15 - 8 = 7 frames reaches the take-off frame 8.
    int crouch = 0;
    // Each call adds 8 / 7 + 0.01 = 1.153, so seven calls reach 8.07 and the step becomes 2. The
    // bound of 20 keeps a crouch that never ends from hanging the test.
    while (f.action_step() == 1 && crouch < 20) {
        frame(fn::step_jumping_ball_action);
        crouch++;
    }
    EXPECT_EQ(crouch, 7);
    EXPECT_EQ(u8(us::match::ram::header_takeoff_count.addr), takeoffs + 1);
    // The 12 frames from take-off to apex are spread over the 8 frames of the rise.
    EXPECT_NEAR(f32_at(0xDC), 12.0f / 8.0f, 1e-6);
    // Flight: one record each airborne frame in open play, the frame held below the last
    // airborne frame; on the ground the fourth landing frame ends it for a figure that is not idle.
    take();
    f.pos_y() = 0.0f;
    // The flight is restarted from the ground with a known upward speed, so its length does not
    // depend on the take-off checked above.
    f.vel_y() = 2.5f;
    int airborne = 0;
    bool ended = false;
    for (int i = 0; i < 60 && !ended; i++) {
        frame(fn::step_jumping_ball_action);
        const Log got = take();
        ended = !got.empty() && got.back() == "action 3";
        if (f.pos_y() > 0.0f) {
            airborne++;
            // The landing frame of the row is 30, so 29 is the last frame shown while the figure
            // is still above the ground.
            EXPECT_LE(frame_now(), 29.0f);
            EXPECT_EQ(got, (Log{"list 0x80276010"}));
        }
    }
    ASSERT_TRUE(ended);
    EXPECT_GT(airborne, 5);
    EXPECT_EQ(s16_at(0xD4), 4);
    // The facing was 0 before the landing, so this is the full turn of 75 degrees.
    EXPECT_NEAR(f.facing(), 1.3089969f, 1e-5) << "animation 195 turns the figure as it lands";
}

TEST_F(JumpingBall, TheTypeFollowsTheTurnToTheAim) {
    struct type_case {
        float turn;
        bool forward;
        uint8_t type;
        bool mirrored;
    };
    // A small turn gives 39 forward and 38 otherwise, unmirrored on either side. A turn of 1.0
    // gives 41, mirrored when negative. A turn of 2.6 gives 60 forward, never mirrored here, or 40
    // otherwise, mirrored when negative.
    const type_case cases[] = {
        {2.6f, true, 60, false},   {2.6f, false, 40, false}, {-2.6f, false, 40, true}, {0.5f, true, 39, false},
        {-0.5f, false, 38, false}, {1.0f, true, 41, false},  {-1.0f, true, 41, true},  {-2.6f, true, 60, false},
    };
    for (uint8_t t : {38, 39, 40, 41, 42, 60}) {
        row(t, {.animation = 200, .end = 60, .flags = 30, .c0 = 8, .c1 = 20});
    }
    float turn = 0.0f;
    RoutineStub mate{fn::find_teammate_towards_direction};
    // The turn is captured by reference, so each case changes what the stub answers without
    // installing it again.
    RoutineStub aim{fn::compute_kick_aim_point,
                    [&](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, turn); }};
    RoutineStub heading{fn::check_heading_towards_attack};
    match.the_ball().pos_z() = f.pos_z() + 10.0f;
    match.the_ball().pos_x() = f.pos_x();
    match.the_ball().flags_b() = 0x40000;
    for (const type_case& c : cases) {
        SCOPED_TRACE(c.turn);
        turn = c.turn;
        // Event bit 0x1 selects forward here; the crouch test above leaves it clear and has
        // check_heading_towards_attack answer 1 instead.
        f.button_events() = c.forward ? 0x1 : 0;
        start(12);
        frame(fn::step_jumping_ball_action);
        EXPECT_EQ(approach(), 0.0f) << "the figure faces the ball";
        EXPECT_EQ(type(), c.type);
        EXPECT_EQ(mirrored(), c.mirrored);
    }
    // Facing away from the ball the jump turns 45 degrees past it.
    f.facing() = 2.0f;
    start(12);
    frame(fn::step_jumping_ball_action);
    EXPECT_NEAR(approach(), quarter_pi, 1e-6);
}

TEST_F(JumpingBall, OneContestPerFlight) {
    const us::match_figure o = match.fig(1, 4);
    match.place(1, 4, f.pos_x() + 3.0f, f.pos_z() + 6.0f);
    // The contest looks at the one opponent whose index is stored here, so figure 4 has to be
    // named as well as placed nearby.
    put_u16(MatchState::team(1) + 0x6F4, 4); // nearest the ball
    // A running request timer is enough to count as jumping; further down it is 0 and the action
    // id decides.
    o.request_timer() = 5;
    // The side is judged relative to the jump's direction. With direction 0 an opponent at x + 3
    // is on the positive side.
    put_f32(f.addr() + 0x94, 0.0f);
    EXPECT_EQ(run<uint32_t>(fn::check_jump_contest, f.addr()), 1u);
    EXPECT_TRUE(mirrored()) << "the opponent stands on the positive side of the jump";
    EXPECT_NE(match.the_ball().flags_b() & 0x40000, 0u);
    EXPECT_EQ(run<uint32_t>(fn::check_jump_contest, f.addr()), 0u) << "resolved for this flight";
    // The resolved bit has to be cleared, or the following calls would return 0 because of it and
    // not for the reason under test.
    match.the_ball().flags_b() = 0;
    o.request_timer() = 0;
    o.action_id() = 3;
    EXPECT_EQ(run<uint32_t>(fn::check_jump_contest, f.addr()), 0u) << "not jumping";
    // Action 12 counts as a jump, which leaves the distance of 11 as the reason for the refusal;
    // the accepted opponent stood about 6.7 away.
    o.action_id() = 12;
    match.place(1, 4, f.pos_x(), f.pos_z() + 11.0f);
    EXPECT_EQ(run<uint32_t>(fn::check_jump_contest, f.addr()), 0u) << "out of reach";
}

TEST_F(JumpingBall, TheStickSteersTheRequestJumpOnceAndSwitchesItsAnimation) {
    match.human(0, 6, 0);
    const us::control_record c(rdram, f.control(), "test");
    c.flags() = 0;
    c.input_direction() = 2.0f;
    type(43);
    put_f32(f.addr() + 0x94, 0.0f);
    run(fn::steer_header_by_stick, f.addr());
    // The stick's 2.0 is cut to pi/2 for the approach angle, while the figure's direction keeps
    // the full 2.0. The mark at +0xD0 then makes the second call leave both alone.
    EXPECT_NEAR(approach(), 1.5707964f, 1e-6) << "limited to a quarter turn";
    EXPECT_EQ(f.direction(), 2.0f);
    EXPECT_EQ(s16_at(0xD0), 1);
    c.input_direction() = 0.5f;
    run(fn::steer_header_by_stick, f.addr());
    EXPECT_NEAR(approach(), 1.5707964f, 1e-6) << "once per jump";
    // The second header animation keeps the frame's place between take-off and landing.
    row(44, {.animation = 344, .end = 80, .flags = 50, .c0 = 10, .c1 = 30});
    // Frame 19 is halfway from 8 to 30, so the new animation has to start halfway from 10 to 50,
    // at frame 30.
    model().current_frame() = 19.0f; // (19 - 8) / (30 - 8) of the way
    run(fn::switch_header_animation, f.addr());
    EXPECT_EQ(type(), 44);
    EXPECT_NEAR(frame_now(), 10.0f + 0.5f * 40.0f, 1e-5);
    EXPECT_EQ(take(), (Log{"anim 344"}));
    run(fn::switch_header_animation, f.addr());
    EXPECT_EQ(take(), Log{}) << "already playing it";
}

TEST_F(JumpingBall, ATypePastTheTableIsFatal) {
    start(72);
    type(61);
    // Step 1 bypasses the entry branch, which would replace the bad type with 43 before the row is
    // looked up.
    f.action_step() = 1;
    EXPECT_FATAL(frame(fn::step_jumping_ball_action), 1, "step_jumping_ball_action");
}

class HeldButton : public ContactActions {
protected:
    HeldButton() {
        type(20);
        put_f32(f.addr() + 0x94, 0.5f);
        f.flags_c4() = 0x8; // keeps its aim teammate
    }
    // The stub below reads this member at the time of the call, so a test sets it before the frame
    // that enters the action. The default 11 gives 10 steps.
    float contact = 11.0f;
    RoutineStub steps{fn::get_steps_to_contact_height,
                      [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, contact); }};
    RoutineStub rumble = recorder(fn::rumble_player_controller, "rumble %u", 2);
    RoutineStub holder_move = recorder(fn::run_held_button_move_step, "holder move 0x%08X", 0);
};

TEST_F(HeldButton, TheContactFrameFallsOnTheBallsArrival) {
    row(20, {.record = ::us::match::fn::bind_controller_by_side.addr.vram, .animation = 300, .end = 90, .c0 = 10, .c1 = 30});
    struct arrival_case {
        float contact;
        float steps;
    };
    // One is taken off the contact time and the result is at least 1: 11 gives 10 and 1.5 gives 1.
    // A time as large as 150 is not used as it stands but replaced by 2 steps, while 100.5 still
    // gives 99.5.
    for (const arrival_case& c : {arrival_case{11.0f, 10.0f}, {150.0f, 2.0f}, {1.5f, 1.0f}, {100.5f, 99.5f}}) {
        SCOPED_TRACE(c.contact);
        contact = c.contact;
        start(88);
        frame(fn::step_held_button_ball_action);
        EXPECT_NEAR(f32_at(0xD4), 20.0f / c.steps, 1e-5);
        EXPECT_EQ(frame_now(), 10.0f);
        EXPECT_EQ(f32_at(0xD0), 30.0f);
        // The approach angle of 0.5 set by the fixture is copied on entry.
        EXPECT_EQ(f32_at(0xDC), 0.5f);
        EXPECT_EQ(f.action_step(), 1);
    }
    // An interception technique plays over its meeting step, or over half its lead without one.
    row(20, {.animation = 300, .end = 90, .flags = 0x2, .c0 = 10, .c1 = 31});
    struct meeting_case {
        int16_t mark;
        float steps;
    };
    // The lead is 31 - 10 = 21 frames. A mark of 4 spreads it over 4 steps, a mark of 0 is raised
    // to 1 so that nothing is divided by zero, and -1 uses the integer half, 10.
    for (const meeting_case& c : {meeting_case{4, 4.0f}, {0, 1.0f}, {-1, 10.0f}}) {
        SCOPED_TRACE(c.mark);
        f.request_mark() = static_cast<uint16_t>(c.mark);
        start(88);
        frame(fn::step_held_button_ball_action);
        EXPECT_NEAR(f32_at(0xD4), 21.0f / c.steps, 1e-5);
    }
}

TEST_F(HeldButton, AMovingTechniqueStartsAtMost3Point2) {
    row(20, {.animation = 300, .end = 90, .flags = 0x1, .c0 = 10, .c1 = 30});
    // The stubbed approach leaves a speed above the limit, and the expected velocity uses 3.2, so
    // the cut has to come before the velocity is computed from speed and heading.
    RoutineStub approach_step{fn::step_reception_approach, [this](uint8_t*, recomp_context*) {
                                  f.speed() = 5.0f;
                                  f.heading() = 0.25f;
                              }};
    start(88);
    frame(fn::step_held_button_ball_action);
    EXPECT_EQ(f.speed(), 3.2f);
    EXPECT_NEAR(f.vel_z(), 3.2f * std::cos(0.25f), 1e-4);
}

TEST_F(HeldButton, ContactWindows) {
    struct window_case {
        uint8_t type;
        uint16_t flags;
        uint8_t window;
        int records; // frames with the contact record before the contact is done
    };
    // Lead 20 over 10 steps: 2 frames a step; the contact frame 30 comes on the tenth frame.
    const window_case cases[] = {
        {20, 0, 0, 1},     // at once, the frame snapped to the contact frame
        {33, 0, 34, 3},    // until its window's end (frames 30, 32, 34)
        {20, 0x200, 0, 4}, // until three frame steps past the contact frame (30 .. 36)
    };
    for (const window_case& c : cases) {
        SCOPED_TRACE(c.type);
        row(c.type, {.record = 0x80276200,
                     .animation = 300,
                     .end = 90,
                     .flags = c.flags,
                     .c0 = 10,
                     .c1 = 30,
                     .window = c.window});
        type(c.type);
        // Bit 0x8000 marks the contact as done. Left over from the previous case it would suppress
        // the records of this one.
        f.control_flags() = 0;
        start(88);
        frame(fn::step_held_button_ball_action);
        // Nine steps of 2 then reach 28.1, still short of 30, and the tenth reaches 30.1. The
        // extra 0.1 also makes the snap back to exactly 30 visible.
        model().current_frame() = 10.1f; // just past the exact steps
        take();
        for (int i = 0; i < 9; i++) {
            frame(fn::step_held_button_ball_action);
        }
        EXPECT_EQ(take(), Log{}) << "no record before the contact frame";
        int records = 0;
        for (int i = 0; i < 8; i++) {
            // The bit is read before the frame because the frame that finishes the contact still
            // logs its own record.
            const bool done_before = (f.control_flags() & 0x8000) != 0;
            frame(fn::step_held_button_ball_action);
            if (i == 0 && c.flags == 0 && c.type == 20) {
                EXPECT_EQ(frame_now(), 30.0f) << "snapped back";
            }
            if (!take().empty()) {
                EXPECT_FALSE(done_before);
                records++;
            }
        }
        EXPECT_EQ(records, c.records);
        EXPECT_NE(f.control_flags() & 0x8000, 0);
        EXPECT_EQ(f32_at(0xD4), 2.0f) << "the frame step after the contact";
    }
}

TEST_F(HeldButton, DampingAfterTheContact) {
    put_f64(::us::match::ram::contact_damping.addr, 0.5);
    struct damping_case {
        uint16_t flags;
        float factor;
    };
    // Bits 0x4 and 0x80 together give 0.64, 0x8 and 0x100 each apply the 0.5 stored above, and the
    // last case multiplies both kinds: 0.64 x 0.5 = 0.32.
    for (const damping_case& c :
         {damping_case{0x4 | 0x80, 0.64f}, {0x8, 0.5f}, {0x100, 0.5f}, {0x4 | 0x8 | 0x80, 0.32f}}) {
        SCOPED_TRACE(c.flags);
        row(20, {.animation = 300, .end = 90, .flags = c.flags, .c0 = 10, .c1 = 30});
        f.control_flags() = 0;
        start(88);
        frame(fn::step_held_button_ball_action);
        // Placing the model on the contact frame makes the next call the contact itself, so the
        // damping already shows in that frame.
        model().current_frame() = 30.0f;
        f.speed() = 2.0f;
        frame(fn::step_held_button_ball_action);
        EXPECT_NEAR(f.speed(), 2.0f * c.factor, 1e-5);
        frame(fn::step_held_button_ball_action);
        EXPECT_NEAR(f.speed(), 2.0f * c.factor * c.factor, 1e-5) << "every frame";
    }
}

TEST_F(HeldButton, RumbleFrames) {
    put_f32(us::match::ram::contact_rumble_strength.addr, 7.9f);
    struct rumble_case {
        uint32_t animation;
        float frame;
        bool rumbles;
    };
    // The exact frames 36, 33 and 34 do not rumble and half a frame later does, so the start of
    // each range is exclusive. Animation 216 has no rumble frame at 50.
    const rumble_case cases[] = {{213, 36.5f, true}, {213, 36.0f, false}, {214, 33.5f, true}, {214, 33.0f, false},
                                 {215, 34.5f, true}, {215, 34.0f, false}, {216, 50.0f, false}};
    for (const rumble_case& c : cases) {
        SCOPED_TRACE(c.animation);
        model().base_animation() = c.animation;
        model().current_frame() = c.frame;
        // The call count runs on over the cases, so only its growth tells whether this case
        // rumbled.
        const size_t before = rumble.call_count();
        run(fn::rumble_on_contact_frame, f.addr());
        ASSERT_EQ(rumble.call_count() - before, c.rumbles ? 1u : 0u);
        if (c.rumbles) {
            EXPECT_EQ(rumble.calls().back().arg(1), 7u) << "the strength's integer part";
            EXPECT_EQ(take(), (Log{"rumble 2"}));
        }
    }
}

TEST_F(HeldButton, FollowUpByAnimation) {
    char line[32];
    std::snprintf(line, sizeof line, "holder move 0x%08X", f.addr());
    const std::string holder_move_of_f = line;
    model().flags() = 0;
    struct follow_case {
        uint32_t animation;
        Log log;
        uint16_t variant;
        float turn;
    };
    // The variant is stored at +0xCC and goes with action 27; the action 5 rows leave it 0 and
    // differ in the turn of the facing. Only 214 both turns and runs the holder's move, after
    // action 27 has been set. Animation 300 stands for one with no entry of its own: action 5
    // without a turn.
    const follow_case cases[] = {
        {177, {"action 27"}, 9, 0.0f},      {178, {"action 27"}, 14, 0.0f},
        {211, {"action 27"}, 2, 0.0f},      {212, {"action 27"}, 2, 0.0f},
        {213, {"action 27"}, 8, 0.0f},      {214, {"action 27", holder_move_of_f}, 4, us::pi_f},
        {216, {"action 5"}, 0, 1.5707964f}, {217, {"action 5"}, 0, us::pi_f},
        {416, {"action 27"}, 2, 0.0f},      {417, {"action 27"}, 2, 0.0f},
        {448, {"action 27"}, 15, 0.0f},     {300, {"action 5"}, 0, 0.0f},
    };
    for (const follow_case& c : cases) {
        SCOPED_TRACE(c.animation);
        model().base_animation() = c.animation;
        f.facing() = 0.0f;
        put_u16(f.addr() + 0xCC, 0);
        // Any value other than 10000 will do, so that the check below proves the field was
        // written.
        f.animation() = 1;
        run(fn::start_follow_up_action, f.addr());
        EXPECT_EQ(take(), c.log);
        EXPECT_EQ(f.animation(), 10000);
        EXPECT_EQ(u16(f.addr() + 0xCC), c.variant);
        EXPECT_NEAR(f.facing(), c.turn, 1e-6);
    }
    // 215 plays on in 214 from frame 47, then turns and holds the ball past frame 86.
    row(20, {.animation = 215, .end = 90, .c0 = 10, .c1 = 30});
    model().base_animation() = 215;
    f.facing() = 0.0f;
    f.action_step() = 1;
    // Here the animation stub also sets the base animation to 214, so the second follow-up,
    // reached from step 2, is the one of 214: action 27, variant 4 and the holder's move.
    run(fn::start_follow_up_action, f.addr());
    EXPECT_EQ(take(), (Log{"anim 214"}));
    EXPECT_EQ(f.action_step(), 2);
    EXPECT_EQ(frame_now(), 47.0f);
    // The animation advances 3 frames a call: 47 + 13 x 3 = 86, which is not yet past 86, and the
    // fourteenth call reaches 89.
    for (int i = 0; i < 13; i++) {
        frame(fn::step_held_button_ball_action);
    }
    EXPECT_EQ(take(), Log{}) << "frame 89 is the first past 86";
    frame(fn::step_held_button_ball_action);
    EXPECT_EQ(take(), (Log{"action 27", holder_move_of_f}));
    EXPECT_EQ(u16(f.addr() + 0xCC), 4);
}

} // namespace
