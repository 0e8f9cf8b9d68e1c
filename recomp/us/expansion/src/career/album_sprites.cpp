// The album panel's sprites: the page title and colour, the slot cursor, the six slot icons, the
// zoom frame and panel around the entry under the cursor, and on the summary page the career
// player's position, team, second name, grade and statistic bars. The three text sprites end
// themselves on flag A, freeing their text elements, before the panel's tree ends.
#include <cstdint>

#include "album_state.hpp"
#include "fade_shown.hpp"
#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/created_player.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_records.hpp"
#include "us_expansion/career_week.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

// Both routine tables of the album, this one and the one from album_routines(), are returned with
// this same section number.
constexpr uint32_t career_section = 62;

// Icons, page titles and grade images all come from group 95. The frames around them, for the
// slots and for the zoom, are entries of list 122.
constexpr int16_t album_image_group = 95, frame_image_list = 122;
constexpr int16_t icon_frame_entry = 38, zoom_frame_entry = 51, zoom_panel_entry = 52;
// Bank 112 also serves the page colour and the position group colour. Bank 113 is used by the zoom
// frame and zoom panel alone.
constexpr uint32_t icon_palette_bank = 112, zoom_palette_bank = 113;
// Compared with the hub record's open byte. Any other value, including the 0 that step_album_close
// writes, takes the other branch.
constexpr uint8_t open_from_main_screen = 1;
constexpr uint8_t zoom_panel_alpha = 229;
constexpr uint8_t list_b_zoom_kind = 2;
// Statistic bars show from this value on.
constexpr int16_t bar_shown_from = 40;
// Signed halfwords, one per bar: the bar in slot 3 reads the value at offset 6.
constexpr uint32_t meters = created_player_record_addr + 0x2DC;
// The summary's texts end at x 244; a character is 3 pixels wide in their style.
constexpr int16_t text_right = 244, text_char_width = 3;
constexpr uint8_t text_style = 6;
constexpr uint16_t text_glyph_limit = 2;
constexpr uint8_t text_letter_spacing = 255, text_line_spacing = 0;
constexpr int16_t position_text_y = 186, team_text_y = 98, second_name_text_y = 142;
// The image entries don't follow the order of the grades: the middle grade is 22 and the high one
// 21, so an entry can't be computed from the grade.
constexpr int16_t grade_low_entry = 20, grade_mid_entry = 22, grade_high_entry = 21;
constexpr int16_t grade_mid_from = 34, grade_high_from = 67;
constexpr uint32_t grade_attribute = 11;

uint8_t page(const routine& r) { return ram::album_page(r.rdram()); }
// The count comes from the same routine the input step uses, so cursor sprite and input agree on
// it. It is held between 0 and 6, and a page without a list gives 0.
uint8_t entries_on_page(const routine& r) {
    return r.call<uint8_t>(fn::func_8041DC00_ovl_519050, static_cast<int32_t>(static_cast<int8_t>(page(r))));
}
// Nothing checks i against the length of the table, so callers must rule out the empty-slot marker
// first.
uint8_t table_byte(const routine& r, uint32_t table, uint32_t i) { return r.span<uint8_t>(table + i, 1)[0]; }

// Alpha from the fade level up to a limit, which may be lower while the panel is open from the
// main screen.
template <const routine_id& Id, uint8_t FromMainScreen, uint8_t Otherwise>
void step_album_fade(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // The open byte is read on every step, not once at creation. With 229 and 255 as arguments,
    // the limit is 229 from the main screen and 255 from the match menu screen.
    step_with_fade_alpha(r, current_hub_record(r).album_open() == open_from_main_screen ? FromMainScreen : Otherwise);
}

void step_album_page0_only(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_album_page0_only);
    const stage_sprite s = step_sprite(r);
    // Decided anew on each step, so turning to or from the summary shows or hides the sprite
    // without any message from the paging code.
    r.call(page(r) == 0 ? engine::fn::show_sprite : engine::fn::hide_sprite, s.sprite.addr());
    s.end_frame();
}

