// A loose ball that a player meets during the frame: bounced off or deflected when he cannot
// control it, otherwise taken, headed or struck first time by his action, or received with the
// one-touch kicks, sounds and commentary of the general reception; with the reception routines it
// uses (the reception itself, the first-time strike, the release of the request role, the
// deflection off the figure and the keeper guarding his goal mouth).
#include <bit>
#include <cmath>

#include "../kicks/kick_access.hpp"
#include "../match_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match::meeting {
namespace {

using kicks::kick_team;

// A figure that already carries this bit is skipped at the top of handle_loose_ball_meeting, so
// one that has had its touch does not meet the ball again.
constexpr uint32_t touched_this_frame = 0x200;    // figure +0xC0
constexpr uint32_t unmirrored_strike = 0x40000000; // figure +0xC4
constexpr uint32_t action_record_set = 0x400;      // figure +0xC4
constexpr uint16_t runs_offside_check = 0x200;     // figure +0xE8
constexpr uint16_t human = 0x1;                    // figure +0xE6
// Action 12 sets this bit in control_flags on its first meeting, so a second meeting within the
// same move can only bounce. Actions 7 and 76 read it as well.
constexpr uint16_t move_done = 0x8000;
// strike_ball_first_time tests this bit together with human through the mask 0x9: the strike
// follows target_angle only when human is set and this bit is clear.
constexpr uint16_t first_time_aimed = 0x8;
constexpr uint16_t header_lock = 0x2;
constexpr uint16_t meeting_e6_cleared = 0x200;
constexpr uint32_t control_plain_strike = 0x1;     // control record word +0
constexpr uint32_t held_by_holder = 0x1000;        // ball +0x60
constexpr uint32_t ball_passed_on = 0x2000;        // ball +0x64
constexpr uint16_t kick_type_passed_on = 24;
// Doubles as a guard: while the ball keeps this kick type, deflect_ball_off_figure returns 0 and
// cannot deflect it a second time.
constexpr uint16_t kick_type_deflected = 32;
// receive_ball compares the ball's height with this: at 7.0 or above it is struck first time,
// below that it is trapped.
constexpr float on_air_strike_height = 7.0f;
constexpr float half_pi = 1.5707964f;
constexpr float quarter_pi = 0.7853982f;
// 60 degrees. The spread below is 15 degrees and the keeper's window 30 degrees.
constexpr float deflect_angle = 1.0471976f;
constexpr float deflect_spread = 0.2617994f;
constexpr float keeper_facing_window = 0.5235988f;
// 0.2083333 as the game stores it.
constexpr uint32_t strike_gravity_bits = 0x3E555553;

bool has(uint32_t word, uint32_t bits) { return (word & bits) != 0; }
uint16_t steps(const routine& r) { return ball(r).steps_since_kick(); }
// Masking the sign bit makes both 0.0 and -0.0 count as ground. Any other height, however small,
// is off the ground.
bool on_ground(const match_figure& f) { return (std::bit_cast<uint32_t>(f.pos_y().get()) & 0x7FFFFFFFu) == 0; }
// An address of 0 is neither a team mate nor an opponent, so both tests answer false when nobody
// touched the ball. A figure counts as his own team mate; callers that mind exclude him
// themselves.
bool team_mates(const routine& r, const match_figure& f, uint32_t other) {
    return other != 0 && r.view<match_figure>(other).team() == f.team();
}
bool opponents(const routine& r, const match_figure& f, uint32_t other) {
    return other != 0 && r.view<match_figure>(other).team() != f.team();
}
void run(const routine& r, recomp::fn_addr routine_, const match_figure& f) { r.call(routine_, f.addr()); }
void give(const routine& r, const match_figure& f) { run(r, fn::give_ball_to_player, f); }
void bounce(const routine& r, const match_figure& f) { run(r, fn::deflect_ball_off_player, f); }
void event(const routine& r) { r.call(fn::start_focus_speed_limit, int32_t{10}, 10.0f); }
void pan_sound(const routine& r, uint16_t id) { r.call(fn::request_sound_with_pan, uint32_t{id}, ball(r).screen_x().get()); }
void plain_sound(const routine& r, uint16_t id) { r.call(fn::request_sound_if_nonzero, uint32_t{id}); }
// The angle runs from the figure to the point. Calls that pass the ball's position first get the
// reverse, the angle from the ball to the figure.
float angle_to(const routine& r, const match_figure& f, float z, float x) {
    return r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), z, x);
}
float wrapped(const routine& r, float from, float to) { return r.call<float>(fn::get_wrapped_angle_difference, from, to); }
bool controlled(const routine& r, const match_figure& f) { return r.call(fn::check_player_control_state, f.addr()) != 0; }
void launch_26(const routine& r, const match_figure& f, float speed, float direction, float elevation) {
    r.call(fn::launch_ball_type_26, f.addr(), speed, direction, elevation);
}

