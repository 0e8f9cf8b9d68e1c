#pragma once
// The console's number semantics where C++ differs: checked division that ends through the
// break handler, float-to-integer truncation with the processor's invalid-operation result,
// explicit sign extension and float bit patterns.
#include <cstdint>
#include <cstring>

namespace us {

// What a translated break instruction does: "Encountered break at original vram 0x%08X" on
// standard output, status 1.
[[noreturn]] void do_break(uint32_t vram);

// Signed 32-bit division and remainder as the game's compiled code does them: a divisor of 0
// or INT_MIN / -1 reaches the break the compiler placed after the divide.
inline int32_t div_s32(int32_t a, int32_t b, uint32_t vram) {
    if (b == 0 || (a == INT32_MIN && b == -1)) {
        do_break(vram);
    }
    return a / b;
}
inline int32_t rem_s32(int32_t a, int32_t b, uint32_t vram) {
    if (b == 0 || (a == INT32_MIN && b == -1)) {
        do_break(vram);
    }
    return a % b;
}

// trunc.w: toward zero; NaN and values outside the int32 range give 0x7FFFFFFF, the
// processor's default result for an invalid operation.
inline int32_t trunc_w(double d) {
    if (!(d > -2147483649.0 && d < 2147483648.0)) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(d);
}
inline int32_t trunc_w(float f) { return trunc_w(static_cast<double>(f)); }

// A double to an unsigned word as the compiler's sequence does it: values from 2^31 are
// lowered by 2^31 before trunc.w and get the top bit back.
inline uint32_t trunc_u32(double d) {
    if (d >= 2147483648.0) {
        return static_cast<uint32_t>(trunc_w(d - 2147483648.0)) | 0x80000000u;
    }
    return static_cast<uint32_t>(trunc_w(d));
}

inline int32_t sext8(uint32_t v) { return static_cast<int8_t>(static_cast<uint8_t>(v)); }
inline int32_t sext16(uint32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

inline float f32_from_bits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
inline uint32_t bits_of(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

} // namespace us
