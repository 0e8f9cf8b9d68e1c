// The ball's frame step: its bookkeeping and countdowns, the kicker's after-touch in the first
// 30 frames of a kick, one step through the handler of its state, and the 60-frame predicted
// path that the rest of the match reads instead of simulating the ball again.
#include "us_match/routines.hpp"

#include <algorithm>
#include <cmath>

#include "ball_access.hpp"
#include "../match_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/addresses/match.hpp"

namespace us::match {
namespace {

using namespace ball_flight;

// Advances the match ball by one frame and keeps a table of where it is going.
// step_match_ball_frame drives the rest: it runs the countdowns, lets run_ball_aftertouch add dip
// and curve, derives the visible spin from them, moves the ball through its state handler and then
// refreshes the path. After-touch and path are tied by the rebuild flag: new spin sets it, and
// update_ball_path_table then simulates the path afresh instead of shifting it. The simulated ball
// must therefore stay exactly one step ahead of the table's last entry. The saved position used
// against sudden jumps is kept by separate routines that this step does not call.
constexpr float pitch_end = 509.0f;
constexpr float touch_line = 351.0f;
constexpr uint16_t exit_plus_z = 1;
constexpr uint16_t exit_minus_z = 2;
constexpr uint16_t exit_minus_x = 4;
constexpr uint16_t exit_plus_x = 8;
constexpr uint16_t kick_type_dribble = 16;
// The limit is exclusive, so after-touch works on frames 1 to 30.
constexpr uint16_t aftertouch_frames = 31;
constexpr float strength_per_speed = 0.2f;
// At 0.2 per unit of speed this cap is reached at speed 9.
constexpr float strongest_aftertouch = 1.8f;
constexpr float team_stick_magnitude = 61.0f;
constexpr uint16_t controller_spin_buttons = 0x2020;
constexpr uint32_t team_steers_itself = 0x1;
constexpr uint16_t hold_dip = 4;
constexpr uint16_t hold_lift = 1;
constexpr uint16_t hold_release = 0x8000;
constexpr float spin_per_unit = 10.0f;
constexpr uint32_t limit_base = 3200;
constexpr float limit_scale = 0.00952381f;
constexpr uint8_t aftertouch_rating_flags = 4;
constexpr uint32_t aftertouch_rating_byte = 0x22;
constexpr float spin_rate_scale = 64.0f;
constexpr float largest_jump = 20.0f;
constexpr uint8_t hud_mode_goal_sequence = 3;
constexpr uint32_t team_countdown = 0x14;
constexpr uint32_t team_steer_word = 0xF2C;
constexpr uint32_t team_steer_countdown = 0xF36;
constexpr uint32_t team_steer_angle = 0xF44;


// Works on either ball record, which lets the real ball and the simulated one move by the same
// rules.
void step_with_state_handler(const routine& r, const ball_record& b) {
    run_state_handler(r, b.state(), b.addr());
}

bool path_point_leaves(const routine& r, uint32_t entry) {
    return r.call(fn::check_path_point_out_of_play, entry) != 0;
}

void check_path_point_out_of_play(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_path_point_out_of_play);
    const ball_path_step p = r.arg<ball_path_step>();
    const ball_record b = match_ball_record(r);
    // Once an exit is noted, later points return 0, so a pass over the table reports just the
    // first point that leaves. The caller has to clear the exit flags before each pass.
    if (b.exit_flags() != 0) {
        r.ret(0);
        return;
    }
    const float z = p.z();
    const float x = p.x();
    uint16_t flag = 0;
    // The ends are tested before the sides, so a point beyond both counts as leaving over the end.
    // A point exactly on a limit, such as z = 509, is still in play.
    if (z < -pitch_end) {
        flag = exit_minus_z;
    } else if (z > pitch_end) {
        flag = exit_plus_z;
    } else if (x < -touch_line) {
        flag = exit_minus_x;
    } else if (x > touch_line) {
        flag = exit_plus_x;
    }
    b.exit_flags() = flag;
    r.ret(flag != 0 ? 1 : 0);
}

// There are three ways to fill the table: a straight line for a held ball, a full simulation when
// the rebuild flag is set or someone possesses the ball, and otherwise a shift by one entry with
// one new step at the end.
void update_ball_path_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_ball_path_table);
    const ball_record b = match_ball_record(r);
    const ball_record sim = r.view<ball_record>(::us::ram::simulated_ball_addr);
    b.exit_flags() = 0;
    b.last_in_play_step() = 0;
    ball_ram::path_apex(rdram) = 0.0f;
    const auto write_entry = [&](uint32_t n, float x, float y, float z) {
        const ball_path_step e = r.at(::us::ram::ball_path_table, n);
        e.x() = x;
        e.height() = y;
        e.z() = z;
        if (path_point_leaves(r, e.addr())) {
            // The step before the exit is stored: leaving at entry 12 gives 11, and leaving at
            // entry 0 gives 0. Since 0 is also the value when nothing leaves, the exit flags are
            // what tell the two apart.
            b.last_in_play_step() = static_cast<uint16_t>(std::max(static_cast<int32_t>(n) - 1, 0));
        }
    };
    const auto write_sim = [&](uint32_t n) { write_entry(n, sim.x(), sim.y(), sim.z()); };
    const auto step_sim = [&]() {
        // The simulated ball's frame count has to be raised here, because run_ball_aftertouch
        // raises only that of the match ball.
        ++sim.frames_since_kick();
        step_with_state_handler(r, sim);
        ball_ram::path_apex(rdram) = std::max(ball_ram::path_apex(rdram).get(), sim.y().get());
    };

    // A held ball is taken to follow its holder at the present velocity. Its height stays the same
    // along the path, and the apex stays at the 0 set above.
    if (b.holder() != 0) {
        const match_figure holder = r.view<match_figure>(b.holder());
        sim.x() = b.x().get();
        sim.y() = b.y().get();
        sim.z() = b.z().get();
        for (uint32_t n = 0; n < ball_path_steps; n++) {
            write_sim(n);
            sim.x() = sim.x() + holder.vel_x();
            sim.z() = sim.z() + holder.vel_z();
        }
        return;
    }
    if ((b.flags_b() & flight_b::rebuild_path) != 0 || b.possessor() != 0) {
        // The flag is cleared before the copy, so the simulated record does not carry it either.
        b.flags_b() &= ~flight_b::rebuild_path;
        // The record is copied whole as 68 words (272 / 4), so that speed, spin, state and flags
        // start out equal to the real ball's.
        const mem_span<uint32_t> from = r.span<uint32_t>(b.addr(), ball_record::size / 4);
        const mem_span<uint32_t> to = r.span<uint32_t>(sim.addr(), ball_record::size / 4);
        for (uint32_t i = 0; i < ball_record::size / 4; i++) {
            to[i] = from[i].get();
        }
        // Writing before stepping makes entry 0 the present position and leaves the simulated ball
        // one step past the last entry, which is where the shift below picks it up.
        for (uint32_t n = 0; n < ball_path_steps; n++) {
            write_sim(n);
            step_sim();
        }
        return;
    }
    // Going upwards matters, as each entry is read from n + 1 before that entry is itself
    // overwritten. The exit test runs again on each moved point, because both exit fields were
    // reset.
    for (uint32_t n = 0; n + 1 < ball_path_steps; n++) {
        const ball_path_step next = r.at(::us::ram::ball_path_table, n + 1);
        const float y = next.height();
        write_entry(n, next.x(), y, next.z());
        ball_ram::path_apex(rdram) = std::max(ball_ram::path_apex(rdram).get(), y);
    }
    // The simulated ball already stands at the position the last entry needs, so it is written
    // first and only then moved on.
    write_sim(ball_path_steps - 1);
    step_sim();
}