// Zoom palettes by page (and, on list B's pages, by the kind of the entry under the cursor).
struct zoom_codes {
    uint8_t frame, panel;
};

// Page 1 holds list D, page 2 list A, pages 3 to 7 list B and the later ones list C. Only list B
// needs the entry itself, since its colour depends on the entry's kind.
zoom_codes zoom_codes_of(const routine& r) {
    const uint8_t p = page(r);
    if (p <= 1) {
        return {92, 99};
    }
    if (p == 2) {
        return {91, 98};
    }
    if (p <= 7) {
        const album_page_view v = album_page_of(p);
        // There is no test for an empty slot here. The lookup relies on being reached only while
        // zoomed: A zooms only on a page with entries, clamp_album_zoom drops the zoom on a page
        // without any, and the cursor goes back to 0 after a page turn.
        const uint8_t entry = album_entry(r, v.list, v.first + ram::album_cursor(r.rdram()));
        return table_byte(r, ram::album_b_kinds, entry) == list_b_zoom_kind ? zoom_codes{80, 96} : zoom_codes{90, 97};
    }
    return {93, 100};
}

// Shared body of the zoom frame and the zoom panel, which differ in their entry of list 122 and in
// which of the two palette codes they take. On page 2, for example, the frame gets 91 and the
// panel 98.
template <const routine_id& Id, int16_t Entry, bool Panel>
void show_zoom(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    // This test must come before zoom_codes_of, which looks up the entry under the cursor and
    // expects one to be there.
    if (ram::album_zoom(rdram) == 0) {
        r.call(engine::fn::clear_sprite_word30, sprite);
        return;
    }
    const zoom_codes codes = zoom_codes_of(r);
    r.call(engine::fn::set_sprite_by_group_entry, sprite, frame_image_list, Entry);
    r.call(gfx2d::fn::set_sprite_palette, sprite, zoom_palette_bank, uint32_t{Panel ? codes.panel : codes.frame});
}

void step_album_zoom_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_album_zoom_frame);
    const stage_sprite s = step_sprite(r);
    // Sets image and palette again on each step, so a press of A, a page turn or a cursor move
    // shows without further signalling.
    r.call(fn::func_8041CE90_ovl_519050, s.sprite.addr());
    s.end_frame();
}

void step_album_zoom_panel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_album_zoom_panel);
    const stage_sprite s = step_sprite(r);
    r.call(fn::func_8041CFE0_ovl_519050, s.sprite.addr());
    // Applied on top of what the panel routine set, and limited to 229 whichever screen opened the
    // album.
    r.call(fn::set_alpha_from_fade, s.sprite.addr(), zoom_panel_alpha);
    s.end_frame();
}

// The cursor's script restarts whenever the number of entries on the page changes; the task's
// first local byte keeps the number it saw.
void step_album_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_album_cursor);
    // The arguments are read directly, not through step_sprite, because the task's address is
    // needed to reach its local byte.
    const auto [task, sprite] = r.args<uint32_t, sprite_record>();
    const mem_ref<uint8_t> seen = r.span<uint8_t>(task + fe_task::locals_offset, 1)[0];
    const uint8_t n = entries_on_page(r);
    // Restarting on every step would begin the script anew each time. Going from one full page to
    // another keeps the count at 6, so the script then runs on undisturbed.
    if (n != seen) {
        r.call(fn::start_album_cursor_script, sprite.addr());
        seen = n;
    }
    // Placed on every step, outside the test above, because the cursor moves within a page while
    // the count stays the same.
    r.call(fn::place_album_slot_at, sprite.addr(), uint32_t{ram::album_cursor(rdram)});
    finish_sprite_step(r, sprite);
}

