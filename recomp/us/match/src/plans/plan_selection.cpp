// The plan of a computer-controlled ball holder: when a figure no controller drives comes to the
// ball, its team's plan is reset, the two situations that override everything else (an ordered
// immediate pass, a pass under pressure or an attacking zone, the deep attack of a scripted
// scene) are tried, and the figure's formation role picks the plan maker. The small routines
// every plan maker writes a plan with live here too.
#include "plan_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace plans;
namespace flag = plan_flags;

// The limit is inclusive: in phase 9 a plan is still chosen, from phase 10 on the present plan
// stays untouched.
constexpr uint8_t last_play_phase = 9;
constexpr uint8_t no_plan_mode = 9;
constexpr float reset_move_speed = 10.0f;
// Only the low 16 bits of the control check's answer count at the start of the choice; bits above
// them do not stop it.
constexpr uint32_t controlled_halfword = 0xFFFF;
constexpr uint32_t control_plan_bit = 0x80000;
constexpr uint16_t choice_by_action_setup = 0x40;
constexpr uint16_t plan_marks_cleared = 0x3;
constexpr uint16_t sharp_turn_mark = 0x2;

// The immediate pass an earlier step ordered, and what the order becomes once played.
constexpr uint32_t immediate_pass_ordered = 0x4;
// Covers both the ordered bit and the played bit. Clearing the pair before setting 0x8 leaves
// exactly one of them, and pass_is_ordered in the receiver plans refuses while either is set.
constexpr uint32_t immediate_pass_bits = 0xC;
constexpr uint32_t immediate_pass_played = 0x8;
constexpr uint32_t immediate_pass_options = 0x20000;
// The goalkeeper's throw to a teammate.
constexpr uint32_t keeper_pass_options = 0x20000;
constexpr float keeper_plan_distance = 10.0f;
constexpr uint16_t keeper_plan_count = 10;
constexpr uint8_t wide_receiver_class = 3;

// The deep attack of a scripted scene.
constexpr uint8_t deep_attack_phase = 4;
constexpr uint32_t deep_attack_state = 0x10000;
// Both deep attack limits are inclusive: depth is measured forward for the team, width as the
// distance from x 0 on either side.
constexpr int16_t deep_attack_depth = 305;
constexpr int32_t deep_attack_width = 201;

// The role-dispatch thresholds.
constexpr uint16_t hold_team_flags = 0xC00;
// Three bits of the figure's own random bits. Seven of their eight patterns are non-zero, so a
// place without the forward bit usually holds the ball.
constexpr uint16_t hold_random_bits = 0x380;
constexpr int32_t hold_width = 200;
constexpr int16_t hold_depth = -49;
constexpr uint16_t hold_set_piece_side = 2;
constexpr int32_t wide_forward_width = 150;
constexpr int16_t run_depth = 204;
constexpr uint32_t run_setting_field = 12;
constexpr uint32_t run_data_mask = 0x800;
constexpr uint32_t run_data_suppress = 7;
constexpr int32_t step_back_distance = -50;
constexpr uint16_t step_back_count = 12;
constexpr uint32_t step_back_range = 6;
// Three bits again: only the pattern with all of them clear lets the skill roll decide.
constexpr uint16_t midfield_step_bits = 0xE;

// The complement of a 16-bit value is computed as an int, so it is narrowed again before it masks
// the halfword. Bits outside the given ones are kept.
void clear_mark(const routine& r, uint16_t bits) { ram::plan_mark_halfword(r.rdram()) &= static_cast<uint16_t>(~bits); }

// Writes a plan whose point is the figure's own position. The point is stored before the slot hook
// and aim_from_ball run, so both work from the new point. The plan's flags are not touched here;
// in plan_by_role they are already zero from reset_plan.
void set_plan_at_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_plan_at_figure);
    const auto [f, plan_code] = r.args<match_figure, uint16_t>();
    const team_record t = team_of(r, f);
    // A figure for which the control check answers non-zero gets no plan, unless its team's
    // team_control_any entry is set. On this exit nothing has been written.
    if (r.call(fn::check_player_control_state, f.addr()) != 0 && r.at(ram::team_control_any, t.side_index()) == 0) {
        return;
    }
    const plan_record plan = t.plan().current();
    plan.code() = plan_code;
    plan.point_z() = point_of(f.pos_z());
    plan.count() = 0;
    plan.point_x() = point_of(f.pos_x());
    slot_plan_hook(r, f);
    aim_from_ball(r, plan);
}

