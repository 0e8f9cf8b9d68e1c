// The control choice screen: three first-level choices, the first two of which open four
// options, offered by the controllers present (counted again every frame) and the match mode.
// The result goes to the settings byte, the flag byte and, entered the first way, both teams'
// control bytes; the screen leaves with 1 after an accepted choice and 0 on B.
#include "us_frontend/routines.hpp"

#include "control_choice.hpp"
#include "library_shared.hpp"

#include <array>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::frontend::shared {
namespace {

using namespace control;

constexpr uint32_t front_end_library_section = 22;

// The entry with teams waits these eight frames before the setup step runs; the direct entry goes
// to setup without them.
constexpr int16_t entry_wait = 8;
constexpr int16_t entry_effect_frames = 40;
constexpr uint8_t reserve_sprites = 16;
constexpr uint16_t repeat_buttons = 0x0F00;
constexpr uint16_t repeat_first_delay = 18;
constexpr uint16_t repeat_interval = 4;
constexpr uint8_t layers_scroll_and_transition = 0x03;
constexpr uint32_t second_level_opened = 0x2;

// Setup starts at 1 and an accepted choice sets 2. The run step waits for 3, which no step here
// writes, before it applies the choice.
constexpr uint8_t fade_in = 1;
constexpr uint8_t fade_out = 2;
constexpr uint8_t faded_out = 3;

constexpr uint8_t entry_with_teams = 0;
constexpr uint8_t entry_direct = 1;

constexpr uint8_t both_sides_choice = 2;
// The settings byte holds 0 to 3 for the options under choice 0, 4 to 7 for those under choice 1,
// and 8 for choice 2, which has no options.
constexpr uint8_t settings_both_sides = 8;
constexpr uint8_t first_level_items = 3;
constexpr uint8_t second_level_items = 4;
// A second-level row holds two halves of four entries, so an option may stand at 0 to 3 or at 4 to
// 7 of its row.
constexpr uint32_t second_row_bytes = 8;
// One row for each count from 0 to 4 controllers.
constexpr uint32_t controller_rows = 5;

// A handler leaves one of these in the request byte and run_pending_choice_move consumes it, so
// pressing a direction does not itself move the cursor.
constexpr uint8_t request_none = 0;
constexpr uint8_t request_up = 1;
constexpr uint8_t request_down = 2;

uint8_t mode(uint8_t* rdram) { return kernel::ram::match_mode(rdram); }
bool flag_set(uint8_t* rdram) { return ::us::ram::single_side_control(rdram) != 0; }
uint8_t settings(uint8_t* rdram) { return static_cast<uint8_t>(ram::match_control_mode(rdram).get()); }

// The availability table pair of the screen's category: 1 for the modes 0, 2, 5 and 12; for
// mode 8, 3 while the flag byte is clear and 4 when it is set with the settings byte 8; 2 for
// everything else.
uint32_t category(uint8_t* rdram) {
    // The result starts at 1, since first_table subtracts 1 from it. In mode 8 with the flag byte
    // set, a settings byte of 8 gives 4, while a byte of 5 falls back to 2.
    const uint8_t m = mode(rdram);
    if (m == 0 || m == 2 || m == 5 || m == 12) {
        return 1;
    }
    if (m == 8) {
        if (!flag_set(rdram)) {
            return 3;
        }
        return settings(rdram) == settings_both_sides ? 4 : 2;
    }
    return 2;
}
// The category must be 1 to 4: it indexes the array with no check of its own, and category returns
// nothing else.
uint32_t first_table(uint32_t c) {
    constexpr std::array<uint32_t, 4> tables = {ram::control_tables_category1, ram::control_tables_category2,
                                                ram::control_tables_category3, ram::control_tables_category4};
    return tables[c - 1];
}
// The second-level table lies at the same distance behind the first-level table in all four
// categories.
uint32_t second_table(uint32_t c) { return first_table(c) + ram::control_second_table_offset; }

// Item numbers are ROM data: one whose entry would leave the controller count's row ends here.
int8_t availability_entry(const routine& r, uint32_t table, uint32_t row_bytes, int32_t item) {
    // The row is picked by the stored controller count, not by a fresh one, so the count must be
    // stored before the entry is read. With two controllers, eight bytes to a row and item 5, the
    // entry is byte 2 * 8 + 5 = 21 of the table.
    const uint8_t n = count(r.rdram());
    if (n >= controller_rows || item < 0 || static_cast<uint32_t>(item) >= row_bytes) {
        r.fatal("availability entry %d of the row of %u controllers lies past its table\n", item, n);
    }
    return r.span<int8_t>(table + n * row_bytes + static_cast<uint32_t>(item), 1)[0];
}

// A level other than the first gets the second grid, so a caller must hold a valid level.
uint32_t grid_of(uint8_t level) { return level == first_level ? ram::control_first_grid : ram::control_second_grid; }

// Entries and steps.

void enter_control_choice_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_control_choice_screen);
    // The variant outlives this step: setup picks its reset and its graphic by it, and the back
    // handler and apply_control_choice read it to decide what is written on leaving.
    ram::control_entry_variant(rdram) = entry_with_teams;
    r.call(frontend::fn::queue_frame_entry_1be488);
    r.call(frontend::fn::wait_frames_then, fn::setup_control_choice_screen, entry_wait);
}

