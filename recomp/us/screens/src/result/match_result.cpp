// The match result screen: its entry and set-up, the result table it prepares from both team
// records, the period score table, the forfeit check and the mode bytes, the two team emblems,
// and its input: A opens the goal list (or leaves), B closes it, up and down scroll it.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "screen_input.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s31 {
namespace {

// Carries the result screen from entry to exit through routines that hand over to one another by
// id. Entry schedules the set-up, and the set-up ends by handing over to a per-frame step that
// passes button presses to the handlers. The shared state is the result table together with the
// page, scroll and goal count variables. The table has to be filled before the emblems are made
// and before the first press is handled, because both read it. The handlers do no drawing
// themselves: they change the page or scroll variable and raise an event bit in flag word A.
constexpr int16_t entry_wait = 6;
constexpr int16_t entry_effect_frames = 40;
constexpr uint8_t layer_effects = 3;

// Flag word A's events for the display tasks of the same frame.
constexpr uint32_t open_goal_page = 0x01;
constexpr uint32_t close_goal_page = 0x02;
constexpr uint32_t scroll_down = 0x04;
constexpr uint32_t scroll_up = 0x08;
// Flag word B: set by the display scripts while the goal page slides.
constexpr uint32_t page_sliding = 0x08;

// The period score table: a row of five halfwords per team, the fifth for a shoot-out.
constexpr uint32_t score_columns = 5;
constexpr uint32_t shootout_column = 4;
constexpr uint32_t listed_goals_max = 99;
// Sets how far the list scrolls: five goals give a limit of 5 - 3 = 2, while three goals or fewer
// give 0.
constexpr uint32_t listed_rows = 3;

// Scene modes 13, 15 and 16 score specially; 13 and 15 also take the drawing side from team 1.
bool special_scene(uint8_t scene) { return scene == 13 || scene == 15 || scene == 16; }
bool drawn_by_team1(uint8_t scene) { return scene == 13 || scene == 15; }

match_result_table result_table(const routine& r) { return r.at(ram::match_result_tables, 0); }
team_record team(const routine& r, uint32_t t) { return r.at(::us::ram::team_records, t); }
// A row takes 2 * 5 = 10 bytes, so team 1's scores start ten bytes after team 0's.
mem_span<int16_t> score_row(const routine& r, uint32_t t) {
    return r.span<int16_t>(::us::ram::setup_halfword_table + 2 * score_columns * t, score_columns);
}

// The files are queued before the set-up is scheduled, and the wait of entry_wait lies between the
// two.
void enter_match_result_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_match_result_screen);
    r.call(frontend::fn::queue_frame_entry_1be488);
    r.call(kernel::fn::queue_file_list, frontend::shared::ram::result_screen_file_list);
    r.call(frontend::fn::wait_frames_then, fn::setup_match_result_screen, entry_wait);
}

// The page variable is cleared first, so that the first press of A finds the goal list closed.
// prepare_match_result must come before create_result_emblems, which reads the side_team entries
// it writes. The frame step is handed over last, so no handler is started from here before the
// table is filled.
void setup_match_result_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_match_result_screen);
    ram::result_page(rdram) = 0;
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::result_screen_data);
    set_dpad_repeat(r);
    r.call(engine::fn::clear_byte_8013087f_if_equal);
    r.call(fn::set_result_layer_effects);
    r.call(fn::prepare_match_result);
    r.call(fn::create_result_emblems);
    r.call(frontend::fn::request_sound_2306_once);
    r.call(frontend::fn::create_sprite_task, ram::result_display_script);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    // The goal list's two layers are clipped to the list's rows.
    r.call(engine::fn::set_clip_window, uint8_t{4}, uint16_t{0}, uint16_t{100}, uint16_t{320}, uint16_t{217});
    r.call(engine::fn::set_clip_window, uint8_t{5}, uint16_t{0}, uint16_t{89}, uint16_t{320}, uint16_t{207});
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, fn::match_result_frame_step, entry_effect_frames);
}

