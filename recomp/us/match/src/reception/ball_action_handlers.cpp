// The section's animation-driven ball-action handlers: run and slow down, glide to a stop, move
// until the animation ends (action 112), the block jump against an opposing header, the
// sideways jump, animation 279, and the handlers that do nothing. Each runs once a frame for
// its figure and ends by setting the next action when its animation's end event comes.
#include "us_match/routines.hpp"

#include "librecomp/calling_convention.hpp"
#include "reception_access.hpp"
#include "us_common/sections.hpp"

namespace us::match::reception {
namespace {

// Set when an animation ends; of the handlers here, the move-until-event one alone goes to action
// 4 instead.
constexpr uint16_t action_stand = 3;
constexpr uint16_t action_run = 4;
constexpr float quarter_turn = 1.5707964f; // pi/2

// The contact record the move-until-event handler appends is the first-time kick's.
constexpr uint32_t move_until_event_record = ram::first_time_kick_contact;

// Step 0 starts the animation and the run, step 1 repeats until the animation ends. A new action
// has to begin with step 0, or the animation is never started.
void step_run_and_slow_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_run_and_slow_action);
    const match_figure f = r.arg<match_figure>();
    switch (f.action_step()) {
    case 0: {
        f.action_step() = 1;
        animate(r, f, 281);
        // A figure that was nearly still starts with a speed of at least 1, so that it travels
        // with the animation.
        const float speed = f.speed();
        set_velocity(r, f, speed < 1.0f ? 1.0f : speed, f.heading());
        move(r, f);
        break;
    }
    case 1: {
        move(r, f);
        turn_facing(r, f, f.direction(), turn_pi_10);
        // Read once a frame and kept, so the three tests below judge the same event.
        const uint32_t event = model_event(r, f);
        if (event == 7) {
            // The drop is subtracted in double and rounded to float once at the end; doing it in
            // float could give a slightly different speed. Below zero the speed is held at 0,
            // since a negative one would point against the heading.
            const auto slower =
                static_cast<float>(static_cast<double>(f.speed().get()) - ram::run_slow_speed_drop(rdram));
            set_velocity(r, f, slower < 0.0f ? 0.0f : slower, f.heading());
        }
        if (event == 2) {
            append_list_record(r, f, ram::run_slow_list_record);
        }
        if (event == animation_end) {
            set_action(r, f, action_stand);
        }
        break;
    }
    default:
        break;
    }
}

// During animation 570 the speed shrinks by a twentieth each frame, to about 60 percent after ten
// frames. In another animation the figure is not moved, but the end event is still awaited.
void step_glide_to_stop_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_glide_to_stop_action);
    const match_figure f = r.arg<match_figure>();
    if (f.animation() == 570) {
        // The velocity is set along the facing, so from the first frame the glide follows where
        // the figure looks and not its earlier heading.
        set_velocity(r, f, f.speed() * 0.95f, f.facing());
        move(r, f);
    }
    if (model_event(r, f) == animation_end) {
        set_action(r, f, action_stand);
    }
}

void step_move_until_event_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_move_until_event_action);
    const match_figure f = r.arg<match_figure>();
    move(r, f);
    // The contact record is added on each frame before the end; the frame with the end event
    // changes the action and adds none.
    if (model_event(r, f) == animation_end) {
        set_action(r, f, action_run);
    } else {
        append_list_record(r, f, move_until_event_record);
    }
}

// The place a block jump aims at. `opposing_slot` is true when it came from a slot claimed by the
// other team, and step_block_jump_action keeps it to decide whether the figure turns during the
// jump.
struct block_point {
    float z;
    float x;
    bool opposing_slot;
};

