/*
 * Checks how State::resolveTextures gives the tiles of a framebuffer pair their final hashes.
 * Tests append draw calls with their tiles and loads to a workload, then resolve the pair with two
 * cursors that advance through the workload's loads and tiles. Plain tiles are hashed from TMEM
 * and requested from a recording service, while tiles that reinterpret a tile copy queue a
 * framebuffer operation and take its destination id as their hash. Loads are replayed into TMEM on
 * the way, in order.
 */
#include "tessera/state/state.hpp"
#include "tessera/textures/tmem_hash.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Tessera;

void noInterruptCheck() {}

// What the state asked of the texture cache, in order.
class RecordedTextures final : public TextureService {
public:
    // Requests made by hash alone have both flags false; those made from TMEM also record whether
    // the tile was to be decoded.
    struct Request {
        uint64_t hash;
        bool fromTMEM;
        bool decoded;
    };
    bool hasTexture(uint64_t) override { return false; }
    void requestTexture(uint64_t hash, uint64_t, uint32_t, uint32_t) override { requests.push_back({hash, false, false}); }
    void requestTMEMTexture(uint64_t hash, uint64_t, const uint8_t*, const TileDescriptor&, uint32_t, uint32_t,
                            uint32_t, bool decodeTile) override {
        requests.push_back({hash, true, decodeTile});
    }
    bool evictedHashes(uint64_t, std::vector<uint64_t>&) override { return false; }

    std::vector<Request> requests;
};

constexpr uint32_t RGBA16Palette = 0x8000;

class TextureResolutionTest : public ::testing::Test {
protected:
    TextureResolutionTest() : ram(0x10000), state(ram.data(), ram.size(), &interrupts, noInterruptCheck) {
        // Done in the body because textures is declared after state and does not exist yet while
        // the initialiser list builds the state.
        state.setTextureService(&textures);
        // i * 7 alone repeats after 256 bytes. Adding i >> 8 shifts the next block, so byte 0 is 0
        // and byte 256 is 1, and hashes of different ranges can tell a wrong offset.
        for (size_t i = 0; i < state.rdp->tmem.size(); ++i) state.rdp->tmem[i] = uint8_t(i * 7 + (i >> 8));
        workload.reset();
        workload.begin(3);
        workload.addFramebufferPair(0x1000, 0, 2, 64, 0);
        pair().appendProjection(0, Projection::Rectangle);
    }

    // Looks the pair up on each call, so it stays usable after a test resets the workload and adds
    // a new pair.
    FramebufferPair& pair() { return workload.fbPairs[0]; }

    // A draw call over the given tiles; `loads` load operations end at `loadEnd`.
    void addCall(std::vector<TextureTile> tiles, int16_t dsdx = 1 << 10, uint32_t loadStart = 0, uint32_t loads = 0) {
        DrawCall call;
        call.dsdx = dsdx;
        // Tiles of all calls share one array, so the start index must be read before this call's
        // tiles are appended.
        call.tileStart = uint32_t(workload.drawData.textureTiles.size());
        call.tileCount = uint32_t(tiles.size());
        call.loadOpStart = loadStart;
        call.loadOpCount = loads;
        for (TextureTile& tile : tiles) workload.drawData.textureTiles.push_back(tile);
        pair().addDrawCall(call);
    }

    void resolve() {
        // Starting from zero makes a repeated resolve walk the pair from its first call again,
        // including tiles that already have a hash.
        loadCursor = tileCursor = 0;
        state.resolveTextures(workload, pair(), loadCursor, tileCursor);
    }

    std::vector<uint8_t> ram;
    uint32_t interrupts = 0;
    State state;
    RecordedTextures textures;
    Workload workload;
    uint32_t loadCursor = 0, tileCursor = 0;
};

TextureTile usedTile(uint8_t siz, uint8_t fmt = 0) {
    TextureTile tile;
    tile.used = 1;
    tile.tile.siz = siz;
    tile.tile.fmt = fmt;
    tile.sampleWidth = tile.sampleHeight = 16;
    return tile;
}

