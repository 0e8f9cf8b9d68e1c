// The scrolling-list stage of the creation flow: eleven items in a window of six rows that
// scrolls at its first and last row, a large image of the item under the cursor, and the item
// stored in the draft only on confirm.
#include "us_expansion/routines.hpp"

#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/creation_draft.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t creation_section = 64;

// The row is the cursor's place in the window and the top is the first visible item. Their largest
// values add up to last_item (5 + 5 = 10), so a change to one of the three constants must be
// matched in the others.
constexpr uint8_t last_row = 5;
constexpr uint8_t last_top = 5;
constexpr uint8_t nothing_stored = 0xFF;
constexpr int8_t last_item = 10;
// A scroll raises flag_moved together with its direction bit, while a move inside the window
// raises flag_moved alone. The rows react to the direction bits and the large image to flag_moved.
constexpr uint32_t flag_scrolled_up = 0x100;
constexpr uint32_t flag_scrolled_down = 0x200;
constexpr uint32_t flag_moved = 0x400;
constexpr int16_t row_lift = 8;
constexpr int16_t cursor_x = 32;
constexpr int16_t cursor_lift = 2;
constexpr int16_t mark_list = 112;
// Entries of list 112 for the scroll mark, chosen by the window's top and not by the cursor's row.
constexpr int16_t mark_at_top = 57;
constexpr int16_t mark_at_bottom = 56;
constexpr int16_t mark_between = 58;
constexpr int16_t image_x = 146;
constexpr int16_t image_y = 26;
constexpr uint8_t image_style = 5;
constexpr uint8_t image_layer = 4;
constexpr uint8_t row_style = 8;
constexpr uint32_t row_flag = 7;
constexpr int16_t clip_window[] = {0, 60, 320, 156};

creation_draft draft(const routine& r) { return r.view<creation_draft>(ram::draft_pointer(r.rdram())); }

// The draft keeps only the item, which is the sum of top and row, and most sums can be made in
// several ways: item 7 could be top 2 with row 5 or top 5 with row 2. Two tables therefore give
// the row and top to use for each stored item.
void restore_list_window(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_list_window);
    // Only the low byte of the stored item is read: -1 reads as 0xFF.
    const uint8_t b = r.span<uint8_t>(draft(r).addr() + 0x2D, 1)[0];
    // This test comes before the index check because 0xFF stands for no choice and is not an item.
    // The list then opens with the cursor on item 0.
    if (b == nothing_stored) {
        ram::list_row(rdram) = 0;
        ram::list_top(rdram) = 0;
        return;
    }
    r.require_index(b, ram::list_items, "stored list item");
    ram::list_row(rdram) = r.at(ram::list_restore_row, b).get();
    ram::list_top(rdram) = r.at(ram::list_restore_top, b).get();
}

// The bytes are widened before they are added. With top and row each between 0 and 5, the result
// runs from 0 to 10; top 2 and row 5 give item 7.
void list_chosen_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::list_chosen_item);
    r.ret(int32_t{ram::list_top(rdram)} + int32_t{ram::list_row(rdram)});
}

void store_list_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_list_item);
    // The item is worked out at the moment of confirming. Until then moves change only list_row
    // and list_top, so going back leaves the draft as it was.
    draft(r).list_item() = static_cast<int16_t>(r.call(fn::list_chosen_item));
}

void list_stage_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::list_stage_entry);
    // The row and top are restored first, because the routines that fill and place the sprites
    // read them. The clip window is also set before the sprites are created.
    r.call(fn::restore_list_window);
    set_stage_clip_window(r, clip_window);
    r.call(frontend::fn::create_sprite_task, ram::list_sprites);
    r.call(fn::enter_stage, fn::list_stage_frame);
}

