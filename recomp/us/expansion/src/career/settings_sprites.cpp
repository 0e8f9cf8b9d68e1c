// The settings panel's sprites (section 62): the row sprites showing each value, their labels,
// the OK button and the cursor, and the help area (icon, header, mark, text and, for the button
// configurations, the button pictures in a frame). They read the panel's bytes every frame.
#include <cstdint>

#include "screen_steps.hpp"
#include "section_data.hpp"
#include "settings_panel.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

// Draws the panel from three pieces of shared state that the input steps write and these routines
// only read: the row values, the cursor row and the help item. Typically a step routine fetches
// its sprite, calls a set routine through with_sprite to pick an image, palette or text, and
// closes with end_frame. Since the choice is made again on each step, a changed byte shows without
// any notification. The cursor is the exception: it remembers the row it last saw and restarts its
// script only when that differs.
constexpr uint32_t settings_sprite_section = 62;

// Image entries (list 86) of each value of rows 0, 1 and 2.
constexpr uint32_t value_images[settings::rows] = {0x8042D49C, 0x8042D4A4, 0x8042D4AC};
// Button pictures (group 95) of the three button configurations.
constexpr uint32_t button_pictures[settings::rows] = {0x8042D3E8, 0x8042D3F4, 0x8042D400};
// Both position tables hold pairs of 16-bit x and y, read by place_from_table with the sprite's
// parameter as the pair number.
constexpr uint32_t positions_a = 0x8042D438;
constexpr uint32_t positions_b = 0x8042D530;
constexpr uint32_t cursor_script_ok = 0x80428C5C;
constexpr uint32_t cursor_script_value = 0x80428C68;

constexpr int16_t panel_images = 86;
constexpr int16_t button_picture_group = 95;
// The icon's entry is this base plus the sprite's parameter, so parameter 2 shows entry 78.
constexpr int16_t value_icon_base = 76, value_image_entry = 51, value_frame_entry = 50;
constexpr int16_t mark_entry = 48;
constexpr int16_t header_buttons = 53, header_setting1 = 54, header_setting2 = 55;
// Items 0 to 2 belong to the button configuration, 3 to 5 to setting 1 and 6 to 10 to setting 2.
// On the OK row the player can leaf on to item 40, so the help sprites must cope with items above
// this one.
constexpr uint8_t last_described_item = 10;
constexpr uint8_t full_alpha = 255;
constexpr uint8_t palette_bank = 65;
constexpr uint8_t row_palette = 0x52, row_palette_cursor = 0x53;
constexpr uint8_t ok_palette = 0x50, ok_palette_cursor = 0x51;
constexpr uint8_t text_style = 11;
constexpr uint16_t text_glyph_limit = 4;
constexpr uint8_t text_letter_spacing = 255, text_line_spacing = 0;
// Byte offset, within the task that owns the help text sprite, of the word holding the address of
// its 2D element.
constexpr uint32_t task_element_word = 0x5C;

void image(const routine& r, const sprite_record& s, int16_t entry) {
    r.call(engine::fn::set_sprite_by_group_entry, s.addr(), panel_images, entry);
}
void clear_image(const routine& r, const sprite_record& s) { r.call(engine::fn::clear_sprite_word30, s.addr()); }
// Has to be repeated while a sprite lives, because the fade level it follows moves as the panel
// opens and closes.
void full_fade_alpha(const routine& r, const sprite_record& s) {
    r.call(fn::set_alpha_from_fade, s.addr(), full_alpha);
}
// Runs one of the panel's routines that take (sprite, motion record).
void with_sprite(const stage_sprite& s, const routine_id& id) { s.r.call(id, s.sprite.addr(), s.motion.addr()); }

// Shared body of the three value setters, which differ only in their id and table. The value is an
// index into 16-bit entries: value 1 of row 2 reads 0x8042D4AE. An address outside the section's
// data ends the program in career_table_entry.
template <const routine_id& Id, uint32_t Row>
void set_value_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, v] = r.args<sprite_record, uint8_t>();
    image(r, sprite, career_table_entry(r, value_images[Row], v));
}

