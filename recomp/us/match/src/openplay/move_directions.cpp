// The directions of the ball holder's moves and the placing of plan points: away from the
// challenger, to one side of the plan's direction or along the facing, each point kept inside the
// playing rectangle. The evasive dribble, the side-step and the feint are built on them.
#include <cmath>

#include "holder_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace openplay;

constexpr float escape_spread = 0.34906584f;    // 20 degrees
constexpr float close_escape_spread = 2.3561945f; // 135 degrees
constexpr float bearing_spread = 0.2617994f;    // 15 degrees
// About 29 degrees, the spread of the random part that goes on top of the fixed side-step offset.
constexpr float side_step_spread = 0.5061455f;
constexpr float side_step_first = 50.0f;
constexpr float side_step_second = 60.0f;
constexpr uint16_t pulled_back_frames = 6;
constexpr uint16_t evasive_code = 8;
constexpr uint16_t side_step_code = 32;
constexpr uint16_t feint_code = 35;
constexpr int32_t repeat_frames = 60;

// Bits of the rectangle test: z above the first bound, below the second; x above the third (0x4
// is x below the fourth).
constexpr uint32_t z_above = 0x1, z_below = 0x2, x_above = 0x8;

// Record points are whole numbers, so the fraction is dropped: 123.9 is stored as 123.
int16_t point_of(float v) { return static_cast<int16_t>(trunc_w(v)); }

// The point is read back from the record, so the test sees the stored whole numbers and not the
// floats they came from. It takes z before x, and zero means that no bound is crossed.
bool outside(const routine& r, const plan_record& rec) {
    return r.call(fn::classify_point_against_rect, static_cast<float>(rec.point_z()),
                  static_cast<float>(rec.point_x()), ram::plan_point_rect) != 0;
}

// The other coordinate's offset from the figure on a bound `gap` away: the root of d^2 - gap^2,
// signed like the direction's component; a bound beyond d gives no offset (never the root of a
// negative number).
float edge_offset(float d, float gap, float component) {
    // With d = 50 and a gap of 30 the root is 40, or -40 for a negative component. A gap of 60
    // makes the difference -1100, so the offset is 0.
    const float squared = d * d - gap * gap;
    const float root = squared > 0.0f ? std::sqrt(squared) : 0.0f;
    return component < 0.0f ? -root : root;
}

// Tries the point d ahead first. If that is outside, the point slides along the crossed bound to
// where it is still d from the figure. With the figure 20 short of a z bound and d = 50, x moves
// by the root of 2100, about 45.8. If the new point is outside too, the opposite direction is
// taken.
void place_plan_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_plan_target);
    const auto [f, record, d, angle] = r.args<match_figure, uint32_t, float, float>();
    const plan_record rec = r.view<plan_record>(record);
    const float a = wrap(r, angle);
    r.call(fn::place_record_point_ahead_of_figure, f.addr(), rec.addr(), a, d);
    const uint32_t t = r.call(fn::classify_point_against_rect, static_cast<float>(rec.point_z()),
                              static_cast<float>(rec.point_x()), ram::plan_point_rect);
    // A point already inside keeps the record as placed, and its count is not touched.
    if (t == 0) {
        return;
    }
    const mem_span<float> bounds = r.span<float>(ram::plan_point_rect, 4);
    const float fz = f.pos_z(), fx = f.pos_x();
    float z, x;
    // The z bound first when both are crossed.
    if ((t & (z_above | z_below)) != 0) {
        // Angles run from +z towards +x, so z goes with the cosine and x with the sine. Here z is
        // fixed by the bound, and the sine only gives the sign of the x offset.
        z = (t & z_above) != 0 ? bounds[0] : bounds[1];
        x = fx + edge_offset(d, z - fz, r.call<float>(os::fn::sinf, a));
    } else {
        // With no z bit set, a nonzero result must hold an x bit, so "not above" means below the
        // fourth bound.
        x = (t & x_above) != 0 ? bounds[2] : bounds[3];
        z = fz + edge_offset(d, x - fx, r.call<float>(os::fn::cosf, a));
    }
    rec.point_z() = point_of(z);
    rec.point_x() = point_of(x);
    {
        // The callee writes its results to memory, angle first, so a stack local receives them.
        // The angle is taken again because the moved point no longer lies in the direction asked
        // for.
        const stack_frame frame(r, 8);
        r.call(fn::get_angle_and_distance_from_position, f.addr(), static_cast<float>(rec.point_z()),
               static_cast<float>(rec.point_x()), frame.local(0));
        rec.angle() = r.span<float>(frame.local(0), 1)[0];
    }
    // A count that is already set is kept; only zero becomes 6.
    if (rec.count() == 0) {
        rec.count() = pulled_back_frames;
    }
    // Only one coordinate was moved onto a bound, so near a corner the other can still be out. The
    // half turn starts from a, the direction asked for, not from the angle just recomputed.
    if (outside(r, rec)) {
        r.call(fn::place_record_point_ahead_of_figure, f.addr(), rec.addr(), wrap(r, a + pi_f), d);
    }
}

