// The two text-entry stages of the creation flow: their entry, the per-frame step that copies
// the work buffer into the draft and dispatches the fifteen-code menu input by focus (button row
// or character grid), the button row's handlers and the stages' sprites.
#include "us_expansion/routines.hpp"

#include "text_stage.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_expansion/creation_draft.hpp"

namespace us::expansion {
namespace {

// Runs a text-entry stage from its entry to its sprites, on the variables that text_state exposes.
// Entering prepares the state, creates the sprites and hands over the frame step; each frame step
// maps the pad to a code, the code picks a dispatcher from a table in game memory, and the
// dispatcher picks a handler by the menu focus. Handlers change the selected button, the focus and
// the cursors, and the sprite steps read those values to place and highlight themselves. The draft
// is both the source of the work buffer at entry and its destination afterwards.
constexpr uint32_t creation_section = 64;

constexpr int8_t dir_up = 1, dir_down = 5;
constexpr uint32_t flag_button_changed = 0x100;
// Contains the bit of flag_button_changed, 0x100, together with 0x10000000.
constexpr uint32_t flag_highlight = 0x10000100;
// The modulus for moving along the row, and the bound for a button sprite's slot.
constexpr int16_t buttons = 4;
// Must equal focus_grid: text_buttons_vertical passes the button's number on as the new focus.
constexpr int16_t grid_button = 3;
constexpr uint8_t focus_grid = 3;
// Handler addresses per dispatcher. Six words make the 24-byte stride used in dispatch_text_input,
// so the two change together.
constexpr uint32_t focus_values = 6;
constexpr uint32_t menu_codes = 15;

namespace kernel_text = frontend::fn;

// Reads the draft pointer anew on each call, so no address is kept between frames. The two fields
// are adjacent: T1's starts at 4 and has 10 bytes, so T2's starts at 14.
uint32_t field_of(const text_state& t) {
    return t.r.view<creation_draft>(ram::draft_pointer(t.rdram())).addr() + t.s.field_offset;
}

// Callers pass field_bytes, which is two more than the number of cells, so the two bytes after the
// text travel with it.
void copy_bytes(const routine& r, uint32_t to, uint32_t from, uint32_t n) {
    const mem_span<uint8_t> src = r.span<uint8_t>(from, n);
    const mem_span<uint8_t> dst = r.span<uint8_t>(to, n);
    for (uint32_t i = 0; i < n; i++) {
        dst[i] = src[i].get();
    }
}

template <const routine_id& Id, const text_stage& S>
void enter_text_stage(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Comes first because it fills the variables and the work buffer that the sprites and the
    // frame step go on to use.
    r.call(S.init_stage);
    r.call(frontend::fn::create_sprite_task, S.sprites);
    r.call(fn::enter_stage, S.frame_step);
}

// Resets the stage's variables, then fills the work buffer and the backup from the draft. Focus 0
// is the button row, and the selection ends on the grid button, so the stage opens with the row
// active.
template <const routine_id& Id, const text_stage& S>
void init_text_stage(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const text_state t{r, S};
    frontend::ram::menu_level_1(rdram) = 0;
    t.set_button(0);
    t.grid_cursor() = 0;
    t.text_cursor() = 0;
    t.mask() = 0;
    // Returns sets 0 to 3 to their first page. Sets 4 and 5, which current_text_grid can also
    // index, keep their page bytes.
    for (uint32_t set = 0; set < 4; set++) {
        r.span<uint8_t>(S.page_bytes, 4)[set] = 0;
    }
    t.set_button(grid_button);
    t.grid_cursor() = 0;
    // Has to follow the clearing of the mask, because loading stores the mask of the loaded text.
    r.call(S.load_field);
    // Copies from the draft, not from the work buffer, so what the restore button brings back is
    // the draft's text as it stood at this moment.
    r.call(S.backup_field);
}

template <const routine_id& Id, const text_stage& S>
void load_text_field(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const text_state t{r, S};
    copy_bytes(r, S.work, field_of(t), S.field_bytes);
    // The mask belongs to the work buffer, so each load has to rebuild it; otherwise the width
    // tests would describe the previous text.
    t.mask() = r.call<uint8_t>(kernel_text::build_wide_char_mask, S.work);
}

template <const routine_id& Id, const text_stage& S>
void backup_text_field(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    copy_bytes(r, S.backup, field_of(text_state{r, S}), S.field_bytes);
}

// Registered under two ids per stage, one for the frame step and one for the button handler. It
// only reads the work buffer, so calling it twice in a frame does no more than calling it once.
template <const routine_id& Id, const text_stage& S>
void store_text_field(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    copy_bytes(r, field_of(text_state{r, S}), S.work, S.field_bytes);
}

// The draft holds the text as it was at the start of the frame.
template <const routine_id& Id, const text_stage& S>
void text_stage_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    // Runs before the input is handled, so a character typed in this frame reaches the draft with
    // the next frame's copy.
    r.call(S.store_each_frame);
    const uint32_t code = r.call<uint8_t>(kernel_text::map_pad_to_menu_code15, menu_pad(r));
    // The table holds one routine address per menu code, and the task and sprite are passed
    // through unchanged for the handler to use.
    r.call(fn_addr{r.span<uint32_t>(S.code_table, menu_codes)[code].get()}, task, sprite);
}

// Dispatchers 2 to 5 play the move sound whatever the focus's handler then does.
template <const routine_id& Id, const text_stage& S, uint32_t K>
void dispatch_text_input(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    // K is fixed at compile time, so each instance either has the sound or does not.
    if (K >= 2 && K <= 5) {
        r.call(kernel_text::request_sound_311);
    }
    const uint32_t focus = frontend::ram::menu_level_1(rdram);
    r.require_index(focus, focus_values, "menu focus");
    // Each dispatcher owns one row of six addresses. For K = 3 and focus 3 the row starts at byte
    // 72 and the handler's address is at byte 84.
    const uint32_t handler = r.span<uint32_t>(S.focus_tables + 24 * K, focus_values)[focus];
    r.call(fn_addr{handler}, task, sprite);
}

// Acts on the selected button: 0 goes back, 1 accepts, 2 restores and 3 enters the grid. Any other
// value does nothing and makes no sound.
template <const routine_id& Id, const text_stage& S>
void text_button_accept(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const text_state t{r, S};
    switch (t.button()) {
    case 0:
        r.call(kernel_text::request_sound_310);
        // T1 alone stores the field explicitly when going back. When the handler is reached
        // through the frame step, the copy at the start of that step has already run for either
        // stage.
        if (!S.twelve_cells) {
            r.call(S.store_field);
        }
        r.call(fn::go_to_previous_stage);
        break;
    case 1: {
        // Both tests take the mask by value and the address of the work buffer, so one call serves
        // either stage; only the number of cells examined differs.
        const fn_addr blank_test = S.twelve_cells ? fn::text_field_is_blank_12 : kernel_text::is_name_field_empty;
        // A blank text is refused: another sound plays, and neither the store nor the change of
        // stage happens.
        if (r.call<uint32_t>(blank_test, t.mask().get(), S.work) != 0) {
            r.call(kernel_text::request_sound_309);
            break;
        }
        // Stored before leaving, so the draft holds the final text when the next stage begins.
        r.call(S.store_field);
        r.call(fn::go_to_next_stage);
        r.call(kernel_text::request_sound_310);
        break;
    }
    case 2:
        r.call(kernel_text::request_sound_310);
        // The restore routine also rebuilds the mask, so only the text cursor is left to reset
        // here.
        r.call(S.restore_field);
        t.text_cursor() = 0;
        break;
    case 3:
        r.call(kernel_text::request_sound_310);
        // The grid cursor is not changed, so after leaving the grid at its edge this button
        // resumes at the same cell.
        r.call(kernel_text::set_menu_focus, focus_grid);
        break;
    default:
        break;
    }
}

template <const routine_id& Id, const text_stage& S, int8_t Direction>
void text_buttons_vertical(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const text_state t{r, S};
    const int16_t button = t.button();
    // Up and down work only from the grid button; on the other three they do nothing.
    if (button != grid_button) {
        return;
    }
    // Down enters at the top row and up at the bottom row, in the column of the old grid cursor.
    // The grid button is selected here, so t.grid() yields a descriptor of set 5.
    t.grid_cursor() = r.call<int16_t>(S.enter_grid, Direction, t.grid_cursor().get(), t.grid());
    r.call(kernel_text::set_menu_focus, static_cast<uint8_t>(button));
}

template <const routine_id& Id, const text_stage& S, int16_t Step>
void text_buttons_horizontal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const text_state t{r, S};
    raise_flag_a(r, flag_button_changed);
    // Adding the number of buttons keeps the dividend from going negative, which would give a
    // negative remainder in C++. Left from 0 is (0 - 1 + 4) % 4 = 3, and right from 3 is (3 + 1 +
    // 4) % 4 = 0.
    t.set_button(static_cast<int16_t>((t.button() + Step + buttons) % buttons));
    // The button decides which character set current_text_grid returns, so a cell index from the
    // previous set's grid is dropped.
    t.grid_cursor() = 0;
}

