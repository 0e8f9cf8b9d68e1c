// The scripted waits and walks, run frame by frame until they hand the figure over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../match_test.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;
using support::RoutineStub;

using us_test::a1;

// The action set-up dispatcher stands in as the real one does for these handlers: it stores the
// code and clears the handler state.
class ScriptedHandlers : public us_test::MatchTest {
protected:
    // The body runs after the members below are built, so the dispatcher stub and the list it
    // fills already exist.
    ScriptedHandlers() {
        dispatch.does([this](uint8_t*, recomp_context* c) {
            // The figure is taken from the call's first argument, not from the fixture, so the
            // stub changes whichever figure the handler passed.
            const us::match_figure f(rdram, static_cast<uint32_t>(c->r4), "test");
            f.action_id() = static_cast<uint16_t>(c->r5);
            f.action_step() = 0;
            actions.push_back(static_cast<uint16_t>(c->r5));
        });
        // 200 stands for "not handed over yet": the tests wait for the id to become anything else.
        // Step 0 makes the handler begin with its set-up.
        f.action_id() = 200;
        f.action_step() = 0;
    }
    // Runs the handler until the figure's action changes; the number of calls it took.
    int frames_until_handed_over(recomp::fn_addr handler, int limit = 200) {
        for (int i = 1; i <= limit; i++) {
            run(handler, f.addr());
            if (f.action_id() != 200) {
                return i;
            }
        }
        return -1;
    }
    uint16_t u16_at(uint32_t offset) { return u16(f.addr() + offset); }

    const us::match_figure f = match.fig(0, 6);
    // Codes handed to the dispatcher, in order. An id written straight into the figure does not
    // appear here.
    std::vector<uint16_t> actions;
    RoutineStub dispatch{fn::dispatch_action_setup};
    RoutineStub init{fn::init_figure_motion_from_ratings};
    RoutineStub animation{fn::set_animation};
    RoutineStub stop{fn::stop_horizontal_motion};
    RoutineStub transform{fn::update_object_model_transform};
};

TEST_F(ScriptedHandlers, TimedStartWait) {
    support::CallLog calls;
    calls.add(fn::announce_period_start, "stage_cue");
    calls.add(fn::submit_score_situation_cue, "score_cue");
    calls.add(fn::queue_cue_pause, "cue");
    calls.add(fn::request_team_sound_from_table, "team_sound");
    calls.add(fn::set_match_logic_flag_byte, "signal");
    calls.add(fn::set_player_action_record, "action_record");
    // The reference is kept because the log records only the name, and the sound's number is read
    // from the stub's last call.
    RoutineStub& sound = calls.add(fn::request_sound_if_nonzero, "sound");
    struct Case {
        const char* name;
        uint8_t mode, start_signal;
        uint32_t flags_b;
        int frames; // handler calls, the set-up frame included
        std::vector<std::string> calls;
    } const cases[] = {
        {"mode 4 ends at 30", 4, 0, 0x100, 31, {"stage_cue", "cue", "team_sound", "action_record", "sound"}},
        {"other modes end at 90", 0, 0, 0x20000, 91,
         {"score_cue", "cue", "team_sound", "signal", "action_record", "sound"}},
        {"start signal 9 ends at once", 0, 9, 0, 2, {"action_record", "sound"}},
    };
    for (const Case& c : cases) {
        // The log grows over all cases, so its length is noted here and only the entries after it
        // are compared.
        const size_t logged = calls.log().size();
        f.action_id() = 200;
        f.action_step() = 0;
        // Cleared together with the id and step, so that nothing counted in the previous case
        // shortens this one.
        put_u16(f.addr() + 0xCC, 0);
        ram::match_mode(rdram) = c.mode;
        ram::start_signal(rdram) = c.start_signal;
        const us::restart_state s(rdram, ram::restart_state_addr, "test");
        // Bit 0x1 is added to every case as a witness: it must survive whatever the handler does
        // to the other bits.
        s.match_flags_b() = c.flags_b | 0x1;
        s.match_flags_a() = 0;
        match.side(0).match_word() = 0x1; // attacks +z: faces 0
        EXPECT_EQ(frames_until_handed_over(fn::run_timed_start_wait), c.frames) << c.name;
        EXPECT_EQ(std::vector<std::string>(calls.log().begin() + static_cast<long>(logged), calls.log().end()), c.calls) << c.name;
        EXPECT_EQ(actions.back(), 7u) << c.name;
        EXPECT_EQ(f.facing(), 0.0f) << c.name;
        EXPECT_EQ(f.button_events(), 4u) << c.name;
        EXPECT_NE(f.flags_e8() & 0x10, 0u) << c.name;
        EXPECT_EQ(ram::control_switch_delay(rdram), 25u) << c.name;
        // Both waited cases lose their own flag and gain 0x10, so 0x100 | 0x1 becomes 0x11.
        EXPECT_EQ(s.match_flags_b(), 0x11u | (c.frames == 2 ? c.flags_b : 0u)) << c.name;
        // Only the two cases that really waited set 0x2000; the immediate end leaves flags A at 0.
        EXPECT_EQ(s.match_flags_a(), c.frames >= 31 ? 0x2000u : 0u) << c.name;
        EXPECT_EQ(static_cast<uint32_t>(sound.calls().back().ctx.r4), 544u) << c.name;
    }
    // A team whose word holds 0x10000 leaves flags B alone; the other side faces pi.
    f.action_step() = 0;
    f.action_id() = 200;
    put_u16(f.addr() + 0xCC, 0);
    // This replaces the whole word, so the 0x1 that made the figure face 0 is gone as well. One
    // run therefore checks both the facing of pi and the untouched flags. Start signal 9 is still
    // set from the last case, so it ends on the second call.
    match.side(0).match_word() = 0x10000;
    us::restart_state(rdram, ram::restart_state_addr, "test").match_flags_b() = 0;
    EXPECT_EQ(frames_until_handed_over(fn::run_timed_start_wait), 2);
    EXPECT_FLOAT_EQ(f.facing(), 3.1415927f);
    EXPECT_EQ(u32(ram::restart_state_addr + 0x24), 0u);
}

