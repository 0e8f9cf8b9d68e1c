// The item picker stage of the creation flow: twenty items on two pages of ten icons, a cursor in
// two rows of five, and the name of the item under the cursor; the choice goes to the draft only
// on confirm. Handlers raise flag-A events that the stage's sprite steps act on in the same frame.
#include "us_expansion/routines.hpp"

#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_expansion/creation_draft.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t creation_section = 64;

// These bits belong to this stage alone; the list stage gives the same values other meanings. The
// move handlers raise the page and cursor bits for step_item_icon, and picker_accept raises the
// confirm bit for step_picker_mark.
constexpr uint32_t flag_confirmed = 0x100;
constexpr uint32_t flag_page_changed = 0x200;
constexpr uint32_t flag_cursor_moved = 0x400;

// A column runs from 0 to 9 and counts across both rows of a page, so this is the number of items
// on a page. Columns 0 to 4 are the first row and 5 to 9 the second. An item is 10 * page +
// column, which gives 20 items over pages 0 and 1.
constexpr int16_t columns = 10;
constexpr int16_t row_length = 5;
constexpr uint32_t item_count = 20;
constexpr int16_t digit_list = 120;

// These two return copies for reading. Code that changes the cursor writes through
// ram::picker_column and ram::picker_page directly.
int16_t column(uint8_t* rdram) { return ram::picker_column(rdram); }
int16_t page(uint8_t* rdram) { return ram::picker_page(rdram); }

void init_picker_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_picker_cursor);
    // No real column or page is -1, so the first comparison in step_picker_item_name fails and the
    // name is drawn on entry even when the cursor is at item 0.
    ram::picker_last_column(rdram) = -1;
    ram::picker_last_page(rdram) = -1;
    // A draft value of -1 means that no item was chosen yet, and the cursor then starts at column
    // 0 of page 0. Otherwise the item is split by the page size: item 13 gives column 3 on page 1.
    const int32_t v = r.view<creation_draft>(ram::draft_pointer(rdram)).picker_item();
    ram::picker_column(rdram) = static_cast<int16_t>(v == -1 ? 0 : r.rem(v, int32_t{columns}));
    ram::picker_page(rdram) = static_cast<int16_t>(v == -1 ? 0 : r.div(v, int32_t{columns}));
}

// The inverse of the split in init_picker_cursor: page 1 and column 3 are stored as item 13.
// Coming back to the stage therefore puts the cursor on the same icon.
void store_picker_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_picker_choice);
    r.view<creation_draft>(ram::draft_pointer(rdram)).picker_item() =
        static_cast<int16_t>(page(rdram) * columns + column(rdram));
}

void enter_item_picker_stage(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_item_picker_stage);
    // The cursor is set before the sprites are created, because the sprite routines work out their
    // item, picture and place from the page and column.
    r.call(fn::init_picker_cursor);
    r.call(frontend::fn::create_sprite_task, ram::picker_sprites);
    r.call(fn::enter_stage, fn::picker_frame_step);
}

void picker_accept(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::picker_accept);
    // The flag tells step_picker_mark about the confirmation. The choice is then written to the
    // draft before the flow is asked to move on.
    raise_flag_a(r, flag_confirmed);
    r.call(frontend::fn::request_sound_310);
    r.call(fn::store_picker_choice);
    r.call(fn::go_to_next_stage);
}

void picker_back(uint8_t* rdram, recomp_context* ctx) {
    // Nothing is stored on this path, so the draft keeps the item it held when the stage was
    // entered.
    routine(rdram, ctx, fn::picker_back).call(fn::go_to_previous_stage);
}

// A move: sound 311, the events, then the new column.
void move_cursor(const routine& r, uint32_t events, int16_t new_column) {
    r.call(frontend::fn::request_sound_311);
    // Each requested bit is raised by a call of its own, the page bit before the cursor bit. With
    // events of 0 the sound is still requested and the column still changes.
    for (const uint32_t bit : {flag_page_changed, flag_cursor_moved}) {
        if ((events & bit) != 0) {
            raise_flag_a(r, bit);
        }
    }
    ram::picker_column(r.rdram()) = new_column;
}

