/*
 * Checks the manager's framebuffer records and the tile copies built on them. A load from an
 * address range inside a framebuffer becomes a TileRegion, a rectangle in pixels, and
 * detectTileCopy ties it to a copy id, queues the creation and marks the TMEM words it filled. A
 * later draw asks findTileCopyForTile which copy lies under its words and whether they came from a
 * framebuffer. Pair numbers order the draws and decide whether a copy is still current, while
 * endFrame ages copies until they are retired.
 */
#include "tessera/framebuffer/framebuffer_manager.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace Tessera;

constexpr uint32_t Base = 0x100000;
constexpr uint64_t Row = 640;  // 320 16-bit pixels

TEST(FramebufferManagerRecords, GetKeepsTheFramesLargestHeightUntilTheShapeChanges) {
    struct Step {
        uint8_t siz;
        uint32_t width, height;
        uint32_t expectedHeight;
        bool widthChanged, sizChanged;
    };
    // The steps share one manager, so each builds on the state left by the last. Height 120 after
    // 240 keeps 240 and 260 raises it, but a new width or pixel size starts over with the height
    // given. The first get counts as a change of both.
    const Step steps[] = {
        {2, 320, 240, 240, true, true},  {2, 320, 120, 240, false, false}, {2, 320, 260, 260, false, false},
        {2, 640, 100, 100, true, false}, {3, 640, 50, 50, false, true},    {3, 640, 80, 80, false, false},
    };
    FramebufferManager manager;
    for (const Step& step : steps) {
        Framebuffer& framebuffer = manager.get(Base, step.siz, step.width, step.height);
        EXPECT_EQ(framebuffer.height, step.expectedHeight) << step.width << "x" << step.height;
        EXPECT_EQ(framebuffer.widthChanged, step.widthChanged) << step.width << "x" << step.height;
        EXPECT_EQ(framebuffer.sizChanged, step.sizChanged) << step.width << "x" << step.height;
        // The end follows the kept height, not the requested one: step two asks for 120 rows but
        // ends 640 * 240 bytes after Base.
        EXPECT_EQ(framebuffer.addressEnd, Base + uint64_t(framebuffer.rowBytes(step.width)) * step.expectedHeight);
    }
    EXPECT_EQ(manager.framebuffers.size(), 1u);
    // Forgets the kept heights, so the next get takes 10 although 80 was in force.
    manager.resetFrameHeights();
    EXPECT_EQ(manager.get(Base, 3, 640, 10).height, 10u);
}

TEST(FramebufferManagerRecords, OverlapsPreferTheLatestDrawnFramebuffer) {
    FramebufferManager manager;
    Framebuffer& a = manager.get(Base, 2, 320, 240);
    // a covers 640 * 240 = 0x25800 bytes, so both framebuffers contain the address Base + 0x10000.
    Framebuffer& b = manager.get(Base + 0x10000, 2, 320, 240);  // overlaps a's tail
    // nextPair hands out rising numbers, and the overlap with the higher lastPair wins. Drawing a
    // again below reverses the answer for the shared bytes.
    a.lastPair = manager.nextPair();
    b.lastPair = manager.nextPair();
    EXPECT_EQ(manager.findOverlapping(Base + 0x10000, Base + 0x10004), &b);
    EXPECT_EQ(manager.findOverlapping(Base, Base + 4), &a);
    // Range ends are exclusive: four bytes ending at Base do not touch a.
    EXPECT_EQ(manager.findOverlapping(Base - 4, Base), nullptr);
    a.lastPair = manager.nextPair();
    EXPECT_EQ(manager.findOverlapping(Base + 0x10000, Base + 0x10004), &a);

    // Flags the other framebuffers in the range; the one passed in is left alone although it
    // covers the range too.
    manager.markOverlapped(a, Base + 0x10000, Base + 0x10004);
    EXPECT_TRUE(b.overlapped);
    EXPECT_FALSE(a.overlapped);
    manager.discardFramebuffers({Base});
    EXPECT_EQ(manager.find(Base), nullptr);
    EXPECT_EQ(manager.find(Base + 0x10000), &b);
}

