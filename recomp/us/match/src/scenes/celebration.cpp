// The goal celebration (section 9): the scorer's celebration type, from where the goal was
// scored, the match situation, a trait of the player or the team's own table; the scorer's
// record and run heading; the gathering point; and the team-mates sent to slots round it, or one
// of the four rotating team-mate variants.
#include "scene_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/match_camera.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace scenes;

// The scorer's records of the set-piece module's data.
using ram::behind_late_record;
using ram::four_in_turn_scorer_record;
using ram::standard_record;
using ram::slide_record;
using ram::type_24_record;
using ram::standard_flourish_record;
using ram::type_9_record;
using ram::type_27_record;
using ram::type_5_far_record;
using ram::type_30_record;
using ram::type_32_record;
using ram::type_34_record;
using ram::own_spot_record;
using ram::own_spot_turned_record;
using ram::corner_flag_record;
using ram::type_41_record;
using ram::type_42_record;
using ram::type_40_record;
using ram::type_43_record;
using ram::type_46_record;
using ram::type_47_record;
using ram::featured_mode_record;
// The team-mates' records.
using ram::late_lead_mate_record;
using ram::four_in_turn_record;
using ram::gathering_record;
using ram::turn_back_first_record;
using ram::turn_back_partner_record;
using ram::three_lead_record;
using ram::three_follow_record;
using ram::three_middle_record;
using ram::shootout_gathering_record;
using ram::featured_gathering_record;

// The match_mode value that gives a fixed scorer record and its own gathering record for the
// team-mates.
constexpr uint8_t featured_mode = 5;
// Stored as the scorer's type when the rectangle test answers 0; run_celebration_type handles it
// together with type 11.
constexpr uint8_t inside_box_type = 44;
constexpr uint32_t own_celebration_flag = 0x40000; // team_player +0x04
constexpr uint32_t flourish_mark = 0x800, slot_0_marks = 0x810, late_lead_mark = 0x2000; // figure +0xC8
constexpr uint16_t slot_0_action = 48;
// 120 degrees in radians; type 6 compares the scorer's bearing to the ball with it.
constexpr float turned_away = 2.0943952f;
// Room for twelve 8-byte entries of the distance ordering. try_late_lead_celebration relies on the
// 8-byte stride when it reads the second entry.
constexpr uint32_t ordering_bytes = 12 * 8;

match_figure scorer(const routine& r) { return focus_figure(r); }
uint32_t side_word(const team_record& t) { return t.match_word(); }
// Bit 0 of the match word picks the end: set means the goal at plus z, clear the one at minus z.
bool attacks_plus(const team_record& t) { return (side_word(t) & 1) != 0; }

// Moves the team's point and turns the scorer as well; the answer is the base angle for
// send_teammates. Mode 1 rules out a point behind the goal.
float place_point(const routine& r, const team_record& t, uint32_t mode) {
    return r.call<float>(fn::place_team_point_for_celebration, t.addr(), mode);
}
float place_at_box_side(const routine& r, const team_record& t, int32_t inset) {
    return r.call<float>(fn::place_team_point_at_box_side, t.addr(), inset);
}
// Sends up to n team-mates to the team point, so the point must be placed before this call.
void send_teammates(const routine& r, const team_record& t, float angle, uint32_t n) {
    r.call(fn::place_teammates_around_point, t.addr(), ram::slot_angle_steps.addr, angle, n);
}
float point_distance(const routine& r, const team_record& t) {
    return r.call<float>(fn::get_focus_distance_to_team_point, t.addr());
}
void default_celebration(const routine& r, const team_record& t) { r.call(fn::setup_default_celebration, t.addr()); }

// The point on the touch line the scorer's x is nearest, with the scorer turned towards the
// pitch; the answer is the base angle of the team-mates' slots.
float face_from_touch_line(const match_figure& s, const team_record& t, int16_t x) {
    // An x of 0 counts as the minus side. For x = 351 the scorer faces three_half_pi and the base
    // is pi; for -351 they are half_pi and 0. The base is a quarter turn less than his direction
    // in both cases.
    t.team_point_x() = x;
    s.direction() = x > 0 ? three_half_pi : half_pi;
    return x > 0 ? pi_f : 0.0f;
}

