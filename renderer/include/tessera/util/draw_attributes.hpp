// The set of draw attributes that changed since the previous draw call, their debugger names, and
// small tests on draw records whose logic the front end's records call.
#pragma once

#include <cstdint>

namespace Tessera {

class DrawAttributeSet {
public:
    void clear() { bits_ = 0; }
    void assign(uint32_t bits) { bits_ = bits; }
    void set(uint32_t n) { bits_ |= 1u << (n & 31); }
    void reset(uint32_t n) { bits_ &= ~(1u << (n & 31)); }
    bool test(uint32_t n) const { return (bits_ >> (n & 31)) & 1; }
    bool any() const { return bits_ != 0; }
    uint32_t bits() const { return bits_; }

private:
    uint32_t bits_ = 0;
};

// "Unknown" for attribute numbers without a name.
const char* drawAttributeName(uint32_t n);

// Texture-rectangle steps in s.10 fixed point: exactly +1.0 or −1.0 texel per pixel on both axes.
bool hasUnitTexelSteps(uint16_t dsdx, uint16_t dtdy);

// Perspective (1) and orthographic (2) projections carry face indices.
constexpr bool projectionKindHasFaceIndices(uint32_t kind) { return kind == 1 || kind == 2; }

void noopHook();

} // namespace Tessera
