// Low-mip cache files built here, record by record: placement of level data, skipped records, the
// textures the software device holds afterwards, and files that must be refused as a whole.
#include "tessera/textures/texture_cache.hpp"

#include "pack_files.hpp"
#include "pack_fixtures.hpp"
#include "pack_gpu.hpp"

#include <cstring>

using namespace tessera_test;
using namespace Tessera;

namespace {

// The values wrap at 256, and two seeds that differ give different bytes at every index, so data
// taken from the wrong level or record does not compare equal.
std::vector<uint8_t> filled(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(seed + i * 13);
    return bytes;
}

// DXGI format numbers, as the records store them; the loaded textures must come out as
// R8G8B8A8_UNORM and BC1_UNORM.
constexpr uint32_t rgba8 = 28, bc1 = 71;

// An RGBA8 image of 64 × 4 (rows of 256 bytes) and its 32 × 2 second level.
LowMipRecordData rgbaRecord(const std::string& path, uint8_t seed) {
    // The first level takes 4 rows of 64 * 4 = 256 bytes, 1024 in all. The second needs 128 bytes
    // per row but keeps the pitch of 256, so its 2 rows take 512 bytes, half of them padding.
    return {path, 64, 4, rgba8, {{256, filled(1024, seed)}, {256, filled(512, uint8_t(seed + 1))}}};
}

class LowMipCacheTest : public PackGpuTest {
protected:
    void SetUp() override {
        PackGpuTest::SetUp();
        // The hook captures this and drops the textures before the upload buffer, so it may run
        // only while the fixture is alive.
        releaseObjects = [this] {
            table.clear();
            uploadBuffer.reset();
        };
    }

    // Passes the fixture's own table, buffer and counter, so a second load in one test builds on
    // what the first one left.
    bool load(const std::vector<uint8_t>& file, strata::RenderCommandList* commandList) {
        return TextureCache::loadLowMipCache(device.get(), commandList, file.data(), file.size(), uploadBuffer, table,
                                             counter);
    }

    LowMipTextureMap table;
    // Recorded copies read from this buffer, so it has to live until the submitted work is
    // finished.
    std::unique_ptr<strata::RenderBuffer> uploadBuffer;
    uint64_t counter = 0;
};

} // namespace

TEST_F(LowMipCacheTest, LevelsArePlacedOn512ByteBoundaries) {
    LowMipFile file;
    // A header of 28 + 8 bytes and a path of 964 bytes put the first level at 1000, which moves to
    // 1024; the next record's level falls on 3072 exactly.
    const auto first = file.add({std::string(964, 'a'), 64, 4, rgba8, {{256, filled(1024, 1)}}});
    // 28 + 8 + 964 = 1000, moved up to 1024, plus 1024 bytes of data. The next record then starts
    // at 2048, and 2048 + 36 + 988 = 3072 needs no padding.
    ASSERT_EQ(file.bytes.size(), 2048u);
    const auto second = file.add({std::string(988, 'b'), 64, 4, rgba8, {{256, filled(1024, 2)}}});
    EXPECT_EQ(first, std::vector<uint64_t>{1024});
    EXPECT_EQ(second, std::vector<uint64_t>{3072});
    RecordingCommandList recording;
    ASSERT_TRUE(load(file.bytes, &recording));
    ASSERT_EQ(recording.textureCopies.size(), 2u);
    // The copy's source offset equals the level's offset in the file, so the file's layout carries
    // over to the upload buffer unchanged.
    EXPECT_EQ(recording.textureCopies[0].source.placedFootprint.offset, 1024u);
    EXPECT_EQ(recording.textureCopies[1].source.placedFootprint.offset, 3072u);
    // Two levels of 1024 bytes: headers, paths and padding are not counted.
    EXPECT_EQ(counter, 2048u);
}