// The team's figures by distance from the scorer, the scorer first, in a local of the caller's
// frame.
uint32_t order_by_scorer(const routine& r, const stack_frame& frame, const team_record& t, const match_figure& s) {
    // The list lies in the caller's stack_frame and can be read only while that frame is alive, so
    // callers make the frame before calling and keep it through their walk.
    const uint32_t list = frame.local(0);
    r.call(fn::sort_team_players_by_distance_alt, t.addr(), list, s.pos_z().get(), s.pos_x().get());
    return list;
}
uint32_t nth_teammate(const routine& r, const match_figure& s, const team_record& t, uint32_t list, int32_t n,
                      int32_t filter) {
    return r.call(fn::find_nth_teammate_in_order, s.addr(), t.addr(), list, n, filter);
}

// Puts the point 80 or more units from the scorer in z, on the centre's side of him, and shifts it
// outwards in x. With z = 400, x = 250, a = 100 and b = 60 the point is z = 300 and x = 310,
// clamped to 291. It gives no base angle, so callers supply their own.
void place_team_point_near_scorer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s9::fn::place_team_point_near_scorer);
    const team_record t = r.arg<team_record>();
    const match_figure s = scorer(r);
    // The z offset is drawn before the x offset; swapping the two lines would give each draw to
    // the other offset.
    const int32_t a = 80 + static_cast<int32_t>(random_below(r, 80));
    const int32_t b = static_cast<int32_t>(random_below(r, 100));
    const int32_t z = trunc_w(s.pos_z().get());
    const int32_t x = trunc_w(s.pos_x().get());
    t.team_point_z() = static_cast<int16_t>(s.pos_z() > 0.0f ? z - a : z + a);
    const int32_t px = std::clamp(s.pos_x() > 0.0f ? x + b : x - b, -291, 291);
    t.team_point_x() = static_cast<int16_t>(px);
    // This turns him towards the near touch line, the opposite of face_from_touch_line.
    s.direction() = px >= 1 ? half_pi : three_half_pi;
}

// Chooses between a point level with the scorer, one behind the goal, and one near the touch line
// at the attacked end. The scorer's celebration type is read here again, so it must be stored
// before the call.
void place_team_point_for_celebration(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_team_point_for_celebration);
    const auto [t, mode] = r.args<team_record, uint32_t>();
    const match_figure s = scorer(r);
    // Both draws are made before any branch, so each path uses up two random numbers even where it
    // ignores them.
    const int32_t r1 = static_cast<int32_t>(random_below(r, 100));
    const int32_t r2 = static_cast<int32_t>(random_below(r, 20));
    const uint8_t type = s.celebration();
    const bool plus = attacks_plus(t);
    // These three types keep the scorer's own z, so the point lies straight across from him on the
    // touch line.
    if (type == 19 || type == 20 || type == 22) {
        t.team_point_z() = truncated(s.pos_z().get());
    } else {
        // True when exactly one of the two side bits is set.
        const bool behind_goal = plus != ((side_word(t) & lines_up_minus_z) != 0);
        if (behind_goal && mode == 0 && type != 3) {
            // Type 40 reads this bit after the call to learn which kind of point it was given.
            t.flags_ea4() |= point_behind_goal;
            // The draw is added at both ends, so the offsets differ to mirror the band: a draw of
            // 5 gives 514 at the plus end and -524 at the minus end.
            const int16_t z = static_cast<int16_t>(plus ? 509 + r2 : -529 + r2);
            t.team_point_z() = z;
            // The same mirroring in x: a draw of 40 gives 127.5 on the plus side and -147.5 on the
            // minus side, before truncation.
            t.team_point_x() = truncated(s.pos_x() > 0.0f ? r1 + 87.5 : r1 - 187.5);
            s.direction() = z > 0 ? pi_f : 0.0f;
            // The base is again a quarter turn less than the direction set above, taking 0 as a
            // full turn.
            r.ret(z > 0 ? half_pi : three_half_pi);
            return;
        }
        t.team_point_z() = static_cast<int16_t>(plus ? 409 + r1 : -509 + r1);
    }
    r.ret(face_from_touch_line(s, t, s.pos_x() > 0.0f ? 351 : -351));
}

