#pragma once
// What native code in the shape of a translated routine needs: typed arguments, results and
// calls by the console's calling convention (calling_convention.hpp), and register-level
// helpers for the runtime's own stand-ins for console routines.
#include <cstdint>
#include <cstring>

#include "librecomp/calling_convention.hpp"
#include "librecomp/context.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/mips.hpp"

namespace recomp {

// Integer argument i: a0..a3, then the stack words from sp + 16.
inline uint32_t arg_u32(const uint8_t* rdram, const recomp_context* ctx, unsigned i) {
    if (i < 4) {
        return static_cast<uint32_t>(ctx->r[4 + i]);
    }
    return load_u32(rdram, static_cast<uint32_t>(ctx->r29) + 16 + 4 * (i - 4));
}
inline int32_t arg_s32(const uint8_t* rdram, const recomp_context* ctx, unsigned i) {
    return static_cast<int32_t>(arg_u32(rdram, ctx, i));
}
// Register-only forms for routines with at most four arguments.
inline uint32_t arg_u32(const recomp_context* ctx, unsigned i) { return static_cast<uint32_t>(ctx->r[4 + i]); }
inline int32_t arg_s32(const recomp_context* ctx, unsigned i) { return static_cast<int32_t>(ctx->r[4 + i]); }
inline int16_t arg_s16(const recomp_context* ctx, unsigned i) { return static_cast<int16_t>(ctx->r[4 + i]); }
inline uint16_t arg_u16(const recomp_context* ctx, unsigned i) { return static_cast<uint16_t>(ctx->r[4 + i]); }
inline int8_t arg_s8(const recomp_context* ctx, unsigned i) { return static_cast<int8_t>(ctx->r[4 + i]); }
inline uint8_t arg_u8(const recomp_context* ctx, unsigned i) { return static_cast<uint8_t>(ctx->r[4 + i]); }

// Float arguments in f12 and f14 (single precision in the low word).
inline float arg_f12(const recomp_context* ctx) { return ctx->f12.fl; }
inline float arg_f14(const recomp_context* ctx) { return ctx->f14.fl; }
inline double arg_d12(const recomp_context* ctx) { return ctx->f12.d; }
inline double arg_d14(const recomp_context* ctx) { return ctx->f14.d; }

// Results: v0 sign-extended from 32 bits unless a routine says otherwise; floats in f0.
inline void ret_s32(recomp_context* ctx, int32_t v) { ctx->r2 = sext64(static_cast<uint32_t>(v)); }
inline void ret_u32(recomp_context* ctx, uint32_t v) { ret_s32(ctx, static_cast<int32_t>(v)); }
inline void ret_zext_u32(recomp_context* ctx, uint32_t v) { ctx->r2 = v; }
// 64-bit results: the high word in v0, the low word in v1.
inline void ret_u64(recomp_context* ctx, uint64_t v) {
    ctx->r2 = sext64(static_cast<uint32_t>(v >> 32));
    ctx->r3 = sext64(static_cast<uint32_t>(v));
}
inline void ret_f32(recomp_context* ctx, float f) { ctx->f0.fl = f; }
inline void ret_f64(recomp_context* ctx, double d) { ctx->f0.d = d; }

inline int32_t result_s32(const recomp_context* ctx) { return static_cast<int32_t>(ctx->r2); }
inline uint32_t result_u32(const recomp_context* ctx) { return static_cast<uint32_t>(ctx->r2); }
inline float result_f32(const recomp_context* ctx) { return ctx->f0.fl; }

} // namespace recomp
