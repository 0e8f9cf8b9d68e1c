// The formation editor's display tasks and callbacks beside the pitch and the panels: the mark
// bit of a slot and the sprites shown by it.
#include "us_screens/routines.hpp"

#include "formation_display.hpp"
#include "formation_editor.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/engine.hpp"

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

} // namespace

routine_table formation_display_task_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(is_slot_marked),
        US_ROUTINE(show_if_slot_marked),
    };
    return {section, table};
}

} // namespace us::screens::s32
