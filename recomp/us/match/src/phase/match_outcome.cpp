// Where a closing match goes: the post-match scene, the front end with the entry its result
// asks for, a deciding period or the next scene; side 0's defeats and draws, and the test of a
// level two-match aggregate.
#include "phase_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_match/routines.hpp"

namespace us::match::phase {
namespace {

// Decides how a match is left and carries it out. settle tries the exits in a fixed order: the
// post-match scene, a featured-player result, a side that leaves, an abort, and otherwise the next
// scene. The phase control's closing steps call these routines through the call interface, with
// is_aggregate_level choosing between continue_to_deciding_period and close_match_to_front_end.
// Everything they share is in game memory, so flags written by one step are seen by the next.
constexpr uint32_t defeats_tally = 62;
constexpr uint32_t draws_tally = 63;
constexpr uint16_t deciding_foul_bit = 0x80;
constexpr uint8_t high_rating = 96;
constexpr uint32_t ball_shown_bit = 0x4;
constexpr uint8_t single_pad_layout = 8;
constexpr uint8_t next_scene = 3;
constexpr int8_t aggregate_stage = 31;
constexpr uint8_t last_period = 3;
constexpr uint32_t side_0_points = 2;

event_tallies tallies(const routine& r) { return r.view<event_tallies>(ram::event_tallies_addr); }

void tally_side0_defeat(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tally_side0_defeat);
    post_increment(tallies(r).tally(defeats_tally));
}

void tally_side0_draw(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tally_side0_draw);
    post_increment(tallies(r).tally(draws_tally));
}

// Match mode 5: the featured player decided the match by a foul or played to a high rating.
bool featured_result(const routine& r) {
    const uint32_t featured = tallies(r).featured_player();
    if (kernel::ram::match_mode(r.rdram()) != modes::featured || featured == 0) {
        return false;
    }
    if (featured == ram::concerned_figure(r.rdram()) && (ball(r).stoppage_flags() & deciding_foul_bit) != 0) {
        ram::featured_foul_result(r.rdram()) = 1;
        return true;
    }
    // The tally holds the figure's address; the rating is found through that figure's player
    // record.
    const team_player p = r.view<team_player>(r.view<match_figure>(featured).player());
    if (p.level_byte() >= high_rating) {
        ram::featured_rating_result(r.rdram()) = 1;
        return true;
    }
    return false;
}

// Moves the running match into its post-match phase instead of leaving it. settle reports this
// with 1, its other exits with 0.
void enter_post_match(const routine& r) {
    uint8_t* rdram = r.rdram();
    for (uint32_t i = 0; i < match_figure_count; i++) {
        const match_figure f = r.at(ram::match_figures, i);
        if (f.active() != 0) {
            set_action(r, f, 0);
        }
    }
    ball(r).flags_b() &= ~ball_shown_bit;
    r.call(fn::update_team_stamina_levels);
    // Set before the overlays are loaded, the order end_period also keeps.
    kernel::ram::match_scene_mode(rdram) = phases::post_match;
    ram::match_state_flags(rdram) |= state_end_bits;
    r.call(kernel::fn::load_overlays_9_with_11_or_12);
    for (uint32_t side = 0; side < sides; side++) {
        r.call(fn::assign_team_action_records, side_record(r, side).addr());
    }
    for (uint32_t side = 0; side < sides; side++) {
        side_record(r, side).flags_ea4() |= team_period_over;
    }
    // Kept equal to the scene mode, as end_period does at the end of a period.
    ram::restart_phase(rdram) = phases::post_match;
    // run_period_end_control returns early while any foul flag is set, so a leftover flag would
    // keep the post-match phase from reaching its wait and fade.
    ball(r).foul_flags() = 0;
}

// One of the leave bits (0x1000 or 0x4000) must be set first. Then team_leaves_now is enough by
// itself; otherwise the side must ask, by its early-leave bit or the single-pad layout, and its
// substitution byte must be 0.
bool side_leaves(const routine& r, uint32_t side) {
    const team_record t = side_record(r, side);
    const uint32_t state = t.flags_ea4();
    if ((state & team_leaves_bits) == 0) {
        return false;
    }
    if ((state & team_leaves_now) != 0) {
        return true;
    }
    const bool asks = (t.match_word() & side_leaves_early) != 0 || ram::control_layout(r.rdram()) == single_pad_layout;
    return asks && r.span<uint8_t>(gfx2d::ram::substitution_allowed + side, 1)[0] == 0;
}

void clear_camera_bit(const routine& r) { kernel::ram::global_flags(r.rdram()) &= static_cast<uint8_t>(~camera_bit); }