// The ball goes back to where it stood before it was moved onto the meeting point.
void restore_ball(const routine& r) {
    // The views read and write game memory directly, so these two stores move the ball at once.
    // Height and velocity are left as they are.
    const match_ball b = ball(r);
    b.pos_z() = ram::unmoved_ball_z(r.rdram()).get();
    b.pos_x() = ram::unmoved_ball_x(r.rdram()).get();
}

// Takes the request role away from a figure who now gets the ball. receive_ball calls it first, so
// its later test of request_figure sees the result.
void release_request_role(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_request_role);
    const match_figure f = r.arg<match_figure>();
    // Clears bits 9 and 10 of the play state and then sets bit 9, so whichever of the four values
    // the pair held, it ends as 01.
    ram::play_state(rdram) = static_cast<uint16_t>((ram::play_state(rdram) & 0xF9FF) | 0x200);
    f.flags_c8() &= ~0x300u;
    const match_ball b = ball(r);
    // Three outcomes: a figure without the role passes control on with mode 0, a human one with it
    // has the role cleared, and one with it who is not human leaves the ball's fields alone.
    if (b.request_figure() != f.addr()) {
        r.call(fn::switch_control_to_next_player, f.addr(), 0u);
    } else if (has(f.control_flags(), human)) {
        b.request_figure() = 0;
        b.active_control() = 0;
        // Drops bits 12, 14 and 15. Bit 12 is held_by_holder, which receive_ball tests further on.
        b.flags_a() &= 0xFFFF2FFFu;
        control_of(r, f).flags() &= 0xFF3FFFFFu;
    }
}

// Answers 1 only when all conditions hold: k is another figure, in action 3 or 4, beyond 450 along
// z, within 30 of the middle in x, less than 90 from the ball and turned towards it.
void is_keeper_guarding_goal_mouth(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_keeper_guarding_goal_mouth);
    const auto [f, k] = r.args<match_figure, match_figure>();
    // ball_bearing runs from the ball to the figure, so adding pi gives the direction in which k
    // would look at the ball. A facing 0.4 rad off that passes the window, 0.6 rad does not.
    const bool guarding = k.addr() != f.addr() && (k.action_id() == 3 || k.action_id() == 4) &&
                          std::fabs(k.pos_z()) > 450.0f && std::fabs(k.pos_x()) < 30.0f && k.ball_distance() < 90.0f &&
                          r.call<float>(fn::get_abs_angle_difference, k.facing().get(), k.ball_bearing() + pi_f) <=
                              keeper_facing_window;
    r.ret(guarding ? 1 : 0);
}

