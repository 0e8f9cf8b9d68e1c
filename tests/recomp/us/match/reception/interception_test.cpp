// The interception and meeting-point searches of the ball-reception section: the running model
// against its closed-form integral, both path searches against brute-force scans of the rule,
// the jump meeting step on lobs from a projectile integrator of the test's own, the team's
// chaser, the chase set-up, the goal-line segment distance and the turn slow-down.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

#include "../../match_test.hpp"
#include "librecomp/calling_convention.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
namespace s51 = us::match::s51::fn;
using support::MatchState;
using support::RoutineStub;

constexpr uint32_t path_table = us::ram::ball_path_table.addr;
constexpr uint32_t pass_records = 0x80710000;

class Interception : public us_test::MatchTest {
protected:
    Interception() {
        for (uint32_t s = 0; s < 2; s++) {
            for (uint32_t k = 0; k < us::figures_per_side; k++) {
                const us::match_figure f = match.fig(s, k);
                f.path_step() = -2;
                f.pass_record() = pass_records + 0x80 * (s * us::figures_per_side + k);
            }
        }
        ball().speed() = 0.0f;
    }
    us::match_ball ball() { return match.the_ball(); }
    us::match_figure fig(uint32_t slot, uint32_t side = 0) { return match.fig(side, slot); }
    void step(uint32_t i, float x, float y, float z) {
        put_f32(path_table + 12 * i, x);
        put_f32(path_table + 12 * i + 4, y);
        put_f32(path_table + 12 * i + 8, z);
    }
    float px(uint32_t i) const { return f32(path_table + 12 * i); }
    float py(uint32_t i) const { return f32(path_table + 12 * i + 4); }
    float pz(uint32_t i) const { return f32(path_table + 12 * i + 8); }
    // A kicked ball from (x0, z0): rolling on the ground, or lifted with vertical speed vy and the
    // ball's gravity of 1/9 a frame, bouncing to rest on the ground.
    void path(float x0, float z0, float dx, float dz, float vy) {
        double y = 1.4, v = vy;
        for (uint32_t i = 0; i < us::ball_path_steps; i++) {
            step(i, x0 + dx * static_cast<float>(i), static_cast<float>(y), z0 + dz * static_cast<float>(i));
            y += v;
            v -= 1.0 / 9.0;
            if (y < 1.4) {
                y = 1.4;
                v = 0.0;
            }
        }
    }
    void runner(const us::match_figure& f, float x, float z, float speed, float top, float accel, float reach) {
        f.pos_x() = x;
        f.pos_z() = z;
        f.speed() = speed;
        f.full_speed() = top;
        f.acceleration() = accel;
        f.jump_target() = reach;
        const float dx = x - ball().pos_x();
        const float dz = z - ball().pos_z();
        f.ball_distance() = std::sqrt(dx * dx + dz * dz);
    }
    int32_t intercept(const us::match_figure& f, int32_t extra_steps = 0, float extra_reach = 0.0f) {
        return run<int32_t>(fn::find_ball_interception_step, f.addr(), extra_steps, extra_reach);
    }
};

// The distance covered in n steps by a speed rising continuously at a per step from
// max(v, 1) to top: the integral of min(v + a t, top) over [0, n].
double integral_run(double v, double top, double a, double n) {
    v = std::max(v, 1.0);
    const double t = (top - v) / a;
    if (n <= t) {
        return v * n + a * n * n / 2.0;
    }
    return v * t + a * t * t / 2.0 + (n - t) * top;
}

// The running model as the rule states it, in single precision, for the search references.
float rule_run(float v, float top, float a, int32_t n) {
    v = v < 1.0f ? 1.0f : v;
    const auto s = static_cast<float>(n);
    const float t = (top - v) / a;
    return s < t ? v * s + 0.5f * a * s * s : 0.5f * a * t * t + v * t + (s - t) * top;
}

