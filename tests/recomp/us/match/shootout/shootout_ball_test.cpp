// The shoot-out's ball: the spot, the kick (errors, speed by rating, foot and level, the raised
// aim), the aimed flight checked against an integrator of its own, the arrival's hand-over,
// free flight, bounces and their sounds, and the netting.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "shootout_set_test.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace shootout_set_test;

constexpr uint32_t bounce_count = us::match::ram::bounce_count.addr;
constexpr uint32_t hard_bounce_flag = us::match::ram::hard_bounce_flag.addr;
constexpr uint32_t match_condition = us::kernel::ram::match_condition.addr;
// A halfword, unlike the byte-sized bounce count above. The sound of a later bounce is chosen by
// this value, while the count only tells a first bounce from a later one.
constexpr uint32_t bounce_counter = 0x802DBD7A;
// The value stored here comes back as the second argument of the recorded rumble calls, so the 12
// set in the constructor is the 12 in "rumble(1,12,0)".
constexpr uint32_t rumble_duration = us::match::ram::shot_rumble_strength.addr;
constexpr float pi = 3.1415927f;

// Runs the ball's routines one at a time on the shared shoot-out state. Sound, rumble, keeper and
// projection calls go to stubs, so a test sees which calls were made and decides what the keeper
// and the projection answer.
class ShootoutBall : public ShootoutSet {
protected:
    ShootoutBall() {
        // The section is loaded before a routine runs, and its bss is filled with 0xAB rather than
        // zero, so code that counts on cleared memory there reads a conspicuous value.
        const us::section_row& row = us::section(54);
        recomp::load_overlays(row.rom_start, static_cast<int32_t>(row.vram), row.rom_end - row.rom_start);
        recomp::fill_rdram(rdram, row.bss, 0xAB, row.bss_bytes, "test");
        log.add_with_args(fn::request_sound_at_point, "sound", 1);
        log.add_with_args(fn::rumble_controller_if_human, "rumble", 3);
        // Stands in for the keeper's attempt. It ORs keeper_outcome into the ball's flags, so the
        // default 0 means the keeper did not reach the ball, and a parried or caught bit reports a
        // save to the code that called it.
        log.add_with_args(fn::resolve_shot_at_keeper, "keeper", 0, 0, [this](recomp_context*) {
            state().ball().flags() |= keeper_outcome;
        });
        // The last three arguments are addresses that receive the results. The array is read at
        // call time, so a test moves the ball on or off screen by assigning screen before a frame.
        projection_ = std::make_unique<support::RoutineStub>(fn::project_point_to_screen, [this](uint8_t* ram, recomp_context* c) {
            const auto [x, y, z, sx, sy, sw] = recomp::read_args<float, float, float, uint32_t, uint32_t, uint32_t>(ram, c);
            put_f32(sx, screen[0]);
            put_f32(sy, screen[1]);
            put_f32(sw, 1.0f);
        });
        put_u32(rumble_duration, 12);
        // The same figure whose player record player() writes. If the two differed, the rating and
        // foot of a case would not reach the kick.
        state().kicker().kicker_figure() = MatchState::figure(0, 4);
    }
    shootout_ball ball() const { return state().ball(); }
    aim_block aim() const { return state().kicker().aim(); }
    void place() { run(fn::place_ball_on_penalty_spot, state().addr()); }
    // Needs the aim block filled in first: the kick reads the goal plane, the aim point and the
    // error ranges from it, and writes the aim it settles on back into it.
    void kick(bool strong) { run(fn::func_8027B274_ovl_4F9200, state().addr(), state().kicker().addr(), strong ? 1u : 0u); }
    void frame() { run(fn::run_shootout_ball_frame, state().addr()); }
    void player(uint8_t rating, uint8_t foot) {
        // Rating and foot are single bytes in the player record that the figure points to, not in
        // the figure itself.
        put_u8(match.fig(0, 4).player() + 0x21, rating);
        put_u8(match.fig(0, 4).player() + 0x2A, foot);
    }
    // A ball in free flight.
    void fly(float x, float y, float z, float direction, float speed, float rise, uint16_t flags) {
        // Only these fields are set; the aim and the step count keep what an earlier call left.
        // That does no harm as long as flags leaves out the aimed bit, because free flight goes by
        // direction, speed and rise.
        const shootout_ball b = ball();
        b.position(0) = x;
        b.position(1) = y;
        b.position(2) = z;
        b.direction() = direction;
        b.speed() = speed;
        b.rise() = rise;
        b.flags() = flags;
    }

