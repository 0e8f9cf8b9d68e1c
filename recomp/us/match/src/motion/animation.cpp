// Figure animation: starting animations by id, the model's state set, the model flags 0x8 and
// 0x10, the head look (a sweep from side to side or a look towards the ball, 15 degrees a
// frame), the model transform that follows the figure, and animations placed at a frame.
#include "us_match/routines.hpp"

#include "motion_access.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"

namespace us::match {
namespace {

using namespace motion;

// Id 2 stands in for ids at or beyond the end of the animation table.
constexpr uint16_t fallback_animation = 2;
constexpr uint32_t animation_header_bytes = 16;
constexpr int32_t look_ending_state = 267;
constexpr float look_around_end_distance = 150.0f;
// The counter is raised before it is compared with this value, so a look that starts with the
// counter at 0 turns the head on 60 calls and ends on the 61st.
constexpr uint16_t look_towards_ball_frames = 61;
constexpr uint8_t look_none = 0;
constexpr uint8_t look_sweep_first = 1;
// The last phase has to be odd: it rises from the negative side, and the sweep ends when the
// offset goes above 0.
constexpr uint8_t look_sweep_last = 5;
constexpr uint8_t look_fixed = 8;
constexpr uint32_t orientation_words = 6;

using model_flag_8 = flag_bit<3>;
using keeps_model_flag_8 = flag_bit<1, uint16_t>;
using model_drives_position = flag_bit<6>;

// The animation state a figure's model is in; the state set has one bit for each of them.
int32_t model_state(const match_model& m) { return static_cast<int32_t>(m.base_animation().get()); }

// Shared tail of both ways to start an animation. It takes the data address from the table,
// records the id in the figure, clears the model's status and then starts the script skip bytes
// into the data. The id is not checked here, so callers must pass one below animation_count.
void start_animation(const routine& r, const match_figure& f, uint16_t id, uint32_t skip) {
    const uint32_t data = r.at(ram::animation_table, id);
    const match_model m = model_of(r, f);
    f.animation() = id;
    m.status() = 0;
    r.call(scene3d::fn::start_instance_script, m.addr(), data + skip);
}

void set_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_animation);
    const auto [f, id] = r.args<match_figure, uint16_t>();
    start_animation(r, f, id < ram::animation_count ? id : fallback_animation, 0);
}

// Starts the script 16 bytes into the animation's data instead of at its beginning.
void set_animation_past_header(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_animation_past_header);
    const auto [f, id] = r.args<match_figure, uint16_t>();
    if (id >= ram::animation_count) {
        // The fallback goes through set_animation and so starts at the beginning of its data, with
        // no header skipped.
        r.call(fn::set_animation, f.addr(), fallback_animation);
        return;
    }
    start_animation(r, f, id, animation_header_bytes);
}

// Returns 1 when the state's bit is clear and 0 when it is set, so callers must not read the
// result as membership. State 13, for example, is looked up in byte 1 of the set with entry 5 of
// the mask table.
void is_model_state_bit_clear(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_model_state_bit_clear);
    const match_figure f = r.arg<match_figure>();
    const int32_t state = model_state(model_of(r, f));
    if (state < 0 || static_cast<uint32_t>(state) >= ram::animation_state_count) {
        // A state beyond the set would read past its last byte, so the program stops here instead
        // of returning an answer made from unrelated memory.
        r.fatal("animation state %d lies outside the %u of the state set\n", state, ram::animation_state_count);
    }
    const uint32_t s = static_cast<uint32_t>(state);
    const uint8_t bits = r.at(ram::animation_state_bits, s / 8);
    const uint8_t mask = r.at(ram::bit_masks, s % 8);
    r.ret((bits & mask) == 0 ? 1 : 0);
}

void set_model_flag_8(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_model_flag_8);
    model_of(r, r.arg<match_figure>()).flags() |= model_flag_8::mask;
}