TEST_F(Interception, RunningModelIsTheClosedFormOfTheRisingSpeed) {
    struct Row {
        float speed, top, accel;
        int32_t steps;
    } rows[] = {
        {0.0f, 2.28f, 0.04f, 10},  // standing: starts at 1
        {0.5f, 2.28f, 0.04f, 40},  // below 1 as well, top speed reached at step 32
        {1.5f, 2.28f, 0.04f, 5},   // still accelerating
        {1.5f, 2.28f, 0.04f, 19},  // just before the top speed (19.5 steps)
        {1.5f, 2.28f, 0.04f, 20},  // just after
        {2.28f, 2.28f, 0.04f, 30}, // already at the top
        {1.0f, 2.0f, 0.25f, 4},    // t exactly 4
        {1.2f, 2.28f, 0.04f, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.speed << " " << row.top << " " << row.accel << " " << row.steps);
        const us::match_figure f = fig(4);
        f.speed() = row.speed;
        f.full_speed() = row.top;
        f.acceleration() = row.accel;
        const double expected = integral_run(row.speed, row.top, row.accel, row.steps);
        EXPECT_NEAR(run<float>(fn::get_run_distance_in_steps, f.addr(), row.steps), expected, 1e-4 * (1.0 + expected));
    }
    // Faster than the top speed, the time to reach it is negative and the second branch runs:
    // 0.5 a t^2 + v t + (n - t) top with t = -18.
    const us::match_figure f = fig(4);
    f.speed() = 3.0f;
    EXPECT_NEAR(run<float>(fn::get_run_distance_in_steps, f.addr(), 12), 0.02 * 324 - 54 + 30 * 2.28, 1e-4);
}

// The rule scanned over every step: the first step from e - 1 on that is low enough and within
// reach; 1 when e - 1 <= 0, -1 past the horizon.
int32_t scan_interception(const Interception& t, float fx, float fz, float dist, float closing, float reach_height,
                          const std::function<float(int32_t)>& reach, int32_t extra_steps, float extra_reach,
                          const std::function<float(uint32_t)>& x, const std::function<float(uint32_t)>& y,
                          const std::function<float(uint32_t)>& z) {
    (void)t;
    const int32_t e = static_cast<int32_t>(dist / closing);
    if (e - 1 <= 0) {
        return 1;
    }
    if (e - 1 > 59) {
        return -1;
    }
    int32_t best = -1;
    for (int32_t i = 59; i >= e - 1; i--) {
        const float dx = x(static_cast<uint32_t>(i)) - fx;
        const float dz = z(static_cast<uint32_t>(i)) - fz;
        if (!(y(static_cast<uint32_t>(i)) > reach_height) &&
            reach(extra_steps + i) + extra_reach > std::sqrt(dx * dx + dz * dz)) {
            best = i;
        }
    }
    return best;
}

TEST_F(Interception, InterceptionStepMatchesAScanOfTheRule) {
    std::mt19937 rng(150);
    std::uniform_real_distribution<float> pos(-300.0f, 300.0f), dir(-4.0f, 4.0f), lift(0.0f, 5.0f), speed(0.0f, 2.5f);
    const us::match_figure f = fig(6);
    int found = 0, none = 0;
    for (int trial = 0; trial < 300; trial++) {
        SCOPED_TRACE(trial);
        ball().pos_x() = pos(rng);
        ball().pos_z() = pos(rng);
        ball().speed() = std::fabs(dir(rng));
        const float dx = dir(rng), dz = dir(rng);
        path(ball().pos_x(), ball().pos_z(), dx, dz, trial % 3 == 0 ? 0.0f : lift(rng));
        // Mostly near the ball's course, some anywhere.
        const float at = static_cast<float>(trial % 60);
        const float fx = trial % 4 == 0 ? pos(rng) : ball().pos_x() + dx * at + pos(rng) * 0.15f;
        const float fz = trial % 4 == 0 ? pos(rng) : ball().pos_z() + dz * at + pos(rng) * 0.15f;
        runner(f, fx, fz, speed(rng), 2.28f, 0.04f, trial % 2 == 0 ? 20.0f : 8.0f);
        const int32_t extra_steps = trial % 4;
        const float extra_reach = trial % 5 == 0 ? 10.0f : 0.0f;
        const auto reach = [&](int32_t n) { return rule_run(f.speed(), f.full_speed(), f.acceleration(), n); };
        const int32_t expected = scan_interception(
            *this, f.pos_x(), f.pos_z(), f.ball_distance(), f.full_speed() + ball().speed(), f.jump_target(), reach,
            extra_steps, extra_reach, [&](uint32_t i) { return px(i); }, [&](uint32_t i) { return py(i); },
            [&](uint32_t i) { return pz(i); });
        EXPECT_EQ(intercept(f, extra_steps, extra_reach), expected);
        (expected >= 0 ? found : none)++;
    }
    EXPECT_GT(found, 30);
    EXPECT_GT(none, 30);
}

