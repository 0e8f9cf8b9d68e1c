// The goalkeeper and the ball in his hands: the catch, the walk, the turn up the pitch and the
// chain of holding animations with the hold time-out, keeping keeper and ball inside his area,
// and the end of the holding: the ball put down at his feet, or thrown, rolled or kicked to a
// team-mate, with human control handed on to the receiver.
#include "us_match/routines.hpp"

#include <cmath>

#include "keeper_access.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"

namespace us::match::keeper {
namespace {

constexpr uint16_t action_keeper_catch = 66;
constexpr uint16_t action_keeper_turned_long = 34;
constexpr uint16_t action_keeper_turned = 35;
constexpr uint16_t action_ball_dropped = 5;
// The same bit value sits in two words of different width: 16 bits in the figure's flags, 32 bits
// in the ball's. let_go clears both together, and the carry action tests the figure's copy.
constexpr uint16_t holds_ball = 0x40;         // +0xE8, and the ball's flag word +0x64
constexpr uint16_t release_ended = 0x2;       // +0xE8
constexpr uint16_t run_by_figure_loop = 0x8;  // +0xE6
constexpr uint16_t human_controlled = 0x1;    // +0xE6
constexpr uint32_t turned_up_pitch = 0x100;   // the ball's flag word +0x64
constexpr uint32_t no_direction = 0x1;        // the control record's word +0x00
// Shared by two actions: the hold walk ends once this many walk animations have finished, and from
// then on the hold turn plays a turning animation for a large angle instead of changing action.
constexpr uint32_t hold_walk_events = 4;
constexpr uint16_t hold_turn_frames = 31;
constexpr float quarter_pi_f = 0.7853982f;

// The catch: a keeper in his area, in a standing or jumping action, takes a ball his own team
// does not have.
uint32_t try_catch(const routine& r, const match_figure& f) {
    const match_ball b = ball(r);
    // Each refusal from here down returns 0 before a sound is requested or the action is changed,
    // so a caller that gets 0 can go on with the keeper's present action.
    if (f.slot() != 0) {
        return 0;
    }
    const uint16_t action = f.action_id();
    if (action != action_stand && action != 4 && action != 32) {
        return 0;
    }
    if (r.call(fn::test_team_command_gate, f.addr()) != 0) {
        return 0;
    }
    if (r.call(fn::classify_point_against_other_side_rect, f.addr(), f.pos_z().get(), f.pos_x().get()) != 0) {
        return 0;
    }
    // This sound comes on top of the one below, not in its place: a ball at height 16 requests
    // both, a ball at exactly 15 just the second.
    if (b.pos_y() > 15.0f) {
        r.call(fn::request_mode_dependent_sound, 522u, 609u);
    }
    r.call(fn::request_mode_dependent_sound_with_pan, 521u, 608u, b.screen_x().get());
    set_action(r, f, action_keeper_catch);
    // The ball's height picks the animation: 7.5 gives 409, while 7.0 or lower gives 380. It is
    // set after the action, and possession is taken last.
    r.call(fn::set_animation, f.addr(), uint32_t{b.pos_y() > 7.0f ? 409u : 380u});
    r.call(fn::take_ball_possession, f.addr());
    return 1;
}

void try_goalkeeper_catch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_goalkeeper_catch);
    r.ret(try_catch(r, r.arg<match_figure>()));
}

bool player_controls(const routine& r, const match_figure& f) {
    return r.call(fn::check_player_control_state, f.addr()) != 0;
}

// A player in control of the keeper who steers him (his stick gives a direction).
bool steering(const routine& r, const match_figure& f) {
    // The order of the tests matters. The control field holds an address and is 0 when no control
    // record is attached, so it must be checked before the record's flags are read through it.
    return f.control() != 0 && (r.view<control_record>(f.control()).flags() & no_direction) == 0 &&
           player_controls(r, f);
}

// The walk, turn and chain actions end with this call, after their own changes of action, so the
// time-out check comes last in their frame.
void timeout(const routine& r, const match_figure& f) { r.call(fn::check_keeper_hold_timeout, f.addr()); }