    support::CallLog log;
    uint16_t keeper_outcome = 0;
    float screen[2] = {0.0f, 0.0f};

private:
    // Held for the life of the fixture so that the replacement stays in place for each frame a
    // test runs.
    std::unique_ptr<support::RoutineStub> projection_;
};

TEST_F(ShootoutBall, WaitsOnThePenaltySpotOfEitherGoal) {
    for (const bool plus_z : {false, true}) {
        SCOPED_TRACE(plus_z ? "goal at +z" : "goal at -z");
        // Filling the whole record with 0x5A first makes the zero checks below mean something: a
        // word that placing the ball skipped would still read 0x5A5A5A5A.
        fill_rdram(state().ball().addr(), 0x5A, shootout_ball::size);
        state().flags() = plus_z ? shootout_state::goal_at_plus_z : 0;
        place();
        const shootout_ball b = ball();
        EXPECT_FLOAT_EQ(b.position(0), 0.0f);
        EXPECT_FLOAT_EQ(b.position(1), 1.4f);
        EXPECT_FLOAT_EQ(b.position(2), plus_z ? 400.0f : -400.0f);
        // The nine words from 0x0C up to 0x2C must be cleared, so nothing of the previous kick's
        // flight carries over to the next one.
        for (uint32_t off = 0x0C; off < 0x30; off += 4) {
            EXPECT_EQ(u32(b.addr() + off), 0u) << "offset " << off;
        }
        EXPECT_EQ(b.flags(), 0);
    }
}

// The range is cut to whole tenths before the draw: 1.0 gives ten, 0.19 gives one and 0.05 none.
// One tenth still uses up a draw, though the error can only be 0; with none the row supplies no
// draw. The error does not grow in step with the draw: 10 gives -0.9 and 1 gives -0.8.
TEST_F(ShootoutBall, KickErrorsComeInTenthsOfTheRange) {
    struct error_case {
        float range;
        std::vector<uint32_t> draws;
        float error;
    };
    const error_case cases[] = {
        {1.0f, {10}, -0.9f}, {1.0f, {1}, -0.8f}, {1.0f, {2}, -0.6f}, {1.0f, {5}, 0.0f},
        {1.0f, {9}, 0.8f},   {0.19f, {0}, 0.0f}, {0.19f, {1}, 0.0f}, {0.05f, {}, 0.0f},
    };
    for (const error_case& c : cases) {
        SCOPED_TRACE("range " + std::to_string(c.range) + " draw " + (c.draws.empty() ? "none" : std::to_string(c.draws[0])));
        aim().goal_plane_z() = -509.0f;
        aim().aim_x() = 10.0f;
        aim().aim_y() = 8.0f;
        aim().catch_half_width() = c.range;
        // A zero height range keeps the second axis out of the way: the aim height stays 8 and the
        // single listed draw belongs to x.
        aim().catch_half_height() = 0.0f;
        draws.assign(c.draws.begin(), c.draws.end());
        kick(false);
        // The draws must be used up exactly, since one left over would mean the kick took fewer
        // random numbers than the row expects.
        EXPECT_TRUE(draws.empty());
        EXPECT_NEAR(aim().aim_x(), 10.0f + c.error, 1e-5f);
        // The ball's own aim must match the aim block after the error is added; otherwise the ball
        // would fly to a different point than the one stored there.
        EXPECT_FLOAT_EQ(ball().aim(0), aim().aim_x());
        EXPECT_FLOAT_EQ(ball().aim(1), 8.0f);
    }
}

