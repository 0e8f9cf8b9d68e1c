/*
 * Decodes a fill-cycle value into a clear colour or depth; a nonzero highlight replaces the
 * colour, and 16-bit forms use the low half.
 */
#include "tessera/drawing/fill_clear.hpp"

#include "tessera/util/color.hpp"

namespace Tessera {

float4 fillClearColor(uint32_t highlight, uint32_t fillColor, uint8_t pixelSize, bool highPrecision) {
    if (highlight != 0) return unpackRGBA32(highlight);
    if (pixelSize == 3) return unpackRGBA32(fillColor);
    return unpackRGBA16Coverage(fillColor & 0xFFFF, highPrecision);
}

float fillClearDepth(uint32_t fillColor) { return decodeDepth16(fillColor & 0xFFFF); }

} // namespace Tessera
