// What the goal-frame test applies when the ball meets the frame or the net: the ball dropped
// or stopped in the net, knocked from a holder, bounced off a side net, the hit sounds with the
// credited player's rumble, the spin damped, two tests on the last toucher's side and the
// practice restart after a frame hit.
#include "us_match/routines.hpp"

#include <algorithm>
#include <cmath>

#include "../ball/ball_access.hpp"
#include "librecomp/calling_convention.hpp"
#include "match_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/numbers.hpp"

namespace us::match {
namespace {

using namespace ball_flight;

constexpr float drop_height = 2.9f;
constexpr float fastest_drop = 1.0f;
constexpr uint16_t state_in_net = 4;
constexpr uint16_t kick_type_knocked = 18;
constexpr float knocked_speed = 3.0f;
constexpr uint16_t standing_action = 3;
// This divisor also serves the curve spin in settle_in_net; curve_damping applies only in
// reduce_ball_spin, so changing either one affects a different set of contacts.
constexpr int16_t dip_damping = 20;
constexpr int16_t curve_damping = 10;
constexpr uint16_t kick_type_credit_a = 20;
constexpr uint16_t kick_type_credit_b = 32;
// goal_frame.cpp sets this bit and goal_mouth_crossed with its own copies of the constants, and
// handle_side_net_hit reads them here, so the values in the two files must stay equal.
constexpr uint32_t goal_scored = 0x8;
constexpr uint16_t goal_mouth_crossed = 0x1000;
constexpr float post_x = 37.5f;
// The inside and outside positions lie two units either side of post_x, so a ball put back after a
// side-net hit is clear of the net plane.
constexpr float inside_net_x = 35.5f;
constexpr float outside_net_x = 39.5f;
constexpr float side_net_speed = 0.5f;
constexpr uint16_t last_effect_count = 29;
constexpr uint16_t side_net_sound = 531;
constexpr uint16_t frame_crowd_sound = 272;
constexpr uint16_t hard_hit_sound = 537;
constexpr uint16_t hit_sound = 538;
constexpr uint16_t soft_hit_sound = 539;
constexpr uint16_t marked_kick = 0x20;
constexpr float moving_z = 0.001f;

// Leaves vel_y alone: each caller sets it afterwards, to a small rise or to zero. Speed is cleared
// here, so a caller that needs the impact speed must read it first.
void settle_in_net(const ball_record& b) {
    b.state() = state_in_net;
    b.speed() = 0.0f;
    b.vel_x() = 0.0f;
    b.vel_z() = 0.0f;
    b.flags_b() = (b.flags_b() & ~flight_b::aftertouch_when_possessed) | flight_b::rebuild_path;
    // Integer division truncates towards zero, so a spin smaller than 20 either way vanishes: 45
    // becomes 2 and -15 becomes 0.
    b.dip() = static_cast<int16_t>(b.dip() / dip_damping);
    b.curve_spin() = static_cast<int16_t>(b.curve_spin() / dip_damping);
}

// Returns 1 when it has handled the ball, which needs a landed ball or one rising below
// drop_height. On 0 nothing has changed, and callers fall back on stop_ball_in_net.
void drop_ball_from_net(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::drop_ball_from_net);
    const ball_record b = match_ball_record(r);
    if (b.state() != state_landed && !(b.y() < drop_height && b.vel_y() > 0.0f)) {
        r.ret(0);
        return;
    }
    // Taken before settle_in_net zeroes the speed. The cap keeps a fast shot from leaving the net
    // with more than 1.0 of upward speed.
    const float rise = std::min(b.speed() * ram::net_drop_rebound(rdram), fastest_drop);
    settle_in_net(b);
    b.vel_y() = rise;
    r.ret(1);
}

void stop_ball_in_net(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stop_ball_in_net);
    const ball_record b = match_ball_record(r);
    settle_in_net(b);
    b.vel_y() = 0.0f;
}

