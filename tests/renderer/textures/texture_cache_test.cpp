/*
 * Runs the texture cache against its real upload thread: the test thread queues TMEM images by
 * hash, the upload thread takes them in batches, and finished textures are filed in numbered
 * slots. Tests call waitForUploadQueue() before looking a hash up, because until then the texture
 * may not be filed. A batch observer, called on the upload thread, lets some tests count batches
 * or hold the thread at a known point. Others cover failed creation, delayed release of evicted
 * textures, shutdown with work pending and the cache's figures.
 */
#include "texture_cache_fixture.hpp"

#include "support/thread_names.hpp"
#include "tessera/tools/decode_tile.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

using namespace tessera_test;
using namespace Tessera;

// A 16-bit RGBA tile that starts away from the beginning of TMEM. Lines and addresses count 8-byte
// words, so rows are 24 bytes apart from byte 136 on; the widest image used here, 11 texels of 2
// bytes, needs 22 of them.
LoadTile rgba16Tile() {
    LoadTile tile;
    tile.fmt = 0;
    tile.siz = 2;
    tile.line = 3;
    tile.tmem = 17;
    return tile;
}

TEST_F(TextureCacheTest, UploadsBecomeDecodedTexturesInNumberedSlots) {
    makeCache();
    const LoadTile tile = rgba16Tile();
    // The arguments after the bytes and their count are width, height, palette mode, tile and
    // whether to decode. The 7 is the frame recorded as creationFrame.
    cache->queueTextureUpload(0xA, 7, tmem.data(), 4096, 11, 5, 0, tile, true);
    cache->queueTextureUpload(0xB, 7, tmem.data(), 4096, 4, 4, 0, tile, false);
    cache->queueTextureUpload(0xC, 7, nullptr, 4096, 3, 2, 0, tile, true);
    cache->waitForUploadQueue();

    uint32_t slot = 0;
    // The lookup reports whether the hash is filed and hands back its slot. Using the texture in
    // frame 8 leaves its creation frame at 7.
    ASSERT_TRUE(cache->useTexture(0xA, 8, slot));
    const Texture* decoded = cache->getTexture(slot);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->format, RenderFormat::R8G8B8A8_UNORM);
    EXPECT_EQ(decoded->creationFrame, 7u);
    EXPECT_EQ(decoded->bytes.size(), 4096u);
    std::vector<uint32_t> expected;
    decodeTile(tmem.data(), tile, 11, 5, 0, expected);
    const std::vector<float> texels = readTexture(decoded->texture.get(), 11, 5);
    // The expected texels are packed with the first channel in the lowest byte, so channel c sits
    // at bit 8 × c. Rounding turns the normalised floats back into exact bytes.
    for (size_t i = 0; i < expected.size(); ++i)
        for (uint32_t c = 0; c < 4; ++c)
            ASSERT_EQ(uint32_t(std::lround(texels[i * 4 + c] * 255.0f)), (expected[i] >> (8 * c)) & 255) << i;

    // Without decoding only the TMEM image exists.
    ASSERT_TRUE(cache->useTexture(0xB, 8, slot));
    const Texture* raw = cache->getTexture(slot);
    EXPECT_EQ(raw->texture, nullptr);
    EXPECT_EQ(raw->format, RenderFormat::R8_UINT);
    EXPECT_NE(raw->tmem, nullptr);

    // An upload without bytes gets a one-byte TMEM image and is still decoded.
    ASSERT_TRUE(cache->useTexture(0xC, 8, slot));
    const Texture* empty = cache->getTexture(slot);
    EXPECT_TRUE(empty->bytes.empty());
    EXPECT_NE(empty->texture, nullptr);
    EXPECT_EQ(cache->withTextureMap([](TextureMap& map) { return map.getSlotCount(); }), 3u);
}

TEST_F(TextureCacheTest, UploadsQueuedDuringABatchFormTheNextAndSlotsAreReused) {
    makeCache();
    std::promise<void> queuedMore;
    std::shared_future<void> release = queuedMore.get_future().share();
    std::promise<void> firstStarted;
    std::vector<size_t> batches;  // written on the upload thread, read after the queue is empty
    cache->setBatchObserver([&](size_t uploads) {
        batches.push_back(uploads);
        // Only the first batch blocks. Later ones must skip this branch, since setting the promise
        // a second time would throw.
        if (batches.size() == 1) {
            firstStarted.set_value();
            release.wait();
        }
    });
    const LoadTile tile = rgba16Tile();
    cache->queueTextureUpload(1, 0, tmem.data(), 4096, 8, 8, 0, tile, true);
    // Uploads 2 and 3 may be queued only once the first batch has been taken, or they could join
    // it and the sizes would not be 1 and 2.
    firstStarted.get_future().wait();
    cache->queueTextureUpload(2, 0, tmem.data(), 4096, 8, 8, 0, tile, true);
    cache->queueTextureUpload(3, 0, tmem.data(), 4096, 8, 8, 0, tile, true);
    queuedMore.set_value();
    cache->waitForUploadQueue();
    EXPECT_EQ(batches, (std::vector<size_t>{1, 2}));
    // The pool has as many slots as the largest batch so far, which is two.
    EXPECT_EQ(cache->uploadSlotCount(), 2u);

    // A smaller batch reuses the first slots; the pool never shrinks.
    cache->queueTextureUpload(4, 0, tmem.data(), 4096, 8, 8, 0, tile, true);
    cache->waitForUploadQueue();
    EXPECT_EQ(cache->uploadSlotCount(), 2u);
    uint32_t slot = 0;
    for (uint64_t hash : {1, 2, 3, 4}) EXPECT_TRUE(cache->useTexture(hash, 1, slot)) << hash;
}

