// Kicks followed by the live ball frame step: driven shots with no spread and no curve cross the
// goal line at the aimed x, and rated passes to standing receivers run through the receiver's
// integer position whatever the passer's rating.
#include <gtest/gtest.h>

#include <cmath>

#include "kick_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace kick_test;

// Joins the kick routines to the ball's frame step: a test launches a kick once, then lets fly()
// run the ball and compares the path with the aim. The fixture removes what would bend the result,
// such as the shot spread and nearby opponents.
class KickScenario : public KickTest {
protected:
    KickScenario() {
        strict = false; // the flight's own bounces draw too
        put_f32(us::match::ram::shot_base_elevation_units.addr, 2.0f);
        put_f64(us::match::ram::shot_elevation_unit.addr, elevation_unit);
        put_f32(us::match::ram::pass_lead_divisor, 40.0f);
        put_f32(us::match::ram::held_pass_speed_pair, 4.0f);
        put_f32(0x8007CF60, 2.0f);
        put_f32(us::match::ram::loose_pass_speed_pair, 4.0f);
        put_f32(0x8007CF68, 2.0f);
        put_f32(us::match::ram::pass_distance_slope, 3.0f);
        // Computer aim: the count mod 100 over 37.5, negative for odd counts.
        put_u8(MatchState::team(side) + 0xE47, 0);
        // Modulus 100 and minimum 0 let the counts used below, all under 100, pass through
        // unchanged.
        put_u16(::us::match::ram::shot_aim_style_moduli, 100);
        put_u16(::us::match::ram::shot_aim_style_minimums, 0);
        match.human(side, slot, 0);
        us::control_record c(rdram, MatchState::control(0), "test");
        c.flags() = 0x4;
        c.pad() = input_record;
        // No spread: the opponents' reference distance and angle give no distance or angle term.
        match.side(1).reference_ball_distance() = 0.0f;
        match.side(1).reference_ball_angle() = 0.0f;
        // The opponents line up at x 300 with z from -450 to -350. The kicks start at z 200 or
        // more and go towards larger z, so no opponent is near their path.
        for (uint32_t i = 0; i < 11; i++) {
            match.place(1, i, 300.0f, -450.0f + 10.0f * static_cast<float>(i));
        }
    }

    // Steps the ball until it has passed `frames` frames or the stop condition holds; each frame's
    // (x, z) is appended to the path.
    template <typename Stop>
    std::vector<std::pair<float, float>> fly(int frames, Stop stop) {
        // The path begins with the starting position and the stop condition is tested before each
        // step. The last point is thus the first one that satisfies it, and the point before is
        // the last that did not.
        std::vector<std::pair<float, float>> path{{get_f(ball, off::x), get_f(ball, off::z)}};
        for (int i = 0; i < frames && !stop(); i++) {
            run(fn::step_match_ball_frame);
            match.next_frame();
            path.emplace_back(get_f(ball, off::x), get_f(ball, off::z));
        }
        return path;
    }

    support::RoutineStub heading{fn::check_heading_towards_attack};
};

TEST_F(KickScenario, DrivenShotsCrossTheGoalLineAtTheAimedX) {
    struct row {
        float x;
        float z;
        uint16_t count;
        float aim_x;
    };
    // The aimed x is the count itself, negated when odd: 30 aims at 30, 15 at -15 and 33 at -33.
    // The starts lie on both sides of the centre, so some shots cross it.
    const row rows[] = {
        {0.0f, 350.0f, 30, 30.0f}, {-30.0f, 300.0f, 15, -15.0f}, {35.0f, 420.0f, 0, 0.0f}, {20.0f, 380.0f, 33, -33.0f},
        {-60.0f, 330.0f, 20, 20.0f},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        match.place(side, slot, c.x, c.z);
        match.give_ball(side, slot);
        put_u16(ball + off::state, 1);
        // The computer aim takes its count from these bits, which makes the target of each row
        // predictable.
        kicker().random_bits() = c.count;
        kicker().flags_c4() = 0;
        kicker().flags_c8() = 0;
        draws({0, 0, 104});
        run(fn::execute_shot, kicker_addr(), 0u, 6);
        ASSERT_TRUE(script.empty());
        ASSERT_EQ(u16(ball + off::state), 2);
        const auto path = fly(200, [this] { return get_f(ball, off::z) >= 509.0f; });
        ASSERT_GE(path.back().second, 509.0f) << "the shot reaches the goal line";
        // All starts are short of 509, so at least one step was made. These two points lie on
        // either side of the line, and z1 - z0 cannot be zero.
        const auto& [x0, z0] = path[path.size() - 2];
        const auto& [x1, z1] = path.back();
        // Interpolates x between the two frames. With z going from 505 to 513 the line is met at
        // (509 - 505) / 8 = 0.5, halfway between x0 and x1.
        const float crossing = x0 + (x1 - x0) * (509.0f - z0) / (z1 - z0);
        const float distance = std::hypot(c.aim_x - c.x, 509.0f - c.z);
        // The tolerance grows with the length of the shot. From (0, 350) to (30, 509) the distance
        // is about 161.8, which allows about 0.33.
        EXPECT_NEAR(crossing, c.aim_x, distance / 512.0f + 0.01f);
    }
}