void step_keeper_hold_walk_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_hold_walk_action);
    const match_figure f = r.arg<match_figure>();
    const match_model m = model_of(r, f);
    if (m.status() == animation_end) {
        // The count is one byte in game memory, not part of the figure, so it outlives this action
        // and the turn action can read it. Nothing in the walk sets it back to 0.
        const mem_ref<uint8_t> walked = ram::keeper_hold_walk_count(rdram);
        walked = static_cast<uint8_t>(walked + 1);
        // The end status is used up here. Left standing, it could be counted again on the next
        // call and bring the count to four too early.
        m.status() = 0;
        // With a count of 3 before this ending, the new value 4 ends the walk. A keeper with
        // run_by_figure_loop set leaves at his first ending, whatever the count.
        if ((f.control_flags() & run_by_figure_loop) != 0 || walked >= hold_walk_events) {
            set_action(r, f, action_keeper_ready);
        }
    }
    // The facing is turned before the velocity is set from it, so the keeper walks along his new
    // facing at speed 1.0. This also runs on the frame that changed the action.
    turn_facing(r, f, f.target_angle(), turn_pi_20);
    r.call(fn::set_velocity_from_heading, f.addr(), 1.0f, f.facing().get());
    r.call(fn::move_keeper_within_box, f.addr());
    timeout(r, f);
}

// Step 0 of the hold turn. The keeper first faces up the pitch, then waits for a reason to turn to
// his target angle, while a frame count in action_half(0) limits the wait.
void hold_turn_first(const routine& r, const match_figure& f) {
    const match_ball b = ball(r);
    // The angle is pi for a keeper at positive z and 0 otherwise, so he looks towards the other
    // half. The ball's flag remembers that the turn is done; without it this turn would pull
    // against the one towards the target angle below.
    if ((b.flags_b() & turned_up_pitch) == 0 && turn_facing(r, f, f.pos_z() > 0.0f ? pi_f : 0.0f, turn_pi_10)) {
        b.flags_b() |= turned_up_pitch;
    }
    const mem_ref<int16_t>& frames = f.action_half(0);
    const int16_t before = frames;
    frames = static_cast<int16_t>(before + 1);
    // The test uses the count from before the increment. Starting at 0, the 32nd call sees 31 and
    // changes the action. The code does not return here, so in open play a turn completed below
    // can still replace this action with action_keeper_turned.
    if (before >= static_cast<int16_t>(hold_turn_frames)) {
        set_action(r, f, action_keeper_turned_long);
    }
    if (play_phase(r) != open_play) {
        return;
    }
    // A computer keeper turns on his own; a human one once his player steers him.
    const bool computer = (f.control_flags() & run_by_figure_loop) == 0 && !player_controls(r, f);
    // A keeper with run_by_figure_loop set whom nobody steers fits neither case. He stops here and
    // his frame count keeps rising, while the others have it put back to 0 just below.
    if (!computer && !steering(r, f)) {
        return;
    }
    frames = 0;
    // After enough walks, an angle above turn_pi_30 starts animation 416 and moves to step 1,
    // which does the turning. A smaller angle is closed without an animation and without changing
    // the action.
    if (ram::keeper_hold_walk_count(r.rdram()) >= hold_walk_events) {
        if (std::fabs(f.facing() - f.target_angle()) > turn_pi_30) {
            r.call(fn::set_animation, f.addr(), 416u);
            f.action_step() = static_cast<uint16_t>(f.action_step() + 1);
        } else {
            turn_facing(r, f, f.target_angle(), turn_pi_10);
        }
    } else if (turn_facing(r, f, f.target_angle(), turn_pi_10)) {
        // Once he faces his target the turn up the pitch counts as done too, so a later step 0
        // will not swing him back to pi or 0.
        b.flags_b() |= turned_up_pitch;
        set_action(r, f, action_keeper_turned);
    }
}

