// Items 2 and 3 of the tactics screen: bit 0x40 of a slot's role byte in the work copy, flipped
// player by player (item 2) or for a whole line of the formation (item 3). A slot whose player
// has no flag shows the value 2 and is skipped by item 2; a line flip gives every slot of the
// line the opposite of its first flag-capable slot, those without a flag included.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "team_tactics.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/routine_table.hpp"

namespace us::screens::s33 {
namespace {

// Shows, moves over and flips one bit in the role bytes of the own team's slots. The up and down
// handlers move a cursor and keep the screen state in step with it; the left and right handlers
// read a slot's current value through player_flag_value and hand that same value to
// set_player_flag_from, which stores the opposite. For a line, toggle_line_flags finds the slot
// range from the formation and picks one value for the whole range. B parks the cursor on the back
// row, where A then leaves for the main menu.
constexpr uint8_t player_flag = 0x40, no_flag = 2, own_rows = 12, line_rows = 4;

// Gives 2 before the role byte is looked at, so a slot without a flag reads 2 whatever its bit
// 0x40 holds. Otherwise a role byte of 0x43 gives 1 and 0x03 gives 0.
uint32_t flag_value(const routine& r, uint8_t side, const global_array<uint8_t, ram::slots>& roles, uint8_t slot) {
    if (r.call<uint8_t>(engine::fn::get_formation_entry_byte5, side, slot) == 1) {
        return no_flag;
    }
    return (r.at(roles, slot) & player_flag) != 0 ? 1 : 0;
}

void player_flag_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_flag_value);
    const uint8_t slot = r.arg<uint8_t>();
    r.ret(flag_value(r, static_cast<uint8_t>(tactics_side(r)), ram::own_position_bytes, slot));
}

void opp_player_flag_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::opp_player_flag_value);
    const uint8_t slot = r.arg<uint8_t>();
    // The side and the role bytes must belong to the same team, so the opponent's side goes with
    // the opponent's bytes here, as the current side goes with the own bytes in player_flag_value.
    r.ret(flag_value(r, ram::opponent_side(rdram), ram::opp_position_bytes, slot));
}

uint32_t own_flag_value(const routine& r, uint8_t slot) { return r.call<uint32_t>(fn::player_flag_value, slot); }

int8_t own_formation(const routine& r) {
    return static_cast<int8_t>(r.view<team_record>(::us::ram::setup_team_record(r.rdram())).formation_index().get());
}
// Counts for the formation the own team has now, so slot ranges built from it follow a change of
// formation.
int32_t line_size(const routine& r, int8_t line) {
    return r.call<int32_t>(frontend::shared::fn::count_formation_line_slots, own_formation(r), line);
}

// Slot 0 first, then the slots of lines 1, 2 and 3 in turn.
void first_slot_of_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::first_slot_of_line);
    const int8_t line = r.arg<int8_t>();
    int32_t first = 1;
    for (int8_t l = 1; l < line; l++) {
        first += line_size(r, l);
    }
    r.ret(first);
}

// Value 0 sets the flag, 1 clears it, anything else leaves it.
void set_player_flag_from(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_player_flag_from);
    const auto [slot, value] = r.args<uint8_t, uint8_t>();
    // A reference into the work copy, so the assignments below write the role byte itself. The
    // value passed in is the slot's current one: 0 turns 0x03 into 0x43, 1 turns 0x43 back into
    // 0x03, and the other bits stay.
    const mem_ref<uint8_t> role = r.at(ram::own_position_bytes, slot);
    if (value == 0) {
        role = static_cast<uint8_t>(role | player_flag);
    } else if (value == 1) {
        role = static_cast<uint8_t>(role & ~player_flag);
    }
}

// Returns 1 when the line is refused and 0 otherwise; line_flag_side_handler chooses its sound by
// that. The caller has already ruled out the back row, since the line cursor indexes line_codes
// here.
void toggle_line_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::toggle_line_flags);
    const int8_t line = static_cast<int8_t>(r.at(ram::line_codes, ram::line_cursor(rdram)).get());
    const int32_t first = r.call<int32_t>(fn::first_slot_of_line, line);
    const int32_t end = first + line_size(r, line);
    if (end <= first) {
        // An empty line: decided by slot `first` alone, and nothing changes.
        r.ret(own_flag_value(r, static_cast<uint8_t>(first)) == no_flag ? 1u : 0u);
        return;
    }
    int32_t pick = -1;
    for (int32_t s = first; s < end && pick < 0; s++) {
        if (own_flag_value(r, static_cast<uint8_t>(s)) != no_flag) {
            pick = s;
        }
    }
    // No slot of the line can carry the flag, so nothing is written and the caller hears of a
    // refusal.
    if (pick < 0) {
        r.ret(1u);
        return;
    }
    // Read once before the loop, because the loop also rewrites slot `pick`, and a fresh read
    // after that would give the opposite value. With values 2, 1, 0, 0 in slots 5 to 8, pick is 6
    // and the value is 1, so the bit is cleared in all four.
    const uint32_t value = own_flag_value(r, static_cast<uint8_t>(pick));
    for (int32_t s = first; s < end; s++) {
        r.call(fn::set_player_flag_from, static_cast<uint8_t>(s), static_cast<uint8_t>(value));
    }
    r.ret(0u);
}

// A of items 2 and 3: from the back row back to the main menu.
template <const routine_id& Id>
void flags_a_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    if (team_screen_state(rdram) == state_back_row) {
        rows_back_to_main_menu(r);
    }
}