// Leaves the flag alone for the figure that holds the ball and for a figure with bit 1 of flags_e8
// set; for others it is cleared whether or not it was set.
void clear_model_flag_8_unless_holder(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_model_flag_8_unless_holder);
    const match_figure f = r.arg<match_figure>();
    if (ball(r).holder() == f.addr() || keeps_model_flag_8::get(f.flags_e8())) {
        return;
    }
    model_of(r, f).flags() &= ~model_flag_8::mask;
}

// Turns the body's facing plus the head's offset into a horizontal unit vector (-sin a, 0, cos a).
// With both angles 0 the look points along +z. It has to run again after either angle changes,
// since the model keeps the vector and not the angles.
void set_model_look_direction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_model_look_direction);
    const match_figure f = r.arg<match_figure>();
    const match_model m = model_of(r, f);
    const float a = f.facing() + f.head_angle();
    m.look(0) = -console_sin(r, a);
    m.look(1) = 0.0f;
    m.look(2) = console_cos(r, a);
}

// Common start of both looks. The head begins in line with the body, and the vector is rebuilt at
// once so that the model does not show the direction left by an earlier look.
void start_look(const routine& r, uint8_t phase) {
    const match_figure f = r.arg<match_figure>();
    model_of(r, f).flags() |= model_bits::head_turn::mask;
    f.look_state() = phase;
    f.head_angle() = 0.0f;
    r.call(fn::set_model_look_direction, f.addr());
}

void start_look_around(uint8_t* rdram, recomp_context* ctx) {
    start_look(routine(rdram, ctx, fn::start_look_around), look_sweep_first);
}

// Phase 8 lies outside the sweep's range of 1 to 5, so step_look_around_sweep leaves the head
// angle alone but still rebuilds the vector, and the look follows the body as it turns.
void start_fixed_look(uint8_t* rdram, recomp_context* ctx) {
    start_look(routine(rdram, ctx, fn::start_fixed_look), look_fixed);
}

// The look ends with the look vector left as it stands.
void end_look(const routine& r, const match_figure& f) {
    // The head angle is not reset here either; start_look does that when the next look begins.
    f.look_state() = look_none;
    model_of(r, f).flags() &= ~model_bits::head_turn::mask;
}

// One frame of the sweep. From 0 the head rises to 75 degrees in five steps, goes down to -75, up,
// down again, and in phase 5 rises back to the middle. The look is dropped early when the
// opponents' reference distance to the ball is under 150, the model reaches state 267 or the play
// phase is not 0.
void step_look_around_sweep(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_look_around_sweep);
    const match_figure f = r.arg<match_figure>();
    const team_record opponents = r.view<team_record>(team_of(r, f).opponent_team());
    if (opponents.reference_ball_distance() < look_around_end_distance ||
        model_state(model_of(r, f)) == look_ending_state || play_phase(r) != 0) {
        end_look(r, f);
        return;
    }
    // Odd phases sweep one way, even phases back; the offset may pass 70 degrees by a step.
    const uint8_t phase = f.look_state();
    if (phase >= look_sweep_first && phase <= look_sweep_last) {
        const bool rising = phase % 2 == 1;
        const float offset = rising ? f.head_angle() + look_step : f.head_angle() - look_step;
        f.head_angle() = offset;
        // The last phase stops once the head has passed the middle instead of going on to the
        // limit.
        if (phase == look_sweep_last) {
            if (offset > 0.0f) {
                end_look(r, f);
                return;
            }
        } else if (rising ? offset > look_limit : offset < -look_limit) {
            // The offset is not pulled back to the limit: at 75 degrees only the phase changes,
            // and the next call steps back to 60.
            f.look_state() = static_cast<uint8_t>(phase + 1);
        }
    }
    r.call(fn::set_model_look_direction, f.addr());
}

