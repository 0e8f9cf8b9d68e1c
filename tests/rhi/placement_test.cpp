// Buffer usage and memory placement, texture usage, view types and view ranges.
#include "strata/vulkan_rules.hpp"

#include <gtest/gtest.h>

using namespace strata;

// Calls the placement and view rules directly on plain descriptors, so no Vulkan device or driver
// is needed. Where many inputs lead to one result, a local table of cases is walked by a loop;
// short mappings are spelled out as single expectations. Unknown or out of range enum values are
// among the inputs, because the functions must give a defined answer for them: no transfer usage
// and no memory flags from placeBuffer, VK_IMAGE_VIEW_TYPE_MAX_ENUM from the view functions. The
// tests share no state.
TEST(BufferPlacement, HeapTypes) {
    struct Case {
        RenderHeapType heap;
        VkBufferUsageFlags transfer;
        uint32_t allocationFlags;
        VkMemoryPropertyFlags required, preferred;
    };
    constexpr VkBufferUsageFlags src = VK_BUFFER_USAGE_TRANSFER_SRC_BIT, dst = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    constexpr VkMemoryPropertyFlags local = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT,
                                    visible = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    // The heap type decides the copy direction: UPLOAD may only be a copy source, READBACK only a
    // copy destination, DEFAULT and GPU_UPLOAD both. GPU_UPLOAD is the one row with required
    // memory properties, device local and host visible together, while DEFAULT only prefers device
    // local. The last two rows pin the fallback: every field stays zero.
    const Case cases[] = {
        {RenderHeapType::DEFAULT, src | dst, 0, 0, local},
        {RenderHeapType::UPLOAD, src, AllocationFlag::HOST_ACCESS_SEQUENTIAL_WRITE, 0, 0},
        {RenderHeapType::READBACK, dst, AllocationFlag::HOST_ACCESS_RANDOM, 0, 0},
        {RenderHeapType::GPU_UPLOAD, src | dst, AllocationFlag::HOST_ACCESS_SEQUENTIAL_WRITE, local | visible, 0},
        {RenderHeapType::UNKNOWN, 0, 0, 0, 0},
        {RenderHeapType(9), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RenderBufferDesc desc;
        desc.size = 64;
        desc.heapType = c.heap;
        // VERTEX accounts for exactly one usage bit and address capability is off, so whatever
        // else appears in the usage comes from the heap type.
        desc.flags = RenderBufferFlag::VERTEX;
        BufferPlacement placement = placeBuffer(desc, false);
        EXPECT_EQ(placement.usage, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | c.transfer) << int(c.heap);
        EXPECT_EQ(placement.allocation.usage, MemoryUsage::AUTO);
        EXPECT_EQ(placement.allocation.flags, c.allocationFlags) << int(c.heap);
        EXPECT_EQ(placement.allocation.requiredFlags, c.required) << int(c.heap);
        EXPECT_EQ(placement.allocation.preferredFlags, c.preferred) << int(c.heap);
        // Set only after the exact comparisons above, since it adds a flag that would break them.
        // The check is a mask because a host access flag may be present beside the dedicated one.
        desc.committed = true;
        EXPECT_TRUE(placeBuffer(desc, false).allocation.flags & AllocationFlag::DEDICATED_MEMORY);
    }
}

TEST(BufferPlacement, UsageFromFlags) {
    struct Case {
        uint32_t flags;
        bool addressCapable;
        VkBufferUsageFlags usage;
    };
    // The heap type keeps its default here and no row expects transfer bits. FORMATTED alone gives
    // a uniform texel buffer; with UNORDERED_ACCESS it gains the storage texel bit as well as the
    // plain storage bit. The CONSTANT pair shows the second argument at work: the device address
    // bit appears with true and is gone with false.
    const Case cases[] = {
        {RenderBufferFlag::VERTEX, true, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT},
        {RenderBufferFlag::INDEX, true, VK_BUFFER_USAGE_INDEX_BUFFER_BIT},
        {RenderBufferFlag::UNORDERED_ACCESS, true, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT},
        {RenderBufferFlag::FORMATTED, true, VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT},
        {RenderBufferFlag::FORMATTED | RenderBufferFlag::UNORDERED_ACCESS, true,
         VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT | VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT |
             VK_BUFFER_USAGE_STORAGE_BUFFER_BIT},
        {RenderBufferFlag::CONSTANT, true, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT},
        {RenderBufferFlag::CONSTANT, false, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT},
        {RenderBufferFlag::ACCELERATION_STRUCTURE_SCRATCH, true,
         VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT},
        {RenderBufferFlag::SHADER_BINDING_TABLE, true,
         VK_BUFFER_USAGE_SHADER_BINDING_TABLE_BIT_KHR | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT},
        {RenderBufferFlag::ACCELERATION_STRUCTURE_INPUT, false,
         VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_BUILD_INPUT_READ_ONLY_BIT_KHR},
    };
    for (const Case& c : cases) {
        RenderBufferDesc desc;
        desc.flags = c.flags;
        // Hexadecimal output lets the failing flag combination be read bit by bit.
        EXPECT_EQ(placeBuffer(desc, c.addressCapable).usage, c.usage) << std::hex << c.flags;
    }
}

TEST(TexturePlacement, UsageAndMemory) {
    // Usage that each texture gets whatever its flags, so that it can be copied from, copied to
    // and sampled.
    constexpr VkImageUsageFlags always =
        VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    EXPECT_EQ(textureUsage(0), always);
    EXPECT_EQ(textureUsage(RenderTextureFlag::RENDER_TARGET | RenderTextureFlag::UNORDERED_ACCESS),
              always | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_STORAGE_BIT);
    // The extra 0x08 bit must add no usage of its own: the result is the same as for DEPTH_TARGET
    // alone.
    EXPECT_EQ(textureUsage(RenderTextureFlag::DEPTH_TARGET | 0x08), always | VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT);
    RenderTextureDesc desc;
    desc.committed = true;
    AllocationCreateInfo placement = placeTexture(desc);
    // Buffers are placed with AUTO, textures with UNKNOWN, so the wish for device local memory has
    // to be stated in preferredFlags.
    EXPECT_EQ(placement.usage, MemoryUsage::UNKNOWN);
    EXPECT_EQ(placement.preferredFlags, VkMemoryPropertyFlags(VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT));
    EXPECT_EQ(placement.flags, uint32_t(AllocationFlag::DEDICATED_MEMORY));
}

// The DEPTH_TARGET flag, not the format, selects the depth aspect: D32_FLOAT without it counts as
// colour. The format then decides whether stencil joins in.
TEST(TextureAspect, DepthTargetsOnly) {
    EXPECT_EQ(textureAspect(0, RenderFormat::D32_FLOAT), VkImageAspectFlags(VK_IMAGE_ASPECT_COLOR_BIT));
    EXPECT_EQ(textureAspect(RenderTextureFlag::DEPTH_TARGET, RenderFormat::D32_FLOAT),
              VkImageAspectFlags(VK_IMAGE_ASPECT_DEPTH_BIT));
    EXPECT_EQ(textureAspect(RenderTextureFlag::DEPTH_TARGET, RenderFormat::D32_FLOAT_S8X24_UINT),
              VkImageAspectFlags(VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT));
}

// More than one layer turns a 1D or 2D view into its array form. Six layers still give a 2D array
// and not a cube.
TEST(TextureViews, DefaultViewTypes) {
    EXPECT_EQ(defaultViewType(RenderTextureDimension::TEXTURE_1D, 1), VK_IMAGE_VIEW_TYPE_1D);
    EXPECT_EQ(defaultViewType(RenderTextureDimension::TEXTURE_1D, 2), VK_IMAGE_VIEW_TYPE_1D_ARRAY);
    EXPECT_EQ(defaultViewType(RenderTextureDimension::TEXTURE_2D, 1), VK_IMAGE_VIEW_TYPE_2D);
    EXPECT_EQ(defaultViewType(RenderTextureDimension::TEXTURE_2D, 6), VK_IMAGE_VIEW_TYPE_2D_ARRAY);
    EXPECT_EQ(defaultViewType(RenderTextureDimension::TEXTURE_3D, 1), VK_IMAGE_VIEW_TYPE_3D);
    EXPECT_EQ(defaultViewType(RenderTextureDimension::UNKNOWN, 1), VK_IMAGE_VIEW_TYPE_MAX_ENUM);
}

TEST(TextureViews, LevelAndLayerCounts) {
    struct Case {
        const char* what;
        uint32_t mipLevels, arraySize;
        RenderTextureViewDimension dimension;
        // What the view asks for; mipSlice and arrayIndex are the first level and layer it covers.
        uint32_t viewLevels, mipSlice, viewLayers, arrayIndex;
        VkImageViewType type;
        uint32_t levelCount, layerCount;
    };
    // Asks for everything from the first level or layer to the end. The expected counts are
    // resolved numbers, not this marker: 5 levels from slice 2 leave 3, and 4 layers from index 1
    // leave 3.
    constexpr uint32_t all = 0xFFFFFFFFu;
    using D = RenderTextureViewDimension;
    // The view type follows the layers the view covers, not those the texture has: one layer at
    // index 3 of a four layer texture is a plain 2D view. For cubes, 6 layers give a cube and 12 a
    // cube array.
    const Case cases[] = {
        {"mip slice 2 of 5, all remaining", 5, 1, D::TEXTURE_2D, all, 2, all, 0, VK_IMAGE_VIEW_TYPE_2D, 3, 1},
        {"explicit level count", 5, 1, D::TEXTURE_2D, 2, 1, all, 0, VK_IMAGE_VIEW_TYPE_2D, 2, 1},
        {"cube of six layers", 1, 6, D::TEXTURE_CUBE, all, 0, all, 0, VK_IMAGE_VIEW_TYPE_CUBE, 1, 6},
        {"cube array of twelve", 1, 12, D::TEXTURE_CUBE, all, 0, all, 0, VK_IMAGE_VIEW_TYPE_CUBE_ARRAY, 1, 12},
        {"one layer of an array", 1, 4, D::TEXTURE_2D, all, 0, 1, 3, VK_IMAGE_VIEW_TYPE_2D, 1, 1},
        {"remaining layers of an array", 1, 4, D::TEXTURE_2D, all, 0, all, 1, VK_IMAGE_VIEW_TYPE_2D_ARRAY, 1, 3},
        {"1D array", 1, 3, D::TEXTURE_1D, all, 0, all, 0, VK_IMAGE_VIEW_TYPE_1D_ARRAY, 1, 3},
        {"3D", 3, 1, D::TEXTURE_3D, all, 0, all, 0, VK_IMAGE_VIEW_TYPE_3D, 3, 1},
        {"unknown dimension", 1, 1, D::UNKNOWN, all, 0, all, 0, VK_IMAGE_VIEW_TYPE_MAX_ENUM, 1, 1},
    };
    for (const Case& c : cases) {
        RenderTextureDesc texture;
        texture.mipLevels = c.mipLevels;
        texture.arraySize = uint16_t(c.arraySize);
        RenderTextureViewDesc view;
        view.dimension = c.dimension;
        view.mipLevels = c.viewLevels;
        view.mipSlice = c.mipSlice;
        view.arraySize = c.viewLayers;
        view.arrayIndex = c.arrayIndex;
        TextureViewRange range = textureViewRange(texture, view);
        EXPECT_EQ(range.viewType, c.type) << c.what;
        EXPECT_EQ(range.levelCount, c.levelCount) << c.what;
        EXPECT_EQ(range.layerCount, c.layerCount) << c.what;
    }
}
