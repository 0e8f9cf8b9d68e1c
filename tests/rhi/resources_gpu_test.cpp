// Interface, device and resources on the software driver.
#include "gpu_fixture.hpp"
#include "strata/vulkan_rules.hpp"
#include "strata_test_shaders.hpp"

#include <cstring>
#include <numeric>
#include <thread>

using namespace strata;
using strata_test::GpuTest;

namespace {

// Exercises live objects on the device that GpuTest provides, checking the returned objects, the
// bytes in mapped memory and the text printed when a creation fails. Two helpers fill descriptors
// so that each test states only the values it cares about. Several tests cast to the Vulkan
// classes or go through vulkanDevice to look beneath the interface. Resources are held in locals,
// so they are gone before the fixture's TearDown runs. GoogleTest allows one stderr capture at a
// time, so each capture is ended within its own test.
RenderBufferDesc bufferDesc(uint64_t size, RenderHeapType heap, uint32_t flags, bool committed = false) {
    RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = heap;
    desc.flags = flags;
    desc.committed = committed;
    return desc;
}

// Fields not set here, such as committed, keep their descriptor defaults.
RenderTextureDesc texture2D(uint32_t width, uint32_t height, RenderFormat format, uint32_t flags,
                            uint32_t mipLevels = 1, uint16_t arraySize = 1) {
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = width;
    desc.height = height;
    desc.depth = 1;
    desc.mipLevels = mipLevels;
    desc.arraySize = arraySize;
    desc.format = format;
    desc.flags = flags;
    return desc;
}

} // namespace

TEST_F(GpuTest, InterfaceListsTheSoftwareDriverAndReportsSpirv) {
    EXPECT_EQ(renderInterface->getCapabilities().shaderFormat, RenderShaderFormat::SPIRV);
    auto* vulkanInterface = static_cast<VulkanInterface*>(renderInterface.get());
    // Vulkan packs the major version from bit 22 and the minor from bit 12, so 0x402000 is 1.2 and
    // the 0x400000 below is 1.0.
    EXPECT_EQ(vulkanInterface->appInfo.apiVersion, 0x402000u);
    EXPECT_EQ(vulkanInterface->appInfo.applicationVersion, 0x400000u);
    EXPECT_EQ(vulkanInterface->appInfo.engineVersion, 0x400000u);
    EXPECT_STREQ(vulkanInterface->appInfo.pApplicationName, "strata");
    const auto& names = renderInterface->getDeviceNames();
    ASSERT_FALSE(names.empty());
    // rfind with position 0 can only match at the start, which makes this a prefix test.
    EXPECT_EQ(names[0].rfind("llvmpipe", 0), 0u) << names[0];
    const RenderDeviceDescription& description = device->getDescription();
    EXPECT_EQ(description.name, names[0]);
    EXPECT_EQ(description.type, RenderDeviceType::CPU);
    EXPECT_GT(description.dedicatedVideoMemory, 0u);
    // The expectation is derived from the reported memory size, so it holds whatever amount the
    // machine has.
    EXPECT_EQ(device->getCapabilities().preferHDR, prefersHDR(description.dedicatedVideoMemory));
    EXPECT_TRUE(device->getCapabilities().resolveTextureRegion);
    EXPECT_FALSE(device->getCapabilities().raytracingStateUpdate);
    EXPECT_FALSE(device->getCapabilities().raytracing);
    // The null buffer exists exactly when the GPU lacks null descriptors.
    EXPECT_EQ(vulkanDevice->nullBuffer != nullptr, !vulkanDevice->nullDescriptorSupported);
    EXPECT_NE(device->getSampleCountsSupported(RenderFormat::D32_FLOAT) & VK_SAMPLE_COUNT_1_BIT, 0u);
    EXPECT_EQ(device->reservedQuery0(), 0u);
}

TEST_F(GpuTest, PreferredDeviceNameIsHonoured) {
    std::string name = renderInterface->getDeviceNames()[0];
    // Lives beside the fixture's device, so the interface must support two devices at once.
    auto second = renderInterface->createDevice(name);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getDescription().name, name);
}