// One frame of the look at the ball. The head moves at most one step towards the wanted offset,
// and the look ends on its frame count, on look_stop, on state 267 or when the play phase is not
// 0. Ending it also clears the counter, so that the next look gets its full length.
void step_look_towards_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_look_towards_ball);
    const match_figure f = r.arg<match_figure>();
    ++f.look_counter();
    const bool goes_on = model_state(model_of(r, f)) != look_ending_state && f.look_stop() == 0 && play_phase(r) == 0 &&
                         f.look_counter() < look_towards_ball_frames;
    if (!goes_on) {
        end_look(r, f);
        f.look_counter() = 0;
        return;
    }
    // The wanted head offset, worked out between the facing and the reverse of ball_bearing. It
    // may lie beyond what the head can reach; the limit is applied after the step.
    const float e = wrapped_difference(r, f.facing(), f.ball_bearing() + pi_f);
    float offset = f.head_angle();
    if (offset < e) {
        offset += look_step;
        // Stops on the wanted offset when less than a step is left: from 30 degrees towards 40,
        // the step gives 45 and is cut to 40. Without this the head would swing back and forth
        // around the target.
        if (offset > e) {
            offset = e;
        }
    } else if (offset > e) {
        offset -= look_step;
        if (offset < e) {
            offset = e;
        }
    }
    // Unlike the sweep, this look holds the head at the limit exactly, for example while the ball
    // is behind the player.
    if (offset > look_limit) {
        offset = look_limit;
    } else if (offset < -look_limit) {
        offset = -look_limit;
    }
    f.head_angle() = offset;
    r.call(fn::set_model_look_direction, f.addr());
}

// Brings the figure and its model into agreement, then builds the model's orientation from the
// facing. Bit 6 of flags_c0 decides which side supplies the position.
void update_object_model_transform(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_object_model_transform);
    const match_figure o = r.arg<match_figure>();
    const match_model m = model_of(r, o);
    if (!model_drives_position::get(o.flags_c0())) {
        m.position(0) = o.pos_x().get();
        m.position(1) = o.pos_y().get();
        m.position(2) = o.pos_z().get();
    } else {
        // Here the animation moves the figure: it takes x and z from the model's root and is held
        // at ground height.
        o.pos_x() = m.root_x().get();
        o.pos_y() = 0.0f;
        o.pos_z() = m.root_z().get();
    }
    // Whole turns at a time, as the game does; a facing too large for a turn to change it would
    // never come back, so it ends the program instead of hanging it.
    float facing = o.facing();
    // Negative facings are raised and large ones lowered until the value lies from 0 to one full
    // turn. A facing of -0.5 becomes about 5.78, while exactly one full turn is left as it is.
    while (facing < 0.0f) {
        const float raised = facing + two_pi_f;
        if (raised == facing) {
            r.fatal("facing %g cannot be brought within a turn\n", static_cast<double>(facing));
        }
        facing = raised;
    }
    while (facing > two_pi_f) {
        const float lowered = facing - two_pi_f;
        if (lowered == facing) {
            r.fatal("facing %g cannot be brought within a turn\n", static_cast<double>(facing));
        }
        facing = lowered;
    }
    // The reduced value is stored back, so later readers of the facing see it within a turn too.
    o.facing() = facing;
    const float degrees = static_cast<float>(static_cast<double>(facing) * ram::degrees_per_radian(rdram));
    // Only the middle angle is used, so the model turns about the vertical axis and never leans.
    r.call(scene3d::fn::make_rotation_axes_degrees, 0.0f, degrees, 0.0f, m.orientation(0).addr(),
           m.orientation(1).addr(), m.orientation(2).addr(), m.orientation(3).addr(), m.orientation(4).addr(),
           m.orientation(5).addr());
}

void set_model_flag_0x10(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_model_flag_0x10);
    model_of(r, r.arg<match_figure>()).flags() |= model_bits::mirrored::mask;
}

