/*
 * Checks how raster shaders are prepared, from embedded SPIR-V modules up to finished pipelines.
 * The first tests need no device: they cover thread counts, the loading and specializing of
 * modules, and a queue with nothing to build on. The fixture tests let worker threads build
 * pipelines, so their results are read after joinThreads, or after the pending count reaches zero
 * and discardQueue returns.
 */
#include "tessera/raster/raster_shader_cache.hpp"

#include "tessera/gpu/shader_library.hpp"

#include "../spirv/spirv_support.hpp"
#include "gpu_fixture.hpp"
#include "tessera_raster_specializable.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <thread>

namespace {

using namespace Tessera;

// The rows fit half the hardware threads for compilation and all but two for the ubershader, with
// at least one of both: 8 gives 4 and 6. The 0 row matters because
// std::thread::hardware_concurrency may return 0, and an unsigned 0 - 2 would wrap.
TEST(RasterShaderCacheThreads, CountsByHardwareConcurrency) {
    struct Case {
        uint32_t hardware, compilation, ubershader;
    };
    const Case cases[] = {{0, 1, 1}, {1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 2, 2}, {8, 4, 6}, {32, 16, 30}};
    for (const Case& c : cases) {
        const RasterShaderCache::ThreadCounts counts = RasterShaderCache::threadCounts(c.hardware);
        EXPECT_EQ(counts.compilation, c.compilation) << c.hardware;
        EXPECT_EQ(counts.ubershader, c.ubershader) << c.hardware;
    }
}

TEST(RasterSpecializationModules, EveryEmbeddedModuleLoads) {
    struct Embedded {
        const char* name;
        const unsigned char* bytes;
        unsigned long size;
    };
// One identifier yields the printed name, the bytes and the length, so an entry cannot pair one
// module's bytes with another's size.
#define EMBEDDED(name) Embedded{#name, tessera_raster_specializable::name, tessera_raster_specializable::name##Size}
    const Embedded modules[] = {EMBEDDED(raster_specialized_no_flat_vert),
                                EMBEDDED(raster_specialized_vert),
                                EMBEDDED(raster_specialized_no_flat_frag),
                                EMBEDDED(raster_specialized_no_flat_ms_frag),
                                EMBEDDED(raster_specialized_frag),
                                EMBEDDED(raster_specialized_ms_frag),
                                EMBEDDED(raster_specialized_no_flat_boundless_frag),
                                EMBEDDED(raster_specialized_no_flat_boundless_ms_frag),
                                EMBEDDED(raster_specialized_boundless_frag),
                                EMBEDDED(raster_specialized_boundless_ms_frag)};
#undef EMBEDDED
    for (const Embedded& m : modules) {
        SpirvModule module;
        std::string messages;
        EXPECT_TRUE(tessera_spirv_test::loadQuietly(module, m.bytes, m.size, &messages)) << m.name << ": " << messages;
        // The vertex modules declare the other-mode words and the flags only.
        const bool vertex = std::string(m.name).find("_vert") != std::string::npos;
        for (uint32_t id = 0; id < 5; ++id) {
            // An id is missing if the table ends before it or its entry is spirvNone. The size
            // test comes first because it guards the index.
            const bool declared = id < module.specIds.size() && module.specIds[id].constantInstruction != spirvNone;
            // Pixel modules must declare all five ids. For a vertex module the right side is false
            // for ids 2 and 3, so declaring those fails too.
            EXPECT_EQ(declared, !vertex || id == 0 || id == 1 || id == 4) << m.name << " spec id " << id;
        }
    }
}

TEST(RasterSpecializationModules, AnyFiveWordsSpecializeToValidModules) {
    // Descriptions come from the game's display lists: every value of the words must give a module.
    SpirvModule vertex, pixel;
    ASSERT_TRUE(vertex.load(tessera_raster_specializable::raster_specialized_vert,
                            tessera_raster_specializable::raster_specialized_vertSize));
    ASSERT_TRUE(pixel.load(tessera_raster_specializable::raster_specialized_frag,
                           tessera_raster_specializable::raster_specialized_fragSize));
    std::mt19937 rng(60);
    std::vector<std::array<uint32_t, 5>> words = {{0, 0, 0, 0, 0}, {~0u, ~0u, ~0u, ~0u, ~0u}};
    // Makes 24 descriptions with the two fixed rows. Braced elements are evaluated left to right,
    // so with the fixed seed the same words come up on every run.
    for (int i = 0; i < 22; ++i) words.push_back({uint32_t(rng()), uint32_t(rng()), uint32_t(rng()), uint32_t(rng()),
                                                  uint32_t(rng())});
    for (size_t i = 0; i < words.size(); ++i) {
        std::vector<SpirvSpecConstant> constants;
        // Both modules get the same five constants, though the vertex module lacks ids 2 and 3.
        // Specializing therefore has to accept values for ids a module does not declare.
        for (uint32_t id = 0; id < 5; ++id) constants.push_back({id, {words[i][id]}});
        for (const SpirvModule* module : {&vertex, &pixel}) {
            std::vector<uint32_t> output;
            std::string messages;
            ASSERT_TRUE(tessera_spirv_test::specializeQuietly(*module, constants, output, true, &messages))
                << i << ": " << messages;
            // The validator is slow to start: a few of the results are enough to check.
            if (i % 6 == 0) {
                std::string report;
                EXPECT_TRUE(tessera_spirv_test::validates(output, &report)) << i << ": " << report;
            }
        }
    }
}

TEST(RasterShaderCacheQueue, RepeatedSubmitQueuesOnceUntilShadersAreDestroyed) {
    // No device: descriptions go through the queue but nothing is built.
    RasterShaderCache cache(2, 1);
    const RenderParams a{1, 2, 3, 4, 5}, b{1, 2, 3, 4, 6};
    cache.submit(a);
    cache.submit(a);
    cache.submit(b);
    // The repeated a adds nothing. This is a running total, not the queue's length: it reaches 3
    // below although the queue was discarded in between.
    EXPECT_EQ(cache.queuedCount(), 2u);
    cache.discardQueue();
    EXPECT_EQ(cache.getGPUShader(a), nullptr);
    EXPECT_EQ(cache.shaderCount(), 0u);
    // Forgets the submitted descriptions, so a is accepted again instead of being dropped as a
    // duplicate.
    cache.destroyShaders();
    cache.submit(a);
    EXPECT_EQ(cache.queuedCount(), 3u);
    cache.discardQueue();
    cache.discardQueue();  // all idle: returns at once
}

class RasterShaderCacheGpuTest : public strata_test::GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        library = std::make_unique<ShaderLibrary>(false, true);
        library->setupCommonShaders(renderInterface.get(), device.get());
        // TearDown runs before the members of a test are destroyed. The callback gives the base a
        // way to release the library earlier than its destructor would.
        releaseObjects = [this] { library.reset(); };
    }
    std::unique_ptr<ShaderLibrary> library;
};

