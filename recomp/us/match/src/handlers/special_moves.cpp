// A ball holder's special moves and two turning handlers: the drag-back turn away from the
// nearest opponent, moved and turned by the overlay's curves, the feint with its rated playback
// speed, the first-time kick of an arriving ball, the look and turn, and the run out of a turn.
#include <algorithm>
#include <cmath>

#include "../locomotion/locomotion_access.hpp"
#include "handlers_access.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace handlers;

using locomotion::model_of;
using locomotion::start_animation;

// Tested in the feint's ending: while this bit is set, a figure in control state 1 plays its
// animation on instead of stopping at once.
constexpr uint32_t move_asked = 0x40;          // figure +0xC4
constexpr uint32_t turn_asked = 0x8;           // figure +0xC8
constexpr uint16_t ball_move_done = 0x8000;    // figure +0xE6
constexpr uint32_t fixed_drag_back_step = 0x400000; // squad member word +0
// Stop requests compare both bits of this mask with 0x10, so 0x10 alone refuses the stop, while
// 0x00, 0x01 and 0x11 let it through.
constexpr uint32_t stop_bits = 0x11;           // control word +0
constexpr uint32_t stop_without_hold = 0x10;
constexpr uint32_t held_stop = 0x1;
constexpr uint32_t second_press = 0x2000;      // control word +0
constexpr uint32_t ball_played = 0x80000;      // ball flags +0x60
// Contains ball_played plus the top bit. The end of the drag-back clears ball_played alone, so
// this handler leaves the top bit set.
constexpr uint32_t drag_back_played = 0x80080000;
constexpr uint32_t model_step_bit = 0x1;       // model flags
constexpr uint32_t status_ended = 1;
// Passed on each call of the feint handler, and on each drag-back call after the one that sets it
// up.
constexpr float stamina_cost = 521.739f;
// The three angles are 18, 36 and 22.5 degrees.
constexpr float tenth_pi = 0.31415927f;
constexpr float fifth_pi = 0.62831855f;
constexpr float eighth_pi = 0.3926991f;
// Upper bound for the key search: 64 pairs are 128 halfwords. A curve carries no count that the
// search reads.
constexpr uint32_t curve_pairs = 64;

void move(const routine& r, const match_figure& f) { run(r, fn::apply_horizontal_velocity, f); }
void spend_stamina(const routine& r, const match_figure& f) { r.call(fn::drain_player_stamina, f.addr(), stamina_cost); }

// The drag-back of base 459 or 460: its curves, kick frame, frame step base and first frame.
struct drag_back {
    uint16_t base;
    // Addresses of movement curves, not values; they are kept in the action parameters so that
    // later frames need not choose again.
    uint32_t forward, sideways;
    int16_t kick_frame;
    float step_base, first_frame;
};

// Runs once per drag-back, while the action step is 0. It chooses the variant and leaves
// everything later frames need in the figure: the kick frame in half 0, the frame step in float 2
// and the two curve addresses in parameters 3 and 4. Float 1, the angle to turn to, must already
// be set, because it is only read here.
void start_drag_back(const routine& r, const match_figure& f) {
    f.action_step() = 1;
    const float rating = kick_rating(r, f);
    const team_record opponents = r.view<team_record>(team_of(r, f).opponent_team());
    const match_figure o = r.view<match_figure>(
        r.call(fn::find_nearest_available_player, opponents.addr(), f.pos_z().get(), f.pos_x().get()));
    // Eight bytes of guest stack for the callee's two floats. The angle comes back as the return
    // value, and the distance is read from the second float.
    const recomp::StackFrame frame(r.ctx(), 8);
    const float a = r.call<float>(fn::get_angle_and_distance_to_point, f.pos_z().get(), f.pos_x().get(), o.pos_z().get(),
                                  o.pos_x().get(), frame.addr());
    const float d = r.span<float>(frame.addr(), 2)[1];
    // Measures the opponent's bearing against the reverse of float 1. An opponent exactly along
    // float 1 gives a magnitude of pi, one exactly opposite gives 0.
    const float t = locomotion::wrapped_difference(r, f.action_float(1) + pi_f, a);
    const auto m = static_cast<double>(std::fabs(t));
    // The near threshold counts only with the opponent more than 30 away, and exactly 30 fails.
    // The far threshold is enough at any distance.
    const bool away = (m > ram::drag_back_near_turn(r.rdram()) && d > 30.0f) || m > ram::drag_back_far_turn(r.rdram());
    const drag_back b = away ? drag_back{459, ram::drag_back_459_forward, ram::drag_back_459_sideways, 30,
                                         ram::drag_back_459_step(r.rdram()), 0.0f}
                             : drag_back{460, ram::drag_back_460_forward, ram::drag_back_460_sideways, 28,
                                         ram::drag_back_460_step(r.rdram()), 1.0f};
    const match_model model = model_of(r, f);
    model.base_animation() = b.base;
    f.action_params(3) = b.forward;
    f.action_params(4) = b.sideways;
    f.action_half(0) = b.kick_frame;
    // A member with the squad bit plays at the base step. For others the rating shifts it: 0.4 /
    // 0.003809524 is 105, so rating 105 gives the base step, 84 gives 0.08 less and 0 gives 0.4
    // less.
    f.action_float(2) = has_flag(r.view<team_player>(f.player()).skill_flags(), fixed_drag_back_step)
                            ? b.step_base
                            : b.step_base - 0.4f + rating * 0.003809524f;
    model.current_frame() = b.first_frame;
    // The side chosen here also decides the sign of the turn, since turn_by_animation_curve
    // negates its value on a mirrored model.
    locomotion::mirror_when(r, f, t > 0.0f);
    model.flags() &= ~model_step_bit;
}

