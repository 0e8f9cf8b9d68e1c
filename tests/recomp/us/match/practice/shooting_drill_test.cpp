// The shooting drill: the board's size and clamps by level flags, the wall of dummies against
// trigonometry, the ball meeting the wall (one deflection, nothing over the heads or moving
// away), judging strict at the board's edge plus the ball's radius, the level raise up to 8, the
// board's colours, and a full object pool.
#include <bit>
#include <cmath>

#include <gtest/gtest.h>

#include "practice_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace practice_test {
namespace {

namespace fn = us_test::fn;
using support::RoutineStub;

constexpr uint32_t record = us::scene3d::ram::drill_block;
constexpr uint32_t flags = record + 0x04;
constexpr uint32_t hits = record + 0x08;
constexpr uint32_t level = record + 0x1F;
constexpr uint32_t board_word = 0x801F00C8;
constexpr uint32_t dummy_words = 0x801F00B0;
constexpr uint32_t level_flags = us::match::ram::level_flags;
constexpr uint32_t vertex_colours = 0x801EFD1C;
constexpr uint32_t board = 0x80708000;
constexpr uint32_t dummies = 0x80708100; // five objects, 0x98 apart
constexpr uint32_t object_bytes = 0x98;
constexpr uint32_t ball = us::ram::ball_addr;
constexpr double degrees = 3.14159265358979 / 180.0;

class ShootingDrill : public PracticeModuleLoaded {
protected:
    ShootingDrill() {
        // Angles in degrees for the dummies' rotation, radians back for the deflection and line.
        put_f64(0x801F0070, 1.0 / degrees);
        put_f64(0x801F0080, degrees);
        put_f64(0x801F0088, degrees);
        put_u8(us::kernel::ram::match_mode.addr, 9);
        match.phase(0);
    }
    RoutineStub sound{fn::request_sound};
    RoutineStub marker{fn::set_result_marker_sprite};
    RoutineStub score{fn::show_practice_score};
    support::FatalThrowScope fatal_throws;

