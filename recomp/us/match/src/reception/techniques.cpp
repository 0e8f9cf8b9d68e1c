// The reception techniques: the time until the ball comes to a type's contact height, the timing
// tests, the technique attempt and the commitment to a type, the choice of the final type by the
// turn between the ball's arrival and the aim, and the approach that places the figure's target
// at the contact point and sets the run speed that brings it there in time.
#include "us_match/routines.hpp"

#include <algorithm>
#include <cmath>

#include "librecomp/calling_convention.hpp"
#include "reception_access.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"

namespace us::match::reception {
namespace {

// A body size of 17.5 leaves a type's height factor unscaled; a size of 21 raises the contact
// height by 1.2.
constexpr float inverse_height_scale = 0.057142857f; // 1 / 17.5
constexpr float quarter_pi = 0.7853982f;
constexpr float two_thirds_pi = 2.0943952f;
constexpr float three_quarter_pi = 2.3561945f;
constexpr float five_quarter_pi = 3.9269907f;
constexpr float seven_quarter_pi = 5.497787f;
constexpr float away_from_flight = 1.3089969f; // 75 degrees
// Timing limits of a technique, in steps to the contact height.
constexpr float earliest_contact = 3.0f;
constexpr float latest_contact = 30.0f;
// Wider than the 3 to 30 steps asked of a new technique, so an approach under way is not dropped
// as the ball comes within the last steps.
constexpr float approach_floor = 0.1f;
constexpr float approach_ceiling = 100.0f;
constexpr float contact_reach = 1.0f;
constexpr float moving_lead_share = 0.8333333f;
constexpr float run_speed_share = 0.99f;
constexpr float extra_reach = 12.0f;
constexpr float lost_speed = 1.5f;
constexpr float near_reach = 30.0f;
constexpr float clearance_reach = 30.0f;
constexpr int32_t ground_technique_first_step = 5;
constexpr float ground_technique_spare = 2.0f;
constexpr uint8_t behaviour_approach = 102;
constexpr uint16_t request_button_a = 0x1;
constexpr uint16_t request_button_b = 0x4;
constexpr uint16_t request_button_c = 0x8;

constexpr int32_t code_contact = 17;
// This is 17 with the top bit set, read as a signed value. It is negative like code_timing_lost,
// so callers have to compare the codes and not just their sign.
constexpr int32_t code_keep_approaching = static_cast<int16_t>(0x8011);
constexpr int32_t code_timing_lost = -1;

angle_distance to_step(const routine& r, const match_figure& f, int32_t step) {
    const ball_path_step p = path_step(r, step);
    return bearing_from(r, f, p.z(), p.x());
}

// Solves y + v * t - g / 2 * t * t = h for the ball and takes the later root, where it comes down
// through h, plus one step. Gravity 0.5, upward speed 2 and a ball 5 above h give roots -2 and 10,
// so 11. The solver writes both roots through an address, hence the 8 bytes of stack.
float contact_steps(const routine& r, float factor, float body) {
    const float h = factor * body * inverse_height_scale;
    const match_ball b = ball(r);
    const recomp::StackFrame local(r.ctx(), 8);
    r.call(fn::solve_quadratic, -(b.gravity() / 2.0f), b.vel_y().get(), b.pos_y() - h, local.addr());
    const mem_span<float> t = r.span<float>(local.addr(), 2);
    return std::max(t[0].get(), t[1].get()) + 1.0f;
}

float steps_to_contact(const routine& r, const match_figure& f, uint32_t type) {
    return r.call<float>(fn::get_steps_to_contact_height, f.addr(), type);
}

// A negative time maps to the last path step as well, not to step 0: both -3 and 200 end up there.
int32_t clamped_step(float steps) {
    const int32_t k = trunc_w(steps);
    return k < 0 || static_cast<uint32_t>(k) > last_path_step ? static_cast<int32_t>(last_path_step) : k;
}

// Sets the bit and never clears it: a false condition leaves a mark from an earlier choice in
// place.
void mirror_when(const match_figure& f, bool on) {
    if (on) {
        f.flags_c4() |= reception_c4::mirrored;
    }
}

// The range test comes before the narrowing; after it, a type of 256 would pass as 0.
uint8_t checked_type(const routine& r, uint32_t type) {
    r.require_index(type, reception_type::count, "reception type");
    return static_cast<uint8_t>(type);
}

bool random_bit(const routine& r) { return (ram::step_random(r.rdram()) & 0x1) != 0; }
float aim_of(const routine& r, const match_figure& f) { return r.call<float>(fn::compute_aim_from_stick, f.addr()); }

void get_steps_to_contact_height(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_steps_to_contact_height);
    const auto [f, type] = r.args<match_figure, uint32_t>();
    r.ret(contact_steps(r, type_row(r, type).height_factor(), f.body_size()));
}

void get_steps_to_scaled_height(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_steps_to_scaled_height);
    const auto [f, factor] = r.args<match_figure, float>();
    r.ret(contact_steps(r, factor, f.body_size()));
}