// The first call only sets up; movement, stamina and playback begin with the second. Each later
// call advances the frame by float 2, moves along the curves, plays the ball once past the kick
// frame and hands over to the dribble past frame 43.
void run_drag_back_turn_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_drag_back_turn_handler);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() == 0) {
        start_drag_back(r, f);
        return;
    }
    spend_stamina(r, f);
    run(r, fn::collect_control_requests, f);
    const match_model m = model_of(r, f);
    // Facing is steered towards float 1 only in the first part of the animation, judged by the
    // frame before this call's advance.
    if (m.current_frame() < 15.0f) {
        r.call(fn::turn_angle_towards, f.action_float(1).get(), fifth_pi, f.facing().addr());
    }
    const match_ball b = ball(r);
    if (b.last_touch() == f.addr()) {
        f.touch_countdown() = 1;
    }
    // One step drives both the playback and the two curve movements, so a faster animation covers
    // its path correspondingly faster. Changing it in one place only would separate the feet from
    // the ground travelled.
    const float step = f.action_float(2);
    m.current_frame() = m.current_frame() + step;
    r.call(fn::move_by_animation_curve, f.addr(), f.action_params(3).get(), f.facing().get(), step);
    r.call(fn::move_sideways_by_animation_curve, f.addr(), f.action_params(4).get(), f.facing().get(), step);
    run(r, fn::set_model_flag_8, f);
    run(r, fn::clear_model_flag_8_unless_holder, f);
    // The test is strict: variant 459, with kick frame 30, plays the ball on the first frame above
    // 30. The done bit is set even when the figure no longer holds the ball, so the launch is
    // considered only once per move.
    if (m.current_frame() > static_cast<float>(f.action_half(0)) && !has_flag(f.control_flags(), ball_move_done)) {
        f.control_flags() |= ball_move_done;
        if (b.holder() == f.addr()) {
            // Adding pi sends the ball behind the figure, the way the figure will face after the
            // half turn at the end.
            r.call(fn::launch_ball_low_type_14, f.addr(), f.facing() + pi_f, 1.0f, 1.0f);
            b.flags_a() |= drag_back_played;
            // The speed is parked in the ball record until the ending reads it back as the
            // figure's running speed.
            b.run_on_speed() = r.call<float>(fn::interpolate_by_rating, f.addr(), 3.3333f, 1.6666f);
        }
    }
    if (m.current_frame() > 43.0f) {
        // The half turn must come first, because heading and target angle are copied from the new
        // facing.
        f.facing() = f.facing() + pi_f;
        f.heading() = f.facing().get();
        f.target_angle() = f.facing().get();
        f.speed() = b.run_on_speed().get();
        b.flags_a() &= ~ball_played;
        run(r, fn::resume_dribble_with_requests, f);
        // Checked after the resume call, so it sees the action that call left in place.
        if (f.action_id() == 6) {
            r.call(fn::toggle_model_flag_0x10, f.addr());
        }
    }
}