// Acts on an entry alone. Cursor and state change together, so that the A handler, which looks at
// the state, and the side handlers, which look at the cursor, agree on the back row.
template <const routine_id& Id, bool Lines>
void flags_b_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    if (team_screen_state(rdram) != state_entry) {
        return;
    }
    if (Lines) {
        ram::line_cursor(rdram) = line_back_row;
    } else {
        ram::row_cursor(rdram) = back_row;
    }
    team_screen_state(rdram) = state_back_row;
    r.call(frontend::fn::set_fe_flag_a, 0x0080u);
}

template <const routine_id& Id, bool Lines, uint8_t Direction>
void flags_vertical_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // The same bit makes panel_plate refill the large plates for the new cursor position while
    // item 2 is open.
    r.call(frontend::fn::set_fe_flag_a, 0x2000000u);
    const global<uint8_t>& cursor = Lines ? ram::line_cursor : ram::row_cursor;
    cursor(rdram) = Lines ? move_row_cursor(r, cursor(rdram), ram::line_grid, Direction, line_rows, "line cursor")
                          : move_row_cursor(r, cursor(rdram), ::us::ram::menu_grid.addr, Direction, own_rows,
                                            "row cursor");
    // Tests the state from before the move: any move off the back row enters the list, and a later
    // move that lands on the back row leaves it again. Bit 0x0080 marks both changes.
    if (team_screen_state(rdram) == state_back_row) {
        team_screen_state(rdram) = state_entry;
        r.call(frontend::fn::set_fe_flag_a, 0x0080u);
    } else if (cursor(rdram) == (Lines ? line_back_row : back_row)) {
        team_screen_state(rdram) = state_back_row;
        r.call(frontend::fn::set_fe_flag_a, 0x0080u);
    }
}

// Left and right flip alike; the animation bit they raise differs (0x04 left, 0x02 right).
template <const routine_id& Id, uint32_t Animation>
void player_flag_side_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint8_t row = ram::row_cursor(rdram);
    if (row == back_row) {
        return;
    }
    const uint32_t value = own_flag_value(r, row);
    // A slot without a flag is passed over with no sound, before the input is locked.
    if (value == no_flag) {
        return;
    }
    r.call(frontend::fn::request_sound_257);
    r.call(frontend::fn::lock_menu_input);
    r.call(fn::set_player_flag_from, row, static_cast<uint8_t>(value));
    // Bit 0x02 makes flag_flip_child choose the right-hand flip script; without it the left-hand
    // one runs.
    r.call(frontend::fn::set_fe_flag_a, Animation);
}

template <const routine_id& Id, uint32_t Animation>
void line_flag_side_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    if (ram::line_cursor(rdram) == line_back_row) {
        return;
    }
    // The flip has already been written when this returns 0; what follows is sound, input lock and
    // animation.
    if (r.call<uint32_t>(fn::toggle_line_flags) == 1) {
        r.call(frontend::fn::request_sound_337);
        return;
    }
    r.call(frontend::fn::request_sound_257);
    r.call(frontend::fn::lock_menu_input);
    r.call(frontend::fn::set_fe_flag_a, Animation);
}

} // namespace

// A handler template is instantiated once per routine id, and its extra arguments pick the cursor,
// the direction or the animation bit. The array is static, so it outlives the call.
routine_table team_tactics_flag_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(player_flag_value),
        US_ROUTINE(opp_player_flag_value),
        US_ROUTINE(first_slot_of_line),
        US_ROUTINE(set_player_flag_from),
        US_ROUTINE(toggle_line_flags),
        US_TEMPLATE_ROUTINE(player_flags_a_handler, flags_a_handler<fn::player_flags_a_handler>),
        US_TEMPLATE_ROUTINE(line_flags_a_handler, flags_a_handler<fn::line_flags_a_handler>),
        US_TEMPLATE_ROUTINE(player_flags_b_handler, flags_b_handler<fn::player_flags_b_handler, false>),
        US_TEMPLATE_ROUTINE(line_flags_b_handler, flags_b_handler<fn::line_flags_b_handler, true>),
        US_TEMPLATE_ROUTINE(player_flags_up_handler, flags_vertical_handler<fn::player_flags_up_handler, false, 0>),
        US_TEMPLATE_ROUTINE(player_flags_down_handler, flags_vertical_handler<fn::player_flags_down_handler, false, 1>),
        US_TEMPLATE_ROUTINE(line_flags_up_handler, flags_vertical_handler<fn::line_flags_up_handler, true, 0>),
        US_TEMPLATE_ROUTINE(line_flags_down_handler, flags_vertical_handler<fn::line_flags_down_handler, true, 1>),
        US_TEMPLATE_ROUTINE(player_flag_left_handler, player_flag_side_handler<fn::player_flag_left_handler, 0x0004>),
        US_TEMPLATE_ROUTINE(player_flag_right_handler, player_flag_side_handler<fn::player_flag_right_handler, 0x0002>),
        US_TEMPLATE_ROUTINE(line_flag_left_handler, line_flag_side_handler<fn::line_flag_left_handler, 0x0004>),
        US_TEMPLATE_ROUTINE(line_flag_right_handler, line_flag_side_handler<fn::line_flag_right_handler, 0x0002>),
    };
    return {section, table};
}

} // namespace us::screens::s33