TEST_F(GpuTest, BuffersOfEveryHeapTypeMapWriteAndRead) {
    // DEFAULT is in the list too: this test requires its memory to be mappable on this driver.
    const RenderHeapType heaps[] = {RenderHeapType::DEFAULT, RenderHeapType::UPLOAD, RenderHeapType::READBACK,
                                    RenderHeapType::GPU_UPLOAD};
    for (RenderHeapType heap : heaps) {
        for (bool committed : {false, true}) {
            auto buffer = device->createBuffer(bufferDesc(4096, heap, RenderBufferFlag::VERTEX | RenderBufferFlag::INDEX |
                                                                        RenderBufferFlag::UNORDERED_ACCESS,
                                                          committed));
            ASSERT_TRUE(buffer) << int(heap);
            std::vector<uint32_t> values(1024);
            // The start value differs for each heap type, so bytes left over from a buffer of
            // another type would not compare equal. 1024 values of 4 bytes fill the 4096 byte
            // buffer exactly.
            std::iota(values.begin(), values.end(), uint32_t(heap) * 1000);
            void* mapped = buffer->map();
            ASSERT_NE(mapped, nullptr);
            std::memcpy(mapped, values.data(), 4096);
            buffer->unmap();
            // Mapping anew after the unmap shows that the contents outlast a mapping.
            void* again = buffer->map();
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(std::memcmp(again, values.data(), 4096), 0) << int(heap);
            buffer->unmap();
        }
    }
}

TEST_F(GpuTest, BuffersMadeAndMappedOnSeveralThreadsAtOnce) {
    // Small buffers share memory blocks: binding one and mapping another touch the same block.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 200; ++i) {
                auto buffer = device->createBuffer(bufferDesc(256, RenderHeapType::UPLOAD, RenderBufferFlag::NONE));
                // A failed ASSERT returns from the lambda only, so it ends this thread's loop
                // while the other threads go on and can still be joined.
                ASSERT_TRUE(buffer);
                auto* bytes = static_cast<uint8_t*>(buffer->map());
                ASSERT_NE(bytes, nullptr);
                bytes[0] = uint8_t(t + i);
                buffer->unmap();
            }
        });
    }
    // Destroying a thread that is still joinable would terminate the process.
    for (std::thread& thread : threads) thread.join();
}

TEST_F(GpuTest, SuballocatedBuffersDoNotOverlap) {
    std::vector<std::unique_ptr<RenderBuffer>> buffers;
    for (uint32_t i = 0; i < 16; ++i) {
        buffers.push_back(device->createBuffer(bufferDesc(1000 + i, RenderHeapType::UPLOAD, RenderBufferFlag::CONSTANT)));
        ASSERT_TRUE(buffers.back());
        // Left mapped on purpose of the later check: the second loop maps the same buffer again,
        // so mappings have to nest.
        auto* data = static_cast<uint8_t*>(buffers.back()->map());
        std::memset(data, int(i), 1000 + i);
    }
    // Reading starts only after all sixteen fills, so a buffer that overlapped a later one would
    // show the later one's number. The numbers stay below 16 and fit in a byte.
    for (uint32_t i = 0; i < 16; ++i) {
        auto* data = static_cast<uint8_t*>(buffers[i]->map());
        for (uint32_t b = 0; b < 1000 + i; ++b) {
            ASSERT_EQ(data[b], i) << "buffer " << i << " byte " << b;
        }
        buffers[i]->unmap();
        // The second unmap balances the map call from the fill loop.
        buffers[i]->unmap();
    }
}

TEST_F(GpuTest, BufferTooLargeForAnyHeapIsRefusedVisibly) {
    testing::internal::CaptureStderr();
    // Constructed directly because createBuffer returns null on failure and leaves no object to
    // look at. A failed buffer must still be usable to this extent: it reports itself invalid,
    // maps to null and tolerates an unmap. The size is 2^40 bytes, one tebibyte.
    auto direct = std::make_unique<VulkanBuffer>(vulkanDevice, nullptr,
                                                 bufferDesc(uint64_t(1) << 40, RenderHeapType::UPLOAD,
                                                            RenderBufferFlag::UNORDERED_ACCESS));
    EXPECT_FALSE(direct->isValid());
    EXPECT_EQ(direct->map(0, nullptr), nullptr);
    direct->unmap(0, nullptr);
    auto viaDevice = device->createBuffer(bufferDesc(uint64_t(1) << 40, RenderHeapType::UPLOAD,
                                                     RenderBufferFlag::UNORDERED_ACCESS));
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(viaDevice, nullptr);
    // 0xFFFFFFFE is -2 as an unsigned number, the value of VK_ERROR_OUT_OF_DEVICE_MEMORY.
    EXPECT_NE(printed.find("vmaCreateBuffer failed with error code 0xFFFFFFFE.\n"), std::string::npos) << printed;
}

