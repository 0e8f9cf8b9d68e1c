/*
 * Drives a State through its RDP and RSP setters and checks the draw calls, draw call groups and
 * texture tiles that it writes into a workload. Setters mark attributes as changed; the next
 * triangle then closes the open call and updateDrawCall fills in the new one. Tests that write a
 * field of the state directly have to mark the attribute themselves before they call
 * updateDrawCall. The state and its workload live for a whole test, so loops over cases clear just
 * the parts they compare.
 */
#include "tessera/state/state.hpp"

#include "tessera/base/combiner_inputs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace Tessera;

void noInterruptCheck() {}

// One combiner cycle's selectors: colour a, b, c, d and alpha a, b, c, d.
struct Cycle {
    // Each default is its field's largest value, all bits set, and selects no texel: four bits for
    // a and b, five for c, three for d and the alpha selectors.
    uint32_t a = 15, b = 15, c = 31, d = 7, aa = 7, ab = 7, ac = 7, ad = 7;
};

// Packs both cycles into the two words of a combine command. Values are not masked, so one too
// large for its field would spill into its neighbour. With all defaults the first word is
// 0xFCFFFFFF; setting c0.a to 1 makes it 0xFC1FFFFF, since that selector sits in bits 20 to 23.
WordPair combineWords(const Cycle& c0, const Cycle& c1) {
    const uint32_t w0 = 0xFC000000 | c0.a << 20 | c0.c << 15 | c0.aa << 12 | c0.ac << 9 | c1.a << 5 | c1.c;
    const uint32_t w1 = c0.b << 28 | c1.b << 24 | c1.aa << 21 | c1.ac << 18 | c0.d << 15 | c0.ab << 12 | c0.ad << 9 |
                        c1.d << 6 | c1.ab << 3 | c1.ad;
    return {w0, w1};
}

// Cycle types differ in bits 20 and 21 of the first other-mode word; TextureLod is bit 16 of the
// same word, so the two can be combined with |.
constexpr uint32_t OneCycle = 0, TwoCycle = 0x100000, CopyCycle = 0x200000, FillCycle = 0x300000;
constexpr uint32_t TextureLod = 0x10000;

class DrawCallTest : public ::testing::Test {
protected:
    // The state is given the address of `ram` and `interrupts`, so both are declared before it and
    // outlive it. The workload needs its pair and projection at index 0, because projection() and
    // the tests index them directly.
    DrawCallTest() : ram(0x1000), state(ram.data(), ram.size(), &interrupts, noInterruptCheck) {
        workload.reset();
        workload.addFramebufferPair(0x100000, 0, 2, 320, 0);
        workload.fbPairs[0].appendProjection(0, Projection::Perspective);
        state.setWorkload(&workload);
    }

    // What an emitter does for one primitive.
    void emitTriangle() {
        // The flush must come before the count: a triangle counted first would land in the call
        // that still has the old attributes.
        if (state.flushIfAttributesChanged()) state.updateDrawCall();
        state.drawCall.triangleCount++;
    }

    const Projection& projection() { return workload.fbPairs[0].projections[0]; }

    std::vector<uint8_t> ram;
    uint32_t interrupts = 0;
    Workload workload;
    State state;
};

