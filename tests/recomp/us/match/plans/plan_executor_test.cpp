// The plan executor: the frame and its default action, the result word and effects code by code
// with the neighbours recorded, the branches of the pass release, the look for a run and the run
// on the ball, the restart of a drifted plan, the turn plan's last frame and the waits.
#include <gtest/gtest.h>

#include "plans_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace plans_test;

// These are addresses in the emulated memory, not values. The two counters are halfwords and the
// drift limit is a double, so each needs the accessor of its own width.
constexpr uint32_t frames_of_turn = ::us::match::ram::turn_plan_frames.addr;
constexpr uint32_t wait_frames = ::us::match::ram::move_wait_frames.addr;
constexpr uint32_t drift_limit = us::match::ram::drift_limit.addr;

// Runs func_80250888_ovl_4A9360 on one figure, slot 9 of side 0, with its neighbours replaced by
// hooks that log a name and give a set answer. A test can so compare three things: the result
// word, the order of the calls, and the state left in the plan, figure and control records.
class PlanExecutor : public PlansTest {
protected:
    PlanExecutor() {
        logged(fn::get_first_ranked_opponent, "first", [this](recomp_context*) { return fig(1, 3).addr(); });
        logged(fn::plan_look_for_pass, "look");
        logged(fn::plan_deep_attack, "deep");
        logged(fn::plan_forward_play, "forward");
        logged(fn::plan_midfield_play, "midfield");
        logged(fn::plan_cut_in, "cut in");
        // Notes the mode from r5 as a log entry of its own, since codes 18 and 41 differ in
        // nothing else the rows check. The 0x4000 comes back as the executor's result, which shows
        // that it is passed through.
        logged(fn::update_receiver_plan, "receiver", [this](recomp_context* ctx) {
            calls.note("mode " + std::to_string(ctx->r5));
            return 0x4000u;
        });
        logged(fn::try_shot_plan_on_keeper, "shot keeper");
        logged(fn::try_shot_plan_near_goal_line, "shot line");
        logged(fn::keep_plan_z_ahead, "keep ahead");
        // The frame clears 0x4000000 at its start, so finding the bit after a run shows that
        // nothing cleared it once the choice had been made.
        logged(fn::func_8024ED6C_ovl_4A9360, "choice", [this](recomp_context*) {
            plan(0).plan_flags() |= 0x4000000u;
            return 0u;
        });
        logged(fn::func_801EF3D8_ovl_29F940, "stage test", [this](recomp_context*) { return stage_done; });
        logged(fn::compute_kick_step_count, "steps", [](recomp_context*) { return 7u; });
        // A float result goes back in f0, so the hook writes that register itself; the 0 it
        // returns is not the answer.
        logged(fn::compute_kick_aim, "carry", [](recomp_context* ctx) {
            ctx->f0.fl = 1.25f;
            return 0u;
        });
        logged(fn::fill_polar_steps_20, "polar");
        logged(fn::set_stop_plan_45, "stop");
        logged(fn::set_hold_plan_60, "hold 60");
        logged(fn::set_turn_plan_63, "turn 63");
        logged(fn::set_turn_plan, "turn plan");
        logged(fn::prepare_set_piece_spin, "run turn");
        logged(fn::mark_goal_side_of_keeper, "goal side");
        // This answer and the next two are read from the members when the hook is called, so a
        // test can change them between two runs.
        logged(fn::is_goalward_run_free, "free", [this](recomp_context*) { return free_run; });
        logged(fn::roll_player_skill, "skill", [this](recomp_context*) { return skill; });
        logged(fn::pick_from_option_table, "pick", [this](recomp_context*) { return candidate; });
        // Code 63 acts differently when the ball has no holder, so the ball is given out before
        // anything runs.
        match.give_ball(0, 9);
        place_forward(0, 9, 20.0f, 100.0f);
        // A limit of 1.0 lies between the two angles that the drift test produces, 0 and pi.
        put_f64(drift_limit, 1.0);
    }
    us::match_figure f() const { return fig(0, 9); }
    us::control_record control() const { return {rdram, f().control(), "test"}; }
    // The log is emptied before the run, so calls.take() afterwards yields the calls of this run
    // alone. Nothing else is reset: flags, plans and counters carry over from one exec to the
    // next.
    uint32_t exec(uint32_t code) {
        calls.take();
        return run(fn::func_80250888_ovl_4A9360, f().addr(), code);
    }

    // What the hooks answer. All start at 0, so a test names only the conditions it wants met.
    uint32_t free_run = 0, skill = 0, candidate = 0, stage_done = 0;
};

// Every code listed gets the same frame: the first ranked opponent is asked for, 0x80000 leaves
// the control flags and 0x4000000 the plan flags, while bit 0x1 stays in both. The default action
// then zeroes the speed limit and sets 0x8 in the figure's control flags; code 200, far above the
// others, takes it too.
TEST_F(PlanExecutor, TheFrameAndTheDefaultAction) {
    for (const uint32_t code : {0u, 23u, 29u, 30u, 38u, 39u, 57u, 66u, 200u, 20u, 53u, 55u, 64u}) {
        SCOPED_TRACE(code);
        // These four do the frame's work and no more, so the speed limit of 3.0 and the empty
        // control flags must survive.
        const bool nothing = code == 20 || code == 53 || code == 55 || code == 64;
        control().flags() = 0x80001u;
        plan(0).plan_flags() = 0x4000001u;
        f().speed_limit() = 3.0f;
        f().control_flags() = 0;
        EXPECT_EQ(exec(code), 0u);
        EXPECT_EQ(calls.take(), Log{"first"});
        EXPECT_EQ(control().flags(), 1u);
        EXPECT_EQ(plan(0).plan_flags(), 1u);
        EXPECT_EQ(f().speed_limit(), nothing ? 3.0f : 0.0f);
        EXPECT_EQ(f().control_flags(), nothing ? 0 : 0x8);
    }
}

