// Moves of the ball holder outside the table-driven sequence: the held-button moves of action 27
// (an animation by index with its turn and final facing) and the pivot turn, in which the figure
// circles a point ahead of it and draws the ball in; and the slowing of a figure to a stop.
#include "../match_access.hpp"
#include "../motion/motion_access.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/routine.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

constexpr uint32_t animation_ended = 1;
constexpr uint32_t held_move_release = 16;
constexpr uint32_t pivot_release = 46;
constexpr uint16_t direct_control = 0x8; // +0xE6
constexpr uint16_t plain_play = 5;
constexpr uint16_t held_move_action = 27;
constexpr uint16_t pivot_animation = 665;
constexpr uint16_t held_move_follow_up = 617;
constexpr uint16_t first_turning_move = 10;
constexpr float pivot_last_frame = 49.0f;
constexpr float ball_draw_first_frame = 18.0f;
// One thirty-first, the length of the span from frame 18 to frame 49, so the ball's share reaches
// 1 as the figure's turning ends.
constexpr float ball_draw_per_frame = 0.032258064f;
constexpr float stop_step = 0.05f;

// The fields from +0xCC to +0xDC are working storage whose meaning depends on the action: +0xD0 is
// the final facing in a held-button move, but first a figure address and then a coordinate in the
// pivot turn.
mem_ref<float> local_float(const routine& r, const match_figure& f, uint32_t offset) {
    return r.span<float>(f.addr() + offset, 1)[0];
}
using motion::console_cos;
using motion::console_sin;
using motion::model_of;

// Every frame of a holder move: the move frame counter, and the ball locked to its holder.
void count_move_frame(const routine& r, const match_figure& f) {
    // Despite the name, the field counts up during these moves.
    ++f.touch_countdown();
    if (ball(r).holder() == f.addr()) {
        // Written again every frame, and only while this figure holds the ball.
        ball(r).contact_lock() = 3;
    }
}

void slow_figure_to_stop(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slow_figure_to_stop);
    const match_figure f = r.arg<match_figure>();
    const float v = f.speed();
    float slowed = v > 0.0f ? v - stop_step : v + stop_step;
    // A step that crosses zero is cut to exactly 0, so the figure cannot swing back and forth
    // around rest. A speed of 0.03 would become -0.02 and ends at 0; a speed of 0 would become
    // 0.05 and stays at 0.
    if ((v > 0.0f && slowed < 0.0f) || (v <= 0.0f && slowed > 0.0f)) {
        slowed = 0.0f;
    }
    r.call(fn::set_velocity_from_heading, f.addr(), slowed, f.heading().get());
}

void end_held_button_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::end_held_button_move);
    const match_figure f = r.arg<match_figure>();
    if ((f.control_flags() & 0x1) != 0) {
        r.span<uint16_t>(f.team() + 0xF38, 1)[0] = 20;
    }
    // The facing settled at the start of the move is applied only now. run_held_button_move_step
    // stored it at +0xD0.
    f.facing() = local_float(r, f, 0xD0).get();
    set_action(r, f, plain_play);
    if ((ball(r).foul_flags() & 0x106) != 0 && ram::concerned_figure(rdram) == f.addr() && (f.random_bits() & 0x1) != 0) {
        set_action(r, f, held_move_action);
        // Step 2 keeps run_held_button_move_step from starting the move afresh, as step 0 would,
        // or placing the ball and testing for the end, as step 1 does. It then only counts frames.
        f.action_step() = 2;
        r.call(fn::set_animation_past_header, f.addr(), uint32_t{held_move_follow_up});
    }
}

