// Everything a console draw call is drawn with: the ubershader's eight generic pipelines, ready
// before the first frame, and specialized pipelines built in the background, one per distinct
// description, as draws reveal them. A draw uses its specialized pipeline once it exists.
#pragma once

#include "tessera/base/descriptor_set.hpp"
#include "tessera/raster/raster_shader.hpp"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Tessera {

class ShaderLibrary;

// Collects a pipeline layout from descriptor-set descriptions, keeping its own copies of their
// ranges and of the immutable samplers they point to.
class PipelineLayoutBuilder {
public:
    // Returns the set's index (0 for the first).
    uint32_t addDescriptorSet(const DescriptorSetBuilder& set);
    void addPushConstant(uint32_t offset, uint32_t size, uint32_t stageFlags);
    std::unique_ptr<strata::RenderPipelineLayout> create(strata::RenderDevice* device);

private:
    std::vector<strata::RenderDescriptorSetDesc> sets_;
    std::vector<strata::RenderDescriptorRange> ranges_;
    std::vector<size_t> setStarts_;
    std::vector<strata::RenderPushConstantRange> pushConstants_;
    std::vector<std::unique_ptr<const strata::RenderSampler*[]>> samplers_;
};

class RasterShaderUber {
public:
    static constexpr uint32_t maxThreads = 8;

    RasterShaderUber(strata::RenderDevice* device, strata::RenderShaderFormat format,
                     const strata::RenderMultisampling& multisampling, const ShaderLibrary& library, uint32_t threadCount);
    ~RasterShaderUber();

    static uint32_t pipelineIndex(bool depthTest, bool depthWrite, bool alphaAdd) {
        return uint32_t(depthTest) + 2u * uint32_t(depthWrite) + 4u * uint32_t(alphaAdd);
    }
    const strata::RenderPipeline* getPipeline(bool depthTest, bool depthWrite, bool alphaAdd) const {
        return pipelines[pipelineIndex(depthTest, depthWrite, alphaAdd)].get();
    }
    // Waits for the compile threads and frees them and the generic programs; returns at once when
    // they were already joined.
    void joinThreads();

    std::array<std::unique_ptr<strata::RenderPipeline>, 8> pipelines;
    std::unique_ptr<strata::RenderPipeline> ditherNoiseAddPipeline, ditherNoiseSubPipeline, ditherNoiseSubAltPipeline;
    std::unique_ptr<strata::RenderPipelineLayout> pipelineLayout;
    // Which compile thread built each generic pipeline, in the order they finished.
    std::vector<std::pair<uint32_t, uint32_t>> buildLog;

private:
    void compileThread(uint32_t index);

    std::mutex mutex_;
    std::condition_variable firstPipelineReady_;
    bool joined_ = false;
    std::vector<std::vector<std::pair<uint32_t, RasterPipelineDesc>>> workLists_;
    std::vector<std::thread> threads_;
    std::unique_ptr<strata::RenderShader> vertexShader_, pixelShader_;
};

class RasterShaderCache {
public:
    struct ThreadCounts {
        uint32_t compilation, ubershader;
    };
    // For R hardware threads (0 when unknown).
    static ThreadCounts threadCounts(uint32_t hardwareThreads);

    RasterShaderCache(uint32_t compilationThreads, uint32_t ubershaderThreads);
    ~RasterShaderCache();

    // Only while nothing compiles: at set-up or after discardQueue.
    void setup(strata::RenderDevice* device, strata::RenderShaderFormat format, const ShaderLibrary& library,
               const strata::RenderMultisampling& multisampling);
    void submit(const RenderParams& params);
    const RasterShader* getGPUShader(const RenderParams& params) const;
    RasterShaderUber* getUber() const { return uber_.get(); }
    uint32_t shaderCount() const;
    void discardQueue();
    void destroyShaders();

    const SpecializationModules* specializationModules() const { return modules_.get(); }
    // Number of descriptions that went into the queue since construction.
    uint64_t queuedCount() const;
    // Descriptions still waiting for a compilation thread.
    size_t pendingCount() const;

private:
    struct CompilationThread {
        RasterShaderCache* cache;
        std::thread thread;
        bool running = true;
    };
    void compilationLoop(CompilationThread* self);

    strata::RenderDevice* device_ = nullptr;
    strata::RenderShaderFormat format_ = strata::RenderShaderFormat::UNKNOWN;
    strata::RenderMultisampling multisampling_;
    std::unique_ptr<RasterShaderUber> uber_;
    std::unique_ptr<SpecializationModules> modules_;

    mutable std::mutex submittedMutex_;
    std::unordered_set<uint64_t> submitted_;
    mutable std::mutex queueMutex_;
    std::condition_variable queueCondition_;
    std::deque<RenderParams> queue_;
    int32_t busyCount_ = 0;
    uint64_t queued_ = 0;
    mutable std::mutex resultsMutex_;
    std::unordered_map<uint64_t, std::unique_ptr<RasterShader>> results_;
    // One bit per hash bucket of every stored shader, so a draw whose description was never built
    // (nearly every lookup early on) is answered without the results lock.
    std::array<std::atomic<uint64_t>, 64> storedFilter_{};
    std::vector<std::unique_ptr<CompilationThread>> threads_;
    uint32_t ubershaderThreads_;
};

} // namespace Tessera
