// The turn with the ball, the challenge and the lunge frame by frame: the turn's control time by
// rating, its animation by row and sector, the switch to a challenge in the first frames only,
// the challenge's direction, the lunge's search as if it already ran at lunge speed, the kick-out
// animation as a table, the get-up, and indices past their tables.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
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

constexpr uint32_t path_table = us::ram::ball_path_table.addr;
constexpr uint32_t type_table = ::us::match::ram::reception_type_table;
// Size in bytes of one reception type row; the row for type 45 begins at byte 1260.
constexpr uint32_t type_row_size = 28;

// Sets a figure at x 0, z -100 facing along +z, with the ball path 10 ahead of it, and fills the
// lookup tables with recognisable values. Tests step a handler frame by frame and read the log of
// actions, animations and lists, so a logged number reveals which table entry was used.
class HolderActions : public us_test::HandlerFrames {
protected:
    HolderActions() {
        match.place(0, 6, 0.0f, -100.0f);
        f.facing() = 0.0f;
        f.heading() = 0.0f;
        f.speed() = 0.0f;
        f.flags_c4() = 0;
        f.direction() = 0.0f;
        for (uint32_t i = 0; i < 60; i++) {
            path(i, 0.0f, 0.0f, -90.0f);
        }
        // Two rows of five sectors, filled with 400 plus the index: a logged 402 is row 0 sector
        // 2, and 405 is row 1 sector 0.
        for (uint32_t i = 0; i < 10; i++) {
            put_u16(::us::match::ram::turn_animation_table.addr + 2 * i, static_cast<uint16_t>(400 + i));
        }
        // One approach and one touch record per row, with A and B in the address to tell the two
        // lists apart and the last digit giving the row.
        for (uint32_t i = 0; i < 3; i++) {
            put_u32(::us::match::ram::turn_approach_records.addr + 4 * i, 0x80276A00 + i);
            put_u32(::us::match::ram::turn_touch_records.addr + 4 * i, 0x80276B00 + i);
        }
        // The three challenge tables share one index of 0 to 4; index 0 means animation 450 and a
        // frame mark of 5.
        for (uint32_t i = 0; i < 5; i++) {
            put_u16(::us::match::ram::challenge_animation_table.addr + 2 * i, static_cast<uint16_t>(450 + i));
            put_u32(::us::match::ram::challenge_records.addr + 4 * i, 0x80276C00 + i);
            put_u16(::us::match::ram::challenge_frame_marks.addr + 2 * i, static_cast<uint16_t>(5 + i));
        }
        for (uint32_t i = 0; i < 9; i++) {
            put_u16(::us::match::ram::kick_out_animation_table.addr + 2 * i, static_cast<uint16_t>(500 + i));
        }
    }
    void path(uint32_t i, float x, float y, float z) {
        put_f32(path_table + 12 * i, x);
        put_f32(path_table + 12 * i + 4, y);
        put_f32(path_table + 12 * i + 8, z);
    }
    // Zeroes the whole row first, so fields that are not passed in read as 0 and not as leftovers
    // of another test.
    void row(uint32_t type, uint16_t animation, uint16_t end, uint16_t span, uint8_t c0, uint8_t c1) {
        const uint32_t a = type_table + type_row_size * type;
        fill_rdram(a, 0, type_row_size);
        put_u16(a + 0x10, animation);
        put_u16(a + 0x12, end);
        put_u16(a + 0x14, span);
        put_u8(a + 0x16, c0);
        put_u8(a + 0x17, c1);
    }
    // Begins an action as if it had just been chosen: step 0 and the 20 bytes of per-action state
    // from 0xCC cleared. Anything a test wants preset in that area has to be written after this
    // call.
    void start(uint16_t action) {
        f.action_id() = action;
        f.action_step() = 0;
        fill_rdram(f.addr() + 0xCC, 0, 20);
    }
    int16_t s16_at(uint32_t offset) const { return static_cast<int16_t>(u16(f.addr() + offset)); }
    bool mirrored() { return us::model_bits::mirrored::get(model().flags().get()); }
    // Built anew on each call from the figure's current control pointer, so it follows a later
    // match.human call.
    us::control_record control() { return {rdram, f.control(), "test"}; }