void set_result_layer_effects(uint8_t* rdram, recomp_context*) { frontend::shared::ram::screen_layer_flags(rdram) = layer_effects; }
void clear_result_layer_effects(uint8_t* rdram, recomp_context*) { frontend::shared::ram::screen_layer_flags(rdram) = 0; }

// Returns 0 for scene modes 13, 15 and 16 and 1 for the rest.
void is_ordinary_scene_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_ordinary_scene_mode);
    r.ret(special_scene(kernel::ram::match_scene_mode(rdram)) ? 0 : 1);
}

bool ordinary_scene(const routine& r) { return r.call<uint8_t>(fn::is_ordinary_scene_mode) != 0; }

// Returns 0 when three things hold together: match mode 6 or 7, team 0, and a special scene. Mode
// 7 with scene 15 gives 0 for team 0 but 1 for team 1, whose counters are then not compared with
// the limits.
void result_limit_exempt(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::result_limit_exempt);
    const uint8_t t = r.arg<uint8_t>();
    const uint8_t mode = kernel::ram::match_mode(rdram);
    const bool limited = (mode == 6 || mode == 7) && t == 0 && !ordinary_scene(r);
    r.ret(limited ? 0 : 1);
}

// Codes 19-22 of team t: two flags always set, then each match counter within the limit the
// current competition record's head copy gives (+0x08 for +0xDAA, +0x09 for +0xDAB).
void set_result_limit_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_result_limit_flags);
    const uint8_t t = r.arg<uint8_t>();
    const match_result_table table = result_table(r);
    const team_record tr = team(r, t);
    const mem_span<uint8_t> limits = r.span<uint8_t>(::us::ram::competition_header_copy + 8, 2);
    table.limit_flag(t, 0) = 1;
    table.limit_flag(t, 1) = 1;
    const bool exempt = r.call<uint8_t>(fn::result_limit_exempt, t) != 0;
    // The limit itself still passes: with a limit of 3, a counter of 3 leaves the flag at 1 and a
    // counter of 4 clears it. Note the crossed order, in which the first limit feeds flag 3 and
    // the second feeds flag 2.
    table.limit_flag(t, 3) = exempt || tr.byte(0xDAA) <= limits[0] ? 1 : 0;
    table.limit_flag(t, 2) = exempt || tr.byte(0xDAB) <= limits[1] ? 1 : 0;
}

// Team counters copied into the table: {table offset, team record offset, halfword}.
struct counter_copy {
    // The offset is team 0's place. Team 1's value follows directly, two bytes on for a halfword
    // and one byte on for a byte, so `half` sets both the width and the step.
    uint32_t table_offset;
    uint32_t record_offset;
    bool half;
};
// The entries fill table bytes 0x06 to 0x23 without a gap or overlap, so a changed width or offset
// would run into a neighbour.
constexpr counter_copy counter_copies[] = {
    {0x06, 0xDB6, true}, {0x0A, 0xDB4, true}, {0x0E, 0xDAE, true}, {0x12, 0xDAA, false}, {0x14, 0xDAB, false},
    {0x16, 0xDB0, true}, {0x1A, 0xDAC, false}, {0x1C, 0xDBC, true}, {0x20, 0xDBA, true},
};

// A halfword of a team record by offset, for the match counters the table copies.
mem_ref<uint16_t> team_half(const routine& r, uint32_t t, uint32_t offset) {
    // Gives a reference into the record and not a copy; set_shares also writes through it.
    return r.span<uint16_t>(team(r, t).addr() + offset, 1)[0];
}
constexpr uint32_t possession_counter = 0xDBA;
constexpr uint32_t shootout_goals_field = 0x0E;

