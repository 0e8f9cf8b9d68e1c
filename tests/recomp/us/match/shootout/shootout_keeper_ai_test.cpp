// The computer goalkeeper on a scripted generator: its sideways bursts and their bounds, its
// response at the kick by level (the draws in their fixed order), and its reaction time.
#include "shootout_set_test.hpp"

namespace {

using namespace shootout_set_test;

class ComputerKeeper : public ShootoutSet {
protected:
    ComputerKeeper() {
        const aim_block a = keeper().aim();
        a.lateral_limit() = 30.0f;
        a.highest_y() = 24.0f;
        a.lowest_y() = 2.0f;
        a.reach_half_height() = 3.0f;
        const aim_mover m = keeper().keeper_mover();
        m.precision() = 0.5f;
        m.speed() = 2.0f;
        m.ramp(0) = 0.5f;
        m.ramp(1) = 0.1f;
        kicker().aim().aim_x() = 20.0f;
        kicker().aim().aim_y() = 10.0f;
    }
    shootout_actor keeper() const { return state().keeper(); }
    shootout_actor kicker() const { return state().kicker(); }
    aim_mover mover() const { return keeper().keeper_mover(); }
    void frame() { run(fn::run_computer_keeper, shootout_state::addr_in_ram); }
    // The direction of the current burst: 0 for none, 1 for steps that raise the sideways count, 2
    // for steps that lower it.
    uint8_t shuffle_side() const { return u8(0x80275EDA); }
};

// The draw lists are consumed in order, so their length shows which branch ran. Reading the shot
// scaled by 0.5 turns (20, 10) into (10, 5). A change of steering leaves the target at zero and
// alters speed and ramps instead, for example speed 2 to 2.5 and the first ramp 0.5 to 0.75.
TEST_F(ComputerKeeper, ResponseAtTheKickByLevel) {
    struct response_case {
        const char* what;
        int8_t level;
        std::vector<uint32_t> draws;
        float target_x, target_y;
        bool aim_jumps;
        float speed, ramp0, ramp1;
    };
    const response_case cases[] = {
        {"level 0 takes the aim kept at the run-up", 0, {}, 5.0f, 8.0f, true, 2.0f, 0.5f, 0.1f},
        {"reads the shot, scaled by the precision", 3, {2, 7, 7, 10, 100}, 10.0f, 5.0f, true, 2.0f, 0.5f, 0.1f},
        {"reads the shot exactly", 3, {0, 10, 20}, 20.0f, 10.0f, true, 2.0f, 0.5f, 0.1f},
        {"level 4 draws modulo 86", 4, {0, 90, 100}, 10.0f, 5.0f, true, 2.0f, 0.5f, 0.1f},
        {"guesses", 3, {0, 50, 10, 20000, 7500}, 10.0f, 18.0f, false, 2.0f, 0.5f, 0.1f},
        {"changes its steering", 3, {0, 50, 60, 0, 100, 40}, 0.0f, 0.0f, false, 2.5f, 0.75f, 0.1f},
        {"steering the other way", 1, {0, 50, 60, 90, 10, 70}, 0.0f, 0.0f, false, 1.5f, 0.75f, 0.75f},
    };
    for (const response_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Speed and ramps are restored because the steering cases overwrite them, and the zeroed
        // targets and aim make an untouched value recognisable.
        const aim_mover m = mover();
        m.speed() = 2.0f;
        m.ramp(0) = 0.5f;
        m.ramp(1) = 0.1f;
        m.target(0) = 0.0f;
        m.target(1) = 0.0f;
        keeper().aim().aim_x() = 0.0f;
        keeper().aim().aim_y() = 0.0f;
        kicker().frames().kept_aim(0) = 5.0f;
        kicker().frames().kept_aim(1) = 8.0f;
        state().skill_level() = c.level;
        state().flags() = shootout_state::kick_running | shootout_state::ball_kicked;
        state().ball().flight_steps() = 40;
        draws.assign(c.draws.begin(), c.draws.end());
        frame();
        EXPECT_TRUE(draws.empty());
        EXPECT_FLOAT_EQ(m.target(0), c.target_x);
        EXPECT_FLOAT_EQ(m.target(1), c.target_y);
        // Reading the shot moves the aim onto the target at once, whereas a guess sets the target
        // and leaves the aim where it was.
        EXPECT_FLOAT_EQ(keeper().aim().aim_x(), c.aim_jumps ? c.target_x : 0.0f);
        EXPECT_FLOAT_EQ(keeper().aim().aim_y(), c.aim_jumps ? c.target_y : 0.0f);
        EXPECT_FLOAT_EQ(m.speed(), c.speed);
        EXPECT_FLOAT_EQ(m.ramp(0), c.ramp0);
        EXPECT_FLOAT_EQ(m.ramp(1), c.ramp1);
        EXPECT_EQ(m.timer(), 20) << "40 steps x (1 - 0.5)";
        // The flag is consumed by the response, so one kick is answered once.
        EXPECT_EQ(state().flags() & shootout_state::ball_kicked, 0);
    }
}

// 99 steps x (1 - 0.99) is just under one and is cut to 0, so no waiting is left when the ball
// starts to move. After the press the timer rests at -1, which marks the dive as done.
TEST_F(ComputerKeeper, ThePreciseKeeperDivesOnTheFirstMovingFrameAndOnce) {
    strict = false;
    mover().precision() = 0.99f;
    state().skill_level() = 0;
    state().flags() = shootout_state::kick_running | shootout_state::ball_kicked;
    state().ball().flight_steps() = 99;
    frame();
    EXPECT_EQ(mover().timer(), 0);
    state().ball().flags() = shootout_ball::moving;
    frame();
    EXPECT_EQ(keeper().pressed() & 0x8000, 0x8000);
    EXPECT_EQ(mover().timer(), -1);
    // Cleared by hand, so that a second press in the next five frames would be seen.
    keeper().pressed() = 0;
    for (int i = 0; i < 5; i++) {
        frame();
    }
    EXPECT_EQ(keeper().pressed() & 0x8000, 0) << "pressed once";
    EXPECT_EQ(mover().timer(), -1);
}

// A count of 3 leads to the press on the third unpaused frame. The paused frame before it must
// leave the count alone, although the ball is already marked as moving.
TEST_F(ComputerKeeper, TheReactionTimeRunsWhileTheBallFliesAndWaitsWhilePaused) {
    strict = false;
    state().flags() = shootout_state::kick_running | shootout_state::paused;
    state().ball().flags() = shootout_ball::moving;
    mover().timer() = 3;
    mover().target(0) = keeper().aim().aim_x();
    mover().target(1) = keeper().aim().aim_y();
    frame();
    EXPECT_EQ(mover().timer(), 3);
    state().flags() = shootout_state::kick_running;
    uint32_t n = 0;
    // The limit of ten frames ends the loop when no press comes, and the check on n then fails.
    while ((keeper().pressed() & 0x8000) == 0 && n < 10) {
        frame();
        n++;
    }
    EXPECT_EQ(n, 3u);
}

// Standing still lasts 10 plus the last draw (7 gives 17), a burst of its own 5 plus it (3 gives
// 8), and a follow the draw itself. Far out, no side is drawn, which makes the list one shorter:
// an offset of 21 takes side 2, whose steps count down towards the middle. At -16 a follow to side
// 2 would lead further out, so the side becomes 0 but the 7 frames remain.
TEST_F(ComputerKeeper, BurstsAreChosenInTheirDrawOrder) {
    struct burst_case {
        const char* what;
        std::vector<uint32_t> draws;
        int16_t offset;
        bool plus_z;
        uint8_t side;
        int16_t frames;
    };
    // Each frame first guesses anew (two draws: the aim point reached its target). Precision 0.5:
    // a draw modulo 201 above 50 leaves the kicker unwatched.
    const burst_case cases[] = {
        {"stands still", {0, 0, 100, 100, 7}, 0, true, 0, 17},
        {"a burst to a side of its own choice", {0, 0, 100, 10, 400, 3}, 0, true, 1, 8},
        {"far out on side 1, back to side 2", {0, 0, 100, 10, 4}, 21, true, 2, 9},
        {"far out on side 2, back to side 1", {0, 0, 100, 10, 4}, -21, true, 1, 9},
        {"follows the kicker's aim", {0, 0, 10, 7}, 0, true, 2, 7},
        {"follows it the other way round", {0, 0, 10, 7}, 0, false, 1, 7},
        {"a follow too far is dropped", {0, 0, 10, 7}, -16, true, 0, 7},
    };
    for (const burst_case& c : cases) {
        SCOPED_TRACE(c.what);
        state().flags() = c.plus_z ? shootout_state::goal_at_plus_z : 0;
        // A timer of 0 makes this frame choose a new burst.
        mover().timer() = 0;
        mover().sideways_steps() = c.offset;
        mover().target(0) = keeper().aim().aim_x();
        mover().target(1) = keeper().aim().aim_y();
        keeper().position(0) = 0.0f;
        draws.assign(c.draws.begin(), c.draws.end());
        frame();
        EXPECT_TRUE(draws.empty());
        EXPECT_EQ(shuffle_side(), c.side);
        EXPECT_EQ(mover().timer(), c.frames);
        EXPECT_EQ(mover().sideways_steps(), c.offset) << "no step in the frame of a decision";
    }
}

// Two separate limits end a burst by zeroing its timer: the step count, where 10 still passes and
// 11 does not, and the goalkeeper's own position, tried here with 10.5.
TEST_F(ComputerKeeper, ABurstStopsPastTenSteps) {
    strict = false;
    put_u8(0x80275EDA, 1);
    mover().timer() = 5;
    mover().sideways_steps() = 9;
    mover().target(0) = keeper().aim().aim_x();
    mover().target(1) = keeper().aim().aim_y();
    frame();
    EXPECT_EQ(keeper().held() & 0x10, 0x10);
    EXPECT_EQ(mover().sideways_steps(), 10);
    EXPECT_EQ(mover().timer(), 4) << "10 keeps the burst going";
    frame();
    EXPECT_EQ(mover().sideways_steps(), 11);
    EXPECT_EQ(mover().timer(), 0);

    // The step count is reset to 0, so after one step to -1 the position is what ends this burst.
    put_u8(0x80275EDA, 2);
    mover().timer() = 5;
    mover().sideways_steps() = 0;
    keeper().position(0) = 10.5f;
    frame();
    EXPECT_EQ(keeper().held() & 0x2000, 0x2000);
    EXPECT_EQ(mover().sideways_steps(), -1);
    EXPECT_EQ(mover().timer(), 0) << "off its line";
}

} // namespace
