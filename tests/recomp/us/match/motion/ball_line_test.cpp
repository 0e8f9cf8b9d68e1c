// The ball path's nearest step and the ball line's crossing with a circle, the latter against
// an independent double-precision line-circle intersection; formation targets and the player
// at the ball.
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "motion_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

using namespace motion_test;

class BallLine : public MotionTest {
protected:
    static constexpr uint32_t out = scratch;

    BallLine() { put_u32(out, 0x7F7F7F7F); }
    void path_step(uint32_t i, float z, float x) {
        put_f32(us::ram::ball_path_table.addr + 12 * i, x);
        put_f32(us::ram::ball_path_table.addr + 12 * i + 4, 1.4f);
        put_f32(us::ram::ball_path_table.addr + 12 * i + 8, z);
    }
    void ball_line(float rz, float rx, float bz, float bx) {
        const us::match_ball b = match.the_ball();
        put_f32(b.reference_z().addr(), rz);
        put_f32(b.reference_x().addr(), rx);
        put_f32(b.pos_z().addr(), bz);
        put_f32(b.pos_x().addr(), bx);
    }
    int16_t out_x() const { return static_cast<int16_t>(u16(out)); }
    int16_t out_z() const { return static_cast<int16_t>(u16(out + 2)); }
};

TEST_F(BallLine, NearestPathStepIsTheFirstLocalMinimum) {
    // A straight path along z from 0, 10 a step: the point's nearest step, or 59 at the end.
    for (uint32_t i = 0; i < 60; i++) {
        path_step(i, 10.0f * static_cast<float>(i), 5.0f);
    }
    struct Case {
        float z, x;
        int16_t step;
    };
    const Case cases[] = {
        {-50.0f, 0.0f, 0},   {173.0f, 5.0f, 17}, {176.0f, -40.0f, 18},
        {2000.0f, 0.0f, 59}, {590.0f, 0.0f, 59}, // every step comes nearer
        {0.0f, 2241.0f, 0},                      // 2236 from step 0: within sqrt(5000000) = 2236.07
        {0.0f, 2242.0f, -1},                     // beyond: -1 at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.z << ", " << c.x);
        EXPECT_EQ(static_cast<int32_t>(run(fn::find_nearest_ball_path_step, c.z, c.x)), c.step);
    }
    // The first local minimum, not the nearest overall.
    path_step(3, -100.0f, 5.0f);
    EXPECT_EQ(static_cast<int32_t>(run(fn::find_nearest_ball_path_step, 590.0f, 5.0f)), 2);
}

struct Crossing {
    uint32_t result;
    double z, x; // the point written
};

// The same question in double precision by the line's parameter s (0 at the reference point,
// 1 at the ball): P1 is the crossing further along z (or x when the line runs across), and a
// point lies between ball and reference when its s is in [0, 1].
std::optional<Crossing> reference_crossing(double rz, double rx, double bz, double bx, double cz, double cx, double r) {
    const double dz = bz - rz, dx = bx - rx;
    const double a = dz * dz + dx * dx;
    const double b = 2 * (dz * (rz - cz) + dx * (rx - cx));
    const double c = (rz - cz) * (rz - cz) + (rx - cx) * (rx - cx) - r * r;
    const double disc = b * b - 4 * a * c;
    if (disc < 0) {
        return Crossing{0, 0, 0};
    }
    double s1 = (-b + std::sqrt(disc)) / (2 * a), s2 = (-b - std::sqrt(disc)) / (2 * a);
    const bool along_z = std::fabs(dz) > 0.001;
    if ((along_z ? dz : dx) < 0) {
        std::swap(s1, s2);
    }
    const auto in_span = [](double s) { return s >= 0 && s <= 1; };
    const bool near2 = std::fabs(s2) < std::fabs(s1);
    const auto at = [&](double s) { return Crossing{1, rz + s * dz, rx + s * dx}; };
    if (in_span(s2)) {
        return at(near2 ? s2 : s1);
    }
    if (in_span(s1)) {
        return at(s1);
    }
    if ((1 - s1) * (1 - s2) <= 0) {
        return at(near2 ? s2 : s1);
    }
    Crossing none = at(s1);
    none.result = 0;
    return none;
}

