// Packs loaded into a texture cache on the software device: matches by operation, the later pack
// winning, older hash versions, placeholders, eviction of idle images, clearing and saving.
#include "tessera/packs/replacement_database.hpp"
#include "tessera/textures/tmem_hash.hpp"

#include "../textures/texture_cache_fixture.hpp"
#include "pack_files.hpp"
#include "pack_fixtures.hpp"

#include <stb/stb_image_write.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

using namespace tessera_test;
using namespace Tessera;

namespace {

struct PackImage {
    std::string path;
    uint32_t width, height;
};

// A folder pack with PNG images of the given sizes and `database` as its "tessera.json".
std::filesystem::path makePack(const std::filesystem::path& root, const std::vector<PackImage>& images,
                               const std::string& database) {
    // Parent folders are made for each image, so paths such as "ui/c.png" work. All pixels have
    // the same value: the tests tell images apart by their size, so images to be distinguished
    // need different dimensions.
    for (const PackImage& image : images) {
        std::filesystem::create_directories((root / image.path).parent_path());
        std::vector<uint8_t> pixels(size_t(image.width) * image.height * 4, 0x7F);
        stbi_write_png((root / image.path).c_str(), int(image.width), int(image.height), 4, pixels.data(),
                       int(image.width * 4));
    }
    // An empty text writes no database at all, which differs from a database with an empty list.
    if (!database.empty()) writeFile(root / "tessera.json", textBytes(database));
    return root;
}

// One element of the "textures" list. The path goes into the JSON without escaping, so it must
// hold no quotes or backslashes.
std::string entry(uint64_t hash, const std::string& path, const char* operation) {
    return R"({"hashes": {"tessera": ")" + hashToString(hash) + R"("}, "path": ")" + path + R"(", "operation": ")" +
           operation + R"("})";
}

// Joins the entries with commas, none before the first, so an empty list gives valid JSON too.
// `hashVersion` tells the loader which hash the entries' keys were made with.
std::string database(const std::vector<std::string>& entries, uint32_t hashVersion = 5) {
    std::string text = R"({"configuration": {"configurationVersion": 3, "hashVersion": )" +
                       std::to_string(hashVersion) + R"(}, "textures": [)";
    for (size_t i = 0; i < entries.size(); ++i) text += (i ? ", " : "") + entries[i];
    return text + "]}";
}

// Starts each test with four textures, 0xA1 to 0xA4, already in the cache. Loading a pack
// therefore has to find matches among textures that arrived before it, while tests that upload
// more afterwards cover the other order.
class PackLoadingTest : public TextureCacheTest {
protected:
    // The base set-up and the cache must come before the uploads. Waiting here keeps these uploads
    // from mixing with what a test queues or measures.
    void SetUp() override {
        TextureCacheTest::SetUp();
        makeCache();
        for (uint64_t hash : {0xA1, 0xA2, 0xA3, 0xA4}) upload(hash);
        cache->waitForUploadQueue();
    }

    static LoadTile tile() {
        LoadTile loadTile;
        loadTile.siz = 2;
        loadTile.line = 2;
        return loadTile;
    }

    // The hash is simply the key the caller picks; it is not computed from the bytes. Without
    // `bytes` the textures all share the fixture's TMEM contents, and so share any hash computed
    // from those contents.
    void upload(uint64_t hash, const uint8_t* bytes = nullptr) {
        cache->queueTextureUpload(hash, 7, bytes != nullptr ? bytes : tmem.data(), 4096, 8, 8, 0, tile(), true);
    }

    // Every stream delivered and every batch run.
    void settle() {
        // A texture matched in an upload batch can start a stream whose result needs a later
        // batch, so one wait of each kind is not enough and the pair is repeated.
        for (int round = 0; round < 3; ++round) {
            cache->waitForStreamWorkers(false);
            cache->waitForUploadQueue();
        }
    }

