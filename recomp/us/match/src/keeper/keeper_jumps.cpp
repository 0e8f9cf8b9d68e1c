// The goalkeeper's jump for a high ball (action 32), timed so that the take-off falls on the
// planned path step and re-aimed in the air; the leap timed on its run-up; the frame-driven
// block (action 115) and rise; and the airborne follow-through with its landing frames and
// follow-up animations.
#include "us_match/routines.hpp"

#include <cmath>

#include "keeper_access.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"

namespace us::match::keeper {
namespace {

constexpr uint32_t c0_phase_animation = 0x10000000;
constexpr uint32_t c0_handed_over = 0x20000000;
constexpr uint16_t records_suppressed = 0x8000;
constexpr uint16_t took_off = 0x1000;
constexpr uint32_t event_take_off = 5;
constexpr uint32_t jump_header_pairs = 4;
constexpr float jump_steps_per_speed = 3.2f;
constexpr float most_jump_speed = 2.0f;
// Compared with the sideways part of the distance to the ball, not with the whole distance.
constexpr float re_aim_miss = 15.0f;
constexpr uint16_t block_animation = 433;
constexpr float block_most_step = 2.5f;
// The block spreads 26 animation frames over the steps left until the ball crosses, with
// block_most_step as the upper limit.
constexpr float block_steps = 26.0f;
constexpr float block_hand_over_frames = 17.0f;
constexpr float block_level_speed_frame = 33.0f;
constexpr float block_last_frame = 72.0f;
constexpr uint32_t block_list_word = ram::keeper_block_contact;
constexpr uint16_t action_keeper_guard = 38;
constexpr uint16_t action_keeper_block = 115;
constexpr int16_t guard_phase_again = 12;
// A bit of the control flags that the rise takes out while it calls the planner and then puts
// back.
constexpr uint16_t planning_held = 0x2;
constexpr uint16_t rise_animation = 431;
constexpr float rise_jump_frame = 12.0f;
constexpr float rise_landed_frame = 85.0f;
constexpr float rise_last_frame = 102.0f;
constexpr uint8_t after_goal_phase = 10;

struct jump_phase {
    uint16_t value;
    uint16_t animation;
    uint32_t list_word;
};
// One phase number indexes three parallel tables, and a single check serves them all. A negative
// phase becomes a huge unsigned number and is refused too.
jump_phase jump_record(const routine& r, int16_t phase) {
    const auto i = static_cast<uint32_t>(phase);
    r.require_index(i, ram::keeper_jump_phase_count, "jump phase");
    return {r.at(ram::keeper_jump_values, i), r.at(ram::keeper_jump_animations, i),
            r.at(ram::keeper_jump_list_words, i)};
}

// The own animation header the jump copies its phase animation into: {+0x04 start frame,
// +0x0A highest start frame, +0x0C frame step}, frames in 16.16 fixed point.
struct own_header : record_view<own_header> {
    static constexpr uint32_t size = 0x10;
    using record_view::record_view;
    mem_ref<uint16_t> last_start_frame() const { return field<uint16_t, 0x0A>(); }
    // In 16.16 fixed point a step of 0x18000 stands for 1.5 frames.
    mem_ref<int32_t> frame_step() const { return field<int32_t, 0x0C>(); }
};

// The path step the jump is timed for: the planned step, else the crossing step or the step
// where the ball comes down through the jump height, whichever the ball meets higher.
int32_t jump_aim_step(const routine& r, const match_figure& f) {
    const uint16_t planned = f.request_mark();
    // A request mark at or above ball_path_steps means that no step was planned.
    if (planned < ball_path_steps) {
        return planned;
    }
    const int32_t n = crossing_step(r, f);
    const int32_t m = r.call<int32_t>(fn::find_ball_step_at_height, f.jump_target() + 4.5f);
    // Suppose the crossing step is 20 and the height step 14. If the path is higher at 14 than at
    // 20, the result is 20 and action_half(6) is marked; if it is not, the result is 14. Without a
    // height step the crossing step is used, and 0 stands in for a negative one.
    if (m < 0 || (n > 0 && path_at(r, m).height() > path_at(r, n).height())) {
        f.action_half(6) = 1;
        return n < 0 ? 0 : n;
    }
    return m;
}

void start_jump(const routine& r, const match_figure& f) {
    const mem_ref<int16_t>& phase = f.action_half(0);
    const mem_ref<int16_t>& to_take_off = f.action_half(2);
    f.action_step() = 1;
    r.call(fn::start_opponent_touch_watch, f.addr());
    const float v = r.call<float>(fn::compute_jump_velocity, f.addr());
    f.flags_c0() |= c0_phase_animation;
    // The fraction is cut off: a jump velocity of 4 gives 12.8, stored as 12. The count is not
    // changed on the ground, so re_aim_jump finds this value once the keeper is in the air.
    to_take_off = static_cast<int16_t>(trunc_w(v * jump_steps_per_speed));
    // The phase must be in action_half(0) before the action starts, since nothing here chooses it.
    const jump_phase rec = jump_record(r, phase);
    f.action_half(1) = static_cast<int16_t>(rec.value);
    const int32_t s = jump_aim_step(r, f);
    // The keeper's bearing is measured from the ball, so adding pi turns it round to point at the
    // ball. He holds this angle before and after the take-off.
    f.action_float(2) = f.ball_bearing() + pi_f;
    const uint32_t header = f.animation_buffer();
    // The header is copied into the figure's own buffer before its fields are read for the timing.
    // In the other order the frame numbers would belong to the animation that was there before.
    r.call(fn::copy_word_pairs, r.at(ram::animation_table, rec.animation).get(), header, jump_header_pairs);
    const own_header h = r.view<own_header>(header);
    r.call(fn::sync_animation_to_arrival, f.addr(), int32_t{to_take_off}, int32_t{h.last_start_frame()} + 1, s,
           h.frame_step().get());
}

void jump_before_take_off(const routine& r, const match_figure& f) {
    int32_t n = crossing_step(r, f);
    // At least 1, because the distance is divided by n at the take-off.
    n = n < 1 ? 1 : n;
    const keeper_bearing to = bearing_to_step(r, f, n);
    if (to.distance > 1.0f) {
        sidestep(r, f, to.angle);
    }
    turn_facing(r, f, f.action_float(2), turn_pi_10);
    append_list_record(r, f, jump_record(r, f.action_half(0)).list_word);
    // The take-off comes with the animation's event 5, or at once when the records_suppressed bit
    // is set.
    if (model_event(r, f) == event_take_off || (f.control_flags() & records_suppressed) != 0) {
        f.request_flags() |= took_off;
        f.action_step() = 2;
        f.vel_y() = r.call<float>(fn::compute_jump_velocity, f.addr());
        // The speed would bring him to the crossing point in n steps, up to the limit of 2.0. A
        // distance of 30 over 20 steps gives 1.5; over 10 steps it would be 3 and becomes 2. The
        // distance was measured before this frame's sidestep.
        float speed = to.distance / static_cast<float>(n);
        speed = speed > most_jump_speed ? most_jump_speed : speed;
        r.call(fn::set_velocity_from_heading, f.addr(), speed, to.angle);
    }
}

// In the air: a keeper who will miss the ball by more than 15 across his facing switches to the
// side phase once.
void re_aim_jump(const routine& r, const match_figure& f) {
    const mem_ref<int16_t>& to_take_off = f.action_half(2);
    const mem_ref<int16_t>& re_aims = f.action_half(3);
    // He keeps his aim once he has touched the ball, used his one change or let the count run
    // below 0. The height test holds the count still until he has left the ground.
    if (ball(r).last_touch() == f.addr() || to_take_off < 0 || re_aims != 0 || !(f.pos_y() > 0.0f)) {
        return;
    }
    const int32_t t = to_take_off;
    // The remaining count is also how many steps ahead the ball is looked up, so the look-ahead
    // shrinks by one with each frame checked.
    const keeper_bearing to = bearing_after(r, f, t);
    const float d = wrapped_difference(r, f.facing(), to.angle);
    // The sine keeps the part of the distance that lies across his facing. At distance 40, an
    // angle of 0.5 gives about 19.2 and switches the phase, while 0.3 gives about 11.8 and does
    // not. A positive difference picks phase 3, otherwise 4.
    if (std::fabs(console_sin(r, d)) * to.distance > re_aim_miss) {
        f.action_half(0) = static_cast<int16_t>(d > 0.0f ? 3 : 4);
        const jump_phase rec = jump_record(r, f.action_half(0));
        r.call(fn::set_animation, f.addr(), uint32_t{rec.animation});
        f.flags_c0() |= c0_phase_animation;
        re_aims = static_cast<int16_t>(re_aims + 1);
        f.action_half(1) = static_cast<int16_t>(rec.value);
    }
    to_take_off = static_cast<int16_t>(t - 1);
}

void jump_in_the_air(const routine& r, const match_figure& f) {
    turn_facing(r, f, f.action_float(2), turn_pi_10);
    // The re-aim runs before the list word is looked up, so a changed phase already counts for
    // this frame's records.
    re_aim_jump(r, f);
    if (r.call(fn::apply_vertical_motion_with_gravity, f.addr()) != 0) {
        model_of(r, f).flags() |= model_auto_advance;
    }
    if (f.pos_y() != 0.0f) {
        r.call(fn::move_keeper_within_box, f.addr());
        const uint32_t word = jump_record(r, f.action_half(0)).list_word;
        // The record is appended twice for a frame in the air, against once for a frame before the
        // take-off.
        append_list_record(r, f, word);
        append_list_record(r, f, word);
    } else {
        // Back at height 0 the keeper bit is cleared, though the action itself lasts until the
        // animation ends.
        f.flags_c4() &= ~c4_keeper_action;
    }
    if (model_event(r, f) == animation_end) {
        set_action(r, f, action_keeper_ready);
    }
}

void step_keeper_jump_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_jump_action);
    const match_figure f = r.arg<match_figure>();
    drain_keeper_stamina(r, f);
    switch (f.action_step()) {
    case 0:
        start_jump(r, f);
        break;
    case 1:
        jump_before_take_off(r, f);
        break;
    // Step 2 and later run as flight. Since the take-off sets step 2 and returns, the first
    // vertical motion comes on the next call.
    default:
        jump_in_the_air(r, f);
        break;
    }
}