TEST_F(PlanExecutor, ResultWordsAndEffects) {
    struct Row {
        uint32_t code;
        uint32_t result;
        Log log;
        // Stays empty where the result and the log say enough. Calling an empty std::function
        // throws, hence the test before the call in the loop.
        std::function<void()> check = {};
    };
    const us::ball_holder_plan p = plan(0);
    const Row rows[] = {
        {13, 0, {"look"}},
        {7, 0, {"deep"}, [&] { EXPECT_EQ(p.plan_flags() & 0x200000u, 0x200000u); }},
        {21, 0, {"forward"}},
        {28, 0, {"midfield"}},
        {22, 0, {"cut in"}},
        {18, 0x4000, {"receiver", "mode 0"}},
        {41, 0x4000, {"receiver", "mode 1"}},
        {40,
         1,
         {},
         [&] {
             // Code 40 prepares what follows: the saved plan gets code 31, a count of 60 and the
             // speed factor 1.75, which is copied from the current plan as the loop set it.
             EXPECT_EQ(f().control_flags() & 0xC, 0xC);
             EXPECT_EQ(p.saved_plan().code(), 31);
             EXPECT_EQ(p.saved_plan().count(), 60);
             EXPECT_EQ(p.plan_steps(), 6);
             EXPECT_EQ(p.saved_plan().speed_factor(), 1.75f);
             EXPECT_EQ(p.plan_flags_2() & 0x8u, 0x8u);
         }},
        {52,
         1,
         {},
         [&] {
             // Code 53, saved to follow, is one of those that do nothing beyond the frame.
             EXPECT_EQ(p.saved_plan().code(), 53);
             EXPECT_EQ(p.saved_plan().count(), 1);
         }},
        {58,
         0x2000,
         {},
         [&] {
             EXPECT_EQ(control().flags() & 0x10000000u, 0x10000000u);
             EXPECT_EQ(u16(marks) & 1, 1);
         }},
        {59, 0, {}, [&] { EXPECT_EQ(control().gestures(), 0x4); }},
        {65,
         0,
         {},
         [&] {
             EXPECT_EQ(control().gestures(), 0x4);
             EXPECT_EQ(p.turn_count(), 60);
             EXPECT_EQ(p.plan_flags() & 1u, 1u);
         }},
        {2,
         8,
         {"carry"},
         [&] {
             // 1.25 is what the carry hook answers, so the direction comes from compute_kick_aim.
             EXPECT_EQ(f().direction(), 1.25f);
             EXPECT_EQ(f().control_flags() & 0x4, 0x4);
             EXPECT_EQ(p.plan_steps(), 3); // slot 9: 2 + the draw 1
         }},
        {5,
         1,
         {"polar", "steps"},
         [&] {
             // The 7 is the answer of the steps hook, and the 0.7 is the partner's ball bearing,
             // set before the loop.
             EXPECT_EQ(p.plan_steps(), 7);
             EXPECT_EQ(f().direction(), 0.7f);
         }},
    };
    fig(0, 7).ball_bearing() = 0.7f;
    fig(0, 7).ball_distance() = 55.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        // The rows share one set of records. The flag words are put back before each run, or a bit
        // set by one row would satisfy the check of a later one.
        p.plan_flags() = 0u;
        p.plan_flags_2() = 0u;
        p.plan_partner() = fig(0, 7).addr();
        cur(0).speed_factor() = 1.75f;
        control().flags() = 0u;
        control().gestures() = 0;
        f().control_flags() = 0;
        if (row.code == 2) {
            match.script_draws({1});
        }
        EXPECT_EQ(exec(row.code), row.result);
        Log expected{"first"};
        expected.insert(expected.end(), row.log.begin(), row.log.end());
        EXPECT_EQ(calls.take(), expected);
        if (row.check) {
            row.check();
        }
    }
}

// There are three outcomes: gesture 0x8 with the hold bit 0x8000, the hold bit with control bit
// 0x800000, or control bit 0x400000 alone. With the partner at 200 the random bits 0x00, 0x03 and
// 0x33 lead to them in that order; with him at 300 it is 0x30, 0x20 and 0x00. An odd linear draw
// turns the first row's outcome into the third.
TEST_F(PlanExecutor, ThePassReleaseByItsRandomBits) {
    const us::match_figure mate = fig(0, 7);
    mate.ball_bearing() = 0.3f;
    f().full_speed() = 2.9f;
    struct Row {
        float mate_forward;
        uint32_t lcg;
        uint16_t bits;
        uint16_t gestures;
        uint32_t hold, control_bits;
    };
    const Row rows[] = {
        {200.0f, 0, 0x00, 0x8, 0x8000, 0},   {200.0f, 0, 0x03, 0x0, 0x8000, 0x800000},
        {200.0f, 0, 0x33, 0x0, 0, 0x400000}, {200.0f, 1, 0x00, 0x0, 0, 0x400000},
        {300.0f, 0, 0x30, 0x8, 0x8000, 0},   {300.0f, 0, 0x20, 0x0, 0x8000, 0x800000},
        {300.0f, 0, 0x00, 0x0, 0, 0x400000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.mate_forward << " " << row.bits);
        place_forward(0, 7, 100.0f, row.mate_forward);
        plan(0).plan_partner() = mate.addr();
        // The bits in question start out set here and in the two words below, so an outcome
        // without one proves that it was cleared. In every row 0x1 and 0x2 leave the plan flags
        // and 0x4 stays.
        plan(0).plan_flags() = 0x8007u;
        control().flags() = 0xC00000u;
        control().gestures() = 0x8;
        f().random_bits() = row.bits;
        script_lcg({row.lcg});
        EXPECT_EQ(exec(19), 0x8000u);
        EXPECT_EQ(control().gestures(), row.gestures);
        EXPECT_EQ(plan(0).plan_flags(), 0x4u | row.hold);
        EXPECT_EQ(control().flags(), row.control_bits);
        // The plan moves on to code 20, which does nothing beyond the frame. Its speed factor is
        // the figure's full speed.
        EXPECT_EQ(cur(0).code(), 20);
        EXPECT_EQ(f().direction(), 0.3f);
        EXPECT_EQ(cur(0).speed_factor(), 2.9f);
    }
}

TEST_F(PlanExecutor, TheLookForARun) {
    // With a candidate: the partner and the receiver's run.
    candidate = fig(0, 8).addr();
    // The pick becomes the plan partner and the receiver plan is asked in mode 1, whose answer
    // 0x4000 is the result.
    EXPECT_EQ(exec(12), 0x4000u);
    EXPECT_EQ(calls.take(), (Log{"first", "pick", "receiver", "mode 1", "turn plan"}));
    EXPECT_EQ(plan(0).plan_partner(), fig(0, 8).addr());
    // Without one: 1, the partner kept, a steered run.
    candidate = 0;
    // This is no figure's address, just a word that can be recognised again if the partner is left
    // as it was.
    plan(0).plan_partner() = 0x1234u;
    match.side(0).other_line_offset() = 100;
    script_lcg({1});
    f().control_flags() = 0;
    EXPECT_EQ(exec(12), 1u);
    EXPECT_EQ(calls.take(), (Log{"first", "pick", "lcg", "steps", "turn plan"}));
    EXPECT_EQ(plan(0).plan_partner(), 0x1234u);
    // The steps hook answers 7 here as it does for code 5, yet the plan gets 6.
    EXPECT_EQ(plan(0).plan_steps(), 6);
    EXPECT_EQ(f().control_flags() & 0x4, 0x4);
}

