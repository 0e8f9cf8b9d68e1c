// The moves of the computer ball holder: the move number the selection chose turned into the
// team's saved plan (which overrides the current plan until its step ends), the move counted and
// noted; and the small set-ups the match logic's decisions call as well.
#include "holder_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace openplay;

constexpr float swerve_spread = 0.34906584f;
constexpr float swerve_distance = 30.0f;
constexpr float turn_distance = 30.0f;
// The highest case of the switch below; a larger number falls back to move 0.
constexpr uint16_t last_move = 20;
constexpr uint32_t swerve_left = 0x800, swerve_right = 0x1000;
// 270 degrees, straight towards -x.
constexpr float three_half_pi = 4.712389f;

// The swerve and feint set-ups count for themselves, so their callers must not count the move
// again.
void count_move(const ball_holder_plan& p) { p.kicks_done() += 1; }

void set_saved_plan_at_angle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_saved_plan_at_angle);
    const auto [f, t, code, angle] = r.args<match_figure, team_record, uint16_t, float>();
    const plan_record saved = t.plan().saved_plan();
    set_code(saved, code);
    // Distance 0 puts the point on the figure itself, so with the zero speed factor below the plan
    // carries a direction and no run.
    r.call(fn::place_record_point_ahead_of_figure, f.addr(), saved.addr(), angle, 0.0f);
    saved.count() = 1;
    saved.speed_factor() = 0.0f;
    note(r, f, saved);
}

// Takes the code from the saved plan, so that must be filled in before the call. Code and slot are
// narrowed to a byte. The angle arrives as raw float bits and is stored unchanged, for
// is_repeat_of_last_move to turn back.
void note_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::note_move);
    const auto [f, angle_word] = r.args<match_figure, uint32_t>();
    const ball_holder_plan p = plan_of(r, f);
    p.note_code(0) = static_cast<uint8_t>(p.saved_plan().code());
    p.note_figure(0) = static_cast<uint8_t>(f.slot());
    p.note_stamp(0) = static_cast<uint16_t>(::us::ram::match_frame_counter(rdram) & 0x7FFF);
    p.note_angle(0) = angle_word;
}

void get_frames_since_last_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_frames_since_last_move);
    const match_figure f = r.arg<match_figure>();
    // The same 15-bit mask as in note_move puts both numbers on one scale: now 100 and a stamp of
    // 70 give 30. The absolute value below keeps the result from going negative.
    const int32_t now = ::us::ram::match_frame_counter(rdram) & 0x7FFF;
    const int32_t d = now - int32_t{plan_of(r, f).note_stamp(0)};
    r.ret(static_cast<uint32_t>(d < 0 ? -d : d));
}

void get_last_move_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_last_move_code);
    r.ret(uint32_t{plan_of(r, r.arg<match_figure>()).note_code(0)});
}

// Leaves its results in two shared variables, the length and the direction sign, which the swerve
// reads later. It must therefore run before set_swerve_move. A draw of 3 gives a length of 10.
void roll_move_side_and_length(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_move_side_and_length);
    const match_figure f = r.arg<match_figure>();
    ram::move_length(rdram) = static_cast<uint16_t>(7 + random_below(r, 7));
    bool s = r.call(fn::get_preferred_side, f.addr()) != 0;
    // The same mirroring as in place_side_move: a nonzero preference for a team attacking +z gives
    // -1, the smaller angle.
    if (attacks_plus_z(team_of(r, f))) {
        s = !s;
    }
    ram::move_direction_sign(rdram) = static_cast<int16_t>(s ? 1 : -1);
}

void set_swerve_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_swerve_move);
    const auto [f, k] = r.args<match_figure, uint16_t>();
    const ball_holder_plan p = plan_of(r, f);
    p.plan_flags() |= flag::steer_to_saved;
    // The factor k scales the fixed offset and the random part together. If they add up to 0.5, k
    // = 3 and a sign of -1 turn the plan's angle by -1.5.
    const double turn = (ram::swerve_offset(rdram) + random_float(r, swerve_spread)) * k;
    const float angle =
        wrap(r, static_cast<float>(p.current().angle() + ram::move_direction_sign(rdram) * turn));
    const plan_record saved = p.saved_plan();
    set_code(saved, 36);
    saved.speed_factor() = default_plan_speed;
    place_target(r, f, saved, swerve_distance, angle);
    // Near the goal the rolled length is held between 7 and 10, so 13 becomes 10. The limited
    // value is stored back, so later readers of the shared length see it too.
    if ((p.plan_flags() & flag::near_goal) != 0) {
        ram::move_length(rdram) = static_cast<uint16_t>(
            r.call(engine::fn::clamp_int, uint32_t{ram::move_length(rdram)}, 7u, 10u));
    }
    saved.count() = ram::move_length(rdram);
    count_move(p);
    // Only k = 3 writes a note; move 5 passes 1 and writes none here.
    if (k == 3) {
        note(r, f, saved);
    }
}