// Turns the help item back into a row and a value, then uses that row's own setter, so the icon
// matches the row sprite. Item 4 is value 1 of setting 1, item 9 value 1 of setting 2. Items 6 and
// 7 lie in setting 2's range but stand for no value, so they clear the icon.
void set_settings_help_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_settings_help_icon);
    const sprite_record sprite = r.arg<sprite_record>();
    const uint8_t h = settings::help_item(r);
    if (h <= 2) {
        r.call(fn::set_button_config_image, sprite.addr(), h);
    } else if (h <= 5) {
        r.call(fn::set_setting1_image, sprite.addr(), uint8_t(h - 3));
    } else if (h >= 8 && h <= last_described_item) {
        r.call(fn::set_setting2_image, sprite.addr(), uint8_t(h - 8));
    } else {
        clear_image(r, sprite);
    }
}

void set_settings_help_header(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_settings_help_header);
    const sprite_record sprite = r.arg<sprite_record>();
    const uint8_t h = settings::help_item(r);
    if (h > last_described_item) {
        clear_image(r, sprite);
        return;
    }
    // Items 6 and 7 still get setting 2's header here, although the icon is cleared for them.
    image(r, sprite, h < 3 ? header_buttons : (h < 6 ? header_setting1 : header_setting2));
}

void set_settings_help_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_settings_help_mark);
    const sprite_record sprite = r.arg<sprite_record>();
    // Same limit as the header, so the two appear and disappear together.
    if (settings::help_item(r) > last_described_item) {
        clear_image(r, sprite);
    } else {
        image(r, sprite, mark_entry);
    }
}

void step_settings_help_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_settings_help_icon);
    const stage_sprite s = step_sprite(r);
    with_sprite(s, fn::set_settings_help_icon);
    full_fade_alpha(r, s.sprite);
    s.end_frame();
}

void step_settings_help_header(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_settings_help_header);
    const stage_sprite s = step_sprite(r);
    full_fade_alpha(r, s.sprite);
    with_sprite(s, fn::set_settings_help_header);
    s.end_frame();
}

void step_settings_help_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_settings_help_mark);
    const stage_sprite s = step_sprite(r);
    with_sprite(s, fn::set_settings_help_mark);
    full_fade_alpha(r, s.sprite);
    s.end_frame();
}

// The help text of the current help item, in the 2D element of the task that owns the sprite.
void init_settings_help_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_settings_help_text);
    const stage_sprite s = script_sprite(r);
    // The sprite serves only to find its owner task; the text itself goes into that task's
    // element.
    const uint32_t element = r.span<uint32_t>(s.motion.owner_task() + task_element_word, 1)[0];
    const uint32_t texts = screens::s36::ram::help_page_images(rdram);
    // The pages form an array of 4-byte addresses indexed by help item: item 5 is read 20 bytes
    // in.
    const uint32_t text = r.span<uint32_t>(texts + 4u * settings::help_item(r), 1)[0];
    r.call(scene3d::fn::init_element_with_image_ext, element, int16_t{0}, int16_t{0}, text_style, text,
           text_glyph_limit, text_letter_spacing, text_line_spacing);
    r.ret(0);
}

// Ends itself, freeing its element chain, once the panel raises flag-A bit 1.
void step_settings_help_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_settings_help_text);
    const stage_sprite s = step_sprite(r);
    // Once ended, the step must return at once, without setting the text again or closing the
    // frame.
    if (s.ended(true)) {
        return;
    }
    // Sets the text up on each step, so a new help item needs no change check.
    with_sprite(s, fn::init_settings_help_text);
    s.end_frame();
}

// The common test of the button-picture sprites: items 0 to 2 are the three button configurations,
// and from 3 on the pictures have nothing to show.
void help_item_above_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::help_item_above_2);
    r.ret(settings::help_item(r) > 2 ? 1 : 0);
}

// The button-picture sprites: shown only while the help item describes a button configuration.
template <const routine_id& Id>
void step_button_picture(uint8_t* rdram, recomp_context* ctx, void (*show)(const stage_sprite&)) {
    const routine r(rdram, ctx, Id);
    const stage_sprite s = step_sprite(r);
    // Clearing the image leaves the sprite and its task alive, so the picture returns as soon as
    // the help item is back in 0 to 2.
    if (r.call<uint32_t>(fn::help_item_above_2) != 0) {
        clear_image(r, s.sprite);
    } else {
        show(s);
    }
    s.end_frame();
}