TEST_F(GpuTest, TexturesOfEverySupportedFormat) {
    int created = 0;
    for (uint32_t value = 1; value <= 74; ++value) {
        auto format = RenderFormat(value);
        VkFormat vkFormat = toVk(format);
        if (vkFormat == VK_FORMAT_UNDEFINED) {
            continue;
        }
        // Depth formats need the flag so that textureUsage asks for a depth attachment, both in
        // the query below and in the texture itself.
        uint32_t flags = isDepthFormat(format) ? uint32_t(RenderTextureFlag::DEPTH_TARGET) : 0u;
        VkImageFormatProperties properties;
        // Asks the driver with the same usage the texture will have, so a format it cannot offer
        // is skipped and does not count as a failure.
        VkResult supported = vkGetPhysicalDeviceImageFormatProperties(
            vulkanDevice->physicalDevice, vkFormat, VK_IMAGE_TYPE_2D, VK_IMAGE_TILING_OPTIMAL, textureUsage(flags), 0,
            &properties);
        if (supported != VK_SUCCESS) {
            continue;
        }
        auto texture = device->createTexture(texture2D(16, 16, format, flags, 2));
        ASSERT_TRUE(texture) << "format " << value;
        auto* vulkanTexture = static_cast<VulkanTexture*>(texture.get());
        EXPECT_EQ(vulkanTexture->imageFormat, vkFormat);
        EXPECT_EQ(vulkanTexture->fullRange.levelCount, 2u);
        RenderTextureViewDesc viewDesc;
        viewDesc.format = format;
        viewDesc.dimension = RenderTextureViewDimension::TEXTURE_2D;
        // The second of the two levels created above, so the view starts past the base level.
        viewDesc.mipSlice = 1;
        EXPECT_TRUE(texture->createTextureView(viewDesc)) << "format " << value;
        ++created;
    }
    // Formats are skipped silently in the loop; without this bound the test could pass having
    // created nothing.
    EXPECT_GT(created, 40);
}

TEST_F(GpuTest, CubeTexturesAndViews) {
    // Twelve layers make two cubes, enough for both a single cube view and a cube array view.
    auto cube = device->createTexture(texture2D(8, 8, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::CUBE, 1, 12));
    ASSERT_TRUE(cube);
    RenderTextureViewDesc viewDesc;
    viewDesc.format = RenderFormat::R8G8B8A8_UNORM;
    viewDesc.dimension = RenderTextureViewDimension::TEXTURE_CUBE;
    viewDesc.arraySize = 6;
    EXPECT_TRUE(cube->createTextureView(viewDesc));
    // Requests all remaining layers, here 12, where the view before covered only the first 6.
    viewDesc.arraySize = 0xFFFFFFFF;
    EXPECT_TRUE(cube->createTextureView(viewDesc));
    // The last swizzle is a number cast to the enum; the view must still be created with it.
    viewDesc.componentMapping = {RenderSwizzle::A, RenderSwizzle::B, RenderSwizzle::G, RenderSwizzle(7)};
    EXPECT_TRUE(cube->createTextureView(viewDesc));
}

TEST_F(GpuTest, FormattedViewsSamplersAndShaders) {
    auto buffer = device->createBuffer(
        bufferDesc(256, RenderHeapType::DEFAULT, RenderBufferFlag::FORMATTED | RenderBufferFlag::UNORDERED_ACCESS));
    ASSERT_TRUE(buffer);
    // Two views with different formats are made on one buffer, which works because FORMATTED gives
    // it texel buffer usage.
    EXPECT_TRUE(buffer->createBufferFormattedView(RenderFormat::R32_UINT));
    EXPECT_TRUE(buffer->createBufferFormattedView(RenderFormat::R8G8B8A8_UNORM));

    RenderSamplerDesc samplerDesc;
    samplerDesc.addressU = RenderTextureAddressMode::CLAMP;
    samplerDesc.borderColor = RenderBorderColor::OPAQUE_WHITE;
    EXPECT_TRUE(device->createSampler(samplerDesc));

    // A null entry point name is accepted; the second shader below checks that a given name is
    // stored.
    auto shader = device->createShader(strata_test::fill_comp, strata_test::fill_compSize, nullptr,
                                       RenderShaderFormat::SPIRV);
    ASSERT_TRUE(shader);
    EXPECT_EQ(static_cast<VulkanShader*>(shader.get())->entryPointName, "");
    auto named = device->createShader(strata_test::fill_comp, strata_test::fill_compSize, "main",
                                      RenderShaderFormat::SPIRV);
    EXPECT_EQ(static_cast<VulkanShader*>(named.get())->entryPointName, "main");
}

