/*
 * Runs a TextureTracker against the fixture's texture cache and checks which tiles it queues,
 * which hash it returns and which dump files it writes. The fixture fills a make-believe RDRAM and
 * load table, and view hands the tracker pointers to both and to TMEM. Tests that want dumps set
 * view.dumpFolder; while it is unset nothing is written. Uploads complete on the cache's queue, so
 * waitForUploadQueue has to come before slots are counted or looked up. A hash is dumped only
 * once, so tests that reuse the tracker vary the draw's size or palette mode to get new files.
 */
#include "tessera/textures/texture_tracker.hpp"

#include "texture_cache_fixture.hpp"

#include "tessera/textures/tmem_hash.hpp"
#include "tessera/tools/decode_tile.hpp"

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <xxhash.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using namespace tessera_test;
using namespace Tessera;
namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string golden(const char* name) { return readFile(fs::path(VELMORA_TEST_DATA_DIR) / "textures/golden" / name); }

class TextureTrackerTest : public TextureCacheTest {
protected:
    void SetUp() override {
        TextureCacheTest::SetUp();
        makeCache();
        // The process id and test name keep concurrent runs out of each other's folders.
        folder = fs::temp_directory_path() / ("tessera-dumps-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would break the checks that nothing
        // was written, so it is removed first.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Emulated RDRAM keeps the console's big-endian words as native ones.
        rdram.resize(64 * 1024);
        // The fixed seed gives the same bytes on each run.
        std::mt19937 random(5);
        for (uint8_t& b : rdram) b = uint8_t(random());
        // view keeps raw pointers, so rdram needs its final size before data() is taken; a resize
        // after this point would leave view.rdram dangling.
        view.tmem = tmem.data();
        view.loadOperations = loads.data();
        view.rdram = rdram.data();
        view.rdramSize = uint32_t(rdram.size());
    }
    void TearDown() override {
        fs::remove_all(folder);
        TextureCacheTest::TearDown();
    }

    // Gives bytes in console order. Each word is stored with its bytes reversed, so console
    // address 0x1000 is rdram[0x1003] and 0x1001 is rdram[0x1002]. The range must lie inside
    // rdram; its size is a multiple of 4, so a ^ 3 never steps past the end.
    std::string consoleBytes(uint32_t address, uint32_t length) const {
        std::string out;
        for (uint32_t a = address; a < address + length; ++a) out += char(rdram[a ^ 3]);
        return out;
    }
    std::string file(uint64_t hash, const char* suffix) const {
        return readFile(folder / (textureDumpName(hash) + suffix));
    }
    bool exists(uint64_t hash, const char* suffix) const { return fs::exists(folder / (textureDumpName(hash) + suffix)); }
    size_t slots() { return cache->withTextureMap([](TextureMap& map) { return size_t(map.getSlotCount()); }); }

    // The draw and its loads the golden files describe: a 4-bit palette texture, palette 3.
    LoadTile drawTile() {
        LoadTile t;
        // These values are tied to the golden JSON files: changing one here means changing them
        // too. Coordinates count quarter texels, so ult = 8 is row 2.
        t.fmt = 2, t.siz = 0, t.line = 2, t.tmem = 16, t.palette = 3, t.cms = 1, t.cmt = 2, t.masks = 5, t.maskt = 4;
        t.shifts = 1, t.shiftt = 10, t.uls = 4, t.ult = 8, t.lrs = 60, t.lrt = 64;
        // The load table is indexed by TMEM word: the draw's tmem of 16 finds loads[16].
        LoadOperation& load = loads[16];
        load.type = LoadOperation::Type::Tile;
        load.texture = {0x1000, 2, 0, 32};
        load.tile.fmt = 2, load.tile.line = 2, load.tile.tmem = 16, load.tile.ult = 8, load.tile.lrs = 124;
        load.tile.lrt = 68;
        // Palettes start at TMEM word 256 and a 4-bit one spans 16 words, so palette 3 sits at 256
        // + 3 × 16 = 304. An lrs of 60 means 60 / 4 + 1 = 16 entries.
        LoadOperation& palette = loads[304];
        palette.type = LoadOperation::Type::TLUT;
        palette.texture = {0x2000, 0, 2, 16};
        palette.tile.siz = 2, palette.tile.tmem = 304, palette.tile.lrs = 60;
        loads[256].texture.address = 0x3000;  // the palette of an 8-bit tile: not this one's
        return t;
    }

    fs::path folder;
    std::vector<uint8_t> rdram;
    std::array<LoadOperation, loadOperationSlots> loads{};
    TextureTrackerView view;
    TextureTracker tracker;
};

TEST_F(TextureTrackerTest, ATileIsQueuedOnceUntilTheCacheForgetsIt) {
    LoadTile tile;
    tile.siz = 2;
    tile.line = 2;
    const uint64_t hash = tracker.useTile(view, tile, *cache, 1, 8, 8, 0);
    EXPECT_EQ(hash, hashTMEM(tmem.data(), tile, 8, 8, 0, currentTMEMHashVersion));
    EXPECT_EQ(tracker.useTile(view, tile, *cache, 2, 8, 8, 0), hash);
    cache->waitForUploadQueue();
    EXPECT_EQ(slots(), 1u);
    // Forgetting a hash the tracker never saw, here 12345, must do no harm.
    tracker.forget({hash, 12345});
    tracker.useTile(view, tile, *cache, 3, 8, 8, 0);
    cache->waitForUploadQueue();
    // The cache does not merge equal hashes: the second upload takes a slot of its own, which is
    // how a repeated queueing shows up in the count.
    EXPECT_EQ(slots(), 2u);

    // A hash the state already holds is queued without bytes, once.
    tracker.useHash(*cache, 4, 16, 16, 0xFEED);
    tracker.useHash(*cache, 4, 16, 16, 0xFEED);
    cache->waitForUploadQueue();
    EXPECT_EQ(slots(), 3u);
    uint32_t slot = 0;
    ASSERT_TRUE(cache->useTexture(0xFEED, 5, slot));
    EXPECT_TRUE(cache->getTexture(slot)->bytes.empty());
    // view.dumpFolder was never set, so the uses above must not have left files.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(TextureTrackerTest, DumpsWriteEveryFileOncePerFolder) {
    const LoadTile tile = drawTile();
    view.dumpFolder = folder;
    const uint64_t hash = tracker.useTile(view, tile, *cache, 1, 16, 16, 0x8000);
    EXPECT_EQ(file(hash, ".tmem"), std::string(reinterpret_cast<const char*>(tmem.data()), 4096));
    EXPECT_EQ(file(hash, ".tile.json"), golden("draw.tile.json"));
    EXPECT_EQ(file(hash, ".rice.json"), golden("draw.rice.json"));
    EXPECT_EQ(file(hash, ".rice.palette.json"), golden("draw.rice.palette.json"));
    // Rows 2 to 17 of a 16-byte-wide 4-bit image, and 16 palette entries of 8 bytes.
    EXPECT_EQ(file(hash, ".rice.rdram"), consoleBytes(0x1000 + 2 * 16, 256));
    EXPECT_EQ(file(hash, ".rice.palette.rdram"), consoleBytes(0x2000, 128));

    const std::string png = file(hash, ".png");
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels makes stb return RGBA whatever the PNG holds, the layout decodeTile's
    // 32-bit pixels are compared in.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), int(png.size()), &width,
                                            &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    std::vector<uint32_t> expected;
    decodeTile(tmem.data(), tile, 16, 16, 0x8000, expected);
    // Both sizes are asserted before the memcmp, which would otherwise read past a smaller
    // picture.
    ASSERT_EQ(width, 16);
    ASSERT_EQ(height, 16);
    EXPECT_EQ(std::memcmp(pixels, expected.data(), expected.size() * 4), 0);
    stbi_image_free(pixels);

    // Later uses write nothing; a new folder gets everything again.
    fs::remove_all(folder);
    // remove_all deletes the folder itself, so it is made again. The path stays the same, which
    // shows that the tracker goes by its own record of dumped hashes and not by the files present.
    fs::create_directories(folder);
    tracker.useTile(view, tile, *cache, 2, 16, 16, 0x8000);
    EXPECT_TRUE(fs::is_empty(folder));
    // view.dumpFolder still holds the same path, so this call alone brings the files back.
    tracker.setDumpFolderChanged();
    tracker.useTile(view, tile, *cache, 3, 16, 16, 0x8000);
    EXPECT_TRUE(exists(hash, ".png"));
    EXPECT_TRUE(exists(hash, ".rice.palette.json"));
}

TEST_F(TextureTrackerTest, PaletteModesNameTheirSpellingAndOnlyPaletteTilesDumpPalettes) {
    view.dumpFolder = folder;
    const LoadTile tile = drawTile();
    const std::pair<uint32_t, const char*> modes[] = {{0xC000, "IA16"}, {0, "None"}, {0x4000, "None"}};
    for (const auto& [tlut, spelling] : modes) {
        // The palette mode is part of the hash, so each round writes files under its own name.
        const uint64_t hash = tracker.useTile(view, tile, *cache, 1, 16, 16, tlut);
        const nlohmann::json description = nlohmann::json::parse(file(hash, ".tile.json"));
        EXPECT_EQ(description["tlut"], spelling);
        // Spelling and palette dump follow different rules: 0x4000 is spelled "None" yet still
        // dumps a palette, because only a mode of 0 means there is none.
        EXPECT_EQ(exists(hash, ".rice.palette.json"), tlut != 0) << tlut;
        const LoadTile back = description["tile"].get<LoadTile>();
        // A field lost in the JSON would come back at its default and differ from the value
        // drawTile gave it.
        EXPECT_EQ(std::memcmp(&back, &tile, sizeof(tile)), 0);
    }
}

TEST_F(TextureTrackerTest, LoadRegionsFollowTheLoadAndStopAtRDRAMsEnd) {
    view.dumpFolder = folder;
    // A 320-texel 16-bit image loaded as a tile from row 2 to row 31.
    LoadOperation& load = loads[0];
    load.type = LoadOperation::Type::Tile;
    load.texture = {0x400, 0, 2, 320};
    load.tile.ult = 8;
    load.tile.lrt = 124;
    LoadTile tile;
    tile.siz = 2;
    tile.line = 4;
    uint64_t hash = tracker.useTile(view, tile, *cache, 1, 16, 16, 0);
    // One row is 320 × 2 = 640 bytes and rows 2 to 31 are 30 of them, 19200 bytes. load.tile.lrs
    // was left unset, so the row length comes from the image's width and not from the tile's.
    EXPECT_EQ(file(hash, ".rice.rdram"), consoleBytes(0x400 + 2 * 640, 19200));

    // A block load of 64 16-bit texels: 128 bytes, rows as wide as the draw's line.
    load.type = LoadOperation::Type::Block;
    load.texture = {0x800, 0, 2, 8};
    load.tile = {};
    load.tile.siz = 2;
    load.tile.lrs = 63;
    // In a block load ult counts whole rows, not quarters: 1 skips one row of 8 two-byte texels,
    // hence the 16 bytes added to the address below.
    load.tile.ult = 1;
    // TMEM is unchanged, so the new 4 × 4 size is what gives a new hash and with it a new dump.
    // The 16 × 8 and 16 × 4 draws below do the same.
    hash = tracker.useTile(view, tile, *cache, 1, 4, 4, 0);
    EXPECT_EQ(file(hash, ".rice.rdram"), consoleBytes(0x800 + 16, 128));

    // A region running past RDRAM's end keeps the bytes inside it.
    load.type = LoadOperation::Type::Tile;
    load.texture = {uint32_t(rdram.size()) - 100, 0, 2, 320};
    load.tile = {};
    // Rows 0 and 1 would take 2 × 640 = 1280 bytes, of which only 100 are left before the end.
    load.tile.lrt = 4;
    hash = tracker.useTile(view, tile, *cache, 1, 16, 8, 0);
    EXPECT_EQ(file(hash, ".rice.rdram"), consoleBytes(uint32_t(rdram.size()) - 100, 100));
    // One starting past it writes only its description.
    load.texture.address = 0x7FFFFFF0;
    hash = tracker.useTile(view, tile, *cache, 1, 16, 4, 0);
    EXPECT_FALSE(exists(hash, ".rice.rdram"));
    EXPECT_TRUE(exists(hash, ".rice.json"));
}

TEST_F(TextureTrackerTest, WildTileAndLoadFieldsStayInsideTMEMAndRDRAM) {
    view.dumpFolder = folder;
    for (LoadOperation& load : loads) {
        load.type = LoadOperation::Type::Block;
        // The address lies just below 2^32, so an end computed in 32 bits would wrap to a small
        // number and seem to be inside RDRAM: 0xFFFFFF00 + 0x200 gives 0x100.
        load.texture = {0xFFFFFF00u, 200, 200, 0xFFFF};
        load.tile.siz = 200;
        load.tile.uls = 0xFFFF;
        // The lower-right corner is below the upper-left one, so an unsigned extent taken by plain
        // subtraction would come out huge.
        load.tile.lrs = 0;
        load.tile.ult = 0xFFFF;
        load.tile.lrt = 0;
    }
    loads[300].texture.address = 0;  // one load inside RDRAM, reached by a wrapped word address
    LoadTile tile;
    tile.fmt = 2;
    tile.siz = 0;
    tile.tmem = 0xFFFF;
    tile.line = 0xFFFF;
    tile.palette = 255;
    for (uint32_t tlut : {0x8000u, 0xC000u}) {
        const uint64_t hash = tracker.useTile(view, tile, *cache, 1, 0xFFFF, 3, tlut);
        // Either file may be missing, since a region can fall wholly outside RDRAM; one that
        // exists must not be larger than RDRAM.
        for (const char* suffix : {".rice.rdram", ".rice.palette.rdram"})
            if (exists(hash, suffix)) {
                EXPECT_LE(file(hash, suffix).size(), rdram.size()) << suffix;
            }
        EXPECT_TRUE(exists(hash, ".tile.json"));
        // The second round runs with a size code of 200, so the out-of-range code meets the
        // palette path too.
        tile.siz = 200;
    }
}

TEST_F(TextureTrackerTest, RawRangesHashTheirBytesAndDumpWithoutAPicture) {
    view.dumpFolder = folder;
    const LoadTile tile = drawTile();
    uint64_t hash = tracker.useTMEMRange(view, tile, *cache, 1, 0, 4096, 32, 32, 0);
    EXPECT_TRUE(exists(hash, ".tmem"));
    EXPECT_TRUE(exists(hash, ".rice.json"));
    EXPECT_FALSE(exists(hash, ".png"));

    // A palette: never dumped; a 4-bit palette 15 hashes only the bytes inside TMEM.
    hash = tracker.useTMEMRange(view, LoadTile{}, *cache, 1, 2048 + 128 * 15, 256, 0, 0, 0);
    XXH3_state_t* state = XXH3_createState();
    XXH3_64bits_reset(state);
    XXH3_64bits_update(state, tmem.data() + 3968, 128);
    // The trailer holds the address and length as asked for, low byte first: 3968 is 128, 15 and
    // 256 is 0, 1, although only 4096 - 3968 = 128 bytes were hashed.
    const uint8_t trailer[4] = {3968 & 255, 3968 >> 8, 0, 1};
    XXH3_64bits_update(state, trailer, 4);
    EXPECT_EQ(hash, XXH3_64bits_digest(state));
    XXH3_freeState(state);
    EXPECT_FALSE(exists(hash, ".tmem"));
    hash = tracker.useTMEMRange(view, tile, *cache, 1, 0, 2048, 5000, 8, 0);
    EXPECT_FALSE(exists(hash, ".tmem"));

    // Raw ranges reach the cache undecoded, with no tile.
    cache->waitForUploadQueue();
    uint32_t slot = 0;
    ASSERT_TRUE(cache->useTexture(hash, 1, slot));
    EXPECT_FALSE(cache->getTexture(slot)->decodeTMEM);
    // drawTile sets tmem to 16, so a 0 here shows that the caller's tile was not passed on.
    EXPECT_EQ(cache->getTexture(slot)->loadTile.tmem, 0);
}

} // namespace
