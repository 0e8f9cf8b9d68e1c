// Command lists: lazy render passes, coarse barriers with per-resource tracking, bindings, draws,
// dispatches, clears, copies, resolves and timestamps.
#include "strata/vulkan.hpp"

#include "check.hpp"
#include "strata/vulkan_rules.hpp"

#include <algorithm>

namespace strata {

namespace {

uint32_t familyFor(const VulkanCommandQueue* queue) { return queue->familyIndex; }

// Each level halves the sides, but none drops below 1: a 16x4x1 texture at level 3 is 2x1x1,
// because 4 >> 3 is 0 and gets raised.
VkExtent3D mipExtent(const RenderTextureDesc& desc, uint32_t level) {
    return {std::max(desc.width >> level, 1u), std::max(desc.height >> level, 1u), std::max(desc.depth >> level, 1u)};
}

// Names one array layer of one mip level. The aspect has to suit the image, as Vulkan rejects a
// color aspect on a depth format.
VkImageSubresourceLayers subresourceLayers(const VulkanTexture* texture, uint32_t mipLevel, uint32_t arrayIndex) {
    return {textureAspect(texture->desc.flags, texture->desc.format), mipLevel, arrayIndex, 1};
}

// These two masks are what pushConstants() keeps of a range's stage flags for graphics and ray
// tracing; compute passes its single stage bit.
constexpr VkShaderStageFlags graphicsStages = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_TESSELLATION_CONTROL_BIT |
                                              VK_SHADER_STAGE_TESSELLATION_EVALUATION_BIT |
                                              VK_SHADER_STAGE_GEOMETRY_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;
constexpr VkShaderStageFlags raytracingStages =
    VK_SHADER_STAGE_RAYGEN_BIT_KHR | VK_SHADER_STAGE_ANY_HIT_BIT_KHR | VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR |
    VK_SHADER_STAGE_MISS_BIT_KHR | VK_SHADER_STAGE_INTERSECTION_BIT_KHR | VK_SHADER_STAGE_CALLABLE_BIT_KHR;

} // namespace

VkIndexType toVkIndexType(RenderFormat format) {
    switch (format) {
    case RenderFormat::R32_UINT:
        return VK_INDEX_TYPE_UINT32;
    case RenderFormat::R16_UINT:
        return VK_INDEX_TYPE_UINT16;
    case RenderFormat::R8_UINT:
        return VK_INDEX_TYPE_UINT8_EXT;
    default:
        return VK_INDEX_TYPE_MAX_ENUM;
    }
}

// Each list has its own command pool. Vulkan lets one thread at a time use a pool and its buffers,
// so separate pools allow lists to be recorded in parallel. A failed step is reported through
// succeeded(), and the destructor skips null handles.
VulkanCommandList::VulkanCommandList(VulkanCommandQueue* commandQueue) : commandQueue(commandQueue) {
    VkDevice vkDevice = device()->vk;
    VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    // Lets begin() reset this one buffer; without the flag Vulkan permits a reset of the whole
    // pool only.
    poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    poolInfo.queueFamilyIndex = familyFor(commandQueue);
    if (!succeeded(vkCreateCommandPool(vkDevice, &poolInfo, nullptr, &commandPool), "vkCreateCommandPool")) {
        return;
    }
    VkCommandBufferAllocateInfo allocateInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    allocateInfo.commandPool = commandPool;
    allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocateInfo.commandBufferCount = 1;
    succeeded(vkAllocateCommandBuffers(vkDevice, &allocateInfo, &vk), "vkAllocateCommandBuffers");
}

// The GPU must be done with the buffer by now. The queue object must still exist too, as device()
// reaches the device through it.
VulkanCommandList::~VulkanCommandList() {
    VkDevice vkDevice = device()->vk;
    if (vk != VK_NULL_HANDLE) {
        vkFreeCommandBuffers(vkDevice, commandPool, 1, &vk);
    }
    if (commandPool != VK_NULL_HANDLE) {
        vkDestroyCommandPool(vkDevice, commandPool, nullptr);
    }
}

VulkanDevice* VulkanCommandList::device() const { return commandQueue->device; }

// Discards the previous recording and starts a new one. The GPU must have finished the earlier
// submission, since Vulkan forbids resetting a pending command buffer. The one-time flag means the
// list has to be recorded again before each submit.
void VulkanCommandList::begin() {
    vkResetCommandBuffer(vk, 0);
    resetNumber += 2;
    VkCommandBufferBeginInfo beginInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    beginInfo.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    succeeded(vkBeginCommandBuffer(vk, &beginInfo), "vkBeginCommandBuffer");
}

void VulkanCommandList::end() {
    // Vulkan does not allow a command buffer to end inside a render pass.
    endActiveRenderPass();
    if (!succeeded(vkEndCommandBuffer(vk), "vkEndCommandBuffer")) {
        return;
    }
    // Bindings do not carry over to the next recording, so the caller sets the framebuffer and
    // pipeline layouts again after begin().
    targetFramebuffer = nullptr;
    activeComputePipelineLayout = nullptr;
    activeGraphicsPipelineLayout = nullptr;
    activeRaytracingPipelineLayout = nullptr;
}

// Opens the render pass when the first draw or clear needs it. Later calls return at once, so
// consecutive draws share one pass until a barrier, copy, resolve, setFramebuffer() or end()
// closes it. Without a framebuffer nothing begins. No clear values are passed, because clearing is
// done by commands inside the pass.
void VulkanCommandList::checkActiveRenderPass() {
    if (activeRenderPass != VK_NULL_HANDLE || !targetFramebuffer) {
        return;
    }
    VkRenderPassBeginInfo beginInfo{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO};
    beginInfo.renderPass = targetFramebuffer->renderPass;
    beginInfo.framebuffer = targetFramebuffer->vk;
    beginInfo.renderArea = {{0, 0}, {targetFramebuffer->width, targetFramebuffer->height}};
    vkCmdBeginRenderPass(vk, &beginInfo, VK_SUBPASS_CONTENTS_INLINE);
    activeRenderPass = targetFramebuffer->renderPass;
}

// Does nothing when no pass is open, so callers need not check. targetFramebuffer stays set, which
// lets the next draw open the pass again.
void VulkanCommandList::endActiveRenderPass() {
    if (activeRenderPass != VK_NULL_HANDLE) {
        vkCmdEndRenderPass(vk);
        activeRenderPass = VK_NULL_HANDLE;
    }
}

// Records all barriers in a single Vulkan call. Each resource remembers the stages of its last
// barrier, and a texture its layout too; these form the source side here, and the new values are
// stored for the next call. The tracking follows recording order, so lists that share a resource
// must be submitted in the order they were recorded.
void VulkanCommandList::barriers(uint32_t stages, const RenderBufferBarrier* bufferBarriers,
                                 uint32_t bufferBarriersCount, const RenderTextureBarrier* textureBarriers,
                                 uint32_t textureBarriersCount) {
    if (bufferBarriersCount == 0 && textureBarriersCount == 0) {
        return;
    }
    // Vulkan does not allow general layout changes inside a render pass, so an open one is closed
    // and the next draw starts it again.
    endActiveRenderPass();
    const RenderDeviceCapabilities& caps = device()->capabilities;
    VkPipelineStageFlags dstStages =
        toStageFlags(stages, caps.geometryShader, caps.raytracing) | VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT;
    // Top of pipe waits for nothing and keeps the mask from being empty; the loops add the stages
    // remembered by each resource.
    VkPipelineStageFlags srcStages = VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT;
    // Covers every kind of memory access on both sides, so the barrier need not know how a
    // resource was or will be used.
    constexpr VkAccessFlags access = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT;

    // This per-thread list is cleared by the next scratch() of the same type. Buffer and image
    // barriers differ in type, so filling one leaves the other intact.
    auto& bufferList = scratch<VkBufferMemoryBarrier>();
    for (uint32_t i = 0; i < bufferBarriersCount; ++i) {
        auto buffer = static_cast<VulkanBuffer*>(bufferBarriers[i].buffer);
        VkBufferMemoryBarrier barrier{VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER};
        barrier.srcAccessMask = access;
        barrier.dstAccessMask = access;
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.buffer = buffer->vk;
        barrier.offset = 0;
        barrier.size = buffer->desc.size;
        bufferList.push_back(barrier);
        // The old stages are read before the next line replaces them; otherwise the barrier would
        // wait on its own destination stages.
        srcStages |= toStageFlags(buffer->barrierStages, caps.geometryShader, caps.raytracing);
        buffer->barrierStages = stages;
    }

    auto& imageList = scratch<VkImageMemoryBarrier>();
    for (uint32_t i = 0; i < textureBarriersCount; ++i) {
        auto texture = static_cast<VulkanTexture*>(textureBarriers[i].texture);
        VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
        barrier.srcAccessMask = access;
        barrier.dstAccessMask = access;
        // Must be the layout the image really has when the GPU gets here, or its contents may be
        // lost. The tracked value is replaced further down, after this use.
        barrier.oldLayout = toVk(texture->textureLayout);
        barrier.newLayout = toVk(textureBarriers[i].layout);
        barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        barrier.image = texture->vk;
        // All mip levels and layers change together, which is why one tracked layout per texture
        // is enough.
        barrier.subresourceRange = {textureAspect(texture->desc.flags, texture->desc.format), 0,
                                    texture->desc.mipLevels, 0, texture->desc.arraySize};
        imageList.push_back(barrier);
        srcStages |= toStageFlags(texture->barrierStages, caps.geometryShader, caps.raytracing);
        texture->textureLayout = textureBarriers[i].layout;
        texture->barrierStages = stages;
    }

    vkCmdPipelineBarrier(vk, srcStages, dstStages, 0, 0, nullptr, static_cast<uint32_t>(bufferList.size()),
                         bufferList.data(), static_cast<uint32_t>(imageList.size()), imageList.data());
}

void VulkanCommandList::dispatch(uint32_t x, uint32_t y, uint32_t z) { vkCmdDispatch(vk, x, y, z); }

// The pass opens just before the draw, so switching framebuffers without drawing or clearing
// records no empty pass.
void VulkanCommandList::drawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount,
                                      uint32_t startVertexLocation, uint32_t startInstanceLocation) {
    checkActiveRenderPass();
    vkCmdDraw(vk, vertexCountPerInstance, instanceCount, startVertexLocation, startInstanceLocation);
}

