// The standings table screen: the table of the competition in progress, one row per team in
// standings order with five value columns taken from a window over the column list. The column
// arrays are built once a visit from the competition records; the rows scroll one at a time (a
// group of four in match modes 7 and 13), the columns page, and A or B leaves.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "standings_view.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s39 {
namespace {

// Runs as a chain of steps: entry, reset, a wait for the team images, set-up, and then a frame
// step that stays until the player leaves. The set-up builds the column arrays, and the frame step
// passes each side's buttons to the input handlers. The handlers and the steps share the first row
// and the column page in emulated memory. In the group view the up and down handlers may push the
// first row out of range, and the frame step brings it back before the next frame publishes it.
// Leaving clears the layer effects and text before the screen exit starts.
constexpr int16_t entry_wait = 8;
constexpr int16_t entry_effect_frames = 40;
constexpr uint8_t layer_effects = 7;
constexpr uint8_t one_side_only = 8;

// Queues the screen's files first and then lets 8 frames pass before the reset step takes over.
void standings_screen_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::standings_screen_entry);
    r.call(frontend::shared::fn::queue_standings_files);
    r.call(frontend::fn::wait_frames_then, fn::standings_reset_step, entry_wait);
}

void standings_reset_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::standings_reset_step);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::standings_screen_data);
    set_dpad_repeat(r);
    r.call(engine::fn::clear_flag80148100_bit08);
    r.call(frontend::fn::set_next_step, fn::standings_load_wait_step);
}

void standings_load_wait_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::standings_load_wait_step);
    // A nonzero result leaves the next step unset, so this step runs again and asks for more
    // images. Set-up starts only once the call returns 0.
    if (r.call(scene3d::fn::preload_next_team_images) == 0) {
        r.call(frontend::fn::set_next_step, fn::standings_setup_step);
    }
}

// Puts the view back to its first row and page and turns on the layer effects that
// clear_screen_layer_effects switches off on leaving.
void reset_standings_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_standings_view);
    frontend::shared::ram::screen_layer_flags(rdram) = layer_effects;
    ram::standings_shown_first_row(rdram) = 0;
    screens::ram::first_row(rdram) = 0;
    ram::column_page(rdram) = 0;
}

// Match modes 7 and 13 open at the group of the first user team found in standings order.
void start_at_user_group(const routine& r) {
    // Two teams per match give the number of standings positions to search.
    const int32_t searched = 2 * r.call<int32_t>(engine::fn::get_round_match_count);
    for (int32_t i = 0; i < searched; i++) {
        const uint8_t entry = r.at(engine::ram::standings_order, static_cast<uint32_t>(i));
        // A lookup result below 128 is what marks an entry as a user team here.
        if (r.call<uint8_t>(engine::fn::lookup_1240_record_by_id, entry) < 128) {
            const int32_t teams = standings::header(r).team_count();
            screens::ram::first_row(r.rdram()) =
                static_cast<int16_t>(r.call<int32_t>(engine::fn::clamp_int, i & ~3, 0, teams - 4));
            return;
        }
    }
}

// Builds the data before the sprite task and the layers are created, then hands over to the frame
// step through the screen entry effect.
void standings_setup_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::standings_setup_step);
    r.call(engine::fn::set_front_end_flag_08);
    r.view<game_state>(game_state_addr).scheduler_running() = 1;
    r.call(fn::reset_standings_view);
    r.call(fn::build_standings_rows);
    // Must come before start_at_user_group, which would otherwise have its chosen row overwritten.
    screens::ram::first_row(rdram) = 0;
    ram::column_page(rdram) = 0;
    // The index counts from 0, so it is -1 while no round has been played.
    screens::ram::latest_round_index(rdram) = static_cast<int16_t>(standings::header(r).round() - 1);
    // The highest first row outside the group view and match mode 8. With six rows shown, 10
    // reaches row 16 and 26 reaches row 32, the two row counts build_standings_rows uses.
    ram::row_limit(rdram) = r.call<int16_t>(engine::fn::get_mode_category) == 0 ? 10 : 26;
    const bool groups = standings::group_view(rdram);
    if (groups) {
        start_at_user_group(r);
    }
    // The group view takes its own frame whatever the legs value. Outside it, a legs value of 1
    // selects the two-leg frame.
    const uint32_t frame = groups                               ? ram::standings_frame_groups
                           : standings::header(r).legs() == 1 ? ram::standings_frame_two_legs
                                                                : ram::standings_frame;
    r.call(frontend::fn::create_sprite_task, frame);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    r.call(engine::fn::begin_screen_entry, fn::standings_frame_step, entry_effect_frames);
}

