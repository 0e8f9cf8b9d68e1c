/*
 * Owns the colour and depth textures that the renderer draws into, and records the GPU commands
 * that copy, clear, resolve and downsample them. A target starts without textures; resize creates
 * them, and framebuffers, descriptor sets and the downsampled texture follow on first use. The
 * copies and clears set resolveNeeded, and resolveTarget turns the samples into a plain texture
 * only when asked. The manager hands out targets by key, and the storage keeps framebuffers that
 * combine a colour and a depth target. All these framebuffers and sets depend on the textures, so
 * they are of no use once those are remade.
 */
#include "tessera/targets/render_target.hpp"

#include "tessera/framebuffers/framebuffer.hpp"

#include <xxhash.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Tessera {

namespace RenderBarrierStage = strata::RenderBarrierStage;
using strata::RenderDescriptorRangeType;
using strata::RenderTextureBarrier;
using strata::RenderTextureLayout;

namespace {

// One texture at binding 1: the source of copies and shader resolves.
class SingleTextureSet : public DescriptorSetBase {
public:
    explicit SingleTextureSet(strata::RenderDevice* device) {
        addDescriptor(*this, RenderDescriptorRangeType::TEXTURE, 1);
        create(device);
    }
};

class DownsampleSet : public DescriptorSetBase {
public:
    explicit DownsampleSet(strata::RenderDevice* device) {
        addDescriptor(*this, RenderDescriptorRangeType::TEXTURE, 1);
        // setTexture counts descriptors in the order added here, not by binding: index 0 is the
        // source at binding 1 and index 1 the output at binding 2.
        addDescriptor(*this, RenderDescriptorRangeType::READ_WRITE_TEXTURE, 2);
        create(device);
    }
};

// Copies record their barriers into one list per thread, so that they allocate only once.
std::vector<RenderTextureBarrier>& barrierScratch() {
    thread_local std::vector<RenderTextureBarrier> barriers;
    // Each call empties the list that earlier calls on this thread returned, so record the
    // barriers before asking for it again.
    barriers.clear();
    return barriers;
}

void setViewportAndScissor(strata::RenderCommandList* list, float x, float y, float width, float height,
                           const strata::RenderRect& scissor) {
    const strata::RenderViewport viewport{x, y, width, height, 0.0f, 1.0f};
    list->setViewports(&viewport, 1);
    list->setScissors(&scissor, 1);
}

void drawFullScreen(strata::RenderCommandList* list, const ShaderRecord& record) {
    list->setPipeline(record.pipeline.get());
    list->setGraphicsPipelineLayout(record.pipelineLayout.get());
}

strata::RenderFramebuffer* makeFramebuffer(std::unique_ptr<strata::RenderFramebuffer>& slot,
                                           strata::RenderDevice* device, const strata::RenderTexture* color,
                                           const strata::RenderTexture* depth) {
    // A filled slot is returned as it is and the attachments passed are ignored. releaseTextures
    // therefore has to empty the slots whenever the textures change.
    if (!slot) {
        strata::RenderFramebufferDesc desc;
        desc.colorAttachments = &color;
        desc.colorAttachmentsCount = color ? 1 : 0;
        desc.depthAttachment = depth;
        slot = device->createFramebuffer(desc);
    }
    return slot.get();
}

// Zero and values below one half become 1, so no texture gets an empty side, and 16384 is the
// upper limit.
uint32_t clampedRound(float value) { return uint32_t(std::clamp<long>(std::lroundf(value), 1, 16384)); }

// The user's choice, except on the software rasteriser, which crashes on a hardware resolve after
// a draw that reads as many sampled images as the raster programs do.
bool resolvesInHardware(RenderWorker* worker, const ShaderLibrary* shaderLibrary) {
    return shaderLibrary->usesHardwareResolve &&
           worker->device->getDescription().driverId != strata::SoftwareRasterizerDriverId;
}

} // namespace