// A tile that samples a 16-bit tile copy through a smaller pixel size.
TextureTile reinterpreted(uint8_t siz, uint16_t uls, uint32_t tlut = 0, uint8_t palette = 0) {
    TextureTile tile = usedTile(siz, 2);
    // In quarter texels: 40 means texel 10, and 41 means 10.25.
    tile.tile.uls = uls;
    tile.tile.palette = palette;
    tile.tlut = tlut;
    tile.fromTileCopy = 1;
    tile.reinterpret = 1;
    tile.hash = 41;  // the source tile copy
    tile.tileCopySiz = 2;
    tile.tileCopyWidth = 64;
    tile.tileCopyHeight = 32;
    return tile;
}

TEST_F(TextureResolutionTest, TilesWithoutReinterpretationAreHashedOrRequested) {
    const uint8_t* tmem = state.rdp->tmem.data();
    TextureTile copy = usedTile(2);
    copy.fromTileCopy = 1;
    copy.hash = 9;
    TextureTile known = usedTile(2);
    known.hash = 0x55;
    TextureTile plain = usedTile(1);
    plain.tile.line = 2;
    plain.tlut = RGBA16Palette;
    TextureTile slow = usedTile(2);
    slow.noFastPath = 1;
    TextureTile unused = usedTile(2);
    unused.used = 0;
    // The checks below go by this order: tile copy, known hash, TMEM tile, tile without the fast
    // path, unused tile.
    addCall({copy, known, plain, slow, unused});
    resolve();

    const std::vector<TextureTile>& tiles = workload.drawData.textureTiles;
    const uint64_t tileHash = hashTMEM(tmem, plain.tile, 16, 16, RGBA16Palette, currentTMEMHashVersion);
    // A tile without the fast path is identified by all 4096 bytes of TMEM and requested
    // undecoded.
    const uint64_t wholeTMEM = hashTMEMRange(tmem, 0, 4096);
    EXPECT_EQ(tiles[0].hash, 9u);  // the tile copy itself: nothing hashed, nothing requested
    EXPECT_EQ(tiles[1].hash, 0x55u);
    EXPECT_EQ(tiles[2].hash, tileHash);
    EXPECT_EQ(tiles[3].hash, wholeTMEM);
    // An unused tile gets no hash and no request, but the tile cursor still passes over it and
    // ends at 5.
    EXPECT_EQ(tiles[4].hash, 0u);
    ASSERT_EQ(textures.requests.size(), 3u);
    EXPECT_EQ(textures.requests[0].hash, 0x55u);
    EXPECT_FALSE(textures.requests[0].fromTMEM);
    EXPECT_EQ(textures.requests[1].hash, tileHash);
    EXPECT_TRUE(textures.requests[1].decoded);
    EXPECT_EQ(textures.requests[2].hash, wholeTMEM);
    EXPECT_FALSE(textures.requests[2].decoded);
    EXPECT_TRUE(pair().operationsBefore.empty());
    EXPECT_EQ(tileCursor, 5u);

    // A hash already requested is not asked again.
    textures.requests.clear();
    // Zero makes the state hash this tile again. It arrives at the same value, which is already in
    // the requested set, so the service hears nothing.
    workload.drawData.textureTiles[2].hash = 0;
    resolve();
    ASSERT_EQ(textures.requests.size(), 0u);
}