// Like the touch-line placement, but the point is pulled in by inset: 80 gives x = 271 or -271. It
// never looks at the celebration type and never goes behind the goal.
void place_team_point_at_box_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_team_point_at_box_side);
    const auto [t, inset] = r.args<team_record, int32_t>();
    const match_figure s = scorer(r);
    const int32_t d = static_cast<int32_t>(random_below(r, 100));
    t.team_point_z() = static_cast<int16_t>(attacks_plus(t) ? 409 + d : -509 + d);
    const int32_t x = 351 - inset;
    // A scorer at x = 0 goes to the plus side here, whereas place_team_point_for_celebration sends
    // him to the minus side.
    r.ret(face_from_touch_line(s, t, static_cast<int16_t>(s.pos_x() < 0.0f ? -x : x)));
}

// Measures to the point as it stands now, so it means something only after the point has been
// placed for this celebration.
void get_focus_distance_to_team_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_focus_distance_to_team_point);
    const team_record t = r.arg<team_record>();
    const match_figure s = scorer(r);
    r.ret(distance(r, s.pos_z(), s.pos_x(), t.team_point_z(), t.team_point_x()));
}

// Turns a slot number into a target on a circle round the team point: the angle is the base plus
// the slot's scaled step, and the radius comes from a second table.
void place_figure_at_point_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_figure_at_point_slot);
    const auto [f, slot, table, base] = r.args<match_figure, uint16_t, uint32_t, float>();
    const team_record t = team_of(r, f);
    // The usual table is read through its typed entry; another address is read as a plain array of
    // 16-bit steps.
    const uint16_t step = table == ram::slot_angle_steps.addr ? r.at(ram::slot_angle_steps, slot).get()
                                                               : r.span<uint16_t>(table + 2u * slot, 1)[0].get();
    // The sum is made in double and rounded to float once; doing it in float could change the last
    // bits of the angle.
    const float angle = static_cast<float>(static_cast<double>(base) + ram::slot_angle_factor(rdram) * static_cast<double>(step));
    // The team's timing bits shift the radii by 0 to 4 places, so the ring varies between
    // celebrations. Bits of 7 and slot 3 read entry 2 + 3 = 5. With five slots the highest index
    // is 8, so the table needs nine entries.
    const float radius = r.at(ram::slot_radii, uint32_t{t.timing_bits()} % 5 + slot);
    target_polar(r, f, t.team_point_z(), t.team_point_x(), radius, angle);
}

// Walks the team's stored distance list and gives the first n figures other than the scorer a
// record and a slot each.
void place_teammates_around_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_teammates_around_point);
    const auto [t, table_arg, base_arg, n_arg] = r.args<team_record, uint32_t, float, uint32_t>();
    // Named copies: a lambda may not capture structured bindings in every compiler the project
    // builds with.
    const uint32_t table = table_arg, n = n_arg;
    const float base = base_arg;
    const uint32_t focus = ram::scene_focus_figure(rdram);
    // A shoot-out takes precedence over the featured mode; one record serves every figure in the
    // walk.
    const uint32_t record = play_phase(r) == phase_shootout                 ? shootout_gathering_record
                            : kernel::ram::match_mode(rdram) == featured_mode ? featured_gathering_record
                                                                              : gathering_record;
    uint32_t slot = 0;
    walk_ordering(r, t, t.distance_list(), [&](const match_figure& f) {
        // Returning false ends the walk. The test comes first, so n = 0 sends nobody.
        if (slot >= n) {
            return false;
        }
        // The scorer is passed over without using up a slot, so slot numbers stay consecutive.
        if (f.addr() == focus) {
            return true;
        }
        give_record(r, f, record);
        // Only the first team-mate sent can get this action, when his low random bit is set and
        // control bit 2 is clear.
        if (slot == 0 && (f.random_bits() & 1) != 0 && (f.control_flags() & 2) == 0) {
            set_action(r, f, slot_0_action);
            f.flags_c8() |= slot_0_marks;
        }
        r.call(fn::place_figure_at_point_slot, f.addr(), slot, table, base);
        slot++;
        return true;
    });
}