// Threads of this process with the given name, read from the kernel's list.
size_t threadsNamed(const std::string& name) {
    size_t count = 0;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(entry.path() / "comm");
        std::string line;
        if (std::getline(comm, line) && line == name) ++count;
    }
    return count;
}

TEST_F(TextureCacheTest, ManyUploadsFromOneThreadArriveOnceInOrderWithTheirBytes) {
    makeCache();
    size_t delivered = 0;  // written on the upload thread, read after the queue is empty
    cache->setBatchObserver([&](size_t uploads) { delivered += uploads; });
    // More uploads than a staging block holds, queued twice while the upload thread takes them in
    // batches of its own: the second round reuses the first round's staging.
    constexpr uint64_t perRound = 300;
    auto image = [&](uint64_t hash) {
        std::array<uint8_t, 4096> bytes = tmem;
        // Stamps the hash into every 64-byte stretch, so mixed-up or partly copied images show.
        // Hashes run to 600 and need two bytes: 300 is stored as 1 and 44.
        for (size_t i = 0; i < bytes.size(); i += 64) {
            bytes[i] = uint8_t(hash >> 8);
            bytes[i + 1] = uint8_t(hash);
        }
        return bytes;
    };
    for (uint64_t round = 0; round < 2; ++round) {
        for (uint64_t hash = round * perRound + 1; hash <= (round + 1) * perRound; ++hash) {
            // This array is gone after each pass of the loop, so the cache has to take its own
            // copy before the call returns.
            const std::array<uint8_t, 4096> bytes = image(hash);
            cache->queueTextureUpload(hash, 0, bytes.data(), 4096, 8, 8, 0, rgba16Tile(), false);
        }
        // Emptying the queue between rounds frees the first round's staging for the second.
        cache->waitForUploadQueue();
    }
    EXPECT_EQ(delivered, 2 * perRound);
    EXPECT_EQ(cache->withTextureMap([](TextureMap& map) { return map.getSlotCount(); }), 2 * perRound);
    for (uint64_t hash = 1; hash <= 2 * perRound; ++hash) {
        uint32_t slot = 0;
        ASSERT_TRUE(cache->useTexture(hash, 1, slot)) << hash;
        // A fresh map numbers its slots in filing order.
        EXPECT_EQ(slot, hash - 1);
        const Texture* texture = cache->getTexture(slot);
        ASSERT_NE(texture, nullptr);
        const std::array<uint8_t, 4096> expected = image(hash);
        // The form of std::equal with both end iterators also fails on a length mismatch, so
        // truncated bytes are caught.
        ASSERT_TRUE(std::equal(texture->bytes.begin(), texture->bytes.end(), expected.begin(), expected.end())) << hash;
    }
}

// Destroys the cache while up to 199 uploads wait behind a held batch, then checks that the upload
// thread has ended. Whether the waiting uploads are finished or dropped is not tested.
TEST_F(TextureCacheTest, DestroyingTheCacheWithUploadsQueuedLeavesNoThreadBehind) {
    makeCache();
    // The upload thread names itself once it runs.
    const auto named_by = std::chrono::steady_clock::now() + support::thread_exit_grace;
    while (threadsNamed("Tessera Stream") == 0 && std::chrono::steady_clock::now() < named_by)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(threadsNamed("Tessera Stream"), 1u);
    // The first batch names the upload thread and holds it until the rest are queued behind it.
    std::promise<pid_t> started;
    std::promise<void> queued;
    std::shared_future<void> release = queued.get_future().share();
    bool first = true;  // upload thread only
    // The observer can still run while the cache is being destroyed. What it captures by
    // reference, started and first, is declared in the test body and outlives the cache; release
    // is copied in.
    cache->setBatchObserver([&, release](size_t) {
        if (first) started.set_value(gettid());
        first = false;
        release.wait();
    });
    cache->queueTextureUpload(1, 0, tmem.data(), 4096, 8, 8, 0, rgba16Tile(), true);
    const pid_t uploadThread = started.get_future().get();
    for (uint64_t hash = 2; hash <= 200; ++hash)
        cache->queueTextureUpload(hash, 0, tmem.data(), 4096, 8, 8, 0, rgba16Tile(), true);
    queued.set_value();
    cache.reset();
    // A joined thread leaves the kernel's list a moment after the join returns.
    const auto gone_by = std::chrono::steady_clock::now() + support::thread_exit_grace;
    const std::string task = "/proc/self/task/" + std::to_string(uploadThread);
    // The thread is followed by its id, since a name alone could not tell it from another thread.
    // The wait is bounded, so a thread that never ends fails the test instead of hanging it.
    while (std::filesystem::exists(task) && std::chrono::steady_clock::now() < gone_by)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(std::filesystem::exists(task));
    EXPECT_FALSE(support::any_thread_named({"Tessera Stream"}));
}

