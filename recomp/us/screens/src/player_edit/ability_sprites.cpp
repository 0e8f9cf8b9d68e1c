// The ability screen's sprites: the prompt window, the count frames, the highlights of the two
// buttons, the pick rows, the candidate slots with their codes and cursor, the slot items that
// change look when picked, and the prompt's yes/no cursor. They read the screen state and set
// their sprite's frame, image, palette, place and visibility; none changes the state.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "editor_sprites.hpp"
#include "editor_work.hpp"
#include "register_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s30 {
namespace {

// Passed with every palette code that set_palette applies; the code alone picks the look.
constexpr uint16_t palette_bank = 128;
// Cursor values below 10 are grid slots. Each button owns two neighbouring values, 10 and 11 for
// confirm, 12 and 13 for clear, so 11 has no constant and button_palette reaches it as Right + 1.
constexpr uint8_t confirm_right = 10, clear_right = 12, clear_left = 13;
// These two states mean the prompt is open, with the cursor on that answer. The routines here
// treat any other state as closed.
constexpr uint8_t prompt_yes = 2, prompt_no = 3;
constexpr int16_t slot_x[2] = {135, 214}, pick_row_x = 43, prompt_y = 53;
// Image ids 15-38 show the ability codes 0-23.
constexpr uint32_t code_image_base = 15;

// One routine serves several sprites, told apart by the parameter in their motion record. The
// number is not checked here, so callers compare it with a limit or a count before they use it on
// a table that may be shorter.
uint32_t index_of(const routine& r, const sprite_record& s) { return r.view<sprite_motion>(s.motion_record()).parameter(); }
void set_palette(const routine& r, const sprite_record& s, uint32_t code) {
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), palette_bank, static_cast<uint16_t>(code));
}
void place(const routine& r, const sprite_record& s, int32_t x, int32_t y) {
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), static_cast<int16_t>(x), static_cast<int16_t>(y));
}
void set_visible(const sprite_record& s, bool shown) { s.draw_state() = shown ? draw_state_sprite : draw_state_hidden; }
// The mask holds one bit per slot, so 0x0005 means slots 0 and 2 are picked. A slot of 16 or more
// counts as unpicked, and the test comes first so that the shift never gets an oversized count.
bool slot_picked(const routine& r, uint32_t slot) { return slot < 16 && ((ram::ability_picked_mask(r.rdram()) >> slot) & 1) != 0; }
// The item steps hand this result back as their own, so it has to reach r.ret.
uint32_t update_no_motion(const routine& r, const sprite_record& s) {
    return r.call<uint32_t>(frontend::fn::update_sprite_no_motion, s.addr(), s.motion_record().get());
}

// The sprite of a routine that receives it second, after its task.
sprite_record second_arg(const routine& r) {
    // Both arguments must be read to reach the second. A routine that gets the sprite as its first
    // argument uses r.arg instead, and mixing the two forms would take the task for a sprite.
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    return s;
}

// While the prompt is open its window (the first 2D element) stands in for the sprite.
void show_ability_prompt_window(uint8_t* rdram, recomp_context* ctx) {
    // Sprite and window are set to opposite states on each run, so one of them is shown and the
    // other hidden. Nothing is remembered between runs: opening or closing the prompt takes effect
    // just by changing the state byte.
    const routine r(rdram, ctx, fn::show_ability_prompt_window);
    const sprite_record s = second_arg(r);
    const gfx2d_element window = r.at(us::ram::element_pool, 0);
    const uint8_t state = ram::ability_prompt_state(rdram);
    if (state == prompt_yes || state == prompt_no) {
        set_visible(s, false);
        window.draw_state() = draw_state_element;
        // Runs again on every pass while the prompt is open, because no flag records that the
        // window is already set up.
        r.call(scene3d::fn::init_element_with_image, window.addr(), 150, 53, 11u, s28::ram::attribute_dialog_image(rdram).get());
    } else {
        set_visible(s, true);
        window.draw_state() = draw_state_hidden;
    }
    r.ret(0);
}

void limit_count_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::limit_count_frame);
    const sprite_record s = r.arg<sprite_record>();
    // The sprite with parameter 0 shows the frame for 0, and any other shows the frame for the
    // pick limit. With a limit of 4 they take count_frames entries 0 and 4.
    const uint32_t k = index_of(r, s) == 0 ? 0u : ram::ability_pick_limit(rdram).get();
    s.image_word() = r.at(ram::count_frames, k);
    r.ret(0);
}