uint32_t settle(const routine& r) {
    // Evaluated before the post-match test because it also writes the result flags, which are then
    // set even when the post-match scene takes precedence.
    const bool featured = featured_result(r);
    if (((side_record(r, 0).match_word() | side_record(r, 1).match_word()) & side_post_match) != 0) {
        enter_post_match(r);
        return 1;
    }
    if (featured) {
        r.call(engine::fn::finish_match_to_front_end);
        stop_rumble(r);
        return 0;
    }
    // Both sides are asked before acting, so that two leaving at once can be told apart from one.
    const bool leaves_0 = side_leaves(r, 0);
    const bool leaves_1 = side_leaves(r, 1);
    if (leaves_0 || leaves_1) {
        play(r, sound_stop_all);
        clear_camera_bit(r);
        r.call(gfx2d::fn::run_computer_substitutions);
        // Names who leaves: 0 or 1 for a single side, 2 for both.
        const uint32_t which = leaves_0 && leaves_1 ? 2 : (leaves_0 ? 0 : 1);
        r.call(engine::fn::finish_match_to_front_end_g, which);
        stop_rumble(r);
        return 0;
    }
    // A side has a leave bit set but did not qualify to leave: the computer's substitutions still
    // run, and the match goes on to the exits below.
    if ((team_state_of_both(r) & team_leaves_bits) != 0) {
        r.call(gfx2d::fn::run_computer_substitutions);
    }
    play(r, sound_stop_all);
    clear_camera_bit(r);
    if (any_side_aborts(r)) {
        r.call(engine::fn::finish_match_to_front_end_b);
        stop_rumble(r);
    } else {
        r.call(kernel::fn::request_scene, uint32_t{next_scene});
    }
    return 0;
}

void settle_match_outcome(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::settle_match_outcome);
    r.ret(settle(r));
}

// Points of this match for each side: 3 for a win in normal time, 2 in a further period, 1 each
// for a draw.
void is_aggregate_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_aggregate_level);
    // The mode category is asked for only in a two-leg match; the other modes answer 0 without the
    // call.
    if (kernel::ram::match_mode(rdram) != modes::two_leg || r.call(engine::fn::get_mode_category) != 0 ||
        engine::ram::competition_stage(rdram) != aggregate_stage) {
        r.ret(0);
        return;
    }
    const uint32_t win = ram::match_period(rdram) >= 2 ? 2 : 3;
    const uint32_t goals[sides] = {side_record(r, 0).goals(), side_record(r, 1).goals()};
    // Four bytes carried over: goals of side 0 and 1, then points of side 0 and 1.
    const mem_span<uint8_t> carried = r.span<uint8_t>(frontend::ram::series_totals, 4);
    uint32_t points[sides];
    for (uint32_t side = 0; side < sides; side++) {
        const uint32_t other = goals[1 - side];
        points[side] = goals[side] > other ? win : (goals[side] == other ? 1 : 0);
        points[side] += carried[side_0_points + side];
    }
    // Points and goals must both be equal. Carrying goals 0, 1 and points 0, 3, a 2-1 win in
    // normal time gives 3-3 points and 2-2 goals, so it is level; a 3-1 win gives 3-2 goals and is
    // not.
    const bool level = points[0] == points[1] && goals[0] + carried[0] == goals[1] + carried[1];
    r.ret(level ? 1u : 0u);
}

void continue_to_deciding_period(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::continue_to_deciding_period);
    clear_scene_flags(r);
    reset_scene(r);
    play(r, sound_stop_all);
    r.call(engine::fn::finish_match_to_front_end_e);
    stop_rumble(r);
    // The period being left is saved before the next line overwrites it. When the last period is
    // already running, the earlier saved value is kept.
    if (ram::match_period(rdram) != last_period) {
        screens::ram::final_period_override(rdram) = ram::match_period(rdram);
    }
    ram::match_period(rdram) = last_period;
    ram::match_state_flags_b(rdram) |= state_b_match_ends;
    kernel::ram::match_scene_mode(rdram) = phases::level_period_end;
}

// Takes the same closing steps as the deciding period but leaves the period, the state flags and
// the scene mode as they are.
void close_match_to_front_end(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::close_match_to_front_end);
    clear_scene_flags(r);
    reset_scene(r);
    play(r, sound_stop_all);
    r.call(engine::fn::finish_match_to_front_end);
    stop_rumble(r);
}

} // namespace

routine_table match_outcome_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(tally_side0_defeat),         US_ROUTINE(tally_side0_draw),
        US_ROUTINE(settle_match_outcome),       US_ROUTINE(is_aggregate_level),
        US_ROUTINE(continue_to_deciding_period), US_ROUTINE(close_match_to_front_end),
    };
    return {match_actions_section, table};
}

} // namespace us::match::phase
