// The launch family: each member as a row of the ball fields it leaves (kick type, state, speed,
// direction, elevation, gravity, after-touch value) with the draws it makes, and the members
// whose effects go beyond a flight (knocks, deflections, the low kick, the power shot, the pass
// to the numbered team-mate), with the release live.
#include <gtest/gtest.h>

#include <functional>

#include "kick_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace kick_test;

// No row of the launch table sets this kick type, so a row that still expects 7 after its launch
// shows that the routine left the field alone.
constexpr uint16_t earlier_type = 7;

class LaunchTest : public KickTest {
protected:
    LaunchTest() { put_u16(ball + off::kick_type, earlier_type); }

    // Snapshot of the whole ball record, one word at a time, so that comparing two of them catches
    // a change in a field the test does not name.
    std::vector<uint32_t> ball_words() const {
        std::vector<uint32_t> w;
        for (uint32_t o = 0; o < us::match_ball::size; o += 4) {
            w.push_back(u32(ball + o));
        }
        return w;
    }

    // Each prediction with the gravity the ball held at that moment.
    std::vector<float> predicted;
    // No landing is computed while this stub is in place. The length of the list is the number of
    // predictions, and each entry shows whether the launch had stored its gravity before or after
    // asking for one.
    support::RoutineStub predict{fn::predict_ball_landing,
                                 [this](uint8_t*, recomp_context*) { predicted.push_back(f32(ball + off::gravity)); }};
};

// One launch and the ball it must leave. Directions and elevations are in radians, and an empty
// draw list means the routine may not draw at all, since the script is strict.
struct launch_row {
    const char* name;
    // Takes the fixture as a LaunchTest&. The lambdas are written inside a class derived from it,
    // and C++ gives them no access to protected members through that reference, so they go through
    // the public call().
    std::function<void(LaunchTest&, uint32_t)> call;
    std::vector<uint32_t> draws;
    uint16_t kick_type;
    float total;
    float direction;
    float elevation;
    float gravity;
    // Signed, while the ball field is read as 16 unsigned bits: -1000 is stored as 64536 and has
    // to be cast back before comparing.
    int16_t dip;
    bool predicted;
};