strata::RenderTextureDesc describeTexture2D(uint32_t width, uint32_t height, strata::RenderFormat format,
                                            uint32_t flags, const strata::RenderMultisampling& multisampling,
                                            bool committed) {
    strata::RenderTextureDesc desc;
    desc.dimension = strata::RenderTextureDimension::TEXTURE_2D;
    desc.width = width;
    desc.height = height;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.multisampling = multisampling;
    desc.format = format;
    desc.flags = flags;
    desc.committed = committed;
    return desc;
}

// The raw bytes of the key are hashed, so equal keys must agree in every byte, padding included.
uint64_t RenderTargetKey::hash() const { return XXH3_64bits(this, sizeof(*this)); }

RenderTarget::RenderTarget(uint32_t addressForName_, uint32_t usage_, const strata::RenderMultisampling& multisampling_,
                           bool usesHDR_)
    : multisampling(multisampling_), addressForName(addressForName_), usage(usage_), usesHDR(usesHDR_) {}

RenderTarget::~RenderTarget() { releaseTextures(); }

// Drops everything derived from the textures along with them, since the cached sets and
// framebuffers are made once and would go on naming the old ones. Width and height keep their
// values for the caller to replace.
void RenderTarget::releaseTextures() {
    textureView.reset();
    resolvedTextureView.reset();
    texture.reset();
    resolvedTexture.reset();
    downsampledTexture.reset();
    dummyTexture.reset();
    framebuffer.reset();
    resolvedFramebuffer.reset();
    copySourceSet.reset();
    samplingSet.reset();
    resolveSet.reset();
    downsampleSet.reset();
    readbackSet.reset();
}

bool RenderTarget::resize(RenderWorker* worker, uint32_t newWidth, uint32_t newHeight) {
    // A target only grows here, and each axis keeps its larger value: 640 x 240 asked for 320 x
    // 480 becomes 640 x 480. Growing makes new textures without copying the old pixels; true tells
    // the caller so.
    if (width >= newWidth && height >= newHeight) return false;
    const uint32_t w = std::max(width, newWidth), h = std::max(height, newHeight);
    // Usage 2 is the depth target.
    if (usage == 2) setupDepth(worker, w, h);
    else setupColor(worker, w, h);
    return true;
}

// Remakes the textures at exactly the given size; resize is what keeps a target from shrinking. If
// creation fails, the texture stays null and the view and name are left out.
void RenderTarget::createTexture(strata::RenderDevice* device, uint32_t newWidth, uint32_t newHeight, bool depth) {
    releaseTextures();
    width = newWidth;
    height = newHeight;
    downsampledTextureMultiplier = 0;
    format = depth ? depthBufferFormat() : colorBufferFormat(usesHDR);
    strata::RenderClearValue clear;
    clear.format = format;
    // Opaque black and depth 1.0 are the values that clearColorTarget and clearDepthTarget use; an
    // optimised clear value helps only when it matches the clear.
    clear.color[3] = 1.0f;
    clear.depth = 1.0f;
    strata::RenderTextureDesc desc =
        describeTexture2D(width, height, format,
                          depth ? strata::RenderTextureFlag::DEPTH_TARGET : strata::RenderTextureFlag::RENDER_TARGET,
                          multisampling, true);
    desc.optimizedClearValue = &clear;
    texture = device->createTexture(desc);
    strata::RenderTextureViewDesc viewDesc;
    viewDesc.format = format;
    viewDesc.dimension = strata::RenderTextureViewDimension::TEXTURE_2D;
    if (texture) {
        textureView = texture->createTextureView(viewDesc);
        texture->setName((depth ? "Render Target Depth #" : "Render Target Color #") + std::to_string(addressForName));
    }
    // Framebuffers kept in FramebufferStorage record this number, so a difference shows that they
    // name textures that are gone.
    ++textureRevision;
    // Only multisampled colour gets a second texture. It reuses desc with the multisampling reset,
    // so size, format and clear value agree, as a resolve between the two needs.
    if (!depth && multisampling.sampleCount >= 2) {
        desc.multisampling = {};
        resolvedTexture = device->createTexture(desc);
        if (resolvedTexture) {
            resolvedTextureView = resolvedTexture->createTextureView(viewDesc);
            resolvedTexture->setName("Render Target Color Resolved #" + std::to_string(addressForName));
        }
    }
}