// Relies on the score row already holding the final score, which prepare_match_result stores just
// before. `period` is the unmasked match period, not the table's final_period.
void copy_team_fields(const routine& r, const match_result_table& table, uint32_t t, uint8_t period) {
    const team_record tr = team(r, t);
    for (const counter_copy& c : counter_copies) {
        if (c.half) {
            table.half(c.table_offset + 2 * t) = team_half(r, t, c.record_offset).get();
        } else {
            table.byte(c.table_offset + t) = tr.byte(c.record_offset);
        }
    }
    const mem_span<int16_t> row = score_row(r, t);
    table.goals(t) = static_cast<int16_t>(tr.goals().get());
    // The row holds running totals, so a period's goals are the difference between neighbours: 1,
    // 1, 3, 3 gives 1, 0, 2, 0. In period 0 the second value is forced to 0, since a row starting
    // 2, 0 would otherwise give -2.
    table.period_goals(t, 0) = row[0].get();
    table.period_goals(t, 1) = period != 0 ? static_cast<int16_t>(row[1] - row[0]) : int16_t{0};
    table.period_goals(t, 2) = static_cast<int16_t>(row[2] - row[1]);
    table.period_goals(t, 3) = static_cast<int16_t>(row[3] - row[2]);
    table.shootout_goals(t) = static_cast<int16_t>(team_half(r, t, shootout_goals_field).get());
    r.call(fn::set_result_limit_flags, static_cast<uint8_t>(t));
}

// Shares of the possession counters in percent, rounded down, the second made up to 100 when
// the two fall short of it.
void set_shares(const routine& r, const match_result_table& table) {
    const uint32_t d0 = team_half(r, 0, possession_counter);
    const uint32_t d1 = team_half(r, 1, possession_counter);
    // Two zero counters would make the divisor zero, so 1 takes its place.
    const uint32_t s = d0 + d1 == 0 ? 1 : d0 + d1;
    const uint32_t share0 = r.div(d0 * 100, s);
    uint32_t share1 = r.div(d1 * 100, s);
    // Counters of 1 and 2 give 33 and 66, and the second is then raised to 67.
    if (share0 + share1 < 100) {
        share1 = 100 - share0;
    }
    table.share(0) = static_cast<uint16_t>(share0);
    table.share(1) = static_cast<uint16_t>(share1);
    // In the special scenes the percentages replace the counters in the team records, so this must
    // follow copy_team_fields, which copies the raw counters. Working the shares out again from 33
    // and 67 gives the same pair.
    if (!ordinary_scene(r)) {
        team_half(r, 0, possession_counter) = static_cast<uint16_t>(share0);
        team_half(r, 1, possession_counter) = static_cast<uint16_t>(share1);
    }
}