void clear_model_flag_0x10(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_model_flag_0x10);
    model_of(r, r.arg<match_figure>()).flags() &= ~model_bits::mirrored::mask;
}

// Flips the bit, so two calls in a row leave the model as it was.
void toggle_model_flag_0x10(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::toggle_model_flag_0x10);
    model_of(r, r.arg<match_figure>()).flags() ^= model_bits::mirrored::mask;
}

void record_model_flag_0x10(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_model_flag_0x10);
    // Stores 1 or 0 and not the raw bit value 0x10.
    ram::mirror_flag_copy(rdram) = model_bits::mirrored::get(model_of(r, r.arg<match_figure>()).flags()) ? 1 : 0;
}

// The animation state a figure names: word +0x04 is the position in 16.16 frames.
struct animation_state : record_view<animation_state> {
    static constexpr uint32_t size = 8;
    using record_view::record_view;

    mem_ref<uint32_t> position() const { return field<uint32_t, 0x04>(); }
};

// Places the held animation at a whole frame by writing the position and then starting it. Frame
// 12 is stored as 0x000C0000; a negative frame counts as 0, and only the low 16 bits of a frame
// number survive the shift.
void set_animation_at_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_animation_at_frame);
    const auto [f, frame] = r.args<match_figure, int32_t>();
    const uint32_t n = frame < 0 ? 0u : static_cast<uint32_t>(frame);
    r.view<animation_state>(f.animation_buffer()).position() = n << 16;
    // An id outside the table is still caught, because set_animation replaces it with the
    // fallback.
    r.call(fn::set_animation, f.addr(), f.held_animation().get());
}

// Picks the frame from which the animation reaches end at the arrival time. The rate is frames per
// time step in 16.16 form: with now 100, arrival 110, a rate of 0x8000 (half a frame) and end 20,
// the result is 20 - 5 = 15. The frame used is also returned.
void sync_animation_to_arrival(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sync_animation_to_arrival);
    const auto [f, now, end, arrival, rate] = r.args<uint32_t, int32_t, int32_t, int32_t, int32_t>();
    const float per_step = static_cast<float>(rate) / 65536.0f;
    // Subtracting as unsigned makes an overflow wrap instead of being undefined; the result is
    // negative while the arrival is still ahead.
    const int32_t behind = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(arrival));
    int32_t n = static_cast<int32_t>(static_cast<uint32_t>(trunc_w(static_cast<float>(behind) * per_step)) +
                                     static_cast<uint32_t>(end));
    // At or after the arrival the last frame before end is used. The test against 0 has to come
    // second: an end of 0 gives -1 here, which then becomes 0.
    if (n >= end) {
        n = static_cast<int32_t>(static_cast<uint32_t>(end) - 1);
    }
    if (n < 0) {
        n = 0;
    }
    r.call(fn::set_animation_at_frame, f, n);
    r.ret(n);
}

} // namespace

// The routines above have internal linkage, so this table is how the rest of the program reaches
// them; a new routine needs an entry here.
routine_table animation_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_animation),
        US_ROUTINE(set_animation_past_header),
        US_ROUTINE(is_model_state_bit_clear),
        US_ROUTINE(set_model_flag_8),
        US_ROUTINE(clear_model_flag_8_unless_holder),
        US_ROUTINE(set_model_look_direction),
        US_ROUTINE(start_look_around),
        US_ROUTINE(start_fixed_look),
        US_ROUTINE(step_look_around_sweep),
        US_ROUTINE(step_look_towards_ball),
        US_ROUTINE(update_object_model_transform),
        US_ROUTINE(set_model_flag_0x10),
        US_ROUTINE(clear_model_flag_0x10),
        US_ROUTINE(toggle_model_flag_0x10),
        US_ROUTINE(record_model_flag_0x10),
        US_ROUTINE(set_animation_at_frame),
        US_ROUTINE(sync_animation_to_arrival),
    };
    return {match_motion_section, table};
}

} // namespace us::match
