// The team choice screen: the teams of each entry chosen one entry after the other from pages of
// teams with rotating models. Entry queues two file lists, the set-up prepares the record, the
// models and the ratings, and the frame step hands one menu code a frame to the handler table:
// confirm (a single pick leaves at once, otherwise entry by entry into the entered-teams list or
// the competition's records until the last entry), back, the arrows, the pages, the random pick,
// the two undo handlers and the edit-kit toggle. Leaving keeps the page, its cursor and the
// entries' kit blocks for the next visit.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "team_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/competition.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s44 {
namespace {

// Works as a chain of steps in which each names the next: the file lists with their waits, the
// set-up, the models, then the frame step. The frame step clears spent state and passes buttons
// on; the handlers do the work by writing the shared team screen record, whose flags, view and
// entry the sprite routines read in their own steps. The entry counter says whose pick is open,
// and confirmed blocks a further pick until it is cleared. Kit blocks are edited in
// entry_kit_block and reach saved_squad_flags on leaving or on a confirm that does not go to the
// entered-teams list.
constexpr int16_t first_wait = 1, list_wait = 6;
constexpr uint8_t layer_scroll_and_effect = 3;
constexpr int8_t first_page_count = 16;
constexpr uint8_t free_entry = 255;
// The list covers offsets 0x25 to 0x45 of the competition block. The sprite routines read the same
// range through constants of their own, so both sets must change together.
constexpr uint32_t entered_list_bytes = 33, entered_list_offset = 0x25;
// Bits of the record's flags. The sprite routines test the same values and add 0x04 once an
// arrow's motion has started.
constexpr uint16_t arrow_a = 0x01, arrow_b = 0x02, grid_changed = 0x08, kit_shown = 0x10;
constexpr uint16_t switch_sound = 727;
constexpr int32_t sprite_blocks = 16;
constexpr uint8_t mode_single_4 = 4, mode_competition = 6, mode_single_7 = 7, mode_entries = 8, mode_short = 13;
constexpr int8_t short_mode_pages = 4;
constexpr uint8_t option_extra_page = 8;

team_screen screen(const routine& r) { return team_screen_of(r); }
competition_header header(const routine& r) { return r.at(::us::ram::competition_headers, 0); }
uint8_t mode(const routine& r) { return kernel::ram::match_mode(r.rdram()); }
// Widens with the sign first, so a negative entry becomes a huge index that a range check such as
// the one in entered catches.
uint32_t entry_of(const team_screen& s) { return static_cast<uint32_t>(int32_t{s.entry()}); }
// The entered-teams list of the competition header, 33 team id bytes (255 free).
mem_ref<uint8_t> entered(const routine& r, uint32_t i) {
    if (i >= entered_list_bytes) [[unlikely]] {
        r.fatal("entry %u lies past the entered-teams list\n", i);
    }
    return r.span<uint8_t>(::us::ram::competition_block + entered_list_offset, entered_list_bytes)[i];
}
bool is_entered(const routine& r, uint8_t team) {
    for (uint32_t i = 0; i < entered_list_bytes; i++) {
        if (entered(r, i) == team) {
            return true;
        }
    }
    return false;
}
// The list index counts through the whole team id list, not from the start of the page.
uint8_t team_under_cursor(const routine& r) {
    const int32_t i = screen(r).list_index();
    return r.span<uint8_t>(frontend::shared::ram::team_id_list + static_cast<uint32_t>(i), 1)[0];
}

void enter_team_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_team_screen);
    // An entry kind of 1 makes the model sprites take the near places and the near depth.
    screen(r).entry_kind() = 1;
    r.call(frontend::fn::wait_frames_then, fn::team_screen_queue_files_1, first_wait);
}

void team_screen_queue_files_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_screen_queue_files_1);
    r.call(frontend::fn::queue_frame_entry_1be488);
    r.call(frontend::fn::wait_frames_then, fn::team_screen_queue_files_2, list_wait);
}