// The team a standings position shows, as the competition records hold it.
competition_team_record entry_at(const routine& r, uint32_t position) {
    const uint8_t entry = r.at(engine::ram::standings_order, position);
    return r.at(::us::ram::competition_team_records, entry);
}

// Copies the records into one array per column, indexed by standings position, so the rows can be
// drawn without following the order table again.
void build_standings_rows(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_standings_rows);
    const competition_header h = standings::header(r);
    const uint8_t mode = kernel::ram::match_mode(rdram);
    const int32_t rounds = h.round();
    // Matches already played in the current round, counted only in match mode 8. Elsewhere it is
    // 0, so the round choice below rests on whole rounds.
    const int32_t played = mode == 8 ? r.call<int32_t>(frontend::fn::count_set_bytes_8017bebe) : 0;
    // Round records count from 0, so after 5 whole rounds the latest is 4 and the previous 3. If
    // the next round is part played, they move on to 5 and 4.
    int32_t latest = rounds - 1, previous = rounds - 2;
    if (played != 0) {
        latest = rounds;
        previous = rounds - 1;
    } else if (r.call<int16_t>(engine::fn::get_mode_category) == 0 && rounds >= 30) {
        latest = 29;
        previous = 28;
    }
    if (mode == 8) {
        // Whole rounds times matches per round, plus the current round's matches: 3 rounds of 8
        // teams and 2 played give 3 * 4 + 2 = 14.
        ram::matches_played_total(rdram) = static_cast<int16_t>(rounds * (h.team_count() / 2) + played);
    }
    const bool groups = standings::group_view(rdram);
    // The group view fills all the column entries. Otherwise the league size only chooses between
    // 32 and 16 rows and is not itself the row count.
    const uint32_t count = groups ? ram::standings_entries : h.league_size() != 0 ? 32 : 16;
    const uint8_t rule = standings::points_rule(rdram);
    for (uint32_t i = 0; i < count; i++) {
        // The user team column is written only in match mode 8; in other modes it keeps its
        // earlier contents.
        if (mode == 8) {
            const uint8_t entry = r.at(engine::ram::standings_order, i);
            r.at(ram::column_user_team, i) = r.call<int16_t>(frontend::fn::find_1240_record_by_id, entry);
        }
        const competition_team_record e = entry_at(r, i);
        const uint8_t wins = e.result_count(0), bonus = e.result_count(1), one_point = e.result_count(3);
        r.at(ram::column_flag, i) = e.participant();
        r.at(ram::column_team, i) = e.team_id();
        r.at(ram::column_wins, i) = wins;
        r.at(ram::column_losses, i) = e.result_count(2);
        r.at(ram::column_one_point, i) = one_point;
        r.at(ram::column_goals_for, i) = static_cast<int16_t>(e.goals_for().get());
        r.at(ram::column_goals_against, i) = static_cast<int16_t>(e.goals_against().get());
        // The group view under rule 2 or higher shows no bonus wins, and the 0 also removes them
        // from the points below.
        const int16_t shown_bonus = groups && rule >= 2 ? int16_t{0} : int16_t{bonus};
        r.at(ram::column_bonus_wins, i) = shown_bonus;
        // Under points rules 0 and 1 the one-point results are wins on shoot-out goals, counted
        // among the wins too. A league of match mode 6 keeps its draws there whatever the rule,
        // and its order counts them as draws: its wins are taken as they are, so the points shown
        // are those the order ranks by (a draw's point, not a shoot-out win's taken back).
        const bool draws_apart = rule >= 2 || mode == 6;
        // Bonus wins are part of the win count and earn 2 points instead of 3, so they are taken
        // out here. With 10 wins, 2 of them bonus, and 3 one-point results, this gives 8 with
        // draws apart and 5 otherwise.
        const int16_t computed = static_cast<int16_t>(draws_apart ? wins - bonus : wins - bonus - one_point);
        r.at(ram::column_computed_wins, i) = computed;
        r.at(ram::column_goal_difference, i) = static_cast<int16_t>(e.goals_for() - e.goals_against());
        // Continuing those numbers with the bonus shown: 3 + 3 * 8 + 2 * 2 = 31 with draws apart,
        // and 3 + 3 * 5 + 2 * 2 = 22 otherwise.
        r.at(ram::column_points, i) = static_cast<int16_t>(one_point + 3 * computed + 2 * shown_bonus);
        // Before any round is played the latest round has no record: the column holds 0, which
        // the rows show as an unchanged position.
        const uint8_t latest_round = static_cast<uint8_t>(latest);
        // With no round and no match played, latest is -1 and its cast gives 255. The condition
        // keeps that number from being used as a round index.
        r.at(ram::column_latest_position, i) =
            rounds >= 1 || played != 0 ? e.round_byte(latest_round, 0).get() : uint8_t{0};
        // Needs two whole rounds, which also keeps previous from being negative; with fewer the
        // column holds 0.
        r.at(ram::column_previous_position, i) =
            rounds >= 2 ? e.round_byte(static_cast<uint8_t>(previous), 0).get() : uint8_t{0};
    }
}

