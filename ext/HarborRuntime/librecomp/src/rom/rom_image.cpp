#include "librecomp/game.hpp"

// Built into this unit: the fused hash below needs the default secret, and the state lives
// on the stack.
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <emmintrin.h>
#include <tmmintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace recomp {
namespace {

constexpr uint8_t big_endian_magic[4] = {0x80, 0x37, 0x12, 0x40};
constexpr uint8_t byteswapped_magic[4] = {0x37, 0x80, 0x40, 0x12};
constexpr uint8_t little_endian_magic[4] = {0x40, 0x12, 0x37, 0x80};

// A byte-order fix copies n bytes (a multiple of 4) from src to dst, which may be the same.
using Fix = void (*)(uint8_t* dst, const uint8_t* src, size_t n);

// The two fixes on 16 bytes at a time.
struct SwapHalves {
    static __m128i fix(__m128i v) { return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)); }
};
struct ReverseWords {
    static __m128i fix(__m128i v) {
        v = SwapHalves::fix(v);
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
    }
};

template <typename Order>
void fix_bytes(uint8_t* dst, const uint8_t* src, size_t n) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), Order::fix(v));
    }
    if (i < n) {
        alignas(16) uint8_t tail[16] = {};
        std::memcpy(tail, src + i, n - i);
        const __m128i v = Order::fix(_mm_load_si128(reinterpret_cast<const __m128i*>(tail)));
        _mm_store_si128(reinterpret_cast<__m128i*>(tail), v);
        std::memcpy(dst + i, tail, n - i);
    }
}

// The hash runs with SSSE3, whose byte shuffle fixes either order in one instruction; the
// SSE2 fixes above cost the hash a third of its speed. Every x86-64 processor of the last
// fifteen years has it, and the others take the plain path in rom_image_hash.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3")
#endif

struct ShuffleHalves {
    static __m128i fix(__m128i v) {
        return _mm_shuffle_epi8(v, _mm_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14));
    }
};
struct ShuffleWords {
    static __m128i fix(__m128i v) {
        return _mm_shuffle_epi8(v, _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12));
    }
};

// XXH3-64 (default secret, seed 0) of an input longer than 240 bytes, as read after a byte-order
// fix. Fixing each 64-byte stripe in registers as the hash consumes it reads the image once, so
// the fix costs next to nothing; fixing into a buffer first would add a whole pass over memory.
// The long-input hash is stripes of 64 bytes accumulated into eight 64-bit lanes with a
// rolling window of the secret, the lanes scrambled after every block of 16 stripes, the last
// stripe taken from the input's end, and the lanes merged.
class FusedLongHash {
public:
    template <typename Order>
    static uint64_t hash(const uint8_t* in, size_t len) {
        constexpr size_t stripe = 64;
        constexpr size_t stripes_per_block = (sizeof(XXH3_kSecret) - stripe) / 8;
        constexpr size_t block = stripe * stripes_per_block;
        const uint8_t* secret = XXH3_kSecret;
        alignas(16) uint64_t init[8] = XXH3_INIT_ACC;
        __m128i acc[4];
        for (int j = 0; j < 4; j++) {
            acc[j] = _mm_load_si128(reinterpret_cast<const __m128i*>(init) + j);
        }
        const size_t blocks = (len - 1) / block;
        for (size_t b = 0; b < blocks; b++) {
            for (size_t s = 0; s < stripes_per_block; s++) {
                accumulate<Order>(acc, in + b * block + s * stripe, secret + s * 8);
            }
            scramble(acc, secret + sizeof(XXH3_kSecret) - stripe);
        }
        const size_t last_stripes = ((len - 1) - block * blocks) / stripe;
        for (size_t s = 0; s < last_stripes; s++) {
            accumulate<Order>(acc, in + blocks * block + s * stripe, secret + s * 8);
        }
        accumulate<Order>(acc, in + len - stripe, secret + sizeof(XXH3_kSecret) - stripe - 7);

        alignas(16) uint64_t lanes[8];
        for (int j = 0; j < 4; j++) {
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes) + j, acc[j]);
        }
        uint64_t h = static_cast<uint64_t>(len) * XXH_PRIME64_1;
        for (int i = 0; i < 4; i++) {
            const uint8_t* key = secret + 11 + 16 * i;
            h += fold_multiply(lanes[2 * i] ^ read64(key), lanes[2 * i + 1] ^ read64(key + 8));
        }
        h ^= h >> 37;
        h *= 0x165667919E3779F9ull;
        return h ^ (h >> 32);
    }

