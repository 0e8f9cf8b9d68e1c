// Full synchronisation without a GPU: the render flags of draw calls, the tile checks, the hand-over
// of workloads to the queue, the raster-shader requests, materials and presets, and the extended
// overrides that last one frame.
#include "tessera/app/present_queue.hpp"
#include "tessera/raster/raster_shader_cache.hpp"
#include "tessera/state/render_flags.hpp"
#include "tessera/state/state.hpp"
#include "tessera/workload/workload_queue.hpp"

#include "../drawing/renderer_fixture.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Tessera;
using tessera_test::combiner;

void noInterruptCheck() {}

// Values of the two-bit cycle field at bit 20 of the high other-mode word: 0, 1 << 20 and 3 << 20.
constexpr uint32_t OneCycle = 0, TwoCycle = 0x100000, FillCycle = 0x300000;
constexpr uint32_t TextureLod = 0x10000, ForceBlend = 0x4000;

// Blender selectors of both cycles as the low other-mode word holds them.
constexpr uint32_t blender(uint32_t p0, uint32_t a0, uint32_t m0, uint32_t b0, uint32_t p1, uint32_t a1, uint32_t m1,
                           uint32_t b1) {
    // Each selector is two bits wide, and those of the second cycle sit two bits below their
    // first-cycle partners. Nothing is masked, so an argument above 3 would spill into a
    // neighbour. For example, blender(1, 0, 0, 1, 0, 0, 0, 0) is 1 << 30 | 1 << 18 = 0x40040000.
    return p0 << 30 | a0 << 26 | m0 << 22 | b0 << 18 | p1 << 28 | a1 << 24 | m1 << 20 | b1 << 16;
}

// The format is the same for each tile made here, so tiles of one case can differ just in size,
// clamp modes and sampler, which is what the flags are checked against.
RDPTile rdpTile(int32_t siz, int32_t cms, int32_t cmt, uint32_t nativeSampler) {
    RDPTile tile;
    tile.fmt = 0;
    tile.siz = siz;
    tile.cms = cms;
    tile.cmt = cmt;
    tile.nativeSampler = nativeSampler;
    return tile;
}

