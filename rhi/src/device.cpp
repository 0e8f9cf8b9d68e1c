// The logical GPU: physical device and queue-family choice, features, queues, the memory
// allocator, and the factory of every other render object.
#define VK_ENABLE_BETA_EXTENSIONS
#include "strata/vulkan.hpp"

#include "check.hpp"
#include "strata/validation_ledger.hpp"
#include "strata/vulkan_rules.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <set>

namespace strata {

namespace {

// Extensions the device cannot do without: the constructor stops before creating a device when the
// driver lacks one of these names.
const std::set<std::string>& requiredDeviceExtensions() {
    static const std::set<std::string> names = {VK_KHR_SWAPCHAIN_EXTENSION_NAME};
    return names;
}

// Extensions that are enabled whenever the driver offers them and passed over silently when it
// does not. An extension left out of this list never enters the supported set, so has() answers
// false for it even on a driver that offers it.
const std::set<std::string>& optionalDeviceExtensions() {
    static const std::set<std::string> names = {
        VK_EXT_DESCRIPTOR_INDEXING_EXTENSION_NAME,
        VK_EXT_SCALAR_BLOCK_LAYOUT_EXTENSION_NAME,
        VK_EXT_ROBUSTNESS_2_EXTENSION_NAME,
        VK_KHR_BUFFER_DEVICE_ADDRESS_EXTENSION_NAME,
        VK_KHR_SAMPLER_MIRROR_CLAMP_TO_EDGE_EXTENSION_NAME,
        VK_KHR_ACCELERATION_STRUCTURE_EXTENSION_NAME,
        VK_KHR_RAY_TRACING_PIPELINE_EXTENSION_NAME,
        VK_KHR_PIPELINE_LIBRARY_EXTENSION_NAME,
        VK_KHR_DEFERRED_HOST_OPERATIONS_EXTENSION_NAME,
        VK_EXT_SAMPLE_LOCATIONS_EXTENSION_NAME,
        VK_EXT_LOAD_STORE_OP_NONE_EXTENSION_NAME,
        VK_KHR_DYNAMIC_RENDERING_EXTENSION_NAME,
        VK_KHR_PRESENT_ID_EXTENSION_NAME,
        VK_KHR_PRESENT_WAIT_EXTENSION_NAME,
        VK_GOOGLE_DISPLAY_TIMING_EXTENSION_NAME,
        VK_KHR_PORTABILITY_SUBSET_EXTENSION_NAME,
    };
    return names;
}

// Indexes the table directly with the Vulkan device type, so the caller must first reject types
// above CPU (4), as chooseDevice does. A discrete GPU (type 2) scores 4 and an integrated one
// (type 1) scores 3.
int deviceTypeScore(uint32_t type) {
    static constexpr int scores[] = {0, 3, 4, 2, 1}; // other, integrated, discrete, virtual, CPU
    return scores[type];
}

// Pushes a Vulkan structure onto the head of a pNext chain. The old pNext of the record is
// overwritten, which lets the constructor move a record from its query chain to its enable chain.
// The chain holds a raw pointer, so the record must outlive the call that reads it.
template <typename T>
void linkFront(void*& chain, T& record) {
    record.pNext = chain;
    chain = &record;
}

// Hands back the object only when its Vulkan creation succeeded, so no caller ever holds a
// handle that would fail later inside the driver.
template <typename T>
std::unique_ptr<T> keepIfValid(std::unique_ptr<T> object) {
    // Returning null destroys the object here, so its destructor has to cope with a construction
    // that stopped halfway.
    if (!object->isValid()) {
        return nullptr;
    }
    return object;
}

// The layers of an instance, however enabled (by the program or by the loader's environment), are
// the ones a physical device lists.
bool validationLayerActive(VkPhysicalDevice physicalDevice) {
    uint32_t count = 0;
    vkEnumerateDeviceLayerProperties(physicalDevice, &count, nullptr);
    std::vector<VkLayerProperties> layers(count);
    vkEnumerateDeviceLayerProperties(physicalDevice, &count, layers.data());
    for (uint32_t i = 0; i < count; ++i) {
        // Finding the layer makes the constructor set waitsUnderLock on each queue and register
        // the queue with the validation ledger.
        if (std::strcmp(layers[i].layerName, "VK_LAYER_KHRONOS_validation") == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

// Returns the index of the device to use, or -1 when none qualifies. The first device whose name
// equals preferredName wins at once, whatever its score; otherwise the highest type score wins and
// the earlier device keeps a tie. With an integrated GPU at 0 and discrete GPUs at 1 and 2, the
// result is 1.
int chooseDevice(std::span<const DeviceCandidate> devices, const std::string& preferredName) {
    int chosen = -1;
    int bestScore = 0;
    for (size_t i = 0; i < devices.size(); ++i) {
        const DeviceCandidate& device = devices[i];
        // A type beyond the known range would read past the score table, so such a device is
        // skipped even if its name matches.
        if (device.type > VK_PHYSICAL_DEVICE_TYPE_CPU) {
            continue;
        }
        if (device.name == preferredName) {
            return static_cast<int>(i);
        }
        int score = deviceTypeScore(device.type);
        // The comparison is strict and starts from 0, so a device of type "other", which scores 0,
        // can be picked by name but never by score.
        if (score > bestScore) {
            bestScore = score;
            chosen = static_cast<int>(i);
        }
    }
    return chosen;
}

// Passes on the Vulkan values 1 to 4 unchanged, which relies on RenderDeviceType numbering its
// members the same way. Type 0 and anything above 4 become UNKNOWN.
RenderDeviceType toRenderDeviceType(uint32_t vkType) {
    return (vkType >= 1 && vkType <= 4) ? static_cast<RenderDeviceType>(vkType) : RenderDeviceType::UNKNOWN;
}

// Picks one family each for graphics, compute and copy, preferring the most specialised family
// that has all the flags of the pass. With family 0 offering graphics, compute and transfer,
// family 1 compute and transfer, and family 2 transfer alone, the choice is 0, 1 and 2. A GPU with
// a single all-purpose family gets 0 for all three. The marked array records which families need
// queues when the device is created.
QueueFamilyChoice chooseQueueFamilies(std::span<const VkQueueFamilyProperties> families) {
    QueueFamilyChoice choice;
    choice.marked.assign(families.size(), false);
    // The order matters: graphics chooses first and marks its family, so that the later passes can
    // steer away from it on a tie.
    const VkQueueFlags passes[3] = {
        VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT,
        VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT,
        VK_QUEUE_TRANSFER_BIT,
    };
    uint32_t* indices[3] = {&choice.graphics, &choice.compute, &choice.copy};
    for (int pass = 0; pass < 3; ++pass) {
        int best = -1;
        for (size_t i = 0; i < families.size(); ++i) {
            const VkQueueFamilyProperties& family = families[i];
            if ((family.queueFlags & passes[pass]) != passes[pass]) {
                continue;
            }
            if (best < 0) {
                best = static_cast<int>(i);
                continue;
            }
            const VkQueueFamilyProperties& current = families[best];
            // Fewer capability bits mean a more dedicated family. All bits count, not just those
            // of the pass, so a family with transfer and sparse binding (2 bits) loses the copy
            // pass to one with transfer alone (1 bit).
            int bits = std::popcount(family.queueFlags);
            int bestBits = std::popcount(current.queueFlags);
            // Ties on bits go to the family with more queues, and ties on both go to a family no
            // earlier pass has taken. With two identical all-purpose families, graphics takes 0,
            // compute moves to 1 because 0 is marked, and copy returns to 0 because by then both
            // are marked.
            bool wins = bits < bestBits ||
                        (bits == bestBits && family.queueCount > current.queueCount) ||
                        (bits == bestBits && family.queueCount == current.queueCount && choice.marked[best] &&
                         !choice.marked[i]);
            if (wins) {
                best = static_cast<int>(i);
            }
        }
        *indices[pass] = best < 0 ? 0 : static_cast<uint32_t>(best);
        // When no family matched, the index falls back to 0 and that family is marked too. An
        // empty list has nothing to mark, and all three indices stay 0.
        if (!families.empty()) {
            choice.marked[*indices[pass]] = true;
        }
    }
    return choice;
}

// Takes the largest device-local heap instead of the sum, so a small extra device-local heap does
// not inflate the figure. Heaps of 8 GiB and 256 MiB give 8 GiB; with no device-local heap the
// result is 0.
uint64_t dedicatedVideoMemory(const VkPhysicalDeviceMemoryProperties& memory) {
    uint64_t largest = 0;
    for (uint32_t i = 0; i < memory.memoryHeapCount; ++i) {
        if (memory.memoryHeaps[i].flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT) {
            largest = std::max<uint64_t>(largest, memory.memoryHeaps[i].size);
        }
    }
    return largest;
}

// The shift turns 512 into 536870912 bytes, that is 512 MiB. The comparison is strict, so a device
// with exactly 512 MiB does not prefer HDR.
bool prefersHDR(uint64_t dedicatedVideoMemory) { return dedicatedVideoMemory > (uint64_t(512) << 20); }

// Builds the device in stages that depend on each other: choose a GPU, check extensions, query
// features, pick queue families, create the logical device, then fetch queues and set up the
// allocator. Any failure prints a message and returns before vk is assigned, which leaves
// release() no device to destroy.
VulkanDevice::VulkanDevice(VulkanInterface* renderInterface, const std::string& preferredDeviceName)
    : renderInterface(renderInterface) {
    VkInstance instance = renderInterface->instance;
    uint32_t deviceCount = 0;
    vkEnumeratePhysicalDevices(instance, &deviceCount, nullptr);
    if (deviceCount == 0) {
        std::fprintf(stderr, "Unable to find devices that support Vulkan.\n");
        return;
    }
    std::vector<VkPhysicalDevice> physicalDevices(deviceCount);
    vkEnumeratePhysicalDevices(instance, &deviceCount, physicalDevices.data());
    std::vector<DeviceCandidate> candidates;
    std::vector<VkPhysicalDeviceProperties> properties(deviceCount);
    // The candidates keep the order of physicalDevices, so the index chooseDevice returns is valid
    // for physicalDevices and properties alike.
    for (uint32_t i = 0; i < deviceCount; ++i) {
        vkGetPhysicalDeviceProperties(physicalDevices[i], &properties[i]);
        candidates.push_back({properties[i].deviceName, static_cast<uint32_t>(properties[i].deviceType)});
    }
    int chosen = chooseDevice(candidates, preferredDeviceName);
    if (chosen < 0) {
        std::fprintf(stderr, "Unable to find a device with the required features.\n");
        return;
    }
    physicalDevice = physicalDevices[chosen];
    description.name = properties[chosen].deviceName;
    description.type = toRenderDeviceType(properties[chosen].deviceType);
    description.vendor = properties[chosen].vendorID;
    description.driverVersion = properties[chosen].driverVersion;

    uint32_t extensionCount = 0;
    vkEnumerateDeviceExtensionProperties(physicalDevice, nullptr, &extensionCount, nullptr);
    std::vector<VkExtensionProperties> offered(extensionCount);
    vkEnumerateDeviceExtensionProperties(physicalDevice, nullptr, &extensionCount, offered.data());
    // Starts as a copy of the required names and shrinks as the driver's list is walked; whatever
    // remains at the end is what the driver lacks.
    std::set<std::string> missing = requiredDeviceExtensions();
    std::set<std::string> supported;
    for (const VkExtensionProperties& extension : offered) {
        missing.erase(extension.extensionName);
        if (optionalDeviceExtensions().count(extension.extensionName)) {
            supported.insert(extension.extensionName);
        }
    }
    if (!missing.empty()) {
        for (const std::string& name : missing) {
            std::fprintf(stderr, "Missing required extension: %s.\n", name.c_str());
        }
        std::fprintf(stderr, "Unable to create device. Required extensions are missing.\n");
        return;
    }
    // Answers for optional extensions alone; a required name is never put into supported.
    auto has = [&](const char* name) { return supported.count(name) != 0; };

    // Kept as a member because later calls need its limits, such as the sample counts in
    // getSampleCountsSupported and the timestamp period used by query pools.
    vkGetPhysicalDeviceProperties(physicalDevice, &physicalDeviceProperties);

    // Each record starts with its sType set and everything else zero. A record that is never
    // linked into the query therefore keeps its features at VK_FALSE, and the checks further down
    // can read it without asking again whether the extension exists.
    VkPhysicalDeviceDescriptorIndexingFeatures indexing{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DESCRIPTOR_INDEXING_FEATURES};
    VkPhysicalDeviceScalarBlockLayoutFeatures scalar{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SCALAR_BLOCK_LAYOUT_FEATURES};
    VkPhysicalDevicePresentIdFeaturesKHR presentId{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_ID_FEATURES_KHR};
    VkPhysicalDevicePresentWaitFeaturesKHR presentWait{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_WAIT_FEATURES_KHR};
    VkPhysicalDeviceRobustness2FeaturesEXT robustness{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ROBUSTNESS_2_FEATURES_EXT};
    VkPhysicalDeviceBufferDeviceAddressFeatures address{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_BUFFER_DEVICE_ADDRESS_FEATURES};
    VkPhysicalDevicePortabilitySubsetFeaturesKHR portability{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PORTABILITY_SUBSET_FEATURES_KHR};
    VkPhysicalDeviceRayTracingPipelineFeaturesKHR rtPipeline{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_FEATURES_KHR};
    VkPhysicalDeviceAccelerationStructureFeaturesKHR accelStructure{
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_FEATURES_KHR};

    // Waiting for a present needs the id given to that present, so one extension is of no use
    // without the other and the two are queried as a pair.
    bool presentIdAndWait = has(VK_KHR_PRESENT_ID_EXTENSION_NAME) && has(VK_KHR_PRESENT_WAIT_EXTENSION_NAME);
    bool rtExtensions =
        has(VK_KHR_RAY_TRACING_PIPELINE_EXTENSION_NAME) && has(VK_KHR_ACCELERATION_STRUCTURE_EXTENSION_NAME);
    bool portabilityOffered = has(VK_KHR_PORTABILITY_SUBSET_EXTENSION_NAME);
    void* query = nullptr;
    if (has(VK_EXT_DESCRIPTOR_INDEXING_EXTENSION_NAME)) {
        linkFront(query, indexing);
    }
    if (has(VK_EXT_SCALAR_BLOCK_LAYOUT_EXTENSION_NAME)) {
        linkFront(query, scalar);
    }
    if (presentIdAndWait) {
        linkFront(query, presentId);
        linkFront(query, presentWait);
    }
    if (has(VK_EXT_ROBUSTNESS_2_EXTENSION_NAME)) {
        linkFront(query, robustness);
    }
    if (has(VK_KHR_BUFFER_DEVICE_ADDRESS_EXTENSION_NAME)) {
        linkFront(query, address);
    }
    if (portabilityOffered) {
        linkFront(query, portability);
    }
    if (rtExtensions) {
        linkFront(query, rtPipeline);
        linkFront(query, accelStructure);
    }
    // Holds the core features and heads the chain of extension records, so a single call fills
    // them all.
    VkPhysicalDeviceFeatures2 features{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
    features.pNext = query;
    vkGetPhysicalDeviceFeatures2(physicalDevice, &features);

    VkPhysicalDeviceProperties2 extraProperties{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2};
    if (rtExtensions) {
        // Assigning the structure type afresh also zeroes the other fields of the member before
        // the driver fills it.
        rtPipelineProperties = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_PROPERTIES_KHR};
        extraProperties.pNext = &rtPipelineProperties;
        vkGetPhysicalDeviceProperties2(physicalDevice, &extraProperties);
        rtPipelineProperties.pNext = nullptr;
    }
    VkPhysicalDeviceDriverProperties driverProperties{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DRIVER_PROPERTIES};
    // Replaces the chain of the previous query, so only the driver properties are filled by this
    // call.
    extraProperties.pNext = &driverProperties;
    vkGetPhysicalDeviceProperties2(physicalDevice, &extraProperties);
    description.driverId = static_cast<uint32_t>(driverProperties.driverID);
    // Fails the build if the constant used for comparing driver ids ever drifts from the Vulkan
    // value.
    static_assert(SoftwareRasterizerDriverId == VK_DRIVER_ID_MESA_LLVMPIPE);
    bool sampleLocationsOffered = has(VK_EXT_SAMPLE_LOCATIONS_EXTENSION_NAME);
    if (sampleLocationsOffered) {
        sampleLocationProperties = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SAMPLE_LOCATIONS_PROPERTIES_EXT};
        extraProperties.pNext = &sampleLocationProperties;
        vkGetPhysicalDeviceProperties2(physicalDevice, &extraProperties);
        sampleLocationProperties.pNext = nullptr;
    }

    // The records filled by the query are linked again to enable what they report. A linked record
    // switches on every feature the driver set in it, not only the one tested here. The records
    // are locals of this constructor and so remain valid until vkCreateDevice has read them.
    void* enable = nullptr;
    if (accelStructure.accelerationStructure && rtPipeline.rayTracingPipeline) {
        linkFront(enable, accelStructure);
        linkFront(enable, rtPipeline);
        capabilities.raytracing = true;
    }
    // All three features are needed together for the capability; if one is absent the record stays
    // out of the chain and none of its features is enabled.
    if (indexing.descriptorBindingPartiallyBound && indexing.descriptorBindingVariableDescriptorCount &&
        indexing.runtimeDescriptorArray) {
        linkFront(enable, indexing);
        capabilities.descriptorIndexing = true;
    }
    if (scalar.scalarBlockLayout) {
        linkFront(enable, scalar);
        capabilities.scalarBlockLayout = true;
    }
    if (presentId.presentId && presentWait.presentWait) {
        linkFront(enable, presentWait);
        linkFront(enable, presentId);
        capabilities.presentWait = true;
    }
    if (robustness.nullDescriptor) {
        linkFront(enable, robustness);
        nullDescriptorSupported = true;
    }
    if (address.bufferDeviceAddress) {
        linkFront(enable, address);
        capabilities.bufferDeviceAddress = true;
    }
    // Vulkan requires this extension to be enabled on a device that offers it. The record is
    // linked without testing a field, so each portability feature the driver reports is turned on.
    if (portabilityOffered) {
        linkFront(enable, portability);
    }

    std::vector<VkQueueFamilyProperties> families;
    uint32_t familyCount = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(physicalDevice, &familyCount, nullptr);
    families.resize(familyCount);
    vkGetPhysicalDeviceQueueFamilyProperties(physicalDevice, &familyCount, families.data());
    QueueFamilyChoice choice = chooseQueueFamilies(families);
    graphicsFamilyIndex = choice.graphics;
    computeFamilyIndex = choice.compute;
    copyFamilyIndex = choice.copy;

    // Sized for all families and indexed by family index. A family that was not chosen keeps its
    // slot with an empty queue list, so the indices need no translation.
    queueFamilies.resize(familyCount);
    static const float priorities[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<VkDeviceQueueCreateInfo> queueRequests;
    for (uint32_t i = 0; i < familyCount; ++i) {
        // Walking the marks instead of the three chosen indices gives one request per family,
        // since Vulkan forbids naming the same family twice and the choices may coincide.
        if (!choice.marked[i]) {
            continue;
        }
        // At most four queues are taken per family because the priorities array has four entries;
        // raising the limit means enlarging that array. A family with 16 queues yields 4, a family
        // with 1 yields 1.
        uint32_t count = std::min(families[i].queueCount, 4u);
        VkDeviceQueueCreateInfo request{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
        request.queueFamilyIndex = i;
        request.queueCount = count;
        request.pQueuePriorities = priorities;
        queueRequests.push_back(request);
        queueFamilies[i].queues.resize(count);
    }

    // Holds pointers into the strings of the two sets. The required set is static and supported
    // lives until the constructor ends, so the pointers outlast device creation.
    std::vector<const char*> extensions;
    for (const std::string& name : requiredDeviceExtensions()) {
        extensions.push_back(name.c_str());
    }
    for (const std::string& name : supported) {
        extensions.push_back(name.c_str());
    }
    VkDeviceCreateInfo createInfo{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
    createInfo.pNext = enable;
    createInfo.queueCreateInfoCount = static_cast<uint32_t>(queueRequests.size());
    createInfo.pQueueCreateInfos = queueRequests.data();
    createInfo.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
    createInfo.ppEnabledExtensionNames = extensions.data();
    // Enables all the core features the driver reported. Vulkan does not allow this pointer
    // together with a VkPhysicalDeviceFeatures2 in the pNext chain, which is why features itself
    // is never linked into enable.
    createInfo.pEnabledFeatures = &features.features;
    VkDevice created = VK_NULL_HANDLE;
    if (!succeeded(vkCreateDevice(physicalDevice, &createInfo, nullptr, &created), "vkCreateDevice")) {
        return;
    }
    vk = created;

    const bool validated = validationLayerActive(physicalDevice);
    for (uint32_t family = 0; family < familyCount; ++family) {
        // Asks for exactly the queues requested above, as the lists were resized to those counts;
        // Vulkan permits fetching no others.
        for (uint32_t queue = 0; queue < queueFamilies[family].queues.size(); ++queue) {
            vkGetDeviceQueue(vk, family, queue, &queueFamilies[family].queues[queue].vk);
            queueFamilies[family].queues[queue].waitsUnderLock = validated;
            if (validated) validation_ledger::beginQueue(queueFamilies[family].queues[queue].vk);
        }
    }

    // Has to follow device creation and the setting of bufferDeviceAddress, since both are passed
    // in. The video memory size below is then read from the allocator's memory properties.
    allocator = std::make_unique<MemoryAllocator>(physicalDevice, vk, capabilities.bufferDeviceAddress);

    description.dedicatedVideoMemory = dedicatedVideoMemory(allocator->memoryProperties());
    capabilities.geometryShader = features.features.geometryShader;
    capabilities.raytracingStateUpdate = false;
    // Offering the extension is not enough; the driver must also support custom locations for at
    // least one sample count.
    capabilities.sampleLocations = sampleLocationsOffered && sampleLocationProperties.sampleLocationSampleCounts != 0;
    capabilities.resolveTextureRegion = true;
    capabilities.samplerMirrorClampToEdge = has(VK_KHR_SAMPLER_MIRROR_CLAMP_TO_EDGE_EXTENSION_NAME);
    capabilities.displayTiming = has(VK_GOOGLE_DISPLAY_TIMING_EXTENSION_NAME);
    capabilities.preferHDR = prefersHDR(description.dedicatedVideoMemory);
    loadStoreOpNoneSupported = has(VK_EXT_LOAD_STORE_OP_NONE_EXTENSION_NAME);
    // The store op NONE alone also comes with dynamic rendering.
    storeOpNoneSupported = loadStoreOpNoneSupported || has(VK_KHR_DYNAMIC_RENDERING_EXTENSION_NAME);

    // Without null descriptors a real 16-byte buffer is kept instead. It is created last because
    // createBuffer needs the finished device and its allocator.
    if (!nullDescriptorSupported) {
        RenderBufferDesc nullDesc;
        nullDesc.size = 16;
        nullDesc.heapType = RenderHeapType::DEFAULT;
        nullDesc.flags = RenderBufferFlag::VERTEX;
        nullBuffer = createBuffer(nullDesc);
    }
}

VulkanDevice::~VulkanDevice() {
    release();
    queueFamilies.clear();
}

// Tears down in reverse order of dependence: the buffer's memory comes from the allocator, and the
// allocator works on the device. Clearing vk makes a second call harmless, as happens when the
// destructor runs after an explicit release.
void VulkanDevice::release() {
    nullBuffer.reset();
    allocator.reset();
    if (vk != VK_NULL_HANDLE) {
        vkDestroyDevice(vk, nullptr);
        vk = VK_NULL_HANDLE;
    }
}

std::unique_ptr<RenderDescriptorSet> VulkanDevice::createDescriptorSet(const RenderDescriptorSetDesc& desc) {
    return keepIfValid(std::make_unique<VulkanDescriptorSet>(this, desc));
}

std::unique_ptr<RenderShader> VulkanDevice::createShader(const void* data, uint64_t size, const char* entryPointName,
                                                         RenderShaderFormat format) {
    return keepIfValid(std::make_unique<VulkanShader>(this, data, size, entryPointName, format));
}

std::unique_ptr<RenderSampler> VulkanDevice::createSampler(const RenderSamplerDesc& desc) {
    return keepIfValid(std::make_unique<VulkanSampler>(this, desc));
}

// Pipelines are judged by their handle instead of isValid(); a failed one is destroyed here and
// the caller gets null.
std::unique_ptr<RenderPipeline> VulkanDevice::createComputePipeline(const RenderComputePipelineDesc& desc) {
    auto pipeline = std::make_unique<VulkanComputePipeline>(this, desc);
    return pipeline->vk != VK_NULL_HANDLE ? std::move(pipeline) : nullptr;
}

std::unique_ptr<RenderPipeline> VulkanDevice::createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) {
    auto pipeline = std::make_unique<VulkanGraphicsPipeline>(this, desc);
    return pipeline->vk != VK_NULL_HANDLE ? std::move(pipeline) : nullptr;
}

std::unique_ptr<RenderPipeline> VulkanDevice::createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                                       const RenderPipeline* previousPipeline) {
    auto pipeline = std::make_unique<VulkanRaytracingPipeline>(this, desc, previousPipeline);
    return pipeline->vk != VK_NULL_HANDLE ? std::move(pipeline) : nullptr;
}

// Unlike the other factories, this one returns the queue without a validity test, so a null result
// never signals a failure here.
std::unique_ptr<RenderCommandQueue> VulkanDevice::createCommandQueue(RenderCommandListType type) {
    return std::make_unique<VulkanCommandQueue>(this, type);
}

// The null argument is the pool: the buffer is not tied to one, whereas VulkanPool::createBuffer
// passes itself in that place.
std::unique_ptr<RenderBuffer> VulkanDevice::createBuffer(const RenderBufferDesc& desc) {
    return keepIfValid(std::make_unique<VulkanBuffer>(this, nullptr, desc));
}

std::unique_ptr<RenderTexture> VulkanDevice::createTexture(const RenderTextureDesc& desc) {
    return keepIfValid(std::make_unique<VulkanTexture>(this, nullptr, desc));
}

std::unique_ptr<RenderAccelerationStructure> VulkanDevice::createAccelerationStructure(
    const RenderAccelerationStructureDesc& desc) {
    return keepIfValid(std::make_unique<VulkanAccelerationStructure>(this, desc));
}

std::unique_ptr<RenderPool> VulkanDevice::createPool(const RenderPoolDesc& desc) {
    return keepIfValid(std::make_unique<VulkanPool>(this, desc));
}

std::unique_ptr<RenderPipelineLayout> VulkanDevice::createPipelineLayout(const RenderPipelineLayoutDesc& desc) {
    return keepIfValid(std::make_unique<VulkanPipelineLayout>(this, desc));
}

std::unique_ptr<RenderCommandFence> VulkanDevice::createCommandFence() {
    return keepIfValid(std::make_unique<VulkanCommandFence>(this));
}

std::unique_ptr<RenderCommandSemaphore> VulkanDevice::createCommandSemaphore() {
    return keepIfValid(std::make_unique<VulkanCommandSemaphore>(this));
}

std::unique_ptr<RenderFramebuffer> VulkanDevice::createFramebuffer(const RenderFramebufferDesc& desc) {
    return keepIfValid(std::make_unique<VulkanFramebuffer>(this, desc));
}

std::unique_ptr<RenderQueryPool> VulkanDevice::createQueryPool(uint32_t queryCount) {
    return keepIfValid(std::make_unique<VulkanQueryPool>(this, queryCount));
}

// Returns a bit mask in which each bit's value equals a sample count, so 5 means that 1 and 4
// samples are supported. The answer comes from the general framebuffer limits for depth or colour,
// not from a query for the particular format.
uint32_t VulkanDevice::getSampleCountsSupported(RenderFormat format) const {
    const VkPhysicalDeviceLimits& limits = physicalDeviceProperties.limits;
    return isDepthFormat(format) ? limits.framebufferDepthSampleCounts : limits.framebufferColorSampleCounts;
}

} // namespace strata
