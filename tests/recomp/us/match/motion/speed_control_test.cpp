// Running speed: set, reduced, predicted, accelerated and braked frame by frame, and the trial
// search for the step count of a run, checked against a brute-force search of the trials.
#include <gtest/gtest.h>

#include <vector>

#include "motion_test.hpp"
#include "../../rom_table_routines.hpp"
#include "us_common/match.hpp"

namespace {

using namespace motion_test;

class SpeedControl : public MotionTest {
protected:
    static constexpr uint32_t side = 0, slot = 8;
    static constexpr uint32_t pair = scratch;
    static constexpr uint32_t record = scratch + 0x10;

    us::match_figure fig() const { return match.fig(side, slot); }
    uint32_t figure() const { return MatchState::figure(side, slot); }
    float speed() const { return f32(fig().speed().addr()); }
    float heading() const { return f32(fig().heading().addr()); }
    uint32_t flags() const { return u32(fig().flags_c4().addr()); }
    void set_speed(float v) { put_f32(fig().speed().addr(), v); }
    void set_heading(float v) { put_f32(fig().heading().addr(), v); }

    // The velocity set_velocity_from_heading gives for the figure's speed and heading.
    void expect_velocity(float s, float h) {
        EXPECT_EQ(f32(fig().vel_x().addr()), s * console_sin(h));
        EXPECT_EQ(f32(fig().vel_z().addr()), s * console_cos(h));
    }
};

TEST_F(SpeedControl, SetStopReduceAndPredict) {
    run(fn::set_velocity_from_heading, figure(), 2.5f, 0.8f);
    EXPECT_EQ(speed(), 2.5f);
    EXPECT_EQ(heading(), 0.8f);
    expect_velocity(2.5f, 0.8f);

    match.place(side, slot, 10.0f, 20.0f);
    run(fn::predict_position_along_heading, figure(), 0.0f, pair);
    EXPECT_EQ(f32(pair), 20.0f);
    EXPECT_EQ(f32(pair + 4), 10.0f);
    run(fn::predict_position_along_heading, figure(), 4.0f, pair);
    EXPECT_EQ(f32(pair), 20.0f + 10.0f * console_cos(0.8f));
    EXPECT_EQ(f32(pair + 4), 10.0f + 10.0f * console_sin(0.8f));

    struct Row {
        float before, amount, after;
        uint32_t stopped;
    };
    for (const Row& row : {Row{2.5f, 1.0f, 1.5f, 0}, Row{1.5f, 1.5f, 0.0f, 0}, Row{1.0f, 1.25f, 0.0f, 1}}) {
        set_speed(row.before);
        EXPECT_EQ(run(fn::reduce_speed, figure(), row.amount), row.stopped);
        EXPECT_EQ(speed(), row.after);
    }
    // reduce_speed leaves the velocity; stopping clears both.
    expect_velocity(2.5f, 0.8f);
    run(fn::stop_horizontal_motion, figure());
    EXPECT_EQ(speed(), 0.0f);
    EXPECT_EQ(f32(fig().vel_x().addr()), 0.0f);
    EXPECT_EQ(f32(fig().vel_z().addr()), 0.0f);
    EXPECT_EQ(heading(), 0.8f);
}

TEST_F(SpeedControl, AccelerateToTopThenBrake) {
    set_heading(2.0f);
    // An acceleration above the top speed reaches it in one call and starts braking.
    set_speed(0.0f);
    run(fn::accelerate_then_brake, figure(), 1.0f, 2.0f);
    EXPECT_EQ(speed(), 1.0f);
    EXPECT_EQ(flags() & 0x2, 0x2u);
    expect_velocity(1.0f, 2.0f);

    // Braking from 1: (20 - 1) x 0.006 = 0.114 off, then a little more each call.
    run(fn::accelerate_then_brake, figure(), 1.0f, 2.0f);
    EXPECT_EQ(speed(), 1.0f - (20.0f - 1.0f) * 0.006f);
    EXPECT_NEAR(speed(), 0.886, 1e-6);
    float s = speed();
    int calls = 1;
    while (speed() > 0.0f) {
        run(fn::accelerate_then_brake, figure(), 1.0f, 2.0f);
        const float b = (20.0f - s) * 0.006f;
        s = s > b ? s - b : 0.0f;
        ASSERT_EQ(speed(), s);
        expect_velocity(s, 2.0f);
        ASSERT_LT(++calls, 20);
    }
    EXPECT_EQ(calls, 9); // 0.886, 0.773, ..., 0.122, 0.009, then at or below its braking step
    EXPECT_EQ(flags() & 0x2, 0x2u);

    // Frame by frame up to the top: the last step is cut to it.
    put_u32(fig().flags_c4().addr(), 0x100);
    std::vector<float> speeds;
    for (int frame = 0; frame < 4; frame++) {
        run(fn::accelerate_then_brake, figure(), 1.0f, 0.3f);
        speeds.push_back(speed());
    }
    EXPECT_EQ(speeds, (std::vector<float>{0.3f, 0.3f + 0.3f, 0.3f + 0.3f + 0.3f, 1.0f}));
    EXPECT_EQ(flags(), 0x102u);
}

class RunTrials : public SpeedControl {
protected:
    RunTrials() {
        // The last toucher walks away up the pitch; the figure starts 5 behind it, faster.
        match.place(1, 4, 10.0f, 5.0f);
        const us::match_figure toucher = match.fig(1, 4);
        put_f32(toucher.speed().addr(), 0.2f);
        put_f32(toucher.heading().addr(), 0.0f);
        put_u32(match.the_ball().last_touch().addr(), MatchState::figure(1, 4));
        match.place(side, slot, 10.0f, 0.0f);
        set_speed(1.0f);
        set_heading(0.4f);
        put_u32(fig().flags_c4().addr(), 0x1);
    }
};

TEST_F(RunTrials, BestStepCountMatchesABruteForceSearchAndRestoresTheFigure) {
    const float top = 1.6f, acc = 0.15f;
    // The brute force: each count tried from the same start, the first smallest distance wins.
    uint32_t best = 0;
    float best_distance = 0.0f;
    for (uint32_t n = 1; n <= 14; n++) {
        match.place(side, slot, 10.0f, 0.0f);
        set_speed(1.0f);
        put_u32(fig().flags_c4().addr(), 0x1);
        run(fn::simulate_run_to_last_toucher, figure(), top, acc, record, n);
        EXPECT_EQ(u16(record), n);
        const float d = f32(record + 4);
        if (n == 1 || d < best_distance) {
            best = n;
            best_distance = d;
        }
    }
    ASSERT_GT(best, 1u);
    ASSERT_LT(best, 14u);

    match.place(side, slot, 10.0f, 0.0f);
    set_speed(1.0f);
    set_heading(0.4f);
    put_u32(fig().flags_c4().addr(), 0x1);
    EXPECT_EQ(run(fn::find_best_run_step_count, figure(), top, acc, fn::simulate_run_to_last_toucher.addr.vram), best);
    EXPECT_EQ(f32(fig().pos_x().addr()), 10.0f);
    EXPECT_EQ(f32(fig().pos_z().addr()), 0.0f);
    EXPECT_EQ(speed(), 1.0f);
    EXPECT_EQ(heading(), 0.4f);
    EXPECT_EQ(flags(), 0x1u);
    expect_velocity(1.0f, 0.4f);
}

TEST_F(RunTrials, EachTrialStartsFromTheSavedSpeedPlaceAndAClearBrakingFlag) {
    // A trial that runs the figure off, sets the braking flag and scores its count.
    const float distances[14] = {9, 8, 7, 3, 5, 3, 9, 9, 9, 9, 9, 9, 2.5f, 4};
    std::vector<uint32_t> seen_flags;
    support::RoutineStub trial(recomp::fn_addr{0xC0105100}, [&](uint8_t* mem, recomp_context* ctx) {
        const auto [f, t, a, rec, n] = recomp::read_args<uint32_t, float, float, uint32_t, uint32_t>(mem, ctx);
        const us::match_figure fig(mem, f, "trial");
        EXPECT_EQ(t, 1.5f);
        EXPECT_EQ(a, 0.25f);
        EXPECT_EQ(fig.speed().get(), 1.0f);
        EXPECT_EQ(fig.pos_x().get(), 10.0f);
        EXPECT_EQ(fig.pos_z().get(), 0.0f);
        seen_flags.push_back(fig.flags_c4());
        fig.speed() = 9.0f;
        fig.pos_x() = 100.0f;
        fig.pos_z() = -100.0f;
        fig.heading() = 3.0f;
        fig.flags_c4() |= 0x2;
        recomp::store_u16(mem, rec, static_cast<uint16_t>(n));
        recomp::store_f32(mem, rec + 4, distances[n - 1]);
    });
    EXPECT_EQ(run(fn::find_best_run_step_count, figure(), 1.5f, 0.25f, 0xC0105100u), 13u);
    EXPECT_EQ(trial.call_count(), 14u);
    EXPECT_EQ(seen_flags, std::vector<uint32_t>(14, 0x1));
    EXPECT_EQ(heading(), 0.4f);
    EXPECT_EQ(speed(), 1.0f);
    expect_velocity(1.0f, 0.4f);

    // Equal distances: the smaller count, as the stable sort leaves it first.
    support::RoutineStub level(recomp::fn_addr{0xC0105104}, [&](uint8_t* mem, recomp_context* ctx) {
        const auto [f, t, a, rec, n] = recomp::read_args<uint32_t, float, float, uint32_t, uint32_t>(mem, ctx);
        recomp::store_u16(mem, rec, static_cast<uint16_t>(n));
        recomp::store_f32(mem, rec + 4, n == 4 || n == 6 ? 1.0f : 2.0f);
    });
    EXPECT_EQ(run(fn::find_best_run_step_count, figure(), 1.5f, 0.25f, 0xC0105104u), 4u);

    EXPECT_FATAL(run(fn::find_best_run_step_count, figure(), 1.5f, 0.25f, 0xC0105108u), 1, "find_best_run_step_count");
}

// A trial routine a translated caller names by an address of a loaded section where no native
// routine stands: translated from the ROM, it scores every count (5 steps best); zeros up to a
// registered routine, or an address no section holds, end naming the trial address.
TEST_F(RunTrials, ATrialOnlyTheRomHoldsIsTranslatedAndScoresEveryCount) {
    const us_test::RomTableRoutines rom_routines(rdram);
    set_speed(1.0f);
    set_heading(0.4f);
    EXPECT_EQ(run(fn::find_best_run_step_count, figure(), 1.5f, 0.25f, rom_routines.symbol("rom_trial_nearest_five")),
              5u);
    EXPECT_EQ(heading(), 0.4f);
    EXPECT_EQ(speed(), 1.0f);
    for (const uint32_t trial : {rom_routines.zeros_before_a_routine(), us_test::RomTableRoutines::nowhere}) {
        char expected[80];
        std::snprintf(expected, sizeof expected, "no routine is loaded at the trial address 0x%08X\n", trial);
        EXPECT_FATAL(run(fn::find_best_run_step_count, figure(), 1.5f, 0.25f, trial), 1, expected);
    }
}

TEST_F(RunTrials, TrialRoutines) {
    // A trial of no steps still runs the figure one step, towards where the toucher is now.
    run(fn::simulate_run_to_last_toucher, figure(), 1.6f, 0.15f, record, 0);
    const float h = run<float>(fn::get_angle_to_point, 0.0f, 10.0f, 5.0f, 10.0f);
    EXPECT_EQ(heading(), h);
    EXPECT_EQ(speed(), 1.15f);
    EXPECT_EQ(f32(fig().pos_x().addr()), 10.0f + 1.15f * console_sin(h));
    EXPECT_EQ(f32(fig().pos_z().addr()), 0.0f + 1.15f * console_cos(h));
    EXPECT_EQ(u16(record), 0u);
    EXPECT_EQ(f32(record + 4),
              run<float>(fn::get_distance_2d, f32(fig().pos_z().addr()), f32(fig().pos_x().addr()), 5.0f, 10.0f));

    // To a step of the ball path: the turn slows the figure first, then n steps.
    support::RoutineStub slow_down(fn::scale_speed_by_turn_cosine, [](uint8_t* mem, recomp_context* ctx) {
        const auto [f, angle] = recomp::read_args<uint32_t, float>(mem, ctx);
        (void)angle;
        recomp::store_f32(mem, f + 0x0C, 0.25f);
    });
    const uint32_t step7 = us::ram::ball_path_table.addr + 12 * 7;
    put_f32(step7, 40.0f);     // x
    put_f32(step7 + 8, 80.0f); // z
    match.place(side, slot, 10.0f, 0.0f);
    put_f32(fig().facing().addr(), 0.1f);
    put_u32(fig().flags_c4().addr(), 0);
    run(fn::simulate_run_to_ball_path_step, figure(), 1.6f, 0.15f, record, 7);
    const float a = run<float>(fn::get_angle_to_point, 0.0f, 10.0f, 80.0f, 40.0f);
    ASSERT_EQ(slow_down.call_count(), 1u);
    EXPECT_EQ(slow_down.calls()[0].arg(0), figure());
    EXPECT_EQ((slow_down.calls()[0].args<uint32_t, float>()),
              std::make_tuple(figure(), run<float>(fn::get_wrapped_angle_difference, 0.1f, a)));
    EXPECT_EQ(heading(), a);
    float s = 0.25f, x = 10.0f, z = 0.0f;
    for (int i = 0; i < 7; i++) {
        s += 0.15f;
        if (s > 1.6f) {
            s = 1.6f;
        }
        x += s * console_sin(a);
        z += s * console_cos(a);
    }
    EXPECT_EQ(speed(), s);
    EXPECT_EQ(f32(fig().pos_x().addr()), x);
    EXPECT_EQ(f32(fig().pos_z().addr()), z);
    EXPECT_EQ(u16(record), 7u);
    EXPECT_EQ(f32(record + 4),
              run<float>(fn::get_distance_2d, z + 6.0f * console_cos(a), x + 6.0f * console_sin(a), 80.0f, 40.0f));

    EXPECT_FATAL(run(fn::simulate_run_to_ball_path_step, figure(), 1.6f, 0.15f, record, 60), 1,
                 "simulate_run_to_ball_path_step");
}

} // namespace