TEST_F(ShootoutBall, KickSpeedByRatingFootAndLevel) {
    struct speed_case {
        const char* what;
        bool strong;
        uint8_t rating, foot;
        bool left_foot;
        bool computer_kicks_against_human;
        int8_t level;
        float speed;
    };
    // A strong kick starts from 7.5 plus 0.0175 for each rating point. The foot factor, the floor
    // of 7.5 and the level are applied to this value.
    const float base = 60 * 0.01f * 1.75f + 7.5f;  // 8.55
    const float top = 100 * 0.01f * 1.75f + 7.5f;  // 9.25
    // Traced: foot value 80 with the left foot is 13 above 67, so the factor is 0.9 - 13/33 * 0.1
    // = 0.861. Rating 10 gives 7.675, which a factor of 0.9 cuts to 6.91, and the floor lifts it
    // back to 7.5. Level 1 keeps 0.425 of what a strong kick has above 6.8: 6.8 + 1.75 * 0.425 =
    // 7.54.
    const speed_case cases[] = {
        {"normal kick", false, 60, 50, false, false, 0, 7.0f},
        {"strong kick, neutral foot", true, 60, 50, false, false, 0, base},
        {"strong kick, strong left foot", true, 100, 67, true, false, 0, top * 0.9f},
        {"strong left foot kicking left", true, 100, 80, true, false, 0, top * (0.9f - 13 * 0.030303031f * 0.1f)},
        {"left foot value, right foot used", true, 100, 100, false, false, 0, top},
        {"weak right foot kicking right", true, 100, 10, false, false, 0, top * (0.9f - 10 * 0.030303031f * 0.1f)},
        {"weak right foot value, left foot used", true, 100, 10, true, false, 0, top},
        {"never slower than 7.5", true, 10, 0, false, false, 0, 7.5f},
        {"level 0 strong", true, 60, 50, false, true, 0, 6.5f},
        {"level 0 normal", false, 60, 50, false, true, 0, 6.0f},
        {"level 1 strong", true, 60, 50, false, true, 1, 6.8f + (base - 6.8f) * 0.425f},
        {"level 2 normal", false, 60, 50, false, true, 2, 6.4f},
        {"level 3 strong", true, 60, 50, false, true, 3, 6.8f + (base - 6.8f) * 0.65f},
        {"level 3 normal", false, 60, 50, false, true, 3, 6.75f},
        {"level 4 strong", true, 60, 50, false, true, 4, 6.8f + (base - 6.8f) * 0.85f},
        {"level 4 normal", false, 60, 50, false, true, 4, 7.0f},
        {"level 7 acts as 4", true, 60, 50, false, true, 7, 6.8f + (base - 6.8f) * 0.85f},
    };
    strict = false;
    for (const speed_case& c : cases) {
        SCOPED_TRACE(c.what);
        player(c.rating, c.foot);
        state().kicker().flags() = c.left_foot ? shootout_actor::left_foot : 0;
        // The level counts only when side 1 kicks against side 0, the computer against a human.
        // The other rows swap the sides, so their level 0 must have no effect.
        state().kicking_side() = c.computer_kicks_against_human ? 1 : 0;
        state().keeping_side() = c.computer_kicks_against_human ? 0 : 1;
        state().skill_level() = c.level;
        aim().goal_plane_z() = -509.0f;
        kick(c.strong);
        // The factor 0.8333 comes last, after the floor and the level, so even the 7.5 minimum
        // leaves the foot as about 6.25 units a frame.
        EXPECT_FLOAT_EQ(ball().speed(), c.speed * 0.8333f);
        // The strong kick differs from the normal one by the single bit 0x400.
        EXPECT_EQ(ball().flags(), c.strong ? 0xC03 : 0x803);
    }
    // Two computer sides, or two human sides: no level.
    for (const uint8_t port : {4, 1}) {
        SCOPED_TRACE(port == 4 ? "both computer" : "both human");
        // Both entries get the same port, so the two sides are of one kind. Level 0 would cut a
        // normal kick to 6.0; the expected 7.0 shows that the level is passed over.
        put_u8(rota_0, port);
        put_u8(rota_1, port);
        state().kicking_side() = 1;
        state().keeping_side() = 0;
        state().skill_level() = 0;
        kick(false);
        EXPECT_FLOAT_EQ(ball().speed(), 7.0f * 0.8333f);
    }
}

TEST_F(ShootoutBall, KickRaisesALowAimAndSetsUpTheFlight) {
    state().flags() = shootout_state::goal_at_plus_z;
    aim().goal_plane_z() = 509.0f;
    aim().aim_x() = 0.0f;
    aim().aim_y() = 0.0f;
    kick(false);
    // The aim may not lie below 1.4, the height at which the ball rests on the spot. Here 0 is
    // raised to 1.4, which makes the climb 0 and so the rise 0 as well.
    EXPECT_FLOAT_EQ(aim().aim_y(), 1.4f) << "written back";
    const shootout_ball b = ball();
    EXPECT_FLOAT_EQ(b.aim(1), 1.4f);
    EXPECT_FLOAT_EQ(b.aim(2), 509.0f);
    const float speed = 7.0f * 0.8333f;
    // From the spot at 400 to the plane at 509 is 109 units. At 5.8331 a frame that is 18.69
    // steps, rounded to 19 by adding a half and truncating.
    EXPECT_EQ(b.flight_steps(), static_cast<uint16_t>(109.0f / speed + 0.5f));
    EXPECT_FLOAT_EQ(b.rise(), 0.0f);
    EXPECT_FLOAT_EQ(b.kick_value(1), 0.51f);
    EXPECT_NEAR(b.direction(), 0.0f, 1e-3f);
    EXPECT_EQ(state().flags() & shootout_state::ball_kicked, shootout_state::ball_kicked);
    // Both must be zero when the ball leaves the foot, since the bounce code picks the sound by
    // whether this is the first bounce and whether the first one was hard.
    EXPECT_EQ(u8(bounce_count), 0);
    EXPECT_EQ(u8(hard_bounce_flag), 0);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"sound(565)", "rumble(1,12,0)"}));
}

