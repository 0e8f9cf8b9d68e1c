// The touch sequence timed by the ball's fall against the later root of the fall to the touch
// height, the next touch when the ball has passed it, the record picked by the held button, the
// flick's single launch and the move-sequence kick's release at contact.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "kick_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace kick_test;
using support::RoutineStub;

// The tests step the touch, flick and move-sequence actions one call at a time, with the
// animation, launch and dispatch routines stubbed. Between calls they change the ball's fall, the
// model's status or the ball's distance, as a running match would, and then look at which stubs
// were called. The fixture builds six touch records in scratch memory and points the game's record
// list at them. A sequence picks a record, waits until the ball's fall time is below the record's
// time, starts the animation, and picks the next record once the ball has passed the touch height.
constexpr uint32_t records = kick_scratch, record_list = ::us::match::ram::touch_records.addr;

class Touches : public KickTest {
protected:
    Touches() {
        // Each record takes 0x10 bytes: the time at +6, the touch height at +8, the animation at
        // +0x0A and the strength at +0x0C. Animation and strength include the index, so a result
        // names its record: 303 and 43 both mean record 3.
        for (uint32_t i = 0; i < 6; i++) {
            const uint32_t at = records + 0x10 * i;
            put_u32(record_list + 4 * i, at);
            put_u16(at + 6, 11);
            put_u16(at + 8, 35);
            put_u16(at + 0x0A, static_cast<uint16_t>(300 + i));
            put_u16(at + 0x0C, static_cast<uint16_t>(40 + i));
        }
        f.control() = MatchState::control(0);
        f.body_size() = 1.0f;
        f.control_flags() = 0;
        f.flags_c4() = 0;
        f.action_step() = 0;
        for (uint32_t i = 0; i < 4; i++) {
            f.action_half(i) = 0;
        }
        put_u32(MatchState::control(0), 0);
        put_u16(MatchState::control(0) + 0x68, 0x1);
        // Bit 0 decides the mirroring, so with 1 here a picked record is expected to be mirrored.
        put_u16(us::match::ram::step_random.addr, 0x1);
        model().status() = 0;
        match.the_ball().last_touch() = kicker_addr();
    }
    us::match_model model() const { return {rdram, MatchState::model(side, slot), "test"}; }
    uint32_t record(uint32_t i) const { return records + 0x10 * i; }
    // The ball at height y rising at vy under gravity g.
    void ball_fall(float y, float vy, float g) {
        put_f32(0x800C4290, y);
        put_f32(0x800C42A4, vy);
        put_f32(0x800C42B8, g);
    }
    // Enters the sequence in the middle of a touch. Bit 0 of the first action half tells whether
    // the record's animation has already started, which separates waiting for the ball from
    // waiting for it to pass.
    void touching(uint32_t i, bool started) {
        f.action_step() = 2;
        f.action_params(3) = record(i);
        f.action_half(0) = started ? 1 : 0;
        f.action_half(2) = 5; // past the first frames of the sequence
    }
    void sequence() { run(fn::run_touch_sequence_action, kicker_addr()); }

    const us::match_figure f = kicker();
    std::vector<uint32_t> animations, actions;
    RoutineStub animation{fn::set_animation, [this](uint8_t*, recomp_context* ctx) {
                              animations.push_back(static_cast<uint32_t>(ctx->r5));
                          }};
    RoutineStub mirror{fn::set_model_flag_0x10};
    RoutineStub unmirror{fn::clear_model_flag_0x10};
    RoutineStub touch{fn::juggle_ball_touch};
    RoutineStub next_touch{fn::juggle_ball_by_record};
    // Logs the action asked for and does not enter it, so the figure's state stays as the action
    // under test left it.
    RoutineStub dispatch{fn::dispatch_action_setup,
                         [this](uint8_t*, recomp_context* ctx) { actions.push_back(static_cast<uint32_t>(ctx->r5)); }};
    RoutineStub place_at{fn::place_ball_at_distance_from_holder};
    RoutineStub place_ahead{fn::place_ball_ahead_of_holder};
    RoutineStub launch{fn::launch_ball_from_player};
    RoutineStub focus{fn::start_focus_speed_limit};
    RoutineStub move{fn::apply_horizontal_velocity};
    RoutineStub velocity{fn::set_velocity_from_heading};
    // Sets bit 0x8000 on the figure in place of the real release. The move-sequence test runs the
    // action twice after contact and still expects one release.
    RoutineStub release{fn::func_801C2378_ovl_25D3D0, [this](uint8_t*, recomp_context*) { f.control_flags() |= 0x8000; }};
};

TEST_F(Touches, TouchStartsOnceTheFallTimeIsBelowTheRecordsTime) {
    // -(g/2) t^2 + vy t + (y - h x size x 0.057142857) = 0, the later root.
    const float y = 20.0f, vy = 1.0f, g = 0.5f;
    const double c = y - 35.0 * 1.0 * 0.057142857;
    // With these numbers the touch height is 35 x 0.057142857 = 2, so c is 18 and t = (1 +
    // sqrt(19)) / 0.5, about 10.72. A record time of 11 is therefore above the fall time and
    // starts the touch, while 10 is not. The assertions below hold t between the two if the inputs
    // are changed.
    const double t = (vy + std::sqrt(vy * vy + 2.0 * g * c)) / g;
    ASSERT_GT(t, 10.5);
    ASSERT_LT(t, 11.0);
    for (const auto& [time, starts] : {std::pair<uint16_t, bool>{11, true}, {10, false}}) {
        animations.clear();
        put_u16(record(3) + 6, time);
        ball_fall(y, vy, g);
        touching(3, false);
        sequence();
        EXPECT_EQ(animations, starts ? std::vector<uint32_t>{303} : std::vector<uint32_t>{}) << time;
        EXPECT_EQ(f.action_half(0) & 1, starts ? 1 : 0) << time;
        EXPECT_TRUE(actions.empty());
    }
}

