// The go-to steps of the front-end library's helper overlay (section 26): its navigation table,
// the two flags its go-tos and screens pass, the saved-data checks, the loops that enter one
// screen per competition record or table entry, and the step that settles a match unplayed.
#include "go_to.hpp"
#include "screen_entry.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/competition.hpp"
#include "us_frontend/routines.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"

namespace us::frontend {
namespace navigation {
namespace {

constexpr uint32_t R = group_r, P = group_p, Q = group_q, S = group_s, T = group_t, P2 = group_p2;
using enum lead_in;
using enum extra;

// A go row gives the load step, its group, the enter step, the entry routine, the entry's section
// and the exit table. In the second row 0x8029BB70 requests group Q, then 0x8029BBC0 sets the
// styles, runs the menu_tables extra and starts enter_save_menu_load of section 40 with table
// 0x802A35F4. An enter_only row has no load step. A load_only row names an enter step with a body
// of its own, such as enter_next_team_screen, which helper_step_routines registers, so the two
// lists must not claim the same address.
constexpr go_to_row rows[] = {
    before(after(enter_only(us::frontend::fn::probe_saved_data_and_clear_nav_flag.addr.vram, us::gfx2d::fn::choice_screen_enter.addr.vram, 0, 0x802A35DC), clear_nav_flag_a), saved_data_check_2),
    after(go(0x8029BB70, Q, 0x8029BBC0, us::screens::s40::fn::enter_save_menu_load.addr.vram, 40, 0x802A35F4), menu_tables),
    load_only(0x8029BC00, Q, us::frontend::fn::check_saved_data_then_enter_group_q.addr.vram),
    go(0x8029BCC4, Q, 0x8029BD14, us::screens::s40::fn::enter_save_menu_load.addr.vram, 40, 0x802A3604),
    pick(after(go(0x8029BD4C, T, 0x8029BD9C, s44::enter_comp_setup_screen.addr.vram, 44, 0x802A3620), clear_nav_flag_b), table_pick::by_nav_flag_a,
         0x802A3628),
    go(0x8029BE04, T, 0x8029BE54, s44::enter_team_control_screen.addr.vram, 44, 0x802A3630),
    go(0x8029BE8C, T, 0x8029BEDC, s44::enter_team_screen.addr.vram, 44, 0x802A3638),
    after(no_styles(go(0x8029BF14, S, 0x8029BF64, s43::title_card_entry_802baef0.addr.vram, 43, 0x802A3640)), competition_kind_1),
    after(go(0x8029BF9C, T, 0x8029BFEC, s44::enter_fixture_screen.addr.vram, 44, 0x802A3648), competition_kind_2_then_menu_tables),
    go(0x8029C038, T, 0x8029C088, s44::enter_pak_use_screen.addr.vram, 44, 0x802A3650),
    go(0x8029C0C0, R, 0x8029C110, s27::enter_settings_screen.addr.vram, 27, 0x802A365C),
    after(before(go(0x8029C174, P, 0x8029C1C4, s34::enter_prematch_menu.addr.vram, 34, 0x802A3664), reset_byte_pairs_and_lineups),
          clear_mode8_side_bytes),
    after(go(0x8029C214, P, 0x8029C264, s34::enter_prematch_menu_v1.addr.vram, 34, 0x802A3664), clear_mode8_side_bytes),
    go(0x8029C2A4, P, 0x8029C2F4, s35::enter_match_start.addr.vram, 35, 0x802A368C),
    enter_only(0x8029C32C, s36::enter_team_setup.addr.vram, 36, 0x802A3694),
    enter_only(0x8029C364, s32::formation_editor_entry.addr.vram, 32, 0x802A3694),
    go(0x8029C39C, P2, 0x8029C3EC, s37::enter_formation_setup.addr.vram, 37, 0x802A3694),
    enter_only(0x8029C424, s33::tactics_screen_entry.addr.vram, 33, 0x802A3694),
    enter_only(0x8029C45C, s36::enter_controller_setup.addr.vram, 36, 0x802A3694),
    enter_only(0x8029C494, s34::enter_match_options.addr.vram, 34, 0x802A3694),
    enter_only(0x8029C4CC, us::frontend::shared::fn::enter_control_choice_screen_direct.addr.vram, 22, 0x802A3694),
    enter_only(0x8029C504, s35::enter_tactics_screen.addr.vram, 35, 0x802A3694),
    go(0x8029C53C, P, 0x8029C58C, s31::enter_match_result_screen.addr.vram, 31, 0x802A369C),
    go(0x8029C5C4, Q, 0x8029C614, s40::scores_screen_entry.addr.vram, 40, 0x802A36A4),
    go(0x8029C64C, S, 0x8029C69C, s42::progress_screen_entry.addr.vram, 42, 0x802A36AC),
    go(0x8029C6D4, Q, 0x8029C724, s39::standings_screen_entry.addr.vram, 39, 0x802A36B4),
    go(0x8029C75C, Q, 0x8029C7AC, s38::ranking_screen_entry_b.addr.vram, 38, 0x802A36BC),
    go(0x8029C7E4, Q, 0x8029C834, s38::ranking_screen_entry_a.addr.vram, 38, 0x802A36C4),
    lead(go(0x8029C86C, Q, 0x8029C8CC, s40::enter_save_menu_store.addr.vram, 40, 0x802A36CC), store_resume),
    go(0x8029C904, Q, 0x8029C954, s38::option_menu_entry_second.addr.vram, 38, 0x802A36E0),
    go(0x8029C98C, Q, 0x8029C9DC, s38::ranking_screen_entry_b.addr.vram, 38, 0x802A36D8),
    go(0x8029CA14, Q, 0x8029CA64, s39::standings_screen_entry.addr.vram, 39, 0x802A36D8),
    go(0x8029CA9C, S, 0x8029CAEC, s42::progress_screen_entry.addr.vram, 42, 0x802A36D8),
    go(0x8029CB24, Q, 0x8029CB74, s38::ranking_screen_entry_a.addr.vram, 38, 0x802A36D8),
    pick(go(0x8029CBAC, T, 0x8029CBFC, s44::enter_fixture_screen.addr.vram, 44, 0x802A36F4), table_pick::by_byte_0837, 0x802A36FC),
    go(0x8029CC5C, T, 0x8029CCAC, s44::enter_pak_use_screen.addr.vram, 44, 0x802A3704),
    go(0x8029CCE4, R, 0x8029CD34, s27::enter_settings_screen.addr.vram, 27, 0x802A3710),
    enter_only(0x8029CD98, s35::enter_match_start.addr.vram, 35, 0x802A1DEC),
    enter_only(0x8029CDD0, s36::enter_team_setup.addr.vram, 36, 0x802A3718),
    enter_only(0x8029CE08, s32::formation_editor_entry.addr.vram, 32, 0x802A3718),
    go(0x8029CE40, P2, 0x8029CE90, s37::enter_formation_setup.addr.vram, 37, 0x802A3718),
    enter_only(0x8029CEC8, s33::tactics_screen_entry.addr.vram, 33, 0x802A3718),
    enter_only(0x8029CF00, s36::enter_controller_setup.addr.vram, 36, 0x802A3718),
    enter_only(0x8029CF38, s34::enter_match_options.addr.vram, 34, 0x802A3718),
    enter_only(0x8029CF70, us::frontend::shared::fn::enter_control_choice_screen_direct.addr.vram, 22, 0x802A3718),
    enter_only(0x8029CFA8, s35::enter_tactics_screen.addr.vram, 35, 0x802A3718),
    after(before(go(0x8029CFE0, P, 0x8029D030, s34::enter_prematch_menu.addr.vram, 34, 0x802A1DC0), reset_byte_pairs_and_lineups),
          clear_mode8_side_bytes),
    after(go(0x8029D080, P, 0x8029D0D0, s34::enter_prematch_menu_v1.addr.vram, 34, 0x802A1DC0), clear_mode8_side_bytes),
    go(0x8029D110, T, 0x8029D160, s44::enter_fixture_screen.addr.vram, 44, 0x802A3720),
    go(0x8029D198, Q, 0x8029D1E8, s40::scores_screen_entry.addr.vram, 40, 0x802A3728),
    go(0x8029D220, S, 0x8029D270, s42::progress_screen_entry.addr.vram, 42, 0x802A3730),
    go(0x8029D2A8, Q, 0x8029D2F8, s39::standings_screen_entry.addr.vram, 39, 0x802A3738),
    lead(load_only(0x8029D330, S, us::frontend::fn::enter_next_team_screen.addr.vram), reset_team_loop),
    lead(load_only(0x8029D484, S, us::frontend::fn::enter_next_entry_screen_a.addr.vram), reset_entry_loop),
    lead(load_only(0x8029D5A4, S, us::frontend::fn::enter_next_entry_screen_b.addr.vram), reset_entry_loop),
    after(go(0x8029D6C4, Q, 0x8029D714, s38::competition_option_menu_entry.addr.vram, 38, 0x802A3758), clear_mode8_side_bytes),
    go(0x8029D754, S, 0x8029D7A4, s42::progress_screen_entry.addr.vram, 42, 0x802A376C),
    go(0x8029D7DC, Q, 0x8029D82C, s39::standings_screen_entry.addr.vram, 39, 0x802A376C),
    go(0x8029D864, Q, 0x8029D8B4, s38::ranking_screen_entry_b.addr.vram, 38, 0x802A376C),
    go(0x8029D8EC, Q, 0x8029D93C, s38::ranking_screen_entry_a.addr.vram, 38, 0x802A376C),
    go(0x8029D974, S, 0x8029D9C4, s43::title_card_entry_802baf44.addr.vram, 43, 0x802A3774),
};

} // namespace

std::span<const go_to_row> helper_go_to_rows() { return rows; }

} // namespace navigation

namespace {

void set_nav_flag_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_nav_flag_a);
    // exit_table_of compares this flag with exactly 1: the row with load step 0x8029BD4C then
    // leaves through 0x802A3628, and with any other value through 0x802A3620.
    ram::nav_flag_a(rdram) = r.arg<int16_t>();
}
void get_nav_flag_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_nav_flag_a);
    r.ret(static_cast<int32_t>(ram::nav_flag_a(rdram).get()));
}
void set_nav_flag_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_nav_flag_b);
    ram::nav_flag_b(rdram) = r.arg<int16_t>();
}
void get_nav_flag_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_nav_flag_b);
    r.ret(static_cast<int32_t>(ram::nav_flag_b(rdram).get()));
}