// baseVertexLocation is signed and is added to each index: index 5 with a base of -2 fetches
// vertex 3.
void VulkanCommandList::drawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount,
                                             uint32_t startIndexLocation, int32_t baseVertexLocation,
                                             uint32_t startInstanceLocation) {
    checkActiveRenderPass();
    vkCmdDrawIndexed(vk, indexCountPerInstance, instanceCount, startIndexLocation, baseVertexLocation,
                     startInstanceLocation);
}

// Vulkan has separate bind points for compute, graphics and ray tracing, so binding one type of
// pipeline leaves the other two in place. The type also decides which layout setter and binding
// methods go with it.
void VulkanCommandList::setPipeline(const RenderPipeline* pipeline) {
    auto vulkanPipeline = static_cast<const VulkanPipeline*>(pipeline);
    switch (vulkanPipeline->type) {
    case VulkanPipeline::Type::COMPUTE:
        vkCmdBindPipeline(vk, VK_PIPELINE_BIND_POINT_COMPUTE, vulkanPipeline->handle());
        break;
    case VulkanPipeline::Type::GRAPHICS:
        vkCmdBindPipeline(vk, VK_PIPELINE_BIND_POINT_GRAPHICS, vulkanPipeline->handle());
        break;
    case VulkanPipeline::Type::RAYTRACING:
        vkCmdBindPipeline(vk, VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, vulkanPipeline->handle());
        break;
    default:
        break;
    }
}

