// The wrappers pre-match team screens refresh a slot column's sprite with: the sprite's slot
// (its motion byte +0x21) plus the column's base becomes the script register, a sprite without
// a slot is hidden, and the line-up callback of the column dresses the sprite from the register.
// The packed form adds the side bit that names the side other than the one being set up.
#include "us_frontend/routines.hpp"

#include "library_shared.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::frontend::shared {
namespace {

// Refreshes a sprite in two stages that meet in the script register. A wrapper passes refresh its
// id, the register form and a callback; refresh then calls one of the two register routines, which
// either stores the slot value and returns 1, or hides the sprite and returns 0. Only on 1 does
// the callback run, so it can rely on a register value set just before for this sprite. The
// register form and the callback must belong together, since the packed value carries an extra
// bit.
constexpr uint32_t front_end_library_section = 22;

constexpr uint8_t squad_slots = 22;
// Lies just above the low byte, so slot value and side bit share the register without overlapping.
constexpr uint32_t other_side_bit = 0x100;

// Kinds other than 1 and 2, negative ones included, start at 0. Slot 3 gives 14 for kind 1, 19 for
// kind 2 and 3 for the rest.
uint32_t base_of(int8_t kind) { return kind == 1 ? 11 : kind == 2 ? 16 : 0; }

// Slot bytes past the squad, 128-255 as well as 22-127, name no slot.
void slot_register(uint8_t* rdram, recomp_context* ctx, const routine_id& id, bool packed) {
    const routine r(rdram, ctx, id);
    const auto [s, kind] = r.args<sprite_record, int8_t>();
    const uint8_t slot = index_of(r, s);
    if (slot >= squad_slots) {
        r.call(engine::fn::hide_sprite, s.addr());
        r.ret(0);
        // Leaves before the register is touched, so it still holds the value of an earlier sprite.
        // A caller must not use it after a 0.
        return;
    }
    uint32_t value = slot + base_of(kind);
    if (packed) {
        // Slot 3 of kind 1 is 14, which becomes 0x10E when the side byte is 0 and 0x00E otherwise.
        // The mask loses nothing, since the largest sum is 21 + 16 = 37.
        value = (value & 0xFF) + (side_byte(rdram) == 0 ? other_side_bit : 0);
    }
    r.call(frontend::fn::set_script_register, value);
    r.ret(1);
}
void set_slot_script_register(uint8_t* rdram, recomp_context* ctx) {
    slot_register(rdram, ctx, fn::set_slot_script_register, false);
}
void set_packed_slot_script_register(uint8_t* rdram, recomp_context* ctx) {
    slot_register(rdram, ctx, fn::set_packed_slot_script_register, true);
}

// The shared body of the refresh wrappers. A sprite without a slot ends with 0 and its callback is
// skipped; otherwise the callback's own result is passed back, so a 0 can come from either path.
void refresh(uint8_t* rdram, recomp_context* ctx, const routine_id& id, bool packed, bool show_first, fn_addr callback) {
    const routine r(rdram, ctx, id);
    const auto [s, kind] = r.args<sprite_record, int8_t>();
    // Showing must come before the slot test: for a sprite without a slot, the register routine
    // then hides it again. In the other order an empty slot would end up visible.
    if (show_first) {
        r.call(engine::fn::show_sprite, s.addr());
    }
    if (r.call<int32_t>(packed ? fn::set_packed_slot_script_register : fn::set_slot_script_register, s.addr(), kind) != 1) {
        r.ret(0);
        return;
    }
    // The callback gets the sprite and the address of its motion record, and takes the slot from
    // the register, not from an argument.
    r.ret(r.call(callback, s.addr(), s.motion_record().get()));
}
void refresh_slot_name_label(uint8_t* rdram, recomp_context* ctx) {
    refresh(rdram, ctx, fn::refresh_slot_name_label, false, false, fn::fill_slot_name_label);
}
void refresh_slot_position_icon(uint8_t* rdram, recomp_context* ctx) {
    refresh(rdram, ctx, fn::refresh_slot_position_icon, false, false, fn::show_slot_position_icon);
}
// Asks for the sprite to be shown first, as the badge pair does in both forms. The wrappers that
// pass false leave showing a hidden sprite to their callback.
void show_refresh_slot_value_badge(uint8_t* rdram, recomp_context* ctx) {
    refresh(rdram, ctx, fn::show_refresh_slot_value_badge, false, true, fn::show_slot_value_badge);
}
void refresh_slot_attr1_badge(uint8_t* rdram, recomp_context* ctx) {
    refresh(rdram, ctx, fn::refresh_slot_attr1_badge, false, false, fn::show_slot_attr1_badge);
}
void refresh_slot_tinted_badge(uint8_t* rdram, recomp_context* ctx) {
    refresh(rdram, ctx, fn::refresh_slot_tinted_badge, false, false, fn::show_slot_tinted_badge);
}
void show_refresh_slot_badge_pair(uint8_t* rdram, recomp_context* ctx) {
    refresh(rdram, ctx, fn::show_refresh_slot_badge_pair, false, true, fn::show_slot_badge_pair);
}
void refresh_slot_state_script(uint8_t* rdram, recomp_context* ctx) {
    refresh(rdram, ctx, fn::refresh_slot_state_script, false, false, fn::start_slot_state_script);
}
// From here on the wrappers pass packed as true together with a packed callback. Changing only one
// of the two would hand a plain callback 0x10E where it expects 14, or leave a packed one without
// its side bit.
void refresh_packed_slot_name_label(uint8_t* rdram, recomp_context* ctx) {
    refresh(rdram, ctx, fn::refresh_packed_slot_name_label, true, false, fn::fill_packed_slot_name_label);
}
void refresh_packed_slot_position_icon(uint8_t* rdram, recomp_context* ctx) {
    refresh(rdram, ctx, fn::refresh_packed_slot_position_icon, true, false, fn::show_packed_slot_position_icon);
}
void show_refresh_packed_slot_value_badge(uint8_t* rdram, recomp_context* ctx) {
    refresh(rdram, ctx, fn::show_refresh_packed_slot_value_badge, true, true, fn::show_packed_slot_value_badge);
}
void refresh_packed_slot_attr1_badge(uint8_t* rdram, recomp_context* ctx) {
    refresh(rdram, ctx, fn::refresh_packed_slot_attr1_badge, true, false, fn::show_packed_slot_attr1_badge);
}
void refresh_packed_slot_tinted_badge(uint8_t* rdram, recomp_context* ctx) {
    refresh(rdram, ctx, fn::refresh_packed_slot_tinted_badge, true, false, fn::show_packed_slot_tinted_badge);
}
void show_refresh_packed_slot_badge_pair(uint8_t* rdram, recomp_context* ctx) {
    refresh(rdram, ctx, fn::show_refresh_packed_slot_badge_pair, true, true, fn::show_packed_slot_badge_pair);
}
void refresh_packed_slot_state_script(uint8_t* rdram, recomp_context* ctx) {
    refresh(rdram, ctx, fn::refresh_packed_slot_state_script, true, false, fn::start_packed_slot_state_script);
}

} // namespace

// Lists the two register routines beside the wrappers because refresh calls them through their
// ids, not as C++ functions.
routine_table slot_refresh_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(refresh_slot_position_icon),
        US_ROUTINE(show_refresh_slot_badge_pair),
        US_ROUTINE(refresh_slot_attr1_badge),
        US_ROUTINE(show_refresh_slot_value_badge),
        US_ROUTINE(refresh_slot_state_script),
        US_ROUTINE(refresh_slot_tinted_badge),
        US_ROUTINE(refresh_slot_name_label),
        US_ROUTINE(refresh_packed_slot_position_icon),
        US_ROUTINE(show_refresh_packed_slot_badge_pair),
        US_ROUTINE(refresh_packed_slot_attr1_badge),
        US_ROUTINE(show_refresh_packed_slot_value_badge),
        US_ROUTINE(refresh_packed_slot_state_script),
        US_ROUTINE(refresh_packed_slot_tinted_badge),
        US_ROUTINE(refresh_packed_slot_name_label),
        US_ROUTINE(set_slot_script_register),
        US_ROUTINE(set_packed_slot_script_register),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