TEST_F(ShootoutBall, AnAimWithinHalfAStepStillFliesOneStep) {
    log.add_with_args(fn::resolve_shot_at_frame, "frame", 0);
    // One unit beyond the spot: 1 / 5.8331 + 0.5 truncates to 0 steps. The count is raised to 1,
    // as the rise is the climb divided by the steps and would otherwise divide by zero.
    aim().goal_plane_z() = -401.0f;
    aim().aim_x() = 0.0f;
    aim().aim_y() = 5.0f;
    kick(false);
    EXPECT_EQ(ball().flight_steps(), 1);
    EXPECT_FLOAT_EQ(ball().rise(), 5.0f - 1.4f);
    frame();
    EXPECT_FLOAT_EQ(ball().position(1), 5.0f);
    EXPECT_EQ(ball().flags() & shootout_ball::aimed, 0);
}

// On the last step the keeper is asked first, and the goal frame is tested only if the keeper
// neither parried nor caught the ball. In each case the aimed bit is dropped and the kick is
// marked as over.
TEST_F(ShootoutBall, AimedFlightReachesTheAimOnItsLastStep) {
    struct aim_case {
        float x, y;
        uint16_t outcome;
        std::vector<std::string> calls;
    };
    const aim_case cases[] = {
        {20.0f, 18.0f, 0, {"keeper", "frame"}},
        {-30.0f, 2.0f, shootout_ball::keeper_parried, {"keeper"}},
        {5.0f, 24.0f, shootout_ball::keeper_caught, {"keeper"}},
    };
    // The frame test is only recorded, so it cannot move the ball, and the position after the last
    // step is still that of the aimed flight.
    log.add_with_args(fn::resolve_shot_at_frame, "frame", 0);
    strict = false;
    for (const aim_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        state().flags() = 0;
        aim().goal_plane_z() = -509.0f;
        aim().aim_x() = c.x;
        aim().aim_y() = c.y;
        aim().catch_half_width() = 0.0f;
        aim().catch_half_height() = 0.0f;
        keeper_outcome = c.outcome;
        kick(false);
        // Discards the kick's own sound and rumble; left in the log, they would fail the check
        // that the steps before the last make no calls.
        log.take();
        const shootout_ball b = ball();
        const uint16_t steps = b.flight_steps();
        // Read once before the loop, because the aimed flight has no drag: the same direction and
        // speed must hold for each step.
        const float dir = b.direction(), speed = b.speed();
        // The average climb per step. For an aim height of 18 over 19 steps it is 16.6 / 19 =
        // 0.874.
        const float rise = (c.y - 1.4f) / steps;
        // The flight of its own: straight on the ground, a parabola topping out at the aim.
        float x = 0.0f, z = -400.0f;
        for (uint16_t n = 1; n <= steps; n++) {
            frame();
            x += speed * std::sin(dir);
            z += speed * std::cos(dir);
            // The factor falls from nearly 2 to exactly 1, so the ball climbs fast at first and
            // levels out at the aim. With a rise of 0.874, step 1 of 19 gives 1.947 * 0.874 + 1.4
            // = 3.10, and step 19 gives 16.6 + 1.4 = 18.
            const float y = (2.0f - static_cast<float>(n) / steps) * (rise * n) + 1.4f;
            ASSERT_NEAR(b.position(0), x, 1e-3f) << "step " << n;
            ASSERT_NEAR(b.position(2), z, 1e-3f) << "step " << n;
            ASSERT_NEAR(b.position(1), y, 1e-4f) << "step " << n;
            ASSERT_GE(b.position(1), 1.4f) << "step " << n;
            ASSERT_EQ(b.flags() & (shootout_ball::touches_net | shootout_ball::net_touched), 0);
            if (n < steps) {
                ASSERT_TRUE(log.take().empty()) << "step " << n;
            }
        }
        EXPECT_FLOAT_EQ(b.position(1), c.y) << "the aim height on the last step";
        EXPECT_EQ(log.take(), c.calls);
        EXPECT_EQ(b.flags() & shootout_ball::aimed, 0);
        EXPECT_EQ(state().flags() & shootout_state::kick_over, shootout_state::kick_over);
        EXPECT_FLOAT_EQ(b.rise(), rise) << "the rise carries on as the vertical velocity";
    }
}

