#pragma once
// The console processor's semantics where C++ differs: traps that end the program, checked
// division, float-to-integer truncation, sign extension and the status register.
#include <cstdint>
#include <type_traits>

#include "librecomp/context.hpp"

namespace recomp {

// A jump-table index out of range in the named routine.
[[noreturn]] void switch_error(const char* func, uint32_t vram, uint32_t jtbl);

// A MIPS break at vram (the compiler's division checks among them).
[[noreturn]] void do_break(uint32_t vram);

// Only the FR bit may change: it moves the odd single registers between the high halves of the
// even doubles and registers of their own. Any other changed bit ends the program.
void cop0_status_write(recomp_context* ctx, gpr value);
gpr cop0_status_read(recomp_context* ctx);

// Sign extension to the 64-bit registers and between widths.
constexpr gpr sext64(uint32_t v) { return static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(v))); }
constexpr int32_t sext16(uint32_t v) { return static_cast<int16_t>(v); }
constexpr int32_t sext8(uint32_t v) { return static_cast<int8_t>(v); }

// Integer division as the game's compiler emits it: a zero divisor, and INT_MIN / -1 for the
// signed forms, reach a break instruction. vram names the routine's break.
inline int32_t div_s32(int32_t a, int32_t b, uint32_t vram) {
    if (b == 0 || (b == -1 && a == INT32_MIN)) {
        do_break(vram);
    }
    return a / b;
}
inline int32_t rem_s32(int32_t a, int32_t b, uint32_t vram) {
    if (b == 0 || (b == -1 && a == INT32_MIN)) {
        do_break(vram);
    }
    return a % b;
}
inline uint32_t div_u32(uint32_t a, uint32_t b, uint32_t vram) {
    if (b == 0) {
        do_break(vram);
    }
    return a / b;
}
inline uint32_t rem_u32(uint32_t a, uint32_t b, uint32_t vram) {
    if (b == 0) {
        do_break(vram);
    }
    return a % b;
}

// trunc.w / trunc.l: NaN and values out of range give the processor's invalid-operation
// result, the largest positive integer, where a C++ cast would be undefined.
template <typename F>
inline int32_t trunc_w(F x) {
    static_assert(std::is_floating_point_v<F>);
    const double d = x; // exact for both widths
    if (!(d > -2147483649.0 && d < 2147483648.0)) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(x);
}
template <typename F>
inline int64_t trunc_l(F x) {
    static_assert(std::is_floating_point_v<F>);
    const double d = x;
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) {
        return INT64_MAX;
    }
    return static_cast<int64_t>(x);
}

// A cast to unsigned 32 bits as the game's compiler emits it: values from 2^31 up are reduced
// by 2^31 before trunc.w and get the top bit back; negative values wrap.
template <typename F>
inline uint32_t trunc_u32(F x) {
    if (x >= F(2147483648.0)) {
        return static_cast<uint32_t>(trunc_w(x - F(2147483648.0))) | 0x80000000u;
    }
    return static_cast<uint32_t>(trunc_w(x));
}

} // namespace recomp
