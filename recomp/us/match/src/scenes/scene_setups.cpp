// The goal and period-end scenes' set-ups for every side but a goal's scorer (section 9): the
// side that conceded (the goalkeeper's reaction, one figure in the goal mouth, the walk back),
// the side credited with an own goal, both sides at a period break, at the end of the match and
// after a penalty shoot-out, and the line-up of both teams in single file that the period-end
// camera asks for.
#include "scene_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace scenes;

// Records of the set-piece module's data.
using ram::own_goal_credit_record;
using ram::keeper_reaction_record;
using ram::keeper_alternative_record;
using ram::walk_back_record;
using ram::keeper_in_goal_record;
using ram::goal_mouth_record;
using ram::winners_record;
using ram::losers_record;
using ram::winners_focus_record;
using ram::winners_second_record;
using ram::winners_third_record;
using ram::no_result_record;
using ram::shootout_won_record;
using ram::shootout_loser_record;
using ram::shootout_focus_record;
// A drawing side's waving figure takes wave_no_result_record and a loser's wave_lost_record. The
// winners' choice is made by random_bits modulo 3 in step_line_up_figure, so the length here and
// that divisor must change together.
constexpr uint32_t wave_won_records[3] = {ram::wave_won_record_0, ram::wave_won_record_1, ram::wave_won_record_2};
using ram::wave_lost_record;
using ram::wave_no_result_record;

constexpr uint32_t credited_figures = 3;
// Compared with the absolute x under a strict less-than, so a figure at exactly 37.5 does not
// count as in the goal mouth.
constexpr float goal_mouth_half_width = 37.5f;
// Shares its byte with line_up_detour, which is why both marks are set and cleared by single-bit
// masks and not by writing the whole byte.
constexpr uint8_t alternative_reaction_mark = 0x2; // figure byte +0x126
constexpr uint8_t line_up_detour = 0x10;           // figure byte +0x126
constexpr uint32_t singled_out = 0x80;             // figure +0xC0
constexpr float focus_spacing = 15.0f;
constexpr uint16_t line_up_action = 129, standing_action = 3, wave_ended = 1;
constexpr uint16_t wave_animations[2] = {772, 771};
// Twelve entries of 8 bytes, 96 in all. The 8 is the same stride with which the distance lists are
// read, where the first halfword of an entry is the figure's index.
constexpr uint32_t ordering_bytes = 12 * 8;

bool active(const match_figure& f) { return f.active() != 0; }
match_figure first_ranked(const routine& r, const team_record& t) {
    return listed_figure(r, t, r.span<uint16_t>(t.distance_list(), 1)[0]);
}
// Spreads out the starts of figures that share a record: the step is the base plus a random draw,
// so they do not all begin together.
void start_after(const routine& r, const match_figure& f, uint32_t base, uint32_t spread) {
    f.record_step() = static_cast<uint16_t>(base + random_below(r, spread));
}
// Tests the lowest bit of the figure's own random bits: a value of 7 sets the flag, a value of 6
// leaves it as it was.
void single_out_when_marked(const match_figure& f) {
    if ((f.random_bits() & 1) != 0) {
        f.flags_c0() |= singled_out;
    }
}

// Takes the indices at offsets 0, 8 and 16 of the team's distance list. The list is used in the
// order it is found in; no sorting is done here.
void set_team_top_three_records(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_team_top_three_records);
    const team_record t = r.arg<team_record>();
    for (uint32_t k = 0; k < credited_figures; k++) {
        const uint16_t index = r.span<uint16_t>(t.distance_list() + k * 8, 1)[0];
        give_record(r, listed_figure(r, t, index), own_goal_credit_record);
    }
}