void step_keeper_hold_turn_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_hold_turn_action);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() == 0) {
        hold_turn_first(r, f);
    } else if (f.action_step() == 1) {
        // The turn is evaluated first and on its own, so it advances on each frame of step 1.
        // Inside the condition below, the flag test could have skipped it.
        const bool turned = turn_facing(r, f, f.target_angle(), turn_pi_10);
        // Both the turn and the animation must be finished, except that run_by_figure_loop lifts
        // the need for the turn. Step 0 then starts afresh with its frame count at 0.
        if ((turned || (f.control_flags() & run_by_figure_loop) != 0) && model_event(r, f) == animation_end) {
            r.call(fn::set_animation, f.addr(), 142u);
            f.action_step() = 0;
            f.action_half(0) = 0;
        }
    }
    timeout(r, f);
}

// One record of the holding animation chain.
struct chain_link {
    uint16_t animation;
    uint16_t next;
};
chain_link chain_record(const routine& r, int16_t index) {
    // A negative index turns into a very large unsigned number, -1 into 4294967295, so this one
    // check covers both ends of the range. It must come before the address is formed.
    r.require_index(static_cast<uint32_t>(index), ram::keeper_hold_chain_count, "holding chain record");
    // A record is two 16-bit values, 4 bytes in all, so index 2 starts 8 bytes into the table.
    const mem_span<uint16_t> rec = r.span<uint16_t>(ram::keeper_hold_animation_chain + 4 * static_cast<uint32_t>(index), 2);
    return {rec[0], rec[1]};
}

void step_keeper_hold_animation_chain_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_hold_animation_chain_action);
    const match_figure f = r.arg<match_figure>();
    const mem_ref<int16_t>& link = f.action_half(0);
    if (f.action_step() == 0) {
        f.action_step() = 1;
        const uint32_t opponents = team_of(r, f).opponent_team();
        const float a = r.call<float>(fn::get_opposite_team_angle, opponents);
        // Facing within a quarter of pi of that angle, the keeper starts the chain at a randomly
        // drawn record. Otherwise the chain starts at the index that action_half(0) already held
        // when the action began.
        if (std::fabs(f.facing() - a) < quarter_pi_f) {
            link = static_cast<int16_t>(r.call(scene3d::fn::get_random_below, 3u));
        }
        r.call(fn::set_animation, f.addr(), uint32_t{chain_record(r, link).animation});
    } else if (f.action_step() == 1 && model_event(r, f) == animation_end) {
        const uint16_t next = chain_record(r, link).next;
        // A next index of 0 ends the chain, so record 0 can start a chain but cannot follow
        // another record. With records 1 to 5 to 0, for example, the animations of 1 and 5 play
        // and the keeper becomes ready.
        if (next != 0) {
            link = static_cast<int16_t>(next);
            r.call(fn::set_animation, f.addr(), uint32_t{chain_record(r, link).animation});
        } else {
            set_action(r, f, action_keeper_ready);
            r.call(fn::func_8024ED6C_ovl_4A9360, f.addr());
        }
    }
    // Steering breaks off the chain on whatever frame it comes, without waiting for the animation
    // to end.
    if (steering(r, f)) {
        set_action(r, f, action_keeper_ready);
    }
    timeout(r, f);
}

// The ball leaves the keeper's hands: neither he nor the ball is marked as held any more.
void let_go(const routine& r, const match_figure& f) {
    f.flags_e8() &= static_cast<uint16_t>(~holds_ball);
    // The mask is built as a 32-bit value because the ball's word is that wide; turned_up_pitch
    // and the other higher bits must survive the clearing.
    ball(r).flags_b() &= ~uint32_t{holds_ball};
}

constexpr uint16_t dropped_kick_type = 30;
constexpr float drop_gravity = 0.2222f; // 0x3E638E39
constexpr uint32_t ball_settled = 0x2;  // the ball's flag word +0x60

