// The blender analysis that decides a draw call's fast path, as a table of other-mode words.
#include "tessera/rdp/blender_analysis.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Tessera;

// Blender selectors of both cycles into the low other-mode word, with force blend as asked.
uint32_t blender(BlenderInputs c0, BlenderInputs c1, bool force) {
    // The selectors are two bits wide and the first cycle's sit two bits above the second's, so
    // the cycles interleave through P, A, M and B. Force blend is bit 14. Translucent inputs in
    // both cycles with force on give 1 << 22 | 1 << 20 | 1 << 14 = 0x504000.
    return c0.p << 30 | c0.a << 26 | c0.m << 22 | c0.b << 18 | c1.p << 28 | c1.a << 24 | c1.m << 20 | c1.b << 16 |
           (force ? 1u << 14 : 0u);
}

TEST(BlenderAnalysis, DecidesTheFastPathAsTheTableSays) {
    // The cycle type fills bits 20 and 21 of the high other-mode word.
    constexpr uint32_t oneCycle = 0, twoCycle = 1u << 20, copy = 2u << 20, fill = 3u << 20;
    const BlenderInputs translucent{0, 0, 1, 0};
    const BlenderInputs opaque{0, 3, 0, 0};      // A = ZERO: a passthrough
    const BlenderInputs overflowing{1, 0, 2, 2}; // framebuffer colour with B = ONE
    struct Case {
        const char* what;
        uint32_t l, h;
        // Rows give cyclesUsed, cyclesComputed, the two cycles, simpleEmulation and approximation;
        // a C gives passthrough, numeratorCanOverflow and usesFramebufferColor.
        BlenderAnalysis expected;
    };
    using C = BlenderCycle;
    // Without force blend the last cycle is used but not computed: 1, 1 becomes 1, 0 and 2, 2
    // becomes 2, 1. An overflowing numerator rules out simple emulation where the framebuffer
    // colour is read too. A nonzero approximation needs two framebuffer-reading cycles, the first
    // with a P other than the framebuffer.
    const Case cases[] = {
        {"copy", blender(translucent, translucent, true), copy, {0, 0, {}, true, 0}},
        {"fill", blender(overflowing, overflowing, true), fill, {0, 0, {}, true, 0}},
        {"one cycle", blender(overflowing, opaque, false), oneCycle, {1, 0, {}, true, 0}},
        {"one cycle forced", blender(overflowing, opaque, true), oneCycle, {1, 1, {C{false, true, true}, C{}}, false, 0}},
        {"one cycle forced translucent", blender(translucent, opaque, true), oneCycle,
         {1, 1, {C{false, false, true}, C{}}, true, 0}},
        {"two-cycle translucent", blender(translucent, translucent, true), twoCycle,
         {2, 2, {C{false, false, true}, C{false, false, true}}, false, 1}},
        {"two-cycle translucent unforced", blender(translucent, translucent, false), twoCycle,
         {2, 1, {C{false, false, true}, C{}}, true, 0}},
        {"blend colour first", blender({2, 0, 1, 0}, translucent, true), twoCycle,
         {2, 2, {C{false, false, true}, C{false, false, true}}, false, 2}},
        {"framebuffer P first", blender({1, 0, 1, 0}, translucent, true), twoCycle,
         {2, 2, {C{true, false, true}, C{false, false, true}}, true, 0}},
        {"second cycle overflows", blender(opaque, overflowing, true), twoCycle,
         {2, 2, {C{true, false, false}, C{false, true, true}}, false, 0}},
        {"second cycle overflows without framebuffer", blender(opaque, {2, 0, 3, 2}, true), twoCycle,
         {2, 2, {C{true, false, false}, C{false, true, false}}, true, 0}},
    };
    for (const Case& c : cases) {
        const BlenderAnalysis a = analyzeBlender(c.l, c.h);
        EXPECT_EQ(a.cyclesUsed, c.expected.cyclesUsed) << c.what;
        EXPECT_EQ(a.cyclesComputed, c.expected.cyclesComputed) << c.what;
        EXPECT_EQ(a.simpleEmulation, c.expected.simpleEmulation) << c.what;
        EXPECT_EQ(a.approximation, c.expected.approximation) << c.what;
        // Both entries are compared even when fewer cycles are computed, so a cycle that was not
        // computed must come back as C{}.
        for (int n = 0; n < 2; n++) {
            EXPECT_EQ(a.cycles[n].passthrough, c.expected.cycles[n].passthrough) << c.what << " cycle " << n;
            EXPECT_EQ(a.cycles[n].numeratorCanOverflow, c.expected.cycles[n].numeratorCanOverflow) << c.what << " " << n;
            EXPECT_EQ(a.cycles[n].usesFramebufferColor, c.expected.cycles[n].usesFramebufferColor) << c.what << " " << n;
        }
    }
}

} // namespace