// Turns a fast, freshly kicked ball aside when it glances off the figure. Returns 1 when the ball
// was deflected; with 0 it has changed nothing, and uncontrolled_ball goes on to its other
// outcomes.
void deflect_ball_off_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::deflect_ball_off_figure);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    // Only a ball at speed 6 or more and at most 3 steps after its kick qualifies, and none does
    // while a power shooter is set.
    if (b.kick_type() == kick_type_deflected || b.speed() < 6.0f || ram::power_shooter(rdram) != 0 || steps(r) > 3) {
        r.ret(0);
        return;
    }
    // Angle from the ball to the figure. Compared with the ball's direction it tells how squarely
    // the ball comes: 1.2 rad off the line counts as a glancing hit, 0.9 rad is within 60 degrees
    // and returns 0.
    const float a = r.call<float>(fn::get_angle_to_point, b.pos_z().get(), b.pos_x().get(), f.pos_z().get(),
                                  f.pos_x().get());
    const float d = wrapped(r, a, b.direction());
    if (d > deflect_angle) {
        run(r, fn::release_ball_from_player, f);
        b.speed() = b.speed() * 0.9f;
        b.kick_type() = kick_type_deflected;
        b.direction() = b.direction() - (r.call<float>(fn::get_random_scaled, int32_t{25}) + deflect_spread);
    } else if (d < -deflect_angle) {
        run(r, fn::release_ball_from_player, f);
        b.kick_type() = kick_type_deflected;
        b.direction() = b.direction() + (r.call<float>(fn::get_random_scaled, int32_t{25}) + deflect_spread);
    } else {
        r.ret(0);
        return;
    }
    // Speed and direction have changed, so the velocity must be rebuilt from them before the
    // landing is predicted and before the look-ahead below reads vel_x and vel_z.
    r.call(fn::set_ball_velocity_from_direction, ram::ball_addr);
    r.call(fn::predict_ball_landing);
    b.half_dc() = static_cast<int16_t>(r.call(scene3d::fn::get_random_below, 100u));
    b.bounce_kick_values() = 1000;
    // A figure in the air still reports the deflection but keeps his current action.
    if (!on_ground(f)) {
        r.ret(1);
        return;
    }
    run(r, fn::clear_model_flag_0x10, f);
    // Where the ball will be ten steps on, cut to whole units: position 100.5 with velocity 1.27
    // gives 113.2 and so 113.
    const float ahead_x = static_cast<float>(trunc_w(b.pos_x() + 10.0f * b.vel_x()));
    const float ahead_z = static_cast<float>(trunc_w(b.pos_z() + 10.0f * b.vel_z()));
    bool positive = wrapped(r, f.facing(), angle_to(r, f, ahead_z, ahead_x)) > 0.0f;
    // The side is measured on the pitch, while the values 16 and 14 depend on the model. Mirroring
    // swaps them: a positive side picks 16 on a plain model and 14 on a mirrored one.
    if (model_bits::mirrored::get(r.view<match_model>(f.model()).flags())) {
        positive = !positive;
    }
    set_action(r, f, 26);
    f.action_half(0) = static_cast<int16_t>(positive ? 16 : 14);
    run(r, fn::run_ball_holder_move_sequence, f);
    f.flags_c4() |= 0x1u;
    r.ret(1);
}

