// Per-frame movement of the match's figures: velocity into position, the fall back to the
// ground, speed driven by a curve keyed by the animation frame, and the ball kept at the feet
// of the figure that holds it.
#include "us_match/routines.hpp"

#include <cmath>

#include "motion_access.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/numbers.hpp"

namespace us::match {
namespace {

using namespace motion;

// Taken from the vertical velocity on each call, so falling speed grows by this amount per frame.
constexpr float fall_per_frame = 0.3125f;
constexpr float carry_distance = 5.0f;
// Replaces a key difference of 0 as divisor. That can happen only for the first two records, since
// in later pairs the first key is already known to lie below the position sought.
constexpr float same_key_divisor = 0.0001f;
constexpr float moved_threshold = 0.001f;
// A curve carries no length; no curve of the game needs more records than this.
constexpr uint32_t curve_record_limit = 256;

// One record of a keyed curve: {byte key, 3 bytes not used, f32 value}.
struct curve_record : record_view<curve_record> {
    static constexpr uint32_t size = 8;
    using record_view::record_view;

    mem_ref<uint8_t> key() const { return field<uint8_t, 0x00>(); }
    mem_ref<float> value() const { return field<float, 0x04>(); }
};

// Adds one frame's velocity to x and z, so a second call in the same frame moves the figure twice.
// Height is left to apply_vertical_motion_with_gravity.
void apply_horizontal_velocity(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_horizontal_velocity);
    const match_figure f = r.arg<match_figure>();
    f.pos_x() = f.pos_x() + f.vel_x();
    f.pos_z() = f.pos_z() + f.vel_z();
}

// Moves the figure by the velocity it had on entry and lowers that velocity afterwards. From
// height 1 with velocity 0.5 it goes to 1.5 and keeps 0.1875. Returns 1 when the figure is on the
// ground and 0 while it is in the air.
void apply_vertical_motion_with_gravity(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_vertical_motion_with_gravity);
    const match_figure f = r.arg<match_figure>();
    const float vy = f.vel_y();
    const float height = f.pos_y() + vy;
    // The velocity keeps falling on the ground too: whoever lands the figure resets it.
    f.vel_y() = vy - fall_per_frame;
    // Height 0 counts as ground, so a figure standing still also gets 1.
    if (height <= 0.0f) {
        f.pos_y() = 0.0f;
        r.ret(1);
        return;
    }
    f.pos_y() = height;
    r.ret(0);
}

// Reads a curve's value at a frame position. Keys count from 1 and positions from 0, hence the
// added 1. With keys 1 and 5 holding 2.0 and 4.0, position 2 becomes 3 and gives 2 + 2 * 2 / 4 =
// 3.
void interpolate_keyed_curve(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::interpolate_keyed_curve);
    const auto [curve, position] = r.args<uint32_t, float>();
    const float q = position + 1.0f;
    const auto record = [&, curve = curve](uint32_t i) { return r.view<curve_record>(curve + i * curve_record::size); };
    // Position 0 and below take the first record's value, whatever its key is.
    if (q <= 1.0f) {
        r.ret(record(0).value().get());
        return;
    }
    // The scan ends at the first key that reaches q; past the last ascending key (or the record
    // limit) the last record's value holds.
    for (uint32_t k = 1; k < curve_record_limit; k++) {
        const curve_record before = record(k - 1);
        const curve_record here = record(k);
        const float key_j = static_cast<float>(before.key().get());
        const float key_k = static_cast<float>(here.key().get());
        // A key lower than the one before it marks the end of the curve. This test must precede
        // the next one, or data behind the curve could be used as a record.
        if (key_k < key_j) {
            r.ret(before.value().get());
            return;
        }
        if (key_k >= q) {
            const float value_j = before.value();
            const float value_k = here.value();
            const float divisor = key_k > key_j ? key_k - key_j : same_key_divisor;
            r.ret(value_j + (q - key_j) * (value_k - value_j) / divisor);
            return;
        }
    }
    r.ret(record(curve_record_limit - 1).value().get());
}

// One frame of movement at a speed read from the curve at the model's current frame, times scale.
// The velocity has to be set before it is applied, or the figure would move by the previous
// frame's velocity.
void move_along_curve(const routine& r, uint32_t figure, uint32_t curve, float heading, float scale) {
    const match_figure f = r.view<match_figure>(figure);
    const float frame = model_of(r, f).current_frame();
    const float speed = r.call<float>(fn::interpolate_keyed_curve, curve, frame) * scale;
    r.call(fn::set_velocity_from_heading, figure, speed, heading);
    r.call(fn::apply_horizontal_velocity, figure);
}

