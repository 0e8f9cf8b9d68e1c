// Framebuffers with their own render pass, timestamp query pools and memory pools.
#include "strata/vulkan.hpp"

#include "check.hpp"
#include "render_pass.hpp"
#include "strata/vulkan_rules.hpp"

namespace strata {

// Turns the nanoseconds per tick into a fixed-point number with 16 fractional bits, so ticks can
// be converted with integer arithmetic. A period of 1.5 becomes 98304; any part finer than 1/65536
// is cut off.
uint64_t timestampMultiplier(float timestampPeriod) {
    return static_cast<uint64_t>(static_cast<double>(timestampPeriod) * 65536.0);
}

// Multiplies and drops the 16 fractional bits, rounding down: 1000 ticks with multiplier 98304
// give 98304000, shifted to 1500 ns. The product needs 128 bits because with a period of 1.0 a
// 64-bit one would overflow from 2^48 ticks on.
uint64_t ticksToNanoseconds(uint64_t ticks, uint64_t multiplier) {
    unsigned __int128 product = static_cast<unsigned __int128>(ticks) * multiplier;
    return static_cast<uint64_t>(product >> 16);
}

// Framebuffers

VulkanFramebuffer::VulkanFramebuffer(VulkanDevice* device, const RenderFramebufferDesc& desc)
    : device(device), depthAttachmentReadOnly(desc.depthAttachmentReadOnly) {
    auto& attachments = scratch<VkAttachmentDescription>();
    auto& colorReferences = scratch<VkAttachmentReference>();
    auto& views = scratch<VkImageView>();
    // Colour attachments go first into both attachments and views, so position i is the same in
    // each list and the reference below can use i directly.
    for (uint32_t i = 0; i < desc.colorAttachmentsCount; ++i) {
        // A view takes precedence over the plain texture, and a null entry in the view array falls
        // back to the texture at the same index. The format then comes from the view, which may
        // differ from that of the texture.
        const VulkanTextureView* view =
            desc.colorAttachmentViews ? static_cast<const VulkanTextureView*>(desc.colorAttachmentViews[i]) : nullptr;
        const VulkanTexture* texture =
            view ? view->texture : static_cast<const VulkanTexture*>(desc.colorAttachments[i]);
        RenderFormat format = view ? view->desc.format : texture->desc.format;
        views.push_back(view ? view->vk : texture->imageView);
        colorAttachments.push_back(texture);
        // The first colour attachment sets the size of the whole framebuffer. The depth attachment
        // supplies it only when there are no colour attachments.
        if (i == 0) {
            width = texture->desc.width;
            height = texture->desc.height;
        }
        attachments.push_back(colorAttachmentDescription(
            toVk(format), static_cast<VkSampleCountFlagBits>(texture->desc.multisampling.sampleCount)));
        colorReferences.push_back({i, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL});
    }

    VkAttachmentReference depthReference{};
    bool hasDepth = desc.depthAttachment || desc.depthAttachmentView;
    if (hasDepth) {
        auto depthView = static_cast<const VulkanTextureView*>(desc.depthAttachmentView);
        depthAttachment = depthView ? depthView->texture : static_cast<const VulkanTexture*>(desc.depthAttachment);
        if (desc.colorAttachmentsCount == 0) {
            width = depthAttachment->desc.width;
            height = depthAttachment->desc.height;
        }
        if (depthAttachment->desc.format == RenderFormat::D32_FLOAT_S8X24_UINT) {
            // A depth-stencil image is attached through a view of its own over both aspects, so
            // its stencil can be cleared and tested; the default view covers depth alone.
            RenderTextureViewDesc viewDesc;
            // A view given by the caller keeps its own description and only its aspects are
            // widened; without one, a 2D view in the texture's format is built.
            if (depthView) {
                viewDesc = depthView->desc;
            } else {
                viewDesc.format = depthAttachment->desc.format;
                viewDesc.dimension = RenderTextureViewDimension::TEXTURE_2D;
            }
            // Held as a member because the framebuffer refers to the view for as long as it
            // exists.
            ownedDepthView = std::make_unique<VulkanTextureView>(
                const_cast<VulkanTexture*>(depthAttachment), viewDesc,
                textureAspect(depthAttachment->desc.flags, depthAttachment->desc.format));
            views.push_back(ownedDepthView->vk);
        } else {
            views.push_back(depthView ? depthView->vk : depthAttachment->imageView);
        }
        // A read-only depth attachment that the pass also samples must not be stored again: the store
        // would write after the pass's reads.
        const bool loadNone = depthAttachmentReadOnly && device->loadStoreOpNoneSupported;
        // Tested apart from the load op because a device can have one without the other. With
        // dynamic rendering but without the load-store extension, a read-only depth attachment is
        // still loaded with LOAD but stored with NONE.
        const bool storeNone = depthAttachmentReadOnly && device->storeOpNoneSupported;
        VkImageLayout layout = depthAttachmentReadOnly ? VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL
                                                       : VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
        // The depth attachment follows the colours, so the list's size before the push is its
        // index: 2 after two colour attachments. The layout is shared with the description below,
        // so the two stay in agreement.
        depthReference = {static_cast<uint32_t>(attachments.size()), layout};
        attachments.push_back(depthAttachmentDescription(
            toVk(depthAttachment->desc.format),
            static_cast<VkSampleCountFlagBits>(depthAttachment->desc.multisampling.sampleCount),
            loadNone ? VK_ATTACHMENT_LOAD_OP_NONE_EXT : VK_ATTACHMENT_LOAD_OP_LOAD,
            storeNone ? VK_ATTACHMENT_STORE_OP_NONE_KHR : VK_ATTACHMENT_STORE_OP_STORE, layout));
    }

    // A null depth reference tells the helper that the pass has no depth attachment.
    VkResult res = createSinglePassRenderPass(
        device->vk, attachments.data(), static_cast<uint32_t>(attachments.size()), colorReferences.data(),
        static_cast<uint32_t>(colorReferences.size()), hasDepth ? &depthReference : nullptr, &renderPass);
    if (!succeeded(res, "vkCreateRenderPass")) {
        return;
    }

    VkFramebufferCreateInfo createInfo{VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO};
    createInfo.renderPass = renderPass;
    // The views must stand in the same order as the attachments of the render pass, which holds
    // because each attachment above pushed exactly one entry to both lists.
    createInfo.attachmentCount = static_cast<uint32_t>(views.size());
    createInfo.pAttachments = views.data();
    createInfo.width = width;
    createInfo.height = height;
    createInfo.layers = 1;
    succeeded(vkCreateFramebuffer(device->vk, &createInfo, nullptr, &vk), "vkCreateFramebuffer");
}

// Each handle is tested separately, because construction can end with a render pass but no
// framebuffer, or with neither.
VulkanFramebuffer::~VulkanFramebuffer() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyFramebuffer(device->vk, vk, nullptr);
    }
    if (renderPass != VK_NULL_HANDLE) {
        vkDestroyRenderPass(device->vk, renderPass, nullptr);
    }
}

