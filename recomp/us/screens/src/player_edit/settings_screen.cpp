// The settings screen, the entry screen of scene group R: two pages of settings side by side,
// each ending in an exit item. Controller 1 moves a cursor over the page shown, changes the value
// under it and turns the pages; controller 2 edits three on/off options of its own on page 0.
// The main entry leaves on confirm or back at once; the other starts on the exit items and
// leaves only from them.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "settings_grid.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s27 {
namespace {

constexpr int16_t entry_wait = 6;
constexpr int16_t entry_effect_frames = 40;
constexpr uint8_t layers_3_4_scroll = 3;
constexpr uint32_t sprite_blocks = 16;
constexpr uint32_t queued_list_mark = 0x10000;
constexpr uint32_t team_match_flag = 0x10000000;
constexpr uint16_t page_sound = 258;

// The style doubles as the index of the colour scheme in settings_grid.hpp, so a further value
// needs a scheme of its own as well as a way out in settings_confirm and settings_back.
constexpr uint8_t style_exit_items = 0;
constexpr uint8_t style_main = 1;

// Cursor positions, not cells: on page 1 controller 1 runs over 0 to 5 only, although the page has
// nine cells in the grid.
constexpr int32_t page_items[pages] = {9, 6};
// Controller 2's options are cells (1, 5 + k).
constexpr uint32_t second_options = 3;
constexpr uint32_t second_first_item = 5;
// Bits 5, 6 and 7 of page 1's lock mask, one for each of controller 2's options.
constexpr uint8_t second_all_locked = 0xE0;

namespace buttons {
constexpr uint16_t up = 0x0800;
constexpr uint16_t down = 0x0400;
constexpr uint16_t left = 0x0200;
constexpr uint16_t right = 0x0100;
} // namespace buttons

bool exit_items_style(const routine& r) { return ram::settings_entry_style(r.rdram()) == style_exit_items; }
int32_t exit_item_of(const routine& r, uint32_t page) { return r.at(ram::settings_exit_items, page); }
// The mask has eight bits, so item 8 always reads as unlocked. Only the exit test in search_cursor
// keeps the cursor from resting there.
bool locked(const routine& r, uint32_t page, int32_t item) {
    return (r.at(ram::settings_lock_masks, page) & (1u << (item & 0x1F))) != 0;
}
// Any nonzero page byte counts as page 1, which keeps the result a valid index into the two-entry
// arrays.
uint32_t shown_page(const routine& r) { return ram::settings_page(r.rdram()) == 0 ? 0 : 1; }

void enter(const routine& r, uint8_t style) {
    r.call(s48::fn::queue_file_lists_0_5_6);
    // Stored before the wait is started, because the setup that follows it reads the style to
    // place the cursors, and confirm, back and the cursor search read it for as long as the screen
    // runs.
    ram::settings_entry_style(r.rdram()) = style;
    r.call(frontend::fn::wait_frames_then, fn::setup_settings_screen, entry_wait);
}

void enter_settings_screen(uint8_t* rdram, recomp_context* ctx) {
    enter(routine(rdram, ctx, fn::enter_settings_screen), style_main);
}

void enter_settings_screen_with_exit_items(uint8_t* rdram, recomp_context* ctx) {
    enter(routine(rdram, ctx, fn::enter_settings_screen_with_exit_items), style_exit_items);
}

void setup_settings_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_settings_screen);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::settings_screen_data);
    r.call(frontend::shared::fn::spawn_sprite_block_chain, sprite_blocks);
    r.call(engine::fn::set_front_end_flag_08);
    set_dpad_repeat(r);
    r.call(engine::fn::clear_byte_8013087f_if_equal);
    // Fills the grid, the masks and the cursors before the sprite task is created, so that the
    // task finds this visit's values and not those left by the last one.
    r.call(fn::init_settings_screen_state);
    r.call(frontend::fn::create_sprite_task, ram::settings_sprite_graphic);
    mem_ref<uint32_t> groups = kernel::ram::scene_group_word(rdram);
    // Clears this one bit and keeps the rest of the scene group word.
    groups = groups & ~queued_list_mark;
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    r.call(engine::fn::finish_screen_entry_effect);
    // Hands over to step_settings_screen, which does the work of the screen from here on.
    r.call(engine::fn::begin_screen_entry, fn::step_settings_screen, entry_effect_frames);
}

