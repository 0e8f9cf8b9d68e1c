#pragma once
// What a hand-translated game routine needs: arguments and results with the console's
// calling convention, calls through the dispatcher, and a scoped emulated stack frame.
#include <cstdint>
#include <cstring>
#include <initializer_list>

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

// Moves sp down by an 8-aligned size for the scope and restores it on exit. Locals whose
// address a callee receives live here, in emulated memory.
class StackFrame {
public:
    StackFrame(recomp_context* ctx, uint32_t size)
        : ctx_(ctx), saved_sp_(ctx->r29), base_(static_cast<uint32_t>(ctx->r29) - ((size + 7u) & ~7u)) {
        ctx_->r29 = sext64(base_);
    }
    ~StackFrame() { ctx_->r29 = saved_sp_; }
    StackFrame(const StackFrame&) = delete;
    StackFrame& operator=(const StackFrame&) = delete;

    // Console address of byte offset `at` inside the frame. Fixed at construction: while an
    // inner frame is open sp points at that one, not at this.
    uint32_t addr(uint32_t at = 0) const { return base_ + at; }

private:
    recomp_context* ctx_;
    gpr saved_sp_;
    uint32_t base_;
};

// Calls the routine at a game address with the context as it stands.
inline void call_ctx(uint8_t* rdram, recomp_context* ctx, uint32_t vaddr) {
    get_function(static_cast<int32_t>(vaddr))(rdram, ctx);
}

// Calls the routine at a game address with integer arguments (a0..a3, then stack words from
// sp + 16 of a frame the call makes) and returns v0.
inline uint32_t call(uint8_t* rdram, recomp_context* ctx, uint32_t vaddr, std::initializer_list<uint32_t> args = {}) {
    const size_t n = args.size();
    const uint32_t* a = args.begin();
    for (size_t i = 0; i < n && i < 4; i++) {
        ctx->r[4 + i] = sext64(a[i]);
    }
    if (n <= 4) {
        StackFrame frame(ctx, 16);
        call_ctx(rdram, ctx, vaddr);
    } else {
        StackFrame frame(ctx, static_cast<uint32_t>(16 + 4 * (n - 4)));
        for (size_t i = 4; i < n; i++) {
            store_u32(rdram, frame.addr(static_cast<uint32_t>(16 + 4 * (i - 4))), a[i]);
        }
        call_ctx(rdram, ctx, vaddr);
    }
    return static_cast<uint32_t>(ctx->r2);
}

template <typename... Args>
inline uint32_t call(uint8_t* rdram, recomp_context* ctx, uint32_t vaddr, Args... args) {
    return call(rdram, ctx, vaddr, {static_cast<uint32_t>(args)...});
}

// The same call read as another result type: v0 signed, f0 single or double, or v0:v1.
template <typename... Args>
inline int32_t call_s32(uint8_t* rdram, recomp_context* ctx, uint32_t vaddr, Args... args) {
    return static_cast<int32_t>(call(rdram, ctx, vaddr, args...));
}
template <typename... Args>
inline float call_f32(uint8_t* rdram, recomp_context* ctx, uint32_t vaddr, Args... args) {
    call(rdram, ctx, vaddr, args...);
    return ctx->f0.fl;
}
template <typename... Args>
inline double call_f64(uint8_t* rdram, recomp_context* ctx, uint32_t vaddr, Args... args) {
    call(rdram, ctx, vaddr, args...);
    return ctx->f0.d;
}
template <typename... Args>
inline uint64_t call_u64(uint8_t* rdram, recomp_context* ctx, uint32_t vaddr, Args... args) {
    call(rdram, ctx, vaddr, args...);
    return (static_cast<uint64_t>(static_cast<uint32_t>(ctx->r2)) << 32) | static_cast<uint32_t>(ctx->r3);
}

} // namespace recomp
