// The computer kicker on a scripted generator: its targets (within the limits, wide and high
// shots pulled in, corner shots, away from an off-centre goalkeeper), the stick values that
// place the aim where it steers (the inverse of the stick placement), the shot bit by level and
// the hidden marker from level 2.
#include <gtest/gtest.h>

#include <cmath>

#include "shootout_set_test.hpp"

namespace {

using namespace shootout_set_test;

class ComputerKicker : public ShootoutSet {
protected:
    ComputerKicker() {
        const aim_block a = k().aim();
        a.base_x() = 0.0f;
        a.base_y() = 13.0f;
        a.goal_plane_z() = -501.5f;
        a.reach_half_width() = 6.0f;
        a.reach_half_height() = 6.0f;
        a.catch_half_width() = 1.5f;
        a.catch_half_height() = 1.5f;
        a.lateral_limit() = 43.5f;
        a.highest_y() = 32.0f;
        a.lowest_y() = 6.0f;
        a.aim_x() = 2.0f;
        a.aim_y() = 14.0f;
        // On its target: the steering step asks for a new one without a draw.
        m().target(0) = 2.0f;
        m().target(1) = 14.0f;
        m().speed() = 3.0f;
        m().ramp(0) = 1.0f;
        m().timer() = 50;
    }
    shootout_actor k() const { return state().kicker(); }
    aim_mover m() const { return k().kicker_mover(); }
    void frame() { run(fn::run_computer_kicker, state().addr()); }
    // The target on the aim point: the next frame chooses a new one.
    void on_target() {
        m().target(0) = k().aim().aim_x();
        m().target(1) = k().aim().aim_y();
    }
};

// A draw that gives spread value v of n: r with 2r - n = v.
uint32_t spread_draw(int32_t v, int32_t n) { return static_cast<uint32_t>((v + n) / 2); }

TEST_F(ComputerKicker, TargetsByTheShotRules) {
    struct Row {
        const char* what;
        float precision;
        uint16_t kicker_flags;
        float keeper_x;
        std::vector<uint32_t> draws;
        float x, y;
    };
    const int32_t nx = 43500, ny = 19000; // limit x 1000; (frame height + 13) x 1000
    const Row rows[] = {
        {"plain", 0.5f, 0, 0.0f, {spread_draw(10000, nx), spread_draw(2000, ny), 60}, 10.0f, 15.0f},
        {"below the lowest y", 0.5f, 0, 0.0f, {spread_draw(10000, nx), 0, 60}, 10.0f, 6.0f},
        // wide by 4, pulled in by precision, then half the frame width; high by 5.5, pulled
        // down fully; the precise kicker shoots away from the goalkeeper at x = 12
        {"wide, high, away from the goalkeeper",
         0.8f,
         0,
         12.0f,
         {spread_draw(40000, nx), spread_draw(17000, ny), 7, 1, 1, 2, 5},
         -(40.0f - 4.0f * 0.8f - 3.0f),
         24.5f},
        {"wide on the left, not precise", 0.5f, 0, 0.0f, {spread_draw(-40000, nx), spread_draw(2000, ny), 3, 60}, -36.0f, 15.0f},
        {"keeper off-centre, draw too high", 0.8f, 0, 12.0f, {spread_draw(10000, nx), spread_draw(2000, ny), 81}, 10.0f, 15.0f},
        {"keeper off-centre the other way", 0.8f, 0, -12.0f, {spread_draw(-10000, nx), spread_draw(2000, ny), 80}, 10.0f, 15.0f},
        {"corner 0, mirrored", 0.5f, 0x2, 0.0f, {spread_draw(10000, nx), spread_draw(2000, ny), 25, 0, 1, 60}, -35.65f, 24.15f},
        {"corner 1", 0.5f, 0x2, 0.0f, {spread_draw(10000, nx), spread_draw(2000, ny), 0, 1, 2, 60}, 35.65f, 8.0f},
        {"corner 2", 0.5f, 0x2, 0.0f, {spread_draw(10000, nx), spread_draw(2000, ny), 0, 2, 2, 60}, 35.65f, 15.0f},
        {"corner 3", 0.5f, 0x2, 0.0f, {spread_draw(10000, nx), spread_draw(2000, ny), 0, 3, 60}, 10.0f, 8.0f},
        {"corner 4", 0.5f, 0x2, 0.0f, {spread_draw(10000, nx), spread_draw(2000, ny), 0, 4, 60}, 10.0f, 24.15f},
        {"no corner", 0.5f, 0x2, 0.0f, {spread_draw(10000, nx), spread_draw(2000, ny), 26, 60}, 10.0f, 15.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        draws.assign(row.draws.begin(), row.draws.end());
        m().precision() = row.precision;
        m().target(0) = 2.0f;
        m().target(1) = 14.0f;
        k().flags() = static_cast<uint16_t>(row.kicker_flags | 0x4000);
        state().keeper().position(0) = row.keeper_x;
        frame();
        EXPECT_TRUE(draws.empty());
        EXPECT_NEAR(m().target(0), row.x, 1e-4);
        EXPECT_NEAR(m().target(1), row.y, 1e-4);
        EXPECT_LE(std::fabs(m().target(0)), k().aim().lateral_limit());
    }
}

TEST_F(ComputerKicker, TheStickPlacesTheAimWhereItSteers) {
    // On arrival the steering step writes the stick for the target itself; the stick placement
    // of the aim puts the aim within one stick step of it, at either goal end.
    for (const float goal : {-501.5f, 501.5f}) {
        state().flags() = goal > 0.0f ? 1 : 0;
        k().aim().goal_plane_z() = goal;
        for (float x = -40.0f; x <= 40.0f; x += 7.3f) {
            for (float y = 6.0f; y <= 32.0f; y += 3.1f) {
                SCOPED_TRACE(testing::Message() << goal << " " << x << " " << y);
                m().target(0) = x;
                m().target(1) = y;
                k().aim().aim_x() = x;
                k().aim().aim_y() = y;
                draws.assign(12, 0);
                frame();
                const int16_t sx = k().stick_x(), sy = k().stick_y();
                k().aim().aim_x() = 0.0f;
                k().aim().aim_y() = 0.0f;
                k().aim().state() = 0;
                k().input(0) = 0;
                run(fn::move_aim_by_input, state().addr(), k().addr(), k().aim().addr());
                EXPECT_NEAR(k().aim().aim_x(), x, 0.55f);
                EXPECT_NEAR(k().aim().aim_y(), y, 0.275f);
                EXPECT_EQ(k().stick_x(), sx);
                EXPECT_EQ(k().stick_y(), sy);
                EXPECT_LE(std::abs(sx), 80);
            }
        }
    }
}

TEST_F(ComputerKicker, SteeringStepsTowardsTheTargetOnTheRamp) {
    m().target(0) = 20.0f;
    m().target(1) = 14.0f;
    m().speed() = 2.0f;
    m().lowest_ramp() = 0.5f;
    m().ramp(0) = 0.9f;
    m().ramp(1) = 0.2f;
    draws = {100}; // spread 0 of 200: no wobble
    frame();
    // One step of 2 x 0.9 along +x: the stick for x = 3.8, y = 14.
    EXPECT_EQ(k().stick_x(), static_cast<int16_t>((3.8f - 0.0f) * 1.81818f));
    EXPECT_EQ(k().stick_y(), static_cast<int16_t>((14.0f - 13.0f) * 3.63636f));
    EXPECT_EQ(m().ramp(0), 1.0f);
    EXPECT_EQ(m().ramp(1), -0.2f);
    // A target beyond the lateral limit: the stick holds the aim where it is, a new target.
    m().target(0) = 44.0f;
    k().aim().aim_x() = 5.0f;
    draws = {spread_draw(10000, 43500), spread_draw(2000, 19000), 60};
    frame();
    EXPECT_EQ(k().stick_x(), static_cast<int16_t>(5.0f * 1.81818f));
    EXPECT_FLOAT_EQ(m().ramp(0), 0.8f);
    EXPECT_NEAR(m().target(0), 10.0f, 1e-4);
    // The ramp turns back up at its lowest factor.
    m().target(0) = 44.0f;
    m().ramp(0) = 0.6f;
    m().ramp(1) = -0.2f;
    draws = {spread_draw(10000, 43500), spread_draw(2000, 19000), 60};
    frame();
    EXPECT_EQ(m().ramp(0), 0.5f);
    EXPECT_FLOAT_EQ(m().ramp(1), 0.2f);
}

TEST_F(ComputerKicker, ShotBitByLevelWhenTheTimerEnds) {
    const uint32_t thresholds = 0x80275ED0;
    const int16_t by_level[5] = {90, 70, 50, 30, 10};
    for (uint32_t i = 0; i < 5; i++) {
        put_u16(thresholds + 2 * i, static_cast<uint16_t>(by_level[i]));
    }
    struct Row {
        int8_t level;
        uint32_t draw;
        uint16_t bit;
    };
    const Row rows[] = {{0, 90, 0x4}, {0, 91, 0x8}, {2, 150, 0x4}, {2, 51, 0x8}, {4, 10, 0x4}, {4, 11, 0x8}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.level) << " " << row.draw);
        state().skill_level() = row.level;
        m().timer() = 1;
        k().toggles() = 0;
        k().flags() = 0;
        on_target();
        draws = {spread_draw(10000, 43500), spread_draw(2000, 19000), 60, row.draw};
        frame();
        EXPECT_EQ(m().timer(), 0);
        EXPECT_EQ(k().toggles(), row.bit);
    }
    // Before the timer ends there is no shot; under the freeze the timer stands but the test runs.
    m().timer() = 5;
    k().toggles() = 0;
    on_target();
    draws = {spread_draw(10000, 43500), spread_draw(2000, 19000), 60};
    frame();
    EXPECT_EQ(m().timer(), 4);
    EXPECT_EQ(k().toggles(), 0);
    state().flags() = 0x2000;
    m().timer() = -3;
    on_target();
    draws = {spread_draw(10000, 43500), spread_draw(2000, 19000), 60, 5};
    frame();
    EXPECT_EQ(m().timer(), -3);
    EXPECT_NE(k().toggles() & 0xC, 0);
    // A level past the five thresholds is bad data.
    state().skill_level() = 5;
    on_target();
    draws = {spread_draw(10000, 43500), spread_draw(2000, 19000), 60, 5};
    EXPECT_FATAL(frame(), 1, "run_computer_kicker");
}

TEST_F(ComputerKicker, TheMarkerHidesFromLevel2DuringTheRunUp) {
    struct Row {
        int8_t level;
        uint16_t flags;
        uint16_t toggles;
    };
    const Row rows[] = {{0, 0x2, 0}, {1, 0x2, 0}, {2, 0x2, 0x10}, {4, 0x2, 0x10}, {2, 0x4002, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.level) << " " << row.flags);
        state().skill_level() = row.level;
        k().flags() = row.flags;
        k().toggles() = 0;
        m().timer() = 1;
        on_target();
        // During the run-up the timer stands and no shot bit is set.
        draws = {spread_draw(10000, 43500), spread_draw(2000, 19000), 30, 60};
        frame();
        EXPECT_EQ(k().toggles(), row.toggles);
        EXPECT_EQ(m().timer(), 1);
    }
}

} // namespace