void enter_control_choice_screen_direct(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_control_choice_screen_direct);
    // With this variant the back handler leaves without applying anything, and
    // apply_control_choice skips the side 1 control byte and the team check.
    ram::control_entry_variant(rdram) = entry_direct;
    r.call(frontend::fn::set_next_step, fn::setup_control_choice_screen);
}

// The order matters in the middle: init_control_choice_state sets the level and clears the count,
// the count is then taken, and the grids are filled from both. The run step is handed over last,
// once the state, sprites and layers are set up.
void setup_control_choice_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_control_choice_screen);
    const bool direct = ram::control_entry_variant(rdram) == entry_direct;
    r.call(direct ? engine::fn::reset_current_side_setup : engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::control_screen_data);
    r.call(frontend::fn::set_input_repeat, repeat_buttons, repeat_first_delay, repeat_interval);
    r.call(engine::fn::clear_byte_8013087f_if_equal);
    r.call(fn::init_control_choice_state);
    r.call(fn::spawn_sprite_block_chain, reserve_sprites);
    // Initialisation has just zeroed the count. Without this store the grids below would be filled
    // from the row for no controllers, and the first refresh would take the controllers present
    // for a change.
    ram::control_count(rdram) = r.call<uint8_t>(frontend::fn::count_controllers_present);
    r.call(fn::update_control_choice_grids);
    r.call(frontend::fn::create_sprite_task, direct ? ram::control_graphic_direct : ram::control_graphic);
    r.call(fn::reset_draw_states_0_4);
    r.call(fn::setup_screen_layer_0);
    r.call(fn::setup_screen_layers_3_4);
    r.call(fn::setup_screen_layers_1_2);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, fn::run_control_choice_screen, entry_effect_frames);
}

// One frame of the screen: the layers move first, then either the finished choice is applied and
// the screen left, or the controllers are counted and the input is handled.
void run_control_choice_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_control_choice_screen);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(fn::scroll_screen_layers_3_4);
    r.call(fn::update_screen_layers_1_2);
    // The accept handler only starts the fade-out; the result is written here once the fade has
    // ended. The return keeps the input handlers from running on a screen that is already leaving.
    if (ram::sprite_fade_state(rdram) == faded_out) {
        ram::sprite_fade_state(rdram) = 0;
        r.call(fn::apply_control_choice);
        r.call(engine::fn::begin_screen_exit, 1u);
        return;
    }
    // Counting comes before the input, so that the handlers test their locks against this frame's
    // controllers and a cursor on an item that has just become unavailable has been given its
    // move.
    r.call(fn::refresh_controller_count);
    // The last argument tells the input step whether a controller is present at all.
    run_screen_input(r, task, object, ram::control_input_handlers, count(rdram) != 0);
}

// State.

