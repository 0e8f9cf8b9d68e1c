// The shoot-out's goalkeeper: the set-up (line, boxes from the ratings, marker, the computer's
// precision, the idle script), the dive decision by timing and distance, early dives, dive zones,
// body targets and animations, the motion through a dive, steps, the reactions, and the save
// test at the ball's arrival per pose.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "shootout_set_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/scene_object.hpp"

namespace {

using namespace shootout_set_test;
using us::match_model;
using us::scene_object;
using strings = std::vector<std::string>;

// Address the create_scene_object stub hands back by default. The set-up test zeroes a whole scene
// object there before running the routine, so what it reads back was written during that run.
constexpr uint32_t marker_object = 0x80711000;
// Points at the entry for step 0, not at the start of the table: negative steps lie below this
// address, down to step -5.
constexpr uint32_t reach_factors = ::us::match::ram::keeper_reach_factors;
constexpr uint32_t idle_scripts = us::match::ram::keeper_idle_scripts.addr;
constexpr float pi = 3.1415927f;
// Bits of the goalkeeper's flags. late, reaches and catches are the three outcomes of a dive with
// the ball in flight; flight marks a dive that leaves the ground; touched is what the save tests
// read back.
constexpr uint16_t stepping = 0x1, early = 0x2, diving = 0x4, late = 0x8, reaches = 0x10, catches = 0x20;
constexpr uint16_t flight = 0x80, second_half = 0x100, touched = 0x200;

// Prints a guest address as the signed decimal that the call log uses for its arguments.
// 0x80711000 becomes -2140073984; printed unsigned, it would not match any logged string.
std::string num(uint32_t v) { return std::to_string(static_cast<int32_t>(v)); }

// Fixture for the goalkeeper's routines. The routines run on guest memory, while the rating, the
// scene object pool and the script, sound and rumble calls are replaced, so a test chooses the
// inputs and reads the calls back as strings.
class Keeper : public ShootoutSet {
protected:
    Keeper() {
        // The routines under test belong to this overlay section, so its code has to be loaded
        // before a test can run them.
        const us::section_row& row = us::section(54);
        recomp::load_overlays(row.rom_start, static_cast<int32_t>(row.vram), row.rom_end - row.rom_start);
        // Clears the section's variables. This comes before the writes further down, since
        // clearing later would wipe any of them that fall into this range.
        recomp::fill_rdram(rdram, row.bss, 0, row.bss_bytes, "test");
        // The result goes back in f0, the register for a float return value. The member is read at
        // the moment of the call, so a test can change the rating between two runs without a new
        // stub.
        rating_ = std::make_unique<support::RoutineStub>(fn::compute_player_rating_biased,
                                                         [this](uint8_t*, recomp_context* c) { c->f0.fl = rating; });
        // The address goes back in r2, the return register, and the signed cast extends it to the
        // register's full width as the guest code expects of a 32-bit address.
        object_ = std::make_unique<support::RoutineStub>(fn::create_scene_object, [this](uint8_t*, recomp_context* c) {
            c->r2 = static_cast<int32_t>(object);
        });
        // The last number is how many arguments the log records. It must agree with the expected
        // strings: two for script and crowd, one for sound, three for rumble.
        log.add_with_args(fn::start_instance_script, "script", 2);
        log.add_with_args(fn::request_sound_if_nonzero, "sound", 1);
        log.add_with_args(fn::request_mode_dependent_sound, "crowd", 2);
        log.add_with_args(fn::rumble_controller_if_human, "rumble", 3);
        // Reach factors by rating step: 1 at step 0, 0.6 at step -1, 2 at step 1.
        for (int32_t s = -5; s <= 4; s++) {
            // For negative steps the cast wraps and the addition wraps back, so step -5 lands 20
            // bytes below the base address. Its value is 1 - 0.5 = 0.5.
            put_f32(reach_factors + static_cast<uint32_t>(4 * s), 1.0f + 0.1f * static_cast<float>(s));
        }
        // Overwrites the three steps the tests use. The even 0.1 spacing would give 0.9 and 1.1,
        // too close to 1 to tell a limit that scales with the factor from one that does not.
        put_f32(reach_factors - 4, 0.6f);
        put_f32(reach_factors, 1.0f);
        put_f32(reach_factors + 4, 2.0f);
        // Seven distinct values whose last digit is the index, so the logged script shows which
        // entry a draw picked: draw 3 gives 0xD1000003.
        for (uint32_t k = 0; k < 7; k++) {
            put_u32(idle_scripts + 4 * k, 0xD1000000u + k);
        }
        const shootout_state s = state();
        s.side(1).second_figure() = 0;
        // Ties together the actor, figure 0 of side 1 and that figure's model. The helpers below
        // assume this link when they reach the model or the player record directly.
        s.keeper().keeper_figure() = MatchState::figure(1, 0);
        match.fig(1, 0).model() = MatchState::model(1, 0);
        put_u32(player() + 0x00, 0);
        put_u32(player() + 0x04, 0);
        // Starts each test with factor 1, so the limits in the tables can be read as plain units
        // unless a test calls reach itself.
        reach(1.0f);
        // This 12 comes back as the second argument in the logged rumble calls, for example
        // rumble(4,12,1).
        put_u32(us::match::ram::shot_rumble_strength.addr, 12);
    }
    // These accessors build a view on guest memory, not a copy. Writing through a temporary, as in
    // g().pressed() = 0x8000, therefore changes what the routines read.
    shootout_actor g() const { return state().keeper(); }
    shootout_ball ball() const { return state().ball(); }
    match_model model() const { return {rdram, MatchState::model(1, 0), "test"}; }
    uint32_t player() const { return match.fig(1, 0).player(); }
    // The goalkeeper's reach factor: 0.6, 1 or 2.
    void reach(float c) { put_u8(player() + 0x2D, c < 1.0f ? 40 : c > 1.0f ? 60 : 50); }
    // The log entry of a script started on the goalkeeper's model; the model comes first and the
    // script's address second.
    std::string started(uint32_t address) const { return "script(" + num(MatchState::model(1, 0)) + "," + num(address) + ")"; }

    // A goalkeeper standing on the goal line at -z, its marker and boxes set by hand.
    void stand(float x, float marker_x, float marker_y) {
        // Resets the pose, the aim block, the pad input and part of the model. It leaves the
        // state's flags, the ball, the dive zone, target and marks, the marker's state and the
        // model's status alone, so a test that depends on those has to set them itself.
        const shootout_actor k = g();
        k.flags() = 0;
        k.position(0) = x;
        k.position(1) = 0.0f;
        k.position(2) = -502.5f;
        k.dive_speed() = 3.0f;
        for (uint32_t axis = 0; axis < 3; axis++) {
            k.velocity(axis) = 0.0f;
        }
        k.approach_frames() = 0;
        k.approach_frame() = 0;
        const aim_block a = k.aim();
        // The base point takes the goalkeeper's own x. The lean is worked out from the marker
        // minus this point, so passing the same value for x and marker_x means no lean.
        a.base_x() = x;
        a.base_y() = 11.5f;
        a.goal_plane_z() = -501.5f;
        a.aim_x() = marker_x;
        a.aim_y() = marker_y;
        // Round sizes chosen for easy reading, not the ones the set-up derives. With the marker at
        // (0, 11.5) the reach box runs from -25 to 25 across and from -0.5 to 23.5 in height.
        a.reach_half_width() = 25.0f;
        a.reach_half_height() = 12.0f;
        a.catch_half_width() = 3.0f;
        a.catch_half_height() = 3.0f;
        a.lateral_limit() = 30.0f;
        a.highest_y() = 20.0f;
        a.lowest_y() = 2.0f;
        // No marker object: the dive then runs along the path that has nothing to hide.
        a.marker_object() = 0;
        for (uint32_t i = 0; i < 6; i++) {
            k.input(i) = 0;
        }
        model().flags() = 0;
        model().base_animation() = 309;
        model().current_frame() = 0.0f;
    }
    // A ball in aimed flight towards (x, y), `taken` of `steps` steps flown.
    void shot(float x, float y, uint16_t taken, uint16_t steps, uint16_t extra = 0) {
        // Overwrites the ball's flags completely, so extra has to carry any further bit such as
        // the strong kick. taken / steps is the fraction of the flight that the dive decision
        // judges: 16 of 20 is 80 %.
        const shootout_ball b = ball();
        b.flags() = static_cast<uint16_t>(shootout_ball::moving | shootout_ball::aimed | extra);
        b.aim(0) = x;
        b.aim(1) = y;
        b.aim(2) = -501.5f;
        b.flight_steps() = steps;
        b.steps_taken() = taken;
    }
    // Handles the pad and decides on a dive. It does not stand in for the frame routine, which the
    // step tests run instead.
    void control() { run(fn::control_shootout_keeper, state().addr(), g().addr()); }
    void motion() { run(fn::run_keeper_dive_frame, state().addr(), g().addr()); }

