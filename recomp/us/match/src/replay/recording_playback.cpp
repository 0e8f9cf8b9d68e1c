// The match logic's part of playing a recorded frame: the ball back where the frame has it, the
// fading trail images along its path while a goal is replayed, the line marker, the five
// controller markers at their figures, and the frame handed on to the effect pool.
#include "us_match/routines.hpp"

#include "../ball/ball_access.hpp"
#include "replay_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/scene_object.hpp"

namespace us::match {
namespace {

using replay::recording_frame;
using replay::replay_control;

// These four globals live at fixed addresses in game memory and carry the last played frame and
// its ball position from one call of replay_recording_frame to the next.
constexpr global<uint32_t> previous_frame{0x802706EC};
constexpr global<float> previous_ball_x{0x802706E4};
constexpr global<float> previous_ball_y{0x802706E8};
constexpr global<float> previous_ball_z{0x802706E0};

// While this flag is set, a replayed frame moves only the ball; trail, markers and effects are
// left alone.
constexpr uint32_t markers_frozen = 0x4000;
constexpr uint32_t b_line_marker = 0x200;
constexpr uint32_t marker_at_second_point = 0x2;
constexpr uint8_t goal_phase = 10;
constexpr uint8_t line_phase = 8;
constexpr uint8_t single_image_kick = 11;
constexpr float sixteenth = 0.0625f;
// 360 / 256: a full turn fits one byte, so a stored angle of 64 becomes 90 degrees.
constexpr float turn_256ths_to_degrees = 1.40625f;

// Continues the frame played last: the next record, or the first of the ring after a wrap.
bool continues(uint32_t frame, uint32_t previous) {
    // Unsigned subtraction cast to signed gives the distance in bytes for steps in either
    // direction.
    const int32_t d = static_cast<int32_t>(frame - previous);
    const auto step = static_cast<int32_t>(recording_frame::size);
    // One record on is +688. A jump from the last of 68 records to the first is -46096 and is
    // accepted because it lands on ring_addr. The same frame again (0) and a single step back
    // (-688), even onto the first record, are refused.
    return d == step || (d != -step && d != 0 && frame == replay_control::ring_addr);
}

// Needs the ball already at its new place while the previous_ball globals still hold the old one,
// since the trail spans the gap between them.
void lay_trail_images(const routine& r, const match_ball& ball) {
    uint8_t* rdram = r.rdram();
    if (ball_flight::ball_ram::seen_kick_type(rdram) == single_image_kick) {
        r.call(fn::spawn_trail_image, previous_ball_x(rdram).get(), previous_ball_y(rdram).get(),
               previous_ball_z(rdram).get(), 19);
        return;
    }
    const float step_x = (ball.pos_x() - previous_ball_x(rdram)) * 0.2f;
    const float step_y = (ball.pos_y() - previous_ball_y(rdram)) * 0.2f;
    const float step_z = (ball.pos_z() - previous_ball_z(rdram)) * 0.2f;
    // Five images start at the old position and stop one fifth short of the new one: from x = 0 to
    // 10 they lie at 0, 2, 4, 6 and 8. The last gets 19, the same count as the single image above.
    // The loop advances the globals themselves, and the caller then overwrites them with the exact
    // ball position.
    for (int32_t count = 15; count <= 19; count++) {
        r.call(fn::spawn_trail_image, previous_ball_x(rdram).get(), previous_ball_y(rdram).get(),
               previous_ball_z(rdram).get(), count);
        previous_ball_x(rdram) = previous_ball_x(rdram) + step_x;
        previous_ball_y(rdram) = previous_ball_y(rdram) + step_y;
        previous_ball_z(rdram) = previous_ball_z(rdram) + step_z;
    }
}

void place_markers(const routine& r, const recording_frame& f) {
    uint8_t* rdram = r.rdram();
    // Cleared once per frame and set again below if at least one marker uses the model's root, so
    // the flag does not linger from an earlier frame.
    scene3d::ram::instance_control(rdram) &= ~marker_at_second_point;
    for (uint32_t k = 0; k < recording_frame::markers; k++) {
        const control_record c = r.at(::us::ram::control_records, k);
        // A control record with no marker object is skipped, and its replay_panel_figures entry
        // keeps its old value.
        if (c.ground_marker() == 0) {
            continue;
        }
        const auto marker = r.view<scene_object>(c.ground_marker());
        const uint8_t side = f.marker_side(k);
        const uint8_t id = f.marker_figure(k);
        // The top bit of each byte is a separate flag and must be masked off first. Side 0x81 with
        // figure 0x83 means figure 3 of side 1, with both flags set.
        const uint32_t index = (side & 0x7Fu) * figures_per_side + (id & 0x7Fu);
        // The bytes come from the recording, so the index is checked before a figure record is
        // addressed with it.
        if (index >= match_figure_count) {
            r.fatal("marker %u names figure %u past the %u figure records\n", k, index, match_figure_count);
        }
        const match_figure figure = r.at(::us::ram::match_figures, index);
        const auto model = r.view<match_model>(figure.model());
        marker.word_64_float() = static_cast<float>(f.marker_angle(k).get()) * turn_256ths_to_degrees;
        marker.y() = 0.6f;
        // The figure byte's top bit chooses the point the marker stands at: the model's root, or
        // otherwise its position. Height is 0.6 in both cases.
        if ((id & 0x80) != 0) {
            marker.x() = model.root_x().get();
            marker.z() = model.root_z().get();
            scene3d::ram::instance_control(rdram) |= marker_at_second_point;
        } else {
            marker.x() = model.position(0).get();
            marker.z() = model.position(2).get();
        }
        r.at(ram::replay_panel_figures, k) = figure.addr();
        // The side byte's top bit picks which of two floats in the control record is copied to the
        // marker.
        const float width = load<float>(rdram, c.addr() + ((side & 0x80) != 0 ? 0x28 : 0x2C));
        store<float>(rdram, marker.addr() + 0x24, width);
    }
}

// Restores the ball first, because the trail, the saved position and the later steps all work from
// it. The order after that matters too: the trail reads the previous frame's globals before they
// are replaced.
void replay_recording_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::replay_recording_frame);
    const recording_frame f = r.arg<recording_frame>();
    const auto point = r.view<scene_object>(scene3d::ram::ball_object(rdram));
    const auto ball = r.view<match_ball>(::us::ram::ball_addr);
    // Recorded coordinates are whole sixteenths, so a stored 40 becomes 2.5.
    point.x() = static_cast<float>(f.ball_point(0).get()) * sixteenth;
    point.y() = static_cast<float>(f.ball_point(1).get()) * sixteenth;
    point.z() = static_cast<float>(f.ball_point(2).get()) * sixteenth;
    ball.pos_x() = point.x().get();
    ball.pos_y() = point.y().get();
    ball.pos_z() = point.z().get();
    ball.spin_frame() = f.spin_frame().get();
    ball.spin_q() = static_cast<float>(f.spin_q().get()) * sixteenth;
    ball.spin_p() = static_cast<float>(f.spin_p().get()) * sixteenth;
    // Returning here also leaves the previous_frame and previous_ball globals untouched, so the
    // next frame played without the flag is compared with the last one that got past this point.
    if ((ram::match_state_flags(rdram) & markers_frozen) != 0) {
        return;
    }
    // New images need an unbroken step forward, no own goal, the goal phase, and a recorded
    // possession value equal to the one seen. Otherwise a trail would be drawn across a jump in
    // the recording.
    if (continues(f.addr(), previous_frame(rdram)) && ram::own_goal_flag(rdram) == 0 &&
        kernel::ram::match_scene_mode(rdram) == goal_phase &&
        f.possession_value() == ball_flight::ball_ram::seen_possession(rdram)) {
        lay_trail_images(r, ball);
    }
    // Runs whether or not images were just laid, so those laid earlier are still updated.
    r.call(fn::update_trail_images);
    // Saved only after the trail is laid; done earlier, the frame would be compared with itself
    // and the trail would have no length.
    previous_frame(rdram) = f.addr();
    previous_ball_x(rdram) = ball.pos_x().get();
    previous_ball_y(rdram) = ball.pos_y().get();
    previous_ball_z(rdram) = ball.pos_z().get();
    if (kernel::ram::match_scene_mode(rdram) == line_phase && (ram::match_state_flags_b(rdram) & b_line_marker) != 0) {
        r.call(fn::replay_line_marker, f.addr());
    }
    place_markers(r, f);
    r.call(fn::replay_pooled_effects, f.addr());
}

void get_value_4095(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_value_4095);
    r.ret(4095);
}

} // namespace

routine_table recording_playback_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(replay_recording_frame),
        US_ROUTINE(get_value_4095),
    };
    return {match_actions_section, table};
}

} // namespace us::match