void RenderTarget::setupColor(RenderWorker* worker, uint32_t newWidth, uint32_t newHeight) {
    createTexture(worker->device, newWidth, newHeight, false);
}

void RenderTarget::setupDepth(RenderWorker* worker, uint32_t newWidth, uint32_t newHeight) {
    createTexture(worker->device, newWidth, newHeight, true);
}

// The dummy is a colour attachment that accompanies depth drawing. It takes the target's size and
// multisampling because the attachments of one framebuffer have to fit together.
void RenderTarget::setupDummy(RenderWorker* worker) {
    if (dummyTexture) return;
    dummyTexture = worker->device->createTexture(describeTexture2D(
        width, height, colorBufferFormat(usesHDR), strata::RenderTextureFlag::RENDER_TARGET, multisampling, true));
    if (dummyTexture) dummyTexture->setName("Render Target Dummy");
}

void RenderTarget::setupColorFramebuffer(RenderWorker* worker) {
    makeFramebuffer(framebuffer, worker->device, texture.get(), nullptr);
}

void RenderTarget::setupResolvedFramebuffer(RenderWorker* worker) {
    makeFramebuffer(resolvedFramebuffer, worker->device, resolvedTexture.get(), nullptr);
}

void RenderTarget::setupDepthFramebuffer(RenderWorker* worker) {
    // The dummy has to exist first, as its pointer goes into the framebuffer.
    setupDummy(worker);
    makeFramebuffer(framebuffer, worker->device, dummyTexture.get(), texture.get());
}

// Reads the source's texture directly, without resolving it, which is why multisampled sources
// have shaders of their own. The kind of destination follows from its format, so this target must
// have its textures already.
void RenderTarget::copyFromTarget(RenderWorker* worker, RenderTarget* source, uint32_t x, uint32_t y,
                                  uint32_t copyWidth, uint32_t copyHeight, const ShaderLibrary* shaderLibrary) {
    const bool multisampledSource = source->multisampling.sampleCount >= 2;
    const bool toDepth = format == depthBufferFormat();
    const ShaderRecord* record;
    if (!toDepth) {
        record = multisampledSource ? &shaderLibrary->renderTargetCopyColorMS : &shaderLibrary->renderTargetCopyColor;
        setupColorFramebuffer(worker);
    } else {
        record = multisampledSource ? &shaderLibrary->renderTargetCopyDepthMS : &shaderLibrary->renderTargetCopyDepth;
        setupDummy(worker);
        setupDepthFramebuffer(worker);
    }
    // The set is kept on the source, so further copies from it reuse the set until its textures
    // are released.
    if (!source->copySourceSet) {
        source->copySourceSet = std::make_unique<SingleTextureSet>(worker->device);
        source->copySourceSet->descriptorSet->setTexture(0, source->texture.get(), RenderTextureLayout::SHADER_READ,
                                                         source->textureView.get());
    }
    strata::RenderCommandList* list = worker->commandList.get();
    std::vector<RenderTextureBarrier>& barriers = barrierScratch();
    barriers.push_back({texture.get(), toDepth ? RenderTextureLayout::DEPTH_WRITE : RenderTextureLayout::COLOR_WRITE});
    barriers.push_back({source->texture.get(), RenderTextureLayout::SHADER_READ});
    if (toDepth) barriers.push_back({dummyTexture.get(), RenderTextureLayout::COLOR_WRITE});
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers.data(), uint32_t(barriers.size()));
    list->setFramebuffer(framebuffer.get());
    setViewportAndScissor(list, float(x), float(y), float(copyWidth), float(copyHeight),
                          {int32_t(x), int32_t(y), int32_t(x + copyWidth), int32_t(y + copyHeight)});
    drawFullScreen(list, *record);
    list->setGraphicsDescriptorSet(source->copySourceSet->descriptorSet.get(), 0);
    const uint32_t hdr = usesHDR ? 1 : 0;
    list->setGraphicsPushConstants(0, &hdr, 0, 0);
    list->setVertexBuffers(0, nullptr, 0, nullptr);
    // The three vertices come without a vertex buffer, so the shader has to derive their positions
    // by itself; viewport and scissor limit the drawing to the rectangle.
    list->drawInstanced(3, 1, 0, 0);
    // The resolved texture, if there is one, is now out of date.
    resolveNeeded = true;
}

