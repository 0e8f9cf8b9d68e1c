// The appearance-value stage of the creation flow: three pages (two of value pairs by row, one
// of a level) edited on a working copy, shown by digit and mark sprites and on the 3D preview,
// which C-left and C-right turn; the draft is written only by the last page's confirm.
#include "us_expansion/routines.hpp"

#include <algorithm>

#include "model_preview.hpp"
#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/creation_draft.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t creation_section = 64;

// Single bits, so one call can raise several: a page turn raises page and cursor together, 0xA00.
// Each sprite step below names the bits that make it redraw.
constexpr uint32_t flag_confirmed = 0x100;
constexpr uint32_t flag_cursor = 0x200;
constexpr uint32_t flag_value = 0x400;
constexpr uint32_t flag_page = 0x800;
constexpr uint32_t flag_model = flag_value | flag_page;
constexpr uint8_t level_page = 2;
constexpr uint8_t last_row = 2;
constexpr uint8_t cursors = 3;
// Levels run from 0 to 11, which is why the level needs a tens digit as well.
constexpr uint8_t last_level = 11;
constexpr uint8_t last_second_value = 9;
// The first value of row 0 has six settings, 0 to 5; in rows 1 and 2 it has five, 0 to 4.
constexpr uint8_t last_first_value_row_0 = 5;
constexpr uint8_t last_first_value = 4;
constexpr int16_t mark_list = 120;
// Digits 0 to 9 are the consecutive entries 128 to 137, so a digit is added to this base.
constexpr int32_t first_digit_entry = 128;
// Lies outside the list's entries, and is tested before the entry is narrowed and passed on.
constexpr int32_t hidden = -1;
constexpr int16_t turn_step = 2;
constexpr uint16_t c_left = 0x0002;
constexpr uint16_t c_right = 0x0001;

uint8_t page(const routine& r) { return ram::appearance_page(r.rdram()); }
uint8_t cursor(const routine& r) { return ram::appearance_cursor(r.rdram()); }
// Rows beyond the last pick the last row's values.
uint32_t row(const routine& r) { return std::min<uint8_t>(ram::appearance_row(r.rdram()), last_row); }
// The working copy holds four bytes per row: first value of page 0, first of page 1, second of
// page 0, second of page 1.
mem_ref<uint8_t> value(const routine& r, uint32_t k) { return r.at(ram::appearance_working, k); }
// The first and second value of the current row on a value page.
uint32_t first_index(const routine& r) { return 4 * row(r) + page(r); }
// Row 1 on page 1 gives first index 5 and second index 7. Both indices are meaningful on pages 0
// and 1 only; page 2 would land on the wrong byte, so callers test for a value page first.
uint32_t second_index(const routine& r) { return 4 * row(r) + 2 + page(r); }

creation_draft draft(const routine& r) { return r.view<creation_draft>(ram::draft_pointer(r.rdram())); }

// What a mark or digit sprite shows: its entry of list 120, or nothing.
enum class shows {
    cursor_mark,
    page_mark,
    row_mark,
    level_tens,
    level_units,
    first_label,
    second_label,
    first_tens,
    first_units,
    second_tens,
    second_units,
};

// Anything from 2 upwards takes the third entry, so a row byte past the end shows the mark of row
// 2, matching the limit in row().
int32_t by_value(uint8_t v, int32_t at_0, int32_t at_1, int32_t other) { return v == 0 ? at_0 : v == 1 ? at_1 : other; }

// Derives the entry from the page, cursor, row and working values on each call and stores nothing,
// so a sprite is right again as soon as its refresh runs.
int32_t shown_entry(const routine& r, shows what) {
    const bool values_page = page(r) < level_page;
    const uint8_t level = ram::appearance_level(r.rdram());
    switch (what) {
    case shows::cursor_mark:
        return by_value(cursor(r), 116, 117, 118);
    case shows::page_mark:
        return by_value(page(r), 119, 120, 121);
    case shows::row_mark:
        // The level page has no rows, yet this mark stays visible there with an entry of its own.
        return values_page ? by_value(ram::appearance_row(r.rdram()), 122, 123, 124) : 127;
    case shows::level_tens:
        // Level 11 gives 128 + 1 for both digits; level 7 gives entries 128 and 135, so the
        // leading zero is drawn.
        return values_page ? hidden : first_digit_entry + level / 10;
    case shows::level_units:
        return values_page ? hidden : first_digit_entry + level % 10;
    case shows::first_label:
        return values_page ? 125 : hidden;
    case shows::second_label:
        return values_page ? 126 : hidden;
    case shows::first_tens:
        // The first value never steps past 5, so after stepping its tens digit is 0, entry 128.
        return values_page ? first_digit_entry + value(r, first_index(r)) / 10 : hidden;
    case shows::first_units:
        return values_page ? first_digit_entry + value(r, first_index(r)) % 10 : hidden;
    case shows::second_tens:
        return values_page ? first_digit_entry + value(r, second_index(r)) / 10 : hidden;
    case shows::second_units:
        return values_page ? first_digit_entry + value(r, second_index(r)) % 10 : hidden;
    }
    // Each enumerator returns above; this covers a value outside the enumeration.
    return hidden;
}