    // The replacement's width and height, or (0, 0) for none.
    std::pair<uint32_t, uint32_t> replacementSize(uint64_t hash) {
        // The texture itself must be in the cache, or the expectation fails; having no replacement
        // is a normal result. The second argument, 8, is the frame of this use, which matters to
        // the eviction test.
        uint32_t slot = 0;
        float2 scale;
        float3 dimensions;
        bool hasReplacement = false, hasMipmaps = false, shiftHalf = false;
        EXPECT_TRUE(cache->useTexture(hash, 8, slot, scale, dimensions, hasReplacement, hasMipmaps, shiftHalf));
        if (!hasReplacement) return {0, 0};
        return {uint32_t(dimensions.x), uint32_t(dimensions.y)};
    }

    // Used and cached bytes, without the limit. The totals expected below come to 256 bytes for
    // each image row: 16 rows make 4,096, 8 rows 2,048 and 4 rows 1,024, whatever the width of
    // these small images.
    std::pair<uint64_t, uint64_t> memory() {
        uint64_t used = 0, cached = 0, limit = 0;
        cache->getPoolStatistics(used, cached, limit);
        return {used, cached};
    }

    // The test framework builds a new fixture object for each test, so every test has its own
    // folder, removed along with the object.
    ScratchFolder scratch;
};

using Size = std::pair<uint32_t, uint32_t>;

} // namespace

TEST_F(PackLoadingTest, MatchesAreBoundByTheirOperation) {
    // Three operations on three sizes, so each result shows which image was bound. The entry for
    // 0xA2 says "b" without an extension and must still find b.png; 0xA4 has no entry and must
    // stay as it is.
    const auto root = makePack(scratch.path() / "pack", {{"a.png", 16, 16}, {"b.png", 32, 8}, {"ui/c.png", 4, 4}},
                               database({entry(0xA1, "a.png", "stall"), entry(0xA2, "b", "stream"),
                                         entry(0xA3, "ui/c.png", "preload")}));
    ASSERT_TRUE(cache->loadReplacementDirectory({root, ""}));
    settle();
    EXPECT_EQ(replacementSize(0xA1), Size(16, 16));
    EXPECT_EQ(replacementSize(0xA2), Size(32, 8));
    EXPECT_EQ(replacementSize(0xA3), Size(4, 4));
    EXPECT_EQ(replacementSize(0xA4), Size(0, 0));
    EXPECT_TRUE(cache->hasReplacement(0xA1));
    // Upload buffers of 4,096, 2,048 and 1,024 bytes: two counted images and a permanent one.
    EXPECT_EQ(memory(), (std::pair<uint64_t, uint64_t>{7168, 7168}));
    EXPECT_GE(cache->getAverageStreamLoadTime(), 0u);

    // A single folder is editable and saves its database.
    EXPECT_TRUE(cache->saveReplacementDatabase());
    // The pack already had a database, so this shows that saving did not lose it; the next line
    // shows that no ".new" file stays behind.
    EXPECT_TRUE(std::filesystem::exists(root / "tessera.json"));
    EXPECT_FALSE(std::filesystem::exists(root / "tessera.json.new"));

    // Clearing must take the preloaded image as well, hence the zero totals below, and leaves no
    // folder to save into.
    cache->clearReplacements();
    settle();
    EXPECT_EQ(replacementSize(0xA1), Size(0, 0));
    EXPECT_FALSE(cache->hasReplacement(0xA1));
    EXPECT_EQ(memory(), (std::pair<uint64_t, uint64_t>{0, 0}));
    EXPECT_FALSE(cache->saveReplacementDatabase());
}