// Compares the whole flag word rather than single bits, so a case also fails when renderFlags sets
// a bit that its situation does not call for.
TEST(RenderFlags, FollowTheDrawCallAndTheSettings) {
    using U = UserConfiguration::Upscale2D;
    const uint32_t Up = RenderFlag::Upscale2D;
    // Rectangles and raw triangles are expected to carry both of these bits even though their
    // calls set neither noNearClip nor a smooth-shading mask.
    const uint32_t NonFace = RenderFlag::NoNearClip | RenderFlag::SmoothShading;
    const uint32_t Rect = RenderFlag::Rectangle | NonFace;
    struct Case {
        const char* name;
        uint32_t kind;
        // Applied to a call that already has a shade combiner and one-cycle mode, so a case spells
        // out just what differs from that plain call.
        std::function<void(DrawCall&)> edit;
        std::vector<RDPTile> tiles;
        RenderFlagSettings settings;
        uint32_t flags;
        bool unsupportedBlender = false;
        // Indexed by tile; tiles past the end of the list count as 0, so most cases can leave it
        // empty.
        std::vector<uint8_t> noFastPath = {};
        bool samplesFramebuffer = false, fromTileCopy = false, readsRAM = false;
    };
    // Steps are fixed point with 1024 for one texel a pixel. A step of 512 therefore magnifies the
    // texture twofold and counts as scaled, while -1024 is a mirrored but unscaled step.
    auto steps = [](int16_t s, int16_t t) { return [=](DrawCall& c) { c.dsdx = s, c.dtdy = t; }; };
    auto mode = [](uint32_t L, uint32_t H) { return [=](DrawCall& c) { c.otherMode = {L, H}; }; };
    auto none = [](DrawCall&) {};
    // The tile bits pack cms | cmt << 2 for two tiles, at bits 9 and 13, and their samplers at
    // bits 19 and 23. A tile with cms 2 and cmt 1 gives 2 + 4 = 6; one with cms 1 and cmt 2 gives
    // 1 + 8 = 9. With levels of detail, tiles that differ in sampler alone still agree and the
    // first one's sampler is used, but another size or clamp mode makes them dynamic. The sample
    // count is kept as its power of two: eight samples is 3 at bit 30.
    const Case cases[] = {
        {"perspective with near clipping, flat, no culling", Projection::Perspective, none, {}, {}, Up},
        {"orthographic without near clipping, culled, smooth", Projection::Orthographic,
         [](DrawCall& c) { c.noNearClip = 1, c.geometryMode = 0x200400, c.cullMask = 0x600, c.smoothShadingMask = 0x200000; },
         {}, {}, Up | RenderFlag::NoNearClip | RenderFlag::Culling | RenderFlag::SmoothShading},
        {"geometry bits outside the masks", Projection::Perspective,
         [](DrawCall& c) { c.geometryMode = 0x1, c.cullMask = 0x600, c.smoothShadingMask = 0x200000; }, {}, {}, Up},
        {"raw triangle", Projection::Triangle, none, {}, {}, NonFace | Up},
        {"rectangle at one texel a pixel", Projection::Rectangle, steps(1024, 1024), {}, {}, Rect},
        {"rectangle mirrored at one texel a pixel", Projection::Rectangle, steps(-1024, 1024), {}, {}, Rect},
        {"scaled rectangle", Projection::Rectangle, steps(512, 1024), {}, {}, Rect | Up},
        {"unscaled rectangle forced to upscale", Projection::Rectangle,
         [](DrawCall& c) { c.dsdx = c.dtdy = 1024, c.enhancementFlags = 1; }, {}, {}, Rect | Up},
        {"scaled rectangle with upscaling off", Projection::Rectangle, steps(512, 512), {}, {true, U::Original}, Rect},
        {"unscaled rectangle with upscaling of all", Projection::Rectangle, steps(1024, 1024), {}, {true, U::All},
         Rect | Up},
        {"three-point filtering off", Projection::Perspective, none, {}, {false}, Up | RenderFlag::BilinearFiltering},
        {"true bilinear always", Projection::Perspective, [](DrawCall& c) { c.enhancementFlags = 2 << 1; }, {}, {},
         Up | RenderFlag::BilinearFiltering},
        {"true bilinear for bilinear filtering", Projection::Perspective,
         [](DrawCall& c) { c.enhancementFlags = 1 << 1, c.otherMode.H = 0x2000; }, {}, {},
         Up | RenderFlag::BilinearFiltering},
        {"true bilinear under point sampling", Projection::Perspective,
         [](DrawCall& c) { c.enhancementFlags = 1 << 1; }, {}, {}, Up},
        {"force-blended translucent cycles", Projection::Perspective,
         mode(ForceBlend | blender(0, 0, 1, 0, 0, 0, 1, 0), TwoCycle), {}, {}, Up | 1u << 5},
        {"force-blended constant in the first cycle", Projection::Perspective,
         mode(ForceBlend | blender(2, 0, 1, 0, 0, 0, 1, 0), TwoCycle), {}, {}, Up | 2u << 5},
        {"translucent cycles without force blend", Projection::Perspective,
         mode(blender(0, 0, 1, 0, 0, 0, 1, 0), TwoCycle), {}, {}, Up},
        {"force-blended memory over memory", Projection::Perspective,
         mode(ForceBlend | blender(1, 0, 0, 1, 0, 0, 1, 0), TwoCycle), {}, {}, Up, true},
        {"one cycle force-blended memory over memory", Projection::Perspective,
         mode(ForceBlend | blender(1, 0, 0, 1, 0, 0, 0, 0), OneCycle), {}, {}, Up, true},
        {"one cycle memory over memory without force blend", Projection::Perspective,
         mode(blender(1, 0, 0, 1, 0, 0, 0, 0), OneCycle), {}, {}, Up},
        {"two tiles without levels of detail", Projection::Perspective, none,
         {rdpTile(2, 2, 1, 3), rdpTile(2, 1, 0, 4)}, {}, Up | 6u << 9 | 1u << 13 | 3u << 19 | 4u << 23},
        {"one tile fills both halves", Projection::Perspective, none, {rdpTile(2, 1, 2, 5)}, {},
         Up | 9u << 9 | 9u << 13 | 5u << 19 | 5u << 23},
        {"levels of detail agreeing take the first tile twice", Projection::Perspective, mode(0, TextureLod),
         {rdpTile(2, 1, 2, 5), rdpTile(2, 1, 2, 7), rdpTile(2, 1, 2, 6)}, {},
         Up | 9u << 9 | 9u << 13 | 5u << 19 | 5u << 23},
        {"levels of detail of another size are dynamic", Projection::Perspective, mode(0, TextureLod),
         {rdpTile(2, 1, 2, 5), rdpTile(2, 1, 2, 5), rdpTile(1, 1, 2, 5)}, {}, Up | RenderFlag::DynamicTiles},
        {"levels of detail with another clamp are dynamic", Projection::Perspective, mode(0, TextureLod),
         {rdpTile(2, 1, 2, 5), rdpTile(2, 0, 2, 5)}, {}, Up | RenderFlag::DynamicTiles},
        {"a tile past TMEM", Projection::Perspective, none, {rdpTile(2, 0, 0, 0), rdpTile(2, 0, 0, 0)}, {},
         Up | RenderFlag::NoFastPath, false, {0, 1}},
        {"a tile reading a framebuffer through TMEM", Projection::Perspective, none, {rdpTile(2, 0, 0, 0)}, {}, Up,
         false, {}, true, false, true},
        {"a tile reading a framebuffer's copy", Projection::Perspective, none, {rdpTile(2, 0, 0, 0)}, {}, Up, false,
         {}, true, true, false},
        {"one cycle reads its second selectors", Projection::Perspective,
         [](DrawCall& c) { c.combine = {combiner(tessera_test::Texel0).first, combiner(tessera_test::Texel0).second}; },
         {}, {}, Up | RenderFlag::UsesTexture0},
        {"two cycles swap the texels of the second", Projection::Perspective,
         [](DrawCall& c) {
             // Both cycles select texel 0, yet two textures are expected: the texels are swapped
             // in the second cycle, so its texel 0 is the second texture. The case before this one
             // has the same combiner in one-cycle mode and uses the first texture alone.
             c.combine = {combiner(tessera_test::Texel0).first, combiner(tessera_test::Texel0).second};
             c.otherMode.H = TwoCycle;
         },
         {}, {}, Up | RenderFlag::UsesTexture0 | RenderFlag::UsesTexture1},
        {"scaled level of detail by the call", Projection::Perspective,
         [](DrawCall& c) { c.otherMode.H = TextureLod, c.enhancementFlags = 8; }, {}, {},
         Up | RenderFlag::ScaledLOD},
        {"scaled level of detail by the settings", Projection::Perspective, mode(0, TextureLod), {},
         {true, U::ScaledOnly, true}, Up | RenderFlag::ScaledLOD},
        {"scaled level of detail needs levels", Projection::Perspective, none, {}, {true, U::ScaledOnly, true}, Up},
        {"high precision and eight samples", Projection::Perspective, none, {}, {true, U::ScaledOnly, false, true, 3},
         Up | RenderFlag::HighPrecisionColor | 3u << 30},
    };
    for (const Case& c : cases) {
        DrawData data;
        data.rdpTiles.resize(2);  // tiles of another call before this one's
        data.textureTiles.resize(2);
        DrawCall call;
        // A shade combiner reads no texture, so the texture-use flags appear just in the cases
        // that replace it.
        call.combine = {combiner(tessera_test::Shade).first, combiner(tessera_test::Shade).second};
        call.otherMode = {0, OneCycle};
        // Points past the two filler tiles. Code that counted tiles from 0 instead of tileStart
        // would read the fillers and give wrong clamp and sampler bits.
        call.tileStart = 2;
        call.tileCount = uint32_t(c.tiles.size());
        c.edit(call);
        for (size_t i = 0; i < c.tiles.size(); ++i) {
            data.rdpTiles.push_back(c.tiles[i]);
            // The two tile arrays run in parallel: the RDP tile and the texture tile of one slot
            // must have the same index, so one of each is added per step.
            TextureTile& tile = data.textureTiles.emplace_back();
            tile.used = 1;
            tile.noFastPath = i < c.noFastPath.size() ? c.noFastPath[i] : 0;
            tile.samplesFramebuffer = c.samplesFramebuffer;
            tile.fromTileCopy = c.fromTileCopy;
        }
        const DrawCallFlags result = renderFlags(call, c.kind, data, c.settings);
        EXPECT_EQ(result.flags, c.flags) << c.name << std::hex << " got 0x" << result.flags << " wanted 0x" << c.flags;
        EXPECT_EQ(result.blenderUnsupported, c.unsupportedBlender) << c.name;
        // Expected true for a tile that samples a framebuffer without a tile copy, and false once
        // fromTileCopy is set, since the copy then supplies the texels.
        EXPECT_EQ(result.readsFramebufferFromRAM, c.readsRAM) << c.name;
    }
}