// Treats the curve as pairs of frame and value and interpolates linearly between the keys around
// the current frame. With keys (0, 0) and (10, 20), frame 5 gives 10, which is then scaled. The
// result is added to facing, so a curve value is a turn per call, not an absolute angle.
void turn_by_animation_curve(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::turn_by_animation_curve);
    const auto [f, curve] = r.args<match_figure, uint32_t>();
    const match_model m = model_of(r, f);
    const float frame = m.current_frame();
    const mem_span<int16_t> pairs = r.span<int16_t>(curve, 2 * curve_pairs);
    // The search starts from an implied key (0, 0), which serves as the left neighbour when the
    // first key already reaches the frame.
    float k0 = 0.0f;
    float y0 = 0.0f;
    for (uint32_t i = 0; i < curve_pairs; i++) {
        const float k1 = static_cast<float>(pairs[2 * i].get());
        const float y1 = static_cast<float>(pairs[2 * i + 1].get());
        if (k1 >= frame) {
            // The floor of 0.0001 prevents a division by zero when two keys share a frame, or when
            // the first key is at 0 and so is the current frame; in that last case the result is
            // 0.
            auto v = static_cast<float>(static_cast<double>((y1 - y0) * (frame - k0) / std::max(0.0001f, k1 - k0) + y0) *
                                        ram::curve_turn_scale(rdram));
            if ((m.flags() & model_bits::mirrored::mask) != 0) {
                v = -v;
            }
            f.facing() = f.facing() + v;
            return;
        }
        k0 = k1;
        y0 = y1;
    }
    // Reached when all 64 keys lie below the current frame; there is no extrapolation past the
    // last key.
    r.fatal("curve 0x%08X has no key at or above frame %g\n", curve, static_cast<double>(frame));
}

// Returns 1 after turning the figure by its variant's curve, and 0 with facing untouched when the
// base animation is not a drag-back.
void turn_during_drag_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::turn_during_drag_back);
    const match_figure f = r.arg<match_figure>();
    const uint32_t base = model_of(r, f).base_animation();
    if (base != 459 && base != 460) {
        r.ret(0);
        return;
    }
    r.call(fn::turn_by_animation_curve, f.addr(), base == 460 ? ram::drag_back_460_turn.addr : ram::drag_back_459_turn.addr);
    r.ret(1);
}

// Copies the eight-word animation record into the figure's own buffer and changes the speed there,
// so the shared table entry keeps its speed for other figures.
void start_scaled_speed_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_scaled_speed_animation);
    const auto [f, id, factor] = r.args<match_figure, uint16_t, float>();
    const uint32_t source = r.at(ram::animation_table, id);
    const mem_span<uint32_t> from = r.span<uint32_t>(source, 8);
    const mem_span<uint32_t> to = r.span<uint32_t>(f.animation_buffer(), 8);
    for (uint32_t i = 0; i < 8; i++) {
        to[i] = from[i].get();
    }
    const int32_t above = std::max(0, static_cast<int32_t>(r.view<team_player>(f.player()).byte(0x27)) - 79);
    // Each point above 79 adds the factor, but the result never falls below 1.2. With factor 0.02,
    // a byte of 99 gives 1.4, while 85 would give 1.12 and is raised to 1.2.
    const float q = std::max(1.2f, 1.0f + static_cast<float>(above) * factor);
    // Word 3 holds the speed in 16.16 fixed point, cut rather than rounded: 1.4 becomes 91750.
    to[3] = static_cast<uint32_t>(trunc_w(q * 65536.0f));
    r.call(fn::set_animation, f.addr(), uint32_t{f.held_animation()});
}

// The feint's stop request.
bool stop_requested(const routine& r, const match_figure& f) {
    // Control state 1 is judged by the stick, which must be under 30, together with the stop bits;
    // other states need only the held bit.
    if (r.call(fn::check_player_control_state, f.addr()) == 1) {
        const control_record k = control_of(r, f);
        return k.stick_magnitude() < 30.0f && (k.flags() & stop_bits) != stop_without_hold;
    }
    return has_flag(control_of(r, f).flags(), held_stop);
}