// One body serves all the marks: Id is the routine the instance runs as, and What fixes at compile
// time which entry it looks up.
template <const routine_id& Id, shows What>
void show_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = script_sprite(r).sprite.addr();
    const int32_t entry = shown_entry(r, What);
    if (entry == hidden) {
        // A hidden mark keeps its sprite and task and only has this word cleared, so a later
        // refresh can show it again when the page changes.
        r.call(engine::fn::clear_sprite_word30, sprite);
    } else {
        r.call(engine::fn::set_sprite_by_group_entry, sprite, mark_list, static_cast<int16_t>(entry));
    }
}

void show_appearance_caption(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_appearance_caption);
    const uint32_t element = script_sprite(r).element();
    const uint8_t p = page(r);
    // The page indexes the caption table, so a page above 2 leaves the caption as it was.
    if (p <= level_page) {
        r.call(scene3d::fn::init_element_with_image, element, int16_t{30}, int16_t{200}, uint8_t{11},
               ram::appearance_captions[p]);
    }
}

// The caption refreshes before it tests the leave flag, and frees its element chain on leaving.
void appearance_caption_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::appearance_caption_step);
    const stage_sprite s = step_sprite(r);
    if (flag_set(r, flag_page)) {
        r.call(fn::show_appearance_caption, s.sprite.addr(), s.motion.addr());
    }
    // The frame is closed only while the task goes on; once the step has ended, the sprite is left
    // alone.
    if (!s.ended(true)) {
        s.end_frame();
    }
}

void place_appearance_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_appearance_cursor);
    const uint32_t sprite = script_sprite(r).sprite.addr();
    const uint8_t c = cursor(r);
    r.require_index(c, cursors, "appearance cursor");
    // Each cursor place has two 16-bit coordinates, 4 bytes in all, so cursor 2 reads from offset
    // 8.
    const mem_span<int16_t> position = r.span<int16_t>(ram::appearance_cursor_positions + 4 * uint32_t{c}, 2);
    r.call(frontend::fn::set_fe_sprite_position, sprite, int32_t{position[0]}, int32_t{position[1]});
}

// Fills the working copy from the draft and starts at page 0, row 0, cursor 0. Edits left from an
// earlier visit are overwritten here unless they were confirmed.
void load_appearance_values(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_appearance_values);
    const creation_draft d = draft(r);
    for (uint32_t k = 0; k < ram::appearance_values; k++) {
        // The draft's bytes are signed and the working ones unsigned; the casts here and in the
        // store keep the same eight bits.
        value(r, k) = static_cast<uint8_t>(d.appearance(k).get());
    }
    ram::appearance_level(rdram) = static_cast<uint8_t>(d.appearance_level().get());
    ram::appearance_cursor(rdram) = 0;
    ram::appearance_row(rdram) = 0;
    ram::appearance_page(rdram) = 0;
    // Five picker items share a variant: item 7 gives 1 and item 19 gives 3. Item 20 gives 4 and
    // fails the check, as does a negative quotient, which turns into a huge unsigned index.
    const int32_t k = r.div(int32_t{d.picker_item()}, 5);
    r.require_index(static_cast<uint32_t>(k), 4, "appearance variant");
    ram::appearance_variant(rdram) = r.at(ram::appearance_variants, static_cast<uint32_t>(k)).get();
}

// Copies all twelve values and the level back at once. Confirming the last page is the one place
// in this stage that calls it, so a partly edited set never reaches the draft.
void store_appearance_values(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_appearance_values);
    const creation_draft d = draft(r);
    for (uint32_t k = 0; k < ram::appearance_values; k++) {
        d.appearance(k) = static_cast<int8_t>(value(r, k).get());
    }
    d.appearance_level() = static_cast<int8_t>(ram::appearance_level(rdram).get());
}

