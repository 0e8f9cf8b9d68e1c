// Pass plans: what the computer's ball holder is about to do, written into the team's current
// plan for the match logic and the open-play module to carry out: the receiver, the kind of play
// (the plan code), the point the ball or the runner goes to and a counter.
#include "tactics_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace tactics;
namespace flag = plan_flags;

constexpr uint16_t plan_counter = 5;
// At this team level set_pass_from_option_table starts a pass with counter 1 instead of 5,
// whatever the opponents' distance.
constexpr uint8_t quick_level = 4;
constexpr float opponents_far = 400.0f;
constexpr uint16_t through_counter = 10;
constexpr float through_depth = 5.0f;
// One limit with two uses: the distance from the centre in x for plan_through_pass, and the ball's
// forward line for try_pass_by_ball_line. Changing it moves both.
constexpr int32_t wide_start = 201;
constexpr float deep_start = 344.0f;
constexpr int16_t through_width = 50;
constexpr uint16_t frame_random_side = 0x20;
constexpr uint32_t forward_pass_options = 0x20024;
constexpr uint16_t forward_roles = 0x700;
constexpr uint16_t through_run_options = 0x1000 | 0x2000;
constexpr int32_t marked_radius = 40;

// Replaces partner, code and flags and hands the plan to point_along for the rest. The counter is
// left out on purpose of the callers' rules: each caller has to set it afterwards, or the one from
// the earlier plan stays.
void start_pass(const routine& r, const match_figure& f, const ball_holder_plan& p, const match_figure& target, uint16_t code) {
    p.plan_partner() = target.addr();
    p.current().code() = code;
    p.current().flags() = 0u;
    point_along(r, f, p.current(), target);
}

// Returns the receiver's address, or 0 when the table yields nobody; in that case it leaves before
// writing to the plan, so a caller can go on and try another table.
void set_pass_from_option_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_pass_from_option_table);
    const auto [f, table, n, code, extra] = r.args<match_figure, uint32_t, uint16_t, uint16_t, uint32_t>();
    const uint32_t target = r.call(fn::pick_from_option_table, f.addr(), table, uint32_t{n}, extra);
    if (target == 0) {
        r.ret(0);
        return;
    }
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    start_pass(r, f, p, named_figure(r, target), code);
    p.current().count() = t.level() == quick_level ? 1 : plan_counter;
    // The tests run from left to right, so pass_skill_rolls is reached only with the opponents
    // nearer than 400 and random bit 0 clear. Reordering them would change how many random values
    // are drawn.
    if (opponents_of(r, t).reference_ball_distance() < opponents_far && ((f.random_bits() & 1) != 0 || pass_skill_rolls(r, f))) {
        p.current().count() = 1;
    }
    r.ret(target);
}

// The x of a through pass by the team's strategy; `keep` when the rule gives none.
int16_t through_pass_x(const routine& r, const match_figure& f, const match_figure& target, int16_t keep) {
    const float fx = f.pos_x();
    // Strategies 9 and 10 are mirror images: the same oriented sign gives +50 for one and -50 for
    // the other. Strategy 11 goes through the middle whatever the positions are.
    switch (strategy(team_of(r, f))) {
    case 9:
        return orient(r, f, fx) > 0.0f ? through_width : -through_width;
    case 10:
        return orient(r, f, fx) > 0.0f ? -through_width : through_width;
    case 11:
        return 0;
    default:
        break;
    }
    // Without a fixed strategy the two x positions decide. Both on one side keep the pass on that
    // side; opposite sides, such as 120 and -30 with a negative product, leave it to one bit of
    // the step's random word.
    const float tx = target.pos_x();
    if (tx > 0.0f && fx > 0.0f) {
        return through_width;
    }
    if (tx < 0.0f && fx < 0.0f) {
        return -through_width;
    }
    if (tx * fx < 0.0f) {
        return (ram::step_random(r.rdram()) & frame_random_side) == 0 ? through_width : -through_width;
    }
    // Reached only when one of the two x values is zero, so that neither side is indicated.
    return keep;
}