    // Answer of the control check, 0 until a test raises it. It is declared before its stub, as
    // are the other values the stubs use, so it is still alive while the stub is being removed.
    uint32_t controlled = 0;
    RoutineStub control_state{fn::check_player_control_state,
                              [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, controlled); }};
    RoutineStub keep = recorder(fn::set_action_keeping_mirror_flag, "keep %u", 1);
    RoutineStub ball_ahead{fn::place_ball_ahead_of_holder};
    // Speed and top speed as they stood during the search. They have to be sampled inside the
    // stub, because the handler puts the top speed back before it returns.
    float seen_speed = 0.0f, seen_top = 0.0f;
    // Path step the search reports; -1 stands for no meeting.
    int32_t meeting = 0;
    RoutineStub search{fn::find_ball_interception_step, [this](uint8_t*, recomp_context* ctx) {
                           seen_speed = f.speed();
                           seen_top = f.full_speed();
                           recomp::write_result(ctx, meeting);
                       }};
    RoutineStub dust{fn::spawn_pooled_effect};
    RoutineStub rumble{fn::rumble_player_controller};
    // Where the last toucher will be.
    float toucher_z = -80.0f, toucher_x = 0.0f;
    // The third argument points at the output pair, which is written z first and then x.
    RoutineStub predict{fn::predict_position_along_heading, [this](uint8_t* mem, recomp_context* ctx) {
                            const uint32_t out = std::get<2>(recomp::read_args<uint32_t, float, uint32_t>(mem, ctx));
                            recomp::store_u32(mem, out, std::bit_cast<uint32_t>(toucher_z));
                            recomp::store_u32(mem, out + 4, std::bit_cast<uint32_t>(toucher_x));
                        }};
};

TEST_F(HolderActions, TheTurnsControlTimeFollowsTheRating) {
    struct rating_case {
        int32_t rating;
        int frames; // play frames until the turn ends: the counter must pass the integer part of T
    };
    for (const rating_case& c : {rating_case{105, 13}, {0, 19}, {80, 14}}) {
        SCOPED_TRACE(c.rating);
        RoutineStub rating{fn::compute_player_rating,
                           [&](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, c.rating); }};
        // The first frame sets the turn up and is not counted; the count below covers the play
        // frames after it.
        start(8);
        frame(fn::step_turn_with_ball_action);
        const size_t before = keep.call_count();
        int frames = 0;
        // The cap of 40 ends the loop if the turn never finishes, and the count check then fails
        // instead of hanging.
        while (keep.call_count() == before && frames < 40) {
            frame(fn::step_turn_with_ball_action);
            frames++;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(take().back(), "keep 5");
        EXPECT_EQ(rating.calls()[0].arg(2), 256u);
    }
}

TEST_F(HolderActions, AnIdleTurnInOpenPlayRunsToItsAnimationsEnd) {
    RoutineStub rating{fn::compute_player_rating,
                       [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 105); }};
    // At rating 105 a normal turn ends after 13 frames. With control flag 0x8 set, 20 frames pass
    // without an end, and only event 1, the end of the animation, finishes it.
    start(8);
    frame(fn::step_turn_with_ball_action);
    f.control_flags() = 0x8;
    for (int i = 0; i < 20; i++) {
        frame(fn::step_turn_with_ball_action);
    }
    EXPECT_EQ(keep.call_count(), 0u);
    frame(fn::step_turn_with_ball_action, 1);
    EXPECT_EQ(keep.call_count(), 1u);
    // Outside open play the time ends it: with a sector of 0 it stumbles (action 96).
    match.phase(3);
    start(8);
    frame(fn::step_turn_with_ball_action);
    f.control_flags() = 0x8;
    // Drops the log of the set-up frame, so that the expected list begins with the first play
    // frame.
    take();
    for (int i = 0; i < 13; i++) {
        frame(fn::step_turn_with_ball_action);
    }
    // Twelve approach lists and then the stumble on the thirteenth frame, the same 13 frames that
    // rating 105 gives in the control time test.
    EXPECT_EQ(take(),
              (Log{"list 0x80276A00", "list 0x80276A00", "list 0x80276A00", "list 0x80276A00", "list 0x80276A00",
                   "list 0x80276A00", "list 0x80276A00", "list 0x80276A00", "list 0x80276A00", "list 0x80276A00",
                   "list 0x80276A00", "list 0x80276A00", "action 96", "anim 569"}));
}