    // Inputs read by the two stubs. Setting object to 0 plays a pool that has nothing left to
    // give.
    float rating = 60.0f;
    uint32_t object = marker_object;
    support::CallLog log;

private:
    // Declared after rating and object, and so destroyed before them: the stubs read those members
    // through the captured pointer.
    std::unique_ptr<support::RoutineStub> rating_;
    std::unique_ptr<support::RoutineStub> object_;
};

TEST_F(Keeper, SetUpOnTheLineWithBoxesFromTheRatings) {
    // Inputs and the resulting half sizes of both boxes. Row 4 traced: rating 61 gives u = 0.5, so
    // the reach box is 12.5 - 2 = 10.5 by 9.5 - 1.6 = 7.9, and byte 49 gives w = 0.5.
    struct box_case {
        float rating;
        uint8_t catch_byte;
        float reach_w, reach_h, catch_w, catch_h;
    };
    // a = 12.5 - 4u, b = 9.5 - 3.2u with u = (111 - rating) / 100; the catch box is w (a - 0.65) 0.9
    // with w = (byte + 1) / 100, kept between 1 and the reach box.
    const box_case cases[] = {
        {111.0f, 99, 12.5f, 9.5f, 10.665f, 7.965f},
        {11.0f, 0, 8.5f, 6.3f, 1.0f, 1.0f},
        {111.0f, 255, 12.5f, 9.5f, 12.5f, 9.5f},
        {61.0f, 49, 10.5f, 7.9f, 0.5f * 9.85f * 0.9f, 0.5f * 7.25f * 0.9f},
    };
    // With a controller the set-up takes a single random number, for the idle script; the
    // computer's goalkeeper needs three more.
    put_u8(rota_1, 1); // a controller keeps
    for (const bool plus_z : {false, true}) {
        for (const box_case& c : cases) {
            SCOPED_TRACE(std::to_string(c.rating) + (plus_z ? " at +z" : " at -z"));
            state().flags() = plus_z ? us::shootout_state::goal_at_plus_z : 0;
            // Fills the actor with a non-zero pattern, so that a field expected to be 0, such as
            // approach_frames or the first dive mark, passes only if the set-up writes it.
            fill_rdram(g().addr(), 0x5A, shootout_actor::size);
            fill_rdram(marker_object, 0, scene_object::size);
            put_u32(marker_object + 0x28, 0x20);
            rating = c.rating;
            put_u8(player() + 0x2C, c.catch_byte);
            script({3});
            log.take();
            run(fn::setup_shootout_keeper, state().addr());
            const shootout_actor k = g();
            const aim_block a = k.aim();
            EXPECT_EQ(k.keeper_figure(), MatchState::figure(1, 0));
            // 0x40 marks that the idle script is playing. The motion routine clears it when the
            // script ends or the kicker starts.
            EXPECT_EQ(k.flags(), 0x40);
            EXPECT_FLOAT_EQ(k.position(0), 0.0f);
            // Three depths on the same side of the pitch: the aim plane at 501.5, the goalkeeper
            // one unit behind it at 502.5 and the marker at 505. The sign follows the end being
            // played.
            EXPECT_FLOAT_EQ(k.position(2), plus_z ? 502.5f : -502.5f);
            EXPECT_FLOAT_EQ(k.angle(1), plus_z ? 180.0f : 0.0f);
            EXPECT_FLOAT_EQ(k.dive_speed(), 3.0f);
            EXPECT_EQ(k.approach_frames(), 0);
            EXPECT_EQ(k.dive_mark(0), 0);
            EXPECT_FLOAT_EQ(a.goal_plane_z(), plus_z ? 501.5f : -501.5f);
            EXPECT_FLOAT_EQ(a.aim_y(), 11.5f);
            EXPECT_NEAR(a.reach_half_width(), c.reach_w, 1e-4f);
            EXPECT_NEAR(a.reach_half_height(), c.reach_h, 1e-4f);
            EXPECT_NEAR(a.catch_half_width(), c.catch_w, 1e-4f);
            EXPECT_NEAR(a.catch_half_height(), c.catch_h, 1e-4f);
            // The limits hold the marker's centre back by half a box, so the box itself stops at
            // 37.5 to the side, 26 at the top and 0 at the ground. For rating 111 the centre stays
            // within 25 across and between 9.5 and 16.5 in height.
            EXPECT_NEAR(a.lateral_limit(), 37.5f - c.reach_w, 1e-4f);
            EXPECT_NEAR(a.highest_y(), 26.0f - c.reach_h, 1e-4f);
            EXPECT_NEAR(a.lowest_y(), c.reach_h, 1e-4f);
            // The second triple of the table, for side 1, to which this goalkeeper belongs.
            EXPECT_EQ(a.colour_triple(), ::us::match::ram::side_marker_colours + 3);
            EXPECT_EQ(a.marker_display_list(), ::us::match::ram::keeper_marker_display_list);
            const scene_object o{rdram, marker_object, "test"};
            EXPECT_EQ(a.marker_object(), marker_object);
            EXPECT_FLOAT_EQ(o.z(), plus_z ? 505.0f : -505.0f);
            EXPECT_FLOAT_EQ(o.y(), 11.5f);
            EXPECT_EQ(o.display_list(), ::us::match::ram::keeper_marker_display_list);
            EXPECT_EQ(o.flags(), 0x04080050u);
            EXPECT_FLOAT_EQ(o.scale_x(), 0.1f);
            // Of these three bits 0x1 alone may remain. 0x10 is the mirror bit, so the goalkeeper
            // starts unmirrored at both ends.
            EXPECT_EQ(model().flags() & 0x19u, 0x1u);
            EXPECT_EQ(log.take(), (strings{started(0xD1000003u)})) << "the idle script drawn";
        }
    }
}

TEST_F(Keeper, AMarkerThePoolCannotMakeIsSkipped) {
    put_u8(rota_1, 1);
    // The stub now answers 0, as if the pool were full. The set-up has to store that 0 instead of
    // writing through it.
    object = 0;
    script({0});
    run(fn::setup_shootout_keeper, state().addr());
    EXPECT_EQ(g().aim().marker_object(), 0u);
    // The dive that hides the marker still runs.
    stand(0.0f, 0.0f, 11.5f);
    g().pressed() = 0x8000;
    // The aim point is half a unit below the marker's centre, well inside the catch box, and a
    // quarter of the flight is over, so neither time limit applies.
    shot(0.0f, 11.0f, 5, 20);
    control();
    EXPECT_EQ(g().flags() & (diving | catches), diving | catches);
}

TEST_F(Keeper, TheComputersPrecisionByLevelRatingAndDraw) {
    // Traced: level 4 with draw 14 and rating 110 gives 14 + 75 + 8 = 97, so 0.97. In the last row
    // draw 29 counts as 14, and 14 + 90 + 8 = 112 is cut to 99.
    struct precision_case {
        int8_t level;
        float rating;
        uint32_t draw;
        float precision;
    };
    // min(99, draw mod 15 + 15 (level + 1) + rating 0.0727) / 100
    const precision_case cases[] = {
        {0, 0.0f, 0, 0.15f},
        {4, 110.0f, 14, (14.0f + 75.0f + 110.0f * 0.07272728f) * 0.01f},
        {5, 110.0f, 29, 0.99f},
    };
    for (const precision_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level));
        state().skill_level() = c.level;
        rating = c.rating;
        // The first number goes into the precision. The other three are used up by the guess and
        // the idle script and must be supplied, because the check at the end wants the queue
        // empty.
        script({c.draw, 0, 0, 0});
        run(fn::setup_shootout_keeper, state().addr());
        const aim_mover m = g().keeper_mover();
        EXPECT_NEAR(m.precision(), c.precision, 1e-5f);
        // The marker's speed and both ramps are fixed values multiplied by the precision, so one
        // number sets how well the computer follows the ball.
        EXPECT_NEAR(m.speed(), 2.915f * c.precision, 1e-5f);
        EXPECT_NEAR(m.ramp(0), 0.625f * c.precision, 1e-5f);
        EXPECT_NEAR(m.ramp(1), 0.0166f * c.precision, 1e-5f);
        EXPECT_TRUE(draws.empty()) << "the guess draws twice, the idle script once";
    }
}

