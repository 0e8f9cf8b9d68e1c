// The goalkeeper's simple animation-driven handlers: waiting for an animation's end, the
// turnaround (action 114), the recovery (action 119), the random idle, and the step out and
// short step towards the ball. Each reads its frame sub-state +0xE4: 0 on the first frame.
#include "us_match/routines.hpp"

#include "keeper_access.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/sections.hpp"

namespace us::match::keeper {
namespace {

constexpr uint32_t line_point_known = 0x10000000;
constexpr uint8_t after_goal_phase = 10;
constexpr float recover_last_frame = 85.0f;
constexpr float step_start_speed = 1.5f;
constexpr float step_speed_drop = 0.1f;
constexpr uint32_t speed_drop_event = 7;

void animate(const routine& r, const match_figure& f, uint16_t id) { r.call(fn::set_animation, f.addr(), id); }

void wait_keeper_animation_end(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_keeper_animation_end);
    const match_figure f = r.arg<match_figure>();
    if (model_event(r, f) == animation_end) {
        set_action(r, f, action_keeper_ready);
    }
}

// The first call starts the animation and picks its side; later calls only wait for its end and
// then return him to standing. The guard's run-up calls this directly after setting the action, so
// that first call can fall in the same frame.
void step_keeper_turnaround_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_turnaround_action);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() != 0) {
        if (model_event(r, f) == animation_end) {
            set_action(r, f, action_stand);
        }
        return;
    }
    f.action_step() = 1;
    animate(r, f, 626);
    // Without a known line point the model keeps whatever mirroring it had.
    if ((ball(r).flags_a() & line_point_known) != 0) {
        mirror(r, f, false);
        const float a = angle_to(r, f, static_cast<float>(ram::keeper_ball_line_z(rdram).get()),
                                 static_cast<float>(ram::keeper_ball_line_x(rdram).get()));
        if (wrapped_difference(r, f.facing(), a) > 0.0f) {
            mirror(r, f, true);
        }
    }
}

// Sub-states 0, 1 and 2 start the animation, wait for its end event and step out the remaining
// frames. Any other value first picks the mirror side from the ball's path and then goes back to
// 0.
void step_keeper_recover_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_recover_action);
    const match_figure f = r.arg<match_figure>();
    const match_model m = model_of(r, f);
    // Float 4 also holds the guard's direction, so it has no meaning as a rate until sub-state 1
    // writes it on the way to 2.
    const mem_ref<float>& frame_step = f.action_float(4);
    switch (f.action_step()) {
    case 0:
        f.action_step() = 1;
        animate(r, f, 627);
        f.flags_c4() |= c4_keeper_action;
        break;
    case 1:
        if (model_event(r, f) == animation_end) {
            // The rest of the animation is stepped here, faster outside the scene after a goal.
            f.action_step() = 2;
            m.flags() &= ~model_auto_advance;
            frame_step = play_phase(r) == after_goal_phase ? 1.0f : 2.5f;
            m.current_frame() += frame_step.get();
        }
        break;
    case 2:
        m.current_frame() += frame_step.get();
        // The comparison is strict: at 2.5 a frame from 60, the tenth step lands on 85 and goes
        // on, and the eleventh ends the action.
        if (m.current_frame() > recover_last_frame) {
            set_action(r, f, action_stand);
        }
        break;
    default: {
        int32_t n = r.call<int32_t>(fn::find_ball_step_across_keeper_line, f.addr());
        // The search returns -1 when the path does not cross the line; step 0 then stands in, as a
        // negative value must not reach the unsigned index.
        if (n <= 0) {
            n = 0;
        }
        const ball_path_step p = r.at(ram::ball_path_table, static_cast<uint32_t>(n));
        mirror(r, f, false);
        // Mirrors on a negative difference, the reverse of the turnaround's test, so the two
        // cannot share one helper as they stand.
        if (wrapped_difference(r, f.facing(), angle_to(r, f, p.z(), p.x())) < 0.0f) {
            mirror(r, f, true);
        }
        // The animation therefore starts on the next call, with the side already chosen.
        f.action_step() = 0;
        break;
    }
    }
}

void step_keeper_random_idle_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_random_idle_action);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() == 0) {
        f.action_step() = 1;
        const uint32_t k = r.call(scene3d::fn::get_random_below, 3u);
        animate(r, f, r.at(ram::keeper_idle_animation_table, k));
        return;
    }
    // Open play cuts the idle short, so he does not finish the animation while the ball is live.
    if (model_event(r, f) == animation_end || play_phase(r) == open_play) {
        set_action(r, f, action_stand);
    }
}

// The step out and the short step: one walk towards the ball that slows at a key frame; the
// short step plays a second animation before it ends.
struct keeper_step {
    uint16_t animation;
    // Passed to turn_facing as the step for turning towards the heading; the short step uses the
    // larger one.
    float turn;
    uint32_t list_word;
    // Makes the end of the first animation start another instead of finishing the action.
    bool second_animation;
};
constexpr keeper_step step_out{487, turn_pi_10, ram::keeper_step_out_contact, false};
constexpr keeper_step short_step{630, turn_pi_3, ram::keeper_short_step_contact, true};

// The first frame only sets the velocity and starts the animation; the position moves from the
// second frame on. Both kinds end in the ready action.
void run_keeper_step(const routine& r, const match_figure& f, const keeper_step& kind) {
    drain_keeper_stamina(r, f);
    if (f.action_step() == 0) {
        f.action_step() = 1;
        r.call(fn::set_velocity_from_heading, f.addr(), step_start_speed, f.ball_bearing() + pi_f);
        animate(r, f, kind.animation);
        f.flags_c4() |= c4_stepping;
        return;
    }
    turn_facing(r, f, f.heading(), kind.turn);
    append_list_record(r, f, kind.list_word);
    // Read once per frame, since the same event decides both the slowing and the end.
    const uint32_t event = model_event(r, f);
    float speed = f.speed();
    if (event == speed_drop_event) {
        // Each frame with the event takes off 0.1, so a first one brings 1.5 to 1.4. The floor
        // keeps the speed from turning negative, which would send him backwards.
        speed -= step_speed_drop;
        if (speed < 0.0f) {
            speed = 0.0f;
        }
    }
    // The velocity is rebuilt along the unchanged heading before it is applied, so a drop in speed
    // already counts in this frame's move.
    r.call(fn::set_velocity_from_heading, f.addr(), speed, f.heading().get());
    r.call(fn::apply_horizontal_velocity, f.addr());
    if (event != animation_end) {
        return;
    }
    // Sub-state 1 lets the second animation start once. At its end the sub-state is 2, so the test
    // fails and the action finishes.
    if (kind.second_animation && f.action_step() == 1) {
        animate(r, f, play_phase(r) == open_play ? 631 : 632);
        f.action_step() = 2;
        return;
    }
    set_action(r, f, action_keeper_ready);
}

void step_keeper_step_out_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_step_out_action);
    run_keeper_step(r, r.arg<match_figure>(), step_out);
}

void step_keeper_short_step_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_short_step_action);
    run_keeper_step(r, r.arg<match_figure>(), short_step);
}

} // namespace

routine_table keeper_handler_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(wait_keeper_animation_end),   US_ROUTINE(step_keeper_turnaround_action),
        US_ROUTINE(step_keeper_recover_action),  US_ROUTINE(step_keeper_random_idle_action),
        US_ROUTINE(step_keeper_step_out_action), US_ROUTINE(step_keeper_short_step_action),
    };
    return {match_control_section, table};
}

} // namespace us::match::keeper