void track_possession_kick_type(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::track_possession_kick_type);
    const ball_record b = match_ball_record(r);
    // During a dribble the remembered stamp and kick type stay those of the kick before it.
    if (play_phase(r) != 0 || b.kick_type() == kick_type_dribble) {
        return;
    }
    if (b.time_stamp() != ball_ram::seen_possession(rdram)) {
        ball_ram::seen_possession(rdram) = b.time_stamp().get();
    }
    const uint8_t kick = static_cast<uint8_t>(b.kick_type());
    if (kick != ball_ram::seen_kick_type(rdram)) {
        ball_ram::seen_kick_type(rdram) = kick;
    }
}

void save_ball_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_ball_position);
    const ball_record b = match_ball_record(r);
    ball_ram::saved_z(rdram) = b.z().get();
    ball_ram::saved_x(rdram) = b.x().get();
    ball_ram::saved_y(rdram) = b.y().get();
}

// Puts the ball back when it has moved more than 20 units over the ground since the last save.
// Height is not counted, and a move of exactly 20, such as 12 by 16, is accepted.
void guard_ball_position_jump(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::guard_ball_position_jump);
    const ball_record b = match_ball_record(r);
    if (play_phase(r) == 0 && (b.flags_b() & flight_b::jump_guard_off) == 0 && scene3d::ram::pause_flag(rdram) == 0 &&
        ram::hud_mode(rdram) != hud_mode_goal_sequence) {
        const float dx = b.x() - ball_ram::saved_x(rdram);
        const float dz = b.z() - ball_ram::saved_z(rdram);
        if (std::sqrt(dx * dx + dz * dz) > largest_jump) {
            b.x() = ball_ram::saved_x(rdram).get();
            b.y() = ball_ram::saved_y(rdram).get();
            b.z() = ball_ram::saved_z(rdram).get();
            // The drawn object is moved back too, otherwise it would still show the rejected
            // position. The motion is then reset so that the ball does not carry on from the jump.
            const mem_span<float> shown = r.span<float>(scene3d::ram::ball_object(rdram), 3);
            shown[0] = b.x().get();
            shown[1] = b.y().get();
            shown[2] = b.z().get();
            r.call(fn::reset_ball_motion, b.addr());
        }
    }
    // The save happens whether or not the guard was active, so a jump made while it was off
    // becomes the new reference and is not undone later.
    r.call(fn::save_ball_position);
}