// Writes into one range of the layout, with offset counted from the start of that range. For a
// range at 16, offset 8 and size 4 write bytes 24 to 27. A size of 0 stands for the full range
// size. rangeIndex must be a valid index into the layout's ranges.
void VulkanCommandList::pushConstants(const VulkanPipelineLayout* layout, VkShaderStageFlags stageMask,
                                      uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) {
    const VkPushConstantRange& range = layout->pushConstantRanges[rangeIndex];
    // At least one stage must be left after masking, as Vulkan rejects an empty stage mask.
    vkCmdPushConstants(vk, layout->vk, range.stageFlags & stageMask, range.offset + offset,
                       size == 0 ? range.size : size, data);
}

// Binds one set with no dynamic offsets. The set must be compatible with what the layout declares
// at setIndex.
void VulkanCommandList::bindDescriptorSet(VkPipelineBindPoint bindPoint, const VulkanPipelineLayout* layout,
                                          RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    VkDescriptorSet set = static_cast<VulkanDescriptorSet*>(descriptorSet)->vk;
    vkCmdBindDescriptorSets(vk, bindPoint, layout->vk, setIndex, 1, &set, 0, nullptr);
}

// Records nothing and just remembers the layout. Compute push constants and descriptor sets read
// it, so it has to be set before them in each recording.
void VulkanCommandList::setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeComputePipelineLayout = static_cast<const VulkanPipelineLayout*>(pipelineLayout);
}

