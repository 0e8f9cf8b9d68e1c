#pragma once
// What the sprite-screen frame benchmarks share: sprites made in a heap of emulated memory and
// the two forms a sprite tree calls its routines in, and in place of a screen's neighbours,
// recorders that write the sprite fields the real routine would set (and the screen's routines
// read back), with the installer that puts one at a routine's address.
#include <cstdint>

#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/rdram.hpp"
#include "librecomp/translated.hpp"
#include "us_common/routine.hpp"

namespace bench_support {

inline void stub_routine(const us::routine_id& id, recomp_func_t* f) {
    recomp::add_function(static_cast<int32_t>(id.addr.vram), f);
}

// (sprite, x, y): the position halfwords.
inline void store_position(uint8_t* rdram, recomp_context* ctx) {
    recomp::store_u16(rdram, static_cast<uint32_t>(ctx->r4) + 0x20, static_cast<uint16_t>(ctx->r5));
    recomp::store_u16(rdram, static_cast<uint32_t>(ctx->r4) + 0x24, static_cast<uint16_t>(ctx->r6));
}
// (sprite, word): the image word.
inline void store_image_word(uint8_t* rdram, recomp_context* ctx) {
    recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r4) + 0x14, static_cast<uint32_t>(ctx->r5));
}
// (sprite, script): the command script of the sprite's motion record.
inline void store_script(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t motion = recomp::load_u32(rdram, static_cast<uint32_t>(ctx->r4) + 0x38);
    recomp::store_u32(rdram, motion + 0x08, static_cast<uint32_t>(ctx->r5));
}
// (sprite, bank, code): the palette byte.
inline void store_palette(uint8_t* rdram, recomp_context* ctx) {
    recomp::store_u8(rdram, static_cast<uint32_t>(ctx->r4) + 0x0C, static_cast<uint8_t>(ctx->r6));
}
// (sprite, red, green, blue): the colour bytes.
inline void store_rgb(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t s = static_cast<uint32_t>(ctx->r4);
    recomp::store_u8(rdram, s + 0x0E, static_cast<uint8_t>(ctx->r5));
    recomp::store_u8(rdram, s + 0x0F, static_cast<uint8_t>(ctx->r6));
    recomp::store_u8(rdram, s + 0x10, static_cast<uint8_t>(ctx->r7));
}
inline void do_nothing(uint8_t*, recomp_context*) {}

// A sprite, its motion record and its owning task, in one block of the heap.
struct sprite_block {
    uint32_t sprite, motion, task;
};

class sprite_heap {
public:
    sprite_heap(uint8_t* rdram, uint32_t base) : rdram_(rdram), at_(base) {}

    // A sprite numbered `index` by the tree (motion halfword +0x20), the object of its own task,
    // which hangs under `parent_task` when one is given.
    sprite_block make(uint16_t index, uint32_t parent_task = 0) {
        constexpr uint32_t stride = 0x120;
        const sprite_block s{at_, at_ + 0x40, at_ + 0x90};
        at_ += stride;
        recomp::store_u32(rdram_, s.sprite + 0x38, s.motion);
        recomp::store_u32(rdram_, s.motion + 0x04, s.task);
        recomp::store_u16(rdram_, s.motion + 0x20, index);
        recomp::store_u32(rdram_, s.task + 0x08, parent_task);
        recomp::store_u32(rdram_, s.task + 0x14, s.sprite);
        return s;
    }

private:
    uint8_t* rdram_;
    uint32_t at_;
};

// No script data comes with the benchmarks: the sprite's command and motion scripts wait, their
// waits wound up to the longest.
inline void hold_scripts(uint8_t* rdram, const sprite_block& s) {
    recomp::store_u16(rdram, s.motion + 0x26, 0xFFFF);
    recomp::store_u16(rdram, s.motion + 0x38, 0xFFFF);
}

// A sprite step (task, sprite) and a script routine (sprite, motion), through the lookup.
inline void step_sprite(uint8_t* rdram, recomp_context* ctx, const us::routine_id& id, const sprite_block& s) {
    recomp::call(rdram, ctx, id, s.task, s.sprite);
}
inline void hook_sprite(uint8_t* rdram, recomp_context* ctx, const us::routine_id& id, const sprite_block& s) {
    recomp::call(rdram, ctx, id, s.sprite, s.motion);
}

} // namespace bench_support
