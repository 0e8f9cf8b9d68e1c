// The events of a match that the match logic with every built routine live brings about on its
// own, each read from the game's own state: the ball over a touch line stops play for a throw-in
// to the other side, and the period clock running out ends the half.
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
constexpr uint16_t kick_button = 0x4000;      // B: the logical button 0x4 the carrier kicks with
constexpr float kick_distance = 220.0f;

// The players at the controllers, who watch the match as users do: in possession, a player runs
// at the goal its side attacks and presses the kick button within 220 of its line, every eighth
// frame; otherwise side 0's player runs at the ball and side 1's leaves the stick alone. The
// stick turns by the view's 135 degrees between the stick's directions and the pitch's.
void attack_the_goals(uint8_t* rdram, uint32_t frame) {
    const us::match_ball b(rdram, MatchState::ball, "players");
    for (uint32_t port = 0; port < us::sides; port++) {
        const us::pad_record p(rdram, us::ram::pad_records + us::pad_record::size * port, "players");
        const us::control_record c(rdram, MatchState::control(port), "players");
        p.held() = 0;
        p.pressed() = 0;
        p.stick_x() = 0;
        p.stick_y() = 0;
        const bool carries = c.figure() != 0 && b.possessor() == c.figure();
        if (c.figure() == 0 || (port == 1 && !carries)) {
            continue;
        }
        const us::match_figure f(rdram, c.figure(), "players");
        const float goal = port == 0 ? 520.0f : -520.0f;
        const float dx = carries ? -f.pos_x() : b.pos_x() - f.pos_x();
        const float dz = carries ? goal - f.pos_z() : b.pos_z() - f.pos_z();
        const double stick = std::atan2(dx, dz) - 0.75 * M_PI;
        p.stick_x() = static_cast<int16_t>(std::lround(70.0 * std::cos(stick)));
        p.stick_y() = static_cast<int16_t>(std::lround(70.0 * std::sin(stick)));
        if (carries && std::fabs(goal - f.pos_z()) < kick_distance && frame % 8 == 0) {
            p.held() = kick_button;
            p.pressed() = kick_button;
        }
    }
}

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
    live.set_controller(attack_the_goals);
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
