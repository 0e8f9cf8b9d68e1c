// Kicks of a player in special ball situations: the kick out of a ball-holder move sequence,
// the flick up of a ball at the feet, and the touch sequence that keeps the ball up with the
// held button (its approach, the touches timed by the ball's fall, and the choice of the next
// touch record).
#include <algorithm>
#include <cmath>

#include "../action_frame.hpp"
#include "../match_access.hpp"
#include "kick_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

// Tested in control_flags(): the kick action, the opening touch and the first phase of the
// approach act on the ball only while this bit is clear.
constexpr uint16_t has_kicked = 0x8000; // figure +0xE6
// Clear in one of the first three passes of run_touches, or in the closing step of the touch
// sequence, this bit ends the action.
constexpr uint16_t keeps_action = 0x8;  // figure +0xE6
constexpr uint16_t action_done = 3, action_touch_sequence = 21;
constexpr uint32_t state_contact = 2;
constexpr uint16_t sequence_kick_animation = 641, flick_animation = 229, touch_start_animation = 222,
                   touch_end_animation = 543;
constexpr uint16_t kick_type_flick = 27, kick_type_touch = 25;
constexpr uint16_t touch_countdown = 72;
constexpr float pi_f = 3.1415927f;
// Equals 2/35, so a record height of 35 on a figure with body_size 1 puts the touch 2.0 units up,
// and a larger figure is touched proportionally higher.
constexpr float touch_height_unit = 0.057142857f; // 0x3D6A0EA1

// A touch record: when the touch is played, its height factor, its animation and the strength
// of the touch that ends the sequence.
struct touch_record : record_view<touch_record> {
    // Figures keep only the address of their current record, so a view built from it goes on
    // reading that record even after the figure is given another.
    static constexpr uint32_t size = 0x0E;
    using record_view::record_view;
    mem_ref<int16_t> time() const { return field<int16_t, 0x06>(); }
    mem_ref<int16_t> height() const { return field<int16_t, 0x08>(); }
    mem_ref<uint16_t> animation() const { return field<uint16_t, 0x0A>(); }
    mem_ref<int16_t> strength() const { return field<int16_t, 0x0C>(); }
};

bool open_play(const routine& r) { return play_phase(r) == 0; }
uint32_t state(const routine& r, const match_figure& f) { return motion::model_of(r, f).status(); }
float frame_of(const routine& r, const match_figure& f) { return motion::model_of(r, f).current_frame(); }
void animate(const routine& r, const match_figure& f, uint32_t id) { r.call(fn::set_animation, f.addr(), id); }
void finish(const routine& r, const match_figure& f) { set_action(r, f, action_done); }
void end_at_animation_end(const routine& r, const match_figure& f) {
    if (state(r, f) == animation_end) {
        finish(r, f);
    }
}
// The distance is signed: the flick passes 8 down to -8 so that the ball slides through the
// figure's position along its facing.
void place_ahead(const routine& r, const match_figure& f, float distance) {
    r.call(fn::place_ball_at_distance_from_holder, f.addr(), distance, f.facing().get());
}
bool holds_ball(const routine& r, const match_figure& f) { return ball(r).holder() == f.addr(); }
// Either role is enough, so a figure named as kicker still passes the contact test when it is no
// longer the possessor.
bool kicks_ball(const routine& r, const match_figure& f) {
    return ball(r).possessor() == f.addr() || ball(r).kicker() == f.addr();
}
void release_at_contact(const routine& r, const match_figure& f) {
    ram::shot_flags(r.rdram()) &= static_cast<uint16_t>(~0x1);
    r.call(fn::func_801C2378_ovl_25D3D0, f.addr(), f.direction().get());
}
mem_ref<uint32_t> touch(const match_figure& f) { return f.action_params(3); } // +0xD8
// The flag is cleared first and set again only for a nonzero juggle_mirror, so the pose follows
// the latest random draw and not what an earlier touch left behind.
void mirror_touches(const routine& r, const match_figure& f) {
    r.call(fn::clear_model_flag_0x10, f.addr());
    if (ram::juggle_mirror(r.rdram()) != 0) {
        r.call(fn::set_model_flag_0x10, f.addr());
    }
}
void mark_touch(const routine& r) {
    ball(r).kick_type() = kick_type_touch;
    ram::hand_over_countdown(r.rdram()) = touch_countdown;
}
control_record control_of(const routine& r, const match_figure& f) { return r.view<control_record>(f.control()); }