void apply_aftertouch_spin(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_aftertouch_spin);
    const auto [kicker, a, m, s] = r.args<match_figure, float, float, float>();
    const ball_record b = match_ball_record(r);
    // The first push after the flag was cleared starts from zero, so spin left from earlier does
    // not leak into this one.
    if ((b.flags_b() & flight_b::dip_active) == 0) {
        b.flags_b() |= flight_b::dip_active;
        b.dip() = 0;
        b.curve_spin() = 0;
    }
    const uint8_t index = r.span<uint8_t>(kicker.player() + aftertouch_rating_byte, 1)[0];
    const int32_t rating = static_cast<int32_t>(r.call(fn::compute_player_rating, kicker.addr(), index, aftertouch_rating_flags));
    const float foot = r.call<float>(fn::get_side_trait_factor, kicker.addr());
    const int32_t t = trunc_w(static_cast<float>(rating) * foot);
    // 3200 times the scale is about 30.48 per rating point. A rating product of 21 gives 640, and
    // at strength 1.8 the limit is 1152.
    const float limit = static_cast<float>(t * static_cast<int32_t>(limit_base)) * limit_scale * s;
    // The angle splits the push: its cosine goes to dip and its sine to curve, so angle 0 is all
    // dip. At magnitude 61 and strength 1.8 a frame adds up to 1098, on top of what earlier frames
    // built up.
    const float dip = static_cast<float>(b.dip()) + console_cos(r, a) * spin_per_unit * m * s;
    const float curve = static_cast<float>(b.curve_spin()) + console_sin(r, a) * spin_per_unit * m * s;
    const auto clamp_spin = [&](float v) {
        const float t_v = static_cast<float>(trunc_w(v));
        // The second truncation is needed because the limit can have a fraction.
        return static_cast<int16_t>(trunc_w(std::clamp(t_v, -limit, limit)));
    };
    b.dip() = clamp_spin(dip);
    b.curve_spin() = clamp_spin(curve);
}