TEST_F(HolderActions, TurnAnimationByRowAndSector) {
    struct turn_case {
        float x, z; // path step 4, from the figure at (0, -100)
        float speed;
        uint16_t animation;
        bool mirrored;
        uint16_t step; // phase after the first frame
    };
    // Distance picks the row and angle the sector. The point (-5, -110) is 11.2 away, so still row
    // 0, and about 153 degrees round, which is sector 3. The mirror bit is set for turns to +x and
    // for straight ahead, and stays clear toward -x.
    const turn_case cases[] = {
        {0.0f, -90.0f, 0.0f, 400, true, 1},   // straight ahead, near: row 0, sector 0
        {10.0f, -100.0f, 0.0f, 402, true, 1}, // a quarter turn to +x: sector 2
        {-10.0f, -100.0f, 0.0f, 402, false, 1}, {0.0f, -80.0f, 0.0f, 405, true, 1}, // farther than 12: row 1
        {-5.0f, -110.0f, 0.0f, 403, false, 1}, // behind and to -x: sector 3 ... (atan of 5/10 past the side)
        {0.0f, -90.0f, 2.5f, 333, false, 2},   // fast: one animation, heading at the ball
        {0.0f, -90.0f, 1.6f, 333, false, 2},   // quick with a small turn
    };
    for (const turn_case& c : cases) {
        SCOPED_TRACE(c.animation);
        SCOPED_TRACE(c.x);
        path(4, c.x, 0.0f, c.z);
        // The mirror bit stays in the model between cases, so it is cleared here to show what this
        // case alone does.
        model().flags() = 0;
        f.speed() = c.speed;
        start(8);
        frame(fn::step_turn_with_ball_action);
        EXPECT_EQ(take().front(), "anim " + std::to_string(c.animation));
        EXPECT_EQ(f.action_step(), c.step);
        if (c.step == 1) {
            EXPECT_EQ(mirrored(), c.mirrored);
            EXPECT_EQ(s16_at(0xCC), 5);
        } else {
            EXPECT_EQ(s16_at(0xCC), 15);
            EXPECT_EQ(s16_at(0xCE), 2);
        }
    }
    // A quick turn away from the aim input by more than a quarter turn is a normal turn.
    path(4, 0.0f, 0.0f, -90.0f);
    // The ball is straight ahead and the aim input 2.0 radians, about 115 degrees, away from it.
    // At speed 1.6 that forces the normal turn; at 2.5 the quick one is kept and the heading goes
    // to the aim.
    f.direction() = 2.0f;
    f.speed() = 1.6f;
    start(8);
    frame(fn::step_turn_with_ball_action);
    EXPECT_EQ(f.action_step(), 1);
    // ... and a fast one follows the aim input.
    f.speed() = 2.5f;
    start(8);
    frame(fn::step_turn_with_ball_action);
    EXPECT_EQ(f.action_step(), 2);
    EXPECT_EQ(f.heading(), 2.0f);
}

TEST_F(HolderActions, TheTouchesAppendTheRowsRecords) {
    RoutineStub rating{fn::compute_player_rating, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0); }};
    // 20 ahead is farther than 12, hence the records ending in 1 in the expected log.
    path(4, 0.0f, 0.0f, -80.0f); // row 1
    start(8);
    frame(fn::step_turn_with_ball_action);
    take();
    frame(fn::step_turn_with_ball_action, 0);
    // Event 2 is a touch. The first one switches from the approach list to the touch list, after
    // which frames without a touch add nothing. Five touches are sent, but only four touch lists
    // are expected.
    frame(fn::step_turn_with_ball_action, 2);
    frame(fn::step_turn_with_ball_action, 0); // after the first touch: nothing
    frame(fn::step_turn_with_ball_action, 2);
    frame(fn::step_turn_with_ball_action, 2);
    frame(fn::step_turn_with_ball_action, 2);
    frame(fn::step_turn_with_ball_action, 2); // the fifth touch ends the records
    frame(fn::step_turn_with_ball_action, 1);
    EXPECT_EQ(take(), (Log{"list 0x80276A01", "list 0x80276B01", "list 0x80276B01", "list 0x80276B01",
                           "list 0x80276B01", "keep 5"}));
}

