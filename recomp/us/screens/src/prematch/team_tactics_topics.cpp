// Items 4 and 5 of the tactics screen and its two toggles. Item 4 is a viewer: a list of four
// topics and the pages of the chosen one (turned by the shoulder buttons). Item 5 offers three
// resets of the work state behind a yes/no: all marking cleared, the player flags back to their
// defaults, or both. The toggles flip two per-side bytes at any time.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "prematch_flow.hpp"
#include "team_tactics.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/routine_table.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s33 {
namespace {

namespace shared = frontend::shared;

// Handles the button presses for items 4 and 5 and carries out the resets. Both items move between
// state_list and state_entry: for item 4 the second is a topic's page, for item 5 the yes/no
// question. Handlers change the shared state and cursors and raise flag bits, which the sprite
// steps read to redraw; they draw nothing themselves. The reset routines are reached through
// reset_a_handler by routine id, and the combined one simply calls the other two.
constexpr uint8_t last_topic = 3, player_flag = 0x40, declines = 1;
// A formation record is 66 bytes, that is 11 entries of 6 bytes, and the byte used here is at
// offset 4 of each entry.
constexpr uint32_t formation_bytes = 66, entry_bytes = 6, role_offset = 4;

void topics_a_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::topics_a_handler);
    r.call(frontend::fn::request_sound_256);
    if (team_screen_state(rdram) == state_list) {
        // The page is set to 0 before the state changes, so each topic opens on its first page and
        // a page number left from a longer topic is not carried over.
        ram::topic_page(rdram) = 0;
        team_screen_state(rdram) = state_entry;
    } else {
        // A second press closes the page, as B does, except that A requests a sound as well.
        team_screen_state(rdram) = state_list;
    }
    // Bit 0x0020 is the sprites' flag_a_topic; it is raised for both directions, and the steps
    // tell them apart by the state.
    r.call(frontend::fn::set_fe_flag_a, 0x0020u);
}

void topics_b_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::topics_b_handler);
    // From the list, B leaves item 4 for the main menu. From a page it goes back just one level
    // and raises the topic flag instead.
    if (team_screen_state(rdram) == state_list) {
        team_screen_list_open(rdram) = 0;
        team_screen_menu_active(rdram) = 1;
        team_screen_state(rdram) = state_menu;
        set_flags_b(r, {0x0001, 0x0100, 0x0400});
    } else {
        team_screen_state(rdram) = state_list;
        r.call(frontend::fn::set_fe_flag_a, 0x0020u);
    }
}

template <const routine_id& Id, bool Down>
void topics_vertical_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // The cursor is locked while a page is open, since the page image is looked up through it. No
    // sound is requested in that case.
    if (team_screen_state(rdram) != state_list) {
        return;
    }
    r.call(frontend::fn::request_sound_257);
    const uint8_t t = ram::topic_cursor(rdram);
    if (Down) {
        // Wraps around in both directions: down goes 2, 3, 0 and up goes 1, 0, 3. Using >= also
        // brings a value above 3 back to 0.
        ram::topic_cursor(rdram) = t >= last_topic ? 0 : static_cast<uint8_t>(t + 1);
    } else {
        ram::topic_cursor(rdram) = t == 0 ? last_topic : static_cast<uint8_t>(t - 1);
    }
}

void reset_a_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_a_handler);
    r.call(frontend::fn::request_sound_256);
    // Both values are read once at the start, so a press that opens the question cannot answer it
    // as well.
    const uint8_t state = team_screen_state(rdram), choice = reset_choice(rdram);
    // Choice 0 is the way out: it closes the list and restores the main menu's grid and state.
    if (state == state_list && choice == 0) {
        r.call(fn::load_tactics_main_grid);
        team_screen_list_open(rdram) = 0;
        team_screen_menu_active(rdram) = 1;
        team_screen_state(rdram) = state_menu;
        set_flags_b(r, {0x0001, 0x0200});
        const mem_span<uint8_t> locks = r.span<uint8_t>(frontend::ram::input_lock_bytes, prematch::sides);
        // Both sides' input is locked on the way out; release_input_locks_item5 clears the two
        // bytes again.
        locks[0] = 1;
        locks[1] = 1;
    } else if (state == state_list) {
        team_screen_state(rdram) = state_entry;
        // The question starts on the refusing answer, so pressing A twice in a row resets nothing.
        confirm_cursor(rdram) = declines;
    } else if (state == state_entry) {
        // Cursor 0 confirms. Any other value skips the reset, but both answers lead back to the
        // list with the choice unchanged.
        if (confirm_cursor(rdram) == 0) {
            if (choice == 1) {
                r.call(fn::clear_all_marking);
            } else if (choice == 2) {
                r.call(fn::reset_player_flags);
            } else if (choice == 3) {
                r.call(fn::reset_marking_and_flags);
            }
        }
        team_screen_state(rdram) = state_list;
    }
}

// In the question B backs out without resetting. In the list it moves the cursor to choice 0, and
// it then takes A to leave.
void reset_b_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_b_handler);
    if (team_screen_state(rdram) == state_entry) {
        team_screen_state(rdram) = state_list;
    } else if (team_screen_state(rdram) == state_list) {
        reset_choice(rdram) = 0;
    }
}