// Step 0 sets the move up once and advances to step 1, which carries the ball along and watches
// for the end.
void run_held_button_move_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_held_button_move_step);
    const match_figure f = r.arg<match_figure>();
    count_move_frame(r, f);
    if (f.action_step() == 1) {
        r.call(fn::place_ball_ahead_of_holder, f.addr(), f.heading().get());
        const uint32_t status = model_of(r, f).status();
        // The release status ends the move early only for a figure without the direct control bit.
        // With the bit set the animation plays to its end.
        if (status == animation_ended || (status == held_move_release && (f.control_flags() & direct_control) == 0)) {
            r.call(fn::end_held_button_move, f.addr());
        }
        return;
    }
    if (f.action_step() != 0) {
        return;
    }
    f.action_step() = 1;
    const int16_t index = figure_s16(r, f, 0xCC);
    // A negative index has to be stopped before the cast to unsigned below turns it into a huge
    // one.
    if (index < 0) {
        r.fatal("figure 0x%08X: held move %d lies before the table\n", f.addr(), index);
    }
    const uint16_t animation = r.at(ram::held_move_animation_table, static_cast<uint32_t>(index));
    r.call(fn::set_animation, f.addr(), uint32_t{animation});
    // A nonzero value at +0xCE adds a half turn, and the angle at +0xD4 is then added on top.
    if (figure_u16(r, f, 0xCE) != 0) {
        f.facing() = f.facing() + pi_f;
    }
    f.facing() = f.facing() + local_float(r, f, 0xD4);
    // Moves 0 to 9 end with the facing they start with and leave the heading alone. From 10 on the
    // heading changes at once, while the facing waits for end_held_button_move.
    if (index < first_turning_move) {
        local_float(r, f, 0xD0) = f.facing().get();
        return;
    }
    // Read after the animation is set, so it reflects the model as it stands for this move.
    const bool mirrored = (model_of(r, f).flags() & 0x10) != 0;
    const double k = mirrored ? ram::held_move_heading_offset_mirrored(rdram) : ram::held_move_heading_offset(rdram);
    const auto heading = static_cast<float>(f.facing() + k);
    f.heading() = heading;
    local_float(r, f, 0xD0) = heading;
    if (ball(r).possessor() == f.addr()) {
        // Measured with the new heading, so it has to follow the heading change.
        r.call(fn::measure_ball_offset_ahead_of_figure, f.addr(), heading);
    }
}

void start_pivot_turn(const routine& r, const match_figure& f) {
    // Has to be read first: the same field is overwritten below with the pivot's z.
    const uint32_t target = r.span<uint32_t>(f.addr() + 0xD0, 1)[0];
    if (target == 0) {
        r.fatal("figure 0x%08X: the pivot turn names no figure\n", f.addr());
    }
    const match_figure t = r.view<match_figure>(target);
    r.call(fn::set_animation, f.addr(), uint32_t{pivot_animation});
    const float p = ram::pivot_distance(r.rdram());
    // The pivot lies p ahead of the figure along its facing. It is stored with the ball's starting
    // place, and both stay fixed for the rest of the turn.
    local_float(r, f, 0xD0) = f.pos_z() + p * console_cos(r, f.facing());
    local_float(r, f, 0xD4) = f.pos_x() + p * console_sin(r, f.facing());
    local_float(r, f, 0xD8) = ball(r).pos_z().get();
    local_float(r, f, 0xDC) = ball(r).pos_x().get();
    // Eight bytes of routine stack receive two floats, the angle and the distance. Only the angle
    // is used here.
    const recomp::StackFrame frame(r.ctx(), 8);
    r.call(fn::get_angle_and_distance_from_position, f.addr(), t.pos_z().get(), t.pos_x().get(), frame.addr());
    const float towards = r.span<float>(frame.addr(), 1)[0];
    // The sign of the angle from the facing to the named figure decides the direction of the turn.
    // It is stored at +0xCC, where step_pivot_turn reads it every frame.
    if (r.call<float>(fn::get_wrapped_angle_difference, f.facing().get(), towards) < 0.0f) {
        figure_s16(r, f, 0xCC) = 1;
    }
    r.call(figure_s16(r, f, 0xCC) != 0 ? fn::set_model_flag_0x10 : fn::clear_model_flag_0x10, f.addr());
    ++f.action_step();
}