TEST_F(Keeper, TheDiveDecisionByTimingDistanceAndBoxes) {
    // The distance is measured from the body point, while the boxes lie around the marker. In the
    // first row the shot is 18.4 away: just within the limit at 80 %, and also inside the 25 wide
    // reach box.
    struct dive_case {
        const char* what;
        float x, y;
        uint16_t taken;
        uint16_t outcome;
    };
    // The goalkeeper's body point is (0, 8.5); the flight has 20 steps.
    const dive_case cases[] = {
        {"80 %, within 18.5", 18.4f, 8.5f, 16, reaches},
        {"80 %, beyond 18.5", 18.6f, 8.5f, 16, late},
        {"85 %, within 12", 12.0f, 8.5f, 17, reaches},
        {"85 %, beyond 12", 12.1f, 8.5f, 17, late},
        {"in the catch box", 1.0f, 11.5f, 17, catches},
        {"in the catch box, 90 %", 1.0f, 11.5f, 18, late},
        {"far, half the flight", -24.0f, 20.0f, 10, reaches},
        {"outside the reach box", 26.0f, 8.5f, 0, late},
    };
    // The far row shows that the distance limits depend on time: (-24, 20) is about 26.6 away, yet
    // with half the flight left being inside the reach box is enough. The last row fails by the
    // box alone, 26 against 25, before the ball has flown a step.
    for (const dive_case& c : cases) {
        SCOPED_TRACE(c.what);
        stand(0.0f, 0.0f, 11.5f);
        // 0x8000 is the dive button. It belongs in pressed, the input of this frame, and not in
        // held.
        g().pressed() = 0x8000;
        shot(c.x, c.y, c.taken, 20);
        control();
        // The mask covers all three outcomes, so the comparison also fails if a second one is set
        // beside the right one.
        EXPECT_EQ(g().flags() & (late | reaches | catches | diving), c.outcome | diving);
        EXPECT_EQ(g().approach_frame(), 0);
    }
    // Out of reach the goalkeeper dives towards his own marker: zone 0 keeps the target.
    stand(0.0f, 1.0f, 11.5f);
    g().pressed() = 0x8000;
    // 27 lies beyond the reach box, whose edge is at 1 + 25 = 26, so the dive is late although 40
    // % of the flight remains.
    shot(27.0f, 8.5f, 12, 20);
    control();
    EXPECT_FLOAT_EQ(g().dive_target(0), 1.0f);
    EXPECT_FLOAT_EQ(g().dive_target(1), 11.5f);
    EXPECT_EQ(g().dive_zone(), 0);
    EXPECT_EQ(g().approach_frames(), 8) << "zone 0: the rest of the flight";
    EXPECT_FLOAT_EQ(g().velocity(0), 0.0f);
}

TEST_F(Keeper, ALateDiveInAFarZoneLastsAtLeastFiveFrames) {
    // The zone and the frame count come from the marker, since a late dive goes there and not to
    // the ball. The third row has ten steps of flight left, more than the minimum, and uses them.
    struct late_case {
        float marker_x, marker_y;
        uint16_t taken;
        uint16_t frames;
    };
    // Marker (20, 5): zone 6, body target (10.1, 1.9), 10.28 away at speed 3: 3 frames, raised to 5.
    // Marker (-28, 3): zone 6, body target (-18.1, 0), 18.1 away: 6 frames.
    const late_case cases[] = {{20.0f, 5.0f, 19, 5}, {-28.0f, 3.0f, 19, 6}, {20.0f, 5.0f, 10, 10}};
    for (const late_case& c : cases) {
        stand(0.0f, c.marker_x, c.marker_y);
        g().pressed() = 0x8000;
        // A shot at height 40 is above the reach box in each of these rows, which makes the dive
        // late whatever the timing.
        shot(0.0f, 40.0f, c.taken, 20);
        control();
        EXPECT_EQ(g().flags() & late, late);
        EXPECT_EQ(g().dive_zone(), 6);
        EXPECT_EQ(g().approach_frames(), c.frames) << c.marker_x;
        // The velocity is the body target divided by the frames, so the goalkeeper, starting from
        // 0, is on the target at the last frame of the approach. For the first row that is 10.1 /
        // 5 = 2.02 a frame.
        EXPECT_NEAR(g().velocity(0) * c.frames, g().dive_target(0), 1e-4f);
        EXPECT_NEAR(g().velocity(1) * c.frames, g().dive_target(1), 1e-4f);
    }
}

TEST_F(Keeper, EarlyDivesByDistanceAndAngle) {
    // marks are the frames at which the animation's phases end. lunge tells the dives that leave
    // the ground from the two that are played on the spot.
    struct early_case {
        const char* what;
        float marker_x, marker_y;
        uint32_t animation;
        uint16_t marks[4];
        bool lunge;
    };
    const early_case cases[] = {
        {"a low block", 3.0f, 5.0f, 101, {15, 59, 59, 59}, false},
        {"a crouch", 3.0f, 10.0f, 100, {16, 41, 41, 41}, false},
        {"straight up", 0.0f, 20.0f, 289, {20, 34, 55, 55}, true},
        {"flat to the side", 20.0f, 3.0f, 99, {16, 20, 27, 141}, true},
        {"flat to the other side", -20.0f, 3.0f, 99, {16, 20, 27, 141}, true},
        {"diagonal", 15.0f, 15.0f, 291, {17, 27, 41, 98}, true},
    };
    for (const early_case& c : cases) {
        SCOPED_TRACE(c.what);
        stand(0.0f, c.marker_x, c.marker_y);
        // The kicker is running but the ball is not yet in flight. In this state the button gives
        // an early dive, chosen from the marker alone.
        state().flags() = us::shootout_state::kick_running;
        ball().flags() = 0;
        g().pressed() = 0x8000;
        control();
        const shootout_actor k = g();
        EXPECT_EQ(model().base_animation(), c.animation);
        for (uint32_t i = 0; i < 4; i++) {
            EXPECT_EQ(k.dive_mark(i), c.marks[i]) << i;
        }
        // The distance from the goalkeeper's feet at (0, 0) to the marker. A lunge covers a fixed
        // 5 units in that direction: for (15, 15), 21.2 away, the target is about (3.54, 3.54).
        const float e = std::hypot(c.marker_x, c.marker_y);
        if (c.lunge) {
            EXPECT_EQ(k.flags() & (early | flight), early | flight);
            // An early lunge has no ball to time itself by, so its approach lasts a fixed three
            // frames.
            EXPECT_EQ(k.approach_frames(), 3);
            EXPECT_EQ(k.approach_frame(), 0);
            EXPECT_NEAR(k.dive_target(0), 5.0f * c.marker_x / e, 0.02f);
            EXPECT_NEAR(k.dive_target(1), 5.0f * c.marker_y / e, 0.02f);
            EXPECT_NEAR(k.velocity(0) * 3.0f, k.dive_target(0), 1e-4f);
        } else {
            EXPECT_EQ(k.flags() & (early | flight), early);
            EXPECT_EQ(k.approach_frames(), 0);
            // A block or crouch has no approach; the animation is already one frame in when the
            // control routine returns.
            EXPECT_EQ(k.approach_frame(), 1);
            EXPECT_FLOAT_EQ(model().current_frame(), 1.0f);
        }
        // Straight up has no side, so the mirror bit is not checked there.
        if (c.marker_x != 0.0f) {
            EXPECT_EQ(model().flags() & 0x10u, c.marker_x > 0.0f ? 0x10u : 0u) << "mirrored towards the dive";
        }
    }
    // Before the kicker has started, the button does nothing.
    stand(0.0f, 20.0f, 3.0f);
    state().flags() = 0;
    g().pressed() = 0x8000;
    control();
    EXPECT_EQ(g().flags() & (early | diving), 0);
}

TEST_F(Keeper, ZonesAtTheirBorders) {
    // a is the distance to the side, where the sign does not matter, and d is the height, both in
    // multiples of the reach factor.
    struct zone_case {
        float a, d;
        uint8_t zone;
    };
    // Up to 15.5 across, heights 6 to 21.5 give zone 0 near the middle and zone 3 beyond 2.5;
    // below lie 1 and 4, above lie 2 and 5, divided between 7.5 and 15.5 across. Past 15.5 come 6
    // below height 11, then 7, and 8 beyond 27.5. The limits themselves belong to the inner zone.
    const zone_case cases[] = {
        {2.5f, 6.0f, 0},   {2.6f, 6.0f, 3},   {-2.5f, 21.5f, 0}, {7.5f, 21.5f, 3},  {7.5f, 5.9f, 1},
        {7.5f, 21.6f, 2},  {7.6f, 6.0f, 3},   {15.5f, 21.5f, 3}, {15.5f, 5.9f, 4},  {-15.5f, 21.6f, 5},
        {15.6f, 10.9f, 6}, {15.6f, 30.0f, 7}, {27.5f, 11.0f, 7}, {27.6f, 11.0f, 8}, {-27.6f, 11.0f, 8},
    };
    // The same points multiplied by the factor must stay in their zones, so each border scales
    // with it: with factor 2 the first one moves from 2.5 to 5.
    for (const float c : {1.0f, 0.6f, 2.0f}) {
        reach(c);
        for (const zone_case& z : cases) {
            stand(0.0f, 0.0f, 11.5f);
            g().dive_target(0) = z.a * c;
            g().dive_target(1) = z.d * c;
            EXPECT_EQ(run<uint32_t>(fn::classify_dive_zone, g().addr()), z.zone) << c << " " << z.a << " " << z.d;
        }
    }
}