void move_by_animation_curve(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_by_animation_curve);
    const auto [figure, curve, heading, scale] = r.args<uint32_t, uint32_t, float, float>();
    move_along_curve(r, figure, curve, heading, scale);
}

// Moves at a right angle to the heading. A mirrored model steps to the other side, so the quarter
// turn changes sign: heading 0 becomes -pi/2 when mirrored and +pi/2 when not.
void move_sideways_by_animation_curve(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_sideways_by_animation_curve);
    const auto [figure, curve, heading, scale] = r.args<uint32_t, uint32_t, float, float>();
    const bool mirrored = model_bits::mirrored::get(model_of(r, r.view<match_figure>(figure)).flags());
    move_along_curve(r, figure, curve, mirrored ? heading - half_pi_f : heading + half_pi_f, scale);
}

// Derives the ball's direction and distance travelled from its reference point and its present
// place, so it must run after the ball has been moved.
void update_ball_direction_from_reference(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_ball_direction_from_reference);
    const match_ball b = ball(r);
    // Room for two floats on the console's stack, where the called routine leaves its results; the
    // distance is read from the second one.
    const recomp::StackFrame frame(ctx, 2 * sizeof(float));
    const float angle = r.call<float>(fn::get_angle_and_distance_to_point, b.reference_z().get(), b.reference_x().get(),
                                      b.pos_z().get(), b.pos_x().get(), frame.addr());
    const float distance = r.span<float>(frame.addr(), 2)[1];
    // For a move of 0.001 or less the old direction is kept, because an angle taken from so short
    // a line would mean nothing.
    if (distance > moved_threshold) {
        b.direction() = angle;
        // Stored in hundredths with the rest cut off: 1.25 becomes 125. A signed halfword holds
        // distances up to 327.67.
        b.reference_distance() = static_cast<int16_t>(trunc_w(distance * 100.0f));
    } else {
        b.reference_distance() = 0;
    }
    b.half_dc() = 0;
}

// Puts the ball 5 units ahead of its holder and adds what is left of an offset that shrinks by 1
// per call. An offset of 3 adds 2, then 1, then nothing, so the ball glides to its carrying place
// instead of jumping. A figure that is not the holder changes nothing.
void place_ball_ahead_of_holder(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_ball_ahead_of_holder);
    const auto [f, heading] = r.args<match_figure, float>();
    const match_ball b = ball(r);
    if (b.holder() != f.addr()) {
        return;
    }
    b.pos_z() = f.pos_z() + carry_distance * console_cos(r, heading);
    b.pos_x() = f.pos_x() + carry_distance * console_sin(r, heading);
    float length = b.held_offset_distance() - 1.0f;
    // Stops the offset at 0; a negative length would push the ball out on the opposite side.
    if (length < 0.0f) {
        length = 0.0f;
    }
    b.held_offset_distance() = length;
    const float angle = b.held_offset_angle();
    b.pos_z() = b.pos_z() + console_cos(r, angle) * length;
    b.pos_x() = b.pos_x() + console_sin(r, angle) * length;
    // Called last so that it measures the ball's final place, with the offset included.
    r.call(fn::update_ball_direction_from_reference);
}

// Same placement with the distance given by the caller. The held offset is neither added nor
// reduced here, so it is still there for the next call of place_ball_ahead_of_holder.
void place_ball_at_distance_from_holder(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_ball_at_distance_from_holder);
    const auto [f, distance, heading] = r.args<match_figure, float, float>();
    const match_ball b = ball(r);
    if (b.holder() != f.addr()) {
        return;
    }
    b.pos_z() = f.pos_z() + distance * console_cos(r, heading);
    b.pos_x() = f.pos_x() + distance * console_sin(r, heading);
    r.call(fn::update_ball_direction_from_reference);
}

} // namespace

// Routines here call one another through their fn entries, not directly.
routine_table figure_motion_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(apply_horizontal_velocity),        US_ROUTINE(apply_vertical_motion_with_gravity),
        US_ROUTINE(interpolate_keyed_curve),          US_ROUTINE(move_by_animation_curve),
        US_ROUTINE(move_sideways_by_animation_curve), US_ROUTINE(update_ball_direction_from_reference),
        US_ROUTINE(place_ball_ahead_of_holder),       US_ROUTINE(place_ball_at_distance_from_holder),
    };
    return {match_motion_section, table};
}

} // namespace us::match
