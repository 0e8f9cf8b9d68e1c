// The formation set-up screen's sprites of the slots page (slot values, the swap and assign
// looks, the value window, the places from the position tables, the fades with the pages), of
// the custom list and slots, and of the value and viewer pages' simpler displays.
#include "us_screens/routines.hpp"

#include <algorithm>
#include <cstdint>

#include "prematch_sprites.hpp"
#include "setup_screen.hpp"
#include "setup_sprites.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s37 {
namespace {

// These are values of the one sub-state byte, and their meaning depends on the page: 3 is the
// assign state on the slots page and the detail on the viewer page. A step that can run on both
// has to test the page as well.
constexpr uint8_t assign_state = 3, choose_state = 4, custom_question = 9, viewer_list_state = 1, viewer_detail_state = 3;
// The wrappers let the steps below pass an fe_sprite directly. The explicit s37:: picks the
// functions declared outside this unnamed namespace, so the calls do not come back here.
void set_shown(const fe_sprite& t, bool on) { s37::set_shown(t.s, on); }
void shown_unless_busy(const fe_sprite& t) { s37::shown_unless_busy(t.r, t.s); }
bool swap_mode(const routine& r) { return ram::fs_swap_mode(r.rdram()) == 1; }
// The script register carries a value from one script callback to the next: a load routine writes
// it and a later callback reads its low byte. The order of the callbacks in a script therefore
// matters.
uint32_t script_register(const routine& r) { return r.call<uint32_t>(frontend::fn::get_script_register); }
void set_register(const routine& r, uint32_t v) { r.call(frontend::fn::set_script_register, v); }
void fade_in(const fe_sprite& t, uint8_t top = 255) { s37::fade_in(t.s, top); }
// Drops by 16 a step and stops at 0, so 255 takes 16 steps. Without the test an alpha of 4 would
// wrap round to 244 and the sprite would flash back.
void fade_out(const fe_sprite& t) {
    const mem_ref<uint8_t> alpha = t.s.alpha();
    alpha = alpha <= 16 ? uint8_t{0} : static_cast<uint8_t>(alpha - 16);
}
// The word of three by the scroll: one for the top, one for the end, one between.
uint32_t scroll_word(const routine& r, uint32_t words, uint8_t scroll, uint8_t last) {
    // The words are stored in the order top, end, between. With a last scroll of 8, scroll 0 reads
    // offset 0, scroll 8 reads offset 4 and scroll 3 reads offset 8.
    return word_at(r, words + (scroll == 0 ? 0u : scroll == last ? 4u : 8u));
}

// A place from a table of {x, y} halfword pairs.
void place_from(const fe_sprite& t, uint32_t table, uint32_t i) { t.place(half_at(t.r, table + 4 * i), half_at(t.r, table + 4 * i + 2)); }

// The three templates below differ only in where the index comes from: an argument, the script
// register or the sprite's own item number. Table entries are 4 bytes, x then y, so index 3 reads
// x at offset 12 and y at offset 14.
template <const routine_id& Id, uint32_t Table>
void place_by_argument(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, i] = r.args<uint32_t, uint8_t>();
    place_from(fe_sprite{r, r.view<sprite_record>(sprite)}, Table, i);
}
template <const routine_id& Id, uint32_t Table>
void place_by_register(uint8_t* rdram, recomp_context* ctx) {
    // Only the low byte of the register is the index; the upper bits are dropped.
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) { place_from(t, Table, script_register(t.r) & 0xFF); });
}
template <const routine_id& Id, uint32_t Table>
void place_by_index(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) { place_from(t, Table, t.item()); });
}

// The slot values through the script register.
void load_slot_value_to_script(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::load_slot_value_to_script, [](const fe_sprite& t) {
        const uint32_t slot = t.motion().parameter();
        // The slot number comes from the sprite's script data, so it is checked before it is used
        // as an index.
        t.r.require_index(slot, ram::slots, "slot");
        set_register(t.r, t.r.at(ram::fs_slot_values, slot));
    });
}

// Turns a slot value into an entry number through a table with one byte per value. The slots, the
// value window's cells and the viewer's cells all draw through it, so a change to the table shows
// in all of them.
void slot_value_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_value_entry);
    const auto [sprite, value] = r.args<uint32_t, uint8_t>();
    fe_sprite{r, r.view<sprite_record>(sprite)}.entry(42, byte_at(r, 0x802C7DB8u + value));
}
// Passes on the value that an earlier callback, such as load_slot_value_to_script, left in the
// register. The callback is only the script's way in; the work stays in the routine that takes the
// value as an argument.
void slot_value_entry_callback(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::slot_value_entry_callback,
                   [](const fe_sprite& t) { t.r.call(fn::slot_value_entry, t.s.addr(), script_register(t.r) & 0xFF); });
}
// The palette partner of slot_value_entry, with its own byte table. Both tables are indexed by the
// same value, so they have to cover the same range.
void slot_value_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_value_palette);
    const auto [sprite, value] = r.args<uint32_t, uint8_t>();
    fe_sprite{r, r.view<sprite_record>(sprite)}.palette(34, byte_at(r, 0x802C7DD0u + value));
}
void slot_value_palette_callback(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::slot_value_palette_callback,
                   [](const fe_sprite& t) { t.r.call(fn::slot_value_palette, t.s.addr(), script_register(t.r) & 0xFF); });
}