// checkTextureTile both edits the tile it is given and returns what it found, so each case lists
// the fields wanted afterwards as well as the returned check.
TEST(TextureTileCheck, NarrowsTilesToWhatWasSampled) {
    struct Case {
        const char* name;
        TileDescriptor tile;
        FixedRect sampled;
        uint8_t fromTileCopy, noFastPath;
        uint16_t sampleWidth, sampleHeight;
        // After the check.
        uint8_t wantFromTileCopy, wantNoFastPath;
        uint16_t wantWidth, wantHeight;
        uint64_t wantHash;
        TileCheck check;
    };
    // Tile corners are in quarter texels: uls 40 is texel 10 and lrs 20 is texel 5, which puts
    // left past right. The vertical corners are fixed at texels 0 and 15, so the rows are never
    // reversed.
    auto tile = [](uint8_t cms, uint8_t masks, uint16_t uls, uint16_t lrs, uint8_t shifts = 0) {
        TileDescriptor d;
        d.siz = 2;
        d.line = 16;
        d.cms = cms, d.masks = masks, d.uls = uls, d.lrs = lrs, d.shifts = shifts;
        d.cmt = 2, d.ult = 0, d.lrt = 15 * 4;
        return d;
    };
    // Covers exactly the 32 by 16 copy that the loop gives each tile, so sampling up to column 31
    // stays inside it and sampling up to column 40 does not.
    const FixedRect inCopy = FixedRect::fromCoordinates(0, 0, 31, 15);
    // Reversed corners matter under clamping alone, so the same corners with wrapping report
    // nothing. Leaving the copy clears both fromTileCopy and the hash. A mask of 15 allows 1 << 15
    // = 0x8000 texels: sampling as far as 63 narrows the width to 63 and restores the fast path,
    // while 4000 remains too wide and is reported. In the far case a shift of 11 scales up by 32,
    // and 0x40000000 * 32 no longer fits 32 bits, so the width must stay at 0x8000 instead of
    // wrapping to a small value.
    const Case cases[] = {
        {"clamped left past right", tile(2, 5, 40, 20), inCopy, 0, 0, 1, 16, 0, 0, 1, 16, 7, {true, false, false}},
        {"wrapped left past right", tile(0, 5, 40, 20), inCopy, 0, 0, 32, 16, 0, 0, 32, 16, 7, {}},
        {"samples inside its copy", tile(2, 0, 0, 31 * 4), inCopy, 1, 1, 32, 16, 1, 0, 32, 16, 7, {}},
        {"samples past its copy", tile(0, 6, 0, 63 * 4), FixedRect::fromCoordinates(0, 0, 40, 15), 1, 0, 64, 16, 0, 0,
         64, 16, 0, {}},
        {"a wide mask narrowed to the sampled texels", tile(0, 15, 0, 0), FixedRect::fromCoordinates(0, 0, 63, 15), 0,
         1, 0x8000, 16, 0, 0, 63, 15, 7, {}},
        {"a wide mask sampled wide", tile(0, 15, 0, 0), FixedRect::fromCoordinates(0, 0, 4000, 15), 0, 1, 0x8000, 16,
         0, 1, 4000, 15, 7, {false, false, true}},
        {"far coordinates saturate", tile(0, 15, 0, 0, 11), FixedRect::fromCoordinates(0x40000000, 0, 0x40000000, 15),
         0, 1, 0x8000, 16, 0, 1, 0x8000, 15, 7, {false, false, true}},
        {"nothing sampled keeps the mask", tile(0, 15, 0, 0), FixedRect::makeEmpty(), 0, 1, 0x8000, 16, 0, 1, 0x8000,
         15, 7, {false, false, true}},
    };
    for (const Case& c : cases) {
        TextureTile t;
        t.used = 1;
        t.tile = c.tile;
        t.sampledBounds = c.sampled;
        t.fromTileCopy = c.fromTileCopy;
        t.noFastPath = c.noFastPath;
        t.sampleWidth = c.sampleWidth;
        t.sampleHeight = c.sampleHeight;
        t.tileCopyWidth = 32;
        t.tileCopyHeight = 16;
        // A non-zero start value, so that a cleared hash can be told from an untouched one.
        t.hash = 7;
        const TileCheck check = checkTextureTile(t);
        EXPECT_EQ(t.fromTileCopy, c.wantFromTileCopy) << c.name;
        EXPECT_EQ(t.noFastPath, c.wantNoFastPath) << c.name;
        EXPECT_EQ(t.sampleWidth, c.wantWidth) << c.name;
        EXPECT_EQ(t.sampleHeight, c.wantHeight) << c.name;
        EXPECT_EQ(t.hash, c.wantHash) << c.name;
        EXPECT_EQ(check.reversedClampS, c.check.reversedClampS) << c.name;
        EXPECT_EQ(check.reversedClampT, c.check.reversedClampT) << c.name;
        EXPECT_EQ(check.exceedsTMEM, c.check.exceedsTMEM) << c.name;
    }
}