// A moving type needs just a contact time from 3 to 30 steps. Others must also reach the ball's
// point with time to spare: a contact time of 12.7 gives n = 12, so an estimate of 11 steps passes
// and 12 fails.
bool timing_holds(const routine& r, const match_figure& f, uint32_t type) {
    const float c = steps_to_contact(r, f, type);
    if (c < earliest_contact || c > latest_contact) {
        return false;
    }
    if ((type_row(r, type).flags() & reception_flag::moving) != 0) {
        return true;
    }
    const int32_t n = trunc_w(c);
    const ball_path_step p = path_step(r, n);
    return r.call<int32_t>(fn::estimate_steps_to_point, f.addr(), p.z().get(), p.x().get(), 1) < n;
}

void check_technique_timing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_technique_timing);
    const auto [f, type] = r.args<match_figure, uint32_t>();
    r.ret(uint32_t{timing_holds(r, f, type)});
}

// Tries one technique and returns 1 if it is committed, 0 if the timing refuses it. The tried bit
// is set before the tests, so a refused technique is marked too. Timing is judged for the
// requested type, but several cases below then settle on a related type by the turn to the aim.
void func_80279A54_ovl_4E7A40(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_80279A54_ovl_4E7A40);
    const auto [f, type, bit] = r.args<match_figure, uint32_t, uint32_t>();
    const receiver g = receiver_of(r, f);
    g.tried() |= bit;
    const float c = steps_to_contact(r, f, type);
    if (c > latest_contact) {
        r.ret(0u);
        return;
    }
    const int32_t s = std::max(trunc_w(c), 0);
    if (type != 0) {
        if (!r.call<int32_t>(fn::check_technique_timing, f.addr(), type)) {
            r.ret(0u);
            return;
        }
    } else {
        const ball_path_step p = path_step(r, s);
        const auto need =
            static_cast<float>(r.call<int32_t>(fn::estimate_steps_to_point, f.addr(), p.z().get(), p.x().get(), 1));
        // Type 0 has its own timing test. With s = 8 a run of 5 steps passes, since 5 + 2 < 8, and
        // one of 6 does not.
        if (s < ground_technique_first_step || !(need + ground_technique_spare < static_cast<float>(s))) {
            r.ret(0u);
            return;
        }
    }
    f.flags_c4() |= reception_c4::committed;
    float aim = aim_of(r, f);
    angle_distance to = to_step(r, f, s);
    // The turn from the approach angle to the aim, once the approach angle is set.
    const auto turn = [&]() { return wrapped_difference(r, g.approach_angle(), aim); };
    switch (type) {
    case 0:
        r.call(fn::set_ball_action_type_0, f.addr(), aim);
        break;
    case 1:
    case 15:
    case 50:
    case 51: {
        g.type() = static_cast<uint8_t>(type);
        g.approach_angle() = to.angle;
        const float a = turn();
        // Types 50 and 51 mirror on the opposite side from types 1 and 15.
        mirror_when(f, type < 50 ? a < 0.0f : a > 0.0f);
        break;
    }
    case 2:
        r.call(fn::set_ball_action_type_2, f.addr(), aim);
        break;
    case 3:
        r.call(fn::set_ball_action_type_3, f.addr(), aim);
        break;
    case 4:
        r.call(fn::set_ball_action_type_4_or_5, f.addr(), aim);
        break;
    case 16:
        r.call(fn::set_ball_action_type_16, f.addr(), aim);
        break;
    case 10:
    case 11:
    case 12:
    case 57: {
        aim = aim_of(r, f);
        to = to_step(r, f, s);
        // Beyond 30 units the bearing to the path step is used. Closer in, the reverse of the ball
        // bearing takes its place.
        g.approach_angle() = to.distance > near_reach ? to.angle : f.ball_bearing() + pi_f;
        const float a = turn();
        const float d = std::fabs(a);
        // Whichever of the four types was asked for, the turn decides: above 135 degrees with
        // button A it is 57, otherwise above 45 degrees it is 11, and below that 10 or 12 at
        // random. 57 and 11 mirror on opposite signs.
        if (d > three_quarter_pi && (f.button_events() & request_button_a) != 0) {
            g.type() = 57;
            mirror_when(f, a > 0.0f);
        } else if (d > quarter_pi) {
            g.type() = 11;
            mirror_when(f, a < 0.0f);
        } else {
            g.type() = random_bit(r) ? 10 : 12;
        }
        break;
    }
    case 13:
    case 14: {
        g.approach_angle() = to.angle;
        const float a = turn();
        // The random bit is drawn just for turns up to 45 degrees; a larger turn goes to 14
        // without using up a draw.
        if (std::fabs(a) <= quarter_pi && random_bit(r)) {
            g.type() = 13;
        } else {
            // A small turn without the random bit commits 13's partner too, so that the type
            // names the committed technique rather than one left from an earlier reception.
            g.type() = 14;
            mirror_when(f, a < 0.0f);
        }
        break;
    }
    case 55:
    case 56: {
        aim = aim_of(r, f);
        to = to_step(r, f, s);
        g.approach_angle() = to.angle;
        const float a = turn();
        if (std::fabs(a) > quarter_pi) {
            g.type() = 56;
            mirror_when(f, a < 0.0f);
        } else {
            g.type() = 55;
        }
        break;
    }
    default:
        break;
    }
    r.ret(1u);
}

