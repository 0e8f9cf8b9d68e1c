#include "librecomp/game.hpp"

// The state lives on the stack; the header and the library come from the same package.
#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <algorithm>
#include <cstring>

namespace recomp {
namespace {

constexpr uint8_t big_endian_magic[4] = {0x80, 0x37, 0x12, 0x40};
constexpr uint8_t byteswapped_magic[4] = {0x37, 0x80, 0x40, 0x12};
constexpr uint8_t little_endian_magic[4] = {0x40, 0x12, 0x37, 0x80};

// Converted in slices small enough to stay in the cache between the fix and the hash, so
// identifying an image costs little more than hashing it.
constexpr size_t hash_slice = 64 * 1024;

void swap_halves(uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; i += 4) {
        uint32_t w;
        std::memcpy(&w, p + i, 4);
        w = ((w & 0x00FF00FFu) << 8) | ((w >> 8) & 0x00FF00FFu);
        std::memcpy(p + i, &w, 4);
    }
}

void reverse_words(uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; i += 4) {
        uint32_t w;
        std::memcpy(&w, p + i, 4);
        w = __builtin_bswap32(w);
        std::memcpy(p + i, &w, 4);
    }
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

bool normalize_rom_image(std::vector<uint8_t>& image, uint64_t& hash) {
    if (image.size() < 4) {
        return false;
    }
    image.resize((image.size() + 3) & ~size_t{3}, 0);
    void (*convert)(uint8_t*, size_t) = nullptr;
    switch (detect_rom_byte_order(image)) {
    case RomByteOrder::big_endian:
        hash = XXH3_64bits(image.data(), image.size());
        return true;
    case RomByteOrder::byteswapped_halves:
        convert = swap_halves;
        break;
    case RomByteOrder::little_endian_words:
        convert = reverse_words;
        break;
    case RomByteOrder::unknown:
        return false;
    }
    XXH3_state_t state;
    XXH3_64bits_reset(&state);
    for (size_t at = 0; at < image.size(); at += hash_slice) {
        const size_t n = std::min(hash_slice, image.size() - at);
        convert(image.data() + at, n);
        XXH3_64bits_update(&state, image.data() + at, n);
    }
    hash = XXH3_64bits_digest(&state);
    return true;
}

bool check_hash(std::span<const uint8_t> bytes, uint64_t expected) {
    return XXH3_64bits(bytes.data(), bytes.size()) == expected;
}

} // namespace recomp
