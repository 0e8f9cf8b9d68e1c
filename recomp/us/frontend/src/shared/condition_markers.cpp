// The pre-match line-up screens' player markers, coloured by the player's condition, the marked
// slot and the part of the team under the cursor, and the script callbacks that dress kit badges,
// layout badges and condition icons and put markers on the flat pitch plan.
#include "us_frontend/routines.hpp"

#include "library_shared.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::frontend::shared {
namespace {

// Chooses palettes and images for line-up sprites and answers script callbacks, all through
// routines that receive emulated memory and a register context. A callback takes a side from the
// shared side byte or from its script register, and where it needs a slot takes that from the
// register's low byte. Condition markers then go through dress_condition_marker, which sets badge,
// image and palette before the callback makes the sprite visible. The two line-up choosers instead
// compute a palette code directly from side, marked slot and cursor position. The callbacks share
// their bodies through helpers that differ only in where the side comes from or which setter runs.
constexpr uint32_t front_end_library_section = 22;

// Added to the ordinary code for a marker under the cursor. Ordinary codes run 0 to 3 (two per
// side), so highlighted ones run 6 to 9, and the failing codes 4 and 5 sit between the two ranges.
constexpr uint32_t highlighted_codes = 6;
constexpr uint32_t failing_code_side0 = 4;
constexpr uint32_t failing_code_side1 = 5;
// While the first menu level holds this value, the by-line chooser highlights no line at all.
constexpr uint8_t lines_off_item = 2;
constexpr uint16_t dim_bank = 39;
constexpr uint16_t dim_code = 90;
constexpr uint32_t badge_follows_parent = 0x20;

bool condition_passes(const routine& r, int8_t side, int8_t slot) {
    return r.call(engine::fn::test_player_attr7_chain, side, slot) != 0;
}
// Leaves room for the marked bit: side 0 owns codes 0 and 1, and a nonzero side owns 2 and 3.
uint32_t side_code(int8_t side) { return side != 0 ? 2 : 0; }
void marker_palette(const routine& r, uint32_t sprite, uint32_t code) { r.call(fn::set_badge30_palette, sprite, code); }
void show(const sprite_record& s) { s.draw_state() = draw_state_sprite; }
// A packed register holds the side in bits 8 to 15 and the slot in bits 0 to 7. For 0x010A this
// gives side 1, with slot 10 left in the low byte. The narrowing cast drops the bits above 15.
uint8_t packed_side(int32_t reg) { return static_cast<uint8_t>(reg >> 8); }
uint8_t layout_choice(uint8_t* rdram, uint32_t side) { return mem_ref<uint8_t>(rdram, ram::side_image_values + side).get(); }

// Marker palette choosers, called by the line-up screens; a failing condition keeps the palette.

void set_lineup_marker_palette_by_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_lineup_marker_palette_by_cursor);
    const auto [sprite, side, slot, marked, highlighted] = r.args<uint32_t, int8_t, int8_t, int8_t, int8_t>();
    if (!condition_passes(r, side, slot)) {
        return;
    }
    // Side 1 with slot 3 both marked and under the cursor gives 6 + 2 + 1 = 9; marked but not
    // under the cursor, it gives 2 + 1 = 3. In the highlighted branch slot equals highlighted, so
    // comparing highlighted with marked is the same test as comparing slot.
    const uint32_t code = slot != highlighted ? side_code(side) + (slot == marked ? 1 : 0)
                                              : highlighted_codes + side_code(side) + (highlighted == marked ? 1 : 0);
    marker_palette(r, sprite, code);
}

// Highlights a whole line of the team instead of one slot. The counts n1, n2 and n3 cut the slots
// into consecutive runs starting at 1, and line says which run is under the cursor.
void set_lineup_marker_palette_by_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_lineup_marker_palette_by_line);
    const auto [sprite, side, slot, marked, line, n1, n2, n3] =
        r.args<uint32_t, int8_t, int8_t, int8_t, int8_t, int8_t, int8_t, int8_t>();
    if (!condition_passes(r, side, slot)) {
        return;
    }
    bool in_line = false;
    if (ram::menu_level_1(rdram) != lines_off_item) {
        const int32_t s = slot;
        in_line = (line == 1 && 1 <= s && s <= n1) || (line == 2 && n1 < s && s <= n1 + n2) ||
                  (line == 3 && n1 + n2 < s && s <= n1 + n2 + n3);
    }
    marker_palette(r, sprite, (in_line ? highlighted_codes : 0) + side_code(side) + (slot == marked ? 1 : 0));
}