// The argument order differs between members: from_player takes speed before direction,
// and_predict takes speed last, and scaled_elevation takes direction, speed, then degrees. A
// swapped argument shows up as a wrong total, direction or elevation in its row.
TEST_F(LaunchTest, MembersLeaveTheirFlight) {
    const float deg = elevation_unit;
    put_f64(us::match::ram::lob_control_scale, 0.1);
    put_f64(us::match::ram::lob_control_offset, 0.3);
    // A lob is predicted only when its elevation clears this floor: the rated row's 0.3 is above
    // 0.1 and so expects one prediction.
    put_f64(us::match::ram::lob_prediction_floor, 0.1);
    // The random rows add the draw to a base of 3 degrees: a draw of 4 gives 7, a draw of 50 gives
    // 53. In the rated lob, argument 10 gives 10 * 0.26752633 + 6.75 = 9.43, below the 9.65 that
    // rating 60 gives, so 9.43 is the speed that 0.382006 is taken from.
    const launch_row rows[] = {
        {"from player", [](LaunchTest& t, uint32_t p) { t.call(fn::launch_ball_from_player, p, 4.0f, 0.5f, 0.2f, 0.15f); },
         {}, earlier_type, 4.0f, 0.5f, 0.2f, 0.15f, 0, true},
        {"and predict", [](LaunchTest& t, uint32_t p) { t.call(fn::launch_ball_and_predict, p, 0.5f, 0.2f, 4.0f); },
         {}, earlier_type, 4.0f, 0.5f, 0.2f, rest_gravity, -1000, true},
        {"scaled elevation", [](LaunchTest& t, uint32_t p) { t.call(fn::launch_ball_scaled_elevation, p, 0.5f, 3.0f, 10.0f); },
         {}, earlier_type, 3.0f, 0.5f, 10.0f * deg, rest_gravity, 1000, false},
        {"random elevation", [](LaunchTest& t, uint32_t p) { t.call(fn::launch_ball_random_elevation, p, 0.5f, 3.0f); },
         {4}, earlier_type, 3.0f, 0.5f, 7.0f * deg, rest_gravity, 1000, false},
        {"random elevation capped", [](LaunchTest& t, uint32_t p) { t.call(fn::launch_ball_random_elevation_capped, p, 0.5f, 5.0f); },
         {50}, earlier_type, 2.55f, 0.5f, 53.0f * deg, rest_gravity, 1000, false},
        {"scaled speed", [](LaunchTest& t, uint32_t p) { t.call(fn::launch_ball_scaled_speed, p, 0.5f, 0.2f, uint16_t{9}); },
         {0}, earlier_type, 10.0f, 0.5f, 0.2f, rest_gravity, 1000, false},
        {"type 26", [](LaunchTest& t, uint32_t p) { t.call(fn::launch_ball_type_26, p, 4.0f, 0.5f, 0.2f); },
         {}, 26, 4.0f, 0.5f, 0.2f, rest_gravity, 100, false},
        // Control value 0: elevation 0.3, 0.382006 below the lower of the two speeds.
        {"rated lob", [](LaunchTest& t, uint32_t p) { t.call(fn::launch_ball_rated_lob, p, 0.5f, 10u); },
         {}, earlier_type, 10.0f * 0.26752633f + 6.75f - 0.382006f, 0.5f, 0.3f, rest_gravity, 0, true},
    };
    for (const launch_row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every launch lets go of the ball, so each row needs it handed back. Kick type and state
        // are reset too, otherwise values left by the previous row could satisfy the checks.
        match.give_ball(side, slot);
        put_u16(ball + off::kick_type, earlier_type);
        put_u16(ball + off::state, 1);
        predicted.clear();
        draws(row.draws);
        row.call(*this, kicker_addr());
        // Together with the strict script this fixes the exact number of draws: one too few leaves
        // a value here, one too many fails inside the stub.
        EXPECT_TRUE(script.empty());
        EXPECT_EQ(u16(ball + off::state), 2);
        EXPECT_EQ(u32(ball + off::holder), 0u) << "released";
        EXPECT_EQ(u32(ball + off::last_toucher), kicker_addr());
        EXPECT_EQ(u16(ball + off::kick_type), row.kick_type);
        EXPECT_NEAR(get_f(ball, koff::total), row.total, 1e-5f);
        EXPECT_FLOAT_EQ(get_f(ball, off::dir), row.direction);
        EXPECT_FLOAT_EQ(get_f(ball, off::elevation), row.elevation);
        EXPECT_FLOAT_EQ(get_f(ball, off::gravity), row.gravity);
        // The gravity is also kept in a global outside the ball record, and the two must agree
        // after a launch.
        EXPECT_FLOAT_EQ(f32(gravity_copy), row.gravity);
        EXPECT_EQ(static_cast<int16_t>(u16(ball + off::dip)), row.dip);
        EXPECT_EQ(predicted.size(), row.predicted ? 1u : 0u);
    }
}

TEST_F(LaunchTest, ScaledSpeedEndsInThePassEpilogue) {
    draws({0});
    run(fn::launch_ball_scaled_speed, kicker_addr(), 0.5f, 0.2f, uint16_t{9});
    // Checked before the second launch, because the recorded bounds accumulate over the whole
    // test.
    EXPECT_EQ(bounds, (std::vector<uint32_t>{60})) << "the kick error's draw below the rating";
    ASSERT_EQ(passer_slot.call_count(), 1u);
    ASSERT_EQ(cue_player.call_count(), 1u) << "no challenge raised: the kicker's own cue";
    EXPECT_EQ(cue_player.calls()[0].arg(1), us::match::fn::watch_featured_kick_a.addr.vram);
    EXPECT_EQ(cue_kick_once.call_count(), 1u);
    EXPECT_EQ(cue_pass.call_count(), 1u);
    // With the dribble bit the power counts 4/19.
    match.give_ball(side, slot);
    // Power 19 at 4/19 per step adds 4 to the base of 4, so the total is 8.
    kicker().flags_e8() = 0x10;
    draws({0});
    run(fn::launch_ball_scaled_speed, kicker_addr(), 0.5f, 0.2f, uint16_t{19});
    EXPECT_FLOAT_EQ(get_f(ball, koff::total), 19.0f * 0.21052632f + 4.0f);
}

