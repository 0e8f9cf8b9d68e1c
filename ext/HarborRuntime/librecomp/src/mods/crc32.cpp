#include "librecomp/mods/crc32.hpp"

#include <immintrin.h>
#include <zlib.h>

namespace recomp::mods {
namespace {

// Folding 128-bit blocks of the message into others with carry-less multiplication: a block
// moved on by 512 or by 128 bits is its halves multiplied by x^(512+32) and x^(512-32) (or
// x^(128+32) and x^(128-32)) modulo the polynomial, in the CRC's reflected order.
#define CRC_TARGET [[gnu::target("pclmul,sse4.1")]]

CRC_TARGET inline __m128i fold(__m128i x, __m128i constants, __m128i next) {
    const __m128i low = _mm_clmulepi64_si128(x, constants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(x, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

CRC_TARGET inline __m128i load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The message's first `size` bytes (at least 64, a multiple of 16), with `state` (the CRC's
// register, not inverted) added to its first word, folded into 16 bytes whose CRC from a zero
// register is the same.
CRC_TARGET void fold_message(uint32_t state, const uint8_t* p, size_t size, uint8_t out[16]) {
    const __m128i by_four = _mm_set_epi64x(0x1C6E41596, 0x154442BD4);
    const __m128i by_one = _mm_set_epi64x(0x0CCAA009E, 0x1751997D0);
    __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(int32_t(state)));
    __m128i x1 = load(p + 16), x2 = load(p + 32), x3 = load(p + 48);
    p += 64;
    size -= 64;
    for (; size >= 64; p += 64, size -= 64) {
        x0 = fold(x0, by_four, load(p));
        x1 = fold(x1, by_four, load(p + 16));
        x2 = fold(x2, by_four, load(p + 32));
        x3 = fold(x3, by_four, load(p + 48));
    }
    x1 = fold(x0, by_one, x1);
    x2 = fold(x1, by_one, x2);
    x3 = fold(x2, by_one, x3);
    for (; size >= 16; p += 16, size -= 16)
        x3 = fold(x3, by_one, load(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x3);
}

#undef CRC_TARGET

// The same folding four 128-bit blocks to an instruction: 256 bytes a step, then 64, then the
// four blocks of the last 64 moved on to the last of them and added.
#define WIDE_CRC_TARGET [[gnu::target("avx512f,vpclmulqdq,pclmul,sse4.1")]]

WIDE_CRC_TARGET inline __m512i fold_wide(__m512i x, __m512i constants, __m512i next) {
    const __m512i low = _mm512_clmulepi64_epi128(x, constants, 0x00);
    const __m512i high = _mm512_clmulepi64_epi128(x, constants, 0x11);
    return _mm512_ternarylogic_epi64(low, high, next, 0x96); // low ^ high ^ next
}

WIDE_CRC_TARGET inline __m512i load_wide(const uint8_t* p) { return _mm512_loadu_si512(p); }

// As fold_message, over at least 256 bytes.
WIDE_CRC_TARGET void fold_message_wide(uint32_t state, const uint8_t* p, size_t size, uint8_t out[16]) {
    // x^(2048+32), x^(2048-32) and x^(512+32), x^(512-32) in every 128-bit lane.
    const __m512i by_sixteen = _mm512_set_epi64(0x1322D1430, 0x11542778A, 0x1322D1430, 0x11542778A, 0x1322D1430,
                                                0x11542778A, 0x1322D1430, 0x11542778A);
    const __m512i by_four = _mm512_set_epi64(0x1C6E41596, 0x154442BD4, 0x1C6E41596, 0x154442BD4, 0x1C6E41596,
                                             0x154442BD4, 0x1C6E41596, 0x154442BD4);
    __m512i x0 = _mm512_xor_si512(load_wide(p), _mm512_zextsi128_si512(_mm_cvtsi32_si128(int32_t(state))));
    __m512i x1 = load_wide(p + 64), x2 = load_wide(p + 128), x3 = load_wide(p + 192);
    p += 256;
    size -= 256;
    for (; size >= 256; p += 256, size -= 256) {
        x0 = fold_wide(x0, by_sixteen, load_wide(p));
        x1 = fold_wide(x1, by_sixteen, load_wide(p + 64));
        x2 = fold_wide(x2, by_sixteen, load_wide(p + 128));
        x3 = fold_wide(x3, by_sixteen, load_wide(p + 192));
    }
    x1 = fold_wide(x0, by_four, x1);
    x2 = fold_wide(x1, by_four, x2);
    x3 = fold_wide(x2, by_four, x3);
    for (; size >= 64; p += 64, size -= 64)
        x3 = fold_wide(x3, by_four, load_wide(p));
    // Lanes 0, 1 and 2 moved on by 384, 256 and 128 bits onto lane 3.
    const __m512i to_last = _mm512_set_epi64(0, 0, 0x0CCAA009E, 0x1751997D0, 0x15A546366, 0x0F1DA05AA, 0x174359406,
                                             0x03DB1ECDC);
    const __m512i moved = _mm512_xor_si512(_mm512_clmulepi64_epi128(x3, to_last, 0x00),
                                           _mm512_clmulepi64_epi128(x3, to_last, 0x11));
    alignas(64) uint8_t last[64], onto_last[64];
    _mm512_store_si512(last, x3);
    _mm512_store_si512(onto_last, moved);
    __m128i x = _mm_xor_si128(load(last + 48), load(onto_last));
    x = _mm_xor_si128(x, _mm_xor_si128(load(onto_last + 16), load(onto_last + 32)));
    const __m128i by_one = _mm_set_epi64x(0x0CCAA009E, 0x1751997D0);
    for (; size >= 16; p += 16, size -= 16)
        x = fold(x, by_one, load(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
}

#undef WIDE_CRC_TARGET

bool has_carry_less_multiply() {
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}

bool has_wide_carry_less_multiply() {
    static const bool has =
        has_carry_less_multiply() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("vpclmulqdq");
    return has;
}

// Shorter messages cost less through the table than a fold's setup.
constexpr size_t kFoldFrom = 256;

} // namespace

bool archive_crc32_kernel_available(Crc32Kernel kernel) {
    switch (kernel) {
    case Crc32Kernel::Table:
        return true;
    case Crc32Kernel::Fold128:
        return has_carry_less_multiply();
    case Crc32Kernel::Fold512:
        return has_wide_carry_less_multiply();
    }
    return false;
}

uint32_t archive_crc32_with(Crc32Kernel kernel, uint32_t crc, const uint8_t* data, size_t size) {
    if (size < kFoldFrom || kernel == Crc32Kernel::Table || !archive_crc32_kernel_available(kernel))
        return uint32_t(::crc32_z(crc, data, size));
    // zlib's value is the register inverted before and after: the register over the folded
    // 16 bytes from zero, inverted, is the value to continue over the bytes after them.
    const size_t folded = size & ~size_t{15};
    uint8_t block[16];
    if (kernel == Crc32Kernel::Fold512)
        fold_message_wide(~crc, data, folded, block);
    else
        fold_message(~crc, data, folded, block);
    const uint32_t value = uint32_t(::crc32_z(0xFFFFFFFFu, block, sizeof block));
    return uint32_t(::crc32_z(value, data + folded, size - folded));
}

uint32_t archive_crc32(uint32_t crc, const uint8_t* data, size_t size) {
    const Crc32Kernel best = has_wide_carry_less_multiply() ? Crc32Kernel::Fold512 : Crc32Kernel::Fold128;
    return archive_crc32_with(best, crc, data, size);
}

} // namespace recomp::mods