uint8_t initial_choice(const routine& r) {
    // The tests run from strongest to weakest: the listed modes start on choice 0 whatever the
    // bytes say, then a set flag byte restores choice 2 or 0 from the settings, then mode 8 starts
    // on choice 1. What remains goes by the controllers: in mode 0 with the flag clear, one
    // controller gives choice 0 and two give choice 1.
    uint8_t* rdram = r.rdram();
    switch (mode(rdram)) {
    case 3: case 6: case 7: case 10: case 11: case 13:
        return 0;
    default:
        break;
    }
    if (flag_set(rdram)) {
        return settings(rdram) == settings_both_sides ? both_sides_choice : 0;
    }
    if (mode(rdram) == 8) {
        return 1;
    }
    // The controllers are counted anew because init_control_choice_state has cleared the stored
    // count before it asks for the choice.
    return r.call<uint8_t>(frontend::fn::count_controllers_present) >= 2 ? 1 : 0;
}

// The cursor starts on the choice that matches the current flag and settings bytes, and the level
// starts at the first even when those bytes came from a second-level option.
void init_control_choice_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_control_choice_state);
    ram::screen_layer_flags(rdram) = layers_scroll_and_transition;
    ram::sprite_fade_state(rdram) = fade_in;
    ram::control_level(rdram) = first_level;
    ram::control_previous_count(rdram) = 0;
    ram::control_count(rdram) = 0;
    ram::control_count_changed(rdram) = 0;
    const uint8_t choice = initial_choice(r);
    first_cursor(rdram) = choice;
    second_cursor(rdram) = 0;
    ram::control_initial_choice(rdram) = choice;
    ram::control_moved(rdram) = 0;
    ram::control_move_request(rdram) = request_none;
    // Direction 0 is up, so until a move has been requested an unavailable choice is left upwards.
    ram::control_last_direction(rdram) = 0;
    // Kept because apply_control_choice overwrites the settings byte and then has to compare the
    // new value with the one the screen was entered with.
    ram::control_entry_settings(rdram) = settings(rdram);
}

void refresh_controller_count(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_controller_count);
    // The moved mark holds from a move to the next refresh. It is cleared before the skip below,
    // which may set it again in the same call.
    ram::control_moved(rdram) = 0;
    // The old count is what the last refresh or the setup stored, so the first frame reports a
    // change only if a controller came or went since setup.
    const uint8_t previous = count(rdram);
    ram::control_previous_count(rdram) = previous;
    ram::control_count(rdram) = r.call<uint8_t>(frontend::fn::count_controllers_present);
    // The grids take the new count's row before the cursor may be moved, because the move is made
    // over the grid.
    r.call(fn::update_control_choice_grids);
    if (count(rdram) == previous) {
        ram::control_count_changed(rdram) = 0;
    } else {
        ram::control_count_changed(rdram) = 1;
        r.call(fn::skip_unavailable_choice);
    }
}

// Entries 0 and 1 of a table enable or disable their grid item; other values leave it.
void write_enabled(const routine& r, uint32_t grid, uint32_t i, int8_t entry) {
    if (entry == 0 || entry == 1) {
        r.view<menu_grid_item>(grid + menu_grid_item::size * i).enabled() = static_cast<uint8_t>(entry);
    }
}

// Only the grid of the current level is written. For example, in category 1 with two controllers,
// option 3 under choice 1 takes entry 4 + 3 = 7 of the row, which is byte 2 * 8 + 7 = 23 of the
// second table.
void update_control_choice_grids(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_control_choice_grids);
    const uint32_t c = category(rdram);
    if (level(rdram) == first_level) {
        for (uint8_t i = 0; i < first_level_items; i++) {
            write_enabled(r, ram::control_first_grid, i, availability_entry(r, first_table(c), first_level_items, i));
        }
        return;
    }
    // In category 4 the second grid keeps the enabled bytes it has.
    if (level(rdram) != second_level || c == 4) {
        return;
    }
    // Which half of the second-level row the options take.
    uint32_t half = 0;
    if (c == 1) {
        const uint8_t choice = first_cursor(rdram);
        // Choice 2 has no options, so neither half of the row applies to it.
        if (choice == both_sides_choice) {
            return;
        }
        // Category 1 picks the half by the first-level choice. Category 3 below takes the upper
        // half whatever the choice, and category 2 stays with the lower one.
        half = choice == 0 ? 0 : 4;
    } else if (c == 3) {
        half = 4;
    }
    for (uint8_t i = 0; i < second_level_items; i++) {
        write_enabled(r, ram::control_second_grid, i,
                      availability_entry(r, second_table(c), second_row_bytes, static_cast<int32_t>(half + i)));
    }
}