// Looks up which controller plays for the side, then sends that controller's buttons, with d-pad
// repeat applied, through the handler table.
void handle_side(const routine& r, uint32_t task, uint32_t object, uint32_t side) {
    const uint8_t controller = r.span<uint8_t>(::us::ram::side_ports + side, 1)[0];
    const uint16_t buttons = r.at(::us::ram::input_repeat_records, controller).pressed();
    dispatch_menu_input(r, task, object, ram::standings_handlers, buttons);
}

void standings_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::standings_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    const uint8_t mode = kernel::ram::match_mode(rdram);
    const bool groups = standings::group_view(rdram);
    // Four rows are shown for a group, and also in match mode 8 with four teams; otherwise six.
    ram::standings_visible_rows(rdram) = groups || (mode == 8 && standings::header(r).team_count() == 4) ? 4 : 6;
    // Copied before the input is read, so a scroll appears one frame later. By then the group
    // view's row has been clamped at the end of this step, and an out-of-range row is not
    // published.
    ram::standings_shown_first_row(rdram) = screens::ram::first_row(rdram);
    const auto side_byte = [&r](uint32_t side) { return r.span<uint8_t>(::us::ram::side_choice_bytes + 2 + side, 1)[0]; };
    // In match mode 8, if either side's choice byte is 8, only one side is read. The first mode 8
    // side byte picks it: 0 means side 1, anything else side 0. That side remains the current one.
    if (mode == 8 && (side_byte(0) == one_side_only || side_byte(1) == one_side_only)) {
        const int8_t side = r.at(frontend::ram::mode8_side_bytes, 0) == 0 ? 1 : 0;
        frontend::ram::current_side(rdram) = side;
        handle_side(r, task, object, static_cast<uint32_t>(side));
    } else {
        // Both sides can steer the table. The current side is set before each dispatch, so the
        // handler that runs finds the right one, and it returns to 0 afterwards.
        for (uint32_t side = 0; side < 2; side++) {
            frontend::ram::current_side(rdram) = static_cast<int8_t>(side);
            handle_side(r, task, object, side);
        }
        frontend::ram::current_side(rdram) = 0;
    }
    if (groups) {
        // The last group's first row: with four rows shown, 44, 12 and 28 end at rows 48, 16 and
        // 32. Category 2 is tested first and wins over match mode 13.
        const int16_t limit = r.call<int16_t>(engine::fn::get_mode_category) == 2 ? 44 : mode == 13 ? 12 : 28;
        ram::group_row_limit(rdram) = limit;
        // This is where the group view's row is bounded. The handlers move by 4 without checking,
        // so pressing up at row 0 leaves -4, which becomes 0 here.
        if (screens::ram::first_row(rdram) < 0) {
            screens::ram::first_row(rdram) = 0;
        } else if (screens::ram::first_row(rdram) > limit) {
            screens::ram::first_row(rdram) = limit;
        }
    }
}