// Each case has two phases: waiting until the step changes, then moving until the id changes. Both
// lengths come from the figure's random bits, but from different parts of them.
TEST_F(ScriptedHandlers, HeadForGoalLineStartsAfterThePerFigureDelay) {
    RoutineStub velocity(fn::set_velocity_from_heading);
    RoutineStub apply(fn::apply_horizontal_velocity);
    ram::scene_number(rdram) = 4;
    struct Case {
        const char* name;
        uint16_t delay_bits;
        float x, z;
        // Equals 2 plus the low three bits: 7 gives 9, while 0x18 has those bits clear and gives 2
        // like a delay of 0.
        int start_frame; // the call on which state 1 begins
        uint16_t anim;
        float speed;
        uint8_t gait;
    } const cases[] = {
        {"delay 0 runs from x 50", 0, 50.0f, 100.0f, 2, 33, 2.0f, 3},
        {"delay 7 walks from x 90", 7, 90.0f, -100.0f, 9, 32, 1.0f, 2},
        {"bits above the low three ignored", 0x18, 89.5f, 10.0f, 2, 33, 2.0f, 3},
    };
    for (const Case& c : cases) {
        f.action_id() = 200;
        f.action_step() = 0;
        put_u16(f.addr() + 0xD0, 0);
        put_u16(f.addr() + 0xCC, 0);
        put_u16(f.addr() + 0xCE, 0);
        f.random_bits() = c.delay_bits;
        // Any value but 0 would do; it shows that the start of the move really writes the sector.
        f.facing_sector() = 9;
        match.place(0, 6, c.x, c.z);
        int started = -1;
        // Ten calls are enough for the longest delay, which starts on call 9. A handler that does
        // not start leaves -1 and fails the check below.
        for (int i = 1; i <= 10 && started < 0; i++) {
            run(fn::head_for_goal_line, f.addr());
            if (f.action_step() != 0) {
                started = i;
            }
        }
        EXPECT_EQ(started, c.start_frame) << c.name;
        EXPECT_EQ(a1(animation.calls().back()), c.anim) << c.name;
        EXPECT_EQ(f.speed(), c.speed) << c.name;
        EXPECT_EQ(f.gait_class(), c.gait) << c.name;
        EXPECT_EQ(f.facing_sector(), 0u) << c.name;
        EXPECT_EQ(f.target_z(), c.z > 0 ? 500 : -500) << c.name;
        // The x target is 0.6 of the present x with the fraction dropped, so 89.5 gives 53.7 and
        // then 53.
        EXPECT_EQ(f.target_x(), static_cast<int16_t>(0.6f * c.x)) << c.name;
        // Moving: the action id becomes 4 directly after 15 + (+0xFC mod 15) frames.
        const size_t set_ups = actions.size();
        // The figure is already in the moving state, so this count leaves out the waiting calls.
        const int moving = frames_until_handed_over(fn::head_for_goal_line);
        // Here the whole value counts, not just its low bits: 7 gives 22, and 0x18 is 24, which
        // leaves 9 and gives 24 frames.
        EXPECT_EQ(moving, 15 + c.delay_bits % 15) << c.name;
        EXPECT_EQ(f.action_id(), 4u) << c.name;
        // An unchanged count shows that the id was written directly, without going through the
        // dispatcher.
        EXPECT_EQ(actions.size(), set_ups) << c.name;
        const float top = c.gait == 3 ? f.full_speed().get() : 2.28f;
        EXPECT_LE(f.speed(), top) << c.name;
    }
    // Every frame, waiting or moving, ends with the model transform.
    EXPECT_EQ(transform.call_count(), (2u + 15u) + (9u + 22u) + (2u + 24u));
}