TEST_F(HolderActions, AControlledFigureSwitchesToAChallengeInItsFirstFramesOnly) {
    match.human(0, 6, 0);
    controlled = 1;
    // The challenge handler runs in the same frame as the switch, so it is stubbed to keep its own
    // effects out of the log.
    RoutineStub challenge = recorder(fn::step_challenge_holder_action, "challenge 0x%08X", 0);
    struct switch_case {
        recomp::fn_addr handler;
        uint16_t action;
        int last_frame; // the last frame (from 1) that still switches
    };
    // The turn accepts the button in frames 1 and 2, the lunge in frames 1 to 4. Holding from each
    // of frames 1 to 4 therefore gives 2 + 4 = 6 switches, the count checked at the end.
    for (const switch_case& c : {switch_case{fn::step_turn_with_ball_action, 8, 2}, {fn::step_lunge_action, 13, 4}}) {
        SCOPED_TRACE(c.action);
        for (int held_from = 1; held_from <= 4; held_from++) {
            SCOPED_TRACE(held_from);
            // The lunge reads its reception type row, so row 45 must hold usable values even
            // though this test is about the button.
            row(45, 300, 60, 10, 0, 12);
            start(c.action);
            // Releases the button left held by the previous case; otherwise frame 1 would already
            // switch.
            control().held() = 0;
            take();
            bool switched = false;
            for (int k = 1; k <= 5 && !switched; k++) {
                if (k == held_from) {
                    control().held() = 0x8;
                }
                frame(c.handler);
                const Log got = take();
                switched = !got.empty() && got[0] == "action 14";
            }
            EXPECT_EQ(switched, held_from <= c.last_frame);
        }
    }
    // Not the possessor only.
    match.the_ball().possessor() = f.addr();
    start(8);
    control().held() = 0x8;
    frame(fn::step_turn_with_ball_action);
    // Still 6: the figure now has the ball, and the held button starts no further challenge.
    EXPECT_EQ(challenge.call_count(), 6u);
}

TEST_F(HolderActions, TheChallengeFollowsTheAimInputBeyond120Degrees) {
    const us::match_figure toucher = match.fig(1, 3);
    match.the_ball().last_touch() = toucher.addr();
    RoutineStub steps{fn::find_best_run_step_count,
                      [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 4u); }};
    struct aim_case {
        float aim;
        float direction;
    };
    // The point lies straight ahead (angle 0).
    for (const aim_case& c : {aim_case{2.0f, 0.0f}, {2.2f, 2.2f}, {-2.2f, -2.2f}}) {
        SCOPED_TRACE(c.aim);
        f.direction() = c.aim;
        toucher.facing() = 3.0f;
        start(14);
        frame(fn::step_challenge_holder_action);
        // In this action the state at 0xD0 is a float direction. The lunge uses the same bytes as
        // two halfwords, the variant and the mirror mark, so the layout depends on the running
        // action.
        EXPECT_NEAR(f32(f.addr() + 0xD0), c.direction, 1e-5);
        EXPECT_NEAR(f.heading(), c.direction, 1e-5);
        // The step search is handed the address of the run simulation to use, here the one that
        // runs to the last toucher.
        EXPECT_EQ(steps.calls().back().arg(3), us::match::fn::simulate_run_to_last_toucher.addr.vram);
        EXPECT_GE(f.speed(), 0.5f);
    }
    // Button 0x10 keeps the aim input whatever the point.
    match.human(0, 6, 0);
    control().held() = 0x10;
    // Only 0.5 away from the point, an aim that would lose to the point without the button.
    f.direction() = 0.5f;
    start(14);
    frame(fn::step_challenge_holder_action);
    EXPECT_EQ(f.heading(), 0.5f);
    EXPECT_NE(control().flags() & 0x2000000, 0u);
}

TEST_F(HolderActions, ChallengeFrameMarkAndEndings) {
    match.the_ball().last_touch() = match.fig(1, 3).addr();
    RoutineStub steps{fn::find_best_run_step_count};
    match.fig(1, 3).facing() = 3.0f;
    start(14);
    frame(fn::step_challenge_holder_action);
    EXPECT_EQ(take(), (Log{"anim 450"})) << "far from the toucher, not facing it";
    // The bit is checked before each frame runs, so it must be clear up to the fourth frame and
    // set once the fifth is done.
    for (int k = 2; k <= 5; k++) {
        EXPECT_EQ(f.flags_c4() & 0x2, 0u) << k;
        frame(fn::step_challenge_holder_action);
    }
    EXPECT_NE(f.flags_c4() & 0x2, 0u) << "frame mark 5 of animation index 0";
    frame(fn::step_challenge_holder_action, 2);
    EXPECT_EQ(take(), (Log{"list 0x80276C00"}));
    // Event 19 ends the challenge. The handler is then stepped again without a new start, so the
    // two later endings use the same action state.
    frame(fn::step_challenge_holder_action, 19); // open play: the action ends
    EXPECT_EQ(take(), (Log{"action 3"}));
    EXPECT_EQ(u16(f.team() + 0xF38), 20);
    // Outside open play the ending is a stumble instead: animation 569 at speed 0.2, and 570 at
    // speed 2.0, where the speed also drops to 1.0.
    match.phase(3);
    f.flags_c4() = 0; // accelerating, not braking
    f.speed() = 0.2f;
    frame(fn::step_challenge_holder_action, 19);
    EXPECT_EQ(take(), (Log{"action 96", "anim 569"}));
    f.speed() = 2.0f;
    frame(fn::step_challenge_holder_action, 19);
    EXPECT_EQ(take(), (Log{"action 96", "anim 570"}));
    EXPECT_EQ(f.speed(), 1.0f);
}