// The distance from point p to the segment a-b.
float segment_distance(std::pair<float, float> p, std::pair<float, float> a, std::pair<float, float> b) {
    const float dx = b.first - a.first, dz = b.second - a.second;
    const float len2 = dx * dx + dz * dz;
    // t is the position of the projection of p along a-b, 0 at a and 1 at b. A segment of length
    // zero, from a ball that did not move, uses t = 0 and so measures to a.
    float t = len2 > 0.0f ? ((p.first - a.first) * dx + (p.second - a.second) * dz) / len2 : 0.0f;
    // Without the clamp a point beyond an end would be measured to the infinite line. For a = (0,
    // 0), b = (10, 0) and p = (12, 0), t drops from 1.2 to 1 and the distance is 2, not 0.
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(a.first + t * dx - p.first, a.second + t * dz - p.second);
}

TEST_F(KickScenario, PassesToStandingReceiversRunThroughTheirIntegerPosition) {
    struct row {
        int32_t rating;
        float rx;
        float rz;
        float elevation;
    };
    // The positions have fractions on purpose, so that the integer target differs from where the
    // receiver stands. The ratings run from 1 to 105 and must not change the outcome.
    const row rows[] = {
        {1, 60.7f, 300.2f, 0.05f}, {60, -40.4f, 280.9f, 0.2f}, {105, 10.9f, 320.5f, 0.1f}, {30, 95.3f, 180.6f, 0.05f},
    };
    const uint32_t receiver = MatchState::figure(side, 7);
    for (const row& c : rows) {
        SCOPED_TRACE(testing::Message() << "rating " << c.rating);
        match.place(side, slot, 10.0f, 200.0f);
        match.give_ball(side, slot);
        put_u16(ball + off::state, 1);
        match.place(side, 7, c.rx, c.rz);
        match.fig(side, 7).speed() = 0.0f;
        // The distance is set by hand to match the new placement, since no frame has run that
        // could have updated it.
        match.fig(side, 7).ball_distance() = std::hypot(c.rx - 10.0f, c.rz - 200.0f);
        rating = c.rating;
        draws({0});
        run(fn::launch_ball_with_rating_spread, kicker_addr(), receiver, c.elevation);
        ASSERT_TRUE(script.empty());
        // Truncation is towards zero: -40.4 becomes -40 and 280.9 becomes 280. The record keeps z
        // at +0x5E and x at +0x60, both as signed halves.
        const std::pair<float, float> target{std::trunc(c.rx), std::trunc(c.rz)};
        EXPECT_EQ(static_cast<int16_t>(u16(play_record_0 + 0x5E)), static_cast<int16_t>(target.second));
        EXPECT_EQ(static_cast<int16_t>(u16(play_record_0 + 0x60)), static_cast<int16_t>(target.first));
        // Fly until the ball has gone past the target along the kick.
        const float ux = target.first - 10.0f, uz = target.second - 200.0f;
        const auto path = fly(300, [&] {
            // The dot product of the kick direction with the offset from the target turns positive
            // once the ball is past the target, whichever way the pass goes.
            return (get_f(ball, off::x) - target.first) * ux + (get_f(ball, off::z) - target.second) * uz > 0.0f;
        });
        float nearest = 1e9f;
        for (size_t i = 1; i < path.size(); i++) {
            // Measures to the segment between frames and not to the points, because a fast ball
            // can step over the target from one frame to the next.
            nearest = std::min(nearest, segment_distance(target, path[i - 1], path[i]));
        }
        EXPECT_LT(nearest, 2.0f);
        match.next_frame();
        EXPECT_TRUE(match.check_invariants());
    }
}

} // namespace