void step_keeper_block_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_block_action);
    const match_figure f = r.arg<match_figure>();
    const match_model m = model_of(r, f);
    const mem_ref<float>& frame_step = f.action_float(4);
    drain_keeper_stamina(r, f);
    if (f.action_step() == 0) {
        int32_t n = crossing_step(r, f);
        n = n < 1 ? 1 : n;
        f.flags_c4() |= c4_keeper_action;
        // Handed over by the rise mid-animation: the block carries on from a scaled frame.
        m.current_frame() = (f.flags_c0() & c0_handed_over) != 0 ? m.current_frame() / block_hand_over_frames : 0.0f;
        m.base_animation() = block_animation;
        // The action adds to the frame itself on every later call, so automatic advance has to be
        // off or the animation would move twice.
        m.flags() &= ~model_auto_advance;
        // With 13 steps left the animation advances 2 frames a call. With 10 it would be 2.6 and
        // is held to 2.5, as for any smaller n.
        const float step = block_steps / static_cast<float>(n);
        frame_step = step > block_most_step ? block_most_step : step;
        f.action_step() = static_cast<uint16_t>(f.action_step() + 1);
        return;
    }
    m.current_frame() += frame_step.get();
    // The frame decides the stage. Up to and including 33 the contact record is appended; above 33
    // the step changes to the keeper's level speed, used from the next call on; above 72 he
    // stands.
    if (m.current_frame() > block_last_frame) {
        set_action(r, f, action_stand);
    } else if (m.current_frame() > block_level_speed_frame) {
        frame_step = keeper_level_speed(r, f);
    } else {
        append_list_record(r, f, block_list_word);
    }
}