// The number of leading picks that hold a code.
void picks_count_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::picks_count_frame);
    const sprite_record s = second_arg(r);
    uint32_t k = 0;
    // Counting stops at the first empty row, so picks of 4, 7, empty, 9 give 2. The bound is
    // tested before the read, and a full list ends with k equal to ability_pick_rows, so
    // count_frames needs an entry for that value too.
    while (k < ability_pick_rows && r.at(ram::ability_picks, k) != no_ability) {
        k++;
    }
    s.image_word() = r.at(ram::count_frames, k);
    r.ret(0);
}

// A button's highlight: `Lit` while the cursor is on the button and the blink is on.
template <const routine_id& Id, uint8_t Right, uint32_t Lit, uint32_t Plain>
void button_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = second_arg(r);
    const uint8_t cursor = ram::ability_cursor(rdram);
    // Either of the button's two cursor values lights it: with Right = 12, both 12 and 13 do. The
    // palette is written on every run, so the highlight goes back to Plain when the blink turns
    // off or the cursor leaves.
    const bool on = (cursor == Right || cursor == Right + 1) && s48::ram::editor_blink(rdram) != 0;
    set_palette(r, s, on ? Lit : Plain);
    r.ret(0);
}

void place_pick_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_pick_row);
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t index = index_of(r, s);
    // With a limit of 4, rows 0-3 are placed and later ones hidden. Placing a row leaves its draw
    // state as it was.
    if (index >= ram::ability_pick_limit(rdram)) {
        set_visible(s, false);
    } else {
        place(r, s, pick_row_x, r.at(ram::pick_row_y, index));
    }
    r.ret(0);
}

// The row the next pick goes to is marked.
template <const routine_id& Id, uint32_t Next, uint32_t Other>
void pick_row_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = second_arg(r);
    // Rows count from 0, so the number of picks made is also the index of the first free row:
    // after two picks, row 2 is marked. Once the count passes the last row, no sprite matches and
    // none is marked.
    set_palette(r, s, index_of(r, s) == ram::ability_pick_count(rdram) ? Next : Other);
    r.ret(0);
}

// Slots go in two columns of five: even slots left, odd slots right.
void place_at_slot(const routine& r, const sprite_record& s, uint32_t slot) {
    // Slot 7 goes to the right column, x 214, at entry 3 of slot_row_y. The slot must already be
    // known to be on the grid, since nothing is checked here.
    place(r, s, slot_x[slot % 2], r.at(ram::slot_row_y, slot / 2));
}

void place_slot_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_slot_sprite);
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t index = index_of(r, s);
    // Slots past the current count are hidden instead of placed, which also keeps their index away
    // from the position tables.
    if (index >= ram::ability_slot_count(rdram)) {
        set_visible(s, false);
    } else {
        place_at_slot(r, s, index);
    }
    r.ret(0);
}

template <const routine_id& Id, uint32_t Frame>
void place_slot_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    s.image_word() = Frame;
    // Placement and hiding are left to the shared routine, which takes the sprite as its first
    // argument. The frame is set beforehand even for a slot that then gets hidden.
    r.call(fn::place_slot_sprite, s.addr());
    r.ret(0);
}

// The slot under the cursor gets the mark's lit palette.
template <const routine_id& Id, const routine_id& Mark>
void slot_cursor_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Nothing is compared here. Mark gets the sprite and the cursor, widened to 32 bits, and one
    // template serves both mark palettes.
    r.call(Mark, second_arg(r).addr(), static_cast<uint32_t>(ram::ability_cursor(rdram).get()));
    r.ret(0);
}

void move_grid_cursor_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_grid_cursor_sprite);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    const uint8_t cursor = ram::ability_cursor(rdram);
    // Cursor values 10-13 stand on a button, which has its own highlight, so the grid cursor is
    // hidden. This test also keeps those values from being used as slots by place_at_slot.
    if (cursor >= confirm_right && cursor <= clear_left) {
        set_visible(s, false);
    } else {
        // Needed because an earlier run may have hidden the sprite while the cursor was on a
        // button.
        set_visible(s, true);
        place_at_slot(r, s, cursor);
    }
    // The colour pulse runs in both branches, so it carries on while the sprite is hidden.
    r.call(s48::fn::pulse_sprite_colour, task, s.addr());
}