float place_at_contact(const routine& r, const match_figure& f, int32_t step, uint32_t type) {
    return r.call<float>(fn::set_target_at_contact_point, f.addr(), step, type);
}

// Runs one frame of the approach and tells the caller whether to start the contact, go on or give
// up. Types flagged at_interception follow the interception search instead of the contact height.
// The behaviour is set before the timing test, so it is changed even when the timing is lost.
void update_reception_approach(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_reception_approach);
    const auto [f, type] = r.args<match_figure, uint32_t>();
    f.behaviour() = behaviour_approach;
    const reception_type t = type_row(r, type);
    if ((t.flags() & reception_flag::at_interception) != 0) {
        r.ret(r.call<int32_t>(fn::update_interception_reception_approach, f.addr(), type));
        return;
    }
    const float g = steps_to_contact(r, f, type);
    if (g < approach_floor || g > approach_ceiling) {
        r.ret(code_timing_lost);
        return;
    }
    place_at_contact(r, f, std::min(trunc_w(g), static_cast<int32_t>(last_path_step)), type);
    r.call(fn::update_player_target_bearing, f.addr());
    const auto lead = static_cast<float>(t.lead());
    // Plans the arrival half a lead before the contact. With g = 20, a lead of 8 and a distance of
    // 32, u is 16 and the limit 2 * 0.99 = 1.98. The floor of 1 keeps the divisor from reaching
    // zero late in the approach.
    const float u = std::max(g - lead / 2.0f, 1.0f);
    f.speed_limit() = f.target_distance() / u * run_speed_share;
    if ((f.flags_c4() & reception_c4::keeps_speed) == 0) {
        r.call(fn::set_speed_from_turn_angle, f.addr());
    }
    if ((t.flags() & reception_flag::moving) == 0) {
        // A standing type starts its contact when less than the lead remains and the target is
        // under one unit away. The moving types below ignore the distance and wait until about
        // five sixths of the lead is left.
        r.ret(f.target_distance() < contact_reach && g - lead < 0.0f ? code_contact : code_keep_approaching);
        return;
    }
    r.ret(g - lead * moving_lead_share < 0.0f ? code_contact : code_keep_approaching);
}