// Steps the page's cursor by `step` until it names an item it may rest on; with none on the
// page it stays where it was after one round.
void search_cursor(const routine& r, uint32_t page, int32_t step, bool stop_on_exit) {
    mem_ref<int8_t> cursor = r.at(ram::settings_item_cursor, page);
    const int32_t count = page_items[page];
    const int32_t exit = exit_item_of(r, page);
    int32_t item = cursor;
    for (int32_t k = 0; k < count; k++) {
        // Adding count keeps the operand from going negative: from item 0 with step -1 on page 0
        // it is 0 - 1 + 9 = 8, the last item. The last round comes back to the starting item, so
        // that one is tested too, after all the others.
        item = r.rem(item + step + count, count);
        const bool is_exit = item == exit;
        // The exit item is decided by stop_on_exit alone, whatever its lock bit says. With page 0
        // locks 0x7D, a forward search from 8 passes item 0 (bit 0 set) and rests on item 1.
        if ((!is_exit && !locked(r, page, item)) || (stop_on_exit && is_exit)) {
            cursor = static_cast<int8_t>(item);
            return;
        }
    }
}

void init_settings_screen_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_settings_screen_state);
    frontend::shared::ram::screen_layer_flags(rdram) = layers_3_4_scroll;
    for (uint32_t side = 0; side < sides; side++) {
        mem_ref<uint32_t> flags = r.at(::us::ram::team_records, side).flags_ea4();
        flags = flags & ~team_match_flag;
    }
    // The order matters: the next call writes the mode's fixed values over the loaded grid and
    // builds the lock masks, which the cursor searches below depend on. Loading afterwards would
    // undo the fixed values.
    r.call(fn::load_settings_grid, ::us::ram::settings_block);
    r.call(fn::func_802A76AC_ovl_3B7DB0, kernel::ram::match_mode(rdram).get());
    // Both cursors start on the last position of their page, so the forward search below wraps and
    // tries item 0 first. The exit items style skips the search and keeps these positions.
    r.at(ram::settings_item_cursor, 0) = 8;
    r.at(ram::settings_item_cursor, 1) = 5;
    if (!exit_items_style(r)) {
        for (uint32_t page = 0; page < pages; page++) {
            ram::settings_page(rdram) = static_cast<int8_t>(page);
            search_cursor(r, page, 1, false);
        }
    }
    ram::settings_page(rdram) = 0;
    ram::settings_scroll_x(rdram) = 0;
    const uint8_t page1_locks = r.at(ram::settings_lock_masks, 1);
    // Picks controller 2's first unlocked option. Locks 0xA0 have bit 5 set and bit 6 clear, which
    // gives 1, cell (1,6). With all three locked the result is 2, but
    // handle_second_controller_settings then returns before using it.
    ram::second_player_cursor(rdram) = (page1_locks & 0x20) == 0 ? 0 : (page1_locks & 0x40) != 0 ? 2 : 1;
}

void step_settings_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_settings_screen);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    const uint16_t first = r.at(::us::ram::input_repeat_records, 0).pressed();
    const uint16_t second = r.at(::us::ram::input_repeat_records, 1).pressed();
    // Controller 1 goes first; controller 2's routine then reads the page and the grid as they
    // stand after the dispatch.
    dispatch_menu_input(r, task, object, ram::settings_handlers, first);
    r.call(fn::handle_second_controller_settings, second);
}

void put_cursor_on_exit(const routine& r) {
    const uint32_t page = shown_page(r);
    r.at(ram::settings_item_cursor, page) = static_cast<int8_t>(exit_item_of(r, page));
}

void leave(const routine& r, uint8_t code) {
    r.call(fn::func_802A6D98_ovl_3B7DB0);
    r.call(engine::fn::begin_screen_exit, code);
}