// The flag tests run in order and the first match wins: 0x8 together with 0x2000 uses the first
// pair of offsets. The challenger's ball bearing is the base, except when no flag matches and the
// gap is wide. Each path makes one random_float draw.
void choose_escape_angle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_escape_angle);
    const auto [holder, challenger, gap, flags] = r.args<match_figure, match_figure, float, uint32_t>();
    const double h = challenger.ball_bearing();
    const bool positive = gap > 0.0f;
    // The offsets in pairs: the one turned away for a positive gap, then the other.
    const auto from_ball = [&](uint32_t minus, uint32_t plus, float spread) {
        // Drawn before the side is chosen, so both sides use up the same random number. A gap of
        // exactly zero takes the plus side.
        const double s = random_float(r, spread);
        return static_cast<float>(positive ? h - r.at(ram::escape_offsets, minus) - s
                                           : h + r.at(ram::escape_offsets, plus) + s);
    };
    float a;
    if ((flags & 0x8) != 0) {
        a = from_ball(0, 1, escape_spread);
    } else if ((flags & 0x12) != 0) {
        a = from_ball(2, 3, close_escape_spread);
    } else if ((flags & 0x2000) != 0) {
        a = from_ball(4, 5, half_pi_f);
    } else if ((flags & 0x1000) != 0) {
        a = from_ball(6, 7, escape_spread);
    } else if (std::fabs(double{gap}) > r.at(ram::escape_offsets, 8)) {
        const float s = random_float(r, bearing_spread);
        a = positive ? holder.target_angle() - s : holder.target_angle() + s;
    } else {
        // Entry 8 is a threshold and not an offset, so this pair starts at 9. It keeps its plus
        // offset first, the reverse of the other pairs.
        a = from_ball(10, 9, escape_spread);
    }
    r.ret(wrap(r, a));
}

// The limit applies only with loose possession or a sprinting plan; otherwise the wrapped angle is
// returned as it is. The comparison is strict, and a gap at or over the limit gives half_pi_f, an
// absolute direction that does not depend on the plan.
void limit_angle_to_plan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::limit_angle_to_plan);
    const auto [holder, angle] = r.args<match_figure, float>();
    const float a = wrap(r, angle);
    const ball_holder_plan p = plan_of(r, holder);
    if (loose_possession(r) || sprinting_plan(p)) {
        r.ret(double{angle_gap(r, a, p.current().angle())} < ram::plan_deviation_limit(rdram) ? a : half_pi_f);
        return;
    }
    r.ret(a);
}

// The figure's side of the field picks the sector, and x = 0 counts as the plus side. The angle is
// not wrapped here, so callers pass one that already is.
void is_angle_in_side_sector(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_angle_in_side_sector);
    const auto [f, a] = r.args<match_figure, float>();
    const double v = a;
    const bool in = f.pos_x() >= 0.0f ? v > 0.0 && v < ram::side_sector_plus_x(rdram)
                                      : v < 0.0 || v > ram::side_sector_minus_x(rdram);
    r.ret(in ? 1u : 0u);
}

void is_repeat_of_last_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_repeat_of_last_move);
    const auto [f, w] = r.args<match_figure, float>();
    const ball_holder_plan p = plan_of(r, f);
    // The cheap test on the noted figure comes first and spares the calls for another player. The
    // noted angle is kept as raw float bits, the way note_move stores it, and is turned back here.
    const bool repeat = f.slot() == p.note_figure(0) &&
                        r.call<int32_t>(fn::get_frames_since_last_move, f.addr()) < repeat_frames &&
                        double{angle_gap(r, recomp::abi::from_bits<float>(p.note_angle(0)), w)} <
                            ram::repeat_angle_bound(rdram);
    r.ret(repeat ? 1u : 0u);
}