// The value window's cursor, frame and slot cursor.
void value_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::value_cursor_step, [](const fe_sprite& t) {
        // Position 0 uses place 2, because the first two places belong to the row above the view,
        // in the same numbering as the window's cells.
        t.r.call(fn::place_from_value_window_cursors, t.s.addr(), ram::fs_value_pos(t.r.rdram()) + 2u);
        // In swap mode the choice is made among the slots, with the swap cursor, so the value
        // cursor stays hidden.
        set_shown(t, state(t.r) == choose_state && !swap_mode(t.r));
    });
}
void value_window_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::value_window_step, [](const fe_sprite& t) {
        // The list has two values to a row and three rows in view, so scroll 8 ends at index 2 * 8
        // + 5 = 21, the last slot value. A longer list needs a new limit here, or the end word
        // appears too early.
        constexpr uint8_t last_scroll = 8;
        set_shown(t, state(t.r) == choose_state);
        t.word30(scroll_word(t.r, 0x802C6E0C, ram::fs_value_scroll(t.r.rdram()), last_scroll));
    });
}
void slot_cursor_place_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::slot_cursor_place_step, [](const fe_sprite& t) {
        // The table has seven places before the next one begins, for cursor 0 to 5 on the slots
        // and 6 on the done item.
        place_from(t, 0x802C93A0, ram::fs_slot_cursor(t.r.rdram()));
        set_shown(t, state(t.r) > 2);
    });
}

// The swap look: the cursor's slot, and in the choice the swap partner, lit in swap mode.
void swap_palette_rule(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::swap_palette_rule);
    const auto [sprite, slot] = r.args<uint32_t, uint16_t>();
    const uint8_t st = state(r);
    // With the slot cursor on 2 and the swap cursor on 4, the assign state lights slot 2 and the
    // choose state lights both 2 and 4. Outside swap mode no slot is lit.
    const bool lit = swap_mode(r) && ((slot == ram::fs_slot_cursor(rdram) && (st == assign_state || st == choose_state)) ||
                                      (slot == ram::fs_swap_cursor(rdram) && st == choose_state));
    fe_sprite{r, r.view<sprite_record>(sprite)}.palette(34, lit ? 80u : 90u);
}
void swap_palette_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::swap_palette_step, [](const fe_sprite& t) {
        // The sprite's parameter is the number of the slot it stands for, which the rule compares
        // with both cursors.
        t.r.call(fn::swap_palette_rule, t.s.addr(), uint32_t{t.motion().parameter()});
        shown_unless_busy(t);
    });
}
void swap_mode_word(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::swap_mode_word, [](const fe_sprite& t) {
        t.word30(word_at(t.r, swap_mode(t.r) ? 0x802C6F48u : 0x802C6F44u));
        shown_unless_busy(t);
    });
}
// The addresses are given by role, swap first and assign second, not in rising order: the two uses
// in the table below have their bytes in opposite orders. Sorting the arguments would exchange the
// looks.
template <const routine_id& Id, uint32_t InSwap, uint32_t InAssign>
void swap_mode_palette(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, Id, [](const fe_sprite& t) {
        t.palette(34, byte_at(t.r, swap_mode(t.r) ? InSwap : InAssign));
        shown_unless_busy(t);
    });
}
void swap_mode_cursor_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::swap_mode_cursor_image);
    fe_sprite{r, r.arg<sprite_record>()}.by_id(swap_mode(r) ? 53u : 52u);
}

// The slot cursor (param 0) and the swap cursor (param 1): placed at their slot's frame, shown
// while their choice is being made, and the slot cursor's script started when the sub-state
// changed.
void slot_cursor_frame_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::slot_cursor_frame_step, [](const fe_sprite& t) {
        // Parameter 1 reads the byte right after the slot cursor, so the swap cursor has to stay
        // directly behind it in memory.
        constexpr uint32_t cursors = ram::fs_slot_cursor.addr, last_state_seen = 0x802C6F40;
        const uint16_t which = t.motion().parameter();
        t.r.require_index(which, 2, "slot cursor");
        const uint8_t slot = byte_at(t.r, cursors + which), st = state(t.r);
        // The slot is also left in the register, where place_from_slot_frames and
        // place_from_swap_frames would look for it. They use the same two tables as the next line.
        set_register(t.r, slot);
        place_from(t, swap_mode(t.r) ? 0x802C813Cu : 0x802C7E10u, slot);
        // The place is set on every step, but the image only when this flag is raised.
        if (t.raised(0x200)) {
            t.r.call(fn::swap_mode_cursor_image, t.s.addr());
        }
        // The slot cursor shows in both states; the swap cursor shows only in the choose state and
        // only in swap mode.
        set_shown(t, (st == assign_state && which == 0) || (st == choose_state && (which == 0 || swap_mode(t.r))));
        const mem_ref<uint8_t> seen = t.r.span<uint8_t>(last_state_seen, 1)[0];
        // The script starts once per change of sub-state, because the seen byte is updated with
        // it. Only parameter 0 may do this: if the swap cursor also stored the state, the slot
        // cursor could miss the change.
        if (which == 0 && st != seen) {
            const uint32_t scripts = st == choose_state ? us::frontend::shared::ram::side_scripts_b : us::frontend::shared::ram::side_scripts_a;
            // Each script table holds one word per side, so side 1 reads offset 4.
            t.script(word_at(t.r, scripts + 4 * side(t.r)));
            seen = st;
        }
    });
}

