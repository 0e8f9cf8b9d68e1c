// Item 1 of the tactics screen: each own line-up slot may be given one opponent slot to mark.
// The row cursor picks an own slot, A on it switches to the opponent team, A on an opponent pairs
// the two and, after a 16-frame pause with the input locked, returns to the own team. The
// shoulder buttons look at the other team without assigning (and turn item 4's pages); further
// buttons clear an assignment and cycle what the player plates show.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "prematch_flow.hpp"
#include "team_tactics.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/routine_table.hpp"

namespace us::screens::s33 {
namespace {

// Pairs own slots with opponent slots through two tables that mirror each other: marking_target
// gives the opponent slot for an own slot, marking_inverse the own slot for an opponent slot. The
// first A opens the opponent's list, the second writes the pair and schedules marking_resume_step,
// which returns to the own list. The screen state, the view byte and the busy bits move together,
// and the busy bits keep a mere look at the opponent apart from choosing one. Code that changes a
// pair has to update both tables.
constexpr uint8_t choosing_opponent = 0x01, looking_at_opponent = 0x02;
constexpr uint8_t own_rows = 12, opponent_rows = 11, topics_item = 4;
constexpr int16_t assign_pause_frames = 16;

bool busy(const routine& r, uint8_t bit) { return (ram::marking_busy(r.rdram()) & bit) != 0; }
// Adds a bit and leaves the other as it is.
void set_busy(const routine& r, uint8_t bit) { ram::marking_busy(r.rdram()) = ram::marking_busy(r.rdram()) | bit; }
// View 0 is the own team. The byte is toggled, not set, so a path that switches to the opponent
// needs exactly one flip on its way back.
void flip_view(const routine& r) { ram::marking_view(r.rdram()) = ram::marking_view(r.rdram()) == 0 ? 1 : 0; }
bool view_is_own(const routine& r) { return r.call<uint32_t>(fn::marking_view_is_own) == 1; }
bool slot_available(const routine& r, uint8_t side, uint8_t slot) {
    return r.call<uint32_t>(engine::fn::test_player_attr7_chain, side, slot) == 1;
}

void marking_a_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::marking_a_handler);
    // A look through the shoulder buttons also sits in state_opponent with the opponent's view, so
    // without this test A would write a pair during it.
    if (busy(r, looking_at_opponent)) {
        return;
    }
    switch (team_screen_state(rdram)) {
    case state_back_row:
        rows_back_to_main_menu(r);
        break;
    case state_entry:
        // An own slot that fails the test gets the refusal sound, and the state, grid and view
        // stay as they were.
        if (!slot_available(r, static_cast<uint8_t>(tactics_side(r)), ram::row_cursor(rdram))) {
            r.call(frontend::fn::request_sound_337);
            break;
        }
        r.call(frontend::fn::request_sound_256);
        r.call(fn::load_tactics_opponent_grid);
        // Starts on slot 1, because a 0 in marking_target reads as no target.
        ram::opponent_row_cursor(rdram) = 1;
        team_screen_state(rdram) = state_opponent;
        set_busy(r, choosing_opponent);
        flip_view(r);
        set_flags_b(r, {0x0008, 0x0004});
        break;
    case state_opponent:
        if (view_is_own(r)) {
            break;
        }
        if (!slot_available(r, ram::opponent_side(rdram), ram::opponent_row_cursor(rdram))) {
            r.call(frontend::fn::request_sound_337);
            break;
        }
        r.call(frontend::fn::request_sound_256);
        // The state stays state_opponent until marking_resume_step runs, so the input is locked
        // first to keep a second A from assigning again during the pause.
        r.call(frontend::fn::lock_menu_input);
        r.call(fn::assign_marking_target);
        // The grid goes back to the own rows now; the view and the state follow in
        // marking_resume_step.
        r.call(fn::load_tactics_row_grid);
        r.call(frontend::fn::set_fe_flag_a, 0x0001u);
        r.call(frontend::fn::wait_frames_then, fn::marking_resume_step, assign_pause_frames);
        break;
    default:
        break;
    }
}

// Undoes the view flip of the first A press and hands the frames back to tactics_frame_step. The
// row cursor was not touched, so it still stands on the own slot just paired.
void marking_resume_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::marking_resume_step);
    flip_view(r);
    team_screen_state(rdram) = state_entry;
    r.call(frontend::fn::set_fe_flag_b, 0x0800u);
    r.call(frontend::fn::set_next_step, fn::tactics_frame_step);
}

