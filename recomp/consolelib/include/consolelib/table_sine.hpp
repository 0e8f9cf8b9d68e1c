#pragma once
// The console library's 16-bit sine: a quarter wave of 1024 signed halfwords in the game's data,
// indexed by bits 4-13 of the angle, read backwards in the second and fourth quarters (bit 14)
// and negated in the second half turn (bit 15). One full turn is 65536.
#include <cstdint>

#include "librecomp/calling_convention.hpp"
#include "librecomp/context.hpp"
#include "librecomp/memory.hpp"

namespace consolelib {

int16_t table_sine(const uint8_t* rdram, uint32_t table, uint32_t angle);

// a0 = angle (low 16 bits); v0 = the sine, sign-extended. Each release registers it with its
// own table address.
template <uint32_t Table>
void sins(uint8_t* rdram, recomp_context* ctx) {
    const auto [angle] = recomp::read_args<uint32_t>(rdram, ctx);
    recomp::write_result(ctx, static_cast<int32_t>(table_sine(rdram, Table, angle)));
}

} // namespace consolelib