// Plays a ball too high to trap. The table holds three animation ids: the first is the default,
// the second serves a target straight ahead, the third a target in one of the next sectors.
void strike_ball_first_time(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::strike_ball_first_time);
    const auto [f, table] = r.args<match_figure, uint32_t>();
    const mem_span<uint16_t> animations = r.span<uint16_t>(table, 3);
    run(r, fn::clear_model_flag_0x10, f);
    set_action(r, f, 11);
    const kick_team t = kicks::kick_team_of(r, f);
    // Near means the reference point is less than 60 from the ball and the turn to it exceeds the
    // tuned limit. It counts only after the straight-ahead case has been ruled out.
    const bool near_goal = t.reference_ball_distance() < 60.0f &&
                           wrapped(r, f.facing(), t.reference_ball_angle()) > ram::first_time_goal_turn(rdram);
    if (!controlled(r, f)) {
        // In match mode 4 the aimed bit and the target angle stay as they were before the call.
        if (kernel::ram::match_mode(rdram) != 4) {
            f.control_flags() &= static_cast<uint16_t>(~first_time_aimed);
            const kick_team o = kicks::opposing_team(r, t);
            // The first figure in the opposing team's order decides. At 30 or more from the ball
            // he does not matter and the aimed bit is set, which leads to the plain launch.
            const match_figure k = listed_figure(r, o, o.ordered_slot(0));
            if (k.ball_distance() >= 30.0f) {
                f.control_flags() |= first_time_aimed;
            } else {
                // With him closer, the target swings 45 degrees off the facing. A bearing
                // difference of -0.2 or 0 gives facing plus 45 degrees, 0.2 gives facing minus 45
                // degrees.
                f.target_angle() = wrapped(r, f.facing(), k.ball_bearing()) <= 0.0f ? f.facing() + quarter_pi
                                                                                    : f.facing() - quarter_pi;
            }
        }
    } else {
        f.control_flags() &= static_cast<uint16_t>(~first_time_aimed);
        if (has(control_of(r, f).flags(), control_plain_strike)) {
            f.control_flags() |= first_time_aimed;
        }
    }
    uint16_t animation = animations[0];
    const match_ball b = ball(r);
    // Mask 0x9 covers human and first_time_aimed. Only the value 1 enters the directed strikes; 0,
    // 8 and 9 take the plain launch along the facing.
    if ((f.control_flags() & 0x9) == 0x1) {
        // Eight bytes of game stack, because get_angle_sector writes floats to the address it is
        // given. The sign of the first decides the model flag further down.
        const stack_frame out(r, 8);
        const int32_t s = r.call<int32_t>(fn::get_angle_sector, f.facing().get(), f.target_angle().get(), out.local(0));
        if (s == 0) {
            f.action_half(0) = 2;
            // The factor 1.4142 makes up for the 45 degree elevation: at figure speed 2 the launch
            // gets 4.2426, whose cosine share is 3, one more than the runner's own speed.
            launch_26(r, f, (f.speed() + 1.0f) * 1.4142f, f.target_angle(), -quarter_pi);
            animation = animations[1];
        } else if (near_goal) {
            launch_26(r, f, 1.5f, f.facing(), -1.047198f);
        } else if (s < 3) {
            f.action_half(0) = 1;
            animation = animations[2];
            if (r.span<float>(out.local(0), 2)[0] > 0.0f) {
                run(r, fn::set_model_flag_0x10, f);
            }
            launch_26(r, f, 4.3f, f.target_angle(), -quarter_pi);
        } else {
            const float to_ball = angle_to(r, f, b.pos_z(), b.pos_x());
            // With the target in a far sector the ball is launched only if it lies within 90
            // degrees of the facing and travels more than 90 degrees away from it, that is, comes
            // at the figure. Otherwise he stands at 60 percent speed and the ball bounces off.
            if (r.call<float>(fn::get_abs_angle_difference, to_ball, f.facing().get()) >= half_pi ||
                r.call<float>(fn::get_abs_angle_difference, b.direction().get(), f.facing().get()) <= half_pi) {
                set_action(r, f, 3);
                f.speed() = f.speed() * 0.6f;
                bounce(r, f);
                // Leaves before the gravity, animation and record step below, which belong to a
                // launched ball only.
                return;
            }
            launch_26(r, f, 1.5f, f.facing(), -1.047198f);
        }
    } else {
        launch_26(r, f, 1.5f, f.facing(), -1.047198f);
    }
    kicks::set_gravity(r, std::bit_cast<float>(strike_gravity_bits));
    r.call(fn::set_animation, f.addr(), uint32_t{animation});
    f.record_step() = b.possession_team();
}