// The cursor moves inside the window first; at its edge row the window scrolls by one item.
void move(const routine& r, int step, uint8_t edge_row, uint8_t edge_top, uint32_t scrolled) {
    uint8_t* rdram = r.rdram();
    const mem_ref<uint8_t> row = ram::list_row(rdram);
    const mem_ref<uint8_t> top = ram::list_top(rdram);
    // Going down from row 3 moves the cursor to row 4 and leaves the top alone. From row 5 with
    // top 2, the row stays and the top becomes 3, so the chosen item goes from 7 to 8. With both
    // at their edge nothing happens: no sound, no flag and no wrap to the other end.
    if (row != edge_row) {
        r.call(frontend::fn::request_sound_311);
        // The sum is formed as an int, so a step of -1 works on the unsigned byte. The edge test
        // above keeps the result from falling below 0 or passing the last row.
        row = static_cast<uint8_t>(row + step);
        raise_flag_a(r, flag_moved);
    } else if (top != edge_top) {
        r.call(frontend::fn::request_sound_311);
        top = static_cast<uint8_t>(top + step);
        raise_flag_a(r, flag_moved | scrolled);
    }
}
void list_up(uint8_t* rdram, recomp_context* ctx) {
    // For upward moves both edges are 0, so the first item is the end of the list.
    move(routine(rdram, ctx, fn::list_up), -1, 0, 0, flag_scrolled_up);
}
void list_down(uint8_t* rdram, recomp_context* ctx) {
    // Downward moves end at row 5 with top 5, which is item 10.
    move(routine(rdram, ctx, fn::list_down), 1, last_row, last_top, flag_scrolled_down);
}

// Takes the slot as an argument instead of reading it from the sprite, so that the rows and the
// cursor can share the same table and the same bounds check.
void place_list_row_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_list_row_sprite);
    const auto [sprite, slot] = r.args<uint32_t, uint32_t>();
    r.require_index(slot, ram::list_row_slots, "list row slot");
    // Each slot has an x and a y of two bytes, hence 4 bytes per slot: slot 3 starts at byte 12.
    const mem_span<int16_t> position = r.span<int16_t>(ram::list_row_positions + 4 * slot, 2);
    r.call(frontend::fn::set_fe_sprite_position, sprite, int32_t{position[0]},
           static_cast<int32_t>(position[1] - row_lift));
}

void place_list_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_list_row);
    const stage_sprite s = script_sprite(r);
    r.call(fn::place_list_row_sprite, s.sprite.addr(), s.slot());
}

void place_list_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_list_cursor);
    const stage_sprite s = script_sprite(r);
    // Slot 0 belongs to the item just before the window, so visible row 0 is slot 1 and row 5 is
    // slot 6.
    const uint32_t slot = ram::list_row(rdram) + 1u;
    // This call also checks the slot before the table is read again below. The position set
    // afterwards is the final one: 32 to the right of the row's x, and 10 less than the table's y
    // (8 + 2).
    r.call(fn::place_list_row_sprite, s.sprite.addr(), slot);
    const mem_span<int16_t> position = r.span<int16_t>(ram::list_row_positions + 4 * slot, 2);
    r.call(frontend::fn::set_fe_sprite_position, s.sprite.addr(), static_cast<int32_t>(position[0] + cursor_x),
           static_cast<int32_t>(position[1] - row_lift - cursor_lift));
}

// The cursor and the scroll mark run every frame without testing the leave flag: the flow's
// stage switch ends their tasks with the others.
void list_stage_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::list_stage_cursor_step);
    const stage_sprite s = step_sprite(r);
    // The row is read afresh on each step, so the cursor follows a move without looking at any
    // flag.
    r.call(fn::place_list_cursor, s.sprite.addr(), s.motion.addr());
    s.end_frame();
}

void list_scroll_mark_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::list_scroll_mark_step);
    const stage_sprite s = step_sprite(r);
    const uint8_t top = ram::list_top(rdram);
    // Top 0 gives entry 57, top 5 gives 56, and tops 1 to 4 give 58. Moving the cursor inside the
    // window does not change the mark.
    const int16_t entry = top == 0 ? mark_at_top : top == last_top ? mark_at_bottom : mark_between;
    r.call(engine::fn::set_sprite_by_group_entry, s.sprite.addr(), mark_list, entry);
    s.end_frame();
}

void show_list_scroll_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_list_scroll_mark);
    // Sets a fixed entry without looking at the window; the choice by position is made in
    // list_scroll_mark_step.
    r.call(engine::fn::set_sprite_by_group_entry, script_sprite(r).sprite.addr(), mark_list, mark_at_bottom);
}

