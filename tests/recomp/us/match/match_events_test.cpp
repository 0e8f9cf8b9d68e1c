// The events of a match that the match logic with every built routine live brings about on its
// own, each read from the game's own state: the ball over a touch line stops play for a throw-in
// to the other side, which is taken from the line, and the period clock running out ends the half.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "live_match_test.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using support::LiveMatch;
using support::MatchState;
namespace mram = us::match::ram;

constexpr uint32_t frames = 3000;
constexpr uint8_t open_play = 0;
constexpr uint8_t throw_in = 2;
constexpr uint8_t half_time = 11;
constexpr uint16_t touch_line_flags = 0x4 | 0x8;
constexpr int16_t touch_line = 351;
constexpr uint16_t throw_in_countdown = 60;
constexpr uint32_t dead_ball = 0x80;          // ball flags A: the restart is not yet taken
constexpr uint32_t period_end_flags = 0x2020; // match state flags of a period's end

uint8_t play_phase(uint8_t* rdram) { return us::kernel::ram::match_scene_mode(rdram); }

class MatchEvents : public us_test::LiveMatchTest {
protected:
    explicit MatchEvents(uint16_t period = LiveMatch::period_seconds) : LiveMatchTest(period) {}

    // Runs frames from `n` on until `until` holds after a frame, at most up to frame 3,000;
    // the frame after which it held, or 3,000.
    template <typename Until>
    uint32_t run_until(uint32_t n, Until until) {
        for (; n < frames; n++) {
            live.frame(&ctx, n);
            if (until()) {
                return n;
            }
        }
        return n;
    }
};

// Over the touch line: the stoppage is a throw-in (play phase 2, kept in the restart phase byte)
// against the side that touched the ball last, taken by a player of the other side on the touch
// line where the ball crossed it; the ball is dead until the throw, the restart countdown runs
// from 60 and the playing time stands still while the period clock goes on.
TEST_F(MatchEvents, BallOverTheTouchLineStopsPlayForAThrowIn) {
    live.set_controller(us_test::play_to_the_touch_lines);
    const us::match_ball b = match.the_ball();
    const uint32_t out = run_until(0, [&] { return b.stoppage_flags() != 0; });
    ASSERT_LT(out, frames) << "the ball never left play";
    ASSERT_NE(b.stoppage_flags() & touch_line_flags, 0) << "flags 0x" << std::hex << b.stoppage_flags();
    EXPECT_EQ(b.stoppage_flags() & touch_line_flags, b.stoppage_x() > 0 ? 0x8 : 0x4);
    EXPECT_EQ(std::abs(b.stoppage_x().get()), touch_line);
    EXPECT_EQ(play_phase(rdram), throw_in);
    EXPECT_EQ(us::ram::restart_phase(rdram), throw_in);
    // The spot: where the ball crossed, on the line.
    EXPECT_EQ(b.restart_x(), b.stoppage_x() > 0 ? touch_line : -touch_line);
    EXPECT_EQ(b.restart_z(), b.stoppage_z());
    const uint32_t at_fault = us::match_figure(rdram, b.last_touch(), "test").team();
    EXPECT_EQ(b.conceding_team(), at_fault);
    const uint32_t taker = us::restart_state(rdram, us::ram::restart_state_addr, "test").taker();
    ASSERT_NE(taker, 0u);
    EXPECT_EQ(us::match_figure(rdram, taker, "test").team(), us::team_record(rdram, at_fault, "test").opponent_team());
    EXPECT_NE(b.flags_a() & dead_ball, 0u);
    EXPECT_EQ(b.restart_countdown(), throw_in_countdown);
    EXPECT_EQ(match.side(0).goals(), 0);
    EXPECT_EQ(match.side(1).goals(), 0);

    const uint16_t play_left = mram::play_seconds_left(rdram);
    const uint16_t clock_left = mram::clock_seconds_left(rdram);
    for (uint32_t n = out + 1; n < out + 1 + 100; n++) {
        live.frame(&ctx, n);
    }
    EXPECT_EQ(mram::play_seconds_left(rdram), play_left);
    EXPECT_LT(mram::clock_seconds_left(rdram), clock_left);
    EXPECT_EQ(b.restart_countdown(), 0) << "the countdown of 60 runs out within 100 frames";
    EXPECT_EQ(us::ram::restart_phase(rdram), throw_in);
}

