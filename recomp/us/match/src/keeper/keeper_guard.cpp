// The goalkeeper's guard action (action 38), his save against a shot: on its first frame the
// crossing step, the guard phase by the ball's speed, height and side, the point his hands must
// reach, the reaction delay and the take-off; then the run-up, the flight with its re-aim and the
// finish, re-planning when the ball is played anew.
#include "us_match/routines.hpp"

#include <cmath>

#include "keeper_access.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"

namespace us::match::keeper {
namespace {

constexpr uint16_t action_keeper_turnaround = 114;
constexpr uint16_t action_keeper_recover = 119;
constexpr uint32_t c0_phase_animation = 0x10000000;
constexpr uint32_t c0_handed_over = 0x20000000;
constexpr uint32_t c4_guarding = 0x8001;
constexpr uint16_t records_suppressed = 0x8000;
constexpr uint32_t spinning_ball = 0x400;
constexpr uint32_t kicker_shapes_reaction = 0x8000000;
constexpr uint16_t paired_delay = 0x2;
constexpr uint32_t skilled_keeper = 0x40000;
constexpr uint16_t replan_kick_type = 32;
constexpr int32_t last_aim_step = 20;
// Phases 12 and 13 skip the choice by ball speed and height, the slide frame stored in half 1, the
// hand records during the run-up and the early take-off of a suppressed keeper. Tests against
// phase_again rely on no ordinary phase being numbered 12 or above.
constexpr int16_t phase_again = 12;
constexpr int16_t phase_again_mirrored = 13;
constexpr int16_t phase_far_side = 10;
constexpr int16_t phase_lost_contest = 11;
constexpr int16_t phase_behind = 9;
constexpr float run_speed = 2.8f;
constexpr float side_on_speed = 1.666f;
constexpr float straight_cos = 0.707105f;
// Equals 1/17.5, so a reach of 17.5 leaves the record's hand offsets at their own size and a
// smaller reach shrinks them in proportion.
constexpr float hand_scale = 0.057142857f;
// Factor of the squared time in height = start + vy * t - 0.15625 * t * t; 8 steps cost 10 units.
// The take-off speed and the re-aim both use it, so they predict the same flight.
constexpr float fall_per_step = 0.15625f;
constexpr float most_take_off = 1.2f;
constexpr uint16_t finish_frames = 181;
constexpr uint16_t ground_slide_animation = 103;

// One record of the guard phase table.
struct guard_phase : record_view<guard_phase> {
    static constexpr uint32_t size = 32;
    using record_view::record_view;
    // The first word also tells whether the phase has hand records: when it is 0, none of the
    // three is appended.
    mem_ref<uint32_t> list_word(uint32_t i) const { return element<uint32_t, 0x00, 3>(i); }
    mem_ref<float> hand_height() const { return field<float, 0x10>(); }
    mem_ref<uint16_t> animation() const { return field<uint16_t, 0x18>(); }
    // The key frames divide the animation: the body starts to move, leaves the ground, begins to
    // brake, is held while the vertical motion returns 0, and hands over to the finish.
    mem_ref<uint8_t> move_frame() const { return field<uint8_t, 0x1A>(); }
    mem_ref<uint8_t> take_off_frame() const { return field<uint8_t, 0x1B>(); }
    mem_ref<uint8_t> slide_frame() const { return field<uint8_t, 0x1C>(); }
    mem_ref<uint8_t> held_frame() const { return field<uint8_t, 0x1D>(); }
    mem_ref<uint8_t> end_frame() const { return field<uint8_t, 0x1E>(); }
};

// A negative phase turns into a huge unsigned index, so the single bound check covers both ends of
// the table.
guard_phase guard_record(const routine& r, int16_t phase) {
    r.require_index(static_cast<uint32_t>(phase), ram::keeper_guard_phase_count, "guard phase");
    return r.view<guard_phase>(ram::keeper_guard_phase_table + guard_phase::size * static_cast<uint32_t>(phase));
}

// The guard action's per-side state.
struct guard_side {
    // Animation frames added per game frame, and the planned length of the flight. The run-up sets
    // the first anew at take-off from the second.
    mem_ref<float> frame_step, flight_frames;
    // Possession word at the last plan. A different value on a later frame is what marks the ball
    // as played anew.
    mem_ref<uint16_t> ball_word;
    // Stays set until a new guard starts or the run-up accepts the new path; the end of the flight
    // also reads it.
    mem_ref<uint8_t> replan;
};
guard_side side_state(const routine& r, const match_figure& f) {
    const uint32_t s = team_of(r, f).side_index();
    return {r.at(ram::keeper_guard_frame_step, s), r.at(ram::keeper_guard_flight_frames, s),
            r.at(ram::keeper_guard_ball_word, s), r.at(ram::keeper_guard_replan, s)};
}

// The called routine writes two floats to an 8-byte stack frame, and both are read before that
// frame goes out of scope. The sideways offset follows the model's mirrored flag, so the mirror
// must be settled before this is called.
keeper_bearing hand_offset(const routine& r, const match_figure& f, const guard_phase& rec) {
    const recomp::StackFrame pair(r.ctx(), 8);
    r.call(fn::get_keeper_hand_offset_point, f.addr(), rec.addr(), pair.addr());
    const mem_span<float> out = r.span<float>(pair.addr(), 2);
    return {out[0], out[1]};
}

void append_hand_records(const routine& r, const match_figure& f, const guard_phase& rec) {
    if ((f.control_flags() & records_suppressed) != 0 || rec.list_word(0) == 0) {
        return;
    }
    // One angle serves all three records, so it is worked out once, outside the loop.
    const float hand_angle = hand_offset(r, f, rec).angle;
    for (uint32_t i = 0; i < 3; i++) {
        r.call(fn::append_player_list_record, f.addr(), rec.list_word(i).get(), hand_angle);
    }
}

// The reaction delay in frames before the run-up may end.
int32_t reaction_delay(const routine& r, const match_figure& f, int32_t s) {
    uint8_t* const rdram = r.rdram();
    const match_ball b = ball(r);
    const uint8_t t = team_of(r, f).keeper_level_b();
    r.require_index(t, ram::keeper_level_count, "keeper level");
    const int16_t w = (b.flags_b() & spinning_ball) != 0 ? r.at(ram::keeper_guard_delays_spinning, t).get()
                                                         : r.at(ram::keeper_guard_delays, t).get();
    // The stages below override one another in order: a roll with a floor, then either a paired
    // roll in its place or a raise by the crossing step, then zero when half 2 is set, and last
    // the shift for phases 12 and 13.
    int32_t a = 0;
    // A zero entry means no delay: it skips the minimum as well as the roll.
    if (w != 0) {
        a = static_cast<int32_t>(r.call(scene3d::fn::get_random_below, static_cast<int32_t>(w)));
        const int32_t least = r.at(ram::keeper_guard_delay_minimums, t);
        a = a > least ? a : least;
    }
    if ((ram::shot_flags(rdram) & paired_delay) != 0) {
        // Base and spread lie side by side in the table, so level 3 reads entries 6 and 7. This
        // roll replaces the earlier one and ignores its minimum.
        const int32_t base = r.at(ram::keeper_guard_delay_pairs, 2u * t);
        const int32_t spread = r.at(ram::keeper_guard_delay_pairs, 2u * t + 1);
        a = static_cast<int32_t>(r.call(scene3d::fn::get_random_below, spread)) + base;
    } else if ((b.flags_a() & kicker_shapes_reaction) != 0) {
        // Without the skill flag the delay is raised to the whole of s. With it a random part
        // comes off first: s of 12 and a roll of 5 give at least 7. A longer delay already rolled
        // stands.
        int32_t v = s;
        if ((player_of(r, f).skill_flags() & skilled_keeper) != 0) {
            v -= static_cast<int32_t>(
                r.call(scene3d::fn::get_random_below, uint32_t{r.at(ram::keeper_guard_step_spreads, t)}));
            v = v < 0 ? 0 : v;
        }
        a = a > v ? a : v;
    }
    if (f.action_half(2) != 0) {
        a = 0;
    }
    // The frame the model already shows counts as time spent: delay 10, offset 20 and frame 24
    // give 6. The result can be negative; the caller raises the run-up to at least 1.
    if (f.action_half(0) >= phase_again) {
        a = trunc_w(static_cast<float>(a) + static_cast<float>(ram::keeper_guard_frame_offset(rdram).get()) -
                    model_of(r, f).current_frame());
    }
    return a;
}

// Plans the whole save in one frame. The mirror is settled first, then the phase, because the
// record and hand offset depend on them; the crossing step is then split into run-up and flight,
// and the running speed comes last.
void start_guard(const routine& r, const match_figure& f, const guard_side& side) {
    const match_ball b = ball(r);
    const match_model m = model_of(r, f);
    // Both are references into the figure, so the assignments below are what the run-up and flight
    // read on later frames.
    const mem_ref<int16_t>& phase = f.action_half(0);
    const mem_ref<float>& direction = f.action_float(4);
    f.action_step() = 1;
    // Taken before any mirroring, so that phase 12 can compare with it and put it back.
    const uint32_t kept_flags = m.flags();
    r.call(fn::start_opponent_touch_watch, f.addr());
    const uint32_t s_side = team_of(r, f).side_index();
    r.at(ram::keeper_guard_start_z, s_side) = static_cast<int16_t>(trunc_w(f.pos_z().get()));
    r.at(ram::keeper_guard_start_x, s_side) = static_cast<int16_t>(trunc_w(f.pos_x().get()));
    side.replan = 0;
    f.flags_c4() |= c4_guarding;

    // Aims one step before the crossing, held to 0..20: a crossing at step 15 gives 14, one at 40
    // gives 20, and a result of 0 or -1 gives 0.
    int32_t s = crossing_step(r, f) - 1;
    s = s <= 0 ? 0 : s > last_aim_step ? last_aim_step : s;
    side.ball_word = b.possession_team().get();
    // The steps left to the aim point. The action takes one off at the end of each frame, and the
    // re-aim uses what remains as its index into the path.
    f.action_half(4) = static_cast<int16_t>(s);
    const ball_path_step p = path_at(r, s);
    direction = team_of(r, f).reference_ball_angle().get();
    // Starts from the unmirrored pose; the branches below only ever set the mirror, so a side left
    // by an earlier action cannot linger.
    mirror(r, f, false);
    const keeper_bearing first = bearing_from(r, f, p.z(), p.x());
    float limit = run_speed;
    if (f.action_half(2) != 0) {
        // With half 2 set he keeps his present facing, and the side comes from his direction of
        // movement instead of the aim point.
        direction = f.facing().get();
        if (wrapped_difference(r, f.facing(), f.direction()) > 0.0f) {
            mirror(r, f, true);
        }
    } else if (std::fabs(direction - f.ball_bearing()) < motion::half_pi_f &&
               std::fabs(console_cos(r, b.direction())) > straight_cos) {
        // Straight at the keeper: he stands side-on to the ball's line.
        direction = f.ball_bearing().get();
        limit = side_on_speed;
        // The sign picks which of the two quarter turns off the ball's bearing he takes. Only the
        // plus turn mirrors the model, so turn and mirror must change together.
        if (wrapped_difference(r, f.facing(), f.ball_bearing()) > 0.0f) {
            direction = direction - motion::half_pi_f;
        } else {
            mirror(r, f, true);
            direction = direction + motion::half_pi_f;
        }
    } else if (wrapped_difference(r, direction, first.angle) > 0.0f) {
        mirror(r, f, true);
    }

    const keeper_bearing second = bearing_from(r, f, p.z(), p.x());
    // The phase is built as a sum: 1 for the ball's speed here, then 2 for each height mark the
    // ball is under. From 0, a ball that passes this test below both marks ends at 5.
    if (phase != phase_again && r.call(fn::keeper_handles_ball_speed, f.addr(), second.distance) != 0) {
        phase = static_cast<int16_t>(phase + 1);
    }
    const float reach = f.jump_base();
    const float h = p.height();
    f.action_float(3) = h;
    if (phase == phase_again) {
        // The exclusive-or shows whether the aim would flip the model. The flip is recorded as
        // phase 13 and the old flags are restored, so the pose on screen does not change sides.
        if (((m.flags() ^ kept_flags) & model_bits::mirrored::mask) != 0) {
            phase = phase_again_mirrored;
        }
        m.flags() = kept_flags;
    } else {
        // With a reach of 17.5 the marks here and below are 19 and 15: a ball at height 20 adds
        // nothing, one at 17 adds 2 and one at 10 adds 4.
        if (1.0857143f * reach > h) {
            phase = static_cast<int16_t>(phase + 2);
        }
        if (0.85714287f * reach > h) {
            phase = static_cast<int16_t>(phase + 2);
        }
        if (1.2f * reach < h) {
            // Opposite signs mean the ball was released on one side of the keeper and crosses on
            // the other. For a ball above 1.2 times his reach this replaces the summed phase.
            if ((ram::release_x(r.rdram()) - f.pos_x()) * (p.x() - f.pos_x()) < 0.0f) {
                phase = phase_far_side;
            }
        } else if (phase == 5 && first.distance < 12.0f && r.call(fn::keeper_wins_shot_contest, f.addr(), 0) != 1) {
            phase = phase_lost_contest;
        }
    }

    const guard_phase rec = guard_record(r, phase);
    // With the flag set the model keeps its frame, and the timing below starts from there. This
    // must precede reaction_delay, which reads the frame for phases 12 and 13.
    if ((f.flags_c0() & c0_handed_over) == 0) {
        m.current_frame() = 0.0f;
    }
    m.base_animation() = rec.animation().get();
    // The run-up and flight add frame_step to the frame themselves, so the model's own advance has
    // to be off or both would move it.
    m.flags() &= ~model_auto_advance;
    f.flags_c0() |= c0_phase_animation;
    if (phase < phase_again) {
        f.action_half(1) = static_cast<int16_t>(rec.slide_frame().get());
    }

    const int32_t a = reaction_delay(r, f, s);
    const keeper_bearing hand = hand_offset(r, f, rec);
    // The hand offset, scaled by reach and turned by his direction, is taken off the ball's point.
    // That leaves the spot where the body must be for the hands to meet the ball.
    const float q = reach * hand_scale;
    const float hand_reach = q * hand.distance;
    const float tz = p.z() - hand_reach * console_cos(r, direction + hand.angle);
    const float tx = p.x() - hand_reach * console_sin(r, direction + hand.angle);
    const keeper_bearing third = bearing_from(r, f, tz, tx);

    const float frame = m.current_frame();
    const auto sf = static_cast<float>(s);
    // Frames needed at the top running speed, held to 3..8. A distance of 14 at 2.8 takes 5, so
    // with s of 14 the run-up may last until frame 9.
    float run_frames = third.distance / limit;
    run_frames = run_frames < 3.0f ? 3.0f : run_frames > 8.0f ? 8.0f : run_frames;
    const int32_t k = trunc_w(sf - run_frames);
    // The run-up lasts for the longer of the reaction delay and the time to spare. It is at least
    // 1 because frame_step divides by it.
    int32_t d = a > k ? a : k;
    d = d > 1 ? d : 1;
    const auto df = static_cast<float>(d);
    const float move = static_cast<float>(rec.move_frame().get());
    const float take_off = static_cast<float>(rec.take_off_frame().get());
    // Frames in which he really moves, as the body stays put until move_frame. With s 14, run-up
    // 9, start frame 0, move frame 4 and take-off 12, 3 frames are lost and 11 remain.
    float ground = sf - (move - frame) * df / (take_off - frame);
    ground = ground < 1.0f ? 1.0f : ground;
    // The flight gets what the run-up leaves of s, but never under 3, which also keeps the
    // division below away from zero.
    int32_t w = s - d;
    w = w < 3 ? 3 : w;
    const auto wf = static_cast<float>(w);
    // Solves the flight for the hands to be at height h after w frames. With w of 5 and 5 units to
    // rise it is (3.90625 + 5) / 5, about 1.78. The cap below can make the leap fall short.
    float vy = (fall_per_step * wf * wf + (h - rec.hand_height() * q)) / wf;
    const float most = most_take_off * r.call<float>(fn::compute_jump_velocity, f.addr());
    f.vel_y() = vy > most ? most : vy;
    side.flight_frames = wf;
    // Spreads the animation so that the take-off frame comes up after d frames: 12 frames over a
    // run-up of 9 is about 1.33 each.
    side.frame_step = (take_off - frame) / df;

    if (f.action_half(2) != 0) {
        const float speed = second.distance / ground;
        r.call(fn::set_velocity_from_heading, f.addr(), speed > limit ? limit : speed, f.direction().get());
    } else if (static_cast<double>(std::fabs(third.angle - second.angle)) > ram::keeper_guard_turn_limit(r.rdram())) {
        // When the spot for the body lies at too different an angle from the ball itself, he saves
        // from where he stands.
        r.call(fn::stop_horizontal_motion, f.addr());
    } else {
        // The distance is spread over the moving frames instead of run at full speed: 14 units in
        // 11 frames is about 1.27.
        const float speed = third.distance / ground;
        r.call(fn::set_velocity_from_heading, f.addr(), speed > limit ? limit : speed, third.angle);
    }
}

// Sub-state 1: the run-up; false when the frame ended in another action.
bool guard_run_up(const routine& r, const match_figure& f, const guard_side& side) {
    const match_ball b = ball(r);
    const match_model m = model_of(r, f);
    const int16_t phase = f.action_half(0);
    const mem_ref<float>& direction = f.action_float(4);
    if (play_phase(r) == open_play && side.replan != 0) {
        // Only kick type 32 lets the run-up go on. For others the turnaround takes its first step
        // within this same frame, and returning false keeps the caller from counting down half 4
        // after the action has changed.
        if (b.kick_type() != replan_kick_type) {
            set_action(r, f, action_keeper_turnaround);
            r.call(fn::step_keeper_turnaround_action, f.addr());
            return false;
        }
        int32_t n = crossing_step(r, f);
        n = n < 0 ? 0 : n;
        const uint32_t kept = m.flags();
        mirror(r, f, false);
        const ball_path_step p = path_at(r, n);
        if (wrapped_difference(r, direction, angle_to(r, f, p.z(), p.x())) > 0.0f) {
            mirror(r, f, true);
        }
        // The new path passes on the other side of his direction, so the prepared leap would go
        // the wrong way and he recovers instead.
        if (((m.flags() ^ kept) & model_bits::mirrored::mask) != 0) {
            set_action(r, f, action_keeper_recover);
            r.call(fn::step_keeper_recover_action, f.addr());
            return false;
        }
        // Same side: the timing already planned is kept, and storing the new word lets a further
        // touch be noticed.
        side.replan = 0;
        side.ball_word = b.possession_team().get();
    }
    m.current_frame() += side.frame_step.get();
    turn_facing(r, f, direction, turn_pi_10);
    const guard_phase rec = guard_record(r, phase);
    if (phase < phase_again) {
        append_hand_records(r, f, rec);
    }
    const float frame = m.current_frame();
    // The velocity was set when the guard started, but it is applied only from this frame on; the
    // planned speed allows for that wait.
    if (frame >= static_cast<float>(rec.move_frame().get())) {
        r.call(fn::move_keeper_within_box, f.addr());
    }
    const bool suppressed = (f.control_flags() & records_suppressed) != 0;
    // For phases below 12, suppressed records force the take-off at once. In any phase they
    // replace the planned leap by a rise of 1.
    if (frame >= static_cast<float>(rec.take_off_frame().get()) || (phase < phase_again && suppressed)) {
        f.action_step() = 2;
        f.facing() = direction.get();
        m.status() = 0;
        if (suppressed) {
            f.vel_y() = 1.0f;
        }
        // Zero allows one re-aim during the flight.
        f.action_half(3) = 0;
        // The frames left up to the slide are spread over the flight: from 12 to 30 in 5 frames is
        // 3.6 each.
        side.frame_step = (static_cast<float>(rec.slide_frame().get()) - m.current_frame()) / side.flight_frames;
    }
    return true;
}

// In the air: a ball played anew that the keeper will pass under, over or in front of changes
// the phase once.
void re_aim_guard(const routine& r, const match_figure& f, const guard_side& side) {
    const match_ball b = ball(r);
    const int32_t t = static_cast<uint16_t>(f.action_half(4));
    // Goes on only with steps left to the aim point, a changed possession word, the keeper off the
    // ground and the ball more than 30 away.
    if (t == 0 || b.possession_team() == side.ball_word || !(f.pos_y() > 0.0f) || !(f.ball_distance() > 30.0f)) {
        return;
    }
    const auto tf = static_cast<float>(t);
    const keeper_bearing to = bearing_after(r, f, t);
    const ball_path_step p = path_at(r, t);
    // The part of the distance to the ball's point that lies along his run; below -10 the point is
    // well behind him.
    const float along = console_cos(r, wrapped_difference(r, f.heading(), to.angle)) * to.distance;
    const int16_t phase = f.action_half(0);
    const bool early = phase == 0 || phase == 1;
    int16_t next = phase;
    if (along < -10.0f) {
        next = phase_behind;
    } else {
        // Predicts his height at the crossing, not below the ground: height 5, speed 1 and 8 steps
        // give 5 + 8 - 10 = 3. A ball at 15 is then 12 too high, which picks phase 6 from phases 0
        // and 1, otherwise 7.
        float ph = f.pos_y() + f.vel_y() * tf - fall_per_step * tf * tf;
        ph = ph < 0.0f ? 0.0f : ph;
        const float dh = p.height() - ph;
        if (dh > 10.0f) {
            next = early ? 6 : 7;
        } else if (dh < -10.0f && early) {
            next = 8;
        }
    }
    // Leaves half 3 at 0, so the test runs again on the next frame.
    if (next == phase) {
        return;
    }
    f.action_half(0) = next;
    const guard_phase rec = guard_record(r, next);
    const match_model m = model_of(r, f);
    // Blocks further re-aiming in this flight. The new animation starts from frame 0, so the rate
    // worked out for the old one is replaced as well.
    f.action_half(3) = 1;
    m.current_frame() = 0.0f;
    m.base_animation() = rec.animation().get();
    f.flags_c0() |= c0_phase_animation;
    f.action_half(1) = static_cast<int16_t>(rec.slide_frame().get());
    side.frame_step = 1.5f;
}

// Sub-state 2: the flight and the slide; false when the frame ended in another action.
bool guard_flight(const routine& r, const match_figure& f, const guard_side& side) {
    const match_model m = model_of(r, f);
    m.current_frame() += side.frame_step.get();
    if (ball(r).last_touch() != f.addr() && f.action_half(3) == 0) {
        re_aim_guard(r, f, side);
    }
    const int16_t phase = f.action_half(0);
    const guard_phase rec = guard_record(r, phase);
    // Phase 11 gets no vertical motion, and so its animation is not held back here either.
    if (phase != phase_lost_contest && r.call(fn::apply_vertical_motion_with_gravity, f.addr()) == 0) {
        const float held = static_cast<float>(rec.held_frame().get() - 1);
        if (m.current_frame() >= held) {
            m.current_frame() = held;
        }
    }
    if (m.current_frame() > static_cast<float>(rec.slide_frame().get())) {
        // Steering comes before braking, because the brake starts from the speed and heading that
        // the steering leaves. Each frame then costs 0.2 on the ground or 0.05 in the air, down to
        // a stop.
        r.call(fn::steer_keeper_velocity, f.addr());
        float speed = f.speed() - (f.pos_y() == 0.0f ? 0.2f : 0.05f);
        speed = speed < 0.0f ? 0.0f : speed;
        r.call(fn::set_velocity_from_heading, f.addr(), speed, f.heading().get());
        const bool sliding = f.pos_y() < 0.00001f && m.base_animation() == ground_slide_animation &&
                             play_phase(r) == open_play;
        side.frame_step = sliding ? 4.0f : 1.5f;
    }
    r.call(fn::move_keeper_within_box, f.addr());
    if (m.current_frame() >= static_cast<float>(rec.end_frame().get())) {
        // Half 3 changes its use here, from the re-aim mark to the finish's frame counter, and so
        // must start from 0.
        f.action_half(3) = 0;
        f.action_step() = 3;
        const team_record t = team_of(r, f);
        const uint8_t level = t.keeper_level_b();
        if (side.replan != 0) {
            // A ball played anew: the stance step reacts at a higher level.
            const int32_t raised = t.keeper_base_level() > 1 ? 12 : (level + 5 > 12 ? 12 : level + 5);
            // Level 4 becomes 9 and level 9 stops at 12; a base level above 1 goes straight to 12.
            t.keeper_level_b() = static_cast<uint8_t>(raised);
        }
        if (r.call(fn::choose_keeper_stance_step, f.addr()) != 0) {
            return false;
        }
        t.keeper_level_b() = level;
        return true;
    }
    append_hand_records(r, f, rec);
    return true;
}

// Ends on the animation's end or on the 181st call, so an animation that gives no end event cannot
// hold him here.
void guard_finish(const routine& r, const match_figure& f) {
    const mem_ref<int16_t>& count = f.action_half(3);
    count = static_cast<int16_t>(count + 1);
    if (model_event(r, f) == animation_end || static_cast<uint16_t>(count.get()) >= finish_frames) {
        set_action(r, f, action_keeper_ready);
    }
}

void step_keeper_guard_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_keeper_guard_action);
    const match_figure f = r.arg<match_figure>();
    const guard_side side = side_state(r, f);
    drain_keeper_stamina(r, f);
    // Sub-state 0 is left out because the stored word still belongs to an earlier guard until
    // start_guard replaces it. The keeper's own touch does not count as a new play.
    if (f.action_step() >= 1 && (f.control_flags() & records_suppressed) == 0 &&
        ball(r).possession_team() != side.ball_word && ball(r).last_touch() != f.addr()) {
        side.replan = 1;
    }
    switch (f.action_step()) {
    case 0:
        start_guard(r, f, side);
        break;
    case 1:
        if (!guard_run_up(r, f, side)) {
            return;
        }
        break;
    case 2:
        if (!guard_flight(r, f, side)) {
            return;
        }
        break;
    default:
        guard_finish(r, f);
        break;
    }
    // Also runs on the starting frame, so a plan of 14 is seen as 13 by the first run-up frame. It
    // stops at 0, which the re-aim takes as nothing left to aim at.
    const mem_ref<int16_t>& to_step = f.action_half(4);
    to_step = static_cast<int16_t>(static_cast<uint16_t>(to_step.get()) == 0 ? 0 : to_step - 1);
}

} // namespace

routine_table keeper_guard_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(step_keeper_guard_action),
    };
    return {match_control_section, table};
}

} // namespace us::match::keeper
