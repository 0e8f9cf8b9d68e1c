/*
 * Drives the RDP through a State over 4 MiB of emulated memory and checks what drawing and loading
 * commands leave behind. Image, scissor and other-mode commands set up state; rectangles and raw
 * triangles then append vertices to the workload's draw data and widen the framebuffer pair they
 * fall in. A flush closes the open draw call, and ending the pair stamps it and passes what it
 * drew to the framebuffer manager, which later loads are checked against. Tests that end a pair by
 * hand after drawing therefore flush first.
 */
#include "tessera/state/state.hpp"

#include <gtest/gtest.h>

#include <xxhash.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Tessera;

void noInterruptCheck() {}

// The cycle types go into the high other-mode word, in bits 20 and 21, while DepthUpdate is a bit
// of the low word.
constexpr uint32_t OneCycle = 0, CopyCycle = 0x200000, FillCycle = 0x300000;
constexpr uint32_t DepthUpdate = 0x20;

// Starts with a 320-pixel, 16-bit colour image at 0x100000 and a depth image at 0x200000. A row
// takes 640 bytes, so 240 rows end at 0x125800, well before the depth image.
class RdpDrawingTest : public ::testing::Test {
public:
    RdpDrawingTest() : ram(0x400000), state(ram.data(), ram.size(), &interrupts, noInterruptCheck) {
        workload.reset();
        state.setWorkload(&workload);
        rdp().setColorImage(0, 2, 320, 0x100000);
        rdp().setDepthImage(0x200000);
    }

    RDP& rdp() { return *state.rdp; }
    const FramebufferPair& pair(size_t i) { return workload.fbPairs[i]; }
    // The texture coordinates of the last rectangle's first and fourth corners.
    std::vector<float> rectCoordinates() {
        // A rectangle is two triangles, so six vertices of two floats, and base + 6 is its fourth
        // vertex. Draw a rectangle before calling this: with fewer than 12 values the unsigned
        // subtraction wraps.
        const std::vector<float>& tc = workload.drawData.triTexcoords;
        const size_t base = tc.size() - 12;
        return {tc[base], tc[base + 1], tc[base + 6], tc[base + 7]};
    }
    // Coordinates are quarter pixels and fill mode includes the last pixel, so fill(0, 0, 40, 40)
    // draws rows and columns 0 to 10. The fill cycle type stays set afterwards.
    void fill(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, uint32_t l = 0) {
        rdp().setOtherMode(FillCycle, l);
        rdp().fillRect(ulx, uly, lrx, lry);
    }

    // The declaration order matters: state is constructed from ram's storage and the address of
    // interrupts, so both must exist before it and outlive it. Tests may write bytes into ram, but
    // resizing it would leave state with a stale pointer.
    std::vector<uint8_t> ram;
    uint32_t interrupts = 0;
    Workload workload;
    State state;
};

