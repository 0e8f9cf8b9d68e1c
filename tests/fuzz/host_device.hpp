/*
 * Hands out buffers backed by host vectors and textures that keep nothing but their description,
 * then judges recorded copies against both. Code under test creates its resources through
 * HostDevice, fills buffers through the pointer map returns, and records its copies on a
 * RecordingCommandList. check_texture_copies walks that list afterwards and casts each resource
 * back to its host type, so buffers and textures must come from this device and still be alive at
 * that point. No texel is moved here: a copy is judged by its numbers alone.
 */
#pragma once
// A render device without a GPU for the texture-pack targets: buffers are host memory and textures
// only remember what they were made as. What a GPU would refuse (a copy reading past its upload
// buffer, a level or a size the texture does not have) ends the run as a finding, as the
// validation layer fails a GPU test.
#include "recording_list.hpp"
#include "tessera/packs/replacement_image.hpp"

#include <algorithm>
#include <vector>

namespace fuzz {

using namespace strata;

// Storage is zero-filled and sized once. map ignores the subresource and the range and gives the
// start of the storage each time, and unmap does nothing, so a mapped pointer holds for as long as
// the buffer lives.
class HostBuffer : public RenderBuffer {
public:
    explicit HostBuffer(uint64_t size) : bytes(size_t(size)) {}
    void* map(uint32_t, const RenderRange*) override { return bytes.data(); }
    void unmap(uint32_t, const RenderRange*) override {}
    std::unique_ptr<RenderBufferFormattedView> createBufferFormattedView(RenderFormat) override { return nullptr; }
    void setName(const std::string&) override {}
    uint64_t getDeviceAddress() const override { return 0; }
    // Its size is the limit check_texture_copies holds copies to; resizing it would move that
    // limit and could leave mapped pointers dangling.
    std::vector<uint8_t> bytes;
};

// Allocates no texel memory, so a texture of the largest accepted size costs no more than a tiny
// one.
class HostTexture : public RenderTexture {
public:
    explicit HostTexture(const RenderTextureDesc& d) : desc(d) {}
    std::unique_ptr<RenderTextureView> createTextureView(const RenderTextureViewDesc&) override { return nullptr; }
    void setName(const std::string&) override {}
    RenderTextureDesc desc;
};

// Only createBuffer and createTexture give real objects; the other create calls return null, so
// code run on this device must not dereference what they give.
class HostDevice : public RenderDevice {
public:
    // Buffers above this are refused, as a device out of memory refuses them.
    static constexpr uint64_t MaxBufferSize = uint64_t(1) << 30;