// With the run free and the skill roll passed, the holder is sent to a point: x stays at his 20,
// the speed factor is his full speed and bit 0x10000000 marks the plan. If the skill roll fails,
// that bit stays away and the run turn is called instead.
TEST_F(PlanExecutor, TheRunOnTheBall) {
    const us::match_figure k = fig(1, 0);
    f().full_speed() = 3.1f;
    match.side(1).reference_ball_distance() = 200.0f;
    match.side(0).ball_forward_z() = 100;
    free_run = 1;
    skill = 1;
    EXPECT_EQ(exec(3), 8u);
    EXPECT_EQ(calls.take(), (Log{"first", "goal side", "data mask", "free", "skill"}));
    EXPECT_EQ(cur(0).code(), 3);
    EXPECT_EQ(f().arrival_radius(), 100.0f);
    EXPECT_EQ(cur(0).speed_factor(), 3.1f);
    EXPECT_EQ(cur(0).point_z(), 509);
    EXPECT_EQ(cur(0).point_x(), 20);
    EXPECT_EQ(plan(0).plan_flags() & 0x10000000u, 0x10000000u);
    // One condition short: six steps and the run turn.
    skill = 0;
    // The run before left 0x10000000 set, so the flags are emptied to let the check below show
    // that this run does not set it.
    plan(0).plan_flags() = 0u;
    EXPECT_EQ(exec(24), 8u);
    EXPECT_EQ(calls.take(), (Log{"first", "goal side", "data mask", "free", "skill", "run turn"}));
    EXPECT_EQ(plan(0).plan_steps(), 6);
    EXPECT_EQ(plan(0).plan_flags() & 0x10000000u, 0u);
    // Near the goal with the keeper coming for a side at level 4.
    match.side(1).reference_ball_distance() = 150.0f;
    // The reference distance of 150, bit 0x2 on the other side's slot 0 and level 4 together bring
    // the steps down from 6 to 2. The skill answer is still the 0 given above.
    k.control_flags() = 0x2;
    match.side(0).level() = 4;
    EXPECT_EQ(exec(3), 8u);
    EXPECT_EQ(plan(0).plan_steps(), 2);
}

// Drift is the angle from the ball to the plan point, held against move_start_angle. With the ball
// at the origin a point at z -100 lies pi away from the start angle 0, beyond the limit of 1.0,
// while one at z 100 lies at 0 and has not drifted.
TEST_F(PlanExecutor, ADriftedPlanStartsAgainOnce) {
    match.the_ball().pos_x() = 0.0f;
    match.the_ball().pos_z() = 0.0f;
    plan(0).move_start_angle() = 0.0f;
    cur(0).point_z() = -100; // pi from the ball
    cur(0).point_x() = 0;
    cur(0).code() = 0;
    EXPECT_EQ(exec(8), 0u);
    EXPECT_EQ(calls.take(), (Log{"first", "keep ahead", "shot keeper", "shot line", "choice"}));
    // The choice hook sets 0x4000000; the other bit, 0x200000, is the executor's own.
    EXPECT_EQ(plan(0).plan_flags() & 0x4200000u, 0x4200000u);
    // With a code the plan runs once more from a cleared plan, which then chooses afresh.
    plan(0).plan_flags() = 0u;
    // A code other than 0 makes the drifted plan start over, so the log shows the frame twice. The
    // second pass finds code 0 in the cleared plan and goes to the choice, which is why it cannot
    // start over again.
    cur(0).code() = 31;
    cur(0).speed_factor() = 2.0f;
    EXPECT_EQ(exec(48), 0u);
    EXPECT_EQ(calls.take(), (Log{"first", "keep ahead", "shot keeper", "shot line", "first", "keep ahead",
                                 "shot keeper", "shot line", "choice"}));
    EXPECT_EQ(cur(0).code(), 0);
    EXPECT_EQ(cur(0).speed_factor(), 0.0f);
    // Not drifted: the saved-plan steering bit goes.
    cur(0).point_z() = 100;
    // The choice hook set 0x4000000 in the run before and the flags are not reset here, so the
    // last check shows the clearing itself.
    EXPECT_EQ(exec(31), 0u);
    EXPECT_EQ(calls.take(), (Log{"first", "keep ahead", "shot keeper", "shot line"}));
    EXPECT_EQ(plan(0).plan_flags() & 0x4000000u, 0u);
}

// The counter goes up before it is compared: from 29 it becomes 30 and code 44 stays, from 30 it
// becomes 31 and the plan changes to code 10. The speed factor and the distance of 10 are checked
// on both frames, so the last one still steers.
TEST_F(PlanExecutor, TheTurnPlanEndsOnItsThirtyFirstFrame) {
    put_f32(::us::match::ram::turn_plan_offset.addr, 0.5f);
    for (const auto& [before, code] : {std::pair{uint16_t{29}, uint16_t{44}}, std::pair{uint16_t{30}, uint16_t{10}}}) {
        put_u16(frames_of_turn, before);
        EXPECT_EQ(exec(44), 0u);
        EXPECT_EQ(cur(0).code(), code);
        EXPECT_EQ(u16(frames_of_turn), before + 1);
        EXPECT_EQ(cur(0).speed_factor(), 2.28f);
        EXPECT_EQ(bounded_distance, 10.0f);
    }
}

TEST_F(PlanExecutor, TheWaitsOfCodes45And63) {
    const us::match_figure p = fig(1, 3);
    f().speed() = 1.0f;
    p.ball_distance() = 50.0f;
    p.speed() = 3.0f;
    plan(0).saved_plan().code() = 45;
    // From 2 the count drops to 1 and the stop plan is set. The next run uses up the last frame:
    // it sets no stop plan and puts 0 in the saved code.
    put_u16(wait_frames, 2);
    EXPECT_EQ(exec(45), 0u);
    EXPECT_EQ(calls.take(), (Log{"first", "shot keeper", "shot line", "stop"}));
    EXPECT_EQ(u16(wait_frames), 1);
    EXPECT_EQ(exec(45), 0u);
    EXPECT_EQ(calls.take(), (Log{"first", "shot keeper", "shot line"}));
    EXPECT_EQ(plan(0).saved_plan().code(), 0);
    // Standing still it stops at once.
    f().speed() = 0.0f;
    EXPECT_EQ(exec(45), 0u);
    EXPECT_EQ(calls.take(), (Log{"first", "shot keeper", "shot line", "stop"}));
    // Code 63 with a holder holds for 15 to 29, without one turns and ends the step.
    match.script_draws({3});
    EXPECT_EQ(exec(63), 0u);
    EXPECT_EQ(calls.take(), (Log{"first", "hold 60"}));
    match.the_ball().holder() = 0u;
    // The control flags are emptied so that 0x8, the bit the default action also sets, can be seen
    // to come from this run.
    f().control_flags() = 0;
    EXPECT_EQ(exec(63), 0u);
    EXPECT_EQ(calls.take(), (Log{"first", "turn 63"}));
    EXPECT_EQ(f().control_flags(), 0x8);
}