// Aims at the step found by the interception search, or at the last path step if there is none,
// and runs at full speed. A type that is not moving gets no contact code from here.
void update_interception_reception_approach(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_interception_reception_approach);
    const auto [f, type] = r.args<match_figure, uint32_t>();
    const reception_type t = type_row(r, type);
    const float reach = (t.flags() & reception_flag::extra_reach) != 0 ? extra_reach : 0.0f;
    int32_t s = r.call<int32_t>(fn::find_ball_interception_step, f.addr(), 1, reach);
    if (s < 0) {
        s = static_cast<int32_t>(last_path_step);
    }
    place_at_contact(r, f, s, type);
    r.call(fn::update_player_target_bearing, f.addr());
    f.speed_limit() = f.full_speed().get();
    r.call(fn::set_speed_from_turn_angle, f.addr());
    // Kept for step_reception_approach, which reads this step back instead of searching again.
    f.request_mark() = static_cast<uint16_t>(s);
    if ((t.flags() & reception_flag::moving) == 0) {
        r.ret(code_keep_approaching);
        return;
    }
    const double divisor = (t.flags() & reception_flag::slow_lead) != 0 ? 3.0 : 1.2;
    // For a lead of 12 this gives 4 steps with slow_lead and 10 without, and the contact starts
    // once fewer than k steps remain.
    const auto k = static_cast<int32_t>(static_cast<double>(t.lead()) * (1.0 / divisor));
    r.ret(s - k < 0 ? code_contact : code_keep_approaching);
}

// Places the figure so that the type's contact offset falls on the ball. The offset (forward,
// side) is turned into an angle and a length, rotated by the approach angle and subtracted from
// the path point; 3 forward and 4 to the side give a length of 5. The approach angle and the
// mirrored bit must be set beforehand, since both shape the offset.
void set_target_at_contact_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_target_at_contact_point);
    const auto [f, given, type] = r.args<match_figure, int32_t, uint32_t>();
    const int32_t step = std::min(given, static_cast<int32_t>(last_path_step));
    const reception_type t = type_row(r, type);
    const float side = (f.flags_c4() & reception_c4::mirrored) != 0 ? -t.side() : t.side().get();
    const recomp::StackFrame local(ctx, 8);
    r.call<float>(fn::get_angle_and_distance_to_point, 0.0f, 0.0f, t.forward().get(), side, local.addr());
    const mem_span<float> o = r.span<float>(local.addr(), 2);
    const float length = o[1];
    const float a = o[0] + receiver_of(r, f).approach_angle();
    const ball_path_step p = path_step(r, step);
    f.target_z() = trunc16(p.z() - console_cos(r, a) * length);
    f.target_x() = trunc16(p.x() - console_sin(r, a) * length);
    r.ret(length);
}

// Writes speed and heading directly, where update_reception_approach works through a speed limit
// and the turn. Once the timing is lost, the figure carries on slowly in the direction it faces.
void step_reception_approach(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_reception_approach);
    const auto [f, type] = r.args<match_figure, uint32_t>();
    const reception_type t = type_row(r, type);
    const bool at_interception = (t.flags() & reception_flag::at_interception) != 0;
    float n = 0.0f;
    if (!at_interception) {
        n = steps_to_contact(r, f, type);
        if (n < approach_floor || n > approach_ceiling) {
            f.speed() = lost_speed;
            f.heading() = f.facing().get();
            return;
        }
    } else {
        const auto m = static_cast<int16_t>(f.request_mark());
        n = static_cast<float>(m < 0 ? static_cast<int16_t>(last_path_step) : m);
    }
    const int32_t k = std::min(trunc_w(n), static_cast<int32_t>(last_path_step));
    // Comes after k is taken, so the path step may still be 0 while the divisor for the speed is
    // at least 1.
    n = std::max(n, 1.0f);
    float length = place_at_contact(r, f, k, type);
    if ((t.flags() & reception_flag::extra_reach) != 0) {
        length -= extra_reach;
    }
    r.call(fn::update_player_target_bearing, f.addr());
    if (at_interception) {
        // The contact offset is allowed for as running time at full speed. With extra_reach a
        // length of 5 becomes -7; at full speed 3.5 that takes 2 steps off, so 10 steps become 8
        // and the figure runs faster.
        n = std::max(length / f.full_speed() + n, 1.0f);
    }
    f.speed() = f.target_distance() / n;
    const float approach = receiver_of(r, f).approach_angle();
    // The figure heads for the target while that lies within 45 degrees of the approach angle, and
    // otherwise keeps to the approach angle.
    f.heading() = std::fabs(f.target_angle() - approach) < quarter_pi ? f.target_angle().get() : approach;
}

