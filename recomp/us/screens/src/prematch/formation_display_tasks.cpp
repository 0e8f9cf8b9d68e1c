// The formation editor's display tasks and callbacks beside the pitch and the panels: the mark
// bit of a slot and the sprites shown by it, the list rows' palettes, the plate rows' markers and
// the information entries' palettes, labels and rows.
#include "us_screens/routines.hpp"

#include "formation_display.hpp"
#include "formation_editor.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace us::screens::s32 {
namespace {

// Only the top bit of a slot's role byte is the mark; the other seven bits are ignored here. A
// role byte of 0x85 counts as marked, 0x05 does not.
constexpr uint8_t mark_bit = 0x80;

// Only the low byte of the argument counts as the slot, and it must be below `slots`. The result
// is exactly 1 or 0, which show_if_slot_marked relies on when it compares with 1.
void is_slot_marked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_slot_marked);
    const uint32_t slot = r.arg<uint32_t>() & 0xFF;
    r.require_index(slot, slots, "slot of the shown formation");
    r.ret((r.at(ram::slot_role, slot) & mark_bit) != 0 ? 1 : 0);
}

void show_if_slot_marked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_if_slot_marked);
    const uint32_t sprite = r.arg<uint32_t>();
    // The slot comes from the script register, not from an argument, so it must be set before this
    // runs. The register is signed: -1 turns into 255 here, which is_slot_marked's index check
    // does not accept.
    const uint32_t slot = static_cast<uint8_t>(script_register(r));
    if (r.call<uint32_t>(fn::is_slot_marked, slot) == 1) {
        r.call(engine::fn::show_sprite, sprite);
    } else {
        r.call(engine::fn::hide_sprite, sprite);
    }
    r.ret(0);
}

// The list rows: the formation list's cursor row and a row's palette.
void is_not_formation_cursor_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_not_formation_cursor_row);
    const uint32_t row = r.arg<uint32_t>() & 0xFF;
    // Rows count from 1 and the cursor from 0: with list_row at 2, row 3 gives 0 and every other
    // row gives 1.
    r.ret(row != uint32_t{ram::list_row(rdram)} + 1u ? 1 : 0);
}

// The low byte of v picks the palette from a byte table. It is not checked against the table's
// length, so the caller must pass an index inside it.
void set_list_row_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_list_row_palette);
    const auto [sprite, v] = r.args<uint32_t, uint32_t>();
    r.call(gfx2d::fn::set_sprite_palette, sprite, 34, uint32_t{data_byte(r, ram::list_row_palettes + (v & 0xFF))});
}

// A plate row's marker: the option byte (kind 0) or the line (kind 1) of the row's slot; a row
// past the plate column is hidden by the check.
void slot_marker_update(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_marker_update);
    const auto [sprite, kind] = r.args<uint32_t, uint32_t>();
    // This call has to come before the register is read below, because it sets the register for
    // this sprite's row. Any result but 1 means there is no slot to mark, so no badge is built.
    if (r.call<uint32_t>(frontend::shared::fn::set_slot_script_register, sprite, 0) != 1) {
        return;
    }
    const uint32_t slot = static_cast<uint8_t>(script_register(r));
    // A kind other than 0 or 1 leaves the sprite's badge as it was.
    if (kind == 0) {
        r.call(frontend::shared::fn::build_badge29, sprite, r.call<uint32_t>(fn::get_slot_option, slot) & 0xFF);
    } else if (kind == 1) {
        r.call(frontend::shared::fn::build_badge28, sprite, r.call<uint32_t>(fn::get_slot_line, slot) & 0xFF);
    }
}

// The information entries' row palette, label and row y.
void set_info_row_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_info_row_palette);
    const auto [sprite, e] = r.args<uint32_t, uint32_t>();
    r.call(gfx2d::fn::set_sprite_palette, sprite, 34, uint32_t{data_byte(r, ram::info_row_palettes + (e & 0xFF))});
}

void set_info_label(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_info_label);
    const auto [sprite, e] = r.args<uint32_t, uint32_t>();
    // Image and palette come from two tables read with the same index, so their entries must stay
    // in step.
    r.call(engine::fn::set_sprite_image, sprite, 46, uint32_t{data_byte(r, ram::info_label_images + (e & 0xFF))});
    r.call(gfx2d::fn::set_sprite_palette, sprite, 34, uint32_t{data_byte(r, ram::info_label_palettes + (e & 0xFF))});
}

void place_info_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_info_row);
    const auto [sprite, e] = r.args<uint32_t, uint32_t>();
    // The y values lie 4 bytes apart and only the first halfword of each is read: entry 3 is read
    // at offset 12. The x is the same for all entries.
    r.call(frontend::fn::set_fe_sprite_position, sprite, int16_t{382}, data_half(r, ram::info_row_y + 4 * (e & 0xFF)));
}

