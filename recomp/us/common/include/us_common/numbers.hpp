#pragma once
// The console's number semantics for game code: the runtime's checked division, truncation
// and sign extension, and float bit patterns for floats passed in integer registers.
#include <cstdint>
#include <cstring>

#include "librecomp/mips.hpp"

namespace us {

using recomp::div_s32;
using recomp::div_u32;
using recomp::do_break;
using recomp::rem_s32;
using recomp::rem_u32;
using recomp::sext16;
using recomp::sext8;
using recomp::trunc_u32;
using recomp::trunc_w;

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