// The competition's after-match processing, which updates the result tables and the round.
constexpr uint32_t competition_progress_table = 0x802A35BC;

void enter_competition_progress(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_competition_progress);
    // The mode and the two other values are set before the entry call, so run_after_match_progress
    // finds them in place. No transition style is set here, so the ones in force stay.
    ram::neutral_ground(rdram) = 0;
    kernel::ram::match_mode(rdram) = 8;
    ram::plain_mode_half(rdram) = 0;
    r.call(engine::fn::call_with_task_object, fn::run_after_match_progress, competition_progress_table);
}

void enter_competition_progress_kind0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_competition_progress_kind0);
    engine::ram::mode_header_byte(rdram) = 0;
    r.call(fn::goto_step_now, fn::enter_competition_progress);
}

// The saved-data check of two enter steps: with no passing record the front end shows section
// 19's notice instead of the screen.
bool saved_data_present(const routine& r, uint32_t out_style) {
    // Asking the question also sets both styles, so they are changed even when the answer is no
    // and the caller goes on to goto_803bf984.
    r.call(engine::fn::set_transition_in_style, uint32_t{0});
    r.call(engine::fn::set_transition_out_style, out_style);
    return r.call<uint32_t>(engine::fn::get_saved_things_mask, uint32_t{2}) != 0;
}