// Gives a plan the bearing from the ball to its point. The caller must have written the point
// first, since the angle is computed from it and is not renewed if the point moves later.
void set_plan_angle_from_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_plan_angle_from_ball);
    const plan_record plan = r.arg<plan_record>();
    clear_mark(r, sharp_turn_mark);
    const match_ball b = named_ball(r);
    plan.angle() = r.call<float>(fn::get_angle_to_point, b.pos_z().get(), b.pos_x().get(),
                                 static_cast<float>(plan.point_z()), static_cast<float>(plan.point_x()));
    plan.flags() = 0u;
}

// Puts the plan point at a distance from the figure along an angle and stores that angle as given,
// unwrapped. Count and flags are zeroed, so a caller that wants other values must write them after
// this call.
void place_record_point_ahead_of_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_record_point_ahead_of_figure);
    const auto [f, plan, angle, distance] = r.args<match_figure, plan_record, float, float>();
    clear_mark(r, sharp_turn_mark);
    // Angle 0 runs along plus z, hence the cosine for z and the sine for x: angle 0 with distance
    // 34 adds 34 to z and nothing to x.
    plan.point_z() = point_of(f.pos_z() + distance * r.call<float>(os::fn::cosf, angle));
    plan.point_x() = point_of(f.pos_x() + distance * r.call<float>(os::fn::sinf, angle));
    plan.angle() = angle;
    plan.count() = 0;
    plan.flags() = 0u;
}

// Pushes a z coordinate forward to at least the limit, in the team's own direction. With limit
// 424, a coordinate of 300 becomes 424 for a team attacking plus z, and -300 becomes -424 for the
// other team. The limit is always passed as for plus z.
void at_least_forward(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::at_least_forward);
    const auto [f, coordinate, limit] = r.args<match_figure, int32_t, int32_t>();
    // Negating through unsigned arithmetic wraps for the smallest int32_t, where a signed negation
    // would be undefined.
    const int32_t negated = static_cast<int32_t>(0u - static_cast<uint32_t>(limit));
    r.ret(attacks_plus_z(team_of(r, f)) ? std::max(coordinate, limit) : std::min(coordinate, negated));
}

// The counterpart that holds a coordinate back: with limit 200, 300 becomes 200 for a team
// attacking plus z and -300 becomes -200 for the other. Coordinates short of the limit pass
// unchanged.
void at_most_forward(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::at_most_forward);
    const auto [f, coordinate, limit] = r.args<match_figure, int32_t, int32_t>();
    const int32_t negated = static_cast<int32_t>(0u - static_cast<uint32_t>(limit));
    r.ret(attacks_plus_z(team_of(r, f)) ? std::min(coordinate, limit) : std::max(coordinate, negated));
}

// Limits the size of a value and keeps its sign: -120 with limit 82 is clamped as 120 to 82 and
// returned as -82.
void clamp_int_magnitude(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clamp_int_magnitude);
    const auto [value, limit] = r.args<int32_t, int32_t>();
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    const uint32_t clamped = r.call(engine::fn::clamp_int, magnitude, 0, limit);
    r.ret(value < 0 ? 0u - clamped : clamped);
}

// Step 2 of the choice: a fresh plan keeps its code, point and angle until a maker writes them.
void reset_plan(const routine& r, const match_figure& f, const ball_holder_plan& p) {
    f.arrival_radius() = reset_move_speed;
    p.plan_partner() = 0u;
    // This mask names the bits that survive a new plan, whereas the one applied to plan_flags_2
    // below names the bits that go. A flag added to either word needs the matching treatment.
    p.plan_flags() &= flag::kept_by_new_plan;
    const plan_record saved = p.saved_plan();
    saved.code() = 0;
    saved.count() = 0;
    saved.flags() = 0u;
    const plan_record plan = p.current();
    plan.count() = 0;
    plan.flags() = 0u;
    plan.speed_factor() = default_plan_speed;
    clear_mark(r, plan_marks_cleared);
    p.plan_flags_2() &= ~plan_flags_2::cleared_by_new_plan;
    // A figure no controller has driven yet has no control record to clear the bit in.
    if (f.control() != 0) {
        r.view<control_record>(f.control()).flags() &= ~control_plan_bit;
    }
}

