// The created-player save-slot screen (section 65): continue with a used slot, start a new
// player in an empty one, or clear a slot after a yes/no question; a hidden button makes a
// random player. Exit codes: 0 back, 1 continue with a player, 2 an empty slot chosen.
#include "us_expansion/routines.hpp"

#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/created_player.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"

namespace us::expansion {
namespace {

// Opening the screen is a chain in which each step names the next: state is set up, each slot's
// player is copied out of the one shared record, texts and sprites are built, and run_slot_screen
// takes over. That step maps the pad to a code and calls the handler listed for it; A, B, up and
// down pass through a second table chosen by slot_mode. The handlers work together through
// slot_mode, slot_cursor, slot_answer and the slot_used bytes. A pick is remembered in
// chosen_slot, so the later steps that load the player, show the message and choose the exit code
// do not depend on the cursor.
constexpr uint32_t slot_section = 65;

constexpr uint32_t slot_count = 2;
// The clear item comes after the slots in the grid, so cursor values 0 and 1 are slot numbers and
// 2 is this item.
constexpr int8_t clear_item = 2;
constexpr uint32_t grid_items = 3;

// The values index the rows of handler addresses that by_mode reads from game memory, so they
// cannot be renumbered here alone.
enum : uint8_t { mode_main = 0, mode_choose_clear = 1, mode_ask_clear = 2 };
// Yes is the zero value, so a zeroed answer byte would mean yes; the code sets no explicitly
// before it asks.
enum : uint8_t { answer_yes_value = 0, answer_no_value = 1 };

constexpr uint16_t random_player_button = 0x0001;
constexpr uint16_t button_a = 0x8000;
constexpr uint32_t used_slot_selector = 3;
constexpr uint16_t entry_sound = 25;
constexpr uint16_t random_player_sound = 36;
constexpr uint32_t entry_frames = 40;
constexpr uint32_t build_wait = 5;
constexpr uint32_t load_wait = 2;
constexpr uint32_t message_wait = 16;
constexpr uint32_t clear_settle = 2;
constexpr uint8_t exit_back = 0;
constexpr uint8_t exit_continue = 1;
constexpr uint8_t exit_new = 2;
constexpr int16_t selector_random = 2;
constexpr int16_t selector_loaded = 3;
// Cleared when the slot screen is left; no reader is known.
constexpr global<uint8_t> slot_screen_leave_byte{0x80130738};

constexpr uint32_t text_1_chars = 8;
constexpr uint32_t text_2_chars = 12;
// Closes each slot text after its fixed number of characters.
constexpr uint8_t text_end[2] = {255, 17};

bool slot_used(const routine& r, uint32_t slot) { return r.at(ram::slot_used, slot) != 0; }
int8_t cursor(uint8_t* rdram) { return static_cast<int8_t>(ram::slot_cursor(rdram).get()); }

void load_grid(const routine& r) { r.call(frontend::fn::load_menu_grid, ram::slot_grid, int8_t{grid_items}); }
void disable_item(const routine& r, int8_t item) { r.call(frontend::fn::disable_menu_grid_items, item, item); }

// With both slots empty there is nothing to clear, so that item is switched off. The grid is
// loaded first, since the disabling applies to the loaded grid.
void main_grid(const routine& r) {
    load_grid(r);
    if (!slot_used(r, 0) && !slot_used(r, 1)) {
        disable_item(r, clear_item);
    }
}

// Leaves only the used slots open to the cursor. It does not move the cursor, so a caller that
// comes from the clear item has to do that itself.
void clear_grid(const routine& r) {
    load_grid(r);
    for (uint32_t slot = 0; slot < slot_count; slot++) {
        if (!slot_used(r, slot)) {
            disable_item(r, static_cast<int8_t>(slot));
        }
    }
    disable_item(r, clear_item);
}

void init_slot_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_slot_screen);
    // load_slot_copy and build_slot_texts find the copies through these pointers, so they are set
    // before the first load step runs.
    r.at(ram::slot_copy_pointers, 0) = ram::slot_copy_0;
    r.at(ram::slot_copy_pointers, 1) = ram::slot_copy_1;
    const uint32_t mask = r.call<uint32_t>(engine::fn::get_saved_things_mask, used_slot_selector);
    for (uint32_t slot = 0; slot < slot_count; slot++) {
        // Bit n of the mask stands for slot n: a mask of 2 marks slot 0 empty and slot 1 used.
        r.at(ram::slot_used, slot) = (mask >> slot) & 1;
    }
    ram::slot_cursor(rdram) = 0;
    ram::slot_answer(rdram) = answer_no_value;
    ram::slot_mode(rdram) = mode_main;
    // Comes after the loop because main_grid reads the slot_used bytes set there.
    main_grid(r);
}

