#pragma once
// Calls from one translated routine to another, always by game address through the function
// lookup, so overlays, mods and tests can stand in for any callee. Typed forms for the float
// arguments and results of the calling convention.
#include <cstdint>
#include <type_traits>

#include "librecomp/translated.hpp"

namespace us {

using recomp::call;
using recomp::call_f32;
using recomp::call_f64;
using recomp::call_s32;

// Two floats or two doubles in f12 and f14; the result is the callee's f0 of the same type.
template <typename T>
inline T call_with_floats(uint8_t* rdram, recomp_context* ctx, uint32_t vram, T f12, T f14) {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
    if constexpr (std::is_same_v<T, float>) {
        ctx->f12.fl = f12;
        ctx->f14.fl = f14;
    } else {
        ctx->f12.d = f12;
        ctx->f14.d = f14;
    }
    {
        recomp::StackFrame frame(ctx, 16);
        recomp::call_ctx(rdram, ctx, vram);
    }
    if constexpr (std::is_same_v<T, float>) {
        return ctx->f0.fl;
    } else {
        return ctx->f0.d;
    }
}

} // namespace us