void VulkanCommandList::setComputePushConstants(uint32_t rangeIndex, const void* data, uint32_t offset,
                                                uint32_t size) {
    pushConstants(activeComputePipelineLayout, VK_SHADER_STAGE_COMPUTE_BIT, rangeIndex, data, offset, size);
}

void VulkanCommandList::setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    bindDescriptorSet(VK_PIPELINE_BIND_POINT_COMPUTE, activeComputePipelineLayout, descriptorSet, setIndex);
}

// Kept apart from the compute and ray tracing layouts, so a change to one does not disturb
// bindings made through the others.
void VulkanCommandList::setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeGraphicsPipelineLayout = static_cast<const VulkanPipelineLayout*>(pipelineLayout);
}

void VulkanCommandList::setGraphicsPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset,
                                                 uint32_t size) {
    pushConstants(activeGraphicsPipelineLayout, graphicsStages, rangeIndex, data, offset, size);
}

void VulkanCommandList::setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    bindDescriptorSet(VK_PIPELINE_BIND_POINT_GRAPHICS, activeGraphicsPipelineLayout, descriptorSet, setIndex);
}

// Nothing to do: graphics push constants and descriptor sets are recorded the moment they are set,
// so none wait for a draw.
void VulkanCommandList::flushGraphicsBindings() {}

void VulkanCommandList::setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) {
    activeRaytracingPipelineLayout = static_cast<const VulkanPipelineLayout*>(pipelineLayout);
}

void VulkanCommandList::setRaytracingPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset,
                                                   uint32_t size) {
    pushConstants(activeRaytracingPipelineLayout, raytracingStages, rangeIndex, data, offset, size);
}

void VulkanCommandList::setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) {
    bindDescriptorSet(VK_PIPELINE_BIND_POINT_RAY_TRACING_KHR, activeRaytracingPipelineLayout, descriptorSet,
                      setIndex);
}

// A null view is ignored and the index buffer bound earlier stays in use.
void VulkanCommandList::setIndexBuffer(const RenderIndexBufferView* view) {
    if (!view) {
        return;
    }
    VkIndexType type = toVkIndexType(view->format);
    if (type == VK_INDEX_TYPE_UINT8_EXT) {
        // 8-bit indices need a device extension this backend never enables; Vulkan would reject
        // the binding, so it is refused here with a clear message instead.
        std::fprintf(stderr, "8-bit index buffers are not supported by this device.\n");
        return;
    }
    vkCmdBindIndexBuffer(vk, static_cast<const VulkanBuffer*>(view->buffer)->vk, view->offset, type);
}

void VulkanCommandList::setVertexBuffers(uint32_t startSlot, const RenderVertexBufferView* views, uint32_t viewCount,
                                         const RenderInputSlot*) {
    if (!views || viewCount == 0) {
        return;
    }
    auto& buffers = scratch<VkBuffer>();
    auto& offsets = scratch<VkDeviceSize>();
    auto nullBuffer = static_cast<const VulkanBuffer*>(device()->nullBuffer.get());
    for (uint32_t i = 0; i < viewCount; ++i) {
        const VulkanBuffer* buffer = static_cast<const VulkanBuffer*>(views[i].buffer);
        // An empty slot gets the device's null buffer, because Vulkan accepts a null handle here
        // only with an extra feature enabled.
        if (!buffer) {
            buffer = nullBuffer;
        }
        buffers.push_back(buffer ? buffer->vk : VK_NULL_HANDLE);
        // Tests the buffer of the view, not the substitute: an offset meant for a missing buffer
        // could lie past the end of the null buffer.
        offsets.push_back(views[i].buffer ? views[i].offset : 0);
    }
    vkCmdBindVertexBuffers(vk, startSlot, viewCount, buffers.data(), offsets.data());
}