TEST_F(ShootoutBall, FreeFlightDragsAndBounceDamps) {
    // The ball moves by the old speed and rise first, and only then come drag and gravity: the
    // height gains the full 0.5, and the rise becomes 0.5 * 0.983 - 0.113 = 0.3785.
    fly(0.0f, 10.0f, -450.0f, 0.0f, 2.0f, 0.5f, shootout_ball::moving);
    frame();
    EXPECT_FLOAT_EQ(ball().position(1), 10.5f);
    EXPECT_FLOAT_EQ(ball().position(2), -448.0f);
    EXPECT_FLOAT_EQ(ball().speed(), 2.0f * 0.983f);
    EXPECT_FLOAT_EQ(ball().rise(), 0.5f * 0.983f - 0.113f);
    put_u8(bounce_count, 0);
    put_u8(hard_bounce_flag, 0);
    put_u8(match_condition, 0);
    screen[0] = 5.0f;  // off screen: silent, but still a bounce
    // The move would end at -1.5, so the ball is set to 1.4. On a bounce the damping replaces drag
    // and gravity: the speed is 2 * 0.77 = 1.54 and the rise turns to 1.065, with no 0.983 or
    // 0.113 in either.
    fly(0.0f, 1.5f, -450.0f, 0.0f, 2.0f, -3.0f, shootout_ball::moving);
    frame();
    EXPECT_FLOAT_EQ(ball().position(1), 1.4f);
    EXPECT_FLOAT_EQ(ball().speed(), 2.0f * 0.77f);
    EXPECT_FLOAT_EQ(ball().rise(), -3.0f * -0.355f);
    EXPECT_EQ(u8(bounce_count), 1);
    EXPECT_EQ(u8(hard_bounce_flag), 0);
    EXPECT_TRUE(log.take().empty());
    // A ball that has stopped moving stays put.
    fly(0.0f, 5.0f, -450.0f, 0.0f, 2.0f, 0.0f, 0);
    frame();
    EXPECT_FLOAT_EQ(ball().position(1), 5.0f);
    EXPECT_FLOAT_EQ(ball().position(2), -450.0f);
}

TEST_F(ShootoutBall, BounceSounds) {
    struct sound_case {
        const char* what;
        uint8_t count, condition;
        uint16_t counter;
        uint8_t hard;
        float fall, sx, sy;
        std::vector<std::string> sounds;
        uint8_t hard_after;
    };
    // Condition 2 selects the sounds 515 to 517. Otherwise a first bounce is hard at a fall of 3
    // and soft at 2, and only an audible hard one sets the flag. The flag then decides a later
    // bounce at counter 1: 514 after a hard first bounce, 513 after a soft one. At counter 3 there
    // is no sound.
    const sound_case cases[] = {
        {"first, alternative", 0, 2, 0, 0, -3.0f, 0.0f, 0.0f, {"sound(515)"}, 0},
        {"first, hard", 0, 0, 0, 0, -3.0f, 0.5f, -0.5f, {"sound(512)"}, 1},
        {"first, soft", 0, 0, 0, 0, -2.0f, 0.0f, 0.0f, {"sound(513)"}, 0},
        {"later, counter 1, alternative", 1, 2, 1, 1, -2.0f, 0.0f, 0.0f, {"sound(516)"}, 1},
        {"later, counter 1, soft first", 1, 0, 1, 0, -2.0f, 0.0f, 0.0f, {"sound(513)"}, 0},
        {"later, counter 1, hard first", 1, 0, 1, 1, -2.0f, 0.0f, 0.0f, {"sound(514)"}, 1},
        {"later, counter 2, alternative", 3, 2, 2, 0, -2.0f, 0.0f, 0.0f, {"sound(517)"}, 0},
        {"later, counter 2", 3, 0, 2, 0, -2.0f, 0.0f, 0.0f, {"sound(514)"}, 0},
        {"later, counter 3", 3, 0, 3, 0, -2.0f, 0.0f, 0.0f, {}, 0},
        {"falling too slowly", 0, 0, 0, 0, -0.8f, 0.0f, 0.0f, {}, 0},
        {"off screen in x", 0, 0, 0, 0, -3.0f, 1.0f, 0.0f, {}, 0},
        {"off screen in y", 0, 0, 0, 0, -3.0f, 0.0f, -1.0f, {}, 0},
    };
    for (const sound_case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u8(bounce_count, c.count);
        put_u8(match_condition, c.condition);
        put_u16(bounce_counter, c.counter);
        put_u8(hard_bounce_flag, c.hard);
        screen[0] = c.sx;
        screen[1] = c.sy;
        // Starts the ball so that one frame takes it to 1.3, just under the resting height,
        // whatever the fall: for a fall of -2 it starts at 3.3. Each row therefore bounces exactly
        // once.
        fly(0.0f, 1.3f - c.fall, -450.0f, 0.0f, 1.0f, c.fall, shootout_ball::moving);
        frame();
        EXPECT_EQ(log.take(), c.sounds);
        EXPECT_EQ(u8(hard_bounce_flag), c.hard_after);
        // The count goes up for silent bounces too, so a first bounce that is off screen or too
        // slow still makes the next one a later bounce.
        EXPECT_EQ(u8(bounce_count), c.count + 1);
        EXPECT_FLOAT_EQ(ball().position(1), 1.4f);
    }
}