void open_slot_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::open_slot_screen);
    ram::career_flag_a(rdram) = 0;
    ram::career_flag_b(rdram) = 0;
    r.call(fn::queue_mode_files_a);
    r.call(fn::queue_mode_files_b);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, int32_t{0});
    set_dpad_repeat(r);
    // The load steps read slot_used and the copy pointers, so the state must be ready before the
    // first of them is queued.
    r.call(fn::init_slot_screen);
    r.call(frontend::fn::set_next_step, fn::load_slot0_copy);
}

// One body for both slots: a step at its own address per slot.
template <const routine_id& Id, uint32_t Slot, const routine_id& Next>
void load_slot_copy(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Both slots pass through the same record. Clearing it first gives an empty slot a cleared
    // copy instead of the player loaded for the slot before it.
    r.call(fn::clear_player_record);
    if (slot_used(r, Slot)) {
        r.call(fn::load_slot_into_record, int32_t{Slot});
    }
    // The record is reused by the next slot's step, so its whole content is copied out before that
    // step is named.
    const mem_span<uint8_t> from = r.span<uint8_t>(created_player_record_addr, created_player_record::size);
    const mem_span<uint8_t> to = r.span<uint8_t>(r.at(ram::slot_copy_pointers, Slot), created_player_record::size);
    for (uint32_t i = 0; i < created_player_record::size; i++) {
        to[i] = from[i].get();
    }
    r.call(frontend::fn::set_next_step, Next);
}

void build_slot_texts(const routine& r) {
    for (uint32_t slot = 0; slot < slot_count; slot++) {
        const uint32_t copy = r.at(ram::slot_copy_pointers, slot);
        const created_player_record p = r.view<created_player_record>(copy);
        // Each slot has its own stretch of both text areas. The strides are the characters plus
        // two end bytes, 8 + 2 = 10 and 12 + 2 = 14, so slot 1 starts at offsets 10 and 14; a
        // change to either character count must change its stride too.
        const mem_span<uint8_t> text_1 = r.span<uint8_t>(ram::slot_text_1 + 10 * slot, text_1_chars + 2);
        const mem_span<uint8_t> text_2 = r.span<uint8_t>(ram::slot_text_2 + 14 * slot, text_2_chars + 2);
        for (uint32_t i = 0; i < text_1_chars; i++) {
            text_1[i] = static_cast<uint8_t>(p.text_1(i));
        }
        for (uint32_t i = 0; i < text_2_chars; i++) {
            text_2[i] = static_cast<uint8_t>(p.text_2(i));
        }
        for (uint32_t k = 0; k < 2; k++) {
            text_1[text_1_chars + k] = text_end[k];
            text_2[text_2_chars + k] = text_end[k];
        }
    }
}

void build_slot_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_slot_screen);
    // The texts are written before the sprite task is created, so they are in place whenever the
    // sprites first read them.
    build_slot_texts(r);
    r.call(frontend::fn::create_sprite_task, ram::slot_sprites);
    r.call(frontend::fn::wait_frames_then, fn::start_slot_screen, build_wait);
}

void start_slot_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_slot_screen);
    // The flag decides only about the sound; the screen entry starts either way.
    if (ram::start_intro_flag(rdram) == 1) {
        r.call(sound::fn::request_sound, entry_sound);
    }
    r.call(engine::fn::begin_screen_entry, fn::run_slot_screen, entry_frames);
}

void run_slot_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_slot_screen);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    if ((r.at(us::ram::controller_inputs, 0).pressed() & random_player_button) != 0) {
        r.call(fn::randomise_and_commit_draft);
        ram::chosen_slot(rdram) = ram::slot_cursor(rdram).get();
        // The exit code is the one a used slot gives. This byte tells the two apart: 2 for a
        // random player here, 3 for a loaded one in load_picked_slot.
        frontend::ram::hub_entry_kind(rdram) = selector_random;
        r.call(sound::fn::request_sound, random_player_sound);
        r.call(engine::fn::begin_screen_exit, exit_continue);
    }
    const uint32_t code = r.call<uint8_t>(frontend::s17::fn::map_pad_to_menu_code6, menu_pad(r));
    // The table holds routine addresses, and the handler gets the same task and object this step
    // was given.
    r.call(fn_addr{r.at(ram::slot_input_table, code).get()}, task, object);
}

// A, B, up and down go on to the handler their per-mode table names for the current mode.
template <const routine_id& Id, uint32_t Input>
void by_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    const uint32_t mode = ram::slot_mode(rdram);
    // Without this check a larger mode would read a handler from the next input's row.
    r.require_index(mode, 3, "screen mode");
    // A row is three words, one per mode, or 12 bytes. Input 1 in mode 2 reads the word at 12 * 1
    // + 4 * 2 = 20.
    const uint32_t handler = r.span<uint32_t>(ram::slot_mode_tables + 12 * Input, 3)[mode];
    r.call(fn_addr{handler}, task, object);
}

