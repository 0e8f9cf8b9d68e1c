/*
 * Compiles specialized raster pipelines in the background, with generic ones as the fallback.
 * setup builds RasterShaderUber, whose threads make eight generic variants and whose layout the
 * specialized pipelines share, and loads the modules to specialize. submit queues each new
 * parameter set once; compilationLoop threads build it and store it in results_, where
 * getGPUShader finds it. queueMutex_ guards the queue and busy count, submittedMutex_ the hashes
 * seen and resultsMutex_ the finished shaders.
 */
#include "tessera/raster/raster_shader_cache.hpp"

#include "tessera/gpu/raster_sets.hpp"
#include "tessera/gpu/shader_library.hpp"
#include "tessera/platform/timing.hpp"
#include "tessera_raster_shaders.hpp"
#include "tessera_raster_specializable.hpp"

#include <algorithm>

namespace Tessera {

namespace {

using strata::RenderShaderFormat;

struct Module {
    const unsigned char* bytes;
    unsigned long size;
};

#define TESSERA_RASTER_MODULE(ns, name) Module{ns::name, ns::name##Size}
#define GENERIC(name) TESSERA_RASTER_MODULE(tessera_raster_shaders, name)
#define SPECIALIZABLE(name) TESSERA_RASTER_MODULE(tessera_raster_specializable, name)

// Pixel programs by texture-slot form and background-depth sampling.
Module genericPixelModule(bool boundless, bool multisampled) {
    if (boundless) return multisampled ? GENERIC(raster_generic_boundless_ms_frag) : GENERIC(raster_generic_boundless_frag);
    return multisampled ? GENERIC(raster_generic_ms_frag) : GENERIC(raster_generic_frag);
}

// The six used slots of the specialization module set.
std::array<std::pair<uint32_t, Module>, 6> specializableModules(bool boundless) {
    // The slot numbers are those rasterModuleSlots returns, so the two must change together. The
    // vertex programs are the same for both texture forms.
    if (boundless)
        return {{{0, SPECIALIZABLE(raster_specialized_no_flat_vert)},
                 {1, SPECIALIZABLE(raster_specialized_vert)},
                 {2, SPECIALIZABLE(raster_specialized_no_flat_boundless_frag)},
                 {3, SPECIALIZABLE(raster_specialized_no_flat_boundless_ms_frag)},
                 {8, SPECIALIZABLE(raster_specialized_boundless_frag)},
                 {9, SPECIALIZABLE(raster_specialized_boundless_ms_frag)}}};
    return {{{0, SPECIALIZABLE(raster_specialized_no_flat_vert)},
             {1, SPECIALIZABLE(raster_specialized_vert)},
             {2, SPECIALIZABLE(raster_specialized_no_flat_frag)},
             {3, SPECIALIZABLE(raster_specialized_no_flat_ms_frag)},
             {8, SPECIALIZABLE(raster_specialized_frag)},
             {9, SPECIALIZABLE(raster_specialized_ms_frag)}}};
}

std::unique_ptr<strata::RenderShader> makeShader(strata::RenderDevice* device, const Module& module, const char* entry) {
    return device->createShader(module.bytes, module.size, entry, RenderShaderFormat::SPIRV);
}

} // namespace

// ---------------------------------------------------------------------------------------------

uint32_t PipelineLayoutBuilder::addDescriptorSet(const DescriptorSetBuilder& set) {
    // Marks where this set's ranges begin in the shared list; create derives the count from the
    // next start.
    setStarts_.push_back(ranges_.size());
    for (const strata::RenderDescriptorRange& range : set.ranges) {
        strata::RenderDescriptorRange copy = range;
        // The caller's sampler array may be gone by the time create runs, so the builder keeps its
        // own copy. The copy's address stays put when samplers_ grows, because just the owning
        // pointer moves.
        if (range.immutableSampler) {
            auto samplers = std::make_unique<const strata::RenderSampler*[]>(range.count);
            std::copy(range.immutableSampler, range.immutableSampler + range.count, samplers.get());
            copy.immutableSampler = samplers.get();
            samplers_.push_back(std::move(samplers));
        }
        ranges_.push_back(copy);
    }
    sets_.push_back(set.description);
    return uint32_t(sets_.size() - 1);
}

void PipelineLayoutBuilder::addPushConstant(uint32_t offset, uint32_t size, uint32_t stageFlags) {
    pushConstants_.push_back({0, 0, offset, size, stageFlags});
}

// Range pointers are filled in here and not in addDescriptorSet, because ranges_ may move while it
// grows. With sets of 5 and 2 ranges the starts are 0 and 5: the first count is 5 - 0 = 5, the
// last 7 - 5 = 2.
std::unique_ptr<strata::RenderPipelineLayout> PipelineLayoutBuilder::create(strata::RenderDevice* device) {
    for (size_t i = 0; i < sets_.size(); ++i) {
        const size_t end = i + 1 < sets_.size() ? setStarts_[i + 1] : ranges_.size();
        sets_[i].descriptorRanges = ranges_.data() + setStarts_[i];
        sets_[i].descriptorRangesCount = uint32_t(end - setStarts_[i]);
    }
    return device->createPipelineLayout({pushConstants_.data(), uint32_t(pushConstants_.size()), sets_.data(),
                                         uint32_t(sets_.size())});
}

// ---------------------------------------------------------------------------------------------

RasterShaderUber::RasterShaderUber(strata::RenderDevice* device, RenderShaderFormat format,
                                   const strata::RenderMultisampling& multisampling, const ShaderLibrary& library,
                                   uint32_t threadCount) {
    // Nothing is built for other formats: pipelineLayout stays null, and joined_ marks that there
    // are no threads to wait for.
    if (format != RenderShaderFormat::SPIRV) {
        joined_ = true;
        return;
    }
    const strata::RenderDeviceCapabilities& capabilities = device->getCapabilities();
    const bool boundless = TextureDescriptorSet::usesBoundlessSlots(capabilities);
    const bool multisampled = multisampling.sampleCount >= 2;
    vertexShader_ = makeShader(device, GENERIC(raster_generic_vert), "VSMain");
    pixelShader_ = makeShader(device, genericPixelModule(boundless, multisampled), "PSMain");

    const RasterCommonDescriptorSet common(library.linearSamplers, library.nearestSamplers, capabilities.raytracing,
                                           nullptr);
    const TextureDescriptorSet textures(nullptr, TextureDescriptorSet::boundlessLimit, boundless);
    const FramebufferDescriptorSet framebuffer(nullptr);
    PipelineLayoutBuilder layout;
    // The order of these calls fixes the set indices: 0 common, 1 and 2 textures, 3 framebuffer.
    layout.addDescriptorSet(common);
    layout.addDescriptorSet(textures);
    layout.addDescriptorSet(textures);
    layout.addDescriptorSet(framebuffer);
    layout.addPushConstant(0, 32, strata::RenderShaderStageFlag::VERTEX | strata::RenderShaderStageFlag::PIXEL);
    pipelineLayout = layout.create(device);

    const uint32_t threads = std::max(1u, threadCount);
    workLists_.resize(std::min(threads, maxThreads));
    // The three bits of c give every mix of depth test, depth write and alpha add: c = 5 tests
    // depth and adds alpha without writing depth.
    for (uint32_t c = 0; c < 8; ++c) {
        RasterPipelineDesc desc;
        desc.device = device;
        desc.pipelineLayout = pipelineLayout.get();
        desc.vertexShader = vertexShader_.get();
        desc.pixelShader = pixelShader_.get();
        desc.depthTest = (c & 1u) != 0;
        desc.depthWrite = (c & 2u) != 0;
        desc.alphaAdd = (c & 4u) != 0;
        desc.blendEnabled = true;
        desc.depthClamp = true;
        desc.highPrecisionColor = library.usesHDR;
        desc.multisampling = multisampling;
        // With three lists the shares are 0, 3, 6, then 1, 4, 7, then 2, 5. Variant 0 heads list
        // 0, which compileThread depends on.
        workLists_[c % workLists_.size()].push_back({c, std::move(desc)});
    }
    // Started once all lists are filled, because the threads read workLists_ without a lock.
    for (uint32_t i = 0; i < workLists_.size(); ++i) threads_.emplace_back(&RasterShaderUber::compileThread, this, i);

    // The noise passes keep the destination alpha: its factors are zero and one.
    RasterPipelineDesc noise;
    noise.device = device;
    noise.pipelineLayout = pipelineLayout.get();
    noise.vertexShader = vertexShader_.get();
    noise.highPrecisionColor = library.usesHDR;
    noise.multisampling = multisampling;
    strata::RenderGraphicsPipelineDesc g = rasterGraphicsPipelineDesc(noise);
    g.depthEnabled = false;
    g.depthWriteEnabled = false;
    g.depthFunction = strata::RenderComparisonFunction::NEVER;
    // A reference into g, so the operation set in the loop reaches the pipeline created there.
    strata::RenderBlendDesc& blend = g.renderTargetBlend[0];
    blend.blendEnabled = true;
    blend.srcBlend = blend.dstBlend = strata::RenderBlend::ONE;
    blend.srcBlendAlpha = strata::RenderBlend::ZERO;
    blend.dstBlendAlpha = strata::RenderBlend::ONE;
    struct Noise {
        Module module;
        strata::RenderBlendOperation operation;
        std::unique_ptr<strata::RenderPipeline>* pipeline;
    };
    const Noise passes[3] = {
        {GENERIC(raster_dither_noise_add_frag), strata::RenderBlendOperation::ADD, &ditherNoiseAddPipeline},
        {GENERIC(raster_dither_noise_sub_frag), strata::RenderBlendOperation::REV_SUBTRACT, &ditherNoiseSubPipeline},
        {GENERIC(raster_dither_noise_sub_alt_frag), strata::RenderBlendOperation::REV_SUBTRACT,
         &ditherNoiseSubAltPipeline}};
    for (const Noise& pass : passes) {
        auto pixel = makeShader(device, pass.module, "PSMain");
        g.pixelShader = pixel.get();
        blend.blendOp = pass.operation;
        *pass.pipeline = device->createGraphicsPipeline(g);
    }
}

RasterShaderUber::~RasterShaderUber() { joinThreads(); }

void RasterShaderUber::compileThread(uint32_t index) {
    // Threads other than the first wait for variant 0. The predicate reads pipelines[0] under the
    // mutex that guards its write, so the wake-up is not missed.
    if (index != 0) {
        std::unique_lock<std::mutex> lock(mutex_);
        firstPipelineReady_.wait(lock, [this] { return pipelines[0] != nullptr; });
    }
    for (auto& [c, desc] : workLists_[index]) {
        if (c == 0) {
            // Built alone, under the lock, so the driver's first pipeline is not raced.
            std::lock_guard<std::mutex> lock(mutex_);
            pipelines[0] = RasterShader::createPipeline(desc);
            buildLog.push_back({index, c});
            firstPipelineReady_.notify_all();
            continue;
        }
        // Compiled outside the lock so that variants build in parallel; the lock covers just the
        // store and the log.
        auto pipeline = RasterShader::createPipeline(desc);
        std::lock_guard<std::mutex> lock(mutex_);
        pipelines[c] = std::move(pipeline);
        buildLog.push_back({index, c});
    }
}

// The descriptions in the work lists hold raw pointers to both shaders, so those are released
// after the last thread ends. pipelineLayout stays, because RasterShaderCache builds with it. A
// second call returns at once.
void RasterShaderUber::joinThreads() {
    if (joined_) return;
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    workLists_.clear();
    pixelShader_.reset();
    vertexShader_.reset();
    joined_ = true;
}

// ---------------------------------------------------------------------------------------------

RasterShaderCache::ThreadCounts RasterShaderCache::threadCounts(uint32_t hardwareThreads) {
    // Zero is taken as 1. 8 hardware threads give 4 and 6, 4 give 2 and 2, and fewer than 4 give 1
    // and 1.
    const uint32_t r = hardwareThreads == 0 ? 1 : hardwareThreads;
    return {r > 1 ? r / 2 : 1, r >= 4 ? r - 2 : 1};
}

RasterShaderCache::RasterShaderCache(uint32_t compilationThreads, uint32_t ubershaderThreads)
    : ubershaderThreads_(ubershaderThreads) {
    const uint32_t count = std::max(1u, compilationThreads);
    // Every thread counts as busy until it first waits for work.
    busyCount_ = int32_t(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Each record lives on the heap, so the pointer its thread holds stays valid while
        // threads_ grows.
        auto thread = std::make_unique<CompilationThread>();
        thread->cache = this;
        CompilationThread* self = thread.get();
        thread->thread = std::thread(&RasterShaderCache::compilationLoop, this, self);
        threads_.push_back(std::move(thread));
    }
}

RasterShaderCache::~RasterShaderCache() {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Set under the lock: a worker between its test and its wait would otherwise miss the
        // notification, and the join would hang.
        for (auto& t : threads_) t->running = false;
        queue_.clear();
    }
    queueCondition_.notify_all();
    for (auto& t : threads_) t->thread.join();
    threads_.clear();
    // The shaders were built on the uber object's layout, so they go before it.
    destroyShaders();
    modules_.reset();
    uber_.reset();
}