// Step 0 starts the animation at the preset speed; later calls brake the figure, release the ball
// at contact and end with the animation. As long as the figure is the holder, the ball is put
// ahead of it again at the start of each call, before any of that.
void run_move_sequence_kick_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_move_sequence_kick_action);
    const match_figure f = r.arg<match_figure>();
    if (holds_ball(r, f)) {
        r.call(fn::place_ball_ahead_of_holder, f.addr(), f.facing().get());
    }
    if (f.action_step() == 0) {
        f.flags_c4() |= 0x1u;
        animate(r, f, sequence_kick_animation);
        f.speed() = ram::sequence_kick_speed(rdram).get();
        r.call(fn::set_velocity_from_heading, f.addr(), f.speed().get(), f.facing().get());
        f.action_step() = 1;
        return;
    }
    // Braking starts after frame 32 and takes a fixed amount off per call. The floor at 0 keeps a
    // last subtraction from making the speed negative, which would drive the figure backwards
    // along its facing.
    if (frame_of(r, f) > 32.0f) {
        f.speed() = std::max(f.speed() - ram::sequence_kick_braking(rdram), 0.0f);
        r.call(fn::set_velocity_from_heading, f.addr(), f.speed().get(), f.facing().get());
    }
    // All four conditions must hold in the same call: the contact state, no kick recorded yet,
    // this figure as possessor or kicker, and the ball nearer than 25 units. Otherwise the
    // animation simply runs on without a release.
    if (state(r, f) == state_contact && (f.control_flags() & has_kicked) == 0 && kicks_ball(r, f) &&
        f.ball_distance() < 25.0f) {
        release_at_contact(r, f);
    }
    r.call(fn::apply_horizontal_velocity, f.addr());
    end_at_animation_end(r, f);
}

// Step 0 repeats, running the figure, until the ball has a holder, and then starts the flick
// animation. In step 1 the ball is drawn back along the facing until the contact state launches
// it.
void run_flick_up_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_flick_up_action);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() == 0) {
        if (ball(r).holder() != 0) {
            f.action_step() = 1;
            animate(r, f, flick_animation);
            return;
        }
        f.facing() = f.ball_bearing() + pi_f;
        r.call(fn::update_running_speed, f.addr(), f.full_speed().get(), f.run_threshold(0).get());
        r.call(fn::set_velocity_from_heading, f.addr(), f.speed().get(), f.facing().get());
        r.call(fn::apply_horizontal_velocity, f.addr());
        if (r.call(fn::check_player_control_state, f.addr()) != 0) {
            // The test uses the count from before the increment, so requests are handled on the
            // first three calls that pass the control check (0, 1 and 2). Calls that fail the
            // check are not counted.
            const int16_t count = f.action_half(0);
            f.action_half(0) = static_cast<int16_t>(count + 1);
            if (count < 3) {
                if (f.action_half(1) != 0) {
                    r.call(fn::advance_player_hold_counter, f.addr(), f.kick_power().addr(), 1u, 6u);
                }
                if ((f.control_flags() & keeps_action) == 0) {
                    // The power is saved and put back around the request handling, so a change
                    // that call makes to kick_power does not outlast it.
                    const uint16_t power = f.kick_power();
                    r.call(fn::handle_player_request_flags, f.addr(), 1u);
                    f.kick_power() = power;
                }
            }
        }
        // Step 0 has already applied the velocity, so returning here keeps the movement from being
        // applied twice in one call.
        return;
    }
    r.call(fn::apply_horizontal_velocity, f.addr());
    if (state(r, f) == state_contact) {
        // action_half(1) serves as a latch: the contact state can last several calls, and without
        // it the ball would be launched again on each.
        if (f.action_half(1) == 0) {
            f.action_half(1) = 1;
            place_ahead(r, f, -8.0f);
            r.call(fn::launch_ball_from_player, f.addr(), 4.416f, f.facing().get(), 0.872665f, 0.2111f);
            ball(r).kick_type() = kick_type_flick;
            ram::hand_over_countdown(rdram) = touch_countdown;
            r.call(fn::start_focus_speed_limit, int16_t{8}, 4.0f);
        }
    } else if (holds_ball(r, f)) {
        // Before contact the ball moves from 8 ahead at frame 0 through 1 at frame 5 to -6 at
        // frame 10. It would reach -8 at about frame 11.4, which is the position the launch uses.
        place_ahead(r, f, 8.0f - 1.4f * frame_of(r, f));
    }
    end_at_animation_end(r, f);
}

