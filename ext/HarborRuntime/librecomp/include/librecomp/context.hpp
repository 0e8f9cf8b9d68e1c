#pragma once
// The translated-function context: one per game thread. Its layout is a binary interface
// shared with every translated routine, native mod libraries and the recompiler's output.
#include <cstddef>
#include <cstdint>

typedef uint64_t gpr;

union fpr {
    double d;
    struct {
        float fl;
        float fh;
    };
    struct {
        uint32_t u32l;
        uint32_t u32h;
    };
    uint64_t u64;
};
static_assert(sizeof(fpr) == 8);

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
struct recomp_context {
    union {
        gpr r[32];
        struct {
            gpr r0, r1, r2, r3, r4, r5, r6, r7, r8, r9, r10, r11, r12, r13, r14, r15,
                r16, r17, r18, r19, r20, r21, r22, r23, r24, r25, r26, r27, r28, r29, r30, r31;
        };
    };
    union {
        fpr f[32];
        struct {
            fpr f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15,
                f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31;
        };
    };
    uint64_t hi;
    uint64_t lo;
    // Odd single-precision registers: with FR clear they are the high halves of the even
    // doubles (points at f0.u32h), with FR set the registers themselves (points at f1).
    uint32_t* f_odd;
    uint32_t status_reg;
    uint8_t mips3_float_mode;
};
#pragma GCC diagnostic pop

static_assert(offsetof(recomp_context, r2) == 16);
static_assert(offsetof(recomp_context, r4) == 32);
static_assert(offsetof(recomp_context, r29) == 232);
static_assert(offsetof(recomp_context, r31) == 248);
static_assert(offsetof(recomp_context, f0) == 256);
static_assert(offsetof(recomp_context, hi) == 512);
static_assert(offsetof(recomp_context, lo) == 520);
static_assert(offsetof(recomp_context, f_odd) == 528);
static_assert(offsetof(recomp_context, status_reg) == 536);
static_assert(offsetof(recomp_context, mips3_float_mode) == 540);
static_assert(sizeof(recomp_context) == 544);

typedef void(recomp_func_t)(uint8_t* rdram, recomp_context* ctx);

namespace recomp {

// Byte offset of f_odd's target inside the context for a given FR bit.
constexpr size_t odd_float_offset(bool fr) { return fr ? 264 : 260; }
static_assert(offsetof(recomp_context, f0) + offsetof(fpr, u32h) == odd_float_offset(false));
static_assert(offsetof(recomp_context, f1) == odd_float_offset(true));

// A fresh context: all zero, odd floats in the FR=0 form.
inline void reset_context(recomp_context& ctx) {
    ctx = recomp_context{};
    ctx.f_odd = &ctx.f0.u32h;
    ctx.mips3_float_mode = 0;
}

// Odd single register k (1, 3, ... 31) through the odd-float pointer.
inline uint32_t& odd_float_word(recomp_context* ctx, unsigned k) { return ctx->f_odd[(k - 1) * 2]; }

} // namespace recomp