// Code 5 needs a partner and names the word that was 0. The control record is needed by the frame
// itself, so even code 13, which does little more than hand over to the look for a pass, fails
// without it. That case comes last, since with the word at 0 the frame could not be relied on to
// reach the partner.
TEST_F(PlanExecutor, AMissingPartnerOrControlRecordEndsTheProgram) {
    support::FatalThrowScope fatal;
    plan(0).plan_partner() = 0u;
    EXPECT_FATAL(exec(5), 1, "func_80250888_ovl_4A9360 (0x80250888): the plan partner word");
    f().control() = 0u;
    EXPECT_FATAL(exec(13), 1, "func_80250888_ovl_4A9360");
}

} // namespace

// The re-planning, follow-up and contest codes, each row with its neighbours in call order.
class PlanExecutorCodes : public PlanExecutor {
protected:
    // Adds hooks to those of the base fixture and logs set_turn_plan anew, so that its plan number
    // appears in the log. The two turn hooks answer 1, which the rows for codes 6 and 27 expect
    // back as the result.
    PlanExecutorCodes() {
        logged(fn::plan_turn_towards_space, "space", [](recomp_context*) { return 1u; });
        logged(fn::plan_turn_to_goal_point, "goal point", [](recomp_context*) { return 1u; });
        logged(fn::alternate_turn_plan, "alternate");
        logged(fn::aim_at_random_goal_point, "random goal", [this](recomp_context* ctx) {
            ctx->f0.fl = goal_z;
            return 0u;
        });
        logged(fn::pick_teammate_aiming_into_rect, "support", [this](recomp_context*) { return support; });
        logged(fn::classify_interception_threat, "threat", [](recomp_context*) { return 1u; });
        // The code to be saved arrives in r5 and is noted after the name. The saved plan itself is
        // not written, so rows for 32 and 34 check the log and not the record.
        logged(fn::set_saved_plan_code, "saved code", [this](recomp_context* ctx) {
            calls.note("code " + std::to_string(ctx->r5));
            return 0u;
        });
        logged(fn::set_side_step_move, "side step");
        logged(fn::set_feint_move, "feint");
        logged(fn::set_swerve_move, "swerve");
        logged(fn::note_move, "note");
        logged(fn::is_beyond_side_limits, "beyond", [this](recomp_context*) { return beyond; });
        logged(fn::get_random_side_angle, "side angle");
        logged(fn::start_held_kick, "held kick");
        logged(fn::is_plan_path_free, "path free", [this](recomp_context*) { return path_free; });
        logged(fn::set_away_plan_from_figure, "away figure");
        logged(fn::set_away_plan_from_midpoint, "away midpoint");
        logged(fn::get_player_style_bits, "style bits", [](recomp_context*) { return 1u; });
        logged(fn::save_pass_plan, "save");
        logged(fn::fill_keeper_throw_polar_steps, "reception");
        // Code 1 returns 0x10004 as it stands but takes 0x10000 for no pass and asks the receiver
        // plan. The low part of the answer therefore decides; a plain test for non-zero would take
        // both for a pass.
        logged(fn::try_pass_to_planned_receiver, "planned pass", [this](recomp_context*) { return planned_pass; });
        logged(fn::roll_strategy_chance_b, "roll b", [this](recomp_context*) { return roll_b; });
        // The value must be scaled by the holder's own rating, so the figure passed in r4 is
        // checked here; the log alone would not show a wrong one.
        logged(fn::scale_value_by_rating_2f, "scale", [this](recomp_context* ctx) {
            EXPECT_EQ(static_cast<uint32_t>(ctx->r4), f().addr());
            return scaled;
        });
        // The way to a point: the point asked for noted, a fixed angle and distance answered.
        logged(fn::get_angle_and_distance_from_position, "way", [this](recomp_context* ctx) {
            // The point arrives as raw float bits in integer registers, z in r5 and x in r6. r7
            // points to the two floats to fill, the angle first and the distance 4 bytes on. The
            // answer does not depend on the point, so rows can check the point and the use of the
            // angle separately.
            way_z = recomp::abi::from_bits<float>(static_cast<uint32_t>(ctx->r5));
            way_x = recomp::abi::from_bits<float>(static_cast<uint32_t>(ctx->r6));
            put_f32(static_cast<uint32_t>(ctx->r7), 0.9f);
            put_f32(static_cast<uint32_t>(ctx->r7) + 4, 120.0f);
            return 0u;
        });
        // A random float: the range times the next scripted fraction.
        logged(fn::get_random_float, "random float", [this](recomp_context* ctx) {
            // Running past the script fails the test but still answers 0, because front and
            // pop_front on an empty deque are undefined.
            EXPECT_FALSE(fractions.empty()) << "a random float past the script";
            ctx->f0.fl = ctx->f12.fl * (fractions.empty() ? 0.0f : fractions.front());
            if (!fractions.empty()) {
                fractions.pop_front();
            }
            return 0u;
        });
        // Code 17 shifts its direction by this 0.1 from the 0.9 that the way hook answers.
        logged(fn::compute_kick_power, "step angle", [](recomp_context* ctx) {
            ctx->f0.fl = 0.1f;
            return 0u;
        });
        logged(fn::choose_escape_angle, "escape", [this](recomp_context* ctx) {
            EXPECT_EQ(static_cast<uint32_t>(ctx->r5), blocker);
            ctx->f0.fl = 1.0f;
            return 0u;
        });
        // The escape hook answers 1.0 and this one insists on receiving it, then answers 2.0. A
        // bounded angle of 2.0 therefore means that the angle was bent, and 1.0 that it was not.
        logged(fn::limit_angle_to_plan, "bend", [](recomp_context* ctx) {
            EXPECT_EQ(recomp::abi::from_bits<float>(static_cast<uint32_t>(ctx->r5)), 1.0f);
            ctx->f0.fl = 2.0f;
            return 0u;
        });
        logged(fn::set_turn_plan, "turn plan", [this](recomp_context* ctx) {
            calls.note("plan " + std::to_string(ctx->r5));
            return 0u;
        });
        // The three turns differ, so a turn target shows which one was applied to the way's 0.9:
        // 0.9 + 0.3 = 1.2 or 0.9 - 0.2 = 0.7 for code 17, and 0.9 - 0.5 = 0.4 for code 11.
        put_f64(us::match::ram::wing_turn_right.addr, 0.3);
        put_f64(us::match::ram::wing_turn_left.addr, 0.2);
        put_f64(us::match::ram::forward_pass_turn.addr, 0.5);
    }
    uint32_t path_free = 0, support = 0, beyond = 0, planned_pass = 0, roll_b = 0, scaled = 0;
    // 420 lies beyond the 409 that divides near from far goal points in code 14, so the far plan
    // is what a row gets unless it sets another value.
    float goal_z = 420.0f, way_z = 0.0f, way_x = 0.0f;
    std::deque<float> fractions;
};