TEST_F(DrawCallTest, BoundariesFollowAttributeChanges) {
    struct Case {
        const char* steps;  // T triangle, P primitive colour, E environment colour, F flush
        std::vector<uint32_t> triangles;
    };
    // Changes between two triangles make one boundary however many there are, so TPPT gives two
    // calls, and changes before the first triangle make none, so PPTT gives a single call of two.
    // Colours are not reset between cases: TPTET sets the same primitive colour that TPPT left,
    // and a new call is still expected.
    const Case cases[] = {
        {"TTT", {3}}, {"TPPT", {1, 1}}, {"TPTET", {1, 1, 1}}, {"F", {}}, {"TFF", {1}}, {"PPTT", {2}}, {"", {}},
    };
    for (const Case& c : cases) {
        workload.fbPairs[0].reset();
        workload.fbPairs[0].appendProjection(0, Projection::Perspective);
        // Sequence numbers are compared with the index in the projection, so the count has to
        // start again from 0 for each case.
        workload.drawCallCount = 0;
        for (const char* step = c.steps; *step; step++) {
            switch (*step) {
            case 'T': emitTriangle(); break;
            case 'P': state.rdp->setPrimColor(0, 0, 0x11223344); break;
            case 'E': state.rdp->setEnvColor(0x55667788); break;
            case 'F': state.flush(); break;
            }
        }
        // Closes the call that the last triangle left open; without it that call would be missing
        // from the projection.
        state.flush();
        std::vector<uint32_t> triangles;
        for (uint32_t i = 0; i < projection().drawCallCount; i++) {
            triangles.push_back(projection().drawCalls[i].triangleCount);
            EXPECT_EQ(projection().drawCalls[i].sequence, i) << c.steps;
        }
        EXPECT_EQ(triangles, c.triangles) << c.steps;
        EXPECT_EQ(workload.drawCallCount, c.triangles.size()) << c.steps << ": a flush without triangles numbers nothing";
    }
}

TEST_F(DrawCallTest, ChangedAttributesAreCopiedIntoTheCall) {
    state.rdp->setPrimColor(64, 8, 0xFF000000);
    state.rdp->setFillColor(0xABCD);
    state.rdp->setScissor(1, 0, 0, 400, 300);
    state.rsp->setGeometryMode(0x4);
    state.rdp->setConvert(1, 2, 3, 4, 5, 6);
    emitTriangle();
    state.flush();
    const DrawCall& call = projection().drawCalls[0];
    EXPECT_EQ(call.rdpParams.primColor, float4(1, 0, 0, 0));
    // The two arguments have different scales: 64 / 256 and 8 / 32 both give 0.25.
    EXPECT_EQ(call.rdpParams.primLOD, (float2{0.25f, 0.25f}));
    EXPECT_EQ(call.fillColor, 0xABCDu);
    EXPECT_EQ(call.scissor, FixedRect::fromCoordinates(0, 0, 400, 300));
    EXPECT_EQ(call.scissorMode, 1);
    // The expected mode holds 0x00800000 besides the 0x4 that is set above.
    EXPECT_EQ(call.geometryMode, 0x00800004u);
    EXPECT_EQ(call.rdpParams.convertK[5], 6);
    // With a single call in the projection, the union of scissors is that call's own rectangle.
    EXPECT_EQ(projection().scissorUnion, call.scissor);
}

TEST_F(DrawCallTest, DrawCallGroups) {
    int keyA = 0, keyB = 0;
    struct Case {
        const char* steps;  // A / B begin a group with that key, D one draw call, E end
        std::vector<DrawCallGroup> expected;
    };
    // Only a group that ends with at least one draw call is recorded, so AE and a lone E leave
    // nothing. Beginning a group drops the one still open: in ADBDE the first call belongs to A
    // and is lost to the list, while B starts at call 1 and holds one call. In DADE the call drawn
    // before the group moves its start to 1.
    const Case cases[] = {
        {"ADDDE", {{0, 0, 0, 3, uint64_t(reinterpret_cast<uintptr_t>(&keyA))}}},
        {"AADDE", {{0, 0, 0, 2, uint64_t(reinterpret_cast<uintptr_t>(&keyA))}}},
        {"ADBDE", {{0, 0, 1, 1, uint64_t(reinterpret_cast<uintptr_t>(&keyB))}}},
        {"AE", {}},
        {"E", {}},
        {"DADE", {{0, 0, 1, 1, uint64_t(reinterpret_cast<uintptr_t>(&keyA))}}},
    };
    uint32_t colour = 0;
    for (const Case& c : cases) {
        workload.drawCallGroups.clear();
        workload.fbPairs[0].reset();
        workload.fbPairs[0].appendProjection(0, Projection::Perspective);
        for (const char* step = c.steps; *step; step++) {
            switch (*step) {
            case 'A': state.beginDrawCallGroup(&keyA); break;
            case 'B': state.beginDrawCallGroup(&keyB); break;
            case 'D':
                // A new colour each time makes each D a draw call of its own; otherwise DDD would
                // be one call of three triangles.
                state.rdp->setPrimColor(0, 0, ++colour);
                emitTriangle();
                break;
            case 'E': state.endDrawCallGroup(); break;
            }
        }
        // There is no flush before this check, so ending a group must already count the call that
        // its last triangle opened.
        ASSERT_EQ(workload.drawCallGroups.size(), c.expected.size()) << c.steps;
        for (size_t i = 0; i < c.expected.size(); i++) {
            const DrawCallGroup& g = workload.drawCallGroups[i];
            const DrawCallGroup& e = c.expected[i];
            EXPECT_EQ(std::make_tuple(g.pairIndex, g.projectionIndex, g.firstDrawCall, g.drawCallCount, g.key),
                      std::make_tuple(e.pairIndex, e.projectionIndex, e.firstDrawCall, e.drawCallCount, e.key))
                << c.steps;
        }
        EXPECT_EQ(state.drawCallGroupKey, nullptr) << c.steps;
        // Closes any call still open, so that it cannot run into the next case.
        state.flush();
    }
}