// Sets viewports 0 to count - 1. A single one goes through a local and skips the scratch list.
// Fields are copied by name, so the two structs need not share a member order.
void VulkanCommandList::setViewports(const RenderViewport* viewports, uint32_t count) {
    static_assert(sizeof(RenderViewport) == sizeof(VkViewport));
    if (count == 0) {
        return;
    }
    if (count == 1) {
        VkViewport viewport{viewports->x, viewports->y, viewports->width, viewports->height, viewports->minDepth,
                            viewports->maxDepth};
        vkCmdSetViewport(vk, 0, 1, &viewport);
        return;
    }
    auto& list = scratch<VkViewport>();
    for (uint32_t i = 0; i < count; ++i) {
        const RenderViewport& v = viewports[i];
        list.push_back({v.x, v.y, v.width, v.height, v.minDepth, v.maxDepth});
    }
    vkCmdSetViewport(vk, 0, count, list.data());
}

namespace {

// Turns edges into offset and size: left 10, top 20, right 110, bottom 70 give offset (10, 20) and
// extent 100x50. right and bottom must not be smaller than left and top, as a negative difference
// wraps to a huge unsigned extent.
VkRect2D toRect(const RenderRect& rect) {
    return {{rect.left, rect.top},
            {static_cast<uint32_t>(rect.right - rect.left), static_cast<uint32_t>(rect.bottom - rect.top)}};
}

} // namespace

// Follows setViewports(): 0 records nothing, 1 uses a local, and more go through the scratch list.
void VulkanCommandList::setScissors(const RenderRect* scissorRects, uint32_t count) {
    if (count == 0) {
        return;
    }
    if (count == 1) {
        VkRect2D rect = toRect(*scissorRects);
        vkCmdSetScissor(vk, 0, 1, &rect);
        return;
    }
    auto& list = scratch<VkRect2D>();
    for (uint32_t i = 0; i < count; ++i) {
        list.push_back(toRect(scissorRects[i]));
    }
    vkCmdSetScissor(vk, 0, count, list.data());
}

// The old pass has to end here, because checkActiveRenderPass() returns early while one is open
// and later draws would still go to the old target. The new pass waits for the next draw or clear.
void VulkanCommandList::setFramebuffer(const RenderFramebuffer* framebuffer) {
    endActiveRenderPass();
    targetFramebuffer = static_cast<const VulkanFramebuffer*>(framebuffer);
}

void VulkanCommandList::setDepthBias(float depthBias, float depthBiasClamp, float slopeScaledDepthBias) {
    vkCmdSetDepthBias(vk, depthBias, depthBiasClamp, slopeScaledDepthBias);
}

namespace {

// With no rectangles the whole framebuffer is cleared, so 1280x720 gives one entry at (0, 0) with
// that extent. Entries cover layer 0 only. The list is shared per thread and valid until the next
// call.
std::vector<VkClearRect>& clearRects(const VulkanFramebuffer* framebuffer, const RenderRect* rects, uint32_t count) {
    auto& list = scratch<VkClearRect>();
    for (uint32_t i = 0; i < count; ++i) {
        list.push_back({toRect(rects[i]), 0, 1});
    }
    if (count == 0) {
        list.push_back({{{0, 0}, {framebuffer->width, framebuffer->height}}, 0, 1});
    }
    return list;
}

} // namespace

// vkCmdClearAttachments() works only inside a render pass, so a framebuffer must be set
// beforehand. attachmentIndex counts the color attachments of the subpass, and the rectangles must
// lie within the framebuffer.
void VulkanCommandList::clearColor(uint32_t attachmentIndex, RenderColor color, const RenderRect* rects,
                                   uint32_t count) {
    checkActiveRenderPass();
    VkClearAttachment attachment{};
    attachment.aspectMask = VK_IMAGE_ASPECT_COLOR_BIT;
    attachment.colorAttachment = attachmentIndex;
    attachment.clearValue.color = {{color.r, color.g, color.b, color.a}};
    auto& list = clearRects(targetFramebuffer, rects, count);
    vkCmdClearAttachments(vk, 1, &attachment, static_cast<uint32_t>(list.size()), list.data());
}