void team_screen_queue_files_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_screen_queue_files_2);
    r.call(frontend::fn::queue_frame_entry_1be4b0);
    r.call(frontend::fn::wait_frames_then, fn::set_up_team_screen, list_wait);
}

void set_up_team_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_team_screen);
    // init_team_screen_state does not touch these two, so a new visit starts at the first entry,
    // with picking open, because of these lines.
    screen(r).entry() = 0;
    screen(r).confirmed() = 0;
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::team_screen_data);
    r.call(engine::fn::set_front_end_flag_08);
    r.view<game_state>(game_state_addr).scheduler_running() = 1;
    set_dpad_repeat(r);
    r.call(engine::fn::set_clip_window, 0, 70, 74, 218, 139);
    // The state comes before the objects and ratings, so that what they read from the record is
    // this visit's and not the last one's.
    r.call(fn::init_team_screen_state);
    r.call(fn::create_team_screen_objects);
    r.call(frontend::shared::fn::spawn_sprite_block_chain, sprite_blocks);
    r.call(fn::init_edit_team_kits);
    r.call(fn::disable_team_screen_extra_items);
    r.call(fn::team_screen_clear_rating_tables);
    r.call(fn::team_screen_prepare_ratings);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    r.call(frontend::fn::set_next_step, fn::set_up_team_screen_models);
}

void set_up_team_screen_models(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_team_screen_models);
    load_models_and_begin_entry(r, ram::team_screen_script, fn::run_team_screen_frame);
}

// A page kept from before that names no page ends here, naming the routine.
void init_team_screen_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_team_screen_state);
    const team_screen s = screen(r);
    frontend::shared::ram::screen_layer_flags(rdram) = layer_scroll_and_effect;
    s.side_flag() = 0;
    s.page() = 0;
    s.flags() = 0;
    s.arrow_mode() = 0;
    s.view() = 0;
    s.switch_active() = 0;
    s.page_count() = first_page_count;
    s.list_index() = 0;
    // Copied before the pak result goes into saved_squad_flags 0 further down; the other way
    // round, the first entry would start with that result as its kit block.
    for (uint32_t e = 0; e < ram::entry_kit_block.count; e++) {
        r.at(ram::entry_kit_block, e) = r.at(frontend::ram::saved_squad_flags, e);
    }
    for (uint32_t p = 0; p < team_screen::pages; p++) {
        s.grid_cursor(p) = 0;
    }
    for (uint32_t c = 0; c < team_screen::entries; c++) {
        s.title_kind(c) = 0;
        for (uint32_t k = 0; k < 2; k++) {
            s.title_0(c, k) = 0;
            s.title_1(c, k) = 0;
            s.kit_1_image(c, k) = 0;
            s.kit_1_palette(c, k) = 0;
            s.kit_0_image(c, k) = 0;
            s.kit_0_palette(c, k) = 0;
        }
    }
    // Entries picked on an earlier visit are dropped here, so the duplicate test starts with an
    // empty list.
    for (uint32_t i = 0; i < entered_list_bytes; i++) {
        entered(r, i) = free_entry;
    }
    int8_t page = static_cast<int8_t>(ram::kept_team_page(rdram).get());
    int8_t cursor = static_cast<int8_t>(ram::kept_team_cursor(rdram).get());
    // The short mode has pages 0 to 3. A page kept from a longer mode, say 7, goes back to page 0,
    // and its cursor goes with it because it belonged to the other page.
    if (mode(r) == mode_short && page >= short_mode_pages) {
        page = 0;
        cursor = 0;
    }
    s.page() = page;
    // Comes after the loop that zeroes the cursors, so the kept page alone starts away from its
    // first place.
    s.grid_cursor(static_cast<uint32_t>(int32_t{page})) = cursor;
    const int32_t status = r.call<int32_t>(frontend::shared::fn::get_pak_status_for_menu, uint8_t{0});
    // Status 0 and 5 both count as usable and give 1; any other status gives 0.
    const uint8_t ok = status == 0 || status == 5 ? 1 : 0;
    s.pak_ok() = ok;
    r.at(frontend::ram::saved_squad_flags, 0) = ok;
    // When the test gives 0, the second side takes the first side's port, so one controller serves
    // both.
    if (r.call<int32_t>(engine::fn::test_byte_above_3_not_8, ::us::ram::match_control_mode(rdram).get()) == 0) {
        const mem_span<uint8_t> ports = r.span<uint8_t>(::us::ram::side_ports, 2);
        ports[1] = ports[0];
    }
}