// Tries up to three kinds of special reaction in turn and then sends the remaining active figures
// walking back. The flag done stops a later choice from replacing an earlier one, and
// reacting_figure stays 0 unless the second or third choice names a figure.
void set_up_goal_scene_other_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_goal_scene_other_team);
    const team_record t = r.arg<team_record>();
    const match_figure keeper = team_figure(r, t, 0);
    const float heading_by_side = attacks_plus_z(t) ? 0.0f : pi_f;
    ram::conceding_scene_value(rdram) = 0;
    ram::goal_counter(rdram) = 0;
    ram::reacting_figure(rdram) = 0;
    ram::match_state_flags(rdram) |= scene_set_up;
    bool done = false;
    if (r.call(fn::get_conceding_reaction, keeper.addr()) == 3) {
        keeper.record_step() = 40;
        keeper.direction() = heading_by_side;
        give_record(r, keeper, keeper_reaction_record);
        done = true;
    }
    // One draw serves the choices below, and it is made even when the keeper already has a
    // reaction. With none yet, low bits 00 give the keeper a reaction, with bit 3 picking which;
    // 10 tries the keeper in goal, 11 a figure in the goal mouth, and 01 leaves just the walk
    // back. For example 0x8 gives the keeper reaction record with the alternative mark.
    const uint16_t bits = ram::step_random(rdram);
    if ((bits & 3) == 0 && !done) {
        if ((bits & 8) != 0) {
            give_record(r, keeper, keeper_reaction_record);
            keeper.flags_126() |= alternative_reaction_mark;
        } else {
            give_record(r, keeper, keeper_alternative_record);
        }
        keeper.record_step() = 40;
        keeper.direction() = heading_by_side;
        ram::reacting_figure(rdram) = keeper.addr();
        done = true;
    }
    // The tests run from left to right, so is_team_behind_late is called for the opponents just
    // when no reaction is chosen yet and bit 1 is set.
    if (!done && (bits & 2) != 0 && r.call(fn::is_team_behind_late, t.opponent_team().get()) == 0) {
        const bool keeper_reacts = (bits & 1) == 0;
        const match_figure f =
            keeper_reacts ? keeper : figure_at(r, r.call(fn::find_available_player_in_list, t.addr(), t.distance_list()));
        // A figure too wide of the goal or already holding a record is passed over without a
        // second search. It then falls to the loop below like the others, and reacting_figure
        // remains 0.
        if (std::fabs(f.pos_x().get()) < goal_mouth_half_width && !holds_record(f)) {
            ram::reacting_figure(rdram) = f.addr();
            give_record(r, f, keeper_reacts ? keeper_in_goal_record : goal_mouth_record);
            f.record_step() = keeper_reacts ? 20 : 50;
            if (keeper_reacts) {
                f.direction() = heading_by_side;
            }
        }
    }
    // Must come last: holds_record is what tells the figures chosen above from the rest, and
    // giving the walk back earlier would make the goal-mouth test refuse its figure.
    each_figure(r, t, [&](const match_figure& f) {
        if (active(f) && !holds_record(f)) {
            give_record(r, f, walk_back_record);
            start_after(r, f, 10, 20);
        }
    });
}

void assign_period_break_records(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s9::fn::assign_period_break_records);
    const team_record t = r.arg<team_record>();
    ram::match_state_flags(rdram) |= scene_set_up;
    // The record depends on the match period alone, so it is looked up once and both teams' calls
    // in the same period give the same one.
    const uint32_t record = r.at(ram::period_break_records, ::us::ram::match_period(rdram));
    each_figure(r, t, [&](const match_figure& f) {
        if (active(f)) {
            give_record(r, f, record);
            start_after(r, f, 10, 20);
        }
    });
}

// Works in two passes. The first gives each active figure the record for its side's result; the
// second picks out a figure on a losing side, or gives three figures of a winning side records of
// their own in place of the common one. A side with no result stops after the first pass.
void assign_team_action_records(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_team_action_records);
    const team_record t = r.arg<team_record>();
    clear_scene(r, t);
    const uint32_t result = match_result(r, t);
    each_figure(r, t, [&](const match_figure& f) {
        if (!active(f)) {
            return;
        }
        if (result == result_none) {
            give_record(r, f, no_result_record);
            start_after(r, f, 60, 20);
        } else if (result == result_won) {
            give_record(r, f, winners_record);
            start_after(r, f, 10, 10);
        } else {
            give_record(r, f, losers_record);
            single_out_when_marked(f);
            start_after(r, f, 10, 10);
        }
        f.look_mode() = script_due;
    });
    // The first-ranked loser gets the flag whatever its random bits say, whereas the others got it
    // in the loop on an odd value.
    if (result == result_lost) {
        const match_figure f = first_ranked(r, t);
        ram::losing_side_figure(rdram) = f.addr();
        f.flags_c0() |= singled_out;
    } else if (result == result_won) {
        const match_figure focus = first_ranked(r, t);
        ram::scene_focus_figure(rdram) = focus.addr();
        give_record(r, focus, winners_focus_record);
        // The frame holds the fresh ordering in its first 96 bytes and, after it, 8 bytes that the
        // angle routine fills and nothing here reads.
        const stack_frame frame(r, ordering_bytes + 8);
        const uint32_t list = frame.local(0);
        const uint32_t pair = frame.local(ordering_bytes);
        // Orders the team afresh about the focus figure's position in the local list, leaving the
        // team's own distance list out of it. Entry 0 is skipped, and the loop reads entries 1 and
        // 2.
        r.call(fn::sort_team_players_by_distance_alt, t.addr(), list, focus.pos_z().get(), focus.pos_x().get());
        for (uint32_t k = 1; k <= 2; k++) {
            const match_figure g = listed_figure(r, t, r.span<uint16_t>(list + 8 * k, 1)[0]);
            // target_first_teammate_position later sends figures to whoever is stored here.
            if (k == 1) {
                t.designated_figure() = g.addr();
            }
            give_record(r, g, k == 1 ? winners_second_record : winners_third_record);
            // The angle runs from the focus figure to the teammate, so the teammate keeps its side
            // of the focus figure and just changes its distance: one standing 40 units away is
            // sent to a spot 15 units away on the same bearing.
            const float angle = r.call<float>(fn::get_angle_and_distance_to_point, focus.pos_z().get(), focus.pos_x().get(),
                                              g.pos_z().get(), g.pos_x().get(), pair);
            target_polar(r, g, focus.pos_z(), focus.pos_x(), focus_spacing, angle);
        }
    }
}