TEST_F(Keeper, BodyTargetsByZone) {
    // The routine turns the point to be reached into the place for the body, by taking off an
    // offset chosen by zone, outcome and kick strength.
    struct target_case {
        const char* what;
        uint8_t zone;
        uint16_t flags;
        bool strong;
        float c, x, y, x_after, y_after;
    };
    // Zone 6 traced: without a catch the offset is (9.9, 3.1), so (10, 25) becomes (0.1, 21.9). On
    // the other side the x offset changes sign, and with factor 2 it doubles to (19.8, 6.2), which
    // carries x across the middle to -9.8.
    const target_case cases[] = {
        {"zone 2", 2, reaches, false, 1.0f, 10.0f, 25.0f, 10.0f, 3.0f},
        {"zone 2, strong", 2, reaches, true, 1.0f, 10.0f, 25.0f, 10.0f, 4.5f},
        {"zone 5, not below the ground", 5, late, false, 1.0f, 10.0f, 10.0f, 10.0f, 0.0f},
        {"zone 6, catch", 6, catches, false, 1.0f, 10.0f, 25.0f, 0.65f, 18.05f},
        {"zone 6", 6, reaches, true, 1.0f, 10.0f, 25.0f, 0.1f, 21.9f},
        {"zone 6, other side", 6, reaches, false, 1.0f, -10.0f, 25.0f, -0.1f, 21.9f},
        {"zone 6, c = 2", 6, late, false, 2.0f, 10.0f, 25.0f, -9.8f, 18.8f},
        {"zone 7, catch", 7, catches, true, 1.0f, 10.0f, 25.0f, 5.1f, 6.8f},
        {"zone 7, strong", 7, reaches, true, 1.0f, 10.0f, 25.0f, 5.5f, 5.0f},
        {"zone 7", 7, reaches, false, 1.0f, 10.0f, 25.0f, 1.75f, 8.15f},
        {"zone 8, catch", 8, catches, false, 1.0f, 10.0f, 25.0f, 1.75f, 8.15f},
        {"zone 8, strong", 8, late, true, 1.0f, 10.0f, 25.0f, 5.5f, 5.0f},
        {"zone 8", 8, late, false, 1.0f, 10.0f, 25.0f, 3.5f, 6.5f},
        {"zone 4, late", 4, late, false, 1.0f, 10.0f, 25.0f, 4.0f, 25.0f},
        {"zone 4, within reach", 4, reaches, false, 1.0f, 10.0f, 25.0f, 4.0f, 25.0f},
        {"zone 4, catch", 4, catches, false, 1.0f, 10.0f, 25.0f, 10.0f, 25.0f},
        {"zone 0", 0, late, true, 1.0f, 10.0f, 25.0f, 10.0f, 25.0f},
        {"zone 3", 3, late, true, 1.0f, 10.0f, 25.0f, 10.0f, 25.0f},
    };
    for (const target_case& c : cases) {
        SCOPED_TRACE(c.what);
        reach(c.c);
        stand(0.0f, 0.0f, 11.5f);
        g().flags() = c.flags;
        g().dive_zone() = c.zone;
        ball().flags() = c.strong ? shootout_ball::strong_kick : 0;
        g().dive_target(0) = c.x;
        // The height must be written anew for each row, because the routine changes the target in
        // place.
        g().dive_target(1) = c.y;
        run(fn::adjust_dive_target, g().addr());
        EXPECT_NEAR(g().dive_target(0), c.x_after, 1e-4f);
        EXPECT_NEAR(g().dive_target(1), c.y_after, 1e-4f);
    }
    // Zones run from 0 to 8. Any other value must stop the program with the routine's name instead
    // of picking an offset at random.
    g().dive_zone() = 9;
    EXPECT_FATAL(run(fn::adjust_dive_target, g().addr()), 1, "adjust_dive_target");
}

TEST_F(Keeper, DiveAnimationsAndMarks) {
    // h is the target's height above the goalkeeper's feet. flies is true here for the dives in
    // zones 2, 6, 7 and 8 that are not catches.
    struct animation_case {
        uint8_t zone;
        bool catch_box, strong;
        float c, h;
        uint32_t animation;
        uint16_t marks[4];
        bool flies;
    };
    // In zone 3 the marks have another meaning: the end of the step, the animation that follows,
    // and that animation's first and last marks. {15, 356, 16, 62} plays 203 to frame 15 and then
    // 356.
    const animation_case cases[] = {
        // Zone 0: limits 13.5c, 19.5c and 16c, and 12.2 plain.
        {0, true, true, 1.0f, 10.0f, 299, {9, 94, 94, 94}, false},
        {0, true, false, 1.0f, 10.0f, 356, {16, 62, 62, 62}, false},
        {0, false, true, 1.0f, 10.0f, 102, {7, 34, 34, 34}, false},
        {0, false, false, 1.0f, 12.5f, 102, {7, 34, 34, 34}, false},
        {0, false, false, 1.0f, 12.0f, 353, {19, 42, 42, 42}, false},
        {0, true, false, 1.0f, 15.0f, 300, {18, 79, 79, 79}, false},
        {0, true, false, 1.0f, 20.0f, 357, {20, 75, 75, 75}, false},
        {0, false, true, 1.0f, 15.0f, 98, {10, 42, 42, 42}, false},
        {0, false, true, 1.0f, 17.0f, 352, {24, 57, 57, 57}, false},
        {0, false, false, 1.0f, 15.0f, 352, {24, 57, 57, 57}, false},
        {0, true, false, 0.6f, 12.0f, 357, {20, 75, 75, 75}, false},
        // Zone 3: the step, then the follow-up; its first limit 13.5 plain.
        {3, true, false, 0.6f, 12.0f, 203, {15, 356, 16, 62}, false},
        {3, true, true, 1.0f, 10.0f, 203, {15, 299, 9, 94}, false},
        {3, false, false, 1.0f, 12.5f, 203, {15, 102, 7, 34}, false},
        {3, false, false, 1.0f, 12.0f, 203, {15, 353, 19, 42}, false},
        {3, true, false, 1.0f, 14.0f, 203, {15, 300, 9, 79}, false},
        {3, true, false, 1.0f, 20.0f, 203, {15, 357, 20, 75}, false},
        {3, false, true, 1.0f, 16.0f, 203, {15, 98, 10, 42}, false},
        {3, false, true, 1.0f, 16.5f, 203, {15, 352, 24, 57}, false},
        {1, false, false, 1.0f, 2.0f, 101, {15, 42, 42, 42}, false},
        {1, true, false, 1.0f, 2.0f, 294, {22, 73, 73, 73}, false},
        {2, true, false, 1.0f, 3.0f, 290, {15, 18, 64, 64}, false},
        {2, false, false, 1.0f, 3.0f, 354, {16, 24, 43, 43}, true},
        {2, false, true, 1.0f, 3.0f, 289, {20, 34, 55, 55}, true},
        {4, true, false, 1.0f, 2.0f, 203, {15, 294, 22, 73}, false},
        {4, false, false, 1.0f, 2.0f, 203, {15, 100, 16, 41}, false},
        {5, true, true, 1.0f, 2.0f, 203, {15, 15, 15, 15}, false},
        {6, true, false, 1.0f, 2.0f, 293, {25, 29, 39, 49}, false},
        {6, false, false, 1.0f, 2.0f, 99, {16, 20, 27, 141}, true},
        {7, true, true, 1.0f, 2.0f, 358, {14, 24, 40, 112}, false},
        {7, false, true, 1.0f, 2.0f, 355, {10, 21, 35, 85}, true},
        {7, false, false, 1.0f, 2.0f, 359, {10, 21, 35, 86}, true},
        {8, true, false, 1.0f, 2.0f, 292, {17, 25, 41, 121}, false},
        {8, false, true, 1.0f, 2.0f, 355, {10, 21, 35, 85}, true},
        {8, false, false, 1.0f, 2.0f, 291, {17, 27, 41, 98}, true},
    };
    for (const animation_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.zone) + (c.catch_box ? " catch" : "") + (c.strong ? " strong" : "") + " c " +
                     std::to_string(c.c) + " h " + std::to_string(c.h));
        reach(c.c);
        stand(0.0f, 0.0f, 11.5f);
        // The feet are raised by 1 and the target by the same amount, so a routine that used the
        // target's absolute height would cross a limit in the closer rows: 12.0 would count as
        // 13.0, above 12.2.
        g().position(1) = 1.0f;
        g().flags() = c.catch_box ? catches : reaches;
        g().dive_zone() = c.zone;
        g().dive_target(1) = 1.0f + c.h;
        ball().flags() = c.strong ? shootout_ball::strong_kick : 0;
        for (uint32_t i = 0; i < 4; i++) {
            // A recognisable value in all four marks, so a mark the routine forgets to write
            // cannot pass by keeping the number of the row before.
            g().dive_mark(i) = 0xEEEE;
        }
        run(fn::start_dive_animation, state().addr(), g().addr(), ball().addr());
        EXPECT_EQ(model().base_animation(), c.animation);
        for (uint32_t i = 0; i < 4; i++) {
            EXPECT_EQ(g().dive_mark(i), c.marks[i]) << i;
        }
        EXPECT_EQ((g().flags() & flight) != 0, c.flies);
    }
}