TEST(FramebufferManagerTileRegions, ComputedFromTheLoadedAddressRange) {
    struct Case {
        const char* name;
        uint8_t siz;
        uint32_t width;
        uint64_t start, end;
        // Zero means the load gave no rectangle, and the width and rows have to come from the byte
        // range itself.
        uint32_t lineWidth, rows;
        std::optional<std::array<uint32_t, 5>> region;  // left, top, right, bottom, line width
    };
    // For the load tile, the start is 5 rows and 32 bytes in, giving top 5 and left 32 / 2 = 16;
    // line width 32 and 8 rows then give right 48 and bottom 13. Without a line width, a start
    // inside a row is accepted for a single row but not over several, since those bytes form no
    // rectangle. Clamping cuts the rectangle to 320 x 240 but leaves the line width: 300 + 400
    // stops at 320 while 400 is kept.
    const Case cases[] = {
        {"whole rows of a block", 2, 320, Base + 10 * Row, Base + 14 * Row, 0, 0,
         std::array<uint32_t, 5>{0, 10, 320, 14, 320}},
        {"load tile", 2, 320, Base + 5 * Row + 32, Base + 12 * Row + 96, 32, 8, std::array<uint32_t, 5>{16, 5, 48, 13, 32}},
        {"mid-row single row", 2, 320, Base + 5 * Row + 100, Base + 5 * Row + 300, 0, 0,
         std::array<uint32_t, 5>{50, 5, 320, 6, 270}},
        {"mid-row start over rows", 2, 320, Base + 5 * Row + 100, Base + 9 * Row, 0, 0, std::nullopt},
        {"misaligned start", 2, 320, Base + 1, Base + Row, 0, 0, std::nullopt},
        {"starts rows before", 2, 320, Base - 2 * Row + 64, Base + 3 * Row, 16, 2,
         std::array<uint32_t, 5>{32, 0, 48, 2, 16}},
        {"clamped to the framebuffer", 2, 320, Base + 230 * Row + 600, Base + 300 * Row, 400, 40,
         std::array<uint32_t, 5>{300, 230, 320, 240, 400}},
        {"clamped to the end", 2, 320, Base + 2 * Row, Base + 3 * Row + 2, 0, 5, std::array<uint32_t, 5>{0, 2, 320, 4, 320}},
        {"after the framebuffer", 2, 320, Base + 240 * Row, Base + 241 * Row, 0, 0, std::nullopt},
        {"8-bit", 1, 320, Base + 10 * 320 + 7, Base + 10 * 320 + 20, 0, 0, std::array<uint32_t, 5>{7, 10, 320, 11, 313}},
        {"4-bit has no bytes per pixel", 0, 320, Base, Base + 160, 0, 0, std::nullopt},
        {"no width", 2, 0, Base, Base + 64, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        FramebufferManager manager;
        Framebuffer& framebuffer = manager.get(Base, c.siz, c.width, 240);
        framebuffer.format = 4;
        const std::optional<TileRegion> region = manager.computeTileRegion(framebuffer, c.start, c.end, c.lineWidth, c.rows);
        ASSERT_EQ(region.has_value(), c.region.has_value()) << c.name;
        // The assertion above has already matched this against the expected result, so an empty
        // region is correct here and must not be dereferenced.
        if (!region) continue;
        const std::array<uint32_t, 5> actual = {region->left, region->top, region->right, region->bottom,
                                                region->lineWidth};
        EXPECT_EQ(actual, *c.region) << c.name;
        EXPECT_EQ(region->address, Base) << c.name;
        EXPECT_EQ(region->siz, c.siz) << c.name;
        EXPECT_EQ(region->fmt, 4) << c.name;
    }
}

// One TMEM region holding a tile copy of the given framebuffer region.
TmemRegion copyRegion(uint32_t start, uint32_t end, uint64_t id, uint8_t siz, uint8_t fmt, uint32_t lineWidth,
                      bool fromFramebuffer = true) {
    TmemRegion region;
    region.start = start;
    region.end = end;
    region.tileCopyId = id;
    region.fromFramebuffer = fromFramebuffer;
    // The rectangle runs from (8, 4) to (72, 20), so it is 64 x 16 pixels of the region's own
    // size. The widths expected below are scaled from that 64.
    region.region = {Base, siz, fmt, {0, 0}, 8, 4, 8 + 64, 4 + 16, lineWidth, 0};
    return region;
}

TEST(FramebufferManagerTileRegions, TilesFindTheirTileCopies) {
    struct Case {
        const char* name;
        std::vector<TmemRegion> regions;
        // The tile's words in TMEM, from a up to but not including b.
        uint32_t a, b, lineWidth;
        uint8_t siz, fmt;
        bool usesPalette;
        uint8_t palette;
        TileCopyMatch expected;
    };
    // Width is counted in the tile's pixels: 64 region pixels of 8 bits make 32 of 16 bits, and 64
    // of 16 bits make 128 of 8. An rgba32 tile needs the same copy id in its words and again 256
    // words higher; ids 3 and 4 give no match. A 4-bit palette takes 16 words from 256 + 16 *
    // palette, so palette 2 covers [288, 304) and palette 3 starts just after the region. The
    // framebuffer flag can be set even where no copy matches.
    const Case cases[] = {
        {"same layout", {copyRegion(0, 128, 3, 2, 0, 64)}, 8, 64, 64, 2, 0, false, 0, {3, 64, 16, 64, 2, 0, false, true}},
        {"16-bit tile over an 8-bit region", {copyRegion(0, 128, 3, 1, 0, 64)}, 0, 64, 32, 2, 0, false, 0,
         {3, 32, 16, 32, 1, 0, true, true}},
        {"8-bit tile over a 16-bit region", {copyRegion(0, 128, 3, 2, 0, 32)}, 0, 64, 64, 1, 0, false, 0,
         {3, 128, 16, 32, 2, 0, true, true}},
        {"RGBA tile over depth", {copyRegion(0, 128, 3, 2, 5, 64)}, 0, 64, 64, 2, 0, false, 0,
         {3, 64, 16, 64, 2, 5, false, true}},
        {"IA tile over RGBA", {copyRegion(0, 128, 3, 2, 0, 64)}, 0, 64, 64, 2, 3, false, 0,
         {3, 64, 16, 64, 2, 0, true, true}},
        {"8-bit region of the same format", {copyRegion(0, 128, 3, 1, 2, 64)}, 0, 64, 64, 1, 2, false, 0,
         {3, 64, 16, 64, 1, 2, true, true}},
        {"line widths that do not scale", {copyRegion(0, 128, 3, 2, 0, 64)}, 0, 64, 48, 2, 0, false, 0,
         {0, 0, 0, 0, 0, 0, false, true}},
        {"range not contained", {copyRegion(10, 128, 3, 2, 0, 64)}, 0, 64, 64, 2, 0, false, 0,
         {0, 0, 0, 0, 0, 0, false, true}},
        {"undescribed region", {[] { auto r = copyRegion(0, 128, 3, 2, 0, 64); r.region = {}; return r; }()}, 0, 64, 64, 2,
         0, false, 0, {0, 0, 0, 0, 0, 0, false, true}},
        {"rgba32 with its upper copy", {copyRegion(0, 64, 3, 3, 0, 64), copyRegion(256, 320, 3, 3, 0, 64)}, 0, 32, 64,
         3, 0, false, 0, {3, 64, 16, 64, 3, 0, false, true}},
        {"rgba32 without its upper copy", {copyRegion(0, 64, 3, 3, 0, 64), copyRegion(256, 320, 4, 3, 0, 64)}, 0, 32,
         64, 3, 0, false, 0, {0, 0, 0, 0, 0, 0, false, true}},
        {"4-bit palette", {copyRegion(288, 304, 0, 0, 0, 0, true)}, 0, 64, 64, 0, 2, true, 2,
         {0, 0, 0, 0, 0, 0, false, true}},
        {"other 4-bit palette", {copyRegion(288, 304, 0, 0, 0, 0, true)}, 0, 64, 64, 0, 2, true, 3,
         {0, 0, 0, 0, 0, 0, false, false}},
        {"8-bit palette", {copyRegion(500, 510, 0, 0, 0, 0, true)}, 0, 64, 64, 1, 2, true, 0,
         {0, 0, 0, 0, 0, 0, false, true}},
        {"rgba32 palette range", {copyRegion(300, 310, 0, 0, 0, 0, true)}, 40, 60, 64, 3, 0, true, 0,
         {0, 0, 0, 0, 0, 0, false, true}},
        {"palette not asked for", {copyRegion(300, 310, 0, 0, 0, 0, true)}, 40, 60, 64, 3, 0, false, 0,
         {0, 0, 0, 0, 0, 0, false, false}},
    };
    for (const Case& c : cases) {
        FramebufferManager manager;
        // The regions are planted directly and no copy is allocated, so the sizes in the match
        // have to come from the regions.
        manager.tmemRegions = c.regions;
        const TileCopyMatch m = manager.findTileCopyForTile(c.a, c.b, c.lineWidth, c.siz, c.fmt, c.usesPalette, c.palette);
        EXPECT_EQ(m.tileCopyId, c.expected.tileCopyId) << c.name;
        EXPECT_EQ(m.width, c.expected.width) << c.name;
        EXPECT_EQ(m.height, c.expected.height) << c.name;
        EXPECT_EQ(m.lineWidth, c.expected.lineWidth) << c.name;
        EXPECT_EQ(m.siz, c.expected.siz) << c.name;
        EXPECT_EQ(m.fmt, c.expected.fmt) << c.name;
        EXPECT_EQ(m.reinterpret, c.expected.reinterpret) << c.name;
        EXPECT_EQ(m.fromFramebuffer, c.expected.fromFramebuffer) << c.name;
    }
}

class TileCopyDetection : public ::testing::Test {
protected:
    void SetUp() override {
        Framebuffer& framebuffer = manager.get(Base, 2, 320, 240);
        // The framebuffer has to have a pair number before the loads, because a later change of
        // lastPair is what makes a copy stale.
        framebuffer.format = 0;
        framebuffer.lastPair = manager.nextPair();
    }

    // A load tile of a 32 x 8 rectangle at (16, 5) into TMEM word 0.
    uint64_t load() {
        const uint64_t start = Base + 5 * Row + 32;
        regions.clear();
        // Detection adds new regions without cutting old ones, so the words must be freed first,
        // or two regions would claim them.
        manager.discardTmemRegions(0, 64, 511);
        // The end is seven full rows plus the 64 bytes of the eighth, so it stops at the last
        // pixel of the rectangle. 32 x 8 pixels of 16 bits are 512 bytes, the 64 TMEM words passed
        // here.
        manager.detectTileCopy(0, 64, 511, start, start + 7 * Row + 64, 32, 8, false, regions, pending);
        EXPECT_EQ(regions.size(), 1u);
        return regions.empty() ? 0 : manager.tmemRegions[regions[0]].tileCopyId;
    }

    FramebufferManager manager;
    std::vector<size_t> regions;
    std::vector<FramebufferOperation> pending;
};

TEST_F(TileCopyDetection, LoadsOfOneRectangleShareACopyUntilTheFramebufferIsDrawnAgain) {
    const uint64_t first = load();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(load(), first);
    // Two loads but one operation: the second found the existing copy and queued nothing.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].type, FramebufferOperation::Type::CreateTileCopy);
    EXPECT_EQ(pending[0].createTileCopy.id, first);
    EXPECT_EQ(pending[0].createTileCopy.region, (TileRegion{Base, 2, 0, {0, 0}, 16, 5, 48, 13, 32, 0}));
    EXPECT_EQ(manager.tileCopies.at(first).width, 32u);
    EXPECT_EQ(manager.tileCopies.at(first).height, 8u);

    // A new draw may have changed the pixels, so the same rectangle needs a new copy.
    manager.find(Base)->lastPair = manager.nextPair();
    const uint64_t second = load();
    EXPECT_NE(second, first);
    EXPECT_EQ(pending.size(), 2u);

    // Sharing also stops at the frame's end, even with no new draw.
    manager.endFrame();
    const uint64_t third = load();
    EXPECT_NE(third, second);
    EXPECT_EQ(pending.size(), 3u);

    const TileCopyMatch match = manager.findTileCopyForTile(0, 64, 32, 2, 0, false, 0);
    EXPECT_EQ(match.tileCopyId, third);
    EXPECT_TRUE(match.fromFramebuffer);
}

TEST_F(TileCopyDetection, LoadsWithoutARegionOnlyMarkTmem) {
    std::vector<size_t> created;
    // Mid-row start over several rows: no region.
    manager.detectTileCopy(0, 40, 511, Base + 100, Base + 4 * Row, 0, 0, false, created, pending);
    EXPECT_TRUE(pending.empty());
    // The words are still marked as coming from the framebuffer, but with id 0, so a draw learns
    // their origin without getting a copy.
    ASSERT_EQ(manager.tmemRegions.size(), 1u);
    EXPECT_TRUE(manager.tmemRegions[0].fromFramebuffer);
    EXPECT_EQ(manager.tmemRegions[0].tileCopyId, 0u);
    // Past the rows drawn this frame: the texels did not come from the framebuffer's drawing.
    manager.find(Base)->maxHeight = 2;
    // Row 4 lies inside the framebuffer but below the two rows drawn, so a region is added with
    // the flag off.
    manager.detectTileCopy(100, 40, 511, Base + 4 * Row, Base + 5 * Row, 0, 0, false, created, pending);
    EXPECT_FALSE(manager.tmemRegions.back().fromFramebuffer);
    // Ends exactly at Base and so touches no framebuffer; no region is added.
    manager.detectTileCopy(200, 40, 511, Base - 64, Base, 0, 0, false, created, pending);
    EXPECT_EQ(manager.tmemRegions.size(), 2u) << "outside every framebuffer";
}

TEST(TileCopyAllocation, IdleCopiesAreReusedAndUnusedOnesRetiredWithTheirIds) {
    FramebufferManager manager;
    const uint64_t a = manager.allocateTileCopy(64, 32);
    // Reuse depends on the size of the texture, which is set by hand because this test creates
    // none.
    manager.tileCopies.at(a).textureWidth = 64;
    manager.tileCopies.at(a).textureHeight = 32;
    // 60 x 30 would fit into 64 x 32, so it is the use in this frame that rules a out.
    EXPECT_NE(manager.allocateTileCopy(60, 30), a) << "in use this frame";
    manager.endFrame();
    EXPECT_EQ(manager.allocateTileCopy(50, 20), a) << "idle, and its texture fits";

    const uint64_t b = manager.allocateTileCopy(16, 16);
    // A region that points at b, to see that retiring a copy also clears the references to it.
    manager.tmemRegions.push_back({0, 8, {Base, 2, 0, {0, 0}, 0, 0, 16, 16, 16, 0}, b, true});
    // Runs one frame more than the limit, with no lookup in between that would count as a use.
    for (uint64_t frame = 0; frame <= FramebufferManager::TileCopyRetireFrames; frame++) manager.endFrame();
    EXPECT_TRUE(manager.tileCopies.empty());
    EXPECT_EQ(manager.tmemRegions[0].tileCopyId, 0u);
    EXPECT_FALSE(manager.tmemRegions[0].region.valid());
    // The origin of the texels does not change when their copy is dropped, so the flag outlives
    // the id and the rectangle.
    EXPECT_TRUE(manager.tmemRegions[0].fromFramebuffer);

    const uint64_t c = manager.allocateTileCopy(16, 16);
    EXPECT_GT(c, std::max(a, b)) << "a retired id never names a new copy";

    // A copy that draws keep sampling stays.
    manager.tmemRegions[0] = {0, 8, {Base, 2, 0, {0, 0}, 0, 0, 16, 16, 16, 0}, c, true};
    // The lookup itself counts as a use. Made after every endFrame, it keeps the copy alive for
    // three times the retirement limit.
    for (uint64_t frame = 0; frame < 3 * FramebufferManager::TileCopyRetireFrames; frame++) {
        manager.endFrame();
        EXPECT_EQ(manager.findTileCopyForTile(0, 8, 16, 2, 0, false, 0).tileCopyId, c);
    }
    EXPECT_EQ(manager.tileCopies.count(c), 1u);
    manager.clearTileCopies();
    EXPECT_TRUE(manager.tileCopies.empty());
}

} // namespace