void pak_row_number_callback(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_row_number_callback);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    // With the scroll at 4, row 2 shows record 5 (4 + 2 - 1), counted from 0. The clamp in
    // record_of_row keeps the table index within 0..15.
    const uint32_t k = record_of_row(r, row_byte(motion));
    r.call(engine::fn::set_sprite_image, sprite, 31, uint32_t{data_byte(r, ram::record_number_images + k)});
    r.ret(0);
}

// The first of the four marker bytes that names record k (1-based) gives the marker; none hides it.
void set_pak_row_marker_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_pak_row_marker_image);
    const auto [sprite, k] = r.args<uint32_t, uint32_t>();
    for (uint32_t i = 0; i < ram::team_bytes_copy.count; i++) {
        // Here k counts from 0 while the marker bytes hold record numbers from 1, so k = 4 matches
        // a byte of 5. A byte of 0 matches no record, since the right side is at least 1.
        if (uint32_t{r.at(ram::team_bytes_copy, i).get()} == (k & 0xFF) + 1) {
            r.call(engine::fn::set_sprite_image, sprite, 31, uint32_t{data_byte(r, ram::record_marker_images + i)});
            // An earlier call may have hidden this sprite, so a match has to show it again.
            r.call(engine::fn::show_sprite, sprite);
            return;
        }
    }
    r.call(engine::fn::hide_sprite, sprite);
}

void pak_row_marker_callback(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_row_marker_callback);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    const uint8_t p = row_byte(motion);
    r.call(fn::set_pak_row_marker_image, sprite, record_of_row(r, p));
    // The highlight follows the row in the window, not the record, so the scroll plays no part:
    // with record_row at 2, row p = 3 takes palette entry 1 and the others entry 0.
    const uint32_t cursor_row = p == ram::record_row(rdram) + 1 ? 1 : 0;
    r.call(gfx2d::fn::set_sprite_palette, sprite, 35, uint32_t{data_byte(r, ram::record_row_palettes + cursor_row)});
    r.ret(0);
}

// The message element of the pak items by item and state (entry numbers of the 12-byte table).
uint32_t message_entry(uint8_t item, uint8_t state) {
    // Both tables are indexed by state less one: item 7 in state 4 gives entry 4, item 8 in state
    // 3 gives entry 7.
    static constexpr uint8_t save_entries[8] = {0, 0, 1, 4, 2, 3, 8, 3};
    static constexpr uint8_t load_entries[8] = {5, 0, 7, 1, 6, 9, 6, 9};
    // This keeps the index below within 0..7; state 0 would otherwise read before the table. The
    // fallback, entry 0, is also a regular entry, used for example by item 7 in state 1.
    if ((item != 7 && item != 8) || state < 1 || state > 8) {
        return 0;
    }
    return (item == 7 ? save_entries : load_entries)[state - 1];
}

void func_802A6974_ovl_3EB550(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802A6974_ovl_3EB550);
    const sprite_motion motion = r.view<sprite_motion>(r.view<sprite_record>(r.arg<uint32_t>()).motion_record());
    // This is the task word that element_chain reads as chain_local.
    const uint32_t chain = data_word(r, motion.owner_task() + 0x5C);
    const uint32_t entry = message_entry(screen_item(r), screen_state(r));
    // Entries are 12 bytes long, so entry 4 starts at offset 48.
    r.call(scene3d::fn::init_elements_from_table, chain, ram::pak_message_entries + 12 * entry, 1);
}

// This range is wider than the states message_entry knows: from 9 to 49 the sprite stays shown,
// with entry 0.
constexpr uint8_t last_message_level = 49;

void pak_message_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_message_task);
    const sprite_step st = step_of(r);
    const uint8_t state = screen_state(r);
    // The elements are rebuilt only when the state has changed since the last step; the called
    // routine reads item and state again for itself.
    if (state != ram::last_message_state(rdram)) {
        r.call(fn::func_802A6974_ovl_3EB550, st.sprite);
    }
    r.call(state >= 1 && state <= last_message_level ? engine::fn::show_sprite : engine::fn::hide_sprite, st.sprite);
    // Stored only after the comparison above; stored earlier, a change would never be noticed.
    ram::last_message_state(rdram) = state;
    r.call(frontend::shared::fn::release_sprite_blocks_if_flag, st.sprite);
}

} // namespace

// Routines reached through their `fn::` ids are listed here; message_entry is a plain helper
// called directly and needs no entry. The array is static, so it outlives this call.
routine_table formation_display_task_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(is_slot_marked),
        US_ROUTINE(show_if_slot_marked),
        US_ROUTINE(is_not_formation_cursor_row),
        US_ROUTINE(set_list_row_palette),
        US_ROUTINE(slot_marker_update),
        US_ROUTINE(set_info_row_palette),
        US_ROUTINE(set_info_label),
        US_ROUTINE(place_info_row),
        US_ROUTINE(pak_row_number_callback),
        US_ROUTINE(pak_row_marker_callback),
        US_ROUTINE(set_pak_row_marker_image),
        US_ROUTINE(func_802A6974_ovl_3EB550),
        US_ROUTINE(pak_message_task),
    };
    return {section, table};
}

} // namespace us::screens::s32
