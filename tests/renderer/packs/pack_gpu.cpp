/*
 * Copies one mip level of a texture back to the CPU, and checks recorded upload copies by
 * arithmetic alone. The read-back records a barrier and a copy into a read-back buffer, submits
 * them, waits, and only then maps the memory. The check needs no device work: it goes through the
 * copies a recording list has kept and compares each with the buffer size and the destination's
 * mip level.
 */
#include "pack_gpu.hpp"

#include "tessera/packs/replacement_image.hpp"

#include "strata/vulkan.hpp"

#include <algorithm>
#include <cstring>

namespace tessera_test {

using namespace strata;

std::vector<uint8_t> PackGpuTest::readLevel(RenderTexture* texture, uint32_t level, uint32_t width, uint32_t height,
                                            uint32_t blockWidth, uint32_t blockBytes) {
    // Partial blocks at the edges count as whole ones: 10 × 10 texels in blocks of 4 with 8 bytes
    // each are 3 × 3 × 8 = 72 bytes.
    const uint64_t size = uint64_t((width + blockWidth - 1) / blockWidth) * ((height + blockWidth - 1) / blockWidth) *
                          blockBytes;
    RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = RenderHeapType::READBACK;
    auto buffer = device->createBuffer(desc);
    list->begin();
    // The copy below names the transfer-source layout, so the texture must be moved into it first.
    // It is left in that layout.
    const RenderTextureBarrier barrier{texture, RenderTextureLayout::COPY_SOURCE};
    list->barriers(RenderBarrierStage::COPY, nullptr, 0, &barrier, 1);
    // The interface copies only into textures; the way back is the driver's own.
    VkBufferImageCopy region{};
    // The region's zero row length and image height mean tightly packed rows, which is what the
    // size above counts on.
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, 0, 1};
    region.imageExtent = {width, height, 1};
    vkCmdCopyImageToBuffer(static_cast<VulkanCommandList*>(list.get())->vk, static_cast<VulkanTexture*>(texture)->vk,
                           VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, static_cast<VulkanBuffer*>(buffer.get())->vk, 1,
                           &region);
    list->end();
    submitAndWait(list.get());
    std::vector<uint8_t> bytes(size);
    std::memcpy(bytes.data(), buffer->map(), size);
    buffer->unmap();
    return bytes;
}

void expectCopiesInside(const RecordingCommandList& list, uint64_t bufferSize) {
    for (const auto& copy : list.textureCopies) {
        const auto& footprint = copy.source.placedFootprint;
        const uint32_t blockWidth = Tessera::isBlockCompressed(footprint.format) ? 4 : 1;
        const uint64_t blockBytes = Tessera::bytesPerBlock(footprint.format);
        const uint64_t rows = (footprint.height + blockWidth - 1) / blockWidth;
        // The last row counts only up to its own width, since a buffer may end before that row's
        // padding. For 8 × 8 texels in 16-byte blocks of 4, row width 64 and offset 512, the end
        // is 512 + 1 × 16 × 16 + 2 × 16 = 800.
        const uint64_t end = footprint.offset + (rows - 1) * (footprint.rowWidth / blockWidth) * blockBytes +
                             (footprint.width + blockWidth - 1) / blockWidth * blockBytes;
        EXPECT_LE(end, bufferSize);
        EXPECT_GE(footprint.rowWidth, footprint.width);
        EXPECT_EQ(footprint.rowWidth % blockWidth, 0u);
        const auto* texture = static_cast<const VulkanTexture*>(copy.destination.texture);
        const uint32_t level = copy.destination.subresource.mipLevel;
        EXPECT_LT(level, texture->desc.mipLevels);
        // A level's side halves with each step but stays at least 1, so a 4 × 1 texture has a
        // level 2 of 1 × 1.
        EXPECT_LE(footprint.width, std::max(1u, texture->desc.width >> level));
        EXPECT_LE(footprint.height, std::max(1u, texture->desc.height >> level));
    }
}

} // namespace tessera_test