void step_pivot_turn(const routine& r, const match_figure& f) {
    uint8_t* rdram = r.rdram();
    const bool mirrored = figure_s16(r, f, 0xCC) != 0;
    const double k = mirrored ? ram::pivot_factor_mirrored(rdram) : ram::pivot_factor(rdram);
    const float a = ram::pivot_turn_step(rdram), b = ram::pivot_ball_offset(rdram);
    // Mirroring flips the sign as well as choosing the factor. The product is formed in double and
    // narrowed once.
    const auto step = static_cast<float>(mirrored ? a * k : -(a * k));
    const auto offset = static_cast<float>(mirrored ? b * k : -(b * k));
    const float frame_now = model_of(r, f).current_frame();
    // From frame 49 on the figure stays put, but the ball is still placed below.
    if (frame_now < pivot_last_frame) {
        // The figure keeps its distance from the pivot, on the far side of it.
        const float p = ram::pivot_distance(rdram);
        f.facing() = f.facing() + step;
        // Adding pi puts the figure behind the pivot, still facing it. With a pivot z of 100, p =
        // 20 and a facing of 0, its z is 80.
        f.pos_z() = local_float(r, f, 0xD0) + p * console_cos(r, f.facing() + pi_f);
        f.pos_x() = local_float(r, f, 0xD4) + p * console_sin(r, f.facing() + pi_f);
        f.rebuild_z() = f.pos_z().get();
        f.rebuild_x() = f.pos_x().get();
    }
    // The ball is drawn from where it lay towards a point ahead of the figure.
    const float q = ram::pivot_ball_reach(rdram);
    const float along = f.facing() + offset;
    const float z = f.pos_z() + q * console_cos(r, along);
    const float x = f.pos_x() + q * console_sin(r, along);
    const recomp::StackFrame pair(r.ctx(), 8);
    r.call(fn::get_angle_and_distance_to_point, local_float(r, f, 0xD8).get(), local_float(r, f, 0xDC).get(), z, x,
           pair.addr());
    const float angle = r.span<float>(pair.addr(), 2)[0];
    const float distance = r.span<float>(pair.addr(), 2)[1];
    // Frame 33.5 gives 15.5 / 31 = 0.5. Before frame 18 the value is negative and is held at 0, so
    // the ball stays where it lay; after frame 49 it is held at 1.
    float share = (frame_now - ball_draw_first_frame) * ball_draw_per_frame;
    share = share < 0.0f ? 0.0f : share > 1.0f ? 1.0f : share;
    const match_ball b_now = ball(r);
    // Computed each frame from the fixed starting place and not from the ball's last position. The
    // target may therefore move with the figure, and the ball still lands exactly on it once the
    // share is 1.
    b_now.pos_z() = local_float(r, f, 0xD8) + share * distance * console_cos(r, angle);
    b_now.pos_x() = local_float(r, f, 0xDC) + share * distance * console_sin(r, angle);
}

void run_ball_pivot_turn(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_ball_pivot_turn);
    const match_figure f = r.arg<match_figure>();
    count_move_frame(r, f);
    if (f.action_step() == 0) {
        start_pivot_turn(r, f);
    } else {
        step_pivot_turn(r, f);
    }
    // Read after the step, so the first frame tests the animation that start_pivot_turn has just
    // set.
    const uint32_t status = model_of(r, f).status();
    if (status == animation_ended || (status == pivot_release && (f.control_flags() & direct_control) == 0)) {
        set_action(r, f, plain_play);
    }
}

} // namespace

routine_table holder_move_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(slow_figure_to_stop),
        US_ROUTINE(end_held_button_move),
        US_ROUTINE(run_held_button_move_step),
        US_ROUTINE(run_ball_pivot_turn),
    };
    return {match_actions_section, table};
}

} // namespace us::match