// With bit 0x4 set in the ball's second flag word, the lob takes its elevation from a stored
// global instead of the control value.
TEST_F(LaunchTest, RatedLobFromTheStoredElevation) {
    put_u32(ball + off::flags_b, 0x4);
    put_f64(us::match::ram::lob_min_word, 0.05);
    put_f64(us::match::ram::lob_prediction_floor, 0.1);
    struct row {
        float stored;
        float elevation;
        bool predicted;
    };
    // The stored 0.2 is used as it is and clears the prediction floor of 0.1. The stored 0.01 lies
    // under the 0.05 minimum and is replaced by 2 degrees, 0.0349 radians, which is still under
    // the floor, so nothing is predicted.
    for (const row& c : {row{0.2f, 0.2f, true}, row{0.01f, 0.034906585f, false}}) {
        match.give_ball(side, slot);
        put_u32(ball + off::flags_b, 0x4);
        put_f32(us::match::ram::aim_elevation.addr, c.stored);
        predicted.clear();
        run(fn::launch_ball_rated_lob, kicker_addr(), 0.5f, 100u);
        EXPECT_FLOAT_EQ(get_f(ball, off::elevation), c.elevation);
        // Argument 100 would give 100 * 0.26752633 + 6.75 = 33.5, while rating 60 gives 60 *
        // 0.048409525 + 6.75 = 9.65, and the lower one wins.
        EXPECT_FLOAT_EQ(get_f(ball, koff::total), 60.0f * 0.048409525f + 6.75f) << "the rating speed is the lower";
        EXPECT_EQ(predicted.size(), c.predicted ? 1u : 0u);
    }
}

TEST_F(LaunchTest, ChargedLobPredictsWithTheReleaseGravityThenStoresItsOwn) {
    kicker().kick_power() = 30;
    support::RoutineStub aim{fn::compute_shot_aim, [this](uint8_t*, recomp_context* ctx) {
                                 calls.push_back("aim");
                                 recomp::write_result(ctx, 0.25f);
                             }};
    // Writes the resting gravity as part of the release. A lob that stored its own 0.2 before this
    // point would lose it, which is why the order of the calls is checked as well as the final
    // value.
    logged(fn::release_ball_from_player, "release", [this](uint8_t*, recomp_context*) {
        put_f32(ball + off::gravity, rest_gravity);
        put_u32(ball + off::holder, 0);
    });
    logged(fn::launch_ball_horizontal_vertical, "flight");
    // Replaces the fixture's recording behaviour, so it has to push the gravity itself besides
    // logging its place in the order.
    predict.does([this](uint8_t*, recomp_context*) {
        calls.push_back("predict");
        predicted.push_back(f32(ball + off::gravity));
    });
    run(fn::launch_ball_charged_lob, kicker_addr());
    EXPECT_EQ(calls, (std::vector<std::string>{"aim", "release", "flight", "predict"}));
    EXPECT_FLOAT_EQ(std::get<2>(aim.calls()[0].args<uint32_t, uint32_t, float, uint32_t>()), 1.0f)
        << "a hold counter of 30 counts 12";
    // Index 1 is the flight because the release was logged first; another logged() call ahead of
    // it would shift this index. With a charge of 1.0 the horizontal speed is 4.5 and the vertical
    // 3.0.
    const auto [h, v, d] = stubs[1]->calls()[0].args<float, float, float>();
    EXPECT_FLOAT_EQ(h, 1.0f * 1.5f + 3.0f);
    EXPECT_FLOAT_EQ(v, 1.0f * 2.0f + 1.0f);
    EXPECT_FLOAT_EQ(d, 0.25f);
    EXPECT_EQ(predicted, (std::vector<float>{rest_gravity}));
    EXPECT_FLOAT_EQ(get_f(ball, off::gravity), 0.2f);
    EXPECT_FLOAT_EQ(f32(gravity_copy), 0.2f);
    EXPECT_EQ(u16(ball + off::kick_type), 11);
    EXPECT_EQ(static_cast<int16_t>(u16(ball + off::dip)), -1000);
}