// Makes the same three changes as typing into the last cell does: focus on the button row, grid
// cursor at 0 and button 1 selected. It does not press the button; that takes a separate input.
template <const routine_id& Id, const text_stage& S>
void text_jump_to_accept(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const text_state t{r, S};
    r.call(kernel_text::set_menu_focus, uint8_t{0});
    t.grid_cursor() = 0;
    t.set_button(1);
}

// Sprites.

template <const routine_id& Id, const text_stage& S>
void set_text_button_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const stage_sprite s = script_sprite(r);
    r.require_index(s.slot(), static_cast<uint32_t>(buttons), "button");
    // Three consecutive bytes per button, in the order red, green, blue: slot 2 uses bytes 6 to 8.
    const mem_span<uint8_t> rgb = r.span<uint8_t>(S.colours + 3 * s.slot(), 3);
    r.call(engine::fn::set_sprite_rgb, s.sprite.addr(), rgb[0].get(), rgb[1].get(), rgb[2].get());
}

template <const routine_id& Id, const text_stage& S>
void step_text_button(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const stage_sprite s = step_sprite(r);
    // The script is started again only when the flag test succeeds, not on each frame, so a
    // running script is not restarted from its beginning all the time.
    if (flag_set(r, flag_highlight)) {
        r.call(S.highlight_button, s.sprite.addr(), s.motion.addr());
    }
    s.end_frame();
}

