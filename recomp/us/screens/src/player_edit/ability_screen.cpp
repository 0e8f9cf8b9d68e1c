// The ability screen of the player editor: up to ten candidate slots in two columns of five, a
// list of up to six picks, and the confirm and clear buttons behind a yes/no prompt. A picks
// the slot under the cursor, B takes back the last pick, the pad walks the cursor over the free
// slots and the buttons.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "editor_work.hpp"
#include "register_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s30 {
namespace {

// Keeps the whole screen in a few bytes of game memory: a cursor that is either a slot number or a
// button value, a prompt state, a mask of picked slots and the ordered list of picks. Set-up has
// the candidates built, which fixes the slot count and the pick limit, and then empties the picks.
// Each pad direction goes through move_ability_cursor to a walk that repeats a single step until
// it reaches a free slot or a button. The mask, the list and the pick count describe the same
// picks and have to change together. The walks also depend on the limit not exceeding the slot
// count.
constexpr uint8_t slot_total = 10;
// The cursor's button values: confirm from the right column (10) or the left (11), clear
// likewise (12, 13).
constexpr uint8_t confirm_right = 10, confirm_left = 11, clear_right = 12, clear_left = 13;
// Yes lies to the left of no on the pad. While either is showing the slot cursor stands still, so
// it still tells which button opened the prompt.
constexpr uint8_t prompt_none = 0, prompt_yes = 2, prompt_no = 3;
enum direction : uint32_t { up = 0, down = 1, left = 2, right = 3 };
constexpr uint16_t cursor_sound = 257;

// Slots are 0 to 9 and buttons 10 to 13, so one comparison separates them.
bool on_button(uint8_t cursor) { return cursor >= confirm_right; }
bool on_confirm(uint8_t cursor) { return cursor == confirm_right || cursor == confirm_left; }
// The buttons' values that lead back to the right column.
bool right_memory(uint8_t cursor) { return cursor == confirm_right || cursor == clear_right; }

bool picked(uint8_t* rdram, uint32_t slot) { return ((ram::ability_picked_mask(rdram) >> slot) & 1) != 0; }
// Since decide_pick_limit caps the limit at the slot count, room also means that a free slot
// exists. The steps off the buttons rely on this.
bool room(uint8_t* rdram) { return ram::ability_pick_count(rdram) < ram::ability_pick_limit(rdram); }

void ability_screen_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ability_screen_entry);
    r.call(frontend::fn::queue_frame_entry_1be4e0);
    r.call(s48::fn::queue_file_lists_0_1_2_3_10);
    r.call(frontend::fn::wait_frames_then, fn::ability_screen_setup, int16_t{6});
}

void ability_screen_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ability_screen_setup);
    constexpr uint8_t hidden_sprites = 8;
    const register_screen screen{ram::ability_screen_record, ram::ability_sprite_tree, 18, 2, fn::ability_screen_frame};
    set_up_register_screen(
        r, screen, [&] { r.call(fn::init_ability_screen); },
        [&] { r.call(frontend::shared::fn::spawn_sprite_block_chain, hidden_sprites); });
}

void ability_screen_frame(uint8_t* rdram, recomp_context* ctx) {
    register_frame_step(routine(rdram, ctx, fn::ability_screen_frame), ram::ability_handlers);
}

// Used at set-up and by the clear button. It leaves the slots, the limit and the cursor alone, so
// the same candidates can be picked again.
void clear_ability_picks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_ability_picks);
    ram::ability_pick_count(rdram) = 0;
    for (uint32_t i = 0; i < ability_pick_rows; i++) {
        r.at(ram::ability_picks, i) = no_ability;
    }
    ram::ability_picked_mask(rdram) = 0;
}

void init_ability_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_ability_screen);
    kernel::ram::match_mode(rdram) = 1;
    frontend::shared::ram::screen_layer_flags(rdram) = 3;
    // A button is a valid place even when there are no slots at all, which happens when the limit
    // comes out as 0.
    ram::ability_cursor(rdram) = confirm_left;
    ram::ability_prompt_state(rdram) = prompt_none;
    r.call(fn::build_ability_candidates);
    r.call(fn::clear_ability_picks);
}