// The goalkeeper's height and frame through an approach, against the rule's parabola.
TEST_F(Keeper, TheApproachTopsOutAtTheBodyTarget) {
    // Traces one dive in zone 6 frame by frame: ten frames of approach to the body target (20, 6),
    // then one frame of free flight.
    stand(0.0f, 0.0f, 11.5f);
    const shootout_actor k = g();
    k.flags() = diving | late;
    k.dive_zone() = 6;
    k.approach_frames() = 10;
    k.dive_target(0) = 20.0f;
    k.dive_target(1) = 6.0f;
    // Target divided by frames: 20 / 10 and 6 / 10.
    k.velocity(0) = 2.0f;
    k.velocity(1) = 0.6f;
    for (uint32_t i = 0; i < 4; i++) {
        k.dive_mark(i) = std::array<uint16_t, 4>{16, 20, 27, 141}[i];
    }
    for (int n = 1; n <= 10; n++) {
        motion();
        SCOPED_TRACE(n);
        EXPECT_NEAR(k.position(0), 2.0f * n, 1e-4f);
        if (n <= 5) {
            // The first half of the approach is the run-up: the animation plays up to the first
            // mark, 16, while the feet slide sideways on the ground.
            EXPECT_NEAR(model().current_frame(), 16.0f * n / 5.0f, 1e-4f);
            EXPECT_FLOAT_EQ(k.position(1), 0.0f);
        } else {
            // The height is still 0 on frame 5 and is taken from the whole approach's parabola on
            // frame 6: (2 - 0.6) x 6 x 0.6 = 5.04. The parabola is at its top on frame 10, where
            // the formula gives 1 x 10 x 0.6 = 6.
            EXPECT_NEAR(k.position(1), (2.0f - n / 10.0f) * n * 0.6f, 1e-4f);
            // The second half plays from the first mark to the second, 16 to 20.
            EXPECT_NEAR(model().current_frame(), 16.0f + (n - 5) / 5.0f * 4.0f, 1e-4f);
            EXPECT_NE(k.flags() & second_half, 0);
        }
    }
    EXPECT_NEAR(k.position(1), 6.0f, 1e-4f) << "the body target's height on the last frame";
    // Free flight: drag by the distance from the centre, gravity, and the frame by the height.
    motion();
    // The position moves by the full old velocity, 20 + 2, and the drag shows in the velocity for
    // the next frame.
    EXPECT_NEAR(k.position(0), 22.0f, 1e-4f);
    EXPECT_NEAR(k.velocity(0), 2.0f * 0.895f, 1e-4f);
    EXPECT_NEAR(k.position(1), 6.6f, 1e-4f);
    EXPECT_NEAR(k.velocity(1), 0.6f - 0.065f, 1e-4f);
    // The frame follows the height between marks 20 and 27: 20 at the target's height and 27 on
    // the ground. At 6.6, above the target, it runs slightly backwards, to 19.3.
    EXPECT_NEAR(model().current_frame(), 20.0f + 7.0f * (1.0f - 6.6f / 6.0f), 1e-4f);
}

TEST_F(Keeper, AirDragByDistanceFromTheCentre) {
    // factor is what remains of the sideways velocity after one frame.
    struct drag_case {
        float x, y, factor;
    };
    // The drag grows with the distance to either side, the same at -37 as at 37. The last row lies
    // on the ground, where sliding costs more than flying: 0.295 even near the middle.
    const drag_case cases[] = {{37.0f, 5.0f, 0.495f}, {32.0f, 5.0f, 0.645f}, {24.0f, 5.0f, 0.845f},
                               {22.0f, 5.0f, 0.895f}, {-37.0f, 5.0f, 0.495f}, {10.0f, 0.0f, 0.295f}};
    for (const drag_case& c : cases) {
        stand(0.0f, 0.0f, 11.5f);
        const shootout_actor k = g();
        k.flags() = diving | reaches;
        k.dive_zone() = 7;
        k.position(0) = c.x;
        k.position(1) = c.y;
        k.velocity(0) = c.x < 0.0f ? -1.0f : 1.0f;
        // With no approach frames the goalkeeper is in free flight at once, where the animation's
        // frame is found by dividing by this height; it must not be 0.
        k.dive_target(1) = 10.0f;
        motion();
        EXPECT_NEAR(k.velocity(0), (c.x < 0.0f ? -1.0f : 1.0f) * c.factor, 1e-5f) << c.x << " " << c.y;
    }
}

// Zones 0 and 1 are saves on the spot. The velocities are set on purpose here, to show that they
// are ignored.
TEST_F(Keeper, ZonesZeroAndOneDoNotMove) {
    for (const uint8_t zone : {0, 1}) {
        stand(4.0f, 0.0f, 11.5f);
        const shootout_actor k = g();
        k.flags() = diving | reaches;
        k.dive_zone() = zone;
        k.approach_frames() = 4;
        k.velocity(0) = 1.0f;
        k.velocity(1) = 1.0f;
        k.dive_mark(0) = 15;
        k.dive_mark(3) = 42;
        for (int n = 1; n <= 4; n++) {
            motion();
            // Without a flight the approach has no second half: the animation runs evenly to the
            // first mark over all four frames, 3.75 a frame, so the hands arrive together with the
            // ball.
            EXPECT_FLOAT_EQ(model().current_frame(), 15.0f * n / 4.0f);
            EXPECT_FLOAT_EQ(k.position(0), 4.0f);
            EXPECT_FLOAT_EQ(k.position(1), 0.0f);
        }
    }
}

TEST_F(Keeper, StepsSpeedUpAndDieAwayAndStopShortOfThePost) {
    stand(0.0f, 0.0f, 11.5f);
    const shootout_actor k = g();
    // The speed reaches its limit on the tenth frame: 0.508 x 1.12^8 is 1.258 and the next factor
    // would give 1.409. Fourteen frames therefore cover both the rise and the steady part.
    k.held() = 0x10;
    // An independent model of the steps: 0.508 on the first frame, then x1.12 up to 1.275.
    float v = 0.0f, x = 0.0f;
    for (int frame = 0; frame < 14; frame++) {
        v = frame == 0 ? 0.508f : std::min(v * 1.12f, 1.275f);
        x += v;
        run(fn::run_shootout_keeper_frame, state().addr());
        ASSERT_NEAR(k.velocity(0), v, 1e-4f) << frame;
        ASSERT_NEAR(k.position(0), x, 1e-3f) << frame;
        // The boxes and the lean are measured from the base point. If it stayed behind, a step
        // would count as a lean and the reach would be judged from the old place.
        ASSERT_NEAR(k.aim().base_x(), x, 1e-3f) << "the base point moves with the goalkeeper";
        ASSERT_NE(k.flags() & stepping, 0);
        ASSERT_TRUE(model().base_animation() == 427 || model().base_animation() == 203);
    }
    // Released: the frame after still counts as a step (the flag of the frame before), then the
    // step dies away.
    k.held() = 0;
    run(fn::run_shootout_keeper_frame, state().addr());
    // The speed is still full on this frame although the position no longer changes.
    EXPECT_FLOAT_EQ(k.velocity(0), 1.275f);
    EXPECT_NEAR(k.position(0), x, 1e-3f) << "no step without the flag";
    // Slows by 2.5 % a frame. The pass that takes v to 0.508 or below is still checked inside the
    // loop; the frame after it sets the speed to 0.
    while (v > 0.508f) {
        v *= 0.975f;
        run(fn::run_shootout_keeper_frame, state().addr());
        ASSERT_NEAR(k.velocity(0), v, 1e-4f);
    }
    run(fn::run_shootout_keeper_frame, state().addr());
    EXPECT_FLOAT_EQ(k.velocity(0), 0.0f) << "below 0.508 the goalkeeper stops";
    // The other way round at the other end; a step beyond 35.2 is undone.
    stand(35.0f, 0.0f, 11.5f);
    // At the other end the goalkeeper faces the other way, so the same pad direction moves him
    // towards -x.
    state().flags() = us::shootout_state::goal_at_plus_z;
    k.held() = 0x10;
    run(fn::run_shootout_keeper_frame, state().addr());
    EXPECT_FLOAT_EQ(k.velocity(0), -0.508f);
    EXPECT_FLOAT_EQ(k.position(0), 34.492f);
    // Puts him just inside the limit with the speed of the step before. The next step, 0.508 x
    // 1.12 = 0.569, would end at -35.569, beyond 35.2, so both the position and the base point
    // must stay at -35.
    k.position(0) = -35.0f;
    k.aim().base_x() = -35.0f;
    run(fn::run_shootout_keeper_frame, state().addr());
    EXPECT_FLOAT_EQ(k.position(0), -35.0f);
    EXPECT_FLOAT_EQ(k.aim().base_x(), -35.0f);
}