// Decides whether the feint is over, and leaves for action 5 if so. A nonzero half 2 waits for one
// animation end; otherwise a figure in control state 1 with no move asked leaves at once, and the
// rest may play the animation twice.
void end_feint_frame(const routine& r, const match_figure& f) {
    const match_model m = model_of(r, f);
    if (f.action_half(2) != 0) {
        if (m.status() == status_ended) {
            set_action(r, f, 5);
        }
        return;
    }
    if (r.call(fn::check_player_control_state, f.addr()) == 1 && !has_flag(f.flags_c4(), move_asked)) {
        run(r, fn::clear_control_counters, f);
        set_action(r, f, 5);
        return;
    }
    if (m.status() != status_ended) {
        return;
    }
    // Counts finished passes. From 0, the first end makes it 1 and clears the status so that
    // playback goes on; the second makes it 2 and ends the feint.
    f.action_half(1) = static_cast<int16_t>(f.action_half(1) + 1);
    if (f.action_half(1) > 1) {
        run(r, fn::clear_control_counters, f);
        set_action(r, f, 5);
    } else {
        m.status() = 0;
    }
}

// The first call picks the animation and moves once. Later calls place the ball and move, then
// either let end_feint_frame judge the ending or, when a turn is asked, pass to
// choose_ball_control_action.
void run_feint_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_feint_handler);
    const match_figure f = r.arg<match_figure>();
    spend_stamina(r, f);
    if (f.action_step() == 0) {
        f.action_step() = 1;
        // The starting ball distance is kept so that the moving feint can draw the ball in
        // gradually instead of snapping it to a fixed place.
        f.action_float(3) = f.ball_distance().get();
        if (f.action_half(2) != 0) {
            start_animation(r, f, 367);
            f.flags_c8() |= turn_asked;
        } else if (f.speed() != 0.0f) {
            // The mirror is cleared first because it is set again only when the trait picks side
            // 1; an old mirror would otherwise remain.
            locomotion::clear_mirror(r, f);
            const uint32_t k = r.call(scene3d::fn::get_random_below, 5u);
            r.call(fn::start_scaled_speed_animation, f.addr(), uint32_t{ram::feint_animations(rdram, k, "run_feint_handler")},
                   0.02f);
            if (r.call(fn::pick_side_from_player_trait_broad, f.addr()) == 1) {
                locomotion::set_mirror(r, f);
            }
        } else {
            start_animation(r, f, 148);
        }
        move(r, f);
        return;
    }
    if (has_flag(control_of(r, f).flags(), second_press)) {
        f.flags_c8() |= turn_asked;
    }
    const bool stop = stop_requested(r, f);
    if (f.speed() != 0.0f) {
        // Shrinks by 0.5 a frame until it is no longer above 4: 5.2 goes to 4.7, 4.2 and 3.7, then
        // stays.
        if (f.action_float(3) > 4.0f) {
            f.action_float(3) = f.action_float(3) - 0.5f;
        }
        r.call(fn::place_ball_at_distance_from_holder, f.addr(), f.action_float(3).get(), f.facing().get());
        // Slowing stops at 1.3 or just below, so it never brings the speed to 0 and into the
        // standing branch.
        if (f.speed() > 1.3f) {
            f.speed() = f.speed() - 0.1f;
        }
        move_along(r, f, f.facing());
        // A stop request also marks the turn, but this frame goes to the ending check and not to
        // the choice of a new action.
        if (stop) {
            f.flags_c8() |= turn_asked;
            end_feint_frame(r, f);
            return;
        }
        // Float 2 is the reference angle and is only read here; a target more than 22.5 degrees
        // from it asks for a turn.
        if (locomotion::abs_difference(r, f.action_float(2), f.target_angle()) > eighth_pi) {
            f.flags_c8() |= turn_asked;
        }
    } else {
        r.call(fn::place_ball_ahead_of_holder, f.addr(), f.facing().get());
        if (stop) {
            f.flags_c8() |= turn_asked;
            end_feint_frame(r, f);
            return;
        }
    }
    // The bit stays in the figure's flags, so a request raised on an earlier frame counts here as
    // well.
    if (has_flag(f.flags_c8(), turn_asked)) {
        run(r, fn::choose_ball_control_action, f);
        return;
    }
    end_feint_frame(r, f);
}