// The leap at a ball the keeper meets at the side's leap step: a run-up on the leap curve timed
// on the model's frame, then a flight at the point the path reaches.
constexpr uint16_t leap_run_animation = 354;
constexpr uint16_t leap_flight_animation = 412;
constexpr uint16_t leap_flight_value = 410;
constexpr float leap_flight_frame = 17.0f;
constexpr uint32_t leap_list_word = ram::keeper_leap_contact;

void start_leap(const routine& r, const match_figure& f) {
    const match_model m = model_of(r, f);
    f.action_step() = 1;
    r.call(fn::start_opponent_touch_watch, f.addr());
    f.flags_c4() |= c4_keeper_action;
    int32_t k = int32_t{r.at(ram::keeper_side_leap_step, team_of(r, f).side_index())} - 1;
    // The table value less one is held between 0 and 59 before it indexes the path: a value of 0
    // gives step 0, and 75 gives 59.
    k = k <= 0 ? 0 : k > 59 ? 59 : k;
    const ball_path_step p = path_at(r, k);
    f.action_float(2) = p.x().get();
    f.action_float(3) = p.height().get();
    f.action_float(4) = p.z().get();
    // He aims 3 below the ball, but not above his jump target, and the next line makes the rise at
    // least 3 high, which also keeps the square root's argument positive.
    const float top = p.height() - 3.0f < f.jump_target() ? p.height() - 3.0f : f.jump_target().get();
    const float h = top - f.jump_base() > 3.0f ? top - f.jump_base() : 3.0f;
    // This is the time to the top of a jump of height h under a gravity of 0.3125 a frame, since
    // 6.4 is 2 / 0.3125. For h = 10 the time is 8 frames and the starting velocity 2.5, and 2.5
    // squared over 0.625 gives back 10.
    const float rise = std::sqrt(6.4f * h);
    f.vel_y() = 0.3125f * rise;
    // The steps left over once the climb is taken off: step 20 with a climb of 8 leaves 12. A
    // negative remainder counts as no delay.
    const float late = static_cast<float>(k) - rise;
    const float delay = late > 0.0f ? late : 0.0f;
    const keeper_bearing to = bearing_from(r, f, p.z(), p.x());
    f.action_float(1) = to.angle;
    f.action_float(0) =
        static_cast<float>(static_cast<double>(to.distance) * ram::keeper_leap_distance_factor(r.rdram()).get());
    m.flags() &= ~model_auto_advance;
    // The run-up gains 3 frames a call, so each step of delay starts it 3 frames earlier. A delay
    // of 2 starts at 12 and reaches 18, past the flight frame, in two calls. Delays of 6 or more
    // start at 0.
    const float first = 18.0f - 3.0f * delay;
    m.current_frame() = first > 0.0f ? first : 0.0f;
    m.base_animation() = leap_run_animation;
}