void RenderTarget::copyFromChanges(RenderWorker* worker, const FramebufferChange& change, uint32_t changeWidth,
                                   uint32_t rowCount, uint32_t firstRow, const ShaderLibrary* shaderLibrary) {
    const bool toDepth = usage == 2;
    const ShaderRecord& record = toDepth ? shaderLibrary->fbChangesDrawDepth : shaderLibrary->fbChangesDrawColor;
    if (toDepth) {
        setupDummy(worker);
        setupDepthFramebuffer(worker);
    } else {
        setupColorFramebuffer(worker);
    }
    strata::RenderCommandList* list = worker->commandList.get();
    std::vector<RenderTextureBarrier>& barriers = barrierScratch();
    barriers.push_back({texture.get(), toDepth ? RenderTextureLayout::DEPTH_WRITE : RenderTextureLayout::COLOR_WRITE});
    barriers.push_back({change.pixels.get(), RenderTextureLayout::SHADER_READ});
    barriers.push_back({change.mask.get(), RenderTextureLayout::SHADER_READ});
    if (toDepth) barriers.push_back({dummyTexture.get(), RenderTextureLayout::COLOR_WRITE});
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers.data(), uint32_t(barriers.size()));

    // Drawn with the smaller scale on both axes and centred along the other one.
    const float sx = resolutionScale.x, sy = resolutionScale.y;
    const float w = float(changeWidth), h = float(rowCount), r = float(firstRow);
    float x, y, vw, vh;
    // With scales 4 and 2 and a width of 320, the image is drawn 640 wide and starts at 640 - 320
    // = 320, which centres it in the 1280 scaled pixels.
    if (sx > sy) {
        x = 0.5f * w * sx - 0.5f * w * sy;
        y = r * sy;
        vw = w * sy;
        vh = h * sy;
    } else {
        x = 0.0f;
        // With scales 2 and 3, 10 rows from row 20 own a band of 30 pixels from 60. The image is
        // 20 high and starts at 60 + 15 - 10 = 65. Equal scales make the two halves cancel.
        y = r * sy + 0.5f * h * sy - 0.5f * h * sx;
        vw = w * sx;
        vh = h * sx;
    }
    const uint32_t resolution[2] = {changeWidth, rowCount};
    list->setFramebuffer(framebuffer.get());
    // The viewport may start and end between pixels; rounding the scissor outwards keeps the
    // partly covered edge pixels.
    setViewportAndScissor(list, x, y, vw, vh,
                          {int32_t(std::floor(x)), int32_t(std::floor(y)), int32_t(std::ceil(x + vw)),
                           int32_t(std::ceil(y + vh))});
    drawFullScreen(list, record);
    list->setGraphicsPushConstants(0, resolution, 0, 0);
    list->setGraphicsDescriptorSet(change.sampleSet->descriptorSet.get(), 0);
    list->setVertexBuffers(0, nullptr, 0, nullptr);
    list->drawInstanced(3, 1, 0, 0);
    resolveNeeded = true;
}

void RenderTarget::clearColorTarget(RenderWorker* worker) {
    setupColorFramebuffer(worker);
    strata::RenderCommandList* list = worker->commandList.get();
    const RenderTextureBarrier barrier{texture.get(), RenderTextureLayout::COLOR_WRITE};
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &barrier, 1);
    list->setFramebuffer(framebuffer.get());
    list->clearColor(0, strata::RenderColor{0.0f, 0.0f, 0.0f, 1.0f});
    resolveNeeded = true;
}

void RenderTarget::clearDepthTarget(RenderWorker* worker) {
    setupDummy(worker);
    setupDepthFramebuffer(worker);
    strata::RenderCommandList* list = worker->commandList.get();
    // The dummy is part of the bound framebuffer and needs its layout set too, though only depth
    // is cleared.
    const RenderTextureBarrier barriers[2] = {{texture.get(), RenderTextureLayout::DEPTH_WRITE},
                                              {dummyTexture.get(), RenderTextureLayout::COLOR_WRITE}};
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers, 2);
    list->setFramebuffer(framebuffer.get());
    list->clearDepth(true, false, 1.0f, 0);
    resolveNeeded = true;
}