// Sets up every visual part of a marker but leaves its draw state alone; condition_marker shows
// the sprite afterwards. Unlike the two choosers above, it sets a palette even when the condition
// fails.
void dress_condition_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::dress_condition_marker);
    const auto [sprite, side, slot, marked] = r.args<uint32_t, int8_t, int8_t, int8_t>();
    const uint32_t value = r.call(engine::fn::get_lineup_player_value31, side, slot);
    // The layout choice is reduced to 0 or 1 here, so all nonzero choices select the same entry.
    r.call(fn::set_badge21_entry, sprite, uint32_t{layout_choice(rdram, static_cast<uint8_t>(side)) != 0});
    r.call(fn::set_badge30_image, sprite, value);
    // Start from the side's failing code; it is replaced only when the condition passes.
    uint32_t code = side != 0 ? failing_code_side1 : failing_code_side0;
    if (condition_passes(r, side, slot)) {
        // The passing code is read from a table in memory with two bytes per side, unmarked first.
        // Side 1 with the marked slot reads entry 2 * 1 + 1 = 3, so changing that table recolours
        // these markers but not those of the two choosers.
        const uint32_t entry = 2 * static_cast<uint32_t>(int32_t{side}) + (slot == marked ? 1 : 0);
        code = r.span<uint8_t>(ram::condition_palettes + entry, 1)[0];
    }
    marker_palette(r, sprite, code);
}

// Script callbacks.

void condition_marker(uint8_t* rdram, recomp_context* ctx, const routine_id& id, bool packed) {
    const routine r(rdram, ctx, id);
    const sprite_record s = r.arg<sprite_record>();
    const int32_t reg = register_value(r);
    const uint8_t side = packed ? packed_side(reg) : side_byte(rdram);
    const int8_t slot = static_cast<int8_t>(reg);
    // The call goes through the routine id, with arguments in the order dress_condition_marker
    // unpacks them: sprite, side, slot, marked.
    r.call(fn::dress_condition_marker, s.addr(), side, slot, marked_slot(r, side));
    show(s);
    r.ret(0);
}
void show_condition_marker(uint8_t* rdram, recomp_context* ctx) { condition_marker(rdram, ctx, fn::show_condition_marker, false); }
void show_packed_condition_marker(uint8_t* rdram, recomp_context* ctx) {
    condition_marker(rdram, ctx, fn::show_packed_condition_marker, true);
}

// Touches the sprite only on failure: a passing slot keeps the palette it already has, and the
// draw state is not changed either way.
void dim_marker_if_condition_fails(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::dim_marker_if_condition_fails);
    const uint32_t sprite = r.arg<uint32_t>();
    const int8_t slot = static_cast<int8_t>(register_value(r));
    if (!condition_passes(r, static_cast<int8_t>(side_byte(rdram)), slot)) {
        r.call(gfx2d::fn::set_sprite_palette, sprite, dim_bank, dim_code);
    }
    r.ret(0);
}

// Kit badges follow their parent sprite.
void kit_badge(const routine& r, const sprite_record& s, uint32_t motion, uint8_t team, uint8_t side) {
    r.call(fn::build_badge21_13, s.addr());
    const bool second_kit = mem_ref<uint8_t>(r.rdram(), ram::second_colour_bytes + side).get() != 0;
    r.call(second_kit ? fn::set_team_kit_palette_second : fn::set_team_kit_palette, s.addr(), team, side);
    show(s);
    r.call(frontend::fn::set_motion_flags, motion, badge_follows_parent);
}
void show_kit_badge_of_team_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_kit_badge_of_team_byte);
    const auto [s, motion] = r.args<sprite_record, uint32_t>();
    kit_badge(r, s, motion, ram::formation_screen_team(rdram), side_byte(rdram));
    r.ret(0);
}
void show_kit_badge_of_other_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_kit_badge_of_other_side);
    const auto [s, motion] = r.args<sprite_record, uint32_t>();
    // Swaps 0 and 1, which relies on the side byte holding one of those two values. The team is
    // then read from that other side's record, not from the formation screen's team byte.
    const uint8_t other = static_cast<uint8_t>(1 - side_byte(rdram));
    kit_badge(r, s, motion, r.at(::us::ram::team_records, other).team_id(), other);
    r.ret(0);
}
void show_badge21_13(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_badge21_13);
    const auto [s, motion] = r.args<sprite_record, uint32_t>();
    r.call(fn::build_badge21_13, s.addr());
    show(s);
    r.call(frontend::fn::set_motion_flags, motion, badge_follows_parent);
    r.ret(0);
}