namespace {

using namespace kick_test;

// A through pass on the ground with the speed curve live: the ball runs along the curve to the
// partner's target.
TEST_F(KickScenario, ThroughPassReachesThePartnersTarget) {
    // A curve of 8 - i/16 units a frame, its distances summed exactly (x 4096 and x 16).
    for (uint32_t i = 0; i <= 101; i++) {
        // An entry is 4 bytes, speed first and then the distance covered before that frame. For i
        // = 2 the speed is 7.875, stored as 32256, and the distance 8 + 7.9375 = 15.9375, stored
        // as 255. The first speed, 32768, fits only because the half is unsigned.
        put_u16(::us::match::ram::ball_speed_curve + 4 * i, static_cast<uint16_t>(32768 - 256 * i));
        put_u16(::us::match::ram::ball_speed_curve + 4 * i + 2, static_cast<uint16_t>(128 * i - i * (i - 1) / 2));
    }
    // Puts the translated curve routine in place for this test. The pointer must live until the
    // end, because the flight below depends on it.
    const std::unique_ptr<support::RoutineStub> curve = translated(fn::apply_ball_speed_curve);
    // A fixed run of 2 units per step makes the partner's reach predictable.
    support::RoutineStub run_distance{fn::get_run_distance_in_steps, [](uint8_t*, recomp_context* ctx) {
                                          recomp::write_result(ctx, 2.0f * static_cast<float>(static_cast<int32_t>(ctx->r5)));
                                      }};
    support::RoutineStub error{fn::set_pass_kick_error};
    support::RoutineStub featured_through{fn::start_marked_kick_watch_b};
    support::RoutineStub featured_pass{fn::start_interception_watch_b};
    const uint32_t partner = MatchState::figure(side, 6);
    struct row {
        float tx;
        float tz;
    };
    for (const row& c : {row{60.0f, 330.0f}, row{-50.0f, 280.0f}, row{10.0f, 350.0f}}) {
        SCOPED_TRACE(testing::Message() << c.tx << ", " << c.tz);
        match.place(side, slot, 10.0f, 200.0f);
        match.give_ball(side, slot);
        put_u16(ball + off::state, 1);
        put_u32(ball + off::last_toucher, kicker_addr());
        // The partner starts 20 to the side and 40 short of the target, so a ball played at the
        // partner instead of the target would miss the tolerance.
        match.place(side, 6, c.tx - 20.0f, c.tz - 40.0f);
        put_u32(play_record_0 + 0x44, partner);
        // The cast goes through a signed half first, because converting a negative float straight
        // to an unsigned type is undefined. An x of -50 is stored as 0xFFCE.
        put_u16(play_record_0 + 0x5E, static_cast<uint16_t>(static_cast<int16_t>(c.tz)));
        put_u16(play_record_0 + 0x60, static_cast<uint16_t>(static_cast<int16_t>(c.tx)));
        rating = 80;
        draws({0});
        run(fn::launch_through_pass, kicker_addr(), 0);
        ASSERT_TRUE(script.empty());
        const std::pair<float, float> target{c.tx, c.tz};
        const float ux = c.tx - 10.0f, uz = c.tz - 200.0f;
        const auto path = fly(300, [&] {
            // The curve slows the ball down, so the flight also ends when it stops. A ball that
            // stops short is then judged by how near it came.
            return (get_f(ball, off::x) - c.tx) * ux + (get_f(ball, off::z) - c.tz) * uz > 0.0f || get_f(ball, off::speed) == 0.0f;
        });
        float nearest = 1e9f;
        for (size_t i = 1; i < path.size(); i++) {
            nearest = std::min(nearest, segment_distance(target, path[i - 1], path[i]));
        }
        EXPECT_LT(nearest, 2.0f);
    }
}

} // namespace