// Gives the ball to a figure who can play it: a high one is struck first time, a low one is handed
// over, placed ahead of him and followed by the next decision or a trapping pose.
void receive_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::receive_ball);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    run(r, fn::release_request_role, f);
    if (b.pos_y() >= on_air_strike_height) {
        r.call(fn::strike_ball_first_time, f.addr(), ram::first_time_animations);
    } else {
        give(r, f);
        // Measured before the ball is placed, while it still lies where it was met. At 5 or more
        // away no measurement is made.
        if (f.ball_distance() < 5.0f) {
            r.call(fn::measure_ball_offset_ahead_of_figure, f.addr(), f.facing().get());
        }
        r.call(fn::place_ball_ahead_of_holder, f.addr(), f.facing().get());
        if (!has(b.flags_a(), held_by_holder)) {
            run(r, fn::func_8024ED6C_ovl_4A9360, f);
            // A figure without a control record has no run flag to set.
            if (!controlled(r, f) && play_phase(r) == 0) {
                run(r, fn::set_target_from_pass_plan, f);
                if (f.speed_limit() > 2.3f && f.control() != 0) {
                    control_of(r, f).flags() |= 0x1u;
                }
            }
        }
        // A nonzero answer ends the reception here: the focus event is still raised, but the
        // trapping action, its animation and the change of control below are skipped.
        if (r.call(fn::decide_after_trap, f.addr()) != 0) {
            event(r);
            return;
        }
        if (f.look_mode() == 11) {
            // In look mode 11 a figure already in animation 266 keeps it and is only brought to a
            // stop.
            if (f.animation() != 266) {
                set_action(r, f, 77);
                r.call(fn::set_animation, f.addr(), 267u);
                run(r, fn::clear_model_flag_0x10, f);
                // The flag was cleared just above, so it ends up set only when the ball lies on
                // the positive side of the facing.
                if (wrapped(r, f.facing(), angle_to(r, f, b.pos_z(), b.pos_x())) > 0.0f) {
                    run(r, fn::set_model_flag_0x10, f);
                }
            }
            run(r, fn::stop_horizontal_motion, f);
        } else {
            // A model in status 2 with flag 0x4 set keeps its animation and its motion; action 10
            // is set in either case.
            if (!(has(f.flags_c4(), 0x4) && r.view<match_model>(f.model()).status() == 2)) {
                const bool plain = r.call(fn::is_model_state_bit_clear, f.addr()) != 0;
                r.call(plain ? fn::set_animation : fn::set_animation_past_header, f.addr(), 270u);
                run(r, fn::stop_horizontal_motion, f);
            }
            set_action(r, f, 10);
        }
    }
    // release_request_role may just have cleared request_figure, which is why human is tested too:
    // a human receiver keeps control, while for another without the role control moves on.
    if (b.request_figure() != f.addr() && !has(f.control_flags(), human)) {
        r.call(fn::switch_control_to_next_player, f.addr(), 2u);
    }
    event(r);
}

// The one-touch kicks of the animations that strike the ball at once.
bool one_touch_kick(const routine& r, const match_figure& f) {
    // Keyed on the animation, not on the action, so a strike already in progress goes ahead
    // whatever action brought the figure here. True tells general_reception that the ball has been
    // dealt with.
    switch (r.view<match_model>(f.model()).base_animation()) {
    case 340: run(r, fn::kick_ball_action_81, f); pan_sound(r, 535); return true;
    case 475: run(r, fn::kick_ball_action_122, f); plain_sound(r, 557); return true;
    case 446: run(r, fn::kick_ball_action_121, f); pan_sound(r, 535); return true;
    case 451: run(r, fn::kick_ball_action_113, f); plain_sound(r, 552); return true;
    default: return false;
    }
}

void reception_commentary(const routine& r, const match_figure& f, uint32_t last) {
    const match_ball b = ball(r);
    // Bit 0 of the step's random word serves as a coin toss shared by the branches below.
    const bool step_bit = has(ram::step_random(r.rdram()), 0x1);
    // No pass receiver is recorded, so the only possible cue is for a ball taken from an opponent
    // whose team had it more than 100 forward.
    if (ram::pass_receiver(r.rdram()) == 0) {
        if (b.possessor() != 0 && opponents(r, f, last) &&
            team_of(r, r.view<match_figure>(last)).ball_forward_z() > 100) {
            r.call(fn::submit_cue_id_spaced_default, 1948u);
        }
        return;
    }
    if (team_mates(r, f, last)) {
        const int32_t idle = r.call<int32_t>(fn::get_cue_idle_frames);
        // After 61 idle frames the name is always submitted. After 30 it needs an empty queue and
        // the step bit as well.
        if (idle > 60 || (r.call(fn::get_queued_cue_total) == 0 && step_bit)) {
            run(r, fn::submit_player_name_cue, f);
        }
    } else if (opponents(r, f, last) && std::fabs(b.pos_z()) < 250.0f) {
        if (r.call<int32_t>(fn::get_cue_idle_frames) > 60 || step_bit) {
            run(r, fn::request_player_and_team_cue, f);
        }
    }
}