TEST_F(BallLine, CrossingsFollowTheDoublePrecisionIntersection) {
    std::mt19937 rng(175);
    std::uniform_real_distribution<float> coord(-300.0f, 300.0f), step(-12.0f, 12.0f), radius(3.0f, 60.0f);
    int written = 0, missed = 0;
    for (int i = 0; i < 3000; i++) {
        const float cz = coord(rng), cx = coord(rng), r = radius(rng);
        // The reference point near the circle, the ball a step away.
        const float rz = cz + step(rng) * 6.0f, rx = cx + step(rng) * 6.0f;
        const float bz = rz + step(rng), bx = rx + step(rng);
        if (std::fabs(bz - rz) < 0.01f) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "centre " << cz << ", " << cx << " r " << r << " line " << rz << ", " << rx
                                        << " -> " << bz << ", " << bx);
        const std::optional<Crossing> expected = reference_crossing(rz, rx, bz, bx, cz, cx, r);
        // Leave out lines that graze the circle or end within rounding of a crossing.
        const double dz = bz - rz, dx = bx - rx;
        const double a = dz * dz + dx * dx;
        const double b = 2 * (dz * (rz - cz) + dx * (rx - cx));
        const double c = (rz - cz) * (rz - cz) + (rx - cx) * (rx - cx) - double{r} * r;
        const double disc = b * b - 4 * a * c;
        if (std::fabs(disc) < 1e-3 * b * b + 1e-2 || std::fabs(c) < 1e-2 || std::fabs(a + b + c) < 1e-2) {
            continue;
        }
        ball_line(rz, rx, bz, bx);
        put_u32(out, 0x7F7F7F7F);
        const uint32_t result = run(fn::intersect_ball_line_with_circle, cz, cx, r, out);
        ASSERT_EQ(result, expected->result);
        if (disc < 0) {
            EXPECT_EQ(u32(out), 0x7F7F7F7Fu); // a miss writes nothing
            ++missed;
            continue;
        }
        EXPECT_NEAR(out_z(), std::trunc(expected->z), 1.0);
        EXPECT_NEAR(out_x(), std::trunc(expected->x), 1.0);
        written += result;
    }
    EXPECT_GT(written, 300);
    EXPECT_GT(missed, 300);
}