// A row names what it changes in the common starting state, the draws it scripts, the result, the
// calls after the first ranked opponent and the state to check. All scripts must be used up, so a
// draw that is not made fails the row as well.
TEST_F(PlanExecutorCodes, EachCodeWithItsNeighbours) {
    const us::ball_holder_plan p = plan(0);
    const us::plan_record saved = p.saved_plan();
    struct Row {
        const char* name;
        uint32_t code;
        std::function<void()> setup;
        std::initializer_list<uint32_t> draws;
        uint32_t result;
        Log log;
        std::function<void()> check;
    };
    const auto none = [] {};
    const Row rows[] = {
        {"6 turns towards space", 6, none, {}, 1, {"space"}, none},
        {"6 meets a near blocker it can beat",
         6,
         [&] {
             // With this word at 0, as in the row above, code 6 turns at once and does not probe.
             // Here it probes, the threat hook answers 1, and the blocker at 30 is met with the
             // deep attack.
             put_u16(frame_random, 0x200);
             blocker = fig(1, 4).addr();
             fig(1, 4).ball_distance() = 30.0f;
         },
         {},
         0,
         {"probe", "threat", "deep"},
         [&] { EXPECT_EQ(p.plan_flags() & 0x200000u, 0x200000u); }},
        {"10 alternates",
         10,
         none,
         {},
         0,
         {"stage test", "alternate"},
         [&] { EXPECT_EQ(p.plan_flags() & 0x200000u, 0x200000u); }},
        {"56 at a finished stage",
         56,
         [&] { stage_done = 1; },
         {},
         0,
         {"stage test"},
         [&] { EXPECT_EQ(p.plan_stage(), 4); }},
        {"27 turns to the goal point", 27, none, {}, 1, {"goal point"}, none},
        {"15 without a support direction", 15, none, {}, 1, {"support", "space"}, none},
        {"16 becomes 15 first", 16, none, {}, 1, {"hook", "support", "space"}, [&] { EXPECT_EQ(cur(0).code(), 15); }},
        {"32 follows with 33",
         32,
         none,
         {},
         0,
         {"keep ahead", "shot keeper", "shot line", "saved code", "code 33"},
         none},
        {"34 follows with 31",
         34,
         none,
         {},
         0,
         {"keep ahead", "shot keeper", "shot line", "saved code", "code 31"},
         none},
        {"33 side-steps", 33, none, {2}, 0, {"keep ahead", "side step"}, [&] { EXPECT_EQ(saved.code(), 34); }},
        {"35 feints",
         35,
         none,
         {},
         0,
         {"shot keeper", "shot line", "feint"},
         [&] {
             EXPECT_EQ(saved.code(), 31);
             EXPECT_EQ(saved.speed_factor(), 2.28f);
         }},
        {"36 swerves into 37",
         36,
         none,
         {},
         0,
         {"shot keeper", "shot line", "swerve"},
         [&] { EXPECT_EQ(saved.code(), 37); }},
        {"37 swerves into 31",
         37,
         none,
         {},
         0,
         {"shot keeper", "shot line", "swerve"},
         [&] { EXPECT_EQ(saved.code(), 31); }},
        {"47 runs goalward",
         47,
         none,
         {5},
         0,
         {"shot keeper", "shot line", "bounded point", "note"},
         [&] {
             // Code 48, saved to follow, is one of the codes that go through the drift test.
             EXPECT_EQ(saved.code(), 48);
             EXPECT_EQ(bounded_distance, 35.0f);
             EXPECT_EQ(bounded_angle, 0.0f);
         }},
        {"50 shields",
         50,
         none,
         {3},
         2,
         {"shot keeper"},
         [&] {
             // The shield runs over two codes: 50 sets bit 0x1 in the control flags and saves 51,
             // and 51 takes the bit away again. The next row sets the bit beforehand, so that its
             // absence afterwards is the work of 51.
             EXPECT_EQ(saved.code(), 51);
             EXPECT_EQ(saved.count(), 9);
             EXPECT_EQ(control().flags() & 1u, 1u);
             EXPECT_EQ(f().flags_c4() & 0x100u, 0x100u);
         }},
        {"51 ends the shield",
         51,
         [&] { control().flags() = 1u; },
         {},
         0,
         {"shot keeper", "beyond"},
         [&] {
             EXPECT_EQ(control().flags() & 1u, 0u);
             EXPECT_EQ(cur(0).speed_factor(), 2.28f);
         }},
        {"54 holds a kick", 54, none, {10}, 1, {"side angle", "held kick"}, [&] { EXPECT_EQ(p.kicks_done(), 1); }},
        {"61 with the path blocked", 61, none, {}, 0, {"path free", "hold 60"}, none},
        {"61 with the path free", 61, [&] { path_free = 1; }, {}, 0, {"path free"}, none},
        {"60 with the countdown out",
         60,
         none,
         {},
         0,
         {"path free", "stage test"},
         [&] { EXPECT_EQ(saved.code(), 0); }},
        {"60 restarts the countdown",
         60,
         [&] { put_u16(0x801F34A4, 5); },
         {4},
         0,
         {"path free", "away figure"},
         [&] { EXPECT_EQ(u16(0x801F34A4), 54); }},
        {"62 turns from the midpoint",
         62,
         [&] {
             // With a figure in away_figure code 62 turns from the midpoint. The row above has the
             // word at 0, and there code 60 turns from one figure.
             put_u16(0x801F34A4, 5);
             put_u32(::us::match::ram::away_figure.addr, fig(1, 6).addr());
         },
         {},
         0,
         {"path free", "away midpoint"},
         none},
        {"49 waits for a shot",
         49,
         [&] {
             // Both the first ranked opponent, slot 3, and slot 0 of the same side are placed at
             // 60 from the ball.
             fig(1, 3).ball_distance() = 60.0f;
             fig(1, 0).ball_distance() = 60.0f;
             put_u8(us::match::ram::delay_ranges.addr + 1, 10);
         },
         {4},
         0,
         {"shot keeper", "style bits", "save", "beyond"},
         [&] {
             EXPECT_EQ(saved.code(), 49); // 16 frames to wait, the counter at 1
             EXPECT_EQ(saved.count(), 1);
         }},
        {"26 approaches",
         26,
         [&] { match.side(1).reference_ball_distance() = 100.0f; },
         {5},
         8,
         {"steps"},
         [&] {
             EXPECT_EQ(p.plan_steps(), 7);
             EXPECT_EQ(p.plan_flags() & 0x20u, 0x20u);
         }},
        {"4 without a partner",
         4,
         [&] { p.plan_partner() = 0u; },
         {},
         8,
         {"wrap"},
         [&] { EXPECT_EQ(p.plan_steps(), 19); }},
        {"4 with one",
         4,
         none,
         {},
         8,
         {"reception", "steps"},
         [&] {
             // Code 4 accepts a partner word of 0, unlike code 5, which ends the program; the row
             // above then gets 19 steps. With a partner the steps come from the hook and the
             // direction is his ball bearing.
             EXPECT_EQ(p.plan_steps(), 7);
             EXPECT_EQ(f().direction(), 0.7f);
         }},
        {"1 passes to the planned receiver",
         1,
         [&] { planned_pass = 0x10004u; },
         {},
         0x10004,
         {"planned pass"},
         none},
        {"1 without a pass asks the receiver plan",
         1,
         [&] { planned_pass = 0x10000u; },
         {},
         0x4000,
         {"planned pass", "receiver", "mode 0"},
         none},
        {"9 without a blocker", 9, none, {}, 0, {"probe"}, [&] { EXPECT_EQ(saved.code(), 99); }},
        {"9 dodges with the angle bent",
         9,
         [&] {
             // At depth 343 a linear draw decides on the bend, and the 1 scripted here brings it
             // about. The distance is 15 plus the draw: 3 gives 18 here and 9 gives 24 in the next
             // row.
             blocker = fig(1, 4).addr();
             match.side(0).ball_forward_z() = 343;
             match.the_ball().pos_x() = -199.5f;
             script_lcg({1});
         },
         {3},
         0,
         {"probe", "escape", "wrap", "lcg", "bend", "bounded point", "beyond"},
         [&] {
             EXPECT_EQ(bounded_distance, 18.0f);
             EXPECT_EQ(bounded_angle, 2.0f);
             EXPECT_EQ(f().flags_c8() & 0x8u, 0x8u);
             EXPECT_EQ(saved.code(), 31);
             EXPECT_EQ(saved.flags(), 0u);
             EXPECT_EQ(saved.speed_factor(), 2.28f);
             EXPECT_EQ(p.plan_flags_2() & 0x8u, 0x8u);
         }},
        {"9 dodges straight at the attacking third's edge, fast beyond the side limits",
         9,
         [&] {
             // At 344 no linear draw is made and the angle stays the 1.0 of the escape. Beyond the
             // side limits the saved speed factor is the figure's top speed with the ball instead
             // of 2.28.
             blocker = fig(1, 4).addr();
             match.side(0).ball_forward_z() = 344;
             beyond = 1;
             f().top_speed_with_ball() = 3.3f;
         },
         {9},
         0,
         {"probe", "escape", "wrap", "bounded point", "beyond"},
         [&] {
             EXPECT_EQ(bounded_distance, 24.0f);
             EXPECT_EQ(bounded_angle, 1.0f);
             EXPECT_EQ(saved.speed_factor(), 3.3f);
         }},
        {"9 no bend when the linear draw's low bits are 0",
         9,
         [&] {
             // 4 is not 0 but its two low bits are, so the angle stays as it was. A test of the
             // whole value would bend it.
             blocker = fig(1, 4).addr();
             match.side(0).ball_forward_z() = 101;
             script_lcg({4});
         },
         {0},
         0,
         {"probe", "escape", "wrap", "lcg", "bounded point", "beyond"},
         [&] { EXPECT_EQ(bounded_angle, 1.0f); }},
        {"11 runs to the partner with a swaying turn",
         11,
         [&] {
             // When roll b fails, the point asked for is the partner's own position. The two
             // random floats scale the same range with opposite signs, so the target is 0.4 +
             // 0.5759587 * (0.5 - 0.25), about 0.544.
             place_forward(0, 7, 100.0f, 200.0f);
             fractions = {0.5f, 0.25f};
         },
         {3},
         1,
         {"roll b", "way", "steps", "random float", "random float", "wrap"},
         [&] {
             EXPECT_EQ(way_z, 200.0f);
             EXPECT_EQ(way_x, 100.0f);
             EXPECT_EQ(f().direction(), 0.9f);
             EXPECT_EQ(f().control_flags() & 0x4, 0x4);
             EXPECT_EQ(p.plan_steps(), 7);
             EXPECT_EQ(p.plan_flags(), 0x1u);
             EXPECT_EQ(p.plan_flags_2() & 0x8u, 0x8u);
             EXPECT_FLOAT_EQ(p.turn_target(), 0.9f - 0.5f + 0.5759587f * 0.5f - 0.5759587f * 0.25f);
             EXPECT_EQ(p.turn_count(), 5);
         }},
        {"11 runs 60 ahead of a wide partner, capped at 409",
         11,
         [&] {
             // 380 + 60 = 440 is past the cap, so z becomes 409 while x stays the partner's -300.
             // This way uses two draws and no random float, which leaves the target at 0.9 - 0.5.
             place_forward(0, 7, -300.0f, 380.0f);
             roll_b = 1;
         },
         {1, 2},
         1,
         {"roll b", "way", "steps", "wrap"},
         [&] {
             EXPECT_EQ(way_z, 409.0f);
             EXPECT_EQ(way_x, -300.0f);
             EXPECT_EQ(p.plan_flags(), 0x11u);
             EXPECT_FLOAT_EQ(p.turn_target(), 0.4f);
             EXPECT_EQ(p.turn_count(), 6);
         }},
        {"14 turns to a far goal point",
         14,
         [&] {
             // Bits 0x1 and 0x10 start out set and must go: the flags end as 0x800 alone.
             p.plan_flags() = 0x11u;
             fractions = {0.25f};
         },
         {},
         4,
         {"random goal", "random float", "turn plan", "plan 9"},
         [&] {
             EXPECT_EQ(p.plan_flags(), 0x800u);
             EXPECT_EQ(p.plan_flags_2() & 0x8u, 0x8u);
             EXPECT_FLOAT_EQ(p.turn_rate(), 0.08726646f); // clamped up from 0.0415
         }},
        {"14 turns to a goal point within 409",
         14,
         [&] {
             // Counts as within 409 in spite of its fraction, which fits a cut to the integer
             // -409. The rate 0.16580628 * 0.75 is about 0.124, above the lower limit of the row
             // before, and so stays unclamped.
             goal_z = -409.9f;
             fractions = {0.75f};
         },
         {},
         4,
         {"random goal", "random float", "turn plan", "plan 5"},
         [&] { EXPECT_FLOAT_EQ(p.turn_rate(), 0.16580628f * 0.75f); }},
        {"17 runs down the wing ahead of the partner",
         17,
         [&] { place_forward(0, 7, -100.0f, 200.0f); },
         {2},
         1,
         {"way", "steps", "step angle", "wrap", "wrap"},
         [&] {
             // The point is 50 ahead of the partner's 200, on the wing at his side of the pitch.
             // The target adds the turn, 0.9 + 0.3, while the direction takes the step angle off,
             // 0.9 - 0.1.
             EXPECT_EQ(way_z, 250.0f);
             EXPECT_EQ(way_x, -251.0f);
             EXPECT_EQ(p.plan_flags(), 0x11u);
             EXPECT_EQ(p.plan_flags_2() & 0x8u, 0x8u);
             EXPECT_EQ(f().control_flags() & 0x4, 0x4);
             EXPECT_EQ(p.plan_steps(), 7);
             EXPECT_EQ(p.turn_count(), 6);
             EXPECT_FLOAT_EQ(p.turn_target(), 1.2f);
             EXPECT_FLOAT_EQ(f().direction(), 0.8f);
         }},
        {"17 deep in its own half turns the other way",
         17,
         [&] {
             place_forward(0, 7, -100.0f, 50.0f);
             place_forward(0, 9, -20.0f, 100.0f);
             match.side(0).ball_forward_z() = -151;
         },
         {2},
         1,
         {"way", "steps", "step angle", "wrap", "wrap"},
         [&] {
             // 140 is 40 ahead of the holder's 100 and not 50 ahead of the partner's 50, and the
             // wing is the opposite one. Both signs turn round: the target is 0.9 - 0.2 and the
             // direction 0.9 + 0.1. The same draw of 2 gives a count of 3 here and 6 above.
             EXPECT_EQ(way_z, 140.0f);
             EXPECT_EQ(way_x, 251.0f);
             EXPECT_EQ(p.turn_count(), 3);
             EXPECT_FLOAT_EQ(p.turn_target(), 0.7f);
             EXPECT_FLOAT_EQ(f().direction(), 1.0f);
         }},
        {"25 without a support figure runs on the ball",
         25,
         [&] { p.plan_flags() = 0x10003u; },
         {3},
         8,
         {"support", "goal side", "run turn"},
         [&] {
             // The result 8 and the run turn are those of code 24. The bits set beforehand are all
             // gone, and the draw of 3 becomes the number of steps.
             EXPECT_EQ(p.plan_flags(), 0u);
             EXPECT_EQ(p.plan_steps(), 3);
         }},
        {"25 with support inside the rectangle aims at the goal",
         25,
         [&] {
             support = fig(0, 8).addr();
             // The support figure stands at 50, 50, well inside bounds of 1000 either way. The
             // reset has left this rectangle at zeros, so the row has to widen it.
             match.write_floats(us::match::ram::support_rect_plus_z, {1000.0f, -1000.0f, 1000.0f, -1000.0f});
             fractions = {0.75f};
         },
         {},
         4,
         {"support", "random goal", "random float"},
         [&] {
             EXPECT_EQ(p.plan_flags(), 0x800u);
             EXPECT_EQ(p.plan_flags_2() & 0x8u, 0x8u);
             EXPECT_FLOAT_EQ(p.turn_rate(), 0.21816616f * 0.75f);
         }},
        {"25 with support outside and a low rating turns towards space",
         25,
         [&] {
             support = fig(0, 8).addr();
             // 0x5A00 >> 9 is 45, and the low five bits of that are 13. With the draw of 10 the
             // bar is 23, so a scaled rating of 22 falls short.
             match.side(0).timing_bits() = 0x5A00; // 13 from bits 9-13
             scaled = 22;
         },
         {10},
         1,
         {"support", "scale", "space"},
         none},
        {"25 with support outside and a rating at the bar runs on the ball",
         25,
         [&] {
             support = fig(0, 8).addr();
             match.side(0).timing_bits() = 0x5A00;
             // Equal to the bar of 13 + 10, which is enough. The second draw, 3, then becomes the
             // steps.
             scaled = 23;
         },
         {10, 3},
         8,
         {"support", "scale", "goal side", "run turn"},
         [&] { EXPECT_EQ(p.plan_steps(), 3); }},
        {"46 keeps pressing with the ball 11 away",
         46,
         [&] {
             // Pressing goes on with request bit 0x4000 set and the ball at 11 or more. The next
             // two rows take away one of these conditions each, and both dribble on.
             f().ball_distance() = 11.0f;
             f().request_flags() = 0x4000;
         },
         {},
         0,
         {"shot keeper", "shot line"},
         [&] {
             EXPECT_EQ(saved.code(), 46);
             EXPECT_EQ(saved.flags(), 0u);
             EXPECT_EQ(saved.speed_factor(), 2.28f);
             EXPECT_EQ(p.kicks_done(), 0);
         }},
        {"46 with the ball closer dribbles on",
         46,
         [&] {
             // The run on keeps the start angle 1.5 as its direction. The count is 16 plus the
             // draw, 24 with 8 here and 16 with 0 in the last row, and kicks_done goes up, which
             // it does not while pressing.
             f().ball_distance() = 10.9f;
             f().request_flags() = 0x4000;
             p.move_start_angle() = 1.5f;
         },
         {8},
         0,
         {"shot keeper", "shot line", "bounded point", "beyond"},
         [&] {
             EXPECT_EQ(saved.code(), 31);
             EXPECT_EQ(saved.flags(), 0u);
             EXPECT_EQ(bounded_distance, 60.0f);
             EXPECT_EQ(bounded_angle, 1.5f);
             EXPECT_EQ(saved.count(), 24);
             EXPECT_EQ(saved.speed_factor(), 2.28f);
             EXPECT_EQ(p.kicks_done(), 1);
         }},
        {"46 without the press request dribbles on, fast beyond the side limits",
         46,
         [&] {
             f().ball_distance() = 20.0f;
             beyond = 1;
             f().top_speed_with_ball() = 3.3f;
         },
         {0},
         0,
         {"shot keeper", "shot line", "bounded point", "beyond"},
         [&] {
             EXPECT_EQ(saved.code(), 31);
             EXPECT_EQ(saved.count(), 16);
             EXPECT_EQ(saved.speed_factor(), 3.3f);
         }},
    };
    fig(0, 7).ball_bearing() = 0.7f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows write to shared records, so the common starting state is set up again for each.
        // What a row's check relies on being 0 has to be put back here as well.
        p.plan_flags() = 0u;
        p.plan_partner() = fig(0, 7).addr();
        p.kicks_done() = 0;
        p.plan_stage() = 0;
        // 99 is a marker: a row that still finds it afterwards shows that no code was saved, as
        // for code 9 without a blocker.
        saved.code() = 99;
        control().flags() = 0u;
        put_u16(frame_random, 0);
        put_u16(::us::match::ram::dribble_counter.addr, 0);
        put_u16(0x801F34A4, 0);
        put_u32(::us::match::ram::away_figure.addr, 0);
        blocker = 0;
        path_free = stage_done = support = beyond = planned_pass = roll_b = scaled = 0;
        goal_z = 420.0f;
        p.plan_flags_2() = 0u;
        p.turn_count() = 0;
        p.turn_target() = 0.0f;
        p.turn_rate() = 0.0f;
        // A value other than 0, so that a row expecting 0 sees an actual write.
        saved.flags() = 0x1234u;
        saved.count() = 0;
        saved.speed_factor() = 0.0f;
        f().control_flags() = 0;
        f().flags_c8() = 0u;
        f().request_flags() = 0;
        f().ball_distance() = 0.0f;
        place_forward(0, 7, 0.0f, 0.0f);
        place_forward(0, 8, 50.0f, 50.0f);
        place_forward(0, 9, 20.0f, 100.0f);
        fig(1, 0).control_flags() = 0;
        match.side(0).ball_forward_z() = 0;
        match.side(0).timing_bits() = 0;
        match.side(1).reference_ball_distance() = 100.0f;
        match.the_ball().pos_x() = 0.0f;
        // Side 0 attacks +z and has to use this rectangle. It starts out at zeros while the other
        // one covers the whole pitch, so mixing them up would put the support figure inside in the
        // rows that want it outside.
        match.write_floats(us::match::ram::support_rect_plus_z, {0.0f, 0.0f, 0.0f, 0.0f});
        match.write_floats(us::match::ram::support_rect_minus_z, {1000.0f, -1000.0f, 1000.0f, -1000.0f});
        // Has to come after the reset, which would otherwise undo it, and before the run that
        // reads its values.
        row.setup();
        match.script_draws(row.draws);
        EXPECT_EQ(exec(row.code), row.result);
        Log expected{"first"};
        expected.insert(expected.end(), row.log.begin(), row.log.end());
        EXPECT_EQ(calls.take(), expected);
        EXPECT_EQ(match.draws_left(), 0u);
        // Unlike the table in ResultWordsAndEffects, each row here gives at least the empty
        // lambda, so the call needs no test for an empty function.
        row.check();
        // A value left in either script would be taken by the next row, so both are checked for
        // each row and not once at the end.
        EXPECT_TRUE(lcg_values.empty());
        EXPECT_TRUE(fractions.empty());
    }
}

