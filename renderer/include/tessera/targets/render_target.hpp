// Render targets: the GPU images, at the output resolution, that stand for the colour and depth
// images the game renders into in RDRAM, with everything needed to draw into them, copy between
// them, resolve, downsample and sample them. The manager finds them by a key derived from the
// RDRAM image; the framebuffer storage keeps the framebuffers of colour/depth pairs.
#pragma once

#include "tessera/base/descriptor_set.hpp"
#include "tessera/gpu/render_worker.hpp"
#include "tessera/gpu/shader_library.hpp"
#include "tessera/math/vector.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Tessera {

struct FramebufferChange;

// A two-dimensional texture of one mip level and one layer.
strata::RenderTextureDesc describeTexture2D(uint32_t width, uint32_t height, strata::RenderFormat format,
                                            uint32_t flags, const strata::RenderMultisampling& multisampling = {},
                                            bool committed = false);

struct RenderTargetKey {
    uint32_t address = 0;
    uint32_t width = 0;
    uint32_t siz = 0;
    uint32_t usage = 0;  // 1 colour image, 2 depth image, 0 unused

    bool isNull() const { return width == 0 || usage == 0; }
    // XXH3-64 over the key's 16 bytes.
    uint64_t hash() const;
};
static_assert(sizeof(RenderTargetKey) == 16);

struct RenderTarget {
    RenderTarget(uint32_t addressForName, uint32_t usage, const strata::RenderMultisampling& multisampling,
                 bool usesHDR);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    static strata::RenderFormat colorBufferFormat(bool usesHDR) {
        return usesHDR ? strata::RenderFormat::R16G16B16A16_UNORM : strata::RenderFormat::R8G8B8A8_UNORM;
    }
    static strata::RenderFormat depthBufferFormat() { return strata::RenderFormat::D32_FLOAT; }

    // Grows the target to at least this size; true when the textures were made again.
    bool resize(RenderWorker* worker, uint32_t width, uint32_t height);
    void setupColor(RenderWorker* worker, uint32_t width, uint32_t height);
    void setupDepth(RenderWorker* worker, uint32_t width, uint32_t height);
    void setupDummy(RenderWorker* worker);
    void setupColorFramebuffer(RenderWorker* worker);
    void setupResolvedFramebuffer(RenderWorker* worker);
    void setupDepthFramebuffer(RenderWorker* worker);

    // Draws a depth source into a colour target or a colour source into a depth target.
    void copyFromTarget(RenderWorker* worker, RenderTarget* source, uint32_t x, uint32_t y, uint32_t width,
                        uint32_t height, const ShaderLibrary* shaderLibrary);
    void copyFromChanges(RenderWorker* worker, const FramebufferChange& change, uint32_t width, uint32_t rowCount,
                         uint32_t firstRow, const ShaderLibrary* shaderLibrary);
    void clearColorTarget(RenderWorker* worker);
    void clearDepthTarget(RenderWorker* worker);
    void markForResolve() { resolveNeeded = true; }
    void resolveTarget(RenderWorker* worker, const ShaderLibrary* shaderLibrary);
    void resolveFromTarget(RenderWorker* worker, RenderTarget* source, const ShaderLibrary* shaderLibrary);
    void drawTextureCopy(RenderWorker* worker, strata::RenderDescriptorSet* descriptorSet, uint32_t x, uint32_t y,
                         uint32_t width, uint32_t height, const ShaderLibrary* shaderLibrary);
    void downsampleTarget(RenderWorker* worker, const ShaderLibrary* shaderLibrary);

    strata::RenderTexture* getResolvedTexture() const {
        return resolvedTexture ? resolvedTexture.get() : texture.get();
    }
    strata::RenderTextureView* getResolvedTextureView() const {
        return resolvedTexture ? resolvedTextureView.get() : textureView.get();
    }
    bool hasResolvedTexture() const { return resolvedTexture != nullptr; }
    bool isEmpty() const { return texture == nullptr; }