template <const routine_id& Id, const text_stage& S>
void highlight_text_button(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const stage_sprite s = script_sprite(r);
    const text_state t{r, S};
    // Buttons that are not selected keep this script. The selected one gets one of two others,
    // depending on whether the input currently goes to the grid or to the button row.
    uint32_t script = S.script_not_selected;
    if (static_cast<int16_t>(s.slot()) == t.button()) {
        script = t.focus() != 0 ? S.script_grid_focus : S.script_row_focus;
    }
    r.call(frontend::fn::start_sprite_script, s.sprite.addr(), script);
}

constexpr uint8_t grid_style = 7;
constexpr uint8_t field_style = 11;
// step_text_cursor writes its position as literals that match these: x starts at the same 156 and
// y is 25, one less than here. Moving the field means changing both places.
constexpr int16_t field_x = 156, field_y = 26;

template <const routine_id& Id, const text_stage& S>
void step_text_grid_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const stage_sprite s = step_sprite(r);
    if (s.ended(true)) {
        return;
    }
    // Asked for again in each step, so selecting another button or page changes the characters
    // drawn without any message to this sprite.
    const uint32_t grid = text_state{r, S}.grid();
    const mem_span<uint8_t> d = r.span<uint8_t>(grid, 12);
    const uint32_t text = r.span<uint32_t>(r.span<uint32_t>(grid, 1)[0], 1)[0];
    // Bytes 5 and 6 are the position and are read as signed; 7 and 8 are passed on unsigned. Where
    // the field element gives its byte count, the grid gives -1.
    r.call(scene3d::fn::init_element_with_image_ext, s.element(), int16_t{static_cast<int8_t>(d[5].get())},
           int16_t{static_cast<int8_t>(d[6].get())}, grid_style, text, int16_t{-1}, d[7].get(), d[8].get());
    s.end_frame();
}

template <const routine_id& Id, const text_stage& S>
void step_text_field_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const stage_sprite s = step_sprite(r);
    if (s.ended(true)) {
        return;
    }
    const uint32_t element = s.element();
    // Draws the draft's field, not the work buffer, so an edit shows only after the frame step has
    // copied it over.
    r.call(scene3d::fn::init_element_with_image_ext, element, field_x, field_y, field_style, field_of(text_state{r, S}),
           static_cast<int16_t>(S.field_bytes), uint8_t{2}, uint8_t{0});
    r.call(gfx2d::fn::set_element_byte12, element, uint8_t{4});
    s.end_frame();
}

template <const routine_id& Id, const text_stage& S>
void step_text_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const stage_sprite s = step_sprite(r);
    r.call(engine::fn::set_sprite_by_group_entry, s.sprite.addr(), int16_t{120}, int16_t{20});
    // Each cell is 7 units wide: cell 0 is at 156, cell 3 at 177 and T2's last cell, 11, at 233.
    // The position is set whatever the focus, so the text cursor does not depend on the grid being
    // active.
    r.call(frontend::fn::set_fe_sprite_position, s.sprite.addr(),
           static_cast<int16_t>(156 + 7 * text_state{r, S}.text_cursor()), int16_t{25});
    s.end_frame();
}