void slot_flash_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::slot_flash_step, [](const fe_sprite& t) {
        const uint16_t slot = t.motion().parameter();
        const bool cursor = slot == ram::fs_slot_cursor(t.r.rdram()), partner = slot == ram::fs_swap_cursor(t.r.rdram());
        // Flag 0x04 flashes the cursor's slot alone, and 0x08 flashes both slots of a pair. With
        // the cursors on 1 and 5, 0x08 starts the script on the sprites of slots 1 and 5.
        if ((t.raised(0x04) && cursor) || (t.raised(0x08) && (cursor || partner))) {
            t.script(0x802C81A0);
        }
        fade_in(t);
        shown_unless_busy(t);
    });
}

void preview_line_bit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::preview_line_bit);
    const uint32_t i = r.arg<uint8_t>();
    r.require_index(i, ram::preview_records, "preview record");
    // Moves the byte's top bit down, so the result is 0 or 1: 0x80 gives 1 and 0x7F gives 0.
    r.ret(uint32_t{r.at(ram::fs_preview_lines, i)} >> 7);
}

// The fades with the pages: out while a page but the viewer is open, in otherwise.
bool page_fades_out(const routine& r) { return state(r) != 0 && page(r) != viewer_page; }
// Top is the alpha handed to the fade in, 255 or 208. With OnlyWithByte set, the sprite's alpha is
// left as it is while the shared screen flag is 0, which is how init_formation_setup_state leaves
// it.
template <const routine_id& Id, uint8_t Top, bool OnlyWithByte>
void page_fade_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, Id, [](const fe_sprite& t) {
        if (OnlyWithByte && frontend::shared::ram::shared_screen_flag(t.r.rdram()) == 0) {
            return;
        }
        page_fades_out(t.r) ? fade_out(t) : fade_in(t, Top);
    });
}
// The sub-state has to be tested too: the page byte still says viewer after a return to the top
// menu, where only sub-state 0 tells the two apart.
void viewer_page_shown_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::viewer_page_shown_step, [](const fe_sprite& t) { set_shown(t, state(t.r) != 0 && page(t.r) == viewer_page); });
}
void custom_question_shown_step(uint8_t* rdram, recomp_context* ctx) {
    // This covers every sub-state from 5 up, not just the yes/no question at 9.
    sprite_step(rdram, ctx, fn::custom_question_shown_step, [](const fe_sprite& t) { set_shown(t, state(t.r) > choose_state); });
}
void slot_number_word(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::slot_number_word, [](const fe_sprite& t) {
        t.word30(word_at(t.r, 0x802C70C4u + 4u * t.item()));
        // Item 0 gets full white as its colour and the other items get 0 in all three channels.
        const uint8_t c = t.item() == 0 ? 255 : 0;
        t.rgb(c, c, c);
    });
}
// Once the sprite's own alpha is exactly 128, its motion stops carrying the parent_alpha flag; the
// mask keeps the other flags. The test is for equality, so a fade that steps over 128 would not
// trigger it. half_fade_in_step ends on just that value.
template <const routine_id& Id>
void release_alpha_link_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, Id, [](const fe_sprite& t) {
        if (t.s.alpha() == 128) {
            t.r.call(frontend::fn::mask_motion_flags, t.motion().addr(), ~motion_flag::parent_alpha);
        }
    });
}
void fade_in_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::fade_in_step, [](const fe_sprite& t) { fade_in(t); });
}

// The custom list and the custom slots.
void preview_marker(uint8_t* rdram, recomp_context* ctx) {
    // The register holds the preview record's index, and the marker shows when the top bit of that
    // record's line byte is set.
    script_routine(rdram, ctx, fn::preview_marker,
                   [](const fe_sprite& t) { set_shown(t, t.r.call<uint32_t>(fn::preview_line_bit, script_register(t.r) & 0xFF) != 0); });
}
// A preview record re-placed beside its parent sprite when the custom preview changed.
void place_preview_on_parent(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_preview_on_parent);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    // The sprite is named only because the motion is the second argument; the move itself works
    // from the motion.
    static_cast<void>(sprite);
    prematch::move_beside_parent(r, motion, r.call<uint32_t>(fn::project_formation_point, script_register(r) & 0xFF));
}
void preview_record_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::preview_record_step, [](const fe_sprite& t) {
        if (t.raised(0x40000)) {
            // The record index has to be in the register before the next call, because
            // place_preview_on_parent takes it from there and not from its arguments.
            set_register(t.r, t.motion().parameter());
            t.r.call(fn::place_preview_on_parent, t.s.addr(), t.motion().addr());
            t.r.call(frontend::fn::start_sprite_motion_script, t.s.addr(), 0x802C7E74u, 0u);
        }
    });
}
// The formation drawing: redrawn when the value it shows may have changed, a custom value with
// an entry as that entry's positions, any other value as its formation's picture.
void formation_drawing_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::formation_drawing_step, [](const fe_sprite& t) {
        constexpr uint8_t first_custom = 17, last_custom = 20;
        constexpr uint32_t custom_graphic = 0x802C6C24, formation_graphics = 0x803EF010;
        const routine& r = t.r;
        const uint8_t st = state(r);
        // On the slots page, any sub-state other than assign or choose leaves this at 0, and
        // formation 0's picture is created.
        uint8_t value = 0;
        if (page(r) == slots_page && t.raised(0x100)) {
            // The old drawing hangs under this task as children, so they are removed before a new
            // one is created; otherwise the drawings would pile up.
            r.call(frontend::fn::kill_current_task_children);
            if (st == assign_state) {
                value = r.at(ram::fs_slot_values, ram::fs_slot_cursor(r.rdram()));
            } else if (st == choose_state) {
                // In swap mode the drawing shows the value held by the swap cursor's slot,
                // otherwise the value under the window's cursor.
                value = swap_mode(r) ? r.at(ram::fs_slot_values, ram::fs_swap_cursor(r.rdram())).get() : selected_list_value(r);
            }
        } else if (page(r) == viewer_page && t.raised(0x800)) {
            r.call(frontend::fn::kill_current_task_children);
            // The children are already gone here, so leaving the detail clears the drawing and
            // puts nothing in its place.
            if (st != viewer_detail_state) {
                return;
            }
            value = viewer_selected_entry(r);
        } else {
            return;
        }
        // Values 17 to 20 stand for custom slots 0 to 3, so value 18 reads custom slot 1. Slots
        // store the entry plus one, with 0 for none: a stored 5 means entry 4, and a custom value
        // without an entry falls through to the picture table.
        const uint8_t entry = value >= first_custom && value <= last_custom ? r.at(ram::fs_custom_slot_entries, value - first_custom).get() : 0;
        if (entry > 0) {
            // This overwrites the shared preview records and formation number, and has to run
            // before the sprite task that draws from them is created.
            preview_custom_entry(r, static_cast<uint8_t>(entry - 1));
            r.call(frontend::fn::create_sprite_task, custom_graphic);
        } else {
            r.call(frontend::fn::create_sprite_task, word_at(r, formation_graphics + 4u * value));
        }
    });
}