void run_first_time_kick_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_first_time_kick_handler);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() == 0) {
        f.action_step() = 1;
        const recomp::StackFrame frame(r.ctx(), 8);
        const auto n = static_cast<int32_t>(r.call(fn::find_ball_meeting_step, f.addr(), 15.0f, 10u, frame.addr()));
        // A result outside 1 to 4, zero and negatives included, takes the other animation. The
        // height is read from path entry 5 whatever the step found.
        const bool low = n >= 1 && n <= 4 && r.at(us::ram::ball_path_table, 5).height() < 8.0f;
        start_animation(r, f, low ? 283 : 281);
        // The stored id is one below the animation started: 282 goes with 283, and 280 with 281.
        f.action_half(1) = low ? 282 : 280;
        // Raises the speed to at least 1 and then caps it at full speed; the cap comes last, so it
        // wins if full speed is under 1.
        f.speed() = std::min(std::max(f.speed().get(), 1.0f), f.full_speed().get());
        move_along(r, f, f.facing());
        return;
    }
    move(r, f);
    if (model_of(r, f).status() == status_ended) {
        set_action(r, f, 4);
    } else if (!has_flag(f.control_flags(), ball_move_done)) {
        // The contact record is added anew each frame until the done bit is set, but not on the
        // frame that finds the animation ended.
        r.call(fn::append_player_list_record, f.addr(), ram::first_time_kick_contact, 0.0f);
    }
}

void run_look_turn_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_look_turn_handler);
    const match_figure f = r.arg<match_figure>();
    f.touch_countdown() = static_cast<uint16_t>(f.touch_countdown() + 1);
    if (f.action_step() == 0) {
        f.action_step() = 1;
        // The target angle is fixed once at the start, so the figure does not follow the ball if
        // its bearing changes during the turn.
        f.action_float(3) = static_cast<float>(static_cast<double>(f.ball_bearing().get()) + ram::look_turn_offset(rdram));
        const uint32_t k = r.call(scene3d::fn::get_random_below, 3u);
        start_animation(r, f, ram::look_turn_animations(rdram, k, "run_look_turn_handler"));
        return;
    }
    if (f.action_step() == 1) {
        r.call(fn::turn_angle_towards, f.action_float(3).get(), tenth_pi, f.facing().addr());
        if (model_of(r, f).status() == status_ended) {
            set_action(r, f, 3);
        }
    }
}

// Has no setup step: it relies on the base animation and current frame it finds. From frame 0,
// base 160 takes 17 calls at 1 frame each, while the others take 7 at 2.5, since 7 x 2.5 = 17.5 is
// the first value to reach 16.
void run_accelerate_turn_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_accelerate_turn_handler);
    const match_figure f = r.arg<match_figure>();
    const match_model m = model_of(r, f);
    float end;
    if (m.base_animation() == 160) {
        move(r, f);
        m.current_frame() = m.current_frame() + 1.0f;
        end = 17.0f;
    } else {
        m.current_frame() = m.current_frame() + 2.5f;
        const float limit = r.call<float>(fn::interpolate_by_rating, f.addr(), 3.0f, 2.3f);
        if (m.current_frame() > 4.0f) {
            // Speed gains 1 per call after frame 4, up to the rated limit. The minimum also pulls
            // down a figure that arrives faster than the limit.
            f.speed() = std::min(f.speed() + 1.0f, limit);
            // The velocity is rebuilt before move applies it, so the new speed counts in this same
            // frame.
            r.call(fn::set_velocity_from_heading, f.addr(), f.speed().get(), f.heading().get());
        }
        move(r, f);
        end = 16.0f;
    }
    r.call(fn::turn_angle_towards, f.heading().get(), fifth_pi, f.facing().addr());
    if (m.current_frame() >= end) {
        set_action(r, f, 4);
    }
    // Comes after the movement and also runs on the frame that has just changed the action.
    if (ram::stoppage_counter(rdram) != 0) {
        run(r, fn::keep_out_of_restart_circle, f);
    }
}

} // namespace

// Lists the routines that take the guest memory and context; helpers with ordinary C++ parameters,
// such as start_drag_back, are called directly and stay out.
routine_table special_move_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_scaled_speed_animation),
        US_ROUTINE(run_feint_handler),
        US_ROUTINE(run_look_turn_handler),
        US_ROUTINE(run_accelerate_turn_handler),
        US_ROUTINE(run_first_time_kick_handler),
        US_ROUTINE(turn_by_animation_curve),
        US_ROUTINE(turn_during_drag_back),
        US_ROUTINE(run_drag_back_turn_handler),
    };
    return {match_player_section, table};
}

} // namespace us::match