// Adds the type rows that the lunge looks up. All three have the same span and a contact lead of
// 12 and differ only in animation, so the logged number tells which was taken.
class Lunge : public HolderActions {
protected:
    Lunge() {
        row(45, 300, 60, 10, 0, 12);
        row(46, 301, 60, 10, 0, 12);
        row(47, 302, 60, 10, 0, 12);
    }
};

TEST_F(Lunge, TheSearchRunsAsIfAtLungeSpeed) {
    // Neither the speed nor the top speed is 3.2 beforehand, so the values seen in the search can
    // only come from the handler's temporary change.
    f.speed() = 1.0f;
    f.full_speed() = 2.0f;
    // From z -100 to -88 is 12, and 12 / 6 = 2.0. The contact lead of 12 also comes to 2.0 a
    // frame.
    path(1, 0.0f, 0.0f, -88.0f); // step 0 counts as 1: 12 ahead
    start(13);
    frame(fn::step_lunge_action);
    EXPECT_EQ(seen_speed, 3.2f);
    EXPECT_EQ(seen_top, 3.2f);
    EXPECT_EQ(f.full_speed(), 2.0f) << "restored";
    EXPECT_NEAR(f.speed(), 2.0f, 1e-5) << "12 over six frames";
    EXPECT_EQ(u8(f.addr() + 0x130), 45);
    EXPECT_NEAR(f32(f.addr() + 0xD8), 2.0f, 1e-6) << "the contact lead over six frames";
    EXPECT_EQ(f.action_step(), 1);
    // Beyond the path, or none, the last step.
    path(59, 0.0f, 0.0f, -40.0f);
    for (const int32_t m : {-1, 75}) {
        meeting = m;
        start(13);
        frame(fn::step_lunge_action);
        EXPECT_NEAR(f.speed(), 3.2f, 1e-5) << "60 over six frames, at most 3.2";
    }
    // Button 0x10 keeps the heading and lunges at 3.2 at once.
    match.human(0, 6, 0);
    controlled = 1;
    control().held() = 0x10;
    meeting = 1;
    // This point lies well to the side and only about 5 away. Following it would change the
    // heading and give a speed below 1, so both checks show that the point is ignored.
    path(1, 5.0f, 0.0f, -99.0f);
    f.heading() = 0.3f;
    start(13);
    frame(fn::step_lunge_action);
    EXPECT_EQ(f.heading(), 0.3f);
    EXPECT_EQ(f.speed(), 3.2f);
}