// Contact takes back 0.6 of the step and leaves 0.65 of the speed: from -529 the ball moves to
// -530 and ends at -529.4. Beyond the side netting x is first held to 44, so 45 + 1 ends at 43.4.
// A ball with almost no speed left is also turned round by half a circle.
TEST_F(ShootoutBall, TheNetting) {
    struct net_case {
        const char* what;
        float x, y, z, direction, speed;
        uint16_t flags;
        float x_after, z_after, speed_after, direction_after;
        bool touches;
        std::vector<std::string> calls;
    };
    constexpr uint16_t in_goal = shootout_ball::moving | shootout_ball::in_goal;
    // With the touched bit already set, the netting still slows the ball but makes no sound and no
    // rumble, and leaves its rise alone.
    constexpr uint16_t touched = in_goal | shootout_ball::net_touched;
    const net_case cases[] = {
        // Angle of (5 - 26, 530 - 516.5): 302.7 degrees.
        {"back netting, first contact", 0.0f, 5.0f, -529.0f, pi, 1.0f, in_goal, 0.0f, -529.4f, 0.65f, pi, true,
         {"sound(531)", "rumble(1,12,1)"}},
        {"back netting, later contact", 0.0f, 5.0f, -529.0f, pi, 1.0f, touched, 0.0f, -529.4f, 0.65f, pi, true, {}},
        // Angle of (5 - 26, 522 - 516.5): 284.7 degrees.
        {"short of the back netting", 0.0f, 5.0f, -521.0f, pi, 1.0f, in_goal, 0.0f, -522.0f, 1.0f, pi, false, {}},
        {"back netting stops the ball and turns it", 0.0f, 5.0f, -530.0f, 3.0f, 0.01f, touched, 0.00106f, -530.00396f, 0.0065f,
         3.0f + pi, true, {}},
        {"side netting", 39.0f, 5.0f, -519.0f, pi / 2, 1.0f, in_goal, 39.4f, -519.0f, 0.65f, pi / 2, true,
         {"sound(531)", "rumble(1,12,1)"}},
        {"beyond the side netting", 45.0f, 5.0f, -519.0f, pi / 2, 1.0f, touched, 43.4f, -519.0f, 0.65f, pi / 2, true, {}},
        {"beyond the other side netting", -45.0f, 5.0f, -519.0f, 3 * pi / 2, 1.0f, touched, -43.4f, -519.0f, 0.65f,
         3 * pi / 2, true, {}},
        {"on the post line: the goal line", 36.5f, 5.0f, -507.0f, pi / 2, 1.0f, in_goal, 37.5f, -509.0f, 0.65f, pi / 2,
         false, {}},
    };
    for (const net_case& c : cases) {
        SCOPED_TRACE(c.what);
        fly(c.x, c.y, c.z, c.direction, c.speed, 0.4f, c.flags);
        frame();
        const shootout_ball b = ball();
        EXPECT_NEAR(b.position(0), c.x_after, 1e-3f);
        EXPECT_NEAR(b.position(2), c.z_after, 1e-3f);
        EXPECT_NEAR(b.direction(), c.direction_after, 1e-5f);
        // The ordinary drag follows the netting within the same frame, so a contact at speed 1
        // leaves 0.65 * 0.983 = 0.639.
        EXPECT_FLOAT_EQ(b.speed(), c.speed_after * 0.983f);
        EXPECT_EQ((b.flags() & shootout_ball::touches_net) != 0, c.touches);
        const bool first = c.touches && (c.flags & shootout_ball::net_touched) == 0;
        // The first contact zeroes the rise before drag and gravity, leaving -0.113. A later
        // contact keeps the 0.4 and gives 0.2802.
        EXPECT_FLOAT_EQ(b.rise(), (first ? 0.0f : 0.4f) * 0.983f - 0.113f);
        EXPECT_EQ((b.flags() & shootout_ball::net_touched) != 0, c.touches || (c.flags & shootout_ball::net_touched) != 0);
        EXPECT_EQ(log.take(), c.calls);
    }
}