void slot_code_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_code_image);
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t index = index_of(r, s);
    if (index >= ram::ability_slot_count(rdram)) {
        set_visible(s, false);
    } else {
        set_visible(s, true);
        // Code 5 shows image 20.
        r.call(engine::fn::set_sprite_by_id, s.addr(), r.at(ram::ability_slot_codes, index) + code_image_base);
        // Written after set_sprite_by_id so that this frame is the one that stays, whatever the
        // call leaves in the word.
        s.image_word() = 0x802D16E0;
    }
    r.ret(0);
}

void pick_code_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_code_image);
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t index = index_of(r, s);
    if (index >= ram::ability_pick_limit(rdram)) {
        set_visible(s, false);
    } else {
        set_visible(s, true);
        // An empty row holds no_ability, which is 23, and so shows image 38 by the same sum. Rows
        // within the limit therefore need no separate case for empty ones.
        r.call(engine::fn::set_sprite_by_id, s.addr(), r.at(ram::ability_picks, index) + code_image_base);
    }
    r.ret(0);
}

void pick_code_image_only(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_code_image_only);
    const sprite_record s = second_arg(r);
    // Unlike pick_code_image, this neither checks the pick limit nor touches visibility, so it
    // suits only sprites whose index lies inside the pick list.
    r.call(engine::fn::set_sprite_by_id, s.addr(), r.at(ram::ability_picks, index_of(r, s)) + code_image_base);
    r.ret(0);
}

void show_if_slot_picked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_if_slot_picked);
    const sprite_record s = second_arg(r);
    // Visibility is written both ways, so taking a pick back hides the sprite again without any
    // further step.
    set_visible(s, slot_picked(r, index_of(r, s)));
    r.ret(1);
}

// A slot item's life: unpicked (lit under the cursor, fading with the screen) until its slot is
// picked, one script as it is picked, picked until the pick is taken back, one script as it is
// unpicked, and unpicked again.
void ability_item_sprite_step(uint8_t* rdram, recomp_context* ctx) {
    // First of four steps that run in a ring: this one, start_item_picked_script,
    // ability_item_picked_step, start_item_unpicked_script, then back here. The steps only read
    // the picked mask, so the item follows whatever the screen's handlers set in it.
    const routine r(rdram, ctx, fn::ability_item_sprite_step);
    const sprite_record s = second_arg(r);
    const uint32_t index = index_of(r, s);
    set_palette(r, s, index == ram::ability_cursor(rdram) ? 0x73 : 0x72);
    r.call(frontend::shared::fn::step_sprite_alpha_fade, s.addr());
    if (slot_picked(r, index)) {
        // The present run still finishes with the motion update below; the script starts when the
        // next step runs.
        r.call(frontend::fn::set_next_step, fn::start_item_picked_script);
    }
    r.ret(update_no_motion(r, s));
}

template <const routine_id& Id, uint32_t Script, const routine_id& Next>
void start_item_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Starting the script and naming the waiting step in the same run makes the script start once
    // per change. If this step stayed current, the script would be restarted on each run.
    r.call(frontend::fn::start_sprite_script, second_arg(r).addr(), Script);
    r.call(frontend::fn::set_next_step, Next);
}

void ability_item_picked_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ability_item_picked_step);
    // No palette is set and no alpha fade is stepped here, so moving the cursor over a picked item
    // does not relight it through this step.
    const sprite_record s = second_arg(r);
    // Kept in a local because set_next_step may be called before the result is returned.
    const uint32_t result = update_no_motion(r, s);
    if (!slot_picked(r, index_of(r, s))) {
        r.call(frontend::fn::set_next_step, fn::start_item_unpicked_script);
    }
    r.ret(result);
}

void move_prompt_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_prompt_cursor);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    const uint8_t state = ram::ability_prompt_state(rdram);
    if (state == prompt_yes || state == prompt_no) {
        set_visible(s, true);
        // Yes is at x 229 and No at x 261, both at y 53.
        place(r, s, state == prompt_yes ? 229 : 261, prompt_y);
    } else {
        set_visible(s, false);
    }
    r.call(s48::fn::pulse_sprite_colour, task, s.addr());
}

} // namespace