// The body is empty, but the routine still goes through sprite_step like the other steps.
void custom_list_update_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::custom_list_update_step, [](const fe_sprite&) {});
}
void row_not_highlighted(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::row_not_highlighted);
    const uint32_t row = r.arg<uint8_t>();
    // The sense is inverted: 0 means highlighted, and highlighted() turns it round. Row 0 lies
    // above the view, so cursor 0 matches row 1 and cursor 3 matches row 4.
    r.ret(row != ram::fs_custom_list_cursor(rdram) + 1u ? 1u : 0u);
}
bool highlighted(const fe_sprite& t) { return t.r.call<uint32_t>(fn::row_not_highlighted, uint32_t{t.item()}) == 0; }
uint32_t custom_row_entry(const fe_sprite& t) { return s37::custom_row_entry(t.r, t.item()); }

// The row argument is accepted but not used: both the entry and the highlight come from the
// sprite's item number.
void custom_row_slot_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::custom_row_slot_mark);
    const auto [sprite, row] = r.args<uint32_t, uint8_t>();
    static_cast<void>(row);
    const fe_sprite t{r, r.view<sprite_record>(sprite)};
    const uint32_t entry = custom_row_entry(t);
    bool held = false;
    for (uint32_t j = 0; j < ram::custom_slots && !held; j++) {
        // Slots store the entry plus one, so entry 0 is looked for as 1 and an unassigned slot,
        // holding 0, never matches. The search stops at the first slot that holds the entry, and
        // that slot picks the image.
        if (r.at(ram::fs_custom_slot_entries, j) == entry + 1) {
            t.image(31, byte_at(r, 0x802C8E18u + j));
            held = true;
        }
    }
    set_shown(t, held);
    t.palette(35, byte_at(r, highlighted(t) ? 0x802C8E15u : 0x802C8E14u));
}
void custom_row_slot_mark_callback(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::custom_row_slot_mark_callback,
                   [](const fe_sprite& t) { t.r.call(fn::custom_row_slot_mark, t.s.addr(), uint32_t{t.item()}); });
}
void custom_row_tag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::custom_row_tag);
    const auto [sprite, row] = r.args<uint32_t, uint8_t>();
    const fe_sprite t{r, r.view<sprite_record>(sprite)};
    // The tag is passed through the register, since the image routine called next receives only
    // the sprite.
    set_register(r, r.at(ram::fs_custom_tags, custom_row_entry(t)));
    r.call(frontend::shared::fn::show_image_21_14_by_value, sprite);
    // Every row shares one x. Only the y is read, one halfword from each 4-byte entry, so row 2
    // reads at offset 8.
    t.place(-164, half_at(r, 0x802C8E5Eu + 4u * row));
}
void custom_row_tag_callback(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::custom_row_tag_callback,
                   [](const fe_sprite& t) { t.r.call(fn::custom_row_tag, t.s.addr(), uint32_t{t.item()}); });
}
void custom_row_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::custom_row_step, [](const fe_sprite& t) {
        // If both flags are raised in one step, 0x10000 wins and only its script starts. The badge
        // palette below is set on every step either way.
        if (t.raised(0x10000)) {
            t.r.call(frontend::fn::start_sprite_motion_script, t.s.addr(), 0x802C8D10u, 0u);
        } else if (t.raised(0x20000)) {
            t.r.call(frontend::fn::start_sprite_motion_script, t.s.addr(), 0x802C8D30u, 0u);
        }
        t.r.call(frontend::shared::fn::set_badge_palette_32, t.s.addr(), highlighted(t) ? 1u : 0u);
    });
}
void custom_list_frame_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::custom_list_frame_step, [](const fe_sprite& t) {
        constexpr uint8_t last_scroll = 11;
        t.word30(scroll_word(t.r, 0x802C7A54, ram::fs_custom_list_scroll(t.r.rdram()), last_scroll));
    });
}
void custom_slot_look(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::custom_slot_look, [](const fe_sprite& t) {
        const uint8_t j = t.item();
        t.r.require_index(j, ram::custom_slots, "custom slot");
        t.image(42, byte_at(t.r, 0x802C908Cu + j));
        // Here x and y are in separate tables of four halfwords, one per custom slot, unlike the
        // x, y pairs that place_from reads. Slot 2 reads offset 4 in each.
        t.place(half_at(t.r, 0x802C7D08u + 2u * j), half_at(t.r, 0x802C7D10u + 2u * j));
    });
}
void custom_yes_no_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::custom_yes_no_step, [](const fe_sprite& t) {
        const bool asking = state(t.r) == custom_question;
        set_shown(t, asking);
        if (asking) {
            // 1 means no. Image and place are updated only while the question is open, so the
            // hidden sprite keeps its last look.
            const bool no = ram::fs_yes_no(t.r.rdram()) == 1;
            t.by_id(no ? 111u : 110u);
            t.place(no ? -344 : -347, 13);
        }
    });
}
void custom_question_text_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::custom_question_text_step, [](const fe_sprite& t) {
        if (t.raised(0x80000)) {
            // The text element belongs to the task that owns the motion, which keeps its address
            // in local 14. It is filled again only on the flag, with the question's table in state
            // 9 and the other table in any other state.
            const uint32_t element = t.r.view<fe_task>(t.motion().owner_task()).local(14);
            t.r.call(scene3d::fn::init_elements_from_table, element, state(t.r) == custom_question ? 0x802C7A98u : 0x802C7A8Cu, 1u);
        }
        t.r.call(fn::release_blocks_on_flag_2, t.s.addr());
    });
}
void mismatch_notice_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::mismatch_notice_step, [](const fe_sprite& t) { set_shown(t, ram::fs_mismatch_notice(t.r.rdram()) == 1); });
}
void half_fade_in_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::half_fade_in_step, [](const fe_sprite& t) {
        const mem_ref<uint8_t> alpha = t.s.alpha();
        // The sum is made as an int, so it cannot wrap before the limit is applied. From 0 the
        // sprite reaches 128 in 16 steps and stays there.
        alpha = static_cast<uint8_t>(std::min(alpha + 8, 128));
    });
}
void notice_release_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::notice_release_step, [](const fe_sprite& t) {
        // The blocks belong to the task that owns the motion, so it is that task, not the sprite,
        // that is given to the release.
        if (t.raised(0x8000000)) {
            prematch::release_task_blocks(t.r, t.motion().owner_task());
        }
    });
}