// The order matters: spent flags go first, then the buttons are read, so what a handler sets in
// this frame stays for the sprite steps and is not wiped at once.
void run_team_screen_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_team_screen_frame);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    const team_screen s = screen(r);
    // Once kit_shown is set, the whole byte is cleared, arrow and grid bits included. That opens
    // the way for the next arrow press, which is taken only when flags is 0.
    if ((s.flags() & kit_shown) != 0) {
        s.flags() = 0;
    }
    if (s.arrow_mode() != 0) {
        s.arrow_mode() = 0;
    }
    // Handlers read the side from here; team_screen_start_switch hands it to the task it spawns.
    frontend::ram::current_side(rdram) = 0;
    // While a switch is active no buttons are read at all, so the entry, page and cursor cannot be
    // changed from here during it.
    if (s.switch_active() == 0) {
        const uint8_t controller = r.span<uint8_t>(::us::ram::side_ports, 1)[0];
        const uint16_t buttons = r.at(::us::ram::input_repeat_records, controller).pressed();
        dispatch_menu_input(r, task, object, ram::team_screen_handlers, buttons);
    }
}

void leave_team_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::leave_team_screen);
    const team_screen s = screen(r);
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
    ram::kept_team_page(rdram) = static_cast<uint8_t>(s.page().get());
    ram::kept_team_side_flag(rdram) = s.side_flag();
    ram::kept_team_cursor(rdram) = static_cast<uint8_t>(s.grid_cursor(static_cast<uint32_t>(int32_t{s.page()})).get());
    // Also replaces the pak result that the set-up left in saved_squad_flags 0 with the first
    // entry's own block.
    for (uint32_t e = 0; e < ram::entry_kit_block.count; e++) {
        r.at(frontend::ram::saved_squad_flags, e) = r.at(ram::entry_kit_block, e);
    }
}