TEST_F(LaunchTest, KnockAwayByHolderPossessorOrNeither) {
    // Neither holder nor possessor: nothing changes.
    const uint32_t other = MatchState::figure(side, 4);
    const std::vector<uint32_t> before = ball_words();
    run(fn::knock_ball_away, other);
    EXPECT_EQ(ball_words(), before);
    // A possessor that does not hold it: possessor cleared, kick type 31, no flight.
    put_u32(ball + off::holder, 0);
    run(fn::knock_ball_away, kicker_addr());
    EXPECT_EQ(u32(ball + off::possessor), 0u);
    EXPECT_EQ(u16(ball + off::kick_type), 31);
    EXPECT_EQ(u16(ball + off::state), 1);
    EXPECT_TRUE(predicted.empty());
    // The holder: a flight at speed 1.0 to facing - 0.5 + 0.07, 3 + 2 units up, jump guard bit cleared.
    match.give_ball(side, slot);
    put_u32(ball + off::flags_b, u32(ball + off::flags_b) | 0x40);
    kicker().facing() = 1.0f;
    // The first draw, 0 to 10, turns the ball by -0.5 to -0.4 from the facing: 7 gives 1.0 + 0.07
    // - 0.5 = 0.57. The second, 0 to 9, adds to 3 degrees: 2 gives 5.
    draws({7, 2});
    run(fn::knock_ball_away, kicker_addr());
    // The list covers the whole test, so it also shows that the two earlier calls drew nothing.
    EXPECT_EQ(bounds, (std::vector<uint32_t>{11, 10}));
    EXPECT_EQ(u16(ball + off::kick_type), 31);
    EXPECT_EQ(u16(ball + off::state), 2);
    EXPECT_FLOAT_EQ(get_f(ball, koff::total), 1.0f);
    EXPECT_FLOAT_EQ(get_f(ball, off::dir), 1.0f + 7 * 0.01f - 0.5f);
    EXPECT_FLOAT_EQ(get_f(ball, off::elevation), 5.0f * elevation_unit);
    EXPECT_EQ(u32(ball + off::flags_b) & 0x40, 0u);
}

TEST_F(LaunchTest, DeflectionsKeepOrStartTheFlight) {
    // A flight passing the figure: reflected about the line from the figure to the ball.
    match.place(side, 4, 0.0f, 100.0f);
    const uint32_t f = MatchState::figure(side, 4);
    put_u32(ball + off::holder, 0);
    put_u32(ball + off::possessor, 0);
    put_u16(ball + off::state, 2);
    // The figure stands at z = 100 and the ball at z = 102 on the same x, so the line between them
    // runs along +z, direction 0. A ball flying at pi meets it head on and must come back at 0.
    set_f(ball, off::x, 0.0f);
    set_f(ball, off::z, 102.0f);
    set_f(ball, off::y, 1.4f);
    set_f(ball, off::dir, pi_f);
    set_f(ball, off::speed, 3.0f);
    set_f(ball, off::vy, 2.0f);
    // The draw of 30 scales the vertical speed by 0.2 + 0.30 = 0.5, so 2.0 becomes 1.0. The other
    // two draws go unchanged into dip and curve.
    draws({30, 400, 60});
    run(fn::deflect_ball_off_player, f);
    EXPECT_EQ(bounds, (std::vector<uint32_t>{60, 1000, 100}));
    EXPECT_EQ(u16(ball + off::state), 2) << "the state is kept";
    EXPECT_EQ(u16(ball + off::kick_type), 20);
    EXPECT_FLOAT_EQ(get_f(ball, off::speed), 1.2f);
    EXPECT_FLOAT_EQ(get_f(ball, off::vy), 2.0f * (0.2f + 30 * 0.01f));
    // An absolute tolerance is needed here, because EXPECT_FLOAT_EQ allows only a few
    // representable steps, which around zero is next to nothing.
    EXPECT_NEAR(get_f(ball, off::dir), 0.0f, 1e-6f) << "straight back along the normal";
    EXPECT_EQ(u16(ball + off::dip), 400);
    EXPECT_EQ(u16(ball + off::curve), 60);
    EXPECT_EQ(predicted.size(), 1u);

    // Knocked down off a running figure: forward at 1.0, down at half its speed.
    match.give_ball(side, slot);
    kicker().speed() = 2.0f;
    // Facing 0 means that the 0.25 expected below comes entirely from the draw of 2500.
    kicker().facing() = 0.0f;
    put_u16(frame_counter, 2);
    draws({2500});
    run(fn::deflect_ball_down, kicker_addr());
    EXPECT_EQ(u16(ball + off::kick_type), 20);
    EXPECT_EQ(u16(ball + off::kick_flags), 0);
    EXPECT_FLOAT_EQ(get_f(ball, off::speed), 1.0f);
    EXPECT_FLOAT_EQ(get_f(ball, off::vy), -1.0f);
    EXPECT_FLOAT_EQ(get_f(ball, off::dir), 0.25f);
}