// A level has at most four items: three choices and the fourth byte the fourth sprite of the
// first level reads, or four options.
void current_choice_item(uint8_t* rdram, recomp_context* ctx) {
    // Two numbers come in but one is used: the first at the first level, the second at the second.
    // A caller can therefore pass both cursors to get the item under the cursor, or one sprite
    // index twice to get that sprite's item. The result is 0 where the level, or the choice at the
    // second level, has no items.
    const routine r(rdram, ctx, fn::current_choice_item);
    const auto [choice, option] = r.args<uint8_t, uint8_t>();
    int8_t item = 0;
    if (level(rdram) == first_level) {
        r.require_index(choice, second_level_items, "first-level item number");
        item = r.span<int8_t>(ram::control_choice_items + choice, 1)[0];
    } else if (level(rdram) == second_level && first_cursor(rdram) < both_sides_choice) {
        r.require_index(option, second_level_items, "second-level item number");
        const uint32_t items = first_cursor(rdram) == 0 ? ram::control_option_items : ram::control_option_items_b;
        item = r.span<int8_t>(items + option, 1)[0];
    }
    r.ret(item);
}

// The item is the number current_choice_item returns, not a cursor position. The raw table entry
// is returned, so a caller may see values other than 0 and 1 and has to decide what they mean.
void choice_item_available(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_item_available);
    const int8_t item = r.arg<int8_t>();
    const uint8_t m = mode(rdram);
    const uint8_t l = level(rdram);
    // These modes and levels answer 0 before a table is read, although category would give a modes
    // 1, 4 and 9 the table pair 2.
    if (m == 1 || m == 4 || m == 9 || m > 13 || (l != first_level && l != second_level)) {
        r.ret(0);
        return;
    }
    const uint32_t c = category(rdram);
    r.ret(l == first_level ? availability_entry(r, first_table(c), first_level_items, item)
                           : availability_entry(r, second_table(c), second_row_bytes, item));
}

// Tells the accept and move handlers to do nothing. It is narrower than locked_display: with no
// controller at the first level outside mode 8 it returns 0, while the display counts as locked.
void control_choice_locked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::control_choice_locked);
    const bool fewer_than_two = count(rdram) < 2;
    const bool locked = (level(rdram) == second_level && first_cursor(rdram) == two_controller_choice && fewer_than_two) ||
                        (mode8_flag_clear(rdram) && level(rdram) == first_level && fewer_than_two);
    r.ret(locked ? 1 : 0);
}

void move_control_choice_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_control_choice_cursor);
    const uint8_t direction = r.arg<uint8_t>();
    const uint8_t l = level(rdram);
    const mem_ref<uint8_t> c = cursor_of(rdram, l);
    // The old position is copied out because c refers to the cursor byte itself and the next
    // assignment overwrites it.
    const uint8_t before = c;
    c = r.call<uint8_t>(frontend::fn::move_menu_cursor, before, grid_of(l), direction);
    // The mark is raised only for a real change, so a move that ends where it began does not make
    // the sprites restart their scripts.
    if (c != before) {
        ram::control_moved(rdram) = 1;
    }
}

// The scripts carry out the moves the handlers request, after the input locks' release.
void run_pending_choice_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_pending_choice_move);
    const mem_ref<uint8_t> request = ram::control_move_request(rdram);
    if (request == request_up || request == request_down) {
        // The requests 1 and 2 become the directions 0 and 1, the same numbers the handlers keep
        // as the last direction.
        r.call(fn::move_control_choice_cursor, uint32_t{request == request_up ? 0u : 1u});
    }
    // Clearing the request makes one press move the cursor once, however often the scripts call
    // this. A value that is neither up nor down is dropped without a move.
    if (request != request_none) {
        request = request_none;
    }
    r.ret(0);
}