TEST_F(Interception, InterceptionEdges) {
    const us::match_figure f = fig(6);
    ball().pos_x() = 0.0f;
    ball().pos_z() = 0.0f;
    // A ball high above the figure: within two steps of closing it is step 1 all the same.
    path(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    for (uint32_t i = 0; i < 60; i++)
        step(i, 0.0f, 90.0f, 0.0f);
    runner(f, 3.0f, 0.0f, 1.0f, 2.0f, 0.04f, 20.0f);
    EXPECT_EQ(intercept(f), 1);
    // Too high at every step: none.
    runner(f, 30.0f, 0.0f, 1.0f, 2.0f, 0.04f, 20.0f);
    EXPECT_EQ(intercept(f), -1);
    // An estimate of 61 (e - 1 = 60) is past the horizon without a search, 60 is searched.
    path(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    runner(f, 0.0f, 122.0f, 1.0f, 2.0f, 0.04f, 20.0f);
    EXPECT_EQ(intercept(f), -1);
    runner(f, 0.0f, 120.0f, 1.0f, 2.0f, 0.04f, 20.0f);
    EXPECT_EQ(intercept(f, 10), 59);
    // A path step past the horizon from a bad estimate never happens: the search stops at 59.
}

TEST_F(Interception, NearestPathStepIsTheEarliestNearestFromTheEstimate) {
    std::mt19937 rng(151);
    std::uniform_real_distribution<float> pos(-200.0f, 200.0f), dir(-4.0f, 4.0f);
    const us::match_figure f = fig(7);
    for (int trial = 0; trial < 200; trial++) {
        SCOPED_TRACE(trial);
        ball().speed() = std::fabs(dir(rng));
        path(pos(rng), pos(rng), dir(rng), dir(rng), 2.0f);
        runner(f, pos(rng), pos(rng), 1.0f, 2.28f, 0.04f, 20.0f);
        const int32_t e = static_cast<int32_t>(f.ball_distance() / (f.full_speed() + ball().speed()));
        const int32_t start = e >= 2 ? e - 1 : 0;
        int32_t expected = 0;
        if (start < 60) {
            double best = 1e30;
            for (int32_t i = start; i < 60; i++) {
                const float dx = px(static_cast<uint32_t>(i)) - f.pos_x();
                const float dz = pz(static_cast<uint32_t>(i)) - f.pos_z();
                const float d = std::sqrt(dx * dx + dz * dz);
                if (d < best && d < 10000.0f) {
                    best = d;
                    expected = i;
                }
            }
        }
        EXPECT_EQ(run<int32_t>(s51::find_reception_path_step, f.addr()), expected);
    }
    // Equal distances: the earliest step wins; a start at 60 or beyond gives 0.
    ball().speed() = 0.0f;
    for (uint32_t i = 0; i < 60; i++)
        step(i, i < 30 ? 5.0f : -5.0f, 1.4f, 100.0f);
    runner(f, 0.0f, 100.0f, 1.0f, 2.0f, 0.04f, 20.0f);
    f.ball_distance() = 9.0f;
    EXPECT_EQ(run<int32_t>(s51::find_reception_path_step, f.addr()), 3);
    f.ball_distance() = 200.0f;
    EXPECT_EQ(run<int32_t>(s51::find_reception_path_step, f.addr()), 0);
}

TEST_F(Interception, DescentStepIsTheFirstStepLowerThanTheOneBefore) {
    path(0.0f, 0.0f, 1.0f, 1.0f, 3.05f); // rises up to step 28
    EXPECT_EQ(run<int32_t>(fn::find_ball_descent_step, 50), 29);
    EXPECT_EQ(run<int32_t>(fn::find_ball_descent_step, 20), 20); // still rising: the limit
    EXPECT_EQ(run<int32_t>(fn::find_ball_descent_step, 1), 1);
    EXPECT_EQ(run<int32_t>(fn::find_ball_descent_step, -3), 1);
}

// The jump meeting rule of the test, on the path in memory: lowest and highest usable heights,
// the apex, the goal-line bonus and the run and jump of each candidate step.
struct JumpReference {
    int32_t result;
    int32_t slot_step; // -1 when no slot is claimed
    bool committed;
};

class JumpMeeting : public Interception {
protected:
    JumpMeeting() { match.phase(0); }
    int32_t step_at_height(float h) const {
        for (uint32_t k = 2; k < 60; k++) {
            if (h > py(k) && py(k) < py(k - 1))
                return static_cast<int32_t>(k - 1);
        }
        return -1;
    }
    float end_line_distance(const us::match_figure& f, float z, float x) const {
        const float line = f.pos_z() > 0.0f ? 509.0f : -509.0f;
        if (std::abs(static_cast<int32_t>(x)) <= 74)
            return std::fabs(line - z);
        const float ex = x > 0.0f ? 75.0f : -75.0f;
        return std::sqrt((line - z) * (line - z) + (ex - x) * (ex - x));
    }
    JumpReference reference(const us::match_figure& f, bool standing, int32_t limited_to = -1) const {
        const float m = standing ? 3.0f : 1.0f;
        const int32_t last = step_at_height(f.jump_base() - m + 3.0f);
        if (last < 0)
            return {-1, -1, false};
        int32_t apex = last;
        for (int32_t j = 1; j < last; j++) {
            if (py(static_cast<uint32_t>(j - 1)) > py(static_cast<uint32_t>(j))) {
                apex = j;
                break;
            }
        }
        float bonus = 0.0f;
        if (!standing &&
            end_line_distance(f, pz(static_cast<uint32_t>(last)), px(static_cast<uint32_t>(last))) < 150.0f) {
            bonus = static_cast<float>(std::max(0, (30 - int32_t{f.near_goal_counter()}) / 6));
        }
        const float high = f.jump_target() + bonus - m;
        int32_t first = apex;
        if (!(high > py(static_cast<uint32_t>(apex)))) {
            first = step_at_height(high);
            if (first < 0)
                return {-1, -1, false};
        }
        for (int32_t s = first; s <= last; s++) {
            const int32_t k = limited_to >= 0 ? limited_to : s;
            const float tz = static_cast<float>(static_cast<int32_t>(pz(static_cast<uint32_t>(s))));
            const float tx = static_cast<float>(static_cast<int32_t>(px(static_cast<uint32_t>(s))));
            const float run = std::sqrt((tz - f.pos_z()) * (tz - f.pos_z()) + (tx - f.pos_x()) * (tx - f.pos_x()));
            const float rise = py(static_cast<uint32_t>(k)) - f.jump_base() + m;
            const float time = rise > 0.0f ? std::sqrt(6.4f * rise) : 0.0f;
            const float left = run - 1.8f * time;
            if (left < 0.0f && static_cast<float>(k) < time + 6.0f) {
                return {static_cast<int16_t>(k ^ 0x8000), k, true};
            }
            const auto n = static_cast<int32_t>(static_cast<float>(k) - time - 1.0f);
            if (rule_run(f.speed(), f.full_speed(), f.acceleration(), n) > left) {
                return {k, k, false};
            }
        }
        return {-1, -1, false};
    }
    uint32_t slot_figure(uint32_t side, uint32_t i) const { return u32(MatchState::team(side) + 0xD74 + 8 * i); }
    int16_t slot_z(uint32_t side, uint32_t i) const {
        return static_cast<int16_t>(u16(MatchState::team(side) + 0xD78 + 8 * i));
    }
    int16_t slot_x(uint32_t side, uint32_t i) const {
        return static_cast<int16_t>(u16(MatchState::team(side) + 0xD7A + 8 * i));
    }
    void clear_slots() {
        for (uint32_t s = 0; s < 2; s++)
            fill_rdram(MatchState::team(s) + 0xD74, 0, 32);
    }
    void check_against_reference(const us::match_figure& f, bool standing, int32_t limited_to = -1) {
        clear_slots();
        put_u16(us::match::ram::jump_commit_frame.addr, 0xBEEF);
        const JumpReference want = reference(f, standing, limited_to);
        EXPECT_EQ(run<int32_t>(fn::find_jump_meeting_step, f.addr(), standing ? 1 : 0), want.result);
        EXPECT_EQ(u16(us::match::ram::jump_commit_frame.addr),
                  want.committed ? u16(us::ram::match_frame_counter.addr) : 0xBEEF);
        if (want.slot_step >= 0) {
            EXPECT_EQ(slot_figure(0, 0), f.addr());
            EXPECT_EQ(slot_z(0, 0), static_cast<int16_t>(pz(static_cast<uint32_t>(want.slot_step))));
            EXPECT_EQ(slot_x(0, 0), static_cast<int16_t>(px(static_cast<uint32_t>(want.slot_step))));
        } else {
            EXPECT_EQ(slot_figure(0, 0), 0u);
        }
    }
    // The target is kept inside the area unless a test says otherwise.
    uint32_t limited = 0;
    RoutineStub area{fn::limit_player_target_to_area,
                     [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, limited); }};
};

TEST_F(JumpMeeting, LobsMatchTheRule) {
    std::mt19937 rng(152);
    std::uniform_real_distribution<float> pos(-150.0f, 150.0f), dir(-3.5f, 3.5f), lift(1.0f, 4.0f), near(-25.0f, 25.0f);
    const us::match_figure f = fig(8);
    f.jump_base() = 6.0f;
    int in_reach = 0, running = 0, missed = 0;
    for (int trial = 0; trial < 400; trial++) {
        SCOPED_TRACE(trial);
        const float x0 = pos(rng), z0 = pos(rng), dx = dir(rng), dz = dir(rng);
        // Every third a low lob that comes down within a few steps, the figure close under it.
        const bool low = trial % 3 == 0;
        const float vy = low ? 1.2f + 0.6f * static_cast<float>(trial % 7) / 7.0f : lift(rng);
        path(x0, z0, dx, dz, vy);
        const float at = low ? std::round(vy * 9.0f) + 1.0f : 10.0f + static_cast<float>(trial % 40);
        const float spread = low ? 0.2f : 1.0f;
        runner(f, x0 + dx * at + near(rng) * spread, z0 + dz * at + near(rng) * spread,
               1.0f + static_cast<float>(trial % 3) * 0.5f, 2.28f, 0.04f, 18.0f + static_cast<float>(trial % 7));
        // A short figure under a low lob rises well above his reach: within the jump's carry.
        f.jump_base() = low ? 2.0f : 6.0f;
        f.near_goal_counter() = static_cast<uint16_t>(trial % 40);
        const bool standing = trial % 2 == 0;
        const JumpReference want = reference(f, standing);
        (want.committed ? in_reach : want.result >= 0 ? running : missed)++;
        check_against_reference(f, standing);
    }
    EXPECT_GT(in_reach, 20);
    EXPECT_GT(running, 20);
    EXPECT_GT(missed, 20);
}

TEST_F(JumpMeeting, TheGoalLineBonusRaisesTheHighestUsableStep) {
    // A lob coming down at the +z goal: its apex of about 22.3 at step 19, above the reach
    // of 20 less the margin but not above it with the bonus of 5.
    path(0.0f, 300.0f, 0.0f, 7.0f, 2.1f);
    const us::match_figure f = fig(8);
    runner(f, 0.0f, 447.0f, 1.0f, 2.28f, 0.04f, 20.0f);
    f.jump_base() = 6.0f;
    f.near_goal_counter() = 40; // no bonus
    const JumpReference without = reference(f, false);
    check_against_reference(f, false);
    f.near_goal_counter() = 0; // +5
    const JumpReference with = reference(f, false);
    check_against_reference(f, false);
    EXPECT_NE(with.result, without.result);
    // A standing jump takes no bonus.
    check_against_reference(f, true);
}

TEST_F(JumpMeeting, AnAreaLimitedTargetUsesTheBallsCurrentStep) {
    path(0.0f, 0.0f, 2.0f, 2.0f, 3.0f);
    const us::match_figure f = fig(8);
    runner(f, 70.0f, 70.0f, 1.0f, 2.28f, 0.04f, 20.0f);
    f.jump_base() = 6.0f;
    limited = 1;
    ball().path_step() = 45;
    check_against_reference(f, true, 45);
    // A current step outside the path table is bad data.
    support::FatalThrowScope fatal;
    ball().path_step() = 60;
    EXPECT_FATAL(run(fn::find_jump_meeting_step, f.addr(), 1), 1, "find_jump_meeting_step");
}

TEST_F(JumpMeeting, SlotsAreTakenFirstFreeOrOwnAndNeverFromOthers) {
    path(0.0f, 0.0f, 2.0f, 2.0f, 0.0f);
    const uint32_t a = MatchState::figure(0, 2), b = MatchState::figure(0, 3), c = MatchState::figure(0, 4),
                   d = MatchState::figure(0, 5), e = MatchState::figure(0, 6);
    clear_slots();
    EXPECT_NE(run<uint32_t>(fn::reserve_jump_meeting_slot, a, 10), 0u);
    EXPECT_NE(run<uint32_t>(fn::reserve_jump_meeting_slot, b, 70), 0u); // limited to step 59
    EXPECT_EQ(slot_figure(0, 1), b);
    EXPECT_EQ(slot_z(0, 1), 118);
    EXPECT_NE(run<uint32_t>(fn::reserve_jump_meeting_slot, a, 20), 0u); // its own slot again
    EXPECT_EQ(slot_figure(0, 0), a);
    EXPECT_EQ(slot_z(0, 0), 40);
    EXPECT_EQ(slot_figure(0, 2), 0u);
    run(fn::reserve_jump_meeting_slot, c, 1);
    run(fn::reserve_jump_meeting_slot, d, 2);
    const std::vector<uint8_t> held = bytes(MatchState::team(0) + 0xD74, 32);
    EXPECT_EQ(run<uint32_t>(fn::reserve_jump_meeting_slot, e, 3), 0u);
    EXPECT_EQ(bytes(MatchState::team(0) + 0xD74, 32), held);
    // A meeting step is still found with every slot held by others.
    path(0.0f, 0.0f, 2.0f, 2.0f, 3.0f);
    const us::match_figure f = match.fig(0, 6);
    runner(f, 70.0f, 70.0f, 1.0f, 2.28f, 0.04f, 20.0f);
    f.jump_base() = 6.0f;
    const int32_t want = reference(f, true).result;
    EXPECT_GE(want, 0);
    EXPECT_EQ(run<int32_t>(fn::find_jump_meeting_step, f.addr(), 1), want);
    EXPECT_EQ(bytes(MatchState::team(0) + 0xD74, 32), held);
}

class Chaser : public Interception {
protected:
    Chaser() {
        ball().steps_since_kick() = 10;
        ball().kick_type() = 0;
        ball().last_touch() = MatchState::figure(1, 9);
    }
    // The interception steps the stub answers, by slot of side 0 (-1 for the others).
    std::map<uint32_t, int32_t> steps;
    RoutineStub search{fn::find_ball_interception_step, [this](uint8_t*, recomp_context* ctx) {
                           const uint32_t f = static_cast<uint32_t>(ctx->r4);
                           int32_t s = -1;
                           for (const auto& [slot, value] : steps) {
                               if (MatchState::figure(0, slot) == f)
                                   s = value;
                           }
                           recomp::write_result(ctx, s);
                       }};
    RoutineStub fallback{fn::find_available_player_near_path_step,
                         [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0x80ABCDEFu); }};
    uint32_t choose(int32_t fallback_step = 7) {
        return run<uint32_t>(fn::find_first_interceptor, MatchState::team(0), fallback_step);
    }
};