// Gives the team its common record first, then replaces it for one chosen figure: the shoot-out's
// kicker if he belongs to this team, otherwise the figure in slot 0. Any result but a loss is
// treated as a win.
void set_up_phase_16_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_phase_16_team);
    const team_record t = r.arg<team_record>();
    clear_scene(r, t);
    const uint32_t result = match_result(r, t);
    each_figure(r, t, [&](const match_figure& f) {
        if (active(f)) {
            give_record(r, f, result == result_lost ? ram::offender_phase_8_a : shootout_won_record);
            start_after(r, f, 10, 10);
            f.look_mode() = script_due;
        }
    });
    const match_figure kicker = figure_at(r, ram::shoot_out_kicker(rdram));
    const bool kicker_ours = kicker.team() == t.addr();
    const match_figure chosen = kicker_ours ? kicker : team_figure(r, t, 0);
    if (result == result_lost) {
        ram::losing_side_figure(rdram) = chosen.addr();
        // The two cases use opposite signs. At z = 400 a kicker is turned to heading 0, towards
        // +z, while a slot 0 figure standing there is turned to pi, towards -z.
        const bool towards_plus = kicker_ours ? kicker.pos_z() > 0.0f : chosen.pos_z() < 0.0f;
        chosen.direction() = towards_plus ? 0.0f : pi_f;
        give_record(r, chosen, shootout_loser_record);
        start_after(r, chosen, 20, 10);
        chosen.flags_c0() |= singled_out;
        return;
    }
    ram::scene_focus_figure(rdram) = chosen.addr();
    const bool far_half = chosen.pos_z() > 0.0f;
    // The gathering point lies 200 units from the halfway line in the chosen figure's half. A
    // kicker at z = -390, x = 3.7 gives -200 and 3; a slot 0 figure at z = 480 gives 200 and 50.
    set_point(t, static_cast<int16_t>(far_half ? 200 : -200),
              kicker_ours ? truncated(kicker.pos_x().get()) : static_cast<int16_t>(far_half ? 50 : -50));
    give_record(r, chosen, shootout_focus_record);
    r.call(fn::place_teammates_around_point, t.addr(), ram::slot_angle_steps.addr, far_half ? half_pi : three_half_pi,
           5u);
}

