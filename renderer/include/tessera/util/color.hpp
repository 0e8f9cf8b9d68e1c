// Conversions between the console's pixel and depth encodings and floating-point colours.
#pragma once

#include "tessera/math/vector.hpp"

#include <cstdint>

namespace Tessera {

// RGBA32: red in bits 24-31 down to alpha in bits 0-7. Halves round down.
uint32_t packRGBA32(const float4& c);
float4 unpackRGBA32(uint32_t p);

// RGBA16, the console's 5-5-5-1: red in bits 11-15, green 6-10, blue 1-5, coverage in bit 0.
uint32_t packRGBA16(const float4& c);
float4 unpackRGBA16(uint32_t p);
// The coverage bit as the framebuffer renderer writes it: 7 / 255, or 7 / 65535 for wide targets.
float4 unpackRGBA16Coverage(uint32_t p, bool wideTarget);

// The console's compressed 16-bit depth (3-bit exponent, 11-bit mantissa) as a fraction of the
// 18-bit depth range.
float decodeDepth16(uint32_t d);

} // namespace Tessera