// The value page's picture and the viewer page's fixed sprites.
void load_page3_value_to_script(uint8_t* rdram, recomp_context* ctx) {
    // Leaves the page-3 value in the register for page3_value_word_callback, which reads only its
    // low byte.
    script_routine(rdram, ctx, fn::load_page3_value_to_script, [](const fe_sprite& t) { set_register(t.r, ram::fs_page3_value(t.r.rdram())); });
}
void page3_value_word(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::page3_value_word);
    const auto [sprite, value] = r.args<uint32_t, uint8_t>();
    const fe_sprite t{r, r.view<sprite_record>(sprite)};
    // One word per value, so value 2 reads offset 8. The palette is the same for every value.
    t.word30(word_at(r, 0x802C6B14u + 4u * value));
    t.palette(34, 88);
}
void page3_value_word_callback(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::page3_value_word_callback,
                   [](const fe_sprite& t) { t.r.call(fn::page3_value_word, t.s.addr(), script_register(t.r) & 0xFF); });
}
void page3_cursor_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::page3_cursor_image);
    const auto [sprite, cursor] = r.args<uint32_t, uint8_t>();
    fe_sprite{r, r.view<sprite_record>(sprite)}.by_id(byte_at(r, 0x802C86F0u + cursor));
}
void page3_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::page3_cursor_step, [](const fe_sprite& t) {
        const mem_ref<uint8_t> seen = t.r.span<uint8_t>(0x802C7258, 1)[0];
        const uint8_t cursor = ram::fs_page3_cursor(t.r.rdram());
        // The last cursor is remembered in a fixed byte outside the sprite, so the image changes
        // only when the cursor moves. The byte must be updated together with the image, or the
        // call would repeat on every step.
        if (cursor != seen) {
            t.r.call(fn::page3_cursor_image, t.s.addr(), uint32_t{cursor});
            seen = cursor;
        }
    });
}

// InList chooses whether the sprite belongs to the list or to the other sub-states. Release adds
// the check that frees its blocks on a flag. The two detail uses below differ only in their
// routine id.
template <const routine_id& Id, bool InList, bool Release>
void viewer_switch_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, Id, [](const fe_sprite& t) {
        if (t.raised(0x800)) {
            // Equal truth values mean shown: a list sprite shows in state 1, a detail sprite in
            // any state but 1. Without the flag the sprite keeps its visibility.
            set_shown(t, (state(t.r) == viewer_list_state) == InList);
        }
        if (Release) {
            t.r.call(fn::release_blocks_on_flag_1, t.s.addr());
        }
    });
}
void viewer_list_frame_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::viewer_list_frame_step, [](const fe_sprite& t) {
        // Five rows are in view, so scroll 17 shows entries 17 to 21, the end of a 22-entry list.
        constexpr uint8_t last_scroll = 17;
        set_shown(t, state(t.r) == viewer_list_state);
        t.word30(scroll_word(t.r, 0x802C7480, ram::fs_viewer_scroll(t.r.rdram()), last_scroll));
    });
}
void viewer_arrow_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::viewer_arrow_step, [](const fe_sprite& t) {
        set_shown(t, state(t.r) == viewer_list_state);
        // 0 means no script. At most one starts per step, with 0x1000 ahead of 0x2000, and 0x800
        // counting only when the viewer has just gone to the detail.
        uint32_t motion_script = 0;
        if (t.raised(0x1000)) {
            motion_script = 0x802C88A8;
        } else if (t.raised(0x2000)) {
            motion_script = 0x802C88C8;
        } else if (t.raised(0x800) && state(t.r) == viewer_detail_state) {
            motion_script = 0x802C88E8;
        }
        if (motion_script != 0) {
            t.r.call(frontend::fn::start_sprite_motion_script, t.s.addr(), motion_script, 0u);
        }
    });
}