// An entry past the eight kit blocks, past the entered-teams list, or a participant naming no
// team record ends here, naming the routine.
void confirm_team_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::confirm_team_screen);
    const team_screen s = screen(r);
    // Stops a second press from counting while a pick is still being shown or the screen is
    // already leaving.
    if (s.confirmed() != 0) {
        return;
    }
    const competition_header h = header(r);
    const uint8_t m = mode(r);
    const uint8_t selector = h.team_list_preset();
    const uint8_t team = team_under_cursor(r);
    // A team already in the list is refused with the other sound and nothing changes. With
    // selector 0 there is no list to compare with, so the test is skipped.
    if (m == mode_competition && selector != 0 && is_entered(r, team)) {
        r.call(frontend::fn::request_sound_337);
        return;
    }
    r.call(frontend::fn::request_sound_256);
    const uint32_t e = entry_of(s);
    const bool single = m == mode_single_4 || m == mode_single_7 || m == mode_short || (m == mode_competition && selector == 0);
    if (single) {
        r.call(fn::set_up_teams_for_screen);
        // Written after set_up_teams_for_screen, so the picked team is what remains in record 0
        // whatever that call puts there.
        r.at(::us::ram::team_records, 0).team_id() = team;
        r.at(frontend::ram::saved_squad_flags, e) = r.at(ram::entry_kit_block, e);
        r.call(engine::fn::begin_screen_exit, uint8_t{1});
        return;
    }
    s.confirmed() = 1;
    // Two places can take the pick. With the list, the slot number is the entry itself; otherwise
    // the participant's id chooses the competition team record, and the kit block is saved with
    // it.
    const bool listed = m != mode_entries && selector == 1;
    if (listed) {
        entered(r, e) = team;
    } else {
        const int8_t record = r.at(::us::ram::participant_records, e).id();
        r.at(::us::ram::competition_team_records, static_cast<uint32_t>(int32_t{record})).team_id() = team;
        const uint8_t block = r.at(ram::entry_kit_block, e);
        r.at(frontend::ram::saved_squad_flags, e) = block;
        h.saved_squad(e) = block;
    }
    // With a team count of 4, entries 0 to 2 move on and entry 3 leaves the screen. On that last
    // entry confirmed stays 1, so presses during the exit do nothing.
    const int32_t last = int32_t{h.team_count()} - 1;
    if (static_cast<int32_t>(e) == last) {
        r.call(fn::set_up_teams_for_screen);
        if (listed) {
            // The match side gets the first team of the list, not the one just picked.
            r.at(::us::ram::team_records, 0).team_id() = entered(r, 0);
        }
        r.call(engine::fn::begin_screen_exit, uint8_t{1});
    } else if (static_cast<int32_t>(e) < last) {
        s.entry() = static_cast<int8_t>(e + 1);
        // In mode 8 confirmed stays 1 on purpose of the badge: its step starts the pulse on seeing
        // it, and the end of the pulse clears it. Other modes have no pulse, so the next pick
        // opens at once.
        if (m != mode_entries) {
            s.confirmed() = 0;
        }
    }
}

void cancel_team_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cancel_team_screen);
    // Saves the page, cursor and kit blocks while the record still holds them, before the objects
    // are given up and the exit begins with 0 where a confirm passes 1.
    r.call(fn::leave_team_screen);
    for (uint32_t i = 0; i < 3; i++) {
        r.call(engine::fn::add_to_slot_table, screen(r).object(i).get());
    }
    r.call(engine::fn::begin_screen_exit, uint8_t{0});
}

// Bit tells the arrow sprite which motion script to start, and Mode (2 or 3) goes into arrow_mode,
// which the next frame step clears. The two are tested apart: a press during a running motion
// leaves flags alone but can still set arrow_mode.
template <const routine_id& Id, uint16_t Bit, uint16_t Mode>
void team_screen_arrow(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const team_screen s = screen(r);
    if (s.switch_active() != 0 || s.view() != 0) {
        return;
    }
    const mem_ref<uint8_t> lock{rdram, frontend::ram::input_lock_bytes};
    if (s.flags() == 0) {
        s.flags() |= Bit;
        lock = 1;
    }
    if (s.arrow_mode() == 0) {
        s.arrow_mode() = Mode;
        lock = 1;
    }
}

// Gives the highest page index, not a count: 10 means eleven pages, 9 ten and 3 four.
int8_t last_page(const routine& r) {
    const uint8_t m = mode(r);
    if (m == mode_single_4 && (frontend::ram::option_unlock_bits(r.rdram()) == option_extra_page ||
                               gfx2d::ram::button_code_2_flag(r.rdram()) == 1)) {
        return 10;
    }
    return m == mode_short ? 3 : 9;
}

template <const routine_id& Id, int Step>
void team_screen_page_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const team_screen s = screen(r);
    if (s.view() != 0) {
        return;
    }
    // Makes the kit sprites load again for the new page. The cursor is not touched, as each page
    // keeps its own.
    s.flags() |= grid_changed;
    r.call(frontend::fn::request_sound_257);
    const int8_t last = last_page(r);
    const int8_t p = s.page();
    // Wraps at both ends: with a last page of 9, back from 0 gives 9 and next from 9 gives 0.
    if (Step < 0) {
        s.page() = p <= 0 ? last : static_cast<int8_t>(p - 1);
    } else {
        s.page() = p >= last ? int8_t{0} : static_cast<int8_t>(p + 1);
    }
}