void answer_yes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::answer_yes);
    // The handler tests the mode itself and does nothing outside the question. It also needs the
    // other answer to be current, so pressing again towards the same answer makes no sound.
    if (ram::slot_mode(rdram) == mode_ask_clear && ram::slot_answer(rdram) == answer_no_value) {
        r.call(frontend::fn::request_sound_311);
        ram::slot_answer(rdram) = answer_yes_value;
    }
}

void answer_no(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::answer_no);
    // The mirror of answer_yes: it acts only when yes is the current answer.
    if (ram::slot_mode(rdram) == mode_ask_clear && ram::slot_answer(rdram) == answer_yes_value) {
        r.call(frontend::fn::request_sound_311);
        ram::slot_answer(rdram) = answer_no_value;
    }
}

template <const routine_id& Id, int8_t Direction>
void move_slot_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // The menu routine works out the new position from the loaded grid, so what main_grid or
    // clear_grid disabled there matters here. Direction is 0 for up and 1 for down.
    ram::slot_cursor(rdram) = static_cast<uint8_t>(
        r.call<int8_t>(frontend::fn::move_menu_cursor_snd311, cursor(rdram), us::ram::menu_grid.addr, Direction));
}

bool chosen_slot_used(const routine& r) { return slot_used(r, ram::chosen_slot(r.rdram())); }

void pick_slot_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_slot_item);
    r.call(frontend::fn::request_sound_310);
    const int8_t item = cursor(rdram);
    if (item == clear_item) {
        ram::slot_mode(rdram) = mode_choose_clear;
        clear_grid(r);
        // The cursor stands on the clear item, which clear_grid has just disabled, so it moves to
        // the first used slot. Slot 1 can be taken without a test: main_grid disables the clear
        // item when both slots are empty, so if slot 0 is empty, slot 1 is used.
        ram::slot_cursor(rdram) = slot_used(r, 0) ? 0 : 1;
        return;
    }
    r.call(engine::fn::set_exit_parameters, int16_t{1}, uint8_t{5});
    // Only 0 or 1 gets here, since the clear item returned above.
    ram::chosen_slot(rdram) = static_cast<uint8_t>(item);
    // A used slot has to be loaded before the pick is finished; an empty one has nothing to load
    // and goes straight on.
    if (slot_used(r, static_cast<uint8_t>(item))) {
        r.call(frontend::fn::wait_frames_then, fn::load_picked_slot, load_wait);
    } else {
        r.call(frontend::fn::set_next_step, fn::finish_slot_pick);
    }
}

void load_picked_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_picked_slot);
    // Opening the screen passed both slots through the record, slot 1 last, so the picked player
    // is loaded again rather than taken as still there.
    r.call(fn::load_slot_into_record, int32_t{ram::chosen_slot(rdram)});
    frontend::ram::hub_entry_kind(rdram) = selector_loaded;
    r.call(frontend::fn::set_next_step, fn::finish_slot_pick);
}

void end_with_pick(const routine& r) {
    // A used slot ends with code 1, an empty one with 2. Both paths out of finish_slot_pick come
    // here, so the message does not change the result.
    r.call(engine::fn::begin_screen_exit, chosen_slot_used(r) ? exit_continue : exit_new);
}

// With controller 1's pak ready the screen shows its message and waits for A first.
void finish_slot_pick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_slot_pick);
    if (r.call<uint32_t>(frontend::fn::init_paks_check_channel0) == 1) {
        r.call(frontend::fn::create_sprite_task, ram::slot_message_graphic);
        r.call(frontend::fn::wait_frames_then, fn::wait_slot_message_a, message_wait);
        // The exit is left to wait_slot_message_a; going on would start it before the player has
        // answered the message.
        return;
    }
    end_with_pick(r);
}

void wait_slot_message_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_slot_message_a);
    if ((menu_pad(r) & button_a) == 0) {
        // No next step is named, so the screen stays on this one until A is held in the menu pad
        // word.
        return;
    }
    r.call(frontend::fn::request_sound_310);
    end_with_pick(r);
}

void leave_slot_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::leave_slot_screen);
    r.call(engine::fn::set_exit_parameters, int16_t{1}, uint8_t{48});
    slot_screen_leave_byte(rdram) = 0;
    r.call(engine::fn::begin_screen_exit, exit_back);
}

void ask_clear_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ask_clear_slot);
    // An empty slot gives no sound and no question.
    if (!slot_used(r, ram::slot_cursor(rdram))) {
        return;
    }
    r.call(frontend::fn::request_sound_310);
    // Each question starts at no, so pressing A a second time without changing the answer clears
    // nothing.
    ram::slot_answer(rdram) = answer_no_value;
    ram::slot_mode(rdram) = mode_ask_clear;
}