void step_settings_value_icon(uint8_t* rdram, recomp_context* ctx) {
    // The lambda captures nothing, which lets it convert to the plain function pointer
    // step_button_picture takes; the routine it calls through comes along as s.r.
    step_button_picture<fn::step_settings_value_icon>(rdram, ctx, [](const stage_sprite& s) {
        image(s.r, s.sprite, static_cast<int16_t>(s.motion.parameter() + value_icon_base));
    });
}

void step_settings_value_image(uint8_t* rdram, recomp_context* ctx) {
    step_button_picture<fn::step_settings_value_image>(rdram, ctx, [](const stage_sprite& s) {
        // Order matters: the panel image is set first and the button's picture from group 95 after
        // it, so the picture is the last one set.
        image(s.r, s.sprite, value_image_entry);
        with_sprite(s, fn::set_settings_value_image);
    });
}

void step_settings_value_frame(uint8_t* rdram, recomp_context* ctx) {
    step_button_picture<fn::step_settings_value_frame>(rdram, ctx,
                                                       [](const stage_sprite& s) { image(s.r, s.sprite, value_frame_entry); });
}

// The picture of the button the sprite's parameter names, in the configuration the help item
// describes.
void set_settings_value_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_settings_value_image);
    const stage_sprite s = script_sprite(r);
    const uint8_t h = settings::help_item(r);
    // The row count doubles as the number of button configurations, both being three, and keeps
    // the index inside button_pictures. Each configuration has six 16-bit entries: item 1 with
    // parameter 4 reads 0x8042D3FC.
    if (h < settings::rows) {
        r.call(engine::fn::set_sprite_image, s.sprite.addr(), button_picture_group,
               uint16_t(career_table_entry(r, button_pictures[h], s.motion.parameter())));
    }
    r.ret(0);
}

template <const routine_id& Id, uint32_t Table>
void place_from_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const stage_sprite s = script_sprite(r);
    // A pair takes 4 bytes, with x first: parameter 3 in the first table reads x at 0x8042D444 and
    // y at 0x8042D446.
    const uint32_t at = Table + 4u * s.motion.parameter();
    r.call(frontend::fn::set_fe_sprite_position, s.sprite.addr(), int32_t{career_table_entry(r, at, 0)},
           int32_t{career_table_entry(r, at, 1)});
    r.ret(0);
}

// The sprite's parameter must hold the row it belongs to, counted as the cursor counts: 0 to 2 for
// the values and 3 for OK.
void palette_by_cursor(const stage_sprite& s, uint8_t on_cursor, uint8_t otherwise) {
    const bool on = s.motion.parameter() == settings::cursor_row(s.r);
    s.r.call(gfx2d::fn::set_sprite_palette, s.sprite.addr(), palette_bank, on ? on_cursor : otherwise);
}

// A row sprite (its parameter is the row) shows the row's value with that row's images.
void set_settings_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_settings_row);
    const stage_sprite s = script_sprite(r);
    const uint32_t row = s.motion.parameter();
    // Any parameter other than 0 or 1 takes setting 2's setter, while the value below is read at
    // the parameter itself, so row sprites must carry 0 to 2.
    const routine_id& setter = row == 0 ? fn::set_button_config_image : (row == 1 ? fn::set_setting1_image : fn::set_setting2_image);
    // load_settings and move_value keep these bytes within 0 to 2, the range the image tables are
    // indexed with.
    const uint8_t v = r.span<uint8_t>(ram::settings_values.addr + row, 1)[0];
    r.call(setter, s.sprite.addr(), v);
    palette_by_cursor(s, row_palette_cursor, row_palette);
    r.ret(0);
}

void set_settings_label_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_settings_label_palette);
    // Uses the same palette pair as the row sprites, so a label and its value light up together.
    palette_by_cursor(script_sprite(r), row_palette_cursor, row_palette);
    r.ret(0);
}

void set_settings_ok_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_settings_ok_palette);
    palette_by_cursor(script_sprite(r), ok_palette_cursor, ok_palette);
    r.ret(0);
}

void step_settings_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_settings_row);
    const stage_sprite s = step_sprite(r);
    full_fade_alpha(r, s.sprite);
    with_sprite(s, fn::set_settings_row);
    s.end_frame();
}