void team_screen_start_switch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_screen_start_switch);
    const team_screen s = screen(r);
    if (s.view() != 0) {
        return;
    }
    r.call(sound::fn::request_sound, switch_sound);
    r.call(fn::spawn_team_switch_task, frontend::ram::current_side(rdram).get());
    // From the next frame step on, this shuts off menu input and makes the model step return
    // early.
    s.switch_active() = 1;
}

template <const routine_id& Id>
void team_screen_undo_pick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const team_screen s = screen(r);
    const uint8_t m = mode(r);
    if (m == mode_entries) {
        if (s.entry() == 0) {
            r.call(frontend::fn::request_sound_337);
        } else {
            s.entry() = static_cast<int8_t>(s.entry() - 1);
        }
    }
    if (m == mode_competition && header(r).team_list_preset() == 1) {
        if (s.entry() == 0) {
            r.call(frontend::fn::request_sound_337);
        } else {
            // The entry goes back first, so the slot that is freed is the one of the pick being
            // undone: from entry 3 it becomes 2 and slot 2 turns to 255, which lets that team be
            // chosen again.
            s.entry() = static_cast<int8_t>(s.entry() - 1);
            entered(r, entry_of(s)) = free_entry;
        }
    }
}

void team_screen_toggle_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_screen_toggle_entry);
    const team_screen s = screen(r);
    if (s.view() != 0) {
        return;
    }
    r.call(frontend::fn::request_sound_257);
    s.flags() |= grid_changed;
    const mem_ref<uint8_t> block = r.at(ram::entry_kit_block, entry_of(s));
    // Any value other than 0 turns to 0, so the block holds just 0 or 1 after a toggle.
    block = block == 0 ? 1 : 0;
}

} // namespace

// Template handlers are opened with the id given as their argument, so the id in a row's instance
// must match the row's own name.
routine_table team_choice_screen_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(enter_team_screen),
        US_ROUTINE(team_screen_queue_files_1),
        US_ROUTINE(team_screen_queue_files_2),
        US_ROUTINE(set_up_team_screen),
        US_ROUTINE(set_up_team_screen_models),
        US_ROUTINE(run_team_screen_frame),
        US_ROUTINE(confirm_team_screen),
        US_ROUTINE(cancel_team_screen),
        US_TEMPLATE_ROUTINE(team_screen_null_handler_1, no_effect<fn::team_screen_null_handler_1>),
        US_TEMPLATE_ROUTINE(team_screen_null_handler_2, no_effect<fn::team_screen_null_handler_2>),
        US_TEMPLATE_ROUTINE(team_screen_arrow_a, team_screen_arrow<fn::team_screen_arrow_a, arrow_a, 2>),
        US_TEMPLATE_ROUTINE(team_screen_arrow_b, team_screen_arrow<fn::team_screen_arrow_b, arrow_b, 3>),
        US_TEMPLATE_ROUTINE(team_screen_page_back, team_screen_page_move<fn::team_screen_page_back, -1>),
        US_TEMPLATE_ROUTINE(team_screen_page_next, team_screen_page_move<fn::team_screen_page_next, 1>),
        US_ROUTINE(team_screen_start_switch),
        US_TEMPLATE_ROUTINE(team_screen_undo_pick_a, team_screen_undo_pick<fn::team_screen_undo_pick_a>),
        US_TEMPLATE_ROUTINE(team_screen_undo_pick_b, team_screen_undo_pick<fn::team_screen_undo_pick_b>),
        US_ROUTINE(team_screen_toggle_entry),
        US_TEMPLATE_ROUTINE(team_screen_null_handler_3, no_effect<fn::team_screen_null_handler_3>),
        US_TEMPLATE_ROUTINE(team_screen_null_handler_4, no_effect<fn::team_screen_null_handler_4>),
        US_ROUTINE(init_team_screen_state),
        US_ROUTINE(leave_team_screen),
    };
    return {section, table};
}

} // namespace us::screens::s44