void list_row_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::list_row_step);
    const stage_sprite s = step_sprite(r);
    if (s.ended(true)) {
        return;
    }
    // Zero means no script. The rows move only when the window scrolls, so a plain cursor move
    // leaves them still.
    uint32_t script = 0;
    if (flag_set(r, flag_scrolled_up)) {
        script = ram::list_scroll_up_script;
    } else if (flag_set(r, flag_scrolled_down)) {
        script = ram::list_scroll_down_script;
    }
    if (script != 0) {
        r.call(frontend::fn::start_sprite_motion_script, s.sprite.addr(), script, uint32_t{0});
    }
    s.end_frame();
}

void list_row_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::list_row_item);
    const auto slot = r.arg<uint32_t>();
    // Slot 0 with top 0 wraps in unsigned arithmetic, and the cast to a signed byte turns it into
    // -1, which the next line raises to 0. At the other end, slot 7 with top 5 gives 11 and is
    // lowered to 10. The rows just outside the window thus always get a valid item.
    const auto item = static_cast<int8_t>(ram::list_top(rdram) + slot - 1);
    r.ret(int32_t{item < 0 ? int8_t{0} : item > last_item ? last_item : item});
}

void show_list_row_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_list_row_item);
    const stage_sprite s = script_sprite(r);
    const uint32_t element = s.element();
    // The result is already limited to 0 to 10, so it can index the small images directly, even
    // for a slot beyond either end of the list.
    const uint32_t item = r.call(fn::list_row_item, s.slot());
    r.call(scene3d::fn::init_element_with_image, element, int16_t{0}, int16_t{0}, row_style,
           r.at(ram::list_small_images, item).get());
    r.call(gfx2d::fn::set_element_flag_400, element, row_flag);
}

void show_list_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_list_image);
    const uint32_t element = script_sprite(r).element();
    // The large image follows the cursor's item, top plus row, so it changes on a scroll as well
    // as on a move inside the window. The table below pairs this routine with flag_moved in
    // list_image_step.
    const uint32_t item = r.call(fn::list_chosen_item);
    r.call(scene3d::fn::init_element_with_image, element, image_x, image_y, image_style,
           r.at(ram::list_large_images, item).get());
    r.call(gfx2d::fn::set_element_byte12, element, image_layer);
}

} // namespace

// The confirm entry is built with store_list_item and the back entry without a store routine. The
// no-action ids share one empty body.
routine_table list_stage_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(init_list_caption, init_stage_caption<fn::init_list_caption, ram::list_caption>),
        US_TEMPLATE_ROUTINE(list_caption_step, caption_step<fn::list_caption_step>),
        US_ROUTINE(list_chosen_item),
        US_ROUTINE(list_stage_cursor_step),
        US_ROUTINE(place_list_cursor),
        US_ROUTINE(list_row_step),
        US_ROUTINE(show_list_row_item),
        US_ROUTINE(list_row_item),
        US_ROUTINE(place_list_row),
        US_ROUTINE(place_list_row_sprite),
        US_ROUTINE(list_scroll_mark_step),
        US_ROUTINE(show_list_scroll_mark),
        US_ROUTINE(show_list_image),
        US_TEMPLATE_ROUTINE(list_image_step, refresh_step<fn::list_image_step, fn::show_list_image, flag_moved, true>),
        US_ROUTINE(list_stage_entry),
        US_ROUTINE(restore_list_window),
        US_ROUTINE(store_list_item),
        US_TEMPLATE_ROUTINE(list_stage_frame, stage_frame_step<fn::list_stage_frame, ram::list_handlers>),
        US_TEMPLATE_ROUTINE(list_confirm, confirm_stage<fn::list_confirm, fn::store_list_item>),
        US_TEMPLATE_ROUTINE(list_back, back_from_stage<fn::list_back>),
        US_ROUTINE(list_up),
        US_ROUTINE(list_down),
        US_TEMPLATE_ROUTINE(list_no_action_1, no_effect<fn::list_no_action_1>),
        US_TEMPLATE_ROUTINE(list_no_action_2, no_effect<fn::list_no_action_2>),
        US_TEMPLATE_ROUTINE(list_no_action_3, no_effect<fn::list_no_action_3>),
        US_TEMPLATE_ROUTINE(list_no_action_4, no_effect<fn::list_no_action_4>),
        US_TEMPLATE_ROUTINE(list_no_action_5, no_effect<fn::list_no_action_5>),
    };
    return {creation_section, table};
}

} // namespace us::expansion