TEST_F(Keeper, TheIdleScriptThenTheLeanTowardsTheMarker) {
    // The side is seen from the goalkeeper, so at +z the same marker gives the opposite mirror
    // bit: 22 is mirrored at -z and not at +z.
    struct lean_case {
        bool plus_z;
        float marker_x;
        float frame;
        uint32_t mirrored;
    };
    // l = (marker - base) / 44, limited to 1: the frame 17 |l|, mirrored towards the marker.
    const lean_case cases[] = {{false, 22.0f, 8.5f, 0x10}, {false, -22.0f, 8.5f, 0}, {true, 22.0f, 8.5f, 0},
                               {true, -29.0f, 17.0f * 29.0f / 44.0f, 0x10}, {false, 29.0f, 17.0f * 29.0f / 44.0f, 0x10}};
    for (const lean_case& c : cases) {
        SCOPED_TRACE(c.marker_x);
        stand(0.0f, c.marker_x, 11.5f);
        g().aim().state() = 1; // the marker stays where the pad put it
        state().flags() = c.plus_z ? us::shootout_state::goal_at_plus_z : 0;
        g().flags() = 0x40;
        // A number that is neither the lean nor a step, so it shows whether the motion routine has
        // replaced the animation.
        model().base_animation() = 500;
        motion();
        EXPECT_EQ(model().base_animation(), 500u) << "the idle script plays on";
        // Status 3 tells that the script has ended. This frame only clears the flag and the
        // status; the lean first appears on the frame after.
        model().status() = 3;
        motion();
        EXPECT_EQ(g().flags(), 0) << "the idle script has ended";
        EXPECT_EQ(model().status(), 0u);
        motion();
        EXPECT_EQ(model().base_animation(), 309u);
        EXPECT_NEAR(model().current_frame(), c.frame, 1e-4f);
        EXPECT_EQ(model().flags() & 0x10u, c.mirrored);
    }
    // Once the kicker has started the idle script is cut short.
    stand(0.0f, 44.0f, 11.5f);
    // The marker is to stand at 44 for a full lean, which the usual limit of 30 would not allow.
    g().aim().lateral_limit() = 50.0f;
    g().aim().state() = 1;
    state().flags() = us::shootout_state::kick_running;
    g().flags() = 0x40;
    // Here a single frame does both: it drops the idle flag and already sets the lean, so the
    // goalkeeper is ready for the shot without a frame's delay.
    motion();
    EXPECT_EQ(g().flags(), 0);
    EXPECT_EQ(model().base_animation(), 309u);
    EXPECT_FLOAT_EQ(model().current_frame(), 17.0f);
}

TEST_F(Keeper, ReactionScripts) {
    // script 0 stands for no reaction at all. draws holds the random numbers a row uses, and is
    // empty where the animation alone decides.
    struct reaction_case {
        const char* what;
        uint8_t kind;
        uint16_t state_flags, ball_flags;
        uint32_t animation;
        uint8_t winner;
        std::vector<uint32_t> draws;
        uint32_t script;
    };
    constexpr uint16_t pause = 0x40, decided = 0x80;
    constexpr uint16_t caught = 0x20, parried = 0x10, in = 0x4;
    // Eleven entries numbered by index: draw 25 leaves 3 when divided by 11, hence 0xD2000003 in
    // the table.
    for (uint32_t k = 0; k < 11; k++) {
        put_u32(us::match::ram::keeper_conceded_scripts.addr + 4 * k, 0xD2000000u + k);
    }
    put_u32(us::match::ram::keeper_spared_scripts.addr, 0xD3000000u);
    // The other script for a shot that did not go in: draw 3 ends here and draw 4 at the entry
    // above.
    put_u32(0x8026CE50, 0xD3000001u);
    // The order of the tests shows in the rows: a shot turned back has its script even when the
    // shoot-out is decided, after that the winner counts, and during the pause the ball's outcome
    // together with the animation. Winner 1 is the goalkeeper's own side.
    const reaction_case cases[] = {
        {"turned back", 0, decided, caught, 103, 0, {}, us::match::ram::keeper_recovery_script},
        {"caught low", 0, pause, caught, 299, 0, {}, us::match::ram::keeper_caught_299_script},
        {"caught to the side", 0, pause, caught, 293, 0, {}, us::match::ram::keeper_caught_293_script},
        {"caught", 0, 0, caught, 294, 0, {}, us::match::ram::keeper_caught_script},
        {"parried high", 0, pause, parried, 98, 0, {}, us::match::ram::keeper_parried_98_script},
        {"parried low", 0, pause, parried, 102, 0, {}, us::match::ram::keeper_parried_102_script},
        {"parried otherwise", 0, pause, parried, 352, 0, {3}, 0xD3000001u},
        {"beaten high", 0, pause, in, 98, 0, {}, us::match::ram::keeper_beaten_98_script},
        {"beaten low", 0, pause, in, 102, 0, {}, us::match::ram::keeper_conceded_102_script},
        {"low, a miss", 0, pause, 0x8, 102, 0, {}, us::match::ram::keeper_missed_102_script},
        {"beaten otherwise", 0, pause, in, 291, 0, {25}, 0xD2000003u},
        {"a miss otherwise", 0, pause, 0x8, 291, 0, {4}, 0xD3000000u},
        {"won, low", 0, decided, in, 102, 1, {}, us::match::ram::keeper_won_102_script},
        {"won, high", 0, decided, in, 98, 1, {}, us::match::ram::keeper_won_98_script},
        {"won", 0, decided, in, 291, 1, {}, us::match::ram::keeper_won_script},
        {"lost, low", 0, decided, in, 102, 0, {}, us::match::ram::keeper_lost_102_script},
        {"lost, high", 0, decided, in, 98, 0, {}, us::match::ram::keeper_lost_98_script},
        {"lost", 0, decided, in, 291, 0, {}, us::match::ram::keeper_lost_script},
        {"decided, returning", 1, decided, in, 291, 0, {}, 0},
        {"nothing yet", 0, 0, in, 291, 0, {}, 0},
        {"single kick", 2, pause, caught, 291, 0, {}, 0},
    };
    for (const reaction_case& c : cases) {
        SCOPED_TRACE(c.what);
        stand(0.0f, 0.0f, 11.5f);
        state().kind() = c.kind;
        state().flags() = c.state_flags;
        state().winner() = c.winner;
        ball().flags() = c.ball_flags;
        model().base_animation() = c.animation;
        g().flags() = diving;
        draws.assign(c.draws.begin(), c.draws.end());
        log.take();
        run(fn::start_keeper_reaction, state().addr(), g().addr());
        // Without a reaction the goalkeeper keeps his dive. With one his flags are cleared, so the
        // motion routine no longer moves him, and the model's bit 0x1 is set together with the
        // script's start.
        if (c.script == 0) {
            EXPECT_EQ(log.take(), strings{});
            EXPECT_EQ(g().flags(), diving);
            EXPECT_EQ(model().flags() & 1u, 0u);
        } else {
            EXPECT_EQ(log.take(), strings{started(c.script)});
            EXPECT_EQ(g().flags(), 0);
            EXPECT_EQ(model().flags() & 1u, 1u);
        }
        EXPECT_TRUE(draws.empty());
    }
}

// The save test at the ball's arrival.
class Save : public Keeper {
protected:
    // A goalkeeper at (4, 2) in `animation` at `frame`, the ball's aim at (dx, dy) from him.
    bool touches(uint32_t animation, float frame, bool side, float dx, float dy) {
        // Base and marker share the same x, so the lean is 0 and pose 309 is tested upright. The
        // place (4, 2) is off the origin, which exposes a limit compared with absolute
        // coordinates.
        stand(4.0f, 4.0f, 11.5f);
        g().position(1) = 2.0f;
        model().base_animation() = animation;
        model().current_frame() = frame;
        // side means unmirrored. It matters for the poses that reach further to one side than to
        // the other.
        model().flags() = side ? 0 : 0x10;
        // All 20 steps are flown, so the ball is at the goal and the save test applies. The flags
        // left by stand carry no dive outcome, so the pose decides.
        shot(4.0f + dx, 2.0f + dy, 20, 20);
        ball().position(0) = 4.0f + dx;
        ball().position(1) = 2.0f + dy;
        run(fn::resolve_shot_at_keeper, state().addr(), ball().addr());
        return (g().flags() & touched) != 0;
    }
};