TEST_F(PackLoadingTest, LaterPacksWinAndOlderHashVersionsMatch) {
    // Its own TMEM bytes, so that no other texture shares its version-4 hash.
    std::array<uint8_t, 4096> other = tmem;
    // One changed byte is enough for a different content hash.
    other[0] ^= 0xFF;
    upload(0xC3, other.data());
    cache->waitForUploadQueue();
    // Computed from the same bytes, tile and 8 × 8 size as the upload of 0xC3. The texture is
    // known to the cache as 0xC3, so only this second hash can lead it to the older pack's entry.
    const uint64_t versionFour = hashTMEM(other.data(), tile(), 8, 8, 0, 4);
    // 0xA1 is in both the first and the second pack, 0xA2 in the first alone. The later pack must
    // win for the one without hiding the other: 8 × 4 against 16 × 16.
    const auto first = makePack(scratch.path() / "first", {{"x.png", 16, 16}},
                                database({entry(0xA1, "x.png", "stall"), entry(0xA2, "x.png", "stall")}));
    const auto second = makePack(scratch.path() / "second", {{"y.png", 8, 4}},
                                 database({entry(0xA1, "y.png", "stall")}));
    const auto older = makePack(scratch.path() / "older", {{"z.png", 2, 2}},
                                database({entry(versionFour, "z.png", "stall")}, 4));
    const auto newer = makePack(scratch.path() / "newer", {{"w.png", 2, 2}},
                                database({entry(0xA4, "w.png", "stall")}, 6));
    // The order of the list is the priority, lowest first. The load succeeds although the last
    // database is too new, so its entries are skipped without failing the other packs.
    ASSERT_TRUE(cache->loadReplacementDirectories({{first, ""}, {second, ""}, {older, ""}, {newer, ""}}));
    settle();
    EXPECT_EQ(replacementSize(0xA1), Size(8, 4));
    EXPECT_EQ(replacementSize(0xA2), Size(16, 16));
    EXPECT_EQ(replacementSize(0xC3), Size(2, 2)) << "found by its version-4 hash";
    EXPECT_EQ(replacementSize(0xA3), Size(0, 0));
    EXPECT_EQ(replacementSize(0xA4), Size(0, 0)) << "a database above version 5 is ignored";
    EXPECT_FALSE(cache->saveReplacementDatabase()) << "several packs are not editable";
}

// The load's own line, then one that names the pack and why it could not be used.
TEST_F(PackLoadingTest, APackThatCannotBeOpenedStopsTheLoad) {
    const auto root = makePack(scratch.path() / "pack", {{"a.png", 16, 16}}, database({entry(0xA1, "a.png", "stall")}));
    writeFile(scratch.path() / "broken.tsz", textBytes("no archive"));
    // Opening a fifo for reading blocks until a writer comes, so this case would hang if the path
    // were opened before its type is looked at.
    ASSERT_EQ(::mkfifo((scratch.path() / "fifo.tsz").c_str(), 0600), 0);
    struct Case {
        std::filesystem::path second;
        const char* message;
        const char* problem;
    };
    // Each case pairs the general line with the specific reason. A file that exists but is no
    // archive gets a different general line from a path that is no usable kind of file.
    const Case cases[] = {
        {scratch.path() / "missing", "Failed to identify what type of filesystem the path is.\n", "does not exist"},
        {scratch.path() / "broken.tsz", "Failed to load file system as a pack for replacements.\n",
         "is not a zip archive (Not a zip archive)"},
        {scratch.path() / "fifo.tsz", "Failed to identify what type of filesystem the path is.\n",
         "is neither a folder nor a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        testing::internal::CaptureStderr();
        // The good pack comes first, so it may already be open when the second one fails. The load
        // is all or nothing: 0xA1 must have no replacement afterwards.
        EXPECT_FALSE(cache->loadReplacementDirectories({{root, ""}, {c.second, ""}}));
        // Compared as a whole, so an extra line would fail the test too.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(c.message) + "The texture pack " +
                                                              c.second.string() + " " + c.problem +
                                                              "; no pack was loaded.\n");
        settle();
        EXPECT_EQ(replacementSize(0xA1), Size(0, 0));
    }
}

