// The root scene objects the current scene holds, freed together when the scene ends.
#include "us_engine/routines.hpp"

#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"

namespace us::gfx2d {
namespace {

mem_span<uint32_t> held(const routine& r) {
    return r.span<uint32_t>(scene3d::ram::held_object_table, scene3d::ram::held_object_words);
}

void free_held_scene_objects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::free_held_scene_objects);
    const mem_span<uint32_t> slots = held(r);
    for (uint32_t i = 0; i < scene3d::ram::held_object_words; i++) {
        const uint32_t object = slots[i];
        if (object != 0) {
            r.call(scene3d::fn::free_scene_object, object);
            slots[i] = 0;
        }
    }
}

// Callers read v1 as well: the 1-based number of the lowest used slot, 10 when none is used.
void are_held_objects_empty(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::are_held_objects_empty);
    const mem_span<uint32_t> slots = held(r);
    for (uint32_t i = 0; i < scene3d::ram::held_object_words; i++) {
        if (slots[i] != 0) {
            r.ret(0);
            ctx->r3 = i + 1;
            return;
        }
    }
    r.ret(1);
    ctx->r3 = scene3d::ram::held_object_words;
}

} // namespace

routine_table held_object_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(free_held_scene_objects),
        US_ROUTINE(are_held_objects_empty),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