// Returns 0 for a zero target before the plan is touched, which lets maybe_plan_through_run pass
// on the plan's partner without testing it. Otherwise the whole plan is rewritten and the result
// is 1.
void plan_through_pass(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_through_pass);
    const auto [f, target_word] = r.args<match_figure, uint32_t>();
    if (target_word == 0) {
        r.ret(0);
        return;
    }
    const match_figure target = named_figure(r, target_word);
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    const plan_record plan = p.current();
    p.plan_partner() = target_word;
    plan.code() = plan_code::through_pass;
    plan.flags() = 0u;
    plan.speed_factor() = f.full_speed().get();
    const float depth = orient(r, f, through_depth);
    // The oriented depth is subtracted from the opponents' line: a line at 300 with depth 5 gives
    // 295, a line at -300 with depth -5 gives -295.
    plan.point_z() = static_cast<int16_t>(trunc_w(static_cast<float>(opponents_of(r, t).reference_z()) - depth));
    const int32_t fx = trunc_w(f.pos_x().get());
    // The width test uses the truncated x, so 200.9 becomes 200 and is not yet wide, while -201.5
    // becomes -201 and is. A wide holder who is not yet deep passes straight along his own x.
    if ((fx >= wide_start || fx <= -wide_start) && forward_position(r, f) < deep_start) {
        plan.point_x() = static_cast<int16_t>(fx);
    } else {
        // The present point_x goes in as the value to keep, so it has to be read before it is
        // overwritten.
        plan.point_x() = through_pass_x(r, f, target, plan.point_x());
    }
    // The call gets only the plan record, so both coordinates of the point must already be stored
    // in it.
    r.call(fn::set_plan_angle_from_ball, plan.addr());
    plan.count() = through_counter;
    r.call(fn::cancel_saved_plan, f.addr());
    r.ret(1);
}

void maybe_plan_through_run(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::maybe_plan_through_run);
    const auto [f, flags] = r.args<match_figure, uint32_t>();
    // Bit 0 of the flags is a precondition tested before anything is rolled. After that either the
    // team setting roll succeeds, or both option bits of the random word are clear, which is one
    // case in four if the bits are evenly spread.
    if ((flags & 1) != 0 && (setting_rolls(r, f, through_field) || (f.random_bits() & through_run_options) == 0)) {
        r.ret(r.call(fn::plan_through_pass, f.addr(), plan_of(r, f).plan_partner().get()));
        return;
    }
    r.ret(0);
}

// The tables are tried in order and the first success ends the search. This matters because a
// successful pass_from has already planned the pass, and a second one would replace it.
void try_pass_by_ball_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_pass_by_ball_line);
    const auto [f, extra] = r.args<match_figure, uint32_t>();
    bool planned;
    if (team_of(r, f).ball_forward_z() < wide_start) {
        planned = pass_from(r, f, tables::back_short, plan_code::pass, extra) != 0 ||
                  pass_from(r, f, tables::back_wide, plan_code::pass, extra) != 0;
    } else {
        planned = pass_from(r, f, tables::line_deep, plan_code::pass, extra) != 0;
    }
    r.ret(planned ? 1 : 0);
}

void try_pass_deep_tables(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_pass_deep_tables);
    const auto [f, extra] = r.args<match_figure, uint32_t>();
    const bool planned = pass_from(r, f, tables::deep_first, plan_code::pass, extra) != 0 ||
                         pass_from(r, f, tables::deep_second, plan_code::pass, extra) != 0;
    r.ret(planned ? 1 : 0);
}