void prepare_match_result(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_match_result);
    const match_result_table table = result_table(r);
    const uint8_t mode = kernel::ram::match_mode(rdram);
    table.mode_kind() = mode == 7 ? 1 : mode == 6 ? 2 : 0;
    const uint8_t period = ::us::ram::match_period(rdram);
    const uint8_t override_column = screens::ram::final_period_override(rdram);
    // A nonzero override is taken as it stands, while the match period is masked to 0-3.
    table.final_period() = override_column != 0 ? override_column : static_cast<uint8_t>(period & 3);
    const uint32_t shootouts = uint32_t{team_half(r, 0, shootout_goals_field)} + team_half(r, 1, shootout_goals_field);
    const bool shootout = shootouts != 0;
    table.shootout_played() = shootout ? 1 : 0;
    table.forfeit_team() = r.call<int8_t>(engine::fn::apply_match_forfeit);

    // After a shoot-out the goals go to the fifth column and the four period columns stay as they
    // were. Otherwise they complete the final period's column, from which copy_team_fields then
    // subtracts.
    const uint32_t column = shootout ? shootout_column : table.final_period();
    // Without a shoot-out the masked period always fits the row, so only an override of 5 or more
    // can stop here.
    if (column >= score_columns) [[unlikely]] {
        r.fatal("final period %u lies past the score table's row of %u columns\n", column, score_columns);
    }
    for (uint32_t t = 0; t < sides; t++) {
        score_row(r, t)[column] = static_cast<int16_t>(team(r, t).goals().get());
    }

    // Bit 0 of the drawing team's match word puts team 0 on side 0 when set and on side 1 when
    // clear; the other side gets the other team. In scene 13 it is team 1's bit that decides.
    const uint32_t drawing = drawn_by_team1(kernel::ram::match_scene_mode(rdram)) ? 1 : 0;
    const bool team0_left = (team(r, drawing).match_word() & 1) != 0;
    table.side_team(0) = team0_left ? 0 : 1;
    table.side_team(1) = team0_left ? 1 : 0;

    for (uint32_t t = 0; t < sides; t++) {
        copy_team_fields(r, table, t, period);
    }

    // Shoot-out goals count towards the winner: 1-1 with a shoot-out of 4-3 compares 5 with 4.
    const auto total = [&](uint32_t t) {
        return static_cast<int16_t>(table.goals(t) + (shootout ? table.shootout_goals(t).get() : 0));
    };
    const int16_t a = total(0);
    const int16_t b = total(1);
    // On a draw both teams get 1, so neither is marked as the winner.
    table.not_winner(0) = b < a ? 0 : 1;
    table.not_winner(1) = b > a ? 0 : 1;

    set_shares(r, table);

    // Must come after copy_team_fields, which would fill the period goals again. Only the
    // forfeiting team's four periods are cleared here; its goals entry keeps its value.
    const int8_t forfeit = table.forfeit_team();
    if (forfeit != -1) {
        // -1 means no forfeit; any other value has to be 0 or 1 before it may index the table.
        r.require_index(static_cast<uint32_t>(forfeit), sides, "forfeiting team");
        for (uint32_t p = 0; p < 4; p++) {
            table.period_goals(static_cast<uint32_t>(forfeit), p) = 0;
        }
    }

    ram::result_scroll(rdram) = 0;
    // Totals of 60 and 45 are cut from 105 to 99, which gives a scroll limit of 96. A forfeit
    // empties the list whatever the score.
    int32_t goals = table.goals(0) + table.goals(1);
    if (goals >= 100) {
        goals = listed_goals_max;
    }
    if (forfeit != -1) {
        goals = 0;
    }
    ram::result_goal_count(rdram) = static_cast<int16_t>(goals);
    ram::result_scroll_limit(rdram) = static_cast<int16_t>(goals > static_cast<int32_t>(listed_rows) ? goals - listed_rows : 0);

    r.call(fn::count_goals_per_scorer);
    r.call(fn::count_goals_per_second_player);
    r.call(fn::find_top_player_counts);
}

// The scales are passed as the raw bits of single-precision floats, so a new scale has to be
// written as its bit pattern.
constexpr uint32_t emblem_scale_x = 0x3CC49BA6; // 0.024
constexpr uint32_t emblem_scale_yz = 0x3CCCCCCD; // 0.025
constexpr uint32_t emblem_flags = 0x60000000;
constexpr int16_t emblem_depth = 10;

// Emblem k belongs to the team drawn on side k, not to team k. The object addresses are stored
// because the second loop goes back to them.
void create_result_emblems(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_result_emblems);
    const match_result_table table = result_table(r);
    for (uint32_t k = 0; k < sides; k++) {
        const int32_t id = static_cast<int8_t>(team(r, table.side_team(k)).team_id().get());
        const uint32_t object = r.call(engine::fn::create_screen_object, id, int16_t{0}, int16_t{0});
        r.at(ram::result_emblem_objects, k) = object;
        r.call(engine::fn::set_object_scale, object, emblem_scale_x, emblem_scale_yz, emblem_scale_yz);
        r.call(frontend::fn::screen_to_plane_xy, object, int16_t{r.at(ram::result_emblem_x, k).get()},
               int16_t{r.at(ram::result_emblem_y, k).get()});
        const scene_object o = r.view<scene_object>(object);
        o.alpha() = 255;
        r.call(engine::fn::set_object_flag_4000, object);
        // The OR keeps the flag bits already set on the object.
        o.flags() |= emblem_flags;
        o.depth_key() = emblem_depth;
    }
    for (uint32_t k = 0; k < sides; k++) {
        r.view<scene_object>(r.at(ram::result_emblem_objects, k)).word_64() = 0;
    }
}