TEST_F(RasterShaderCacheGpuTest, GenericPipelinesAndOneSpecializedShader) {
    RasterShaderCache cache(1, 14);
    strata::RenderMultisampling one;
    cache.setup(device.get(), strata::RenderShaderFormat::SPIRV, *library, one);
    RasterShaderUber* uber = cache.getUber();
    ASSERT_NE(uber, nullptr);
    ASSERT_NE(uber->pipelineLayout, nullptr);
    // The build threads fill pipelines and buildLog, so both are read after this wait.
    uber->joinThreads();
    uber->joinThreads();  // harmless
    std::set<uint32_t> threads;
    for (uint32_t c = 0; c < 8; ++c) EXPECT_NE(uber->pipelines[c], nullptr) << c;
    // Fourteen threads asked, eight started, one pipeline each, and pipeline 0 first.
    ASSERT_EQ(uber->buildLog.size(), 8u);
    // Entries are pairs of thread and pipeline index. The order of the other seven is left open,
    // as parallel threads may finish in any order.
    EXPECT_EQ(uber->buildLog[0], (std::pair<uint32_t, uint32_t>{0, 0}));
    for (const auto& [thread, pipeline] : uber->buildLog) {
        EXPECT_EQ(thread, pipeline);
        threads.insert(thread);
    }
    EXPECT_EQ(threads.size(), 8u);
    EXPECT_NE(uber->ditherNoiseAddPipeline, nullptr);
    EXPECT_NE(uber->ditherNoiseSubPipeline, nullptr);
    EXPECT_NE(uber->ditherNoiseSubAltPipeline, nullptr);
    // Read as bits, true, false, true is 101, which is 5.
    EXPECT_EQ(uber->getPipeline(true, false, true), uber->pipelines[5].get());

    // One description: queued once, built on a "Tessera Shader" thread, then found at once.
    const RenderParams params{0xFC121824u, 0xFF33FFFFu, 0x00552078u, 0xEF182CF0u, 8u};
    EXPECT_EQ(cache.getGPUShader(params), nullptr);
    cache.submit(params);
    cache.submit(params);
    // The total stays 1 even if the worker has already taken the description, so this check does
    // not depend on timing.
    EXPECT_EQ(cache.queuedCount(), 1u);
    // Once a thread has taken it, discardQueue returns only after the shader is stored.
    while (cache.pendingCount() != 0) std::this_thread::yield();
    // The wait above must come first: an earlier discard could drop the description before a
    // thread takes it.
    cache.discardQueue();
    EXPECT_EQ(cache.shaderCount(), 1u);
    const RasterShader* shader = cache.getGPUShader(params);
    ASSERT_NE(shader, nullptr);
    EXPECT_NE(shader->pipeline, nullptr);
    cache.destroyShaders();
    EXPECT_EQ(cache.getGPUShader(params), nullptr);
    EXPECT_EQ(cache.shaderCount(), 0u);
}