// Gives the workers the state they build from. compilationLoop reads these members without a lock,
// so the workers have to be idle when this runs, as they are after discardQueue with no new
// submissions.
void RasterShaderCache::setup(strata::RenderDevice* device, RenderShaderFormat format, const ShaderLibrary& library,
                              const strata::RenderMultisampling& multisampling) {
    device_ = device;
    format_ = format;
    multisampling_ = multisampling;
    uber_.reset();
    uber_ = std::make_unique<RasterShaderUber>(device, format, multisampling, library, ubershaderThreads_);
    modules_ = std::make_unique<SpecializationModules>();
    if (format != RenderShaderFormat::SPIRV) return;
    const bool boundless = TextureDescriptorSet::usesBoundlessSlots(device->getCapabilities());
    for (const auto& [slot, module] : specializableModules(boundless)) (*modules_)[slot].load(module.bytes, module.size);
}

// Accepts each parameter set once. The hash stays in submitted_ even if the build fails, so it is
// not tried again until destroyShaders clears it.
void RasterShaderCache::submit(const RenderParams& params) {
    const uint64_t hash = hashRenderParams(params);
    {
        std::lock_guard<std::mutex> lock(submittedMutex_);
        if (!submitted_.insert(hash).second) return;
    }
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back(params);
        ++queued_;
    }
    queueCondition_.notify_all();
}