void step_keeper_drop_ball_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_drop_ball_action);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    if (f.action_step() == 0) {
        f.action_step() = 1;
        // A plain assignment, which drops the other bits of this word at the start of the drop.
        // The jump, block and leap actions add or remove this bit and keep the rest.
        f.flags_c4() = c4_keeper_action;
        r.call(fn::set_animation, f.addr(), 417u);
        return;
    }
    const uint32_t event = model_event(r, f);
    // Event 2 is the moment the hands open. The held marks go before the launch, and once
    // ball_move_done is set a further event 2 does not launch the ball again.
    if (event == 2 && (f.control_flags() & figure_e6::ball_move_done::mask) == 0) {
        let_go(r, f);
        r.call(fn::launch_ball_from_player, f.addr(), 0.0f, f.facing().get(), 0.0f, drop_gravity);
        b.kick_type() = dropped_kick_type;
    }
    // Two ways lead to the same next action. Without run_by_figure_loop, a settled ball with the
    // touch countdown at 0 ends the drop early; otherwise the end of the animation does it.
    if (f.touch_countdown() == 0 && (f.control_flags() & run_by_figure_loop) == 0 && (b.flags_a() & ball_settled) != 0) {
        set_action(r, f, action_ball_dropped);
    }
    if (event == animation_end) {
        set_action(r, f, action_ball_dropped);
    }
}

// Sets the point's coordinates to the bounds of the rectangle {z max, z min, x max, x min} the
// mask names.
void clamp_to_rect(const routine& r, const mem_ref<float>& z, const mem_ref<float>& x, uint32_t rect, uint32_t mask) {
    // The mask bits do not follow the bounds' order for x: 0x8 names the maximum and 0x4 the
    // minimum. With bounds {100, 60, 40, -40} and mask 0x5, a point at z 110, x -50 becomes z 100,
    // x -40. A coordinate without a bit stays as it is.
    const mem_span<float> b = r.span<float>(rect, 4);
    if ((mask & 0x1) != 0) {
        z = b[0].get();
    }
    if ((mask & 0x2) != 0) {
        z = b[1].get();
    }
    if ((mask & 0x8) != 0) {
        x = b[2].get();
    }
    if ((mask & 0x4) != 0) {
        x = b[3].get();
    }
}

void step_keeper_carry_in_area_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_carry_in_area_action);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    // The movement is applied before the test for a held ball, so a keeper who has let go still
    // moves but is no longer kept to the area.
    r.call(fn::apply_horizontal_velocity, f.addr());
    if ((f.flags_e8() & holds_ball) == 0) {
        return;
    }
    // A team attacking towards plus z defends the minus z end, so its keeper's area is the one at
    // minus z.
    const uint32_t area = attacks_plus_z(team_of(r, f)) ? ram::penalty_area_minus_z : ram::penalty_area_plus_z;
    // The ball's position is tested here, not the keeper's, and the resulting mask decides in both
    // branches below which coordinates change.
    const uint32_t m = r.call(fn::classify_point_against_rect, b.pos_z().get(), b.pos_x().get(), area);
    if (m == 0) {
        return;
    }
    if (r.call(fn::classify_point_against_rect, b.pos_z().get(), b.pos_x().get(), ram::keeper_carry_outer_rect) != 0) {
        // The ball goes back to the area's edge, the keeper where he holds it from.
        clamp_to_rect(r, b.pos_z(), b.pos_x(), area, m);
        // The bearing runs from ball to keeper, with the cosine along z and the sine along x. For
        // a ball put back to z 100, a bearing of 0 and a distance of 3 place the keeper at z 103.
        // The ball must be clamped first, since he is placed from its new position.
        f.pos_z() = b.pos_z() + console_cos(r, f.ball_bearing()) * f.ball_distance();
        f.pos_x() = b.pos_x() + console_sin(r, f.ball_bearing()) * f.ball_distance();
    } else {
        // Between the area's edge and the outer rectangle the ball stays put, and it is the
        // keeper's coordinate that is set to the edge the ball has crossed.
        clamp_to_rect(r, f.pos_z(), f.pos_x(), area, m);
    }
}

// The throw's 20 polar steps, longer for a keeper rated higher on his data byte +0x21.
void fill_throw_steps(const routine& r, const match_figure& f, uint32_t steps) {
    const float rating = r.call<float>(fn::compute_player_rating_biased, f.addr(), uint32_t{player_of(r, f).byte(0x21)}, 2u);
    // A rating of 105 makes q about 1, which gives the last two parameters as about 0.2974 and
    // 0.0697. A rating of 0 leaves the base values 0.2807 and 0.0614.
    const float q = rating * 0.0095238f;
    r.call(fn::fill_polar_steps_20, 3.3333f, 2.08333f, q * 0.016666f + 0.28070158f, q * 0.008333f + 0.061403472f, steps);
}

