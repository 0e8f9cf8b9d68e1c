// After the team choice: the page and cursor kept for the next visit and the match teams prepared
// from the chosen team (formation, order and the saved or the default squad; in match mode 4
// side 1 plays the same team). And the random pick: a task that moves the page's cursor to
// random enabled positions at a slowing pace, phase by phase, with a click at every move, until it
// leaves the team it started from, or until the side presses Start.
#include "us_screens/routines.hpp"

#include <array>
#include <cstdint>

#include "team_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s44 {
namespace {

// Handles what follows a team choice and the random pick. set_up_teams_for_screen stores the page,
// cursor and side flag, then either copies the entry kit blocks and stops (mode 8) or fills side
// 0's record and runs the calls that prepare it. The random pick is a task made by
// spawn_team_switch_task: its step function chooses by phase, team_switch_pick counts frames and
// moves, and team_switch_random moves the cursor. The steps share the task's halfwords and the
// team_screen record, whose switch_active flag is cleared when the task ends.
constexpr uint8_t mode_single_4 = 4, mode_entries = 8;
constexpr uint32_t side_word_kit_bit = 0x200;
constexpr int16_t switch_delay = 2;
constexpr uint16_t start_button = 0x1000;
// Preloaded into the frame counter so that the first pick in phase 1 adds one, gets 4096 and
// passes any frame limit below that.
constexpr int16_t first_move_at_once = 4095;
// Phases 1 to 5 roll whatever the team, phase 6 rolls only while the starting team is still under
// the cursor, and phase 7 ends the task.
constexpr int16_t last_rolling_phase = 6, ending_phase = 7;
constexpr int8_t edit_kit_page = 11;
constexpr uint32_t item_bytes = 5;

// The roulette task's halfwords: the side (its low byte read), the phase, the moves made in the
// phase, the frames since the last move and the team under the cursor at the start.
struct roulette_task : record_view<roulette_task> {
    // The view lies over the spawned task itself, so its fields must stay inside the task's own
    // size.
    static constexpr uint32_t size = fe_task::size;
    using record_view::record_view;
    uint8_t side() const { return static_cast<uint8_t>(field<uint16_t, 0x38>() & 0xFF); }
    mem_ref<uint16_t> side_word() const { return field<uint16_t, 0x38>(); }
    mem_ref<int16_t> phase() const { return field<int16_t, 0x3A>(); }
    mem_ref<int16_t> moves() const { return field<int16_t, 0x3C>(); }
    mem_ref<int16_t> frames() const { return field<int16_t, 0x3E>(); }
    mem_ref<uint16_t> start_team() const { return field<uint16_t, 0x40>(); }
};

uint8_t team_under_cursor(const routine& r) {
    // The index comes from list_index, not from the grid cursor that team_switch_random writes. It
    // must be 0 or more, because nothing here checks it.
    const int32_t i = team_screen_of(r).list_index();
    return r.span<uint8_t>(frontend::shared::ram::team_id_list + static_cast<uint32_t>(i), 1)[0];
}
uint32_t current_page(const team_screen& s) { return static_cast<uint32_t>(int32_t{s.page()}); }

void set_byte_8013100B(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_byte_8013100B);
    r.at(engine::ram::special_team_selectors, 0) = 1;
}