void match_result_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_result_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    dispatch_menu_input(r, task, object, ram::result_handlers, merged_menu_buttons(r));
}

bool goal_page_open(uint8_t* rdram) { return ram::result_page(rdram) == 1; }
bool page_held(const routine& r) { return r.call<uint32_t>(frontend::fn::test_fe_flag_b, page_sliding) != 0; }

// The sound is requested before any test, so it also plays when a slide blocks the press. With a
// forfeit the first press leaves the screen; otherwise the first opens the list and the next one
// leaves.
void result_press_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::result_press_a);
    r.call(frontend::fn::request_sound_256);
    if (result_table(r).forfeit_team() != -1 || goal_page_open(rdram)) {
        r.call(engine::fn::begin_screen_exit, uint8_t{1});
        return;
    }
    if (!page_held(r)) {
        r.call(frontend::fn::set_fe_flag_a, open_goal_page);
        ram::result_page(rdram) = 1;
    }
}

// Acts only on an open list that is not sliding, and does not leave the screen.
void result_press_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::result_press_b);
    if (goal_page_open(rdram) && !page_held(r)) {
        r.call(frontend::fn::set_fe_flag_a, close_goal_page);
        ram::result_page(rdram) = 0;
    }
}

// `scroll` refers to the variable in memory, so the assignment takes effect before the event is
// raised and display tasks see the new value. With five goals the limit is 2: down works at 0 and
// 1 and is refused without a sound at 2.
void scroll_goal_list(const routine& r, int16_t step, uint32_t event) {
    const mem_ref<int16_t> scroll = ram::result_scroll(r.rdram());
    const bool can = step < 0 ? scroll > 0 : scroll < ram::result_scroll_limit(r.rdram());
    if (goal_page_open(r.rdram()) && can) {
        scroll = static_cast<int16_t>(scroll + step);
        r.call(frontend::fn::set_fe_flag_a, event);
        r.call(frontend::fn::request_sound_257);
    }
}
void result_press_up(uint8_t* rdram, recomp_context* ctx) {
    scroll_goal_list(routine(rdram, ctx, fn::result_press_up), -1, scroll_up);
}
void result_press_down(uint8_t* rdram, recomp_context* ctx) {
    scroll_goal_list(routine(rdram, ctx, fn::result_press_down), 1, scroll_down);
}

} // namespace

routine_table match_result_routines() {
    // Left, right and no press have entries of their own although they do nothing on this screen.
    static constexpr routine_entry table[] = {
        US_ROUTINE(enter_match_result_screen),
        US_ROUTINE(setup_match_result_screen),
        US_ROUTINE(match_result_frame_step),
        US_ROUTINE(result_press_a),
        US_ROUTINE(result_press_b),
        US_ROUTINE(result_press_up),
        US_ROUTINE(result_press_down),
        US_TEMPLATE_ROUTINE(result_press_left, no_effect<fn::result_press_left>),
        US_TEMPLATE_ROUTINE(result_press_right, no_effect<fn::result_press_right>),
        US_TEMPLATE_ROUTINE(result_no_press, no_effect<fn::result_no_press>),
        US_ROUTINE(set_result_layer_effects),
        US_ROUTINE(clear_result_layer_effects),
        US_ROUTINE(prepare_match_result),
        US_ROUTINE(set_result_limit_flags),
        US_ROUTINE(result_limit_exempt),
        US_ROUTINE(is_ordinary_scene_mode),
        US_ROUTINE(create_result_emblems),
    };
    return {section, table};
}

} // namespace us::screens::s31
