#pragma once
// Controller 0 playing side 0: each frame it steers the figure its control record names towards
// the ball, and once that figure has the ball at its feet (its possession, within 10) towards the
// goal its side attacks, at the point of its goal line 28 off the middle on the side the other
// side's keeper does not stand (he keeps goal between the ball and the goal's middle, and takes a
// shot struck at him), or at the goal's middle for a run that only heads for the goal, and
// there, within 60 of the goal line, presses B (shoot) every eighth frame, held for one frame or,
// for a stronger shot, a few (the kick's power is the frames B was held). A controlled player
// running at the goal chips his shot (3 up and about 1.9 along a frame at the lowest power),
// which comes down about 50 on: from further out it drops short, where the keeper takes it. After a save the steering goes after the ball again for the
// next shot. The stick is read under the match's view (the camera's heading and perspective).
#include <cmath>
#include <cstdint>

#include "support/view_stick.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

namespace steer_to_goal {

inline constexpr double deflection = 70.0;
inline constexpr uint16_t button_b = 0x4000;

// The controller's reading for a frame: the buttons held and the stick, as the game's controller
// record holds them.
struct Reading {
    uint16_t buttons = 0;
    bool pressed = false; // B was not held in the frame before
    int16_t stick_x = 0, stick_y = 0;
};

// Where a run with the ball heads: past the other side's keeper, or the goal's middle.
enum class Aim { past_the_keeper, middle };

inline constexpr float shooting_range = 60.0f;

inline Reading reading(uint8_t* rdram, uint32_t frame, Aim aim = Aim::past_the_keeper, float range = shooting_range,
                       uint32_t hold = 1) {
    constexpr float goal_line = 509.0f, at_feet = 10.0f;
    constexpr uint32_t shoot_every = 8;
    const us::control_record c(rdram, us::ram::control_records.address_of(0), "test");
    Reading r;
    if (c.figure() == 0) {
        return r;
    }
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    const us::team_record t0(rdram, us::ram::team_records.address_of(0), "test");
    const us::match_figure g(rdram, c.figure(), "test");
    const float goal_z = (t0.match_word() & 0x1) != 0 ? goal_line : -goal_line;
    const bool holding = ball.possessor() == g.addr();
    const bool at_his_feet = holding && std::hypot(ball.pos_x() - g.pos_x(), ball.pos_z() - g.pos_z()) < at_feet;
    const float to_z = at_his_feet ? goal_z : ball.pos_z().get();
    constexpr float far_side = 28.0f;
    const us::team_record t1(rdram, us::ram::team_records.address_of(1), "test");
    const float keeper_x =
        t1.first_figure() != 0 ? us::match_figure(rdram, t1.first_figure(), "test").pos_x().get() : 0.0f;
    const float aim_x = aim == Aim::middle ? 0.0f : keeper_x < 0.0f ? far_side : -far_side;
    const float to_x = at_his_feet ? aim_x : ball.pos_x().get();
    const view_stick::Stick stick = view_stick::towards(rdram, g, to_x, to_z, deflection);
    r.stick_x = stick.x;
    r.stick_y = stick.y;
    if (holding && std::fabs(goal_z - g.pos_z()) < range && frame % shoot_every < hold) {
        r.buttons = button_b;
        r.pressed = frame % shoot_every == 0;
    }
    return r;
}

// The reading written into controller 0's record, as the frame's controller read leaves it (B
// held `hold` frames from each shooting frame, pressed in the first).
inline void write_reading(uint8_t* rdram, uint32_t frame, float range = shooting_range, uint32_t hold = 1) {
    const Reading r = reading(rdram, frame, Aim::past_the_keeper, range, hold);
    const us::pad_record p(rdram, us::ram::pad_records, "test");
    p.stick_x() = r.stick_x;
    p.stick_y() = r.stick_y;
    p.held() = r.buttons;
    p.pressed() = r.pressed ? r.buttons : uint16_t{0};
}

} // namespace steer_to_goal