// Also the fallback of the types that need a distant point. It replaces the scorer's record and
// places a fresh point, so nothing chosen before it has to be undone.
void setup_default_celebration(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_default_celebration);
    const team_record t = r.arg<team_record>();
    scorer(r).action_record() = standard_record;
    send_teammates(r, t, place_point(r, t, 0), 5);
}

// Applies when the team leads by exactly one late in the match: 2-1 qualifies, 3-1 does not. Every
// refusal comes before the first write, so an answer of 0 leaves the state as it was.
void try_late_lead_celebration(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_late_lead_celebration);
    const team_record t = r.arg<team_record>();
    const match_figure s = scorer(r);
    const uint8_t period = ::us::ram::match_period(rdram);
    const uint32_t setting = static_cast<uint32_t>(static_cast<int32_t>(engine::ram::match_length_setting(rdram)));
    // Any period after 1 counts as late; in period 1 the clock must have passed the limit for the
    // chosen match length.
    const bool late = period > 1 || (period == 1 && ram::play_seconds_elapsed(rdram) > r.at(ram::behind_late_clock, setting));
    if (int32_t{t.goals()} - int32_t{team_at(r, t.opponent_team()).goals()} != 1 || !late ||
        std::fabs(s.pos_x().get()) >= 250.0f) {
        r.ret(0u);
        return;
    }
    // The returned base angle is dropped because no slots are filled; only one team-mate gets a
    // record.
    place_point(r, t, 1);
    s.action_record() = standard_record;
    ram::restart_step(rdram) = 1;
    const stack_frame frame(r, ordering_bytes);
    const uint32_t list = order_by_scorer(r, frame, t, s);
    // The scorer is the first entry, so the one 8 bytes on is the nearest team-mate; its first
    // halfword is his index in the team.
    const match_figure m = listed_figure(r, t, r.span<uint16_t>(list + 8, 1)[0]);
    give_record(r, m, late_lead_mate_record);
    m.flags_c8() |= late_lead_mark;
    r.ret(1u);
}

// Draws k from 0 to 29 and looks it up in the row of the team's group. A k at or past
// celebration_draws leaves type 0, which run_celebration_type sends to its default case.
void pick_team_celebration_type(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_team_celebration_type);
    const team_record t = r.arg<team_record>();
    const uint32_t k = ram::step_random(rdram) % 30u;
    uint8_t type = 0;
    if (k < ram::celebration_draws) {
        const uint32_t group = r.at(ram::celebration_group_by_team, t.team_id());
        type = r.at(ram::celebration_types_by_group, group * ram::celebration_draws + k);
        // Type 20 keeps the scorer's z for its point; when he is already wide, type 14 is used
        // instead, which goes to the default case.
        if (type == 20 && std::fabs(scorer(r).pos_x().get()) > 200.0f) {
            type = 14;
        }
    }
    r.ret(uint32_t{type});
}