TEST_F(DrawCallTest, CombinersDecideTheTileCount) {
    Cycle none;
    Cycle texel0;
    texel0.a = 1;
    Cycle texel1;
    texel1.a = 2;
    Cycle texel1Alpha;
    texel1Alpha.ad = 2;
    Cycle texel0AlphaInC;
    texel0AlphaInC.c = 8;
    // Checks the packing against the decoder first, since a selector in the wrong bits would make
    // the tile counts below meaningless.
    ASSERT_EQ(decodeColorInput(combineWords(texel0, none).L, combineWords(texel0, none).H, 0, false), C_TEXEL0);
    ASSERT_EQ(decodeColorInput(combineWords(none, texel0AlphaInC).L, combineWords(none, texel0AlphaInC).H, 2, true),
              C_TEXEL0_ALPHA);
    struct Case {
        const char* name;
        WordPair combine;
        uint32_t cycle;
        uint32_t levels;
        uint32_t tiles;
    };
    // One-cycle mode reads the second set of selectors, and either texel then needs one tile. In
    // two-cycle mode the second cycle sees the texels swapped: its texel 0 is the second tile,
    // which takes a count of 2, and its texel 1 is the first, which takes 1. Copy needs a tile and
    // fill none, whatever the combiner says; with level of detail the count is textureLevels.
    const Case cases[] = {
        {"no texel", combineWords(none, none), OneCycle, 1, 0},
        {"one cycle texel 0", combineWords(none, texel0), OneCycle, 1, 1},
        {"one cycle alpha of texel 1", combineWords(none, texel1Alpha), OneCycle, 1, 1},
        {"one cycle texel 0 alpha in c", combineWords(none, texel0AlphaInC), OneCycle, 1, 1},
        {"one cycle reads only its second selectors", combineWords(texel0, none), OneCycle, 1, 0},
        {"two cycles, texel 1 alone", combineWords(texel1, none), TwoCycle, 1, 2},
        {"two cycles, texel 0 in the second cycle", combineWords(none, texel0), TwoCycle, 1, 2},
        {"two cycles, texel 1 in the second cycle", combineWords(none, texel1), TwoCycle, 1, 1},
        {"copy", combineWords(none, none), CopyCycle, 1, 1},
        {"fill", combineWords(texel0, texel0), FillCycle, 1, 0},
        {"level of detail", combineWords(none, none), OneCycle | TextureLod, 3, 3},
    };
    for (const Case& c : cases) {
        state.rdp->setTile(0, 0, 2, 8, 0, 0, 0, 0, 5, 5, 0, 0);
        state.rdp->setCombine(c.combine.L, c.combine.H);
        state.rdp->setOtherMode(c.cycle, 0);
        state.drawCall.textureLevels = uint8_t(c.levels);
        // textureLevels was written straight into the call, past the setters, so the change has to
        // be marked by hand.
        state.markAttributeChanged(DrawAttribute::Texture);
        state.updateDrawCall();
        EXPECT_EQ(state.drawCall.tileCount, c.tiles) << c.name;
    }
}