// The value window's cells: two columns of five rows, one row above and one below the three in
// view, each showing the list value its place stands for once the window has scrolled.
uint8_t value_cell_value(const fe_sprite& t) {
    // At scroll 3, item 0 gives 2 * 2 + 0 = 4, in the row above the view, and item 2 gives 6, the
    // first value in view. At scroll 0, item 0 gives -2, so the sum has to be signed; the clamp
    // then turns it into 0.
    const int32_t i = 2 * (static_cast<int32_t>(ram::fs_value_scroll(t.r.rdram()).get()) - 1) + t.item();
    return t.r.at(ram::slot_value_list, static_cast<uint32_t>(std::clamp<int32_t>(i, 0, ram::list_values - 1)));
}
void value_cell_palette(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::value_cell_palette,
                   [](const fe_sprite& t) { t.r.call(fn::slot_value_palette, t.s.addr(), uint32_t{value_cell_value(t)}); });
}
void value_cell_look(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::value_cell_look, [](const fe_sprite& t) {
        // The item number is used twice: as the cell's place on the screen and, in
        // value_cell_value, as its offset into the list. The two have to keep the same numbering.
        t.r.call(fn::place_from_value_window_cells, t.s.addr(), uint32_t{t.item()});
        t.r.call(fn::slot_value_entry, t.s.addr(), uint32_t{value_cell_value(t)});
    });
}

// A slot frame over an empty slot drawn one step further back.
void empty_slot_layer(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::empty_slot_layer, [](const fe_sprite& t) {
        const uint32_t slot = t.motion().parameter();
        t.r.require_index(slot, ram::slots, "slot");
        if (t.r.at(ram::fs_slot_values, slot) == empty_slot) {
            const mem_ref<uint8_t> layer = t.s.layer();
            // The change is relative, so each run moves the layer by another 4. A script should
            // call it once after the layer has been set.
            layer = static_cast<uint8_t>(layer - 4);
        }
    });
}

// The viewer list's cells: five rows in view and one above and below, each the list entry its
// place stands for at the current scroll, held to the list.
uint8_t viewer_cell_value(const routine& r, uint32_t cell) {
    // Cell 0 is the row above the view, so cell 1 shows the entry that cursor 0 selects: at scroll
    // 4, cell 1 gives entry 4. At scroll 0, cell 0 gives -1 and is held to 0.
    const int32_t i = static_cast<int32_t>(ram::fs_viewer_scroll(r.rdram()).get()) - 1 + static_cast<int32_t>(cell);
    const uint8_t value = r.at(ram::viewer_list, static_cast<uint32_t>(std::clamp<int32_t>(i, 0, ram::list_values - 1)));
    // The clamp above limits the position in the list; this one limits the value found there,
    // which goes on to index the entry and palette tables.
    return std::min<uint8_t>(value, ram::list_values - 1);
}
// The cell's palette by its entry; the cell keeps the draw order of the sprite of the task it
// hangs under, so it stays in front of or behind the list with it.
void viewer_cell_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::viewer_cell_palette);
    const auto [sprite, cell] = r.args<sprite_record, uint8_t>();
    r.call(fn::slot_value_palette, sprite.addr(), uint32_t{viewer_cell_value(r, cell)});
    const sprite_record above = prematch::parent_sprite(r, r.view<sprite_motion>(sprite.motion_record()));
    // Bit 15 stays the sprite's own and the lower 15 bits come from the sprite above: 0x8003 under
    // 0x0120 becomes 0x8120.
    sprite.draw_options() = static_cast<uint16_t>((sprite.draw_options() & 0x8000) | (above.draw_options() & 0x7FFF));
}
void viewer_cell_palette_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::viewer_cell_palette_step, [](const fe_sprite& t) {
        // The palette is looked up again only when this flag is raised, so whatever moves the
        // list's scroll has to raise it for the cells to follow.
        if (t.raised(0x4000)) {
            t.r.call(fn::viewer_cell_palette, t.s.addr(), uint32_t{t.item()});
        }
    });
}
void viewer_cell_look(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::viewer_cell_look, [](const fe_sprite& t) {
        t.r.call(fn::place_from_viewer_cells, t.s.addr(), uint32_t{t.item()});
        t.r.call(fn::slot_value_entry, t.s.addr(), uint32_t{viewer_cell_value(t.r, t.item())});
    });
}
void viewer_row_child(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::viewer_row_child, [](const fe_sprite& t) {
        constexpr uint32_t child_graphic = 0x802C889C;
        // Only the sprite with parameter 6 makes the child, so the same script can run on the
        // other rows without adding more.
        if (t.motion().parameter() == 6) {
            t.r.call(frontend::fn::create_child_sprite_ordered, t.s.addr(), t.motion().addr(), child_graphic);
        }
    });
}