// Stops both the plan and the figure, but leaves the saved point and angle as they are. The
// callers here supply those first: move 7 by saving the current plan, set_turn_plan_63 by placing
// a point.
void set_stop_plan_45(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_stop_plan_45);
    const match_figure f = r.arg<match_figure>();
    const plan_record saved = plan_of(r, f).saved_plan();
    set_code(saved, 45);
    saved.count() = 1;
    saved.speed_factor() = 0.0f;
    f.speed_limit() = 0.0f;
    note(r, f, saved);
}

void set_turn_plan_63(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_turn_plan_63);
    const match_figure f = r.arg<match_figure>();
    const plan_record saved = plan_of(r, f).saved_plan();
    r.call(fn::place_record_point_ahead_of_figure, f.addr(), saved.addr(), f.facing().get(), turn_distance);
    r.call(fn::set_stop_plan_45, f.addr());
    // Has to follow the call above, which writes 45 into the same field.
    saved.code() = 63;
}

void set_shield_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_shield_move);
    const auto [f, other, countdown] = r.args<match_figure, uint32_t, int16_t>();
    ram::holder_countdown(rdram) = countdown;
    // Noted before the away plan is built, so the note is made from the saved plan as it stood on
    // entry.
    note(r, f, plan_of(r, f).saved_plan());
    r.call(fn::set_away_plan_from_figure, f.addr(), other);
}

void set_hold_plan_60(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_hold_plan_60);
    const auto [f, n] = r.args<match_figure, uint32_t>();
    const ball_holder_plan p = plan_of(r, f);
    const plan_record saved = p.saved_plan();
    set_code(saved, 60);
    saved.count() = 1;
    saved.speed_factor() = 0.0f;
    p.plan_flags_2() |= flag_2::no_attack_moves;
    f.speed_limit() = 0.0f;
    // Only the low 16 bits count. When they are zero, the countdown and the away figure keep their
    // values; otherwise both are replaced.
    if ((n & 0xFFFF) != 0) {
        ram::holder_countdown(rdram) = static_cast<int16_t>(n);
        ram::away_figure(rdram) = 0u;
    }
    note(r, f, saved);
}

// A move that starts from a copy of the current plan.
void saved_copy(const routine& r, const match_figure& f, uint16_t code, uint16_t count) {
    // The copy comes first because it would overwrite the code and count set below. For the same
    // reason callers set the speed factor after this function returns.
    save_plan(r, f);
    const plan_record saved = plan_of(r, f).saved_plan();
    set_code(saved, code);
    saved.count() = count;
}

void set_saved_at(const routine& r, const match_figure& f, const team_record& t, uint16_t code, float angle) {
    r.call(fn::set_saved_plan_at_angle, f.addr(), t.addr(), uint32_t{code}, angle);
}

