#include "librecomp/rsp.hpp"

#include <cmath>

namespace recomp {

uint16_t rsp_reciprocal_table[512];
uint16_t rsp_inverse_sqrt_table[512];

void rsp_init() {
    rsp_reciprocal_table[0] = 0xFFFF;
    for (uint64_t i = 1; i < 512; i++) {
        rsp_reciprocal_table[i] = static_cast<uint16_t>((((1ull << 34) / (512 + i)) + 1) >> 8);
    }
    for (uint64_t i = 0; i < 512; i++) {
        const uint64_t a = (512 + i) >> (i & 1);
        // Smallest s >= 0x20001 with a * s^2 >= 2^44: start just below the square root, then step.
        uint64_t s = static_cast<uint64_t>(std::sqrt(static_cast<double>(1ull << 44) / static_cast<double>(a)));
        s = s > 0x20003 ? s - 2 : 0x20001;
        while (a * s * s < (1ull << 44)) {
            s++;
        }
        rsp_inverse_sqrt_table[i] = static_cast<uint16_t>((s - 1) >> 1);
    }
}

} // namespace recomp
