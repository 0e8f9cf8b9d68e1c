/*
 * Decodes the blender selectors packed in the low other-mode word and classifies what each
 * computed cycle does with the framebuffer colour. blenderInputs unpacks one cycle; analyzeBlender
 * reads both, sets per-cycle flags, and from those clears simpleEmulation and picks an
 * approximation where one matches.
 */
#include "tessera/rdp/blender_analysis.hpp"

namespace Tessera {

namespace {

constexpr uint32_t forceBlendBit = 1u << 14;

uint32_t selector(uint32_t word, uint32_t position) { return (word >> position) & 3u; }

} // namespace

BlenderInputs blenderInputs(uint32_t otherModeL, uint32_t cycle) {
    // The cycles' 2-bit fields interleave: cycle 0 reads bits 30, 26, 22 and 18, cycle 1 the
    // fields two bits lower, at 28, 24, 20 and 16.
    const uint32_t down = cycle == 0 ? 0 : 2;
    return {selector(otherModeL, 30 - down), selector(otherModeL, 26 - down), selector(otherModeL, 22 - down),
            selector(otherModeL, 18 - down)};
}

BlenderAnalysis analyzeBlender(uint32_t otherModeL, uint32_t otherModeH) {
    BlenderAnalysis result;
    const uint32_t cycleType = (otherModeH >> 20) & 3u;
    result.cyclesUsed = cycleType == 0 ? 1 : cycleType == 1 ? 2 : 0;
    // Without the force-blend bit the last cycle is not computed, so two-cycle mode leaves one and
    // one-cycle mode none. The inner test keeps the unsigned count from wrapping when cyclesUsed
    // is already 0.
    result.cyclesComputed = (otherModeL & forceBlendBit) != 0 ? result.cyclesUsed
                                                              : (result.cyclesUsed > 0 ? result.cyclesUsed - 1 : 0);
    BlenderInputs in[2] = {blenderInputs(otherModeL, 0), blenderInputs(otherModeL, 1)};
    for (uint32_t c = 0; c < result.cyclesComputed; c++) {
        const BlenderInputs& i = in[c];
        BlenderCycle& cycle = result.cycles[c];
        cycle.passthrough = i.b == 3 || i.a == 3 || (i.p == i.m && i.b == 0);
        cycle.numeratorCanOverflow = !cycle.passthrough && i.b != 0;
        cycle.usesFramebufferColor = i.p == 1 || i.m == 1;
    }
    const BlenderCycle& c0 = result.cycles[0];
    const BlenderCycle& c1 = result.cycles[1];
    const bool two = result.cyclesComputed == 2;
    if (c0.numeratorCanOverflow && c0.usesFramebufferColor) result.simpleEmulation = false;
    if (two && ((c0.usesFramebufferColor && !c0.passthrough) || (c1.numeratorCanOverflow && c1.usesFramebufferColor)))
        result.simpleEmulation = false;
    if (!result.simpleEmulation && two) {
        auto translucent = [](const BlenderInputs& i) { return i.p == 0 && i.a == 0 && i.m == 1 && i.b == 0; };
        if (translucent(in[0]) && translucent(in[1])) {
            result.approximation = 1;
        } else if (in[0].m == 1 && in[1].m == 1 && in[0].b == 0 && in[1].b == 0 && in[1].p == 0 && in[0].p != 1) {
            result.approximation = 2;
        }
    }
    return result;
}

} // namespace Tessera