    std::unique_ptr<RenderDescriptorSet> createDescriptorSet(const RenderDescriptorSetDesc&) override { return nullptr; }
    std::unique_ptr<RenderShader> createShader(const void*, uint64_t, const char*, RenderShaderFormat) override {
        return nullptr;
    }
    std::unique_ptr<RenderSampler> createSampler(const RenderSamplerDesc&) override { return nullptr; }
    std::unique_ptr<RenderPipeline> createComputePipeline(const RenderComputePipelineDesc&) override { return nullptr; }
    std::unique_ptr<RenderPipeline> createGraphicsPipeline(const RenderGraphicsPipelineDesc&) override { return nullptr; }
    std::unique_ptr<RenderPipeline> createRaytracingPipeline(const RenderRaytracingPipelineDesc&,
                                                             const RenderPipeline*) override {
        return nullptr;
    }
    std::unique_ptr<RenderCommandQueue> createCommandQueue(RenderCommandListType) override { return nullptr; }
    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) override {
        // Tested before the allocation, so an absurd size ends here and not in the vector's own
        // allocation failure. Exactly 1 << 30 bytes still passes; one byte more traps.
        if (desc.size == 0 || desc.size > MaxBufferSize) __builtin_trap();  // no device takes these
        return std::make_unique<HostBuffer>(desc.size);
    }
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) override {
        // The order matters: the sides are known to be at least 1 before fullMipChain sees them. A
        // 3D texture must meet the volume limit on width and height as well as the general one.
        const bool valid = desc.width >= 1 && desc.height >= 1 && desc.depth >= 1 && desc.mipLevels >= 1 &&
                           desc.width <= Tessera::maxReplacementTextureSize &&
                           desc.height <= Tessera::maxReplacementTextureSize &&
                           (desc.dimension != RenderTextureDimension::TEXTURE_3D ||
                            (desc.width <= Tessera::maxReplacementVolumeSize &&
                             desc.height <= Tessera::maxReplacementVolumeSize)) &&
                           desc.mipLevels <= Tessera::fullMipChain(desc.width, desc.height);
        if (!valid) __builtin_trap();
        return std::make_unique<HostTexture>(desc);
    }
    std::unique_ptr<RenderAccelerationStructure> createAccelerationStructure(
        const RenderAccelerationStructureDesc&) override {
        return nullptr;
    }
    std::unique_ptr<RenderPool> createPool(const RenderPoolDesc&) override { return nullptr; }
    std::unique_ptr<RenderPipelineLayout> createPipelineLayout(const RenderPipelineLayoutDesc&) override {
        return nullptr;
    }
    std::unique_ptr<RenderCommandFence> createCommandFence() override { return nullptr; }
    std::unique_ptr<RenderCommandSemaphore> createCommandSemaphore() override { return nullptr; }
    std::unique_ptr<RenderFramebuffer> createFramebuffer(const RenderFramebufferDesc&) override { return nullptr; }
    std::unique_ptr<RenderQueryPool> createQueryPool(uint32_t) override { return nullptr; }
    void setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo&, const RenderBottomLevelASMesh*, uint32_t, bool,
                                   bool) override {}
    void setTopLevelASBuildInfo(RenderTopLevelASBuildInfo&, const RenderTopLevelASInstance*, uint32_t, bool,
                                bool) override {}
    void setShaderBindingTableInfo(RenderShaderBindingTableInfo&, const RenderShaderBindingGroups&,
                                   const RenderPipeline*) override {}
    const RenderDeviceCapabilities& getCapabilities() const override { return capabilities; }
    const RenderDeviceDescription& getDescription() const override { return description; }
    uint32_t getSampleCountsSupported(RenderFormat) const override { return 1; }
    uint64_t reservedQuery0() const override { return 0; }
    uint64_t reservedQuery1() const override { return 0; }

    // Default-made and handed out by reference, so a change made here shows in what
    // getCapabilities returned earlier.
    RenderDeviceCapabilities capabilities;
    RenderDeviceDescription description;
};

// Every buffer-to-texture copy on the list names a level the texture has, has that level's size,
// and reads only bytes of its buffer.
inline void check_texture_copies(const tessera_test::RecordingCommandList& list) {
    for (const auto& copy : list.textureCopies) {
        // The casts are unchecked, but a null resource stays null through them and is caught
        // below.
        const auto* texture = static_cast<const HostTexture*>(copy.destination.texture);
        const auto* buffer = static_cast<const HostBuffer*>(copy.source.buffer);
        if (texture == nullptr || buffer == nullptr) __builtin_trap();
        const auto& level = copy.destination.subresource;
        const auto& footprint = copy.source.placedFootprint;
        // Comes before the shifts below, which need a level the texture really has.
        if (level.mipLevel >= texture->desc.mipLevels) __builtin_trap();
        // Each level halves the sides, rounding down but never below 1: level 7 of a 256x64
        // texture is 2x1.
        const uint32_t width = std::max(1u, texture->desc.width >> level.mipLevel);
        const uint32_t height = std::max(1u, texture->desc.height >> level.mipLevel);
        // The size is compared in texels, not rounded up to whole blocks: a 2x1 level of a
        // block-compressed texture needs a 2x1 footprint.
        if (footprint.width != width || footprint.height != height || footprint.format != texture->desc.format)
            __builtin_trap();
        const uint64_t block = Tessera::isBlockCompressed(footprint.format) ? 4 : 1;
        const uint64_t blockBytes = Tessera::bytesPerBlock(footprint.format);
        if (footprint.rowWidth < width) __builtin_trap();
        // rowWidth counts texels, so it becomes blocks before it becomes bytes; the 64-bit block
        // keeps the product from wrapping at 32 bits.
        const uint64_t rowBytes = footprint.rowWidth / block * blockBytes;
        const uint64_t rows = Tessera::divideUp(height, block);
        // The last row counts only the bytes it uses, not its padding. For a 10x6 level with 4x4
        // blocks of 16 bytes, rowWidth 64 and offset 0, a row is 256 bytes and there are 2 rows,
        // so the copy ends at 256 + 3 * 16 = 304, not 512. The height is at least 1, so rows - 1
        // cannot wrap.
        const uint64_t end = footprint.offset + (rows - 1) * rowBytes + Tessera::divideUp(width, block) * blockBytes;
        if (end > buffer->bytes.size()) __builtin_trap();
    }
}

} // namespace fuzz