namespace {

// Splits the low 12 bits of the hash into a word and a bit: 0x1234 gives word (0x1234 >> 6) & 63 =
// 8 and bit 0x34 = 52.
std::pair<size_t, uint64_t> filterBit(uint64_t hash) { return {size_t(hash >> 6) & 63u, uint64_t(1) << (hash & 63u)}; }

} // namespace

// Null means no finished shader is stored. results_ keeps ownership, so the pointer is good until
// destroyShaders.
const RasterShader* RasterShaderCache::getGPUShader(const RenderParams& params) const {
    const uint64_t hash = hashRenderParams(params);
    const auto [word, bit] = filterBit(hash);
    // A clear bit answers without the mutex. A set bit can belong to another hash with the same
    // low 12 bits, so the map decides.
    if ((storedFilter_[word].load(std::memory_order_acquire) & bit) == 0) return nullptr;
    std::lock_guard<std::mutex> lock(resultsMutex_);
    const auto it = results_.find(hash);
    return it == results_.end() ? nullptr : it->second.get();
}

uint32_t RasterShaderCache::shaderCount() const {
    std::lock_guard<std::mutex> lock(resultsMutex_);
    return uint32_t(results_.size());
}

uint64_t RasterShaderCache::queuedCount() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queued_;
}

size_t RasterShaderCache::pendingCount() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