// The goal frame, for a shot the goalkeeper did not reach.
class ShootoutGoalFrame : public ShootoutBall {
protected:
    ShootoutGoalFrame() {
        // Shares the label "sound" with the positioned sound request logged by the base fixture,
        // so a log line does not tell which of the two routines was called.
        log.add_with_args(us::sound::fn::request_sound, "sound", 1);
        log.add_with_args(fn::request_mode_dependent_sound, "crowd", 2);
    }
    void resolve() { run(fn::resolve_shot_at_frame, state().addr(), ball().addr()); }
    // A ball on its last step: at (x, z) with the aim at height y and at the goal line.
    void arrive(float x, float y, float z, float direction, float speed) {
        // The height 0 and the rise 0.7 are deliberately not the expected results: the routine has
        // to take the height from the aim and replace the rise.
        fly(x, 0.0f, z, direction, speed, 0.7f, shootout_ball::moving);
        ball().aim(1) = y;
        ball().aim(2) = z < 0.0f ? -509.0f : 509.0f;
        state().flags() = z < 0.0f ? 0 : shootout_state::goal_at_plus_z;
        // Bits outside the outcome are set beforehand, so a routine that stored the outcome
        // instead of adding it would lose them.
        state().deciding_flags() = 0xE0;
    }
};