// The order matters: one-touch animations go first, then the cases in which the ball is left to
// somebody else, and only then the reception with its sound, commentary and control changes.
void general_reception(const routine& r, const match_figure& f, uint32_t last) {
    if (one_touch_kick(r, f)) {
        return;
    }
    const match_ball b = ball(r);
    // An opponent's passed-on ball cannot be taken during its first ten steps; the meeting passes
    // without effect on it.
    if (has(b.flags_b(), ball_passed_on) && steps(r) < 10 && opponents(r, f, last)) {
        return;
    }
    // The pass was meant for another slot of the same side. For 30 steps a team mate who is not
    // the receiver takes action 24 instead of the ball.
    if (b.possession_team() == ram::pass_team(r.rdram()) &&
        team_of(r, f).side_index() == ram::pass_receiver_team(r.rdram()) &&
        f.slot() != ram::pass_receiver_slot(r.rdram()) && steps(r) < 30) {
        set_action(r, f, 24);
        return;
    }
    // A moving pass of type 12 or 24 is likewise let through by a team mate. The test against last
    // is needed because team_mates also accepts the kicker himself.
    if ((b.kick_type() == 12 || b.kick_type() == kick_type_passed_on) && team_mates(r, f, last) && f.addr() != last &&
        f.addr() != b.request_figure() && f.addr() != ram::marked_runner(r.rdram()) && b.speed() > 1.0f) {
        set_action(r, f, 24);
        return;
    }
    f.random_bits() = static_cast<uint16_t>(r.call(scene3d::fn::get_random));
    if (b.pos_y() >= 10.0f) {
        plain_sound(r, 552);
    } else if (f.action_id() != 4) {
        pan_sound(r, 535);
    }
    // Runs before receive_ball because it tests the ball's possessor, which handing the ball over
    // can change.
    reception_commentary(r, f, last);
    run(r, fn::receive_ball, f);
    if (has(f.control_flags(), human)) {
        const control_record k = control_of(r, f);
        // Read as signed, so the test is for the top bit of the byte. The assignment that follows
        // replaces the whole flag word and drops any other bits.
        if (r.span<int8_t>(k.addr() + 0x63, 1)[0] < 0) {
            k.flags() = 0x80000;
            ram::kick_direction(r.rdram()) = k.flick_direction();
        }
    }
}

// A ball the receiver cannot control. False when the handler ends without its ending.
bool uncontrolled_ball(const routine& r, const match_figure& f, uint32_t last) {
    // Tries the outcomes in turn: a glancing deflection, a ball last touched by a team mate, which
    // is put back, and finally a bounce with commentary and sound.
    const kick_team own = kicks::kick_team_of(r, f);
    auto in_rect = [&](recomp::fn_addr test) {
        return r.call(test, f.addr(), f.pos_z().get(), f.pos_x().get()) != 0;
    };
    if (r.call(fn::deflect_ball_off_figure, f.addr()) != 0) {
        f.touch_countdown() = 10;
        restore_ball(r);
        // The keeper to alert is the figure's own unless he stands in the other side's rectangle.
        // If he is in both rectangles no keeper is alerted.
        uint32_t keeper_team = own.addr();
        if (in_rect(fn::classify_point_against_other_side_rect)) {
            if (in_rect(fn::classify_point_against_side_rect)) {
                return false;
            }
            keeper_team = own.opponent_team();
        }
        const match_figure k = r.view<match_figure>(r.view<team_record>(keeper_team).first_figure());
        if (r.call(fn::is_keeper_guarding_goal_mouth, f.addr(), k.addr()) != 0) {
            set_action(r, k, 119);
            k.action_step() = 3;
        }
        return false;
    }
    if (!in_rect(fn::classify_point_against_other_side_rect)) {
        const match_figure k = r.view<match_figure>(own.first_figure());
        if (r.call(fn::is_keeper_guarding_goal_mouth, f.addr(), k.addr()) != 0) {
            set_action(r, k, 114);
        }
    }
    // The team mate's ball is not bounced: it returns to its place before the meeting and runs on,
    // while a figure on the ground takes action 65.
    if (team_mates(r, f, last)) {
        if (on_ground(f)) {
            set_action(r, f, 65);
        }
        restore_ball(r);
        return false;
    }
    if (f.action_id() == 29 || f.action_id() == 62) {
        r.call(fn::submit_cue_1638_checked);
    } else if (r.call<float>(fn::get_distance_to_axis_segment, f.pos_z().get(), f.pos_x().get(),
                             static_cast<float>(own.reference_z().get())) >= 80.0f) {
        r.call(fn::request_last_touch_area_cue);
    } else {
        r.call(fn::raise_interception_cue_near);
    }
    const match_ball b = ball(r);
    // From a height of 6 the ball deflects normally; a lower one goes through the lifted variant.
    run(r, b.pos_y() >= 6.0f ? fn::deflect_ball_off_player : fn::deflect_ball_lifted, f);
    event(r);
    pan_sound(r, 551);
    // Height and speed are read after the bounce, so this looks at the ball as it leaves the
    // figure. Only a grounded figure not yet in action 30 is knocked into it.
    if (f.action_id() != 30 && b.pos_y() > 10.0f && b.speed() > 6.0f && on_ground(f)) {
        set_action(r, f, 30);
        r.call(fn::rumble_player_controller, f.addr(), 10u, 1u);
        return false;
    }
    return true;
}