// A state handing its workloads to a queue whose threads are not running, which takes three
// workloads before its ring is full.
struct SyncedState {
    // ram and interrupts are declared before state and so are ready when its constructor takes
    // their addresses. The 0x200000 bytes hold the colour image at 0x100000 and the depth image at
    // 0x140000 that addCall uses.
    SyncedState() : ram(0x200000), state(ram.data(), ram.size(), &interrupts, noInterruptCheck) {
        state.workloadQueue = &queue;
        state.setWorkload(&queue.writeWorkload());
        // The first slot has to be begun by hand; the tests begin no later slot themselves,
        // because fullSync moves the state on to one that is ready for use.
        queue.writeWorkload().begin(0);
        // The settings are handed over by address, so a test can change user, emulator or
        // enhancement after construction. A new pointer in the record, such as a shader cache,
        // needs another setup call.
        record.userConfig = &user;
        record.emulatorConfig = &emulator;
        record.enhancementConfig = &enhancement;
        state.setup(record);
    }

    // One call drawn into a projection of the current pair.
    DrawCall& addCall(uint32_t kind, uint32_t omL, uint32_t omH, uint32_t triangles = 2) {
        // A pair is made just when the workload has none, so a test that added its own pairs gets
        // the call in the last of them.
        Workload& w = *state.workload;
        if (w.fbPairCount == 0) w.addFramebufferPair(0x100000, 0, 2, 320, 0x140000);
        FramebufferPair& pair = w.fbPairs[w.fbPairCount - 1];
        // Consecutive calls of one kind share a projection and a change of kind opens the next.
        // Two perspective calls followed by a rectangle thus give projection 0 with two calls and
        // projection 1 with one.
        if (pair.projectionCount == 0 || pair.projections[pair.projectionCount - 1].kind != kind)
            pair.appendProjection(0, kind);
        DrawCall call;
        call.combine = {combiner(tessera_test::Shade).first, combiner(tessera_test::Shade).second};
        call.otherMode = {omL, omH};
        call.triangleCount = triangles;
        pair.addDrawCall(call);
        Projection& projection = pair.projections[pair.projectionCount - 1];
        // Refers to the call stored in the projection, not to the local one, so that callers can
        // still fill in tiles, matrices or colours before the sync.
        return projection.drawCalls[projection.drawCallCount - 1];
    }