template <const routine_id& Id, const text_stage& S>
void step_grid_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const stage_sprite s = step_sprite(r);
    const text_state t{r, S};
    // Focus 0 is the button row, where no grid cell is selected. The sprite is hidden and the step
    // ends early, without end_frame.
    if (t.focus() == 0) {
        r.call(engine::fn::hide_sprite, s.sprite.addr());
        return;
    }
    r.call(engine::fn::show_sprite, s.sprite.addr());
    // The flag in byte 4 of the descriptor picks the cursor's image, so a set of two-byte
    // characters gets a different one from a one-byte set.
    const bool two_byte = r.span<uint8_t>(t.grid(), 12)[4] != 0;
    r.call(engine::fn::set_sprite_by_group_entry, s.sprite.addr(), int16_t{112}, static_cast<int16_t>(two_byte ? 0x1C : 0x1D));
    r.call(S.place_grid_cursor, s.sprite.addr(), s.motion.addr());
    s.end_frame();
}

template <const routine_id& Id, const text_stage& S>
void place_grid_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    const text_state t{r, S};
    const int16_t cursor = t.grid_cursor();
    // A cursor of -1 names no cell and gets a fixed position. Returning here also keeps it out of
    // the division below.
    if (cursor == -1) {
        r.call(frontend::fn::set_fe_sprite_position, sprite, int16_t{20}, int16_t{20});
        return;
    }
    const mem_span<uint8_t> d = r.span<uint8_t>(t.grid(), 12);
    // All the layout bytes used here are signed, so a grid can have a negative origin or spacing.
    auto s8 = [&](uint32_t i) { return int32_t{static_cast<int8_t>(d[i].get())}; };
    const int32_t columns = s8(9);
    // Example with 10 columns, origin (20, 60) and 4 in both byte 7 and byte 8: cursor 23 is
    // column 3, row 2, which gives x = 20 + 3 * (4 / 2 + 6) = 44 and y = 60 + 2 * (4 + 12) = 92.
    const int32_t column = r.rem(int32_t{cursor}, columns);
    const int32_t row = r.div(int32_t{cursor}, columns);
    // The halving truncates toward zero, as the console's division does.
    const int32_t x = s8(5) + column * (s8(7) / 2 + 6);
    const int32_t y = s8(6) + row * (s8(8) + 12);
    r.call(frontend::fn::set_fe_sprite_position, sprite, static_cast<int16_t>(x), static_cast<int16_t>(y));
}

} // namespace

// For bodies whose template arguments are just the id and the stage; the entry's name doubles as
// the id in fn. Bodies with a direction, a step or a dispatcher number as well are written out in
// full.
#define TEXT_STAGE_ROUTINE(name, body, stage) US_TEMPLATE_ROUTINE(name, body<fn::name, stage>)