TEST_F(Chaser, KeeperKickPlayedByTheKeeperMakesHimTheChaser) {
    ball().kick_type() = 30;
    ball().last_touch() = MatchState::figure(0, 0);
    EXPECT_EQ(choose(), MatchState::figure(0, 0));
    EXPECT_NE(fig(0).flags_e8() & 0x80, 0);
    EXPECT_EQ(search.call_count(), 0u);
}

TEST_F(Chaser, RankingBySteps) {
    steps = {{0, 2}, {1, 5}, {2, -1}, {3, 3}, {4, 0}, {5, 8}};
    fig(9).path_step() = 4; // cached this frame: not searched again
    // Sorted: keeper 2, slot 3 at 3, slot 9 at 4, slot 1 at 5, slot 5 at 8; the list's walk
    // passes over the goalkeeper.
    EXPECT_EQ(choose(), MatchState::figure(0, 3));
    EXPECT_NE(fig(0).flags_e8() & 0x80, 0);
    EXPECT_EQ(fig(3).flags_e8() & 0x80, 0);
    EXPECT_EQ(fig(1).path_step(), 5);
    EXPECT_EQ(fig(2).path_step(), -1);
    EXPECT_EQ(search.call_count(), 10u);
    const uint16_t order[] = {0, 3, 9, 1, 5};
    for (uint32_t i = 0; i < 5; i++) {
        EXPECT_EQ(u16(::us::match::ram::chaser_rank_list + 8 * i), order[i]) << i;
    }
    EXPECT_EQ(fallback.call_count(), 0u);
}