// Where to jump against an opposing header: the nearest point the other team claimed for a
// jump, while its first slot is held; else where the ball comes down through height 23.
block_point find_block_point(const routine& r, const match_figure& f) {
    const team_record o = r.view<team_record>(team_of(r, f).opponent_team());
    // Slot 0 stands for the whole list: if it is empty, later slots are not looked at even if they
    // are held.
    if (meeting_slot(r, o, 0).figure() != 0) {
        // The scratch list lies on the emulated stack because the sorting routine takes its
        // address there. It has room for all the slots, so filling it cannot run past the end.
        const recomp::StackFrame list(r.ctx(), keyed_pair::size * team_record::jump_meeting_slot_count);
        uint32_t n = 0;
        for (uint32_t i = 0; i < team_record::jump_meeting_slot_count; i++) {
            const jump_meeting_slot s = meeting_slot(r, o, i);
            if (s.figure() == 0) {
                continue;
            }
            // Held slots are packed without gaps while the index keeps the original slot number:
            // with slots 0 and 2 held, entry 1 of the list carries index 2.
            const keyed_pair e = r.view<keyed_pair>(list.addr() + keyed_pair::size * n++);
            e.index() = static_cast<uint16_t>(i);
            e.key() = r.call<float>(fn::get_distance_2d, f.pos_z().get(), f.pos_x().get(), static_cast<float>(s.z()),
                                    static_cast<float>(s.x()));
        }
        // The bounds are inclusive, hence n - 1. Slot 0 is held here, so n is at least 1 and the
        // first entry read below has been filled; a single entry needs no sorting.
        if (n > 1) {
            r.call(fn::sort_float_keyed_pairs, 0, static_cast<int32_t>(n - 1), list.addr());
        }
        const jump_meeting_slot nearest = meeting_slot(r, o, r.view<keyed_pair>(list.addr()).index());
        return {static_cast<float>(nearest.z()), static_cast<float>(nearest.x()), true};
    }
    // A negative step means no such point on the ball's path, and the figure's own position is
    // returned instead, leaving no ground to cover.
    const int32_t s = r.call<int32_t>(fn::find_ball_step_at_height, 23.0f);
    if (s >= 0) {
        const ball_path_step p = path_step(r, s);
        return {p.z(), p.x(), false};
    }
    return {f.pos_z(), f.pos_x(), false};
}

// Step 0 picks the point and the velocity, step 1 waits for the take-off event, and step 2 carries
// the flight and the landing. What steps 1 and 2 need is kept in the figure's action parameters.
void step_block_jump_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_block_jump_action);
    const match_figure f = r.arg<match_figure>();
    // Figures of the computer have no control record: no buttons held then.
    if (f.control() != 0 && (r.view<control_record>(f.control()).held() & 0x5) != 0) {
        r.call(fn::advance_player_hold_counter, f.addr(), f.kick_power().addr(), uint16_t{8}, uint16_t{6});
    }
    // Both refer to the figure's memory, so values stored in step 0 are there again in the frames
    // that follow. Parameter 2 serves in the same way as the landing count.
    const mem_ref<uint32_t>& found = f.action_params(1);
    const mem_ref<float>& facing_target = f.action_float(0);
    switch (f.action_step()) {
    case 0: {
        f.action_step() = 1;
        // Cleared first, because the branch for a negative angle relies on the model not being
        // mirrored.
        mirror(r, f, false);
        animate(r, f, 10);
        const block_point p = find_block_point(r, f);
        found = p.opposing_slot ? 1u : 0u;
        const angle_distance to = bearing_from(r, f, p.z, p.x);
        const float a = to.angle;
        const float d = to.distance;
        // The jump goes straight at the point, side-on to it.
        if (a < 0.0f) {
            facing_target = a + quarter_turn;
        } else {
            mirror(r, f, true);
            facing_target = a - quarter_turn;
        }
        // A fifth of the distance per frame would arrive in five frames. The cap of 1.8 takes over
        // beyond a distance of 9, so a point 20 away is not reached in that time.
        const float speed = 0.2f * d;
        set_velocity(r, f, speed > 1.8f ? 1.8f : speed, a);
        // Stored now, though the handler does not run the fall until step 2, after the take-off
        // event.
        f.vel_y() = 1.5625f;
        break;
    }
    case 1:
        // The figure turns side-on for a point claimed by an opponent, but keeps its facing for a
        // point on the ball's path or its own position.
        if (found != 0) {
            turn_facing(r, f, facing_target, turn_pi_5);
        }
        if (model_event(r, f) == 5) {
            f.request_flags() |= 0x1000u;
            f.action_step() = 2;
        }
        break;
    case 2: {
        if (found != 0) {
            turn_facing(r, f, facing_target, turn_pi_5);
        }
        // From the landing on, the model runs its own frames again, and parameter 2 counts the
        // frames for which this holds.
        if (falls_with_gravity(r, f)) {
            f.action_params(2) += 1u;
            model_of(r, f).flags() |= model_auto_advance;
        }
        // Movement stops once the contact is done or the figure is back at height 0. The list
        // record needs play phase 0 as well.
        if ((f.control_flags() & figure_e6::ball_move_done::mask) == 0 && f.pos_y() != 0.0f) {
            move(r, f);
            if (play_phase(r) == 0) {
                r.call(fn::append_player_list_record, f.addr(), ram::block_jump_list_record, 0.0f);
            }
        }
        // Leaves at the end event, or earlier after five counted landing frames if the idle flag
        // is clear.
        if (model_event(r, f) == animation_end ||
            (f.action_params(2) >= 5u && (f.control_flags() & figure_e6::idle::mask) == 0)) {
            set_action(r, f, action_stand);
        }
        break;
    }
    default:
        break;
    }
}