void fill_keeper_throw_polar_steps(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fill_keeper_throw_polar_steps);
    const auto [f, steps] = r.args<match_figure, uint32_t>();
    fill_throw_steps(r, f, steps);
}

// One release record by kind: 0..2 aimed at a receiver by his distance, 3 the fixed-profile
// release, 4 and 5 the keeper's own choice (5 the run-up kick).
struct release_record : record_view<release_record> {
    // The fields end at 0x10, with two bytes at 0x0A that no accessor reads. release_of multiplies
    // the kind by this size to find its record.
    static constexpr uint32_t size = 16;
    using record_view::record_view;
    mem_ref<uint16_t> animation() const { return field<uint16_t, 0x00>(); }
    mem_ref<uint16_t> accelerate_until() const { return field<uint16_t, 0x02>(); }
    mem_ref<float> acceleration() const { return field<float, 0x04>(); }
    mem_ref<uint16_t> slow_from() const { return field<uint16_t, 0x08>(); }
    mem_ref<float> deceleration() const { return field<float, 0x0C>(); }
};
release_record release_of(const routine& r, uint16_t kind) {
    r.require_index(kind, ram::keeper_release_kind_count, "release kind");
    return r.view<release_record>(ram::keeper_distribution_records + release_record::size * kind);
}

// These three bits are read from the keeper's button_events. start_distribution can overwrite that
// field, and release_ball reads it again many frames later, so both must see the same value.
constexpr uint16_t release_fixed = 0x1;
constexpr uint16_t release_aimed = 0x4;
constexpr uint16_t release_marks_ball = 0x8;
constexpr uint16_t kind_fixed = 3;
constexpr uint16_t kind_own = 4;
constexpr uint16_t kind_run_up_kick = 5;
constexpr uint8_t restart_phases = 9;
constexpr uint8_t after_goal_phase = 10;
constexpr uint16_t released_kick_type = 23;
constexpr uint32_t thrown = 0x20000000;
constexpr uint32_t thrown_unmirrored = 0x40000000;
constexpr uint32_t marked_ball = 0x2;
constexpr float aim_spread = 0.0174533f;
constexpr float kick_curve_factor = 1.3333f;
// Room for 20 float steps, 80 bytes, reserved on the game's stack by release_ball.
constexpr uint32_t polar_step_bytes = 20 * 4;

// The aimed release's receiver, 0 when the release is not aimed or found nobody.
uint32_t receiver_of(const match_figure& f) { return f.action_params(3); }

void start_distribution(const routine& r, const match_figure& f) {
    f.action_step() = 1;
    // From phase 9 on, a random bit replaces whatever was requested with 0x1 or 0x8. The aimed bit
    // is then clear, so no receiver is searched for.
    if (play_phase(r) >= restart_phases) {
        f.button_events() = (f.random_bits() & 0x1) != 0 ? release_fixed : release_marks_ball;
    }
    const uint16_t flags = f.button_events();
    const mem_ref<int16_t>& kind = f.action_half(1);
    uint32_t receiver = 0;
    if ((flags & release_aimed) != 0) {
        receiver = r.call(fn::choose_pass_target_figure, f.addr());
    }
    if (receiver != 0) {
        const match_figure to = r.view<match_figure>(receiver);
        f.action_params(3) = receiver;
        // The receiver's own bearing from the ball serves as the direction to turn to, so he need
        // not be located separately.
        f.direction() = to.ball_bearing().get();
        // The limits belong to the longer kind: a distance of 79 gives kind 0, 80 gives 1 and 160
        // gives 2. The choice is kept in action_half(1) because the later steps run in other
        // calls.
        kind = static_cast<int16_t>(to.ball_distance() < 80.0f ? 0 : to.ball_distance() < 160.0f ? 1 : 2);
    } else if ((flags & release_fixed) != 0) {
        // An aimed release that finds no receiver goes as an unaimed one.
        kind = static_cast<int16_t>(kind_fixed);
    } else {
        kind = static_cast<int16_t>((player_of(r, f).byte(0x10) & 0x80) != 0 ? kind_run_up_kick : kind_own);
        // Mirroring is switched off first so that a setting left by an earlier animation does not
        // carry over. A foot trait of 49 then switches it on, while 50 leaves it off.
        mirror(r, f, false);
        if (player_of(r, f).foot_trait() < 50) {
            mirror(r, f, true);
        }
    }
    r.call(fn::set_animation, f.addr(), 142u);
}