// A ball the receiver controls, by his action. False when the handler ends without its ending.
bool controlled_ball(const routine& r, const match_figure& f, uint32_t last) {
    const match_ball b = ball(r);
    switch (f.action_id()) {
    case 7:
        // At step 0, or early in an unfinished move, the ball is taken on the run; later it goes
        // through the full reception.
        if (f.action_step() == 0 || (!has(f.control_flags(), move_done) && f.action_half(3) < 4)) {
            give(r, f);
            if (!on_ground(f)) {
                r.call(fn::set_velocity_from_heading, f.addr(), 1.0f, f.heading().get());
            }
            if (has(f.button_events(), 0x4000)) {
                team_of(r, f).designated_receiver() = kicks::play_record_of(r, f).partner().get();
            }
        } else {
            run(r, fn::receive_ball, f);
        }
        break;
    case 9:
        // Bounces only an opponent's ball that is fresh or met at step 0. In other cases the ball
        // is left as it is.
        if ((steps(r) < 5 || f.action_step() == 0) && opponents(r, f, last)) {
            bounce(r, f);
        }
        break;
    case 12: {
        // Height of the ball above the figure, scaled by body size. With size 35 the factor is 2,
        // so a ball 6 above him gives 12 and passes the limit of 10; with 17.5 it gives 6 and
        // fails.
        const float v = (b.pos_y() - f.pos_y()) * (f.body_size() * 0.057142857f);
        // Evaluated before move_done is set on the next line; the other way round no strike could
        // ever happen.
        const bool strikes = !has(f.control_flags(), move_done) && steps(r) >= 6 && v > 10.0f;
        f.control_flags() |= move_done;
        if (!strikes) {
            bounce(r, f);
            break;
        }
        r.call(fn::remark_ball_contact, f.addr(), 1u);
        if (r.call(fn::is_strike_refused_at_goal_line, f.addr()) != 0) {
            return false;
        }
        r.call(fn::strike_ball_power, f.addr(), f.direction().get(),
               kicks::player_of(r, f).skill_flags() & 0x100u);
        run(r, fn::request_shot_sound, f);
        b.kick_type() = 6;
        break;
    }
    case 19:
        f.control_flags() |= header_lock;
        bounce(r, f);
        break;
    case 26:
    case 27:
    case 44:
    case 73: bounce(r, f); break;
    case 20:
        give(r, f);
        r.call(fn::set_velocity_from_heading, f.addr(), 1.5f, f.heading().get());
        break;
    case 22:
        f.flags_f2() |= 0x20;
        give(r, f);
        break;
    case 25:
    case 49:
    case 84:
    case 123: give(r, f); break;
    case 29:
        r.call(fn::submit_cue_1638_checked);
        general_reception(r, f, last);
        break;
    case 31:
        run(r, fn::apply_pending_animation, f);
        // A result of 0 lets him take the ball, and the old possessor has to hand over before he
        // gets it. Otherwise the ball is dropped along his facing at speed 1 with kick type 18.
        if (r.call(fn::classify_point_against_chosen_rect, f.pos_z().get(), f.pos_x().get(),
                   team_of(r, f).match_word() & 0x1u) == 0) {
            run(r, fn::hand_over_from_possessor, f);
            give(r, f);
            r.call(fn::switch_control_to_next_player, f.addr(), 2u);
            ram::gain_reset_byte(r.rdram()) = 0;
        } else {
            r.call(fn::launch_ball_from_player, f.addr(), 1.0f, f.facing().get(), 0.0f, 0.1111111f);
            b.kick_type() = 18;
        }
        break;
    case 62:
        r.call(fn::submit_cue_1638_checked);
        bounce(r, f);
        break;
    case 75:
        if (steps(r) > 10) {
            r.call(fn::launch_ball_flick_from_table, f.addr(), f.action_params(0).get());
        } else {
            bounce(r, f);
        }
        break;
    case 76:
        if (!has(f.control_flags(), move_done)) {
            give(r, f);
        }
        break;
    case 112: launch_26(r, f, f.speed() + 1.0f, f.facing(), -0.1745329f); break;
    default: general_reception(r, f, last); break;
    }
    return true;
}