TEST_F(Lunge, KickOutAnimationByTurnAndVariant) {
    match.human(0, 6, 0);
    controlled = 1;
    match.the_ball().possessor() = f.addr();
    control().pressed() = 0x1;
    float aim = 0.0f;
    RoutineStub aim_point{fn::compute_kick_aim_point,
                          [&](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, aim); }};
    RoutineStub target{fn::choose_pass_target_figure};
    struct kick_case {
        float aim;
        int16_t mirrored;
        int16_t variant;
        uint16_t animation;
    };
    // The entry is the variant plus 0, 1 or 2. Small turns such as 0.5 and -0.7 add 2; a wide one
    // adds 0 or 1 by its side, and the mirror mark swaps these. So -1.0 unmirrored with variant 3
    // is 3 + 1 = 4, animation 504, and mirrored with variant 6 it is 6 + 0, animation 506.
    const kick_case cases[] = {
        {0.5f, 0, 0, 502},  {0.5f, 1, 3, 505},  {1.0f, 0, 0, 500},  {1.0f, 1, 0, 501},
        {-1.0f, 0, 3, 504}, {-1.0f, 1, 6, 506}, {-0.7f, 0, 6, 508},
    };
    for (const kick_case& c : cases) {
        SCOPED_TRACE(c.animation);
        aim = c.aim;
        put_u16(f.addr() + 0xD2, static_cast<uint16_t>(c.mirrored));
        put_u16(f.addr() + 0xD0, static_cast<uint16_t>(c.variant));
        // Set again for each case, because a successful kick clears it.
        f.control_flags() = 0x8000;
        EXPECT_EQ(run<uint32_t>(fn::kick_out_of_lunge, f.addr()), 1u);
        EXPECT_EQ(take(), Log{"anim " + std::to_string(c.animation)});
        EXPECT_EQ(f.control_flags() & 0x8000, 0);
        // Variant 6 is put back to 0 by the kick, while 0 and 3 stay.
        EXPECT_EQ(s16_at(0xD0), c.variant == 6 ? 0 : c.variant);
        EXPECT_EQ(f.button_events(), 0x1);
    }
    // No request, or past frame 29 of animation 339: no kick.
    model().base_animation() = 339;
    model().current_frame() = 29.5f;
    EXPECT_EQ(run<uint32_t>(fn::kick_out_of_lunge, f.addr()), 0u);
    // Leaves the late animation first, so that the wrong button is the only reason left for the
    // refusal.
    model().base_animation() = 300;
    control().pressed() = 0x2;
    EXPECT_EQ(run<uint32_t>(fn::kick_out_of_lunge, f.addr()), 0u);
    // An index past the kick-out table is bad data.
    control().pressed() = 0x1;
    // The aim of -0.7 from the last case still adds 2, so variant 7 gives entry 9, one past the
    // last of the nine.
    put_u16(f.addr() + 0xD0, 7);
    EXPECT_FATAL(run(fn::kick_out_of_lunge, f.addr()), 1, "kick_out_of_lunge");
}

TEST_F(Lunge, TheFrontLungeGetsUp) {
    RoutineStub past_header = recorder(fn::set_animation_past_header, "past header %u", 1);
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart);
        model().flags() = 0;
        f.facing() = 1.0f;
        start(13);
        f.action_step() = 1;
        // Variant 6 is the front lunge: end_lunge starts a get-up animation and moves to step 3,
        // where the frames below pick it up.
        put_u16(f.addr() + 0xD0, 6);
        run(fn::end_lunge, f.addr(), 6);
        EXPECT_EQ(take(), (Log{"anim 6"}));
        EXPECT_EQ(f.action_step(), 3);
        frame(fn::step_lunge_action, 2);
        // The quarter turn and the mirror bit last only for the get-up. Event 2 applies them and
        // event 1 takes them back, so the facing ends at 1.0 where it began.
        EXPECT_NEAR(f.facing(), 1.0f + 1.5707964f, 1e-6);
        EXPECT_TRUE(mirrored());
        // Foul flag 0x100 with this figure as the concerned one leads to action 27 and step 2;
        // without the flag the figure goes to action 5.
        match.the_ball().foul_flags() = restart ? 0x100 : 0;
        put_u32(us::match::ram::concerned_figure.addr, f.addr());
        f.random_bits() = 1;
        frame(fn::step_lunge_action, 1);
        EXPECT_NEAR(f.facing(), 1.0f, 1e-6);
        EXPECT_FALSE(mirrored());
        if (restart) {
            EXPECT_EQ(take(), (Log{"action 27", "past header 617"}));
            EXPECT_EQ(f.action_step(), 2);
        } else {
            EXPECT_EQ(take(), (Log{"action 5"}));
        }
    }
    // The other variants hold the ball.
    for (const int32_t v : {3, 0}) {
        run(fn::end_lunge, f.addr(), v);
        EXPECT_EQ(take(), (Log{"action 27"}));
        // The state at 0xCC depends on the variant: 14 for variant 3 and 9 for variant 0.
        EXPECT_EQ(s16_at(0xCC), v == 3 ? 14 : 9);
    }
}

TEST_F(HolderActions, IndicesPastTheirTablesAreFatal) {
    path(4, 0.0f, 0.0f, -80.0f); // farther than 12: the row grows past the table
    start(8);
    // A farther ball adds one to the stored row instead of setting it: 1 becomes 2, and row 2 with
    // sector 0 is entry 10 of a ten-entry table.
    put_u16(f.addr() + 0xCE, 1);
    EXPECT_FATAL(frame(fn::step_turn_with_ball_action), 1, "step_turn_with_ball_action");
    start(14);
    f.action_step() = 1;
    // The challenge tables hold entries 0 to 4, so 5 is the first index past them.
    put_u16(f.addr() + 0xCC, 5);
    EXPECT_FATAL(frame(fn::step_challenge_holder_action), 1, "step_challenge_holder_action");
}

} // namespace