// Gives each stage its own instance of the shared bodies. An id must be paired with its own stage,
// since the body takes all its addresses from that argument. The eight dispatchers per stage
// differ only in their number K, which has to match the row of the focus table they are meant to
// read. The empty handlers belong to neither stage and share one body.
routine_table text_stage_routines() {
    static constexpr routine_entry table[] = {
        TEXT_STAGE_ROUTINE(enter_text_stage_t1, enter_text_stage, stage_t1),
        TEXT_STAGE_ROUTINE(enter_text_stage_t2, enter_text_stage, stage_t2),
        TEXT_STAGE_ROUTINE(init_text_stage_t1, init_text_stage, stage_t1),
        TEXT_STAGE_ROUTINE(init_text_stage_t2, init_text_stage, stage_t2),
        TEXT_STAGE_ROUTINE(load_text_field_t1, load_text_field, stage_t1),
        TEXT_STAGE_ROUTINE(load_text_field_t2, load_text_field, stage_t2),
        TEXT_STAGE_ROUTINE(backup_text_field_t1, backup_text_field, stage_t1),
        TEXT_STAGE_ROUTINE(backup_text_field_t2, backup_text_field, stage_t2),
        TEXT_STAGE_ROUTINE(store_text_field_t1, store_text_field, stage_t1),
        TEXT_STAGE_ROUTINE(store_text_field_t2, store_text_field, stage_t2),
        TEXT_STAGE_ROUTINE(store_text_field_each_frame_t1, store_text_field, stage_t1),
        TEXT_STAGE_ROUTINE(store_text_field_each_frame_t2, store_text_field, stage_t2),
        TEXT_STAGE_ROUTINE(text_stage_frame_step_t1, text_stage_frame_step, stage_t1),
        TEXT_STAGE_ROUTINE(text_stage_frame_step_t2, text_stage_frame_step, stage_t2),
        US_TEMPLATE_ROUTINE(dispatch_text_input_0_t1, dispatch_text_input<fn::dispatch_text_input_0_t1, stage_t1, 0>),
        US_TEMPLATE_ROUTINE(dispatch_text_input_1_t1, dispatch_text_input<fn::dispatch_text_input_1_t1, stage_t1, 1>),
        US_TEMPLATE_ROUTINE(dispatch_text_input_2_t1, dispatch_text_input<fn::dispatch_text_input_2_t1, stage_t1, 2>),
        US_TEMPLATE_ROUTINE(dispatch_text_input_3_t1, dispatch_text_input<fn::dispatch_text_input_3_t1, stage_t1, 3>),
        US_TEMPLATE_ROUTINE(dispatch_text_input_4_t1, dispatch_text_input<fn::dispatch_text_input_4_t1, stage_t1, 4>),
        US_TEMPLATE_ROUTINE(dispatch_text_input_5_t1, dispatch_text_input<fn::dispatch_text_input_5_t1, stage_t1, 5>),
        US_TEMPLATE_ROUTINE(dispatch_text_input_6_t1, dispatch_text_input<fn::dispatch_text_input_6_t1, stage_t1, 6>),
        US_TEMPLATE_ROUTINE(dispatch_text_input_7_t1, dispatch_text_input<fn::dispatch_text_input_7_t1, stage_t1, 7>),
        US_TEMPLATE_ROUTINE(dispatch_text_input_0_t2, dispatch_text_input<fn::dispatch_text_input_0_t2, stage_t2, 0>),
        US_TEMPLATE_ROUTINE(dispatch_text_input_1_t2, dispatch_text_input<fn::dispatch_text_input_1_t2, stage_t2, 1>),
        US_TEMPLATE_ROUTINE(dispatch_text_input_2_t2, dispatch_text_input<fn::dispatch_text_input_2_t2, stage_t2, 2>),
        US_TEMPLATE_ROUTINE(dispatch_text_input_3_t2, dispatch_text_input<fn::dispatch_text_input_3_t2, stage_t2, 3>),
        US_TEMPLATE_ROUTINE(dispatch_text_input_4_t2, dispatch_text_input<fn::dispatch_text_input_4_t2, stage_t2, 4>),
        US_TEMPLATE_ROUTINE(dispatch_text_input_5_t2, dispatch_text_input<fn::dispatch_text_input_5_t2, stage_t2, 5>),
        US_TEMPLATE_ROUTINE(dispatch_text_input_6_t2, dispatch_text_input<fn::dispatch_text_input_6_t2, stage_t2, 6>),
        US_TEMPLATE_ROUTINE(dispatch_text_input_7_t2, dispatch_text_input<fn::dispatch_text_input_7_t2, stage_t2, 7>),
        TEXT_STAGE_ROUTINE(text_button_accept_t1, text_button_accept, stage_t1),
        TEXT_STAGE_ROUTINE(text_button_accept_t2, text_button_accept, stage_t2),
        US_TEMPLATE_ROUTINE(text_buttons_up_t1, text_buttons_vertical<fn::text_buttons_up_t1, stage_t1, dir_up>),
        US_TEMPLATE_ROUTINE(text_buttons_up_t2, text_buttons_vertical<fn::text_buttons_up_t2, stage_t2, dir_up>),
        US_TEMPLATE_ROUTINE(text_buttons_down_t1, text_buttons_vertical<fn::text_buttons_down_t1, stage_t1, dir_down>),
        US_TEMPLATE_ROUTINE(text_buttons_down_t2, text_buttons_vertical<fn::text_buttons_down_t2, stage_t2, dir_down>),
        US_TEMPLATE_ROUTINE(text_buttons_left_t1, text_buttons_horizontal<fn::text_buttons_left_t1, stage_t1, -1>),
        US_TEMPLATE_ROUTINE(text_buttons_left_t2, text_buttons_horizontal<fn::text_buttons_left_t2, stage_t2, -1>),
        US_TEMPLATE_ROUTINE(text_buttons_right_t1, text_buttons_horizontal<fn::text_buttons_right_t1, stage_t1, 1>),
        US_TEMPLATE_ROUTINE(text_buttons_right_t2, text_buttons_horizontal<fn::text_buttons_right_t2, stage_t2, 1>),
        TEXT_STAGE_ROUTINE(text_jump_to_accept_t1, text_jump_to_accept, stage_t1),
        TEXT_STAGE_ROUTINE(text_jump_to_accept_t2, text_jump_to_accept, stage_t2),
        US_TEMPLATE_ROUTINE(init_text_stage_caption_t1, init_stage_caption<fn::init_text_stage_caption_t1, stage_t1.caption>),
        US_TEMPLATE_ROUTINE(init_text_stage_caption_t2, init_stage_caption<fn::init_text_stage_caption_t2, stage_t2.caption>),
        US_TEMPLATE_ROUTINE(step_text_stage_caption_t1, caption_step<fn::step_text_stage_caption_t1>),
        US_TEMPLATE_ROUTINE(step_text_stage_caption_t2, caption_step<fn::step_text_stage_caption_t2>),
        TEXT_STAGE_ROUTINE(set_text_button_colour_t1, set_text_button_colour, stage_t1),
        TEXT_STAGE_ROUTINE(set_text_button_colour_t2, set_text_button_colour, stage_t2),
        TEXT_STAGE_ROUTINE(step_text_button_t1, step_text_button, stage_t1),
        TEXT_STAGE_ROUTINE(step_text_button_t2, step_text_button, stage_t2),
        TEXT_STAGE_ROUTINE(highlight_text_button_t1, highlight_text_button, stage_t1),
        TEXT_STAGE_ROUTINE(highlight_text_button_t2, highlight_text_button, stage_t2),
        TEXT_STAGE_ROUTINE(step_text_grid_element_t1, step_text_grid_element, stage_t1),
        TEXT_STAGE_ROUTINE(step_text_grid_element_t2, step_text_grid_element, stage_t2),
        TEXT_STAGE_ROUTINE(step_text_cursor_t1, step_text_cursor, stage_t1),
        TEXT_STAGE_ROUTINE(step_text_cursor_t2, step_text_cursor, stage_t2),
        TEXT_STAGE_ROUTINE(step_grid_cursor_t1, step_grid_cursor, stage_t1),
        TEXT_STAGE_ROUTINE(step_grid_cursor_t2, step_grid_cursor, stage_t2),
        TEXT_STAGE_ROUTINE(place_grid_cursor_t1, place_grid_cursor, stage_t1),
        TEXT_STAGE_ROUTINE(place_grid_cursor_t2, place_grid_cursor, stage_t2),
        TEXT_STAGE_ROUTINE(step_text_field_element_t1, step_text_field_element, stage_t1),
        TEXT_STAGE_ROUTINE(step_text_field_element_t2, step_text_field_element, stage_t2),
        US_TEMPLATE_ROUTINE(empty_handler_c, no_effect<fn::empty_handler_c>),
        US_TEMPLATE_ROUTINE(empty_handler_d, no_effect<fn::empty_handler_d>),
        US_TEMPLATE_ROUTINE(empty_handler_e, no_effect<fn::empty_handler_e>),
        US_TEMPLATE_ROUTINE(empty_handler_f, no_effect<fn::empty_handler_f>),
        US_TEMPLATE_ROUTINE(empty_handler_g, no_effect<fn::empty_handler_g>),
        US_TEMPLATE_ROUTINE(empty_handler_h, no_effect<fn::empty_handler_h>),
        US_TEMPLATE_ROUTINE(empty_handler_i, no_effect<fn::empty_handler_i>),
        US_TEMPLATE_ROUTINE(empty_handler_j, no_effect<fn::empty_handler_j>),
        US_TEMPLATE_ROUTINE(empty_handler_k, no_effect<fn::empty_handler_k>),
        US_TEMPLATE_ROUTINE(empty_handler_l, no_effect<fn::empty_handler_l>),
        US_TEMPLATE_ROUTINE(empty_handler_m, no_effect<fn::empty_handler_m>),
        US_TEMPLATE_ROUTINE(empty_handler_n, no_effect<fn::empty_handler_n>),
        US_TEMPLATE_ROUTINE(empty_handler_o, no_effect<fn::empty_handler_o>),
        US_TEMPLATE_ROUTINE(empty_handler_p, no_effect<fn::empty_handler_p>),
    };
    return {creation_section, table};
}

#undef TEXT_STAGE_ROUTINE

} // namespace us::expansion