// Sends one team-mate after the scorer towards a point at x = 271 or -271. It needs the scorer at
// least 100 units from that point and a team-mate found in the ordering.
void try_teammate_chase_variant(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_teammate_chase_variant);
    const team_record t = r.arg<team_record>();
    const match_figure s = scorer(r);
    place_at_box_side(r, t, 80);
    if (point_distance(r, t) < 100.0f) {
        r.ret(0u);
        return;
    }
    const stack_frame frame(r, ordering_bytes);
    const uint32_t m_addr = nth_teammate(r, s, t, order_by_scorer(r, frame, t, s), 1, 1);
    if (m_addr == 0) {
        r.ret(0u);
        return;
    }
    const match_figure m = figure_at(r, m_addr);
    s.action_record() = standard_record;
    ram::restart_step(rdram) = 20;
    give_record(r, m, chase_record);
    t.designated_figure() = m_addr;
    // The team-mate's distance is tested after the records and step are written. On 0 the caller
    // runs the turn-back variant, which writes the scorer's record, the step and the point anew.
    r.ret(distance(r, m.pos_z(), m.pos_x(), t.team_point_z(), t.team_point_x()) >= 150.0f ? 1u : 0u);
}

// Gives one lead team-mate his own record, then three more figures a follow or middle record with
// staggered steps. It answers 0 before moving the point if no lead is found.
void try_three_teammates_variant(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_three_teammates_variant);
    const team_record t = r.arg<team_record>();
    const match_figure s = scorer(r);
    const stack_frame frame(r, ordering_bytes);
    const uint32_t list = order_by_scorer(r, frame, t, s);
    const uint32_t m_addr = nth_teammate(r, s, t, list, 1, 1);
    if (m_addr == 0) {
        r.ret(0u);
        return;
    }
    place_point(r, t, 0);
    // Must come before the walk below, which passes over figures that already hold a record; that
    // is how the scorer is left out.
    s.action_record() = standard_record;
    ram::restart_step(rdram) = 18;
    give_record(r, figure_at(r, m_addr), three_lead_record);
    t.designated_figure() = m_addr;
    uint16_t delay = 3;
    walk_ordering(r, t, list, [&](const match_figure& f) {
        if (f.action_record() != 0) {
            return true;
        }
        // The three figures get steps 2, 1 and 0 in order of distance. The one with step 1 takes
        // the middle record, and the walk ends once 0 has been given out.
        --delay;
        f.record_step() = delay;
        give_record(r, f, delay == 1 ? three_middle_record : three_follow_record);
        return delay != 0;
    });
    r.ret(1u);
}

// The fallback for variants 1 and 2 as well as variant 3 itself. It has no refusal: a team-mate
// who isn't found is simply left out.
void run_turn_back_variant(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_turn_back_variant);
    const team_record t = r.arg<team_record>();
    const match_figure s = scorer(r);
    place_point(r, t, 0);
    s.action_record() = standard_record;
    ram::restart_step(rdram) = 17;
    // place_point has just turned him towards the pitch or goal line; this turns him half round.
    // The sum isn't wrapped, so three_half_pi becomes five halves of pi.
    s.direction() = s.direction() + pi_f;
    const stack_frame frame(r, ordering_bytes);
    const uint32_t list = order_by_scorer(r, frame, t, s);
    if (const uint32_t first = nth_teammate(r, s, t, list, 1, 0); first != 0) {
        give_record(r, figure_at(r, first), turn_back_first_record);
        t.designated_figure() = first;
    }
    if (const uint32_t second = nth_teammate(r, s, t, list, 2, 0); second != 0) {
        const match_figure p = figure_at(r, second);
        give_record(r, p, turn_back_partner_record);
        ram::scene_partner_figure(rdram) = second;
        // Copied after the scorer's half turn, so both face the same way.
        p.direction() = s.direction().get();
    }
}

// Places no gathering point. The scorer faces the pitch, and figures in distance order get the
// same record with steps 1 to 4.
void run_four_in_turn_variant(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_four_in_turn_variant);
    const team_record t = r.arg<team_record>();
    const match_figure s = scorer(r);
    ram::restart_step(rdram) = 16;
    t.flags_ea4() |= focus_celebrating;
    s.action_record() = four_in_turn_scorer_record;
    s.direction() = s.pos_x() > 0.0f ? three_half_pi : half_pi;
    const stack_frame frame(r, ordering_bytes);
    uint16_t delay = 0;
    walk_ordering(r, t, order_by_scorer(r, frame, t, s), [&](const match_figure& f) {
        f.record_step() = ++delay;
        give_record(r, f, four_in_turn_record);
        return delay < 4;
    });
}