TEST_F(GpuTest, LinearPoolRunsOutVisibly) {
    RenderPoolDesc poolDesc;
    poolDesc.heapType = RenderHeapType::DEFAULT;
    poolDesc.minBlockCount = 1;
    poolDesc.maxBlockCount = 1;
    poolDesc.useLinearAlgorithm = true;
    // Declared before the resources made from it, so it is destroyed after them.
    auto pool = device->createPool(poolDesc);
    ASSERT_TRUE(pool);
    std::vector<std::unique_ptr<RenderTexture>> textures;
    testing::internal::CaptureStderr();
    std::unique_ptr<RenderTexture> texture;
    // Each texture holds 1024 * 1024 * 4 bytes, at least 4 MiB. With a single block allowed,
    // creation has to fail at some point, and the bound of 64 keeps the loop finite if it does
    // not.
    for (int i = 0; i < 64; ++i) {
        texture = pool->createTexture(texture2D(1024, 1024, RenderFormat::R8G8B8A8_UNORM, 0));
        if (!texture) {
            break;
        }
        textures.push_back(std::move(texture));
    }
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_GE(textures.size(), 1u);
    EXPECT_LT(textures.size(), 64u);
    EXPECT_NE(printed.find("vmaCreateImage failed with error code 0xFFFFFFFE.\n"), std::string::npos) << printed;
    // Emptying the linear pool makes its whole block usable again.
    size_t fitted = textures.size();
    textures.clear();
    for (size_t i = 0; i < fitted; ++i) {
        textures.push_back(pool->createTexture(texture2D(1024, 1024, RenderFormat::R8G8B8A8_UNORM, 0)));
        ASSERT_TRUE(textures.back());
    }
    // With the refill in place, 64 bytes must still fit into what the textures leave over.
    auto buffer = pool->createBuffer(bufferDesc(64, RenderHeapType::UPLOAD, RenderBufferFlag::CONSTANT));
    EXPECT_TRUE(buffer);
    textures.clear();
}

TEST_F(GpuTest, AllocatorHonoursAlignmentAndDedicatedMemory) {
    MemoryAllocator& allocator = *vulkanDevice->allocator;
    VkBufferCreateInfo createInfo{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    createInfo.size = 100;
    createInfo.usage = VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
    AllocationCreateInfo info;
    info.usage = MemoryUsage::AUTO;
    VkBuffer buffers[3] = {};
    MemoryAllocation* allocations[3] = {};
    AllocationInfo placed[3];
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(allocator.createBuffer(createInfo, info, 4096, &buffers[i], &allocations[i], &placed[i]), VK_SUCCESS);
        EXPECT_EQ(placed[i].offset % 4096, 0u);
    }
    // Both 100 byte buffers share one memory block, so the 4096 byte alignment has to come from
    // their offsets within it, which must differ.
    EXPECT_EQ(placed[0].deviceMemory, placed[1].deviceMemory);
    EXPECT_NE(placed[0].offset, placed[1].offset);
    info.flags = AllocationFlag::DEDICATED_MEMORY;
    ASSERT_EQ(allocator.createBuffer(createInfo, info, 0, &buffers[2], &allocations[2], &placed[2]), VK_SUCCESS);
    // A dedicated allocation has a memory object to itself, so its buffer starts at offset 0.
    EXPECT_EQ(placed[2].offset, 0u);
    EXPECT_NE(placed[2].deviceMemory, placed[0].deviceMemory);
    // These are raw handles with no owning object, so each buffer is released by hand together
    // with its allocation while the device still exists.
    for (int i = 0; i < 3; ++i) {
        allocator.destroyBuffer(buffers[i], allocations[i]);
    }
}

TEST_F(GpuTest, GeneralPoolReusesFreedSpace) {
    RenderPoolDesc poolDesc;
    poolDesc.heapType = RenderHeapType::DEFAULT;
    poolDesc.maxBlockCount = 1;
    auto pool = device->createPool(poolDesc);
    ASSERT_TRUE(pool);
    std::vector<std::unique_ptr<RenderTexture>> textures;
    testing::internal::CaptureStderr();
    while (textures.size() < 64) {
        auto texture = pool->createTexture(texture2D(1024, 1024, RenderFormat::R8G8B8A8_UNORM, 0));
        if (!texture) {
            break;
        }
        textures.push_back(std::move(texture));
    }
    // Ends the capture and drops the text; the failure that stops the loop is expected here.
    testing::internal::GetCapturedStderr();
    // At least three textures are needed so that the one at index 1 has a neighbour on both sides.
    // Fewer than 64 proves that the loop stopped on a full block, so the creation at the end
    // depends on the freed space.
    ASSERT_GE(textures.size(), 3u);
    ASSERT_LT(textures.size(), 64u);
    // A texture freed in the middle leaves a gap the next one of its size fits in.
    textures.erase(textures.begin() + 1);
    EXPECT_TRUE(pool->createTexture(texture2D(1024, 1024, RenderFormat::R8G8B8A8_UNORM, 0)));
}