void settings_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::settings_confirm);
    r.call(frontend::fn::request_sound_256);
    const uint32_t page = shown_page(r);
    // In the exit items style a confirm elsewhere on the page only jumps to the exit item, so
    // leaving takes a second press. The sound has been requested in either case.
    if (exit_items_style(r) && r.at(ram::settings_item_cursor, page) != exit_item_of(r, page)) {
        put_cursor_on_exit(r);
        return;
    }
    leave(r, 1);
}

void settings_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::settings_back);
    // In this style back never leaves the screen, so the blocked query is not asked; the player
    // still has to confirm on the exit item.
    if (exit_items_style(r)) {
        put_cursor_on_exit(r);
    } else if (r.call(fn::settings_back_blocked) == 0) {
        leave(r, 0);
    }
}

void settings_back_blocked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::settings_back_blocked);
    constexpr uint8_t competition_mode = 6;
    // The route word is fetched only in mode 6, since the && stops at the mode test. The same word
    // equal to 1 also makes that mode's competition count as begun in the lock rules.
    r.ret(kernel::ram::match_mode(rdram) == competition_mode && r.call<int32_t>(frontend::fn::get_route_word_c) == 1 ? 1 : 0);
}

// One body for the four direction handlers: each instance runs under its own routine id and passes
// on a fixed direction.
template <const routine_id& Id, uint8_t Direction>
void move_cursor_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(fn::move_settings_cursor, Direction);
}

// Asking for the page already shown does nothing, not even the sound. The cursors are kept per
// page, so turning back finds the item that was left.
void show_page(const routine& r, int8_t page) {
    if (ram::settings_page(r.rdram()) == page) {
        return;
    }
    r.call(sound::fn::request_sound, page_sound);
    ram::settings_page(r.rdram()) = page;
}

void settings_show_page_0(uint8_t* rdram, recomp_context* ctx) { show_page(routine(rdram, ctx, fn::settings_show_page_0), 0); }
void settings_show_page_1(uint8_t* rdram, recomp_context* ctx) { show_page(routine(rdram, ctx, fn::settings_show_page_1), 1); }

namespace direction {
constexpr uint8_t previous = 0;
constexpr uint8_t next = 1;
constexpr uint8_t left = 2;
constexpr uint8_t right = 3;
} // namespace direction

// The left-hand value of a two-value cell: 1 for controller 1's three on/off options.
uint8_t left_value(uint32_t page, int32_t item) { return page == 0 && item >= 2 && item <= 4 ? 1 : 0; }

void move_settings_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_settings_cursor);
    const uint8_t dir = r.arg<uint8_t>();
    const uint32_t page = shown_page(r);
    if (dir == direction::previous || dir == direction::next) {
        // Only the exit items style lets the cursor stop on the exit item. The sound follows even
        // when the search finds nowhere else to go.
        search_cursor(r, page, dir == direction::previous ? -1 : 1, exit_items_style(r));
        r.call(frontend::fn::request_sound_257);
        return;
    }
    if (dir != direction::left && dir != direction::right) {
        return;
    }
    // No lock is tested for a value change. Locked items are kept out by where search_cursor lets
    // the cursor rest, so any new way of moving it has to respect the masks too.
    const int32_t item = r.at(ram::settings_item_cursor, page);
    const uint32_t cell = page * page_stride + static_cast<uint32_t>(item);
    const int32_t n = r.at(ram::settings_option_counts, cell);
    mem_ref<uint8_t> value = r.at(ram::settings_grid, cell);
    const uint8_t left = left_value(page, item);
    if (n == 1) {
        return;
    }
    if (n == 2) {
        // `from` is the value the press moves away from; at the other end nothing changes and
        // there is no sound, so two-value cells do not wrap. For item 3 on page 0, left_value is
        // 1: a left press turns 0 into 1, a right press 1 into 0.
        const uint8_t from = dir == direction::left ? left ^ 1 : left;
        if (value == from) {
            r.call(frontend::fn::request_sound_257);
            value = static_cast<uint8_t>(from ^ 1);
        }
        return;
    }
    r.call(frontend::fn::request_sound_257);
    // Longer lists wrap both ways. Left adds n - 1 in place of subtracting 1, so the sum stays
    // non-negative: with n = 4, value 0 becomes 3, and a right press takes 3 back to 0.
    value = static_cast<uint8_t>(r.rem(value + (dir == direction::left ? n - 1 : 1), n));
}