TEST_F(RdpDrawingTest, RectanglesStepTheirTextureCoordinates) {
    struct Case {
        const char* name;
        uint32_t cycle;
        bool textured, flip, fixLR;
        int32_t ulx, uly, lrx, lry;
        int16_t s, t, dsdx, dtdy;
        std::vector<int32_t> pixels;  // left, top, right, bottom, each rounded up
        std::vector<float> coordinates;
    };
    // Steps have 10 fraction bits and s and t have 5, so 1024 is one texel and s = 64 starts at
    // texel 2. Copy mode divides dsdx by four: 4 * 1024 over 16 pixels spans 16 texels. A top of 2
    // quarter pixels rounds up to row 1, so t begins one step in, at 1, and reaches 9 after eight
    // rows. Flip lets s run down the 20 rows and t across the 10 columns.
    const Case cases[] = {
        {"fill mode includes the last pixel", FillCycle, false, false, false, 0, 0, 319 * 4, 239 * 4, 0, 0, 0, 0,
         {0, 0, 320, 240}, {0, 0, 0, 0}},
        {"one cycle excludes it", OneCycle, false, false, false, 0, 0, 319 * 4, 239 * 4, 0, 0, 0, 0, {0, 0, 319, 239},
         {0, 0, 0, 0}},
        {"copy mode steps one texel a pixel", CopyCycle, true, false, false, 0, 0, 15 * 4, 7 * 4, 0, 0, 4 * 1024, 1024,
         {0, 0, 16, 8}, {0, 0, 16, 8}},
        {"a fractional top starts a step later", OneCycle, true, false, false, 0, 2, 16 * 4, 8 * 4 + 2, 64, 0, 1024,
         1024, {0, 1, 16, 9}, {2, 1, 18, 9}},
        {"flip exchanges the spans", OneCycle, true, true, false, 0, 0, 10 * 4, 20 * 4, 0, 0, 1024, 1024,
         {0, 0, 10, 20}, {0, 0, 20, 10}},
        {"3 short of the scissor reaches it", OneCycle, false, false, true, 0, 0, 100 * 4 - 3, 50 * 4, 0, 0, 0, 0,
         {0, 0, 100, 50}, {0, 0, 0, 0}},
        {"5 short of the scissor does not", OneCycle, false, false, true, 0, 0, 100 * 4 - 5, 50 * 4, 0, 0, 0, 0,
         {0, 0, 99, 50}, {0, 0, 0, 0}},
        {"fix off", OneCycle, false, false, false, 0, 0, 100 * 4 - 3, 50 * 4, 0, 0, 0, 0, {0, 0, 100, 50}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.fixRectLR = c.fixLR;
        // The rows about the scissor fix need its right edge at pixel 100; rectangles that reach
        // past that get the wider scissor below.
        rdp().setScissor(0, 0, 0, 100 * 4, 240 * 4);
        if (c.pixels[2] > 100) rdp().setScissor(0, 0, 0, 320 * 4, 240 * 4);
        rdp().setOtherMode(c.cycle, 0);
        if (c.textured) rdp().texRect(c.ulx, c.uly, c.lrx, c.lry, 1, c.s, c.t, c.dsdx, c.dtdy, c.flip);
        else rdp().fillRect(c.ulx, c.uly, c.lrx, c.lry);
        const FixedRect& rect = state.drawCall.rect;
        EXPECT_EQ((std::vector<int32_t>{rect.left(1), rect.top(1), rect.right(1), rect.bottom(1)}), c.pixels);
        // The rounded edge cannot tell whether the fix ran, as 397 quarter pixels round up to 100
        // anyway. The raw coordinate shows that it was left alone.
        if (c.name == std::string("fix off")) {
            EXPECT_EQ(rect.lrx, 100 * 4 - 3);
        }
        EXPECT_EQ(rectCoordinates(), c.coordinates);
        EXPECT_EQ(state.drawCall.triangleCount, 2u);
        if (c.textured) {
            EXPECT_EQ(state.drawCall.textureTile, 1);
            EXPECT_EQ(state.drawCall.textureLevels, 1);
        }
        // Closes the draw call so that the next case counts its two triangles from zero and adds
        // one to the projection's drawCallCount.
        state.flush();
    }
    // Every rectangle started a draw call of its own in one rectangle projection.
    ASSERT_EQ(workload.fbPairCount, 1u);
    // Changes of cycle type, scissor and texturing split draw calls but neither the projection nor
    // the pair.
    ASSERT_EQ(pair(0).projectionCount, 1u);
    EXPECT_EQ(pair(0).projections[0].kind, uint32_t(Projection::Rectangle));
    EXPECT_EQ(pair(0).projections[0].drawCallCount, std::size(cases));
    EXPECT_EQ(workload.drawData.triPositions.size(), std::size(cases) * 6 * 4);
}

// The reasons seen here are 1 for a load from drawn colour rows, 2 for one from drawn depth rows,
// 3 for a new colour image and 4 for a new depth image alone. An image change takes effect at the
// next draw, which is why two changes in a row leave no empty pair between them, whereas a load
// ends the pair at once.
TEST_F(RdpDrawingTest, PairsEndForTheirReasons) {
    struct Case {
        const char* name;
        void (*steps)(RdpDrawingTest&);
        std::vector<uint32_t> reasons;  // of every pair; 0 while open
        std::vector<uint32_t> colorAddresses;
    };
    const Case cases[] = {
        {"a new colour image", [](RdpDrawingTest& t) {
             t.fill(0, 0, 40, 40);
             t.rdp().setColorImage(0, 2, 320, 0x180000);
             t.fill(0, 0, 40, 40);
         }, {3, 0}, {0x100000, 0x180000}},
        {"two image changes give one pair", [](RdpDrawingTest& t) {
             t.fill(0, 0, 40, 40);
             t.rdp().setColorImage(0, 2, 320, 0x180000);
             t.rdp().setColorImage(0, 2, 320, 0x1C0000);
             t.fill(0, 0, 40, 40);
         }, {3, 0}, {0x100000, 0x1C0000}},
        {"only the depth image changed", [](RdpDrawingTest& t) {
             t.fill(0, 0, 40, 40);
             t.rdp().setDepthImage(0x240000);
             t.fill(0, 0, 40, 40);
         }, {4, 0}, {0x100000, 0x100000}},
        {"a load from the drawn rows", [](RdpDrawingTest& t) {
             t.fill(0, 0, 40, 40);
             // Row 5 lies within the drawn rows 0 to 10. The load reads 64 texels of two bytes,
             // 128 bytes in all, and the fill after it has to open a second pair on the same
             // image.
             t.rdp().setTextureImage(0, 2, 320, 0x100000 + 640 * 5);
             t.rdp().tiles[0].siz = 2;
             t.rdp().loadBlock(0, 0, 0, 63, 0);
             t.fill(0, 0, 40, 40);
         }, {1, 0}, {0x100000, 0x100000}},
        {"a load below the drawn rows", [](RdpDrawingTest& t) {
             t.fill(0, 0, 40, 40);
             // Row 20 is past the last drawn row, 10, so the pair stays open although the load
             // reads the same image.
             t.rdp().setTextureImage(0, 2, 320, 0x100000 + 640 * 20);
             t.rdp().tiles[0].siz = 2;
             t.rdp().loadBlock(0, 0, 0, 63, 0);
         }, {0}, {0x100000}},
        {"a load from a depth image no colour was drawn with", [](RdpDrawingTest& t) {
             // The load comes before anything is drawn, so there is no pair for it to end, even
             // with depth update on.
             t.rdp().setOtherMode(OneCycle, DepthUpdate);
             t.rdp().setTextureImage(0, 2, 320, 0x200000);
             t.rdp().tiles[0].siz = 2;
             t.rdp().loadBlock(0, 0, 0, 63, 0);
             t.fill(0, 0, 40, 40, DepthUpdate);
         }, {0}, {0x100000}},
        {"a load from the drawn depth rows", [](RdpDrawingTest& t) {
             t.rdp().setScissor(0, 0, 0, 320 * 4, 240 * 4);
             t.fill(0, 0, 40, 40, DepthUpdate);
             t.state.flush();
             // Depth rows are 640 bytes as well, so this is row 5 of the depth image. Nothing is
             // drawn afterwards, hence a single pair that has ended.
             t.rdp().setTextureImage(0, 2, 320, 0x200000 + 640 * 5);
             t.rdp().tiles[0].siz = 2;
             t.rdp().loadBlock(0, 0, 0, 63, 0);
         }, {2}, {0x100000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is built once for the whole table, so the workload, images and scissor that
        // the previous steps changed are put back here.
        workload.reset();
        state.rdp->reset();
        state.rdp->colorImage = {0x100000, 0, 2, 320};
        state.rdp->depthImageAddress = 0x200000;
        state.rdp->setScissor(0, 0, 0, 320 * 4, 240 * 4);
        c.steps(*this);
        std::vector<uint32_t> reasons, addresses;
        for (uint32_t i = 0; i < workload.fbPairCount; i++) {
            reasons.push_back(pair(i).flushReason);
            addresses.push_back(pair(i).colorAddress);
        }
        EXPECT_EQ(reasons, c.reasons);
        EXPECT_EQ(addresses, c.colorAddresses);
    }
}

TEST_F(RdpDrawingTest, EndedPairsUpdateTheFramebufferRecords) {
    state.displayListAddress = 0x8000;
    state.displayListCounter = 9;
    rdp().setScissor(0, 0, 0, 320 * 4, 240 * 4);

    // A depth clear: a fill-only pair whose colour image is the next pair's depth image.
    rdp().setColorImage(0, 2, 320, 0x200000);
    // Fill mode covers all 240 rows. The colour address equals the depth address the fixture set,
    // and the next pair uses that address for depth, which is what earns this pair its
    // ColorIsDepthFlag.
    fill(0, 0, 319 * 4, 239 * 4);
    rdp().setColorImage(0, 2, 320, 0x100000);
    rdp().setOtherMode(OneCycle, DepthUpdate);
    rdp().fillRect(0, 0, 40 * 4, 30 * 4);
    state.flush();
    state.endFramebufferPair(5);
    // The reason stays 5 and the ended count stays 2, so ending a pair twice must not overwrite
    // its stamp.
    state.endFramebufferPair(1);  // already ended: nothing changes
    ASSERT_EQ(workload.fbPairCount, 2u);
    EXPECT_EQ(workload.endedPairCount, 2u);
    EXPECT_EQ(pair(0).flags & FramebufferPair::ColorIsDepthFlag, 1u);
    EXPECT_EQ(pair(1).flushReason, 5u);
    EXPECT_EQ(pair(1).displayListAddress, 0x8000u);
    EXPECT_EQ(pair(1).displayListCounter, 9u);
    const Framebuffer* color = state.framebufferManager.find(0x100000);
    ASSERT_NE(color, nullptr);
    // One-cycle mode leaves out the bottom edge, so the pair drew rows 0 to 29 and the record
    // spans 30 full strides, although the rectangle is just 40 pixels wide.
    EXPECT_EQ(color->ramSize, 640u * 30);
    // The cleared image was drawn with format 0, but its record ends up with format 5 once the
    // second pair has used it for depth.
    EXPECT_EQ(state.framebufferManager.find(0x200000)->format, 5);
    EXPECT_TRUE(rdp().colorImageChanged);

    // A pair one row high counts only the columns it drew.
    rdp().setColorImage(0, 2, 320, 0x300000);
    rdp().setOtherMode(OneCycle, 0);
    rdp().fillRect(0, 0, 10 * 4, 1 * 4);
    state.flush();
    state.endFramebufferPair(5);
    // Ten columns of two bytes, not the 640 bytes of a full stride.
    EXPECT_EQ(state.framebufferManager.find(0x300000)->ramSize, 20u);

    // A pair that drew nothing takes its stamp and pending operations but leaves the manager alone.
    state.pendingDiscardedFramebuffers = {0x123456};
    rdp().setColorImage(0, 2, 320, 0x380000);
    // Adds the pair directly, without a drawing command, so its drawn area is still empty when it
    // ends.
    workload.addFramebufferPair(0x380000, 0, 2, 320, 0);
    state.endFramebufferPair(3);
    EXPECT_EQ(workload.fbPairs[workload.fbPairCount - 1].discardedFramebuffers, std::vector<uint32_t>{0x123456});
    EXPECT_TRUE(state.pendingDiscardedFramebuffers.empty());
    EXPECT_EQ(state.framebufferManager.find(0x380000), nullptr);
}

TEST_F(RdpDrawingTest, RawTrianglesWidenTheDrawnAreaUnlessNotANumber) {
    rdp().setScissor(0, 0, 0, 320 * 4, 240 * 4);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float4 positions[6] = {{10, 20, 0, 1}, {30.5f, 20, 0, 1}, {10, 40, 0, 1},
                                 {nan, nan, 0, 1}, {inf, 5, 0, 1}, {5, nan, 0, 1}};
    const float2 texcoords[6] = {};
    const float4 colors[6] = {};
    rdp().drawRawTriangles(1, positions, texcoords, colors, 2, 0);
    // Edges are quarter pixels with the right and bottom raised to whole pixels: 30.5 becomes 31,
    // so 124, while 10, 20 and 40 become 40, 80 and 160.
    EXPECT_EQ(pair(0).drawRect, FixedRect::fromCoordinates(40, 80, 124, 160));
    EXPECT_EQ(state.drawCall.triangleCount, 1u);
    EXPECT_EQ(state.drawCall.textureTile, 2);
    // Infinite and NaN positions are bounded by the scissor; NaN widens nothing.
    rdp().drawRawTriangles(1, positions + 3, texcoords, colors, 2, 0);
    // The finite 5s move the left and top to 20, infinity takes the right to the scissor's 1280,
    // and the bottom keeps the first triangle's 160. With no flush in between, both triangles
    // share a draw call.
    EXPECT_EQ(pair(0).drawRect, FixedRect::fromCoordinates(20, 20, 320 * 4, 160));
    EXPECT_EQ(state.drawCall.triangleCount, 2u);
    EXPECT_EQ(workload.drawData.triPositions.size(), 6u * 4);
    EXPECT_EQ(pair(0).projections[0].kind, uint32_t(Projection::Triangle));
}

// Every tile of the draw call widens to the texels its coordinates touch: each coordinate truncated
// for the upper-left corner and raised to a whole texel for the lower-right, saturated to 32 bits,
// a NaN widening nothing. A tile outside the call keeps its bounds.
TEST_F(RdpDrawingTest, TileBoundsWidenToTheSampledTexels) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::vector<float2> coordinates;
        FixedRect bounds;
    };
    // Truncation goes toward zero, so -0.5 gives 0 and -7.75 gives -7, not -8. A column of NaN
    // alone keeps the empty bounds, INT32_MAX to INT32_MIN. 2147483520 is the largest float below
    // 2^31 and converts exactly; 2^31 itself saturates to INT32_MAX. A tiny 1e-30 still raises the
    // lower-right to 1.
    const Case cases[] = {
        {{{-0.5f, 2.25f}, {3.0f, -7.75f}}, FixedRect::fromCoordinates(0, -7, 3, 3)},
        {{{-2.5f, 0.1f}, {-1.0f, 7.0f}, {-2.0f, 6.9f}}, FixedRect::fromCoordinates(-2, 0, -1, 7)},
        {{{1.5f, 1.5f}, {nan, nan}}, FixedRect::fromCoordinates(1, 1, 2, 2)},
        {{{nan, 4.0f}}, FixedRect::fromCoordinates(INT32_MAX, 4, INT32_MIN, 4)},
        {{{2147483520.0f, -2147483520.0f}}, FixedRect::fromCoordinates(2147483520, -2147483520, 2147483520, -2147483520)},
        {{{3e9f, -3e9f}}, FixedRect::fromCoordinates(INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN)},
        {{{-2147483648.0f, 2147483648.0f}}, FixedRect::fromCoordinates(INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX)},
        {{{inf, -inf}, {0.25f, 0.75f}}, FixedRect::fromCoordinates(0, INT32_MIN, INT32_MAX, 1)},
        {{{1e-30f, -1e-30f}}, FixedRect::fromCoordinates(0, 0, 1, 0)},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Fresh tiles start with empty bounds, so nothing carries over between cases. The call
        // covers tiles 1 and 2, and tile 0 shows that its neighbours are left out.
        workload.drawData.textureTiles.assign(3, TextureTile{});
        state.drawCall.tileStart = 1;
        state.drawCall.tileCount = 2;
        rdp().extendTileBounds(cases[i].coordinates);
        for (uint32_t t = 1; t < 3; ++t) EXPECT_EQ(workload.drawData.textureTiles[t].sampledBounds, cases[i].bounds) << i;
        EXPECT_EQ(workload.drawData.textureTiles[0].sampledBounds, FixedRect::makeEmpty()) << i;
    }
}

} // namespace