// The run-up before the release: the kick's curves, or the record's acceleration and braking.
void release_run(const routine& r, const match_figure& f, const release_record& rec, uint16_t kind) {
    const match_model m = model_of(r, f);
    if (kind == kind_run_up_kick) {
        // The curve calls move the figure directly, so the old position is saved and the velocity
        // is taken from the difference. Going from z 100 to 101.5 gives a z velocity of 1.5.
        const float z = f.pos_z();
        const float x = f.pos_x();
        r.call(fn::move_by_animation_curve, f.addr(), ram::keeper_kick_forward_curve.addr, f.facing().get(), kick_curve_factor);
        r.call(fn::move_sideways_by_animation_curve, f.addr(), ram::keeper_kick_sideways_curve.addr, f.facing().get(),
               kick_curve_factor);
        f.vel_z() = f.pos_z() - z;
        f.vel_x() = f.pos_x() - x;
        return;
    }
    const int32_t frame = trunc_w(m.current_frame().get());
    float speed = f.speed();
    // The two frame windows are tested separately, so where they overlap both changes apply.
    if (frame < static_cast<int32_t>(rec.accelerate_until().get())) {
        speed += rec.acceleration();
    }
    if (frame >= static_cast<int32_t>(rec.slow_from().get())) {
        speed -= rec.deceleration();
        // Braking stops at 0.1, so the keeper neither halts nor runs backwards: 0.25 less a
        // deceleration of 0.2 would be 0.05 and becomes 0.1.
        speed = speed < 0.1f ? 0.1f : speed;
    }
    r.call(fn::set_velocity_from_heading, f.addr(), speed, f.facing().get());
}

void release_ball(const routine& r, const match_figure& f) {
    const match_ball b = ball(r);
    const uint16_t flags = f.button_events();
    let_go(r, f);
    const uint32_t receiver = receiver_of(f);
    // Both conditions are needed. With the aimed bit set but no receiver, the release falls
    // through to the unaimed flight below.
    if ((flags & release_aimed) != 0 && receiver != 0) {
        // The spread passed here, 0.0174533, is one degree in radians.
        r.call(fn::launch_ball_with_rating_spread, f.addr(), receiver, aim_spread);
        b.kick_type() = released_kick_type;
        b.kick_flags() = 1;
        return;
    }
    // The steps live in a stack frame that ends with this function, so the flight has to be
    // planned before it returns.
    const recomp::StackFrame steps(r.ctx(), polar_step_bytes);
    if ((flags & release_fixed) != 0) {
        r.call(fn::fill_polar_steps_20, 4.0f, 1.25f, 0.16666f, 0.05f, steps.addr());
    } else {
        // The profile depends on the keeper's rating here, unlike the constant one above. The
        // sound is left out in phase 10, and the thrown bits record whether the model was
        // mirrored.
        r.call(fn::fill_keeper_throw_polar_steps, f.addr(), steps.addr());
        if (play_phase(r) != after_goal_phase) {
            r.call(fn::request_sound_with_pan, 528u, b.screen_x().get());
        }
        f.flags_c4() |= thrown;
        if ((model_of(r, f).flags() & model_bits::mirrored::mask) == 0) {
            f.flags_c4() |= thrown_unmirrored;
        }
    }
    r.call(fn::plan_ball_flight_default, f.addr(), f.direction().get(), uint32_t{f.kick_power()}, steps.addr());
    b.kick_type() = released_kick_type;
    b.kick_flags() = 2;
    b.contact_lock() = 10;
    if ((flags & release_marks_ball) != 0) {
        b.flags_b() |= marked_ball;
    }
}