// Compares textures, not views. Attachments given through a view were stored as the texture behind
// it, so they are found here too.
bool VulkanFramebuffer::contains(const VulkanTexture* texture) const {
    for (const VulkanTexture* attachment : colorAttachments) {
        if (attachment == texture) {
            return true;
        }
    }
    return depthAttachment == texture;
}

// Query pools

VulkanQueryPool::VulkanQueryPool(VulkanDevice* device, uint32_t queryCount) : device(device) {
    // Sized once for the pool's lifetime; queryResults writes into this storage, so the values
    // read as zero until it has run.
    results.assign(queryCount, 0);
    VkQueryPoolCreateInfo createInfo{VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO};
    createInfo.queryType = VK_QUERY_TYPE_TIMESTAMP;
    createInfo.queryCount = queryCount;
    succeeded(vkCreateQueryPool(device->vk, &createInfo, nullptr, &vk), "vkCreateQueryPool");
}

VulkanQueryPool::~VulkanQueryPool() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyQueryPool(device->vk, vk, nullptr);
    }
}

// Fetches raw ticks and converts them to nanoseconds in place. Each successful call overwrites the
// array with fresh ticks first, so calling it again does not scale a value twice.
void VulkanQueryPool::queryResults() {
    // The 64-bit flag must match the uint64_t elements and their stride; without it the driver
    // would write 32-bit values.
    VkResult res = vkGetQueryPoolResults(device->vk, vk, 0, getCount(), results.size() * sizeof(uint64_t),
                                         results.data(), sizeof(uint64_t), VK_QUERY_RESULT_64_BIT);
    if (!succeeded(res, "vkGetQueryPoolResults")) {
        return;
    }
    uint64_t multiplier = timestampMultiplier(device->physicalDeviceProperties.limits.timestampPeriod);
    for (uint64_t& value : results) {
        value = ticksToNanoseconds(value, multiplier);
    }
}

// Memory pools

VulkanPool::VulkanPool(VulkanDevice* device, const RenderPoolDesc& desc) : device(device) {
    AllocationCreateInfo hints;
    switch (desc.heapType) {
    case RenderHeapType::DEFAULT:
        // Device-local memory is preferred, not demanded, so the search may still settle on
        // another type.
        hints.preferredFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
        break;
    case RenderHeapType::UPLOAD:
        hints.flags = AllocationFlag::HOST_ACCESS_SEQUENTIAL_WRITE;
        break;
    case RenderHeapType::READBACK:
        hints.flags = AllocationFlag::HOST_ACCESS_RANDOM;
        break;
    default:
        break;
    }
    MemoryPoolCreateInfo poolInfo;
    // The full mask admits every memory type, since no particular resource is known yet whose
    // requirements could narrow it.
    if (!succeeded(device->allocator->findMemoryTypeIndex(UINT32_MAX, hints, &poolInfo.memoryTypeIndex),
                   "vmaFindMemoryTypeIndex")) {
        return;
    }
    poolInfo.minBlockCount = desc.minBlockCount;
    poolInfo.maxBlockCount = desc.maxBlockCount;
    poolInfo.linear = desc.useLinearAlgorithm;
    succeeded(device->allocator->createPool(poolInfo, &vk), "vmaCreatePool");
}

VulkanPool::~VulkanPool() {
    if (vk) {
        device->allocator->destroyPool(vk);
    }
}

// Passes this pool to the buffer in place of the null that VulkanDevice::createBuffer uses. A
// buffer that could not be created is destroyed here and reported as null.
std::unique_ptr<RenderBuffer> VulkanPool::createBuffer(const RenderBufferDesc& desc) {
    auto buffer = std::make_unique<VulkanBuffer>(device, this, desc);
    if (!buffer->isValid()) {
        return nullptr;
    }
    return buffer;
}

std::unique_ptr<RenderTexture> VulkanPool::createTexture(const RenderTextureDesc& desc) {
    auto texture = std::make_unique<VulkanTexture>(device, this, desc);
    if (!texture->isValid()) {
        return nullptr;
    }
    return texture;
}

} // namespace strata