TEST_F(Save, TouchedAndMissedPointsPerPose) {
    // The offsets from the goalkeeper's feet are multiplied by the reach factor before use, so a
    // row holds for either factor.
    struct point_case {
        const char* what;
        uint32_t animation;
        float frame;
        bool side;
        float dx, dy; // in multiples of c
        bool touched;
    };
    // Most rows come in pairs just inside and just outside a limit. The crouch, for instance,
    // reaches 7 low on its near side and 5 on the far side, with a gap in the middle; mirroring
    // swaps the sides. Poses 101, 102 and 98 change shape after frames 8, 5 and 10.
    const point_case cases[] = {
        // Upright: along the body is dy, across it dx.
        {"chest", 203, 0, true, 0.0f, 9.0f, true},
        {"chest, edge", 427, 0, true, 2.2f, 9.0f, true},
        {"under the arms", 203, 0, true, 3.0f, 9.5f, true},
        {"under the arms, other side", 203, 0, true, -3.0f, 9.5f, true},
        {"a wide arc", 309, 0, true, 5.0f, 9.5f, true},
        {"beyond the arc", 309, 0, true, 6.0f, 9.5f, false},
        {"over the head", 203, 0, true, 0.0f, 14.5f, false},
        {"above the shoulder", 203, 0, true, 2.5f, 12.5f, false},
        {"legs, wide cone", 309, 0, true, 2.0f, 5.0f, true},
        {"legs, narrow cone", 203, 0, true, 2.0f, 5.0f, false},
        {"legs, narrow cone, inside", 427, 0, true, 2.2f, 5.0f, true},
        // Crouch (100).
        {"crouch, high", 100, 0, true, 3.4f, 12.4f, true},
        {"crouch, too high", 100, 0, true, 0.0f, 12.6f, false},
        {"crouch, low, near side", 100, 0, true, 6.9f, 2.0f, true},
        {"crouch, low, too wide", 100, 0, true, 7.1f, 2.0f, false},
        {"crouch, low, far side", 100, 0, true, -4.9f, 2.0f, true},
        {"crouch, low, far side too wide", 100, 0, true, -5.1f, 2.0f, false},
        {"crouch, low, middle", 100, 0, true, 1.0f, 2.0f, false},
        {"crouch, low, mirrored", 100, 0, false, -6.9f, 2.0f, true},
        {"crouch, low, mirrored, too wide", 100, 0, false, 5.1f, 2.0f, false},
        // Block (101).
        {"block early, close", 101, 8, true, 2.4f, 5.0f, true},
        {"block early, the band", 101, 8, true, 3.0f, 5.0f, false},
        {"block early, wide", 101, 8, true, -3.6f, 5.0f, true},
        {"block early, low", 101, 8, true, 0.0f, 3.9f, false},
        {"block late, high", 101, 9, true, 2.4f, 10.4f, true},
        {"block late, too high", 101, 9, true, 0.0f, 10.6f, false},
        {"block late, low far", 101, 9, true, -9.4f, 2.0f, true},
        {"block late, low too far", 101, 9, true, 5.1f, 2.0f, false},
        {"block late, low, mirrored", 101, 9, false, 9.4f, 2.0f, true},
        {"block late, low, mirrored, too far", 101, 9, false, -5.1f, 2.0f, false},
        // Low save (102).
        {"low save early", 102, 5, true, 3.4f, 12.4f, true},
        {"low save early, wide", 102, 5, true, 3.6f, 5.0f, false},
        {"low save late, high", 102, 6, true, 2.4f, 11.4f, true},
        {"low save late, high and wide", 102, 6, true, 2.6f, 11.0f, false},
        {"low save late, low", 102, 6, true, 2.9f, 2.0f, true},
        {"low save late, low, wrong half", 102, 6, true, -1.0f, 2.0f, false},
        {"low save late, low, far", 102, 6, true, -6.4f, 2.0f, true},
        {"low save late, low, mirrored", 102, 6, false, -1.0f, 2.0f, true},
        {"low save late, low, mirrored far", 102, 6, false, 6.4f, 2.0f, true},
        {"low save late, low, mirrored, wrong half", 102, 6, false, 1.0f, 2.0f, false},
        // High save (98).
        {"high save early", 98, 10, true, 3.4f, 13.7f, true},
        {"high save early, too high", 98, 10, true, 0.0f, 13.9f, false},
        {"high save late", 98, 11, true, 1.4f, 8.5f, true},
        {"high save late, wide", 98, 11, true, 1.6f, 8.5f, false},
        {"high save late, low", 98, 11, true, -5.4f, 4.1f, true},
        {"high save late, low and wide", 98, 11, true, 5.6f, 4.1f, false},
    };
    // Running the rows with 0.6 as well proves that these limits scale: the crouch's 7 becomes
    // 4.2, and the row at 6.9 is tested at 4.14.
    for (const float c : {1.0f, 0.6f}) {
        reach(c);
        for (const point_case& p : cases) {
            SCOPED_TRACE(std::string(p.what) + " c " + std::to_string(c));
            EXPECT_EQ(touches(p.animation, p.frame, p.side, p.dx * c, p.dy * c), p.touched);
        }
    }
}

TEST_F(Save, TheHeadLimitIsPlainAndTheLeanTurnsTheBody) {
    // dx and dy are plain units here, not multiples of the factor. With 0.6 the head's band runs
    // from 6.9 to 8.4, so 7.8 is inside it; with 2 it runs from 23 to 28, which holds 26.
    struct head_case {
        float c, dx, dy;
        bool touched;
    };
    // 11.5c to 14c along the body: 1.2 units across whatever c.
    const head_case cases[] = {
        {1.0f, 1.1f, 13.0f, true}, {1.0f, 1.3f, 13.0f, false}, {0.6f, 1.1f, 7.8f, true},
        {0.6f, 1.3f, 7.8f, false}, {2.0f, 1.3f, 26.0f, false}, {2.0f, 1.1f, 26.0f, true},
    };
    for (const head_case& h : cases) {
        reach(h.c);
        EXPECT_EQ(touches(203, 0, true, h.dx, h.dy), h.touched) << h.c << " " << h.dx;
    }
    // The lean (309) turns the body by (base - marker) / 44 times pi / 20: 9 degrees at 44.
    reach(1.0f);
    // The sign matters: one direction turns the head onto the ball and the other turns it away.
    for (const float lean : {0.0f, 44.0f, -44.0f}) {
        // Base minus marker equals lean, so 44 gives the full 9 degrees.
        stand(4.0f, 4.0f - lean, 11.5f);
        g().position(1) = 2.0f;
        model().base_animation() = 309;
        // The ball is 2.5 to the side and 12.5 up. Turned by 9 degrees it lies 12.5 sin 9 - 2.5
        // cos 9 = -0.51 across, within 1.2, and about 12.7 along the body, which is still in the
        // head's band.
        shot(4.0f - 2.5f, 2.0f + 12.5f, 20, 20);
        run(fn::resolve_shot_at_keeper, state().addr(), ball().addr());
        // Turned by 9 degrees the point lies 0.51 across the head; otherwise 2.5 or 4.4 across.
        EXPECT_EQ((g().flags() & touched) != 0, lean == 44.0f) << lean;
    }
}

TEST_F(Save, OtherPosesFollowTheModelsBody) {
    // The body is the line from the root to the tracked point, and the ball is measured along and
    // across it. With the two 10 apart it counts from 5 behind the root to 12 beyond it, and 3 to
    // either side.
    struct body_case {
        float root_x, root_y, tracked_x, tracked_y, x, y;
        bool touched;
    };
    // Upright from (0, 5) to (0, 15): span 12; lying from (0, 1) to (10, 1): span 12 along x.
    const body_case cases[] = {
        {0, 5, 0, 15, 0, 16, true},   {0, 5, 0, 15, 0, 18, false},   {0, 5, 0, 15, 2.9f, 8, true},
        {0, 5, 0, 15, 3.1f, 8, false}, {0, 5, 0, 15, 0, 0.1f, true}, {0, 5, 0, 15, 0, -0.2f, false},
        {0, 1, 10, 1, 11, 2, true},   {0, 1, 10, 1, 11, 4.5f, false}, {0, 1, 10, 1, 13, 1, false},
        {0, 1, 10, 1, -4.9f, 1, true},
    };
    for (const body_case& b : cases) {
        stand(0.0f, 0.0f, 11.5f);
        // A pose without limits of its own, so the model's two points decide. They are written by
        // hand because no animation runs here.
        model().base_animation() = 289;
        model().root_x() = b.root_x;
        model().root_y() = b.root_y;
        model().tracked_x() = b.tracked_x;
        model().tracked_y() = b.tracked_y;
        // late leaves the decision to the body test; catches would stop the ball without one.
        g().flags() = late | diving;
        shot(b.x, b.y, 20, 20);
        run(fn::resolve_shot_at_keeper, state().addr(), ball().addr());
        EXPECT_EQ((g().flags() & touched) != 0, b.touched) << b.tracked_x << " " << b.x << " " << b.y;
    }
}