void leap_run_up(const routine& r, const match_figure& f) {
    const match_model m = model_of(r, f);
    const float heading = f.action_float(1);
    turn_facing(r, f, heading, turn_pi_5);
    r.call(fn::move_by_animation_curve, f.addr(), ram::keeper_leap_curve.addr, heading, f.action_float(0).get());
    m.current_frame() += 3.0f;
    // Until frame 17 he keeps running. The first call at or beyond it also carries out the change
    // to flight below.
    if (m.current_frame() < leap_flight_frame) {
        return;
    }
    f.action_step() = 2;
    f.heading() = heading;
    f.facing() = heading;
    // The distance is measured again from where the run-up has brought him, stopping 3 short of
    // the stored point and never going below 0.
    const float left = bearing_from(r, f, f.action_float(4), f.action_float(2)).distance - 3.0f;
    // The frame here is at most 21, reached when the run-up starts at 18, so the divisor stays at
    // 2 or above. At frame 18 with 6 left, the speed is 6 / 4 = 1.5, under the limit of 2.0.
    float speed = (left > 0.0f ? left : 0.0f) / ((24.0f - m.current_frame()) * 0.6666667f);
    speed = speed > most_jump_speed ? most_jump_speed : speed;
    r.call(fn::set_velocity_from_heading, f.addr(), speed, heading);
    f.action_half(1) = static_cast<int16_t>(leap_flight_value);
    f.flags_c0() |= c0_phase_animation;
    r.call(fn::set_animation, f.addr(), uint32_t{leap_flight_animation});
}