// Runs the variant the counter names, then moves the counter on, so successive uses go 0, 1, 2, 3
// and back to 0. It advances even when variant 1 or 2 refused and the turn-back ran in its place.
void run_teammate_variant(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_teammate_variant);
    const team_record t = r.arg<team_record>();
    const uint8_t c = ram::celebration_variant_counter(rdram);
    switch (c) {
    case 0:
        r.call(fn::run_four_in_turn_variant, t.addr());
        break;
    case 1:
        if (r.call(fn::try_teammate_chase_variant, t.addr()) == 0) {
            r.call(fn::run_turn_back_variant, t.addr());
        }
        break;
    case 2:
        if (r.call(fn::try_three_teammates_variant, t.addr()) == 0) {
            r.call(fn::run_turn_back_variant, t.addr());
        }
        break;
    case 3:
        r.call(fn::run_turn_back_variant, t.addr());
        break;
    default:
        break;
    }
    const uint8_t next = static_cast<uint8_t>(c + 1);
    ram::celebration_variant_counter(rdram) = next == 4 ? 0 : next;
}

// The scorer's record, the gathering point and the team-mates of the types that share a shape.
struct plain_case {
    uint8_t type;
    uint32_t record;
    // Upper limit passed to send_teammates.
    uint8_t mates;
};
constexpr plain_case plain_cases[] = {
    {7, short_run_record, 4},       {12, short_run_record, 4}, {13, short_run_record, 4},
    {33, short_run_record, 4},      {35, short_run_record, 4}, {36, short_run_record, 4},
    {9, type_9_record, 5},          {24, type_24_record, 5},   {25, slide_record, 5},
    {27, type_27_record, 3},        {28, type_27_record, 3},   {29, slide_record, 5},
    {31, slide_record, 5},          {30, type_30_record, 5},   {32, type_32_record, 5},
    {34, type_34_record, 5},
};

// The scorer's record, the box-side inset and the distance the point must lie beyond for the
// types whose point stands at the side of the goal-area band.
struct box_side_case {
    uint8_t type;
    uint32_t record;
    int32_t inset;
    float beyond;
};
constexpr box_side_case box_side_cases[] = {
    {42, type_42_record, 50, 150.0f},
    {43, type_43_record, 80, 100.0f},
    {45, type_41_record, 20, 150.0f},
};

// Types 41, 46 and 47: a far point or the default celebration.
struct far_point_case {
    uint8_t type;
    uint32_t record;
};
constexpr far_point_case far_point_cases[] = {{41, type_41_record}, {46, type_46_record}, {47, type_47_record}};

// Types 3, 19, 20 and 22 start at their own restart step, 12 to 15. The others keep the step of 0
// set at the start and, when the low two random bits are both clear, take the flourish record
// instead.
void standard_celebration(const routine& r, const team_record& t, const match_figure& s, uint8_t type) {
    s.action_record() = standard_record;
    const uint16_t step = type == 3 ? 12 : type == 19 ? 13 : type == 20 ? 14 : type == 22 ? 15 : 0;
    if (step != 0) {
        ram::restart_step(r.rdram()) = step;
    } else if ((s.random_bits() & 3) == 0) {
        s.flags_c8() |= flourish_mark;
        s.action_record() = standard_flourish_record;
    }
    send_teammates(r, t, place_point(r, t, 0), 5);
}