TEST_F(ScriptedHandlers, HoldBallBeforeResume) {
    RoutineStub place(fn::place_ball_ahead_of_holder);
    RoutineStub decide(fn::func_8024ED6C_ovl_4A9360);
    RoutineStub marker(fn::set_result_marker_sprite);
    const us::match_ball b = match.the_ball();
    // Normal play: state 1 holds the ball for 31 frames.
    ram::match_mode(rdram) = 0;
    // Scene mode and restart phase start non-zero so that their return to 0 at the hand-over can
    // be seen.
    ram::match_scene_mode(rdram) = 3;
    ram::restart_phase(rdram) = 2;
    b.flags_a() = 0x1FF;
    // One set-up call and 31 frames of holding.
    EXPECT_EQ(frames_until_handed_over(fn::hold_ball_before_resume), 32);
    EXPECT_EQ(actions.back(), 5u);
    EXPECT_FLOAT_EQ(b.pos_y(), 1.4f);
    // From 0x1FF only bits 0x80 and 0x100 are cleared; the lower seven stay.
    EXPECT_EQ(b.flags_a(), 0x7Fu);
    EXPECT_EQ(ram::match_scene_mode(rdram), 0u);
    EXPECT_EQ(ram::restart_phase(rdram), 0u);
    EXPECT_EQ(decide.call_count(), 1u);
    EXPECT_EQ(marker.call_count(), 0u);

    // The drill path: 16 frames, marker 2, then the wait for the marker countdown.
    f.action_id() = 200;
    f.action_step() = 0;
    put_u16(f.addr() + 0xCC, 0);
    // Mode 9 with drill 1 selects the drill path. The marker value of 3 must then hold the figure
    // back until it drops to 0.
    ram::match_mode(rdram) = 9;
    ram::practice_drill(rdram) = 1;
    ram::practice_marker(rdram) = 3;
    // The figure is made possessor and holder so that the release at the end has something to
    // clear.
    b.possessor() = f.addr();
    b.holder() = f.addr();
    // One set-up call plus 16 frames brings the handler to step 3, where it waits for the marker.
    for (int i = 0; i < 17; i++) {
        run(fn::hold_ball_before_resume, f.addr());
    }
    EXPECT_EQ(f.action_step(), 3u);
    ASSERT_EQ(marker.call_count(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(marker.calls()[0].ctx.r4), 2u);
    // With the marker still at 3 another call changes nothing; once it is 0, a single call hands
    // over.
    run(fn::hold_ball_before_resume, f.addr());
    EXPECT_EQ(f.action_id(), 200u);
    ram::practice_marker(rdram) = 0;
    run(fn::hold_ball_before_resume, f.addr());
    EXPECT_EQ(f.action_id(), 5u);
    EXPECT_EQ(b.possessor(), 0u);
    EXPECT_EQ(b.holder(), 0u);
    EXPECT_EQ(b.contact_lock(), 10u);
    // The last touch goes to figure 0 of the side, not to figure 6, which held the ball.
    EXPECT_EQ(b.last_touch(), MatchState::figure(0, 0));
    EXPECT_EQ(decide.call_count(), 2u);
}

TEST_F(ScriptedHandlers, PauseThenMoveAndTheOneFrameHandlers) {
    // The skill flag 0x80000 shortens the pause from 10 calls to 7. It is read from the player
    // record behind the figure, not from the figure.
    for (const auto& [flags, frames] : {std::pair<uint32_t, int>{0x80000, 7}, {0, 10}}) {
        f.action_id() = 200;
        f.action_step() = 0;
        us::team_player(rdram, f.player(), "test").skill_flags() = flags;
        EXPECT_EQ(frames_until_handed_over(fn::pause_then_move), frames) << flags;
        EXPECT_EQ(actions.back(), 3u);
    }

    RoutineStub past_header(fn::set_animation_past_header);
    for (const auto& [bits, anim] : {std::pair<uint16_t, uint32_t>{1, 75}, {2, 81}}) {
        f.random_bits() = bits;
        f.ball_bearing() = 0.5f;
        run(fn::turn_about_and_move, f.addr());
        // Half a turn is added to the ball's bearing without wrapping, so 0.5 gives about 3.64,
        // which is above pi.
        EXPECT_FLOAT_EQ(f.facing(), 0.5f + 3.1415927f);
        EXPECT_EQ(actions.back(), 3u);
        EXPECT_EQ(a1(past_header.calls().back()), anim);
    }
    run(fn::switch_to_action_5, f.addr());
    EXPECT_EQ(actions.back(), 5u);

    ram::contender_control(rdram) = MatchState::control(3);
    run(fn::clear_contender_control_record);
    EXPECT_EQ(ram::contender_control(rdram), 0u);
}

TEST_F(ScriptedHandlers, CrossCentreLineAndWait) {
    // The turn is a double read from memory and added to the ball's bearing: 0.25 + 1.5 = 1.75.
    put_f64(ram::centre_line_turn.addr, 1.5);
    f.ball_bearing() = 0.25f;
    match.place(0, 6, -12.75f, 3.0f);
    f.target_z() = 0;
    ram::match_scene_mode(rdram) = 3;
    run(fn::cross_centre_line_and_wait, f.addr());
    EXPECT_FLOAT_EQ(f.facing(), 1.75f);
    EXPECT_EQ(f.target_z(), 5);
    // Truncated towards zero: -12.75 becomes -12, not -13.
    EXPECT_EQ(f.target_x(), -12);
    EXPECT_EQ(f.behaviour(), 30u);
    EXPECT_NE(f.control_flags() & 0x200, 0u);
    EXPECT_NE(f.flags_c4() & 0x400, 0u);
    struct Case {
        const char* name;
        uint8_t mode;
        // Seconds left and the frame count within the second. Both must be 0 before the clock
        // counts as run out.
        uint16_t clock_a, clock_b;
        bool ends;
    } const cases[] = {
        {"stoppage goes on", 3, 0, 0, false},
        {"open play", 0, 5, 5, true},
        {"period end, clock run out", 12, 0, 0, true},
        {"period end, clock still running", 12, 0, 1, false},
        {"mode 14, clock run out", 14, 0, 0, false},
    };
    for (const Case& c : cases) {
        f.action_id() = 200;
        // Starting at step 1 skips the set-up checked above, so one call is enough to decide each
        // case.
        f.action_step() = 1;
        ram::match_scene_mode(rdram) = c.mode;
        ram::play_seconds_left(rdram) = c.clock_a;
        ram::play_tick_frames(rdram) = c.clock_b;
        run(fn::cross_centre_line_and_wait, f.addr());
        EXPECT_EQ(f.action_id(), c.ends ? 3u : 200u) << c.name;
    }
}

} // namespace