// The own slot r marks the opponent slot t: whoever marked t loses it, and r's old target is
// free again. The inverse's 0 stands both for "nobody" and for slot 0, so the slot it names
// loses its target only when that target is t: an unmarked t leaves slot 0's assignment alone.
void assign_marking_target(uint8_t* rdram, recomp_context* ctx) {
    // Suppose slot 5 marks 7, slot 3 marks 2, and slot 3 now takes 7. Slot 5's target becomes 0,
    // slot 3's becomes 7, the inverse of 2 becomes 0 and the inverse of 7 becomes 3.
    const routine r(rdram, ctx, fn::assign_marking_target);
    const uint8_t row = ram::row_cursor(rdram), target = ram::opponent_row_cursor(rdram);
    const mem_ref<uint8_t> previous = r.at(ram::marking_target, r.at(ram::marking_inverse, target).get());
    if (previous == target) {
        previous = 0;
    }
    // Read after the clearing above and before the overwrite below. If the row already marked this
    // target, the clearing has just emptied it, so `old` is 0 and the same pair is simply written
    // again.
    const uint8_t old = r.at(ram::marking_target, row);
    r.at(ram::marking_target, row) = target;
    r.at(ram::marking_inverse, old) = 0;
    r.at(ram::marking_inverse, target) = row;
}

void marking_b_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::marking_b_handler);
    // A look must end through the shoulder buttons, which bring back the saved state; B would go
    // to the entry state even if the look began on the back row.
    if (busy(r, looking_at_opponent)) {
        return;
    }
    if (team_screen_state(rdram) == state_entry) {
        ram::row_cursor(rdram) = back_row;
        team_screen_state(rdram) = state_back_row;
        r.call(frontend::fn::set_fe_flag_a, 0x0080u);
    } else if (team_screen_state(rdram) == state_opponent) {
        // Cancels the choice without touching either table: the own grid, state and view return at
        // once, with no pause.
        r.call(fn::load_tactics_row_grid);
        team_screen_state(rdram) = state_entry;
        flip_view(r);
        r.call(frontend::fn::set_fe_flag_b, 0x0800u);
    }
}

// Moves the cursor of the list in use. Both cursors stand still during a look at the other team,
// so the return finds them unchanged.
template <const routine_id& Id, uint8_t Direction>
void marking_vertical_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    if (busy(r, looking_at_opponent)) {
        return;
    }
    const auto move_row = [&r] {
        ram::row_cursor(r.rdram()) =
            move_row_cursor(r, ram::row_cursor(r.rdram()), ram::row_grid, Direction, own_rows, "row cursor");
    };
    switch (team_screen_state(rdram)) {
    case state_back_row:
        // Two bits in one call: 0x2000000 for the moved cursor and 0x80 for the change between
        // back row and entry.
        r.call(frontend::fn::set_fe_flag_a, 0x2000080u);
        move_row();
        team_screen_state(rdram) = state_entry;
        break;
    case state_entry:
        r.call(frontend::fn::set_fe_flag_a, 0x2000000u);
        move_row();
        if (ram::row_cursor(rdram) == back_row) {
            team_screen_state(rdram) = state_back_row;
            r.call(frontend::fn::set_fe_flag_a, 0x0080u);
        }
        break;
    case state_opponent:
        r.call(frontend::fn::set_fe_flag_a, 0x2000000u);
        // The opponent's list has 11 rows, 0 to 10, and no back row, so a move here does not
        // change the state.
        ram::opponent_row_cursor(rdram) = move_row_cursor(r, ram::opponent_row_cursor(rdram), ram::opponent_grid,
                                                          Direction, opponent_rows, "opponent row cursor");
        break;
    default:
        break;
    }
}

