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

bool has_carry_less_multiply() {
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}

// Shorter messages cost less through the table than a fold's setup.
constexpr size_t kFoldFrom = 256;

} // namespace

uint32_t archive_crc32(uint32_t crc, const uint8_t* data, size_t size) {
    if (size < kFoldFrom || !has_carry_less_multiply())
        return uint32_t(::crc32_z(crc, data, size));
    // zlib's value is the register inverted before and after: the register over the folded
    // 16 bytes from zero, inverted, is the value to continue over the bytes after them.
    const size_t folded = size & ~size_t{15};
    uint8_t block[16];
    fold_message(~crc, data, folded, block);
    const uint32_t value = uint32_t(::crc32_z(0xFFFFFFFFu, block, sizeof block));
    return uint32_t(::crc32_z(value, data + folded, size - folded));
}

} // namespace recomp::mods
