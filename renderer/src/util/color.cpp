/*
 * Converts between float colors and packed 32-bit or 16-bit words, and decodes 16-bit depth words.
 * Packing clamps and rounds each channel to 8 bits first; the 16-bit form then drops the low
 * three.
 */
#include "tessera/util/color.hpp"

#include <bit>
#include <cmath>

namespace Tessera {

namespace {

// Rounds to nearest with exact halves going down: 0.5 gives 127.5, whose fraction times just under
// 2 truncates to 0, so the result is 127.
uint32_t roundChannel(float c) {
    float v = c * 255.0f;
    // Written so that a not-a-number channel packs as 0 rather than reaching the conversion.
    v = !(v > 0.0f) ? 0.0f : (v > 255.0f ? 255.0f : v);
    const float whole = std::trunc(v);
    return uint32_t(whole) + uint32_t(std::trunc((v - whole) * 1.9999999f));
}

// Repeats the top bits at the bottom so that 31 becomes 255, exactly 1.0.
float widen5(uint32_t x) { return float((x << 3) | (x >> 2)) / 255.0f; }

float4 unpackRGB16(uint32_t p, float alpha) {
    return {widen5((p >> 11) & 31), widen5((p >> 6) & 31), widen5((p >> 1) & 31), alpha};
}

} // namespace

uint32_t packRGBA32(const float4& c) {
    return roundChannel(c.x) << 24 | roundChannel(c.y) << 16 | roundChannel(c.z) << 8 | roundChannel(c.w);
}

float4 unpackRGBA32(uint32_t p) {
    return float4(float(p >> 24), float((p >> 16) & 255), float((p >> 8) & 255), float(p & 255)) / 255.0f;
}

uint32_t packRGBA16(const float4& c) {
    return (roundChannel(c.x) >> 3) << 11 | (roundChannel(c.y) >> 3) << 6 | (roundChannel(c.z) >> 3) << 1 |
           (roundChannel(c.w) != 0 ? 1u : 0u);
}

float4 unpackRGBA16(uint32_t p) { return unpackRGB16(p, (p & 1) ? 1.0f : 0.0f); }

float4 unpackRGBA16Coverage(uint32_t p, bool wideTarget) {
    const float coverage = std::bit_cast<float>(wideTarget ? 0x38E000E0u : 0x3CE0E0E1u);
    return unpackRGB16(p, (p & 1) ? coverage : 0.0f);
}

// A 3-bit exponent and an 11-bit mantissa: 0xFFFC gives 2047 - 2048 + 262144 = 262143, which is
// 1.0.
float decodeDepth16(uint32_t d) {
    // Depth words are 16 bits; higher bits would make the exponent shift meaningless.
    d &= 0xFFFF;
    const uint32_t e = d >> 13;
    const uint32_t m = (d >> 2) & 0x7FF;
    const uint32_t shift = e <= 6 ? 6 - e : 0;
    const uint32_t z = (m << shift) - (0x40000u >> e) + 0x40000u;
    return float(z) / 262143.0f;
}

} // namespace Tessera