// Looks the type up in the three tables first, so the switch sees only types that none of them
// holds. Adding a type to a table therefore takes it away from the switch.
void run_celebration_type(const routine& r, const team_record& t, const match_figure& s, float random_direction) {
    const uint8_t type = s.celebration();
    for (const plain_case& c : plain_cases) {
        if (c.type == type) {
            s.action_record() = c.record;
            send_teammates(r, t, place_point(r, t, 0), c.mates);
            return;
        }
    }
    for (const far_point_case& c : far_point_cases) {
        if (c.type == type) {
            s.action_record() = c.record;
            const float a = place_point(r, t, 0);
            // The distance can be judged only after place_point. A scorer too near has the record
            // set above replaced by the default one.
            point_distance(r, t) > 100.0f ? send_teammates(r, t, a, 5) : default_celebration(r, t);
            return;
        }
    }
    for (const box_side_case& c : box_side_cases) {
        if (c.type != type) {
            continue;
        }
        s.action_record() = c.record;
        const float a = place_at_box_side(r, t, c.inset);
        if (type == 42) {
            // With the point level with him, only the x gap counts. The inset of 50 puts the point
            // at 301: a scorer at x = 100 is about 201 away and passes the limit of 150, one at x
            // = 200 gets the default celebration.
            t.team_point_z() = truncated(s.pos_z().get());
            s.direction() = t.team_point_x() < 1 ? half_pi : three_half_pi;
        }
        point_distance(r, t) > c.beyond ? send_teammates(r, t, a, 5) : default_celebration(r, t);
        return;
    }
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 19:
    case 20:
        standard_celebration(r, t, s, type);
        return;
    case 4:
        s.action_record() = slide_record;
        // Stored before place_point, which reads the type. The run then matches type 25 except
        // that 4 team-mates are sent, not 5.
        s.celebration() = 25;
        send_teammates(r, t, place_point(r, t, 0), 4);
        return;
    case 5: {
        const float a = place_point(r, t, 0);
        // The distance is measured only when the random bit is set; otherwise the nearer record is
        // used whatever the gap.
        const bool far = (s.random_bits() & 1) != 0 && point_distance(r, t) > 80.0f;
        s.action_record() = far ? type_5_far_record : type_27_record;
        send_teammates(r, t, a, 3);
        return;
    }
    case 6: {
        const float goal_way = ball(r).pos_z() > 0.0f ? 0.0f : pi_f;
        // Compares his bearing to the ball with the direction of the goal at the ball's end. More
        // than 120 degrees apart selects the turned record and stores type 38.
        if (r.call<float>(fn::get_abs_angle_difference, s.ball_bearing().get(), goal_way) > turned_away) {
            s.action_record() = own_spot_turned_record;
            s.celebration() = 38;
        } else {
            s.action_record() = own_spot_record;
        }
        // The point is where he stands, and no team-mates are sent to it.
        set_point(t, truncated(s.pos_z().get()), truncated(s.pos_x().get()));
        s.direction() = t.team_point_x() >= 1 ? half_pi : three_half_pi;
        return;
    }
    case 11:
    case inside_box_type:
        s.action_record() = standard_record;
        // This placement returns no angle, so the slots start from the random direction drawn in
        // set_up_goal_celebration.
        r.call(s9::fn::place_team_point_near_scorer, t.addr());
        send_teammates(r, t, random_direction, 2);
        return;
    case 39:
        s.action_record() = corner_flag_record;
        set_point(t, static_cast<int16_t>(s.pos_z() > 0.0f ? 506 : -506), static_cast<int16_t>(s.pos_x() > 0.0f ? 351 : -351));
        send_teammates(r, t, t.team_point_x() >= 1 ? pi_f : 0.0f, 5);
        return;
    case 40: {
        s.action_record() = type_40_record;
        const float a = place_point(r, t, 0);
        const int16_t depth = static_cast<int16_t>(ram::celebration_depth(r.rdram()));
        // Keeps the end that place_point chose but replaces its depth, then holds x within 100 of
        // the middle: 127 becomes 100.
        t.team_point_z() = static_cast<int16_t>(t.team_point_z() >= 1 ? depth : -depth);
        t.team_point_x() = static_cast<int16_t>(std::clamp<int32_t>(t.team_point_x(), -100, 100));
        // All three conditions are needed: enough distance, a point that was placed behind the
        // goal, and camera view setting 0.
        if (point_distance(r, t) > 100.0f && (t.flags_ea4() & point_behind_goal) != 0 &&
            ::us::ram::camera_view_setting(r.rdram()) == 0) {
            send_teammates(r, t, a, 5);
        } else {
            default_celebration(r, t);
        }
        return;
    }
    default:
        // Types 8, 10, 14-18, 21-23, 26, 37, 38 and any outside 1..47.
        if ((t.timing_bits() & 1) != 0 && (t.goals() & 1) == 0) {
            r.call(fn::run_teammate_variant, t.addr());
        } else {
            standard_celebration(r, t, s, type);
        }
        return;
    }
}