TEST_F(DrawCallTest, TextureTilesDescribeWhatTheyCanSample) {
    struct Case {
        const char* name;
        TileDescriptor tile;
        uint8_t textureOn;
        uint8_t used;
        uint16_t sampleWidth, sampleHeight, lineWidth;
        uint8_t noFastPath;
        uint32_t nativeSampler;
    };
    auto tile = [](uint8_t fmt, uint8_t siz, uint16_t line, uint8_t cms, uint8_t masks, uint16_t uls, uint16_t lrs,
                   uint8_t cmt, uint8_t maskt, uint16_t ult, uint16_t lrt) {
        TileDescriptor t;
        t.fmt = fmt;
        t.siz = siz;
        t.line = line;
        t.cms = cms;
        t.masks = masks;
        t.uls = uls;
        t.lrs = lrs;
        t.cmt = cmt;
        t.maskt = maskt;
        t.ult = ult;
        t.lrt = lrt;
        return t;
    };
    const Case cases[] = {
        {"line 0", tile(0, 2, 0, 0, 5, 0, 124, 0, 5, 0, 124), 1, 0, 0, 0, 0, 0, 0},
        {"rgba32 64 x 32", tile(0, 3, 16, 0, 6, 0, 252, 0, 5, 0, 124), 1, 1, 64, 32, 64, 1, 1},
        {"16-bit 32 x 32", tile(0, 2, 8, 0, 5, 0, 124, 0, 5, 0, 124), 1, 1, 32, 32, 32, 0, 1},
        {"mirror and wrap", tile(0, 2, 8, 1, 5, 0, 124, 0, 5, 0, 124), 1, 1, 32, 32, 32, 0, 4},
        {"clamp equal to the mask", tile(0, 2, 8, 2, 5, 0, 124, 0, 5, 0, 124), 1, 1, 32, 32, 32, 0, 7},
        {"clamp shorter than the mask", tile(0, 2, 8, 2, 5, 0, 60, 0, 5, 0, 124), 1, 1, 16, 32, 32, 0, 0},
        {"mirror and clamp count as clamp", tile(0, 2, 8, 3, 5, 0, 124, 0, 5, 0, 124), 1, 1, 32, 32, 32, 0, 7},
        {"no masks", tile(0, 2, 8, 0, 0, 8, 88, 0, 0, 0, 36), 1, 1, 21, 10, 32, 0, 9},
        {"reversed clamp", tile(0, 2, 8, 2, 0, 88, 8, 0, 0, 0, 36), 1, 1, 1, 10, 32, 0, 9},
        {"8-bit", tile(0, 1, 4, 0, 6, 0, 0, 0, 6, 0, 0), 1, 1, 64, 64, 32, 0, 1},
    };
    // The texel goes into the second cycle's selectors, the ones that one-cycle mode reads; this
    // is what makes the tile count 1 below.
    state.rdp->setCombine(combineWords(Cycle{}, [] { Cycle c; c.a = 1; return c; }()).L,
                          combineWords(Cycle{}, [] { Cycle c; c.a = 1; return c; }()).H);
    state.rdp->setOtherMode(OneCycle, 0);
    for (const Case& c : cases) {
        state.rdp->tiles[0] = c.tile;
        state.drawCall.textureTile = 0;
        state.drawCall.textureOn = c.textureOn;
        state.markAttributeChanged(DrawAttribute::Texture);
        state.updateDrawCall();
        ASSERT_EQ(state.drawCall.tileCount, 1u) << c.name;
        const TextureTile& t = workload.drawData.textureTiles[state.drawCall.tileStart];
        const RDPTile& r = workload.drawData.rdpTiles[state.drawCall.tileStart];
        EXPECT_EQ(t.used, c.used) << c.name;
        if (!c.used) continue;
        EXPECT_EQ(t.sampleWidth, c.sampleWidth) << c.name;
        EXPECT_EQ(t.sampleHeight, c.sampleHeight) << c.name;
        EXPECT_EQ(t.lineWidth, c.lineWidth) << c.name;
        EXPECT_EQ(t.noFastPath, c.noFastPath) << c.name;
        EXPECT_EQ(r.nativeSampler, c.nativeSampler) << c.name;
        EXPECT_EQ(r.stride, int32_t(c.tile.line) * 8) << c.name;
    }
    // Each update appends its tile and moves tileStart, and the loop clears nothing.
    EXPECT_EQ(workload.drawData.textureTiles.size(), std::size(cases)) << "every call's tiles are kept";

    // Texturing off: one texel of the upper left, clamped.
    state.rdp->tiles[0] = tile(0, 2, 8, 0, 5, 8, 124, 1, 5, 4, 124);
    state.drawCall.textureOn = 0;
    state.markAttributeChanged(DrawAttribute::Texture);
    state.updateDrawCall();
    const RDPTile& off = workload.drawData.rdpTiles[state.drawCall.tileStart];
    // The lower right moves onto the upper left, still in quarter texels: 8 and 4 here. Clamping
    // is bit 2 of the mode and is added to what was set, so 0 becomes 2 and mirror, 1, becomes 3.
    EXPECT_EQ(off.lrs, 8.0f);
    EXPECT_EQ(off.lrt, 4.0f);
    EXPECT_EQ(off.cms, 2);
    EXPECT_EQ(off.cmt, 3);
    EXPECT_EQ(off.shifts, 1.0f);
}