// Returns 0, meaning nobody is credited, when the kick type is 20 or 32 and no releaser is
// recorded; otherwise the last toucher, whatever that holds.
void get_credited_toucher(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_credited_toucher);
    const ball_record b = match_ball_record(r);
    const uint16_t kick = b.kick_type();
    if ((kick == kick_type_credit_b || kick == kick_type_credit_a) && ram::last_releaser(rdram) == 0) {
        r.ret(0);
        return;
    }
    r.ret(b.last_toucher().get());
}

// Does nothing when the ball has no holder, so contact code can call it unconditionally.
void knock_ball_from_holder(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::knock_ball_from_holder);
    const ball_record b = match_ball_record(r);
    const uint32_t holder = b.holder();
    if (holder == 0) {
        return;
    }
    r.call(fn::dispatch_action_setup, holder, uint32_t{standing_action});
    r.call(fn::release_ball_from_player, holder);
    // State and kick type are written after the release call, so these values are the ones that
    // stand whatever the release leaves behind.
    b.state() = state_flight;
    b.kick_type() = kick_type_knocked;
    // Scratch space for the routine's output argument; only the returned angle, worked from the
    // ball's last step, is used.
    const recomp::StackFrame local(ctx, 8);
    b.direction() = r.call<float>(fn::get_angle_and_distance_to_point, b.previous_z().get(), b.previous_x().get(),
                                  b.z().get(), b.x().get(), local.addr());
    b.speed() = knocked_speed;
}

// point must hold the contact as z then y, the order check_side_net_crossing writes. bit marks
// this side in the play state so that its effects play once.
void handle_side_net_hit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_side_net_hit);
    const auto [bit, point] = r.args<uint16_t, uint32_t>();
    const ball_record b = match_ball_record(r);
    b.flags_b() |= flight_b::rebuild_path;
    r.call(fn::knock_ball_from_holder);
    // Read before either branch changes the speed, because the sound and rumble depend on how hard
    // the ball arrived.
    const float s = r.call<float>(fn::get_ball_speed);
    const mem_ref<uint16_t> events = ball_ram::play_state(rdram);
    if ((b.flags_a() & goal_scored) != 0 || (events & goal_mouth_crossed) != 0) {
        if (r.call(fn::drop_ball_from_net) == 0) {
            r.call(fn::stop_ball_in_net);
        }
    } else {
        const mem_span<float> p = r.span<float>(point, 2);
        b.z() = p[0].get();
        b.y() = p[1].get();
        // The previous position decides which side of the net the ball came from: a ball going
        // from x 36 to 38 is put back at 35.5, one going from 39 to 37 at 39.5. The sign then
        // follows the current x.
        const float side = std::fabs(b.previous_x()) < post_x ? inside_net_x : outside_net_x;
        b.x() = b.x() > 0.0f ? side : -side;
        // Negating only the x part mirrors the heading across the net and keeps the travel along
        // z.
        b.direction() = r.call<float>(engine::fn::atan2_by_table, -b.vel_x(), b.vel_z().get());
        b.speed() = side_net_speed;
    }
    if ((events & bit) == 0 && ram::dead_ball_frames(rdram) <= last_effect_count) {
        events |= bit;
        r.call(s24::fn::play_side_net_effects, s);
    }
}

uint16_t rumble_strength(const routine& r, const global<float>& g) {
    return static_cast<uint16_t>(trunc_w(g(r.rdram()).get()));
}

void play_side_net_effects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s24::fn::play_side_net_effects);
    const float s = r.arg<float>();
    const uint32_t t = r.call(fn::get_credited_toucher);
    r.call(fn::request_sound_with_pan, side_net_sound, match_ball_record(r).pan().get());
    // At 3.0 or below the net sounds without a rumble. Both stronger bands use the same strength
    // and differ only in the last argument.
    if (s > 6.0f) {
        r.call(fn::rumble_player_controller, t, rumble_strength(r, ram::net_rumble_strength), uint16_t{1});
    } else if (s > 3.0f) {
        r.call(fn::rumble_player_controller, t, rumble_strength(r, ram::net_rumble_strength), uint16_t{2});
    }
}