void check_saved_data_then_enter(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_saved_data_then_enter);
    if (saved_data_present(r, 0)) {
        // Clears a 1 left by an earlier failed check, which would otherwise make the by_nav_flag_a
        // row pick its alternative table.
        ram::nav_flag_a(rdram) = 0;
        r.call(engine::fn::call_with_task_object, uint32_t{us::gfx2d::fn::choice_screen_enter.addr.vram}, uint32_t{0x802A35E8});
        return;
    }
    // Both flags are settled before the jump, so the next step sees them; the 1 records that the
    // check failed.
    ram::nav_flag_a(rdram) = 1;
    ram::nav_flag_b(rdram) = 0;
    r.call(fn::goto_step_now, fn::goto_803bf984);
}

void check_saved_data_then_enter_group_q(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_saved_data_then_enter_group_q);
    // The out style is 2 here and 0 in check_saved_data_then_enter. Group Q has been requested by
    // the load step 0x8029BC00 that leads here, and the save menu is entered directly instead of
    // the choice screen.
    if (saved_data_present(r, 2)) {
        ram::nav_flag_a(rdram) = 0;
        r.call(engine::fn::call_with_task_object, uint32_t{us::screens::s40::fn::enter_save_menu_load.addr.vram}, uint32_t{0x802A35FC});
        return;
    }
    // Unlike the other check, this one writes flag a after the jump call and leaves flag b as it
    // is, so the write depends on goto_step_now returning.
    r.call(fn::goto_step_now, fn::goto_803bf984);
    ram::nav_flag_a(rdram) = 1;
}