// A wait goes on by setting plan 42 or 43 and otherwise ends. Code 42 goes on while the counter is
// below the draw, flag 0x100000 is clear and there is room ahead of the partner: 400 - 200 = 200
// is enough, 240 - 200 = 40 is not. Code 43 goes on even when late, as long as the partner is
// nearer than 60.
TEST_F(PlanExecutor, TheReceiverWaits) {
    logged(fn::set_receiver_plan_42, "plan 42");
    logged(fn::set_receiver_plan_43, "plan 43");
    const us::match_figure mate = fig(0, 7);
    place_forward(0, 7, 0.0f, 200.0f);
    match.side(1).last_defender_z() = -400; // 200 of room ahead of the partner
    struct Row {
        const char* name;
        uint32_t code;
        uint16_t counter;
        uint32_t draw;
        uint32_t flags;
        float mate_distance;
        int16_t line;
        Log log;
        // When the wait ends, code 42 clears the copy of the held word and code 43 leaves 0x10 in
        // it; while it goes on, the 0x30 is untouched.
        uint16_t held_copy;
    };
    const Row rows[] = {
        {"42 early", 42, 0, 30, 0, 100.0f, -400, {"plan 42"}, 0x30},
        {"42 late", 42, 30, 30, 0, 100.0f, -400, {}, 0},
        {"42 after a close challenge", 42, 0, 30, 0x100000, 100.0f, -400, {}, 0},
        {"42 with no room", 42, 0, 30, 0, 100.0f, -240, {}, 0},
        {"43 late but the partner near", 43, 30, 30, 0, 59.0f, -400, {"plan 43"}, 0x30},
        {"43 late", 43, 30, 30, 0, 60.0f, -400, {}, 0x10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        put_u16(::us::match::ram::dribble_counter.addr, row.counter);
        plan(0).plan_partner() = mate.addr();
        plan(0).plan_flags() = row.flags;
        mate.ball_distance() = row.mate_distance;
        match.side(1).last_defender_z() = row.line;
        control().gestures() = 0;
        control().held() = 0x30;
        control().held_copy() = 0x30;
        match.script_draws({row.draw});
        EXPECT_EQ(exec(row.code), 0u);
        Log expected{"first"};
        expected.insert(expected.end(), row.log.begin(), row.log.end());
        EXPECT_EQ(calls.take(), expected);
        // The counter goes up on every run, including the one that ends the wait.
        EXPECT_EQ(u16(::us::match::ram::dribble_counter.addr), row.counter + 1);
        const bool planned = !row.log.empty();
        // Whether the wait goes on is read off the expected log. Ending it raises gesture 0x10 and
        // empties the held word; going on leaves both alone.
        EXPECT_EQ(control().gestures(), planned ? 0 : 0x10);
        EXPECT_EQ(control().held(), planned ? 0x30 : 0);
        EXPECT_EQ(control().held_copy(), row.held_copy);
    }
}