void VulkanCommandList::clearDepth(bool clearDepth, bool clearStencil, float depthValue, uint32_t stencilValue,
                                   const RenderRect* rects, uint32_t count) {
    checkActiveRenderPass();
    VkClearAttachment attachment{};
    if (clearDepth) {
        attachment.aspectMask |= VK_IMAGE_ASPECT_DEPTH_BIT;
    }
    if (clearStencil) {
        attachment.aspectMask |= VK_IMAGE_ASPECT_STENCIL_BIT;
    }
    // Vulkan needs at least one aspect, so a call that asks for neither records no clear. With
    // just one chosen, the other keeps its contents.
    if (attachment.aspectMask == 0) {
        return;
    }
    attachment.clearValue.depthStencil = {depthValue, stencilValue};
    auto& list = clearRects(targetFramebuffer, rects, count);
    vkCmdClearAttachments(vk, 1, &attachment, static_cast<uint32_t>(list.size()), list.data());
}

void VulkanCommandList::copyBufferRegion(const RenderBuffer* dstBuffer, uint64_t dstOffset,
                                         const RenderBuffer* srcBuffer, uint64_t srcOffset, uint64_t size) {
    // Vulkan forbids transfer commands inside a render pass; the texture copies and resolves below
    // end it for the same reason.
    endActiveRenderPass();
    // VkBufferCopy takes the source offset first, the reverse of this method's parameter order.
    VkBufferCopy region{srcOffset, dstOffset, size};
    vkCmdCopyBuffer(vk, static_cast<const VulkanBuffer*>(srcBuffer)->vk,
                    static_cast<const VulkanBuffer*>(dstBuffer)->vk, 1, &region);
}

// The destination's size decides how much is copied, so the source must be at least as large.
void VulkanCommandList::copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) {
    uint64_t size = static_cast<const VulkanBuffer*>(dstBuffer)->desc.size;
    copyBufferRegion(dstBuffer, 0, srcBuffer, 0, size);
}

// Copies from a buffer when the source is a placed footprint and from another texture otherwise.
// The tracked layouts are handed to Vulkan as they are, so an earlier barriers() call must have
// put each texture in a layout that permits the transfer.
void VulkanCommandList::copyTextureRegion(const RenderTextureCopyLocation& dstLocation,
                                          const RenderTextureCopyLocation& srcLocation, uint32_t dstX, uint32_t dstY,
                                          uint32_t dstZ, const RenderBox* srcBox) {
    endActiveRenderPass();
    if (dstLocation.type == RenderTextureCopyType::PLACED_FOOTPRINT) {
        // Such a destination has no texture to copy into; refuse it rather than follow a null one.
        std::fprintf(stderr, "Copies into a buffer footprint are not supported.\n");
        return;
    }
    auto dst = static_cast<const VulkanTexture*>(dstLocation.texture);
    if (dstLocation.type == RenderTextureCopyType::SUBRESOURCE &&
        srcLocation.type == RenderTextureCopyType::PLACED_FOOTPRINT) {
        const auto& footprint = srcLocation.placedFootprint;
        VkBufferImageCopy region{};
        region.bufferOffset = footprint.offset;
        // Vulkan counts these two in texels, not bytes. They describe how rows and slices are
        // spaced in the buffer, while imageExtent is the part that gets written.
        region.bufferRowLength = copyRowLength(footprint.rowWidth, dst->desc.format);
        region.bufferImageHeight = copyRowLength(footprint.height, dst->desc.format);
        region.imageSubresource =
            subresourceLayers(dst, dstLocation.subresource.mipLevel, dstLocation.subresource.arrayIndex);
        region.imageOffset = {int32_t(dstX), int32_t(dstY), int32_t(dstZ)};
        region.imageExtent = {footprint.width, footprint.height, footprint.depth};
        vkCmdCopyBufferToImage(vk, static_cast<const VulkanBuffer*>(srcLocation.buffer)->vk, dst->vk,
                               toVk(dst->textureLayout), 1, &region);
        return;
    }
    auto src = static_cast<const VulkanTexture*>(srcLocation.texture);
    VkImageCopy region{};
    region.srcSubresource = subresourceLayers(src, srcLocation.subresource.mipLevel, srcLocation.subresource.arrayIndex);
    region.dstSubresource = subresourceLayers(dst, dstLocation.subresource.mipLevel, dstLocation.subresource.arrayIndex);
    region.dstOffset = {int32_t(dstX), int32_t(dstY), int32_t(dstZ)};
    // right, bottom and back are exclusive: left 8 and right 24 copy 16 texels starting at 8. For
    // a 2D texture back - front must be 1, as Vulkan rejects an extent of 0.
    if (srcBox) {
        region.srcOffset = {srcBox->left, srcBox->top, srcBox->front};
        region.extent = {uint32_t(srcBox->right - srcBox->left), uint32_t(srcBox->bottom - srcBox->top),
                         uint32_t(srcBox->back - srcBox->front)};
    } else {
        region.extent = {src->desc.width, src->desc.height, src->desc.depth};
    }
    vkCmdCopyImage(vk, src->vk, toVk(src->textureLayout), dst->vk, toVk(dst->textureLayout), 1, &region);
}