// With the button held the draw covers the first six records, otherwise only the first two. The
// record is drawn before the mirror bit, and both advance random state, so swapping them could
// change which touches come up.
void pick_touch_sequence_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_touch_sequence_record);
    const match_figure f = r.arg<match_figure>();
    const uint32_t n = (control_of(r, f).held() & 0x1) != 0 ? 6 : 2;
    touch(f) = r.at(ram::touch_records, kicks::random_below(r, n)).get();
    ram::juggle_mirror(rdram) = static_cast<uint16_t>(ram::step_random(rdram) & 0x1);
}

// The time until the falling ball comes down to the touch height of the record.
float time_to_touch_height(const routine& r, const match_figure& f, const touch_record& t) {
    // Solves y + v*t - g/2*t*t = touch height, hence the coefficients -g/2, v and the height
    // difference. With a difference of 0, v = 1 and g = 0.1 the roots are 0 and 20, and the
    // falling crossing is the one at 20. Once the ball is falling below the touch height both
    // roots are negative, which is how run_touches sees that the touch is due.
    const ball_flight::ball_record b = kicks::match_ball_record(r);
    const float height = b.y() - static_cast<float>(t.height().get()) * f.body_size() * touch_height_unit;
    // Room for the two float roots, which the routine writes through the address it is given.
    const recomp::StackFrame roots(r.ctx(), 8);
    r.call(fn::solve_quadratic, -b.gravity() / 2.0f, b.vel_y().get(), height, roots.addr());
    return r.span<float>(roots.addr(), 2)[1];
}