void cancel_clear_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cancel_clear_slot);
    ram::slot_mode(rdram) = mode_main;
    // Returns the cursor to the item that opened this mode. It is still enabled after main_grid,
    // because choosing a slot to clear is possible only while at least one is used.
    ram::slot_cursor(rdram) = clear_item;
    main_grid(r);
}

// Only the used byte goes: the slot copy and the save data stay as they are.
void confirm_clear_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::confirm_clear_slot);
    r.call(frontend::fn::request_sound_310);
    // No leads back to choosing a slot, with the cursor left where it was, so another slot can be
    // picked at once.
    if (ram::slot_answer(rdram) == answer_no_value) {
        ram::slot_mode(rdram) = mode_choose_clear;
        clear_grid(r);
        return;
    }
    r.at(ram::slot_used, ram::slot_cursor(rdram)) = 0;
    ram::slot_mode(rdram) = mode_main;
    // Must follow the change to slot_used: if the last used slot was just cleared, both bytes are
    // 0 and the clear item is disabled.
    main_grid(r);
    // Input handling pauses for two waits of 2 frames each, the second set by resume_slot_screen.
    r.call(frontend::fn::wait_frames_then, fn::resume_slot_screen, clear_settle);
}

void resume_slot_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resume_slot_screen);
    // Goes straight back to run_slot_screen, without the screen entry or a new load of the slots.
    r.call(frontend::fn::wait_frames_then, fn::run_slot_screen, clear_settle);
}

void cancel_clear_answer(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::cancel_clear_answer);
    ram::slot_answer(rdram) = answer_no_value;
    // ask_clear_slot left the grid alone, so the grid for choosing is still loaded and only the
    // mode and answer change.
    ram::slot_mode(rdram) = mode_choose_clear;
}

} // namespace

routine_table save_slot_routines() {
    // The number given to by_mode picks the row of the mode tables: 0 for A, 1 for B, 2 for up, 3
    // for down. The main and clear cursor entries share one body, but each has its own id, so the
    // game's tables can name them separately.
    static constexpr routine_entry table[] = {
        US_ROUTINE(open_slot_screen),
        US_TEMPLATE_ROUTINE(load_slot0_copy, load_slot_copy<fn::load_slot0_copy, 0, fn::load_slot1_copy>),
        US_TEMPLATE_ROUTINE(load_slot1_copy, load_slot_copy<fn::load_slot1_copy, 1, fn::build_slot_screen>),
        US_ROUTINE(build_slot_screen),
        US_ROUTINE(start_slot_screen),
        US_ROUTINE(run_slot_screen),
        US_ROUTINE(init_slot_screen),
        US_TEMPLATE_ROUTINE(slot_input_a, by_mode<fn::slot_input_a, 0>),
        US_TEMPLATE_ROUTINE(slot_input_b, by_mode<fn::slot_input_b, 1>),
        US_TEMPLATE_ROUTINE(slot_input_up, by_mode<fn::slot_input_up, 2>),
        US_TEMPLATE_ROUTINE(slot_input_down, by_mode<fn::slot_input_down, 3>),
        US_ROUTINE(answer_yes),
        US_ROUTINE(answer_no),
        US_TEMPLATE_ROUTINE(slot_input_none, no_effect<fn::slot_input_none>),
        US_ROUTINE(pick_slot_item),
        US_ROUTINE(ask_clear_slot),
        US_ROUTINE(confirm_clear_slot),
        US_ROUTINE(leave_slot_screen),
        US_ROUTINE(cancel_clear_slot),
        US_ROUTINE(cancel_clear_answer),
        US_TEMPLATE_ROUTINE(slot_cursor_up_main, move_slot_cursor<fn::slot_cursor_up_main, 0>),
        US_TEMPLATE_ROUTINE(slot_cursor_up_clear, move_slot_cursor<fn::slot_cursor_up_clear, 0>),
        US_TEMPLATE_ROUTINE(slot_cursor_down_main, move_slot_cursor<fn::slot_cursor_down_main, 1>),
        US_TEMPLATE_ROUTINE(slot_cursor_down_clear, move_slot_cursor<fn::slot_cursor_down_clear, 1>),
        US_TEMPLATE_ROUTINE(slot_ignore_up, no_effect<fn::slot_ignore_up>),
        US_TEMPLATE_ROUTINE(slot_ignore_down, no_effect<fn::slot_ignore_down>),
        US_ROUTINE(finish_slot_pick),
        US_ROUTINE(load_picked_slot),
        US_ROUTINE(wait_slot_message_a),
        US_ROUTINE(resume_slot_screen),
    };
    return {slot_section, table};
}

} // namespace us::expansion