// Hashes of the dropped entries stay in submitted_, so submit ignores those parameters until
// destroyShaders runs. A compilation thread must not call this: it counts as busy and would wait
// for itself.
void RasterShaderCache::discardQueue() {
    {
        // Declared before the lock, so the old entries are freed after the lock is released.
        std::deque<RenderParams> empty;
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.swap(empty);
    }
    // Waits on the busy count the threads keep; a build in progress is finished and stored first.
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            if (busyCount_ <= 0) return;
        }
        std::this_thread::yield();
    }
}

// Map and filter are cleared under one lock so that they agree; clearing submitted_ lets the same
// parameters be built again.
void RasterShaderCache::destroyShaders() {
    {
        std::lock_guard<std::mutex> lock(resultsMutex_);
        results_.clear();
        for (auto& word : storedFilter_) word.store(0, std::memory_order_relaxed);
    }
    std::lock_guard<std::mutex> lock(submittedMutex_);
    submitted_.clear();
}

void RasterShaderCache::compilationLoop(CompilationThread* self) {
    setCurrentThreadName("Tessera Shader");
    noopThreadHint(0);
    for (;;) {
        RenderParams params;
        {
            std::unique_lock<std::mutex> lock(queueMutex_);
            // The count falls here, after the previous result was stored. With two workers it
            // starts at 2, reaches 0 once both wait and rises to 1 when one takes an entry.
            --busyCount_;
            queueCondition_.wait(lock, [&] { return !self->running || !queue_.empty(); });
            if (!self->running) return;
            // Raised under the same lock as the pop, so discardQueue cannot miss an entry that has
            // left the queue but is not yet built.
            ++busyCount_;
            params = queue_.front();
            queue_.pop_front();
        }
        if (!uber_ || !modules_) continue;  // submitted before the first setup
        auto shader = std::make_unique<RasterShader>(device_, params, uber_->pipelineLayout.get(), format_,
                                                     multisampling_, *modules_);
        // A description whose programs could not be specialized keeps the generic pipelines.
        if (!shader->pipeline) continue;
        const uint64_t hash = hashRenderParams(params);
        std::lock_guard<std::mutex> lock(resultsMutex_);
        results_[hash] = std::move(shader);
        const auto [word, bit] = filterBit(hash);
        // Set after the map entry exists, so a reader that sees the bit can find the shader; the
        // release pairs with the acquire in getGPUShader.
        storedFilter_[word].fetch_or(bit, std::memory_order_release);
    }
}

} // namespace Tessera