// Resets the scene state, then takes the first case that applies: behind late, featured mode, the
// rectangle, a late one-goal lead, and last a type for the scorer. The first of these returns
// without placing a point or sending team-mates.
void set_up_goal_celebration(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_goal_celebration);
    const team_record t = r.arg<team_record>();
    each_figure(r, t, [](const match_figure& f) { f.look_mode() = 3; });
    // Cleared first because many paths below never write it and count on 0.
    ram::restart_step(rdram) = 0;
    t.flags_ea4() &= ~scene_bits;
    const match_figure s = scorer(r);
    // Must follow the loop above, which gives the scorer 3 along with the rest.
    s.look_mode() = script_due;
    ram::record_signals(rdram) = 0;
    ram::match_state_flags(rdram) |= scene_set_up;
    // Drawn on every call, though only the featured mode and types 11 and 44 use it.
    const float random_direction = r.call<float>(fn::get_random_scaled, 360u);
    if (r.call(fn::is_team_behind_late, t.addr()) != 0) {
        s.action_record() = behind_late_record;
        ram::restart_step(rdram) = 6;
        return;
    }
    if (kernel::ram::match_mode(rdram) == featured_mode) {
        s.action_record() = featured_mode_record;
        r.call(s9::fn::place_team_point_near_scorer, t.addr());
        send_teammates(r, t, random_direction, 2);
        return;
    }
    const uint32_t rect = attacks_plus(t) ? ram::celebration_rect_plus_z.addr : ram::celebration_rect_minus_z.addr;
    if (r.call(fn::classify_point_against_rect, s.pos_z().get(), s.pos_x().get(), rect) == 0) {
        // Overwrites any type the scorer held, and skips the late-lead test and the team's table.
        s.celebration() = inside_box_type;
    } else {
        if (r.call(fn::try_late_lead_celebration, t.addr()) != 0) {
            return;
        }
        if ((r.view<team_player>(s.player()).match_flags() & own_celebration_flag) != 0) {
            // The player's own celebration is one of three table entries and replaces a held type,
            // so the team's table is consulted only if the result is 0.
            s.celebration() = r.at(ram::own_celebration_types, random_below(r, 3)).get();
        }
        // A type the scorer still holds from an earlier scene is used again.
        if (s.celebration() == 0) {
            s.celebration() = static_cast<uint8_t>(r.call(fn::pick_team_celebration_type, t.addr()));
        }
    }
    run_celebration_type(r, t, s, random_direction);
}

} // namespace

routine_table celebration_routines() {
    // Static storage keeps the array alive after the function returns. The routines above reach
    // each other by address through r.call, so a new one needs an entry here too.
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s9, place_team_point_near_scorer),
        US_ROUTINE(place_team_point_for_celebration),
        US_ROUTINE(place_team_point_at_box_side),
        US_ROUTINE(try_teammate_chase_variant),
        US_ROUTINE(try_three_teammates_variant),
        US_ROUTINE(run_turn_back_variant),
        US_ROUTINE(run_four_in_turn_variant),
        US_ROUTINE(run_teammate_variant),
        US_ROUTINE(try_late_lead_celebration),
        US_ROUTINE(pick_team_celebration_type),
        US_ROUTINE(setup_default_celebration),
        US_ROUTINE(get_focus_distance_to_team_point),
        US_ROUTINE(set_up_goal_celebration),
        US_ROUTINE(place_figure_at_point_slot),
        US_ROUTINE(place_teammates_around_point),
    };
    return {section, table};
}

} // namespace us::match