// A stored archive cut to 4 KiB under the game, as when a pack is replaced while playing: the
// stream thread's read past the new end fails instead of the process, the pack is dropped with
// one line, and what was loaded from it stays on screen.
TEST_F(PackLoadingTest, APackCutShortWhileStreamingIsDroppedAndTheGameRunsOn) {
    const auto root = makePack(scratch.path() / "pack", {{"a.png", 16, 16}, {"b.png", 32, 8}, {"c.png", 8, 8}},
                               database({entry(0xA1, "a.png", "stall"), entry(0xB2, "b.png", "stream"),
                                         entry(0xB3, "c.png", "stream")}));
    // Filler first, so the streamed images lie well past the first page.
    std::vector<uint8_t> filler(256 * 1024);
    // The product is taken first and then shifted, which gives bytes without a simple pattern.
    for (size_t i = 0; i < filler.size(); ++i) filler[i] = uint8_t(i * 2654435761u >> 13);
    writeFile(root / "filler.bin", filler);
    const auto zipped = scratch.path() / "pack.tsz";
    // The order of the names is the order in the archive, and -0 stores them uncompressed. The
    // database and a.png come before the 256 KiB filler, b.png and c.png after it, so a cut at
    // 4,096 bytes removes both streamed images.
    ASSERT_EQ(std::system(("cd '" + root.string() + "' && zip -q -0 -X '" + zipped.string() +
                           "' tessera.json a.png filler.bin b.png c.png")
                              .c_str()),
              0);
    // Read before the cut, because the expected message names the old size.
    const uint64_t whole = std::filesystem::file_size(zipped);
    // Only the stalled image is read at the load: no texture the game has drawn yet streams.
    ASSERT_TRUE(cache->loadReplacementDirectory({zipped, ""}));
    settle();
    EXPECT_EQ(replacementSize(0xA1), Size(16, 16));

    testing::internal::CaptureStderr();
    std::filesystem::resize_file(zipped, 4096);
    // Neither hash was uploaded by the set-up, so their streams start only now, after the file has
    // shrunk.
    for (uint64_t hash : {0xB2, 0xB3}) upload(hash);
    settle();
    EXPECT_EQ(replacementSize(0xB2), Size(0, 0));
    EXPECT_EQ(replacementSize(0xB3), Size(0, 0));
    // This image was read before the cut and its bytes are no longer needed from the file.
    EXPECT_EQ(replacementSize(0xA1), Size(16, 16)) << "what was loaded stays";
    const std::string err = testing::internal::GetCapturedStderr();
    // Two images could not be read, yet a single line is expected: the pack is reported once, not
    // once per image.
    EXPECT_EQ(err, "The texture pack " + zipped.string() + " was dropped: it now has 4096 bytes, where it had " +
                       std::to_string(whole) + " when it was loaded; its images that are loaded stay.\n");
}

// An image the pack names but the device cannot take is refused on one line naming it and its
// reason, whether it is loaded at once or streamed; the texture keeps no replacement.
TEST_F(PackLoadingTest, ARefusedImageIsReportedWithItsNameAndReason) {
    // With no images to write, makePack creates no folder, and writing the database would fail
    // without one.
    std::filesystem::create_directories(scratch.path() / "pack");
    const auto root = makePack(scratch.path() / "pack", {}, database({entry(0xA1, "short.dds", "stall"),
                                                                        entry(0xA2, "cube.dds", "stream")}));
    DDSFields cube = dx10(28, 4, 4);
    cube.misc = 0x4; // a cube map
    // Six faces of 4 × 4 texels at 4 bytes are 6 × 64 bytes, so the data is complete and the
    // refusal can only be for the image being a cube map.
    writeFile(root / "cube.dds", ddsFile(cube, std::vector<uint8_t>(6 * 64)));
    // The whole file would be 148 + 64 = 212 bytes; 100 ends even before the 128 bytes of the
    // plain header.
    std::vector<uint8_t> cut = ddsFile(dx10(28, 4, 4), std::vector<uint8_t>(64));
    cut.resize(100); // within the header
    writeFile(root / "short.dds", cut);
    testing::internal::CaptureStderr();
    // Kept in a variable and asserted after the capture has ended. An assertion here would leave
    // the test with stderr still captured and the messages unseen.
    const bool loaded = cache->loadReplacementDirectory({root, ""});
    settle();
    EXPECT_EQ(replacementSize(0xA1), Size(0, 0));
    EXPECT_EQ(replacementSize(0xA2), Size(0, 0));
    // Settles again after the textures were used, so that a second report of the same refusal
    // would show up in the capture.
    settle();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(loaded) << err;
    std::vector<std::string> lines;
    // Takes the text up to each line break and moves on past it; text after the last break is not
    // kept.
    for (size_t at = 0, end; (end = err.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(err.substr(at, end - at));
    // The streamed image is refused on its own time, so the order of the two lines is not fixed.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "The texture pack file cube.dds was not used: it is a cube map.",
                         "The texture pack file short.dds was not used: its DDS header is cut short, or a cube map "
                         "lacks a face.",
                     }))
        << err;
}