TEST_F(ShootoutGoalFrame, GoalsMissesAndFrameHits) {
    struct frame_case {
        const char* what;
        float x, y, z, direction, speed;
        float x_after, z_after, direction_after, speed_after, rise_after;
        uint16_t ball_flags;
        uint8_t outcome;
    };
    constexpr uint16_t out = shootout_ball::out_of_play, in = shootout_ball::in_goal;
    constexpr uint16_t post = shootout_ball::hit_post, bar = shootout_ball::hit_bar;
    // The crossbar row passes one unit above the bar's height of 26. At this angle, 26.6 degrees,
    // the speed of 0.5 splits into a rise of 0.224 and a ground speed of 0.447, of which 0.4 is
    // kept: 0.179.
    const float bar_angle = std::atan2(1.0f, 2.0f);
    // The last move is limited to the distance to the post line, 7.5 across and 6.5 ahead, less
    // 1.4. That is 8.52, so a ball with speed 10 stops at -508.52 and not at -510.
    const float stretch = std::sqrt(7.5f * 7.5f + 6.5f * 6.5f) - 1.4f;
    // Outcome 0x01 is a goal, 0x10 a miss and 0x08 a frame hit; off the inside of the post both
    // hit and goal are set, 0x09. The rows with speed 0 test the ball exactly where it is put,
    // since the last stretch then adds nothing.
    const frame_case cases[] = {
        {"wide", 40.0f, 10.0f, -505.0f, pi, 0.5f, 40.0f, -505.5f, pi, 0.5f, 0.0f, out, 0x10},
        {"over", 0.0f, 28.0f, -505.0f, pi, 0.5f, 0.0f, -505.5f, pi, 0.5f, 0.0f, out, 0x10},
        {"in", 0.0f, 10.0f, -505.0f, pi, 0.5f, 0.0f, -505.5f, pi, 0.5f, 0.0f, in, 0x01},
        {"in, by the post and under the bar", 35.5f, 23.9f, -505.0f, pi, 0.5f, 35.5f, -505.5f, pi, 0.5f, 0.0f, in, 0x01},
        {"the last stretch stops short of the post line", 30.0f, 10.0f, -500.0f, pi, 10.0f, 30.0f, -500.0f - stretch, pi,
         10.0f, 0.0f, in, 0x01},
        {"crossbar", 0.0f, 27.0f, -506.0f, pi, 0.5f, 0.0f, -505.0f, 0.0f, std::cos(bar_angle) * 0.5f * 0.4f,
         std::sin(bar_angle) * 0.5f, bar | out, 0x08},
        {"corner", 37.5f, 26.0f, -505.0f, pi, 0.5f, 37.5f, -505.0f, 0.0f, 0.2f, 0.0f, post | bar | out, 0x08},
        // (1, 0.0175): 89 degrees, away from the goal.
        {"outside of the post", 38.5f, 10.0f, -507.0f, pi, 0.0f, 38.5f, -507.0f, std::atan2(1.0f, 0.0175f), 0.0f, 0.0f,
         post | out, 0x08},
        // 2 (270 - 89 degrees) - 180 = 182 degrees: into the goal at -z.
        {"inside of the post, into the goal", 36.5f, 10.0f, -507.0f, pi, 0.0f, 36.5f, -507.0f,
         2.0f * (2 * pi - std::atan2(1.0f, 0.0175f) - pi / 2) - pi, 0.0f, 0.0f, post | in, 0x09},
        {"inside of the post at +z, into the goal", -36.5f, 10.0f, 507.0f, 0.0f, 0.0f, -36.5f, 507.0f,
         2.0f * std::atan2(0.0175f, 1.0f), 0.0f, 0.0f, post | in, 0x09},
        {"on the post line and the goal line", 37.5f, 10.0f, -507.0f, pi, 0.0f, 37.5f, -505.0f, 0.0f, 0.0f, 0.0f,
         post | out, 0x08},
    };
    for (const frame_case& c : cases) {
        SCOPED_TRACE(c.what);
        arrive(c.x, c.y, c.z, c.direction, c.speed);
        resolve();
        const shootout_ball b = ball();
        EXPECT_NEAR(b.position(0), c.x_after, 1e-3f);
        EXPECT_NEAR(b.position(2), c.z_after, 1e-3f);
        EXPECT_FLOAT_EQ(b.position(1), c.y);
        EXPECT_NEAR(b.direction(), c.direction_after, 5e-3f) << "the arc-tangent table's steps, doubled at the post";
        EXPECT_NEAR(b.speed(), c.speed_after, 1e-3f);
        EXPECT_NEAR(b.rise(), c.rise_after, 1e-3f);
        // Compared as a whole, so a stray bit fails too, such as a ball marked both in the goal
        // and out of play.
        EXPECT_EQ(b.flags(), shootout_ball::moving | c.ball_flags);
        EXPECT_EQ(state().deciding_flags(), 0xE0 | c.outcome) << "the control's bits stay";
        const bool hit = (c.outcome & 0x08) != 0;
        // Only a frame hit is heard here; a plain goal or a plain miss must leave the log empty.
        const std::vector<std::string> sounds =
            hit ? std::vector<std::string>{"sound(537)", "crowd(272,0)"} : std::vector<std::string>{};
        EXPECT_EQ(log.take(), sounds);
    }
}

TEST_F(ShootoutGoalFrame, CrowdAfterAFrameHit) {
    struct crowd_case {
        uint8_t variant;
        uint32_t team_word;
        uint8_t choice;
        int32_t sound;
    };
    // The first two rows differ only in the kind: with the same team word and choice, kind 2 gives
    // 272 and kind 0 gives 344.
    const crowd_case cases[] = {
        {2, 0x8, 1, 272}, {0, 0x8, 1, 344}, {1, 0x7, 1, 270}, {0, 0, 0, 272},
    };
    for (const crowd_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.variant) + " " + std::to_string(c.team_word) + " " + std::to_string(c.choice));
        state().kind() = c.variant;
        put_u32(MatchState::team(0) + 0xEA8, c.team_word);
        // Team 1 keeps the same word in each row, so only team 0's word varies between them.
        put_u32(MatchState::team(1) + 0xEA8, 0x8);
        put_u8(us::match::ram::miss_crowd_sound_choice.addr, c.choice);
        // The corner shot of the table above, which hits post and bar and so reaches the crowd
        // sound in each row.
        arrive(37.5f, 26.0f, -505.0f, pi, 0.5f);
        resolve();
        EXPECT_EQ(log.take(), (std::vector<std::string>{"sound(537)", "crowd(" + std::to_string(c.sound) + ",0)"}));
    }
}

} // namespace