// The throw-in is taken on the pitch as the game takes it: the taker's action record walks him to
// the restart spot, where he puts the ball down (action 28) and becomes the thrower (action 15)
// on the line; his side's player chooses the throw with the kick button, the thrower releases the
// ball into play, the restart counts as taken and open play resumes (play phase 0, the restart
// byte cleared), the thrower the last to touch the ball as the restart counts as taken, and the
// ball out of his hands: the set-piece kick released it with its kick type and flags, the
// thrower facing the ball's direction, and it flies on into the pitch.
TEST_F(MatchEvents, TheThrowInIsTakenFromTheLineAndOpenPlayResumes) {
    constexpr uint16_t placement_action = 28, thrower_action = 15;
    constexpr uint16_t holds_ball = 0x800; // the thrower's control flags: the ball in his hands
    constexpr uint32_t in_hands = 0x100;   // ball flags A: the ball in a thrower's hands
    live.set_controller(us_test::play_to_the_touch_lines);
    const us::match_ball b = match.the_ball();
    const uint32_t out = run_until(0, [&] { return b.stoppage_flags() != 0; });
    ASSERT_LT(out, frames) << "the ball never left play";
    ASSERT_EQ(play_phase(rdram), throw_in);
    const uint32_t taker = us::restart_state(rdram, us::ram::restart_state_addr, "test").taker();
    ASSERT_NE(taker, 0u);
    const us::match_figure thrower(rdram, taker, "test");
    bool placed = false, thrown_from_line = false;
    uint32_t thrown_by = 0;
    // The ball as the release leaves it: the set-piece kick's type (19), flags (16) and the
    // thrower's facing along the ball's direction.
    uint16_t release_kick_type = 0, release_kick_flags = 0;
    float release_direction = 0.0f, release_facing = 1.0f;
    const uint32_t resumed = run_until(out + 1, [&] {
        if (thrown_by == 0 && (b.flags_a() & dead_ball) == 0) {
            thrown_by = b.last_touch();
            release_kick_type = b.kick_type();
            release_kick_flags = b.kick_flags();
            release_direction = b.direction();
            release_facing = thrower.facing();
        }
        placed = placed || thrower.action_id() == placement_action;
        if (thrower.action_id() == thrower_action) {
            thrown_from_line = placed && std::fabs(std::fabs(thrower.pos_x()) - touch_line) < 5.0f;
        }
        return play_phase(rdram) == open_play;
    });
    ASSERT_LT(resumed, frames) << "the throw was never taken";
    EXPECT_TRUE(placed);
    EXPECT_TRUE(thrown_from_line);
    EXPECT_EQ(us::ram::restart_phase(rdram), 0);
    EXPECT_EQ(b.stoppage_flags(), 0);
    EXPECT_EQ(b.flags_a() & dead_ball, 0u) << "the restart counts as taken";
    EXPECT_EQ(thrown_by, taker) << "the thrower is the last to touch the ball when the restart is taken";
    EXPECT_EQ(release_kick_type, 19) << "the throw is released by the set-piece kick";
    EXPECT_EQ(release_kick_flags, 16);
    EXPECT_FLOAT_EQ(release_facing, release_direction) << "the thrower faces the throw's direction";

    // The ball has left the thrower's hands: his hold and the ball's in-hands bit are gone and
    // the ball flies on into the pitch.
    EXPECT_EQ(thrower.control_flags() & holds_ball, 0);
    EXPECT_EQ(b.flags_a() & in_hands, 0u);
    const float line_x = thrower.pos_x();
    run_until(resumed + 1, [&] { return std::fabs(b.pos_x() - line_x) > 10.0f || play_phase(rdram) != open_play; });
    EXPECT_GT(std::fabs(b.pos_x() - line_x), 10.0f) << "the thrown ball stays at the thrower";
}

// After his throw the thrower is the restart's special receiver; the team logic walks him onto
// the pitch, and once he stands inside 340 of the centre line his special role ends, in open
// play.
TEST_F(MatchEvents, TheThrowerWalksOntoThePitchAndHisSpecialRoleEnds) {
    live.set_controller(us_test::play_to_the_touch_lines);
    const us::match_ball b = match.the_ball();
    ASSERT_LT(run_until(0, [&] { return b.stoppage_flags() != 0; }), frames) << "the ball never left play";
    const us::restart_state s(rdram, us::ram::restart_state_addr, "test");
    const uint32_t taker = s.taker();
    ASSERT_NE(taker, 0u);
    const us::match_figure thrower(rdram, taker, "test");
    const uint32_t resumed = run_until(0, [&] { return play_phase(rdram) == open_play; });
    ASSERT_LT(resumed, frames) << "the throw was never taken";
    EXPECT_EQ(s.special_receiver(), taker);
    const uint32_t ended = run_until(resumed + 1, [&] { return s.special_receiver() == 0 || play_phase(rdram) != open_play; });
    ASSERT_LT(ended, frames);
    EXPECT_EQ(play_phase(rdram), open_play);
    EXPECT_LE(std::fabs(thrower.pos_x()), 340.0f);
}

// A half of 20 clock seconds, the length setting's shortest here: 620 frames of playing time.
class ShortHalf : public MatchEvents {
protected:
    static constexpr uint16_t half_seconds = 20;
    ShortHalf() : MatchEvents(half_seconds) {}
};

// The playing time runs out in open play: the phase control ends the first half (play phase 11,
// kept in the restart phase byte, the period-end bits of the match state), and the match is still
// in the first period with the score as it stood.
TEST_F(ShortHalf, PeriodClockRunningOutEndsTheHalf) {
    EXPECT_EQ(mram::play_seconds_left(rdram), half_seconds);
    uint32_t open_frames = 0;
    const uint32_t end = run_until(0, [&] {
        open_frames += play_phase(rdram) == open_play ? 1 : 0;
        return play_phase(rdram) == half_time;
    });
    ASSERT_LT(end, frames) << "the half never ended";
    // A clock second lasts 31 frames; the playing time ran through the whole half in open play.
    EXPECT_GE(open_frames, 31u * half_seconds);
    EXPECT_EQ(mram::play_seconds_left(rdram), 0);
    EXPECT_EQ(mram::play_tick_frames(rdram), 0);
    EXPECT_EQ(us::ram::restart_phase(rdram), half_time);
    EXPECT_EQ(us::ram::match_period(rdram), 0);
    EXPECT_EQ(mram::match_state_flags(rdram) & period_end_flags, period_end_flags);
    EXPECT_NE(match.the_ball().stoppage_pending() & 0x40, 0) << "the camera frames the stoppage";
    EXPECT_EQ(match.side(0).goals(), 0);
    EXPECT_EQ(match.side(1).goals(), 0);
}

} // namespace