void set_up_teams_for_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_teams_for_screen);
    const team_screen s = team_screen_of(r);
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
    // The values kept for the next visit are stored before the mode is tested, so they are kept in
    // mode 8 as well.
    ram::kept_team_page(rdram) = static_cast<uint8_t>(s.page().get());
    ram::kept_team_cursor(rdram) = static_cast<uint8_t>(s.grid_cursor(current_page(s)).get());
    ram::kept_team_side_flag(rdram) = s.side_flag();
    const uint8_t m = kernel::ram::match_mode(rdram);
    if (m == mode_entries) {
        const competition_header h = r.at(::us::ram::competition_headers, 0);
        for (uint32_t e = 0; e < ram::entry_kit_block.count; e++) {
            // Each entry's block number goes to two places, the front end's flags and the
            // competition header, which must agree.
            const uint8_t block = r.at(ram::entry_kit_block, e);
            r.at(frontend::ram::saved_squad_flags, e) = block;
            h.saved_squad(e) = block;
        }
        // Mode 8 stops here: no team record is touched and none of the preparing calls below run.
        return;
    }
    r.call(fn::set_byte_8013100B);
    const team_record side0 = r.at(::us::ram::team_records, 0);
    // The team id has to be in the record first, since calls such as apply_team_formation are
    // given only the side number 0.
    side0.team_id() = team_under_cursor(r);
    if (s.side_flag() != 0) {
        side0.match_word() |= side_word_kit_bit;
    } else {
        // Only this one bit changes and the rest of the word is kept: 0x0201 becomes 0x0001 when
        // the side flag is 0.
        side0.match_word() &= ~side_word_kit_bit;
    }
    r.call(scene3d::fn::copy_default_formation, uint8_t{0});
    r.call(scene3d::fn::apply_team_formation, uint8_t{0});
    r.call(kernel::fn::reset_team_pair_bytes_and_notify, uint8_t{0}, uint8_t{2});
    r.call(engine::fn::reset_team_order, uint8_t{0});
    r.call(engine::fn::reset_match_setup_state);
    r.call(engine::fn::copy_team_orders_to_lineups);
    r.call(engine::fn::set_player_levels_both_sides);
    r.call(engine::fn::set_member_byte_39_both);
    r.call(scene3d::fn::set_team_slot_bytes, uint8_t{0});
    // The id is read back from the record as a byte, the form in which both the test and the squad
    // builder take it.
    const uint8_t team = static_cast<uint8_t>(side0.team_id().get());
    // The saved squad is used only if entry 0's kit block is 1 and the test on the team gives 0.
    // Otherwise the squad is built from the team id alone. The test is not called at all when the
    // block is not 1.
    if (r.at(ram::entry_kit_block, 0) == 1 && r.call<int32_t>(engine::fn::test_byte_100_to_105, team) == 0) {
        ::us::ram::squad_source_byte(rdram) = 0;
        r.call(frontend::shared::fn::load_save_slot_items, uint8_t{0});
        r.call(engine::fn::load_team_squad, uint8_t{0});
        r.call(frontend::shared::fn::refresh_side_team_players, uint8_t{0});
        r.call(engine::fn::fill_team_player_lists, uint8_t{0});
        r.call(engine::fn::set_squad_half10_low_bits, uint8_t{0});
    } else {
        r.call(scene3d::fn::build_squad_byte_pairs, side0.squad_byte(0).addr(), team);
        r.call(frontend::shared::fn::refresh_side_team_players, uint8_t{0});
    }
    // This comes last because side 1 copies the id from side 0's finished record. Side 1 gets the
    // kit bit whatever the side flag was, while the formation and squad calls above name side 0
    // only.
    if (m == mode_single_4) {
        const team_record side1 = r.at(::us::ram::team_records, 1);
        side1.team_id() = side0.team_id().get();
        side1.match_word() |= side_word_kit_bit;
    }
}

void spawn_team_switch_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::spawn_team_switch_task);
    const uint8_t side = r.arg<uint8_t>();
    // The step function is handed over by its routine entry and first runs after the delay of 2.
    const uint32_t task = r.call(frontend::fn::spawn_delayed_task, fn::func_802ADDB8_ovl_4729F0, switch_delay);
    // A result of 0 means that no task was made, so there is no record to fill in.
    if (task == 0) {
        return;
    }
    const roulette_task t = r.view<roulette_task>(task);
    t.side_word() = side;
    t.phase() = 0;
    t.moves() = 0;
    t.frames() = 0;
    // The starting team is noted at spawning, before any move, because phase 6 compares against it
    // to decide whether to go on.
    t.start_team() = team_under_cursor(r);
}