// The goalkeeper throws to a teammate the option table finds, or along the opponents' bearing.
void plan_keeper_throw(const routine& r, const match_figure& f, const team_record& t) {
    const ball_holder_plan p = t.plan();
    const plan_record plan = p.current();
    // An answer of zero means that no teammate was found, and the bearing below is used instead.
    const uint32_t receiver = r.call(fn::pick_from_option_table, f.addr(), tables::keeper_throw.addr,
                                     tables::keeper_throw.entries, keeper_pass_options);
    if (receiver != 0) {
        const match_figure u = named_figure(r, receiver);
        p.plan_partner() = receiver;
        const position_record place = r.view<position_record>(u.position_record());
        // The class comes from the receiver's position record, not the goalkeeper's. It changes
        // only the plan code; point and count are the same for both codes.
        plan.code() = position_bits::position_class::get(place.flags()) == wide_receiver_class
                          ? plan_code::keeper_throw_wide
                          : plan_code::keeper_throw;
        place_ahead(r, f, plan, u.ball_bearing(), keeper_plan_distance);
        plan.count() = keeper_plan_count;
        return;
    }
    // The turn is added in double precision, narrowed once and then wrapped, because the sum can
    // leave the range of a positive angle. No partner is written on this path.
    const double bearing =
        static_cast<double>(opponents_of(r, t).reference_ball_angle()) + ram::keeper_plan_turn(r.rdram());
    const float angle = r.call<float>(fn::wrap_angle_positive, static_cast<float>(bearing));
    place_ahead(r, f, plan, angle, keeper_plan_distance);
    plan.count() = keeper_plan_count;
    plan.code() = plan_code::keeper_throw_wide;
}

// Steps back 50 towards the team's own goal with the ball.
void plan_step_back(const routine& r, const match_figure& f, const plan_record& plan, const ball_holder_plan& p) {
    plan.speed_factor() = default_plan_speed;
    plan.point_x() = point_of(f.pos_x());
    // The distance is negative and turned into the team's direction: from z 120 the point lies at
    // 70 for a team attacking plus z and at 170 for the other.
    plan.point_z() = point_of(f.pos_z() + r.call<float>(fn::orient_int_for_team, f.addr(), step_back_distance));
    // Gives a count from 12 to 17.
    plan.count() = static_cast<uint16_t>(step_back_count + random_below(r, step_back_range));
    plan.code() = plan_code::carry;
    p.plan_stage() = 0;
    aim_from_ball(r, plan);
}

void hold(const routine& r, const match_figure& f) { r.call(fn::plan_hold_ball, f.addr(), 0); }

// The skill roll is made only when the three random bits are all clear, so most calls go straight
// to the midfield play. Holding needs both tests to fail. Swapping them would make a skill roll on
// every call.
void plan_for_midfielder(const routine& r, const match_figure& f) {
    if ((ram::step_random(r.rdram()) & midfield_step_bits) != 0 || r.call(fn::roll_player_skill, f.addr()) == 1) {
        r.call(fn::plan_midfield_play, f.addr());
    } else {
        hold(r, f);
    }
}

// Tries the run first, then the step back, and leaves what remains to the midfielder's choice.
// Depth is the ball's position forward for the team, not the figure's.
void plan_for_striker(const routine& r, const match_figure& f, const team_record& t) {
    const int16_t depth = t.ball_forward_z();
    // The run is taken from depth 204 on, or when neither the setting roll nor the data mask
    // holds. At depth 204 or more these two are not evaluated at all.
    if (depth >= run_depth ||
        !(setting_rolls(r, f, run_setting_field) || data_mask(r, f, run_data_mask, run_data_suppress))) {
        // The inner call answers the style test, and the function it selects is then called with
        // the figure.
        r.call(r.call(fn::test_player_style, f.addr(), 4, 1) == 1 ? fn::plan_wide_run : fn::plan_drive_into_box,
               f.addr());
        return;
    }
    // Reached with depth 203 or less, so the step back applies from -49 to 203 and there on one of
    // eight values of the draw. Further back no number is drawn.
    if (depth >= hold_depth && (lcg(r) & 7) == 0) {
        plan_step_back(r, f, t.plan().current(), t.plan());
        return;
    }
    plan_for_midfielder(r, f);
}