// Counts the entries itself instead of taking the number from its caller, then picks a separate
// script for a page with none.
void start_album_cursor_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_album_cursor_script);
    const uint32_t sprite = r.arg<uint32_t>();
    const uint32_t script = entries_on_page(r) != 0 ? ram::album_cursor_script : ram::album_empty_cursor_script;
    r.call(frontend::fn::start_sprite_script, sprite, script);
}

void place_album_slot_at(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_album_slot_at);
    const auto [sprite, slot] = r.args<uint32_t, int8_t>();
    // Each slot has an x and a y halfword, 4 bytes together, so slot 2 starts at offset 8. The
    // slot isn't range-checked.
    const mem_span<int16_t> xy = r.span<int16_t>(ram::album_slot_positions + 4 * static_cast<uint32_t>(int32_t{slot}), 2);
    r.call(frontend::fn::set_fe_sprite_position, sprite, int32_t{xy[0]}, int32_t{xy[1]});
}

// Puts an icon at the place given by its sprite's own slot number. The cursor uses the same table
// through place_album_slot_at, which keeps the two lined up.
void place_album_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_album_slot);
    const stage_sprite s = script_sprite(r);
    r.call(fn::place_album_slot_at, s.sprite.addr(), uint32_t{static_cast<uint8_t>(s.slot())});
    r.ret(0);
}

void step_album_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_album_slot);
    const stage_sprite s = step_sprite(r);
    r.call(fn::set_fade_draw_mode, s.sprite.addr(), s.motion.addr());
    // The entry is looked up again on each step, so the same six sprites serve all pages and
    // change their icons when the page does.
    r.call(fn::func_8041D26C_ovl_519050, s.sprite.addr(), s.motion.addr());
    s.end_frame();
}

// A slot shows the entry of the page's list in its place; the summary page clears every slot.
void func_8041D26C_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_8041D26C_ovl_519050);
    const stage_sprite s = script_sprite(r);
    const uint32_t slot = s.slot();
    const uint8_t p = page(r);
    // On the summary page neither this setter nor the empty entry is replaced, and a setter given
    // the empty entry clears the sprite.
    const routine_id* setter = &fn::set_album_icon_page1;
    uint32_t entry = album_empty_slot;
    if (p == 1) {
        entry = r.call<uint8_t>(fn::get_album_d, slot);
    } else if (p == 2) {
        setter = &fn::set_album_icon_page2;
        entry = r.call<uint8_t>(fn::get_album_a, slot);
    } else if (p >= 3 && p <= 7) {
        setter = &fn::set_album_icon_b;
        // The slot is turned into an index over all of list B: slot 2 on page 5 gives 2 + 6 * 2 =
        // 14. Page 7 ends at index 29, matching the limit of 30 on the list's count.
        entry = r.call<uint8_t>(fn::get_album_b, slot + album_slots_per_page * (p - 3u));
    } else if (p >= 8) {
        // Holding the page at the last one keeps the index into list C at 29 or below.
        const uint32_t shown = p < album_last_page ? p : album_last_page;
        setter = &fn::set_album_icon_c;
        entry = r.call<uint8_t>(fn::get_album_c, slot + album_slots_per_page * (shown - 8u));
    }
    r.call(*setter, s.sprite.addr(), entry);
}

// An icon in its frame, with the list's image and palette; an empty slot shows nothing.
template <const routine_id& Id, uint32_t Images, int32_t Code>
void set_album_icon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, signed_entry] = r.args<uint32_t, int8_t>();
    // Back to unsigned before use: an entry byte of 128 or more would otherwise be negative,
    // failing the comparison with the empty marker and giving a wrong table index.
    const uint8_t entry = static_cast<uint8_t>(signed_entry);
    // Must come before the table reads, as the empty marker is not an index into them.
    if (entry == album_empty_slot) {
        r.call(engine::fn::clear_sprite_word30, sprite);
        return;
    }
    // Lists D, A and C pass fixed codes 3, 0 and 4. A negative Code means the code is looked up
    // per entry.
    const uint32_t code = Code >= 0 ? uint32_t(Code) : table_byte(r, ram::album_b_kinds, entry);
    r.call(engine::fn::set_sprite_by_group_entry, sprite, frame_image_list, icon_frame_entry);
    r.call(engine::fn::set_sprite_image, sprite, album_image_group, int16_t{table_byte(r, Images, entry)});
    r.call(gfx2d::fn::set_sprite_palette, sprite, icon_palette_bank, code);
}