// A controller byte past the four ends here, naming the routine.
void func_802ADDB8_ovl_4729F0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802ADDB8_ovl_4729F0);
    const roulette_task t = r.view<roulette_task>(frontend::ram::current_task(rdram));
    const uint8_t controller = r.span<uint8_t>(::us::ram::side_ports + t.side(), 1)[0];
    if ((r.at(::us::ram::input_repeat_records, controller).pressed() & start_button) != 0) {
        r.call(frontend::fn::request_sound_256);
        // The phase is read only after this, so a press of Start ends the task in the same run,
        // with no further move.
        t.phase() = ending_phase;
    }
    const int16_t phase = t.phase();
    if (phase == 0) {
        // Phase 0 takes one run and moves nothing. It only loads the counter so that the next run
        // moves at once.
        t.frames() = first_move_at_once;
        t.phase() = 1;
    } else if (phase >= 1 && phase < last_rolling_phase) {
        r.call(fn::team_switch_pick, t.side(), phase);
    } else if (phase == last_rolling_phase && team_under_cursor(r) == t.start_team()) {
        // Phase 6 also has a move limit: once it is used up, team_switch_pick raises the phase to
        // 7 and the task ends even on the starting team.
        r.call(fn::team_switch_pick, t.side(), phase);
    } else if (phase == last_rolling_phase || phase == ending_phase) {
        // Reached from phase 7, or from phase 6 when the team differs from the starting one. The
        // flag is cleared before the task ends itself.
        team_screen_of(r).switch_active() = 0;
        r.call(frontend::fn::end_current_task);
    }
}

void team_switch_pick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_switch_pick);
    // Only the phase, the second argument, is taken. The callers pass 1 to 6, so these are the
    // table entries in use.
    const int16_t phase = std::get<1>(r.args<uint8_t, int16_t>());
    const roulette_task t = r.view<roulette_task>(frontend::ram::current_task(rdram));
    const uint32_t p = static_cast<uint32_t>(int32_t{phase});
    // The test is strict, so a phase makes one move more than its table entry: with an entry of 3,
    // moves 1 to 4 are made and the run after the fourth only advances the phase. The frame count
    // is already 0 then, because the last move cleared it.
    if (r.at(ram::switch_phase_moves, p) < t.moves()) {
        t.moves() = 0;
        t.phase() = static_cast<int16_t>(t.phase() + 1);
        return;
    }
    t.frames() = static_cast<int16_t>(t.frames() + 1);
    // Strict again: with a limit of 2 the count goes 1, 2, 3, and the cursor moves on every third
    // run.
    if (r.at(ram::switch_phase_frames, p) < t.frames()) {
        t.frames() = 0;
        t.moves() = static_cast<int16_t>(t.moves() + 1);
        r.call(fn::team_switch_random);
        r.call(frontend::fn::request_sound_727);
    }
}

bool position_enabled(const routine& r, int8_t page, uint32_t position) {
    if (page == edit_kit_page) {
        // The edit-kit page has a table of its own, and byte 0 of each 5-byte item is the flag:
        // position 3 reads byte 15.
        return r.span<uint8_t>(ram::team_extra_items + item_bytes * position, 1)[0] != 0;
    }
    // On the other pages a position counts as enabled only if its flag is set in each of the
    // tables; one zero rules it out.
    for (uint32_t table : ram::team_page_item_tables) {
        if (r.span<uint8_t>(table + item_bytes * position, 1)[0] == 0) {
            return false;
        }
    }
    return true;
}

// The draw is repeated until it gives another enabled position; a page without one would draw
// for ever, so such a page ends here, naming the routine.
void team_switch_random(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_switch_random);
    const team_screen s = team_screen_of(r);
    const uint32_t p = current_page(s);
    const int8_t old = s.grid_cursor(p);
    // A count of 0 or less finds no position in the loop below, so the random call is never
    // reached with it.
    const int32_t count = s.page_count();
    bool another = false;
    for (int32_t k = 0; k < count && !another; k++) {
        another = k != old && position_enabled(r, s.page(), static_cast<uint32_t>(k));
    }
    if (!another) [[unlikely]] {
        r.fatal("page %d holds no other enabled position to draw\n", static_cast<int>(s.page().get()));
    }
    int8_t drawn = old;
    do {
        drawn = static_cast<int8_t>(r.call<int32_t>(engine::fn::get_random_below_u16, static_cast<uint16_t>(count)));
        // Rejected draws are written to the cursor too, but the loop ends only on an enabled
        // position other than the old one.
        s.grid_cursor(p) = drawn;
    } while (drawn == old || !position_enabled(r, s.page(), static_cast<uint32_t>(static_cast<uint8_t>(drawn))));
}

} // namespace

routine_table team_setup_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_up_teams_for_screen), US_ROUTINE(set_byte_8013100B),  US_ROUTINE(spawn_team_switch_task),
        US_ROUTINE(func_802ADDB8_ovl_4729F0), US_ROUTINE(team_switch_pick), US_ROUTINE(team_switch_random),
    };
    return {section, table};
}

} // namespace us::screens::s44