void restart_choice_fade_in(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restart_choice_fade_in);
    // A fade-out under way is left alone: turning it back into a fade-in would keep an accepted
    // choice from reaching the state the run step waits for.
    if (ram::sprite_fade_state(rdram) != fade_out) {
        ram::sprite_fade_state(rdram) = fade_in;
    }
    r.ret(0);
}

// Called when the controller count has changed. It asks for a single move in the direction last
// requested, and leaves finding an enabled item to the cursor move and the grid.
void skip_unavailable_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::skip_unavailable_choice);
    const int8_t item = r.call<int8_t>(fn::current_choice_item, first_cursor(rdram).get(), second_cursor(rdram).get());
    // In a locked display nothing can be chosen, so the cursor keeps its place until the
    // controllers allow a choice again.
    if (r.call<int8_t>(fn::choice_item_available, item) != 0 || locked_display(rdram)) {
        return;
    }
    r.call(fn::move_control_choice_cursor, uint32_t{ram::control_last_direction(rdram)});
}

// Option 2 under choice 1 stores flag 0 and settings 2 + 4 = 6; option 2 under choice 0 stores
// flag 1 and settings 2; choice 2 stores flag 1 and settings 8. At the first level with choice 0
// or 1, which happens when the back handler calls this, both bytes stay as they are.
void apply_control_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_control_choice);
    ram::screen_layer_flags(rdram) = 0;
    const uint8_t choice = first_cursor(rdram);
    const mem_ref<uint8_t> flag = ::us::ram::single_side_control(rdram);
    const mem_ref<int8_t> setting = ram::match_control_mode(rdram);
    if (level(rdram) == second_level && choice == 1) {
        flag = 0;
        setting = static_cast<int8_t>(second_cursor(rdram) + 4);
    } else if (level(rdram) == second_level && choice == 0) {
        flag = 1;
        setting = static_cast<int8_t>(second_cursor(rdram).get());
    } else if (level(rdram) == first_level && choice == both_sides_choice) {
        flag = 1;
        setting = static_cast<int8_t>(settings_both_sides);
    }
    const auto above_3_not_8 = [&](uint8_t v) { return r.call<uint8_t>(engine::fn::test_byte_above_3_not_8, int8_t(v)); };
    // The entry value and the new one go through the same test, after the new one has been stored.
    // If the results differ, the side choices made under the old settings are reset.
    if (above_3_not_8(ram::control_entry_settings(rdram)) != above_3_not_8(settings(rdram))) {
        ::us::ram::side_choice_b(rdram) = -1;
        mem_ref<uint8_t>(rdram, ::us::ram::side_choice_bytes + 3) = 0;
        mem_ref<uint8_t>(rdram, ::us::ram::side_choice_bytes + 1) = 0;
    }
    if (ram::control_entry_variant(rdram) == entry_with_teams) {
        r.call(engine::fn::set_side1_control_byte);
        r.call(fn::check_control_choice_teams);
    }
}

// Side 0 gets 0 in its second-colour byte, and side 1 gets the result of comparing its team's
// colours with those of side 0. The team records must therefore hold both teams by now.
void check_control_choice_teams(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_control_choice_teams);
    mem_ref<uint8_t>(rdram, ram::second_colour_bytes) = 0;
    const uint8_t side0 = r.at(::us::ram::team_records, 0).team_id();
    const uint8_t side1 = r.at(::us::ram::team_records, 1).team_id();
    mem_ref<uint8_t>(rdram, ram::second_colour_bytes + 1) =
        r.call<uint8_t>(frontend::fn::colour_codes_clash, side1, side0, 0u);
}

// Input handlers.