// With only two rows, up and down lead to the same place: column 3 goes to 8 and column 8 back to
// 3. That is why one vertical handler is enough for both directions.
int16_t other_row(uint8_t* rdram) {
    const int16_t c = column(rdram);
    return static_cast<int16_t>(c < row_length ? c + row_length : c - row_length);
}

void picker_move_vertical(uint8_t* rdram, recomp_context* ctx) {
    move_cursor(routine(rdram, ctx, fn::picker_move_vertical), flag_cursor_moved, other_row(rdram));
}

// The icons keep their script running: no cursor event.
void picker_move_vertical_quiet(uint8_t* rdram, recomp_context* ctx) {
    // The cursor sprite and the item name compare or read the column themselves each frame, so
    // they still follow this move. Only the restart of the icon script depends on the missing
    // event.
    move_cursor(routine(rdram, ctx, fn::picker_move_vertical_quiet), 0, other_row(rdram));
}

// Moving left runs through both rows as one line of ten: column 5 goes to 4, and column 0 wraps to
// 9. The page stays the same.
void picker_move_left(uint8_t* rdram, recomp_context* ctx) {
    const int16_t c = column(rdram);
    move_cursor(routine(rdram, ctx, fn::picker_move_left), flag_cursor_moved,
                static_cast<int16_t>(c == 0 ? columns - 1 : c - 1));
}

// The mirror of picker_move_left: column 4 goes on to 5 in the second row, and column 9 wraps to 0
// on the same page.
void picker_move_right(uint8_t* rdram, recomp_context* ctx) {
    const int16_t c = column(rdram);
    move_cursor(routine(rdram, ctx, fn::picker_move_right), flag_cursor_moved,
                static_cast<int16_t>(c == columns - 1 ? 0 : c + 1));
}

// The game has this body twice; each address keeps its own entry.
template <const routine_id& Id>
void picker_flip(uint8_t* rdram, recomp_context* ctx) {
    // A flip puts the cursor back on column 0. Both events are raised because the icons need new
    // pictures as well as a restart of their script.
    move_cursor(routine(rdram, ctx, Id), flag_page_changed | flag_cursor_moved, 0);
    // The exclusive or swaps pages 0 and 1, so the same body serves a flip in either direction.
    // The flags carry no page number; the icons read the page from memory when they act on them.
    ram::picker_page(rdram) = static_cast<int16_t>(page(rdram) ^ 1);
}

// An icon's item is its slot + 10 * page.
uint32_t item_of(const stage_sprite& s) {
    // Slot 4 is item 4 on page 0 and item 14 on page 1. The sum is checked here because the
    // callers use it as an index into tables of twenty entries.
    const uint32_t i = s.slot() + static_cast<uint32_t>(columns * page(s.r.rdram()));
    s.r.require_index(i, item_count, "item");
    return i;
}

// The table holds two bytes per item, side by side, and k picks the first (0) or the second (1).
// For item 14 these are bytes 28 and 29.
uint8_t pair_byte(const stage_sprite& s, uint32_t table, uint32_t k) {
    return s.r.span<uint8_t>(table, 2 * item_count)[2 * item_of(s) + k];
}

// The position table holds an x and y pair per entry, so entry 14 uses words 28 and 29, and dx and
// dy are added to them. The entry is checked here because some callers pass a slot or a column
// that has not gone through item_of.
void place(const stage_sprite& s, uint32_t entry, int16_t dx, int16_t dy) {
    s.r.require_index(entry, item_count, "position entry");
    const mem_span<int16_t> positions = s.r.span<int16_t>(ram::picker_positions, 2 * item_count);
    s.r.call(frontend::fn::set_fe_sprite_position, s.sprite.addr(), static_cast<int16_t>(positions[2 * entry] + dx),
             static_cast<int16_t>(positions[2 * entry + 1] + dy));
}