// Whether every even (odd) slot below the slot count is picked; with no such slot, 1.
uint32_t column_all_picked(uint8_t* rdram, uint32_t first) {
    // An empty column counts as picked full. With a single slot the odd column has none, so
    // column_back_from sends the cursor to column 0 instead of a slot that does not exist.
    const uint32_t n = ram::ability_slot_count(rdram);
    for (uint32_t s = first; s < n; s += 2) {
        if (!picked(rdram, s)) {
            return 0;
        }
    }
    return 1;
}

void even_slots_all_picked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::even_slots_all_picked);
    r.ret(column_all_picked(rdram, 0));
}

void odd_slots_all_picked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::odd_slots_all_picked);
    r.ret(column_all_picked(rdram, 1));
}

// The bottom slot of a column (0 even, 1 odd) below the slot count; the cursor stays when the
// column is empty.
uint8_t last_slot_of_column(uint8_t* rdram, uint32_t column, uint8_t cursor) {
    // With 7 slots, column 0 ends at slot 6 and column 1 at slot 5. With 1 slot, column 1 is empty
    // and the cursor is handed back.
    const uint32_t n = ram::ability_slot_count(rdram);
    if (n <= column) {
        return cursor;
    }
    const uint32_t last = n - 1;
    return static_cast<uint8_t>(last % 2 == column ? last : last - 1);
}

// A button's column memory: the column the cursor goes back to, the other one when that column
// is picked full.
uint32_t column_back_from(const routine& r, uint8_t cursor) {
    // Example: from 10 or 12 the cursor wants the odd column. If slots 1 and 3 are the only odd
    // ones and both are picked, the answer is column 0.
    if (right_memory(cursor)) {
        return r.call<uint32_t>(fn::odd_slots_all_picked) == 0 ? 1 : 0;
    }
    return r.call<uint32_t>(fn::even_slots_all_picked) == 0 ? 0 : 1;
}

// The single step up. Within a column it goes back two slots, as (4 + 8) % 10 = 2, and from the
// top row it goes to the confirm value that remembers the column. From a button it goes to a
// column's bottom slot, and only while another pick is allowed.
void func_802CDBD4_ovl_3DFDF0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802CDBD4_ovl_3DFDF0);
    const mem_ref<uint8_t> cursor = ram::ability_cursor(rdram);
    const uint8_t c = cursor;
    if (!on_button(c)) {
        cursor = c == 0 ? confirm_left : c == 1 ? confirm_right : static_cast<uint8_t>((c + 8) % slot_total);
    } else if (room(rdram)) {
        cursor = last_slot_of_column(rdram, column_back_from(r, c), c);
    }
}

void step_cursor_down(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_cursor_down);
    const mem_ref<uint8_t> cursor = ram::ability_cursor(rdram);
    const uint8_t c = cursor;
    if (!on_button(c)) {
        const auto next = static_cast<uint8_t>((c + 2) % slot_total);
        // With 7 slots, 6 leads to 8, which is past the end, so the cursor goes to the left
        // confirm value; 5 leads to 7 and so to the right one. From 8 and 9 the sum wraps to 0 and
        // 1, the top of the same column.
        cursor = next < ram::ability_slot_count(rdram) ? next : next % 2 == 0 ? confirm_left : confirm_right;
    } else if (room(rdram)) {
        // A column number is also the number of that column's top slot, so it can be stored as the
        // cursor.
        cursor = static_cast<uint8_t>(column_back_from(r, c));
    }
}

void step_cursor_left(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_cursor_left);
    const mem_ref<uint8_t> cursor = ram::ability_cursor(rdram);
    const uint8_t c = cursor;
    if (!on_button(c)) {
        const int16_t n = ram::ability_slot_count(rdram);
        // Left and right run through the slots in number order and cross rows. Adding the count
        // before taking 1 away keeps the value from going negative: with 7 slots, 0 gives 6. A
        // cursor on a slot implies a count above 0.
        cursor = static_cast<uint8_t>(r.rem(static_cast<int16_t>(c + n - 1), n));
    } else if (c == clear_right || c == clear_left) {
        // Taking 2 off turns 12 into 10 and 13 into 11, so the remembered column survives the move
        // between buttons.
        cursor = static_cast<uint8_t>(c - 2);
    }
}

void step_cursor_right(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_cursor_right);
    const mem_ref<uint8_t> cursor = ram::ability_cursor(rdram);
    const uint8_t c = cursor;
    if (!on_button(c)) {
        const int16_t n = ram::ability_slot_count(rdram);
        cursor = static_cast<uint8_t>(r.rem(static_cast<int16_t>(c + 1), n));
    } else if (c == confirm_right || c == confirm_left) {
        cursor = static_cast<uint8_t>(c + 2);
    }
}