void run_ball_aftertouch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_ball_aftertouch);
    if (play_phase(r) != 0) {
        return;
    }
    const ball_record b = match_ball_record(r);
    // The count rises in play phase 0 even when no after-touch follows, since the offside check
    // and the strength below depend on it.
    ++b.frames_since_kick();
    if ((b.flags_a() & flight_a::aftertouch_window) != 0) {
        const uint16_t held = r.view<control_record>(b.kicker_control()).held();
        // The dip and lift bits stay set in the flags once a button has set them. Dip goes first,
        // both here and in the tests below.
        if ((held & hold_dip) != 0) {
            b.flags_a() |= flight_a::aftertouch_dip;
        } else if ((held & hold_lift) != 0) {
            b.flags_a() |= flight_a::aftertouch_lift;
        }
        // The flags are read again after the update, so a bit set just now takes effect in this
        // same frame.
        const uint32_t a = b.flags_a();
        if ((a & flight_a::aftertouch_dip) != 0) {
            if ((held & hold_dip) == 0) {
                b.flags_a() |= flight_a::aftertouch_toggle;
            }
        } else if ((a & flight_a::aftertouch_lift) != 0) {
            if ((held & hold_dip) == 0) {
                b.flags_a() &= ~flight_a::aftertouch_toggle;
            }
        } else if ((held & hold_release) == 0) {
            b.flags_a() |= flight_a::aftertouch_toggle;
        }
    }
    if (b.possessor() != 0 && (b.flags_b() & flight_b::aftertouch_when_possessed) == 0) {
        return;
    }
    // Strength is fixed on the first frame and reused until the window closes, so the ball slowing
    // down does not weaken it. Speed 6 gives 1.2 and speed 12 is capped at 1.8; the scale for a
    // landed ball is applied after the cap.
    if (b.frames_since_kick() == 1) {
        float strength = std::min(r.call<float>(fn::get_ball_speed) * strength_per_speed, strongest_aftertouch);
        if (b.state() == state_landed) {
            strength *= ball_ram::landed_strength_scale(rdram);
        }
        ball_ram::aftertouch_strength(rdram) = strength;
    }
    if (b.frames_since_kick() >= aftertouch_frames) {
        return;
    }
    const float strength = ball_ram::aftertouch_strength(rdram);
    const match_figure toucher = r.view<match_figure>(b.last_toucher());
    const uint32_t team = toucher.team();
    // This bit of the last toucher's team decides the source of the push: clear means the
    // controller steers, set means the team's own angle and countdown do.
    if ((r.span<uint32_t>(team + team_steer_word, 1)[0] & team_steers_itself) == 0) {
        if (b.holder() != 0 || b.steering_control() == 0) {
            return;
        }
        const control_record c = r.view<control_record>(b.steering_control());
        if ((c.held() & controller_spin_buttons) == 0) {
            return;
        }
        // The predicted path no longer fits once the spin changes, so the table has to be
        // simulated again in this frame.
        b.flags_b() |= flight_b::rebuild_path;
        // The stick angle is made relative to the ball's travel, so that pushing along its path
        // means dip whichever way it flies.
        r.call(fn::apply_aftertouch_spin, c.figure().get(), c.input_direction() - b.direction(), c.magnitude().get(), strength);
        return;
    }
    const mem_ref<int16_t> countdown = r.span<int16_t>(team + team_steer_countdown, 1)[0];
    // The count is lowered before the test, so a start of 5 gives 4 frames of push.
    countdown = static_cast<int16_t>(countdown - 1);
    if (countdown <= 0) {
        return;
    }
    b.flags_b() |= flight_b::rebuild_path;
    const float angle = r.span<float>(team + team_steer_angle, 1)[0];
    // For a curled kick the team's angle is used as it stands; for other kicks the ball's
    // direction is taken off first.
    const float a = b.kick_type() == kick_type_curled ? angle : angle - b.direction();
    r.call(fn::apply_aftertouch_spin, toucher.addr(), a, team_stick_magnitude, strength);
}

void update_ball_spin_visual(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_ball_spin_visual);
    const ball_record b = match_ball_record(r);
    if (b.holder() == 0 && b.speed() == 0.0f) {
        b.dip() = 0;
        b.curve_spin() = 0;
    }
    b.spin_axis() = -motion::half_pi_f;
    b.spin_direction() = b.direction().get();
    const int32_t dip = b.dip();
    const int32_t curve = b.curve_spin();
    // The rate comes from the larger of the two spins, sign included. When there is curve, the
    // sign is then taken from the curve alone: dip -50 with curve 40 gives +50, and a rate of 50 *
    // 64 = 3200.
    int32_t s = std::abs(dip) >= std::abs(curve) ? dip : curve;
    if (curve != 0) {
        const float a = r.call<float>(engine::fn::atan2_by_table, static_cast<float>(std::abs(curve)),
                                      static_cast<float>(std::abs(dip)));
        // Zero dip counts as positive here, so pure curve to either side still gets a defined
        // axis.
        const bool same_sign = (dip >= 0) == (curve >= 0);
        b.spin_axis() = same_sign ? a - motion::half_pi_f : motion::half_pi_f - a;
        s = std::abs(s);
        if (curve < 0) {
            s = -s;
        }
    }
    b.spin_rate() = s * static_cast<int32_t>(spin_rate_scale);
}