void handle_second_controller_settings(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_second_controller_settings);
    const uint16_t pad = r.arg<uint16_t>();
    const uint8_t locks = r.at(ram::settings_lock_masks, 1);
    // Past this point at least one option is open, so the search below always ends on an unlocked
    // one. The page test is there because these options, though stored in page 1's cells, are
    // edited only while page 0 is shown.
    if ((locks & second_all_locked) == second_all_locked || ram::settings_page(rdram) != 0) {
        return;
    }
    mem_ref<int8_t> cursor = ram::second_player_cursor(rdram);
    const int8_t before = cursor;
    const auto search = [&](int32_t step) {
        for (uint32_t k = 0; k < second_options; k++) {
            // The cursor itself is stepped through the locked options. If the current option is
            // the only open one, the third step returns to it.
            cursor = static_cast<int8_t>((cursor + step) % static_cast<int32_t>(second_options));
            if ((locks & (1u << ((cursor + second_first_item) & 0x1F))) == 0) {
                return;
            }
        }
    };
    const settings_grid grid{r};
    if ((pad & buttons::up) != 0) {
        // A step of 2 modulo 3 is one step back without a negative operand: 0 goes to 2, 2 to 1, 1
        // to 0. Up wins over down, and both over left and right, so a call does one of these at
        // most.
        search(2);
    } else if ((pad & buttons::down) != 0) {
        search(1);
    } else if ((pad & (buttons::left | buttons::right)) != 0) {
        mem_ref<uint8_t> option = grid.cell(1, second_first_item + static_cast<uint32_t>(cursor));
        // As with controller 1's on/off options, left sets 1 and right sets 0; a press towards the
        // value already held is silent.
        const uint8_t from = (pad & buttons::left) != 0 ? 0 : 1;
        if (option == from) {
            r.call(frontend::fn::request_sound_257);
            option = static_cast<uint8_t>(from ^ 1);
        }
    }
    // Unlike controller 1's cursor, this one sounds only when it ends on a different option.
    if (cursor != before) {
        r.call(frontend::fn::request_sound_257);
    }
}

} // namespace

// The direction handlers are entered as template instances; the id inside each instance has to
// match the name it is listed under.
routine_table settings_screen_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(enter_settings_screen_with_exit_items),
        US_ROUTINE(enter_settings_screen),
        US_ROUTINE(setup_settings_screen),
        US_ROUTINE(step_settings_screen),
        US_ROUTINE(settings_confirm),
        US_ROUTINE(settings_back),
        US_TEMPLATE_ROUTINE(settings_previous_item, move_cursor_handler<fn::settings_previous_item, direction::previous>),
        US_TEMPLATE_ROUTINE(settings_next_item, move_cursor_handler<fn::settings_next_item, direction::next>),
        US_TEMPLATE_ROUTINE(settings_value_left, move_cursor_handler<fn::settings_value_left, direction::left>),
        US_TEMPLATE_ROUTINE(settings_value_right, move_cursor_handler<fn::settings_value_right, direction::right>),
        US_ROUTINE(settings_show_page_0),
        US_ROUTINE(settings_show_page_1),
        US_TEMPLATE_ROUTINE(do_nothing_802a6ba0, no_effect<fn::do_nothing_802a6ba0>),
        US_TEMPLATE_ROUTINE(do_nothing_802a6ba8, no_effect<fn::do_nothing_802a6ba8>),
        US_ROUTINE(init_settings_screen_state),
        US_ROUTINE(move_settings_cursor),
        US_ROUTINE(handle_second_controller_settings),
        US_ROUTINE(settings_back_blocked),
    };
    return {section, table};
}

} // namespace us::screens::s27