// Shared by confirm, with code 1, and back, with code 0. The code goes to the screen exit, and
// only confirm plays a sound here.
void leave(const routine& r, uint8_t code) {
    r.call(fn::clear_screen_layer_effects);
    r.call(kernel::fn::clear_text_slots);
    r.call(engine::fn::begin_screen_exit, code);
    if (code == 1) {
        r.call(frontend::fn::request_sound_256);
    }
    r.call(frontend::fn::update_mode8_side_bytes);
}

void standings_input_confirm(uint8_t* rdram, recomp_context* ctx) { leave(routine(rdram, ctx, fn::standings_input_confirm), 1); }
void standings_input_back(uint8_t* rdram, recomp_context* ctx) { leave(routine(rdram, ctx, fn::standings_input_back), 0); }

void cursor_sound(const routine& r) { r.call(frontend::fn::request_sound_257); }

void standings_input_up(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::standings_input_up);
    // This is a reference into emulated memory, so assigning to it moves the shared row at once
    // and later reads see the new value.
    mem_ref<int16_t> row = screens::ram::first_row(rdram);
    if (standings::group_view(rdram)) {
        row = static_cast<int16_t>(row - 4);
        // The sound plays only if the move stays in range. A negative row is left for the frame
        // step to correct.
        if (row >= 0) {
            cursor_sound(r);
        }
    } else if (row > 0) {
        row = static_cast<int16_t>(row - 1);
        cursor_sound(r);
    }
}

void standings_input_down(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::standings_input_down);
    mem_ref<int16_t> row = screens::ram::first_row(rdram);
    const uint8_t mode = kernel::ram::match_mode(rdram);
    if (mode == 8) {
        // Tested before the group view. Six of eight teams are visible, so two steps reach the
        // last one; with any other team count the table does not scroll.
        if (standings::header(r).team_count() == 8 && row < 2) {
            row = static_cast<int16_t>(row + 1);
            cursor_sound(r);
        }
    } else if (standings::group_view(rdram)) {
        row = static_cast<int16_t>(row + 4);
        // Only the sound depends on the limit. The limit is written by the frame step after input
        // is handled, so this compares with the value from an earlier frame.
        if (row <= ram::group_row_limit(rdram)) {
            cursor_sound(r);
        }
    } else if (row < ram::row_limit(rdram)) {
        row = static_cast<int16_t>(row + 1);
        cursor_sound(r);
    }
}

void standings_input_left(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::standings_input_left);
    mem_ref<int16_t> page = ram::column_page(rdram);
    page = static_cast<int16_t>(page - 1);
    // Unlike the group rows, the page is bounded in the handler itself, and a press on the first
    // page is silent.
    if (page < 0) {
        page = 0;
    } else {
        cursor_sound(r);
    }
}

void standings_input_right(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::standings_input_right);
    mem_ref<int16_t> page = ram::column_page(rdram);
    page = static_cast<int16_t>(page + 1);
    // Asked for on each press, because the last page depends on the points rule.
    const int16_t last = r.call<int16_t>(fn::last_standings_page);
    if (page > last) {
        page = last;
    } else {
        cursor_sound(r);
    }
}

// Leaves the row and page untouched.
void standings_input_none(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::standings_input_none); }

void clear_screen_layer_effects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_screen_layer_effects);
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
}

void last_standings_page(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::last_standings_page);
    // Pages count from 0, so points rule 2 has four pages and the other rules have five.
    r.ret(standings::points_rule(rdram) == 2 ? 3 : 4);
}

} // namespace

routine_table standings_routines() {
    // Steps and input handlers are reached through their routine ids, so a new one needs a row
    // here too.
    static constexpr routine_entry table[] = {
        US_ROUTINE(standings_screen_entry),
        US_ROUTINE(standings_reset_step),
        US_ROUTINE(standings_load_wait_step),
        US_ROUTINE(standings_setup_step),
        US_ROUTINE(standings_frame_step),
        US_ROUTINE(standings_input_confirm),
        US_ROUTINE(standings_input_back),
        US_ROUTINE(standings_input_up),
        US_ROUTINE(standings_input_down),
        US_ROUTINE(standings_input_left),
        US_ROUTINE(standings_input_right),
        US_ROUTINE(standings_input_none),
        US_ROUTINE(reset_standings_view),
        US_ROUTINE(clear_screen_layer_effects),
        US_ROUTINE(build_standings_rows),
        US_ROUTINE(last_standings_page),
    };
    return {section, table};
}

} // namespace us::screens::s39