void RenderTarget::resolveTarget(RenderWorker* worker, const ShaderLibrary* shaderLibrary) {
    // Depth targets and single-sampled colour have no resolved texture and stop here, as does a
    // target not marked since its last resolve.
    if (!resolveNeeded || !resolvedTexture) return;
    strata::RenderCommandList* list = worker->commandList.get();
    if (resolvesInHardware(worker, shaderLibrary)) {
        const RenderTextureBarrier barriers[2] = {{texture.get(), RenderTextureLayout::RESOLVE_SOURCE},
                                                  {resolvedTexture.get(), RenderTextureLayout::RESOLVE_DEST}};
        // The hardware resolve is recorded as copy work and needs the copy stage; the other path
        // is a draw that reads the texture as a shader resource.
        list->barriers(RenderBarrierStage::COPY, nullptr, 0, barriers, 2);
        list->resolveTexture(resolvedTexture.get(), texture.get());
    } else {
        const RenderTextureBarrier barriers[2] = {{texture.get(), RenderTextureLayout::SHADER_READ},
                                                  {resolvedTexture.get(), RenderTextureLayout::COLOR_WRITE}};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers, 2);
        if (!resolveSet) {
            resolveSet = std::make_unique<SingleTextureSet>(worker->device);
            resolveSet->descriptorSet->setTexture(0, texture.get(), RenderTextureLayout::SHADER_READ, textureView.get());
        }
        // The resolved texture exists here, so drawTextureCopy writes to it rather than to the
        // texture being read.
        drawTextureCopy(worker, resolveSet->descriptorSet.get(), 0, 0, width, height, shaderLibrary);
    }
    resolveNeeded = false;
}

// Draws the texture in descriptorSet into the resolved texture if there is one, else into the main
// texture. It records no barriers, so the caller must have moved both source and destination to
// the right layouts.
void RenderTarget::drawTextureCopy(RenderWorker* worker, strata::RenderDescriptorSet* descriptorSet, uint32_t x,
                                   uint32_t y, uint32_t copyWidth, uint32_t copyHeight,
                                   const ShaderLibrary* shaderLibrary) {
    strata::RenderCommandList* list = worker->commandList.get();
    if (resolvedTexture) {
        setupResolvedFramebuffer(worker);
        list->setFramebuffer(resolvedFramebuffer.get());
    } else {
        setupColorFramebuffer(worker);
        list->setFramebuffer(framebuffer.get());
    }
    drawFullScreen(list, shaderLibrary->textureCopyMS);
    list->setVertexBuffers(0, nullptr, 0, nullptr);
    setViewportAndScissor(list, float(x), float(y), float(copyWidth), float(copyHeight),
                          {int32_t(x), int32_t(y), int32_t(x + copyWidth), int32_t(y + copyHeight)});
    list->setGraphicsDescriptorSet(descriptorSet, 0);
    const float push[4] = {float(x), float(y), float(copyWidth), float(copyHeight)};
    list->setGraphicsPushConstants(0, push, 0, 0);
    list->drawInstanced(3, 1, 0, 0);
}