// Uses the bearing from the figure to the ball's contact point, but keeps it at least 75 degrees
// off the ball's flight direction. With a flight of 0, a bearing of 20 degrees becomes 75 and one
// of -20 becomes -75, while 100 stays. The pushed angle is not wrapped back into a full circle.
float approach_angle_for(const routine& r, const match_figure& f, uint32_t type) {
    const int32_t s = clamped_step(steps_to_contact(r, f, type));
    const ball_path_step p = path_step(r, s);
    const float b = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), p.z().get(), p.x().get());
    const float flight = ball(r).direction();
    const float w = wrapped_difference(r, flight, b);
    if (std::fabs(w) < away_from_flight) {
        return w >= 0.0f ? flight + away_from_flight : flight - away_from_flight;
    }
    return b;
}

void get_reception_approach_angle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_reception_approach_angle);
    const auto [f, type] = r.args<match_figure, uint32_t>();
    r.ret(approach_angle_for(r, f, type));
}

// Commits a type without a timing test. Unlike the technique attempt, it also sets commit_mark and
// mirrors by footedness, not by the turn.
void commit_reception_type(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::commit_reception_type);
    const auto [f, type] = r.args<match_figure, uint32_t>();
    const receiver g = receiver_of(r, f);
    g.type() = checked_type(r, type);
    f.flags_c4() |= reception_c4::committed | reception_c4::commit_mark;
    g.approach_angle() = r.call<float>(fn::get_reception_approach_angle, f.addr(), type);
    mirror_when(f, footed_mirror(r, f));
}

void set_type(const routine& r, const match_figure& f, uint8_t type) { receiver_of(r, f).type() = type; }

// d selects the turn band, split at 45 and 120 degrees, and the sign of a selects the side. Button
// B takes precedence over C when both are pressed.
void choose_ground_reception_type(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_ground_reception_type);
    const auto [f, a, d] = r.args<match_figure, float, float>();
    const uint16_t req = f.button_events();
    if (d < quarter_pi) {
        set_type(r, f, (req & request_button_b) != 0 ? 29 : (req & request_button_c) != 0 ? 31 : 30);
        mirror_when(f, footed_mirror(r, f));
    } else if (d < two_thirds_pi) {
        if ((req & request_button_b) == 0) {
            set_type(r, f, 49);
            mirror_when(f, a < 0.0f);
        } else if (!footed_mirror(r, f)) {
            set_type(r, f, a < 0.0f ? 32 : 48);
        } else {
            // The two types swap places here because the mirrored bit is set along with them.
            set_type(r, f, a < 0.0f ? 48 : 32);
            mirror_when(f, true);
        }
    } else {
        set_type(r, f, 30);
        mirror_when(f, a < 0.0f);
    }
}

void choose_low_reception_type(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_low_reception_type);
    const auto [f, a, d] = r.args<match_figure, float, float>();
    if ((f.button_events() & request_button_b) != 0 && d < quarter_pi) {
        set_type(r, f, 20);
        mirror_when(f, footed_mirror(r, f));
        return;
    }
    // Below 135 degrees the type is 19, from there on 21. A small turn also ends up with 19 unless
    // button B was pressed.
    set_type(r, f, d < three_quarter_pi ? 19 : 21);
    mirror_when(f, a < 0.0f);
}

// base shifts the pair 22 and 23 to another pair. The sum is stored without a range test, so base
// has to keep it below the 61 rows of the type table.
void choose_mid_reception_type(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_mid_reception_type);
    const auto [f, a, d, base] = r.args<match_figure, float, float, int32_t>();
    if (d < quarter_pi) {
        set_type(r, f, static_cast<uint8_t>(base + 22));
        return;
    }
    set_type(r, f, static_cast<uint8_t>(base + 23));
    mirror_when(f, a < 0.0f);
}