    us::match_ball the_ball() const { return match.the_ball(); }
    // The ball's step from (z0, x0, y0) to (z1, x1, y1).
    void ball_step(float z0, float x0, float y0, float z1, float x1, float y1) {
        put_f32(ball + 0x4C, z0);
        put_f32(ball + 0x44, x0);
        put_f32(ball + 0x48, y0);
        put_f32(ball + 0x08, z1);
        put_f32(ball + 0x00, x1);
        put_f32(ball + 0x04, y1);
    }
    void board_at(float x, float y, float scale) {
        put_u32(board_word, board);
        put_f32(board + 0x00, x);
        put_f32(board + 0x04, y);
        put_f32(board + 0x0C, scale);
        put_f32(board + 0x10, scale);
    }
    uint8_t red(uint32_t k) const { return u8(vertex_colours + 16 * k); }
    uint8_t green(uint32_t k) const { return u8(vertex_colours + 16 * k + 1); }
};

TEST_F(ShootingDrill, BoardSizeAndClampsByLevelFlags) {
    struct board_case {
        uint8_t flags;
        uint16_t progress_a, progress_b;
        int16_t spot_x;
        uint32_t draw_x, draw_y;
        float scale, x, y;
    };
    // Sizes 0.5 / 1.0 / 1.5 (0x04 over 0x02); x in [h - 37.5, 37.5 - h], y in [h + 2.8, T - h]
    // with T 18 or 26; with the wall (0x08) the board goes to the spot's side.
    const board_case cases[] = {
        {0x00, 0, 0, 0, 80, 0, 0.5f, 35.0f, 5.3f},
        {0x02, 0, 5, 0, 0, 29, 1.0f, -32.5f, 13.0f},
        {0x06, 1, 0, 0, 40, 29, 1.5f, 0.0f, 18.5f},
        {0x04, 0, 6, 0, 0, 29, 1.5f, -30.0f, 18.5f},
        {0x04, 0, 0, 0, 75, 29, 1.5f, 30.0f, 10.5f},
        {0x0C, 0, 0, 12, 39, 0, 1.5f, 30.0f, 10.3f},
        {0x08, 0, 0, -12, 10, 9, 0.5f, -10.0f, 9.0f},
        {0x08, 0, 0, 0, 10, 9, 0.5f, -10.0f, 9.0f},
    };
    put_u32(board_word, board);
    put_u8(level, 3);
    for (const board_case& c : cases) {
        put_u8(level_flags + 3, c.flags);
        put_u16(0x8012B8D4, c.progress_a);
        put_u16(0x8012B8D6, c.progress_b);
        the_ball().restart_x() = c.spot_x;
        put_f32(board + 0x14, 7.0f);
        match.script_draws({c.draw_x, c.draw_y});
        run(fn::place_target_board);
        EXPECT_FLOAT_EQ(f32(board + 0x0C), c.scale) << int(c.flags);
        EXPECT_FLOAT_EQ(f32(board + 0x10), c.scale) << int(c.flags);
        EXPECT_FLOAT_EQ(f32(board + 0x14), 7.0f) << "scale z stays";
        EXPECT_FLOAT_EQ(f32(board + 0x00), c.x) << int(c.flags) << " " << c.draw_x;
        EXPECT_NEAR(f32(board + 0x04), c.y, 1e-5f) << int(c.flags) << " " << c.draw_y;
        EXPECT_EQ(match.draws_left(), 0u);
    }
    put_u8(level, 9);
    EXPECT_FATAL(run(fn::place_target_board), 1, "place_target_board");
}

TEST_F(ShootingDrill, TheWallStandsTowardsTheNearPost) {
    // The angle from one point to another, as the game measures it (x = sin, z = cos).
    RoutineStub angle{fn::get_angle_to_point, [](uint8_t*, recomp_context* ctx) {
                          const float z1 = ctx->f12.fl;
                          const float x1 = ctx->f14.fl;
                          const float z2 = std::bit_cast<float>(static_cast<uint32_t>(ctx->r6));
                          const float x2 = std::bit_cast<float>(static_cast<uint32_t>(ctx->r7));
                          ctx->f0.fl = static_cast<float>(std::atan2(double(x2 - x1), double(z2 - z1)));
                      }};
    // The pool is full for the third dummy at the first set-up; it has room at the second.
    uint32_t created = 0;
    RoutineStub create{fn::create_scene_object, [&](uint8_t*, recomp_context* ctx) {
                           const uint32_t n = created++;
                           ctx->r2 = n == 2 ? 0 : static_cast<int32_t>(dummies + (n < 5 ? n : 2) * object_bytes);
                       }};
    for (const int16_t spot_x : {int16_t{60}, int16_t{-45}}) {
        const int16_t spot_z = -329;
        the_ball().restart_z() = spot_z;
        the_ball().restart_x() = spot_x;
        run(fn::create_free_kick_wall);
        const double a_goal = std::atan2(0.0 - spot_x, -509.0 - spot_z);
        const double post = spot_x > 0 ? 37.5 : -37.5;
        const double a_post = std::atan2(post - spot_x, -509.0 - spot_z);
        const double w = spot_x > 0 ? a_goal + 1.5707964 : a_goal - 1.5707964;
        const double z0 = spot_z + 99.0 * std::cos(a_post) - 2.25 * std::cos(w);
        const double x0 = spot_x + 99.0 * std::sin(a_post) - 2.25 * std::sin(w);
        const bool gap = spot_x > 0;
        EXPECT_EQ(u32(dummy_words + 8), gap ? 0u : dummies + 2 * object_bytes) << "the third dummy";
        for (uint32_t i = 0; i < 5; i++) {
            if (gap && i == 2) {
                continue;
            }
            const uint32_t d = u32(dummy_words + 4 * i);
            ASSERT_EQ(d, dummies + i * object_bytes);
            EXPECT_NEAR(f32(d + 0x08), z0 + 5.5 * i * std::cos(w), 1e-3) << spot_x << " " << i;
            EXPECT_NEAR(f32(d + 0x00), x0 + 5.5 * i * std::sin(w), 1e-3) << spot_x << " " << i;
            EXPECT_NEAR(f32(d + 0x64), a_goal / degrees, 1e-3);
            EXPECT_FLOAT_EQ(f32(d + 0x0C), 0.01f);
            EXPECT_EQ(u32(d + 0x24), 0x801EFE18u);
            EXPECT_EQ(u32(d + 0x28) & 0x04002052, 0x04002052u);
        }
        // The first dummy stands 9.9 m from the spot towards the near post, less 2.25 along the wall.
        const uint32_t d0 = u32(dummy_words);
        const double bz = f32(d0 + 0x08) + 2.25 * std::cos(w) - spot_z;
        const double bx = f32(d0 + 0x00) + 2.25 * std::sin(w) - spot_x;
        EXPECT_NEAR(std::hypot(bz, bx), 99.0, 1e-3);
        EXPECT_NEAR(std::atan2(bx, bz), a_post, 1e-4);
    }
    EXPECT_EQ(create.call_count(), 6u) << "dummies are created once and reused";
}

class WallHit : public ShootingDrill {
protected:
    // A wall at 45 degrees to the z axis through (z -400, x 0), one dummy every 5.5 along it.
    WallHit() {
        for (uint32_t i = 0; i < 5; i++) {
            const uint32_t d = dummies + i * object_bytes;
            put_u32(dummy_words + 4 * i, d);
            put_f32(d + 0x08, -400.0f + 5.5f * float(i) * 0.70710678f);
            put_f32(d + 0x00, 5.5f * float(i) * 0.70710678f);
            put_f32(d + 0x64, -45.0f);
        }
        the_ball().speed() = 10.0f;
        the_ball().direction() = 3.1415927f;
        the_ball().vel_y() = 2.0f;
        the_ball().kick_type() = 1;
    }
    RoutineStub release{fn::release_ball_from_player};
    RoutineStub velocity{fn::set_ball_velocity_from_direction};
    RoutineStub landing{fn::predict_ball_landing};
};

TEST_F(WallHit, TheBallMeetsTheWallOnceInFrontOfADummy) {
    struct wall_case {
        float x, y;
        bool hit;
        float hit_z;
    };
    // Body up to 13.5 high and 3.65 wide, two heads at 13.5 and 15.75.
    const wall_case cases[] = {
        {0.0f, 5.0f, true, -400.0f},
        {3.889087f, 12.0f, true, -396.11091f},
        {0.0f, 16.0f, true, -400.0f},
        {0.0f, 19.3f, true, -400.0f},
        {0.0f, 19.5f, false, 0.0f},
        {-3.7f, 5.0f, false, 0.0f},
    };
    for (const wall_case& c : cases) {
        ball_step(-395.0f, c.x, c.y, -405.0f, c.x, c.y);
        the_ball().kick_type() = 1;
        the_ball().speed() = 10.0f;
        the_ball().direction() = 3.1415927f;
        the_ball().vel_y() = 2.0f;
        if (c.hit) {
            match.script_draws({40, 500, 50});
        }
        run(fn::run_practice_drill_check);
        if (!c.hit) {
            EXPECT_EQ(the_ball().kick_type(), 1) << c.x << " " << c.y;
            EXPECT_FLOAT_EQ(the_ball().pos_z(), -405.0f);
            continue;
        }
        EXPECT_EQ(match.draws_left(), 0u);
        EXPECT_EQ(the_ball().kick_type(), 20) << c.x << " " << c.y;
        EXPECT_NEAR(the_ball().pos_z(), c.hit_z, 1e-3);
        EXPECT_NEAR(the_ball().pos_x(), c.x, 1e-4);
        EXPECT_NEAR(the_ball().pos_y(), c.y, 1e-4);
        EXPECT_FLOAT_EQ(the_ball().speed(), 4.0f);
        EXPECT_NEAR(the_ball().direction(), 2.0f * 3.1415927f, 1e-5) << "reversed";
        EXPECT_FLOAT_EQ(the_ball().vel_y(), 2.0f * (0.2f + 0.01f * 40.0f));
        EXPECT_EQ(int16_t(the_ball().bounce_kick_values()), 500);
        EXPECT_EQ(the_ball().half_dc(), 50);
    }
    EXPECT_EQ(velocity.call_count(), 4u);
    EXPECT_EQ(landing.call_count(), 4u);
    // A deflected ball is not tested again, nor one moving away from the goal.
    ball_step(-395.0f, 0.0f, 5.0f, -405.0f, 0.0f, 5.0f);
    the_ball().kick_type() = 20;
    run(fn::run_practice_drill_check);
    EXPECT_FLOAT_EQ(the_ball().pos_z(), -405.0f);
    ball_step(-405.0f, 0.0f, 5.0f, -395.0f, 0.0f, 5.0f);
    the_ball().kick_type() = 1;
    run(fn::run_practice_drill_check);
    EXPECT_EQ(the_ball().kick_type(), 1);
    // No wall, no test.
    put_u32(dummy_words, 0);
    ball_step(-395.0f, 0.0f, 5.0f, -405.0f, 0.0f, 5.0f);
    run(fn::run_practice_drill_check);
    EXPECT_EQ(the_ball().kick_type(), 1);
    EXPECT_EQ(velocity.call_count(), 4u);
}

TEST_F(ShootingDrill, JudgingIsStrictAtTheBoardEdgePlusTheBallRadius) {
    struct shot {
        float x, y;
        bool hit;
    };
    // Board at (10, 8), scale 1.0: hits lie strictly inside board +- (5.0 x scale + 1.4).
    const float h = 1.0f * 5.0f + 1.4f;
    const float right = 10.0f + h;
    const float left = 10.0f - h;
    const float top = 8.0f + h;
    const float bottom = 8.0f - h;
    const shot shots[] = {
        {right, 8.0f, false},  {std::nextafter(right, 0.0f), 8.0f, true},  {left, 8.0f, false},
        {std::nextafter(left, 10.0f), 8.0f, true}, {10.0f, top, false}, {10.0f, std::nextafter(top, 0.0f), true},
        {10.0f, bottom, false}, {10.0f, std::nextafter(bottom, 8.0f), true},
    };
    board_at(10.0f, 8.0f, 1.0f);
    for (const shot& s : shots) {
        put_u8(level, 2);
        put_u16(flags, 0);
        const size_t before = marker.call_count();
        ball_step(-500.0f, s.x, s.y, -520.0f, s.x, s.y);
        run(fn::judge_practice_shot);
        ASSERT_EQ(marker.call_count(), before + 1);
        EXPECT_EQ(marker.calls().back().arg(0), s.hit ? 0u : 1u) << s.x << " " << s.y;
        EXPECT_EQ(u8(level), s.hit ? 3 : 2);
        EXPECT_EQ(u16(flags), s.hit ? 0x14 : 0);
    }
    EXPECT_EQ(u16(hits), 4);
    EXPECT_EQ(sound.call_count(), 4u);
    EXPECT_EQ(sound.calls()[0].arg(0), 312u);
    EXPECT_EQ(score.call_count(), 4u);
    EXPECT_EQ(red(3), 255);
    // The crossing point, not the end of the step, is judged: from x 30 to x 0 across -509.
    ball_step(-500.0f, 30.0f, 8.0f, -518.0f, 0.0f, 8.0f);
    run(fn::judge_practice_shot);
    EXPECT_EQ(marker.calls().back().arg(0), 0u) << "crossing at x 15, inside";
    // At level 8 a hit completes the drill; a ball at rest short of the line misses.
    put_u8(level, 8);
    ball_step(-500.0f, 10.0f, 8.0f, -520.0f, 10.0f, 8.0f);
    run(fn::judge_practice_shot);
    EXPECT_EQ(marker.calls().back().arg(0), 4u);
    EXPECT_EQ(u8(level), 8);
    ball_step(-480.0f, 10.0f, 1.4f, -480.0f, 10.0f, 1.4f);
    run(fn::judge_practice_shot);
    EXPECT_EQ(marker.calls().back().arg(0), 1u);
}

TEST_F(ShootingDrill, AFullObjectPoolLeavesNoBoardAndEveryShotMisses) {
    RoutineStub create{fn::create_scene_object};
    run(fn::create_target_board);
    EXPECT_EQ(u32(board_word), 0u);
    put_u8(level, 0);
    run(fn::place_target_board);
    ball_step(-500.0f, 0.0f, 8.0f, -520.0f, 0.0f, 8.0f);
    run(fn::judge_practice_shot);
    ASSERT_EQ(marker.call_count(), 1u);
    EXPECT_EQ(marker.calls()[0].arg(0), 1u);
    EXPECT_EQ(u16(hits), 0);
    // Once the pool has room the board is made, and made once.
    create.returns(board);
    run(fn::create_target_board);
    run(fn::create_target_board);
    EXPECT_EQ(create.call_count(), 2u);
    EXPECT_EQ(u32(board_word), board);
    EXPECT_EQ(u32(board + 0x7C), 0x801ED9F0u);
    EXPECT_EQ(u32(board + 0x24), 0x801EFDD0u);
    EXPECT_FLOAT_EQ(f32(board + 0x08), -509.0f);
    EXPECT_FLOAT_EQ(f32(board + 0x04), 10.0f);
    EXPECT_FLOAT_EQ(f32(board + 0x10), 1.0f);
}

TEST_F(ShootingDrill, TheBoardIsLitByAHitAndBlinksWhileTheFreeKickWaits) {
    board_at(0.0f, 8.0f, 1.0f);
    const auto colour = [&] { run(fn::update_target_board_colour, board); };
    for (uint32_t k = 0; k < 4; k++) {
        put_u8(vertex_colours + 16 * k, 7);
        put_u8(vertex_colours + 16 * k + 1, 9);
    }
    put_u16(flags, 0x10);
    colour();
    EXPECT_EQ(red(0), 255);
    EXPECT_EQ(green(2), 9) << "green stays";
    // In a replay the board stays unlit until the ball reaches the goal.
    put_u8(us::scene3d::ram::pause_flag.addr, 1);
    put_u8(us::match::ram::hud_mode.addr, 3);
    const uint32_t ball_object = 0x80708400;
    put_u32(::us::scene3d::ram::ball_object.addr, ball_object);
    put_f32(ball_object + 0x08, -500.0f);
    colour();
    EXPECT_EQ(red(1), 0);
    EXPECT_EQ(green(1), 0);
    put_f32(ball_object + 0x08, -510.0f);
    colour();
    EXPECT_EQ(red(1), 255);
    // Unlit, the board blinks grey in phase 6 on frames with bit 0x04.
    put_u8(us::scene3d::ram::pause_flag.addr, 0);
    put_u16(flags, 0);
    match.phase(6);
    put_u16(us::ram::match_frame_counter.addr, 4);
    colour();
    EXPECT_EQ(red(3), 0x80);
    EXPECT_EQ(green(3), 0x80);
    put_u16(us::ram::match_frame_counter.addr, 8);
    colour();
    EXPECT_EQ(red(3), 0);
    EXPECT_EQ(green(3), 0);
}

} // namespace
} // namespace practice_test
