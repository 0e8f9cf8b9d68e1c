// The stream threads of a texture cache: newest requests first, statistics for every request with
// a path, and requests dropped by a clearing wait never read.
#include "../textures/texture_cache_fixture.hpp"

#include <condition_variable>
#include <future>
#include <mutex>

using namespace tessera_test;
using namespace Tessera;

namespace Tessera {

struct TextureCacheProbe {
    static void addFileSystem(TextureCache& cache, std::unique_ptr<FileSystem> fileSystem) {
        cache.textureMap.replacementMap.fileSystems.push_back(std::move(fileSystem));
    }
    static void removeFileSystems(TextureCache& cache) { cache.textureMap.replacementMap.fileSystems.clear(); }
    static void queue(TextureCache& cache, const std::string& path) { cache.queueStreamRequest({0, path, false}); }
    static bool queueEmpty(TextureCache& cache) {
        std::lock_guard lock(cache.streamQueueMutex);
        return cache.streamQueue.empty();
    }
    static uint64_t loadCount(TextureCache& cache) {
        std::lock_guard lock(cache.streamStatsMutex);
        return cache.streamLoadCount;
    }
    static size_t delivered(TextureCache& cache) {
        std::lock_guard lock(cache.uploadQueueMutex);
        return cache.loadedReplacements.size();
    }
};

} // namespace Tessera

namespace {

// A pack whose reads are recorded in order; the first read waits until the test opens the gate,
// so the only stream thread stays busy while the test queues more.
class GatedFileSystem : public FileSystem {
public:
    FileSystemIterator begin() override { return nullptr; }
    FileSystemIterator end() override { return nullptr; }

    bool load(const std::string&, uint8_t* destination, size_t size) const override {
        std::fill(destination, destination + size, 0x5A);  // no image format starts so
        return true;
    }

    size_t getSize(const std::string& path) const override {
        std::unique_lock lock(mutex);
        reads.push_back(path);
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
        return path == "empty.png" ? 0 : 16;
    }

    bool exists(const std::string&) const override { return true; }
    std::string makeCanonical(const std::string& path) const override { return path; }

    void waitForFirstRead() const {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return !reads.empty(); });
    }

    void openGate() const {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }

    std::vector<std::string> readOrder() const {
        std::lock_guard lock(mutex);
        return reads;
    }

private:
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    mutable std::vector<std::string> reads;
    mutable bool open = false;
};

class StreamingTest : public TextureCacheTest {
protected:
    void SetUp() override {
        TextureCacheTest::SetUp();
        cache = std::make_unique<TextureCache>(directWorker.get(), copyWorker.get(), library.get(), 1);
        auto owned = std::make_unique<GatedFileSystem>();
        pack = owned.get();
        TextureCacheProbe::addFileSystem(*cache, std::move(owned));
        TextureCacheProbe::queue(*cache, "empty.png");
        pack->waitForFirstRead();
    }

    void TearDown() override {
        if (cache) {
            pack->openGate();
            cache->waitForStreamWorkers(true);
            TextureCacheProbe::removeFileSystems(*cache);
        }
        TextureCacheTest::TearDown();
    }

    GatedFileSystem* pack = nullptr;
};

} // namespace

TEST_F(StreamingTest, NewestRequestsAreServedFirstAndEveryReadIsCounted) {
    cache->resetStreamStatistics();
    for (const char* path : {"a.png", "b.png", "", "c.png"}) TextureCacheProbe::queue(*cache, path);
    pack->openGate();
    cache->waitForStreamWorkers(false);

    // The request without a path is taken and passed over: never read, never counted.
    EXPECT_EQ(pack->readOrder(), (std::vector<std::string>{"empty.png", "c.png", "b.png", "a.png"}));
    EXPECT_EQ(TextureCacheProbe::loadCount(*cache), 4u);
    // An empty file and bytes that decode to no image deliver nothing.
    EXPECT_EQ(TextureCacheProbe::delivered(*cache), 0u);

    cache->resetStreamStatistics();
    EXPECT_EQ(cache->getAverageStreamLoadTime(), 0u);
    cache->recordStreamLoad(10);
    cache->recordStreamLoad(31);
    EXPECT_EQ(cache->getAverageStreamLoadTime(), 20u);
}

TEST_F(StreamingTest, AClearingWaitDropsQueuedRequestsAndFinishesTheTakenOne) {
    TextureCacheProbe::queue(*cache, "x.png");
    TextureCacheProbe::queue(*cache, "y.png");
    auto waited = std::async(std::launch::async, [this] { cache->waitForStreamWorkers(true); });
    while (!TextureCacheProbe::queueEmpty(*cache)) std::this_thread::yield();
    EXPECT_NE(waited.wait_for(std::chrono::milliseconds(20)), std::future_status::ready)
        << "the taken request is still being read";
    pack->openGate();
    waited.get();
    EXPECT_EQ(pack->readOrder(), (std::vector<std::string>{"empty.png"}));
}