    std::vector<uint8_t> ram;
    uint32_t interrupts = 0;
    WorkloadQueue queue;
    State state;
    StateSetup record;
    UserConfiguration user;
    EmulatorConfiguration emulator;
    EnhancementConfiguration enhancement;
};

// Gives each test its own state and queue through the base class. Tests that loop over cases build
// a SyncedState per case instead, so that counters and history do not carry over.
class FullSyncTest : public ::testing::Test, public SyncedState {};

TEST_F(FullSyncTest, FramesWithoutDrawCallsAreStillHandedOver) {
    // Kept because fullSync points state.workload at another slot; the handed one is reachable
    // afterwards just through this pointer or the queue's ring.
    Workload* first = state.workload;
    state.fullSync();
    EXPECT_EQ(first->workloadId, 1u);
    // No time was taken before the first synchronisation: its sample is empty, not the clock's age.
    EXPECT_EQ(state.displayListTimes.historyData()[0], 0.0);
    EXPECT_TRUE(state.displayListTimes.running());
    EXPECT_EQ(state.workload, &queue.writeWorkload());
    EXPECT_NE(state.workload, first);
    EXPECT_EQ(state.workloadIndexAtLastSync, 0u);
    // The picture on screen gives the workload its size; the extended rate was left unset and the
    // history has no steady rate yet.
    VI shown;
    shown.status = 2;
    shown.width = 320;
    // The horizontal span is 748 - 108 = 640, and a scale of 0x200, where 0x400 is one, makes that
    // 320 pixels. The vertical span, 511 - 37 = 474, is counted in half lines.
    shown.hStart = (108u << 16) | 748u;
    shown.vStart = (37u << 16) | 511u;
    shown.xScale = 0x200;
    shown.yScale = 0x400;
    state.viHistory.pushVI(shown, 320);
    // The sizes below are compared with what the picture itself reports, so it must be a visible
    // one; the later check against 0 keeps two empty sizes from passing as equal.
    ASSERT_TRUE(shown.visible());
    state.fullSync();
    EXPECT_EQ(queue.workloads[1].workloadId, 2u);
    EXPECT_EQ(queue.workloads[1].screenWidth, shown.screenSize().width);
    EXPECT_EQ(queue.workloads[1].screenHeight, shown.screenSize().height);
    EXPECT_NE(queue.workloads[1].screenHeight, 0u);
    EXPECT_EQ(queue.workloads[1].rate, 0u);
    // Index of the slot handed over last, not of the one now being written: 0 after the first sync
    // and 1 after the second, while the counters have reached 2.
    EXPECT_EQ(state.workloadIndexAtLastSync, 1u);
    EXPECT_EQ(state.workloadCounter, 2u);
    EXPECT_EQ(state.frameCounter, 2u);
    EXPECT_EQ(state.workload->startNumber, 1u);
    EXPECT_EQ(state.workload->fbPairCount, 0u);
}