TEST_F(Chaser, TheLastToucherIsLeftOutForTwentySteps) {
    steps = {{1, 9}, {3, 3}};
    ball().last_touch() = MatchState::figure(0, 3);
    ball().steps_since_kick() = 19;
    EXPECT_EQ(choose(), MatchState::figure(0, 1));
    for (uint32_t k = 0; k < 11; k++)
        fig(k).path_step() = -2;
    ball().steps_since_kick() = 20;
    EXPECT_EQ(choose(), MatchState::figure(0, 3));
}

TEST_F(Chaser, FallsBackToTheNearestPlayerToTheStep) {
    steps = {{3, 3}};
    struct Case {
        const char* name;
        uint16_t steps_since_kick;
        uint32_t flags_a;
        bool everyone_without;
    } cases[] = {
        {"early in the flight", 2, 0, false},
        {"ball stood in for", 10, 1, false},
        {"nobody reaches the ball", 10, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t k = 0; k < 11; k++)
            fig(k).path_step() = c.everyone_without ? -1 : -2;
        ball().steps_since_kick() = c.steps_since_kick;
        ball().flags_a() = c.flags_a;
        const size_t before = fallback.call_count();
        EXPECT_EQ(choose(12), 0x80ABCDEFu);
        ASSERT_EQ(fallback.call_count(), before + 1);
        EXPECT_EQ(static_cast<int32_t>(fallback.calls().back().ctx.r5), 12);
    }
}