TEST_F(PackLoadingTest, PlaceholdersStandInAndIdleImagesAreEvicted) {
    // A low-mip record of 2 × 2 RGBA texels for the streamed image.
    std::vector<uint8_t> lowMip;
    const auto put = [&lowMip](uint32_t value) {
        for (int i = 0; i < 4; ++i) lowMip.push_back(uint8_t(value >> (8 * i)));
    };
    // The same layout that LowMipFile writes: 2 × 2 texels, one level, a path of 5 characters,
    // then 512 bytes of data with a row pitch of 256, which is 2 × 256.
    for (uint32_t value : {0x434D4F4Cu, 3u, 2u, 2u, 28u, 1u, 5u, 512u, 256u}) put(value);
    lowMip.insert(lowMip.end(), {'b', '.', 'p', 'n', 'g'});
    // Nine words and the path take 36 + 5 = 41 bytes. Growing to 1,024 fills the padding up to 512
    // and the 512 bytes of data in one step.
    lowMip.resize(1024, 0x33);
    const auto root = makePack(scratch.path() / "pack", {{"a.png", 16, 16}, {"b.png", 32, 8}},
                               database({entry(0xA1, "a.png", "stall"), entry(0xA2, "b.png", "stream")}));
    writeFile(root / "tessera-low-mip-cache.bin", lowMip);
    ASSERT_TRUE(cache->loadReplacementDirectory({root, ""}));
    settle();
    EXPECT_EQ(replacementSize(0xA2), Size(32, 8)) << "the full image replaces its placeholder";
    // The placeholder's 512 bytes count from the load on.
    EXPECT_EQ(memory(), (std::pair<uint64_t, uint64_t>{512 + 4096 + 2048, 512 + 4096 + 2048}));

    // Once no slot shows them, the images go at the next batch when the limit is below them; the
    // placeholder stays with its pack.
    cache->setPoolLimit(0);
    std::vector<uint64_t> evicted;
    // The textures were last used at frame 8 or not at all, so at frame 100000 they all count as
    // idle.
    EXPECT_TRUE(cache->evictTextures(100000, evicted));
    // Gives the cache a batch to run, in which the images are let go. No entry names 0xB1, so it
    // adds nothing to the totals.
    upload(0xB1);
    settle();
    EXPECT_EQ(memory(), (std::pair<uint64_t, uint64_t>{512, 512}));
    // Matched again, the image is read again.
    upload(0xA1);
    // The limit is still 0 here; an image in use must load all the same.
    settle();
    EXPECT_EQ(replacementSize(0xA1), Size(16, 16));
    cache->incrementLock();
    cache->decrementLock();
}

TEST_F(PackLoadingTest, LoadingAgainPreloadsAgain) {
    const auto root = makePack(scratch.path() / "pack", {{"ui/c.png", 4, 4}, {"b.png", 32, 8}},
                               database({entry(0xA3, "ui/c.png", "preload"), entry(0xA2, "b.png", "stream")}));
    // The second load replaces a pack that is the same as the first. A preload skipped as already
    // done would leave 0xA3 without an image, and images kept from the first load would raise the
    // total from 3,072 to 6,144 bytes.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        ASSERT_TRUE(cache->loadReplacementDirectory({root, ""}));
        settle();
        EXPECT_EQ(replacementSize(0xA3), Size(4, 4));
        EXPECT_EQ(replacementSize(0xA2), Size(32, 8));
        EXPECT_EQ(memory(), (std::pair<uint64_t, uint64_t>{1024 + 2048, 1024 + 2048}));
    }
}