TEST_F(FullSyncTest, EveryDrawCallButFillsRequestsItsRasterShader) {
    RasterShaderCache shaders(1, 1);
    record.rasterShaderCache = &shaders;
    state.setup(record);
    Workload* w = state.workload;
    addCall(Projection::Perspective, 0, OneCycle, 3);
    // The low other mode of 0x10 sets this call apart from the first one, so the two need separate
    // shader descriptions.
    addCall(Projection::Perspective, 0x10, OneCycle, 1);
    addCall(Projection::Rectangle, 0, FillCycle, 2);
    state.fullSync();

    const Projection& faces = w->fbPairs[0].projections[0];
    const Projection& rectangles = w->fbPairs[0].projections[1];
    // The fill call gets parameters like the others; what it does not get is a shader request.
    ASSERT_EQ(w->drawData.renderParams.size(), 3u);
    ASSERT_EQ(w->drawData.rdpParams.size(), 3u);
    EXPECT_EQ(faces.drawCalls[0].faceIndexStart, 0u);
    // Each triangle takes three indices, so the three triangles of the first call put the second
    // at 3 * 3 = 9. The rectangle is counted in vertexIndexStart, which the face calls do not
    // advance, and so it starts at 0.
    EXPECT_EQ(faces.drawCalls[1].faceIndexStart, 9u);
    EXPECT_EQ(rectangles.drawCalls[0].vertexIndexStart, 0u);
    EXPECT_EQ(w->drawData.renderParams[1].omL, 0x10u);
    EXPECT_EQ(w->drawData.renderParams[0].flags, uint32_t(RenderFlag::Upscale2D));

    // The two distinct descriptions were queued; the cache takes each description once, so asking
    // again for either queues nothing, while the fill call's description is still new to it.
    EXPECT_EQ(shaders.queuedCount(), 2u);
    shaders.submit(faces.drawCalls[0].renderParams);
    shaders.submit(faces.drawCalls[1].renderParams);
    EXPECT_EQ(shaders.queuedCount(), 2u);
    shaders.submit(rectangles.drawCalls[0].renderParams);
    EXPECT_EQ(shaders.queuedCount(), 3u);
}

TEST_F(FullSyncTest, TileAndBlenderWarningsOnlyInDeveloperMode) {
    // Both rounds run on the same state, each in its own workload, so w has to be fetched again.
    // The quiet round comes first, and the second must then find its own two messages and nothing
    // more.
    for (bool developer : {false, true}) {
        user.developerMode = developer;
        Workload* w = state.workload;
        DrawCall& call = addCall(Projection::Perspective, ForceBlend | blender(1, 0, 0, 1, 0, 0, 0, 0), OneCycle);
        call.tileStart = 0;
        call.tileCount = 1;
        // The call names tile 0, so both tile arrays need an entry there. Clamping with uls 40
        // past lrs 20 is the reversed case that draws a warning, and the call's blender is the
        // one-cycle form that renderFlags reports as unsupported.
        TextureTile& tile = w->drawData.textureTiles.emplace_back();
        w->drawData.rdpTiles.emplace_back();
        tile.used = 1;
        tile.tile.cms = 2;
        tile.tile.masks = 4;
        tile.tile.uls = 40;
        tile.tile.lrs = 20;
        state.fullSync();
        ASSERT_EQ(w->messages.size(), developer ? 2u : 0u);
        if (!developer) continue;
        EXPECT_EQ(w->messages[0].kind, 1);
        EXPECT_EQ(w->messages[0].values[0], 0u);
        // rfind with a start position of 0 can match just at the beginning, so this tests the
        // prefix and leaves the rest of the wording free.
        EXPECT_EQ(w->messages[0].text.rfind("Texture tile #0: The tile uses horizontal clamp", 0), 0u);
        EXPECT_EQ(w->messages[1].kind, 2);
        EXPECT_EQ(w->messages[1].values, (std::array<uint32_t, 3>{0, 0, 0}));
    }
}