TEST_F(LaunchTest, LowKickStartsTheProfileAndSounds) {
    set_f(ball, off::speed, 2.0f);
    // Read before the launch, since the profile must start from where the ball lay at the kick.
    const float bz = get_f(ball, off::z), bx = get_f(ball, off::x);
    // Keeps the first profile step from running, so the fields checked below are the ones the
    // launch itself wrote.
    support::RoutineStub profile{fn::step_ball_along_profile};
    run(fn::launch_ball_low_type_14, kicker_addr(), 0.5f, 1.5f, 0.25f);
    EXPECT_EQ(u16(ball + off::kick_type), 14);
    EXPECT_EQ(u16(ball + off::state), 2);
    EXPECT_EQ(u32(ball + off::possessor), kicker_addr()) << "set back after the release";
    EXPECT_NE(u32(ball + off::flags_a) & 0x10000, 0u);
    EXPECT_FLOAT_EQ(get_f(ball, koff::profile_z), bz);
    EXPECT_FLOAT_EQ(get_f(ball, koff::profile_x), bx);
    EXPECT_FLOAT_EQ(get_f(ball, koff::profile_scale), 1.5f);
    EXPECT_EQ(u32(ball + koff::profile_advance), 0x4000u);
    EXPECT_FLOAT_EQ(get_f(ball, off::speed), 2.0f);
    // The ball keeps its speed of 2.0, and the vertical part is that speed times the tangent of 3
    // degrees, about 0.105.
    EXPECT_FLOAT_EQ(get_f(ball, off::vy), 2.0f * (console_sin(0.05235988f) / console_cos(0.05235988f)));
    EXPECT_EQ(static_cast<int16_t>(u16(ball + off::dip)), 2000);
    ASSERT_EQ(profile.call_count(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(profile.calls()[0].ctx.r4), ball);
    ASSERT_EQ(plain_sound.call_count(), 1u);
    EXPECT_EQ(plain_sound.calls()[0].arg(0), 2316u);
}

TEST_F(LaunchTest, PowerGroundShotMarksTheFirstOpponentBehindTheBall) {
    // The opponents' ball angle points back up the pitch: a shot towards +z differs by pi.
    const us::team_record opp = match.side(1);
    opp.reference_ball_angle() = pi_f;
    // The opponents' list has 8-byte entries, each starting with a 16-bit figure number. Its order
    // decides who counts as first: figure 5 comes before 6, and the entries for 0 and 3 ahead of
    // them are passed over.
    const uint32_t list = MatchState::team(1) + 0x6F4;
    const uint16_t order[11] = {0, 3, 5, 6, 1, 2, 4, 7, 8, 9, 10};
    for (uint32_t i = 0; i < 11; i++) {
        put_u16(list + 8 * i, order[i]);
    }
    match.fig(1, 3).active() = 0;        // skipped
    match.fig(1, 5).ball_bearing() = pi_f; // active but facing the ball's way: first active only
    match.fig(1, 6).ball_bearing() = 0.2f; // marked
    struct row {
        float distance;
        uint32_t marked;
    };
    // A distance of exactly 20 still marks the opponent. The second pass starts with figure 6 left
    // in the marked word, so reading 0 afterwards proves that the launch clears it and does not
    // merely skip the write.
    for (const row& c : {row{20.0f, MatchState::figure(1, 6)}, row{20.5f, 0u}}) {
        match.give_ball(side, slot);
        // Emptied for each pass so that figure 5 must be written again and cannot be left from the
        // pass before.
        put_u32(us::match::ram::challenger_of_action.addr, 0);
        match.fig(1, 6).ball_distance() = c.distance;
        kicker().facing() = 0.5f;
        run(fn::launch_power_ground_shot, kicker_addr(), 0.1f, 5.0f);
        // Two ratings of 60 give 120 * 0.00952381 * 2.1 = 2.4 on top of the speed of 5.0 passed
        // in, 7.4 in all.
        EXPECT_FLOAT_EQ(get_f(ball, koff::total), 5.0f + (60.0f + 60.0f) * 0.00952381f * 2.1f);
        EXPECT_FLOAT_EQ(get_f(ball, off::elevation), 0.05235988f);
        EXPECT_EQ(u16(ball + off::kick_type), 14);
        EXPECT_EQ(u32(power_shooter), kicker_addr());
        EXPECT_EQ(static_cast<int16_t>(u16(us::match::ram::power_shooter_count.addr)), 12);
        // The facing of 0.5 is 0.4 away from the shot direction of 0.1, inside pi/4, about 0.785.
        EXPECT_EQ(u32(ball + off::flags_b) & 0x80000002u, 0x80000002u) << "facing within pi/4 of the shot";
        EXPECT_EQ(u32(us::match::ram::challenger_of_action.addr), MatchState::figure(1, 5));
        EXPECT_EQ(u32(marked_opponent), c.marked) << "cleared above 20";
    }
    EXPECT_EQ(turn_limit.call_count(), 2u);
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{2316, 2316}));
}