TEST_F(TextureResolutionTest, ReinterpretationsTakeTheirStepShiftAndPalette) {
    struct Case {
        std::string name;
        TextureTile tile;
        int16_t dsdx;
        bool fixULS;
        uint32_t shift, mask;
        uint8_t ulScaleS;
        uint32_t paletteOffset, paletteLength;  // length 0: no palette
    };
    // An all-ones mask keeps every bit of the texel coordinate, meaning no step applies.
    const uint32_t none = 0xFFFFFFFFu;
    // The step is dsdx / 0x400 and counts when it is a whole power of two above 1 and uls is
    // whole. The mask is then minus the step and the shift is uls modulo the step: 0x1000 is step
    // 4, and uls 10 leaves 2. With the fix on, step 2 and uls 2 also set ulScaleS to 0. A 4-bit
    // palette starts at 2048 + 3 * 128 = 2432; an 8-bit tile ignores its palette number and hashes
    // the upper 2048 bytes.
    const std::vector<Case> cases = {
        {"no step", reinterpreted(1, 40), 0x400, true, 0, none, 1, 0, 0},
        {"step 3 is not a power of two", reinterpreted(1, 40), 0xC00, true, 0, none, 1, 0, 0},
        {"step 4 from uls 10", reinterpreted(1, 40), 0x1000, true, 2, uint32_t(-4), 1, 0, 0},
        {"fractional step", reinterpreted(1, 40), 0x1200, true, 0, none, 1, 0, 0},
        {"fractional uls", reinterpreted(1, 41), 0x1000, true, 0, none, 1, 0, 0},
        {"same size takes no step", reinterpreted(2, 40), 0x1000, true, 0, none, 1, 0, 0},
        {"uls 2 within the size step", reinterpreted(1, 8), 0x800, true, 0, uint32_t(-2), 0, 0, 0},
        {"uls 3 beyond it", reinterpreted(1, 12), 0x800, true, 1, uint32_t(-2), 1, 0, 0},
        {"uls fix off", reinterpreted(1, 8), 0x800, false, 0, uint32_t(-2), 1, 0, 0},
        {"4-bit palette 3", reinterpreted(0, 0, RGBA16Palette, 3), 0x400, true, 0, none, 1, 2432, 256},
        {"8-bit palette", reinterpreted(1, 0, RGBA16Palette, 3), 0x400, true, 0, none, 1, 2048, 2048},
    };
    for (const Case& c : cases) {
        workload.reset();
        workload.addFramebufferPair(0x1000, 0, 2, 64, 0);
        pair().appendProjection(0, Projection::Rectangle);
        // Several cases reduce to the same reinterpretation, such as no step and step 3. Without
        // this the later one would reuse the earlier destination and queue no operation.
        state.framebufferManager.reinterpretCache.clear();
        state.reinterpretationFixULS = c.fixULS;
        addCall({c.tile}, c.dsdx);
        resolve();

        ASSERT_EQ(pair().operationsBefore.size(), 1u) << c.name;
        const FramebufferOperation& operation = pair().operationsBefore[0];
        ASSERT_EQ(operation.type, FramebufferOperation::Type::ReinterpretTile) << c.name;
        const FramebufferOperation::ReinterpretTile& r = operation.reinterpretTile;
        EXPECT_EQ(r.sourceId, 41u) << c.name;
        EXPECT_EQ(r.sourceSiz, 2) << c.name;
        EXPECT_EQ(r.destinationSiz, c.tile.tile.siz) << c.name;
        EXPECT_EQ(r.destinationFmt, 2) << c.name;
        EXPECT_EQ(r.texelShift[0], c.shift) << c.name;
        EXPECT_EQ(r.texelMask[0], c.mask) << c.name;
        // The vertical coordinate is left unmasked in all cases; the step acts on S.
        EXPECT_EQ(r.texelMask[1], none) << c.name;
        EXPECT_EQ(r.ulScaleS, c.ulScaleS) << c.name;
        EXPECT_EQ(r.ulScaleT, 1) << c.name;
        const uint64_t palette =
            c.paletteLength ? hashTMEMRange(state.rdp->tmem.data(), c.paletteOffset, c.paletteLength) : 0;
        EXPECT_EQ(r.tlutHash, palette) << c.name;
        EXPECT_EQ(r.tlutFormat, c.tile.tlut) << c.name;
        // The draw call samples the result through its tile's hash, which now names the
        // destination instead of source 41.
        EXPECT_EQ(workload.drawData.textureTiles.back().hash, r.destinationId) << c.name;
        EXPECT_EQ(state.framebufferManager.tileCopies.at(r.destinationId).width, 64u) << c.name;
    }
}