    // The output size of a native image at a resolution scale, clamped to 1..16384, and the
    // horizontal misalignment the downsample has to undo.
    static void computeScaledSize(uint32_t nativeWidth, uint32_t nativeHeight, float2 resolutionScale,
                                  uint32_t& width, uint32_t& height, uint32_t& misalignX);
    // The scale with its horizontal part moved so that the scaled width is even.
    static float2 computeEvenResolutionScale(uint32_t nativeWidth, float2 resolutionScale);

    std::unique_ptr<strata::RenderTexture> texture;
    std::unique_ptr<strata::RenderTexture> resolvedTexture;
    std::unique_ptr<strata::RenderTextureView> textureView;
    std::unique_ptr<strata::RenderTextureView> resolvedTextureView;
    std::unique_ptr<strata::RenderTexture> downsampledTexture;
    uint32_t downsampledTextureMultiplier = 0;
    std::unique_ptr<strata::RenderTexture> dummyTexture;
    std::unique_ptr<strata::RenderFramebuffer> framebuffer;
    std::unique_ptr<strata::RenderFramebuffer> resolvedFramebuffer;
    strata::RenderMultisampling multisampling;
    strata::RenderFormat format = strata::RenderFormat::UNKNOWN;
    std::unique_ptr<DescriptorSetBase> copySourceSet;
    std::unique_ptr<DescriptorSetBase> samplingSet;
    std::unique_ptr<DescriptorSetBase> resolveSet;
    std::unique_ptr<DescriptorSetBase> downsampleSet;
    std::unique_ptr<DescriptorSetBase> readbackSet;
    uint32_t addressForName = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t textureRevision = 0;
    uint32_t usage = 0;
    float4 resolutionScale{1.0f, 1.0f, 0.0f, 0.0f};
    uint32_t downsampleMultiplier = 1;
    uint32_t misalignX = 0;
    uint32_t invMisalignX = 0;
    bool resolveNeeded = false;
    bool usesHDR = false;

private:
    void releaseTextures();
    void createTexture(strata::RenderDevice* device, uint32_t width, uint32_t height, bool depth);
};

class RenderTargetManager {
public:
    // Never null: an unknown key gets a new, empty target.
    RenderTarget* get(const RenderTargetKey& key, bool ignoreOverrides = false);
    void setOverride(const RenderTargetKey& key, RenderTarget* target);
    void removeOverride(const RenderTargetKey& key);
    void destroyAll();
    void setMultisampling(const strata::RenderMultisampling& record) { multisampling = record; }
    void setUsesHDR(bool flag) { usesHDR = flag; }

    std::unordered_map<uint64_t, std::unique_ptr<RenderTarget>> targets;
    std::unordered_map<uint64_t, RenderTarget*> overrides;
    strata::RenderMultisampling multisampling;
    bool usesHDR = false;
};

struct FramebufferStorageEntry {
    std::array<uint8_t, 36> key{};
    RenderTarget* colorTarget = nullptr;
    RenderTarget* depthTarget = nullptr;
    std::unique_ptr<strata::RenderFramebuffer> framebuffer;
    std::unique_ptr<strata::RenderFramebuffer> depthReadFramebuffer;
    uint64_t colorRevision = 0;
    uint64_t depthRevision = 0;
};

class FramebufferStorage {
public:
    explicit FramebufferStorage(strata::RenderDevice* device) : device(device) {}

    // An entry built for other targets is returned as it stands: callers compare the revisions.
    FramebufferStorageEntry& get(const std::array<uint8_t, 36>& key, RenderTarget* colorTarget,
                                 RenderTarget* depthTarget);
    void removeTarget(const RenderTarget* target);
    void destroyAll();

    strata::RenderDevice* device;
    std::unordered_map<uint64_t, FramebufferStorageEntry> entries;
};

} // namespace Tessera
