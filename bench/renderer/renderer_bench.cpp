// TMEM hashing against XXH3 over the bytes it hashes, SPIR-V specialization of a module of
// raster-program size against copying its words, the buffer uploader's staging against copying
// the same bytes, and the texture tracker's registration of new tiles against hashing and copying
// their TMEM: each against the floor of its job.
#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "bench_support/interleaved.hpp"
#include "bench_support/ratio_reporter.hpp"
#include "strata/vulkan.hpp"
#include "tessera/gpu/buffer_uploader.hpp"
#include "tessera/gpu/shader_library.hpp"
#include "tessera/raster/raster_shader_cache.hpp"
#include "tessera/spirv/spirv_specializer.hpp"
#include "tessera/textures/texture_tracker.hpp"
#include "tessera/textures/tmem_hash.hpp"
#include "tessera_bench_shaders.hpp"

namespace {

const std::vector<uint8_t>& randomTMEM() {
    static const std::vector<uint8_t> tmem = [] {
        std::vector<uint8_t> v(Tessera::tmemSize);
        std::mt19937 rng(5);
        for (uint8_t& b : v) b = uint8_t(rng());
        return v;
    }();
    return tmem;
}

// 32 × 32 texels of 16 bits: 64-byte rows on a 72-byte stride, so every row is hashed on its own.
Tessera::LoadTile paddedTile() {
    Tessera::LoadTile tile;
    tile.fmt = 0;
    tile.siz = 2;
    tile.line = 9;
    return tile;
}

void BM_HashTMEM16(benchmark::State& state) {
    const Tessera::LoadTile tile = paddedTile();
    for (auto _ : state) benchmark::DoNotOptimize(Tessera::hashTMEM(randomTMEM().data(), tile, 32, 32, 0, 5));
}

void BM_XXH3SameBytes(benchmark::State& state) {
    // The rows without their padding plus the 12-byte trailer, gathered once.
    std::vector<uint8_t> bytes;
    for (int r = 0; r < 32; ++r)
        bytes.insert(bytes.end(), randomTMEM().begin() + r * 72, randomTMEM().begin() + r * 72 + 64);
    bytes.resize(bytes.size() + 12);
    for (auto _ : state) benchmark::DoNotOptimize(XXH3_64bits(bytes.data(), bytes.size()));
}

void BM_HashTMEMPaletteCI8(benchmark::State& state) {
    Tessera::LoadTile tile = paddedTile();
    tile.fmt = 2;
    tile.siz = 1;
    tile.line = 5;
    for (auto _ : state) benchmark::DoNotOptimize(Tessera::hashTMEM(randomTMEM().data(), tile, 32, 32, 0x8000, 5));
}

const Tessera::SpirvModule& rasterSizedModule() {
    static const Tessera::SpirvModule module(tessera_bench::raster_sized_comp, tessera_bench::raster_sized_compSize);
    return module;
}

void BM_Specialize(benchmark::State& state) {
    const Tessera::SpirvModule& module = rasterSizedModule();
    const std::vector<Tessera::SpirvSpecConstant> constants = {{0, {0x2468ACE1u}}, {1, {0x13579BDFu}}};
    std::vector<uint32_t> output;
    for (auto _ : state) {
        if (!Tessera::SpirvSpecializer::run(module, constants.data(), uint32_t(constants.size()), output, true)) {
            state.SkipWithError("specialization failed");
            return;
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.counters["instructions"] = double(module.instructions.size());
    state.counters["output words"] = double(output.size());
}

void BM_CopyModuleWords(benchmark::State& state) {
    const Tessera::SpirvModule& module = rasterSizedModule();
    std::vector<uint32_t> output(module.wordCount);
    for (auto _ : state) {
        std::memcpy(output.data(), module.words, module.wordCount * 4);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
}

// The two above in alternate batches: timed one after the other, the copy and the specializer
// meet different loads on a shared machine, and the memory-bound copy swings the most.
void BM_SpecializeAgainstCopy(benchmark::State& state) {
    const Tessera::SpirvModule& module = rasterSizedModule();
    const std::vector<Tessera::SpirvSpecConstant> constants = {{0, {0x2468ACE1u}}, {1, {0x13579BDFu}}};
    std::vector<uint32_t> output, copy(module.wordCount);
    bool specialized = true;
    bench_support::interleaved(
        state,
        [&] {
            specialized &= Tessera::SpirvSpecializer::run(module, constants.data(), uint32_t(constants.size()), output, true);
            benchmark::DoNotOptimize(output.data());
        },
        [&] {
            std::memcpy(copy.data(), module.words, module.wordCount * 4);
            benchmark::DoNotOptimize(copy.data());
        });
    if (!specialized) state.SkipWithError("specialization failed");
}

// 16 arrays of 512 KiB: the uploader's staging pass against copying the same bytes once.
constexpr size_t uploadCount = 16, uploadBytes = 512 * 1024;

struct UploadFixture {
    std::unique_ptr<strata::RenderInterface> renderInterface = strata::CreateVulkanInterface(nullptr);
    std::unique_ptr<strata::RenderDevice> device = renderInterface ? renderInterface->createDevice("") : nullptr;
    std::unique_ptr<Tessera::RenderWorker> worker =
        device ? std::make_unique<Tessera::RenderWorker>(device.get(), "Workload Graphics",
                                                         strata::RenderCommandListType::DIRECT)
               : nullptr;
    std::vector<std::vector<uint8_t>> arrays = std::vector<std::vector<uint8_t>>(uploadCount,
                                                                                std::vector<uint8_t>(uploadBytes, 7));
    Tessera::StagedBuffer targets[uploadCount];
};

void BM_QueueUploadsAndStage(benchmark::State& state) {
    UploadFixture f;
    if (!f.worker) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    std::vector<Tessera::BufferUploadRequest> requests;
    for (size_t i = 0; i < uploadCount; ++i)
        requests.push_back({f.arrays[i].data(), 0, uploadBytes / 16, 16, 0, {}, &f.targets[i]});
    {
        Tessera::BufferUploader uploader(f.device.get());
        uploader.queueUploads(f.worker.get(), requests);  // creates the buffers once
        uploader.waitForStaging();
        for (auto _ : state) {
            uploader.queueUploads(f.worker.get(), requests);
            uploader.waitForStaging();
        }
    }
    for (auto& t : f.targets) t = Tessera::StagedBuffer();
}

// The same bytes copied straight into the mapped staging memory the driver hands out.
void BM_CopyIntoMappedStaging(benchmark::State& state) {
    UploadFixture f;
    if (!f.worker) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    std::vector<std::unique_ptr<strata::RenderBuffer>> buffers;
    std::vector<void*> mapped;
    for (size_t i = 0; i < uploadCount; ++i) {
        strata::RenderBufferDesc desc;
        desc.size = Tessera::stagedBufferSize(uploadBytes);
        desc.heapType = strata::RenderHeapType::UPLOAD;
        buffers.push_back(f.device->createBuffer(desc));
        mapped.push_back(buffers.back()->map());
    }
    for (auto _ : state) {
        for (size_t i = 0; i < uploadCount; ++i) std::memcpy(mapped[i], f.arrays[i].data(), uploadBytes);
        benchmark::ClobberMemory();
    }
    for (auto& b : buffers) b->unmap();
}

void BM_CopySameBytes(benchmark::State& state) {
    std::vector<std::vector<uint8_t>> from(uploadCount, std::vector<uint8_t>(uploadBytes, 7));
    std::vector<std::vector<uint8_t>> to(uploadCount, std::vector<uint8_t>(uploadBytes));
    for (auto _ : state) {
        for (size_t i = 0; i < uploadCount; ++i) std::memcpy(to[i].data(), from[i].data(), uploadBytes);
        benchmark::ClobberMemory();
    }
}

// 10,000 draw descriptions looked up in a cache that has built a few of them.
constexpr size_t lookupCount = 10000, builtCount = 4;

std::vector<Tessera::RenderParams> lookupDescriptions() {
    std::vector<Tessera::RenderParams> v(lookupCount);
    std::mt19937 rng(9);
    for (auto& p : v) p = {uint32_t(rng()), uint32_t(rng()), uint32_t(rng()), uint32_t(rng()) & ~0x300000u, 8u};
    return v;
}

void BM_GetGPUShader(benchmark::State& state) {
    UploadFixture f;
    const std::vector<Tessera::RenderParams> descriptions = lookupDescriptions();
    Tessera::RasterShaderCache cache(2, 4);
    std::unique_ptr<Tessera::ShaderLibrary> library;
    if (f.device) {
        library = std::make_unique<Tessera::ShaderLibrary>(false, true);
        library->setupCommonShaders(f.renderInterface.get(), f.device.get());
        cache.setup(f.device.get(), f.renderInterface->getCapabilities().shaderFormat, *library, {});
        cache.getUber()->joinThreads();
        for (size_t i = 0; i < builtCount; ++i) cache.submit(descriptions[i * 997]);
        while (cache.pendingCount() != 0) std::this_thread::yield();
        cache.discardQueue();
    }
    size_t found = 0;
    for (auto _ : state) {
        for (const Tessera::RenderParams& p : descriptions) found += cache.getGPUShader(p) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.counters["built"] = double(cache.shaderCount());
    cache.destroyShaders();
}

void BM_XXH3Descriptions(benchmark::State& state) {
    const std::vector<Tessera::RenderParams> descriptions = lookupDescriptions();
    uint64_t sum = 0;
    for (auto _ : state) {
        for (const Tessera::RenderParams& p : descriptions) sum += XXH3_64bits(&p, sizeof(p));
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_GetGPUShader)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_XXH3Descriptions)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// 1,000 distinct 32 × 32 16-bit tiles, each from a TMEM image of its own: 2 KiB hashed, 4 KiB
// copied into the upload queue.
constexpr size_t trackedTiles = 1000;

// Between timed rounds the tracker's upload thread decodes the round's textures, which leaves the
// TMEM images and the queue's buffers out of the caches; the peer passes through the same cold
// start, so the ratio compares the two jobs and not a cold round with a warm one.
void evictCaches() {
    static std::vector<uint8_t> sweep(64u << 20);
    for (size_t i = 0; i < sweep.size(); i += 64) sweep[i] = uint8_t(sweep[i] + 1);
    benchmark::DoNotOptimize(sweep.data());
    benchmark::ClobberMemory();
}

const std::vector<uint8_t>& trackedTMEMs() {
    static const std::vector<uint8_t> images = [] {
        std::vector<uint8_t> v(trackedTiles * Tessera::tmemSize);
        std::mt19937 rng(9);
        for (uint8_t& b : v) b = uint8_t(rng());
        return v;
    }();
    return images;
}

Tessera::LoadTile trackedTile() {
    Tessera::LoadTile tile;
    tile.siz = 2;
    tile.line = 8;
    return tile;
}

// A texture cache whose upload thread waits at the start of its batch until the round's tiles
// are queued: what is measured is the tracker's own work, not the GPU decoding beside it.
struct TrackerRounds {
    explicit TrackerRounds(UploadFixture& f)
        : library(false, true), copyWorker(f.device.get(), "Texture Copy", strata::RenderCommandListType::COPY) {
        library.setupCommonShaders(f.renderInterface.get(), f.device.get());
        cache.emplace(f.worker.get(), &copyWorker, &library);
        cache->setBatchObserver([this](size_t) {
            std::unique_lock lock(gateMutex);
            gateChanged.wait(lock, [&] { return open; });
        });
        // One round before the timed ones: the cache keeps the staging slots its first round makes
        // for its life, so every timed round copies into memory already mapped, as the peer copies
        // into a queue made before its rounds.
        track();
        drain();
    }
    ~TrackerRounds() { cache.reset(); }

    void track() {
        Tessera::TextureTracker tracker;
        for (size_t i = 0; i < trackedTiles; ++i) {
            view.tmem = trackedTMEMs().data() + i * Tessera::tmemSize;
            benchmark::DoNotOptimize(tracker.useTile(view, tile, *cache, frame, 32, 32, 0));
        }
    }

    // Drains and drops the round's textures.
    void drain() {
        {
            std::lock_guard lock(gateMutex);
            open = true;
        }
        gateChanged.notify_all();
        cache->waitForUploadQueue();
        {
            std::lock_guard lock(gateMutex);
            open = false;
        }
        std::vector<uint64_t> evicted;
        frame += 1000;
        cache->evictTextures(frame, evicted);
        cache->incrementLock();
        cache->decrementLock();
    }

    Tessera::ShaderLibrary library;
    Tessera::RenderWorker copyWorker;
    std::optional<Tessera::TextureCache> cache;
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool open = false;
    const Tessera::LoadTile tile = trackedTile();
    Tessera::TextureTrackerView view;
    uint64_t frame = 0;
};

void hashAndCopyTMEMs(std::vector<uint8_t>& queued) {
    for (size_t i = 0; i < trackedTiles; ++i) {
        const uint8_t* image = trackedTMEMs().data() + i * Tessera::tmemSize;
        benchmark::DoNotOptimize(XXH3_64bits(image, 2048 + 12));
        std::memcpy(queued.data() + i * Tessera::tmemSize, image, Tessera::tmemSize);
    }
    benchmark::ClobberMemory();
}

void BM_TrackNewTiles(benchmark::State& state) {
    UploadFixture f;
    if (!f.worker) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    TrackerRounds rounds(f);
    for (auto _ : state) {
        rounds.track();
        state.PauseTiming();
        rounds.drain();
        evictCaches();
        state.ResumeTiming();
    }
}

void BM_HashAndCopyTMEMs(benchmark::State& state) {
    std::vector<uint8_t> queued(trackedTiles * Tessera::tmemSize);
    trackedTMEMs();
    for (auto _ : state) {
        hashAndCopyTMEMs(queued);
        state.PauseTiming();
        evictCaches();
        state.ResumeTiming();
    }
}

// The two above, a round of each every iteration on this thread's CPU clock, each from cold
// caches, the order swapped every iteration: the load of a shared machine falls on both alike.
void BM_TrackNewTilesAgainstHashAndCopy(benchmark::State& state) {
    UploadFixture f;
    if (!f.worker) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    TrackerRounds rounds(f);
    std::vector<uint8_t> queued(trackedTiles * Tessera::tmemSize);
    int64_t oursNs = 0, peerNs = 0;
    bool oursFirst = true;
    auto timedOurs = [&] {
        evictCaches();
        const int64_t start = bench_support::thread_cpu_ns();
        rounds.track();
        oursNs += bench_support::thread_cpu_ns() - start;
        rounds.drain();
    };
    auto timedPeer = [&] {
        evictCaches();
        const int64_t start = bench_support::thread_cpu_ns();
        hashAndCopyTMEMs(queued);
        peerNs += bench_support::thread_cpu_ns() - start;
    };
    for (auto _ : state) {
        if (oursFirst) {
            timedOurs();
            timedPeer();
        } else {
            timedPeer();
            timedOurs();
        }
        oursFirst = !oursFirst;
    }
    if (peerNs <= 0) return;
    const double rounds_ = double(state.iterations());
    state.counters["ours_ns"] = double(oursNs) / rounds_;
    state.counters["peer_ns"] = double(peerNs) / rounds_;
    state.counters["ratio"] = double(oursNs) / double(peerNs);
}

BENCHMARK(BM_TrackNewTiles)->Unit(benchmark::kMicrosecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HashAndCopyTMEMs)->Unit(benchmark::kMicrosecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TrackNewTilesAgainstHashAndCopy)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_QueueUploadsAndStage)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CopyIntoMappedStaging)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HashTMEM16)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_XXH3SameBytes)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HashTMEMPaletteCI8)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Specialize)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CopyModuleWords)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SpecializeAgainstCopy)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter(bench_support::RatioReporter::Take::Median);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("hashTMEM v5 padded 32x32 16-bit / XXH3 same bytes (median)", "BM_HashTMEM16",
                         "BM_XXH3SameBytes", 1.5);
    reporter.print_ratio("hashTMEM v5 32x32 CI8 with palette masks / XXH3 same texel bytes (median)",
                         "BM_HashTMEMPaletteCI8", "BM_XXH3SameBytes");
    reporter.print_ratio("SpirvSpecializer::run raster-sized module / memcpy of its words (median)", "BM_Specialize",
                         "BM_CopyModuleWords", 40.0);
    reporter.print_interleaved_ratio("SpirvSpecializer::run / memcpy of its words, interleaved (median)",
                                     "BM_SpecializeAgainstCopy", 40.0);
    reporter.print_ratio("queueUploads + waitForStaging, 16 requests of 8 MiB together / memcpy (median)",
                         "BM_QueueUploadsAndStage", "BM_CopySameBytes", 1.3);
    reporter.print_ratio("queueUploads + waitForStaging / memcpy into mapped staging memory (median)",
                         "BM_QueueUploadsAndStage", "BM_CopyIntoMappedStaging");
    reporter.print_ratio("getGPUShader, 10,000 descriptions (4 built) / XXH3 of the same 20-byte records (median)",
                         "BM_GetGPUShader", "BM_XXH3Descriptions", 3.0);

    // On the thread's CPU clock: either side does all its work on its own thread, but only the
    // tracker's thread waits between rounds while the upload thread and the software driver's
    // threads decode the round, and on a loaded machine it then shares its core with queued work
    // through much of the next round, which the wall clock would count against the tracker.
    reporter.print_ratio("TextureTracker::useTile, 1000 new tiles / XXH3 + 4 KiB memcpy each (median)",
                         "BM_TrackNewTiles", "BM_HashAndCopyTMEMs", 2.0, bench_support::RatioReporter::Clock::Cpu);
    reporter.print_interleaved_ratio("TextureTracker::useTile / XXH3 + 4 KiB memcpy, interleaved (median)",
                                     "BM_TrackNewTilesAgainstHashAndCopy", 2.0);
    benchmark::Shutdown();
    return 0;
}