TEST_F(Touches, NextTouchOnceTheBallHasPassedTheTouchHeight) {
    struct Case {
        uint32_t control_word;
        bool ends;
    } const cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases) {
        put_u32(MatchState::control(0), c.control_word);
        // The ball is at 1, below the touch height of 2, so c is -1 and the term under the root is
        // exactly 0. Both roots are then -1 / 0.5 = -2, and a negative time means that the ball
        // has passed.
        ball_fall(1.0f, -1.0f, 0.5f); // the later root is -2
        touching(3, true);
        match.the_ball().kick_type() = 0;
        // Picks record 4, which differs from the current record 3, so the checks can tell the old
        // record's strength from the new record.
        draws({4});
        sequence();
        EXPECT_EQ(bounds.back(), 6u) << "the held button picks among six records";
        EXPECT_EQ(f.action_params(3), record(4));
        EXPECT_EQ(f.action_half(0) & 1, 0);
        // A control word of 0 ends the sequence with a last touch at the old record's strength.
        // With 1 the juggle goes on and the touch is made by the new record.
        if (c.ends) {
            ASSERT_FALSE(touch.calls().empty());
            EXPECT_EQ(touch.calls().back().arg(1), 43u) << "the old record's strength";
            EXPECT_EQ(f.action_half(1), 1);
        } else {
            ASSERT_FALSE(next_touch.calls().empty());
            EXPECT_EQ(next_touch.calls().back().arg(1), record(4));
        }
        EXPECT_EQ(match.the_ball().kick_type(), 25);
        EXPECT_EQ(u16(us::match::ram::hand_over_countdown.addr), 72);
    }
}

TEST_F(Touches, RecordPickedByTheHeldButton) {
    for (const auto& [held, bound] : {std::pair<uint16_t, uint32_t>{0x1, 6}, {0x0, 2}}) {
        put_u16(MatchState::control(0) + 0x68, held);
        // A draw of 1 is valid for both bounds, so the two cases pick the same record and differ
        // just in the bound that was asked for.
        draws({1});
        run(fn::pick_touch_sequence_record, kicker_addr());
        EXPECT_EQ(bounds.back(), bound);
        EXPECT_EQ(f.action_params(3), record(1));
        EXPECT_EQ(u16(us::match::ram::juggle_mirror.addr), 1) << "mirrored as the step's random bit";
    }
}

TEST_F(Touches, FlickLaunchesOnce) {
    f.action_step() = 1;
    f.facing() = 0.5f;
    model().status() = 2;
    run(fn::run_flick_up_action, kicker_addr());
    // The model still reports status 2 on this second call, so the single launch shows that the
    // action remembers having launched.
    run(fn::run_flick_up_action, kicker_addr());
    ASSERT_EQ(launch.calls().size(), 1u);
    const auto [who, speed, direction, elevation, spin] =
        launch.calls()[0].args<uint32_t, float, float, float, float>();
    EXPECT_EQ(who, kicker_addr());
    EXPECT_FLOAT_EQ(speed, 4.416f);
    EXPECT_FLOAT_EQ(direction, 0.5f);
    // This is 50 degrees in radians.
    EXPECT_FLOAT_EQ(elevation, 0.872665f);
    EXPECT_FLOAT_EQ(spin, 0.2111f);
    EXPECT_FLOAT_EQ(std::get<1>(place_at.calls()[0].args<uint32_t, float, float>()), -8.0f);
    EXPECT_EQ(match.the_ball().kick_type(), 27);
    model().status() = 1;
    run(fn::run_flick_up_action, kicker_addr());
    EXPECT_EQ(actions, std::vector<uint32_t>{3});
}

TEST_F(Touches, MoveSequenceKickReleasesAtContactForTheKicker) {
    run(fn::run_move_sequence_kick_action, kicker_addr());
    EXPECT_EQ(animations, std::vector<uint32_t>{641});
    // The ball is near enough, but the model's status is still 0, so distance alone must not bring
    // about the release.
    f.ball_distance() = 2.0f;
    run(fn::run_move_sequence_kick_action, kicker_addr());
    EXPECT_TRUE(release.calls().empty()) << "no release before contact";
    model().status() = 2;
    run(fn::run_move_sequence_kick_action, kicker_addr());
    run(fn::run_move_sequence_kick_action, kicker_addr());
    EXPECT_EQ(release.calls().size(), 1u);
    // Too far from the ball: the kick ends without a release.
    f.control_flags() = 0;
    // The status is still 2 and the release's bit has just been cleared, so a distance of 25 has
    // to end the kick without a second release.
    f.ball_distance() = 25.0f;
    run(fn::run_move_sequence_kick_action, kicker_addr());
    EXPECT_EQ(release.calls().size(), 1u);
    // Status 1 then makes the action ask for action 3, as the flick does.
    model().status() = 1;
    run(fn::run_move_sequence_kick_action, kicker_addr());
    EXPECT_EQ(actions, std::vector<uint32_t>{3});
}

} // namespace