// Maps the formation role to a plan maker. It expects the plan to be reset already, since several
// paths write only some of the plan's fields.
void plan_by_role(const routine& r, const match_figure& f, const team_record& t) {
    const position_record place = r.view<position_record>(f.position_record());
    const bool forward_place = position_bits::forward::get(place.flags());
    // The role of the formation position, 0 the goalkeeper's.
    switch (place.position_index()) {
    case 0: // the goalkeeper
        // The same bit that makes the caller skip the pass under pressure and the zone plan
        // decides here between standing and throwing.
        if ((f.flags_e8() & choice_by_action_setup) == 0) {
            r.call(fn::set_plan_at_figure, f.addr(), uint32_t{plan_code::stand});
        } else {
            plan_keeper_throw(r, f, t);
        }
        return;
    case 1:
    case 6:
        // Any one of these conditions is enough to hold: a team timing flag, the random bits for a
        // place that is not forward, a figure 200 or more from the middle, a ball behind -49, or
        // set-piece side 2. Only when all fail is the midfield play made.
        if ((t.timing_bits() & hold_team_flags) != 0 || (!forward_place && (f.random_bits() & hold_random_bits) != 0) ||
            int_abs(f.pos_x()) >= hold_width || t.ball_forward_z() < hold_depth ||
            t.set_piece_side() == hold_set_piece_side) {
            hold(r, f);
        } else {
            r.call(fn::plan_midfield_play, f.addr());
        }
        return;
    case 2:
    case 3:
        hold(r, f);
        return;
    case 4:
    case 5:
        if (forward_place) {
            r.call(fn::plan_forward_play, f.addr());
        } else {
            hold(r, f);
        }
        return;
    case 8:
        r.call(fn::plan_forward_play, f.addr());
        return;
    case 10:
        // Role 10 counts as wide only beyond 150; at exactly 150 or closer in it shares the
        // striker's choice with role 9.
        if (int_abs(f.pos_x()) > wide_forward_width) {
            r.call(fn::plan_forward_play, f.addr());
            return;
        }
        plan_for_striker(r, f, t);
        return;
    case 9:
        plan_for_striker(r, f, t);
        return;
    case 7:
        plan_for_midfielder(r, f);
        return;
    default:
        // Roles past 10 leave the plan as the reset left it.
        return;
    }
}

// Each step below that makes a plan returns at once, so the order of the steps is their priority.
// The reset must come before them, because they write into the cleared plan. alternate_turn_plan
// also calls this routine to get a fresh choice.
void func_8024ED6C_ovl_4A9360(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_8024ED6C_ovl_4A9360);
    const match_figure f = r.arg<match_figure>();
    // These exits come before the reset, so the team's present plan, partner and flags stay as
    // they were.
    if ((r.call(fn::check_player_control_state, f.addr()) & controlled_halfword) != 0 ||
        play_phase(r) > last_play_phase || kernel::ram::match_mode(rdram) == no_plan_mode) {
        return;
    }
    const team_record t = team_of(r, f);
    reset_plan(r, f, t.plan());

    const mem_ref<uint32_t>& state_b = ram::match_state_flags_b(rdram);
    // An order is used up by one attempt. If the pass is made, the pair becomes "played", for
    // example 0x14 turns into 0x18; if not, the order bit alone is cleared and the choice goes on.
    if ((state_b & immediate_pass_ordered) != 0) {
        if (pass_from(r, f, tables::ordered_pass, plan_code::pass, immediate_pass_options) != 0) {
            state_b = (state_b & ~immediate_pass_bits) | immediate_pass_played;
            return;
        }
        state_b &= ~immediate_pass_ordered;
    }
    // The attacking zone is tried only when the pass under pressure answered zero. A figure with
    // the 0x40 bit skips both.
    if ((f.flags_e8() & choice_by_action_setup) == 0 &&
        (r.call(fn::try_pass_under_pressure, f.addr()) != 0 || r.call(fn::try_attacking_zone_plan, f.addr()) != 0)) {
        return;
    }
    // The scene's phase, its state bit and its role figure must all be present, and then the ball
    // must be deep and the figure wide. Missing one of them falls through to the role.
    if (ram::restart_phase(rdram) == deep_attack_phase && (ram::match_state_flags(rdram) & deep_attack_state) != 0 &&
        ram::corner_role_figure_a(rdram) != 0 && t.ball_forward_z() >= deep_attack_depth &&
        int_abs(f.pos_x()) >= deep_attack_width) {
        r.call(fn::plan_deep_attack, f.addr());
        return;
    }
    plan_by_role(r, f, t);
}

} // namespace

// Lists the routines reached by their fn:: names. The helpers that take a routine as their first
// parameter are called directly and have no entry.
routine_table plan_selection_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(at_least_forward),         US_ROUTINE(at_most_forward),
        US_ROUTINE(clamp_int_magnitude),      US_ROUTINE(set_plan_at_figure),
        US_ROUTINE(set_plan_angle_from_ball), US_ROUTINE(place_record_point_ahead_of_figure),
        US_ROUTINE(func_8024ED6C_ovl_4A9360),
    };
    return {match_logic_section, table};
}

} // namespace us::match