// Bit 0 of action_half(0) says that a touch animation has been started and its contact is pending,
// action_half(1) that the last touch has been played, and action_half(2) counts the calls. Each
// touch goes from waiting to animation to contact, and the contact picks the record for the next
// one.
void run_touches(const routine& r, const match_figure& f) {
    if (ball(r).last_touch() != f.addr() || !open_play(r)) {
        finish(r, f);
        return;
    }
    // This view stays on the record of the touch in progress. Picking the next record below
    // changes touch(f) but not t, so the closing strength and the loop parameter still come from
    // the current touch.
    const touch_record t = r.view<touch_record>(touch(f));
    const float when = time_to_touch_height(r, f, t);
    if ((f.action_half(0) & 0x1) == 0) {
        if (f.action_half(1) != 0) {
            finish(r, f);
            return;
        }
        // The animation starts early enough for its contact to meet the ball: with a record time
        // of 10, a ball 12 steps away still waits and one 9.5 steps away starts it.
        if (when < static_cast<float>(t.time().get())) {
            f.action_half(0) = static_cast<int16_t>(f.action_half(0) | 0x1);
            mirror_touches(r, f);
            animate(r, f, t.animation());
        }
    } else if (when < 0.0f) {
        f.action_half(0) = static_cast<int16_t>(f.action_half(0) & ~0x1);
        // The next record must be picked before the ball is played, because juggle_ball_by_record
        // receives the new record and not the one just finished.
        r.call(fn::pick_touch_sequence_record, f.addr());
        // With this control flag clear, the touch is the closing one, played with the current
        // record's strength. Setting action_half(1) then finishes the action on the next pass
        // here, as soon as bit 0 is found clear.
        if ((control_of(r, f).flags() & 0x1) == 0) {
            r.call(fn::juggle_ball_touch, f.addr(), static_cast<int32_t>(t.strength().get()));
            f.action_half(1) = 1;
        } else {
            r.call(fn::juggle_ball_by_record, f.addr(), touch(f).get());
        }
        mark_touch(r);
    }
    if (state(r, f) == animation_end) {
        if (f.action_half(1) != 0) {
            finish(r, f);
            return;
        }
        // The standing loop between touches: the sequence animation's entry with the touch's
        // parameter, played at the rate that brings it round by the next touch.
        const uint32_t buffer = f.animation_buffer();
        const uint32_t loop_entry = r.at(ram::animation_table, touch_start_animation - 1);
        // The loop entry is copied into the figure's own buffer, since the words changed below
        // would otherwise alter the shared animation table for every user.
        r.call(fn::copy_word_pairs, loop_entry, buffer, 3u);
        const mem_span<uint32_t> words = r.span<uint32_t>(buffer, 4);
        const uint32_t entry = r.at(ram::animation_table, t.animation());
        const uint16_t parameter = r.span<uint16_t>(entry + 2, 1)[0];
        // Only the low half of the first word is replaced, by the same half of the touch
        // animation's entry; the upper half stays that of the loop.
        words[0] = (words[0] & 0xFFFF0000u) | parameter;
        // The wait ends when the next touch animation has to start, not at contact. With 25.6
        // steps to go and a record time of 10, 15.6 is cut to 15 and stored as 15 * 65536 in 16.16
        // fixed point. The floor of 1 covers a touch that is already due.
        const float frames = std::max(1.0f, std::trunc(when - static_cast<float>(t.time().get())));
        words[3] = static_cast<uint32_t>(trunc_w(static_cast<double>(frames) * 65536.0));
        animate(r, f, f.held_animation());
        mirror_touches(r, f);
    }
    const int16_t count = f.action_half(2);
    f.action_half(2) = static_cast<int16_t>(count + 1);
    // In the first three calls a clear keeps_action bit ends the action at once. In all other
    // cases, including early calls with the bit set, letting go of the button starts the end
    // animation and moves on to step 3.
    if (count < 3 && (f.control_flags() & keeps_action) == 0) {
        finish(r, f);
    } else if ((control_of(r, f).held() & 0x1) == 0) {
        animate(r, f, touch_end_animation);
        f.flags_c4() &= ~0x20000u;
        f.action_step() = 3;
    }
}

// Steps run from 0, the start animation, through 1, the opening lift, and 2, the repeated touches,
// to 3, the end animation. The counter advances on every call, whichever step is active.
void run_touch_sequence_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_touch_sequence_action);
    const match_figure f = r.arg<match_figure>();
    f.touch_countdown() = static_cast<uint16_t>(f.touch_countdown() + 1);
    switch (f.action_step()) {
    case 0:
        f.action_step() = 1;
        r.call(fn::clear_model_flag_0x10, f.addr());
        animate(r, f, touch_start_animation);
        break;
    case 1: {
        if (!open_play(r)) {
            finish(r, f);
            break;
        }
        const float frame = frame_of(r, f);
        // The ball is drawn in from 6 ahead at frame 0 to about 1.4 just before frame 12, then
        // left alone until the first touch after frame 15.
        if (frame < 12.0f) {
            place_ahead(r, f, 6.0f - 0.38f * frame);
        } else if (frame > 15.0f && (f.control_flags() & has_kicked) == 0) {
            f.action_step() = 2;
            // The opening touch takes a fixed slot instead of a random one; its record must be
            // stored before the ball is played and before step 2 reads it.
            touch(f) = r.at(ram::touch_records, ram::first_touch_record_slot).get();
            ram::kicker_timer(rdram) = 0;
            ram::juggle_mirror(rdram) = static_cast<uint16_t>(ram::step_random(rdram) & 0x1);
            r.call(fn::juggle_ball_by_record, f.addr(), touch(f).get());
            mark_touch(r);
            ball(r).flags_b() |= 0x100000u;
            f.control_flags() &= static_cast<uint16_t>(~0x2);
        }
        break;
    }
    case 2: run_touches(r, f); break;
    case 3:
        if (ram::sector_test_figure(rdram) == 0) {
            f.touch_countdown() = 0;
        }
        // The end animation may play on only while the bit is set, this figure touched the ball
        // last and play is open. The first condition to fail finishes the action, as does the end
        // of the animation.
        if ((f.control_flags() & keeps_action) != 0 && ball(r).last_touch() == f.addr() && open_play(r) &&
            state(r, f) != animation_end) {
            break;
        }
        finish(r, f);
        break;
    default: break;
    }
}