// The entry is the slot and not the item, so an icon keeps its place when the page flips. The
// template parameter lets the same body stand behind two routine addresses.
template <const routine_id& Id>
void place_sprite_at_item_slot_body(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const stage_sprite s = script_sprite(r);
    place(s, s.slot(), 0, 0);
}

void place_item_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_item_sprite);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    // Both arguments are handed on unchanged, and the call goes through the routine id instead of
    // straight to the C++ function.
    r.call(fn::place_sprite_at_item_slot, sprite, motion);
}

void set_item_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_item_image);
    const stage_sprite s = script_sprite(r);
    // The two bytes of the item's pair become the second and third arguments, in table order. They
    // are unsigned, so widening to 16 bits keeps them within 0 to 255.
    r.call(engine::fn::set_sprite_by_group_entry, s.sprite.addr(), int16_t{pair_byte(s, ram::picker_images, 0)},
           int16_t{pair_byte(s, ram::picker_images, 1)});
}

void set_item_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_item_palette);
    const stage_sprite s = script_sprite(r);
    r.call(gfx2d::fn::point_sprite_palette, s.sprite.addr(), pair_byte(s, ram::picker_palettes, 0),
           pair_byte(s, ram::picker_palettes, 1));
}

// The number label and both digits share this y offset, which keeps them on one line. Their x
// offsets from the item's position are 0, 32 and 40.
constexpr int16_t label_dy = 52;

void place_item_number_label(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_item_number_label);
    const stage_sprite s = script_sprite(r);
    // Unlike the icons, the label and the digits look up their position by item, so on page 1 they
    // use entries 10 to 19 of the table.
    place(s, item_of(s), 0, label_dy);
}

void place_item_tens_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_item_tens_digit);
    const stage_sprite s = script_sprite(r);
    place(s, item_of(s), 32, label_dy);
}

void place_item_units_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_item_units_digit);
    const stage_sprite s = script_sprite(r);
    place(s, item_of(s), 40, label_dy);
}

// The digit is not used as the sprite entry itself: picker_digits maps it to an entry of list 120.
void set_digit(const stage_sprite& s, uint32_t digit) {
    s.r.call(engine::fn::set_sprite_by_group_entry, s.sprite.addr(), digit_list,
             int16_t{s.r.at(ram::picker_digits, digit).get()});
}

void set_item_tens_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_item_tens_digit);
    const stage_sprite s = script_sprite(r);
    // Items count from 0 but are numbered from 1. Item 0 shows 0 and 1, item 9 shows 1 and 0, and
    // item 19 shows 2 and 0, so numbers below ten get a leading zero.
    set_digit(s, (item_of(s) + 1) / 10);
}

void set_item_units_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_item_units_digit);
    const stage_sprite s = script_sprite(r);
    set_digit(s, (item_of(s) + 1) % 10);
}

void step_picker_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_picker_cursor);
    const stage_sprite s = step_sprite(r);
    // The column serves as the position entry without the page, matching the icons, which are
    // placed by slot. It is read again every frame, so the cursor needs no event to follow a move.
    place(s, static_cast<uint32_t>(column(rdram)), 0, 0);
    s.end_frame();
}

void step_item_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_item_icon);
    const stage_sprite s = step_sprite(r);
    if (s.ended(false)) {
        return;
    }
    // The picture and palette are looked up again through item_of, which now sees the new page. An
    // ordinary cursor move skips this, since the icon's item has not changed.
    if (flag_set(r, flag_page_changed)) {
        r.call(fn::set_item_image, s.sprite.addr(), s.motion.addr());
        r.call(fn::set_item_palette, s.sprite.addr(), s.motion.addr());
    }
    // This is a separate test and not an else branch, because a flip raises both bits and must
    // also restart the script.
    if (flag_set(r, flag_cursor_moved)) {
        r.call(frontend::fn::start_sprite_script, s.sprite.addr(), ram::picker_icon_script);
    }
    s.end_frame();
}

constexpr int16_t name_x = 178;
constexpr int16_t name_y = 26;
constexpr uint8_t name_style = 5;
constexpr uint8_t name_colour = 4;