// Asks select_move for a number and runs the matching set-up. The plan views refer to the team's
// own records, so after a set-up call this code sees and can adjust what was written. Each case
// must leave the saved plan complete, either by calling a set-up, by copying the current plan or
// by filling the fields itself.
void func_801F60EC_ovl_2A52D0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801F60EC_ovl_2A52D0);
    const auto [f, candidate, opponent1, flags] = r.args<match_figure, uint32_t, uint32_t, uint32_t>();
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    const plan_record saved = p.saved_plan();
    uint16_t m = static_cast<uint16_t>(r.call(fn::select_move, f.addr(), opponent1, flags));
    if (m > last_move) {
        m = 0;
    }
    switch (m) {
    case 0:
        r.call(fn::set_evasive_dribble, f.addr(), candidate, ram::challenger_angle_difference(rdram).get(), flags);
        break;
    case 1:
        r.call(fn::set_side_step_move, f.addr(), 7 + random_below(r, 5));
        // The side-step set-up does not count the move, so it is done here.
        count_move(p);
        break;
    case 2:
        r.call(fn::set_feint_move, f.addr(), 0u);
        break;
    case 3:
        saved_copy(r, f, 9, 5);
        saved.speed_factor() = default_plan_speed;
        count_move(p);
        break;
    case 4:
        r.call(fn::roll_move_side_and_length, f.addr());
        // This move steers by a control bit and places no point, unlike move 5, which uses the
        // same roll to place one.
        control_of(r, f).flags() |= ram::move_direction_sign(rdram) < 0 ? swerve_left : swerve_right;
        set_code(saved, 36);
        saved.count() = 18;
        saved.speed_factor() = p.current().speed_factor().get();
        count_move(p);
        note(r, f, saved);
        break;
    case 5:
        r.call(fn::roll_move_side_and_length, f.addr());
        r.call(fn::set_swerve_move, f.addr(), 1u);
        break;
    case 6:
        saved_copy(r, f, 40, 1);
        count_move(p);
        note(r, f, saved);
        break;
    case 7:
        ram::move_wait_frames(rdram) = static_cast<uint16_t>(2 + random_below(r, 11));
        // The stop plan sets no point or angle, so the current plan is copied first to provide
        // them.
        save_plan(r, f);
        r.call(fn::set_stop_plan_45, f.addr());
        break;
    case 8:
        r.call(fn::set_feint_move, f.addr(), 0u);
        // Built on the feint: its code and count are replaced after the call, while the point,
        // kick direction and counted move stay.
        set_code(saved, 46);
        saved.count() = static_cast<uint16_t>(7 + random_below(r, 4));
        break;
    case 9: {
        set_code(saved, 47);
        saved.speed_factor() = default_plan_speed;
        // Runs towards the side the figure is already on, +x for a positive x and -x otherwise,
        // zero included.
        const float angle = f.pos_x() > 0.0f ? half_pi_f : three_half_pi;
        place_target(r, f, saved, static_cast<float>(35 + random_below(r, 30)), angle);
        note(r, f, saved);
        break;
    }
    case 10:
        ram::move_repeat_count(rdram) = 0;
        saved_copy(r, f, 49, 1);
        saved.speed_factor() = f.top_speed_with_ball().get();
        count_move(p);
        break;
    case 11:
        ram::move_repeat_count(rdram) = 0;
        set_saved_at(r, f, t, 50, f.facing());
        break;
    case 12:
        set_saved_at(r, f, t, 52, f.facing());
        break;
    case 13:
        set_saved_at(r, f, t, 54, f.facing());
        break;
    case 14:
        set_saved_at(r, f, t, 58, f.facing());
        break;
    case 15: {
        float w = r.call<float>(fn::get_random_scaled, 30u);
        if (f.pos_z() > 0.0f) {
            if (f.pos_x() > 0.0f) {
                w = -w;
            }
        } else {
            // Mirrors the random angle by quarter of the field, so that a small positive w leads
            // to the nearer end in z and slightly in towards x = 0. For w = 0.2 the results are
            // -0.2 and 0.2 at positive z, and about 3.34 and 2.94 otherwise.
            w = f.pos_x() > 0.0f ? w + pi_f : pi_f - w;
        }
        p.plan_flags() |= flag::spin_move;
        ram::kick_direction(rdram) = w;
        set_saved_at(r, f, t, 59, w);
        break;
    }
    case 16:
        // The sum is at least 10, so the hold always starts its countdown.
        r.call(fn::set_hold_plan_60, f.addr(), 10 + random_below(r, 15));
        break;
    // Widened as a signed number first, so a negative frame count keeps its sign in the argument
    // word.
    case 17:
        r.call(fn::set_shield_move, f.addr(), opponent1,
               static_cast<uint32_t>(int32_t{ram::shield_move_frames(rdram)}));
        break;
    case 18:
        r.call(fn::set_turn_plan_63, f.addr());
        break;
    case 19:
        // The copy has to come first, as the three fields below change it.
        save_plan(r, f);
        saved.count() = 10;
        saved.speed_factor() = 0.5f;
        saved.code() = 64;
        break;
    default: { // 20: the free lane past the challenger
        const match_figure c = r.view<match_figure>(candidate);
        // The same direction that free_lane uses, taken from the challenger's team.
        const double a = double{team_of(r, c).reference_ball_angle().get()} + pi_d;
        const double h = c.ball_bearing();
        const float v = r.call<float>(fn::get_wrapped_angle_difference, static_cast<float>(a), c.ball_bearing().get());
        // The side of the challenger on which the lane lies decides the sign; a difference of
        // exactly zero takes the plus side.
        const bool turned = v > 0.0f;
        const float y = static_cast<float>(turned ? h - ram::free_lane_offset_minus(rdram)
                                                  : h + ram::free_lane_offset_plus(rdram));
        // A further quarter turn to the same side: a y of 0.8 on the minus side gives a turn
        // target of about -0.77.
        p.turn_target() = turned ? y - half_pi_f : y + half_pi_f;
        ram::kick_direction(rdram) = y;
        set_saved_at(r, f, t, 65, y);
        break;
    }
    }
}

} // namespace

routine_table move_setup_routines() {
    // The functions above sit in an unnamed namespace, so this table is what makes them reachable
    // from outside. It is static so that the entries outlive the call.
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_801F60EC_ovl_2A52D0), US_ROUTINE(set_saved_plan_at_angle), US_ROUTINE(note_move),
        US_ROUTINE(get_frames_since_last_move), US_ROUTINE(get_last_move_code),  US_ROUTINE(roll_move_side_and_length),
        US_ROUTINE(set_swerve_move),          US_ROUTINE(set_stop_plan_45),        US_ROUTINE(set_turn_plan_63),
        US_ROUTINE(set_shield_move),          US_ROUTINE(set_hold_plan_60),
    };
    return {open_play_section, table};
}

} // namespace us::match