void leap_flight(const routine& r, const match_figure& f) {
    if (r.call(fn::apply_vertical_motion_with_gravity, f.addr()) != 0) {
        model_of(r, f).flags() |= model_auto_advance;
    }
    if (f.pos_y() != 0.0f) {
        r.call(fn::move_keeper_within_box, f.addr());
    }
    // The height is cut to a whole number, so at 0.6 he is still moved within the box above but
    // adds no contact record.
    if (trunc_w(f.pos_y().get()) != 0) {
        append_list_record(r, f, leap_list_word);
    }
    if (model_event(r, f) == animation_end) {
        set_action(r, f, action_keeper_ready);
    }
}

void step_keeper_leap_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_leap_action);
    const match_figure f = r.arg<match_figure>();
    drain_keeper_stamina(r, f);
    switch (f.action_step()) {
    case 0:
        start_leap(r, f);
        break;
    case 1:
        leap_run_up(r, f);
        break;
    default:
        leap_flight(r, f);
        break;
    }
}

// The rise from the ground: the planner may hand over to a block or a new guard mid-animation.
void step_keeper_rise_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_rise_action);
    const match_figure f = r.arg<match_figure>();
    const match_model m = model_of(r, f);
    if (f.action_step() == 0) {
        f.flags_c4() |= c4_keeper_action;
        m.current_frame() = 0.0f;
        m.base_animation() = rise_animation;
        m.flags() &= ~model_auto_advance;
        f.action_step() = 1;
        return;
    }
    if (f.action_step() == 1) {
        // The whole word is saved, and putting it back below also discards other changes made to
        // it by the planner or by a new action's first step.
        const uint16_t kept = f.control_flags();
        f.control_flags() = static_cast<uint16_t>(kept & ~planning_held);
        if (r.call(fn::plan_keeper_reaction, f.addr()) != 0) {
            const uint16_t command = team_of(r, f).keeper_command();
            if (command == 28) {
                set_action(r, f, action_keeper_block);
                f.flags_c0() |= c0_handed_over;
                // The new action's routine is called directly so that its first step runs in this
                // same frame. The hand-over bit is set after set_action and before the call, so
                // the block finds it when choosing its starting frame.
                r.call(fn::step_keeper_block_action, f.addr());
            } else if (command == 5) {
                set_action(r, f, action_keeper_guard);
                f.action_half(0) = guard_phase_again;
                f.flags_c0() |= c0_handed_over;
                r.call(fn::step_keeper_guard_action, f.addr());
            }
        }
        f.control_flags() = kept;
        m.current_frame() += 1.0f;
        // Past frame 12 the animation skips to 85 and the planner is no longer asked. The rest, up
        // to 102, runs at the level speed stored in action_float(4).
        if (m.current_frame() > rise_jump_frame) {
            m.current_frame() = rise_landed_frame;
            f.action_float(4) = keeper_level_speed(r, f);
            f.action_step() = static_cast<uint16_t>(f.action_step() + 1);
        }
        return;
    }
    m.current_frame() += f.action_float(4).get();
    if (m.current_frame() >= rise_last_frame) {
        set_action(r, f, action_stand);
    }
}