void RenderTarget::resolveFromTarget(RenderWorker* worker, RenderTarget* source, const ShaderLibrary* shaderLibrary) {
    // Only the area that both targets share is resolved.
    const uint32_t w = std::min(width, source->width), h = std::min(height, source->height);
    strata::RenderCommandList* list = worker->commandList.get();
    // Resolving a region needs a device capability of its own, beyond what the plain hardware
    // resolve asks for.
    if (resolvesInHardware(worker, shaderLibrary) && worker->device->getCapabilities().resolveTextureRegion) {
        const RenderTextureBarrier barriers[2] = {{source->texture.get(), RenderTextureLayout::RESOLVE_SOURCE},
                                                  {texture.get(), RenderTextureLayout::RESOLVE_DEST}};
        list->barriers(RenderBarrierStage::COPY, nullptr, 0, barriers, 2);
        const strata::RenderRect rect{0, 0, int32_t(w), int32_t(h)};
        list->resolveTextureRegion(texture.get(), 0, 0, source->texture.get(), &rect,
                                   strata::RenderResolveMode::AVERAGE);
    } else {
        const RenderTextureBarrier barriers[2] = {{source->texture.get(), RenderTextureLayout::SHADER_READ},
                                                  {texture.get(), RenderTextureLayout::COLOR_WRITE}};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers, 2);
        if (!source->resolveSet) {
            source->resolveSet = std::make_unique<SingleTextureSet>(worker->device);
            source->resolveSet->descriptorSet->setTexture(0, source->texture.get(), RenderTextureLayout::SHADER_READ,
                                                          source->textureView.get());
        }
        // This relies on a single-sampled destination: without a resolved texture of its own,
        // drawTextureCopy writes to the texture prepared by the barrier above.
        drawTextureCopy(worker, source->resolveSet->descriptorSet.get(), 0, 0, w, h, shaderLibrary);
    }
    // The scale and downsampling values describe the pixels just copied, so they move with them.
    resolutionScale = source->resolutionScale;
    downsampleMultiplier = source->downsampleMultiplier;
    invMisalignX = source->invMisalignX;
}

void RenderTarget::downsampleTarget(RenderWorker* worker, const ShaderLibrary* shaderLibrary) {
    // The filter reads the resolved texture, so pending samples are resolved first.
    resolveTarget(worker, shaderLibrary);
    if (downsampledTextureMultiplier != downsampleMultiplier) {
        downsampledTexture.reset();
        downsampledTextureMultiplier = 0;
    }
    // A multiplier of 0 counts as 1, which keeps the divisions valid.
    const uint32_t m = std::max(downsampleMultiplier, 1u);
    // Rounds down but not to zero: 1281 pixels at 2 give 640, and 1 pixel at 4 gives 1.
    const uint32_t dw = m > width ? 1 : width / m;
    const uint32_t dh = m > height ? 1 : height / m;
    if (!downsampledTexture) {
        downsampledTexture = worker->device->createTexture(
            describeTexture2D(dw, dh, colorBufferFormat(usesHDR), strata::RenderTextureFlag::UNORDERED_ACCESS));
        if (downsampledTexture) downsampledTexture->setName("Render Target Downsampled");
        downsampledTextureMultiplier = m;
        // The set points at the texture made before.
        downsampleSet.reset();
    }
    if (!downsampleSet) {
        downsampleSet = std::make_unique<DownsampleSet>(worker->device);
        downsampleSet->descriptorSet->setTexture(0, getResolvedTexture(), RenderTextureLayout::SHADER_READ);
        downsampleSet->descriptorSet->setTexture(1, downsampledTexture.get(), RenderTextureLayout::GENERAL);
    }
    const int32_t push[6] = {int32_t(width), int32_t(height), int32_t(m), int32_t(m), int32_t(invMisalignX), 0};
    strata::RenderCommandList* list = worker->commandList.get();
    const RenderTextureBarrier barriers[2] = {{getResolvedTexture(), RenderTextureLayout::SHADER_READ},
                                              {downsampledTexture.get(), RenderTextureLayout::GENERAL}};
    list->barriers(RenderBarrierStage::COMPUTE, nullptr, 0, barriers, 2);
    list->setPipeline(shaderLibrary->boxFilter.pipeline.get());
    list->setComputePipelineLayout(shaderLibrary->boxFilter.pipelineLayout.get());
    list->setComputePushConstants(0, push, 0, 0);
    list->setComputeDescriptorSet(downsampleSet->descriptorSet.get(), 0);
    // Rounding up covers the last partial group of eight: 641 pixels take 81 groups.
    list->dispatch((dw + 7) / 8, (dh + 7) / 8, 1);
}

