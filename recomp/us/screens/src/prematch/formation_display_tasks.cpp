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

namespace us::screens::s32 {
namespace {

constexpr uint8_t mark_bit = 0x80;

void is_slot_marked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_slot_marked);
    const uint32_t slot = r.arg<uint32_t>() & 0xFF;
    r.require_index(slot, slots, "slot of the shown formation");
    r.ret((r.at(ram::slot_role, slot) & mark_bit) != 0 ? 1 : 0);
}

void show_if_slot_marked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_if_slot_marked);
    const uint32_t sprite = r.arg<uint32_t>();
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
    r.ret(row != uint32_t{ram::list_row(rdram)} + 1u ? 1 : 0);
}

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
    if (r.call<uint32_t>(frontend::shared::fn::set_slot_script_register, sprite, 0) != 1) {
        return;
    }
    const uint32_t slot = static_cast<uint8_t>(script_register(r));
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
    r.call(engine::fn::set_sprite_image, sprite, 46, uint32_t{data_byte(r, ram::info_label_images + (e & 0xFF))});
    r.call(gfx2d::fn::set_sprite_palette, sprite, 34, uint32_t{data_byte(r, ram::info_label_palettes + (e & 0xFF))});
}

void place_info_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_info_row);
    const auto [sprite, e] = r.args<uint32_t, uint32_t>();
    r.call(frontend::fn::set_fe_sprite_position, sprite, int16_t{382}, data_half(r, ram::info_row_y + 4 * (e & 0xFF)));
}

} // namespace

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
    };
    return {section, table};
}

} // namespace us::screens::s32