// The frame at which a landing animation picks up, by the model's animation number.
float landing_frame(uint32_t animation) {
    struct landing {
        uint16_t animation;
        float frame;
    };
    static constexpr landing frames[] = {{99, 23.0f},  {103, 18.0f}, {289, 37.0f}, {290, 33.0f}, {291, 37.0f},
                                         {292, 40.0f}, {293, 38.0f}, {355, 33.0f}, {358, 37.0f}, {359, 32.0f}};
    for (const landing& l : frames) {
        if (l.animation == animation) {
            return l.frame;
        }
    }
    // An animation without an entry yields 0, so in the air its frame is not advanced, and on
    // landing it is set to 0.
    return 0.0f;
}

void get_keeper_landing_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_keeper_landing_frame);
    const match_figure f = r.arg<match_figure>();
    r.ret(landing_frame(model_of(r, f).base_animation()));
}

// The animation that follows a landing; false when none does.
bool choose_keeper_follow_animation(const routine& r, const match_figure& f) {
    const auto stance = [&](uint32_t animation, int32_t phase) {
        r.call(fn::play_keeper_stance_animation, f.addr(), animation, phase);
        return true;
    };
    const auto animate = [&](uint32_t animation) {
        r.call(fn::set_animation, f.addr(), animation);
        return true;
    };
    switch (model_of(r, f).base_animation()) {
    case 103:
        return stance(451, 9);
    case 98:
        return animate(132);
    case 104:
    case 291:
        return animate(116);
    case 293:
        return stance(455, 0);
    case 299:
        return stance(484, 0);
    case 102:
        return animate(131);
    case 10:
        // Animation 10 turns the keeper half round but has no follow-up, so the caller makes him
        // ready at once.
        f.facing() = f.facing() + pi_f;
        return false;
    default:
        return false;
    }
}

void step_keeper_airborne_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_airborne_action);
    const match_figure f = r.arg<match_figure>();
    const match_model m = model_of(r, f);
    const bool possessor = ball(r).possessor() == f.addr();
    switch (f.action_step()) {
    case 0: {
        const float landing = r.call<float>(fn::get_keeper_landing_frame, f.addr());
        r.call(fn::apply_horizontal_velocity, f.addr());
        if (r.call(fn::apply_vertical_motion_with_gravity, f.addr()) != 0) {
            f.action_step() = 1;
            // Landing sets the frame exactly, even if the flight had overshot it: from 21 a step
            // of 3.5 reaches 24.5, and a landing frame of 23 puts it back.
            m.current_frame() = landing;
        }
        if (landing > m.current_frame()) {
            m.current_frame() += possessor ? 1.5f : 3.5f;
        }
        return;
    }
    case 1: {
        const uint32_t animation = m.base_animation();
        float step = animation == 98 ? 4.5f : 3.5f;
        // The slow step overrides both others, including the 4.5 of animation 98.
        if (possessor || play_phase(r) == after_goal_phase) {
            step = 1.5f;
        }
        m.current_frame() += step;
        r.require_index(animation, ram::cycle_lengths.count, "animation number");
        const int32_t last = int32_t{r.at(ram::cycle_lengths, animation)} - 1;
        if (trunc_w(m.current_frame().get()) >= last) {
            // The frame is held on the last one before the follow-up is chosen. With a cycle
            // length of 40, frame 38 plus 3.5 would be 41.5 and becomes 39.
            m.current_frame() = static_cast<float>(last);
            if (choose_keeper_follow_animation(r, f)) {
                // The next step waits for the follow-up animation to end; without one the keeper
                // is ready straight away.
                f.action_step() = static_cast<uint16_t>(f.action_step() + 1);
            } else {
                set_action(r, f, action_keeper_ready);
            }
        }
        return;
    }
    default:
        if (model_event(r, f) == animation_end) {
            set_action(r, f, action_keeper_ready);
        }
        return;
    }
}

} // namespace

routine_table keeper_jump_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(step_keeper_jump_action),     US_ROUTINE(step_keeper_leap_action),
        US_ROUTINE(step_keeper_block_action),    US_ROUTINE(step_keeper_rise_action),
        US_ROUTINE(step_keeper_airborne_action), US_ROUTINE(get_keeper_landing_frame),
    };
    return {match_control_section, table};
}

} // namespace us::match::keeper