void control_choice_accept(uint8_t* rdram, recomp_context* ctx) {
    // A locked screen returns before the sound is requested. Choices 0 and 1 open their options;
    // choice 2 and the options themselves start the fade-out, and the run step stores the result
    // when it ends.
    const routine r(rdram, ctx, fn::control_choice_accept);
    if (r.call(fn::control_choice_locked) != 0) {
        return;
    }
    r.call(frontend::fn::request_sound_256);
    if (level(rdram) == first_level && first_cursor(rdram) != both_sides_choice) {
        r.call(frontend::fn::set_fe_flag_b, second_level_opened);
        // Both input locks go on with the level change, so further input waits until they are
        // released.
        set_both_input_locks(rdram, 1);
        ram::control_level(rdram) = second_level;
        return;
    }
    ram::sprite_fade_state(rdram) = fade_out;
    set_both_input_locks(rdram, 1);
}

void control_choice_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::control_choice_back);
    const bool fewer_than_two = count(rdram) < 2;
    // This case comes first because it leaves without apply_control_choice, even when the screen
    // was entered with teams.
    if (mode8_flag_clear(rdram) && level(rdram) == first_level && fewer_than_two) {
        r.call(engine::fn::begin_screen_exit, 0u);
        return;
    }
    // With the options of choice 1 open and fewer than two controllers, back does nothing at all.
    if (level(rdram) == second_level && first_cursor(rdram) == two_controller_choice && fewer_than_two) {
        return;
    }
    if (level(rdram) == first_level) {
        if (ram::control_entry_variant(rdram) == entry_with_teams) {
            r.call(fn::apply_control_choice);
        }
        r.call(engine::fn::begin_screen_exit, 0u);
    } else if (level(rdram) == second_level) {
        r.call(frontend::fn::set_fe_flag_b, second_level_opened);
        // The options start from the first one when a choice is opened again.
        second_cursor(rdram) = 0;
        set_both_input_locks(rdram, 1);
        ram::control_level(rdram) = first_level;
    }
}

// The shared body of up and down; the id makes it run as the routine that was called. The
// direction is kept beside the request because the request is cleared once carried out, while
// skip_unavailable_choice needs the direction later.
void request_move(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint8_t request, uint8_t direction) {
    const routine r(rdram, ctx, id);
    if (r.call(fn::control_choice_locked) != 0) {
        return;
    }
    ram::control_move_request(rdram) = request;
    ram::control_last_direction(rdram) = direction;
}
void control_choice_up(uint8_t* rdram, recomp_context* ctx) {
    request_move(rdram, ctx, fn::control_choice_up, request_up, 0);
}
void control_choice_down(uint8_t* rdram, recomp_context* ctx) {
    request_move(rdram, ctx, fn::control_choice_down, request_down, 1);
}
// Left, right and no direction change nothing here, yet they stay routines with entries in the
// table below.
void control_choice_ignore_left(uint8_t*, recomp_context*) {}
void control_choice_ignore_right(uint8_t*, recomp_context*) {}
void control_choice_ignore_none(uint8_t*, recomp_context*) {}

} // namespace

// The array is static so that it still exists after the return. A new routine of this screen needs
// its entry here as well as its definition.
routine_table control_choice_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(restart_choice_fade_in),
        US_ROUTINE(run_pending_choice_move),
        US_ROUTINE(enter_control_choice_screen),
        US_ROUTINE(enter_control_choice_screen_direct),
        US_ROUTINE(setup_control_choice_screen),
        US_ROUTINE(run_control_choice_screen),
        US_ROUTINE(control_choice_accept),
        US_ROUTINE(control_choice_back),
        US_ROUTINE(control_choice_up),
        US_ROUTINE(control_choice_down),
        US_ROUTINE(control_choice_ignore_left),
        US_ROUTINE(control_choice_ignore_right),
        US_ROUTINE(control_choice_ignore_none),
        US_ROUTINE(init_control_choice_state),
        US_ROUTINE(apply_control_choice),
        US_ROUTINE(check_control_choice_teams),
        US_ROUTINE(refresh_controller_count),
        US_ROUTINE(move_control_choice_cursor),
        US_ROUTINE(control_choice_locked),
        US_ROUTINE(update_control_choice_grids),
        US_ROUTINE(skip_unavailable_choice),
        US_ROUTINE(current_choice_item),
        US_ROUTINE(choice_item_available),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