TEST_F(Save, ACatchStopsTheBallWithoutAPoseTest) {
    stand(0.0f, 0.0f, 11.5f);
    model().base_animation() = 291;
    g().flags() = diving | catches | flight;
    // The first mark is the frame at which the hands meet the ball. The catch jumps from frame 5
    // to the one after the mark, 17 + 1 = 18.
    g().dive_mark(0) = 17;
    g().approach_frames() = 9;
    g().approach_frame() = 4;
    model().current_frame() = 5.0f;
    // (30, 25) is far from the body in any pose, so a catch here proves that the decision made at
    // the start of the dive is enough.
    shot(30.0f, 25.0f, 20, 20);
    // The upper bits are set beforehand to show that the catch adds 0x4 and leaves the rest alone.
    state().deciding_flags() = 0xE0;
    run(fn::resolve_shot_at_keeper, state().addr(), ball().addr());
    EXPECT_EQ(ball().flags(), shootout_ball::aimed | shootout_ball::keeper_caught) << "no longer moving";
    EXPECT_EQ(state().deciding_flags(), 0xE4);
    EXPECT_FLOAT_EQ(model().current_frame(), 18.0f) << "the hands at the ball";
    EXPECT_EQ(g().flags(), diving | flight) << "0x1, 0x8, 0x10 and 0x20 cleared";
    // The approach, at frame 4 of 9, is ended at once; otherwise the motion routine would go on
    // towards a target that no longer matters.
    EXPECT_EQ(g().approach_frames(), 0);
    EXPECT_EQ(g().approach_frame(), 0);
    EXPECT_EQ(log.take(), (strings{"sound(563)", "rumble(4,12,1)", "crowd(567,0)"}));
}

TEST_F(Save, ParryBandsAndDirections) {
    // rise, direction and speed are the ball's values after the parry, and dz is how far it ends
    // from its aim plane.
    struct parry_case {
        const char* what;
        uint32_t animation;
        float bx, by;
        bool plus_z;
        std::vector<uint32_t> draws;
        float rise, direction, speed, dz;
    };
    // Rise 2, direction 3, speed 4; the keeper at (0, 0).
    const parry_case cases[] = {
        {"from above", 100, 0.0f, 10.0f, false, {}, 2.0f, pi - 3.0f, 1.4f, 0.0f},
        {"at 30 degrees", 100, 8.660254f, 5.0f, false, {}, 0.0f, pi - 3.0f, 1.4f, 0.0f},
        {"nearly flat", 100, 10.0f, 1.0f, false, {}, -1.5f, pi - 3.0f, 1.4f, 0.0f},
        // Spread of 35 with draw 20: 5, so (1.05 + 1) pi at -z, 1.05 pi at +z.
        {"pushed out, -z", 352, 10.0f, 1.0f, false, {20}, -1.5f, 2.05f * pi, 2.6f, 4.5f},
        {"pushed out, +z", 354, 10.0f, 1.0f, true, {20}, -1.5f, 1.05f * pi, 2.6f, -4.5f},
    };
    // The angle from the goalkeeper to the ball picks the rise: 90 degrees keeps 2, 30 degrees
    // gives 0 and about 6 degrees gives -1.5. A plain parry mirrors the direction to pi - 3 and
    // keeps 0.35 of the speed, 1.4; a pushed out ball keeps 0.65, 2.6.
    for (const parry_case& c : cases) {
        SCOPED_TRACE(c.what);
        stand(0.0f, 0.0f, 11.5f);
        state().flags() = c.plus_z ? us::shootout_state::goal_at_plus_z : 0;
        model().base_animation() = c.animation;
        // With reaches the parry was settled when the dive began. The crouch row at 9.16 across is
        // wider than the 7 that pose covers low down, and still counts.
        g().flags() = diving | reaches;
        // The aim is half a unit away from the ball's position on both axes, so the check below
        // can tell whether the ball was put on its aim point or left where it was.
        shot(c.bx + 0.5f, c.by + 0.5f, 20, 20);
        ball().aim(2) = -505.0f;
        ball().position(0) = c.bx;
        ball().position(1) = c.by;
        ball().position(2) = -500.0f;
        ball().rise() = 2.0f;
        ball().direction() = 3.0f;
        ball().speed() = 4.0f;
        draws.assign(c.draws.begin(), c.draws.end());
        state().deciding_flags() = 0;
        log.take();
        run(fn::resolve_shot_at_keeper, state().addr(), ball().addr());
        const shootout_ball b = ball();
        EXPECT_NEAR(b.rise(), c.rise, 0.02f);
        EXPECT_NEAR(b.direction(), c.direction, 1e-4f);
        EXPECT_NEAR(b.speed(), c.speed, 1e-4f);
        EXPECT_FLOAT_EQ(b.position(0), c.bx + 0.5f) << "on its aim point";
        // A pushed out ball is moved 4.5 back towards the pitch, and the direction depends on the
        // end. The aim stays at -505 in the +z row too, so there it ends at -509.5 and the sign is
        // what is tested.
        EXPECT_FLOAT_EQ(b.position(2), -505.0f + c.dz);
        EXPECT_EQ(b.flags() & 0x18, 0x18);
        // A parry adds 0x2 to the deciding flags, where a catch adds 0x4.
        EXPECT_EQ(state().deciding_flags(), 0x02);
        EXPECT_EQ(log.take(), (strings{"rumble(4,12,0)", "sound(564)", "crowd(567,0)"}));
        EXPECT_TRUE(draws.empty());
    }
}

TEST_F(Save, TheBeatenStandingReaction) {
    // Standing untouched: the beaten reaction, mirrored towards the ball.
    stand(0.0f, 0.0f, 11.5f);
    // A standing pose without a dive: the ball 20 to the side misses the body, and since no dive
    // is under way he may fall into the beaten animation.
    model().base_animation() = 427;
    shot(-20.0f, 5.0f, 20, 20);
    run(fn::resolve_shot_at_keeper, state().addr(), ball().addr());
    EXPECT_EQ(model().base_animation(), 104u);
    EXPECT_FLOAT_EQ(model().current_frame(), 0.0f);
    // The whole word is compared, so bit 0x1 must be set and the mirror bit 0x10 clear.
    EXPECT_EQ(model().flags(), 0x1u) << "the ball to -x at -z: not mirrored";
    EXPECT_EQ(log.take(), strings{started(us::match::ram::keeper_beaten_script)});
    // A touched upright goalkeeper saves on the spot: the strong kick's script.
    stand(0.0f, 0.0f, 11.5f);
    model().base_animation() = 203;
    g().flags() = diving;
    shot(0.0f, 9.0f, 20, 20, shootout_ball::strong_kick);
    run(fn::resolve_shot_at_keeper, state().addr(), ball().addr());
    // A save while standing replaces the pose and ends the dive, where a save in a flying pose
    // lets the dive go on.
    EXPECT_EQ(model().base_animation(), 10u);
    EXPECT_EQ(g().flags() & (diving | touched), touched);
    // The second rumble, sound 564 and the crowd are the calls of an ordinary parry. The script,
    // sound 551 and the first rumble come before them and belong to the save on the spot.
    EXPECT_EQ(log.take(), (strings{started(us::match::ram::keeper_strong_save_script), "sound(551)", "rumble(4,12,0)",
                                   "rumble(4,12,0)", "sound(564)", "crowd(567,0)"}));
    // Untouched after a dive in another pose: he stays in his dive.
    stand(0.0f, 0.0f, 11.5f);
    model().base_animation() = 291;
    model().current_frame() = 30.0f;
    g().flags() = diving | late;
    shot(-30.0f, 5.0f, 20, 20);
    run(fn::resolve_shot_at_keeper, state().addr(), ball().addr());
    EXPECT_EQ(model().base_animation(), 291u);
    // Only late is cleared. diving remains, so the motion routine carries him through the rest of
    // the dive, and no script may interrupt it.
    EXPECT_EQ(g().flags(), diving);
    EXPECT_EQ(log.take(), strings{});
}

} // namespace