// The onside option is 0x8000 or 0, so the teammate search runs with 0x28024 or 0x20024. Unlike
// the table passes, the counter is 5 at every team level.
void plan_forward_pass(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_forward_pass);
    const match_figure f = r.arg<match_figure>();
    const uint32_t options = r.call(fn::get_onside_option, f.addr()) | forward_pass_options;
    const uint32_t target = r.call(fn::select_teammate_by_options, f.addr(), uint32_t{forward_roles}, options);
    if (target == 0) {
        r.ret(0);
        return;
    }
    const ball_holder_plan p = plan_of(r, f);
    start_pass(r, f, p, named_figure(r, target), plan_code::forward_pass);
    p.current().count() = plan_counter;
    r.ret(1);
}

// Expects a real figure as target and reports nothing back. The plan's flags stay as they are,
// which is why start_pass is not used here.
void plan_direct_pass(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_direct_pass);
    const auto [f, target] = r.args<match_figure, match_figure>();
    const ball_holder_plan p = plan_of(r, f);
    p.plan_partner() = target.addr();
    p.current().code() = plan_code::direct_pass;
    point_along(r, f, p.current(), target);
    p.current().count() = plan_counter;
}

// Decides in a fixed order: a pass to the mate when the holder is marked and the mate is free,
// then holding and turning when the goal angle lies in a window, and a shot when neither applies.
void plan_pass_or_hold(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_pass_or_hold);
    const auto [f, mate] = r.args<match_figure, match_figure>();
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    const plan_record plan = p.current();
    if (r.call(fn::classify_point_against_side_rect, f.addr(), mate.pos_z().get(), mate.pos_x().get()) == 0 &&
        (p.plan_flags() & flag::near_goal) == 0 && !clear_within(r, f, marked_radius) && clear_within(r, mate, marked_radius)) {
        p.plan_partner() = mate.addr();
        plan.code() = plan_code::pass;
        p.plan_flags() |= flag::one_two_planned;
        plan.speed_factor() = default_plan_speed;
        point_along(r, f, plan, mate);
        plan.count() = 1;
        return;
    }
    const double a = opponents_of(r, t).reference_ball_angle();
    const auto w = [&](uint32_t i) { return r.at(ram::hold_turn_windows, i).get(); };
    // The four values form two open windows, 0 to 1 and 2 to 3; an angle exactly on a bound is
    // outside.
    if ((w(0) < a && a < w(1)) || (w(2) < a && a < w(3))) {
        plan.code() = plan_code::hold_and_turn;
        plan.flags() = 0u;
        plan.count() = 1;
        plan.speed_factor() = default_plan_speed;
        return;
    }
    r.call(fn::plan_shot_at_goal, f.addr());
    const match_ball b = named_ball(r);
    if (r.call(fn::classify_point_in_team_area, f.addr(), b.pos_z().get(), b.pos_x().get()) == 0) {
        plan.count() = 1;
    } else {
        // Works on the counter as it stands after plan_shot_at_goal, so that call has to come
        // first: a counter of 3 becomes 12.
        plan.count() = static_cast<uint16_t>(plan.count() * 2 + 6);
    }
}

// The direction of attack selects the rectangle, and the result of the rectangle test is passed on
// unchanged. In plan_pass_or_hold a result of 0 for the ball shortens the shot's counter to 1.
void classify_point_in_team_area(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::classify_point_in_team_area);
    const auto [f, z, x] = r.args<match_figure, float, float>();
    const uint32_t rect = attacks_plus_z(team_of(r, f)) ? ram::team_area_plus_z : ram::team_area_minus_z;
    r.ret(r.call(fn::classify_point_against_rect, z, x, rect));
}

} // namespace

routine_table pass_plan_routines() {
    // Static storage keeps the entries alive after the function has returned.
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_pass_from_option_table),
        US_ROUTINE(maybe_plan_through_run),
        US_ROUTINE(try_pass_by_ball_line),
        US_ROUTINE(try_pass_deep_tables),
        US_ROUTINE(plan_forward_pass),
        US_ROUTINE(plan_through_pass),
        US_ROUTINE(plan_pass_or_hold),
        US_ROUTINE(plan_direct_pass),
        US_ROUTINE(classify_point_in_team_area),
    };
    return {tactics_section, table};
}

} // namespace us::match