void set_evasive_dribble(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_evasive_dribble);
    const auto [holder, challenger, gap, flags] = r.args<match_figure, uint32_t, float, uint32_t>();
    const team_record t = team_of(r, holder);
    const plan_record saved = t.plan().saved_plan();
    saved.speed_factor() = default_plan_speed;
    const float escape = r.call<float>(fn::choose_escape_angle, holder.addr(), challenger, gap, flags);
    const float a = r.call<float>(fn::limit_angle_to_plan, holder.addr(), escape);
    const uint32_t base = beyond_side_limits(r, holder, a) ? 35 : 25;
    // A draw of 4 with base 35 gives 39. Wide on the field and heading into the side sector, a
    // further draw of 3 makes it 47.
    uint32_t d = random_below(r, 10) + base;
    if (t.ball_forward_z() < 344 && int_abs(holder.pos_x()) > 150 &&
        r.call(fn::is_angle_in_side_sector, holder.addr(), a) != 0) {
        d += 5 + random_below(r, 6);
    }
    place_target(r, holder, saved, static_cast<float>(d), a);
    set_code(saved, evasive_code);
    // Written after the placing, so whatever count the record held by then is replaced by 0.
    saved.count() = 0;
    note(r, holder, saved);
    // This is the direction asked for; the record's own angle can differ when the point was pulled
    // inside.
    r.ret(a);
}

// The two candidate directions to either side of the current plan's, the saved plan placed
// twice (the second time on the other side when the first repeats the last move or when forced).
struct side_move {
    // The fixed turn to either side of the plan's angle, in radians; spread scales the random part
    // added to it.
    double offset;
    float spread;
    uint16_t code;
};

// Returns the index of the side finally used, 0 for the smaller angle and 1 for the larger. The
// caller must note the move afterwards, because the repeat test here compares with the note of the
// previous one.
uint32_t place_side_move(const routine& r, const match_figure& f, const side_move& m, bool force) {
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    uint32_t s = r.call(fn::get_preferred_side, f.addr()) != 0 ? 1u : 0u;
    // The index counts by field angle, so the preferred side is mirrored for a team attacking +z:
    // a nonzero preference then gives 0, the smaller angle.
    if (attacks_plus_z(t)) {
        s = 1 - s;
    }
    const double angle = p.current().angle();
    const float a0 = wrap(r, static_cast<float>(angle - m.offset - random_float(r, m.spread)));
    const float a1 = wrap(r, static_cast<float>(angle + m.offset + random_float(r, m.spread)));
    const float candidates[2] = {a0, a1};
    const plan_record saved = p.saved_plan();
    set_code(saved, m.code);
    saved.speed_factor() = default_plan_speed;
    // This first placing also supplies the angle that the repeat test reads from the record, so it
    // has to come before that test.
    place_target(r, f, saved, side_step_first, candidates[s]);
    if (force || r.call(fn::is_repeat_of_last_move, f.addr(), saved.angle().get()) != 0) {
        s = 1 - s;
    }
    place_target(r, f, saved, side_step_second, candidates[s]);
    return s;
}

// Does not raise kicks_done, so the caller counts the move. The count is set after the placing,
// which can write one of its own.
void set_side_step_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_side_step_move);
    const auto [f, n] = r.args<match_figure, uint16_t>();
    const ball_holder_plan p = plan_of(r, f);
    p.plan_flags() |= flag::steer_to_saved;
    place_side_move(r, f, {ram::side_step_offset(rdram), side_step_spread, side_step_code}, false);
    p.saved_plan().count() = n;
    note(r, f, p.saved_plan());
}

// A nonzero force skips the repeat test and always goes to the side opposite the first choice. The
// move is counted here, so callers must not count it again.
void set_feint_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_feint_move);
    const auto [f, force] = r.args<match_figure, uint16_t>();
    const ball_holder_plan p = plan_of(r, f);
    place_side_move(r, f, {ram::feint_offset(rdram), escape_spread, feint_code}, force != 0);
    const plan_record saved = p.saved_plan();
    control_of(r, f).flags() |= control_move_bit;
    // Read after both placings, so the kick follows the side that was finally used.
    ram::kick_direction(rdram) = saved.angle().get();
    saved.count() = static_cast<uint16_t>(6 + random_below(r, 6));
    p.kicks_done() += 1;
    note(r, f, saved);
}

} // namespace

routine_table move_direction_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(place_plan_target),      US_ROUTINE(choose_escape_angle),  US_ROUTINE(limit_angle_to_plan),
        US_ROUTINE(is_angle_in_side_sector), US_ROUTINE(is_repeat_of_last_move), US_ROUTINE(set_evasive_dribble),
        US_ROUTINE(set_side_step_move),     US_ROUTINE(set_feint_move),
    };
    return {open_play_section, table};
}

} // namespace us::match