// Needs the variant that load_appearance_values has set.
void setup_appearance_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_appearance_model);
    const uint32_t variant = ram::appearance_variant(rdram);
    // With no scene kept, the scene is reset and an instance is set up; otherwise the existing
    // scene stays and only the model is set up for the variant.
    if (ram::appearance_scene_kept(rdram) == 0) {
        preview::reset_scene(r);
        preview::set_up_instance(r, variant);
    } else {
        preview::set_up_model(r, variant, preview::whole_model);
    }
}

// The values of one value page (or, for the level page, the level in place of the first) in the
// channel order: first values of rows 0-2, then second values.
void page_values(const routine& r, uint32_t p, int32_t (&v)[6]) {
    // The level page has no values of its own, so it borrows those of page 0 and then replaces the
    // first one.
    const uint32_t q = p < level_page ? p : 0;
    // For page 1 this picks indices 1, 5, 9 and then 3, 7, 11. The order is not that of the
    // working copy, so it must stay in step with the channels the preview functions expect.
    const int32_t values[6] = {value(r, q),     value(r, 4 + q), value(r, 8 + q),
                               value(r, 2 + q), value(r, 6 + q), value(r, 10 + q)};
    std::copy(std::begin(values), std::end(values), std::begin(v));
    if (p == level_page) {
        v[0] = ram::appearance_level(r.rdram());
    }
}

// Passes both value pages to the preview in one call, whereas the model step applies only the page
// on show. The level is not part of either set.
void apply_appearance_to_model(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_appearance_to_model);
    int32_t first[6];
    int32_t second[6];
    page_values(r, 0, first);
    page_values(r, 1, second);
    preview::show_both_sets(r, -6.0f, -8.0f, 130.0f, first, second, ram::appearance_variant(rdram));
}

// The model task draws itself through the 3D engine: it never updates its sprite.
void appearance_model_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::appearance_model_step);
    // Leaving is tested first, and the return keeps the step from touching the model after the
    // object pools have been reset.
    if (flag_set(r, flag_leave_stage)) {
        r.call(engine::fn::reset_screen_object_pools);
        r.call(frontend::fn::end_current_task);
        return;
    }
    // The channels are reapplied only after a value or page change; the turning below runs on each
    // step.
    if (flag_set(r, flag_model)) {
        const uint32_t p = page(r) < level_page ? page(r) : level_page;
        int32_t v[6];
        page_values(r, p, v);
        preview::apply_channel_values(r, p, v);
        // The added bits are 0 for page 0, 1 for page 1 and 4 for the level page, so the page
        // number can't be used directly for the last.
        preview::update(r, ram::appearance_variant(rdram), preview::whole_model | (p == level_page ? 4u : p));
    }
    // Tests the buttons held, not newly pressed, so the model keeps turning. With both held the
    // steps cancel: -2 + 2 = 0.
    const uint16_t held = ram::controller_1_held(rdram);
    int32_t angle = ram::appearance_angle(rdram);
    if ((held & c_left) != 0) {
        angle -= turn_step;
    }
    if ((held & c_right) != 0) {
        angle += turn_step;
    }
    // Wrapping keeps the stored angle within 0 to 359, so it never outgrows its 16-bit field
    // however long a button is held.
    angle = static_cast<int32_t>(r.call(engine::fn::wrap_int_to_range, angle, int32_t{0}, int32_t{359}));
    ram::appearance_angle(rdram) = static_cast<int16_t>(angle);
    // Written on each step, even without a turn, so the instance always carries the stored angle.
    r.span<float>(preview::instance + 0x6C, 1)[0] = static_cast<float>(angle);
}

// The values are loaded first because the model set-up reads the variant they determine. The
// sprites come next, and the stage's frame routine is handed over last.
void appearance_stage_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::appearance_stage_entry);
    r.call(fn::load_appearance_values);
    r.call(fn::setup_appearance_model);
    r.call(frontend::fn::create_sprite_task, ram::appearance_sprites);
    r.call(fn::enter_stage, fn::appearance_stage_frame);
}