TEST_F(PackLoadingTest, PacksChangeWhileTexturesArrive) {
    std::vector<std::string> entries;
    std::vector<PackImage> images;
    // 64 hashes, spread over the three operations by their remainder: 0x100 is 256, with remainder
    // 1, so it is streamed from t/256.png.
    for (uint64_t hash = 0x100; hash < 0x140; ++hash) {
        const std::string path = "t/" + std::to_string(hash) + ".png";
        images.push_back({path, 4, 4});
        entries.push_back(entry(hash, path, hash % 3 == 0 ? "stall" : (hash % 3 == 1 ? "stream" : "preload")));
    }
    const auto root = makePack(scratch.path() / "pack", images, database(entries));
    const auto zipped = scratch.path() / "pack.tsz";
    ASSERT_EQ(std::system(("cd '" + root.string() + "' && zip -q -r -X '" + zipped.string() + "' .").c_str()), 0);
    // The only signal that ends the thread's loop; it is atomic because both threads use it.
    std::atomic<bool> done{false};
    std::thread game([&] {
        uint64_t frame = 10;
        for (uint64_t round = 0; !done; ++round) {
            // Runs over 80 hashes, 0x100 to 0x14F, of which the last 16 have no entry, so matched
            // and unmatched textures mix.
            const uint64_t hash = 0x100 + round % 0x50;
            upload(hash);
            uint32_t slot = 0;
            // The result is not checked: the upload may still be queued, or the texture already
            // evicted.
            cache->useTexture(hash, frame++, slot);
            std::vector<uint64_t> evicted;
            // Evicts while holding the lock, and releases it on every round so that the count
            // returns to where it was.
            cache->incrementLock();
            cache->evictTextures(frame, evicted);
            cache->decrementLock();
            // A frame's worth of uploads at a time, as the game queues them.
            if (round % 8 == 7) cache->waitForUploadQueue();
        }
    });
    // 64 images at 1,024 bytes would need 65,536, so only four fit and eviction is at work during
    // the pack changes.
    cache->setPoolLimit(4096);
    for (int change = 0; change < 8; ++change) {
        switch (change % 3) {
        // These must not be ASSERT checks: returning early would destroy a thread that is still
        // joinable, which ends the process.
        case 0: EXPECT_TRUE(cache->loadReplacementDirectory({root, ""})); break;
        case 1: EXPECT_TRUE(cache->loadReplacementDirectories({{zipped, ""}, {root, ""}})); break;
        default: cache->clearReplacements();
        }
    }
    // Set before the join, which would otherwise wait for ever. Only after the join can settling
    // reach a state that no new upload disturbs.
    done = true;
    game.join();
    settle();
    uint64_t used = 0, cached = 0, limit = 0;
    cache->getPoolStatistics(used, cached, limit);
    // How much is loaded depends on timing, so only the relation between the two totals can be
    // expected.
    EXPECT_LE(used, cached);
}

