// The plans the match logic's plan execution asks the module for: the away plans (the holder
// moves off from a figure or from the middle of two), the saved plan with a code along the
// current plan's direction, and the spin and power of a planned set piece.
#include "holder_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace openplay;

constexpr float away_distance = 40.0f;
constexpr float away_61_distance = 50.0f;
constexpr uint16_t away_code = 62;
constexpr uint16_t away_61_code = 61;
constexpr float saved_code_distance = 50.0f;
// Beyond this distance of the opponents' reference figure the spin is corrected to one side only;
// up to it the correction can go either way.
constexpr float spin_far_distance = 210.0f;

// One member of the away-plan family: the saved plan turned from the point (z, x).
void away_from(const routine& r, const match_figure& f, uint32_t other, float z, float x, bool code_61) {
    const team_record t = team_of(r, f);
    const plan_record saved = t.plan().saved_plan();
    // Measured from the point to the figure, so the angle leads away from the point. Swapping the
    // two pairs would send the holder towards it.
    const float angle = r.call<float>(fn::get_angle_to_point, z, x, f.pos_z().get(), f.pos_x().get());
    if (code_61) {
        set_code(saved, away_61_code);
        saved.speed_factor() = default_plan_speed;
        // Only the code 61 plan asks for steering here; the code 62 plan limits the figure's own
        // speed instead.
        t.plan().plan_flags() |= flag::steer_to_saved;
        place_target(r, f, saved, away_61_distance, angle);
        // Placing the point cleared the word: the plan ends when the figure faces its angle.
        saved.flags() = 1u;
        saved.count() = static_cast<uint16_t>(ram::hold_away_plan_frames(r.rdram()).get());
    } else {
        set_code(saved, away_code);
        const float speed = ram::away_plan_speed(r.rdram());
        saved.speed_factor() = speed;
        // The same speed goes into the plan and the figure's limit, so the two agree from the
        // start.
        f.speed_limit() = speed;
        place_target(r, f, saved, away_distance, angle);
        saved.count() = static_cast<uint16_t>(ram::away_plan_frames(r.rdram()).get());
    }
    // Stored as a bare address and not used for the angle, which comes from the point alone.
    ram::away_figure(r.rdram()) = other;
}

struct midpoint {
    float z, x;
};
// Each coordinate is averaged separately: (100, 20) and (140, -40) give (120, -10).
midpoint middle_of(const match_figure& a, const match_figure& b) {
    return {(a.pos_z() + b.pos_z()) / 2.0f, (a.pos_x() + b.pos_x()) / 2.0f};
}

// The figure and midpoint variants below end here, so a change to the code 62 plan needs making
// only once. The point need not be where the other figure stands.
void set_away_plan_from_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_away_plan_from_point);
    const auto [f, other, z, x] = r.args<match_figure, uint32_t, float, float>();
    away_from(r, f, other, z, x, false);
}
void set_away_plan_from_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_away_plan_from_figure);
    const auto [f, other] = r.args<match_figure, match_figure>();
    // The position is read once, at the call; the plan does not follow the other figure if it
    // moves later.
    r.call(fn::set_away_plan_from_point, f.addr(), other.addr(), other.pos_z().get(), other.pos_x().get());
}
void set_away_plan_from_midpoint(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_away_plan_from_midpoint);
    const auto [f, first, second] = r.args<match_figure, match_figure, match_figure>();
    const midpoint m = middle_of(first, second);
    // Only the first figure is remembered as the one moved away from, though both shape the angle.
    r.call(fn::set_away_plan_from_point, f.addr(), first.addr(), m.z, m.x);
}
// The counterpart for code 61, reached in the same way by its own figure and midpoint variants.
void set_away_plan_61_from_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_away_plan_61_from_point);
    const auto [f, other, z, x] = r.args<match_figure, uint32_t, float, float>();
    away_from(r, f, other, z, x, true);
}
void set_away_plan_61_from_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_away_plan_61_from_figure);
    const auto [f, other] = r.args<match_figure, match_figure>();
    r.call(fn::set_away_plan_61_from_point, f.addr(), other.addr(), other.pos_z().get(), other.pos_x().get());
}
void set_away_plan_61_from_midpoint(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_away_plan_61_from_midpoint);
    const auto [f, first, second] = r.args<match_figure, match_figure, match_figure>();
    const midpoint m = middle_of(first, second);
    // As with code 62, the second figure counts only through the midpoint.
    r.call(fn::set_away_plan_61_from_point, f.addr(), first.addr(), m.z, m.x);
}