// List B's icons take their entry's kind as palette code.
constexpr int32_t code_by_kind = -1;

// A value of 39 leaves the bar cleared and 40 starts its script. The value is read only when this
// routine runs, not followed afterwards.
void start_stat_bar_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_stat_bar_script);
    const stage_sprite s = script_sprite(r);
    const int16_t value = r.span<int16_t>(meters + 2 * s.slot(), 1)[0];
    if (value < bar_shown_from) {
        r.call(engine::fn::clear_sprite_word30, s.sprite.addr());
    } else {
        r.call(frontend::fn::start_sprite_script, s.sprite.addr(), ram::album_stat_bar_script);
    }
    r.ret(0);
}

void set_position_group_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_position_group_palette);
    const uint32_t code = table_byte(r, ram::position_group_palettes, career_week(r).position_group());
    r.call(gfx2d::fn::set_sprite_palette, r.arg<uint32_t>(), icon_palette_bank, code);
    r.ret(0);
}

// A summary text in the element of the sprite's task, ending at x 244.
void show_right_aligned_text(const routine& r, uint32_t text, int16_t y) {
    const uint32_t element = script_sprite(r).element();
    const uint16_t length = r.call<uint16_t>(fn::game_text_length, text);
    // The start is worked back from the right edge: 10 characters give 244 - 30 = 214. The result
    // fits only while text_char_width matches the width of text_style.
    const int16_t x = static_cast<int16_t>(text_right - text_char_width * length);
    r.call(scene3d::fn::init_element_with_image_ext, element, int32_t{x}, int32_t{y},
           uint32_t{text_style}, text, uint32_t{text_glyph_limit}, uint32_t{text_letter_spacing},
           uint32_t{text_line_spacing});
    r.ret(0);
}

// For tables of 32-bit words; the index is scaled by 4, unlike in table_byte.
uint32_t text_word(const routine& r, uint32_t table, uint32_t i) { return r.span<uint32_t>(table + 4 * i, 1)[0]; }

void init_position_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_position_text);
    // The words of this table are used here as text addresses, one per position, whatever its name
    // suggests.
    show_right_aligned_text(r, text_word(r, ram::list_large_images.addr, career_week(r).position()), position_text_y);
}

void init_team_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_team_text);
    show_right_aligned_text(r, text_word(r, frontend::ram::expansion_table_words, career_week(r).team()), team_text_y);
}

void init_second_name_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_second_name_text);
    // The name is stored in the hub record itself, so the address of its first character is passed
    // instead of a word from a table.
    show_right_aligned_text(r, current_hub_record(r).second_name(0).addr(), second_name_text_y);
}

void set_grade_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_grade_image);
    const int16_t v = career_week(r).attribute(grade_attribute);
    // Each bound belongs to the higher grade: 33 gives entry 20, 34 to 66 give 22, and 67 upwards
    // gives 21.
    const int16_t entry = v < grade_mid_from ? grade_low_entry : (v < grade_high_from ? grade_mid_entry : grade_high_entry);
    r.call(engine::fn::set_sprite_image, r.arg<uint32_t>(), album_image_group, entry);
    r.ret(0);
}

// Reads only the sprite argument; the motion address that step_album_page_palette passes as well
// is not used here.
void set_album_page_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_album_page_palette);
    r.call(gfx2d::fn::set_sprite_palette, r.arg<uint32_t>(), icon_palette_bank,
           uint32_t{table_byte(r, ram::album_page_palettes, page(r))});
    r.ret(0);
}

