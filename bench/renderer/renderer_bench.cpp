// TMEM hashing against XXH3 over the bytes it hashes, SPIR-V specialization of a module of
// raster-program size against copying its words, and the buffer uploader's staging against copying
// the same bytes: each against the floor of its job.
#include <benchmark/benchmark.h>
#include <xxhash.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench_support/ratio_reporter.hpp"
#include "strata/vulkan.hpp"
#include "tessera/gpu/buffer_uploader.hpp"
#include "tessera/spirv/spirv_specializer.hpp"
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

BENCHMARK(BM_QueueUploadsAndStage)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CopyIntoMappedStaging)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HashTMEM16)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_XXH3SameBytes)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_HashTMEMPaletteCI8)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Specialize)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CopyModuleWords)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
    reporter.print_ratio("queueUploads + waitForStaging, 16 requests of 8 MiB together / memcpy (median)",
                         "BM_QueueUploadsAndStage", "BM_CopySameBytes", 1.3);
    reporter.print_ratio("queueUploads + waitForStaging / memcpy into mapped staging memory (median)",
                         "BM_QueueUploadsAndStage", "BM_CopyIntoMappedStaging");
    benchmark::Shutdown();
    return 0;
}