// The viewer's cursor bar: the selected entry's colour at the cursor row; in the detail it
// becomes the detail's frame.
void colour_viewer_cursor(const fe_sprite& t) {
    // The colour table has three bytes per entry, red, green and blue, so entry 4 starts at offset
    // 12.
    const uint32_t at = 0x802C9420u + 3u * viewer_selected_entry(t.r);
    t.rgb(byte_at(t.r, at), byte_at(t.r, at + 1), byte_at(t.r, at + 2));
    // The colour follows the entry, but the height follows the cursor's row on the screen, so
    // scrolling under a still cursor changes only the colour.
    t.place(182, half_at(t.r, 0x802C89D8u + 2u * ram::fs_viewer_cursor(t.r.rdram())));
}
void viewer_cursor_colour(uint8_t* rdram, recomp_context* ctx) {
    script_routine(rdram, ctx, fn::viewer_cursor_colour, [](const fe_sprite& t) { colour_viewer_cursor(t); });
}
void viewer_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::viewer_cursor_step, [](const fe_sprite& t) {
        constexpr uint32_t list_picture = 0x803ED40C, list_script = 0x802C89C8, detail_script = 0x802C89B4;
        const uint8_t st = state(t.r);
        // Picture and script change only on the flag, when the viewer changes sub-state; doing it
        // on every step would restart the script each time.
        if (t.raised(0x800)) {
            if (st == viewer_list_state) {
                t.word30(list_picture);
                t.r.call(frontend::fn::start_sprite_motion_script, t.s.addr(), list_script, 0u);
            } else if (st == viewer_detail_state) {
                t.word30(s32::ram::info_cursor_page_picture);
                t.r.call(frontend::fn::start_sprite_motion_script, t.s.addr(), detail_script, 0u);
            }
        }
        // In the list the selection can move at any time, so colour and place are refreshed on
        // every step. In the detail they are left alone, so the list's values do not overwrite the
        // detail's frame.
        if (st == viewer_list_state) {
            colour_viewer_cursor(t);
        }
    });
}

// The detail page's picture: the selected entry's picture of the chosen variant, given back
// with its task when the viewer changes sub-state.
void viewer_detail_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::viewer_detail_step);
    const auto [task, sprite] = r.args<uint32_t, sprite_record>();
    const fe_sprite t{r, sprite, task};
    const uint32_t element = r.view<fe_task>(t.motion().owner_task()).local(14);
    if (t.raised(0x800)) {
        // The element's blocks are freed while the task that holds their address still exists;
        // ending the task first would lose the only link to them used here.
        r.call(frontend::fn::free_block_chain, element);
        r.call(frontend::fn::end_current_task);
        return;
    }
    // Two lookups: the outer table gives the entry's own list of pictures, and that list gives the
    // variant. Entry 3, variant 1 reads offset 12 in the first and offset 4 in the second.
    const uint32_t entry_pictures = word_at(r, ram::viewer_detail_pictures(rdram) + 4u * viewer_selected_entry(r));
    const uint32_t picture = word_at(r, entry_pictures + 4u * ram::fs_viewer_variant(rdram));
    // The element is filled again on every step, so a new variant or entry shows without any flag
    // being raised.
    r.call(scene3d::fn::init_element_with_image, element, 176, 58, 9, picture);
    // The update has to be called by hand here, and only on the path where the task lives on.
    t.update();
}
void viewer_entry_image_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::viewer_entry_image_step, [](const fe_sprite& t) {
        // The entry is looked up again on every step, so the image follows the selection while it
        // fades in.
        t.r.call(fn::slot_value_entry, t.s.addr(), uint32_t{viewer_selected_entry(t.r)});
        fade_in(t);
    });
}
void viewer_title_step(uint8_t* rdram, recomp_context* ctx) {
    sprite_step(rdram, ctx, fn::viewer_title_step, [](const fe_sprite& t) {
        if (t.raised(0x800)) {
            // Every sub-state other than the list gets the second title, not just the detail.
            state(t.r) == viewer_list_state ? t.entry(18, 149) : t.by_id(127);
        }
    });
}

} // namespace