TEST_F(RasterShaderCacheGpuTest, OneThreadBuildsTheGenericPipelinesInOrder) {
    // The ubershader alone, without the cache's specialization.
    RasterShaderUber uber(device.get(), strata::RenderShaderFormat::SPIRV, strata::RenderMultisampling{}, *library, 1);
    // With a single thread the whole log is predictable after the join: {0, 0}, {0, 1} and so on
    // to {0, 7}.
    uber.joinThreads();
    ASSERT_EQ(uber.buildLog.size(), 8u);
    for (uint32_t c = 0; c < 8; ++c) EXPECT_EQ(uber.buildLog[c], (std::pair<uint32_t, uint32_t>{0, c}));
}

TEST_F(RasterShaderCacheGpuTest, ShaderWhoseModuleCannotBeSpecializedGetsNoPipeline) {
    // A 64-bit specialization constant takes two value words; the builder gives one.
    const std::vector<uint32_t> words = tessera_spirv_test::assemble(R"(
               OpCapability Shader
               OpCapability Int64
               OpMemoryModel Logical GLSL450
               OpEntryPoint Fragment %main "PSMain"
               OpExecutionMode %main OriginUpperLeft
               OpDecorate %c SpecId 0
       %void = OpTypeVoid
         %fn = OpTypeFunction %void
       %long = OpTypeInt 64 0
          %c = OpSpecConstant %long 0
       %main = OpFunction %void None %fn
      %label = OpLabel
               OpReturn
               OpFunctionEnd
)");
    // Flags 0 with a single sample uses vertex slot 1 and pixel slot 8, so these two are filled.
    // Flags 8, for the second shader, uses slots 0 and 2, which stay empty.
    SpecializationModules modules;
    ASSERT_TRUE(modules[1].load(tessera_raster_specializable::raster_specialized_vert,
                                tessera_raster_specializable::raster_specialized_vertSize));
    // The size is in bytes, hence the factor 4. Loading succeeds, so the failure comes from
    // specializing and not from reading the module.
    ASSERT_TRUE(modules[8].load(words.data(), words.size() * 4));
    const RenderParams params{0, 0, 0, 0, 0};
    // Capture must start before the constructors run, as the failure is reported on stderr while
    // the object itself is still created, with a null pipeline.
    testing::internal::CaptureStderr();
    RasterShader broken(device.get(), params, nullptr, strata::RenderShaderFormat::SPIRV, {}, modules);
    // An empty slot fails the same way.
    RasterShader missing(device.get(), RenderParams{0, 0, 0, 0, 8}, nullptr, strata::RenderShaderFormat::SPIRV, {},
                         modules);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(broken.pipeline, nullptr);
    EXPECT_EQ(missing.pipeline, nullptr);
    EXPECT_NE(messages.find("Value count for specialization constant 0"), std::string::npos) << messages;
}

} // namespace
