#pragma once
// Sprite routines the attribute and body editors share, one copy per editor at its address:
// the palette mark of the sprite whose item is the editor's cursor, and the fading frame.
#include <cstdint>

#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s28 {

// (a1 = sprite) `Mark`(sprite, the cursor): one palette for the item under it, another for the rest.
template <const routine_id& Id, const routine_id& Mark, const global<int8_t>& Cursor>
void mark_by_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, s] = r.args<uint32_t, uint32_t>();
    static_cast<void>(task);
    r.call(Mark, s, Cursor(rdram).get());
}

template <const routine_id& Id, uint8_t Layer, uint32_t Image>
void fade_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    s.layer() = Layer;
    s.image_word() = Image;
    r.call(frontend::shared::fn::step_sprite_alpha_fade, s.addr());
    r.ret(0);
}

// The start of a cursor that pulses: the task's three colour pulses, then the cursor's step.
template <const routine_id& Id, const routine_id& Next>
void pulse_cursor_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(s48::fn::init_sprite_colour_pulse, r.arg<uint32_t>());
    r.call(frontend::fn::set_next_step, Next);
}

} // namespace us::screens::s28