// Step for sprites whose image stays fixed and whose palette alone follows the cursor. Id names
// the step itself, Palette the routine it runs.
template <const routine_id& Id, const routine_id& Palette>
void palette_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const stage_sprite s = step_sprite(r);
    with_sprite(s, Palette);
    s.end_frame();
}

// The first 16 bits of the cursor task's locals hold the row its script was last started for.
mem_ref<uint16_t> cursor_seen(const routine& r, uint32_t task) { return r.span<uint16_t>(task + fe_task::locals_offset, 1)[0]; }

void start_settings_cursor_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_settings_cursor_script);
    const stage_sprite s = script_sprite(r);
    const uint8_t row = settings::cursor_row(r);
    // The three value rows share one script; the OK row has its own.
    r.call(frontend::fn::start_sprite_script, s.sprite.addr(), row == settings::ok_row ? cursor_script_ok : cursor_script_value);
    // Must be stored along with the start, or step_settings_cursor would see a difference and
    // restart the script on each step.
    cursor_seen(r, s.motion.owner_task()) = row;
}

void step_settings_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_settings_cursor);
    // The row is compared in the task passed here but stored through the sprite's owner task, so
    // the two must be the same task.
    const uint32_t task = r.arg<uint32_t>();
    const stage_sprite s = step_sprite(r);
    // Restarting only on a change lets the script play on while the cursor rests.
    if (cursor_seen(r, task) != settings::cursor_row(r)) {
        with_sprite(s, fn::start_settings_cursor_script);
    }
    s.end_frame();
}

// The sprite that calls it lives only in the match menu screen's mode.
void end_unless_settings_mode_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::end_unless_settings_mode_2);
    // Also ends the task once the panel has closed, since step_settings_close sets this byte to 0.
    // The result is 1 when the task was ended and 0 when it goes on.
    if (current_hub_record(r).settings_open() != 2) {
        r.call(frontend::fn::end_current_task);
        r.ret(1);
        return;
    }
    r.ret(0);
}

} // namespace

// Template routines name their id twice, as the entry and as the template argument. Both must
// agree, because the body builds its routine from the argument.
routine_table settings_sprite_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(end_unless_settings_mode_2),
        US_ROUTINE(set_settings_help_icon),
        US_ROUTINE(step_settings_help_icon),
        US_ROUTINE(set_settings_help_header),
        US_ROUTINE(step_settings_help_header),
        US_ROUTINE(set_settings_help_mark),
        US_ROUTINE(step_settings_help_mark),
        US_ROUTINE(init_settings_help_text),
        US_ROUTINE(step_settings_help_text),
        US_ROUTINE(step_settings_value_icon),
        US_ROUTINE(set_settings_value_image),
        US_ROUTINE(step_settings_value_image),
        US_TEMPLATE_ROUTINE(place_from_table_8042D438, place_from_table<fn::place_from_table_8042D438, positions_a>),
        US_ROUTINE(step_settings_value_frame),
        US_ROUTINE(help_item_above_2),
        US_ROUTINE(set_settings_row),
        US_TEMPLATE_ROUTINE(set_button_config_image, set_value_image<fn::set_button_config_image, 0>),
        US_TEMPLATE_ROUTINE(set_setting1_image, set_value_image<fn::set_setting1_image, 1>),
        US_TEMPLATE_ROUTINE(set_setting2_image, set_value_image<fn::set_setting2_image, 2>),
        US_ROUTINE(step_settings_row),
        US_ROUTINE(set_settings_label_palette),
        US_TEMPLATE_ROUTINE(step_settings_label, palette_step<fn::step_settings_label, fn::set_settings_label_palette>),
        US_ROUTINE(step_settings_cursor),
        US_ROUTINE(start_settings_cursor_script),
        US_ROUTINE(set_settings_ok_palette),
        US_TEMPLATE_ROUTINE(place_from_table_8042D530, place_from_table<fn::place_from_table_8042D530, positions_b>),
        US_TEMPLATE_ROUTINE(step_settings_ok, palette_step<fn::step_settings_ok, fn::set_settings_ok_palette>),
    };
    return {settings_sprite_section, table};
}

} // namespace us::expansion
