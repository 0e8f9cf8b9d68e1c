#pragma once
// Appending commands to a display list for the emitters that run for every glyph.
// It checks and moves the head exactly as recomp::gfx::append does; once the room is checked the
// words go through one host pointer, so the stores do not each work out a console address.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "librecomp/display_list.hpp"

namespace us {

[[gnu::always_inline]] inline void append_commands(uint8_t* rdram, uint32_t head_word,
                                                   std::initializer_list<recomp::gfx::command> commands,
                                                   const char* who) {
    if (!recomp::rdram_range_ok(head_word, 4)) [[unlikely]] {
        recomp::gfx::append_outside_memory(head_word, 0, true, who);
    }
    const uint32_t list = recomp::load_u32(rdram, head_word);
    const auto bytes = static_cast<uint32_t>(8 * commands.size());
    if (!recomp::rdram_range_ok(list, bytes)) [[unlikely]] {
        recomp::gfx::append_outside_memory(head_word, list, false, who);
    }
    uint8_t* out = rdram + recomp::host_offset(list);
#pragma GCC unroll 16
    for (const recomp::gfx::command& c : commands) {
        uint32_t w0 = c.w0;
        uint32_t w1 = c.w1;
        asm("" : "+r"(w0), "+r"(w1));
        std::memcpy(out, &w0, 4);
        std::memcpy(out + 4, &w1, 4);
        out += 8;
    }
    recomp::store_u32(rdram, head_word, list + bytes);
}

} // namespace us