void set_saved_plan_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_saved_plan_code);
    const auto [f, code] = r.args<match_figure, uint16_t>();
    const ball_holder_plan p = plan_of(r, f);
    const plan_record saved = p.saved_plan();
    set_code(saved, code);
    saved.speed_factor() = default_plan_speed;
    // The current plan's angle is renewed from the ball before it is read for the target; in the
    // other order the saved plan would be placed along the old direction.
    r.call(fn::set_plan_angle_from_ball, p.current().addr());
    place_target(r, f, saved, saved_code_distance, p.current().angle());
    p.plan_flags() |= flag::steer_to_saved;
    // Five plus a draw below five, giving a count of 5 to 9.
    saved.count() = static_cast<uint16_t>(5 + random_below(r, 5));
}

void prepare_set_piece_spin(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_set_piece_spin);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    // One draw serves two choices: bit 0 decides whether the turn count is zero, bits 1 and 2
    // whether the spin is corrected. It comes before the other random calls, so moving it changes
    // what they return.
    const uint32_t draw = lcg(r);
    float a = f.facing();
    // Bit 0x2 of the control flags is request_locked. In these two actions a locked figure is
    // judged by its target angle rather than its facing, and the angle matters only for the
    // side-limit test below.
    if ((f.action_id() == 25 || f.action_id() == 22) && (f.control_flags() & 0x2) != 0) {
        a = f.target_angle();
    }
    p.plan_flags() |= flag::kick_plan_armed;
    if ((draw & 1) != 0) {
        p.turn_count() = 0;
    } else {
        // Only one of the two draws is made, so the random sequence advances alike on both sides;
        // beyond the limits the count stays below 8 instead of 15.
        p.turn_count() = static_cast<uint16_t>(beyond_side_limits(r, f, a) ? random_below(r, 8) : random_below(r, 15));
    }
    float spin = r.call(fn::get_preferred_side, f.addr()) == 1 ? -half_pi_f : half_pi_f;
    // The count is read as signed, so 0xFFFF is -1 and reverses the spin as well.
    if (static_cast<int16_t>(p.plan_steps()) <= 2) {
        spin = -spin;
    }
    // Passes for one value in four: 8 or 9 does, 2 or 4 does not.
    if ((draw & 6) == 0) {
        // The sign of the spin, so that subtracting a share of it pulls the spin towards zero.
        float o = spin >= 0.0f ? 1.0f : -1.0f;
        if (opponents_of(r, t).reference_ball_distance() > spin_far_distance) {
            const float rate = p.turn_rate();
            if ((p.plan_flags() & flag::turning_back) != 0 && rate > 4.0f && rate < 8.0f) {
                // With the sign reversed the correction adds to the spin, moving it from a quarter
                // turn towards a half turn. The rate must lie strictly between 4 and 8.
                o = -o;
            }
            spin -= o * random_float(r, half_pi_f);
        } else {
            // Held in a variable to fix the order of the two draws, which one expression would
            // leave to the compiler. Their difference is centred on zero, so small corrections are
            // likelier than large ones.
            const float first = random_float(r, half_pi_f);
            spin -= o * (first - random_float(r, half_pi_f));
        }
    }
    // Wrapped last, after the reversal and the correction have both had their effect.
    p.turn_target() = wrap(r, spin);
}

} // namespace

routine_table plan_setup_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_away_plan_from_point),    US_ROUTINE(set_away_plan_from_figure),
        US_ROUTINE(set_away_plan_from_midpoint), US_ROUTINE(set_away_plan_61_from_point),
        US_ROUTINE(set_away_plan_61_from_figure), US_ROUTINE(set_away_plan_61_from_midpoint),
        US_ROUTINE(set_saved_plan_code),         US_ROUTINE(prepare_set_piece_spin),
    };
    return {open_play_section, table};
}

} // namespace us::match