// Entry for one figure and one ball. The guards come first, then the bookkeeping, the keeper's
// catch, and the choice between the controlled and the uncontrolled path, either of which can skip
// the ending.
void handle_loose_ball_meeting(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_loose_ball_meeting);
    const match_figure f = r.arg<match_figure>();
    if (has(f.flags_c0(), touched_this_frame)) {
        return;
    }
    const match_ball b = ball(r);
    // Taken before reset_touch_bookkeeping runs, so the later team tests still refer to whoever
    // touched the ball before this meeting.
    const uint32_t last = b.last_touch();
    // A figure without a control record has no charge state: it counts as not charging.
    if (steps(r) > 10 && f.request_timer() != 0 && f.addr() != b.request_figure() &&
        (f.control() == 0 || static_cast<int8_t>(control_of(r, f).charge_state().get()) != 1)) {
        restore_ball(r);
        return;
    }
    // Kept for the ending, which must know whether the meeting took the ball from somebody.
    const uint32_t entry_possessor = b.possessor();
    b.held_offset_distance() = 0.0f;
    f.flags_c4() &= ~unmirrored_strike;
    if (has(f.flags_e8(), runs_offside_check)) {
        run(r, fn::call_offside, f);
    }
    if (play_phase(r) == 0) {
        f.flags_c4() &= ~action_record_set;
    }
    f.control_flags() &= static_cast<uint16_t>(~meeting_e6_cleared);
    // Figure minus ball, so the bearing points from the ball to the figure;
    // is_keeper_guarding_goal_mouth adds pi for that reason.
    f.ball_bearing() = r.call<float>(engine::fn::atan2_by_table, f.pos_x() - b.pos_x(), f.pos_z() - b.pos_z());
    r.call(fn::reset_touch_bookkeeping, f.addr(), last);
    if (r.call(fn::try_goalkeeper_catch, f.addr()) != 0) {
        return;
    }
    if (b.kick_type() == kick_type_passed_on && team_mates(r, f, last)) {
        r.call(fn::start_loose_ball_watch);
    }
    const bool ends = r.call(fn::ball_escapes_receiver, f.addr()) != 0 ? uncontrolled_ball(r, f, last)
                                                                        : controlled_ball(r, f, last);
    if (!ends) {
        return;
    }
    // A ball that was free at entry skips this. Losing it to nobody counts as a change too, so a
    // bounce that leaves no possessor also puts the old one into action 3.
    if (entry_possessor != 0 && b.possessor() != entry_possessor) {
        r.span<uint16_t>(ram::open_play_word.addr, 1)[0] = 20;
        set_action(r, r.view<match_figure>(entry_possessor), 3);
    }
    // Meeting the ball ends restart phase 1. The flag is cleared again here because the earlier
    // clearing applies only in play phase 0.
    if (us::ram::restart_phase(rdram) == 1) {
        us::ram::restart_phase(rdram) = 0;
        f.flags_c4() &= ~action_record_set;
    }
}

} // namespace

routine_table loose_ball_meeting_routines() {
    // Only routines with the rdram and context signature are listed. Helpers such as
    // general_reception are plain functions called directly.
    static constexpr routine_entry table[] = {
        US_ROUTINE(strike_ball_first_time),
        US_ROUTINE(release_request_role),
        US_ROUTINE(receive_ball),
        US_ROUTINE(deflect_ball_off_figure),
        US_ROUTINE(is_keeper_guarding_goal_mouth),
        US_ROUTINE(handle_loose_ball_meeting),
    };
    return {match_player_section, table};
}

} // namespace us::match::meeting