// The shoulder buttons: in item 1 a look at the other team (the state kept to come back to), in
// item 4's open topic the previous or next page, with wrap. Neither while an opponent is chosen.
template <const routine_id& Id, bool Next>
void tactics_page_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Choosing an opponent ends through A or B; a shoulder press in between would flip the view
    // while the choice was still open.
    if (busy(r, choosing_opponent)) {
        return;
    }
    const uint8_t state = team_screen_state(rdram);
    if (team_screen_item(rdram) == 1) {
        if (state == state_back_row || state == state_entry) {
            r.call(frontend::fn::request_sound_258);
            flip_view(r);
            // Keeps whether the look began on the back row or on an entry, before the state is
            // overwritten.
            ram::marking_saved_state(rdram) = state;
            team_screen_state(rdram) = state_opponent;
            set_flags_b(r, {0x0008, 0x0004});
            set_busy(r, looking_at_opponent);
            // This is the bit the plate steps test to tell a look from a choice: the own plate
            // then runs its view scripts and the opponent's plate starts no slide.
            r.call(frontend::fn::set_fe_flag_a, 0x0010u);
        } else if (state == state_opponent) {
            r.call(frontend::fn::request_sound_258);
            flip_view(r);
            const uint8_t saved = ram::marking_saved_state(rdram);
            // Accepts just the two states a look can start from; with another value in the byte
            // the state is left alone.
            if (saved == state_back_row || saved == state_entry) {
                team_screen_state(rdram) = saved;
            }
            r.call(frontend::fn::set_fe_flag_b, 0x0800u);
            r.call(frontend::fn::set_fe_flag_a, 0x0010u);
        }
    }
    if (team_screen_item(rdram) == topics_item && state == state_entry) {
        r.call(frontend::fn::request_sound_258);
        // The page count is a byte at the open topic's index. With 3 pages, next goes 0, 1, 2, 0
        // and previous goes from 0 to 2.
        const int32_t pages = r.span<uint8_t>(ram::topic_page_counts(rdram) + ram::topic_cursor(rdram), 1)[0];
        const int32_t page = static_cast<int8_t>(ram::topic_page(rdram).get());
        int32_t to = 0;
        if (Next) {
            to = page < pages - 1 ? page + 1 : 0;
        } else {
            to = page <= 0 ? pages - 1 : page - 1;
        }
        ram::topic_page(rdram) = static_cast<uint8_t>(to);
    }
}

void marking_clear_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::marking_clear_handler);
    // The row cursor names an own slot, so clearing needs the own list on screen with an entry
    // under the cursor.
    if (team_screen_item(rdram) != 1 || team_screen_state(rdram) != state_entry || !view_is_own(r)) {
        return;
    }
    if (r.at(ram::marking_target, ram::row_cursor(rdram)) == 0) {
        r.call(frontend::fn::request_sound_337);
        return;
    }
    r.call(frontend::fn::request_sound_256);
    r.call(fn::clear_marking_of_row);
    r.call(frontend::fn::set_fe_flag_a, 0x0001u);
}

// Takes the target out before the row is zeroed, since it names the inverse entry to clear. For
// row 3 marking 7, the target of 3 and the inverse of 7 both become 0.
void clear_marking_of_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_marking_of_row);
    const uint8_t row = ram::row_cursor(rdram);
    const uint8_t target = r.at(ram::marking_target, row);
    r.at(ram::marking_target, row) = 0;
    r.at(ram::marking_inverse, target) = 0;
}

void tactics_display_mode_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_display_mode_handler);
    const uint8_t item = team_screen_item(rdram), state = team_screen_state(rdram);
    // Works on entries of items 1 and 2, and in item 1's opponent list; the back row is left out.
    if ((item == 1 || item == 2) && (state == state_entry || state == state_opponent)) {
        prematch::cycle_view(r);
    }
}

void marking_view_is_own(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::marking_view_is_own);
    r.ret(ram::marking_view(rdram) == 0 ? 1u : 0u);
}

} // namespace

routine_table team_tactics_marking_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(marking_a_handler),
        US_ROUTINE(marking_resume_step),
        US_ROUTINE(marking_b_handler),
        US_TEMPLATE_ROUTINE(marking_up_handler, marking_vertical_handler<fn::marking_up_handler, 0>),
        US_TEMPLATE_ROUTINE(marking_down_handler, marking_vertical_handler<fn::marking_down_handler, 1>),
        US_TEMPLATE_ROUTINE(do_nothing_802b2d48, no_effect<fn::do_nothing_802b2d48>),
        US_TEMPLATE_ROUTINE(do_nothing_802b3080, no_effect<fn::do_nothing_802b3080>),
        US_TEMPLATE_ROUTINE(tactics_prev_handler, tactics_page_handler<fn::tactics_prev_handler, false>),
        US_TEMPLATE_ROUTINE(tactics_next_handler, tactics_page_handler<fn::tactics_next_handler, true>),
        US_TEMPLATE_ROUTINE(do_nothing_802b34f4, no_effect<fn::do_nothing_802b34f4>),
        US_ROUTINE(marking_clear_handler),
        US_ROUTINE(clear_marking_of_row),
        US_ROUTINE(tactics_display_mode_handler),
        US_TEMPLATE_ROUTINE(do_nothing_802b36f0, no_effect<fn::do_nothing_802b36f0>),
        US_ROUTINE(marking_view_is_own),
        US_ROUTINE(assign_marking_target),
    };
    return {section, table};
}

} // namespace us::screens::s33