// Steps until the cursor is on a free slot or a button. The limit keeps a free slot whenever
// there is room, so a walk that finds none is a broken state.
template <const routine_id& Id, const routine_id& Step>
void walk_to_free_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    constexpr uint32_t most_steps = 4 * slot_total;
    for (uint32_t i = 0; i < most_steps; i++) {
        // The step comes before the test, so a walk that starts on a free slot still moves on. If
        // that slot is the only free one, the walk can come round to it again.
        r.call(Step);
        const uint8_t c = ram::ability_cursor(rdram);
        if (on_button(c) || !picked(rdram, c)) {
            return;
        }
    }
    r.fatal("the ability cursor found no free slot\n");
}

void undo_last_ability_pick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::undo_last_ability_pick);
    // The count has already been lowered by the caller, so it now indexes the pick to take back.
    const mem_ref<uint8_t> entry = r.at(ram::ability_picks, ram::ability_pick_count(rdram));
    for (uint32_t s = 0; s < slot_total; s++) {
        // Slots hold distinct codes, because build_ability_candidates offers each code at most
        // once, so the first match is the slot that was picked. The entry is a reference into the
        // list and must be compared before it is emptied.
        if (r.at(ram::ability_slot_codes, s) == entry) {
            ram::ability_picked_mask(rdram) = static_cast<uint16_t>(ram::ability_picked_mask(rdram) & ~(1u << s));
            entry = no_ability;
            return;
        }
    }
}

void pick_slot(const routine& r, uint8_t slot) {
    uint8_t* const rdram = r.rdram();
    if (picked(rdram, slot)) {
        return;
    }
    const mem_ref<uint8_t> count = ram::ability_pick_count(rdram);
    // Written at the old count, which is then raised. The limit of at most six keeps the index
    // inside the list.
    r.at(ram::ability_picks, count) = r.at(ram::ability_slot_codes, slot);
    ram::ability_picked_mask(rdram) = static_cast<uint16_t>(ram::ability_picked_mask(rdram) | (1u << slot));
    count = static_cast<uint8_t>(count + 1);
    if (room(rdram)) {
        r.call(fn::cursor_right_to_free_slot);
    } else {
        // With the last pick made, the cursor moves to a button, and the up and down steps do not
        // leave the buttons without room. That keeps further picks out until one is taken back or
        // all are cleared.
        ram::ability_cursor(rdram) = confirm_left;
    }
}

void ability_screen_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ability_screen_confirm);
    const mem_ref<uint8_t> state = ram::ability_prompt_state(rdram);
    const uint8_t cursor = ram::ability_cursor(rdram);
    switch (state) {
    case prompt_none:
        r.call(frontend::fn::request_sound_256);
        if (on_button(cursor)) {
            // The prompt opens on no, so a second press of the same button closes it without doing
            // anything.
            state = prompt_no;
        } else {
            pick_slot(r, cursor);
        }
        break;
    case prompt_no:
        r.call(frontend::fn::request_sound_256);
        state = prompt_none;
        break;
    case prompt_yes:
        r.call(frontend::fn::request_sound_256);
        // Which action yes carries out depends on the button still under the cursor. Confirm
        // applies the picks before the exit begins; clear empties them and stays on the screen.
        if (on_confirm(cursor)) {
            r.call(fn::apply_ability_picks);
            r.call(engine::fn::begin_screen_exit, uint8_t{0});
        } else if (on_button(cursor)) {
            r.call(frontend::fn::request_sound_256);
            r.call(fn::clear_ability_picks);
            state = prompt_none;
        }
        break;
    default:
        break;
    }
}

void ability_screen_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ability_screen_back);
    const mem_ref<uint8_t> state = ram::ability_prompt_state(rdram);
    // An open prompt takes the press for itself, so backing out of it does not cost a pick.
    if (state == prompt_yes || state == prompt_no) {
        state = prompt_none;
        return;
    }
    const mem_ref<uint8_t> count = ram::ability_pick_count(rdram);
    if (count != 0) {
        // Lowered before the call, because undo_last_ability_pick uses the count as the index of
        // the pick to remove.
        count = static_cast<uint8_t>(count - 1);
        r.call(fn::undo_last_ability_pick);
    }
}