TEST_F(BallLine, CrossingEdgeRows) {
    struct Case {
        const char* what;
        float rz, rx, bz, bx;
        float cz, cx, r;
        uint32_t result;
        int16_t z, x;
    };
    const Case cases[] = {
        // Moving along z towards a circle at the origin of radius 10: P1 is the far crossing,
        // left written when the line has not reached the circle yet.
        {"not there yet", -20.0f, 0.5f, -12.0f, 0.5f, 0.0f, 0.0f, 10.0f, 0, 9, 0},
        {"crossing the near edge", -14.0f, 0.5f, -6.0f, 0.5f, 0.0f, 0.0f, 10.0f, 1, -9, 0},
        {"crossing the far edge", 6.0f, 0.5f, 14.0f, 0.5f, 0.0f, 0.0f, 10.0f, 1, 9, 0},
        // Inside, the crossing nearer the reference point: behind the ball.
        {"inside", -4.0f, 0.5f, 2.0f, 0.5f, 0.0f, 0.0f, 10.0f, 1, -9, 0},
        {"missing", -20.0f, 12.0f, -12.0f, 12.0f, 0.0f, 0.0f, 10.0f, 0, 0x7F7F, 0x7F7F},
        // Moving across (x only): a tangent line yields the double point.
        {"across, tangent", 10.0f, -14.0f, 10.0f, 4.0f, 0.0f, 0.0f, 10.0f, 1, 10, 0},
        {"across, inside", 3.0f, -4.0f, 3.0f, 2.0f, 0.0f, 0.0f, 10.0f, 1, 3, -9},
        {"across, missing", 10.5f, -14.0f, 10.5f, -4.0f, 0.0f, 0.0f, 10.0f, 0, 0x7F7F, 0x7F7F},
        // Not moved: inside, the circle point in the ball's direction from the centre.
        {"still, inside", 0.0f, 5.0f, 0.0f, 5.0f, 0.0f, 0.0f, 10.0f, 1, 0, 10},
        {"still, outside", 0.0f, 11.0f, 0.0f, 11.0f, 0.0f, 0.0f, 10.0f, 0, 0x7F7F, 0x7F7F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ball_line(c.rz, c.rx, c.bz, c.bx);
        put_u32(out, 0x7F7F7F7F);
        EXPECT_EQ(run(fn::intersect_ball_line_with_circle, c.cz, c.cx, c.r, out), c.result);
        EXPECT_EQ(out_z(), c.z);
        EXPECT_EQ(out_x(), c.x);
    }
}

class FormationTarget : public MotionTest {};

TEST_F(FormationTarget, TargetStaysInTheOwnHalf) {
    // Depth offsets by position class.
    put_u32(::us::match::ram::formation_depth_offsets.addr, 0x0000FFF6); // 0, -10
    put_u32(0x802D1C60, 0x00140005); // 20, 5
    const us::match_figure f = match.fig(0, 3);
    const us::position_record p(rdram, u32(f.position_record().addr()), "test");
    struct Case {
        bool attacks_plus_z;
        uint16_t depth;
        int16_t lateral;
        uint8_t flags;
        int16_t z, x;
        float facing;
    };
    const Case cases[] = {
        {true, 505, 40, 0x00, -10, 40, 0.0f}, // 505 - 509 = -4: held 10 from halfway
        {true, 499, 40, 0x00, -10, 40, 0.0f}, // -10 stays
        {true, 498, 40, 0x00, -11, 40, 0.0f},
        {true, 100, -60, 0xF2, -389, -60, 0.0f}, // class 2 adds 20; only the low two bits count
        {false, 500, 40, 0x00, 10, -40, pi_f},   // 509 - 500 = 9: raised to 10
        {false, 100, -60, 0x01, 419, 60, pi_f},  // class 1: -10
        {false, 520, 0, 0x03, 10, 0, pi_f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "+z " << c.attacks_plus_z << " depth " << c.depth);
        const uint32_t side = c.attacks_plus_z ? 0 : 1;
        put_u32(match.side(side).match_word().addr(), c.attacks_plus_z ? 1 : 0);
        put_u16(p.depth().addr(), c.depth);
        put_u16(p.formation_x().addr(), static_cast<uint16_t>(c.lateral));
        put_u8(p.flags().addr(), c.flags);
        EXPECT_EQ(run<float>(fn::set_player_formation_target, MatchState::figure(0, 3), side), c.facing);
        EXPECT_EQ(static_cast<int16_t>(u16(f.target_z().addr())), c.z);
        EXPECT_EQ(static_cast<int16_t>(u16(f.target_x().addr())), c.x);
    }
}

TEST_F(FormationTarget, BallPlayerAndWordSelection) {
    const us::match_ball b = match.the_ball();
    struct Words {
        uint32_t possessor, kicker, recorded, shooter, expected;
    };
    const Words rows[] = {
        {us::ram::match_figures.addr, 0x80133EE8, 0, 0,
         us::ram::match_figures.addr}, // the possessor, even with a kicker
        {0, 0x80133EE8, 0x80134020, 0, 0x80133EE8},
        {0, 0, 0x80134020, 0x80134158, 0x80134020},
        {0, 0, 0, 0x80134158, 0x80134158},
        {0, 0, 0, 0, 0},
    };
    for (const Words& w : rows) {
        put_u32(b.possessor().addr(), w.possessor);
        put_u32(b.kicker().addr(), w.kicker);
        put_u32(us::match::ram::recorded_kicker.addr, w.recorded);
        put_u32(us::match::ram::power_shooter.addr, w.shooter);
        EXPECT_EQ(run(fn::get_current_ball_player), w.expected);
    }

    const uint32_t a = scratch, bw = scratch + 4, src = scratch + 8;
    for (uint32_t i = 0; i < 4; i++) {
        put_u32(src + 4 * i, 0xA0 + i);
    }
    struct Selection {
        uint32_t flags, a, b;
    };
    const Selection selections[] = {
        {0x0, 0x11, 0x22}, {0x1, 0xA0, 0x22}, {0x3, 0xA1, 0x22}, {0x8, 0x11, 0xA2},
        {0xC, 0x11, 0xA3}, {0xF, 0xA1, 0xA3}, {0x4, 0x11, 0xA3},
    };
    for (const Selection& s : selections) {
        put_u32(a, 0x11);
        put_u32(bw, 0x22);
        run(fn::select_words_by_flags, a, bw, src, s.flags);
        EXPECT_EQ(u32(a), s.a) << s.flags;
        EXPECT_EQ(u32(bw), s.b) << s.flags;
    }
}

} // namespace