TEST_F(LowMipCacheTest, TexturesHoldTheirLevelsAndKnownPathsAreSkipped) {
    // A texture an earlier pack left under "a.png" stays; the file's own a.png is passed over and
    // the record after it is still found.
    table["a.png"] = LowMipTexture{std::make_unique<Texture>(), true};
    // Kept as a plain pointer so that the test can tell whether the very same object is still in
    // the table after the load.
    Texture* earlier = table["a.png"].texture.get();
    LowMipFile file;
    file.add(rgbaRecord("a.png", 10));
    // The backslash in the stored path must become a slash in the table's key, which is looked up
    // below as "dir/b.png".
    const LowMipRecordData b = rgbaRecord("dir\\b.png", 20);
    file.add(b);
    const LowMipRecordData c = {"c.png", 2, 2, bc1, {{8, filled(8, 30)}}};
    file.add(c);
    list->begin();
    ASSERT_TRUE(load(file.bytes, list.get()));
    list->end();
    // The textures hold their data only after the list has been closed, submitted and waited for;
    // reading them back earlier would find the copies not yet done.
    submitAndWait(list.get());
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table["a.png"].texture.get(), earlier);
    const Texture& texture = *table.at("dir/b.png").texture;
    EXPECT_FALSE(table.at("dir/b.png").barrierDone);
    EXPECT_EQ(texture.mipmaps, 2u);
    EXPECT_EQ(texture.width, 64u);
    EXPECT_EQ(texture.format, strata::RenderFormat::R8G8B8A8_UNORM);
    // 1024 + 512, the level data as stored, with the row padding of the second level included.
    EXPECT_EQ(texture.memorySize, 1536u);
    EXPECT_EQ(readLevel(texture.texture.get(), 0, 64, 4, 1, 4), b.levels[0].data);
    // The second level's rows are 128 bytes of texels in a pitch of 256.
    std::vector<uint8_t> secondLevel(b.levels[1].data.begin(), b.levels[1].data.begin() + 128);
    secondLevel.insert(secondLevel.end(), b.levels[1].data.begin() + 256, b.levels[1].data.begin() + 384);
    EXPECT_EQ(readLevel(texture.texture.get(), 1, 32, 2, 1, 4), secondLevel);
    EXPECT_EQ(readLevel(table.at("c.png").texture->texture.get(), 0, 2, 2, 4, 8), c.levels[0].data);
    // The skipped a.png adds nothing, although its record also has 1536 bytes of levels.
    EXPECT_EQ(counter, 1536u + 8u);
}

TEST_F(LowMipCacheTest, CopiesDescribeRowsInTexels) {
    LowMipFile file;
    file.add({"bc.png", 2, 2, bc1, {{8, filled(8, 1)}}});
    file.add({"rgba.png", 64, 1, rgba8, {{256, filled(256, 2)}}});
    RecordingCommandList recording;
    ASSERT_TRUE(load(file.bytes, &recording));
    // One call covers both textures, so barriers are gathered first and not issued texture by
    // texture.
    ASSERT_EQ(recording.barrierCalls.size(), 1u);
    EXPECT_EQ(recording.barrierCalls[0].stages, strata::RenderBarrierStage::COPY);
    EXPECT_EQ(recording.barrierCalls[0].textures.size(), 2u);
    ASSERT_EQ(recording.textureCopies.size(), 2u);
    const auto& bc = recording.textureCopies[0].source.placedFootprint;
    EXPECT_EQ(bc.width, 2u);
    // The 8-byte pitch holds one BC1 block, which is 4 texels wide, though the image has 2. For
    // RGBA8 it is 256 / 4 = 64.
    EXPECT_EQ(bc.rowWidth, 4u);
    EXPECT_EQ(recording.textureCopies[1].source.placedFootprint.rowWidth, 64u);
}

TEST_F(LowMipCacheTest, RecordsNoTextureCanBeMadeOfArePassedOver) {
    LowMipFile file;
    file.add({"no-levels.png", 4, 4, rgba8, {}});
    file.add({"zero-wide.png", 0, 4, rgba8, {{256, filled(1024, 1)}}});
    // One byte per texel needs 16385 bytes, which fit the pitch of 16640. The layout is sound, so
    // the width is the reason to pass the record over.
    file.add({"too-wide.png", 16385, 1, 61, {{16640, filled(16640, 1)}}});
    // A 1 × 1 image has a single level, so the second one cannot belong to it.
    file.add({"too-many-levels.png", 1, 1, rgba8, {{256, filled(256, 1)}, {256, filled(256, 1)}}});
    file.add({"no-format.png", 64, 1, 0, {{256, filled(256, 1)}}});
    file.add({"untyped-bc7.png", 4, 4, 97, {{256, filled(256, 1)}}});
    file.add({"no-device-format.png", 4, 1, 17, {{256, filled(256, 1)}}});
    const auto kept = file.add(rgbaRecord("kept.png", 5));
    RecordingCommandList recording;
    ASSERT_TRUE(load(file.bytes, &recording));
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.count("kept.png"), 1u);
    // Both copies belong to the last record. Its offsets match only if the loader stepped over
    // each rejected record by its full length.
    ASSERT_EQ(recording.textureCopies.size(), 2u);
    EXPECT_EQ(recording.textureCopies[0].source.placedFootprint.offset, kept[0]);
    EXPECT_EQ(recording.textureCopies[1].source.placedFootprint.offset, kept[1]);
    expectCopiesInside(recording, file.bytes.size());
}

TEST_F(LowMipCacheTest, APathTwiceInOneFileKeepsTheLaterTexture) {
    LowMipFile file;
    file.add(rgbaRecord("same.png", 1));
    const auto later = file.add({"same.png", 2, 2, bc1, {{8, filled(8, 2)}}});
    RecordingCommandList recording;
    ASSERT_TRUE(load(file.bytes, &recording));
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.at("same.png").texture->format, strata::RenderFormat::BC1_UNORM);
    // Nothing recorded names the released texture.
    ASSERT_EQ(recording.textureCopies.size(), 1u);
    // The first record's two copies, its barrier and its 1536 bytes must all be gone once the
    // later record takes the name.
    EXPECT_EQ(recording.textureCopies[0].source.placedFootprint.offset, later[0]);
    EXPECT_EQ(recording.barrierCalls.at(0).textures.size(), 1u);
    EXPECT_EQ(counter, 8u);
}