void step_picker_item_name(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_picker_item_name);
    const stage_sprite s = step_sprite(r);
    if (s.ended(true)) {
        return;
    }
    const int16_t c = column(rdram), p = page(rdram);
    // Both values are compared, since a flip from column 0 of one page to column 0 of the other
    // changes only the page. Comparing with the last drawn values also catches the quiet vertical
    // move, which raises no event.
    if (c != ram::picker_last_column(rdram) || p != ram::picker_last_page(rdram)) {
        const uint32_t item = static_cast<uint32_t>(c + columns * p);
        const uint32_t element = s.element();
        r.call(scene3d::fn::init_element_with_image, element, name_x, name_y, name_style, r.at(ram::picker_names, item).get());
        r.call(gfx2d::fn::set_element_byte12, element, name_colour);
        // The drawn position is remembered so that the text element is set up again only after the
        // next change.
        ram::picker_last_column(rdram) = c;
        ram::picker_last_page(rdram) = p;
    }
    s.end_frame();
}

void step_picker_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_picker_mark);
    const stage_sprite s = step_sprite(r);
    // Until picker_accept raises the confirm bit, this step does nothing to the sprite beyond
    // ending its frame.
    if (flag_set(r, flag_confirmed)) {
        r.call(engine::fn::clear_sprite_word30, s.sprite.addr());
    }
    s.end_frame();
}

} // namespace

// Ties each body to the routine id it answers to. Template entries receive their id as a
// parameter, which is how the flip and the slot placement each serve two addresses with one body.
routine_table item_picker_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(init_picker_caption, init_stage_caption<fn::init_picker_caption, ram::picker_caption>),
        US_TEMPLATE_ROUTINE(step_stage_caption, caption_step<fn::step_stage_caption>),
        US_ROUTINE(step_picker_cursor),
        US_TEMPLATE_ROUTINE(place_sprite_at_item_slot_copy,
                            place_sprite_at_item_slot_body<fn::place_sprite_at_item_slot_copy>),
        US_ROUTINE(set_item_image),
        US_ROUTINE(step_item_icon),
        US_ROUTINE(set_item_palette),
        US_ROUTINE(place_item_sprite),
        US_TEMPLATE_ROUTINE(place_sprite_at_item_slot, place_sprite_at_item_slot_body<fn::place_sprite_at_item_slot>),
        US_ROUTINE(place_item_number_label),
        US_ROUTINE(set_item_tens_digit),
        US_ROUTINE(place_item_tens_digit),
        US_TEMPLATE_ROUTINE(step_item_tens_digit, digit_step<fn::step_item_tens_digit, fn::set_item_tens_digit>),
        US_ROUTINE(set_item_units_digit),
        US_ROUTINE(place_item_units_digit),
        US_TEMPLATE_ROUTINE(step_item_units_digit, digit_step<fn::step_item_units_digit, fn::set_item_units_digit>),
        US_ROUTINE(step_picker_item_name),
        US_ROUTINE(step_picker_mark),
        US_TEMPLATE_ROUTINE(empty_counting_handler, no_effect<fn::empty_counting_handler>),
        US_ROUTINE(enter_item_picker_stage),
        US_ROUTINE(init_picker_cursor),
        US_ROUTINE(store_picker_choice),
        US_TEMPLATE_ROUTINE(picker_frame_step, stage_frame_step<fn::picker_frame_step, ram::picker_handlers.addr>),
        US_ROUTINE(picker_accept),
        US_ROUTINE(picker_back),
        US_ROUTINE(picker_move_vertical),
        US_ROUTINE(picker_move_vertical_quiet),
        US_ROUTINE(picker_move_left),
        US_ROUTINE(picker_move_right),
        US_TEMPLATE_ROUTINE(picker_flip_page, picker_flip<fn::picker_flip_page>),
        US_TEMPLATE_ROUTINE(picker_flip_page_copy, picker_flip<fn::picker_flip_page_copy>),
        US_TEMPLATE_ROUTINE(empty_handler, no_effect<fn::empty_handler>),
    };
    return {creation_section, table};
}

} // namespace us::expansion
