// The scenes' target callbacks: each callback's target for a synthetic figure, point and focus
// figure; the walk round a post to fetch the ball from the net; the release once the scene is
// over; the pair actions; the ring round the focus figure closing in; and bad table indices.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "goal_scene_test.hpp"
#include "synthetic_image/celebration_and_end_scene_records.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;

constexpr uint32_t focus = us::match::ram::scene_focus_figure.addr, partner = us::match::ram::scene_partner_figure.addr,
                   scene_flags = us::match::ram::record_signals.addr;
constexpr uint32_t slot_angles = 0x801F5280, slot_radii = 0x801F52D4, slot_factor = 0x801F55A0;
constexpr uint32_t arc_steps = 0x801F528C, line_x = 0x801F52A4, arc_radii = 0x801F52BC;
constexpr uint32_t ring = 0x801F531C, arc_factor = 0x801F55A8, behind_offset = 0x801F55B0;
constexpr uint32_t post_offset = 0x801F55B8, reductions = 0x801F55C0, pair_window = 0x801F55D8;
constexpr uint32_t ring_factor = 0x801F55E0;
constexpr float pi = 3.1415927f;

class SceneTargets : public us_test::GoalSceneTest {
protected:
    SceneTargets() {
        // The point (z 200, x -60); the focus figure (team 1, slot 9) at z 150, x 30 heading +z;
        // the figure (team 0, slot 3, rotated slot 3) at z 100, x 20.
        put_u16(MatchState::team(0) + 0xEE8, 200);
        put_u16(MatchState::team(0) + 0xEEA, static_cast<uint16_t>(-60));
        put_u32(focus, MatchState::figure(1, 9));
        match.place(1, 9, 30.0f, 150.0f);
        put_f32(MatchState::figure(1, 9) + 0x84, 0.0f);
        put_f32(MatchState::figure(1, 9) + 0x48, 0.0f);
        put_u16(f() + 0xFC, 47);
        put_u16(arc_steps + 6, 100);
        put_u16(arc_radii + 6, 50);
        put_u16(line_x + 6, static_cast<uint16_t>(-20));
        put_f64(arc_factor, 0.01);
        put_u16(slot_radii + 2, 10);
        put_f64(slot_factor, 0.01);
        put_f64(post_offset, pi);
        for (uint32_t i = 0; i < 3; i++) {
            put_f64(reductions + 8 * i, 2.0 * pi);
        }
        put_f64(pair_window, 0.5);
        put_f64(ring_factor, 0.01);
        actions_ = std::make_unique<support::RoutineStub>(fn::dispatch_action_setup);
    }
    static uint32_t f() { return MatchState::figure(0, 3); }
    int16_t target_z() const { return static_cast<int16_t>(u16(f() + 0xFE)); }
    int16_t target_x() const { return static_cast<int16_t>(u16(f() + 0x100)); }

    std::unique_ptr<support::RoutineStub> actions_;
};