void step_sideways_jump_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_sideways_jump_action);
    const match_figure f = r.arg<match_figure>();
    switch (f.action_step()) {
    case 0: {
        mirror(r, f, false);
        // Parameter 0 holds the address of the other figure, so whoever sets this action has to
        // store it first.
        const match_figure other = r.view<match_figure>(f.action_params(0));
        const float towards = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(),
                                            other.pos_z().get(), other.pos_x().get());
        // A positive turn towards the other figure plays the jump mirrored; straight ahead, a
        // difference of 0, stays unmirrored.
        if (motion::wrapped_difference(r, f.facing(), towards) > 0.0f) {
            mirror(r, f, true);
        }
        animate(r, f, 11);
        f.action_step() = 1;
        break;
    }
    case 1:
        if (falls_with_gravity(r, f)) {
            model_of(r, f).flags() |= model_auto_advance;
        }
        if (model_event(r, f) == animation_end) {
            set_action(r, f, action_stand);
        }
        // Forward and sideways travel come from two curves laid along the facing. They are applied
        // on the last frame too, after the next action has been set.
        r.call(fn::move_by_animation_curve, f.addr(), ram::sideways_jump_forward_curve.addr, f.facing().get(), 1.0f);
        r.call(fn::move_sideways_by_animation_curve, f.addr(), ram::sideways_jump_side_curve.addr, f.facing().get(), 1.0f);
        break;
    default:
        break;
    }
}

void step_animation_279_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_animation_279_action);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() == 0) {
        animate(r, f, 279);
        f.action_step() = 1;
        return;
    }
    const uint32_t event = model_event(r, f);
    // Parameter 0 remembers that the flick was launched, so a repeated event 2 cannot launch the
    // ball twice. It must be 0 when the action starts.
    const mem_ref<uint32_t>& flicked = f.action_params(0);
    if (event == 2 && flicked == 0) {
        if (ball(r).possessor() == f.addr()) {
            flicked = 1u;
            r.call(fn::launch_ball_flick_from_table, f.addr(), 3);
        } else {
            // Without the ball the mark stays 0, so each frame that reports event 2 adds another
            // record.
            append_list_record(r, f, ram::animation_279_list_record);
        }
    }
    if (event == animation_end) {
        set_action(r, f, action_stand);
    }
}

} // namespace

routine_table ball_action_handler_routines() {
    // The last entry binds a template that has no effect, so the empty action needs no function of
    // its own here.
    static constexpr routine_entry table[] = {
        US_ROUTINE(step_run_and_slow_action),
        US_ROUTINE(step_glide_to_stop_action),
        US_ROUTINE(step_move_until_event_action),
        US_ROUTINE(step_block_jump_action),
        US_ROUTINE(step_sideways_jump_action),
        US_ROUTINE(step_animation_279_action),
        US_TEMPLATE_ROUTINE(empty_action_step, no_effect<fn::empty_action_step>),
    };
    return {match_reception_section, table};
}

} // namespace us::match::reception