TEST_F(Interception, EachFigureIsSearchedOnceAFrameAtMost) {
    ball().steps_since_kick() = 10;
    recomp_func_t* const own = recomp::find_function(static_cast<int32_t>(fn::find_ball_interception_step.addr.vram));
    ASSERT_NE(own, nullptr);
    std::map<uint32_t, int> searched;
    path(0.0f, 0.0f, 0.5f, 2.0f, 1.0f);
    for (uint32_t s = 0; s < 2; s++) {
        for (uint32_t k = 0; k < 11; k++) {
            runner(match.fig(s, k), static_cast<float>(k) * 15.0f - 75.0f, s == 0 ? 60.0f : -60.0f, 1.0f, 2.28f, 0.04f,
                   20.0f);
        }
    }
    {
        RoutineStub counting{fn::find_ball_interception_step, [&](uint8_t* rdram, recomp_context* ctx) {
                                 searched[static_cast<uint32_t>(ctx->r4)]++;
                                 own(rdram, ctx);
                             }};
        for (int pass = 0; pass < 3; pass++) {
            for (uint32_t s = 0; s < 2; s++)
                run(fn::find_first_interceptor, MatchState::team(s), 7);
        }
    }
    EXPECT_EQ(searched.size(), 22u);
    for (const auto& [figure, count] : searched) {
        EXPECT_EQ(count, 1) << std::hex << figure;
    }
}