namespace {

// A texture cache reduced to the hashes it holds.
class HeldHashes final : public Tessera::TextureService {
public:
    bool hasTexture(uint64_t hash) override { return held.count(hash) != 0; }
    // Requests are dropped, so a hash counts as held only once a test puts it in the set.
    void requestTexture(uint64_t, uint64_t, uint32_t, uint32_t) override {}
    bool evictedHashes(uint64_t, std::vector<uint64_t>&) override { return false; }
    std::set<uint64_t> held;
};

TEST_F(RdpDrawingTest, TileImagesHashWithTheirKey) {
    using namespace Tessera;
    for (size_t i = 0; i < 0x4000; i++) ram[0x20000 + i] = uint8_t(i * 7 + 3);
    rdp().setTextureImage(0, 2, 64, 0x20000);
    rdp().tiles[7].siz = 2;
    const TileImageKey key{2, 0, 0x1234, 0x0007};
    // 16 texels by 8 rows of a 64-texel image: seven strides, then four words of the last row.
    std::vector<uint8_t> expected(ram.begin() + 0x20000 + 128 * 2 + 8, ram.begin() + 0x20000 + 128 * 2 + 8 + 128 * 7 + 32);
    // The key follows the image bytes with its 16-bit fields low byte first: 0x1234 adds 0x34,
    // 0x12. The image part starts at row 2, texel 4, and keeps the bytes between rows, so texels
    // beside the tile affect the hash too.
    expected.insert(expected.end(), {2, 0, 0x34, 0x12, 0x07, 0x00});
    uint64_t hash = 0;
    HeldHashes textures;
    state.setTextureService(&textures);
    // The result says whether the service holds the texture; the hash is written in either case,
    // which lets the second call find it.
    EXPECT_FALSE(rdp().hashTileImage(7, 4 * 4, 2 * 4, 19 * 4, 9 * 4, key, hash));
    EXPECT_EQ(hash, XXH3_64bits(expected.data(), expected.size()));
    textures.held = {hash};
    EXPECT_TRUE(rdp().hashTileImage(7, 4 * 4, 2 * 4, 19 * 4, 9 * 4, key, hash));
    // The service is local to this test and state outlives it, so it is detached before it goes
    // out of scope.
    state.setTextureService(nullptr);
}

TEST_F(RdpDrawingTest, LoadsFromDrawnFramebuffersBecomeTileCopies) {
    using namespace Tessera;
    rdp().setScissor(0, 0, 0, 320 * 4, 240 * 4);
    // Draws rows 0 to 99. The pair must be flushed and ended before the manager has a record that
    // a load can match.
    fill(0, 0, 319 * 4, 99 * 4);
    state.flush();
    state.endFramebufferPair(5);
    // Texels from rows 10-17 of the image just drawn.
    rdp().setColorImage(0, 2, 320, 0x180000);
    rdp().setTextureImage(0, 2, 320, 0x100000);
    rdp().setTile(0, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(rdp().checkFramebufferTile(0, 0, 10 * 4, 31 * 4, 17 * 4));
    EXPECT_FALSE(rdp().checkFramebufferTile(0, 0, 200 * 4, 31 * 4, 207 * 4));  // below the drawn rows
    // With GPU copies off, the request that matched above has to be refused.
    state.copyWithGPU = false;
    EXPECT_FALSE(rdp().checkFramebufferTile(0, 0, 10 * 4, 31 * 4, 17 * 4));
    state.copyWithGPU = true;

    rdp().loadTile(0, 0, 10 * 4, 31 * 4, 17 * 4);
    ASSERT_EQ(state.pendingFramebufferOperations.size(), 1u);
    ASSERT_FALSE(state.framebufferManager.tmemRegions.empty());
    EXPECT_NE(state.framebufferManager.tmemRegions[0].tileCopyId, 0u);
    // The end is in 64-bit words and exclusive: seven lines of 8 words, then the last row's 32
    // texels of two bytes, another 8 words, make 64.
    EXPECT_EQ(state.framebufferManager.tmemRegions[0].end, 8u * 7 + 8);
}

TEST_F(RdpDrawingTest, RamCheckRunsOncePerPendingRequest) {
    using namespace Tessera;
    Framebuffer& framebuffer = state.framebufferManager.get(0x1000, 2, 16, 2);
    // No pair has drawn here, so the size that the check compares is set by hand.
    framebuffer.ramSize = 64;
    state.framebufferManager.get(0x2000, 2, 16, 2);
    state.pendingDiscardedFramebuffers = {0x2000};
    ASSERT_TRUE(state.ramCheckPending);
    // One check does three things: it clears the request, records a change for 0x1000 and drops
    // the discarded 0x2000 from the manager.
    state.checkFramebufferRAM();
    EXPECT_FALSE(state.ramCheckPending);
    ASSERT_NE(workload.fbChanges.lookup(0x1000, 0), nullptr);
    EXPECT_EQ(state.framebufferManager.find(0x2000), nullptr);
    // Emptying the changes lets the second call prove itself: with no request pending it must not
    // record 0x1000 again.
    workload.fbChanges.clear();
    state.checkFramebufferRAM();
    EXPECT_EQ(workload.fbChanges.lookup(0x1000, 0), nullptr);
}

} // namespace
