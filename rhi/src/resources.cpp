// Buffers, textures, their views, samplers and shader modules, with their memory placement.
#include "strata/vulkan.hpp"

#include "check.hpp"
#include "strata/vulkan_rules.hpp"

#include <algorithm>

namespace strata {

// Usage bits add up from three sources: the flag table, the pairings that need more than one
// condition, and the heap type's transfer rights. With device addresses enabled, CONSTANT on the
// DEFAULT heap gives UNIFORM_BUFFER, SHADER_DEVICE_ADDRESS, TRANSFER_SRC and TRANSFER_DST. Vulkan
// fixes usage at creation, so a right left out here cannot be granted to the buffer later.
BufferPlacement placeBuffer(const RenderBufferDesc& desc, bool bufferDeviceAddress) {
    static constexpr std::pair<uint32_t, VkBufferUsageFlags> usages[] = {
        {RenderBufferFlag::VERTEX, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT},
        {RenderBufferFlag::INDEX, VK_BUFFER_USAGE_INDEX_BUFFER_BIT},
        {RenderBufferFlag::UNORDERED_ACCESS, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT},
        {RenderBufferFlag::CONSTANT, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT},
        {RenderBufferFlag::FORMATTED, VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT},
        {RenderBufferFlag::ACCELERATION_STRUCTURE, VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_STORAGE_BIT_KHR},
        {RenderBufferFlag::ACCELERATION_STRUCTURE_INPUT,
         VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_BUILD_INPUT_READ_ONLY_BIT_KHR},
        {RenderBufferFlag::ACCELERATION_STRUCTURE_SCRATCH, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT},
        {RenderBufferFlag::SHADER_BINDING_TABLE, VK_BUFFER_USAGE_SHADER_BINDING_TABLE_BIT_KHR},
    };
    BufferPlacement placement;
    // Flags are tested independently, so a buffer may carry several roles. Two rows may yield the
    // same bit, as UNORDERED_ACCESS and ACCELERATION_STRUCTURE_SCRATCH do with STORAGE_BUFFER; the
    // OR makes that harmless.
    for (auto [flag, usage] : usages) {
        if (desc.flags & flag) {
            placement.usage |= usage;
        }
    }
    // FORMATTED alone yields only a read-only uniform texel buffer. Shader writes through a
    // formatted view need the storage texel bit as well, which neither flag implies by itself, so
    // the pair is tested outside the table.
    if ((desc.flags & RenderBufferFlag::FORMATTED) && (desc.flags & RenderBufferFlag::UNORDERED_ACCESS)) {
        placement.usage |= VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT;
    }
    // These are the roles whose buffers may be asked for a GPU address. The usage bit is legal
    // only when the device has the bufferDeviceAddress feature enabled, hence the second condition
    // below.
    constexpr uint32_t addressed = RenderBufferFlag::CONSTANT | RenderBufferFlag::ACCELERATION_STRUCTURE |
                                   RenderBufferFlag::ACCELERATION_STRUCTURE_INPUT |
                                   RenderBufferFlag::ACCELERATION_STRUCTURE_SCRATCH |
                                   RenderBufferFlag::SHADER_BINDING_TABLE;
    if ((desc.flags & addressed) && bufferDeviceAddress) {
        placement.usage |= VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT;
    }

    AllocationCreateInfo& allocation = placement.allocation;
    allocation.usage = MemoryUsage::AUTO;
    // The heap type decides both the direction of copies and the CPU access. UPLOAD can only be a
    // copy source and READBACK only a copy destination, while DEFAULT and GPU_UPLOAD can be both.
    switch (desc.heapType) {
    case RenderHeapType::DEFAULT:
        placement.usage |= VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
        // Device-local memory is a preference here, whereas GPU_UPLOAD below lists its property
        // bits as required.
        allocation.preferredFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
        break;
    case RenderHeapType::UPLOAD:
        placement.usage |= VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
        // Sequential write suits memory the CPU fills front to back. Reading through such a
        // mapping can be very slow, which is why READBACK asks for random access instead.
        allocation.flags |= AllocationFlag::HOST_ACCESS_SEQUENTIAL_WRITE;
        break;
    case RenderHeapType::READBACK:
        placement.usage |= VK_BUFFER_USAGE_TRANSFER_DST_BIT;
        allocation.flags |= AllocationFlag::HOST_ACCESS_RANDOM;
        break;
    case RenderHeapType::GPU_UPLOAD:
        placement.usage |= VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
        allocation.flags |= AllocationFlag::HOST_ACCESS_SEQUENTIAL_WRITE;
        // Both properties must hold in one memory type: the GPU reads it as local memory and the
        // CPU writes it directly, with no staging copy.
        allocation.requiredFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT | VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
        break;
    default:
        break;
    }
    if (desc.committed) {
        allocation.flags |= AllocationFlag::DEDICATED_MEMORY;
    }
    return placement;
}

// Unlike buffers, textures take no heap type: they prefer device-local memory and request no host
// access. The pool is left for the VulkanTexture constructor to fill in.
AllocationCreateInfo placeTexture(const RenderTextureDesc& desc) {
    AllocationCreateInfo allocation;
    allocation.usage = MemoryUsage::UNKNOWN;
    allocation.preferredFlags = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
    if (desc.committed) {
        allocation.flags |= AllocationFlag::DEDICATED_MEMORY;
    }
    return allocation;
}

// Copies and sampling are granted to each texture whatever its flags; only attachment and storage
// use must be asked for. A texture with no flags can therefore still be uploaded to, read back and
// sampled.
VkImageUsageFlags textureUsage(uint32_t textureFlags) {
    VkImageUsageFlags usage =
        VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    if (textureFlags & RenderTextureFlag::RENDER_TARGET) {
        usage |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    }
    if (textureFlags & RenderTextureFlag::DEPTH_TARGET) {
        usage |= VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
    }
    if (textureFlags & RenderTextureFlag::UNORDERED_ACCESS) {
        usage |= VK_IMAGE_USAGE_STORAGE_BIT;
    }
    return usage;
}

// An array view type is chosen from two layers up: a 2D texture with arraySize 1 gets 2D, with
// arraySize 6 it gets 2D_ARRAY. Cube textures are no exception, so a cube view has to be requested
// through textureViewRange. An unknown dimension yields MAX_ENUM, which is not a usable view type.
VkImageViewType defaultViewType(RenderTextureDimension dimension, uint32_t arraySize) {
    switch (dimension) {
    case RenderTextureDimension::TEXTURE_1D:
        return arraySize >= 2 ? VK_IMAGE_VIEW_TYPE_1D_ARRAY : VK_IMAGE_VIEW_TYPE_1D;
    case RenderTextureDimension::TEXTURE_2D:
        return arraySize >= 2 ? VK_IMAGE_VIEW_TYPE_2D_ARRAY : VK_IMAGE_VIEW_TYPE_2D;
    case RenderTextureDimension::TEXTURE_3D:
        return VK_IMAGE_VIEW_TYPE_3D;
    default:
        return VK_IMAGE_VIEW_TYPE_MAX_ENUM;
    }
}

// Clamps the requested mips and layers to what the texture has left after the view's first mip and
// layer, so callers may ask for more than exists. With 10 mips, mipSlice 3 and a request for 20,
// the view gets min(10 - 3, 20) = 7 levels. The first mip and layer must lie inside the texture,
// because the clamp does not correct them.
TextureViewRange textureViewRange(const RenderTextureDesc& texture, const RenderTextureViewDesc& view) {
    TextureViewRange range;
    range.levelCount = std::min(texture.mipLevels - view.mipSlice, view.mipLevels);
    range.layerCount = std::min(uint32_t(texture.arraySize) - view.arrayIndex, view.arraySize);
    switch (view.dimension) {
    case RenderTextureViewDimension::TEXTURE_1D:
        // The clamped layer count decides between plain and array, not the requested one. A view
        // asking for 8 layers of a single-layer texture becomes a plain view.
        range.viewType = defaultViewType(RenderTextureDimension::TEXTURE_1D, range.layerCount);
        break;
    case RenderTextureViewDimension::TEXTURE_2D:
        range.viewType = defaultViewType(RenderTextureDimension::TEXTURE_2D, range.layerCount);
        break;
    case RenderTextureViewDimension::TEXTURE_3D:
        range.viewType = VK_IMAGE_VIEW_TYPE_3D;
        break;
    case RenderTextureViewDimension::TEXTURE_CUBE:
        // One cube takes 6 layers, so 6 gives CUBE and 12 gives CUBE_ARRAY. Vulkan wants exactly 6
        // layers for the former and a multiple of 6 for the latter; the count is not checked here.
        range.viewType = range.layerCount < 7 ? VK_IMAGE_VIEW_TYPE_CUBE : VK_IMAGE_VIEW_TYPE_CUBE_ARRAY;
        break;
    default:
        range.viewType = VK_IMAGE_VIEW_TYPE_MAX_ENUM;
        break;
    }
    return range;
}

// Buffers

VulkanBuffer::VulkanBuffer(VulkanDevice* device, VulkanPool* pool, const RenderBufferDesc& desc)
    : device(device), pool(pool), desc(desc) {
    BufferPlacement placement = placeBuffer(desc, device->capabilities.bufferDeviceAddress);
    VkBufferCreateInfo createInfo{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    createInfo.size = desc.size;
    createInfo.usage = placement.usage;
    createInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    // Zero asks for no alignment beyond what the buffer itself needs. Shader binding tables raise
    // it because the address of a shader group region must be a multiple of
    // shaderGroupBaseAlignment.
    VkDeviceSize alignment = 0;
    if ((desc.flags & RenderBufferFlag::SHADER_BINDING_TABLE) &&
        device->rtPipelineProperties.shaderGroupBaseAlignment != 0) {
        alignment = device->rtPipelineProperties.shaderGroupBaseAlignment;
    }
    VkResult res = device->allocator->createBuffer(createInfo, placement.allocation, alignment, &vk, &allocation,
                                                   &allocationInfo);
    // A constructor cannot return the failure, so vk serves as the validity mark that map, unmap,
    // the formatted view and the destructor test.
    succeeded(res, "vmaCreateBuffer");
}

VulkanBuffer::~VulkanBuffer() {
    if (vk != VK_NULL_HANDLE) {
        device->allocator->destroyBuffer(vk, allocation);
    }
}

// Both parameters are ignored: the whole allocation is mapped whatever range is passed. Null comes
// back for an invalid buffer or a failed mapping, so callers must test the pointer before writing.
// A successful call is to be paired with unmap().
void* VulkanBuffer::map(uint32_t, const RenderRange*) {
    if (vk == VK_NULL_HANDLE) {
        return nullptr;
    }
    void* data = nullptr;
    if (!succeeded(device->allocator->map(allocation, &data), "vmaMapMemory")) {
        return nullptr;
    }
    return data;
}

void VulkanBuffer::unmap(uint32_t, const RenderRange*) {
    if (vk != VK_NULL_HANDLE) {
        device->allocator->unmap(allocation);
    }
}

// The view's constructor can only leave itself invalid, so the check here turns that into a null
// result. The view keeps a plain pointer to this buffer and reaches the device through it on
// destruction; the buffer must outlive it.
std::unique_ptr<RenderBufferFormattedView> VulkanBuffer::createBufferFormattedView(RenderFormat format) {
    auto view = std::make_unique<VulkanBufferFormattedView>(this, format);
    if (!view->isValid()) {
        return nullptr;
    }
    return view;
}

void VulkanBuffer::setName(const std::string&) {}

// Valid only for buffers created with the device address usage, which placeBuffer adds for its
// addressed roles when the feature is on. A buffer flagged VERTEX alone does not qualify.
uint64_t VulkanBuffer::getDeviceAddress() const {
    VkBufferDeviceAddressInfo info{VK_STRUCTURE_TYPE_BUFFER_DEVICE_ADDRESS_INFO};
    info.buffer = vk;
    return vkGetBufferDeviceAddress(device->vk, &info);
}

VulkanBufferFormattedView::VulkanBufferFormattedView(VulkanBuffer* buffer, RenderFormat format) : buffer(buffer) {
    if (!buffer->isValid()) {
        return;
    }
    VkBufferViewCreateInfo createInfo{VK_STRUCTURE_TYPE_BUFFER_VIEW_CREATE_INFO};
    createInfo.buffer = buffer->vk;
    createInfo.format = toVk(format);
    createInfo.offset = 0;
    // The view spans the whole buffer from offset 0, so Vulkan requires the buffer's size to be a
    // multiple of the format's texel size.
    createInfo.range = buffer->desc.size;
    succeeded(vkCreateBufferView(buffer->device->vk, &createInfo, nullptr, &vk), "vkCreateBufferView");
}

VulkanBufferFormattedView::~VulkanBufferFormattedView() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyBufferView(buffer->device->vk, vk, nullptr);
    }
}