// Two lead-ins that settle the team records' byte +0xE40 before a group-P go-to.
void settle_team_levels_then_go_to_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::settle_team_levels_then_go_to_a);
    // 0x8029C174 is the load step of the prematch menu row with exit table 0x802A3664. Its enter
    // step prepares the team lineups, and the level bytes are already settled by then.
    r.call(fn::set_team_level_bytes);
    r.call(fn::goto_step_now, uint32_t{0x8029C174});
}
void settle_team_levels_then_go_to_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::settle_team_levels_then_go_to_b);
    r.call(fn::set_team_level_bytes);
    // The same menu and extras as the other lead-in, but this row leaves through table 0x802A1DC0.
    r.call(fn::goto_step_now, uint32_t{0x8029CFE0});
}

// A loop step: the next position whose test gives 0 enters the screen, and the screen's exit
// table brings control back here; when the positions run out the chain goes on.
struct screen_loop {
    uint32_t entry;
    uint32_t table;
    // Called with the position; a non-zero result passes over it without showing a screen.
    const routine_id* skip;
    uint32_t then;
};

void enter_next_team_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_next_team_screen);
    // The position lives in RAM because each run shows at most one screen and ends. The
    // reset_team_loop lead-in of 0x8029D330 sets it to 0. With three teams of which only the first
    // tests non-zero, run one skips 0, shows 1 and leaves 2; run two shows 2 and leaves 3; run
    // three finds nothing left and jumps on.
    const mem_ref<int16_t>& index = ram::team_loop_index(rdram);
    while (index < engine::ram::competition_team_count(rdram)) {
        const int16_t i = index;
        if (r.call<uint32_t>(fn::test_round_entry_flag, static_cast<int32_t>(i)) == 0) {
            // Records lie back to back, so position 2 starts two record sizes past the base. Only
            // the first byte, the team id, is read from it.
            const uint32_t record =
                ram::competition_team_records.addr + ram::competition_record_size * static_cast<uint32_t>(i);
            // The id goes into team record 0 before the screen starts, as the entry call passes
            // only an entry and a table.
            r.at(::us::ram::team_records, 0).team_id() = r.span<uint8_t>(record, 1)[0];
            enter_screen(r, 0, 0, us::screens::s43::fn::team_screen_entry.addr.vram, 0x802A3740);
            // The position moves on only after the entry call, yet before the step ends; without
            // this the way back would show the same team again.
            index = static_cast<int16_t>(i + 1);
            return;
        }
        index = static_cast<int16_t>(i + 1);
    }
    // 0x8029D484 is the load step for enter_next_entry_screen_a; it resets the entry loop's
    // position on the way.
    r.call(fn::goto_step_now, uint32_t{0x8029D484});
}