void move_ability_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_ability_cursor);
    const uint32_t d = r.arg<uint8_t>();
    const mem_ref<uint8_t> state = ram::ability_prompt_state(rdram);
    // Compared after the move, so the sound is requested only if the cursor ends somewhere else. A
    // prompt change leaves the cursor alone and requests its own sound in the toggle.
    const uint8_t before = ram::ability_cursor(rdram);
    const auto toggle = [&](uint8_t to) {
        r.call(sound::fn::request_sound, cursor_sound);
        state = to;
    };
    switch (d) {
    case up:
        if (state == prompt_none) {
            r.call(fn::cursor_up_to_free_slot);
        }
        break;
    case down:
        if (state == prompt_none) {
            r.call(fn::cursor_down_to_free_slot);
        }
        break;
    case left:
        if (state == prompt_none) {
            // Left acts only on no and right only on yes, so the choice stops at its ends and
            // pressing further is silent.
            r.call(fn::cursor_left_to_free_slot);
        } else if (state == prompt_no) {
            toggle(prompt_yes);
        }
        break;
    case right:
        if (state == prompt_none) {
            r.call(fn::cursor_right_to_free_slot);
        } else if (state == prompt_yes) {
            toggle(prompt_no);
        }
        break;
    default:
        break;
    }
    if (ram::ability_cursor(rdram) != before) {
        r.call(sound::fn::request_sound, cursor_sound);
    }
}

// The handlers differ only in direction; binding it as a template argument gives each routine id
// its own function over the shared move.
template <const routine_id& Id, direction D>
void cursor_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(fn::move_ability_cursor, static_cast<uint8_t>(D));
}

} // namespace

// The walks, steps and column tests are listed beside the handlers because the code above calls
// them by routine id through r.call, not by their C++ names.
routine_table ability_screen_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(ability_screen_entry),
        US_ROUTINE(ability_screen_setup),
        US_ROUTINE(ability_screen_frame),
        US_ROUTINE(ability_screen_confirm),
        US_ROUTINE(ability_screen_back),
        US_TEMPLATE_ROUTINE(ability_cursor_up, cursor_handler<fn::ability_cursor_up, up>),
        US_TEMPLATE_ROUTINE(ability_cursor_down, cursor_handler<fn::ability_cursor_down, down>),
        US_TEMPLATE_ROUTINE(ability_cursor_left, cursor_handler<fn::ability_cursor_left, left>),
        US_TEMPLATE_ROUTINE(ability_cursor_right, cursor_handler<fn::ability_cursor_right, right>),
        US_TEMPLATE_ROUTINE(ability_no_effect_a, no_effect<fn::ability_no_effect_a>),
        US_TEMPLATE_ROUTINE(ability_no_effect_b, no_effect<fn::ability_no_effect_b>),
        US_TEMPLATE_ROUTINE(ability_no_effect_c, no_effect<fn::ability_no_effect_c>),
        US_ROUTINE(init_ability_screen),
        US_ROUTINE(clear_ability_picks),
        US_ROUTINE(undo_last_ability_pick),
        US_ROUTINE(move_ability_cursor),
        US_TEMPLATE_ROUTINE(cursor_up_to_free_slot, walk_to_free_slot<fn::cursor_up_to_free_slot, fn::func_802CDBD4_ovl_3DFDF0>),
        US_TEMPLATE_ROUTINE(cursor_down_to_free_slot, walk_to_free_slot<fn::cursor_down_to_free_slot, fn::step_cursor_down>),
        US_TEMPLATE_ROUTINE(cursor_left_to_free_slot, walk_to_free_slot<fn::cursor_left_to_free_slot, fn::step_cursor_left>),
        US_TEMPLATE_ROUTINE(cursor_right_to_free_slot, walk_to_free_slot<fn::cursor_right_to_free_slot, fn::step_cursor_right>),
        US_ROUTINE(func_802CDBD4_ovl_3DFDF0),
        US_ROUTINE(step_cursor_down),
        US_ROUTINE(step_cursor_left),
        US_ROUTINE(step_cursor_right),
        US_ROUTINE(even_slots_all_picked),
        US_ROUTINE(odd_slots_all_picked),
    };
    return {section, table};
}

} // namespace us::screens::s30