private:
    static uint64_t read64(const uint8_t* p) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    static uint64_t fold_multiply(uint64_t a, uint64_t b) {
        const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
        return static_cast<uint64_t>(p) ^ static_cast<uint64_t>(p >> 64);
    }

    template <typename Order>
    static void accumulate(__m128i acc[4], const uint8_t* in, const uint8_t* key) {
        for (int j = 0; j < 4; j++) {
            const __m128i data = Order::fix(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in) + j));
            const __m128i mixed = _mm_xor_si128(data, _mm_loadu_si128(reinterpret_cast<const __m128i*>(key) + j));
            const __m128i product = _mm_mul_epu32(mixed, _mm_shuffle_epi32(mixed, _MM_SHUFFLE(0, 3, 0, 1)));
            const __m128i swapped = _mm_shuffle_epi32(data, _MM_SHUFFLE(1, 0, 3, 2));
            acc[j] = _mm_add_epi64(product, _mm_add_epi64(acc[j], swapped));
        }
    }

    static void scramble(__m128i acc[4], const uint8_t* key) {
        const __m128i prime = _mm_set1_epi32(static_cast<int>(XXH_PRIME32_1));
        for (int j = 0; j < 4; j++) {
            __m128i a = _mm_xor_si128(acc[j], _mm_srli_epi64(acc[j], 47));
            a = _mm_xor_si128(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(key) + j));
            const __m128i high = _mm_mul_epu32(_mm_shuffle_epi32(a, _MM_SHUFFLE(0, 3, 0, 1)), prime);
            acc[j] = _mm_add_epi64(_mm_mul_epu32(a, prime), _mm_slli_epi64(high, 32));
        }
    }
};

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

struct OrderOps {
    Fix fix;
    uint64_t (*long_hash)(const uint8_t* in, size_t len);
};

template <typename Order, typename HashOrder>
constexpr OrderOps ops_for = {fix_bytes<Order>, FusedLongHash::hash<HashOrder>};

const OrderOps* order_ops(RomByteOrder order) {
    switch (order) {
    case RomByteOrder::byteswapped_halves: return &ops_for<SwapHalves, ShuffleHalves>;
    case RomByteOrder::little_endian_words: return &ops_for<ReverseWords, ShuffleWords>;
    case RomByteOrder::big_endian:
    case RomByteOrder::unknown: break;
    }
    return nullptr;
}

} // namespace

RomByteOrder detect_rom_byte_order(std::span<const uint8_t> image) {
    if (image.size() < 4) {
        return RomByteOrder::unknown;
    }
    if (std::memcmp(image.data(), big_endian_magic, 4) == 0) {
        return RomByteOrder::big_endian;
    }
    if (std::memcmp(image.data(), byteswapped_magic, 4) == 0) {
        return RomByteOrder::byteswapped_halves;
    }
    if (std::memcmp(image.data(), little_endian_magic, 4) == 0) {
        return RomByteOrder::little_endian_words;
    }
    return RomByteOrder::unknown;
}

void pad_rom_image(std::vector<uint8_t>& image) { image.resize((image.size() + 3) & ~size_t{3}, 0); }

uint64_t rom_image_hash(std::span<const uint8_t> image, RomByteOrder order) {
    const OrderOps* ops = order_ops(order);
    if (ops == nullptr) {
        return XXH3_64bits(image.data(), image.size());
    }
    if (image.size() <= XXH3_MIDSIZE_MAX) {
        uint8_t fixed[XXH3_MIDSIZE_MAX];
        ops->fix(fixed, image.data(), image.size());
        return XXH3_64bits(fixed, image.size());
    }
    static const bool has_ssse3 = __builtin_cpu_supports("ssse3");
    if (has_ssse3) {
        return ops->long_hash(image.data(), image.size());
    }
    std::vector<uint8_t> fixed(image.size());
    ops->fix(fixed.data(), image.data(), image.size());
    return XXH3_64bits(fixed.data(), fixed.size());
}

void convert_rom_image(std::span<uint8_t> image, RomByteOrder order) {
    if (const OrderOps* ops = order_ops(order)) {
        ops->fix(image.data(), image.data(), image.size());
    }
}

bool check_hash(std::span<const uint8_t> bytes, uint64_t expected) {
    return XXH3_64bits(bytes.data(), bytes.size()) == expected;
}

} // namespace recomp