void RenderTarget::computeScaledSize(uint32_t nativeWidth, uint32_t nativeHeight, float2 scale, uint32_t& outWidth,
                                     uint32_t& outHeight, uint32_t& misalignX) {
    outWidth = clampedRound(float(nativeWidth) * scale.x);
    outHeight = clampedRound(float(nativeHeight) * scale.y);
    const uint32_t widthAtVerticalScale = clampedRound(float(nativeWidth) * scale.y);
    // Example: 320 pixels at scales 4 and 3 give 1280, and 960 at the vertical scale. Half the
    // difference is 160, which is 1 above a multiple of 3, so misalignX is 2: adding it reaches
    // 162. The last % q turns a full q into 0.
    const uint32_t d = uint32_t(std::abs(int32_t(outWidth) - int32_t(widthAtVerticalScale))) / 2;
    const uint32_t q = uint32_t(std::max<long>(std::lroundf(scale.y), 1));
    misalignX = (q - d % q) % q;
}

float2 RenderTarget::computeEvenResolutionScale(uint32_t nativeWidth, float2 scale) {
    // At a native width of 320 a scaled width of 641 becomes 642 and the returned horizontal scale
    // 2.00625. The native width must not be zero, as it divides the result.
    uint32_t x = clampedRound(scale.x * float(nativeWidth));
    x += x & 1;
    return {float(x) / float(nativeWidth), scale.y};
}

// An override wins unless the caller ignores overrides. A missing target is created without
// textures, with the manager's current multisampling and HDR setting; existing ones keep theirs.
RenderTarget* RenderTargetManager::get(const RenderTargetKey& key, bool ignoreOverrides) {
    const uint64_t h = key.hash();
    if (!ignoreOverrides) {
        const auto found = overrides.find(h);
        if (found != overrides.end()) return found->second;
    }
    std::unique_ptr<RenderTarget>& slot = targets[h];
    if (!slot) slot = std::make_unique<RenderTarget>(key.address, key.usage, multisampling, usesHDR);
    return slot.get();
}

void RenderTargetManager::setOverride(const RenderTargetKey& key, RenderTarget* target) {
    // The pointer is borrowed: the target must outlive its override.
    overrides[key.hash()] = target;
}

void RenderTargetManager::removeOverride(const RenderTargetKey& key) { overrides.erase(key.hash()); }

// Pointers that get returned for targets owned here are invalid after this.
void RenderTargetManager::destroyAll() { targets.clear(); }

FramebufferStorageEntry& FramebufferStorage::get(const std::array<uint8_t, 36>& key, RenderTarget* colorTarget,
                                                 RenderTarget* depthTarget) {
    FramebufferStorageEntry& entry = entries[XXH3_64bits(key.data(), key.size())];
    // Either target being set marks the entry as built, and it comes back without a look at the
    // other arguments.
    if (entry.colorTarget || entry.depthTarget) return entry;
    entry.key = key;
    entry.colorTarget = colorTarget;
    entry.depthTarget = depthTarget;
    entry.colorRevision = colorTarget ? colorTarget->textureRevision : 0;
    entry.depthRevision = depthTarget ? depthTarget->textureRevision : 0;
    const strata::RenderTexture* color = colorTarget ? colorTarget->texture.get() : nullptr;
    const strata::RenderTexture* depth = depthTarget ? depthTarget->texture.get() : nullptr;
    strata::RenderFramebufferDesc desc;
    desc.colorAttachments = &color;
    desc.colorAttachmentsCount = color ? 1 : 0;
    desc.depthAttachment = depth;
    entry.framebuffer = device->createFramebuffer(desc);
    if (depth) {
        // The second framebuffer has the same attachments but marks depth read-only, for drawing
        // that leaves the depth texture unwritten.
        desc.depthAttachmentReadOnly = true;
        entry.depthReadFramebuffer = device->createFramebuffer(desc);
    }
    return entry;
}

// Compares addresses only and does not look into the target. It drops each framebuffer that uses
// the target, whether as colour or as depth.
void FramebufferStorage::removeTarget(const RenderTarget* target) {
    std::erase_if(entries, [target](const auto& item) {
        return item.second.colorTarget == target || item.second.depthTarget == target;
    });
}

void FramebufferStorage::destroyAll() { entries.clear(); }

} // namespace Tessera