TEST_F(LowMipCacheTest, MalformedFilesAreRefusedWhole) {
    table["earlier.png"] = LowMipTexture{std::make_unique<Texture>(), true};
    // Puts a valid record in front, so a loader that created textures while still reading would
    // leave "good.png" behind.
    const auto withGoodFirst = [](const LowMipRecordData& bad) {
        LowMipFile file;
        file.add(rgbaRecord("good.png", 1));
        file.add(bad);
        return file.bytes;
    };
    LowMipRecordData version4 = rgbaRecord("v4.png", 2);
    version4.version = 4;
    std::vector<uint8_t> badMagic = withGoodFirst(rgbaRecord("m.png", 3));
    // The first record has 28 + 2 * 8 + 8 = 52 bytes before its levels, which then lie at 512 and
    // 1536 and end at 2048, where the second record starts.
    badMagic[2048] = 'X';
    std::vector<uint8_t> cut = withGoodFirst(rgbaRecord("cut.png", 4));
    cut.pop_back();
    std::vector<uint8_t> hugeCount = withGoodFirst(rgbaRecord("count.png", 5));
    // The level count lies 20 bytes into the header and the path length 24. Set to 4294967295,
    // either can overflow a bounds check done in 32 bits.
    std::memset(&hugeCount[2048 + 20], 0xFF, 4);
    std::vector<uint8_t> hugePath = withGoodFirst(rgbaRecord("path.png", 5));
    std::memset(&hugePath[2048 + 24], 0xFF, 4);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    // The pitch cases fail on arithmetic: 4 rows of 512 bytes need 2048 where 1024 are given, and
    // 64 RGBA8 texels need 256 bytes per row, more than 128 or 0.
    const Case cases[] = {
        {"version 4", withGoodFirst(version4)},
        {"bad magic", badMagic},
        {"level cut short", cut},
        {"huge level count", hugeCount},
        {"huge path", hugePath},
        {"rows wider than the level's data", withGoodFirst({"wide.png", 64, 4, rgba8, {{512, filled(1024, 1)}}})},
        {"pitch narrower than the level", withGoodFirst({"narrow.png", 64, 4, rgba8, {{128, filled(1024, 1)}}})},
        {"zero pitch", withGoodFirst({"zero.png", 64, 4, rgba8, {{0, filled(1024, 1)}}})},
        {"trailing bytes", [] {
             LowMipFile file;
             file.add(rgbaRecord("good.png", 1));
             file.bytes.push_back(0x4C);
             return file.bytes;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCommandList recording;
        EXPECT_FALSE(load(c.file, &recording));
        // The table, the recorded commands and the counter must all be as before, so the whole
        // file has to be checked before the first change.
        EXPECT_EQ(table.size(), 1u);
        EXPECT_EQ(table.count("earlier.png"), 1u);
        EXPECT_TRUE(recording.barrierCalls.empty());
        EXPECT_TRUE(recording.textureCopies.empty());
        EXPECT_EQ(counter, 0u);
    }
}

TEST_F(LowMipCacheTest, AnEmptyFileMakesNothing) {
    RecordingCommandList recording;
    // No bytes means no records, which counts as success, and data() may be null here. No barrier
    // call is made for an empty list of textures.
    EXPECT_TRUE(load({}, &recording));
    EXPECT_TRUE(table.empty());
    EXPECT_TRUE(recording.barrierCalls.empty());
}

TEST_F(LowMipCacheTest, DamagedFilesFailOrStayInBounds) {
    LowMipFile file;
    file.add(rgbaRecord("a.png", 1));
    // An 8 × 8 BC1 level has two rows of blocks, so 2 * 256 = 512 bytes; its 4 × 4 second level is
    // one block of 8.
    file.add({"b.png", 8, 8, bc1, {{256, filled(512, 2)}, {8, filled(8, 3)}}});
    file.add({"c.png", 3, 5, 61, {{256, filled(1280, 4)}, {256, filled(512, 5)}}});
    forEachMutation(file.bytes, 77, 600, [&](const std::vector<uint8_t>& bytes) {
        RecordingCommandList recording;
        // Names left from the round before would make the loader pass over records as already
        // known, and less of the damaged file would be tried.
        table.clear();
        // Refusal is fine. If the file is accepted, every copy must stay inside its bytes; the
        // buffer is released after that check.
        if (load(bytes, &recording)) expectCopiesInside(recording, bytes.size());
        uploadBuffer.reset();
    });
}