TEST_F(PackLoadingTest, AFolderPackIsEditedWhileTexturesAreShown) {
    // The database has no configuration block, and two of its entries have no path: one for 0xA4,
    // which no image matches, and one that repeats 0xA2, already given b.png.
    const auto root = makePack(scratch.path() / "pack", {{"sub/tex.PNG", 16, 16}, {"other.png", 8, 8}, {"b.png", 4, 4}},
                               R"({"shiftFilters": [{"wildcard": "sub/*.PNG", "shift": "none"}],
                                   "textures": [)" + entry(0xA2, "b.png", "auto") + R"(,
                                   {"hashes": {"tessera": ")" + hashToString(0xA4) + R"("}, "path": ""},
                                   {"hashes": {"tessera": "00000000000000a2"}, "path": "", "operation": "stall"}]})");
    writeFile(root / "notes.txt", textBytes("not an image"));
    ASSERT_TRUE(cache->loadReplacementDirectory({root, ""}));
    settle();
    // The inner function returns the entry by value, so the copy stays valid after the map's
    // access ends. `at` throws for a hash that is not resolved, which fails the test instead of
    // adding an entry.
    const auto lookupEntry = [this](uint64_t hash) {
        return cache->withTextureMap([hash](TextureMap& map) { return map.replacementMap.resolvedMaps.at(0).at(hash); });
    };
    const auto databaseSize = [this] {
        return cache->withTextureMap([](TextureMap& map) { return map.replacementMap.database.textures.size(); });
    };

    // A picked image replaces a texture at once; the filters see the path without its extension.
    ASSERT_TRUE(cache->addReplacement(0xA1, "sub\\tex.PNG", ReplacementShift::Half));
    settle();
    EXPECT_EQ(replacementSize(0xA1), Size(16, 16));
    EXPECT_EQ(lookupEntry(0xA1).path, "sub/tex.PNG");
    EXPECT_EQ(lookupEntry(0xA1).resolvedShift, ReplacementShift::Half);
    const size_t entries = databaseSize();
    ASSERT_TRUE(cache->addReplacement(0xA1, "other.png", ReplacementShift::Auto));
    settle();
    EXPECT_EQ(replacementSize(0xA1), Size(8, 8));
    EXPECT_EQ(databaseSize(), entries) << "the same hash overwrites its entry";
    // One file does not exist, the other exists but is no image. Both are refused before the
    // database is touched, so its size stays the same.
    EXPECT_FALSE(cache->addReplacement(0xA3, "missing.png", ReplacementShift::Auto));
    EXPECT_FALSE(cache->addReplacement(0xA3, "notes.txt", ReplacementShift::Auto));
    EXPECT_EQ(databaseSize(), entries);

    // Edits of one entry and of the defaults are resolved with the image's own path.
    cache->setReplacementShift(0xA1, ReplacementShift::None);
    // No texture or entry has this hash. The call must change nothing, and the counts checked
    // later would reveal an added entry.
    cache->setReplacementShift(0xBAD, ReplacementShift::None);
    EXPECT_EQ(lookupEntry(0xA1).resolvedShift, ReplacementShift::None);
    // 0xA2 is set to "auto", so it follows the default until it gets its own operation. After that
    // a new default must leave it at Preload.
    cache->setReplacementDefaultOperation(ReplacementOperation::Stall);
    EXPECT_EQ(lookupEntry(0xA2).resolvedOperation, ReplacementOperation::Stall);
    cache->setReplacementOperation(0xA2, ReplacementOperation::Preload);
    cache->setReplacementDefaultOperation(ReplacementOperation::Stream);
    EXPECT_EQ(lookupEntry(0xA2).resolvedOperation, ReplacementOperation::Preload);
    settle();
    EXPECT_EQ(replacementSize(0xA2), Size(4, 4));

    // The entry without a path whose image was never found goes; the save writes what stays.
    cache->removeUnusedReplacements();
    EXPECT_EQ(databaseSize(), entries - 1);
    ASSERT_TRUE(cache->saveReplacementDatabase());
    // Read back from the disk, so this checks the written file and not the database in memory.
    const ReplacementDatabase saved =
        nlohmann::json::parse(readFile(root / "tessera.json")).get<ReplacementDatabase>();
    EXPECT_EQ(saved.textures.size(), entries - 1);
    // The image was picked as "other.png"; the saved path has no extension, and lookups find such
    // paths as well, as with "b" in the first test.
    EXPECT_EQ(saved.getReplacement(0xA1).path, "other");
}

TEST_F(PackLoadingTest, OnlyASingleFolderIsEditable) {
    const auto first = makePack(scratch.path() / "first", {{"a.png", 16, 16}}, database({}));
    const auto second = makePack(scratch.path() / "second", {{"b.png", 8, 8}}, database({}));
    ASSERT_TRUE(cache->loadReplacementDirectories({{first, ""}, {second, ""}}));
    EXPECT_FALSE(cache->addReplacement(0xA1, "a.png", ReplacementShift::Auto));
    // These two calls return nothing, so the test can only show that they do no harm when several
    // packs are loaded.
    cache->setReplacementDefaultShift(ReplacementShift::None);
    cache->removeUnusedReplacements();
    settle();
    // The refused edit must leave no trace on the texture either.
    EXPECT_EQ(replacementSize(0xA1), Size(0, 0));
    EXPECT_FALSE(cache->saveReplacementDatabase());
}
