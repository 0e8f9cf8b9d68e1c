// Physical-device and queue-family choice over reported properties.
#include "strata/vulkan_rules.hpp"

#include <gtest/gtest.h>

using namespace strata;

namespace {

constexpr uint32_t other = VK_PHYSICAL_DEVICE_TYPE_OTHER;
constexpr uint32_t integrated = VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU;
constexpr uint32_t discrete = VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
constexpr uint32_t cpu = VK_PHYSICAL_DEVICE_TYPE_CPU;

} // namespace

// Expected values are indices into the device list, or -1 if none is usable. An exact name match
// is decided first and beats any better type; without one the type ranks the devices, and the
// earlier device wins a tie.
TEST(DeviceChoice, Cases) {
    struct Case {
        const char* what;
        std::vector<DeviceCandidate> devices;
        std::string preferred;
        int expected;
    };
    // An empty preferred name is compared like any other, so it picks a device whose name is empty
    // even when that device's type is OTHER. Type 7 is not one of the listed types and is passed
    // over even when its name matches.
    const Case cases[] = {
        {"discrete beats an earlier integrated", {{"iGPU", integrated}, {"dGPU", discrete}}, "", 1},
        {"ties keep the first", {{"A", discrete}, {"B", discrete}}, "", 0},
        {"preferred name picks the second", {{"A", discrete}, {"B", discrete}}, "B", 1},
        {"preferred name beats a better type", {{"A", cpu}, {"B", discrete}}, "A", 0},
        {"two with the preferred name: first", {{"X", integrated}, {"X", discrete}}, "X", 0},
        {"type other only by name", {{"odd", other}}, "", -1},
        {"type other taken by name", {{"odd", other}}, "odd", 0},
        {"empty preferred name matches only an empty name", {{"", other}, {"A", cpu}}, "", 0},
        {"unknown type never considered", {{"weird", 7}, {"A", cpu}}, "weird", 1},
        {"CPU after nothing better", {{"llvmpipe", cpu}}, "", 0},
        {"name must match exactly", {{"GPU 1", integrated}, {"GPU", cpu}}, "GPU", 1},
        {"no devices", {}, "", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseDevice(c.devices, c.preferred), c.expected) << c.what;
    }
}

TEST(DeviceChoice, DeviceTypes) {
    EXPECT_EQ(toRenderDeviceType(other), RenderDeviceType::UNKNOWN);
    EXPECT_EQ(toRenderDeviceType(integrated), RenderDeviceType::INTEGRATED);
    EXPECT_EQ(toRenderDeviceType(discrete), RenderDeviceType::DISCRETE);
    EXPECT_EQ(toRenderDeviceType(cpu), RenderDeviceType::CPU);
}

TEST(QueueFamilyChoice, Cases) {
    constexpr VkQueueFlags g = VK_QUEUE_GRAPHICS_BIT, c = VK_QUEUE_COMPUTE_BIT, t = VK_QUEUE_TRANSFER_BIT,
                           s = VK_QUEUE_SPARSE_BINDING_BIT;
    struct Case {
        const char* what;
        std::vector<VkQueueFamilyProperties> families;
        uint32_t graphics, compute, copy;
        // One flag per family, true if at least one of the three roles landed on it.
        std::vector<bool> marked;
    };
    auto family = [](VkQueueFlags flags, uint32_t count) {
        VkQueueFamilyProperties p{};
        p.queueFlags = flags;
        p.queueCount = count;
        return p;
    };
    // Fewer capability bits count first, then more queues, then being unmarked. In the tie case
    // graphics takes family 0 and marks it, compute therefore takes family 1, and copy finds both
    // marked and returns to 0. With an empty list the indices are still 0 but refer to no family,
    // so marked has to be checked for entries.
    const Case cases[] = {
        {"one family serves all", {family(g | c | t, 16)}, 0, 0, 0, {true}},
        {"three-family GPU", {family(g | c | t, 1), family(c | t, 2), family(t, 1)}, 0, 1, 2, {true, true, true}},
        {"fewer capability bits win", {family(g | c | t | s, 16), family(g | c | t, 1)}, 1, 1, 1, {false, true}},
        {"more queues win on equal bits", {family(c | t, 1), family(c | t, 4), family(g | c | t, 1)}, 2, 1, 1,
         {false, true, true}},
        {"unmarked family wins a tie", {family(g | c | t, 2), family(g | c | t, 2)}, 0, 1, 0, {true, true}},
        {"no family qualifies: index 0", {family(s, 1)}, 0, 0, 0, {true}},
        {"empty list", {}, 0, 0, 0, {}},
    };
    for (const Case& cs : cases) {
        QueueFamilyChoice choice = chooseQueueFamilies(cs.families);
        EXPECT_EQ(choice.graphics, cs.graphics) << cs.what;
        EXPECT_EQ(choice.compute, cs.compute) << cs.what;
        EXPECT_EQ(choice.copy, cs.copy) << cs.what;
        EXPECT_EQ(choice.marked, cs.marked) << cs.what;
    }
}

// The 8 GiB heap is ignored because it is not device-local, and the larger of the other two
// counts; the heaps are not added up.
TEST(DeviceMemory, LargestDeviceLocalHeapAndHDRThreshold) {
    VkPhysicalDeviceMemoryProperties memory{};
    memory.memoryHeapCount = 3;
    memory.memoryHeaps[0] = {uint64_t(8) << 30, 0};
    memory.memoryHeaps[1] = {uint64_t(512) << 20, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT};
    memory.memoryHeaps[2] = {uint64_t(256) << 20, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT};
    EXPECT_EQ(dedicatedVideoMemory(memory), uint64_t(512) << 20);
    EXPECT_FALSE(prefersHDR(uint64_t(512) << 20));
    // The limit itself does not qualify: HDR needs at least one byte more than 512 MiB.
    EXPECT_TRUE(prefersHDR((uint64_t(512) << 20) + 1));
    // Hides heaps 1 and 2, whose data is still in the array, so only entries below the count may
    // be read.
    memory.memoryHeapCount = 1;
    memory.memoryHeaps[0].flags = 0;
    EXPECT_EQ(dedicatedVideoMemory(memory), 0u);
}