void set_album_page_title(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_album_page_title);
    r.call(engine::fn::set_sprite_image, r.arg<uint32_t>(), album_image_group,
           int16_t{table_byte(r, ram::album_page_titles, page(r))});
}

void step_album_page_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_album_page_palette);
    const stage_sprite s = step_sprite(r);
    // Repeated on each step so that the colour follows page turns.
    r.call(fn::set_album_page_palette, s.sprite.addr(), s.motion.addr());
    s.end_frame();
}

void step_album_page_title(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_album_page_title);
    const stage_sprite s = step_sprite(r);
    // The title fades with the panel up to full alpha, and its image is then set again for the
    // current page.
    r.call(fn::set_alpha_from_fade, s.sprite.addr(), uint8_t{255});
    r.call(fn::set_album_page_title, s.sprite.addr());
    s.end_frame();
}

} // namespace

routine_table album_sprite_routines() {
    // Each template instance names its routine twice, as the table entry and as the template
    // argument. The two must agree, since the body builds its routine object from the argument.
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(step_album_fade_176, step_album_fade<fn::step_album_fade_176, 176, 176>),
        US_TEMPLATE_ROUTINE(step_album_fade_255, step_album_fade<fn::step_album_fade_255, 255, 255>),
        US_TEMPLATE_ROUTINE(step_album_fade_by_state, step_album_fade<fn::step_album_fade_by_state, 229, 255>),
        US_TEMPLATE_ROUTINE(step_album_fade_127, step_album_fade<fn::step_album_fade_127, 127, 255>),
        US_ROUTINE(step_album_page0_only),
        US_TEMPLATE_ROUTINE(step_text_until_close, caption_step<fn::step_text_until_close>),
        US_TEMPLATE_ROUTINE(step_text_until_close_b, caption_step<fn::step_text_until_close_b>),
        US_TEMPLATE_ROUTINE(step_text_until_close_c, caption_step<fn::step_text_until_close_c>),
        US_ROUTINE(step_album_zoom_frame),
        US_ROUTINE(step_album_zoom_panel),
        US_TEMPLATE_ROUTINE(func_8041CE90_ovl_519050,
                            show_zoom<fn::func_8041CE90_ovl_519050, zoom_frame_entry, false>),
        US_TEMPLATE_ROUTINE(func_8041CFE0_ovl_519050,
                            show_zoom<fn::func_8041CFE0_ovl_519050, zoom_panel_entry, true>),
        US_ROUTINE(step_album_cursor),
        US_ROUTINE(start_album_cursor_script),
        US_ROUTINE(place_album_slot_at),
        US_ROUTINE(place_album_slot),
        US_ROUTINE(step_album_slot),
        US_ROUTINE(func_8041D26C_ovl_519050),
        US_TEMPLATE_ROUTINE(set_album_icon_page1, set_album_icon<fn::set_album_icon_page1, ram::album_icons_d, 3>),
        US_TEMPLATE_ROUTINE(set_album_icon_page2, set_album_icon<fn::set_album_icon_page2, ram::album_icons_a, 0>),
        US_TEMPLATE_ROUTINE(set_album_icon_b, set_album_icon<fn::set_album_icon_b, ram::album_icons_b, code_by_kind>),
        US_TEMPLATE_ROUTINE(set_album_icon_c, set_album_icon<fn::set_album_icon_c, ram::album_icons_c, 4>),
        US_ROUTINE(start_stat_bar_script),
        US_ROUTINE(set_position_group_palette),
        US_ROUTINE(init_position_text),
        US_ROUTINE(init_team_text),
        US_ROUTINE(init_second_name_text),
        US_ROUTINE(set_grade_image),
        US_ROUTINE(set_album_page_palette),
        US_ROUTINE(set_album_page_title),
        US_ROUTINE(step_album_page_palette),
        US_ROUTINE(step_album_page_title),
    };
    return {career_section, table};
}

} // namespace us::expansion