void play_frame_hit_effects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::play_frame_hit_effects);
    const float s = r.arg<float>();
    const uint32_t t = r.call(fn::get_credited_toucher);
    const uint8_t mode = kernel::ram::match_mode(rdram);
    // Mode 9 is the one the practice restart below tests for; it and mode 4 skip the crowd sound
    // but keep the hit sound and rumble.
    if (mode != 4 && mode != 9) {
        r.call(fn::request_mode_dependent_sound, frame_crowd_sound, uint16_t{0});
    }
    if (s > 7.0f) {
        r.call(fn::request_sound_if_nonzero, hard_hit_sound);
        r.call(fn::rumble_player_controller, t, rumble_strength(r, ram::rumble_strength), uint16_t{0});
    } else if (s > 3.5f) {
        r.call(fn::request_sound_if_nonzero, hit_sound);
        r.call(fn::rumble_player_controller, t, rumble_strength(r, ram::rumble_strength), uint16_t{1});
    } else {
        r.call(fn::request_sound_if_nonzero, soft_hit_sound);
    }
}

bool toucher_attacks_plus_z(const routine& r, const ball_record& b) {
    return attacks_plus_z(team_of(r, r.view<match_figure>(b.last_toucher())));
}

// A held ball gives 0, so the answer depends on being asked before a holder is knocked off the
// ball. The halfway line, z = 0, counts as attacking for both sides.
void is_ball_in_toucher_attacking_half(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_ball_in_toucher_attacking_half);
    const ball_record b = match_ball_record(r);
    if (b.holder() != 0) {
        r.ret(0);
        return;
    }
    const float z = b.z();
    r.ret((toucher_attacks_plus_z(r, b) ? z >= 0.0f : z <= 0.0f) ? 1 : 0);
}

// Dip is cut twice as hard as curve: 50 of each leaves 2 of dip and 5 of curve.
void reduce_ball_spin(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s24::fn::reduce_ball_spin);
    const ball_record b = match_ball_record(r);
    b.flags_b() &= ~flight_b::aftertouch_when_possessed;
    b.dip() = static_cast<int16_t>(b.dip() / dip_damping);
    b.curve_spin() = static_cast<int16_t>(b.curve_spin() / curve_damping);
}

// The comparisons are strict, so a ball exactly on the halfway line is not in the own half.
// goal_frame.cpp uses a result of 1 to withhold a goal.
void is_marked_kick_in_own_half(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_marked_kick_in_own_half);
    const ball_record b = match_ball_record(r);
    if ((b.kick_flags() & marked_kick) == 0) {
        r.ret(0);
        return;
    }
    const float z = b.z();
    r.ret((toucher_attacks_plus_z(r, b) ? z < 0.0f : z > 0.0f) ? 1 : 0);
}

// Both frame responses call this after the bounce is written, so vel_z is that of the rebound:
// only a ball then moving towards plus z restarts the drill.
void restart_practice_after_frame_hit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restart_practice_after_frame_hit);
    if (kernel::ram::match_mode(rdram) != 9 || ram::practice_drill(rdram) != 0 ||
        !(match_ball_record(r).vel_z() > moving_z)) {
        return;
    }
    restart_practice_drill_at_ball(r);
}

} // namespace

// Routines from the s24 section need the section macro; the plain helpers above are called
// directly and have no entry.
routine_table frame_hit_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(drop_ball_from_net),
        US_ROUTINE(stop_ball_in_net),
        US_ROUTINE(get_credited_toucher),
        US_ROUTINE(knock_ball_from_holder),
        US_ROUTINE(handle_side_net_hit),
        US_ROUTINE(play_frame_hit_effects),
        US_SECTION_ROUTINE(s24, play_side_net_effects),
        US_ROUTINE(is_ball_in_toucher_attacking_half),
        US_SECTION_ROUTINE(s24, reduce_ball_spin),
        US_ROUTINE(is_marked_kick_in_own_half),
        US_ROUTINE(restart_practice_after_frame_hit),
    };
    return {match_motion_section, table};
}

} // namespace us::match