routine_table ability_sprite_routines() {
    using frontend::shared::ram::choice_box_available_script;
    using frontend::shared::ram::choice_box_unavailable_script;
    // Static storage keeps the entries alive after the function returns, so the routine_table
    // built from them stays valid. Template instances appear here with their own id, since the id
    // is what tells two uses of one template apart.
    static constexpr routine_entry table[] = {
        US_ROUTINE(show_ability_prompt_window),
        US_ROUTINE(limit_count_frame),
        US_ROUTINE(picks_count_frame),
        US_TEMPLATE_ROUTINE(confirm_button_palette_12, button_palette<fn::confirm_button_palette_12, confirm_right, 12, 14>),
        US_TEMPLATE_ROUTINE(confirm_button_palette_13, button_palette<fn::confirm_button_palette_13, confirm_right, 13, 15>),
        US_TEMPLATE_ROUTINE(clear_button_palette_12, button_palette<fn::clear_button_palette_12, clear_right, 12, 14>),
        US_TEMPLATE_ROUTINE(clear_button_palette_13, button_palette<fn::clear_button_palette_13, clear_right, 13, 15>),
        US_TEMPLATE_ROUTINE(ability_fixed_frame_a, set_image_word_routine<fn::ability_fixed_frame_a, 0x802D138C>),
        US_TEMPLATE_ROUTINE(ability_fixed_frame_b, set_image_word_routine<fn::ability_fixed_frame_b, 0x802D1398>),
        US_TEMPLATE_ROUTINE(ability_fixed_frame_c, set_image_word_routine<fn::ability_fixed_frame_c, 0x802D1374>),
        US_TEMPLATE_ROUTINE(ability_fixed_frame_d, set_image_word_routine<fn::ability_fixed_frame_d, 0x802D1380>),
        US_ROUTINE(place_pick_row),
        US_TEMPLATE_ROUTINE(pick_row_palette_12, pick_row_palette<fn::pick_row_palette_12, 0x12, 0x13>),
        US_TEMPLATE_ROUTINE(pick_row_palette_64, pick_row_palette<fn::pick_row_palette_64, 0x64, 0x65>),
        US_ROUTINE(place_slot_sprite),
        US_TEMPLATE_ROUTINE(place_slot_frame_a, place_slot_frame<fn::place_slot_frame_a, 0x802D1620>),
        US_TEMPLATE_ROUTINE(slot_cursor_mark_12, slot_cursor_mark<fn::slot_cursor_mark_12, s48::fn::mark_sprite_palette_12>),
        US_TEMPLATE_ROUTINE(place_slot_frame_b, place_slot_frame<fn::place_slot_frame_b, 0x802D1680>),
        US_TEMPLATE_ROUTINE(slot_cursor_mark_14, slot_cursor_mark<fn::slot_cursor_mark_14, s48::fn::mark_sprite_palette_14>),
        US_ROUTINE(move_grid_cursor_sprite),
        US_TEMPLATE_ROUTINE(start_grid_cursor_sprite, s28::pulse_cursor_start<fn::start_grid_cursor_sprite, fn::move_grid_cursor_sprite>),
        US_TEMPLATE_ROUTINE(ability_fixed_frame_e, set_image_word_routine<fn::ability_fixed_frame_e, 0x802D16EC>),
        US_ROUTINE(slot_code_image),
        US_ROUTINE(pick_code_image),
        US_ROUTINE(pick_code_image_only),
        US_ROUTINE(show_if_slot_picked),
        US_ROUTINE(ability_item_sprite_step),
        US_TEMPLATE_ROUTINE(start_item_picked_script,
                            start_item_script<fn::start_item_picked_script, choice_box_unavailable_script, fn::ability_item_picked_step>),
        US_ROUTINE(ability_item_picked_step),
        US_TEMPLATE_ROUTINE(start_item_unpicked_script,
                            start_item_script<fn::start_item_unpicked_script, choice_box_available_script, fn::ability_item_sprite_step>),
        US_ROUTINE(move_prompt_cursor),
        US_TEMPLATE_ROUTINE(start_prompt_cursor, answer_pulse_start<fn::start_prompt_cursor, fn::move_prompt_cursor>),
    };
    return {section, table};
}

} // namespace us::screens::s30
