#pragma once
// The scene's object pool as the match start sets it up, then filled until only `leave` objects
// are left: what a creation in a crowded scene finds. Use under ASSERT_NO_FATAL_FAILURE.
#include <cstdint>

#include <gtest/gtest.h>

#include "librecomp/translated.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"

namespace us_test {

inline void fill_scene_pool(uint8_t* rdram, recomp_context* ctx, uint32_t leave) {
    namespace scene3d = us::scene3d;
    us::ram::game_state_pointer(rdram) = us::game_state_addr;
    recomp::call(rdram, ctx, scene3d::fn::init_engine_heap, scene3d::ram::bump_heap_base, scene3d::ram::bump_heap_bytes);
    recomp::call(rdram, ctx, scene3d::fn::reset_object_pools);
    uint32_t capacity = 0;
    while (recomp::call<uint32_t>(rdram, ctx, scene3d::fn::create_scene_object) != 0) {
        capacity++;
    }
    recomp::call(rdram, ctx, scene3d::fn::reset_object_pools);
    for (uint32_t n = 0; n + leave < capacity; n++) {
        ASSERT_NE(recomp::call<uint32_t>(rdram, ctx, scene3d::fn::create_scene_object), 0u);
    }
}

// What the kick aim marker's creation finds with `free` objects left in the pool: the elevation
// object comes first and the others hang from it, then the base, then the pitch-map aim line.
struct MarkerPoolCase {
    const char* what;
    uint32_t free;
    bool elevation, base; // the parts made
};
inline constexpr MarkerPoolCase marker_pool_cases[] = {
    {"no elevation object, so nothing else was made", 0, false, false},
    {"no base object", 1, true, false},
    {"no aim line", 2, true, true},
};

} // namespace us_test