TEST_F(DrawCallTest, TilesSampleTileCopiesOfDrawnFramebuffers) {
    // A 16-bit RGBA framebuffer region loaded into TMEM words [0, 64) with line width 32.
    FramebufferManager& manager = state.framebufferManager;
    Framebuffer& framebuffer = manager.get(0x100000, 2, 320, 240);
    framebuffer.lastPair = manager.nextPair();
    std::vector<size_t> regions;
    std::vector<FramebufferOperation> pending;
    // A row of the framebuffer is 320 texels of 2 bytes, 640 bytes. Seven rows plus 64 bytes end
    // the region after 32 texels of the eighth row, hence the 32 x 8 copy expected below.
    manager.detectTileCopy(0, 64, 511, 0x100000, 0x100000 + 7 * 640 + 64, 32, 8, false, regions, pending);
    ASSERT_EQ(pending.size(), 1u);

    state.rdp->setCombine(combineWords(Cycle{}, [] { Cycle c; c.a = 1; return c; }()).L,
                          combineWords(Cycle{}, [] { Cycle c; c.a = 1; return c; }()).H);
    state.rdp->setOtherMode(OneCycle, 0);
    state.rdp->setTile(0, 0, 2, 8, 0, 0, 2, 2, 0, 0, 0, 0);
    state.rdp->setTileSize(0, 0, 0, 31 * 4, 7 * 4);
    // A hash that is easy to recognise: it must come through when the copy is not made on the GPU,
    // and give way to the id of the tile copy when it is.
    state.rdp->setTileTextureHash(0, 77);
    // The pair is not reset between passes, so the pass that expects readsFramebufferFromRAM to be
    // 0 runs before the one that raises it.
    for (bool copyWithGPU : {true, false}) {
        state.copyWithGPU = copyWithGPU;
        state.drawCall.textureOn = 1;
        state.markAttributeChanged(DrawAttribute::Texture);
        state.updateDrawCall();
        const TextureTile& t = workload.drawData.textureTiles[state.drawCall.tileStart];
        EXPECT_TRUE(t.samplesFramebuffer);
        EXPECT_EQ(t.fromTileCopy, copyWithGPU ? 1 : 0);
        EXPECT_EQ(t.hash, copyWithGPU ? pending[0].createTileCopy.id : 77u);
        if (copyWithGPU) {
            EXPECT_EQ(t.tileCopyWidth, 32);
            EXPECT_EQ(t.tileCopyHeight, 8);
        }
        EXPECT_EQ(workload.fbPairs[0].readsFramebufferFromRAM, copyWithGPU ? 0 : 1);
    }
}

} // namespace