TEST_F(TextureResolutionTest, IdenticalReinterpretationsShareOneDestinationWithinAFrame) {
    addCall({reinterpreted(1, 40)}, 0x1000);
    addCall({reinterpreted(1, 40)}, 0x1000);
    // uls 44 is texel 11, and 11 modulo 4 gives shift 3 where the others have 10 modulo 4 = 2.
    addCall({reinterpreted(1, 44)}, 0x1000);  // another shift: its own destination
    resolve();
    const std::vector<TextureTile>& tiles = workload.drawData.textureTiles;
    ASSERT_EQ(pair().operationsBefore.size(), 2u);
    EXPECT_EQ(tiles[0].hash, pair().operationsBefore[0].reinterpretTile.destinationId);
    EXPECT_EQ(tiles[1].hash, tiles[0].hash);
    EXPECT_EQ(tiles[2].hash, pair().operationsBefore[1].reinterpretTile.destinationId);
    EXPECT_NE(tiles[2].hash, tiles[0].hash);

    // The next frame makes them again.
    state.framebufferManager.endFrame();
    // Only the first tile gets its source back. The other two still carry the destination ids from
    // the first pass as their sources, so all three sources differ and three operations are queued
    // instead of two.
    workload.drawData.textureTiles[0].hash = 41;
    pair().operationsBefore.clear();
    loadCursor = tileCursor = 0;
    state.resolveTextures(workload, pair(), loadCursor, tileCursor);
    EXPECT_EQ(pair().operationsBefore.size(), 3u);
}

TEST_F(TextureResolutionTest, LoadsAreReplayedInOrderBeforeTheNextCallWithLoads) {
    // Bytes the loads read, in RDRAM word order.
    for (uint32_t i = 0; i < 0x400; ++i) ram[0x2000 + i] = uint8_t(0xA0 + i);
    auto load = [](uint16_t tmemWord, uint16_t texels) {
        LoadOperation operation;
        operation.type = LoadOperation::Type::Block;
        operation.tile.siz = 2;
        operation.tile.tmem = tmemWord;
        operation.tile.lrs = texels - 1;
        operation.tile.lrt = 0x800;  // dxt of one line per word
        operation.texture = {0x2000, 0, 2, 64};
        // The texel count doubles as a marker: the checks read uls from the stored operation to
        // tell which load came last.
        operation.uls = texels;
        return operation;
    };
    // The first two loads both go to word 0, the third to word 64. The fourth gets word 100, away
    // from both, so its slot shows that it was reached.
    workload.drawData.loadOperations = {load(0, 16), load(0, 32), load(64, 16), LoadOperation{}};
    workload.drawData.loadOperations[3].type = LoadOperation::Type(7);  // unknown: only stored
    workload.drawData.loadOperations[3].tile.tmem = 100;

    // The cursor stays at 0 although four loads are waiting, because a call without loads does not
    // trigger a replay.
    addCall({}, 0x400, 0, 0);   // no loads of its own: replays nothing
    resolve();
    EXPECT_EQ(loadCursor, 0u);
    EXPECT_EQ(state.rdp->tmemLoadOperations[0].uls, 0u);

    // The call's own loads start at index 3, so the replay runs from the cursor at 0 through index
    // 3 and leaves the cursor at 3 + 1 = 4.
    addCall({}, 0x400, 3, 1);   // the earlier loads first, then its own
    resolve();
    EXPECT_EQ(loadCursor, 4u);
    EXPECT_EQ(state.rdp->tmemLoadOperations[0].uls, 32u);  // the later load into word 0 wins
    EXPECT_EQ(state.rdp->tmemLoadOperations[64].uls, 16u);
    EXPECT_EQ(state.rdp->tmemLoadOperations[100].type, LoadOperation::Type(7));
    // The block loads filled TMEM from RDRAM.
    EXPECT_NE(state.rdp->tmem[0], uint8_t(0 * 7));
    // TMEM words are 8 bytes, so this is the first byte of word 64. Both loads read from 0x2000
    // and therefore begin with the same byte.
    EXPECT_EQ(state.rdp->tmem[64 * 8], state.rdp->tmem[0]);
}

} // namespace
