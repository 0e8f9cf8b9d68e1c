#pragma once
// Building blocks of the commands' wide forms (see recomp_rsp/command_form.hpp): 256-bit integer
// lanes, compiled for processors with AVX2 and called only where command_form() chose them.
#if defined(__x86_64__)
#include <immintrin.h>

#include "recomp_rsp/direct_lanes.hpp"
#include "recomp_rsp/vector_unit.hpp"

namespace recomp::rsp::wide_lanes {

// Lanes to data-memory order and back: the halves of every word swapped.
[[gnu::target("avx2")]] inline __m128i swap_halves(__m128i v) {
    return _mm_shuffle_epi8(v, _mm_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13));
}
[[gnu::target("avx2")]] inline __m256i swap_halves(__m256i v) {
    return _mm256_shuffle_epi8(v, _mm256_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13, 2, 3, 0, 1, 6, 7,
                                                   4, 5, 10, 11, 8, 9, 14, 15, 12, 13));
}

// vmem::load and vmem::store of a whole register.
[[gnu::target("avx2")]] inline __m128i load(const RspDataMemory& m, uint32_t addr) {
    const uint32_t a = addr & 0xFFF;
    if ((a & 3) == 0 && a + 16 <= rsp_dmem_size) {
        return swap_halves(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m.bytes + a)));
    }
    return direct::in(vmem::load(m, addr));
}
[[gnu::target("avx2")]] inline void store(RspDataMemory& m, uint32_t addr, __m128i v) {
    const uint32_t a = addr & 0xFFF;
    if ((a & 3) == 0 && a + 16 <= rsp_dmem_size) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(m.bytes + a), swap_halves(v));
        return;
    }
    vmem::store(m, addr, direct::out(v));
}

// VMULF's result, (a b + 0x4000) >> 15 clamped: the rounding multiply gives it but for the one
// product that overflows, -0x8000 squared, which it wraps to -0x8000 where VMULF clamps to 0x7FFF.
[[gnu::target("avx2")]] inline __m256i rounded_product(__m256i a, __m256i b) {
    const __m256i p = _mm256_mulhrs_epi16(a, b);
    return _mm256_xor_si256(p, _mm256_cmpeq_epi16(p, _mm256_set1_epi16(-0x8000)));
}

// The unit's clamped low slice on 32-bit lanes: `low` (16 bits) where `upper` fits in 16 bits,
// 0 where it lies below that range and 0xFFFF above it.
[[gnu::target("avx2")]] inline __m256i clamped_low(__m256i upper, __m256i low) {
    const __m256i below = _mm256_cmpgt_epi32(_mm256_set1_epi32(-32768), upper);
    const __m256i above = _mm256_cmpgt_epi32(upper, _mm256_set1_epi32(32767));
    return _mm256_or_si256(_mm256_andnot_si256(_mm256_or_si256(below, above), low),
                           _mm256_and_si256(above, _mm256_set1_epi32(0xFFFF)));
}

} // namespace recomp::rsp::wide_lanes
#endif