// After the release a human keeper's control goes to the receiver, the team's designated
// figure, or the first free team-mate of the ranked list.
void hand_over_control(const routine& r, const match_figure& f) {
    const mem_ref<int16_t>& handed = f.action_half(2);
    if (handed != 0) {
        return;
    }
    // Marked before the test for a human, so a computer keeper's first pass also closes the matter
    // and later events do not repeat it.
    handed = 1;
    if ((f.control_flags() & human_controlled) == 0) {
        return;
    }
    const team_record t = team_of(r, f);
    uint32_t candidate = receiver_of(f) != 0 ? receiver_of(f) : t.designated_figure().get();
    // A figure already steered by a human must keep his player, so he is dropped as candidate and
    // the ranked list is searched. If that finds nobody, control stays with the keeper.
    if (candidate != 0 && (r.view<match_figure>(candidate).control_flags() & human_controlled) != 0) {
        candidate = 0;
    }
    if (candidate == 0) {
        candidate = r.call(fn::find_free_teammate_in_ranked_list, f.addr(), t.addr() + team_record::distance_list_offset);
    }
    if (candidate != 0) {
        r.call(fn::assign_control_to_player, f.control().get(), candidate);
    }
}

void step_keeper_distribution_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_distribution_action);
    const match_figure f = r.arg<match_figure>();
    r.call(fn::advance_player_hold_counter, f.addr(), f.kick_power().addr(), uint32_t{f.button_events()}, 19u);
    // Read before the switch, so in step 0 it still holds the old value. That does no harm to the
    // choice, since step 0 returns and the next call reads the kind it stored.
    const uint16_t kind = static_cast<uint16_t>(f.action_half(1).get());
    switch (f.action_step()) {
    case 0:
        start_distribution(r, f);
        return;
    case 1:
        if (turn_facing(r, f, f.direction(), turn_pi_10)) {
            // The run-up starts from rest, since release_run builds its speed on this field.
            f.speed() = 0.0f;
            f.action_step() = 2;
            r.call(fn::set_animation, f.addr(), uint32_t{release_of(r, kind).animation()});
            if (kind == kind_own || kind == kind_run_up_kick) {
                r.call(fn::do_nothing_in_match_logic, f.addr());
            }
        }
        return;
    default:
        break;
    }
    const release_record rec = release_of(r, kind);
    const uint32_t receiver = receiver_of(f);
    // While the ball is still in his hands the keeper follows the receiver's present position, not
    // the direction stored at the start. This comes before release_run, which moves him along his
    // facing.
    if (receiver != 0 && ball(r).holder() == f.addr()) {
        const match_figure to = r.view<match_figure>(receiver);
        turn_facing(r, f, angle_to(r, f, to.pos_z(), to.pos_x()), turn_pi_10);
    }
    release_run(r, f, rec, kind);
    r.call(fn::move_keeper_within_box, f.addr());
    const uint32_t event = model_event(r, f);
    // Event 2 has two meanings, told apart by ball_move_done: while it is clear the ball is
    // released, and once it is set control is handed over.
    if (event == 2) {
        if ((f.control_flags() & figure_e6::ball_move_done::mask) == 0) {
            release_ball(r, f);
        } else {
            hand_over_control(r, f);
        }
    }
    if (event == animation_end) {
        f.flags_e8() &= static_cast<uint16_t>(~release_ended);
        set_action(r, f, action_stand);
    }
}

} // namespace

routine_table keeper_holding_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(try_goalkeeper_catch),
        US_ROUTINE(step_keeper_hold_walk_action),
        US_ROUTINE(step_keeper_hold_turn_action),
        US_ROUTINE(step_keeper_hold_animation_chain_action),
        US_ROUTINE(step_keeper_drop_ball_action),
        US_ROUTINE(step_keeper_carry_in_area_action),
        US_ROUTINE(fill_keeper_throw_polar_steps),
        US_ROUTINE(step_keeper_distribution_action),
    };
    // The table is static, so it still exists after this call returns. Its entries include helpers
    // such as fill_keeper_throw_polar_steps, which release_ball reaches through r.call.
    return {match_control_section, table};
}

} // namespace us::match::keeper