// Each template use repeats its routine id and binds its data address, so a copied line needs both
// changed. The place tables follow one another in memory: the cells' table at 0x802C9350 ends 40
// bytes on, after ten places for two columns of five rows. An index past a table's end would read
// the next table's places.
routine_table setup_slot_sprite_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(load_slot_value_to_script),
        US_ROUTINE(slot_value_entry),
        US_ROUTINE(slot_value_entry_callback),
        US_ROUTINE(slot_value_palette),
        US_ROUTINE(slot_value_palette_callback),
        US_ROUTINE(value_cursor_step),
        US_ROUTINE(value_window_step),
        US_ROUTINE(slot_cursor_place_step),
        US_ROUTINE(swap_palette_rule),
        US_ROUTINE(swap_palette_step),
        US_ROUTINE(swap_mode_word),
        US_TEMPLATE_ROUTINE(swap_mode_palette_a, swap_mode_palette<fn::swap_mode_palette_a, 0x802C6F4D, 0x802C6F4C>),
        US_TEMPLATE_ROUTINE(swap_mode_palette_b, swap_mode_palette<fn::swap_mode_palette_b, 0x802C6F50, 0x802C6F51>),
        US_ROUTINE(swap_mode_cursor_image),
        US_ROUTINE(slot_flash_step),
        US_ROUTINE(slot_cursor_frame_step),
        US_ROUTINE(preview_line_bit),
        US_TEMPLATE_ROUTINE(page_fade_step, page_fade_step<fn::page_fade_step, 255, false>),
        US_TEMPLATE_ROUTINE(page_fade_step_208, page_fade_step<fn::page_fade_step_208, 208, false>),
        US_TEMPLATE_ROUTINE(page_fade_step_enabled, page_fade_step<fn::page_fade_step_enabled, 255, true>),
        US_ROUTINE(viewer_page_shown_step),
        US_ROUTINE(custom_question_shown_step),
        US_ROUTINE(slot_number_word),
        US_TEMPLATE_ROUTINE(release_alpha_link_step_a, release_alpha_link_step<fn::release_alpha_link_step_a>),
        US_TEMPLATE_ROUTINE(release_alpha_link_step_b, release_alpha_link_step<fn::release_alpha_link_step_b>),
        US_ROUTINE(fade_in_step),
        US_TEMPLATE_ROUTINE(place_from_slot_frames, place_by_register<fn::place_from_slot_frames, 0x802C7E10>),
        US_TEMPLATE_ROUTINE(place_from_swap_frames, place_by_register<fn::place_from_swap_frames, 0x802C813C>),
        US_TEMPLATE_ROUTINE(place_from_value_frames, place_by_register<fn::place_from_value_frames, 0x802C8260>),
        US_TEMPLATE_ROUTINE(place_from_value_window_cells, place_by_argument<fn::place_from_value_window_cells, 0x802C9350>),
        US_TEMPLATE_ROUTINE(place_from_value_window_cursors, place_by_argument<fn::place_from_value_window_cursors, 0x802C9378>),
        US_TEMPLATE_ROUTINE(place_from_slot_cursors, place_by_argument<fn::place_from_slot_cursors, 0x802C93A0>),
        US_TEMPLATE_ROUTINE(place_from_custom_marks, place_by_argument<fn::place_from_custom_marks, 0x802C93BC>),
        US_TEMPLATE_ROUTINE(place_from_custom_rows, place_by_argument<fn::place_from_custom_rows, 0x802C93D4>),
        US_TEMPLATE_ROUTINE(place_from_viewer_cells, place_by_argument<fn::place_from_viewer_cells, 0x802C93EC>),
        US_TEMPLATE_ROUTINE(slot_cursor_place, place_by_index<fn::slot_cursor_place, 0x802C93A0>),
        US_TEMPLATE_ROUTINE(custom_mark_place, place_by_index<fn::custom_mark_place, 0x802C93BC>),
        US_TEMPLATE_ROUTINE(custom_row_place, place_by_index<fn::custom_row_place, 0x802C93D4>),
        US_ROUTINE(preview_marker),
        US_ROUTINE(formation_drawing_step),
        US_ROUTINE(place_preview_on_parent),
        US_ROUTINE(preview_record_step),
        US_ROUTINE(custom_list_update_step),
        US_ROUTINE(row_not_highlighted),
        US_ROUTINE(custom_row_slot_mark),
        US_ROUTINE(custom_row_slot_mark_callback),
        US_ROUTINE(custom_row_tag),
        US_ROUTINE(custom_row_tag_callback),
        US_ROUTINE(custom_row_step),
        US_ROUTINE(custom_list_frame_step),
        US_ROUTINE(custom_slot_look),
        US_ROUTINE(custom_yes_no_step),
        US_ROUTINE(custom_question_text_step),
        US_ROUTINE(mismatch_notice_step),
        US_ROUTINE(half_fade_in_step),
        US_ROUTINE(notice_release_step),
        US_ROUTINE(load_page3_value_to_script),
        US_ROUTINE(page3_value_word),
        US_ROUTINE(page3_value_word_callback),
        US_ROUTINE(page3_cursor_image),
        US_ROUTINE(page3_cursor_step),
        US_TEMPLATE_ROUTINE(viewer_list_switch_step, viewer_switch_step<fn::viewer_list_switch_step, true, true>),
        US_TEMPLATE_ROUTINE(viewer_list_switch_step_b, viewer_switch_step<fn::viewer_list_switch_step_b, true, false>),
        US_TEMPLATE_ROUTINE(viewer_detail_switch_step, viewer_switch_step<fn::viewer_detail_switch_step, false, false>),
        US_TEMPLATE_ROUTINE(viewer_detail_switch_step_b, viewer_switch_step<fn::viewer_detail_switch_step_b, false, false>),
        US_ROUTINE(viewer_list_frame_step),
        US_ROUTINE(viewer_arrow_step),
        US_ROUTINE(value_cell_palette),
        US_ROUTINE(value_cell_look),
        US_ROUTINE(empty_slot_layer),
        US_ROUTINE(viewer_cell_palette),
        US_ROUTINE(viewer_cell_palette_step),
        US_ROUTINE(viewer_cell_look),
        US_ROUTINE(viewer_row_child),
        US_ROUTINE(viewer_cursor_colour),
        US_ROUTINE(viewer_cursor_step),
        US_ROUTINE(viewer_detail_step),
        US_ROUTINE(viewer_entry_image_step),
        US_ROUTINE(viewer_title_step),
    };
    return {section, table};
}

} // namespace us::screens::s37