TEST_F(LaunchTest, PassToTheNumberedMateAimsAtItsTarget) {
    const us::match_figure mate = match.fig(side, 7);
    // The kicker stands at x = 10, z = 200, so this target is 60 away on both axes and the pass
    // goes out at 45 degrees.
    mate.target_z() = 260;
    mate.target_x() = 70;
    put_u8(MatchState::team(side) + 0xE51, 7);
    put_u32(ball + off::flags_a, 0x180);
    run(fn::launch_ball_to_numbered_mate, kicker_addr());
    EXPECT_FLOAT_EQ(get_f(ball, off::dir), atan2_table(60.0f, 60.0f));
    EXPECT_FLOAT_EQ(get_f(ball, koff::total), 1.8f);
    EXPECT_FLOAT_EQ(get_f(ball, off::elevation), 0.06981317f);
    EXPECT_EQ(u32(ball + off::flags_a) & 0x180, 0u);
    // The pass puts 45 over the countdown of 10 that the release leaves, as the second launch
    // shows.
    EXPECT_EQ(u16(kicker_addr() + 0xF0), 45);
    // A side word with 0x10000 keeps the release countdown; a number past the block is bad data.
    match.give_ball(side, slot);
    // Added with OR so that the side's other flags stay as the fixture set them.
    put_u32(MatchState::team(side) + 0xEA8, u32(MatchState::team(side) + 0xEA8) | 0x10000);
    run(fn::launch_ball_to_numbered_mate, kicker_addr());
    EXPECT_EQ(u16(kicker_addr() + 0xF0), 10);
    put_u8(MatchState::team(side) + 0xE51, 14);
    support::FatalThrowScope fatal;
    EXPECT_FATAL(run(fn::launch_ball_to_numbered_mate, kicker_addr()), 1, "launch_ball_to_numbered_mate");
}

TEST_F(LaunchTest, FigureWordZeroIsBadData) {
    support::FatalThrowScope fatal;
    // The expected name is that of the routine called, so the zero word must be reported under the
    // entry point and not under a helper it reaches later.
    EXPECT_FATAL(run(fn::launch_ball_and_predict, 0u, 0.5f, 0.2f, 4.0f), 1, "launch_ball_and_predict");
    EXPECT_FATAL(run(fn::knock_ball_away, 0u), 1, "knock_ball_away");
}

} // namespace