// Before the kick the figure runs to the aerial point and plays the ball on contact; afterwards it
// slows down step by step. Outside open play both parts are skipped and the figure carries on with
// its last speed and heading.
void run_touch_sequence_approach_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_touch_sequence_approach_action);
    const match_figure f = r.arg<match_figure>();
    if (open_play(r)) {
        const match_ball b = ball(r);
        const float a = (b.flags_b() & 0x80000u) != 0 ? ram::aerial_heading(rdram).get() : b.direction().get();
        if ((f.control_flags() & has_kicked) == 0) {
            if (r.call(fn::run_to_aerial_point, f.addr(), 1u) == 0) {
                // The lowered limit is written back to the figure, not just used here. Heading and
                // speed are also kept in the action floats, and the slowdown after the kick starts
                // from that stored speed.
                f.speed_limit() = std::min(f.speed_limit().get(), 2.0f);
                f.speed() = f.speed_limit().get();
                f.heading() = f.target_angle().get();
                f.action_float(0) = f.target_angle().get();
                f.action_float(1) = f.speed().get();
            } else {
                f.speed() = 0.0f;
            }
            turn_facing(r, f, a, turn_pi_5);
            if (state(r, f) == state_contact && f.addr() == ram::recorded_kicker(rdram)) {
                const float distance = r.call<float>(fn::get_distance_2d, f.pos_z().get(), f.pos_x().get(),
                                                     b.pos_z().get(), b.pos_x().get());
                // The reach is divided by the body size, so a larger figure has to be closer: a
                // reach of 10 becomes 8 at size 1.25.
                if (static_cast<double>(distance) < ram::touch_reach(rdram) / static_cast<double>(f.body_size())) {
                    if ((control_of(r, f).flags() & 0x1) != 0) {
                        set_action(r, f, action_touch_sequence);
                        r.call(fn::clear_model_flag_0x10, f.addr());
                        // Enters the touch sequence at step 2, since the approach has replaced its
                        // start animation and opening lift. The record is picked first because the
                        // juggle call and run_touches both read it, and the return skips the
                        // approach's own movement.
                        f.action_step() = 2;
                        r.call(fn::pick_touch_sequence_record, f.addr());
                        r.call(fn::juggle_ball_by_record, f.addr(), touch(f).get());
                        return;
                    }
                    r.call(fn::juggle_ball_touch, f.addr(), 8);
                    f.flags_c4() &= ~0x20000u;
                }
            }
        } else {
            r.call(fn::run_to_aerial_point, f.addr(), 0u);
            turn_facing(r, f, a, turn_pi_15);
            const float before = f.action_float(1);
            const float s = r.call<float>(fn::get_abs_angle_difference, a, before);
            // The stored value drops by 0.1 per call and may go below zero; only the speed made
            // from it is held between 0 and 0.5. A stored 2.0 becomes 1.9, yet the figure moves at
            // 0.5 at most.
            const float lowered = before - 0.1f;
            f.action_float(1) = lowered;
            f.speed() = std::clamp(std::max(0.0f, lowered) * r.call<float>(os::fn::cosf, s), 0.0f, 0.5f);
        }
    }
    r.call(fn::set_velocity_from_heading, f.addr(), f.speed().get(), f.heading().get());
    r.call(fn::apply_horizontal_velocity, f.addr());
    end_at_animation_end(r, f);
}

} // namespace

routine_table touch_sequence_routines() {
    // Static storage keeps the entries alive after this function returns the table.
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_move_sequence_kick_action),
        US_ROUTINE(run_flick_up_action),
        US_ROUTINE(pick_touch_sequence_record),
        US_ROUTINE(run_touch_sequence_action),
        US_ROUTINE(run_touch_sequence_approach_action),
    };
    return {match_player_section, table};
}

} // namespace us::match