// Layout badges by a side's layout choice.
enum class side_from { set_up, packed_register, register_byte };
// The setter decides which badge is dressed, while from decides whose layout choice is read. The
// side byte is the default, and the two register modes override it.
void layout_badge(uint8_t* rdram, recomp_context* ctx, const routine_id& id, side_from from, fn_addr setter) {
    const routine r(rdram, ctx, id);
    const sprite_record s = r.arg<sprite_record>();
    uint32_t side = side_byte(rdram);
    if (from == side_from::packed_register) {
        side = packed_side(register_value(r));
    } else if (from == side_from::register_byte) {
        // The low byte is sign-extended, so 0x01 gives offset 1 and 0xFF gives an offset of -1 in
        // 32-bit arithmetic. The packed mode zero-extends its byte instead.
        side = static_cast<uint32_t>(int32_t{static_cast<int8_t>(register_value(r))});
    }
    r.call(setter, s.addr(), mem_ref<uint8_t>(rdram, ram::side_image_values + side).get());
    show(s);
    r.ret(0);
}
void show_side_layout_badge(uint8_t* rdram, recomp_context* ctx) {
    layout_badge(rdram, ctx, fn::show_side_layout_badge, side_from::set_up, fn::set_side_badge);
}
void show_packed_side_layout_badge(uint8_t* rdram, recomp_context* ctx) {
    layout_badge(rdram, ctx, fn::show_packed_side_layout_badge, side_from::packed_register, fn::set_side_badge);
}
void show_side_layout_badge19(uint8_t* rdram, recomp_context* ctx) {
    layout_badge(rdram, ctx, fn::show_side_layout_badge19, side_from::set_up, fn::set_badge19_entry);
}
void show_register_side_layout_badge19(uint8_t* rdram, recomp_context* ctx) {
    layout_badge(rdram, ctx, fn::show_register_side_layout_badge19, side_from::register_byte, fn::set_badge19_entry);
}

// Markers on the flat plan, and the slot's bit 7 (a set bit ends the script's frame).
void plan_marker(uint8_t* rdram, recomp_context* ctx, const routine_id& id, bool packed) {
    const routine r(rdram, ctx, id);
    const uint32_t sprite = r.arg<uint32_t>();
    const int32_t reg = register_value(r);
    r.call(fn::place_sprite_on_pitch_plan, sprite, packed ? packed_side(reg) : side_byte(rdram), static_cast<int8_t>(reg));
    r.ret(0);
}
void place_marker_on_pitch_plan(uint8_t* rdram, recomp_context* ctx) {
    plan_marker(rdram, ctx, fn::place_marker_on_pitch_plan, false);
}
void place_packed_marker_on_pitch_plan(uint8_t* rdram, recomp_context* ctx) {
    plan_marker(rdram, ctx, fn::place_packed_marker_on_pitch_plan, true);
}
void slot_bit7(uint8_t* rdram, recomp_context* ctx, const routine_id& id, bool packed) {
    const routine r(rdram, ctx, id);
    const int32_t reg = register_value(r);
    const uint8_t side = packed ? packed_side(reg) : side_byte(rdram);
    // The slot is passed unsigned here, so a low byte of 0xFF means 255, whereas the marker
    // callbacks read it as -1.
    const uint8_t slot = static_cast<uint8_t>(reg);
    // Any nonzero answer becomes exactly 1. This is the one callback body here whose result
    // depends on the data; the others return 0.
    r.ret(r.call(engine::fn::get_formation_entry_bit7_of_byte4, side, slot) != 0 ? 1 : 0);
}
void test_slot_bit7(uint8_t* rdram, recomp_context* ctx) { slot_bit7(rdram, ctx, fn::test_slot_bit7, false); }
void test_packed_slot_bit7(uint8_t* rdram, recomp_context* ctx) { slot_bit7(rdram, ctx, fn::test_packed_slot_bit7, true); }

} // namespace

// The routines have internal linkage, so other source files reach them through this table. A new
// callback needs an entry here as well as its definition.
routine_table condition_marker_routines() {
    // Static storage keeps the entries alive after the function returns.
    static constexpr routine_entry table[] = {
        US_ROUTINE(show_kit_badge_of_team_byte),
        US_ROUTINE(show_kit_badge_of_other_side),
        US_ROUTINE(show_badge21_13),
        US_ROUTINE(dim_marker_if_condition_fails),
        US_ROUTINE(show_condition_marker),
        US_ROUTINE(show_packed_condition_marker),
        US_ROUTINE(dress_condition_marker),
        US_ROUTINE(set_lineup_marker_palette_by_cursor),
        US_ROUTINE(set_lineup_marker_palette_by_line),
        US_ROUTINE(show_side_layout_badge),
        US_ROUTINE(show_packed_side_layout_badge),
        US_ROUTINE(test_slot_bit7),
        US_ROUTINE(test_packed_slot_bit7),
        US_ROUTINE(show_side_layout_badge19),
        US_ROUTINE(show_register_side_layout_badge19),
        US_ROUTINE(place_marker_on_pitch_plan),
        US_ROUTINE(place_packed_marker_on_pitch_plan),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