// Runs two frames on one state: the first without presets, to show what a material takes from its
// call, and the second with a preset chain from draw call to material to lights.
TEST_F(FullSyncTest, MaterialsStartFromTheCallAndTakeMatchingPresets) {
    Workload* w = state.workload;
    addCall(Projection::Perspective, 0x20, OneCycle);            // updates depth without comparing
    addCall(Projection::Perspective, 0xC00, OneCycle);           // decal
    addCall(Projection::Rectangle, 0, OneCycle).maxModelMatrix = 1;  // no depth at all
    w->drawData.worldTransforms.push_back(float4x4::identity());
    w->drawData.worldTransforms.back()[3] = {10.0f, 20.0f, 30.0f, 1.0f};
    state.estimateSunLight = true;
    state.fullSync();
    EXPECT_EQ(w->fbPairs[0].projections[0].lightRecordCount, 1u) << "sun of the perspective projection";
    EXPECT_EQ(w->fbPairs[0].projections[1].lightRecordCount, 0u);
    state.estimateSunLight = false;
    // One material per call, in call order. The decal gets a bias of 0.02, and the call without
    // depth is left unlit by the scene: full self light and an empty light mask.
    ASSERT_EQ(w->drawData.materials.size(), 3u);
    EXPECT_EQ(w->drawData.materials[0].depthDecalBias, 0.0f);
    EXPECT_EQ(w->drawData.materials[0].lightGroupMaskBits, 0xFFFFFFFFu);
    EXPECT_EQ(w->drawData.materials[1].depthDecalBias, 0.02f);
    EXPECT_EQ(w->drawData.materials[1].depthOrderBias, 0.02f);
    EXPECT_EQ(w->drawData.materials[1].selfLight, (float3{0, 0, 0}));
    EXPECT_EQ(w->drawData.materials[2].selfLight, (float3{1, 1, 1}));
    EXPECT_EQ(w->drawData.materials[2].lightGroupMaskBits, 0u);

    // A draw-call preset that masks nothing matches every call: its material overrides two fields
    // and places a light.
    PresetDrawCall everyCall;
    everyCall.materialPresetName = "shiny";
    state.drawCallLibrary.presetMap["every call"] = everyCall;
    PresetMaterial shiny;
    shiny.description.specularExponent = 9.0f;
    shiny.description.selfLight = {0.5f, 0.5f, 0.5f};
    shiny.description.shadowRayBias = 4.0f;  // not enabled: stays
    // Two bits for the two fields that are to change. A value in the description without its bit
    // is ignored, which is why shadowRayBias is expected to remain 1 although the preset holds 4.
    shiny.description.enabledAttributes = 1u << 8 | 1u << 14;
    shiny.interpolationEnabled = false;
    // Presets refer to each other by name: the draw-call preset names the material, and the
    // material names the lights. Each name must match its key in the library's map or the chain
    // ends there.
    shiny.lightPresetName = "lamp";
    shiny.lightScale = 2.0f;
    shiny.lightPrimColorTint = 1.0f;
    state.materialLibrary.presetMap["shiny"] = shiny;
    PresetLights lamp;
    lamp.enabled = false;  // placed by presets only
    PresetLights::Light& light = lamp.lights["bulb"];
    light.enabled = true;
    light.description.position = {1.0f, 2.0f, 3.0f};
    light.description.diffuseColor = {1.0f, 1.0f, 1.0f};
    light.description.attenuationRadius = 5.0f;
    state.lightsLibrary.presetMap["lamp"] = lamp;
    // The library has already served one fullSync and its map has changed since, so results cached
    // from the earlier lookup have to go before the next frame.
    state.drawCallLibrary.clearCaches();  // as the preset editors do after a change

    w = state.workload;
    DrawCall& lit = addCall(Projection::Perspective, 0x30, OneCycle);
    lit.maxModelMatrix = 1;
    lit.rdpParams.primColor = {0.5f, 0.25f, 1.0f, 1.0f};
    w->drawData.worldTransforms.push_back(float4x4::identity());
    w->drawData.worldTransforms.back()[3] = {10.0f, 20.0f, 30.0f, 1.0f};
    state.fullSync();
    ASSERT_EQ(w->drawData.materials.size(), 1u);
    EXPECT_EQ(w->drawData.materials[0].specularExponent, 9.0f);
    EXPECT_EQ(w->drawData.materials[0].selfLight, (float3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(w->drawData.materials[0].shadowRayBias, 1.0f);
    EXPECT_EQ(w->fbPairs[0].projections[0].drawCalls[0].interpolationEnabled, 0);
    ASSERT_EQ(w->presetLights.size(), 1u);
    // The light is scaled and then moved by the call's transform: 1 * 2 + 10 = 12, 2 * 2 + 20 = 24
    // and 3 * 2 + 30 = 36. The radius is scaled too, 5 * 2 = 10. At a tint of 1 the white light
    // takes the primitive colour in full.
    EXPECT_EQ(w->presetLights[0].position, (float3{12.0f, 24.0f, 36.0f}));
    EXPECT_EQ(w->presetLights[0].diffuseColor, (float3{0.5f, 0.25f, 1.0f}));
    EXPECT_EQ(w->presetLights[0].attenuationRadius, 10.0f);
}

// A 320-pixel 16-bit picture of the image at `address`, whose origin points one line in.
VI picture(uint32_t address) {
    VI vi;
    vi.status = 2;
    // One line is 320 pixels of 2 bytes, which gives the 640 bytes of offset. The address of the
    // image must therefore be recovered from the origin before it can be matched with a
    // framebuffer pair.
    vi.origin = address + 640;
    vi.width = 320;
    vi.hStart = (108u << 16) | 748u;
    return vi;
}

TEST(FullSync, PresentsEarlyTheLastPictureTheFrameDrew) {
    constexpr uint32_t Shown = 0x100000, Other = 0x180000;
    // A rectangle blending the blend colour over the image: a fade, not a picture of its own.
    constexpr uint32_t FadeOver = ForceBlend | 0x0C840000;
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> pairs;  // colour address, other mode low of its one call
        bool ramView = false;
        EnhancementConfiguration::PresentationMode mode = EnhancementConfiguration::PresentationMode::PresentEarly;
        bool presented;
    };
    using Mode = EnhancementConfiguration::PresentationMode;
    // The history holds 0x300000 and then Shown, so just a frame that draws Shown can match its
    // latest picture. A fade as the last call on Shown stops the early present, while a fade on
    // Other leaves Shown eligible. The remaining cases turn off one condition each: the view, the
    // mode or the address.
    const Case cases[] = {
        {"the last shown image before another one", {{Shown, 0}, {Other, 0}}, false, Mode::PresentEarly, true},
        {"a fade over the shown image ends its address", {{Shown, 0}, {Shown, FadeOver}}, false, Mode::PresentEarly,
         false},
        {"a fade over another image", {{Shown, 0}, {Other, FadeOver}}, false, Mode::PresentEarly, true},
        {"the RAM view shows RDRAM instead", {{Shown, 0}}, true, Mode::PresentEarly, false},
        {"presenting at the interrupts", {{Shown, 0}}, false, Mode::SkipBuffering, false},
        {"no image of the history", {{Other, 0}}, false, Mode::PresentEarly, false},
    };
    for (const Case& c : cases) {
        SyncedState s;
        PresentQueue presents;
        presents.ramView = c.ramView;
        s.state.presentQueue = &presents;
        s.enhancement.presentationMode = c.mode;
        std::vector<VI> shown;
        uint64_t workloadAtPresent = 0;
        // Set before the sync, which is what calls it. Besides the picture it records the workload
        // counter at that moment: 1 means that the frame had already been handed over, and a call
        // made too early would record 0.
        s.state.presentEarly = [&](const VI& vi) {
            shown.push_back(vi);
            workloadAtPresent = s.state.workloadCounter;
        };
        s.state.viHistory.pushVI(picture(0x300000), 320);
        s.state.viHistory.pushVI(picture(Shown), 320);
        for (const auto& [address, low] : c.pairs) {
            // Added by hand so that two entries with the same address still make two pairs;
            // addCall then draws into the one added last.
            s.state.workload->addFramebufferPair(address, 0, 2, 320, 0);
            s.addCall(Projection::Rectangle, low, OneCycle);
        }
        s.state.fullSync();
        // Stops the test on a wrong count, so that shown[0] is not read from an empty list.
        ASSERT_EQ(shown.size(), c.presented ? 1u : 0u) << c.name;
        if (!c.presented) continue;
        EXPECT_EQ(shown[0], picture(Shown)) << c.name;
        EXPECT_EQ(workloadAtPresent, 1u) << c.name << ": after the hand-over";
    }
}

TEST(FullSync, ExtendedOverridesLastUntilTheEndOfTheirFrame) {
    struct Case {
        const char* name;
        std::function<void(State&)> set;
        // Whether the value is in force: stamped on the handed workload, or in the state itself.
        bool stamped;
        std::function<bool(const State&, const Workload&)> inForce;
    };
    // Frame offsets are signed 16-bit values in quarters: 40 becomes 10, and 0xFFF8 is -8 and
    // becomes -2. With extended RDRAM on, 0x81000000 keeps its offset of 0x1000000, and flag 3 is
    // the bit 1 << 3 = 8.
    const Case cases[] = {
        {"refresh rate", [](State& s) { s.setRefreshRate(50); }, true,
         [](const State&, const Workload& w) { return w.rate == 50; }},
        {"dither strength", [](State& s) { s.setDitherNoiseStrength(0.25f); }, true,
         [](const State&, const Workload& w) { return w.renderFactor == 0.25f; }},
        {"frame offset", [](State& s) { s.setFrameOffset(40, 0xFFF8); }, true,
         [](const State&, const Workload& w) { return w.frameOffset[0] == 10.0f && w.frameOffset[1] == -2.0f; }},
        {"render to RAM off", [](State& s) { s.setRenderToRAM(0); }, false,
         [](const State& s, const Workload&) { return s.renderToRAMOverride == 0; }},
        {"extended RDRAM", [](State& s) { s.setExtendedRDRAM(true); }, false,
         [](const State& s, const Workload&) { return s.rdp->convertAddress(0x81000000) == 0x1000000; }},
        {"extended opcode", [](State& s) { s.setExtendedOpcode(0x33); }, false,
         [](const State& s, const Workload&) { return s.extendedOpcode == 0x33; }},
        {"enhancement flags", [](State& s) { s.rdp->setEnhancementFlag3(1); }, false,
         [](const State& s, const Workload&) { return s.rdp->enhancementFlags == 8; }},
    };
    for (const Case& c : cases) {
        SyncedState s;
        c.set(s.state);
        Workload* setting = s.state.workload;
        // An override held in the state is gone once the sync returns, so it must be seen before
        // the sync. A stamped one reaches the workload during the sync and is checked on the
        // handed slot afterwards.
        if (!c.stamped) {
            EXPECT_TRUE(c.inForce(s.state, *setting)) << c.name;
        }
        s.state.fullSync();
        EXPECT_EQ(setting->workloadId, 1u) << c.name;
        if (c.stamped) {
            EXPECT_TRUE(c.inForce(s.state, *setting)) << c.name;
        }
        Workload* next = s.state.workload;
        if (!c.stamped) {
            EXPECT_FALSE(c.inForce(s.state, *next)) << c.name;
        }
        // The next frame sets nothing itself. A stamped value can be shown to be absent just after
        // this second sync, because stamping the frame is part of handing it over.
        s.state.fullSync();
        EXPECT_FALSE(c.inForce(s.state, *next)) << c.name;
    }
}

} // namespace