TEST_F(SceneTargets, EachCallbacksTarget) {
    struct Row {
        const char* what;
        recomp::fn_addr callback;
        float x, z;
        int16_t target_z, target_x;
    };
    const Row rows[] = {
        // Slot 3: angle 100 * 0.01, radius 50, about (150, 291).
        {"arc by slot", fn::target_arc_by_slot, 20.0f, 100.0f, 177, 333},
        // 47 mod 30 = 17 past 494; x from the slot's table.
        {"behind the goal line", fn::target_behind_goal_line_by_slot, 20.0f, 100.0f, 511, -20},
        {"behind the goal line, in the goal", fn::target_behind_goal_line_by_slot, 20.0f, 506.5f, 506, 20},
        {"behind the goal line, on the line", fn::target_behind_goal_line_by_slot, 20.0f, 501.5f, 501, -20},
        {"behind the goal line, wide", fn::target_behind_goal_line_by_slot, 40.0f, 506.5f, 511, -20},
        {"near the point, towards the middle", fn::target_near_team_point, 20.0f, 100.0f, 180, -60},
        {"the focus figure", fn::target_focus_position, 20.0f, 100.0f, 150, 30},
        {"the focus figure, second entry", fn::target_focus_position_b, 20.0f, 100.0f, 150, 30},
        {"own goal mouth", fn::target_own_goal_mouth, 20.9f, 100.0f, -499, 20},
        {"own goal mouth, clamped", fn::target_own_goal_mouth, 30.0f, 100.0f, -499, 27},
        {"own goal mouth, clamped below", fn::target_own_goal_mouth, -40.0f, 100.0f, -499, -27},
        {"centre spot", fn::target_centre_spot, 20.0f, 100.0f, 0, 0},
        {"7 short of the point", fn::target_short_7, -60.0f, 100.0f, 193, -60},
        {"47 short", fn::target_short_47, -60.0f, 100.0f, 153, -60},
        {"7 short, second entry", fn::target_short_7_b, -60.0f, 100.0f, 193, -60},
        {"27 short", fn::target_short_27, -60.0f, 100.0f, 173, -60},
        {"12 short", fn::target_short_12, -60.0f, 100.0f, 188, -60},
        {"60 short", fn::target_short_60, -60.0f, 100.0f, 140, -60},
        // Base pi/2 (point x not positive): 3 pi / 4 at 25, pi / 3 at 30.
        {"off the point 45/25", fn::target_off_point_45_25, 20.0f, 100.0f, 182, -42},
        {"off the point -30/30", fn::target_off_point_m30_30, 20.0f, 100.0f, 214, -34},
        {"ahead of the focus, near", fn::target_ahead_of_focus_near, 20.0f, 100.0f, 153, 30},
        {"ahead of the focus, far", fn::target_ahead_of_focus_far, 20.0f, 100.0f, 160, 30},
        {"goal-area line", fn::target_own_goal_area_line, 20.0f, 100.0f, -450, 0},
        {"goal-area line, already past it", fn::target_own_goal_area_line, 20.5f, -460.5f, -460, 20},
        {"corner area", fn::target_corner_area, 20.0f, 100.0f, 490, -333},
        // Past the goal line at z > 0: halfway across to the point, trunc(100 + (-160 / 2)).
        {"point past the goal line", fn::target_team_point_past_goal_line, 100.0f, 520.0f, 200, 20},
        {"point, on the pitch", fn::target_team_point_past_goal_line, 100.0f, 400.0f, 200, -60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        put_u16(MatchState::team(0) + 0xEEA, static_cast<uint16_t>(-60));
        match.place(0, 3, row.x, row.z);
        put_u16(f() + 0xFE, 0x7777);
        put_u16(f() + 0x100, 0x7777);
        run(row.callback, f());
        EXPECT_NEAR(target_z(), row.target_z, row.callback == fn::target_off_point_m30_30 ? 1 : 0);
        EXPECT_EQ(target_x(), row.target_x);
    }
    // The point itself moves with the figure past the goal line.
    match.place(0, 3, 100.0f, 520.0f);
    run(fn::target_team_point_past_goal_line, f());
    EXPECT_EQ(static_cast<int16_t>(u16(MatchState::team(0) + 0xEEA)), 20);
}

TEST_F(SceneTargets, FormationSpotsAndTheNamedFigures) {
    support::RoutineStub formation(fn::set_player_formation_target, [this](uint8_t*, recomp_context* c) {
        put_u16(static_cast<uint32_t>(c->r4) + 0xFE, 30);
        put_u16(static_cast<uint32_t>(c->r4) + 0x100, 40);
    });
    run(fn::target_formation_spot, f());
    EXPECT_EQ(target_z(), 30);
    EXPECT_EQ(target_x(), 40);
    run(fn::target_mirrored_formation_spot, f());
    EXPECT_EQ(target_z(), -30);
    EXPECT_EQ(target_x(), -40);
    EXPECT_EQ(formation.calls().back().arg(1), 0u); // the team's side index

    put_u32(MatchState::team(0) + 0xEC0, MatchState::figure(0, 5));
    match.place(0, 5, -7.5f, 33.9f);
    run(fn::target_first_teammate_position, f());
    EXPECT_EQ(target_z(), 33);
    EXPECT_EQ(target_x(), -7);

    // Behind the focus: the point moves to the focus figure; slot = the start delay (1).
    put_u16(f() + 0xF6, 1);
    put_u16(MatchState::figure(1, 9) + 0xE2, 55);
    run(fn::target_slot_behind_focus, f());
    EXPECT_EQ(static_cast<int16_t>(u16(MatchState::team(0) + 0xEE8)), 150);
    EXPECT_EQ(static_cast<int16_t>(u16(MatchState::team(0) + 0xEEA)), 30);
    EXPECT_EQ(target_z(), 160);
    EXPECT_EQ(target_x(), 30);
    EXPECT_EQ(u16(f() + 0xEA) & 1, 1u);

    // Near the point: the scene state moves on within 70 of the target.
    put_f32(f() + 0x74, 69.0f);
    run(fn::target_team_point_mark_near, f());
    EXPECT_EQ(u16(f() + 0xF4), 5u);
    EXPECT_EQ(target_z(), 150);
}

TEST_F(SceneTargets, FetchingTheBallWalksRoundThePost) {
    const uint32_t ball = MatchState::ball;
    match.the_ball().pos_z() = 505.0f;
    match.the_ball().pos_x() = 0.0f;
    // Behind the goal line wide of the post: out to the post's side first.
    match.place(0, 3, 100.0f, 520.0f);
    run(fn::target_ball_in_goal, f());
    EXPECT_EQ(target_z(), 504);
    EXPECT_EQ(target_x(), 27);
    EXPECT_EQ(u16(scene_flags), 0x8u);
    // Still walking round: the target stays.
    put_f32(f() + 0x74, 50.0f);
    put_u16(f() + 0xFE, 1);
    run(fn::target_ball_in_goal, f());
    EXPECT_EQ(target_z(), 1);
    EXPECT_EQ(u16(scene_flags), 0x8u);
    // Inside 32.5 of the middle the walk is done: the ball.
    match.place(0, 3, 30.0f, 520.0f);
    run(fn::target_ball_in_goal, f());
    EXPECT_EQ(u16(scene_flags), 0x18u);
    EXPECT_EQ(target_z(), 505);
    EXPECT_EQ(target_x(), 0);
    (void)ball;

    struct Row {
        const char* what;
        uint32_t side;
        float ball_z, x, z, bearing;
        int16_t target_z, target_x;
        uint16_t flags;
    };
    const Row rows[] = {
        {"within 27.5 of the middle", 0, 505.0f, 27.0f, 300.0f, 0.0f, 505, 0, 0},
        // Team 1 attacks -z: the ball in the -z net, the figure's bearing between the posts'.
        {"in line", 1, -505.0f, 100.0f, -400.0f, 0.76f, -505, 0, 0},
        {"out of line", 1, -505.0f, 100.0f, -400.0f, 0.3f, -504, 27, 0x8},
        // Team 0 attacks +z: angles past pi are brought down one turn first.
        {"in line, +z", 0, 505.0f, 100.0f, 400.0f, 2.38f, 505, 0, 0},
        {"out of line, +z", 0, 505.0f, -100.0f, 400.0f, 2.38f, 504, -27, 0x8},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        put_u16(scene_flags, 0);
        const uint32_t g = MatchState::figure(row.side, 3);
        match.the_ball().pos_z() = row.ball_z;
        match.place(row.side, 3, row.x, row.z);
        put_f32(g + 0x44, row.bearing);
        run(fn::target_ball_in_goal, g);
        EXPECT_EQ(static_cast<int16_t>(u16(g + 0xFE)), row.target_z);
        EXPECT_EQ(static_cast<int16_t>(u16(g + 0x100)), row.target_x);
        EXPECT_EQ(u16(scene_flags), row.flags);
    }
}

TEST_F(SceneTargets, ReleaseOnceTheSceneIsOver) {
    put_u32(f() + 0xF8, 0x80277000);
    put_u16(f() + 0xE6, 0x301);
    run(fn::release_when_scene_over, f());
    EXPECT_EQ(u32(f() + 0xF8), 0x80277000u);
    put_u32(MatchState::team(0) + 0xEA4, 0x200);
    run(fn::release_when_scene_over, f());
    EXPECT_EQ(u32(f() + 0xF8), 0u);
    EXPECT_EQ(u16(f() + 0xE6), 0x1u);
}

TEST_F(SceneTargets, PairsStartFacingEachOther) {
    const uint32_t p = MatchState::figure(0, 4);
    put_u32(partner, p);
    const auto arm = [&] {
        for (uint32_t g : {f(), p}) {
            put_u32(g + 0xF8, 0x80277000);
            put_u32(g + 0xC4, 0x401);
            put_u16(g + 0xE6, 0x300);
        }
    };
    // Stay and pair: both leave their records for action 101.
    arm();
    match.place(0, 3, 20.4f, 100.6f);
    run(fn::target_stay_and_pair, f());
    EXPECT_EQ(target_z(), 100);
    EXPECT_EQ(target_x(), 20);
    for (uint32_t g : {f(), p}) {
        EXPECT_EQ(u32(g + 0xF8), 0u);
        EXPECT_EQ(u32(g + 0xC4), 0x1u);
        EXPECT_EQ(u16(g + 0xE6), 0u);
    }
    ASSERT_EQ(actions_->call_count(), 2u);
    EXPECT_EQ(actions_->calls()[0].arg(1), 101u);
    EXPECT_EQ(actions_->calls()[1].arg(0), p);

    // Walking to the partner: the pair starts within 25 when both face each other.
    struct Row {
        const char* what;
        float partner_z, own_facing, partner_facing;
        bool pairs;
    };
    const Row rows[] = {
        {"facing each other", 120.0f, 0.0f, pi, true},
        {"the partner looks away", 120.0f, 0.0f, 0.0f, false},
        {"beyond 25", 126.0f, 0.0f, pi, false},
        {"within the window", 125.0f, 0.4f, pi - 0.4f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        arm();
        const size_t before = actions_->call_count();
        match.place(0, 3, 20.0f, 100.0f);
        match.place(0, 4, 20.0f, row.partner_z);
        put_f32(f() + 0x48, row.own_facing);
        put_f32(p + 0x48, row.partner_facing);
        run(fn::target_partner_and_pair_when_facing, f());
        EXPECT_EQ(target_z(), static_cast<int16_t>(row.partner_z));
        EXPECT_EQ(actions_->call_count() - before, row.pairs ? 2u : 0u);
    }
}

TEST_F(SceneTargets, RingRoundTheFocusClosesIn) {
    // Entry 2: radius 40, angle step 50 (0.5 rad past the focus heading), frame 30.
    put_u16(ring + 12, 40);
    put_u16(ring + 14, 50);
    put_u16(ring + 16, 30);
    put_u16(f() + 0xF6, 2);
    const uint32_t model = u32(MatchState::figure(1, 9) + 0x9C);
    run(fn::target_around_focus_by_slot, f());
    EXPECT_EQ(target_z(), static_cast<int16_t>(std::trunc(200 + 40 * std::cos(0.5))));
    EXPECT_EQ(target_x(), static_cast<int16_t>(std::trunc(-60 + 40 * std::sin(0.5))));
    // Late in animation 376 the target is pulled to 12 from the focus figure.
    put_u32(model + 0x80, 376);
    put_f32(model + 0x84, 30.5f);
    run(fn::target_around_focus_by_slot, f());
    const double dz = target_z() - 150.0, dx = target_x() - 30.0;
    EXPECT_NEAR(std::sqrt(dz * dz + dx * dx), 12.0, 1.5);
    // At the entry's frame itself it is not.
    put_f32(model + 0x84, 30.0f);
    run(fn::target_around_focus_by_slot, f());
    EXPECT_EQ(target_z(), static_cast<int16_t>(std::trunc(200 + 40 * std::cos(0.5))));

    support::FatalThrowScope fatal;
    put_u16(f() + 0xF6, 4);
    EXPECT_FATAL(run(fn::target_around_focus_by_slot, f()), 1, "target_around_focus_by_slot");
    EXPECT_FATAL(run(fn::place_figure_at_point_slot, f(), 6u, slot_angles, 0.0f), 1, "place_figure_at_point_slot");
    // Through another angle table the radius table still bounds the slot: (4 mod 5) + 6 is past it.
    put_u16(MatchState::team(0) + 0xEE4, 4);
    EXPECT_FATAL(run(fn::place_figure_at_point_slot, f(), 6u, 0x80710000u, 0.0f), 1, "place_figure_at_point_slot");
}

// The image's tables and offsets: the arc's eleven slots stand on the pitch side of its centre,
// none at the touch line and no two in one place; the goal line's slots lie wide of the goal; the
// slots behind the focus figure are at his back; and two figures within 25 that face each other
// start their pair, where one turned away by more than an eighth of a turn does not.
TEST_F(SceneTargets, TheImagesTablesPlaceAndPairTheFigures) {
    namespace image = synthetic_image::scene_records;
    for (uint32_t k = 0; k < 11; k++) {
        put_u16(arc_steps + 2 * k, image::arc_angle_steps[k]);
        put_u16(arc_radii + 2 * k, image::arc_radii[k]);
        put_u16(line_x + 2 * k, static_cast<uint16_t>(image::goal_line_slot_x[k]));
    }
    for (uint32_t i = 0; i < 6; i++) {
        put_u16(slot_angles + 2 * i, image::slot_angle_steps[i]);
    }
    for (uint32_t i = 0; i < 10; i++) {
        put_u16(slot_radii + 2 * i, image::slot_radii[i]);
    }
    put_f64(slot_factor, image::slot_angle_factor);
    put_f64(arc_factor, image::arc_angle_factor);
    put_f64(behind_offset, image::behind_focus_offset);
    put_f64(pair_window, image::pair_facing_window);
    put_u16(MatchState::team(0) + 0xEE4, 0);
    std::vector<std::pair<double, double>> arc;
    for (uint32_t k = 0; k < 11; k++) {
        SCOPED_TRACE("slot " + std::to_string(k));
        const uint32_t g = MatchState::figure(0, k);
        put_u16(g + 0xEC, static_cast<uint16_t>(k));
        match.place(0, k, 0.0f, 0.0f);
        run(fn::target_arc_by_slot, g);
        const double z = static_cast<int16_t>(u16(g + 0xFE)), x = static_cast<int16_t>(u16(g + 0x100));
        EXPECT_LE(x, 291.0) << "on the touch line's side of the centre";
        EXPECT_NEAR(std::hypot(z - 150.0, x - 291.0), 50.0, 1.5);
        for (const auto& [oz, ox] : arc) {
            EXPECT_GT(std::hypot(z - oz, x - ox), 10.0) << "two figures share a place";
        }
        arc.emplace_back(z, x);
        match.place(0, k, 0.0f, 300.0f);
        run(fn::target_behind_goal_line_by_slot, g);
        EXPECT_GT(std::fabs(static_cast<int16_t>(u16(g + 0x100))), 40) << "in the goal";
    }
    // Behind the focus (at z 150, x 30, facing +z): every slot by start delay lies behind him.
    put_u16(MatchState::figure(1, 9) + 0xE2, 3);
    for (uint16_t slot = 0; slot < 6; slot++) {
        SCOPED_TRACE("behind, slot " + std::to_string(slot));
        put_u16(f() + 0xF6, slot);
        run(fn::target_slot_behind_focus, f());
        EXPECT_LT(target_z(), 150) << "in front of the focus figure";
    }

    const uint32_t p = MatchState::figure(0, 4);
    put_u32(partner, p);
    struct Row {
        const char* what;
        float partner_facing;
        bool pairs;
    };
    const Row rows[] = {
        {"facing each other", pi, true},
        {"the partner turned a sixth of a turn away", pi - pi / 3.0f, false},
        {"the partner turned a tenth of a turn away", pi + pi / 5.0f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const size_t before = actions_->call_count();
        match.place(0, 3, 20.0f, 100.0f);
        match.place(0, 4, 20.0f, 120.0f);
        put_f32(f() + 0x48, 0.0f);
        put_f32(p + 0x48, row.partner_facing);
        run(fn::target_partner_and_pair_when_facing, f());
        EXPECT_EQ(actions_->call_count() - before, row.pairs ? 2u : 0u);
    }
}

TEST_F(SceneTargets, EmptyEntriesDoNothing) {
    const std::vector<uint8_t> before = bytes(f(), 312);
    for (recomp::fn_addr empty : {fn::scene_target_nothing_a, fn::scene_target_nothing_b, fn::scene_target_nothing_c,
                                  fn::scene_target_nothing_d, fn::scene_target_nothing_e}) {
        run(empty, f());
    }
    EXPECT_EQ(bytes(f(), 312), before);
}

} // namespace