void set_line_up_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_line_up_target);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const int32_t k = r.call<int32_t>(fn::get_rotated_slot_index, f.addr());
    // Slot 0 stands 20 units from the centre, slot 4 at 60, one figure every 10 units along x = 0.
    // The match-word bit decides which half the file runs into.
    const int32_t z = 20 + 10 * k;
    set_target(f, static_cast<int16_t>((t.match_word() & lines_up_minus_z) != 0 ? -z : z), 0);
    // A figure far from its place and nearly in line with it goes round the file at the side.
    if ((f.flags_126() & line_up_detour) == 0) {
        // The bearing call has to come before the tests, which read the distance and angle to the
        // target just set. Distance times sine is the sideways offset from the file: 80 units away
        // with a sine of 0.2 gives 16 and starts the detour, a sine of 0.5 gives 40 and does not.
        // The side point itself is first used on the next call.
        r.call(fn::update_player_target_bearing, f.addr());
        if (f.target_distance() > 50.0f &&
            f.target_distance() * std::fabs(sine(r, f.target_angle())) < 30.0f) {
            f.flags_126() |= line_up_detour;
        }
    } else {
        f.target_x() = static_cast<int16_t>(f.pos_x() > 0.0f ? 40 : -40);
        r.call(fn::update_player_target_bearing, f.addr());
        // Dropping the mark here does not set it again at once: within 30 units of the side point
        // a figure is either at least 30 units to the side of the file or less than 50 from its
        // place, and the start test needs neither to hold.
        if (f.target_distance() < 30.0f) {
            f.flags_126() &= static_cast<uint8_t>(~line_up_detour);
        }
    }
}

// Moves through action_step 0, 1 and 2: pick a waiting animation and a wait, count the wait down,
// then hold until the wave has ended and pass the figure on to a record that fits its side's
// result.
void step_line_up_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_line_up_figure);
    const match_figure f = r.arg<match_figure>();
    const mem_ref<uint16_t> wait = figure_u16(r, f, 0xCC);
    if (f.action_step() == 0) {
        f.action_step() = 1;
        wait = r.at(ram::line_up_waits, f.slot()).get();
        r.call(fn::set_animation, f.addr(), uint32_t{r.at(ram::line_up_animations, random_below(r, 10)).get()});
        r.call((f.slot() & 1) == 0 ? fn::set_model_flag_0x10 : fn::clear_model_flag_0x10, f.addr());
    } else if (f.action_step() == 1) {
        // Counts down before testing, so a wait of 3 starts the wave on the third call. The waits
        // in the table need to be at least 1, since 0 would wrap round to 65535.
        wait -= 1;
        if (wait == 0) {
            f.action_step() = 2;
            r.call(fn::set_animation, f.addr(), uint32_t{wave_animations[random_below(r, 2) == 0 ? 0 : 1]});
        }
    } else if (r.view<match_model>(f.model()).status() == wave_ended) {
        set_action(r, f, standing_action);
        // Half a turn is added to the current facing, so a figure lined up at half_pi ends at
        // three halves of pi.
        f.facing() = f.facing() + pi_f;
        const uint32_t result = match_result(r, team_of(r, f));
        if (result == result_lost) {
            give_record(r, f, wave_lost_record);
            single_out_when_marked(f);
        } else if (result == result_none) {
            give_record(r, f, wave_no_result_record);
        } else {
            give_record(r, f, wave_won_records[f.random_bits() % 3]);
        }
        start_after(r, f, 10, 10);
        f.look_mode() = script_due;
    }
}

void line_up_teams_at_period_end(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::line_up_teams_at_period_end);
    for (uint32_t side = 0; side < sides; side++) {
        each_figure(r, r.at(::us::ram::team_records, side), [&](const match_figure& f) {
            if (!active(f)) {
                return;
            }
            set_action(r, f, line_up_action);
            r.call(fn::step_line_up_figure, f.addr());
            // Cleared before the target is set: with the mark on, set_line_up_target would give
            // the point 40 units to the side, and the figure would be placed there and not in the
            // file.
            f.flags_126() &= static_cast<uint8_t>(~line_up_detour);
            r.call(fn::set_line_up_target, f.addr());
            // Puts the figure straight on its place instead of letting it walk there. The model
            // transform is refreshed last so that it takes in the new position and facing.
            f.pos_x() = static_cast<float>(f.target_x().get());
            f.pos_z() = static_cast<float>(f.target_z().get());
            f.facing() = half_pi;
            r.call(fn::update_object_model_transform, f.addr());
        });
    }
    r.call(fn::place_officials_at_centre);
}

} // namespace

routine_table scene_setup_routines() {
    // Static storage keeps the entries alive after the function returns.
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_team_top_three_records),
        US_ROUTINE(set_up_goal_scene_other_team),
        US_SECTION_ROUTINE(s9, assign_period_break_records),
        US_ROUTINE(assign_team_action_records),
        US_ROUTINE(set_up_phase_16_team),
        US_ROUTINE(set_line_up_target),
        US_ROUTINE(step_line_up_figure),
        US_ROUTINE(line_up_teams_at_period_end),
    };
    return {section, table};
}

} // namespace us::match