// Copies array layer 0 of each mip level the destination has, in one command. A 256x128 texture
// with three levels gives regions of 256x128, 128x64 and 64x32. The source needs matching sizes
// and at least as many levels.
void VulkanCommandList::copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) {
    endActiveRenderPass();
    auto dst = static_cast<const VulkanTexture*>(dstTexture);
    auto src = static_cast<const VulkanTexture*>(srcTexture);
    auto& regions = scratch<VkImageCopy>();
    for (uint32_t level = 0; level < dst->desc.mipLevels; ++level) {
        VkImageCopy region{};
        region.srcSubresource = subresourceLayers(src, level, 0);
        region.dstSubresource = subresourceLayers(dst, level, 0);
        region.extent = mipExtent(dst->desc, level);
        regions.push_back(region);
    }
    vkCmdCopyImage(vk, src->vk, toVk(src->textureLayout), dst->vk, toVk(dst->textureLayout),
                   static_cast<uint32_t>(regions.size()), regions.data());
}

// The null rectangle makes the region method read from the source's origin and use the
// destination's size.
void VulkanCommandList::resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) {
    resolveTextureRegion(dstTexture, 0, 0, srcTexture, nullptr, RenderResolveMode::AVERAGE);
}

// Vulkan expects a multisampled source and a single-sampled destination. dstX and dstY shift the
// destination only; the source position comes from srcRect, or is (0, 0) without one.
void VulkanCommandList::resolveTextureRegion(const RenderTexture* dstTexture, uint32_t dstX, uint32_t dstY,
                                             const RenderTexture* srcTexture, const RenderRect* srcRect,
                                             RenderResolveMode) {
    endActiveRenderPass();
    auto dst = static_cast<const VulkanTexture*>(dstTexture);
    auto src = static_cast<const VulkanTexture*>(srcTexture);
    auto& regions = scratch<VkImageResolve>();
    for (uint32_t level = 0; level < dst->desc.mipLevels; ++level) {
        VkImageResolve region{};
        region.srcSubresource = subresourceLayers(src, level, 0);
        region.dstSubresource = subresourceLayers(dst, level, 0);
        region.dstOffset = {int32_t(dstX), int32_t(dstY), 0};
        if (srcRect) {
            region.srcOffset = {srcRect->left, srcRect->top, 0};
            region.extent = {uint32_t(srcRect->right - srcRect->left), uint32_t(srcRect->bottom - srcRect->top),
                             dst->desc.depth};
        } else {
            region.extent = {dst->desc.width, dst->desc.height, dst->desc.depth};
        }
        regions.push_back(region);
    }
    vkCmdResolveImage(vk, src->vk, toVk(src->textureLayout), dst->vk, toVk(dst->textureLayout),
                      static_cast<uint32_t>(regions.size()), regions.data());
}

// Records nothing, and the texture keeps its tracked layout.
void VulkanCommandList::discardTexture(const RenderTexture*) {}

// Vulkan requires a query to be reset before it is written again, so this comes before
// writeTimestamp() on the same indices.
void VulkanCommandList::resetQueryPool(const RenderQueryPool* queryPool, uint32_t queryFirstIndex,
                                       uint32_t queryCount) {
    vkCmdResetQueryPool(vk, static_cast<const VulkanQueryPool*>(queryPool)->vk, queryFirstIndex, queryCount);
}

// Bottom of pipe takes the time after all earlier commands have finished, so the difference
// between two timestamps placed around some work shows how long it took, in device ticks.
void VulkanCommandList::writeTimestamp(const RenderQueryPool* queryPool, uint32_t queryIndex) {
    vkCmdWriteTimestamp(vk, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, static_cast<const VulkanQueryPool*>(queryPool)->vk,
                        queryIndex);
}

} // namespace strata