void step_match_ball_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_match_ball_frame);
    const ball_record b = match_ball_record(r);
    r.call(fn::check_last_touch_turnover);
    // The previous position has to be stored before the state handler below moves the ball.
    b.previous_x() = b.x().get();
    b.previous_y() = b.y().get();
    b.previous_z() = b.z().get();
    ram::struck_parts(rdram) = 0;
    r.call(fn::track_possession_kick_type);
    if (b.possessor() == 0) {
        b.free_z() = b.z().get();
        // The count is still 0 only before run_ball_aftertouch raises it further down, so in play
        // phase 0 offside is marked once per kick.
        if (b.frames_since_kick() == 0) {
            r.call(fn::mark_offside_players);
        }
    }
    // Stops at 0 instead of wrapping, and returns true for each frame that used up a count,
    // including the one from 1 to 0.
    const auto count_down = [&](uint32_t addr) {
        const mem_ref<uint16_t> c = r.span<uint16_t>(addr, 1)[0];
        if (c != 0) {
            --c;
            return true;
        }
        return false;
    };
    count_down(b.countdown().addr());
    for (uint32_t a : {us::match::ram::pass_meeting_frames.addr, us::match::ram::kick_meeting_frames.addr, 0x802DBD84u, us::match::ram::open_play_word.addr}) {
        count_down(a);
    }
    // The drift moves on for exactly as many frames as the counter held.
    if (count_down(0x802DBD86u)) {
        const float dir = ram::drift_direction(rdram);
        const float speed = ram::drift_speed(rdram);
        ram::drift_first(rdram) = ram::drift_first(rdram) + console_cos(r, dir) * speed;
        ram::drift_second(rdram) = ram::drift_second(rdram) + console_sin(r, dir) * speed;
    }
    count_down(us::match::ram::second_chaser_blocked.addr);
    count_down(us::match::ram::free_kick_halfword.addr);
    if (play_phase(r) == 0) {
        for (uint32_t s = 0; s < 2; s++) {
            count_down(::us::ram::team_records.address_of(s) + team_countdown);
        }
    }
    ++ram::play_counter(rdram);
    ++ram::kicker_distance(rdram);
    r.call(fn::check_offside_involvement);
    // The order matters from here on: after-touch changes the spin, the visual reads it, the
    // handler moves the ball, and the path table then starts from the new position.
    r.call(fn::run_ball_aftertouch);
    r.call(fn::update_ball_spin_visual);
    step_with_state_handler(r, r.view<ball_record>(::us::ram::ball_pointer(rdram)));
    if (play_phase(r) != 0 && b.possessor() == 0) {
        r.call(fn::bounce_ball_off_barriers);
    }
    r.call(fn::update_ball_path_table);
    // A holder is also the possessor. This is set after the path update, so that routine still
    // sees the possessor as the handler left it.
    if (b.holder() != 0) {
        b.possessor() = b.holder().get();
    }
    if (b.last_toucher() != ram::last_passer(rdram)) {
        r.call(fn::update_assist_candidate);
    }
    if (b.possessor() != 0 && ram::assist_candidate(rdram) != 0) {
        --ram::assist_weight(rdram);
        // The weight wraps to 0xFFFF when it is lowered from 0, so a weight of 2 lasts for two
        // possessed frames and the third drops the candidate.
        if (ram::assist_weight(rdram) == 0xFFFF) {
            ram::assist_candidate(rdram) = 0;
        }
    }
    // Stored last, because the comparison above needs the toucher from the frame before.
    ram::last_passer(rdram) = b.last_toucher().get();
}

} // namespace

routine_table ball_frame_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(check_path_point_out_of_play),
        US_ROUTINE(update_ball_path_table),
        US_ROUTINE(track_possession_kick_type),
        US_ROUTINE(save_ball_position),
        US_ROUTINE(guard_ball_position_jump),
        US_ROUTINE(step_match_ball_frame),
        US_ROUTINE(apply_aftertouch_spin),
        US_ROUTINE(run_ball_aftertouch),
        US_ROUTINE(update_ball_spin_visual),
    };
    return {match_motion_section, table};
}

} // namespace us::match