void choose_high_reception_type(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_high_reception_type);
    const auto [f, a, d] = r.args<match_figure, float, float>();
    if (d < quarter_pi) {
        // Both turn bands draw one random bit to choose between two types, so a call uses exactly
        // one draw.
        set_type(r, f, random_bit(r) ? 28 : 58);
        return;
    }
    set_type(r, f, random_bit(r) ? 27 : 59);
    mirror_when(f, a < 0.0f);
}

void choose_near_goal_reception_type(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_near_goal_reception_type);
    const auto [f, a, d] = r.args<match_figure, float, float>();
    if (d < quarter_pi) {
        set_type(r, f, 33);
        return;
    }
    set_type(r, f, 34);
    mirror_when(f, a < 0.0f);
}

void set_reception_type_26(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_reception_type_26);
    const auto [f, a] = r.args<match_figure, float>();
    set_type(r, f, 26);
    // Takes the angle from the figure's present target instead of the ball path, so the target
    // bearing has to be up to date before the call.
    receiver_of(r, f).approach_angle() = f.target_angle().get();
    mirror_when(f, a < 0.0f);
}

void set_reception_type_facing_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_reception_type_facing_target);
    const auto [f, a, type] = r.args<match_figure, float, uint32_t>();
    set_type(r, f, checked_type(r, type));
    receiver_of(r, f).approach_angle() = f.target_angle().get();
    // Mirrors on a positive angle, the reverse of set_reception_type_26.
    mirror_when(f, a > 0.0f);
}

// Picks a diagonal direction for a ball met close to the figure's end-line segment. It applies
// when button C is pressed in the own half and the step's point is under 30 units from the
// segment; otherwise the direction stays as it was.
void set_clearance_direction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_clearance_direction);
    const auto [f, raw] = r.args<match_figure, uint32_t>();
    // Reads the low 16 bits as signed, so -1 and steps carrying the top bit turn negative and are
    // refused below.
    const auto step = static_cast<int16_t>(raw);
    if (step < 0 || static_cast<uint32_t>(step) > last_path_step || (f.button_events() & request_button_c) == 0 ||
        r.call<int32_t>(fn::is_in_own_half, f.addr()) == 0) {
        return;
    }
    const ball_path_step p = path_step(r, step);
    if (!(r.call<float>(fn::get_distance_to_end_line_segment, f.addr(), p.z().get(), p.x().get()) < clearance_reach)) {
        return;
    }
    const float approach = receiver_of(r, f).approach_angle();
    if ((team_of(r, f).match_word() & 0x1) != 0) {
        // The team's bit selects the axis, 0 when set and 180 degrees when clear, and the approach
        // selects the side, 45 degrees off it. An approach of 200 degrees lies 20 past 180, so the
        // first case gives 315 degrees.
        f.direction() = wrapped_difference(r, pi_f, approach) > 0.0f ? seven_quarter_pi : quarter_pi;
    } else {
        f.direction() = wrapped_difference(r, 0.0f, approach) > 0.0f ? three_quarter_pi : five_quarter_pi;
    }
}

} // namespace

routine_table reception_technique_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_80279A54_ovl_4E7A40),
        US_ROUTINE(get_steps_to_contact_height),
        US_ROUTINE(update_reception_approach),
        US_ROUTINE(get_steps_to_scaled_height),
        US_ROUTINE(check_technique_timing),
        US_ROUTINE(update_interception_reception_approach),
        US_ROUTINE(get_reception_approach_angle),
        US_ROUTINE(commit_reception_type),
        US_ROUTINE(set_target_at_contact_point),
        US_ROUTINE(step_reception_approach),
        US_ROUTINE(choose_ground_reception_type),
        US_ROUTINE(choose_low_reception_type),
        US_ROUTINE(choose_mid_reception_type),
        US_ROUTINE(choose_high_reception_type),
        US_ROUTINE(choose_near_goal_reception_type),
        US_ROUTINE(set_reception_type_26),
        US_ROUTINE(set_reception_type_facing_target),
        US_ROUTINE(set_clearance_direction),
    };
    return {match_reception_section, table};
}

} // namespace us::match::reception