// Textures

VulkanTexture::VulkanTexture(VulkanDevice* device, VulkanPool* pool, const RenderTextureDesc& desc)
    : device(device), pool(pool), ownership(true), desc(desc) {
    VkImageCreateInfo createInfo{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    createInfo.imageType = toVk(desc.dimension);
    createInfo.format = toVk(desc.format);
    createInfo.extent = {desc.width, desc.height, desc.depth};
    createInfo.mipLevels = desc.mipLevels;
    createInfo.arrayLayers = desc.arraySize;
    // The cast relies on Vulkan's sample bits having the value of the count they stand for: 4
    // samples is VK_SAMPLE_COUNT_4_BIT, which is 4.
    createInfo.samples = static_cast<VkSampleCountFlagBits>(desc.multisampling.sampleCount);
    createInfo.tiling = toVk(desc.textureArrangement);
    createInfo.usage = textureUsage(desc.flags);
    createInfo.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    createInfo.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    if (desc.flags & RenderTextureFlag::CUBE) {
        // Vulkan allows cube views only on images created with this flag, so it cannot be made up
        // for when the view is created.
        createInfo.flags |= VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
    }
    if (desc.multisampling.sampleLocationsEnabled && (desc.flags & RenderTextureFlag::DEPTH_TARGET)) {
        createInfo.flags |= VK_IMAGE_CREATE_SAMPLE_LOCATIONS_COMPATIBLE_DEPTH_BIT_EXT;
    }
    imageFormat = createInfo.format;
    // The default view of a depth texture covers depth alone, even if the format also has stencil.
    // Format and range are set before the image exists because createImageView reads fullRange.
    fullRange.aspectMask = (desc.flags & RenderTextureFlag::DEPTH_TARGET) ? VK_IMAGE_ASPECT_DEPTH_BIT
                                                                         : VK_IMAGE_ASPECT_COLOR_BIT;
    fullRange.levelCount = desc.mipLevels;
    fullRange.layerCount = desc.arraySize;

    AllocationCreateInfo placement = placeTexture(desc);
    // A null pool leaves the allocator to place the image outside any custom pool.
    placement.pool = pool ? pool->vk : nullptr;
    VkResult res = device->allocator->createImage(createInfo, placement, &vk, &allocation, &allocationInfo);
    if (!succeeded(res, "vmaCreateImage")) {
        // Without an image there is nothing to view, so imageView is not created either.
        return;
    }
    createImageView(imageFormat);
}

// Wraps an image created elsewhere, such as one from a swap chain. No view is made here: the
// caller must first fill in desc, fullRange and imageFormat, then call createImageView, as
// VulkanSwapChain::resize does.
VulkanTexture::VulkanTexture(VulkanDevice* device, VkImage image) : vk(image), device(device) {}

// The view goes first because it refers to the image. The ownership test keeps a wrapped image
// from being destroyed here, since it belongs to whoever created it.
VulkanTexture::~VulkanTexture() {
    releaseImageView();
    if (ownership && vk != VK_NULL_HANDLE) {
        device->allocator->destroyImage(vk, allocation);
    }
}

void VulkanTexture::createImageView(VkFormat format) {
    VkImageViewCreateInfo createInfo{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    createInfo.image = vk;
    createInfo.viewType = defaultViewType(desc.dimension, desc.arraySize);
    createInfo.format = format;
    createInfo.subresourceRange = fullRange;
    succeeded(vkCreateImageView(device->vk, &createInfo, nullptr, &imageView), "vkCreateImageView");
}

// Clearing the handle makes repeated calls harmless. The swap chain depends on this: it releases
// the views early, and the texture destructor calls this again later.
void VulkanTexture::releaseImageView() {
    if (imageView != VK_NULL_HANDLE) {
        vkDestroyImageView(device->vk, imageView, nullptr);
        imageView = VK_NULL_HANDLE;
    }
}

std::unique_ptr<RenderTextureView> VulkanTexture::createTextureView(const RenderTextureViewDesc& viewDesc) {
    auto view = std::make_unique<VulkanTextureView>(this, viewDesc);
    if (!view->isValid()) {
        return nullptr;
    }
    return view;
}

void VulkanTexture::setName(const std::string&) {}

VulkanTextureView::VulkanTextureView(VulkanTexture* texture, const RenderTextureViewDesc& desc,
                                     VkImageAspectFlags aspect)
    : texture(texture), desc(desc) {
    if (texture->vk == VK_NULL_HANDLE) {
        return;
    }
    TextureViewRange range = textureViewRange(texture->desc, desc);
    VkImageViewCreateInfo createInfo{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    createInfo.image = texture->vk;
    createInfo.viewType = range.viewType;
    createInfo.format = toVk(desc.format);
    createInfo.components = {toVk(desc.componentMapping.r), toVk(desc.componentMapping.g),
                             toVk(desc.componentMapping.b), toVk(desc.componentMapping.a)};
    // An aspect of 0 means the caller has no preference, so it follows from the texture's flags:
    // depth for depth targets, colour otherwise. Reading stencil takes an explicit aspect. The
    // format, by contrast, comes from the view's description and not from the texture.
    if (aspect == 0) {
        aspect = (texture->desc.flags & RenderTextureFlag::DEPTH_TARGET) ? VK_IMAGE_ASPECT_DEPTH_BIT
                                                                          : VK_IMAGE_ASPECT_COLOR_BIT;
    }
    createInfo.subresourceRange.aspectMask = aspect;
    createInfo.subresourceRange.baseMipLevel = desc.mipSlice;
    createInfo.subresourceRange.levelCount = range.levelCount;
    createInfo.subresourceRange.baseArrayLayer = desc.arrayIndex;
    createInfo.subresourceRange.layerCount = range.layerCount;
    succeeded(vkCreateImageView(texture->device->vk, &createInfo, nullptr, &vk), "vkCreateImageView");
}

VulkanTextureView::~VulkanTextureView() {
    // A view that failed to build holds no handle. Otherwise the device is reached through the
    // texture, which must therefore still be alive.
    if (vk != VK_NULL_HANDLE) {
        vkDestroyImageView(texture->device->vk, vk, nullptr);
    }
}

// Samplers and shaders

VulkanSampler::VulkanSampler(VulkanDevice* device, const RenderSamplerDesc& desc) : device(device) {
    VkSamplerCreateInfo createInfo{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    createInfo.magFilter = toVk(desc.magFilter);
    createInfo.minFilter = toVk(desc.minFilter);
    createInfo.mipmapMode = toVk(desc.mipmapMode);
    createInfo.addressModeU = toVk(desc.addressU);
    createInfo.addressModeV = toVk(desc.addressV);
    createInfo.addressModeW = toVk(desc.addressW);
    createInfo.mipLodBias = desc.mipLODBias;
    createInfo.anisotropyEnable = desc.anisotropyEnabled;
    // Vulkan ignores this value while anisotropy is disabled, and likewise compareOp while
    // comparison is disabled, so both are passed on without a condition.
    createInfo.maxAnisotropy = static_cast<float>(desc.maxAnisotropy);
    createInfo.compareEnable = desc.comparisonEnabled;
    createInfo.compareOp = toVk(desc.comparisonFunc);
    createInfo.minLod = desc.minLOD;
    createInfo.maxLod = desc.maxLOD;
    createInfo.borderColor = toVk(desc.borderColor);
    createInfo.unnormalizedCoordinates = VK_FALSE;
    succeeded(vkCreateSampler(device->vk, &createInfo, nullptr, &vk), "vkCreateSampler");
}

VulkanSampler::~VulkanSampler() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroySampler(device->vk, vk, nullptr);
    }
}

// The code size is in bytes although pCode points to 32-bit words: Vulkan requires a multiple of 4
// and data aligned to 4 bytes. A null entry point name is stored as an empty string, since a
// string must not be built from a null pointer.
VulkanShader::VulkanShader(VulkanDevice* device, const void* data, uint64_t size, const char* entryPointName,
                           RenderShaderFormat format)
    : entryPointName(entryPointName ? entryPointName : ""), device(device), format(format) {
    VkShaderModuleCreateInfo createInfo{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
    createInfo.pCode = static_cast<const uint32_t*>(data);
    createInfo.codeSize = size;
    succeeded(vkCreateShaderModule(device->vk, &createInfo, nullptr, &vk), "vkCreateShaderModule");
}

VulkanShader::~VulkanShader() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyShaderModule(device->vk, vk, nullptr);
    }
}

void VulkanShader::setName(const std::string&) {}

} // namespace strata