// Both entry loops run over positions 0 to 9, a fixed number, while the team loop takes its limit
// from RAM.
constexpr int16_t loop_entries = 10;

void enter_next_entry_screen(const routine& r, const screen_loop& loop) {
    uint8_t* rdram = r.rdram();
    // Loops a and b share this one position. The first ends with it at 10, so the reset_entry_loop
    // lead-in in front of the second is what lets that one show anything.
    const mem_ref<int16_t>& index = ram::entry_loop_index(rdram);
    while (index < loop_entries) {
        const int16_t i = index;
        if (r.call<uint32_t>(*loop.skip, static_cast<int32_t>(i)) == 0) {
            r.call(engine::fn::set_transition_in_style, uint32_t{0});
            r.call(engine::fn::set_transition_out_style, uint32_t{0});
            ram::screen_entry_index(rdram) = static_cast<uint16_t>(i);
            r.call(engine::fn::call_with_task_object, loop.entry, loop.table);
            index = static_cast<int16_t>(i + 1);
            return;
        }
        index = static_cast<int16_t>(i + 1);
    }
    // Reached also when all ten positions are skipped in one run, in which case no screen appears.
    r.call(fn::goto_step_now, loop.then);
}

// When done it goes on at 0x8029D5A4, the load step in front of enter_next_entry_screen_b.
void enter_next_entry_screen_a(uint8_t* rdram, recomp_context* ctx) {
    enter_next_entry_screen(routine(rdram, ctx, fn::enter_next_entry_screen_a),
                            {us::screens::s43::fn::player_stat_entry_a.addr.vram, 0x802A3748, &fn::test_top_player_a, 0x8029D5A4});
}
// The last loop of the chain: 0x8029D6C4 is the load step of the competition option menu.
void enter_next_entry_screen_b(uint8_t* rdram, recomp_context* ctx) {
    enter_next_entry_screen(routine(rdram, ctx, fn::enter_next_entry_screen_b),
                            {us::screens::s43::fn::player_stat_entry_b.addr.vram, 0x802A3750, &fn::test_top_player_b, 0x8029D6C4});
}

// Settles a match without playing it and continues in the competition's after-match
// processing.
void skip_match_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::skip_match_step);
    // The settings, lineup and random player changes come first so that simulate_match_result runs
    // on the prepared match; the ranked players are picked once that call is done.
    begin_unplayed_match(r);
    r.call(fn::simulate_match_result);
    r.call(fn::pick_ranked_players_random, static_cast<int32_t>(engine::ram::competition_stage(rdram).get()));
    r.call(fn::set_next_step, fn::enter_competition_progress);
}

} // namespace

routine_table helper_go_to_routines() {
    // The second template argument goes into the step names and labels only: with 0x3AFF70 the
    // step at 0x8029BB70 is called func_8029BB70_ovl_3AFF70. The entries are built once, on the
    // first call, and kept.
    return {26, navigation::go_to_steps<navigation::rows, 0x3AFF70>::routines()};
}

routine_table helper_step_routines() {
    // Steps with bodies of their own, listed under the same section 26 as the table's rows. Four
    // of them are the enter steps of load_only rows, so dropping one would leave that load step's
    // target unregistered here.
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_nav_flag_a),
        US_ROUTINE(get_nav_flag_a),
        US_ROUTINE(set_nav_flag_b),
        US_ROUTINE(get_nav_flag_b),
        US_ROUTINE(enter_competition_progress_kind0),
        US_ROUTINE(enter_competition_progress),
        US_ROUTINE(check_saved_data_then_enter),
        US_ROUTINE(check_saved_data_then_enter_group_q),
        US_ROUTINE(settle_team_levels_then_go_to_a),
        US_ROUTINE(settle_team_levels_then_go_to_b),
        US_ROUTINE(enter_next_team_screen),
        US_ROUTINE(enter_next_entry_screen_a),
        US_ROUTINE(enter_next_entry_screen_b),
        US_ROUTINE(skip_match_step),
    };
    return {26, table};
}

} // namespace us::frontend