template <const routine_id& Id, uint8_t Direction>
void reset_choice_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Up and down work in the list, left and right in the question, so a press never moves both
    // cursors.
    if (team_screen_state(rdram) == state_list) {
        reset_choice(rdram) = r.call<uint8_t>(frontend::fn::move_menu_cursor, uint32_t{reset_choice(rdram)},
                                              ram::reset_grid, uint32_t{Direction});
    }
}

template <const routine_id& Id, uint8_t Direction>
void reset_confirm_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // The grid has to keep the cursor on the answers reset_a_handler knows: 0 confirms, everything
    // else declines.
    if (team_screen_state(rdram) == state_entry) {
        confirm_cursor(rdram) = r.call<uint8_t>(frontend::fn::move_menu_cursor, uint32_t{confirm_cursor(rdram)},
                                                shared::ram::menu_grid_851, uint32_t{Direction});
    }
}

void clear_all_marking(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_all_marking);
    // Starts at slot 0, unlike the flag reset below. Both arrays are cleared in the same pass,
    // because a marking is recorded in each of them and one must not outlast the other.
    for (uint32_t i = 0; i < ram::slots; i++) {
        r.at(ram::marking_target, i) = 0;
        r.at(ram::marking_inverse, i) = 0;
    }
    r.call(frontend::fn::set_fe_flag_a, 0x0001u);
}

// Slots 1-10 take the flag of the team's own set-up when the team plays its reference
// formation, else the formation's standard flag; the keeper's slot keeps its own.
void reset_player_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_player_flags);
    const team_record own = r.view<team_record>(::us::ram::setup_team_record(rdram));
    const uint32_t formation = own.formation_index();
    // Decides which table supplies the defaults: the team's own, indexed by team id, or the
    // standard one, indexed by formation. Formation 3 of the standard table begins at byte 198.
    const bool reference = formation == r.call<uint8_t>(shared::fn::get_current_team_formation);
    const uint32_t defaults = reference ? scene3d::ram::team_formations + formation_bytes * own.team_id()
                                        : scene3d::ram::standard_formations + formation_bytes * formation;
    const mem_span<uint8_t> table = r.span<uint8_t>(defaults, formation_bytes);
    // Slot 0 is left out. Slot 2 reads table byte 6 * 2 + 4 = 16, and slot 10 reads byte 64, still
    // inside the 66.
    for (uint32_t i = 1; i < ram::slots; i++) {
        const mem_ref<uint8_t> role = r.at(ram::own_position_bytes, i);
        // Replaces bit 0x40 and keeps the other seven: 0x45 with a table byte of 0x03 becomes
        // 0x05, while 0x05 with 0x43 becomes 0x45.
        role = static_cast<uint8_t>((role & ~player_flag) | (table[entry_bytes * i + role_offset] & player_flag));
    }
    r.call(frontend::fn::set_fe_flag_a, 0x0040u);
}

void reset_marking_and_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_marking_and_flags);
    // Each call raises its own flag bit, 0x0001 and 0x0040, so no further flag is needed here.
    r.call(fn::clear_all_marking);
    r.call(fn::reset_player_flags);
}

// Has no check on state or item, so the toggle works wherever the handler is called.
template <const routine_id& Id, uint32_t Toggles, uint32_t Trigger>
void tactics_toggle_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    prematch::toggle_side_byte(r, Toggles);
    // Set on every press, whichever way the byte was flipped; it is not cleared here.
    r.at(ram::toggle_triggers, Trigger) = 1;
}

} // namespace

// The direction numbers are fixed in this table: 0 up, 1 down, 2 left and 3 right, as passed on to
// move_menu_cursor.
routine_table team_tactics_topic_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(topics_a_handler),
        US_ROUTINE(topics_b_handler),
        US_TEMPLATE_ROUTINE(topics_up_handler, topics_vertical_handler<fn::topics_up_handler, false>),
        US_TEMPLATE_ROUTINE(topics_down_handler, topics_vertical_handler<fn::topics_down_handler, true>),
        US_TEMPLATE_ROUTINE(do_nothing_802b3010, no_effect<fn::do_nothing_802b3010>),
        US_TEMPLATE_ROUTINE(do_nothing_802b3160, no_effect<fn::do_nothing_802b3160>),
        US_ROUTINE(reset_a_handler),
        US_ROUTINE(reset_b_handler),
        US_TEMPLATE_ROUTINE(reset_up_handler, reset_choice_handler<fn::reset_up_handler, 0>),
        US_TEMPLATE_ROUTINE(reset_down_handler, reset_choice_handler<fn::reset_down_handler, 1>),
        US_TEMPLATE_ROUTINE(reset_left_handler, reset_confirm_handler<fn::reset_left_handler, 2>),
        US_TEMPLATE_ROUTINE(reset_right_handler, reset_confirm_handler<fn::reset_right_handler, 3>),
        US_ROUTINE(clear_all_marking),
        US_ROUTINE(reset_player_flags),
        US_ROUTINE(reset_marking_and_flags),
        // Toggle A's trigger is the second of the two trigger bytes, toggle B's the first.
        US_TEMPLATE_ROUTINE(tactics_toggle_a_handler,
                            tactics_toggle_handler<fn::tactics_toggle_a_handler, shared::ram::badge_pair_choices, 1>),
        US_TEMPLATE_ROUTINE(tactics_toggle_b_handler,
                            tactics_toggle_handler<fn::tactics_toggle_b_handler, shared::ram::state_script_choices, 0>),
    };
    return {section, table};
}

} // namespace us::screens::s33