void appearance_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::appearance_confirm);
    r.call(frontend::fn::request_sound_310);
    // Read as signed, a page byte of 0x80 or more is negative and matches no branch; only the
    // sound is requested then.
    const auto p = static_cast<int8_t>(page(r));
    if (p == 0 || p == 1) {
        // Page 0 leads to 1 and 1 to 2. The cursor returns to the selector but the row is kept, so
        // the next value page opens on the same row.
        ram::appearance_page(rdram) = static_cast<uint8_t>(p + 1);
        ram::appearance_cursor(rdram) = 0;
        raise_flag_a(r, flag_page | flag_cursor);
    } else if (p == level_page) {
        raise_flag_a(r, flag_confirmed);
        // The draft is written before the next stage is asked for, so that stage finds the
        // finished values.
        r.call(fn::store_appearance_values);
        r.call(fn::go_to_next_stage);
    }
}

void appearance_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::appearance_back);
    const uint8_t p = page(r);
    // Leaving backwards from page 0 stores nothing, so the draft keeps the values it had on entry.
    if (p == 0) {
        r.call(fn::go_to_previous_stage);
    } else if (p <= level_page) {
        // Edits stay in the working copy when paging back, and show again when the player returns
        // to the page.
        ram::appearance_page(rdram) = static_cast<uint8_t>(p - 1);
        ram::appearance_cursor(rdram) = 0;
        raise_flag_a(r, flag_page);
    }
}

// A value stepped by one within 0..last, wrapping at both ends.
uint8_t stepped(uint8_t v, int step, uint8_t last) {
    // Stepping 0 down with last 11 gives 11. A value already above last comes down one at a time.
    if (step < 0) {
        return v == 0 ? last : static_cast<uint8_t>(v - 1);
    }
    // The test is "at least last", so a value beyond the range returns to 0 when stepped up, just
    // as last itself does.
    return v >= last ? 0 : static_cast<uint8_t>(v + 1);
}

void move_cursor(const routine& r, int step) {
    // The level page has a single control, so the cursor stays at the 0 set by the confirm that
    // opened it, which is what change_value needs to reach the level. No sound or flag is raised.
    if (page(r) == level_page) {
        return;
    }
    r.call(frontend::fn::request_sound_311);
    raise_flag_a(r, flag_cursor);
    // The reference is constant but the byte behind it is not: assigning to it writes the cursor
    // in game memory.
    const mem_ref<uint8_t> c = ram::appearance_cursor(r.rdram());
    c = stepped(c, step, cursors - 1);
}
void appearance_cursor_up(uint8_t* rdram, recomp_context* ctx) {
    move_cursor(routine(rdram, ctx, fn::appearance_cursor_up), -1);
}
void appearance_cursor_down(uint8_t* rdram, recomp_context* ctx) {
    move_cursor(routine(rdram, ctx, fn::appearance_cursor_down), 1);
}

// Left and right: the value under the cursor, or with the cursor on the selector the row (value
// pages) or the level (level page); other combinations still sound and flag.
void change_value(const routine& r, int step) {
    r.call(frontend::fn::request_sound_311);
    // Raised before the value changes, which is harmless within this call because the flag only
    // tells the sprite and model steps to read the values later.
    raise_flag_a(r, flag_value);
    uint8_t* rdram = r.rdram();
    const bool values_page = page(r) < level_page;
    const uint8_t c = cursor(r);
    if (c == 1 && values_page) {
        const mem_ref<uint8_t> v = value(r, first_index(r));
        // The limit depends on the row: stepping up from 4 gives 5 in row 0, but 0 in rows 1 and
        // 2.
        v = stepped(v, step, row(r) == 0 ? last_first_value_row_0 : last_first_value);
    } else if (c == 2 && values_page) {
        const mem_ref<uint8_t> v = value(r, second_index(r));
        v = stepped(v, step, last_second_value);
    } else if (c == 0 && page(r) == level_page) {
        ram::appearance_level(rdram) = stepped(ram::appearance_level(rdram), step, last_level);
    } else if (c == 0 && values_page) {
        // Choosing another row changes no value, but the flag raised above makes the digits, row
        // mark and model refresh for it.
        ram::appearance_row(rdram) = stepped(ram::appearance_row(rdram), step, last_row);
    }
}
void appearance_value_down(uint8_t* rdram, recomp_context* ctx) {
    change_value(routine(rdram, ctx, fn::appearance_value_down), -1);
}
void appearance_value_up(uint8_t* rdram, recomp_context* ctx) {
    change_value(routine(rdram, ctx, fn::appearance_value_up), 1);
}