TEST_F(Interception, ChaseSetUp) {
    support::CallLog log;
    log.add(fn::receive_pass_as_designated_receiver, "receiver");
    log.add(fn::set_ball_meeting_step, "meeting");
    log.add(fn::update_player_target_bearing, "bearing");
    log.add(fn::set_speed_from_turn_angle, "speed");
    const us::match_figure f = fig(5);
    f.full_speed() = 2.1f;
    ball().pos_z() = -12.7f;
    ball().pos_x() = 33.9f;
    struct Case {
        const char* name;
        uint16_t e8;
        bool designated;
        uint8_t behaviour;
        const char* first;
    } cases[] = {
        {"designated receiver", 0, true, 44, "receiver"},
        {"any other", 0, false, 25, "meeting"},
        {"chasing the present position", 0x10, true, 7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.flags_e8() = c.e8;
        f.behaviour() = 7;
        f.speed_limit() = 0.0f;
        f.target_z() = 0;
        f.target_x() = 0;
        put_u32(f.pass_record() + 0x40, c.designated ? f.addr() : MatchState::figure(0, 9));
        run(fn::set_chase_ball_action, f.addr());
        std::vector<std::string> want = {"bearing", "speed"};
        if (c.first != nullptr) {
            want.insert(want.begin(), c.first);
        } else {
            EXPECT_EQ(f.target_z(), -12);
            EXPECT_EQ(f.target_x(), 33);
        }
        EXPECT_EQ(log.take(), want);
        EXPECT_EQ(f.behaviour(), c.behaviour);
        EXPECT_EQ(f.speed_limit(), 2.1f);
    }
    // The pass record is needed.
    support::FatalThrowScope fatal;
    f.flags_e8() = 0;
    f.pass_record() = 0;
    EXPECT_FATAL(run(fn::set_chase_ball_action, f.addr()), 1, "set_chase_ball_action");
}

TEST_F(Interception, GoalLineSegmentDistance) {
    struct Case {
        float u, v, line;
        double expected;
    } cases[] = {
        {100.0f, 74.9f, 509.0f, 409.0},                            // in front of the segment
        {100.0f, 75.0f, 509.0f, 409.0},                            // at its end: the same value
        {100.0f, -80.0f, 509.0f, std::sqrt(409.0 * 409.0 + 25.0)}, // beyond its end, below
        {-480.0f, 90.0f, -509.0f, std::sqrt(29.0 * 29.0 + 225.0)}, // beyond its end, above
        {-600.0f, -74.99f, -509.0f, 91.0},                         // behind the line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u << ", " << c.v);
        EXPECT_NEAR(run<float>(fn::get_distance_to_axis_segment, c.u, c.v, c.line), c.expected, 1e-4);
    }
    // The figure's own end: z above 0 the +509 line.
    const us::match_figure f = fig(3);
    f.pos_z() = 1.0f;
    EXPECT_NEAR(run<float>(fn::get_distance_to_end_line_segment, f.addr(), 400.0f, 10.0f), 109.0, 1e-4);
    f.pos_z() = 0.0f;
    EXPECT_NEAR(run<float>(fn::get_distance_to_end_line_segment, f.addr(), 400.0f, 10.0f), 909.0, 1e-4);
}

TEST_F(Interception, TurnSlowDownByCosine) {
    struct Case {
        float speed, degrees;
        double expected;
    } cases[] = {
        {2.0f, 0.0f, 2.0}, {2.0f, 60.0f, 1.0}, {0.8f, 60.0f, 0.5}, {2.0f, 100.0f, 0.5}, {2.0f, 180.0f, 0.5},
    };
    const us::match_figure f = fig(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        f.speed() = c.speed;
        run(fn::scale_speed_by_turn_cosine, f.addr(), c.degrees * 3.14159265f / 180.0f);
        EXPECT_NEAR(f.speed(), c.expected, 1e-5);
    }
}

} // namespace
