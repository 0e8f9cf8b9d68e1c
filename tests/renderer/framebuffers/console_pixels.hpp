// CPU models of the console's pixel words and of the RDRAM byte order, for checking the GPU's
// conversions between RDRAM images and render targets.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tessera_test {

// RDRAM as the runtime holds it: each 32-bit word in host order, so console byte a is at a ^ 3.
struct ConsoleRam {
    // Whole words only, as RDRAM is.
    explicit ConsoleRam(size_t size, uint8_t fill = 0) : bytes((size + 3) & ~size_t(3), fill) {}
    uint8_t& at(uint32_t address) { return bytes[address ^ 3]; }
    void put16(uint32_t address, uint16_t value) {
        at(address) = uint8_t(value >> 8);
        at(address + 1) = uint8_t(value);
    }
    uint16_t get16(uint32_t address) { return uint16_t(at(address) << 8 | at(address + 1)); }
    void put32(uint32_t address, uint32_t value) {
        for (uint32_t i = 0; i < 4; ++i) at(address + i) = uint8_t(value >> (24 - 8 * i));
    }
    uint32_t get32(uint32_t address) {
        uint32_t v = 0;
        for (uint32_t i = 0; i < 4; ++i) v = v << 8 | at(address + i);
        return v;
    }
    std::vector<uint8_t> bytes;
};

inline uint8_t widen5(uint32_t f) { return uint8_t((f << 3) | (f >> 2)); }

inline std::array<uint8_t, 4> colourOf5551(uint32_t v) {
    return {widen5((v >> 11) & 31), widen5((v >> 6) & 31), widen5((v >> 1) & 31), uint8_t((v & 1) ? 255 : 0)};
}

inline float depthOfWord(uint32_t v) {
    const uint32_t e = (v & 0xE000) >> 13, m = (v & 0x1FFC) >> 2;
    const uint32_t z = (m << (6 - std::min(e, 6u))) + 0x40000 - (0x40000 >> e);
    return float(z) * 3.814711817540228e-06f;
}

// Exponents run up to 7, so that 1.0 is 0xFFFC as on the console.
inline uint32_t wordOfDepth(float depth) {
    const uint32_t z = uint32_t(std::nearbyint(double(std::clamp(depth, 0.0f, 1.0f) * 262143.0f)));
    uint32_t e = 0;
    while (e < 7 && ((z >> (17 - e)) & 1) != 0) ++e;
    return e << 13 | (((z >> (6 - std::min(e, 6u))) << 2) & 0x1FFC);
}

inline uint32_t teaNoise(uint32_t seed, uint32_t index) {
    const uint32_t key[4] = {0x56E3D1A7u, 0x1B9F4C62u, 0xC07A2E95u, 0x8D3146FBu};
    uint32_t v0 = seed, v1 = index, sum = 0;
    for (int i = 0; i < 16; ++i) {
        sum += 0x9E3779B9u;
        v0 += ((v1 << 4) + key[0]) ^ (v1 + sum) ^ ((v1 >> 5) + key[1]);
        v1 += ((v0 << 4) + key[2]) ^ (v0 + sum) ^ ((v0 >> 5) + key[3]);
    }
    return v0;
}

// The 16-bit word the console writes for an 8-bit colour at (x, y) under a dither pattern.
inline uint16_t ditheredWord(const std::array<uint8_t, 4>& c, uint32_t x, uint32_t y, uint32_t pattern,
                             uint32_t seed, uint32_t index) {
    static const uint8_t magic[16] = {0, 6, 1, 7, 4, 2, 5, 3, 3, 5, 2, 4, 7, 1, 6, 0};
    static const uint8_t bayer[16] = {0, 4, 1, 5, 4, 0, 5, 1, 3, 7, 2, 6, 7, 3, 6, 2};
    const uint32_t k = (y & 3) * 4 + (x & 3);
    const uint32_t d = pattern == 0 ? magic[k] : pattern == 1 ? bayer[k] : pattern == 2 ? teaNoise(seed, index) & 7 : 0;
    const auto five = [d](uint8_t v) { return std::min<uint32_t>(v + d, 255) >> 3; };
    const uint32_t alphaBit = ((c[3] % 8) & 4) ? 1 : 0;
    return uint16_t(five(c[0]) << 11 | five(c[1]) << 6 | five(c[2]) << 1 | alphaBit);
}

} // namespace tessera_test
