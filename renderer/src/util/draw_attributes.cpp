/*
 * Names draw attributes by number, tests texel steps and supplies an empty hook.
 */
#include "tessera/util/draw_attributes.hpp"

namespace Tessera {

const char* drawAttributeName(uint32_t n) {
    switch (n) {
    case 0: return "Zero";
    case 1: return "UID";
    case 2: return "Tris";
    case 5: return "Scissor";
    case 7: return "Combine";
    case 8: return "Texture";
    case 9: return "OtherMode";
    case 11: return "GeometryMode";
    case 12: return "PrimColor";
    case 13: return "EnvColor";
    case 14: return "FogColor";
    case 15: return "FillColor";
    case 16: return "BlendColor";
    case 18: return "Lights";
    case 26: return "Extended";
    default: return "Unknown";
    }
}

// 0xFC00 is -0x0400 in 16-bit two's complement, so each axis may step either way, independently of
// the other.
bool hasUnitTexelSteps(uint16_t dsdx, uint16_t dtdy) {
    auto unit = [](uint16_t step) { return step == 0x0400 || step == 0xFC00; };
    return unit(dsdx) && unit(dtdy);
}

void noopHook() {}

} // namespace Tessera