// The row handlers raise no flag: the row's sprites and the model keep the old row until the
// next input that raises one, as the game has it.
void move_row(const routine& r, int step) {
    // The page is not tested, so the row also moves on the level page; it has no effect on what is
    // shown there and applies once a value page returns.
    r.call(frontend::fn::request_sound_311);
    const mem_ref<uint8_t> row_byte = ram::appearance_row(r.rdram());
    row_byte = stepped(row_byte, step, last_row);
}
void appearance_row_previous(uint8_t* rdram, recomp_context* ctx) {
    move_row(routine(rdram, ctx, fn::appearance_row_previous), -1);
}
void appearance_row_next(uint8_t* rdram, recomp_context* ctx) {
    move_row(routine(rdram, ctx, fn::appearance_row_next), 1);
}

// Expands to two table entries, the show routine and the step that calls it when a flag in the
// mask is raised. The last argument must be an enumerator of shows, without its prefix.
#define APPEARANCE_MARK(step_name, show_name, mask, what)                  \
    US_TEMPLATE_ROUTINE(show_name, show_mark<fn::show_name, shows::what>), \
        US_TEMPLATE_ROUTINE(step_name, refresh_step<fn::step_name, fn::show_name, mask, false>)

} // namespace

// A mask must cover everything its sprite depends on. The labels depend only on the kind of page,
// so the page flag is enough; digits and the row mark also change with values and rows and take
// both flags. A new mark needs an enumerator, a case in shown_entry and a row here.
routine_table appearance_stage_routines() {
    // The sprite steps: one row each of (step, refresh routine, refresh mask, what it shows).
    static constexpr routine_entry table[] = {
        US_ROUTINE(show_appearance_caption),
        US_ROUTINE(appearance_caption_step),
        US_ROUTINE(place_appearance_cursor),
        US_TEMPLATE_ROUTINE(appearance_cursor_step,
                            refresh_step<fn::appearance_cursor_step, fn::place_appearance_cursor, flag_cursor, false>),
        APPEARANCE_MARK(appearance_cursor_mark_step, show_appearance_cursor_mark, flag_cursor, cursor_mark),
        APPEARANCE_MARK(appearance_page_mark_step, show_appearance_page_mark, flag_page, page_mark),
        APPEARANCE_MARK(appearance_row_mark_step, show_appearance_row_mark, flag_model, row_mark),
        APPEARANCE_MARK(appearance_level_tens_step, show_appearance_level_tens, flag_model, level_tens),
        APPEARANCE_MARK(appearance_level_units_step, show_appearance_level_units, flag_model, level_units),
        APPEARANCE_MARK(appearance_first_label_step, show_appearance_first_label, flag_page, first_label),
        APPEARANCE_MARK(appearance_second_label_step, show_appearance_second_label, flag_page, second_label),
        APPEARANCE_MARK(appearance_first_tens_step, show_appearance_first_tens, flag_model, first_tens),
        APPEARANCE_MARK(appearance_first_units_step, show_appearance_first_units, flag_model, first_units),
        APPEARANCE_MARK(appearance_second_tens_step, show_appearance_second_tens, flag_model, second_tens),
        APPEARANCE_MARK(appearance_second_units_step, show_appearance_second_units, flag_model, second_units),
        US_ROUTINE(apply_appearance_to_model),
        US_ROUTINE(appearance_model_step),
        US_ROUTINE(setup_appearance_model),
        US_ROUTINE(appearance_stage_entry),
        US_ROUTINE(load_appearance_values),
        US_ROUTINE(store_appearance_values),
        US_TEMPLATE_ROUTINE(appearance_stage_frame,
                            stage_frame_step<fn::appearance_stage_frame, ram::appearance_handlers>),
        US_ROUTINE(appearance_confirm),
        US_ROUTINE(appearance_back),
        US_ROUTINE(appearance_cursor_up),
        US_ROUTINE(appearance_cursor_down),
        US_ROUTINE(appearance_value_down),
        US_ROUTINE(appearance_value_up),
        US_ROUTINE(appearance_row_previous),
        US_ROUTINE(appearance_row_next),
        US_TEMPLATE_ROUTINE(appearance_no_action, no_effect<fn::appearance_no_action>),
    };
    // The table is static, so its entries outlive this call.
    return {creation_section, table};
}

} // namespace us::expansion