// Zero width and a height of 5000 both make creation fail. Such uploads take no slot and do not
// stop the ones behind them, so the third gets slot 0; starting slot at 7 shows that it was
// written.
TEST_F(TextureCacheTest, ATextureThatCannotBeCreatedIsNotFiled) {
    makeCache();
    const LoadTile tile = rgba16Tile();
    cache->queueTextureUpload(1, 0, tmem.data(), 4096, 0, 8, 0, tile, true);
    cache->queueTextureUpload(2, 0, tmem.data(), 4096, 8, 5000, 0, tile, true);
    cache->queueTextureUpload(3, 0, tmem.data(), 4096, 8, 8, 0, tile, true);
    cache->waitForUploadQueue();
    uint32_t slot = 7;
    EXPECT_FALSE(cache->useTexture(1, 0, slot));
    EXPECT_FALSE(cache->useTexture(2, 0, slot));
    EXPECT_TRUE(cache->useTexture(3, 0, slot));
    EXPECT_EQ(slot, 0u);
    EXPECT_NE(cache->getTexture(slot), nullptr);
}

// Eviction removes a texture from lookup at once but keeps the object while any lock is held,
// because a workload may still be using it.
TEST_F(TextureCacheTest, EvictedTexturesLiveUntilTheLastWorkloadLetsGo) {
    makeCache();
    cache->queueTextureUpload(1, 0, tmem.data(), 4096, 8, 8, 0, rgba16Tile(), true);
    cache->queueTextureUpload(2, 0, nullptr, 0, 8, 8, 0, LoadTile{}, false);
    cache->waitForUploadQueue();
    auto deferred = [&] { return cache->withTextureMap([](TextureMap& map) { return map.evictedTextures.size(); }); };

    cache->incrementLock();
    cache->incrementLock();
    std::vector<uint64_t> evicted;
    // Neither texture has been used since frame 0, so at frame 100 both are old enough to go.
    ASSERT_TRUE(cache->evictTextures(100, evicted));
    EXPECT_EQ(evicted.size(), 2u);
    uint32_t slot = 0;
    EXPECT_FALSE(cache->useTexture(1, 100, slot));
    EXPECT_EQ(deferred(), 2u);
    // Two locks were taken, so the first release must free nothing; the count reaches zero, and
    // the textures go, only at the second.
    cache->decrementLock();
    EXPECT_EQ(deferred(), 2u);
    cache->decrementLock();
    EXPECT_EQ(deferred(), 0u);
    cache->incrementLock();
    cache->decrementLock();
    EXPECT_EQ(deferred(), 0u);
}

TEST_F(TextureCacheTest, StatisticsAndPoolFigures) {
    makeCache();
    EXPECT_EQ(cache->getAverageStreamLoadTime(), 0u);
    cache->recordStreamLoad(10);
    cache->recordStreamLoad(21);
    // The average is cut to a whole number: (10 + 21) / 2 gives 15. With nothing recorded it is
    // zero rather than a division by zero.
    EXPECT_EQ(cache->getAverageStreamLoadTime(), 15u);
    cache->resetStreamStatistics();
    EXPECT_EQ(cache->getAverageStreamLoadTime(), 0u);

    // Starting at one shows that the call really writes the zeros.
    uint64_t used = 1, cached = 1, limit = 1;
    cache->getPoolStatistics(used, cached, limit);
    EXPECT_EQ(limit, 0u);
    cache->setPoolLimit(0x20000000);
    cache->getPoolStatistics(used, cached, limit);
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(cached, 0u);
    EXPECT_EQ(limit, 0x20000000u);
    // No pack is loaded, so no hash has a replacement.
    EXPECT_FALSE(cache->hasReplacement(1));
}

} // namespace
